// How the level answers the events that reach it: the completion events of
// its tasks, the requests of the random events and the tutorial, clicks on
// the playfield, and the objectives check that ends the level.
#include "engine/audio/SoundManager.h"
#include "engine/content/Dictionary.h"
#include "engine/core/Logger.h"
#include "engine/core/MathRoutines.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/core/TextConvert.h"
#include "engine/core/TextRoutines.h"
#include "engine/platform/EngineDevice.h"
#include "engine/visual/TextNode.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/config/ConfigReading.h"
#include "game/config/LevelConfig.h"
#include "game/common/GBaseSceneNode.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/tasks/GMaintenanceTasks.h"
#include "game/world/WeatherParticlesNode.h"

#include <algorithm>
#include <cmath>

namespace game {

using namespace engine;

namespace {

bool contains(const array<NameId>& list, NameId id) {
    for (uint32_t i = 0; i < list.size(); ++i) {
        if (list[i] == id) return true;
    }
    return false;
}

void logNode(const char* text, BaseNode* node) {
    getLogger().log(text, node ? nameOfId(node->getName()).c_str() : "", LOG_DEBUG);
}

GBuildingNode* pickAtRandom(const std::vector<GBuildingNode*>& candidates) {
    return candidates[getRandomGenerator().nextMWC() % static_cast<uint32_t>(candidates.size())];
}

// min, or a value drawn between min and max.
float drawBetween(const vector2df& range) {
    const float span = range.Y - range.X;
    return span != 0.0f ? range.X + span * getRandomGenerator().nextUnitFloat() : range.X;
}

}  // namespace

bool GGameLevelScene::matchesTypeAndPlace(const GBuildingNode* building, const array<NameId>& types,
                                          const array<NameId>& places) const {
    if (!building) return false;
    const GBuildingConfig* record = building->getRecord();
    if (!types.empty() && !(record && contains(types, record->Name))) return false;
    return places.empty() || contains(places, building->getName());
}

// ---- Completion events of the tasks ----------------------------------------------

bool GGameLevelScene::onBuildingCompleted(GBuildingCompletedEvent* event) {
    GBuildingNode* building = event ? event->getBuilding() : nullptr;
    if (!building) return false;
    appendHistory(kBuilt, building->getRecord(), building);
    building->setSinceCondition(0);
    clearFinishedJob(building);
    refresh();
    const GBuildingConfig* record = building->getRecord();
    if (record && record->BuiltSoundCueName != kNoName) {
        if (SoundManager* sounds = getCurrentSoundManager()) sounds->playCue(record->BuiltSoundCueName, false, 0);
    }
    return false;
}

bool GGameLevelScene::onRepairCompleted(GRepairCompletedEvent* event) {
    GBuildingNode* building = event ? event->getBuilding() : nullptr;
    if (!building) return false;
    appendHistory(kRepaired, building->getRecord(), building);
    building->setSinceCondition(0);
    clearFinishedJob(building);
    refresh();
    postLevelChanged();
    return false;
}

bool GGameLevelScene::onCleaningCompleted(GCleaningCompletedEvent* event) {
    GBuildingNode* building = event ? event->getBuilding() : nullptr;
    if (!building) return false;
    appendHistory(kCleaned, building->getRecord(), building);
    building->setSinceCondition(0);
    clearFinishedJob(building);
    refresh();
    postLevelChanged();
    return false;
}

bool GGameLevelScene::onBusVisitCompleted(GBusVisitCompletedEvent* event) {
    GBuildingNode* building = event ? event->getBuilding() : nullptr;
    if (!building) return false;
    clearFinishedJob(building);
    refresh();
    postLevelChanged();
    return false;
}

bool GGameLevelScene::onServiceCompleted(GServiceCompletedEvent* event) {
    GBuildingNode* building = event ? event->getBuilding() : nullptr;
    if (!building) return false;
    clearFinishedJob(building);
    collectServices();
    postLevelChanged();
    return false;
}

bool GGameLevelScene::onIncome(GIncomeEvent* event) {
    if (event) money += event->getAmount();
    return false;
}

bool GGameLevelScene::onFeatureUsed(GFeatureUsedEvent* event) {
    GBuildingNode* building = event ? event->getBuilding() : nullptr;
    if (!building) return false;
    const int32_t index = event->getFeatureIndex();
    const int32_t action = index == 1 ? kFeature1Used : index == 2 ? kFeature2Used : kFeature0Used;
    appendHistory(action, building->getRecord(), building);
    refresh();
    postLevelChanged();
    return false;
}

bool GGameLevelScene::onDestructionCompleted(GDestructionCompletedEvent* event) {
    GBuildingNode* building = event ? event->getBuilding() : nullptr;
    if (!building) return false;
    if (const GBuildingConfig* previous = building->getPreviousRecord()) appendHistory(kDestroyed, previous, building);
    clearFinishedJob(building);
    refresh();
    postLevelChanged();
    if (building->isFocused()) postToParentNew(new GBuildingSelectionEvent(building, building));
    return false;
}

bool GGameLevelScene::onTaskStep(GTaskStepEvent* event) {
    if (!event) return false;
    materials += event->getMaterials();
    workers += event->getWorkers();
    return false;
}

// ---- Requests ------------------------------------------------------------------------

bool GGameLevelScene::onSellRequest(GSellBuildingRequestEvent* event) {
    if (!event) return true;
    std::vector<GBuildingNode*> candidates;
    for (GBuildingNode* building : buildings) {
        // Only a building is put up for sale: an empty place has nothing to sell.
        // A tutorial's offer may also start afresh one the level offered before.
        const GBuildingConfig* record = building->getRecord();
        if (building->isVisible() && record && record->Level > 0 && !building->isOwnedByThePlayer() &&
            (event->staged || !building->isForSale()) &&
            matchesTypeAndPlace(building, event->buildingTypes, event->placeNames)) {
            candidates.push_back(building);
        }
    }
    if (candidates.empty()) return true;
    if (event->staged) {
        // The lesson that follows teaches Buy: its offer is one the player can
        // take now, with all its time ahead, wherever there is such a building;
        // else the cheapest, the first the player can save up for.
        std::vector<GBuildingNode*> affordable;
        for (GBuildingNode* building : candidates) {
            if (building->priceForSale() <= money) affordable.push_back(building);
        }
        if (affordable.empty()) {
            const auto cheapest = std::min_element(candidates.begin(), candidates.end(),
                                                   [](const GBuildingNode* a, const GBuildingNode* b) {
                                                       return a->priceForSale() < b->priceForSale();
                                                   });
            affordable.push_back(*cheapest);
        }
        candidates.swap(affordable);
    }
    GBuildingNode* chosen = pickAtRandom(candidates);
    chosen->setForSale(true);
    chosen->notifySelection();
    return true;
}

bool GGameLevelScene::onBrokenRequest(GBrokenBuildingRequestEvent* event) {
    if (!event || !levelConfig || !levelConfig->modifierValues.CanBuildingsBroke) return true;
    return strikeBuilding(*event, 0, "Broken", GBuildingNode::kBroken);
}

bool GGameLevelScene::onDirtyRequest(GDirtyBuildingRequestEvent* event) {
    if (!event) return true;
    return strikeBuilding(*event, 2, "Dirty", GBuildingNode::kDirty);
}

bool GGameLevelScene::strikeBuilding(const GRequestEvent& event, int32_t type, const char* cue, int32_t condition) {
    const bool breakdown = condition == GBuildingNode::kBroken;
    const bool spread = breakdown && !event.staged;
    const int32_t graceMs = spread ? GBuildingNode::kBreakdownGraceMs : GBuildingNode::kDirtGraceMs;
    std::vector<GBuildingNode*> candidates;
    for (GBuildingNode* building : buildings) {
        const GBuildingConfig* record = building->getRecord();
        if (building->isOperating() && record && record->Type == type && building->sinceCondition() >= graceMs &&
            matchesTypeAndPlace(building, event.buildingTypes, event.placeNames)) {
            candidates.push_back(building);
        }
    }
    // Breakdowns spread over the hotels: the one that broke last waits its
    // turn while another can break.
    if (spread && candidates.size() > 1) {
        candidates.erase(std::remove(candidates.begin(), candidates.end(), lastBroken_), candidates.end());
    }
    if (candidates.empty()) return true;
    playCue(cue);
    GBuildingNode* struck = pickAtRandom(candidates);
    struck->setCondition(condition);
    if (breakdown) lastBroken_ = struck;
    refresh();
    routeToParentNew(new GLevelChangedEvent());
    return true;
}

bool GGameLevelScene::onCafeRequest(GCafeBuildingRequestEvent*) { return true; }

bool GGameLevelScene::onLetterRequest(GLetterRequestEvent* event) {
    if (!event || !levelConfig || !levelConfig->modifierValues.CanReceiveMoneyLetters) return true;
    std::vector<GBuildingNode*> candidates;
    for (GBuildingNode* building : buildings) {
        const GBuildingConfig* record = building->getRecord();
        if (building->isOperating() && record && record->Level > 0 && record->Type == 0 &&
            building->sinceMoneyLetter() >= 5000 && findLetterOf(building) < 0 &&
            matchesTypeAndPlace(building, event->buildingTypes, event->placeNames)) {
            candidates.push_back(building);
        }
    }
    if (candidates.empty()) return true;
    TemplateCollectionNode* templates = templateCollection();
    BaseNode* letterTemplate = templates ? templates->getTemplate(makeNameId("MoneyLetter")) : nullptr;
    if (!letterTemplate) return true;

    playCue("MoneyLetter");
    GBuildingNode* building = pickAtRandom(candidates);
    const float factor = drawBetween(event->moneyRange);
    // Whole hundreds, and never more than a sum of money can be.
    const double hundreds = std::floor(static_cast<double>(building->income()) * 0.01 * factor + 1.0);
    const int32_t amount = 100 * saturatingInt(std::min(hundreds, static_cast<double>(bounds::kMoney) / 100.0));
    const float wait = drawBetween(event->waitTimeRange);
    const int32_t total = roundedInt(wait);

    CountedRef<MoneyLetterData> data(new MoneyLetterData(amount, total, building));
    BaseNode* letter = letterTemplate->clone(building, getManager());
    if (!letter) return true;
    letter->setVisible(true);
    letter->setUserData(data.get());
    letter->enterStateInChildren(makeNameId("Appear"));
    letter->addRef();
    moneyLetters.push_back(letter);
    building->setWantFocus(false);

    if (TextNode* text = nodeCast<TextNode>(directChild(*letter, "Text"))) {
        EngineDevice* device = getEngine();
        Dictionary* dictionary = device ? device->getDictionary() : nullptr;
        const stringw written = formatWithSeparator(amount, L',');
        text->setText(dictionary ? dictionary->format("MoneyDollar", written) : written);
    }
    if (BaseNode* progress = directChild(*letter, "Progress")) GBuildingNode::setTimerDial(progress, 0.0f);
    return true;
}

bool GGameLevelScene::onWeatherRequest(GWeatherRequestEvent* event) {
    if (!event || !weatherNode) return true;
    weatherNode->setEnabled(true);
    // However many showers add up, the time left stays an int.
    weatherRemainingMs =
        saturatingAdd(weatherRemainingMs, getRandomGenerator().rangeInt(event->minDuration, event->maxDuration));
    if (!levelConfig || levelConfig->settingIndex != 4) {
        if (SoundManager* sounds = getCurrentSoundManager()) sounds->playCue(makeNameId("Rain"), true, 0);
    }
    return true;
}

bool GGameLevelScene::onBuildingExistsQuery(GBuildingExistsQueryEvent* event) {
    if (!event) return true;
    for (const GBuildingNode* building : buildings) {
        // A building under construction already carries the record it is
        // becoming; until it is done only what stood there before exists.
        const GBuildingConfig* record = building->getJobState() == GBuildingNode::kConstructionJob
                                            ? building->getPreviousRecord()
                                            : building->getRecord();
        if (building->isOwnedByThePlayer() && record && contains(event->getBuildingTypes(), record->Name)) {
            event->setAnswer(true);
            break;
        }
    }
    return true;
}

// ---- Input -------------------------------------------------------------------------------

bool GGameLevelScene::onNodePressPreview(NodePressPreviewEvent*) { return false; }

bool GGameLevelScene::onNodePressed(NodePressedEvent* event) {
    BaseNode* node = event ? event->getNode() : nullptr;
    logNode("Node was pressed", node);
    GBuildingNode* building = nodeCast<GBuildingNode>(node);
    if (!building) {
        // A letter drawn over its building catches the click itself: it
        // stands for a click on the building that shows it.
        for (BaseNode* letter : moneyLetters) {
            for (BaseNode* at = node; at; at = at->getParent()) {
                if (at != letter) continue;
                const auto* data = dynamic_cast<const MoneyLetterData*>(letter->getUserData());
                if (data) building = data->building;
                break;
            }
            if (building) break;
        }
    }
    if (!building) {
        if (node == this) {
            if (GBuildingNode* selected = selectedBuilding()) selected->setFocused(false);
            previousSelection = currentSelection;
            currentSelection = nullptr;
            postToParentNew(new GBuildingSelectionEvent(nullptr, previousSelection));
        }
        return false;
    }
    const int32_t letterIndex = findLetterOf(building);
    if (letterIndex >= 0) {
        CountedRef<BaseNode> letter = CountedRef<BaseNode>::share(moneyLetters[static_cast<size_t>(letterIndex)]);
        const MoneyLetterData* data = dynamic_cast<const MoneyLetterData*>(letter->getUserData());
        money += static_cast<float>(data->amount);
        refresh();
        building->setSinceMoneyLetter(0);
        building->setWantFocus(true);
        removeLetterAt(static_cast<size_t>(letterIndex));
        letter->enterStateInChildren(makeNameId("DisappearHit"));
        playCue("ObjFound");
        return true;
    }
    previousSelection = currentSelection;
    currentSelection = building;
    postToParentNew(new GBuildingSelectionEvent(building, previousSelection));
    building->setFocused(true);
    return true;
}

bool GGameLevelScene::onNodeHovered(NodeHoveredEvent* event) {
    logNode("Node was hovered", event ? event->getNode() : nullptr);
    return false;
}

bool GGameLevelScene::onNodeUnhovered(NodeUnhoveredEvent*) { return false; }

bool GGameLevelScene::onNodeFocused(NodeFocusedEvent* event) {
    logNode("Node was focused", event ? event->getNode() : nullptr);
    return false;
}

bool GGameLevelScene::onNodeUnfocused(NodeUnfocusedEvent*) { return false; }

// ---- Completion ------------------------------------------------------------------------

// The level as it will be once its mends are done, taken while the mended
// buildings count as working: what the objectives read of it is kept, so
// that it stays as taken when they are put back.
class GGameLevelScene::MendedStateView : public LevelStateView {
public:
    MendedStateView(const GGameLevelScene& scene, const std::vector<GBuildingNode*>& mends)
        : money_(scene.money), workersHired_(scene.workersHired), history_(scene.history) {
        for (const GBuildingNode* building : scene.buildings) {
            const bool mended = std::find(mends.begin(), mends.end(), building) != mends.end();
            const float bonus = building->levelIncomeBonus();
            buildings_.emplace_back(*building, mended, bonus);
            const GBuildingConfig* record = building->getRecord();
            if (!record || record->Level == 0 || !building->isOwnedByThePlayer() || building->isForSale() ||
                !building->isOperating()) {
                continue;
            }
            dailyIncome_ += building->income(nullptr, bonus);
            guests_ = saturatingAdd(guests_, record->guestsCount(scene.levelConfig));
        }
    }
    // The repair or cleaning the mend leaves in the history once done.
    void addDone(int32_t action, const GBuildingNode& building) {
        HistoryRecord entry;
        entry.action = action;
        entry.buildingType = building.getRecord() ? building.getRecord()->Name : kNoName;
        entry.placeName = building.getName();
        history_.push_back(entry);
    }

