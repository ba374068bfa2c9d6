/*
 * Makes a scene node behave as an interactive control: it tracks hover, focus, press and enabled
 * flags, moves focus with the arrow keys, and carries a template subtree drawn behind its own
 * children. Mouse, key and node events reach the handlers through the event map; the handlers
 * change the flags, post notice events to the control itself and pick a named look state, which
 * enterControlState plays on the template root and the children, using controlStateTransition to
 * fall back when a node lacks the state. The template is cloned from the manager's template
 * collection into a ghost root that only this control counts, and that root is drawn, hit-tested,
 * transformed, attached and copied along with the control. A press takes two steps: press() plays
 * "Press", and finishPress runs once that state finishes on this control. While disabled, the
 * values the disabled look overwrote are kept in enabledLook_ and put back when the control is
 * enabled again.
 */
#include "engine/core/ControlNode.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/Logger.h"
#include "engine/core/PropertySet.h"
#include "engine/core/SetProps.h"
#include "engine/core/State.h"
#include "engine/core/TemplateCollectionNode.h"
#include <algorithm>
#include <map>
#include <vector>

namespace engine {

namespace {

// Virtual-key codes of the arrow keys.

NameId templateRootNameId() {
    // Made on the first call and reused after that; every template root gets this name.
    static const NameId id = makeNameId("TemplateRoot");
    return id;
}

// The templates being applied further up the call chain. A template that
// (through the controls inside it) contains itself would otherwise clone
// itself without end.
std::vector<NameId>& templatesInProgress() {
    // One list shared by all controls. applyTemplate pushes a name before routing to the
    // template's controls and pops it after, so the list always holds the chain of template
    // applications that are still running.
    static std::vector<NameId> names;
    return names;
}

// An unchecked downcast. The accessors below are reached only through ControlNode's property
// table, so the owner passed in is taken to be a ControlNode.
ControlNode& controlOf(PropertyTableOwner& object) { return static_cast<ControlNode&>(object); }

// Walks up from descendant through its parents, so a node counts as holding itself; a null
// descendant gives false.
bool holds(const BaseNode* node, const BaseNode* descendant) {
    for (const BaseNode* up = descendant; up; up = up->getParent()) {
        if (up == node) return true;
    }
    return false;
}

// Every hovered control below the node, except on the way to `kept`, leaves
// its hover. A control whose hover the pointer left while it was out of its
// events' reach stays hovered otherwise: one under a node that is no control
// (the scene manager of a scene shown inside another), or the owner of a
// hovered child that went away.
void unhoverBesides(BaseNode* node, const BaseNode* kept) {
    // The walk uses the array held in this local rather than asking the node again after each
    // hover change.
    const array<BaseNode*> children = node->getChildren();
    for (uint32_t i = 0; i < children.size(); ++i) {
        BaseNode* child = children[i];
        if (child == kept) continue;
        // Holds the child for this step so that it stays alive while its hover handlers run.
        CountedRef<BaseNode> held = CountedRef<BaseNode>::share(child);
        // A child on the way to kept keeps its hover. For example, when kept is a grandchild under
        // child A, A stays hovered, but the recursion below still unhovers A's other children.
        if (!holds(child, kept)) {
            if (ControlNode* control = nodeCast<ControlNode>(child)) {
                if (control->isHovered()) control->setHovered(false);
            }
        }
        // Recurses into every child, controls or not, so hovered controls under a plain node are
        // reached too.
        unhoverBesides(child, kept);
    }
}

// Wraps values as property data for the table getters and for writeProperties.
CountedRef<IPropertyData> nameValue(NameId id) { return CountedRef<IPropertyData>(makeStringPropertyFromNameId(id)); }
CountedRef<IPropertyData> boolValue(bool value) { return CountedRef<IPropertyData>(makeBoolProperty(value)); }

// ---- Table accessors -----------------------------------------------------------

void setDefaultFocusEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
    // Each setter below converts the property and calls the public setter, so setting TemplateName
    // reapplies the template and setting Enabled refreshes the look, just as readProperties does.
    controlOf(o).setDefaultFocusObjectName(nameIdFromProperty(v));
}
CountedRef<IPropertyData> getDefaultFocusEntry(PropertyTableOwner& o) {
    return nameValue(controlOf(o).getDefaultFocusObjectName());
}
void setNavLeftEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
    controlOf(o).setNavLeftObjectName(nameIdFromProperty(v));
}
CountedRef<IPropertyData> getNavLeftEntry(PropertyTableOwner& o) { return nameValue(controlOf(o).getNavLeftObjectName()); }
void setNavRightEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
    controlOf(o).setNavRightObjectName(nameIdFromProperty(v));
}
CountedRef<IPropertyData> getNavRightEntry(PropertyTableOwner& o) { return nameValue(controlOf(o).getNavRightObjectName()); }
void setNavDownEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
    controlOf(o).setNavDownObjectName(nameIdFromProperty(v));
}
CountedRef<IPropertyData> getNavDownEntry(PropertyTableOwner& o) { return nameValue(controlOf(o).getNavDownObjectName()); }
void setNavUpEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
    controlOf(o).setNavUpObjectName(nameIdFromProperty(v));
}
CountedRef<IPropertyData> getNavUpEntry(PropertyTableOwner& o) { return nameValue(controlOf(o).getNavUpObjectName()); }
void setTemplateNameEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
    controlOf(o).setTemplateName(nameIdFromProperty(v));
}
CountedRef<IPropertyData> getTemplateNameEntry(PropertyTableOwner& o) { return nameValue(controlOf(o).getTemplateName()); }
void setWantFocusEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
    controlOf(o).setWantFocus(boolFromProperty(v));
}
CountedRef<IPropertyData> getWantFocusEntry(PropertyTableOwner& o) { return boolValue(controlOf(o).getWantFocus()); }
void setFocusOnHoverEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
    controlOf(o).setFocusOnHover(boolFromProperty(v));
}
CountedRef<IPropertyData> getFocusOnHoverEntry(PropertyTableOwner& o) { return boolValue(controlOf(o).isFocusOnHover()); }
void setEnabledEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
    controlOf(o).setEnabled(boolFromProperty(v));
}
CountedRef<IPropertyData> getEnabledEntry(PropertyTableOwner& o) { return boolValue(controlOf(o).isEnabled()); }
void setHoverTrackEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
    controlOf(o).setHoverTrack(boolFromProperty(v));
}
CountedRef<IPropertyData> getHoverTrackEntry(PropertyTableOwner& o) { return boolValue(controlOf(o).getHoverTrack()); }

}  // namespace

