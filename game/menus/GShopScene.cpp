/*
 * The shop where the current player spends money, reckoned as the sum of their scores minus the
 * price of every upgrade they own, on the upgrades listed in the catalogue. onLoaded binds the
 * shop buttons and the score, hint and highlight nodes; activation then marks the upgrades the
 * selected level needs, sets every button's price, bought, locked and enabled look, and chooses a
 * tutorial. A purchase appends the upgrade's name to the profile's "BoughtUpgrades" list and runs
 * the same refresh, which also brings the tracker's purchase counters up to date and queues any
 * achievements reached. Queued pop-ups open one at a time only while the shop is on top and still,
 * and the tutorial starts after them. Hovering a button moves the hint to it.
 */
#include "game/menus/GShopScene.h"
#include "engine/core/MathRoutines.h"
#include "engine/audio/SoundManager.h"
#include "engine/content/Dictionary.h"
#include "engine/content/ProfileStore.h"
#include "engine/core/IContentManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/Logger.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/core/TextRoutines.h"
#include "engine/io/FileSystem.h"
#include "engine/platform/EngineDevice.h"
#include "engine/visual/TextNode.h"
#include "game/common/GameServices.h"
#include "game/common/ProfileNumbers.h"
#include "game/config/ConfigReading.h"
#include "game/config/UpgradesConfiguration.h"
#include "game/flow/GAchievementUnlockedScene.h"
#include "game/common/AchievementsTracker.h"
#include "game/menus/GShopButton.h"
#include "game/tutorial/GTutorial.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace game {

using namespace engine;

namespace {

// Key code compared with the released key: in developer mode this key gives the player every
// upgrade in the catalogue (onEvent32).
constexpr int32_t kKeyU = 85;
const char* const kAchievementScene = "scenes/AchievementUnlockedScene.oscn";
// Consecutive pairs share one place in the shop: the even entry is a base upgrade's button and the
// next one its second stage, and refresh shows exactly one of each pair.
const char* const kFeatureNames[GShopScene::kFeatureButtons] = {
    "AquaPark", "AquaParkFeature2", "TruckStation", "TruckStationFeature2", "REAgency", "REAgencyFeature2"};

// Null when the game services are missing; every caller here checks for that.
UpgradesConfiguration* catalogue() { return gameServices() ? gameServices()->getUpgradesConfiguration() : nullptr; }

// Null for a missing button, a missing catalogue, a button with no upgrade name, or a name the
// catalogue lacks.
Upgrade* upgradeOf(const GShopButton* button) {
    UpgradesConfiguration* upgrades = catalogue();
    if (!upgrades || !button || button->getUpgradeName() == kNoName) return nullptr;
    return upgrades->find(button->getUpgradeName());
}

// The names the player owns: those bought plus every free upgrade. A name
// stored twice (a hand-edited profile) is owned once and paid once.
array<NameId> ownedUpgrades(ProfileParameters* player) {
    array<NameId> owned;
    // Skips kNoName and repeats by a linear search, so the result keeps first-seen order: stored
    // purchases first, then the free upgrades not already listed.
    auto add = [&owned](NameId name) {
        if (name == kNoName) return;
        for (uint32_t i = 0; i < owned.size(); ++i) {
            if (owned[i] == name) return;
        }
        owned.push_back(name);
    };
    // Without a player the stored list is empty, and only the free upgrades count as owned.
    const array<NameId> bought = splitBySemicolon(player ? player->getString("BoughtUpgrades") : stringc());
    for (uint32_t i = 0; i < bought.size(); ++i) add(bought[i]);
    if (UpgradesConfiguration* upgrades = catalogue()) {
        for (const auto& entry : upgrades->upgrades()) {
            if (entry.second && entry.second->Price == 0) add(entry.first);
        }
    }
    return owned;
}

bool contains(const array<NameId>& names, NameId name) {
    for (uint32_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return true;
    }
    return false;
}

// Uses the event's node and falls back on its origin when the node is null.
BaseNode* nodeOf(NodeTargetOriginEvent* event) {
    if (!event) return nullptr;
    return event->getNode() ? event->getNode() : event->getOrigin();
}

Dictionary* dictionary() {
    EngineDevice* engine = getEngine();
    return engine ? engine->getDictionary() : nullptr;
}

// Groups the amount with commas, then places it into the dictionary entry; when the dictionary or
// the key is missing, the bare amount is shown.
stringw formatEntry(Dictionary* dictionary, const char* key, int32_t value) {
    const stringw amount = formatWithSeparator(value, L',');
    return dictionary && dictionary->hasKey(key) ? dictionary->format(key, amount) : amount;
}

}  // namespace

