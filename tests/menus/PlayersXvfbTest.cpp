// The shipped player screens over the main menu in a real OpenGL window, at
// 1024 x 768 and at 800 x 600, played as a player would: a start that finds
// players but none active asks who is playing; a long list shows the players
// in order with the active one in view and a scroll bar to the others;
// deleting another player keeps the one playing, deleting the one playing
// clears the greeting at once; a
// name of wide letters is greeted inside the menu panel; the name field
// refuses a letter its font cannot draw and says so; names of markup show
// as typed, wide names are cut beside the list's scroll bar, one row is
// highlighted after a new player, and every refusal of the name field says
// why. Frames go to
// screenshots/players-<size>-<moment>.png in the test's folder.
#include "engine/audio/SoundManager.h"
#include "engine/content/Dictionary.h"
#include "engine/content/ProfileStore.h"
#include "engine/controls/ButtonNode.h"
#include "engine/controls/EditNode.h"
#include "engine/controls/ListNode.h"
#include "engine/controls/MessageBoxNode.h"
#include "engine/core/Event.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TextConvert.h"
#include "engine/visual/TextNode.h"
#include "game/menus/GMainMenuScene.h"
#include "game/menus/GSelectPlayerScenes.h"
#include "menus/MenuWindowTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

using device_test::waitStep;
using menu_window_test::virtualCentre;

using menu_window_test::WindowSize;

using menu_window_test::child;

std::wstring textOf(BaseNode* node) {
    auto* text = nodeCast<TextNode>(node);
    return text ? std::wstring(text->getText().c_str()) : L"<none>";
}

class PlayersXvfbTest : public menu_window_test::MenuWindowTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    PlayersXvfbTest() : MenuWindowTest(L"Lodgeroo players", GetParam().shotPrefix, GetParam().width, GetParam().height) {}

    game::GSelectPlayerScene* playerList() const { return dynamic_cast<game::GSelectPlayerScene*>(scenes->getTopScene()); }
    MessageBoxNode* question() const { return dynamic_cast<MessageBoxNode*>(scenes->getTopScene()); }
    std::wstring greeting() const { return menu && menu->getWelcomeText() ? textOf(menu->getWelcomeText()) : L"<none>"; }

    // The names the list's elements show, top to bottom ("-" for a hidden one).
    static std::vector<std::wstring> shown(ListNode* list) {
        std::vector<std::wstring> out;
        for (int32_t i = 0; i < list->getElementCount(); ++i) {
            BaseNode* element = list->getElement(i);
            out.push_back(element->isVisible() ? textOf(child(element, "Text")) : L"-");
        }
        return out;
    }

    // Waits for the name input with its field focused, and finds its field
    // and the hint under it.
    device_test::ScriptStep nameInputOpen(EditNode*& edit, TextNode*& hint) {
        return {"name input open", nullptr, [&] {
                    auto* input = dynamic_cast<game::GSelectPlayerInputNameScene*>(scenes->getTopScene());
                    edit = input ? nodeCast<EditNode>(child(child(input, "Scene"), "NameEdit")) : nullptr;
                    hint = input ? nodeCast<TextNode>(child(child(input, "Scene"), "HintText")) : nullptr;
                    return drawer->frames >= 3 && edit && hint && edit->isFocused();
                }};
    }

};

}  // namespace

// Players kept from before with none of them active: the list asks who is
// playing and no first start's name box covers it; Enter plays as the
// highlighted one, and the menu greets that player.
TEST_P(PlayersXvfbTest, AStartWithPlayersButNoneActiveAsksWhoIsPlaying) {
    openMainMenu({L"Ann", L"Bob"}, -1);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(play({
        {"list open", nullptr, [&] { return drawer->frames >= 3 && playerList() != nullptr; }},
        waitStep("settled", 800),
        {"still the list", nullptr, [&] { return playerList() != nullptr; }},
        shot("who-is-playing"),
        {"enter", [&] { key(KeyCode::Enter, L'\r'); }, [&] { return scenes->getTopScene() == menu; }},
        waitStep("menu", 500),
        shot("who-is-playing-chosen"),
    }));
    ASSERT_NE(getProfileStore().getCurrentProfile(), nullptr);
    EXPECT_EQ(greeting(), L"Welcome, " + std::wstring(getProfileStore().getCurrentProfile()->getPlayerName().c_str()) + L"!");
    noErrorsLogged();
}

