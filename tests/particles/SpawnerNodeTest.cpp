/*
 * Tests for SpawnerNode, run inside a scene that has a timer scheduler and a manager whose
 * template collection holds two Bird templates, "Bird" and "Crow". Each spawner is added as a
 * child of the scene. One frame() of render collection links it to the scene's scheduler, and the
 * tests read that link back through getTickScheduler. After that, run() advances the scheduler in
 * 30 ms steps. The tests check spawn timing through the accumulator, the placement and values of
 * spawned objects, the release of objects that detach, what keeps a spawner idle, how properties
 * are saved, read back and cloned, and the cap on live objects.
 */
#include "engine/core/NodeFactory.h"
#include "engine/core/PropertyData.h"
#include "engine/core/PropertySet.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/SceneNode.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/core/TimerScheduler.h"
#include "engine/particles/SpawnerNode.h"
#include "support/SeededRandom.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A spawnable kind with an int "LifeTime" and an int "Speed".
class Bird : public BaseNode {
    ENGINE_NODE_TYPE(Bird, BaseNode, 901)

public:
    // BaseNode is built with false so it does not link itself. Bird then links to the parent in
    // its own body, after its members exist, passing on the caller's flag.
    Bird(const CreationContext* context, BaseNode* parent, BaseNode* manager, bool mostDerived = true)
        : BaseNode(context, parent, manager, false) {
        linkToParent(parent, mostDerived);
    }
    const PropertyTable& getPropertyTable() const override {
        // The static table is built once, on the first call. The base entries are appended first,
        // so "LifeTime" and "Speed" follow them.
        static const PropertyTable table = [] {
            PropertyTable t;
            appendPropertyTable(t, BaseNode::classPropertyTable());
            t.add("LifeTime", [](PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
                static_cast<Bird&>(o).lifeTime = intFromProperty(v);
            }, [](PropertyTableOwner& o) {
                return CountedRef<IPropertyData>(makeIntProperty(static_cast<Bird&>(o).lifeTime));
            });
            t.add("Speed", [](PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
                static_cast<Bird&>(o).speed = intFromProperty(v);
            }, [](PropertyTableOwner& o) {
                return CountedRef<IPropertyData>(makeIntProperty(static_cast<Bird&>(o).speed));
            });
            return t;
        }();
        return table;
    }
    // Only speed is copied from the source, so a copied Bird keeps lifeTime at -1 unless something
    // sets it later.
    void copyFrom(BaseNode* source, BaseNode* manager) override {
        BaseNode::copyFrom(source, manager);
        if (Bird* other = nodeCast<Bird>(source)) speed = other->speed;
    }
    // -1 marks a bird that was never given a life time.
    int32_t lifeTime = -1;
    int32_t speed = 0;
};

// A manager node with a template collection holding "Bird" and "Crow".
class Manager : public BaseNode {
public:
    // Both templates sit at (5, 5, 7) and are hidden. The spawn test relies on the Z of 7 being
    // kept and on spawned copies being shown.
    Manager() : BaseNode(nullptr, nullptr, nullptr) {
        collection_.reset(new TemplateCollectionNode(nullptr, nullptr, nullptr));
        for (const char* name : {"Bird", "Crow"}) {
            CountedRef<Bird> bird(new Bird(nullptr, nullptr, nullptr));
            bird->setName(makeNameId(name));
            bird->setPosition(vector3df(5.0f, 5.0f, 7.0f));
            bird->setVisible(false);
            // The first letter picks the value: "Bird" gets 1 and "Crow" gets 2, which lets a test
            // tell which template a child came from.
            bird->speed = name[0] == 'B' ? 1 : 2;
            collection_->addTemplate(bird.get());
        }
    }
    // Spawned birds report this manager, which is how the tests see that the spawner used this
    // collection.
    TemplateCollectionNode* getTemplateCollection() const override { return collection_.get(); }

private:
    CountedRef<TemplateCollectionNode> collection_;
};

class SpawnerNodeTest : public ::testing::Test {
protected:
    SpawnerNodeTest() {
        // A fixed seed makes the draws from ranges such as xDeltaRange repeat from run to run.
        testing_support::seedRandom(7u);
        manager_.reset(new Manager());
        scene_.reset(new SceneNode(nullptr, nullptr, nullptr));
        scene_->setTimerScheduler(&scheduler_);
        scene_->attach(manager_.get(), scene_.get());
    }
    // The returned raw pointer lives only as long as the scene holds the spawner. Tests that
    // remove a spawner first take their own reference with CountedRef::share.
    SpawnerNode* addSpawner(const char* templates) {
        SpawnerNode* spawner = new SpawnerNode(nullptr, scene_.get(), nullptr);
        spawner->release();  // the scene holds it
        spawner->setObjTemplate(templates);
        return spawner;
    }
    // In these tests, collecting render items is what gives a spawner the scene's scheduler and
    // what drops ghosts that have left it.
    void frame() {
        RenderList list;
        scene_->collectRenderItems(list);
    }
    // Every 30 ms tick, frame by frame.
    void run(int ticks) {
        // Ticks of 30 ms, so n ticks add n * 30 ms to a spawner's accumulator.
        for (int i = 0; i < ticks; ++i) scheduler_.update(30);
    }

