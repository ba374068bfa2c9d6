// A tutorial step asks for what ends it, on a tree of one level and one menu
// lesson: a step without OK must name, in the screen's words, each building,
// control or list item it waits for, and a step that waits for nothing its
// text can ask must be a message with OK. Each fault is one line naming the
// file and the step.
#include "support/TempDir.h"
#include "tools/contentcheck/TutorialAsks.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Builds one building record. The DisplayName property is left out when shown is empty, as for the
// empty place, and features is raw XML placed after the Properties.
std::string record(const std::string& name, const std::string& shown, int level, int type,
                   const std::string& features = "") {
    return "<Building><Properties><string Name=\"Name\" Value=\"" + name + "\"/>" +
           (shown.empty() ? std::string() : "<string Name=\"DisplayName\" Value=\"" + shown + "\"/>") +
           "<int Name=\"Level\" Value=\"" + std::to_string(level) + "\"/><int Name=\"Type\" Value=\"" +
           std::to_string(type) + "\"/></Properties>" + features + "</Building>";
}

// An empty place, a camping, an estate agency and a cafe whose first
// feature is live music.
const std::string kBuildings =
    "<?xml version=\"1.0\"?>\n<BuildingsConfiguration>" + record("BuildingPlace", "", 0, 0) +
    record("Camping1", "Camping", 1, 0) + record("REAgency", "REAgency", 1, 1) +
    record("Cafe", "Cafe", 1, 1, "<ActiveFeature Name=\"%Feat_LiveMusic%\" ButtonInfoText=\"%Feat_LiveMusic_Button%\"/>") +
    "</BuildingsConfiguration>\n";

// The step's text is stored under the key Step, which the checked hint's Text %Step% refers to, so
// each case's text reaches the checker only through this dictionary. REAgency's screen name is
// Estate Agency, and the cases accept it in any letter case and in the plural, as in Estate
// agencies.
std::string dictionary(const std::string& step) {
    return "<?xml version=\"1.0\"?>\n<Dictionary>\n  <s n=\"Camping\">Camping</s>\n  <s n=\"REAgency\">Estate "
           "Agency</s>\n  <s n=\"Cafe\">Cafe</s>\n  <s n=\"Feat_LiveMusic\">Live music</s>\n  <s "
           "n=\"Feat_LiveMusic_Button\">Book a band</s>\n  <s n=\"Hud_Repair\">Repair</s>\n  <s "
           "n=\"Step\">" + step + "</s>\n</Dictionary>\n";
}

// The HUD's controls: a captioned Repair button, the materials tab (a count,
// no caption) and a feature button (a picture).
const std::string kHud =
    "<?xml version=\"1.0\"?>\n<SceneNode Type=\"SceneNode\"><Properties><string Name=\"Name\" Value=\"Hud\"/>"
    "</Properties><SceneNode Type=\"ButtonNode\"><Properties><string Name=\"Name\" Value=\"RepairButton\"/>"
    "<stringw Name=\"Text\" Value=\"%Hud_Repair%\"/></Properties></SceneNode><SceneNode Type=\"ButtonNode\">"
    "<Properties><string Name=\"Name\" Value=\"Tab4Button\"/><stringw Name=\"Text\" Value=\"\"/></Properties>"
    "</SceneNode><SceneNode Type=\"ButtonNode\"><Properties><string Name=\"Name\" Value=\"ActiveFeature1Button\"/>"
    "</Properties></SceneNode></SceneNode>\n";

const std::string kLevel =
    "<?xml version=\"1.0\"?>\n<Level><Properties><string Name=\"AvailableBuildingsForBuild\" "
    "Value=\"Camping1;Cafe;REAgency\"/></Properties></Level>\n";

// A tutorial of a silent step that drives the level, then the step checked.
std::string tutorial(const std::string& hintAttributes, const std::string& actions) {
    // Step 1 has no text and only drives the level. The passing cases show it draws no problem, so
    // every reported fault belongs to step 2. hintAttributes goes straight after <Hint, so it must
    // start with a space, as in MessageBox="true".
    return "<?xml version=\"1.0\"?>\n<Tutorial>\n  <Hint><Actions><Action Type=\"GenerateSellBuildingRequest\"/>"
           "</Actions></Hint>\n  <Hint" + hintAttributes + ">\n    <Text Value=\"%Step%\"/>\n    <Actions>" + actions +
           "</Actions>\n  </Hint>\n</Tutorial>\n";
}

// Puts one problem on each line, for the failure messages.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// file is relative to the tree's root, step is the dictionary text, and actions is raw Action XML
// for step 2.
struct Case {
    const char* what;
    const char* file;  // where the lesson stands
    std::string step, hintAttributes, actions;
    std::vector<std::string> expected;  // parts of the one problem, empty: none
};

// Each case gets a fresh tree. The dictionary, buildings, level 12 and HUD scene are the same
// every time; only the step's text, attributes and actions and the lesson's path change. The
// ASSERT below returns only from this helper, so a failing case does not stop the next one.
void check(const Case& c) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir tree;
    tree.write("strings/Dictionary.xml", dictionary(c.step));
    tree.write("levels/common/BuildingsConfiguration.xml", kBuildings);
    tree.write("levels/level12/LevelConfiguration.xml", kLevel);
    tree.write("scenes/GamePlayScene.oscn", kHud);
    tree.write(c.file, tutorial(c.hintAttributes, c.actions));
    const std::vector<std::string> problems = contentcheck::checkTutorialAsks(tree.path().string());
    if (c.expected.empty()) {
        EXPECT_TRUE(problems.empty()) << joined(problems);
        return;
    }
    ASSERT_EQ(problems.size(), 1u) << joined(problems);
    // rfind at 0 is a starts-with check: the problem must open with the lesson's path, step number
    // 2 and the step's text in quotes.
    EXPECT_EQ(problems[0].rfind(std::string(c.file) + ": step 2 (\"" + c.step + "\")", 0), 0u) << problems[0];
    for (const std::string& part : c.expected) EXPECT_NE(problems[0].find(part), std::string::npos) << problems[0];
}

