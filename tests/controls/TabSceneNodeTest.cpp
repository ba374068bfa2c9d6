// The tab scene: gathering pages and buttons, switching with its events and
// states, input held back during a switch, drawing order, values and files.
#include "engine/controls/TabSceneNode.h"
#include "engine/core/ControlNode.h"
#include "engine/core/NodeFactory.h"
#include "engine/core/PropertySet.h"
#include "engine/core/SceneFile.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace engine;

// A null node prints as "-", so a switch event without an old page is journaled as "->Tab1".
std::string nameOf(const BaseNode* node) { return node ? nameOfId(node->getName()).c_str() : "-"; }

// Holds the journal as a function-local static shared by the queue and every Page, so all
// deliveries land in one ordered list. SetUp clears it so entries never carry over from one test
// to the next.
std::vector<std::string>& journal() {
    static std::vector<std::string> entries;
    return entries;
}

// Builds "<where> <type id>" and appends " old>new" for tab switch events. For example, a switch
// from Tab1 to Tab3 delivered to Tab1 reads "Tab1 40 Tab1>Tab3".
std::string describe(const std::string& where, Event* event) {
    std::string text = where + " " + std::to_string(event->getTypeId());
    if (auto* tab = dynamic_cast<TabSwitchEvent*>(event))
        text += " " + nameOf(tab->getOldPage()) + ">" + nameOf(tab->getNewPage());
    return text;
}

// Stands in for the scene manager: it queues posted events until flushed.
class QueueManager : public BaseNode, public NodeEventQueue {
public:
    // The manager is a node with no context, parent or manager of its own. It serves as the
    // scene's manager and as its event queue.
    QueueManager() : BaseNode(nullptr, nullptr, nullptr) {}
    // Returns itself, so events the scene posts go into `queued` instead of being delivered at
    // once.
    NodeEventQueue* getEventQueue() override { return this; }
    // Shares references to the target and the event, so both outlive the poster until flush
    // delivers them.
    void queueEvent(EventReceiver* target, int32_t mode, Event* event) override {
        queued.push_back({CountedRef<EventReceiver>::share(target), mode, CountedRef<Event>::share(event)});
    }
    // Delivers in first-in, first-out order. The loop rechecks emptiness after each delivery, so
    // events posted while delivering are handled in the same flush.
    void flush() {
        while (!queued.empty()) {
            Posted next = queued.front();
            // The entry is removed before delivery, so an event queued during `deliver` goes
            // behind the remaining ones rather than being lost or repeated.
            queued.erase(queued.begin());
            // Only node targets are journaled, with a "post>" prefix, which tells posted
            // deliveries from direct ones. Every target is still delivered.
            if (auto* node = dynamic_cast<BaseNode*>(next.target.get()))
                journal().push_back(describe("post>" + nameOf(node), next.event.get()));
            next.target->deliver(next.mode, next.event.get());
        }
    }
    struct Posted {
        CountedRef<EventReceiver> target;
        int32_t mode;
        CountedRef<Event> event;
    };
    // This is public so tests can check that a switch which does nothing posts nothing.
    std::vector<Posted> queued;
};

// A page or button that writes down what it is handed, which subtree states
// it enters (they end only when the test says so) and the input it sees.
class Page : public BaseNode {
    ENGINE_NODE_TYPE(Page, BaseNode, 1971)

public:
    // The base is built with `false` and the page is linked to its parent only at the end, after
    // its mask is set.
    Page(const CreationContext* context, BaseNode* parent, BaseNode* manager, bool mostDerived = true)
        : BaseNode(context, parent, manager, false) {
        // Mouse and node categories are added so the page gets both input and the scene's node
        // events.
        addToMask(EventCategory::Mouse | EventCategory::Node);
        linkToParent(parent, mostDerived);
    }
    // Every event is journaled first. Input events are answered with `takesInput` and never reach
    // the base, which lets a test make a page decline input so it passes on to the next child.
    bool handleEvent(Event* event) override {
        journal().push_back(describe(nameOf(this), event));
        if (event->isOfType(EventId::InputEvent)) return takesInput;
        return BaseNode::handleEvent(event);
    }
    // Records the state name and never reports an end. The test decides when each state ends by
    // calling `finish`.
    void enterSubtreeState(NameId state, StateResolver) override {
        entered.push_back(nameOfId(state).c_str());
    }
    // Adds a single render item and only while visible, so the draw-order test sees just the
    // visible pages and buttons.
    void collectRenderItems(RenderList& list) override {
        if (!isVisible()) return;
        addRenderItem(list, 0);
    }
    std::vector<std::string> entered;
    bool takesInput = true;
};

