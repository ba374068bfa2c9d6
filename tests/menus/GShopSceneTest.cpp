// The shop and its upgrade buttons on the game object's managers over the
// engine's null device, with a small catalogue and shop written to a
// temporary content folder: the money and what each button shows, buying
// and saving, the feature pairs, the highlights of required upgrades, the
// purchase achievements, the keys and tutorial, progress values that a
// damaged profile could hold, and the map's lock lifting once the upgrade a
// level requires is bought.
#include "engine/content/CContentManager.h"
#include "engine/content/ProfileStore.h"
#include "engine/content/Dictionary.h"
#include "engine/core/ContentType.h"
#include "engine/core/TextRoutines.h"
#include "engine/core/Event.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/PropertySet.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/platform/EngineDevice.h"
#include "engine/visual/TextNode.h"
#include "game/app/GGameApp.h"
#include "game/app/GameNodeKinds.h"
#include "game/flow/GAchievementUnlockedScene.h"
#include "game/menus/GAchievementsScene.h"
#include "game/common/AchievementsTracker.h"
#include "game/menus/GMapLocationButton.h"
#include "game/menus/GMapScene.h"
#include "game/menus/GShopButton.h"
#include "game/menus/GShopScene.h"
#include "game/tutorial/GTutorial.h"
#include "menus/MenuFixtures.h"
#include "support/GameAppTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;
using namespace game;
using testing_support::LogCapture;

namespace {

using namespace menu_tests::shop_scene;

// A map of three levels; level 2 needs the Hostel.
std::string mapXml() {
    // Location buttons are named Location1 to Location3 and bound to level1 to level3.
    // getLocationButtons()[1] below is therefore level 2's button.
    std::string xml =
        "<?xml version=\"1.0\"?><SceneNode Type=\"GMapScene\">"
        "<SceneNode Type=\"ControlNode\"><Properties><string Name=\"Name\" Value=\"Scene\"/></Properties>"
        "<SceneNode Type=\"ControlNode\"><Properties><string Name=\"Name\" Value=\"LocationButtons\"/></Properties>";
    for (int i = 1; i <= 3; ++i) {
        xml += "<SceneNode Type=\"GMapLocationButton\"><Properties><string Name=\"Name\" Value=\"Location" +
               std::to_string(i) + "\"/><string Name=\"AssociatedLevelName\" Value=\"level" + std::to_string(i) +
               "\"/></Properties></SceneNode>";
    }
    // LocationButtons closes before PlayButton, so PlayButton is a sibling under Scene and not one
    // of the location buttons.
    return xml + "</SceneNode><SceneNode Type=\"ButtonNode\"><Properties><string Name=\"Name\" "
                 "Value=\"PlayButton\"/></Properties></SceneNode></SceneNode></SceneNode>";
}

// The tutorial tests write this single message-box hint as ShopTutorial1.xml, so a first visit has
// a tutorial to show.
const char* const kTutorial = R"(<?xml version="1.0"?>
<Tutorial><Hint MessageBox="true"><Text Value="Buy something"/></Hint></Tutorial>)";

std::string textOf(TextNode* node) {
    if (!node) return "<none>";
    const stringw& text = node->getText();
    return std::string(text.c_str(), text.c_str() + text.size());
}

class GShopSceneTest : public testing_support::GameAppTest {
protected:
    // The scene, template, pop-up and catalogue files are written before enterFolder and
    // createApp, so the app finds them in the temporary content folder. The player starts with
    // 10000 scored, nothing bought, the tutorial off, and all twelve achievement counters at zero.
    void SetUp() override {
        folder.write("scenes/TemplateCollection.oscn", kTemplates);
        folder.write("scenes/ShopScene.oscn", shopXml());
        folder.write("scenes/MapScene.oscn", mapXml());
        folder.write("scenes/AchievementUnlockedScene.oscn", kPopup);
        folder.write("levels/common/UpgradesConfiguration.xml", kUpgrades);
        enterFolder();
        createApp(true);
        useTemplates("scenes/TemplateCollection.oscn");

        // addPlayer can fail fatally, and the test must stop then, because everything below uses
        // player.
        ASSERT_NO_FATAL_FAILURE(addPlayer());
        player->setInt("MaxUnlockedLevelIndex", 0);
        player->setInt("LevelIndex", 1);
        player->setString("Scores", "10000");
        player->setString("BoughtUpgrades", "");
        player->setBool("ShowTutorialOn", false);
        tracker()->load("0;0;0;0;0;0;0;0;0;0;0;0");
        // The start scene is what shops open over and what tests return to between cases through
        // manager()->setScene.
        showStart(new GBaseSceneNode(&context(), nullptr, nullptr));
    }

    AchievementsTracker* tracker() const { return app->getAchievementsTracker(); }

