// A level's goals against what a player can have and start there, on a small
// tree of two map levels: a building counts when it stands as the player's
// (or a neighbour puts it up for sale), comes from a build card the level
// offers with the free upgrades and those the map requires by then, or is a
// hotel's later level; a feature counts when its building does, its panel has
// a button for it and (past the first) such an upgrade allows it. An upgrade
// on sale that no level requires yet may have been skipped. The shipped
// levels pass, and level 7 fails once hotels' panels offer no feature button.
#include "game/config/BuildingPanels.h"
#include "support/TempDir.h"
#include "tools/contentcheck/ObjectiveReach.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string building(const std::string& name, int type, int features, const std::string& next = "") {
    std::string out = "<Building><Properties><string Name=\"Name\" Value=\"" + name +
                      "\"/><int Name=\"Level\" Value=\"1\"/><int Name=\"Type\" Value=\"" + std::to_string(type) + "\"/>";
    if (!next.empty()) out += "<string Name=\"NextLevelName\" Value=\"" + next + "\"/>";
    out += "</Properties>";
    for (int i = 0; i < features; ++i) out += "<ActiveFeature><Feature Type=\"BoostServeArea\"/></ActiveFeature>";
    return out + "</Building>";
}

// Hotels (Type 0) with a feature each, Camping1 upgrading to Camping2; two
// Joys (Type 1) and a custom service building (Type 3) with two features
// each; two decorations (Type 2) sold from the second level on; a one-off
// building no card makes.
const std::string kBuildings =
    "<?xml version=\"1.0\"?>\n<BuildingsConfiguration>" + building("Camping1", 0, 1, "Camping2") +
    building("Camping2", 0, 1) + building("Hostel1", 0, 1) + building("Cafe", 1, 2) + building("TruckStation", 3, 2) +
    building("Statue", 2, 1) + building("Memorial", 2, 1) + building("AquaPark", 1, 2) + building("Pyramid", 5, 0) +
    "</BuildingsConfiguration>\n";

// "Later", "Asked" and "Skippable" are sold once the first level is
// finished: they apply from the second level on. The map requires "Later" for
// the second level and "Asked" only for a third one; no level requires
// "Skippable".
const std::string kUpgrades =
    "<?xml version=\"1.0\"?>\n<UpgradesConfiguration>"
    "<Upgrade><Name Value=\"Starter\"/><Level Value=\"0\"/><AllowsBuilding Value=\"Camping1\"/>"
    "<AllowsBuilding Value=\"Camping2\"/><AllowsBuilding Value=\"Hostel1\"/><AllowsBuilding Value=\"Cafe\"/>"
    "<AllowsBuilding Value=\"TruckStation\"/><AllowsBuilding Value=\"AquaPark\"/></Upgrade>"
    "<Upgrade><Name Value=\"Later\"/><Price Value=\"100\"/><Level Value=\"1\"/><ObligatoryLevel Value=\"2\"/>"
    "<AllowsBuilding Value=\"Statue\"/><AllowsBuildingFeature Building=\"Cafe\" FeatureIndex=\"2\"/>"
    "<AllowsBuildingFeature Building=\"TruckStation\" FeatureIndex=\"2\"/></Upgrade>"
    "<Upgrade><Name Value=\"Asked\"/><Price Value=\"100\"/><Level Value=\"1\"/><ObligatoryLevel Value=\"3\"/>"
    "<AllowsBuilding Value=\"Memorial\"/></Upgrade>"
    "<Upgrade><Name Value=\"Skippable\"/><Price Value=\"100\"/><Level Value=\"1\"/>"
    "<AllowsBuildingFeature Building=\"AquaPark\" FeatureIndex=\"2\"/></Upgrade>"
    "</UpgradesConfiguration>\n";

const std::string kMap =
    "<SceneNode Type=\"GMapScene\"><SceneNode Type=\"GMapLocationButton\"><Properties>"
    "<string Name=\"AssociatedLevelName\" Value=\"level1\"/></Properties></SceneNode>"
    "<SceneNode Type=\"GMapLocationButton\"><Properties>"
    "<string Name=\"AssociatedLevelName\" Value=\"level2\"/></Properties></SceneNode></SceneNode>\n";

std::string place(const std::string& type, bool owned) {
    return "<SceneNode Type=\"GBuildingNode\"><Properties><string Name=\"TemplateName\" Value=\"" + type +
           "\"/><bool Name=\"IsOwnedByThePlayer\" Value=\"" + (owned ? "true" : "false") +
           "\"/></Properties></SceneNode>";
}

struct Case {
    const char* what;
    const char* level;    // level1 or level2
    const char* offered;  // AvailableBuildingsForBuild
    std::string places;   // the level scene's buildings
    std::string goal;     // one Objective element
    std::vector<std::string> expected;  // parts of the one problem, empty: none
    const char* events = "";
    int hotelButtons = game::featureButtonsOfType(0);
};