// ---- State names and fallbacks --------------------------------------------------

const ControlStateNames& controlStateNames() {
    // Aggregate initialisation fills the fields in declaration order, so this list must follow the
    // order of ControlStateNames' fields.
    static const ControlStateNames names = {
        makeNameId("Focus"),          makeNameId("KillFocus"),       makeNameId("Press"),
        pressedNameId(),              makeNameId("KillPressed"),     makeNameId("NormalHover"),
        makeNameId("NormalKillHover"), makeNameId("FocusHover"),     makeNameId("FocusKillHover"),
        makeNameId("NormalDisable"),  makeNameId("FocusDisable"),    normalNameId(),
    };
    return names;
}

// Made once on first use and shared with controlStateNames.
NameId normalNameId() {
    static const NameId id = makeNameId("Normal");
    return id;
}

NameId controlStateTransition(NameId state) {
    // Each state names the one to try when a node has no state of that name; resolvedState follows
    // the chain for up to 16 steps. For example, "Pressed" falls back to "Focus" and then
    // "Normal", while "FocusHover" falls back only to "NormalHover".
    static const std::map<NameId, NameId> table = [] {
        const ControlStateNames& n = controlStateNames();
        return std::map<NameId, NameId>{
            {n.focus, n.normal},          {n.killFocus, n.normal},    {n.normalDisable, n.normal},
            {n.focusDisable, n.normalDisable}, {n.pressed, n.focus},  {n.killPressed, n.focus},
            {n.press, n.focus},           {n.normalKillHover, n.normal}, {n.focusHover, n.normalHover},
            {n.focusKillHover, n.focus},
        };
    }();
    auto found = table.find(state);
    // Names missing from the table, "Normal" among them, give kNoName, which ends the chain.
    return found == table.end() ? kNoName : found->second;
}

// ---- Construction ---------------------------------------------------------------

ControlNode::ControlNode(const CreationContext* context, BaseNode* parent, BaseNode* manager, bool mostDerived)
    : BaseNode(context, parent, manager, false) {
    // Controls take mouse and node events from the moment they are built; setFocused adds keyboard
    // events only while the control is focused.
    addToMask(EventCategory::Mouse | EventCategory::Node);
    linkToParent(parent, mostDerived);
}

// Unlinks the ghost template root, which the children list would not reach.
ControlNode::~ControlNode() { dropTemplateRoot(); }

// ---- Event map ------------------------------------------------------------------

const EventMap<ControlNode>& ControlNode::getEventMap() {
    // Built once and extends BaseNode's map. Each entry uses dynamic_cast, so a handler can
    // receive null, and every handler here checks for it.
    static const EventMap<ControlNode> map(
        BaseNode::getEventMap(),
        {
            {EventId::NodeHoverEvent,
             [](ControlNode& n, Event* e) { return n.onEvent47(dynamic_cast<NodeHoverEvent*>(e)); }},
            {EventId::NodeUnhoverEvent,
             [](ControlNode& n, Event* e) { return n.onEvent49(dynamic_cast<NodeUnhoverEvent*>(e)); }},
            {EventId::NodeFocusEvent,
             [](ControlNode& n, Event* e) { return n.onEvent51(dynamic_cast<NodeFocusEvent*>(e)); }},
            {EventId::NodeUnfocusEvent,
             [](ControlNode& n, Event* e) { return n.onEvent53(dynamic_cast<NodeUnfocusEvent*>(e)); }},
            {EventId::NodePressDownEvent,
             [](ControlNode& n, Event* e) { return n.onEvent43(dynamic_cast<NodePressDownEvent*>(e)); }},
            {EventId::NodeReleaseEvent,
             [](ControlNode& n, Event* e) { return n.onEvent45(dynamic_cast<NodeReleaseEvent*>(e)); }},
            {EventId::NodePressEvent,
             [](ControlNode& n, Event* e) { return n.onEvent57(dynamic_cast<NodePressEvent*>(e)); }},
            {EventId::MouseMoveEvent,
             [](ControlNode& n, Event* e) { return n.onEvent20(dynamic_cast<MouseMoveEvent*>(e)); }},
            {EventId::LeftButtonDownEvent,
             [](ControlNode& n, Event* e) { return n.onEvent21(dynamic_cast<LeftButtonDownEvent*>(e)); }},
            {EventId::LeftButtonUpEvent,
             [](ControlNode& n, Event* e) { return n.onEvent24(dynamic_cast<LeftButtonUpEvent*>(e)); }},
            {EventId::KeyDownEvent, [](ControlNode& n, Event* e) { return n.onEvent31(dynamic_cast<KeyDownEvent*>(e)); }},
            {EventId::KeyUpEvent, [](ControlNode& n, Event* e) { return n.onEvent32(dynamic_cast<KeyUpEvent*>(e)); }},
        });
    return map;
}

