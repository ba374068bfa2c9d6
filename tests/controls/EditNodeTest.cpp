/*
 * Checks the edit control by driving it the way the scene manager would. The fixture builds an
 * edit under a parent control, both under a fake manager that supplies the template collection and
 * records every event posted. A manual clock, installed on the EditNode class before any edit
 * exists, lets a test step past the delay that follows setting the text. Key sequences become
 * KeyDownEvents fed one by one to handleEvent; then the text, the text child's copy of it, the
 * cursor line and column and the value-change notices to the parent are compared.
 */
#include "engine/controls/EditNode.h"
#include "engine/core/NodeFactory.h"
#include "engine/core/PropertyData.h"
#include "engine/core/PropertySet.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/platform/DeviceClock.h"
#include "engine/core/XmlReader.h"
#include "engine/visual/BitmapFont.h"
#include "engine/visual/TextNode.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

// Shorthand for turning template and child names into the ids that setName and the template
// lookups use.
NameId id(const char* name) { return makeNameId(name); }

// A clock the test moves by hand.
class ManualClock : public DeviceClock {
public:
    uint32_t getRealTime() override { return now; }
    // Moves the time instead of waiting, so a sleep by anything holding this clock shows up in now
    // at once.
    void sleep(uint32_t milliseconds) override { now += milliseconds; }
    // Tests step this by hand; show() adds 101 to it.
    uint32_t now = 1000;
};

// Stands in for the scene manager: holds the template collection and keeps
// what the nodes post.
class FakeManager : public BaseNode, public NodeEventQueue {
public:
    // The manager itself has no context, parent or manager; nodes reach it only through
    // getEventQueue and getTemplateCollection.
    FakeManager() : BaseNode(nullptr, nullptr, nullptr) {}
    // Answering with itself routes every event a node posts into queueEvent below.
    NodeEventQueue* getEventQueue() override { return this; }
    TemplateCollectionNode* getTemplateCollection() const override { return collection.get(); }
    void queueEvent(EventReceiver* target, int32_t mode, Event* event) override {
        // Events are kept in posting order with their target and mode; tests clear posted before
        // the step they measure.
        posted.push_back({target, mode, CountedRef<Event>::share(event)});
    }
    // The value-change notices posted to `target` with mode 3.
    int changesTo(EventReceiver* target) const {
        // Worked count: in "typing into an empty edit" each of the two typed letters gives one
        // entry for the parent, so the result is 2.
        int count = 0;
        for (const Posted& p : posted) {
            // Events of other kinds cast to null and are skipped, even when posted to the same
            // target.
            auto* change = dynamic_cast<ValueChangedEvent*>(p.event.get());
            if (change && p.target == target && p.mode == DeliveryMode::HandleThenParent) ++count;
        }
        return count;
    }

    struct Posted {
        // Not owned; only compared against the target a test asks about.
        EventReceiver* target;
        int32_t mode;
        CountedRef<Event> event;
    };
    // Filled by addTemplate in SetUp; setTemplateName on the edit looks its look up here by name.
    CountedRef<TemplateCollectionNode> collection{new TemplateCollectionNode(nullptr, nullptr, nullptr)};
    std::vector<Posted> posted;
};

// One keystroke: a key code, a character, or both, as for Escape later on (code 27 with character
// 0x1b).
struct Key {
    int32_t key;
    wchar_t ch;
};
constexpr int32_t kBackspace = 8, kEnter = 13, kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40,
                  kDelete = 46;
// A press carries only a key code, so the edit sees no character; type() below is the reverse.
Key press(int32_t key) { return Key{key, 0}; }
Key type(wchar_t ch) { return Key{0, ch}; }

