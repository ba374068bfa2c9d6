/*
 * Runs one level of the building game: it tracks money, materials, workers, rating and guests, and
 * keeps counted references to the level's buildings, running tasks and money letters. onLoaded
 * gathers the building children, and setLevelConfiguration then binds each one to its record and
 * resets the counters. Buildings are hidden if setBuildingsConfiguration has not already been
 * called. On activation the scene joins the scene's timer scheduler, adds a clouds task, arms
 * random events and creates the weather node once. Each tick advances traffic, tasks, letters, the
 * day clock and deliveries. refresh recomputes modifiers, income, guests and services, and posts a
 * level-changed event.
 */
#include "game/level/GGameLevelScene.h"

#include "engine/audio/SoundManager.h"
#include "engine/core/Logger.h"
#include "engine/core/MathRoutines.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/visual/AtlasTexture.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/config/LevelConfig.h"
#include "game/config/LevelPaths.h"
#include "game/config/UpgradesConfiguration.h"
#include "game/common/GBaseSceneNode.h"
#include "game/level/GBuildingNode.h"
#include "game/level/tasks/GBuildingTask.h"
#include "game/level/tasks/GCloudsTask.h"
#include "game/world/LevelTraffic.h"
#include "game/world/PathMovers.h"
#include "game/world/WeatherParticlesNode.h"

#include <algorithm>

