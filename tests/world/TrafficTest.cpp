// Level traffic: spawners built from the neutral car paths (and the bad ones
// skipped), template choice, spawn timing, the street populated on the first
// tick, neutral cars making way for task vehicles, the horn, and the
// traffic's life as movers join and leave.
#include "game/world/LevelTraffic.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/SceneNode.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/core/XmlReader.h"
#include "game/config/LevelPaths.h"
#include "game/world/PathMovers.h"
#include "support/FakeSceneManager.h"
#include "support/LogCapture.h"
#include "support/SeededRandom.h"

#include <gtest/gtest.h>
#include <string>

using namespace engine;
using game::GCarNode;
using game::GPathMovableNode;
using game::LevelTraffic;

namespace {

// Each test starts from the same seed, with hidden car templates "Car1" and "Car2" and a non-car
// template "Tree" in the fake manager's collection, and a layer under the scene that receives
// spawned cars.
class TrafficTest : public ::testing::Test {
protected:
    TrafficTest() {
        testing_support::seedRandom(2024u);
        manager_->collection.reset(new TemplateCollectionNode(nullptr, nullptr, nullptr));
        for (const char* name : {"Car1", "Car2"}) {
            auto* car = new GCarNode(nullptr, manager_->collection.get(), nullptr);
            car->setName(makeNameId(name));
            // Templates stay hidden; the spawn test checks that each spawned car is visible.
            car->setVisible(false);
            car->release();
        }
        auto* tree = new BaseNode(nullptr, manager_->collection.get(), nullptr);
        tree->setName(makeNameId("Tree"));
        tree->release();
        manager_->collection->onLoaded();
        // The scene is attached to the fake manager that holds the template collection.
        scene_->attach(manager_.get(), scene_.get());
        // cargos_ is owned by the scene once released, so this pointer stays valid as long as
        // scene_ does.
        cargos_ = new BaseNode(nullptr, scene_.get(), nullptr);
        cargos_->release();
    }

    // Paths from the body of a "CarPaths" element.
    void readPaths(const std::string& carPaths) {
        // An ASSERT failure here only leaves this helper, not the calling test, so a bad read
        // shows up as a failure followed by later checks on empty paths.
        const std::string text = "<LevelPaths><CarPaths>" + carPaths + "</CarPaths></LevelPaths>";
        XmlReader reader(text.data(), text.size(), "fixture");
        ASSERT_TRUE(paths_->readLevelPaths(reader));
    }

    // Time is a "min, max" range in ms for the spawn countdown, and Cars lists template names
    // separated by "; ". The default walk runs straight from (0, 100) to (1000, 100).
    static std::string path(const char* time, const char* cars, const char* points = "<p p='0, 100'/><p p='1000, 100'/>") {
        return std::string("<Path ID='NeutralCar' Time='") + time + "' Cars='" + cars + "'>" + points + "</Path>";
    }

    // Spawners are counted right after construction, so readPaths must come before this call.
    // Tests that read nothing get a traffic with no spawners.
    CountedRef<LevelTraffic> makeTraffic() { return CountedRef<LevelTraffic>(new LevelTraffic(paths_.get(), cargos_)); }

    GCarNode* lastCar() const { return nodeCast<GCarNode>(cargos_->getChild(cargos_->getChildCount() - 1)); }

    CountedRef<testing_support::FakeSceneManager> manager_{new testing_support::FakeSceneManager()};
    CountedRef<SceneNode> scene_{new SceneNode(nullptr, nullptr, nullptr)};
    BaseNode* cargos_ = nullptr;
    CountedRef<game::GLevelPaths> paths_{new game::GLevelPaths()};
};

}  // namespace