// An edit inside a parent control, both under the fake manager, with a
// template "EditLook" whose text node "Text" holds a "Cursor" child.
struct EditFixture : testing::Test {
    void SetUp() override {
        // The clock is set on the class rather than on an edit, so it is in place before the edit
        // is built and is cleared again in TearDown.
        EditNode::setClock(clock.get());
        // Three looks: complete, text without cursor, and neither, for the tests that check the
        // edit copes with missing parts.
        addTemplate("EditLook", true, true);
        addTemplate("NoCursor", true, false);
        addTemplate("NoText", false, false);
        // parentRef owns the parent; the edit is then made as the parent's child.
        parentRef = CountedRef<ControlNode>(new ControlNode(nullptr, nullptr, manager.get()));
        parent = parentRef.get();
        edit = new EditNode(nullptr, parent, manager.get());
        // Dropping the creation reference leaves the parent holding the edit, so edit is a raw
        // pointer valid as long as parentRef.
        edit->release();
    }
    // Without this the class would keep pointing at this fixture's clock after the fixture is
    // gone.
    void TearDown() override { EditNode::setClock(nullptr); }

    // Builds a look named name whose "Text" child is a 100 x 20 TextNode, optionally holding a
    // "Cursor" child, and adds it to the manager's collection.
    void addTemplate(const char* name, bool withText, bool withCursor) {
        CountedRef<BaseNode> look(new BaseNode(nullptr, nullptr, nullptr));
        look->setName(id(name));
        if (withText) {
            auto* text = new TextNode(nullptr, look.get(), nullptr);
            text->setName(id("Text"));
            text->setBounds(vector3df(100.0f, 20.0f, 0.0f));
            if (withCursor) {
                auto* cursor = new BaseNode(nullptr, text, nullptr);
                cursor->setName(id("Cursor"));
                // The creation reference is dropped once the node hangs under its parent, as with
                // the text node below.
                cursor->release();
            }
            text->release();
        }
        // Added only after its parts are in place, so the collection receives the complete look.
        manager->collection->addTemplate(look.get());
    }

    // Applies the template with the text, then lets the key delay pass.
    void show(const wchar_t* text, const char* look = "EditLook") {
        // Text first, then the template: the look applied second is the one whose text child must
        // show this text and whose cursor stands at the start.
        edit->setText(text);
        edit->setTemplateName(look);
        // 101 ms is the least step that lets keys through: the delay test shows a key 100 ms after
        // setText swallowed and one at 101 ms taken.
        clock->now += 101;
    }
    bool keys(const std::vector<Key>& sequence) {
        // Only the last key's result is returned; earlier ones are dropped, so cases compare the
        // final key alone.
        bool handled = false;
        for (const Key& k : sequence) {
            CountedRef<KeyDownEvent> event(new KeyDownEvent(k.ch, k.key, false, false));
            handled = edit->handleEvent(event.get());
        }
        return handled;
    }

    CountedRef<ManualClock> clock{new ManualClock()};
    CountedRef<FakeManager> manager{new FakeManager()};
    // Members are destroyed in reverse order, so parentRef, and with it the edit, goes before
    // manager and clock, which the edit refers to.
    CountedRef<ControlNode> parentRef;
    // Raw view of parentRef, used as the target whose value-change notices are counted.
    ControlNode* parent = nullptr;
    EditNode* edit = nullptr;
};

// ---- Keys ---------------------------------------------------------------------------------

struct KeyCase {
    const char* what;
    const wchar_t* text;
    const char* mask;
    int32_t maxLength;
    std::vector<Key> keys;
    // The text expected both in the edit and in its text child after the keys.
    const wchar_t* expectedText;
    // Cursor line after the keys, counted from 0 across the line breaks in the text.
    int32_t line;
    // Index of the character the cursor stands after, -1 for a line's start: typing "a" then "b"
    // into an empty edit leaves it at 1.
    int32_t column;
    // The result of the last key only, as keys() returns it.
    bool lastHandled;
    // Value-change notices to the parent over all keys of the case.
    int changes;
};

