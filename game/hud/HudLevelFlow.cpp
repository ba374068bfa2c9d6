// The HUD around the level: the level start and end, the game events, keys,
// window focus and scene stack, and the timer that runs the level flow one
// step per call.
#include "engine/core/MathRoutines.h"
#include "engine/audio/SoundManager.h"
#include "engine/content/ProfileStore.h"
#include "engine/content/CContentManager.h"
#include "engine/core/ContentProblems.h"
#include "engine/core/IContentManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/Logger.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/core/TextRoutines.h"
#include "engine/controls/TabSceneNode.h"
#include "engine/io/FileSystem.h"
#include "engine/platform/EngineDevice.h"
#include "engine/visual/TextNode.h"
#include "game/common/GameServices.h"
#include "game/config/ConfigReading.h"
#include "game/config/LevelConfig.h"
#include "game/config/LevelNeeds.h"
#include "game/config/LevelPaths.h"
#include "game/config/LevelScores.h"
#include "game/config/UpgradesConfiguration.h"
#include "game/flow/GAchievementUnlockedScene.h"
#include "game/flow/GLevelCompletedScene.h"
#include "game/flow/GLevelObjectivesScene.h"
#include "game/hud/GGamePlayScene.h"
#include "game/hud/HudText.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"
#include "game/common/AchievementsTracker.h"
#include "game/common/GeometryNodes.h"
#include "game/common/ProfileNumbers.h"
#include "game/tutorial/GTutorial.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

using namespace engine;

namespace {

// Progress is written only for an index of the map the player chose from; the
// most a map has bounds a level started without the map having been shown.
int32_t mapLocationCount() {
    // Uses the map's own location count when the services report one above zero; with no services,
    // or a count of zero or less, the bound falls back to kMostMapLocations.
    const int32_t shown = gameServices() ? gameServices()->getMapLocationCount() : 0;
    return shown > 0 ? shown : kMostMapLocations;
}
// Scene opened both by the Escape key and when the window loses focus while the HUD is on top.
const char* const kInGameMenuScene = "scenes/InGameMenuScene.oscn";

// Where the level's hint box opens: in front of the HUD (whose panels draw
// at depth 1000 and a little above), at the tutorial windows' depth, and in
// the open play area, clear of the top bar, the goals panel on the right and
// the bottom panel. Its panel then covers (243, 411) - (689, 579).
const vector3df kHintWindowPlace(300.0f, 440.0f, 1999.0f);

// Returns null when there is no engine, which openReader passes on as "no reader".
FileSystem* engineFiles() {
    EngineDevice* engine = getEngine();
    return engine ? engine->getFileSystem() : nullptr;
}

// Null here means either no file system or a file that could not be opened; callers wrap the
// result in a CountedRef and treat null as "file not found".
XmlReader* openReader(const stringc& path) {
    FileSystem* files = engineFiles();
    return files ? files->createXMLReader(path) : nullptr;
}

SoundManager* sounds() { return getCurrentSoundManager(); }

// Null without game services, so each caller checks the tracker before counting progress.
AchievementsTracker* achievements() { return gameServices() ? gameServices()->getAchievementsTracker() : nullptr; }

// Scene manager 1 holds the running level; manager 0 is the one whose template collection supplies
// the menus' windows.
SceneManager* levelSceneManager() { return gameServices() ? gameServices()->getSceneManager(1) : nullptr; }

// Prefers the services' content manager and falls back to the node's own one, so scenes still load
// when the services hold none.
IContentManager* gameContent(const BaseNode& node) {
    GameServices* app = gameServices();
    if (app && app->getContentManager()) return app->getContentManager();
    return node.getContentManager();
}

}  // namespace

// The services' table wins; the level scene's own table is used only when the services have none.
BuildingsConfiguration* GGamePlayScene::gameBuildings() const {
    GameServices* app = gameServices();
    if (app && app->getBuildingsConfiguration()) return app->getBuildingsConfiguration();
    return levelScene_ ? levelScene_->buildingsConfiguration : nullptr;
}

