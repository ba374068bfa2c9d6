/*
 * Runs the game application. It owns the content manager, the timer schedulers, two scene managers
 * and the game's configuration tables. It takes the engine's driver, frame, focus and input events
 * through one event map, and it draws the scene stack between letterbox bars. init must run first:
 * it sets the engine and profile defaults, takes the save-folder lock, loads the profiles and
 * applies the video parameters. It then builds the managers, mounts the archives, checks the
 * content and loads the logos scene, which waits behind any start notice until onUpdate lets it
 * through. windowSizeForScreen, computeLetterbox and typeDeveloperKey are plain rules the class
 * uses for the window size, the scaling and the developer code.
 */
#include "game/app/GGameApp.h"
#include "engine/core/MathRoutines.h"
#include "engine/audio/AudioDriver.h"
#include "engine/audio/SoundManager.h"
#include "engine/content/CContentManager.h"
#include "engine/content/ProfileStore.h"
#include "engine/core/ContentProblems.h"
#include "engine/core/ContentType.h"
#include "engine/core/Logger.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TextConvert.h"
#include "engine/core/TimerScheduler.h"
#include "engine/core/XmlReader.h"
#include "engine/io/ContentList.h"
#include "engine/platform/CrashDump.h"
#include "engine/platform/CursorControl.h"
#include "engine/platform/EngineDevice.h"
#include "engine/platform/Image.h"
#include "engine/platform/SingleInstance.h"
#include "engine/platform/VideoModeList.h"
#include "engine/visual/QuadBatcher.h"
#include "game/app/GLogosConfiguration.h"
#include "game/app/GameNodeKinds.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/config/LevelScores.h"
#include "game/config/UpgradesConfiguration.h"
#include "game/common/AchievementsTracker.h"
#include "game/common/ProfileNumbers.h"
#include "game/hud/GGamePlayScene.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

#ifndef LODGEROO_ASSETS_KEY
#error "LODGEROO_ASSETS_KEY must be defined by the build"
#endif

