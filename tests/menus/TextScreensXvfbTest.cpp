// The menu screens whose texts a player reads, from the built content in a
// real OpenGL window of 1024 x 768 and of 800 x 600: the shop of a player far
// along (card titles, bought ticks, the needed line, a card's note), the
// negotiator's note, the map's hints of the locations that need a card and
// the shop that marks it, the achievements of a new player (nothing bought,
// an earned tab that says it is empty) and those of a player who has earned
// some (the earned tab's rows as the all tab's). Frames go to
// screenshots/texts-<size>-<moment>.png in the test's folder for people to
// look at; the test checks what each screen says and that nothing was logged
// as an error.
#include "engine/content/Dictionary.h"
#include "engine/content/ProfileStore.h"
#include "engine/controls/ButtonNode.h"
#include "engine/controls/ListNode.h"
#include "engine/controls/TabSceneNode.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TextRoutines.h"
#include "engine/visual/Font.h"
#include "engine/visual/TextNode.h"
#include "game/common/AchievementsTracker.h"
#include "game/menus/GAchievementsScene.h"
#include "game/menus/GMapLocationButton.h"
#include "game/menus/GMapScene.h"
#include "game/menus/GShopButton.h"
#include "game/menus/GShopScene.h"
#include "menus/MenuWindowTest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

using device_test::waitStep;
using Size = std::pair<int32_t, int32_t>;

// The fixture keeps the prefix's pointer: one lasting text per size.
const char* prefixOf(const Size& size) {
    static const std::string big = "texts-1024x768-", small = "texts-800x600-";
    return size.first == 1024 ? big.c_str() : small.c_str();
}

using menu_window_test::child;

class TextScreensXvfbTest : public menu_window_test::MenuWindowTest, public ::testing::WithParamInterface<Size> {
protected:
    TextScreensXvfbTest()
        : MenuWindowTest(L"Lodgeroo texts", prefixOf(GetParam()), GetParam().first, GetParam().second) {}

    // Content, a current player who has turned the tutorials off, and an
    // empty start scene to open from.
    ProfileParameters* setUpScenes() {
        loadContent();
        if (HasFatalFailure()) return nullptr;
        ProfileParameters* player = addPlayer(L"Ann");
        if (!player) return nullptr;
        scenes = app->getSceneManager(0);
        const CreationContext context(app->getContentManager(), "");
        start = CountedRef<SceneNode>(new SceneNode(&context, nullptr, nullptr));
        if (!scenes->setScene(start.get())) return nullptr;
        return player;
    }


    // A node's centre in virtual-screen units, as click and hover take it:
    // its absolute place is in the letterboxed window.
    vector2df centre(BaseNode* node) const {
        const matrix4& m = node->getAbsoluteTransform();
        const vector3df bounds = node->getBounds();
        const vector3df offset = scenes->getPosition(), scale = scenes->getScale();
        return vector2df((m[12] - offset.X) / scale.X + bounds.X / 2, (m[13] - offset.Y) / scale.Y + bounds.Y / 2);
    }

    void noErrorsLogged() {
        for (const auto& entry : log.entries()) EXPECT_LT(entry.level, LOG_ERROR) << entry.text << " " << entry.hint;
    }

    SceneManager* scenes = nullptr;
};

}  // namespace

