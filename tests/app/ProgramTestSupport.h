#pragma once
// Running the real program from a test: a private X server of a chosen screen
// size, the program started with its own data and runtime folders and its log
// in a file, and the content it is given.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/DisplayTestSupport.h"
#include "support/WaitDeadline.h"

namespace program_test {

// Xvfb on a free display number, stopped with the object. It stays up when
// its last client leaves unless `resetWhenEmpty` (Xvfb's own default, which
// xvfb-run keeps).
class XServer {
public:
    XServer(int width, int height, bool resetWhenEmpty = false);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool isRunning() const { return pid_ > 0 && !display_.empty(); }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// A saved profile of one active player, Ann, in full screen with the
// tutorial off, whose other parameters are `parameters` (XML lines).
std::string annProfile(const std::string& parameters);

// A private server (1024 x 768 unless told) named in this process's DISPLAY,
// and a probe connection to it; false when either cannot be had.
bool startPrivateDisplay(std::unique_ptr<XServer>& server, std::unique_ptr<device_test::XProbe>& probe,
                         int width = 1024, int height = 768);

// One start of the program: its environment is the test's plus `environment`
// ("NAME=value" entries replace the test's), its output goes to `logPath`.
class ProgramRun {
public:
    ProgramRun(const std::string& program, const std::vector<std::string>& environment, const std::string& logPath,
               const std::vector<std::string>& arguments = {});
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool started() const { return pid_ > 0; }
    // The process id while it runs (or was not yet waited for); -1 otherwise.
    pid_t pid() const { return pid_; }
    // True with the exit status (-1 for a signal) once the program ended,
    // waiting at most the shared deadline. Once seen ended, it stays so.
    bool waitForExit(int& status);
    // The same without waiting: true when the program has ended already.
    bool hasEnded(int& status);
    std::string log() const;
    size_t countInLog(const std::string& fragment) const;

private:
    pid_t pid_ = -1;
    std::string logPath_;
    bool ended_ = false;
    int exitStatus_ = -1;
};

// Polls until the condition holds; false once the deadline (by default the
// shared testing_support::kWaitDeadlineMs) passed without it.
bool waitUntil(const std::function<bool()>& condition, int deadlineMs = testing_support::kWaitDeadlineMs);
// Looks for the effect of an action for a moment (ms), for a test that does
// the action again when the effect did not show (a click the screen was not
// yet taking). Never the wait a test fails on: the repeating is itself
// bounded by a waitUntil.
bool seenWithin(int ms, const std::function<bool()>& effect);

// The window id the running instance stored in its lock file (0 when none).
uint64_t instanceWindow(const std::string& runtimeFolder);

// A screen image of the window and the colour at a point.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // ARGB, rows from the top
    uint32_t at(int x, int y) const;
    // Writes the frame as a PNG file for people to look at.
    void save(const std::string& path) const;
};

// Captures the window until a capture meets the condition (the shared
// deadline); frame is the last capture.
bool waitForFrame(device_test::XProbe& probe, uint64_t window, Frame& frame,
                  const std::function<bool(const Frame&)>& condition);

// True when the colours differ by at most `tolerance` in each channel.
bool near(uint32_t a, uint32_t b, int tolerance = 24);

// What a frame shows of a notice drawn plainly (engine/platform/PlainNotice.h):
// its panel with words in the title's and the body's colours on it, and its
// button, whose centre is kept.
struct PlainNoticeOnScreen {
    bool shown = false;
    int buttonX = 0;
    int buttonY = 0;
};
PlainNoticeOnScreen findPlainNotice(const Frame& frame);

// A file's bytes; empty when it cannot be read.
std::string readText(const std::string& path);

// Where a node of a scene file of the content tree stands on the 1024 x 768
// screen: the sum of its own and its ancestors' positions, plus `origin`
// (where the program puts the file's root, for templates). `path` names the
// node, optionally after ancestors ("TutorialWindow/Button"). Templated
// controls without bounds of their own take their template's size.
struct Box {
    float x = 0, y = 0, width = 0, height = 0;
    int centreX() const { return static_cast<int>(x + width / 2); }
    int centreY() const { return static_cast<int>(y + height / 2); }
};
bool findNode(const std::string& assetsFolder, const std::string& file, const std::string& path, Box& box,
              float originX = 0, float originY = 0);

// Every node of a scene file in file order, placed as findNode places it.
struct SceneFileNode : Box {
    std::string name;
    std::string properties;         // the node's own <Properties> text
    std::vector<std::string> path;  // the names of its ancestors, outermost first
};
std::vector<SceneFileNode> sceneFileNodes(const std::string& assetsFolder, const std::string& file,
                                          float originX = 0, float originY = 0);
// The value of one property of a node's <Properties> text; empty when absent.
std::string sceneProperty(const std::string& properties, const char* key);

// Synthetic input on the display through xdotool: true when the tool ended
// with status 0 (its output goes to `logPath`).
bool xdotool(const std::string& display, const std::string& logPath, const std::vector<std::string>& arguments);
// Moves the pointer there, lets the node under it see the hover, then clicks.
bool clickAt(const std::string& display, const std::string& logPath, int x, int y);

// Writes an opaque PNG of one colour.
void writeImage(const std::string& path, int width, int height, uint32_t argb);
// Writes a mono 16-bit WAVE file of a sine tone.
void writeTone(const std::string& path, int seconds, double frequency);
// The root mean square of the samples of a WAVE file (16-bit integer or
// 32-bit float, any channel count), in full scale; -1 when it cannot be read.
double waveRms(const std::string& path);

}  // namespace program_test