// With no scene manager there is no stack to be covered, so the HUD counts as on top and pop-ups
// open straight away.
bool GGamePlayScene::isTopScene() const {
    SceneManager* manager = getSceneManager();
    return !manager || manager->getTopScene() == this;
}

// Does nothing before a level scene is set or when it has no timer scheduler; it pauses and
// resumes the level's timers as the HUD is covered and uncovered.
void GGamePlayScene::setLevelTimersEnabled(bool enabled) {
    TimerScheduler* scheduler = levelScene_ ? levelScene_->SceneNode::getTimerScheduler() : nullptr;
    if (scheduler) scheduler->setEnabled(enabled);
}

// ---- Level start ------------------------------------------------------------

bool GGamePlayScene::startLevel(const stringc& folder, GGameLevelScene* level) {
    // Every check below returns false before levelScene_ is replaced, so a start that fails leaves
    // the HUD's previous level in place.
    BaseNode* internal = findChild(makeNameId("InternalGamePlayScene"), 1);
    ProfileParameters* player = getProfileStore().getCurrentProfile();
    SceneManager* levelManager = levelSceneManager();
    if (folder.empty() || !level || !internal || !gameServices() || !levelManager || !player) return false;

    // The folder is joined directly to the file name, so it must end with a path separator.
    CountedRef<XmlReader> reader(openReader(folder + "LevelConfiguration.xml"));
    if (!reader) {
        // The level cannot start: the player is told rather than left
        // wondering why Play did nothing.
        getLogger().log("Unable to find configuration for the level", folder.c_str(), LOG_ERROR);
        reportContentProblem(std::string(folder.c_str()) + "LevelConfiguration.xml", ContentProblemEffect::NotStarted);
        return false;
    }
    CountedRef<GLevelConfig> config(new GLevelConfig());
    const bool wholeConfiguration = config->readLevelConfiguration(*reader);
    // The reader is released before the same variable is reused for the next file.
    reader = nullptr;
    // A configuration cut short, or one that leaves the level without a goal,
    // would have the level won at once, with a score and the next place
    // saved: the level does not start, and the player hears that the
    // install is damaged.
    if (!wholeConfiguration || !config->objectives || config->objectives->size() == 0) {
        getLogger().log(wholeConfiguration ? "The level has no goal; it does not start"
                                           : "The level's configuration is not whole; it does not start",
                        folder.c_str(), LOG_ERROR);
        reportContentProblem(std::string(folder.c_str()) + "LevelConfiguration.xml", ContentProblemEffect::NotStarted);
        return false;
    }

    // A record the level needs that a common table lost (cut short or
    // missing) would leave a goal that cannot be met, or a score made up:
    // the level does not start, as when its own files are damaged.
    const stringc scoreName = stringc("level") + stringc(config->name).c_str();
    // The template names of the level's buildings, with null entries skipped, let
    // findMissingRecord check that each building kind has a record in the common tables.
    array<NameId> placeKinds;
    for (GBuildingNode* building : level->buildings) {
        if (building) placeKinds.push_back(building->getTemplateName());
    }
    const CommonTables tables{gameServices()->getBuildingsConfiguration(), gameServices()->getUpgradesConfiguration(),
                              gameServices()->getLevelScores()};
    MissingRecord missing;
    if (findMissingRecord(*config, placeKinds, scoreName, tables, missing)) {
        getLogger().log(("The level needs " + missing.record + ", which " + missing.file +
                         " does not hold; it does not start")
                            .c_str(),
                        folder.c_str(), LOG_ERROR);
        reportContentProblem(missing.file, ContentProblemEffect::NotStarted);
        return false;
    }

    // Without a score table, the configuration keeps the score, expert score and time it read
    // itself.
    if (LevelScores* scores = gameServices()->getLevelScores()) {
        const GLevelScore& score = (*scores)[scoreName];
        config->score = score.Score;
        config->expertScore = score.ExpertScore;
        config->levelTime = score.Time;
    }

    CountedRef<GLevelPaths> paths(new GLevelPaths());
    reader = CountedRef<XmlReader>(openReader(folder + "LevelPaths.xml"));
    // A missing paths file is allowed (no reader counts as whole); only a file that is present but
    // reads incompletely stops the level.
    const bool wholePaths = !reader || paths->readLevelPaths(*reader);
    reader = nullptr;
    if (!wholePaths) {
        getLogger().log("The level's paths are not whole; it does not start", folder.c_str(), LOG_ERROR);
        reportContentProblem(std::string(folder.c_str()) + "LevelPaths.xml", ContentProblemEffect::NotStarted);
        return false;
    }

    // Set only now that every file and record has been checked.
    levelScene_ = CountedRef<GGameLevelScene>::share(level);

    // The tutorial plays in developer mode, or while ShowTutorialLevel is below LevelIndex: with
    // ShowTutorialLevel 2 and LevelIndex 3 it plays; once endLevel raises ShowTutorialLevel to 3,
    // a replay at index 3 gives 3 < 3 and skips it.
    const bool tutorialWanted = player->getBool("ShowTutorialOn") &&
                                (developerModeEnabled ||
                                 player->getInt("ShowTutorialLevel") < player->getInt("LevelIndex"));
    if (tutorialWanted) {
        reader = CountedRef<XmlReader>(openReader(folder + "Tutorial.xml"));
        if (reader) {
            // The tutorial's windows hang under the internal node when that node is a SceneNode,
            // otherwise under the HUD itself.
            SceneNode* owner = nodeCast<SceneNode>(internal);
            SceneManager* menus = gameServices()->getSceneManager(0);
            tutorial_ = CountedRef<GTutorial>(new GTutorial(owner ? owner : this,
                                                            menus ? menus->getTemplateCollection() : nullptr,
                                                            gameContent(*this)));
            tutorial_->load(*reader, level);
            reader = nullptr;
            // The goals are what the level is about: no lesson hides them.
            tutorial_->keepClear(makeNameId("GoalsNode"));
            // An arrow lying on a building panel would hide its picture and stars.
            tutorial_->keepArrowsOut(makeNameId("BuildingInfoNode"));
            // The tutorial listens to the HUD, the level, the action tabs and each building
            // present at start, so it can follow the player's steps on any of them.
            GTutorial* tutorial = tutorial_.get();
            addListener(tutorial);
            level->addListener(tutorial);
            if (actionsTabs_) actionsTabs_->addListener(tutorial);
            for (GBuildingNode* building : level->buildings) {
                if (building) building->addListener(tutorial);
            }
        }
    }

    // Rating and clock appear only when this level's configuration turns them on; the clock's
    // sector restarts from angle 0.
    if (ratingNode_) ratingNode_->setVisible(config->isRatingOn);
    if (timeText_) timeText_->setVisible(config->isClockOn);
    if (clockSector_) clockSector_->setAngle1(0);

    // The hint window is cloned once, under the internal node, and then reused by every later
    // level this HUD starts.
    if (!hintWindow_) {
        SceneManager* menus = gameServices()->getSceneManager(0);
        TemplateCollectionNode* templates = menus ? menus->getTemplateCollection() : nullptr;
        BaseNode* window = templates ? templates->getTemplate(makeNameId("TutorialWindow")) : nullptr;
        if (window) {
            hintWindow_ = window->clone(internal, internal->getManager());
            if (hintWindow_) {
                // The template stands at the origin: left there, the box would
                // lie under the money and star panels, behind the HUD.
                hintWindow_->setPosition(kHintWindowPlace);
                hintWindow_->setVisible(false);
                // Hints cannot be skipped the way a tutorial can, so the template's skip button
                // stays hidden.
                if (BaseNode* skip = hintWindow_->findChild(makeNameId("SkipTutorialButton"), 1)) {
                    skip->setVisible(false);
                }
            }
        }
    }

    // The level receives all its configuration before it is unpaused and handed to the level scene
    // manager.
    level->setBuildingsConfiguration(gameServices()->getBuildingsConfiguration());
    level->setLevelConfiguration(config.get());
    // Without an upgrades configuration the level gets an availability object that was never
    // filled.
    CountedRef<LevelAvailability> availability(new LevelAvailability());
    if (UpgradesConfiguration* upgrades = gameServices()->getUpgradesConfiguration()) {
        availability->fill(*upgrades, config.get(), player->getInt("LevelIndex"), player->getString("BoughtUpgrades"));
    }
    level->setAvailability(availability.get());
    level->setLevelPaths(paths.get());
    level->setPaused(false);
    levelManager->setScene(level);
    return true;
}

