/*
 * Tests the particle system scene node: adopting a cached emitter by name, joining the scene's
 * timer scheduler, ageing and moving particles, turning them into textured quads, and drawing
 * through the quad batcher. The fixture builds a null-driver device and a content manager caching
 * two point emitters. It also builds an 8x4 white texture with an atlas region covering its left
 * half, and a scene root that carries the scheduler. Nothing is scheduled until a frame collects
 * render items. From then on, the node's update and its emitter's timer run in the order they
 * joined the scheduler.
 */
#include "engine/content/CContentManager.h"
#include "engine/visual/TextureContent.h"
#include "engine/core/NodeFactory.h"
#include "engine/core/PropertySet.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/SceneNode.h"
#include "engine/core/TimerScheduler.h"
#include "engine/io/IrrRef.h"
#include "engine/particles/Emitter.h"
#include "engine/particles/ParticleSystemNode.h"
#include "engine/platform/Image.h"
#include "engine/visual/QuadBatcher.h"
#include "support/SeededRandom.h"
#include <vector>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A scene with its scheduler, a content manager whose cache holds two point
// emitters, and an 8x4 texture (through the null driver) for the particles.
class ParticleSystemNodeTest : public ::testing::Test {
protected:
    // The generator is seeded before anything that could draw from it, so emitter output is the
    // same in every run.
    ParticleSystemNodeTest() {
        testing_support::seedRandom(99u);
        irr::SIrrlichtCreationParameters parameters;
        parameters.DriverType = irr::video::EDT_NULL;
        parameters.LoggingLevel = irr::ELL_NONE;
        device_.reset(irr::createDeviceEx(parameters));
        manager_.reset(new CContentManager(nullptr, nullptr, nullptr));
        // "Steady" yields 3 particles per 30 ms (100 pps) that live 90 ms. "Sparse" yields one per
        // 100 ms (10 pps) that lives a second.
        cacheEmitter("Steady", vector2df(100.0f, 100.0f), vector2df(90.0f, 90.0f));
        cacheEmitter("Sparse", vector2df(10.0f, 10.0f), vector2df(1000.0f, 1000.0f));

        CountedRef<Image> image(new Image(CreationContext(), CF_A8R8G8B8, dimension2du(8, 4)));
        image->fill(0xFFFFFFFFu);
        texture_.reset(new TextureContent(CreationContext(), "spark.png", nullptr));
        texture_->makeFrom(device_->getVideoDriver(), image.get());
        // The region spans u 0 to 0.5 and v 0 to 1, so a particle quad at scale 1 is 4 × 4 pixels.
        atlas_.reset(new AtlasTextureContent(CreationContext(), texture_.get(), rectf(0.0f, 0.0f, 0.5f, 1.0f),
                                             vector2df(), vector2df()));

        scene_.reset(new SceneNode(&context_, nullptr, nullptr));
        scene_->setTimerScheduler(&scheduler_);
        scene_->attach(nullptr, scene_.get());
    }

    // Every cached emitter moves particles at a fixed 100 units per second in x. A particle's x
    // therefore tells its total aged time: 3 units per 30 ms step.
    void cacheEmitter(const char* name, const vector2df& pps, const vector2df& life) {
        CountedRef<PointEmitter> e(new PointEmitter(CreationContext(manager_.get(), "")));
        e->setName(name);
        e->setPPSRange(pps);
        e->setLifeTimeRange(life);
        e->velocityXRange = vector2df(100.0f, 100.0f);
        manager_->addToCache(CreationContext(manager_.get(), name), e.get());
    }

    // A particle system in the scene, adopting the named emitter.
    ParticleSystemNode* addSystem(const char* emitter) {
        ParticleSystemNode* node = new ParticleSystemNode(&context_, scene_.get(), nullptr);
        // After the release, the scene holds the only reference, so the returned raw pointer is
        // valid until the node is removed from the scene.
        node->release();  // the scene holds it
        node->setParticleTexture(atlas_.get());
        node->setEmitterName(emitter);
        return node;
    }
    // Collecting render items is the step that attaches the node's update and its emitter to the
    // scene's scheduler.
    void frame() {
        RenderList list;
        scene_->collectRenderItems(list);
    }

    IrrRef<irr::IrrlichtDevice> device_;
    CountedRef<CContentManager> manager_;
    CreationContext context_{nullptr, ""};
    CountedRef<TextureContent> texture_;
    CountedRef<AtlasTextureContent> atlas_;
    TimerScheduler scheduler_;
    CountedRef<SceneNode> scene_;

    // The scene and later nodes are built with the address of context_. Assigning it here, once
    // the manager exists, changes what that address holds.
    void SetUp() override { context_ = CreationContext(manager_.get(), ""); }
};

// Records the vertices the batcher hands to the driver.
struct RecordingTarget : IBatchTarget {
    bool enter2DMode() override { return true; }
    void setMaterial(const Material& material) override { types.push_back(material.getMaterialType()); }
    void drawVertexPrimitiveList(const irr::video::S3DVertex* v, irr::u32 count, const irr::u16*,
                                 irr::u32 primitives, irr::scene::E_PRIMITIVE_TYPE) override {
        vertices.assign(v, v + count);
        primitiveCount = primitives;
        ++draws;
    }
    irr::u32 getMaximalPrimitiveCount() const override { return 65535; }

    std::vector<irr::video::S3DVertex> vertices;
    std::vector<irr::video::E_MATERIAL_TYPE> types;
    irr::u32 primitiveCount = 0;
    int draws = 0;
};

}  // namespace

// Scale 0 puts all four corners on the particle. In local mode the batcher adds the node position
// (100, 50), giving 110, 50. In global mode the corner stays at 10, 0.
TEST_F(ParticleSystemNodeTest, DrawsItsQuadsInScreenSpaceThroughTheBatcher) {
    RecordingTarget target;
    CountedRef<QuadBatcher> batcher(new QuadBatcher(&target));
    irr::video::IVideoDriver* driver = device_->getVideoDriver();
    setDriverQuadBatcher(driver, batcher.get());
    struct Case {
        bool global;
        float expectedX;  // of corner 0
    };
    // One particle at (10, 0), scale 0 (all corners on it), node at (100, 50).
    const Case cases[] = {{false, 110.0f}, {true, 10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.global ? "global" : "local");
        ParticleSystemNode* node = addSystem("");
        node->setGlobal(c.global);
        node->setPosition(vector3df(100.0f, 50.0f, 0.0f));
        // The frame comes before the particle is added, so the update starts with a particle to
        // keep and returns true.
        frame();
        Particle p;
        p.x = 10.0f;
        p.scale = 0.0f;
        p.lifetime = 1000;
        node->getParticles().particles = {p};
        ASSERT_TRUE(node->update(30));
        // Only the draw from this render is counted.
        target.draws = 0;
        batcher->begin();
        node->render(driver, nullptr);
        batcher->end();
        EXPECT_EQ(target.draws, 1);
        ASSERT_EQ(target.vertices.size(), 4u);
        EXPECT_EQ(target.primitiveCount, 2u);
        EXPECT_FLOAT_EQ(target.vertices[0].Pos.X, c.expectedX);
        EXPECT_FLOAT_EQ(target.vertices[0].Pos.Y, c.global ? 0.0f : 50.0f);
        EXPECT_EQ(target.types.back(), EMT_TRANS_ALPHACH_VERTEXALPHA);
        // The node's own mesh stays in particle space.
        EXPECT_FLOAT_EQ(node->getMesh().vertices[0].Pos.X, 10.0f);
        scene_->removeChild(node);
    }
    setDriverQuadBatcher(driver, nullptr);
}

// "Steady" makes 3 particles per 30 ms step, and each aged step moves a particle 100 × 0.03 = 3
// units.
TEST_F(ParticleSystemNodeTest, TheFirstFrameStartsEmissionAndUpdatesOnTheScenesScheduler) {
    ParticleSystemNode* node = addSystem("Steady");
    ASSERT_NE(node->getEmitter(), nullptr);
    EXPECT_EQ(node->getEmitterName(), stringc("Steady"));
    EXPECT_EQ(node->getEmitter()->getParticleArray(), &node->getParticles());
    scheduler_.update(90);
    EXPECT_EQ(node->getParticles().size(), 0u);  // nothing runs before a frame

    frame();
    EXPECT_EQ(node->getEmitter()->getTimerScheduler(), &scheduler_);
    EXPECT_EQ(node->getUpdateScheduler(), &scheduler_);
    // 3 particles per 30 ms. The update runs before the emitter (it joined
    // first), so each particle is aged from the call after its birth.
    struct Step {
        uint32_t particles;
        float firstX;  // 100 units per second, 30 ms steps
    };
    const Step steps[] = {{3, 0.0f}, {6, 3.0f}, {9, 6.0f}};
    // An update without particles drops its timer; the next frame attaches
    // it again, after the emitter.
    for (const Step& s : steps) {
        frame();
        scheduler_.update(30);
        ASSERT_EQ(node->getParticles().size(), s.particles);
        EXPECT_NEAR(node->getParticles().particles[0].x, s.firstX, 1e-4);
    }
    // Lifetime 90 ms: the first six reach it at their third update (those of
    // the second step were aged in the step of their birth).
    frame();
    scheduler_.update(30);
    // Twelve particles have been born and the first six have reached 90 ms, so six remain, each
    // younger than 90 ms.
    EXPECT_EQ(node->getParticles().size(), 6u);
    for (const Particle& p : node->getParticles().particles) EXPECT_LT(p.age, 90u);
    // Each live particle has two triangles and four vertices. The vertex buffer may be longer than
    // the particles need.
    EXPECT_EQ(node->getMesh().primitiveCount, 2 * node->getParticles().size());
    EXPECT_GE(node->getMesh().vertices.size(), 4 * node->getParticles().size());

    // The node draws one item while particles live.
    RenderList list;
    scene_->collectRenderItems(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].node, node);
}