// Ten players, the last one active: the list shows the last five in their
// order with the active one among them, its scroll bar shows, and the wheel
// brings the first ones into view in order.
TEST_P(PlayersXvfbTest, ALongListShowsThePlayersInOrderWithTheActiveOneInViewAndAScrollBar) {
    std::vector<std::wstring> names;
    for (int i = 1; i <= 10; ++i) names.push_back(L"Player " + std::to_wstring(i));
    openMainMenu(names, 9);
    if (HasFatalFailure()) return;
    ListNode* list = nullptr;
    BaseNode* slider = nullptr;
    const auto wheel = [&](float notches) {
        const vector2df at = toWindow(virtualCentre(scenes, list->getElement(2)));
        CountedRef<Event> turn(new MouseWheelEvent(static_cast<int32_t>(at.X), static_cast<int32_t>(at.Y), notches));
        device->deliverEvent(turn.get());
    };
    ASSERT_TRUE(play({
        {"menu open", nullptr, [&] { return drawer->frames >= 3 && scenes->getTopScene() == menu; }},
        waitStep("menu shown", 500),
        {"change player", [&] { clickOn(child(child(menu, "Scene"), "ChangePlayerButton")); },
         [&] { return playerList() != nullptr; }},
        {"list", nullptr,
         [&] {
             list = playerList()->getPlayersList();
             ControlNode* root = list ? list->getTemplateRoot() : nullptr;
             slider = root ? child(root, "Slider") : nullptr;
             return list && list->getElementCount() == 5;
         }},
        waitStep("list shown", 600),
        shot("list-last-active"),
        {"the last five in order",
         [&] {
             EXPECT_EQ(shown(list),
                       (std::vector<std::wstring>{L"Player 6", L"Player 7", L"Player 8", L"Player 9", L"Player 10"}));
             EXPECT_EQ(list->getSelectedItem(), 9);
             ASSERT_NE(slider, nullptr);
             EXPECT_TRUE(slider->isVisible());
         },
         [] { return true; }},
        {"pointer on the list", [&] { hover(virtualCentre(scenes, list->getElement(2))); }, [&] { return list->isFocused(); }},
        {"wheel away from the player", [&] { wheel(5.0f); }, [&] { return list->getTopItem() == 0; }},
        waitStep("scrolled", 300),
        shot("list-top"),
    }));
    EXPECT_EQ(shown(list), (std::vector<std::wstring>{L"Player 1", L"Player 2", L"Player 3", L"Player 4", L"Player 5"}));
    noErrorsLogged();
}

// Ann plays and deletes Bob: the question names Bob and their progress, and
// Ann goes on playing. Then Ann deletes herself: the greeting behind the
// list empties at once.
TEST_P(PlayersXvfbTest, DeletingPlayersKeepsOrClearsTheOnePlayingAndTheGreetingFollowsAtOnce) {
    openMainMenu({L"Ann", L"Bob"}, 0);
    if (HasFatalFailure()) return;
    ListNode* list = nullptr;
    const auto deleteHighlighted = [&](const char* what, int32_t item) -> std::vector<device_test::ScriptStep> {
        return {
            {std::string("choose ") + what, [&, item] { clickOn(list->getElement(item)); },
             [&, item] { return list->getSelectedItem() == item; }},
            {std::string("delete ") + what, [&] { clickOn(child(child(playerList(), "Scene"), "DeletePlayerButton")); },
             [&] { return question() != nullptr; }},
            waitStep("question shown", 400),
            shot(std::string("delete-") + what),
        };
    };
    const auto answerYes = [&](const char* what) -> device_test::ScriptStep {
        return {std::string("yes ") + what, [&] { clickOn(question()->getButton(0)); },
                [&] { return playerList() != nullptr; }};
    };
    std::vector<device_test::ScriptStep> steps = {
        {"menu open", nullptr, [&] { return drawer->frames >= 3 && scenes->getTopScene() == menu; }},
        waitStep("menu shown", 500),
        {"change player", [&] { clickOn(child(child(menu, "Scene"), "ChangePlayerButton")); },
         [&] { return playerList() != nullptr; }},
        {"list", nullptr, [&] { return (list = playerList()->getPlayersList()) != nullptr; }},
        waitStep("list shown", 600),
    };
    for (auto& step : deleteHighlighted("bob", 1)) steps.push_back(step);
    steps.push_back({"the question names bob",
                     [&] {
                         const std::wstring body(question()->getBodyText().c_str());
                         EXPECT_NE(body.find(L"Bob"), std::wstring::npos) << narrow(question()->getBodyText()).c_str();
                         EXPECT_NE(body.find(L"their progress"), std::wstring::npos)
                             << narrow(question()->getBodyText()).c_str();
                     },
                     [] { return true; }});
    steps.push_back(answerYes("bob"));
    steps.push_back(waitStep("bob deleted", 400));
    steps.push_back(shot("bob-deleted"));
    steps.push_back({"ann plays on",
                     [&] {
                         ASSERT_NE(getProfileStore().getCurrentProfile(), nullptr);
                         EXPECT_EQ(std::wstring(getProfileStore().getCurrentProfile()->getPlayerName().c_str()), L"Ann");
                         EXPECT_EQ(greeting(), L"Welcome, Ann!");
                     },
                     [] { return true; }});
    for (auto& step : deleteHighlighted("ann", 0)) steps.push_back(step);
    steps.push_back(answerYes("ann"));
    steps.push_back({"nobody is greeted while the list is up", nullptr,
                     [&] { return playerList() != nullptr && greeting().empty(); }});
    steps.push_back(waitStep("ann deleted", 400));
    steps.push_back(shot("nobody-left"));
    ASSERT_TRUE(play(steps));
    EXPECT_EQ(getProfileStore().getProfileCount(), 0u);
    noErrorsLogged();
}

