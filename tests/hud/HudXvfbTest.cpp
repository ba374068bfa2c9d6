// The HUD over level 1 in a real 1024 x 768 OpenGL window, with the game
// object's managers and configuration, started the way the loading scene
// starts it, and played with mouse events handed to the device: the
// objectives are closed, an empty place is clicked, the hotel list is opened,
// its first hotel is hovered and pressed, and the construction runs to its
// end. Frames are written to screenshots/hud-<moment>.png in the test's
// folder for people to look at.
#include "engine/content/CContentManager.h"
#include "engine/content/Dictionary.h"
#include "engine/content/ProfileStore.h"
#include "engine/controls/CheckBoxNode.h"
#include "engine/controls/ButtonNode.h"
#include "engine/controls/ListNode.h"
#include "engine/controls/TabSceneNode.h"
#include "engine/core/ContentType.h"
#include "engine/core/Event.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TextConvert.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/io/IrrRef.h"
#include "engine/platform/EngineDevice.h"
#include "engine/platform/ImageManager.h"
#include "engine/visual/AtlasTexture.h"
#include "engine/visual/SpriteNode.h"
#include "engine/visual/TextNode.h"
#include "game/app/GGameApp.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/common/AchievementsTracker.h"
#include "game/config/LevelConfig.h"
#include "game/config/LevelObjectives.h"
#include "game/config/RandomEvents.h"
#include "game/flow/GAchievementUnlockedScene.h"
#include "game/flow/GInGameMenuScene.h"
#include "game/flow/GLevelCompletedScene.h"
#include "game/hud/GGamePlayScene.h"
#include "game/hud/HudOffers.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"
#include "game/common/GameEvents.h"
#include "game/common/MoneyFigures.h"
#include "game/tutorial/GTutorial.h"
#include "game/tutorial/GTutorialAction.h"
#include "platform/DeviceTestSupport.h"
#include "support/DisplayTestSupport.h"
#include "support/GameWindowTestSupport.h"
#include "support/LogCapture.h"
#include "support/SetUpNeeds.h"
#include "tools/contentcheck/ContentChecker.h"
#include "tools/contentcheck/LevelReach.h"
#include "tools/contentcheck/TextFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using namespace engine;

namespace {

const char* const kTree = device_test::builtContentTree();

using device_test::centreOf;

using device_test::waitStep;

class HudXvfbTest : public ::testing::Test, protected device_test::GameWindow {
protected:
    void SetUp() override {
        const std::string missing = openWindow(kTree, L"Lodgeroo HUD", width, height);
        if (!missing.empty()) SKIP_OR_FAIL_UNDER_CI() << missing;
        app = std::make_unique<game::GGameApp>();
        app->createManagers(device.get());
        game::theGameApp = app.get();
        game::setGameServices(app.get());
        drawer->managers = {app->getSceneManager(0)};
        // Another window shape shows the game letterboxed, as the game does.
        game::Letterbox box;
        if (game::computeLetterbox(width, height, box)) {
            app->getSceneManager(0)->setPosition(box.position);
            app->getSceneManager(0)->setScale(box.scale);
        }
        drawer->beforeEnd = [this] {
            if (shotName.empty()) return;
            CountedRef<Image> frame(device->createScreenShot());
            save(frame.get(), shotName);
            shotName.clear();
        };
        clearPlayers();
    }

    void TearDown() override {
        if (hud && hud->getLevelScene()) hud->getLevelScene()->setPaused(true);
        if (app) {
            app->getSceneManager(0)->setScene(nullptr);
            app->getSceneManager(1)->setScene(nullptr);
        }
        hud = nullptr;
        atlases.clear();
        game::theGameApp = nullptr;
        game::setGameServices(nullptr);
        app.reset();
        closeWindow();
        clearPlayers();
    }

    static void clearPlayers() {
        ProfileStore& store = getProfileStore();
        while (store.getProfileCount() > 0) store.removeProfile(0);
    }

    void save(Image* frame, const std::string& name) {
        device_test::writeShot(device.get(), frame, "screenshots/" + name + ".png");
        ++shots;
    }

    // What the intro loads, then what the loading scene does for "level<number>".
    void openLevel(int number = 1) {
        CContentManager* content = app->getContentManager();
        ASSERT_NO_FATAL_FAILURE(device_test::loadIntroContent(device.get(), content, kTree, atlases));
        const char* const collections[] = {"scenes/TemplateCollection.oscn", "levels/common/TemplateCollection.oscn"};
        for (int i = 0; i < 2; ++i) {
            CountedRef<BaseNode> templates(content->loadSceneNode(collections[i], false));
            auto* collection = nodeCast<TemplateCollectionNode>(templates.get());
            ASSERT_TRUE(collection) << collections[i];
            app->getSceneManager(i)->setTemplateCollection(collection);
        }
        app->loadGameConfiguration();

        ProfileStore& store = getProfileStore();
        ASSERT_TRUE(store.addProfile(L"Ann"));
        store.selectProfile(0);
        ProfileParameters* player = store.getCurrentProfile();
        // The map's location that plays level <number>: every eighth
        // location is a mini-game, so later levels sit further along.
        const int32_t location = (number - 1) + (number - 1) / 7;
        player->setInt("LevelIndex", location);
        player->setInt("MaxUnlockedLevelIndex", location - 1);
        player->setBool("ShowTutorialOn", withTutorial);
        player->setInt("ShowTutorialLevel", -1);
        if (!boughtUpgrades.empty()) player->setString("BoughtUpgrades", boughtUpgrades.c_str());

        const std::string folder = "levels/level" + std::to_string(number) + "/";
        CountedRef<BaseNode> loadedLevel(content->loadSceneNode((folder + "Level.oscn").c_str(), false));
        level = nodeCast<game::GGameLevelScene>(loadedLevel.get());
        ASSERT_TRUE(level);
        CountedRef<BaseNode> loadedHud(content->loadSceneNode("scenes/GamePlayScene.oscn", false));
        hud = CountedRef<game::GGamePlayScene>::share(nodeCast<game::GGamePlayScene>(loadedHud.get()));
        ASSERT_TRUE(hud);
        ASSERT_TRUE(hud->startLevel(folder.c_str(), level));
        ASSERT_TRUE(app->getSceneManager(0)->setScene(hud.get()));
    }

    // Clicks and pointer moves are given in the window.
    void click(const vector2df& at) {
        const int32_t x = static_cast<int32_t>(at.X), y = static_cast<int32_t>(at.Y);
        CountedRef<Event> move(new MouseMoveEvent(x, y));
        device->deliverEvent(move.get());
        CountedRef<Event> down(new LeftButtonDownEvent(x, y));
        device->deliverEvent(down.get());
        CountedRef<Event> up(new LeftButtonUpEvent(x, y));
        device->deliverEvent(up.get());
    }
    void hover(const vector2df& at) {
        CountedRef<Event> move(new MouseMoveEvent(static_cast<int32_t>(at.X), static_cast<int32_t>(at.Y)));
        device->deliverEvent(move.get());
    }
    device_test::ScriptStep shot(const std::string& name) {
        return {std::string("shot ") + name,
                [this, name] { shotName = std::string(withTutorial ? "hud-tutorial-" : "hud-") + name; },
                [this] { return shotName.empty(); }};
    }
    // A node's centre in the window's pixels: its bounds scale with the
    // letterboxed screen as its place does.
    vector2df centreOf(BaseNode* node) const {
        const matrix4& m = node->getAbsoluteTransform();
        const vector3df bounds = node->getBounds(), scale = app->getSceneManager(0)->getScale();
        return vector2df(m[12] + bounds.X * scale.X / 2, m[13] + bounds.Y * scale.Y / 2);
    }
    // The centre of what a player sees of a button (device_test::buttonFaceCentre):
    // centreOf does not shrink with a shrunk lesson window.
    vector2df faceCentreOf(BaseNode* button) const {
        float x = 0.0f, y = 0.0f;
        return device_test::buttonFaceCentre(button, x, y) ? vector2df(x, y) : centreOf(button);
    }
    // The first two empty places the player owns: one to build on, and one
    // to click away to so that the next click selects anew.
    bool twoOwnedEmptyPlaces(game::GBuildingNode*& place, game::GBuildingNode*& site) const {
        place = site = nullptr;
        for (game::GBuildingNode* building : level->buildings) {
            const game::GBuildingConfig* record = building->getRecord();
            if (!building->isOwnedByThePlayer() || !record || record->Level != 0) continue;
            if (!place) {
                place = building;
            } else if (!site) {
                site = building;
            }
        }
        return place && site;
    }
    int32_t activeTab() const { return hud->getActionsTabs() ? hud->getActionsTabs()->getActiveTabIndex() : -1; }
    // The HUD's lesson, asked of the HUD at each use: the HUD lets it go once
    // its last step is over (or the player skips it), so a pointer kept from
    // before would point at freed memory. Null when there is none.
    game::GTutorial* lesson() const { return hud ? hud->getTutorial() : nullptr; }
    // The lesson's window is shown.
    bool lessonWindowShown() const {
        game::GTutorial* tutorial = lesson();
        return tutorial && tutorial->getWindow() && tutorial->getWindow()->isVisible();
    }
    // The index of the lesson's current step; -1 once the lesson is over.
    int32_t currentLessonStep() const {
        game::GTutorial* tutorial = lesson();
        return tutorial ? tutorial->getStepIndex() : -1;
    }
    // Builds the kind on the place with money, materials and workers enough
    // and building cut short: what follows the building is what is looked at.
    void buildQuickly(game::GBuildingNode* place, game::GBuildingConfig* kind) {
        level->levelConfig->modifierValues.BuildTimeM = 10.0f;
        stockMoney(50000.0f);
        level->materials = 500.0f;
        level->workers = 10;
        ASSERT_TRUE(level->build(place, kind));
    }
    // Gives the level money for a look at the HUD. The money achievements are
    // counted as earned up to that sum: a fortune handed over by the test
    // would otherwise open their pop-up at the next income or new day, and
    // where that falls among the steps depends on the machine's pace, a
    // pop-up that takes the clicks of whatever step comes next.
    void stockMoney(float amount) {
        if (game::AchievementsTracker* tracker = app->getAchievementsTracker()) {
            const int32_t sum = static_cast<int32_t>(amount);
            for (int32_t counter = 7; counter <= 9; ++counter) {
                if (tracker->getProgress(counter) < sum) tracker->addProgress(counter, sum);
            }
        }
        level->money = amount;
    }
    // Closes the objectives shown over a new level; true once the HUD is on top.
    // On a busy machine a click may come before the scene takes clicks: OK is
    // clicked again now and then until the HUD is on top.
    std::vector<device_test::ScriptStep> closeObjectives() {
        SceneManager* scenes = app->getSceneManager(0);
        auto polls = std::make_shared<int>(0);
        auto clickOk = [scenes, this] {
            BaseNode* ok = scenes->getTopScene()->findChild(makeNameId("OkButton"));
            if (ok) click(centreOf(ok));
        };
        return {{"hud open", nullptr, [this] { return drawer->frames >= 3; }},
                {"objectives", nullptr,
                 [scenes, this] {
                     SceneNode* top = scenes->getTopScene();
                     return top != hud.get() && !scenes->isBusy(top);
                 }},
                waitStep("objectives shown", 500),
                {"close objectives", clickOk,
                 [scenes, this, polls, clickOk] {
                     if (scenes->getTopScene() == hud.get()) return true;
                     if (++*polls % 60 == 0 && !scenes->isBusy(scenes->getTopScene())) clickOk();
                     return false;
                 }},
                waitStep("hud shown", 800)};
    }
    bool runScript(const std::vector<device_test::ScriptStep>& steps) {
        device_test::FrameScript script(device.get(), steps);
        drawer->onFrame = [&] { script.onFrame(); };
        EXPECT_TRUE(device->run());
        drawer->onFrame = nullptr;
        EXPECT_TRUE(script.finished()) << "stopped at step " << script.current();
        return script.finished();
    }

    testing_support::LogCapture log;
    std::unique_ptr<game::GGameApp> app;
    std::vector<CountedRef<Content>> atlases;
    CountedRef<game::GGamePlayScene> hud;
    game::GGameLevelScene* level = nullptr;
    bool withTutorial = false;
    // The window; clicks and hovers are given in its pixels.
    int32_t width = 1024, height = 768;
    std::string boughtUpgrades;  // the player's shop purchases, ";"-separated
    std::string shotName;
    int shots = 0;
};

}  // namespace

// The level's first play: the objectives, then the tutorial's windows and
// arrows over the HUD (its first window is answered with OK, the next steps
// follow the same clicks); or, with the tutorial off, the HUD alone, whose
// building tooltip and material and worker tabs are shown as well.
class HudXvfbRun : public HudXvfbTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HudXvfbRun, LevelOneBuildsAFirstHotelThroughTheHud) {
    withTutorial = GetParam();
    openLevel();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(hud->getActionsTabs());
    game::GBuildingNode* place = nullptr;
    for (game::GBuildingNode* building : level->buildings) {
        const game::GBuildingConfig* record = building->getRecord();
        if (!place && building->isOwnedByThePlayer() && record && record->Level == 0) place = building;
    }
    ASSERT_TRUE(place);
    SceneManager* scenes = app->getSceneManager(0);
    BaseNode* objectives = nullptr;
    BaseNode* hotelsButton = hud->getTab(9)->findChild(makeNameId("HotelsButton"), 1);
    ASSERT_TRUE(hotelsButton);
    ListNode* hotels = hud->getBuildList(game::GGamePlayScene::kHotelsKind);
    ASSERT_TRUE(hotels);

    std::vector<device_test::ScriptStep> steps = {
        {"hud open", nullptr, [&] { return drawer->frames >= 3; }},
         {"objectives", nullptr,
          [&] {
              objectives = scenes->getTopScene() != hud.get() ? scenes->getTopScene() : nullptr;
              return objectives != nullptr;
          }},
         waitStep("objectives shown", 800),
         shot("objectives"),
         {"close objectives",
          [&] {
              if (BaseNode* ok = objectives->findChild(makeNameId("OkButton"))) click(centreOf(ok));
          },
          [&] { return scenes->getTopScene() == hud.get(); }},
         waitStep("hud shown", 800),
         shot("start"),
         {"select place", [&] { click(centreOf(place)); }, [&] { return activeTab() == 9; }},
         waitStep("place tab", 600),
         shot("place"),
         {"hotels", [&] { click(centreOf(hotelsButton)); }, [&] { return activeTab() == 0; }},
         waitStep("hotel list", 600),
         {"hover camping", [&] { hover(centreOf(hotels->getElement(0))); },
          [&] { return hud->getHoveredRecord() != nullptr; }},
         waitStep("preview", 400),
         shot("hotels"),
         {"hovered title stands alone", nullptr,
          [&] {
              // The tab's own label would lie under the hovered building's
              // title, and the description must end above the build hint.
              BaseNode* tab = hud->getTab(0);
              BaseNode* label = tab ? tab->findChild(makeNameId("Label"), 1) : nullptr;
              BaseNode* hint = tab ? tab->findChild(makeNameId("HintText"), 1) : nullptr;
              BaseNode* info = tab ? tab->findChild(makeNameId("BuildingInfoNode"), 1) : nullptr;
              BaseNode* description = info ? info->findChild(makeNameId("DescriptionNode"), 1) : nullptr;
              auto* text = description ? dynamic_cast<TextNode*>(description->findChild(makeNameId("Text"), 1)) : nullptr;
              if (!label || !hint || !info || !description || !text) return false;
              const float bottom = info->getPosition().Y + description->getPosition().Y + text->getTextHeight();
              return !label->isVisible() && info->isVisible() &&
                     (!description->isVisible() || bottom <= hint->getPosition().Y);
          }},
         {"build", [&] { click(centreOf(hotels->getElement(0))); },
          [&] { return place->getJobState() == game::GBuildingNode::kConstructionJob; }},
         waitStep("building", 2500),
         shot("building"),
         waitStep("construction", 8000),
         {"built", nullptr, [&] { return place->getJobState() == game::GBuildingNode::kNoJob; }},
         waitStep("settled", 1200),
         {"select built", [&] { click(centreOf(place)); }, [&] { return activeTab() == 5; }},
         waitStep("building tab", 600),
         shot("built")};
    const std::vector<device_test::ScriptStep> more = {
         {"pointer away", [&] { hover(vector2df(512, 560)); }, [] { return true; }},
         waitStep("away", 300),
         {"hover built", [&] { hover(centreOf(place)); },
          [&] { return hud->getIncomeGuestsInfoNode() && hud->getIncomeGuestsInfoNode()->isVisible(); }},
         waitStep("tooltip", 600),
         shot("tooltip"),
         {"materials", [&] { click(centreOf(hud->getActionsTabs()->getTabButton(3))); },
          [&] { return activeTab() == 3; }},
         waitStep("materials tab", 600),
         shot("materials"),
         {"workers", [&] { click(centreOf(hud->getActionsTabs()->getTabButton(4))); },
          [&] { return activeTab() == 4; }},
         waitStep("workers tab", 600),
         shot("workers")};
    if (!withTutorial) steps.insert(steps.end(), more.begin(), more.end());
    const std::vector<device_test::ScriptStep> firstWindow = {
        // The tutorial's first window greets the player; its OK goes on.
        {"tutorial ok",
         [&] {
             BaseNode* window = lesson() ? lesson()->getWindow() : nullptr;
             BaseNode* ok = window ? window->findChild(makeNameId("Button"), 1) : nullptr;
             if (ok && window->isVisible()) click(centreOf(ok));
         },
         [] { return true; }},
        waitStep("tutorial next", 600),
        shot("tutorial")};
    // After the shot of the HUD's start.
    if (withTutorial) steps.insert(steps.begin() + 7, firstWindow.begin(), firstWindow.end());
    device_test::FrameScript script(device.get(), steps);
    drawer->onFrame = [&] { script.onFrame(); };
    EXPECT_TRUE(device->run());
    drawer->onFrame = nullptr;
    ASSERT_TRUE(script.finished()) << "stopped at step " << script.current();
    EXPECT_EQ(shots, withTutorial ? 7 : 9);
    ASSERT_TRUE(place->getRecord());
    EXPECT_GE(place->getRecord()->Level, 1);
    for (const auto& entry : log.entries()) EXPECT_LT(entry.level, LOG_ERROR) << entry.text << " " << entry.hint;
}