// The base gets false so that only this constructor links the node to its parent, using the
// caller's mostDerived.
GShopScene::GShopScene(const CreationContext* context, BaseNode* parent, BaseNode* manager, bool mostDerived)
    : GBaseSceneNode(context, parent, manager, false) {
    linkToParent(parent, mostDerived);
}

// Drops a tutorial that is still loaded when the scene goes away.
GShopScene::~GShopScene() { dropTutorial(); }

void GShopScene::onLoaded() {
    // Every binding is cleared before the lookups, so reloading a layout that lacks a node leaves
    // nothing stale; without "Scene" all of them stay empty.
    GBaseSceneNode::onLoaded();
    shopButtons_.clear();
    for (HeldNode<GShopButton>& button : featurePairs_) button = nullptr;
    shopButtonsNode_ = nullptr;
    scoreText_ = nullptr;
    hint_ = nullptr;
    hinted_ = nullptr;
    highlightTemplate_ = nullptr;
    scene_ = findChild(makeNameId("Scene"), 1);
    if (!scene_) return;
    shopButtonsNode_ = scene_->findChild(makeNameId("ShopButtons"), 1);
    if (shopButtonsNode_) {
        const array<BaseNode*>& children = shopButtonsNode_->getChildren();
        for (uint32_t i = 0; i < children.size(); ++i) {
            // Only children that really are shop buttons are collected; any other child of
            // "ShopButtons" is ignored by hover, press and refresh.
            if (auto* button = nodeCast<GShopButton>(children[i])) shopButtons_.push_back(button);
        }
        for (int32_t i = 0; i < kFeatureButtons; ++i) {
            // A feature button that is missing stays null, and refresh then skips its whole pair.
            featurePairs_[i] = nodeCast<GShopButton>(shopButtonsNode_->findChild(makeNameId(kFeatureNames[i]), 1));
        }
    }
    scoreText_ = nodeCast<TextNode>(scene_->findChild(makeNameId("ScoreText"), 1));
    hint_ = scene_->findChild(makeNameId("Hint1Node"), 1);
    highlightTemplate_ = scene_->findChild(makeNameId("ShopButtonHLNode"), 1);
}

bool GShopScene::isShopButton(const BaseNode* node) const {
    // Tells shop buttons apart before the hover and press handlers static_cast the node to
    // GShopButton.
    return node && std::find(shopButtons_.begin(), shopButtons_.end(), node) != shopButtons_.end();
}

// ---- Activation and tutorials -------------------------------------------------

bool GShopScene::onSceneActivated(SceneActivatedEvent* event) {
    GBaseSceneNode::onSceneActivated(event);
    // Only the activation that brings this scene in as the second scene does the work below.
    if (!event || event->getSecondScene() != this) return false;
    if (highlightTemplate_) highlightTemplate_->setVisible(false);
    refreshHighlights();
    refresh(false);
    hideHint();
    // Dropping before loading ends any earlier tutorial and resets tutorialStarted_, so the new
    // tutorial waits for the next transition end before it starts.
    dropTutorial();
    loadTutorial();
    return true;
}

void GShopScene::loadTutorial() {
    ProfileParameters* player = getProfileStore().getCurrentProfile();
    // There is no tutorial without a current player or when the player has turned tutorials off.
    if (!player || !player->getBool("ShowTutorialOn")) return;
    const int32_t maxUnlocked = player->getInt("MaxUnlockedLevelIndex");
    const char* file = nullptr;
    // The first tutorial introduces the shop: it runs on the first visit,
    // whichever level that follows (the map sends a player here as soon as
    // the next level needs an upgrade, after the first level already).
    if (player->getBool("ShowTutorialShop1")) {
        file = "scenes/ShopTutorial1.xml";
        tutorialKey_ = "ShowTutorialShop1";
    } else if (maxUnlocked == 7 && player->getBool("ShowTutorialShop2")) {
        file = "scenes/ShopTutorial2.xml";
        tutorialKey_ = "ShowTutorialShop2";
    }
    if (!file) return;
    tutorial_ = loadMenuTutorial(*this, scene_, file, "shop");
}