// Whichever way the highlight moves, by a click on a row or by the arrow
// keys, the highlighted player's volumes are heard at once, before Play.
TEST_P(PlayersXvfbTest, ARowChosenWithTheMouseOrTheKeysIsHeardAtOnce) {
    openMainMenu({L"Ann", L"Bob"}, 0);
    if (HasFatalFailure()) return;
    ProfileStore& store = getProfileStore();
    const struct {
        float effects;
        float music;
    } volumes[] = {{80.0f, 20.0f}, {30.0f, 70.0f}};
    for (uint32_t i = 0; i < 2; ++i) {
        ProfileParameters* player = store.getProfile(i);
        player->setBool("SoundOn", true);
        player->setBool("MusicOn", true);
        player->setFloat("SoundVolume", volumes[i].effects);
        player->setFloat("MusicVolume", volumes[i].music);
    }
    app->applySoundSettings();
    SoundManager* sounds = getEngine()->getSoundManager();
    ASSERT_NE(sounds, nullptr);
    const auto heard = [&](int32_t player) {
        return sounds->getGroupVolume(0) == volumes[player].effects * 0.01f &&
               sounds->getGroupVolume(2) == volumes[player].effects * 0.01f &&
               sounds->getGroupVolume(1) == volumes[player].music * 0.01f;
    };
    ListNode* list = nullptr;
    ASSERT_TRUE(play({
        {"menu open", nullptr, [&] { return drawer->frames >= 3 && scenes->getTopScene() == menu; }},
        waitStep("menu shown", 500),
        {"change player", [&] { clickOn(child(child(menu, "Scene"), "ChangePlayerButton")); },
         [&] { return playerList() != nullptr; }},
        {"list", nullptr, [&] { return (list = playerList()->getPlayersList()) != nullptr && heard(0); }},
        waitStep("list shown", 600),
        {"click bob", [&] { clickOn(list->getElement(1)); }, [&] { return list->getSelectedItem() == 1; }},
        {"bob heard", nullptr, [&] { return heard(1); }},
        shot("bob-clicked"),
        {"click ann", [&] { clickOn(list->getElement(0)); }, [&] { return list->getSelectedItem() == 0; }},
        {"ann heard", nullptr, [&] { return heard(0); }},
        {"down to bob", [&] { key(KeyCode::Down, 0); }, [&] { return list->getSelectedItem() == 1; }},
        {"bob heard by the keys", nullptr, [&] { return heard(1); }},
    }));
    EXPECT_EQ(std::wstring(store.getCurrentProfile()->getPlayerName().c_str()), L"Ann");  // chosen only by Play
    noErrorsLogged();
}

