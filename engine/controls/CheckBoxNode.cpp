/*
 * Builds a check box on ButtonNode by adding a checked flag, exposed as the property "IsChecked",
 * and choosing its look from four flags: checked, enabled, focused and hovered.
 * checkBoxStateTransition maps each check state to another one, and it hands every other state to
 * controlStateTransition; enterCheckState passes this mapping to enterLookState. press flips the
 * flag, updates the look and posts a ValueChangedEvent to the parent, whereas setChecked and
 * readProperties change the flag silently. The hover and focus hooks route through the same state
 * choice, so the check marks stay visible through them.
 */
#include "engine/controls/CheckBoxNode.h"
#include "engine/core/PropertySet.h"
#include <map>

namespace engine {

namespace {

// Unchecked downcast: only CheckBoxNode's table holds the "IsChecked" entries.
CheckBoxNode& boxOf(PropertyTableOwner& object) { return static_cast<CheckBoxNode&>(object); }

void setCheckedEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) { boxOf(o).setChecked(boolFromProperty(v)); }
CountedRef<IPropertyData> getCheckedEntry(PropertyTableOwner& o) {
    return CountedRef<IPropertyData>(makeBoolProperty(boxOf(o).isChecked()));
}

}  // namespace

const CheckStateNames& checkStateNames() {
    // Each name must stand in the position of the CheckStateNames member it fills.
    static const CheckStateNames names = {
        makeNameId("NormalCheck"),      makeNameId("FocusCheck"),         makeNameId("NormalCheckDisable"),
        makeNameId("FocusCheckDisable"), makeNameId("NormalCheckHover"),  makeNameId("NormalCheckKillHover"),
        makeNameId("FocusCheckHover"),  makeNameId("FocusCheckKillHover"),
    };
    return names;
}

// Example: focusCheckHover maps to normalCheckHover, which maps to normalCheck. Any state missing
// from the table, such as a plain control state, goes to controlStateTransition.
NameId checkBoxStateTransition(NameId state) {
    static const std::map<NameId, NameId> table = [] {
        const CheckStateNames& n = checkStateNames();
        return std::map<NameId, NameId>{
            {n.focusCheck, n.normalCheck},          {n.normalCheckDisable, n.normalCheck},
            {n.focusCheckDisable, n.focusCheck},    {n.normalCheckHover, n.normalCheck},
            {n.normalCheckKillHover, n.normalCheck}, {n.focusCheckHover, n.normalCheckHover},
            {n.focusCheckKillHover, n.focusCheck},
        };
    }();
    auto found = table.find(state);
    return found == table.end() ? controlStateTransition(state) : found->second;
}

// As in ButtonNode, the base skips linking to the parent, which is done here once focus-on-hover
// is set.
CheckBoxNode::CheckBoxNode(const CreationContext* context, BaseNode* parent, BaseNode* manager, bool mostDerived)
    : ButtonNode(context, parent, manager, false) {
    setFocusOnHover(true);
    linkToParent(parent, mostDerived);
}

const PropertyTable& CheckBoxNode::classPropertyTable() {
    static const PropertyTable table = [] {
        PropertyTable t;
        appendPropertyTable(t, ButtonNode::classPropertyTable());
        t.add("IsChecked", &setCheckedEntry, &getCheckedEntry);
        return t;
    }();
    return table;
}

const PropertyTable& CheckBoxNode::getPropertyTable() const { return classPropertyTable(); }

void CheckBoxNode::enterCheckState(NameId state) { enterLookState(state, &checkBoxStateTransition); }

// No ValueChangedEvent is posted here; only press tells the parent.
void CheckBoxNode::setChecked(bool checked) {
    checked_ = checked;
    applyCheckState();
}

// The reference keeps the box alive through the base press and the event it posts. When
// ControlNode::press answers false, the flag and the look stay unchanged.
bool CheckBoxNode::press() {
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    if (!ControlNode::press()) return false;
    checked_ = !checked_;
    applyCheckState();
    if (BaseNode* parent = getParent()) {
        CountedRef<ValueChangedEvent> changed(new ValueChangedEvent(this));
        // The event is posted only when the box has a parent, with the HandleThenParent delivery
        // mode.
        postEvent(parent, DeliveryMode::HandleThenParent, changed.get());
    }
    return true;
}

void CheckBoxNode::applyTemplate() {
    // ButtonNode::applyTemplate checks the manager too; checking here also keeps applyCheckState
    // from running without a template.
    if (!getManager()) return;
    ButtonNode::applyTemplate();
    applyCheckState();
}

void CheckBoxNode::applyPressState() { enterCheckState(controlStateNames().press); }
// The end-of-press and pressed hooks do nothing, so they leave the look that press sets through
// applyCheckState.
void CheckBoxNode::applyPressEndState() {}
void CheckBoxNode::applyPressedState() {}

// A disabled box keeps its look. Example: checked, not focused, pointer leaving gives
// normalCheckKillHover; unchecked, focused, pointer entering gives the control's focusHover.
void CheckBoxNode::applyHoverState() {
    if (!isEnabled()) return;
    const ControlStateNames& c = controlStateNames();
    const CheckStateNames& k = checkStateNames();
    const bool focused = isFocused();
    if (isHovered()) {
        enterCheckState(checked_ ? (focused ? k.focusCheckHover : k.normalCheckHover)
                                 : (focused ? c.focusHover : c.normalHover));
    } else {
        enterCheckState(checked_ ? (focused ? k.focusCheckKillHover : k.normalCheckKillHover)
                                 : (focused ? c.focusKillHover : c.normalKillHover));
    }
}

void CheckBoxNode::applyFocusState() { applyCheckState(); }

// Examples: unchecked, enabled, focused and hovered gives focusHover; checked and disabled gives
// focusCheckDisable or normalCheckDisable, whatever the hover flag says.
void CheckBoxNode::applyCheckState() {
    const ControlStateNames& c = controlStateNames();
    const CheckStateNames& k = checkStateNames();
    const bool focused = isFocused();
    const bool hovered = isHovered();
    NameId state;
    if (checked_) {
        if (isEnabled()) {
            state = focused ? (hovered ? k.focusCheckHover : k.focusCheck) : (hovered ? k.normalCheckHover : k.normalCheck);
        } else {
            state = focused ? k.focusCheckDisable : k.normalCheckDisable;
        }
    } else if (isEnabled()) {
        state = focused ? (hovered ? c.focusHover : c.focus) : (hovered ? c.normalHover : c.normal);
    } else {
        state = focused ? c.focusDisable : c.normalDisable;
    }
    enterCheckState(state);
}

void CheckBoxNode::copyFrom(BaseNode* source, BaseNode* manager) {
    if (!source || source == this) return;
    ButtonNode::copyFrom(source, manager);
    if (CheckBoxNode* other = nodeCast<CheckBoxNode>(source)) checked_ = other->checked_;
}

void CheckBoxNode::writeProperties(PropertySet* set) {
    if (!set) return;
    ButtonNode::writeProperties(set);
    // Only a checked box writes the entry; an unchecked one writes nothing.
    if (checked_) PropertySet::addValue(set, "IsChecked", true);
}

void CheckBoxNode::readProperties(PropertySet* set) {
    if (!set) return;
    ButtonNode::readProperties(set);
    // An absent "IsChecked" keeps the current flag; the look is refreshed in either case.
    if (set->indexOf("IsChecked") >= 0) checked_ = boolFromProperty(set->find("IsChecked"));
    applyCheckState();
}

}  // namespace engine
