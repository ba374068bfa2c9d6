// A player's name in every text that shows it: whatever the player typed
// ("%", a "%KEY%" of the texts, "#p") reaches the screen exactly as typed,
// and the game's words around it stay whole. Each place is filled by its
// scene and read as its box shows it (translated through the dictionary).
#include "engine/content/Dictionary.h"
#include "engine/content/ProfileStore.h"
#include "engine/controls/ListNode.h"
#include "engine/core/ControlNode.h"
#include "engine/core/Event.h"
#include "engine/core/TextConvert.h"
#include "engine/platform/EngineDevice.h"
#include "engine/visual/TextNode.h"
#include "game/config/LevelConfig.h"
#include "game/config/LevelScores.h"
#include "game/flow/GLevelCompletedScene.h"
#include "game/flow/GLevelObjectivesScene.h"
#include "game/level/GGameLevelScene.h"
#include "game/menus/GMainMenuScene.h"
#include "game/menus/GMiniCompletedScene.h"
#include "game/menus/GSelectPlayerScenes.h"
#include "support/GameAppTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace game;

namespace {

// The game's words as the shipped texts put them, each with the name where
// its "#p" stands.
const char* const kWords =
    "<Dictionary>"
    "<s n=\"Yes\">Yes</s>"
    "<s n=\"MainMenu_WelcomeTxt\">Welcome, #p!</s>"
    "<s n=\"SelectPlayer_WantDelete\">Delete #p and 100%% of their progress?</s>"
    "<s n=\"SelectPlayer_WantDeleteCurrent\">#p is playing now. Delete?</s>"
    "<s n=\"LevelCompleted_Done\">Well done, #p! The town is proud of you.</s>"
    "<s n=\"LevelCompleted_GameFinished\">That was the last level, #p: the whole game is finished!</s>"
    "<s n=\"MiniCompleted_DoneSilver\">Well done, #p! A silver star; score #p for the gold.</s>"
    "</Dictionary>\n";

// Names the node and hangs it under parent. release then drops the reference from new, leaving the
// parent's hold. The returned pointer is only used while the parent scene lives.
template <class N>
N* add(BaseNode* parent, const char* name, N* node) {
    node->setName(makeNameId(name));
    parent->addChild(node);
    node->release();
    return node;
}

// The scenes look their parts up under a child named "Scene". A bare ControlNode of that name
// stands in for the loaded panel.
BaseNode* panelOf(BaseNode* scene) { return add(scene, "Scene", new ControlNode(nullptr, nullptr, nullptr)); }

// A plain named text box under the panel, which the scene's onLoaded finds by its name.
TextNode* text(BaseNode* panel, const char* name) { return add(panel, name, new TextNode(nullptr, nullptr, nullptr)); }

// The activation event is handed straight to the scene, with no scene manager, so it fills its
// texts as when shown.
void activate(GBaseSceneNode& scene) {
    CountedRef<SceneActivatedEvent> event(new SceneActivatedEvent(nullptr, &scene, true));
    scene.onSceneActivated(event.get());
}

// A level scene of the number whose play scored 2500, as the level end leaves it.
CountedRef<GGameLevelScene> levelOf(int32_t number) {
    // Level 1 and level 35 are built the same way and differ only in number. Level 35's scene
    // shows the game-finished note checked below.
    CountedRef<GGameLevelScene> level(new GGameLevelScene(nullptr, nullptr, nullptr));
    auto* config = new GLevelConfig();
    config->name = stringw(number);
    config->levelNumber = number;
    config->score = 1500;
    config->expertScore = 2500;
    config->levelTime = 300;
    level->levelConfig = config;  // the scene releases its record
    level->playScore = 2500;
    level->scoreGained = 2500.0f;
    level->totalTimeMs = 65000.0f;
    return level;
}

class PlayerNameTextsTest : public testing_support::GameAppTest {
protected:
    void SetUp() override {
        // createApp(false) is followed by loading the fixture's own dictionary, so every text read
        // back is translated with kWords alone.
        enterFolder();
        createApp(false);
        dictionary = getEngine()->getDictionary();
        ASSERT_NE(dictionary, nullptr);
        ASSERT_TRUE(dictionary->load(folder.write("Dictionary.xml", kWords).c_str()));
        // The scenes translate through the current dictionary. Asserting it is this one keeps
        // shown() and the scenes on the same words.
        ASSERT_EQ(getCurrentDictionary(), dictionary);
    }
    void TearDown() override {
        // Emptying the dictionary keeps these words out of later tests in the program.
        if (dictionary) dictionary->clear();
        GameAppTest::TearDown();
    }
    // Only this player, and playing.
    void playAs(const std::wstring& name) {
        // Clearing first leaves the name as the only profile, so selecting index 0 makes it the
        // one playing.
        clearPlayers();
        ASSERT_TRUE(getProfileStore().addProfile(name.c_str()));
        getProfileStore().selectProfile(0);
    }
    // Passes a box's text through the dictionary once more, as it reaches the screen. A name
    // holding "%Yes%" would come out as "Yes" if it were left as a marker.
    std::wstring shown(const stringw& text) const { return dictionary->translate(text).c_str(); }