    CountedRef<Manager> manager_;
    TimerScheduler scheduler_;
    CountedRef<SceneNode> scene_;
};

}  // namespace

TEST_F(SpawnerNodeTest, SpawnsAtItsRateAfterTheStartDelay) {
    struct Case {
        float delay;
        float perSecond;
        int ticks;
        size_t spawned;
        float accumulator;
    };
    // Each object costs 1000 / rate ms. At rate 1, 33 ticks make 990 ms and nothing spawns, while
    // 34 ticks make 1020 ms, spawning one object and leaving 20. With a delay of 60 at rate 10,
    // the accumulator starts at -60, so 5 ticks give 90 and 6 ticks give 120, spawning one and
    // leaving 20. At rate 100, one tick of 30 ms spawns 3 objects and leaves 0.
    const Case cases[] = {
        {0.0f, 1.0f, 33, 0, 990.0f},   // 1000 ms per object
        {0.0f, 1.0f, 34, 1, 20.0f},
        {60.0f, 10.0f, 5, 0, 90.0f},   // the delay eats the first two ticks
        {60.0f, 10.0f, 6, 1, 20.0f},
        {0.0f, 100.0f, 1, 3, 0.0f},    // several per tick
        {0.0f, 0.0f, 10, 0, 300.0f},   // no rate: nothing, and no runaway count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " rate " << c.perSecond << " ticks " << c.ticks);
        CountedRef<SpawnerNode> spawner = CountedRef<SpawnerNode>::share(addSpawner("Bird"));
        spawner->startDelayRange = vector2df(c.delay, c.delay);
        spawner->perSecRange = vector2df(c.perSecond, c.perSecond);
        frame();
        EXPECT_EQ(spawner->getTickScheduler(), &scheduler_);
        // Before any tick, the start delay is held as a negative accumulator.
        EXPECT_FLOAT_EQ(spawner->getAccumulator(), -c.delay);
        run(c.ticks);
        EXPECT_EQ(spawner->getSpawnedGhosts().size(), c.spawned);
        EXPECT_FLOAT_EQ(spawner->getAccumulator(), c.accumulator);
        // The spawner is removed and disabled so it stops ticking on the shared scheduler before
        // the next case starts.
        scene_->removeChild(spawner.get());
        spawner->setEnabled(false);
    }
}

TEST_F(SpawnerNodeTest, SpawnedObjectsArePlacedGivenValuesAndALifeTime) {
    SpawnerNode* spawner = addSpawner("Bird");
    // At 1000 per second each object costs 1 ms, so one 30 ms tick yields 30 objects.
    spawner->perSecRange = vector2df(1000.0f, 1000.0f);
    spawner->lifeTimeRange = vector2df(1500.0f, 2500.0f);
    spawner->xDeltaRange = vector2df(-10.0f, 10.0f);
    spawner->yDeltaRange = vector2df(3.0f, 3.0f);
    spawner->rotationDeltaRange = vector2df(0.0f, 45.0f);
    CountedRef<PropertySet> values(new PropertySet());
    values->addInt("Speed", 9);
    // "Unknown" is not a property of Bird, and spawning still goes ahead with it present.
    values->addInt("Unknown", 1);
    spawner->setObjectsProperties(values.get());
    frame();
    run(1);
    ASSERT_EQ(spawner->getSpawnedGhosts().size(), 30u);
    EXPECT_EQ(spawner->getChildCount(), 0u);  // ghosts are not among the children
    for (const CountedRef<BaseNode>& node : spawner->getSpawnedGhosts()) {
        Bird* bird = nodeCast<Bird>(node.get());
        ASSERT_NE(bird, nullptr);
        EXPECT_TRUE(bird->isGhost());
        EXPECT_TRUE(bird->isVisible());
        EXPECT_EQ(bird->getParent(), spawner);
        EXPECT_EQ(bird->getOwnerScene(), scene_.get());
        EXPECT_EQ(bird->getManager(), manager_.get());
        EXPECT_GE(bird->getPosition().X, -10.0f);
        EXPECT_LE(bird->getPosition().X, 10.0f);
        // Y is exactly 3 because yDeltaRange has equal ends, while X may fall anywhere in -10 to
        // 10.
        EXPECT_EQ(bird->getPosition().Y, 3.0f);
        EXPECT_EQ(bird->getPosition().Z, 7.0f);  // the template's depth is kept
        // The rotation delta shows up on Z only, and X stays 0.
        EXPECT_EQ(bird->getRotation().X, 0.0f);
        EXPECT_LE(bird->getRotation().Z, 45.0f);
        EXPECT_EQ(bird->speed, 9);
        EXPECT_GE(bird->lifeTime, 1500);
        EXPECT_LE(bird->lifeTime, 2500);
    }
}

