/*
 * Keeps a tab scene's page and button slots and switches between them. gatherTabs fills the slots
 * from direct children named "Tab1", "Tab1Button" and so on. switchTab stops the running states,
 * tells the old and new pages, and starts a named state on them. It then counts their
 * NodeStateFinishedEvents in pendingTransitions_ until TabSwitchedEvent can follow. While that
 * count is non-zero, routeToChildren keeps input from the pages and buttons. Drawing puts the
 * active page and button at the child positions gatherTabs recorded.
 */
#include "engine/controls/TabSceneNode.h"
#include "engine/core/PropertySet.h"
#include "engine/core/SceneManager.h"
#include <string>

namespace engine {

namespace {

// Only entries of this class's table reach this cast, so the owner is always a TabSceneNode.
TabSceneNode& tabsOf(PropertyTableOwner& o) { return static_cast<TabSceneNode&>(o); }

void setTabsCountEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
    tabsOf(o).setTabsCount(intFromProperty(v));
}
CountedRef<IPropertyData> getTabsCountEntry(PropertyTableOwner& o) {
    return CountedRef<IPropertyData>(makeIntProperty(tabsOf(o).getTabsCount()));
}
// Setting the index through the table goes through switchTab. Before gatherTabs has filled the
// slots, it is refused and the index stays as it was.
void setActiveTabEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
    tabsOf(o).setActiveTabIndex(intFromProperty(v));
}
CountedRef<IPropertyData> getActiveTabEntry(PropertyTableOwner& o) {
    return CountedRef<IPropertyData>(makeIntProperty(tabsOf(o).getActiveTabIndex()));
}
void setHideButtonEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
    tabsOf(o).setHideTabButtonOnSelect(boolFromProperty(v));
}
CountedRef<IPropertyData> getHideButtonEntry(PropertyTableOwner& o) {
    return CountedRef<IPropertyData>(makeBoolProperty(tabsOf(o).isHideTabButtonOnSelect()));
}

NameId defaultStateName() {
    static const NameId id = makeNameId("Default");
    return id;
}

// The page stays counted while it handles the event, so a handler that removes it from the tree
// does not free it during the call.
void handTo(BaseNode* page, Event* event) {
    if (!page) return;
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(page);
    page->handleEvent(event);
}

}  // namespace

TabSceneNode::TabSceneNode(const CreationContext* context, BaseNode* parent, BaseNode* manager, bool mostDerived)
    : SceneNode(context, parent, manager, false) {
    linkToParent(parent, mostDerived);
}

TabSceneNode::~TabSceneNode() = default;

const EventMap<TabSceneNode>& TabSceneNode::getEventMap() {
    static const EventMap<TabSceneNode> map(
        ControlNode::getEventMap(),
        {
            {EventId::NodeStateFinishedEvent,
             [](TabSceneNode& n, Event* e) { return n.onStateFinished(dynamic_cast<NodeStateFinishedEvent*>(e)); }},
            {EventId::NodePressPreviewEvent, [](TabSceneNode& n, Event* e) { return n.onPressPreview(e); }},
            {EventId::NodePressedEvent,
             [](TabSceneNode& n, Event* e) { return n.onPressed(dynamic_cast<NodePressedEvent*>(e)); }},
        });
    return map;
}

const PropertyTable& TabSceneNode::classPropertyTable() {
    static const PropertyTable table = [] {
        PropertyTable t;
        appendPropertyTable(t, SceneNode::classPropertyTable());
        t.add("TabsCount", &setTabsCountEntry, &getTabsCountEntry);
        t.add("ActiveTabIndex", &setActiveTabEntry, &getActiveTabEntry);
        t.add("HideTabButtonOnSelect", &setHideButtonEntry, &getHideButtonEntry);
        return t;
    }();
    return table;
}

const PropertyTable& TabSceneNode::getPropertyTable() const { return classPropertyTable(); }

// Slots are 0-based while the child names are 1-based: slot 0 holds "Tab1".
BaseNode* TabSceneNode::getTab(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= tabs_.size()) return nullptr;
    return tabs_[static_cast<size_t>(index)].get();
}

BaseNode* TabSceneNode::getTabButton(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= tabButtons_.size()) return nullptr;
    return tabButtons_[static_cast<size_t>(index)].get();
}

// -1 for null or for a node that is not a direct child.
int32_t TabSceneNode::childPosition(const BaseNode* node) const {
    if (!node) return -1;
    for (uint32_t i = 0; i < getChildCount(); ++i) {
        if (getChild(i) == node) return static_cast<int32_t>(i);
    }
    return -1;
}

// ---- Gathering ------------------------------------------------------------------

