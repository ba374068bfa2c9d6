// What the joys of a level reach, on a small town of two rows 210 apart as
// the shipped levels have them: a joy's plain reach must take in the places
// beside it in its row, a feature said to widen a joy's reach must
// reach a hotel place more, a tutorial's joy must stand where it reaches the
// player's hotel, and a joy the level places must not cancel a luck plot's
// bonus to 0. Each is a problem of the content check, named with its file.
#include "support/TempDir.h"
#include "tools/contentcheck/ContentChecker.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string record(const std::string& name, int level, int type, const std::string& more = "",
                   const std::string& features = "") {
    return "<Building><Properties><string Name=\"Name\" Value=\"" + name + "\"/><int Name=\"Level\" Value=\"" +
           std::to_string(level) + "\"/><int Name=\"Type\" Value=\"" + std::to_string(type) + "\"/>" + more +
           "</Properties>" + features + "</Building>";
}

// A cafe raising its neighbours' income by 10 %, with a feature that widens
// its serve area from `plain` to `widened` (or one that does not when
// `promises` is false).
std::string buildings(const std::string& widened, bool promises = true, const std::string& plain = "320;200") {
    const std::string cafe =
        "<vector2d Name=\"ServeArea\" Value=\"" + plain + "\"/><vector2d Name=\"BoostedServeArea\" Value=\"" + widened +
        "\"/><float Name=\"ServeAreaIncomeBonus\" Value=\"10\"/>";
    const std::string feature = std::string("<ActiveFeature Name=\"Music\"><Feature Type=\"") +
                                (promises ? "BoostServeArea" : "BoostIncome") + "\"/></ActiveFeature>";
    return "<?xml version=\"1.0\"?>\n<BuildingsConfiguration>" + record("BuildingPlace", 0, 0) + record("Hut", 1, 0) +
           record("Cafe", 1, 1, cafe, feature) + "</BuildingsConfiguration>\n";
}

std::string place(const std::string& name, int x, int y, const std::string& templateName, int luck = 0) {
    return "<SceneNode Type=\"GBuildingNode\"><Properties><string Name=\"Name\" Value=\"" + name +
           "\"/><string Name=\"TemplateName\" Value=\"" + templateName + "\"/><vector3d Name=\"Position\" Value=\"" +
           std::to_string(x) + ";" + std::to_string(y) + ";0\"/><vector3d Name=\"Bounds\" Value=\"140;56;0\"/>" +
           "<bool Name=\"IsOwnedByThePlayer\" Value=\"true\"/>" +
           (luck ? "<int Name=\"LuckinessType\" Value=\"" + std::to_string(luck) + "\"/>" : std::string()) +
           "</Properties></SceneNode>";
}

// Upper row Place01-Place03 at y 206, lower row Place04-Place05 at y 416.
std::string town(const std::string& p1, const std::string& p2, const std::string& p3, const std::string& p4,
                 const std::string& p5, int luck5 = 0) {
    return "<?xml version=\"1.0\"?>\n<SceneNode Type=\"GGameLevelScene\"><Properties><string Name=\"Name\" "
           "Value=\"Level1\"/></Properties><SceneNode Type=\"ControlNode\"><Properties><string Name=\"Name\" "
           "Value=\"Buildings\"/></Properties>" +
           place("Place01", 242, 206, p1) + place("Place02", 442, 206, p2) + place("Place03", 642, 206, p3) +
           place("Place04", 342, 416, p4) + place("Place05", 542, 416, p5, luck5) + "</SceneNode></SceneNode>\n";
}

std::string configuration(const std::string& offered, int unlucky = -10, bool badges = true) {
    return "<?xml version=\"1.0\"?>\n<Level><Properties><string Name=\"AvailableBuildingsForBuild\" Value=\"" + offered +
           "\"/><float Name=\"IncomeBonus1\" Value=\"10\"/><float Name=\"IncomeBonus2\" Value=\"" +
           std::to_string(unlucky) + "\"/><bool Name=\"IsBuildingPlaceLuckinessOn\" Value=\"" +
           (badges ? "true" : "false") + "\"/></Properties></Level>\n";
}