INSTANTIATE_TEST_SUITE_P(Tutorial, HudXvfbRun, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

namespace {

// The part of the goal box's text that carries letters: its place and the
// height of its lines.
rectf goalTextRect(CheckBoxNode* box) {
    ControlNode* root = box->getTemplateRoot();
    TextNode* text = root ? nodeCast<TextNode>(root->findChild(makeNameId("Text"), 1)) : nullptr;
    if (!text) return rectf();
    rectf r = game::screenRectOf(text);
    r.LowerRightCorner.Y = r.UpperLeftCorner.Y + text->getTextHeight();
    return r;
}

bool inside(const rectf& inner, const rectf& outer) {
    return inner.UpperLeftCorner.X >= outer.UpperLeftCorner.X && inner.UpperLeftCorner.Y >= outer.UpperLeftCorner.Y &&
           inner.LowerRightCorner.X <= outer.LowerRightCorner.X && inner.LowerRightCorner.Y <= outer.LowerRightCorner.Y;
}

std::string text(const rectf& r) {
    return "(" + std::to_string(r.UpperLeftCorner.X) + ", " + std::to_string(r.UpperLeftCorner.Y) + ") - (" +
           std::to_string(r.LowerRightCorner.X) + ", " + std::to_string(r.LowerRightCorner.Y) + ")";
}

// The caption a HUD button shows: a ButtonNode's text child, or the "Text"
// of a plain control's template.
TextNode* captionOf(ControlNode* button) {
    if (auto* asButton = nodeCast<ButtonNode>(button)) {
        if (asButton->getTextChild()) return asButton->getTextChild();
    }
    BaseNode* root = button->getTemplateRoot();
    return root ? nodeCast<TextNode>(root->findChild(makeNameId("Text"), 1)) : nullptr;
}

float leftOf(BaseNode* node) { return node->getAbsoluteTransform()[12]; }

// Every shown button of the building tab's shown group has a caption that is
// laid out within the button, lies within the HUD's width and covers no
// other shown button. What is wrong, one line each; empty when all is well.
std::string panelFaults(BaseNode* tab) {
    std::string faults;
    std::vector<ControlNode*> shown;
    for (const char* group : {"HotelButtonsNode", "JoyButtonsNode", "CustomServiceButtonsNode"}) {
        BaseNode* node = tab->findChild(makeNameId(group), 1);
        if (!node || !node->isVisible()) continue;
        for (uint32_t i = 0; i < node->getChildCount(); ++i) {
            auto* button = nodeCast<ControlNode>(node->getChild(i));
            if (button && button->isVisible()) shown.push_back(button);
        }
    }
    if (shown.empty()) faults += "no button is shown\n";
    for (ControlNode* button : shown) {
        const std::string name = nameOfId(button->getName()).c_str();
        const float left = leftOf(button), right = left + button->getBounds().X;
        if (left < 0.0f || right > 1024.0f) faults += name + " leaves the HUD\n";
        for (ControlNode* other : shown) {
            if (other == button) continue;
            const float otherLeft = leftOf(other), otherRight = otherLeft + other->getBounds().X;
            if (left < otherRight && otherLeft < right && left <= otherLeft) {
                faults += name + " covers " + nameOfId(other->getName()).c_str() + "\n";
            }
        }
        TextNode* caption = captionOf(button);
        if (!caption || caption->getLineCount() == 0 || caption->getGlyphQuadCount() == 0) {
            faults += name + " has no caption\n";
            continue;
        }
        const float width = caption->getBounds().X;
        for (uint32_t line = 0; line < caption->getLineCount(); ++line) {
            const int32_t last = static_cast<int32_t>(caption->getLine(line).size()) - 1;
            if (last < 0) continue;
            const rectf first = caption->getGlyphRect(static_cast<int32_t>(line), 0);
            const rectf end = caption->getGlyphRect(static_cast<int32_t>(line), last);
            if (first.UpperLeftCorner.X < -1.0f || end.LowerRightCorner.X > width + 1.0f) {
                faults += name + " caption runs past the button\n";
            }
        }
        if (caption->getTextHeight() > caption->getBounds().Y + 2.0f) faults += name + " caption is too tall\n";
    }
    return faults;
}

}  // namespace

// Every shipped level's goals, with progress texts as long as play makes
// them: each goal stands below the one before and inside the panel, which
// grows to hold them. Shots: screenshots/goals-level<n>.png.
class HudGoalsXvfb : public HudXvfbTest, public ::testing::WithParamInterface<int> {};

TEST_P(HudGoalsXvfb, GoalsStackInsideTheirPanel) {
    const int number = GetParam();
    openLevel(number);
    if (HasFatalFailure()) return;
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    steps.push_back({"long progress",
                     [&] {
                         // Five-figure amounts in every progress text.
                         level->money = 11450.0f;
                         level->dailyIncome = 11450.0f;
                         CountedRef<game::GLevelChangedEvent> changed(new game::GLevelChangedEvent());
                         hud->handleEvent(changed.get());
                     },
                     [] { return true; }});
    steps.push_back(waitStep("goals drawn", 300));
    steps.push_back({"shot", [&] { shotName = "goals-level" + std::to_string(number); },
                     [&] { return shotName.empty(); }});
    steps.push_back({"statistics", [&] { hud->getActionsTabs()->setActiveTabIndex(7); },
                     [&] { return activeTab() == 7; }});
    steps.push_back(waitStep("statistics tab", 600));
    steps.push_back({"statistics shot", [&] { shotName = "goals-statistics-level" + std::to_string(number); },
                     [&] { return shotName.empty(); }});
    ASSERT_TRUE(runScript(steps));

    game::GObjectiveList* objectives = hud->getLevelConfig()->objectives.get();
    ASSERT_TRUE(objectives);
    const std::vector<CheckBoxNode*>& goals = hud->getMenuGoals();
    ASSERT_GE(goals.size(), objectives->size()) << "a goal has no line";
    BaseNode* panel = goals[0]->getParent();
    const rectf panelRect = game::screenRectOf(panel);
    BaseNode* bg = panel->findChild(makeNameId("Bg"), 1);
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->getBounds().Y, panel->getBounds().Y);
    rectf previous;
    for (uint32_t i = 0; i < objectives->size(); ++i) {
        SCOPED_TRACE(i);
        const rectf r = goalTextRect(goals[i]);
        EXPECT_GT(r.getHeight(), 0.0f);
        EXPECT_TRUE(inside(r, panelRect)) << text(r) << " outside " << text(panelRect);
        if (i > 0) {
            EXPECT_LE(previous.LowerRightCorner.Y, r.UpperLeftCorner.Y) << text(previous) << " over " << text(r);
        }
        previous = r;
        // The dictionary's literal percent sign shows as one.
        const stringw shown = getCurrentDictionary()->translate(goals[i]->getText());
        EXPECT_EQ(stringc(shown).find("%%"), -1) << stringc(shown).c_str();
    }
    // Nothing else of the HUD's right side is covered by a grown panel: it
    // stays above the bottom panel.
    EXPECT_LE(panelRect.LowerRightCorner.Y, 626.0f);

    // The statistics tab lists the same goals, without progress, within the
    // bottom panel and clear of the tab's other texts.
    const std::vector<CheckBoxNode*>& listed = hud->getStatisticsGoals();
    const rectf bottomPanel(0.0f, 626.0f, 1024.0f, 768.0f);
    std::vector<rectf> others;
    for (const char* name : {"MoneyText", "IncomeText", "GuestsText", "PossibleIncomeText", "PossibleGuestsText"}) {
        auto* other = nodeCast<TextNode>(hud->getTab(7)->findChild(makeNameId(name), 1));
        ASSERT_TRUE(other) << name;
        others.push_back(game::screenRectOf(other));
    }
    for (uint32_t i = 0; i < objectives->size() && i < listed.size(); ++i) {
        SCOPED_TRACE("statistics " + std::to_string(i));
        ASSERT_TRUE(listed[i]);
        const rectf r = goalTextRect(listed[i]);
        EXPECT_TRUE(inside(r, bottomPanel)) << text(r);
        if (i > 0) {
            EXPECT_LE(previous.LowerRightCorner.Y, r.UpperLeftCorner.Y) << text(previous) << " over " << text(r);
        }
        for (const rectf& other : others) EXPECT_FALSE(r.isRectCollided(other)) << text(r) << " on " << text(other);
        previous = r;
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, HudGoalsXvfb, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

// Every step of the shipped level tutorials: its window stands clear of what
// the step asks the player to use and inside the play area; the tooltips
// stand in front of the tutorial's window and arrows.
class HudTutorialXvfb : public HudXvfbTest, public ::testing::WithParamInterface<int> {};

TEST_P(HudTutorialXvfb, WindowsStayOffTheirTargets) {
    const int number = GetParam();
    withTutorial = true;
    openLevel(number);
    if (HasFatalFailure()) return;
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    steps.push_back({"tutorial window", nullptr, [&] { return lessonWindowShown(); }});
    ASSERT_TRUE(runScript(steps));
    // Nothing runs from here on: the lesson stays the HUD's while it is looked at.
    game::GTutorial* tutorial = lesson();
    ASSERT_TRUE(tutorial);
    const rectf area(8.0f, 64.0f, 1016.0f, 620.0f);
    int checked = 0;
    for (size_t i = 0; i < tutorial->getSteps().size(); ++i) {
        const game::GTutorialStep& step = tutorial->getSteps()[i];
        if (step.stepText.empty()) continue;
        SCOPED_TRACE("step " + std::to_string(i) + " " + stringc(step.stepText).c_str());
        const rectf window = tutorial->windowRect(step);
        EXPECT_TRUE(inside(window, area)) << text(window);
        const std::vector<rectf> targets = tutorial->stepTargets(step);
        for (const rectf& target : targets) {
            EXPECT_FALSE(window.isRectCollided(target)) << text(window) << " covers " << text(target);
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
    // Depths as drawn: tooltips in front of the tutorial.
    const float arrows = tutorial->getArrowLayer()->getAbsoluteTransform()[14];
    const float window = tutorial->getWindow()->getAbsoluteTransform()[14];
    hud->showCostTooltip(vector3df(100, 632, 0), L"X", 1, 1, 1);
    hud->getCostTooltip()->updateAbsoluteTransform();
    EXPECT_GT(hud->getCostTooltip()->getAbsoluteTransform()[14], std::max(arrows, window));
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, HudTutorialXvfb, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

// Level 11's fishing centre on the beach, waiting to be restored, with its
// restore button hovered, then restored: it stands weathered and boarded up
// until the work is done and restored after it; its panel names it without a
// price until then, and with what it sells for after. In a window of 1024 x
// 768 and of 800 x 600: shots hud-restore-waiting.png, hud-restore-done.png
// and hud-800x600-restore-*.png.
class HudSizesXvfb : public HudXvfbTest, public ::testing::WithParamInterface<std::pair<int32_t, int32_t>> {
protected:
    HudSizesXvfb() {
        width = GetParam().first;
        height = GetParam().second;
    }
    device_test::ScriptStep shot(const std::string& name) {
        return HudXvfbTest::shot(width == 1024 ? name : std::to_string(width) + "x" + std::to_string(height) + "-" + name);
    }
    // Makes the level's one-off building of that record the player's and
    // restores it, starts its first feature by a click on the panel's button and
    // waits for a payment; see the tests below.
    void playOneOffsFeature(int number, const char* name) {
        openLevel(number);
        if (HasFatalFailure()) return;
        game::GBuildingNode* oneOff = nullptr;
        for (game::GBuildingNode* building : level->buildings) {
            if (building->getRecord() && building->getRecord()->Name == makeNameId(name)) oneOff = building;
        }
        ASSERT_TRUE(oneOff);
        oneOff->setOwned(true);
        level->materials = 1000.0f;
        level->workers = 10;
        // Quick work: the feature is what is looked at.
        level->levelConfig->modifierValues.BuildTimeM = 10.0f;
        ASSERT_TRUE(level->restore(oneOff));
        BaseNode* tab = hud->getTab(5);
        const game::GActiveFeatureConfig& feature = oneOff->getRecord()->ActiveFeatures[0];
        const float pays = static_cast<float>(oneOff->boostGuests()) * oneOff->getRecord()->ServeBoostedIncome;
        EXPECT_GT(pays, feature.moneyCost);
        ControlNode* button = nullptr;
        float moneyAtStart = 0.0f;
        float toCome = 0.0f;
        std::wstring stats, tooltipTitle;
        const std::string label = std::string("oneoff-") + name;
        std::vector<device_test::ScriptStep> steps = closeObjectives();
        const std::vector<device_test::ScriptStep> more = {
            {"restored", nullptr,
             [&] { return oneOff->getJobState() == game::GBuildingNode::kNoJob && oneOff->isOperating(); }},
            {"select", [&] { click(centreOf(oneOff)); },
             [&] { return level->selectedBuilding() == oneOff && activeTab() == 5; }},
            // A one-off building offers its feature on the serve button.
            {"feature ready", nullptr,
             [&] {
                 BaseNode* group = tab->findChild(makeNameId("CustomServiceButtonsNode"), 1);
                 button = group ? nodeCast<ControlNode>(group->findChild(makeNameId("CustomServeButton"), 1)) : nullptr;
                 return group && group->isVisible() && button && button->isVisible() && button->isEnabled();
             }},
            waitStep("panel shown", 600),
            shot(label + "-ready"),
            // The button's tooltip names the feature, as a hotel's does.
            {"hover", [&] { hover(centreOf(button)); },
             [&] {
                 auto* title = nodeCast<TextNode>(hud->getMoneyTooltip()->findChild(makeNameId("NameText"), 1));
                 if (title) tooltipTitle = getCurrentDictionary()->translate(title->getText()).c_str();
                 return hud->getMoneyTooltip()->isVisible();
             }},
            waitStep("tooltip shown", 300),
            shot(label + "-tooltip"),
            {"start", [&] { click(centreOf(button)); },
             [&] { return oneOff->featureState(0) == game::GBuildingNode::kFeatureActive; }},
            {"money after paying", [&] { moneyAtStart = level->money; }, [] { return true; }},
            {"a payment", nullptr, [&] { return level->money >= moneyAtStart + 0.25f * pays; }},
            {"read panel",
             [&] {
                 hud->refreshBuildingTab();
                 toCome = oneOff->runPayToCome();
                 auto* node = nodeCast<TextNode>(tab->findChild(makeNameId("StatsText")));
                 if (node) stats = getCurrentDictionary()->translate(node->getText()).c_str();
             },
             [] { return true; }},
            shot(label + "-running")};
        steps.insert(steps.end(), more.begin(), more.end());
        ASSERT_TRUE(runScript(steps));
        EXPECT_EQ(tooltipTitle, std::wstring(getCurrentDictionary()->translate(feature.name).c_str()));
        // What the run has still to pay, apart from the daily income.
        EXPECT_GT(toCome, 0.0f);
        EXPECT_LE(toCome, pays);
        const std::wstring runLine = getCurrentDictionary()->format("GamePlay_RunPay", game::moneyDigits(toCome)).c_str();
        EXPECT_NE(stats.find(runLine), std::wstring::npos) << narrow(stats.c_str()).c_str();
        EXPECT_EQ(stats.find(L" + $"), std::wstring::npos) << narrow(stats.c_str()).c_str();
    }
};

TEST_P(HudSizesXvfb, ARestoredOneOffBuildingTakesItsRestoredLook) {
    openLevel(11);
    if (HasFatalFailure()) return;
    game::GBuildingNode* ruin = nullptr;
    for (game::GBuildingNode* building : level->buildings) {
        if (building->getRecord() && building->getRecord()->Type >= 3) ruin = building;
    }
    ASSERT_TRUE(ruin);
    ASSERT_EQ(ruin->getCondition(), game::GBuildingNode::kNeedsRestoring);
    level->materials = 1000.0f;
    level->workers = 10;
    // The template's parts hang under the building's template root.
    auto part = [&](const char* name) {
        BaseNode* root = ruin->getTemplateRoot();
        return root ? root->findChild(makeNameId(name)) : ruin->findChild(makeNameId(name));
    };
    BaseNode* body = part("Body");
    BaseNode* weathered = part("Ruin");
    ASSERT_TRUE(body && weathered);
    auto restoredLook = [&] { return body->isVisible() && !weathered->isVisible(); };
    BaseNode* serve = nullptr;
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        {"select", [&] { click(centreOf(ruin)); },
         [&] {
             serve = hud->getTab(5)->findChild(makeNameId("CustomServeButton"));
             return activeTab() == 5 && serve && serve->isVisible();
         }},
        {"hover restore", [&] { hover(centreOf(serve)); },
         [&] { return hud->getCostTooltip() && hud->getCostTooltip()->isVisible(); }},
        waitStep("tooltip", 400),
        {"waiting look", nullptr, [&] { return !restoredLook(); }},
        shot("restore-waiting"),
        {"restore",
         [&] {
             // Quick work: the look is what is looked at.
             level->levelConfig->modifierValues.BuildTimeM = 10.0f;
             ASSERT_TRUE(level->restore(ruin));
             hover(vector2df(512, 400));
         },
         [&] { return body->isVisible(); }},
        {"restored", nullptr, [&] { return ruin->getJobState() == game::GBuildingNode::kNoJob && restoredLook(); }},
        waitStep("restored look", 500),
        shot("restore-done")};
    steps.insert(steps.end(), more.begin(), more.end());
    TextNode* title = nodeCast<TextNode>(
        hud->getTab(5)->findChild(makeNameId("BuildingInfoNode"), 1)->findChild(makeNameId("NameText"), 1));
    ASSERT_TRUE(title);
    stringw waitingTitle;
    steps.insert(steps.begin() + static_cast<std::ptrdiff_t>(steps.size()) - 5,
                 {"waiting title", [&] { waitingTitle = title->getText(); }, [] { return true; }});
    ASSERT_TRUE(runScript(steps));
    EXPECT_EQ(ruin->getCondition(), game::GBuildingNode::kNoCondition);
    EXPECT_EQ(waitingTitle.findFirst(L'$'), -1) << stringc(waitingTitle).c_str();
    EXPECT_NE(title->getText().find(L"sells for $"), -1) << stringc(title->getText()).c_str();
}

// A late level's fortune over the HUD: level 35 nearly at its ten-million
// goal, the goal's progress written out in full, then past it with eight
// digits; the money counter holds them on one line within its box. Shots
// hud-fortune-objectives.png, hud-fortune-goal.png, hud-fortune.png and
// their hud-800x600- pairs.
TEST_P(HudSizesXvfb, ALateLevelsFortuneFitsTheMoneyCounter) {
    openLevel(35);
    if (HasFatalFailure()) return;
    TextNode* money = hud->getMoneyText();
    ASSERT_TRUE(money);
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    // The objectives over the level name the goal first.
    steps.insert(steps.begin() + 3, shot("fortune-objectives"));
    auto holds = [&](float amount, const wchar_t* text) -> device_test::ScriptStep {
        return {"money",
                [this, amount] {
                    stockMoney(amount);
                    hud->onLevelChanged();
                },
                [money, text] { return money->getText().find(text) != -1; }};
    };
    const std::vector<device_test::ScriptStep> more = {
        holds(9876543.0f, L"9,876,543"),
        waitStep("goals", 300),
        shot("fortune-goal"),
        {"fortune",
         [&] {
             stockMoney(12345678.0f);
             hud->onLevelChanged();
         },
         [&] { return money->getText().size() >= std::wstring(L"$12,345,678").size(); }},
        waitStep("counters", 300),
        shot("fortune")};
    steps.insert(steps.end(), more.begin(), more.end());
    ASSERT_TRUE(runScript(steps));
    EXPECT_EQ(money->getLineCount(), 1u) << stringc(money->getText()).c_str();
    EXPECT_EQ(contentcheck::textOverflow(money, money->getText().c_str()), "");
}

// Level 3's money goal beside the money counter with money that is not a
// whole number of dollars: the counter and the goal's progress read the same
// figure. Shots hud-[800x600-]money-goal.png.
TEST_P(HudSizesXvfb, TheMoneyCounterAndTheMoneyGoalReadOneFigure) {
    openLevel(3);
    if (HasFatalFailure()) return;
    game::GObjectiveList* objectives = hud->getLevelConfig()->objectives.get();
    ASSERT_TRUE(objectives);
    uint32_t goal = objectives->size();
    for (uint32_t i = 0; i < objectives->size(); ++i) {
        if (dynamic_cast<game::MoneyObjective*>(objectives->at(i))) goal = i;
    }
    ASSERT_LT(goal, objectives->size());
    ASSERT_LT(goal, hud->getMenuGoals().size());
    const float target = dynamic_cast<game::MoneyObjective*>(objectives->at(goal))->value;
    CheckBoxNode* line = hud->getMenuGoals()[goal];
    TextNode* money = hud->getMoneyText();
    ASSERT_TRUE(money && line);
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        {"money",
         [this] {
             stockMoney(60812.5f);
             hud->onLevelChanged();
         },
         [money] { return money->getText() == stringw(L"$60,813"); }},
        waitStep("goals", 300),
        shot("money-goal")};
    steps.insert(steps.end(), more.begin(), more.end());
    ASSERT_TRUE(runScript(steps));
    const std::wstring progress = L"($60,813/" + std::wstring(game::moneyText(target).c_str()) + L")";
    const std::wstring text = getCurrentDictionary()->translate(line->getText()).c_str();
    EXPECT_NE(text.find(progress), std::wstring::npos) << narrow(text.c_str()).c_str();
    EXPECT_FALSE(line->isChecked());
}

// Level 35 with little in stock and the grand and palace hotels bought: a
// greyed material order names the money it is short of; a pyramid waiting
// to be restored, its greyed Restore hovered, names what is short; the
// tooltip over a broken grand hotel shows it earning nothing; and the grand
// and palace hotels' build cards and the panels of their top levels show
// their descriptions. Shots hud-short-order.png, hud-short-restore.png,
// hud-broken-tooltip.png, hud-<hotel>-card.png and hud-<top level>-panel.png,
// and their hud-800x600- pairs.
TEST_P(HudSizesXvfb, ShortagesABrokenHotelAndHotelDescriptionsSayWhatHolds) {
    boughtUpgrades = "HotelN5;HotelN6";
    openLevel(35);
    if (HasFatalFailure()) return;
    game::GBuildingNode* place = nullptr;
    game::GBuildingNode* site = nullptr;
    ASSERT_TRUE(twoOwnedEmptyPlaces(place, site));
    game::BuildingsConfiguration* records = level->buildingsConfiguration;
    ASSERT_TRUE(records);
    ListNode* orders = nodeCast<ListNode>(hud->getTab(3)->findChild(makeNameId("BuyMaterialsList")));
    ListNode* hotels = hud->getBuildList(game::GGamePlayScene::kHotelsKind);
    BaseNode* hotelsButton = hud->getTab(9)->findChild(makeNameId("HotelsButton"), 1);
    ASSERT_TRUE(orders && hotels && hotelsButton);
    const auto said = [&](int32_t tab) {
        auto* hint = nodeCast<TextNode>(hud->getTab(tab)->findChild(makeNameId("HintText"), 1));
        return hint ? std::wstring(getCurrentDictionary()->translate(hint->getText()).c_str()) : std::wstring();
    };
    const auto put = [&](const char* name, int32_t condition) {
        game::GBuildingConfig* record = records->find(makeNameId(name));
        ASSERT_TRUE(record) << name;
        place->setRecord(record, false);
        place->setTemplateName(record->Name);
        place->setCondition(condition);
        level->refresh();
    };
    std::wstring orderHint, restoreHint;
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        {"little in stock",
         [&] {
             level->money = 1000.0f;
             level->materials = 20.0f;
             level->workers = 1;
             hud->onLevelChanged();
         },
         [] { return true; }},
        {"materials", [&] { click(centreOf(hud->getActionsTabs()->getTabButton(3))); }, [&] { return activeTab() == 3; }},
        waitStep("materials tab", 500),
        {"hover an order", [&] { hover(centreOf(orders->getElement(orders->elementIndexOfItem(0)))); },
         [&] { return said(3).find(L"Short of") != std::wstring::npos; }},
        waitStep("order hint", 300),
        {"order hint", [&] { orderHint = said(3); }, [] { return true; }},
        shot("short-order"),
        {"away before the pyramid", [&] { click(centreOf(site)); }, [&] { return activeTab() == 9; }},
        {"pyramid",
         [&] {
             put("Pyramid", game::GBuildingNode::kNeedsRestoring);
             click(centreOf(place));
         },
         [&] { return activeTab() == 5; }},
        waitStep("pyramid panel", 500),
        {"hover restore", [&] { hover(centreOf(hud->getTab(5)->findChild(makeNameId("CustomServeButton")))); },
         [&] { return said(5).find(L"Short of") != std::wstring::npos; }},
        waitStep("restore hint", 300),
        {"restore hint", [&] { restoreHint = said(5); }, [] { return true; }},
        shot("short-restore"),
        {"away before the broken hotel", [&] { click(centreOf(site)); }, [&] { return activeTab() == 9; }},
        {"broken grand hotel",
         [&] {
             put("HotelN51", game::GBuildingNode::kBroken);
             hover(vector2df(512, 560));
         },
         [] { return true; }},
        waitStep("pointer away", 300),
        {"hover the broken hotel", [&] { hover(centreOf(place)); },
         [&] { return hud->getIncomeGuestsInfoNode() && hud->getIncomeGuestsInfoNode()->isVisible(); }},
        waitStep("tooltip", 400),
        shot("broken-tooltip")};
    steps.insert(steps.end(), more.begin(), more.end());
    BaseNode* tooltip = hud->getIncomeGuestsInfoNode();
    ASSERT_TRUE(tooltip);
    std::wstring tooltipIncome;
    steps.push_back({"tooltip income",
                     [&] {
                         auto* income = nodeCast<TextNode>(tooltip->findChild(makeNameId("IncomeText"), 1));
                         if (income) tooltipIncome = income->getText().c_str();
                     },
                     [] { return true; }});
    for (const char* hotel : {"HotelN51", "HotelN61"}) {
        const std::string name = hotel;
        const std::string top = name.substr(0, 7) + "3";
        const std::vector<device_test::ScriptStep> looks = {
            {"stock for " + name,
             [&] {
                 stockMoney(1e7f);
                 level->materials = 1e4f;
                 level->workers = 50;
                 hud->onLevelChanged();
             },
             [] { return true; }},
            {"put " + name,
             [&, top] {
                 click(centreOf(site));
                 put(top.c_str(), 0);
             },
             [&] { return activeTab() == 9; }},
            {"select " + name, [&] { click(centreOf(place)); }, [&] { return activeTab() == 5; }},
            waitStep("hotel panel", 500),
            shot(top + "-panel"),
            {"empty place for " + name, [&] { click(centreOf(site)); }, [&] { return activeTab() == 9; }},
            {"hotels for " + name, [&] { click(centreOf(hotelsButton)); }, [&] { return activeTab() == 0; }},
            {"card of " + name,
             [&, name] {
                 const NameId first = makeNameId(name.c_str());
                 int32_t item = -1;
                 for (int32_t i = 0; i < hotels->getItemCount(); ++i) {
                     auto* record = dynamic_cast<game::GBuildingConfig*>(hotels->getItemData(i));
                     if (record && record->Name == first) item = i;
                 }
                 ASSERT_GE(item, 0);
                 hotels->scrollTo(item);
                 hover(centreOf(hotels->getElement(hotels->elementIndexOfItem(item))));
             },
             [&, name] {
                 return hud->getHoveredRecord() && hud->getHoveredRecord()->Name == makeNameId(name.c_str());
             }},
            waitStep("hotel card", 500),
            shot(name + "-card"),
            {"back from " + name, [&] { hover(vector2df(512, 300)); }, [] { return true; }}};
        steps.insert(steps.end(), looks.begin(), looks.end());
    }
    ASSERT_TRUE(runScript(steps));
    EXPECT_EQ(orderHint.rfind(L"Short of $", 0), 0u) << narrow(orderHint.c_str()).c_str();
    EXPECT_NE(orderHint.find(L" for 125 materials."), std::wstring::npos) << narrow(orderHint.c_str()).c_str();
    // The restore takes materials and workers, no money.
    EXPECT_EQ(restoreHint.rfind(L"Short of ", 0), 0u) << narrow(restoreHint.c_str()).c_str();
    EXPECT_NE(restoreHint.find(L" materials"), std::wstring::npos) << narrow(restoreHint.c_str()).c_str();
    EXPECT_EQ(restoreHint.find(L"$"), std::wstring::npos) << narrow(restoreHint.c_str()).c_str();
    EXPECT_EQ(tooltipIncome, L"x $0");
}

// Level 35 won within its expert time by a player one finish and one expert
// score short of two achievements: both pop up over the HUD, one after the
// other, then the results. Behind each of them the HUD's clock keeps the
// level's time, the time the results name. Shots hud-end-achievement-1.png,
// hud-end-achievement-2.png, hud-end-results.png and their hud-800x600- pairs.
TEST_P(HudSizesXvfb, ALevelEndingUnderAchievementsKeepsItsClockBehindThem) {
    openLevel(35);
    if (HasFatalFailure()) return;
    game::AchievementsTracker* tracker = app->getAchievementsTracker();
    ASSERT_TRUE(tracker);
    TextNode* clock = hud->getTimeText();
    ASSERT_TRUE(clock);
    SceneManager* scenes = app->getSceneManager(0);
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    SceneNode* shown = nullptr;
    stringw shownName;
    // A pop-up of the type on top once it has settled; an achievement other
    // than the one before (a new pop-up may take the old one's address).
    auto nextOnTop = [&](int32_t type) {
        return [&, type] {
            SceneNode* top = scenes->getTopScene();
            if (!top || !top->isOfType(type) || scenes->isBusy(top)) return false;
            auto* achievement = dynamic_cast<game::GAchievementUnlockedScene*>(top);
            const stringw name = achievement && achievement->getNameText() ? achievement->getNameText()->getText()
                                                                           : stringw();
            if (achievement && name == shownName) return false;
            shown = top;
            shownName = name;
            return true;
        };
    };
    auto clickOk = [&] {
        BaseNode* ok = scenes->getTopScene()->findChild(makeNameId("OkButton"));
        ASSERT_TRUE(ok);
        click(centreOf(ok));
    };
    const stringc played("06:41");
    auto clockKept = [&](const char* when) -> device_test::ScriptStep {
        return {std::string("clock ") + when,
                [&, when] { EXPECT_EQ(std::string(stringc(clock->getText()).c_str()), played.c_str()) << when; }, [] { return true; }};
    };
    const std::vector<device_test::ScriptStep> more = {
        // Six minutes and forty-one seconds into the level, within its
        // expert time, as the clock shows.
        {"played", [&] { level->totalTimeMs = 401000.0f; },
         [&] { return std::string(stringc(clock->getText()).c_str()) == played.c_str(); }},
        {"win",
         [&] {
             // A first finish and an expert score each earn one more.
             for (int32_t counter : {10, 11}) {
                 tracker->addProgress(counter, tracker->getThreshold(counter) - 1 - tracker->getProgress(counter));
             }
             CountedRef<game::GLevelCompletedEvent> won(new game::GLevelCompletedEvent());
             hud->handleEvent(won.get());
         },
         nextOnTop(game::GAchievementUnlockedScene::kTypeId)},
        waitStep("first shown", 400),
        shot("end-achievement-1"),
        clockKept("behind the first pop-up"),
        {"next", clickOk, nextOnTop(game::GAchievementUnlockedScene::kTypeId)},
        waitStep("second shown", 400),
        shot("end-achievement-2"),
        clockKept("behind the second pop-up"),
        {"results", clickOk,
         [&] {
             if (!nextOnTop(game::GLevelCompletedScene::kTypeId)()) return false;
             auto* results = dynamic_cast<game::GLevelCompletedScene*>(shown);
             return results && results->getCountPhase() == game::GLevelCompletedScene::Idle;
         }},
        waitStep("counted", 300),
        shot("end-results"),
        clockKept("behind the results"),
        {"results' time",
         [&] {
             auto* results = dynamic_cast<game::GLevelCompletedScene*>(shown);
             ASSERT_TRUE(results);
             EXPECT_NE(results->getText("TimeNode")->getText().find(L"06:41"), -1);
         },
         [] { return true; }}};
    steps.insert(steps.end(), more.begin(), more.end());
    ASSERT_TRUE(runScript(steps));
}

// Level 5 as its players met it: with the guests the one goal left, the
// hostel breaks, and as its guests are all the goal lacks the hint box asks
// for a repair, not for more hotels, and to wait once the repair runs; the camping at its top level shows its
// two stars filled and no empty one; a garden being cleaned says so over its
// progress bar; an empty place offers no Sell. Shots hud-[<size>-]l5-*.png.
TEST_P(HudSizesXvfb, LevelFivesHintsStarsJobAndPlaceSayWhatHolds) {
    openLevel(5);
    if (HasFatalFailure()) return;
    game::GBuildingNode* camping = nullptr;
    game::GBuildingNode* hostel = nullptr;
    game::GBuildingNode* garden = nullptr;
    game::GBuildingNode* place = nullptr;
    game::GBuildingNode* guestHouse = nullptr;
    for (game::GBuildingNode* building : level->buildings) {
        if (building->getName() == makeNameId("Place01")) camping = building;
        if (building->getName() == makeNameId("Place02")) hostel = building;
        if (building->getName() == makeNameId("Place03")) garden = building;
        if (building->getName() == makeNameId("Place04")) place = building;
        if (building->getName() == makeNameId("Place05")) guestHouse = building;
    }
    ASSERT_TRUE(camping && hostel && garden && place && guestHouse);
    game::GBuildingConfig* guestHouseRecord = level->buildingsConfiguration->find(makeNameId("GuestHouse1"));
    ASSERT_TRUE(guestHouseRecord);
    BaseNode* window = hud->getHintWindow();
    ASSERT_TRUE(window);
    BaseNode* progress = hud->getTab(5) ? hud->getTab(5)->findChild(makeNameId("ProgressNode"), 1) : nullptr;
    ASSERT_TRUE(progress);
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        {"pointer away", [&] { hover(vector2df(2, 300)); }, [] { return true; }},
        {"hostel breaks",
         [&] {
             // The guests are the one goal left, as for the players: two
             // repairs made, the money earned, and a guest house built, which
             // with the camping and the hostel hosts the guests asked for.
             for (int i = 0; i < 2; ++i) {
                 level->history.push_back(game::HistoryRecord{4, camping->getRecord()->Name, camping->getName()});
             }
             level->money = 100000.0f;
             guestHouse->setRecord(guestHouseRecord, false);
             guestHouse->setTemplateName(guestHouseRecord->Name);
             hostel->setCondition(game::GBuildingNode::kBroken);
             level->refresh();
         },
         [&] {
             TextNode* said = nodeCast<TextNode>(window->findChild(makeNameId("Text"), 1));
             return window->isVisible() && said && said->getText() == stringw(L"%GamePlay_CompleteBlocked2Hint%");
         }},
        waitStep("hint faded in", 600),
        shot("l5-repair-hint"),
        // The repair started while the box stands: it says to wait at once.
        {"repair",
         [&] {
             level->materials = 500.0f;
             level->workers = 10;
             ASSERT_TRUE(level->repair(hostel));
             // Held from here: the repair done, every goal would be met and
             // the level would end before the looks below.
             level->setPaused(true);
         },
         [&] {
             TextNode* said = nodeCast<TextNode>(window->findChild(makeNameId("Text"), 1));
             return window->isVisible() && said && said->getText() == stringw(L"%GamePlay_CompleteBlockedWaitHint%");
         }},
        waitStep("wait hint", 300),
        shot("l5-wait-hint"),
        {"hint gone", nullptr, [&] { return !window->isVisible(); }},
        {"camping at the top", [&] { click(centreOf(camping)); }, [&] { return hud->getSelectedBuilding() == camping; }},
        {"pointer off the map", [&] { hover(vector2df(2, 300)); }, [] { return true; }},
        waitStep("camping panel", 600),
        shot("l5-top-stars"),
        {"a dirty garden",
         [&] {
             game::GBuildingConfig* record = level->buildingsConfiguration->find(makeNameId("Garden"));
             ASSERT_TRUE(record);
             garden->setRecord(record, false);
             garden->setTemplateName(record->Name);
             garden->setCondition(game::GBuildingNode::kDirty);
             level->materials = 500.0f;
             level->workers = 10;
             level->refresh();
             click(centreOf(garden));
         },
         [&] { return hud->getSelectedBuilding() == garden; }},
        {"cleaning", [&] { ASSERT_TRUE(level->clean(garden)); },
         [&] {
             TextNode* title = nodeCast<TextNode>(progress->findChild(makeNameId("Text"), 1));
             IDictionary* dictionary = getCurrentDictionary();
             return progress->isVisible() && title && dictionary &&
                    title->getText() == dictionary->lookup("InProgress_Clean");
         }},
        {"pointer off again", [&] { hover(vector2df(2, 300)); }, [] { return true; }},
        waitStep("cleaning panel", 600),
        shot("l5-cleaning"),
        {"the empty place", [&] { click(centreOf(place)); }, [&] { return hud->getSelectedBuilding() == place; }},
        {"pointer off once more", [&] { hover(vector2df(2, 300)); }, [] { return true; }},
        waitStep("place panel", 600),
        shot("l5-empty-place")};
    steps.insert(steps.end(), more.begin(), more.end());
    ASSERT_TRUE(runScript(steps));
    BaseNode* sell = hud->getTab(9) ? hud->getTab(9)->findChild(makeNameId("SellButton"), 1) : nullptr;
    ASSERT_TRUE(sell);
    EXPECT_FALSE(sell->isVisible());
}

// The top panels and the statistics tab as a level starts: the level's
// rating never moves in play, so no star or bar stands there to be filled;
// the guests stand in their own panel, within it, and the statistics start
// at the panel's left. Shots hud-[800x600-]guests-and-statistics.png.
TEST_P(HudSizesXvfb, TheGuestsPanelAndStatisticsShowNoRatingToFill) {
    openLevel(1);
    if (HasFatalFailure()) return;
    EXPECT_EQ(hud->getRatingBar(), nullptr);
    for (BaseNode* star : hud->getMenuStars()) EXPECT_EQ(star, nullptr);
    for (BaseNode* star : hud->getStatisticsStars()) EXPECT_EQ(star, nullptr);
    BaseNode* panel = hud->getRatingNode();
    TextNode* guests = hud->getGuestsText();
    ASSERT_TRUE(panel && guests);
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        {"pointer away", [&] { hover(vector2df(2, 300)); }, [] { return true; }},
        {"statistics", nullptr, [&] { return activeTab() == 7 && !guests->getText().empty(); }},
        waitStep("panels", 300),
        shot("guests-and-statistics")};
    steps.insert(steps.end(), more.begin(), more.end());
    ASSERT_TRUE(runScript(steps));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(contentcheck::textOverflow(guests, guests->getText().c_str()), "");
    // Everything of the panel lies inside it.
    const vector3df bounds = panel->getBounds();
    for (uint32_t i = 0; i < panel->getChildCount(); ++i) {
        BaseNode* part = panel->getChild(i);
        const vector3df at = part->getPosition(), size = part->getBounds();
        EXPECT_LE(at.X + size.X, bounds.X) << getNameRegistry().nameOf(part->getName()).c_str();
        EXPECT_LE(at.Y + size.Y, bounds.Y) << getNameRegistry().nameOf(part->getName()).c_str();
    }
    // The statistics' first line starts where the lines below it do.
    BaseNode* statistics = hud->getTab(7);
    BaseNode* levelText = statistics->findChild(makeNameId("LevelText"), 1);
    BaseNode* moneyText = statistics->findChild(makeNameId("MoneyText"), 1);
    ASSERT_TRUE(levelText && moneyText);
    EXPECT_EQ(levelText->getPosition().X, moneyText->getPosition().X);
}

