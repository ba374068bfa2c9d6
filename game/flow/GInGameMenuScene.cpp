/*
 * Runs the pause menu over a level. Each named button maps to one action: closing this scene,
 * opening options or help above it, asking to quit, or tearing the level down before leaving.
 * tearDownLevel runs before the restart and main-menu closes. Presses on other nodes return false.
 */
#include "game/flow/GInGameMenuScene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TimerScheduler.h"
#include "game/common/GameServices.h"

namespace game {

using namespace engine;

namespace {

// Scene type searched for by closeToSceneType when going back to the main menu.
constexpr int32_t kMainMenuSceneType = 1103;

}  // namespace

void tearDownLevel() {
    if (!gameServices()) return;
    // Index 1 selects the level's scene manager and timer scheduler; each one is skipped when
    // absent.
    if (SceneManager* levels = gameServices()->getSceneManager(1)) levels->setScene(nullptr);
    if (TimerScheduler* scheduler = gameServices()->getTimerScheduler(1)) scheduler->setEnabled(true);
}

GInGameMenuScene::GInGameMenuScene(const CreationContext* context, BaseNode* parent, BaseNode* manager,
                                   bool mostDerived)
    : GBaseSceneNode(context, parent, manager, false) {
    linkToParent(parent, mostDerived);
    setCloseOnEscapeOrEnter(true);
}

bool GInGameMenuScene::onSceneActivated(SceneActivatedEvent* event) {
    if (GBaseSceneNode::onSceneActivated(event)) return true;
    return event && event->getSecondScene() == this;
}

bool GInGameMenuScene::onSceneEvent37(SceneTransitionEndEvent* event) {
    if (GBaseSceneNode::onSceneEvent37(event)) return true;
    // Transition-end events are claimed only for this scene, in the same way as activation.
    return event && event->getSecondScene() == this;
}

bool GInGameMenuScene::onNodePressed(NodePressedEvent* event) {
    if (GBaseSceneNode::onNodePressed(event)) return true;
    BaseNode* node = event ? event->getNode() : nullptr;
    if (!node) return false;
    const NameId name = node->getName();
    if (name == makeNameId("ResumeButton")) {
        closeScene(0, navBackFromName(), navBackToName());
    } else if (name == makeNameId("RestartButton")) {
        // The loading scene below the HUD is revealed and loads the level anew.
        tearDownLevel();
        closeScene(1, navBackFromName(), navBackToName());
    } else if (name == makeNameId("OptionsButton")) {
        // Options and help are opened with the forward navigation names, while the closes use the
        // back ones.
        openSceneOrLog(*this, "scenes/OptionsScene.oscn", true, navFromName(), navToName());
    } else if (name == makeNameId("HelpButton")) {
        openSceneOrLog(*this, "scenes/HelpScene.oscn", true, navFromName(), navToName());
    } else if (name == makeNameId("MainMenuButton")) {
        tearDownLevel();
        closeToSceneType(kMainMenuSceneType, navBackFromName(), navBackToName());
    } else if (name == makeNameId("ExitGameButton")) {
        openQuitConfirmation(*this);
    } else {
        return false;
    }
    return true;
}

// Resume is the control that lets play go on.
std::vector<const char*> GInGameMenuScene::controlsToGoOn() const { return {"ResumeButton"}; }

}  // namespace game
