// Features that change nothing while they run: each record of a small
// buildings file carries one feature, and the check reports exactly those
// that neither pay, widen a reach that acts, nor move a level value.
#include "support/TempDir.h"
#include "tools/contentcheck/FeatureEffects.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Builds one Level 1 building record of the given Type whose only ActiveFeature is named after the
// building with "Feature" appended and costs 3000; the name, cost and feature index 1 that the
// report checks below look for all come from here.
std::string building(const std::string& name, int type, const std::string& properties, const std::string& feature) {
    return "<Building><Properties><string Name=\"Name\" Value=\"" + name +
           "\"/><int Name=\"Level\" Value=\"1\"/><int Name=\"Type\" Value=\"" + std::to_string(type) + "\"/>" +
           properties + "</Properties><ActiveFeature Name=\"" + name + "Feature\" MoneyCost=\"3000\">" + feature +
           "</ActiveFeature></Building>\n";
}

const std::string kBoost = "<Feature Type=\"BoostIncome\"/>";
const std::string kWiden = "<Feature Type=\"BoostServeArea\"/>";

// Wraps a single modifier of the given type and value in a LevelModifiers block, which goes inside
// the ActiveFeature beside or instead of a Feature element.
std::string modifiers(const std::string& type, const std::string& value) {
    return "<LevelModifiers><Modifier Type=\"" + type + "\" Value=\"" + value + "\"/></LevelModifiers>";
}

}  // namespace

TEST(FeatureEffectsTest, ReportsEachFeatureWhoseRunChangesNothing) {
    struct Case {
        const char* name;
        int type;
        std::string properties;
        std::string feature;
        // When set, this text must appear in the building's report line; when null, no line may
        // name the building.
        const char* reason;  // part of the report, null: not reported
    };
    const Case cases[] = {
        {"HotelPaysItsOwnGuests", 0,
         "<int Name=\"GuestsCount\" Value=\"10\"/><float Name=\"ServeBoostedIncome\" Value=\"300\"/>", kBoost, nullptr},
        {"HotelWithoutBoostedIncome", 0, "<int Name=\"GuestsCount\" Value=\"10\"/>", kBoost,
         "no ServeBoostedIncome"},
        {"AttractionWithoutGuests", 3, "<float Name=\"ServeBoostedIncome\" Value=\"150\"/>", kBoost,
         "none of its own"},
        {"ServerOfItsArea", 1,
         "<vector2d Name=\"ServeArea\" Value=\"300;200\"/><float Name=\"ServeIncome\" Value=\"20\"/>"
         "<float Name=\"ServeBoostedIncome\" Value=\"30\"/>",
         kBoost, nullptr},
        {"WiderBonus", 2,
         "<vector2d Name=\"ServeArea\" Value=\"300;200\"/><vector2d Name=\"BoostedServeArea\" Value=\"500;380\"/>"
         "<float Name=\"ServeAreaIncomeBonus\" Value=\"8\"/>",
         kWiden, nullptr},
        {"NoWiderArea", 2,
         "<vector2d Name=\"ServeArea\" Value=\"300;200\"/><float Name=\"ServeAreaIncomeBonus\" Value=\"8\"/>", kWiden,
         "BoostedServeArea is the ServeArea"},
        {"WiderAreaThatDoesNothing", 1,
         "<vector2d Name=\"ServeArea\" Value=\"300;200\"/><vector2d Name=\"BoostedServeArea\" Value=\"500;380\"/>",
         kWiden, "gives no bonus"},
        {"FasterDeliveries", 1, "", modifiers("MaterialDeliveryTimeM", "2"), nullptr},
        {"NoBreakdowns", 4, "", modifiers("CanBuildingsBroke", "0"), nullptr},
        {"FactorOfOne", 1, "", modifiers("GuestsCountM", "1"), "leave every level value as it is"},
        {"SwitchAlreadyOn", 1, "", modifiers("CanBuildingsBroke", "1"), "leave every level value as it is"},
        {"NothingAtAll", 1, "", "", "no effect and no level modifier"},
        // An unpaid boost beside a modifier that acts: the modifier carries it.
        {"UnpaidBoostWithABonus", 5, "", kBoost + modifiers("PyramidIncomeBonus", "10"), nullptr},
    };
    // Every case goes into one buildings file, so a single run of the check covers them all; case
    // names must differ, since each report line is matched by name.
    std::string file = "<?xml version=\"1.0\"?>\n<BuildingsConfiguration>\n";
    for (const Case& c : cases) file += building(c.name, c.type, c.properties, c.feature);
    file += "</BuildingsConfiguration>\n";
    testing_support::TempDir root;
    // The check is run on the temporary root, and each report line must carry this relative path.
    root.write("levels/common/BuildingsConfiguration.xml", file);

    const std::vector<std::string> problems = contentcheck::checkFeatureEffects(root.path().string());
    std::string all;
    for (const std::string& line : problems) all += line + "\n";
    for (const Case& c : cases) {
        // For "NoWiderArea" this gives ": NoWiderArea feature 1 (NoWiderAreaFeature)"; the closing
        // parenthesis keeps a name that is a prefix of another from matching its line.
        const std::string record = std::string(": ") + c.name + " feature 1 (" + c.name + "Feature)";
        const std::string* found = nullptr;
        // If several lines match, the last one is kept.
        for (const std::string& line : problems)
            if (line.find(record) != std::string::npos) found = &line;
        if (!c.reason) {
            EXPECT_EQ(found, nullptr) << c.name << "\n" << all;
            continue;
        }
        // ASSERT ends the whole test on a missing line, so the dereferences below only run on a
        // found line.
        ASSERT_NE(found, nullptr) << c.name << "\n" << all;
        EXPECT_NE(found->find("levels/common/BuildingsConfiguration.xml"), std::string::npos) << *found;
        // The 3000 is the MoneyCost that building() gives every feature.
        EXPECT_NE(found->find("costs 3000"), std::string::npos) << *found;
        EXPECT_NE(found->find(c.reason), std::string::npos) << *found;
    }
}

TEST(FeatureEffectsTest, ATreeWithoutTheBuildingsFileHasNothingToReport) {
    // An empty directory has no levels/common/BuildingsConfiguration.xml, and the check must
    // return no lines for it rather than a problem.
    testing_support::TempDir root;
    EXPECT_TRUE(contentcheck::checkFeatureEffects(root.path().string()).empty());
}
