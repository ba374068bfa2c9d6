// The HUD driven through its scene tree with the small test level running
// headless: the selection picks the tab, the buttons and lists reach the
// level's commands (and do nothing without a selected building), the counters
// and goals follow GLevelChangedEvent, the level end writes the player's
// progress once and only for a valid location, and a level completed while a
// pop-up covers the HUD continues only when the HUD is on top again.
#include "engine/content/Dictionary.h"
#include "engine/content/ProfileStore.h"
#include "engine/controls/ProgressBarNode.h"
#include "engine/controls/ButtonNode.h"
#include "engine/controls/CheckBoxNode.h"
#include "engine/controls/ListNode.h"
#include "engine/controls/TabSceneNode.h"
#include "engine/core/Event.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TextConvert.h"
#include "engine/core/TimerScheduler.h"
#include "engine/core/XmlReader.h"
#include "engine/visual/SpriteNode.h"
#include "engine/visual/TextNode.h"
#include "game/app/GGameApp.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/config/LevelConfig.h"
#include "game/config/LevelObjectives.h"
#include "game/config/UpgradesConfiguration.h"
#include "game/hud/GGamePlayScene.h"
#include "game/hud/HudOffers.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"
#include "support/HeadlessLevel.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>

using namespace engine;
using game::GBuildingNode;
using game::GGamePlayScene;
using testing_support::HeadlessLevel;
using testing_support::LogCapture;

namespace {

// ---- A HUD tree with every node the HUD binds ------------------------------------

// The parent holds the only reference to the new node.
template <class T = ControlNode>
T* add(BaseNode* parent, const char* name) {
    T* node = new T(nullptr, parent, nullptr);
    node->setName(makeNameId(name));
    node->release();
    return node;
}

void addInfo(BaseNode* tab) {
    BaseNode* info = add(tab, "BuildingInfoNode");
    add<TextNode>(info, "NameText");
    add<TextNode>(info, "StatsText");
    add<TextNode>(add(info, "BrokenNode"), "CostText");
    add<TextNode>(add(info, "DescriptionNode"), "Text");
}

CountedRef<GGamePlayScene> makeHud(bool withGameMenu = true) {
    CountedRef<GGamePlayScene> hud(new GGamePlayScene(nullptr, nullptr, nullptr));
    BaseNode* internal = add(hud.get(), "InternalGamePlayScene");
    if (!withGameMenu) {
        hud->onLoaded();
        return hud;
    }
    BaseNode* menu = add(internal, "GameMenu");
    BaseNode* money = add(menu, "MoneyNode");
    add<TextNode>(money, "MoneyText");
    add<TextNode>(money, "IncomeText");
    add<ProgressBarNode>(money, "ProgressBar");
    BaseNode* rating = add(menu, "RatingNode");
    add<TextNode>(rating, "ProgressBarText");
    add<ProgressBarNode>(rating, "ProgressBar");
    for (const char* star : {"Star1", "Star2", "Star4"}) add(rating, star);  // Star3, 5, 6 missing
    BaseNode* time = add(menu, "TimeNode");
    add<TextNode>(time, "TimeText");
    add<TextNode>(time, "TargetTimeText");
    add(time, "LongArrow");
    BaseNode* goals = add(menu, "GoalsNode");
    add<CheckBoxNode>(goals, "A");
    add(goals, "NotAGoal");
    add<CheckBoxNode>(goals, "B");
    add<TextNode>(menu, "MaterialsAmountTabText");
    add<TextNode>(menu, "WorkersAmountTabText");
    for (const char* tooltip : {"IncomeGuestsInfoNode", "GuestsInfoNode", "MaterialsWorkersTooltipNode",
                                "WorkersInfoNode", "MoneyInfoNode", "FeatureInfoNode", "StopInfoNode"}) {
        BaseNode* node = add(menu, tooltip);
        node->setVisible(false);
        node->setBounds(vector3df(200, 0, 0));
        for (const char* text :
             {"NameText", "MaterialsText", "WorkersText", "MoneyText", "Text", "IncomeText", "GuestsText"}) {
            add<TextNode>(node, text);
        }
    }
    TabSceneNode* tabs = add<TabSceneNode>(menu, "ActionsTabScene");
    tabs->setTabsCount(10);
    BaseNode* tab[10];
    for (int i = 0; i < 10; ++i) tab[i] = add(tabs, ("Tab" + std::to_string(i + 1)).c_str());
    const char* lists[] = {"HotelsBuildList", "FactoriesBuildList", "JoysBuildList"};
    for (int i = 0; i < 3; ++i) {
        add<ListNode>(tab[i], lists[i]);
        for (const char* name : {"HintText", "Label", "LabelText"}) add<TextNode>(tab[i], name);
        addInfo(tab[i]);
    }
    const char* offers[] = {"BuyMaterialsList", "TrainWorkersList"};
    for (int i = 3; i < 5; ++i) {
        BaseNode* progress = add(tab[i], "ProgressNode");
        add<ProgressBarNode>(progress, "ProgressBar");
        add<TextNode>(progress, "Text");
        add<ListNode>(add(tab[i], "ButtonsNode"), offers[i - 3]);
        add<TextNode>(tab[i], "HintText");
    }
    BaseNode* progress = add(tab[5], "ProgressNode");
    add<TextNode>(progress, "HintText");
    add<TextNode>(progress, "Text");
    add<ProgressBarNode>(progress, "ProgressBar");
    add(progress, "AbortButton");
    add<TextNode>(tab[5], "HintText");
    BaseNode* hotel = add(tab[5], "HotelButtonsNode");
    for (const char* name : {"UpgradeButton", "DestroyButton", "SellButton", "RepairButton", "CustomAction1Button"}) {
        add(hotel, name);
    }
    add<ButtonNode>(hotel, "ActiveFeature1Button");
    BaseNode* joy = add(tab[5], "JoyButtonsNode");
    for (const char* name : {"DestroyButton", "SellButton", "ActiveFeature1Button", "ActiveFeature2Button",
                             "CleanButton"}) {
        add<ButtonNode>(joy, name);
    }
    add(add(tab[5], "CustomServiceButtonsNode"), "CustomServeButton");
    addInfo(tab[5]);
    add(tab[6], "BuyButton");
    add<TextNode>(tab[6], "PriceText");
    add<TextNode>(tab[6], "HintText");
    addInfo(tab[6]);
    BaseNode* statsRating = add(tab[7], "RatingNode");
    for (int n = 1; n <= 6; ++n) add(statsRating, ("Star" + std::to_string(n)).c_str());
    BaseNode* statsGoals = add(tab[7], "GoalsNode");
    add<CheckBoxNode>(statsGoals, "Goal1");
    add(statsGoals, "Goal2");  // not a check box: bound as null
    for (const char* name : {"LevelText", "MoneyText", "IncomeText", "GuestsText"}) add<TextNode>(tab[7], name);
    add<TextNode>(tab[8], "OfferPriceText");
    add<TextNode>(tab[8], "HintText");
    addInfo(tab[8]);
    for (const char* name : {"HotelsButton", "JoysButton", "FactoriesButton", "SellButton"}) add(tab[9], name);
    add<TextNode>(tab[9], "HintText");
    addInfo(tab[9]);
    tabs->onLoaded();
    hud->onLoaded();
    return hud;
}

// The small level with the build lists' type names.
testing_support::SmallContent hudContent() {
    testing_support::SmallContent content;
    const std::pair<const char*, const char*> renames[] = {
        {"Hotel1", "Camping1"}, {"Hotel2", "Camping2"}, {"\"Shop\"", "\"Cafe\""}, {"\"Depot\"", "\"TruckStation\""}};
    for (std::string* text : {&content.buildings, &content.upgrades, &content.level}) {
        for (const auto& rename : renames) {
            for (size_t at = text->find(rename.first); at != std::string::npos;
                 at = text->find(rename.first, at + std::string(rename.second).size())) {
                text->replace(at, std::string(rename.first).size(), rename.second);
            }
        }
    }
    // Every kind may be built in this level.
    const std::string properties = "<Properties>";
    content.configuration.insert(content.configuration.find(properties) + properties.size(),
                                 "<string Name=\"AvailableBuildingsForBuild\" "
                                 "Value=\"Camping1;Camping2;Cafe;TruckStation;Garden;Ruin\"/>");
    // The garden has a feature of its own (a joy's feature button) and the
    // campings and the ruin a name, so that their price shows in their title.
    const std::string garden = "<string Name=\"Name\" Value=\"Garden\"/>";
    const size_t gardenEnd = content.buildings.find("</Properties>", content.buildings.find(garden)) +
                             std::string("</Properties>").size();
    content.buildings.insert(gardenEnd,
                             "<ActiveFeature DurationTime=\"1000\" RechargeTime=\"3000\" MoneyCost=\"75\" "
                             "Name=\"%Show%\"><Feature Type=\"BoostIncome\"/></ActiveFeature>"
                             // A second feature, which no card of the small catalogue sells.
                             "<ActiveFeature DurationTime=\"1000\" RechargeTime=\"3000\" MoneyCost=\"90\" "
                             "Name=\"%Show2%\" ButtonInfoText=\"Put on the late show\">"
                             "<Feature Type=\"BoostIncome\"/></ActiveFeature>");
    for (const char* camping : {"Camping1", "Camping2"}) {
        const std::string name = std::string("<string Name=\"Name\" Value=\"") + camping + "\"/>";
        content.buildings.insert(content.buildings.find(name) + name.size(),
                                 "<string Name=\"DisplayName\" Value=\"Camp\"/>");
    }
    const std::string ruin = "<string Name=\"Name\" Value=\"Ruin\"/>";
    content.buildings.insert(content.buildings.find(ruin) + ruin.size(), "<string Name=\"DisplayName\" Value=\"Mill\"/>");
    // The ruin's feature (a one-off building's serve button) has a name.
    const std::string ruinFeature = "<ActiveFeature ";
    content.buildings.insert(content.buildings.find(ruinFeature, content.buildings.find(ruin)) + ruinFeature.size(),
                             "Name=\"%Tour%\" ");
    // The campings' feature (a hotel's feature button) has a name too.
    const std::string feature = "<ActiveFeature ";
    content.buildings.insert(content.buildings.find(feature) + feature.size(), "Name=\"%Breakfast%\" ");
    return content;
}

class GamePlaySceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessLevel::writeContent(folder.path().string(), hudContent());
        std::ofstream(folder.path() / "Dictionary.xml")
            << "<?xml version=\"1.0\"?>\n<Dictionary><s n=\"MoneyDollar\">$#p</s><s n=\"GuestsSign\">#p guests</s>"
               "<s n=\"GamePlay_MONEY\">Money #p</s><s n=\"Obj_Money\">Have #p</s>"
               "<s n=\"Bld_Test\">Earns 10%% more</s><s n=\"Camp\">Camp</s><s n=\"Mill\">Mill</s><s n=\"Show\">Show</s><s n=\"Breakfast\">Breakfast</s>"
               "<s n=\"Hint_StopKeepsMoney\">Back but #p</s><s n=\"Hint_StopGivesBack\">All back</s>"
               "<s n=\"Hud_FeatureActive\">On #p s</s><s n=\"Hud_FeatureRecharging\">Ready in #p s</s>"
               "<s n=\"Hud_FeatureLocked\">Locked</s><s n=\"GamePlay_SaleValue\">sells for #p</s>"
               "<s n=\"GamePlay_Value\">worth #p</s>"
               "<s n=\"Hint_BuildTabBuild\">Build #p</s>"
               "<s n=\"Hint_BuildTabShort\">Need #p</s><s n=\"Hint_NeedMoney\">#p more</s>"
               "<s n=\"Hint_NeedMaterials\">#p materials</s><s n=\"Hint_NeedWorkers\">#p workers</s>"
               "<s n=\"Hint_NeedWorker\">a worker</s><s n=\"Hint_BuildTabOneOff\">One #p only</s>"
               "<s n=\"Hint_BuildTabPlaceBusy\">Busy</s><s n=\"Cafe\">Cafe</s>"
               "<s n=\"Hud_BrokenRepair\">Broken: repair for #p</s><s n=\"GamePlay_ServedGuests\">Serves #p</s>"
               "<s n=\"Hint_MaterialsBuy\">Buy #p materials for $#p</s><s n=\"Hint_WorkersBuy\">Hire #p for $#p</s>"
               "<s n=\"Hint_MaterialsCantBuy\">Short #p for #p materials</s>"
               "<s n=\"Hint_WorkersCantBuy\">Short #p for #p workers</s>"
               "<s n=\"Hint_WorkerBuy\">Hire #p for $#p</s><s n=\"Hint_WorkerCantBuy\">Short #p for #p worker</s>"
               "<s n=\"GamePlay_Income\">$#p a day</s><s n=\"GamePlay_RunPay\">+ $#p more during this run</s>"
               "<s n=\"Tour\">Tour</s><s n=\"Show2\">Late show</s>"
               "<s n=\"GamePlay_RunPausedBroken\">Paused: + $#p once repaired</s>"
               "<s n=\"GamePlay_RunPausedDirty\">Paused: + $#p once cleaned</s>"
               "<s n=\"Hud_FeatureLater\">After level #p</s>"
               "<s n=\"Hint_BuildingTabFeatureLater\">In the shop after level #p</s>"
               "</Dictionary>\n";
        dictionary.load((folder.path() / "Dictionary.xml").string().c_str());
        ASSERT_TRUE(level.load(folder.path().string(), "levels/test/")) << level.failure();
        // After the load, which may make the engine and its own dictionary.
        previousDictionary = getCurrentDictionary();
        setCurrentDictionary(&dictionary);
        hud = makeHud();
        hud->setLevelScene(level.scene());
        clearPlayers();
    }
    void TearDown() override {
        clearPlayers();
        setCurrentDictionary(previousDictionary);
    }
    static void clearPlayers() {
        ProfileStore& store = getProfileStore();
        while (store.getProfileCount() > 0) store.removeProfile(0);
    }

    game::GGameLevelScene* scene() const { return level.scene(); }
    GBuildingNode* select(const char* place) {
        GBuildingNode* building = place ? level.building(place) : nullptr;
        GBuildingNode* previous = scene()->selectedBuilding();
        if (building) {
            building->setFocused(true);
        } else if (previous) {
            previous->setFocused(false);
        }
        CountedRef<game::GBuildingSelectionEvent> event(new game::GBuildingSelectionEvent(building, previous));
        EXPECT_TRUE(hud->handleEvent(event.get()));
        return building;
    }
    int32_t activeTab() const { return hud->getActionsTabs()->getActiveTabIndex(); }
    bool press(const char* name) {
        // The HUD knows its buttons by name, wherever they are.
        CountedRef<BaseNode> button(new ControlNode(nullptr, nullptr, nullptr));
        button->setName(makeNameId(name));
        CountedRef<NodePressedEvent> event(new NodePressedEvent(button.get()));
        return hud->onNodePressed(event.get());
    }
    bool pressItem(ListNode* list, int32_t item) {
        CountedRef<ListItemPressedEvent> event(new ListItemPressedEvent(list, item));
        return hud->onListItemPressed(event.get());
    }
    void levelChanged() {
        CountedRef<game::GLevelChangedEvent> event(new game::GLevelChangedEvent());
        EXPECT_TRUE(hud->handleEvent(event.get()));
    }
    TextNode* text(BaseNode* parent, const char* name) {
        return nodeCast<TextNode>(parent->findChild(makeNameId(name), 1));
    }
    BaseNode* find(BaseNode* parent, const char* name) { return parent->findChild(makeNameId(name), 1); }
    // Hovers a button of that name placed at x in a parent placed at parentX.
    void hoverButton(const char* name, float x = 0.0f, float parentX = 0.0f, bool enabled = true) {
        CountedRef<ControlNode> parent(new ControlNode(nullptr, nullptr, nullptr));
        parent->setPosition(vector3df(parentX, 0, 0));
        ControlNode* button = add(parent.get(), name);
        button->setPosition(vector3df(x, 10, 0));
        button->setEnabled(enabled);
        CountedRef<NodeHoveredEvent> event(new NodeHoveredEvent(nullptr, button));
        hud->onNodeHovered(event.get());
    }
    void hoverItem(ListNode* list, int32_t item) {
        CountedRef<ListItemHoveredEvent> event(new ListItemHoveredEvent(list, item));
        hud->onListItemHovered(event.get());
    }
    ListNode* offerList(int32_t tab, const char* name) {
        return nodeCast<ListNode>(find(find(hud->getTab(tab), "ButtonsNode"), name));
    }

    testing_support::TempDir folder;
    Dictionary dictionary;
    IDictionary* previousDictionary = nullptr;
    HeadlessLevel level;
    CountedRef<GGamePlayScene> hud;
};

}  // namespace

