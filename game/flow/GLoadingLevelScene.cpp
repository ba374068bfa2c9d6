/*
 * Starts a level as a state machine advanced by the timer. Activation resets it to Waiting, and
 * each tick runs one step and then moves the progress bar towards that step's target. The steps
 * wait, load the level's Level.oscn, tell a mini-game from a game level, load the shared HUD
 * scene, then hand the level to the HUD and push it. Between ticks the loaded level and HUD are
 * held in counted references, which are reset on each failure. A failure logs and closes this
 * scene along its back navigation path.
 */
#include "game/flow/GLoadingLevelScene.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/ContentProblems.h"
#include "engine/core/ContentType.h"
#include "engine/core/IContentManager.h"
#include "engine/core/Logger.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TextRoutines.h"
#include "game/flow/LevelStage.h"
#include "game/flow/MiniGameStage.h"
#include "game/level/GGameLevelScene.h"

namespace game {

using namespace engine;

namespace {

// Type ids checked with isOfType: the level root must answer kGameLevelSceneType and the HUD root
// kGamePlaySceneType.
constexpr int32_t kGameLevelSceneType = 1138;
constexpr int32_t kGamePlaySceneType = 1120;
// Group stopped whenever this scene is shown again, so sounds of the level being left do not play
// over the reload.
constexpr int32_t kLevelSoundGroup = 2;
constexpr uint32_t kWaitMs = 500;
const char* const kHudScene = "scenes/GamePlayScene.oscn";

}  // namespace

GLoadingLevelScene::GLoadingLevelScene(const CreationContext* context, BaseNode* parent, BaseNode* manager,
                                       bool mostDerived)
    : GBaseSceneNode(context, parent, manager, false) {
    linkToParent(parent, mostDerived);
}

GLoadingLevelScene::~GLoadingLevelScene() = default;

// For example, levelName_ "City" gives "levels/City/"; with an empty name, LoadLevel fails before
// any load.
stringc GLoadingLevelScene::getLevelFolder() const { return "levels/" + levelName_ + "/"; }

void GLoadingLevelScene::onLoaded() {
    // Cleared first so that, in a tree without these nodes, refreshProgress still advances its
    // numbers but sizes no bar.
    progressBg_ = nullptr;
    progress_ = nullptr;
    BaseNode* scene = findChild(makeNameId("Scene"), 1);
    if (!scene) return;
    progressBg_ = scene->findChild(makeNameId("ProgressBg"), 1);
    progress_ = scene->findChild(makeNameId("Progress"), 1);
}

bool GLoadingLevelScene::onSceneActivated(SceneActivatedEvent* event) {
    GBaseSceneNode::onSceneActivated(event);
    if (!event) return false;
    if (event->getSecondScene() == this) {
        // Opened, or revealed by a restart: the level's sounds stop and the
        // level loads from its files again.
        if (SoundManager* sounds = getCurrentSoundManager()) sounds->stopGroup(kLevelSoundGroup);
        // Only the target is reset; refreshProgress then snaps the shown value down, e.g. shown
        // 100 plus 100 gives 200, clamped to the target 0.
        targetProgress_ = 0.0f;
        step_ = Waiting;
        refreshProgress();
        return true;
    }
    // When this scene is the one being left, the event counts as handled without a reset.
    return event->getFirstScene() == this;
}

void GLoadingLevelScene::refreshProgress() {
    // Stops on a zero maximum, which would otherwise divide by zero below, and once the bar
    // already shows the target.
    if (progressMaximum_ == 0.0f || shownProgress_ == targetProgress_) return;
    // The increment is progressMaximum_ itself, so at 100 the target is reached in one call: shown
    // 10 with target 50 gives 110, clamped to 50.
    shownProgress_ += progressMaximum_;
    if (shownProgress_ >= targetProgress_) shownProgress_ = targetProgress_;
    if (!progressBg_ || !progress_) return;
    const vector3df& full = progressBg_->getBounds();
    // Bar width is the background width times the shown fraction, e.g. a background 400 wide at 50
    // of 100 gives 200. Height follows the background, and depth stays the bar's own.
    progress_->setBounds(vector3df(full.X * shownProgress_ / progressMaximum_, full.Y, progress_->getBounds().Z));
    progress_->updateAbsoluteTransform();
}

bool GLoadingLevelScene::onTimer(uint32_t periodMs) {
    GBaseSceneNode::onTimer(periodMs);
    // The step runs before the refresh, so a target set in this tick is drawn on the same tick;
    // false after a failure is passed on to the timer's caller.
    const bool keep = runStep();
    refreshProgress();
    return keep;
}

bool GLoadingLevelScene::runStep() {
    // Rebuilt on each tick from levelName_, so setLevelName must happen before the LoadLevel step
    // runs.
    const stringc folder = getLevelFolder();
    switch (step_) {
    case Waiting:
        if (elapsedMs_ > kWaitMs) {
            step_ = LoadLevel;
            targetProgress_ = 10.0f;
        }
        return true;
    case LoadLevel: {
        IContentManager* content = getContentManager();
        // An empty level name or a missing content manager skips the load and leads straight to
        // the failure path.
        Content* loaded = !levelName_.empty() && content
                              ? content->load(ContentType::SceneNode, folder + "Level.oscn", true)
                              : nullptr;
        BaseNode* level = dynamic_cast<BaseNode*>(loaded);
        if (!level) {
            // Anything that loaded but is not a BaseNode is released here, because it is not kept.
            if (loaded) loaded->release();
            // Without a level there is nothing to wait for: back to where the
            // player came from.
            getLogger().log("Unable to load level scene", folder.c_str(), LOG_ERROR);
            reportContentProblem(std::string(folder.c_str()) + "Level.oscn", ContentProblemEffect::NotStarted);
            return fail();
        }
        // The level is held from here until IdentifyLevel or StartLevel clears it.
        loadedLevel_.reset(level);
        targetProgress_ = 50.0f;
        step_ = IdentifyLevel;
        return true;
    }
    case IdentifyLevel:
        // Mini-games are checked first and leave through startMiniGame, skipping the HUD steps.
        if (loadedLevel_ && loadedLevel_->isOfType(MiniGameStage::kMiniGameSceneType)) return startMiniGame(folder);
        if (!loadedLevel_ || !loadedLevel_->isOfType(kGameLevelSceneType)) {
            getLogger().log("Unable to identify level scene", folder.c_str(), LOG_ERROR);
            reportContentProblem(std::string(folder.c_str()) + "Level.oscn", ContentProblemEffect::NotStarted);
            loadedLevel_.reset();
            return fail();
        }
        step_ = LoadHud;
        targetProgress_ = 60.0f;
        return true;
    case LoadHud: {
        IContentManager* content = getContentManager();
        Content* loaded = content ? content->load(ContentType::SceneNode, kHudScene, true) : nullptr;
        BaseNode* hud = dynamic_cast<BaseNode*>(loaded);
        // A level screen read in part lacks panels or draws them over each
        // other: the level is not started on it.
        const bool readInPart = hud && sceneFileReadInPart(kHudScene);
        if (!hud || !hud->isOfType(kGamePlaySceneType) || readInPart) {
            if (loaded) loaded->release();
            getLogger().log(!hud         ? "Unable to load GamePlayScene.oscn"
                            : readInPart ? "GamePlayScene.oscn was not read whole"
                                         : "Unable to identify GamePlayScene.oscn",
                            folder.c_str(), LOG_ERROR);
            reportContentProblem(kHudScene, ContentProblemEffect::NotStarted);
            loadedLevel_.reset();
            return fail();
        }
        loadedHud_.reset(hud);
        targetProgress_ = 80.0f;
        step_ = StartLevel;
        return true;
    }
    case StartLevel: {
        // Local copies keep the level and HUD alive through startLevel and pushScene after the
        // members stop holding them.
        CountedRef<BaseNode> level = loadedLevel_;
        CountedRef<BaseNode> hud = loadedHud_;
        loadedLevel_.reset();
        loadedHud_.reset();
        // Set to Idle before the attempt, so no later tick repeats the start whether or not it
        // succeeds.
        step_ = Idle;
        bool started = false;
        if (level && hud && level->isOfType(kGameLevelSceneType)) {
            LevelStage* stage = dynamic_cast<LevelStage*>(hud.get());
            SceneNode* stageScene = dynamic_cast<SceneNode*>(hud.get());
            // Short-circuit order: startLevel runs only on a HUD that is both a LevelStage and a
            // SceneNode, and the HUD is pushed only if startLevel returned true.
            started = stage && stageScene &&
                      stage->startLevel(folder, static_cast<GGameLevelScene*>(level.get())) &&
                      pushScene(stageScene, false, navFromName(), navToName());
        }
        if (!started) {
            getLogger().log("Unable to start the level", folder.c_str(), LOG_ERROR);
            return fail();
        }
        // On success the scene stays Idle beneath the pushed HUD until it is shown again.
        targetProgress_ = 100.0f;
        return true;
    }
    default:
        return true;
    }
}

bool GLoadingLevelScene::startMiniGame(const stringc& folder) {
    // A mini-game reads its own configuration and runs without the HUD, above
    // this scene.
    CountedRef<BaseNode> level = loadedLevel_;
    // Once reset, the local copy is the only reference held here while the configuration loads and
    // the scene is pushed.
    loadedLevel_.reset();
    step_ = Idle;
    MiniGameStage* stage = dynamic_cast<MiniGameStage*>(level.get());
    SceneNode* scene = dynamic_cast<SceneNode*>(level.get());
    // A mini-game that cannot start from its configuration said why; the
    // player goes back to where it was chosen.
    if (!stage || !scene || !stage->loadConfiguration(folder) || !pushScene(scene, true, navFromName(), navToName())) {
        getLogger().log("Unable to start the mini-game", folder.c_str(), LOG_ERROR);
        return fail();
    }
    targetProgress_ = 100.0f;
    return true;
}

bool GLoadingLevelScene::fail() {
    // Idle first, so any tick that still arrives does nothing.
    step_ = Idle;
    closeScene(0, navBackFromName(), navBackToName());
    return false;
}

}  // namespace game