void TabSceneNode::gatherTabs() {
    tabs_.clear();
    tabButtons_.clear();
    BaseNode* lastPage = nullptr;
    BaseNode* lastButton = nullptr;
    // Depth 1 searches direct children only. A missing page or button still takes its slot as
    // null, so indices stay aligned: with tabsCount_ 3 and no "Tab2", the pages are [Tab1, null,
    // Tab3].
    for (int32_t n = 1; n <= tabsCount_; ++n) {
        const std::string page = "Tab" + std::to_string(n);
        BaseNode* tab = findChild(makeNameId(page.c_str()), 1);
        BaseNode* button = findChild(makeNameId((page + "Button").c_str()), 1);
        tabs_.push_back(CountedRef<BaseNode>::share(tab));
        tabButtons_.push_back(CountedRef<BaseNode>::share(button));
        if (tab) lastPage = tab;
        if (button) lastButton = button;
    }
    // The drawing positions of the active page and button. A missing last
    // page falls back to the last page found, so a gap in the numbering does
    // not drop the active page from drawing.
    lastTabChild_ = -1;
    lastButtonChild_ = -1;
    // With no children both positions stay -1; a null last page or button also gives -1 from
    // childPosition.
    if (!tabs_.empty() && getChildCount() != 0) {
        lastTabChild_ = childPosition(lastPage);
        lastButtonChild_ = childPosition(lastButton);
    }
}

// ---- Switching --------------------------------------------------------------------

void TabSceneNode::switchTab(int32_t index, bool force) {
    if (index < 0 || static_cast<size_t>(index) >= tabs_.size()) return;
    // A forced call on the active index goes on; the shown-scene handler uses this to lay the
    // pages out again.
    if (!force && index == activeTabIndex_) return;
    // A slot without a page cannot be shown: the switch is refused so that
    // the active page stays as it is.
    CountedRef<BaseNode> next = tabs_[static_cast<size_t>(index)];
    if (!next) return;
    // Keeps the scene alive through the handlers that the events and states below reach.
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);

    // Both pages of a switch that may still be running jump to the end of their states before a
    // new one starts. A -1 slot gives no page.
    for (int32_t slot : {previousTabIndex_, activeTabIndex_}) {
        if (BaseNode* page = pageAt(slot)) page->stopAllStates(true);
    }

    CountedRef<BaseNode> old = CountedRef<BaseNode>::share(pageAt(activeTabIndex_));
    const int32_t formerActive = activeTabIndex_;
    previousTabIndex_ = activeTabIndex_;
    activeTabIndex_ = index;
    // Forced onto the same index, there is no old page, so the "Default" branch below lays out
    // every page.
    if (index == formerActive) {
        previousTabIndex_ = -1;
        old = CountedRef<BaseNode>();
    }

    CountedRef<TabSwitchEvent> switchEvent(new TabSwitchEvent(old.get(), next.get()));
    CountedRef<TabSwitchingEvent> switching(new TabSwitchingEvent(old.get(), next.get()));
    if (old) {
        handTo(old.get(), switchEvent.get());
        postEvent(old.get(), DeliveryMode::HandleThenParent, switching.get());
        // The page leaves from under the pointer: its controls are no longer
        // hovered, so that the pointer finding one of them again when the
        // page comes back is a new hover.
        CountedRef<NodeUnhoverEvent> unhover(new NodeUnhoverEvent(nullptr, nullptr));
        old->deliver(DeliveryMode::HandleThenChildren, unhover.get());
    }
    handTo(next.get(), switchEvent.get());
    postEvent(next.get(), DeliveryMode::HandleThenParent, switching.get());

    // The new page is shown before its state plays, while the old one stays visible until its own
    // state ends.
    next->setVisible(true);
    if (hideTabButtonOnSelect_) {
        if (BaseNode* button = buttonAt(activeTabIndex_)) button->setVisible(false);
    }
    // The keys follow to the page shown, when it offers a control to them.
    if (isFocused() && getDefaultFocusObjectName() == kNoName) focusPage(nodeCast<ControlNode>(next.get()));

    if (old) {
        // Set before the states start, because a page without children finishes its state at once,
        // inside enterSubtreeState. Moving from slot 0 to slot 2 names the state "1To3".
        pendingTransitions_ = 2;
        const std::string name = std::to_string(previousTabIndex_ + 1) + "To" + std::to_string(index + 1);
        transitionState_ = makeNameId(name.c_str());
        old->enterSubtreeState(transitionState_, nullptr);
        next->enterSubtreeState(transitionState_, nullptr);
        if (hideTabButtonOnSelect_) {
            if (BaseNode* button = buttonAt(previousTabIndex_)) button->setVisible(true);
        }
        return;
    }

    // Only one finish is awaited although every page enters "Default". With previousTabIndex_ at
    // -1, onStateFinished counts only the active page's, and passes the others on to the scene.
    pendingTransitions_ = 1;
    transitionState_ = defaultStateName();
    // The loop runs over a copy of the slots, since handlers reached from the state entries run
    // during it.
    const std::vector<CountedRef<BaseNode>> pages = tabs_;
    for (const CountedRef<BaseNode>& page : pages) {
        if (!page) continue;
        page->enterSubtreeState(transitionState_, nullptr);
        if (page != next) page->setVisible(false);
    }
    if (hideTabButtonOnSelect_) {
        for (size_t i = 0; i < tabButtons_.size(); ++i) {
            // Every button is shown except the active page's one.
            if (tabButtons_[i]) tabButtons_[i]->setVisible(static_cast<int32_t>(i) != activeTabIndex_);
        }
    }
}

