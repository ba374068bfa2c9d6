#include "engine/platform/EngineDeviceBase.h"
#include "engine/audio/AudioDriver.h"
#include "engine/audio/SoundManager.h"
#include "engine/content/Dictionary.h"
#include "engine/core/NodeFactory.h"
#include "engine/content/CContentManager.h"
#include "engine/content/CContentProcessorsManager.h"
#include "engine/core/Event.h"
#include "engine/core/Logger.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/TimerScheduler.h"
#include "engine/platform/CursorControl.h"
#include "engine/platform/EngineKinds.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace engine {

namespace {

// The file system reads the settings it depends on when it needs them, so
// that what the game writes into the settings counts from then on.
class DeviceFileSystem : public EngineFileSystem {
public:
    explicit DeviceFileSystem(PropertySet* settings) : settings_(CountedRef<PropertySet>::share(settings)) {}

    stringc getUserDataFolder() override {
        takeNames();
        return EngineFileSystem::getUserDataFolder();
    }
    stringc getSharedDataFolder() override {
        takeNames();
        return EngineFileSystem::getSharedDataFolder();
    }
    bool addFileArchive(const stringc& path, bool ignoreCase, bool ignorePaths) override {
        takeKey();
        return EngineFileSystem::addFileArchive(path, ignoreCase, ignorePaths);
    }
    bool addFileArchive(irr::io::IReadFile* file, bool ignoreCase, bool ignorePaths) override {
        takeKey();
        return EngineFileSystem::addFileArchive(file, ignoreCase, ignorePaths);
    }

private:
    void takeNames() {
        setPublisherName(settings_->getString("PublisherName"));
        setTitleName(settings_->getString("TitleName"));
    }
    void takeKey() { setAssetsCryptKey(settings_->getString("AssetsCryptKey")); }

    CountedRef<PropertySet> settings_;
};

}  // namespace

EngineDeviceBase::EngineDeviceBase(const char* versionText, DeviceClock* clock) {
    addToMask(EventCategory::Driver);
    registerEngineKinds();
    settings_ = CountedRef<PropertySet>(new PropertySet());
    settings_->setStringW("PublisherName", L"Marrowby");
    settings_->setStringW("TitleName", L"Orvel Sample Project");
    settings_->setStringW("TitleCaption", L"Orvel Sample Project");
    settings_->setStringW("ProfilesCryptKey", L"");
    settings_->setStringW("AssetsCryptKey", L"");
    settings_->setStringW("AssetsFolder", L"assets");
    if (clock) {
        timer_ = makeRef<DeviceTimer>(clock);
    } else {
        CountedRef<DeviceClock> systemClock(new SystemDeviceClock());
        timer_ = makeRef<DeviceTimer>(systemClock.get());
    }
    fileSystem_ = CountedRef<FileSystem>(new DeviceFileSystem(settings_.get()));
    fileSystem_->setRandomSource([] { return getRandomGenerator().nextMT(); });
    // Texts are localised through the device's dictionary; text nodes find it
    // as the current one. The sound manager starts without an audio driver and
    // takes it from the driver-created event.
    soundManager_ = new SoundManager();
    addEventReceiver(soundManager_, 1);
    setCurrentSoundManager(soundManager_);
    dictionary_ = new Dictionary(fileSystem_.get());
    setCurrentDictionary(dictionary_);
    stringc version("Irrlicht Engine version ");
    version += kEngineVersionText;
    getLogger().log(version, LOG_INFO);
    checkVersion(versionText);
}

EngineDeviceBase::~EngineDeviceBase() {
    releaseReceivers();
    // The cues' sounds go before the driver that plays them.
    if (soundManager_) soundManager_->release();
    soundManager_ = nullptr;
    if (audioDriver_) audioDriver_->release();
    audioDriver_ = nullptr;
    videoDriver_.reset();
    if (getCurrentDictionary() == dictionary_) setCurrentDictionary(nullptr);
    if (dictionary_) dictionary_->release();
    dictionary_ = nullptr;
    fileSystem_.reset();
    videoModes_.clear();
    timer_.reset();
    settings_.reset();
}

