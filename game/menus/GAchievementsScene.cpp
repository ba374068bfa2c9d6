/*
 * Shows the achievements screen. On activation it first brings the game tracker's purchase
 * counters in line with the shop's purchases, then fill writes every achievement into the bound
 * lists. The all tab has one row per achievement at its own index; the earned and open tabs are
 * counted first and then filled without gaps. Earned rows show the after-description and an
 * already-earned label, while open rows show the before-description and the progress. onLoaded
 * must bind the lists before fill; Back, Escape or Enter closes the scene.
 */
#include "game/menus/GAchievementsScene.h"
#include "engine/content/ProfileStore.h"
#include "engine/controls/ListNode.h"
#include "engine/core/ContentType.h"
#include "engine/core/IContentManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/visual/AtlasTexture.h"
#include "engine/visual/TextNode.h"
#include "game/common/GameServices.h"
#include "game/menus/GShopScene.h"
#include "game/hud/HudText.h"
#include "game/common/AchievementsTracker.h"
#include "game/common/ProfileNumbers.h"

#include <vector>

namespace game {

using namespace engine;

namespace {

// Indices 7 to 9 are the money achievements, whose numbers are formatted by moneyText.
bool isMoneyAchievement(int32_t index) { return index >= 7 && index <= 9; }

bool earned(const AchievementsTracker& tracker, int32_t index) {
    // An achievement counts as earned once progress reaches the threshold, so being equal is
    // enough.
    return tracker.getProgress(index) >= tracker.getThreshold(index);
}

}  // namespace

stringw achievementProgressText(const AchievementsTracker& tracker, int32_t index) {
    // Both halves of the text use the same formatter, chosen by the achievement's index.
    const auto number = [&](int32_t value) { return isMoneyAchievement(index) ? moneyText(value) : grouped(value); };
    stringw text = number(tracker.getProgress(index));
    text += L"/";
    text += number(tracker.getThreshold(index));
    return text;
}

GAchievementsScene::GAchievementsScene(const CreationContext* context, BaseNode* parent, BaseNode* manager,
                                       bool mostDerived)
    : GBaseSceneNode(context, parent, manager, false) {
    linkToParent(parent, mostDerived);
}

void GAchievementsScene::onLoaded() {
    // Cleared first, so a reload that no longer finds a node leaves it null rather than stale.
    allList_ = earnedList_ = openList_ = nullptr;
    earnedText_ = nullptr;
    BaseNode* scene = child(this, "Scene");
    if (!scene) return;
    earnedText_ = childOf<TextNode>(scene, "EarnedText");
    BaseNode* tabs = child(scene, "TabScene");
    allList_ = childOf<ListNode>(child(tabs, "Tab1"), "AchievementsList");
    earnedList_ = childOf<ListNode>(child(tabs, "Tab2"), "AchievementsList");
    openList_ = childOf<ListNode>(child(tabs, "Tab3"), "AchievementsList");
}

void GAchievementsScene::fill(const AchievementsTracker& tracker) {
    IContentManager* content = getContentManager();
    // Each icon is loaded once and shared by the lists that show it.
    std::vector<CountedRef<Content>> icons;
    for (int32_t i = 0; i < AchievementsTracker::kCount; ++i) {
        // A missing content manager or a failed load stores a null entry.
        Content* loaded = content ? content->load(ContentType::AtlasTexture, tracker.getIconPath(i), true) : nullptr;
        icons.push_back(CountedRef<Content>(loaded));
    }
    // A null entry or any content other than an atlas texture yields null.
    const auto icon = [&](int32_t i) { return dynamic_cast<AtlasTextureContent*>(icons[static_cast<size_t>(i)].get()); };
    const auto addOpen = [&](ListNode& list, int32_t item, int32_t i) {
        list.setItemText(item, 0, tracker.getNameKey(i));
        list.setItemText(item, 1, tracker.getDescriptionBeforeKey(i));
        list.setItemText(item, 2, achievementProgressText(tracker, i));
        list.setItemImage(item, 0, icon(i));
    };
    // An earned achievement's row is the same on the all and earned tabs.
    const auto addEarned = [&](ListNode& list, int32_t item, int32_t i) {
        list.setItemText(item, 0, tracker.getNameKey(i));
        list.setItemText(item, 1, tracker.getDescriptionAfterKey(i));
        list.setItemText(item, 2, L"%Achievements_AlreadyEarned%");
        list.setItemImage(item, 0, icon(i));
    };

    if (allList_) {
        // On this tab the row index equals the achievement index.
        allList_->setItemCount(AchievementsTracker::kCount);
        for (int32_t i = 0; i < AchievementsTracker::kCount; ++i) {
            if (earned(tracker, i)) {
                addEarned(*allList_, i, i);
            } else {
                addOpen(*allList_, i, i);
            }
        }
        allList_->updateElements();
    }
    if (earnedList_) {
        int32_t count = 0;
        // Counted first so the item count is set before rows are written; item then packs the
        // earned ones, so achievements 0, 2 and 5 fill rows 0, 1 and 2.
        for (int32_t i = 0; i < AchievementsTracker::kCount; ++i) count += earned(tracker, i) ? 1 : 0;
        earnedList_->setItemCount(count);
        int32_t item = 0;
        for (int32_t i = 0; i < AchievementsTracker::kCount; ++i) {
            if (earned(tracker, i)) addEarned(*earnedList_, item++, i);
        }
        earnedList_->updateElements();
        // An empty list says why it is empty.
        if (TextNode* none = childOf<TextNode>(earnedList_->getParent(), "EmptyText")) none->setVisible(count == 0);
        // The earned total is written only when the earned list is bound: 3 earned reads "3/"
        // followed by kCount.
        if (earnedText_) {
            stringw text = decimalText(count);
            text += L"/";
            text += decimalText(AchievementsTracker::kCount);
            earnedText_->setText(text);
        }
    }
    if (openList_) {
        int32_t count = 0;
        // The open count is the complement of the earned count.
        for (int32_t i = 0; i < AchievementsTracker::kCount; ++i) count += earned(tracker, i) ? 0 : 1;
        openList_->setItemCount(count);
        int32_t item = 0;
        for (int32_t i = 0; i < AchievementsTracker::kCount; ++i) {
            if (!earned(tracker, i)) addOpen(*openList_, item++, i);
        }
        openList_->updateElements();
    }
}

bool GAchievementsScene::onSceneActivated(SceneActivatedEvent* event) {
    GBaseSceneNode::onSceneActivated(event);
    // The base handler runs on every activation, but the lists are filled only when this scene is
    // the one coming up.
    if (!event || event->getSecondScene() != this) return false;
    AchievementsTracker* gameTracker = gameServices() ? gameServices()->getAchievementsTracker() : nullptr;
    if (gameTracker) {
        // The purchase counters follow the player's purchases, as the shop
        // keeps them: a profile saved before the shop was last visited (or
        // by a game that counted the starter upgrades) shows what was bought.
        int32_t bought[AchievementsTracker::kPurchaseCounters];
        // The first kPurchaseCounters counters are touched only when countPurchases succeeds.
        if (countPurchases(bought)) {
            bool changed = false;
            for (int32_t i = 0; i < AchievementsTracker::kPurchaseCounters; ++i) {
                // The difference may be negative: bought 5 against progress 3 adds 2, and bought 2
                // against 3 adds -1, so each counter ends equal to the purchases.
                const int32_t difference = bought[i] - gameTracker->getProgress(i);
                if (difference == 0) continue;
                gameTracker->addProgress(i, difference);
                changed = true;
            }
            // Saved once, and only if some counter moved.
            if (changed) gameTracker->save();
        }
        fill(*gameTracker);
    } else {
        // A local tracker read from the profile's AchievementsProgress; with no current profile it
        // stays as constructed.
        AchievementsTracker tracker;
        if (ProfileParameters* player = getProfileStore().getCurrentProfile())
            tracker.load(readProfileNumbers(player, "AchievementsProgress"));
        fill(tracker);
    }
    return true;
}

void GAchievementsScene::close() { closeScene(0, kNoName, makeNameId("NavBackToSlide")); }

bool GAchievementsScene::onNodePressed(NodePressedEvent* event) {
    if (GBaseSceneNode::onNodePressed(event)) return true;
    // Only BackButton closes the scene; other presses are left unhandled.
    if (!named(event ? event->getNode() : nullptr, "BackButton")) return false;
    close();
    return true;
}

bool GAchievementsScene::onEvent32(KeyUpEvent* event) {
    if (GBaseSceneNode::onEvent32(event)) return true;
    // Escape and Enter both close the scene.
    if (!event || (event->getKey() != KeyCode::Escape && event->getKey() != KeyCode::Enter)) return false;
    close();
    return true;
}

}  // namespace game