void GGamePlayScene::setLevelScene(GGameLevelScene* level) { levelScene_ = CountedRef<GGameLevelScene>::share(level); }

// ---- Level end --------------------------------------------------------------

bool GGamePlayScene::endLevel(bool regular) {
    // Returning true lets callers treat a repeated end as handled.
    if (levelEnded_) {
        // A developer-key end followed by the objectives being met must not
        // score (or unlock) the level twice.
        getLogger().log("The level has already ended", LOG_INFO);
        return true;
    }
    levelEnded_ = true;
    // Sound group 2 and the level's music stop before the completion cue plays.
    if (SoundManager* manager = sounds()) {
        manager->stopGroup(2);
        manager->stopCue(musicCue_, 0);
        manager->playCue(makeNameId("LevelCompleted"), false, 0);
    }
    GLevelConfig* level = getLevelConfig();
    const float totalTime = levelScene_ ? levelScene_->totalTimeMs : 0.0f;
    int32_t score = level ? level->score : 0;
    // The expert score needs a non-regular end within the target time: with levelTime 300
    // (seconds, 300000 ms), a finish at 250000 ms earns expertScore, while a Shift+E end always
    // gets the base score.
    if (level && !regular && totalTime <= static_cast<float>(level->levelTime) * 1000.0f) score = level->expertScore;
    const float gained = levelScene_ ? levelScene_->scoreGained : 0.0f;
    // Points gained during play are added and clamped by saturatingInt, so a huge sum cannot
    // overflow the int.
    const int32_t total = engine::saturatingInt(static_cast<float>(score) + gained);
    int32_t best = 0;

    if (ProfileParameters* player = getProfileStore().getCurrentProfile()) {
        const int32_t index = player->getInt("LevelIndex");
        if (index < 0 || index >= mapLocationCount()) {
            // The default -1, or a value that no location has: the lists must
            // not be indexed with it.
            getLogger().log("No level progress written: the level index is out of range",
                            std::to_string(index).c_str(), LOG_ERROR);
        } else {
            // Unlocking happens only past the highest unlocked index, and it also moves LevelIndex
            // on: with MaxUnlockedLevelIndex 2 and index 3, both become 3 and LevelIndex becomes
            // 4.
            if (player->getInt("MaxUnlockedLevelIndex") < index) {
                player->setInt("MaxUnlockedLevelIndex", index);
                player->setInt("LevelIndex", index + 1);
            }
            if (player->getInt("ShowTutorialLevel") < index) player->setInt("ShowTutorialLevel", index);
            AchievementsTracker* tracker = achievements();
            // Profiles hold shorter lists for levels never played; with two stored scores and
            // index 3 the list is padded with zeros to four.
            array<int32_t> scores = readProfileNumbers(player, "Scores");
            while (static_cast<int32_t>(scores.size()) < index + 1) scores.push_back(0);
            best = scores[index];
            // Only a total above the stored best is written; counter 11 advances when the total
            // equals the expert score, and counter 10 when the stored score was still zero.
            if (best < total) {
                if (level && total == level->expertScore && tracker && tracker->addProgress(11, 1)) {
                    pendingAchievements_.push_back(11);
                }
                if (scores[index] == 0 && tracker && tracker->addProgress(10, 1)) pendingAchievements_.push_back(10);
                scores[index] = total;
            }
            player->setString("Scores", joinIntArray(scores));
            array<int32_t> times = readProfileNumbers(player, "Times");
            while (static_cast<int32_t>(times.size()) < index + 1) times.push_back(0);
            // A stored time of zero means none yet; otherwise the lower time in milliseconds is
            // kept.
            if (times[index] == 0 || totalTime < static_cast<float>(times[index])) {
                times[index] = engine::saturatingInt(totalTime);
            }
            player->setString("Times", joinIntArray(times));
            // A win the file does not keep is told every time, not only once.
            if (tracker) {
                // The tracker's save is used when there is a tracker, otherwise the profile saves
                // itself, so progress is written either way.
                tracker->save(SaveKind::Progress);
            } else {
                player->save(SaveKind::Progress);
            }
            if (gameServices()) {
                LevelResult result;
                result.playerName = player->getPlayerName();
                // The report uses whole seconds, while the profile stores milliseconds.
                result.playTimeSeconds = engine::saturatingInt(totalTime / 1000.0f);
                gameServices()->reportLevelCompleted(player->getString("LevelName"), result);
            }
        }
    }
    if (levelScene_) {
        // The completed scene's figures: with best 500 and total 700 the gain shown is 200; a
        // total below the best shows 0.
        levelScene_->scoreGained = static_cast<float>(total - best > 0 ? total - best : 0);
        levelScene_->previousBest = best;
        levelScene_->playScore = total;
    }

    // A pop-up pushed in the same tick covers the HUD: the chain of pending
    // actions opens the next scene once the HUD is on top again.
    if (!isTopScene()) return true;
    if (!showNextAchievement()) openLevelCompletedScene();
    return true;
}