struct TabFixture : ::testing::Test {
    // The journal is static, so it is emptied before each test.
    void SetUp() override { journal().clear(); }

    // A tab scene with the pages and buttons named, in child order.
    TabSceneNode* make(int32_t tabsCount, const std::vector<std::string>& children) {
        // The scene gets the fixture's queue as its manager, so everything it posts waits for
        // `manager.flush()`.
        scene = CountedRef<TabSceneNode>(new TabSceneNode(nullptr, nullptr, &manager));
        for (const std::string& name : children) {
            // Each named child is a Page under the scene. `release` gives up the reference taken
            // at construction, and the test relies on the scene to keep the page alive.
            Page* page = new Page(nullptr, scene.get(), &manager);
            page->setName(makeNameId(name.c_str()));
            page->release();
        }
        // The count is set before gathering so the scene knows how many page and button slots to
        // fill by name.
        scene->setTabsCount(tabsCount);
        scene->gatherTabs();
        return scene.get();
    }
    // Every child that `make` creates is a Page, so the cast holds for any name passed to `make`.
    Page* page(const char* name) { return static_cast<Page*>(scene->findChild(makeNameId(name), 1)); }
    // Stands in for a page reporting that it finished a state, by handing the scene a
    // NodeStateFinishedEvent for that page and state.
    void finish(const char* name, const char* state) {
        CountedRef<NodeStateFinishedEvent> event(new NodeStateFinishedEvent(page(name), makeNameId(state)));
        scene->handleEvent(event.get());
    }
    // Returns the entries since the last call and clears them, so each expectation sees only what
    // the last step produced.
    std::vector<std::string> takeJournal() {
        std::vector<std::string> out = journal();
        journal().clear();
        return out;
    }

    // Declared before `scene`, so the scene is destroyed first while its manager still exists.
    QueueManager manager;
    CountedRef<TabSceneNode> scene;
};

// Three pages followed by their buttons. Gathering matches these by name, as the next test shows
// with gaps.
const std::vector<std::string> kThreeTabs = {"Tab1", "Tab2", "Tab3", "Tab1Button", "Tab2Button", "Tab3Button"};

TEST_F(TabFixture, IdentityAndFactory) {
    CountedRef<BaseNode> made(getNodeFactory().createNode(L"TabSceneNode", nullptr));
    ASSERT_TRUE(made);
    // A node made by class name through the factory has the scene's type id and the listed
    // ancestors, and it starts with no active tab (-1).
    EXPECT_EQ(made->getTypeId(), 8);
    for (int32_t id : {8, 6, 5, 0}) EXPECT_TRUE(made->isOfType(id)) << id;
    EXPECT_FALSE(made->isOfType(13));
    EXPECT_STREQ(made->getClassName(), L"TabSceneNode");
    EXPECT_EQ(nodeCast<TabSceneNode>(made.get())->getActiveTabIndex(), -1);
}

TEST_F(TabFixture, GatheringLeavesNullSlotsForMissingChildren) {
    // Four slots but only some matching names. Tab2 and Tab4 pages and the Tab2 and Tab3 buttons
    // stay null, and "Other" matches no slot.
    make(4, {"Tab1", "Tab3", "Tab1Button", "Tab4Button", "Other"});
    EXPECT_EQ(nameOf(scene->getTab(0)), "Tab1");
    EXPECT_EQ(scene->getTab(1), nullptr);
    EXPECT_EQ(nameOf(scene->getTab(2)), "Tab3");
    EXPECT_EQ(scene->getTab(3), nullptr);
    EXPECT_EQ(nameOf(scene->getTabButton(0)), "Tab1Button");
    EXPECT_EQ(scene->getTabButton(2), nullptr);
    EXPECT_EQ(nameOf(scene->getTabButton(3)), "Tab4Button");
    // Indices outside 0..3, here 4 and -1, give null instead of failing.
    EXPECT_EQ(scene->getTab(4), nullptr);
    EXPECT_EQ(scene->getTab(-1), nullptr);
}

