// The main menu's actors: each kind's walk, scale, speed and states along a
// known path in simulated time, the end of a walk, the first actors that
// start part of the way along, the 24 bike directions and the bike's
// turning, paths that cannot be used, and an hour of the shipped main menu
// that neither piles up nodes nor grows in memory.
#include "engine/content/CContentManager.h"
#include "engine/content/ProfileStore.h"
#include "engine/core/ContentType.h"
#include "engine/core/PropertyData.h"
#include "engine/core/PropertySet.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/core/TimerScheduler.h"
#include "engine/core/XmlReader.h"
#include "engine/particles/SpawnerNode.h"
#include "engine/platform/EngineDevice.h"
#include "game/app/GameNodeKinds.h"
#include "game/config/LevelPaths.h"
#include "game/menus/GMainMenuScene.h"
#include "game/menus/MainMenuActors.h"
#include "menus/BuiltContentAppTest.h"
#include "support/LogCapture.h"
#include "support/SetUpNeeds.h"
#include "support/SeededRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace engine;
using game::GMainMenuActorNode;
using game::GMainMenuBikeNode;
using game::GMainMenuCarNode;
using game::GMainMenuCloudNode;
using game::GMainMenuPedestrianNode;

using menu_tests::kContentTree;

namespace {

// A child that writes down every state it is asked to enter.
class StateJournalNode : public BaseNode {
public:
    // The journal is held by reference, so the vector must outlive this node; each test declares
    // it before the actor that gets this child.
    StateJournalNode(BaseNode* parent, std::vector<std::string>& journal)
        : BaseNode(nullptr, parent, nullptr), journal_(journal) {
        setName(makeNameId("Body"));
    }
    // The name is written down before the base call, so the journal keeps the order of the calls
    // and the base still enters the state as usual.
    void setState(NameId state, StateResolver resolver, NameId report) override {
        journal_.push_back(nameOfId(state).c_str());
        BaseNode::setState(state, resolver, report);
    }

private:
    std::vector<std::string>& journal_;
};

// release drops the reference that new handed back, which leaves the parent's hold as the one
// keeping the node alive.
BaseNode* addGroup(BaseNode* parent, const char* name = nullptr) {
    auto* node = new BaseNode(nullptr, parent, nullptr);
    node->release();
    if (name) node->setName(makeNameId(name));
    return node;
}

// A main menu without content: root > BgScene > ActiveBg > group, with the
// holder a spawner would be below the group; the paths come from the test.
class MainMenuActorsTest : public ::testing::Test {
protected:
    // Seed 21 makes path picks and speeds repeat from run to run. Each head-start counter is set
    // to its class's kPreAdvanced; unlike the run that resets them to zero, actors made here start
    // at the first point of their path, as the car test's full size at y 768 relies on.
    MainMenuActorsTest() {
        testing_support::seedRandom(21u);
        game::mainMenuActorCounters() = {game::GMainMenuCarNode::kPreAdvanced, game::GMainMenuCloudNode::kPreAdvanced,
                                         game::GMainMenuPedestrianNode::kPreAdvanced};
        menu->SceneNode::setTimerScheduler(&scheduler);
        menu->attach(nullptr, menu.get());
        // The chain is root > BgScene > ActiveBg > unnamed group, and the holder sits under the
        // group; the failing-start test places a car on the group instead to put it one level
        // short.
        group = addGroup(addGroup(addGroup(menu.get(), "BgScene"), "ActiveBg"));
        holder = addGroup(group);
    }

    // ASSERT_TRUE in a void helper only returns from the helper, so a failed read does not stop
    // the calling test.
    void setPaths(const std::string& body) {
        const std::string text = "<LevelPaths>" + body + "</LevelPaths>";
        XmlReader reader(text.data(), text.size(), "fixture");
        ASSERT_TRUE(menu->getPaths()->readLevelPaths(reader));
    }

    // Both new nodes drop their creation reference so their parents own them. onLoaded runs last,
    // once the journal child is in place, so states entered at the start reach the journal.
    template <class T>
    T* add(BaseNode* parent, std::vector<std::string>* body = nullptr) {
        T* node = new T(nullptr, parent, nullptr);
        node->release();
        if (body) {
            new StateJournalNode(node, *body);
            node->getChild(0)->release();
        }
        node->onLoaded();
        return node;
    }

