// The reference player's pace: at the instant pace it sees to trouble at
// once; at the human pace it leaves a few seconds between its commands and
// sees to a broken or dirty building only a while after it happened. And
// whatever its pace, it keeps the plot a goal's building needs.
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"
#include "support/HeadlessLevel.h"
#include "support/TempDir.h"
#include "tools/refplayer/ReferencePlayer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using game::GBuildingNode;

struct Command {
    uint32_t atMs = 0;
    std::string what;  // as the trace writes it, e.g. "repair@Place02"
};

// Breaks the small level's hotel and dirties its garden at the start, then
// lets the player decide every 250 ms, as the tool does, for playMs.
std::vector<Command> play(const refplayer::Pace& pace, uint32_t playMs) {
    testing_support::TempDir folder;
    testing_support::HeadlessLevel::writeContent(folder.path().string());
    testing_support::HeadlessLevel level;
    EXPECT_TRUE(level.load(folder.path().string(), "levels/test/")) << level.failure();
    if (!level.scene()) return {};
    level.building("Place02")->setCondition(GBuildingNode::kBroken);
    level.building("Place03")->setCondition(GBuildingNode::kDirty);

    refplayer::ReferencePlayer player(*level.scene(), pace);
    std::vector<Command> commands;
    for (uint32_t elapsed = 0; elapsed < playMs; elapsed += 250) {
        player.decide();
        std::istringstream trace(player.takeTrace());
        for (std::string word; trace >> word;) commands.push_back({elapsed, word});
        level.advance(250);
    }
    return commands;
}

uint32_t timeOf(const std::vector<Command>& commands, const std::string& what) {
    for (const Command& command : commands) {
        if (command.what == what) return command.atMs;
    }
    ADD_FAILURE() << what << " was never done";
    return 0;
}

TEST(ReferencePlayerPaceTest, InstantPaceSeesToEveryTroubleInItsFirstDecision) {
    const std::vector<Command> commands = play(refplayer::Pace::instant(), 2000);
    EXPECT_EQ(timeOf(commands, "repair@Place02"), 0u);
    EXPECT_EQ(timeOf(commands, "clean@Place03"), 0u);
}

TEST(ReferencePlayerPaceTest, HumanPaceWaitsBeforeTroubleAndBetweenCommands) {
    const refplayer::Pace pace = refplayer::Pace::human();
    const std::vector<Command> commands = play(pace, 30000);
    ASSERT_GE(commands.size(), 2u);
    const uint32_t repaired = timeOf(commands, "repair@Place02");
    const uint32_t cleaned = timeOf(commands, "clean@Place03");
    EXPECT_GE(repaired, pace.reactionMs);
    EXPECT_GE(cleaned, pace.reactionMs);
    // Seen to soon after the delay: the second one gap later.
    EXPECT_LE(std::max(repaired, cleaned), pace.reactionMs + pace.commandGapMs + 500u);
    for (size_t i = 1; i < commands.size(); ++i) {
        EXPECT_GE(commands[i].atMs - commands[i - 1].atMs, pace.commandGapMs)
            << commands[i - 1].what << " then " << commands[i].what;
    }
}