std::vector<std::string> problemsOf(const Case& c) {
    testing_support::TempDir tree;
    tree.write("levels/common/BuildingsConfiguration.xml", kBuildings);
    tree.write("levels/common/UpgradesConfiguration.xml", kUpgrades);
    tree.write("scenes/MapScene.oscn", kMap);
    tree.write(std::string("levels/") + c.level + "/LevelConfiguration.xml",
               std::string("<?xml version=\"1.0\"?>\n<Level><Properties><string Name=\"AvailableBuildingsForBuild\" "
                           "Value=\"") +
                   c.offered + "\"/></Properties><Objectives>" + c.goal + "</Objectives><RandomEvents>" + c.events +
                   "</RandomEvents></Level>\n");
    tree.write(std::string("levels/") + c.level + "/Level.oscn",
               "<SceneNode Type=\"GGameLevelScene\">" + c.places + "</SceneNode>\n");
    const int hotelButtons = c.hotelButtons;
    return contentcheck::checkObjectiveReach(tree.path().string(), [hotelButtons](int32_t type) {
        return type == 0 ? hotelButtons : game::featureButtonsOfType(type);
    });
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

const char* const kMustOwnPyramid = "<Objective Type=\"HaveTypedBuildingsCount\" BuildingTypes=\"Pyramid\" Value=\"1\" MustOwn=\"true\"/>";

}  // namespace

