// The shipped options in a real OpenGL window of 1024 x 768 and of 800 x 600,
// as a window, after switching to full screen and back: each row's icon
// stands in front of the panel. A part drawn at the panel's own depth goes
// before or behind it by where their textures lie in memory, which every new
// window changes, so icons came and went with the window. Frames go to
// screenshots/options-<size>-<moment>.png in the test's folder for people to
// look at.
#include "engine/content/ProfileStore.h"
#include "engine/controls/ButtonNode.h"
#include "engine/core/Event.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/EngineDevice.h"
#include "engine/platform/Image.h"
#include "game/menus/GOptionsScene.h"
#include "menus/MenuWindowTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

using device_test::waitStep;
using Size = std::pair<int32_t, int32_t>;

const char* const kIcons[] = {"SoundIcon", "MusicIcon", "ScreenIcon", "PointerIcon"};

// The fixture keeps the prefix's pointer: one lasting text per size.
const char* prefixOf(const Size& size) {
    static const std::string big = "options-1024x768-", small = "options-800x600-";
    return size.first == 1024 ? big.c_str() : small.c_str();
}

// The display switch as the game object makes it (a desktop-sized window,
// the letterbox fitted to it), on the test's own OpenGL window.
class WindowOutlet : public game::OptionsOutlet {
public:
    WindowOutlet(EngineDevice* device, game::GGameApp* app, int32_t width, int32_t height)
        : device_(device), app_(app), width_(width), height_(height) {}
    void applySoundSettings() override {}
    void playCue(const char*, bool) override {}
    void applyCursor(bool, IContentManager*) override {}
    bool applyFullScreen(bool fullscreen) override {
        DeviceParameters parameters = device_test::openGLWindowParameters();
        parameters.windowWidth = width_;
        parameters.windowHeight = height_;
        parameters.fullscreen = fullscreen;
        parameters.desktopSize = true;
        if (!device_->applyVideoParameters(parameters)) return false;
        app_->updateLetterbox();
        return true;
    }

private:
    EngineDevice* device_;
    game::GGameApp* app_;
    int32_t width_, height_;
};

class OptionsXvfbTest : public menu_window_test::MenuWindowTest, public ::testing::WithParamInterface<Size> {
protected:
    OptionsXvfbTest()
        : MenuWindowTest(L"Lodgeroo options", prefixOf(GetParam()), GetParam().first, GetParam().second) {}

    // The full-screen switch pressed, as the scene takes a press of it.
    static void toggle(game::GOptionsScene* options) {
        CountedRef<NodePressedEvent> pressed(new NodePressedEvent(options->getFullscreenButton()));
        options->onNodePressed(pressed.get());
    }

    // What is wrong with the icons, one line each; empty when each stands in
    // front of the panel, as drawn in the window of the moment.
    std::string iconFaults(game::GOptionsScene* options) {
        std::string faults;
        BaseNode* panel = options->findChild(makeNameId("Panel"), -1);
        if (!panel) return "no panel\n";
        const float panelDepth = panel->getAbsoluteTransform()[14];
        for (const char* name : kIcons) {
            BaseNode* icon = options->findChild(makeNameId(name), -1);
            if (!icon) {
                faults += std::string(name) + " is missing\n";
                continue;
            }
            if (icon->getAbsoluteTransform()[14] <= panelDepth) faults += std::string(name) + " is not in front of the panel\n";
        }
        return faults;
    }
};

}  // namespace

TEST_P(OptionsXvfbTest, RowIconsShowInAWindowAndAfterSwitchingFullScreen) {
    loadContent();
    if (HasFatalFailure()) return;
    ASSERT_NE(addPlayer(L"Ann"), nullptr);
    // The shared profile outlives the tests of the program: the options open
    // as a window.
    ProfileParameters* common = getProfileStore().getCommonProfile();
    ASSERT_NE(common, nullptr);
    common->setBool("FullScreen", false);
    SceneManager* scenes = app->getSceneManager(0);
    const CreationContext context(app->getContentManager(), "");
    start = CountedRef<SceneNode>(new SceneNode(&context, nullptr, nullptr));
    ASSERT_TRUE(scenes->setScene(start.get()));
    auto* options = dynamic_cast<game::GOptionsScene*>(start->openScene("scenes/OptionsScene.oscn", false));
    ASSERT_NE(options, nullptr);
    options->setOutlet(std::unique_ptr<game::OptionsOutlet>(
        new WindowOutlet(device.get(), app.get(), GetParam().first, GetParam().second)));
    ButtonNode* fullscreen = options->getFullscreenButton();
    ASSERT_NE(fullscreen, nullptr);

    std::string windowFaults, fullFaults, backFaults;
    int32_t fullWidth = 0;
    const std::vector<device_test::ScriptStep> steps = {
        {"options open", nullptr,
         [&] {
             return drawer->frames >= 3 && scenes->getTopScene() == options &&
                    !game::GOptionsScene::isShownOn(fullscreen);
         }},
        {"pointer away", [&] { device->deliverEvent(CountedRef<Event>(new MouseMoveEvent(2, 2)).get()); },
         [] { return true; }},
        waitStep("options shown", 800),
        shot("window"),
        {"check window", [&] { windowFaults = iconFaults(options); }, [] { return true; }},
        {"full screen", [&] { toggle(options); }, [&] { return game::GOptionsScene::isShownOn(fullscreen); }},
        {"pointer off", [&] { device->deliverEvent(CountedRef<Event>(new MouseMoveEvent(2, 2)).get()); },
         [] { return true; }},
        waitStep("full screen shown", 800),
        shot("fullscreen"),
        {"check full screen",
         [&] {
             fullFaults = iconFaults(options);
             fullWidth = lastShot ? lastShot->getWidth() : 0;
         },
         [] { return true; }},
        {"window again", [&] { toggle(options); }, [&] { return !game::GOptionsScene::isShownOn(fullscreen); }},
        {"pointer off again", [&] { device->deliverEvent(CountedRef<Event>(new MouseMoveEvent(2, 2)).get()); },
         [] { return true; }},
        waitStep("window shown", 800),
        shot("window-again"),
        {"check window again", [&] { backFaults = iconFaults(options); }, [] { return true; }}};
    ASSERT_TRUE(play(steps));
    EXPECT_EQ(windowFaults, "");
    EXPECT_EQ(fullFaults, "");
    EXPECT_EQ(backFaults, "");
    // Full screen is the desktop's size, not the window's.
    EXPECT_NE(fullWidth, GetParam().first);
    EXPECT_TRUE(common->getBool("FullScreen") == false);
    for (const auto& entry : log.entries()) EXPECT_LT(entry.level, LOG_ERROR) << entry.text << " " << entry.hint;
}

INSTANTIATE_TEST_SUITE_P(Sizes, OptionsXvfbTest, ::testing::Values(Size(1024, 768), Size(800, 600)),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });
