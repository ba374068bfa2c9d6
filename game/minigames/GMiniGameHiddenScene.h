#pragma once
// The first hidden-object game: a busy picture with objects hidden in it,
// found in any order. Each click in the picture finds at most one object,
// which bursts into stars and leaves; when none is left the play ends with
// the expert score. The play time counts up beside the target time. The hint
// button points at one of the objects left with a glow and a trail along its
// hint path, once every four seconds. The strip of what to look for marks
// each object found.
#include "engine/core/RefCounted.h"
#include "game/common/HeldNode.h"
#include "game/minigames/GMiniGameScene.h"

class GHOHintParticlesNode;

namespace engine {
class SpawnerNode;
class TextNode;
}  // namespace engine

namespace game {

class GLevelPaths;
class GPathMovableNode;

class GMiniGameHiddenScene : public GMiniGameScene {
    ENGINE_NODE_TYPE(GMiniGameHiddenScene, GMiniGameScene, 1129)

public:
    static constexpr uint32_t kTimerMs = 10;
    static constexpr int32_t kHintCooldownMs = 4000;
    static constexpr float kHintTrailSpeed = 275.0f;

    GMiniGameHiddenScene(const engine::CreationContext* context, engine::BaseNode* parent,
                         engine::BaseNode* manager, bool mostDerived = true);
    ~GMiniGameHiddenScene() override;

    // Binds Scene/Game/HitObjects, Scene/Game/BgObjects/HintTrailNode,
    // FoundNode and HintEffect, and Scene/UI/TimeTarg, TimeCurr, ObjCount
    // and FindStrip.
    void onLoaded() override;
    // A left click goes to pickObject first, then on to the controls.
    bool routeToChildren(int32_t mode, engine::Event* event) override;
    // Becoming the top scene starts a play.
    bool onSceneActivated(engine::SceneActivatedEvent* event) override;
    bool onNodePressed(engine::NodePressedEvent* event) override;
    bool onTimer(uint32_t periodMs) override;
    void readExtraElement(engine::XmlReader& reader) override;

    // The click at (x, y): the first click of the caption starts the play;
    // during the play it finds the first object under the point, if any.
    void pickObject(int32_t x, int32_t y);
    // The hint button: a random object left is hinted (the same one until it
    // is found) when the cooldown is over.
    void giveHint();

    engine::BaseNode* getHitObjects() const { return hitObjects_; }
    engine::BaseNode* getHintedObject() const { return hintedObject_; }
    int32_t getHintCooldownMs() const { return hintCooldownMs_; }
    GPathMovableNode* getHintTrail() const { return hintTrail_; }
    engine::SpawnerNode* getFoundNode() const { return foundNode_; }
    GHOHintParticlesNode* getHintEffect() const { return hintEffect_; }
    GLevelPaths& getHintPaths() const { return *hintPaths_; }
    engine::TextNode* getObjCountText() const { return objCountText_; }
    engine::TextNode* getPlayTimeText() const { return playTimeText_; }
    engine::TextNode* getTargetTimeText() const { return targetTimeText_; }
    // The strip of what to look for: its child of an object's name marks
    // that object's place in it.
    engine::BaseNode* getFindStrip() const { return findStrip_; }

private:
    void showObjectsLeft();
    void markFound(const engine::BaseNode& object);
    void completePlay();

    HeldNode<engine::BaseNode> hitObjects_;
    HeldNode<engine::TextNode> objCountText_;
    HeldNode<engine::TextNode> playTimeText_;
    HeldNode<engine::TextNode> targetTimeText_;
    HeldNode<engine::BaseNode> findStrip_;
    HeldNode<engine::SpawnerNode> foundNode_;
    HeldNode<GHOHintParticlesNode> hintEffect_;
    HeldNode<engine::BaseNode> hintedObject_;
    int32_t hintCooldownMs_ = 0;
    HeldNode<GPathMovableNode> hintTrail_;
    engine::CountedRef<GLevelPaths> hintPaths_;
};

}  // namespace game
