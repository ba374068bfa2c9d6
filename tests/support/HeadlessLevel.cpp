/*
 * Builds and runs a game level for tests without a window. SmallContent holds a tiny set of
 * building, upgrade, template, level, configuration and score files, and writeContent writes them
 * under a root. load makes that root the working folder and builds a content manager, a scene
 * manager and the level scene, wired the way the game wires them. advance and advanceUntil step
 * the manager's and the level's timer schedulers in fixed slices, optionally collecting render
 * items, while a Recorder on the manager counts events by type id. stateHash folds the level's
 * money, resources, buildings and history into one number for comparing runs. unload and the
 * destructor take the scene off the manager and restore the working folder.
 */
#include "support/HeadlessLevel.h"

#include "engine/content/CContentManager.h"
#include "engine/core/ContentType.h"
#include "engine/core/EventReceiver.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/core/TimerScheduler.h"
#include "engine/core/XmlReader.h"
#include "engine/io/IrrRef.h"
#include "engine/platform/EngineDevice.h"
#include "game/app/GameNodeKinds.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/config/LevelConfig.h"
#include "game/config/LevelPaths.h"
#include "game/config/UpgradesConfiguration.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"
#include "support/SeededRandom.h"

#include <fstream>

namespace testing_support {

using namespace engine;

namespace {

// One "Building" element: the name, Level, Type, costs and times shared by
// every test record, and the element's extra properties and children.
std::string record(const char* name, int level, int type, const std::string& extra,
                   const std::string& children = std::string()) {
    // Every record shares these times and costs. extra goes inside Properties and children after
    // it, so record("Shop", 1, 1, ...) is one Building element with Name Shop, Level 1 and Type 1.
    return std::string("  <Building><Properties>\n") + "    <string Name=\"Name\" Value=\"" + name + "\"/>\n" +
           "    <int Name=\"Level\" Value=\"" + std::to_string(level) + "\"/>\n" +
           "    <int Name=\"Type\" Value=\"" + std::to_string(type) + "\"/>\n" +
           "    <float Name=\"BuildTime\" Value=\"1000\"/><float Name=\"RepairTime\" Value=\"500\"/>\n" +
           "    <float Name=\"ServeTime\" Value=\"500\"/><float Name=\"DestroyTime\" Value=\"400\"/>\n" +
           "    <float Name=\"BuildMaterialsCost\" Value=\"10\"/><int Name=\"BuildWorkersCost\" Value=\"2\"/>\n" +
           "    <float Name=\"RepairMaterialsCost\" Value=\"5\"/><int Name=\"RepairWorkersCost\" Value=\"1\"/>\n" +
           "    <int Name=\"DestroyWorkersCost\" Value=\"1\"/>\n" + extra + "  </Properties>" + children +
           "</Building>\n";
}

// Each place is a GBuildingNode with bounds 140 x 56 at x;y;0. IsOwnedByThePlayer is written only
// when owned is true.
std::string place(const char* name, const char* templateName, bool owned, int x, int y) {
    return std::string("    <SceneNode Type=\"GBuildingNode\"><Properties>") + "<string Name=\"Name\" Value=\"" + name +
           "\"/><string Name=\"TemplateName\" Value=\"" + templateName + "\"/>" +
           (owned ? "<bool Name=\"IsOwnedByThePlayer\" Value=\"true\"/>" : "") + "<vector3d Name=\"Position\" Value=\"" +
           std::to_string(x) + ";" + std::to_string(y) + ";0\"/><vector3d Name=\"Bounds\" Value=\"140;56;0\"/>" +
           "</Properties></SceneNode>\n";
}

// This feature is a child of Hotel1 and Ruin, and the single upgrade allows FeatureIndex 1 of
// both.
const char* const kFeature =
    "<ActiveFeature DurationTime=\"1000\" RechargeTime=\"2000\" MoneyCost=\"50\"><Feature Type=\"BoostIncome\"/>"
    "</ActiveFeature>";

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream writes and closes at the end of the statement, and no write error is
    // reported.
    std::ofstream(path, std::ios::binary) << text;
}

// The caller's CountedRef takes over the returned reference. An invalid reader is released here,
// so callers get either a valid reader or null.
XmlReader* openReader(const char* path) {
    IrrRef<irr::io::IReadFile> file(getEngine()->getFileSystem()->createAndOpenFile(path));
    if (!file) return nullptr;
    XmlReader* reader = new XmlReader(file.get());
    if (reader->isValid()) return reader;
    reader->release();
    return nullptr;
}

// Returns false without calling read. The load steps that ignore this result treat their file as
// optional.
bool readFile(const std::string& path, const std::function<void(XmlReader&)>& read) {
    CountedRef<XmlReader> reader(openReader(path.c_str()));
    if (!reader) return false;
    read(*reader);
    return true;
}

}  // namespace

