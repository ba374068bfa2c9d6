/*
 * Runs the engine device on Linux: it owns the display host (video driver plus window), the audio
 * driver and the queue of window messages, turns those messages into engine events, and drives the
 * update and render loop. Construction logs the system, makes the video driver through the display
 * host factory (Irrlicht's when none is given), then the OpenAL audio driver. run takes one
 * message per pass, pumping the host only when the queue is empty, and hands it to
 * windowProcedure; passes without a message post fixed-step updates and renders.
 * applyVideoParameters replaces host and window, keeping clicks made on the old window as clicks
 * elsewhere. createDevice, getEngine and forgetDestroyedEngine keep a process-wide instance
 * record.
 */
#include "engine/audio/AudioDriver.h"
#include "engine/audio/SoundManager.h"
#include "engine/content/Dictionary.h"
#include "engine/platform/EngineDevice.h"
#include "engine/core/Event.h"
#include "engine/core/Logger.h"
#include "engine/core/Mutex.h"
#include "engine/platform/IrrlichtDisplayHost.h"
#include "engine/visual/BackBufferCapture.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

// Passed to posix_spawnp so that xdg-open gets this process's environment.
extern char** environ;

namespace engine {

namespace {

// The singleton record: the device getEngine returns, whether one was
// destroyed since, and the one getEngine made itself (released at exit).
EngineDevice* g_instance = nullptr;
// Set when the current instance is destroyed; getEngine then throws instead of making another,
// until forgetDestroyedEngine clears it.
bool g_destroyed = false;
// Only this device is released at exit; devices from createDevice belong to whoever called it.
EngineDevice* g_madeByGetEngine = nullptr;

// Makes an event, delivers it through the device and releases it.
template <class E, class... Args>
bool post(EngineDeviceBase* device, Args&&... args) {
    CountedRef<E> event(new E(std::forward<Args>(args)...));
    // Returns what deliverEvent returns; CloseRequest uses that result to decide whether the
    // window is destroyed.
    return device->deliverEvent(event.get());
}

// A button's press or release, with when and where the player made it
// where the host knew.
template <class E>
bool postButton(EngineDeviceBase* device, const DeviceMessage& message) {
    CountedRef<E> event(new E(message.x, message.y));
    // Unstamped messages leave the event without a making time or screen point.
    if (message.stamped) event->setMadeAt(message.madeMs, message.screenX, message.screenY);
    return device->deliverEvent(event.get());
}

stringc formatSize(const char* format, long width, long height) {
    char text[128];
    // snprintf truncates to the buffer, so a long format never writes past the 128 bytes.
    std::snprintf(text, sizeof(text), format, width, height);
    return stringc(text);
}

}  // namespace

// ---- Construction and destruction ---------------------------------------

EngineDevice::EngineDevice(const DeviceParameters& parameters, const DeviceServices& services)
    : EngineDeviceBase(parameters.versionText, services.clock.get()), displays_(services.displays) {
    // The newest device becomes the instance before its drivers exist; createDevice puts the
    // previous record back if this one fails.
    g_instance = this;
    g_destroyed = false;
    // Without a factory in the services the Irrlicht one is used; everything that reaches the
    // screen goes through displays_.
    if (!displays_) displays_ = CountedRef<DisplayHostFactory>(new IrrlichtDisplayHostFactory());
    parameters_ = parameters;
    logOperatingSystem();
    // A window handed in is drawn into as it is; the device's own window
    // comes with the video driver.
    if (parameters_.windowHandle) {
        externalWindow_ = true;
        windowHandle_ = parameters_.windowHandle;
        // A window handed in is never made full screen by the device.
        parameters_.fullscreen = false;
    }
    createVideoDriver(parameters_.driverType);
    // A failure here leaves the device without sound; construction goes on.
    createAudioDriver(1);
    if (videoDriver_) makeProcessorsManager();
}

EngineDevice::~EngineDevice() {
    // Collects any xdg-open child that has already exited; children still running are not waited
    // for.
    reapChildren();
    // Detached first because the cursor control was given the host, which releaseVideoDriver
    // drops.
    if (cursorControl_) cursorControl_->detachWindow();
    cursorControl_.reset();
    releaseReceivers();
    releaseVideoDriver();
    // Only the device that is the instance clears the record, so destroying an older or failed
    // device leaves the current one alone.
    if (g_instance == this) {
        g_instance = nullptr;
        g_destroyed = true;
    }
}

void EngineDevice::logOperatingSystem() {
    utsname names;
    // When uname fails, just "Linux" is logged.
    stringc description("Linux");
    if (uname(&names) == 0) {
        description = names.sysname;
        description += " ";
        description += names.release;
        description += " ";
        description += names.version;
        description += " ";
        description += names.machine;
    }
    getLogger().log(description, LOG_INFO);
}

// ---- Drivers ----------------------------------------------------------------

bool EngineDevice::createVideoDriver(int32_t type) {
    // Types outside Null..OpenGL are refused before any host is asked.
    if (type < VideoDriverType::Null || type > VideoDriverType::OpenGL) {
        getLogger().log("Unable to create video driver of unknown type.", LOG_ERROR);
        return false;
    }
    // Linux cannot switch display modes: full screen is a window of the
    // desktop's size that the window manager is asked to show full screen.
    if (parameters_.fullscreen && type != VideoDriverType::Null) {
        const VideoMode& desktop = getVideoModeList().getDesktopMode();
        // A desktop mode of zero size (no screen) keeps the requested window size.
        if (desktop.width > 0 && desktop.height > 0) {
            parameters_.windowWidth = desktop.width;
            parameters_.windowHeight = desktop.height;
        }
    }
    DeviceParameters hostParameters = parameters_;
    // parameters_ keeps the handle of the device's own earlier window (set below), which went with
    // the old host, so only a foreign handle reaches the new host.
    if (!externalWindow_) hostParameters.windowHandle = 0;
    CountedRef<DisplayHost> host(displays_->createHost(hostParameters));
    if (!host || !host->getVideoDriver()) {
        // Every driver but the null one is OpenGL here.
        if (type != VideoDriverType::Null) getLogger().log("Could not create OpenGL driver.", LOG_ERROR);
        // On failure host_, videoDriver_ and the window state stay as they were: after
        // releaseVideoDriver that means no driver at all.
        return false;
    }
    host_ = host;
    // share takes the device's own reference on the driver the host owns.
    videoDriver_ = IrrRef<irr::video::IVideoDriver>::share(host_->getVideoDriver());
    renderContext_ = makeRef<RenderContext>(videoDriver_.get());
    if (host_->hasWindow()) {
        windowHandle_ = host_->getWindowHandle();
        parameters_.windowHandle = windowHandle_;
        windowDestroyed_ = false;
        // The cursor control outlives hosts: it is made with the first window and attached to each
        // later one with its size.
        if (!cursorControl_)
            cursorControl_ = makeRef<CursorControl>(host_.get(), parameters_.windowWidth, parameters_.windowHeight);
        else
            cursorControl_->attachWindow(host_.get(), parameters_.windowWidth, parameters_.windowHeight);
        cursorControl_->setFullscreen(parameters_.fullscreen);
        // A key held since before the window existed (Escape held through the
        // start) is not pressed on what the window shows first.
        noteKeysAlreadyDown(host_->getKeysDown());
    }
    // Does nothing for a foreign window or a host without a window.
    placeWindow();
    windowShown_ = true;
    // A new driver starts shown and active, so the next pass updates and renders instead of
    // blocking in the pump.
    active_ = true;
    // Receivers hear of the driver only once the host, render context and cursor are all in place.
    post<VideoDriverCreatedEvent>(this, videoDriver_.get());
    return true;
}

void EngineDevice::releaseVideoDriver() {
    if (cursorControl_) cursorControl_->detachWindow();
    renderContext_.reset();
    videoDriver_.reset();
    // The driver's window goes with it.
    host_.reset();
    // A foreign window's handle is kept because the next createVideoDriver draws into it again.
    if (!externalWindow_) windowHandle_ = 0;
}

bool EngineDevice::createAudioDriver(int32_t type) {
    AudioDriver* driver = nullptr;
    if (type == 0) {
        // Type 0 gives a driver that plays nothing; a type other than 0 or 1 gives no driver and
        // the call fails.
        driver = new NullAudioDriver(fileSystem_.get());
    } else if (type == 1) {
        driver = createOpenALAudioDriver(fileSystem_.get());
        if (!driver) getLogger().log("Could not create OpenAL Audio Driver.", LOG_ERROR);
    }
    // Without a driver the device works without sound.
    if (!driver) return false;
    // The old driver is released only once a new one exists, so a failed switch keeps the current
    // sound.
    if (audioDriver_) audioDriver_->release();
    audioDriver_ = driver;
    stringc description;
    driver->describe(description);
    stringc line("Using audio: ");
    line += description;
    getLogger().log(line, LOG_INFO);
    post<AudioDriverCreatedEvent>(this, driver);
    return true;
}

bool EngineDevice::applyVideoParameters(const DeviceParameters& parameters) {
    // Where the window stands, something takes the clicks until the next
    // window is up.
    CountedRef<WindowStandIn> standIn(host_ && !externalWindow_ ? host_->makeStandIn() : nullptr);
    keepClicksOfWindowGivenUp();
    if (cursorControl_) cursorControl_->setFullscreen(parameters.fullscreen);
    // Posted while the driver still exists, so receivers can let go of what they hold of it.
    post<VideoDriverReleasedEvent>(this);
    releaseVideoDriver();
    parameters_ = parameters;
    // A new host gets a handle only for a foreign window; otherwise it makes a window of its own.
    parameters_.windowHandle = externalWindow_ ? windowHandle_ : 0;
    if (externalWindow_) parameters_.fullscreen = false;
    if (parameters_.fullscreen && parameters_.desktopSize) {
        const VideoMode& desktop = getVideoModeList().getDesktopMode();
        if (desktop.width > 0 && desktop.height > 0) {
            parameters_.windowWidth = desktop.width;
            parameters_.windowHeight = desktop.height;
        }
    }
    const bool created = createVideoDriver(parameters_.driverType);
    // Only a window the device made is raised and asked for the focus, and only when the new
    // driver came up.
    if (created && host_ && host_->hasWindow() && !externalWindow_) host_->activate();
    if (standIn) {
        std::vector<DeviceMessage> clicks;
        // These come after the old window's clicks and, since takeMessage pumps only an empty
        // queue, before anything the new window reports.
        standIn->takeClicks(clicks);
        postClicksElsewhere(clicks);
    }
    return created;
}

void EngineDevice::keepClicksOfWindowGivenUp() {
    if (!host_) return;
    std::vector<DeviceMessage> clicks;
    host_->takeUnreportedClicks(clicks);
    postClicksElsewhere(clicks);
}

void EngineDevice::postClicksElsewhere(std::vector<DeviceMessage>& clicks) {
    // Behind what was read of the window already, before anything of the
    // new one; their ages are as of now.
    const uint32_t now = getClock()->getRealTime();
    for (DeviceMessage& click : clicks) {
        click.madeMs = now - click.madeAgoMs;
        // Marked so that windowProcedure only feeds them to the double-click rule and delivers no
        // button event.
        click.elsewhere = true;
        messages_.post(click);
    }
}

// ---- Window -------------------------------------------------------------------

void EngineDevice::placeWindow() {
    if (!host_ || externalWindow_ || !host_->hasWindow()) return;
    host_->placeWindow(parameters_.windowWidth, parameters_.windowHeight, parameters_.fullscreen);
}

void EngineDevice::applyResize() {
    // Called from run only when resized_ is set and a driver and host exist.
    const irr::core::dimension2d<irr::u32> read = host_->getClientSize();
    const long width = static_cast<long>(read.Width);
    const long height = static_cast<long>(read.Height);
    // A client area under 2 pixels in either direction is only logged; the driver keeps its size.
    if (width < 2 || height < 2) {
        getLogger().log(formatSize("Ignoring resize operation to (%ld %ld)", width, height), LOG_INFO);
    } else {
        irr::core::dimension2d<irr::u32> size = read;
        // A fixed-size or full-screen window that came out another size is placed again and the
        // driver takes the requested size: read 800x600 with 1024x768 requested gives placeWindow
        // and OnResize(1024x768).
        if ((!resizable_ || parameters_.fullscreen) &&
            (width != parameters_.windowWidth || height != parameters_.windowHeight)) {
            placeWindow();
            size = irr::core::dimension2d<irr::u32>(static_cast<irr::u32>(parameters_.windowWidth),
                                                    static_cast<irr::u32>(parameters_.windowHeight));
        }
        getLogger().log(formatSize("Resizing window (%ld %ld)", width, height), LOG_INFO);
        videoDriver_->OnResize(size);
        if (cursorControl_)
            cursorControl_->setWindowSize(static_cast<int32_t>(size.Width), static_cast<int32_t>(size.Height));
    }
    // Cleared on both paths, so an ignored size is not tried again on every pass.
    resized_ = false;
}

void EngineDevice::destroyWindow() {
    // windowDestroyed_ lets this run once per window; a window handed in is never hidden by the
    // device.
    if (windowDestroyed_ || externalWindow_ || !host_ || !host_->hasWindow()) return;
    windowDestroyed_ = true;
    host_->hide();
    // Handled like a reported Destroy: ApplicationCloseEvent, then a Quit at the back of the
    // queue.
    windowProcedure(DeviceMessage::make(DeviceMessageType::Destroy));
}

void EngineDevice::closeDevice() {
    getLogger().log("closeDevice() was called", LOG_INFO);
    running_ = false;
    // Any Quit already queued is removed; destroyWindow then queues at most one through the
    // Destroy handling.
    messages_.remove(DeviceMessageType::Quit);
    destroyWindow();
}

VideoModeList& EngineDevice::getVideoModeList() {
    // Read from the factory on first use and cached; an empty list (no screen) is asked for again
    // on the next call.
    if (videoModes_.empty()) displays_->fillVideoModes(videoModes_);
    return videoModes_;
}

void EngineDevice::setWindowCaption(const stringw& caption) {
    if (host_ && host_->hasWindow() && !windowDestroyed_) host_->setCaption(caption);
}

void EngineDevice::setResizeAble(bool resizable) {
    // Ignored for a foreign window, before a driver exists and in full screen; resizable_ then
    // keeps its old value.
    if (externalWindow_ || !videoDriver_ || parameters_.fullscreen) return;
    resizable_ = resizable;
    if (host_) host_->setResizable(resizable);
}

bool EngineDevice::isWindowFocused() const {
    return host_ && host_->isFocused();
}

void EngineDevice::getWindowOrigin(int32_t& x, int32_t& y) const {
    x = y = 0;
    // x and y stay 0 when the host cannot tell.
    if (host_) host_->getWindowOrigin(x, y);
}

bool EngineDevice::isWindowMinimized() const {
    return host_ && host_->isMinimized();
}

bool EngineDevice::setGammaRamp(float red, float green, float blue, float brightness, float contrast) {
    return host_ && host_->setGammaRamp(red, green, blue, brightness, contrast);
}

bool EngineDevice::getGammaRamp(float& red, float& green, float& blue, float& brightness, float& contrast) {
    return host_ && host_->getGammaRamp(red, green, blue, brightness, contrast);
}

bool EngineDevice::openURL(const char* url) {
    reapChildren();
    // A null or empty address is refused without spawning anything.
    if (!url || !*url) {
        getLogger().log("Unable to open URL", url ? url : "", LOG_WARNING);
        return false;
    }
    char program[] = "xdg-open";
    char* argv[] = {program, const_cast<char*>(url), nullptr};
    pid_t child = 0;
    // posix_spawnp looks xdg-open up on PATH; a spawn that fails is recorded as a failed URL at
    // once.
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) {
        getLogger().log("Unable to open URL", url, LOG_WARNING);
        failedUrls_.emplace_back(url);
        return false;
    }
    // Kept with its URL so that reapChildren can report it if it exits with a failure.
    children_.emplace_back(child, url);
    return true;
}