TEST_F(SpawnerNodeTest, ObjectsThatEndThemselvesAreLetGo) {
    SpawnerNode* spawner = addSpawner("Bird;Crow");
    // 100 per second makes 3 objects per 30 ms tick, so two ticks give 6 objects, drawn from both
    // templates.
    spawner->perSecRange = vector2df(100.0f, 100.0f);
    frame();
    run(2);
    ASSERT_EQ(spawner->getSpawnedGhosts().size(), 6u);
    CountedRef<BaseNode> first = spawner->getSpawnedGhosts()[0];
    first->setParent(nullptr);  // what an object does when its life time is over
    frame();
    // The next frame drops the detached ghost from the list. A count of 1 then means only `first`
    // still holds it.
    EXPECT_EQ(spawner->getSpawnedGhosts().size(), 5u);
    EXPECT_EQ(first->getRefCount(), 1);

    // Not ghosts: ordinary children.
    SpawnerNode* plain = addSpawner("Crow");
    plain->setSpawnedObjectGhost(false);
    plain->perSecRange = vector2df(100.0f, 100.0f);
    frame();
    run(1);
    // Without ghosts, one tick's 3 objects become ordinary children. The speed of 2 comes from the
    // Crow template through copyFrom.
    EXPECT_EQ(plain->getChildCount(), 3u);
    EXPECT_TRUE(plain->getSpawnedGhosts().empty());
    EXPECT_EQ(nodeCast<Bird>(plain->getChild(0))->speed, 2);
}

TEST_F(SpawnerNodeTest, WhatKeepsASpawnerFromStarting) {
    SpawnerNode* noTemplates = addSpawner("Heron");
    noTemplates->perSecRange = vector2df(100.0f, 100.0f);
    // No template in the collection is named "Heron", so the name resolves to nothing.
    EXPECT_EQ(noTemplates->getTemplateCount(), 0u);
    SpawnerNode* disabled = addSpawner("Bird");
    disabled->setEnabled(false);
    SpawnerNode* hidden = addSpawner("Bird");
    hidden->setVisible(false);
    hidden->perSecRange = vector2df(100.0f, 100.0f);
    CountedRef<SpawnerNode> outside(new SpawnerNode(nullptr, nullptr, nullptr));
    frame();
    RenderList list;
    outside->collectRenderItems(list);
    run(3);
    // A spawner with no templates is still scheduled; it just spawns nothing.
    EXPECT_EQ(noTemplates->getTickScheduler(), &scheduler_);
    EXPECT_TRUE(noTemplates->getSpawnedGhosts().empty());
    EXPECT_EQ(disabled->getTickScheduler(), nullptr);
    EXPECT_EQ(hidden->getTickScheduler(), &scheduler_);  // a hidden spawner runs
    // 3 ticks at 3 objects per tick give 9.
    EXPECT_EQ(hidden->getSpawnedGhosts().size(), 9u);
    // A spawner with no parent gets no scheduler even after it collects render items.
    EXPECT_EQ(outside->getTickScheduler(), nullptr);

    // Enabled again, it goes on from where its time stood.
    disabled->setEnabled(true);
    // Enabling the spawner links it to the scheduler again at once, with no frame in between.
    EXPECT_EQ(disabled->getTickScheduler(), &scheduler_);
}