    // openScene puts the shop on top at once. The two 10 ms steps let work queued after opening
    // run, such as a pending achievement pop-up, which appears only after them.
    GShopScene* openShop(SceneNode* from = nullptr) {
        auto* shop = dynamic_cast<GShopScene*>((from ? from : start.get())->openScene("scenes/ShopScene.oscn", false));
        update(10);
        update(10);
        return shop;
    }

    // The search matches names only. Null comes back for a name the shop lacks, so callers assert
    // before use.
    static GShopButton* button(GShopScene& shop, const char* name) {
        for (GShopButton* b : shop.getShopButtons()) {
            if (b->getName() == makeNameId(name)) return b;
        }
        return nullptr;
    }
    static std::string faceOf(GShopButton* b) {
        ControlNode* root = b ? b->getTemplateRoot() : nullptr;
        return textOf(root ? nodeCast<TextNode>(root->findChild(makeNameId("Face"), -1)) : nullptr);
    }
    // "none" means no highlight child was ever made. Otherwise the highlight's Mark text reads On
    // while the upgrade is needed and Off once owned.
    static std::string highlightOf(GShopButton* b) {
        BaseNode* hl = b ? b->findChild(makeNameId("ShopButtonHLNode"), 1) : nullptr;
        if (!hl) return "none";
        return textOf(nodeCast<TextNode>(hl->findChild(makeNameId("Mark"), 1)));
    }
    // The stored value after reading the player file back from disk.
    std::string savedBought() {
        // The profiles are dropped and reloaded from disk, so the result proves what was saved,
        // not what is in memory. player is reassigned because the old pointer belonged to the
        // dropped profiles.
        clearPlayers();
        getProfileStore().loadPlayerProfiles();
        getProfileStore().selectProfile(0);
        player = getProfileStore().getCurrentProfile();
        return player ? player->getString("BoughtUpgrades").c_str() : "<no player>";
    }

};

}  // namespace

// ---- Shop button ------------------------------------------------------------------

TEST_F(GShopSceneTest, ButtonShowsPriceBoughtAndLockedThroughItsChildrenAndTemplate) {
    GShopScene* shop = openShop();
    ASSERT_NE(shop, nullptr);
    GShopButton* b = button(*shop, "Pier");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->getPriceText(), nullptr);
    ASSERT_NE(b->getBoughtNode(), nullptr);
    struct Case {
        bool bought, locked;
        int32_t price;
        bool priceShown;
        const char* priceText;
        bool boughtShown;
        const char* face;
    };
    // A hidden price keeps its last text. That is why each round first sets 999: a price of 0 or
    // -5 hides the text and leaves "999" showing in it. 1234567 shows as "1,234,567".
    const Case cases[] = {
        {false, false, 1234567, true, "1,234,567", false, "Normal"},
        {false, false, 999, true, "999", false, "Normal"},
        {false, false, 0, false, "999", false, "Normal"},
        {false, false, -5, false, "999", false, "Normal"},
        // Bought wins over locked; the bought state falls back to "Normal"
        // where the template has none.
        {true, true, 1500, false, "999", true, "Normal"},
        {true, false, 1500, false, "999", true, "Normal"},
        {false, true, 0, false, "999", false, "Locked"},
    };
    // Every case starts from the same state: unbought, unlocked, enabled, price 999. Setting
    // bought and locked afterwards tests the order the button resolves them in.
    for (const Case& c : cases) {
        b->setBought(false);
        b->setLocked(false);
        b->setEnabled(true);
        b->setPrice(999);
        b->setBought(c.bought);
        b->setLocked(c.locked);
        b->setPrice(c.price);
        // The step lets the template apply the state just set before the face is read.
        update(10);
        // to_string of a bool gives "0" or "1", so the first case is labelled "001234567".
        const std::string what = std::to_string(c.bought) + std::to_string(c.locked) + std::to_string(c.price);
        EXPECT_EQ(b->getPriceText()->isVisible(), c.priceShown) << what;
        EXPECT_EQ(textOf(b->getPriceText()), c.priceText) << what;
        EXPECT_EQ(b->getBoughtNode()->isVisible(), c.boughtShown) << what;
        EXPECT_EQ(faceOf(b), c.face) << what;
        // Hovering does not take a bought or locked card out of its look.
        b->setHovered(true);
        update(10);
        // Only a plain card changes look on hover, from Normal to NormalHover. Bought and locked
        // cards keep their face.
        EXPECT_EQ(faceOf(b), c.bought || c.locked ? c.face : "NormalHover") << what;
        b->setHovered(false);
    }
}