const char* const kLesson = "levels/level12/Tutorial.xml";
// Waits for an REAgency that is completed or already standing, which the problems call a built
// REAgency.
const std::string kAgencyBuilt = "<Action Type=\"BuildingCompletedOrExist\" BuildingTypes=\"REAgency\"/>";

}  // namespace

TEST(TutorialAsksTest, AStepWithoutOkNamesWhatEndsItInTheScreensWords) {
    // Each action must be asked for in the screen's words. Select a plot fails because the empty
    // place is called place, Mend it fails against the caption Repair, and a step waiting for a
    // cafe and an agency fails when its text names only the cafe. The uncaptioned materials tab
    // passes with Click the materials, and the feature button passes when the text names Live
    // music or Book a band.
    const Case cases[] = {
        {"waits for an agency, asks for a sale", kLesson,
         "The estate agency gets you better prices. Put a building up for sale.", "", kAgencyBuilt,
         {"has no OK and ends on a built REAgency, which its text does not ask for",
          "(no sentence says \"build\", \"wait\" or \"click\" with what the screen calls it, \"Estate Agency\")"}},
        {"names the agency and asks for nothing", kLesson, "An estate agency gets you better prices.", "",
         kAgencyBuilt, {"a built REAgency"}},
        {"asks to select, not to build", kLesson,
         "An estate agency gets you better prices. Select a place to see the area it will cover.", "", kAgencyBuilt,
         {"a built REAgency"}},
        {"asks for the agency", kLesson, "Build an estate agency on an empty place.", "", kAgencyBuilt, {}},
        {"asks for it by \"one\" after naming it", kLesson, "An estate agency gets you better prices. Build one.", "",
         kAgencyBuilt, {}},
        {"the plural names it too", kLesson, "Estate agencies sell well: build one.", "", kAgencyBuilt, {}},
        {"a press on an empty place", kLesson, "Click an empty place in the town.", "",
         "<Action Type=\"BuildingPress\" BuildingTypes=\"BuildingPlace\"/>", {}},
        {"a press on an empty place, called a plot", kLesson, "Select a plot.", "",
         "<Action Type=\"BuildingPress\" BuildingTypes=\"BuildingPlace\"/>", {"what the screen calls it, \"place\")"}},
        {"a captioned control", kLesson, "Click Repair.", "",
         "<Action Type=\"ControlPress\" Controls=\"RepairButton\"/>", {}},
        {"a captioned control by another word", kLesson, "Mend it.", "",
         "<Action Type=\"ControlPress\" Controls=\"RepairButton\"/>", {"ends on a press on RepairButton", "\"Repair\""}},
        {"the materials tab", kLesson, "Click the materials to order more.", "",
         "<Action Type=\"ControlPress\" Controls=\"Tab4Button\"/>", {}},
        {"a feature button by its feature", kLesson, "Click the star for live music.", "",
         "<Action Type=\"ControlPress\" Controls=\"ActiveFeature1Button\"/>", {}},
        {"a feature button unnamed", kLesson, "Click the star.", "",
         "<Action Type=\"ControlPress\" Controls=\"ActiveFeature1Button\"/>",
         {"\"Live music\" or \"Book a band\""}},
        {"a card the level offers", kLesson, "Click the Camping.", "",
         "<Action Type=\"ListItemPress\" List=\"HotelsBuildList\" Indices=\"0\"/>", {}},
        {"a materials order", kLesson, "Click an order.", "",
         "<Action Type=\"ListItemPress\" List=\"BuyMaterialsList\" Indices=\"0;1\"/>", {}},
        {"one of two actions unnamed", kLesson, "Build a cafe.", "",
         "<Action Type=\"BuildingCompleted\" Buildings=\"Cafe\"/>" + kAgencyBuilt, {"a built REAgency"}},
    };
    // Every case runs, whatever the one before it found.
    for (const Case& c : cases) check(c);
}

TEST(TutorialAsksTest, AStepThatWaitsForNothingItAsksHasOk) {
    // A timed note and a pause request without MessageBox are each faults, also for a lesson
    // outside a level folder (scenes/ShopTutorial1.xml). MessageBox="true" clears a pause step as
    // well.
    const Case cases[] = {
        {"a note without OK", kLesson, "Palace hotels: the richest of all.", "", "<Action Type=\"Timed\" Time=\"3000\"/>",
         {"waits for nothing its text can ask and has no OK"}},
        {"a note that pauses without OK", "scenes/ShopTutorial1.xml", "Spend your score.", "",
         "<Action Type=\"GeneratePauseRequest\"/>", {"waits for nothing its text can ask and has no OK"}},
        {"a note with OK", kLesson, "Palace hotels: the richest of all.", " MessageBox=\"true\"",
         "<Action Type=\"GeneratePauseRequest\"/>", {}},
        // OK ends a message step whatever else it waits for.
        {"a message that also waits for a building", kLesson, "Your agency is open! Click OK.", " MessageBox=\"true\"",
         kAgencyBuilt, {}},
    };
    for (const Case& c : cases) check(c);
}
