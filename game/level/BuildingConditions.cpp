// Conditions (broken, dirty, to restore, waiting for a service), the
// operating test, and the active features with their timers, payments,
// icons and events.
#include "game/config/UpgradesConfiguration.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"

#include <cmath>

using namespace engine;

namespace game {

namespace {

// Tracks a building's condition and the timers of its active features. setCondition swaps the
// condition icon, and countAsMended hides the condition and a maintenance job, then later puts
// both back. isOperating gates updateFeatures. On each tick, updateFeatures moves every feature
// from active to recharging to ready, pays boosted income in quarters, drives the feature icon's
// states and fill, and posts income, feature-used and service-completed events. Feature states are
// indexed in step with the record's ActiveFeatures, and indices outside those lists are refused or
// given fixed fallback values.
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
// Feature icon layers: the fill grows over the frame's height.
constexpr float kFeatureIconWidth = 28.0f;
// The icon is 26 tall, and the fill layer's top edge moves between 3 and 23 of it (see
// showFeatureIconProgress).
constexpr float kFeatureIconHeight = 26.0f;

// The icon template a condition shows, or null for none.
const char* conditionIconName(int32_t condition) {
    // A bus visit request shares the repair icon with a broken building. Any other condition,
    // kNoCondition included, shows no icon.
    switch (condition) {
    case GBuildingNode::kBroken:
    case GBuildingNode::kBusVisitRequest:
        return "RepairIcon";
    case GBuildingNode::kDirty:
        return "DirtyIcon";
    default:
        return nullptr;
    }
}

}  // namespace

// condition_ is stored before anything else, so the condition changes even when no template is
// there to draw its icon.
void GBuildingNode::setCondition(int32_t condition) {
    condition_ = condition;
    if (conditionIcon_) {
        // The old icon is held here while conditionIcon_ drops it, so it is still referenced when
        // it is taken out of its parent.
        CountedRef<BaseNode> old;
        old = conditionIcon_;
        conditionIcon_.reset();
        if (BaseNode* parent = old->getParent()) parent->removeChild(old.get());
    }
    const char* iconName = conditionIconName(condition);
    if (!iconName || !templates()) return;
    if (BaseNode* icon = instantiate(iconName, this, false)) {
        icon->setVisible(true);
        icon->setTintColor(SColor(kOpaqueWhite));
        icon->setState(makeNameId("Active"), nullptr);
        conditionIcon_ = CountedRef<BaseNode>::share(icon);
    }
}

// Calling this with the value already in force does nothing, so the saved pair is never
// overwritten by the already-cleared values.
void GBuildingNode::countAsMended(bool mended) {
    if (mended == countedAsMended_) return;
    countedAsMended_ = mended;
    if (mended) {
        unmendedCondition_ = condition_;
        unmendedJobState_ = jobState_;
        // condition_ is written directly rather than through setCondition, so the condition icon
        // stays as it was.
        condition_ = kNoCondition;
        if (jobState_ == kMaintenanceJob) jobState_ = kNoJob;
    } else {
        // Restores exactly what was saved, discarding any condition or job set in between.
        condition_ = unmendedCondition_;
        jobState_ = unmendedJobState_;
    }
}

// Every test must pass: visible, a record with a level above 0, owned by the player, not for sale
// and no condition.
bool GBuildingNode::isOperating() const {
    if (!isVisible() || !record_) return false;
    if (record_->Level <= 0 || !ownedByPlayer_ || forSale_ || condition_ != kNoCondition) return false;
    // Type 0 buildings and buildings without active features operate only with no job. The others
    // keep operating through a service or feature job.
    if (record_->Type == 0 || record_->ActiveFeatures.empty()) return jobState_ == kNoJob;
    return jobState_ == kNoJob || jobState_ == kServiceJob || jobState_ == kFeatureJob;
}

bool GBuildingNode::isFeatureAvailable(int32_t index) const {
    if (!record_ || index < 0 || static_cast<size_t>(index) >= record_->ActiveFeatures.size()) return false;
    // Availability is asked of the level scene by the record's name and the feature index. With no
    // scene or no availability, the feature counts as unavailable.
    const LevelAvailability* availability = levelScene_ ? levelScene_->availability : nullptr;
    return availability && availability->isFeatureAvailable(record_->Name, index);
}

int32_t GBuildingNode::featureState(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= featureStates_.size()) return kFeatureRecharging;
    return featureStates_[static_cast<size_t>(index)].state;
}

float GBuildingNode::featureProgress(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= featureStates_.size()) return 1.0f;
    const FeatureState& entry = featureStates_[static_cast<size_t>(index)];
    // While active, the fill falls from 1 to 0 over the duration. While recharging, it rises from
    // 0 to 1 over the recharge: 10000 ms with 2500 ms left gives 1 - 0.25 = 0.75. A zero or
    // unknown time gives 0.
    if (entry.state == kFeatureReady) return 1.0f;
    const bool known = record_ && static_cast<size_t>(index) < record_->ActiveFeatures.size();
    const GActiveFeatureConfig* feature = known ? &record_->ActiveFeatures[static_cast<size_t>(index)] : nullptr;
    if (entry.state == kFeatureActive) {
        const int32_t duration = feature ? feature->durationTime : 0;
        return duration > 0 ? static_cast<float>(entry.remaining) / static_cast<float>(duration) : 0.0f;
    }
    const int32_t recharge = feature ? feature->rechargeTime : 0;
    return recharge > 0 ? 1.0f - static_cast<float>(entry.remaining) / static_cast<float>(recharge) : 0.0f;
}