    float money() const override { return money_; }
    float dailyIncome() const override { return dailyIncome_; }
    int32_t workersHired() const override { return workersHired_; }
    int32_t guests() const override { return guests_; }
    uint32_t buildingCount() const override { return static_cast<uint32_t>(buildings_.size()); }
    const LevelBuildingView& building(uint32_t index) const override { return buildings_[index]; }
    const std::vector<HistoryRecord>& history() const override { return history_; }

private:
    class Building : public LevelBuildingView {
    public:
        Building(const GBuildingNode& node, bool mended, float bonus)
            : node_(node),
              mended_(mended),
              jobState_(node.jobState()),
              condition_(node.condition()),
              incomeBonus_(bonus),
              servedGuests_(node.servedGuests()) {}
        bool isOwned() const override { return node_.isOwned(); }
        bool isForSale() const override { return node_.isForSale(); }
        int32_t jobState() const override { return jobState_; }
        int32_t condition() const override { return condition_; }
        const GBuildingConfig* record() const override { return node_.record(); }
        const GBuildingConfig* previousRecord() const override { return node_.previousRecord(); }
        NameId placeName() const override { return node_.placeName(); }
        float incomeBonusPercent() const override { return incomeBonus_; }
        int32_t servedGuests() const override { return servedGuests_; }
        // A mend starts no feature, and a feature that runs through it may
        // be over by its end: a goal that stays met once met must not be met
        // by a guess.
        int32_t featureState(int32_t index) const override { return mended_ ? 0 : node_.featureState(index); }

