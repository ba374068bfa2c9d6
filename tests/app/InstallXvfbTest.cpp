// The program as a packager installs it: `cmake --install` of this build
// into a prefix other than the one it was configured with (a staging or home
// folder, with a space in its name), then started from there on a private X
// server. It must find the content installed beside it, start to the main
// menu without an error in its log, and close cleanly. The menu's screen is
// saved as screenshots/installed-main-menu.png in the test's folder.
#include "app/ProgramTestSupport.h"
#include "support/DisplayTestSupport.h"
#include "support/SetUpNeeds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#if !defined(LODGEROO_BUILD_DIR) || !defined(LODGEROO_CMAKE_COMMAND)
#error "LODGEROO_BUILD_DIR and LODGEROO_CMAKE_COMMAND must be defined by the build"
#endif

using namespace program_test;
namespace fs = std::filesystem;

TEST(InstallTest, AnInstallUnderAnotherPrefixStartsToTheMainMenu) {
    const fs::path built = fs::path(LODGEROO_PROGRAM).parent_path() / "assets.oca";
    if (!fs::exists(built)) SKIP_OR_FAIL_UNDER_CI() << "the content archive was not built: " << built;
    testing_support::TempDir root;
    const std::string prefix = root.file("staged prefix");
    {
        ProgramRun install(LODGEROO_CMAKE_COMMAND, {}, root.file("install.log"),
                           {"--install", LODGEROO_BUILD_DIR, "--prefix", prefix});
        int status = -2;
        ASSERT_TRUE(install.waitForExit(status)) << install.log();
        ASSERT_EQ(status, 0) << install.log();
    }
    const fs::path program = fs::path(prefix) / "bin/lodgeroo";
    const fs::path data = fs::path(prefix) / "share/lodgeroo";
    ASSERT_TRUE(fs::exists(program));
    ASSERT_TRUE(fs::exists(data / "assets.oca"));

    std::unique_ptr<XServer> server;
    std::unique_ptr<device_test::XProbe> probe;
    if (!startPrivateDisplay(server, probe)) SKIP_OR_FAIL_UNDER_CI() << "no X server: Xvfb could not be started";
    fs::create_directories(root.file("runtime"));
    fs::create_directories(root.file("home"));
    ProgramRun game(program.string(),
                    {"DISPLAY=" + server->display(), "XDG_DATA_HOME=" + root.file("data"),
                     "XDG_RUNTIME_DIR=" + root.file("runtime"), "HOME=" + root.file("home"), "ALSOFT_DRIVERS=null",
                     "ENGINE_DEBUG_LOG=1"},
                    root.file("game.log"));
    ASSERT_TRUE(game.started());
    uint64_t window = 0;
    ASSERT_TRUE(waitUntil([&] { return (window = instanceWindow(root.file("runtime"))) != 0; }))
        << game.log();
    ASSERT_TRUE(waitUntil([&] { return game.countInLog("Loaded scene node: scenes/MainMenuScene.oscn") > 0; }))
        << game.log();
    // The content came from the tree it was installed with, not from the
    // folder the build was configured for.
    std::error_code error;
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(game.pid()) + "/cwd", error), fs::canonical(data))
        << error.message();

    // Once the menu is open it asks the new player's name.
    ASSERT_TRUE(waitUntil([&] {
        return game.countInLog("Loaded scene node: scenes/SelectPlayerInputNameScene.oscn") > 0;
    })) << game.log();
    // The name input opens over the menu: the screen is not black then.
    Frame frame;
    EXPECT_TRUE(waitForFrame(*probe, window, frame, [](const Frame& f) {
        return !near(f.at(f.width / 2, f.height / 4), 0xFF000000u, 8);
    }));
    frame.save("screenshots/installed-main-menu.png");
    EXPECT_FALSE(near(frame.at(frame.width / 2, frame.height / 4), 0xFF000000u, 8)) << "a black screen";
    EXPECT_EQ(game.countInLog("[error]"), 0u) << game.log();

    probe->sendCloseRequest(window);
    int status = -2;
    ASSERT_TRUE(game.waitForExit(status)) << game.log();
    EXPECT_EQ(status, 0) << game.log();
}