SmallContent::SmallContent() {
    // BuildingPlace is level 0, type 0, with no extras. Hotel1 names Hotel2 as its next level.
    // Shop and Depot are type 1, with services 4 and 5. Garden is type 2 with a 600 x 300 serve
    // area. Ruin is type 3 and carries the same feature as Hotel1.
    buildings = "<?xml version=\"1.0\"?>\n<BuildingsConfiguration>\n" +
                record("BuildingPlace", 0, 0, "") +
                record("Hotel1", 1, 0,
                       "    <string Name=\"NextLevelName\" Value=\"Hotel2\"/><float Name=\"Cost\" Value=\"1000\"/>"
                       "<float Name=\"SellPrice\" Value=\"2000\"/><float Name=\"Income\" Value=\"100\"/>"
                       "<int Name=\"GuestsCount\" Value=\"5\"/><float Name=\"ServeBoostedIncome\" Value=\"4\"/>\n",
                       kFeature) +
                record("Hotel2", 2, 0,
                       "    <float Name=\"Cost\" Value=\"2000\"/><float Name=\"SellPrice\" Value=\"5000\"/>"
                       "<float Name=\"Income\" Value=\"250\"/><int Name=\"GuestsCount\" Value=\"8\"/>\n") +
                record("Shop", 1, 1,
                       "    <int Name=\"ProvidedService\" Value=\"4\"/><float Name=\"Cost\" Value=\"800\"/>"
                       "<float Name=\"SellPrice\" Value=\"1000\"/><float Name=\"Income\" Value=\"40\"/>\n") +
                record("Depot", 1, 1,
                       "    <int Name=\"ProvidedService\" Value=\"5\"/><float Name=\"Cost\" Value=\"800\"/>"
                       "<float Name=\"SellPrice\" Value=\"1000\"/>\n") +
                record("Garden", 1, 2,
                       "    <float Name=\"Cost\" Value=\"500\"/><float Name=\"SellPrice\" Value=\"700\"/>"
                       "<vector2d Name=\"ServeArea\" Value=\"600;300\"/>"
                       "<float Name=\"ServeAreaIncomeBonus\" Value=\"10\"/>\n") +
                record("Ruin", 1, 3,
                       "    <float Name=\"Cost\" Value=\"3000\"/><float Name=\"SellPrice\" Value=\"3000\"/>"
                       "<float Name=\"Income\" Value=\"300\"/><int Name=\"GuestsCount\" Value=\"6\"/>\n",
                       kFeature) +
                "</BuildingsConfiguration>\n";
    // A single upgrade, at price 0 and level 0, allows every building record except BuildingPlace.
    upgrades =
        "<?xml version=\"1.0\"?>\n<UpgradesConfiguration><Upgrade><Name Value=\"Everything\"/><Price Value=\"0\"/>"
        "<Level Value=\"0\"/><AllowsBuilding Value=\"Hotel1\"/><AllowsBuilding Value=\"Hotel2\"/>"
        "<AllowsBuilding Value=\"Shop\"/><AllowsBuilding Value=\"Depot\"/><AllowsBuilding Value=\"Garden\"/>"
        "<AllowsBuilding Value=\"Ruin\"/><AllowsBuildingFeature Building=\"Hotel1\" FeatureIndex=\"1\"/>"
        "<AllowsBuildingFeature Building=\"Ruin\" FeatureIndex=\"1\"/></Upgrade></UpgradesConfiguration>\n";
    // The templates are only MoneyLetter, with a Text and a Progress child.
    templates =
        "<?xml version=\"1.0\"?>\n<SceneNode Type=\"TemplateCollectionNode\">\n"
        "  <SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"MoneyLetter\"/></Properties>\n"
        "    <SceneNode Type=\"TextNode\"><Properties><string Name=\"Name\" Value=\"Text\"/></Properties></SceneNode>\n"
        "    <SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"Progress\"/></Properties>"
        "</SceneNode>\n  </SceneNode>\n</SceneNode>\n";
    // Eight places in two rows of four, at y 100 and 500 and x 50 to 650 in steps of 200. Place04
    // and Place08 are not owned by the player. They sit under a ControlNode named Buildings,
    // beside an empty CargosNode.
    level = std::string("<?xml version=\"1.0\"?>\n<SceneNode Type=\"GGameLevelScene\">\n") +
            "  <SceneNode Type=\"ControlNode\"><Properties><string Name=\"Name\" Value=\"Buildings\"/>"
            "<vector3d Name=\"Bounds\" Value=\"1024;768;0\"/></Properties>\n" +
            place("Place01", "BuildingPlace", true, 50, 100) + place("Place02", "Hotel1", true, 250, 100) +
            place("Place03", "Garden", true, 450, 100) + place("Place04", "Hotel1", false, 650, 100) +
            place("Place05", "BuildingPlace", true, 50, 500) + place("Place06", "Shop", true, 250, 500) +
            place("Place07", "Depot", true, 450, 500) + place("Place08", "Ruin", false, 650, 500) +
            "  </SceneNode>\n"
            "  <SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"CargosNode\"/></Properties>"
            "</SceneNode>\n</SceneNode>\n";
    // The money objective is far above the InitMoney of 100000.
    configuration =
        "<?xml version=\"1.0\"?>\n<Level><Properties>"
        "<stringw Name=\"Name\" Value=\"test\"/><int Name=\"DayLength\" Value=\"60\"/>"
        "<float Name=\"InitMoney\" Value=\"100000\"/><float Name=\"InitMaterialsCount\" Value=\"500\"/>"
        "<int Name=\"InitWorkersCount\" Value=\"10\"/></Properties>"
        "<Objectives><Objective Type=\"Money\" Value=\"1000000000\"/></Objectives></Level>\n";
    // paths is left empty, so writeContent writes no LevelPaths.xml unless a test fills it.
    scores = "<?xml version=\"1.0\"?>\n<LevelScores><Level Name=\"leveltest\" Score=\"1000\" ExpertScore=\"2000\" "
             "Time=\"300\"/></LevelScores>\n";
}

