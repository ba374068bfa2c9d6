// The reference player's choices, whatever its pace: the last empty plot is
// kept for the building a goal needs, and an investment short of materials
// gets them ordered, an upgrade as well as a new building; a command that no
// button offers is refused; a boost of the income is bought only when it pays
// back more than it costs.
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"
#include "support/HeadlessLevel.h"
#include "support/TempDir.h"
#include "tools/refplayer/ReferencePlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using game::GBuildingNode;

// A level of the given hotel records and owned plots (records, then plots:
// name and template) for the player's choices, with the money and materials
// it starts with and its goals.
struct ChoiceLevel {
    std::string records;
    std::string plots;
    std::string forBuild;
    int money = 0;
    int materials = 0;
    std::string goals;
    int plotCount = 0;

    void addRecord(const char* name, int level, int cost, int income, int materials, const char* next = "") {
        records += std::string("  <Building><Properties><string Name=\"Name\" Value=\"") + name +
                   "\"/><int Name=\"Level\" Value=\"" + std::to_string(level) +
                   "\"/><int Name=\"Type\" Value=\"0\"/><float Name=\"BuildTime\" Value=\"1000\"/>"
                   "<float Name=\"RepairTime\" Value=\"500\"/><float Name=\"BuildMaterialsCost\" Value=\"" +
                   std::to_string(materials) + "\"/><int Name=\"BuildWorkersCost\" Value=\"2\"/>"
                   "<float Name=\"Cost\" Value=\"" + std::to_string(cost) +
                   "\"/><float Name=\"SellPrice\" Value=\"100\"/><float Name=\"Income\" Value=\"" +
                   std::to_string(income) + "\"/><int Name=\"GuestsCount\" Value=\"10\"/>" +
                   (*next ? std::string("<string Name=\"NextLevelName\" Value=\"") + next + "\"/>" : "") +
                   "</Properties></Building>\n";
        if (level > 0) forBuild += std::string(forBuild.empty() ? "" : ";") + name;
    }
    void addPlot(const char* name, const char* templateName) {
        plots += std::string("    <SceneNode Type=\"GBuildingNode\"><Properties><string Name=\"Name\" Value=\"") + name +
                 "\"/><string Name=\"TemplateName\" Value=\"" + templateName +
                 "\"/><bool Name=\"IsOwnedByThePlayer\" Value=\"true\"/><vector3d Name=\"Position\" Value=\"" +
                 std::to_string(100 + 300 * plotCount++) +
                 ";300;0\"/><vector3d Name=\"Bounds\" Value=\"140;56;0\"/></Properties></SceneNode>\n";
    }
    testing_support::SmallContent content() const {
        testing_support::SmallContent content;
        content.buildings = "<?xml version=\"1.0\"?>\n<BuildingsConfiguration>\n" + records + "</BuildingsConfiguration>\n";
        std::string allows;
        for (size_t at = 0; at <= forBuild.size();) {
            const size_t end = std::min(forBuild.find(';', at), forBuild.size());
            allows += "<AllowsBuilding Value=\"" + forBuild.substr(at, end - at) + "\"/>";
            at = end + 1;
        }
        content.upgrades = "<?xml version=\"1.0\"?>\n<UpgradesConfiguration><Upgrade><Name Value=\"Everything\"/>"
                           "<Price Value=\"0\"/><Level Value=\"0\"/>" + allows + "</Upgrade></UpgradesConfiguration>\n";
        content.level = "<?xml version=\"1.0\"?>\n<SceneNode Type=\"GGameLevelScene\">\n"
                        "  <SceneNode Type=\"ControlNode\"><Properties><string Name=\"Name\" Value=\"Buildings\"/>"
                        "<vector3d Name=\"Bounds\" Value=\"1024;768;0\"/></Properties>\n" + plots +
                        "  </SceneNode>\n  <SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" "
                        "Value=\"CargosNode\"/></Properties></SceneNode>\n</SceneNode>\n";
        content.configuration =
            "<?xml version=\"1.0\"?>\n<Level><Properties><stringw Name=\"Name\" Value=\"test\"/>"
            "<int Name=\"DayLength\" Value=\"60\"/><float Name=\"InitMoney\" Value=\"" + std::to_string(money) +
            "\"/><float Name=\"InitMaterialsCount\" Value=\"" + std::to_string(materials) +
            "\"/><int Name=\"InitWorkersCount\" Value=\"10\"/><string Name=\"AvailableBuildingsForBuild\" Value=\"" +
            forBuild + "\"/></Properties><Objectives>" + goals + "</Objectives></Level>\n";
        return content;
    }
};