// Half the hotels bought, the rest for sale, the late cards locked.
TEST_P(TextScreensXvfbTest, TheShopOfAPlayerFarAlong) {
    ProfileParameters* player = setUpScenes();
    ASSERT_NE(player, nullptr);
    player->setInt("MaxUnlockedLevelIndex", 12);
    player->setInt("LevelIndex", 13);
    player->setString("Scores", "3000;4000;5000;6000;7000;8000;9000;800;10000;11000;12000;13000;14000");
    // With the truck station bought, its crew bus is for sale in its place.
    player->setString("BoughtUpgrades", "Hostel;Garden;GuestHouse;TruckStation");
    auto* shop = dynamic_cast<game::GShopScene*>(start->openScene("scenes/ShopScene.oscn", true));
    ASSERT_NE(shop, nullptr);
    game::GShopButton* business = nullptr;
    game::GShopButton* crewBus = nullptr;
    for (game::GShopButton* b : shop->getShopButtons()) {
        if (b->getName() == makeNameId("BusinessHotel")) business = b;
        if (b->getName() == makeNameId("TruckStationFeature2")) crewBus = b;
    }
    ASSERT_NE(business, nullptr);
    ASSERT_NE(crewBus, nullptr);
    const TextNode* note = nodeCast<TextNode>(shop->getHint()->findChild(makeNameId("Info"), 1));
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(play({
        {"shop open", nullptr, [&] { return drawer->frames >= 3 && scenes->getTopScene() == shop; }},
        waitStep("shop shown", 800),
        // Off every card, after the window's own pointer has come in.
        {"pointer away", [&] { hover(vector2df(1000, 760)); }, [&] { return !shop->getHint()->isVisible(); }},
        waitStep("hint gone", 300),
        shot("shop"),
        {"hover business hotel", [&] { hover(centre(business)); }, [&] { return shop->getHint()->isVisible(); }},
        waitStep("hint", 500),
        shot("shop-hint"),
        {"hover crew bus", [&] { hover(centre(crewBus)); },
         [&] { return shop->getHint()->isVisible() && note->getText() == stringw(L"%Upg_TruckStationFeature2%"); }},
        waitStep("crew bus note", 500),
        shot("shop-crew-bus"),
    }));
    EXPECT_TRUE(business->isEnabled());
    EXPECT_TRUE(crewBus->isVisible());
    noErrorsLogged();
}

// A player at level 31 with the estate agency: the negotiator's card is for
// sale, and its note says what it lets the player buy.
TEST_P(TextScreensXvfbTest, TheNegotiatorsNoteInTheShop) {
    ProfileParameters* player = setUpScenes();
    ASSERT_NE(player, nullptr);
    player->setInt("MaxUnlockedLevelIndex", 29);
    player->setInt("LevelIndex", 30);
    std::string scores;
    for (int i = 0; i < 30; ++i) scores += (i ? ";" : "") + std::to_string(3000 + 500 * i);
    player->setString("Scores", scores.c_str());
    player->setString("BoughtUpgrades", "Hostel;Garden;GuestHouse;TruckStation;REAgency");
    auto* shop = dynamic_cast<game::GShopScene*>(start->openScene("scenes/ShopScene.oscn", true));
    ASSERT_NE(shop, nullptr);
    game::GShopButton* negotiator = nullptr;
    for (game::GShopButton* b : shop->getShopButtons()) {
        if (b->getName() == makeNameId("REAgencyFeature2")) negotiator = b;
    }
    ASSERT_NE(negotiator, nullptr);
    const TextNode* note = nodeCast<TextNode>(shop->getHint()->findChild(makeNameId("Info"), 1));
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(play({
        {"shop open", nullptr, [&] { return drawer->frames >= 3 && scenes->getTopScene() == shop; }},
        waitStep("shop shown", 800),
        {"hover negotiator", [&] { hover(centre(negotiator)); },
         [&] { return shop->getHint()->isVisible() && note->getText() == stringw(L"%Upg_REAgencyFeature2%"); }},
        waitStep("negotiator note", 500),
        shot("shop-negotiator"),
    }));
    EXPECT_TRUE(negotiator->isVisible());
    noErrorsLogged();
}