// Level 10 with a statue of the player's that gets dirty: its goal goes back
// to (0/1) and says that a dirty building is left out, within the goals'
// panel. Shots hud-[800x600-]dirty-statue.png.
TEST_P(HudSizesXvfb, ADirtyStatuesGoalSaysWhyItIsNotCounted) {
    openLevel(10);
    if (HasFatalFailure()) return;
    game::GBuildingNode* place = nullptr;
    game::GBuildingNode* site = nullptr;
    ASSERT_TRUE(twoOwnedEmptyPlaces(place, site));
    game::GBuildingConfig* statue = level->buildingsConfiguration->find(makeNameId("Statue"));
    ASSERT_TRUE(statue);
    CheckBoxNode* goal = hud->getMenuGoals().empty() ? nullptr : hud->getMenuGoals()[0];
    ASSERT_TRUE(goal);
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        {"a dirty statue",
         [&] {
             place->setRecord(statue, false);
             place->setTemplateName(statue->Name);
             place->setCondition(game::GBuildingNode::kDirty);
             level->refresh();
         },
         [&] { return goal->getText().find(L"not counting 1 dirty") != -1; }},
        waitStep("goals", 300),
        shot("dirty-statue")};
    steps.insert(steps.end(), more.begin(), more.end());
    ASSERT_TRUE(runScript(steps));
    EXPECT_FALSE(goal->isChecked());
    EXPECT_NE(goal->getText().find(L"(0/1, not counting 1 dirty)"), -1) << stringc(goal->getText()).c_str();
}

// Level 10 with a camping on a +15 % place: the camping's badge shows the
// bonus and the hotels' income-bonus goal counts it, (1/2) in the goals'
// panel. Shots hud-[800x600-]level10-camping-goal.png.
TEST_P(HudSizesXvfb, ACampingOnTheLuckyPlaceCountsForTheBonusGoal) {
    openLevel(10);
    if (HasFatalFailure()) return;
    game::GBuildingNode* place = nullptr;
    for (game::GBuildingNode* building : level->buildings) {
        const game::GBuildingConfig* record = building->getRecord();
        if (!place && building->getLuckinessType() == 1 && building->isOwnedByThePlayer() && record &&
            record->Level == 0) {
            place = building;
        }
    }
    ASSERT_TRUE(place) << "level 10 has no empty +15 % place of the player's";
    game::GObjectiveList* objectives = hud->getLevelConfig()->objectives.get();
    ASSERT_TRUE(objectives);
    uint32_t goal = objectives->size();
    for (uint32_t i = 0; i < objectives->size(); ++i) {
        auto* typed = dynamic_cast<game::HaveTypedBuildingsCountObjective*>(objectives->at(i));
        if (typed && typed->minIncomeBonus > game::HaveTypedBuildingsCountObjective::kNoIncomeBonusTest) goal = i;
    }
    ASSERT_LT(goal, objectives->size());
    ASSERT_LT(goal, hud->getMenuGoals().size());
    CheckBoxNode* line = hud->getMenuGoals()[goal];
    game::GBuildingConfig* camping = level->buildingsConfiguration->find(makeNameId("Camping1"));
    ASSERT_TRUE(line && camping);
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        {"pointer away", [&] { hover(vector2df(2, 300)); }, [] { return true; }},
        {"a camping on the lucky place",
         [&] {
             place->setRecord(camping, false);
             place->setTemplateName(camping->Name);
             level->refresh();
         },
         [&] {
             // The badge, whatever the goal makes of the camping: the goal's
             // line is read below.
             TextNode* badge = place->getSmileIcon();
             return badge && badge->isVisible() && badge->getText().find(L"+15") != -1;
         }},
        waitStep("goals", 400),
        shot("level10-camping-goal")};
    steps.insert(steps.end(), more.begin(), more.end());
    ASSERT_TRUE(runScript(steps));
    EXPECT_NEAR(place->getIncomeBonusPercent(), 15.0f, 0.01f);
    TextNode* badge = place->getSmileIcon();
    ASSERT_TRUE(badge);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_NE(badge->getText().find(L"+15"), -1) << stringc(badge->getText()).c_str();
    const std::wstring progress = objectives->at(goal)->getProgressText(level->stateView()).c_str();
    EXPECT_NE(progress.find(L"1/2"), std::wstring::npos) << narrow(progress.c_str()).c_str();
    EXPECT_NE(line->getText().find(L"(1/2)"), -1) << stringc(line->getText()).c_str();
    EXPECT_FALSE(line->isChecked());
}

// Level 18, whose intro asks the player to buy and clean the town's old
// gardens: as the clock runs, the neighbours put their dirty garden or
// statue up for sale, and selected it opens the buy panel with its price and
// Buy pressable. Shots hud-[800x600-]level18-garden-for-sale.png.
TEST_P(HudSizesXvfb, LevelEighteensNeighboursSellTheirOldGardens) {
    openLevel(18);
    if (HasFatalFailure()) return;
    std::vector<game::GBuildingNode*> gardens;
    for (game::GBuildingNode* building : level->buildings) {
        if (building->getName() == makeNameId("Place03") || building->getName() == makeNameId("Place06")) {
            ASSERT_FALSE(building->isOwnedByThePlayer()) << nameOfId(building->getName()).c_str();
            gardens.push_back(building);
        }
    }
    ASSERT_EQ(gardens.size(), 2u);
    game::GBuildingNode* offered = nullptr;
    ControlNode* buy = nullptr;
    std::wstring priceShown;
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        // Game time: the first offer comes 10 to 20 s into the level; well
        // past that none will.
        {"an old garden for sale", nullptr,
         [&] {
             for (game::GBuildingNode* garden : gardens) {
                 if (garden->isForSale()) offered = garden;
             }
             return offered != nullptr || level->totalTimeMs > 40000.0f;
         }},
        {"select it",
         [&] {
             ASSERT_TRUE(offered) << "no old garden offered for sale in " << level->totalTimeMs << " ms of play";
             click(centreOf(offered));
         },
         [&] {
             if (!offered) return true;  // failed above
             buy = nodeCast<ControlNode>(game::findShownChild(hud.get(), makeNameId("BuyButton")));
             return hud->getSelectedBuilding() == offered && activeTab() == 6 && buy && game::isShown(buy);
         }},
        {"pointer away", [&] { hover(vector2df(2, 300)); }, [] { return true; }},
        waitStep("buy panel", 600),
        {"read price",
         [&] {
             auto* price = nodeCast<TextNode>(hud->getTab(6)->findChild(makeNameId("PriceText"), 1));
             if (price) priceShown = getCurrentDictionary()->translate(price->getText()).c_str();
         },
         [] { return true; }},
        shot("level18-garden-for-sale")};
    steps.insert(steps.end(), more.begin(), more.end());
    ASSERT_TRUE(runScript(steps));
    ASSERT_TRUE(offered && buy);
    EXPECT_FALSE(offered->isOwnedByThePlayer());
    EXPECT_TRUE(offered->isForSale());
    const game::Offer offer = game::offers::buy(*level, offered);
    EXPECT_TRUE(offer.shown);
    EXPECT_TRUE(offer.enabled) << "money " << level->money << ", price " << offered->price();
    EXPECT_TRUE(buy->isEnabled());
    EXPECT_EQ(priceShown, std::wstring(game::moneyText(offered->price()).c_str()));
}

// Level 28's neighbours own empty places too (no flag on them): a click on
// one opens the panel of what is a neighbour's, whose words say that the
// place is not the player's and never for sale, with no price and no Buy
// beside them; the words lie whole in their box. Shots
// hud-[800x600-]level28-neighbours-place.png.
TEST_P(HudSizesXvfb, LevelTwentyEightsNeighboursEmptyPlaceSaysWhoseItIs) {
    openLevel(28);
    if (HasFatalFailure()) return;
    game::GBuildingNode* place = nullptr;
    for (game::GBuildingNode* building : level->buildings) {
        const game::GBuildingConfig* record = building->getRecord();
        if (!place && !building->isOwnedByThePlayer() && record && record->Level == 0) place = building;
    }
    ASSERT_TRUE(place);
    BaseNode* tab = hud->getTab(6);
    auto* hint = nodeCast<TextNode>(tab->findChild(makeNameId("HintText"), 1));
    BaseNode* buy = tab->findChild(makeNameId("BuyButton"), 1);
    BaseNode* price = tab->findChild(makeNameId("PriceText"), 1);
    ASSERT_TRUE(hint && buy && price);
    std::wstring words;
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        {"click the place", [&] { click(centreOf(place)); },
         [&] {
             return hud->getSelectedBuilding() == place && activeTab() == 6 &&
                    hud->getActionsTabs()->getPendingTransitions() == 0;
         }},
        {"pointer away", [&] { hover(vector2df(2, 300)); }, [] { return true; }},
        waitStep("panel shown", 600),
        {"read panel", [&] { words = getCurrentDictionary()->translate(hint->getText()).c_str(); },
         [] { return true; }},
        shot("level28-neighbours-place")};
    steps.insert(steps.end(), more.begin(), more.end());
    ASSERT_TRUE(runScript(steps));
    EXPECT_EQ(words, std::wstring(getCurrentDictionary()->translate(L"%Hint_BuyTabNeighbourPlace%").c_str()));
    EXPECT_LE(hint->getTextHeight(), hint->getBounds().Y);
    EXPECT_FALSE(game::isShown(buy));
    EXPECT_FALSE(game::isShown(price));
    EXPECT_FALSE(place->isOwnedByThePlayer());
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudSizesXvfb,
                         ::testing::Values(std::make_pair(1024, 768), std::make_pair(800, 600)),
                         [](const ::testing::TestParamInfo<std::pair<int32_t, int32_t>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// Level 15's lower row, whose places stand 200 apart: a business hotel on
// the lucky Place06 (+15 %) and a statue built through the HUD on Place07
// beside it. The statue's card, hovered over the empty place, lights the hotel
// in its reach, and once built the statue raises the hotel's bonus by its
// 10 % to +25 %, as its words promise. Shots hud-statue-preview.png and
// hud-statue-built.png.
TEST_F(HudXvfbTest, AStatueOnTheLowerRowRaisesTheHotelBesideIt) {
    boughtUpgrades = "Hostel;Garden;GuestHouse;BusinessHotel;CityMall;Statue";
    openLevel(15);
    if (HasFatalFailure()) return;
    const auto placeNamed = [&](const char* name) -> game::GBuildingNode* {
        for (game::GBuildingNode* building : level->buildings)
            if (building->getName() == makeNameId(name)) return building;
        return nullptr;
    };
    game::GBuildingNode* hotel = placeNamed("Place06");
    game::GBuildingNode* site = placeNamed("Place07");
    ASSERT_TRUE(hotel && site);
    ASSERT_EQ(hotel->getPosition().Y, site->getPosition().Y);
    ASSERT_EQ(site->getPosition().X - hotel->getPosition().X, 200.0f);
    ASSERT_GT(hotel->getLuckinessType(), 0);
    game::GBuildingConfig* business = level->buildingsConfiguration->find(makeNameId("BusinessHotel1"));
    game::GBuildingConfig* statue = level->buildingsConfiguration->find(makeNameId("Statue"));
    ASSERT_TRUE(business && statue);
    hotel->setRecord(business, false);
    hotel->setTemplateName(business->Name);
    level->refresh();
    const float luck = hotel->getIncomeBonusPercent();
    ASSERT_NEAR(luck, 15.0f, 0.01f);

    BaseNode* joysButton = hud->getTab(9)->findChild(makeNameId("JoysButton"), 1);
    ListNode* joys = hud->getBuildList(game::GGamePlayScene::kJoysKind);
    ASSERT_TRUE(joysButton && joys);
    BaseNode* card = nullptr;
    // The hotel's body takes the bonus area's tint while the preview reaches it.
    const auto bodyTint = [&]() -> uint32_t {
        BaseNode* root = hotel->getTemplateRoot();
        BaseNode* body = root ? root->findChild(makeNameId("Body"), 1) : nullptr;
        return body ? body->getTintColor().color : 0u;
    };
    uint32_t previewTint = 0;
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        {"select place", [&] { click(centreOf(site)); }, [&] { return activeTab() == 9; }},
        waitStep("place tab", 400),
        {"joys", [&] { click(centreOf(joysButton)); }, [&] { return activeTab() == 2; }},
        waitStep("joy list", 400),
        {"find the statue's card",
         [&] {
             for (int32_t item = 0; item < joys->getItemCount(); ++item) {
                 auto* record = dynamic_cast<game::GBuildingConfig*>(joys->getItemData(item));
                 if (!record || record->Name != statue->Name) continue;
                 joys->scrollTo(item);
                 const int32_t element = joys->elementIndexOfItem(item);
                 if (element >= 0) card = joys->getElement(element);
             }
         },
         [&] { return card != nullptr; }},
        {"hover statue", [&] { hover(centreOf(card)); }, [&] { return hud->getHoveredRecord() == statue; }},
        waitStep("preview", 400),
        {"preview tint", [&] { previewTint = bodyTint(); }, [] { return true; }},
        shot("statue-preview"),
        {"build",
         [&] {
             // Quick work: the bonus is what is looked at.
             level->levelConfig->modifierValues.BuildTimeM = 10.0f;
             click(centreOf(card));
         },
         [&] { return site->getJobState() == game::GBuildingNode::kConstructionJob; }},
        {"built", nullptr,
         [&] {
             return site->getJobState() == game::GBuildingNode::kNoJob && site->getRecord() &&
                    site->getRecord()->Name == statue->Name;
         }},
        {"pointer away", [&] { hover(vector2df(512, 60)); }, [] { return true; }},
        waitStep("settled", 800),
        shot("statue-built")};
    steps.insert(steps.end(), more.begin(), more.end());
    ASSERT_TRUE(runScript(steps));
    EXPECT_EQ(previewTint, game::GBuildingNode::kIncomeBonusAreaTint)
        << "the statue's preview on " << nameOfId(site->getName()).c_str() << " does not light the hotel beside it";
    const std::vector<game::GBuildingNode*> reached = site->buildingsInServeArea(nullptr);
    EXPECT_NE(std::find(reached.begin(), reached.end(), hotel), reached.end());
    EXPECT_NEAR(hotel->getIncomeBonusPercent(), luck + statue->ServeAreaIncomeBonus, 0.01f);
    TextNode* smile = hotel->getSmileIcon();
    ASSERT_TRUE(smile);
    EXPECT_TRUE(smile->isVisible());
    EXPECT_NE(smile->getText().find(L"+25"), -1) << stringc(smile->getText()).c_str();
}