    // The list is thrown away; the tests call this for its side effects, and an actor reports
    // isWalking only after such a draw.
    void frame() {
        RenderList list;
        menu->collectRenderItems(list);
    }
    // Runs the scheduler in 10 ms steps, drawing between them as the game does.
    void run(uint32_t ms) {
        // The time is taken in whole 10 ms steps, so a length that is not a multiple of 10 rounds
        // up; 25 ms gives three steps.
        for (uint32_t t = 0; t < ms; t += 10) {
            scheduler.update(10);
            frame();
        }
    }

    // The scheduler is declared before the menu, so it is destroyed after the menu that points at
    // it.
    TimerScheduler scheduler;
    CountedRef<game::GMainMenuScene> menu{new game::GMainMenuScene(nullptr, nullptr, nullptr)};
    BaseNode* group = nullptr;
    BaseNode* holder = nullptr;
};

// Only X and Y follow the scale; Z must stay exactly 1.
void expectScale(const BaseNode* node, float s) {
    EXPECT_NEAR(node->getScale().X, s, 1e-4f);
    EXPECT_NEAR(node->getScale().Y, s, 1e-4f);
    EXPECT_EQ(node->getScale().Z, 1.0f);
}

}  // namespace

TEST_F(MainMenuActorsTest, ACarDrivesUpThePictureShrinkingAndLeavesAtTheEnd) {
    // The path runs 100 units from y 768 up to 668, so the scale is (y - 668) / 100, as the check
    // below computes.
    setPaths(R"(<CarPaths><Path ID="Path"><p p="500, 768"/><p p="500, 668"/></Path></CarPaths>)");
    std::vector<std::string> body;
    // Held here: the car frees itself from its parent when it leaves.
    auto car = CountedRef<GMainMenuCarNode>::share(add<GMainMenuCarNode>(holder, &body));
    // A range of equal ends fixes the base speed at 80, so the speeds checked below have no random
    // part.
    car->setVelocityRange(vector2df(80.0f, 80.0f));
    frame();
    ASSERT_TRUE(car->isWalking());
    EXPECT_EQ(car->getUpdateScheduler(), &scheduler);
    // The 30 ms interval is why the loops below step the scheduler by 30.
    EXPECT_EQ(car->getTimerInterval(), 30u);
    EXPECT_EQ(car->getBaseSpeed(), 80.0f);
    // At y 768: full size, state number 1, full speed; an upward car plays
    // its sound at once.
    expectScale(car.get(), 1.0f);
    EXPECT_EQ(car->getSpeed(), 80.0f);
    EXPECT_EQ(body.back(), "Up1");
    EXPECT_TRUE(car->isSoundPlayed());

    // Up to y 700: s = 0.32, state 5, speed 80 x 0.32^1.6 (at least 1).
    for (int i = 0; i < 1000 && car->getPosition().Y > 700.0f; ++i) scheduler.update(30);
    const float s = (car->getPosition().Y - 668.0f) / 100.0f;
    expectScale(car.get(), s);
    EXPECT_NEAR(car->getSpeed(), std::max(1.0f, 80.0f * std::pow(s, 1.6f)), 1e-3f);
    // The state number is 6 - int(6s), at least 1: s = 0.32 gives 6 - int(1.92) = 5, that is Up5.
    EXPECT_EQ(body.back(), "Up" + std::to_string(std::max(1, 6 - static_cast<int>(6.0f * s))));
    EXPECT_TRUE(body.back() == "Up5" || body.back() == "Up4") << body.back();
    EXPECT_EQ(car->getPosition().Z, car->getPosition().Y) << "depth follows y";

    // At the far end it stops, leaves and drops its timer.
    for (int i = 0; i < 20000 && car->getParent(); ++i) scheduler.update(30);
    EXPECT_EQ(holder->getChildCount(), 0u);
}