// Twenty "W", as many of the widest letter as the name field takes: the
// greeting stays inside the menu panel.
TEST_P(PlayersXvfbTest, AGreetingOfTheWidestNameStaysInsideThePanel) {
    const std::wstring name(20, L'W');
    openMainMenu({name}, 0);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(play({
        {"menu open", nullptr, [&] { return drawer->frames >= 3 && scenes->getTopScene() == menu; }},
        waitStep("menu shown", 600),
        shot("greeting-widest"),
    }));
    TextNode* welcome = menu->getWelcomeText();
    ASSERT_NE(welcome, nullptr);
    ASSERT_NE(welcome->getFont(), nullptr);
    const std::wstring shown(welcome->getText().c_str());
    EXPECT_EQ(shown.rfind(L"Welcome, WWW", 0), 0u) << narrow(welcome->getText()).c_str();
    const float width = welcome->getFont()->getScale(welcome->getFontSize()) *
                        welcome->getFont()->getTextDimension(welcome->getText(), welcome->getKerning()).X;
    EXPECT_LE(width, welcome->getBounds().X);
    BaseNode* panel = child(child(menu, "Scene"), "Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_GE(welcome->getPosition().X, panel->getPosition().X);
    EXPECT_LE(welcome->getPosition().X + welcome->getBounds().X, panel->getPosition().X + panel->getBounds().X);
    noErrorsLogged();
}

// A letter of another script, which the game's font cannot draw, is not
// taken into the name, and the field says why nothing appeared; letters it
// draws ("\u00e4", "\u00f1") are taken.
TEST_P(PlayersXvfbTest, TheNameFieldRefusesALetterItsFontCannotDrawAndSaysSo) {
    openMainMenu({}, -1);
    if (HasFatalFailure()) return;
    EditNode* edit = nullptr;
    TextNode* hint = nullptr;
    ASSERT_TRUE(play({
        nameInputOpen(edit, hint),
        waitStep("shown", 600),
        {"type", [&] { for (wchar_t c : std::wstring(L"D\u00e4\u0436")) key('A', c); },
         [&] { return edit->getRefusedCharacter() == L'\u0436'; }},
        waitStep("typed", 300),
        shot("name-letter-refused"),
        {"refused",
         [&] {
             EXPECT_EQ(std::wstring(edit->getText().c_str()), L"D\u00e4");
             EXPECT_EQ(textOf(hint), L"The game cannot show that letter, so a name cannot hold it.");
         },
         [] { return true; }},
        {"type on", [&] { key('A', L'\u00f1'); }, [&] { return edit->getText().size() == 3u; }},
    }));
    EXPECT_EQ(textOf(hint), L"");
    noErrorsLogged();
}

// The rows of the list as they stand in the window, in virtual units: where
// each shown row's letters begin and end, and where the scroll bar begins.
struct RowSpan {
    std::wstring text;
    float rowLeft;
    float lettersLeft;
    float lettersRight;
};

// A name of markup ("%Yes%" is a text key, "#p" a placeholder, "%" opens a
// key) is greeted, listed and asked about as typed; a name of twenty of the
// widest letters, and one of twenty "M", are cut with "..." to their rows,
// which keep clear of the scroll bar.
TEST_P(PlayersXvfbTest, NamesShowAsTypedAndAWideNameIsCutToItsRowBesideTheScrollBar) {
    const std::wstring markup = L"%Yes% #p 50%";
    const std::wstring wides(20, L'W'), ems(20, L'M');
    openMainMenu({wides, ems, markup, L"Dee", L"Eve", L"Fay", L"Gus"}, 2);
    if (HasFatalFailure()) return;
    ListNode* list = nullptr;
    BaseNode* slider = nullptr;
    const vector3df& origin = scenes->getPosition();
    const vector3df& scale = scenes->getScale();
    const auto left = [&](BaseNode* node) { return (node->getAbsoluteTransform()[12] - origin.X) / scale.X; };
    const auto rows = [&] {
        std::vector<RowSpan> out;
        for (int32_t i = 0; i < list->getElementCount(); ++i) {
            BaseNode* element = list->getElement(i);
            auto* text = nodeCast<TextNode>(child(element, "Text"));
            if (!element->isVisible() || !text || !text->getFont() || text->getLineCount() == 0) continue;
            const float width = text->getFont()->getScale(text->getFontSize()) *
                                text->getFont()->getTextDimension(text->getLine(0), text->getKerning()).X;
            const float start = left(text) + static_cast<float>(text->getLineLeft(0));
            out.push_back({std::wstring(text->getLine(0).c_str()), left(element), start, start + width});
        }
        return out;
    };
    ASSERT_TRUE(play({
        {"menu open", nullptr, [&] { return drawer->frames >= 3 && scenes->getTopScene() == menu; }},
        waitStep("menu shown", 600),
        shot("markup-greeted"),
        {"greeted as typed",
         [&] {
             TextNode* welcome = menu->getWelcomeText();
             ASSERT_NE(welcome, nullptr);
             ASSERT_EQ(welcome->getLineCount(), 1u);
             EXPECT_EQ(std::wstring(welcome->getLine(0).c_str()), L"Welcome, " + markup + L"!");
         },
         [] { return true; }},
        {"change player", [&] { clickOn(child(child(menu, "Scene"), "ChangePlayerButton")); },
         [&] { return playerList() != nullptr; }},
        {"list", nullptr,
         [&] {
             list = playerList()->getPlayersList();
             ControlNode* root = list ? list->getTemplateRoot() : nullptr;
             slider = root ? child(root, "Slider") : nullptr;
             return list && slider && list->getElementCount() == 5;
         }},
        {"the first rows in view", [&] { list->scrollTo(0); }, [&] { return list->getTopItem() == 0; }},
        waitStep("list shown", 600),
        shot("list-wide-names"),
        {"rows beside the scroll bar",
         [&] {
             ASSERT_TRUE(slider->isVisible());
             const std::vector<RowSpan> shownRows = rows();
             ASSERT_EQ(shownRows.size(), 5u);
             EXPECT_EQ(shownRows[0].text.rfind(L"WWW", 0), 0u);
             EXPECT_EQ(shownRows[0].text.substr(shownRows[0].text.size() - 3), L"...");
             EXPECT_EQ(shownRows[1].text.rfind(L"MMM", 0), 0u);
             EXPECT_EQ(shownRows[1].text.substr(shownRows[1].text.size() - 3), L"...");
             EXPECT_EQ(shownRows[2].text, markup);
             for (const RowSpan& row : shownRows) {
                 SCOPED_TRACE(narrow(stringw(row.text.c_str())).c_str());
                 EXPECT_GE(row.lettersLeft, row.rowLeft);
                 EXPECT_LE(row.lettersRight, left(slider));
             }
         },
         [] { return true; }},
        {"choose the one playing", [&] { clickOn(list->getElement(2)); }, [&] { return list->getSelectedItem() == 2; }},
        {"delete", [&] { clickOn(child(child(playerList(), "Scene"), "DeletePlayerButton")); },
         [&] { return question() != nullptr; }},
        waitStep("question shown", 400),
        shot("delete-the-one-playing"),
        {"the question names the one playing as typed",
         [&] {
             const std::wstring body(getCurrentDictionary()->translate(question()->getBodyText()).c_str());
             EXPECT_EQ(body.rfind(markup + L" is playing now.", 0), 0u) << narrow(stringw(body.c_str())).c_str();
         },
         [] { return true; }},
        {"no", [&] { clickOn(question()->getButton(1)); }, [&] { return playerList() != nullptr; }},
    }));
    EXPECT_EQ(getProfileStore().getProfileCount(), 7u);
    noErrorsLogged();
}

// Back on the list after a new player is created, by Enter or by Create:
// one row is highlighted, the new player's, and Enter plays as that one.
TEST_P(PlayersXvfbTest, AfterANewPlayerOnlyTheNewPlayersRowIsHighlighted) {
    openMainMenu({L"Ann", L"Bob", L"Cy"}, 0);
    if (HasFatalFailure()) return;
    const SColor focusTint(0xffb04a1a);
    ListNode* list = nullptr;
    game::GSelectPlayerInputNameScene* input = nullptr;
    const auto highlighted = [&] {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < list->getElementCount(); ++i) {
            BaseNode* element = list->getElement(i);
            BaseNode* text = child(element, "Text");
            if (element->isVisible() && text && text->getTintColor() == focusTint) out.push_back(i);
        }
        return out;
    };
    // A new player typed and created by Enter or by a click on Create: the
    // list's item `item`.
    const auto create = [&](const std::wstring& name, bool byEnter, int32_t item) -> std::vector<device_test::ScriptStep> {
        const std::string what = byEnter ? "by enter" : "by create";
        return {
            {"new player " + what, [&] { clickOn(child(child(playerList(), "Scene"), "NewPlayerButton")); },
             [&] { return (input = dynamic_cast<game::GSelectPlayerInputNameScene*>(scenes->getTopScene())) != nullptr; }},
            waitStep("name input shown", 500),
            {"type " + what, [&, name] { for (wchar_t c : name) key('A', c); },
             [&, name] {
                 auto* edit = nodeCast<EditNode>(child(child(input, "Scene"), "NameEdit"));
                 return edit && edit->getText() == stringw(name.c_str());
             }},
            {"create " + what,
             [&, byEnter] {
                 if (byEnter)
                     key(KeyCode::Enter, L'\r');
                 else
                     clickOn(child(child(input, "Scene"), "OkButton"));
             },
             [&, item] { return playerList() != nullptr && getProfileStore().getProfileCount() == static_cast<uint32_t>(item + 1); }},
            waitStep("back on the list", 600),
            shot(byEnter ? "created-by-enter" : "created-by-click"),
            {"one row highlighted " + what,
             [&, item, what] {
                 EXPECT_EQ(list->getSelectedItem(), item) << what;
                 EXPECT_EQ(highlighted(), std::vector<int32_t>{list->elementIndexOfItem(item)}) << what;
             },
             [] { return true; }},
        };
    };
    std::vector<device_test::ScriptStep> steps = {
        {"menu open", nullptr, [&] { return drawer->frames >= 3 && scenes->getTopScene() == menu; }},
        waitStep("menu shown", 400),
        {"change player", [&] { clickOn(child(child(menu, "Scene"), "ChangePlayerButton")); },
         [&] { return playerList() != nullptr; }},
        {"list", nullptr, [&] { return (list = playerList()->getPlayersList()) != nullptr; }},
        waitStep("list shown", 600),
        {"the one playing highlighted", nullptr, [&] { return highlighted() == std::vector<int32_t>{0}; }},
    };
    for (auto& step : create(L"Dee", true, 3)) steps.push_back(step);
    for (auto& step : create(L"Eve", false, 4)) steps.push_back(step);
    steps.push_back({"enter", [&] { key(KeyCode::Enter, L'\r'); }, [&] { return scenes->getTopScene() == menu; }});
    ASSERT_TRUE(play(steps));
    ASSERT_NE(getProfileStore().getCurrentProfile(), nullptr);
    EXPECT_EQ(std::wstring(getProfileStore().getCurrentProfile()->getPlayerName().c_str()), L"Eve");
    noErrorsLogged();
}

