// The list node: index rules, elements from the template, scrolling and
// wrapping, selection, presses, hovers, keys, values and scene files.
#include "engine/controls/ListNode.h"
#include "engine/core/NodeFactory.h"
#include "engine/core/PropertyDataCompound.h"
#include "engine/core/PropertySet.h"
#include "engine/core/SceneFile.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/core/TextConvert.h"
#include "engine/visual/TextNode.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Stands in for the scene manager: a template collection and a queue of the
// posted events (written down as "id item").
class ListManager : public BaseNode, public NodeEventQueue {
public:
    // The collection is made here, so templates can be added before any list exists.
    ListManager() : BaseNode(nullptr, nullptr, nullptr) {
        collection = CountedRef<TemplateCollectionNode>(new TemplateCollectionNode(nullptr, nullptr, nullptr));
    }
    // Every event the list or its elements post arrives in queueEvent.
    NodeEventQueue* getEventQueue() override { return this; }
    TemplateCollectionNode* getTemplateCollection() const override { return collection.get(); }
    // Target and mode are ignored; only the kind of event and its item matter to these tests.
    void queueEvent(EventReceiver*, int32_t, Event* event) override {
        std::string text = std::to_string(event->getTypeId());
        // Worked form: an item event for item 3 becomes "<id> 3", and a checked event for item 3
        // set on gets " on" appended as well.
        if (auto* item = dynamic_cast<ListItemEventBase*>(event)) text += " " + std::to_string(item->getItemIndex());
        if (auto* checked = dynamic_cast<ListItemCheckedEvent*>(event)) text += checked->isChecked() ? " on" : " off";
        // Only the list's own notices matter here.
        if (event->getTypeId() >= 59 && event->getTypeId() <= 63) posted.push_back(text);
    }
    // Returns what was posted since the last call and empties the queue, so each check sees only
    // its own step's events.
    std::vector<std::string> take() {
        std::vector<std::string> out = posted;
        posted.clear();
        return out;
    }
    // Template roots are added through this in ListFixture::SetUp.
    CountedRef<TemplateCollectionNode> collection;
    std::vector<std::string> posted;
};

// Names node, hangs it under parent and drops the creation reference so the parent keeps it; the
// raw pointer returned is for further setup.
BaseNode* child(BaseNode* parent, const char* name, BaseNode* node) {
    node->setName(makeNameId(name));
    parent->addChild(node);
    node->release();
    return node;
}

// Stand-ins for the check box and the slider, known to the list only by
// their type ids, names and property names.
class StandInCheckBox : public ControlNode {
    // Declares the type id and base class the list's lookups go by.
    ENGINE_NODE_TYPE(StandInCheckBox, ControlNode, 11)

public:
    // The base is told it is not the most derived class, so it does not link the node; this
    // constructor links it instead, passing on whether a further subclass will.
    StandInCheckBox(const CreationContext* context, BaseNode* parent, BaseNode* manager, bool mostDerived = true)
        : ControlNode(context, parent, manager, false) {
        linkToParent(parent, mostDerived);
    }
    const PropertyTable& getPropertyTable() const override {
        // Built once on first use: ControlNode's properties followed by IsChecked.
        static const PropertyTable table = [] {
            PropertyTable t;
            appendPropertyTable(t, ControlNode::classPropertyTable());
            t.add(
                "IsChecked",
                [](PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
                    // The list's writes land in checked, where tests read them.
                    static_cast<StandInCheckBox&>(o).checked = boolFromProperty(v);
                },
                [](PropertyTableOwner& o) {
                    // The list reads a tick back from checked through this getter.
                    return CountedRef<IPropertyData>(makeBoolProperty(static_cast<StandInCheckBox&>(o).checked));
                });
            return t;
        }();
        return table;
    }
    // Tests set this by hand to play the player ticking the box.
    bool checked = false;
};