TEST_F(EditFixture, KeysEditTheTextAndMoveTheCursor) {
    const std::vector<KeyCase> cases = {
        {"typing into an empty edit", L"", "", -1, {type(L'a'), type(L'b')}, L"ab", 0, 1, true, 2},
        {"typing between characters", L"ac", "", -1, {press(kRight), type(L'b')}, L"abc", 0, 1, true, 1},
        {"a full edit refuses the key and tells the parent", L"abc", "", 3, {press(kEnd), type(L'd')}, L"abc", 0, 2, true, 1},
        {"a full edit refuses Enter", L"abc", "", 3, {press(kEnter)}, L"abc", 0, -1, true, 0},
        {"mask 0 passes a letter on", L"", "0", -1, {type(L'x')}, L"", 0, -1, false, 0},
        {"mask 0 takes a digit", L"", "0", -1, {type(L'5')}, L"5", 0, 0, true, 1},
        {"mask 0 refuses Enter as handled", L"1", "0", -1, {press(kEnter)}, L"1", 0, -1, true, 0},
        {"mask T accepts nothing", L"", "T", -1, {type(L'a')}, L"", 0, -1, false, 0},
        {"mask R takes Enter", L"a", "R", -1, {press(kEnd), press(kEnter)}, L"a\n", 1, -1, true, 1},
        {"an empty mask takes Enter", L"ab", "", -1, {press(kEnd), press(kEnter)}, L"ab\n", 1, -1, true, 1},
        {"a key without character goes on", L"ab", "", -1, {Key{112, 0}}, L"ab", 0, -1, false, 0},
        {"Delete at the end still reports", L"ab", "", -1, {press(kEnd), press(kDelete)}, L"ab", 0, 1, true, 1},
        {"Delete before a character", L"ab", "", -1, {press(kDelete)}, L"b", 0, -1, true, 1},
        {"Backspace at the very start", L"ab", "", -1, {press(kBackspace)}, L"ab", 0, -1, true, 0},
        {"Backspace after a character", L"ab", "", -1, {press(kEnd), press(kBackspace)}, L"a", 0, 0, true, 1},
        {"Backspace at a later line's start joins the lines", L"ab\ncd", "", -1, {press(kDown), press(kBackspace)},
         L"abcd", 0, 1, true, 1},
        {"Home and End", L"abc", "", -1, {press(kEnd), press(kHome)}, L"abc", 0, -1, true, 0},
        {"Right past a line's end goes to the next line", L"ab\ncd", "", -1,
         {press(kRight), press(kRight), press(kRight)}, L"ab\ncd", 1, -1, true, 0},
        {"Right at the end of the last line stays", L"ab", "", -1, {press(kEnd), press(kRight)}, L"ab", 0, 1, true, 0},
        {"Left at a line's start goes to the previous line's end", L"ab\ncd", "", -1, {press(kDown), press(kLeft)},
         L"ab\ncd", 0, 1, true, 0},
        {"Left at the very start stays", L"ab", "", -1, {press(kLeft)}, L"ab", 0, -1, true, 0},
        {"Down clamps the column to the shorter line", L"abc\nd", "", -1, {press(kEnd), press(kDown)}, L"abc\nd", 1,
         0, true, 0},
        {"Up clamps the column to the shorter line", L"a\nbcd", "", -1, {press(kDown), press(kEnd), press(kUp)},
         L"a\nbcd", 0, 0, true, 0},
        {"Up on the first line goes on", L"ab\ncd", "", -1, {press(kUp)}, L"ab\ncd", 0, -1, false, 0},
        {"Down on the last line goes on", L"ab\ncd", "", -1, {press(kDown), press(kDown)}, L"ab\ncd", 1, -1, false, 0},
        {"Down in an empty edit goes on", L"", "", -1, {press(kDown)}, L"", 0, -1, false, 0},
    };
    // One edit serves all cases; each sets mask and limit before show, whose setText and template
    // reset text and cursor.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Keeps the change count to this case alone.
        manager->posted.clear();
        edit->setInputMask(c.mask);
        edit->setMaxTextLength(c.maxLength);
        show(c.text);
        const bool handled = keys(c.keys);
        // false means the edit lets the key travel on, as for a letter under mask "0" or Up on the
        // first line.
        EXPECT_EQ(handled, c.lastHandled);
        EXPECT_EQ(edit->getText(), stringw(c.expectedText));
        // The visible text child must mirror the stored text.
        EXPECT_EQ(edit->getTextChild()->getText(), stringw(c.expectedText));
        EXPECT_EQ(edit->getCursorLine(), c.line);
        EXPECT_EQ(edit->getCursorColumn(), c.column);
        EXPECT_EQ(manager->changesTo(parent), c.changes);
    }
}

