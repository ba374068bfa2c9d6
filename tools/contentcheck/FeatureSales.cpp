/*
 * Reads the common building and upgrade configurations once, then walks the regular level folders
 * in ascending level number. For each multi-feature Joy kind a level offers or places, it asks
 * game::featureSaleAt what each locked feature button will say. That answer is checked against a
 * direct scan of the upgrade cards: whether any card allowing the feature is sold just before the
 * level's map location, and whether any such card has a Level below the level's number. Each
 * disagreement becomes one line naming the configuration file and the button.
 */
#include "tools/contentcheck/FeatureSales.h"

#include "engine/core/NameId.h"
#include "engine/core/RefCounted.h"
#include "engine/core/TextConvert.h"
#include "engine/core/XmlReader.h"
#include "game/config/BuildingPanels.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/config/LevelConfig.h"
#include "game/config/UpgradesConfiguration.h"
#include "tools/contentcheck/XmlElements.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>

namespace contentcheck {

namespace fs = std::filesystem;

namespace {

// The map location of regular level `number` (1-based): every eighth
// location is a mini-game.
int32_t locationOf(int32_t number) { return (number - 1) + (number - 1) / 7; }

// The regular level number of a folder "level<N>"; 0 for another folder.
int32_t folderNumber(const std::string& folder) {
    // Only names that start with "level" and carry something after it qualify; "level" alone,
    // "levelX" and "level3b" all give 0, which callers treat as not a regular level.
    if (folder.rfind("level", 0) != 0 || folder.size() == 5) return 0;
    int32_t number = 0;
    for (size_t i = 5; i < folder.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(folder[i]))) return 0;
        number = number * 10 + (folder[i] - '0');
        // Stops before the sum can overflow int32_t: any number above 100000, such as
        // "level999999", gives 0.
        if (number > 100000) return 0;
    }
    return number;
}

// The Joy kinds a level offers or places.
std::set<std::string> levelKinds(const fs::path& folder) {
    std::set<std::string> kinds;
    std::vector<XmlElement> elements;
    // When the configuration cannot be read, only the kinds the scene places are checked.
    if (readXmlElements(folder / "LevelConfiguration.xml", elements)) {
        for (const XmlElement& e : elements) {
            if (e.attribute("Name") != "AvailableBuildingsForBuild") continue;
            // The appended ';' lets the last item end like the others; empty items are skipped, so
            // "A;;B" yields A and B.
            std::string list = e.attribute("Value") + ";";
            for (size_t at = 0, end; (end = list.find(';', at)) != std::string::npos; at = end + 1) {
                if (end > at) kinds.insert(list.substr(at, end - at));
            }
        }
    }
    for (const StandingBuilding& standing : standingBuildings(folder / "Level.oscn")) kinds.insert(standing.type);
    return kinds;
}

}  // namespace

std::vector<std::string> checkFeatureSales(const std::string& root) {
    std::vector<std::string> problems;
    const fs::path base(root);
    const fs::path buildingsFile = base / "levels/common/BuildingsConfiguration.xml";
    const fs::path upgradesFile = base / "levels/common/UpgradesConfiguration.xml";
    // Without both configurations there is nothing to check against, so an empty list is returned.
    if (!fs::exists(buildingsFile) || !fs::exists(upgradesFile)) return problems;
    engine::CountedRef<game::BuildingsConfiguration> buildings = engine::makeRef<game::BuildingsConfiguration>();
    engine::CountedRef<game::UpgradesConfiguration> upgrades = engine::makeRef<game::UpgradesConfiguration>();
    {
        engine::XmlReader reader(buildingsFile.string().c_str());
        buildings->readBuildingsConfiguration(reader);
    }
    {
        engine::XmlReader reader(upgradesFile.string().c_str());
        upgrades->readUpgradesConfiguration(reader);
    }
    std::error_code error;
    std::map<int32_t, std::string> folders;
    // The error_code overload does not throw; when "levels" is missing or unreadable the loop sees
    // no entries.
    for (const fs::directory_entry& entry : fs::directory_iterator(base / "levels", error)) {
        const std::string name = entry.path().filename().string();
        const int32_t number = folderNumber(name);
        // Keyed by number, so levels are visited in numeric order (level2 before level10). Folders
        // with the same number, such as level1 and level01, keep only the one listed last.
        if (number > 0 && fs::exists(entry.path() / "LevelConfiguration.xml")) folders[number] = name;
    }
    for (const auto& [number, folder] : folders) {
        // Level 7 is location 6, level 8 skips location 7 and lands on 8, and level 15 lands on
        // 16.
        const int32_t location = locationOf(number);
        const std::string file = "levels/" + folder + "/LevelConfiguration.xml";
        for (const std::string& kind : levelKinds(base / "levels" / folder)) {
            const game::GBuildingConfig* record = buildings->find(engine::makeNameId(kind.c_str()));
            // Kinds missing from the building configuration, and records of any Type other than 1
            // or 2, are not checked.
            if (!record || (record->Type != 1 && record->Type != 2)) continue;
            // Capping by the record's own feature list keeps the ActiveFeatures index below in
            // range.
            const int32_t buttons = std::min(game::featureButtonsOfType(record->Type),
                                             static_cast<int32_t>(record->ActiveFeatures.size()));
            // Index 0 is skipped because a first feature needs no card. The message counts from 1,
            // so index 1 is reported as feature 2.
            for (int32_t index = 1; index < buttons; ++index) {
                const engine::NameId type = record->Name;
                const game::FeatureSale sale =
                    game::featureSaleAt(game::featureCardLevel(*upgrades, type, index), location);
                const std::string button = kind + " feature " + std::to_string(index + 1) + " (" +
                                           engine::narrow(record->ActiveFeatures[static_cast<size_t>(index)].name).c_str() +
                                           ")";
                if (sale.kind == game::FeatureSale::NotSold) {
                    problems.push_back(file + ": " + button + ": no card of the shop sells it, so it can never run");
                    continue;
                }
                // The shop at the level's first visit: every location before
                // it finished. A card that applies in the level has a Level
                // below the level's regular number.
                bool sold = false;
                bool applies = false;
                // The two flags may come from different cards: one allowing card may be sold while
                // another has the lower Level.
                for (const auto& entry : upgrades->upgrades()) {
                    const game::Upgrade& card = *entry.second;
                    bool allows = false;
                    for (const auto& feature : card.AllowsBuildingFeature)
                        allows = allows || (feature.first == type && feature.second == index);
                    if (!allows) continue;
                    // location - 1 is the last location finished before the first visit; for level
                    // 1 it is -1.
                    sold = sold || game::shopSells(card, location - 1);
                    applies = applies || card.Level < number;
                }
                // An "in the shop" button needs its card both sold and applying; the message
                // checks sold first to name the failing part.
                if (sale.kind == game::FeatureSale::InShop && (!sold || !applies)) {
                    problems.push_back(file + ": " + button + ": its button sends the player to the shop, " +
                                       (sold ? "but the card bought there does not apply in this level"
                                             : "which does not sell its card yet"));
                } else if (sale.kind == game::FeatureSale::AfterLevel && (sold && applies)) {
                    // An "after level N" button is reported only when its card is already both
                    // sold and applicable.
                    problems.push_back(file + ": " + button + ": its button says the card comes after level " +
                                       std::to_string(sale.level) + ", but the shop sells it already");
                }
            }
        }
    }
    return problems;
}

}  // namespace contentcheck
