// The mini-games' scores and times against the level scores, on a small tree
// of two mini-games: agreeing files pass, and each way of parting them (the
// expert score, the time, a missing row, a reload copy left behind) is
// reported with the file and the mini-game.
#include "support/TempDir.h"
#include "tools/contentcheck/MiniGameScores.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string miniGame(int maxLevelTime, int expertScore) {
    return "<?xml version=\"1.0\"?>\n<MiniGame><MaxLevelTime Value=\"" + std::to_string(maxLevelTime) +
           "\"/><ExpertScore Value=\"" + std::to_string(expertScore) + "\"/></MiniGame>\n";
}

std::string row(const std::string& name, int score, int expertScore, int time) {
    return "<Level Name=\"" + name + "\" Score=\"" + std::to_string(score) + "\" ExpertScore=\"" +
           std::to_string(expertScore) + "\" Time=\"" + std::to_string(time) + "\"/>";
}

std::string scores(const std::string& rows) {
    return "<?xml version=\"1.0\"?>\n<LevelScores>" + row("level1", 1000, 2000, 480) + rows + "</LevelScores>\n";
}

const std::string kAgreeingRows = row("minigame_hunt", 300, 600, 120) + row("minigame_bids", 600, 1200, 90);

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

}  // namespace

TEST(MiniGameScoresTest, ReportsEachMiniGameWhoseScoresOrTimesPartFromTheLevelScores) {
    struct Case {
        const char* what;
        std::string common;    // levels/common/LevelScores.xml
        std::string reload;    // scenes/LevelScores.xml, empty: not shipped
        std::vector<std::string> expected;  // parts of the one problem, empty: none
    };
    const Case cases[] = {
        {"agreeing files", scores(kAgreeingRows), scores(kAgreeingRows), {}},
        {"no reload copy", scores(kAgreeingRows), "", {}},
        {"gold asks for more than a finished hunt scores",
         scores(row("minigame_hunt", 400, 800, 120) + row("minigame_bids", 600, 1200, 90)), "",
         {"levels/common/LevelScores.xml", "minigame_hunt", "ExpertScore 800", "600"}},
        {"the map's time is not the game's",
         scores(row("minigame_hunt", 300, 600, 180) + row("minigame_bids", 600, 1200, 90)), "",
         {"levels/common/LevelScores.xml", "minigame_hunt", "Time 180", "120000"}},
        {"a mini-game without a row", scores(row("minigame_hunt", 300, 600, 120)), "",
         {"levels/common/LevelScores.xml", "minigame_bids", "no row"}},
        {"the reload copy left behind", scores(kAgreeingRows),
         scores(row("minigame_hunt", 300, 600, 120) + row("minigame_bids", 600, 1200, 120)),
         {"scenes/LevelScores.xml", "minigame_bids", "Time 120", "90000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir tree;
        tree.write("levels/minigame_hunt/MiniGameConfiguration.xml", miniGame(120000, 600));
        tree.write("levels/minigame_bids/MiniGameConfiguration.xml", miniGame(90000, 1200));
        tree.write("levels/level1/LevelConfiguration.xml", "<LevelConfiguration/>\n");
        tree.write("levels/common/LevelScores.xml", c.common);
        if (!c.reload.empty()) tree.write("scenes/LevelScores.xml", c.reload);

        const std::vector<std::string> problems = contentcheck::checkMiniGameScores(tree.path().string());
        if (c.expected.empty()) {
            EXPECT_TRUE(problems.empty()) << joined(problems);
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << joined(problems);
        for (const std::string& part : c.expected) EXPECT_NE(problems[0].find(part), std::string::npos) << problems[0];
    }
}

TEST(MiniGameScoresTest, MiniGamesWithoutTheLevelScoresFileAreReported) {
    testing_support::TempDir tree;
    tree.write("levels/minigame_hunt/MiniGameConfiguration.xml", miniGame(120000, 600));
    const std::vector<std::string> problems = contentcheck::checkMiniGameScores(tree.path().string());
    ASSERT_EQ(problems.size(), 1u) << joined(problems);
    EXPECT_NE(problems[0].find("levels/common/LevelScores.xml: missing"), std::string::npos) << problems[0];
}