// One 30 ms step: x = 10 × 0.03 = 0.3. Velocity y = 100 × 0.03 = 3, then y = 3 × 0.03 = 0.09.
// Angle = 90 × 0.03 = 2.7. Scale = 1 + 0.03, and alpha = 1 − 0.03. A particle whose age reaches
// its lifetime is removed, so both 30 ms particles go.
TEST_F(ParticleSystemNodeTest, ParticlesAgeMoveAndDie) {
    ParticleSystemNode* node = addSystem("");
    EXPECT_EQ(node->getEmitter(), nullptr);
    Particle moving;
    moving.velocityX = 10.0f;
    moving.accelerationY = 100.0f;
    moving.angularVelocity = 90.0f;
    moving.scaleRate = 1.0f;
    moving.alpha = 1.0f;
    moving.alphaRate = -1.0f;
    moving.lifetime = 1000;
    Particle shortLived;
    shortLived.lifetime = 30;  // removed at its first update
    shortLived.x = 77.0f;
    node->getParticles().particles = {shortLived, moving, shortLived};
    EXPECT_TRUE(node->update(30));
    ASSERT_EQ(node->getParticles().size(), 1u);
    const Particle& p = node->getParticles().particles[0];
    EXPECT_EQ(p.age, 30u);
    EXPECT_FLOAT_EQ(p.x, 0.3f);
    EXPECT_FLOAT_EQ(p.velocityY, 3.0f);
    EXPECT_FLOAT_EQ(p.y, 0.09f);  // moved with the new velocity
    EXPECT_FLOAT_EQ(p.angle, 2.7f);
    EXPECT_FLOAT_EQ(p.scale, 1.03f);
    EXPECT_FLOAT_EQ(p.alpha, 0.97f);

    // Quad of the particle: texture 8x4, rectangle half the width -> 4x4 at scale 1.03.
    const MeshBuffer& mesh = node->getMesh();
    ASSERT_GE(mesh.vertices.size(), 4u);
    // Half of 4 px × 1.03 is 2.06. The rotation uses the angle cut to whole degrees.
    const float half = 4.0f * 1.03f * 0.5f;  // angle 2.7 truncates to 2 degrees
    const float c = std::cos(2.0f * 3.14159265f / 180.0f), s = std::sin(2.0f * 3.14159265f / 180.0f);
    EXPECT_NEAR(mesh.vertices[0].Pos.X, 0.3f + (-half * c + half * s), 1e-3);
    EXPECT_NEAR(mesh.vertices[0].Pos.Y, 0.09f + (-half * s - half * c), 1e-3);
    EXPECT_NEAR(mesh.vertices[2].Pos.X, 0.3f - (-half * c + half * s), 1e-3);
    // Alpha 0.97 × 255 = 247.35, truncated to 247.
    EXPECT_EQ(mesh.vertices[0].Color.getAlpha(), static_cast<irr::u32>(0.97f * 255.0f));
    // Corner 1 takes the region's top right and corner 3 its bottom left.
    EXPECT_EQ(mesh.vertices[1].TCoords, irr::core::vector2df(0.5f, 0.0f));
    EXPECT_EQ(mesh.vertices[3].TCoords, irr::core::vector2df(0.0f, 1.0f));
    // Each quad is drawn as two triangles, 0-1-2 and 0-2-3.
    const irr::u16 expected[] = {0, 1, 2, 0, 2, 3};
    ASSERT_EQ(mesh.indices.size(), 6u);  // room for the one that lives
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(mesh.indices[i], expected[i]);

    // A colour that runs past its range is held at the end, not wrapped.
    node->getParticles().particles[0].alphaRate = -100.0f;
    // Alpha 0.97 − 100 × 0.03 would be −2.03. The reference `mesh` still shows the node's rebuilt
    // mesh.
    node->update(30);
    EXPECT_EQ(mesh.vertices[0].Color.getAlpha(), 0u);

    // No particle left: the update gives up its timer.
    node->getParticles().particles.clear();
    EXPECT_FALSE(node->update(30));
}

