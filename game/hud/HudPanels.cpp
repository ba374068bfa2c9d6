// The action tabs that follow the selected building, their buttons and lists,
// and the level commands behind them.
#include "engine/content/ProfileStore.h"
#include "engine/core/SceneManager.h"
#include "engine/controls/BaseProgressBarNode.h"
#include "engine/controls/ButtonNode.h"
#include "engine/controls/ListNode.h"
#include "engine/controls/TabSceneNode.h"
#include "engine/core/Logger.h"
#include "engine/visual/AtlasTexture.h"
#include "engine/visual/SpriteNode.h"
#include "engine/visual/TextNode.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/config/LevelConfig.h"
#include "game/hud/GGamePlayScene.h"
#include "game/hud/HudOffers.h"
#include "game/hud/HudText.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/tasks/GServiceTasks.h"
#include "game/tutorial/GTutorial.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace game {

using namespace engine;

namespace {

// The job a player may cancel: construction, destruction and repair-like
// jobs, but not a bus visit, whose cancel would do nothing.
bool canAbort(const GBuildingNode* building) {
    // A missing building has nothing to cancel, so the abort button stays hidden and the press
    // handler refuses.
    if (!building) return false;
    const int32_t job = building->getJobState();
    // Construction and destruction can always be cancelled. A maintenance job can be cancelled
    // only when the task from getJob() is not a GBusVisitTask, tested with dynamic_cast. Every
    // other job state gives false, including kNoJob and kServiceJob.
    if (job == GBuildingNode::kConstructionJob || job == GBuildingNode::kDestructionJob) return true;
    return job == GBuildingNode::kMaintenanceJob && !dynamic_cast<const GBusVisitTask*>(building->getJob());
}

// The area of the building tab's buttons, and the space between two.
constexpr float kButtonsLeft = 564.0f;
// The area is 448 wide (1012 - 564). When the buttons' widths use up this room, layOutButtons
// shrinks the gap between them, not the buttons.
constexpr float kButtonsRight = 1012.0f;
constexpr float kButtonsGap = 8.0f;

// Whole seconds, rounded up, so that a wait shows "1 s" to its end.
stringw secondsText(int32_t ms) { return decimalText((std::max(ms, 0) + 999) / 1000); }

// Sets the caption of a HUD button: a ButtonNode's own text (which its
// template's "Text" shows), or the "Text" of a plain control's template.
void setCaption(ControlNode* button, const stringw& text) {
    // A null button is ignored, so callers can pass a childOf lookup straight in.
    if (!button) return;
    // A ButtonNode takes the text itself. For any other control the text changes only if its
    // template root has a TextNode child named "Text"; without one the call does nothing.
    if (ButtonNode* asButton = nodeCast<ButtonNode>(button)) {
        asButton->setText(text);
    } else if (TextNode* caption = childOf<TextNode>(button->getTemplateRoot(), "Text")) {
        caption->setText(text);
    }
}

// Shows the button and lets it be pressed as the offer says.
void applyOffer(ControlNode* button, const Offer& offer) {
    // A null button is ignored, like a childOf lookup that found nothing.
    if (!button) return;
    // Visibility and enablement are copied from the offer separately, with no check that ties one
    // to the other.
    button->setVisible(offer.shown);
    button->setEnabled(offer.enabled);
}

// The shown buttons side by side from the left of the button area, in the
// given order, as far apart as the area allows and never over its right
// edge: fixed places made two features, the cleaning and the pulling down
// run over each other and out of the panel.
void layOutButtons(std::initializer_list<ControlNode*> buttons) {
    // Null and hidden buttons are dropped here, so they take no place and the shown ones close up.
    // For example, with repair hidden, the feature button moves to where repair would be.
    std::vector<ControlNode*> shown;
    for (ControlNode* button : buttons) {
        if (button && button->isVisible()) shown.push_back(button);
    }
    float width = 0.0f;
    // The X of getBounds() is used as the button's width, both for the total here and for stepping
    // x below.
    for (ControlNode* button : shown) width += button->getBounds().X;
    const float room = kButtonsRight - kButtonsLeft - width;
    // With zero or one shown button the gap is 0. Otherwise the gap is the spare room split
    // between the buttons, capped at 8 and at least 0. For example, four buttons 108 wide use 432,
    // leaving 16, so the gap is 16/3, about 5.3. Three buttons 120 wide leave 88, so the gap is
    // min(8, 44) = 8.
    const float gap = shown.size() > 1 ? std::max(0.0f, std::min(kButtonsGap, room / (shown.size() - 1))) : 0.0f;
    float x = kButtonsLeft;
    for (ControlNode* button : shown) {
        // All buttons share y = 10; only x moves.
        button->setPosition(vector3df(x, 10, 0));
        x += button->getBounds().X + gap;
    }
}

}  // namespace