TEST_F(TabFixture, SceneShownShowsActiveTabWithDefaultAndHidesTheOthers) {
    make(3, kThreeTabs);
    scene->setTabsCount(3);
    scene->setHideTabButtonOnSelect(true);
    PropertySet set;
    set.add("ActiveTabIndex", CountedRef<IPropertyData>(makeIntProperty(0)));
    scene->readProperties(&set);  // reading stores without switching
    EXPECT_TRUE(page("Tab2")->entered.empty());

    CountedRef<SceneShownEvent> shown(new SceneShownEvent(&manager));
    // The shown event is not consumed. Every page enters "Default", the active page is shown, the
    // others are hidden, and with HideTabButtonOnSelect the active tab's button is the one hidden.
    EXPECT_FALSE(scene->handleEvent(shown.get()));
    for (const char* name : {"Tab1", "Tab2", "Tab3"}) EXPECT_EQ(page(name)->entered, std::vector<std::string>{"Default"});
    EXPECT_TRUE(page("Tab1")->isVisible());
    EXPECT_FALSE(page("Tab2")->isVisible());
    EXPECT_FALSE(page("Tab3")->isVisible());
    EXPECT_FALSE(page("Tab1Button")->isVisible());
    EXPECT_TRUE(page("Tab2Button")->isVisible());
    EXPECT_TRUE(page("Tab3Button")->isVisible());
    // Only one transition is awaited, on the active page, even though the hidden pages entered
    // "Default" too.
    EXPECT_EQ(scene->getPendingTransitions(), 1);

    takeJournal();
    manager.flush();
    // The switch event is posted, not delivered directly. It has no old page, hence "->Tab1".
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"post>Tab1 42 ->Tab1", "Tab1 42 ->Tab1"}));
    finish("Tab1", "Default");
    // After the awaited state ends the count drops to 0, and a second event is posted on the next
    // flush.
    EXPECT_EQ(scene->getPendingTransitions(), 0);
    manager.flush();
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"post>Tab1 41 ->Tab1", "Tab1 41 ->Tab1"}));
}

TEST_F(TabFixture, PressingAButtonSwitchesWithEventsStatesAndButtons) {
    make(3, kThreeTabs);
    scene->setHideTabButtonOnSelect(true);
    // Sets up a settled scene on Tab1 first, then drops that setup's journal.
    scene->switchTab(0, true);
    finish("Tab1", "Default");
    manager.flush();
    takeJournal();

    CountedRef<NodePressedEvent> press(new NodePressedEvent(page("Tab3Button")));
    EXPECT_FALSE(scene->handleEvent(press.get()));  // the press still reaches the scene
    // The press on Tab3Button picks the third slot. The switch event goes straight to the old and
    // then the new page, with the old one unhovered in between.
    EXPECT_EQ(scene->getActiveTabIndex(), 2);
    // The old page hears it leaves from under the pointer (49: unhover).
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"Tab1 40 Tab1>Tab3", "Tab1 49", "Tab3 40 Tab1>Tab3"}));
    manager.flush();
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"post>Tab1 42 Tab1>Tab3", "Tab1 42 Tab1>Tab3",
                                                        "post>Tab3 42 Tab1>Tab3", "Tab3 42 Tab1>Tab3"}));
    // The transition state is named "<old>To<new>" with 1-based tab numbers, so switching from
    // index 0 to index 2 gives "1To3".
    EXPECT_EQ(page("Tab1")->entered.back(), "1To3");
    EXPECT_EQ(page("Tab3")->entered.back(), "1To3");
    // During the transition both pages stay visible. The old tab's button is shown again and the
    // new one's is hidden.
    EXPECT_TRUE(page("Tab3")->isVisible());
    EXPECT_TRUE(page("Tab1")->isVisible());
    EXPECT_TRUE(page("Tab1Button")->isVisible());
    EXPECT_FALSE(page("Tab3Button")->isVisible());
    // Both pages' transitions are awaited.
    EXPECT_EQ(scene->getPendingTransitions(), 2);

    finish("Tab1", "1To3");
    // The old page is hidden as soon as its own transition ends, but nothing is posted until both
    // have ended.
    EXPECT_FALSE(page("Tab1")->isVisible());
    manager.flush();
    EXPECT_TRUE(takeJournal().empty());
    finish("Tab3", "1To3");
    manager.flush();
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"post>Tab1 41 Tab1>Tab3", "Tab1 41 Tab1>Tab3",
                                                        "post>Tab3 41 Tab1>Tab3", "Tab3 41 Tab1>Tab3"}));
    // Once both end, the completion event is posted to both pages and the transition state returns
    // to kNoName.
    EXPECT_EQ(scene->getTransitionState(), kNoName);
}