// Changing the region rewrites the texture coordinates of quads already built: vertices 4 and 6
// get the new top left and bottom right. A particle added afterwards uses the new region too, so
// vertex 9 (its corner 1) gets the top right (1.0, 0.25).
TEST_F(ParticleSystemNodeTest, ChangingTheTextureUpdatesTheQuadsThatExist) {
    ParticleSystemNode* node = addSystem("");
    Particle p;
    p.lifetime = 1000;
    node->getParticles().particles = {p, p};
    node->update(30);
    CountedRef<AtlasTextureContent> other(new AtlasTextureContent(CreationContext(), texture_.get(),
                                                                  rectf(0.5f, 0.25f, 1.0f, 0.75f), vector2df(),
                                                                  vector2df()));
    node->setParticleTexture(other.get());
    const MeshBuffer& mesh = node->getMesh();
    ASSERT_EQ(mesh.vertices.size(), 8u);
    EXPECT_EQ(mesh.vertices[4].TCoords, irr::core::vector2df(0.5f, 0.25f));
    EXPECT_EQ(mesh.vertices[6].TCoords, irr::core::vector2df(1.0f, 0.75f));
    node->getParticles().particles.push_back(p);
    node->update(30);
    EXPECT_EQ(mesh.vertices[9].TCoords, irr::core::vector2df(1.0f, 0.25f));
}

// 300 ms of "Steady" would pay for 30 particles, but 500 long-lived ones already fill the array.
TEST_F(ParticleSystemNodeTest, AFullArrayTakesNoMoreParticles) {
    ParticleSystemNode* node = addSystem("Steady");
    Particle p;
    p.lifetime = 100000;
    node->getParticles().particles.assign(500, p);
    frame();
    scheduler_.update(300);
    EXPECT_EQ(node->getParticles().size(), 500u);
}

// "Sparse" yields one particle per 100 ms, so 120 ms yields one with 20 ms left over. In global
// mode it starts at the node's position and is then moved only by its own velocity.
TEST_F(ParticleSystemNodeTest, GlobalModeStartsParticlesAtTheNodeAndLeavesThemThere) {
    ParticleSystemNode* node = addSystem("Sparse");
    node->setGlobal(true);
    node->setPosition(vector3df(50.0f, 60.0f, 0.0f));
    frame();
    scheduler_.update(120);  // one particle at 100 ms
    ASSERT_EQ(node->getParticles().size(), 1u);
    const float firstX = node->getParticles().particles[0].x;
    EXPECT_GE(firstX, 50.0f);
    EXPECT_FLOAT_EQ(node->getParticles().particles[0].y, 60.0f);

    node->setPosition(vector3df(200.0f, 60.0f, 0.0f));
    frame();
    // Frame by frame: the update moves the emitter to the node before the
    // emitter's next call.
    for (int i = 0; i < 3; ++i) scheduler_.update(30);
    ASSERT_EQ(node->getParticles().size(), 2u);
    EXPECT_LT(node->getParticles().particles[0].x, 100.0f);  // the old one stayed
    EXPECT_GE(node->getParticles().particles[1].x, 200.0f);  // the new one starts at the node
}

