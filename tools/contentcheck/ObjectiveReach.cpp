/*
 * Walks the levels that the map names, in play order. For each one it reads the
 * LevelConfiguration.xml and builds a LevelReach from four things: the common buildings, the
 * upgrades that are free or that the map requires by that level's index, the buildings standing in
 * the scene, and the building types its sell requests offer. LevelReach::take fills the sets that
 * canHave, canMake and featureGap read, so it must run before they do. checkLevel then tests each
 * objective of four kinds against that reach, and ignores any other kind. If either common file is
 * missing or unreadable the result is empty, and a level whose configuration does not read is
 * skipped.
 */
#include "tools/contentcheck/ObjectiveReach.h"

#include "tools/contentcheck/ConfigScan.h"
#include "tools/contentcheck/XmlElements.h"

#include "engine/core/NameId.h"
#include "engine/core/TextConvert.h"
#include "engine/core/XmlReader.h"
#include "game/config/BuildingPanels.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/config/LevelConfig.h"
#include "game/config/LevelObjectives.h"
#include "game/config/UpgradesConfiguration.h"
#include "game/hud/GGamePlayScene.h"

#include <filesystem>
#include <map>
#include <set>

namespace contentcheck {

namespace fs = std::filesystem;

namespace {

// The history actions of a feature run: the first feature's, then the next.
constexpr int32_t kBuiltAction = 0;
// Feature actions 5 through 7 stand for feature indices 0 through 2 (action minus 5).
constexpr int32_t kFirstFeatureAction = 5;
constexpr int32_t kLastFeatureAction = 7;

// Turns a NameId back into its text, so that the sets can be keyed by name.
std::string nameText(engine::NameId id) { return engine::nameOfId(id).c_str(); }

using Element = XmlElement;

std::vector<Element> readElements(const fs::path& path) {
    std::vector<Element> out;
    readXmlElements(path, out);
    return out;
}

// The levels of the map in play order: the map's locations name them.
std::vector<std::string> mapLevels(const fs::path& root) {
    std::vector<std::string> levels;
    // Each element whose Name is AssociatedLevelName adds its Value, in file order. That position
    // becomes the level index for required upgrades, and a duplicate is kept as a second entry.
    for (const Element& e : readElements(root / "scenes/MapScene.oscn"))
        if (e.attribute("Name") == "AssociatedLevelName") levels.push_back(e.attribute("Value"));
    return levels;
}

// The types a neighbour's building may be put up for sale with: the level's
// sell requests' BuildingTypes ("*" for a request that takes any).
std::set<std::string> sellableTypes(const fs::path& configuration) {
    std::set<std::string> types;
    for (const Element& e : readElements(configuration)) {
        // Any Event whose Type contains "SellBuildingRequest" counts, whatever its prefix.
        if (e.name != "Event" || e.attribute("Type").find("SellBuildingRequest") == std::string::npos) continue;
        const std::vector<std::string> listed = splitList(e.attribute("BuildingTypes"), ";,");
        // An empty list means the request takes any type, recorded as "*". The insert that follows
        // then adds nothing.
        if (listed.empty()) types.insert("*");
        types.insert(listed.begin(), listed.end());
    }
    return types;
}

// What a player can have and start in one level.
class LevelReach {
public:
    LevelReach(const game::BuildingsConfiguration& buildings, const game::LevelAvailability& availability,
               const FeatureButtons& buttons)
        : buildings_(buildings), availability_(availability), buttons_(buttons) {}

    // Fills three sets: standing_ holds every type placed in the scene, owned_ the types the
    // player can have, and made_ the types the player can build or upgrade to.
    void take(const std::vector<StandingBuilding>& standing, const std::set<std::string>& sellable) {
        for (const StandingBuilding& s : standing) {
            standing_.insert(s.type);
            // A standing building counts as ownable if it is the player's, or if a sell request
            // takes its type or any type.
            if (s.owned || sellable.count("*") || sellable.count(s.type)) owned_.insert(s.type);
        }
        // A card from any of the three build lists counts only when the level's availability
        // allows its type.
        for (int32_t kind : {game::GGamePlayScene::kHotelsKind, game::GGamePlayScene::kFactoriesKind,
                             game::GGamePlayScene::kJoysKind}) {
            int32_t count = 0;
            const game::BuildListEntry* entries = game::buildListEntries(kind, count);
            for (int32_t i = 0; i < count; ++i) {
                if (availability_.isBuildingAvailable(engine::makeNameId(entries[i].typeName))) {
                    made_.insert(entries[i].typeName);
                }
            }
        }
        // Anything the player can build, the player can also have.
        owned_.insert(made_.begin(), made_.end());
        // A hotel's panel upgrades it to its next level, and that one on.
        std::vector<std::string> open(owned_.begin(), owned_.end());
        // A worklist follows NextLevelName chains. For example, if a hotel's next level is a grand
        // hotel, that grand hotel joins made_ and owned_, and its own next level is followed in
        // turn.
        while (!open.empty()) {
            const game::GBuildingConfig* record = buildings_.find(engine::makeNameId(open.back().c_str()));
            open.pop_back();
            // Only the hotel panel (Type 0) has Upgrade.
            if (!record || record->NextLevelName == engine::kNoName || record->Type != 0) {
                continue;
            }
            const std::string next = nameText(record->NextLevelName);
            made_.insert(next);
            // insert(...).second pushes only names not yet owned, so each name is visited once and
            // a cycle of levels ends.
            if (owned_.insert(next).second) open.push_back(next);
        }
    }