// ---- Property table and holder ------------------------------------------------------

const PropertyTable& ControlNode::classPropertyTable() {
    // Built once: BaseNode's entries come first, then the control's own keys.
    static const PropertyTable table = [] {
        PropertyTable t;
        appendPropertyTable(t, BaseNode::classPropertyTable());
        t.add("DefaultFocusObject", &setDefaultFocusEntry, &getDefaultFocusEntry);
        t.add("NavLeftObjectName", &setNavLeftEntry, &getNavLeftEntry);
        t.add("NavRightObjectName", &setNavRightEntry, &getNavRightEntry);
        t.add("NavDownObjectName", &setNavDownEntry, &getNavDownEntry);
        t.add("NavUpObjectName", &setNavUpEntry, &getNavUpEntry);
        t.add("TemplateName", &setTemplateNameEntry, &getTemplateNameEntry);
        t.add("WantFocus", &setWantFocusEntry, &getWantFocusEntry);
        t.add("IsFocusOnHover", &setFocusOnHoverEntry, &getFocusOnHoverEntry);
        t.add("Enabled", &setEnabledEntry, &getEnabledEntry);
        t.add("HoverTrack", &setHoverTrackEntry, &getHoverTrackEntry);
        return t;
    }();
    return table;
}

// Subclasses that do not override this share the class table.
const PropertyTable& ControlNode::getPropertyTable() const { return classPropertyTable(); }

// Writes only what differs from an empty set: names are written only when set, and the booleans
// Enabled, WantFocus and HoverTrack only when false. IsFocusOnHover is always written.
void ControlNode::writeProperties(PropertySet* set) {
    if (!set) return;
    BaseNode::writeProperties(set);
    const struct {
        const char* key;
        NameId value;
    } names[] = {
        {"DefaultFocusObjectName", defaultFocusObjectName_},
        {"NavLeftObjectName", navLeftObjectName_},
        {"NavRightObjectName", navRightObjectName_},
        {"NavDownObjectName", navDownObjectName_},
        {"NavUpObjectName", navUpObjectName_},
        {"TemplateName", templateName_},
    };
    for (const auto& name : names) {
        if (name.value != kNoName) set->add(name.key, nameValue(name.value));
    }
    if (!enabled_) PropertySet::addValue(set, "Enabled", false);
    if (!wantFocus_) PropertySet::addValue(set, "WantFocus", false);
    PropertySet::addValue(set, "IsFocusOnHover", focusOnHover_);
    if (!hoverTrack_) PropertySet::addValue(set, "HoverTrack", false);
}

// Only keys present in the set change a field; absent keys leave it as it was. Plain fields are
// set directly first. Enabled and TemplateName go through their setters last, so refreshState and
// applyTemplate see the navigation, focus and hover fields already read.
void ControlNode::readProperties(PropertySet* set) {
    if (!set) return;
    BaseNode::readProperties(set);
    const auto has = [set](const char* key) { return set->indexOf(key) >= 0; };
    const struct {
        const char* key;
        NameId* field;
    } names[] = {
        {"DefaultFocusObjectName", &defaultFocusObjectName_},
        {"NavLeftObjectName", &navLeftObjectName_},
        {"NavRightObjectName", &navRightObjectName_},
        {"NavDownObjectName", &navDownObjectName_},
        {"NavUpObjectName", &navUpObjectName_},
    };
    for (const auto& name : names) {
        if (has(name.key)) *name.field = nameIdFromProperty(set->find(name.key));
    }
    if (has("WantFocus")) wantFocus_ = boolFromProperty(set->find("WantFocus"));
    if (has("IsFocusOnHover")) focusOnHover_ = boolFromProperty(set->find("IsFocusOnHover"));
    if (has("HoverTrack")) hoverTrack_ = boolFromProperty(set->find("HoverTrack"));
    if (has("Enabled")) setEnabled(boolFromProperty(set->find("Enabled")));
    if (has("TemplateName")) setTemplateName(nameIdFromProperty(set->find("TemplateName")));
}

// ---- Template -----------------------------------------------------------------------

void ControlNode::makeTemplateRoot() {
    // A new control with no parent and the same manager, built with mostDerived set to true.
    const CreationContext context(getContentManager(), "TemplateRoot");
    CountedRef<ControlNode> root(new ControlNode(&context, nullptr, getManager(), true));
    root->setName(templateRootNameId());
    root->setGhost(true);
    // A ghost child: linked to this control (and attached with its manager and
    // scene) but not among its children; this control holds the only count.
    addChild(root.get());
    // The member takes over the count, and the local ref gives its own up when the function
    // returns.
    templateRoot_ = root;
}

