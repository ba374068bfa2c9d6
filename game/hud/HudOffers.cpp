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

bool sound(const GBuildingNode* building) { return building->getCondition() == GBuildingNode::kNoCondition; }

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
    if (buildingPanel(level, building) != BuildingPanel::Hotel) return Offer();
    const GBuildingConfig* next = level.upgradeRecord(building);
    return offer(building->getRecord()->Level > 0,
                 !building->isForSale() && sound(building) && next && level.canAfford(next));
}

Offer destroy(const GGameLevelScene& level, const GBuildingNode* building) {
    const BuildingPanel panel = buildingPanel(level, building);
    if (panel != BuildingPanel::Hotel && panel != BuildingPanel::Joy) return Offer();
    return offer(building->getRecord()->Level > 0, level.workers >= level.destroyCost(building).workers);
}

Offer sell(const GGameLevelScene& level, const GBuildingNode* building) {
    const BuildingPanel panel = buildingPanel(level, building);
    const bool sellOn = level.levelConfig && level.levelConfig->isSellOn;
    // A place worth nothing has nothing to sell (one already on the market
    // can still be taken off).
    if (panel == BuildingPanel::Place) {
        return offer(building->isForSale() || wholeMoney(building->price()) > 0, sellOn);
    }
    if (panel == BuildingPanel::Hotel) return offer(true, sellOn && sound(building));
    return Offer();
}

Offer repair(const GGameLevelScene& level, const GBuildingNode* building) {
    if (buildingPanel(level, building) != BuildingPanel::Hotel) return Offer();
    const bool broken = building->getCondition() == GBuildingNode::kBroken;
    // The hotel's feature stands in its place while the hotel is sound.
    return offer(!feature(level, building, 0).shown,
                 broken && level.canAfford(level.maintenanceCost(building, GBuildingNode::kBroken)));
}

Offer clean(const GGameLevelScene& level, const GBuildingNode* building) {
    if (buildingPanel(level, building) != BuildingPanel::Joy) return Offer();
    return offer(building->getRecord()->ServeAreaIncomeBonus > 0.0f,
                 building->getCondition() == GBuildingNode::kDirty &&
                     level.canAfford(level.maintenanceCost(building, GBuildingNode::kDirty)));
}

Offer restore(const GGameLevelScene& level, const GBuildingNode* building) {
    if (buildingPanel(level, building) != BuildingPanel::Service ||
        building->getCondition() != GBuildingNode::kNeedsRestoring) {
        return Offer();
    }
    // Restoring takes the materials and workers of building it, no money:
    // the button asks for what the restore takes, as its tooltip shows.
    return offer(true, level.canAfford(level.maintenanceCost(building, GBuildingNode::kNeedsRestoring)));
}

Offer feature(const GGameLevelScene& level, const GBuildingNode* building, int32_t index) {
    const BuildingPanel panel = buildingPanel(level, building);
    const GBuildingConfig* record = building ? building->getRecord() : nullptr;
    // Only these panels have feature buttons, each for the first few of the
    // building's features.
    const bool featurePanel =
        panel == BuildingPanel::Hotel || panel == BuildingPanel::Joy || panel == BuildingPanel::Service;
    if (!featurePanel || !record || index < 0 || index >= featureButtonsOfType(record->Type) ||
        static_cast<size_t>(index) >= record->ActiveFeatures.size()) {
        return Offer();
    }
    const int32_t condition = building->getCondition();
    // A ruin shows its Restore, a broken hotel its Repair, where the feature stands.
    if (panel == BuildingPanel::Service && condition == GBuildingNode::kNeedsRestoring) return Offer();
    if (panel == BuildingPanel::Hotel && condition == GBuildingNode::kBroken) return Offer();
    const bool available = building->isFeatureAvailable(index);
    // A joy shows its locked second feature greyed, with where it is bought;
    // a service shows only a feature it has.
    const bool shown = available || panel == BuildingPanel::Joy;
    // One feature of a building runs at a time; a feature runs only while
    // its building operates (its clock stands still otherwise).
    bool noneActive = true;
    for (int32_t i = 0; i < featureButtonsOfType(record->Type); ++i) {
        noneActive = noneActive && building->featureState(i) != GBuildingNode::kFeatureActive;
    }
    const bool ready = building->featureState(index) == GBuildingNode::kFeatureReady;
    return offer(shown, available && ready && noneActive && building->isOperating() &&
                            level.money >= level.featureCost(building, index).money);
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