// The queue is first-in first-out; the front index is removed even when the pop-up then fails to
// load, and false is returned so callers go on to the completed scene.
bool GGamePlayScene::showNextAchievement() {
    if (pendingAchievements_.empty()) return false;
    const int32_t index = pendingAchievements_.front();
    pendingAchievements_.erase(pendingAchievements_.begin());
    IContentManager* content = gameContent(*this);
    CountedRef<BaseNode> loaded(content ? content->loadSceneNode("scenes/AchievementUnlockedScene.oscn", true)
                                        : nullptr);
    GAchievementUnlockedScene* popup = nodeCast<GAchievementUnlockedScene>(loaded.get());
    if (!popup) {
        getLogger().log("Unable to open the scene", "scenes/AchievementUnlockedScene.oscn", LOG_ERROR);
        return false;
    }
    popup->showAchievement(index);
    if (SoundManager* manager = sounds()) manager->playCue(makeNameId("AchievementUnlocked"), false, 0);
    return pushScene(popup, true, navFromName(), navToName());
}

// The flag is set only when the push succeeds, so a failed open can be tried again by pending
// action 3 while a second successful open is refused.
bool GGamePlayScene::openLevelCompletedScene() {
    if (completedSceneOpened_) return false;
    IContentManager* content = gameContent(*this);
    CountedRef<BaseNode> loaded(content ? content->loadSceneNode("scenes/LevelCompletedScene.oscn", true) : nullptr);
    GLevelCompletedScene* completed = nodeCast<GLevelCompletedScene>(loaded.get());
    if (!completed) {
        getLogger().log("Unable to open the scene", "scenes/LevelCompletedScene.oscn", LOG_ERROR);
        return false;
    }
    completed->setLevelScene(levelScene_.get());
    completedSceneOpened_ = pushScene(completed, true, navFromName(), navToName());
    return completedSceneOpened_;
}