// ---- Selection ---------------------------------------------------------------------

bool GGamePlayScene::onBuildingSelection(GBuildingSelectionEvent* event) {
    // A null event is still reported as handled.
    if (event) handleSelection(event->getSelected(), event->getPrevious());
    return true;
}

void GGamePlayScene::handleSelection(GBuildingNode* selected, GBuildingNode* previous) {
    // The same building named again (clicked again, or its job has just
    // ended or been cancelled) keeps the sound of its state: it is not
    // stopped, and started again only when nothing of it plays.
    if (previous && previous != selected) previous->stopStateSound();
    if (selected) selected->playStateSound();
    // The sound and the highlight below happen even without the tab panel; only the tab switching
    // needs actionsTabs_.
    if (actionsTabs_) {
        GBuildingConfig* record = selected ? selected->getRecord() : nullptr;
        // A neighbour's empty place shows the panel of a neighbour's
        // building, which says whose it is; nothing is offered for it.
        if (!record) {
            // No selection at all also lands here, because the record is then null. The checks run
            // in order, so ownership is tested before sale state, and a level-0 place shows the
            // build tab (9) only while no job runs. A level-0 place with a construction running
            // goes to tab 5, which shows its progress.
            switchTab(7);
        } else if (!selected->isOwnedByThePlayer()) {
            switchTab(6);
            refreshBuyTab();
            showBuyTabHint(nullptr);
        } else if (selected->isForSale() && selected->isBuyRequestPending()) {
            switchTab(8);
            refreshSellOfferTab();
            showSellOfferHint(nullptr);
        } else if (record->Level == 0 && selected->getJobState() == GBuildingNode::kNoJob) {
            switchTab(9);
            refreshBuildingPlaceTab();
            showBuildingPlaceHint(nullptr);
        } else {
            switchTab(5);
            refreshBuildingTab();
            showBuildingTabHint(nullptr);
        }
    }
    // The hover preview is applied again, because the serve-area highlight also depends on which
    // building is now selected.
    highlightBuilding(hoveredRecord_, hoveredBuilding_);
}

// ---- Tabs -----------------------------------------------------------------------------

void GGamePlayScene::refreshPanels() {
    refreshBuildList(kHotelsKind);
    refreshBuildList(kJoysKind);
    refreshBuildList(kFactoriesKind);
    refreshMaterialsTab();
    refreshWorkersTab();
    refreshBuildingTab();
    refreshBuyTab();
    refreshSellOfferTab();
    refreshStatisticsTab();
}

void GGamePlayScene::refreshBuildList(int32_t kind) {
    GLevelConfig* level = getLevelConfig();
    ListNode* list = getBuildList(kind);
    // The list is only refreshed while a level and this kind's list both exist.
    if (!level || !list) return;
    for (int32_t i = 0; i < list->getItemCount(); ++i) {
        GBuildingConfig* record = dynamic_cast<GBuildingConfig*>(list->getItemData(i));
        // Items whose data is not a building record are left as they are.
        if (!record) continue;
        // A card looks available exactly when the build command would take it.
        list->setItemEnabled(i, offers::buildCardEnabled(*levelScene_, getSelectedBuilding(), record));
    }
    // The list is redrawn once, after every item's enabled flag has been set.
    list->updateElements();
    // The hint beside a hovered card follows the level as its look does:
    // "Short of 2 workers" goes when the workers come back.
    GBuildingNode* place = getSelectedBuilding();
    // The hint is redrawn only while a preview is active. That means the hovered building is the
    // selected place and the hovered card is a different record from what the place already is.
    if (!hoveredBuilding_ || hoveredBuilding_ != place || !hoveredRecord_ || hoveredRecord_ == place->getRecord()) return;
    for (int32_t i = 0; i < list->getItemCount(); ++i) {
        // Only this kind's list may redraw the hint, so a refresh of another kind's list leaves it
        // alone.
        if (list->getItemData(i) != hoveredRecord_) continue;
        showBuildTabHint(kind, tabs_[kind], hoveredRecord_, hoveredBuilding_);
        return;
    }
}