namespace game {

using namespace engine;

// The running level as the objectives read it.
class GGameLevelScene::StateView : public LevelStateView {
public:
    // Holds only a reference to the scene; the scene deletes this view in its destructor, so the
    // view must not be kept past the scene.
    explicit StateView(const GGameLevelScene& scene) : scene_(scene) {}
    float money() const override { return scene_.money; }
    float dailyIncome() const override { return scene_.dailyIncome; }
    int32_t workersHired() const override { return scene_.workersHired; }
    int32_t guests() const override { return scene_.guests; }
    uint32_t buildingCount() const override { return static_cast<uint32_t>(scene_.buildings.size()); }
    // The index is not checked here; callers must keep it below buildingCount().
    const LevelBuildingView& building(uint32_t index) const override { return *scene_.buildings[index]; }
    const std::vector<HistoryRecord>& history() const override { return scene_.history; }

private:
    const GGameLevelScene& scene_;
};

namespace {

// Adapts a member handler to the map's plain signature. dynamic_cast yields nullptr when the event
// is not an E, so each handler gets nullptr for a mismatched type and must test for it, as
// onSceneActivated and onPauseRequest do.
template <class E, bool (GGameLevelScene::*Handler)(E*)>
bool call(GGameLevelScene& scene, Event* event) {
    return (scene.*Handler)(dynamic_cast<E*>(event));
}

// Replaces a counted pointer field: the new object is held before the old
// one is let go.
template <class T>
void replaceCounted(T*& field, T* value) {
    // Taking the new reference first keeps the count above zero when value equals the current
    // field. Releasing first could free an object held once and then store a dangling pointer.
    if (value) value->addRef();
    T* old = field;
    field = value;
    if (old) old->release();
}

// How the movers find the paths of the scene they are drawn in.
GLevelPaths* levelPathsOfLevelScene(BaseNode* scene) {
    // A mover drawn in any other kind of scene gets nullptr. So does one in a level scene before
    // setLevelPaths has run.
    GGameLevelScene* level = nodeCast<GGameLevelScene>(scene);
    return level ? level->levelPaths : nullptr;
}

}  // namespace

BaseNode* directChild(const BaseNode& node, const char* name) { return node.findChild(makeNameId(name), 1); }

const EventMap<GGameLevelScene>& GGameLevelScene::getEventMap() {
    using S = GGameLevelScene;
    // A function-local static, built on the first call and shared by every level scene; the
    // ControlNode map is passed in alongside these entries.
    static const EventMap<GGameLevelScene> map(
        ControlNode::getEventMap(),
        {
            {EventId::SceneActivatedEvent, &call<SceneActivatedEvent, &S::onSceneActivated>},
            {EventId::NodePressPreviewEvent, &call<NodePressPreviewEvent, &S::onNodePressPreview>},
            {EventId::NodePressedEvent, &call<NodePressedEvent, &S::onNodePressed>},
            {EventId::NodeHoveredEvent, &call<NodeHoveredEvent, &S::onNodeHovered>},
            {EventId::NodeUnhoveredEvent, &call<NodeUnhoveredEvent, &S::onNodeUnhovered>},
            {EventId::NodeFocusedEvent, &call<NodeFocusedEvent, &S::onNodeFocused>},
            {EventId::NodeUnfocusedEvent, &call<NodeUnfocusedEvent, &S::onNodeUnfocused>},
            {EventId::GBuildingCompletedEvent, &call<GBuildingCompletedEvent, &S::onBuildingCompleted>},
            {EventId::GRepairCompletedEvent, &call<GRepairCompletedEvent, &S::onRepairCompleted>},
            {EventId::GCleaningCompletedEvent, &call<GCleaningCompletedEvent, &S::onCleaningCompleted>},
            {EventId::GBusVisitCompletedEvent, &call<GBusVisitCompletedEvent, &S::onBusVisitCompleted>},
            {EventId::GServiceCompletedEvent, &call<GServiceCompletedEvent, &S::onServiceCompleted>},
            {EventId::GIncomeEvent, &call<GIncomeEvent, &S::onIncome>},
            {EventId::GFeatureUsedEvent, &call<GFeatureUsedEvent, &S::onFeatureUsed>},
            {EventId::GDestructionCompletedEvent, &call<GDestructionCompletedEvent, &S::onDestructionCompleted>},
            {EventId::GTaskStepEvent, &call<GTaskStepEvent, &S::onTaskStep>},
            {EventId::GSellBuildingRequestEvent, &call<GSellBuildingRequestEvent, &S::onSellRequest>},
            {EventId::GBrokenBuildingRequestEvent, &call<GBrokenBuildingRequestEvent, &S::onBrokenRequest>},
            {EventId::GDirtyBuildingRequestEvent, &call<GDirtyBuildingRequestEvent, &S::onDirtyRequest>},
            {EventId::GCafeBuildingRequestEvent, &call<GCafeBuildingRequestEvent, &S::onCafeRequest>},
            {EventId::GLetterRequestEvent, &call<GLetterRequestEvent, &S::onLetterRequest>},
            {EventId::GPauseRequestEvent, &call<GPauseRequestEvent, &S::onPauseRequest>},
            {EventId::GBuildingExistsQueryEvent, &call<GBuildingExistsQueryEvent, &S::onBuildingExistsQuery>},
            {EventId::GWeatherRequestEvent, &call<GWeatherRequestEvent, &S::onWeatherRequest>},
        });
    return map;
}

GGameLevelScene::GGameLevelScene(const CreationContext* context, BaseNode* parent, BaseNode* manager,
                                 bool mostDerived)
    : SceneNode(context, parent, manager, false), stateView_(new StateView(*this)) {
    setLevelPathsLookup(&levelPathsOfLevelScene);
    TimerListener::setPeriod(kTickMs);
    linkToParent(parent, mostDerived);
}

GGameLevelScene::~GGameLevelScene() {
    // Random events were armed with this scene, so they are detached before the config holding
    // them is released below.
    if (levelConfig && levelConfig->randomEvents) {
        for (uint32_t i = 0; i < levelConfig->randomEvents->size(); ++i) levelConfig->randomEvents->at(i)->detach();
    }
    // Tasks first: they take their props out of the level as they go.
    for (GBuildingTask* task : tasks) task->release();
    tasks.clear();
    for (BaseNode* letter : moneyLetters) letter->release();
    moneyLetters.clear();
    // Runs after the tasks are gone, so no task still refers to a building being released here.
    releaseBuildings();
    // The listener is removed before the reference is dropped, so the node cannot post back into a
    // destroyed scene.
    if (buildingsNode) buildingsNode->removePostListener(this);
    // The cast fixes T to the field's type; a bare nullptr could not be matched to T* in
    // replaceCounted.
    replaceCounted(buildingsNode, static_cast<ControlNode*>(nullptr));
    replaceCounted(cargosNode, static_cast<BaseNode*>(nullptr));
    replaceCounted(weatherNode, static_cast<GWeatherParticlesNode*>(nullptr));
    replaceCounted(traffic, static_cast<LevelTraffic*>(nullptr));
    replaceCounted(levelConfig, static_cast<GLevelConfig*>(nullptr));
    replaceCounted(buildingsConfiguration, static_cast<BuildingsConfiguration*>(nullptr));
    replaceCounted(availability, static_cast<LevelAvailability*>(nullptr));
    replaceCounted(levelPaths, static_cast<GLevelPaths*>(nullptr));
    if (SoundManager* sounds = getCurrentSoundManager()) sounds->stopGroup(2);
    // Deleted last; the view is owned raw, not counted.
    delete stateView_;
}

void GGameLevelScene::releaseBuildings() {
    for (GBuildingNode* building : buildings) {
        // A building's timer may keep it alive past the level.
        building->setLevelScene(nullptr);
        building->release();
    }
    buildings.clear();
    // Both selections may point at buildings just released, so they are cleared with the list.
    currentSelection = previousSelection = nullptr;
}

// ---- Loading and set-up ------------------------------------------------------

void GGameLevelScene::onLoaded() {
    SceneNode::onLoaded();
    // onLoaded may run more than once; the old references are dropped first so a reload does not
    // duplicate entries in the list.
    releaseBuildings();
    if (buildingsNode) buildingsNode->removePostListener(this);
    // The post listener moves from the old Buildings node to the new one.
    replaceCounted(buildingsNode, nodeCast<ControlNode>(directChild(*this, "Buildings")));
    if (buildingsNode) {
        buildingsNode->addPostListener(this);
        for (uint32_t i = 0; i < buildingsNode->getChildCount(); ++i) {
            // Only children that cast to GBuildingNode join the list; each gets a reference that
            // releaseBuildings later gives back.
            if (GBuildingNode* building = nodeCast<GBuildingNode>(buildingsNode->getChild(i))) {
                building->addRef();
                buildings.push_back(building);
            }
        }
    }
    replaceCounted(cargosNode, directChild(*this, "CargosNode"));
    if (BaseNode* pedestrians = directChild(*this, "Pedestrians")) pedestrians->setVisible(false);
}

void GGameLevelScene::copyFrom(BaseNode* source, BaseNode* manager) {
    SceneNode::copyFrom(source, manager);
    // The source's config object is shared through a new reference, not copied.
    if (GGameLevelScene* other = nodeCast<GGameLevelScene>(source)) replaceCounted(levelConfig, other->levelConfig);
}

void GGameLevelScene::setBuildingsConfiguration(BuildingsConfiguration* configuration) {
    replaceCounted(buildingsConfiguration, configuration);
}

void GGameLevelScene::setLevelConfiguration(GLevelConfig* level) {
    replaceCounted(levelConfig, level);
    // A null config clears the field but leaves the counters and buildings as they were.
    if (!level) return;
    dayClock = 0.0f;
    money = level->initMoney;
    rating = level->initRating;
    materials = level->initMaterialsCount;
    // Both start from initWorkersCount; later deliveries raise both together in onTick.
    workers = workersHired = level->initWorkersCount;
    if (!buildingsConfiguration) getLogger().log("The level has no buildings configuration", LOG_ERROR);
    for (GBuildingNode* building : buildings) {
        building->setLevelScene(this);
        building->setLevelConfig(level);
        // With no buildings configuration, every building is hidden, not just unknown ones.
        if (!buildingsConfiguration) {
            building->setVisible(false);
            continue;
        }
        GBuildingConfig* record = buildingsConfiguration->find(building->getTemplateName());
        if (record) {
            building->setRecord(record, false);
        } else {
            // A place the game knows nothing about stays out of play.
            getLogger().log("No building record for the place's template; the place is hidden",
                            nameOfId(building->getTemplateName()).c_str(), LOG_ERROR);
            building->setVisible(false);
        }
    }
    // Random events are armed here, and again on each activation in onSceneActivated.
    armRandomEvents(SceneNode::getTimerScheduler());
    if (level->objectives) {
        for (uint32_t i = 0; i < level->objectives->size(); ++i) level->objectives->at(i)->reset();
    }
}

void GGameLevelScene::setAvailability(LevelAvailability* levelAvailability) {
    replaceCounted(availability, levelAvailability);
    // Availability supplies the upgrade modifier lists read by modifierValuesWith, so totals are
    // recomputed at once.
    refresh();
}

void GGameLevelScene::setLevelPaths(GLevelPaths* paths) {
    replaceCounted(levelPaths, paths);
    // Traffic is given whatever cargosNode is set now, so onLoaded must come first for it to be
    // non-null.
    LevelTraffic* made = new LevelTraffic(this, cargosNode);
    replaceCounted(traffic, made);
    // The creation reference is given up once the field holds its own, leaving traffic as the
    // owner.
    made->release();
}

void GGameLevelScene::armRandomEvents(TimerScheduler* scheduler) {
    if (!levelConfig || !levelConfig->randomEvents) return;
    for (uint32_t i = 0; i < levelConfig->randomEvents->size(); ++i) {
        levelConfig->randomEvents->at(i)->arm(this, scheduler);
    }
}

const LevelStateView& GGameLevelScene::stateView() const { return *stateView_; }

TemplateCollectionNode* GGameLevelScene::templateCollection() const {
    SceneManager* manager = getSceneManager();
    return manager ? manager->getTemplateCollection() : nullptr;
}

// ---- Queries -------------------------------------------------------------------

GBuildingNode* GGameLevelScene::selectedBuilding() const {
    // Scans the Buildings node's children, not the buildings list. A focused control that is not a
    // building ends the search with nullptr.
    if (!buildingsNode) return nullptr;
    for (uint32_t i = 0; i < buildingsNode->getChildCount(); ++i) {
        ControlNode* control = nodeCast<ControlNode>(buildingsNode->getChild(i));
        if (control && control->isFocused()) return nodeCast<GBuildingNode>(control);
    }
    return nullptr;
}

// A building being torn down still counts as its previous type. For example, two owned cafes plus
// one cafe under destruction give 3.
int32_t GGameLevelScene::countBuildingsOfType(NameId type) const {
    int32_t count = 0;
    for (const GBuildingNode* building : buildings) {
        const GBuildingConfig* record = building->getRecord();
        const GBuildingConfig* previous = building->getPreviousRecord();
        if (building->isOwnedByThePlayer() && record && record->Name == type) {
            ++count;
        } else if (building->getJobState() == GBuildingNode::kDestructionJob && previous && previous->Name == type) {
            ++count;
        }
    }
    return count;
}

// ---- Activation ------------------------------------------------------------------

bool GGameLevelScene::onSceneActivated(SceneActivatedEvent* event) {
    if (!event) return false;
    // When another scene becomes the second scene and this one was the first, this scene's timer
    // is removed. Returning false lets others see the event too.
    if (event->getSecondScene() != this) {
        if (event->getFirstScene() == this) {
            if (TimerScheduler* scheduler = TimerListener::getTimerScheduler()) scheduler->removeTimer(this);
        }
        return false;
    }
    TimerScheduler* scheduler = SceneNode::getTimerScheduler();
    // The tick timer follows the scheduler of this scene, so onTick runs on it.
    if (scheduler != TimerListener::getTimerScheduler()) TimerListener::setTimerScheduler(scheduler);
    refresh();
    postCompletion();
    if (levelConfig) {
        // A new clouds task is added on every activation that has a config.
        tasks.push_back(new GCloudsTask(cargosNode, templateCollection()));
        armRandomEvents(scheduler);
    }
    // The weather node is made once and then reused on later activations.
    if (weatherNode) return true;

    const CreationContext context = getCreationContext();
    // The field keeps the creation reference directly; the destructor releases it through
    // replaceCounted.
    weatherNode = new GWeatherParticlesNode(&context, this, getManager());
    weatherNode->setName(kNoName);
    weatherNode->setPosition(vector3df(0.0f, 0.0f, 5000.0f));
    weatherNode->setEnabled(false);
    // Setting index 4 picks the snow effect and texture; any other index, or no config, picks
    // rain.
    const bool snow = levelConfig && levelConfig->settingIndex == 4;
    weatherNode->setConfigurationFilename(snow ? "levels/common/Effects/Snow.xml" : "levels/common/Effects/Rain.xml");
    if (AtlasTextureContent* texture =
            loadAtlasTexture(getContentManager(), snow ? "particles/Snow.png" : "particles/Rain.png", true)) {
        weatherNode->setAtlasTexture(texture);
        // Only the local reference from loadAtlasTexture is dropped here, after handing the
        // texture to the node.
        texture->release();
    }
    return true;
}

// ---- Tick ----------------------------------------------------------------------------

bool GGameLevelScene::onTick(uint32_t ms) {
    // Traffic keeps moving even while paused or after the objectives are done.
    if (traffic) traffic->tick(ms);
    if (paused) return true;
    // Once the objectives are met and no hint is showing, the game clock and economy stop.
    if (objectivesMet && hintText.empty()) return true;

    totalTimeMs += static_cast<float>(ms);
    // dayClock counts seconds. For example, a 16 ms tick adds 0.016; the sum is done in double
    // before storing back as float.
    dayClock = static_cast<float>(static_cast<double>(dayClock) + ms * 0.001);
    updateTasks(ms);

    // Money letters: the dial fills; an expired letter (or one whose building
    // stopped operating) goes without paying.
    size_t i = 0;
    // The index advances only when a letter stays. Removal swaps the last letter into slot i,
    // which is then examined next.
    while (i < moneyLetters.size()) {
        BaseNode* letter = moneyLetters[i];
        MoneyLetterData* data = dynamic_cast<MoneyLetterData*>(letter->getUserData());
        if (!data) {
            removeLetterAt(i);
            continue;
        }
        data->elapsed = saturatingAdd(data->elapsed, saturatingInt(ms));
        // A letter stays while time remains and its building is operating. With total 5000 and
        // elapsed 2500, the dial shows 0.5.
        if (data->elapsed < data->total && data->building && data->building->isOperating()) {
            if (BaseNode* progress = directChild(*letter, "Progress")) {
                GBuildingNode::setTimerDial(progress,
                                            static_cast<float>(data->elapsed) / static_cast<float>(data->total));
            }
            ++i;
            continue;
        }
        // An expired letter, or one whose building stopped, resets that building's letter counter
        // and asks for focus, without paying.
        if (data->building) {
            data->building->setSinceMoneyLetter(0);
            data->building->setWantFocus(true);
        }
        // The extra reference keeps the letter alive after removeLetterAt drops the list's
        // reference, so it can still play its Disappear state.
        CountedRef<BaseNode> held = CountedRef<BaseNode>::share(letter);
        removeLetterAt(i);
        held->enterStateInChildren(makeNameId("Disappear"));
    }

    if (!levelConfig) return true;
    bool changed = false;
    // dayLength is compared with the clock in seconds. With dayLength 60, after 60 s dailyIncome
    // is added once and the clock restarts at zero, discarding any overshoot.
    if (static_cast<float>(levelConfig->dayLength) <= dayClock) {
        if (dailyIncome > 0.0f) playCue("Income");
        dayClock = 0.0f;
        money += dailyIncome;
        postToParentNew(new GNewDayEvent());
        changed = true;
    }
    const LevelModifierValues& modifiers = levelConfig->modifierValues;
    // A negative countdown means nothing is ordered. The countdown is scaled by the delivery
    // multiplier; with 3000 left, multiplier 1 and a 16 ms tick, 2984 remains.
    if (materialCountdown >= 0.0f) {
        materialCountdown -= modifiers.MaterialDeliveryTimeM * static_cast<float>(ms);
        if (materialCountdown < 0.0f) {
            playCue("MaterialsDelivered");
            // Setting -1 marks the order as done so it is not delivered twice.
            materialCountdown = -1.0f;
            materials += materialsOrdered;
            changed = true;
        }
    }
    if (workerCountdown >= 0.0f) {
        workerCountdown -= modifiers.WorkerDeliveryTimeM * static_cast<float>(ms);
        if (workerCountdown < 0.0f) {
            playCue("WorkersTrained");
            workerCountdown = -1.0f;
            workers += workersOrdered;
            workersHired += workersOrdered;
            changed = true;
        }
    }
    // One refresh covers a new day and both deliveries falling in the same tick.
    if (changed) {
        refresh();
        postLevelChanged();
    }
    if (weatherNode && weatherRemainingMs > 0) {
        // When the countdown reaches zero or below, the weather is switched off and not counted
        // again.
        weatherRemainingMs = saturatingAdd(weatherRemainingMs, -saturatingInt(ms));
        if (weatherRemainingMs <= 0) weatherNode->setEnabled(false);
    }
    return true;
}

void GGameLevelScene::updateTasks(uint32_t ms) {
    size_t i = 0;
    while (i < tasks.size()) {
        GBuildingTask* task = tasks[i];
        // Held across its run: whatever the run sets off, the task outlives it.
        CountedRef<GBuildingTask> held = CountedRef<GBuildingTask>::share(task);
        // The previous running task is saved and restored, so nested runs and clearFinishedJob see
        // the task that is running at each moment.
        GBuildingTask* outer = runningTask_;
        runningTask_ = task;
        const bool keep = task->run(ms);
        runningTask_ = outer;
        // The run may have changed the list (a command started from an event).
        if (i >= tasks.size() || tasks[i] != task) {
            auto found = std::find(tasks.begin(), tasks.end(), task);
            // If the task removed itself during its run, the same index is tried again; held still
            // keeps the task alive until this iteration ends.
            if (found == tasks.end()) continue;
            i = static_cast<size_t>(found - tasks.begin());
        }
        if (keep) {
            ++i;
            continue;
        }
        // Swap-removal does not keep order; the task moved into slot i runs later in this same
        // pass. Tasks added during a run also run in this pass, since the size is read each time.
        tasks[i] = tasks.back();
        tasks.pop_back();
        task->release();
    }
}

// ---- Refresh ---------------------------------------------------------------------------

void GGameLevelScene::refresh() {
    if (!levelConfig) return;
    // The rating can only rise here: the result is the larger of the previous rating and the
    // recomputed value.
    const float remembered = rating;
    dailyIncome = potentialIncome = 0.0f;
    guests = potentialGuests = 0;
    rating = levelConfig->initRating;
    // Modifiers are rebuilt first, so the CanBuildingsBroke check below reads the fresh value.
    applyModifiers();
    if (!levelConfig->modifierValues.CanBuildingsBroke) {
        for (GBuildingNode* building : buildings) {
            if (building->getCondition() == GBuildingNode::kBroken) building->setCondition(GBuildingNode::kNoCondition);
        }
    }
    for (GBuildingNode* building : buildings) {
        building->updateIncomeBonus();
        building->showPrice();
    }
    for (GBuildingNode* building : buildings) {
        const GBuildingConfig* record = building->getRecord();
        // Level-0 records, buildings not owned by the player and buildings for sale add nothing to
        // either total.
        if (!record || record->Level == 0 || !building->isOwnedByThePlayer() || building->isForSale()) continue;
        // An operating building adds its actual income. An idle one adds only to the potential,
        // using income(record).
        if (building->isOperating()) {
            dailyIncome += building->income();
            guests = saturatingAdd(guests, record->guestsCount(levelConfig));
        } else {
            potentialIncome += building->income(record);
            potentialGuests = saturatingAdd(potentialGuests, record->guestsCount(levelConfig));
        }
    }
    // The potential includes the actual amounts. With 100 operating and 40 idle, daily is 100 and
    // potential 140.
    potentialIncome += dailyIncome;
    potentialGuests = saturatingAdd(potentialGuests, guests);
    rating = std::max(remembered, rating);
    postLevelChanged();
    checkObjectives();
    collectServices();
}

void GGameLevelScene::applyModifiers() {
    if (levelConfig) levelConfig->modifierValues = modifierValuesWith(nullptr, nullptr);
}

// Computes modifier values from defaults, then upgrade lists, then every owned, operating building
// above level 0, plus each feature whose state is 1. Given a place and a kind, the place counts as
// that kind, using its level modifiers but no features, to preview a change. applyModifiers passes
// nulls to get the current values.
LevelModifierValues GGameLevelScene::modifierValuesWith(const GBuildingNode* place, const GBuildingConfig* kind) const {
    LevelModifierValues values;
    if (availability) {
        for (const CountedRef<LevelModifierList>& list : availability->upgradeModifierLists) {
            if (list) list->applyTo(values);
        }
    }
    for (GBuildingNode* building : buildings) {
        const GBuildingConfig* record = building->getRecord();
        if (building == place && kind) {
            // A new building runs none of its features yet.
            if (kind->Level != 0 && kind->LevelModifiers) kind->LevelModifiers->applyTo(values);
            continue;
        }
        if (!record || record->Level == 0 || !building->isOwnedByThePlayer() || building->isForSale() ||
            !building->isOperating()) {
            continue;
        }
        if (record->LevelModifiers) record->LevelModifiers->applyTo(values);
        for (size_t f = 0; f < record->ActiveFeatures.size(); ++f) {
            const GActiveFeatureConfig& feature = record->ActiveFeatures[f];
            if (feature.levelModifiers && building->featureState(static_cast<int32_t>(f)) == 1) {
                feature.levelModifiers->applyTo(values);
            }
        }
    }
    return values;
}

void GGameLevelScene::collectServices() {
    providedServices.clear();
    idleServices.clear();
    for (const GBuildingNode* building : buildings) {
        const GBuildingConfig* record = building->getRecord();
        if (!building->isOwnedByThePlayer() || !record || record->Level == 0) continue;
        const GBuildingConfig* serving = record;
        // While a building above level 0 is being upgraded, the service of its previous record
        // still counts.
        if (building->getJobState() == GBuildingNode::kConstructionJob && record->Level > 0 &&
            building->getPreviousRecord()) {
            serving = building->getPreviousRecord();
        }
        if (serving->ProvidedService != 0) providedServices.push_back(serving->ProvidedService);
        // Unlike providedServices, idleServices also takes a zero service, for every owned
        // building with no job.
        if (building->getJobState() == GBuildingNode::kNoJob) idleServices.push_back(serving->ProvidedService);
    }
}

// ---- Pause -----------------------------------------------------------------------------

bool GGameLevelScene::onPauseRequest(GPauseRequestEvent* event) {
    // A null event is treated as handled, with nothing changed.
    if (!event) return true;
    paused = event->isPause();
    if (levelConfig && levelConfig->randomEvents) {
        for (uint32_t i = 0; i < levelConfig->randomEvents->size(); ++i) {
            levelConfig->randomEvents->at(i)->setPaused(paused);
        }
    }
    // Pausing also disables the scene's timer scheduler, along with every random event.
    if (TimerScheduler* scheduler = SceneNode::getTimerScheduler()) scheduler->setEnabled(!paused);
    return true;
}

// ---- Small helpers ---------------------------------------------------------------------

void GGameLevelScene::postToParentNew(Event* adopted) {
    // The counted wrapper takes over the adopted event and releases it once posting returns.
    CountedRef<Event> event(adopted);
    postToParent(DeliveryMode::HandleThenParent, event.get());
}

void GGameLevelScene::postLevelChanged() { postToParentNew(new GLevelChangedEvent()); }

void GGameLevelScene::routeToParentNew(Event* adopted) {
    CountedRef<Event> event(adopted);
    routeToParent(DeliveryMode::HandleThenParent, event.get());
}

void GGameLevelScene::appendHistory(int32_t action, const GBuildingConfig* record, const GBuildingNode* building) {
    HistoryRecord entry;
    entry.action = action;
    // kNoName stands in when no record or building is given.
    entry.buildingType = record ? record->Name : kNoName;
    entry.placeName = building ? building->getName() : kNoName;
    history.push_back(entry);
}

void GGameLevelScene::startTask(GBuildingTask* adopted, GBuildingNode* building, int32_t jobState) {
    // The list takes over the adopted reference; updateTasks or the destructor releases it.
    tasks.push_back(adopted);
    if (building) building->setJob(jobState, adopted);
}

GLevelPath* GGameLevelScene::pathFor(const GBuildingNode* building) {
    // Returns nullptr when no paths are set or no building is given.
    return levelPaths && building ? levelPaths->randomCarPath(building->getName()) : nullptr;
}

void GGameLevelScene::clearFinishedJob(GBuildingNode* building) {
    // Only the task that is running now can have finished; a completion sent
    // by anything else (a feature's recharge end) leaves the job alone.
    if (building && runningTask_) building->clearJob(runningTask_);
}

// Returns the index of the first letter for that building, or -1 when none is found.
int32_t GGameLevelScene::findLetterOf(const GBuildingNode* building) const {
    for (size_t i = 0; i < moneyLetters.size(); ++i) {
        const MoneyLetterData* data = dynamic_cast<const MoneyLetterData*>(moneyLetters[i]->getUserData());
        if (data && data->building == building) return static_cast<int32_t>(i);
    }
    return -1;
}

void GGameLevelScene::removeLetterAt(size_t index) {
    BaseNode* letter = moneyLetters[index];
    // Swap-removal does not keep order, and then the list's reference to the letter is released.
    moneyLetters[index] = moneyLetters.back();
    moneyLetters.pop_back();
    letter->release();
}

}  // namespace game