// Does nothing when there is no root.
void ControlNode::dropTemplateRoot() {
    if (!templateRoot_) return;
    // The local ref keeps the node alive while it is unlinked, because the member has already let
    // go of it.
    CountedRef<ControlNode> root;
    root = templateRoot_;
    templateRoot_.reset();
    // Unlinked first, in case someone else still holds it.
    root->setParent(nullptr);
}

// Every call reapplies the template, even when the name is the same.
void ControlNode::setTemplateName(NameId name) {
    templateName_ = name;
    applyTemplate();
}

void ControlNode::setTemplateName(const stringc& name) { setTemplateName(makeNameId(name)); }

// The name and root stay as they are when nothing can be applied; onEvent33, onEvent34 and
// onEvent35 call this again later.
void ControlNode::applyTemplate() {
    BaseNode* manager = getManager();
    if (!manager) return;
    TemplateCollectionNode* collection = manager->getTemplateCollection();
    if (!collection) return;

    std::vector<NameId>& inProgress = templatesInProgress();
    // The recursion guard. When template A holds a control whose TemplateName is A, the outer call
    // pushes A and routes NodeEvent34. The inner control then finds A in the list, logs the error
    // and returns, so it stays without template nodes. kNoName is never checked against the list.
    if (templateName_ != kNoName &&
        std::find(inProgress.begin(), inProgress.end(), templateName_) != inProgress.end()) {
        getLogger().log("Template contains a control with the same template; the inner one stays empty",
                        nameOfId(templateName_).c_str(), LOG_ERROR);
        return;
    }

    // Keeps this control and the collection alive while instantiate and the routed handlers run.
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    CountedRef<TemplateCollectionNode> holdCollection = CountedRef<TemplateCollectionNode>::share(collection);
    // The root is made lazily on first use and reused after that.
    if (!templateRoot_) makeTemplateRoot();
    CountedRef<ControlNode> root = templateRoot_;
    collection->instantiate(templateName_, root.get());
    // The cloned nodes get their absolute transform and colour before they are shown.
    root->updateAbsoluteTransform();
    root->updateAbsoluteColor();

    // Controls inside the template apply their own templates.
    inProgress.push_back(templateName_);
    CountedRef<NodeEvent34> event(new NodeEvent34(collection));
    root->routeToChildren(DeliveryMode::HandleThenChildren, event.get());
    inProgress.pop_back();
}

bool ControlNode::onEvent33(SceneShownEvent*) {
    applyTemplate();
    return false;
}

bool ControlNode::onEvent34(NodeEvent34*) {
    applyTemplate();
    return false;
}

bool ControlNode::onEvent35(Event*) {
    applyTemplate();
    return false;
}

bool ControlNode::onEvent66(StateStartedEvent*) { return true; }

// ---- States ---------------------------------------------------------------------------

void ControlNode::enterSubtreeState(NameId state, StateResolver resolver) {
    // With no children and an empty template root, the state is done at once. Otherwise the wait
    // count is the number of children plus one for a non-empty root; for example, three children
    // and a filled root give 4. The count is set before the first child starts, so a child that
    // finishes inside setState counts down from the full total.
    CountedRef<ControlNode> root = templateRoot_;
    const bool rootWaits = root && root->getChildCount() != 0;
    if (getChildCount() == 0 && !rootWaits) {
        notifyStateDone(state, true);
        return;
    }
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    CountedRef<NodeStateStartedEvent> started(new NodeStateStartedEvent(this, state));
    handleEvent(started.get());

    // Children that end at once count down from inside the calls below, and
    // handlers may change the children: walk a held copy.
    std::vector<CountedRef<BaseNode>> children;
    children.reserve(getChildCount());
    for (uint32_t i = 0; i < getChildCount(); ++i) children.push_back(CountedRef<BaseNode>::share(getChild(i)));
    // The template root is not among the children; it is waited for as one.
    setWaitCount(state, static_cast<int32_t>(children.size()) + (rootWaits ? 1 : 0));
    // The root is itself a control and is entered through its own subtree, because it is not among
    // this control's children.
    if (rootWaits) root->enterSubtreeState(state, resolver);
    for (const CountedRef<BaseNode>& child : children) child->setState(state, resolver, kNoName);
}

// Look states use the control fallback chain defined above.
void ControlNode::enterControlState(NameId state) { enterLookState(state, &controlStateTransition); }

// When disabled, the values the coming state will overwrite are saved before it runs, and
// noteDisabledLook records what it showed afterwards. When enabled, the saved values are put back
// first, so the new state's setters act on the enabled look.
void ControlNode::enterLookState(NameId state, StateResolver resolver) {
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    const bool disabled = !enabled_;
    if (disabled) {
        keepEnabledLook(state, resolver);
    } else {
        restoreEnabledLook();
    }
    enterSubtreeState(state, resolver);
    if (disabled) noteDisabledLook();
}

namespace {

// The state a node enters when asked for the name, as BaseNode::setState
// resolves it; null when it has none.
State* resolvedState(const BaseNode& node, NameId name, StateResolver resolver) {
    // Returns the first name in the fallback chain that the node has a state for. The cap of 16
    // steps ends a resolver that loops.
    for (int depth = 0; name != kNoName && depth < 16; ++depth) {
        if (State* state = node.getState(name)) return state;
        name = resolver ? resolver(name) : kNoName;
    }
    return nullptr;
}

}  // namespace