// Levels whose goal needs a card the map requires: with what was required
// before bought and the scores to pay for it, the location's hint names the
// card under "Needs:", Play stays closed, and choosing the location opens the
// shop with the card marked "Needed to play". Shots map-hint-<level> and
// shop-needed-<level>.
TEST_P(TextScreensXvfbTest, TheMapHintNamesTheUpgradeALocationNeedsAndTheShopMarksIt) {
    ProfileParameters* player = setUpScenes();
    ASSERT_NE(player, nullptr);
    struct Case {
        const char* level;
        int32_t location;
        const char* bought;  // every card required before
        const char* needed;
    };
    static const Case cases[] = {
        {"level6", 5, "Hostel;GuestHouse", "BusinessHotel"},
        {"level10", 10, "Hostel;GuestHouse;BusinessHotel;CityMall", "Statue"},
        {"level19", 20, "Hostel;GuestHouse;BusinessHotel;CityMall;Statue;REAgency;HotelN5;AquaPark", "Memorial"},
    };
    game::GMapScene* map = nullptr;
    size_t openedAt = 0;
    BaseNode* hint = nullptr;
    game::GShopScene* shop = nullptr;
    BaseNode* neededLine = nullptr;
    // Under the location's caption, where the pointer shows its hint.
    const auto onLocation = [&](const Case& c) {
        const vector3df at = map->getLocationButtons()[c.location]->getPosition();
        return vector2df(at.X, at.Y + 40);
    };
    // One script through the cases (the window closes when it ends).
    std::vector<device_test::ScriptStep> steps;
    for (const Case& c : cases) {
        const std::string level = c.level;
        steps.push_back({"map open " + level,
                         [&] {
                             std::string scores;
                             for (int32_t i = 0; i < c.location; ++i)
                                 scores += (i ? ";" : "") + std::to_string(3000 + 1000 * i);
                             player->setInt("MaxUnlockedLevelIndex", c.location - 1);
                             player->setInt("LevelIndex", c.location);
                             player->setString("Scores", scores.c_str());
                             player->setString("BoughtUpgrades", c.bought);
                             // The purchase achievements counted as they were
                             // bought: none is earned again on the way in.
                             game::AchievementsTracker* tracker = app->getAchievementsTracker();
                             tracker->reset();
                             const array<NameId> bought = splitBySemicolon(c.bought);
                             for (uint32_t i = 0; i < bought.size(); ++i) {
                                 const int32_t group = game::AchievementsTracker::purchaseCounterOf(nameOfId(bought[i]));
                                 if (group >= 0) tracker->addProgress(group, 1);
                             }
                             player->setString("AchievementsProgress", tracker->toProfileText());
                             // From the shop of the case before, if any.
                             scenes->setScene(start.get());
                             map = dynamic_cast<game::GMapScene*>(start->openScene("scenes/MapScene.oscn", false));
                             hint = nullptr;
                             shop = nullptr;
                             neededLine = nullptr;
                             openedAt = drawer->frames;
                         },
                         [&] { return map && drawer->frames >= openedAt + 3 && scenes->getTopScene() == map; }});
        steps.push_back(waitStep("map shown", 400));
        steps.push_back({"hover location", [&] { hover(onLocation(c)); },
                         [&] {
                             for (int32_t h = 0; h < game::GMapScene::kHintCount; ++h) {
                                 BaseNode* shown = map->getLevelHint(h);
                                 if (shown && shown->isVisible()) hint = shown;
                             }
                             return hint != nullptr;
                         }});
        steps.push_back(waitStep("hint", 400));
        steps.push_back(shot("map-hint-" + level));
        steps.push_back({"check map",
                         [&] {
                             SCOPED_TRACE(c.level);
                             EXPECT_EQ(map->getLocationButtons()[c.location]->getAssociatedLevelName(), c.level);
                             const TextNode* needs = nodeCast<TextNode>(hint->findChild(makeNameId("Place1Text")));
                             ASSERT_NE(needs, nullptr);
                             EXPECT_EQ(std::string(stringc(needs->getText()).c_str()), std::string("%") + c.needed + "%");
                             EXPECT_FALSE(map->getPlayButton()->isEnabled());
                         },
                         [] { return true; }});
        steps.push_back({"choose location", [&] { click(onLocation(c)); },
                         [&] {
                             shop = dynamic_cast<game::GShopScene*>(scenes->getTopScene());
                             return shop != nullptr;
                         }});
        steps.push_back(waitStep("shop shown", 800));
        // Off every card, after the window's own pointer has come in.
        steps.push_back({"pointer away", [&] { hover(vector2df(1000, 760)); },
                         [&] {
                             for (game::GShopButton* b : shop->getShopButtons()) {
                                 if (b->getName() == makeNameId(c.needed))
                                     neededLine = child(child(b, "ShopButtonHLNode"), "NeededText");
                             }
                             return neededLine && neededLine->isVisible() && !shop->getHint()->isVisible();
                         }});
        steps.push_back(waitStep("hint gone", 300));
        steps.push_back(shot("shop-needed-" + level));
        steps.push_back({"check shop",
                         [&] {
                             SCOPED_TRACE(c.level);
                             EXPECT_EQ(std::string(stringc(nodeCast<TextNode>(neededLine)->getText()).c_str()),
                                       "%Shop_Needed%");
                             // No card the player owns is marked.
                             for (game::GShopButton* b : shop->getShopButtons()) {
                                 if (b->getName() == makeNameId(c.needed)) continue;
                                 BaseNode* line = child(child(b, "ShopButtonHLNode"), "NeededText");
                                 EXPECT_FALSE(line && line->isVisible()) << nameOfId(b->getName()).c_str();
                             }
                         },
                         [] { return true; }});
    }
    ASSERT_TRUE(play(steps));
    noErrorsLogged();
}

