// Shipped menu screens in a real 1024 x 768 OpenGL window, played as a
// player would: the credits roll to their last line, the achievements list
// scrolls with the mouse wheel and with its scroll bar, and the name input
// opened from "New player" takes typed keys at once, keeps a long name inside
// its box and creates the player with Enter. Frames go to
// screenshots/menus-<moment>.png in the test's folder.
#include "engine/content/ProfileStore.h"
#include "engine/controls/EditNode.h"
#include "engine/controls/ListNode.h"
#include "engine/controls/SliderNode.h"
#include "engine/core/Event.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/SceneManager.h"
#include "game/menus/GAchievementsScene.h"
#include "game/menus/GSelectPlayerScenes.h"
#include "menus/MenuWindowTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

using device_test::centreOf;
using device_test::waitStep;

using menu_window_test::child;

// Runs each menu scene in the base fixture's window at its default 1024 x 768. The "menus-" prefix
// goes before every shot name, so shot("credits-end") is written as menus-credits-end.png.
class MenuScreensXvfbTest : public menu_window_test::MenuWindowTest {
protected:
    MenuScreensXvfbTest() : MenuWindowTest(L"Lodgeroo menus", "menus-") {}

    // Content, a current player and an empty start scene to open from.
    void SetUpScenes(bool withPlayer) {
        // loadContent's own ASSERT_NO_FATAL_FAILURE only ends that helper, so the HasFatalFailure
        // check below is what stops this setup.
        loadContent();
        if (HasFatalFailure()) return;
        // The base SetUp has already emptied the profile store, so the one player added here sits
        // at index 0 and becomes the current one.
        if (withPlayer) {
            ProfileStore& store = getProfileStore();
            ASSERT_TRUE(store.addProfile(L"Ann"));
            store.selectProfile(0);
        }
        // This fixture's own scenes pointer is the one the tests' predicates read. It stays null
        // until this line runs.
        scenes = app->getSceneManager(0);
        const CreationContext context(app->getContentManager(), "");
        // The empty root scene is kept in the base's start reference. TearDown clears the scene
        // manager first and then drops that reference.
        start = CountedRef<SceneNode>(new SceneNode(&context, nullptr, nullptr));
        // With this node as the root, every openScene call from start puts its menu on top. The
        // "open" steps wait for getTopScene to equal that menu.
        ASSERT_TRUE(scenes->setScene(start.get()));
    }


    // A full press: the down event and then the up event, each carrying both the key code and the
    // character, with the two flags false as they stand.
    void key(int32_t code, wchar_t character) {
        CountedRef<Event> down(new KeyDownEvent(character, code, false, false));
        device->deliverEvent(down.get());
        CountedRef<Event> up(new KeyUpEvent(character, code, false, false));
        device->deliverEvent(up.get());
    }

    // Warnings and lower levels pass. Any entry at LOG_ERROR or above fails the test and prints
    // its text and hint.
    void noErrorsLogged() {
        for (const auto& entry : log.entries()) EXPECT_LT(entry.level, LOG_ERROR) << entry.text << " " << entry.hint;
    }

    SceneManager* scenes = nullptr;
};

}  // namespace

TEST_F(MenuScreensXvfbTest, CreditsRollToTheirLastLine) {
    SetUpScenes(true);
    if (HasFatalFailure()) return;
    SceneNode* credits = start->openScene("scenes/CreditsScene.oscn", true);
    ASSERT_NE(credits, nullptr);
    BaseNode* clip = child(child(credits, "Scene"), "ClipArea");
    BaseNode* roll = child(clip, "Roll");
    BaseNode* last = child(roll, "Line13");
    ASSERT_TRUE(clip && roll && last);
    // The roll moves up 25 pixels a second after a short wait; the last line
    // stands wholly inside the clip once the roll is 306 pixels up.
    const float lastShown = clip->getBounds().Y - last->getPosition().Y - last->getBounds().Y;
    // lastShown is the roll offset at which the last line's bottom meets the clip's bottom edge.
    // For example, a 400-pixel clip with a 26-pixel line at 680 gives 400 − 680 − 26 = −306. The
    // -60 and -200 steps only check that the roll keeps moving. The final step waits 4 pixels
    // beyond lastShown.
    ASSERT_TRUE(play({
        {"credits open", nullptr, [&] { return drawer->frames >= 3 && scenes->getTopScene() == credits; }},
        shot("credits-start"),
        {"rolling", nullptr, [&] { return roll->getPosition().Y < -60.0f; }},
        {"half way", nullptr, [&] { return roll->getPosition().Y < -200.0f; }},
        {"last line", nullptr, [&] { return roll->getPosition().Y <= lastShown - 4.0f; }},
        shot("credits-end"),
    }));
    // The roll offset plus the line's own position is the line's top inside the clip. Below the
    // clip's height, that top lies within the visible area.
    EXPECT_LT(roll->getPosition().Y + last->getPosition().Y, clip->getBounds().Y);
    noErrorsLogged();
}