// The building tab of each kind of building the game ships (a hotel, the two
// joys with a feature and a cleaning, the service with two features), with a
// feature running, and the progress panel with the stop tooltip: every button
// is captioned, within the HUD and clear of the others; the greyed Sell of a
// level that sells nothing says why. Shots hud-panel-<kind>.png,
// hud-upgrade-cost.png, hud-sell-greyed.png and hud-stop.png.
TEST_F(HudXvfbTest, EveryBuildingKindsPanelCaptionsItsButtonsWithinTheHud) {
    openLevel();
    if (HasFatalFailure()) return;
    game::GBuildingNode* place = nullptr;
    game::GBuildingNode* site = nullptr;
    ASSERT_TRUE(twoOwnedEmptyPlaces(place, site));
    game::BuildingsConfiguration* records = level->buildingsConfiguration;
    ASSERT_TRUE(records);
    level->money = 500000.0f;
    level->materials = 5000.0f;
    level->workers = 20;
    SceneManager* scenes = app->getSceneManager(0);
    BaseNode* objectives = nullptr;
    BaseNode* tab = hud->getTab(5);
    std::vector<device_test::ScriptStep> steps = {
        {"hud open", nullptr, [&] { return drawer->frames >= 3; }},
        {"objectives", nullptr,
         [&] {
             objectives = scenes->getTopScene() != hud.get() ? scenes->getTopScene() : nullptr;
             return objectives != nullptr;
         }},
        waitStep("objectives shown", 800),
        {"close objectives",
         [&] {
             if (BaseNode* ok = objectives->findChild(makeNameId("OkButton"))) click(centreOf(ok));
         },
         [&] { return scenes->getTopScene() == hud.get(); }},
        waitStep("hud shown", 500)};
    struct Kind {
        const char* record;
        int32_t condition;
        bool feature;  // start its first feature
    };
    const Kind kinds[] = {{"Camping1", 0, false},
                          {"Cafe", game::GBuildingNode::kDirty, false},
                          {"Garden", 0, true},
                          {"TruckStation", 0, false}};
    std::map<std::string, std::string> faults;
    for (const Kind& kind : kinds) {
        std::string label = kind.record;
        for (char& c : label) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (kind.feature) label += "-feature";
        const std::vector<device_test::ScriptStep> more = {
            // The other place first, so that the next click selects anew.
            {std::string("away before ") + kind.record, [&] { click(centreOf(site)); },
             [&] { return activeTab() == 9; }},
            {std::string("put ") + kind.record,
             [&, kind] {
                 game::GBuildingConfig* record = records->find(makeNameId(kind.record));
                 ASSERT_TRUE(record) << kind.record;
                 place->setRecord(record, false);
                 place->setTemplateName(record->Name);
                 place->setCondition(kind.condition);
                 if (kind.feature) level->activateFeature(place, 0);
                 level->refresh();
                 click(centreOf(place));
             },
             [&] { return activeTab() == 5; }},
            waitStep("panel", 1500),
            {std::string("check ") + kind.record, [&, label] { faults[label] = panelFaults(tab); },
             [] { return true; }},
            shot("panel-" + label)};
        steps.insert(steps.end(), more.begin(), more.end());
    }
    BaseNode* abort = nullptr;
    const std::vector<device_test::ScriptStep> stop = {
        // The hotel's upgrade, hovered: what it takes, money first.
        {"away before hotel", [&] { click(centreOf(site)); }, [&] { return activeTab() == 9; }},
        {"hotel",
         [&] {
             place->setRecord(records->find(makeNameId("Camping1")), false);
             place->setTemplateName(makeNameId("Camping1"));
             place->setCondition(0);
             click(centreOf(place));
         },
         [&] { return activeTab() == 5; }},
        waitStep("hotel panel", 600),
        {"hover upgrade", [&] { hover(centreOf(tab->findChild(makeNameId("UpgradeButton")))); },
         [&] { return hud->getCostTooltip() && hud->getCostTooltip()->isVisible(); }},
        waitStep("upgrade tooltip", 400),
        shot("upgrade-cost"),
        // Level 1 sells nothing: its greyed Sell says so when hovered.
        {"hover sell",
         [&] { hover(centreOf(tab->findChild(makeNameId("HotelButtonsNode"), 1)->findChild(makeNameId("SellButton"), 1))); },
         [&] {
             TextNode* hint = nodeCast<TextNode>(tab->findChild(makeNameId("HintText"), 1));
             return hint && hint->getText() == stringw(L"%Hint_CantSellInLevel%");
         }},
        waitStep("sell hint", 400),
        shot("sell-greyed"),
        // A construction, and its stop button hovered.
        {"build",
         [&] {
             hover(vector2df(512, 560));
             ASSERT_TRUE(level->build(site, records->find(makeNameId("Hostel1"))));
             click(centreOf(site));
         },
         [&] {
             abort = hud->getTab(5)->findChild(makeNameId("AbortButton"));
             return activeTab() == 5 && abort && abort->isVisible();
         }},
        waitStep("progress", 600),
        {"hover stop", [&] { hover(centreOf(abort)); },
         [&] { return hud->getStopTooltip() && hud->getStopTooltip()->isVisible(); }},
        waitStep("stop tooltip", 400),
        shot("stop")};
    steps.insert(steps.end(), stop.begin(), stop.end());
    device_test::FrameScript script(device.get(), steps);
    drawer->onFrame = [&] { script.onFrame(); };
    EXPECT_TRUE(device->run());
    drawer->onFrame = nullptr;
    ASSERT_TRUE(script.finished()) << "stopped at step " << script.current();
    for (const auto& entry : faults) EXPECT_EQ(entry.second, "") << entry.first;
    // The stop tooltip names the hostel's price, which stopping does not give back.
    TextNode* said = nodeCast<TextNode>(hud->getStopTooltip()->findChild(makeNameId("Text"), 1));
    ASSERT_TRUE(said);
    EXPECT_NE(std::wstring(said->getText().c_str()).find(L"$35,000"), std::wstring::npos);
    BaseNode* stopTooltip = hud->getStopTooltip();
    EXPECT_LE(leftOf(stopTooltip) + stopTooltip->getBounds().X, 1024.0f);
}

namespace {

// The rectangle, on the virtual screen, of a node's shown parts: every
// visible node under it (itself included) that has an area.
void addShownRect(BaseNode* node, rectf& cover, bool& any) {
    if (!node || !node->isVisible()) return;
    const vector3df bounds = node->getBounds();
    if (bounds.X > 0.0f && bounds.Y > 0.0f) {
        const rectf r = game::screenRectOf(node);
        if (any) {
            cover.addInternalPoint(r.UpperLeftCorner);
            cover.addInternalPoint(r.LowerRightCorner);
        } else {
            cover = r;
            any = true;
        }
    }
    for (uint32_t i = 0; i < node->getChildCount(); ++i) addShownRect(node->getChild(i), cover, any);
}

// The depths at which a node's shown parts draw, nearest and farthest.
void shownDepths(BaseNode* node, float& least, float& most) {
    if (!node || !node->isVisible()) return;
    node->updateAbsoluteTransform();
    const vector3df bounds = node->getBounds();
    if (bounds.X > 0.0f && bounds.Y > 0.0f) {
        least = std::min(least, node->getAbsoluteTransform()[14]);
        most = std::max(most, node->getAbsoluteTransform()[14]);
    }
    for (uint32_t i = 0; i < node->getChildCount(); ++i) shownDepths(node->getChild(i), least, most);
}

using LevelAndSize = std::tuple<int, int32_t, int32_t>;

}  // namespace

// The hint box of a level with one goal left, in each of the four settings
// and at both window sizes: it opens in front of every HUD panel, on the
// screen and clear of the panels, so that its text can be read. Shots
// hud-hint-level<n>-<size>.png.
// A HUD window test of a level in a window of a size, both named by its
// parameter.
class HudLevelSizeXvfb : public HudXvfbTest, public ::testing::WithParamInterface<LevelAndSize> {
protected:
    HudLevelSizeXvfb() {
        width = std::get<1>(GetParam());
        height = std::get<2>(GetParam());
    }
};

class HudHintXvfb : public HudLevelSizeXvfb {};

TEST_P(HudHintXvfb, TheHintBoxOpensInFrontOfTheHudAndClearOfItsPanels) {
    const int number = std::get<0>(GetParam());
    openLevel(number);
    if (HasFatalFailure()) return;
    game::GObjectiveList* objectives = hud->getLevelConfig()->objectives.get();
    ASSERT_TRUE(objectives && objectives->size() > 0);
    // The last goal with a hint is the one left: the level gives its hint.
    stringc hint;
    for (uint32_t i = 0; i < objectives->size(); ++i) {
        if (!objectives->at(i)->getHint().empty()) hint = stringc(objectives->at(i)->getHint().c_str());
    }
    ASSERT_FALSE(hint.empty());
    BaseNode* window = hud->getHintWindow();
    ASSERT_TRUE(window);
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        {"pointer away", [&] { hover(vector2df(2, 300)); }, [] { return true; }},
        {"hint shown", nullptr,
         [&] {
             // The level works its hint out anew when anything changes.
             level->hintText = hint;
             return window->isVisible();
         }},
        waitStep("faded in", 600),
        {"shot", [&] { shotName = "hud-hint-level" + std::to_string(number) + "-" + std::to_string(width) + "x" +
                                  std::to_string(height); },
         [&] { return shotName.empty(); }}};
    steps.insert(steps.end(), more.begin(), more.end());
    ASSERT_TRUE(runScript(steps));
    ASSERT_TRUE(window->isVisible());

    TextNode* said = nodeCast<TextNode>(window->findChild(makeNameId("Text"), 1));
    ASSERT_TRUE(said);
    EXPECT_EQ(stringc(said->getText()), hint);
    rectf box;
    bool any = false;
    addShownRect(window, box, any);
    ASSERT_TRUE(any);
    EXPECT_TRUE(inside(box, rectf(0.0f, 0.0f, 1024.0f, 768.0f))) << text(box);
    float windowNearest = 1e9f, windowFarthest = -1e9f;
    shownDepths(window, windowNearest, windowFarthest);
    BaseNode* menu = hud->findChild(makeNameId("GameMenu"), -1);
    ASSERT_TRUE(menu);
    for (const char* name : {"MoneyNode", "RatingNode", "TimeNode", "MenuButton", "GoalsButton", "HelpButton",
                             "GoalsNode", "BottomPanel", "ActionsTabScene"}) {
        SCOPED_TRACE(name);
        BaseNode* panel = menu->findChild(makeNameId(name), 1);
        ASSERT_TRUE(panel);
        rectf r;
        bool shown = false;
        addShownRect(panel, r, shown);
        if (!shown) continue;
        EXPECT_FALSE(box.isRectCollided(r)) << text(box) << " on " << text(r);
        float nearest = 1e9f, farthest = -1e9f;
        shownDepths(panel, nearest, farthest);
        EXPECT_GT(windowNearest, farthest) << "the box draws behind the panel";
    }
}

// Spring, seaside, autumn and winter levels (the hint box needs a level above 2).
INSTANTIATE_TEST_SUITE_P(Settings, HudHintXvfb,
                         ::testing::Values(LevelAndSize(3, 1024, 768), LevelAndSize(9, 1024, 768),
                                           LevelAndSize(19, 1024, 768), LevelAndSize(28, 1024, 768),
                                           LevelAndSize(3, 800, 600), LevelAndSize(9, 800, 600),
                                           LevelAndSize(19, 800, 600), LevelAndSize(28, 800, 600)),
                         [](const ::testing::TestParamInfo<LevelAndSize>& info) {
                             return "Level" + std::to_string(std::get<0>(info.param)) + "_" +
                                    std::to_string(std::get<1>(info.param)) + "x" +
                                    std::to_string(std::get<2>(info.param));
                         });

// Levels 16, 17 and 20 at both window sizes, with one goal left and a
// building broken, dirty or under repair, as their players met them: the hint
// box names the mend only when the level waits for nothing else, and gives
// the goal's own advice while the goal asks for more than the mend brings.
// Level 16 with a hotel build left and a dirty statue shows no box (the goal
// has no advice of its own), and asks for the cleaning once the fifth build
// is made; level 17 with a repair under way asks for more income, and to
// wait once grand hotels bring it; level 20 with a broken hostel asks for
// money, and for the repair once the money is there. Shots
// hud-mend-hint-level<n>-<size>-<moment>.png.
class HudMendHintXvfb : public HudLevelSizeXvfb {};

TEST_P(HudMendHintXvfb, TheHintNamesAMendOnlyWhenTheLevelWaitsForIt) {
    const int number = std::get<0>(GetParam());
    openLevel(number);
    if (HasFatalFailure()) return;
    game::BuildingsConfiguration* records = level->buildingsConfiguration;
    ASSERT_TRUE(records);
    auto placeNamed = [&](const char* name) -> game::GBuildingNode* {
        for (game::GBuildingNode* building : level->buildings) {
            if (building->getName() == makeNameId(name)) return building;
        }
        ADD_FAILURE() << "no place " << name;
        return nullptr;
    };
    // Puts the record's building on the place, as if it had been built.
    auto put = [&](const char* placeName, const char* recordName) {
        game::GBuildingNode* place = placeNamed(placeName);
        game::GBuildingConfig* record = records->find(makeNameId(recordName));
        ASSERT_TRUE(place && record) << placeName << " " << recordName;
        place->setRecord(record, false);
        place->setTemplateName(record->Name);
    };
    auto built = [&](int times, const char* recordName) {
        for (int i = 0; i < times; ++i) {
            level->history.push_back(game::HistoryRecord{game::GGameLevelScene::kBuilt, makeNameId(recordName),
                                                         makeNameId("Place01")});
        }
    };
    auto stock = [&] {
        level->materials = 500.0f;
        level->workers = 20;
    };
    // One moment: what the test sets up, the hint the level gives then
    // (empty: none) and the shot's name.
    struct Moment {
        const char* what;
        std::function<void()> setUp;
        const char* hint;
        const char* shot;
    };
    std::vector<Moment> moments;
    if (number == 16) {
        moments = {{"a build left, the income met and a dirty statue",
                    [&] {
                        built(4, "HotelN51");
                        put("Place02", "HotelN53");
                        put("Place04", "HotelN53");
                        put("Place05", "Statue");
                        placeNamed("Place05")->setCondition(game::GBuildingNode::kDirty);
                    },
                    "", "build-left"},
                   {"the fifth build", [&] { built(1, "HotelN53"); }, "%GamePlay_CompleteBlocked3Hint%",
                    "clean"}};
    } else if (number == 17) {
        moments = {{"an aqua park, and the grand hotel broken and under repair",
                    [&] {
                        put("Place02", "AquaPark");
                        placeNamed("Place01")->setCondition(game::GBuildingNode::kBroken);
                        stock();
                        ASSERT_TRUE(level->repair(placeNamed("Place01")));
                    },
                    "%GamePlay_CompleteHintIncome%", "income"},
                   {"grand hotels built while the repair runs",
                    [&] {
                        for (const char* name : {"Place03", "Place04", "Place05"}) put(name, "HotelN53");
                    },
                    "%GamePlay_CompleteBlockedWaitHint%", "wait"}};
    } else {
        moments = {{"three hotels built, money short and a broken hostel",
                    [&] {
                        built(3, "Hostel2");
                        stockMoney(111150.0f);
                        placeNamed("Place02")->setCondition(game::GBuildingNode::kBroken);
                    },
                    "%GamePlay_CompleteHintMoney%", "money"},
                   {"the money earned", [&] { stockMoney(600000.0f); }, "%GamePlay_CompleteBlocked2Hint%",
                    "repair"}};
    }
    BaseNode* window = hud->getHintWindow();
    ASSERT_TRUE(window);
    auto says = [window](const char* hint) {
        TextNode* said = nodeCast<TextNode>(window->findChild(makeNameId("Text"), 1));
        return window->isVisible() && said && said->getText() == stringw(hint);
    };
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    steps.push_back({"pointer away", [&] { hover(vector2df(2, 300)); }, [] { return true; }});
    // The level's clock is held: no random event strikes and no repair ends
    // between the moments, however slowly the frames come.
    steps.push_back({"level held", [&] { level->setPaused(true); }, [] { return true; }});
    for (const Moment& moment : moments) {
        steps.push_back({moment.what,
                         [&] {
                             moment.setUp();
                             level->refresh();
                         },
                         [&] {
                             if (level->hintText != moment.hint) return false;
                             return *moment.hint ? says(moment.hint) : !window->isVisible();
                         }});
        steps.push_back(waitStep("hint box settled", 600));
        steps.push_back({std::string("shot ") + moment.shot,
                         [&] {
                             shotName = "hud-mend-hint-level" + std::to_string(number) + "-" + std::to_string(width) +
                                        "x" + std::to_string(height) + "-" + moment.shot;
                         },
                         [&] { return shotName.empty(); }});
    }
    ASSERT_TRUE(runScript(steps));
}

INSTANTIATE_TEST_SUITE_P(LevelsAndSizes, HudMendHintXvfb,
                         ::testing::Values(LevelAndSize(16, 1024, 768), LevelAndSize(16, 800, 600),
                                           LevelAndSize(17, 1024, 768), LevelAndSize(17, 800, 600),
                                           LevelAndSize(20, 1024, 768), LevelAndSize(20, 800, 600)),
                         [](const ::testing::TestParamInfo<LevelAndSize>& info) {
                             return "Level" + std::to_string(std::get<0>(info.param)) + "_" +
                                    std::to_string(std::get<1>(info.param)) + "x" +
                                    std::to_string(std::get<2>(info.param));
                         });

// Steps that only explain keep what they talk about uncovered, as the steps
// that ask for a press do: level 1's cafe step (with the second camping
// built, as the steps before it leave the town) stays off the empty places
// where the cafe can go and off the goals panel; level 8's city mall step
// stays off the four lower places and the goals. The window is shown with the
// step's text where the tutorial puts it. Shots
// hud-explain-level<n>-<size>.png.
class HudExplainXvfb : public HudLevelSizeXvfb {};

TEST_P(HudExplainXvfb, ExplainStepsStayOffWhatTheyTalkAbout) {
    const int number = std::get<0>(GetParam());
    withTutorial = true;
    openLevel(number);
    if (HasFatalFailure()) return;
    game::BuildingsConfiguration* records = level->buildingsConfiguration;
    ASSERT_TRUE(records);
    auto building = [&](const char* name) {
        return nodeCast<game::GBuildingNode>(level->findChild(makeNameId(name), -1));
    };
    const stringw wanted(number == 1 ? L"%Tutorial_L1_Cafe%" : L"%Tutorial_L8_1%");
    // What the step must leave uncovered besides its own targets.
    std::vector<std::string> kept;
    if (number == 1) {
        kept = {"Place03", "Place04"};
    } else {
        kept = {"Place05", "Place06", "Place07", "Place08"};
    }
    // The lesson and its step are read through the HUD at each use.
    ASSERT_TRUE(lesson());
    size_t stepIndex = lesson()->getSteps().size();
    for (size_t i = 0; i < lesson()->getSteps().size(); ++i) {
        if (lesson()->getSteps()[i].stepText == wanted) stepIndex = i;
    }
    ASSERT_LT(stepIndex, lesson()->getSteps().size()) << "no step says " << stringc(wanted).c_str();
    auto step = [&] { return &lesson()->getSteps()[stepIndex]; };
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        {"tutorial window", nullptr, [&] { return lessonWindowShown(); }},
        {"town as the step finds it",
         [&] {
             if (number == 1) {
                 game::GBuildingNode* second = building("Place02");
                 ASSERT_TRUE(second);
                 second->setRecord(records->find(makeNameId("Camping1")), false);
                 second->setTemplateName(makeNameId("Camping1"));
                 level->refresh();
             }
         },
         [] { return true; }},
        waitStep("town", 300),
        {"show the step",
         [&] {
             // As the tutorial shows a step: its text and buttons, then its place.
             game::GTutorial* tutorial = lesson();
             ASSERT_TRUE(tutorial);
             tutorial->getWindowText()->setText(step()->stepText);
             if (tutorial->getOkButton()) tutorial->getOkButton()->setVisible(step()->messageBox);
             const game::GTutorial::Placement place = tutorial->placeWindow(*step());
             tutorial->getWindow()->setPosition(vector3df(place.at.X, place.at.Y, 1999.0f));
             tutorial->getWindow()->setScale(vector3df(place.scale, place.scale, 1.0f));
             hover(vector2df(2, 300));
         },
         [] { return true; }},
        waitStep("step shown", 500),
        {"shot", [&] { shotName = "hud-explain-level" + std::to_string(number) + "-" + std::to_string(width) + "x" +
                                  std::to_string(height); },
         [&] { return shotName.empty(); }}};
    steps.insert(steps.end(), more.begin(), more.end());
    ASSERT_TRUE(runScript(steps));
    game::GTutorial* tutorial = lesson();
    ASSERT_TRUE(tutorial) << "the lesson ended while its step was looked at";
    const rectf window = tutorial->windowRect(*step());
    EXPECT_TRUE(inside(window, rectf(8.0f, 64.0f, 1016.0f, 620.0f))) << text(window);
    // Level 8's town leaves no gap as large as the window between its rows of
    // empty places: there the window covers least, the lower row not at all.
    if (number == 1) {
        for (const rectf& target : tutorial->stepTargets(*step())) {
            EXPECT_FALSE(window.isRectCollided(target)) << text(window) << " covers " << text(target);
        }
    }
    for (const std::string& name : kept) {
        SCOPED_TRACE(name);
        game::GBuildingNode* place = building(name.c_str());
        ASSERT_TRUE(place);
        EXPECT_FALSE(window.isRectCollided(game::screenRectOf(place))) << text(window);
    }
    BaseNode* goals = hud->findChild(makeNameId("GoalsNode"), -1);
    ASSERT_TRUE(goals);
    rectf goalsRect;
    bool shown = false;
    addShownRect(goals, goalsRect, shown);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(window.isRectCollided(goalsRect)) << text(window) << " covers the goals " << text(goalsRect);
}

INSTANTIATE_TEST_SUITE_P(NamedSteps, HudExplainXvfb,
                         ::testing::Values(LevelAndSize(1, 1024, 768), LevelAndSize(8, 1024, 768),
                                           LevelAndSize(1, 800, 600), LevelAndSize(8, 800, 600)),
                         [](const ::testing::TestParamInfo<LevelAndSize>& info) {
                             return "Level" + std::to_string(std::get<0>(info.param)) + "_" +
                                    std::to_string(std::get<1>(info.param)) + "x" +
                                    std::to_string(std::get<2>(info.param));
                         });

// Level 2's lesson on buying, in the window as a player meets it: the hostel
// built, the money it left, and the cafe's offer by the level's own event
// three quarters gone. The tutorial's offer comes with the lesson; a click on
// the building offered opens its panel with Buy pressable beside the lesson's
// window, and Buy buys it. Shots hud-sale-lesson-<size>.png.
class HudSaleLessonXvfb : public HudLevelSizeXvfb {
protected:
    game::GBuildingNode* building(const char* name) {
        return nodeCast<game::GBuildingNode>(level->findChild(makeNameId(name), -1));
    }
    // The sale box's step and the offer's step just before it (no window).
    void findSaleSteps() {
        ASSERT_TRUE(lesson());
        for (size_t i = 0; i < lesson()->getSteps().size(); ++i) {
            const game::GTutorialStep& step = lesson()->getSteps()[i];
            if (step.stepText == stringw(L"%Tutorial_L2_Sale%")) lessonStep = static_cast<int32_t>(i);
            if (lessonStep < 0 && step.stepText.empty()) offerStep = static_cast<int32_t>(i);
        }
        ASSERT_GE(lessonStep, 0);
        ASSERT_EQ(offerStep, lessonStep - 1);
    }
    // The town as the lesson finds it: the hostel built and the money it
    // left; `more` changes it further. The welcome's pause ends with its
    // window, as its OK would end it, and the lesson goes on from the offer.
    device_test::ScriptStep townAsTheLessonFindsIt(std::function<void()> more) {
        return {"town as the lesson finds it",
                [this, more] {
                    game::GBuildingNode* hostel = building("Place02");
                    ASSERT_TRUE(hostel);
                    hostel->setRecord(level->buildingsConfiguration->find(makeNameId("Hostel1")), false);
                    hostel->setTemplateName(makeNameId("Hostel1"));
                    level->money = 15000.0f;
                    if (more) more();
                    level->refresh();
                    CountedRef<game::GPauseRequestEvent> resume(new game::GPauseRequestEvent(false));
                    level->handleEvent(resume.get());
                    ASSERT_TRUE(lesson());
                    lesson()->showStepAt(offerStep);
                },
                [this] { return currentLessonStep() == lessonStep; }};
    }

    int32_t offerStep = -1;
    int32_t lessonStep = -1;
};

TEST_P(HudSaleLessonXvfb, TheSaleLessonLeavesBuyPressable) {
    withTutorial = true;
    openLevel(2);
    if (HasFatalFailure()) return;
    // The lesson is read through the HUD at each use.
    ASSERT_NO_FATAL_FAILURE(findSaleSteps());
    game::GBuildingNode* offered = nullptr;
    BaseNode* buy = nullptr;
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        {"tutorial window", nullptr, [&] { return lessonWindowShown(); }},
        townAsTheLessonFindsIt([&] {
            game::GBuildingNode* cafe = building("Place04");
            ASSERT_TRUE(cafe);
            cafe->setForSale(true);
            cafe->updateSale(cafe->getSaleWait() * 3 / 4);
        }),
        waitStep("lesson shown", 500),
        {"click the offer",
         [&] {
             for (game::GBuildingNode* b : level->buildings) {
                 if (b->isForSale() && !b->isOwnedByThePlayer() && level->canBuy(b) &&
                     b->getSaleElapsed() * 2 < b->getSaleWait()) {
                     offered = b;
                 }
             }
             ASSERT_TRUE(offered) << "the lesson shows no offer Buy can take";
             click(centreOf(offered));
         },
         [&] {
             if (!offered) return true;  // failed above
             buy = game::findShownChild(hud.get(), makeNameId("BuyButton"));
             return buy && game::isShown(buy) && hud->getSelectedBuilding() == offered;
         }},
        waitStep("buy panel", 600),
        {"shot", [&] { shotName = "hud-sale-lesson-" + std::to_string(width) + "x" + std::to_string(height); },
         [&] { return shotName.empty(); }},
        {"buy",
         [&] {
             auto* button = nodeCast<ControlNode>(buy);
             ASSERT_TRUE(offered && button);
             EXPECT_TRUE(button->isEnabled());
             EXPECT_EQ(currentLessonStep(), lessonStep);
             click(centreOf(buy));
         },
         [&] { return !offered || !buy || offered->isOwnedByThePlayer(); }},
        // The purchase settles before the window closes: torn down in the
        // middle of it, the level and the HUD were left holding each other.
        waitStep("purchase settled", 3000)};
    steps.insert(steps.end(), more.begin(), more.end());
    ASSERT_TRUE(runScript(steps));
}

