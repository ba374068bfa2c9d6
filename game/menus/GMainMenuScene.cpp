/*
 * Implements the main menu scene. The constructor reads the background traffic paths, and onLoaded
 * binds the panel, welcome text, closing-sequence clip node and Back button. On activation the
 * scene that was left decides whether the credits are due and whether the scrolling sequence runs;
 * creditsDue_ and scrolling_ carry that decision. The credits then open at the end of the
 * transition, when the scroll ends or on Back, whichever the flags allow. Presses are dispatched
 * by node name to the other menu scenes, a new game, the quit confirmation or the web page.
 */
#include "game/menus/GMainMenuScene.h"
#include "engine/audio/SoundManager.h"
#include "engine/content/Dictionary.h"
#include "engine/content/ProfileStore.h"
#include "engine/core/ControlNode.h"
#include "engine/core/IContentManager.h"
#include "engine/core/Logger.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/CursorControl.h"
#include "engine/platform/EngineDevice.h"
#include "engine/visual/TextNode.h"
#include "game/common/NameText.h"
#include "game/common/PlaceContent.h"
#include "game/config/LevelPaths.h"
#include "game/flow/GLevelCompletedScene.h"
#include "game/flow/GLoadingLevelScene.h"

namespace game {

using namespace engine;

const char* const kPublisherWebPage = "https://www.lodgeroo.example/";

namespace {

constexpr int32_t kMapSceneType = 1116;
const char* const kSelectPlayerScene = "scenes/SelectPlayerScene.oscn";
const char* const kInputNameScene = "scenes/SelectPlayerInputNameScene.oscn";
// These three cues are stopped together only when the menu gives way to the map scene.
const char* const kAmbientCues[] = {"MainMenuAmbient", "MainMenuCarOut", "MainMenuCarTo"};

void stopAmbientCues() {
    SoundManager* sounds = getCurrentSoundManager();
    if (!sounds) return;
    for (const char* cue : kAmbientCues) sounds->stopCue(makeNameId(cue), 0);
}

void playCueOnce(const char* cue) {
    if (SoundManager* sounds = getCurrentSoundManager()) sounds->playCue(makeNameId(cue), true, 0);
}

SceneNode* openOrLog(SceneNode& menu, const char* path, bool keepCovered, const char* covered, const char* added) {
    return openSceneOrLog(menu, path, keepCovered, makeNameId(covered), makeNameId(added));
}

}  // namespace

GMainMenuScene::GMainMenuScene(const CreationContext* context, BaseNode* parent, BaseNode* manager, bool mostDerived)
    : GBaseSceneNode(context, parent, manager, false), paths_(new GLevelPaths()) {
    linkToParent(parent, mostDerived);
    EngineDevice* engine = getEngine();
    FileSystem* files = engine ? engine->getFileSystem() : nullptr;
    if (!files) return;
    CountedRef<XmlReader> reader(files->createXMLReader("scenes/BgTrafficPaths.xml"));
    if (reader) paths_->readLevelPaths(*reader);
}

GMainMenuScene::~GMainMenuScene() = default;

void GMainMenuScene::onLoaded() {
    // Every binding is cleared first, so a reload that lacks a node cannot keep a node bound from
    // before.
    welcomeText_ = nullptr;
    scene_ = nullptr;
    backButton_ = nullptr;
    clipNode_ = nullptr;
    scene_ = findChild(makeNameId("Scene"), 1);
    if (scene_) welcomeText_ = nodeCast<TextNode>(scene_->findChild(makeNameId("WelcomeText"), 1));
    BaseNode* background = findChild(makeNameId("BgScene"), 1);
    BaseNode* active = background ? background->findChild(makeNameId("ActiveBg"), 1) : nullptr;
    // Without "ActiveBg", backButton_ and clipNode_ stay null. canEndSequence is then false, so no
    // closing scroll can start.
    if (!active) return;
    backButton_ = nodeCast<ControlNode>(active->findChild(makeNameId("BackButton"), 1));
    clipNode_ = active->findChild(makeNameId("ClipNode"), 1);
}

bool GMainMenuScene::onEvent74(NodeStateFinishedEvent* event) {
    // Only the bound clip node finishing its "Scrolling" state ends the sequence. Any other
    // finished state goes to the base class.
    if (event && clipNode_ && event->getNode() == clipNode_ && event->getName() == makeNameId("Scrolling")) {
        // Ends with animations rather than immediately, so that due credits open afterwards (see
        // endScrolling).
        endScrolling(false);
        return true;
    }
    return GBaseSceneNode::onEvent74(event);
}

stringw welcomeTextFor(const stringw& name, const IDictionary& dictionary, TextNode* box) {
    // The formatter is handed to fittedNameText so that each shown form of the name is measured
    // inside the whole greeting, not on its own.
    return fittedNameText(name, box, [&](const stringw& shown) { return dictionary.format("MainMenu_WelcomeTxt", shown); });
}

void GMainMenuScene::updateWelcomeText() {
    if (!welcomeText_) return;
    ProfileParameters* player = getProfileStore().getCurrentProfile();
    const stringw name = player ? player->getPlayerName() : stringw();
    EngineDevice* engine = getEngine();
    Dictionary* dictionary = engine ? engine->getDictionary() : nullptr;
    // Without the dictionary's entry the name alone still greets the player.
    // Nobody to greet while no player is chosen: no "Welcome, !".
    const bool greeting = player && dictionary && dictionary->hasKey("MainMenu_WelcomeTxt");
    // With no player the name is empty and the plain branch is taken.
    welcomeText_->setText(greeting ? welcomeTextFor(name, *dictionary, welcomeText_) : typedText(name));
}

bool GMainMenuScene::onSceneActivated(SceneActivatedEvent* event) {
    GBaseSceneNode::onSceneActivated(event);
    if (!event) return false;
    if (event->getSecondScene() == this) {
        // Content left unused by the scenes before is freed each time the menu comes to the top.
        if (IContentManager* content = getContentManager()) content->removeUnused();
        EngineDevice* engine = getEngine();
        if (CursorControl* cursor = engine ? engine->getCursorControl() : nullptr) cursor->setVisible(true);
        playCueOnce("MenuMusic");
        playCueOnce("MainMenuAmbient");
        updateWelcomeText();
        BaseNode* previous = event->getFirstScene();
        // Only the Back button or the end of the scroll folds the sequence
        // away: a menu that has neither would keep its panel hidden for good.
        // A scroll or button that has left the menu counts as none.
        const bool canEndSequence = clipNode_.isIn(this) || backButton_.isIn(this);
        // Only the end of the last level closes down to the menu: the game
        // is over, and its credits roll once the player is here.
        const GLevelCompletedScene* completed = nodeCast<GLevelCompletedScene>(previous);
        // Overwritten on every activation: only a GLevelCompletedScene reporting hasClosedTheGame
        // sets it, and any other previous scene clears it.
        creditsDue_ = completed && completed->hasClosedTheGame();
        // Example: the game is finished but neither the clip node nor Back is in the menu.
        // scrolling_ is false, so onSceneEvent37 opens the credits straight away.
        scrolling_ = creditsDue_ && canEndSequence;
        if (scrolling_) {
            if (scene_) {
                scene_->setVisible(false);
                // The panel is hidden and moved to x 1024 while the sequence runs. endScrolling
                // shows it again and sets "NavBackToSlide".
                scene_->setPosition(vector3df(1024, 0, 0));
            }
            if (clipNode_.isIn(this)) {
                // Registering as listener is what lets the clip node's finished "Scrolling" reach
                // onEvent74. endScrolling removes it again.
                clipNode_->addListener(this);
                clipNode_->setVisible(true);
                clipNode_->enterStateInChildren(makeNameId("Scrolling"));
            }
            if (backButton_.isIn(this)) {
                backButton_->setEnabled(true);
                backButton_->setVisible(true);
                backButton_->setState(makeNameId("Appear"), nullptr);
            }
        } else {
            // Outside the sequence its parts are hidden and Back disabled. These use plain null
            // checks, unlike the isIn checks above.
            if (clipNode_) clipNode_->setVisible(false);
            if (backButton_) {
                backButton_->setEnabled(false);
                backButton_->setVisible(false);
            }
        }
        return true;
    }
    if (event->getFirstScene() == this) {
        // Covered by another scene: the sequence is folded away at once. Because immediate is
        // true, no credits open from here.
        endScrolling(true);
        BaseNode* next = event->getSecondScene();
        // The ambience keeps playing under other menu scenes and stops only when the map comes up.
        if (next && next->isOfType(kMapSceneType)) stopAmbientCues();
        return true;
    }
    return false;
}

bool GMainMenuScene::onSceneEvent37(SceneTransitionEndEvent* event) {
    if (GBaseSceneNode::onSceneEvent37(event)) return true;
    if (!event) return false;
    if (event->getSecondScene() == this) {
        // Nobody chosen: the list asks who is playing. Only without any
        // player does the name input open above it, as on a first start;
        // players kept from before must not look lost.
        ProfileStore& store = getProfileStore();
        if (!store.getCurrentProfile()) {
            openOrLog(*this, kSelectPlayerScene, true, "NavFrom", "NavTo");
            // Example: with no profiles at all both scenes open, and the name input, opened
            // second, lies on top. With profiles but none current, only the list opens.
            if (store.getProfileCount() == 0) openOrLog(*this, kInputNameScene, true, "NavFrom", "NavTo");
        }
        // Landed on the menu after the last level: the credits roll now, or
        // after the closing sequence.
        if (creditsDue_ && !scrolling_) openCredits();
        return true;
    }
    BaseNode* top = event->getSecondScene();
    if (event->getFirstScene() == this && top && top->isOfType(kMapSceneType)) {
        stopAmbientCues();
        return true;
    }
    return false;
}

void GMainMenuScene::openCredits() {
    // Cleared before opening, so one finished game rolls the credits once even if endScrolling
    // runs again.
    creditsDue_ = false;
    openOrLog(*this, "scenes/CreditsScene.oscn", true, "NavFromSlide", "NavTo");
}

void GMainMenuScene::endScrolling(bool immediate) {
    // Only a scroll that was actually running and ended by its end or by Back can open the
    // credits. Immediate endings and repeated calls never do.
    const bool ended = scrolling_ && !immediate;
    scrolling_ = false;
    if (scene_) {
        scene_->setVisible(true);
        scene_->setState(makeNameId("NavBackToSlide"), nullptr);
        if (immediate) scene_->stopAllStates(true);
    }
    if (clipNode_) {
        clipNode_->removeListener(this);
        clipNode_->setVisible(false);
        const array<BaseNode*>& children = clipNode_->getChildren();
        // The clip node's children have their states stopped, so the scroll does not keep running
        // while hidden.
        for (uint32_t i = 0; i < children.size(); ++i) children[i]->stopAllStates(false);
    }
    if (backButton_) {
        backButton_->setEnabled(false);
        backButton_->setState(makeNameId("Disappear"), nullptr);
        if (immediate) backButton_->stopAllStates(true);
    }
    if (ended && creditsDue_) openCredits();
}

void GMainMenuScene::startNewGame() {
    ProfileParameters* player = getProfileStore().getCurrentProfile();
    if (!player) return;
    // Only exactly -1 (no location finished) goes straight to the first level. Any other value,
    // including one below -1, opens the map.
    if (player->getInt("MaxUnlockedLevelIndex") == -1) {
        // LevelIndex is set before the damage check, so it stays 0 even when level1 is refused.
        player->setInt("LevelIndex", 0);
        if (refusePlaceWithDamagedFile("level1")) return;
        SceneNode* loading = openOrLog(*this, "scenes/LoadingLevelScene.oscn", false, "NavFrom", "NavTo");
        // If the opened scene is not a GLoadingLevelScene, or nothing opened, no level name is
        // set.
        if (auto* level = dynamic_cast<GLoadingLevelScene*>(loading)) level->setLevelName("level1");
        return;
    }
    openOrLog(*this, "scenes/MapScene.oscn", false, "NavFrom", "NavTo");
}

bool GMainMenuScene::onNodePressed(NodePressedEvent* event) {
    GBaseSceneNode::onNodePressed(event);
    BaseNode* node = event ? event->getNode() : nullptr;
    if (!node) return false;
    const NameId name = node->getName();
    if (name == makeNameId("QuitButton")) {
        openQuitConfirmation(*this);
    } else if (name == makeNameId("ChangePlayerButton")) {
        openOrLog(*this, kSelectPlayerScene, true, "NavFromSlide", "NavTo");
    } else if (name == makeNameId("NewGameButton")) {
        startNewGame();
    } else if (name == makeNameId("CreditsButton")) {
        openCredits();
    } else if (name == makeNameId("OptionsButton")) {
        openOrLog(*this, "scenes/OptionsScene.oscn", true, "NavFromSlide", "NavToSlide");
    } else if (name == makeNameId("AchievementsButton")) {
        openOrLog(*this, "scenes/AchievementsScene.oscn", true, "NavFromSlide", "NavTo");
    } else if (name == makeNameId("Baloon")) {
        // consumed
    } else if (name == makeNameId("Baloon2")) {
        if (EngineDevice* engine = getEngine()) engine->openURL(kPublisherWebPage);
    } else if (name == makeNameId("BackButton")) {
        // Back folds the sequence away with its animations; due credits follow from endScrolling.
        endScrolling(false);
    } else {
        return false;
    }
    return true;
}

}  // namespace game
