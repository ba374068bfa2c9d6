// A double click does one thing. On the shipped screens over the built
// content, without a window, with the pointer given to the device in window
// pixels and the game's time moved by updates through the device: each case
// clicks a control whose press puts another control under the pointer (a
// list's card, a screen's button, the same button in its other face). The
// two clicks of a double click (60 or 250 ms apart at the spot) do what the
// first does and no more; the same clicks 600 ms apart, or a few pixels
// apart, are two clicks and do what two clicks do.
#include "engine/content/CContentManager.h"
#include "engine/content/Dictionary.h"
#include "engine/content/ProfileStore.h"
#include "engine/controls/EditNode.h"
#include "engine/controls/MessageBoxNode.h"
#include "engine/controls/TabSceneNode.h"
#include "engine/core/ContentType.h"
#include "engine/core/Event.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/platform/EngineDevice.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/config/UpgradesConfiguration.h"
#include "game/flow/GInGameMenuScene.h"
#include "game/hud/GGamePlayScene.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"
#include "game/menus/GMapScene.h"
#include "game/menus/GOptionsScene.h"
#include "game/menus/GSelectPlayerScenes.h"
#include "game/menus/GShopScene.h"
#include "menus/BuiltContentAppTest.h"
#include "support/GameWindowTestSupport.h"
#include "support/SetUpNeeds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using game::GBuildingNode;

