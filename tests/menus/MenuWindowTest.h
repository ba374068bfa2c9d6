#pragma once
// The menu scenes in a real OpenGL window over the built content tree, with
// the game object's managers and configuration: the fixture of the map, shop
// and comics window tests. The window is 1024 x 768 unless sized; in another
// shape the scenes are letterboxed as the game shows them, and clicks are
// given in virtual-screen units. Shots of chosen moments go to
// screenshots/<prefix><moment>.png in the test's folder; no player is left
// behind in the profile store.
#include "engine/content/CContentManager.h"
#include "engine/content/ProfileStore.h"
#include "engine/core/ControlNode.h"
#include "engine/core/Event.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/platform/EngineDevice.h"
#include "engine/platform/ImageManager.h"
#include "game/app/GGameApp.h"
#include "game/menus/GMainMenuScene.h"
#include "platform/DeviceTestSupport.h"
#include "support/DisplayTestSupport.h"
#include "support/GameWindowTestSupport.h"
#include "support/LogCapture.h"
#include "support/SetUpNeeds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace menu_window_test {

using namespace engine;

// A window size of a parameterised test and the prefix of its shots.
struct WindowSize {
    int32_t width;
    int32_t height;
    const char* shotPrefix;
};

// The named child right below the node; null without either.
inline BaseNode* child(BaseNode* parent, const char* name) {
    return parent ? parent->findChild(makeNameId(name), 1) : nullptr;
}

// The centre of a node on the virtual screen, where a click on it lands,
// whatever letterbox the scene manager is placed and scaled in.
inline vector2df virtualCentre(SceneManager* scenes, BaseNode* node) {
    const matrix4& m = node->getAbsoluteTransform();
    const vector3df& at = scenes->getPosition();
    const vector3df& scale = scenes->getScale();
    const vector3df bounds = node->getBounds();
    return vector2df((m[12] - at.X) / scale.X + bounds.X / 2, (m[13] - at.Y) / scale.Y + bounds.Y / 2);
}

// The middle of a button's face (the first part its look draws), in virtual
// units: the tutorial's window may stand shrunk, and its OK button's own
// bounds are not its face.
inline vector2df virtualFaceCentre(SceneManager* scenes, BaseNode* button) {
    float x = 0.0f, y = 0.0f;
    if (!device_test::buttonFaceCentre(button, x, y)) return virtualCentre(scenes, button);
    const vector3df& at = scenes->getPosition();
    const vector3df& scale = scenes->getScale();
    return vector2df((x - at.X) / scale.X, (y - at.Y) / scale.Y);
}

class MenuWindowTest : public ::testing::Test, protected device_test::GameWindow {
protected:
    MenuWindowTest(const wchar_t* caption, const char* shotPrefix, int32_t width = 1024, int32_t height = 768)
        : caption(caption), shotPrefix(shotPrefix), width(width), height(height) {}

    void SetUp() override {
        // Profiles the scenes save go to the test's own folder.
        dataHome = std::make_unique<testing_support::ScopedDataHome>(dataFolder.file("data"));
        const std::string missing = openWindow(device_test::builtContentTree(), caption, width, height);
        if (!missing.empty()) SKIP_OR_FAIL_UNDER_CI() << missing;
        app = std::make_unique<game::GGameApp>();
        app->createManagers(device.get());
        game::theGameApp = app.get();
        game::setGameServices(app.get());
        drawer->managers = {app->getSceneManager(0)};
        game::Letterbox box;
        if (game::computeLetterbox(width, height, box)) {
            app->getSceneManager(0)->setPosition(box.position);
            app->getSceneManager(0)->setScale(box.scale);
            offset = vector2df(box.position.X, box.position.Y);
            scale = vector2df(box.scale.X, box.scale.Y);
        }
        drawer->beforeEnd = [this] {
            if (shotName.empty()) return;
            CountedRef<Image> frame(device->createScreenShot());
            device_test::writeShot(device.get(), frame.get(), std::string("screenshots/") + shotPrefix + shotName + ".png");
            lastShot = frame;
            shotName.clear();
        };
        clearPlayers();
    }

    void TearDown() override {
        if (app) app->getSceneManager(0)->setScene(nullptr);
        start.reset();
        atlases.clear();
        lastShot.reset();
        game::theGameApp = nullptr;
        game::setGameServices(nullptr);
        app.reset();
        closeWindow();
        clearPlayers();
        dataHome.reset();
    }

    static void clearPlayers() {
        ProfileStore& store = getProfileStore();
        while (store.getProfileCount() > 0) store.removeProfile(0);
    }

    void loadContent() {
        CContentManager* content = app->getContentManager();
        ASSERT_NO_FATAL_FAILURE(device_test::loadIntroContent(device.get(), content, device_test::builtContentTree(), atlases));
        CountedRef<BaseNode> templates(content->loadSceneNode("scenes/TemplateCollection.oscn", false));
        auto* collection = nodeCast<TemplateCollectionNode>(templates.get());
        ASSERT_TRUE(collection);
        app->getSceneManager(0)->setTemplateCollection(collection);
        app->loadGameConfiguration();
    }