// ---- Game events --------------------------------------------------------------

bool GGamePlayScene::onLevelCompletedEvent(GLevelCompletedEvent*) {
    // Passing false keeps a normal win eligible for the expert score.
    endLevel(false);
    return true;
}

// Each new day, every operating, built building whose income is at least 1 shows the money burst;
// unbuilt places (Level 0) are skipped.
bool GGamePlayScene::onNewDay(GNewDayEvent*) {
    if (levelScene_) {
        for (GBuildingNode* building : levelScene_->buildings) {
            GBuildingConfig* record = building ? building->getRecord() : nullptr;
            if (record && record->Level != 0 && building->isOperating() && building->income(record) >= 1.0f) {
                playMoneyBurst(building);
            }
        }
    }
    checkMoneyAchievements();
    return true;
}

// Only a building whose record reaches level 1 advances counters 4 to 6 by one each; the pop-up
// waits when something covers the HUD.
bool GGamePlayScene::onBuildingCompleted(GBuildingCompletedEvent* event) {
    onLevelChanged();
    GBuildingNode* building = event ? event->getBuilding() : nullptr;
    GBuildingConfig* record = building ? building->getRecord() : nullptr;
    if (record && record->Level == 1) {
        if (AchievementsTracker* tracker = achievements()) {
            for (int32_t counter = 4; counter <= 6; ++counter) {
                if (tracker->addProgress(counter, 1)) pendingAchievements_.push_back(counter);
            }
            tracker->save();
        }
        if (isTopScene()) showNextAchievement();
    }
    return true;
}

