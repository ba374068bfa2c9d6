// Path movers: positions, depth and direction states along a known walk in
// simulated time, the end event, loops and reversed walks, bad walks, the
// direction sectors, scattered path points, and the four self-driven kinds on
// a scene's scheduler (first-draw set-up, flapping, standing, dying, leaving).
#include "game/world/PathMovers.h"
#include "engine/core/Event.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/SceneNode.h"
#include "engine/core/TimerScheduler.h"
#include "engine/visual/TextNode.h"
#include "game/config/LevelPaths.h"
#include "game/level/GGameLevelScene.h"
#include "support/LogCapture.h"
#include "support/SeededRandom.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using game::GBirdNode;
using game::GCarNode;
using game::GPathMovableNode;
using game::GPedestrianNode;
using game::GSelfDrivenMoverNode;
using game::GTextTrailNode;

namespace {

// A child that writes down every state it is asked to enter.
class StateJournalNode : public BaseNode {
public:
    StateJournalNode(BaseNode* parent, const char* name, std::vector<std::string>& journal)
        : BaseNode(nullptr, parent, nullptr), journal_(journal) {
        setName(makeNameId(name));
    }
    void setState(NameId state, StateResolver resolver, NameId report) override {
        journal_.push_back(nameOfId(state).c_str());
        BaseNode::setState(state, resolver, report);
    }

private:
    std::vector<std::string>& journal_;
};

// A parent that writes down the end-of-walk events of its children.
class TagJournalNode : public BaseNode {
public:
    TagJournalNode() : BaseNode(nullptr, nullptr, nullptr) {}
    bool onEvent70(NodeTagReachedEvent* event) override {
        if (event && event->getNode() && nodeCast<GPathMovableNode>(event->getNode()))
            tags.push_back({event->getNode(), event->getName()});
        return BaseNode::onEvent70(event);
    }
    struct Tag {
        BaseNode* node;
        NameId tag;
    };
    std::vector<Tag> tags;
};

class PathMoverTest : public ::testing::Test {
protected:
    PathMoverTest() { testing_support::seedRandom(77u); }

    // A plain mover under the journal parent with a "Body" child.
    GPathMovableNode* addMover() {
        auto* mover = new GPathMovableNode(nullptr, parent_.get(), nullptr);
        mover->release();  // the parent holds it
        new StateJournalNode(mover, "Body", states_);
        mover->getChild(0)->release();
        return mover;
    }

    static void expectAt(const GPathMovableNode* mover, float x, float y) {
        EXPECT_NEAR(mover->getPosition().X, x, 1e-3f);
        EXPECT_NEAR(mover->getPosition().Y, y, 1e-3f);
        EXPECT_EQ(mover->getPosition().Z, mover->getPosition().Y) << "depth follows y";
    }

    CountedRef<TagJournalNode> parent_{new TagJournalNode()};
    std::vector<std::string> states_;
};

const std::vector<vector2df> kL = {{0.0f, 0.0f}, {100.0f, 0.0f}, {100.0f, 100.0f}};

}  // namespace

TEST_F(PathMoverTest, WalksAKnownPathAtItsSpeedTurningAtEachCorner) {
    GPathMovableNode* mover = addMover();
    mover->start(kL);
    expectAt(mover, 0.0f, 0.0f);
    EXPECT_EQ(states_, (std::vector<std::string>{"Start", "Right"}));

    struct Step {
        uint32_t ms;
        float x, y;
        const char* direction;
    };
    const Step steps[] = {
        {250, 25.0f, 0.0f, "Right"},  {500, 75.0f, 0.0f, "Right"},  {250, 100.0f, 0.0f, "Down"},
        {300, 100.0f, 30.0f, "Down"}, {690, 100.0f, 99.0f, "Down"},
    };
    for (const Step& s : steps) {
        mover->update(s.ms);
        SCOPED_TRACE(s.ms);
        expectAt(mover, s.x, s.y);
        EXPECT_EQ(nameOfId(mover->getDirectionState()), s.direction);
        EXPECT_TRUE(mover->isWalking());
    }
    EXPECT_EQ(states_, (std::vector<std::string>{"Start", "Right", "Down"}));
    EXPECT_TRUE(parent_->tags.empty());
}

