// The queue of files the player is to be told about: each file once, in the
// order met, with what it cost; a later report that what needed the file did
// not start says so of the report still waiting.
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

    // Once told, a file is not told again, whatever it cost the next time.
    reportContentProblem("levels/a/Level.oscn", ContentProblemEffect::NotStarted);
    reportContentProblem("");
    EXPECT_TRUE(takeAll().empty());
    clearContentProblems();
}