// The burst plays only when the scene manager's templates hold a MoneyStar template.
bool GGamePlayScene::onIncome(GIncomeEvent* event) {
    onLevelChanged();
    SceneManager* manager = getSceneManager();
    TemplateCollectionNode* templates = manager ? manager->getTemplateCollection() : nullptr;
    GBuildingNode* building = event ? event->getBuilding() : nullptr;
    if (templates && templates->getTemplate(makeNameId("MoneyStar")) && building) playMoneyBurst(building);
    checkMoneyAchievements();
    return true;
}

bool GGamePlayScene::onTaskStep(GTaskStepEvent*) {
    onLevelChanged();
    return true;
}

void GGamePlayScene::playMoneyBurst(GBuildingNode* building) {
    if (building) building->enterStateInChildren(makeNameId("MoneyBurst"));
}

// Counters 7 to 9 are given the current whole money only when their progress is below it; the
// tracker is saved only when at least one of them was raised.
void GGamePlayScene::checkMoneyAchievements() {
    AchievementsTracker* tracker = achievements();
    if (tracker && levelScene_) {
        const int32_t money = wholeMoney(levelScene_->money);
        bool raised = false;
        for (int32_t counter = 7; counter <= 9; ++counter) {
            if (tracker->getProgress(counter) >= money) continue;
            raised = true;
            if (tracker->addProgress(counter, money)) pendingAchievements_.push_back(counter);
        }
        if (raised) tracker->save();
    }
    // A pop-up on top of another one (or of the completed scene) would never
    // be answered by the HUD's chain; it waits until the HUD is on top.
    if (isTopScene()) showNextAchievement();
}

// ---- Keys, focus and the scene stack -------------------------------------------

bool GGamePlayScene::onEvent32(KeyUpEvent* event) {
    // The base class sees the key first; after Escape, every other key works only in developer
    // mode.
    if (GBaseSceneNode::onEvent32(event)) return true;
    if (!event) return false;
    if (event->getKey() == KeyCode::Escape) {
        openSceneOrLog(*this, kInGameMenuScene, true, navFromName(), navToName());
        return true;
    }
    if (!developerModeEnabled) return false;
    if (event->getKey() == 69) {  // E
        // Shift+E ends the level as regular, so it is scored without the expert score.
        endedByDeveloperKey_ = true;
        endLevel(event->isShiftDown());
        return true;
    }
    // The remaining keys change the level, so they need one.
    if (!levelScene_) return false;
    switch (event->getKey()) {
        case 82: {  // R
            // The weather request is handled right away and returns before onLevelChanged, because
            // no counter on the panels changed.
            CountedRef<GWeatherRequestEvent> weather(new GWeatherRequestEvent(30000, 30000));
            levelScene_->handleEvent(weather.get());
            return true;
        }
        case 107:
            levelScene_->money += 100000.0f;
            break;
        case 189:
            levelScene_->money -= 100000.0f;
            break;
        case 106:
            levelScene_->materials += 1000.0f;
            break;
        case 111:
            levelScene_->workers += 1;
            break;
        default:
            return false;
    }
    // The panels are refreshed after any of the counter changes above.
    onLevelChanged();
    return true;
}

bool GGamePlayScene::onApplicationClose(ApplicationCloseEvent* event) {
    return GBaseSceneNode::onApplicationClose(event);
}