class StandInSlider : public ControlNode {
    ENGINE_NODE_TYPE(StandInSlider, ControlNode, 16)

public:
    StandInSlider(const CreationContext* context, BaseNode* parent, BaseNode* manager, bool mostDerived = true)
        : ControlNode(context, parent, manager, false) {
        linkToParent(parent, mostDerived);
    }
    const PropertyTable& getPropertyTable() const override {
        static const PropertyTable table = [] {
            PropertyTable t;
            appendPropertyTable(t, ControlNode::classPropertyTable());
            // Each property maps to one slot of values: 0 MinValue, 1 MaxValue, 2 Value, 3
            // PageSize.
            t.add("MinValue", &set<0>, &get<0>);
            t.add("MaxValue", &set<1>, &get<1>);
            t.add("Value", &set<2>, &get<2>);
            t.add("PageSize", &set<3>, &get<3>);
            return t;
        }();
        return table;
    }
    template <int N>
    static void set(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
        // floatFromProperty turns the data the list writes into the float stored.
        static_cast<StandInSlider&>(o).values[N] = floatFromProperty(v);
    }
    template <int N>
    static CountedRef<IPropertyData> get(PropertyTableOwner& o) {
        return CountedRef<IPropertyData>(makeFloatProperty(static_cast<StandInSlider&>(o).values[N]));
    }
    // A slot still at -1 was never written by the list.
    float values[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
};

// A part of an element's look: it remembers the last control state it was
// asked to enter.
class LookProbe : public BaseNode {
    ENGINE_NODE_TYPE(LookProbe, BaseNode, 1981)

public:
    LookProbe(const CreationContext* context, BaseNode* parent, BaseNode* manager, bool mostDerived = true)
        : BaseNode(context, parent, manager, false) {
        linkToParent(parent, mostDerived);
    }
    // Overrides setState only to watch it.
    void setState(NameId state, StateResolver resolver, NameId report) override {
        // The state asked for, not the fallbacks it is resolved to.
        if (depth++ == 0) last = nameOfId(state).c_str();
        // The base resolves fallback states; any nested setState this causes sees depth above 0
        // and is not recorded.
        BaseNode::setState(state, resolver, report);
        --depth;
    }
    // Name of the outermost state asked for most recently.
    std::string last;
    int depth = 0;
};

struct ListFixture : ::testing::Test {
    // Sets up three templates and a list under a parent; the order of children in each element
    // matters, since shown() reads child 0 as the text.
    void SetUp() override {
        // Template "Rows": a 100 x 20 element with two texts, and the buttons.
        BaseNode* look = new BaseNode(nullptr, nullptr, nullptr);
        look->setName(makeNameId("Rows"));
        // Every template's element is 100 x 20, so the list's 100 x 80 bounds make one column of
        // four rows.
        BaseNode* element = child(look, "Element", new ControlNode(nullptr, nullptr, nullptr));
        element->setBounds(vector3df(100.0f, 20.0f, 0.0f));
        child(element, "Text", new TextNode(nullptr, nullptr, nullptr));
        // "Other" sits between the two texts, so the second "Text" is child 2.
        child(element, "Other", new BaseNode(nullptr, nullptr, nullptr));
        child(element, "Text", new TextNode(nullptr, nullptr, nullptr));
        // The list pages with these buttons when they are pressed.
        child(look, "PrevButton", new ControlNode(nullptr, nullptr, nullptr));
        child(look, "NextButton", new ControlNode(nullptr, nullptr, nullptr));
        manager.collection->addTemplate(look);
        look->release();

        // Template "Checks": elements with a check box, and a slider.
        BaseNode* checks = new BaseNode(nullptr, nullptr, nullptr);
        checks->setName(makeNameId("Checks"));
        BaseNode* row = child(checks, "Element", new ControlNode(nullptr, nullptr, nullptr));
        row->setBounds(vector3df(100.0f, 20.0f, 0.0f));
        child(row, "Text", new TextNode(nullptr, nullptr, nullptr));
        child(row, "CheckBox", new StandInCheckBox(nullptr, nullptr, nullptr));
        child(checks, "Slider", new StandInSlider(nullptr, nullptr, nullptr));
        manager.collection->addTemplate(checks);
        checks->release();

        // Template "Cards": elements whose look is probed.
        BaseNode* cards = new BaseNode(nullptr, nullptr, nullptr);
        cards->setName(makeNameId("Cards"));
        BaseNode* card = child(cards, "Element", new ControlNode(nullptr, nullptr, nullptr));
        card->setBounds(vector3df(100.0f, 20.0f, 0.0f));
        child(card, "Text", new TextNode(nullptr, nullptr, nullptr));
        child(card, "Look", new LookProbe(nullptr, nullptr, nullptr));
        manager.collection->addTemplate(cards);
        cards->release();

        parent = CountedRef<BaseNode>(new BaseNode(nullptr, nullptr, &manager));
        // Made with the manager, so what the list posts lands in manager's queue.
        list = new ListNode(nullptr, parent.get(), &manager);
        list->release();  // the parent holds it
        // 80 / 20 gives 4 rows and 100 / 100 one column.
        list->setBounds(vector3df(100.0f, 80.0f, 0.0f));  // four rows
    }

    // Order matters: circular and template before the count, texts after it, since setItemText
    // ignores indices outside the count; then updateElements builds the elements.
    void fill(int32_t count, bool circular, const char* look = "Rows") {
        list->setCircular(circular);
        list->setTemplateName(makeNameId(look));
        list->setItemCount(count);
        // Item i shows its own index as text 0, so shown() names items directly.
        for (int32_t i = 0; i < count; ++i) list->setItemText(i, 0, stringw(std::to_wstring(i).c_str()));
        list->updateElements();
        // Drops the events filling caused, so each test starts with an empty queue.
        manager.take();
    }