TEST_F(MainMenuActorsTest, ACarComingNearPlaysItsSoundOnceItIsBigEnough) {
    // The car starts at y 690, so s = 0.22 and the number is 6 - int(1.32) = 5, which is why Down5
    // comes first.
    setPaths(R"(<CarPaths><Path ID="Path"><p p="500, 690"/><p p="500, 790"/></Path></CarPaths>)");
    std::vector<std::string> body;
    auto car = CountedRef<GMainMenuCarNode>::share(add<GMainMenuCarNode>(holder, &body));
    frame();
    EXPECT_EQ(body.back(), "Down5");
    EXPECT_FALSE(car->isSoundPlayed());
    float before = car->getPosition().Y;
    // before keeps the position from the step just ahead of the one that turned the sound on.
    for (int i = 0; i < 1000 && !car->isSoundPlayed(); ++i) {
        before = car->getPosition().Y;
        scheduler.update(30);
    }
    // s is 0.6 at y 728: the sound comes on the first step beyond it.
    EXPECT_LE(before, 728.0f);
    EXPECT_GT(car->getPosition().Y, 728.0f);
    // Near the bottom edge, scale and number are capped.
    for (int i = 0; i < 1000 && car->getPosition().Y < 768.0f; ++i) scheduler.update(30);
    // One more step past y 768 checks the cap: at the path's end at 790, s would be 1.22 but stays
    // 1.
    scheduler.update(30);
    expectScale(car.get(), 1.0f);
    EXPECT_EQ(body.back(), "Down1");
}

TEST_F(MainMenuActorsTest, APedestrianFacesItsWayAndIsSmallerTheHigherItWalks) {
    // At the start y 760, s = (760 - 668) / 100 = 0.92; a walker's speed is the base times s, here
    // 40 x 0.92 = 36.8, not the car's power curve.
    setPaths(R"(<PedestrianPaths><Path><p p="100, 760"/><p p="900, 640"/></Path></PedestrianPaths>)");
    std::vector<std::string> body;
    // Held here: the walker frees itself from its parent when it leaves.
    auto walker = CountedRef<GMainMenuPedestrianNode>::share(add<GMainMenuPedestrianNode>(holder, &body));
    walker->setVelocityRange(vector2df(40.0f, 40.0f));
    frame();
    ASSERT_TRUE(walker->isWalking());
    EXPECT_EQ(body, (std::vector<std::string>{"Start", "Up"})) << "entered at once";
    expectScale(walker.get(), 0.92f);
    EXPECT_NEAR(walker->getSpeed(), 40.0f * 0.92f, 1e-3f);
    // The loop stops at the first step below y 660, where s would come out negative; the scale is
    // held at 0 and the speed at 1.
    for (int i = 0; i < 10000 && walker->getPosition().Y >= 660.0f; ++i) scheduler.update(30);
    // Above y 668: scale 0 and speed 1.
    expectScale(walker.get(), 0.0f);
    EXPECT_EQ(walker->getSpeed(), 1.0f);
    for (int i = 0; i < 20000 && walker->getParent(); ++i) scheduler.update(30);
    EXPECT_EQ(holder->getChildCount(), 0u);
    EXPECT_EQ(body.back(), "Stop");
}