// Records the type id of every event the level hands to its manager.
class HeadlessLevel::Recorder : public EventReceiver {
public:
    bool handleEvent(Event* event) override {
        // Null events are ignored. The handler always returns false and only counts.
        if (event) ++counts[static_cast<uint32_t>(event->getTypeId())];
        return false;
    }
    // A type id with no key counts as zero in count().
    std::map<uint32_t, int32_t> counts;
};

HeadlessLevel::HeadlessLevel() : recorder_(new Recorder()) {}

// unload runs first because it removes the recorder from the manager. The folder is restored only
// if a load changed it.
HeadlessLevel::~HeadlessLevel() {
    unload();
    recorder_->release();
    if (changedFolder_) std::filesystem::current_path(previousFolder_);
}

// The manager and its scene hold each other until the scene is taken off the
// manager, so dropping the references alone would keep the whole level alive.
void HeadlessLevel::unload() {
    // The recorder is unhooked and the scene taken off before the final onTimer(0). The template
    // collection and scheduler are detached before any reference is dropped.
    if (manager_) {
        manager_->removeListener(recorder_);
        manager_->setScene(nullptr);
        manager_->onTimer(0);
        manager_->setTemplateCollection(nullptr);
        manager_->setTimerScheduler(nullptr);
    }
    scene_.reset();
    manager_.reset();
    managerScheduler_.reset();
    config_.reset();
    upgrades_.reset();
    buildings_.reset();
    heldContent_.clear();
    content_.reset();
    // Counts and the failure text are cleared, so a later load starts from nothing.
    recorder_->counts.clear();
    failure_.clear();
}

void HeadlessLevel::writeContent(const std::string& root, const SmallContent& content) {
    const std::filesystem::path base(root);
    writeFile(base / "levels/common/BuildingsConfiguration.xml", content.buildings);
    writeFile(base / "levels/common/UpgradesConfiguration.xml", content.upgrades);
    writeFile(base / "levels/common/TemplateCollection.oscn", content.templates);
    writeFile(base / "levels/test/Level.oscn", content.level);
    writeFile(base / "levels/test/LevelConfiguration.xml", content.configuration);
    // An empty paths or scores string writes no file.
    if (!content.paths.empty()) writeFile(base / "levels/test/LevelPaths.xml", content.paths);
    if (!content.scores.empty()) writeFile(base / "levels/common/LevelScores.xml", content.scores);
}