TEST_F(GShopSceneTest, UpgradeNameIsWrittenOnlyWhenSetAndSurvivesCloneWithItsChildren) {
    GShopScene* shop = openShop();
    GShopButton* b = button(*shop, "Hostel");
    ASSERT_NE(b, nullptr);
    CountedRef<PropertySet> set(new PropertySet());
    b->writeProperties(set.get());
    // A button loaded from the shop file writes its upgrade name out.
    EXPECT_EQ(set->getString("UpgradeName"), "Hostel");

    CountedRef<GShopButton> bare(new GShopButton(nullptr, nullptr, nullptr));
    CountedRef<PropertySet> empty(new PropertySet());
    bare->writeProperties(empty.get());
    // A button with no upgrade name writes no UpgradeName entry at all, so the lookup finds none.
    EXPECT_LT(empty->indexOf("UpgradeName"), 0);
    // Without children every operation is safe.
    bare->setPrice(10);
    bare->setBought(true);
    bare->setLocked(true);
    EXPECT_TRUE(bare->isBought());

    // The clone carries the upgrade name and builds its own price text and bought node. The price
    // text is checked to be a different node from the original's.
    CountedRef<BaseNode> copy(b->clone(nullptr, nullptr));
    auto* cloned = nodeCast<GShopButton>(copy.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->getUpgradeName(), makeNameId("Hostel"));
    EXPECT_NE(cloned->getPriceText(), nullptr);
    EXPECT_NE(cloned->getPriceText(), b->getPriceText());
    EXPECT_NE(cloned->getBoughtNode(), nullptr);
}

// ---- Money and what each button shows ------------------------------------------------

TEST_F(GShopSceneTest, MoneyIsTheScoresLessWhatWasSpentAndEachButtonFollowsIt) {
    // 10,000 scored, Hostel (4,000) bought: 6,000 to spend.
    player->setString("Scores", "7000;3000");
    player->setString("BoughtUpgrades", "Hostel");
    player->setInt("MaxUnlockedLevelIndex", 8);
    GShopScene* shop = openShop();
    ASSERT_NE(shop, nullptr);
    // The 7000 and 3000 scores add to 10000, and Hostel's 4000 is taken off, leaving 6000. The
    // score text shows it with a thousands comma.
    EXPECT_EQ(shop->getMoney(), 6000);
    EXPECT_EQ(textOf(shop->getScoreText()), "6,000");

    struct Case {
        const char* name;
        bool locked, bought, enabled;
    };
    const Case cases[] = {
        {"Hostel", false, true, false},
        {"Pier", false, false, true},    // 6,000: just affordable
        {"Tower", false, false, false},  // 6,001: one too many
        {"Near", false, false, true},    // Level 8 with 8 - 9 / 8 = 7 finished
        {"Far", true, false, false},     // Level 9
        {"Nowhere", true, false, false}, // not in the catalogue
        {"AquaPark", false, true, false}, // free, so owned
    };
    // A locked button also reports a price of 0, whatever the catalogue asks.
    for (const Case& c : cases) {
        GShopButton* b = button(*shop, c.name);
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(b->isLocked(), c.locked) << c.name;
        EXPECT_EQ(b->isBought(), c.bought) << c.name;
        EXPECT_EQ(b->isEnabled(), c.enabled) << c.name;
        if (c.locked) {
            EXPECT_EQ(b->getPrice(), 0) << c.name;
        }
    }
    // Pier costs exactly the 6000 available, so its price shows in full and it stays enabled.
    EXPECT_EQ(textOf(button(*shop, "Pier")->getPriceText()), "6,000");
}

TEST_F(GShopSceneTest, FeatureTwinReplacesItsBaseOnceTheBaseIsOwned) {
    player->setString("Scores", "1000");
    GShopScene* shop = openShop();
    ASSERT_NE(shop, nullptr);
    // AquaPark is free, so its twin shows; REAgency is for sale.
    EXPECT_FALSE(button(*shop, "AquaPark")->isVisible());
    EXPECT_TRUE(button(*shop, "AquaParkFeature2")->isVisible());
    EXPECT_TRUE(button(*shop, "REAgency")->isVisible());
    EXPECT_FALSE(button(*shop, "REAgencyFeature2")->isVisible());

    // REAgency costs 700 here: the 1000 scored drops to 300 after buying it. Owning the base hides
    // it and shows its twin in the same refresh.
    press(*shop, button(*shop, "REAgency"));
    EXPECT_FALSE(button(*shop, "REAgency")->isVisible());
    EXPECT_TRUE(button(*shop, "REAgencyFeature2")->isVisible());
    EXPECT_EQ(shop->getMoney(), 300);

    // A locked base stays in place.
    player->setInt("MaxUnlockedLevelIndex", -1);
    // refresh(false) re-reads the profile without reopening the shop. With MaxUnlockedLevelIndex
    // at -1 the base is locked, and the base shows even though it is bought.
    shop->refresh(false);
    EXPECT_TRUE(button(*shop, "REAgency")->isVisible());
    EXPECT_FALSE(button(*shop, "REAgencyFeature2")->isVisible());
}

