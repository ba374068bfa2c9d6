// A Joy's locked feature buttons held to the shop: a feature no card sells is
// reported for every level that offers or places its Joy; one whose card the
// shop sells later (or sells already) is not, and neither is a hotel's or a
// Joy's first feature.
#include "support/TempDir.h"
#include "tools/contentcheck/FeatureSales.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string building(const std::string& name, int type, int features) {
    std::string text = "<Building><Properties><string Name=\"Name\" Value=\"" + name +
                       "\"/><int Name=\"Level\" Value=\"1\"/><int Name=\"Type\" Value=\"" + std::to_string(type) +
                       "\"/></Properties>";
    for (int i = 1; i <= features; ++i) {
        text += "<ActiveFeature Name=\"" + name + "Show" + std::to_string(i) +
                "\" MoneyCost=\"100\"><Feature Type=\"BoostIncome\"/></ActiveFeature>";
    }
    return text + "</Building>\n";
}

std::string level(const std::string& offered) {
    return "<?xml version=\"1.0\"?>\n<LevelConfiguration><Properties><string Name=\"AvailableBuildingsForBuild\" "
           "Value=\"" + offered + "\"/></Properties></LevelConfiguration>\n";
}

std::string scene(const std::string& type) {
    return "<?xml version=\"1.0\"?>\n<SceneNode Type=\"GGameLevelScene\"><SceneNode Type=\"GBuildingNode\"><Properties>"
           "<string Name=\"Name\" Value=\"Place01\"/><string Name=\"TemplateName\" Value=\"" + type +
           "\"/></Properties></SceneNode></SceneNode>\n";
}

}  // namespace

TEST(FeatureSalesTest, ReportsTheFeatureButtonsNoCardOfTheShopSells) {
    testing_support::TempDir root;
    root.write("levels/common/BuildingsConfiguration.xml",
               "<?xml version=\"1.0\"?>\n<BuildingsConfiguration>\n" + building("Park", 1, 2) +
                   building("Pool", 1, 2) + building("Fair", 2, 2) + building("Inn", 0, 2) +
                   building("Kiosk", 1, 1) + "</BuildingsConfiguration>\n");
    // The park's second feature is sold after level 3, the fair's from the
    // start; nothing sells the pool's, the inn's or the kiosk's.
    root.write("levels/common/UpgradesConfiguration.xml",
               "<?xml version=\"1.0\"?>\n<UpgradesConfiguration>"
               "<Upgrade><Name Value=\"ParkNight\"/><Price Value=\"500\"/><Level Value=\"3\"/>"
               "<AllowsBuildingFeature Building=\"Park\" FeatureIndex=\"2\"/></Upgrade>"
               "<Upgrade><Name Value=\"FairNight\"/><Price Value=\"0\"/><Level Value=\"0\"/>"
               "<AllowsBuildingFeature Building=\"Fair\" FeatureIndex=\"2\"/></Upgrade>"
               "</UpgradesConfiguration>\n");
    root.write("levels/level2/LevelConfiguration.xml", level("Park;Fair;Inn;Kiosk"));  // the park's card comes later
    root.write("levels/level5/LevelConfiguration.xml", level("Park"));                 // sold by now
    root.write("levels/level9/LevelConfiguration.xml", level("Inn"));
    root.write("levels/level9/Level.oscn", scene("Pool"));  // placed, not offered
    root.write("levels/level12/LevelConfiguration.xml", level("Pool;Park"));

    const std::vector<std::string> problems = contentcheck::checkFeatureSales(root.path().string());
    std::string all;
    for (const std::string& line : problems) all += line + "\n";
    ASSERT_EQ(problems.size(), 2u) << all;
    EXPECT_EQ(problems[0].rfind("levels/level9/LevelConfiguration.xml: Pool feature 2 (PoolShow2): no card", 0), 0u)
        << all;
    EXPECT_EQ(problems[1].rfind("levels/level12/LevelConfiguration.xml: Pool feature 2 (PoolShow2): no card", 0), 0u)
        << all;
}

TEST(FeatureSalesTest, ATreeWithoutTheConfigurationsHasNothingToReport) {
    testing_support::TempDir root;
    root.write("levels/level1/LevelConfiguration.xml", level("Park"));
    EXPECT_TRUE(contentcheck::checkFeatureSales(root.path().string()).empty());
}