    // The text 0 each element shows, "-" for a hidden element.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (int32_t i = 0; i < list->getElementCount(); ++i) {
            BaseNode* element = list->getElement(i);
            // Child 0 is the "Text" node in all three templates.
            auto* text = nodeCast<TextNode>(element->getChild(0));
            // Worked: ten items with top 8 in a circular list show "8", "9", "0", "1"; three items
            // in four rows leave the last element hidden, "-".
            out.push_back(element->isVisible() && text ? std::string(narrow(text->getText()).c_str()) : "-");
        }
        return out;
    }

    // Finds a named part of the look the list applied, such as a button or the slider.
    BaseNode* templatePart(const char* name) { return list->getTemplateRoot()->findChild(makeNameId(name), 1); }

    void press(BaseNode* node) {
        // The list receives the press directly, as if it had come up from the pressed node.
        CountedRef<NodePressedEvent> event(new NodePressedEvent(node));
        list->handleEvent(event.get());
    }

    // A plain member declared first, so it outlives the parent and the list that refer to it.
    ListManager manager;
    CountedRef<BaseNode> parent;
    ListNode* list = nullptr;
};

using Strings = std::vector<std::string>;

TEST(ListNodeBasics, IdentityDefaultsAndFactory) {
    CountedRef<BaseNode> made(getNodeFactory().createNode(L"ListNode", nullptr));
    auto* list = nodeCast<ListNode>(made.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getTypeId(), 13);
    // The ids the list claims as its own kinds; the check below gives one it must not claim.
    for (int32_t id : {13, 5, 0}) EXPECT_TRUE(list->isOfType(id));
    EXPECT_FALSE(list->isOfType(6));
    EXPECT_STREQ(list->getClassName(), L"ListNode");
    EXPECT_TRUE(list->isFocusOnHover());
    // A new list wraps by default, selects item 0 and has no items.
    EXPECT_TRUE(list->isCircular());
    EXPECT_EQ(list->getSelectedItem(), 0);
    EXPECT_EQ(list->getItemCount(), 0);
    // The element container is a child that is never written or cloned.
    ASSERT_EQ(list->getChildCount(), 1u);
    // ValuesRoundTrip shows clones and loaded lists get exactly one such child of their own.
    EXPECT_TRUE(list->getChild(0)->isGhost());
}

TEST(ListNodeBasics, ClampIndex) {
    CountedRef<ListNode> list(new ListNode(nullptr, nullptr, nullptr));
    list->setItemCount(5);
    const struct {
        int32_t index;
        bool circular;
        int32_t expected;
    } cases[] = {
        {7, true, 2}, {7, false, 4}, {-1, true, 4}, {-1, false, 0}, {-5, true, 0}, {-5, false, 0},
        {3, true, 3}, {5, true, 0}, {-6, true, 4}, {INT32_MIN, true, 2}, {INT32_MAX, false, 4},
    };
    // Worked: with 5 items a circular list wraps, so 7 gives 2, -1 gives 4, -6 gives 4 and 5 gives
    // 0; INT32_MIN gives 2, since -2147483648 = -429496730 x 5 + 2, with no overflow. A list that
    // does not wrap clamps to 0 to 4.
    for (const auto& c : cases) {
        list->setCircular(c.circular);
        EXPECT_EQ(list->clampIndex(c.index), c.expected) << c.index << (c.circular ? " circular" : "");
    }
    list->setItemCount(0);
    // An empty list gives 0 for any index.
    EXPECT_EQ(list->clampIndex(3), 0);
}

TEST(ListNodeBasics, ItemOperationsOutOfRangeDoNothing) {
    CountedRef<ListNode> list(new ListNode(nullptr, nullptr, nullptr));
    list->setItemCount(2);
    CountedRef<RefCounted> data(new RefCounted());
    // Negative and too-large indices leave the list unchanged and read back as disabled with no
    // data.
    for (int32_t bad : {-1, 2, 100}) {
        list->setItemText(bad, 0, L"x");
        list->setItemEnabled(bad, false);
        list->setItemData(bad, data.get());
        list->setItemTemplate(bad, makeNameId("T"));
        EXPECT_FALSE(list->isItemEnabled(bad));
        EXPECT_EQ(list->getItemData(bad), nullptr);
    }
    // A text index past the item's texts grows them: index 2 gives three texts.
    list->setItemText(1, 2, L"third");
    ASSERT_NE(list->getItem(1), nullptr);
    EXPECT_EQ(list->getItem(1)->texts.size(), 3u);
    list->setItemData(0, data.get());
    EXPECT_EQ(list->getItemData(0), data.get());
    list->setItemCount(0);  // the item's reference goes with it
    // Only the test's own reference is left, so the list held one while the item existed.
    EXPECT_EQ(data->getRefCount(), 1);
}