// Level 2's lesson on buying as a player follows it: OK on the sale box,
// then a click on the building for sale, as the box asked. The goals box
// that opens at the OK stands off the offer, so the click selects it and
// shows its price, not "Skip tutorial" of the new box; the lessons go on and
// stay on. Shots hud-sale-ok-<size>.png and hud-sale-ok-clicked-<size>.png.
TEST_P(HudSaleLessonXvfb, AClickOnTheOfferAfterTheSaleBoxsOkSelectsIt) {
    withTutorial = true;
    openLevel(2);
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(findSaleSteps());
    game::GBuildingNode* offered = nullptr;
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        {"tutorial window", nullptr, [&] { return lessonWindowShown(); }},
        // The tutorial's own offer comes with the lesson.
        townAsTheLessonFindsIt(nullptr),
        waitStep("sale box shown", 600),
        {"OK on the sale box",
         [&] {
             for (game::GBuildingNode* b : level->buildings) {
                 if (b->isForSale() && !b->isOwnedByThePlayer()) offered = b;
             }
             ASSERT_TRUE(offered) << "no offer";
             click(faceCentreOf(lesson()->getOkButton()));
         },
         [&] { return currentLessonStep() == lessonStep + 1; }},
        waitStep("goals box shown", 600),
        {"shot", [&] { shotName = "hud-sale-ok-" + std::to_string(width) + "x" + std::to_string(height); },
         [&] { return shotName.empty(); }},
        {"click the offer", [&] { click(centreOf(offered)); },
         [&] {
             // Selected, with its price and Buy on its panel.
             BaseNode* buy = game::findShownChild(hud.get(), makeNameId("BuyButton"));
             return hud->getSelectedBuilding() == offered && buy && game::isShown(buy);
         }},
        waitStep("price shown", 600),
        {"shot clicked",
         [&] { shotName = "hud-sale-ok-clicked-" + std::to_string(width) + "x" + std::to_string(height); },
         [&] { return shotName.empty(); }}};
    steps.insert(steps.end(), more.begin(), more.end());
    ASSERT_TRUE(runScript(steps));
    EXPECT_EQ(currentLessonStep(), lessonStep + 1) << "the lessons did not go on";
    EXPECT_TRUE(getProfileStore().getCurrentProfile()->getBool("ShowTutorialOn"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudSaleLessonXvfb,
                         ::testing::Values(LevelAndSize(2, 1024, 768), LevelAndSize(2, 800, 600)),
                         [](const ::testing::TestParamInfo<LevelAndSize>& info) {
                             return std::to_string(std::get<1>(info.param)) + "x" +
                                    std::to_string(std::get<2>(info.param));
                         });

// Steps the players found covering what they talk about, shown in the window
// over the town as the earlier steps leave it: level 1's step that asks for
// the second camping's place, its workers step (its
// arrow between the materials and level tabs), its cafe steps (the
// second camping built, then the cafe beside it, where its bonus reaches the
// camping), its live-music step (the cafe selected) and the step after it
// (the music playing, the cafe's reach widened over the other row),
// level 2's welcome, hostel (also with a hostel built beside the neighbour's
// cafe) and goals steps, and level 22's pyramid step. Each step is
// shown as the tutorial shows it; with the level's pictures loaded its window
// and arrows cover none of the step's subjects. Shots
// hud-step-level<n>-<step>-<size>.png. Nor does its window cover a place
// from which one of the level's goals is met where the place matters (the
// content check's reach finds them).
struct ShownStep {
    int level;
    const wchar_t* text;
    // Places built before the step, as "Place:Record", and the place selected.
    std::vector<std::pair<const char*, const char*>> built;
    const char* selected;
    const char* shot;
    // The selected building's first feature runs.
    bool featureRunning = false;
    // Further places the level's goals are about (";"-separated), which the
    // step's window leaves in sight: their badges tell the goal's progress.
    const char* goalPlaces = nullptr;
};

// The places from which a goal of the level is met, where the place matters,
// as the content check's reach finds them over the built content tree.
std::vector<std::string> placesMeetingGoals(CContentManager* content, int number) {
    static std::map<int, std::vector<std::string>> found;
    static bool read = false;
    if (!read) {
        // The check reads the tree's files from the working folder.
        const std::filesystem::path was = std::filesystem::current_path();
        std::filesystem::current_path(kTree);
        const contentcheck::LevelReachReport reach = contentcheck::checkLevelReach(content);
        std::filesystem::current_path(was);
        for (const contentcheck::GoalPlaces& goal : reach.goalPlaces) {
            const int level = std::atoi(goal.level.c_str() + std::string("levels/level").size());
            found[level].insert(found[level].end(), goal.places.begin(), goal.places.end());
        }
        read = reach.levels > 0;
    }
    return found[number];
}

const ShownStep kShownSteps[] = {
    {1, L"%Tutorial_L1_PickPlace%", {}, nullptr, "level1-pick-place"},
    {1, L"%Tutorial_L1_Workers%", {{"Place02", "Camping1"}}, nullptr, "level1-workers"},
    {1, L"%Tutorial_L1_Cafe%", {{"Place02", "Camping1"}}, nullptr, "level1-cafe"},
    {1, L"%Tutorial_L1_SelectCafe%", {{"Place02", "Camping1"}, {"Place03", "Cafe"}}, nullptr, "level1-cafe-open"},
    {1, L"%Tutorial_L1_Feature%", {{"Place02", "Camping1"}, {"Place03", "Cafe"}}, "Place03", "level1-livemusic"},
    {1, L"%Tutorial_L1_Goals%", {{"Place02", "Camping1"}, {"Place03", "Cafe"}}, "Place03", "level1-livemusic-on",
     true},
    {2, L"%Tutorial_L2_Welcome%", {}, nullptr, "level2-welcome"},
    {2, L"%Tutorial_L2_Hostel%", {}, nullptr, "level2-hostel"},
    {2, L"%Tutorial_L2_Goals%", {}, nullptr, "level2-goals"},
    {2, L"%Tutorial_L2_Hostel%", {{"Place05", "Hostel1"}}, nullptr, "level2-hostel-by-cafe"},
    {22, L"%Tutorial_L22_1%", {}, nullptr, "level22-pyramid"},
    // The bonus goal's hotels go on the lucky places of the lower row, or one
    // statue between the two hostels raises both.
    {10, L"%Tutorial_L10_1%", {}, nullptr, "level10-statue", false, "Place05;Place06;Place07"},
};

using StepAndSize = std::tuple<size_t, int32_t>;

class HudTutorialStepXvfb : public HudXvfbTest, public ::testing::WithParamInterface<StepAndSize> {
protected:
    HudTutorialStepXvfb() {
        width = std::get<1>(GetParam());
        height = width * 3 / 4;
    }
};

TEST_P(HudTutorialStepXvfb, TheStepKeepsWhatItTalksAboutInSight) {
    const ShownStep& shown = kShownSteps[std::get<0>(GetParam())];
    withTutorial = true;
    openLevel(shown.level);
    if (HasFatalFailure()) return;
    game::BuildingsConfiguration* records = level->buildingsConfiguration;
    ASSERT_TRUE(records);
    // The lesson is read through the HUD at each use.
    ASSERT_TRUE(lesson());
    int32_t index = -1;
    for (size_t i = 0; i < lesson()->getSteps().size(); ++i) {
        if (lesson()->getSteps()[i].stepText == stringw(shown.text)) index = static_cast<int32_t>(i);
    }
    ASSERT_GE(index, 0) << "no step says " << stringc(shown.text).c_str();
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        {"tutorial window", nullptr, [&] { return lessonWindowShown(); }},
        {"town as the step finds it",
         [&] {
             for (const auto& place : shown.built) {
                 auto* building = nodeCast<game::GBuildingNode>(level->findChild(makeNameId(place.first), -1));
                 ASSERT_TRUE(building) << place.first;
                 building->setRecord(records->find(makeNameId(place.second)), false);
                 building->setTemplateName(makeNameId(place.second));
             }
             level->refresh();
             if (shown.selected) {
                 auto* building = nodeCast<game::GBuildingNode>(level->findChild(makeNameId(shown.selected), -1));
                 ASSERT_TRUE(building);
                 if (shown.featureRunning) {
                     // As the feature's button starts it, whatever the shop sold.
                     building->activateFeature(0);
                     ASSERT_EQ(building->featureState(0), game::GBuildingNode::kFeatureActive);
                     level->refresh();
                 }
                 click(centreOf(building));
             }
         },
         [] { return true; }},
        waitStep("town", 400),
        {"show the step",
         [&] {
             ASSERT_TRUE(lesson());
             lesson()->showStepAt(index);
             hover(vector2df(2, 300));
         },
         [] { return true; }},
        waitStep("step shown", 500),
        {"shot",
         [&] {
             shotName = std::string("hud-step-") + shown.shot + "-" + std::to_string(width) + "x" +
                        std::to_string(height);
         },
         [&] { return shotName.empty(); }}};
    steps.insert(steps.end(), more.begin(), more.end());
    ASSERT_TRUE(runScript(steps));
    game::GTutorial* tutorial = lesson();
    ASSERT_TRUE(tutorial) << "the lesson ended while its step was looked at";
    const game::GTutorialStep& step = tutorial->getSteps()[static_cast<size_t>(index)];
    for (const stringc& fault : tutorial->coverFaults(step)) ADD_FAILURE() << fault.c_str();
    std::vector<std::string> goalPlaces = placesMeetingGoals(app->getContentManager(), shown.level);
    std::stringstream names(shown.goalPlaces ? shown.goalPlaces : "");
    for (std::string name; std::getline(names, name, ';');) goalPlaces.push_back(name);
    const rectf window = tutorial->windowRect(step);
    for (const std::string& name : goalPlaces) {
        BaseNode* place = level->findChild(makeNameId(name.c_str()), -1);
        ASSERT_TRUE(place) << name;
        EXPECT_FALSE(window.isRectCollided(game::screenRectOf(place)))
            << "the window covers " << name << ", a place the level's goals are about";
    }
    if (shown.selected && step.subjectReach) {
        bool reach = false;
        for (const game::GTutorialSubject& subject : tutorial->stepSubjects(step)) {
            reach = reach || subject.what == "the selected building's reach";
        }
        EXPECT_TRUE(reach) << "the cafe is not selected";
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, HudTutorialStepXvfb,
                         ::testing::Combine(::testing::Range<size_t>(0, sizeof kShownSteps / sizeof kShownSteps[0]),
                                            ::testing::Values(1024, 800)),
                         [](const ::testing::TestParamInfo<StepAndSize>& info) {
                             std::string name = kShownSteps[std::get<0>(info.param)].shot;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name + "_" + std::to_string(std::get<1>(info.param));
                         });

// A winter level's information panel shows each building's snowy icon: an
// empty place, the business hotel, the palace hotel, the estate agency and
// the headquarters are selected in turn in level 28, at 1024 x 768 and in a
// letterboxed 800 x 600 window. No picture is missing, and nothing is warned
// about. Shots: screenshots/hud-winter-<size>-<kind>.png.
class HudWinterXvfb : public HudXvfbTest, public ::testing::WithParamInterface<std::pair<int32_t, int32_t>> {
protected:
    HudWinterXvfb() {
        width = GetParam().first;
        height = GetParam().second;
    }
};

TEST_P(HudWinterXvfb, ThePanelShowsEachBuildingsSnowyIcon) {
    openLevel(28);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(level->levelConfig && level->levelConfig->settingIndex == 4);
    game::GBuildingNode* place = nullptr;
    game::GBuildingNode* site = nullptr;
    ASSERT_TRUE(twoOwnedEmptyPlaces(place, site));
    game::BuildingsConfiguration* records = level->buildingsConfiguration;
    ASSERT_TRUE(records);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    std::map<std::string, std::string> shown;
    const auto preview = [this]() -> SpriteNode* {
        BaseNode* tab = hud->getTab(activeTab());
        return tab ? nodeCast<SpriteNode>(tab->findChild(makeNameId("Preview"))) : nullptr;
    };
    for (const char* kind : {"BuildingPlace", "BusinessHotel1", "HotelN61", "REAgency", "Headquarters"}) {
        std::string label = kind;
        for (char& c : label) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::vector<device_test::ScriptStep> more = {
            // The other place first, so that the next click selects anew.
            {std::string("away before ") + kind, [&] { click(centreOf(site)); },
             [&] { return hud->getSelectedBuilding() == site; }},
            {std::string("select ") + kind,
             [&, kind] {
                 game::GBuildingConfig* record = records->find(makeNameId(kind));
                 ASSERT_TRUE(record) << kind;
                 place->setRecord(record, false);
                 place->setTemplateName(record->Name);
                 level->refresh();
                 click(centreOf(place));
             },
             [&] { return hud->getSelectedBuilding() == place && preview() && preview()->isVisible(); }},
            waitStep("panel", 800),
            {std::string("look at ") + kind,
             [&, kind] {
                 AtlasTextureContent* icon = preview()->getAtlasTexture();
                 shown[kind] = icon ? icon->getCreationContext().getName().c_str() : "(nothing)";
             },
             [] { return true; }},
            {std::string("shot ") + kind, [this, size, label] { shotName = "hud-winter-" + size + "-" + label; },
             [this] { return shotName.empty(); }}};
        steps.insert(steps.end(), more.begin(), more.end());
    }
    ASSERT_TRUE(runScript(steps));
    for (const char* kind : {"BuildingPlace", "BusinessHotel1", "HotelN61", "REAgency", "Headquarters"})
        EXPECT_EQ(shown[kind], std::string("scenes/images/GameMenu/Icons/") + kind + "_snow.png");
    for (const auto& entry : log.entries()) EXPECT_LT(entry.level, LOG_WARNING) << entry.text << " " << entry.hint;
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudWinterXvfb,
                         ::testing::Values(std::make_pair(1024, 768), std::make_pair(800, 600)),
                         [](const ::testing::TestParamInfo<std::pair<int32_t, int32_t>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// Level 9's seaside row at both window sizes: a business hotel built beside
// the neighbours' cafe, bought. With the cafe selected (its serve area lies
// over the hotel), a click on the hotel's picture selects the hotel, and a
// click on the cafe's the cafe. Then level 35's palace hotel card with three
// of the five workers it takes (and short of materials): not available, and
// its hint says what is missing, before and after a click on it. Shots
// hud-<size>-pick-*.png and hud-<size>-card-*.png.
class HudPickXvfb : public HudXvfbTest, public ::testing::WithParamInterface<std::pair<int32_t, int32_t>> {
protected:
    HudPickXvfb() {
        width = GetParam().first;
        height = GetParam().second;
    }
    std::string size() const { return std::to_string(width) + "x" + std::to_string(height); }
    // The first of the player's buildings of that kind on the level, if any.
    game::GBuildingNode* ownedBuilding(const char* kind) const {
        for (game::GBuildingNode* building : level->buildings) {
            const game::GBuildingConfig* record = building->getRecord();
            if (building->isOwnedByThePlayer() && record && record->Name == makeNameId(kind)) return building;
        }
        return nullptr;
    }
    // A step that gives the level money to spare and this much stock, and
    // lets the HUD follow.
    device_test::ScriptStep stock(const char* name, float materials, int32_t workers) {
        return {name,
                [this, materials, workers] {
                    level->money = 1000000.0f;
                    level->materials = materials;
                    level->workers = workers;
                    level->refresh();
                },
                [] { return true; }};
    }
    // The window's pixel of the point (x, y) of the node (its absolute place
    // carries the letterbox already; its own units are scaled with it).
    vector2df at(BaseNode* node, float x, float y) const {
        const matrix4& m = node->getAbsoluteTransform();
        const vector3df scale = app->getSceneManager(0)->getScale();
        return vector2df(m[12] + x * scale.X, m[13] + y * scale.Y);
    }
    vector2df middle(BaseNode* node) const { return at(node, node->getBounds().X / 2, node->getBounds().Y / 2); }
    game::GBuildingNode* selected() const { return level ? level->selectedBuilding() : nullptr; }
};

TEST_P(HudPickXvfb, AClickPicksTheBuildingWhosePictureIsUnderThePointer) {
    openLevel(9);
    if (HasFatalFailure()) return;
    game::GBuildingNode* cafe = nullptr;
    game::GBuildingNode* site = nullptr;
    for (game::GBuildingNode* building : level->buildings) {
        if (building->getName() == makeNameId("Place08")) cafe = building;
        if (building->getName() == makeNameId("Place07")) site = building;
    }
    ASSERT_TRUE(cafe && site);
    ASSERT_EQ(cafe->getRecord()->Name, makeNameId("Cafe"));
    game::BuildingsConfiguration* records = level->buildingsConfiguration;
    ASSERT_TRUE(records);
    // A point of each picture, away from the other's picture: the hotel's
    // front lies in the serve area the selected cafe shows.
    auto hotelAt = [&] { return at(site, 40.0f, 20.0f); };
    auto cafeAt = [&] { return at(cafe, 70.0f, 20.0f); };
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        {"hotel beside the cafe",
         [&] {
             game::GBuildingConfig* hotel = records->find(makeNameId("BusinessHotel1"));
             ASSERT_TRUE(hotel);
             site->setRecord(hotel, false);
             site->setTemplateName(hotel->Name);
             cafe->setOwned(true);
             level->refresh();
         },
         [] { return true; }},
        waitStep("hotel stands", 600),
        {"select cafe", [&] { click(cafeAt()); }, [&] { return selected() == cafe; }},
        waitStep("cafe selected", 600),
        shot(size() + "-pick-cafe"),
        {"click hotel", [&] { click(hotelAt()); }, [&] { return selected() != cafe; }},
        {"hotel selected", nullptr, [&] { return selected() == site; }},
        waitStep("hotel panel", 600),
        shot(size() + "-pick-hotel"),
        {"click cafe again", [&] { click(cafeAt()); }, [&] { return selected() == cafe; }}};
    steps.insert(steps.end(), more.begin(), more.end());
    ASSERT_TRUE(runScript(steps));
}

TEST_P(HudPickXvfb, ABuildCardShortOfWorkersSaysWhatIsMissing) {
    boughtUpgrades = "HotelN6";
    openLevel(35);
    if (HasFatalFailure()) return;
    game::GBuildingNode* place = nullptr;
    for (game::GBuildingNode* building : level->buildings) {
        const game::GBuildingConfig* record = building->getRecord();
        if (!place && building->isOwnedByThePlayer() && record && record->Level == 0) place = building;
    }
    ASSERT_TRUE(place);
    ListNode* hotels = hud->getBuildList(game::GGamePlayScene::kHotelsKind);
    BaseNode* hotelsButton = hud->getTab(9)->findChild(makeNameId("HotelsButton"), 1);
    ASSERT_TRUE(hotels && hotelsButton);
    int32_t palace = -1;
    int32_t element = -1;
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        stock("three workers", 100.0f, 3),
        {"select place", [&] { click(middle(place)); }, [&] { return activeTab() == 9; }},
        waitStep("place tab", 400),
        {"hotels", [&] { click(middle(hotelsButton)); }, [&] { return activeTab() == 0; }},
        {"palace card",
         [&] {
             for (int32_t i = 0; i < hotels->getItemCount(); ++i) {
                 auto* record = dynamic_cast<game::GBuildingConfig*>(hotels->getItemData(i));
                 if (record && record->Name == makeNameId("HotelN61")) palace = i;
             }
             ASSERT_GE(palace, 0);
             hotels->scrollTo(palace);
         },
         [&] {
             element = hotels->elementIndexOfItem(palace);
             return element >= 0;
         }},
        waitStep("list", 400),
        {"hover palace", [&] { hover(middle(hotels->getElement(element))); },
         [&] { return hud->getHoveredRecord() && hud->getHoveredRecord()->Name == makeNameId("HotelN61"); }},
        waitStep("hint", 500),
        shot(size() + "-card-short"),
        {"click palace", [&] { click(middle(hotels->getElement(element))); }, [] { return true; }},
        waitStep("after click", 300),
        shot(size() + "-card-clicked")};
    steps.insert(steps.end(), more.begin(), more.end());
    ASSERT_TRUE(runScript(steps));
    EXPECT_FALSE(hotels->isItemEnabled(palace));
    EXPECT_EQ(place->getJobState(), game::GBuildingNode::kNoJob);
    auto* hint = nodeCast<TextNode>(hud->getTab(0)->findChild(makeNameId("HintText"), 1));
    ASSERT_TRUE(hint);
    const std::wstring said(hint->getText().c_str());
    EXPECT_NE(said.find(L"160 materials, 2 workers"), std::wstring::npos) << narrow(said.c_str()).c_str();
}

namespace {

// The picture a build card's face shows ("" when it has none).
std::string cardFace(ListNode* list, int32_t item) {
    auto* element = nodeCast<ControlNode>(list->getElement(list->elementIndexOfItem(item)));
    BaseNode* root = element ? element->getTemplateRoot() : nullptr;
    auto* face = root ? nodeCast<SpriteNode>(root->findChild(makeNameId("Face"), 1)) : nullptr;
    AtlasTextureContent* image = face ? face->getAtlasTexture() : nullptr;
    return image ? image->getCreationContext().getName().c_str() : "";
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// Level 35 with eight workers: a palace hotel is built on one place, which
// takes five of them. Then the other place is selected and the hotel menu
// opened with a click on the part of its button that the palace card takes
// when the menu is open, and the pointer stays there. The card under the
// still pointer is hovered as if the pointer had just come: it looks
// unavailable, its tooltip shows and its hint says it is short of two
// workers. When the workers come back, the same card looks available and its
// hint offers the build. Shots hud-<size>-card-still-*.png.
TEST_P(HudPickXvfb, ABuildCardUnderAStillPointerFollowsTheLevel) {
    // Every hotel is bought, so that the shots show all the hotel cards.
    boughtUpgrades = "Hostel;GuestHouse;BusinessHotel;HotelN5;HotelN6";
    openLevel(35);
    if (HasFatalFailure()) return;
    game::GBuildingNode* first = nullptr;
    game::GBuildingNode* second = nullptr;
    ASSERT_TRUE(twoOwnedEmptyPlaces(first, second));
    ListNode* hotels = hud->getBuildList(game::GGamePlayScene::kHotelsKind);
    auto* hotelsButton = nodeCast<ControlNode>(hud->getTab(9)->findChild(makeNameId("HotelsButton"), 1));
    ASSERT_TRUE(hotels && hotelsButton);
    auto* hint = nodeCast<TextNode>(hud->getTab(0)->findChild(makeNameId("HintText"), 1));
    ASSERT_TRUE(hint);
    const auto hintSays = [&](const wchar_t* part) {
        const stringw shown = getCurrentDictionary()->translate(hint->getText());
        return std::wstring(shown.c_str()).find(part) != std::wstring::npos;
    };
    int32_t palace = -1;
    for (int32_t i = 0; i < hotels->getItemCount(); ++i) {
        auto* record = dynamic_cast<game::GBuildingConfig*>(hotels->getItemData(i));
        if (record && record->Name == makeNameId("HotelN61")) palace = i;
    }
    ASSERT_GE(palace, 0);
    const auto settled = [&] { return hud->getActionsTabs()->getPendingTransitions() == 0; };
    const auto palaceHovered = [&] {
        return hud->getHoveredRecord() && hud->getHoveredRecord()->Name == makeNameId("HotelN61");
    };
    // Where the still pointer stands: on the hotel button, where the palace
    // card will be.
    vector2df still;
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        stock("eight workers", 10000.0f, 8),
        {"select the first place", [&] { click(middle(first)); }, [&] { return activeTab() == 9 && settled(); }},
        {"hotels", [&] { click(middle(hotelsButton)); }, [&] { return activeTab() == 0 && settled(); }},
        {"hover palace", [&] { hover(middle(hotels->getElement(hotels->elementIndexOfItem(palace)))); },
         palaceHovered},
        {"build palace",
         [&] {
             BaseNode* card = hotels->getElement(hotels->elementIndexOfItem(palace));
             const vector2df a = at(card, 0, 0), b = at(card, card->getBounds().X, card->getBounds().Y);
             const vector2df c = at(hotelsButton, 0, 0),
                             d = at(hotelsButton, hotelsButton->getBounds().X, hotelsButton->getBounds().Y);
             const float left = std::max(a.X, c.X), right = std::min(b.X, d.X);
             const float top = std::max(a.Y, c.Y), bottom = std::min(b.Y, d.Y);
             ASSERT_LT(left + 2, right);
             ASSERT_LT(top + 2, bottom);
             still = vector2df((left + right) / 2, (top + bottom) / 2);
             click(middle(card));
         },
         [&] { return first->getJobState() == game::GBuildingNode::kConstructionJob && settled(); }},
        {"select the second place", [&] { click(middle(second)); }, [&] { return activeTab() == 9 && settled(); }},
        {"pointer on the hotel button",
         [&] { device->getCursorControl()->setPosition(static_cast<int32_t>(still.X), static_cast<int32_t>(still.Y)); },
         [&] { return hotelsButton->isHovered(); }},
        {"open hotels under the still pointer",
         [&] {
             const int32_t x = static_cast<int32_t>(still.X), y = static_cast<int32_t>(still.Y);
             CountedRef<Event> down(new LeftButtonDownEvent(x, y));
             device->deliverEvent(down.get());
             CountedRef<Event> up(new LeftButtonUpEvent(x, y));
             device->deliverEvent(up.get());
         },
         [&] { return activeTab() == 0 && settled(); }},
        {"palace card hovered", nullptr,
         [&] { return palaceHovered() && hud->getCostTooltip()->isVisible() && hintSays(L"2 workers"); }},
        waitStep("short look", 300),
        shot(size() + "-card-still-short"),
        {"short card",
         [&] {
             EXPECT_EQ(level->workers, 3);
             EXPECT_FALSE(hotels->isItemEnabled(palace));
             EXPECT_TRUE(endsWith(cardFace(hotels, palace), "BuildButtonDisabled.png")) << cardFace(hotels, palace);
         },
         [] { return true; }},
        {"workers back",
         [&] {
             level->workers = 8;
             CountedRef<game::GLevelChangedEvent> changed(new game::GLevelChangedEvent());
             hud->handleEvent(changed.get());
         },
         [&] { return hotels->isItemEnabled(palace) && !hintSays(L"Short of"); }},
        waitStep("back look", 300),
        shot(size() + "-card-still-back")};
    steps.insert(steps.end(), more.begin(), more.end());
    ASSERT_TRUE(runScript(steps));
    EXPECT_TRUE(endsWith(cardFace(hotels, palace), "BuildButtonOver.png")) << cardFace(hotels, palace);
    EXPECT_TRUE(palaceHovered());
    EXPECT_TRUE(hud->getCostTooltip()->isVisible());
}

// Level 9's neighbours' cafe, for sale, is selected and bought with the buy
// button, then the pointer goes back onto it. In no frame from the click on
// are two tooltips shown at once (their titles would lie over each other),
// and the tooltip of a building not owned is gone. Shots
// hud-<size>-bought*.png.
TEST_P(HudPickXvfb, ATooltipAfterAPurchaseShowsOneTitle) {
    openLevel(9);
    if (HasFatalFailure()) return;
    game::GBuildingNode* cafe = nullptr;
    for (game::GBuildingNode* building : level->buildings) {
        if (building->getName() == makeNameId("Place08")) cafe = building;
    }
    ASSERT_TRUE(cafe && !cafe->isOwnedByThePlayer());
    auto* buy = nodeCast<ControlNode>(hud->getTab(6)->findChild(makeNameId("BuyButton"), 1));
    ASSERT_TRUE(buy);
    const auto cafeAt = [&] { return at(cafe, 70.0f, 20.0f); };
    const auto shown = [&] {
        int count = 0;
        for (BaseNode* tooltip : {hud->getIncomeGuestsInfoNode(), hud->getGuestsInfoNode(), hud->getCostTooltip(),
                                  hud->getMoneyTooltip(), hud->getWorkersTooltip(), hud->getFeatureTooltip(),
                                  hud->getStopTooltip()}) {
            if (tooltip && tooltip->isVisible()) ++count;
        }
        return count;
    };
    // The pointer itself goes there (the program asks for it after a switch
    // of tabs), then the click is given where it stands.
    const auto pointTo = [&](const vector2df& place) {
        device->getCursorControl()->setPosition(static_cast<int32_t>(place.X), static_cast<int32_t>(place.Y));
        hover(place);
    };
    const auto pressAt = [&](const vector2df& place) {
        pointTo(place);
        click(place);
    };
    int most = 0;
    bool watching = false;
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        {"cafe for sale",
         [&] {
             level->money = 1000000.0f;
             cafe->setForSale(true);
             cafe->updateSale(cafe->getSaleWait() * 3 / 4);
             level->refresh();
         },
         [] { return true; }},
        {"select cafe", [&] { pressAt(cafeAt()); },
         [&] { return selected() == cafe && activeTab() == 6 && hud->getActionsTabs()->getPendingTransitions() == 0; }},
        {"hover buy", [&] { pointTo(middle(buy)); }, [&] { return hud->getMoneyTooltip()->isVisible(); }},
        {"buy",
         [&] {
             watching = true;
             pressAt(middle(buy));
         },
         [&] { return cafe->isOwnedByThePlayer(); }},
        shot(size() + "-bought"),
        waitStep("after the purchase", 400),
        {"onto the beach", [&] { pointTo(at(cafe, 70.0f, 140.0f)); }, [&] { return !cafe->isHovered(); }},
        {"back onto the cafe", [&] { pointTo(cafeAt()); }, [&] { return hud->getHoveredBuilding() == cafe; }},
        shot(size() + "-bought-cafe"),
        waitStep("tooltip", 300)};
    steps.insert(steps.end(), more.begin(), more.end());
    // Each drawn frame is looked at, the shots still taken.
    const std::function<void()> takeShots = drawer->beforeEnd;
    drawer->beforeEnd = [&, takeShots] {
        if (watching) most = std::max(most, shown());
        takeShots();
    };
    const bool played = runScript(steps);
    drawer->beforeEnd = takeShots;
    ASSERT_TRUE(played);
    EXPECT_LE(most, 1);
    EXPECT_FALSE(hud->getGuestsInfoNode()->isVisible());
}

// Level 3's neighbour's building, which its owner keeps: its panel says the
// owner does not sell, over the greyed Buy that says the same. Then the
// materials tab with little money: the hovered order names what is short,
// and once the money has grown past its price, with the pointer still on it,
// it offers the order. Shots hud-<size>-kept-panel.png, hud-<size>-kept-buy.png,
// hud-<size>-order-short.png and hud-<size>-order-paid.png.
TEST_P(HudPickXvfb, HintsSayWhatHoldsNowForAKeptBuildingAndAnOrder) {
    openLevel(3);
    if (HasFatalFailure()) return;
    game::GBuildingNode* kept = nullptr;
    for (game::GBuildingNode* building : level->buildings) {
        const game::GBuildingConfig* record = building->getRecord();
        if (!kept && record && record->Level > 0 && !building->isOwnedByThePlayer() && !building->isForSale()) {
            kept = building;
        }
    }
    ASSERT_TRUE(kept);
    auto* buy = nodeCast<ControlNode>(hud->getTab(6)->findChild(makeNameId("BuyButton"), 1));
    ListNode* orders = nodeCast<ListNode>(hud->getTab(3)->findChild(makeNameId("BuyMaterialsList")));
    ASSERT_TRUE(buy && orders && orders->getItemCount() > 0);
    const auto said = [&](int32_t tab) {
        auto* hint = nodeCast<TextNode>(hud->getTab(tab)->findChild(makeNameId("HintText"), 1));
        return hint ? std::wstring(getCurrentDictionary()->translate(hint->getText()).c_str()) : std::wstring();
    };
    std::wstring keptPanel, keptBuy, orderShort, orderPaid;
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        {"select the kept building", [&] { click(centreOf(kept)); },
         [&] { return selected() == kept && activeTab() == 6 && hud->getActionsTabs()->getPendingTransitions() == 0; }},
        {"pointer off the map", [&] { hover(vector2df(2, 300)); }, [] { return true; }},
        waitStep("kept panel", 400),
        {"kept panel", [&] { keptPanel = said(6); }, [] { return true; }},
        shot(size() + "-kept-panel"),
        {"hover buy", [&] { hover(middle(buy)); }, [&] { return said(6) != keptPanel; }},
        waitStep("buy hint", 300),
        {"buy hint", [&] { keptBuy = said(6); }, [] { return true; }},
        shot(size() + "-kept-buy"),
        {"little money",
         [&] {
             level->money = 100.0f;
             level->refresh();
         },
         [] { return true; }},
        {"materials", [&] { click(centreOf(hud->getActionsTabs()->getTabButton(3))); },
         [&] { return activeTab() == 3 && hud->getActionsTabs()->getPendingTransitions() == 0; }},
        {"hover an order", [&] { hover(middle(orders->getElement(orders->elementIndexOfItem(0)))); },
         [&] { return said(3).rfind(L"Short of", 0) == 0; }},
        waitStep("order hint", 300),
        {"order short", [&] { orderShort = said(3); }, [] { return true; }},
        shot(size() + "-order-short"),
        {"money grows",
         [&] {
             level->money = 1000000.0f;
             level->refresh();
         },
         [&] { return said(3) != orderShort; }},
        waitStep("order offered", 300),
        {"order paid", [&] { orderPaid = said(3); }, [] { return true; }},
        shot(size() + "-order-paid")};
    steps.insert(steps.end(), more.begin(), more.end());
    ASSERT_TRUE(runScript(steps));
    IDictionary* words = getCurrentDictionary();
    EXPECT_EQ(keptPanel, std::wstring(words->lookup("Hint_BuyTabNotForSale").c_str()));
    EXPECT_EQ(keptBuy, std::wstring(words->lookup("Hint_CantBuyNotForSaleButton").c_str()));
    EXPECT_EQ(orderPaid.rfind(L"Buy ", 0), 0u) << narrow(orderPaid.c_str()).c_str();
}