bool EngineDevice::takeFailedURL(std::string& url) {
    // Reaping first lets a child that failed just now be reported by this call; failures come out
    // oldest first, one per call.
    reapChildren();
    if (failedUrls_.empty()) return false;
    url = failedUrls_.front();
    failedUrls_.erase(failedUrls_.begin());
    return true;
}

void EngineDevice::reapChildren() {
    for (auto it = children_.begin(); it != children_.end();) {
        int status = 0;
        // WNOHANG keeps this from blocking: 0 means the child still runs and stays in the list.
        const pid_t done = waitpid(it->first, &status, WNOHANG);
        if (done == 0) {
            ++it;
            continue;
        }
        // xdg-open exits with a failure when the desktop has nothing to open
        // the address with.
        if (done == it->first && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            getLogger().log("Unable to open URL", it->second.c_str(), LOG_WARNING);
            failedUrls_.push_back(it->second);
        }
        it = children_.erase(it);
    }
}

Image* EngineDevice::createScreenShot() {
    if (!videoDriver_) {
        getLogger().log("No video driver to take a screenshot from", LOG_ERROR);
        return nullptr;
    }
    IrrRef<irr::video::IImage> frame(captureBackBuffer(videoDriver_.get()));
    if (!frame) return nullptr;
    // The frame stays locked only while the Image copies its pixels.
    void* pixels = frame->lock();
    // A copy of the pixels that the image owns.
    Image* image = new Image(CreationContext(), CF_A8R8G8B8, frame->getDimension(), pixels, false, true);
    frame->unlock();
    return image;
}

