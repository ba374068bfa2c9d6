/*
 * Drives a construction as three counters, one each for the helicopter, the bus and the site, plus
 * an overall state for the closing star effect. The constructor creates the props from the level
 * templates and sets each counter to its first step, or to a finished value when the prop is
 * missing. Tag-reached and state-finished events from the props only move a counter to an ended
 * value; run, once per tick, turns those values into the next animation and counts the work time.
 * The site waits for both deliveries before it works, and finish or cancel posts the result events
 * and clears the building's job.
 */
#include "game/level/tasks/GConstructionTask.h"

#include "engine/audio/SoundCue.h"
#include "engine/audio/SoundManager.h"
#include "engine/controls/BaseProgressBarNode.h"
#include "engine/core/ControlNode.h"
#include "engine/core/Event.h"
#include "engine/core/Logger.h"
#include "engine/core/MathRoutines.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/visual/SpriteNode.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"
#include "game/common/GameEvents.h"
#include "game/level/tasks/TaskAnimators.h"
#include "game/world/PathMovers.h"
#include <cstring>

using namespace engine;

namespace game {

namespace {

// The helicopter hovers this far from the building's origin, above the
// building in the draw order.
const vector2df kHoverOffset(104.0f, -57.0f);
// The hover point's depth; both ends of the flight share it.
constexpr float kHoverDepth = 2000.0f;
// Distance flown on each side of the hover point, so the whole flight spans twice this length
// along one line.
constexpr float kFlightLeg = 1000.0f;
constexpr float kHelicopterSpeed = 300.0f;
constexpr float kBusSpeed = 140.0f;
// The post-build animations run this long after the work.
constexpr float kPostBuildMs = 1500.0f;
constexpr float kStarEffectDepth = 3000.0f;
// A faint additive lift of the body (body sprites blend additively) that
// marks the place as being worked on until the new look replaces the body.
constexpr uint32_t kConstructionBodyTint = 0xFF202020u;

struct Direction {
    int32_t angle;
    const char* state;
};
// Indexed by chooseDirection. The angle turns the flight leg, and the state name is entered on the
// helicopter's children and prefixes its unloading states, as in RightUp_Unloading.
const Direction kDirections[4] = {{-30, "RightUp"}, {30, "RightDown"}, {210, "LeftUp"}, {150, "LeftDown"}};

NameId nameOf(const char* text) { return makeNameId(text); }

// A substring test on the name's text, used where a state name carries the direction prefix.
bool nameContains(NameId name, const char* part) {
    const stringc& text = nameOfId(name);
    return std::strstr(text.c_str(), part) != nullptr;
}

}  // namespace

// Tag-reached events go to onEvent70 and state-finished events to onEvent74; both only set
// counters that run later acts on.
const EventMap<GConstructionTask>& GConstructionTask::getEventMap() {
    static const EventMap<GConstructionTask> map({
        {EventId::NodeTagReachedEvent,
         [](GConstructionTask& task, Event* e) { return task.onEvent70(dynamic_cast<NodeTagReachedEvent*>(e)); }},
        {EventId::NodeStateFinishedEvent,
         [](GConstructionTask& task, Event* e) {
             return task.onEvent74(dynamic_cast<NodeStateFinishedEvent*>(e));
         }},
    });
    return map;
}

GConstructionTask::GConstructionTask(GGameLevelScene* scene, GBuildingNode* building, GBuildingConfig* newRecord,
                                     BaseNode* cargosNode, TemplateCollectionNode* templates, GLevelPath* path,
                                     float materials, int32_t workers)
    : GBuildingTask(scene, building, cargosNode, templates, path, materials, workers),
      newRecord_(CountedRef<GBuildingConfig>::share(newRecord)) {
    // The props are made under CargosNode and under the building, the two nodes this task listens
    // to.
    listen();

    // The helicopter brings the cargo. Without one the cargo counts as
    // delivered, so that the construction still ends after its time.
    BaseNode* heliNode = instantiate("Helicopter", cargosNode_.get());
    if (GPathMovableNode* heli = nodeCast<GPathMovableNode>(heliNode)) {
        helicopter_ = CountedRef<GPathMovableNode>::share(heli);
        heliState_ = HeliFlyingIn;
        setupHelicopterFlight();
        heli->setState(TaskNames::movingTo(), nullptr);
        heliSound_.play(getCurrentSoundManager(), nameOf("Helicopter"));
    } else {
        if (heliNode) {
            logError("The level template \"Helicopter\" is not a path mover");
            removeFromParent(heliNode);
        }
        // HeliRemoved is above 6, so delivered() counts the cargo as there.
        heliState_ = HeliRemoved;
    }

    // The bus brings the workers; without a path (or a bus) they are there.
    if (startBus(kBusSpeed, true, true)) {
        busState_ = BusDriving;
    } else {
        busState_ = BusLeftOrAbsent;
        // bus_ stays empty, so advanceBus returns at once, and BusLeftOrAbsent (11) already counts
        // as delivered.
        if (building_) building_->showWorkers(workers_);
    }

    if (building_) {
        ControlNode* root = building_->getTemplateRoot();
        // The selector is swapped only when the collection has ConstructionSelector; otherwise the
        // old one stays.
        if (root && templates_ && templates_->getTemplate(nameOf("ConstructionSelector"))) {
            const NameId selectorName = nameOf("Selector");
            if (BaseNode* old = root->findChild(selectorName, 1)) {
                oldSelector_ = CountedRef<BaseNode>::share(old);
                removeFromParent(old);
            }
            BaseNode* selector = instantiate("ConstructionSelector", root);
            if (SpriteNode* sprite = nodeCast<SpriteNode>(selector)) sprite->setBlendType(1);
            if (selector) {
                selector->setState(nameOf("Focus"), nullptr);
                // The new selector takes the name Selector, which setBodyVisible skips, so it
                // stays shown while the body is hidden.
                selector->setName(selectorName);
            }
        }
        building_->tintBody(SColor(kConstructionBodyTint));

        site_ = CountedRef<BaseNode>::share(instantiate("Construction", building_.get()));
    }
    if (site_) {
        // site_ is only made inside the building branch, so building_ is set here; depth follows
        // the building's X, e.g. X 500 gives 0.5.
        site_->setPosition(vector3df(0.0f, 0.0f, building_->getPosition().X / 1000.0f));
        siteState_ = SitePreBuild1;
        enterState(site_.get(), "PreBuild1");
        // The cargo stays hidden until the helicopter unloads; a missing Cargo template is not
        // logged.
        cargo_ = CountedRef<BaseNode>::share(instantiate("Cargo", site_.get(), false));
        if (cargo_) {
            cargo_->setVisible(false);
            siteBar_ = CountedRef<BaseProgressBarNode>::share(
                nodeCast<BaseProgressBarNode>(cargo_->findChild(nameOf("ProgressBar"), 1)));
            if (siteBar_ && templates_) {
                // The bar gets a NodeEvent34 carrying the template collection before its range is
                // set to 0..1.
                CountedRef<NodeEvent34> changed(new NodeEvent34(templates_.get()));
                siteBar_->handleEvent(changed.get());
                siteBar_->setMaxValue(1.0f);
                siteBar_->setValue(0.0f);
            }
        }
    } else {
        // No site to animate: the work alone is timed, once delivered.
        siteState_ = SiteBuild;
    }

    // The star effect stays hidden until finish needs it; a missing template is not logged.
    starEffect_ = CountedRef<BaseNode>::share(instantiate("LevelStarEffect", cargosNode_.get(), false));
    if (starEffect_) starEffect_->setVisible(false);

    // Post-build time is part of the total. Example: BuildTime 6000 gives a total of 7500, so
    // progress reads 0.8 when the work itself is done.
    total_ = (newRecord_ ? newRecord_->BuildTime : 0.0f) + kPostBuildMs;
    elapsed_ = 0.0f;
    if (building_) enterState(building_.get(), "Done");
}

GConstructionTask::~GConstructionTask() {
    // The base destructor runs afterwards and removes the bus and the progress bar.
    stopListening();
    removeHelicopter();
    removeSite();
    removeStarEffect();
}

float GConstructionTask::getProgress() {
    // Without a new record, or with a total of 0 or below, the task reports itself complete.
    if (!newRecord_ || total_ <= 0.0f) return 1.0f;
    const float progress = elapsed_ / total_;
    return progress < 1.0f ? progress : 1.0f;
}

int32_t GConstructionTask::chooseDirection(const vector2df& p) {
    RandomGenerator& random = getRandomGenerator();
    // Splits the hover point into a 3x3 grid. Example: (500, 300) gives column 1 and row 1, where
    // any of the four directions may be drawn.
    const int32_t column = p.X <= 341.0f ? 0 : (p.X <= 682.0f ? 1 : 2);
    const int32_t row = p.Y <= 210.0f ? 0 : (p.Y <= 420.0f ? 1 : 2);
    if (row == 0) {
        if (column == 0) return 2;
        // Gives 0 or 2, RightUp or LeftUp.
        if (column == 1) return 2 * static_cast<int32_t>(random.nextMWC() & 1u);
        return 0;
    }
    if (row == 1) {
        if (column == 0) return (random.nextMWC() & 1u) ? 3 : 2;
        if (column == 1) return static_cast<int32_t>(random.nextMWC() & 3u);
        return static_cast<int32_t>(random.nextMWC() & 1u);
    }
    if (column == 0) return 3;
    if (column == 1) return (random.nextMWC() & 1u) ? 3 : 1;
    return 1;
}

void GConstructionTask::setupHelicopterFlight() {
    if (!helicopter_ || !building_) return;
    const vector3df& at = building_->getPosition();
    const vector3df hover(at.X + kHoverOffset.X, at.Y + kHoverOffset.Y, at.Z + kHoverDepth);
    const Direction& direction = kDirections[chooseDirection(vector2df(hover.X, hover.Y))];
    vector2df leg(kFlightLeg, 0.0f);
    rotateVector2dDegrees(leg, direction.angle);
    // The start and end lie on opposite sides of the hover point, so the helicopter passes through
    // it in a straight line.
    const vector3df from(hover.X - leg.X, hover.Y - leg.Y, hover.Z);
    const vector3df to(hover.X + leg.X, hover.Y + leg.Y, hover.Z);

    direction_ = nameOf(direction.state);
    helicopter_->enterStateInChildren(direction_);
    helicopter_->setPosition(from);

    // 1000 / 300 * 1000 = 3333.33, truncated to 3333 ms per leg.
    const uint32_t legMs = static_cast<uint32_t>(kFlightLeg / kHelicopterSpeed * 1000.0f);
    const NameId mover = nameOf("Mover");
    const struct {
        NameId state;
        vector3df start, end;
    } legs[2] = {{TaskNames::movingTo(), from, hover}, {TaskNames::movingFrom(), hover, to}};
    for (const auto& flight : legs) {
        KeyFrame* animator = stateKeyFrame(helicopter_.get(), flight.state, mover);
        // A leg whose Mover animator is missing or has fewer than two keys keeps its template
        // keys.
        if (!animator || animator->getKeys().size() < 2) continue;
        setKeyVector(animator, 0, "Position", flight.start);
        setKeyVector(animator, 1, "Position", flight.end);
        // Only the end key's time is set, so each leg takes legMs whatever the template held.
        animatorKey(animator, 1)->time = legMs;
    }
}

void GConstructionTask::enterDirectionState(const char* suffix) {
    if (!helicopter_) return;
    // Example: direction RightDown with suffix _Unloading enters RightDown_Unloading.
    stringc name = nameOfId(direction_);
    name += suffix;
    helicopter_->enterStateInChildren(makeNameId(name));
}

void GConstructionTask::setBodyVisible(bool visible) {
    ControlNode* root = building_ ? building_->getTemplateRoot() : nullptr;
    if (!root) return;
    // Made once; these three children keep their visibility while the rest of the body is hidden
    // or shown.
    static const NameId kept[3] = {nameOf("Selector"), nameOf("WorkersText"), nameOf("SmileIcon")};
    const array<BaseNode*>& children = root->getChildren();
    for (uint32_t i = 0; i < children.size(); ++i) {
        BaseNode* child = children[i];
        const NameId name = child->getName();
        if (name == kept[0] || name == kept[1] || name == kept[2]) continue;
        child->setVisible(visible);
    }
}

bool GConstructionTask::run(uint32_t ms) {
    // finish and cancel post events, and the scene may release this task while handling them.
    CountedRef<GConstructionTask> keep = CountedRef<GConstructionTask>::share(this);
    advanceHelicopter();
    advanceBus(ms);
    advanceSite(ms);
    // The site's bar follows the overall progress only while the cargo that holds it exists.
    if (siteBar_ && cargo_) siteBar_->setValue(getProgress());

    const bool heliDone = !helicopter_;
    const bool busDone = !bus_;
    // Finished only when the helicopter and bus are gone, the site is finished and the star effect
    // is over (overall state 2).
    return !(heliDone && busDone && siteState_ == SiteFinished && overallState_ == 2);
}

void GConstructionTask::advanceHelicopter() {
    if (!helicopter_) return;
    switch (heliState_) {
    // Each case acts on a value set by onEvent70 or onEvent74 and moves to the next step, so each
    // animation is entered once.
    case HeliArrived:
        heliState_ = HeliUnloadBegins;
        enterDirectionState("_BeforeUnloading");
        break;
    case HeliFirstStageEnded:
        heliState_ = HeliUnloading;
        enterDirectionState("_Unloading");
        break;
    case HeliUnloadingEnded: {
        heliState_ = HeliAfterUnloading;
        enterDirectionState("_AfterUnloading");
        // The load leaves the helicopter and appears at the site, turned by the flight direction.
        if (BaseNode* load = helicopter_->findChild(nameOf("Cargo"), 1)) load->setVisible(false);
        if (BaseNode* shadow = helicopter_->findChild(nameOf("CargoShadow"), 1)) shadow->setVisible(false);
        if (cargo_) {
            cargo_->setVisible(true);
            cargo_->setState(direction_, nullptr);
        }
        break;
    }
    case HeliEnded:
        heliState_ = HeliFlyingAway;
        helicopter_->setState(TaskNames::movingFrom(), nullptr);
        break;
    case HeliGone:
        heliState_ = HeliRemoved;
        // HeliRemoved is not handled again, so the helicopter is removed once.
        removeHelicopter();
        break;
    default:
        break;
    }
}

void GConstructionTask::advanceBus(uint32_t ms) {
    if (!bus_) return;
    CountedRef<GPathMovableNode> bus = bus_;
    // The bus moves by the tick's milliseconds before its counter is checked.
    bus->update(ms);
    switch (busState_) {
    case BusDriving:
        // With two points or fewer left on its path, the bus is switched to the MovingFrom state.
        if (bus->getPath().size() <= 2) {
            busState_ = BusTwoPointsLeft;
            bus->setState(TaskNames::movingFrom(), nullptr);
        }
        break;
    case BusArrived:
        if (building_) building_->showWorkers(workers_);
        busState_ = BusWorkersShown;
        break;
    case BusLeftOrAbsent:
        // Reached either from the bus's MovingFrom tag or from cancel; the bus is removed on this
        // tick.
        busState_ = BusRemoved;
        removeBus();
        break;
    default:
        break;
    }
}

void GConstructionTask::advanceSite(uint32_t ms) {
    if (!building_) return;
    // Work time is scaled by the level factor: a tick of 16 ms with a factor of 2 adds 32.
    const float speed = buildTimeM();
    switch (siteState_) {
    case SitePreBuild1Ended:
        siteState_ = SitePreBuild2;
        enterState(site_.get(), "PreBuild2");
        // The old body is hidden once PreBuild2 starts; the new look shows it again.
        setBodyVisible(false);
        break;
    case SitePreBuild2Ended:
        siteState_ = SiteBuild;
        enterState(site_.get(), "Build");
        break;
    case SiteBuild:
        // Work starts only when the cargo is unloaded and the workers have arrived.
        if (delivered()) {
            siteState_ = SiteWorking;
            building_->showWorkers(workers_);
            enterState(site_.get(), "Working");
            if (buildingFocused()) building_->playStateSound();
        }
        break;
    case SiteWorking:
        if (delivered()) elapsed_ += static_cast<float>(ms) * speed;
        // Without a new record, the work counts as done at once.
        if (!newRecord_ || elapsed_ >= newRecord_->BuildTime) siteState_ = SiteWorkDone;
        break;
    case SiteWorkDone:
        if (!site_) {
            // Nothing to animate: take the new look and finish at once.
            setBodyVisible(true);
            takeLook(newRecord_.get());
            if (buildingFocused()) building_->setState(nameOf("Focus"), nullptr);
            building_->showWorkers(workers_);
            finish();
            break;
        }
        siteState_ = SiteWaitingPostBuild;
        enterState(site_.get(), "PostBuild1");
        // The cargo and its bar are removed as PostBuild1 starts; siteBar_ belongs to the cargo,
        // so it is dropped too.
        removeFromParent(cargo_.get());
        cargo_.reset();
        siteBar_.reset();
        break;
    case SiteWaitingPostBuild:
        // Post-build time also counts, so progress moves toward 1 during the closing animations.
        elapsed_ += static_cast<float>(ms) * speed;
        break;
    case SitePostBuild1Ended:
        // The counter goes back to waiting, so the next step comes from PostBuild2 finishing.
        siteState_ = SiteWaitingPostBuild;
        enterState(site_.get(), "PostBuild2");
        setBodyVisible(true);
        takeLook(newRecord_.get());
        if (buildingFocused()) building_->setState(nameOf("Focus"), nullptr);
        building_->showWorkers(workers_);
        // Only a Type 0 record above level 1 with a star effect gets this star update before
        // finish.
        if (starEffect_ && newRecord_ && newRecord_->Type == 0 && newRecord_->Level > 1) {
            building_->updateStars(0, -1);
        }
        break;
    case SitePostBuild2Ended:
        finish();
        break;
    default:
        break;
    }
}

void GConstructionTask::takeLook(const GBuildingConfig* record) {
    if (record) building_->setTemplateName(record->Name);
    // The body sprites placed with the building keep their tint across a
    // new template: take the construction's lift off them too.
    building_->tintBody(SColor(GBuildingNode::kNeutralBodyTint));
}

void GConstructionTask::finish() {
    siteState_ = SiteFinished;
    building_->stopStateSound();
    removeSite();
    enterState(building_.get(), "AfterBuild");
    // The level frees the place with the completion; only this task's own
    // job is cleared, never one that replaced it.
    clearOwnJob();
    // Completion is posted first, then a step event with no materials, since nothing is handed
    // back.
    post(new GBuildingCompletedEvent(building_.get(), newRecord_.get()));
    post(new GTaskStepEvent(building_.get(), 0.0f, workers_));
    building_->showWorkers(0);

    const int32_t level = newRecord_ ? newRecord_->Level : 0;
    // Without a star to play, the task is done at once.
    if (!starEffect_ || !newRecord_ || newRecord_->Type != 0 || level < 2) {
        building_->updateStars(-1, -1);
        overallState_ = 2;
        return;
    }
    // Example: level 3 gives updateStars(2, 2) before the effect plays.
    building_->updateStars(level - 1, level - 1);
    overallState_ = 1;
    const vector3df at = building_->levelStarPosition();
    starEffect_->setPosition(vector3df(at.X, at.Y, kStarEffectDepth));
    starEffect_->setVisible(true);
    enterState(starEffect_.get(), "Activate");
}

void GConstructionTask::cancel() {
    // A cancel needs a previous record to revert to and does nothing once the site has finished.
    if (!building_ || !building_->getPreviousRecord() || siteState_ == SiteFinished) return;
    CountedRef<GConstructionTask> keep = CountedRef<GConstructionTask>::share(this);
    // The helicopter and bus are not removed here; their counters make the next run remove them.
    if (helicopter_) heliState_ = HeliGone;
    if (bus_) busState_ = BusLeftOrAbsent;
    siteState_ = SiteFinished;
    building_->stopStateSound();
    removeSite();
    removeStarEffect();
    CountedRef<GBuildingConfig> previous = CountedRef<GBuildingConfig>::share(building_->getPreviousRecord());
    // The building returns to its previous record and look.
    building_->setRecord(previous.get(), true);
    takeLook(previous.get());
    building_->showWorkers(0);
    clearOwnJob();
    // Unlike finish, the materials are handed back with the workers.
    post(new GTaskStepEvent(building_.get(), materials_, workers_));
    overallState_ = 2;
}

bool GConstructionTask::onEvent70(NodeTagReachedEvent* event) {
    if (!event) return false;
    BaseNode* node = event->getNode();
    const NameId tag = event->getName();
    if (helicopter_ && node == helicopter_.get()) {
        if (tag == TaskNames::movingTo()) heliState_ = HeliArrived;
        else if (tag == TaskNames::movingFrom()) heliState_ = HeliGone;
    } else if (bus_ && node == bus_.get()) {
        if (tag == TaskNames::movingTo()) busState_ = BusArrived;
        else if (tag == TaskNames::movingFrom()) busState_ = BusLeftOrAbsent;
    }
    // Answers false so the event is not consumed here.
    return false;
}

bool GConstructionTask::onEvent74(NodeStateFinishedEvent* event) {
    if (!event) return false;
    BaseNode* node = event->getNode();
    const NameId state = event->getName();
    // Maps a finished unloading state to the next counter value, e.g. RightUp_Unloading gives 7
    // (HeliUnloadingEnded).
    auto unloadStep = [state](int32_t& counter) {
        if (nameContains(state, "_BeforeUnloading")) counter = HeliFirstStageEnded;
        else if (nameContains(state, "_Unloading")) counter = HeliUnloadingEnded;
        else if (nameContains(state, "_AfterUnloading")) counter = HeliEnded;
    };
    if (helicopter_ && node == helicopter_.get()) {
        unloadStep(heliState_);
    } else if (bus_ && node == bus_.get()) {
        // The bus counter uses the same mapping as the helicopter.
        unloadStep(busState_);
    } else if (site_ && node == site_.get()) {
        if (state == nameOf("PreBuild1")) siteState_ = SitePreBuild1Ended;
        else if (state == nameOf("PreBuild2")) siteState_ = SitePreBuild2Ended;
        else if (state == nameOf("PostBuild1")) siteState_ = SitePostBuild1Ended;
        else if (state == nameOf("PostBuild2")) siteState_ = SitePostBuild2Ended;
    } else if (building_ && node == building_.get()) {
        // The site's work may also be ended by the building's own "Build".
        if (state == nameOf("Build") && siteState_ == SiteWorking) siteState_ = SiteWorkDone;
    } else if (starEffect_ && node == starEffect_.get()) {
        // The star effect's Activate ending closes the task's last strand.
        if (state == nameOf("Activate") && overallState_ == 1) {
            if (building_) building_->updateStars(-1, -1);
            overallState_ = 2;
            removeStarEffect();
        }
    }
    return false;
}

void GConstructionTask::removeHelicopter() {
    // The sound is stopped with 1000 even when no helicopter is left.
    heliSound_.stop(1000);
    if (!helicopter_) return;
    CountedRef<GPathMovableNode> heli = helicopter_;
    helicopter_.reset();
    removeFromParent(heli.get());
}

void GConstructionTask::removeSite() {
    // The cargo and its bar are released even when there is no site to remove.
    cargo_.reset();
    siteBar_.reset();
    if (!site_) return;
    CountedRef<BaseNode> site = site_;
    site_.reset();
    removeFromParent(site.get());
}

void GConstructionTask::removeStarEffect() {
    if (!starEffect_) return;
    CountedRef<BaseNode> effect = starEffect_;
    starEffect_.reset();
    removeFromParent(effect.get());
}

}  // namespace game
