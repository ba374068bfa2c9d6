/*
 * Finds game kinds that no shipped level ever exercises. It reads the buildings and upgrades files
 * as flat element lists and turns them into building records by name and into upgrades with the
 * level they go on sale at. It then walks each levels/level<N> folder, gathering the records that
 * level places or offers, and from them the building types, services, features and modifiers in
 * use, along with the objectives, events and modifiers its configuration names. Each type, service
 * and kind the game knows that none of these sets holds becomes one gap line. run returns false
 * only when the buildings file cannot be read or no level folder counts.
 */
#include "tools/contentcheck/DataCoverage.h"

#include "tools/contentcheck/ConfigScan.h"
#include "tools/contentcheck/XmlElements.h"

#include "engine/core/XmlReader.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/config/LevelModifiers.h"
#include "game/config/LevelObjectives.h"
#include "game/config/RandomEvents.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace contentcheck {

namespace {

using Element = XmlElement;

// Turns a wide name into the ASCII form used as a set key: each character code of 128 or more
// becomes '?', so a kind name with an accented letter only matches text carrying '?' in that
// place.
std::string narrow(const engine::stringw& text) {
    std::string out;
    for (uint32_t i = 0; i < text.size(); ++i) out += static_cast<char>(text[i] < 128 ? text[i] : '?');
    return out;
}

// What a building record brings into a level that uses it.
struct Record {
    // Stays 0 when the record has no int Type property, so such a record counts as type 0.
    int type = 0;
    // 0 means no service, and run leaves 0 out of the provided services.
    int service = 0;
    std::set<std::string> features;
    std::set<std::string> modifiers;
};

struct Upgrade {
    // 0 when the Level element is missing or not a number (atoi), which puts the upgrade on sale
    // before every level.
    int level = 0;
    std::vector<std::string> allows;
    std::set<std::string> modifiers;
};

// The value of a typed property element (<int Name="Type" Value="3"/>).
bool propertyValue(const Element& e, const char* name, std::string& value) {
    // Matches on the Name attribute only; callers that care about the element type, such as Name
    // needing a string and Type an int, check e.name themselves.
    if (e.attribute("Name") != name) return false;
    value = e.attribute("Value");
    return true;
}

// Walks the elements in document order. A Building element closes the record before it and starts
// a new one, and only elements deeper than the latest Building fill it. A record is kept only when
// it met a string Name property, and a later record with the same name replaces the earlier one.
// Example: Building at depth 1, then <string Name="Name" Value="Inn"/> and <int Name="Type"
// Value="2"/> at depth 2, give records["Inn"].type == 2.
std::map<std::string, Record> readRecords(const std::vector<Element>& elements) {
    std::map<std::string, Record> records;
    Record current;
    std::string name;
    int buildingDepth = -1;
    for (const Element& e : elements) {
        if (e.name == "Building") {
            if (buildingDepth >= 0 && !name.empty()) records[name] = current;
            current = Record();
            name.clear();
            buildingDepth = e.depth;
            continue;
        }
        if (buildingDepth < 0 || e.depth <= buildingDepth) continue;
        std::string value;
        if (propertyValue(e, "Name", value) && e.name == "string") name = value;
        if (propertyValue(e, "Type", value) && e.name == "int") current.type = std::atoi(value.c_str());
        if (propertyValue(e, "ProvidedService", value)) current.service = std::atoi(value.c_str());
        if (e.name == "Feature") current.features.insert(e.attribute("Type"));
        if (e.name == "Modifier") current.modifiers.insert(e.attribute("Type"));
    }
    // The last record has no following Building to close it, so it is stored here.
    if (buildingDepth >= 0 && !name.empty()) records[name] = current;
    return records;
}

// Each Upgrade element opens an entry. Every Level, AllowsBuilding and Modifier element after it,
// up to the next Upgrade, goes to that entry whatever its depth, and elements before the first
// Upgrade are ignored.
std::vector<Upgrade> readUpgrades(const std::vector<Element>& elements) {
    std::vector<Upgrade> upgrades;
    for (const Element& e : elements) {
        if (e.name == "Upgrade") {
            upgrades.emplace_back();
        } else if (!upgrades.empty()) {
            if (e.name == "Level") upgrades.back().level = std::atoi(e.attribute("Value").c_str());
            if (e.name == "AllowsBuilding") upgrades.back().allows.push_back(e.attribute("Value"));
            if (e.name == "Modifier") upgrades.back().modifiers.insert(e.attribute("Type"));
        }
    }
    return upgrades;
}

// Returns N for a folder named "level" followed only by digits, and 0 otherwise: "level12" gives
// 12, while "level", "levels" and "level_a" give 0. "level0" also gives 0, which run skips along
// with the rest.
int levelNumberOf(const std::string& folder) {
    if (folder.rfind("level", 0) != 0 || folder.size() == 5) return 0;
    if (folder.find_first_not_of("0123456789", 5) != std::string::npos) return 0;
    return std::atoi(folder.c_str() + 5);
}

// Indexed by building Type, 0 to 7; the loop over types in run stops at 8, so another type needs
// both a name here and a larger bound there.
const char* const kTypeNames[] = {"hotel",   "joy or service", "decoration",   "fishing centre",
                                  "observation point", "pyramid", "station", "headquarters"};

}  // namespace

