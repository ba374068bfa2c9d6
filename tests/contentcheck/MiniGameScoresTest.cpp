// The mini-games' scores and times against the level scores, on a small tree
// of two mini-games, a hunt and an auction: agreeing files pass, and each way
// of parting them (the expert score, the time, a missing row, a reload copy
// left behind, auction medals that ask for another pace than a bid every
// 2 s for gold and every 3 s for silver, or that leave no room for one wrong
// bid at that pace) is reported with the file and the mini-game.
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

// The auction pays 15 a right bid, and a wrong one holds the lots up to 2 s:
// in 90 s, 44 bids every 2 s and 29 every 3 s, one of them wrong.
const std::string kAgreeingRows = row("minigame_hunt", 300, 600, 120) + row("minigame_bids", 420, 645, 90);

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
        int bidsTime = 90000;               // the auction's MaxLevelTime
        int bidsExpert = 645;               // and its ExpertScore
    };
    const Case cases[] = {
        {"agreeing files", scores(kAgreeingRows), scores(kAgreeingRows), {}},
        {"no reload copy", scores(kAgreeingRows), "", {}},
        {"gold asks for more than a finished hunt scores",
         scores(row("minigame_hunt", 400, 800, 120) + row("minigame_bids", 420, 645, 90)), "",
         {"levels/common/LevelScores.xml", "minigame_hunt", "ExpertScore 800", "600"}},
        {"the map's time is not the game's",
         scores(row("minigame_hunt", 300, 600, 180) + row("minigame_bids", 420, 645, 90)), "",
         {"levels/common/LevelScores.xml", "minigame_hunt", "Time 180", "120000"}},
        {"a mini-game without a row", scores(row("minigame_hunt", 300, 600, 120)), "",
         {"levels/common/LevelScores.xml", "minigame_bids", "no row"}},
        {"the reload copy left behind", scores(kAgreeingRows),
         scores(row("minigame_hunt", 300, 600, 120) + row("minigame_bids", 420, 645, 120)),
         {"scenes/LevelScores.xml", "minigame_bids", "Time 120", "90000"}},
        {"auction gold at a machine's pace (80 right bids, one every 1.1 s)",
         scores(row("minigame_hunt", 300, 600, 120) + row("minigame_bids", 420, 1200, 90)), "",
         {"levels/common/LevelScores.xml", "minigame_bids", "ExpertScore 1200", "645", "every 2 s"}, 90000, 1200},
        {"auction silver at the gold pace",
         scores(row("minigame_hunt", 300, 600, 120) + row("minigame_bids", 645, 645, 90)), "",
         {"levels/common/LevelScores.xml", "minigame_bids", "Score 645", "420", "every 3 s"}},
        {"auction gold only for 45 flawless bids",
         scores(row("minigame_hunt", 300, 600, 120) + row("minigame_bids", 420, 675, 90)), "",
         {"levels/common/LevelScores.xml", "minigame_bids", "ExpertScore 675", "645", "one miss"}, 90000, 675},
        {"auction silver only for 30 flawless bids",
         scores(row("minigame_hunt", 300, 600, 120) + row("minigame_bids", 450, 645, 90)), "",
         {"levels/common/LevelScores.xml", "minigame_bids", "Score 450", "420", "every 3 s with one miss"}},
        {"a longer auction asks for more bids at the same pace",
         scores(row("minigame_hunt", 300, 600, 120) + row("minigame_bids", 570, 870, 120)), "", {}, 120000, 870},
        {"a longer auction with the short one's medals",
         scores(row("minigame_hunt", 300, 600, 120) + row("minigame_bids", 570, 645, 120)), "",
         {"minigame_bids", "ExpertScore 645", "870", "120000 ms"}, 120000, 645},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir tree;
        tree.write("levels/minigame_hunt/MiniGameConfiguration.xml", miniGame(120000, 600));
        tree.write("levels/minigame_bids/MiniGameConfiguration.xml", miniGame(c.bidsTime, c.bidsExpert));
        tree.write("levels/minigame_bids/Level.oscn", "<?xml version=\"1.0\"?>\n<SceneNode Type=\"GMiniGameAuctionScene\"/>\n");
        tree.write("levels/minigame_hunt/Level.oscn", "<?xml version=\"1.0\"?>\n<SceneNode Type=\"GMiniGameHiddenScene\"/>\n");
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