void GGamePlayScene::refreshBuildingPlaceTab() {
    GBuildingNode* building = getSelectedBuilding();
    GLevelConfig* level = getLevelConfig();
    // Tab 9 is the build tab of an empty level-0 place, chosen in handleSelection.
    BaseNode* tab = tabs_[9];
    if (!tab || !level || !building) return;
    if (ControlNode* sell = childOf<ControlNode>(tab, "SellButton")) {
        // One button serves both ways. While the building is for sale it takes the unsell look,
        // and a press toggles the sale back off.
        sell->setTemplateName(makeNameId(building->isForSale() ? "Game_UnSellButton" : "Game_SellButton"));
        applyOffer(sell, offers::sell(*levelScene_, building));
    }
    // The building info is filled even when the sell button is missing from the tab.
    fillBuildingInfo(child(tab, "BuildingInfoNode"), building->getRecord(), building, true);
}

void GGamePlayScene::refreshBuildingTab() {
    GBuildingNode* building = getSelectedBuilding();
    GLevelConfig* level = getLevelConfig();
    BaseNode* tab = tabs_[5];
    GBuildingConfig* record = building ? building->getRecord() : nullptr;
    // The building progress control must exist even for branches that never show it, because it is
    // hidden below in every case.
    if (!tab || !level || !building || !record || !buildingProgress_) return;
    ControlNode* hotelButtons = childOf<ControlNode>(tab, "HotelButtonsNode");
    ControlNode* joyButtons = childOf<ControlNode>(tab, "JoyButtonsNode");
    ControlNode* customButtons = childOf<ControlNode>(tab, "CustomServiceButtonsNode");
    // Every group is hidden first, so after the branches below at most one of them is shown.
    showControl(hotelButtons, false);
    showControl(joyButtons, false);
    showControl(customButtons, false);
    showControl(buildingProgress_, false);
    const int32_t job = building->getJobState();
    // The stop tooltip speaks of the running job only.
    if (stopTooltip_ && !canAbort(building)) stopTooltip_->setVisible(false);
    // A service job does not show the progress bar, so a serving building falls through to its
    // buttons.
    if (job != GBuildingNode::kNoJob && job != GBuildingNode::kServiceJob) {
        if (ControlNode* abort = childOf<ControlNode>(buildingProgress_, "AbortButton")) {
            abort->setVisible(canAbort(building));
        }
        if (BaseProgressBarNode* bar = childOf<BaseProgressBarNode>(buildingProgress_, "ProgressBar")) {
            // jobProgress() is shown on a 0 to 1 scale, so 0.25 fills a quarter of the bar.
            bar->setMaxValue(1.0f);
            bar->setValue(building->jobProgress());
        }
        stringw title, hint;
        // jobTexts fills both strings through its reference arguments.
        jobTexts(building, title, hint);
        setChildText(buildingProgress_, "Text", title);
        setText(buildingProgressHint_, hint);
        // The general building hint is cleared while the job's own hint is shown.
        setText(buildingHint_, stringw());
        showControl(buildingProgress_, true);
        // The hidden abort button must not be pressable either.
        if (ControlNode* abort = childOf<ControlNode>(buildingProgress_, "AbortButton")) {
            abort->setEnabled(abort->isVisible());
        }
    } else if (record->Type == 1 || record->Type == 2) {
        if (joyButtons) {
            setUpJoyButtons(building, joyButtons);
            showControl(joyButtons, true);
        }
    } else if (record->Type >= 3) {
        if (customButtons) {
            setUpCustomServiceButtons(building, customButtons);
            showControl(customButtons, true);
        }
    } else if (building->getCondition() == GBuildingNode::kNoCondition ||
               building->getCondition() == GBuildingNode::kBroken) {
        if (hotelButtons) {
            setUpHotelButtons(building, hotelButtons);
            showControl(hotelButtons, true);
        }
    } else if (customButtons) {
        // Both kinds of guest request are served from this button: it must
        // not keep the look of another building's restore.
        if (building->getCondition() >= GBuildingNode::kProviderServiceRequest) {
            // Below kProviderServiceRequest the serve button keeps whatever template it already
            // has.
            if (ControlNode* serve = childOf<ControlNode>(customButtons, "CustomServeButton")) {
                serve->setTemplateName(makeNameId("Game_CafeOrderButton"));
            }
        }
        // Whether the serve button is shown or enabled is left entirely to offers::serveRequest.
        applyOffer(childOf<ControlNode>(customButtons, "CustomServeButton"), offers::serveRequest(*levelScene_, building));
        showControl(customButtons, true);
    }
    // Every branch, the progress one included, ends with the info panel filled.
    fillBuildingInfo(child(tab, "BuildingInfoNode"), record, building, true);
}

