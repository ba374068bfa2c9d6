/*
 * Implements the device-test fakes. describe turns any event into a flat Seen record, which
 * RecordingReceiver keeps and journals before it answers. FakeDisplayHost wraps its own Irrlicht
 * null-driver device and acts on window calls only by setting fields and journalling them, and
 * FakeDisplayFactory makes these hosts and remembers the last one in `current`. GameManagers
 * registers the game's managers with a device and unregisters them in reverse order, and
 * FrameDrawer draws every listed manager once per render event.
 */
#include "platform/DeviceTestSupport.h"

using namespace engine;

namespace device_test {

// The dynamic_cast checks are not exclusive, so a type deriving from two of these classes fills
// both sets of fields, and focus and activation events share `flag`; an event matching none of
// them keeps every default except `type`.
Seen describe(Event* event) {
    Seen s;
    s.type = event->getTypeId();
    if (auto* e = dynamic_cast<UpdateEvent*>(event)) s.elapsed = e->getElapsedMs();
    if (auto* e = dynamic_cast<MouseEvent*>(event)) {
        s.x = e->getX();
        s.y = e->getY();
    }
    if (auto* e = dynamic_cast<MouseWheelEvent*>(event)) s.wheel = e->getWheel();
    if (auto* e = dynamic_cast<KeyboardEvent*>(event)) {
        s.character = e->getCharacter();
        s.key = e->getKey();
        s.shift = e->isShiftDown();
        s.control = e->isControlDown();
    }
    if (auto* e = dynamic_cast<WindowFocusEvent*>(event)) s.flag = e->isFocused();
    if (auto* e = dynamic_cast<ApplicationActivationEvent*>(event)) s.flag = e->isActivated();
    if (auto* e = dynamic_cast<VideoDriverCreatedEvent*>(event)) s.driver = e->getDriver();
    return s;
}

RecordingReceiver::RecordingReceiver(std::string name, std::vector<std::string>* journal, int32_t mask)
    : name(std::move(name)), journal(journal) {
    setMask(mask);
}

// The event is recorded and journalled before anything answers, so even a handled event shows in
// `seen`. When onEvent is set it replaces the `handles` lookup entirely; the journal uses the
// numeric type id, e.g. "first:14".
bool RecordingReceiver::handleEvent(Event* event) {
    seen.push_back(describe(event));
    if (journal) journal->push_back(name + ":" + std::to_string(event->getTypeId()));
    if (onEvent) return onEvent(event);
    return handles.count(event->getTypeId()) != 0;
}

size_t RecordingReceiver::count(int32_t type) const {
    size_t n = 0;
    for (const Seen& s : seen) n += s.type == type;
    return n;
}

std::vector<uint32_t> RecordingReceiver::updates() const {
    std::vector<uint32_t> out;
    for (const Seen& s : seen)
        if (s.type == EventId::UpdateEvent) out.push_back(s.elapsed);
    return out;
}

// Scans from the back, so the newest match wins. The pointer points into `seen` and is only good
// until the next push_back.
const Seen* RecordingReceiver::last(int32_t type) const {
    for (auto it = seen.rbegin(); it != seen.rend(); ++it)
        if (it->type == type) return &*it;
    return nullptr;
}

// ---- Fake display host ---------------------------------------------------

FakeDisplayHost::FakeDisplayHost(int32_t driverType, bool window, std::vector<std::string>* journal,
                                 uintptr_t handle)
    : driverType(driverType), window_(window), journal_(journal), handle_(handle) {
    // Every host gets a separate null-driver device whatever driverType was asked for, so each
    // replacement yields a new driver object, which the driver-replacement tests compare against
    // the old one.
    irr::SIrrlichtCreationParameters parameters;
    parameters.DriverType = irr::video::EDT_NULL;
    parameters.LoggingLevel = irr::ELL_NONE;
    device_.reset(irr::createDeviceEx(parameters));
    // "create N" and "destroy N" land in the same journal as the recorders' "name:type" entries,
    // so tests can check their order against driver events.
    note("create " + std::to_string(driverType));
}

namespace {
class FakeStandIn : public engine::WindowStandIn {
public:
    explicit FakeStandIn(std::vector<engine::DeviceMessage> clicks) : clicks_(std::move(clicks)) {}
    // Clicks are appended and then cleared, so each is handed over once.
    void takeClicks(std::vector<engine::DeviceMessage>& clicks) override {
        clicks.insert(clicks.end(), clicks_.begin(), clicks_.end());
        clicks_.clear();
    }

private:
    std::vector<engine::DeviceMessage> clicks_;
};
}  // namespace

engine::WindowStandIn* FakeDisplayHost::makeStandIn() {
    std::vector<engine::DeviceMessage> clicks;
    clicks.swap(onStandIn);
    return new FakeStandIn(std::move(clicks));
}

FakeDisplayHost::~FakeDisplayHost() {
    note("destroy " + std::to_string(driverType));
}

void FakeDisplayHost::note(const std::string& text) {
    if (journal_) journal_->push_back(text);
}

irr::video::IVideoDriver* FakeDisplayHost::getVideoDriver() const {
    return device_ ? device_->getVideoDriver() : nullptr;
}

void FakeDisplayHost::pumpMessages(DeviceMessageQueue& queue, bool wait) {
    ++pumps;
    // A hidden host posts nothing and never counts as a blocking pump, though `pumps` still counts
    // the call.
    if (hidden) return;
    if (wait && script.empty()) {
        ++blockingPumps;
        // onBlockingPump may push to `script`; the loop below posts those messages in this same
        // call.
        if (onBlockingPump) onBlockingPump();
    }
    // Everything scripted comes out at once.
    while (!script.empty()) {
        queue.post(script.front());
        script.pop_front();
    }
}

void FakeDisplayHost::setCaption(const stringw& text) {
    caption = text;
    note("caption");
}

void FakeDisplayHost::setResizable(bool resizable) {
    note(resizable ? "resizable" : "fixed size");
}

void FakeDisplayHost::minimize() {
    note("minimize");
}

void FakeDisplayHost::placeWindow(int32_t width, int32_t height, bool fullscreen) {
    note("place " + std::to_string(width) + "x" + std::to_string(height) + (fullscreen ? " fullscreen" : " windowed"));
    clientSize = irr::core::dimension2d<irr::u32>(static_cast<irr::u32>(width), static_cast<irr::u32>(height));
}

void FakeDisplayHost::activate() {
    note("activate");
}

void FakeDisplayHost::hide() {
    hidden = true;
    note("hide");
}

bool FakeDisplayHost::getCursorPosition(int32_t& x, int32_t& y) {
    // With no window, or once hidden, the host reports no pointer.
    if (!window_ || hidden) return false;
    x = pointerX;
    y = pointerY;
    return true;
}

void FakeDisplayHost::setCursorPosition(int32_t x, int32_t y) {
    pointerX = x;
    pointerY = y;
    note("warp " + std::to_string(x) + "," + std::to_string(y));
}

bool FakeDisplayHost::setCursorImage(const Image* image, int32_t hotSpotX, int32_t hotSpotY) {
    cursorImage = image;
    note(std::string(image ? "cursor image" : "cursor arrow") + " " + std::to_string(hotSpotX) + "," +
         std::to_string(hotSpotY));
    return true;
}

// ---- Fake factory ----------------------------------------------------------

DisplayHost* FakeDisplayFactory::createHost(const DeviceParameters& parameters) {
    requests.push_back(parameters);
    // A failing type journals "fail N" and returns null without touching `current`, which keeps
    // the previous host.
    if (failing.count(parameters.driverType)) {
        journal.push_back("fail " + std::to_string(parameters.driverType));
        return nullptr;
    }
    // The null driver (type 0) gets a window only through an explicit handle. Made windows take
    // 0x100, then 0x101 and so on from nextHandle, which is what the window-handle tests expect.
    const bool window = parameters.windowHandle != 0 || (windows && parameters.driverType != 0);
    const uintptr_t handle = parameters.windowHandle ? parameters.windowHandle : window ? nextHandle++ : 0;
    auto* host = new FakeDisplayHost(parameters.driverType, window, &journal, handle);
    host->clientSize = irr::core::dimension2d<irr::u32>(static_cast<irr::u32>(parameters.windowWidth),
                                                        static_cast<irr::u32>(parameters.windowHeight));
    // `current` holds no reference; the device owns the host.
    current = host;
    if (onCreate) onCreate(*host);
    return host;
}

void FakeDisplayFactory::fillVideoModes(VideoModeList& list) {
    list.addMode(1920, 1080, 24);
    list.addMode(1024, 768, 24);
    list.addMode(1920, 1080, 24);
    list.setDesktopMode(1920, 1080, 24);
}

// ---- The game's managers and frames -----------------------------------------

GameManagers::GameManagers(EngineDevice* device) : device(device) {
    // Registration orders: content at 1, both schedulers at 2, and only the first scene manager at
    // 2. The second manager is drawn only through FrameDrawer's list.
    content = CountedRef<CContentManager>(device->createContentManager());
    device->addEventReceiver(content.get(), 1);
    for (auto& scheduler : schedulers) {
        scheduler = CountedRef<TimerScheduler>(device->createTimerScheduler());
        device->addEventReceiver(scheduler.get(), 2);
    }
    for (int i = 0; i < 2; ++i) {
        scenes[i] = CountedRef<SceneManager>(device->createSceneManager());
        scenes[i]->setSortDrawList(true);
        scenes[i]->setTimerScheduler(schedulers[i].get());
    }
    device->addEventReceiver(scenes[0].get(), 2);
    scenes[1]->setPosition(vector3df(0.0f, 0.0f, -4000.0f));
}

GameManagers::~GameManagers() {
    // Teardown runs in reverse: the first manager leaves the receivers, each manager drops its
    // scheduler before it is released, then the schedulers go, and the content cache is cleared
    // before the content manager is unregistered.
    device->removeEventReceiver(scenes[0].get());
    for (auto& manager : scenes) {
        manager->setTimerScheduler(nullptr);
        manager.reset();
    }
    for (auto& scheduler : schedulers) {
        device->removeEventReceiver(scheduler.get());
        scheduler.reset();
    }
    content->clearCache();
    device->removeEventReceiver(content.get());
    content.reset();
}

FrameDrawer::FrameDrawer(EngineDevice* device) : device_(device) {
    // Driver events bring the created-driver notice; System presumably brings the update and
    // render events that handleEvent tests for.
    setMask(EventCategory::Driver | EventCategory::System);
}

namespace {
// One counter for the whole process: every drawer adds to it and nothing resets it, so tests can
// only compare differences.
uint64_t g_gameTimeMs = 0;
}  // namespace

uint64_t FrameDrawer::gameTimeMs() { return g_gameTimeMs; }

bool FrameDrawer::handleEvent(Event* event) {
    if (auto* update = dynamic_cast<UpdateEvent*>(event)) {
        g_gameTimeMs += update->getElapsedMs();
        return false;
    }
    if (auto* created = dynamic_cast<VideoDriverCreatedEvent*>(event)) {
        created->getDriver()->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);
        return false;
    }
    // Any event other than an update, a driver creation or a render is answered false, so delivery
    // goes on.
    if (event->getTypeId() != EventId::RenderEvent) return false;
    irr::video::IVideoDriver* driver = device_->getVideoDriver();
    // After a failed replacement there is no driver, so no frame is drawn and `frames` stays put.
    if (!driver) return false;
    driver->beginScene(true, true, clear);
    // All managers draw with the same driver between one beginScene and one endScene, in the order
    // of `managers`.
    for (SceneManager* manager : managers) manager->drawScenes(driver);
    if (beforeEnd) beforeEnd();
    driver->endScene();
    ++frames;
    if (onFrame) onFrame();
    return false;
}

DeviceServices services(FakeClock* clock, FakeDisplayFactory* displays) {
    DeviceServices s;
    // share adds a reference, so the device's services and the test both hold the clock;
    // `displays` may be null.
    s.clock = CountedRef<DeviceClock>::share(clock);
    s.displays = CountedRef<DisplayHostFactory>::share(displays);
    return s;
}

}  // namespace device_test