void EngineDevice::sleep(uint32_t milliseconds, bool pauseTimer) {
    // With pauseTimer the game's timer stands still during the sleep; a timer already stopped
    // stays stopped and is not started afterwards.
    if (pauseTimer && !timer_->isStopped()) {
        timer_->stop();
        getClock()->sleep(milliseconds);
        timer_->start();
    } else {
        getClock()->sleep(milliseconds);
    }
}

// ---- Window procedure ---------------------------------------------------------

void EngineDevice::windowProcedure(const DeviceMessage& message) {
    switch (message.type) {
    case DeviceMessageType::Quit:
        break;
    case DeviceMessageType::Destroy:
        getLogger().log("WM_DESTROY command received", LOG_INFO);
        post<ApplicationCloseEvent>(this);
        // The Quit goes to the back, so messages already queued are still handled before the loop
        // ends.
        messages_.post(DeviceMessage::make(DeviceMessageType::Quit));
        break;
    case DeviceMessageType::Size:
        // Minimised: the loop then stops the game's timer and blocks in the pump until a message
        // comes.
        if (message.flag) {
            windowShown_ = false;
            active_ = false;
            forgetLastClick();
        } else {
            windowShown_ = true;
            active_ = true;
            // The next pass that takes no message calls applyResize.
            resized_ = true;
        }
        break;
    case DeviceMessageType::Focus:
        post<WindowFocusEvent>(this, message.flag);
        // As at window creation, keys held as the focus comes back are noted from the host's list.
        if (message.flag && host_) noteKeysAlreadyDown(host_->getKeysDown());
        break;
    case DeviceMessageType::Paint:
        // Keeps the window drawn while the loop does not render.
        if (!parameters_.fullscreen && videoDriver_ && !active_) post<RenderEvent>(this);
        break;
    case DeviceMessageType::Activation:
        if (message.flag) {
            active_ = true;
            post<ApplicationActivationEvent>(this, true);
            if (host_) noteKeysAlreadyDown(host_->getKeysDown());
            getLogger().log("Application activated.", LOG_DEBUG);
        } else {
            active_ = false;
            // A full-screen window that goes to the background is minimised.
            if (parameters_.fullscreen && host_) host_->minimize();
            post<ApplicationActivationEvent>(this, false);
            getLogger().log("Application deactivated.", LOG_DEBUG);
        }
        break;
    case DeviceMessageType::KeyDown:
        keyShift_ = message.shift;
        keyControl_ = message.control;
        // Stored by the low byte of the key code: codes 0x141 and 0x41 share a slot.
        keyCharacters_[message.key & 0xFF] = message.character;
        post<KeyDownEvent>(this, message.character, message.key, message.shift, message.control);
        break;
    case DeviceMessageType::KeyUp:
        // Key-ups report what the last key-down left of the keyboard.
        post<KeyUpEvent>(this, keyCharacters_[message.key & 0xFF], message.key, keyShift_, keyControl_);
        break;
    case DeviceMessageType::MouseMove:
        // Moves while the window is minimised are dropped.
        if (windowShown_) post<MouseMoveEvent>(this, message.x, message.y);
        break;
    case DeviceMessageType::ButtonDown:
        if (message.elsewhere) {
            noteClickElsewhere(message);
            break;
        }
        switch (message.button) {
        case MouseButton::Left:
            postButton<LeftButtonDownEvent>(this, message);
            break;
        case MouseButton::Right:
            postButton<RightButtonDownEvent>(this, message);
            break;
        case MouseButton::Middle:
            postButton<MiddleButtonDownEvent>(this, message);
            break;
        }
        break;
    case DeviceMessageType::ButtonUp:
        if (message.elsewhere) {
            noteClickElsewhere(message);
            break;
        }
        switch (message.button) {
        case MouseButton::Left:
            postButton<LeftButtonUpEvent>(this, message);
            break;
        case MouseButton::Right:
            postButton<RightButtonUpEvent>(this, message);
            break;
        case MouseButton::Middle:
            postButton<MiddleButtonUpEvent>(this, message);
            break;
        }
        break;
    case DeviceMessageType::MouseWheel:
        // Wheel turns reach the game only while the application is active.
        if (active_) post<MouseWheelEvent>(this, message.x, message.y, message.wheel);
        break;
    case DeviceMessageType::CloseRequest:
        getLogger().log("SC_CLOSE command received", LOG_INFO);
        // A receiver that handles the request keeps the window open.
        if (!post<CEventSystemFlowCloseRequest>(this)) destroyWindow();
        break;
    }
}