TEST_F(ListFixture, ElementsFromTheTemplate) {
    // Ten items in four rows give four elements, one per row.
    fill(10, false);
    EXPECT_EQ(list->getRows(), 4);
    EXPECT_EQ(list->getColumns(), 1);
    ASSERT_EQ(list->getElementCount(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        // Rows step by the element height: 0, 20, 40, 60.
        EXPECT_EQ(list->getElementPosition(i), vector3df(0.0f, 20.0f * static_cast<float>(i), 0.0f));
        EXPECT_EQ(nameOfId(list->getElement(i)->getName()), ("Element" + std::to_string(i)).c_str());
    }
    // An index past the elements gives the zero vector.
    EXPECT_EQ(list->getElementPosition(4), vector3df(0.0f, 0.0f, 0.0f));
    // The template's own element stays hidden; only its copies show.
    EXPECT_FALSE(templatePart("Element")->isVisible());
    // Both "Text" children are filled, the second with empty text.
    list->setItemText(0, 1, L"second");
    list->updateElements();
    auto* second = nodeCast<TextNode>(list->getElement(0)->getChild(2));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getText(), stringw(L"second"));
    // Item 1 has only text 0, so element 1's second text is left empty.
    EXPECT_EQ(nodeCast<TextNode>(list->getElement(1)->getChild(2))->getText(), stringw());
}

TEST_F(ListFixture, GridCappedAtWhatItCanShow) {
    // Elements are 100 x 20; a damaged file's bounds may be huge or infinite.
    const float huge = 1e30f;
    const float infinite = std::numeric_limits<float>::infinity();
    const struct {
        const char* what;
        vector3df bounds;
        int32_t columns;
        int32_t rows;
    } cases[] = {
        {"as the bounds hold", vector3df(100.0f, 80.0f, 0.0f), 1, 4},
        {"wider than a screen", vector3df(100.0f * 5000.0f, 80.0f, 0.0f), ListNode::kMaxLines, 4},
        {"taller than a screen", vector3df(100.0f, 20.0f * 5000.0f, 0.0f), 1, ListNode::kMaxLines},
        {"huge", vector3df(huge, huge, 0.0f), ListNode::kMaxLines, ListNode::kMaxLines},
        {"infinite", vector3df(infinite, 80.0f, 0.0f), ListNode::kMaxLines, 4},
        {"negative", vector3df(-huge, -infinite, 0.0f), 1, 1},
    };
    // Bounds are set before fill, so updateElements lays the grid out for them.
    for (const auto& c : cases) {
        list->setBounds(c.bounds);
        fill(3, false);
        EXPECT_EQ(list->getColumns(), c.columns) << c.what;
        EXPECT_EQ(list->getRows(), c.rows) << c.what;
        // Worked: a width of 500000 over 100-wide elements would make 5000 columns and is capped
        // at kMaxLines; an infinite width is capped the same way, and negative bounds still give
        // one column and one row.
        EXPECT_EQ(list->getElementCount(), c.columns * c.rows) << c.what;
    }
}

TEST_F(ListFixture, ScrollingAndWrapping) {
    const struct {
        const char* what;
        int32_t items;
        bool circular;
        int32_t scrollTo;
        int32_t top;
        Strings shown;
    } cases[] = {
        {"middle", 10, false, 3, 3, {"3", "4", "5", "6"}},
        {"clamped to the last page", 10, false, 9, 6, {"6", "7", "8", "9"}},
        {"negative", 10, false, -2, 0, {"0", "1", "2", "3"}},
        {"circular wraps", 10, true, 8, 8, {"8", "9", "0", "1"}},
        {"circular with fewer items than elements", 3, true, 0, 0, {"0", "1", "2", "-"}},
        {"fewer items than elements keep the top at 0", 3, false, 2, 0, {"0", "1", "2", "-"}},
    };
    // Worked: without wrapping the top stops at 10 - 4 = 6, so scrolling to 9 shows items 6 to 9
    // and -2 gives 0; with fewer items than rows the top stays 0.
    for (const auto& c : cases) {
        fill(c.items, c.circular);
        list->scrollTo(c.scrollTo);
        EXPECT_EQ(list->getTopItem(), c.top) << c.what;
        EXPECT_EQ(shown(), c.shown) << c.what;
    }
}

