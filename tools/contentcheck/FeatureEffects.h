#pragma once
// A feature the player pays for must change something while it runs: money
// paid to the player, guests, a building's reach, or a level value that one of
// its modifiers moves. A feature that changes none of them only takes the
// player's money, and its button offers a loss.
#include <string>
#include <vector>

namespace contentcheck {

// Checks every ActiveFeature of "levels/common/BuildingsConfiguration.xml"
// below the assets folder `root` (records in name order, features in file
// order). A feature changes something when
// - it carries BoostIncome and its record can pay: a ServeBoostedIncome above
//   0 and guests to pay for (those it serves through a serve area with a
//   ServeIncome of at least 1, or else its own GuestsCount; see
//   game::GBuildingNode::boostGuests);
// - it carries BoostServeArea, its record's BoostedServeArea differs from its
//   ServeArea, and that area does something (an income bonus, served guests
//   or a provided service);
// - its LevelModifiers, applied to a level's untouched values, change one.
// One line per feature that changes nothing, naming the file, the record, the
// feature and why each of its effects does nothing.
std::vector<std::string> checkFeatureEffects(const std::string& root);

}  // namespace contentcheck