// Plays the level at the instant pace for playMs; the trace of what it did.
std::string playChoices(testing_support::HeadlessLevel& level, refplayer::ReferencePlayer& player, uint32_t playMs) {
    for (uint32_t elapsed = 0; elapsed < playMs; elapsed += 250) {
        player.decide();
        level.advance(250);
    }
    return player.takeTrace();
}

// A goal asks for a grand hotel the player cannot pay for yet, and one empty
// plot is left: a camping there would pay back within a day, but would leave
// the goal's hotel nowhere to stand. The plot waits for the hotel.
TEST(ReferencePlayerChoiceTest, TheLastEmptyPlotWaitsForTheGoalsBuilding) {
    ChoiceLevel choices;
    choices.addRecord("BuildingPlace", 0, 0, 0, 0);
    choices.addRecord("Camping1", 1, 1000, 3000, 10);
    choices.addRecord("HotelN51", 1, 20000, 4000, 10);
    choices.addPlot("Place01", "BuildingPlace");
    choices.addPlot("Place02", "Camping1");
    choices.money = 5000;
    choices.materials = 500;
    choices.goals = "<Objective Type=\"HaveTypedBuildingsCount\" BuildingTypes=\"HotelN51\" Value=\"1\" MustOwn=\"true\"/>";
    testing_support::TempDir folder;
    testing_support::HeadlessLevel::writeContent(folder.path().string(), choices.content());
    testing_support::HeadlessLevel level;
    ASSERT_TRUE(level.load(folder.path().string(), "levels/test/")) << level.failure();
    GBuildingNode* plot = level.building("Place01");
    ASSERT_TRUE(plot && plot->getRecord());

    refplayer::ReferencePlayer player(*level.scene(), refplayer::Pace::instant());
    const std::string first = playChoices(level, player, 10000);
    EXPECT_EQ(plot->getRecord()->Level, 0) << first;
    // Once the hotel is in reach, it goes up on the plot kept for it.
    level.scene()->money = 25000.0f;
    const std::string then = playChoices(level, player, 10000);
    EXPECT_STREQ(engine::nameOfId(plot->getRecord()->Name).c_str(), "HotelN51") << then;
}

// No plot is empty and the hotel's upgrade needs more materials than the
// store holds: the player orders them and upgrades.
TEST(ReferencePlayerChoiceTest, AnUpgradeShortOfMaterialsGetsThemOrdered) {
    ChoiceLevel choices;
    choices.addRecord("Camping1", 1, 1000, 100, 10, "Camping2");
    choices.addRecord("Camping2", 2, 2000, 400, 200);
    choices.addPlot("Place01", "Camping1");
    choices.money = 100000;
    choices.materials = 50;
    choices.goals = "<Objective Type=\"Income\" Value=\"400\"/>";
    testing_support::TempDir folder;
    testing_support::HeadlessLevel::writeContent(folder.path().string(), choices.content());
    testing_support::HeadlessLevel level;
    ASSERT_TRUE(level.load(folder.path().string(), "levels/test/")) << level.failure();

    refplayer::ReferencePlayer player(*level.scene(), refplayer::Pace::instant());
    const std::string trace = playChoices(level, player, 30000);
    EXPECT_NE(trace.find("materials"), std::string::npos) << trace;
    EXPECT_NE(trace.find("build@Place01=Camping2"), std::string::npos) << trace;
}