namespace {

class DoubleClickTest : public menu_tests::BuiltContentAppTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openBuiltContent());
        if (IsSkipped()) return;
        CountedRef<Content> levelTemplates(
            app->getContentManager()->load(ContentType::SceneNode, "levels/common/TemplateCollection.oscn", true));
        auto* collection = nodeCast<TemplateCollectionNode>(levelTemplates.get());
        ASSERT_TRUE(collection);
        app->getSceneManager(1)->setTemplateCollection(collection);
        showStart(new game::GBaseSceneNode(&context(), nullptr, nullptr));
    }

    void TearDown() override {
        leave();
        BuiltContentAppTest::TearDown();
    }

    // Back to the start scene, the level let go: ready for the next case.
    void leave() {
        if (hud && hud->getLevelScene()) hud->getLevelScene()->setPaused(true);
        if (app) {
            manager()->setScene(start.get());
            app->getSceneManager(1)->setScene(nullptr);
            update(10);
        }
        hud.reset();
        level = nullptr;
        building = nullptr;
    }
    // A player of their own for each case, who plays without the lessons.
    void freshPlayer() {
        addPlayer();
        player->setBool("ShowTutorialOn", false);
    }

    // Long enough for every opening and closing to end, and far enough from
    // any click before for the next to be a click of its own.
    void settle() {
        play(1000);
        playUntil([&] { return !manager()->isBusy(top()) && manager()->getDeferredChangeCount() == 0; }, 5000);
    }
    // Where a player clicks a control: the middle of its face as drawn.
    static vector2df spotOf(BaseNode* node) {
        float x = 0.0f, y = 0.0f;
        return device_test::buttonFaceCentre(node, x, y) ? vector2df(x, y) : device_test::centreOf(node);
    }
    // A setup click on the control, and the screens settled after it.
    bool clickAndSettle(BaseNode* node) {
        if (!node) return false;
        click(spotOf(node));
        settle();
        return true;
    }
    BaseNode* onTop(const char* name) const { return top() ? top()->findChild(makeNameId(name)) : nullptr; }
    template <class T>
    bool topIs() const {
        return dynamic_cast<T*>(top()) != nullptr && !manager()->isBusy(top());
    }

    // Opens a screen file over the start scene and lets it settle.
    bool openOverStart(const char* path) {
        if (!start->openScene(path, true)) return false;
        settle();
        return top() != start.get();
    }

    // Level <number> under the HUD, started the way the loading scene starts
    // it for a player who bought every card the shop has sold by then, its
    // objectives closed.
    bool openLevel(int number) {
        const int32_t location = (number - 1) + (number - 1) / 7;
        player->setInt("LevelIndex", location);
        player->setInt("MaxUnlockedLevelIndex", location);
        stringc bought;
        for (const auto& upgrade : app->getUpgradesConfiguration()->upgrades()) {
            if (!bought.empty()) bought += ";";
            bought += nameOfId(upgrade.first);
        }
        player->setString("BoughtUpgrades", bought.c_str());
        const std::string folder = "levels/level" + std::to_string(number) + "/";
        CountedRef<BaseNode> loadedLevel(app->getContentManager()->loadSceneNode((folder + "Level.oscn").c_str(), false));
        level = nodeCast<game::GGameLevelScene>(loadedLevel.get());
        CountedRef<BaseNode> loadedHud(app->getContentManager()->loadSceneNode("scenes/GamePlayScene.oscn", false));
        hud = CountedRef<game::GGamePlayScene>::share(nodeCast<game::GGamePlayScene>(loadedHud.get()));
        if (!level || !hud || !hud->startLevel(folder.c_str(), level)) return false;
        if (!manager()->setScene(hud.get())) return false;
        if (!playUntil([&] { return top() != hud.get() && !manager()->isBusy(top()); })) return false;
        if (!clickAndSettle(onTop("OkButton"))) return false;
        return top() == hud.get();
    }
    // A case that could not be set up says which screen or control it missed.
    BaseNode* missing(const char* what) {
        problem = what;
        return nullptr;
    }
    BaseNode* found(BaseNode* node, const char* what) { return node ? node : missing(what); }
    int32_t activeTab() const { return hud->getActionsTabs() ? hud->getActionsTabs()->getActiveTabIndex() : -1; }
    // A building of the level that the test picks.
    GBuildingNode* find(const std::function<bool(GBuildingNode*)>& wanted) const {
        for (GBuildingNode* b : level->buildings) {
            if (b && wanted(b)) return b;
        }
        return nullptr;
    }
    // Selects the building with a click on it; true once its panel shows.
    bool select(GBuildingNode* b, int32_t tab) {
        if (!b) return false;
        click(device_test::centreOf(b));
        settle();
        return hud->getSelectedBuilding() == b && activeTab() == tab;
    }
    BaseNode* tabChild(int32_t tab, const char* name) const {
        BaseNode* t = hud->getTab(tab);
        BaseNode* node = t ? t->findChild(makeNameId(name)) : nullptr;
        return node && node->isVisible() ? node : nullptr;
    }
    // The money, materials and workers as they stood before the clicks.
    struct Stock {
        float money = 0, materials = 0;
        int32_t workers = 0;
    };
    Stock stock() const { return Stock{level->money, level->materials, level->workers}; }

    CountedRef<game::GGamePlayScene> hud;
    game::GGameLevelScene* level = nullptr;
    GBuildingNode* building = nullptr;
    Stock before;
    size_t players = 0;
    std::string problem;
};

// What a case looks at after the clicks: "" when it holds, else what is seen.
using Look = std::function<std::string()>;

std::string unless(bool holds, const std::string& seen) { return holds ? std::string() : seen; }

}  // namespace

