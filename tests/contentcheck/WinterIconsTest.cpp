// The icons a winter level's information panel can ask for, on a small tree:
// a winter level needs the snowy twin of every building its scene places or
// offers, of each one's later levels and of the empty place; a level of
// another setting needs none. The check reports a twin that is not shipped.
#include "support/TempDir.h"
#include "tools/contentcheck/WinterIcons.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>

namespace {

std::string building(const std::string& name, const std::string& next = "") {
    return "<Building><Properties><string Name=\"Name\" Value=\"" + name + "\"/>" +
           (next.empty() ? "" : "<string Name=\"NextLevelName\" Value=\"" + next + "\"/>") + "</Properties></Building>";
}

std::string level(int setting, const std::string& offered) {
    return "<?xml version=\"1.0\"?>\n<Level><Properties><int Name=\"SettingIndex\" Value=\"" + std::to_string(setting) +
           "\"/><string Name=\"AvailableBuildingsForBuild\" Value=\"" + offered + "\"/></Properties></Level>\n";
}

std::string place(const std::string& templateName) {
    return "<SceneNode Type=\"GBuildingNode\"><Properties><string Name=\"TemplateName\" Value=\"" + templateName +
           "\"/></Properties></SceneNode>";
}

}  // namespace

TEST(WinterIconsTest, AWinterLevelNeedsTheSnowyIconOfEveryBuildingItCanShow) {
    testing_support::TempDir tree;
    tree.write("levels/common/BuildingsConfiguration.xml",
               "<BuildingsConfiguration>" + building("BuildingPlace") + building("Hut1", "Hut2") + building("Hut2", "Hut3") +
                   building("Hut3") + building("Tower1", "Tower2") + building("Tower2") + building("Cafe") +
                   building("Mall") + building("Unused") + "</BuildingsConfiguration>\n");
    // Winter: offers the first hut, places a tower's first level and the
    // mall among trees.
    tree.write("levels/level9/LevelConfiguration.xml", level(4, "Hut1;Cafe"));
    tree.write("levels/level9/Level.oscn",
               "<SceneNode Type=\"GGameLevelScene\">" + place("Tower1") + place("Mall") + place("PineSnow") +
                   "</SceneNode>\n");
    // Spring: its buildings need no snowy icon.
    tree.write("levels/level1/LevelConfiguration.xml", level(1, "Unused"));
    tree.write("levels/level1/Level.oscn", "<SceneNode Type=\"GGameLevelScene\">" + place("Unused") + "</SceneNode>\n");
    // A mini-game folder holds no level configuration.
    tree.write("levels/minigame_hunt/MiniGameConfiguration.xml", "<MiniGame/>\n");

    std::set<std::pair<std::string, std::string>> found;
    for (const contentcheck::NeededIcon& icon : contentcheck::winterIcons(tree.path().string()))
        EXPECT_TRUE(found.insert({icon.level, icon.image}).second) << "twice: " << icon.image;
    std::set<std::pair<std::string, std::string>> expected;
    for (const char* name : {"BuildingPlace", "Hut1", "Hut2", "Hut3", "Cafe", "Tower1", "Tower2", "Mall"})
        expected.insert({"levels/level9/LevelConfiguration.xml",
                         std::string("scenes/images/GameMenu/Icons/") + name + "_snow.png"});
    EXPECT_EQ(found, expected);
}