// A goal asks for a grand hotel the player cannot pay for yet, and one empty
// plot is left: a camping there would pay back within a day, but would leave
// the goal's hotel nowhere to stand. The plot waits for the hotel.
TEST(ReferencePlayerPlotTest, TheLastEmptyPlotWaitsForTheGoalsBuilding) {
    auto building = [](const char* name, int level, float cost, float income) {
        return std::string("  <Building><Properties><string Name=\"Name\" Value=\"") + name +
               "\"/><int Name=\"Level\" Value=\"" + std::to_string(level) +
               "\"/><int Name=\"Type\" Value=\"0\"/><float Name=\"BuildTime\" Value=\"1000\"/>"
               "<float Name=\"RepairTime\" Value=\"500\"/><float Name=\"BuildMaterialsCost\" Value=\"10\"/>"
               "<int Name=\"BuildWorkersCost\" Value=\"2\"/><float Name=\"Cost\" Value=\"" +
               std::to_string(static_cast<int>(cost)) + "\"/><float Name=\"SellPrice\" Value=\"100\"/>"
               "<float Name=\"Income\" Value=\"" + std::to_string(static_cast<int>(income)) +
               "\"/><int Name=\"GuestsCount\" Value=\"10\"/></Properties></Building>\n";
    };
    auto plot = [](const char* name, const char* templateName, int x) {
        return std::string("    <SceneNode Type=\"GBuildingNode\"><Properties><string Name=\"Name\" Value=\"") + name +
               "\"/><string Name=\"TemplateName\" Value=\"" + templateName +
               "\"/><bool Name=\"IsOwnedByThePlayer\" Value=\"true\"/><vector3d Name=\"Position\" Value=\"" +
               std::to_string(x) + ";300;0\"/><vector3d Name=\"Bounds\" Value=\"140;56;0\"/></Properties></SceneNode>\n";
    };
    testing_support::SmallContent content;
    content.buildings = "<?xml version=\"1.0\"?>\n<BuildingsConfiguration>\n" + building("BuildingPlace", 0, 0, 0) +
                        building("Camping1", 1, 1000, 3000) + building("HotelN51", 1, 20000, 4000) +
                        "</BuildingsConfiguration>\n";
    content.upgrades =
        "<?xml version=\"1.0\"?>\n<UpgradesConfiguration><Upgrade><Name Value=\"Everything\"/><Price Value=\"0\"/>"
        "<Level Value=\"0\"/><AllowsBuilding Value=\"Camping1\"/><AllowsBuilding Value=\"HotelN51\"/></Upgrade>"
        "</UpgradesConfiguration>\n";
    content.level = "<?xml version=\"1.0\"?>\n<SceneNode Type=\"GGameLevelScene\">\n"
                    "  <SceneNode Type=\"ControlNode\"><Properties><string Name=\"Name\" Value=\"Buildings\"/>"
                    "<vector3d Name=\"Bounds\" Value=\"1024;768;0\"/></Properties>\n" +
                    plot("Place01", "BuildingPlace", 100) + plot("Place02", "Camping1", 500) +
                    "  </SceneNode>\n  <SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" "
                    "Value=\"CargosNode\"/></Properties></SceneNode>\n</SceneNode>\n";
    content.configuration =
        "<?xml version=\"1.0\"?>\n<Level><Properties><stringw Name=\"Name\" Value=\"test\"/>"
        "<int Name=\"DayLength\" Value=\"60\"/><float Name=\"InitMoney\" Value=\"5000\"/>"
        "<float Name=\"InitMaterialsCount\" Value=\"500\"/><int Name=\"InitWorkersCount\" Value=\"10\"/>"
        "<string Name=\"AvailableBuildingsForBuild\" Value=\"Camping1;HotelN51\"/></Properties>"
        "<Objectives><Objective Type=\"HaveTypedBuildingsCount\" BuildingTypes=\"HotelN51\" Value=\"1\" "
        "MustOwn=\"true\"/></Objectives></Level>\n";
    testing_support::TempDir folder;
    testing_support::HeadlessLevel::writeContent(folder.path().string(), content);
    testing_support::HeadlessLevel level;
    ASSERT_TRUE(level.load(folder.path().string(), "levels/test/")) << level.failure();
    game::GGameLevelScene& scene = *level.scene();
    GBuildingNode* plot01 = level.building("Place01");
    ASSERT_TRUE(plot01 && plot01->getRecord());

    refplayer::ReferencePlayer player(scene, refplayer::Pace::instant());
    auto play = [&](uint32_t ms) {
        for (uint32_t elapsed = 0; elapsed < ms; elapsed += 250) {
            player.decide();
            level.advance(250);
        }
    };
    play(10000);
    EXPECT_EQ(plot01->getRecord()->Level, 0) << "built " << player.takeTrace();
    EXPECT_FALSE(scene.objectivesMet);
    // Once the hotel is in reach, it goes up on the plot kept for it.
    scene.money = 25000.0f;
    play(10000);
    EXPECT_STREQ(engine::nameOfId(plot01->getRecord()->Name).c_str(), "HotelN51") << player.takeTrace();
}

}  // namespace