// A control left hovered on a page that goes is hovered no longer, so that
// the pointer coming onto it when the page is back is a new hover.
TEST_F(TabFixture, ControlsOfAPageThatGoesAreNoLongerHovered) {
    make(2, {"Tab1", "Tab2"});
    scene->switchTab(0, true);
    finish("Tab1", "Default");
    // A control inside Tab1, hovered before Tab1 is switched away.
    ControlNode* card = new ControlNode(nullptr, page("Tab1"), &manager);
    card->release();
    card->setHovered(true);
    ASSERT_TRUE(card->isHovered());
    scene->switchTab(1, false);
    EXPECT_FALSE(card->isHovered());
}

TEST_F(TabFixture, SwitchesThatDoNothing) {
    // No Tab2 page and three slots, so slot 1 has no page and index 3 is past the slots.
    make(3, {"Tab1", "Tab3", "Tab1Button", "Tab2Button"});
    scene->switchTab(0, true);
    finish("Tab1", "Default");
    manager.flush();
    takeJournal();
    const struct {
        const char* what;
        int32_t index;
        bool force;
    } cases[] = {
        {"negative", -1, true},
        {"past the slots", 3, true},
        {"active without force", 0, false},
        {"slot without a page", 1, true},
    };
    // None of these cases changes the active index, delivers anything or queues anything.
    for (const auto& c : cases) {
        scene->switchTab(c.index, c.force);
        EXPECT_EQ(scene->getActiveTabIndex(), 0) << c.what;
        EXPECT_TRUE(takeJournal().empty()) << c.what;
        EXPECT_TRUE(manager.queued.empty()) << c.what;
    }
    // Pressing the active tab's button switches nothing either.
    CountedRef<NodePressedEvent> press(new NodePressedEvent(page("Tab1Button")));
    EXPECT_FALSE(scene->handleEvent(press.get()));
    // Only the first "Default" was entered, so pressing the active tab's button started no
    // transition.
    EXPECT_EQ(page("Tab1")->entered.size(), 1u);
}

TEST_F(TabFixture, ForcedSwitchToActiveReplaysDefaultWithoutOldPage) {
    make(2, {"Tab1", "Tab2"});
    // Reaches Tab1 through a full 2-to-1 switch, so Tab2 has a history and a later forced switch
    // can be compared with it.
    scene->switchTab(1, true);
    finish("Tab2", "Default");
    scene->switchTab(0, false);
    finish("Tab2", "2To1");
    finish("Tab1", "2To1");
    manager.flush();
    takeJournal();
    scene->switchTab(0, true);
    // A forced switch to the active tab delivers one switch event without an old page. Both pages
    // re-enter "Default" and Tab2 stays hidden.
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"Tab1 40 ->Tab1"}));
    EXPECT_EQ(page("Tab1")->entered.back(), "Default");
    EXPECT_EQ(page("Tab2")->entered.back(), "Default");
    EXPECT_FALSE(page("Tab2")->isVisible());
    EXPECT_EQ(scene->getPendingTransitions(), 1);
}

TEST_F(TabFixture, PropertyTableSetterSwitches) {
    make(2, {"Tab1", "Tab2"});
    const PropertyTable& table = scene->getPropertyTable();
    const int32_t index = table.indexOf("ActiveTabIndex");
    ASSERT_GE(index, 0);
    // Unlike `readProperties`, setting through the table switches at once and starts "Default" on
    // the new page.
    table.set(*scene, index, CountedRef<IPropertyData>(makeIntProperty(1)));
    EXPECT_EQ(scene->getActiveTabIndex(), 1);
    EXPECT_EQ(page("Tab2")->entered, std::vector<std::string>{"Default"});
    // The table lists TabsCount before ActiveTabIndex and HideTabButtonOnSelect after it.
    EXPECT_LT(table.indexOf("TabsCount"), index);
    EXPECT_GT(table.indexOf("HideTabButtonOnSelect"), index);
}