TEST_F(EditFixture, KeysWithinTheDelayAfterTheTextWasSetAreSwallowed) {
    // show already waited past the delay once.
    show(L"ab");
    edit->setText(L"xy");  // restarts the delay
    // 100 ms after the second setText: still inside the delay.
    clock->now += 100;
    // A swallowed key still counts as handled but changes the text and posts nothing.
    EXPECT_TRUE(keys({type(L'q')}));
    EXPECT_EQ(edit->getText(), stringw(L"xy"));
    EXPECT_EQ(manager->changesTo(parent), 0);
    clock->now += 1;
    // At 101 ms the key goes in; the cursor stood at the start after setText, so "q" comes before
    // "xy".
    EXPECT_TRUE(keys({type(L'q')}));
    EXPECT_EQ(edit->getText(), stringw(L"qxy"));
}

TEST_F(EditFixture, WithoutATextNodeKeysAreHandledAndChangeNothing) {
    // The NoText look has neither a text nor a cursor child.
    show(L"kept", "NoText");
    EXPECT_EQ(edit->getTextChild(), nullptr);
    // All three keys are taken as handled, even Up, which with a full look and the cursor on the
    // first line goes on.
    EXPECT_TRUE(keys({type(L'a'), press(kBackspace), press(kUp)}));
    EXPECT_EQ(edit->getText(), stringw(L"kept"));
    // Nothing at all is posted to anyone.
    EXPECT_TRUE(manager->posted.empty());
}

TEST_F(EditFixture, WithoutACursorNodeEditingStillWorks) {
    show(L"", "NoCursor");
    ASSERT_NE(edit->getTextChild(), nullptr);
    // Only the cursor part is missing; typing still works without it.
    EXPECT_EQ(edit->getCursorChild(), nullptr);
    EXPECT_TRUE(keys({type(L'z')}));
    EXPECT_EQ(edit->getText(), stringw(L"z"));
}

TEST_F(EditFixture, TheCursorIsShownOnlyWhileFocusedAndStandsAtTheStartAfterATemplate) {
    show(L"ab");
    BaseNode* cursor = edit->getCursorChild();
    ASSERT_NE(cursor, nullptr);
    // The cursor is found as a child of the text node, not of the edit.
    EXPECT_EQ(cursor->getParent(), edit->getTextChild());
    const TextNode* text = edit->getTextChild();
    EXPECT_EQ(cursor->getPosition(), vector3df(text->getLineLeft(0), text->getLineTop(0), 0.0f));
    edit->setFocused(true);
    // Visibility follows focus both ways.
    EXPECT_TRUE(cursor->isVisible());
    edit->setFocused(false);
    EXPECT_FALSE(cursor->isVisible());
}

