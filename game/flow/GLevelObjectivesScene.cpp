/*
 * Binds the pop-up's text and picture nodes once its scene file is loaded. Each time the pop-up
 * becomes the scene being shown, it fills those nodes from the level's configuration and the
 * current profile. It closes on the OK button, and after a delay it starts the music of the level
 * scene beneath it. setLevelScene must come before activation: without a level scene or its
 * configuration, fillTexts only plays the window cue and leaves the texts as they were loaded.
 */
#include "game/flow/GLevelObjectivesScene.h"
#include "engine/audio/SoundManager.h"
#include "engine/content/Dictionary.h"
#include "engine/content/ProfileStore.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TextRoutines.h"
#include "engine/visual/TextNode.h"
#include "game/config/LevelConfig.h"
#include "game/flow/FlowTexts.h"
#include "game/flow/LevelStage.h"
#include "game/level/GGameLevelScene.h"

namespace game {

using namespace engine;

namespace {

// Type id tested with isOfType on the scene below; only a scene answering to it is asked for level
// music.
constexpr int32_t kGamePlaySceneType = 1120;
// Delay before the music, compared with elapsedMs_ from the base class.
constexpr uint32_t kMusicDelayMs = 2000;

}  // namespace

GLevelObjectivesScene::GLevelObjectivesScene(const CreationContext* context, BaseNode* parent, BaseNode* manager,
                                             bool mostDerived)
    : GBaseSceneNode(context, parent, manager, false) {
    linkToParent(parent, mostDerived);
    setCloseOnEscapeOrEnter(true);
}

GLevelObjectivesScene::~GLevelObjectivesScene() = default;

void GLevelObjectivesScene::setLevelScene(GGameLevelScene* levelScene) {
    levelScene_ = CountedRef<GGameLevelScene>::share(levelScene);
}

void GLevelObjectivesScene::onLoaded() {
    // Every binding is cleared first, so a tree without "Scene", or without one of the names,
    // leaves that getter null rather than pointing at a node from an earlier load.
    levelText_ = welcomeText_ = infoText_ = expertTimeText_ = expertScoreText_ = scoreText_ = nullptr;
    clock_ = goldStar_ = silverStar_ = nullptr;
    BaseNode* scene = findChild(makeNameId("Scene"), 1);
    if (!scene) return;
    // Searches only under "Scene", at the depth passed to findChild; a node with the right name
    // that is not a TextNode casts to null.
    auto text = [scene](const char* name) { return nodeCast<TextNode>(scene->findChild(makeNameId(name), 1)); };
    levelText_ = text("LevelText");
    welcomeText_ = text("WelcomeText");
    infoText_ = text("InfoText");
    clock_ = scene->findChild(makeNameId("Clock"), 1);
    expertTimeText_ = text("ExpertTimeText");
    goldStar_ = scene->findChild(makeNameId("GStar"), 1);
    expertScoreText_ = text("ExpertScoreText");
    silverStar_ = scene->findChild(makeNameId("SStar"), 1);
    scoreText_ = text("ScoreText");
}

void GLevelObjectivesScene::fillTexts() {
    playCue("ObjectivesWindow");
    const GLevelConfig* level = levelScene_ ? levelScene_->levelConfig : nullptr;
    if (!level) return;
    ProfileParameters* player = getProfileStore().getCurrentProfile();
    // Without a profile the index counts as 0, which shows the welcome line with an empty player
    // name.
    const int32_t levelIndex = player ? player->getInt("LevelIndex") : 0;
    if (levelText_) levelText_->setText(formatKey("GamePlay_LEVEL", level->name));
    if (welcomeText_) {
        // The welcome line is visible only on the first level (index 0) and hidden otherwise, so a
        // text set on an earlier showing is not left on screen.
        welcomeText_->setVisible(levelIndex == 0);
        if (levelIndex == 0) {
            welcomeText_->setText(formatKey("MainMenu_WelcomeTxt", typedText(player ? player->getPlayerName() : stringw())));
        }
    }
    if (infoText_) infoText_->setText(level->description);
    // The level time is in seconds and formatMinutesSeconds takes milliseconds: levelTime 150
    // gives 150000. Zero or a negative time gives 0.
    const uint32_t expertTimeMs = level->levelTime > 0 ? static_cast<uint32_t>(level->levelTime) * 1000u : 0u;
    if (expertTimeText_) expertTimeText_->setText(formatTarget("Obj_ExpertTimeTxt", formatMinutesSeconds(expertTimeMs)));
    if (expertScoreText_) {
        expertScoreText_->setText(formatTarget("Obj_ExpertScoreTxt", formatWithSeparator(level->expertScore, L',')));
    }
    if (scoreText_) scoreText_->setText(formatTarget("Obj_ScoreTxt", formatWithSeparator(level->score, L',')));
}

bool GLevelObjectivesScene::onSceneActivated(SceneActivatedEvent* event) {
    const bool handled = GBaseSceneNode::onSceneActivated(event);
    // Activation events about other scenes keep the base class result; the texts are refilled only
    // when this pop-up is the scene being shown, including each reopening.
    if (!event || event->getSecondScene() != this) return handled;
    fillTexts();
    return true;
}

bool GLevelObjectivesScene::onNodePressed(NodePressedEvent* event) {
    if (GBaseSceneNode::onNodePressed(event)) return true;
    BaseNode* node = event ? event->getNode() : nullptr;
    // Only a node named OkButton closes the pop-up; any other press the base class did not take is
    // reported as unhandled.
    if (!node || node->getName() != makeNameId("OkButton")) return false;
    closeScene(0, navBackFromName(), navBackToName());
    return true;
}

bool GLevelObjectivesScene::onTimer(uint32_t periodMs) {
    GBaseSceneNode::onTimer(periodMs);
    // Until the delay has passed nothing happens, and returning true keeps the timer running.
    if (elapsedMs_ < kMusicDelayMs) return true;
    SceneNode* below = getSceneBelow();
    // Music comes only from the scene directly beneath, and only if that scene answers the
    // gameplay type id and also implements LevelStage; otherwise no music is started.
    LevelStage* stage = below && below->isOfType(kGamePlaySceneType) ? dynamic_cast<LevelStage*>(below) : nullptr;
    if (stage) {
        // The stage's cue is passed with true and 0. Every tick after the delay reaches this call
        // again while the timer runs.
        if (SoundManager* sounds = getCurrentSoundManager()) sounds->playCue(stage->getMusicCue(), true, 0);
    }
    return true;
}

}  // namespace game