void GGamePlayScene::setUpHotelButtons(GBuildingNode* building, BaseNode* group) {
    GBuildingConfig* record = building ? building->getRecord() : nullptr;
    if (!group || !record || !levelScene_) return;
    const GGameLevelScene& level = *levelScene_;
    // The returned first feature button is the only feature button passed to layOutButtons here.
    ControlNode* feature = setUpFeatureButtons(building, group);
    ControlNode* upgrade = childOf<ControlNode>(group, "UpgradeButton");
    applyOffer(upgrade, offers::upgrade(level, building));
    ControlNode* destroy = childOf<ControlNode>(group, "DestroyButton");
    applyOffer(destroy, offers::destroy(level, building));
    ControlNode* sell = childOf<ControlNode>(group, "SellButton");
    // The template choice matches refreshBuildingPlaceTab: it shows the unsell look while the
    // building is for sale.
    if (sell) sell->setTemplateName(makeNameId(building->isForSale() ? "Game_UnSellButton" : "Game_SellButton"));
    applyOffer(sell, offers::sell(level, building));
    // Repair takes the feature's place while the hotel is broken, when the
    // feature cannot run: five buttons do not fit the panel side by side.
    ControlNode* repair = childOf<ControlNode>(group, "RepairButton");
    applyOffer(repair, offers::repair(level, building));
    // Hotels never show this control; it is hidden and disabled on every refresh.
    if (ControlNode* custom = childOf<ControlNode>(group, "CustomAction1Button")) {
        custom->setVisible(false);
        custom->setEnabled(false);
    }
    // From left to right the order is upgrade, repair, feature, sell, destroy. Hidden ones take no
    // room.
    layOutButtons({upgrade, repair, feature, sell, destroy});
}

ControlNode* GGamePlayScene::setUpFeatureButtons(GBuildingNode* building, BaseNode* group) {
    GBuildingConfig* record = building ? building->getRecord() : nullptr;
    ControlNode* first = nullptr;
    if (!group || !record || !levelScene_) return first;
    // Only two feature slots are set up here, even though presses also handle
    // ActiveFeature3Button.
    static const char* const kFeatureButtons[] = {"ActiveFeature1Button", "ActiveFeature2Button"};
    for (int32_t index = 0; index < 2; ++index) {
        ControlNode* button = childOf<ControlNode>(group, kFeatureButtons[index]);
        if (!button) continue;
        // The first button is returned even when its offer hides it. The result is null only when
        // the group has no ActiveFeature1Button.
        if (index == 0) first = button;
        const Offer offer = offers::feature(*levelScene_, building, index);
        button->setVisible(offer.shown);
        // A hidden button is also disabled, and it keeps its previous template and caption.
        if (!offer.shown) {
            button->setEnabled(false);
            continue;
        }
        SpriteNode* addImage = childOf<SpriteNode>(button, "AddImage");
        if (building->isFeatureAvailable(index)) {
            // The template comes from the building's config for that feature slot.
            button->setTemplateName(record->ActiveFeatures[static_cast<size_t>(index)].buttonName);
            setCaption(button, featureCaption(building, index));
            const bool ready = building->featureState(index) == GBuildingNode::kFeatureReady;
            // A progress of -1 tells showFeatureProgress the feature is ready, which shows the
            // full top image and no fill.
            showFeatureProgress(button, ready ? -1.0f : building->featureProgress(index));
            // The lock picture from a locked state is removed once the feature is owned.
            if (addImage) addImage->setAtlasTexture(nullptr);
        } else {
            // Locked: where it is bought, over the building's lock picture.
            button->setTemplateName(makeNameId("Game_U"));
            setCaption(button, featureCaption(building, index));
            if (addImage) {
                // The path is built from the display name and the slot number counted from 1. For
                // example, a DisplayName of "Inn" in slot 0 gives
                // "scenes/images/GameMenu/Buttons/InnFeature1ButtonLock.png".
                const stringc path = stringc("scenes/images/GameMenu/Buttons/") + record->DisplayName + "Feature" +
                                     std::to_string(index + 1).c_str() + "ButtonLock.png";
                CountedRef<AtlasTextureContent> lock(loadAtlasTexture(getContentManager(), path, true));
                addImage->setAtlasTexture(lock.get());
                addImage->setPosition(addImage->getPosition());
            }
        }
        // Enablement is set last, after the template and caption have changed.
        button->setEnabled(offer.enabled);
    }
    return first;
}