namespace game {

using namespace engine;

// Set by init just before setGameServices; it is null until then, and it stays null when init
// fails earlier.
GGameApp* theGameApp = nullptr;

namespace {

// The code that the last typed keys must spell to turn on developer mode; its length is
// kTypedKeysKept.
const char* const kDeveloperCode = "mildcove";
const size_t kTypedKeysKept = 8;
const int32_t kScreenshotKey = 0x53;  // S
const int32_t kReloadKey = 0x52;      // R

// Fits each handler to the event map's single signature. The dynamic_cast gives null when an
// event's class is not E, so each handler here either tests the pointer or leaves it unused.
template <class E, bool (GGameApp::*Handler)(E*)>
bool call(GGameApp& app, Event* event) {
    return (app.*Handler)(dynamic_cast<E*>(event));
}

// Leaves the pointer null, so later checks of the same member in the destructor see it gone.
template <class T>
void releaseRef(T*& object) {
    if (object) object->release();
    object = nullptr;
}

}  // namespace

// ---- Pure rules ------------------------------------------------------------------

void windowSizeForScreen(int32_t screenWidth, int32_t screenHeight, int32_t& width, int32_t& height) {
    // Starts from the virtual size and keeps it when the screen size is unknown (zero or negative)
    // or is at least as large in both directions.
    width = static_cast<int32_t>(GGameApp::kVirtualWidth);
    height = static_cast<int32_t>(GGameApp::kVirtualHeight);
    if (screenWidth <= 0 || screenHeight <= 0) return;
    if (screenWidth >= width && screenHeight >= height) return;
    // Whole multiples of 4 x 3, so that the picture scales without bars.
    const int32_t units = std::min(screenWidth / 4, screenHeight / 3);
    // A screen under 4 pixels wide or under 3 high yields no unit and keeps the virtual size.
    if (units <= 0) return;
    // A 1024 by 600 screen gives units = min(256, 200) = 200 and a window of 800 by 600; a 1366 by
    // 700 screen gives min(341, 233) = 233 and a window of 932 by 699.
    width = units * 4;
    height = units * 3;
}

bool computeLetterbox(int32_t width, int32_t height, Letterbox& out) {
    if (width <= 0 || height <= 0) return false;
    // The aspect rounded to single precision; the products with it are not,
    // so a width of 1024 needs 767 rows, not 768.
    const double aspect = static_cast<double>(GGameApp::kVirtualWidth / GGameApp::kVirtualHeight);
    // fitWidth is the width a picture as tall as the window needs, and fitHeight is the height a
    // picture as wide as the window needs.
    const int32_t fitWidth = engine::saturatingInt(height * aspect);
    const int32_t fitHeight = engine::saturatingInt(width / aspect);
    const double ratio = static_cast<double>(width) / height;
    // Within a tenth of the aspect, the picture is stretched over the whole window, with
    // zero-width bars and separate x and y scales. For example, 1280 by 1024 has ratio 1.25, a
    // relative difference of about 0.06 from 4:3, so it stretches with scales 1.25 and 1.33.
    if (std::fabs(ratio - aspect) / aspect < 0.1) {
        out.bars[0] = recti(0, 0, 0, height);
        out.bars[1] = recti(width, 0, width, height);
        out.position = vector3df(0.0f, 0.0f, 0.0f);
        out.scale = vector3df(static_cast<float>(width) / GGameApp::kVirtualWidth,
                              static_cast<float>(height) / GGameApp::kVirtualHeight, 1.0f);
    } else if (fitWidth <= width) {
        const int32_t margin = (width - fitWidth) / 2;
        const float scale = static_cast<float>(height) / GGameApp::kVirtualHeight;
        out.bars[0] = recti(0, 0, margin, height);
        out.bars[1] = recti(margin + fitWidth, 0, width, height);
        out.position = vector3df(static_cast<float>(margin), 0.0f, 0.0f);
        out.scale = vector3df(scale, scale, 1.0f);
    } else {
        const int32_t margin = (height - fitHeight) / 2;
        const float scale = static_cast<float>(width) / GGameApp::kVirtualWidth;
        out.bars[0] = recti(0, 0, width, margin);
        out.bars[1] = recti(0, margin + fitHeight, width, height);
        out.position = vector3df(0.0f, static_cast<float>(margin), 0.0f);
        out.scale = vector3df(scale, scale, 1.0f);
    }
    return true;
}

bool typeDeveloperKey(std::string& typedKeys, int32_t character) {
    // Only the character's low byte is kept, lowered so that Shift and Caps Lock do not matter.
    // Keys that are not letters are recorded as well, so they break a half-typed code.
    typedKeys.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(character & 0xFF))));
    // Only the last kTypedKeysKept keys stay, so the code matches wherever it ends in the typing.
    if (typedKeys.size() > kTypedKeysKept) typedKeys.erase(0, typedKeys.size() - kTypedKeysKept);
    // While fewer keys are kept than the code's length, the comparison cannot match. A match
    // clears the keys, so the code must be typed whole again to match once more.
    if (typedKeys.compare(0, kTypedKeysKept, kDeveloperCode) != 0) return false;
    typedKeys.clear();
    return true;
}

// ---- Construction ------------------------------------------------------------------

const EventMap<GGameApp>& GGameApp::getEventMap() {
    using A = GGameApp;
    // Built once, on the first call, and shared by every instance. Key-up, mouse-move, button and
    // wheel events all go to the notices through onInput, while key-down has its own handler.
    static const EventMap<GGameApp> map({
        {EventId::VideoDriverReleasedEvent, &call<Event, &A::ignoreEvent>},
        {EventId::VideoDriverCreatedEvent, &call<VideoDriverCreatedEvent, &A::onVideoDriverCreated>},
        {EventId::UpdateEvent, &call<UpdateEvent, &A::onUpdate>},
        {EventId::RenderEvent, &call<RenderEvent, &A::onRender>},
        {EventId::WindowFocusEvent, &call<WindowFocusEvent, &A::onWindowFocus>},
        {EventId::CEventSystemFlowCloseRequest, &call<CEventSystemFlowCloseRequest, &A::onCloseRequest>},
        {EventId::ApplicationCloseEvent, &call<Event, &A::ignoreEvent>},
        {EventId::KeyDownEvent, &call<KeyDownEvent, &A::onKeyDown>},
        {EventId::KeyUpEvent, &call<Event, &A::onInput>},
        {EventId::MouseMoveEvent, &call<Event, &A::onInput>},
        {EventId::LeftButtonDownEvent, &call<Event, &A::onInput>},
        {EventId::LeftButtonUpEvent, &call<Event, &A::onInput>},
        {EventId::RightButtonDownEvent, &call<Event, &A::onInput>},
        {EventId::RightButtonUpEvent, &call<Event, &A::onInput>},
        {EventId::MiddleButtonDownEvent, &call<Event, &A::onInput>},
        {EventId::MiddleButtonUpEvent, &call<Event, &A::onInput>},
        {EventId::MouseWheelEvent, &call<Event, &A::onInput>},
    });
    return map;
}