TEST_F(ListFixture, ButtonsScrollAndStopAtTheEnd) {
    // Top 6 is the last page of ten items.
    fill(10, false);
    list->scrollTo(6);
    press(templatePart("NextButton"));
    // Next at the last page leaves the top where it is.
    EXPECT_EQ(list->getTopItem(), 6);
    press(templatePart("PrevButton"));
    EXPECT_EQ(list->getTopItem(), 5);
    // By default paging leaves the selection alone.
    EXPECT_EQ(list->getSelectedItem(), 0);

    list->setSelectWhileListingOn(true);
    press(templatePart("NextButton"));
    EXPECT_EQ(list->getTopItem(), 6);
    // With select-while-listing the new top item is selected too.
    EXPECT_EQ(list->getSelectedItem(), 6);
    // Two notices in this order; the first carries item 6.
    EXPECT_EQ(manager.take(), (Strings{"60 6", "59"}));
}

// A selection made with the pointer is reported as one made with the keys,
// then the press; pressing the selected item again changes nothing.
TEST_F(ListFixture, PressingAnElementSelectsAndReportsTheChangeAsTheKeysDo) {
    fill(10, false);
    // Top 2, so element 1 shows item 3.
    list->scrollTo(2);
    manager.take();
    press(list->getElement(1));
    EXPECT_EQ(list->getSelectedItem(), 3);
    // Three notices, the first two for item 3, then one with no item.
    EXPECT_EQ(manager.take(), (Strings{"60 3", "61 3", "59"}));
    press(list->getElement(1));  // same item: no selection or value change
    // Only the press notice repeats.
    EXPECT_EQ(manager.take(), (Strings{"61 3"}));

    // Presses of other nodes travel on.
    CountedRef<BaseNode> stranger(new BaseNode(nullptr, nullptr, nullptr));
    CountedRef<NodePressedEvent> event(new NodePressedEvent(stranger.get()));
    // A press of a node that is neither an element nor a template part is not handled.
    EXPECT_FALSE(list->handleEvent(event.get()));
}

// The selected item's element shows the focus, but never over the look of
// a disabled item (it would look available) or of the item under the pointer.
TEST_F(ListFixture, TheSelectedElementKeepsADisabledOrHoveredLook) {
    // "Cards" elements hold a LookProbe, so the state each update asks for can be read back.
    fill(4, false, "Cards");
    ASSERT_EQ(list->getSelectedItem(), 0);
    auto* element = nodeCast<ControlNode>(list->getElement(0));
    ASSERT_TRUE(element);
    auto look = [&] { return nodeCast<LookProbe>(element->findChild(makeNameId("Look"), 1))->last; };
    list->updateElements();
    // Selected and enabled: the focus look.
    EXPECT_EQ(look(), "Focus");
    list->setItemEnabled(0, false);
    list->updateElements();
    // Disabled wins over selected.
    EXPECT_EQ(look(), "NormalDisable");
    list->setItemEnabled(0, true);
    element->setHovered(true);
    list->updateElements();
    // Hover wins over selected; the state's name only needs to contain "Hover".
    EXPECT_NE(look().find("Hover"), std::string::npos) << look();
    element->setHovered(false);
    list->updateElements();
    EXPECT_EQ(look(), "Focus");
}

TEST_F(ListFixture, PreviewsAndHoversOfElementsStopAtTheList) {
    fill(10, false);
    CountedRef<NodePressPreviewEvent> preview(new NodePressPreviewEvent(list->getElement(0)));
    // The list stops a press preview from one of its elements but lets a button's go on.
    EXPECT_TRUE(list->handleEvent(preview.get()));
    CountedRef<NodePressPreviewEvent> buttonPreview(new NodePressPreviewEvent(templatePart("NextButton")));
    EXPECT_FALSE(list->handleEvent(buttonPreview.get()));

    list->scrollTo(5);
    manager.take();
    CountedRef<NodeHoveredEvent> hover(new NodeHoveredEvent(nullptr, list->getElement(2)));
    EXPECT_TRUE(list->handleEvent(hover.get()));
    // Top 5, so hovering element 2 reports item 7.
    EXPECT_EQ(manager.take(), (Strings{"63 7"}));
}

