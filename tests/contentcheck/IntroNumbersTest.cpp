// A level's intro against its goals, on a tree of one level: numbers in
// digits or words that a goal asks for pass, a number no goal asks for is
// reported with the level's file, what the intro says and the intro, and a
// number of guests, of money or a percentage must be a goal of that kind.
#include "support/TempDir.h"
#include "tools/contentcheck/IntroNumbers.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string dictionary(const std::string& intro) {
    return "<?xml version=\"1.0\"?>\n<Dictionary>\n  <s n=\"Level5_Description\">" + intro +
           "</s>\n  <s n=\"Other\">Host 999 guests.</s>\n</Dictionary>\n";
}

std::string level(const std::string& goals) {
    return "<?xml version=\"1.0\"?>\n<Level><Properties><stringw Name=\"Name\" Value=\"5\"/>"
           "<stringw Name=\"Description\" Value=\"%Level5_Description%\"/></Properties><Objectives>" +
           goals + "</Objectives></Level>\n";
}

const std::string kGrandHotel =
    "<Objective Type=\"HaveTypedBuildingsCount\" BuildingTypes=\"HotelN51\" Value=\"1\" MustOwn=\"true\"/>";
const std::string kGuests230 = "<Objective Type=\"GuestsCount\" Value=\"230\"/>";

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

}  // namespace

TEST(IntroNumbersTest, ReportsEachNumberOfAnIntroThatNoGoalAsksFor) {
    struct Case {
        const char* intro;
        std::string goals;
        std::vector<std::string> expected;  // parts of the one problem, empty: none
    };
    const Case cases[] = {
        {"Build one and host 230 guests.", kGrandHotel + kGuests230, {}},
        {"Build one and host two hundred and thirty guests.", kGrandHotel + kGuests230, {}},
        {"Build one and host two hundred guests.", kGrandHotel + kGuests230,
         {"levels/level5/LevelConfiguration.xml", "says 200 guests", "no guests goal asks for 200",
          "host two hundred guests"}},
        {"Build two and host 230 guests.", kGrandHotel + kGuests230, {"says 2,", "no goal asks for 2"}},
        {"Keep the mall busy with forty guests.",
         "<Objective Type=\"HaveTypedBuildingsCount\" BuildingTypes=\"CityMall\" Value=\"1\" MinServedGuests=\"40\"/>",
         {}},
        {"Host twenty-five guests.", "<Objective Type=\"GuestsCount\" Value=\"25\"/>", {}},
        // Five is a goal's value, but no guests goal's.
        {"Hire workers and host five guests.",
         "<Objective Type=\"Workers\" Value=\"5\"/><Objective Type=\"GuestsCount\" Value=\"50\"/>",
         {"says 5 guests"}},
        {"Save up $60,000.", "<Objective Type=\"Money\" Value=\"60000\"/>", {}},
        {"Earn $50,000 a day.", "<Objective Type=\"Income\" Value=\"50000\"/>", {}},
        {"Save up $50,000.", "<Objective Type=\"Money\" Value=\"60000\"/>", {"says $50000", "money or income"}},
        // A goal's amount, not its history action, is what the intro may name.
        {"Sell two buildings.", "<Objective Type=\"TypedHistoryActionsCount\" Action=\"2\" Value=\"1\"/>",
         {"says 2,"}},
        {"Hotels beside a statue earn 10%% more.",
         "<Objective Type=\"HaveTypedBuildingsCount\" BuildingTypes=\"Hostel1\" Value=\"2\" MinIncomeBonus=\"10\"/>",
         {}},
        {"Hotels beside a statue earn 15%% more.",
         "<Objective Type=\"HaveTypedBuildingsCount\" BuildingTypes=\"Hostel1\" Value=\"2\" MinIncomeBonus=\"10\"/>",
         {"says 15%", "income bonus of 15%"}},
        // Neither "a" nor words that only hold a number word are numbers.
        {"Someone builds a grand hotel and an inn, and everyone is often there.", kGuests230, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intro);
        testing_support::TempDir tree;
        tree.write("strings/Dictionary.xml", dictionary(c.intro));
        tree.write("levels/level5/LevelConfiguration.xml", level(c.goals));
        // A mini-game's folder has no level configuration and no intro to check.
        tree.write("levels/minigame_hunt/MiniGameConfiguration.xml", "<MiniGame/>\n");

        const std::vector<std::string> problems = contentcheck::checkIntroNumbers(tree.path().string());
        if (c.expected.empty()) {
            EXPECT_TRUE(problems.empty()) << joined(problems);
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << joined(problems);
        for (const std::string& part : c.expected) EXPECT_NE(problems[0].find(part), std::string::npos) << problems[0];
    }
}