TEST_F(TrafficTest, OnlyUsableNeutralCarPathsGetSpawners) {
    testing_support::LogCapture log;
    // Eight paths: a non-positive or empty time, an empty car list, a single point and an ID other
    // than NeutralCar are all rejected. Only the first and last paths get spawners, and they keep
    // their order.
    readPaths(path("1000, 2000", "Car1") + path("0, 0", "Car1") + path("1000, 2000", "") +
              path("-1", "Car1") + path("-3000, 0", "Car1") + path("1000, 2000", "Car1", "<p p='5, 5'/>") +
              "<Path ID='Place01' Time='1000, 2000' Cars='Car1'><p p='0,0'/><p p='9,9'/></Path>" +
              path("500, 500", "Car2"));
    CountedRef<LevelTraffic> traffic = makeTraffic();
    ASSERT_EQ(traffic->getSpawners().size(), 2u);
    EXPECT_EQ(traffic->getSpawners()[0].path->time.max, 2000);
    // The first countdown is drawn inside the range, so it stays under its maximum of 2000.
    EXPECT_LT(traffic->getSpawners()[0].countdown, 2000);
    EXPECT_EQ(traffic->getSpawners()[1].path->cars[0], makeNameId("Car2"));
    EXPECT_TRUE(log.contains("0 or below"));
    EXPECT_TRUE(log.contains("fewer than two points"));

    // No paths at all: no spawners, and ticking does nothing.
    CountedRef<LevelTraffic> none(new LevelTraffic(static_cast<game::GLevelPaths*>(nullptr), cargos_));
    none->tick(20);
    EXPECT_TRUE(none->getSpawners().empty());
}

TEST_F(TrafficTest, OneTemplateAlwaysAndTwoTemplatesStrictlyInTurn) {
    // Path 0 has one template, path 1 has two, and path 2 names only a non-car and a name with no
    // template.
    readPaths(path("1000, 2000", "Car2") + path("1000, 2000", "Car1; Car2") + path("1000, 2000", "Tree; Nothing"));
    CountedRef<LevelTraffic> traffic = makeTraffic();
    for (int i = 0; i < 3; ++i) {
        GCarNode* car = traffic->spawnCar(0);
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->getName(), makeNameId("Car2"));
    }
    NameId last = kNoName;
    for (int i = 0; i < 8; ++i) {
        GCarNode* car = traffic->spawnCar(1);
        ASSERT_NE(car, nullptr);
        // With two templates, differing from the previous spawn each time forces a strict A, B, A,
        // B order.
        EXPECT_NE(car->getName(), last);
        last = car->getName();
        // Visible, at 70 to 79, a neutral member of the traffic, on its way.
        EXPECT_TRUE(car->isVisible());
        EXPECT_GE(car->getSpeed(), 70.0f);
        EXPECT_LE(car->getSpeed(), 79.0f);
        EXPECT_EQ(car->getTraffic(), traffic.get());
        EXPECT_TRUE(car->isWalking());
        // The car starts at the path's first point, with its depth equal to its y.
        EXPECT_EQ(car->getPosition(), vector3df(0.0f, 100.0f, 100.0f));
        EXPECT_EQ(car->getParent(), cargos_);
    }
    // A template that is not a car, or none at all: no car.
    const uint32_t cars = cargos_->getChildCount();
    // Both calls return null, whichever of the two names is used. Index 99 has no spawner, and
    // nothing is added to the layer or the traffic.
    EXPECT_EQ(traffic->spawnCar(2), nullptr);
    EXPECT_EQ(traffic->spawnCar(2), nullptr);
    EXPECT_EQ(traffic->spawnCar(99), nullptr);
    EXPECT_EQ(cargos_->getChildCount(), cars);
    EXPECT_EQ(traffic->getMovers().size(), cars);
}