// Only the template root's direct children and the control's own direct children are looked at.
// Each property that a SetProps animator of the reached state writes is saved once per node and
// index, so entering a second disabled state keeps the enabled value rather than the first
// disabled one.
void ControlNode::keepEnabledLook(NameId state, StateResolver resolver) {
    // The look is what the subtree state reaches: the template's nodes and
    // the control's own children.
    std::vector<BaseNode*> nodes;
    if (templateRoot_) {
        for (uint32_t i = 0; i < templateRoot_->getChildCount(); ++i) nodes.push_back(templateRoot_->getChild(i));
    }
    for (uint32_t i = 0; i < getChildCount(); ++i) nodes.push_back(getChild(i));
    for (BaseNode* node : nodes) {
        const State* entered = node ? resolvedState(*node, state, resolver) : nullptr;
        if (!entered) continue;
        const PropertyTable& table = node->getPropertyTable();
        for (State::AnimatorList list : {State::Animators, State::StartAnimators, State::EndAnimators}) {
            const array<Base*>& animators = entered->getAnimatorList(list);
            for (uint32_t a = 0; a < animators.size(); ++a) {
                const SetProps* setter = animatorCast<SetProps>(animators[a]);
                if (!setter) continue;
                for (int32_t index : setter->getPropertyMap()) {
                    // Negative indices are skipped.
                    if (index < 0) continue;
                    const bool kept = std::any_of(enabledLook_.begin(), enabledLook_.end(), [&](const KeptValue& v) {
                        return v.node.get() == node && v.index == index;
                    });
                    if (!kept) {
                        // shown stays null until noteDisabledLook fills it after the state has
                        // run.
                        enabledLook_.push_back(
                            {CountedRef<BaseNode>::share(node), index, table.get(*node, index), nullptr});
                    }
                }
            }
        }
    }
}

// Records what the disabled look left in each saved property; restoreEnabledLook uses this to tell
// the disabled look apart from later changes.
void ControlNode::noteDisabledLook() {
    for (KeptValue& v : enabledLook_) v.shown = v.node->getPropertyTable().get(*v.node, v.index);
}

// The list is swapped out, so it is always empty afterwards. For example, a colour saved as white
// and shown grey is set back to white only while it still reads grey. If shown was never recorded,
// the value is set back without checking.
void ControlNode::restoreEnabledLook() {
    if (enabledLook_.empty()) return;
    std::vector<KeptValue> kept;
    kept.swap(enabledLook_);
    for (const KeptValue& v : kept) {
        BaseNode* parent = v.node->getParent();
        // A node the template left since (a new instance came) is no longer shown.
        if (!v.value || (parent != this && parent != templateRoot_.get())) continue;
        const PropertyTable& table = v.node->getPropertyTable();
        // A value changed since by someone else (the game's own code, another
        // state) is theirs to keep: only the disabled look goes.
        const CountedRef<IPropertyData> now = table.get(*v.node, v.index);
        if (v.shown && !(now && now->equals(v.shown.get()))) continue;
        table.set(*v.node, v.index, v.value);
    }
}

// Returns false for every other finished state, so the event goes on.
bool ControlNode::onEvent74(NodeStateFinishedEvent* event) {
    if (!event) return false;
    if (templateRoot_ && event->getNode() == templateRoot_.get()) {
        // Counts as one of the children this control waits for.
        CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
        CountedRef<NodeTagReachedEvent> tag(new NodeTagReachedEvent(templateRoot_.get(), event->getName()));
        handleEvent(tag.get());
        return true;
    }
    // Only this control's own subtree ends its press; a descendant that
    // finished a "Press" of its own does not.
    if (event->getNode() == this && event->getName() == controlStateNames().press && pressPending_) {
        finishPress();
        return true;
    }
    return false;
}

// ---- Visual states ----------------------------------------------------------------------

void ControlNode::applyPressState() { enterControlState(controlStateNames().press); }

// press() clears pressed_, so "Pressed" is chosen here only when something set it again during the
// press. Otherwise the hover look is chosen, matched to the focus.
void ControlNode::applyPressEndState() {
    const ControlStateNames& n = controlStateNames();
    if (pressed_) {
        enterControlState(n.pressed);
    } else if (hovered_) {
        enterControlState(focused_ ? n.focusHover : n.normalHover);
    } else {
        enterControlState(focused_ ? n.focusKillHover : n.normalKillHover);
    }
}

// Only the pressed side enters a state, and never while a press plays. A release leaves the look
// to the hover and focus changes.
void ControlNode::applyPressedState() {
    if (pressed_ && !pressPending_) enterControlState(controlStateNames().pressed);
}

// Pressed wins over focus. For example, hovered, focused and not pressed gives "FocusHover", and
// the same without hover gives "FocusKillHover".
void ControlNode::applyHoverState() {
    if (!enabled_ || pressPending_) return;
    const ControlStateNames& n = controlStateNames();
    if (hovered_) {
        enterControlState(pressed_ ? n.pressed : focused_ ? n.focusHover : n.normalHover);
    } else {
        enterControlState(pressed_ ? n.killPressed : focused_ ? n.focusKillHover : n.normalKillHover);
    }
}

