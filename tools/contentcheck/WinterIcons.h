#pragma once
// The information panel shows the selected building's icon
// "scenes/images/GameMenu/Icons/<record Name>.png", and in a winter level
// (SettingIndex 4) its twin "<record Name>_snow.png" in its place: a twin not
// shipped leaves the panel's picture blank. A level can show the records of
// the buildings its scene places, those it offers for building, every later
// level of each (NextLevelName) and the empty place a demolition leaves.
#include <string>
#include <vector>

namespace contentcheck {

struct NeededIcon {
    std::string level;  // "levels/level28/LevelConfiguration.xml"
    std::string image;  // "scenes/images/GameMenu/Icons/Cafe_snow.png"
};

// The icons the winter levels below the assets folder `root` can ask for,
// each once, by level.
std::vector<NeededIcon> winterIcons(const std::string& root);

}  // namespace contentcheck
