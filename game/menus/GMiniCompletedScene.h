#pragma once
// The results screen of a mini-game: a fanfare, the play's time and score
// counting up from zero, the medal the play earned, and where the player's
// best stands. OK (or Esc or Enter) closes it together with the mini-game and
// the loading scene below it.
#include "game/common/GBaseSceneNode.h"
#include "game/common/HeldNode.h"
#include "game/config/LevelScores.h"

namespace engine {
class TextNode;
}

namespace game {

class GMiniCompletedScene : public GBaseSceneNode {
    ENGINE_NODE_TYPE(GMiniCompletedScene, GBaseSceneNode, 1124)

public:
    enum CountPhase { Finished = 0, Waiting = 1, Counting = 2 };
    static constexpr int32_t kWaitMs = 100;

    GMiniCompletedScene(const engine::CreationContext* context, engine::BaseNode* parent,
                        engine::BaseNode* manager, bool mostDerived = true);
    ~GMiniCompletedScene() override;

    // The mini-game's time limit, the time the play took (both ms) and the
    // score gained over the previous best; set before the scene is shown.
    void setResults(int32_t maxTime, int32_t elapsedTime, int32_t scoreGain);
    // What this play scored, the player's best score at the location after
    // it and the location's targets. The score line counts the play's score;
    // the title and the trophy show the medal the play earned; the closing
    // words name that medal and the score the next one needs, or, when the
    // play did not beat the best, where the best stands. Without them the
    // score line counts the gain, the scene keeps its file's title and
    // trophy and greets the player.
    void setStanding(int32_t playScore, int32_t bestScore, const GLevelScore& targets);
    // The player's best time at the location before this play (ms; 0: none).
    // With the standing known, a play faster than it (in the seconds shown)
    // adds the new best time to the closing words.
    void setPreviousBestTime(int32_t previousBestTime);

    // Binds "Scene" > "TimeNode" > "Text", "ScoreNode" > "Text", "DoneText",
    // "TitleText", "GoldTrophy" and "SilverTrophy", and the score line's
    // "ScoreNode" > "GoldStar" and "SilverStar".
    void onLoaded() override;
    bool onSceneActivated(engine::SceneActivatedEvent* event) override;
    bool onTimer(uint32_t periodMs) override;
    bool onNodePressed(engine::NodePressedEvent* event) override;
    std::vector<const char*> controlsToGoOn() const override;
    void goOnWithoutLostControls() override;
    bool onEvent32(engine::KeyUpEvent* event) override;

    // Empties the level manager and closes this scene, the mini-game and the
    // loading scene; once.
    void leave();

    int32_t getCountPhase() const { return phase_; }
    float getShownTime() const { return shownTime_; }
    float getShownScore() const { return shownScore_; }
    int32_t getMaxTime() const { return maxTime_; }
    int32_t getElapsedTime() const { return elapsedTime_; }
    int32_t getScoreGain() const { return scoreGain_; }
    engine::TextNode* getTimeText() const { return timeText_; }
    engine::TextNode* getScoreText() const { return scoreText_; }
    engine::TextNode* getDoneText() const { return doneText_; }
    engine::TextNode* getTitleText() const { return titleText_; }
    engine::BaseNode* getGoldTrophy() const { return goldTrophy_; }
    engine::BaseNode* getSilverTrophy() const { return silverTrophy_; }
    engine::BaseNode* getGoldStar() const { return goldStar_; }
    engine::BaseNode* getSilverStar() const { return silverStar_; }

private:
    void showLines();
    void showStanding();

    int32_t phase_ = Finished;
    int32_t phaseTime_ = 0;
    HeldNode<engine::BaseNode> timeNode_;
    HeldNode<engine::TextNode> timeText_;
    float shownTime_ = 0.0f;
    int32_t targetTime_ = 0;
    HeldNode<engine::BaseNode> scoreNode_;
    HeldNode<engine::TextNode> scoreText_;
    float shownScore_ = 0.0f;
    int32_t targetScore_ = 0;
    HeldNode<engine::TextNode> doneText_;
    HeldNode<engine::TextNode> titleText_;
    HeldNode<engine::BaseNode> goldTrophy_;
    HeldNode<engine::BaseNode> silverTrophy_;
    HeldNode<engine::BaseNode> goldStar_;
    HeldNode<engine::BaseNode> silverStar_;
    bool standingKnown_ = false;
    int32_t playScore_ = 0;
    int32_t bestScore_ = 0;
    GLevelScore targets_;
    int32_t previousBestTime_ = 0;
    int32_t maxTime_ = 0;
    int32_t elapsedTime_ = 0;
    int32_t scoreGain_ = 0;
    bool left_ = false;
};

}  // namespace game