TEST_F(ListFixture, ArrowKeysSelectAndPostSelectionChangedOnly) {
    fill(10, false);
    const struct {
        int32_t orientation;
        int32_t key;
        int32_t from;
        int32_t to;
    } cases[] = {
        {0, 40, 0, 1}, {0, 38, 3, 2}, {0, 39, 3, 3}, {1, 39, 3, 4}, {1, 37, 3, 2},
    };
    // Orientation 0 moves with Up and Down (38, 40) and ignores Right, leaving the selection at 3;
    // orientation 1 moves with Right and Left (39, 37).
    for (const auto& c : cases) {
        list->setOrientation(c.orientation);
        list->selectItem(c.from, true);
        manager.take();
        CountedRef<KeyDownEvent> key(new KeyDownEvent(0, c.key, false, false));
        list->handleEvent(key.get());
        EXPECT_EQ(list->getSelectedItem(), c.to) << c.orientation << " " << c.key;
        // Only a changed selection is checked for its notice.
        if (c.to != c.from) {
            EXPECT_EQ(manager.take(), (Strings{"60 " + std::to_string(c.to)}));
        }
    }
    // Down at the last item of a list that does not wrap keeps the selection.
    list->setOrientation(0);
    // Selecting item 9 scrolls it into view at the last row: top 9 - 4 + 1 = 6.
    list->selectItem(9, true);
    EXPECT_EQ(list->getTopItem(), 6);  // scrolled into view
    manager.take();
    CountedRef<KeyDownEvent> down(new KeyDownEvent(0, 40, false, false));
    list->handleEvent(down.get());
    EXPECT_EQ(list->getSelectedItem(), 9);
    // At the end of a list that does not wrap, Down posts nothing.
    EXPECT_TRUE(manager.take().empty());
}

// The arrow keys scroll the list as the wheel does: the view follows the
// selection a line at a time, stays within the items and never runs past the
// last page, also in a circular list; after the wheel moved the selection out
// of view, a key goes on from the rows shown. Ten items, four rows.
TEST_F(ListFixture, ArrowKeysScrollWithinTheItemsAsTheWheelDoes) {
    // Both passes start with item 0 selected at top 0 and run the same steps, so wrapping must
    // change none of the results.
    for (bool circular : {false, true}) {
        SCOPED_TRACE(circular ? "circular" : "not circular");
        fill(10, circular, "Checks");
        list->scrollTo(0);
        list->selectItem(0, false);
        // Brings the transform up to date so the wheel's point 50, 40 falls inside the list.
        list->updateAbsoluteTransform();
        const auto press = [&](int32_t key) {
            CountedRef<KeyDownEvent> down(new KeyDownEvent(0, key, false, false));
            list->handleEvent(down.get());
            // Each key yields the selected item and top item after it.
            return std::make_pair(list->getSelectedItem(), list->getTopItem());
        };
        const auto wheel = [&](float notches) {
            CountedRef<MouseWheelEvent> turn(new MouseWheelEvent(50, 40, notches));
            list->handleEvent(turn.get());
        };
        using Seen = std::pair<int32_t, int32_t>;  // selected item, top item
        const struct {
            const char* what;
            std::function<void()> before;
            int32_t key;
            Seen seen;
        } steps[] = {
            {"down within the rows shown", [] {}, 40, {1, 0}},
            {"down to the last row shown", [&] { press(40); }, 40, {3, 0}},
            {"down past the last row shown scrolls one line", [] {}, 40, {4, 1}},
            {"down to the last item", [&] { for (int i = 0; i < 4; ++i) press(40); }, 40, {9, 6}},
            {"down at the end stays there", [] {}, 40, {9, 6}},
            {"up within the rows shown", [] {}, 38, {8, 6}},
            {"up past the first row shown scrolls one line", [&] { press(38); press(38); }, 38, {5, 5}},
            {"after the wheel, down starts at the first row shown", [&] { wheel(-5.0f); }, 40, {6, 6}},
            {"after the wheel, up starts at the last row shown", [&] { wheel(9.0f); }, 38, {3, 0}},
            {"up to the first item", [&] { press(38); press(38); }, 38, {0, 0}},
            {"up at the start stays there", [] {}, 38, {0, 0}},
        };
        // Worked: from item 5 at top 5 the wheel's -5 would take the top to 10, clamped to 6,
        // leaving 5 out of view, so Down selects 6, the first row shown; the wheel's 9 then brings
        // the top from 6 to 0 and Up selects 3, the last row shown.
        for (const auto& step : steps) {
            step.before();
            EXPECT_EQ(press(step.key), step.seen) << step.what;
            // The first element must show the top item after every step.
            EXPECT_EQ(shown().front(), std::to_string(list->getTopItem())) << step.what;
        }
    }
}

