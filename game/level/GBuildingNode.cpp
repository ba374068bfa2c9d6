// The building node: binding of its overlays, record and job bookkeeping,
// ownership, stars and workers, sounds, input and its own clock. Service,
// income and sale are in BuildingService.cpp; conditions and features in
// BuildingConditions.cpp.
#include "game/level/GBuildingNode.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/Logger.h"
#include "engine/core/MathRoutines.h"
#include "engine/core/PropertyData.h"
#include "engine/core/PropertySet.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/core/TimerScheduler.h"
#include "engine/visual/AtlasTexture.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/config/UpgradesConfiguration.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/tasks/GBuildingTask.h"

#include <cmath>
#include <string>

using namespace engine;

namespace game {

namespace {

// The multiplying tint that leaves what is drawn unchanged; used to reset the node's and the
// template root's tint.
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
// Fade length handed to the sound handle's stop, so the state loop fades out over a second instead
// of cutting off.
constexpr int32_t kStateSoundFadeMs = 1000;

// The entries below are added only to GBuildingNode's table, so the owner they are called with is
// a building (or a type derived from it).
GBuildingNode& buildingOf(PropertyTableOwner& o) { return static_cast<GBuildingNode&>(o); }

// Goes through setOwned rather than the field, so reading the property also enters Owned or
// NotOwned and refreshes the stars and feature icons.
void setOwnedEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
    buildingOf(o).setOwned(boolFromProperty(v));
}
CountedRef<IPropertyData> getOwnedEntry(PropertyTableOwner& o) {
    return CountedRef<IPropertyData>(makeBoolProperty(buildingOf(o).isOwnedByThePlayer()));
}
// Goes through setLuckinessType, so whatever that setter does also runs when the property is read.
void setLuckinessEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
    buildingOf(o).setLuckinessType(intFromProperty(v));
}
CountedRef<IPropertyData> getLuckinessEntry(PropertyTableOwner& o) {
    return CountedRef<IPropertyData>(makeIntProperty(buildingOf(o).getLuckinessType()));
}

NameId nameId(const char* name) { return makeNameId(name); }

// Looks only at direct children and tolerates a null node, so callers can pass a template root
// that is missing.
BaseNode* childNamed(const BaseNode* node, const char* name) { return node ? directChild(*node, name) : nullptr; }

}  // namespace

// Index 0 gives "Feature1", or "Feature1Stop" with stop; index 1 gives "Feature2" or
// "Feature2Stop".
NameId GBuildingNode::featureStateName(size_t index, bool stop) {
    std::string name = "Feature" + std::to_string(index + 1);
    if (stop) name += "Stop";
    return makeNameId(name.c_str());
}

// The base is built with mostDerived false and the link to the parent is made here, after the
// period is set, with the caller's flag. record_ starts as an empty record, so it is never null
// before setRecord.
GBuildingNode::GBuildingNode(const CreationContext* context, BaseNode* parent, BaseNode* manager, bool mostDerived)
    : ControlNode(context, parent, manager, false), record_(new GBuildingConfig()) {
    // The 50 ms period is what onTimer receives and passes to onTick.
    setPeriod(kTickMs);
    linkToParent(parent, mostDerived);
}

// The timer leaves its scheduler with the TimerListener part.
GBuildingNode::~GBuildingNode() { stopStateSound(); }

// ---- Properties ------------------------------------------------------------------

const PropertyTable& GBuildingNode::classPropertyTable() {
    // Built once, on the first call; the base table is appended first, then the two building
    // entries.
    static const PropertyTable table = [] {
        PropertyTable t;
        appendPropertyTable(t, ControlNode::classPropertyTable());
        t.add("IsOwnedByThePlayer", &setOwnedEntry, &getOwnedEntry);
        t.add("LuckinessType", &setLuckinessEntry, &getLuckinessEntry);
        return t;
    }();
    return table;
}

const PropertyTable& GBuildingNode::getPropertyTable() const { return classPropertyTable(); }