TEST_F(PathMoverTest, TheEndEventReachesTheParentDuringTheUpdateThatEndsTheWalk) {
    GPathMovableNode* mover = addMover();
    mover->start({{10.0f, 50.0f}, {110.0f, 50.0f}}, makeNameId("MovingTo"));
    mover->update(600);
    mover->update(399);
    EXPECT_TRUE(parent_->tags.empty());
    mover->update(1);
    ASSERT_EQ(parent_->tags.size(), 1u);
    EXPECT_EQ(parent_->tags[0].node, mover);
    EXPECT_EQ(nameOfId(parent_->tags[0].tag), "MovingTo");
    expectAt(mover, 110.0f, 50.0f);
    EXPECT_FALSE(mover->isWalking());
    EXPECT_EQ(states_.back(), "Stop");
    // Further updates do nothing.
    mover->update(1000);
    EXPECT_EQ(parent_->tags.size(), 1u);
    expectAt(mover, 110.0f, 50.0f);

    // Without a tag the event carries -1.
    GPathMovableNode* other = addMover();
    other->start({{0.0f, 0.0f}, {0.0f, 10.0f}});
    other->update(100);
    ASSERT_EQ(parent_->tags.size(), 2u);
    EXPECT_EQ(parent_->tags[1].tag, kNoName);
}

TEST_F(PathMoverTest, TheEndEventMayDropTheMover) {
    // An owner that removes the mover on hearing of the end: the mover's
    // update must not touch itself afterwards.
    class DroppingParent : public TagJournalNode {
    public:
        bool onEvent70(NodeTagReachedEvent* event) override {
            const bool handled = TagJournalNode::onEvent70(event);
            if (nodeCast<GPathMovableNode>(event->getNode())) removeChild(event->getNode());
            return handled;
        }
    };
    CountedRef<DroppingParent> parent(new DroppingParent());
    auto* mover = new GPathMovableNode(nullptr, parent.get(), nullptr);
    mover->release();
    mover->start({{0.0f, 0.0f}, {10.0f, 0.0f}});
    mover->update(1000);
    EXPECT_EQ(parent->tags.size(), 1u);
    EXPECT_EQ(parent->getChildCount(), 0u);
}

TEST_F(PathMoverTest, ALongStepTurnsOncePerSegmentPassedAndKeepsTheRemainder) {
    GPathMovableNode* mover = addMover();
    // Right, up, left, down: four segments of 10.
    mover->start({{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, -10.0f}, {0.0f, -10.0f}, {0.0f, 0.0f}});
    states_.clear();
    mover->setSpeed(10.0f);
    mover->update(2500);  // 25 units: two segments passed, half of the third
    EXPECT_EQ(states_, (std::vector<std::string>{"Up", "Left"}));
    expectAt(mover, 5.0f, -10.0f);
    EXPECT_NEAR(mover->getTravelled(), 5.0f, 1e-4f);
}

TEST_F(PathMoverTest, ALoopGoesBackToItsFirstPointAndNeverEnds) {
    GPathMovableNode* mover = addMover();
    // A(0,0) B(100,0) C(100,100); C back to A is 141.42 long.
    mover->start(kL, makeNameId("End"), false, true);
    mover->update(2000);  // at C
    expectAt(mover, 100.0f, 100.0f);
    mover->update(1000);  // on the way from C to A
    const float t = 100.0f / std::sqrt(2.0f);
    expectAt(mover, 100.0f - t, 100.0f - t);
    EXPECT_EQ(nameOfId(mover->getDirectionState()), "LeftUp");
    mover->update(415);  // 141.5 of 141.42: just past A, walking to B again
    EXPECT_EQ(nameOfId(mover->getDirectionState()), "Right");
    for (int i = 0; i < 100; ++i) mover->update(997);
    EXPECT_TRUE(mover->isWalking());
    EXPECT_TRUE(parent_->tags.empty());
}