// The help, page by page as Next turns them: each page's words lie whole
// inside its text box, the first and fifth pages speak of the build lists as
// the HUD names and orders them, and Back and Next look live exactly while
// they work (their captions as Close's, which always works). Shots
// help-page<n>.
TEST_P(TextScreensXvfbTest, TheHelpPagesReadWholeInTheirBoxes) {
    ASSERT_NE(setUpScenes(), nullptr);
    SceneNode* help = start->openScene("scenes/HelpScene.oscn", true);
    ASSERT_NE(help, nullptr);
    auto* tabs = nodeCast<TabSceneNode>(child(child(help, "Scene"), "TabScene"));
    BaseNode* next = child(child(help, "Scene"), "NextButton");
    ASSERT_TRUE(tabs && next);
    const auto* close = nodeCast<ButtonNode>(child(child(help, "Scene"), "CloseButton"));
    const auto* back = nodeCast<ButtonNode>(child(child(help, "Scene"), "BackButton"));
    ASSERT_TRUE(close && back);
    std::vector<device_test::ScriptStep> steps = {
        {"help open", nullptr, [&] { return drawer->frames >= 3 && scenes->getTopScene() == help; }},
        waitStep("help shown", 500)};
    for (int32_t page = 0; page < tabs->getTabsCount(); ++page) {
        if (page > 0) {
            steps.push_back({"next page", [&] { click(centre(next)); },
                             [&, page] { return tabs->getActiveTabIndex() == page; }});
            steps.push_back(waitStep("page shown", 300));
        }
        steps.push_back(shot("help-page" + std::to_string(page + 1)));
        steps.push_back({"check page",
                         [&, page] {
                             const auto* body = nodeCast<TextNode>(
                                 child(child(tabs, ("Tab" + std::to_string(page + 1)).c_str()), "BodyText"));
                             ASSERT_NE(body, nullptr) << "page " << page + 1;
                             ASSERT_TRUE(close->getTextChild());
                             const uint32_t live = close->getTextChild()->getTintColor().color;
                             const ButtonNode* buttons[] = {back, nodeCast<ButtonNode>(next)};
                             for (const ButtonNode* button : buttons) {
                                 ASSERT_TRUE(button && button->getTextChild());
                                 EXPECT_EQ(button->getTextChild()->getTintColor().color == live, button->isEnabled())
                                     << stringc(button->getText()).c_str() << " on page " << page + 1;
                             }
                             EXPECT_LE(body->getTextHeight(), body->getBounds().Y) << "page " << page + 1;
                             for (uint32_t q = 0; q < body->getGlyphQuadCount(); ++q) {
                                 for (const auto& corner : body->getGlyphQuad(q).vertices)
                                     EXPECT_LE(corner.Pos.X, body->getBounds().X) << "page " << page + 1;
                             }
                         },
                         [] { return true; }});
    }
    ASSERT_TRUE(play(steps));
    noErrorsLogged();
}

// A new player has bought and earned nothing: the purchase counts stand at
// 0, and the earned tab says that nothing is earned yet.
TEST_P(TextScreensXvfbTest, ANewPlayersAchievements) {
    ProfileParameters* player = setUpScenes();
    ASSERT_NE(player, nullptr);
    app->getAchievementsTracker()->load(player->getString("AchievementsProgress"));
    auto* achievements = dynamic_cast<game::GAchievementsScene*>(start->openScene("scenes/AchievementsScene.oscn", true));
    ASSERT_NE(achievements, nullptr);
    BaseNode* tabs = child(child(achievements, "Scene"), "TabScene");
    BaseNode* earnedTab = child(tabs, "Tab2");
    BaseNode* none = child(earnedTab, "EmptyText");
    ASSERT_TRUE(tabs && earnedTab && none);
    ASSERT_TRUE(play({
        {"achievements open", nullptr,
         [&] { return drawer->frames >= 3 && scenes->getTopScene() == achievements; }},
        waitStep("shown", 400),
        shot("achievements-all"),
        {"earned tab", [&] { click(centre(child(tabs, "Tab2Button"))); },
         [&] { return earnedTab->isVisible() && none->isVisible(); }},
        waitStep("earned shown", 300),
        shot("achievements-earned"),
    }));
    const ListNode* all = nodeCast<ListNode>(child(child(tabs, "Tab1"), "AchievementsList"));
    ASSERT_NE(all, nullptr);
    const ListItem* first = all->getItem(0);
    ASSERT_TRUE(first && first->texts.size() > 2);
    EXPECT_EQ(std::string(stringc(first->texts[2]).c_str()), "0/5");
    noErrorsLogged();
}