    // A new current player who has turned the tutorials off.
    static ProfileParameters* addPlayer(const wchar_t* name) {
        ProfileStore& store = getProfileStore();
        if (!store.addProfile(name)) return nullptr;
        store.selectProfile(store.getProfileCount() - 1);
        ProfileParameters* player = store.getCurrentProfile();
        player->setBool("ShowTutorialOn", false);
        return player;
    }

    // Content, the players named (the one at `active` current, none when it
    // is negative) and the main menu opened over an empty start scene.
    void openMainMenu(const std::vector<std::wstring>& players, int32_t active) {
        loadContent();
        if (::testing::Test::HasFatalFailure()) return;
        ProfileStore& store = getProfileStore();
        for (const std::wstring& name : players) ASSERT_TRUE(store.addProfile(name.c_str()));
        if (active >= 0) store.selectProfile(static_cast<uint32_t>(active));
        scenes = app->getSceneManager(0);
        const CreationContext context(app->getContentManager(), "");
        start = CountedRef<SceneNode>(new SceneNode(&context, nullptr, nullptr));
        ASSERT_TRUE(scenes->setScene(start.get()));
        menu = dynamic_cast<game::GMainMenuScene*>(start->openScene("scenes/MainMenuScene.oscn", true));
        ASSERT_NE(menu, nullptr);
    }

    // The key pressed and released, as the window delivers it.
    void key(int32_t code, wchar_t character = 0) {
        CountedRef<Event> down(new KeyDownEvent(character, code, false, false));
        device->deliverEvent(down.get());
        CountedRef<Event> up(new KeyUpEvent(character, code, false, false));
        device->deliverEvent(up.get());
    }
    void clickOn(BaseNode* node) { click(virtualCentre(scenes, node)); }

    void noErrorsLogged() {
        for (const auto& entry : log.entries()) EXPECT_LT(entry.level, LOG_ERROR) << entry.text << " " << entry.hint;
    }

    // Runs the steps frame by frame to their end; false (and a failure that
    // names the step) when the window closed first.
    bool play(std::vector<device_test::ScriptStep> steps) {
        device_test::FrameScript script(device.get(), std::move(steps));
        drawer->onFrame = [&] { script.onFrame(); };
        EXPECT_TRUE(device->run());
        drawer->onFrame = nullptr;
        EXPECT_TRUE(script.finished()) << "stopped at step " << script.current();
        return script.finished();
    }
    void click(const vector2df& at) {
        const vector2df window = toWindow(at);
        const int32_t x = static_cast<int32_t>(window.X), y = static_cast<int32_t>(window.Y);
        hover(at);
        CountedRef<Event> down(new LeftButtonDownEvent(x, y));
        device->deliverEvent(down.get());
        CountedRef<Event> up(new LeftButtonUpEvent(x, y));
        device->deliverEvent(up.get());
    }
    // Waits until a click at the point is one of its own, not the second
    // half of a double click with the click before it, as a player's next
    // click on the same spot is.
    device_test::ScriptStep clickable(const std::string& name, const vector2df& at) {
        return {name + " clickable", nullptr, [this, at] {
                    const vector2df window = toWindow(at);
                    return !device->isSecondClickAt(static_cast<int32_t>(window.X), static_cast<int32_t>(window.Y));
                }};
    }
    void hover(const vector2df& at) {
        const vector2df window = toWindow(at);
        CountedRef<Event> move(new MouseMoveEvent(static_cast<int32_t>(window.X), static_cast<int32_t>(window.Y)));
        device->deliverEvent(move.get());
    }
    vector2df toWindow(const vector2df& at) const {
        return vector2df(offset.X + at.X * scale.X, offset.Y + at.Y * scale.Y);
    }
    device_test::ScriptStep shot(std::string name) {
        return {std::string("shot ") + name, [this, name] { shotName = name; }, [this] { return shotName.empty(); }};
    }

    testing_support::TempDir dataFolder;
    std::unique_ptr<testing_support::ScopedDataHome> dataHome;
    testing_support::LogCapture log;
    std::unique_ptr<game::GGameApp> app;
    std::vector<CountedRef<Content>> atlases;
    CountedRef<SceneNode> start;
    // Set by openMainMenu.
    SceneManager* scenes = nullptr;
    game::GMainMenuScene* menu = nullptr;
    std::string shotName;
    CountedRef<Image> lastShot;

private:
    const wchar_t* caption;
    const char* shotPrefix;
    int32_t width;
    int32_t height;
    vector2df offset{0.0f, 0.0f};
    vector2df scale{1.0f, 1.0f};
};

}  // namespace menu_window_test
