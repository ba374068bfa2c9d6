// The queue of files the player is to be told about: each file once, in the
// order met, with what it cost; a later report that what needed the file did
// not start says so of the report still waiting, and once that was taken is
// queued again.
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