void EngineDeviceBase::releaseReceivers() {
    if (processors_) {
        processors_->release();
        processors_ = nullptr;
    }
    keysDown_.clear();
    while (receivers_.size() > 0) {
        const uint32_t last = receivers_.size() - 1;
        EventReceiver* receiver = receivers_[last].receiver;
        receivers_.erase(last);
        receiver->release();
    }
    for (uint32_t i = 0; i < pendingAdditions_.size(); ++i) pendingAdditions_[i].receiver->release();
    pendingAdditions_.clear();
    pendingRemovals_.clear();
}

bool EngineDeviceBase::checkVersion(const char* versionText) {
    if (versionText && std::strcmp(versionText, kEngineVersionText) == 0) return true;
    stringc warning("Warning: The library version of the Irrlicht Engine (");
    warning += kEngineVersionText;
    warning += ") does not match the version the application was compiled with (";
    warning += versionText ? versionText : "";
    warning += "). This may cause problems.";
    getLogger().log(warning, LOG_WARNING);
    return false;
}

bool EngineDeviceBase::handleEvent(Event*) {
    return false;
}

bool EngineDeviceBase::routeToChildren(int32_t mode, Event* event) {
    if (!event) return false;
    ++dispatchDepth_;
    bool handled = false;
    const int32_t typeId = event->getTypeId();
    // A key held while the window lost the keyboard sends its release to
    // another window: its next press here is a press of its own. A click
    // before a loss is no first half of a double click either: the game's
    // clock stood still while the player was away. A gain alone is no
    // leaving: the window the game makes anew (a full-screen switch, a new
    // size) comes with one, and the player's double click on what made it
    // must stay one click.
    if (typeId == EventId::WindowFocusEvent || typeId == EventId::ApplicationActivationEvent) {
        keysDown_.clear();
        const bool gained = typeId == EventId::WindowFocusEvent
                                ? static_cast<WindowFocusEvent*>(event)->isFocused()
                                : static_cast<ApplicationActivationEvent*>(event)->isActivated();
        if (!gained) forgetLastClick();
    }
    if (typeId == EventId::UpdateEvent) inputClockMs_ += static_cast<UpdateEvent*>(event)->getElapsedMs();
    const bool keyEvent = typeId == EventId::KeyDownEvent || typeId == EventId::KeyUpEvent;
    const int32_t key = keyEvent ? static_cast<KeyboardEvent*>(event)->getKey() : 0;
    auto held = keyEvent ? keysDown_.find(key) : keysDown_.end();
    if (typeId == EventId::KeyDownEvent) {
        // Whoever reads keys learns whether the key was down already: a key
        // held before a screen or a notice opened is not a press there.
        static_cast<KeyboardEvent*>(event)->setPress(held == keysDown_.end() ? KeyboardEvent::Press::First
                                                                              : KeyboardEvent::Press::Repeat);
        if (held == keysDown_.end()) held = keysDown_.emplace(key, KeyDown()).first;
    }
    markSecondClick(event);
    if (held != keysDown_.end() && held->second.taken) {
        // A key whose press was taken: its repeats while it is held and its
        // release go to that receiver alone, while it is still one of the
        // device's, and nowhere otherwise.
        EventReceiver* taker = held->second.taker;
        if (typeId == EventId::KeyUpEvent) keysDown_.erase(held);
        for (uint32_t i = 0; taker && i < receivers_.size(); ++i) {
            if (receivers_[i].receiver != taker) continue;
            if (taker->takesCategory(event->getCategory())) taker->deliver(mode, event);
            break;
        }
        handled = true;
    } else {
        if (typeId == EventId::KeyUpEvent && held != keysDown_.end()) keysDown_.erase(held);
        // The list cannot change during the walk: changes wait in the pending arrays.
        for (uint32_t i = 0; i < receivers_.size(); ++i) {
            EventReceiver* receiver = receivers_[i].receiver;
            if (!receiver->takesCategory(event->getCategory())) continue;
            if (receiver->deliver(mode, event)) {
                handled = true;
                if (typeId == EventId::KeyDownEvent) keysDown_[key] = KeyDown{true, receiver};
                break;
            }
        }
    }
    if (--dispatchDepth_ == 0) mergePendingReceivers();
    return handled;
}