TEST(GamePlaySceneBinding, BindsNamedNodesOfTheirTypeAndNothingWithoutTheGameMenu) {
    CountedRef<GGamePlayScene> bare = makeHud(false);
    EXPECT_NE(bare->getInternalScene(), nullptr);
    EXPECT_EQ(bare->getGameMenu(), nullptr);
    EXPECT_EQ(bare->getActionsTabs(), nullptr);
    EXPECT_TRUE(bare->getMenuStars().empty());

    CountedRef<GGamePlayScene> hud = makeHud();
    EXPECT_NE(hud->getMoneyText(), nullptr);
    EXPECT_NE(hud->getDayBar(), nullptr);
    EXPECT_EQ(hud->getClockSector(), nullptr);
    // Six stars with the missing ones as null entries; four statistics goals
    // with the one that is no check box null; menu goals only the check boxes.
    ASSERT_EQ(hud->getMenuStars().size(), 6u);
    EXPECT_NE(hud->getMenuStars()[1], nullptr);
    EXPECT_EQ(hud->getMenuStars()[2], nullptr);
    EXPECT_EQ(hud->getStatisticsStars().size(), 6u);
    ASSERT_EQ(hud->getStatisticsGoals().size(), 4u);
    EXPECT_NE(hud->getStatisticsGoals()[0], nullptr);
    EXPECT_EQ(hud->getStatisticsGoals()[1], nullptr);
    EXPECT_EQ(hud->getMenuGoals().size(), 2u);
    for (int i = 0; i < GGamePlayScene::kTabCount; ++i) EXPECT_NE(hud->getTab(i), nullptr) << i;
    EXPECT_NE(hud->getBuildList(GGamePlayScene::kJoysKind), nullptr);
    EXPECT_EQ(hud->getBuildList(3), nullptr);
}

TEST_F(GamePlaySceneTest, SelectionPicksTheTabOfTheBuilding) {
    struct Case {
        const char* place;  // null: a click on the ground
        int32_t tab;
    };
    const Case cases[] = {
        {"Place01", 9},  // owned empty place
        {"Place02", 5},  // owned hotel
        {"Place04", 6},  // not owned
        {"Place05", 6},  // a neighbour's empty place: the panel says whose it is
        {nullptr, 7},    // nothing selected: statistics
    };
    level.building("Place05")->setOwned(false);
    for (const Case& c : cases) {
        select(c.place);
        EXPECT_EQ(activeTab(), c.tab) << (c.place ? c.place : "ground");
    }
    // An owned building with a buyer's call shows the offer only while it is for sale.
    GBuildingNode* hotel = level.building("Place02");
    hotel->setBuyRequestPending(true);
    select("Place02");
    EXPECT_EQ(activeTab(), 5);
    hotel->setForSale(true);
    hotel->setBuyRequestPending(true);
    select("Place01");
    select("Place02");
    EXPECT_EQ(activeTab(), 8);
}

TEST_F(GamePlaySceneTest, BuildListsShowAvailableTypesAndABuildGoesToTheLevel) {
    hud->fillHotelsList();
    ListNode* hotels = hud->getBuildList(GGamePlayScene::kHotelsKind);
    ASSERT_EQ(hotels->getItemCount(), 6);
    // Camping1 is known and available; the other hotel types are unknown here
    // and stay as they were.
    EXPECT_NE(hotels->getItemData(0), nullptr);
    EXPECT_EQ(hotels->getItemData(1), nullptr);

    GBuildingNode* place = select("Place01");
    EXPECT_TRUE(press("HotelsButton"));
    EXPECT_EQ(activeTab(), 0);
    EXPECT_TRUE(pressItem(hotels, 0));
    EXPECT_EQ(place->getJobState(), GBuildingNode::kConstructionJob);
    EXPECT_EQ(activeTab(), 5);
    // The construction can be stopped from the progress panel.
    EXPECT_TRUE(press("AbortButton"));
    EXPECT_EQ(place->getJobState(), GBuildingNode::kNoJob);

    // A Type 1 kind is offered once per level: the Cafe stands already.
    hud->fillJoysList();
    hud->refreshBuildList(GGamePlayScene::kJoysKind);
    ListNode* joys = hud->getBuildList(GGamePlayScene::kJoysKind);
    ASSERT_NE(joys->getItemData(0), nullptr);  // Cafe
    EXPECT_FALSE(joys->isItemEnabled(0));
    EXPECT_TRUE(joys->isItemEnabled(4));  // Garden
}

TEST_F(GamePlaySceneTest, BuildingButtonsCallTheLevelCommands) {
    GBuildingNode* hotel = select("Place02");
    EXPECT_TRUE(press("SellButton"));
    EXPECT_TRUE(hotel->isForSale());
    EXPECT_TRUE(press("SellButton"));
    EXPECT_FALSE(hotel->isForSale());

    EXPECT_TRUE(press("UpgradeButton"));
    EXPECT_EQ(hotel->getJobState(), GBuildingNode::kConstructionJob);
    level.advance(3000);
    EXPECT_EQ(hotel->getJobState(), GBuildingNode::kNoJob);

    hotel->setCondition(GBuildingNode::kBroken);
    EXPECT_TRUE(press("RepairButton"));
    EXPECT_EQ(hotel->getJobState(), GBuildingNode::kMaintenanceJob);
    level.advance(2000);

    GBuildingNode* garden = select("Place03");
    garden->setCondition(GBuildingNode::kDirty);
    EXPECT_TRUE(press("CleanButton"));
    EXPECT_EQ(garden->getJobState(), GBuildingNode::kMaintenanceJob);
    level.advance(2000);
    EXPECT_TRUE(press("DestroyButton"));
    EXPECT_EQ(garden->getJobState(), GBuildingNode::kDestructionJob);

    GBuildingNode* other = select("Place04");
    other->setForSale(true);
    const float money = scene()->money;
    EXPECT_TRUE(press("BuyButton"));
    EXPECT_TRUE(other->isOwnedByThePlayer());
    EXPECT_LT(scene()->money, money);
    EXPECT_EQ(activeTab(), 5);

    hud->fillMaterialsList();
    ListNode* materials = nodeCast<ListNode>(
        hud->getTab(3)->findChild(makeNameId("ButtonsNode"), 1)->findChild(makeNameId("BuyMaterialsList"), 1));
    ASSERT_NE(materials, nullptr);
    if (materials->getItemCount() > 0) {
        EXPECT_TRUE(pressItem(materials, 0));
        EXPECT_GE(scene()->materialCountdown, 0.0f);
    }
}

TEST_F(GamePlaySceneTest, ButtonsWithoutASelectedBuildingDoNothing) {
    select("Place02");
    select(nullptr);
    LogCapture log;
    const float money = scene()->money;
    for (const char* button : {"DestroyButton", "UpgradeButton", "RepairButton", "CleanButton", "AbortButton",
                               "SellButton", "BuyButton", "CustomServeButton", "ActiveFeature1Button"}) {
        EXPECT_TRUE(press(button)) << button;
    }
    for (const char* button : {"AcceptSellOfferButton", "DeclineSellOfferButton"}) EXPECT_FALSE(press(button));
    EXPECT_EQ(scene()->money, money);
    EXPECT_FALSE(log.hasErrors());
    EXPECT_EQ(level.building("Place02")->getJobState(), GBuildingNode::kNoJob);
}

TEST_F(GamePlaySceneTest, ABusVisitCannotBeAborted) {
    GBuildingNode* hotel = level.building("Place02");
    hotel->setCondition(GBuildingNode::kBusVisitRequest);
    select("Place02");
    EXPECT_TRUE(press("CustomServeButton"));
    ASSERT_EQ(hotel->getJobState(), GBuildingNode::kMaintenanceJob);
    hud->refreshBuildingTab();
    BaseNode* abort = hud->getTab(5)->findChild(makeNameId("ProgressNode"), 1)->findChild(makeNameId("AbortButton"), 1);
    EXPECT_FALSE(abort->isVisible());
    EXPECT_FALSE(press("AbortButton"));
    EXPECT_EQ(hotel->getJobState(), GBuildingNode::kMaintenanceJob);
}

TEST_F(GamePlaySceneTest, CountersFollowTheLevel) {
    scene()->money = 1234567.9f;
    scene()->dailyIncome = 99.5f;
    scene()->materials = 42.7f;
    scene()->workers = 3;
    scene()->workersHired = 10;
    levelChanged();
    EXPECT_EQ(hud->getMoneyText()->getText(), stringw(L"$1,234,568"));
    EXPECT_EQ(hud->getIncomeText()->getText(), stringw(L"$100"));
    EXPECT_EQ(hud->getMaterialsAmountText()->getText(), stringw(L"42"));
    EXPECT_EQ(hud->getWorkersAmountText()->getText(), stringw(L"3/10"));
    EXPECT_EQ(text(hud->getTab(7), "MoneyText")->getText(), stringw(L"Money 1,234,568"));
    // One objective, never met: the first goal box shows it unchecked, the
    // second is left alone.
    ASSERT_EQ(hud->getMenuGoals().size(), 2u);
    EXPECT_FALSE(hud->getMenuGoals()[0]->isChecked());
    EXPECT_FALSE(hud->getMenuGoals()[0]->getText().empty());
    EXPECT_TRUE(hud->getMenuGoals()[1]->getText().empty());

    // A fortune past the int range shows the largest amount, never a debt.
    scene()->money = 3.0e9f;
    scene()->materials = 5.0e9f;
    levelChanged();
    EXPECT_EQ(hud->getMoneyText()->getText(), stringw(L"$2,147,483,647"));
    EXPECT_EQ(hud->getMaterialsAmountText()->getText(), stringw(L"2147483647"));
}

