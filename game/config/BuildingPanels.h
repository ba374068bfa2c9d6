#pragma once
// The HUD shows a selected building's features as buttons on its panel, and
// each panel has room for the first few of them: a Joy's panel (Types 1 and
// 2) two, a hotel's (Type 0) and a service building's (Type 3 and up) one.
// What a player can start is what these buttons offer: the HUD sets up its
// panels by this and the content check asks it whether a level's goal needs
// a feature that no player can start.
#include <cstdint>

namespace game {

// How many features, from the first one on, a building of the Type offers a
// button for.
constexpr int32_t featureButtonsOfType(int32_t type) { return type == 1 || type == 2 ? 2 : 1; }

}  // namespace game