    // A building of the type the player owns, or (`anyOwner`) any building of it.
    bool canHave(engine::NameId type, bool anyOwner) const {
        const std::string name = nameText(type);
        // With anyOwner, a neighbour's standing building satisfies a goal that does not require
        // ownership.
        return owned_.count(name) || (anyOwner && standing_.count(name));
    }
    // Built or upgraded by the player.
    bool canMake(engine::NameId type) const { return made_.count(nameText(type)) > 0; }

    // Every building record's name. These stand in when a feature-run goal lists no types.
    std::vector<engine::NameId> recordNames() const {
        std::vector<engine::NameId> names;
        for (const auto& entry : buildings_.records()) names.push_back(entry.first);
        return names;
    }

    // Empty when a player can start the feature; else why not.
    std::string featureGap(engine::NameId type, int32_t index) const {
        const std::string name = nameText(type);
        const game::GBuildingConfig* record = buildings_.find(type);
        const std::string feature = "feature " + std::to_string(index) + " of " + name;
        // The checks run in order: no record, index out of range, building out of reach, no
        // button, feature not allowed. The first one that fails is reported.
        if (!record) return "no building record " + name;
        if (index < 0 || static_cast<size_t>(index) >= record->ActiveFeatures.size()) return name + " has no " + feature;
        if (!canHave(type, false)) return feature + ", and no player can have a " + name + " there";
        // buttons_ counts buttons from the first feature on, so index 2 needs at least 3 buttons.
        if (index >= buttons_(record->Type)) {
            return feature + ", and the panel of a Type " + std::to_string(record->Type) +
                   " building offers no button for it";
        }
        if (!availability_.isFeatureAvailable(type, index)) {
            return feature + ", which no free upgrade or one the map requires by then allows";
        }
        return {};
    }

private:
    const game::BuildingsConfiguration& buildings_;
    const game::LevelAvailability& availability_;
    const FeatureButtons& buttons_;
    std::set<std::string> standing_;
    std::set<std::string> owned_;
    std::set<std::string> made_;
};

std::string joinedNames(const engine::array<engine::NameId>& names) {
    std::string out;
    for (uint32_t i = 0; i < names.size(); ++i) out += (i ? ";" : "") + nameText(names[i]);
    return out;
}

// One line per goal of the level out of the player's reach.
void checkLevel(const std::string& where, const game::GLevelConfig& level, const LevelReach& reach,
                std::vector<std::string>& problems) {
    const std::string unreachable = ", which no player can have there (not standing as theirs or for sale, "
                                    "no build card offered with the free upgrades and those the map requires by "
                                    "then, no hotel upgrade to it)";
    const game::GObjectiveList* objectives = level.objectives.get();
    for (uint32_t i = 0; objectives && i < objectives->size(); ++i) {
        const game::GObjective* objective = objectives->at(i);
        const std::string goal = where + "goal " + std::to_string(i + 1) + " ";
        if (const auto* typed = dynamic_cast<const game::HaveTypedBuildingsCountObjective*>(objective)) {
            // An empty type list counts as reachable, and one reachable listed type is enough.
            bool any = typed->buildingTypes.empty();
            for (uint32_t t = 0; t < typed->buildingTypes.size(); ++t)
                any = any || reach.canHave(typed->buildingTypes[t], !typed->mustOwn);
            if (!any) problems.push_back(goal + "HaveTypedBuildingsCount needs one of " +
                                         joinedNames(typed->buildingTypes) + unreachable);
        } else if (const auto* each = dynamic_cast<const game::HaveEachTypeBuildingsCountObjective*>(objective)) {
            for (uint32_t t = 0; t < each->buildingTypes.size(); ++t) {
                // Every listed type must be reachable, with one line for each type that is not.
                if (reach.canHave(each->buildingTypes[t], !each->mustOwn)) continue;
                problems.push_back(goal + "HaveEachTypeBuildingsCount needs a " + nameText(each->buildingTypes[t]) +
                                   unreachable);
            }
        } else if (const auto* history = dynamic_cast<const game::TypedHistoryActionsCountObjective*>(objective)) {
            // A build goal with no listed types is not checked.
            if (history->action == kBuiltAction && !history->buildingTypes.empty()) {
                bool any = false;
                for (uint32_t t = 0; t < history->buildingTypes.size(); ++t)
                    any = any || reach.canMake(history->buildingTypes[t]);
                if (!any) problems.push_back(goal + "TypedHistoryActionsCount needs one of " +
                                             joinedNames(history->buildingTypes) +
                                             " built or upgraded, which no player can build or upgrade to there");
            } else if (history->action >= kFirstFeatureAction && history->action <= kLastFeatureAction) {
                // For example, action 6 gives feature index 1.
                const int32_t index = history->action - kFirstFeatureAction;
                // The types are copied into a vector so that an empty list can be replaced by
                // every record.
                std::vector<engine::NameId> types(history->buildingTypes.const_pointer(),
                                                  history->buildingTypes.const_pointer() + history->buildingTypes.size());
                // No types: a run of any building's feature counts.
                if (types.empty()) types = reach.recordNames();
                bool any = false;
                // One type whose feature can be started is enough to meet the goal.
                for (engine::NameId type : types) any = any || reach.featureGap(type, index).empty();
                if (!any) problems.push_back(goal + "TypedHistoryActionsCount needs feature " + std::to_string(index) +
                                             " of " + (history->buildingTypes.empty() ? std::string("any building")
                                                                                      : joinedNames(history->buildingTypes)) +
                                             " run, which no player can start there");
            }
        } else if (const auto* concurrent = dynamic_cast<const game::HaveConcurrentFeaturesObjective*>(objective)) {
            for (uint32_t p = 0; p < concurrent->buildingTypes.size(); ++p) {
                // Each type is paired by position with its feature index, and every pair must be
                // startable.
                const std::string gap = reach.featureGap(concurrent->buildingTypes[p], concurrent->featureIndices[p]);
                if (!gap.empty()) problems.push_back(goal + "HaveConcurrentFeatures needs " + gap);
            }
        }
    }
}

}  // namespace

std::vector<std::string> checkObjectiveReach(const std::string& root, const FeatureButtons& buttons) {
    std::vector<std::string> problems;
    const fs::path base(root);
    // Returns false for a missing file, a reader that is not valid, or a read that fails.
    const auto readInto = [&](const std::string& file, const auto& read) {
        const fs::path path = base / file;
        if (!fs::is_regular_file(path)) return false;
        engine::XmlReader reader(path.string().c_str());
        return reader.isValid() && read(reader);
    };
    game::BuildingsConfiguration buildings;
    game::UpgradesConfiguration upgrades;
    // A missing or broken file is the configuration check's to report.
    if (!readInto("levels/common/BuildingsConfiguration.xml",
                  [&](engine::XmlReader& r) { return buildings.readBuildingsConfiguration(r); }) ||
        !readInto("levels/common/UpgradesConfiguration.xml",
                  [&](engine::XmlReader& r) { return upgrades.readUpgradesConfiguration(r); })) {
        return problems;
    }
    const std::vector<std::string> levels = mapLevels(base);
    for (size_t index = 0; index < levels.size(); ++index) {
        const std::string folder = "levels/" + levels[index] + "/";
        const std::string file = folder + "LevelConfiguration.xml";
        engine::CountedRef<game::GLevelConfig> level(new game::GLevelConfig());
        // A level whose configuration is missing or does not read is skipped without a line.
        if (!readInto(file, [&](engine::XmlReader& r) { return level->readLevelConfiguration(r); })) continue;
        game::LevelAvailability availability;
        // The least a player who reached the level owns: what the map asked
        // for by then; each applies from its level on.
        availability.fill(upgrades, level.get(), static_cast<int32_t>(index),
                          game::requiredUpgrades(upgrades, static_cast<int32_t>(index)));
        LevelReach reach(buildings, availability, buttons);
        reach.take(standingBuildings(base / (folder + "Level.oscn")), sellableTypes(base / file));
        checkLevel(file + ": ", *level, reach, problems);
    }
    return problems;
}

std::vector<std::string> checkObjectiveReach(const std::string& root) {
    // By default the button counts come from the game's own HUD table.
    return checkObjectiveReach(root, [](int32_t type) { return game::featureButtonsOfType(type); });
}

}  // namespace contentcheck