// Level 2's workers tab as a player reads it: the pointer on the offer of
// one worker short of money, then with money enough, on the offer of two, and
// the training of one hired. A count of one reads as one. Shots
// hud-<size>-workers-*.png.
TEST_P(HudPickXvfb, TheWorkersTabSpeaksOfOneWorkerAsOne) {
    openLevel(2);
    if (HasFatalFailure()) return;
    TabSceneNode* tabs = hud->getActionsTabs();
    BaseNode* tab = hud->getTab(4);
    ListNode* offers = tab ? nodeCast<ListNode>(tab->findChild(makeNameId("TrainWorkersList"))) : nullptr;
    ASSERT_TRUE(tabs && offers && offers->getItemCount() >= 2);
    const auto said = [&](BaseNode* parent, const char* name) {
        auto* text = parent ? nodeCast<TextNode>(parent->findChild(makeNameId(name), 1)) : nullptr;
        return text ? std::wstring(getCurrentDictionary()->translate(text->getText()).c_str()) : std::wstring();
    };
    const auto hint = [&] { return said(tab, "HintText"); };
    const auto offer = [&](int32_t item) { return middle(offers->getElement(offers->elementIndexOfItem(item))); };
    const auto money = [&](float amount) {
        return device_test::ScriptStep{"money",
                                       [this, amount] {
                                           stockMoney(amount);
                                           level->refresh();
                                       },
                                       [] { return true; }};
    };
    std::wstring oneShort, one, two, trainingLine, trainingHint;
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        money(31680.0f),
        {"workers tab", [&] { click(centreOf(tabs->getTabButton(4))); },
         [&] { return activeTab() == 4 && tabs->getPendingTransitions() == 0; }},
        {"hover one", [&] { hover(offer(0)); }, [&] { return hint().rfind(L"Short of", 0) == 0; }},
        waitStep("one short", 300),
        {"read one short", [&] { oneShort = hint(); }, [] { return true; }},
        shot(size() + "-workers-one-short"),
        money(200000.0f),
        {"offered", nullptr, [&] { return hint().rfind(L"Hire", 0) == 0; }},
        waitStep("one offered", 300),
        {"read one", [&] { one = hint(); }, [] { return true; }},
        shot(size() + "-workers-one"),
        {"hover two", [&] { hover(offer(1)); }, [&] { return hint() != one && hint().rfind(L"Hire", 0) == 0; }},
        waitStep("two offered", 300),
        {"read two", [&] { two = hint(); }, [] { return true; }},
        shot(size() + "-workers-two"),
        {"hire one", [&] { click(offer(0)); }, [&] { return level->workerCountdown >= 0.0f; }},
        waitStep("training", 300),
        {"read training",
         [&] {
             trainingLine = said(tab->findChild(makeNameId("ProgressNode"), 1), "Text");
             trainingHint = hint();
         },
         [] { return true; }},
        shot(size() + "-workers-one-training")};
    steps.insert(steps.end(), more.begin(), more.end());
    ASSERT_TRUE(runScript(steps));
    EXPECT_EQ(oneShort, L"Short of $18,320 for 1 worker.");
    EXPECT_EQ(one, L"Hire 1 worker for $50,000.");
    EXPECT_EQ(two, L"Hire 2 workers for $90,000.");
    EXPECT_EQ(trainingLine, L"Training 1 worker");
    EXPECT_EQ(trainingHint, L"The new worker is in training. You can hire again when they are ready.");
}

// Level 9 with two hotels of the player's, the first selected, and a money
// letter over the second: the pointer goes over the second hotel, onto the
// letter, clicks it and moves off onto the HUD's panel. One building keeps an
// outline, the selected one; a click on the second hotel then moves it there.
// Shots hud-<size>-letter-*.png.
TEST_P(HudPickXvfb, ACaughtLetterLeavesOneSelectionOutline) {
    openLevel(9);
    if (HasFatalFailure()) return;
    game::GBuildingNode* first = nullptr;
    game::GBuildingNode* second = nullptr;
    ASSERT_TRUE(twoOwnedEmptyPlaces(first, second));
    game::BuildingsConfiguration* records = level->buildingsConfiguration;
    ASSERT_TRUE(records);
    // The buildings whose outline shows.
    auto outlined = [&] {
        std::vector<game::GBuildingNode*> shown;
        for (game::GBuildingNode* building : level->buildings) {
            BaseNode* root = building->getTemplateRoot();
            BaseNode* selector = root ? root->findChild(makeNameId("Selector"), 1) : nullptr;
            if (selector && selector->isVisible()) shown.push_back(building);
        }
        return shown;
    };
    BaseNode* letter = nullptr;
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        {"two hotels",
         [&] {
             game::GBuildingConfig* hotel = records->find(makeNameId("BusinessHotel1"));
             ASSERT_TRUE(hotel);
             for (game::GBuildingNode* building : {first, second}) {
                 building->setRecord(hotel, false);
                 building->setTemplateName(hotel->Name);
             }
             level->levelConfig->modifierValues.CanReceiveMoneyLetters = true;
             level->refresh();
         },
         [] { return true; }},
        waitStep("hotels stand", 600),
        {"select the first", [&] { click(at(first, 40.0f, 20.0f)); }, [&] { return selected() == first; }},
        {"letter over the second",
         [&] {
             CountedRef<game::GLetterRequestEvent> request(new game::GLetterRequestEvent());
             request->moneyRange = vector2df(1.0f, 1.0f);
             request->waitTimeRange = vector2df(60000.0f, 60000.0f);
             request->placeNames.push_back(second->getName());
             level->handleEvent(request.get());
         },
         [&] {
             letter = level->moneyLetters.empty() ? nullptr : level->moneyLetters[0];
             return letter != nullptr;
         }},
        waitStep("letter shown", 600),
        {"over the second", [&] { hover(at(second, 40.0f, 20.0f)); }, [] { return true; }},
        waitStep("hovered", 300),
        {"onto the letter", [&] { hover(middle(letter)); }, [] { return true; }},
        waitStep("on letter", 400),
        shot(size() + "-letter-before"),
        {"catch the letter", [&] { click(middle(letter)); }, [&] { return level->moneyLetters.empty(); }},
        waitStep("letter caught", 600),
        {"pointer off", [&] { hover(vector2df(width / 2.0f, 0.9f * height)); }, [] { return true; }},
        waitStep("pointer away", 600),
        shot(size() + "-letter-caught"),
        {"one outline", nullptr,
         [&] { return outlined() == std::vector<game::GBuildingNode*>{first}; }},
        {"select the second", [&] { click(at(second, 40.0f, 20.0f)); }, [&] { return selected() == second; }},
        {"pointer off again", [&] { hover(vector2df(2.0f, 2.0f * height / 3.0f)); }, [] { return true; }},
        waitStep("second selected", 600),
        shot(size() + "-letter-second"),
        {"outline moved", nullptr,
         [&] { return outlined() == std::vector<game::GBuildingNode*>{second}; }}};
    steps.insert(steps.end(), more.begin(), more.end());
    const bool done = runScript(steps);
    std::string shown;
    for (game::GBuildingNode* building : outlined()) shown += std::string(" ") + nameOfId(building->getName()).c_str();
    EXPECT_TRUE(done) << "outlined:" << shown << "; first " << nameOfId(first->getName()).c_str() << ", second "
                      << nameOfId(second->getName()).c_str();
}

// Level 5's hostel runs its Breakfast with the pointer resting on the
// feature's button, the player holding $54,125, 200 materials and 4 workers.
// The hostel breaks: Repair takes the button's place under the still
// pointer, and at once its tooltip and hint are Repair's, not the feature's;
// the panel says the run is paused and what it pays once repaired, not that
// the feature runs. The greyed Upgrade then says the hostel is broken, not
// that money, materials or workers are short. Shots
// hud-<size>-paused-*.png.
TEST_P(HudPickXvfb, ABrokenHostelsRunIsPausedAndItsGreyedButtonsSayWhy) {
    openLevel(5);
    if (HasFatalFailure()) return;
    game::GBuildingNode* hostel = ownedBuilding("Hostel1");
    ASSERT_TRUE(hostel);
    BaseNode* buttons = hud->getTab(5)->findChild(makeNameId("HotelButtonsNode"), 1);
    ASSERT_TRUE(buttons);
    auto* feature = nodeCast<ControlNode>(buttons->findChild(makeNameId("ActiveFeature1Button"), 1));
    auto* repair = nodeCast<ControlNode>(buttons->findChild(makeNameId("RepairButton"), 1));
    auto* upgrade = nodeCast<ControlNode>(buttons->findChild(makeNameId("UpgradeButton"), 1));
    auto* hint = nodeCast<TextNode>(hud->getTab(5)->findChild(makeNameId("HintText"), 1));
    BaseNode* info = hud->getTab(5)->findChild(makeNameId("BuildingInfoNode"), 1);
    auto* stats = info ? nodeCast<TextNode>(info->findChild(makeNameId("StatsText"), 1)) : nullptr;
    ASSERT_TRUE(feature && repair && upgrade && hint && stats);
    const auto says = [](TextNode* node, const wchar_t* part) {
        const stringw shown = getCurrentDictionary()->translate(node->getText());
        return std::wstring(shown.c_str()).find(part) != std::wstring::npos;
    };
    const auto tooltipTitle = [&](BaseNode* tooltip) {
        auto* name = tooltip ? nodeCast<TextNode>(tooltip->findChild(makeNameId("NameText"), 1)) : nullptr;
        return name ? std::wstring(getCurrentDictionary()->translate(name->getText()).c_str()) : std::wstring();
    };
    const auto settled = [&] { return hud->getActionsTabs()->getPendingTransitions() == 0; };
    vector2df still;
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        {"the reported stock",
         [&] {
             level->money = 54125.0f;
             level->materials = 200.0f;
             level->workers = 4;
             level->refresh();
         },
         [] { return true; }},
        {"select the hostel", [&] { click(middle(hostel)); },
         [&] { return selected() == hostel && activeTab() == 5 && settled() && feature->isVisible(); }},
        {"start breakfast",
         [&] {
             still = middle(feature);
             click(still);
         },
         [&] { return hostel->featureState(0) == game::GBuildingNode::kFeatureActive; }},
        {"pointer rests on the feature",
         [&] {
             device->getCursorControl()->setPosition(static_cast<int32_t>(still.X), static_cast<int32_t>(still.Y));
             hover(still);
         },
         [&] { return feature->isHovered() && hud->getMoneyTooltip()->isVisible(); }},
        waitStep("running look", 300),
        shot(size() + "-paused-running"),
        {"the hostel breaks",
         [&] {
             hostel->setCondition(game::GBuildingNode::kBroken);
             level->refresh();
             CountedRef<game::GLevelChangedEvent> changed(new game::GLevelChangedEvent());
             hud->handleEvent(changed.get());
         },
         [&] {
             return repair->isVisible() && repair->isHovered() && hud->getCostTooltip()->isVisible() &&
                    !hud->getMoneyTooltip()->isVisible() && says(hint, L"Repair the building");
         }},
        waitStep("broken look", 300),
        shot(size() + "-paused-broken"),
        {"upgrade hovered", [&] { hover(middle(upgrade)); },
         [&] { return upgrade->isHovered() && says(hint, L"broken"); }},
        waitStep("upgrade look", 300),
        shot(size() + "-paused-upgrade")};
    steps.insert(steps.end(), more.begin(), more.end());
    ASSERT_TRUE(runScript(steps));
    EXPECT_EQ(tooltipTitle(hud->getCostTooltip()).find(L"Upgrade") != std::wstring::npos, true)
        << narrow(tooltipTitle(hud->getCostTooltip()).c_str()).c_str();
    EXPECT_FALSE(says(hint, L"more money, materials or workers"));
    EXPECT_TRUE(says(stats, L"Paused: + $")) << narrow(stats->getText().c_str()).c_str();
    EXPECT_TRUE(says(stats, L"once repaired")) << narrow(stats->getText().c_str()).c_str();
    EXPECT_FALSE(says(stats, L"during this run"));
    EXPECT_FALSE(says(hint, L"feature is running"));
}