    Dictionary* dictionary = nullptr;
};

}  // namespace

TEST_F(PlayerNameTextsTest, ANameIsShownAsTypedWhereverItStands) {
    // Each place builds its scene afresh, so nothing from one name's run reaches the next.
    struct Place {
        const char* what;
        // What the place shows for the player who plays.
        std::function<std::wstring()> show;
        // What it must show with the name put in.
        std::function<std::wstring(const std::wstring&)> expected;
    };
    const std::vector<Place> places = {
        {"the player list",
         [&] {
             CountedRef<GSelectPlayerScene> scene(new GSelectPlayerScene(nullptr, nullptr, nullptr));
             add(panelOf(scene.get()), "PlayersList", new ListNode(nullptr, nullptr, nullptr));
             scene->onLoaded();
             // fillList(true) fills the list from the store, whose only row is the playing player,
             // so row 0's first text is the name.
             scene->fillList(true);
             const ListItem* row = scene->getPlayersList()->getItem(0);
             return row && row->texts.size() > 0 ? shown(row->texts[0]) : std::wstring(L"<no row>");
         },
         [](const std::wstring& name) { return name; }},
        {"the greeting",
         [&] {
             CountedRef<GMainMenuScene> menu(new GMainMenuScene(nullptr, nullptr, nullptr));
             text(panelOf(menu.get()), "WelcomeText");
             menu->onLoaded();
             menu->updateWelcomeText();
             return shown(menu->getWelcomeText()->getText());
         },
         [](const std::wstring& name) { return L"Welcome, " + name + L"!"; }},
        {"the level intro",
         [&] {
             // The player's level index is set to 0 before the objectives scene reads it on
             // activation.
             getProfileStore().getCurrentProfile()->setInt("LevelIndex", 0);
             CountedRef<GLevelObjectivesScene> scene(new GLevelObjectivesScene(nullptr, nullptr, nullptr));
             text(panelOf(scene.get()), "WelcomeText");
             scene->onLoaded();
             CountedRef<GGameLevelScene> level = levelOf(1);
             scene->setLevelScene(level.get());
             activate(*scene);
             return shown(scene->getWelcomeText()->getText());
         },
         [](const std::wstring& name) { return L"Welcome, " + name + L"!"; }},
        {"\"Level completed!\"",
         [&] {
             CountedRef<GLevelCompletedScene> scene(new GLevelCompletedScene(nullptr, nullptr, nullptr));
             text(panelOf(scene.get()), "DoneText");
             scene->onLoaded();
             CountedRef<GGameLevelScene> level = levelOf(1);
             scene->setLevelScene(level.get());
             activate(*scene);
             return shown(scene->getDoneText()->getText());
         },
         [](const std::wstring& name) { return L"Well done, " + name + L"! The town is proud of you."; }},
        {"the last level's \"Level completed!\"",
         [&] {
             CountedRef<GLevelCompletedScene> scene(new GLevelCompletedScene(nullptr, nullptr, nullptr));
             text(panelOf(scene.get()), "NoteText");
             scene->onLoaded();
             CountedRef<GGameLevelScene> level = levelOf(35);
             scene->setLevelScene(level.get());
             activate(*scene);
             return shown(scene->getNoteText()->getText());
         },
         [](const std::wstring& name) { return L"That was the last level, " + name + L": the whole game is finished!"; }},
        {"the mini-game results",
         [&] {
             CountedRef<GMiniCompletedScene> scene(new GMiniCompletedScene(nullptr, nullptr, nullptr));
             text(panelOf(scene.get()), "DoneText");
             scene->onLoaded();
             // A standing of 700 lies between the targets of 600 and 1200, which gives the silver
             // text. Its second "#p" takes the gold score: 1200 is expected as "1,200".
             GLevelScore targets;
             targets.Score = 600;
             targets.ExpertScore = 1200;
             scene->setResults(90000, 30000, 700);
             scene->setStanding(700, 700, targets);
             activate(*scene);
             return shown(scene->getDoneText()->getText());
         },
         [](const std::wstring& name) { return L"Well done, " + name + L"! A silver star; score 1,200 for the gold."; }},
        {"the delete question for another player",
         [&] {
             // Another player is added at index 1 and made current, so the named player at row 0
             // is not the one playing and the plain question is asked.
             ProfileStore& store = getProfileStore();
             ProfileParameters* playing = store.getCurrentProfile();
             const bool added = store.addProfile(L"Someone else");
             store.selectProfile(1);
             CountedRef<GSelectPlayerScene> scene(new GSelectPlayerScene(nullptr, nullptr, nullptr));
             add(panelOf(scene.get()), "PlayersList", new ListNode(nullptr, nullptr, nullptr));
             scene->onLoaded();
             scene->fillList(false);
             scene->getPlayersList()->selectItem(0, true);
             const std::wstring question = shown(scene->deleteQuestion());
             // The extra player is removed only if it was added. The original player is then
             // selected again by pointer, so later places see the same state.
             if (added) store.removeProfile(1);
             for (uint32_t i = 0; i < store.getProfileCount(); ++i)
                 if (store.getProfile(i) == playing) store.selectProfile(i);
             return question;
         },
         [](const std::wstring& name) { return L"Delete " + name + L" and 100% of their progress?"; }},
        {"the delete question for the one playing",
         [&] {
             // The named player is the only profile and is current, so the question comes from the
             // "playing now" words.
             CountedRef<GSelectPlayerScene> scene(new GSelectPlayerScene(nullptr, nullptr, nullptr));
             add(panelOf(scene.get()), "PlayersList", new ListNode(nullptr, nullptr, nullptr));
             scene->onLoaded();
             scene->fillList(true);
             return shown(scene->deleteQuestion());
         },
         [](const std::wstring& name) { return name + L" is playing now. Delete?"; }},
    };
    // The markers of the texts, alone, together and around the words.
    const std::wstring names[] = {
        L"Ann",   L"%Yes% #p 50%", L"%",         L"%%",      L"50%",  L"%Yes%", L"%MainMenu_WelcomeTxt%",
        L"#p",    L"#p#p #p",      L"a%b%c",     L"% Anna",  L"Anna %", L"100%% sure", L"%Nope%",
    };
    // Each name replaces the whole store before every place is read, and the trace shows the name
    // on a failure.
    for (const std::wstring& name : names) {
        SCOPED_TRACE(narrow(stringw(name.c_str())).c_str());
        playAs(name);
        ASSERT_NE(getProfileStore().getCurrentProfile(), nullptr);
        for (const Place& place : places) {
            SCOPED_TRACE(place.what);
            // The expected delete text has "100%" where the dictionary holds "100%%": the
            // dictionary yields one "%" for two.
            EXPECT_EQ(place.show(), place.expected(name));
        }
    }
}