GGameApp::GGameApp()
    : logos_(new GLogosConfiguration()),
      comics_(new ComicsConfiguration()),
      levelScores_(new LevelScores()),
      buildings_(new BuildingsConfiguration()),
      upgrades_(new UpgradesConfiguration()),
      achievements_(new AchievementsTracker()),
      hooks_(new AppHooks()) {
    setMask(EventCategory::Driver | EventCategory::System | EventCategory::Keyboard | EventCategory::Mouse);
    // These are zero-width bars at the edges of a 1024 by 768 frame; they stay until
    // updateLetterbox computes real ones.
    barRects_[0] = recti(0, 0, 0, 768);
    barRects_[1] = recti(1024, 0, 1024, 768);
}

GGameApp::~GGameApp() {
    // Undoes the setting that init makes.
    setFilesTheGameCannotGoOnWithout(nullptr);
    firstScene_.reset();  // before the managers it was made for
    // The device holds the managers as receivers; they leave it here so that
    // they go before it does.
    for (TimerScheduler*& scheduler : schedulers_) {
        // registry_ stays null when createManagers never ran, as when init fails before it; there
        // is then nothing to take out of the device.
        if (scheduler && registry_) registry_->removeEventReceiver(scheduler);
        releaseRef(scheduler);
    }
    for (SceneManager*& manager : sceneManagers_) {
        if (!manager) continue;
        if (registry_) registry_->removeEventReceiver(manager);
        manager->setTimerScheduler(nullptr);
        releaseRef(manager);
    }
    if (contentManager_) {
        // The cache is emptied while the content manager is still whole, before it leaves the
        // device and is released.
        contentManager_->clearCache();
        if (registry_) registry_->removeEventReceiver(contentManager_);
    }
    releaseRef(contentManager_);
    releaseRef(logos_);
    releaseRef(comics_);
    releaseRef(levelScores_);
    releaseRef(buildings_);
    releaseRef(upgrades_);
    releaseRef(achievements_);
    // hooks_ is made in the constructor and released only here, so it is never null at this call.
    // It is told of the shutdown after everything else has been released.
    hooks_->onShutdown();
    releaseRef(hooks_);
}

// ---- Start-up ----------------------------------------------------------------------

void GGameApp::setEngineSettings() {
    EngineDevice* engine = getEngine();
    engine->setUpdateInterval(10);
    engine->setUpdateStep(10);
    PropertySet* settings = engine->getSettings();
    settings->setStringW("PublisherName", L"Brightwick");
    settings->setStringW("TitleName", L"Lodgeroo");
    settings->setStringW("TitleCaption", L"Lodgeroo");
    // The #error above stops any build that lacks the key, so this line always has one to widen.
    settings->setStringW("AssetsCryptKey", widen(LODGEROO_ASSETS_KEY));
    settings->setStringW("AssetsFolder", L"assets");
    // Crash reports go where the player's other files are.
    MiniDumper::setDumpFolder(engine->getFileSystem()->getUserDataFolder());
}

void GGameApp::setProfileDefaults() {
    ProfileStore& store = getProfileStore();
    ProfileParameters* common = store.getCommonDefaults();
    common->setBool("FullScreen", true);
    common->setBool("WindowsCursor", false);
    common->setBool("VSync", true);
    common->setInt("AntiAlias", 0);
    // 1 lies in the 1 to 3 range that fillCreationParameters accepts.
    common->setInt("VideoDriver", 1);

    ProfileParameters* player = store.getPlayerDefaults();
    player->setBool("SoundOn", true);
    player->setBool("MusicOn", true);
    player->setFloat("SoundVolume", 50.0f);
    player->setFloat("MusicVolume", 50.0f);
    player->setInt("MaxUnlockedLevelIndex", -1);
    player->setInt("LevelIndex", -1);
    player->setString("LevelProgressFilename", "");
    player->setString("Scores", "");
    player->setString("Times", "");
    player->setString("BoughtUpgrades", "");
    player->setBool("ShowTutorialOn", true);
    player->setBool("ShowTutorialMap1", true);
    player->setBool("ShowTutorialMap2", true);
    player->setBool("ShowTutorialShop1", true);
    player->setBool("ShowTutorialShop2", true);
    player->setInt("ShowTutorialLevel", -1);
    player->setString("AchievementsProgress", "");
    player->setBool("ShowFinalCredits", true);
}