TEST_F(TrafficTest, AFixedTimeSpawnsExactlyThatOften) {
    readPaths(path("5000, 5000", "Car1"));
    CountedRef<LevelTraffic> traffic = makeTraffic();
    // The first tick may populate the street, so counting starts after it.
    traffic->tick(20);
    // Wait for the first spawn of the countdown drawn at the start.
    uint32_t cars = cargos_->getChildCount();
    int ticks = 0;
    // A drawn countdown is at most 5000 ms, so the first spawn must come within 300 ticks of 20 ms
    // (6000 ms).
    while (cargos_->getChildCount() == cars && ticks < 300) {
        traffic->tick(20);
        ++ticks;
    }
    ASSERT_LT(ticks, 300);
    for (int car = 0; car < 3; ++car) {
        cars = cargos_->getChildCount();
        // 5000 ms / 20 ms = 250 ticks: 249 ticks add nothing, and the 250th adds exactly one car.
        for (int i = 0; i < 249; ++i) traffic->tick(20);
        EXPECT_EQ(cargos_->getChildCount(), cars);
        traffic->tick(20);
        EXPECT_EQ(cargos_->getChildCount(), cars + 1);
    }
}

TEST_F(TrafficTest, ASpawnerIsNeverReArmedBelowOneTick) {
    // A range reaching below zero: at most one car per tick, never a countdown
    // that is already due.
    readPaths(path("-5000, 30", "Car1"));
    CountedRef<LevelTraffic> traffic = makeTraffic();
    for (int i = 0; i < 50; ++i) {
        const uint32_t before = cargos_->getChildCount();
        traffic->tick(20);
        // The first tick may add one extra car when it populates the street.
        EXPECT_LE(cargos_->getChildCount(), before + 1 + (i == 0 ? 1u : 0u));
        // Even a countdown drawn at -5000 is raised to at least 1.
        EXPECT_GE(traffic->getSpawners()[0].countdown, 1);
    }
}

TEST_F(TrafficTest, TheFirstTickPopulatesTheStreet) {
    std::string many;
    for (int i = 0; i < 24; ++i) many += path("60000, 60000", "Car1");
    readPaths(many);
    CountedRef<LevelTraffic> traffic = makeTraffic();
    traffic->tick(20);
    const uint32_t cars = cargos_->getChildCount();
    EXPECT_GT(cars, 0u);
    // Of 24 paths with a 60 s countdown, only some spawn at once.
    EXPECT_LT(cars, 24u);
    // Spread along their paths rather than all at the start.
    int advanced = 0;
    for (uint32_t i = 0; i < cars; ++i) {
        const float x = cargos_->getChild(i)->getPosition().X;
        advanced += x > 0.0f ? 1 : 0;
        // Pre-advanced time is bounded by 510 ticks of 20 ms at the top speed of 79: 10200 ms × 79
        // / 1000 = 805.8 units.
        EXPECT_LE(x, 20.0f * 510.0f * 79.0f / 1000.0f);
    }
    EXPECT_GT(advanced, 0);
}