// ---- Buying ----------------------------------------------------------------------------

TEST_F(GShopSceneTest, BuyingNeedsTheScoreTheLevelAndANewUpgradeAndSavesAtOnce) {
    struct Case {
        const char* what;
        const char* scores;
        const char* bought;
        int32_t maxUnlocked;
        const char* pressed;
        const char* after;
    };
    const Case cases[] = {
        {"enough score", "5000", "", 0, "Hostel", "Hostel"},
        {"appended after others", "5000", "Garden", 0, "Hostel", "Garden;Hostel"},
        {"exactly enough", "4000", "", 0, "Hostel", "Hostel"},
        {"not enough score", "3999", "", 0, "Hostel", ""},
        {"already bought", "9000", "Hostel", 0, "Hostel", "Hostel"},
        {"level not reached", "9000", "", 0, "Far", ""},
        {"not in the catalogue", "9000", "", 8, "Nowhere", ""},
        {"free upgrade", "9000", "", 0, "AquaPark", ""},
    };
    for (const Case& c : cases) {
        player->setString("Scores", c.scores);
        player->setString("BoughtUpgrades", c.bought);
        player->setInt("MaxUnlockedLevelIndex", c.maxUnlocked);
        // Saving first makes the reload in savedBought start from this case's values, not the
        // previous case's file.
        getProfileStore().savePlayerProfiles();
        GShopScene* shop = openShop();
        ASSERT_NE(shop, nullptr) << c.what;
        GShopButton* b = button(*shop, c.pressed);
        ASSERT_NE(b, nullptr) << c.what;
        // press reports false in every case, bought or not. The outcome is read from
        // BoughtUpgrades instead.
        EXPECT_FALSE(press(*shop, b)) << c.what;
        // The "appended after others" case shows a purchase is added after existing names with a
        // semicolon. A free upgrade such as AquaPark is never written, since it is owned without
        // buying.
        EXPECT_EQ(player->getString("BoughtUpgrades"), c.after) << c.what;
        EXPECT_EQ(savedBought(), c.after) << c.what;
        ASSERT_NE(player, nullptr);
        // Going back to the start scene lets the next case's openShop build a fresh shop from the
        // changed profile.
        manager()->setScene(start.get());
        update(10);
    }
}

TEST_F(GShopSceneTest, NothingIsComputedOrBoughtWithoutAPlayer) {
    GShopScene* shop = openShop();
    ASSERT_NE(shop, nullptr);
    // Index 99 is past the single profile, so no profile is current afterwards.
    getProfileStore().selectProfile(99);
    ASSERT_EQ(getProfileStore().getCurrentProfile(), nullptr);
    shop->refresh(true);
    shop->refreshHighlights();
    EXPECT_FALSE(press(*shop, button(*shop, "Pier")));
    // The developer purchase key must not write anything either. Selecting Bo again below shows
    // his purchases stayed empty.
    keyUp(*shop, 'U');
    getProfileStore().selectProfile(0);
    EXPECT_EQ(getProfileStore().getCurrentProfile()->getString("BoughtUpgrades"), "");
}

TEST_F(GShopSceneTest, DamagedProgressValuesGiveASafeShop) {
    struct Case {
        const char* what;
        const char* scores;
        const char* bought;
        int32_t maxUnlocked;
        int32_t money;
        bool farLocked;
    };
    // Here are traces of the damaged values. -50000 counts as 0, so 1000 remains. Two INT_MAX
    // scores stop at INT_MAX instead of wrapping. "Hostel;Hostel;;Ghost" charges Hostel's 4000
    // once against 5000, leaving 1000. A score of 100 with Hostel bought gives 0, not a debt.
    const Case cases[] = {
        {"garbage scores", "abc;;x", "", 0, 0, true},
        {"negative scores count as none", "-50000;1000", "", 0, 1000, true},
        {"scores past int add up without wrapping", "2147483647;2147483647", "", 0, INT_MAX, true},
        {"unknown and repeated names cost nothing more", "5000", "Hostel;Hostel;;Ghost", 0, 1000, true},
        {"bought beyond the score leaves nothing to spend, not a debt", "100", "Hostel", 0, 0, true},
        {"scores below the int range read as none", "-3000000000;-3e9", "Hostel", 0, 0, true},
        {"huge progress index", "0", "", INT_MAX, 0, false},
        {"negative progress index", "0", "", INT_MIN, 0, true},
    };
    for (const Case& c : cases) {
        player->setString("Scores", c.scores);
        player->setString("BoughtUpgrades", c.bought);
        player->setInt("MaxUnlockedLevelIndex", c.maxUnlocked);
        // LevelIndex follows the damaged index too, so both progress values are extreme in the
        // same case.
        player->setInt("LevelIndex", c.maxUnlocked);
        GShopScene* shop = openShop();
        ASSERT_NE(shop, nullptr) << c.what;
        EXPECT_EQ(shop->getMoney(), c.money) << c.what;
        // No minus sign may reach the money text, whatever the stored values are.
        EXPECT_EQ(textOf(shop->getScoreText()).find('-'), std::string::npos) << c.what;
        // Only INT_MAX reaches Far's level. INT_MIN, like 0, leaves it locked.
        EXPECT_EQ(button(*shop, "Far")->isLocked(), c.farLocked) << c.what;
        // Nothing to spend buys nothing.
        if (c.money == 0) {
            EXPECT_FALSE(button(*shop, "Near")->isEnabled()) << c.what;
        }
        manager()->setScene(start.get());
        update(10);
    }
}

