// The keys of the menu screens that offer a list to them, in a real OpenGL
// window at 1024 x 768 and 800 x 600: each screen is opened as a player
// opens it, with a click from the main menu, and the pointer is left where
// that click put it. The list has the arrow keys from the moment it is
// shown, as the screen's buttons say, and no other control takes them: the
// player list chosen from "Change player" and again after the delete
// question was answered No, and the achievements list, which scrolls by the
// keys within its rows as by the wheel, its row marked. Frames go to
// screenshots/keys-<size>-<moment>.png in the test's folder.
#include "engine/content/ProfileStore.h"
#include "engine/controls/ButtonNode.h"
#include "engine/controls/ListNode.h"
#include "engine/controls/MessageBoxNode.h"
#include "engine/core/Event.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/SceneManager.h"
#include "game/menus/GAchievementsScene.h"
#include "game/menus/GMainMenuScene.h"
#include "game/menus/GSelectPlayerScenes.h"
#include "menus/MenuWindowTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <tuple>
#include <string>
#include <vector>

using namespace engine;

namespace {

using device_test::ScriptStep;
using device_test::waitStep;
using menu_window_test::virtualCentre;

using menu_window_test::WindowSize;

using menu_window_test::child;

std::wstring currentPlayer() {
    ProfileParameters* player = getProfileStore().getCurrentProfile();
    return player ? std::wstring(player->getPlayerName().c_str()) : L"<none>";
}

// The screens of the table, by their place in it.
const char* const kScreens[] = {"ChangePlayer", "AfterDeleteNo", "Achievements"};

class ScreenKeysXvfbTest : public menu_window_test::MenuWindowTest,
                           public ::testing::WithParamInterface<std::tuple<WindowSize, int>> {
protected:
    ScreenKeysXvfbTest()
        : MenuWindowTest(L"Lodgeroo keys", std::get<0>(GetParam()).shotPrefix, std::get<0>(GetParam()).width,
                         std::get<0>(GetParam()).height) {}

    // Content, Ann and Bob (Ann plays) and the main menu over an empty start
    // scene.
    void openMenu() { openMainMenu({L"Ann", L"Bob"}, 0); }

    ScriptStep press(const std::string& what, int32_t code, std::function<bool()> done) {
        return {what, [this, code] { key(code); }, std::move(done)};
    }

    template <class Scene>
    Scene* top() const {
        return dynamic_cast<Scene*>(scenes->getTopScene());
    }
    // The scene on top is of the kind and at rest: its opening is over.
    template <class Scene>
    ScriptStep atRest(const std::string& what) {
        return {what, nullptr, [this] {
                    auto* scene = top<Scene>();
                    return scene && !scenes->isBusy(scene) && scene->isFocused();
                }};
    }
    ScriptStep menuAtRest() {
        return {"the menu at rest", nullptr, [this] {
                    return scenes->getTopScene() == menu && !scenes->isBusy(menu) && menu->isFocused();
                }};
    }

    ListNode* playersList() const {
        auto* list = top<game::GSelectPlayerScene>();
        return list ? list->getPlayersList() : nullptr;
    }
    ListNode* achievementsList() const {
        auto* scene = top<game::GAchievementsScene>();
        return nodeCast<ListNode>(
            child(child(child(child(scene, "Scene"), "TabScene"), "Tab1"), "AchievementsList"));
    }
    // The tint of the row the achievements list shows an item in.
    static uint32_t rowTint(ListNode* list, int32_t item) {
        BaseNode* row = child(list->getElement(list->elementIndexOfItem(item)), "Row");
        return row ? row->getTintColor().color : 0;
    }

};

}  // namespace

