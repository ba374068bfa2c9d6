#pragma once
// The platform-independent half of the engine device: the engine settings,
// the device timer, the file system, the list of registered event receivers
// and the delivery of the device's events to them, and the factories of the
// managers the game makes.
#include "engine/core/EventReceiver.h"
#include "engine/core/EventReceiverRegistry.h"
#include "engine/core/PropertySet.h"
#include "engine/core/SceneManager.h"
#include "engine/io/FileSystem.h"
#include "engine/io/IrrRef.h"
#include "engine/platform/DeviceClock.h"
#include "engine/platform/DeviceParameters.h"
#include "engine/platform/VideoModeList.h"

#include <irrlicht.h>
#include <map>
#include <vector>

namespace engine {

class AudioDriver;
class CContentManager;
class CContentProcessorsManager;
class CursorControl;
class Dictionary;
class Event;
class MouseEvent;
class SoundManager;
class TimerScheduler;

// The device is the receiver registry of the scene managers it makes (they
// register their scenes' schedulers with it) and tells them where the pointer
// is, through whatever cursor control the current window has.
class EngineDeviceBase : public EventReceiver, public IEventReceiverRegistry, public ICursorPositionSource {
public:
    // Makes the settings with their defaults, the device timer over the clock
    // (a system clock when null) and the file system; logs the version and
    // checks the caller's version text.
    EngineDeviceBase(const char* versionText, DeviceClock* clock);
    ~EngineDeviceBase() override;

    EngineDeviceBase(const EngineDeviceBase&) = delete;
    EngineDeviceBase& operator=(const EngineDeviceBase&) = delete;

    // The device takes part in no event itself: every event it delivers goes
    // on to the registered receivers.
    bool handleEvent(Event* event) override;
    // Offers the event to the receivers in ascending order number, skipping
    // those whose mask shares no bit with its category, until one handles it.
    // Receivers added or removed meanwhile take effect when the outermost
    // delivery ends. A key whose press was taken belongs to that receiver:
    // its repeats while held and its release go there and nowhere else (not
    // even once the receiver left), so a notice that a key closed leaves
    // nothing of the key to act on the screen beneath it. The window's loss
    // of focus forgets the held keys. Each key-down says whether the key was
    // already down (a repeat) or is pressed now. One click does one thing: a
    // left press within the double-click time of the last click's release
    // and within a few pixels of it (both as the player made them, where the
    // windowing system stamped them) is the second half of a double click; it
    // and its release are marked so (MouseEvent::isSecondClick), and only
    // what takes quick repeated presses acts on them, not what the first
    // click brought under the pointer. The window's loss of focus or of the
    // foreground forgets the last click; a gain alone does not (a window the
    // game makes anew comes with one).
    bool routeToChildren(int32_t mode, Event* event) override;
    // How long after a click's release and how near it (pixels each way) a
    // press is the second half of a double click.
    static constexpr uint32_t kDoubleClickMs = 500;
    static constexpr int32_t kDoubleClickDistance = 4;
    // Whether a left press made now at the point (window pixels) would be the
    // second half of a double click. Clicks are compared where they are on
    // the screen: the window the game makes anew between the two halves (a
    // full-screen switch) may stand elsewhere, under the same spot.
    bool isSecondClickAt(int32_t x, int32_t y) const;
    // The left presses delivered so far, and when the player made the last
    // one on the device clock's real time: false where the windowing system
    // did not tell (a press the game made itself).
    uint32_t getLeftPressCount() const { return leftPresses_; }
    bool getLastLeftPressMadeMs(uint32_t& realMs) const;
    // The frames drawn and shown so far (render events delivered), and the
    // device clock's real time at which the last one was done.
    uint32_t getFramesShown() const { return framesShown_; }
    uint32_t getLastFrameShownMs() const { return lastFrameShownMs_; }
    // Where the window's client area begins on the screen; (0, 0) where that
    // is not known.
    virtual void getWindowOrigin(int32_t& x, int32_t& y) const { x = y = 0; }
    // Forgets the last click: the next press is the first of a click. For the
    // window's loss of focus or of the foreground, and its being hidden.
    void forgetLastClick();
    // Keys the windowing system reports down as the window takes the
    // keyboard (at its start and at each gain of focus): pressed elsewhere,
    // their repeats and releases act nowhere here.
    void noteKeysAlreadyDown(const std::vector<int32_t>& keys);