void GGameApp::fillCreationParameters() {
    ProfileParameters* common = getProfileStore().getCommonProfile();
    const int32_t driver = common->getInt("VideoDriver");
    // A driver number outside 1 to 3, such as one a hand-edited profile may hold, falls back to
    // Direct3D8.
    creationParameters_.driverType = driver >= 1 && driver <= 3 ? driver : VideoDriverType::Direct3D8;
    creationParameters_.fullscreen = common->getBool("FullScreen");
    // The cast keeps only the low byte, so a value outside 0 to 255 wraps.
    creationParameters_.antiAlias = static_cast<uint8_t>(common->getInt("AntiAlias"));
    creationParameters_.vsync = common->getBool("VSync");
    // A window that does not fit the screen would be cut off.
    const VideoMode& desktop = getEngine()->getVideoModeList().getDesktopMode();
    windowSizeForScreen(desktop.width, desktop.height, creationParameters_.windowWidth,
                        creationParameters_.windowHeight);
    creationParameters_.colorBits = 32;
    creationParameters_.stencilBuffer = false;
    creationParameters_.desktopSize = true;
    creationParameters_.highPrecisionFPU = false;
}

void GGameApp::createManagers(EngineDeviceBase* device) {
    registry_ = device;
    contentManager_ = device->createContentManager();
    // Only the content manager, the schedulers and the first scene manager become receivers of the
    // device; the destructor takes them out again through registry_.
    device->addEventReceiver(contentManager_, 1);
    for (TimerScheduler*& scheduler : schedulers_) {
        scheduler = device->createTimerScheduler();
        device->addEventReceiver(scheduler, 2);
    }
    // Each scene manager runs on the scheduler with the same index. The second one is not a
    // receiver of the device, sits 4000 back along z, and gets no letterbox.
    for (int i = 0; i < 2; ++i) {
        sceneManagers_[i] = device->createSceneManager();
        sceneManagers_[i]->setSortDrawList(true);
        sceneManagers_[i]->setTimerScheduler(schedulers_[i]);
    }
    device->addEventReceiver(sceneManagers_[0], 2);
    sceneManagers_[1]->setPosition(vector3df(0.0f, 0.0f, -4000.0f));
}

void GGameApp::mountAssets() {
    EngineDevice* engine = getEngine();
    const stringc folder = engine->getSettings()->getString("AssetsFolder");
    FileSystem* files = engine->getFileSystem();
    // An installed game ships the archive alone and the build folder may hold
    // either: only what is there is mounted, and a mount that fails is logged.
    for (const stringc& path : {folder, folder + ".oca"}) {
        std::error_code error;
        // The non-throwing exists makes a path that cannot be checked count as absent, and that
        // case is only logged at debug level.
        if (std::filesystem::exists(path.c_str(), error)) {
            if (!files->addFileArchive(path, false, false)) {
                const std::filesystem::path full = std::filesystem::absolute(path.c_str(), error);
                // The absolute path, or the path as given when that fails, is what init names as
                // startFailure_ if the first scene cannot load. When both archives fail, the
                // second one's path is kept.
                unreadArchive_ = error ? std::string(path.c_str()) : full.string();
            }
        } else {
            getLogger().log("No content to mount at", path.c_str(), LOG_DEBUG);
        }
    }
}

void GGameApp::checkContentAtStart() {
    const ContentCheck check = checkContent(*getEngine()->getFileSystem());
    // With nothing damaged, nothing is noted or read here.
    if (check.damaged.empty()) return;
    std::vector<std::string> files;
    for (const DamagedContentFile& damaged : check.damaged) {
        files.push_back(damaged.path);
        // Told at the start, not again where a screen reads it (the card
        // table read next among them).
        noteContentProblemTold(damaged.path);
    }
    // The shop is judged as the map and the shop would judge it: by the
    // cards the player's progress waits for, in the card table.
    readCommonTable(kUpgradesConfigurationFile,
                    [this](XmlReader& r) { return upgrades_->readUpgradesConfiguration(r); });
    // What the start says of each file is what every later report of it
    // costs.
    for (const std::string& file : files) noteContentCheckedDamaged(file, damagedFileVerdict(file));
    // All damaged files go to the notices in one call, after each one has its verdict.
    notices_.tellDamagedAtStart(files);
}