// Disabled controls get a disable look even while a press plays. Enabled controls leave a pending
// or held press alone. An unfocused, unhovered control gets "KillFocus", which falls back to
// "Normal".
void ControlNode::applyFocusState() {
    const ControlStateNames& n = controlStateNames();
    if (!enabled_) {
        enterControlState(focused_ ? n.focusDisable : n.normalDisable);
        return;
    }
    if (pressPending_ || pressed_) return;
    if (focused_) {
        enterControlState(hovered_ ? n.focusHover : n.focus);
    } else {
        enterControlState(hovered_ ? n.normalHover : n.killFocus);
    }
}

// Covers the disabled, focus and hover cases in one call.
void ControlNode::refreshState() { applyFocusState(); }

// Refreshes the look even when the value has not changed.
void ControlNode::setEnabled(bool enabled) {
    enabled_ = enabled;
    refreshState();
}

// ---- Hover --------------------------------------------------------------------------------

void ControlNode::postToSelf(Event* event) { postEvent(this, DeliveryMode::HandleThenParent, event); }

// Does nothing when unchanged. Gaining hover sends the request up the parent chain, posts the
// notice to this control, may take focus, and then sets the look.
void ControlNode::setHovered(bool hovered) {
    if (hovered == hovered_) return;
    hovered_ = hovered;
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    if (hovered) {
        CountedRef<NodeHoverEvent> request(new NodeHoverEvent(nullptr, this));
        routeToParent(DeliveryMode::HandleThenParent, request.get());
        CountedRef<NodeHoveredEvent> notice(new NodeHoveredEvent(nullptr, this));
        postToSelf(notice.get());
        // setFocused also refuses when wantFocus_ is false.
        if (focusOnHover_ && takesFocusFromPointer()) setFocused(true);
    } else {
        CountedRef<NodeUnhoveredEvent> notice(new NodeUnhoveredEvent(this, nullptr));
        postToSelf(notice.get());
    }
    applyHoverState();
}

// The example case: control S has children A and B, and B was hovered. When the pointer reaches A,
// A's request comes to S. S hovers itself, and the NodeUnhoverEvent sent to its children unhovers
// B but not A, since A is the origin. unhoverBesides then reaches hovered controls deeper down.
bool ControlNode::onEvent47(NodeHoverEvent* event) {
    if (!event) return false;
    BaseNode* origin = event->getOrigin();
    if (origin == this) {
        setHovered(true);
        return true;
    }
    if (isAncestorOf(origin)) {
        CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
        setHovered(true);
        CountedRef<NodeUnhoverEvent> spare(new NodeUnhoverEvent(nullptr, origin));
        routeToChildren(DeliveryMode::HandleOnly, spare.get());
        unhoverBesides(this, origin);
    }
    // The request stops at the first control on the way up; its own hover
    // sends it on.
    return true;
}

// Returns false, so every child that receives the event gets to see it.
bool ControlNode::onEvent49(NodeUnhoverEvent* event) {
    if (!event) return false;
    if (event->getOrigin() != this && (event->getTarget() == this || event->getTarget() == nullptr)) setHovered(false);
    return false;
}

// ---- Focus --------------------------------------------------------------------------------

bool ControlNode::isDirectChild(const BaseNode* node) const {
    // Compares pointers only, so a stale focusedChild_ simply fails to match.
    if (!node) return false;
    const array<BaseNode*>& children = getChildren();
    for (uint32_t i = 0; i < children.size(); ++i) {
        if (children[i] == node) return true;
    }
    return false;
}

// Strict: a node is not its own ancestor, unlike holds() above.
bool ControlNode::isAncestorOf(const BaseNode* node) const {
    if (!node) return false;
    for (const BaseNode* up = node->getParent(); up; up = up->getParent()) {
        if (up == this) return true;
    }
    return false;
}

// Does nothing when unchanged, or when focus is asked for and wantFocus_ is false. Losing focus
// keeps focusedChild_, so focusing again returns to the same child.
void ControlNode::setFocused(bool focused) {
    if (focused == focused_) return;
    if (focused && !wantFocus_) return;
    focused_ = focused;
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    if (focused) {
        addToMask(EventCategory::Keyboard);
        CountedRef<NodeFocusEvent> request(new NodeFocusEvent(nullptr, this));
        routeToParent(DeliveryMode::HandleThenParent, request.get());
        CountedRef<NodeFocusedEvent> notice(new NodeFocusedEvent(nullptr, this));
        postToSelf(notice.get());
        // On first focus, focusedChild_ is null, so focusDefault runs. That sets focusedChild_
        // through onEvent51, and later refocusing skips this call.
        if (!isDirectChild(focusedChild_)) focusDefault();
    } else {
        // The children keep their focus flags and the focused child stays.
        removeFromMask(EventCategory::Keyboard);
        CountedRef<NodeUnfocusedEvent> notice(new NodeUnfocusedEvent(this, nullptr));
        postToSelf(notice.get());
    }
    applyFocusState();
}

// An origin of null is the request sent by focusDefault, so the child that receives it focuses
// itself. It then sends its own request up, and the parent records it as focusedChild_ and
// unfocuses its other children.
bool ControlNode::onEvent51(NodeFocusEvent* event) {
    if (!event) return false;
    BaseNode* origin = event->getOrigin();
    if (origin == this || origin == nullptr) {
        setFocused(true);
        return true;
    }
    if (isAncestorOf(origin)) {
        CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
        focusedChild_ = origin;
        setFocused(true);
        CountedRef<NodeUnfocusEvent> spare(new NodeUnfocusEvent(nullptr, origin));
        routeToChildren(DeliveryMode::HandleOnly, spare.get());
    }
    return true;
}