TEST_F(PathMoverTest, AReversedWalkGoesFromTheLastPointToTheFirst) {
    GPathMovableNode* mover = addMover();
    mover->start(kL, kNoName, true, false);
    expectAt(mover, 100.0f, 100.0f);
    EXPECT_EQ(nameOfId(mover->getDirectionState()), "Up");
    mover->update(1500);
    expectAt(mover, 50.0f, 0.0f);
    EXPECT_EQ(nameOfId(mover->getDirectionState()), "Left");
}

TEST_F(PathMoverTest, BadWalksNeitherHangNorMove) {
    testing_support::LogCapture log;
    GPathMovableNode* mover = addMover();
    // One point: the mover stands on it and walks nothing.
    mover->start({{5.0f, 6.0f}});
    EXPECT_TRUE(log.contains("fewer than two points"));
    EXPECT_FALSE(mover->isWalking());
    expectAt(mover, 5.0f, 6.0f);
    mover->update(100);
    mover->stop();
    mover->start({});
    expectAt(mover, 5.0f, 6.0f);

    // A loop whose points all coincide stops at the first update.
    log.clear();
    mover->start({{7.0f, 7.0f}, {7.0f, 7.0f}, {7.0f, 7.0f}}, kNoName, false, true);
    mover->update(30);
    EXPECT_FALSE(mover->isWalking());
    EXPECT_TRUE(log.contains("no length"));
    expectAt(mover, 7.0f, 7.0f);
    EXPECT_EQ(states_.back(), "Stop");
    EXPECT_TRUE(parent_->tags.empty());

    // Without a loop a zero-length walk simply ends.
    mover->start({{1.0f, 1.0f}, {1.0f, 1.0f}}, makeNameId("Here"));
    mover->update(0);
    ASSERT_EQ(parent_->tags.size(), 1u);
}

TEST_F(PathMoverTest, StopAbandonsTheWalkWhereTheMoverStands) {
    GPathMovableNode* mover = addMover();
    mover->start(kL);
    mover->update(500);
    mover->stop();
    EXPECT_EQ(states_.back(), "Stop");
    EXPECT_FALSE(mover->isWalking());
    mover->update(500);
    expectAt(mover, 50.0f, 0.0f);
    EXPECT_TRUE(parent_->tags.empty());
}

TEST(EightWayDirectionStateTest, SectorsOfThirtyDegreesOnTheAxesAndSixtyOnTheDiagonals) {
    auto at = [](float degrees) {
        const double r = degrees * 3.14159265358979 / 180.0;
        // Screen y grows downwards: an angle upwards is a negative y.
        return nameOfId(game::eightWayDirectionState(
                            vector2df(static_cast<float>(std::cos(r)), static_cast<float>(-std::sin(r)))))
            .c_str();
    };
    const struct {
        float degrees;
        const char* state;
    } cases[] = {{0.0f, "Right"},     {14.9f, "Right"},    {15.1f, "RightUp"}, {74.9f, "RightUp"},
                 {90.0f, "Up"},       {104.9f, "Up"},      {105.1f, "LeftUp"}, {180.0f, "Left"},
                 {200.0f, "LeftDown"}, {270.0f, "Down"},   {300.0f, "RightDown"}, {344.9f, "RightDown"},
                 {345.1f, "Right"},   {-10.0f, "Right"}};
    for (const auto& c : cases) EXPECT_STREQ(at(c.degrees), c.state) << c.degrees;
    EXPECT_EQ(nameOfId(game::eightWayDirectionState(vector2df(0.0f, 0.0f))), "Right");
    EXPECT_EQ(nameOfId(game::eightWayDirectionState(vector2df(0.0f, -3.0f))), "Up");
}

