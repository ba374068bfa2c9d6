#pragma once
// What a level cannot be played without from the game's common tables: the
// building kinds its street places and its goals name, the empty place a
// sold or destroyed building becomes, an upgrade that lets each building it
// lists be built there, and its score record. A table that was lost or cut
// short takes such records with it; a level started without them could only
// be lost, or would be scored and shown against figures the game does not
// have, so it does not start.
#include "engine/core/NameId.h"
#include "engine/core/Types.h"
#include <string>

namespace game {

class BuildingsConfiguration;
class GLevelConfig;
class LevelScores;
class UpgradesConfiguration;

// The tables as the game holds them; a null one is not looked into.
struct CommonTables {
    const BuildingsConfiguration* buildings = nullptr;
    const UpgradesConfiguration* upgrades = nullptr;
    const LevelScores* scores = nullptr;
};

// A record a level needs and no table holds.
struct MissingRecord {
    std::string file;    // the table that should hold it
    std::string record;  // what is missing, for the log
};

// Looks for the first record the level needs that its table lacks.
// `placeKinds` are the kinds the level's street places are of; `scoreName`
// is the level's entry in the score table ("level7"). False when every
// record is there.
bool findMissingRecord(const GLevelConfig& level, const engine::array<engine::NameId>& placeKinds,
                       const engine::stringc& scoreName, const CommonTables& tables, MissingRecord& missing);

}  // namespace game