void GShopScene::dropTutorial() {
    dropMenuTutorial(*this, tutorial_);
    tutorialStarted_ = false;
}

bool GShopScene::onSceneEvent37(SceneTransitionEndEvent* event) {
    // The base handler gets the first chance to consume the transition end.
    if (GBaseSceneNode::onSceneEvent37(event)) return true;
    if (!event) return false;
    if (event->getSecondScene() == this) {
        // On top and still: the achievements earned meanwhile come first, one
        // pop-up at a time, then the tutorial.
        if (showNextAchievement()) return true;
        // tutorialStarted_ makes each loaded tutorial start only once, however many transition
        // ends follow.
        if (tutorial_ && !tutorialStarted_) {
            tutorialStarted_ = true;
            tutorial_->start();
        }
        return true;
    }
    if (event->getFirstScene() == this) {
        // A pop-up before the tutorial began does not use it up: the shop
        // chooses it again when it is back on top.
        const BaseNode* cover = event->getSecondScene();
        // Only a pop-up of the achievement type gets this treatment; any other scene covering the
        // shop marks the chosen tutorial as seen.
        if (!tutorialStarted_ && cover && cover->isOfType(GAchievementUnlockedScene::kTypeId)) {
            dropTutorial();
            tutorialKey_ = stringc();
            return true;
        }
        // Covered once a tutorial was chosen: it counts as seen, run to its
        // end or not, so the shop does not ask again.
        if (!tutorialKey_.empty()) {
            if (ProfileParameters* player = getProfileStore().getCurrentProfile()) {
                player->setBool(tutorialKey_, false);
                player->save();
            }
        }
        dropTutorial();
        tutorialKey_ = stringc();
        return true;
    }
    return false;
}

bool GShopScene::onTimer(uint32_t periodMs) {
    GBaseSceneNode::onTimer(periodMs);
    // When update returns false the tutorial has ended, and it is released.
    if (tutorial_ && !tutorial_->update(periodMs)) dropTutorial();
    return true;
}

// ---- Money, buttons and achievements --------------------------------------------