// Only values away from the default are written: an unowned building or a luckiness of 0 leaves no
// entry.
void GBuildingNode::writeProperties(PropertySet* set) {
    if (!set) return;
    ControlNode::writeProperties(set);
    if (ownedByPlayer_) set->setBool("IsOwnedByThePlayer", true);
    if (luckinessType_ != 0) set->addInt("LuckinessType", luckinessType_);
}

void GBuildingNode::readProperties(PropertySet* set) {
    if (!set) return;
    ControlNode::readProperties(set);
    // Each key is applied only when present and through its setter, so a missing key keeps the
    // current value instead of resetting it.
    if (set->indexOf("IsOwnedByThePlayer") >= 0) setOwned(set->getBool("IsOwnedByThePlayer"));
    if (set->indexOf("LuckinessType") >= 0) setLuckinessType(set->getInt("LuckinessType"));
}

// The base copy always runs; a source that is not a building, or the node itself, stops after it.
// record_ is shared with the source, not copied, until setRecord gives this building its own copy.
void GBuildingNode::copyFrom(BaseNode* source, BaseNode* manager) {
    ControlNode::copyFrom(source, manager);
    GBuildingNode* other = nodeCast<GBuildingNode>(source);
    if (!other || other == this) return;
    ownedByPlayer_ = other->ownedByPlayer_;
    luckinessType_ = other->luckinessType_;
    record_ = other->record_;
}

// ---- Template binding ----------------------------------------------------------------

TemplateCollectionNode* GBuildingNode::templates() const {
    BaseNode* manager = getManager();
    // Without a manager there is no collection, and instantiate then makes nothing.
    return manager ? manager->getTemplateCollection() : nullptr;
}

BaseNode* GBuildingNode::instantiate(const char* templateName, BaseNode* parent, bool ghost) {
    TemplateCollectionNode* collection = templates();
    BaseNode* found = collection ? collection->getTemplate(nameId(templateName)) : nullptr;
    // Null when the collection, the template or the parent is missing; the clone joins the parent
    // under the parent's manager.
    if (!found || !parent) return nullptr;
    BaseNode* node = found->clone(parent, parent->getManager());
    // Marked after it joined: it stays a drawn child but is neither copied
    // with the building nor written with the level.
    if (node && ghost) node->setGhost(true);
    return node;
}

