// Leaving the real program from the player panels, with the shipped content,
// in full screen (no title bar to close it with): a first start whose name
// entry is cancelled, and a start whose saved progress could not be read,
// leave the player on an empty player list. Esc there, or its Quit, asks
// whether to leave, and Yes ends the program. The web page button where the
// desktop cannot open the page tells the address instead. Screens go to
// screenshots/player-panels-<moment>-<width>.png.
#include "app/ProgramTestSupport.h"
#include "support/DisplayTestSupport.h"
#include "support/SetUpNeeds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace program_test;
namespace fs = std::filesystem;

namespace {

struct ScreenSize {
    int width;
    int height;
};

class PlayerPanelsExitTest : public ::testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override {
        shipped = fs::path(LODGEROO_PROGRAM).parent_path() / "assets";
        fs::create_directories(root.file("runtime"));
        fs::create_directories(root.file("home"));
        fs::create_directories(root.file("data/Brightwick/Lodgeroo"));
        fs::create_directories(root.file("bin"));
    }

    bool startServer() { return startPrivateDisplay(server, probe, GetParam().width, GetParam().height); }

    // The program finds only the test's own tools on its path: an opener of
    // web pages that finds no browser, as on a desktop without one.
    std::vector<std::string> environment() {
        const std::string opener = root.file("bin/xdg-open");
        std::ofstream(opener) << "#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\nexit 3\n";
        fs::permissions(opener, fs::perms::owner_all);
        return {"DISPLAY=" + server->display(), "XDG_DATA_HOME=" + root.file("data"),
                "XDG_RUNTIME_DIR=" + root.file("runtime"), "HOME=" + root.file("home"), "ALSOFT_DRIVERS=null",
                "ENGINE_DEBUG_LOG=1", "PATH=" + root.file("bin")};
    }

    // Full screen: the 4:3 picture fills the 4:3 screen, scaled.
    int screenX(float x) const { return static_cast<int>(x * GetParam().width / 1024.0f); }
    int screenY(float y) const { return static_cast<int>(y * GetParam().height / 768.0f); }

    std::string shot(const std::string& moment) const {
        return "screenshots/player-panels-" + moment + "-" + std::to_string(GetParam().width) + ".png";
    }

    void start() {
        game = std::make_unique<ProgramRun>(LODGEROO_PROGRAM, environment(), root.file("game.log"));
        ASSERT_TRUE(game->started());
        ASSERT_TRUE(waitUntil([&] { return (window = instanceWindow(root.file("runtime"))) != 0; }))
            << game->log();
    }

    // Presses a key until the program logs `report` once more (a key is
    // dropped while the scene on top is still opening).
    void pressKey(const std::string& key, const std::string& report) {
        const size_t before = game->countInLog(report);
        ASSERT_TRUE(waitUntil([&] {
            xdotool(server->display(), root.file("xdotool.log"), {"key", key});
            return seenWithin(1500, [&] { return game->countInLog(report) > before; });
        })) << "no " << report << " after " << key << "\n" << game->log();
    }

    // Points at a node of a shipped scene file until the scene on top takes
    // it (it is at rest then), saves the screen when asked, then clicks it
    // until the program logs `report` once more.
    void press(const std::string& file, const std::string& node, const std::string& report,
               const std::string& moment = std::string()) {
        const bool messageBox = node.rfind("MessageBox1Button/", 0) == 0;
        Box at;
        ASSERT_TRUE(findNode(shipped.string(), file, node, at)) << node << " in " << file;
        const int x = screenX(static_cast<float>(at.centreX())), y = screenY(static_cast<float>(at.centreY()));
        const std::string name = node.substr(node.rfind('/') + 1);
        const size_t hovered = game->countInLog("Node was hovered: " + name);
        if (!messageBox) {
            ASSERT_TRUE(waitUntil([&] {
                xdotool(server->display(), root.file("xdotool.log"),
                        {"mousemove", std::to_string(x - 3), std::to_string(y)});
                xdotool(server->display(), root.file("xdotool.log"), {"mousemove", std::to_string(x), std::to_string(y)});
                return seenWithin(1000, [&] { return game->countInLog("Node was hovered: " + name) > hovered; });
            })) << "the scene on top never took the pointer over " << node << "\n" << game->log();
        } else {
            ASSERT_NO_FATAL_FAILURE(waitForSettledBox());
        }
        if (!moment.empty()) {
            Frame frame;
            ASSERT_TRUE(probe->capture(window, frame.pixels, frame.width, frame.height));
            frame.save(shot(moment));
        }
        const size_t before = game->countInLog(report);
        ASSERT_TRUE(waitUntil([&] {
            clickAt(server->display(), root.file("xdotool.log"), x, y);
            return seenWithin(1500, [&] { return game->countInLog(report) > before; });
        })) << "no " << report << " after clicks at " << x << ", " << y << "\n" << game->log();
    }