// ---- Highlights ------------------------------------------------------------------------

TEST_F(GShopSceneTest, UpgradesTheChosenLevelNeedsAreHighlightedUntilOwned) {
    player->setString("Scores", "9000");
    struct Case {
        int32_t levelIndex;
        const char* hostel;
        const char* guestHouse;
    };
    // Hostel is needed from level 2 (index 1), GuestHouse from level 3.
    const Case cases[] = {{0, "none", "none"}, {1, "On", "none"}, {2, "On", "On"}, {38, "On", "On"}};
    for (const Case& c : cases) {
        player->setInt("LevelIndex", c.levelIndex);
        GShopScene* shop = openShop();
        ASSERT_NE(shop, nullptr);
        // The highlight template itself stays hidden; the shop shows copies of it on the buttons.
        EXPECT_FALSE(shop->getHighlightTemplate()->isVisible());
        EXPECT_EQ(highlightOf(button(*shop, "Hostel")), c.hostel) << c.levelIndex;
        EXPECT_EQ(highlightOf(button(*shop, "GuestHouse")), c.guestHouse) << c.levelIndex;
        EXPECT_EQ(highlightOf(button(*shop, "Pier")), "none") << c.levelIndex;
        manager()->setScene(start.get());
        update(10);
    }
    player->setInt("LevelIndex", 1);
    GShopScene* shop = openShop();
    BaseNode* hl = button(*shop, "Hostel")->findChild(makeNameId("ShopButtonHLNode"), 1);
    ASSERT_NE(hl, nullptr);
    EXPECT_TRUE(hl->isVisible());
    // The copy sits on the button, raised by 10 along z.
    EXPECT_EQ(hl->getPosition(), vector3df(0, 0, 10));
    press(*shop, button(*shop, "Hostel"));
    update(10);
    // After buying, the highlight stays but its mark turns Off.
    EXPECT_EQ(highlightOf(button(*shop, "Hostel")), "Off");
    // A second pass reuses the highlight it made.
    shop->refreshHighlights();
    int count = 0;
    const array<BaseNode*>& children = button(*shop, "Hostel")->getChildren();
    for (uint32_t i = 0; i < children.size(); ++i) {
        count += children[i]->getName() == makeNameId("ShopButtonHLNode") ? 1 : 0;
    }
    // Exactly one highlight child after a second refreshHighlights shows the existing copy was
    // reused, not stacked.
    EXPECT_EQ(count, 1);
}

// ---- Hint ------------------------------------------------------------------------------

TEST_F(GShopSceneTest, HintShowsPriceAndInfoAboveTheHoveredButton) {
    GShopScene* shop = openShop();
    ASSERT_NE(shop, nullptr);
    BaseNode* hint = shop->getHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->isVisible());
    GShopButton* hostel = button(*shop, "Hostel");
    shop->showHint(hostel);
    EXPECT_TRUE(hint->isVisible());
    // The hint follows the hovered button's X, offset by 30, with fixed Y and Z.
    EXPECT_EQ(hint->getPosition(), vector3df(hostel->getPosition().X + 30, 300, 1000));
    EXPECT_EQ(textOf(nodeCast<TextNode>(hint->findChild(makeNameId("Title"), 1))), "4,000");
    EXPECT_EQ(textOf(nodeCast<TextNode>(hint->findChild(makeNameId("Info"), 1))), "Hostels");
    // An upgrade missing from the catalogue has no price or info, so the hint hides.
    shop->showHint(button(*shop, "Nowhere"));
    EXPECT_FALSE(hint->isVisible());
    shop->showHint(hostel);
    shop->showHint(nullptr);
    EXPECT_FALSE(hint->isVisible());

    // Bought, the card has no price any more: the window says so.
    press(*shop, hostel);
    ASSERT_TRUE(hostel->isBought());
    shop->showHint(hostel);
    EXPECT_TRUE(hint->isVisible());
    // The expected word is looked up from the engine's dictionary, so the check follows whatever
    // Shop_Bought says.
    const stringw bought = getEngine()->getDictionary()->lookup("Shop_Bought");
    EXPECT_EQ(textOf(nodeCast<TextNode>(hint->findChild(makeNameId("Title"), 1))),
              std::string(bought.c_str(), bought.c_str() + bought.size()));
    EXPECT_EQ(textOf(nodeCast<TextNode>(hint->findChild(makeNameId("Info"), 1))), "Hostels");
}