// The scene is needed at the end for its timer scheduler.
void GBuildingNode::applyTemplate() {
    if (!getOwnerScene()) return;
    // Holds a reference to the node for the whole rebinding.
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    ControlNode::applyTemplate();
    ControlNode* root = getTemplateRoot();
    if (root) {
        if (levelConfig_) {
            // For example, settingIndex 2 enters "Setting2" in the children before "Done";
            // setOwned then reapplies Owned or NotOwned to the fresh tree.
            enterStateInChildren(makeNameId(("Setting" + std::to_string(levelConfig_->settingIndex)).c_str()));
        }
        enterStateInChildren(nameId("Done"));
        setOwned(ownedByPlayer_);
    }

    // SmileIcon: the building's own, else the template's, else an instance.
    smileIcon_.reset();
    // A made node that turns out not to be a TextNode is removed again at once.
    TextNode* smile = nodeCast<TextNode>(childNamed(this, "SmileIcon"));
    if (!smile) smile = nodeCast<TextNode>(childNamed(root, "SmileIcon"));
    bool madeSmile = false;
    if (!smile && root) {
        BaseNode* made = instantiate("SmileIcon", root, true);
        smile = nodeCast<TextNode>(made);
        if (made && !smile) root->removeChild(made);
        madeSmile = smile != nullptr;
    }
    if (smile) {
        // The home position is kept for placeOverlayIcons even when the smile is then hidden.
        // Without luckiness, smileIcon_ stays null; a smile made here is removed, one found in the
        // tree stays hidden.
        smileIconHome_ = smile->getPosition();
        if (levelConfig_ && levelConfig_->isBuildingPlaceLuckinessOn) {
            smileIcon_ = CountedRef<TextNode>::share(smile);
        } else {
            smile->setVisible(false);
            if (madeSmile) root->removeChild(smile);
        }
    }

    // Each of these overlays is made only while its reference is empty, so a second applyTemplate
    // adds no duplicates.
    if (!phoneIcon_) {
        if (BaseNode* phone = instantiate("PhoneIcon", this, true)) {
            phone->setVisible(false);
            phoneIcon_ = CountedRef<BaseNode>::share(phone);
        }
    }
    if (!forSaleNode_) {
        BaseNode* sale = childNamed(this, "ForSaleNode");
        if (!sale) sale = instantiate("ForSaleNode", this, true);
        if (sale) {
            sale->setVisible(false);
            forSaleNode_ = CountedRef<BaseNode>::share(sale);
            // priceText_ stays null when the sale node has no PriceText child.
            priceText_ = nodeCast<TextNode>(childNamed(sale, "PriceText"));
        }
    }

    // The selector is looked up afresh under the template root each time; a focused building shows
    // Focus and a neutral root tint at once.
    selector_ = childNamed(root, "Selector");
    if (selector_ && isFocused()) {
        selector_->setState(nameId("Focus"), nullptr);
        root->setTintColor(SColor(kOpaqueWhite));
    }

    // The serve area is left out of picking by pictureDepthAt.
    if (!serveArea_) {
        if (BaseNode* area = instantiate("ServeArea", this, true)) {
            area->setVisible(false);
            serveArea_ = CountedRef<BaseNode>::share(area);
        }
    }

    // Stars are rebound on each apply: only SpriteNode children of StarIcons count, in child
    // order, so stars_[0] is star 1.
    starIcons_.reset();
    stars_.clear();
    if (levelConfig_ && levelConfig_->isBuildingLevelOn) {
        if (BaseNode* icons = childNamed(root, "StarIcons")) {
            icons->setVisible(true);
            starIcons_ = CountedRef<BaseNode>::share(icons);
            for (uint32_t i = 0; i < icons->getChildCount(); ++i) {
                if (SpriteNode* star = nodeCast<SpriteNode>(icons->getChild(i))) stars_.push_back(star);
            }
        }
    }

    workersText_.reset();
    TextNode* workers = nodeCast<TextNode>(childNamed(this, "WorkersText"));
    if (!workers) workers = nodeCast<TextNode>(childNamed(root, "WorkersText"));
    // Same lookup order as the smile, but the home position is taken only for a text made here;
    // while workersTextHome_ stays zero, placeOverlayIcons moves neither overlay.
    if (!workers && root) {
        BaseNode* made = instantiate("WorkersText", root, true);
        workers = nodeCast<TextNode>(made);
        if (made && !workers) root->removeChild(made);
        if (workers) workersTextHome_ = workers->getPosition();
    }
    if (workers) {
        workers->setVisible(false);
        workersText_ = CountedRef<TextNode>::share(workers);
    }

    if (!feature1Icon_) {
        if (BaseNode* icon = instantiate("Feature1Icon", this, true)) {
            icon->setVisible(false);
            feature1Icon_ = CountedRef<BaseNode>::share(icon);
            // These homes are where updateFeatureIcons places one or two icons.
            feature1IconHome_ = icon->getPosition();
        }
    }
    if (!feature2Icon_) {
        if (BaseNode* icon = instantiate("Feature2Icon", this, true)) {
            icon->setVisible(false);
            feature2Icon_ = CountedRef<BaseNode>::share(icon);
            feature2IconHome_ = icon->getPosition();
        }
    }
    if (!moneyBurst_) {
        if (BaseNode* burst = instantiate("MoneyBurst", this, true)) {
            burst->setVisible(false);
            moneyBurst_ = CountedRef<BaseNode>::share(burst);
        }
    }

    // The current state is pushed into the newly bound overlays: stars, smile, feature icons,
    // sale, buy request and condition, in that order.
    updateStars(-1, -1);
    updateSmileIcon();
    updateFeatureIcons();
    setForSale(forSale_);
    setBuyRequestPending(buyRequestPending_);
    setCondition(condition_);

    TimerScheduler* scheduler = getOwnerScene()->getTimerScheduler();
    // The timer is moved only when the scene's scheduler differs from the one it has, so a
    // repeated apply does not register it again.
    if (scheduler != TimerListener::getTimerScheduler()) setTimerScheduler(scheduler);
}

