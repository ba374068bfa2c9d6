#include "game/menus/GMiniCompletedScene.h"
#include "engine/content/Dictionary.h"
#include "engine/content/ProfileStore.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/Logger.h"
#include "engine/core/MathRoutines.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TextRoutines.h"
#include "engine/core/TimerScheduler.h"
#include "engine/visual/TextNode.h"
#include "game/common/GameServices.h"
#include "game/flow/FlowTexts.h"

#include <algorithm>

namespace game {

using namespace engine;

namespace {

// The share of the final values counted up per second.
constexpr float kCountRate = 0.75f;

}  // namespace

GMiniCompletedScene::GMiniCompletedScene(const CreationContext* context, BaseNode* parent, BaseNode* manager,
                                         bool mostDerived)
    : GBaseSceneNode(context, parent, manager, false) {
    linkToParent(parent, mostDerived);
}

GMiniCompletedScene::~GMiniCompletedScene() = default;

void GMiniCompletedScene::setResults(int32_t maxTime, int32_t elapsedTime, int32_t scoreGain) {
    maxTime_ = maxTime;
    elapsedTime_ = elapsedTime;
    scoreGain_ = scoreGain;
}

void GMiniCompletedScene::setStanding(int32_t playScore, int32_t bestScore, const GLevelScore& targets) {
    standingKnown_ = true;
    playScore_ = playScore;
    bestScore_ = bestScore;
    targets_ = targets;
}

void GMiniCompletedScene::setPreviousBestTime(int32_t previousBestTime) { previousBestTime_ = previousBestTime; }

void GMiniCompletedScene::onLoaded() {
    timeNode_ = scoreNode_ = goldTrophy_ = silverTrophy_ = goldStar_ = silverStar_ = nullptr;
    timeText_ = scoreText_ = doneText_ = titleText_ = nullptr;
    BaseNode* scene = findChild(makeNameId("Scene"), 1);
    if (!scene) return;
    timeNode_ = scene->findChild(makeNameId("TimeNode"), 1);
    timeText_ = timeNode_ ? nodeCast<TextNode>(timeNode_->findChild(makeNameId("Text"), 1)) : nullptr;
    scoreNode_ = scene->findChild(makeNameId("ScoreNode"), 1);
    scoreText_ = scoreNode_ ? nodeCast<TextNode>(scoreNode_->findChild(makeNameId("Text"), 1)) : nullptr;
    goldStar_ = scoreNode_ ? scoreNode_->findChild(makeNameId("GoldStar"), 1) : nullptr;
    silverStar_ = scoreNode_ ? scoreNode_->findChild(makeNameId("SilverStar"), 1) : nullptr;
    doneText_ = nodeCast<TextNode>(scene->findChild(makeNameId("DoneText"), 1));
    titleText_ = nodeCast<TextNode>(scene->findChild(makeNameId("TitleText"), 1));
    goldTrophy_ = scene->findChild(makeNameId("GoldTrophy"), 1);
    silverTrophy_ = scene->findChild(makeNameId("SilverTrophy"), 1);
}

void GMiniCompletedScene::showStanding() {
    ProfileParameters* player = getProfileStore().getCurrentProfile();
    const stringw name = typedText(player ? player->getPlayerName() : stringw());
    if (!standingKnown_) {
        if (doneText_) doneText_->setText(formatKey("LevelCompleted_Done", name));
        return;
    }
    // The same rule as the map's stars, so that the words never praise a
    // score the map gives nothing for.
    struct Words {
        const char* title;
        const char* done;  // the medal this play won
        const char* best;  // the medal of a best this play did not beat
    };
    auto wordsFor = [](Medal medal) {
        return medal == GoldMedal     ? Words{"MiniCompleted_TitleGold", "MiniCompleted_DoneGold", "MiniCompleted_BestGold"}
               : medal == SilverMedal ? Words{"MiniCompleted_Title", "MiniCompleted_DoneSilver", "MiniCompleted_BestSilver"}
                                      : Words{"MiniCompleted_TitleNone", "MiniCompleted_DoneNone", "MiniCompleted_BestNone"};
    };
    // The score of the medal above this one, for the closing words.
    auto nextScore = [this](Medal medal) {
        return formatWithSeparator(medal == GoldMedal ? 0 : medal == SilverMedal ? targets_.ExpertScore : targets_.Score,
                                   L',');
    };
    // Title, cup and the score's star tell what this play earned, whatever
    // the best.
    const Medal earned = medalFor(playScore_, targets_);
    if (titleText_) titleText_->setText(stringw(L"%") + stringw(wordsFor(earned).title) + stringw(L"%"));
    for (BaseNode* gold : {goldTrophy_.get(), goldStar_.get()}) {
        if (gold) gold->setVisible(earned == GoldMedal);
    }
    for (BaseNode* silver : {silverTrophy_.get(), silverStar_.get()}) {
        if (silver) silver->setVisible(earned == SilverMedal);
    }
    if (!doneText_) return;
    // A replay that did not beat the best leaves it, and its medal, as they
    // were: the words say so, since the lines above are this play's.
    stringw words;
    if (scoreGain_ <= 0 && bestScore_ > 0) {
        const Medal kept = medalFor(bestScore_, targets_);
        words = formatKey(wordsFor(kept).best, formatWithSeparator(bestScore_, L','), nextScore(kept));
    } else {
        words = formatKey(wordsFor(earned).done, name, nextScore(earned));
    }
    // A hunt scores the same each time: its time is what a replay improves,
    // and the map keeps the faster one. Compared in the seconds the lines
    // show, so that the words never name one time twice.
    const int32_t seconds = elapsedTime_ / 1000, bestSeconds = previousBestTime_ / 1000;
    if (previousBestTime_ > 0 && elapsedTime_ >= 0 && seconds < bestSeconds) {
        words += L" ";
        words += formatKey("MiniCompleted_BestTime", formatMinutesSeconds(static_cast<uint32_t>(previousBestTime_)),
                           formatMinutesSeconds(static_cast<uint32_t>(elapsedTime_)));
    }
    doneText_->setText(words);
}

void GMiniCompletedScene::showLines() {
    const int32_t time = std::max(saturatingInt(shownTime_), 0);
    if (timeText_) {
        timeText_->setText(formatTarget("LevelCompleted_TimeTxt", formatMinutesSeconds(static_cast<uint32_t>(time))));
    }
    if (scoreText_) {
        scoreText_->setText(formatTarget("LevelCompleted_ScoreTxt", formatWithSeparator(saturatingInt(shownScore_), L',')));
    }
}

bool GMiniCompletedScene::onSceneActivated(SceneActivatedEvent* event) {
    const bool handled = GBaseSceneNode::onSceneActivated(event);
    if (!event || event->getSecondScene() != this) return handled;
    playCue("AchievementUnlocked");
    left_ = false;
    shownTime_ = 0.0f;
    shownScore_ = 0.0f;
    phase_ = Waiting;
    phaseTime_ = 0;
    // A time or score below zero (a damaged profile) counts nothing. The
    // play's own score when it is known: a gain over the best reads as the
    // score of the play, and a replay below the best would show 0.
    targetTime_ = std::max(elapsedTime_, 0);
    targetScore_ = std::max(standingKnown_ ? playScore_ : scoreGain_, 0);
    showLines();
    showStanding();
    return true;
}

bool GMiniCompletedScene::onTimer(uint32_t periodMs) {
    GBaseSceneNode::onTimer(periodMs);
    phaseTime_ = saturatingAdd(phaseTime_, saturatingInt(static_cast<double>(periodMs)));
    if (phase_ == Waiting) {
        if (phaseTime_ >= kWaitMs) {
            phase_ = Counting;
            phaseTime_ = 0;
        }
    } else if (phase_ == Counting) {
        const float seconds = static_cast<float>(periodMs) / 1000.0f;
        shownTime_ = std::min(shownTime_ + static_cast<float>(targetTime_) * kCountRate * seconds,
                              static_cast<float>(targetTime_));
        shownScore_ = std::min(shownScore_ + static_cast<float>(targetScore_) * kCountRate * seconds,
                               static_cast<float>(targetScore_));
        showLines();
        if (shownTime_ >= static_cast<float>(targetTime_) && shownScore_ >= static_cast<float>(targetScore_)) {
            phase_ = Finished;
            phaseTime_ = 0;
        }
    }
    return true;
}

bool GMiniCompletedScene::onNodePressed(NodePressedEvent* event) {
    if (GBaseSceneNode::onNodePressed(event)) return true;
    BaseNode* node = event ? event->getNode() : nullptr;
    if (!node || node->getName() != makeNameId("OkButton")) return false;
    leave();
    return true;
}

bool GMiniCompletedScene::onEvent32(KeyUpEvent* event) {
    if (GBaseSceneNode::onEvent32(event)) return true;
    if (!event || (event->getKey() != KeyCode::Escape && event->getKey() != KeyCode::Enter)) return false;
    leave();
    return true;
}

void GMiniCompletedScene::leave() {
    // A second OK while the scenes close would close the ones revealed.
    if (left_) return;
    left_ = true;
    if (GameServices* services = gameServices()) {
        if (SceneManager* level = services->getSceneManager(1)) level->setScene(nullptr);
        if (TimerScheduler* levelTime = services->getTimerScheduler(1)) levelTime->setEnabled(true);
    }
    // The results, the mini-game and the loading scene; with fewer scenes
    // below (a mini-game opened on its own) as many as leave one to show.
    for (int32_t extra = 2; extra >= 0; --extra) {
        if (closeScene(extra, navBackFromName(), navBackToName())) return;
    }
    getLogger().log("The mini-game results scene cannot close", "", LOG_ERROR);
}

std::vector<const char*> GMiniCompletedScene::controlsToGoOn() const { return {"OkButton"}; }

void GMiniCompletedScene::goOnWithoutLostControls() { leave(); }

}  // namespace game