void GGameApp::setUpSoundGroups() {
    EngineDevice* engine = getEngine();
    if (AudioDriver* audio = engine->getAudioDriver()) audio->setStreamingThreshold(0x20000);
    SoundManager* sounds = engine->getSoundManager();
    if (!sounds) return;
    struct GroupSettings {
        int32_t group, fadeOutMs, fadeInMs, maxInstances;
    };
    // In applyPlayerSoundSettings, groups 0 and 2 take the effects volume and group 1 the music
    // volume. The music group allows a single instance and is the only one with a fade-in; the
    // other two allow 8 and 16 instances.
    for (const GroupSettings& g : {GroupSettings{0, 1000, 0, 8}, GroupSettings{1, 1000, 2000, 1},
                                   GroupSettings{2, 1000, 0, 16}}) {
        SoundGroup& group = sounds->getGroup(g.group);
        group.overflowPolicy = 1;
        group.fadeOutMs = g.fadeOutMs;
        group.fadeInMs = g.fadeInMs;
        group.maxInstances = g.maxInstances;
    }
}

void GGameApp::installCursor() {
    EngineDevice* engine = getEngine();
    CursorControl* cursor = engine->getCursorControl();
    if (!getProfileStore().getCommonProfile()->getBool("WindowsCursor")) {
        CountedRef<Content> loaded(contentManager_->load(ContentType::Image, "scenes/images/Cursor.png", false));
        if (Image* image = dynamic_cast<Image*>(loaded.get())) {
            if (cursor) cursor->setCursorImage(image, 2, 2);
        }
    }
    // The cursor is hidden whichever image it ends up with.
    if (cursor) cursor->setVisible(false);
}

void GGameApp::readLogos() {
    // The read's result is not used, so a logos file that is missing or not valid XML leaves
    // logos_ as it was constructed.
    readConfigurationFile("logos/Logos.xml", [this](XmlReader& reader) { logos_->read(reader); });
}

bool GGameApp::init(SingleInstanceGuard* instance) {
    EngineDevice* engine = getEngine();
    // Seeded from the real time, so random choices differ between runs.
    getRandomGenerator().seed(engine->getTimer()->getRealTime());
    setEngineSettings();
    setProfileDefaults();
    ProfileStore& profiles = getProfileStore();
    // Each copy keeps the whole profile in memory and writes it all at each
    // save: two copies on one data folder would undo each other's progress.
    const stringc dataFolder = engine->getFileSystem()->getUserDataFolder();
    // Without a guard, no lock is taken. When another copy holds the lock and that copy's window
    // was raised, this one stops. Otherwise it runs on, leaves the files to the other copy and
    // shows a notice saying so.
    if (instance && !instance->holdFolderLock(dataFolder.c_str())) {
        if (instance->raisedOtherWindow()) return false;
        logInfo(("Another copy of the game uses the saved progress in " + std::string(dataFolder.c_str()) +
                 "; this one leaves it alone and closes")
                    .c_str());
        profiles.leaveFilesToAnotherCopy();
        notices_.tellSavesInUse(dataFolder.c_str());
    }
    profiles.loadAll();
    // The first start leaves the defaults on disk, where the player can find
    // and the next start reads them.
    const stringc profileFile = dataFolder + "/profile.dat";
    // A second instance never writes the defaults.
    if (!instance || !instance->isSecondInstance()) {
        if (!engine->getFileSystem()->existFile(profileFile, false)) profiles.savePlayerProfiles();
    }
    registerStartupNodeKinds();

    theGameApp = this;
    setGameServices(this);
    // A damaged file the game cannot go on without is told as such wherever
    // it is met, and the game closes after the notice.
    setFilesTheGameCannotGoOnWithout(&gameCannotGoOnWithout);
    engine->addEventReceiver(this, 0);

    fillCreationParameters();
    // A failure here returns before the managers exist, so the destructor finds registry_ null.
    if (!engine->applyVideoParameters(creationParameters_)) return false;
    createManagers(engine);
    mountAssets();
    // The player's progress before the check, which judges the shop by it.
    if (ProfileParameters* player = profiles.getCurrentProfile()) loadPlayerProgress(player, achievements_);
    checkContentAtStart();
    setUpSoundGroups();
    applySoundSettings();
    installCursor();
    readLogos();

    const char* const logosScene = "scenes/LogosScene.oscn";
    CountedRef<Content> loaded(contentManager_->load(ContentType::SceneNode, logosScene, false));
    SceneNode* scene = nodeCast<SceneNode>(loaded.get());
    if (!scene) {
        getLogger().log("Could not load the first scene", logosScene, LOG_ERROR);
        // When an archive failed to mount, its path is named instead of the scene's.
        startFailure_ = unreadArchive_.empty() ? std::string(logosScene) : unreadArchive_;
        return false;
    }
    // While a start notice holds the screen, the scene is kept with its own reference and onUpdate
    // shows it later. The loaded.reset() below then drops only this function's reference.
    if (notices_.holdsTheStart())
        firstScene_ = CountedRef<SceneNode>::share(scene);  // once the player read what is damaged
    else
        sceneManagers_[0]->setScene(scene, sceneTransitionNames().navTo);
    loaded.reset();
    // Places the scene manager to fit the window that the video parameters made.
    updateLetterbox();
    return true;
}

