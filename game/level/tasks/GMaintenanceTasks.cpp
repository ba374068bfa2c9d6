/*
 * Runs a level's timed building jobs (destroying, restoring, repairing and cleaning) as tasks
 * ticked through run. GWorkTask owns the shared sequence. begin sends a bus of workers along the
 * path, or skips straight to Arrived when no bus starts. Bus tag events and each tick then move
 * state_ through the start of work, the bus leaving and its removal. From arrival on, each tick
 * calls the subclass's advanceWork and refreshes the progress bar. Finishing or cancelling sets
 * Finished and removes the bar; with a building, it also clears the job and posts a GTaskStepEvent
 * that hands back workers_, and materials_ too when a restoring or maintenance task is cancelled.
 */
#include "game/level/tasks/GMaintenanceTasks.h"

#include "engine/audio/SoundManager.h"
#include "engine/core/Event.h"
#include "engine/core/KeyFrame.h"
#include "engine/core/MathRoutines.h"
#include "engine/core/State.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/config/LevelConfig.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"
#include "game/common/GameEvents.h"
#include "game/level/tasks/TaskAnimators.h"
#include "game/world/PathMovers.h"
#include <algorithm>
#include <cmath>

using namespace engine;
using namespace game::WorkTaskState;

namespace game {

namespace {

// The bus speed shared by every work task, passed to startBus in begin.
constexpr float kBusSpeed = 140.0f;

// "<prefix><n>" for the level's setting index.
void playSettingState(BaseNode* node, const char* prefix, const GLevelConfig* level) {
    stringc name(prefix);
    // Without a level config the index is 1, so "DestroySetting" becomes "DestroySetting1".
    name += stringc(level ? level->settingIndex : 1);
    if (node) node->enterStateInChildren(makeNameId(name));
}


}  // namespace

// ---- GWorkTask ----------------------------------------------------------------

const EventMap<GWorkTask>& GWorkTask::getEventMap() { return tagReachedEventMap<GWorkTask>(); }

// Starts nothing itself: each concrete task's constructor calls begin once its own fields are set,
// so GDestructionTask fixes workers_ first.
GWorkTask::GWorkTask(GGameLevelScene* scene, GBuildingNode* building, BaseNode* cargosNode,
                     TemplateCollectionNode* templates, GLevelPath* path, float materials, int32_t workers)
    : GBuildingTask(scene, building, cargosNode, templates, path, materials, workers) {}

void GWorkTask::begin() {
    listen();
    // With a bus started, state_ waits in BusDriving until onEvent70 sees the bus reach its
    // movingTo tag.
    if (startBus(kBusSpeed, true, true)) {
        state_ = BusDriving;
    } else {
        // No path, or no bus to drive it: the workers are there at once.
        state_ = Arrived;
        onArrivedWithoutBus();
    }
    // The bar is created in either case and is removed only on the way to Finished.
    createProgressBar();
}

bool GWorkTask::onEvent70(NodeTagReachedEvent* event) {
    // Only the task's own bus counts, and nothing changes once Finished; the result is false in
    // every case, so the event is never claimed here.
    if (!event || !bus_ || event->getNode() != bus_.get() || state_ == Finished) return false;
    // movingTo is accepted only while driving, so a repeated tag after arrival cannot set Arrived
    // again and restart the work.
    if (event->getName() == TaskNames::movingTo() && state_ == BusDriving) state_ = Arrived;
    else if (event->getName() == TaskNames::movingFrom()) state_ = BusGone;
    return false;
}

bool GWorkTask::run(uint32_t ms) {
    // Keeps the task referenced for the whole tick, even if a call below releases its other
    // references.
    CountedRef<GWorkTask> keep = CountedRef<GWorkTask>::share(this);
    if (bus_) {
        // A local reference keeps the bus alive through update even if bus_ is cleared meanwhile.
        CountedRef<GPathMovableNode> bus = bus_;
        bus->update(ms);
    }
    switch (state_) {
    case Arrived:
        // state_ is set before startWork, so the range check below already advances the work on
        // this tick.
        state_ = WorkStarted;
        startWork();
        break;
    case WorkStarted:
        // The bus is sent back only on the tick after work starts.
        state_ = BusToLeave;
        break;
    case BusToLeave:
        if (bus_) {
            state_ = BusLeaving;
            CountedRef<GPathMovableNode> bus = bus_;
            bus->setState(TaskNames::movingFrom(), nullptr);
        } else {
            // With no bus there is nothing to wait for, so the next tick goes straight to removal.
            state_ = BusGone;
        }
        break;
    case BusGone:
        // Repeats on every later tick while the work is still running.
        removeBus();
        break;
    default:
        break;
    }
    // Relies on the enum placing the working states between Arrived and BusGone, so work advances
    // only there; the bar is not refreshed once advanceWork has set Finished.
    if (state_ >= Arrived && state_ <= BusGone) {
        advanceWork(ms);
        if (state_ != Finished) showProgress(getProgress());
    }
    return state_ != Finished;
}

// ---- GDestructionTask ---------------------------------------------------------

GDestructionTask::GDestructionTask(GGameLevelScene* scene, GBuildingNode* building, BaseNode* cargosNode,
                                   TemplateCollectionNode* templates, GLevelPath* path, int32_t workers)
    : GWorkTask(scene, building, cargosNode, templates, path, 0.0f, 0) {
    // The workers the command takes are fixed now: handing back a number
    // worked out again at the end could create or lose workers.
    if (workers >= 0) workers_ = workers;
    else if (record_) workers_ = record_->destroyWorkersCost(levelConfig());
    begin();
    // Set after begin, so the countdown starts at the full DestroyTime; with no record it is 0.
    remaining_ = record_ ? record_->DestroyTime : 0.0f;
    enterState(building_.get(), "Done");
}

GDestructionTask::~GDestructionTask() = default;

float GDestructionTask::getProgress() { return countdownShare(record_ ? record_->DestroyTime : 0.0f, remaining_); }

void GDestructionTask::onArrivedWithoutBus() {
    if (SoundManager* sounds = getCurrentSoundManager()) sounds->playCue(makeNameId("Destroying"), false, 0);
}

void GDestructionTask::startWork() {
    if (!building_) return;
    building_->setTemplateName(makeNameId("BuildingPlace"));
    playSettingState(building_.get(), "DestroySetting", levelConfig());
    enterState(building_.get(), "Destroy");
    building_->showWorkers(workers_);
    if (buildingFocused()) building_->playStateSound();
}

void GDestructionTask::advanceWork(uint32_t ms) {
    // Counts down by elapsed ms scaled by buildTimeM(). For example, DestroyTime 5000 at factor 1
    // with 16 ms ticks goes negative on tick 313 (5000 - 313*16 = -8).
    remaining_ -= static_cast<float>(ms) * buildTimeM();
    // Work goes on while remaining_ is 0 or above; a DestroyTime of 0 or less ends it on the first
    // tick.
    if (remaining_ >= 0.0f && !(record_ && record_->DestroyTime <= 0.0f)) return;
    remaining_ = 0.0f;
    state_ = Finished;
    removeProgressBar();
    if (!building_) return;
    building_->stopStateSound();
    playSettingState(building_.get(), "DoneSetting", levelConfig());
    enterState(building_.get(), "Done");
    clearOwnJob();
    // Completion is posted before the step event, which returns workers_ with no materials.
    post(new GDestructionCompletedEvent(building_.get()));
    post(new GTaskStepEvent(building_.get(), 0.0f, workers_));
    building_->showWorkers(0);
}

void GDestructionTask::cancel() {
    // Can be cancelled only while a previous record exists to go back to and the task has not
    // finished.
    if (!building_ || !building_->getPreviousRecord() || state_ == Finished) return;
    CountedRef<GDestructionTask> keep = CountedRef<GDestructionTask>::share(this);
    removeBus();
    removeProgressBar();
    state_ = Finished;
    // Taken into a counted reference before setRecord, so the record stays referenced while its
    // Name is read after the switch.
    CountedRef<GBuildingConfig> previous = CountedRef<GBuildingConfig>::share(building_->getPreviousRecord());
    building_->setRecord(previous.get(), true);
    building_->setTemplateName(previous->Name);
    building_->showWorkers(0);
    clearOwnJob();
    building_->followStateSound();
    // Hands back the fixed workers_ but no materials.
    post(new GTaskStepEvent(building_.get(), 0.0f, workers_));
}

// ---- GRestoringTask -----------------------------------------------------------

GRestoringTask::GRestoringTask(GGameLevelScene* scene, GBuildingNode* building, BaseNode* cargosNode,
                               TemplateCollectionNode* templates, GLevelPath* path, float materials,
                               int32_t workers)
    : GWorkTask(scene, building, cargosNode, templates, path, materials, workers) {
    begin();
    remaining_ = record_ ? record_->BuildTime : 0.0f;
    // fittedSpeed_ records the speed the animations are fitted to, so advanceWork can tell when to
    // refit.
    fittedSpeed_ = buildTimeM();
    fitRestoringAnimations();
}

GRestoringTask::~GRestoringTask() = default;

float GRestoringTask::getProgress() { return countdownShare(record_ ? record_->BuildTime : 0.0f, remaining_); }

void GRestoringTask::onArrivedWithoutBus() {
    if (building_) building_->playStateSound();
}

void GRestoringTask::startWork() {
    if (!building_) return;
    enterState(building_.get(), "Restoring");
    building_->showWorkers(workers_);
    if (buildingFocused()) building_->playStateSound();
}

void GRestoringTask::fitRestoringAnimations() {
    const float speed = fittedSpeed_;
    // At a speed of 0 or below the work stands still: nothing to fit to.
    if (!building_ || speed <= 0.0f) return;
    // The key time is the remaining work in ms at this speed: remaining_ 3000 at speed 1.5 gives
    // 2000, so the animation ends with the work. Negative results clamp to 0.
    const uint32_t time = static_cast<uint32_t>(std::max(0, engine::roundedInt(remaining_ / speed)));
    const NameId restoring = makeNameId("Restoring");
    const array<BaseNode*>& children = building_->getChildren();
    for (uint32_t i = 0; i < children.size(); ++i) {
        State* state = children[i]->getState(restoring);
        if (!state) continue;
        const array<Base*>& animators = state->getAnimatorList(State::Animators);
        for (uint32_t j = 0; j < animators.size(); ++j) {
            KeyFrame* keyFrame = asKeyFrame(animators[j]);
            // Only key frames with at least two keys are touched, and only their key 1.
            if (keyFrame && keyFrame->getKeys().size() >= 2) animatorKey(keyFrame, 1)->time = time;
        }
    }
}

void GRestoringTask::advanceWork(uint32_t ms) {
    const float speed = buildTimeM();
    // Refits whenever the speed changes, measured from the countdown left at that moment.
    if (speed != fittedSpeed_) {
        fittedSpeed_ = speed;
        fitRestoringAnimations();
    }
    remaining_ -= static_cast<float>(ms) * speed;
    // As with destruction, a BuildTime of 0 or less finishes on the first tick.
    if (remaining_ >= 0.0f && !(record_ && record_->BuildTime <= 0.0f)) return;
    remaining_ = 0.0f;
    state_ = Finished;
    removeProgressBar();
    if (!building_) return;
    clearOwnJob();
    post(new GRepairCompletedEvent(building_.get()));
    post(new GTaskStepEvent(building_.get(), 0.0f, workers_));
    building_->showWorkers(0);
    building_->followStateSound();
}

void GRestoringTask::cancel() {
    if (!building_ || state_ == Finished) return;
    CountedRef<GRestoringTask> keep = CountedRef<GRestoringTask>::share(this);
    state_ = Finished;
    removeProgressBar();
    clearOwnJob();
    // Cancelling puts the building back to needing restoration and hands back materials_ as well
    // as workers_; completion returns no materials.
    building_->setCondition(GBuildingNode::kNeedsRestoring);
    enterState(building_.get(), "CancelRestoring");
    building_->showWorkers(0);
    // The work's sound would otherwise go on over the ruin.
    building_->followStateSound();
    post(new GTaskStepEvent(building_.get(), materials_, workers_));
}

// ---- GMaintenanceTask ---------------------------------------------------------

GMaintenanceTask::GMaintenanceTask(GGameLevelScene* scene, GBuildingNode* building, BaseNode* cargosNode,
                                   TemplateCollectionNode* templates, GLevelPath* path, float materials,
                                   int32_t workers)
    : GWorkTask(scene, building, cargosNode, templates, path, materials, workers) {}

float GMaintenanceTask::getProgress() {
    const float total = record_ ? record_->RepairTime : 0.0f;
    // A RepairTime of zero or less counts as fully done.
    if (total <= 0.0f) return 1.0f;
    const float progress = workTime_ / total;
    return progress > 1.0f ? 1.0f : progress;
}

void GMaintenanceTask::onStart() {
    if (buildingFocused()) building_->playStateSound();
}

void GMaintenanceTask::onArrivedWithoutBus() {
    if (buildingFocused()) building_->playStateSound();
}

void GMaintenanceTask::startWork() {
    if (building_) building_->showWorkers(workers_);
    onStart();
}

void GMaintenanceTask::advanceWork(uint32_t ms) {
    // Counts up rather than down. RepairTime 2000 at factor 2 with 16 ms ticks adds 32 per tick
    // and finishes on tick 63 (total 2016).
    workTime_ += static_cast<float>(ms) * buildTimeM();
    // Without a record the bound is 0, so the first tick finishes the work.
    if (workTime_ < (record_ ? record_->RepairTime : 0.0f)) return;
    workTime_ = 0.0f;
    state_ = Finished;
    removeProgressBar();
    if (!building_) return;
    clearOwnJob();
    // onComplete is reached only after building_ has been checked, and the subclasses use it
    // unchecked.
    onComplete();
    post(new GTaskStepEvent(building_.get(), 0.0f, workers_));
    building_->showWorkers(0);
}

void GMaintenanceTask::cancel() {
    if (!building_ || state_ == Finished) return;
    CountedRef<GMaintenanceTask> keep = CountedRef<GMaintenanceTask>::share(this);
    state_ = Finished;
    removeProgressBar();
    clearOwnJob();
    building_->showWorkers(0);
    onCancel();
    // Cancelling gives back materials_ too, while completion gives 0.
    post(new GTaskStepEvent(building_.get(), materials_, workers_));
}

// ---- GRepairTask and GCleaningTask --------------------------------------------

GRepairTask::GRepairTask(GGameLevelScene* scene, GBuildingNode* building, BaseNode* cargosNode,
                         TemplateCollectionNode* templates, GLevelPath* path, float materials, int32_t workers)
    : GMaintenanceTask(scene, building, cargosNode, templates, path, materials, workers) {
    begin();
}

GRepairTask::~GRepairTask() = default;

void GRepairTask::onComplete() {
    building_->followStateSound();
    post(new GRepairCompletedEvent(building_.get()));
}

void GRepairTask::onCancel() {
    building_->followStateSound();
    // A cancelled repair leaves the building broken again.
    building_->setCondition(GBuildingNode::kBroken);
}

GCleaningTask::GCleaningTask(GGameLevelScene* scene, GBuildingNode* building, BaseNode* cargosNode,
                             TemplateCollectionNode* templates, GLevelPath* path, float materials, int32_t workers)
    : GMaintenanceTask(scene, building, cargosNode, templates, path, materials, workers) {
    begin();
}

GCleaningTask::~GCleaningTask() = default;

void GCleaningTask::onComplete() {
    building_->followStateSound();
    post(new GCleaningCompletedEvent(building_.get()));
}

void GCleaningTask::onCancel() {
    building_->followStateSound();
    // A cancelled cleaning leaves the building dirty again.
    building_->setCondition(GBuildingNode::kDirty);
}

}  // namespace game
