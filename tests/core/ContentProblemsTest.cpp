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

// What the check of the content told of a file holds for every later report
// of it: a file told as one the game goes on without never closes it, even
// where the game's judgement of files met later would say so and the loader
// guesses so; one told as closing the game costs the game (and is not queued
// again: it was told); a place refused, for a file of its own or for one it
// cannot do without, is told again each time it is asked for. Files the
// check did not find keep the usual judgement.
TEST(ContentProblems, TheChecksVerdictOnAFileHoldsForEveryLaterReport) {
    clearContentProblems();
    setFilesTheGameCannotGoOnWithout([](const std::string& file) { return file != "sounds/a.wav"; });
    noteContentCheckedDamaged("scenes/ShopScene.oscn", ContentProblemEffect::PartMayNotWork);
    noteContentCheckedDamaged("levels/level3/Level.oscn", ContentProblemEffect::NotStarted);
    noteContentCheckedDamaged("scenes/fonts/Bold22.ofnt", ContentProblemEffect::GameCloses);
    const struct {
        const char* file;
        ContentProblemEffect reported;
        ContentProblemEffect recorded;
        bool queued;
    } cases[] = {
        {"scenes/ShopScene.oscn", ContentProblemEffect::PartMayNotWork, ContentProblemEffect::PartMayNotWork, false},
        {"scenes/ShopScene.oscn", ContentProblemEffect::ScreenLeft, ContentProblemEffect::ScreenLeft, true},
        {"scenes/ShopScene.oscn", ContentProblemEffect::GameCloses, ContentProblemEffect::ScreenLeft, false},
        // A place refused for want of it is refused, and told, each time.
        {"scenes/ShopScene.oscn", ContentProblemEffect::NotStarted, ContentProblemEffect::NotStarted, true},
        {"scenes/ShopScene.oscn", ContentProblemEffect::NotStarted, ContentProblemEffect::NotStarted, true},
        {"levels/level3/Level.oscn", ContentProblemEffect::NotStarted, ContentProblemEffect::NotStarted, true},
        {"levels/level3/Level.oscn", ContentProblemEffect::NotStarted, ContentProblemEffect::NotStarted, true},
        {"levels/level3/Level.oscn", ContentProblemEffect::GameCloses, ContentProblemEffect::NotStarted, true},
        {"scenes/fonts/Bold22.ofnt", ContentProblemEffect::PartMayNotWork, ContentProblemEffect::GameCloses, false},
        {"scenes/Other.oscn", ContentProblemEffect::PartMayNotWork, ContentProblemEffect::GameCloses, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(static_cast<int>(c.reported)));
        EXPECT_EQ(reportContentProblem(c.file, c.reported), c.recorded);
        EXPECT_EQ(isContentProblemWaiting(c.file), c.queued);
        takeAll();
    }
    EXPECT_EQ(firstCheckedDamageUnder("levels/level3/"), "levels/level3/Level.oscn");
    EXPECT_EQ(firstCheckedDamageUnder("levels/level31/"), "");
    ContentProblemEffect verdict = ContentProblemEffect::PartMayNotWork;
    EXPECT_TRUE(checkedContentVerdict("scenes/fonts/Bold22.ofnt", verdict));
    EXPECT_EQ(verdict, ContentProblemEffect::GameCloses);

    // Forgotten with the reports.
    clearContentProblems();
    EXPECT_FALSE(checkedContentVerdict("scenes/fonts/Bold22.ofnt", verdict));
    EXPECT_EQ(firstCheckedDamageUnder("levels/"), "");
    setFilesTheGameCannotGoOnWithout(nullptr);
}
