// The main menu's buttons and arrival on a small scene tree without content:
// New Game chooses the first level or the map from the player's progress,
// the scenes that cannot be opened leave the menu as it was with one logged
// error, and a menu without a player asks for one.
#include "engine/content/ProfileStore.h"
#include "engine/core/ControlNode.h"
#include "engine/core/Event.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TimerScheduler.h"
#include "engine/content/Dictionary.h"
#include "engine/core/XmlReader.h"
#include "engine/visual/BitmapFont.h"
#include "engine/visual/TextNode.h"
#include "support/TempDir.h"
#include "game/flow/GLevelCompletedScene.h"
#include "game/menus/GMainMenuScene.h"
#include "support/LevelResults.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <cctype>
#include <string>

using namespace engine;
using game::GMainMenuScene;
using testing_support::LogCapture;

namespace {

// A scroll that never ends a state it is put into, as a long closing
// sequence still running.
class EndlessScroll : public BaseNode {
public:
    using BaseNode::BaseNode;
    void setState(NameId, StateResolver, NameId) override {}
};

class GMainMenuSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearPlayers();
        manager = CountedRef<SceneManager>(new SceneManager(nullptr, nullptr, nullptr));
        scheduler = CountedRef<TimerScheduler>(new TimerScheduler());
        manager->setTimerScheduler(scheduler.get());
        menu = CountedRef<GMainMenuScene>(new GMainMenuScene(nullptr, nullptr, nullptr));
        BaseNode* panel = new BaseNode(nullptr, menu.get(), nullptr);
        panel->setName(makeNameId("Scene"));
        panel->release();  // held by the menu
        TextNode* welcome = new TextNode(nullptr, panel, nullptr);
        welcome->setName(makeNameId("WelcomeText"));
        welcome->release();
        menu->onLoaded();
    }
    void TearDown() override {
        manager->setScene(nullptr);
        manager->onTimer(0);
        manager->setTimerScheduler(nullptr);
        clearPlayers();
    }
    static void clearPlayers() {
        ProfileStore& store = getProfileStore();
        while (store.getProfileCount() > 0) store.removeProfile(0);
    }
    static ProfileParameters* addCurrentPlayer(const wchar_t* name, int32_t maxUnlocked) {
        ProfileStore& store = getProfileStore();
        EXPECT_TRUE(store.addProfile(name));
        store.selectProfile(store.getProfileCount() - 1);
        ProfileParameters* player = store.getCurrentProfile();
        player->setInt("MaxUnlockedLevelIndex", maxUnlocked);
        player->setInt("LevelIndex", -1);
        return player;
    }
    bool press(const char* name) {
        CountedRef<BaseNode> button(new BaseNode(nullptr, nullptr, nullptr));
        button->setName(makeNameId(name));
        CountedRef<NodePressedEvent> event(new NodePressedEvent(button.get()));
        return menu->onNodePressed(event.get());
    }

    // A level's results, left as the player's OK leaves them: only the last
    // level's close the game down to the menu.
    static CountedRef<game::GLevelCompletedScene> levelResults(int32_t number) {
        LogCapture leaving;
        CountedRef<game::GLevelCompletedScene> completed = testing_support::continuedLevelResults(number);
        EXPECT_EQ(completed->hasClosedTheGame(), number == 35);
        return completed;
    }
    static CountedRef<game::GLevelCompletedScene> lastLevelResults() { return levelResults(35); }

    // A named child, held by its parent only.
    template <class Node = BaseNode>
    static Node* addChild(BaseNode* parent, const char* name) {
        Node* node = new Node(nullptr, parent, nullptr);
        node->setName(makeNameId(name));
        node->release();
        return node;
    }
    // The closing sequence's background ("BgScene", "ActiveBg") with its Back
    // button; returns the active background.
    static BaseNode* addClosingSequence(BaseNode* menu, ControlNode*& back) {
        BaseNode* active = addChild(addChild(menu, "BgScene"), "ActiveBg");
        back = addChild<ControlNode>(active, "BackButton");
        return active;
    }

    CountedRef<SceneManager> manager;
    CountedRef<TimerScheduler> scheduler;
    CountedRef<GMainMenuScene> menu;
};

}  // namespace