// A table over the menu screens that offer a list to the keys, one case a
// test: each row opens its screen from the main menu with a click, leaves
// the pointer there and plays keys only, and ends back on the menu.
TEST_P(ScreenKeysXvfbTest, TheListAScreenOffersHasTheKeysFromTheMomentItIsShown) {
    openMenu();
    if (HasFatalFailure()) return;
    const uint32_t kMarked = 0xffffc878u;
    const uint32_t kPlain = 0xffffffffu;
    // The achievements list's selection and top item, the selection's row marked.
    const auto at = [&](int32_t selected, int32_t top) {
        ListNode* list = achievementsList();
        return list->getSelectedItem() == selected && list->getTopItem() == top && rowTint(list, selected) == kMarked;
    };
    const struct Row {
        const char* screen;
        std::function<std::vector<ScriptStep>()> steps;
    } rows[] = {
        {"who is playing, from Change player",
         [&]() -> std::vector<ScriptStep> {
             return {
                 {"change player", [&] { clickOn(child(child(menu, "Scene"), "ChangePlayerButton")); },
                  [&] { return top<game::GSelectPlayerScene>() != nullptr; }},
                 atRest<game::GSelectPlayerScene>("the list at rest"),
                 {"ann highlighted", nullptr, [&] { return playersList()->getSelectedItem() == 0; }},
                 press("down to bob", KeyCode::Down, [&] { return playersList()->getSelectedItem() == 1; }),
                 shot("change-player-down"),
                 // Enter is the list's OK: Bob plays.
                 press("enter", KeyCode::Enter, [&] { return scenes->getTopScene() == menu; }),
                 menuAtRest(),
                 {"bob plays", nullptr, [&] { return currentPlayer() == L"Bob"; }},
             };
         }},
        {"who is playing, after the delete question was answered No",
         [&]() -> std::vector<ScriptStep> {
             return {
                 {"change player", [&] { clickOn(child(child(menu, "Scene"), "ChangePlayerButton")); },
                  [&] { return top<game::GSelectPlayerScene>() != nullptr; }},
                 atRest<game::GSelectPlayerScene>("the list at rest"),
                 {"click ann", [&] { clickOn(playersList()->getElement(0)); },
                  [&] { return playersList()->getSelectedItem() == 0; }},
                 {"delete", [&] { clickOn(child(child(top<game::GSelectPlayerScene>(), "Scene"), "DeletePlayerButton")); },
                  [&] { return top<MessageBoxNode>() != nullptr; }},
                 atRest<MessageBoxNode>("the question at rest"),
                 {"no", [&] { clickOn(top<MessageBoxNode>()->getButton(1)); },
                  [&] { return top<game::GSelectPlayerScene>() != nullptr; }},
                 waitStep("the question gone", 300),
                 press("down to bob", KeyCode::Down, [&] { return playersList()->getSelectedItem() == 1; }),
                 shot("after-no-down"),
                 press("enter", KeyCode::Enter, [&] { return scenes->getTopScene() == menu; }),
                 menuAtRest(),
                 {"bob plays, nobody deleted", nullptr,
                  [&] { return currentPlayer() == L"Bob" && getProfileStore().getProfileCount() == 2; }},
             };
         }},
        {"achievements",
         [&]() -> std::vector<ScriptStep> {
             // Twelve achievements in five rows: the last page starts at the eighth.
             std::vector<ScriptStep> steps = {
                 {"achievements", [&] { clickOn(child(child(menu, "Scene"), "AchievementsButton")); },
                  [&] { return top<game::GAchievementsScene>() != nullptr; }},
                 atRest<game::GAchievementsScene>("the list at rest"),
                 {"the first row marked", nullptr, [&] { return at(0, 0); }},
                 press("down", KeyCode::Down, [&] { return at(1, 0) && rowTint(achievementsList(), 0) == kPlain; }),
                 shot("achievements-down"),
             };
             for (int32_t i = 2; i <= 4; ++i)
                 steps.push_back(press("down in view", KeyCode::Down, [&, i] { return at(i, 0); }));
             steps.push_back(press("down past the last row shown", KeyCode::Down, [&] { return at(5, 1); }));
             for (int32_t i = 6; i <= 11; ++i)
                 steps.push_back(press("down", KeyCode::Down, [&, i] { return at(i, i - 4); }));
             steps.push_back(press("down at the end", KeyCode::Down, [&] { return at(11, 7); }));
             steps.push_back(waitStep("at the end", 300));
             steps.push_back(shot("achievements-end"));
             steps.push_back({"the last row shows the last achievement", nullptr, [&] {
                                  ListNode* list = achievementsList();
                                  return list->elementIndexOfItem(11) == list->getElementCount() - 1 &&
                                         list->getElement(list->getElementCount() - 1)->isVisible();
                              }});
             steps.push_back({"wheel to the top",
                              [&] {
                                  const vector2df centre = toWindow(virtualCentre(scenes, achievementsList()));
                                  CountedRef<Event> turn(new MouseWheelEvent(static_cast<int32_t>(centre.X),
                                                                             static_cast<int32_t>(centre.Y), 9.0f));
                                  device->deliverEvent(turn.get());
                              },
                              [&] { return achievementsList()->getTopItem() == 0; }});
             steps.push_back(press("down after the wheel", KeyCode::Down, [&] { return at(0, 0); }));
             steps.push_back(press("escape is back", KeyCode::Escape, [&] { return scenes->getTopScene() == menu; }));
             steps.push_back(menuAtRest());
             return steps;
         }},
    };
    std::vector<ScriptStep> steps = {
        {"menu open", nullptr, [&] { return drawer->frames >= 3 && scenes->getTopScene() == menu; }},
        menuAtRest(),
        waitStep("menu shown", 300),
    };
    static_assert(sizeof(rows) / sizeof(rows[0]) == std::size(kScreens), "a name for every screen");
    const Row& row = rows[std::get<1>(GetParam())];
    for (ScriptStep& step : row.steps()) {
        step.name = std::string(row.screen) + ": " + step.name;
        steps.push_back(std::move(step));
    }
    ASSERT_TRUE(play(steps));
    noErrorsLogged();
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenKeysXvfbTest,
                         ::testing::Combine(::testing::Values(WindowSize{1024, 768, "keys-1024-"},
                                                              WindowSize{800, 600, "keys-800-"}),
                                            ::testing::Range(0, static_cast<int>(std::size(kScreens)))),
                         [](const ::testing::TestParamInfo<std::tuple<WindowSize, int>>& info) {
                             const WindowSize& size = std::get<0>(info.param);
                             return std::string(kScreens[std::get<1>(info.param)]) + "_" +
                                    std::to_string(size.width) + "x" + std::to_string(size.height);
                         });