void EngineDevice::noteClickElsewhere(const DeviceMessage& message) {
    // Only left-button presses and releases count toward the undelivered-click record.
    if (message.button != MouseButton::Left) return;
    CountedRef<MouseEvent> click(message.type == DeviceMessageType::ButtonDown
                                     ? static_cast<MouseEvent*>(new LeftButtonDownEvent(message.x, message.y))
                                     : static_cast<MouseEvent*>(new LeftButtonUpEvent(message.x, message.y)));
    if (message.stamped) click->setMadeAt(message.madeMs, message.screenX, message.screenY);
    noteUndeliveredClick(click.get());
}

// ---- Run loop -----------------------------------------------------------------

bool EngineDevice::takeMessage(DeviceMessage& message, bool wait) {
    // Pumping only an empty queue means messages the device queued itself (Quit, clicks elsewhere)
    // are taken before anything new is read.
    if (messages_.empty() && host_) {
        host_->pumpMessages(messages_, wait);
        // The ages are as of the pump: the time the handling of the earlier
        // messages takes (a window made anew) is no time between the clicks.
        messages_.stamp(getClock()->getRealTime());
    }
    return messages_.take(message);
}

bool EngineDevice::run() {
    running_ = true;
    // With a foreign window run is entered once per frame, so lastUpdateTime_ carries over between
    // calls instead of restarting.
    if (!externalWindow_) lastUpdateTime_ = timer_->getTime();
    bool updatePosted = false;
    while (running_) {
        timer_->tick();
        if (!externalWindow_) {
            // One message per pass; a pass that handled one posts nothing.
            // While the window is not shown, the pump blocks until one comes.
            DeviceMessage message;
            // The pump blocks only while the window is not shown.
            if (takeMessage(message, !windowShown_)) {
                if (message.type == DeviceMessageType::Quit)
                    running_ = false;
                else
                    windowProcedure(message);
                // continue skips updating and rendering, so a burst of messages is drained before
                // the next frame.
                continue;
            }
        }
        if (running_ && resized_ && videoDriver_ && host_) applyResize();
        // With an update interval above 1 ms an idle pass sleeps 1 ms; otherwise it does not
        // sleep.
        uint32_t idleSleep = updateInterval_ > 1 ? 1 : 0;
        if (!windowShown_ && !externalWindow_) {
            // Minimised: time does not pass for the game.
            if (!timer_->isStopped()) timer_->stop();
        } else {
            if (cursorControl_) cursorControl_->updatePosition();
            bool render = false;
            if (active_) {
                if (timer_->isStopped()) timer_->start();
                const uint32_t now = timer_->getTime();
                // Lag beyond 200 ms is dropped.
                if (now - lastUpdateTime_ > 200) lastUpdateTime_ = now - updateStep_;
                // Too early for an update: a render happens only if an update was posted since the
                // last render.
                if (lastUpdateTime_ + updateInterval_ > now) {
                    render = updatePosted;
                } else {
                    // A gap of at most one step gives one update of the real gap: step 16, gap 12
                    // gives UpdateEvent(12).
                    if (lastUpdateTime_ + updateStep_ >= now) {
                        post<UpdateEvent>(this, now - lastUpdateTime_);
                        lastUpdateTime_ = now;
                    } else {
                        // A longer gap gives whole steps: gap 40 with step 16 posts two updates of
                        // 16 and leaves 8 for a later pass.
                        while (lastUpdateTime_ + updateStep_ <= now) {
                            post<UpdateEvent>(this, updateStep_);
                            lastUpdateTime_ += updateStep_;
                        }
                    }
                    idleSleep = 0;
                    updatePosted = true;
                    render = true;
                }
            } else {
                // In the background the game's clock stands still and the
                // window is drawn about five times a second.
                if (!timer_->isStopped()) timer_->stop();
                updatePosted = true;
                idleSleep = 200;
                render = true;
            }
            if (render && running_) {
                post<RenderEvent>(this);
                updatePosted = false;
            }
        }
        // A foreign window's owner calls run per frame: one pass, no pump and no sleep.
        if (externalWindow_) return true;
        if (idleSleep > 0) getClock()->sleep(idleSleep);
    }
    return true;
}

