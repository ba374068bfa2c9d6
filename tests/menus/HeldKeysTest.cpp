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
#include "game/common/PlaceContent.h"
#include "game/flow/GHelpScene.h"
#include "game/flow/GLevelCompletedScene.h"
#include "game/menus/GAchievementsScene.h"
#include "game/menus/GComicsScene.h"
#include "game/menus/GCreditsScene.h"
#include "game/menus/GMapScene.h"
#include "game/menus/GMiniCompletedScene.h"
#include "game/menus/GOptionsScene.h"
#include "game/menus/GQuitConfirmationScene.h"
#include "game/menus/GSelectPlayerScenes.h"
#include "game/menus/GShopScene.h"
#include "menus/MenuFixtures.h"
#include "support/GameAppTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A screen of the game and the key it acts on at its release.
struct Screen {
    const char* name;
    SceneNode* (*make)(const CreationContext* context);
    int32_t key;
};

template <class T>
SceneNode* make(const CreationContext* context) {
    return new T(context, nullptr, nullptr);
}

const Screen kScreens[] = {
    {"the map", &make<game::GMapScene>, KeyCode::Escape},
    {"the shop", &make<game::GShopScene>, KeyCode::Escape},
    {"Options", &make<game::GOptionsScene>, KeyCode::Escape},
    {"Achievements", &make<game::GAchievementsScene>, KeyCode::Escape},
    {"Credits", &make<game::GCreditsScene>, KeyCode::Escape},
    {"Help", &make<game::GHelpScene>, KeyCode::Escape},
    {"a comic", &make<game::GComicsScene>, KeyCode::Escape},
    {"Level completed!", &make<game::GLevelCompletedScene>, KeyCode::Enter},
    {"the mini-game results", &make<game::GMiniCompletedScene>, KeyCode::Enter},
    {"the player list", &make<game::GSelectPlayerScene>, KeyCode::Enter},
    {"the name entry", &make<game::GSelectPlayerInputNameScene>, KeyCode::Escape},
    {"the quit question", &make<game::GQuitConfirmationScene>, KeyCode::Escape},
};

class HeldKeysTest : public testing_support::GameAppTest {
protected:
    void SetUp() override {
        // What other tests of the program left to tell would come over the
        // screens as notices of its own.
        clearContentProblems();
        getProfileStore().takeNotice();
        std::string address;
        getEngine()->takeFailedURL(address);
        // Their notice box among them.
        folder.write("scenes/TemplateCollection.oscn", menu_tests::map_scene::kTemplates);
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
        CountedRef<SceneNode> opened(screen.make(&context()));
        if (!top()->pushScene(opened.get(), true)) return nullptr;
        settle();
        return opened.get();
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
        reportContentProblem(std::string("sounds/") + screen.name + ".ogg");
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

// The notices drawn plainly, without the content: the start's word on a
// damaged file, and a place refused for a damaged file of its own. A key that
// was already down when one opened is not its own: held on, repeating, and
// released half a second to two seconds later, it leaves the notice standing;
// a new press of the key closes it.
TEST_F(HeldKeysTest, APlainNoticeTakesNoKeyThatWasDownBeforeItOpened) {
    struct Forget {
        ~Forget() { clearContentProblems(); }
    } forget;
    struct Notice {
        const char* name;
        std::function<void()> open;
    };
    const Notice notices[] = {
        {"the start's", [&] { app->getNotices().tellDamagedAtStart({"sounds/Held.ogg"}); }},
        {"a place's refusal",
         [&] {
             noteContentCheckedDamaged("levels/level3/Level.oscn", ContentProblemEffect::NotStarted);
             ASSERT_TRUE(game::refusePlaceWithDamagedFile("level3"));
         }},
    };
    const int32_t keys[] = {KeyCode::Escape, KeyCode::Enter, KeyCode::Space};
    const uint32_t heldMs[] = {500, 1000, 2000};
    SceneNode* map = open(kScreens[0]);
    ASSERT_NE(map, nullptr);
    for (const Notice& notice : notices) {
        for (const int32_t code : keys) {
            for (const uint32_t ms : heldMs) {
                SCOPED_TRACE(std::string(notice.name) + ", key " + std::to_string(code) + ", held " +
                             std::to_string(ms) + " ms");
                clearContentProblems();
                key(true, code);
                notice.open();
                ASSERT_TRUE(runUntil([&] { return app->getNotices().getPlainNotice() != nullptr; }, 2000));
                // The keyboard repeats the held key until its release.
                for (uint32_t held = 0; held < ms; held += 40) key(true, code);
                EXPECT_NE(app->getNotices().getPlainNotice(), nullptr) << "closed by the key's repeats";
                key(false, code);
                EXPECT_NE(app->getNotices().getPlainNotice(), nullptr) << "closed by the key's release";
                // A press of its own closes it.
                key(true, code);
                EXPECT_EQ(app->getNotices().getPlainNotice(), nullptr) << "a new press closes it";
                key(false, code);
                app->getNotices().closePlainNotice();
                EXPECT_TRUE(standsOnTop(map));
            }
        }
    }
}
