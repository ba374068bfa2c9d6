/*
 * Lists, for each winter level, the "_snow" icon of every building record the level can show. It
 * first maps each record's Name to its NextLevelName from the common buildings configuration.
 * Then, for each level folder whose SettingIndex is kSnowSetting, it gathers the empty place, the
 * build list and the scene's TemplateName values, and follows each through its later levels. Files
 * are scanned as text with blocks, propertyValues and splitList.
 */
#include "tools/contentcheck/WinterIcons.h"
#include "tools/contentcheck/ConfigScan.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

namespace contentcheck {

namespace {

constexpr int kSnowSetting = 4;
const char* const kIcons = "scenes/images/GameMenu/Icons/";
// A demolished building leaves this record behind.
const char* const kEmptyPlace = "BuildingPlace";

}  // namespace

std::vector<NeededIcon> winterIcons(const std::string& root) {
    namespace fs = std::filesystem;
    const fs::path base(root);
    // Each record and the record of its next level.
    std::map<std::string, std::string> next;
    for (const std::string& block :
         blocks(readFile((base / "levels/common/BuildingsConfiguration.xml").string()), "<Building>", "</Building>")) {
        // A block with no Name is skipped; a later block with the same Name overwrites the earlier
        // one.
        const std::vector<std::string> names = propertyValues(block, "Name");
        if (names.empty()) continue;
        const std::vector<std::string> later = propertyValues(block, "NextLevelName");
        // A record with no next level maps to "", which ends the walk below.
        next[names[0]] = later.empty() ? std::string() : later[0];
    }

    std::error_code error;
    std::set<std::string> folders;
    // The set keeps folders in string order, so "level10" comes before "level2".
    for (const fs::directory_entry& entry : fs::directory_iterator(base / "levels", error))
        if (fs::exists(entry.path() / "LevelConfiguration.xml")) folders.insert(entry.path().filename().string());

    std::vector<NeededIcon> needed;
    for (const std::string& folder : folders) {
        const std::string config = "levels/" + folder + "/LevelConfiguration.xml";
        const std::string text = readFile((base / config).string());
        const std::vector<std::string> setting = propertyValues(text, "SettingIndex");
        // A SettingIndex that is not a number reads as 0 and is skipped like any other setting.
        if (setting.empty() || std::atoi(setting[0].c_str()) != kSnowSetting) continue;

        std::vector<std::string> shown{kEmptyPlace};
        for (const std::string& list : propertyValues(text, "AvailableBuildingsForBuild"))
            for (const std::string& name : splitList(list)) shown.push_back(name);
        for (const std::string& name :
             propertyValues(readFile((base / ("levels/" + folder + "/Level.oscn")).string()), "TemplateName"))
            shown.push_back(name);

        std::set<std::string> records;
        for (std::string name : shown) {
            // Templates that are no building (trees, vehicles) are skipped;
            // each record's later levels follow it.
            while (next.count(name) && records.insert(name).second) name = next[name];
        }
        // Because records is a set, each icon appears once per level, in name order.
        for (const std::string& name : records) needed.push_back({config, kIcons + name + "_snow.png"});
    }
    return needed;
}

}  // namespace contentcheck