// The money counter, the statistics and the money goal read one figure for
// any money, fractions included, and the goal is ticked exactly when the
// counter shows its target: never met while the counter shows less, never
// open while it shows the target.
TEST_F(GamePlaySceneTest, TheMoneyCounterAndTheMoneyGoalReadOneFigure) {
    auto* goal = dynamic_cast<game::MoneyObjective*>(hud->getLevelConfig()->objectives->at(0));
    ASSERT_TRUE(goal);
    goal->value = 96000.0f;
    struct Case {
        float money;
        const wchar_t* figure;
        bool met;
    } cases[] = {
        {60812.2f, L"60,812", false}, {60812.5f, L"60,813", false}, {60812.7f, L"60,813", false},
        {95999.4f, L"95,999", false}, {95999.5f, L"96,000", true},  {96000.0f, L"96,000", true},
    };
    const auto shown = [](const stringw& text) { return std::wstring(text.c_str()); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        scene()->money = c.money;
        levelChanged();
        const std::wstring figure(c.figure);
        EXPECT_EQ(shown(hud->getMoneyText()->getText()), L"$" + figure);
        EXPECT_EQ(shown(text(hud->getTab(7), "MoneyText")->getText()), L"Money " + figure);
        const std::wstring goalText = shown(hud->getMenuGoals()[0]->getText());
        EXPECT_EQ(hud->getMenuGoals()[0]->isChecked(), c.met) << narrow(goalText.c_str()).c_str();
        EXPECT_EQ(goal->isMet(scene()->stateView()), c.met);
        if (!c.met) {
            EXPECT_NE(goalText.find(L"($" + figure + L"/$96,000)"), std::wstring::npos) << narrow(goalText.c_str()).c_str();
        }
    }
}

TEST_F(GamePlaySceneTest, LevelEndWritesProgressOnceAndOnlyForAValidLocation) {
    ProfileStore& store = getProfileStore();
    ASSERT_TRUE(store.addProfile(L"Ann"));
    store.selectProfile(0);
    ProfileParameters* player = store.getCurrentProfile();
    game::GLevelConfig* config = scene()->levelConfig;
    config->score = 100;
    config->expertScore = 150;
    config->levelTime = 60;
    scene()->totalTimeMs = 30000.0f;

    struct Case {
        int32_t levelIndex;
        int32_t maxUnlocked;
        const char* scoresBefore;
        const char* scoresAfter;  // null: nothing written
        int32_t maxAfter, indexAfter;
        float gained;  // the level's scoreGained: the total above the stored best
        int32_t previousBest;  // the stored best before the play, for the results
    };
    const Case cases[] = {
        {5, 4, "7;8", "7;8;0;0;0;150", 5, 6, 150.0f, 0},  // within the level time: the expert score
        {1, 7, "7;200", "7;200", 7, 1, 0.0f, 200},         // a replay below the best score
        {1, 7, "7;100", "7;150", 7, 1, 50.0f, 100},        // a replay above it
        {-1, -1, "", nullptr, -1, -1, 150.0f, 0},
        {1000000, -1, "", nullptr, -1, 1000000, 150.0f, 0},
    };
    for (const Case& c : cases) {
        player->setInt("LevelIndex", c.levelIndex);
        player->setInt("MaxUnlockedLevelIndex", c.maxUnlocked);
        player->setString("Scores", c.scoresBefore);
        player->setString("Times", "");
        scene()->scoreGained = 0.0f;
        scene()->playScore = 0;
        CountedRef<GGamePlayScene> fresh = makeHud();
        fresh->setLevelScene(scene());
        LogCapture log;
        EXPECT_TRUE(fresh->endLevel(false));
        EXPECT_EQ(player->getInt("MaxUnlockedLevelIndex"), c.maxAfter) << c.levelIndex;
        EXPECT_EQ(player->getInt("LevelIndex"), c.indexAfter) << c.levelIndex;
        EXPECT_EQ(scene()->scoreGained, c.gained) << c.levelIndex;
        EXPECT_EQ(scene()->previousBest, c.previousBest) << c.levelIndex;
        // The play's own score, whatever the best, for the results' lines.
        EXPECT_EQ(scene()->playScore, 150) << c.levelIndex;
        if (c.scoresAfter) {
            EXPECT_EQ(std::string(player->getString("Scores").c_str()), c.scoresAfter) << c.levelIndex;
            EXPECT_FALSE(std::string(player->getString("Times").c_str()).empty());
        } else {
            EXPECT_EQ(std::string(player->getString("Scores").c_str()), "") << c.levelIndex;
            EXPECT_EQ(std::string(player->getString("Times").c_str()), "") << c.levelIndex;
            EXPECT_TRUE(log.hasErrors());
        }
        // A second end (the developer key, then the objectives met) writes nothing more.
        player->setInt("MaxUnlockedLevelIndex", -1);
        EXPECT_TRUE(fresh->endLevel(true));
        EXPECT_EQ(player->getInt("MaxUnlockedLevelIndex"), -1);
        EXPECT_TRUE(fresh->hasLevelEnded());
    }
}

TEST_F(GamePlaySceneTest, LevelEndWritesNoProgressPastTheLastLocationOfTheMap) {
    // The map last shown had three locations; after the last was won the
    // stored index may point one past it.
    ProfileStore& store = getProfileStore();
    ASSERT_TRUE(store.addProfile(L"Ann"));
    store.selectProfile(0);
    ProfileParameters* player = store.getCurrentProfile();
    CountedRef<game::GGameApp> app(new game::GGameApp());
    game::setGameServices(app.get());
    app->setMapLocationCount(3);
    scene()->levelConfig->score = 100;
    scene()->levelConfig->levelTime = 10;  // over time: the plain score
    scene()->totalTimeMs = 30000.0f;
    const struct {
        int32_t levelIndex;
        const char* scoresAfter;
        int32_t maxAfter;
    } cases[] = {{3, "10;20;30", 2}, {2, "10;20;100", 2}};
    for (const auto& c : cases) {
        player->setInt("LevelIndex", c.levelIndex);
        player->setInt("MaxUnlockedLevelIndex", 2);
        player->setString("Scores", "10;20;30");
        scene()->scoreGained = 0.0f;
        scene()->playScore = 0;
        CountedRef<GGamePlayScene> fresh = makeHud();
        fresh->setLevelScene(scene());
        LogCapture log;
        EXPECT_TRUE(fresh->endLevel(false));
        EXPECT_EQ(std::string(player->getString("Scores").c_str()), c.scoresAfter) << c.levelIndex;
        EXPECT_EQ(player->getInt("MaxUnlockedLevelIndex"), c.maxAfter) << c.levelIndex;
        bool refused = false;
        for (const auto& entry : log.entries())
            refused = refused || entry.text.find("level index is out of range") != std::string::npos;
        EXPECT_EQ(refused, c.levelIndex == 3) << c.levelIndex;
    }
    game::setGameServices(nullptr);
}

TEST_F(GamePlaySceneTest, ACompletionUnderAPopUpContinuesWhenTheHudIsOnTopAgain) {
    CountedRef<SceneManager> manager(new SceneManager(nullptr, nullptr, nullptr));
    CountedRef<TimerScheduler> scheduler(new TimerScheduler());
    manager->setTimerScheduler(scheduler.get());
    manager->setScene(hud.get());
    manager->onTimer(0);
    EXPECT_EQ(hud->getPendingAction(), 1);  // the objectives come first
    hud->onTimer(20);
    EXPECT_EQ(hud->getPendingAction(), 0);

    CountedRef<game::GBaseSceneNode> popup(new game::GBaseSceneNode(nullptr, nullptr, nullptr));
    ASSERT_TRUE(manager->pushScene(hud.get(), popup.get()));
    manager->onTimer(0);
    scene()->totalTimeMs = 401000.0f;
    {
        LogCapture log;
        CountedRef<game::GLevelCompletedEvent> completed(new game::GLevelCompletedEvent());
        EXPECT_TRUE(hud->handleEvent(completed.get()));
        EXPECT_TRUE(hud->hasLevelEnded());
        // Nothing opens over the pop-up.
        EXPECT_FALSE(log.contains("LevelCompletedScene"));
        EXPECT_EQ(manager->getTopScene(), popup.get());
    }
    ASSERT_TRUE(popup->closeScene());
    manager->onTimer(0);
    EXPECT_EQ(manager->getTopScene(), hud.get());
    EXPECT_EQ(hud->getPendingAction(), 3);
    LogCapture log;
    hud->onTimer(20);
    EXPECT_TRUE(log.contains("scenes/LevelCompletedScene.oscn"));
    // The clock behind the results keeps the level's time (an achievement's
    // pop-up at the end reveals the HUD just before the results cover it).
    EXPECT_STREQ(stringc(hud->getTimeText()->getText()).c_str(), "06:41");
    manager->setScene(nullptr);
    manager->onTimer(0);
    manager->setTimerScheduler(nullptr);
}

TEST_F(GamePlaySceneTest, EscOpensTheMenuAndTheLevelKeysNeedDeveloperMode) {
    struct Case {
        int32_t key;
        float money, materials;
        int32_t workers;
    };
    const Case cases[] = {
        {107, 200000.0f, 500.0f, 10},  // numeric-pad plus
        {189, 0.0f, 500.0f, 10},       // minus
        {106, 100000.0f, 1500.0f, 10}, // numeric-pad multiply
        {111, 100000.0f, 500.0f, 11},  // numeric-pad divide
    };
    const bool developer = game::developerModeEnabled;
    for (const bool mode : {false, true}) {
        game::developerModeEnabled = mode;
        for (const Case& c : cases) {
            scene()->money = 100000.0f;
            scene()->materials = 500.0f;
            scene()->workers = 10;
            CountedRef<KeyUpEvent> key(new KeyUpEvent(0, c.key, false, false));
            EXPECT_EQ(hud->onEvent32(key.get()), mode) << c.key;
            EXPECT_EQ(scene()->money, mode ? c.money : 100000.0f) << c.key;
            EXPECT_EQ(scene()->materials, mode ? c.materials : 500.0f) << c.key;
            EXPECT_EQ(scene()->workers, mode ? c.workers : 10) << c.key;
        }
        if (mode) {
            scene()->money = 1234.0f;
            CountedRef<KeyUpEvent> key(new KeyUpEvent(0, 107, false, false));
            hud->onEvent32(key.get());
            EXPECT_EQ(hud->getMoneyText()->getText(), stringw(L"$101,234"));  // the counters follow
        }
    }
    game::developerModeEnabled = developer;
    LogCapture log;
    CountedRef<KeyUpEvent> escape(new KeyUpEvent(0, 27, false, false));
    EXPECT_TRUE(hud->onEvent32(escape.get()));
    EXPECT_TRUE(log.contains("scenes/InGameMenuScene.oscn"));
}

TEST_F(GamePlaySceneTest, CostTooltipTintsWhatIsMissingAndFollowsTheLevel) {
    select("Place02");  // a Camping1 whose next level is Camping2
    scene()->materials = 0.0f;
    CountedRef<ControlNode> upgrade(new ControlNode(nullptr, nullptr, nullptr));
    upgrade->setName(makeNameId("UpgradeButton"));
    upgrade->setPosition(vector3df(564, 10, 0));
    CountedRef<NodeHoveredEvent> hovered(new NodeHoveredEvent(nullptr, upgrade.get()));
    EXPECT_TRUE(hud->onNodeHovered(hovered.get()));
    BaseNode* tooltip = hud->getCostTooltip();
    ASSERT_TRUE(tooltip->isVisible());
    EXPECT_EQ(tooltip->getPosition().X, 564.0f);
    EXPECT_EQ(tooltip->getPosition().Y, 632.0f);
    const SColor red(0xFFFF8888u), white(0xFFFFFFFFu);
    EXPECT_EQ(text(tooltip, "MaterialsText")->getTintColor(), red);
    EXPECT_EQ(text(tooltip, "WorkersText")->getTintColor(), white);
    // Open tooltips follow the level's stock.
    scene()->materials = 100000.0f;
    levelChanged();
    EXPECT_EQ(text(tooltip, "MaterialsText")->getTintColor(), white);
    CountedRef<NodeUnhoveredEvent> left(new NodeUnhoveredEvent(upgrade.get(), nullptr));
    EXPECT_TRUE(hud->onNodeUnhovered(left.get()));
    EXPECT_FALSE(tooltip->isVisible());
}

