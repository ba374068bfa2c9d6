// The reference player's pace: at the instant pace it sees to trouble at
// once; at the human pace it leaves a few seconds between its commands and
// sees to a broken or dirty building only a while after it happened.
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

}  // namespace
