/*
 * The auction mini-game's scene: it binds the zone and clock nodes, reads the "Sequence" pairs,
 * starts a play when it becomes the top scene, deals three distinct sums per turn, and judges each
 * press on a zone against the largest of them. newTurn writes zoneValues_ and correctValue_, which
 * onNodePressed reads. collectRenderItems and noteLotsShown record when the dealt lots were first
 * drawn, and lotsSeenAtPress uses that to drop presses made too soon. A wrong pick sets
 * missedZone_, and onTimer's dealAfterMiss clears it and deals again. The static pacedScore family
 * replays a steady bidder's play without a scene, for setting score targets.
 */
#include "game/minigames/GMiniGameAuctionScene.h"
#include "engine/controls/ButtonNode.h"
#include "engine/core/ContentType.h"
#include "engine/core/ControlNode.h"
#include "engine/core/IContentManager.h"
#include "engine/core/Logger.h"
#include "engine/core/MathRoutines.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SetProps.h"
#include "engine/core/State.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/core/TextRoutines.h"
#include "engine/platform/CursorControl.h"
#include "engine/platform/EngineDevice.h"
#include "engine/visual/PropertyDataVisual.h"
#include "engine/visual/SpriteNode.h"
#include "engine/visual/TextNode.h"
#include "game/common/GeometryNodes.h"
#include "game/config/ConfigReading.h"
#include "game/world/PathMovers.h"

#include <algorithm>