TEST_F(GMainMenuSceneTest, NewGameGoesToTheFirstLevelOnlyBeforeAnyLocationIsFinished) {
    LogCapture log;
    // Without a player the press is consumed and nothing opens.
    EXPECT_TRUE(press("NewGameButton"));
    EXPECT_FALSE(log.hasErrors());

    ProfileParameters* player = addCurrentPlayer(L"Ann", -1);
    EXPECT_TRUE(press("NewGameButton"));
    EXPECT_EQ(player->getInt("LevelIndex"), 0);
    EXPECT_TRUE(log.contains("scenes/LoadingLevelScene.oscn"));

    log.clear();
    player->setInt("MaxUnlockedLevelIndex", 0);
    player->setInt("LevelIndex", 5);
    EXPECT_TRUE(press("NewGameButton"));
    EXPECT_EQ(player->getInt("LevelIndex"), 5);
    EXPECT_TRUE(log.contains("scenes/MapScene.oscn"));
    EXPECT_FALSE(log.contains("LoadingLevelScene"));
}

TEST_F(GMainMenuSceneTest, ButtonsOpenTheirScenesAndAMissingSceneLeavesTheMenuUsable) {
    manager->setScene(menu.get());
    manager->onTimer(0);
    struct Case {
        const char* button;
        const char* scene;  // the scene it tries to open, or null
    };
    const Case cases[] = {
        {"QuitButton", "scenes/QuitConfirmationScene.oscn"},
        {"ChangePlayerButton", "scenes/SelectPlayerScene.oscn"},
        {"CreditsButton", "scenes/CreditsScene.oscn"},
        {"OptionsButton", "scenes/OptionsScene.oscn"},
        {"AchievementsButton", "scenes/AchievementsScene.oscn"},
        {"Baloon", nullptr},
        {"BackButton", nullptr},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_TRUE(press(c.button)) << c.button;
        if (c.scene) {
            EXPECT_TRUE(log.contains(c.scene)) << c.button;
        }
        EXPECT_EQ(manager->getTopScene(), menu.get()) << c.button;
    }
    EXPECT_FALSE(press("Title"));
    EXPECT_FALSE(press("NewPlayerButton"));
}

TEST_F(GMainMenuSceneTest, ArrivalGreetsTheCurrentPlayerOrAsksForOne) {
    TextNode* welcome = menu->getWelcomeText();
    ASSERT_NE(welcome, nullptr);
    {
        LogCapture log;
        manager->setScene(menu.get());
        manager->onTimer(0);
        // No player: the list and the name input are asked for, and nobody is greeted.
        EXPECT_TRUE(log.contains("scenes/SelectPlayerScene.oscn"));
        EXPECT_TRUE(log.contains("scenes/SelectPlayerInputNameScene.oscn"));
        EXPECT_TRUE(welcome->getText().empty()) << stringc(welcome->getText()).c_str();
    }
    addCurrentPlayer(L"Zo\u00eb \u0160t\u011bp\u00e1nka", 3);
    LogCapture log;
    CountedRef<SceneActivatedEvent> activated(new SceneActivatedEvent(nullptr, menu.get(), false));
    EXPECT_TRUE(menu->onSceneActivated(activated.get()));
    EXPECT_NE(welcome->getText().find(L"Zo\u00eb \u0160t\u011bp\u00e1nka"), -1) << stringc(welcome->getText()).c_str();
    CountedRef<SceneTransitionEndEvent> shown(new SceneTransitionEndEvent(nullptr, menu.get(), false));
    EXPECT_TRUE(menu->onSceneEvent37(shown.get()));
    EXPECT_FALSE(log.contains("SelectPlayer"));
}

// Players kept from before, none of them active (the last one active was
// deleted): the list asks who is playing, without the first start's name
// input over it.
TEST_F(GMainMenuSceneTest, ArrivalWithPlayersButNoneActiveAsksWhoIsPlaying) {
    ProfileStore& store = getProfileStore();
    ASSERT_TRUE(store.addProfile(L"Ann"));
    ASSERT_TRUE(store.addProfile(L"Bob"));
    ASSERT_EQ(store.getCurrentProfile(), nullptr);
    LogCapture log;
    manager->setScene(menu.get());
    manager->onTimer(0);
    EXPECT_TRUE(log.contains("scenes/SelectPlayerScene.oscn"));
    EXPECT_FALSE(log.contains("scenes/SelectPlayerInputNameScene.oscn"));
}