bool GGameApp::run() {
    const bool ran = getEngine()->run();
    // The window closed, by Quit or by the window's own close: progress whose
    // save failed gets a last try, as the disk may have room again.
    ProfileStore& profiles = getProfileStore();
    if (profiles.holdsUnsavedProgress()) {
        if (profiles.saveHeldProgress())
            logInfo("Progress not saved before was saved as the game closed");
        else
            logError("Progress not saved before could not be saved as the game closed; it is lost");
    }
    return ran;
}

bool GGameApp::setFullScreen(bool fullscreen) {
    EngineDevice* engine = getEngine();
    // The change is tried on a copy, and only a success is kept. After a failure the old
    // parameters are applied again, whether or not that works.
    DeviceParameters wanted = creationParameters_;
    wanted.fullscreen = fullscreen;
    if (engine->applyVideoParameters(wanted)) {
        creationParameters_ = wanted;
        return true;
    }
    getLogger().log("Could not rebuild the window", fullscreen ? "full screen" : "window", LOG_ERROR);
    engine->applyVideoParameters(creationParameters_);
    return false;
}

void GGameApp::applySoundSettings() { applyPlayerSoundSettings(getProfileStore().getCurrentProfile()); }

void GGameApp::applyPlayerSoundSettings(ProfileParameters* player) {
    // Before anyone is chosen the game sounds as a new player will, not at
    // the groups' full volume.
    if (!player) player = getProfileStore().getPlayerDefaults();
    SoundManager* sounds = getEngine()->getSoundManager();
    if (!player || !sounds) return;
    const bool soundOn = player->getBool("SoundOn");
    const bool musicOn = player->getBool("MusicOn");
    // Volumes are kept as 0 to 100 and passed on as 0 to 1, so 50 becomes 0.5. Sound switched off
    // gives 0 to both effect groups.
    const float effects = soundOn ? player->getFloat("SoundVolume") * 0.01f : 0.0f;
    sounds->setGroupVolume(effects, 0);
    sounds->setGroupVolume(effects, 2);
    sounds->setGroupVolume(musicOn ? player->getFloat("MusicVolume") * 0.01f : 0.0f, 1);
    if (musicOn) {
        SceneNode* top = sceneManagers_[0] ? sceneManagers_[0]->getTopScene() : nullptr;
        if (top) {
            GGamePlayScene* hud = nullptr;
            // Walks from the top scene down through the scenes below it and stops at the first
            // HUD. With no top scene, no music is started.
            for (SceneNode* scene = top; scene && !hud; scene = scene->getSceneBelow())
                hud = nodeCast<GGamePlayScene>(scene);
            // A level's own music is the HUD's to play: music that comes back
            // on in a level plays the level's music again.
            if (hud) {
                hud->playMusicAgain();
            } else {
                // Outside a level, the menu music and ambience cues are started by name.
                sounds->playCue(makeNameId("MenuMusic"), true, 0);
                sounds->playCue(makeNameId("MainMenuAmbient"), true, 0);
            }
        }
    } else {
        sounds->stopGroup(1);
    }
    // Effects switched off are only silenced: their groups keep the loops the
    // scenes started (a building site, the bus, the street), which the scenes
    // would not start again, so switching them on brings them back.
}

// ---- Configuration files ----------------------------------------------------------