// ---- Events -------------------------------------------------------------------------

bool TabSceneNode::onStateFinished(NodeStateFinishedEvent* event) {
    if (!event) return false;
    BaseNode* node = event->getNode();
    BaseNode* previous = pageAt(previousTabIndex_);
    BaseNode* active = pageAt(activeTabIndex_);
    // A finish counts only for the running state's name, from a direct child that is the previous
    // or active page, while finishes are still awaited.
    const bool ours = transitionState_ != kNoName && event->getName() == transitionState_ && node &&
                      node->getParent() == this && (node == previous || node == active) && pendingTransitions_ > 0;
    // Any other finished state is the scene's own business (its transitions
    // and control states).
    if (!ours) return SceneNode::onEvent74(event);

    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    --pendingTransitions_;
    // The old page disappears when its own state ends, not when the switch starts.
    if (previous && node == previous) previous->setVisible(false);
    if (pendingTransitions_ > 0) return true;

    CountedRef<TabSwitchedEvent> switched(new TabSwitchedEvent(previous, active));
    if (previous) postEvent(previous, DeliveryMode::HandleThenParent, switched.get());
    if (active) postEvent(active, DeliveryMode::HandleThenParent, switched.get());
    // Cleared so that later finishes of the same name go to the scene.
    transitionState_ = kNoName;
    // The page now shown takes input: what lies under a pointer that did not
    // move is hovered as if the pointer had just come onto it.
    if (SceneManager* scenes = nodeCast<SceneManager>(getManager())) scenes->followStillPointer(scenes);
    return true;
}

void TabSceneNode::focusDefault() {
    ControlNode* page = nodeCast<ControlNode>(pageAt(activeTabIndex_));
    // A default focus named for the scene comes first, as does a page that offers no control to
    // the keys; both go to the control's own handling.
    if (getDefaultFocusObjectName() != kNoName || !offersKeys(page)) {
        ControlNode::focusDefault();
        return;
    }
    focusPage(page);
}

bool TabSceneNode::offersKeys(const ControlNode* page) {
    return page && page->getWantFocus() && page->getDefaultFocusObjectName() != kNoName;
}

void TabSceneNode::focusPage(ControlNode* page) {
    if (!offersKeys(page)) return;
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(page);
    page->setFocused(true);
    // A page that kept its focus flag while hidden asks for nothing: it is
    // made the focused child here, and the other pages let go.
    CountedRef<NodeFocusEvent> request(new NodeFocusEvent(nullptr, page));
    // The scene handles the request itself, which makes the page its focused child.
    handleEvent(request.get());
}

// Press previews are not taken here, so they go on unhandled.
bool TabSceneNode::onPressPreview(Event*) { return false; }

bool TabSceneNode::onPressed(NodePressedEvent* event) {
    if (!event || !event->getNode()) return false;
    // The pressed node is matched against the button slots; a press on the active page's button
    // does nothing, as switchTab is called without force.
    for (size_t i = 0; i < tabButtons_.size(); ++i) {
        if (tabButtons_[i] && tabButtons_[i].get() == event->getNode()) {
            switchTab(static_cast<int32_t>(i), false);
            break;
        }
    }
    // The press goes on to the scene as well.
    return false;
}

bool TabSceneNode::onEvent33(SceneShownEvent* event) {
    // When the control's handler does not take the event, the active page is shown again by force.
    // An index still at -1 leaves everything as it is.
    if (!ControlNode::onEvent33(event)) switchTab(activeTabIndex_, true);
    return false;
}

// ---- Routing ---------------------------------------------------------------------------

bool TabSceneNode::offerInput(BaseNode* receiver, Event* event) {
    if (!receiver) return false;
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(receiver);
    // The receiver's children are offered the event first, and the receiver itself only when it
    // takes the event's category.
    if (receiver->routeToChildren(DeliveryMode::ChildrenThenHandle, event)) return true;
    return receiver->takesCategory(event->getCategory()) && receiver->deliver(DeliveryMode::HandleOnly, event);
}