    // A message box tells nothing of its hovers: it has opened once its
    // panel stays the same over two new frames in a row (the street behind
    // it never stands still, so a new frame shows in a changed capture).
    void waitForSettledBox() {
        Box panel;
        ASSERT_TRUE(findNode(shipped.string(), "scenes/TemplateCollection.oscn", "MessageBox1Button/Panel", panel));
        const int x0 = screenX(panel.x), x1 = screenX(panel.x + panel.width);
        const int y0 = screenY(panel.y), y1 = screenY(panel.y + panel.height);
        const auto samePanel = [&](const Frame& a, const Frame& b) {
            if (a.pixels.empty() || a.width != b.width || a.height != b.height) return false;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    if (a.at(x, y) != b.at(x, y)) return false;
            return true;
        };
        Frame previous, next;
        int steadyFrames = 0;
        ASSERT_TRUE(waitUntil([&] {
            if (!probe->capture(window, next.pixels, next.width, next.height)) return false;
            if (!previous.pixels.empty() && next.pixels == previous.pixels) return false;  // no new frame yet
            steadyFrames = samePanel(previous, next) ? steadyFrames + 1 : 0;
            previous = next;
            return steadyFrames >= 2;
        })) << game->log();
    }

    // Yes of the quit question ends the program, as it should, with 0.
    void answerYesAndExpectTheProgramToEnd() {
        Box yes;
        ASSERT_TRUE(findNode(shipped.string(), "scenes/QuitConfirmationScene.oscn", "YesButton", yes));
        const int x = screenX(static_cast<float>(yes.centreX())), y = screenY(static_cast<float>(yes.centreY()));
        int status = -2;
        ASSERT_TRUE(waitUntil([&] {
            clickAt(server->display(), root.file("xdotool.log"), x, y);
            return seenWithin(1500, [&] { return game->hasEnded(status); });
        })) << "still running after clicks on Yes at " << x << ", " << y << "\n" << game->log();
        EXPECT_EQ(status, 0) << game->log();
    }

    testing_support::TempDir root;
    fs::path shipped;
    std::unique_ptr<XServer> server;
    std::unique_ptr<device_test::XProbe> probe;
    std::unique_ptr<ProgramRun> game;
    uint64_t window = 0;
};

const char* const kInputNameLoaded = "Loaded scene node: scenes/SelectPlayerInputNameScene.oscn";
const char* const kQuestionLoaded = "Loaded scene node: scenes/QuitConfirmationScene.oscn";

#define NEEDS_SHIPPED_CONTENT_AND_SERVER()                                                        \
    if (!fs::exists(shipped / "scenes/MainMenuScene.oscn"))                                       \
        SKIP_OR_FAIL_UNDER_CI() << "the content was not built beside " << LODGEROO_PROGRAM;       \
    if (!startServer()) SKIP_OR_FAIL_UNDER_CI() << "no X server: Xvfb could not be started"

}  // namespace

