/*
 * Checks that the common tables hold every record a level needs, and stops at the first gap.
 * Building kinds are checked first: the street places, the BuildingPlace kind when there is at
 * least one place, the buildable list, and the building types named by counting goals. Next, each
 * buildable kind must be allowed by some upgrade from an earlier level. The score record is
 * checked last. A null table skips its checks, and the first gap found fills in missing and
 * returns true.
 */
#include "game/config/LevelNeeds.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/config/ConfigReading.h"
#include "game/config/LevelConfig.h"
#include "game/config/LevelScores.h"
#include "game/config/UpgradesConfiguration.h"

namespace game {

namespace {

std::string nameOf(engine::NameId id) { return engine::nameOfId(id).c_str(); }

// kNoName stands for no kind and is never reported as missing. When a kind is missing, the record
// names it together with the part of the level that needs it.
bool lacksKind(const BuildingsConfiguration& buildings, engine::NameId kind, const char* neededBy,
               MissingRecord& missing) {
    if (kind == engine::kNoName || buildings.find(kind)) return false;
    missing.file = kBuildingsConfigurationFile;
    missing.record = "building kind \"" + nameOf(kind) + "\" (" + neededBy + ")";
    return true;
}

// Stops at the first missing kind, so missing describes that one.
bool lacksKinds(const BuildingsConfiguration& buildings, const engine::array<engine::NameId>& kinds,
                const char* neededBy, MissingRecord& missing) {
    for (uint32_t i = 0; i < kinds.size(); ++i) {
        if (lacksKind(buildings, kinds[i], neededBy, missing)) return true;
    }
    return false;
}

}  // namespace

bool findMissingRecord(const GLevelConfig& level, const engine::array<engine::NameId>& placeKinds,
                       const engine::stringc& scoreName, const CommonTables& tables, MissingRecord& missing) {
    if (const BuildingsConfiguration* buildings = tables.buildings) {
        if (lacksKinds(*buildings, placeKinds, "a place of the street", missing)) return true;
        if (placeKinds.size() > 0 &&
            lacksKind(*buildings, engine::makeNameId("BuildingPlace"), "the empty place", missing)) {
            return true;
        }
        if (lacksKinds(*buildings, level.availableBuildingsForBuild, "a building to build", missing)) return true;
        // Only counting goals name building kinds. Other objective types fail the cast and are
        // passed over.
        for (uint32_t i = 0; level.objectives && i < level.objectives->size(); ++i) {
            const auto* counting = dynamic_cast<const CountingObjective*>(level.objectives->at(i));
            if (counting && lacksKinds(*buildings, counting->buildingTypes, "a goal", missing)) return true;
        }
    }
    if (const UpgradesConfiguration* upgrades = tables.upgrades) {
        // A listed building is built only through an upgrade that applies in
        // the level, as the shop and the build cards count them.
        for (uint32_t i = 0; i < level.availableBuildingsForBuild.size(); ++i) {
            const engine::NameId kind = level.availableBuildingsForBuild[i];
            bool allowed = false;
            for (const auto& entry : upgrades->upgrades()) {
                // The upgrade's level must be strictly earlier. With levelNumber 3, an upgrade of
                // Level 2 that allows the kind counts, and one of Level 3 does not.
                allowed = allowed || (entry.second->Level < level.levelNumber &&
                                      containsName(entry.second->AllowsBuilding, kind));
            }
            if (!allowed) {
                missing.file = kUpgradesConfigurationFile;
                missing.record = "an upgrade that allows \"" + nameOf(kind) + "\" in level " +
                                 std::to_string(level.levelNumber);
                return true;
            }
        }
    }
    // Only checked when a score table is given.
    if (tables.scores && !tables.scores->has(scoreName)) {
        missing.file = kLevelScoresFile;
        missing.record = std::string("the score record of ") + scoreName.c_str();
        return true;
    }
    return false;
}

}  // namespace game