TEST_F(TabFixture, InputIsHeldBackDuringASwitchAndOfferedActiveFirst) {
    make(3, kThreeTabs);
    scene->switchTab(0, true);
    CountedRef<MouseMoveEvent> move(new MouseMoveEvent(1, 1));
    takeJournal();
    // While Tab1's "Default" is still pending, routing offers the input to no child and reports it
    // unhandled.
    EXPECT_FALSE(scene->routeToChildren(DeliveryMode::HandleOnly, move.get()));
    EXPECT_TRUE(takeJournal().empty());

    finish("Tab1", "Default");
    takeJournal();
    page("Tab1")->takesInput = false;
    page("Tab1Button")->takesInput = false;
    page("Tab2Button")->takesInput = false;
    EXPECT_TRUE(scene->routeToChildren(DeliveryMode::HandleOnly, move.get()));
    // The active page is offered input first, then the buttons in order. Hidden pages Tab2 and
    // Tab3 are skipped, and offering stops at Tab3Button, the first child that takes it.
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"Tab1 20", "Tab1Button 20", "Tab2Button 20", "Tab3Button 20"}));
}

TEST_F(TabFixture, ActivePageAndButtonDrawAfterTheLastPageAndButton) {
    make(2, {"Back", "Tab1", "Tab2", "Middle", "Tab1Button", "Tab2Button", "Front"});
    scene->switchTab(0, true);
    // Tab2 is made visible by hand so that both page slots appear in the list.
    page("Tab2")->setVisible(true);
    RenderList list;
    scene->collectRenderItems(list);
    std::vector<std::string> order;
    for (uint32_t i = 0; i < list.size(); ++i) order.push_back(nameOf(list[i].node));
    // Other children keep their order. The active page is drawn right after the last page slot
    // (Tab2), and the active button right after the last button slot.
    EXPECT_EQ(order, (std::vector<std::string>{"Back", "Tab2", "Tab1", "Middle", "Tab2Button", "Tab1Button", "Front"}));
}

TEST_F(TabFixture, ValuesSurviveSetsClonesAndSceneFiles) {
    make(3, kThreeTabs);
    scene->setHideTabButtonOnSelect(true);
    scene->switchTab(2, true);
    scene->setName(makeNameId("Tabs"));

    PropertySet defaults;
    CountedRef<TabSceneNode> fresh(new TabSceneNode(nullptr, nullptr, nullptr));
    // A scene with default values writes none of its three keys.
    fresh->writeProperties(&defaults);
    for (const char* key : {"TabsCount", "ActiveTabIndex", "HideTabButtonOnSelect"})
        EXPECT_LT(defaults.indexOf(key), 0) << key;

    CountedRef<BaseNode> copy(scene->clone(nullptr, nullptr));
    auto* clone = nodeCast<TabSceneNode>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getTabsCount(), 3);
    EXPECT_EQ(clone->getActiveTabIndex(), 2);
    EXPECT_TRUE(clone->isHideTabButtonOnSelect());
    ASSERT_NE(clone->getTab(2), nullptr);
    // The clone keeps the count, index and flag, and gathers its own children into the slots.
    EXPECT_EQ(clone->getTab(2)->getParent(), clone);  // its own pages, not the source's

    testing_support::TempDir dir;
    testing_support::LogCapture log;  // the test pages are no factory kind and are passed over
    const std::string path = dir.file("tabs.oscn");
    // Saved and read back, the three values survive and the read scene has nothing pending.
    ASSERT_TRUE(saveSceneFile(scene.get(), path.c_str()));
    CountedRef<BaseNode> loaded(loadSceneFile(path.c_str()));
    auto* read = nodeCast<TabSceneNode>(loaded.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getTabsCount(), 3);
    EXPECT_EQ(read->getActiveTabIndex(), 2);
    EXPECT_TRUE(read->isHideTabButtonOnSelect());
    EXPECT_EQ(read->getPendingTransitions(), 0);  // reading does not switch
}

}  // namespace