// ---- Record and job ----------------------------------------------------------------------

void GBuildingNode::setRecord(GBuildingConfig* record, bool restore) {
    // A null record is logged and ignored: both the record and the previous record stay as they
    // were.
    if (!record) {
        getLogger().log("A building place was given no building record; it keeps its own",
                        nameOfId(getName()).c_str(), LOG_ERROR);
        return;
    }
    // The old record becomes the previous one before the copy is taken; updateStars reads it
    // during a construction job.
    previousRecord_ = record_;
    record_.reset(record->copy());
    // What stands here now is no longer a preview.
    previewRecord_.reset();
    const std::vector<GActiveFeatureConfig>& features = record_->ActiveFeatures;

    if (restore) {
        // The condition and features saved by saveState return with boost and payments cleared; an
        // active feature is stopped and turned into a recharge as long as the share of its
        // duration already used.
        if (condition_ != savedCondition_) setCondition(savedCondition_);
        featureStates_ = savedFeatureStates_;
        for (size_t i = 0; i < featureStates_.size(); ++i) {
            FeatureState& entry = featureStates_[i];
            entry.boost = false;
            entry.boostCountdown = 0;
            entry.paymentsLeft = 0;
            if (entry.state != kFeatureActive) continue;
            const int32_t index = static_cast<int32_t>(i);
            enterStateInChildren(featureStateName(i, true));
            stopStateSound();
            const GActiveFeatureConfig* feature = i < features.size() ? &features[i] : nullptr;
            const int32_t recharge = feature ? feature->rechargeTime : 0;
            // A feature without a running time has used all of it.
            const double used = feature && feature->durationTime > 0
                                    ? 1.0 - static_cast<double>(entry.remaining) / feature->durationTime
                                    : 1.0;
            entry.state = kFeatureRecharging;
            entry.remaining = saturatingInt(used * recharge);
            if (BaseNode* icon = getFeatureIcon(index)) icon->enterStateInChildren(nameId("Recharging"));
        }
    } else {
        // With a new record, every feature slot starts ready and both icons show full progress and
        // Ready.
        featureStates_.assign(features.size(), FeatureState());
        for (BaseNode* icon : {feature1Icon_.get(), feature2Icon_.get()}) {
            if (!icon) continue;
            showFeatureIconProgress(icon, 1.0f);
            icon->enterStateInChildren(nameId("Ready"));
        }
    }

    // A record Type of 3 or more sets kNeedsRestoring; a Type 2 record with a serve-area income
    // bonus on an unowned place becomes dirty when the level marks unowned decorations dirty.
    // Otherwise the condition is left as it is.
    if (record_->Type >= 3) {
        setCondition(kNeedsRestoring);
    } else if (record_->Type == 2 && record_->ServeAreaIncomeBonus > 0.0f && !ownedByPlayer_ && levelConfig_ &&
               levelConfig_->isNotOwnedDecorationsDirty) {
        setCondition(kDirty);
    }
    updateStars(-1, -1);
    updateSmileIcon();
    claimServedBuildings();
}

// A snapshot that a later setRecord with restore brings back.
void GBuildingNode::saveState() {
    savedCondition_ = condition_;
    savedFeatureStates_ = featureStates_;
}

void GBuildingNode::setJob(int32_t jobState, GBuildingTask* job) {
    // A destruction enters Feature<n>Stop for each active feature before the job is stored; the
    // feature states themselves stay as they are.
    if (jobState == kDestructionJob) {
        for (size_t i = 0; i < featureStates_.size(); ++i) {
            if (featureStates_[i].state == kFeatureActive) {
                enterStateInChildren(featureStateName(i, true));
            }
        }
    }
    jobState_ = jobState;
    job_ = job;
    updateStars(-1, -1);
    updateSmileIcon();
    updateFeatureIcons();
}