void EngineDeviceBase::markSecondClick(Event* event, bool delivered) {
    const int32_t typeId = event->getTypeId();
    if (typeId != EventId::LeftButtonDownEvent && typeId != EventId::LeftButtonUpEvent) return;
    MouseEvent* mouse = static_cast<MouseEvent*>(event);
    const Click click = clickOf(*mouse);
    if (typeId == EventId::LeftButtonUpEvent) {
        // The release of a second click is one too: whoever let its press go
        // by lets the release go by as well.
        mouse->setSecondClick(secondClickDown_);
        secondClickDown_ = false;
        lastClick_ = click;
        return;
    }
    if (delivered) {
        lastPress_ = click;
        ++leftPresses_;
    }
    // A press at the spot of a click just made, within the double-click time,
    // is the second half of a double click (or a later one of a quick run of
    // clicks): the first already acted, and only what takes quick repeated
    // presses acts on this one, not what the first brought under the pointer.
    secondClickDown_ = followsLastClick(click);
    mouse->setSecondClick(secondClickDown_);
    if (secondClickDown_) getLogger().log("A double click's second click", LOG_DEBUG);
}

EngineDeviceBase::Click EngineDeviceBase::clickOf(const MouseEvent& mouse) const {
    Click click;
    click.seen = true;
    click.stamped = mouse.isStamped();
    if (click.stamped) {
        click.timeMs = mouse.getMadeMs();
        click.x = mouse.getScreenX();
        click.y = mouse.getScreenY();
    } else {
        click.timeMs = inputClockMs_;
        toScreen(mouse.getX(), mouse.getY(), click.x, click.y);
    }
    return click;
}

bool EngineDeviceBase::followsLastClick(const Click& press) const {
    // A stamped click and one the game made itself share no clock.
    if (!lastClick_.seen || press.stamped != lastClick_.stamped) return false;
    // Stamps of one windowing system come in the order they were made; one
    // that seems a little earlier than the last is a rounding of the clocks.
    const int32_t apart = static_cast<int32_t>(press.timeMs - lastClick_.timeMs);
    if (apart > static_cast<int32_t>(kDoubleClickMs)) return false;
    const auto near = [](int64_t a, int64_t b) { return std::abs(a - b) <= kDoubleClickDistance; };
    return near(press.x, lastClick_.x) && near(press.y, lastClick_.y);
}

bool EngineDeviceBase::isSecondClickAt(int32_t x, int32_t y) const {
    // A press made now: on the clock of the last click.
    Click press;
    press.seen = true;
    press.stamped = lastClick_.stamped;
    press.timeMs = press.stamped ? timer_->getRealTime() : inputClockMs_;
    toScreen(x, y, press.x, press.y);
    return followsLastClick(press);
}

bool EngineDeviceBase::getLastLeftPressMadeMs(uint32_t& realMs) const {
    if (!lastPress_.seen || !lastPress_.stamped) return false;
    realMs = lastPress_.timeMs;
    return true;
}

void EngineDeviceBase::toScreen(int32_t x, int32_t y, int64_t& screenX, int64_t& screenY) const {
    int32_t originX = 0;
    int32_t originY = 0;
    getWindowOrigin(originX, originY);
    screenX = static_cast<int64_t>(x) + originX;
    screenY = static_cast<int64_t>(y) + originY;
}

void EngineDeviceBase::forgetLastClick() {
    lastClick_ = Click();
    secondClickDown_ = false;
}

void EngineDeviceBase::noteKeysAlreadyDown(const std::vector<int32_t>& keys) {
    // The window never saw these go down: their repeats are no presses, and
    // they and the releases act nowhere.
    for (int32_t key : keys) keysDown_[key] = KeyDown{true, nullptr};
}

bool EngineDeviceBase::deliverEvent(Event* event) {
    if (event && event->getCategory() == EventCategory::Mouse) {
        const MouseEvent* mouse = static_cast<const MouseEvent*>(event);
        pointerSeen_ = true;
        pointerX_ = mouse->getX();
        pointerY_ = mouse->getY();
    }
    const bool handled = deliver(DeliveryMode::HandleThenChildren, event);
    if (event && event->getTypeId() == EventId::RenderEvent) {
        // Whoever draws has drawn and shown the frame by now.
        ++framesShown_;
        lastFrameShownMs_ = timer_->getRealTime();
    }
    return handled;
}

