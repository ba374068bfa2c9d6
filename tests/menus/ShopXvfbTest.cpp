// The shipped shop in a real 1024 x 768 OpenGL window, with the game object's
// managers and configuration and a player who has finished level 1 and
// chosen level 2 on the map: choosing it opens the shop (its hostel is
// missing), the pointer rests on the hostel to show the price window, the
// hostel is bought and Back returns to the map, where Play is now allowed.
// A player whose achievement counters lag the purchases enters the shop at
// 1024 x 768 and at 800 x 600 and meets the pop-ups one after another.
// Frames are written to screenshots/shop-<moment>.png in the test's folder
// for people to look at; the tests check the state at each moment and that
// nothing was logged as an error.
#include "engine/content/CContentManager.h"
#include "engine/content/Dictionary.h"
#include "engine/content/ProfileStore.h"
#include "engine/core/Event.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/platform/EngineDevice.h"
#include "engine/platform/ImageManager.h"
#include "game/app/GGameApp.h"
#include "game/common/AchievementsTracker.h"
#include "game/flow/GAchievementUnlockedScene.h"
#include "game/menus/GMapLocationButton.h"
#include "game/menus/GMapScene.h"
#include "game/menus/GShopButton.h"
#include "game/menus/GShopScene.h"
#include "game/tutorial/GTutorial.h"
#include "engine/visual/TextNode.h"
#include "platform/DeviceTestSupport.h"
#include "support/DisplayTestSupport.h"
#include "support/GameWindowTestSupport.h"
#include "support/LogCapture.h"
#include "support/SetUpNeeds.h"
#include "menus/MenuWindowTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace engine;

namespace {

using device_test::centreOf;
using device_test::waitStep;
using menu_window_test::virtualCentre;

class ShopXvfbTest : public menu_window_test::MenuWindowTest {
protected:
    ShopXvfbTest() : MenuWindowTest(L"Lodgeroo shop", "shop-") {}
};

game::GShopButton* buttonNamed(game::GShopScene* shop, const char* name) {
    if (!shop) return nullptr;
    for (game::GShopButton* b : shop->getShopButtons()) {
        if (b->getName() == makeNameId(name)) return b;
    }
    return nullptr;
}

stringw hintTitle(game::GShopScene* shop) {
    BaseNode* hint = shop ? shop->getHint() : nullptr;
    auto* title = hint ? nodeCast<TextNode>(hint->findChild(makeNameId("Title"), 1)) : nullptr;
    return title ? title->getText() : stringw();
}

stringw boughtWord() {
    Dictionary* words = getEngine() ? getEngine()->getDictionary() : nullptr;
    return words ? words->lookup("Shop_Bought") : stringw(L"<no dictionary>");
}

}  // namespace

TEST_F(ShopXvfbTest, ChoosingALockedLevelOpensTheShopWhereItsUpgradeIsBought) {
    loadContent();
    if (HasFatalFailure()) return;
    ProfileStore& store = getProfileStore();
    ASSERT_TRUE(store.addProfile(L"Ann"));
    store.selectProfile(0);
    ProfileParameters* player = store.getCurrentProfile();
    player->setInt("MaxUnlockedLevelIndex", 0);
    player->setInt("LevelIndex", 0);
    player->setString("Scores", "2500");
    player->setString("Times", "312000");
    player->setBool("ShowTutorialOn", false);

    SceneManager* scenes = app->getSceneManager(0);
    const CreationContext context(app->getContentManager(), "");
    start = CountedRef<SceneNode>(new SceneNode(&context, nullptr, nullptr));
    ASSERT_TRUE(scenes->setScene(start.get()));
    auto* map = dynamic_cast<game::GMapScene*>(start->openScene("scenes/MapScene.oscn", false));
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getLocationButtons().size(), 39u);
    game::GMapLocationButton* second = map->getLocationButtons()[1];
    game::GShopScene* shop = nullptr;
    auto hostel = [&] { return buttonNamed(shop, "Hostel"); };

    std::vector<device_test::ScriptStep> steps = {
        {"map open", nullptr, [&] { return drawer->frames >= 3 && scenes->getTopScene() == map; }},
        waitStep("map shown", 400),
        {"choose second", [&] { click(vector2df(second->getPosition().X, second->getPosition().Y + 40)); },
         [&] {
             shop = dynamic_cast<game::GShopScene*>(scenes->getTopScene());
             return shop != nullptr;
         }},
        {"pointer away", [&] { hover(vector2df(1000, 760)); }, [] { return true; }},
        waitStep("shop shown", 800),
        shot("open"),
        {"hover hostel", [&] { hover(centreOf(hostel())); }, [&] { return shop->getHint()->isVisible(); }},
        waitStep("hint", 500),
        shot("hint"),
        {"buy hostel", [&] { click(centreOf(hostel())); }, [&] { return hostel()->isBought(); }},
        // The pointer still rests on the card: its window says it is bought.
        {"hint says bought", nullptr, [&] { return shop->getHint()->isVisible() && hintTitle(shop) == boughtWord(); }},
        waitStep("bought hint", 300),
        shot("bought-under-pointer"),
        {"pointer off", [&] { hover(vector2df(1000, 760)); }, [] { return true; }},
        waitStep("bought", 500),
        shot("bought"),
        {"back", [&] { click(centreOf(shop->findChild(makeNameId("BackButton"), -1))); },
         [&] { return scenes->getTopScene() == map; }},
        waitStep("map again", 600),
        shot("map-after")};
    ASSERT_TRUE(play(steps));

    EXPECT_EQ(player->getString("BoughtUpgrades"), "Hostel");
    EXPECT_TRUE(map->getPlayButton()->isEnabled());
    ASSERT_TRUE(lastShot);
    std::set<uint32_t> colours;
    for (int32_t y = 0; y < 768; y += 16)
        for (int32_t x = 0; x < 1024; x += 16) colours.insert(lastShot->getPixel(x, y));
    EXPECT_GT(colours.size(), 8u) << "the map drew next to nothing";
    for (const auto& entry : log.entries()) EXPECT_LT(entry.level, LOG_ERROR) << entry.text << " " << entry.hint;
}