TEST_F(EditFixture, AClickFocusesTheEditAndPutsTheCursorAtTheClickedCharacter) {
    show(L"ab\ncd");
    keys({press(kDown), press(kEnd)});
    // Without a font the text has no glyphs: a click finds the start.
    edit->updateAbsoluteTransform();
    CountedRef<LeftButtonDownEvent> click(new LeftButtonDownEvent(5, 5));
    // A click inside the edit is handled and gives it focus.
    EXPECT_TRUE(edit->handleEvent(click.get()));
    EXPECT_TRUE(edit->isFocused());
    EXPECT_EQ(edit->getCursorLine(), 0);
    EXPECT_EQ(edit->getCursorColumn(), -1);
    CountedRef<LeftButtonDownEvent> miss(new LeftButtonDownEvent(500, 500));
    // A click far outside is not handled.
    EXPECT_FALSE(edit->handleEvent(miss.get()));
}

TEST_F(EditFixture, ASingleLineEditLeavesEnterToItsParentAndTypesNoControlCharacters) {
    show(L"");
    edit->setInputMask("P");
    // Clears whatever show posted, so the count at the end covers only these keys.
    manager->posted.clear();
    // Enter counts as handled and inserts nothing; Escape's character and
    // Control with a letter go on unhandled.
    EXPECT_TRUE(keys({type(L'J'), type(L'\xfc'), press(kEnter)}));
    // Escape arrives as code 27 with character 0x1b and is let through unhandled.
    EXPECT_FALSE(keys({Key{27, L'\x1b'}}));
    // Control with A arrives as code 'A' with character 0x01.
    EXPECT_FALSE(keys({Key{'A', L'\x01'}}));
    EXPECT_EQ(std::wstring(edit->getText().c_str()), L"J\xfc");
    // Two notices, one for each letter typed; Enter adds none.
    EXPECT_EQ(manager->changesTo(parent), 2);
}

TEST_F(EditFixture, ALetterTheFontCannotDrawIsRefusedAndTheParentHearsOfIt) {
    // A font of the letters A to C and the space only.
    std::string xml = "<Font Type=\"Bitmap\"><c c=\" \" r=\"0 0 0 0\" b=\"0 0\" a=\"5 0\" i=\"0\"/>";
    // A to C each get a nonzero glyph box; the space's entry above has an empty one.
    for (const char* c : {"A", "B", "C"}) xml += std::string("<c c=\"") + c + "\" r=\"0 0 8 12\" b=\"1 4\" a=\"1 4\" i=\"0\"/>";
    xml += "</Font>";
    XmlReader reader(xml.data(), xml.size());
    // Advances the reader to the Font element, where readXml starts.
    while (reader.read() && reader.getNodeName() != L"Font") {
    }
    CountedRef<BitmapFont> font(new BitmapFont(CreationContext()));
    ASSERT_TRUE(font->readXml(reader));
    show(L"");
    edit->setInputMask("P");
    ASSERT_NE(edit->getTextChild(), nullptr);
    // Set after show: the text child only exists once the template is applied.
    edit->getTextChild()->setFont(font.get());
    manager->posted.clear();

    // "A" goes in and posts a notice; the next character has no glyph, is refused and posts one as
    // well: 2 in all.
    EXPECT_TRUE(keys({type(L'A'), type(L'\x436')}));
    EXPECT_EQ(edit->getRefusedCharacter(), L'\x436');
    EXPECT_EQ(std::wstring(edit->getText().c_str()), L"A");
    EXPECT_EQ(manager->changesTo(parent), 2);
    // Worked count: the first character is refused (3), then "B", " " and "C" go in (6); the
    // accepted letters clear the refusal, and the cursor stands after the fourth character, at
    // index 3.
    EXPECT_TRUE(keys({type(L'\x65e5'), type(L'B'), type(L' '), type(L'C')}));
    EXPECT_EQ(edit->getRefusedCharacter(), 0);
    EXPECT_EQ(std::wstring(edit->getText().c_str()), L"AB C");
    EXPECT_EQ(edit->getCursorColumn(), 3);
    EXPECT_EQ(manager->changesTo(parent), 6);
    // A character beyond 16 bits (an emoji) is refused as itself, not as
    // the character its low bits would make.
    EXPECT_TRUE(keys({type(static_cast<wchar_t>(0x1F600))}));
    // Compared as int so the full code is checked, not a narrowed one.
    EXPECT_EQ(static_cast<int32_t>(edit->getRefusedCharacter()), 0x1F600);
    EXPECT_EQ(std::wstring(edit->getText().c_str()), L"AB C");
    // The refusal posts a notice too: 7.
    EXPECT_EQ(manager->changesTo(parent), 7);
    // A letter past the limit is refused too, and the parent hears which.
    edit->setMaxTextLength(4);
    EXPECT_TRUE(keys({type(L'A')}));
    // A letter refused by the limit is kept apart from one refused by the font, which stays 0.
    EXPECT_EQ(edit->getCharacterPastLimit(), L'A');
    EXPECT_EQ(edit->getRefusedCharacter(), 0);
    EXPECT_EQ(std::wstring(edit->getText().c_str()), L"AB C");
    // Refusal by the limit posts a notice as well: 8.
    EXPECT_EQ(manager->changesTo(parent), 8);
    // Setting the text forgets a refusal.
    keys({type(L'\x436')});
    edit->setText(L"C");
    EXPECT_EQ(edit->getRefusedCharacter(), 0);
    EXPECT_EQ(edit->getCharacterPastLimit(), 0);
}