// The greeting fits its box: a name of wide letters is cut short and ends
// in "...", while a name that fits is greeted whole.
TEST(WelcomeText, ANameTooWideForTheBoxIsCutWithAnEllipsis) {
    const std::string xml = [] {
        // Every letter advances 10, the space 5, "." 4.
        std::string font = "<Font Type=\"Bitmap\"><c c=\" \" r=\"0 0 0 0\" b=\"0 0\" a=\"5 0\" i=\"0\"/>"
                           "<c c=\".\" r=\"0 0 2 2\" b=\"1 4\" a=\"1 4\" i=\"0\"/>";
        for (char c = 'A'; c <= 'z'; ++c)
            if (std::isalpha(static_cast<unsigned char>(c)) || c == '!' || c == ',')
                font += std::string("<c c=\"") + c + "\" r=\"0 0 8 12\" b=\"1 4\" a=\"1 4\" i=\"0\"/>";
        font += "<c c=\",\" r=\"0 0 2 2\" b=\"1 4\" a=\"1 4\" i=\"0\"/><c c=\"!\" r=\"0 0 2 2\" b=\"1 4\" a=\"1 4\" i=\"0\"/>";
        return font + "</Font>";
    }();
    XmlReader reader(xml.data(), xml.size());
    while (reader.read() && reader.getNodeName() != L"Font") {
    }
    CountedRef<BitmapFont> font(new BitmapFont(CreationContext()));
    ASSERT_TRUE(font->readXml(reader));
    Dictionary dictionary;
    testing_support::TempDir dir;
    dir.write("words.xml", "<Dictionary><s n=\"MainMenu_WelcomeTxt\">Hi, #p!</s></Dictionary>");
    ASSERT_TRUE(dictionary.load(dir.file("words.xml").c_str()));
    CountedRef<TextNode> box(new TextNode(nullptr, nullptr, nullptr));
    box->setFont(font.get());
    box->setFontSize(font->getOriginalSize());
    box->setBounds(vector3df(100.0f, 20.0f, 0.0f));
    const auto width = [&](const stringw& text) { return font->getTextDimension(text, vector2df(0, 0)).X; };

    const struct {
        const wchar_t* name;
        const wchar_t* shown;
    } cases[] = {
        {L"Ann", L"Hi, Ann!"},
        {L"WWWWWWWWWWWWWWWWWWWW", nullptr},
        {L"Anna Maria Lee", nullptr},
    };
    for (const auto& c : cases) {
        const stringw shown = game::welcomeTextFor(c.name, dictionary, box.get());
        EXPECT_LE(width(shown), 100.0f) << stringc(shown).c_str();
        if (c.shown) {
            EXPECT_TRUE(shown == stringw(c.shown)) << stringc(shown).c_str();
            continue;
        }
        const std::wstring text(shown.c_str());
        ASSERT_GE(text.size(), 8u) << stringc(shown).c_str();
        EXPECT_EQ(text.substr(0, 4), L"Hi, ");
        EXPECT_EQ(text.substr(text.size() - 4), L"...!");
        // The cut keeps as much of the name as fits, without a blank before the dots.
        const std::wstring kept = text.substr(4, text.size() - 8);
        EXPECT_EQ(std::wstring(c.name).rfind(kept, 0), 0u) << stringc(shown).c_str();
        EXPECT_NE(kept.back(), L' ');
        const std::wstring longer = L"Hi, " + std::wstring(c.name).substr(0, kept.size() + 1) + L"...!";
        EXPECT_GT(width(stringw(longer.c_str())), 100.0f);
    }
}

TEST_F(GMainMenuSceneTest, ReturnFromALevelWithoutAClosingSequenceKeepsThePanel) {
    // This menu has neither the scroll nor its Back button, so nothing could
    // bring a hidden panel back.
    addCurrentPlayer(L"Ann", 0);
    CountedRef<game::GLevelCompletedScene> completed(new game::GLevelCompletedScene(nullptr, nullptr, nullptr));
    CountedRef<SceneActivatedEvent> activated(new SceneActivatedEvent(completed.get(), menu.get(), false));
    EXPECT_TRUE(menu->onSceneActivated(activated.get()));
    BaseNode* panel = menu->findChild(makeNameId("Scene"), 1);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getPosition(), vector3df(0, 0, 0));
}