// Mirrors onEvent49: targets this control or every child, never the origin, and returns false so
// delivery goes on.
bool ControlNode::onEvent53(NodeUnfocusEvent* event) {
    if (!event) return false;
    if (event->getOrigin() != this && (event->getTarget() == this || event->getTarget() == nullptr)) setFocused(false);
    return false;
}

// The default child is looked up with findChild(name, 1) and tried first. If that child does not
// handle the request, it goes to all children.
void ControlNode::focusDefault() {
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    CountedRef<NodeFocusEvent> request(new NodeFocusEvent(nullptr, nullptr));
    if (defaultFocusObjectName_ != kNoName) {
        if (BaseNode* child = findChild(defaultFocusObjectName_, 1)) {
            CountedRef<BaseNode> held = CountedRef<BaseNode>::share(child);
            if (held->handleEvent(request.get())) return;
        }
    }
    // The last child that is a control takes it (or declines it for all).
    BaseNode::routeToChildren(DeliveryMode::HandleOnly, request.get());
}

// For example, with screen S, focused child P and focused grandchild K: K holds the keys when
// takesKeys() is true for K and P's DefaultFocusObject names K. The walk stops at the first
// unfocused link or child that is not a control.
const ControlNode* ControlNode::findKeyHolder() const {
    // The screen: the outermost control above this one.
    const ControlNode* screen = this;
    for (const BaseNode* up = getParent(); up; up = up->getParent()) {
        if (const ControlNode* control = nodeCast<ControlNode>(up)) screen = control;
    }
    // Down the focus chain: each control's focused child, while it is one.
    const ControlNode* holder = nullptr;
    for (const ControlNode* at = screen; at;) {
        const ControlNode* next = at->isDirectChild(at->focusedChild_) ? nodeCast<ControlNode>(at->focusedChild_) : nullptr;
        if (!next || !next->isFocused()) break;
        if (next->takesKeys() && at->defaultFocusObjectName_ != kNoName &&
            at->defaultFocusObjectName_ == next->getName()) {
            holder = next;
            break;
        }
        at = next;
    }
    if (!holder) return nullptr;
    // A control hidden with its page holds nothing.
    for (const BaseNode* node = holder; node && node != screen; node = node->getParent()) {
        if (!node->isVisible()) return nullptr;
    }
    return holder;
}

// The pointer may focus this control only when no control holds the keys or when the holder lies
// on this control's line, so a click elsewhere does not take focus from the key holder.
bool ControlNode::takesFocusFromPointer() const {
    if (takesKeys()) return true;
    const ControlNode* holder = findKeyHolder();
    return !holder || holder == this || holder->isAncestorOf(this) || isAncestorOf(holder);
}

// ---- Press --------------------------------------------------------------------------------

void ControlNode::setPressed(bool pressed) {
    // Does nothing when unchanged; the notices go to this control before the look changes.
    if (pressed == pressed_) return;
    pressed_ = pressed;
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    if (pressed) {
        CountedRef<NodePressedDownEvent> notice(new NodePressedDownEvent(nullptr, this));
        postToSelf(notice.get());
    } else {
        CountedRef<NodeReleasedEvent> notice(new NodeReleasedEvent(this, nullptr));
        postToSelf(notice.get());
    }
    applyPressedState();
}

// Refuses while a press plays. pressed_ is cleared directly, without a release notice. onEvent74
// calls finishPress when "Press" finishes on this control.
bool ControlNode::press() {
    if (pressPending_) return false;
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    pressPending_ = true;
    pressed_ = false;
    CountedRef<NodePressPreviewEvent> preview(new NodePressPreviewEvent(this));
    postToSelf(preview.get());
    applyPressState();
    return true;
}

// pressPending_ is cleared first, so the end look and any later hover and focus changes apply
// again. The press event goes to the parents only when this control does not handle it.
void ControlNode::finishPress() {
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    pressPending_ = false;
    applyPressEndState();
    CountedRef<NodePressEvent> done(new NodePressEvent(this));
    if (!handleEvent(done.get())) routeToParent(DeliveryMode::HandleThenParent, done.get());
}

// Returns true for any press-down, whatever its origin.
bool ControlNode::onEvent43(NodePressDownEvent* event) {
    if (!event) return false;
    if (event->getOrigin() == this) setPressed(true);
    return true;
}

// Mirrors onEvent49 for the pressed flag.
bool ControlNode::onEvent45(NodeReleaseEvent* event) {
    if (!event) return false;
    if (event->getOrigin() != this && (event->getTarget() == this || event->getTarget() == nullptr)) setPressed(false);
    return false;
}

// Any NodePressEvent that this control handles makes it post NodePressedEvent from itself.
bool ControlNode::onEvent57(NodePressEvent* event) {
    if (!event) return false;
    CountedRef<NodePressedEvent> notice(new NodePressedEvent(this));
    postToSelf(notice.get());
    return true;
}

// ---- Mouse and keyboard -------------------------------------------------------------------

bool ControlNode::isHitAt(int32_t x, int32_t y) {
    // Any node found at the point counts as a hit; the integer coordinates become floats.
    return findNodeAt(vector2df(static_cast<float>(x), static_cast<float>(y))) != nullptr;
}

