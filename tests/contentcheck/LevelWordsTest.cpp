// A level's words against what the level counts and sells, on a tree of one
// level: a goal that says "hotels" without naming a kind must count every
// hotel the build list offers (and the levels they upgrade to), and an intro
// that tells the player to buy must have a sale offer that takes a
// neighbour's building of each kind it names, as many as it says. Each fault
// is one line naming the level's file.
#include "support/TempDir.h"
#include "tools/contentcheck/LevelWords.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string record(const std::string& name, const std::string& shown, int level, int type,
                   const std::string& next = "") {
    return "<Building><Properties><string Name=\"Name\" Value=\"" + name + "\"/>" +
           (next.empty() ? std::string() : "<string Name=\"NextLevelName\" Value=\"" + next + "\"/>") +
           "<string Name=\"DisplayName\" Value=\"" + shown + "\"/><int Name=\"Level\" Value=\"" +
           std::to_string(level) + "\"/><int Name=\"Type\" Value=\"" + std::to_string(type) +
           "\"/></Properties></Building>";
}

// Campings of two levels, a hostel, a grand hotel, a garden and a statue.
const std::string kBuildings = "<?xml version=\"1.0\"?>\n<BuildingsConfiguration>" +
                               record("BuildingPlace", "", 0, 0) + record("Camping1", "Camping", 1, 0, "Camping2") +
                               record("Camping2", "Camping", 2, 0) + record("Hostel1", "Hostel", 1, 0) +
                               record("HotelN51", "HotelN5", 1, 0) + record("Garden", "Garden", 1, 2) +
                               record("Statue", "Statue", 1, 2) + "</BuildingsConfiguration>\n";

std::string dictionary(const std::string& intro, const std::string& goal) {
    return "<?xml version=\"1.0\"?>\n<Dictionary>\n  <s n=\"Camping\">Camping</s>\n  <s n=\"Hostel\">Hostel</s>\n"
           "  <s n=\"HotelN5\">Grand Hotel</s>\n  <s n=\"Garden\">Garden</s>\n  <s n=\"Statue\">Statue</s>\n"
           "  <s n=\"Level5_Description\">" +
           intro + "</s>\n  <s n=\"Obj_L5_1\">" + goal + "</s>\n</Dictionary>\n";
}

std::string level(const std::string& offered, const std::string& goalTypes, const std::string& events) {
    return "<?xml version=\"1.0\"?>\n<Level><Properties><stringw Name=\"Description\" "
           "Value=\"%Level5_Description%\"/><string Name=\"AvailableBuildingsForBuild\" Value=\"" +
           offered + "\"/></Properties><Objectives><Objective Type=\"Income\" Value=\"1000\"/><Objective "
                     "Type=\"HaveTypedBuildingsCount\" BuildingTypes=\"" +
           goalTypes + "\" Value=\"2\" MustOwn=\"true\" InfoStr=\"%Obj_L5_1%\"/></Objectives><RandomEvents>" + events +
           "</RandomEvents></Level>\n";
}

std::string place(const std::string& name, const std::string& templateName, bool owned) {
    return "<SceneNode Type=\"GBuildingNode\"><Properties><string Name=\"Name\" Value=\"" + name +
           "\"/><string Name=\"TemplateName\" Value=\"" + templateName + "\"/><bool Name=\"IsOwnedByThePlayer\" Value=\"" +
           (owned ? "true" : "false") + "\"/></Properties></SceneNode>";
}

// The player's hostel; the neighbours' garden, statue and empty plot.
const std::string kTown = "<?xml version=\"1.0\"?>\n<SceneNode Type=\"GGameLevelScene\"><Properties><string "
                          "Name=\"Name\" Value=\"Level5\"/></Properties><SceneNode Type=\"ControlNode\">" +
                          place("Place01", "Hostel1", true) + place("Place02", "Garden", false) +
                          place("Place03", "Statue", false) + place("Place04", "BuildingPlace", false) +
                          "</SceneNode></SceneNode>\n";

const std::string kAllHotels = "Camping1;Camping2;Hostel1;HotelN51";