bool TabSceneNode::routeToChildren(int32_t mode, Event* event) {
    if (!event) return false;
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    // Events that are not input go to each direct child in order, until one takes them.
    if (!event->isOfType(EventId::InputEvent)) {
        for (uint32_t i = 0; i < getChildCount(); ++i) {
            CountedRef<BaseNode> child = CountedRef<BaseNode>::share(getChild(i));
            if (!child->takesCategory(event->getCategory())) continue;
            if (child->deliver(mode, event)) return true;
        }
        return false;
    }
    // Input order: active page, its button, then the other buttons. Pages that are not active
    // never receive input, and nothing does during a switch.
    if (pendingTransitions_ != 0 || !isEnabled()) return false;
    if (offerInput(pageAt(activeTabIndex_), event)) return true;
    if (offerInput(buttonAt(activeTabIndex_), event)) return true;
    // A copy, since a button's handler may switch tabs and change the slots.
    const std::vector<CountedRef<BaseNode>> buttons = tabButtons_;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (static_cast<int32_t>(i) == activeTabIndex_) continue;
        if (offerInput(buttons[i].get(), event)) return true;
    }
    return false;
}

// ---- Drawing ------------------------------------------------------------------------------

void TabSceneNode::collectRenderItems(RenderList& list) {
    if (!prepareRenderItems()) return;
    BaseNode* activePage = pageAt(activeTabIndex_);
    BaseNode* activeButton = buttonAt(activeTabIndex_);
    bool pageDone = !activePage;
    bool buttonDone = !activeButton;
    // The active page and button are skipped where they sit and added at the recorded positions
    // instead. For example, with children [Tab1, Tab2] and Tab1 active, Tab1 is added right after
    // Tab2.
    for (uint32_t i = 0; i < getChildCount(); ++i) {
        BaseNode* child = getChild(i);
        if (child != activePage && child != activeButton) child->collectRenderItems(list);
        if (!pageDone && static_cast<int32_t>(i) == lastTabChild_) {
            activePage->collectRenderItems(list);
            pageDone = true;
        }
        if (!buttonDone && static_cast<int32_t>(i) == lastButtonChild_) {
            activeButton->collectRenderItems(list);
            buttonDone = true;
        }
    }
    // Positions that no longer name a child (children changed since the
    // gathering) put the active page and button on top rather than lose them.
    if (!pageDone && activePage->getParent() == this) activePage->collectRenderItems(list);
    if (!buttonDone && activeButton->getParent() == this) activeButton->collectRenderItems(list);
}

// ---- Properties and copies ------------------------------------------------------------------

void TabSceneNode::writeProperties(PropertySet* set) {
    if (!set) return;
    SceneNode::writeProperties(set);
    // Only values that differ from the defaults (0, -1 and false) are written.
    if (tabsCount_ != 0) set->add("TabsCount", CountedRef<IPropertyData>(makeIntProperty(tabsCount_)));
    if (activeTabIndex_ != -1) set->add("ActiveTabIndex", CountedRef<IPropertyData>(makeIntProperty(activeTabIndex_)));
    if (hideTabButtonOnSelect_) PropertySet::addValue(set, "HideTabButtonOnSelect", true);
}

void TabSceneNode::readProperties(PropertySet* set) {
    if (!set) return;
    SceneNode::readProperties(set);
    // Values are stored without switching or gathering, so a scene that has been read shows its
    // index only once gatherTabs and the shown-scene handler have run.
    if (set->indexOf("TabsCount") >= 0) tabsCount_ = intFromProperty(set->find("TabsCount"));
    if (set->indexOf("ActiveTabIndex") >= 0) activeTabIndex_ = intFromProperty(set->find("ActiveTabIndex"));
    if (set->indexOf("HideTabButtonOnSelect") >= 0)
        hideTabButtonOnSelect_ = boolFromProperty(set->find("HideTabButtonOnSelect"));
}

void TabSceneNode::copyFrom(BaseNode* source, BaseNode* manager) {
    if (!source || source == this) return;
    SceneNode::copyFrom(source, manager);
    // The children come through SceneNode::copyFrom. The slots are rebuilt when the clone calls
    // onLoaded, which runs gatherTabs.
    if (TabSceneNode* other = nodeCast<TabSceneNode>(source)) {
        tabsCount_ = other->tabsCount_;
        activeTabIndex_ = other->activeTabIndex_;
        hideTabButtonOnSelect_ = other->hideTabButtonOnSelect_;
    }
}

}  // namespace engine
