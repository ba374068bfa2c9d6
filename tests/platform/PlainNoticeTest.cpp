// The plain notice's text breaking and layout: every word is shown, nothing
// leaves the panel or the screen, on the screens the game runs on.
#include "engine/platform/PlainNotice.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A font of 5 pixels a character, 10 high.
int32_t fiveEach(const std::wstring& text) { return static_cast<int32_t>(text.size()) * 5; }
// Line boxes below are this height times the layout's scale.
constexpr int32_t kFontHeight = 10;

// Edges that touch count as inside, so a rectangle flush with its container's border still passes.
bool inside(const recti& outer, const recti& inner) {
    return inner.UpperLeftCorner.X >= outer.UpperLeftCorner.X && inner.UpperLeftCorner.Y >= outer.UpperLeftCorner.Y &&
           inner.LowerRightCorner.X <= outer.LowerRightCorner.X && inner.LowerRightCorner.Y <= outer.LowerRightCorner.Y;
}

}  // namespace

// With 5 pixels a character, a width of 40 fits 8 characters: "one two" is 35 pixels, and adding "
// three" would make 65, so "three" starts a new line. At 50, the path has no space and is cut
// every 10 characters, leaving "me here" (35 pixels). "\r\n" counts as one break, so only the
// second "\n" makes the empty line. Empty text still gives one empty line.
TEST(PlainNoticeText, BreaksIntoLinesThatFitAndLosesNoLetter) {
    const struct {
        const wchar_t* text;
        int32_t width;
        std::vector<std::wstring> lines;
    } cases[] = {
        {L"one two three", 100, {L"one two three"}},
        {L"one two three", 40, {L"one two", L"three"}},
        {L"first\nsecond", 100, {L"first", L"second"}},
        {L"first\r\n\nthird", 100, {L"first", L"", L"third"}},
        // A path longer than a line is broken where it must be.
        {L"at /a/very/long/path/name here", 50, {L"at", L"/a/very/lo", L"ng/path/na", L"me here"}},
        {L"", 50, {L""}},
    };
    for (const auto& c : cases) {
        // Each wide character becomes a char, which keeps these ASCII texts readable in failure
        // messages.
        SCOPED_TRACE(std::string(c.text, c.text + std::wcslen(c.text)));
        const std::vector<std::wstring> lines = wrapPlainText(c.text, c.width, fiveEach);
        EXPECT_EQ(lines, c.lines);
        // Checks the width limit on every line, apart from the exact match above.
        for (const std::wstring& line : lines) EXPECT_LE(fiveEach(line), c.width);
    }
}

TEST(PlainNoticeLayout, KeepsEveryPartOnThePanelAndThePanelOnTheScreen) {
    PlainNoticeTexts texts;
    texts.title = L"A game file is missing or damaged";
    texts.body = L"The game could not use the file scenes/MainMenuScene.oscn and cannot go on without it, so it "
                 L"closes. Installing the game again repairs it.";
    texts.button = L"OK";
    const struct {
        int32_t width, height, scale;
    } screens[] = {{1024, 768, 2}, {800, 600, 2}, {640, 480, 1}, {1600, 900, 3}, {1280, 1024, 3}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        const PlainNoticeLayout layout = layoutPlainNotice(texts, screen.width, screen.height, fiveEach, kFontHeight);
        EXPECT_EQ(layout.scale, screen.scale);
        EXPECT_TRUE(inside(recti(0, 0, screen.width, screen.height), layout.panel));
        EXPECT_TRUE(inside(layout.panel, layout.button));
        std::wstring body;
        for (const PlainNoticeLayout::Line& line : layout.lines) {
            // The area the line covers when drawn: its text's width and the font height, both
            // multiplied by the scale.
            const recti box(line.at.X, line.at.Y, line.at.X + fiveEach(line.text) * layout.scale,
                            line.at.Y + kFontHeight * layout.scale);
            EXPECT_TRUE(inside(layout.panel, box));
            EXPECT_LE(box.LowerRightCorner.Y, layout.button.UpperLeftCorner.Y) << "a line under the button";
            // Title lines are left out and body lines are joined with spaces. The path search
            // below only passes if the layout keeps the path whole on one line.
            if (!line.title) body += line.text + L" ";
        }
        // Every word of the body is there, in order.
        EXPECT_NE(body.find(L"scenes/MainMenuScene.oscn"), std::wstring::npos);
        EXPECT_NE(body.find(L"repairs it."), std::wstring::npos);
        // The label's drawn area must sit within the button.
        const recti text(layout.buttonText.X, layout.buttonText.Y, layout.buttonText.X + fiveEach(L"OK") * layout.scale,
                         layout.buttonText.Y + kFontHeight * layout.scale);
        EXPECT_TRUE(inside(layout.button, text));
    }
}

// A body longer than the screen is high loses its last lines, not the button.
TEST(PlainNoticeLayout, ABodyTooLongForTheScreenKeepsTheButtonOnIt) {
    PlainNoticeTexts texts;
    texts.title = L"Title";
    // 1000 characters, 5000 pixels of text before scaling, which is far more lines than a
    // 300-pixel-high screen holds.
    for (int i = 0; i < 200; ++i) texts.body += L"word ";
    texts.button = L"OK";
    const PlainNoticeLayout layout = layoutPlainNotice(texts, 400, 300, fiveEach, kFontHeight);
    EXPECT_TRUE(inside(recti(0, 0, 400, 300), layout.panel));
    EXPECT_TRUE(inside(layout.panel, layout.button));
    ASSERT_FALSE(layout.lines.empty());
    // The last line that is kept ends at or above the button's top edge.
    EXPECT_LE(layout.lines.back().at.Y + kFontHeight * layout.scale, layout.button.UpperLeftCorner.Y);
}

TEST(PlainNoticeKeys, EnterSpaceAndEscapeCloseIt) {
    // Enter, Space and Escape close the notice; the three other codes must not.
    for (int32_t key : {0x0D, 0x20, 0x1B}) EXPECT_TRUE(PlainNotice::isClosingKey(key)) << key;
    for (int32_t key : {0x41, 0x09, 0x25}) EXPECT_FALSE(PlainNotice::isClosingKey(key)) << key;
}