// A card bought with the pointer on it: its hint says so at once, not when the
// pointer next comes over it; a hint the pointer has left stays hidden.
TEST_F(GShopSceneTest, TheHintUnderThePointerTurnsToBoughtAsTheCardIsBought) {
    const stringw boughtWord = getEngine()->getDictionary()->lookup("Shop_Bought");
    const std::string bought(boughtWord.c_str(), boughtWord.c_str() + boughtWord.size());
    // REAgency is included because buying it swaps the base card for its twin. The hint must still
    // turn to bought.
    for (const char* name : {"Hostel", "REAgency"}) {
        SCOPED_TRACE(name);
        // Purchases are cleared each round so the card starts unbought in every new shop.
        player->setString("BoughtUpgrades", "");
        GShopScene* shop = openShop();
        ASSERT_NE(shop, nullptr);
        BaseNode* hint = shop->getHint();
        ASSERT_NE(hint, nullptr);
        TextNode* title = nodeCast<TextNode>(hint->findChild(makeNameId("Title"), 1));
        GShopButton* card = button(*shop, name);
        CountedRef<NodeHoveredEvent> over(new NodeHoveredEvent(nullptr, card));
        EXPECT_TRUE(shop->onNodeHovered(over.get()));
        ASSERT_TRUE(hint->isVisible());
        EXPECT_NE(textOf(title), bought);

        press(*shop, card);
        ASSERT_TRUE(card->isBought());
        EXPECT_TRUE(hint->isVisible());
        EXPECT_EQ(textOf(title), bought);

        CountedRef<NodeUnhoveredEvent> left(new NodeUnhoveredEvent(nullptr, card));
        EXPECT_TRUE(shop->onNodeUnhovered(left.get()));
        // A refresh after the pointer has left must not bring the hint back.
        shop->refresh(false);
        EXPECT_FALSE(hint->isVisible());
        manager()->setScene(start.get());
        update(10);
    }
}

// ---- Achievements ---------------------------------------------------------------------

TEST_F(GShopSceneTest, FifthBoughtHotelEarnsTheAchievementOnceAndItsPopupOpens) {
    player->setString("Scores", "9000");
    player->setString("BoughtUpgrades", "Hostel;GuestHouse;BusinessHotel;HotelN5");
    GShopScene* shop = openShop();
    ASSERT_NE(shop, nullptr);
    // Four hotels bought; the free Camping and AquaPark were never bought
    // and count for nothing.
    EXPECT_EQ(tracker()->getProgress(0), 4);
    EXPECT_EQ(top(), shop);
    EXPECT_EQ(std::string(player->getString("AchievementsProgress").c_str()), "4;0;0;0;0;0;0;0;0;0;0;0");

    // The fifth hotel raises counter 0 to 5, and the following step puts the achievement pop-up on
    // top.
    press(*shop, button(*shop, "HotelN6"));
    EXPECT_EQ(tracker()->getProgress(0), 5);
    update(10);
    EXPECT_NE(dynamic_cast<GAchievementUnlockedScene*>(top()), nullptr);

    manager()->setScene(start.get());
    update(10);
    // Reopening keeps counter 5 and shows no second pop-up: the shop is on top again.
    shop = openShop();
    EXPECT_EQ(top(), shop);
    EXPECT_EQ(tracker()->getProgress(0), 5);

    // A profile that lost a purchase lowers the counter again.
    player->setString("BoughtUpgrades", "Hostel");
    // refresh recomputes the counter from the purchase list, so a list holding only Hostel brings
    // it down to 1.
    shop->refresh(false);
    EXPECT_EQ(tracker()->getProgress(0), 1);
}

// A new player has bought nothing: the shop's first visit leaves every
// purchase counter at 0, though the starter upgrades are owned.
TEST_F(GShopSceneTest, ANewPlayersPurchaseCountersStayAtNothingBought) {
    AchievementsTracker fresh;
    EXPECT_STREQ(fresh.toProfileText().c_str(), "0;0;0;0;0;0;0;0;0;0;0;0");
    // The new player's stored progress is loaded, so the shop starts from what a new profile
    // holds.
    tracker()->load(player->getString("AchievementsProgress"));
    GShopScene* shop = openShop();
    ASSERT_NE(shop, nullptr);
    // Counters 0 to 3 are the purchase counters. Starter upgrades owned for free must not raise
    // them.
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(tracker()->getProgress(i), 0) << "counter " << i;
    press(*shop, button(*shop, "REAgency"));
    // Buying REAgency is counted by counter 3.
    EXPECT_EQ(tracker()->getProgress(3), 1);
}