GGameApp::FileRead GGameApp::readXmlFile(const char* path, const std::function<bool(XmlReader&)>& read) {
    irr::io::IReadFile* file = getEngine()->getFileSystem()->createAndOpenFile(path);
    if (!file) return FileRead::Missing;
    CountedRef<XmlReader> reader(new XmlReader(file));
    file->drop();
    // A file that cannot be opened is Missing. One that opens but is not valid XML, or that the
    // reader refuses, is NotWhole.
    if (!reader->isValid() || !read(*reader)) return FileRead::NotWhole;
    return FileRead::Whole;
}

bool GGameApp::readConfigurationFile(const char* path, const std::function<void(XmlReader&)>& read) {
    // The wrapped reader always returns true, so only a missing or invalid file makes this false.
    return readXmlFile(path, [&read](XmlReader& reader) {
               read(reader);
               return true;
           }) == FileRead::Whole;
}

void GGameApp::readCommonTable(const char* path, const std::function<bool(XmlReader&)>& read) {
    // Both failures are logged and reported as a content problem. Nothing is returned, so callers
    // go on with whatever the table holds.
    switch (readXmlFile(path, read)) {
    case FileRead::Missing:
        getLogger().log("A table of the game is missing", path, LOG_ERROR);
        reportContentProblem(path);
        break;
    case FileRead::NotWhole:
        getLogger().log("A table of the game was not read whole; records it held may be lost", path, LOG_ERROR);
        reportContentProblem(path);
        break;
    case FileRead::Whole:
        break;
    }
}

void GGameApp::loadGameConfiguration() {
    // Each table is read and reported on its own, so one that fails does not stop the next.
    readCommonTable(kBuildingsConfigurationFile,
                    [this](XmlReader& r) { return buildings_->readBuildingsConfiguration(r); });
    readCommonTable(kUpgradesConfigurationFile,
                    [this](XmlReader& r) { return upgrades_->readUpgradesConfiguration(r); });
    readCommonTable(kLevelScoresFile, [this](XmlReader& r) { return levelScores_->readLevelScores(r); });
}

void GGameApp::loadComicsConfiguration() {
    readConfigurationFile("scenes/ComicsConfiguration.xml",
                          [this](XmlReader& r) { comics_->readComicsConfiguration(r); });
}

void GGameApp::reloadConfiguration() {
    // The scores too: the intro read them before any change to the files.
    loadGameConfiguration();
    loadComicsConfiguration();
}

// ---- Frame and window events ----------------------------------------------------------

bool GGameApp::ignoreEvent(Event*) { return false; }

// The notices decide whether an input event is used up.
bool GGameApp::onInput(Event* event) { return notices_.takeInput(event); }

bool GGameApp::onVideoDriverCreated(VideoDriverCreatedEvent* event) {
    irr::video::IVideoDriver* driver = event ? event->getDriver() : nullptr;
    // Mip maps are turned off for the textures this driver creates from here on.
    if (driver) driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);
    EngineDevice* engine = getEngine();
    // The caption is set again for each new driver, from the setting that setEngineSettings made.
    engine->setWindowCaption(widen(engine->getSettings()->getString("TitleCaption")));
    updateLetterbox();
    return false;
}

bool GGameApp::onUpdate(UpdateEvent* event) {
    if (event) lastStepMs_ = event->getElapsedMs();
    // showNext runs on every update, before the first scene is let through.
    notices_.showNext(sceneManagers_[0]);
    // While a notice closes the game, the first scene is held back; if that never ends, the scene
    // is released in the destructor.
    if (firstScene_ && !notices_.holdsTheStart() && !notices_.closesTheGame()) {
        sceneManagers_[0]->setScene(firstScene_.get(), sceneTransitionNames().navTo);
        firstScene_.reset();
    }
    return false;
}

void GGameApp::updateLetterbox() {
    SceneManager* manager = sceneManagers_[0];
    if (!manager) return;
    irr::video::IVideoDriver* driver = getEngine()->getVideoDriver();
    if (!driver) return;
    const irr::core::dimension2d<irr::u32> size = driver->getScreenSize();
    Letterbox box;
    // A window without area (minimised, or not sized yet) keeps the bars it had.
    if (!computeLetterbox(static_cast<int32_t>(size.Width), static_cast<int32_t>(size.Height), box)) return;
    barRects_[0] = box.bars[0];
    barRects_[1] = box.bars[1];
    // Only the first scene manager is moved and scaled; the second keeps its own position.
    manager->setPosition(box.position);
    manager->setScale(box.scale);
}

