// What a level needs from the common tables, found missing when a damaged
// table lost it.
#include "ConfigTestSupport.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/config/LevelConfig.h"
#include "game/config/LevelNeeds.h"
#include "game/config/LevelScores.h"
#include "game/config/UpgradesConfiguration.h"
#include "engine/core/TextRoutines.h"
#include <gtest/gtest.h>
#include <string>

using namespace config_test;
using game::kBuildingsConfigurationFile;
using game::kLevelScoresFile;
using game::kUpgradesConfigurationFile;

namespace {

// Builds one building record holding only its Name property. withoutKind searches for this exact
// text, so the two must build the same string.
std::string building(const char* name) {
    return std::string("<Building><Properties><string Name='Name' Value='") + name + "'/></Properties></Building>";
}

// Level 3: the hotel and the shop to build, a goal of two fountains.
const char* const kLevel =
    "<Level><Properties><stringw Name='Name' Value='3'/>"
    "<string Name='AvailableBuildingsForBuild' Value='Hotel;Shop'/></Properties>"
    "<Objectives><Objective Type='HaveTypedBuildingsCount' BuildingTypes='Fountain' Value='2'/></Objectives></Level>";

// Start (level 0) allows Hotel and Shops (level 2) allows Shop. Both kinds the level offers to
// build therefore come from an upgrade below level 3, which the upgrade cases below break.
const char* const kUpgrades =
    "<UpgradesConfiguration><Upgrade><Name Value='Start'/><Level Value='0'/><AllowsBuilding Value='Hotel'/></Upgrade>"
    "<Upgrade><Name Value='Shops'/><Level Value='2'/><AllowsBuilding Value='Shop'/></Upgrade>"
    "</UpgradesConfiguration>";

// The only score record is keyed "level3", the same name the test passes to findMissingRecord.
const char* const kScores = "<LevelScores><Level Name='level3' Score='10' ExpertScore='20' Time='60'/></LevelScores>";

// Erases the first copy of the named record. The name must be among the records: if find returns
// npos, erase throws std::out_of_range.
std::string withoutKind(std::string records, const char* name) {
    const std::string record = building(name);
    return records.erase(records.find(record), record.size());
}

}  // namespace

TEST(LevelNeeds, ARecordTheLevelNeedsThatATableLacksIsFoundWithItsTable) {
    // Holds every kind the level uses: BuildingPlace and Mill for the street, Hotel and Shop for
    // the build list, and Fountain for the goal.
    const std::string allBuildings = building("BuildingPlace") + building("Hotel") + building("Shop") +
                                     building("Mill") + building("Fountain");
    // Each case takes one record out of one table. placeKinds are the kinds the street places,
    // file is the table the search must blame, and record is a part of the name it reports.
    const struct Case {
        const char* name;
        std::string buildings;  // inside the root
        std::string upgrades;
        std::string scores;
        const char* placeKinds;
        const char* file;    // nullptr: nothing missing
        const char* record;  // a part of what is named missing
    } cases[] = {
        {"every record there", allBuildings, kUpgrades, kScores, "BuildingPlace;Hotel;Mill", nullptr, ""},
        {"a kind of the street", withoutKind(allBuildings, "Mill"), kUpgrades, kScores, "BuildingPlace;Hotel;Mill",
         kBuildingsConfigurationFile, "\"Mill\""},
        {"the empty place", withoutKind(allBuildings, "BuildingPlace"), kUpgrades, kScores, "Hotel;Mill",
         kBuildingsConfigurationFile, "\"BuildingPlace\""},
        {"a kind to build", withoutKind(allBuildings, "Hotel"), kUpgrades, kScores, "BuildingPlace;Mill",
         kBuildingsConfigurationFile, "\"Hotel\""},
        {"a kind of the goal", withoutKind(allBuildings, "Fountain"), kUpgrades, kScores, "",
         kBuildingsConfigurationFile, "\"Fountain\""},
        {"the upgrade that allows a kind",
         allBuildings,
         "<UpgradesConfiguration><Upgrade><Name Value='Start'/><AllowsBuilding Value='Hotel'/></Upgrade>"
         "</UpgradesConfiguration>",
         kScores, "", kUpgradesConfigurationFile, "\"Shop\""},
        {"an upgrade that applies only after the level", allBuildings,
         "<UpgradesConfiguration><Upgrade><Name Value='Start'/><AllowsBuilding Value='Hotel'/></Upgrade>"
         "<Upgrade><Name Value='Shops'/><Level Value='3'/><AllowsBuilding Value='Shop'/></Upgrade>"
         "</UpgradesConfiguration>",
         kScores, "", kUpgradesConfigurationFile, "\"Shop\""},
        {"the score record", allBuildings, kUpgrades, "<LevelScores><Level Name='level4'/></LevelScores>", "",
         kLevelScoresFile, "level3"},
    };
    // The level is read once and shared, since the cases change only the tables and the street
    // kinds.
    game::GLevelConfig level;
    auto levelReader = xml(kLevel);
    ASSERT_TRUE(level.readLevelConfiguration(*levelReader));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::BuildingsConfiguration buildings;
        game::UpgradesConfiguration upgrades;
        game::LevelScores scores;
        // The records are wrapped in the root element here, so each case holds only the Building
        // elements.
        auto b = xml("<BuildingsConfiguration>" + c.buildings + "</BuildingsConfiguration>");
        auto u = xml(c.upgrades);
        auto s = xml(c.scores);
        ASSERT_TRUE(buildings.readBuildingsConfiguration(*b));
        ASSERT_TRUE(upgrades.readUpgradesConfiguration(*u));
        ASSERT_TRUE(scores.readLevelScores(*s));
        const engine::array<engine::NameId> placeKinds = engine::splitBySemicolon(c.placeKinds);
        game::MissingRecord missing;
        // Gets the level, its street kinds, its score key and the three tables. It returns true
        // and fills missing when any of them lacks something the level needs.
        const bool found =
            game::findMissingRecord(level, placeKinds, "level3", {&buildings, &upgrades, &scores}, missing);
        // Found must be true exactly when the case names a table, so the full tables must report
        // nothing.
        EXPECT_EQ(found, c.file != nullptr);
        if (!c.file) continue;
        EXPECT_EQ(missing.file, c.file);
        // Only a part of the reported record is checked: the quoted kind, such as "\"Mill\"", or
        // the score key "level3".
        EXPECT_NE(missing.record.find(c.record), std::string::npos) << missing.record;
        // A table the game does not hold is not looked into.
        game::CommonTables without{&buildings, &upgrades, &scores};
        // Each case lacks one record only. Clearing the table that lacks it must leave nothing
        // else to report, so a second broken table would fail the check below.
        if (missing.file == kBuildingsConfigurationFile) without.buildings = nullptr;
        if (missing.file == kUpgradesConfigurationFile) without.upgrades = nullptr;
        if (missing.file == kLevelScoresFile) without.scores = nullptr;
        game::MissingRecord other;
        EXPECT_FALSE(game::findMissingRecord(level, placeKinds, "level3", without, other)) << other.record;
    }
}