bool DataCoverage::run() {
    // Clears the results of any earlier run so that gaps and the level count do not pile up.
    gaps_.clear();
    levels_ = 0;
    const fs::path root(root_);
    std::vector<Element> buildingsFile, upgradesFile;
    if (!readXmlElements(root / "levels/common/BuildingsConfiguration.xml", buildingsFile)) {
        gaps_.push_back("levels/common/BuildingsConfiguration.xml cannot be read");
        return false;
    }
    // The upgrades file may be missing: its read result is ignored, and with no upgrades no
    // offered building counts, leaving only those a level scene places.
    readXmlElements(root / "levels/common/UpgradesConfiguration.xml", upgradesFile);
    const std::map<std::string, Record> records = readRecords(buildingsFile);
    const std::vector<Upgrade> upgrades = readUpgrades(upgradesFile);

    std::set<int> types, services;
    std::set<std::string> features, modifiers, objectives, events;
    std::error_code error;
    // With the error code, a missing levels folder yields no entries instead of throwing; levels_
    // then stays 0 and the end reports it.
    for (const auto& entry : fs::directory_iterator(root / "levels", error)) {
        const int number = levelNumberOf(entry.path().filename().string());
        if (number <= 0) continue;
        std::vector<Element> configuration, scene;
        if (!readXmlElements(entry.path() / "LevelConfiguration.xml", configuration)) continue;
        readXmlElements(entry.path() / "Level.oscn", scene);
        ++levels_;

        // The records the level uses: those it places, and those it offers
        // that an upgrade on sale before it allows.
        std::set<std::string> used;
        std::set<std::string> allowed;
        for (const Upgrade& upgrade : upgrades) {
            // An upgrade is on sale before a level when its Level is below that level's number:
            // Level 3 counts for level4 and later but not for level3. Its modifiers are gathered
            // once any shipped level has it on sale.
            if (upgrade.level > number - 1) continue;
            allowed.insert(upgrade.allows.begin(), upgrade.allows.end());
            modifiers.insert(upgrade.modifiers.begin(), upgrade.modifiers.end());
        }
        for (const Element& e : configuration) {
            std::string value;
            // The list may be split by ';' or ','. A name only counts when some upgrade on sale
            // before this level allows it.
            if (propertyValue(e, "AvailableBuildingsForBuild", value)) {
                for (const std::string& name : splitList(value, ";,")) {
                    if (allowed.count(name)) used.insert(name);
                }
            }
            if (e.name == "Objective") objectives.insert(e.attribute("Type"));
            if (e.name == "Event") events.insert(e.attribute("Type"));
            if (e.name == "Modifier") modifiers.insert(e.attribute("Type"));
        }
        for (const Element& e : scene) {
            std::string value;
            // A scene TemplateName that matches a record counts as a building the level places.
            if (propertyValue(e, "TemplateName", value) && records.count(value)) used.insert(value);
        }
        for (const std::string& name : used) {
            // An unknown record is the content check's to report.
            const auto found = records.find(name);
            if (found == records.end()) continue;
            const Record& record = found->second;
            types.insert(record.type);
            if (record.service != 0) services.insert(record.service);
            features.insert(record.features.begin(), record.features.end());
            modifiers.insert(record.modifiers.begin(), record.modifiers.end());
        }
    }

    for (int type = 0; type < 8; ++type) {
        if (!types.count(type)) {
            gaps_.push_back("building Type " + std::to_string(type) + " (" + kTypeNames[type] +
                            "): no shipped level places or offers a record of it");
        }
    }
    // Only services 4 and 5 must appear among the records in use.
    for (int service : {4, 5}) {
        if (!services.count(service)) {
            gaps_.push_back("provided service " + std::to_string(service) + ": no record a shipped level uses provides it");
        }
    }
    for (const char* feature : game::featureTypeNames()) {
        if (!features.count(feature)) {
            gaps_.push_back(std::string("feature type ") + feature + ": no record a shipped level uses carries it");
        }
    }
    for (const engine::stringw& name : game::levelModifierKindNames()) {
        if (!modifiers.count(narrow(name))) {
            gaps_.push_back("level modifier " + narrow(name) +
                            ": no shipped level, record, feature or upgrade on sale before a level has it");
        }
    }
    for (const engine::stringw& name : game::objectiveKindNames()) {
        if (!objectives.count(narrow(name))) gaps_.push_back("objective " + narrow(name) + ": no shipped level asks for it");
    }
    for (const engine::stringw& name : game::randomEventKindNames()) {
        if (!events.count(narrow(name))) gaps_.push_back("random event " + narrow(name) + ": no shipped level raises it");
    }
    if (levels_ == 0) gaps_.push_back("no level folder levels/level<N>/ with a LevelConfiguration.xml");
    // Gaps do not make the run fail; only finding no level at all does.
    return levels_ > 0;
}

}  // namespace contentcheck
