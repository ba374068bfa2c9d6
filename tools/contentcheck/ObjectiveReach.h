#pragma once
// A level's goals must be within a player's reach: a goal that counts
// buildings of a kind, or runs a building's feature, cannot be met when no
// player can have such a building in that level or start that feature, and
// the level then never ends. A player has a building that stands in the
// level as theirs (or that a neighbour puts up for sale there), one built
// from a card of the build lists that the level offers, and the later levels
// of a hotel through its Upgrade button. A player may skip any upgrade the
// map does not ask for, so the cards that count are the free ones and those
// the map requires by that level (game::requiredUpgrades). A feature is
// started from the button of the building's panel; features past the first
// need such an upgrade that allows them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace contentcheck {

// How many features, from the first one on, the HUD's panel for a building
// of that Type offers a button for (game::featureButtonsOfType).
using FeatureButtons = std::function<int32_t(int32_t type)>;

// Checks every level of the map ("scenes/MapScene.oscn" names them in play
// order) below the assets folder `root`: its "LevelConfiguration.xml"
// objectives against its "Level.oscn" and the common building and upgrade
// configurations. One line per goal a player cannot reach, naming the level's
// file, the goal and what is out of reach.
std::vector<std::string> checkObjectiveReach(const std::string& root, const FeatureButtons& buttons);
std::vector<std::string> checkObjectiveReach(const std::string& root);

}  // namespace contentcheck