bool GBuildingNode::clearJob(GBuildingTask* task) {
    // A null task or one that is not the running job returns false and leaves the job alone.
    if (!task || task != job_) return false;
    setJob(kNoJob, nullptr);
    followStateSound();
    return true;
}

void GBuildingNode::cancelJob() {
    if (!job_) return;
    // keep holds the task through cancel, even if cancel clears job_ along the way.
    CountedRef<GBuildingTask> keep = CountedRef<GBuildingTask>::share(job_);
    keep->cancel();
}

float GBuildingNode::jobProgress() const {
    if (jobState_ == kNoJob) return 1.0f;
    if (!job_) return 0.0f;
    return job_->getProgress();
}

// ---- Ownership and overlays ----------------------------------------------------------------

void GBuildingNode::setOwned(bool owned) {
    // The node's own tint is reset on every call; only an owned building also resets its template
    // root's tint.
    ownedByPlayer_ = owned;
    // The node's own tint multiplies everything it draws; the body's additive
    // highlight is tintBody's and stays as it is.
    setTintColor(SColor(kOpaqueWhite));
    if (owned) {
        enterStateInChildren(nameId("Owned"));
        if (ControlNode* root = getTemplateRoot()) root->setTintColor(SColor(kOpaqueWhite));
    } else {
        enterStateInChildren(nameId("NotOwned"));
    }
    updateStars(-1, -1);
    updateFeatureIcons();
}

void GBuildingNode::updateStars(int32_t stars, int32_t hiddenIndex) {
    if (!starIcons_) return;
    if (stars == -1) {
        // -1 takes the record's Level, or the previous record's during a construction, so the
        // stars show what stands until the job ends.
        if (jobState_ == kConstructionJob) {
            stars = previousRecord_ ? previousRecord_->Level : 0;
        } else {
            stars = record_ ? record_->Level : 0;
        }
    }
    // Hidden for an unowned building, for zero stars, without a record, or when the record's Type
    // is not 0.
    if (!ownedByPlayer_ || stars == 0 || !record_ || record_->Type != 0) {
        starIcons_->setVisible(false);
        return;
    }
    starIcons_->setVisible(true);
    CountedRef<AtlasTextureContent> empty(loadAtlasTexture(getContentManager(), "levels/common/Stars/EmptyStar.png", true));
    CountedRef<AtlasTextureContent> filled(
        loadAtlasTexture(getContentManager(), "levels/common/Stars/FilledStar.png", true));
    // A star stands for each upgrade the kind has: slots past its top level
    // stay hidden, so that a building at its top shows no empty star.
    const BuildingsConfiguration* buildings = levelScene_ ? levelScene_->buildingsConfiguration : nullptr;
    // Without a buildings configuration every slot counts as an upgrade. Example: topLevel 4 gives
    // 3 upgrades, so slots 1 to 3 show and slot 4 hides.
    const int32_t upgrades = buildings ? buildings->topLevel(record_.get()) - 1 : static_cast<int32_t>(stars_.size());
    for (size_t i = 0; i < stars_.size(); ++i) {
        const int32_t number = static_cast<int32_t>(i) + 1;
        SpriteNode* star = stars_[i];
        if (number == hiddenIndex || number > upgrades) {
            star->setVisible(false);
            continue;
        }
        star->setVisible(true);
        // A star is filled only when its number is below stars: Level 3 fills stars 1 and 2 and
        // leaves star 3 empty; Level 1 fills none.
        AtlasTextureContent* texture = number < stars ? filled.get() : empty.get();
        if (texture) star->setAtlasTexture(texture);
    }
}

