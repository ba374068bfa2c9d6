/*
 * Base of the building tasks: holds counted references to the building, its record, the level's
 * CargosNode and the template collection, plus the delivery path copied as 2D points. Subclasses
 * create their props (bus, progress bar) through instantiate and remove them with
 * removeFromParent, which keeps each node alive across its removal. Results go to the level scene
 * through post. The destructor stops listening and then takes the bus and the bar out of the
 * level.
 */
#include "game/level/tasks/GBuildingTask.h"

#include "engine/audio/SoundManager.h"
#include "engine/controls/BaseProgressBarNode.h"
#include "engine/core/BaseNode.h"
#include "engine/core/Event.h"
#include "engine/core/EventIds.h"
#include "engine/core/Logger.h"
#include "engine/core/TemplateCollectionNode.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/config/LevelConfig.h"
#include "game/config/LevelPaths.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"
#include "game/world/LevelTraffic.h"
#include "game/world/PathMovers.h"

using namespace engine;

namespace game {

namespace TaskNames {
// Each id is made on the first call and kept in a function-local static, so later calls return the
// same id without calling makeNameId again.
NameId movingTo() {
    static const NameId id = makeNameId("MovingTo");
    return id;
}
NameId movingFrom() {
    static const NameId id = makeNameId("MovingFrom");
    return id;
}
}  // namespace TaskNames

// Every task takes the game and node event categories; the full constructor delegates here before
// it sets its fields.
GBuildingTask::GBuildingTask() { setMask(EventCategory::Game | EventCategory::Node); }

GBuildingTask::GBuildingTask(GGameLevelScene* scene, GBuildingNode* building, BaseNode* cargosNode,
                             TemplateCollectionNode* templates, GLevelPath* path, float materials,
                             int32_t workers)
    : GBuildingTask() {
    scene_ = scene;
    building_ = CountedRef<GBuildingNode>::share(building);
    // The record is shared only when the building has one; otherwise record_ stays empty.
    if (building && building->getRecord()) record_ = CountedRef<GBuildingConfig>::share(building->getRecord());
    cargosNode_ = CountedRef<BaseNode>::share(cargosNode);
    templates_ = CountedRef<TemplateCollectionNode>::share(templates);
    if (path) {
        pathPoints_.reserve(path->points.size());
        // Only x and y are kept from each path point; a path with fewer than two points means the
        // task gets no bus.
        for (const PathPoint& point : path->points) pathPoints_.push_back(vector2df(point.x, point.y));
    }
    materials_ = materials;
    workers_ = workers;
}

GBuildingTask::~GBuildingTask() {
    stopListening();
    removeBus();
    removeProgressBar();
}

// The base handles and routes nothing: all three answer false, so an event reaching a plain task
// goes no further through it.
bool GBuildingTask::handleEvent(Event*) { return false; }
bool GBuildingTask::routeToParent(int32_t, Event*) { return false; }
bool GBuildingTask::routeToChildren(int32_t, Event*) { return false; }

void GBuildingTask::listen() {
    // Both guards make listen and stopListening safe to repeat: a second call neither adds this
    // task twice nor removes it twice.
    if (listening_) return;
    listening_ = true;
    if (cargosNode_) cargosNode_->addPostListener(this);
    if (building_) building_->addPostListener(this);
}

void GBuildingTask::stopListening() {
    if (!listening_) return;
    listening_ = false;
    if (cargosNode_) cargosNode_->removePostListener(this);
    if (building_) building_->removePostListener(this);
}

void GBuildingTask::post(Event* adopted) {
    // The counted reference takes over the caller's reference, so the event is released when post
    // returns, even when it is dropped for a null event or scene.
    CountedRef<Event> event(adopted);
    if (!event || !scene_) return;
    // The scene may release this task while handling the event.
    CountedRef<GBuildingTask> keep = CountedRef<GBuildingTask>::share(this);
    EventReceiver* receiver = scene_;
    // The scene tries the event itself first; only when it answers false is it routed on with
    // HandleThenParent.
    if (!receiver->handleEvent(event.get())) receiver->routeToParent(DeliveryMode::HandleThenParent, event.get());
}

GLevelConfig* GBuildingTask::levelConfig() const {
    // The scene's record wins; the building's record is used only when the scene or its record is
    // missing.
    if (scene_ && scene_->levelConfig) return scene_->levelConfig;
    return building_ ? building_->getLevelConfig() : nullptr;
}

float GBuildingTask::buildTimeM() const {
    const GLevelConfig* level = levelConfig();
    // A factor of 1.0 leaves the tick's milliseconds unscaled.
    return level ? level->modifierValues.BuildTimeM : 1.0f;
}

BaseNode* GBuildingTask::instantiate(const char* templateName, BaseNode* parent, bool logMissing) {
    if (!parent) return nullptr;
    // A missing collection is treated like a missing template.
    BaseNode* found = templates_ ? templates_->getTemplate(makeNameId(templateName)) : nullptr;
    if (!found) {
        if (logMissing) {
            logError(stringc("The level template \"") + templateName + "\" is missing");
        }
        return nullptr;
    }
    // The template stays in the collection; the clone is made under the parent with the parent's
    // manager and shown.
    BaseNode* node = found->clone(parent, parent->getManager());
    if (node) node->setVisible(true);
    return node;
}

void GBuildingTask::enterState(BaseNode* node, const char* state) {
    if (node) node->enterStateInChildren(makeNameId(state));
}

void GBuildingTask::removeFromParent(BaseNode* node) {
    if (!node) return;
    // The extra reference keeps the node alive in case removeChild drops the last other reference
    // before this call returns.
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(node);
    if (BaseNode* parent = node->getParent()) parent->removeChild(node);
}

void GBuildingTask::clearOwnJob() {
    if (building_) building_->clearJob(this);
}

bool GBuildingTask::startBus(float speed, bool joinTraffic, bool playCue) {
    if (!hasDeliveryPath() || !cargosNode_) return false;
    BaseNode* node = instantiate("Bus", cargosNode_.get());
    GPathMovableNode* mover = nodeCast<GPathMovableNode>(node);
    // A Bus template of the wrong type is taken out again, so no stray node is left under
    // CargosNode.
    if (!mover) {
        if (node) {
            logError("The level template \"Bus\" is not a path mover");
            removeFromParent(node);
        }
        return false;
    }
    bus_ = CountedRef<GPathMovableNode>::share(mover);
    // The bus joins the scene's traffic only when asked and when the scene has traffic.
    if (joinTraffic && scene_ && scene_->traffic) mover->setTraffic(scene_->traffic, true);
    mover->setSpeed(speed);
    // The outbound trip ends with the tag MovingTo, which subclasses watch for in their
    // tag-reached handler.
    mover->start(pathPoints_, TaskNames::movingTo(), false, false);
    if (playCue) busSound_.play(getCurrentSoundManager(), makeNameId("Bus"));
    return true;
}

void GBuildingTask::driveBusBack() {
    // The same points are driven again, this time passing true as the third argument and ending
    // with the tag MovingFrom.
    if (bus_ && hasDeliveryPath()) bus_->start(pathPoints_, TaskNames::movingFrom(), true, false);
}

void GBuildingTask::removeBus() {
    busSound_.stop();
    if (!bus_) return;
    // The local copy holds the bus while bus_ is cleared and the bus leaves traffic, before it is
    // taken out of its parent.
    CountedRef<GPathMovableNode> bus = bus_;
    bus_.reset();
    bus->setTraffic(nullptr, false);
    removeFromParent(bus.get());
}

void GBuildingTask::createProgressBar() {
    if (!building_) return;
    BaseNode* node = instantiate("ProgressBarOverBuilding", building_.get(), false);
    BaseProgressBarNode* bar = nodeCast<BaseProgressBarNode>(node);
    if (!bar) {
        // A missing template gives a null node, for which removeFromParent does nothing.
        removeFromParent(node);
        return;
    }
    progressBar_ = CountedRef<BaseProgressBarNode>::share(bar);
    bar->applyTemplate();
    bar->setVisible(true);
    bar->setMinValue(0.0f);
    bar->setMaxValue(1.0f);
    bar->setValue(0.0f);
}

void GBuildingTask::showProgress(float value) {
    if (progressBar_) progressBar_->setValue(value);
}

void GBuildingTask::removeProgressBar() {
    if (!progressBar_) return;
    CountedRef<BaseProgressBarNode> bar = progressBar_;
    progressBar_.reset();
    removeFromParent(bar.get());
}

float GBuildingTask::countdownShare(float total, float remaining) {
    // Example: total 4000, remaining 1000 gives (4000 - 1000) / 4000 = 0.75; remaining 5000 gives
    // -0.25, clamped to 0.
    if (total <= 0.0f) return 1.0f;
    const float share = (total - remaining) / total;
    return share < 0.0f ? 0.0f : (share > 1.0f ? 1.0f : share);
}

bool GBuildingTask::buildingFocused() const { return building_ && building_->isFocused(); }

}  // namespace game
