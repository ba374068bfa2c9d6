#pragma once
// The HUD shows a selected building on one of three panels, by the building's
// Type, and each panel offers buttons for the first few of the building's
// features. What a player can start is what these buttons offer: the HUD
// sets up its panels by them and the content check asks them whether a
// level's goal needs a feature that no player can start.
#include <cstdint>

namespace game {

enum class BuildingPanel {
    Hotel,          // Type 0 (and any Type below): Upgrade, Pull down, Sell, Repair and the features
    Joy,            // Types 1 and 2
    CustomService,  // Type 3 and up: the one serve button
};

constexpr BuildingPanel buildingPanelOf(int32_t type) {
    return type == 1 || type == 2 ? BuildingPanel::Joy
           : type >= 3            ? BuildingPanel::CustomService
                                  : BuildingPanel::Hotel;
}

// How many features, from the first one on, the panel offers a button for.
constexpr int32_t featureButtonsOf(BuildingPanel panel) {
    switch (panel) {
        case BuildingPanel::Hotel:
        case BuildingPanel::Joy:
            return 2;
        case BuildingPanel::CustomService:
            return 1;
    }
    return 0;
}

constexpr int32_t featureButtonsOfType(int32_t type) { return featureButtonsOf(buildingPanelOf(type)); }

}  // namespace game