void GBuildingNode::showWorkers(int32_t workers) {
    if (workersText_) {
        if (workers != 0) {
            // Example: 3 shows "x3".
            workersText_->setText(stringw(L"x") + stringw(workers));
            workersText_->setVisible(true);
        } else {
            workersText_->setVisible(false);
        }
    }
    // Runs even when the text is missing; it also refreshes the feature icons, which a visible
    // workers text hides.
    placeOverlayIcons();
}

void GBuildingNode::placeOverlayIcons() {
    // A home within 1e-6 of zero on every axis counts as never recorded.
    const auto isZero = [](const vector3df& v) {
        return std::fabs(v.X) <= 1e-6f && std::fabs(v.Y) <= 1e-6f && std::fabs(v.Z) <= 1e-6f;
    };
    // Positions change only once both homes are known: with the smile shown, both sit at their
    // homes; without it, the workers text takes the smile's place.
    if (!isZero(smileIconHome_) && !isZero(workersTextHome_)) {
        const bool smileShown = smileIcon_ && smileIcon_->isVisible();
        const bool workersShown = workersText_ && workersText_->isVisible();
        if (smileShown) {
            smileIcon_->setPosition(smileIconHome_);
            if (workersShown) workersText_->setPosition(workersTextHome_);
        } else if (workersShown) {
            workersText_->setPosition(smileIconHome_);
        }
    }
    updateFeatureIcons();
}

BaseNode* GBuildingNode::getFeatureIcon(int32_t index) const {
    // Any index other than 0 gives the second icon.
    return index == 0 ? feature1Icon_.get() : feature2Icon_.get();
}

void GBuildingNode::updateFeatureIcons() {
    bool show1 = isFeatureAvailable(0);
    bool show2 = isFeatureAvailable(1);
    // Both icons hide while the workers text shows, for an unowned or non-operating building,
    // without a record, or for a record of Type 5.
    const bool blocked = (workersText_ && workersText_->isVisible()) || !ownedByPlayer_ || !isOperating() ||
                         !record_ || record_->Type == 5;
    if (blocked) show1 = show2 = false;
    if (feature1Icon_) feature1Icon_->setVisible(show1);
    if (feature2Icon_) feature2Icon_->setVisible(show2);
    // A template collection may lack either icon: a feature without its icon
    // is simply not shown.
    if (!feature1Icon_) show1 = false;
    if (!feature2Icon_) show2 = false;
    // Two icons stand at their homes; a single one goes midway between them, e.g. homes (0,0) and
    // (40,0) put it at (20,0).
    if (show1 && show2) {
        feature1Icon_->setPosition(feature1IconHome_);
        feature2Icon_->setPosition(feature2IconHome_);
    } else if (show1 || show2) {
        BaseNode* icon = show1 ? feature1Icon_.get() : feature2Icon_.get();
        if (icon) icon->setPosition((feature1IconHome_ + feature2IconHome_) * 0.5f);
    }
}

void GBuildingNode::notifySelection() {
    // Only a focused building posts; the event is handled here first, then goes on to the parent.
    if (!isFocused()) return;
    CountedRef<Event> event(new GBuildingSelectionEvent(this, this));
    postToParent(DeliveryMode::HandleThenParent, event.get());
}

vector3df GBuildingNode::levelStarPosition() const {
    // Level 3 gives stars_[1], the second star, the last one updateStars fills; Level 1 or below
    // gives zero.
    const int32_t index = record_ ? record_->Level - 2 : -1;
    if (!starIcons_ || index < 0 || static_cast<size_t>(index) >= stars_.size()) return vector3df(0.0f, 0.0f, 0.0f);
    const SpriteNode* star = stars_[static_cast<size_t>(index)];
    // The building, star row and star positions are summed with half the star's bounds; X and Y
    // are truncated toward zero and Z is kept.
    const vector3df p = starIcons_->getPosition() + getPosition() + star->getPosition() + star->getBounds() * 0.5f;
    return vector3df(std::trunc(p.X), std::trunc(p.Y), p.Z);
}

// ---- Sounds ---------------------------------------------------------------------------------

