// Every screen that acts on a key's release, on the game object's scene
// manager without a window, with the key held across several frames: the
// release acts only on the screen that received the press, and only while
// that screen stayed on top. A notice that the press closed leaves nothing
// for the screen beneath, and a screen opened while the key was held does not
// take the release for its own; a tap still acts.
#include "engine/content/ProfileStore.h"
#include "engine/core/ContentProblems.h"
#include "engine/core/Event.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/EngineDevice.h"
#include "support/GameAppTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

const char* const kTemplates = R"(<?xml version="1.0"?>
<SceneNode Type="TemplateCollectionNode">
  <SceneNode Type="SceneNode"><Properties><string Name="Name" Value="MessageBox1Button"/></Properties>
    <SceneNode Type="TextNode"><Properties><string Name="Name" Value="TitleText"/></Properties></SceneNode>
    <SceneNode Type="TextNode"><Properties><string Name="Name" Value="BodyText"/></Properties></SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="Button"/></Properties></SceneNode>
  </SceneNode>
</SceneNode>)";

// A screen of the game and the key it acts on at its release.
struct Screen {
    const char* name;
    const char* type;
    int32_t key;
};

const Screen kScreens[] = {
    {"the map", "GMapScene", KeyCode::Escape},
    {"the shop", "GShopScene", KeyCode::Escape},
    {"Options", "GOptionsScene", KeyCode::Escape},
    {"Achievements", "GAchievementsScene", KeyCode::Escape},
    {"Credits", "GCreditsScene", KeyCode::Escape},
    {"Help", "GHelpScene", KeyCode::Escape},
    {"a comic", "GComicsScene", KeyCode::Escape},
    {"Level completed!", "GLevelCompletedScene", KeyCode::Enter},
    {"the mini-game results", "GMiniCompletedScene", KeyCode::Enter},
    {"the player list", "GSelectPlayerScene", KeyCode::Enter},
    {"the name entry", "GSelectPlayerInputNameScene", KeyCode::Escape},
    {"the quit question", "GQuitConfirmationScene", KeyCode::Escape},
};

std::string sceneFile(const Screen& screen) { return std::string("scenes/") + screen.type + ".oscn"; }

class HeldKeysTest : public testing_support::GameAppTest {
protected:
    void SetUp() override {
        // What other tests of the program left to tell would come over the
        // screens as notices of its own.
        clearContentProblems();
        getProfileStore().takeNotice();
        std::string address;
        getEngine()->takeFailedURL(address);
        folder.write("scenes/TemplateCollection.oscn", kTemplates);
        for (const Screen& screen : kScreens)
            folder.write(sceneFile(screen), std::string("<?xml version=\"1.0\"?><SceneNode Type=\"") + screen.type +
                                                "\"/>");
        enterFolder();
        createApp(false);
        // The game object takes input first, as in the game: its plain
        // notices are closed by a key's press.
        getEngine()->addEventReceiver(app.get(), 0);
        useTemplates("scenes/TemplateCollection.oscn");
        addPlayer();
        showStart(new game::GBaseSceneNode(&context(), nullptr, nullptr));
    }
    void TearDown() override {
        if (app) getEngine()->removeEventReceiver(app.get());
        clearContentProblems();
        GameAppTest::TearDown();
    }

    // Opens the screen over the top and lets it settle.
    SceneNode* open(const Screen& screen) {
        SceneNode* opened = top()->openScene(sceneFile(screen).c_str(), true);
        settle();
        return opened;
    }
    void backToStart() {
        manager()->setScene(start.get());
        settle();
    }
    // Long enough for every opening and closing to end.
    void settle() { advance(2000); }
    // A key as the window hands it over, then a few frames.
    void key(bool down, int32_t code) {
        CountedRef<Event> event(down ? static_cast<Event*>(new KeyDownEvent(0, code, false, false))
                                     : static_cast<Event*>(new KeyUpEvent(0, code, false, false)));
        getEngine()->deliverEvent(event.get());
        advance(40);
    }
    // A key held across many frames, repeating as a held key does, with
    // something happening while it is held.
    void hold(int32_t code, const std::function<void()>& meanwhile) {
        key(true, code);
        for (int repeat = 0; repeat < 3; ++repeat) key(true, code);
        meanwhile();
        for (int repeat = 0; repeat < 3; ++repeat) key(true, code);
        key(false, code);
    }
    // A notice drawn plainly over the screen, as the game tells a file it
    // could not use (each file is told once); a key's press closes it.
    bool plainNotice(const Screen& screen) {
        reportContentProblem(std::string("sounds/") + screen.type + ".ogg");
        return runUntil([&] { return app->getNotices().getPlainNotice() != nullptr; }, 2000);
    }
    // A notice box over the screen; a key's release closes it.
    SceneNode* boxNotice(SceneNode* over) {
        array<stringw> buttons;
        buttons.push_back(L"OK");
        SceneNode* box = over->showMessageBox(makeNameId("MessageBox1Button"), buttons, L"Title", L"Body");
        settle();
        return box;
    }
    // Whether the screen stands on top with nothing under way to change that.
    bool standsOnTop(SceneNode* screen) {
        settle();
        return top() == screen && manager()->getDeferredChangeCount() == 0 && !manager()->isBusy(screen);
    }
};

}  // namespace

TEST_F(HeldKeysTest, AKeyActsOnlyOnTheScreenThatReceivedItsPressWhileThatStayedOnTop) {
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        // A tap acts as it always did.
        SceneNode* shown = open(screen);
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(top(), shown);
        key(true, screen.key);
        key(false, screen.key);
        settle();
        EXPECT_NE(top(), shown) << "a tap acts";
        backToStart();

        // A notice over the screen, closed by the press: nothing of the key
        // reaches the screen beneath.
        shown = open(screen);
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(plainNotice(screen));
        hold(screen.key, [&] { EXPECT_EQ(app->getNotices().getPlainNotice(), nullptr) << "the press closes it"; });
        EXPECT_TRUE(standsOnTop(shown)) << "the screen beneath a notice the press closed";
        backToStart();

        // A notice box over the screen, closed by the release: the screen
        // beneath stays too.
        shown = open(screen);
        ASSERT_NE(shown, nullptr);
        SceneNode* box = boxNotice(shown);
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(top(), box);
        hold(screen.key, [] {});
        EXPECT_TRUE(standsOnTop(shown)) << "the screen beneath a box the release closed";
        backToStart();

        // The key pressed on a screen that does nothing with it, held while
        // this screen opens: the new screen stays.
        hold(screen.key, [&] { shown = open(screen); });
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(standsOnTop(shown)) << "a screen opened while the key was held";
        backToStart();
    }
}