TEST_F(ListFixture, CheckBoxesAndTheSlider) {
    fill(10, false, "Checks");
    auto* slider = static_cast<StandInSlider*>(templatePart("Slider"));
    auto boxOf = [this](int32_t element) {
        return static_cast<StandInCheckBox*>(list->getElement(element)->findChild(makeNameId("CheckBox"), 1));
    };
    list->setItemChecked(1, true);
    list->scrollTo(1);
    // Element 0 shows item 1, which was checked; element 1 shows item 2, which was not.
    EXPECT_TRUE(boxOf(0)->checked);
    EXPECT_FALSE(boxOf(1)->checked);
    // The list writes the slider's range from 0 to the ten items, its value as the top item 1 and
    // its page as the four rows.
    EXPECT_EQ(slider->values[0], 0.0f);
    EXPECT_EQ(slider->values[1], 10.0f);
    EXPECT_EQ(slider->values[2], 1.0f);
    EXPECT_EQ(slider->values[3], 4.0f);
    manager.take();

    // The player ticks the box of element 2 (item 3).
    boxOf(2)->checked = true;
    // The press makes the list read the box back and store it on item 3, top 1 plus element 2.
    press(boxOf(2));
    EXPECT_TRUE(list->isItemChecked(3));
    // Ticking a box leaves the selection alone.
    EXPECT_EQ(list->getSelectedItem(), 0);
    EXPECT_EQ(manager.take(), (Strings{"62 3 on"}));

    // The slider moves the window, and selects with IsSelectWhileListingOn.
    list->setSelectWhileListingOn(true);
    // Value is the slot the list reads as the new top.
    slider->values[2] = 5.0f;
    CountedRef<ValueChangedEvent> moved(new ValueChangedEvent(slider));
    EXPECT_TRUE(list->handleEvent(moved.get()));
    EXPECT_EQ(list->getTopItem(), 5);
    EXPECT_EQ(list->getSelectedItem(), 5);
    CountedRef<ValueChangedEvent> other(new ValueChangedEvent(boxOf(0)));
    // A value change from any node other than the slider is not handled.
    EXPECT_FALSE(list->handleEvent(other.get()));
}

// The bar shows only while there is something to scroll: an empty list and
// one whose items all fit have none; growing past a page brings it back.
TEST_F(ListFixture, TheScrollBarShowsOnlyWhileTheListHasMoreLinesThanItShows) {
    const struct {
        int32_t items;
        bool circular;
        bool shown;
    } cases[] = {{0, false, false}, {0, true, false}, {3, false, false}, {4, true, false},
                 {5, false, true},  {5, true, true},  {10, false, true}};
    // Worked: four items fit the four rows, so even a circular list has no bar; five need one.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + (c.circular ? " circular" : ""));
        fill(c.items, c.circular, "Checks");
        EXPECT_EQ(templatePart("Slider")->isVisible(), c.shown);
    }
    // Emptied again after it was shown.
    fill(10, false, "Checks");
    // The bar hides again once the count drops to 0.
    list->setItemCount(0);
    list->updateElements();
    EXPECT_FALSE(templatePart("Slider")->isVisible());
}

TEST_F(ListFixture, TheWheelAndAScrollBarAtItsEndStopAtTheLastPageAlsoWhenCircular) {
    // Ten items, four rows: the last page starts at item 6.
    for (bool circular : {false, true}) {
        SCOPED_TRACE(circular ? "circular" : "not circular");
        fill(10, circular, "Checks");
        list->scrollTo(0);
        list->updateAbsoluteTransform();
        const auto turn = [&](float notches, int32_t x, int32_t y) {
            CountedRef<MouseWheelEvent> wheel(new MouseWheelEvent(x, y, notches));
            return list->handleEvent(wheel.get());
        };
        EXPECT_TRUE(turn(-1.0f, 50, 40));  // towards the player: on down the list
        EXPECT_EQ(list->getTopItem(), 1);
        EXPECT_TRUE(turn(-3.0f, 50, 40));
        EXPECT_EQ(list->getTopItem(), 4);
        // From top 4, five more would reach 9; the top stops at the last page, 10 - 4 = 6.
        EXPECT_TRUE(turn(-5.0f, 50, 40));
        EXPECT_EQ(list->getTopItem(), 6);
        EXPECT_TRUE(turn(1.0f, 50, 40));
        EXPECT_EQ(list->getTopItem(), 5);
        // Nine back from 5 stops at 0, wrapping or not.
        EXPECT_TRUE(turn(9.0f, 50, 40));
        EXPECT_EQ(list->getTopItem(), 0);
        // Beside the list, or while it is hidden, the wheel is someone else's.
        EXPECT_FALSE(turn(-1.0f, 300, 40));
        parent->setVisible(false);
        // Hiding the parent is enough to stop the wheel, even over the list.
        EXPECT_FALSE(turn(-1.0f, 50, 40));
        parent->setVisible(true);
        // Neither refused turn moved the list.
        EXPECT_EQ(list->getTopItem(), 0);

        // The scroll bar pulled to its end (the whole line count) shows the
        // last page.
        auto* slider = static_cast<StandInSlider*>(templatePart("Slider"));
        // 10 is the full line count; the top is clamped to 6 as with the wheel.
        slider->values[2] = 10.0f;
        CountedRef<ValueChangedEvent> moved(new ValueChangedEvent(slider));
        EXPECT_TRUE(list->handleEvent(moved.get()));
        EXPECT_EQ(list->getTopItem(), 6);
    }
}

