/*
 * Implements the X display helpers of the window tests: a lock file per display that lets one test
 * at a time use it across processes, the test device and its window parameters, an X connection of
 * the test's own, a frame-driven step script and program spawning. Every XProbe call goes through
 * the Display opened in its constructor, and the calls that change server state flush or sync
 * before returning. FrameScript advances only through onFrame, one call per frame, keeping its
 * step index and deadline between calls. holdPresses has to come before isPressHeld and
 * letPressGo, which read and then release the grabbed press.
 */
#include "support/DisplayTestSupport.h"
#include "engine/core/ControlNode.h"
#include "engine/platform/EngineDevice.h"
#include "support/WaitDeadline.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawnp, so a spawned program inherits the test's environment, DISPLAY included.
extern char** environ;

namespace device_test {

// Looks through the template root when the node is a ControlNode that has one, otherwise through
// the node's own children, and takes the first visible child with positive width and height. The
// centre is the child's absolute translation (m[12], m[13]) plus half its bounds times the
// matrix's X and Y scale (m[0], m[5]); a 138 by 56 face at (100, 200) with scale 1 gives (169,
// 228).
bool buttonFaceCentre(engine::BaseNode* button, float& x, float& y) {
    auto* control = dynamic_cast<engine::ControlNode*>(button);
    engine::BaseNode* look = control && control->getTemplateRoot() ? control->getTemplateRoot() : button;
    for (uint32_t i = 0; look && i < look->getChildCount(); ++i) {
        engine::BaseNode* face = look->getChild(i);
        const engine::vector3df bounds = face->getBounds();
        if (!face->isVisible() || bounds.X <= 0.0f || bounds.Y <= 0.0f) continue;
        const engine::matrix4& m = face->getAbsoluteTransform();
        x = m[12] + bounds.X * m[0] / 2;
        y = m[13] + bounds.Y * m[5] / 2;
        return true;
    }
    return false;
}

namespace {
// Turns the opaque pointer kept in the header back into an Xlib Display, so the header needs no
// X11 include.
Display* x(void* display) {
    return static_cast<Display*>(display);
}
}  // namespace

XDisplayLock::XDisplayLock() {
    const char* display = std::getenv("DISPLAY");
    // The name joins the user id and DISPLAY, with each '/' replaced by '_', so uid 1000 with
    // ":99" gives /tmp/engine-x-tests-1000-:99.lock, and an unset DISPLAY leaves that part empty.
    // flock blocks until no other process holds the file. If open fails, the object holds no lock
    // and the test goes on without it.
    std::string name = "/tmp/engine-x-tests-" + std::to_string(getuid()) + "-";
    for (const char* c = display ? display : ""; *c; ++c) name += (*c == '/' ? '_' : *c);
    name += ".lock";
    descriptor_ = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor_ >= 0) flock(descriptor_, LOCK_EX);
}

XDisplayLock::~XDisplayLock() {
    if (descriptor_ >= 0) close(descriptor_);  // releases the lock
}

// Built from default DeviceParameters; returns null when the device cannot be created.
engine::EngineDevice* createWindowTestDevice(const wchar_t* caption) {
    engine::EngineDevice* device = engine::createDevice(engine::DeviceParameters());
    if (!device) return nullptr;
    device->getSettings()->setStringW("TitleCaption", caption);
    // The game's own 10 ms steps, drawn at most 25 times a second: the
    // window tests wait on the game's clock, and each frame more of a
    // software-drawn screen only costs the processor that the test programs
    // running beside need.
    device->setUpdateInterval(40);
    device->setUpdateStep(10);
    return device;
}

engine::DeviceParameters openGLWindowParameters() {
    engine::DeviceParameters p;
    p.driverType = engine::VideoDriverType::OpenGL;
    p.windowWidth = 1024;
    p.windowHeight = 768;
    p.colorBits = 32;
    p.desktopSize = true;
    return p;
}

// Xvfb now and then refuses a connection made right after others closed; a
// few short retries keep the window tests from failing on that alone.
XProbe::XProbe() : display_(nullptr) {
    // Makes up to 10 attempts 50 ms apart, about half a second at most. If every attempt fails,
    // display_ stays null, which isOpen reports.
    for (int attempt = 0; attempt < 10 && !display_; ++attempt) {
        if (attempt > 0) usleep(50 * 1000);
        display_ = XOpenDisplay(nullptr);
    }
}

XProbe::~XProbe() {
    if (display_) XCloseDisplay(x(display_));
}

// Builds the message a window manager sends for the close button: a 32-bit ClientMessage of type
// WM_PROTOCOLS whose first data word is the WM_DELETE_WINDOW atom. XFlush sends it without waiting
// for the server to answer.
void XProbe::sendCloseRequest(uintptr_t window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x(display_), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x(display_), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x(display_), window, False, NoEventMask, &event);
    XFlush(x(display_));
}

bool XProbe::getSize(uintptr_t window, int& width, int& height) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x(display_), window, &attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

std::string XProbe::getName(uintptr_t window) {
    char* name = nullptr;
    if (!XFetchName(x(display_), window, &name) || !name) return std::string();
    std::string result(name);
    XFree(name);
    return result;
}

bool XProbe::isMapped(uintptr_t window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(x(display_), window, &attributes) && attributes.map_state != IsUnmapped;
}

