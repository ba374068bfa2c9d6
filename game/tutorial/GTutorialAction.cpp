/*
 * Implements the tutorial step actions, the factory that builds one from an "Action" element's
 * type, and the node-finding and screen-rectangle helpers they use to report targets. A step's
 * action is created by type, filled by read, then started with a receiver, updated each frame, fed
 * events through its event map, and finished. Watching actions set done_ from their handlers, and
 * a handler that returns true swallows the event. Generating actions build request or pause events
 * and send them through the receiver given at start. addTargets walks the scene graph depth first
 * to collect the rectangles the step's window must avoid.
 */
#include "game/tutorial/GTutorialAction.h"
#include "engine/core/MathRoutines.h"
#include "engine/controls/ListNode.h"
#include "engine/core/BaseNode.h"
#include "engine/core/Logger.h"
#include "engine/core/TextRoutines.h"
#include "engine/core/XmlReader.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/common/GBaseSceneNode.h"
#include "game/level/GBuildingNode.h"
#include "game/common/GameEvents.h"

#include <algorithm>

namespace game {

using namespace engine;

namespace {

// Type id passed to isOfType to recognise building nodes before they are cast to GBuildingNode;
// every building test in this file relies on it.
constexpr int32_t kBuildingNodeType = 1139;

array<NameId> readNames(XmlReader& reader, const wchar_t* attribute) {
    // Splits the attribute's text at semicolons into name ids, so "A;B" gives two names.
    return splitBySemicolon(stringc(reader.getAttributeValue(attribute)));
}

// Name ids are ints, so this serves the name lists and the index lists alike.
bool listed(const array<int32_t>& names, int32_t name) {
    // Linear search; the lists read from a step are short, so no ordering or hashing is kept.
    for (uint32_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return true;
    }
    return false;
}

NameId pressedName(Event* event) {
    // The cast assumes a node event; only the NodePressedEvent handlers call this. A press without
    // a node yields kNoName.
    BaseNode* node = static_cast<NodeEvent*>(event)->getNode();
    return node ? node->getName() : kNoName;
}

// The name of the building record a building carries, or none.
NameId buildingName(const GBuildingNode* building) {
    const GBuildingConfig* record = building ? building->getRecord() : nullptr;
    return record ? record->Name : kNoName;
}

// The name of what a completion event completed: the record it names, else
// the building's own.
NameId completedName(Event* event) {
    // The cast is valid because only handlers mapped to GBuildingCompletedEvent call this.
    auto* completed = static_cast<GBuildingCompletedEvent*>(event);
    if (const GBuildingConfig* record = completed->getRecord()) return record->Name;
    return buildingName(completed->getBuilding());
}

// A press that is not part of the lesson: the player hears it missed.
bool blockWithCue() {
    playCue("ButtonMissed");
    // Returning true tells the dispatcher the event is handled, so the press never reaches the
    // control under it.
    return true;
}

// Adapts a member handler into a plain function pointer for the EventMap tables; the handler is
// fixed at compile time, so one instantiation exists per handler.
template <class A, bool (A::*Handler)(Event*)>
bool call(A& action, Event* event) {
    return (action.*Handler)(event);
}

void readList(XmlReader& reader, NameId& list, array<int32_t>& indices) {
    // "List" becomes the list node's name id and "Indices" the item positions it accepts.
    list = makeNameId(stringc(reader.getAttributeValue(L"List")).c_str());
    indices = parseIntArray(stringc(reader.getAttributeValue(L"Indices")));
}

bool isItemOf(Event* event, NameId list, const array<int32_t>& indices) {
    // Serves both pressed and hovered list events through their shared base; the node must be the
    // list itself, not an item.
    auto* item = static_cast<ListItemEventBase*>(event);
    BaseNode* node = item->getNode();
    return node && node->getName() == list && listed(indices, item->getItemIndex());
}

// Every node under the root (itself included) that passes the test, depth first.
template <class Test>
void collectNodes(BaseNode* root, const Test& test, std::vector<BaseNode*>& found) {
    // Null roots end the recursion. A node is tested before its children, so parents come first in
    // found.
    if (!root) return;
    if (test(root)) found.push_back(root);
    for (uint32_t i = 0; i < root->getChildCount(); ++i) collectNodes(root->getChild(i), test, found);
}

// The rectangles of the buildings whose record is listed.
void addBuildingTargets(BaseNode* scene, const array<NameId>& names, std::vector<rectf>& targets) {
    std::vector<BaseNode*> found;
    collectNodes(
        scene,
        [&](BaseNode* node) {
            // The type check must come first, because the cast is only valid for building nodes.
            return node->isOfType(kBuildingNodeType) && listed(names, buildingName(static_cast<GBuildingNode*>(node)));
        },
        found);
    for (BaseNode* node : found) targets.push_back(screenRectOf(node));
}

// What a step that waits for a listed building talks about: the listed
// buildings that stand (or are being built); while none does, the empty
// places of the player's where one can go.
void addBuildToTargets(BaseNode* scene, const array<NameId>& names, std::vector<rectf>& targets) {
    // targets may already hold rectangles from other actions, so only growth past this count shows
    // that a listed building was found. For example, before = 2 and still 2 afterwards takes the
    // fallback.
    const size_t before = targets.size();
    addBuildingTargets(scene, names, targets);
    if (targets.size() > before) return;
    std::vector<BaseNode*> found;
    collectNodes(
        scene,
        [](BaseNode* node) {
            if (!node->isOfType(kBuildingNodeType)) return false;
            const auto* building = static_cast<GBuildingNode*>(node);
            const GBuildingConfig* record = building->getRecord();
            // The fallback keeps buildings whose record has Level 0 and that the player owns, and
            // skips nodes without a record.
            return record && record->Level == 0 && building->isOwnedByThePlayer();
        },
        found);
    for (BaseNode* node : found) targets.push_back(screenRectOf(node));
}

// The rectangles of the listed items of the named list (the whole list when
// its elements are not laid out).
void addListTargets(BaseNode* scene, NameId list, const array<int32_t>& indices, std::vector<rectf>& targets) {
    // A null scene or a missing list node adds nothing at all.
    ListNode* node = scene ? nodeCast<ListNode>(scene->findChild(list)) : nullptr;
    if (!node) return;
    bool any = false;
    for (uint32_t i = 0; i < indices.size(); ++i) {
        // Out-of-range indices are skipped. With indices {0, 5} and 3 elements, only element 0 is
        // added.
        if (indices[i] < 0 || indices[i] >= node->getElementCount()) continue;
        if (BaseNode* element = node->getElement(indices[i])) {
            targets.push_back(screenRectOf(element));
            any = true;
        }
    }
    // Runs when no index gave an element, so the step still points at the list as a whole.
    if (!any) targets.push_back(screenRectOf(node));
}

}  // namespace

bool isShown(const BaseNode* node) {
    // Walks from the node up to the root. A null node returns true because the loop never runs.
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

namespace {

BaseNode* findShownUnder(const BaseNode* parent, NameId name) {
    // parent must not be null. A hidden child is skipped together with its whole subtree, since
    // nothing under it can be shown.
    for (uint32_t i = 0; i < parent->getChildCount(); ++i) {
        BaseNode* child = parent->getChild(i);
        if (!child->isVisible()) continue;
        if (child->getName() == name) return child;
        if (BaseNode* found = findShownUnder(child, name)) return found;
    }
    return nullptr;
}

}  // namespace

BaseNode* findShownChild(const BaseNode* scene, NameId name) {
    if (!scene) return nullptr;
    // The visible-only search is tried only when the scene itself is shown. Otherwise, or when it
    // finds nothing, findChild may return a hidden node of that name.
    BaseNode* shown = isShown(scene) ? findShownUnder(scene, name) : nullptr;
    return shown ? shown : scene->findChild(name);
}

rectf screenRectOf(const BaseNode* node) {
    vector2df at(0.0f, 0.0f);
    // Adds the node's position to that of each ancestor. A node at (10, 5) under a parent at (100,
    // 50) lands at (110, 55).
    for (const BaseNode* n = node; n; n = n->getParent()) {
        at.X += n->getPosition().X;
        at.Y += n->getPosition().Y;
    }
    // Bounds X and Y are used as width and height, and Z is ignored. A null node gives an empty
    // rectangle at the origin.
    const vector3df bounds = node ? node->getBounds() : vector3df();
    return rectf(at.X, at.Y, at.X + bounds.X, at.Y + bounds.Y);
}

void sendToReceiver(EventReceiver* receiver, Event* event) {
    if (!receiver || !event) return;
    // Only an event the receiver leaves unhandled is routed on with HandleThenParent.
    if (!receiver->handleEvent(event)) receiver->routeToParent(DeliveryMode::HandleThenParent, event);
}

// The base actions do nothing on start, update, finish, read or addTargets, so subclasses override
// only what they need.
void GTutorialAction::start(EventReceiver*) {}
void GTutorialAction::update(uint32_t) {}
void GTutorialAction::finish() {}
void GTutorialAction::read(XmlReader&) {}
void GTutorialAction::addTargets(BaseNode*, std::vector<rectf>&) const {}

GTutorialAction* createTutorialAction(const stringw& type) {
    struct Kind {
        const wchar_t* type;
        GTutorialAction* (*make)();
    };
    // The static table is built once. Lookup is linear and the first exact match wins, and each
    // call returns a new object that the caller owns.
    static const Kind kinds[] = {
        {L"Timed", [] () -> GTutorialAction* { return new GTimedAction(); }},
        {L"MouseClick", [] () -> GTutorialAction* { return new GMouseClickAction(); }},
        {L"BuildingPress", [] () -> GTutorialAction* { return new GBuildingPressAction(); }},
        {L"ControlPress", [] () -> GTutorialAction* { return new GControlPressAction(); }},
        {L"ListItemPress", [] () -> GTutorialAction* { return new GListItemPressAction(); }},
        {L"ListItemHovered", [] () -> GTutorialAction* { return new GListItemHoveredAction(); }},
        {L"BuildingCompleted", [] () -> GTutorialAction* { return new GBuildingCompletedAction(); }},
        {L"BuildingCompletedOrExist", [] () -> GTutorialAction* { return new GBuildingCompletedOrExistAction(); }},
        {L"WaitDirty", [] () -> GTutorialAction* { return new GWaitDirtyAction(); }},
        {L"WaitLetter", [] () -> GTutorialAction* { return new GWaitLetterAction(); }},
        {L"GenerateSellBuildingRequest",
         [] () -> GTutorialAction* { return new GGenerateSellBuildingRequestAction(); }},
        {L"GenerateBrokenBuildingRequest",
         [] () -> GTutorialAction* { return new GGenerateBrokenBuildingRequestAction(); }},
        {L"GenerateDirtyBuildingRequest",
         [] () -> GTutorialAction* { return new GGenerateDirtyBuildingRequestAction(); }},
        {L"GenerateLetterRequest", [] () -> GTutorialAction* { return new GGenerateLetterRequestAction(); }},
        {L"GeneratePauseRequest", [] () -> GTutorialAction* { return new GGeneratePauseRequestAction(); }},
    };
    for (const Kind& kind : kinds) {
        if (equalWide(type, kind.type)) return kind.make();
    }
    return nullptr;
}

// ---- Timed -------------------------------------------------------------------

void GTimedAction::update(uint32_t ms) {
    // remainingMs_ can go below zero, which isComplete accepts. With Time 1000 and updates of 400
    // ms, it goes 600, 200, -200, and the step completes on the third update.
    if (remainingMs_ > 0) remainingMs_ -= engine::saturatingInt(ms);
}

// A missing "Time" gives 0, so the step is complete before any update.
void GTimedAction::read(XmlReader& reader) { remainingMs_ = reader.getAttributeValueAsInt(L"Time", 0); }

// ---- Mouse click ---------------------------------------------------------------

const EventMap<GMouseClickAction>& GMouseClickAction::getEventMap() {
    using A = GMouseClickAction;
    static const EventMap<A> map({
        {EventId::NodePressedEvent, &call<A, &A::onNodePressed>},
        {EventId::ListItemPressedEvent, &call<A, &A::onListItemPressed>},
    });
    return map;
}

bool GMouseClickAction::onNodePressed(Event*) {
    done_ = true;
    // Any press both completes the step and is swallowed with the miss cue.
    return blockWithCue();
}

// List item presses count exactly as node presses do.
bool GMouseClickAction::onListItemPressed(Event* event) { return onNodePressed(event); }

// ---- Building press ---------------------------------------------------------------

const EventMap<GBuildingPressAction>& GBuildingPressAction::getEventMap() {
    using A = GBuildingPressAction;
    static const EventMap<A> map({
        {EventId::NodePressedEvent, &call<A, &A::onNodePressed>},
        {EventId::ListItemPressedEvent, &call<A, &A::onListItemPressed>},
    });
    return map;
}

void GBuildingPressAction::read(XmlReader& reader) {
    buildingTypes_ = readNames(reader, L"BuildingTypes");
    // The state text is trimmed so that surrounding spaces still match a known name.
    stringc state(reader.getAttributeValue(L"State"));
    trimWhitespace(state);
    static const struct {
        const char* name;
        int32_t state;
    } states[] = {{"Broken", kBroken}, {"Dirty", kDirty}, {"ForSale", kForSale}, {"BeingBuilt", kBeingBuilt}};
    // state_ is reset first, so a reread without a State does not keep the previous one.
    state_ = kAnyState;
    // PlaceNames is read before the early return below, so it is filled whether or not a State is
    // given.
    placeNames_ = readNames(reader, L"PlaceNames");
    if (state.size() == 0) return;
    // The loop does not stop on a match; with distinct names at most one entry can match anyway.
    for (const auto& known : states) {
        if (state == known.name) state_ = known.state;
    }
    // The step then ends on any listed building, as one without a state does.
    if (state_ == kAnyState)
        getLogger().log("A tutorial building press names an unknown State (Broken, Dirty, ForSale or BeingBuilt)",
                        state.c_str(), LOG_ERROR);
}

bool GBuildingPressAction::accepts(const GBuildingNode* building) const {
    // The checks run in order: record name listed, then place (an empty PlaceNames accepts any
    // place), then state. A null building is never accepted.
    if (!building || !listed(buildingTypes_, buildingName(building))) return false;
    if (!placeNames_.empty() && !listed(placeNames_, building->getName())) return false;
    switch (state_) {
        case kBroken: return building->getCondition() == GBuildingNode::kBroken;
        case kDirty: return building->getCondition() == GBuildingNode::kDirty;
        case kForSale: return building->isForSale();
        // "BeingBuilt" is judged by the building's job state, not by its condition.
        case kBeingBuilt: return building->getJobState() == GBuildingNode::kConstructionJob;
        default: return true;
    }
}

bool GBuildingPressAction::onNodePressed(Event* event) {
    BaseNode* node = static_cast<NodePressedEvent*>(event)->getNode();
    if (node && node->isOfType(kBuildingNodeType) && accepts(static_cast<GBuildingNode*>(node))) {
        done_ = true;
        // An accepted press returns false, so it still reaches the building and its usual reaction
        // happens.
        return false;
    }
    return blockWithCue();
}

// List item presses are swallowed silently, without the miss cue.
bool GBuildingPressAction::onListItemPressed(Event*) { return true; }

void GBuildingPressAction::addTargets(BaseNode* scene, std::vector<rectf>& targets) const {
    // The buildings the step can end on: with a state, only those in it.
    std::vector<BaseNode*> found;
    collectNodes(
        scene,
        [&](BaseNode* node) {
            // Uses the same accepts test as onNodePressed, so the highlighted buildings are
            // exactly those whose press ends the step.
            return node->isOfType(kBuildingNodeType) && accepts(static_cast<GBuildingNode*>(node));
        },
        found);
    for (BaseNode* node : found) targets.push_back(screenRectOf(node));
}

// ---- Control press ---------------------------------------------------------------

const EventMap<GControlPressAction>& GControlPressAction::getEventMap() {
    using A = GControlPressAction;
    static const EventMap<A> map({
        {EventId::NodePressedEvent, &call<A, &A::onNodePressed>},
        {EventId::ListItemPressedEvent, &call<A, &A::onListItemPressed>},
    });
    return map;
}

void GControlPressAction::read(XmlReader& reader) { controls_ = readNames(reader, L"Controls"); }

bool GControlPressAction::onNodePressed(Event* event) {
    // A press without a node gives kNoName, which matches only if the list holds that id;
    // otherwise the press is blocked.
    if (listed(controls_, pressedName(event))) {
        done_ = true;
        return false;
    }
    return blockWithCue();
}

bool GControlPressAction::onListItemPressed(Event*) { return true; }

void GControlPressAction::addTargets(BaseNode* scene, std::vector<rectf>& targets) const {
    // A null scene adds nothing. Each listed name adds at most one rectangle, and names not found
    // add none.
    for (uint32_t i = 0; i < controls_.size() && scene; ++i) {
        if (BaseNode* control = findShownChild(scene, controls_[i])) targets.push_back(screenRectOf(control));
    }
}

// ---- List item press ---------------------------------------------------------------

const EventMap<GListItemPressAction>& GListItemPressAction::getEventMap() {
    using A = GListItemPressAction;
    static const EventMap<A> map({
        {EventId::NodePressedEvent, &call<A, &A::onNodePressed>},
        {EventId::ListItemPressedEvent, &call<A, &A::onListItemPressed>},
    });
    return map;
}

void GListItemPressAction::read(XmlReader& reader) { readList(reader, list_, indices_); }

void GListItemPressAction::addTargets(BaseNode* scene, std::vector<rectf>& targets) const {
    addListTargets(scene, list_, indices_, targets);
}

// Every plain node press is blocked; only list item presses can pass here.
bool GListItemPressAction::onNodePressed(Event*) { return blockWithCue(); }

bool GListItemPressAction::onListItemPressed(Event* event) {
    // A matching item press completes the step and passes through to the list; any other item
    // press is blocked with the cue.
    if (isItemOf(event, list_, indices_)) {
        done_ = true;
        return false;
    }
    return blockWithCue();
}

// ---- List item hovered ---------------------------------------------------------------

const EventMap<GListItemHoveredAction>& GListItemHoveredAction::getEventMap() {
    using A = GListItemHoveredAction;
    static const EventMap<A> map({
        {EventId::ListItemHoveredEvent, &call<A, &A::onListItemHovered>},
    });
    return map;
}

void GListItemHoveredAction::read(XmlReader& reader) { readList(reader, list_, indices_); }

void GListItemHoveredAction::addTargets(BaseNode* scene, std::vector<rectf>& targets) const {
    addListTargets(scene, list_, indices_, targets);
}

bool GListItemHoveredAction::onListItemHovered(Event* event) {
    // Hovers are never consumed, whether or not they match, so the list keeps its own hover
    // behaviour.
    if (isItemOf(event, list_, indices_)) done_ = true;
    return false;
}

// ---- Building completed ---------------------------------------------------------------

const EventMap<GBuildingCompletedAction>& GBuildingCompletedAction::getEventMap() {
    using A = GBuildingCompletedAction;
    static const EventMap<A> map({
        {EventId::GBuildingCompletedEvent, &call<A, &A::onBuildingCompleted>},
        {EventId::NodePressedEvent, &call<A, &A::onNodePressed>},
    });
    return map;
}

void GBuildingCompletedAction::read(XmlReader& reader) { buildings_ = readNames(reader, L"Buildings"); }

void GBuildingCompletedAction::addTargets(BaseNode* scene, std::vector<rectf>& targets) const {
    addBuildToTargets(scene, buildings_, targets);
}

bool GBuildingCompletedAction::onBuildingCompleted(Event* event) {
    // The completion event always passes on, so the level still processes it.
    if (listed(buildings_, completedName(event))) done_ = true;
    return false;
}

bool GBuildingCompletedAction::onNodePressed(Event* event) {
    // The building the lesson waits for must not be abandoned.
    if (pressedName(event) == makeNameId("AbortButton")) return blockWithCue();
    return false;
}

// ---- Building completed or exists -------------------------------------------------------

const EventMap<GBuildingCompletedOrExistAction>& GBuildingCompletedOrExistAction::getEventMap() {
    using A = GBuildingCompletedOrExistAction;
    static const EventMap<A> map({
        {EventId::GBuildingCompletedEvent, &call<A, &A::onBuildingCompleted>},
    });
    return map;
}

// Kept for the existence query that update sends on every frame.
void GBuildingCompletedOrExistAction::start(EventReceiver* receiver) { receiver_ = receiver; }

void GBuildingCompletedOrExistAction::update(uint32_t) {
    // Without a receiver only a completion event can end the step.
    if (!receiver_) return;
    // A fresh query is built on every update and given the listed types. It goes straight to
    // handleEvent without routing to parents, and its answer is read back once that call returns.
    CountedRef<GBuildingExistsQueryEvent> query(new GBuildingExistsQueryEvent());
    query->getBuildingTypes() = buildingTypes_;
    receiver_->handleEvent(query.get());
    if (query->getAnswer()) done_ = true;
}

void GBuildingCompletedOrExistAction::read(XmlReader& reader) {
    buildingTypes_ = readNames(reader, L"BuildingTypes");
}

void GBuildingCompletedOrExistAction::addTargets(BaseNode* scene, std::vector<rectf>& targets) const {
    addBuildToTargets(scene, buildingTypes_, targets);
}

bool GBuildingCompletedOrExistAction::onBuildingCompleted(Event* event) {
    if (listed(buildingTypes_, completedName(event))) done_ = true;
    return false;
}

// ---- Waiting for requests ---------------------------------------------------------------

const EventMap<GWaitDirtyAction>& GWaitDirtyAction::getEventMap() {
    using A = GWaitDirtyAction;
    static const EventMap<A> map({
        {EventId::GDirtyBuildingRequestEvent, &call<A, &A::onRequest>},
    });
    return map;
}

// Any dirty-building request ends the step, whatever buildings it names, and it still passes on.
bool GWaitDirtyAction::onRequest(Event*) {
    done_ = true;
    return false;
}

const EventMap<GWaitLetterAction>& GWaitLetterAction::getEventMap() {
    using A = GWaitLetterAction;
    static const EventMap<A> map({
        {EventId::GLetterRequestEvent, &call<A, &A::onRequest>},
    });
    return map;
}

// Any letter request ends the step and is not consumed.
bool GWaitLetterAction::onRequest(Event*) {
    done_ = true;
    return false;
}

// ---- Request generators ---------------------------------------------------------------

void GGenerateRequestAction::update(uint32_t) {
    // A null receiver sends nothing, yet the step still completes because isComplete is always
    // true.
    if (!receiver_) return;
    // The request is held for the duration of the send. A new one is made on each update, so the
    // kind is chosen by makeRequest.
    CountedRef<Event> request(makeRequest());
    sendToReceiver(receiver_, request.get());
}

void GGenerateRequestAction::read(XmlReader& reader) {
    buildingTypes_ = readNames(reader, L"BuildingTypes");
    placeNames_ = readNames(reader, L"PlaceNames");
}

Event* GGenerateSellBuildingRequestAction::makeRequest() const {
    // withLists copies both lists from "BuildingTypes" and "PlaceNames" into the request and marks
    // it staged.
    return withLists(new GSellBuildingRequestEvent());
}

Event* GGenerateBrokenBuildingRequestAction::makeRequest() const {
    return withLists(new GBrokenBuildingRequestEvent());
}

Event* GGenerateDirtyBuildingRequestAction::makeRequest() const {
    return withLists(new GDirtyBuildingRequestEvent());
}

Event* GGenerateLetterRequestAction::makeRequest() const {
    // Starts like the other requests, then sets the money and wait ranges that only the letter
    // carries.
    GLetterRequestEvent* letter = withLists(new GLetterRequestEvent());
    letter->moneyRange = vector2df(1.5f, 2.0f);
    letter->waitTimeRange = vector2df(200000000.0f, 200000000.0f);
    return letter;
}

// ---- Pause ---------------------------------------------------------------

void GGeneratePauseRequestAction::start(EventReceiver* receiver) {
    receiver_ = receiver;
    // The level pauses as soon as the step starts. A null receiver is stored as is, and
    // sendToReceiver ignores it.
    CountedRef<GPauseRequestEvent> pause(new GPauseRequestEvent(true));
    sendToReceiver(receiver_, pause.get());
}

void GGeneratePauseRequestAction::finish() {
    // Resumes with a false pause request, pairing the one sent in start. Without a receiver
    // nothing was paused, so nothing is sent.
    if (!receiver_) return;
    CountedRef<GPauseRequestEvent> resume(new GPauseRequestEvent(false));
    sendToReceiver(receiver_, resume.get());
}

}  // namespace game