stringw GGamePlayScene::featureCaption(GBuildingNode* building, int32_t index) const {
    const GBuildingConfig* record = building ? building->getRecord() : nullptr;
    // An out-of-range index gives an empty caption, not a second line.
    if (!record || index < 0 || static_cast<size_t>(index) >= record->ActiveFeatures.size()) return stringw();
    // The name, then on a second line what the player needs to know before
    // pressing: where a locked feature comes from, how long a running one
    // lasts or a spent one recharges, or what a ready one costs.
    stringw text = translateText(record->ActiveFeatures[static_cast<size_t>(index)].name);
    text += L"\n";
    if (!building->isFeatureAvailable(index)) {
        // Where the feature comes from: the shop now, or the shop after a
        // later level (its card is not sold yet).
        const FeatureSale sale = levelScene_ ? offers::featureSale(*levelScene_, building, index) : FeatureSale();
        // Only the AfterLevel kind names a level. Every other kind shows the plain locked text.
        if (sale.kind == FeatureSale::AfterLevel) return text + formatText("Hud_FeatureLater", decimalText(sale.level));
        return text + lookupText("Hud_FeatureLocked");
    }
    const std::vector<GBuildingNode::FeatureState>& states = building->getFeatureStates();
    // If the state list is shorter than the index, the remaining time counts as 0.
    const int32_t remaining = static_cast<size_t>(index) < states.size() ? states[static_cast<size_t>(index)].remaining : 0;
    switch (building->featureState(index)) {
        case GBuildingNode::kFeatureActive:
            // secondsText rounds up. For example, 1500 ms gives (1500 + 999) / 1000 = 2, 1 ms
            // gives 1, and any negative value gives 0.
            return text + formatText("Hud_FeatureActive", secondsText(remaining));
        case GBuildingNode::kFeatureRecharging:
            return text + formatText("Hud_FeatureRecharging", secondsText(remaining));
        default:
            // A ready feature, or any state not matched above, shows the money part of its cost,
            // or 0 without a level scene.
            return text + moneyText(levelScene_ ? levelScene_->featureCost(building, index).money : 0.0f);
    }
}

void GGamePlayScene::setUpJoyButtons(GBuildingNode* building, BaseNode* group) {
    GBuildingConfig* record = building ? building->getRecord() : nullptr;
    if (!group || !record || !levelScene_) return;
    const GGameLevelScene& level = *levelScene_;
    ControlNode* destroy = childOf<ControlNode>(group, "DestroyButton");
    applyOffer(destroy, offers::destroy(level, building));
    // Joy buildings never offer the sell button. It is hidden here but its enabled flag is left
    // untouched.
    if (ControlNode* sell = childOf<ControlNode>(group, "SellButton")) sell->setVisible(false);
    setUpFeatureButtons(building, group);
    ControlNode* clean = childOf<ControlNode>(group, "CleanButton");
    applyOffer(clean, offers::clean(level, building));
    // From left to right the order is feature 1, feature 2, clean, destroy. These buttons share
    // the group with the hotel layout's names, so they are placed again on each refresh.
    layOutButtons({childOf<ControlNode>(group, "ActiveFeature1Button"), childOf<ControlNode>(group, "ActiveFeature2Button"),
                   clean, destroy});
}

void GGamePlayScene::setUpCustomServiceButtons(GBuildingNode* building, BaseNode* group) {
    GBuildingConfig* record = building ? building->getRecord() : nullptr;
    ControlNode* serve = childOf<ControlNode>(group, "CustomServeButton");
    if (!serve || !record || !levelScene_) return;
    const GGameLevelScene& level = *levelScene_;
    // Restoring takes precedence: while it is needed, the feature offer is not looked at.
    if (building->getCondition() == GBuildingNode::kNeedsRestoring) {
        serve->setTemplateName(makeNameId("Game_RestoreButton"));
        applyOffer(serve, offers::restore(level, building));
        return;
    }
    const Offer offer = offers::feature(level, building, 0);
    // Only the first feature slot is offered on a custom service building.
    if (offer.shown) {
        serve->setTemplateName(record->ActiveFeatures[0].buttonName);
        setCaption(serve, featureCaption(building, 0));
        const bool ready = building->featureState(0) == GBuildingNode::kFeatureReady;
        showFeatureProgress(serve, ready ? -1.0f : building->featureProgress(0));
    }
    // The offer is applied even when it is not shown, which hides the button.
    applyOffer(serve, offer);
}