// A profile saved by a game that counted the starter upgrades (or before the
// shop was last visited) shows what was bought once the achievements open.
TEST_F(GShopSceneTest, TheAchievementsCountWhatWasBoughtWhateverWasSaved) {
    player->setString("BoughtUpgrades", "Hostel");
    // Counters 1 and 3 claim purchases the list does not hold, and counter 4 holds 7.
    tracker()->load("1;1;0;1;7;0;0;0;0;0;0;0");
    CountedRef<GAchievementsScene> scene(new GAchievementsScene(&context(), nullptr, nullptr));
    CountedRef<SceneActivatedEvent> event(new SceneActivatedEvent(nullptr, scene.get(), true));
    EXPECT_TRUE(scene->onSceneActivated(event.get()));
    // Activation recounts the purchase counters from BoughtUpgrades: 1 hotel, and nothing for
    // counters 1 to 3. Counter 4 is left at 7, and the result is written back to the profile.
    EXPECT_STREQ(tracker()->toProfileText().c_str(), "1;0;0;0;7;0;0;0;0;0;0;0");
    EXPECT_EQ(std::string(player->getString("AchievementsProgress").c_str()), "1;0;0;0;7;0;0;0;0;0;0;0");
}

// Counters that lag the bought upgrades (a corrected or carried-over
// profile) are caught up while the shop opens: the pop-up waits for the
// shop's opening to end, and the first visit's tutorial for the pop-up.
TEST_F(GShopSceneTest, APopupEarnedWhileTheShopOpensWaitsForItAndTheTutorialWaitsForThePopup) {
    folder.write("scenes/ShopTutorial1.xml", kTutorial);
    player->setBool("ShowTutorialOn", true);
    player->setBool("ShowTutorialShop1", true);
    player->setString("BoughtUpgrades", "Hostel;GuestHouse;BusinessHotel;HotelN5;HotelN6");

    // The shop is opened without openShop's steps, so the state right after the push can be
    // checked.
    auto* shop = dynamic_cast<GShopScene*>(start->openScene("scenes/ShopScene.oscn", false));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(tracker()->getProgress(0), 5);
    EXPECT_EQ(top(), shop) << "nothing was pushed from inside the shop's own push";
    // Catching up the counter during the push records achievement 0 as pending. It does not push a
    // pop-up from inside that push.
    EXPECT_EQ(shop->getPendingAchievements(), (std::vector<int32_t>{0}));
    EXPECT_EQ(shop->getSceneBelow(), start.get());

    // These two steps show the pending pop-up above the shop and empty the queue.
    update(10);
    update(10);
    auto* popup = dynamic_cast<GAchievementUnlockedScene*>(top());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getSceneBelow(), shop);
    EXPECT_TRUE(shop->getPendingAchievements().empty());
    if (GTutorial* waiting = shop->getTutorial()) {
        EXPECT_FALSE(waiting->getWindow()->isVisible()) << "no tutorial runs under the pop-up";
    }
    // ShowTutorialShop1 is still set, so the tutorial is still owed once the pop-up closes.
    EXPECT_TRUE(player->getBool("ShowTutorialShop1")) << "and the pop-up does not use the tutorial up";

    // Escape closes the pop-up. Two steps later the shop is back on top and its tutorial window is
    // showing.
    EXPECT_TRUE(keyUp(*popup, KeyCode::Escape));
    update(10);
    update(10);
    EXPECT_EQ(top(), shop);
    ASSERT_NE(shop->getTutorial(), nullptr);
    EXPECT_TRUE(shop->getTutorial()->getWindow()->isVisible()) << "and runs once the shop is back on top";
    EXPECT_EQ(tracker()->getProgress(0), 5);
}

TEST_F(GShopSceneTest, MissingPopupSceneIsLoggedAndTheShopStays) {
    std::filesystem::remove(folder.file("scenes/AchievementUnlockedScene.oscn"));
    LogCapture log;
    GShopScene* shop = openShop();
    ASSERT_NE(shop, nullptr);
    // With the pop-up scene file removed, the call reports failure, logs the scene's name, and
    // pushes nothing.
    EXPECT_FALSE(shop->showAchievementPopup(0));
    EXPECT_TRUE(log.contains("AchievementUnlockedScene"));
    EXPECT_EQ(top(), shop);
}

// ---- Keys, Back and tutorial ---------------------------------------------------------