std::string sale(const std::string& lists = "") {
    return "<Event Type=\"RegularSellBuildingRequest\" FirstTimeRange=\"1000, 2000\" PeriodRange=\"3000, 4000\"" + lists +
           "/>";
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

struct Case {
    const char* what;
    std::string intro, goal, offered, goalTypes, events;
    std::vector<std::string> expected;  // parts of the one problem, empty: none
};

void check(const Case& c) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir tree;
    tree.write("strings/Dictionary.xml", dictionary(c.intro, c.goal));
    tree.write("levels/common/BuildingsConfiguration.xml", kBuildings);
    tree.write("levels/level5/LevelConfiguration.xml", level(c.offered, c.goalTypes, c.events));
    tree.write("levels/level5/Level.oscn", kTown);
    const std::vector<std::string> problems = contentcheck::checkLevelWords(tree.path().string());
    if (c.expected.empty()) {
        EXPECT_TRUE(problems.empty()) << joined(problems);
        return;
    }
    ASSERT_EQ(problems.size(), 1u) << joined(problems);
    EXPECT_EQ(problems[0].rfind("levels/level5/LevelConfiguration.xml: ", 0), 0u) << problems[0];
    for (const std::string& part : c.expected) EXPECT_NE(problems[0].find(part), std::string::npos) << problems[0];
}

}  // namespace

TEST(LevelWordsTest, AGoalThatSaysHotelsCountsEveryHotelTheBuildListOffers) {
    const std::string intro = "Raise the income.";
    const Case cases[] = {
        {"hotels of any kind, campings left out", intro, "Own 2 hotels with an income bonus of 10%% or more", kAllHotels,
         "Hostel1;HotelN51", "",
         {"goal 2 says \"Own 2 hotels with an income bonus of 10% or more\"", "does not count Camping1, Camping2:"}},
        {"every hotel offered counted", intro, "Own 2 hotels", kAllHotels, kAllHotels, "", {}},
        // Camping1 is offered; the Camping2 it is upgraded to counts as well.
        {"an upgraded level left out", intro, "Build or upgrade hotels twice", "Camping1;Hostel1",
         "Camping1;Hostel1", "", {"does not count Camping2:"}},
        {"a hotel the level does not offer need not count", intro, "Own 2 hotels", "Hostel1;Garden", "Hostel1", "", {}},
        {"a kind of hotel named", intro, "Own 2 grand hotels", kAllHotels, "HotelN51", "", {}},
        {"words without hotels", intro, "Own 2 hostels", kAllHotels, "Hostel1", "", {}},
    };
    for (const Case& c : cases) check(c);
}

TEST(LevelWordsTest, AnIntroThatTellsThePlayerToBuyHasALevelThatSellsIt) {
    const std::string goal = "Own 2 hostels";
    const std::string offered = "Hostel1";
    const Case cases[] = {
        {"nothing for sale", "The town's old gardens need care; buy and clean them.", goal, offered, offered, "",
         {"tells the player to buy a garden, and no sale offer of the level takes a neighbour's garden", "(\"The town's old gardens need care"}},
        {"the garden offered by place", "The town's old gardens need care; buy and clean them.", goal, offered, offered,
         sale(" PlaceNames=\"Place02;Place03\""), {}},
        {"only the statue offered", "The town's old gardens need care; buy and clean them.", goal, offered, offered,
         sale(" BuildingTypes=\"Statue\""), {"to buy a garden,"}},
        // A neighbour's empty plot is no building to sell.
        {"an offer that takes only an empty plot", "Buy a building from the neighbours.", goal, offered, offered,
         sale(" PlaceNames=\"Place04\""), {"no sale offer of the level takes a neighbour's building"}},
        {"two to buy, two for sale", "Buy two of their buildings.", goal, offered, offered, sale(), {}},
        {"three to buy, two for sale", "Buy three of their buildings.", goal, offered, offered, sale(),
         {"to buy 3, and the level's sale offers take 2"}},
        // Only a sentence that tells the player to buy asks for an offer.
        {"a negotiator who buys", "The negotiator buys even what is not for sale.", goal, offered, offered, "", {}},
        {"no purchase", "Clean the gardens.", goal, offered, offered, "", {}},
    };
    for (const Case& c : cases) check(c);
}