// Losing focus pauses sound group 2, and the menu opens only when the HUD is on top, fully shown
// and past the objectives screen, then asks for an immediate redraw.
bool GGamePlayScene::onWindowFocusChanged(WindowFocusEvent* event) {
    if (GBaseSceneNode::onWindowFocusChanged(event)) return true;
    if (!event || event->isFocused()) return false;
    if (SoundManager* manager = sounds()) manager->setGroupPaused(true, 2);
    SceneManager* manager = getSceneManager();
    if (manager && manager->getTopScene() == this && hudShown_ && objectivesShown_) {
        openSceneOrLog(*this, kInGameMenuScene, true, navFromName(), navToName());
        if (GameServices* app = gameServices()) app->redrawNow();
    }
    return false;
}

// hudShown_ is cleared on every activation and set again only when a transition ends, so focus
// loss during a transition opens no menu.
bool GGamePlayScene::onSceneActivated(SceneActivatedEvent* event) {
    if (GBaseSceneNode::onSceneActivated(event)) return true;
    hudShown_ = false;
    if (!event) return false;
    // The HUD is the scene being activated.
    if (event->getSecondScene() == this) {
        if (SoundManager* manager = sounds()) {
            manager->setGroupPaused(false, 2);
            manager->stopCue(makeNameId("MenuMusic"), 0);
        }
        if (GLevelConfig* level = getLevelConfig()) {
            // The music cue follows the level's setting: settingIndex 2 gives the cue
            // "GameMusicSetting2".
            musicCue_ = makeNameId(("GameMusicSetting" + std::to_string(level->settingIndex)).c_str());
        }
        // A forward activation is a fresh entry: the level scene manager is put under the internal
        // node once, the level is attached to it, and the music waits for onTimer to start it
        // again.
        if (event->isForward()) {
            BaseNode* internal = findChild(makeNameId("InternalGamePlayScene"), 1);
            SceneManager* levelManager = levelSceneManager();
            if (internal && levelManager) {
                if (levelManager->getParent() != internal) internal->insertChildAfter(levelManager, nullptr);
                if (levelScene_) levelScene_->attach(levelManager, levelScene_.get());
            }
            musicStarted_ = false;
        }
        refreshBuildTabButtons();
        fillHotelsList();
        fillJoysList();
        fillFactoriesList();
        fillMaterialsList();
        fillWorkersList();
        setUpGoals();
        showBuildingTabHint(nullptr);
        showBuildingPlaceHint(nullptr);
        // A step with period 0 brings the HUD up to date before it is drawn.
        onTimer(0);
        onLevelChanged();
        if (GLevelConfig* level = getLevelConfig()) {
            setText(targetTimeText_, formatMinutesSeconds(static_cast<uint32_t>(level->levelTime) * 1000u));
        }
        // The clock reads the level's time whenever the HUD shows again: a
        // level that ended under pop-ups keeps its time behind the results.
        const int32_t played = levelScene_ ? engine::saturatingInt(levelScene_->totalTimeMs) : 0;
        setText(timeText_, formatMinutesSeconds(static_cast<uint32_t>(std::max(played, 0))));
        return true;
    }
    // The HUD is the scene being left.
    if (event->getFirstScene() == this) {
        // Whatever covers or ends the HUD (the menu, a pop-up, the level's
        // end) leaves no build card's preview standing on a place.
        clearBuildPreview();
        setLevelTimersEnabled(false);
        if (SoundManager* manager = sounds()) manager->setGroupPaused(true, 2);
    }
    return false;
}