// Every refusal of the name field says why: a letter past the field's
// twenty, and an emoji (a character beyond 16 bits, which the font cannot
// draw), as the letters of other scripts the font lacks.
TEST_P(PlayersXvfbTest, EveryRefusalOfTheNameFieldSaysWhy) {
    openMainMenu({}, -1);
    if (HasFatalFailure()) return;
    EditNode* edit = nullptr;
    TextNode* hint = nullptr;
    struct Case {
        const char* what;
        std::wstring before;  // the field's text before the key
        wchar_t typed;
        const wchar_t* hint;
    };
    const Case cases[] = {
        {"emoji", L"Ann", static_cast<wchar_t>(0x1F600), L"The game cannot show that letter, so a name cannot hold it."},
        {"a 21st letter", std::wstring(20, L'a'), L'b', L"A name can hold no more than 20 letters."},
        {"an emoji past the limit", std::wstring(20, L'a'), static_cast<wchar_t>(0x1F600),
         L"A name can hold no more than 20 letters."},
    };
    std::vector<device_test::ScriptStep> steps = {
        nameInputOpen(edit, hint),
        waitStep("shown", 600),
    };
    for (const Case& c : cases) {
        // The field takes no key for a moment after its text is set.
        steps.push_back({std::string("text before ") + c.what, [&, c] { edit->setText(stringw(c.before.c_str())); },
                         [&, c] { return edit->getText() == stringw(c.before.c_str()); }});
        steps.push_back(waitStep("key delay", 300));
        steps.push_back({std::string("type ") + c.what, [&, c] { key('A', c.typed); },
                         [&, c] { return textOf(hint) == c.hint; }});
        steps.push_back(waitStep("told", 300));
        steps.push_back(shot(std::string("name-refused-") + (c.typed == L'b' ? "21st" : c.before.size() > 3 ? "emoji-full" : "emoji")));
        steps.push_back({std::string("kept ") + c.what,
                         [&, c] { EXPECT_EQ(std::wstring(edit->getText().c_str()), c.before) << c.what; },
                         [] { return true; }});
    }
    ASSERT_TRUE(play(steps));
    noErrorsLogged();
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlayersXvfbTest,
                         ::testing::Values(WindowSize{1024, 768, "players-1024x768-"},
                                           WindowSize{800, 600, "players-800x600-"}));
