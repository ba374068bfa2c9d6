/*
 * Asks before quitting. On load it retries saving progress that could not be saved and, if that
 * fails again, switches the question text. Yes closes the engine device. No, Escape and the
 * lost-controls path all go through answerNo, which closes only this scene.
 */
#include "game/menus/GQuitConfirmationScene.h"
#include "engine/content/ProfileStore.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/Logger.h"
#include "engine/platform/EngineDevice.h"
#include "engine/visual/TextNode.h"

namespace game {

using namespace engine;

namespace {

// No: only this scene closes, and the menu below is revealed without moving.
bool answerNo(GQuitConfirmationScene& scene) {
    // Always reports handled, so callers return its result directly.
    scene.closeScene(0, kNoName, makeNameId("NoTransTo"));
    return true;
}

}  // namespace

GQuitConfirmationScene::GQuitConfirmationScene(const CreationContext* context, BaseNode* parent, BaseNode* manager,
                                               bool mostDerived)
    : GBaseSceneNode(context, parent, manager, false) {
    linkToParent(parent, mostDerived);
}

void GQuitConfirmationScene::onLoaded() {
    GBaseSceneNode::onLoaded();
    ProfileStore& profiles = getProfileStore();
    // The disk may have room again, or the folder be writable again: a
    // player who quits keeps what can be saved now.
    if (!profiles.holdsUnsavedProgress() || profiles.saveHeldProgress()) return;
    BaseNode* scene = findChild(makeNameId("Scene"), 1);
    TextNode* question = scene ? nodeCast<TextNode>(scene->findChild(makeNameId("QuestionText"), 1)) : nullptr;
    if (question) {
        question->setText(L"%Quit_QuestionUnsaved%");
        logInfo("The quit question says that the progress not yet saved will be lost");
    } else
        logWarning("The quit question has no text to say that unsaved progress will be lost");
}

bool GQuitConfirmationScene::onSceneActivated(SceneActivatedEvent* event) {
    // Handled when the base handled it, or when this scene is the one coming to the top.
    if (GBaseSceneNode::onSceneActivated(event)) return true;
    return event && event->getSecondScene() == this;
}

bool GQuitConfirmationScene::onNodePressed(NodePressedEvent* event) {
    if (GBaseSceneNode::onNodePressed(event)) return true;
    BaseNode* node = event ? event->getNode() : nullptr;
    if (!node) return false;
    if (node->getName() == makeNameId("YesButton")) {
        // Reported handled even when there is no engine to close.
        if (EngineDevice* engine = getEngine()) engine->closeDevice();
        return true;
    }
    if (node->getName() == makeNameId("NoButton")) return answerNo(*this);
    return false;
}

bool GQuitConfirmationScene::onEvent32(KeyUpEvent* event) {
    if (GBaseSceneNode::onEvent32(event)) return true;
    // Only Escape answers. Enter is left unhandled, so it picks neither Yes nor No.
    if (event && event->getKey() == KeyCode::Escape) return answerNo(*this);
    return false;
}

std::vector<const char*> GQuitConfirmationScene::controlsToGoOn() const { return {"YesButton", "NoButton"}; }

void GQuitConfirmationScene::goOnWithoutLostControls() { answerNo(*this); }

// Losing these controls closes the game, not only this screen.
ContentProblemEffect GQuitConfirmationScene::lostControlsEffect() const { return ContentProblemEffect::GameCloses; }

}  // namespace game
