#pragma once
// Asks whether the player really wants to leave the game: Yes closes the
// engine device, No (or Esc) closes the question and reveals the menu below
// without a transition. Progress whose save failed is tried once more as the
// question opens; when it still cannot be saved, the question says that it
// will be lost.
#include "game/common/GBaseSceneNode.h"

namespace game {

class GQuitConfirmationScene : public GBaseSceneNode {
    ENGINE_NODE_TYPE(GQuitConfirmationScene, GBaseSceneNode, 1126)

public:
    GQuitConfirmationScene(const engine::CreationContext* context, engine::BaseNode* parent,
                           engine::BaseNode* manager, bool mostDerived = true);

    void onLoaded() override;
    bool onSceneActivated(engine::SceneActivatedEvent* event) override;
    bool onNodePressed(engine::NodePressedEvent* event) override;
    std::vector<const char*> controlsToGoOn() const override;
    void goOnWithoutLostControls() override;
    engine::ContentProblemEffect lostControlsEffect() const override;
    bool onEvent32(engine::KeyUpEvent* event) override;
};

}  // namespace game