TEST(RandomizedPathPointTest, PointsMoveSidewaysWithinTheirDeviations) {
    std::vector<game::PathPoint> points(3);
    points[0] = {0.0f, 0.0f, 0.0f, 0.0f};
    points[1] = {100.0f, 0.0f, 5.0f, 8.0f};
    points[2] = {100.0f, 100.0f, 0.0f, 3.0f};

    RandomGenerator random;
    random.seed(5u);
    RandomGenerator twin;
    twin.seed(5u);
    // No deviation: the point itself, and no number drawn.
    EXPECT_EQ(game::randomizedPathPoint(0, points, random), vector2df(0.0f, 0.0f));
    EXPECT_EQ(random.nextMWC(), twin.nextMWC());

    for (int i = 0; i < 50; ++i) {
        // The middle point's direction is point 2 - point 0 = (100, 100); the
        // offset lies across it.
        const vector2df p = game::randomizedPathPoint(1, points, random);
        const vector2df offset = p - vector2df(100.0f, 0.0f);
        EXPECT_NEAR(offset.X + offset.Y, 0.0f, 1e-3f);
        const float r = offset.Y / (1.0f / std::sqrt(2.0f));  // along the side vector (-1, 1) / sqrt 2
        EXPECT_GE(r, -5.0f - 1e-3f);
        EXPECT_LT(r, 8.0f + 1e-3f);
        // The last point goes along the last segment (down): sideways is x.
        const vector2df q = game::randomizedPathPoint(2, points, random);
        EXPECT_EQ(q.Y, 100.0f);
        EXPECT_LE(q.X, 100.0f);
        EXPECT_GE(q.X, 97.0f - 1e-3f);
    }
}

// ---- Self-driven kinds ---------------------------------------------------------------------

namespace {

class SelfDrivenMoverTest : public ::testing::Test {
protected:
    SelfDrivenMoverTest() {
        testing_support::seedRandom(99u);
        scene_->setTimerScheduler(&scheduler_);
        scene_->attach(nullptr, scene_.get());
        layer_ = new BaseNode(nullptr, scene_.get(), nullptr);
        layer_->release();
    }

    void frame() {
        RenderList list;
        scene_->collectRenderItems(list);
    }

    // Runs the scheduler in 10 ms steps, drawing between them as the game does.
    void run(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 10) {
            scheduler_.update(10);
            frame();
        }
    }

    template <class T>
    T* add(BaseNode* parent, std::vector<std::string>* bodyStates = nullptr) {
        T* node = new T(nullptr, parent, nullptr);
        node->release();
        if (bodyStates) {
            new StateJournalNode(node, "Body", *bodyStates);
            node->getChild(node->getChildCount() - 1)->release();
            node->onLoaded();
        }
        return node;
    }

    TimerScheduler scheduler_;
    CountedRef<SceneNode> scene_{new SceneNode(nullptr, nullptr, nullptr)};
    BaseNode* layer_ = nullptr;
};

}  // namespace

TEST_F(SelfDrivenMoverTest, ACarRegistersOnItsFirstDrawDrivesAndLeavesAtTheEnd) {
    GCarNode* car = add<GCarNode>(layer_);
    car->setSpeed(100.0f);
    car->start({{0.0f, 0.0f}, {50.0f, 0.0f}});
    EXPECT_EQ(car->getUpdateScheduler(), nullptr);
    frame();
    EXPECT_EQ(car->getUpdateScheduler(), &scheduler_);
    EXPECT_EQ(car->getTimerInterval(), 10u);
    scheduler_.update(100);
    EXPECT_NEAR(car->getPosition().X, 10.0f, 1e-3f);
    // The parent holds the only reference: the car takes itself out and dies
    // inside its own timer call.
    run(600);
    EXPECT_EQ(layer_->getChildCount(), 0u);
    run(100);

    // A car told to stay stays where its walk ended.
    GCarNode* parked = add<GCarNode>(layer_);
    parked->leaveAtEnd = false;
    parked->start({{0.0f, 0.0f}, {5.0f, 0.0f}});
    frame();
    run(200);
    ASSERT_EQ(layer_->getChildCount(), 1u);
    EXPECT_EQ(parked->getPosition().X, 5.0f);
}