bool EngineDeviceBase::addEventReceiver(EventReceiver* receiver, int32_t order) {
    if (!receiver) return false;
    for (uint32_t i = 0; i < receivers_.size(); ++i)
        if (receivers_[i].receiver == receiver) return false;
    receiver->addRef();
    if (dispatchDepth_ > 0) {
        pendingAdditions_.push_back({receiver, order});
        return true;
    }
    receivers_.push_back({receiver, order});
    irr::core::heapsort(receivers_.pointer(), receivers_.size());
    return true;
}

void EngineDeviceBase::removeEventReceiver(EventReceiver* receiver) {
    if (dispatchDepth_ > 0) {
        pendingRemovals_.push_back(receiver);
        return;
    }
    forgetKeyTaker(receiver);
    for (uint32_t i = 0; i < receivers_.size(); ++i) {
        if (receivers_[i].receiver == receiver) {
            receivers_.erase(i);
            receiver->release();
            return;
        }
    }
}

void EngineDeviceBase::forgetKeyTaker(const EventReceiver* receiver) {
    // The key stays held: what is left of it goes nowhere.
    for (auto& held : keysDown_)
        if (held.second.taker == receiver) held.second.taker = nullptr;
}

void EngineDeviceBase::mergePendingReceivers() {
    // Only additions re-sort: Irrlicht's heap sort moves entries of equal
    // order even in a sorted list, so sorting after every delivery would
    // change their order from one event to the next.
    const bool added = pendingAdditions_.size() > 0;
    for (uint32_t i = 0; i < pendingAdditions_.size(); ++i) receivers_.push_back(pendingAdditions_[i]);
    pendingAdditions_.clear();
    if (added && receivers_.size() > 1) irr::core::heapsort(receivers_.pointer(), receivers_.size());
    // Removals are taken from a copy: releasing a receiver may remove others.
    array<EventReceiver*> removals = pendingRemovals_;
    pendingRemovals_.clear();
    for (uint32_t r = 0; r < removals.size(); ++r) {
        for (uint32_t i = 0; i < receivers_.size(); ++i) {
            if (receivers_[i].receiver == removals[r]) {
                forgetKeyTaker(removals[r]);
                receivers_.erase(i);
                removals[r]->release();
                break;
            }
        }
    }
}

bool EngineDeviceBase::applyVideoParameters(const DeviceParameters&) {
    return false;
}

bool EngineDeviceBase::setGammaRamp(float, float, float, float, float) {
    return false;
}

bool EngineDeviceBase::getGammaRamp(float&, float&, float&, float&, float&) {
    return false;
}

CContentManager* EngineDeviceBase::createContentManager() {
    return new CContentManager(videoDriver_.get(), fileSystem_.get(), processors_);
}

SceneManager* EngineDeviceBase::createSceneManager() {
    const CreationContext context;
    SceneManager* manager = new SceneManager(&context, nullptr, nullptr);
    manager->setEventReceiverRegistry(this);
    manager->setCursorPositionSource(this);
    // No batcher is fixed here: the manager takes the one the current
    // driver's render context published each time it draws.
    return manager;
}

bool EngineDeviceBase::getCursorPosition(int32_t& x, int32_t& y) const {
    if (pointerSeen_) {
        x = pointerX_;
        y = pointerY_;
        return true;
    }
    const CursorControl* cursor = getCursorControl();
    if (!cursor) return false;
    const irr::core::position2d<irr::s32> position = cursor->getPosition();
    x = position.X;
    y = position.Y;
    return true;
}

TimerScheduler* EngineDeviceBase::createTimerScheduler() {
    return new TimerScheduler();
}

void EngineDeviceBase::makeProcessorsManager() {
    processors_ = new CContentProcessorsManager(videoDriver_.get(), audioDriver_, fileSystem_.get(), &getNodeFactory());
    addEventReceiver(processors_, -1);
}

}  // namespace engine
