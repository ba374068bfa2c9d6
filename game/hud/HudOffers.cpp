#include "game/hud/HudOffers.h"

#include "engine/core/BaseNode.h"
#include "game/config/BuildingPanels.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/config/LevelConfig.h"
#include "game/config/UpgradesConfiguration.h"
#include "game/hud/GGamePlayScene.h"
#include "game/hud/HudText.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"

#include <algorithm>

namespace game {

namespace {

Offer offer(bool shown, bool enabled) {
    Offer result;
    result.shown = shown;
    result.enabled = shown && enabled;
    return result;
}

// A button pressable exactly when nothing keeps its command from being taken.
Offer offer(bool shown, Greyed why) {
    Offer result = offer(shown, why == Greyed::None);
    result.why = why;
    return result;
}

// What holds the building up, in the order a player sees to it: whose it
// is, the work running on it, its condition, its sale.
Greyed heldUp(const GBuildingNode* building) {
    if (!building->isOwnedByThePlayer()) return Greyed::NotYours;
    const int32_t job = building->getJobState();
    if (job == GBuildingNode::kConstructionJob) return Greyed::BeingBuilt;
    if (job != GBuildingNode::kNoJob && job != GBuildingNode::kFeatureJob) return Greyed::AtWork;
    const int32_t condition = building->getCondition();
    if (condition == GBuildingNode::kBroken) return Greyed::Broken;
    if (condition == GBuildingNode::kDirty) return Greyed::Dirty;
    if (condition != GBuildingNode::kNoCondition) return Greyed::Waiting;
    if (building->isForSale()) return Greyed::ForSale;
    return Greyed::None;
}

// Whose the building is and the work on it, for the commands that see to
// its condition (a repair or a cleaning may start beside a feature's job).
Greyed busy(const GBuildingNode* building) {
    const Greyed why = heldUp(building);
    return why == Greyed::NotYours || why == Greyed::BeingBuilt || why == Greyed::AtWork ? why : Greyed::None;
}

// A command that sees to the condition: the condition must be there, and
// what it takes at hand.
Greyed maintenanceBlock(const GGameLevelScene& level, const GBuildingNode* building, int32_t condition) {
    const Greyed why = busy(building);
    if (why != Greyed::None) return why;
    if (building->getCondition() != condition) return Greyed::NothingToDo;
    return level.canAfford(level.maintenanceCost(building, condition)) ? Greyed::None : Greyed::Short;
}

bool listed(const GBuildingConfig* record) {
    for (int32_t kind : {GGamePlayScene::kHotelsKind, GGamePlayScene::kFactoriesKind, GGamePlayScene::kJoysKind}) {
        int32_t count = 0;
        const BuildListEntry* entries = buildListEntries(kind, count);
        for (int32_t i = 0; i < count; ++i) {
            if (engine::makeNameId(entries[i].typeName) == record->Name) return true;
        }
    }
    return false;
}

}  // namespace

BuildingPanel buildingPanel(const GGameLevelScene& level, const GBuildingNode* building) {
    (void)level;
    const GBuildingConfig* record = building ? building->getRecord() : nullptr;
    if (!building) return BuildingPanel::None;
    if (!record || (record->Level == 0 && !building->isOwnedByThePlayer())) return BuildingPanel::Ground;
    if (!building->isOwnedByThePlayer()) return BuildingPanel::Buy;
    if (building->isForSale() && building->isBuyRequestPending()) return BuildingPanel::SellOffer;
    const int32_t job = building->getJobState();
    if (record->Level == 0 && job == GBuildingNode::kNoJob) return BuildingPanel::Place;
    if (job != GBuildingNode::kNoJob && job != GBuildingNode::kServiceJob) return BuildingPanel::Progress;
    if (record->Type == 1 || record->Type == 2) return BuildingPanel::Joy;
    if (record->Type >= 3) return BuildingPanel::Service;
    const int32_t condition = building->getCondition();
    if (condition == GBuildingNode::kNoCondition || condition == GBuildingNode::kBroken) return BuildingPanel::Hotel;
    return BuildingPanel::Request;
}

namespace offers {


bool buildCardEnabled(const GGameLevelScene& level, const GBuildingNode* place, const GBuildingConfig* record) {
    if (!record || !level.availability || !level.availability->isBuildingAvailable(record->Name) || !listed(record)) {
        return false;
    }
    return level.buildBlock(record, place) == GGameLevelScene::BuildBlock::None;
}

Offer build(const GGameLevelScene& level, const GBuildingNode* place, const GBuildingConfig* record) {
    const bool shown = buildingPanel(level, place) == BuildingPanel::Place && record && listed(record);
    return offer(shown, buildCardEnabled(level, place, record));
}

Offer upgrade(const GGameLevelScene& level, const GBuildingNode* building) {
    if (!building || !building->getRecord()) return Offer();
    const bool shown = buildingPanel(level, building) == BuildingPanel::Hotel && building->getRecord()->Level > 0;
    const GBuildingConfig* next = level.upgradeRecord(building);
    // A kind at its top level has nothing to wait for.
    Greyed why = next ? heldUp(building) : Greyed::TopLevel;
    if (why == Greyed::None && !level.canAfford(next)) why = Greyed::Short;
    return offer(shown, why);
}

Offer destroy(const GGameLevelScene& level, const GBuildingNode* building) {
    if (!building || !building->getRecord()) return Offer();
    const BuildingPanel panel = buildingPanel(level, building);
    const bool shown = (panel == BuildingPanel::Hotel || panel == BuildingPanel::Joy) && building->getRecord()->Level > 0;
    // Pulling down waits for any work on the building, a feature's included.
    Greyed why = busy(building);
    if (why == Greyed::None && building->getJobState() != GBuildingNode::kNoJob) why = Greyed::AtWork;
    if (why == Greyed::None && level.workers < level.destroyCost(building).workers) why = Greyed::Short;
    return offer(shown, why);
}

Offer sell(const GGameLevelScene& level, const GBuildingNode* building) {
    if (!building) return Offer();
    const BuildingPanel panel = buildingPanel(level, building);
    const bool sellOn = level.levelConfig && level.levelConfig->isSellOn;
    // A place worth nothing has nothing to sell (one already on the market
    // can still be taken off).
    if (panel == BuildingPanel::Place) {
        return offer(building->isForSale() || wholeMoney(building->price()) > 0,
                     sellOn ? Greyed::None : Greyed::SellsNothing);
    }
    // The same button takes a building off the market: a sale is no hold-up.
    Greyed why = sellOn ? heldUp(building) : Greyed::SellsNothing;
    if (why == Greyed::ForSale) why = Greyed::None;
    return offer(panel == BuildingPanel::Hotel, why);
}

Offer repair(const GGameLevelScene& level, const GBuildingNode* building) {
    if (!building || !building->getRecord()) return Offer();
    // The hotel's feature stands in its place while the hotel is sound.
    const bool shown = buildingPanel(level, building) == BuildingPanel::Hotel && !feature(level, building, 0).shown;
    return offer(shown, maintenanceBlock(level, building, GBuildingNode::kBroken));
}

Offer clean(const GGameLevelScene& level, const GBuildingNode* building) {
    if (!building || !building->getRecord()) return Offer();
    const bool shown =
        buildingPanel(level, building) == BuildingPanel::Joy && building->getRecord()->ServeAreaIncomeBonus > 0.0f;
    return offer(shown, maintenanceBlock(level, building, GBuildingNode::kDirty));
}

Offer restore(const GGameLevelScene& level, const GBuildingNode* building) {
    if (buildingPanel(level, building) != BuildingPanel::Service ||
        building->getCondition() != GBuildingNode::kNeedsRestoring) {
        return Offer();
    }
    // Restoring takes the materials and workers of building it, no money:
    // the button asks for what the restore takes, as its tooltip shows.
    return offer(true, maintenanceBlock(level, building, GBuildingNode::kNeedsRestoring));
}

FeatureSale featureSale(const GGameLevelScene& level, const GBuildingNode* building, int32_t index) {
    const GBuildingConfig* record = building ? building->getRecord() : nullptr;
    if (!record || !level.availability) return FeatureSale{};
    return level.availability->featureSale(record->Name, index);
}

Offer feature(const GGameLevelScene& level, const GBuildingNode* building, int32_t index) {
    const BuildingPanel panel = buildingPanel(level, building);
    const GBuildingConfig* record = building ? building->getRecord() : nullptr;
    if (!record || index < 0 || index >= featureButtonsOfType(record->Type) ||
        static_cast<size_t>(index) >= record->ActiveFeatures.size()) {
        return Offer();
    }
    // Only these panels have feature buttons, each for the first few of the
    // building's features.
    bool shown = panel == BuildingPanel::Hotel || panel == BuildingPanel::Joy || panel == BuildingPanel::Service;
    const int32_t condition = building->getCondition();
    // A ruin shows its Restore, a broken hotel its Repair, where the feature stands.
    if (panel == BuildingPanel::Service && condition == GBuildingNode::kNeedsRestoring) shown = false;
    if (panel == BuildingPanel::Hotel && condition == GBuildingNode::kBroken) shown = false;
    const FeatureSale sale = featureSale(level, building, index);
    const bool available = building->isFeatureAvailable(index);
    // A joy shows its locked second feature greyed, with where it is bought;
    // a service shows only a feature it has. A feature that no card sells
    // has nothing to say on a button.
    shown = shown && (available || (panel == BuildingPanel::Joy && sale.kind != FeatureSale::NotSold));
    // One feature of a building runs at a time; a feature runs only while
    // its building operates (its clock stands still otherwise).
    bool otherActive = false;
    for (int32_t i = 0; i < featureButtonsOfType(record->Type); ++i) {
        otherActive = otherActive || (i != index && building->featureState(i) == GBuildingNode::kFeatureActive);
    }
    const int32_t state = building->featureState(index);
    Greyed why = Greyed::None;
    if (!available) {
        why = sale.kind == FeatureSale::InShop       ? Greyed::InShop
              : sale.kind == FeatureSale::AfterLevel ? Greyed::LaterInShop
                                                     : Greyed::NotSold;
    } else if (state == GBuildingNode::kFeatureActive) {
        why = building->isOperating() ? Greyed::Running : Greyed::Paused;
    } else if (otherActive) {
        why = Greyed::OtherRunning;
    } else if (state != GBuildingNode::kFeatureReady) {
        why = Greyed::Recharging;
    } else if (!building->isOperating()) {
        why = heldUp(building);
        if (why == Greyed::None) why = Greyed::AtWork;
    } else if (level.money < level.featureCost(building, index).money) {
        why = Greyed::Short;
    }
    return offer(shown, why);
}

Offer serveRequest(const GGameLevelScene& level, const GBuildingNode* building) {
    if (buildingPanel(level, building) != BuildingPanel::Request) return Offer();
    return offer(true, building->getCondition() >= GBuildingNode::kProviderServiceRequest);
}

Offer buy(const GGameLevelScene& level, const GBuildingNode* building) {
    if (buildingPanel(level, building) != BuildingPanel::Buy) return Offer();
    return offer(true, level.canBuy(const_cast<GBuildingNode*>(building)));
}

Offer acceptSellOffer(const GGameLevelScene& level, const GBuildingNode* building) {
    return offer(buildingPanel(level, building) == BuildingPanel::SellOffer, true);
}

Offer order(const GGameLevelScene& level, const OrderOption* option, bool materials) {
    const GLevelConfig* config = level.levelConfig;
    if (!config || !option) return Offer();
    const auto& options = materials ? config->materialOrderOptions : config->workerOrderOptions;
    const bool listedOption = std::any_of(options.begin(), options.end(),
                                          [option](const engine::CountedRef<OrderOption>& o) { return o.get() == option; });
    const bool running = (materials ? level.materialCountdown : level.workerCountdown) >= 0.0f;
    const float price = materials ? level.materialsOrderCost(option).money : level.workersOrderCost(option).money;
    return offer(listedOption, !running && level.money >= price);
}

Offer letter(const GGameLevelScene& level, const GBuildingNode* building) {
    for (const engine::BaseNode* node : level.moneyLetters) {
        const auto* data = dynamic_cast<const MoneyLetterData*>(node->getUserData());
        if (data && data->building == building) return offer(node->isVisible(), true);
    }
    return Offer();
}

}  // namespace offers

}  // namespace game