TEST_F(SelfDrivenMoverTest, AMoverOutsideAnySceneWaitsForADrawInOne) {
    CountedRef<BaseNode> loose(new BaseNode(nullptr, nullptr, nullptr));
    GBirdNode* bird = add<GBirdNode>(loose.get());
    RenderList list;
    loose->collectRenderItems(list);
    EXPECT_EQ(bird->getUpdateScheduler(), nullptr);
    layer_->addChild(bird);
    loose->removeChild(bird);
    frame();
    EXPECT_EQ(bird->getUpdateScheduler(), &scheduler_);
}

TEST_F(SelfDrivenMoverTest, ABirdCrossesBetweenTwoEdgesFlappingAndLeaves) {
    std::vector<std::string> body;
    GBirdNode* bird = add<GBirdNode>(layer_, &body);
    frame();
    ASSERT_TRUE(bird->isWalking());
    EXPECT_GE(bird->getSpeed(), 25.0f);
    EXPECT_LT(bird->getSpeed(), 35.0f);
    // Both ends lie on screen edges, on two different ones.
    auto edgeOf = [](const vector2df& p) {
        if (p.Y == 0.0f) return 0;
        if (p.X == 1024.0f) return 1;
        if (p.Y == 680.0f) return 2;
        if (p.X == -20.0f) return 3;
        return -1;
    };
    const std::vector<vector2df>& walk = bird->getStoredPath();
    ASSERT_EQ(walk.size(), 2u);
    EXPECT_NE(edgeOf(walk[0]), -1);
    EXPECT_NE(edgeOf(walk[1]), -1);
    EXPECT_NE(edgeOf(walk[0]), edgeOf(walk[1]));

    // The first flap comes with the first timer call, in the walking direction.
    run(30);
    const std::string direction = nameOfId(bird->getDirectionState()).c_str();
    ASSERT_FALSE(body.empty());
    EXPECT_EQ(body.back(), direction + "_Flap");
    EXPECT_GE(bird->getFlapCountdown(), 4000u);
    EXPECT_LT(bird->getFlapCountdown(), 6000u);
    // The next flap comes when the drawn countdown runs out, whatever was drawn
    // (seeding leaves part of the generator as earlier tests left it, so the
    // path and countdown vary) and wherever the bird's 30 ms timer stands
    // against the test's steps; a crossing shorter than that ends first.
    const size_t flaps = static_cast<size_t>(std::count(body.begin(), body.end(), direction + "_Flap"));
    const uint32_t countdown = bird->getFlapCountdown();
    const float crossingMs = (walk[1] - walk[0]).getLength() / bird->getSpeed() * 1000.0f;
    run((countdown - 90) / 10 * 10);
    EXPECT_EQ(std::count(body.begin(), body.end(), direction + "_Flap"), static_cast<long>(flaps));
    if (crossingMs > static_cast<float>(countdown) + 500.0f) {
        run(200);
        EXPECT_EQ(std::count(body.begin(), body.end(), direction + "_Flap"), static_cast<long>(flaps + 1));
    }

    // A crossing takes at most (1044 + 680) / 25 seconds.
    for (int i = 0; i < 80 && layer_->getChildCount() > 0; ++i) run(1000);
    EXPECT_EQ(layer_->getChildCount(), 0u);
}