// Switching the emitter name detaches the old emitter from both scheduler and particle array. An
// unknown name leaves no emitter and an empty name.
TEST_F(ParticleSystemNodeTest, SwitchingOrDisablingTheEmitterStopsIt) {
    ParticleSystemNode* node = addSystem("Steady");
    frame();
    CountedRef<BaseEmitter> old = CountedRef<BaseEmitter>::share(node->getEmitter());
    node->setEmitterName("Sparse");
    EXPECT_EQ(old->getTimerScheduler(), nullptr);
    EXPECT_EQ(old->getParticleArray(), nullptr);
    EXPECT_EQ(node->getEmitterName(), stringc("Sparse"));
    node->setEmitterName("Missing");
    EXPECT_EQ(node->getEmitter(), nullptr);
    EXPECT_EQ(node->getEmitterName(), stringc());

    node->setEmitterName("Steady");
    node->setEmitterEnabled(false);
    frame();
    scheduler_.update(300);
    EXPECT_EQ(node->getParticles().size(), 0u);
    node->setEmitterEnabled(true);
    // Re-enabling takes effect without a frame. One 30 ms step gives exactly 3 particles, so the
    // 300 ms spent disabled did not turn into particles.
    scheduler_.update(30);
    EXPECT_EQ(node->getParticles().size(), 3u);

    // A disabled node freezes its particles.
    node->setEnabled(false);
    EXPECT_EQ(node->getUpdateScheduler(), nullptr);
    const float x = node->getParticles().particles[0].x;
    scheduler_.update(30);
    EXPECT_EQ(node->getParticles().particles[0].x, x);
}

// The emitter is still adopted from the cache, but with no owner scene there is no scheduler to
// join and nothing to draw.
TEST_F(ParticleSystemNodeTest, WithoutAnOwnerSceneNothingRuns) {
    CountedRef<ParticleSystemNode> node(new ParticleSystemNode(&context_, nullptr, nullptr));
    node->setParticleTexture(atlas_.get());
    node->setEmitterName("Steady");
    RenderList list;
    node->collectRenderItems(list);
    EXPECT_EQ(node->getUpdateScheduler(), nullptr);
    EXPECT_EQ(node->getEmitter()->getTimerScheduler(), nullptr);
    EXPECT_TRUE(list.empty());
}

// Written keys: the emitter name, the texture under "ParticleTexture", "EmitterEnabled" and
// "Global"; "Enabled" is not written here. Reading resolves the texture back to the same atlas
// object, through the manager given to the property set.
TEST_F(ParticleSystemNodeTest, PropertiesAndCopies) {
    ParticleSystemNode* node = addSystem("Sparse");
    node->setGlobal(true);
    node->setEmitterEnabled(false);
    CountedRef<PropertySet> set(new PropertySet(manager_.get()));
    node->writeProperties(set.get());
    EXPECT_EQ(set->getString("EmitterName"), stringc("Sparse"));
    EXPECT_GE(set->indexOf("ParticleTexture"), 0);
    EXPECT_LT(set->indexOf("AtlasTexture"), 0);
    EXPECT_LT(set->indexOf("Enabled"), 0);
    EXPECT_FALSE(set->getBool("EmitterEnabled"));
    EXPECT_TRUE(set->getBool("Global"));

    CountedRef<ParticleSystemNode> read(new ParticleSystemNode(&context_, nullptr, nullptr));
    read->readProperties(set.get());
    EXPECT_EQ(read->getEmitterName(), stringc("Sparse"));
    EXPECT_EQ(read->getParticleTexture(), atlas_.get());
    EXPECT_FALSE(read->isEmitterEnabled());
    EXPECT_TRUE(read->isGlobal());

    CountedRef<BaseNode> copy(node->clone(nullptr, nullptr));
    ParticleSystemNode* system = nodeCast<ParticleSystemNode>(copy.get());
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->getEmitter(), nullptr);
    // The copy gets its own emitter, bound to the copy's own particle array.
    EXPECT_NE(system->getEmitter(), node->getEmitter());
    EXPECT_EQ(system->getEmitter()->getParticleArray(), &system->getParticles());
    EXPECT_TRUE(system->isGlobal());
    EXPECT_FALSE(system->hitTest(vector2df(0.0f, 0.0f)));

    const PropertyTable& table = ParticleSystemNode::classPropertyTable();
    // In the class table the texture entry is named "AtlasTexture". It sits one past the end of
    // the base node's entries, even though the written key is "ParticleTexture".
    EXPECT_EQ(table.indexOf("AtlasTexture"), static_cast<int32_t>(BaseNode::classPropertyTable().size()) + 1);
    table.set(*node, table.indexOf("EmitterName"), CountedRef<IPropertyData>(makeStringProperty("Steady")));
    EXPECT_EQ(node->getEmitterName(), stringc("Steady"));

    CountedRef<BaseNode> made(getNodeFactory().createNode(L"ParticleSystemNode", &context_));
    ASSERT_TRUE(made);
    // A node made by the factory from the class name reports type id 17.
    EXPECT_EQ(made->getTypeId(), 17);
}