// pendingAction_ tells the next timer step what to do: 1 after entering forward (show the
// objectives), 2 on coming back from the objectives (start the tutorial), 3 on coming back from a
// pop-up (next pop-up or the completed scene).
bool GGamePlayScene::onSceneEvent37(SceneTransitionEndEvent* event) {
    if (GBaseSceneNode::onSceneEvent37(event)) return true;
    if (!event) return false;
    if (event->getSecondScene() == this) {
        hudShown_ = true;
        BaseNode* previous = event->getFirstScene();
        if (event->isForward()) {
            pendingAction_ = 1;
        } else if (previous && previous->isOfType(GLevelObjectivesScene::kTypeId)) {
            pendingAction_ = 2;
        } else if (previous && previous->isOfType(GAchievementUnlockedScene::kTypeId)) {
            pendingAction_ = 3;
        }
        // Pop-ups queued while something covered the HUD, and a level that
        // ended meanwhile, continue now that the HUD is on top again.
        const bool completionWaits = levelEnded_ && !completedSceneOpened_;
        // Any other return, such as from the menu, also takes action 3 when pop-ups are queued or
        // the level ended without its completed scene.
        if (pendingAction_ == 0 && (completionWaits || !pendingAchievements_.empty())) pendingAction_ = 3;
        setLevelTimersEnabled(true);
        return true;
    }
    if (event->getFirstScene() == this) {
        // Whatever covers or ends the HUD (the menu, a pop-up, the level's
        // end) leaves no build card's preview standing on a place.
        clearBuildPreview();
        setLevelTimersEnabled(false);
        if (SoundManager* manager = sounds()) manager->setGroupPaused(true, 2);
    }
    return false;
}

// Plays nothing until the timer has started the music once and a cue is known.
void GGamePlayScene::playMusicAgain() {
    if (!musicStarted_ || musicCue_ == kNoName) return;
    if (SoundManager* sound = sounds()) sound->playCue(musicCue_, true, 0);
}

// ---- Timer -------------------------------------------------------------------------

bool GGamePlayScene::onTimer(uint32_t periodMs) {
    // While another scene covers the HUD the step does nothing, so clock, panels, tutorial and
    // hints stand still.
    GBaseSceneNode::onTimer(periodMs);
    SceneManager* manager = getSceneManager();
    if (manager && manager->getTopScene() != this) return true;
    // Music starts only once elapsedMs_ has reached 2000 and has not started yet.
    if (elapsedMs_ >= 2000 && !musicStarted_) {
        if (SoundManager* sound = sounds()) sound->playCue(musicCue_, true, 0);
        musicStarted_ = true;
    }
    // A step that runs a pending action does nothing else.
    if (pendingAction_ != 0) {
        runPendingAction();
        return true;
    }
    if (levelScene_) {
        runClock();
        runPanels();
    }
    // The tutorial is dropped once its update returns false, and the hint window runs only while
    // no tutorial is left, starting the same step the tutorial goes.
    if (tutorial_ && !tutorial_->update(periodMs)) dropTutorial();
    if (!tutorial_) runHintWindow(periodMs);
    return true;
}

void GGamePlayScene::runPendingAction() {
    // pendingAction_ is cleared before the action runs, so a value set while it runs is kept for a
    // later step.
    const int32_t action = pendingAction_;
    pendingAction_ = 0;
    switch (action) {
        case 1:
            openObjectivesScene();
            objectivesShown_ = true;
            break;
        case 2:
            // The tutorial starts once, and only after the objectives screen has been shown.
            if (objectivesShown_ && !tutorialStarted_) {
                tutorialStarted_ = true;
                if (tutorial_) tutorial_->start();
            }
            break;
        case 3: {
            if (showNextAchievement()) break;
            // Without a queued pop-up, the completed scene opens when the goals are met with no
            // hint text left, after a developer-key end, or when the level has ended;
            // openLevelCompletedScene refuses a second open.
            const bool complete = levelScene_ && levelScene_->objectivesMet && levelScene_->hintText.empty();
            if (complete || endedByDeveloperKey_ || levelEnded_) openLevelCompletedScene();
            break;
        }
        default:
            break;
    }
}

// The objectives scene shows the goals of the level scene it receives.
bool GGamePlayScene::openObjectivesScene() {
    const char* const path = "scenes/LevelObjectivesScene.oscn";
    IContentManager* content = gameContent(*this);
    CountedRef<BaseNode> loaded(content ? content->loadSceneNode(path, true) : nullptr);
    GLevelObjectivesScene* objectives = nodeCast<GLevelObjectivesScene>(loaded.get());
    if (!objectives) {
        getLogger().log("Unable to open the scene", path, LOG_ERROR);
        return false;
    }
    objectives->setLevelScene(levelScene_.get());
    return pushScene(objectives, true, navFromName(), navToName());
}

}  // namespace game