// Level 25's Aqua Park: its Night swim, whose card the shop sells only
// after level 25, is greyed and says so on its button and in its hint,
// never that it is bought in the shop now. Shots hud-<size>-later-*.png.
TEST_P(HudPickXvfb, AFeatureTheShopSellsOnlyLaterSaysAfterWhichLevel) {
    openLevel(25);
    if (HasFatalFailure()) return;
    game::GBuildingNode* park = ownedBuilding("AquaPark");
    ASSERT_TRUE(park);
    BaseNode* buttons = hud->getTab(5)->findChild(makeNameId("JoyButtonsNode"), 1);
    ASSERT_TRUE(buttons);
    auto* night = nodeCast<ButtonNode>(buttons->findChild(makeNameId("ActiveFeature2Button"), 1));
    auto* hint = nodeCast<TextNode>(hud->getTab(5)->findChild(makeNameId("HintText"), 1));
    ASSERT_TRUE(night && hint);
    const auto translated = [](const stringw& text) {
        return std::wstring(getCurrentDictionary()->translate(text).c_str());
    };
    const auto settled = [&] { return hud->getActionsTabs()->getPendingTransitions() == 0; };
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        {"select the park", [&] { click(middle(park)); },
         [&] { return selected() == park && activeTab() == 5 && settled() && night->isVisible(); }},
        {"hover night swim", [&] { hover(middle(night)); },
         [&] { return night->isHovered() && translated(hint->getText()).find(L"after level") != std::wstring::npos; }},
        waitStep("later look", 300),
        shot(size() + "-later-night-swim")};
    steps.insert(steps.end(), more.begin(), more.end());
    ASSERT_TRUE(runScript(steps));
    EXPECT_FALSE(night->isEnabled());
    EXPECT_NE(translated(night->getText()).find(L"After level 25"), std::wstring::npos)
        << narrow(night->getText().c_str()).c_str();
    EXPECT_NE(translated(hint->getText()).find(L"after level 25"), std::wstring::npos)
        << narrow(hint->getText().c_str()).c_str();
    EXPECT_EQ(translated(hint->getText()).find(L"Buy this feature"), std::wstring::npos);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudPickXvfb,
                         ::testing::Values(std::make_pair(1024, 768), std::make_pair(800, 600)),
                         [](const ::testing::TestParamInfo<std::pair<int32_t, int32_t>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// A broken upgraded camping in level 3 (whose goal asks for an owned 3-level
// camping) and in winter level 28, at both window sizes, with too few
// materials to repair it: the panel names the repair's cost, the greyed
// Repair's hint names what is short while its tooltip shows the cost, and
// level 3's goal line says why the camping is not counted. Then a camping
// with a next level, whose income and guests after the upgrade stand apart,
// and the PR agency, which claims no served guests it does not have, with
// guests in its reach and with none. Shots
// hud-broken-<level>-<size>-*.png.
class HudBrokenXvfb : public HudLevelSizeXvfb {};

TEST_P(HudBrokenXvfb, ABrokenBuildingSaysWhatItsRepairTakesAndWhatIsShort) {
    const int number = std::get<0>(GetParam());
    openLevel(number);
    if (HasFatalFailure()) return;
    game::GBuildingNode* place = nullptr;
    game::GBuildingNode* site = nullptr;
    ASSERT_TRUE(twoOwnedEmptyPlaces(place, site));
    game::BuildingsConfiguration* records = level->buildingsConfiguration;
    ASSERT_TRUE(records);
    const std::string label = "broken-" + std::to_string(number) + "-" + std::to_string(width) + "x" + std::to_string(height);
    BaseNode* tab = hud->getTab(5);
    BaseNode* info = tab->findChild(makeNameId("BuildingInfoNode"), 1);
    ASSERT_TRUE(info);
    auto textOf = [](BaseNode* parent, const char* name) -> std::wstring {
        auto* node = parent ? nodeCast<TextNode>(parent->findChild(makeNameId(name))) : nullptr;
        return node ? std::wstring(getCurrentDictionary()->translate(node->getText()).c_str()) : std::wstring();
    };
    auto put = [&](const char* name, int32_t condition) {
        game::GBuildingConfig* record = records->find(makeNameId(name));
        ASSERT_TRUE(record) << name;
        place->setRecord(record, false);
        place->setTemplateName(record->Name);
        place->setCondition(condition);
        level->refresh();
        CountedRef<game::GLevelChangedEvent> changed(new game::GLevelChangedEvent());
        hud->handleEvent(changed.get());
        click(centreOf(place));
    };
    std::wstring brokenLine, hint, goal;
    std::string goalOutside;
    rectf incomeRect, guestsRect;
    std::wstring prStats, loneStats;
    BaseNode* repair = nullptr;
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        {"few materials",
         [&] {
             level->materials = 5.0f;
             level->workers = 3;
         },
         [] { return true; }},
        {"broken camping", [&] { put("Camping3", game::GBuildingNode::kBroken); }, [&] { return activeTab() == 5; }},
        waitStep("broken panel", 800),
        {"read panel",
         [&] {
             brokenLine = textOf(info->findChild(makeNameId("BrokenNode"), 1), "CostText");
             game::GObjectiveList* objectives = hud->getLevelConfig()->objectives.get();
             const std::vector<CheckBoxNode*>& goals = hud->getMenuGoals();
             const rectf panel = game::screenRectOf(goals[0]->getParent());
             for (uint32_t i = 0; objectives && i < objectives->size() && i < goals.size(); ++i) {
                 const std::wstring line = getCurrentDictionary()->translate(goals[i]->getText()).c_str();
                 if (line.find(L"camping") != std::wstring::npos) goal = line;
                 // The longer line still stands inside the goals panel.
                 if (!inside(goalTextRect(goals[i]), panel)) goalOutside = narrow(line.c_str()).c_str();
             }
             if (panel.LowerRightCorner.Y > 626.0f) goalOutside = "the panel reaches the bottom panel";
         },
         [] { return true; }},
        {"shot panel", [&] { shotName = "hud-" + label + "-panel"; }, [&] { return shotName.empty(); }},
        {"hover repair",
         [&] {
             repair = tab->findChild(makeNameId("HotelButtonsNode"), 1)->findChild(makeNameId("RepairButton"), 1);
             ASSERT_TRUE(repair);
             hover(centreOf(repair));
         },
         [&] { return hud->getCostTooltip() && hud->getCostTooltip()->isVisible(); }},
        waitStep("repair tooltip", 400),
        {"read hint", [&] { hint = textOf(tab, "HintText"); }, [] { return true; }},
        {"shot repair", [&] { shotName = "hud-" + label + "-repair"; }, [&] { return shotName.empty(); }},
        {"away before camping", [&] { hover(vector2df(512, 560)); click(centreOf(site)); },
         [&] { return activeTab() == 9; }},
        {"camping with a next level", [&] { put("Camping2", 0); }, [&] { return activeTab() == 5; }},
        waitStep("camping panel", 800),
        {"read next level",
         [&] {
             BaseNode* after = info->findChild(makeNameId("AfterUpgradeNode"), 1);
             ASSERT_TRUE(after && after->isVisible());
             for (auto [node, r] : {std::make_pair("IncomeNode", &incomeRect), std::make_pair("GuestsNode", &guestsRect)}) {
                 auto* text = nodeCast<TextNode>(after->findChild(makeNameId(node), 1)->findChild(makeNameId("Text"), 1));
                 ASSERT_TRUE(text);
                 *r = game::screenRectOf(text);
                 r->LowerRightCorner.Y = r->UpperLeftCorner.Y + text->getTextHeight();
             }
         },
         [] { return true; }},
        {"shot next level", [&] { shotName = "hud-" + label + "-next-level"; }, [&] { return shotName.empty(); }},
        {"away before agency", [&] { click(centreOf(site)); }, [&] { return activeTab() == 9; }},
        {"pr agency", [&] { put("PRAgency", 0); }, [&] { return activeTab() == 5; }},
        waitStep("agency panel", 800),
        {"read agency", [&] { prStats = textOf(info, "StatsText"); }, [] { return true; }},
        {"shot agency", [&] { shotName = "hud-" + label + "-pr-agency"; }, [&] { return shotName.empty(); }},
        // Every other building broken: no guests left in the agency's reach.
        {"away before lone agency", [&] { click(centreOf(site)); }, [&] { return activeTab() == 9; }},
        {"lone agency",
         [&] {
             for (game::GBuildingNode* building : level->buildings) {
                 if (building != place) building->setCondition(game::GBuildingNode::kBroken);
             }
             put("PRAgency", 0);
         },
         [&] { return activeTab() == 5; }},
        waitStep("lone agency panel", 800),
        {"read lone agency",
         [&] {
             ASSERT_EQ(place->servedGuests(place->getRecord()), 0);
             loneStats = textOf(info, "StatsText");
         },
         [] { return true; }},
        {"shot lone agency", [&] { shotName = "hud-" + label + "-pr-agency-alone"; }, [&] { return shotName.empty(); }}};
    steps.insert(steps.end(), more.begin(), more.end());
    ASSERT_TRUE(runScript(steps));
    // Camping3's repair: 20 materials and a worker; 15 materials short.
    EXPECT_NE(brokenLine.find(L"20 materials, 1 worker"), std::wstring::npos) << narrow(brokenLine.c_str()).c_str();
    EXPECT_NE(hint.find(L"15 materials"), std::wstring::npos) << narrow(hint.c_str()).c_str();
    EXPECT_EQ(hint.find(L"workers"), std::wstring::npos) << narrow(hint.c_str()).c_str();
    if (number == 3) {
        EXPECT_NE(goal.find(L"broken"), std::wstring::npos) << narrow(goal.c_str()).c_str();
    }
    EXPECT_EQ(goalOutside, "");
    // The income and guests after the upgrade stand on lines of their own.
    EXPECT_LE(incomeRect.LowerRightCorner.Y, guestsRect.UpperLeftCorner.Y) << text(incomeRect) << " " << text(guestsRect);
    EXPECT_EQ(prStats.find(L"Serves 0"), std::wstring::npos) << narrow(prStats.c_str()).c_str();
    EXPECT_EQ(loneStats.find(L"Serves"), std::wstring::npos) << narrow(loneStats.c_str()).c_str();
    for (const auto& entry : log.entries()) EXPECT_LT(entry.level, LOG_WARNING) << entry.text << " " << entry.hint;
}

INSTANTIATE_TEST_SUITE_P(LevelsAndSizes, HudBrokenXvfb,
                         ::testing::Values(LevelAndSize(3, 1024, 768), LevelAndSize(3, 800, 600),
                                           LevelAndSize(28, 1024, 768), LevelAndSize(28, 800, 600)),
                         [](const ::testing::TestParamInfo<LevelAndSize>& info) {
                             return "Level" + std::to_string(std::get<0>(info.param)) + "_" +
                                    std::to_string(std::get<1>(info.param)) + "x" +
                                    std::to_string(std::get<2>(info.param));
                         });

// Level 7 at both window sizes, its goal of a hostel's and a cafe's feature
// running at once played by clicks on the HUD: the hostel's panel shows its
// breakfast with its price, a click on it starts it, its panel says what
// the breakfast has still to pay and, the hostel broken meanwhile, nothing;
// a click on the cafe's live music starts that, and the goal counts both. The level's other goals
// (three features used, an income) are set up by the test: a second hostel
// whose breakfast is clicked as well, and three business hotels put on empty
// places. The level then ends with its results. The hostel panel's buttons
// stay within the HUD and clear of each other with the breakfast ready,
// running and recharging. Shots hud-[800x600-]level7-*.png.
TEST_P(HudSizesXvfb, LevelSevensFeaturesRunTogetherByClicksOnTheirButtons) {
    openLevel(7);
    if (HasFatalFailure()) return;
    std::map<std::string, game::GBuildingNode*> places;
    for (game::GBuildingNode* building : level->buildings) places[nameOfId(building->getName()).c_str()] = building;
    game::GBuildingNode* hostel = places["Place01"];
    game::GBuildingNode* cafe = places["Place02"];
    game::GBuildingNode* second = places["Place06"];
    ASSERT_TRUE(hostel && cafe && second);
    ASSERT_EQ(hostel->getRecord()->Name, makeNameId("Hostel1"));
    ASSERT_EQ(cafe->getRecord()->Name, makeNameId("Cafe"));
    game::BuildingsConfiguration* records = level->buildingsConfiguration;
    ASSERT_TRUE(records);
    game::GObjective* together = hud->getLevelConfig()->objectives->at(1);
    ASSERT_TRUE(dynamic_cast<game::HaveConcurrentFeaturesObjective*>(together));
    BaseNode* tab = hud->getTab(5);
    BaseNode* hotelButtons = tab->findChild(makeNameId("HotelButtonsNode"), 1);
    BaseNode* joyButtons = tab->findChild(makeNameId("JoyButtonsNode"), 1);
    ASSERT_TRUE(hotelButtons && joyButtons);
    auto* breakfast = nodeCast<ButtonNode>(hotelButtons->findChild(makeNameId("ActiveFeature1Button"), 1));
    auto* music = nodeCast<ButtonNode>(joyButtons->findChild(makeNameId("ActiveFeature1Button"), 1));
    ASSERT_TRUE(breakfast && music);
    auto pressable = [](ButtonNode* button) { return button->isVisible() && button->isEnabled(); };
    const float breakfastPays = static_cast<float>(hostel->boostGuests()) * hostel->getRecord()->ServeBoostedIncome;
    float moneyAtStart = 0.0f;
    float runningToCome = 0.0f;
    std::wstring runningStats, brokenStats;
    auto statsText = [&]() -> std::wstring {
        auto* node = nodeCast<TextNode>(tab->findChild(makeNameId("StatsText")));
        return node ? std::wstring(getCurrentDictionary()->translate(node->getText()).c_str()) : std::wstring();
    };
    std::map<std::string, std::string> faults;
    auto check = [&](const std::string& what) {
        // The HUD is laid out in its own units and scaled whole to the
        // window: the check measures in the window's pixels, which are its
        // units at 1024 x 768.
        return device_test::ScriptStep{"check " + what,
                                       [&, what] {
                                           if (width == 1024) faults[what] = panelFaults(tab);
                                       },
                                       [] { return true; }};
    };
    // Each building is clicked after another one was selected.
    auto select = [&](const std::string& what, game::GBuildingNode* building) {
        return std::vector<device_test::ScriptStep>{
            {"select " + what, [&, building] { click(centreOf(building)); },
             [&, building] { return level->selectedBuilding() == building && activeTab() == 5; }},
            waitStep("panel shown", 600)};
    };
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> setUp = {
        {"the rest of the town",
         [&] {
             game::GBuildingConfig* hostelRecord = records->find(makeNameId("Hostel1"));
             game::GBuildingConfig* business = records->find(makeNameId("BusinessHotel1"));
             ASSERT_TRUE(hostelRecord && business);
             second->setRecord(hostelRecord, false);
             second->setTemplateName(hostelRecord->Name);
             for (const char* name : {"Place03", "Place04", "Place05"}) {
                 places[name]->setRecord(business, false);
                 places[name]->setTemplateName(business->Name);
             }
             level->refresh();
         },
         [] { return true; }}};
    steps.insert(steps.end(), setUp.begin(), setUp.end());
    auto add = [&steps](const std::vector<device_test::ScriptStep>& more) {
        steps.insert(steps.end(), more.begin(), more.end());
    };
    add(select("hostel", hostel));
    add({{"breakfast ready", nullptr, [&] { return hotelButtons->isVisible() && pressable(breakfast); }},
         check("hostel-ready"),
         shot("level7-hostel-ready"),
         {"start breakfast", [&] { click(centreOf(breakfast)); },
          [&] { return hostel->featureState(0) == game::GBuildingNode::kFeatureActive; }},
         waitStep("breakfast runs", 400),
         check("hostel-running"),
         {"breakfast money", [&] { moneyAtStart = level->money; }, [] { return true; }},
         // The breakfast pays in quarters of the hostel's guests x its
         // boosted income: the money rises by one while it runs, and the
         // panel says what the run has still to pay.
         {"breakfast pays", nullptr,
          [&] { return level->money >= moneyAtStart + 0.25f * breakfastPays && hostel->runPayToCome() > 0.0f; }},
         {"read running panel",
          [&] {
              hud->refreshBuildingTab();
              runningToCome = hostel->runPayToCome();
              runningStats = statsText();
          },
          [] { return true; }},
         shot("level7-hostel-running"),
         // Broken in the middle of the breakfast: the panel promises none of
         // the rest, which comes only once the hostel is mended.
         {"hostel breaks",
          [&] {
              hostel->setCondition(game::GBuildingNode::kBroken);
              hud->refreshBuildingTab();
          },
          [&] { return !hostel->isOperating(); }},
         waitStep("broken shown", 400),
         {"read broken panel", [&] { brokenStats = statsText(); }, [] { return true; }},
         shot("level7-hostel-broken"),
         {"hostel mended",
          [&] {
              hostel->setCondition(game::GBuildingNode::kNoCondition);
              level->refresh();
              hud->refreshBuildingTab();
          },
          [&] { return hostel->isOperating(); }}});
    add(select("cafe", cafe));
    add({{"live music ready", nullptr, [&] { return joyButtons->isVisible() && pressable(music); }},
         {"start live music", [&] { click(centreOf(music)); },
          [&] { return cafe->featureState(0) == game::GBuildingNode::kFeatureActive; }},
         {"both counted", nullptr, [&] { return together->isMet(level->stateView()); }},
         waitStep("goal ticks", 600),
         shot("level7-goal")});
    add(select("second hostel", second));
    add({{"second breakfast ready", nullptr, [&] { return pressable(breakfast); }},
         {"start second breakfast", [&] { click(centreOf(breakfast)); },
          [&] { return second->featureState(0) == game::GBuildingNode::kFeatureActive; }}});
    add(select("hostel again", hostel));
    add({{"breakfast recharges", nullptr,
          [&] {
              hud->refreshBuildingTab();
              return hostel->featureState(0) == game::GBuildingNode::kFeatureRecharging;
          }},
         waitStep("recharge shown", 400),
         check("hostel-recharging"),
         shot("level7-hostel-recharging"),
         {"results", nullptr,
          [&] {
              SceneNode* top = app->getSceneManager(0)->getTopScene();
              return hud->hasLevelEnded() && top != hud.get() && !app->getSceneManager(0)->isBusy(top);
          }},
         waitStep("results shown", 800),
         shot("level7-results")});
    ASSERT_TRUE(runScript(steps));
    for (const auto& entry : faults) EXPECT_EQ(entry.second, "") << entry.first;
    EXPECT_TRUE(level->objectivesMet);
    EXPECT_GT(breakfastPays, static_cast<float>(records->find(makeNameId("Hostel1"))->ActiveFeatures[0].moneyCost));
    // The breakfast's pay still to come stands on its own line, apart from
    // the daily income, and not while the hostel is broken.
    EXPECT_GT(runningToCome, 0.0f);
    EXPECT_LE(runningToCome, breakfastPays);
    const std::wstring runLine =
        getCurrentDictionary()->format("GamePlay_RunPay", game::moneyDigits(runningToCome)).c_str();
    EXPECT_NE(runningStats.find(runLine), std::wstring::npos) << narrow(runningStats.c_str()).c_str();
    EXPECT_EQ(runningStats.find(L" + $"), std::wstring::npos) << narrow(runningStats.c_str()).c_str();
    EXPECT_EQ(brokenStats.find(L"during this run"), std::wstring::npos) << narrow(brokenStats.c_str()).c_str();
}

// A one-off building's feature on the HUD, at both window sizes: level 11's
// fishing centre and level 22's pyramid, restored and the player's, start
// their fishing trip and light show by a click on the panel's button, whose
// tooltip names the feature; while it runs the panel says what the run has
// still to pay, apart from the daily income, and the money rises by its
// payments, which come to more than it cost. Shots
// hud-[800x600-]oneoff-<record>-ready.png, -tooltip.png and -running.png.
TEST_P(HudSizesXvfb, TheFishingTripPaysOnThePanelAndInTheMoneyWhileItRuns) { playOneOffsFeature(11, "FishingCenter"); }

TEST_P(HudSizesXvfb, TheLightShowPaysOnThePanelAndInTheMoneyWhileItRuns) { playOneOffsFeature(22, "Pyramid"); }

namespace {

// The first line of a panel's stats as the dictionary shows it: the daily income.
std::wstring incomeLine(BaseNode* tab) {
    auto* stats = nodeCast<TextNode>(tab->findChild(makeNameId("StatsText")));
    if (!stats) return L"";
    const std::wstring text = getCurrentDictionary()->translate(stats->getText()).c_str();
    return text.substr(0, text.find(L'\n'));
}

}  // namespace

// A build card on a place, hovered through the HUD, says what the building
// will earn there; its panel says the same while it is built and once it
// stands. Level 1 shows the cafe, whose own serve area raises it; level 26 with its station
// restored (grand and palace hotels earn more) shows the grand hotel on the +15 %
// place, with the place's badge counting the station's bonus under the
// preview; levels 30 and 31 show the aqua park, whose own serve area and
// modifier raise its income. Shots hud-[800x600-]card-<level>-*.png
// (-card, -site and -built).
class HudCardXvfb : public HudXvfbTest,
                    public ::testing::WithParamInterface<std::tuple<int, const char*, int32_t, int32_t>> {
protected:
    HudCardXvfb() {
        width = std::get<2>(GetParam());
        height = std::get<3>(GetParam());
    }
    std::string label() const {
        return (width == 1024 ? std::string() : std::to_string(width) + "x" + std::to_string(height) + "-") + "card-" +
               std::to_string(std::get<0>(GetParam()));
    }
};

TEST_P(HudCardXvfb, TheCardSaysWhatThePanelSaysOnceTheBuildingStands) {
    const int number = std::get<0>(GetParam());
    const NameId kind = makeNameId(std::get<1>(GetParam()));
    boughtUpgrades = "HotelN5;HotelN6;AquaPark;Statue;Memorial";
    openLevel(number);
    if (HasFatalFailure()) return;
    game::GBuildingNode* station = nullptr;
    game::GBuildingNode* place = nullptr;
    for (game::GBuildingNode* building : level->buildings) {
        const game::GBuildingConfig* record = building->getRecord();
        if (record && record->Name == makeNameId("Station")) station = building;
        if (!building->isOwnedByThePlayer() || !record || record->Level != 0) continue;
        // The lucky place where there is one, else the first empty one.
        if (!place || (building->getLuckinessType() == 1 && place->getLuckinessType() != 1)) place = building;
    }
    ASSERT_TRUE(place);
    game::GBuildingConfig* record = level->buildingsConfiguration->find(kind);
    ASSERT_TRUE(record);
    const int32_t listKind = record->Type == 0 ? game::GGamePlayScene::kHotelsKind : game::GGamePlayScene::kJoysKind;
    ListNode* list = hud->getBuildList(listKind);
    auto* button = hud->getTab(9)->findChild(makeNameId(listKind == 0 ? "HotelsButton" : "JoysButton"), 1);
    ASSERT_TRUE(list && button);
    int32_t item = -1;
    const auto settled = [&] { return hud->getActionsTabs()->getPendingTransitions() == 0; };
    const auto quick = [&] {
        stockMoney(5000000.0f);
        level->materials = 2000.0f;
        level->workers = 20;
        level->refresh();
        level->levelConfig->modifierValues.BuildTimeM = 10.0f;
        // No breakdown or letter while the card and the panel are read.
        if (game::GRandomEventList* events = level->levelConfig->randomEvents.get()) {
            for (uint32_t i = 0; i < events->size(); ++i) events->at(i)->setPaused(true);
        }
    };
    std::wstring card, site, built, badge;
    float cardIncome = 0.0f;
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        {"station restored",
         [&] {
             quick();
             if (station) ASSERT_TRUE(level->restore(station));
         },
         [&] { return !station || station->isOperating(); }},
        {"select place",
         [&] {
             quick();
             // Pressed through the level, as a click on its picture is: a
             // neighbour's picture may stand over the place's centre.
             CountedRef<NodePressedEvent> pressed(new NodePressedEvent(place));
             level->onNodePressed(pressed.get());
         },
         [&] { return activeTab() == 9 && settled(); }},
        {"open list", [&] { click(centreOf(button)); }, [&] { return activeTab() == listKind && settled(); }},
        {"scroll",
         [&] {
             for (int32_t i = 0; i < list->getItemCount(); ++i) {
                 auto* each = dynamic_cast<game::GBuildingConfig*>(list->getItemData(i));
                 if (each && each->Name == kind) item = i;
             }
             ASSERT_GE(item, 0);
             list->scrollTo(item);
         },
         [&] { return list->elementIndexOfItem(item) >= 0; }},
        {"hover card", [&] { hover(centreOf(list->getElement(list->elementIndexOfItem(item)))); },
         [&] { return hud->getHoveredRecord() && hud->getHoveredRecord()->Name == kind && place->getBuildPreview(); }},
        waitStep("card shown", 400),
        {"read card",
         [&] {
             card = incomeLine(hud->getTab(listKind));
             cardIncome = place->income(hud->getHoveredRecord());
             if (TextNode* smile = place->getSmileIcon()) {
                 if (smile->isVisible()) badge = smile->getText().c_str();
             }
         },
         [] { return true; }},
        shot(label() + "-card"),
        {"build", [&] { click(centreOf(list->getElement(list->elementIndexOfItem(item)))); },
         [&] { return place->getRecord()->Name == kind; }},
        // Read at once: the work may end soon after.
        {"site panel", nullptr,
         [&] {
             if (place->getJobState() != game::GBuildingNode::kConstructionJob || activeTab() != 5) return false;
             hud->refreshBuildingTab();
             site = incomeLine(hud->getTab(5));
             return true;
         }},
        shot(label() + "-site"),
        {"stands", nullptr,
         [&] { return place->getJobState() == game::GBuildingNode::kNoJob && place->isOperating() && activeTab() == 5; }},
        {"read panel",
         [&] {
             hud->refreshBuildingTab();
             built = incomeLine(hud->getTab(5));
         },
         [] { return true; }},
        waitStep("panel shown", 400),
        shot(label() + "-built")};
    steps.insert(steps.end(), more.begin(), more.end());
    ASSERT_TRUE(runScript(steps));
    EXPECT_FALSE(card.empty());
    EXPECT_EQ(card, site) << narrow(card.c_str()).c_str() << " / " << narrow(site.c_str()).c_str();
    EXPECT_EQ(card, built) << narrow(card.c_str()).c_str() << " / " << narrow(built.c_str()).c_str();
    EXPECT_FLOAT_EQ(place->income(), cardIncome);
    if (record->Type == 0) {
        const std::wstring percent =
            L"+" + std::to_wstring(static_cast<int>(place->getIncomeBonusPercent())) + L"%";
        EXPECT_EQ(badge, percent);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, HudCardXvfb,
                         ::testing::Values(std::make_tuple(1, "Cafe", 1024, 768),
                                           std::make_tuple(1, "Cafe", 800, 600),
                                           std::make_tuple(26, "HotelN51", 1024, 768),
                                           std::make_tuple(26, "HotelN51", 800, 600),
                                           std::make_tuple(30, "AquaPark", 1024, 768),
                                           std::make_tuple(30, "AquaPark", 800, 600),
                                           std::make_tuple(31, "AquaPark", 1024, 768),
                                           std::make_tuple(31, "AquaPark", 800, 600)));

// The figure of a money text: "Income: $60,813 a day" and "$60,813" read 60813.
int64_t figureOf(const std::wstring& text) {
    int64_t figure = 0;
    for (wchar_t c : text) {
        if (c >= L'0' && c <= L'9') figure = figure * 10 + (c - L'0');
    }
    return figure;
}

// Level 26 with its station restored: the palace hotel's card on every empty
// place, one after another, says what the palace built there then earns on
// its panel, and the HUD's "Per day" rises by just that. Shots
// hud-[800x600-]card-26-place<i>-card.png and -built.png.
class HudCardEveryPlaceXvfb : public HudCardXvfb {};