TEST_F(MenuScreensXvfbTest, AchievementsListScrollsWithTheWheelAndTheScrollBar) {
    SetUpScenes(true);
    if (HasFatalFailure()) return;
    // dynamic_cast gives null when the opened scene is not an achievements scene, and the assert
    // below catches that.
    auto* achievements = dynamic_cast<game::GAchievementsScene*>(start->openScene("scenes/AchievementsScene.oscn", true));
    ASSERT_NE(achievements, nullptr);
    auto* list = nodeCast<ListNode>(child(child(child(child(achievements, "Scene"), "TabScene"), "Tab1"), "AchievementsList"));
    ASSERT_NE(list, nullptr);
    // The scroll-bar step finds the slider and the step after it reuses it, so it lives outside
    // both lambdas.
    BaseNode* slider = nullptr;
    // The wheel is turned at the list's centre without toWindow. At 1024 x 768 there is no
    // letterbox, so virtual and window units match. A negative notch count moves the top item down
    // the list.
    const auto wheel = [&](float notches) {
        const vector2df at = centreOf(list);
        CountedRef<Event> turn(new MouseWheelEvent(static_cast<int32_t>(at.X), static_cast<int32_t>(at.Y), notches));
        device->deliverEvent(turn.get());
    };
    // The top item goes 0 → 1 → 3 → 2: one notch per item in both directions. The wheel steps
    // start only once hovering has given the list focus.
    ASSERT_TRUE(play({
        {"achievements open", nullptr,
         [&] { return drawer->frames >= 3 && scenes->getTopScene() == achievements && list->getElementCount() > 0; }},
        waitStep("shown", 400),
        shot("achievements-top"),
        // The pointer rests on the list, as a player's does to turn the wheel.
        {"pointer on the list", [&] { hover(centreOf(list)); }, [&] { return list->isFocused(); }},
        {"wheel towards the player", [&] { wheel(-1.0f); }, [&] { return list->getTopItem() == 1; }},
        {"two more notches", [&] { wheel(-2.0f); }, [&] { return list->getTopItem() == 3; }},
        waitStep("scrolled", 200),
        shot("achievements-wheel"),
        {"wheel away", [&] { wheel(1.0f); }, [&] { return list->getTopItem() == 2; }},
        {"scroll bar bottom",
         [&] {
             // The slider is looked up one level below the list's template root, so it can only be
             // found after the list has built its look.
             ControlNode* root = list->getTemplateRoot();
             slider = root ? root->findChild(makeNameId("Slider"), 1) : nullptr;
             ASSERT_NE(slider, nullptr);
             const vector2df at = centreOf(slider);
             const int32_t x = static_cast<int32_t>(at.X);
             // This targets 3 pixels inside the slider's lower end. A centre at 400 with a height
             // of 300 gives 400 + 150 − 3 = 547.
             const int32_t bottom = static_cast<int32_t>(at.Y + slider->getBounds().Y / 2 - 3);
             hover(vector2df(at.X, at.Y));
             // Press at the centre, move to the bottom, release: a drag. Its predicate wants the
             // last full page at the top. With 12 items and, say, 5 rows, that is item 7.
             CountedRef<Event> down(new LeftButtonDownEvent(x, static_cast<int32_t>(at.Y)));
             device->deliverEvent(down.get());
             CountedRef<Event> drag(new MouseMoveEvent(x, bottom));
             device->deliverEvent(drag.get());
             CountedRef<Event> up(new LeftButtonUpEvent(x, bottom));
             device->deliverEvent(up.get());
         },
         [&] { return list->getTopItem() == list->getItemCount() - list->getRows(); }},
        waitStep("dragged", 200),
        shot("achievements-scroll-bar"),
        {"scroll bar top",
         [&] {
             // A click 3 pixels below the slider's upper end must bring the list back to item 0.
             // click hovers first and converts to window units.
             const vector2df at = centreOf(slider);
             click(vector2df(at.X, at.Y - slider->getBounds().Y / 2 + 3));
         },
         [&] { return list->getTopItem() == 0; }},
    }));
    // The shipped achievements fill exactly twelve rows.
    EXPECT_EQ(list->getItemCount(), 12);
    noErrorsLogged();
}