TEST_F(SelfDrivenMoverTest, RandomEdgePointsLieOnTheirEdges) {
    RandomGenerator random;
    random.seed(3u);
    for (int i = 0; i < 20; ++i) {
        const vector2df top = GBirdNode::randomEdgePoint(0, random);
        EXPECT_EQ(top.Y, 0.0f);
        EXPECT_GE(top.X, 0.0f);
        EXPECT_LT(top.X, 1024.0f);
        const vector2df right = GBirdNode::randomEdgePoint(1, random);
        EXPECT_EQ(right.X, 1024.0f);
        EXPECT_LT(right.Y, 660.0f);
        EXPECT_EQ(GBirdNode::randomEdgePoint(2, random).Y, 680.0f);
        EXPECT_EQ(GBirdNode::randomEdgePoint(3, random).X, -20.0f);
    }
}

TEST_F(SelfDrivenMoverTest, APedestrianWalksAPathOfItsLevelThenStandsLookingAround) {
    // Level scene > group > holder > pedestrian.
    CountedRef<game::GGameLevelScene> level(new game::GGameLevelScene(nullptr, nullptr, nullptr));
    level->SceneNode::setTimerScheduler(&scheduler_);
    level->attach(nullptr, level.get());
    const std::string text =
        "<LevelPaths><PedestrianPaths><Path><p p='100, 300'/><p p='900, 300'/></Path></PedestrianPaths>"
        "</LevelPaths>";
    XmlReader reader(text.data(), text.size(), "fixture");
    CountedRef<game::GLevelPaths> paths(new game::GLevelPaths());
    ASSERT_TRUE(paths->readLevelPaths(reader));
    level->setLevelPaths(paths.get());
    auto* group = new BaseNode(nullptr, level.get(), nullptr);
    group->release();
    auto* holder = new BaseNode(nullptr, group, nullptr);
    holder->release();
    std::vector<std::string> body;
    GPedestrianNode* walker = add<GPedestrianNode>(holder, &body);
    // One level too high: it stays idle where it stands.
    GPedestrianNode* idle = add<GPedestrianNode>(group);

    RenderList list;
    level->collectRenderItems(list);
    EXPECT_EQ(idle->getMode(), GPedestrianNode::Idle);
    EXPECT_EQ(idle->getUpdateScheduler(), &scheduler_);
    ASSERT_EQ(walker->getMode(), GPedestrianNode::Walking);
    EXPECT_GE(walker->getSpeed(), 10.0f);
    EXPECT_LT(walker->getSpeed(), 20.0f);
    EXPECT_EQ(walker->getPosition().X, 100.0f);
    EXPECT_EQ(body.back(), "Right");
    const int32_t walkTime = walker->getModeTimeLeft();
    EXPECT_GE(walkTime, 10000);
    EXPECT_LT(walkTime, 30000);

    // Walking until the walk time is up, then standing still for 4 to 6 s.
    for (int32_t t = 0; t < walkTime - 30; t += 30) scheduler_.update(30);
    EXPECT_EQ(walker->getMode(), GPedestrianNode::Walking);
    scheduler_.update(30);
    ASSERT_EQ(walker->getMode(), GPedestrianNode::Standing);
    const float stoodAt = walker->getPosition().X;
    const int32_t pause = walker->getModeTimeLeft();
    EXPECT_GE(pause, 4000);
    EXPECT_LT(pause, 6000);
    body.clear();
    for (int32_t t = 0; t < pause - 30; t += 30) scheduler_.update(30);
    EXPECT_EQ(walker->getPosition().X, stoodAt);
    // It looked around at least twice (every 1 to 3 s), in direction states.
    EXPECT_GE(body.size(), 2u);
    const NameId* names = game::directionStateNames();
    for (const std::string& state : body)
        EXPECT_TRUE(std::find(names, names + 8, makeNameId(state.c_str())) != names + 8) << state;
    scheduler_.update(30);
    EXPECT_EQ(walker->getMode(), GPedestrianNode::Walking);
    EXPECT_EQ(body.back(), "Right");

    // At the path's end it leaves; the holder had the only reference, so the
    // walker is gone once the holder is empty.
    for (int i = 0; i < 4000 && holder->getChildCount() > 0; ++i) scheduler_.update(30);
    EXPECT_EQ(holder->getChildCount(), 0u);
}