void GGameApp::redrawNow() {
    CountedRef<RenderEvent> render(new RenderEvent());
    // The children get the render only when the app's own handling returns false.
    if (!handleEvent(render.get())) routeToChildren(1, render.get());
}

void GGameApp::reportLevelCompleted(const stringc& levelName, const LevelResult& result) {
    if (hooks_) hooks_->onLevelCompleted(levelName, result);
}

bool GGameApp::onRender(RenderEvent*) {
    EngineDevice* engine = getEngine();
    irr::video::IVideoDriver* driver = engine->getVideoDriver();
    if (!driver) return false;
    // A frame that cannot begin is skipped, and the clear is to transparent black.
    if (!driver->beginScene(true, true, SColor(0x00000000))) return false;
    QuadBatcher* batcher = getDriverQuadBatcher(driver);
    if (sceneManagers_[0]) {
        sceneManagers_[0]->drawScenes(driver);
        if (batcher) batcher->flush();
    }
    // The bars are drawn after the scenes so that they cover anything drawn past the picture. The
    // plain notice and the software cursor are then drawn on top of them.
    for (const recti& bar : barRects_) driver->draw2DRectangle(SColor(0xff000000), bar, nullptr);
    notices_.drawPlainNotice(driver, engine->getBuiltInFont());
    CursorControl* cursor = engine->getCursorControl();
    if (cursor && cursor->isSoftwareCursorDrawn() && cursor->getCursorNode()) {
        RenderList items;
        cursor->getCursorNode()->collectRenderItems(items);
        for (uint32_t i = 0; i < items.size(); ++i) items[i].node->render(driver, nullptr);
        if (batcher) batcher->flush();
    }
    // The frame is read before it is shown: after the swap the back buffer
    // holds nothing defined.
    if (screenshotPending_) {
        screenshotPending_ = false;
        takeScreenshot();
    }
    driver->endScene();
    return false;
}

bool GGameApp::onWindowFocus(WindowFocusEvent* event) {
    const bool focused = event && event->isFocused();
    getLogger().log("Window focus", focused ? "true" : "false", LOG_DEBUG);
    if (SoundManager* sounds = getEngine()->getSoundManager()) {
        // Music and group 0 pause while the window is out of focus; group 2 is left playing.
        sounds->setGroupPaused(!focused, 1);
        sounds->setGroupPaused(!focused, 0);
    }
    return false;
}

bool GGameApp::onCloseRequest(CEventSystemFlowCloseRequest*) {
    getLogger().log("CEventSystemFlowCloseRequest event received", LOG_INFO);
    return false;
}

// ---- Developer keys ------------------------------------------------------------------

bool GGameApp::onKeyDown(KeyDownEvent* event) {
    if (!event) return false;
    // The developer's code and screenshot reach the game under a plain
    // notice too, as they do under a message box: a notice is worth a shot.
    if (typeDeveloperKey(typedKeys_, event->getCharacter())) developerModeEnabled = true;
    // Developer keys need developer mode with both Ctrl and Shift held.
    const bool developerKey = developerModeEnabled && event->isControlDown() && event->isShiftDown();
    if (developerKey && event->getKey() == kScreenshotKey) {
        screenshotPending_ = true;
        // The shot is marked before the notices see the key, so it is taken whatever they do with
        // the key; onRender takes it during its next frame.
        return notices_.takeInput(event);
    }
    if (notices_.takeInput(event)) return true;
    // Reload runs only when no notice took the key, and it never uses the key up.
    if (developerKey && event->getKey() == kReloadKey) reloadConfiguration();
    return false;
}

void GGameApp::takeScreenshot() {
    EngineDevice* engine = getEngine();
    if (!engine->getVideoDriver() || !contentManager_) return;
    CountedRef<Image> image(engine->createScreenShot());
    if (!image) return;
    FileSystem* files = engine->getFileSystem();
    const stringc folder = files->getUserDataFolder();
    stringc path;
    // Takes the first free name, screenshot0.jpg, then screenshot1.jpg and so on; the search has
    // no upper bound.
    for (int32_t number = 0;; ++number) {
        path = folder + "/screenshot" + stringc(number) + ".jpg";
        if (!files->existFile(path, false)) break;
    }
    contentManager_->save(ContentType::Image, image.get(), path, 0);
}

}  // namespace game