TEST_F(GamePlaySceneTest, DescriptionShowsTheDictionarysLiteralPercent) {
    // A record names its description as "%KEY%"; the text's "%%" must reach
    // the screen as one "%", not two.
    GBuildingNode* hotel = level.building("Place02");
    ASSERT_TRUE(hotel && hotel->getRecord());
    hotel->getRecord()->Description = L"%Bld_Test%";
    hotel->getRecord()->FullDescription = L"%Bld_Test%";
    select("Place02");
    BaseNode* info = hud->getActionsTabs()->findChild(makeNameId("Tab6"), 1)->findChild(makeNameId("BuildingInfoNode"), 1);
    ASSERT_TRUE(info);
    TextNode* description = text(info->findChild(makeNameId("DescriptionNode"), 1), "Text");
    ASSERT_TRUE(description);
    EXPECT_EQ(dictionary.translate(description->getText()), stringw(L"Earns 10% more"));
}

TEST_F(GamePlaySceneTest, DeliveryHintsGoOnceTheDeliveryHasArrived) {
    // The tab says the truck (or the training) is on its way while it is,
    // and goes back to its own hint when the goods are in.
    const struct {
        int tab;
        bool (game::GGameLevelScene::*order)(const game::OrderOption*);
        const wchar_t* runningHint;
        const wchar_t* restHint;
    } cases[] = {
        {3, &game::GGameLevelScene::orderMaterials, L"%InProgress_MaterialsHint%", L"%Hint_MaterialsTab%"},
        {4, &game::GGameLevelScene::orderWorkers, L"%InProgress_WorkersHint%", L"%Hint_WorkersTab%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        TextNode* hint = text(hud->getTab(c.tab), "HintText");
        ASSERT_TRUE(hint);
        CountedRef<game::OrderOption> offer(new game::OrderOption(5.0f, 10.0f, 300.0f));
        scene()->money = 1000.0f;
        ASSERT_TRUE((scene()->*c.order)(offer.get()));
        levelChanged();
        EXPECT_EQ(hint->getText(), stringw(c.runningHint));
        level.advance(1000);
        levelChanged();
        EXPECT_EQ(hint->getText(), stringw(c.restHint));
    }
    // A hint the player brought up by hovering an offer is not the stale one
    // and stays.
    TextNode* hint = text(hud->getTab(3), "HintText");
    hint->setText(L"hovered offer");
    levelChanged();
    EXPECT_EQ(hint->getText(), stringw(L"hovered offer"));
}

namespace {

// A text as gtest prints it.
std::wstring wide(const stringw& text) { return std::wstring(text.c_str()); }

// The whole number in a text such as "x $1,500" or "CAMP: $1,000".
int32_t amountIn(const stringw& text) {
    int32_t value = 0;
    for (uint32_t i = 0; i < text.size(); ++i) {
        if (text[i] >= L'0' && text[i] <= L'9') value = value * 10 + (text[i] - L'0');
    }
    return value;
}

}  // namespace

// The amount in a building's title says what it is: the player's own
// building shows what it sells for, not a price to pay; a neighbour's
// building shows what buying it costs.
TEST_F(GamePlaySceneTest, ABuildingsTitleSaysWhetherItsAmountIsASaleValue) {
    // Where the level sells nothing, the own building's amount is only what
    // it is worth: no sale is promised under a greyed Sell.
    const struct {
        const char* place;
        int tab;
        bool levelSells;
        const wchar_t* label;
    } cases[] = {{"Place02", 5, true, L"sells for $"}, {"Place04", 6, true, nullptr},
                 {"Place02", 5, false, L"worth $"}, {"Place04", 6, false, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.place) + (c.levelSells ? "" : " in a level that sells nothing"));
        scene()->levelConfig->isSellOn = c.levelSells;
        GBuildingNode* building = select(c.place);
        const std::wstring title = wide(text(find(hud->getTab(c.tab), "BuildingInfoNode"), "NameText")->getText());
        for (const wchar_t* label : {L"sells for $", L"worth $"}) {
            EXPECT_EQ(title.find(label) != std::wstring::npos, c.label && std::wstring(c.label) == label) << title;
        }
        EXPECT_EQ(amountIn(stringw(title.c_str())), std::lround(building->price())) << title;
    }
}

// Sell offers a sale price only where a sale can be: an empty place, worth
// nothing, shows no Sell at all and a press puts nothing on the market; in a
// level that sells nothing the greyed Sell shows no price, only why.
TEST_F(GamePlaySceneTest, SellOffersNoPriceWhereNothingCanBeSold) {
    BaseNode* tooltip = hud->getMoneyTooltip();
    ASSERT_TRUE(tooltip);
    GBuildingNode* place = select("Place01");
    ASSERT_EQ(activeTab(), 9);
    ControlNode* placeSell = nodeCast<ControlNode>(find(hud->getTab(9), "SellButton"));
    ASSERT_TRUE(placeSell);
    EXPECT_FALSE(placeSell->isVisible());
    hoverButton("SellButton");
    EXPECT_FALSE(tooltip->isVisible());
    EXPECT_TRUE(press("SellButton"));
    EXPECT_FALSE(place->isForSale());

    // A sound hotel of a level that sells: its price over Sell.
    select("Place02");
    hoverButton("SellButton");
    EXPECT_TRUE(tooltip->isVisible());
    tooltip->setVisible(false);
    // The same hotel where the level sells nothing: no price, the reason.
    scene()->levelConfig->isSellOn = false;
    select("Place02");
    hoverButton("SellButton", 0.0f, 0.0f, false);
    EXPECT_FALSE(tooltip->isVisible());
    EXPECT_EQ(wide(text(hud->getTab(5), "HintText")->getText()), std::wstring(L"%Hint_CantSellInLevel%"));
}

// The progress panel names the running job: a garden's cleaning and a
// hotel's bus visit are no repairs.
TEST_F(GamePlaySceneTest, TheProgressPanelNamesEachMaintenanceJob) {
    const struct {
        const char* place;
        int32_t condition;
        const wchar_t* title;
        const wchar_t* hint;
    } cases[] = {
        {"Place02", GBuildingNode::kBroken, L"%InProgress_Repare%", L"%InProgress_RepareHint%"},
        {"Place03", GBuildingNode::kDirty, L"%InProgress_Clean%", L"%InProgress_CleanHint%"},
        {"Place02", GBuildingNode::kBusVisitRequest, L"%InProgress_BusVisit%", L"%InProgress_BusVisitHint%"},
    };
    BaseNode* progress = hud->getTab(5)->findChild(makeNameId("ProgressNode"), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        GBuildingNode* building = level.building(c.place);
        building->setCondition(c.condition);
        select(c.place);
        ASSERT_TRUE(c.condition == GBuildingNode::kBroken  ? scene()->repair(building)
                    : c.condition == GBuildingNode::kDirty ? scene()->clean(building)
                                                           : scene()->serveRequest(building));
        ASSERT_EQ(building->getJobState(), GBuildingNode::kMaintenanceJob);
        hud->refreshBuildingTab();
        EXPECT_EQ(wide(text(progress, "Text")->getText()), std::wstring(c.title));
        EXPECT_EQ(wide(text(progress, "HintText")->getText()), std::wstring(c.hint));
        // The building tab's hint says the same while the job runs.
        hud->showBuildingTabHint(nullptr);
        EXPECT_EQ(wide(text(hud->getTab(5), "HintText")->getText()), std::wstring(c.hint));
        ASSERT_TRUE(level.advanceUntil([&] { return building->getJobState() == GBuildingNode::kNoJob; }, 120000));
    }
}

// The panel's preview shows a star slot for each upgrade the building's kind
// has: the test hotels have two levels, so one slot, and none left empty to
// promise a third level, at the first level or at the top.
TEST_F(GamePlaySceneTest, ThePanelShowsAStarSlotForEachUpgradeTheKindHas) {
    BaseNode* info = find(hud->getTab(5), "BuildingInfoNode");
    SpriteNode* preview = add<SpriteNode>(info, "Preview");
    for (const char* star : {"Star1", "Star2", "Star3"}) add<SpriteNode>(preview, star);
    GBuildingNode* hotel = level.building("Place02");
    for (const char* record : {"Hotel1", "Hotel2"}) {
        SCOPED_TRACE(record);
        hotel->setRecord(level.record(record), false);
        select("Place02");
        hud->refreshBuildingTab();
        const bool shown[] = {true, false, false};
        for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(preview->getChild(i)->isVisible(), shown[i]) << i;
    }
}

// A greyed Sell button says why it cannot be used.
TEST_F(GamePlaySceneTest, TheSellHintSaysWhySellIsGreyed) {
    const struct {
        const char* what;
        bool levelSells;
        int32_t condition;
        const wchar_t* hint;
    } cases[] = {
        {"a sound building", true, GBuildingNode::kNoCondition, L"%Hint_BuildingSellButton%"},
        {"a level that sells nothing", false, GBuildingNode::kNoCondition, L"%Hint_CantSellInLevel%"},
        {"a broken building", true, GBuildingNode::kBroken, L"%Hint_GreyedBroken%"},
    };
    GBuildingNode* hotel = level.building("Place02");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene()->levelConfig->isSellOn = c.levelSells;
        hotel->setCondition(c.condition);
        select("Place02");
        ControlNode* sell = nodeCast<ControlNode>(find(find(hud->getTab(5), "HotelButtonsNode"), "SellButton"));
        ASSERT_TRUE(sell);
        hoverButton("SellButton", 0.0f, 0.0f, sell->isEnabled());
        EXPECT_EQ(wide(text(hud->getTab(5), "HintText")->getText()), std::wstring(c.hint));
    }
    // An empty place of a level that sells nothing says so too.
    select("Place01");
    hoverButton("SellButton", 0.0f, 0.0f, false);
    EXPECT_EQ(wide(text(hud->getTab(9), "HintText")->getText()), std::wstring(L"%Hint_CantSellInLevel%"));
}