namespace game {

using namespace engine;

namespace {

// The node type id of the comic scene, checked with isOfType in leaveToMenu.
constexpr int32_t kComicsSceneType = 1127;
const char* const kMoneyFolder = "levels/minigame_auction/Money/";

}  // namespace

GMiniGameAuctionScene::GMiniGameAuctionScene(const CreationContext* context, BaseNode* parent, BaseNode* manager,
                                             bool mostDerived)
    : GMiniGameScene(context, parent, manager, false) {
    // The clock ticks every 10 ms, so kLookMs of game time is 25 ticks and kMissShownMs is 70.
    setPeriod(kTimerMs);
    // The base is built with mostDerived false, and the link is made here with the caller's flag
    // instead.
    linkToParent(parent, mostDerived);
}

GMiniGameAuctionScene::~GMiniGameAuctionScene() = default;

stringc GMiniGameAuctionScene::moneyImagePath(int32_t value, bool over) {
    // The folder, then the value as text, then "over.png" for the hovered image or ".png" for the
    // normal one.
    return stringc(kMoneyFolder) + numberText(value) + (over ? "over.png" : ".png");
}

void GMiniGameAuctionScene::onLoaded() {
    GMiniGameScene::onLoaded();
    // Every binding is cleared first, so a scene file lacking a node leaves that pointer null
    // rather than pointing at an earlier node.
    for (HeldNode<ControlNode>& zone : zones_) zone = nullptr;
    timeLeftText_ = nullptr;
    longArrow_ = nullptr;
    clockSector_ = nullptr;
    scoreText_ = nullptr;
    BaseNode* scene = findChild(makeNameId("Scene"), 1);
    if (!scene) return;
    if (BaseNode* game = scene->findChild(makeNameId("Game"), 1)) {
        const char* names[kZoneCount] = {"Zone1", "Zone2", "Zone3"};
        for (int32_t i = 0; i < kZoneCount; ++i) {
            zones_[i] = nodeCast<ControlNode>(game->findChild(makeNameId(names[i]), 1));
            // A lot is picked again at once where it was picked: each click
            // on it in play is a bid, the second half of a double click too.
            if (auto* lot = nodeCast<ButtonNode>(zones_[i].get())) lot->setPlayPiece(true);
        }
    }
    if (BaseNode* ui = scene->findChild(makeNameId("UI"), 1)) {
        timeLeftText_ = nodeCast<TextNode>(ui->findChild(makeNameId("TimeLeft"), 1));
        longArrow_ = ui->findChild(makeNameId("LongArrow"), 1);
        clockSector_ = nodeCast<::GEllipseSectorNode>(ui->findChild(makeNameId("Ellipse"), 1));
        scoreText_ = nodeCast<TextNode>(ui->findChild(makeNameId("ScoreText"), 1));
    }
}

void GMiniGameAuctionScene::readExtraElement(XmlReader& reader) {
    if (reader.getNodeName() != L"Sequence") return;
    // A later "Sequence" replaces the earlier one instead of adding to it.
    sequence_.clear();
    if (reader.isEmptyElement()) {
        reader.finishEmptyElement();
        return;
    }
    // Stops at the matching end tag; if the stream ends first, the pairs read so far remain.
    while (reader.read()) {
        const irr::io::EXML_NODE type = reader.getNodeType();
        if (type == irr::io::EXN_ELEMENT_END && reader.getNodeName() == L"Sequence") return;
        if (type == irr::io::EXN_ELEMENT && reader.getNodeName() == L"S") {
            // Each "S" gives a pair (M, D); a missing M reads as 2 and a missing D as 1.
            sequence_.emplace_back(reader.getAttributeValueAsInt(L"M", 2), reader.getAttributeValueAsInt(L"D", 1));
        }
    }
}

bool GMiniGameAuctionScene::onSceneActivated(SceneActivatedEvent* event) {
    if (GMiniGameScene::onSceneActivated(event)) return true;
    // Only the activation that brings this scene up starts a play.
    if (!event || event->getSecondScene() != this) return false;
    playMusic();
    if (!hasMaxLevelTime() && maxLevelTime == 0) {
        // Without a limit the play would never end.
        getLogger().log("The auction has no MaxLevelTime; the time limit is 60000 ms", "", LOG_ERROR);
        maxLevelTime = kDefaultMaxLevelTime;
    }
    correctValue_ = 0;
    turnCount_ = 0;
    score = 0;
    reward_ = kReward;
    missedZone_ = -1;
    missShownForMs_ = 0;
    playTimeMs = 0;
    // A negative limit is shown as 0:00.
    if (timeLeftText_) timeLeftText_->setText(formatMinutesSeconds(static_cast<uint32_t>(std::max(maxLevelTime, 0))));
    if (longArrow_) {
        longArrow_->setRotation(vector3df(0, 0, 0));
    }
    if (clockSector_) clockSector_->setAngle1(0);
    if (scoreText_) scoreText_->setText(formatWithSeparator(score, L','));
    // turnCount_ was just reset, so the first deal is always 1, 2 and 3, and the right value is 3.
    newTurn();
    setPhase(Intro);
    return true;
}

void GMiniGameAuctionScene::newTurn() {
    RandomGenerator& random = getRandomGenerator();
    int32_t middle = 2;
    // The range of the middle value widens as turns are played: example, on turn 4 middle is drawn
    // from 3 to 5.
    if (turnCount_ == 0) {
        middle = 2;
    } else if (turnCount_ < 3) {
        middle = random.rangeInt(2, 3);
    } else if (turnCount_ < 6) {
        middle = random.rangeInt(3, 5);
    } else {
        middle = random.rangeInt(2, 6);
    }
    // low < middle < high always holds, so high is the unique largest value and the right pick.
    // Example: middle 5 gives high 6 and a low of 4 or less.
    int32_t low = middle - 1;
    int32_t high = middle + 1;
    if (middle == 5) {
        low -= random.rangeInt(0, 2);
    } else if (middle == 3 || middle == 4) {
        low -= random.rangeInt(0, 1);
        high += random.rangeInt(0, 1);
    }
    int32_t values[kZoneCount] = {low, middle, high};
    auto rotate = [&values] { std::rotate(values, values + 1, values + kZoneCount); };
    // Each rotation shifts the values left by one zone, so the right value lands in a random zone.
    for (uint32_t turns = random.nextMT() % kZoneCount; turns > 0; --turns) rotate();
    correctValue_ = high;
    lotsShownForMs_ = 0;
    EngineDevice* engine = getEngine();
    // The press count at the deal lets lotsSeenAtPress tell a new press by the player from one
    // that was already counted.
    pressesAtDeal_ = engine ? engine->getLeftPressCount() : 0;
    // Resetting the frame lets collectRenderItems mark the next frame that draws the new lots.
    lotsFrame_ = 0;
    lotsShown_ = false;
    // The three values differ, so one of the three rotations differs from the
    // last turn's zones.
    for (int32_t tries = 0; tries < kZoneCount && std::equal(values, values + kZoneCount, zoneValues_); ++tries) {
        rotate();
    }
    for (int32_t i = 0; i < kZoneCount; ++i) {
        zoneValues_[i] = values[i];
        setZoneMoney(i, values[i]);
    }
}

void GMiniGameAuctionScene::setZoneMoney(int32_t zone, int32_t value) {
    ControlNode* control = getZone(zone);
    SpriteNode* sprite = control ? nodeCast<SpriteNode>(control->findChild(makeNameId("Obj"), 1)) : nullptr;
    if (!sprite) return;
    IContentManager* content = getContentManager();
    // Both images are loaded before anything is changed. A load that is not an atlas texture
    // becomes a null image after the casts below.
    CountedRef<Content> normalLoaded(content ? content->load(ContentType::AtlasTexture, moneyImagePath(value, false), true)
                                             : nullptr);
    CountedRef<Content> overLoaded(content ? content->load(ContentType::AtlasTexture, moneyImagePath(value, true), true)
                                           : nullptr);
    auto* normal = dynamic_cast<AtlasTextureContent*>(normalLoaded.get());
    auto* over = dynamic_cast<AtlasTextureContent*>(overLoaded.get());
    sprite->setFlipX(getRandomGenerator().nextMWC() % 2 == 0);
    // The current image follows the hover at once, because no state change will happen until the
    // pointer moves.
    sprite->setAtlasTexture(control->isHovered() ? over : normal);
    struct StateImage {
        const char* state;
        AtlasTextureContent* image;
    };
    // Each state's SetProps is rewritten, so that later hover and press changes show this value
    // instead of the previous one; "Pressed" uses the normal image.
    for (const StateImage& entry : {StateImage{"Normal", normal}, StateImage{"NormalHover", over},
                                    StateImage{"Pressed", normal}}) {
        State* state = sprite->getState(makeNameId(entry.state));
        // The first animator; a scene file may give the image as a start
        // animator instead, which does not hold up the button's states.
        Base* first = state ? state->getAnimator(0) : nullptr;
        if (!first && state && !state->getAnimatorList(State::StartAnimators).empty()) {
            first = state->getAnimatorList(State::StartAnimators)[0];
        }
        // A state whose first animator is not a SetProps keeps its old image.
        if (!first || !first->isOfType(SetProps::kTypeId)) continue;
        auto* setProps = dynamic_cast<SetProps*>(first);
        PropertySet* values = setProps ? setProps->getPropertySet() : nullptr;
        if (values) values->set("AtlasTexture", CountedRef<IPropertyData>(new CPropertyDataAtlasTexture(entry.image)));
    }
}

void GMiniGameAuctionScene::showClock() {
    const int32_t played = saturatingInt(static_cast<double>(playTimeMs));
    const int32_t left = std::max(maxLevelTime - played, 0);
    // No limit shows a full clock (the play ends at once anyway).
    const float turned = maxLevelTime > 0 ? std::min(static_cast<float>(static_cast<double>(playTimeMs) * 360.0 /
                                                                        static_cast<double>(maxLevelTime)),
                                                     360.0f)
                                          : 0.0f;
    if (timeLeftText_) timeLeftText_->setText(formatMinutesSeconds(static_cast<uint32_t>(left)));
    if (longArrow_) {
        longArrow_->setRotation(vector3df(0, 0, turned));
    }
    if (clockSector_) clockSector_->setAngle1(static_cast<int32_t>(turned));
}

bool GMiniGameAuctionScene::onTimer(uint32_t periodMs) {
    // When the base declines the tick, nothing here advances.
    if (!GMiniGameScene::onTimer(periodMs)) return false;
    // This keeps counting outside Playing too, and newTurn resets it at each deal.
    lotsShownForMs_ = saturatingAdd(lotsShownForMs_, saturatingInt(static_cast<double>(periodMs)));
    noteLotsShown();
    // The clock stops with the play: a finished play neither counts on nor
    // ends again.
    if (phase != Playing || isPlayCompleted()) return true;
    showClock();
    if (missedZone_ >= 0) dealAfterMiss(periodMs);
    // The test is strict, so a bid at exactly the limit still scores, as pacedScore assumes.
    if (playTimeMs > static_cast<uint32_t>(std::max(maxLevelTime, 0))) complete();
    return true;
}

void GMiniGameAuctionScene::leaveToMenu() {
    SceneNode* loading = getSceneBelow();
    SceneNode* opener = loading ? loading->getSceneBelow() : nullptr;
    // Back to the comic that started the auction, else past the scene that
    // opened the loading scene too (a missing one counts as no comic).
    if (opener && opener->isOfType(kComicsSceneType)) {
        // Comic opener: close one scene below as well.
        closeWithScenesBelow(1);
        return;
    }
    // Otherwise close two scenes below.
    closeWithScenesBelow(2);
}

void GMiniGameAuctionScene::launchFlyingNumber() {
    SceneManager* manager = getSceneManager();
    TemplateCollectionNode* templates = manager ? manager->getTemplateCollection() : nullptr;
    GTextTrailNode* trail = templates ? nodeCast<GTextTrailNode>(templates->getTemplate(makeNameId("TextTrailStar"))) : nullptr;
    BaseNode* scene = findChild(makeNameId("Scene"), 1);
    BaseNode* game = scene ? scene->findChild(makeNameId("Game"), 1) : nullptr;
    if (!trail || !game) return;
    vector3df point(0, 0, 0);
    EngineDevice* engine = getEngine();
    CursorControl* cursor = engine ? engine->getCursorControl() : nullptr;
    if (cursor) {
        const irr::core::position2d<irr::s32> at = cursor->getPosition();
        matrix4 inverse;
        // Converts the cursor's screen position into this scene's coordinates. If the transform
        // cannot be inverted, the number starts at the origin.
        if (getAbsoluteTransform().getInverse(inverse)) {
            point = vector3df(static_cast<float>(at.X), static_cast<float>(at.Y), 0);
            inverse.transformVect(point);
        }
    }
    auto* flying = nodeCast<GTextTrailNode>(trail->clone(game, game->getManager()));
    if (!flying) return;
    flying->setVisible(true);
    flying->setSpeed(kTrailSpeed);
    flying->start({vector2df(point.X, point.Y), vector2df(kScoreX, kScoreY)}, kNoName, false, false);
    // This is called before reward_ is updated, so it shows the points this bid earns.
    flying->setText(stringw(reward_));
}

// A wrong bid shows on its lot: the zone's "Miss" child, when it has one,
// plays its "Missed" state over the lots the player judged; they stay until
// the miss has been seen (dealAfterMiss).
void GMiniGameAuctionScene::showMiss(int32_t zone) {
    // While missedZone_ is 0 or more, presses are not bids and onTimer runs dealAfterMiss.
    missedZone_ = zone;
    missShownForMs_ = 0;
    if (BaseNode* miss = missNote(zone)) miss->setState(makeNameId("Missed"), nullptr);
}

BaseNode* GMiniGameAuctionScene::missNote(int32_t zone) const {
    ControlNode* control = getZone(zone);
    return control ? control->findChild(makeNameId("Miss"), 1) : nullptr;
}

void GMiniGameAuctionScene::dealAfterMiss(uint32_t periodMs) {
    missShownForMs_ = saturatingAdd(missShownForMs_, saturatingInt(static_cast<double>(periodMs)));
    // Example: a note that hides at 900 ms lets the deal happen on the first tick after that. A
    // zone with no note deals at 700 ms, and a note that never hides deals at 2000 ms.
    if (missShownForMs_ < kMissShownMs) return;
    BaseNode* miss = missNote(missedZone_);
    if (miss && miss->isVisible() && missShownForMs_ < kMissShownMaxMs) return;
    missedZone_ = -1;
    missShownForMs_ = 0;
    newTurn();
}

int32_t GMiniGameAuctionScene::rewardAfterBid(int32_t reward, bool right) {
    if (!right) return kReward;
    // reward_ starts at and resets to kReward, and only grows below it, so in play it stays at
    // kReward.
    return reward < kReward ? reward + 1 : reward;
}

int32_t GMiniGameAuctionScene::pacedScore(int32_t maxLevelTimeMs, int32_t intervalMs, int32_t missedBid) {
    if (maxLevelTimeMs <= 0 || intervalMs < kLookMs) return 0;
    int32_t score = 0;
    int32_t reward = kReward;
    int32_t bid = 0;
    // at is 64-bit, so adding intervals near the int32 limit cannot wrap.
    for (int64_t at = intervalMs; at <= maxLevelTimeMs; at += intervalMs, ++bid) {
        const bool right = bid != missedBid;
        if (right) {
            score = saturatingAdd(score, reward);
        } else {
            // The missed bid's lots wait longest before the next interval starts. Example: a 1000
            // ms limit at a 300 ms interval scores 45 with no miss, but missing bid 0 pushes the
            // next bid to 2600 ms, so it scores 0.
            at += kMissShownMaxMs;
        }
        reward = rewardAfterBid(reward, right);
    }
    return score;
}

int32_t GMiniGameAuctionScene::flawlessScore(int32_t maxLevelTimeMs, int32_t intervalMs) {
    return pacedScore(maxLevelTimeMs, intervalMs, -1);
}

int32_t GMiniGameAuctionScene::oneMissScore(int32_t maxLevelTimeMs, int32_t intervalMs) {
    if (maxLevelTimeMs <= 0 || intervalMs < kLookMs) return 0;
    const int64_t bids = maxLevelTimeMs / intervalMs;
    int32_t least = flawlessScore(maxLevelTimeMs, intervalMs);
    // Every bid position that fits is tried. Example: 3000 ms at 500 ms scores 90 flawless; a miss
    // on the last bid gives 75, and a miss on the first gives 15, which is returned.
    for (int64_t missed = 0; missed < bids; ++missed) {
        least = std::min(least, pacedScore(maxLevelTimeMs, intervalMs, static_cast<int32_t>(missed)));
    }
    return least;
}

bool GMiniGameAuctionScene::onNodePressed(NodePressedEvent* event) {
    if (GMiniGameScene::onNodePressed(event)) return true;
    BaseNode* node = event ? event->getNode() : nullptr;
    if (!node) return false;
    // The menu button leaves in any phase.
    if (node->getName() == makeNameId("MenuButton")) {
        leaveToMenu();
        return true;
    }
    int32_t hit = -1;
    for (int32_t i = 0; i < kZoneCount; ++i) {
        if (zones_[i] && node == zones_[i]) hit = i;
    }
    // Phases ordered before Caption take no picks.
    if (phase < Caption) return false;
    if (phase == Caption) {
        // This click only dismisses the caption.
        setPhase(Playing);
        return false;
    }
    // While a miss shows, the lots it was made on are no bid.
    if (hit < 0 || isPlayCompleted() || missedZone_ >= 0) return false;
    // Lots dealt too lately to have been seen are no bid.
    if (!lotsSeenAtPress()) return false;
    const bool right = zoneValues_[hit] == correctValue_;
    if (right) {
        playCue("ObjFound");
        launchFlyingNumber();
        score = saturatingAdd(score, reward_);
        if (scoreText_) scoreText_->setText(formatWithSeparator(score, L','));
    } else {
        playCue("ButtonMissed");
        showMiss(hit);
    }
    // turnCount_ counts wrong bids as well as right ones, and it is what widens newTurn's range of
    // values.
    reward_ = rewardAfterBid(reward_, right);
    turnCount_ += 1;
    // A miss deals the next sums once it has been seen.
    if (right) newTurn();
    return false;
}

void GMiniGameAuctionScene::collectRenderItems(RenderList& list) {
    noteLotsShown();
    const uint32_t before = list.size();
    GMiniGameScene::collectRenderItems(list);
    EngineDevice* engine = getEngine();
    // Marks the frame that is being built now, but only once the scene has actually added
    // something to draw.
    if (lotsFrame_ == 0 && list.size() > before && engine) lotsFrame_ = engine->getFramesShown() + 1;
}

void GMiniGameAuctionScene::noteLotsShown() {
    if (lotsShown_ || lotsFrame_ == 0) return;
    EngineDevice* engine = getEngine();
    // Seen later than its own frame's end, the time is that of a later frame:
    // a later start, never an earlier one.
    if (!engine || engine->getFramesShown() < lotsFrame_) return;
    lotsShown_ = true;
    // The time of the last frame shown, which is the first that drew the lots, or a later one.
    lotsShownAtMs_ = engine->getLastFrameShownMs();
}

bool GMiniGameAuctionScene::lotsSeenAtPress() {
    noteLotsShown();
    EngineDevice* engine = getEngine();
    uint32_t madeMs = 0;
    // A press of the player's own since the deal: from the lots' first
    // showing to its making. A press made before they were shown, however
    // late the game read it, was meant for the lots before.
    if (engine && engine->getLeftPressCount() != pressesAtDeal_ && engine->getLastLeftPressMadeMs(madeMs))
        return lotsShown_ && static_cast<int32_t>(madeMs - lotsShownAtMs_) >= kLookMs;
    // When there is no new press by the player, or its time is unknown, game time since the deal
    // decides.
    return lotsShownForMs_ >= kLookMs;
}

}  // namespace game