TEST_F(GShopSceneTest, BackAndEscReturnAndTheDeveloperKeyBuysEverything) {
    for (const char* how : {"BackButton", "Esc"}) {
        GShopScene* shop = openShop();
        ASSERT_NE(shop, nullptr);
        if (std::string(how) == "Esc") {
            EXPECT_TRUE(keyUp(*shop, KeyCode::Escape));
        } else {
            // press with a name presses the control of that name in the shop.
            EXPECT_TRUE(press(*shop, how));
        }
        // Two steps let the close finish before the top scene is checked.
        update(10);
        update(10);
        EXPECT_EQ(top(), start.get()) << how;
    }

    GShopScene* shop = openShop();
    // developerModeEnabled is process-wide, so the test sets it off again right after use.
    developerModeEnabled = false;
    keyUp(*shop, 'U');
    EXPECT_EQ(player->getString("BoughtUpgrades"), "");
    developerModeEnabled = true;
    keyUp(*shop, 'U');
    developerModeEnabled = false;
    const stringc all = player->getString("BoughtUpgrades");
    // The key buys every one of the catalogue's 14 upgrades and saves them at once, as the reload
    // below confirms.
    EXPECT_EQ(splitBySemicolon(all).size(), 14u);
    EXPECT_TRUE(button(*shop, "Hostel")->isBought());
    EXPECT_EQ(savedBought(), std::string(all.c_str()));
}

TEST_F(GShopSceneTest, TheFirstTutorialRunsOnTheFirstVisitAndCountsAsSeenWhenLeft) {
    folder.write("scenes/ShopTutorial1.xml", kTutorial);
    player->setBool("ShowTutorialOn", true);
    player->setBool("ShowTutorialShop1", true);
    player->setBool("ShowTutorialShop2", true);
    struct Case {
        int32_t maxUnlocked;
        const char* key;
    };
    // The first visit follows the first level (level 2 needs an upgrade);
    // the second visit has nothing to show, whatever was finished since.
    const Case cases[] = {{0, "ShowTutorialShop1"}, {0, ""}, {2, ""}};
    for (const Case& c : cases) {
        player->setInt("MaxUnlockedLevelIndex", c.maxUnlocked);
        // Held here too: closing hands the shop back to the manager, which
        // lets it go, and the test still looks at it afterwards.
        CountedRef<GShopScene> shop = CountedRef<GShopScene>::share(openShop());
        ASSERT_NE(shop.get(), nullptr);
        EXPECT_EQ(shop->getTutorialKey(), c.key) << c.maxUnlocked;
        EXPECT_EQ(shop->getTutorial() != nullptr, std::string(c.key) != "") << c.maxUnlocked;
        if (shop->getTutorial()) {
            EXPECT_TRUE(shop->getTutorial()->getWindow()->isVisible());
        }
        press(*shop, "BackButton");
        update(10);
        update(10);
        // Closing the shop drops its tutorial.
        EXPECT_EQ(shop->getTutorial(), nullptr);
    }
    // Leaving the first visit's shop cleared its flag, which is why the later rounds had no key.
    EXPECT_FALSE(player->getBool("ShowTutorialShop1"));

    // The second tutorial's file is missing: logged, the shop works.
    player->setInt("MaxUnlockedLevelIndex", 7);
    std::filesystem::remove(folder.file("scenes/ShopTutorial2.xml"));
    LogCapture log;
    GShopScene* shop = openShop();
    EXPECT_TRUE(log.contains("ShopTutorial2"));
    EXPECT_EQ(shop->getTutorial(), nullptr);
}

// ---- Map and shop together -------------------------------------------------------------

TEST_F(GShopSceneTest, BuyingTheRequiredUpgradeLiftsTheMapsLock) {
    // 5000 is enough for Hostel's 4000, so the purchase below succeeds.
    player->setString("Scores", "5000");
    player->setInt("MaxUnlockedLevelIndex", 0);
    player->setInt("LevelIndex", 0);
    auto* map = dynamic_cast<GMapScene*>(start->openScene("scenes/MapScene.oscn", false));
    ASSERT_NE(map, nullptr);
    update(10);
    update(10);
    ASSERT_TRUE(map->isShopAvailable());
    EXPECT_FALSE(map->areRequiredUpgradesBought(1));

    // Choosing level 2 without its Hostel refuses Play and opens the shop.
    press(*map, map->getLocationButtons()[1]);
    update(10);
    update(10);
    EXPECT_FALSE(map->getPlayButton()->isEnabled());
    auto* shop = dynamic_cast<GShopScene*>(top());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(highlightOf(button(*shop, "Hostel")), "On");

    press(*shop, button(*shop, "Hostel"));
    press(*shop, "BackButton");
    update(10);
    update(10);
    // Once the shop closes, the map is on top again. It re-checks the requirement, so level 2
    // counts as ready and Play is enabled.
    ASSERT_EQ(top(), map);
    EXPECT_TRUE(map->areRequiredUpgradesBought(1));
    EXPECT_TRUE(map->getPlayButton()->isEnabled());
}