// ---- Mask ----------------------------------------------------------------------------------

TEST(EditNodeMask, MaskTextsGiveTheirFlagsAndAcceptTheirClasses) {
    struct Case {
        const char* mask;
        int32_t flags;
        const wchar_t* accepted;
        const wchar_t* refused;
    } cases[] = {
        // Control characters other than line breaks and the tab never.
        {"", -1, L"a1 \t\n\r.", L"\x1b\x01\x7f\x85"},
        {"P", 32, L"a1 .-\xfc\x20ac\xdf", L"\n\r\t\x1b\x7f"},
        {"0", 1, L"0189", L"a .\n"},
        {"Aa", 2, L"aZ", L"1 \n"},
        {"s", 4, L" \t", L"a1\n"},
        {"r", 8, L"\n\r", L"a1 "},
        {"T", 16, L"", L"a1 \n"},
        {"0A?x", 3, L"ax1", L" \n?"},
        {"0aSRt", 31, L"a1 \n", L".-"},
    };
    // Flags combine by bitwise or: "0A?x" gives 1 | 2 = 3, with "?" and "x" adding nothing, and
    // "0aSRt" gives 1 + 2 + 4 + 8 + 16 = 31, so letters count in either case. An empty mask gives
    // -1 and accepts letters, digits, space, tab and line breaks, but no other control character.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // A bare edit with no parent or manager: masks need no template.
        CountedRef<EditNode> edit(new EditNode(nullptr, nullptr, nullptr));
        edit->setInputMask(c.mask);
        EXPECT_EQ(edit->getMaskFlags(), c.flags);
        for (const wchar_t* p = c.accepted; *p; ++p) EXPECT_TRUE(edit->acceptsCharacter(*p)) << int(*p);
        for (const wchar_t* p = c.refused; *p; ++p) EXPECT_FALSE(edit->acceptsCharacter(*p)) << int(*p);
    }
}

// ---- Properties, copies, factory ---------------------------------------------------------------