void GBuildingNode::activateFeature(int32_t index) {
    if (index < 0 || !record_) return;
    const size_t i = static_cast<size_t>(index);
    if (i >= featureStates_.size() || i >= record_->ActiveFeatures.size()) return;
    FeatureState& entry = featureStates_[i];
    // Only a ready feature starts; an active or recharging one is left alone.
    if (entry.state != kFeatureReady) return;
    const GActiveFeatureConfig& feature = record_->ActiveFeatures[i];
    entry.state = kFeatureActive;
    entry.remaining = feature.durationTime;
    entry.boost = false;
    entry.paymentsLeft = 0;
    if (feature.carries(kBoostIncomeFeature)) {
        entry.boost = true;
        // The first boosted payment falls a quarter into the run, and later ones every third of
        // the duration (set in updateFeatures). For example, 8000 ms gives a first payment after
        // 2000 ms, then one every 2666 ms, and one more when the run ends.
        entry.boostCountdown = feature.durationTime / 4;
        entry.paymentsLeft = kRunPayments;
    }
    enterStateInChildren(featureStateName(i, false));
    if (BaseNode* icon = getFeatureIcon(index)) icon->enterStateInChildren(makeNameId("Active"));
}

void GBuildingNode::updateFeatures(int32_t ms) {
    // Nothing counts down while the building isn't operating, so feature timers pause while it is
    // broken, for sale or busy with a job.
    if (!isOperating()) return;
    // Keeps this building referenced for the whole loop, through all the events it posts.
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    for (size_t i = 0; i < featureStates_.size(); ++i) {
        if (featureStates_[i].state == kFeatureReady) continue;
        const bool known = record_ && i < record_->ActiveFeatures.size();
        const int32_t duration = known ? record_->ActiveFeatures[i].durationTime : 0;
        const int32_t recharge = known ? record_->ActiveFeatures[i].rechargeTime : 0;
        const int32_t index = static_cast<int32_t>(i);
        BaseNode* icon = getFeatureIcon(index);
        // Each payment uses the guests the feature pays for at that moment.
        const auto quarterPayment = [this, i]() {
            if (i < featureStates_.size() && featureStates_[i].paymentsLeft > 0) --featureStates_[i].paymentsLeft;
            // Each payment is a quarter of the boost guests times ServeBoostedIncome: 10 guests at
            // 40 pay 100.
            const float amount = 0.25f * static_cast<float>(boostGuests()) * record_->ServeBoostedIncome;
            postGameEvent(new GIncomeEvent(this, amount));
        };

        if (featureStates_[i].state == kFeatureActive && featureStates_[i].boost) {
            featureStates_[i].boostCountdown -= ms;
            if (featureStates_[i].boostCountdown < 0) {
                featureStates_[i].boostCountdown = duration / 3;
                quarterPayment();
                // The level's answer may have given the building a new record.
                if (i >= featureStates_.size()) return;
            }
        }
        // The reference is taken only after the payment, because the payment's event can change
        // featureStates_.
        FeatureState& entry = featureStates_[i];
        entry.remaining -= ms;
        float fill = 0.0f;
        if (entry.remaining > 0) {
            fill = featureProgress(index);
        } else {
            // Overshoot is dropped. An active run passes into recharging with the full recharge
            // time, and a finished recharge makes the feature ready.
            entry.remaining = 0;
            if (entry.state == kFeatureActive) {
                entry.state = kFeatureRecharging;
                entry.remaining = recharge;
                const bool boosted = entry.boost;
                enterStateInChildren(featureStateName(i, true));
                followStateSound();
                if (icon) icon->enterStateInChildren(makeNameId("Recharging"));
                // A boosted run makes one last payment as it ends.
                if (boosted) quarterPayment();
                // The building's clock is the one place that reports the end
                // of an active period, whatever task shows the feature.
                postGameEvent(new GFeatureUsedEvent(this, index));
                fill = 0.0f;
            } else {
                entry.state = kFeatureReady;
                if (icon) icon->enterStateInChildren(makeNameId("Ready"));
                // The end of a recharge is reported as a completed service.
                postGameEvent(new GServiceCompletedEvent(this));
                fill = 1.0f;
            }
        }
        if (icon) showFeatureIconProgress(icon, fill);
    }
}

// Needs the frame as child 0 and the fill as child 1, both sprites. Zero progress shows the full
// frame and hides the fill. Otherwise, d = floor((1 - progress) * 20 + 0.5) + 3 splits the
// 26-pixel height. Progress 0.5 gives d 13, so the frame takes 13 and the fill the bottom 13.
// Progress 1 gives d 3 and a fill 23 high.
void GBuildingNode::showFeatureIconProgress(BaseNode* icon, float progress) {
    if (!icon || icon->getChildCount() < 2) return;
    SpriteNode* frame = nodeCast<SpriteNode>(icon->getChild(0));
    SpriteNode* fill = nodeCast<SpriteNode>(icon->getChild(1));
    if (!frame || !fill) return;
    if (progress <= 0.0f) {
        frame->setBounds(vector3df(kFeatureIconWidth, kFeatureIconHeight, 0.0f));
        fill->setVisible(false);
        return;
    }
    const float d = std::floor((1.0f - progress) * 20.0f + 0.5f) + 3.0f;
    frame->setBounds(vector3df(kFeatureIconWidth, d, 0.0f));
    fill->setVisible(true);
    fill->setPosition(vector3df(0.0f, d, 0.01f));
    fill->setBounds(vector3df(kFeatureIconWidth, kFeatureIconHeight - d, 0.0f));
    fill->setImagePivotPoint(0.0f, d);
    frame->setImageStretchY(3);
    fill->setImageStretchY(3);
}

}  // namespace game