TEST_F(MenuScreensXvfbTest, NewPlayerTypesAtOnceKeepsALongNameInItsBoxAndEnterCreatesIt) {
    // No player exists yet, so the one created by Enter is the store's only profile, checked at
    // 187.
    SetUpScenes(false);
    if (HasFatalFailure()) return;
    auto* list = dynamic_cast<game::GSelectPlayerScene*>(start->openScene("scenes/SelectPlayerScene.oscn", true));
    ASSERT_NE(list, nullptr);
    BaseNode* newPlayer = child(child(list, "Scene"), "NewPlayerButton");
    ASSERT_NE(newPlayer, nullptr);
    // Both pointers are filled inside step predicates, because the input scene only exists after
    // the click.
    game::GSelectPlayerInputNameScene* input = nullptr;
    EditNode* edit = nullptr;
    // Twenty characters, as many as the box takes, wider than the box.
    const std::wstring name = L"Maximilian \x00d6" L"tzm\x00fcller";
    // "Maximilian" (10), the space (1), one escaped letter (1), "tzm" (3), the other escaped
    // letter (1) and "ller" (4) make 20. Each escape counts as one character.
    ASSERT_EQ(name.size(), 20u);
    ASSERT_TRUE(play({
        {"list open", nullptr, [&] { return drawer->frames >= 3 && scenes->getTopScene() == list; }},
        waitStep("shown", 300),
        // The pointer stays where New player was, over the name input's Create.
        {"new player", [&] { click(centreOf(newPlayer)); },
         [&] {
             // While the list is still on top the cast yields null, so the step retries every
             // frame until the input scene is opened.
             input = dynamic_cast<game::GSelectPlayerInputNameScene*>(scenes->getTopScene());
             return input != nullptr;
         }},
        waitStep("input shown", 600),
        {"focus", nullptr,
         [&] {
             // Typing waits until the edit exists and holds focus, so every key goes to the box.
             edit = nodeCast<EditNode>(child(child(input, "Scene"), "NameEdit"));
             return edit && edit->isFocused();
         }},
        {"type",
         [&] {
             // A space is sent as code 32 and every other character as code 'A'. The typed
             // character itself travels in the event, which is what the predicate compares.
             for (wchar_t c : name) key(c == L' ' ? 32 : 'A', c);
         },
         [&] { return std::wstring(edit->getText().c_str()) == name; }},
        waitStep("typed", 300),
        shot("name-long"),
        {"enter", [&] { key(KeyCode::Enter, L'\r'); }, [&] { return scenes->getTopScene() == list; }},
        waitStep("list again", 500),
        shot("name-created"),
    }));
    // After Enter, the store must hold one profile whose name keeps all 20 characters.
    ProfileStore& store = getProfileStore();
    ASSERT_EQ(store.getProfileCount(), 1u);
    EXPECT_EQ(std::wstring(store.getProfile(0)->getPlayerName().c_str()), name);
    noErrorsLogged();
}

TEST_F(MenuScreensXvfbTest, ANameTooWideForItsBoxIsCutAtTheBoxEdge) {
    SetUpScenes(false);
    if (HasFatalFailure()) return;
    // The input scene is opened straight from the empty root, with no player list under it.
    auto* input = dynamic_cast<game::GSelectPlayerInputNameScene*>(
        start->openScene("scenes/SelectPlayerInputNameScene.oscn", true));
    ASSERT_NE(input, nullptr);
    auto* edit = nodeCast<EditNode>(child(child(input, "Scene"), "NameEdit"));
    ASSERT_NE(edit, nullptr);
    // This holds the frame shot before typing. The "empty frame" step copies lastShot into it once
    // beforeEnd has written that shot.
    CountedRef<Image> empty;
    // Twenty 'W's, a wide letter, make the text overflow the box, so the edit must scroll and
    // clip.
    ASSERT_TRUE(play({
        {"input open", nullptr, [&] { return drawer->frames >= 3 && scenes->getTopScene() == input; }},
        waitStep("shown", 400),
        shot("name-empty"),
        {"empty frame", nullptr, [&] { return (empty = lastShot) != nullptr; }},
        {"type", [&] { for (wchar_t c : std::wstring(L"WWWWWWWWWWWWWWWWWWWW")) key('W', c); },
         [&] { return edit->getText().size() == 20u; }},
        waitStep("typed", 300),
        shot("name-wide"),
    }));
    // Two distinct images must exist: the empty frame and the one after typing.
    ASSERT_TRUE(empty && lastShot && lastShot != empty);
    // Right of the box the screen is as it was before typing; inside it the
    // last letters are drawn (the text slid to show the cursor).
    const BaseNode* frame = child(child(input, "Scene"), "EditFrame");
    ASSERT_NE(frame, nullptr);
    // The frame's right edge in screen pixels is its X plus its width. This equals window pixels
    // only because the window is not letterboxed.
    const int32_t right = static_cast<int32_t>(frame->getPosition().X + frame->getBounds().X);
    const int32_t top = static_cast<int32_t>(frame->getPosition().Y), height = static_cast<int32_t>(frame->getBounds().Y);
    int32_t changedOutside = 0, changedInside = 0;
    // Over the frame's height, 78 columns from right + 2 to right + 79 lie outside the box, and 50
    // columns from right − 60 to right − 11 lie inside it.
    for (int32_t y = top; y < top + height; ++y) {
        for (int32_t x = right + 2; x < right + 80; ++x) changedOutside += lastShot->getPixel(x, y) != empty->getPixel(x, y);
        for (int32_t x = right - 60; x < right - 10; ++x) changedInside += lastShot->getPixel(x, y) != empty->getPixel(x, y);
    }
    // Nothing outside the box may differ from the empty frame, while more than 20 pixels inside it
    // must.
    EXPECT_EQ(changedOutside, 0);
    EXPECT_GT(changedInside, 20);
    noErrorsLogged();
}