void GGamePlayScene::showFeatureProgress(BaseNode* button, float progress) {
    ControlNode* control = nodeCast<ControlNode>(button);
    BaseNode* root = control ? control->getTemplateRoot() : nullptr;
    // The first two children of the template root are used as the top and fill sprites. Templates
    // with fewer children are left unchanged.
    if (!root || root->getChildCount() < 2) return;
    SpriteNode* top = nodeCast<SpriteNode>(root->getChild(0));
    SpriteNode* fill = nodeCast<SpriteNode>(root->getChild(1));
    if (!top || !fill) return;
    if (progress < 0.0f) {
        top->setBounds(vector3df(119, 101, 0));
        fill->setVisible(false);
    } else {
        // For progress p in [0, 1], c = round((1 - p) * 91) + 5, which falls between 5 and 96. For
        // example, p = 0 gives c = 96, so the top is 96 high and the fill 5. p = 0.5 gives
        // floor(45.5 + 0.5) + 5 = 51, leaving a fill of 50. p = 1 gives c = 5 and a fill of 96.
        const float c = std::floor((1.0f - progress) * 91.0f + 0.5f) + 5.0f;
        top->setBounds(vector3df(119, c, 0));
        fill->setVisible(true);
        // The fill starts at y = c, directly under the top part, and z = 0.01 lifts it slightly.
        fill->setPosition(vector3df(0, c, 0.01f));
        fill->setBounds(vector3df(119, 101 - c, 0));
        fill->setImagePivotPoint(0, c);
        fill->setImageStretchY(3);
    }
    top->setImageStretchY(3);
}

void GGamePlayScene::refreshBuyTab() {
    GBuildingNode* building = getSelectedBuilding();
    BaseNode* tab = tabs_[6];
    if (!tab || !getLevelConfig() || !building) return;
    // A neighbour's empty place is never sold: no price and no Buy for it.
    const Offer buy = offers::buy(*levelScene_, building);
    applyOffer(childOf<ControlNode>(tab, "BuyButton"), buy);
    if (TextNode* price = childOf<TextNode>(tab, "PriceText")) {
        // The price text is always set, but it is shown only where the offer shows the Buy button.
        price->setText(moneyText(building->price()));
        price->setVisible(buy.shown);
    }
    fillBuildingInfo(child(tab, "BuildingInfoNode"), building->getRecord(), building, true);
}

void GGamePlayScene::refreshSellOfferTab() {
    GBuildingNode* building = getSelectedBuilding();
    BaseNode* tab = tabs_[8];
    if (!tab || !getLevelConfig() || !building) return;
    // The price shown here is the buyer's offer, not the building's own price.
    setChildText(tab, "OfferPriceText", moneyText(building->getOfferPrice()));
    fillBuildingInfo(child(tab, "BuildingInfoNode"), building->getRecord(), building, true);
}

// ---- Presses ---------------------------------------------------------------------------

void GGamePlayScene::closeHintWindow() {
    // This only acts while the hint is visible and its countdown still runs. Zeroing the countdown
    // stops it from closing the window a second time.
    if (hintWindow_ && hintWindow_->isVisible() && hintCountdownMs_ > 0) {
        hintCountdownMs_ = 0;
        hintWindow_->setState(navFromName(), nullptr);
    }
}