    private:
        const GBuildingNode& node_;
        bool mended_;
        int32_t jobState_;
        int32_t condition_;
        float incomeBonus_;
        int32_t servedGuests_;
    };

    float money_;
    int32_t workersHired_;
    float dailyIncome_ = 0.0f;
    int32_t guests_ = 0;
    std::vector<Building> buildings_;
    std::vector<HistoryRecord> history_;
};

bool GGameLevelScene::metOnceMended(GObjective& objective, const std::vector<GBuildingNode*>& mends) {
    if (!levelConfig) return false;
    // What each mend will leave in the history, read before the buildings
    // count as mended.
    std::vector<int32_t> done;
    for (const GBuildingNode* building : mends) {
        const GBuildingTask* job = building->getJobState() == GBuildingNode::kMaintenanceJob ? building->getJob() : nullptr;
        if (job) {
            done.push_back(dynamic_cast<const GRepairTask*>(job)     ? kRepaired
                           : dynamic_cast<const GCleaningTask*>(job) ? kCleaned
                                                                     : -1);
        } else {
            done.push_back(building->getCondition() == GBuildingNode::kBroken ? kRepaired : kCleaned);
        }
    }
    // The modifiers follow the operating buildings (a mended attraction may
    // give every hotel a bonus); they are put back as they were.
    const LevelModifierValues modifiers = levelConfig->modifierValues;
    for (GBuildingNode* building : mends) building->countAsMended(true);
    applyModifiers();
    MendedStateView mended(*this, mends);
    for (GBuildingNode* building : mends) building->countAsMended(false);
    levelConfig->modifierValues = modifiers;
    for (size_t i = 0; i < mends.size(); ++i) {
        if (done[i] >= 0) mended.addDone(done[i], *mends[i]);
    }
    return objective.isMet(mended);
}

void GGameLevelScene::checkObjectives() {
    if (objectivesMet && hintText.empty()) return;
    hintText = "";
    objectivesMet = true;
    GObjective* lastUnmet = nullptr;
    int32_t unmet = 0;
    if (levelConfig && levelConfig->objectives) {
        for (uint32_t i = 0; i < levelConfig->objectives->size(); ++i) {
            GObjective* objective = levelConfig->objectives->at(i);
            if (objective->isMet(stateView())) continue;
            objectivesMet = false;
            lastUnmet = objective;
            // Two or more unmet: no single goal to name.
            if (++unmet > 1) break;
        }
    }
    // What else keeps the level from ending: a mend still to start (a broken
    // hotel, a dirty building) or one already under way (job state 3).
    bool brokenToStart = false;
    bool dirtyToStart = false;
    bool underWay = false;
    std::vector<GBuildingNode*> mends;
    for (GBuildingNode* building : buildings) {
        const GBuildingConfig* record = building->getRecord();
        if (!building->isOwnedByThePlayer() || !record) continue;
        const int32_t condition = building->getCondition();
        if (building->getJobState() == GBuildingNode::kMaintenanceJob) {
            underWay = true;
        } else if (record->Type == 0 && condition == GBuildingNode::kBroken) {
            brokenToStart = true;
        } else if (condition == GBuildingNode::kDirty) {
            dirtyToStart = true;
        } else {
            continue;
        }
        mends.push_back(building);
    }
    stringc mendHint;
    if (brokenToStart && dirtyToStart) {
        mendHint = "%GamePlay_CompleteBlocked1Hint%";
    } else if (dirtyToStart) {
        mendHint = "%GamePlay_CompleteBlocked3Hint%";
    } else if (brokenToStart) {
        mendHint = "%GamePlay_CompleteBlocked2Hint%";
    } else if (underWay) {
        mendHint = "%GamePlay_CompleteBlockedWaitHint%";
    }
    // The hint says what finishes the level. A mend is named when the level
    // waits for it: every goal is met, or the one goal left would be met once
    // the mends are done (a broken hotel hosts and earns nothing, a dirty
    // statue gives less bonus). Otherwise the goal's own advice, which the
    // mends would not make good; with two or more goals to go there is no
    // single hint to give.
    if (!mendHint.empty() && (unmet == 0 || (unmet == 1 && metOnceMended(*lastUnmet, mends)))) {
        hintText = mendHint;
    } else if (unmet == 1) {
        hintText = narrow(lastUnmet->getHint().c_str());
    }
    postCompletion();
}

bool GGameLevelScene::canPost() { return getManager() && getManager()->getEventQueue(); }

void GGameLevelScene::postCompletion() {
    if (completionSent_ || !objectivesMet || !hintText.empty() || !canPost()) return;
    completionSent_ = true;
    postToParentNew(new GLevelCompletedEvent(true));
}

}  // namespace game
