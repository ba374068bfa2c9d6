// The queue of files the player is to be told about: each file once for each
// cost, in the order met; a later report of a graver cost says so of the
// report still waiting; what did not start is queued again once the earlier
// report was taken.
#include "engine/core/ContentProblems.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Taken {
    std::string file;
    ContentProblemEffect effect;
};

std::vector<Taken> takeAll() {
    std::vector<Taken> taken;
    Taken next{std::string(), ContentProblemEffect::PartMayNotWork};
    while (peekContentProblem(next.file, &next.effect)) {
        taken.push_back(next);
        dropContentProblem();
    }
    return taken;
}

}  // namespace

TEST(ContentProblems, AReportThatSomethingDidNotStartSaysSoOfTheWaitingReport) {
    clearContentProblems();
    reportContentProblem("levels/a/Level.oscn");  // the scene loader: damaged
    reportContentProblem("scenes/Credits.oscn");
    reportContentProblem("levels/a/Level.oscn", ContentProblemEffect::NotStarted);  // the level then gave up
    reportContentProblem("scenes/Credits.oscn");
    std::vector<Taken> taken = takeAll();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].file, "levels/a/Level.oscn");
    EXPECT_EQ(taken[0].effect, ContentProblemEffect::NotStarted);
    EXPECT_EQ(taken[1].file, "scenes/Credits.oscn");
    EXPECT_EQ(taken[1].effect, ContentProblemEffect::PartMayNotWork);

    // Once told, a file that may leave a part missing is not told again.
    reportContentProblem("scenes/Credits.oscn");
    reportContentProblem("levels/a/Level.oscn");
    reportContentProblem("");
    EXPECT_TRUE(takeAll().empty());
    clearContentProblems();
}

// What a file cost may come out only after it was told: a screen read in part
// and told as such, then left for the controls it lost, or the game closing
// for it, is told once more with the graver cost; a lighter or equal one is
// not told again.
TEST(ContentProblems, AGraverCostOfAFileAlreadyToldIsToldOnceMore) {
    clearContentProblems();
    reportContentProblem("scenes/Quit.oscn");
    reportContentProblem("scenes/Quit.oscn", ContentProblemEffect::ScreenLeft);
    std::vector<Taken> taken = takeAll();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].effect, ContentProblemEffect::ScreenLeft);

    reportContentProblem("scenes/Quit.oscn", ContentProblemEffect::GameCloses);
    taken = takeAll();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].file, "scenes/Quit.oscn");
    EXPECT_EQ(taken[0].effect, ContentProblemEffect::GameCloses);

    reportContentProblem("scenes/Quit.oscn", ContentProblemEffect::ScreenLeft);
    reportContentProblem("scenes/Quit.oscn", ContentProblemEffect::GameCloses);
    reportContentProblem("scenes/Quit.oscn");
    EXPECT_TRUE(takeAll().empty());
    clearContentProblems();
}

// A level that does not start is the answer to the player's Play: each Play
// that starts nothing is told, after the earlier notice was taken, and never
// twice while one waits.
TEST(ContentProblems, WhatDidNotStartIsToldEachTimeItDidNotStart) {
    clearContentProblems();
    for (int play = 0; play < 3; ++play) {
        SCOPED_TRACE(play);
        reportContentProblem("levels/a/LevelConfiguration.xml", ContentProblemEffect::NotStarted);
        reportContentProblem("levels/a/LevelConfiguration.xml", ContentProblemEffect::NotStarted);
        const std::vector<Taken> taken = takeAll();
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].file, "levels/a/LevelConfiguration.xml");
        EXPECT_EQ(taken[0].effect, ContentProblemEffect::NotStarted);
    }
    clearContentProblems();
}

// A file the start's check told is not told again where a screen reads it,
// unless what it cost there is graver; the content counts as known damaged.
TEST(ContentProblems, AFileToldAtTheStartIsToldAgainOnlyForAGraverCost) {
    clearContentProblems();
    noteContentProblemTold("sounds/sfx/Click.wav");
    noteContentProblemTold("scenes/ShopScene.oscn");
    noteContentProblemTold("");
    EXPECT_TRUE(anyContentProblemReported());
    EXPECT_TRUE(takeAll().empty());
    reportContentProblem("sounds/sfx/Click.wav");
    reportContentProblem("scenes/ShopScene.oscn", ContentProblemEffect::ScreenLeft);
    const std::vector<Taken> taken = takeAll();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].file, "scenes/ShopScene.oscn");
    EXPECT_EQ(taken[0].effect, ContentProblemEffect::ScreenLeft);
    clearContentProblems();
}

// A file the game judges it cannot go on without costs the game whatever its
// loader guessed, and the report says so to the screen that met it; the
// oldest such report can be found among lighter ones waiting before it.
TEST(ContentProblems, AFileTheGameCannotGoOnWithoutClosesTheGameWhoeverReportsIt) {
    clearContentProblems();
    setFilesTheGameCannotGoOnWithout([](const std::string& file) { return file == "scenes/Map.oscn"; });
    const struct {
        const char* file;
        ContentProblemEffect reported;
        ContentProblemEffect recorded;
    } cases[] = {
        {"scenes/Credits.oscn", ContentProblemEffect::ScreenLeft, ContentProblemEffect::ScreenLeft},
        {"scenes/Map.oscn", ContentProblemEffect::PartMayNotWork, ContentProblemEffect::GameCloses},
        {"scenes/Map.oscn", ContentProblemEffect::ScreenLeft, ContentProblemEffect::GameCloses},
        {"levels/a/Level.oscn", ContentProblemEffect::NotStarted, ContentProblemEffect::NotStarted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(reportContentProblem(c.file, c.reported), c.recorded);
    }
    std::string closing;
    ASSERT_TRUE(findWaitingContentProblem(ContentProblemEffect::GameCloses, closing));
    EXPECT_EQ(closing, "scenes/Map.oscn");
    const std::vector<Taken> taken = takeAll();
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[1].file, "scenes/Map.oscn");
    EXPECT_EQ(taken[1].effect, ContentProblemEffect::GameCloses);
    EXPECT_FALSE(findWaitingContentProblem(ContentProblemEffect::GameCloses, closing));

    // Without the game's judgement the loader's guess stands.
    setFilesTheGameCannotGoOnWithout(nullptr);
    clearContentProblems();
    EXPECT_EQ(reportContentProblem("scenes/Map.oscn"), ContentProblemEffect::PartMayNotWork);
    clearContentProblems();
}
