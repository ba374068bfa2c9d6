#pragma once
// The auction mini-game: three sums of money lie in three zones and the
// player picks the largest before the clock runs out. A right pick scores,
// sends a flying number to the score and deals new sums; a wrong pick costs
// the turn: its miss shows on the lots the player judged, which stay until
// the miss has been seen, and then new sums are dealt. When the time limit
// has passed the play is saved and the results scene opens.
#include "game/common/HeldNode.h"
#include "game/minigames/GMiniGameScene.h"

#include <utility>
#include <vector>

namespace engine {
class ControlNode;
class TextNode;
}  // namespace engine

class GEllipseSectorNode;

namespace game {

class GMiniGameAuctionScene : public GMiniGameScene {
    ENGINE_NODE_TYPE(GMiniGameAuctionScene, GMiniGameScene, 1132)

public:
    static constexpr uint32_t kTimerMs = 10;
    static constexpr int32_t kReward = 15;
    static constexpr int32_t kZoneCount = 3;
    // How long the lots of a wrong bid stay at least, with its miss shown
    // over them, before the next sums are dealt; they stay on while the
    // lot's "Miss" note still shows, up to kMissShownMaxMs (a note that
    // never hides must not stop the auction). Bids meanwhile do not count.
    static constexpr int32_t kMissShownMs = 700;
    static constexpr int32_t kMissShownMaxMs = 2000;
    // How long newly dealt lots must have been on show before a press on
    // them bids: about the least a person takes to look at what changed.
    // A press sooner than that (the second half of a habitual double click
    // on the lot that scored, landing on the lots dealt meanwhile) was meant
    // for the lots before, and bids nothing: no score, no miss, no turn.
    // The player's own press is timed from the end of the first frame that
    // showed the lots to when he made it, whatever frames the game took to
    // read it; a press the game made itself, by the game's time since the
    // deal.
    static constexpr int32_t kLookMs = 250;
    // Used when the configuration gives no time limit.
    static constexpr int32_t kDefaultMaxLevelTime = 60000;
    // Where the flying numbers land: on the score display.
    static constexpr float kScoreX = 860.0f;
    static constexpr float kScoreY = 737.0f;
    static constexpr float kTrailSpeed = 300.0f;

    GMiniGameAuctionScene(const engine::CreationContext* context, engine::BaseNode* parent,
                          engine::BaseNode* manager, bool mostDerived = true);
    ~GMiniGameAuctionScene() override;

    // The base binding, then "Scene" > "Game" > "Zone1".."Zone3" and
    // "Scene" > "UI" > "TimeLeft", "LongArrow", "Ellipse", "ScoreText".
    void onLoaded() override;
    // Becoming the top scene starts a new play.
    bool onSceneActivated(engine::SceneActivatedEvent* event) override;
    // The menu button leaves; a zone is a pick (the first click only
    // dismisses the caption).
    bool onNodePressed(engine::NodePressedEvent* event) override;
    // Runs the clock while playing and ends the play once the limit has passed.
    bool onTimer(uint32_t periodMs) override;
    // "Sequence" > "S" (M, D) pairs.
    void readExtraElement(engine::XmlReader& reader) override;
    // Notes the frame that first draws the lots dealt last.
    void collectRenderItems(engine::RenderList& list) override;

    // Deals the sums of the next turn; they take bids once they have been
    // on show for kLookMs.
    void newTurn();
    // Shows the money of the value in the zone (0 to 2), following its hover
    // and press states.
    void setZoneMoney(int32_t zone, int32_t value);

    // The points of the next right bid after a bid: the reward grows by one
    // after a right bid up to kReward and starts again at kReward after a
    // wrong one (so every right bid scores kReward).
    static int32_t rewardAfterBid(int32_t reward, bool right);
    // The score of a bidder who bids intervalMs after each deal of lots in a
    // play limited to maxLevelTimeMs (a bid at the limit still counts: the
    // play ends only after it), each right bid paid as the play pays it. The
    // bid numbered missedBid (from 0; -1 for none) is wrong: it scores
    // nothing, and its lots wait the longest a miss shows (kMissShownMaxMs)
    // before the next ones are dealt. 0 for a limit of 0 or less and for an
    // interval under kLookMs, whose bids come before the lots could be seen.
    static int32_t pacedScore(int32_t maxLevelTimeMs, int32_t intervalMs, int32_t missedBid);
    // The score of such a bidder who never misses.
    static int32_t flawlessScore(int32_t maxLevelTimeMs, int32_t intervalMs);
    // The least such a bidder scores with one miss, wherever it falls: what
    // a medal set at that pace asks for, so that one slip still earns it.
    static int32_t oneMissScore(int32_t maxLevelTimeMs, int32_t intervalMs);

    const int32_t* getZoneValues() const { return zoneValues_; }
    int32_t getCorrectValue() const { return correctValue_; }
    int32_t getTurnCount() const { return turnCount_; }
    int32_t getReward() const { return reward_; }
    // The zone of the wrong bid whose miss is showing (the lots wait), or -1.
    int32_t getMissedZone() const { return missedZone_; }
    const std::vector<std::pair<int32_t, int32_t>>& getSequence() const { return sequence_; }
    engine::ControlNode* getZone(int32_t zone) const {
        return zone >= 0 && zone < kZoneCount ? zones_[zone].get() : nullptr;
    }
    engine::TextNode* getTimeLeftText() const { return timeLeftText_; }
    engine::TextNode* getScoreText() const { return scoreText_; }
    engine::BaseNode* getLongArrow() const { return longArrow_; }
    ::GEllipseSectorNode* getClockSector() const { return clockSector_; }

    // The image paths of a value: normal and hovered.
    static engine::stringc moneyImagePath(int32_t value, bool over);

private:
    void showClock();
    void leaveToMenu();
    void launchFlyingNumber();
    void showMiss(int32_t zone);
    engine::BaseNode* missNote(int32_t zone) const;
    void dealAfterMiss(uint32_t periodMs);
    // Whether the press now bidding came once the lots could have been seen.
    bool lotsSeenAtPress();
    void noteLotsShown();

    HeldNode<engine::TextNode> timeLeftText_;
    HeldNode<engine::BaseNode> longArrow_;
    HeldNode<::GEllipseSectorNode> clockSector_;
    HeldNode<engine::TextNode> scoreText_;
    HeldNode<engine::ControlNode> zones_[kZoneCount];
    int32_t zoneValues_[kZoneCount] = {0, 0, 0};
    int32_t correctValue_ = 0;
    int32_t turnCount_ = 0;
    int32_t reward_ = 0;
    int32_t missedZone_ = -1;
    int32_t missShownForMs_ = 0;
    // The game's time since the lots on show were dealt.
    int32_t lotsShownForMs_ = 0;
    // The device's left presses when they were dealt, the frame that first
    // drew them (0 before one did) and, once it was shown, the device
    // clock's real time then.
    uint32_t pressesAtDeal_ = 0;
    uint32_t lotsFrame_ = 0;
    bool lotsShown_ = false;
    uint32_t lotsShownAtMs_ = 0;
    std::vector<std::pair<int32_t, int32_t>> sequence_;
};

}  // namespace game
