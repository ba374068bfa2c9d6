#pragma once
#include "support/DriverModules.h"
// Helpers of the tests that need an X display (the suite runs them under Xvfb).

namespace device_test {

using testing_support::pinOpenGLDriverModules;

}  // namespace device_test

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/DeviceParameters.h"

namespace engine {
class BaseNode;
class EngineDevice;
}

namespace device_test {

// The middle of what a player sees of a button, in window pixels: the first
// shown face of its look, at the size it is drawn. A button's own bounds need
// not be its face's (the lesson's OK keeps the default 100 by 100 over a 138
// by 56 face), nor shrink with a shrunk lesson window. False when its look
// shows no face.
bool buttonFaceCentre(engine::BaseNode* button, float& x, float& y);

// A device as the window tests use it: the caption set, the game's 10 ms
// update steps and a frame at most every 40 ms, still without a window (null
// driver). The caller owns the reference.
engine::EngineDevice* createWindowTestDevice(const wchar_t* caption);
// The window the tests open: OpenGL, 1024 x 768, 32 bits, desktop-size flag.
engine::DeviceParameters openGLWindowParameters();

// Only one test at a time may have windows on the display: they would cover
// each other and take each other's pointer and keyboard focus. Held from
// construction to destruction, across processes (a lock file per display).
class XDisplayLock {
public:
    XDisplayLock();
    ~XDisplayLock();
    XDisplayLock(const XDisplayLock&) = delete;
    XDisplayLock& operator=(const XDisplayLock&) = delete;

private:
    int descriptor_;
};

// A connection of the test's own to the X server, for looking at the device's
// window from outside as a window manager would.
class XProbe {
public:
    XProbe();
    ~XProbe();
    XProbe(const XProbe&) = delete;
    XProbe& operator=(const XProbe&) = delete;

    bool isOpen() const { return display_ != nullptr; }
    // What a window manager sends when the player clicks the close button.
    void sendCloseRequest(uintptr_t window);
    bool getSize(uintptr_t window, int& width, int& height);
    std::string getName(uintptr_t window);
    bool isMapped(uintptr_t window);
    // The window's pixels as ARGB rows, read from the server; false when the
    // window cannot be read.
    bool capture(uintptr_t window, std::vector<uint32_t>& pixels, int& width, int& height);
    // Brings the window above the others (windows of tests running beside).
    void raise(uintptr_t window);
    // Gives the keyboard focus to the window, or back to whatever window the
    // pointer is in (the server's state without a window manager).
    void focus(uintptr_t window);
    void focusFollowsPointer();
    uintptr_t rootWindow();
    // A small window of another program, shown at the screen's top left
    // corner until the probe closes; it can take the keyboard focus.
    uintptr_t openOtherWindow();
    // Sends the window a press of the key (an X key symbol name), as the
    // server sends the repeats of a held key to the window with the focus.
    void sendKeyPress(uintptr_t window, const char* keySymbol);
    // Looks at every left press on the window before the window gets it, as
    // a window manager does that focuses and raises on a click (a passive
    // grab that freezes the pointer until the press is let through); false
    // when the grab cannot be had.
    bool holdPresses(uintptr_t window);
    // Whether a press is held now (what came is read first).
    bool isPressHeld();
    // Lets the held press through to the window, and what the pointer did
    // since after it.
    void letPressGo();

private:
    void* display_;
    bool pressHeld_ = false;
};

// One step of a script played from the frames of a running device: an
// action, then a wait, frame by frame, until the condition holds.
struct ScriptStep {
    std::string name;
    std::function<void()> action;  // may be empty
    std::function<bool()> done;
};

// Plays the steps, one call of onFrame per drawn frame. Each step has the
// shared deadline (testing_support::kWaitDeadlineMs); a step that runs out of
// time is reported as a failure and closes the device. After the last step
// the device is closed, unless the script ends with the loop (closeAtEnd
// false: its last step waits for that).
class FrameScript {
public:
    FrameScript(engine::EngineDevice* device, std::vector<ScriptStep> steps, bool closeAtEnd = true);
    void onFrame();
    // The step being played (or that timed out); the number of steps once
    // all are done.
    size_t current() const { return current_; }
    bool finished() const { return !failed_ && current_ == steps_.size(); }

private:
    engine::EngineDevice* device_;
    std::vector<ScriptStep> steps_;
    bool closeAtEnd_;
    size_t current_ = 0;
    bool started_ = false;
    bool failed_ = false;
    std::chrono::steady_clock::time_point deadline_;
};

// Spawns a program with its arguments (no shell), the tests' environment
// its own (the display): the child's id, or -1 when it could not start.
int startProgram(const std::vector<std::string>& arguments);
// Spawns a program as above and waits for it; the exit status, or -1 when it
// could not start.
int runProgram(const std::vector<std::string>& arguments);

}  // namespace device_test