// ---- The process-wide device --------------------------------------------------

EngineDevice* createDevice(const DeviceParameters& parameters, const DeviceServices& services) {
    EngineDevice* const previous = g_instance;
    // Kept so that a device that fails here leaves the instance record as it found it.
    const bool previousDestroyed = g_destroyed;
    CountedRef<EngineDevice> device(new EngineDevice(parameters, services));
    // A missing driver counts as a failure only for a type other than Null.
    if (!device->getVideoDriver() && parameters.driverType != VideoDriverType::Null) {
        device->closeDevice();
        // Destroying a window queued the quit message; without a window
        // there is nothing to take and the loop is not entered.
        if (device->getMessageQueue().contains(DeviceMessageType::Quit)) device->run();
        // Releasing the creation count destroys the device, whose destructor marks the instance
        // destroyed; the next lines undo that.
        device.reset();
        // A device that never worked was never the engine.
        g_instance = previous;
        g_destroyed = previousDestroyed;
        return nullptr;
    }
    // The caller gets the creation count.
    return device.detach();
}

void releaseEngineDevice() {
    EngineDevice* device = g_madeByGetEngine;
    // Cleared before the release, so the record never points at a device being destroyed.
    g_madeByGetEngine = nullptr;
    if (device) device->release();
}

void forgetDestroyedEngine() {
    MutexLock lock(classLock<EngineDevice>().mutex());
    // Does nothing while an instance exists.
    if (g_instance) return;
    // The device getEngine made becomes the instance again; with none, only the destroyed mark is
    // cleared.
    g_instance = g_madeByGetEngine;
    g_destroyed = false;
    // Its dictionary and sound manager are current again, as while it was the engine.
    if (g_instance) {
        setCurrentDictionary(g_instance->getDictionary());
        setCurrentSoundManager(g_instance->getSoundManager());
    }
}

EngineDevice* getEngine() {
    // Checked without the lock first, then again under it, so two threads cannot both make a
    // device.
    if (g_instance) return g_instance;
    MutexLock lock(classLock<EngineDevice>().mutex());
    if (g_instance) return g_instance;
    // After the instance was destroyed getEngine refuses, rather than making a new device.
    if (g_destroyed) throw std::logic_error("Dead Reference Detected");
    static bool exitHandlerSet = false;
    if (!exitHandlerSet) {
        exitHandlerSet = true;
        // Registered once per process; at exit it releases only the device getEngine made.
        std::atexit(releaseEngineDevice);
    }
    // Null when the default driver cannot be made; createDevice then restored an empty record, so
    // the next call tries again.
    g_madeByGetEngine = createDevice(DeviceParameters());
    return g_madeByGetEngine;
}

}  // namespace engine