TEST_F(SpawnerNodeTest, PropertiesReadBackAndCopy) {
    // The space around names is trimmed and empty entries are dropped, which leaves "Bird;Crow".
    SpawnerNode* spawner = addSpawner(" Bird ;; Crow;");
    EXPECT_EQ(spawner->getObjTemplate(), stringc("Bird;Crow"));
    EXPECT_EQ(spawner->getTemplateCount(), 2u);
    spawner->setSpawnedObjectGhost(false);
    spawner->perSecRange = vector2df(2.0f, 3.0f);
    spawner->rotationDeltaRange = vector2df(-5.0f, 5.0f);
    CountedRef<PropertySet> values(new PropertySet());
    values->addInt("Speed", 4);
    spawner->setObjectsProperties(values.get());
    spawner->setEnabled(false);

    CountedRef<PropertySet> set(new PropertySet());
    spawner->writeProperties(set.get());
    EXPECT_EQ(set->getString("ObjTemplate"), stringc("Bird;Crow"));
    EXPECT_GE(set->indexOf("IsSpawnedObjectGhost"), 0);
    EXPECT_GE(set->indexOf("Enabled"), 0);
    EXPECT_GE(set->indexOf("ObjectsPerSecRange"), 0);
    EXPECT_GE(set->indexOf("ObjectsRotationDeltaRange"), 0);
    EXPECT_LT(set->indexOf("ObjectsLifeTimeRange"), 0);  // at its default
    EXPECT_GE(set->indexOf("ObjectsProperties"), 0);

    SpawnerNode* read = new SpawnerNode(nullptr, scene_.get(), nullptr);
    read->release();
    read->readProperties(set.get());
    EXPECT_EQ(read->getObjTemplate(), stringc("Bird;Crow"));
    EXPECT_EQ(read->getTemplateCount(), 2u);
    EXPECT_FALSE(read->isEnabled());
    EXPECT_FALSE(read->isSpawnedObjectGhost());
    EXPECT_EQ(read->perSecRange, vector2df(2.0f, 3.0f));
    EXPECT_EQ(read->rotationDeltaRange, vector2df(-5.0f, 5.0f));
    ASSERT_NE(read->getObjectsProperties(), nullptr);
    EXPECT_EQ(read->getObjectsProperties()->getInt("Speed"), 4);

    // Other value types read as zero.
    CountedRef<PropertySet> wrong(new PropertySet());
    // An int stored under a range or set name reads back as a zero range or a null set.
    wrong->addInt("ObjectsPerSecRange", 5);
    wrong->addInt("ObjectsProperties", 5);
    read->readProperties(wrong.get());
    EXPECT_EQ(read->perSecRange, vector2df(0.0f, 0.0f));
    EXPECT_EQ(read->getObjectsProperties(), nullptr);

    CountedRef<BaseNode> copy(spawner->clone(nullptr, manager_.get()));
    SpawnerNode* copied = nodeCast<SpawnerNode>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getTemplateCount(), 2u);
    EXPECT_EQ(copied->perSecRange, vector2df(2.0f, 3.0f));
    EXPECT_EQ(copied->getObjectsProperties()->getInt("Speed"), 4);
    // The clone gets its own objects-properties set with the same values.
    EXPECT_NE(copied->getObjectsProperties(), spawner->getObjectsProperties());

    const PropertyTable& table = SpawnerNode::classPropertyTable();
    const uint32_t base = BaseNode::classPropertyTable().size();
    // SpawnerNode's entries follow the base entries: ObjTemplate comes first and
    // ObjectsRotationDeltaRange is 8 places after it.
    EXPECT_EQ(table[base].name, stringc("ObjTemplate"));
    EXPECT_EQ(table[base + 8].name, stringc("ObjectsRotationDeltaRange"));

    // The factory builds the node from its type name.
    CountedRef<BaseNode> made(getNodeFactory().createNode(L"SpawnerNode", nullptr));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getTypeId(), 19);
    EXPECT_TRUE(made->isOfType(0));
}

TEST_F(SpawnerNodeTest, ARateBeyondAnySceneKeepsABoundedNumberOfObjects) {
    for (const bool ghosts : {true, false}) {
        SCOPED_TRACE(ghosts ? "ghosts" : "children");
        CountedRef<SpawnerNode> spawner = CountedRef<SpawnerNode>::share(addSpawner("Bird"));
        spawner->setSpawnedObjectGhost(ghosts);
        // The upper rate and the life time are far beyond what the scene could hold, and 1e20 is
        // past the int range that Bird's "LifeTime" takes.
        spawner->perSecRange = vector2df(0.02f, 1e20f);
        spawner->lifeTimeRange = vector2df(1e20f, 1e20f);  // objects that never end, past the int range
        frame();
        run(20);
        const size_t live = ghosts ? spawner->getSpawnedGhosts().size() : spawner->getChildCount();
        // In both modes the live count must stay within kMostLive and yet be above zero.
        EXPECT_LE(live, SpawnerNode::kMostLive);
        EXPECT_GT(live, 0u);
        scene_->removeChild(spawner.get());
        spawner->setEnabled(false);
    }
}