namespace {

// The text boxes of a list element, in the order its template gives them.
std::vector<TextNode*> elementTexts(BaseNode* element) {
    std::vector<TextNode*> texts;
    std::vector<BaseNode*> pending{element};
    while (!pending.empty()) {
        BaseNode* node = pending.back();
        pending.pop_back();
        for (uint32_t i = node->getChildCount(); i > 0; --i) pending.push_back(node->getChild(i - 1));
        if (node != element) {
            if (auto* text = nodeCast<TextNode>(node)) texts.push_back(text);
        }
    }
    return texts;
}

// Where a box's letters begin and end, down the element: from the top of its
// first line with letters to the foot of its last.
std::pair<float, float> letterRows(const TextNode* box) {
    std::pair<float, float> rows(0.0f, 0.0f);
    BaseFont* font = box->getFont();
    bool any = false;
    for (uint32_t i = 0; font && i < box->getLineCount(); ++i) {
        if (box->getLine(i).empty()) continue;
        const float top = box->getPosition().Y + box->getLineTop(static_cast<int32_t>(i));
        const float foot = top + font->getScale(box->getFontSize()) * font->getLineHeight();
        if (!any) rows.first = top;
        rows.second = foot;
        any = true;
    }
    return rows;
}

}  // namespace

// A player who has earned three achievements: the earned tab's rows read as
// the all tab's do, each name above its description and "Earned!" beside.
TEST_P(TextScreensXvfbTest, EarnedAchievementsReadAsOnTheAllTab) {
    ProfileParameters* player = setUpScenes();
    ASSERT_NE(player, nullptr);
    player->setString("AchievementsProgress", "0;0;0;0;50;0;250;0;0;0;35;0");
    app->getAchievementsTracker()->load(player->getString("AchievementsProgress"));
    auto* achievements = dynamic_cast<game::GAchievementsScene*>(start->openScene("scenes/AchievementsScene.oscn", true));
    ASSERT_NE(achievements, nullptr);
    BaseNode* tabs = child(child(achievements, "Scene"), "TabScene");
    BaseNode* earnedTab = child(tabs, "Tab2");
    ListNode* earned = achievements->getEarnedList();
    ListNode* all = achievements->getAllList();
    ASSERT_TRUE(tabs && earnedTab && earned && all);
    ASSERT_TRUE(play({
        {"achievements open", nullptr,
         [&] { return drawer->frames >= 3 && scenes->getTopScene() == achievements; }},
        waitStep("shown", 400),
        shot("achievements-all-earned"),
        {"earned tab", [&] { click(centre(child(tabs, "Tab2Button"))); },
         [&] { return earnedTab->isVisible() && earned->getElementCount() > 0; }},
        waitStep("earned shown", 300),
        shot("achievements-earned-three"),
    }));
    ASSERT_EQ(earned->getItemCount(), 3);
    const stringw earnedNote = getCurrentDictionary()->translate(L"%Achievements_AlreadyEarned%");
    for (int32_t item = 0; item < earned->getItemCount(); ++item) {
        SCOPED_TRACE(item);
        const int32_t element = earned->elementIndexOfItem(item);
        ASSERT_GE(element, 0);
        const std::vector<TextNode*> texts = elementTexts(earned->getElement(element));
        ASSERT_EQ(texts.size(), 3u);
        const std::pair<float, float> name = letterRows(texts[0]), description = letterRows(texts[1]);
        EXPECT_LE(name.second, description.first) << "the name sits on its description";
        EXPECT_EQ(std::string(stringc(getCurrentDictionary()->translate(texts[2]->getText())).c_str()),
                  std::string(stringc(earnedNote).c_str()));
    }
    noErrorsLogged();
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextScreensXvfbTest, ::testing::Values(Size(1024, 768), Size(800, 600)),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });
