#include "game/flow/GLevelCompletedScene.h"
#include "engine/core/MathRoutines.h"
#include "engine/content/Dictionary.h"
#include "engine/content/ProfileStore.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/Logger.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TextRoutines.h"
#include "engine/visual/TextNode.h"
#include "game/common/GameServices.h"
#include "game/config/LevelConfig.h"
#include "game/config/LevelScores.h"
#include "game/flow/FlowTexts.h"
#include "game/flow/GInGameMenuScene.h"
#include "game/level/GGameLevelScene.h"

#include <algorithm>

namespace game {

using namespace engine;

namespace {

constexpr int32_t kLoadingLevelSceneType = 1119;
constexpr int32_t kMainMenuSceneType = 1103;
constexpr int32_t kMapSceneType = 1116;
constexpr int32_t kLastLevel = 35;
constexpr uint32_t kFanfareMs = 2000;
constexpr uint32_t kMusicMs = 5000;
constexpr int32_t kShortWaitMs = 100;
// The share of the final values counted up per second.
constexpr float kCountRate = 0.75f;

stringw minutesSeconds(int32_t ms) { return formatMinutesSeconds(static_cast<uint32_t>(std::max(ms, 0))); }

stringw grouped(int32_t value) { return formatWithSeparator(value, L','); }

}  // namespace

GLevelCompletedScene::GLevelCompletedScene(const CreationContext* context, BaseNode* parent, BaseNode* manager,
                                           bool mostDerived)
    : GBaseSceneNode(context, parent, manager, false) {
    linkToParent(parent, mostDerived);
}

GLevelCompletedScene::~GLevelCompletedScene() = default;

void GLevelCompletedScene::setLevelScene(GGameLevelScene* levelScene) {
    levelScene_ = CountedRef<GGameLevelScene>::share(levelScene);
}

void GLevelCompletedScene::onLoaded() {
    expertTimeNode_ = timeNode_ = timeScoreNode_ = expertScoreNode_ = scoreNode_ = goldTrophy_ = silverTrophy_ = nullptr;
    expertTimeText_ = timeText_ = timeScoreText_ = expertScoreText_ = scoreText_ = doneText_ = noteText_ = nullptr;
    BaseNode* scene = findChild(makeNameId("Scene"), 1);
    if (!scene) return;
    auto bind = [scene](const char* name, HeldNode<BaseNode>& node, HeldNode<TextNode>& text) {
        node = scene->findChild(makeNameId(name), 1);
        text = node ? nodeCast<TextNode>(node->findChild(makeNameId("Text"), 1)) : nullptr;
    };
    bind("ExpertTimeNode", expertTimeNode_, expertTimeText_);
    bind("TimeNode", timeNode_, timeText_);
    bind("TimeScoreNode", timeScoreNode_, timeScoreText_);
    bind("ExpertScoreNode", expertScoreNode_, expertScoreText_);
    bind("ScoreNode", scoreNode_, scoreText_);
    doneText_ = nodeCast<TextNode>(scene->findChild(makeNameId("DoneText"), 1));
    noteText_ = nodeCast<TextNode>(scene->findChild(makeNameId("NoteText"), 1));
    goldTrophy_ = scene->findChild(makeNameId("GoldTrophy"), 1);
    silverTrophy_ = scene->findChild(makeNameId("SilverTrophy"), 1);
}

BaseNode* GLevelCompletedScene::getNode(const char* node) const {
    const stringc name(node);
    if (name == "ExpertTimeNode") return expertTimeNode_;
    if (name == "TimeNode") return timeNode_;
    if (name == "TimeScoreNode") return timeScoreNode_;
    if (name == "ExpertScoreNode") return expertScoreNode_;
    if (name == "ScoreNode") return scoreNode_;
    return nullptr;
}

TextNode* GLevelCompletedScene::getText(const char* node) const {
    BaseNode* parent = getNode(node);
    return parent ? nodeCast<TextNode>(parent->findChild(makeNameId("Text"), 1)) : nullptr;
}

int32_t GLevelCompletedScene::getLevelNumber() const {
    const GLevelConfig* level = levelScene_ ? levelScene_->levelConfig : nullptr;
    return level ? level->levelNumber : -1;
}

void GLevelCompletedScene::setLine(TextNode* text, const char* key, const stringw& value) {
    if (text) text->setText(formatTarget(key, value));
}

void GLevelCompletedScene::setUp() {
    countPhase_ = ShortWait;
    musicRestarted_ = false;
    phaseMs_ = 0;
    const GLevelConfig* level = levelScene_ ? levelScene_->levelConfig : nullptr;
    const float playTime = levelScene_ ? levelScene_->totalTimeMs : 0.0f;
    shownTime_ = playTime;
    targetTime_ = engine::saturatingInt(playTime);
    // The lines tell what this play scored, whatever the best: a replay's
    // gain over the best is said in words below them.
    const int32_t play = std::max(levelScene_ ? levelScene_->playScore : 0, 0);
    shownScore_ = 0.0f;
    targetScore_ = play;
    const int32_t recordScore = level ? level->score : 0;
    const int32_t completion = recordScore <= play ? recordScore : 0;
    const int32_t bonus = std::max(play - completion, 0);
    setLine(timeScoreText_, "LevelCompleted_ComplScoreTxt", grouped(completion));
    setLine(expertScoreText_, "LevelCompleted_BonusScoreTxt", grouped(bonus));
    setLine(scoreText_, "LevelCompleted_ScoreTxt", grouped(engine::saturatingInt(shownScore_)));
    setLine(expertTimeText_, "LevelCompleted_ExpertTimeTxt", minutesSeconds(level ? level->levelTime * 1000 : 0));
    setLine(timeText_, "LevelCompleted_TimeTxt", minutesSeconds(engine::saturatingInt(shownTime_)));
    const int32_t number = getLevelNumber();
    auto place = [](BaseNode* node, float x, float y) {
        if (node) node->setPosition(vector3df(x, y, 1.0f));
    };
    auto hide = [](BaseNode* node) {
        if (node) node->setVisible(false);
    };
    // The cup is the medal this play earned, by the rule of the map's stars.
    GLevelScore targets;
    targets.Score = recordScore;
    targets.ExpertScore = level ? level->expertScore : 0;
    const Medal earned = medalFor(play, targets);
    if (goldTrophy_) goldTrophy_->setVisible(earned == GoldMedal);
    if (silverTrophy_) silverTrophy_->setVisible(earned == SilverMedal);
    // Every level, the first ones too, gives its expert score only within
    // its expert time: the times always show.
    if (number == kLastLevel) {
        // The times stay together at the top, where every level shows them,
        // a little higher to leave room for the closing words, which take
        // the band of the score lines; nothing stands under the rule, where
        // only a total belongs.
        hide(timeScoreNode_);
        hide(expertScoreNode_);
        hide(scoreNode_);
        place(expertTimeNode_, 81, 100);
        place(timeNode_, 81, 140);
    }
    // A replay that did not beat the best adds nothing: the player is told
    // where the best stands instead of lines that change nothing.
    const int32_t previousBest = levelScene_ ? levelScene_->previousBest : 0;
    const float gained = levelScene_ ? levelScene_->scoreGained : 0.0f;
    const bool replayWithoutGain = number != kLastLevel && gained <= 0.0f && previousBest > 0;
    if (replayWithoutGain) {
        hide(timeScoreNode_);
        hide(expertScoreNode_);
        hide(scoreNode_);
    }
    ProfileParameters* player = getProfileStore().getCurrentProfile();
    const stringw name = typedText(player ? player->getPlayerName() : stringw());
    if (noteText_) {
        noteText_->setVisible(number == kLastLevel || replayWithoutGain);
        if (number == kLastLevel) {
            noteText_->setText(formatKey("LevelCompleted_GameFinished", name));
        } else if (replayWithoutGain) {
            // A play earns the record's score, or its expert score when it
            // finishes within the expert time: a best at the larger of them
            // is as far as a replay can go.
            const int32_t topScore = std::max(targets.Score, targets.ExpertScore);
            noteText_->setText(previousBest >= topScore
                                   ? formatKey("LevelCompleted_AlreadyTop", grouped(previousBest))
                                   : formatKey("LevelCompleted_AlreadyFinished", grouped(previousBest), grouped(topScore)));
        }
    }
    if (doneText_) {
        // A replay that beat the best says by how much the best rose: the
        // lines above are the whole play's.
        const bool bestRises = gained > 0.0f && previousBest > 0;
        doneText_->setText(bestRises ? formatKey("LevelCompleted_BestRises", grouped(previousBest), grouped(play))
                                     : formatKey("LevelCompleted_Done", name));
    }
}

bool GLevelCompletedScene::onSceneActivated(SceneActivatedEvent* event) {
    const bool handled = GBaseSceneNode::onSceneActivated(event);
    if (!event || event->getSecondScene() != this) return handled;
    setUp();
    return true;
}

bool GLevelCompletedScene::onTimer(uint32_t periodMs) {
    GBaseSceneNode::onTimer(periodMs);
    if (elapsedMs_ > kFanfareMs && !fanfarePlayed_) {
        fanfarePlayed_ = true;
        playCue("AchievementUnlocked");
    }
    if (elapsedMs_ > kMusicMs && !musicRestarted_) {
        musicRestarted_ = true;
        if (SoundManager* sounds = getCurrentSoundManager()) sounds->playCue(makeNameId("MenuMusic"), true, 0);
    }
    phaseMs_ += engine::saturatingInt(periodMs);
    if (countPhase_ == ShortWait && phaseMs_ >= kShortWaitMs) {
        countPhase_ = Counting;
        phaseMs_ = 0;
    } else if (countPhase_ == Counting) {
        const float seconds = static_cast<float>(periodMs) * 0.001f;
        shownTime_ = std::min(shownTime_ + seconds * static_cast<float>(targetTime_) * kCountRate,
                              static_cast<float>(targetTime_));
        shownScore_ = std::min(shownScore_ + seconds * static_cast<float>(targetScore_) * kCountRate,
                               static_cast<float>(targetScore_));
        const int32_t number = getLevelNumber();
        if (number != kLastLevel) {
            setLine(scoreText_, "LevelCompleted_ScoreTxt", grouped(engine::saturatingInt(shownScore_)));
        }
        setLine(timeText_, "LevelCompleted_TimeTxt", minutesSeconds(engine::saturatingInt(shownTime_)));
        if (shownTime_ >= static_cast<float>(targetTime_) && shownScore_ >= static_cast<float>(targetScore_)) {
            countPhase_ = Idle;
            phaseMs_ = 0;
        }
    }
    return true;
}

bool GLevelCompletedScene::onNodePressed(NodePressedEvent* event) {
    if (GBaseSceneNode::onNodePressed(event)) return true;
    BaseNode* node = event ? event->getNode() : nullptr;
    if (!node || node->getName() != makeNameId("OkButton")) return false;
    continueAfterLevel();
    return true;
}

bool GLevelCompletedScene::onEvent32(KeyUpEvent* event) {
    if (GBaseSceneNode::onEvent32(event)) return true;
    if (!event || (event->getKey() != KeyCode::Escape && event->getKey() != KeyCode::Enter)) return false;
    continueAfterLevel();
    return true;
}

void GLevelCompletedScene::continueAfterLevel() {
    tearDownLevel();
    ProfileParameters* player = getProfileStore().getCurrentProfile();
    const int32_t maxUnlocked = player ? player->getInt("MaxUnlockedLevelIndex") : -1;
    const int32_t levelIndex = player ? player->getInt("LevelIndex") : -1;
    const bool comicsDue = player && levelIndex >= maxUnlocked;
    if (getLevelNumber() == kLastLevel && player && player->getBool("ShowFinalCredits")) {
        player->setBool("ShowFinalCredits", false);
        player->save();
        // The main menu plays its closing credits when revealed by this scene.
        closedTheGame_ = true;
        closeToSceneType(kMainMenuSceneType, navBackFromName(), navBackToName());
        return;
    }
    // Back to the scene the level was started from: the one below the
    // loading scene, however many pop-ups lie above it.
    SceneNode* loading = getSceneBelow();
    while (loading && !loading->isOfType(kLoadingLevelSceneType)) loading = loading->getSceneBelow();
    SceneNode* revealed = loading ? loading->getSceneBelow() : nullptr;
    SceneManager* manager = getSceneManager();
    if (!manager || !revealed) {
        getLogger().log("No scene to return to after the level", "", LOG_ERROR);
        closeScene(0, navBackFromName(), navBackToName());
        return;
    }
    CountedRef<SceneManager> keep = CountedRef<SceneManager>::share(manager);
    manager->popScenes(this, revealed, navBackFromName(), navBackToName());
    // A level started from the main menu goes on to the map; one started from
    // the map returns to it.
    if (!revealed->isOfType(kMapSceneType)) {
        openSceneOrLog(*this, "scenes/MapScene.oscn", false, navFromName(), navToName());
    }
    ComicsConfiguration* comics = gameServices() ? gameServices()->getComicsConfiguration() : nullptr;
    const GComic* comic = comicsDue && comics ? comics->find(levelIndex) : nullptr;
    if (comic && !comic->ScenePath.empty()) {
        openSceneOrLog(*this, comic->ScenePath.c_str(), false, navFromName(), navToName());
    }
}

std::vector<const char*> GLevelCompletedScene::controlsToGoOn() const { return {"OkButton"}; }

void GLevelCompletedScene::goOnWithoutLostControls() { continueAfterLevel(); }

}  // namespace game