TEST_F(TrafficTest, NeutralCarsMakeWayForTaskVehiclesThenDriveOnAtTheirOwnSpeed) {
    // No paths are read, so the traffic only knows movers that register with setTraffic; the bus
    // registers with priority.
    CountedRef<LevelTraffic> traffic = makeTraffic();
    auto* bus = new GPathMovableNode(nullptr, cargos_, nullptr);
    bus->release();
    bus->setSpeed(140.0f);
    bus->setTraffic(traffic.get(), true);
    bus->setPosition(vector3df(300.0f, 200.0f, 200.0f));

    struct Case {
        float dx, dy;
        bool makesWay;
    };
    // The cases trace a box around the bus that excludes its edges: |dx| under 35 and |dy| under
    // 16. At 35 or 16 the car keeps its speed, and at 34.9 or 15.9 it slows.
    const Case cases[] = {{35.0f, 0.0f, false}, {34.9f, 0.0f, true},   {-34.9f, 15.9f, true},
                          {0.0f, 16.0f, false}, {-35.0f, 0.0f, false}, {0.0f, -15.9f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        auto* car = new GCarNode(nullptr, cargos_, nullptr);
        car->release();
        car->setSpeed(73.0f);
        car->setTraffic(traffic.get(), false);
        car->setPosition(vector3df(300.0f + c.dx, 200.0f + c.dy, 200.0f + c.dy));
        traffic->tick(20);
        EXPECT_EQ(car->getSpeed(), c.makesWay ? LevelTraffic::kMakeWaySpeed : 73.0f);
        EXPECT_EQ(bus->getSpeed(), 140.0f);
        if (!c.makesWay) {
            // The car is taken out of the traffic so that only the next case's car is near the
            // bus.
            car->setTraffic(nullptr, false);
            continue;
        }
        // Near for another half second, then away: 1000 ms after the last
        // tick near the bus it has its own speed again.
        for (int i = 0; i < 25; ++i) traffic->tick(20);
        car->setPosition(vector3df(800.0f, 600.0f, 600.0f));
        for (int i = 0; i < 49; ++i) traffic->tick(20);
        EXPECT_EQ(car->getSpeed(), LevelTraffic::kMakeWaySpeed);
        traffic->tick(20);
        EXPECT_EQ(car->getSpeed(), 73.0f);
        car->setTraffic(nullptr, false);
    }
}

TEST_F(TrafficTest, AHornSoundsOnceInTheMiddleOfTheScreen) {
    CountedRef<LevelTraffic> traffic = makeTraffic();
    // Cars until one draws a horn that will sound.
    GCarNode* car = nullptr;
    // A registered entry whose horn is already true never sounds, so up to 64 candidates are tried
    // until one registers with horn false.
    for (int i = 0; i < 64 && !car; ++i) {
        auto* candidate = new GCarNode(nullptr, cargos_, nullptr);
        candidate->release();
        candidate->setPosition(vector3df(399.0f, 50.0f, 50.0f));
        candidate->setTraffic(traffic.get(), false);
        if (!traffic->getMovers().back().horn) car = candidate;
    }
    ASSERT_NE(car, nullptr);
    auto entryOf = [&]() -> const LevelTraffic::TrafficMover& {
        for (const auto& m : traffic->getMovers())
            if (m.mover == car) return m;
        // Never reached for the chosen car, which stays registered.
        return traffic->getMovers().front();
    };
    // At x = 399 the horn stays off. Reaching x = 400 sounds it once, sets the flag and records
    // that position.
    traffic->tick(20);
    EXPECT_FALSE(entryOf().horn);
    car->setPosition(vector3df(400.0f, 50.0f, 50.0f));
    traffic->tick(20);
    EXPECT_TRUE(entryOf().horn);
    EXPECT_EQ(entryOf().position.X, 400.0f);

    // Task vehicles never sound it.
    auto* bus = new GPathMovableNode(nullptr, cargos_, nullptr);
    bus->release();
    bus->setTraffic(traffic.get(), true);
    // Priority movers register with the horn already set.
    EXPECT_TRUE(traffic->getMovers().back().horn);
}

TEST_F(TrafficTest, TheTrafficLivesUntilItsLastMoverLeaves) {
    readPaths(path("1000, 1000", "Car1"));
    LevelTraffic* traffic = new LevelTraffic(paths_.get(), cargos_);
    GCarNode* car = traffic->spawnCar(0);
    ASSERT_NE(car, nullptr);
    auto* bus = new GPathMovableNode(nullptr, cargos_, nullptr);
    bus->release();
    bus->setTraffic(traffic, true);
    // One reference is held by the test (standing in for the level scene), and one by each
    // registered mover: 1 + car + bus = 3.
    EXPECT_EQ(traffic->getRefCount(), 3);
    EXPECT_EQ(traffic->getMovers().size(), 2u);

    traffic->release();  // the level scene's reference
    // Only the layer held the car, so removing it frees the car, and its reference to the traffic
    // goes with it.
    cargos_->removeChild(car);
    ASSERT_EQ(traffic->getRefCount(), 1);
    ASSERT_EQ(traffic->getMovers().size(), 1u);
    EXPECT_EQ(traffic->getMovers()[0].mover, bus);
    EXPECT_TRUE(traffic->getMovers()[0].priority);
    // This drops the last reference, so the traffic pointer must not be used afterwards.
    cargos_->removeChild(bus);  // the traffic goes with it
}
