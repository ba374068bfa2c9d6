#pragma once
// Display hosts over Irrlicht's Linux device: the null driver without any
// display, or the OpenGL driver with its X11 window. Irrlicht's input events
// become device messages; focus, activation, minimising and resizing, which
// Irrlicht reports no event for, are found by comparing its window state
// before each input event and after each pump; the window manager's close
// request is taken before Irrlicht sees it, so that the game can refuse it.
#include "engine/platform/DisplayHost.h"
#include "engine/io/IrrRef.h"
#include "engine/platform/PointerTrail.h"

#include <deque>

namespace engine {

class IrrlichtDisplayHost : public DisplayHost, public irr::IEventReceiver {
public:
    // Null when Irrlicht cannot make the driver (the reason is logged by
    // Irrlicht through the engine logger).
    static IrrlichtDisplayHost* create(const DeviceParameters& parameters);
    ~IrrlichtDisplayHost() override;

    irr::video::IVideoDriver* getVideoDriver() const override;
    bool hasWindow() const override { return window_ != 0; }
    uintptr_t getWindowHandle() const override { return window_; }
    void pumpMessages(DeviceMessageQueue& queue, bool wait) override;
    void setCaption(const stringw& caption) override;
    void setResizable(bool resizable) override;
    bool isFocused() const override;
    std::vector<int32_t> getKeysDown() const override;
    bool isMinimized() const override;
    void minimize() override;
    void placeWindow(int32_t width, int32_t height, bool fullscreen) override;
    void activate() override;
    void hide() override;
    void takeUnreportedClicks(std::vector<DeviceMessage>& clicks) override;
    WindowStandIn* makeStandIn() override;
    irr::core::dimension2d<irr::u32> getClientSize() const override;
    irr::gui::IGUIFont* getBuiltInFont() const override;
    bool getCursorPosition(int32_t& x, int32_t& y) override;
    bool getWindowOrigin(int32_t& x, int32_t& y) const override;
    void setCursorPosition(int32_t x, int32_t y) override;
    bool setCursorImage(const Image* image, int32_t hotSpotX, int32_t hotSpotY) override;
    bool setGammaRamp(float red, float green, float blue, float brightness, float contrast) override;
    bool getGammaRamp(float& red, float& green, float& blue, float& brightness, float& contrast) override;

    // Irrlicht's input and log events.
    bool OnEvent(const irr::SEvent& event) override;

    irr::IrrlichtDevice* getIrrlichtDevice() const { return device_.get(); }
    // Called by the X event filter when the window manager asks to close.
    void noteCloseRequest();
    // Called by the X event filter with each stamped event (an XEvent) as
    // Xlib reads it: a button's time and screen point, and the server's time.
    void noteStampedEvent(const void* xEvent);

private:
    IrrlichtDisplayHost() = default;
    bool attachWindow();
    void takeClientEvents();
    // Reports what changed of the window's state (focus, activation,
    // minimising, size) since the last report. Irrlicht reads every waiting X
    // event in one pump and keeps only the newest state, so this runs before
    // each input event it hands on, as well as after the pump: a key's
    // repeat that came in with a gain of focus follows the gain, and the
    // device knows the key as held before it sees the repeat.
    void pollWindowState();
    void waitForEvents();
    void setSizeHints(int32_t width, int32_t height);
    void requestFullscreenState(bool fullscreen);
    void sendToRoot(unsigned long messageType, long l0, long l1, long l2, long l3);
    void freeCursor();
    // Gives a button message the time and point (on the screen and in the
    // window) where its X event was made: the oldest stamp read of its kind;
    // without one, now and where the window stands now.
    void stampButton(DeviceMessage& message);

    IrrRef<irr::IrrlichtDevice> device_;
    void* display_ = nullptr;  // the X display of Irrlicht's window
    uintptr_t window_ = 0;
    bool external_ = false;
    bool hidden_ = false;
    bool resizable_ = false;
    DeviceMessageQueue collected_;
    // Where a press or release was made: on the screen and in the window.
    struct ButtonStamp {
        bool press;
        unsigned button;
        uint32_t serverMs;
        int32_t rootX;
        int32_t rootY;
        int32_t windowX;
        int32_t windowY;
    };
    PointerTrail pointerTrail_;
    // The button events Xlib has read and Irrlicht not yet reported, oldest
    // first.
    std::deque<ButtonStamp> buttonStamps_;
    // The process's monotonic clock minus the X server's time (mod 2^32).
    uint32_t serverOffsetMs_ = 0;
    bool serverOffsetKnown_ = false;
    bool lastFocused_ = false;
    bool lastMinimized_ = false;
    bool lastActive_ = false;
    irr::core::dimension2d<irr::u32> lastSize_;
    unsigned long cursor_ = 0;
    unsigned long atomProtocols_ = 0;
    unsigned long atomDeleteWindow_ = 0;
};

class IrrlichtDisplayHostFactory : public DisplayHostFactory {
public:
    ~IrrlichtDisplayHostFactory() override;
    DisplayHost* createHost(const DeviceParameters& parameters) override;
    // The X screen's size and depth, as the desktop mode and the only mode.
    void fillVideoModes(VideoModeList& list) override;

private:
    void closeScreenConnection();

    // The X connection the screen was measured on (a Display*), kept until a
    // host has opened its own: a server that resets when its last client
    // leaves (a bare Xvfb) refuses connections while it resets, so closing
    // this one first would leave the host's connection refused.
    void* screenConnection_ = nullptr;
};

}  // namespace engine