bool HeadlessLevel::load(const std::string& root, const std::string& levelFolder, const Options& options) {
    // The game reads its content relative to the working folder.
    // A level loaded before is let go first, its events with it.
    unload();
    // The original folder is saved only on the first load, so repeated loads still restore it in
    // the destructor.
    if (!changedFolder_) previousFolder_ = std::filesystem::current_path();
    std::filesystem::current_path(root);
    changedFolder_ = true;

    seedRandom(options.seed);
    // The draw interval and its countdown are reset on every load.
    drawEveryMs_ = options.drawEveryMs;
    sinceDrawMs_ = 0;
    registerGameNodeKinds();

    EngineDevice* device = getEngine();
    content_ = CountedRef<CContentManager>(device->createContentManager());
    const CreationContext context(content_.get(), "");
    managerScheduler_ = CountedRef<TimerScheduler>(new TimerScheduler());
    manager_ = CountedRef<SceneManager>(new SceneManager(&context, nullptr, nullptr));
    manager_->setTimerScheduler(managerScheduler_.get());
    // count() sees only what reaches this manager, since the recorder listens here.
    manager_->addToMask(EventCategory::Game);
    manager_->addListener(recorder_);

    // What the intro loads for the levels: their atlases and particles.
    const std::pair<ContentTypeCode, const char*> shared[] = {
        {ContentType::AtlasTextureCollection, "atlases/Buildings.xml"},
        {ContentType::AtlasTextureCollection, "atlases/Env1.xml"},
        {ContentType::AtlasTextureCollection, "atlases/Env2.xml"},
        {ContentType::ParticleCollection, "levels/common/ParticleCollection.xml"},
    };
    // Each shared file is loaded only if it exists under the root, so small content can leave it
    // out. heldContent_ keeps what was loaded until unload.
    for (const auto& [type, path] : shared) {
        if (!std::filesystem::exists(path)) continue;
        CountedRef<Content> loaded(content_->load(type, path, true));
        if (loaded) heldContent_.push_back(loaded);
    }

    CountedRef<Content> templates(content_->load(ContentType::SceneNode, "levels/common/TemplateCollection.oscn", true));
    // If the root is not a TemplateCollectionNode, the manager gets no collection and load goes
    // on.
    if (TemplateCollectionNode* collection = nodeCast<TemplateCollectionNode>(templates.get())) {
        manager_->setTemplateCollection(collection);
    }

    buildings_ = makeRef<game::BuildingsConfiguration>();
    // Only the buildings file is required; the upgrades read below ignores failure.
    if (!readFile("levels/common/BuildingsConfiguration.xml",
                  [this](XmlReader& r) { buildings_->readBuildingsConfiguration(r); })) {
        failure_ = "no levels/common/BuildingsConfiguration.xml";
        return false;
    }
    upgrades_ = makeRef<game::UpgradesConfiguration>();
    readFile("levels/common/UpgradesConfiguration.xml",
             [this](XmlReader& r) { upgrades_->readUpgradesConfiguration(r); });

    config_ = makeRef<game::GLevelConfig>();
    // levelFolder is joined without a separator, so it must end in one, as in "levels/test/".
    if (!readFile(levelFolder + "LevelConfiguration.xml", [this](XmlReader& r) { config_->readLevelConfiguration(r); })) {
        failure_ = "no " + levelFolder + "LevelConfiguration.xml";
        return false;
    }
    CountedRef<game::GLevelPaths> paths = makeRef<game::GLevelPaths>();
    // When LevelPaths.xml is missing, the scene still gets an empty GLevelPaths.
    readFile(levelFolder + "LevelPaths.xml", [&paths](XmlReader& r) { paths->readLevelPaths(r); });

    CountedRef<Content> loaded(content_->load(ContentType::SceneNode, (levelFolder + "Level.oscn").c_str(), true));
    scene_ = CountedRef<game::GGameLevelScene>::share(nodeCast<game::GGameLevelScene>(loaded.get()));
    // This also fails when Level.oscn loads but its root is not a GGameLevelScene.
    if (!scene_) {
        failure_ = "no level scene in " + levelFolder + "Level.oscn";
        return false;
    }

    CountedRef<game::LevelAvailability> availability = makeRef<game::LevelAvailability>();
    // What is available comes from the upgrades, the level's configuration, options.levelIndex and
    // options.boughtUpgrades.
    availability->fill(*upgrades_, config_.get(), options.levelIndex, options.boughtUpgrades.c_str());
    scene_->setBuildingsConfiguration(buildings_.get());
    scene_->setLevelConfiguration(config_.get());
    scene_->setAvailability(availability.get());
    scene_->setLevelPaths(paths.get());
    scene_->setPaused(false);
    manager_->setScene(scene_.get());
    // deliver runs onTimer(0) once before load returns, as advance does after its slices.
    deliver();
    return true;
}

