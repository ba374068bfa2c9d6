// The HUD's counters: money, income, materials, workers, rating and stars,
// goals, the statistics, material and worker tabs, the clock with its hand
// and sector, the day bar and the level's hint window.
#include "engine/core/MathRoutines.h"
#include "engine/audio/SoundManager.h"
#include "engine/content/Dictionary.h"
#include "engine/core/SceneManager.h"
#include "engine/controls/BaseProgressBarNode.h"
#include "engine/controls/CheckBoxNode.h"
#include "engine/controls/ListNode.h"
#include "engine/core/TextRoutines.h"
#include "engine/visual/TextNode.h"
#include "game/config/LevelConfig.h"
#include "game/hud/GGamePlayScene.h"
#include "game/hud/HudOffers.h"
#include "game/hud/HudText.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"
#include "game/common/GeometryNodes.h"

#include <cmath>

namespace game {

using namespace engine;

namespace {

// Star i gets the state "Full" when i is below `full` and "Empty" otherwise, so with three stars
// and full 2, stars 0 and 1 are full and star 2 is empty; null entries are skipped.
void setStars(const std::vector<HeldNode<BaseNode>>& stars, int32_t full) {
    for (size_t i = 0; i < stars.size(); ++i) {
        if (stars[i]) stars[i]->setState(makeNameId(static_cast<int32_t>(i) < full ? "Full" : "Empty"), nullptr);
    }
}

}  // namespace

// Redraws the counters from the level scene's values, then rebuilds whichever tooltip or hint is
// in sight so that it shows the new amounts. The event is never read, so a null event is fine.
// Without a level scene nothing is drawn, and the answer is still true.
bool GGamePlayScene::onLevelChanged(GLevelChangedEvent*) {
    if (!levelScene_) return true;
    setText(moneyText_, moneyText(levelScene_->money));
    setText(incomeText_, moneyText(levelScene_->dailyIncome));
    setText(materialsAmountText_, decimalText(engine::saturatingInt(levelScene_->materials)));
    // Workers read as available over hired; for example 3 and 5 give "3/5".
    stringw workers = decimalText(levelScene_->workers);
    workers += L"/";
    workers += decimalText(levelScene_->workersHired);
    setText(workersAmountText_, workers);
    refreshRating();
    refreshGoals();
    refreshPanels();
    // The building tooltip is rebuilt only while one of the guests info nodes is visible, but the
    // hovered building is highlighted again in every case.
    if (hoveredBuilding_) {
        if ((incomeGuestsInfo_ && incomeGuestsInfo_->isVisible()) || (guestsInfo_ && guestsInfo_->isVisible())) {
            showBuildingTooltip(hoveredRecord_, hoveredBuilding_);
        }
        highlightBuilding(hoveredRecord_, hoveredBuilding_);
    }
    // Only the first visible tooltip is redrawn, checked in the order cost, workers, money. Each
    // one keeps its current position and uses the stored title and tooltipValues_ (materials,
    // workers, money at 0, 1, 2). The money tooltip reads index 1 as its check flag.
    if (costTooltip_ && costTooltip_->isVisible()) {
        showCostTooltip(costTooltip_->getPosition(), tooltipTitle_, tooltipValues_[0], tooltipValues_[1],
                        tooltipValues_[2]);
    } else if (workersTooltip_ && workersTooltip_->isVisible()) {
        showWorkersTooltip(workersTooltip_->getPosition(), tooltipTitle_, tooltipValues_[1]);
    } else if (moneyTooltip_ && moneyTooltip_->isVisible()) {
        showMoneyTooltip(moneyTooltip_->getPosition(), tooltipTitle_, tooltipValues_[1] != 0, tooltipValues_[2]);
    }
    // This runs last, so the hint under the pointer is rebuilt from counters that are already
    // updated.
    explainHovered();
    return true;
}

// Uses the level scene as soon as a level config is found. The bar spans only the current rating
// step. base sums thresholds 0..n, and the bar's maximum is threshold n+1. For example, with
// thresholds 0, 100, 200 and n 1, base is 100 and the maximum is 200, so a rating of 150 shows 50
// of 200. The same n stars are filled on both star rows.
void GGamePlayScene::refreshRating() {
    GLevelConfig* level = getLevelConfig();
    if (!level) return;
    const int32_t n = levelScene_->ratingLevel();
    float base = 0.0f;
    for (int32_t i = 0; i <= n; ++i) base += static_cast<float>(level->ratingThreshold(i));
    const float next = static_cast<float>(level->ratingThreshold(n + 1));
    setText(guestsText_, formatText("GuestsSign", grouped(levelScene_->guests)));
    if (ratingBar_) {
        ratingBar_->setMaxValue(next);
        ratingBar_->setValue(levelScene_->rating - base);
    }
    setStars(menuStars_, n);
    setStars(statisticsStars_, n);
}

// Every objective is checked against the level's state. Menu boxes get the goal text, with its
// progress in parentheses while unmet, plus the check. Statistics boxes get only the check.
void GGamePlayScene::refreshGoals() {
    GLevelConfig* level = getLevelConfig();
    GObjectiveList* objectives = level ? level->objectives.get() : nullptr;
    if (!objectives) return;
    uint32_t shown = 0;
    for (uint32_t i = 0; i < objectives->size(); ++i) {
        GObjective* objective = objectives->at(i);
        const bool met = objective->isMet(levelScene_->stateView());
        if (i < menuGoals_.size() && menuGoals_[i]) {
            stringw text = objective->getText(true);
            if (!met) {
                text += L" (";
                text += objective->getProgressText(levelScene_->stateView());
                text += L")";
            }
            menuGoals_[i]->setText(text);
            menuGoals_[i]->setChecked(met);
            // `shown` ends one past the last menu box that exists, so a null box before it still
            // keeps its slot in the stacking.
            shown = i + 1;
        }
        if (i < statisticsGoals_.size() && statisticsGoals_[i]) statisticsGoals_[i]->setChecked(met);
    }
    // A progress text that grows or wraps moves the goals below it.
    stackGoals(menuGoals_, shown, 1.0f);
}

// tabs_[7] is the statistics tab; it shows current and possible income and guests next to the
// level name and money.
void GGamePlayScene::refreshStatisticsTab() {
    GLevelConfig* level = getLevelConfig();
    BaseNode* tab = tabs_[7];
    if (!tab || !level) return;
    setChildText(tab, "LevelText", formatText("GamePlay_LEVEL", level->name));
    setChildText(tab, "MoneyText", formatText("GamePlay_MONEY", moneyDigits(levelScene_->money)));
    setChildText(tab, "IncomeText", formatText("GamePlay_INCOME", moneyDigits(levelScene_->dailyIncome)));
    setChildText(tab, "GuestsText", formatText("GamePlay_GUESTS", grouped(levelScene_->guests)));
    setChildText(tab, "PossibleIncomeText",
                 formatText("GamePlay_POSSIBLE_INCOME", moneyDigits(levelScene_->potentialIncome)));
    setChildText(tab, "PossibleGuestsText", formatText("GamePlay_POSSIBLE_GUESTS", grouped(levelScene_->potentialGuests)));
}

namespace {

// The progress and the offers of a delivery tab.
struct DeliveryTab {
    // Gathers everything that differs between the materials tab and the workers tab, so that
    // refreshDelivery serves both.
    BaseNode* tab;
    BaseNode* progress;
    BaseNode* buttons;
    TextNode* hint;
    const char* listName;
    float totalTime;
    // Remaining delivery time. A negative value means no delivery is running.
    float countdown;
    stringw progressText;
    // The hint beside a running delivery of the ordered count, in its words
    // for one and for more (the same for materials); either is stale once
    // the delivery is over.
    int32_t ordered;
    const char* oneHint;
    const char* manyHint;
    // The price of an offer: the one the order command charges.
    GGameLevelScene::CommandCost (GGameLevelScene::*cost)(const OrderOption*) const;
    // Materials amounts are shown grouped; workers amounts are shown as plain decimals.
    bool groupedAmount;
};

// True when the tab still shows the hint of a delivery that has ended, which
// the caller then puts back to the tab's own hint.
bool refreshDelivery(const DeliveryTab& d, const GGameLevelScene& scene) {
    // While a delivery runs, the bar shows elapsed time: for example, totalTime 20 and countdown 5
    // give 15 of 20.
    const bool running = d.countdown >= 0.0f;
    bool stale = false;
    if (running) {
        d.progress->setVisible(true);
        if (BaseProgressBarNode* bar = childOf<BaseProgressBarNode>(d.progress, "ProgressBar")) {
            bar->setMaxValue(d.totalTime);
            bar->setValue(d.totalTime - d.countdown);
        }
        setChildText(d.progress, "Text", d.progressText);
        // countKey picks the one-word or many-word hint by the ordered count.
        setText(d.hint, stringw(countKey(d.ordered, d.oneHint, d.manyHint)));
    } else {
        d.progress->setVisible(false);
        // Staleness is judged by comparing the hint's text with the raw key strings themselves, so
        // the tab's own hint never counts as stale.
        stale = d.hint && (d.hint->getText() == stringw(d.oneHint) || d.hint->getText() == stringw(d.manyHint));
    }
    // The offers are refreshed whether or not a delivery runs. Without the list, only the
    // staleness answer is returned.
    ListNode* list = childOf<ListNode>(d.buttons, d.listName);
    if (!list) return stale;
    for (int32_t i = 0; i < list->getItemCount(); ++i) {
        OrderOption* offer = dynamic_cast<OrderOption*>(list->getItemData(i));
        if (!offer) continue;
        // The price comes from the same cost member that the order command charges. Comparing that
        // member with materialsOrderCost tells offers::order which kind of order it is checking.
        const float price = (scene.*d.cost)(offer).money;
        list->setItemEnabled(i, offers::order(scene, offer, d.cost == &GGameLevelScene::materialsOrderCost).enabled);
        const int32_t amount = engine::saturatingInt(offer->amount);
        list->setItemText(i, 0, d.groupedAmount ? grouped(amount) : decimalText(amount));
        list->setItemText(i, 1, moneyText(price));
    }
    // The list is laid out again once, after all items have changed.
    list->updateElements();
    return stale;
}

}  // namespace

// tabs_[3] is the materials tab. The ordered amount is rounded to an int, and both hint words use
// the same key.
void GGamePlayScene::refreshMaterialsTab() {
    GLevelConfig* level = getLevelConfig();
    if (!tabs_[3] || !materialsProgress_ || !materialsButtons_ || !level) return;
    const int32_t ordered = roundToInt(levelScene_->materialsOrdered);
    DeliveryTab tab{tabs_[3],
                    materialsProgress_,
                    materialsButtons_,
                    materialsHint_,
                    "BuyMaterialsList",
                    levelScene_->materialDeliveryTime,
                    levelScene_->materialCountdown,
                    formatText("InProgress_PBMaterials", grouped(ordered)),
                    ordered,
                    "%InProgress_MaterialsHint%",
                    "%InProgress_MaterialsHint%",
                    &GGameLevelScene::materialsOrderCost,
                    true};
    // When a finished delivery's hint is still showing, the tab's own hint is put back.
    if (refreshDelivery(tab, *levelScene_)) showMaterialsHint(nullptr, false);
}

// tabs_[4] is the workers tab, whose one-worker and many-workers hints use separate keys.
void GGamePlayScene::refreshWorkersTab() {
    GLevelConfig* level = getLevelConfig();
    if (!tabs_[4] || !workersProgress_ || !workersButtons_ || !level) return;
    const int32_t ordered = levelScene_->workersOrdered;
    DeliveryTab tab{tabs_[4],
                    workersProgress_,
                    workersButtons_,
                    workersHint_,
                    "TrainWorkersList",
                    levelScene_->workerDeliveryTime,
                    levelScene_->workerCountdown,
                    workersTrainingLine(ordered),
                    ordered,
                    "%InProgress_WorkerHint%",
                    "%InProgress_WorkersHint%",
                    &GGameLevelScene::workersOrderCost,
                    false};
    if (refreshDelivery(tab, *levelScene_)) showWorkersHint(nullptr, false);
}

// The hand turns with the share of level time used, capped at 1. Remaining time is limit minus
// elapsed, rounded to whole ms. For example, with levelTime 300 and 290000 ms elapsed, the hand
// stands at about 348 degrees and 10000 ms remain. That is under 15000, so the warning loop starts
// once. Once past the limit, the loop stops and "TimeOver" plays once.
void GGamePlayScene::runClock() {
    GLevelConfig* level = getLevelConfig();
    if (!level || !longArrow_ || !level->isClockOn || !getCurrentDictionary()) return;
    const float total = levelScene_->totalTimeMs;
    float fraction = 0.0f;
    int32_t remaining = 0;
    if (level->levelTime > 0) {
        const float limit = static_cast<float>(level->levelTime) * 1000.0f;
        fraction = total / limit;
        if (fraction > 1.0f) fraction = 1.0f;
        remaining = engine::saturatingInt(std::floor(limit - total + 0.5f));
    }
    longArrow_->setRotation(vector3df(0, 0, fraction * 360.0f));
    // The time text shows elapsed time, not time left.
    setText(timeText_, formatMinutesSeconds(static_cast<uint32_t>(total)));
    if (SoundManager* sounds = getCurrentSoundManager()) {
        if (remaining >= 0 && remaining < 15000 && !almostEndPlaying_) {
            almostEndSound_.play(sounds, makeNameId("AlmostEnd"));
            almostEndPlaying_ = true;
        } else if (remaining < 0 && almostEndPlaying_) {
            almostEndSound_.stop();
            sounds->playCue(makeNameId("TimeOver"), false, 0);
            almostEndPlaying_ = false;
        }
    } else if (remaining >= 0 && remaining < 15000) {
        almostEndPlaying_ = true;
    } else if (remaining < 0) {
        almostEndPlaying_ = false;
    }
    // The sector's angle follows the hand, truncated to whole degrees.
    if (clockSector_) clockSector_->setAngle1(engine::saturatingInt(fraction * 360.0f));
}

// The day bar fills with the day clock over the day's length. The building tab is redrawn each
// tick only while the selected building has a job or a feature in a non-zero state. Each delivery
// tab is redrawn only while its countdown runs.
void GGamePlayScene::runPanels() {
    GLevelConfig* level = getLevelConfig();
    if (!getCurrentDictionary()) return;
    if (dayBar_ && level) {
        dayBar_->setMaxValue(static_cast<float>(level->dayLength));
        dayBar_->setValue(levelScene_->dayClock);
    }
    GBuildingNode* selected = getSelectedBuilding();
    if (selected && (selected->getJobState() != GBuildingNode::kNoJob || selected->featureState(0) != 0 ||
                     selected->featureState(1) != 0)) {
        refreshBuildingTab();
    }
    if (levelScene_->materialCountdown >= 0.0f) refreshMaterialsTab();
    if (levelScene_->workerCountdown >= 0.0f) refreshWorkersTab();
}

// No hint window is used during the tutorial or on levels numbered 2 and below. A new hint stays
// open for 10 s, then closes. After that, 30 s must pass before another can open. Each hint text
// opens the window at most once per HUD, because shownHints_ records it.
void GGamePlayScene::runHintWindow(uint32_t periodMs) {
    GLevelConfig* level = getLevelConfig();
    if (tutorial_ || !hintWindow_ || !level || level->levelNumber <= 2) return;
    const stringw hint(levelScene_->hintText.c_str());
    if (!hint.empty()) {
        // The box in sight says what holds now: a repair just started turns
        // "repair" into "wait" at once.
        if (hintWindow_->isVisible() && !shownHints_.empty() && shownHints_.back() != hint) {
            setChildText(hintWindow_, "Text", hint);
            shownHints_.push_back(hint);
        }
        hintCountdownMs_ -= engine::saturatingInt(periodMs);
        if (hintCountdownMs_ > 0) return;
        if (hintWindow_->isVisible()) {
            hintCountdownMs_ = 30000;
            hintWindow_->setState(navFromName(), nullptr);
            return;
        }
        // A text that was already shown returns here without resetting the countdown, so a
        // different text can open on the next tick.
        for (const stringw& shown : shownHints_) {
            if (shown == hint) return;
        }
        if (SoundManager* sounds = getCurrentSoundManager()) sounds->playCue(makeNameId("TutorialWindow"), false, 0);
        hintCountdownMs_ = 10000;
        hintWindow_->setState(navToName(), nullptr);
        setChildText(hintWindow_, "Text", hint);
        shownHints_.push_back(hint);
    } else if (hintWindow_->isVisible()) {
        hintCountdownMs_ = 0;
        hintWindow_->setState(navFromName(), nullptr);
    }
}

}  // namespace game