void GBuildingNode::playStateSound() {
    NameId cue = kNoName;
    const NameId type = record_ ? record_->Name : kNoName;
    const int32_t level = record_ ? record_->Level : 0;
    const int32_t recordType = record_ ? record_->Type : 0;
    const NameId selected = record_ ? record_->SelectedSoundCueName : kNoName;
    // An active feature wins over the job: three named types have their own cue, others play the
    // selected cue. Otherwise the job decides, and a service or feature job leaves no cue.
    if (featureState(0) == kFeatureActive || featureState(1) == kFeatureActive) {
        if (type == nameId("TruckStation")) {
            cue = nameId("FeatureFactory");
        } else if (type == nameId("REAgency")) {
            cue = nameId("FeatureREAgency");
        } else if (type == nameId("PRAgency")) {
            cue = nameId("FeaturePRAgency");
        } else {
            cue = selected;
        }
    } else if (jobState_ == kNoJob) {
        cue = selected;
    } else if (jobState_ == kConstructionJob) {
        cue = nameId(level > 1 ? "Upgrading" : "Building");
    } else if (jobState_ == kDestructionJob) {
        cue = nameId("Destroying");
    } else if (jobState_ == kMaintenanceJob) {
        cue = nameId(recordType == 1 || recordType == 2 ? "CleaningDecoration" : "Building");
    }

    const SoundCue* playing = stateSound_.get();
    // A cue of the same name still in a non-zero state keeps playing, so repeated calls do not
    // restart the loop.
    if (playing && playing->getName() == cue && playing->getState() != 0) return;
    stopStateSound();
    // With no cue, the old sound fades and nothing new starts.
    if (cue == kNoName) return;
    stateSound_.play(getCurrentSoundManager(), cue);
}

void GBuildingNode::stopStateSound() { stateSound_.stop(kStateSoundFadeMs); }

void GBuildingNode::followStateSound() {
    if (isFocused()) {
        playStateSound();
    } else {
        stopStateSound();
    }
}

// ---- Clock, states and input -------------------------------------------------------------------

bool GBuildingNode::isLevelPaused() const { return levelScene_ && levelScene_->paused; }

bool GBuildingNode::onTick(uint32_t ms) {
    // A paused level skips the tick but returns true, so the timer keeps running. The clocks
    // saturate instead of overflowing, and the sale is updated before the features.
    if (isLevelPaused()) return true;
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    const int32_t step = static_cast<int32_t>(ms);
    sinceMoneyLetter_ = saturatingAdd(sinceMoneyLetter_, step);
    sinceCondition_ = saturatingAdd(sinceCondition_, step);
    updateSale(step);
    updateFeatures(step);
    return true;
}

void GBuildingNode::postGameEvent(Event* adopted) {
    // The event is adopted first, so it is released even when there is no scene.
    CountedRef<Event> event(adopted);
    if (!levelScene_) return;
    CountedRef<BaseNode> keepScene = CountedRef<BaseNode>::share(levelScene_);
    // The scene handles it first; only when it returns false does it go on to the scene's parent.
    if (!levelScene_->handleEvent(event.get())) levelScene_->routeToParent(DeliveryMode::HandleThenParent, event.get());
}

bool GBuildingNode::onEvent74(NodeStateFinishedEvent* event) {
    if (event && event->getNode()) {
        BaseNode* node = event->getNode();
        const NameId state = event->getName();
        // Either disappear state ending removes the letter; keep holds it so that it survives its
        // own removeChild.
        if (node->getName() == nameId("MoneyLetter") &&
            (state == nameId("Disappear") || state == nameId("DisappearHit"))) {
            // The letter may be held by nothing but its parent.
            CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(node);
            if (BaseNode* parent = node->getParent()) parent->removeChild(node);
            return true;
        }
    }
    return ControlNode::onEvent74(event);
}

void GBuildingNode::applyPressState() { enterControlState(controlStateNames().press); }