namespace {

using menu_window_test::WindowSize;

// The same shop at each window size the game is played at.
class ShopAtSizeXvfbTest : public menu_window_test::MenuWindowTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    ShopAtSizeXvfbTest()
        : MenuWindowTest(L"Lodgeroo shop", GetParam().shotPrefix, GetParam().width, GetParam().height) {}
};

std::string textOf(BaseNode* node) {
    auto* text = nodeCast<TextNode>(node);
    if (!text) return "<none>";
    const stringw& value = text->getText();
    return std::string(value.c_str(), value.c_str() + value.size());
}

}  // namespace

// A player whose purchase counters lag what was bought (the profile was
// corrected, or carried over) enters the shop for the first time: three
// counters reach their thresholds at once. Each pop-up opens alone once the
// shop has opened, Great! closes it without buying the card behind it, the
// first visit's tutorial follows the last pop-up, a bought card's window says
// it is bought, and Esc returns to the map with nothing left over it.
TEST_P(ShopAtSizeXvfbTest, LaggingCountersShowTheirPopupsOneAfterAnotherAndBuyNothing) {
    loadContent();
    if (HasFatalFailure()) return;
    ProfileParameters* player = addPlayer(L"Bea");
    ASSERT_NE(player, nullptr);
    player->setInt("MaxUnlockedLevelIndex", 38);
    player->setInt("LevelIndex", 38);
    player->setString("Scores", "70000");
    const stringc bought = "Hostel;GuestHouse;BusinessHotel;HotelN5;HotelN6;Garden;Statue;Memorial;REAgency;PRAgency";
    player->setString("BoughtUpgrades", bought);
    player->setBool("ShowTutorialOn", true);
    player->setBool("ShowTutorialShop1", true);
    game::AchievementsTracker* tracker = app->getAchievementsTracker();
    ASSERT_NE(tracker, nullptr);
    tracker->load("0;0;0;0;0;0;0;0;0;0;0;0");

    SceneManager* scenes = app->getSceneManager(0);
    const CreationContext context(app->getContentManager(), "");
    start = CountedRef<SceneNode>(new SceneNode(&context, nullptr, nullptr));
    ASSERT_TRUE(scenes->setScene(start.get()));
    auto* map = dynamic_cast<game::GMapScene*>(start->openScene("scenes/MapScene.oscn", false));
    ASSERT_NE(map, nullptr);
    game::GShopScene* shop = nullptr;
    CountedRef<SceneNode> heldShop;  // looked at after it has closed
    int32_t money = -1;
    std::string hintTitle;
    std::vector<int32_t> shown;
    auto still = [&](SceneNode* scene) { return scenes->getTopScene() == scene && !scenes->isBusy(scene); };
    auto popup = [&] { return dynamic_cast<game::GAchievementUnlockedScene*>(scenes->getTopScene()); };
    auto popupsInStack = [&] {
        int count = 0;
        for (SceneNode* s = scenes->getTopScene(); s; s = s->getSceneBelow()) {
            count += dynamic_cast<game::GAchievementUnlockedScene*>(s) ? 1 : 0;
        }
        return count;
    };
    // The pop-up on screen, held so that the next one cannot take its place
    // in memory unnoticed.
    CountedRef<SceneNode> current;
    // Waits for the next pop-up to stand still on top of the shop, alone.
    auto nextPopup = [&](int n) {
        return device_test::ScriptStep{"pop-up " + std::to_string(n), nullptr, [&, n] {
                                           game::GAchievementUnlockedScene* top = popup();
                                           if (!top || top == current.get() || !still(top)) return false;
                                           EXPECT_EQ(top->getSceneBelow(), shop) << "each pop-up lies on the shop";
                                           EXPECT_EQ(popupsInStack(), 1);
                                           current = CountedRef<SceneNode>::share(top);
                                           shown.push_back(n);
                                           return true;
                                       }};
    };
    // Great! closes the pop-up on screen: it leaves the top.
    auto great = [&](int n) {
        return device_test::ScriptStep{"great " + std::to_string(n),
                                       [&] { click(virtualCentre(scenes, current->findChild(makeNameId("OkButton"), -1))); },
                                       [&] { return scenes->getTopScene() != current.get(); }};
    };
    auto hostel = [&] { return buttonNamed(shop, "Hostel"); };

    std::vector<device_test::ScriptStep> steps = {
        {"map open", nullptr, [&] { return drawer->frames >= 3 && still(map); }},
        {"open shop", [&] { click(virtualCentre(scenes, map->findChild(makeNameId("ShopButton"), -1))); },
         [&] {
             for (SceneNode* s = scenes->getTopScene(); s && !shop; s = s->getSceneBelow()) {
                 shop = dynamic_cast<game::GShopScene*>(s);
             }
             if (!shop) return false;
             heldShop = CountedRef<SceneNode>::share(shop);
             money = shop->getMoney();
             return true;
         }},
        {"pointer away", [&] { hover(vector2df(1000, 20)); }, [] { return true; }},
        nextPopup(1),
        waitStep("pop-up 1 shown", 500),
        shot("lagging-popup-1"),
        great(1),
        nextPopup(2),
        waitStep("pop-up 2 shown", 500),
        shot("lagging-popup-2"),
        great(2),
        nextPopup(3),
        waitStep("pop-up 3 shown", 500),
        shot("lagging-popup-3"),
        great(3),
        {"shop again", nullptr, [&] { return still(shop); }},
        {"tutorial", nullptr,
         [&] { return shop->getTutorial() && shop->getTutorial()->getWindow()->isVisible(); }},
        waitStep("tutorial shown", 500),
        shot("lagging-after"),
        {"tutorial read", [&] { click(menu_window_test::virtualFaceCentre(scenes, shop->getTutorial()->getOkButton())); },
         [&] { return !shop->getTutorial(); }},
        {"hover bought", [&] { hover(virtualCentre(scenes, hostel())); },
         [&] {
             hintTitle = textOf(shop->getHint()->findChild(makeNameId("Title"), 1));
             return shop->getHint()->isVisible();
         }},
        waitStep("hint", 500),
        shot("bought-hint"),
        {"escape", [&] {
             CountedRef<Event> down(new KeyDownEvent(0, KeyCode::Escape, false, false));
             device->deliverEvent(down.get());
             CountedRef<Event> up(new KeyUpEvent(0, KeyCode::Escape, false, false));
             device->deliverEvent(up.get());
         },
         [&] { return still(map); }},
        waitStep("map again", 600),
        shot("lagging-map-after")};
    ASSERT_TRUE(play(steps));

    EXPECT_EQ(shown, (std::vector<int32_t>{1, 2, 3}));
    for (int32_t counter : {0, 2, 3}) {
        EXPECT_GE(tracker->getProgress(counter), tracker->getThreshold(counter)) << counter;
    }
    current.reset();
    EXPECT_EQ(player->getString("BoughtUpgrades"), bought) << "Great! bought nothing";
    EXPECT_EQ(shop ? shop->getMoney() : -1, money);
    EXPECT_EQ(money, 70000 - 55900);
    EXPECT_FALSE(player->getBool("ShowTutorialShop1"));
    // Back on the map nothing of the shop is left: no pop-up, no shop.
    std::vector<std::string> children;
    for (uint32_t i = 0; i < scenes->getChildCount(); ++i) {
        children.push_back(nameOfId(scenes->getChild(i)->getName()).c_str());
    }
    EXPECT_EQ(scenes->getTopScene(), map);
    EXPECT_EQ(popupsInStack(), 0);
    EXPECT_EQ(std::count_if(children.begin(), children.end(),
                            [](const std::string& name) { return name.find("Achievement") != std::string::npos; }),
              0)
        << "pop-ups left over the map";
    EXPECT_EQ(hintTitle, "Bought") << "the bought card's window";
    heldShop.reset();
    for (const auto& entry : log.entries()) EXPECT_LT(entry.level, LOG_ERROR) << entry.text << " " << entry.hint;
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShopAtSizeXvfbTest,
                         ::testing::Values(WindowSize{1024, 768, "shop-1024x768-"}, WindowSize{800, 600, "shop-800x600-"}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
