#pragma once
// The shop between levels: permanent upgrades bought with the player's score
// (the best scores of all locations minus what was already spent). Each
// upgrade has a GShopButton that shows whether it is on sale yet, its price,
// or that it is bought; the upgrades the selected level (or an earlier one)
// requires carry a highlight. Buying writes the name into the player's
// "BoughtUpgrades" and saves at once; the purchase achievements are counted
// and announced here: their pop-ups open one after another once the shop is
// on top with its opening ended, and its tutorial waits for the last of
// them. Back or Esc return to the map.
#include "engine/core/RefCounted.h"
#include "game/common/AchievementsTracker.h"
#include "game/common/GBaseSceneNode.h"
#include "game/common/HeldNode.h"

#include <vector>

namespace engine {
class TextNode;
}

namespace game {

class GShopButton;
class GTutorial;

class GShopScene : public GBaseSceneNode {
    ENGINE_NODE_TYPE(GShopScene, GBaseSceneNode, 1117)

public:
    static constexpr int32_t kFeatureButtons = 6;

    GShopScene(const engine::CreationContext* context, engine::BaseNode* parent, engine::BaseNode* manager,
               bool mostDerived = true);
    ~GShopScene() override;

    // Binds "Scene" and under it "ShopButtons" (its shop-button children and
    // the six named feature buttons), "ScoreText", "Hint1Node" and
    // "ShopButtonHLNode".
    void onLoaded() override;

    bool onEvent32(engine::KeyUpEvent* event) override;
    bool onSceneActivated(engine::SceneActivatedEvent* event) override;
    bool onSceneEvent37(engine::SceneTransitionEndEvent* event) override;
    bool onNodePressed(engine::NodePressedEvent* event) override;
    std::vector<const char*> controlsToGoOn() const override;
    // Besides Back, a card for each upgrade the map requires before a level:
    // without it that level could never be played.
    const char* firstLostControl() const override;
    void goOnWithoutLostControls() override;
    bool onNodeHovered(engine::NodeHoveredEvent* event) override;
    bool onNodeUnhovered(engine::NodeUnhoveredEvent* event) override;
    bool onTimer(uint32_t periodMs) override;

    // Recomputes the money, the score text, every button and the purchase
    // achievements from the current player; the tracker is saved when a
    // counter changed or when asked to (after a purchase, which a failed
    // save then tells every time). An achievement earned queues its
    // pop-up, which opens at once when the shop is on top and still.
    void refresh(bool saveTracker);
    // Highlights the buttons of upgrades the selected level or an earlier one
    // requires: "On" while not owned, "Off" once owned.
    void refreshHighlights();
    // The price (or, once bought, that it is bought) and description window
    // beside the button (null hides it). It follows the button while shown:
    // every refresh writes it again, so a purchase made under the pointer
    // turns the price into "bought" at once.
    void showHint(GShopButton* button);
    // Pushes the achievement pop-up above the shop; false when it cannot.
    bool showAchievementPopup(int32_t index);
    // Opens the first queued pop-up; false when none is queued or it cannot open.
    bool showNextAchievement();
    const std::vector<int32_t>& getPendingAchievements() const { return pendingAchievements_; }
    void dropTutorial();

    int32_t getMoney() const { return money_; }
    std::vector<GShopButton*> getShopButtons() const { return heldPointers(shopButtons_); }
    GShopButton* getFeatureButton(int32_t i) const {
        return i >= 0 && i < kFeatureButtons ? featurePairs_[i].get() : nullptr;
    }
    engine::TextNode* getScoreText() const { return scoreText_; }
    engine::BaseNode* getHint() const { return hint_; }
    engine::BaseNode* getHighlightTemplate() const { return highlightTemplate_; }
    GTutorial* getTutorial() const { return tutorial_.get(); }
    const engine::stringc& getTutorialKey() const { return tutorialKey_; }

private:
    void closeBack();
    void loadTutorial();
    bool buy(GShopButton* button);
    bool isShopButton(const engine::BaseNode* node) const;
    // Hides the hint (only with a dictionary, as it is shown only with one).
    void hideHint();
    // On top of its manager and playing no transition.
    bool isTopAndStill() const;

    int32_t money_ = 0;
    HeldNode<engine::BaseNode> scene_;
    HeldNode<engine::BaseNode> shopButtonsNode_;
    std::vector<HeldNode<GShopButton>> shopButtons_;
    HeldNode<GShopButton> featurePairs_[kFeatureButtons];
    HeldNode<engine::TextNode> scoreText_;
    HeldNode<engine::BaseNode> hint_;
    // The button the shown hint describes; null while the hint is hidden.
    HeldNode<GShopButton> hinted_;
    HeldNode<engine::BaseNode> highlightTemplate_;
    engine::CountedRef<GTutorial> tutorial_;
    engine::stringc tutorialKey_;
    bool tutorialStarted_ = false;
    std::vector<int32_t> pendingAchievements_;
};

// The shop's upgrades the current player bought in each purchase group
// (achievement counters 0 to 3); a starter upgrade is owned, never bought.
// False, with the counts at 0, without a player or the upgrade catalogue.
bool countPurchases(int32_t (&counts)[AchievementsTracker::kPurchaseCounters]);

}  // namespace game