void GShopScene::refresh(bool saveTracker) {
    ProfileParameters* player = getProfileStore().getCurrentProfile();
    // Without a current player nothing is refreshed and the buttons keep their previous look.
    if (!player) return;
    const array<int32_t> scores = readProfileNumbers(player, "Scores");
    // Summed wide and kept inside int: a damaged profile cannot wrap the
    // money round into a fortune or a huge debt.
    int64_t total = 0;
    // Negative scores count as 0: scores {500, -20, 300} give a total of 800.
    for (uint32_t i = 0; i < scores.size(); ++i) total += std::max(scores[i], 0);
    const int32_t maxUnlocked = player->getInt("MaxUnlockedLevelIndex");

    const array<NameId> owned = ownedUpgrades(player);
    int64_t spent = 0;
    UpgradesConfiguration* upgrades = catalogue();
    for (uint32_t i = 0; i < owned.size(); ++i) {
        Upgrade* upgrade = upgrades ? upgrades->find(owned[i]) : nullptr;
        // Free upgrades add 0, and names the catalogue lacks add nothing.
        if (upgrade) spent += upgrade->Price;
    }
    int32_t groupCounts[AchievementsTracker::kPurchaseCounters] = {};
    // Counted now from the same profile and used for the tracker after the buttons are set.
    countPurchases(groupCounts);
    // Nothing to spend is the least: a profile whose scores had to be
    // corrected (or whose purchases came from elsewhere) can have spent more
    // than its scores hold now.
    const int64_t money = std::clamp<int64_t>(total - spent, 0, INT32_MAX);
    money_ = engine::saturatingInt(money);

    if (scoreText_) scoreText_->setText(formatEntry(dictionary(), "Shop_ScoreTxt", money_));

    for (GShopButton* button : shopButtons_) {
        Upgrade* upgrade = upgradeOf(button);
        // An upgrade that is missing or not yet on sale shows no price, cannot be pressed and
        // takes the locked look.
        if (!upgrade || !shopSells(*upgrade, maxUnlocked)) {
            button->setBought(false);
            button->setPrice(0);
            button->setEnabled(false);
            button->setLocked(true);
            continue;
        }
        button->setLocked(false);
        const bool bought = contains(owned, upgrade->Name);
        // Bought upgrades and those the player cannot afford are disabled: with 800 money, a price
        // of 1200 disables the button and a price of 800 enables it.
        button->setEnabled(!bought && upgrade->Price <= money_);
        button->setPrice(upgrade->Price);
        button->setBought(bought);
    }

    for (int32_t i = 0; i + 1 < kFeatureButtons; i += 2) {
        GShopButton* base = featurePairs_[i];
        GShopButton* second = featurePairs_[i + 1];
        if (!base || !second) continue;
        const Upgrade* upgrade = upgradeOf(base);
        const bool baseShown =
            base->isLocked() || (!base->isBought() && upgrade && upgrade->Price > 0);
        base->setVisible(baseShown);
        second->setVisible(!baseShown);
    }
    // The hint under the pointer tells what the button says now.
    if (hinted_ && hint_ && hint_->isVisible()) showHint(hinted_);

    AchievementsTracker* tracker = gameServices() ? gameServices()->getAchievementsTracker() : nullptr;
    if (!tracker) return;
    bool changed = false;
    for (int32_t i = 0; i < AchievementsTracker::kPurchaseCounters; ++i) {
        // The difference can be negative when the profile now holds fewer purchases than the
        // tracker counted; the counter is moved to match either way, and an index is queued only
        // when addProgress returns true.
        const int32_t difference = groupCounts[i] - tracker->getProgress(i);
        if (difference == 0) continue;
        changed = true;
        if (tracker->addProgress(i, difference)) pendingAchievements_.push_back(i);
    }
    // A purchase the file does not keep is told every time, not only once.
    if (changed || saveTracker) tracker->save(saveTracker ? SaveKind::Progress : SaveKind::Setting);
    // While the shop opens (this runs from its activation, inside the scene
    // manager's push) or lies covered, the pop-ups wait for its transition end.
    if (isTopAndStill()) showNextAchievement();
}

bool GShopScene::isTopAndStill() const {
    SceneManager* manager = getSceneManager();
    // True only when this is the top scene and the scene manager has no transition in progress for
    // it.
    return manager && manager->getTopScene() == this && !manager->isBusy(this);
}

bool GShopScene::showNextAchievement() {
    while (!pendingAchievements_.empty()) {
        // Taken from the front in the order reached; one that cannot open is dropped and the next
        // is tried, and true means a pop-up was pushed.
        const int32_t index = pendingAchievements_.front();
        pendingAchievements_.erase(pendingAchievements_.begin());
        if (showAchievementPopup(index)) return true;
    }
    return false;
}

bool countPurchases(int32_t (&counts)[AchievementsTracker::kPurchaseCounters]) {
    // Zeroed first, so the counts stay zero when there is no player or no catalogue and the result
    // is false.
    std::fill(std::begin(counts), std::end(counts), 0);
    ProfileParameters* player = getProfileStore().getCurrentProfile();
    UpgradesConfiguration* upgrades = catalogue();
    if (!player || !upgrades) return false;
    const array<NameId> owned = ownedUpgrades(player);
    for (uint32_t i = 0; i < owned.size(); ++i) {
        const Upgrade* upgrade = upgrades->find(owned[i]);
        // The purchase achievements count what the player bought: a starter
        // upgrade is owned from the first start and was never bought.
        const int32_t group =
            upgrade && upgrade->Price > 0 ? AchievementsTracker::purchaseCounterOf(nameOfId(owned[i])) : -1;
        // A negative group means the upgrade belongs to no purchase counter.
        if (group >= 0) ++counts[group];
    }
    return true;
}