bool GGamePlayScene::onNodePressed(NodePressedEvent* event) {
    // The base scene gets the press first. Anything it consumes never reaches the buttons below.
    if (GBaseSceneNode::onNodePressed(event)) return true;
    BaseNode* node = event ? event->getNode() : nullptr;
    if (!node) return false;
    // Every press that reaches here closes a counting-down hint window, even one that matches no
    // button.
    closeHintWindow();
    GBuildingNode* building = getSelectedBuilding();
    GLevelConfig* level = getLevelConfig();

    if (named(node, "MenuButton")) {
        openSceneOrLog(*this, "scenes/InGameMenuScene.oscn", true, navFromName(), navToName());
        return true;
    }
    if (named(node, "HelpButton")) {
        openSceneOrLog(*this, "scenes/HelpScene.oscn", true, navFromName(), navToName());
        return true;
    }
    static const struct {
        const char* button;
        int32_t kind;
    } kBuildButtons[] = {{"HotelsButton", kHotelsKind}, {"JoysButton", kJoysKind}, {"FactoriesButton", kFactoriesKind}};
    for (const auto& entry : kBuildButtons) {
        if (!named(node, entry.button)) continue;
        // The kind doubles as the tab index, as in tabs_[kind] in refreshBuildList. A null record
        // and building ask showBuildTabHint for the tab's general hint.
        switchTab(entry.kind);
        refreshBuildList(entry.kind);
        ListNode* list = getBuildList(entry.kind);
        showBuildTabHint(entry.kind, list ? list->getParent() : nullptr, nullptr, nullptr);
        return true;
    }
    if (named(node, "BackToBuildButton")) {
        switchTab(9);
        refreshBuildingPlaceTab();
        showBuildingPlaceHint(nullptr);
        return true;
    }
    if (named(node, "GoalsButton")) {
        openObjectivesScene();
        // The objectives scene opens, but the press is still reported as not consumed.
        return false;
    }
    if (named(node, "SkipTutorialButton")) {
        if (!tutorial_) return false;
        tutorial_->stop();
        if (ProfileParameters* player = getProfileStore().getCurrentProfile()) {
            // The setting is saved at once, so the tutorial stays off in later sessions of this
            // profile.
            player->setBool("ShowTutorialOn", false);
            player->save();
        }
        if (levelScene_ && levelScene_->paused) {
            CountedRef<GPauseRequestEvent> resume(new GPauseRequestEvent(false));
            // If the level scene does not handle the resume request itself, routeToParent passes
            // it upward.
            if (!levelScene_->handleEvent(resume.get())) levelScene_->routeToParent(3, resume.get());
        }
        return false;
    }

    // Everything below acts on the selected building: after a click on the
    // ground there is none, while the old panel's buttons can still be hit.
    static const char* const kBuildingButtons[] = {
        "DestroyButton", "UpgradeButton", "RepairButton", "CleanButton", "AbortButton",
        "SellButton", "BuyButton", "AcceptSellOfferButton", "DeclineSellOfferButton", "CustomServeButton",
        "ActiveFeature1Button", "ActiveFeature2Button", "ActiveFeature3Button"};
    bool buildingButton = false;
    // Names are compared one by one; this only tests membership, so order does not matter here.
    for (const char* name : kBuildingButtons) buildingButton = buildingButton || named(node, name);
    if (!buildingButton) return false;
    // Only the two sell-offer buttons report their presses as not consumed; every other building
    // button consumes the press, even when nothing is selected.
    const bool consumed = !named(node, "AcceptSellOfferButton") && !named(node, "DeclineSellOfferButton");
    if (!building || !levelScene_) {
        getLogger().log("No building is selected for the button", nameOfId(node->getName()).c_str(), LOG_DEBUG);
        return consumed;
    }
    (void)level;

    if (named(node, "DestroyButton")) {
        // Tooltips are hidden only when the command succeeds. A refused command leaves its tooltip
        // up.
        if (levelScene_->destroy(building) && workersTooltip_) workersTooltip_->setVisible(false);
    } else if (named(node, "UpgradeButton")) {
        if (levelScene_->upgrade(building) && costTooltip_) costTooltip_->setVisible(false);
    } else if (named(node, "RepairButton")) {
        if (levelScene_->repair(building) && costTooltip_) costTooltip_->setVisible(false);
    } else if (named(node, "CleanButton")) {
        if (levelScene_->clean(building) && costTooltip_) costTooltip_->setVisible(false);
    } else if (named(node, "AbortButton")) {
        if (!canAbort(building)) {
            // A bus visit (or a feature job) cannot be cancelled.
            getLogger().log("The running job cannot be cancelled", LOG_DEBUG);
            return false;
        }
        building->cancelJob();
        if (stopTooltip_) stopTooltip_->setVisible(false);
        // The hover preview is dropped before reselecting, so handleSelection's highlight does not
        // bring back a preview for a job that no longer exists.
        hoveredBuilding_ = nullptr;
        hoveredRecord_ = nullptr;
        highlightBuilding(nullptr, nullptr);
        // The same building is passed as both selected and previous, so its sound is not stopped.
        // The tab then follows the new state: a cancelled construction on a level-0 place returns
        // to the build tab (9).
        handleSelection(building, building);
        levelScene_->refresh();
    } else if (named(node, "SellButton")) {
        // Taking a building off sale is always allowed. Putting it up needs a price of at least 1
        // in whole money.
        if (building->isOwnedByThePlayer() && (building->isForSale() || wholeMoney(building->price()) > 0)) {
            building->setForSale(!building->isForSale());
            levelScene_->refresh();
            // notifySelection is called after the refresh, so the panels see the new sale flag.
            building->notifySelection();
        }
    } else if (named(node, "BuyButton")) {
        // canBuy is checked before buyBuilding is tried. On success the building is selected again
        // so the tab moves from the buy tab to an owner's tab.
        if (levelScene_->canBuy(building) && levelScene_->buyBuilding(building)) {
            if (moneyTooltip_) moneyTooltip_->setVisible(false);
            handleSelection(building, building);
        }
    } else if (named(node, "AcceptSellOfferButton")) {
        if (building->isOwnedByThePlayer() && levelScene_->sellBuilding(building)) {
            handleSelection(building, building);
            // Achievements are checked only after a sale has gone through.
            checkMoneyAchievements();
        }
    } else if (named(node, "DeclineSellOfferButton")) {
        if (building->isOwnedByThePlayer()) {
            // After the wait restarts, the building is selected again so the tab is chosen anew
            // from its sale state.
            building->restartBuyRequestWait();
            handleSelection(building, building);
        }
    } else if (named(node, "CustomServeButton")) {
        GBuildingConfig* record = building->getRecord();
        // The same choice as setUpCustomServiceButtons and refreshBuildingTab. A missing record or
        // Type below 3 serves a guest request. Type 3 or above restores when needed and otherwise
        // runs feature 0.
        if (!record || record->Type < 3) {
            levelScene_->serveRequest(building);
        } else if (building->getCondition() == GBuildingNode::kNeedsRestoring) {
            levelScene_->restore(building);
            if (costTooltip_) costTooltip_->setVisible(false);
        } else {
            levelScene_->activateFeature(building, 0);
            if (moneyTooltip_) moneyTooltip_->setVisible(false);
        }
    } else {
        // Any building button not matched above is a feature button. Neither 1 nor 2 means
        // ActiveFeature3Button, which gives index 2.
        const int32_t index = named(node, "ActiveFeature1Button") ? 0 : named(node, "ActiveFeature2Button") ? 1 : 2;
        levelScene_->activateFeature(building, index);
        // The tab is redrawn at once, so the pressed feature shows its new state and countdown.
        refreshBuildingTab();
    }
    return consumed;
}