// A broken building's panel names what its repair takes, and a greyed
// Repair what is short of it, in the words of a build card that is short.
TEST_F(GamePlaySceneTest, ABrokenBuildingNamesWhatItsRepairTakesAndWhatIsShort) {
    GBuildingNode* hotel = level.building("Place02");  // a repair: 5 materials, a worker
    hotel->setCondition(GBuildingNode::kBroken);
    struct Case {
        const char* what;
        float materials;
        int32_t workers;
        const wchar_t* hint;
    } cases[] = {
        {"short of both", 2.0f, 0, L"Need 3 materials, a worker"},
        {"short of workers", 50.0f, 0, L"Need a worker"},
        {"enough", 5.0f, 1, L"%Hint_BuildingTabRepare%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene()->materials = c.materials;
        scene()->workers = c.workers;
        select("Place02");
        BaseNode* broken = find(find(hud->getTab(5), "BuildingInfoNode"), "BrokenNode");
        ASSERT_TRUE(broken && broken->isVisible());
        EXPECT_EQ(wide(dictionary.translate(text(broken, "CostText")->getText())), L"Broken: repair for 5 materials, a worker");
        ControlNode* repair = nodeCast<ControlNode>(find(find(hud->getTab(5), "HotelButtonsNode"), "RepairButton"));
        ASSERT_TRUE(repair);
        EXPECT_EQ(repair->isEnabled(), c.workers >= 1 && c.materials >= 5.0f);
        hoverButton("RepairButton", 0.0f, 0.0f, repair->isEnabled());
        EXPECT_EQ(wide(text(hud->getTab(5), "HintText")->getText()), std::wstring(c.hint));
    }
}

// A greyed Upgrade or Clean names what is short of its cost too, and a
// stocked level hears the usual words.
TEST_F(GamePlaySceneTest, AGreyedUpgradeOrCleanNamesWhatIsShort) {
    level.building("Place03")->setCondition(GBuildingNode::kDirty);
    struct Case {
        const char* place;
        const char* button;
        const wchar_t* stocked;
    } cases[] = {
        {"Place02", "UpgradeButton", L"%Hint_BuildingTabUpgrade%"},  // a Camping1 whose next level is Camping2
        {"Place03", "CleanButton", L"%Hint_BuildingTabClean%"},      // a dirty garden
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        scene()->money = 0.0f;
        scene()->materials = 0.0f;
        scene()->workers = 0;
        select(c.place);
        hoverButton(c.button, 0.0f, 0.0f, false);
        const std::wstring shortHint = wide(text(hud->getTab(5), "HintText")->getText());
        EXPECT_EQ(shortHint.rfind(L"Need ", 0), 0u) << narrow(shortHint.c_str()).c_str();
        scene()->money = 1e7f;
        scene()->materials = 1e5f;
        scene()->workers = 100;
        select(c.place);
        hoverButton(c.button, 0.0f, 0.0f, true);
        EXPECT_EQ(wide(text(hud->getTab(5), "HintText")->getText()), std::wstring(c.stocked));
    }
}

// A greyed order names the money it is short of, and a greyed Restore of a
// one-off building what is short of what the restore takes, in the words of
// the other greyed hints; a stocked level hears the usual words.
TEST_F(GamePlaySceneTest, AGreyedOrderOrRestoreNamesWhatIsShort) {
    scene()->levelConfig->modifierValues.MaterialPriceM = 1.0f;
    scene()->levelConfig->modifierValues.WorkerPriceM = 1.0f;
    hud->fillMaterialsList();
    hud->fillWorkersList();
    struct Order {
        int32_t tab;
        const char* list;
        const wchar_t* greyed;  // with $10,000: the first offers cost $12,500 and $50,000
        const wchar_t* stocked;
    } orders[] = {
        {3, "BuyMaterialsList", L"Short $2,500 more for 125 materials", L"Buy 125 materials for $12,500"},
        {4, "TrainWorkersList", L"Short $40,000 more for 1 worker", L"Hire 1 for $50,000"},
    };
    for (const Order& c : orders) {
        SCOPED_TRACE(c.list);
        ListNode* list = offerList(c.tab, c.list);
        ASSERT_TRUE(list && list->getItemCount() > 0);
        for (const float money : {10000.0f, 1e6f}) {
            scene()->money = money;
            hud->refreshMaterialsTab();
            hud->refreshWorkersTab();
            hoverItem(list, 0);
            EXPECT_EQ(list->isItemEnabled(0), money > 10000.0f);
            EXPECT_EQ(wide(dictionary.translate(text(hud->getTab(c.tab), "HintText")->getText())),
                      std::wstring(money > 10000.0f ? c.stocked : c.greyed));
        }
    }

    // A one-off building is restored at the materials and workers of
    // building it (10 and 2), without money: its Restore asks for no more.
    GBuildingNode* ruin = level.building("Place08");
    ruin->setOwned(true);
    ruin->setCondition(GBuildingNode::kNeedsRestoring);
    ControlNode* restore = nodeCast<ControlNode>(find(find(hud->getTab(5), "CustomServiceButtonsNode"), "CustomServeButton"));
    ASSERT_TRUE(restore);
    struct Stock {
        const char* what;
        float materials;
        int32_t workers;
        const wchar_t* hint;
    } stocks[] = {
        {"short of both", 0.0f, 0, L"Need 10 materials, 2 workers"},
        {"short of materials", 5.0f, 100, L"Need 5 materials"},
        {"enough, without money", 10.0f, 2, L"%Hint_BuildingTabRestoreFishingCenter%"},
    };
    for (const Stock& c : stocks) {
        SCOPED_TRACE(c.what);
        scene()->money = 0.0f;
        scene()->materials = c.materials;
        scene()->workers = c.workers;
        select("Place08");
        EXPECT_EQ(restore->isEnabled(), c.workers >= 2 && c.materials >= 10.0f);
        hoverButton("CustomServeButton", 0.0f, 0.0f, restore->isEnabled());
        EXPECT_EQ(wide(text(hud->getTab(5), "HintText")->getText()), std::wstring(c.hint));
    }
}

// Every text that puts a count before a noun, built the way the HUD and the
// goals build it, in the shipped words: a count of one reads as one, a count
// of two as before.
TEST_F(GamePlaySceneTest, EveryCountTextReadsRightAtOneAndAtTwo) {
    Dictionary shipped;
    ASSERT_TRUE(shipped.load((std::string(LODGEROO_CONTENT_TREE) + "/strings/Dictionary.xml").c_str()));
    setCurrentDictionary(&shipped);
    scene()->levelConfig->modifierValues.WorkerPriceM = 1.0f;
    scene()->levelConfig->modifierValues.GuestsCountM = 1.0f;
    hud->fillWorkersList();
    const auto shown = [&](BaseNode* parent, const char* name) {
        TextNode* node = text(parent, name);
        return node ? wide(shipped.translate(node->getText())) : std::wstring(L"(no node)");
    };
    // The offers of 1 and 2 workers ($50,000 and $90,000), hovered with
    // enough money or with $10,000.
    const auto workersOffer = [&](int32_t n, float money) {
        scene()->money = money;
        hud->refreshWorkersTab();
        hoverItem(offerList(4, "TrainWorkersList"), n - 1);
        return shown(hud->getTab(4), "HintText");
    };
    const auto training = [&](int32_t n, const char* name) {
        CountedRef<game::OrderOption> offer(new game::OrderOption(static_cast<float>(n), 10.0f, 300.0f));
        scene()->money = 1000.0f;
        EXPECT_TRUE(scene()->orderWorkers(offer.get()));
        levelChanged();
        const std::wstring text =
            name == std::string("Text") ? shown(find(hud->getTab(4), "ProgressNode"), name) : shown(hud->getTab(4), name);
        level.advance(1000);
        levelChanged();
        return text;
    };
    // The one-off ruin's restore takes 10 materials and 2 workers: with n
    // fewer of each, the greyed Restore names what is short.
    const auto restoreShort = [&](int32_t n) {
        GBuildingNode* ruin = level.building("Place08");
        ruin->setOwned(true);
        ruin->setCondition(GBuildingNode::kNeedsRestoring);
        scene()->materials = 10.0f - static_cast<float>(n);
        scene()->workers = 2 - std::min(n, 2);
        select("Place08");
        hoverButton("CustomServeButton", 0.0f, 0.0f, false);
        return shown(hud->getTab(5), "HintText");
    };
    // The campings hold n guests each, the next level n too; the garden
    // serves the one camping left working.
    const auto guests = [&](int32_t n, const char* place) {
        level.building("Place02")->getRecord()->GuestsCount = n;
        level.building("Place03")->getRecord()->ServeIncome = 2.0f;
        level.building("Place04")->setCondition(GBuildingNode::kBroken);
        if (game::GBuildingConfig* next = level.buildings()->find(makeNameId("Camping2"))) next->GuestsCount = n;
        select(place);
        // The panel's line that speaks of guests.
        const std::wstring stats = shown(find(hud->getTab(5), "BuildingInfoNode"), "StatsText");
        for (size_t start = 0, end; start < stats.size(); start = end + 1) {
            end = std::min(stats.find(L'\n', start), stats.size());
            const std::wstring line = stats.substr(start, end - start);
            if (line.find(L"guest") != std::wstring::npos) return line;
        }
        return stats;
    };
    const auto nextGuests = [&](int32_t n) {
        BaseNode* info = find(hud->getTab(5), "BuildingInfoNode");
        if (!find(info, "AfterUpgradeNode")) {
            BaseNode* after = add(info, "AfterUpgradeNode");
            add<TextNode>(add(after, "IncomeNode"), "Text");
            add<TextNode>(add(after, "GuestsNode"), "Text");
        }
        level.building("Place02")->setOwned(true);
        guests(n, "Place02");
        return shown(find(find(info, "AfterUpgradeNode"), "GuestsNode"), "Text");
    };
    const auto goal = [&](int32_t n, const char* type) {
        const std::string xml = std::string("<Objective Type=\"") + type + "\" Value=\"" + std::to_string(n) + "\"/>";
        XmlReader reader(xml.data(), xml.size(), "goal");
        while (reader.read() && reader.getNodeType() != irr::io::EXN_ELEMENT) {
        }
        std::unique_ptr<game::GObjective> made(game::createObjective(reader.getAttributeValue(L"Type")));
        if (!made) return std::wstring(L"(no goal)");
        made->read(reader);
        return wide(made->getText(false));
    };

    const struct Case {
        const char* what;
        std::function<std::wstring(int32_t)> build;
        const wchar_t* one;
        const wchar_t* two;
    } cases[] = {
        {"an offer of workers the player can hire", [&](int32_t n) { return workersOffer(n, 1e6f); },
         L"Hire 1 worker for $50,000.", L"Hire 2 workers for $90,000."},
        {"an offer of workers the player is short for", [&](int32_t n) { return workersOffer(n, 10000.0f); },
         L"Short of $40,000 for 1 worker.", L"Short of $80,000 for 2 workers."},
        {"the training bar", [&](int32_t n) { return training(n, "Text"); }, L"Training 1 worker",
         L"Training 2 workers"},
        {"the hint beside the training bar", [&](int32_t n) { return training(n, "HintText"); },
         L"The new worker is in training. You can hire again when they are ready.",
         L"The new workers are in training. You can hire again when they are ready."},
        {"what a greyed command is short of", restoreShort, L"Short of 1 material, 1 worker.",
         L"Short of 2 materials, 2 workers."},
        {"a hotel's guests", [&](int32_t n) { return guests(n, "Place02"); }, L"1 guest", L"2 guests"},
        {"the guests a building serves", [&](int32_t n) { return guests(n, "Place03"); }, L"Serves 1 guest",
         L"Serves 2 guests"},
        {"a hotel's guests after its upgrade", nextGuests, L"1 guest", L"2 guests"},
        {"a goal of workers", [&](int32_t n) { return goal(n, "Workers"); }, L"Hire 1 worker", L"Hire 2 workers"},
        {"a goal of guests", [&](int32_t n) { return goal(n, "GuestsCount"); }, L"Host 1 guest", L"Host 2 guests"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.build(1), c.one);
        EXPECT_EQ(c.build(2), c.two);
    }
    // The shipped words go with this test's end.
    setCurrentDictionary(&dictionary);
}

// A building that serves guests says how many; with none in its reach it
// does not claim to serve 0.
TEST_F(GamePlaySceneTest, ABuildingWithNoGuestsInReachDoesNotSayItServesNone) {
    GBuildingNode* garden = level.building("Place03");  // its area reaches the hotels of Place02 and Place04
    garden->getRecord()->ServeIncome = 2.0f;
    const auto stats = [&] {
        select("Place03");
        return wide(text(find(hud->getTab(5), "BuildingInfoNode"), "StatsText")->getText());
    };
    ASSERT_GT(garden->servedGuests(garden->getRecord()), 0);
    EXPECT_NE(stats().find(L"Serves"), std::wstring::npos) << narrow(stats().c_str()).c_str();
    // Broken hotels have no guests to serve.
    level.building("Place02")->setCondition(GBuildingNode::kBroken);
    level.building("Place04")->setCondition(GBuildingNode::kBroken);
    ASSERT_EQ(garden->servedGuests(garden->getRecord()), 0);
    EXPECT_EQ(stats().find(L"Serves"), std::wstring::npos) << narrow(stats().c_str()).c_str();
}

TEST_F(GamePlaySceneTest, EveryPriceShownIsTheOneCharged) {
    // Prices apart from the plain record values, so that a shown value taken
    // from anywhere else shows.
    scene()->levelConfig->modifierValues.MaterialPriceM = 1.5f;
    scene()->levelConfig->modifierValues.WorkerPriceM = 0.5f;
    hud->fillHotelsList();
    hud->fillMaterialsList();
    hud->fillWorkersList();
    ListNode* hotels = hud->getBuildList(GGamePlayScene::kHotelsKind);
    ListNode* materials = offerList(3, "BuyMaterialsList");
    ListNode* workers = offerList(4, "TrainWorkersList");
    ASSERT_TRUE(hotels && materials && workers);
    ASSERT_GT(materials->getItemCount(), 0);
    ASSERT_GT(workers->getItemCount(), 0);
    BaseNode* cost = hud->getCostTooltip();
    BaseNode* money = hud->getMoneyTooltip();
    struct Shown {
        int32_t money = 0, materials = 0, workers = 0;
        bool stock = false;  // materials and workers are shown as well
    };
    auto fromCost = [&] {
        EXPECT_TRUE(cost->isVisible());
        return Shown{amountIn(text(cost, "MoneyText")->getText()), amountIn(text(cost, "MaterialsText")->getText()),
                     amountIn(text(cost, "WorkersText")->getText()), true};
    };
    auto fromMoney = [&] {
        EXPECT_TRUE(money->isVisible());
        return Shown{amountIn(text(money, "MoneyText")->getText()), 0, 0, false};
    };
    auto fromOffer = [&](ListNode* list) {
        hud->refreshMaterialsTab();
        hud->refreshWorkersTab();
        const ListItem* offer = list->getItem(0);
        EXPECT_TRUE(offer && offer->texts.size() > 1);
        return Shown{offer && offer->texts.size() > 1 ? amountIn(offer->texts[1]) : -1, 0, 0, false};
    };
    struct Case {
        const char* what;
        std::function<Shown()> look;  // sets up and hovers; what the player is shown
        std::function<void()> act;
    };
    const Case cases[] = {
        {"build",
         [&] {
             select("Place01");
             press("HotelsButton");
             hoverItem(hotels, 0);
             // The title of the type not yet built names what building it costs.
             BaseNode* info = find(hud->getTab(0), "BuildingInfoNode");
             EXPECT_EQ(wide(text(info, "NameText")->getText()), L"CAMP: $1,000");
             return fromCost();
         },
         [&] { pressItem(hotels, 0); }},
        {"upgrade",
         [&] {
             select("Place02");
             hoverButton("UpgradeButton", 564);
             return fromCost();
         },
         [&] { press("UpgradeButton"); }},
        {"repair",
         [&] {
             level.building("Place02")->setCondition(GBuildingNode::kBroken);
             select("Place02");
             hoverButton("RepairButton", 676);
             return fromCost();
         },
         [&] { press("RepairButton"); }},
        {"clean",
         [&] {
             level.building("Place03")->setCondition(GBuildingNode::kDirty);
             select("Place03");
             hoverButton("CleanButton", 808);
             return fromCost();
         },
         [&] { press("CleanButton"); }},
        {"feature",
         [&] {
             select("Place03");
             hoverButton("ActiveFeature1Button", 564);
             return fromMoney();
         },
         [&] { press("ActiveFeature1Button"); }},
        {"buy",
         [&] {
             level.building("Place04")->setForSale(true);
             select("Place04");
             hoverButton("BuyButton", 564);
             return fromMoney();
         },
         [&] { press("BuyButton"); }},
        {"restore",
         [&] {
             GBuildingNode* ruin = level.building("Place08");
             ruin->setOwned(true);
             ruin->setCondition(GBuildingNode::kNeedsRestoring);
             select("Place08");
             hoverButton("CustomServeButton", 564);
             // Restoring takes no money: no amount beside the name.
             EXPECT_EQ(wide(text(find(hud->getTab(5), "BuildingInfoNode"), "NameText")->getText()), L"MILL");
             return fromCost();
         },
         [&] { press("CustomServeButton"); }},
        {"materials", [&] { return fromOffer(materials); }, [&] { pressItem(materials, 0); }},
        {"workers", [&] { return fromOffer(workers); }, [&] { pressItem(workers, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Shown shown = c.look();
        const float moneyBefore = scene()->money, materialsBefore = scene()->materials;
        const int32_t workersBefore = scene()->workers;
        c.act();
        EXPECT_EQ(std::lround(moneyBefore - scene()->money), shown.money);
        EXPECT_TRUE(scene()->money < moneyBefore || scene()->materials < materialsBefore)
            << "nothing was charged: the command did not run";
        if (shown.stock) {
            EXPECT_EQ(std::lround(materialsBefore - scene()->materials), shown.materials);
            EXPECT_EQ(workersBefore - scene()->workers, shown.workers);
        }
        for (BaseNode* tooltip : {cost, money}) tooltip->setVisible(false);
        level.advance(3000);
    }
}

TEST_F(GamePlaySceneTest, StopSaysBeforeTheClickThatThePaidMoneyStaysSpent) {
    hud->fillHotelsList();
    ListNode* hotels = hud->getBuildList(GGamePlayScene::kHotelsKind);
    BaseNode* tooltip = hud->getStopTooltip();
    ASSERT_TRUE(tooltip);
    tooltip->setBounds(vector3df(260, 0, 0));
    const float money = scene()->money, materials = scene()->materials;
    const int32_t workers = scene()->workers;
    GBuildingNode* place = select("Place01");
    ASSERT_TRUE(pressItem(hotels, 0));
    ASSERT_EQ(place->getJobState(), GBuildingNode::kConstructionJob);

    // The stop button sits in the progress panel, far right: the tooltip
    // names the money paid and stays on the HUD.
    hoverButton("AbortButton", 344, 564);
    ASSERT_TRUE(tooltip->isVisible());
    EXPECT_EQ(wide(text(tooltip, "Text")->getText()), L"Back but $1,000");
    EXPECT_LE(tooltip->getPosition().X + 260.0f, 1024.0f);
    EXPECT_GT(tooltip->getPosition().X, 564.0f);

    // The rule itself is kept: the materials and workers come back, the money does not.
    EXPECT_TRUE(press("AbortButton"));
    level.advance(100);
    EXPECT_FALSE(tooltip->isVisible());
    EXPECT_EQ(scene()->money, money - 1000.0f);
    EXPECT_EQ(scene()->materials, materials);
    EXPECT_EQ(scene()->workers, workers);

    // Work that took no money says only what comes back.
    level.building("Place02")->setCondition(GBuildingNode::kBroken);
    select("Place02");
    ASSERT_TRUE(press("RepairButton"));
    hoverButton("AbortButton", 344, 564);
    EXPECT_EQ(wide(text(tooltip, "Text")->getText()), L"All back");
}

TEST_F(GamePlaySceneTest, FeatureButtonsNameTheFeatureWithItsPriceOrTimeLeft) {
    GBuildingNode* garden = select("Place03");
    ButtonNode* feature = nodeCast<ButtonNode>(find(find(hud->getTab(5), "JoyButtonsNode"), "ActiveFeature1Button"));
    ASSERT_TRUE(feature);
    struct Step {
        const char* what;
        int32_t advanceMs;
        const wchar_t* caption;
        bool enabled;
    };
    // Runs 1000 ms, then recharges 3000 ms; whole seconds are rounded up.
    const Step steps[] = {
        {"ready", 0, L"Show\n$75", true},
        {"pressed", -1, L"Show\nOn 1 s", false},
        {"recharging", 1400, L"Show\nReady in 3 s", false},
        {"nearly ready", 2500, L"Show\nReady in 1 s", false},
        {"ready again", 1000, L"Show\n$75", true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.advanceMs < 0) {
            EXPECT_TRUE(press("ActiveFeature1Button"));
        } else {
            level.advance(static_cast<uint32_t>(step.advanceMs));
        }
        hud->refreshBuildingTab();
        EXPECT_EQ(wide(feature->getText()), step.caption);
        EXPECT_EQ(feature->isEnabled(), step.enabled);
    }
    // A feature the money does not cover is not offered: it would take the
    // money below zero.
    scene()->money = 74.0f;
    hud->refreshBuildingTab();
    EXPECT_FALSE(feature->isEnabled());
    EXPECT_EQ(garden->featureState(0), GBuildingNode::kFeatureReady);
}

// A hotel's feature is started from the hotel's panel, as a joy's is: its
// button shows the feature with its price, a press starts it, the goal that
// wants it running counts it, and its use is written in the level's history.
// While the hotel is broken, when the feature cannot run, Repair stands in
// its place.
TEST_F(GamePlaySceneTest, AHotelsFeatureStartsFromItsPanelAndCountsForItsGoal) {
    game::HaveConcurrentFeaturesObjective running;
    running.buildingTypes.push_back(makeNameId("Camping1"));
    running.featureIndices.push_back(0);
    game::TypedHistoryActionsCountObjective used;
    used.action = game::GGameLevelScene::kFeature0Used;
    used.value = 1;
    GBuildingNode* hotel = select("Place02");
    ASSERT_EQ(hotel->getRecord()->Name, makeNameId("Camping1"));
    BaseNode* group = find(hud->getTab(5), "HotelButtonsNode");
    ButtonNode* feature = nodeCast<ButtonNode>(find(group, "ActiveFeature1Button"));
    ControlNode* repair = nodeCast<ControlNode>(find(group, "RepairButton"));
    ASSERT_TRUE(feature && repair);
    EXPECT_TRUE(group->isVisible());
    EXPECT_TRUE(feature->isVisible() && feature->isEnabled());
    EXPECT_EQ(wide(feature->getText()), L"Breakfast\n$50");
    EXPECT_FALSE(repair->isVisible());
    EXPECT_FALSE(running.isMet(scene()->stateView()));

    const float money = scene()->money;
    EXPECT_TRUE(press("ActiveFeature1Button"));
    EXPECT_EQ(hotel->featureState(0), GBuildingNode::kFeatureActive);
    EXPECT_FLOAT_EQ(scene()->money, money - 50.0f);
    EXPECT_TRUE(running.isMet(scene()->stateView()));
    EXPECT_EQ(wide(feature->getText()), L"Breakfast\nOn 1 s");
    EXPECT_FALSE(feature->isEnabled());

    level.advance(1200);
    hud->refreshBuildingTab();
    EXPECT_EQ(hotel->featureState(0), GBuildingNode::kFeatureRecharging);
    EXPECT_EQ(wide(feature->getText()), L"Breakfast\nReady in 2 s");
    EXPECT_EQ(used.count(scene()->stateView()), 1);

    hotel->setCondition(GBuildingNode::kBroken);
    hud->refreshBuildingTab();
    EXPECT_FALSE(feature->isVisible());
    EXPECT_TRUE(repair->isVisible() && repair->isEnabled());
}

// A feature's run pays once, in parts while it runs, not every day: the
// panel says so apart from the daily income, with only what is still to
// come; while the hotel is broken it says the run is paused and what it
// still pays once repaired. The tooltip over the hotel keeps to its daily
// income.
TEST_F(GamePlaySceneTest, ARunsPayShowsApartFromTheDailyIncomeAndOnlyWhileItIsToCome) {
    // $100 a day and the garden's 10 %; its breakfast pays 5 guests x $4 over 1 s.
    GBuildingNode* hotel = select("Place02");
    const auto stats = [&] {
        hud->refreshBuildingTab();
        return wide(dictionary.translate(text(find(hud->getTab(5), "BuildingInfoNode"), "StatsText")->getText()));
    };
    const auto hover = [&] {
        CountedRef<NodeHoveredEvent> over(new NodeHoveredEvent(nullptr, hotel));
        hud->onNodeHovered(over.get());
        return wide(text(hud->getIncomeGuestsInfoNode(), "IncomeText")->getText());
    };
    const std::wstring daily = L"$110 a day\n";
    struct Step {
        const char* what;
        std::function<void()> act;
        const wchar_t* runLine;  // null: none
    };
    const Step steps[] = {
        {"ready", [] {}, nullptr},
        {"started", [&] { EXPECT_TRUE(press("ActiveFeature1Button")); }, L"+ $20 more during this run\n"},
        {"a quarter paid", [&] { level.advance(400); }, L"+ $15 more during this run\n"},
        {"broken", [&] { hotel->setCondition(GBuildingNode::kBroken); }, L"Paused: + $15 once repaired\n"},
        {"mended", [&] { hotel->setCondition(GBuildingNode::kNoCondition); }, L"+ $15 more during this run\n"},
        {"over", [&] { level.advance(800); }, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        const std::wstring shown = stats();
        EXPECT_EQ(shown.rfind(daily, 0), 0u) << narrow(shown.c_str()).c_str();
        const bool runLine = shown.find(L"during this run") != std::wstring::npos ||
                             shown.find(L"Paused: ") != std::wstring::npos;
        EXPECT_EQ(runLine, step.runLine != nullptr) << narrow(shown.c_str()).c_str();
        if (step.runLine) {
            EXPECT_EQ(shown.find(step.runLine), daily.size()) << narrow(shown.c_str()).c_str();
        }
        if (!hotel->getCondition()) {
            EXPECT_EQ(hover(), L"x $110");
        }
    }
}

// Every panel's feature button names its feature over its price: a hotel's,
// a Joy's and a one-off building's alike.
TEST_F(GamePlaySceneTest, EveryFeatureButtonsTooltipNamesItsFeature) {
    GBuildingNode* ruin = level.building("Place08");
    ruin->setOwned(true);
    ruin->setCondition(GBuildingNode::kNoCondition);
    struct Case {
        const char* place;
        const char* button;
        const wchar_t* title;
        const wchar_t* price;
    } cases[] = {
        {"Place02", "ActiveFeature1Button", L"Breakfast", L"x $50"},
        {"Place03", "ActiveFeature1Button", L"Show", L"x $75"},
        {"Place08", "CustomServeButton", L"Tour", L"x $50"},
    };
    BaseNode* tooltip = hud->getMoneyTooltip();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        tooltip->setVisible(false);
        select(c.place);
        hoverButton(c.button, 564);
        ASSERT_TRUE(tooltip->isVisible());
        EXPECT_EQ(wide(dictionary.translate(text(tooltip, "NameText")->getText())), c.title);
        EXPECT_EQ(wide(text(tooltip, "MoneyText")->getText()), c.price);
    }
}

// A feature is offered only while its building operates: its clock stands
// still while the building is dirty, broken or up for sale, and the money
// paid would buy nothing.
TEST_F(GamePlaySceneTest, AFeatureIsOfferedOnlyWhileItsBuildingOperates) {
    struct Case {
        const char* what;
        const char* place;
        const char* group;
        int32_t condition;
        bool forSale;
        bool enabled;
    };
    const Case cases[] = {
        {"clean garden", "Place03", "JoyButtonsNode", GBuildingNode::kNoCondition, false, true},
        {"dirty garden", "Place03", "JoyButtonsNode", GBuildingNode::kDirty, false, false},
        {"sound camping", "Place02", "HotelButtonsNode", GBuildingNode::kNoCondition, false, true},
        {"camping for sale", "Place02", "HotelButtonsNode", GBuildingNode::kNoCondition, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GBuildingNode* building = level.building(c.place);
        building->setCondition(c.condition);
        building->setForSale(c.forSale);
        select(nullptr);
        select(c.place);
        ButtonNode* feature = nodeCast<ButtonNode>(find(find(hud->getTab(5), c.group), "ActiveFeature1Button"));
        ASSERT_TRUE(feature);
        EXPECT_TRUE(feature->isVisible());
        EXPECT_EQ(feature->isEnabled(), c.enabled);
        building->setCondition(GBuildingNode::kNoCondition);
        building->setForSale(false);
    }
}

// A build card looks available exactly when a click on it starts the build;
// otherwise its hint says what is missing.
TEST_F(GamePlaySceneTest, ABuildCardIsAvailableExactlyWhenItsBuildIsTaken) {
    hud->fillHotelsList();
    hud->fillJoysList();
    ListNode* hotels = hud->getBuildList(GGamePlayScene::kHotelsKind);
    ListNode* joys = hud->getBuildList(GGamePlayScene::kJoysKind);
    ASSERT_TRUE(hotels && joys);
    ASSERT_NE(hotels->getItemData(0), nullptr);  // Camping1: $1,000, 10 materials, 2 workers
    auto* cafe = dynamic_cast<game::GBuildingConfig*>(joys->getItemData(0));
    ASSERT_NE(cafe, nullptr);  // a one-off that stands in Place06
    cafe->DisplayName = "Cafe";
    struct Case {
        const char* what;
        ListNode* list;
        int32_t tab;
        float money, materials;
        int32_t workers;
        const wchar_t* hint;
    };
    const Case cases[] = {
        {"enough of everything", hotels, 0, 5000, 500, 10, L"Build Camp"},
        {"a worker short", hotels, 0, 5000, 500, 1, L"Need a worker"},
        {"no workers", hotels, 0, 5000, 500, 0, L"Need 2 workers"},
        {"money and materials short", hotels, 0, 999.5f, 4, 10, L"Need $1 more, 6 materials"},
        {"a one-off kind that stands", joys, 2, 100000, 500, 10, L"One Cafe only"},
    };
    for (const Case& c : cases) {
        GBuildingNode* place = select("Place01");
        scene()->money = c.money;
        scene()->materials = c.materials;
        scene()->workers = c.workers;
        levelChanged();
        const bool available = c.list->isItemEnabled(0);
        hoverItem(c.list, 0);
        TextNode* hint = text(hud->getTab(c.tab), "HintText");
        ASSERT_TRUE(hint) << c.what;
        EXPECT_EQ(wide(dictionary.translate(hint->getText())), c.hint) << c.what;
        EXPECT_TRUE(pressItem(c.list, 0));
        const bool built = place->getJobState() == GBuildingNode::kConstructionJob;
        EXPECT_EQ(available, built) << c.what;
        EXPECT_EQ(built, c.hint == std::wstring(L"Build Camp")) << c.what;
        if (built) {
            EXPECT_TRUE(press("AbortButton"));
        }
        EXPECT_EQ(place->getJobState(), GBuildingNode::kNoJob) << c.what;
    }
    // A card of a place that cannot take a building now is not available.
    GBuildingNode* place = select("Place01");
    scene()->money = 5000;
    scene()->materials = 500;
    scene()->workers = 10;
    place->setOwned(false);
    hud->refreshBuildList(GGamePlayScene::kHotelsKind);
    EXPECT_FALSE(hotels->isItemEnabled(0));
    EXPECT_TRUE(pressItem(hotels, 0));
    EXPECT_EQ(place->getJobState(), GBuildingNode::kNoJob);
}

// A card's look and hint follow the level, not only the pointer's moves:
// cards filled when the HUD shows are already greyed when short, and the
// hint of the card under the pointer changes with the level's workers.
TEST_F(GamePlaySceneTest, AHoveredBuildCardFollowsTheLevel) {
    scene()->money = 5000;
    scene()->materials = 500;
    scene()->workers = 1;
    hud->fillHotelsList();
    ListNode* hotels = hud->getBuildList(GGamePlayScene::kHotelsKind);
    ASSERT_TRUE(hotels && hotels->getItemData(0));
    EXPECT_FALSE(hotels->isItemEnabled(0));
    select("Place01");
    hoverItem(hotels, 0);
    TextNode* hint = text(hud->getTab(0), "HintText");
    ASSERT_TRUE(hint);
    EXPECT_EQ(wide(dictionary.translate(hint->getText())), L"Need a worker");
    scene()->workers = 10;
    levelChanged();
    EXPECT_TRUE(hotels->isItemEnabled(0));
    EXPECT_EQ(wide(dictionary.translate(hint->getText())), L"Build Camp");
    scene()->workers = 0;
    levelChanged();
    EXPECT_FALSE(hotels->isItemEnabled(0));
    EXPECT_EQ(wide(dictionary.translate(hint->getText())), L"Need 2 workers");
}

// A card hovered on an empty place shows its building there; each way out of
// the build menu takes that preview away: the pointer going on to another
// building (a money letter's) before the list lets go, another building or
// the ground selected, Back, the card built, and the HUD covered by the menu,
// a pop-up, a mini-game or the level's end, or left altogether.
TEST_F(GamePlaySceneTest, EveryWayOutOfTheBuildMenuTakesThePreviewAway) {
    struct Case {
        const char* way;
        std::function<void(SceneManager&)> leave;
    };
    ListNode* hotels = nullptr;
    const auto unhover = [this](BaseNode* node) {
        CountedRef<NodeUnhoveredEvent> event(new NodeUnhoveredEvent(node, nullptr));
        hud->onNodeUnhovered(event.get());
    };
    const auto hoverBuilding = [this](const char* name) {
        CountedRef<NodeHoveredEvent> event(new NodeHoveredEvent(nullptr, level.building(name)));
        hud->onNodeHovered(event.get());
    };
    const Case cases[] = {
        {"the pointer on a letter's building, then off the list",
         [&](SceneManager&) {
             hoverBuilding("Place02");
             unhover(hotels);
         }},
        {"another building selected", [&](SceneManager&) { select("Place02"); }},
        {"another empty place selected", [&](SceneManager&) { select("Place05"); }},
        {"the ground clicked", [&](SceneManager&) { select(nullptr); }},
        {"back to the place", [&](SceneManager&) { press("BackToBuildButton"); }},
        {"the card built", [&](SceneManager&) { pressItem(hotels, 0); }},
        {"the menu, a pop-up or the level's end over the HUD",
         [&](SceneManager& manager) {
             CountedRef<game::GBaseSceneNode> popup(new game::GBaseSceneNode(nullptr, nullptr, nullptr));
             ASSERT_TRUE(manager.pushScene(hud.get(), popup.get()));
             manager.onTimer(0);
         }},
        {"a scene in the HUD's place", [&](SceneManager& manager) { manager.setScene(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        // A fresh level and HUD for each way.
        ASSERT_TRUE(level.load(folder.path().string(), "levels/test/")) << level.failure();
        setCurrentDictionary(&dictionary);
        hud = makeHud();
        hud->setLevelScene(level.scene());
        CountedRef<SceneManager> manager(new SceneManager(nullptr, nullptr, nullptr));
        CountedRef<TimerScheduler> scheduler(new TimerScheduler());
        manager->setTimerScheduler(scheduler.get());
        manager->setScene(hud.get());
        manager->onTimer(0);
        scene()->money = 100000;
        scene()->materials = 500;
        scene()->workers = 10;
        hud->fillHotelsList();
        hotels = hud->getBuildList(GGamePlayScene::kHotelsKind);
        ASSERT_TRUE(hotels && hotels->getItemData(0));
        GBuildingNode* place = select("Place01");
        EXPECT_TRUE(press("HotelsButton"));
        ASSERT_EQ(activeTab(), 0);
        hoverItem(hotels, 0);
        ASSERT_TRUE(place->getBuildPreview());
        EXPECT_EQ(place->getTemplateName(), place->getBuildPreview()->Name);

        c.leave(*manager);
        for (const GBuildingNode* building : scene()->buildings) {
            const game::GBuildingConfig* shown =
                building->getJobState() == GBuildingNode::kConstructionJob ? building->getPreviousRecord()
                                                                           : building->getRecord();
            EXPECT_FALSE(building->getBuildPreview()) << nameOfId(building->getName()).c_str();
            EXPECT_EQ(building->getTemplateName(), shown->Name) << nameOfId(building->getName()).c_str();
        }
        manager->setScene(nullptr);
        manager->onTimer(0);
        manager->setTimerScheduler(nullptr);
    }
}

// A hovered greyed button or order names what is short; when the counters
// pass its price while the pointer stays on it, its words follow them, and
// they turn back when the counters fall short again.
TEST_F(GamePlaySceneTest, AHoveredControlsHintFollowsTheCounters) {
    scene()->levelConfig->modifierValues.MaterialPriceM = 1.0f;
    scene()->levelConfig->modifierValues.WorkerPriceM = 1.0f;
    hud->fillMaterialsList();
    hud->fillWorkersList();
    const auto stock = [&](float money, float materials, int32_t workers) {
        scene()->money = money;
        scene()->materials = materials;
        scene()->workers = workers;
    };
    struct Case {
        const char* what;
        int32_t tab;
        std::function<void()> hover;  // with the level short of everything
        const wchar_t* greyed;
        const wchar_t* stocked;
    };
    const Case cases[] = {
        {"upgrade of a camping", 5,
         [&] {
             select("Place02");  // a Camping1 whose next level is Camping2
             BaseNode* upgrade = find(find(hud->getTab(5), "HotelButtonsNode"), "UpgradeButton");
             ASSERT_TRUE(upgrade);
             CountedRef<NodeHoveredEvent> event(new NodeHoveredEvent(nullptr, upgrade));
             hud->onNodeHovered(event.get());
         },
         L"Need ", L"%Hint_BuildingTabUpgrade%"},
        {"a materials order", 3,
         [&] {
             select(nullptr);
             hud->getActionsTabs()->setActiveTabIndex(3);
             hoverItem(offerList(3, "BuyMaterialsList"), 0);
         },
         L"Short $12,500 more for 125 materials", L"Buy 125 materials for $12,500"},
        {"a workers order", 4,
         [&] {
             select(nullptr);
             hud->getActionsTabs()->setActiveTabIndex(4);
             hoverItem(offerList(4, "TrainWorkersList"), 0);
         },
         L"Short $50,000 more for 1 worker", L"Hire 1 for $50,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stock(0.0f, 0.0f, 0);
        levelChanged();
        c.hover();
        TextNode* hint = text(hud->getTab(c.tab), "HintText");
        ASSERT_TRUE(hint);
        const auto said = [&] { return wide(dictionary.translate(hint->getText())); };
        EXPECT_EQ(said().rfind(c.greyed, 0), 0u) << narrow(said().c_str()).c_str();
        stock(1e7f, 1e5f, 100);
        levelChanged();
        EXPECT_EQ(said(), std::wstring(c.stocked));
        stock(0.0f, 0.0f, 0);
        levelChanged();
        EXPECT_EQ(said().rfind(c.greyed, 0), 0u) << narrow(said().c_str()).c_str();
    }
}

// A neighbour's building says on its panel whether it may be bought: the
// "may buy" words only where Buy can take it, not where the owner keeps it.
TEST_F(GamePlaySceneTest, TheBuyPanelSaysWhenTheOwnerDoesNotSell) {
    GBuildingNode* neighbour = level.building("Place04");
    ASSERT_TRUE(neighbour && !neighbour->isOwnedByThePlayer());
    const struct {
        const char* what;
        bool forSale;
        float notForSaleBonus;  // a level modifier that buys over the owner's head at 1 and more
        const wchar_t* hint;
    } cases[] = {
        {"kept by its owner", false, 0.0f, L"%Hint_BuyTabNotForSale%"},
        {"kept, with a bonus short of buying", false, 0.5f, L"%Hint_BuyTabNotForSale%"},
        {"on sale", true, 0.0f, L"%Hint_BuyTab%"},
        {"kept, bought over the owner's head", false, 1.0f, L"%Hint_BuyTab%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        neighbour->setForSale(c.forSale);
        scene()->levelConfig->modifierValues.BuyNotForSaleBuildingPriceBonus = c.notForSaleBonus;
        select("Place01");
        select("Place04");
        ASSERT_EQ(activeTab(), 6);
        TextNode* hint = text(hud->getTab(6), "HintText");
        ASSERT_TRUE(hint);
        EXPECT_EQ(wide(hint->getText()), std::wstring(c.hint));
        // The same words come back when the pointer leaves Buy.
        BaseNode* buy = find(hud->getTab(6), "BuyButton");
        ASSERT_TRUE(buy);
        CountedRef<NodeHoveredEvent> over(new NodeHoveredEvent(nullptr, buy));
        hud->onNodeHovered(over.get());
        CountedRef<NodeUnhoveredEvent> away(new NodeUnhoveredEvent(buy, nullptr));
        hud->onNodeUnhovered(away.get());
        EXPECT_EQ(wide(hint->getText()), std::wstring(c.hint));
    }
}

// A click on a neighbour's place says that it is not the player's, as one on
// a neighbour's building does; an empty place is never sold, so no price or
// Buy stands beside the words, and a neighbour's building after it shows
// both again.
TEST_F(GamePlaySceneTest, ANeighboursEmptyPlaceSaysWhoseItIsAndOffersNothing) {
    level.building("Place05")->setOwned(false);
    ASSERT_EQ(level.building("Place05")->getRecord()->Level, 0);
    ASSERT_FALSE(level.building("Place04")->isOwnedByThePlayer());
    const struct {
        const char* place;
        bool offered;  // a price and Buy stand on the panel
        const wchar_t* hint;
    } cases[] = {
        {"Place05", false, L"%Hint_BuyTabNeighbourPlace%"},
        {"Place04", true, L"%Hint_BuyTabNotForSale%"},
        {"Place05", false, L"%Hint_BuyTabNeighbourPlace%"},
    };
    scene()->money = 1000000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        select(c.place);
        ASSERT_EQ(activeTab(), 6);
        BaseNode* tab = hud->getTab(6);
        TextNode* hint = text(tab, "HintText");
        ASSERT_TRUE(hint);
        EXPECT_EQ(wide(hint->getText()), std::wstring(c.hint));
        EXPECT_EQ(find(tab, "BuyButton")->isVisible(), c.offered);
        EXPECT_EQ(text(tab, "PriceText")->isVisible(), c.offered);
        // Pressing Buy anyway takes nothing.
        press("BuyButton");
        EXPECT_FALSE(level.building(c.place)->isOwnedByThePlayer());
    }
}

// Over a building the player buys, its tooltip turns into the owned one's:
// one tooltip stands there, never both with their titles over each other.
TEST_F(GamePlaySceneTest, TheTooltipOverABoughtBuildingIsTheOwnedOneAlone) {
    GBuildingNode* hotel = level.building("Place02");
    ASSERT_TRUE(hotel && hotel->getRecord() && hotel->getRecord()->Level > 0);
    hotel->setOwned(false);
    hotel->setForSale(true);
    scene()->money = 1000000;
    select("Place02");
    CountedRef<NodeHoveredEvent> over(new NodeHoveredEvent(nullptr, hotel));
    hud->onNodeHovered(over.get());
    BaseNode* owned = hud->getIncomeGuestsInfoNode();
    BaseNode* other = hud->getGuestsInfoNode();
    ASSERT_TRUE(other->isVisible());
    EXPECT_FALSE(owned->isVisible());
    ASSERT_TRUE(scene()->buyBuilding(hotel));
    levelChanged();
    EXPECT_TRUE(owned->isVisible());
    EXPECT_FALSE(other->isVisible());
    // And back when it is no longer the player's.
    hotel->setOwned(false);
    levelChanged();
    EXPECT_FALSE(owned->isVisible());
    EXPECT_TRUE(other->isVisible());
}

// The tooltip over one's own building says what it yields now: held up by a
// condition it earns nothing and counts no guests, as its panel says, and it
// promises its income again once it runs.
TEST_F(GamePlaySceneTest, TheTooltipOverAHeldUpBuildingPromisesNoIncome) {
    GBuildingNode* hotel = level.building("Place02");
    ASSERT_TRUE(hotel && hotel->isOwnedByThePlayer() && hotel->getRecord()->Level > 0);
    const auto hover = [&] {
        CountedRef<NodeHoveredEvent> over(new NodeHoveredEvent(nullptr, hotel));
        hud->onNodeHovered(over.get());
        BaseNode* tooltip = hud->getIncomeGuestsInfoNode();
        EXPECT_TRUE(tooltip->isVisible());
        return wide(text(tooltip, "IncomeText")->getText()) + L" / " + wide(text(tooltip, "GuestsText")->getText());
    };
    const std::wstring running = hover();
    ASSERT_NE(running, L"x $0 / x 0 guests");
    for (const int32_t condition : {GBuildingNode::kBroken, GBuildingNode::kDirty}) {
        SCOPED_TRACE(condition);
        hotel->setCondition(condition);
        EXPECT_EQ(hover(), L"x $0 / x 0 guests");
        hotel->setCondition(GBuildingNode::kNoCondition);
        EXPECT_EQ(hover(), running);
    }
}

// A greyed command names what holds it up: the building's owner, the work on
// it, its condition or its sale come before what is short of its cost, and
// the shortage is named only when something is short. A broken hotel's
// Upgrade says it is broken with every counter full; the feature buttons say
// whether their run is on, paused or held up. Where the panel shows no such
// button (a neighbour's building, one being built) the rule still names the
// reason.
TEST_F(GamePlaySceneTest, AGreyedCommandNamesWhatHoldsItUp) {
    using game::Greyed;
    GBuildingNode* hotel = level.building("Place02");   // Camping1, next level Camping2; Breakfast
    GBuildingNode* garden = level.building("Place03");  // a Joy with a Clean and the Show
    const auto reset = [&] {
        for (GBuildingNode* b : {hotel, garden}) {
            b->setCondition(GBuildingNode::kNoCondition);
            b->setForSale(false);
            b->setJob(GBuildingNode::kNoJob, nullptr);
        }
        scene()->levelConfig->isSellOn = true;
        scene()->money = 1e7f;
        scene()->materials = 1e5f;
        scene()->workers = 100;
    };
    const auto shortOfAll = [&] {
        scene()->money = 0.0f;
        scene()->materials = 0.0f;
        scene()->workers = 0;
    };
    struct Case {
        const char* what;
        const char* place;
        std::function<void()> set;  // after the reset
        const char* button;
        Greyed why;
        const wchar_t* hint;  // the hint's start; null: the panel shows no such button
    };
    const Case cases[] = {
        {"upgrade, stocked", "Place02", [] {}, "UpgradeButton", Greyed::None, L"%Hint_BuildingTabUpgrade%"},
        {"upgrade, short", "Place02", shortOfAll, "UpgradeButton", Greyed::Short, L"Need "},
        {"upgrade of a broken hotel, stocked", "Place02", [&] { hotel->setCondition(GBuildingNode::kBroken); },
         "UpgradeButton", Greyed::Broken, L"%Hint_GreyedBroken%"},
        {"upgrade of a broken hotel, short", "Place02",
         [&] {
             hotel->setCondition(GBuildingNode::kBroken);
             shortOfAll();
         },
         "UpgradeButton", Greyed::Broken, L"%Hint_GreyedBroken%"},
        {"upgrade of a hotel for sale", "Place02", [&] { hotel->setForSale(true); }, "UpgradeButton",
         Greyed::ForSale, L"%Hint_GreyedForSale%"},
        {"upgrade of a hotel being built", "Place02",
         [&] { hotel->setJob(GBuildingNode::kConstructionJob, nullptr); }, "UpgradeButton", Greyed::BeingBuilt,
         nullptr},
        {"upgrade of a neighbour's hotel", "Place04", [] {}, "UpgradeButton", Greyed::NotYours, nullptr},
        {"sell, stocked", "Place02", [] {}, "SellButton", Greyed::None, L"%Hint_BuildingSellButton%"},
        {"sell of a broken hotel", "Place02", [&] { hotel->setCondition(GBuildingNode::kBroken); }, "SellButton",
         Greyed::Broken, L"%Hint_GreyedBroken%"},
        {"sell where the level sells nothing", "Place02", [&] { scene()->levelConfig->isSellOn = false; },
         "SellButton", Greyed::SellsNothing, L"%Hint_CantSellInLevel%"},
        {"repair of a sound hotel", "Place02", [] {}, "RepairButton", Greyed::NothingToDo,
         L"%Hint_BuildingTabNoRepare%"},
        {"repair, stocked", "Place02", [&] { hotel->setCondition(GBuildingNode::kBroken); }, "RepairButton",
         Greyed::None, L"%Hint_BuildingTabRepare%"},
        {"repair, short", "Place02",
         [&] {
             hotel->setCondition(GBuildingNode::kBroken);
             shortOfAll();
         },
         "RepairButton", Greyed::Short, L"Need 5 materials, a worker"},
        {"clean of a clean garden", "Place03", [] {}, "CleanButton", Greyed::NothingToDo,
         L"%Hint_BuildingTabNoClean%"},
        {"clean, stocked", "Place03", [&] { garden->setCondition(GBuildingNode::kDirty); }, "CleanButton",
         Greyed::None, L"%Hint_BuildingTabClean%"},
        {"clean, short", "Place03",
         [&] {
             garden->setCondition(GBuildingNode::kDirty);
             shortOfAll();
         },
         "CleanButton", Greyed::Short, L"Need "},
        {"clean of a garden at work", "Place03",
         [&] {
             garden->setCondition(GBuildingNode::kDirty);
             garden->setJob(GBuildingNode::kServiceJob, nullptr);
         },
         "CleanButton", Greyed::AtWork, L"%Hint_GreyedAtWork%"},
        {"feature, stocked", "Place03", [] {}, "ActiveFeature1Button", Greyed::None, L""},
        {"feature, short", "Place03", shortOfAll, "ActiveFeature1Button", Greyed::Short, L"Need $75 more"},
        {"feature of a dirty garden", "Place03", [&] { garden->setCondition(GBuildingNode::kDirty); },
         "ActiveFeature1Button", Greyed::Dirty, L"%Hint_GreyedDirty%"},
        {"feature of a hotel for sale", "Place02", [&] { hotel->setForSale(true); }, "ActiveFeature1Button",
         Greyed::ForSale, L"%Hint_GreyedForSale%"},
        {"feature running", "Place03", [&] { ASSERT_TRUE(scene()->activateFeature(garden, 0)); },
         "ActiveFeature1Button", Greyed::Running, L"%Hint_BuildingTabFeatureActive%"},
        {"feature running, the garden dirty", "Place03", [&] { garden->setCondition(GBuildingNode::kDirty); },
         "ActiveFeature1Button", Greyed::Paused, L"%Hint_BuildingTabFeaturePaused%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        c.set();
        GBuildingNode* building = level.building(c.place);
        const std::string button = c.button;
        const game::Offer offer = button == "UpgradeButton"  ? game::offers::upgrade(*scene(), building)
                                  : button == "SellButton"   ? game::offers::sell(*scene(), building)
                                  : button == "RepairButton" ? game::offers::repair(*scene(), building)
                                  : button == "CleanButton"  ? game::offers::clean(*scene(), building)
                                                             : game::offers::feature(*scene(), building, 0);
        EXPECT_EQ(static_cast<int>(offer.why), static_cast<int>(c.why));
        EXPECT_EQ(offer.enabled, offer.shown && c.why == Greyed::None);
        if (!c.hint) continue;
        select(nullptr);
        select(c.place);
        hoverButton(c.button, 0.0f, 0.0f, offer.enabled);
        const std::wstring said = wide(text(hud->getTab(5), "HintText")->getText());
        EXPECT_EQ(said.rfind(c.hint, 0), 0u) << narrow(said.c_str()).c_str();
        if (c.why != Greyed::Short) {
            EXPECT_EQ(said.find(L"Need "), std::wstring::npos) << narrow(said.c_str()).c_str();
        }
    }
}

// A Joy's locked feature says where it comes from: "in the shop" only where
// the shop sells its card and the card then works in the level; where the
// card comes to the shop only after a later level, the button and its hint
// name that level; a feature no card sells has no button.
TEST_F(GamePlaySceneTest, ALockedFeatureSaysWhenTheShopSellsIt) {
    const std::string catalogue =
        "<?xml version=\"1.0\"?>\n<UpgradesConfiguration><Upgrade><Name Value=\"Everything\"/><Price Value=\"0\"/>"
        "<Level Value=\"0\"/><AllowsBuilding Value=\"Garden\"/></Upgrade>"
        "<Upgrade><Name Value=\"LateShow\"/><Price Value=\"500\"/><Level Value=\"3\"/>"
        "<AllowsBuildingFeature Building=\"Garden\" FeatureIndex=\"2\"/></Upgrade></UpgradesConfiguration>\n";
    const std::string path = folder.write("catalogue.xml", catalogue);
    CountedRef<game::UpgradesConfiguration> upgrades = makeRef<game::UpgradesConfiguration>();
    {
        XmlReader reader(path.c_str());
        ASSERT_TRUE(upgrades->readUpgradesConfiguration(reader));
    }
    struct Case {
        const char* what;
        const char* catalogueText;  // null: the catalogue above
        int32_t location;
        const char* bought;
        bool shown;
        const wchar_t* caption;
        const wchar_t* hint;
    };
    const Case cases[] = {
        {"level 1: the card comes after level 3", nullptr, 0, "", true, L"Late show\nAfter level 3",
         L"In the shop after level 3"},
        {"level 3: still after it", nullptr, 2, "", true, L"Late show\nAfter level 3", L"In the shop after level 3"},
        {"level 4: the shop sells it", nullptr, 3, "", true, L"Late show\nLocked",
         L"%Hint_BuildingTabFeatureUnavailable%"},
        {"level 4, bought", nullptr, 3, "LateShow", true, L"Late show\n$90", L"Put on the late show"},
        {"no card sells it", "", 3, "", false, nullptr, nullptr},
    };
    GBuildingNode* garden = level.building("Place03");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountedRef<game::LevelAvailability> availability = makeRef<game::LevelAvailability>();
        game::UpgradesConfiguration none;
        availability->fill(c.catalogueText ? none : *upgrades, nullptr, c.location, c.bought);
        if (c.catalogueText) availability->availableBuildingTypes.push_back(makeNameId("Garden"));
        scene()->setAvailability(availability.get());
        select(nullptr);
        select("Place03");
        ButtonNode* feature =
            nodeCast<ButtonNode>(find(find(hud->getTab(5), "JoyButtonsNode"), "ActiveFeature2Button"));
        ASSERT_TRUE(feature);
        EXPECT_EQ(feature->isVisible(), c.shown);
        EXPECT_EQ(game::offers::feature(*scene(), garden, 1).shown, c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(wide(feature->getText()), c.caption);
        hoverButton("ActiveFeature2Button", 0.0f, 0.0f, feature->isEnabled());
        EXPECT_EQ(wide(text(hud->getTab(5), "HintText")->getText()), c.hint);
    }
}