    virtual bool run() = 0;
    virtual void closeDevice() = 0;
    virtual void sleep(uint32_t milliseconds, bool pauseTimer) = 0;
    // The base has no video driver of its own to replace.
    virtual bool applyVideoParameters(const DeviceParameters& parameters);
    // A new content manager over the current driver, file system and content
    // processors; the caller owns and registers it.
    virtual CContentManager* createContentManager();
    // A new scene manager (count 1, empty creation context) that registers its
    // scenes' schedulers with this device and asks it for the pointer
    // position. It draws through the quad batcher of the driver it is handed,
    // so it keeps drawing when the video driver is replaced. The caller owns
    // it, attaches it to a timer scheduler and registers it (the game: order
    // 2); it must go before the device does.
    virtual SceneManager* createSceneManager();
    virtual TimerScheduler* createTimerScheduler();
    virtual CursorControl* getCursorControl() const = 0;
    virtual VideoModeList& getVideoModeList() { return videoModes_; }
    virtual void setWindowCaption(const stringw& caption) = 0;
    virtual void setResizeAble(bool resizable) = 0;
    virtual bool isWindowActive() const = 0;
    virtual bool isWindowFocused() const = 0;
    virtual bool isWindowMinimized() const = 0;
    virtual bool isFullscreen() const { return parameters_.fullscreen; }
    virtual bool setGammaRamp(float red, float green, float blue, float brightness, float contrast);
    virtual bool getGammaRamp(float& red, float& green, float& blue, float& brightness, float& contrast);
    virtual bool openURL(const char* url) = 0;
    // False for null or for a receiver already in the list; otherwise holds
    // one reference and adds it at its order number (the list is re-sorted
    // with Irrlicht's heap sort, so equal numbers keep no fixed order).
    bool addEventReceiver(EventReceiver* receiver, int32_t order) override;
    // Removes the first entry of the receiver and drops its reference.
    void removeEventReceiver(EventReceiver* receiver) override;
    // Where the game last saw the pointer: the position of the last mouse
    // event delivered, in client coordinates. Before any, the position the
    // cursor control reads; false while there is no cursor control (no
    // window yet). Hover states that follow a still pointer go by what the
    // game's own input said, not by a pointer another client may have moved
    // on a shared display.
    bool getCursorPosition(int32_t& x, int32_t& y) const override;

    // Delivers an event the device made to itself (and so to the receivers);
    // true when a receiver handled it. The caller keeps its reference.
    bool deliverEvent(Event* event);

    irr::video::IVideoDriver* getVideoDriver() const { return videoDriver_.get(); }
    // Null when no audio driver could be made.
    AudioDriver* getAudioDriver() const { return audioDriver_; }
    SoundManager* getSoundManager() const { return soundManager_; }
    // The localised texts (loaded by the game from "strings/Dictionary.xml").
    Dictionary* getDictionary() const { return dictionary_; }
    CContentProcessorsManager* getProcessorsManager() const { return processors_; }
    FileSystem* getFileSystem() const { return fileSystem_.get(); }
    PropertySet* getSettings() const { return settings_.get(); }
    DeviceTimer* getTimer() const { return timer_.get(); }
    DeviceClock* getClock() const { return timer_->getClock(); }
    const DeviceParameters& getParameters() const { return parameters_; }

    uint32_t getUpdateInterval() const { return updateInterval_; }
    void setUpdateInterval(uint32_t milliseconds) { updateInterval_ = milliseconds; }
    uint32_t getUpdateStep() const { return updateStep_; }
    void setUpdateStep(uint32_t milliseconds) { updateStep_ = milliseconds; }
    uint32_t getLastUpdateTime() const { return lastUpdateTime_; }

