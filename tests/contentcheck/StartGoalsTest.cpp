// No goal of a level is met by its starting state, on a town of a hut the
// player owns (10 guests, 2,500 a day), a neighbour's hut and an empty
// place, with $50,000 to start: a goal the start already meets is one
// problem of the content check, naming the level's file and the goal.
#include "support/TempDir.h"
#include "tools/contentcheck/ContentChecker.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// Two records: an empty place (Level 0, with no Type or income) and a Hut that earns 2500 and
// holds 10 guests. The guest cases show that only the owned hut counts. Two huts stand, yet a goal
// of 10 guests is met at the start and a goal of 20 is not.
const std::string kBuildings =
    "<?xml version=\"1.0\"?>\n<BuildingsConfiguration><Building><Properties><string Name=\"Name\" "
    "Value=\"BuildingPlace\"/><int Name=\"Level\" Value=\"0\"/></Properties></Building><Building><Properties><string "
    "Name=\"Name\" Value=\"Hut\"/><int Name=\"Level\" Value=\"1\"/><int Name=\"Type\" Value=\"0\"/><float "
    "Name=\"Income\" Value=\"2500\"/><int Name=\"GuestsCount\" Value=\"10\"/></Properties></Building>"
    "</BuildingsConfiguration>\n";

// Builds one town slot at x, with a fixed y of 206 and bounds of 140 by 56. The slots below sit
// 200 apart, so their 140-wide bounds leave 60 between neighbours.
std::string place(const std::string& name, int x, const std::string& templateName, bool owned) {
    return "<SceneNode Type=\"GBuildingNode\"><Properties><string Name=\"Name\" Value=\"" + name +
           "\"/><string Name=\"TemplateName\" Value=\"" + templateName + "\"/><vector3d Name=\"Position\" Value=\"" +
           std::to_string(x) + ";206;0\"/><vector3d Name=\"Bounds\" Value=\"140;56;0\"/><bool "
           "Name=\"IsOwnedByThePlayer\" Value=\"" + (owned ? "true" : "false") + "\"/></Properties></SceneNode>";
}

// The town has a hut the player owns, a hut a neighbour owns and an empty place the player owns,
// all under the Buildings control node.
const std::string kTown = "<?xml version=\"1.0\"?>\n<SceneNode Type=\"GGameLevelScene\"><Properties><string Name=\"Name\" "
                          "Value=\"Level1\"/></Properties><SceneNode Type=\"ControlNode\"><Properties><string "
                          "Name=\"Name\" Value=\"Buildings\"/></Properties>" +
                          place("Place01", 242, "Hut", true) + place("Place02", 442, "Hut", false) +
                          place("Place03", 642, "BuildingPlace", true) + "</SceneNode></SceneNode>\n";

// The level offers the Hut card and starts with 50000 and 4 workers. The goal is pasted in as it
// stands, so it may hold several Objective elements, numbered from 1 in their order.
std::string configuration(const std::string& goal) {
    return "<?xml version=\"1.0\"?>\n<Level><Properties><string Name=\"AvailableBuildingsForBuild\" Value=\"Hut\"/>"
           "<float Name=\"InitMoney\" Value=\"50000\"/><int Name=\"InitWorkersCount\" Value=\"4\"/></Properties>"
           "<Objectives>" + goal + "</Objectives></Level>\n";
}

struct Case {
    const char* what;
    std::string goal;
    const char* expected;  // a part of the one problem, null: none
};

}  // namespace

TEST(StartGoalsTest, NoGoalIsMetByTheLevelsStartingState) {
    // Equality counts as met: Money 50000 against the starting 50000 is reported, and 60000 is
    // not. The two-goal case puts an unmet Income 60000 first, so only goal 2 is named.
    const Case cases[] = {
        {"the starting money", "<Objective Type=\"Money\" Value=\"50000\"/>", "goal 1 ("},
        {"more than the starting money", "<Objective Type=\"Money\" Value=\"60000\"/>", nullptr},
        {"the hut the player owns", "<Objective Type=\"HaveTypedBuildingsCount\" BuildingTypes=\"Hut\" Value=\"1\" MustOwn=\"true\"/>",
         "goal 1 ("},
        {"a hut more than the player owns",
         "<Objective Type=\"HaveTypedBuildingsCount\" BuildingTypes=\"Hut\" Value=\"2\" MustOwn=\"true\"/>", nullptr},
        {"the guests the hut has", "<Objective Type=\"Income\" Value=\"60000\"/><Objective Type=\"GuestsCount\" Value=\"10\"/>",
         "goal 2 ("},
        {"more guests", "<Objective Type=\"GuestsCount\" Value=\"20\"/>", nullptr},
        {"the income the hut earns", "<Objective Type=\"Income\" Value=\"2500\"/>", "goal 1 ("},
        {"the workers the level starts with", "<Objective Type=\"Workers\" Value=\"4\"/>", "goal 1 ("},
        {"a worker more", "<Objective Type=\"Workers\" Value=\"5\"/>", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir tree;
        tree.write("strings/Dictionary.xml", "<?xml version=\"1.0\"?>\n<Dictionary>\n</Dictionary>\n");
        tree.write("levels/common/BuildingsConfiguration.xml", kBuildings);
        tree.write("levels/level1/Level.oscn", kTown);
        tree.write("levels/level1/LevelConfiguration.xml", configuration(c.goal));
        // run() must come before problems(), and each case builds a new checker over its own fresh
        // tree.
        contentcheck::ContentChecker checker(tree.path().string());
        checker.run();
        std::vector<std::string> found;
        // Only lines about the starting state are kept, so whatever the checker's other checks
        // report on this small tree does not count here.
        for (const std::string& p : checker.problems())
            if (p.find("starting state") != std::string::npos) found.push_back(p);
        if (!c.expected) {
            // The message is streamed only when the expectation fails, which is when found is not
            // empty, so front() is never read from an empty vector.
            EXPECT_TRUE(found.empty()) << found.front();
            continue;
        }
        // An ASSERT here returns from the whole test, so the cases after a failing one do not run.
        ASSERT_EQ(found.size(), 1u);
        // rfind at position 0 matches only at the start, so the problem must begin with the
        // level's file and a colon.
        EXPECT_EQ(found[0].rfind("levels/level1/LevelConfiguration.xml: ", 0), 0u) << found[0];
        EXPECT_NE(found[0].find(c.expected), std::string::npos) << found[0];
        EXPECT_NE(found[0].find("is met by the level's starting state"), std::string::npos) << found[0];
    }
}