void GShopScene::refreshHighlights() {
    ProfileParameters* player = getProfileStore().getCurrentProfile();
    if (!highlightTemplate_ || !player) return;
    // Judged by the player's selected level (LevelIndex), not by the highest level unlocked.
    const int64_t levelNumber = levelNumberOf(player->getInt("LevelIndex"));
    const array<NameId> owned = ownedUpgrades(player);
    const NameId highlightName = makeNameId("ShopButtonHLNode");
    for (GShopButton* button : shopButtons_) {
        BaseNode* highlight = button->findChild(highlightName, 1);
        Upgrade* upgrade = upgradeOf(button);
        // A level past the selected one does not ask for its card yet.
        const bool required = upgrade && upgrade->isRequiredBy(levelNumber);
        if (!required) {
            if (highlight) highlight->enterStateInChildren(makeNameId("Off"));
            continue;
        }
        if (!highlight) {
            // Each required button gets its own clone of the template as a child, once; later
            // refreshes find and reuse it by the same name.
            highlight = highlightTemplate_->clone(button, getManager());
            if (!highlight) continue;
        }
        highlight->setPosition(vector3df(0, 0, 10));
        highlight->updateAbsoluteTransform();
        highlight->updateAbsoluteColor();
        highlight->setVisible(true);
        // "On" marks a required upgrade not yet owned; an owned one, like an upgrade no level
        // needs yet, is set "Off".
        highlight->enterStateInChildren(makeNameId(contains(owned, upgrade->Name) ? "Off" : "On"));
    }
}

bool GShopScene::showAchievementPopup(int32_t index) {
    IContentManager* content = getContentManager();
    // The counted reference holds the loaded scene for the rest of this method, while the pop-up
    // is set up and pushed.
    CountedRef<BaseNode> loaded(content ? content->loadSceneNode(kAchievementScene, true) : nullptr);
    GAchievementUnlockedScene* popup = nodeCast<GAchievementUnlockedScene>(loaded.get());
    if (!popup) {
        // Logged and reported as false, so showNextAchievement moves on to the next queued
        // achievement.
        getLogger().log("Unable to open the scene", kAchievementScene, LOG_ERROR);
        return false;
    }
    popup->showAchievement(index);
    if (SoundManager* sounds = getCurrentSoundManager()) sounds->playCue(makeNameId("AchievementUnlocked"), false, 0);
    return pushScene(popup, true, navFromName(), navToName());
}

// ---- Hint ---------------------------------------------------------------------------

void GShopScene::showHint(GShopButton* button) {
    Dictionary* words = dictionary();
    // Without a hint node or a dictionary nothing changes, and hinted_ keeps its earlier value.
    if (!hint_ || !words) return;
    Upgrade* upgrade = upgradeOf(button);
    if (!upgrade) {
        hideHint();
        return;
    }
    hinted_ = button;
    const vector3df& position = button->getPosition();
    // Horizontally at the button's position plus half its width, at the button's height; a depth
    // of 1000 puts it in front of the buttons (their highlights sit at 10).
    hint_->setPosition(vector3df(position.X + button->getBounds().X / 2, position.Y, 1000));
    hint_->setVisible(true);
    if (auto* title = nodeCast<TextNode>(hint_->findChild(makeNameId("Title"), 1))) {
        // A bought card has no price any more.
        title->setText(button->isBought() ? words->lookup("Shop_Bought")
                                          : formatEntry(words, "Shop_Cost", upgrade->Price));
    }
    if (auto* info = nodeCast<TextNode>(hint_->findChild(makeNameId("Info"), 1))) info->setText(upgrade->Info);
}

void GShopScene::hideHint() {
    // Clearing hinted_ keeps refresh from showing the hint again after it was hidden.
    hinted_ = nullptr;
    if (hint_ && dictionary()) hint_->setVisible(false);
}

bool GShopScene::onNodeHovered(NodeHoveredEvent* event) {
    // The base handler runs first; afterwards only shop buttons are handled here.
    GBaseSceneNode::onNodeHovered(event);
    BaseNode* node = nodeOf(event);
    if (!isShopButton(node)) return false;
    showHint(static_cast<GShopButton*>(node));
    return true;
}

bool GShopScene::onNodeUnhovered(NodeUnhoveredEvent* event) {
    GBaseSceneNode::onNodeUnhovered(event);
    // The hint is hidden for any node, but the event counts as handled only for a shop button.
    hideHint();
    return isShopButton(nodeOf(event));
}