TEST_F(GMainMenuSceneTest, TheEndOfTheGameRollsTheCreditsOnceThePlayerIsBackOnTheMenu) {
    struct Case {
        const char* what;
        int32_t level;  // the level whose results reveal the menu; 0: another scene does
        bool sequence;  // the menu has a closing sequence with its Back button
        bool creditsOnLanding;
        bool creditsAfterSequence;
    };
    const Case cases[] = {
        {"after the last level", 35, false, true, false},
        {"after the last level's closing sequence", 35, true, false, true},
        // A level started from the menu reveals it on the way to the map:
        // that is no ending, neither credits nor the closing sequence.
        {"after a first level, on the way to the map", 1, false, false, false},
        {"after a first level, with a sequence at hand", 1, true, false, false},
        {"back from another scene", 0, false, false, false},
        {"back from another scene with a sequence at hand", 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearPlayers();
        addCurrentPlayer(L"Ann", 38);
        CountedRef<GMainMenuScene> scene(new GMainMenuScene(nullptr, nullptr, nullptr));
        ControlNode* back = nullptr;
        if (c.sequence) addClosingSequence(scene.get(), back);
        scene->onLoaded();
        CountedRef<GMainMenuScene> other(new GMainMenuScene(nullptr, nullptr, nullptr));
        CountedRef<game::GLevelCompletedScene> completed;
        BaseNode* previous = other.get();
        if (c.level > 0) {
            completed = levelResults(c.level);
            previous = completed.get();
        }
        LogCapture log;
        CountedRef<SceneActivatedEvent> activated(new SceneActivatedEvent(previous, scene.get(), false));
        EXPECT_TRUE(scene->onSceneActivated(activated.get()));
        // The closing sequence shows its Back button only at the game's end.
        if (back) {
            EXPECT_EQ(back->isVisible(), c.level == 35);
        }
        CountedRef<SceneTransitionEndEvent> landed(new SceneTransitionEndEvent(previous, scene.get(), false));
        EXPECT_TRUE(scene->onSceneEvent37(landed.get()));
        // Without content the credits cannot open: the attempt is logged.
        EXPECT_EQ(log.contains("scenes/CreditsScene.oscn"), c.creditsOnLanding);
        if (c.sequence) {
            CountedRef<BaseNode> button(new BaseNode(nullptr, nullptr, nullptr));
            button->setName(makeNameId("BackButton"));
            CountedRef<NodePressedEvent> pressed(new NodePressedEvent(button.get()));
            EXPECT_TRUE(scene->onNodePressed(pressed.get()));
            EXPECT_EQ(log.contains("scenes/CreditsScene.oscn"), c.creditsAfterSequence);
        }
        // Once: landing there again rolls nothing more.
        EXPECT_FALSE(scene->areCreditsDue());
    }
}

TEST_F(GMainMenuSceneTest, AClosingSequenceThatLeavesTheMenuIsTreatedAsNone) {
    // Content may put a node with a life time over the closing sequence (an
    // effect that ends takes itself out of its parent); with nothing else
    // holding them its scroll and Back button would be freed under the menu.
    struct Case {
        const char* what;
        bool leavesBeforeArrival;  // else while it scrolls
        bool creditsOnLanding;
    };
    const Case cases[] = {
        {"gone while it scrolls: Back still folds it away and rolls the credits", false, false},
        {"gone before the menu comes back: no scroll, the credits roll at once", true, true},
    };
    addCurrentPlayer(L"Ann", 38);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountedRef<GMainMenuScene> scene(new GMainMenuScene(nullptr, nullptr, nullptr));
        BaseNode* panel = addChild(scene.get(), "Scene");
        ControlNode* back = nullptr;
        BaseNode* active = addClosingSequence(scene.get(), back);
        BaseNode* background = active->getParent();
        BaseNode* clip = addChild(active, "ClipNode");
        BaseNode* scroll = new EndlessScroll(nullptr, clip, nullptr);
        scroll->release();
        scene->onLoaded();
        // The menu holds what it bound besides its tree.
        EXPECT_GT(clip->getRefCount(), 1);

        if (c.leavesBeforeArrival) background->removeChild(active);
        CountedRef<game::GLevelCompletedScene> completed = lastLevelResults();
        LogCapture log;
        CountedRef<SceneActivatedEvent> activated(new SceneActivatedEvent(completed.get(), scene.get(), false));
        EXPECT_TRUE(scene->onSceneActivated(activated.get()));
        CountedRef<SceneTransitionEndEvent> landed(new SceneTransitionEndEvent(completed.get(), scene.get(), false));
        EXPECT_TRUE(scene->onSceneEvent37(landed.get()));
        EXPECT_EQ(log.contains("scenes/CreditsScene.oscn"), c.creditsOnLanding);
        EXPECT_EQ(panel->isVisible(), c.leavesBeforeArrival);
        if (!c.leavesBeforeArrival) {
            background->removeChild(active);
            CountedRef<BaseNode> button(new BaseNode(nullptr, nullptr, nullptr));
            button->setName(makeNameId("BackButton"));
            CountedRef<NodePressedEvent> pressed(new NodePressedEvent(button.get()));
            EXPECT_TRUE(scene->onNodePressed(pressed.get()));
            EXPECT_TRUE(log.contains("scenes/CreditsScene.oscn"));
        }
        // The panel is back either way; the credits are not due again.
        EXPECT_TRUE(panel->isVisible());
        EXPECT_FALSE(scene->areCreditsDue());
    }
}
