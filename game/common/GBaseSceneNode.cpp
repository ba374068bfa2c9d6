/*
 * Implements the behaviour shared by every scene of the game: event routing with logging defaults,
 * button and list-item sound cues, closing on Esc or Enter, a one-time check for lost controls and
 * the focused-time timer. The event map routes each listed event id through call, which downcasts
 * the event and invokes the matching virtual handler. Every default handler returns false, so the
 * event is never consumed here. The timer joins the scene manager's scheduler when a transition
 * ends on this scene, and leaves it when this scene is the first scene of an activation or is
 * destroyed.
 */
#include "game/common/GBaseSceneNode.h"
#include "engine/audio/SoundManager.h"
#include "engine/controls/ButtonNode.h"
#include "engine/core/ContentProblems.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/Logger.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"

#include <string>

namespace game {

using namespace engine;

namespace {

// A null node logs with an empty name instead of failing.
void logNode(const char* text, BaseNode* node) {
    getLogger().log(text, node ? nameOfId(node->getName()).c_str() : "", LOG_DEBUG);
}

// dynamic_cast gives null when the event is not really an E, so each handler in this file copes
// with a null event.
template <class E, bool (GBaseSceneNode::*Handler)(E*)>
bool call(GBaseSceneNode& scene, Event* event) {
    return (scene.*Handler)(dynamic_cast<E*>(event));
}

}  // namespace

SceneNode* openSceneOrLog(SceneNode& from, const char* path, bool keepCovered, NameId coveredTransition,
                          NameId newTransition) {
    SceneNode* opened = from.openScene(path, keepCovered, coveredTransition, newTransition);
    // The missing or broken file is logged and reported under its path, and null goes back so the
    // caller decides what to do next.
    if (!opened) {
        getLogger().log("Unable to open the scene", path, LOG_ERROR);
        reportContentProblem(path);
    }
    return opened;
}

SceneNode* openQuitConfirmation(SceneNode& from) {
    // Passing true keeps the calling scene beneath the question.
    return openSceneOrLog(from, "scenes/QuitConfirmationScene.oscn", true, makeNameId("NoTransTo"), navToName());
}

void playCue(const char* cue) {
    if (SoundManager* sounds = getCurrentSoundManager()) sounds->playCue(makeNameId(cue), false, 0);
}

const EventMap<GBaseSceneNode>& GBaseSceneNode::getEventMap() {
    using S = GBaseSceneNode;
    // Built once, on first use, as a function-local static, with ControlNode's map given as its
    // base.
    static const EventMap<GBaseSceneNode> map(
        ControlNode::getEventMap(),
        {
            {EventId::ApplicationCloseEvent, &call<ApplicationCloseEvent, &S::onApplicationClose>},
            {EventId::WindowFocusEvent, &call<WindowFocusEvent, &S::onWindowFocusChanged>},
            {EventId::MessageBoxResultEvent, &call<MessageBoxResultEvent, &S::onMessageBoxResult>},
            {EventId::SceneActivatedEvent, &call<SceneActivatedEvent, &S::onSceneActivated>},
            {EventId::SceneTransitionEndEvent, &call<SceneTransitionEndEvent, &S::onSceneEvent37>},
            {EventId::TabSwitchingEvent, &call<TabSwitchingEvent, &S::onTabEvent42>},
            {EventId::TabSwitchedEvent, &call<TabSwitchedEvent, &S::onTabEvent41>},
            {EventId::NodePressPreviewEvent, &call<NodePressPreviewEvent, &S::onNodePressPreview>},
            {EventId::NodePressedEvent, &call<NodePressedEvent, &S::onNodePressed>},
            {EventId::NodeHoveredEvent, &call<NodeHoveredEvent, &S::onNodeHovered>},
            {EventId::NodeUnhoveredEvent, &call<NodeUnhoveredEvent, &S::onNodeUnhovered>},
            {EventId::NodeFocusedEvent, &call<NodeFocusedEvent, &S::onNodeFocused>},
            {EventId::NodeUnfocusedEvent, &call<NodeUnfocusedEvent, &S::onNodeUnfocused>},
            {EventId::ValueChangedEvent, &call<ValueChangedEvent, &S::onValueChanged>},
            {EventId::ListItemPressedEvent, &call<ListItemPressedEvent, &S::onListItemPressed>},
            {EventId::ListItemHoveredEvent, &call<ListItemHoveredEvent, &S::onListItemHovered>},
        });
    return map;
}

// SceneNode is told false, and linking happens here with the caller's mostDerived flag instead.
GBaseSceneNode::GBaseSceneNode(const CreationContext* context, BaseNode* parent, BaseNode* manager,
                               bool mostDerived)
    : SceneNode(context, parent, manager, false) {
    linkToParent(parent, mostDerived);
}

GBaseSceneNode::~GBaseSceneNode() {
    // Removing the timer keeps the scheduler from holding a pointer to a destroyed scene.
    if (TimerScheduler* scheduler = TimerListener::getTimerScheduler()) scheduler->removeTimer(this);
}

bool GBaseSceneNode::onApplicationClose(ApplicationCloseEvent*) {
    getLogger().log(L"Application Close, scene cleanup", getTypeName(), LOG_INFO);
    return false;
}

bool GBaseSceneNode::onWindowFocusChanged(WindowFocusEvent*) { return false; }

bool GBaseSceneNode::onMessageBoxResult(MessageBoxResultEvent* event) {
    // A null event logs the result as 0.
    const std::string result = std::to_string(event ? event->getResult() : 0);
    getLogger().log("Message box result", result.c_str(), LOG_DEBUG);
    return false;
}

bool GBaseSceneNode::onSceneActivated(SceneActivatedEvent* event) {
    if (event && event->getFirstScene() == this) {
        if (TimerScheduler* scheduler = TimerListener::getTimerScheduler()) scheduler->removeTimer(this);
    }
    return false;
}

const char* GBaseSceneNode::firstLostControl() const {
    // Names are checked in list order, so the first missing one in the list is the one reported.
    for (const char* name : controlsToGoOn()) {
        if (!findChild(makeNameId(name), -1)) return name;
    }
    return nullptr;
}

void GBaseSceneNode::goOnWithoutLostControls() {
    const SceneTransitionNames& names = sceneTransitionNames();
    // Uses the same navigation-back transition names as the Esc and Enter close in onEvent32.
    closeScene(0, names.navBackFrom, names.navBackTo);
}

bool GBaseSceneNode::leaveIfControlsLost() {
    // The flag is set before checking, so later transition ends skip the check even when the first
    // one left the scene.
    if (controlsChecked_) return false;
    controlsChecked_ = true;
    // A file read whole has what its author put in it; one cut short or
    // broken may have lost what the player needs.
    const std::string file = getCreationContext().getName().c_str();
    // A scene with no file name, or whose file was read whole, is never checked.
    if (file.empty() || !sceneFileReadInPart(file.c_str())) return false;
    const char* lost = firstLostControl();
    if (!lost) return false;
    // For example, the file "a.oscn" missing "Back" logs "a.oscn (Back)".
    const std::string detail = file + " (" + lost + ")";
    getLogger().log("The scene lost a control the player needs to go on; it is left", detail.c_str(), LOG_ERROR);
    // The game may judge the file one it cannot go on without.
    const ContentProblemEffect effect = reportContentProblem(file, lostControlsEffect());
    // A game that closes once told keeps the screen beneath the notice:
    // leaving it could reveal a scene that opens it again.
    if (effect != ContentProblemEffect::GameCloses) goOnWithoutLostControls();
    // True even when the scene stays beneath the notice, so the transition handler does not go on
    // to start the timer.
    return true;
}

bool GBaseSceneNode::onSceneEvent37(SceneTransitionEndEvent* event) {
    // Only a transition that ends with this scene as its second scene counts.
    if (!event || event->getSecondScene() != this) return false;
    // A scene that lost a control neither resets its time nor starts its timer.
    if (leaveIfControlsLost()) return true;
    elapsedMs_ = 0;
    SceneManager* manager = getSceneManager();
    TimerScheduler* wanted = manager ? manager->getTimerScheduler() : nullptr;
    TimerScheduler* current = TimerListener::getTimerScheduler();
    // The timer moves only when the schedulers differ, so a scene already on the wanted scheduler
    // is not added twice.
    if (wanted != current) {
        if (current) current->removeTimer(this);
        if (wanted) wanted->addTimer(this);
    }
    return false;
}

bool GBaseSceneNode::onTabEvent42(TabSwitchingEvent*) { return false; }

bool GBaseSceneNode::onTabEvent41(TabSwitchedEvent*) { return false; }

bool GBaseSceneNode::onNodePressPreview(NodePressPreviewEvent* event) {
    BaseNode* node = event ? event->getNode() : nullptr;
    logNode("Node was pressed (preview)", node);
    // The click plays at the preview, and only for button nodes; other nodes are only logged.
    if (nodeCast<ButtonNode>(node)) playCue("ButtonClick");
    return false;
}

bool GBaseSceneNode::onNodePressed(NodePressedEvent* event) {
    logNode("Node was pressed", event ? event->getNode() : nullptr);
    return false;
}

bool GBaseSceneNode::onNodeHovered(NodeHoveredEvent* event) {
    // Hovering reads the event's origin, not its node as the other handlers do.
    BaseNode* node = event ? event->getOrigin() : nullptr;
    logNode("Node was hovered", node);
    if (nodeCast<ButtonNode>(node)) playCue("ButtonOver");
    return false;
}

bool GBaseSceneNode::onNodeUnhovered(NodeUnhoveredEvent* event) {
    logNode("Node was unhovered", event ? event->getNode() : nullptr);
    return false;
}

bool GBaseSceneNode::onNodeFocused(NodeFocusedEvent* event) {
    logNode("Node was focused", event ? event->getNode() : nullptr);
    return false;
}

bool GBaseSceneNode::onNodeUnfocused(NodeUnfocusedEvent* event) {
    logNode("Node was unfocused", event ? event->getNode() : nullptr);
    return false;
}

bool GBaseSceneNode::onValueChanged(ValueChangedEvent* event) {
    logNode("Value was changed", event ? event->getNode() : nullptr);
    return false;
}

bool GBaseSceneNode::onListItemPressed(ListItemPressedEvent* event) {
    logNode("List item was pressed", event ? event->getNode() : nullptr);
    // List items play the click whatever node the event names, and even for a null event.
    playCue("ButtonClick");
    return false;
}

bool GBaseSceneNode::onListItemHovered(ListItemHoveredEvent* event) {
    logNode("List item was hovered", event ? event->getNode() : nullptr);
    playCue("ButtonOver");
    return false;
}

bool GBaseSceneNode::onEvent32(KeyUpEvent* event) {
    // The control's own key handling comes first; a key it consumes never closes the scene.
    if (ControlNode::onEvent32(event)) return true;
    if (!closeOnEscapeOrEnter_ || !event) return false;
    // Any other key falls through unconsumed.
    if (event->getKey() != KeyCode::Escape && event->getKey() != KeyCode::Enter) return false;
    const SceneTransitionNames& names = sceneTransitionNames();
    closeScene(0, names.navBackFrom, names.navBackTo);
    return true;
}

bool GBaseSceneNode::onTimer(uint32_t periodMs) {
    // Time passes only while the scene is focused: a 100 ms period while unfocused adds nothing.
    if (isFocused()) elapsedMs_ += periodMs;
    return true;
}

}  // namespace game