// Esc backs out of the name entry to the empty list; Esc there, where nobody
// can be chosen, asks whether to leave; No keeps the game, the list's Quit
// asks again, and Yes ends it.
TEST_P(PlayerPanelsExitTest, AFirstStartWithoutANameCanBeLeft) {
    NEEDS_SHIPPED_CONTENT_AND_SERVER();
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitUntil([&] { return game->countInLog(kInputNameLoaded) > 0; })) << game->log();
    // The first Esc that the name entry takes closes it; the next one, on the
    // list, opens the question.
    ASSERT_NO_FATAL_FAILURE(pressKey("Escape", kQuestionLoaded));
    ASSERT_NO_FATAL_FAILURE(
        press("scenes/QuitConfirmationScene.oscn", "NoButton", "Node was pressed: NoButton", "question"));
    ASSERT_NO_FATAL_FAILURE(press("scenes/SelectPlayerScene.oscn", "QuitButton", "Node was pressed: QuitButton",
                                  "empty-list"));
    ASSERT_NO_FATAL_FAILURE(answerYesAndExpectTheProgramToEnd());
    EXPECT_EQ(game->countInLog("Node was pressed: YesButton"), 1u) << game->log();
    EXPECT_FALSE(fs::exists(root.file("data/Brightwick/Lodgeroo/profile.dat")) &&
                 readText(root.file("data/Brightwick/Lodgeroo/profile.dat")).find("<Profile ") != std::string::npos)
        << "nobody was created";
}

// Saved progress that could not be read leaves no player: after the notice and
// a cancelled name entry, the list's Quit leaves the game.
TEST_P(PlayerPanelsExitTest, AStartAfterUnreadableProgressCanBeLeft) {
    NEEDS_SHIPPED_CONTENT_AND_SERVER();
    std::ofstream(root.file("data/Brightwick/Lodgeroo/profile.dat")) << "<?xml version=\"1.0\"?>\n<Profiles><Prof";
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitUntil([&] { return game->countInLog("Told the player about the saved progress") > 0; }))
        << game->log();
    ASSERT_NO_FATAL_FAILURE(press("scenes/TemplateCollection.oscn", "MessageBox1Button/Button",
                                  "Message box result", "unreadable-progress"));
    ASSERT_NO_FATAL_FAILURE(
        press("scenes/SelectPlayerInputNameScene.oscn", "CancelButton", "Node was pressed: CancelButton"));
    ASSERT_NO_FATAL_FAILURE(press("scenes/SelectPlayerScene.oscn", "QuitButton", "Node was pressed: QuitButton"));
    ASSERT_NO_FATAL_FAILURE(answerYesAndExpectTheProgramToEnd());
}

// "Our web page" where nothing on the desktop opens it: the player is told
// the address to visit.
TEST_P(PlayerPanelsExitTest, TheWebPageThatCannotBeOpenedIsToldWithItsAddress) {
    NEEDS_SHIPPED_CONTENT_AND_SERVER();
    std::ofstream(root.file("data/Brightwick/Lodgeroo/profile.dat"))
        << "<?xml version=\"1.0\"?>\n<Profiles>\n<CommonProfile>\n"
           "<Parameters><bool Name=\"FullScreen\" Value=\"true\" /></Parameters>\n</CommonProfile>\n"
           "<Profile Name=\"Ann\" Active=\"true\">\n<Parameters>\n</Parameters>\n</Profile>\n</Profiles>\n";
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitUntil([&] { return game->countInLog("Loaded scene node: scenes/MainMenuScene.oscn") > 0; }))
        << game->log();
    ASSERT_NO_FATAL_FAILURE(press("scenes/MainMenuScene.oscn", "Baloon2", "Node was pressed: Baloon2"));
    const std::string told = "Told the player the web page address https://";
    ASSERT_TRUE(waitUntil([&] { return game->countInLog(told) > 0; })) << game->log();
    // The box at rest takes the pointer over its OK.
    ASSERT_NO_FATAL_FAILURE(
        press("scenes/TemplateCollection.oscn", "MessageBox1Button/Button", "Message box result", "web-page"));
    EXPECT_EQ(game->countInLog(told), 1u) << game->log();
    probe->sendCloseRequest(window);
    int status = -2;
    ASSERT_TRUE(game->waitForExit(status)) << game->log();
    EXPECT_EQ(status, 0) << game->log();
}

INSTANTIATE_TEST_SUITE_P(Screens, PlayerPanelsExitTest, ::testing::Values(ScreenSize{1024, 768}, ScreenSize{800, 600}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