    struct ReceiverEntry {
        EventReceiver* receiver;
        int32_t order;
        bool operator<(const ReceiverEntry& other) const { return order < other.order; }
    };
    const array<ReceiverEntry>& getReceivers() const { return receivers_; }
    bool isDispatching() const { return dispatchDepth_ > 0; }

    // True when the text is the engine's version; otherwise logs a warning.
    static bool checkVersion(const char* versionText);

protected:
    // A new content-processors manager over the current drivers, registered
    // at order -1 so that it takes a new driver before anyone else.
    void makeProcessorsManager();
    void mergePendingReceivers();
    // Drops every receiver, the processors manager first.
    void releaseReceivers();
    // A left press or release the player made on a window given up before
    // it was reported: the double-click rule counts it, nothing else sees it.
    void noteUndeliveredClick(Event* event) { markSecondClick(event, false); }

    DeviceParameters parameters_;
    AudioDriver* audioDriver_ = nullptr;  // owned
    IrrRef<irr::video::IVideoDriver> videoDriver_;
    SoundManager* soundManager_ = nullptr;  // owned and registered at order 1
    Dictionary* dictionary_ = nullptr;      // owned
    CContentProcessorsManager* processors_ = nullptr;  // one reference
    CountedRef<DeviceTimer> timer_;
    VideoModeList videoModes_;
    CountedRef<FileSystem> fileSystem_;
    CountedRef<PropertySet> settings_;
    uint32_t updateInterval_ = 5;
    uint32_t updateStep_ = 15;
    uint32_t lastUpdateTime_ = 0;
    bool running_ = false;

private:
    // The last mouse event delivered, if any.
    bool pointerSeen_ = false;
    int32_t pointerX_ = 0;
    int32_t pointerY_ = 0;
    array<ReceiverEntry> receivers_;
    array<ReceiverEntry> pendingAdditions_;
    array<EventReceiver*> pendingRemovals_;
    // Deliveries may nest (a receiver's handler makes the device deliver
    // another event); the pending changes wait for the outermost one.
    int32_t dispatchDepth_ = 0;
    // Each key that is down, until its release, and the receiver that took
    // its press, if one did (not counted: it is looked for among the
    // receivers before use; null once it left the device).
    struct KeyDown {
        bool taken = false;
        EventReceiver* taker = nullptr;
    };
    std::map<int32_t, KeyDown> keysDown_;
    // The game's time as the updates it was handed add up: how far apart two
    // clicks the game made itself were. (A frame's lag past what updates
    // carry counts as no time: such clicks queued behind it were made close
    // together.) Clicks the windowing system stamped are judged by their
    // stamps instead: when and where the player made them.
    uint32_t inputClockMs_ = 0;
    // A left press or release: when (its stamp on the device clock's real
    // time, or else the input clock above) and where on the screen (pixels,
    // wide enough for any event's point on any window).
    struct Click {
        bool seen = false;
        bool stamped = false;
        uint32_t timeMs = 0;
        int64_t x = 0;
        int64_t y = 0;
    };
    // The release of the last click, and whether the left button's press now
    // down was the second half of a double click.
    Click lastClick_;
    bool secondClickDown_ = false;
    Click lastPress_;
    uint32_t leftPresses_ = 0;
    uint32_t framesShown_ = 0;
    uint32_t lastFrameShownMs_ = 0;
    // Delivered clicks also count as the last press the game was given.
    void markSecondClick(Event* event, bool delivered = true);
    Click clickOf(const MouseEvent& mouse) const;
    // Whether the press is near enough in time and place to the last click's
    // release to be its double click's second half.
    bool followsLastClick(const Click& press) const;
    // The point (window pixels) on the screen.
    void toScreen(int32_t x, int32_t y, int64_t& screenX, int64_t& screenY) const;
    void forgetKeyTaker(const EventReceiver* receiver);
};

}  // namespace engine
