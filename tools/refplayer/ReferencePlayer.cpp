/*
 * Plays a level scene through its own commands: decide() is called repeatedly, records when each
 * building's trouble began, enforces the pace's gap between commands, and then runs six steps in a
 * fixed order until this decision's command budget is spent. Every command goes through act().
 * act() checks the HUD offer, runs the scene command, counts it and adds it to the trace, or
 * records it once as refused. invest() ranks builds, upgrades, purchases and hires by value per
 * cost and either carries one out through execute() or sets savingFor_ and waitingForMaterials_.
 * Later, orderSupplies and useFeatures read those two fields.
 */
#include "tools/refplayer/ReferencePlayer.h"

#include "engine/core/Event.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/config/LevelConfig.h"
#include "game/config/UpgradesConfiguration.h"
#include "game/hud/GGamePlayScene.h"
#include "game/hud/HudOffers.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"

#include <algorithm>
#include <limits>

using engine::CountedRef;
using engine::NameId;
using game::GBuildingConfig;
using game::GBuildingNode;
using game::GGameLevelScene;

namespace refplayer {

namespace {

bool contains(const engine::array<NameId>& list, NameId name) {
    for (uint32_t i = 0; i < list.size(); ++i) {
        if (list[i] == name) return true;
    }
    return false;
}

// An empty list puts no limit on the name, so an objective without building types or place names
// accepts every name.
bool listAccepts(const engine::array<NameId>& list, NameId name) { return list.empty() || contains(list, name); }

bool idle(const GBuildingNode* building) { return building->getJobState() == GBuildingNode::kNoJob; }

// A plot ready for a new building: a level-0 record (execute builds on such a place rather than
// upgrading it), owned by the player, with no job running. A node without a record is never a
// place.
bool emptyPlace(const GBuildingNode* building) {
    const GBuildingConfig* record = building->getRecord();
    return record && record->Level == 0 && building->isOwnedByThePlayer() && idle(building);
}

// A goal big enough to come before any income.
constexpr float kGoalWeight = 1.0e6f;
// An investment that earns its price back within this much level time is
// always worth making first.
constexpr float kQuickPaybackMs = 150000.0f;

}  // namespace

// Filled once, on the first call, through the static lambda initialiser: hotel, joy and factory
// list entries in that order. Later calls return the same vector, and nothing removes a name that
// appears in more than one list.
const std::vector<std::string>& buildListRecords() {
    static const std::vector<std::string> records = [] {
        std::vector<std::string> names;
        for (int32_t kind : {game::GGamePlayScene::kHotelsKind, game::GGamePlayScene::kJoysKind,
                             game::GGamePlayScene::kFactoriesKind}) {
            int32_t count = 0;
            // count is filled by the call, and entries is read only up to it.
            const game::BuildListEntry* entries = game::buildListEntries(kind, count);
            for (int32_t i = 0; i < count; ++i) names.push_back(entries[i].typeName);
        }
        return names;
    }();
    return records;
}

// The objective pointers are copied once. A level without a config or objectives leaves
// objectives_ empty, so anyGoalUnmet() is false and invest() never gets past its first check.
ReferencePlayer::ReferencePlayer(GGameLevelScene& scene, Pace pace) : scene_(scene), pace_(pace) {
    if (scene.levelConfig && scene.levelConfig->objectives) {
        for (uint32_t i = 0; i < scene.levelConfig->objectives->size(); ++i) {
            objectives_.push_back(scene.levelConfig->objectives->at(i));
        }
    }
}

// Negative level time reads as 0 before the cast to unsigned.
uint32_t ReferencePlayer::nowMs() const { return static_cast<uint32_t>(std::max(0.0f, scene_.totalTimeMs)); }

// The order of checks matters. With no commands left, nothing is recorded, not even a refusal. A
// closed offer enters refused_ and the trace only the first time its name is seen. A command the
// scene rejects leaves the budget, stamp and count untouched. Names read "what@building=record",
// each part present only when given.
bool ReferencePlayer::act(const game::Offer& offer, const std::function<bool()>& command, const char* what,
                          const GBuildingNode* building, const GBuildingConfig* record) {
    if (!mayAct()) return false;
    std::string name = what;
    if (building) name += std::string("@") + engine::nameOfId(building->getName()).c_str();
    if (record) name += std::string("=") + engine::nameOfId(record->Name).c_str();
    if (!offer.open()) {
        // No button a player could press gives it now.
        if (refused_.insert(name).second) trace_ += " refused:" + name;
        return false;
    }
    if (!command()) return false;
    // This cannot wrap, because mayAct() above guaranteed at least one command was left.
    --commandsLeft_;
    lastCommandMs_ = nowMs();
    ++commands_;
    trace_ += " " + name;
    return true;
}

// Swapping leaves trace_ empty, so each call returns only what happened since the previous call.
std::string ReferencePlayer::takeTrace() {
    std::string text;
    text.swap(trace_);
    return text;
}

// True as soon as one stored objective is not met on the current state view. With no objectives it
// is false.
bool ReferencePlayer::anyGoalUnmet() const {
    for (const game::GObjective* objective : objectives_) {
        if (!const_cast<game::GObjective*>(objective)->isMet(scene_.stateView())) return true;
    }
    return false;
}

// emplace keeps an existing entry, so the stamp stays at the first-seen time until the building is
// back to kNoCondition and its entry is erased. Example: broken at 10000 ms and still broken at
// 12000 ms keeps 10000.
void ReferencePlayer::watchConditions() {
    for (const GBuildingNode* building : scene_.buildings) {
        if (building->getCondition() == GBuildingNode::kNoCondition) {
            troubleSince_.erase(building);
        } else {
            troubleSince_.emplace(building, nowMs());
        }
    }
}

// A building with no recorded trouble is never noticed. With reactionMs 0 any recorded trouble
// counts at once. With stamp 10000 and reactionMs 5000, it is noticed from 15000 on.
bool ReferencePlayer::noticed(const GBuildingNode* building) const {
    const auto found = troubleSince_.find(building);
    return found != troubleSince_.end() && nowMs() - found->second >= pace_.reactionMs;
}

void ReferencePlayer::decide() {
    // Nothing is done while paused or once the scene reports its objectives met.
    if (scene_.paused || scene_.objectivesMet) return;
    // Conditions are watched before the pace check, so trouble stamps keep their first-seen time
    // even in decisions that may issue no command.
    watchConditions();
    // The gap applies only after the first command. At the human pace (3000 ms) with the last
    // command at 20000, nothing more happens before 23000.
    if (commands_ > 0 && nowMs() - lastCommandMs_ < pace_.commandGapMs) return;
    // Under a gap the budget is one command per decision; with no gap it is effectively unlimited.
    commandsLeft_ = pace_.commandGapMs > 0 ? 1u : std::numeric_limits<uint32_t>::max();
    // Letters and upkeep come before spending on features, trades and investments. Supplies come
    // last, after invest may have set waitingForMaterials_ in this same decision.
    for (void (ReferencePlayer::*step)() : {&ReferencePlayer::collectLetters, &ReferencePlayer::keepBuildingsRunning,
                                            &ReferencePlayer::useFeatures, &ReferencePlayer::tradeBuildings,
                                            &ReferencePlayer::invest, &ReferencePlayer::orderSupplies}) {
        // Once the budget is spent the remaining steps are skipped, so under a gap only the first
        // step whose command is accepted acts.
        if (!mayAct()) return;
        (this->*step)();
    }
}

void ReferencePlayer::collectLetters() {
    // A letter stands over its building: a click on it collects it.
    std::vector<GBuildingNode*> writers;
    for (engine::BaseNode* letter : scene_.moneyLetters) {
        // Letters without MoneyLetterData, or whose data names no building, are skipped.
        const auto* data = dynamic_cast<const game::MoneyLetterData*>(letter->getUserData());
        if (data && data->building) writers.push_back(data->building);
    }
    for (GBuildingNode* building : writers) {
        // The event is held by a CountedRef for the whole act() call, and the lambda reaches it by
        // reference.
        CountedRef<engine::NodePressedEvent> press(new engine::NodePressedEvent(building));
        act(game::offers::letter(scene_, building), [&] { return scene_.handleEvent(press.get()); }, "letter", building);
    }
}

void ReferencePlayer::keepBuildingsRunning() {
    for (GBuildingNode* building : scene_.buildings) {
        // Only the player's idle buildings with a record are tended; a building already on a job
        // is left alone.
        if (!building->isOwnedByThePlayer() || !building->getRecord() || !idle(building)) continue;
        const int32_t condition = building->getCondition();
        if (condition == GBuildingNode::kNoCondition) continue;
        // A ruin stands from the start; any other trouble is seen a while
        // after it happened.
        if (condition != GBuildingNode::kNeedsRestoring && !noticed(building)) continue;
        // Conditions at or above kProviderServiceRequest are answered as service requests, without
        // the material and worker check below.
        if (condition >= GBuildingNode::kProviderServiceRequest) {
            act(game::offers::serveRequest(scene_, building), [&] { return scene_.serveRequest(building); }, "serve", building);
            continue;
        }
        const GGameLevelScene::CommandCost cost = scene_.maintenanceCost(building, condition);
        // A shortfall skips the building without a refusal; it is tried again in a later decision.
        if (scene_.materials < cost.materials || scene_.workers < cost.workers) continue;
        switch (condition) {
            case GBuildingNode::kBroken:
                act(game::offers::repair(scene_, building), [&] { return scene_.repair(building); }, "repair", building);
                break;
            case GBuildingNode::kDirty:
                act(game::offers::clean(scene_, building), [&] { return scene_.clean(building); }, "clean", building);
                break;
            case GBuildingNode::kNeedsRestoring:
                // A ruin rebuilt is a building of the player's.
                if (act(game::offers::restore(scene_, building), [&] { return scene_.restore(building); }, "restore", building)) {
                    // built_ counts restores along with builds, upgrades and purchases.
                    ++built_;
                }
                break;
            default: break;
        }
    }
}

// The price of the cheapest usable materials order, or 0 when the level has none. invest keeps
// this much back from its spare money, and useFeatures keeps it back before a boost.
float ReferencePlayer::reserve() const {
    const game::OrderOption* option = cheapestOption(true);
    return option ? option->price : 0.0f;
}

// Null and non-positive amounts are skipped, and on equal prices the earlier option stays. Returns
// null without a config or a usable option.
const game::OrderOption* ReferencePlayer::cheapestOption(bool materials) const {
    const game::GLevelConfig* config = scene_.levelConfig;
    if (!config) return nullptr;
    const auto& options = materials ? config->materialOrderOptions : config->workerOrderOptions;
    const game::OrderOption* best = nullptr;
    for (const auto& option : options) {
        if (!option || option->amount <= 0.0f) continue;
        if (!best || option->price < best->price) best = option.get();
    }
    return best;
}

// The largest of three needs: the pending investment's materials, twice the repair materials of
// any built player building, and the build materials of any buildable listed record. Example:
// waiting 0, a repair cost of 15 and a build cost of 40 give max(0, 30, 40) = 40.
float ReferencePlayer::materialsWanted() const {
    const game::GLevelConfig* config = scene_.levelConfig;
    // What the investment that waits for supplies needs, an upgrade as well.
    float wanted = waitingForMaterials_;
    for (const GBuildingNode* building : scene_.buildings) {
        const GBuildingConfig* record = building->getRecord();
        if (!record || !building->isOwnedByThePlayer() || record->Level <= 0) continue;
        wanted = std::max(wanted, 2.0f * record->repairMaterialsCost(config));
    }
    for (const GBuildingNode* building : scene_.buildings) {
        if (!emptyPlace(building)) continue;
        for (const std::string& name : buildListRecords()) {
            const GBuildingConfig* record = scene_.buildingsConfiguration
                                                ? scene_.buildingsConfiguration->find(engine::makeNameId(name.c_str()))
                                                : nullptr;
            if (record && buildable(record)) wanted = std::max(wanted, record->buildMaterialsCost(config));
        }
        // buildable() does not depend on the place, so the first empty place is enough and the
        // break ends the outer loop.
        break;
    }
    return wanted;
}

void ReferencePlayer::orderSupplies() {
    const game::GLevelConfig* config = scene_.levelConfig;
    if (!config) return;
    if (scene_.materialCountdown < 0.0f && scene_.materials < materialsWanted()) {
        // The most materials for the money that can be spent now.
        const game::OrderOption* choice = nullptr;
        // Affordability uses the order's full cost, while the ranking uses amount per price, with
        // prices under 1 counted as 1. Example: 30 for 10 (3 each) beats 100 for 50 (2 each).
        for (const auto& option : config->materialOrderOptions) {
            if (!option || option->amount <= 0.0f || scene_.materialsOrderCost(option.get()).money > scene_.money) continue;
            if (!choice || option->amount / std::max(1.0f, option->price) >
                               choice->amount / std::max(1.0f, choice->price)) {
                choice = option.get();
            }
        }
        if (choice) act(game::offers::order(scene_, choice, true), [&] { return scene_.orderMaterials(choice); }, "materials");
    }
    // Short of hands: every worker is out and a broken or dirty building
    // waits; one more worker then (hiring for goals is an investment).
    bool waiting = false;
    for (const GBuildingNode* building : scene_.buildings) {
        if (building->isOwnedByThePlayer() && building->getCondition() != GBuildingNode::kNoCondition &&
            building->getCondition() < GBuildingNode::kProviderServiceRequest && idle(building)) {
            waiting = true;
        }
    }
    // workersHired below 3 caps these hires. The order goes ahead only when the full cost of the
    // cheapest workers option is affordable.
    if (scene_.workerCountdown < 0.0f && scene_.workers == 0 && waiting && scene_.workersHired < 3) {
        const game::OrderOption* option = cheapestOption(false);
        if (option && scene_.workersOrderCost(option).money <= scene_.money) {
            act(game::offers::order(scene_, option, false), [&] { return scene_.orderWorkers(option); }, "workers");
        }
    }
}

// The highest value among workers objectives, met or not. It is 0 when there is none, which keeps
// invest from adding a hire.
int32_t ReferencePlayer::workersGoal() const {
    int32_t goal = 0;
    for (const game::GObjective* objective : objectives_) {
        if (const auto* workers = dynamic_cast<const game::WorkersObjective*>(objective)) {
            goal = std::max(goal, workers->value);
        }
    }
    return goal;
}

void ReferencePlayer::useFeatures() {
    // Features that goals ask to run together wait for each other.
    std::vector<std::pair<NameId, int32_t>> together;
    std::vector<std::pair<NameId, int32_t>> wanted;
    for (const game::GObjective* objective : objectives_) {
        auto* goal = const_cast<game::GObjective*>(objective);
        if (goal->isMet(scene_.stateView())) continue;
        if (const auto* concurrent = dynamic_cast<const game::HaveConcurrentFeaturesObjective*>(objective)) {
            for (uint32_t i = 0; i < concurrent->buildingTypes.size(); ++i) {
                // A building type without a matching feature index uses index 0.
                const int32_t index = i < concurrent->featureIndices.size() ? concurrent->featureIndices[i] : 0;
                together.emplace_back(concurrent->buildingTypes[i], index);
            }
        } else if (const auto* history = dynamic_cast<const game::TypedHistoryActionsCountObjective*>(objective)) {
            // Feature-use history goals map kFeature0Used through kFeature2Used to indices 0 to 2.
            // The type stays kNoName because only the index is matched below.
            if (history->action >= GGameLevelScene::kFeature0Used && history->action <= GGameLevelScene::kFeature2Used) {
                wanted.emplace_back(engine::kNoName, history->action - GGameLevelScene::kFeature0Used);
            }
        }
    }
    // Returns the first operating building of the type whose feature is ready and affordable on
    // its own, or null.
    auto readyBuilding = [this](NameId type, int32_t index) -> GBuildingNode* {
        for (GBuildingNode* building : scene_.buildings) {
            const GBuildingConfig* record = building->getRecord();
            if (!record || record->Name != type || !building->isOperating()) continue;
            if (building->featureState(index) != GBuildingNode::kFeatureReady) continue;
            if (scene_.featureCost(building, index).money > scene_.money) continue;
            return building;
        }
        return nullptr;
    };
    // Any player building of the type with the feature active counts, whether it is operating or
    // not.
    auto running = [this](NameId type, int32_t index) {
        for (const GBuildingNode* building : scene_.buildings) {
            const GBuildingConfig* record = building->getRecord();
            if (record && record->Name == type && building->isOwnedByThePlayer() &&
                building->featureState(index) == GBuildingNode::kFeatureActive) {
                return true;
            }
        }
        return false;
    };
    if (!together.empty()) {
        // A feature already running counts; the others start one by one
        // (a slow hand starts them a few seconds apart).
        std::vector<std::pair<GBuildingNode*, int32_t>> ready;
        size_t covered = 0;
        float cost = 0.0f;
        for (const auto& [type, index] : together) {
            if (running(type, index)) {
                ++covered;
                continue;
            }
            GBuildingNode* building = readyBuilding(type, index);
            // A single missing building ends the scan, so covered falls short and nothing starts
            // in this decision.
            if (!building) break;
            ready.emplace_back(building, index);
            ++covered;
            cost += scene_.featureCost(building, index).money;
        }
        // Every entry must be running or ready, and their summed cost affordable, before any
        // starts. Two needed at 300 each with 500 money start neither. Under a gap only the first
        // act succeeds; in the next decision that feature counts as running.
        if (covered == together.size() && cost <= scene_.money) {
            for (const std::pair<GBuildingNode*, int32_t>& entry : ready) {
                act(game::offers::feature(scene_, entry.first, entry.second),
                    [&] { return scene_.activateFeature(entry.first, entry.second); }, "feature", entry.first);
            }
        }
    }
    // The rest: whenever the money for it is to spare.
    for (GBuildingNode* building : scene_.buildings) {
        const GBuildingConfig* record = building->getRecord();
        if (!record || !building->isOperating()) continue;
        for (int32_t index = 0; index < static_cast<int32_t>(record->ActiveFeatures.size()); ++index) {
            bool reserved = false;
            // Every feature of a type named by a concurrent goal is held back for that goal,
            // whatever its index.
            for (const auto& entry : together) reserved = reserved || entry.first == record->Name;
            if (reserved || building->featureState(index) != GBuildingNode::kFeatureReady) continue;
            bool goal = false;
            // A feature-use goal matches by index on any building type.
            for (const auto& entry : wanted) goal = goal || entry.second == index;
            const float cost = scene_.featureCost(building, index).money;
            const game::Offer offer = game::offers::feature(scene_, building, index);
            // A boost is only looked for on a button that can be pressed (not
            // a greyed or locked one); a feature a goal needs is wanted
            // whatever the panel shows.
            if (!goal && !offer.open()) continue;
            // A boost of the income is worth its price only when its payments
            // (the guests it pays for at the moment x ServeBoostedIncome, in
            // quarters over its run) come to more than it costs.
            const bool boosts =
                record->ActiveFeatures[static_cast<size_t>(index)].carries(game::kBoostIncomeFeature);
            // Example: 4 boosted guests at ServeBoostedIncome 50 pay 200. Against a cost of 250
            // the boost is skipped.
            if (!goal && boosts && static_cast<float>(building->boostGuests()) * record->ServeBoostedIncome <= cost) continue;
            // Money saved up for a goal is not spent on a boost.
            if (goal ? cost <= scene_.money : cost * 4.0f + reserve() + savingFor_ <= scene_.money) {
                act(offer, [&] { return scene_.activateFeature(building, index); }, "feature", building);
            }
        }
    }
}

void ReferencePlayer::tradeBuildings() {
    // For each unmet sold-count goal, the first matching building takes one step: put it up for
    // sale, or accept a pending buy request. A listed building without a request just waits, and
    // the break keeps other buildings from being listed meanwhile.
    for (const game::GObjective* objective : objectives_) {
        auto* goal = const_cast<game::GObjective*>(objective);
        const auto* history = dynamic_cast<const game::TypedHistoryActionsCountObjective*>(objective);
        if (!history || history->action != GGameLevelScene::kSold || goal->isMet(scene_.stateView())) continue;
        // Put one matching building up for sale and take the first offer.
        for (GBuildingNode* building : scene_.buildings) {
            const GBuildingConfig* record = building->getRecord();
            if (!record || record->Level <= 0 || !building->isOwnedByThePlayer() || !idle(building)) continue;
            if (!listAccepts(history->buildingTypes, record->Name)) continue;
            if (!building->isForSale()) {
                // As the HUD's Sell button does.
                act(game::offers::sell(scene_, building),
                    [&] {
                        // The lambda returns true regardless, so an open Sell offer always costs a
                        // command.
                        building->setForSale(true);
                        scene_.refresh();
                        return true;
                    },
                    "offer", building);
            } else if (building->isBuyRequestPending()) {
                act(game::offers::acceptSellOffer(scene_, building), [&] { return scene_.sellBuilding(building); }, "sell",
                    building);
            }
            break;
        }
    }
}

// Three gates: the level makes the type available, no one-off of it already stands, and the name
// is on a build list. A null record fails the first gate.
bool ReferencePlayer::buildable(const GBuildingConfig* record) const {
    if (!record || !scene_.availability || !scene_.availability->isBuildingAvailable(record->Name)) return false;
    // As a person's build list: a one-off kind that stands is not offered again.
    if (scene_.buildBlock(record) == GGameLevelScene::BuildBlock::OneOffStands) return false;
    for (const std::string& name : buildListRecords()) {
        // Each list name is turned into a NameId on every call and compared with the record's
        // name.
        if (record->Name == engine::makeNameId(name.c_str())) return true;
    }
    return false;
}

// Income after minus income before, where a bare place (Level 0 or no record) counts as earning
// nothing now. With a serve-area bonus, each player-owned Type 0 building in the area adds Income
// × bonus / 100. Two served buildings of income 200 with bonus 10 add 40.
float ReferencePlayer::incomeGain(GBuildingNode* place, const GBuildingConfig* record) const {
    const float before = place->getRecord() && place->getRecord()->Level > 0 ? place->income() : 0.0f;
    float after = place->income(record);
    // What a joy or a service adds to the hotels around it.
    if (record->ServeAreaIncomeBonus > 0.0f) {
        for (const GBuildingNode* other : place->buildingsInServeArea(record)) {
            const GBuildingConfig* served = other->getRecord();
            if (!served || served->Type != 0 || !other->isOwnedByThePlayer()) continue;
            after += served->Income * record->ServeAreaIncomeBonus / 100.0f;
        }
    }
    return after - before;
}

// Each unmet goal adds its own share, so one record can gather several weights. A typed,
// each-type, built-history or concurrent goal it serves adds kGoalWeight, each underpaid served
// building adds half the weight, and a guests goal adds 100 per guest.
float ReferencePlayer::goalValue(const GBuildingConfig* record, const GBuildingNode* place) const {
    float value = 0.0f;
    const game::LevelStateView& state = scene_.stateView();
    for (const game::GObjective* objective : objectives_) {
        auto* goal = const_cast<game::GObjective*>(objective);
        if (goal->isMet(state)) continue;
        if (const auto* typed = dynamic_cast<const game::HaveTypedBuildingsCountObjective*>(objective)) {
            const bool bonusTest = typed->minIncomeBonus != game::HaveTypedBuildingsCountObjective::kNoIncomeBonusTest;
            // The place filter covers the whole typed goal: both its type match and the bonus
            // case.
            if (!listAccepts(typed->placeNames, place->getName())) continue;
            if (!typed->buildingTypes.empty() && contains(typed->buildingTypes, record->Name)) {
                value += kGoalWeight;
            } else if (bonusTest && record->ServeAreaIncomeBonus > 0.0f) {
                // A joy next to the hotels that must earn their bonus.
                for (const GBuildingNode* other : place->buildingsInServeArea(record)) {
                    const GBuildingConfig* served = other->getRecord();
                    // contains() rather than listAccepts() is used here, so a typed goal with an
                    // empty buildingTypes list gives the bonus case nothing.
                    if (served && other->isOwnedByThePlayer() && contains(typed->buildingTypes, served->Name) &&
                        other->getIncomeBonusPercent() < typed->minIncomeBonus) {
                        value += kGoalWeight / 2.0f;
                    }
                }
            }
        } else if (const auto* each = dynamic_cast<const game::HaveEachTypeBuildingsCountObjective*>(objective)) {
            if (contains(each->buildingTypes, record->Name) && scene_.countBuildingsOfType(record->Name) < each->value) {
                value += kGoalWeight;
            }
        } else if (const auto* history = dynamic_cast<const game::TypedHistoryActionsCountObjective*>(objective)) {
            if (history->action == GGameLevelScene::kBuilt && listAccepts(history->buildingTypes, record->Name) &&
                listAccepts(history->placeNames, place->getName())) {
                value += kGoalWeight;
            }
        } else if (const auto* concurrent = dynamic_cast<const game::HaveConcurrentFeaturesObjective*>(objective)) {
            // Only the first building of a type counts for a concurrent goal; once one stands,
            // more add nothing here.
            if (contains(concurrent->buildingTypes, record->Name) && scene_.countBuildingsOfType(record->Name) == 0) {
                value += kGoalWeight;
            }
        } else if (dynamic_cast<const game::GuestsCountObjective*>(objective)) {
            value += static_cast<float>(record->guestsCount(scene_.levelConfig)) * 100.0f;
        }
    }
    return value;
}

void ReferencePlayer::invest() {
    const game::GLevelConfig* config = scene_.levelConfig;
    if (!config || !scene_.buildingsConfiguration || !anyGoalUnmet()) return;
    // A money goal that is the only one left: spend only on what pays back
    // well before the goal would be reached without it.
    float moneyTarget = 0.0f;
    bool othersUnmet = false;
    // moneyTarget is the largest unmet money goal. Income goals do not set othersUnmet, so money
    // and income goals left together still count as only a money goal.
    for (const game::GObjective* objective : objectives_) {
        auto* goal = const_cast<game::GObjective*>(objective);
        if (goal->isMet(scene_.stateView())) continue;
        if (const auto* money = dynamic_cast<const game::MoneyObjective*>(objective)) {
            moneyTarget = std::max(moneyTarget, money->value);
        } else if (!dynamic_cast<const game::IncomeObjective*>(objective)) {
            othersUnmet = true;
        }
    }
    // dayLength is scaled by 1000 and floored at 1 before scaling. For example, 120 gives 120000
    // ms.
    const float dayMs = static_cast<float>(std::max(1, config->dayLength)) * 1000.0f;

    std::vector<Investment> options;
    // Three kinds of candidate: each buildable listed record on each empty place, the next level
    // of each idle operating player building, and each building for sale by someone else, valued
    // at its goal value plus its record's Income.
    for (GBuildingNode* building : scene_.buildings) {
        if (emptyPlace(building)) {
            for (const std::string& name : buildListRecords()) {
                GBuildingConfig* record = scene_.buildingsConfiguration->find(engine::makeNameId(name.c_str()));
                if (!buildable(record) || !game::offers::build(scene_, building, record).shown) continue;
                options.push_back({Investment::kBuild, building, record, scene_.buildCost(record).money,
                                   goalValue(record, building) + incomeGain(building, record)});
            }
        } else if (building->isOwnedByThePlayer() && building->isOperating() && idle(building)) {
            GBuildingConfig* next = scene_.upgradeRecord(building);
            if (!next || !scene_.availability || !scene_.availability->isBuildingAvailable(next->Name)) continue;
            // Only what has an Upgrade button.
            if (!game::offers::upgrade(scene_, building).shown) continue;
            // Upgrades are stored as kBuild with the next record; execute tells them apart by the
            // place's current level.
            options.push_back({Investment::kBuild, building, next, scene_.buildCost(next).money,
                               goalValue(next, building) + incomeGain(building, next)});
        } else if (!building->isOwnedByThePlayer() && building->isForSale() && building->getRecord() &&
                   game::offers::buy(scene_, building).shown) {
            GBuildingConfig* record = building->getRecord();
            const float value = goalValue(record, building) + record->Income;
            options.push_back({Investment::kBuy, building, nullptr, scene_.buyCost(building).money, value});
        }
    }
    // Hands for a workers goal, saved up for like a building.
    if (scene_.workerCountdown < 0.0f && scene_.workersHired < workersGoal()) {
        if (const game::OrderOption* option = cheapestOption(false)) {
            // A hire carries the full goal weight, so forGoal treats it as a goal investment.
            options.push_back({Investment::kHire, nullptr, nullptr, scene_.workersOrderCost(option).money, kGoalWeight});
        }
    }
    // Both are cleared on every pass past the first check above. A plan therefore lasts only until
    // the next invest, unless it is chosen again.
    savingFor_ = 0.0f;
    waitingForMaterials_ = 0.0f;
    if (options.empty()) return;
    // Best value for the money first.
    auto worth = [](const Investment& i) { return i.value / std::max(1.0f, i.cost); };
    std::sort(options.begin(), options.end(),
              [&worth](const Investment& a, const Investment& b) { return worth(a) > worth(b); });
    // Half the goal weight divides goal investments from income ones, the same half weight
    // goalValue gives a bonus helper.
    auto forGoal = [](const Investment& i) { return i.value >= kGoalWeight / 2.0f; };
    // Time to earn the cost back at value per day. Cost 500 and value 200 per day over a 120000 ms
    // day take 300000 ms, too slow for the quick pass.
    auto paybackMs = [dayMs](const Investment& i) { return i.cost / std::max(1e-6f, i.value / dayMs); };
    const float spare = scene_.money - reserve();
    // The last empty plot is kept for a goal that needs a new building there:
    // an earner built on it would leave the goal nowhere to stand.
    int32_t emptyPlaces = 0;
    for (const GBuildingNode* building : scene_.buildings) emptyPlaces += emptyPlace(building) ? 1 : 0;
    bool goalWantsPlace = false;
    for (const Investment& choice : options) {
        goalWantsPlace = goalWantsPlace || (forGoal(choice) && choice.kind == Investment::kBuild &&
                                            emptyPlace(choice.building));
    }
    // Blocks only a non-goal build on an empty place, and only when at most one place is left and
    // some goal build wants an empty place.
    auto takesLastPlace = [&](const Investment& i) {
        return goalWantsPlace && emptyPlaces <= 1 && !forGoal(i) && i.kind == Investment::kBuild &&
               emptyPlace(i.building);
    };

    // An income that pays for itself quickly comes before saving up for a goal.
    for (const Investment& choice : options) {
        // The first ranked earner that is affordable from spare money and pays back quickly enough
        // is carried out at once, ending this invest.
        if (!forGoal(choice) && !takesLastPlace(choice) && choice.value > 0.0f && choice.cost <= spare &&
            paybackMs(choice) <= kQuickPaybackMs) {
            execute(choice);
            return;
        }
    }
    // Then the goals: the best one, saved up for when it is out of reach.
    for (const Investment& choice : options) {
        if (!forGoal(choice)) continue;
        // The comparison is with all current money, not spare. A goal out of reach stops the
        // search and saves for it, and useFeatures then holds boosts back by that much. A goal
        // that execute refuses falls through to the next one.
        if (choice.cost > scene_.money) {
            savingFor_ = choice.cost;
            return;
        }
        if (execute(choice)) return;
    }
    // Then income. With only a money goal left, only what pays back well
    // before the goal would be reached without it.
    const float incomePerMs = std::max(1.0f, scene_.dailyIncome) / dayMs;
    for (const Investment& choice : options) {
        if (forGoal(choice) || takesLastPlace(choice) || choice.value <= 0.0f) continue;
        if (moneyTarget > 0.0f && !othersUnmet) {
            // Example: target 10000, money 4000 and 1200 a day over a 120000 ms day (0.01 per ms)
            // give 600000 ms to go, so a choice must pay back within 300000 ms.
            const float toTargetMs = std::max(0.0f, moneyTarget - scene_.money) / incomePerMs;
            if (paybackMs(choice) > toTargetMs * 0.5f) continue;
        }
        if (choice.cost > spare) {
            // Worth saving up for when it is not far off.
            if (choice.cost < 3.0f * scene_.money + 1.0f) return;
            continue;
        }
        if (execute(choice)) return;
    }
}

bool ReferencePlayer::execute(const Investment& choice) {
    switch (choice.kind) {
        case Investment::kHire:
            // The cheapest option is looked up again for both the offer and the order; the
            // investment does not carry it.
            return act(game::offers::order(scene_, cheapestOption(false), false),
                       [&] { return scene_.orderWorkers(cheapestOption(false)); }, "hire");
        case Investment::kBuy:
            if (!act(game::offers::buy(scene_, choice.building), [&] { return scene_.buyBuilding(choice.building); }, "buy",
                     choice.building)) {
                return false;
            }
            ++built_;
            return true;
        case Investment::kBuild: break;
    }
    const GGameLevelScene::CommandCost cost = scene_.buildCost(choice.record);
    // Supplies come first: the materials order follows in this decision.
    if (scene_.materials < cost.materials || scene_.workers < cost.workers) {
        waitingForMaterials_ = cost.materials;
        return true;
    }
    // Level 0 means a bare place, so the record is built there. Otherwise the building is
    // upgraded, and the scene's upgrade call does not take choice.record.
    const bool onPlace = choice.building->getRecord()->Level == 0;
    auto build = [&] { return onPlace ? scene_.build(choice.building, choice.record) : scene_.upgrade(choice.building); };
    const game::Offer offer = onPlace ? game::offers::build(scene_, choice.building, choice.record)
                                      : game::offers::upgrade(scene_, choice.building);
    if (!act(offer, build, "build", choice.building, choice.record)) return false;
    ++built_;
    return true;
}

}  // namespace refplayer