// Counts the events a receiver is handed (as its pre-listener).
struct CountingListener : EventReceiver {
    bool handleEvent(Event* event) override {
        ids.push_back(event->getTypeId());
        // Returning false leaves the event free to go on to the node.
        return false;
    }
    std::vector<int32_t> ids;
};

TEST_F(ListFixture, RoutingReachesElementsOnceAndTemplatePartsAfterwards) {
    fill(10, false);
    CountingListener element;
    CountingListener next;
    list->getElement(0)->addListener(&element);
    templatePart("NextButton")->addListener(&next);
    CountedRef<MouseMoveEvent> move(new MouseMoveEvent(500, 500));
    // A move far outside still reaches the first element and the Next button exactly once each;
    // nothing handles it, so the route returns false.
    EXPECT_FALSE(list->routeToChildren(DeliveryMode::HandleThenChildren, move.get()));
    EXPECT_EQ(element.ids, std::vector<int32_t>{move->getTypeId()});
    EXPECT_EQ(next.ids, std::vector<int32_t>{move->getTypeId()});
    // The listeners live on the test's stack and are removed before they go.
    list->getElement(0)->removeListener(&element);
    templatePart("NextButton")->removeListener(&next);
}

TEST_F(ListFixture, OrientationsLayOutTheGrid) {
    list->setBounds(vector3df(200.0f, 40.0f, 0.0f));  // two columns, two rows
    fill(10, false);
    const struct {
        int32_t orientation;
        std::vector<vector3df> positions;
    } cases[] = {
        {2, {{0, 0, 0}, {0, 20, 0}, {100, 0, 0}, {100, 20, 0}}},
        {3, {{0, 0, 0}, {100, 0, 0}, {0, 20, 0}, {100, 20, 0}}},
    };
    for (const auto& c : cases) {
        // Orientation 2 fills the first column before the second; 3 fills the first row before the
        // second.
        list->setOrientation(c.orientation);
        ASSERT_EQ(list->getElementCount(), 4);
        for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(list->getElementPosition(i), c.positions[static_cast<size_t>(i)]);
    }
    list->setOrientation(7);
    // An orientation out of range falls back to 0.
    EXPECT_EQ(list->getOrientation(), 0);
}

TEST_F(ListFixture, ValuesRoundTripThroughSetsClonesAndFiles) {
    fill(6, false);
    list->setOrientation(1);
    list->setSelectWhileListingOn(true);
    list->selectItem(4, true);
    list->setName(makeNameId("List"));

    CountedRef<BaseNode> copy(list->clone(nullptr, nullptr));
    auto* clone = nodeCast<ListNode>(copy.get());
    ASSERT_NE(clone, nullptr);
    // The clone carries its own copy of the six items' texts.
    EXPECT_EQ(clone->getStrings().size(), 6u);
    EXPECT_EQ(clone->getSelectedItem(), 4);
    EXPECT_FALSE(clone->isCircular());
    EXPECT_EQ(clone->getOrientation(), 1);
    EXPECT_EQ(clone->getChildCount(), 1u);  // its own container, no copy of the source's

    testing_support::TempDir dir;
    const std::string path = dir.file("list.oscn");
    // Saved to and loaded from a file in a temporary directory.
    ASSERT_TRUE(saveSceneFile(list, path.c_str()));
    CountedRef<BaseNode> loaded(loadSceneFile(path.c_str()));
    auto* read = nodeCast<ListNode>(loaded.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getStrings(), list->getStrings());
    EXPECT_FALSE(read->isCircular());
    EXPECT_EQ(read->getOrientation(), 1);
    EXPECT_TRUE(read->isSelectWhileListingOn());
    // "SelectedItem" is read before "Strings": there were no items yet.
    EXPECT_EQ(read->getSelectedItem(), 0);
    ASSERT_EQ(read->getChildCount(), 1u);
    // The one child a loaded list has is its own element container, not a node from the file.
    EXPECT_EQ(read->getChild(0), read->getElementContainer());

    PropertySet wrong;
    wrong.add("Strings", CountedRef<IPropertyData>(makeIntProperty(3)));
    read->readProperties(&wrong);
    // A Strings value of another type empties the list rather than keeping the six items.
    EXPECT_EQ(read->getItemCount(), 0);
}

}  // namespace