void GBuildingNode::applyHoverState() {
    const ControlStateNames& n = controlStateNames();
    if (isHovered()) {
        // Focus and hover together pick one of four control states.
        enterControlState(isFocused() ? n.focusHover : n.normalHover);
    } else {
        enterControlState(isFocused() ? n.focusKillHover : n.normalKillHover);
    }
}

void GBuildingNode::applyFocusState() {
    // While a press is pending the focus look waits, so it does not overwrite the press look.
    if (isPressPending()) return;
    enterControlState(isFocused() ? controlStateNames().focus : controlStateNames().killFocus);
}

namespace {

// The greatest draw depth among the nodes of the subtree whose own drawing
// covers the point. A control is looked into (its template and children)
// rather than asked, since it would answer for its whole template at its own
// depth.
void deepestHit(BaseNode* node, const vector2df& point, const BaseNode* skipped, float& depth, bool& found) {
    // A null, skipped, invisible or unhittable node is left out together with all its children.
    if (!node || node == skipped || !node->isVisible() || !node->canBeHit()) return;
    if (ControlNode* control = nodeCast<ControlNode>(node)) {
        deepestHit(control->getTemplateRoot(), point, skipped, depth, found);
    } else if (node->hitTest(point)) {
        // Element 14 of the absolute transform is the depth compared; the greatest one found wins.
        const float at = node->getAbsoluteTransform()[14];
        if (!found || at > depth) depth = at;
        found = true;
    }
    // Children are searched for controls too, after their template root.
    for (uint32_t i = 0; i < node->getChildCount(); ++i) deepestHit(node->getChild(i), point, skipped, depth, found);
}

}  // namespace

bool GBuildingNode::pictureDepthAt(const vector2df& point, float& depth) {
    if (!isVisible()) return false;
    // depth is written only where something is hit; the template root and each child are searched
    // with the serve area skipped.
    bool found = false;
    deepestHit(getTemplateRoot(), point, serveArea_.get(), depth, found);
    for (uint32_t i = 0; i < getChildCount(); ++i) deepestHit(getChild(i), point, serveArea_.get(), depth, found);
    return found;
}

bool GBuildingNode::isPickedAt(const vector2df& point) {
    float own = 0.0f;
    if (!pictureDepthAt(point, own)) return false;
    bool after = false;
    for (GBuildingNode* other : levelBuildings()) {
        if (other == this) {
            after = true;
            continue;
        }
        float theirs = 0.0f;
        if (!other || !other->pictureDepthAt(point, theirs)) continue;
        // Example: if this building and one after it in levelBuildings both draw at depth 5 under
        // the point, the later one is on top and this returns false; an earlier one at 5 does not
        // block it.
        if (theirs > own || (theirs == own && after)) return false;
    }
    return true;
}

bool GBuildingNode::onEvent20(MouseMoveEvent* event) {
    // Without hover tracking nothing changes; otherwise hover follows picking, and the event is
    // consumed only when the building is picked.
    if (!event || !getHoverTrack()) return false;
    const vector2df point(static_cast<float>(event->getX()), static_cast<float>(event->getY()));
    const bool picked = isPickedAt(point);
    setHovered(picked);
    return picked;
}

bool GBuildingNode::onEvent21(LeftButtonDownEvent* event) {
    if (!event) return false;
    const vector2df point(static_cast<float>(event->getX()), static_cast<float>(event->getY()));
    // A press outside belongs to another building: answering it here would
    // keep it from the building under the pointer.
    if (!isEnabled() || !isPickedAt(point)) return false;
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    // setPressed is called only when not already pressed.
    if (!isPressed()) setPressed(true);
    return true;
}

bool GBuildingNode::onEvent24(LeftButtonUpEvent* event) {
    if (!event) return false;
    const vector2df point(static_cast<float>(event->getX()), static_cast<float>(event->getY()));
    // A release off the building clears the press; press() fires only for a picked release after a
    // press here.
    if (!isEnabled() || !isPickedAt(point)) {
        setPressed(false);
    } else if (isPressed()) {
        press();
    }
    // Always false, so every building sees the release and can clear its own press.
    return false;
}

}  // namespace game