// The player gives a command only through what the HUD offers at that
// moment. A hostel with two features, the second bought: the hotel panel has
// a button for its first feature only. A goal that needs the first is met
// through that button; one that needs the second is a command no player has:
// the player refuses it, names it among its refused commands, and the goal
// stays unmet.
TEST(ReferencePlayerChoiceTest, ItGivesOnlyTheCommandsTheHudOffers) {
    struct Case {
        const char* what;
        int action;  // the goal's history action: a use of feature 1 or 2
        bool met;
        size_t refused;
    };
    const Case cases[] = {{"the feature the panel shows", 5, true, 0u}, {"a feature with no button", 6, false, 1u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChoiceLevel choices;
        choices.addRecord("Hostel1", 1, 1000, 100, 10);
        const std::string features =
            "<ActiveFeature DurationTime=\"1000\" RechargeTime=\"2000\" MoneyCost=\"50\" Name=\"Breakfast\"/>"
            "<ActiveFeature DurationTime=\"1000\" RechargeTime=\"2000\" MoneyCost=\"50\" Name=\"Lunch\"/>";
        choices.records.insert(choices.records.rfind("</Building>"), features);
        choices.addPlot("Place01", "Hostel1");
        choices.money = 100000;
        choices.materials = 500;
        choices.goals = "<Objective Type=\"TypedHistoryActionsCount\" Action=\"" + std::to_string(c.action) +
                        "\" BuildingTypes=\"Hostel1\" Value=\"1\"/>";
        testing_support::SmallContent content = choices.content();
        content.upgrades.insert(content.upgrades.find("</Upgrade>"),
                                "<AllowsBuildingFeature Building=\"Hostel1\" FeatureIndex=\"2\"/>");
        testing_support::TempDir folder;
        testing_support::HeadlessLevel::writeContent(folder.path().string(), content);
        testing_support::HeadlessLevel level;
        ASSERT_TRUE(level.load(folder.path().string(), "levels/test/")) << level.failure();
        GBuildingNode* hostel = level.building("Place01");
        ASSERT_TRUE(hostel && hostel->isFeatureAvailable(1));

        refplayer::ReferencePlayer player(*level.scene(), refplayer::Pace::instant());
        const std::string trace = playChoices(level, player, 10000);
        EXPECT_EQ(level.scene()->objectivesMet, c.met) << trace;
        EXPECT_EQ(player.refusedCommands(), c.refused) << trace;
        if (c.refused > 0) {
            EXPECT_EQ(player.refused().count("feature@Place01"), 1u) << trace;
            EXPECT_NE(trace.find("refused:feature@Place01"), std::string::npos) << trace;
        }
    }
}

}  // namespace

// With money to spare, a hostel's breakfast that boosts its income is started
// only when its payments (its 10 guests x ServeBoostedIncome) come to more
// than its price of 500; a goal that wants no feature leaves the choice to
// what the feature pays.
TEST(ReferencePlayerChoiceTest, ABoostIsStartedOnlyWhenItPaysBackMoreThanItCosts) {
    struct Case {
        const char* what;
        int boostedIncome;  // per guest
        bool started;
    };
    const Case cases[] = {{"pays nothing", 0, false}, {"pays 400 for 500", 40, false}, {"pays 800 for 500", 80, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChoiceLevel choices;
        choices.addRecord("Hostel1", 1, 1000, 100, 10);
        const std::string boost = "<float Name=\"ServeBoostedIncome\" Value=\"" + std::to_string(c.boostedIncome) +
                                  "\"/>";
        choices.records.insert(choices.records.rfind("</Properties>"), boost);
        choices.records.insert(choices.records.rfind("</Building>"),
                               "<ActiveFeature DurationTime=\"1000\" RechargeTime=\"2000\" MoneyCost=\"500\" "
                               "Name=\"Breakfast\"><Feature Type=\"BoostIncome\"/></ActiveFeature>");
        choices.addPlot("Place01", "Hostel1");
        choices.money = 100000;
        choices.materials = 500;
        choices.goals = "<Objective Type=\"Income\" Value=\"1000000\"/>";
        testing_support::TempDir folder;
        testing_support::HeadlessLevel::writeContent(folder.path().string(), choices.content());
        testing_support::HeadlessLevel level;
        ASSERT_TRUE(level.load(folder.path().string(), "levels/test/")) << level.failure();

        refplayer::ReferencePlayer player(*level.scene(), refplayer::Pace::instant());
        const std::string trace = playChoices(level, player, 5000);
        EXPECT_EQ(trace.find("feature@Place01") != std::string::npos, c.started) << trace;
    }
}