TEST_P(HudCardEveryPlaceXvfb, ThePalaceCardOnEachPlaceSaysWhatThePalaceThenEarns) {
    const int number = std::get<0>(GetParam());
    const NameId kind = makeNameId(std::get<1>(GetParam()));
    boughtUpgrades = "HotelN5;HotelN6;AquaPark;Statue;Memorial";
    openLevel(number);
    if (HasFatalFailure()) return;
    game::GBuildingNode* station = nullptr;
    std::vector<game::GBuildingNode*> places;
    for (game::GBuildingNode* building : level->buildings) {
        const game::GBuildingConfig* record = building->getRecord();
        if (record && record->Name == makeNameId("Station")) station = building;
        if (building->isOwnedByThePlayer() && record && record->Level == 0) places.push_back(building);
    }
    ASSERT_TRUE(station);
    ASSERT_FALSE(places.empty());
    game::GBuildingConfig* record = level->buildingsConfiguration->find(kind);
    ASSERT_TRUE(record);
    ListNode* list = hud->getBuildList(game::GGamePlayScene::kHotelsKind);
    auto* button = hud->getTab(9)->findChild(makeNameId("HotelsButton"), 1);
    ASSERT_TRUE(list && button && hud->getIncomeText());
    const auto settled = [&] { return hud->getActionsTabs()->getPendingTransitions() == 0; };
    const auto quick = [&] {
        stockMoney(5000000.0f);
        level->materials = 2000.0f;
        level->workers = 20;
        level->refresh();
        level->levelConfig->modifierValues.BuildTimeM = 10.0f;
        if (game::GRandomEventList* events = level->levelConfig->randomEvents.get()) {
            for (uint32_t i = 0; i < events->size(); ++i) events->at(i)->setPaused(true);
        }
    };
    const auto perDay = [&] { return figureOf(hud->getIncomeText()->getText().c_str()); };
    struct Reading {
        std::wstring card, built;
        int64_t before = 0, after = 0;
    };
    std::vector<Reading> readings(places.size());
    int32_t item = -1;
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    steps.push_back({"station restored",
                     [&] {
                         quick();
                         ASSERT_TRUE(level->restore(station));
                     },
                     [&] { return station->isOperating(); }});
    for (size_t i = 0; i < places.size(); ++i) {
        game::GBuildingNode* place = places[i];
        Reading* reading = &readings[i];
        const std::string name = label() + "-place" + std::to_string(i);
        const std::vector<device_test::ScriptStep> more = {
            {name + ": select place",
             [&, place] {
                 quick();
                 CountedRef<NodePressedEvent> pressed(new NodePressedEvent(place));
                 level->onNodePressed(pressed.get());
             },
             [&] { return activeTab() == 9 && settled(); }},
            {name + ": open list", [&] { click(centreOf(button)); },
             [&] { return activeTab() == game::GGamePlayScene::kHotelsKind && settled(); }},
            {name + ": scroll",
             [&] {
                 item = -1;
                 for (int32_t k = 0; k < list->getItemCount(); ++k) {
                     auto* each = dynamic_cast<game::GBuildingConfig*>(list->getItemData(k));
                     if (each && each->Name == kind) item = k;
                 }
                 ASSERT_GE(item, 0);
                 list->scrollTo(item);
             },
             [&] { return item >= 0 && list->elementIndexOfItem(item) >= 0; }},
            {name + ": hover card", [&] { hover(centreOf(list->getElement(list->elementIndexOfItem(item)))); },
             [&, place] {
                 return hud->getHoveredRecord() && hud->getHoveredRecord()->Name == kind && place->getBuildPreview();
             }},
            waitStep((name + ": card shown").c_str(), 400),
            {name + ": read card",
             [&, reading] {
                 reading->card = incomeLine(hud->getTab(game::GGamePlayScene::kHotelsKind));
                 reading->before = perDay();
             },
             [] { return true; }},
            HudXvfbTest::shot(name + "-card"),
            {name + ": build", [&] { click(centreOf(list->getElement(list->elementIndexOfItem(item)))); },
             [&, place] { return place->getRecord()->Name == kind; }},
            {name + ": stands", nullptr,
             [&, place] {
                 return place->getJobState() == game::GBuildingNode::kNoJob && place->isOperating() && activeTab() == 5;
             }},
            waitStep((name + ": panel shown").c_str(), 400),
            {name + ": read panel",
             [&, reading] {
                 hud->refreshBuildingTab();
                 reading->built = incomeLine(hud->getTab(5));
                 reading->after = perDay();
             },
             [] { return true; }},
            HudXvfbTest::shot(name + "-built")};
        steps.insert(steps.end(), more.begin(), more.end());
    }
    ASSERT_TRUE(runScript(steps));
    for (size_t i = 0; i < places.size(); ++i) {
        const Reading& reading = readings[i];
        SCOPED_TRACE("place " + std::to_string(i));
        EXPECT_FALSE(reading.card.empty());
        EXPECT_EQ(reading.card, reading.built)
            << narrow(reading.card.c_str()).c_str() << " / " << narrow(reading.built.c_str()).c_str();
        EXPECT_GT(figureOf(reading.card), 0);
        EXPECT_EQ(reading.after - reading.before, figureOf(reading.card));
    }
}

INSTANTIATE_TEST_SUITE_P(Palace, HudCardEveryPlaceXvfb,
                         ::testing::Values(std::make_tuple(26, "HotelN61", 1024, 768),
                                           std::make_tuple(26, "HotelN61", 800, 600)));

// Level 29: the intro says what the goal asks; the Memorial's preview on an
// empty lower place goes when the pointer leaves the menu for a building
// over the level, when another building is selected and when the menu
// covers the HUD. Shots hud-[800x600-]level29-*.png.
TEST_P(HudSizesXvfb, LevelTwentyNinesPreviewGoesEveryWayOutOfTheMenu) {
    boughtUpgrades = "HotelN5;HotelN6;AquaPark;Statue;Memorial";
    openLevel(29);
    if (HasFatalFailure()) return;
    const std::wstring intro = getCurrentDictionary()->translate(L"%Level29_Description%").c_str();
    EXPECT_NE(intro.find(L"two grand or palace hotels"), std::wstring::npos) << narrow(intro.c_str()).c_str();
    game::GBuildingNode* place = nullptr;
    game::GBuildingNode* hotel = nullptr;
    for (game::GBuildingNode* building : level->buildings) {
        const game::GBuildingConfig* record = building->getRecord();
        if (!record || !building->isOwnedByThePlayer()) continue;
        if (record->Level == 0 && building->getPosition().Y > 300.0f && !place) place = building;
        if (record->Type == 0 && record->Level > 0 && !hotel) hotel = building;
    }
    ASSERT_TRUE(place && hotel);
    ListNode* joys = hud->getBuildList(game::GGamePlayScene::kJoysKind);
    BaseNode* joysButton = hud->getTab(9)->findChild(makeNameId("JoysButton"), 1);
    ASSERT_TRUE(joys && joysButton);
    int32_t memorial = -1;
    for (int32_t i = 0; i < joys->getItemCount(); ++i) {
        auto* each = dynamic_cast<game::GBuildingConfig*>(joys->getItemData(i));
        if (each && each->Name == makeNameId("Memorial")) memorial = i;
    }
    ASSERT_GE(memorial, 0);
    const auto settled = [&] { return hud->getActionsTabs()->getPendingTransitions() == 0; };
    const auto anyPreview = [&] {
        for (const game::GBuildingNode* building : level->buildings) {
            if (building->getBuildPreview()) return true;
        }
        return false;
    };
    SceneManager* scenes = app->getSceneManager(0);
    std::vector<device_test::ScriptStep> steps;
    steps.push_back({"objectives", nullptr, [&] {
                         SceneNode* top = scenes->getTopScene();
                         return drawer->frames >= 3 && top != hud.get() && !scenes->isBusy(top);
                     }});
    steps.push_back(waitStep("intro shown", 500));
    steps.push_back(shot("level29-intro"));
    const std::vector<device_test::ScriptStep> closing = closeObjectives();
    steps.insert(steps.end(), closing.begin() + 2, closing.end());
    const auto openMemorial = [&](const std::string& name) {
        return std::vector<device_test::ScriptStep>{
            {name + ": select place", [&] { stockMoney(500000.0f); click(centreOf(place)); },
             [&] { return activeTab() == 9 && settled(); }},
            {name + ": joys", [&] { click(centreOf(joysButton)); }, [&] { return activeTab() == 2 && settled(); }},
            {name + ": scroll", [&] { joys->scrollTo(memorial); },
             [&] { return joys->elementIndexOfItem(memorial) >= 0; }},
            {name + ": hover memorial", [&] { hover(centreOf(joys->getElement(joys->elementIndexOfItem(memorial)))); },
             [&] { return place->getBuildPreview() != nullptr; }},
            waitStep("preview shown", 300)};
    };
    const auto add = [&](const std::vector<device_test::ScriptStep>& more) {
        steps.insert(steps.end(), more.begin(), more.end());
    };
    add(openMemorial("pointer away"));
    add({shot("level29-preview"),
         {"pointer on a building", [&] { hover(centreOf(hotel)); }, [&] { return !anyPreview(); }},
         waitStep("pointer rests", 300),
         shot("level29-pointer-away")});
    add(openMemorial("other building"));
    add({{"select the hotel", [&] { click(centreOf(hotel)); }, [&] { return activeTab() == 5 && !anyPreview(); }},
         waitStep("hotel panel", 300),
         shot("level29-other-building")});
    add(openMemorial("menu"));
    add({{"menu", [&] {
              CountedRef<BaseNode> menu(new ControlNode(nullptr, nullptr, nullptr));
              menu->setName(makeNameId("MenuButton"));
              CountedRef<NodePressedEvent> pressed(new NodePressedEvent(menu.get()));
              hud->onNodePressed(pressed.get());
          },
          [&] { return scenes->getTopScene() != hud.get() && !anyPreview(); }},
         waitStep("menu shown", 500),
         shot("level29-menu")});
    ASSERT_TRUE(runScript(steps));
    EXPECT_FALSE(anyPreview());
}

// Level 12's lesson played as its text says: an estate agency is built on an
// empty place, its step ends when the agency is done (not when its
// construction starts: the next message pauses the level and would leave the
// agency unfinished under a window saying it is open), the message shows with
// its OK, and OK closes it and lets the level run on. Shots
// hud-estate-lesson-<size>-<moment>.png.
class HudEstateLessonXvfb : public HudLevelSizeXvfb {};

TEST_P(HudEstateLessonXvfb, TheLessonEndsAsItsTextSays) {
    withTutorial = true;
    openLevel(12);
    if (HasFatalFailure()) return;
    // The lesson is read through the HUD throughout: the HUD frees it when OK ends its last step.
    ASSERT_TRUE(lesson());
    ASSERT_EQ(lesson()->getSteps().size(), 2u);
    ASSERT_TRUE(lesson()->getSteps()[1].messageBox);
    game::GBuildingNode *place = nullptr, *other = nullptr;
    ASSERT_TRUE(twoOwnedEmptyPlaces(place, other));
    game::GBuildingConfig* agency = level->buildingsConfiguration->find(makeNameId("REAgency"));
    ASSERT_TRUE(agency);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    auto snap = [&](const char* moment) {
        return device_test::ScriptStep{std::string("shot ") + moment,
                                       [&, moment] { shotName = "hud-estate-lesson-" + size + "-" + moment; },
                                       [&] { return shotName.empty(); }};
    };
    bool builtWhenTheStepEnded = false;
    BaseNode* ok = nullptr;
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        {"tutorial window", nullptr, [&] { return lessonWindowShown(); }},
        waitStep("lesson shown", 500),
        snap("asks"),
        {"build the agency", [&] { ASSERT_TRUE(level->build(place, agency)); },
         [&] { return place->getJobState() == game::GBuildingNode::kConstructionJob; }},
        waitStep("building", 1500),
        snap("building"),
        {"the step over", [&] { EXPECT_EQ(currentLessonStep(), 0) << "the step ended as the building began"; },
         [&] {
             if (currentLessonStep() == 0) return false;
             builtWhenTheStepEnded = place->getJobState() == game::GBuildingNode::kNoJob;
             return true;
         }},
        {"the message and its OK",
         [&] {
             BaseNode* window = lesson() ? lesson()->getWindow() : nullptr;
             ok = window ? window->findChild(makeNameId("Button"), 1) : nullptr;
         },
         [&] { return ok && game::isShown(ok) && lessonWindowShown(); }},
        waitStep("message shown", 600),
        snap("open"),
        // OK ends the last step; the HUD then lets the lesson go.
        {"OK", [&] { click(centreOf(ok)); }, [&] { return currentLessonStep() != 1; }},
        waitStep("closed", 600),
        snap("closed")};
    steps.insert(steps.end(), more.begin(), more.end());
    ASSERT_TRUE(runScript(steps));
    EXPECT_TRUE(builtWhenTheStepEnded) << "the lesson said the agency was open before it was built";
    ASSERT_TRUE(place->getRecord());
    EXPECT_EQ(place->getRecord()->Name, agency->Name);
    EXPECT_EQ(place->getJobState(), game::GBuildingNode::kNoJob);
    EXPECT_FALSE(lessonWindowShown());
    EXPECT_EQ(lesson(), nullptr) << "the lesson outlived its last step";
    EXPECT_FALSE(level->paused) << "the message's OK left the level paused";
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudEstateLessonXvfb,
                         ::testing::Values(LevelAndSize(12, 1024, 768), LevelAndSize(12, 800, 600)),
                         [](const ::testing::TestParamInfo<LevelAndSize>& info) {
                             return std::to_string(std::get<1>(info.param)) + "x" +
                                    std::to_string(std::get<2>(info.param));
                         });

// Level 2's breakdown lesson played by a player who clicks the building that
// still works first: the step about the broken one goes on waiting (the
// working one's panel has no Repair where the next step's arrow points), the
// broken one can still be clicked and ends it, and the Repair step's arrow
// then lies on the broken building's Repair, which repairs it. Shots
// hud-broken-lesson-<size>-<moment>.png.
class HudBrokenLessonXvfb : public HudLevelSizeXvfb {};

TEST_P(HudBrokenLessonXvfb, AClickOnTheWorkingBuildingLeavesTheLessonWaitingForTheBrokenOne) {
    withTutorial = true;
    openLevel(2);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(lesson());
    int32_t brokenStep = -1, repairStep = -1;
    for (size_t i = 0; i < lesson()->getSteps().size(); ++i) {
        const stringw& said = lesson()->getSteps()[i].stepText;
        if (said == stringw(L"%Tutorial_L2_Broken%")) brokenStep = static_cast<int32_t>(i);
        if (said == stringw(L"%Tutorial_L2_Repair%")) repairStep = static_cast<int32_t>(i);
    }
    ASSERT_GE(brokenStep, 0);
    ASSERT_EQ(repairStep, brokenStep + 1);
    auto building = [&](const char* name) {
        return nodeCast<game::GBuildingNode>(level->findChild(makeNameId(name), -1));
    };
    game::GBuildingNode* camping = building("Place01");
    game::GBuildingNode* place = building("Place02");
    ASSERT_TRUE(camping && place);
    game::GBuildingConfig* hostel = level->buildingsConfiguration->find(makeNameId("Hostel1"));
    ASSERT_TRUE(hostel);
    game::GBuildingNode *broken = nullptr, *working = nullptr;
    BaseNode* repair = nullptr;
    auto polls = std::make_shared<int>(0);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    auto snap = [&](const char* moment) {
        return device_test::ScriptStep{std::string("shot ") + moment,
                                       [&, moment] { shotName = "hud-broken-lesson-" + size + "-" + moment; },
                                       [&] { return shotName.empty(); }};
    };
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    const std::vector<device_test::ScriptStep> more = {
        {"tutorial window", nullptr,
         [&] { return lessonWindowShown() && lesson()->getOkButton() && game::isShown(lesson()->getOkButton()); }},
        waitStep("welcome shown", 800),
        snap("welcome"),
        // On a busy machine the window may still be coming in: OK is clicked again now and then.
        {"welcome OK", [&] { click(faceCentreOf(lesson()->getOkButton())); },
         [&] {
             if (currentLessonStep() != 0) return currentLessonStep() == 1;
             if (++*polls % 60 == 0 && lesson()->getOkButton()) click(faceCentreOf(lesson()->getOkButton()));
             return false;
         }},
        {"build the hostel", [&] { buildQuickly(place, hostel); },
         [&] { return currentLessonStep() == brokenStep; }},
        {"the breakdown",
         [&] {},
         [&] {
             for (game::GBuildingNode* b : {camping, place}) {
                 if (b->getCondition() == game::GBuildingNode::kBroken) broken = b;
             }
             working = broken == camping ? place : camping;
             return broken != nullptr;
         }},
        waitStep("lesson shown", 600),
        snap("asks"),
        {"click the working one", [&] { click(centreOf(working)); }, [] { return true; }},
        waitStep("clicked", 800),
        snap("working-clicked"),
        {"still waiting",
         [&] {
             EXPECT_EQ(currentLessonStep(), brokenStep)
                 << "a click on the working " << nameOfId(working->getRecord()->Name).c_str()
                 << " ended the step about the broken building";
         },
         [] { return true; }},
        {"click the broken one", [&] { click(centreOf(broken)); },
         [&] {
             repair = game::findShownChild(hud.get(), makeNameId("RepairButton"));
             return currentLessonStep() == repairStep && hud->getSelectedBuilding() == broken && repair &&
                    game::isShown(repair);
         }},
        waitStep("repair shown", 800),
        snap("repair"),
        {"the arrow on Repair",
         [&] {
             BaseNode* arrows = lesson() ? lesson()->getArrowLayer() : nullptr;
             ASSERT_TRUE(arrows && arrows->getChildCount() == 1);
             const vector3df tip = arrows->getChild(0)->getPosition();
             const rectf button = game::screenRectOf(repair);
             // The tip may stop a little short of the button's edge.
             const rectf reached(button.UpperLeftCorner.X - 12.0f, button.UpperLeftCorner.Y - 12.0f,
                                 button.LowerRightCorner.X + 12.0f, button.LowerRightCorner.Y + 12.0f);
             EXPECT_TRUE(reached.isPointInside(vector2df(tip.X, tip.Y)))
                 << "the arrow ends at (" << tip.X << ", " << tip.Y << "), off Repair (" << button.UpperLeftCorner.X
                 << ", " << button.UpperLeftCorner.Y << ")-(" << button.LowerRightCorner.X << ", "
                 << button.LowerRightCorner.Y << ")";
             click(centreOf(repair));
         },
         [&] { return currentLessonStep() != repairStep && broken->getJobState() == game::GBuildingNode::kMaintenanceJob; }},
        waitStep("repairing", 600),
        snap("repairing")};
    steps.insert(steps.end(), more.begin(), more.end());
    ASSERT_TRUE(runScript(steps));
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudBrokenLessonXvfb,
                         ::testing::Values(LevelAndSize(2, 1024, 768), LevelAndSize(2, 800, 600)),
                         [](const ::testing::TestParamInfo<LevelAndSize>& info) {
                             return std::to_string(std::get<1>(info.param)) + "x" +
                                    std::to_string(std::get<2>(info.param));
                         });

// Level 2's lesson with the pause menu opened and closed over it, as a player
// does: over the welcome box, which holds the clock, by Escape and Escape,
// then by the Menu button and Resume; over the step that waits for a press on
// the broken building, by Escape and Resume, and once more with a visit to
// Options from the pause menu in between. Each time the step's box comes
// back as it was, with its words and, on the welcome, its OK, which then
// ends the step and lets the clock run; the press then ends its step. Shots
// hud-pause-lesson-<size>-<moment>.png.
class HudPauseLessonXvfb : public HudLevelSizeXvfb {};

TEST_P(HudPauseLessonXvfb, TheLessonsBoxComesBackAfterAPause) {
    withTutorial = true;
    openLevel(2);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(lesson());
    int32_t brokenStep = -1;
    for (size_t i = 0; i < lesson()->getSteps().size(); ++i) {
        if (lesson()->getSteps()[i].stepText == stringw(L"%Tutorial_L2_Broken%")) brokenStep = static_cast<int32_t>(i);
    }
    ASSERT_GT(brokenStep, 1);
    ASSERT_TRUE(lesson()->getSteps()[0].messageBox);
    game::GBuildingNode* camping = nodeCast<game::GBuildingNode>(level->findChild(makeNameId("Place01"), -1));
    game::GBuildingNode* place = nodeCast<game::GBuildingNode>(level->findChild(makeNameId("Place02"), -1));
    ASSERT_TRUE(camping && place);
    game::GBuildingConfig* hostel = level->buildingsConfiguration->find(makeNameId("Hostel1"));
    ASSERT_TRUE(hostel);
    SceneManager* scenes = app->getSceneManager(0);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    auto snap = [&](const std::string& moment) {
        return device_test::ScriptStep{"shot " + moment,
                                       [&, moment] { shotName = "hud-pause-lesson-" + size + "-" + moment; },
                                       [&] { return shotName.empty(); }};
    };
    auto escape = [&] {
        CountedRef<Event> down(new KeyDownEvent(0, KeyCode::Escape, false, false));
        device->deliverEvent(down.get());
        CountedRef<Event> up(new KeyUpEvent(0, KeyCode::Escape, false, false));
        device->deliverEvent(up.get());
    };
    auto menuOnTop = [scenes, this] {
        SceneNode* top = scenes->getTopScene();
        return top && top != hud.get() && top->isOfType(game::GInGameMenuScene::kTypeId) && !scenes->isBusy(top);
    };
    auto hudOnTop = [scenes, this] { return scenes->getTopScene() == hud.get() && !scenes->isBusy(hud.get()); };
    // What the player sees of the step's box.
    struct Box {
        int32_t step = -1;
        bool shown = false;
        stringw words;
        vector3df at;
        bool ok = false;
    };
    auto box = [&] {
        Box seen;
        seen.step = currentLessonStep();
        game::GTutorial* tutorial = lesson();
        if (!tutorial || !tutorial->getWindow()) return seen;
        seen.shown = game::isShown(tutorial->getWindow()) && tutorial->getWindow()->getTintColor().getAlpha() == 255;
        if (tutorial->getWindowText()) seen.words = tutorial->getWindowText()->getText();
        seen.at = tutorial->getWindow()->getPosition();
        seen.ok = tutorial->getOkButton() && game::isShown(tutorial->getOkButton());
        return seen;
    };
    Box before;
    // Opens the pause menu one way and closes it another; the box is then
    // back as it stood.
    auto optionsOnTop = [scenes] {
        SceneNode* top = scenes->getTopScene();
        return top && top->getName() == makeNameId("OptionsScene") && !scenes->isBusy(top);
    };
    auto press = [&](const char* button) {
        BaseNode* node = game::findShownChild(scenes->getTopScene(), makeNameId(button));
        ASSERT_TRUE(node) << button;
        click(centreOf(node));
    };
    auto pauseAndResume = [&](std::string name, bool byMenuButton, bool byResume, bool throughOptions = false) {
        std::vector<device_test::ScriptStep> steps{
            {name + ": pause",
             [&, name, byMenuButton] {
                 before = box();
                 EXPECT_TRUE(before.shown) << name << ": no box to pause over";
                 if (byMenuButton) {
                     BaseNode* menu = game::findShownChild(hud.get(), makeNameId("MenuButton"));
                     ASSERT_TRUE(menu);
                     click(centreOf(menu));
                 } else {
                     escape();
                 }
             },
             menuOnTop},
            waitStep((name + ": paused").c_str(), 400),
            snap(name + "-paused")};
        if (throughOptions) {
            const std::vector<device_test::ScriptStep> options{
                {name + ": options", [&] { press("OptionsButton"); }, optionsOnTop},
                waitStep((name + ": options shown").c_str(), 400),
                snap(name + "-options"),
                {name + ": back from options", [&] { press("BackButton"); }, menuOnTop}};
            steps.insert(steps.end(), options.begin(), options.end());
        }
        const std::vector<device_test::ScriptStep> resume{
            {name + ": resume",
             [&, byResume] {
                 if (byResume) {
                     press("ResumeButton");
                 } else {
                     escape();
                 }
             },
             hudOnTop},
            waitStep((name + ": resumed").c_str(), 800),
            snap(name + "-resumed"),
            {name + ": the box is back",
             [&, name] {
                 const Box after = box();
                 EXPECT_EQ(after.step, before.step) << name << ": the pause moved the lesson on";
                 EXPECT_TRUE(after.shown) << name << ": the box is gone after the pause";
                 EXPECT_TRUE(after.words == before.words) << name << ": the box's words changed";
                 EXPECT_EQ(after.at, before.at) << name << ": the box moved";
                 EXPECT_EQ(after.ok, before.ok) << name << ": OK is " << (after.ok ? "shown" : "gone");
             },
             [] { return true; }}};
        steps.insert(steps.end(), resume.begin(), resume.end());
        return steps;
    };
    float clockAtOk = 0.0f;
    std::vector<device_test::ScriptStep> steps = closeObjectives();
    auto add = [&](const std::vector<device_test::ScriptStep>& more) { steps.insert(steps.end(), more.begin(), more.end()); };
    add({{"welcome box", nullptr,
          [&] { return lessonWindowShown() && lesson()->getOkButton() && game::isShown(lesson()->getOkButton()); }},
         waitStep("welcome shown", 800),
         snap("welcome"),
         {"the welcome holds the clock", [&] { EXPECT_TRUE(level->paused); }, [] { return true; }}});
    add(pauseAndResume("welcome-escape", false, false));
    add(pauseAndResume("welcome-button", true, true));
    add({{"the clock still held", [&] { EXPECT_TRUE(level->paused) << "the pause let the clock run under the box"; },
          [] { return true; }},
         {"welcome OK",
          [&] {
              clockAtOk = level->totalTimeMs;
              click(faceCentreOf(lesson()->getOkButton()));
          },
          [&] { return currentLessonStep() == 1; }},
         {"the clock runs", nullptr, [&] { return !level->paused && level->totalTimeMs > clockAtOk + 1000.0f; }},
         {"build the hostel", [&] { buildQuickly(place, hostel); },
          [&] { return currentLessonStep() == brokenStep && lessonWindowShown(); }},
         waitStep("press step shown", 800),
         snap("press-step")});
    add(pauseAndResume("press-step", false, true));
    add(pauseAndResume("press-step-options", false, true, true));
    add({{"press the broken building",
          [&] {
              game::GBuildingNode* broken = camping->getCondition() == game::GBuildingNode::kBroken ? camping : place;
              click(centreOf(broken));
          },
          [&] { return currentLessonStep() == brokenStep + 1; }},
         waitStep("next step", 600),
         snap("pressed")});
    ASSERT_TRUE(runScript(steps));
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudPauseLessonXvfb,
                         ::testing::Values(LevelAndSize(2, 1024, 768), LevelAndSize(2, 800, 600)),
                         [](const ::testing::TestParamInfo<LevelAndSize>& info) {
                             return std::to_string(std::get<1>(info.param)) + "x" +
                                    std::to_string(std::get<2>(info.param));
                         });