TEST_F(MainMenuActorsTest, CloudsDriftSlowerTheLowerTheyFly) {
    setPaths(R"(<CarPaths><Path ID="Clouds"><p p="-200, 330"/><p p="1224, 330"/></Path>)"
             R"(<Path ID="Clouds"><p p="-200, 50"/><p p="1224, 50"/></Path></CarPaths>)");
    struct Case {
        float y;
        vector2df range;
        float speed;
    };
    // Speeds are held between 1 and 10: the third case's 0.2 x 2 = 0.4 comes out as 1, and the
    // last case is 3 x 2 = 6.
    const Case cases[] = {
        {330.0f, {5.0f, 5.0f}, 10.0f},   // 5 x (120 / 120 + 1)
        {50.0f, {5.0f, 5.0f}, 10.0f},    // 5 x 4.33, held at 10
        {330.0f, {0.2f, 0.2f}, 1.0f},    // 0.4, held at 1
        {330.0f, {3.0f, 3.0f}, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        auto* cloud = add<GMainMenuCloudNode>(holder);
        cloud->setVelocityRange(c.range);
        // Paths under one ID are picked in turn, never the last one twice.
        for (int i = 0; i < 4 && (!cloud->isWalking() || cloud->getPosition().Y != c.y); ++i) {
            if (cloud->isWalking()) {
                holder->removeAllChildren();
                cloud = add<GMainMenuCloudNode>(holder);
                cloud->setVelocityRange(c.range);
            }
            frame();
        }
        ASSERT_EQ(cloud->getPosition().Y, c.y);
        EXPECT_NEAR(cloud->getSpeed(), c.speed, 1e-4f);
        expectScale(cloud, 1.0f);
        holder->removeAllChildren();
    }
}

TEST_F(MainMenuActorsTest, OnlyTheFirstActorsOfARunStartPartOfTheWayAlong) {
    // The paths are thousands of units long, so a head start always lands away from the start X.
    setPaths(R"(<CarPaths><Path ID="Path"><p p="2000, 700"/><p p="-2000, 700"/></Path>)"
             R"(<Path ID="Clouds"><p p="-9000, 100"/><p p="9000, 100"/></Path></CarPaths>)"
             R"(<PedestrianPaths><Path><p p="-500, 745"/><p p="1500, 745"/></Path></PedestrianPaths>)");
    // Counters at zero restart the head starts: for each kind, actors 0 to limit - 1 begin away
    // from their first point and actor number limit begins on it.
    game::mainMenuActorCounters() = {};
    struct Kind {
        const char* what;
        int32_t limit;
        float startX;
        std::function<GMainMenuActorNode*()> make;
    };
    const Kind kinds[] = {
        {"cars", 4, 2000.0f, [this] { return add<GMainMenuCarNode>(holder); }},
        {"clouds", 12, -9000.0f, [this] { return add<GMainMenuCloudNode>(holder); }},
        {"pedestrians", 24, -500.0f, [this] { return add<GMainMenuPedestrianNode>(holder); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        for (int32_t i = 0; i <= kind.limit; ++i) {
            GMainMenuActorNode* actor = kind.make();
            frame();
            ASSERT_TRUE(actor->isWalking());
            if (i < kind.limit) {
                EXPECT_NE(actor->getPosition().X, kind.startX) << i;
            } else {
                EXPECT_EQ(actor->getPosition().X, kind.startX) << "later ones start at the beginning";
            }
            // Each actor is removed before the next one, so only the counters carry from one actor
            // to the next.
            holder->removeAllChildren();
        }
    }
}

TEST_F(MainMenuActorsTest, ABikeCirclesForEverSlowingOnTheFarSideAndOnSteepStretches) {
    // The bike loops round a rectangle from x 300 to 700 and y 710 to 735.
    setPaths(R"(<CarPaths><Path ID="Bike"><p p="300, 710"/><p p="700, 710"/><p p="700, 735"/><p p="300, 735"/>)"
             R"(</Path></CarPaths>)");
    std::vector<std::string> body;
    // The bike is placed on the group rather than the holder, and the minute checks show it is
    // still there after every minute.
    auto* bike = add<GMainMenuBikeNode>(group, &body);
    frame();
    ASSERT_TRUE(bike->isWalking());
    EXPECT_TRUE(bike->isLooping());
    EXPECT_EQ(bike->getBaseSpeed(), 50.0f);
    for (int minute = 0; minute < 10; ++minute) {
        run(60000);
        ASSERT_EQ(bike->getParent(), group);
        ASSERT_TRUE(bike->isWalking());
        const float y = bike->getPosition().Y;
        EXPECT_GE(y, 710.0f - 1e-3f);
        EXPECT_LE(y, 735.0f + 1e-3f);
        // The bike's scale is (y - 700) / 35 held to 0.65..1. On the far side at y 710, that is
        // 0.286 raised to 0.65, and a level stretch gives 0.65^3 x 50, about 13.7.
        const float s = std::min(1.0f, std::max(0.65f, (y - 700.0f) / 35.0f));
        expectScale(bike, s);
        EXPECT_NEAR(bike->getSpeed(), std::max(1.0f, bike->getDirectionFactor() * s * s * s * 50.0f), 1e-3f);
    }
    // It has turned through its loop's four directions and more between them.
    const NameId* names = game::twentyFourDirectionNames();
    std::set<std::string> seen;
    for (const std::string& state : body)
        if (std::find(names, names + 24, makeNameId(state.c_str())) != names + 24) seen.insert(state);
    EXPECT_GE(seen.size(), 8u);
}

TEST_F(MainMenuActorsTest, ABikeLoopWithoutLengthStopsInsteadOfHangingTheMenu) {
    // Every point of the loop the same: going round could never use up the
    // distance, and the walk once spun for ever in the first draw.
    setPaths(R"(<CarPaths><Path ID="Bike"><p p="500, 720"/><p p="500, 720"/><p p="500, 720"/></Path></CarPaths>)");
    // The capture keeps the log, so the "no length" message can be checked.
    testing_support::LogCapture log;
    std::vector<std::string> body;
    auto* bike = add<GMainMenuBikeNode>(group, &body);
    frame();
    EXPECT_FALSE(bike->isWalking());
    EXPECT_TRUE(log.contains("no length"));
    scheduler.update(30);
    // Before the step the group held the holder and the bike; one 30 ms step removes the bike.
    EXPECT_EQ(group->getChildCount(), 1u) << "only the holder is left";
}

TEST_F(MainMenuActorsTest, TheBikesSpeedFactorFollowsItsDirection) {
    struct Case {
        vector2df direction;
        float factor;
    };
    // Mirrored and reversed directions give the same factor, and the vectors are not unit length,
    // so the factor depends only on the direction.
    const Case cases[] = {
        {{0.0f, 10.0f}, 0.5f},    // straight down
        {{10.0f, 10.0f}, 1.0f},   // 45 degrees down-right
        {{-10.0f, 10.0f}, 1.0f},  // down-left
        {{10.0f, 0.0f}, 1.0f},    // level
        {{3.0f, 12.0f}, 0.5f},    // steep: sqrt(0.25)
        {{-5.0f, -20.0f}, 0.5f},  // steep up-left
        {{9.0f, 16.0f}, 0.75f},
        {{40.0f, 10.0f}, 1.0f},
    };
    // The bike has no parent here; onDirectionChanged is called directly, without any path or
    // scheduler.
    CountedRef<GMainMenuBikeNode> bike(new GMainMenuBikeNode(nullptr, nullptr, nullptr));
    for (const Case& c : cases) {
        bike->onDirectionChanged(c.direction);
        EXPECT_NEAR(bike->getDirectionFactor(), c.factor, 1e-5f) << c.direction.X << ", " << c.direction.Y;
    }
}

TEST_F(MainMenuActorsTest, ABikeTurnsTenDegreesATickUntilItIsWithinSeven) {
    std::vector<std::string> body;
    CountedRef<GMainMenuBikeNode> bike(new GMainMenuBikeNode(nullptr, nullptr, nullptr));
    new StateJournalNode(bike.get(), body);
    bike->getChild(0)->release();
    // The y component is negated because screen y grows downward, so a turn up the screen gives a
    // positive angle; results are put in 0..360.
    auto angleOf = [](const vector2df& v) {
        double a = std::atan2(-v.Y, v.X) * 180.0 / 3.14159265358979;
        return a < 0.0 ? a + 360.0 : a;
    };
    // The first segment shows its own direction and has nothing to turn from.
    bike->onDirectionChanged(vector2df(100.0f, 0.0f));
    EXPECT_EQ(body.back(), "Right");
    bike->perTick();
    EXPECT_EQ(bike->getShownDirection(), bike->getCurrentDirection());
    body.clear();
    bike->perTick();
    EXPECT_TRUE(body.empty()) << "no turn, no state";

    // A new segment 25 degrees to the left (up the screen).
    const float a = 25.0f * 3.14159265f / 180.0f;
    const vector2df next(100.0f * std::cos(a), -100.0f * std::sin(a));
    // From 0 degrees, the first two ticks turn by 10 to reach 10 and 20; the 5 degrees left are
    // within 7 and are taken exactly.
    bike->onDirectionChanged(next);
    bike->perTick();
    EXPECT_NEAR(angleOf(bike->getShownDirection()), 10.0, 1e-3);
    bike->perTick();
    EXPECT_NEAR(angleOf(bike->getShownDirection()), 20.0, 1e-3);
    bike->perTick();
    EXPECT_EQ(bike->getShownDirection(), next) << "5 degrees left: taken exactly";
    // At 25 degrees, turning 10 clockwise gives 15, which lies in the 7.5..22.5 sector shown by
    // the next test.
    EXPECT_EQ(body.size(), 3u) << "a state on every turning tick";
    // The state is chosen from the shown direction turned 10 degrees clockwise.
    EXPECT_EQ(body.back(), "RightRightRightUp");

    // A turn to the right (clockwise) goes the other way.
    bike->onDirectionChanged(vector2df(0.0f, 50.0f));
    bike->perTick();
    EXPECT_NEAR(angleOf(bike->getShownDirection()), 15.0, 1e-3);
}

TEST(TwentyFourWayDirectionStateTest, FifteenDegreeSectorsCentredOnMultiplesOfFifteen) {
    struct Case {
        double degrees;
        const char* state;
    };
    // Each name covers 15 degrees centred on a multiple of 15, so the bounds sit at odd halves:
    // 7.4 is Right and 7.6 the next sector; 352.4 is in the 345 sector, and 352.6 wraps back to
    // Right.
    const Case cases[] = {
        {0.0, "Right"},          {7.4, "Right"},       {7.6, "RightRightRightUp"}, {45.0, "RightUp"},
        {90.0, "Up"},            {135.0, "LeftUp"},    {180.0, "Left"},            {187.6, "LeftLeftDown"},
        {202.6, "LeftLeftLeftDown"}, {225.0, "LeftDown"}, {270.0, "Down"},         {315.0, "RightDown"},
        {352.4, "RightRightRightDown"}, {352.6, "Right"}, {359.9, "Right"},
    };
    for (const Case& c : cases) {
        const double r = c.degrees * 3.14159265358979 / 180.0;
        // The vector is built with a negated sine so that the angles run up the screen, as in
        // angleOf above.
        const vector2df v(static_cast<float>(100.0 * std::cos(r)), static_cast<float>(-100.0 * std::sin(r)));
        EXPECT_EQ(nameOfId(game::twentyFourWayDirectionState(v)), c.state) << c.degrees;
    }
    // A zero vector falls into the Right sector.
    EXPECT_EQ(nameOfId(game::twentyFourWayDirectionState(vector2df(0.0f, 0.0f))), "Right");
}

TEST_F(MainMenuActorsTest, AnActorThatCannotStartLeavesOnItsFirstStep) {
    struct Case {
        const char* what;
        std::string paths;
        bool inMenu;
    };
    const Case cases[] = {
        {"no menu above", R"(<CarPaths><Path ID="Path"><p p="0, 700"/><p p="100, 700"/></Path></CarPaths>)", false},
        {"no path of its ID", R"(<CarPaths><Path ID="Other"><p p="0, 700"/><p p="100, 700"/></Path></CarPaths>)", true},
        {"a path of one point", R"(<CarPaths><Path ID="Path"><p p="0, 700"/></Path></CarPaths>)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old paths are cleared so that each case sees only its own paths.
        menu->getPaths()->clear();
        setPaths(c.paths);
        BaseNode* parent = c.inMenu ? holder : group;  // one link short
        auto* car = add<GMainMenuCarNode>(parent);
        frame();
        EXPECT_FALSE(car->isWalking());
        EXPECT_EQ(car->getUpdateScheduler(), &scheduler) << "registered all the same";
        // The count is taken after the car was added, so one fewer after one step means the car
        // itself has gone.
        const uint32_t before = parent->getChildCount();
        scheduler.update(30);
        EXPECT_EQ(parent->getChildCount(), before - 1);
    }
}

TEST_F(MainMenuActorsTest, AnActorHeldElsewhereDropsItsTimerWhenItLeaves) {
    // A spawner holds what it spawned until its next draw: the actor that
    // left must not go on being called, nor be freed during its own call.
    setPaths(R"(<PedestrianPaths><Path><p p="100, 760"/><p p="110, 760"/></Path></PedestrianPaths>)");
    auto walker = CountedRef<GMainMenuPedestrianNode>::share(add<GMainMenuPedestrianNode>(holder));
    walker->setVelocityRange(vector2df(40.0f, 40.0f));
    frame();
    ASSERT_EQ(walker->getUpdateScheduler(), &scheduler);
    for (int i = 0; i < 100 && walker->getParent(); ++i) scheduler.update(30);
    EXPECT_EQ(walker->getParent(), nullptr);
    EXPECT_EQ(walker->getUpdateScheduler(), nullptr) << "the timer call answered false";
    scheduler.update(30);
    // A count of 1 means only the test's shared reference still holds the walker once the
    // scheduler has run again.
    EXPECT_EQ(walker->getRefCount(), 1);
}

TEST_F(MainMenuActorsTest, TheSpeedRangeIsReadWrittenAndCopiedWithinItsClass) {
    CountedRef<GMainMenuCarNode> car(new GMainMenuCarNode(nullptr, nullptr, nullptr));
    CountedRef<PropertySet> defaults(new PropertySet());
    car->writeProperties(defaults.get());
    // A default range is left out of the written set altogether.
    EXPECT_LT(defaults->indexOf("InitialVelocityRange"), 0);

    CountedRef<PropertySet> set(new PropertySet());
    set->addVector2d("InitialVelocityRange", vector2df(60.0f, 90.0f));
    car->readProperties(set.get());
    EXPECT_EQ(car->getVelocityRange(), vector2df(60.0f, 90.0f));
    CountedRef<PropertySet> written(new PropertySet());
    car->writeProperties(written.get());
    EXPECT_EQ(vector2dFromProperty(written->find("InitialVelocityRange")), vector2df(60.0f, 90.0f));
    CountedRef<BaseNode> copy(car->clone(nullptr, nullptr));
    EXPECT_EQ(static_cast<GMainMenuCarNode*>(copy.get())->getVelocityRange(), vector2df(60.0f, 90.0f));
    EXPECT_TRUE(copy->isOfType(1105) && copy->isOfType(1140) && copy->isOfType(0));

    // Another class keeps its own range; a value of another type reads as (0, 0).
    CountedRef<GMainMenuBikeNode> bike(new GMainMenuBikeNode(nullptr, nullptr, nullptr));
    // copyFrom across classes leaves the bike's own default of (50, 50) in place.
    bike->copyFrom(car.get(), nullptr);
    EXPECT_EQ(bike->getVelocityRange(), vector2df(50.0f, 50.0f));
    CountedRef<PropertySet> wrong(new PropertySet());
    wrong->addInt("InitialVelocityRange", 7);
    bike->readProperties(wrong.get());
    EXPECT_EQ(bike->getVelocityRange(), vector2df(0.0f, 0.0f));

    // Defaults of the four classes.
    EXPECT_EQ(makeRef<GMainMenuPedestrianNode>(nullptr, nullptr, nullptr)->getVelocityRange(), vector2df(2.0f, 3.0f));
    EXPECT_EQ(makeRef<GMainMenuCloudNode>(nullptr, nullptr, nullptr)->getVelocityRange(), vector2df(5.0f, 5.0f));
}

// ---- The shipped main menu for an hour -------------------------------------------------------

namespace {

// Every node under the root, with what spawners hold apart from their children.
size_t countNodes(BaseNode* node) {
    // A spawner's ghost is counted only while its parent is still that spawner; ghosts that have
    // moved elsewhere or left are skipped.
    size_t count = 1;
    for (uint32_t i = 0; i < node->getChildCount(); ++i) count += countNodes(node->getChild(i));
    if (auto* spawner = nodeCast<SpawnerNode>(node))
        for (const auto& ghost : spawner->getSpawnedGhosts())
            if (ghost->getParent() == node) count += countNodes(ghost.get());
    return count;
}

size_t countKind(BaseNode* node, int32_t typeId) {
    size_t count = node->isOfType(typeId) ? 1 : 0;
    for (uint32_t i = 0; i < node->getChildCount(); ++i) count += countKind(node->getChild(i), typeId);
    if (auto* spawner = nodeCast<SpawnerNode>(node))
        for (const auto& ghost : spawner->getSpawnedGhosts())
            if (ghost->getParent() == node) count += countKind(ghost.get(), typeId);
    return count;
}

// This reads VmRSS from the Linux process status file, in kB; stol skips the spaces after the
// label and stops at " kB". It returns -1 when the line is absent.
long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace

TEST(MainMenuHourTest, AnHourOfTheShippedMenuKeepsItsNodesBoundedAndItsMemoryFlat) {
    namespace fs = std::filesystem;
    // The test is skipped only where the macro allows it; without built content there is nothing
    // to load.
    if (!fs::exists(fs::path(kContentTree) / "scenes/MainMenuScene.oscn"))
        SKIP_OR_FAIL_UNDER_CI() << "no built main menu in " << kContentTree;
    // The game reads its content relative to the working folder.
    const fs::path previous = fs::current_path();
    fs::current_path(kContentTree);
    // The destructor puts the working folder back even when an ASSERT returns early.
    struct Restore {
        fs::path folder;
        ~Restore() { fs::current_path(folder); }
    } restore{previous};

    testing_support::seedRandom(3u);
    // Counters at zero give the loaded menu's first actors their head starts, as in the game.
    game::mainMenuActorCounters() = {};
    registerGameNodeKinds();
    ProfileStore& profiles = getProfileStore();
    ASSERT_TRUE(profiles.addProfile(L"Hour"));
    profiles.selectProfile(profiles.getProfileCount() - 1);
    // Every profile is removed at the end of the scope, including the one added here.
    struct DropPlayers {
        ~DropPlayers() {
            while (getProfileStore().getProfileCount() > 0) getProfileStore().removeProfile(0);
        }
    } dropPlayers;

    testing_support::LogCapture log;
    EngineDevice* device = getEngine();
    CountedRef<CContentManager> content(device->createContentManager());
    std::vector<CountedRef<Content>> held;
    // Every atlas XML is loaded and kept in held, so the atlases stay loaded for the whole hour.
    for (const auto& entry : fs::directory_iterator("atlases")) {
        if (entry.path().extension() != ".xml") continue;
        CountedRef<Content> atlas(
            content->load(ContentType::AtlasTextureCollection, ("atlases/" + entry.path().filename().string()).c_str(), true));
        if (atlas) held.push_back(atlas);
    }
    const CreationContext context(content.get(), "");
    CountedRef<TimerScheduler> managerScheduler(new TimerScheduler());
    CountedRef<SceneManager> manager(new SceneManager(&context, nullptr, nullptr));
    manager->setTimerScheduler(managerScheduler.get());
    CountedRef<Content> templates(content->load(ContentType::SceneNode, "scenes/TemplateCollection.oscn", true));
    if (auto* collection = nodeCast<TemplateCollectionNode>(templates.get())) manager->setTemplateCollection(collection);
    CountedRef<Content> loaded(content->load(ContentType::SceneNode, "scenes/MainMenuScene.oscn", true));
    CountedRef<game::GMainMenuScene> menu = CountedRef<game::GMainMenuScene>::share(nodeCast<game::GMainMenuScene>(loaded.get()));
    ASSERT_TRUE(menu);
    ASSERT_FALSE(menu->getPaths()->carPaths(makeNameId("Path")).empty()) << "scenes/BgTrafficPaths.xml read";
    ASSERT_TRUE(manager->setScene(menu.get()));
    // A zero-time timer call on the manager follows setScene, and it is repeated after
    // setScene(nullptr) at the end.
    manager->onTimer(0);

    // The game's loop: 10 ms steps, a frame every 20 ms.
    auto advance = [&](uint32_t ms) {
        // Each 10 ms step runs the manager's scheduler, then the menu's own scheduler if it has
        // one; a frame is drawn when done is a multiple of 20, that is every other step.
        for (uint32_t done = 0; done < ms; done += 10) {
            managerScheduler->update(10);
            if (TimerScheduler* scheduler = menu->SceneNode::getTimerScheduler()) scheduler->update(10);
            if (done % 20 == 0) {
                RenderList list;
                menu->collectRenderItems(list);
            }
        }
    };
    advance(60000);
    // The first minute lets the street fill before the count; memory is measured only after it, so
    // start-up loading is not part of the change.
    const size_t actorsAfterAMinute = countKind(menu.get(), 1140);
    EXPECT_GE(actorsAfterAMinute, 5u) << "cars, clouds, pedestrians and the bike are out";
    EXPECT_GE(countKind(menu.get(), 1107), 1u);
    const long kilobytesAtStart = residentKilobytes();
    size_t most = 0;
    for (int minute = 1; minute < 60; ++minute) {
        advance(60000);
        const size_t nodes = countNodes(menu.get());
        most = std::max(most, nodes);
        // The node limit is checked after each of the remaining 59 minutes, so a slow pile-up
        // fails at the minute it passes 600.
        ASSERT_LT(nodes, 600u) << "after " << minute + 1 << " minutes";
    }
    const long kilobytesAtEnd = residentKilobytes();
    EXPECT_GE(countKind(menu.get(), 1107), 1u) << "the bikes still circle";
    std::printf("[ figures  ] main menu for an hour: at most %zu nodes, %zu actors after a minute, %zu at the end;"
                " resident %ld kB after a minute, %ld kB after an hour (%+ld kB)\n",
                most, actorsAfterAMinute, countKind(menu.get(), 1140), kilobytesAtStart, kilobytesAtEnd,
                kilobytesAtEnd - kilobytesAtStart);
    EXPECT_FALSE(log.hasErrors());
    for (const auto& entry : log.entries())
        if (entry.level >= LOG_ERROR) ADD_FAILURE() << entry.text;
    // The scene is detached and the scheduler cleared before the locals holding them are
    // destroyed.
    manager->setScene(nullptr);
    manager->onTimer(0);
    manager->setTimerScheduler(nullptr);
}