class LevelReachTest : public ::testing::Test {
protected:
    // The problems of the reach rules (those that name a joy's reach).
    std::vector<std::string> reachProblems() {
        contentcheck::ContentChecker checker(dir.path().string());
        checker.run();
        std::vector<std::string> found;
        for (const std::string& p : checker.problems())
            if (p.find("reach") != std::string::npos) found.push_back(p);
        return found;
    }

    static bool mentions(const std::vector<std::string>& problems, const std::string& file, const std::string& text) {
        return std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
            return p.rfind(file, 0) == 0 && p.find(text) != std::string::npos;
        });
    }

    testing_support::TempDir dir;
};

// A cafe's words say that the hotels near it earn more: wherever it can
// stand (a free place when the level offers it, the place where the level
// puts it), its plain area must reach the places beside it in its row. The
// places of a row stand 200 apart, 140 wide: an area 260 wide, centred 70 in
// from a place's left, ends right where its neighbours begin.
TEST_F(LevelReachTest, AJoysPlainReachTakesInThePlacesBesideItInItsRow) {
    const struct {
        const char* what;
        const char* plain;
        const char* offered;
        const char* place04;  // what stands on Place04 of the lower row
        std::vector<std::string> reported;
    } cases[] = {
        {"an offered cafe whose area ends where its neighbours begin", "260;200", "Hut;Cafe", "BuildingPlace",
         {"a Cafe on Place02 does not reach Place01 and Place03, the places beside it in its row: its plain serve "
          "area (260 x 200) stops short of them",
          "a Cafe on Place03 does not reach Place02, the place beside it",
          "a Cafe on Place04 does not reach Place05, the place beside it",
          "a Cafe on Place05 does not reach Place04, the place beside it"}},
        {"an offered cafe whose area takes in its neighbours", "280;200", "Hut;Cafe", "BuildingPlace", {}},
        {"a narrow cafe the level places and does not offer", "260;200", "Hut", "Cafe",
         {"a Cafe on Place04 does not reach Place05"}},
        {"a cafe the level places, reaching its neighbour", "280;200", "Hut", "Cafe", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("levels/common/BuildingsConfiguration.xml", buildings("500;380", true, c.plain));
        dir.write("levels/level1/Level.oscn", town("Hut", "BuildingPlace", "BuildingPlace", c.place04, "BuildingPlace"));
        dir.write("levels/level1/LevelConfiguration.xml", configuration(c.offered));
        const std::vector<std::string> problems = reachProblems();
        std::vector<std::string> beside;
        for (const std::string& p : problems)
            if (p.find("beside it in its row") != std::string::npos) beside.push_back(p);
        EXPECT_EQ(beside.size(), c.reported.size());
        for (const std::string& text : c.reported)
            EXPECT_TRUE(mentions(beside, "levels/level1/Level.oscn", text)) << text;
        // The cafe's own place is never its neighbour, and a hut is no joy.
        EXPECT_FALSE(mentions(problems, "levels/level1/Level.oscn", "a Hut on"));
    }
}

// A cafe offered on a town with a hut: on each free place its plain area
// reaches only the places beside it in its row; a widened area must reach
// across the avenue.
TEST_F(LevelReachTest, AFeatureSaidToWidenAJoysReachMustReachAHotelPlaceMore) {
    const struct {
        const char* what;
        const char* widened;
        bool promises;
        bool reported;
    } cases[] = {
        {"a wider area that stops short of the other row", "440;270", true, true},
        {"an area that reaches across the avenue and beyond the row's ends", "500;380", true, false},
        {"a feature that does not widen the area promises nothing", "320;200", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("levels/common/BuildingsConfiguration.xml", buildings(c.widened, c.promises));
        dir.write("levels/level1/Level.oscn", town("Hut", "BuildingPlace", "BuildingPlace", "BuildingPlace", "BuildingPlace"));
        dir.write("levels/level1/LevelConfiguration.xml", configuration("Hut;Cafe"));
        const std::vector<std::string> problems = reachProblems();
        EXPECT_EQ(mentions(problems, "levels/level1/Level.oscn", "a Cafe on Place04 reaches no hotel place more"),
                  c.reported);
        if (!c.reported) EXPECT_TRUE(problems.empty()) << problems.front();
    }
}

// A tutorial step has the player build a cafe on the place its arrow points
// at, to show the bonus: a hotel must stand in that place's reach then, and
// the level must show the places' bonus badges.
TEST_F(LevelReachTest, ATutorialsJoyMustStandWhereItReachesThePlayersHotel) {
    const auto step = [](const char* target) {
        return std::string("<Hint><Text Value=\"Hotels near a cafe earn more.\"/><Actions><Action "
                           "Type=\"BuildingCompleted\" Buildings=\"Cafe\"/></Actions><Arrows><Arrow Position=\"0;0;0\" "
                           "Rotation=\"90\" Target=\"") +
               target + "\"/></Arrows></Hint>";
    };
    // Before the cafe, the player builds a hut on the place an arrow shows,
    // the step taking that place alone or any empty place.
    const auto hutOn = [](const char* target, bool alone = true) {
        return std::string("<Hint><Actions><Action Type=\"BuildingPress\" BuildingTypes=\"BuildingPlace\"") +
               (alone ? std::string(" PlaceNames=\"") + target + "\"" : std::string()) +
               "/></Actions><Arrows><Arrow Position=\"0;0;0\" Rotation=\"90\" Target=\"" + target +
               "\"/></Arrows></Hint><Hint><Actions><Action Type=\"BuildingCompleted\" Buildings=\"Hut\"/>"
               "</Actions></Hint>";
    };
    const struct {
        const char* what;
        std::string steps;
        bool badges;
        bool outOfReach;
        bool anyPlace = false;
    } cases[] = {
        {"across the avenue from the hut", step("Place04"), true, true},
        {"beside the hut the level places", step("Place02"), true, false},
        {"beside the hut an earlier step built", hutOn("Place04") + step("Place05"), true, false},
        {"out of reach of the hut an earlier step built", hutOn("Place03") + step("Place05"), true, true},
        {"beside the hut, in a level without badges", step("Place02"), false, false},
        // The player may have put the hut anywhere: the cafe may reach none.
        {"beside a hut on the place shown, which the step did not insist on",
         hutOn("Place04", false) + step("Place05"), true, false, true},
        {"beside the hut the level places and a hut built anywhere", hutOn("Place04", false) + step("Place02"), true,
         false},
    };
    dir.write("levels/common/BuildingsConfiguration.xml", buildings("500;380"));
    dir.write("levels/level1/Level.oscn", town("Hut", "BuildingPlace", "BuildingPlace", "BuildingPlace", "BuildingPlace"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("levels/level1/LevelConfiguration.xml", configuration("Hut;Cafe", -10, c.badges));
        dir.write("levels/level1/Tutorial.xml", "<?xml version=\"1.0\"?>\n<Tutorial>" + c.steps + "</Tutorial>\n");
        const std::vector<std::string> problems = reachProblems();
        EXPECT_EQ(mentions(problems, "levels/level1/Tutorial.xml", "whose reach holds no hotel"), c.outOfReach);
        EXPECT_EQ(mentions(problems, "levels/level1/Tutorial.xml", "without the places' bonus badges"), !c.badges);
        EXPECT_EQ(mentions(problems, "levels/level1/Tutorial.xml",
                           "holds the hotel built on Place04 alone, but step 1 takes any empty place"),
                  c.anyPlace);
    }
}

// The level places a neighbour's cafe on Place04; Place05 beside it is a
// luck plot. A bonus that comes to 0 there is reported.
TEST_F(LevelReachTest, AJoyTheLevelPlacesMustNotCancelALuckPlotsBonus) {
    const struct {
        const char* what;
        int luck;
        int unlucky;
        const char* cafeOn;
        bool reported;
    } cases[] = {
        {"unlucky by as much as the cafe gives", -1, -10, "Place04", true},
        {"unlucky by more than the cafe gives", -1, -15, "Place04", false},
        {"lucky: the bonuses add up", 1, -10, "Place04", false},
        {"unlucky out of the cafe's reach", -1, -10, "Place01", false},
    };
    dir.write("levels/common/BuildingsConfiguration.xml", buildings("500;380"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool low = std::string(c.cafeOn) == "Place04";
        dir.write("levels/level1/Level.oscn", town(low ? "Hut" : "Cafe", "BuildingPlace", "BuildingPlace",
                                                   low ? "Cafe" : "BuildingPlace", "BuildingPlace", c.luck));
        dir.write("levels/level1/LevelConfiguration.xml", configuration("Hut", c.unlucky));
        const std::vector<std::string> problems = reachProblems();
        EXPECT_EQ(mentions(problems, "levels/level1/Level.oscn", "Place05 lies in the reach of a joy the level places"),
                  c.reported);
    }
}

// Where the goals are met, where the place matters: the empty places of
// the player's on which one offered building meets the goal as the level
// starts. Huts stand on Place01 and Place03 of the upper row; a cafe on
// Place02 between them raises both.
TEST_F(LevelReachTest, AGoalIsMetFromThePlacesWhereOneOfferedBuildingMeetsIt) {
    const struct {
        const char* what;
        const char* goal;
        std::vector<std::string> places;  // empty: the place does not matter
    } cases[] = {
        {"two huts with a bonus: the cafe between them",
         R"(<Objective Type="HaveTypedBuildingsCount" BuildingTypes="Hut" Value="2" MustOwn="true" MinIncomeBonus="10"/>)",
         {"Place02"}},
        {"one hut with a bonus: any place whose cafe reaches a hut",
         R"(<Objective Type="HaveTypedBuildingsCount" BuildingTypes="Hut" Value="1" MustOwn="true" MinIncomeBonus="10"/>)",
         {"Place02"}},
        {"a cafe anywhere", R"(<Objective Type="HaveTypedBuildingsCount" BuildingTypes="Cafe" Value="1" MustOwn="true"/>)",
         {}},
        {"a hut on a named place",
         R"(<Objective Type="HaveTypedBuildingsCount" BuildingTypes="Hut" Value="3" PlaceNames="Place01;Place03;Place05" MustOwn="true"/>)",
         {"Place05"}},
        {"more money than one building brings", R"(<Objective Type="Money" Value="900000"/>)", {}},
    };
    dir.write("levels/common/BuildingsConfiguration.xml", buildings("500;380"));
    dir.write("levels/level1/Level.oscn", town("Hut", "BuildingPlace", "Hut", "BuildingPlace", "BuildingPlace"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("levels/level1/LevelConfiguration.xml",
                  std::string("<?xml version=\"1.0\"?>\n<Level><Properties><string Name=\"AvailableBuildingsForBuild\" "
                              "Value=\"Hut;Cafe\"/></Properties><Objectives>") +
                      c.goal + "</Objectives></Level>\n");
        contentcheck::ContentChecker checker(dir.path().string());
        checker.run();
        std::vector<std::string> places;
        for (const contentcheck::GoalPlaces& goal : checker.reach().goalPlaces) {
            EXPECT_EQ(goal.level, "levels/level1/");
            EXPECT_EQ(goal.goal, 1);
            places.insert(places.end(), goal.places.begin(), goal.places.end());
        }
        EXPECT_EQ(places, c.places);
    }
}

}  // namespace