TEST_F(DoubleClickTest, TheSecondClickOfADoubleClickDoesNotPressWhatTheFirstBroughtUnderThePointer) {
    struct Case {
        const char* name;
        // Opens the screens; the control whose two clicks are looked at, or null.
        std::function<BaseNode*()> setUp;
        Look once;   // one click's doing, and nothing more
        Look twice;  // what two clicks do
    };
    const auto money = [&](float expected) {
        return unless(level->money == expected, "money " + std::to_string(level->money) + ", not " +
                                                    std::to_string(expected));
    };
    const Case cases[] = {
        {"level 14: Hotels on an empty site, the Grand Hotel card comes under the pointer",
         [&]() -> BaseNode* {
             if (!openLevel(14)) return missing("the level under the HUD");
             building = find([](GBuildingNode* b) {
                 return b->isOwnedByThePlayer() && b->getRecord() && b->getRecord()->Level == 0;
             });
             if (!select(building, 9)) return missing("the empty site's panel");
             before = stock();
             return found(tabChild(9, "HotelsButton"), "Hotels");
         },
         [&] {
             if (activeTab() != 0) return std::string("the hotel list is not shown");
             if (building->getJobState() != GBuildingNode::kNoJob) return std::string("a hotel is being built");
             if (level->materials != before.materials || level->workers != before.workers)
                 return std::string("materials or workers were taken");
             return money(before.money);
         },
         [&] {
             const game::GBuildingConfig* record = building->getRecord();
             return unless(building->getJobState() == GBuildingNode::kConstructionJob && record &&
                               stringc(nameOfId(record->Name)) == "HotelN51" && level->money < before.money,
                           "no Grand Hotel is being built");
         }},
        {"level 9: Buy on a neighbour's cafe, its Live music comes under the pointer",
         [&]() -> BaseNode* {
             if (!openLevel(9)) return missing("the level under the HUD");
             building = find([](GBuildingNode* b) {
                 return !b->isOwnedByThePlayer() && b->getRecord() && stringc(nameOfId(b->getRecord()->Name)) == "Cafe";
             });
             if (!building) return missing("the neighbour's cafe");
             // Put up for sale as the level's sale requests do.
             building->setForSale(true);
             building->notifySelection();
             if (!select(building, 6)) return missing("the cafe's buy panel");
             before = stock();
             before.money -= level->buyCost(building).money;
             return found(tabChild(6, "BuyButton"), "Buy");
         },
         [&] {
             if (!building->isOwnedByThePlayer()) return std::string("the cafe was not bought");
             if (building->featureState(0) != GBuildingNode::kFeatureReady) return std::string("live music started");
             return money(before.money);
         },
         [&] {
             return unless(building->isOwnedByThePlayer() && building->featureState(0) != GBuildingNode::kFeatureReady &&
                               level->money == before.money - 2500,
                           "the bought cafe plays no live music");
         }},
        {"a hotel's Sell, which turns into Keep",
         [&]() -> BaseNode* {
             if (!openLevel(14)) return missing("the level under the HUD");
             building = find([](GBuildingNode* b) {
                 return b->isOwnedByThePlayer() && b->getRecord() && b->getRecord()->Level > 0 &&
                        b->getRecord()->Type == 0 && !b->isForSale();
             });
             if (!select(building, 5)) return missing("the hotel's panel");
             return found(tabChild(5, "HotelButtonsNode") ? tabChild(5, "SellButton") : nullptr, "Sell");
         },
         [&] { return unless(building->isForSale(), "the hotel is not for sale"); },
         [&] { return unless(!building->isForSale(), "the hotel is still for sale"); }},
        {"a hotel's Pull down, which turns into Stop",
         [&]() -> BaseNode* {
             if (!openLevel(14)) return missing("the level under the HUD");
             building = find([](GBuildingNode* b) {
                 return b->isOwnedByThePlayer() && b->getRecord() && b->getRecord()->Level > 0 &&
                        b->getRecord()->Type == 0;
             });
             if (!select(building, 5)) return missing("the hotel's panel");
             return found(tabChild(5, "HotelButtonsNode") ? tabChild(5, "DestroyButton") : nullptr, "Pull down");
         },
         [&] {
             return unless(building->getJobState() == GBuildingNode::kDestructionJob, "the hotel is not pulled down");
         },
         [&] { return unless(building->getJobState() == GBuildingNode::kNoJob, "the pulling down goes on"); }},
        {"the name entry's Create, over Who is playing?'s New player",
         [&]() -> BaseNode* {
             if (!openOverStart("scenes/SelectPlayerScene.oscn")) return missing("Who is playing?");
             if (!clickAndSettle(onTop("NewPlayerButton")) || !topIs<game::GSelectPlayerInputNameScene>())
                 return missing("the name entry");
             auto* edit = dynamic_cast<EditNode*>(onTop("NameEdit"));
             if (!edit) return missing("the name field");
             edit->setText(L"Bob");
             CountedRef<ValueChangedEvent> changed(new ValueChangedEvent(edit));
             top()->handleEvent(changed.get());
             players = getProfileStore().getProfileCount();
             return found(onTop("OkButton"), "Create");
         },
         [&] {
             if (getProfileStore().getProfileCount() != players + 1) return std::string("no player was made");
             return unless(topIs<game::GSelectPlayerScene>(), "Who is playing? is not on top");
         },
         [&] { return unless(topIs<game::GSelectPlayerInputNameScene>(), "the name entry is not open again"); }},
        {"the name entry's Cancel, over Who is playing?'s Delete",
         [&]() -> BaseNode* {
             if (!openOverStart("scenes/SelectPlayerScene.oscn")) return missing("Who is playing?");
             if (!clickAndSettle(onTop("NewPlayerButton")) || !topIs<game::GSelectPlayerInputNameScene>())
                 return missing("the name entry");
             players = getProfileStore().getProfileCount();
             return found(onTop("CancelButton"), "Cancel");
         },
         [&] {
             if (getProfileStore().getProfileCount() != players) return std::string("the players changed");
             return unless(topIs<game::GSelectPlayerScene>(), "Who is playing? is not on top, asking nothing");
         },
         [&] { return unless(dynamic_cast<MessageBoxNode*>(top()) != nullptr, "no delete question"); }},
        {"the shop's Back to the map, over the map's Shop",
         [&]() -> BaseNode* {
             if (!openOverStart("scenes/MapScene.oscn")) return missing("the map");
             if (!clickAndSettle(onTop("ShopButton")) || !topIs<game::GShopScene>()) return missing("the shop");
             return found(onTop("BackButton"), "Back to the map");
         },
         [&] { return unless(topIs<game::GMapScene>(), "the map is not on top"); },
         [&] { return unless(topIs<game::GShopScene>(), "the shop is not open again"); }},
        {"the pause menu's Options' Back, over the pause menu's Quit game",
         [&]() -> BaseNode* {
             if (!openOverStart("scenes/InGameMenuScene.oscn")) return missing("the pause menu");
             if (!clickAndSettle(onTop("OptionsButton")) || !topIs<game::GOptionsScene>()) return missing("Options");
             return found(onTop("BackButton"), "Back");
         },
         [&] { return unless(topIs<game::GInGameMenuScene>(), "the pause menu is not on top"); },
         [&] {
             // Known by its scene's name: after the Options window test in
             // the same program its file loads as a plain scene, which asks
             // the question all the same.
             return unless(top() && top()->getName() == makeNameId("QuitConfirmationScene") && !manager()->isBusy(top()),
                           "no quit question");
         }},
    };
    // Two clicks at one spot within the double-click time are one double
    // click; later, or a few pixels apart, they are two clicks.
    const int32_t away = EngineDeviceBase::kDoubleClickDistance + 4;
    const struct {
        uint32_t gapMs;
        int32_t dx;
        bool oneClick;
    } ways[] = {{60, 0, true}, {250, 0, true}, {600, 0, false}, {250, away, false}};
    for (const Case& c : cases) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(way.gapMs) + " ms apart" +
                         (way.dx ? ", " + std::to_string(way.dx) + " pixels apart" : ""));
            leave();
            freshPlayer();
            frame();
            problem.clear();
            BaseNode* control = c.setUp();
            ASSERT_NE(control, nullptr) << "the case could not be set up: no " << problem;
            const vector2df spot = spotOf(control);
            click(spot);
            play(way.gapMs);
            click(spot + vector2df(static_cast<float>(way.dx), 0.0f));
            settle();
            const std::string seen = way.oneClick ? c.once() : c.twice();
            EXPECT_EQ(seen, "") << (way.oneClick ? "one thing done" : "two clicks' doing");
        }
    }
}