// Returns false on a miss, so other controls still see the move.
bool ControlNode::onEvent20(MouseMoveEvent* event) {
    if (!event || !hoverTrack_) return false;
    if (isHitAt(event->getX(), event->getY())) {
        setHovered(true);
        return true;
    }
    setHovered(false);
    return false;
}

// During a playing press the pressed flag is not set again, but focus can still move.
bool ControlNode::onEvent21(LeftButtonDownEvent* event) {
    if (!event || !enabled_ || !isHitAt(event->getX(), event->getY())) return false;
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    if (!pressPending_) setPressed(true);
    if (takesFocusFromPointer()) setFocused(true);
    return true;
}

// For example, a press down on a button, a drag off and a release give setPressed(false) and no
// press. A release on the button while it is pressed starts press().
bool ControlNode::onEvent24(LeftButtonUpEvent* event) {
    if (!event) return false;
    if (enabled_ && isHitAt(event->getX(), event->getY())) {
        if (pressed_) press();
        return false;
    }
    setPressed(false);
    // A release always goes on to the other controls.
    return false;
}

// The arrows move focus from the focused child to the child named in its nav field. Other keys
// return false, and so does a missing current child or name.
bool ControlNode::onEvent31(KeyDownEvent* event) {
    if (!event) return false;
    // The focused child is not counted: use it only while it is still one of
    // the children (a removed child may be gone).
    ControlNode* current = isDirectChild(focusedChild_) ? nodeCast<ControlNode>(focusedChild_) : nullptr;
    NameId name = kNoName;
    switch (event->getKey()) {
    case KeyCode::Left:
        if (current) name = current->navLeftObjectName_;
        break;
    case KeyCode::Up:
        if (current) name = current->navUpObjectName_;
        break;
    case KeyCode::Right:
        if (current) name = current->navRightObjectName_;
        break;
    case KeyCode::Down:
        if (current) name = current->navDownObjectName_;
        break;
    default:
        return false;
    }
    if (name == kNoName) return false;
    ControlNode* next = nodeCast<ControlNode>(findChild(name, 1));
    if (!next || !next->wantFocus_) return false;
    CountedRef<BaseNode> held = CountedRef<BaseNode>::share(next);
    // The new child's request reaches this control, which records it and unfocuses the old child.
    next->setFocused(true);
    return true;
}

// Key-ups are never handled.
bool ControlNode::onEvent32(KeyUpEvent*) { return false; }

// A disabled control keeps events for which isOfType reports InputEvent from its children; every
// other event passes.
bool ControlNode::routeToChildren(int32_t mode, Event* event) {
    if (!enabled_ && event && event->isOfType(EventId::InputEvent)) return false;
    return BaseNode::routeToChildren(mode, event);
}

// ---- Drawing, hit tests, transforms -------------------------------------------------------

void ControlNode::collectRenderItems(RenderList& list) {
    if (!prepareRenderItems()) return;
    if (templateRoot_) templateRoot_->collectRenderItems(list);
    for (uint32_t i = 0; i < getChildCount(); ++i) getChild(i)->collectRenderItems(list);
}

// Only the template nodes count for the hit; a hidden control or one with no template gives false.
bool ControlNode::hitTest(const vector2df& point) {
    return isVisible() && templateRoot_ && templateRoot_->findNodeAt(point) != nullptr;
}

// The root is not among the children, so it is updated here with them.
void ControlNode::updateAbsoluteTransform() {
    BaseNode::updateAbsoluteTransform();
    if (templateRoot_) templateRoot_->updateAbsoluteTransform();
}

// Same as the transform: the root's colour follows the control's.
void ControlNode::updateAbsoluteColor() {
    BaseNode::updateAbsoluteColor();
    if (templateRoot_) templateRoot_->updateAbsoluteColor();
}

// The local ref keeps the root alive while it attaches.
void ControlNode::attach(BaseNode* manager, BaseNode* scene) {
    BaseNode::attach(manager, scene);
    if (templateRoot_) {
        CountedRef<ControlNode> root = templateRoot_;
        root->attach(manager, scene);
    }
}

// ---- Copies -------------------------------------------------------------------------------

void ControlNode::copyFrom(BaseNode* source, BaseNode* manager) {
    // Null or self is ignored. Fields are copied directly, so no template is applied and no look
    // is refreshed. The old root is always dropped; a new one is built only when the source has a
    // template root, and then it receives copies of the source root's children and states.
    if (!source || source == this) return;
    BaseNode::copyFrom(source, manager);
    if (ControlNode* other = nodeCast<ControlNode>(source)) {
        enabled_ = other->enabled_;
        wantFocus_ = other->wantFocus_;
        hoverTrack_ = other->hoverTrack_;
        focusOnHover_ = other->focusOnHover_;
        defaultFocusObjectName_ = other->defaultFocusObjectName_;
        navLeftObjectName_ = other->navLeftObjectName_;
        navRightObjectName_ = other->navRightObjectName_;
        navDownObjectName_ = other->navDownObjectName_;
        navUpObjectName_ = other->navUpObjectName_;
        templateName_ = other->templateName_;
    }
    dropTemplateRoot();
    ControlNode* other = nodeCast<ControlNode>(source);
    if (other && other->templateRoot_) {
        CountedRef<ControlNode> sourceRoot = other->templateRoot_;
        makeTemplateRoot();
        sourceRoot->copyChildrenAndStates(templateRoot_.get());
    }
}

}  // namespace engine