TEST(ObjectiveReachTest, ReportsEachGoalThatNeedsABuildingOrFeatureNoPlayerCanHaveOrStartThere) {
    const std::string concurrentHostelCafe =
        "<Objective Type=\"HaveConcurrentFeatures\" BuildingTypes=\"Hostel1;Cafe\" FeatureIndices=\"0;0\"/>";
    const Case cases[] = {
        {"a building standing as the player's", "level1", "", place("Pyramid", true), kMustOwnPyramid, {}},
        {"a neighbour's building the goal needs owned", "level1", "", place("Pyramid", false), kMustOwnPyramid,
         {"levels/level1/LevelConfiguration.xml", "goal 1 HaveTypedBuildingsCount", "Pyramid", "no player can have"}},
        {"a neighbour's building counted whoever owns it", "level1", "", place("Pyramid", false),
         "<Objective Type=\"HaveTypedBuildingsCount\" BuildingTypes=\"Pyramid\" Value=\"1\"/>", {}},
        {"a neighbour's building put up for sale", "level1", "", place("Pyramid", false), kMustOwnPyramid, {},
         "<Event Type=\"RegularSellBuildingRequest\" BuildingTypes=\"Pyramid\" PeriodRange=\"1000, 2000\"/>"},
        {"a card the level offers", "level1", "Hostel1", "",
         "<Objective Type=\"HaveTypedBuildingsCount\" BuildingTypes=\"Hostel1\" Value=\"2\" MustOwn=\"true\"/>", {}},
        {"a card the level does not offer", "level1", "Cafe", "",
         "<Objective Type=\"HaveTypedBuildingsCount\" BuildingTypes=\"Hostel1\" Value=\"2\" MustOwn=\"true\"/>",
         {"goal 1 HaveTypedBuildingsCount", "Hostel1"}},
        {"a card whose upgrade is sold only after the level", "level1", "Statue", "",
         "<Objective Type=\"HaveEachTypeBuildingsCount\" BuildingTypes=\"Statue\" Value=\"1\"/>",
         {"HaveEachTypeBuildingsCount", "Statue"}},
        {"a card whose upgrade the map requires by the level", "level2", "Statue", "",
         "<Objective Type=\"HaveEachTypeBuildingsCount\" BuildingTypes=\"Statue\" Value=\"1\"/>", {}},
        {"a card on sale that the map requires only for a later level", "level2", "Statue;Memorial", "",
         "<Objective Type=\"HaveTypedBuildingsCount\" BuildingTypes=\"Memorial\" Value=\"1\" MustOwn=\"true\"/>",
         {"levels/level2/LevelConfiguration.xml", "goal 1 HaveTypedBuildingsCount", "Memorial", "no player can have"}},
        {"a feature whose upgrade is on sale and no level requires", "level2", "AquaPark", "",
         "<Objective Type=\"HaveConcurrentFeatures\" BuildingTypes=\"AquaPark\" FeatureIndices=\"1\"/>",
         {"feature 1 of AquaPark", "no free upgrade or one the map requires by then allows"}},
        {"a hotel's later level through its upgrade", "level1", "Camping1;Hostel1", "",
         "<Objective Type=\"HaveEachTypeBuildingsCount\" BuildingTypes=\"Camping2;Hostel1\" Value=\"1\"/>", {}},
        {"each type of the list, the later level reachable and a card not offered", "level1", "Camping1", "",
         "<Objective Type=\"HaveEachTypeBuildingsCount\" BuildingTypes=\"Camping2;Hostel1\" Value=\"1\"/>",
         {"HaveEachTypeBuildingsCount needs a Hostel1"}},
        {"a standing building that no card builds, to be built", "level1", "Hostel1", place("Pyramid", true),
         "<Objective Type=\"TypedHistoryActionsCount\" Action=\"0\" BuildingTypes=\"Pyramid\" Value=\"1\"/>",
         {"TypedHistoryActionsCount", "Pyramid", "built or upgraded"}},
        {"a hotel's later level, to be built by an upgrade", "level1", "Camping1", "",
         "<Objective Type=\"TypedHistoryActionsCount\" Action=\"0\" BuildingTypes=\"Camping2\" Value=\"1\"/>", {}},
        {"two features at once, each with its panel's button", "level1", "Hostel1;Cafe", "", concurrentHostelCafe, {}},
        {"a hotel's feature when the hotel panel offers no feature button", "level1", "Hostel1;Cafe", "",
         concurrentHostelCafe,
         {"goal 1 HaveConcurrentFeatures", "feature 0 of Hostel1", "Type 0", "no button"}, "", 0},
        {"a Joy's second feature with no upgrade sold by then", "level1", "Hostel1;Cafe", "",
         "<Objective Type=\"HaveConcurrentFeatures\" BuildingTypes=\"Cafe\" FeatureIndices=\"1\"/>",
         {"feature 1 of Cafe", "no free upgrade or one the map requires by then allows"}},
        {"a Joy's second feature allowed by an upgrade the map requires by then", "level2", "Hostel1;Cafe", "",
         "<Objective Type=\"HaveConcurrentFeatures\" BuildingTypes=\"Cafe\" FeatureIndices=\"1\"/>", {}},
        {"a custom service building's second feature", "level2", "TruckStation", "",
         "<Objective Type=\"HaveConcurrentFeatures\" BuildingTypes=\"TruckStation\" FeatureIndices=\"1\"/>",
         {"feature 1 of TruckStation", "Type 3", "no button"}},
        {"a feature the building does not have", "level1", "Hostel1", "",
         "<Objective Type=\"HaveConcurrentFeatures\" BuildingTypes=\"Hostel1\" FeatureIndices=\"1\"/>",
         {"Hostel1 has no feature 1"}},
        {"a feature of a building no player can have there", "level1", "Statue;Cafe", "",
         "<Objective Type=\"HaveConcurrentFeatures\" BuildingTypes=\"Statue\" FeatureIndices=\"0\"/>",
         {"feature 0 of Statue", "no player can have a Statue"}},
        {"the first feature of any building run", "level1", "Hostel1", "",
         "<Objective Type=\"TypedHistoryActionsCount\" Action=\"5\" Value=\"3\"/>", {}},
        {"the second feature of any building run, none startable", "level1", "Hostel1;Cafe;TruckStation", "",
         "<Objective Type=\"TypedHistoryActionsCount\" Action=\"6\" Value=\"1\"/>",
         {"TypedHistoryActionsCount needs feature 1 of any building"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> problems = problemsOf(c);
        if (c.expected.empty()) {
            EXPECT_TRUE(problems.empty()) << joined(problems);
            continue;
        }
        // Each case on its own: one that finds nothing does not hide the rest.
        EXPECT_EQ(problems.size(), 1u) << joined(problems);
        if (problems.size() != 1u) continue;
        for (const std::string& part : c.expected) EXPECT_NE(problems[0].find(part), std::string::npos) << problems[0];
    }
}

// The shipped levels' goals are each within reach; were the hotel panel to
// offer no feature button, level 7's two features at once would not be.
TEST(ObjectiveReachTest, TheShippedGoalsAreWithinReachAndLevelSevenNeedsTheHotelsFeatureButton) {
    EXPECT_EQ(joined(contentcheck::checkObjectiveReach(LODGEROO_CONTENT_TREE)), "");
    const std::vector<std::string> problems = contentcheck::checkObjectiveReach(
        LODGEROO_CONTENT_TREE, [](int32_t type) { return type == 0 ? 0 : game::featureButtonsOfType(type); });
    ASSERT_EQ(problems.size(), 1u) << joined(problems);
    for (const char* part : {"levels/level7/LevelConfiguration.xml", "HaveConcurrentFeatures", "feature 0 of Hostel1",
                             "no button"}) {
        EXPECT_NE(problems[0].find(part), std::string::npos) << problems[0];
    }
}