bool GGamePlayScene::onListItemPressed(ListItemPressedEvent* event) {
    if (GBaseSceneNode::onListItemPressed(event)) return true;
    ListNode* list = event ? nodeCast<ListNode>(event->getNode()) : nullptr;
    if (!list) return false;
    const int32_t item = event->getItemIndex();
    // A build list is recognised by pointer or by name, so either way of finding it works.
    if (list == hotelsList_ || list == joysList_ || list == factoriesList_ || named(list, "HotelsBuildList") ||
        named(list, "JoysBuildList") || named(list, "FactoriesBuildList")) {
        GBuildingConfig* record = dynamic_cast<GBuildingConfig*>(list->getItemData(item));
        GBuildingNode* building = getSelectedBuilding();
        // The press is consumed even when the build is refused or the item has no record.
        if (record && building && levelScene_->build(building, record)) {
            if (costTooltip_) costTooltip_->setVisible(false);
            // The place shows its work now, not a preview to take back when
            // the list is left.
            if (hoveredBuilding_ == building) {
                hoveredBuilding_ = nullptr;
                hoveredRecord_ = nullptr;
            }
            // A successful build moves to the building tab (5), which shows the new job's
            // progress.
            switchTab(5);
            refreshBuildingTab();
        }
        return true;
    }
    if (named(list, "BuyMaterialsList")) {
        // An item without an OrderOption as its data is ignored, but the press is still consumed.
        if (OrderOption* offer = dynamic_cast<OrderOption*>(list->getItemData(item))) {
            if (levelScene_) levelScene_->orderMaterials(offer);
        }
        return true;
    }
    if (named(list, "TrainWorkersList")) {
        if (OrderOption* offer = dynamic_cast<OrderOption*>(list->getItemData(item))) {
            if (levelScene_) levelScene_->orderWorkers(offer);
        }
        return true;
    }
    return false;
}

bool GGamePlayScene::onNodeUnfocused(NodeUnfocusedEvent* event) {
    if (GBaseSceneNode::onNodeUnfocused(event)) return true;
    GBuildingNode* building = event ? nodeCast<GBuildingNode>(event->getTarget()) : nullptr;
    if (!building) return false;
    // Losing focus clears only the serve-area highlight, not the body tint.
    building->showServeAreaHighlight(nullptr);
    return true;
}

void GGamePlayScene::highlightBuilding(GBuildingConfig* record, GBuildingNode* building) {
    if (!levelScene_) return;
    // Every building's tint is reset first, so only the building passed in ends up marked.
    for (GBuildingNode* each : levelScene_->buildings) {
        if (each) each->tintBody(SColor(GBuildingNode::kNeutralBodyTint));
    }
    // The hovered building shows the serve area of the record being previewed, which may not be
    // its own.
    if (building) building->showServeAreaHighlight(record);
    GBuildingNode* selected = getSelectedBuilding();
    // The selected building keeps showing its own serve area while another building is previewed.
    if (selected && selected != building) selected->showServeAreaHighlight(selected->getRecord());
    // The tint is applied after the reset loop, so the reset does not overwrite it.
    if (building) building->tintBody(SColor(0xFF202020u));
}

}  // namespace game