void HeadlessLevel::deliver() {
    if (manager_) manager_->onTimer(0);
}

void HeadlessLevel::advance(uint32_t ms) {
    // advance(25) runs three 10 ms steps. The level scheduler is fetched through SceneNode's
    // version of getTimerScheduler.
    for (uint32_t done = 0; done < ms; done += kStepMs) {
        managerScheduler_->update(kStepMs);
        if (TimerScheduler* levelScheduler = scene_ ? scene_->SceneNode::getTimerScheduler() : nullptr) {
            levelScheduler->update(kStepMs);
        }
        sinceDrawMs_ += kStepMs;
        // A drawEveryMs of 0 disables drawing. Otherwise render items are collected into a list
        // that is then dropped: with 16, the count goes 10, 20 (draw, reset), 10, 20 (draw), so a
        // draw happens every 20 ms.
        if (drawEveryMs_ > 0 && sinceDrawMs_ >= drawEveryMs_ && scene_) {
            sinceDrawMs_ = 0;
            engine::RenderList list;
            scene_->collectRenderItems(list);
        }
    }
    // Delivery happens once per call, not once per slice.
    deliver();
}

bool HeadlessLevel::advanceUntil(const std::function<bool()>& done, uint32_t limitMs) {
    // done is checked before each slice and once more at the end. With limitMs 25 it is checked at
    // 0, 10 and 20 ms and then after 30 ms.
    for (uint32_t elapsed = 0; elapsed < limitMs; elapsed += kStepMs) {
        if (done()) return true;
        advance(kStepMs);
    }
    return done();
}

// A linear search by name; null when no scene is loaded or no building matches.
game::GBuildingNode* HeadlessLevel::building(const char* placeName) const {
    if (!scene_) return nullptr;
    const NameId name = makeNameId(placeName);
    for (game::GBuildingNode* building : scene_->buildings) {
        if (building->getName() == name) return building;
    }
    return nullptr;
}

game::GBuildingConfig* HeadlessLevel::record(const char* name) const {
    // Null before any successful load of the buildings configuration.
    return buildings_ ? buildings_->find(makeNameId(name)) : nullptr;
}

uint64_t HeadlessLevel::stateHash() const {
    // Without a scene the hash is 0.
    if (!scene_) return 0;
    // FNV-1a over the values' bytes.
    uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](const void* data, size_t size) {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    // Integers are widened to int64 before mixing, so their declared width does not change the
    // hash; money and materials are mixed as their own raw bytes.
    auto mixInt = [&mix](int64_t value) { mix(&value, sizeof(value)); };
    const game::GGameLevelScene& level = *scene_;
    mix(&level.money, sizeof(level.money));
    mix(&level.materials, sizeof(level.materials));
    mixInt(level.workers);
    mixInt(level.workersHired);
    // The hash follows the order of the scene's buildings list. A building without a record mixes
    // -1.
    for (const game::GBuildingNode* building : level.buildings) {
        mixInt(building->getRecord() ? static_cast<int64_t>(building->getRecord()->Name) : -1);
        mixInt(building->getJobState());
        mixInt(building->getCondition());
        mixInt(building->isOwnedByThePlayer() ? 1 : 0);
        for (const game::GBuildingNode::FeatureState& feature : building->getFeatureStates()) mixInt(feature.state);
    }
    for (const game::HistoryRecord& entry : level.history) {
        mixInt(entry.action);
        mixInt(static_cast<int64_t>(entry.buildingType));
        mixInt(static_cast<int64_t>(entry.placeName));
    }
    return hash;
}

int32_t HeadlessLevel::count(uint32_t typeId) const {
    auto found = recorder_->counts.find(typeId);
    // A type never seen counts as 0.
    return found == recorder_->counts.end() ? 0 : found->second;
}

// Only the counts are cleared; the recorder stays hooked.
void HeadlessLevel::clearEvents() { recorder_->counts.clear(); }

}  // namespace testing_support