TEST_F(SelfDrivenMoverTest, AClonedPedestrianKeepsItsTimeRanges) {
    GPedestrianNode* source = add<GPedestrianNode>(layer_);
    source->walkTimeRange = vector2df(1.0f, 2.0f);
    source->pauseTimeRange = vector2df(3.0f, 4.0f);
    source->lookIntervalRange = vector2df(5.0f, 6.0f);
    auto* copy = nodeCast<GPedestrianNode>(source->clone(layer_, nullptr));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->walkTimeRange, vector2df(1.0f, 2.0f));
    EXPECT_EQ(copy->pauseTimeRange, vector2df(3.0f, 4.0f));
    EXPECT_EQ(copy->lookIntervalRange, vector2df(5.0f, 6.0f));

    testing_support::LogCapture log;
    EXPECT_FALSE(copy->startOnPath({{1.0f, 1.0f, 0.0f, 0.0f}}, false));
    EXPECT_TRUE(log.contains("fewer than two points"));
    EXPECT_EQ(copy->getMode(), GPedestrianNode::Idle);
}

TEST_F(SelfDrivenMoverTest, AFlyingTextFliesOverTheSceneThenDiesAndGoes) {
    std::vector<std::string> children;
    GTextTrailNode* trail = add<GTextTrailNode>(layer_);
    new StateJournalNode(trail, "Glow", children);
    trail->getChild(0)->release();
    auto* text = new TextNode(nullptr, trail, nullptr);
    text->setName(makeNameId("Text"));
    text->release();
    trail->setText(L"+150");
    EXPECT_EQ(text->getText(), L"+150");

    trail->setSpeed(300.0f);
    trail->start({{500.0f, 400.0f}, {500.0f, 100.0f}});
    children.clear();
    frame();
    EXPECT_EQ(children, (std::vector<std::string>{"Start"}));
    EXPECT_EQ(trail->getTimerInterval(), 10u);
    scheduler_.update(500);
    EXPECT_NEAR(trail->getPosition().Y, 250.0f, 1e-3f);
    EXPECT_EQ(trail->getPosition().Z, GTextTrailNode::kDepth);
    // Texts do not turn.
    EXPECT_EQ(children, (std::vector<std::string>{"Start"}));
    scheduler_.update(500);
    EXPECT_EQ(children.back(), "Die");
    EXPECT_EQ(trail->getDieTimeLeft(), GTextTrailNode::kDieTimeMs);
    scheduler_.update(1990);
    EXPECT_EQ(layer_->getChildCount(), 1u);
    scheduler_.update(10);
    EXPECT_EQ(layer_->getChildCount(), 0u);
}

TEST_F(SelfDrivenMoverTest, AMoverHeldElsewhereDropsItsTimerWhenItLeaves) {
    // A spawner holds what it spawned until its next draw: a mover that left
    // must not go on being called, nor be freed during its own call.
    struct Case {
        const char* what;
        std::function<GSelfDrivenMoverNode*()> make;
    };
    const Case cases[] = {
        {"car", [this] { return add<GCarNode>(layer_); }},
        {"flying text", [this] { return add<GTextTrailNode>(layer_); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto mover = CountedRef<GSelfDrivenMoverNode>::share(c.make());
        mover->setSpeed(100.0f);
        mover->start({{0.0f, 0.0f}, {10.0f, 0.0f}});
        frame();
        ASSERT_EQ(mover->getUpdateScheduler(), &scheduler_);
        for (int i = 0; i < 400 && mover->getParent(); ++i) scheduler_.update(10);
        EXPECT_EQ(mover->getParent(), nullptr);
        EXPECT_EQ(mover->getUpdateScheduler(), nullptr) << "the timer call answered false";
        scheduler_.update(10);
        EXPECT_EQ(mover->getRefCount(), 1);
    }
}
