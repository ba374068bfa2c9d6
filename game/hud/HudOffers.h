#pragma once
// What the HUD offers a player at this moment: which panel a selected
// building shows and, on it, which buttons are shown and which of them can be
// pressed; which build cards and orders can be picked; which letters can be
// clicked. The HUD sets its panels up from these rules, and whatever plays
// the game as a player does (the reference player) asks them before each
// command, so that it never gives a command that no button offers.
#include "game/config/UpgradesConfiguration.h"

#include <cstdint>

namespace game {

class GBuildingConfig;
class GBuildingNode;
class GGameLevelScene;
class OrderOption;

// Why a button is greyed: the first of what keeps its command from being
// taken, which its hint names. None where the command would be taken.
enum class Greyed : int32_t {
    None,
    NotYours,      // a neighbour's building
    BeingBuilt,    // its building or upgrade work runs
    AtWork,        // it serves a request elsewhere, or a repair, cleaning or pull-down runs
    Broken,
    Dirty,
    Waiting,       // guests wait for a service, or the ruin waits to be restored
    ForSale,       // put up for sale
    SellsNothing,  // the level sells nothing
    NothingToDo,   // nothing to repair, or to clean
    TopLevel,      // no level above it
    Short,         // short of the money, materials or workers it takes
    InShop,        // a feature the shop sells: bought there, it runs here
    LaterInShop,   // a feature whose card the shop sells only after a later level
    NotSold,       // a feature no card of the shop sells
    Running,       // the feature's run is on
    Paused,        // the feature's run waits for its building to work again
    OtherRunning,  // another feature of the building runs
    Recharging,    // the feature recharges
};

// A button as the player sees it: there, and pressable.
struct Offer {
    bool shown = false;
    bool enabled = false;
    // Why the command would not be taken now, whether the button is shown
    // or not.
    Greyed why = Greyed::None;
    // A press on it would give the command.
    bool open() const { return shown && enabled; }
};

// What the building tab shows for a selected building.
enum class BuildingPanel : int32_t {
    None,       // no building
    Ground,     // a neighbour's empty place: whose it is, with nothing to buy
    Buy,        // a neighbour's building: its price and Buy
    SellOffer,  // a buyer's offer for a building for sale: accept or decline
    Place,      // an owned empty place: the build lists and Sell
    Progress,   // a job runs: its progress and, for some jobs, Stop
    Hotel,      // a sound or broken hotel: its feature, Upgrade, Repair, Sell, Pull down
    Joy,        // a joy: its features, Clean, Pull down
    Service,    // a service building: Restore, or its feature
    Request,    // a hotel with a guests' request: Serve
};

BuildingPanel buildingPanel(const GGameLevelScene& level, const GBuildingNode* building);

namespace offers {

// A card of the build lists, on the list, for the place the player picked
// (null: whatever place): the record is listed and available in the level
// and the build command would take it.
bool buildCardEnabled(const GGameLevelScene& level, const GBuildingNode* place, const GBuildingConfig* record);
// The card with the place selected.
Offer build(const GGameLevelScene& level, const GBuildingNode* place, const GBuildingConfig* record);

Offer upgrade(const GGameLevelScene& level, const GBuildingNode* building);
Offer destroy(const GGameLevelScene& level, const GBuildingNode* building);
// Puts the building up for sale, or takes it back.
Offer sell(const GGameLevelScene& level, const GBuildingNode* building);
Offer repair(const GGameLevelScene& level, const GBuildingNode* building);
Offer clean(const GGameLevelScene& level, const GBuildingNode* building);
Offer restore(const GGameLevelScene& level, const GBuildingNode* building);
Offer feature(const GGameLevelScene& level, const GBuildingNode* building, int32_t index);
// Where the player gets the building's feature: Given when the level gives it.
FeatureSale featureSale(const GGameLevelScene& level, const GBuildingNode* building, int32_t index);
Offer serveRequest(const GGameLevelScene& level, const GBuildingNode* building);
Offer buy(const GGameLevelScene& level, const GBuildingNode* building);
Offer acceptSellOffer(const GGameLevelScene& level, const GBuildingNode* building);
// An order of the materials (or workers) tab's list.
Offer order(const GGameLevelScene& level, const OrderOption* option, bool materials);
// The building's money letter stands on the map.
Offer letter(const GGameLevelScene& level, const GBuildingNode* building);

}  // namespace offers

}  // namespace game