// ---- Input --------------------------------------------------------------------------------

void GShopScene::closeBack() { closeScene(0, navBackFromName(), navBackToName()); }

bool GShopScene::buy(GShopButton* button) {
    ProfileParameters* player = getProfileStore().getCurrentProfile();
    Upgrade* upgrade = upgradeOf(button);
    // The button's state and the money are checked again here, so a press on a disabled, bought or
    // locked card, or one the player cannot afford, changes nothing.
    if (!player || !upgrade || !button->isEnabled() || button->isBought() || button->isLocked()) return false;
    if (upgrade->Price > money_) return false;
    stringc text = player->getString("BoughtUpgrades");
    // Names are separated by ";": a stored "A;B" becomes "A;B;C", and an empty list becomes just
    // the name.
    if (!text.empty()) text += ";";
    text += nameOfId(upgrade->Name).c_str();
    player->setString("BoughtUpgrades", text);
    refreshHighlights();
    // true recomputes the money and buttons and saves the tracker as progress, which may queue
    // pop-ups for purchase achievements.
    refresh(true);
    return true;
}

bool GShopScene::onNodePressed(NodePressedEvent* event) {
    GBaseSceneNode::onNodePressed(event);
    BaseNode* node = event ? event->getNode() : nullptr;
    if (!node) return false;
    const NameId name = node->getName();
    if (name == makeNameId("BackButton")) {
        closeBack();
        return true;
    }
    if (name == makeNameId("SkipTutorialButton")) {
        if (tutorial_) {
            // Stops the running tutorial and turns tutorials off for the player; the false result
            // lets the press go on to other handlers.
            tutorial_->stop();
            if (ProfileParameters* player = getProfileStore().getCurrentProfile()) {
                player->setBool("ShowTutorialOn", false);
            }
        }
        return false;
    }
    // The result of buy is ignored, so a press on a shop button always reports false.
    if (isShopButton(node)) buy(static_cast<GShopButton*>(node));
    return false;
}

bool GShopScene::onEvent32(KeyUpEvent* event) {
    const int32_t key = event ? event->getKey() : 0;
    if (key == KeyCode::Escape) {
        closeBack();
        return true;
    }
    // Replaces the stored list with every name in the catalogue, free ones included; the refresh
    // afterwards makes all of them bought.
    if (developerModeEnabled && key == kKeyU) {
        ProfileParameters* player = getProfileStore().getCurrentProfile();
        UpgradesConfiguration* upgrades = catalogue();
        if (player && upgrades) {
            stringc text;
            for (const auto& entry : upgrades->upgrades()) {
                if (!text.empty()) text += ";";
                text += nameOfId(entry.first).c_str();
            }
            player->setString("BoughtUpgrades", text);
            refreshHighlights();
            refresh(true);
        }
        return true;
    }
    return GBaseSceneNode::onEvent32(event);
}

// Back is the only control the shop needs in its layout to go on.
std::vector<const char*> GShopScene::controlsToGoOn() const { return {"BackButton"}; }

const char* GShopScene::firstLostControl() const {
    if (const char* lost = GBaseSceneNode::firstLostControl()) return lost;
    UpgradesConfiguration* upgrades = catalogue();
    if (!upgrades) return nullptr;
    for (const auto& entry : upgrades->upgrades()) {
        const Upgrade* upgrade = entry.second;
        // Only upgrades that some level requires (ObligatoryLevel of at least 1) and that cost
        // something must have a button; free ones are owned from the start anyway.
        if (!upgrade || upgrade->ObligatoryLevel < 1 || upgrade->Price == 0) continue;
        const bool shown = std::any_of(shopButtons_.begin(), shopButtons_.end(), [&](const auto& button) {
            return button && button->getUpgradeName() == entry.first;
        });
        // The name of the first such upgrade that no shop button offers is reported as the lost
        // control.
        if (!shown) return nameOfId(entry.first).c_str();
    }
    return nullptr;
}

// When controls are lost, the shop simply closes back to the scene beneath it.
void GShopScene::goOnWithoutLostControls() { closeBack(); }

}  // namespace game