// Reads the whole window as one ZPixmap image and stores it row-major at row * width + column.
// Each pixel keeps the low 24 bits of the server's pixel value, with alpha forced to 0xFF. The
// image is freed before returning.
bool XProbe::capture(uintptr_t window, std::vector<uint32_t>& pixels, int& width, int& height) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x(display_), window, &attributes)) return false;
    XImage* image = XGetImage(x(display_), window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return false;
    width = attributes.width;
    height = attributes.height;
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels[static_cast<size_t>(row) * width + column] =
                0xFF000000u | (static_cast<uint32_t>(XGetPixel(image, column, row)) & 0xFFFFFFu);
    XDestroyImage(image);
    return true;
}

void XProbe::focus(uintptr_t window) {
    // With RevertToPointerRoot, focus falls back to the pointer's window if this window goes away.
    // XSync waits until the server has applied the change, so a check made right after sees it.
    XSetInputFocus(x(display_), window, RevertToPointerRoot, CurrentTime);
    XSync(x(display_), False);
}

void XProbe::focusFollowsPointer() {
    XSetInputFocus(x(display_), PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(x(display_), False);
}

uintptr_t XProbe::rootWindow() {
    return DefaultRootWindow(x(display_));
}

uintptr_t XProbe::openOtherWindow() {
    Display* d = x(display_);
    // Creates a 64 by 64 window with no border at the root's origin, taking key and focus events
    // so it can hold the keyboard focus. XSync makes sure the map request has reached the server
    // before the id is returned.
    const Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 64, 64, 0, 0, 0);
    XSelectInput(d, window, KeyPressMask | KeyReleaseMask | FocusChangeMask);
    XMapRaised(d, window);
    XSync(d, False);
    return window;
}

void XProbe::sendKeyPress(uintptr_t window, const char* keySymbol) {
    Display* d = x(display_);
    XEvent event{};
    event.xkey.type = KeyPress;
    event.xkey.display = d;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(d);
    event.xkey.subwindow = None;
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    // The keycode comes from the key symbol's name. The event is sent with propagation on and
    // KeyPressMask, so it reaches the window as if a key had been pressed over it.
    event.xkey.keycode = XKeysymToKeycode(d, XStringToKeysym(keySymbol));
    XSendEvent(d, window, True, KeyPressMask, &event);
    XSync(d, False);
}

namespace {
// Set by the error handler while a grab is asked for: another client holds
// the button already.
bool g_grabRefused = false;
// Installed only while holdPresses asks for the grab, so any X error in that span counts as a
// refusal.
int noteRefusal(Display*, XErrorEvent*) {
    g_grabRefused = true;
    return 0;
}
}  // namespace

// The first XSync handles earlier requests, so their errors never reach the temporary handler. The
// second makes any error from the grab arrive before the previous handler is restored.
// GrabModeSync freezes the pointer after each left press until XAllowEvents.
bool XProbe::holdPresses(uintptr_t window) {
    if (!display_) return false;
    g_grabRefused = false;
    XSync(x(display_), False);
    const XErrorHandler previous = XSetErrorHandler(noteRefusal);
    XGrabButton(x(display_), Button1, AnyModifier, window, False, ButtonPressMask, GrabModeSync, GrabModeAsync, None,
                None);
    XSync(x(display_), False);
    XSetErrorHandler(previous);
    return !g_grabRefused;
}

bool XProbe::isPressHeld() {
    // Reads and discards every queued event, noting only ButtonPress. pressHeld_ stays true until
    // letPressGo clears it.
    while (XPending(x(display_)) > 0) {
        XEvent event;
        XNextEvent(x(display_), &event);
        if (event.type == ButtonPress) pressHeld_ = true;
    }
    return pressHeld_;
}

void XProbe::letPressGo() {
    // ReplayPointer thaws the pointer and delivers the held press again as though the grab were
    // absent, so the window still gets the click.
    XAllowEvents(x(display_), ReplayPointer, CurrentTime);
    XSync(x(display_), False);
    pressHeld_ = false;
}

void XProbe::raise(uintptr_t window) {
    XRaiseWindow(x(display_), window);
    XSync(x(display_), False);
}

FrameScript::FrameScript(engine::EngineDevice* device, std::vector<ScriptStep> steps, bool closeAtEnd)
    : device_(device), steps_(std::move(steps)), closeAtEnd_(closeAtEnd) {}

// Each step takes at least two frames: the first starts a fresh deadline and runs the action, and
// later frames test done. Once the script has failed or passed its last step, calls do nothing.
// Setting DEVICE_TEST_TRACE prints each finished step.
void FrameScript::onFrame() {
    if (failed_ || current_ >= steps_.size()) return;
    ScriptStep& step = steps_[current_];
    if (!started_) {
        started_ = true;
        deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::kWaitDeadlineMs);
        if (step.action) step.action();
        return;
    }
    if (step.done()) {
        if (std::getenv("DEVICE_TEST_TRACE")) std::fprintf(stderr, "step done: %s\n", step.name.c_str());
        ++current_;
        started_ = false;
        // Closes the device only after the last step has finished, and only when closeAtEnd is
        // set.
        if (current_ == steps_.size() && closeAtEnd_) device_->closeDevice();
        return;
    }
    if (std::chrono::steady_clock::now() > deadline_) {
        ADD_FAILURE() << "timed out at step: " << step.name;
        failed_ = true;
        device_->closeDevice();
    }
}

// The argv entries point into the caller's strings, which stay alive for the call. posix_spawnp
// looks up arguments[0] on PATH. Returns the child's pid.
int startProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return child;
}

// Returns -1 when the spawn fails, when waitpid fails, or when the child ended without a normal
// exit (for example by a signal); otherwise returns its exit code.
int runProgram(const std::vector<std::string>& arguments) {
    const pid_t child = startProgram(arguments);
    if (child < 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace device_test