TEST(EditNodeProperties, ValuesSurviveWritingAndReading) {
    struct Case {
        const wchar_t* text;
        int32_t maxLength;
        const char* mask;
        bool textWritten;
        bool maxWritten;
        bool maskWritten;
    } cases[] = {
        {L"", -1, "", false, false, false},
        {L"Hello", 64, "A", true, true, true},
        {L"x", 0, "", true, true, false},
    };
    // The first case holds the values a new edit starts with, and none is written; a limit of 0 is
    // written, so only -1 counts as unset.
    for (const Case& c : cases) {
        CountedRef<EditNode> edit(new EditNode(nullptr, nullptr, nullptr));
        edit->setText(c.text);
        edit->setMaxTextLength(c.maxLength);
        edit->setInputMask(c.mask);
        CountedRef<PropertySet> set(new PropertySet());
        edit->writeProperties(set.get());
        EXPECT_EQ(set->indexOf("Text") >= 0, c.textWritten);
        EXPECT_EQ(set->indexOf("MaxTextLength") >= 0, c.maxWritten);
        EXPECT_EQ(set->indexOf("InputMask") >= 0, c.maskWritten);

        // A fresh edit, so every value comes from the set alone.
        CountedRef<EditNode> read(new EditNode(nullptr, nullptr, nullptr));
        read->readProperties(set.get());
        EXPECT_EQ(read->getText(), stringw(c.text));
        EXPECT_EQ(read->getMaxTextLength(), c.maxLength);
        EXPECT_EQ(read->getInputMask(), stringc(c.mask));
        // The flags are rebuilt from the mask text read, not stored apart.
        EXPECT_EQ(read->getMaskFlags(), edit->getMaskFlags());

        // The clone is checked against the source as well.
        CountedRef<BaseNode> copy(edit->clone(nullptr, nullptr));
        auto* copied = nodeCast<EditNode>(copy.get());
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(copied->getText(), stringw(c.text));
        EXPECT_EQ(copied->getMaxTextLength(), c.maxLength);
        EXPECT_EQ(copied->getMaskFlags(), edit->getMaskFlags());
    }
}

TEST(EditNodeProperties, TheTableSetsThroughTheSettersAndAMaxLengthOfAnotherTypeCountsAsZero) {
    CountedRef<EditNode> edit(new EditNode(nullptr, nullptr, nullptr));
    const PropertyTable& table = edit->getPropertyTable();
    // The three edit properties must be adjacent and last in the table, after whatever the base
    // classes add.
    const int32_t text = table.indexOf("Text");
    const int32_t max = table.indexOf("MaxTextLength");
    const int32_t mask = table.indexOf("InputMask");
    ASSERT_GE(text, 0);
    EXPECT_EQ(max, text + 1);
    EXPECT_EQ(mask, text + 2);
    EXPECT_EQ(static_cast<uint32_t>(mask) + 1, table.size());
    table.set(*edit, text, CountedRef<IPropertyData>(makeStringWProperty(L"w")));
    table.set(*edit, mask, CountedRef<IPropertyData>(makeStringProperty("0")));
    // A limit given as a string is not parsed: the setter gets 0, not 12.
    table.set(*edit, max, CountedRef<IPropertyData>(makeStringProperty("12")));
    EXPECT_EQ(edit->getText(), stringw(L"w"));
    EXPECT_EQ(edit->getMaskFlags(), 1);
    EXPECT_EQ(edit->getMaxTextLength(), 0);

    CountedRef<PropertySet> set(new PropertySet());
    set->addString("MaxTextLength", "12");
    // readProperties gives the same 0 for a string value.
    edit->readProperties(set.get());
    EXPECT_EQ(edit->getMaxTextLength(), 0);
}

TEST(EditNodeFactory, TheFactoryMakesEditNodes) {
    // Created from its class name, the way a scene file names it.
    CountedRef<BaseNode> node(getNodeFactory().createNode(L"EditNode", nullptr));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getTypeId(), 12);
    EXPECT_TRUE(node->isOfType(5));
    EXPECT_TRUE(node->isOfType(0));
    EXPECT_EQ(stringw(node->getClassName()), stringw(L"EditNode"));
    EXPECT_EQ(stringw(node->getTypeName()), stringw(L"EditNode"));
    // The factory-made node has the -1 limit that writeProperties leaves out.
    EXPECT_EQ(nodeCast<EditNode>(node.get())->getMaxTextLength(), -1);
}

}  // namespace
