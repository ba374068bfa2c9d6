// The real program with the shipped content, damaged as a player's copy can
// be: a main menu cut off mid-file, screens cut off or gone, a level without
// its configuration, a data folder that cannot be written, saved progress
// with numbers out of range.
// Each time the player is told once, on screen; the game goes on, or,
// without its main menu, closes once the player closed the notice. The screens are saved under "screenshots/" in the test's
// folder.
#include "app/ProgramTestSupport.h"
#include "engine/io/ContentList.h"
#include "support/DisplayTestSupport.h"
#include "support/SetUpNeeds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using namespace program_test;
namespace fs = std::filesystem;

namespace {

class NoticesTest : public ::testing::Test {
protected:
    void SetUp() override {
        shipped = fs::path(LODGEROO_PROGRAM).parent_path() / "assets";
        fs::create_directories(root.file("runtime"));
        fs::create_directories(root.file("home"));
    }

    bool startServer() {
        return startPrivateDisplay(server, probe);
    }

    // The program beside a copy of the shipped content the test may damage.
    std::string installProgram(const std::string& name = "game") {
        const std::string folder = root.file(name);
        fs::create_directories(folder);
        fs::copy_file(LODGEROO_PROGRAM, folder + "/lodgeroo");
        fs::permissions(folder + "/lodgeroo", fs::perms::owner_all);
        fs::copy(shipped, folder + "/assets", fs::copy_options::recursive);
        // Without the list of its files, as content packed before the list
        // was: the damage is met where a screen reads it, which is what
        // these tests follow (the start's check has tests of its own).
        fs::remove(folder + "/assets/" + engine::kContentListFile);
        return folder + "/lodgeroo";
    }

    std::vector<std::string> environment() const {
        return {"DISPLAY=" + server->display(), "XDG_DATA_HOME=" + root.file("data"),
                "XDG_RUNTIME_DIR=" + root.file("runtime"), "HOME=" + root.file("home"), "ALSOFT_DRIVERS=null",
                "ENGINE_DEBUG_LOG=1"};
    }

    uint64_t waitForWindow(ProgramRun& game) {
        uint64_t window = 0;
        EXPECT_TRUE(waitUntil([&] { return (window = instanceWindow(root.file("runtime"))) != 0; }))
            << game.log();
        return window;
    }

    // Waits for the notice in the log and for the box's panel on the screen
    // (its cream where the template puts it, right of the body text), and
    // saves the screen.
    // That no second notice follows is checked once the program has ended
    // (expectToldOnlyOnce), when its whole log is there.
    // A damaged game file is told plainly (`plain`): the content's art may
    // be damaged too.
    void expectToldOnce(ProgramRun& game, const std::string& told, const std::string& screenshot, bool plain = false) {
        const uint64_t window = waitForWindow(game);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(waitUntil([&] { return game.countInLog(told) > 0; })) << game.log();
        Frame frame;
        EXPECT_TRUE(waitForFrame(*probe, window, frame, [&](const Frame& f) {
            if (plain) return (plainNotice_ = findPlainNotice(f)).shown;
            return near(f.at(800, 300), 0xFFFFF8ECu, 8);
        })) << "no notice on the screen";
        frame.save(screenshot);
        EXPECT_EQ(game.countInLog(told), 1u) << game.log();
        EXPECT_EQ(game.countInLog("Told the player"), 1u) << game.log();
        told_ = told;
    }

    void expectToldOnlyOnce(ProgramRun& game) {
        if (told_.empty()) return;
        EXPECT_EQ(game.countInLog(told_), 1u) << game.log();
        EXPECT_EQ(game.countInLog("Told the player"), 1u) << game.log();
    }

    // Closes the window as the window manager's close button does.
    void closeAndExpectCleanExit(ProgramRun& game) {
        probe->sendCloseRequest(instanceWindow(root.file("runtime")));
        int status = -2;
        ASSERT_TRUE(game.waitForExit(status)) << game.log();
        EXPECT_EQ(status, 0) << game.log();
        expectToldOnlyOnce(game);
    }

    // Clicks the centre of a node of a shipped scene file until the program
    // logs `report` once more.
    void press(ProgramRun& game, const std::string& file, const std::string& node, const std::string& report) {
        Box at;
        ASSERT_TRUE(findNode(shipped.string(), file, node, at)) << node << " in " << file;
        const size_t before = game.countInLog(report);
        ASSERT_TRUE(waitUntil([&] {
            clickAt(server->display(), root.file("xdotool.log"), at.centreX(), at.centreY());
            return seenWithin(1500, [&] { return game.countInLog(report) > before; });
        })) << "no " << report << " after clicks at " << at.centreX() << ", " << at.centreY() << "\n" << game.log();
    }

    // Clicks the plain notice's OK, where it was last seen, until `closed`.
    void clickPlainOk(ProgramRun& game, const std::function<bool()>& closed) {
        const PlainNoticeOnScreen ok = plainNotice_;
        ASSERT_TRUE(ok.shown) << "no plain notice was seen";
        ASSERT_TRUE(waitUntil([&] {
            clickAt(server->display(), root.file("xdotool.log"), ok.buttonX, ok.buttonY);
            return seenWithin(1500, closed);
        })) << "no answer to clicks on OK at " << ok.buttonX << ", " << ok.buttonY << "\n" << game.log();
    }

    testing_support::TempDir root;
    std::string told_;  // the notice told, once the test saw it
    PlainNoticeOnScreen plainNotice_;  // where the last plain notice was seen
    fs::path shipped;
    std::unique_ptr<XServer> server;
    std::unique_ptr<device_test::XProbe> probe;
};

#define NEEDS_SHIPPED_CONTENT_AND_SERVER()                                                        \
    if (!fs::exists(shipped / "scenes/MainMenuScene.oscn"))                                       \
        SKIP_OR_FAIL_UNDER_CI() << "the content was not built beside " << LODGEROO_PROGRAM;       \
    if (!startServer()) SKIP_OR_FAIL_UNDER_CI() << "no X server: Xvfb could not be started"

}  // namespace

// The menu is where everything starts: without it the player could only
// kill the window. The notice says the game closes, and its OK closes it.
TEST_F(NoticesTest, ACutOffMainMenuIsToldOnceAndItsNoticeClosesTheGame) {
    NEEDS_SHIPPED_CONTENT_AND_SERVER();
    const std::string program = installProgram();
    const std::string menu = root.file("game/assets/scenes/MainMenuScene.oscn");
    fs::resize_file(menu, fs::file_size(menu) * 2 / 5);
    ProgramRun game(program, environment(), root.file("game.log"));
    ASSERT_TRUE(game.started());
    expectToldOnce(game, "Told the player about the file scenes/MainMenuScene.oscn",
                   "screenshots/notice-cut-off-main-menu.png", true);
    if (HasFatalFailure()) return;
    EXPECT_EQ(game.countInLog("The game closes"), 0u) << "closed before the player read the notice";
    int status = -2;
    clickPlainOk(game, [&] { return game.hasEnded(status); });
    if (HasFatalFailure()) return;
    EXPECT_EQ(status, 1) << game.log();
    expectToldOnlyOnce(game);
    EXPECT_EQ(game.countInLog("The game closes: it cannot go on without its main menu"), 1u) << game.log();
}

// A screen damaged as an interrupted copy leaves it (cut to half, or gone) is
// told once, with what follows, and never leaves the player without a way on:
// the game goes on where the screen would have been left to, and the menu's
// other ways on still work; or, where nothing could be done without the
// screen (nobody to play as, a quit question without its answers), the game
// closes once the player closed the notice.
TEST_F(NoticesTest, ADamagedScreenIsToldAndNeverLeavesThePlayerWithoutAWayOn) {
    NEEDS_SHIPPED_CONTENT_AND_SERVER();
    const struct {
        const char* label;
        const char* file;
        bool removed;        // else cut to half
        bool withPlayer;     // else a first start
        const char* opener;  // the main menu's button that opens the screen; none for a start screen
        bool closes;
    } cases[] = {
        {"intro-removed", "scenes/IntroScene.oscn", true, true, nullptr, false},
        {"name-entry-cut-at-first-start", "scenes/SelectPlayerInputNameScene.oscn", false, false, nullptr, true},
        {"options-cut", "scenes/OptionsScene.oscn", false, true, "OptionsButton", false},
        {"credits-cut", "scenes/CreditsScene.oscn", false, true, "CreditsButton", false},
        {"change-player-cut", "scenes/SelectPlayerScene.oscn", false, true, "ChangePlayerButton", false},
        {"quit-question-cut", "scenes/QuitConfirmationScene.oscn", false, true, "QuitButton", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string program = installProgram(c.label);
        const std::string damaged = root.file(std::string(c.label) + "/assets/" + c.file);
        if (c.removed)
            fs::remove(damaged);
        else
            fs::resize_file(damaged, fs::file_size(damaged) / 2);
        fs::remove_all(root.file("data"));
        if (c.withPlayer) {
            const std::string profile = root.file("data/Brightwick/Lodgeroo/profile.dat");
            fs::create_directories(fs::path(profile).parent_path());
            std::ofstream(profile) << annProfile("");
        }
        told_.clear();
        ProgramRun game(program, environment(), root.file(std::string(c.label) + ".log"));
        ASSERT_TRUE(game.started());
        if (c.opener) {
            ASSERT_TRUE(waitUntil([&] { return game.countInLog("Loaded scene node: scenes/MainMenuScene.oscn") > 0; }))
                << game.log();
            press(game, "scenes/MainMenuScene.oscn", c.opener, std::string("Node was pressed: ") + c.opener);
        }
        const std::string shot = std::string("screenshots/damaged-") + c.label + ".png";
        // Told plainly: what else of the content is damaged is not known.
        expectToldOnce(game, std::string("Told the player about the file ") + c.file, shot, true);
        if (HasFatalFailure()) return;
        if (c.opener || c.closes) {
            EXPECT_EQ(game.countInLog("The scene lost a control the player needs to go on"), 1u) << game.log();
        }
        if (c.closes) {
            EXPECT_EQ(game.countInLog("The game closes"), 0u) << "closed before the player read the notice";
            int status = -2;
            clickPlainOk(game, [&] { return game.hasEnded(status); });
            if (HasFatalFailure()) return;
            EXPECT_EQ(status, 1) << game.log();
            EXPECT_EQ(game.countInLog("The game closes: it cannot go on without a damaged file"), 1u) << game.log();
            expectToldOnlyOnce(game);
            continue;
        }
        clickPlainOk(game, [&] { return game.countInLog("The player closed the notice") > 0; });
        if (HasFatalFailure()) return;
        press(game, "scenes/MainMenuScene.oscn", "AchievementsButton", "Node was pressed: AchievementsButton");
        EXPECT_TRUE(waitUntil([&] {
            return game.countInLog("Loaded scene node: scenes/AchievementsScene.oscn") > 0;
        })) << game.log();
        closeAndExpectCleanExit(game);
        if (HasFatalFailure()) return;
    }
}

// Play with the first level's configuration missing: the level cannot start,
// the player is back in the menu and is told why.
TEST_F(NoticesTest, ALevelWithoutItsConfigurationIsToldOnceWhenPlayIsPressed) {
    NEEDS_SHIPPED_CONTENT_AND_SERVER();
    const std::string program = installProgram();
    fs::remove(root.file("game/assets/levels/level1/LevelConfiguration.xml"));
    ProgramRun game(program, environment(), root.file("game.log"));
    ASSERT_TRUE(game.started());
    ASSERT_NE(waitForWindow(game), 0u);
    // Nobody has played yet: a name, then New Game.
    ASSERT_TRUE(waitUntil([&] {
        return game.countInLog("Loaded scene node: scenes/SelectPlayerInputNameScene.oscn") > 0;
    })) << game.log();
    press(game, "scenes/SelectPlayerInputNameScene.oscn", "NameEdit", "Node was pressed: NameEdit");
    ASSERT_TRUE(xdotool(server->display(), root.file("xdotool.log"), {"type", "--delay", "60", "Ann"}));
    ASSERT_TRUE(waitUntil([&] { return game.countInLog("Value was changed: NameEdit") >= 3; })) << game.log();
    press(game, "scenes/SelectPlayerInputNameScene.oscn", "OkButton", "Node was pressed: OkButton");
    press(game, "scenes/SelectPlayerScene.oscn", "OkButton", "Node was pressed: OkButton");
    press(game, "scenes/MainMenuScene.oscn", "NewGameButton", "Node was pressed: NewGameButton");
    expectToldOnce(game, "Told the player about the file levels/level1/LevelConfiguration.xml",
                   "screenshots/notice-level-without-configuration.png", true);
    EXPECT_EQ(game.countInLog("Loaded scene node: scenes/LevelObjectivesScene.oscn"), 0u) << game.log();
    closeAndExpectCleanExit(game);
}

TEST_F(NoticesTest, ADataFolderThatCannotBeWrittenIsToldOnceAtTheStart) {
    NEEDS_SHIPPED_CONTENT_AND_SERVER();
    const std::string program = installProgram();
    // A file stands where the publisher's data folder belongs.
    fs::create_directories(root.file("data"));
    std::ofstream(root.file("data/Brightwick")) << "not a folder";
    ProgramRun game(program, environment(), root.file("game.log"));
    ASSERT_TRUE(game.started());
    expectToldOnce(game, "Told the player about the saved progress", "screenshots/notice-cannot-save.png");
    closeAndExpectCleanExit(game);
    std::ifstream kept(root.file("data/Brightwick"));
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "not a folder");
}

// Saved progress with numbers the game cannot use: a best score below the
// int range and an achievement counter written as a float far below it. The
// player is told once, as the game starts; the log names each number as
// written, once, however many screens read it after; and the shop, which
// subtracts what was bought from the scores, shows nothing to spend rather
// than a debt.
TEST_F(NoticesTest, DamagedProgressNumbersAreToldOnceAtTheStartAndTheShopShowsNoDebt) {
    NEEDS_SHIPPED_CONTENT_AND_SERVER();
    const std::string program = installProgram();
    fs::create_directories(root.file("data/Brightwick/Lodgeroo"));
    std::ofstream(root.file("data/Brightwick/Lodgeroo/profile.dat"))
        << "<?xml version=\"1.0\"?>\n<Profiles>\n<CommonProfile>\n"
           "<Parameters><bool Name=\"FullScreen\" Value=\"true\" /></Parameters>\n</CommonProfile>\n"
           "<Profile Name=\"Ann\" Active=\"true\">\n<Parameters>\n"
           "<int Name=\"MaxUnlockedLevelIndex\" Value=\"1\" />\n<int Name=\"LevelIndex\" Value=\"2\" />\n"
           "<string Name=\"Scores\" Value=\"-3000000000\" />\n"
           "<string Name=\"BoughtUpgrades\" Value=\"Hostel\" />\n"
           "<string Name=\"AchievementsProgress\" Value=\"-3e9;0;0;0;2\" />\n"
           "<bool Name=\"ShowTutorialOn\" Value=\"false\" />\n</Parameters>\n</Profile>\n</Profiles>\n";
    ProgramRun game(program, environment(), root.file("game.log"));
    ASSERT_TRUE(game.started());
    expectToldOnce(game, "Told the player about the saved progress", "screenshots/notice-corrected-progress.png");
    if (HasFatalFailure()) return;
    press(game, "scenes/TemplateCollection.oscn", "MessageBox1Button/Button", "Message box result: 0");
    press(game, "scenes/MainMenuScene.oscn", "NewGameButton", "Node was pressed: NewGameButton");
    ASSERT_TRUE(waitUntil([&] { return game.countInLog("Loaded scene node: scenes/MapScene.oscn") > 0; }))
        << game.log();
    press(game, "scenes/MapScene.oscn", "ShopButton", "Node was pressed: ShopButton");
    ASSERT_TRUE(waitUntil([&] { return game.countInLog("Loaded scene node: scenes/ShopScene.oscn") > 0; }))
        << game.log();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the shop's opening transition
    Frame frame;
    ASSERT_TRUE(probe->capture(instanceWindow(root.file("runtime")), frame.pixels, frame.width, frame.height));
    frame.save("screenshots/shop-corrected-scores.png");
    EXPECT_EQ(game.countInLog("Scores -3000000000 is outside"), 1u) << game.log();
    EXPECT_EQ(game.countInLog("AchievementsProgress -3e9 is outside"), 1u) << game.log();
    EXPECT_EQ(game.countInLog("Told the player"), 1u) << game.log();
    closeAndExpectCleanExit(game);
}

// Saved progress whose selected place lies far beyond the map, after level 6
// (last finished place 5): the first start corrects it to the next open place,
// tells the player and saves it at once, so that after a Quit from the menu
// the file holds the corrected place and the next start has nothing to tell
// and opens the map there.
TEST_F(NoticesTest, ACorrectedPlaceIsSavedAtTheFirstStartAndNotToldAtTheNext) {
    NEEDS_SHIPPED_CONTENT_AND_SERVER();
    const std::string profile = root.file("data/Brightwick/Lodgeroo/profile.dat");
    fs::create_directories(fs::path(profile).parent_path());
    std::ofstream(profile) << annProfile("<int Name=\"MaxUnlockedLevelIndex\" Value=\"5\" />\n"
                                         "<int Name=\"LevelIndex\" Value=\"2147483647\" />\n"
                                         "<string Name=\"Scores\" Value=\"1000;3000;2500;4000;2900;9000\" />\n");
    // The file is UTF-16 once the game saved it; the entries looked for are ASCII.
    const auto profileText = [&] {
        std::string text;
        for (char c : readText(profile))
            if (c != '\0') text += c;
        return text;
    };
    {
        ProgramRun game(LODGEROO_PROGRAM, environment(), root.file("first.log"));
        ASSERT_TRUE(game.started());
        expectToldOnce(game, "Told the player about the saved progress",
                       "screenshots/notice-corrected-place-first-start.png");
        if (HasFatalFailure()) return;
        EXPECT_EQ(game.countInLog("LevelIndex 39 is beyond the next open location 6"), 1u) << game.log();
        press(game, "scenes/TemplateCollection.oscn", "MessageBox1Button/Button", "Message box result: 0");
        press(game, "scenes/MainMenuScene.oscn", "QuitButton", "Node was pressed: QuitButton");
        press(game, "scenes/QuitConfirmationScene.oscn", "YesButton", "Node was pressed: YesButton");
        int status = -2;
        ASSERT_TRUE(game.waitForExit(status)) << game.log();
        EXPECT_EQ(status, 0) << game.log();
        expectToldOnlyOnce(game);
    }
    EXPECT_NE(profileText().find("Name=\"LevelIndex\" Value=\"6\""), std::string::npos) << profileText();
    EXPECT_NE(profileText().find("Name=\"MaxUnlockedLevelIndex\" Value=\"5\""), std::string::npos);
    EXPECT_TRUE(fs::exists(profile + ".bak"));

    told_.clear();
    fs::remove(root.file("runtime") + "/Lodgeroo_Game_Instance.lock");  // names the first start's window
    ProgramRun game(LODGEROO_PROGRAM, environment(), root.file("second.log"));
    ASSERT_TRUE(game.started());
    const uint64_t window = waitForWindow(game);
    ASSERT_NE(window, 0u);
    // New Game takes the menu's press once it is at rest, which is when a
    // notice would have come over it.
    Box newGame;
    ASSERT_TRUE(findNode(shipped.string(), "scenes/MainMenuScene.oscn", "NewGameButton", newGame));
    const auto mapOrNotice = [&] {
        return game.countInLog("Loaded scene node: scenes/MapScene.oscn") > 0 || game.countInLog("Told the player") > 0;
    };
    ASSERT_TRUE(waitUntil([&] {
        clickAt(server->display(), root.file("xdotool.log"), newGame.centreX(), newGame.centreY());
        return seenWithin(1500, mapOrNotice);
    })) << game.log();
    EXPECT_EQ(game.countInLog("Told the player"), 0u) << game.log();
    EXPECT_EQ(game.countInLog("Player profile:"), 0u) << game.log();
    // The map once its opening is over: its back button at full colour.
    Box back;
    ASSERT_TRUE(findNode(shipped.string(), "scenes/MapScene.oscn", "BackButton", back));
    Frame frame;
    EXPECT_TRUE(waitForFrame(*probe, window, frame, [&](const Frame& f) {
        return near(f.at(static_cast<int>(back.x) + 30, back.centreY()), 0xFFF9A040u);
    })) << "the map did not come to rest";
    frame.save("screenshots/corrected-place-second-start-map.png");
    closeAndExpectCleanExit(game);
    EXPECT_EQ(game.countInLog("Told the player"), 0u) << game.log();
}

// Saved progress whose last finished place is far below the map, with the
// scores and times of the first three places kept: the start tells it once
// and sets the last finished place to what the scores show. New Game opens
// the map (not level 1), where the three finished places and the fourth can
// be chosen and the fifth is still locked.
TEST_F(NoticesTest, ALastFinishedPlaceBelowTheMapKeepsThePlacesTheScoresShowFinished) {
    NEEDS_SHIPPED_CONTENT_AND_SERVER();
    const std::string profile = root.file("data/Brightwick/Lodgeroo/profile.dat");
    fs::create_directories(fs::path(profile).parent_path());
    std::ofstream(profile) << annProfile("<int Name=\"MaxUnlockedLevelIndex\" Value=\"-5\" />\n"
                                         "<int Name=\"LevelIndex\" Value=\"3\" />\n"
                                         "<string Name=\"Scores\" Value=\"1200;900;1500\" />\n"
                                         "<string Name=\"Times\" Value=\"80000;95000;70000\" />\n");
    ProgramRun game(LODGEROO_PROGRAM, environment(), root.file("game.log"));
    ASSERT_TRUE(game.started());
    expectToldOnce(game, "Told the player about the saved progress", "screenshots/notice-corrected-last-finished.png");
    if (HasFatalFailure()) return;
    EXPECT_EQ(game.countInLog("MaxUnlockedLevelIndex -5 is outside -1 to 38; 2 is used"), 1u) << game.log();
    press(game, "scenes/TemplateCollection.oscn", "MessageBox1Button/Button", "Message box result: 0");
    press(game, "scenes/MainMenuScene.oscn", "NewGameButton", "Node was pressed: NewGameButton");
    ASSERT_TRUE(waitUntil([&] { return game.countInLog("Loaded scene node: scenes/MapScene.oscn") > 0; }))
        << game.log();
    EXPECT_EQ(game.countInLog("Loaded scene node: scenes/LoadingLevelScene.oscn"), 0u) << game.log();
    const uint64_t window = instanceWindow(root.file("runtime"));
    Box back;
    ASSERT_TRUE(findNode(shipped.string(), "scenes/MapScene.oscn", "BackButton", back));
    // A place's platform, below where it stands, is grey while it is locked;
    // an open one is cream, a finished one wears its medal's colour.
    std::vector<Box> places(5);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(findNode(shipped.string(), "scenes/MapScene.oscn",
                             "LocationButtons/Location" + std::to_string(i + 1), places[i]));
    }
    const auto locked = [&](const Frame& f, int i) {
        return near(f.at(static_cast<int>(places[i].x), static_cast<int>(places[i].y) + 35), 0xFFB8B0A5u, 12);
    };
    const auto mapAsProven = [&](const Frame& f) {
        if (!near(f.at(static_cast<int>(back.x) + 30, back.centreY()), 0xFFF9A040u)) return false;
        for (int i = 0; i < 4; ++i)
            if (locked(f, i)) return false;
        return locked(f, 4);
    };
    Frame frame;
    EXPECT_TRUE(waitForFrame(*probe, window, frame, mapAsProven))
        << "the map did not show the first four places open and the fifth locked";
    frame.save("screenshots/corrected-last-finished-map.png");
    closeAndExpectCleanExit(game);
    std::string text;
    for (char c : readText(profile))
        if (c != '\0') text += c;
    EXPECT_NE(text.find("Name=\"MaxUnlockedLevelIndex\" Value=\"2\""), std::string::npos) << text;
    EXPECT_NE(text.find("Name=\"Scores\" Value=\"1200;900;1500\""), std::string::npos) << text;
}

// Two logins of one user, each with a runtime folder of its own, on one data
// folder. A second copy on another display cannot raise the first window
// there: it says on its own screen that another copy uses the saved
// progress, and closes once the player closed the box, never having read or
// written the profile. A copy on the first one's display raises its window
// and ends at once. The first copy's saved progress stays as it was.
TEST_F(NoticesTest, ASecondCopyOnTheSameSavedProgressSaysWhyItStopsOrRaisesTheFirst) {
    NEEDS_SHIPPED_CONTENT_AND_SERVER();
    const std::string profile = root.file("data/Brightwick/Lodgeroo/profile.dat");
    fs::create_directories(fs::path(profile).parent_path());
    std::ofstream(profile) << annProfile("<int Name=\"MaxUnlockedLevelIndex\" Value=\"1\" />\n"
                                         "<int Name=\"LevelIndex\" Value=\"2\" />\n"
                                         "<string Name=\"Scores\" Value=\"1200;900\" />\n");
    ProgramRun first(LODGEROO_PROGRAM, environment(), root.file("first.log"));
    ASSERT_TRUE(first.started());
    const uint64_t window = waitForWindow(first);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitUntil([&] { return first.countInLog("Loaded scene node: scenes/MainMenuScene.oscn") > 0; }))
        << first.log();
    const std::string saved = readText(profile);

    // The other login: its own runtime folder and its own display.
    fs::create_directories(root.file("runtime2"));
    XServer otherServer(1024, 768);
    if (!otherServer.isRunning()) SKIP_OR_FAIL_UNDER_CI() << "no second X server: Xvfb could not be started";
    std::vector<std::string> otherLogin = environment();
    for (std::string& entry : otherLogin) {
        if (entry.rfind("DISPLAY=", 0) == 0) entry = "DISPLAY=" + otherServer.display();
        if (entry.rfind("XDG_RUNTIME_DIR=", 0) == 0) entry = "XDG_RUNTIME_DIR=" + root.file("runtime2");
    }
    {
        ProgramRun second(LODGEROO_PROGRAM, otherLogin, root.file("second.log"));
        ASSERT_TRUE(second.started());
        uint64_t secondWindow = 0;
        ASSERT_TRUE(waitUntil([&] { return (secondWindow = instanceWindow(root.file("runtime2"))) != 0; }))
            << second.log();
        ASSERT_TRUE(waitUntil([&] {
            return second.countInLog("Told the player that another copy of the game uses the saved progress") > 0;
        })) << second.log();
        setenv("DISPLAY", otherServer.display().c_str(), 1);
        device_test::XProbe otherProbe;
        setenv("DISPLAY", server->display().c_str(), 1);
        ASSERT_TRUE(otherProbe.isOpen());
        Frame frame;
        EXPECT_TRUE(waitForFrame(otherProbe, secondWindow, frame, [](const Frame& f) {
            return near(f.at(800, 300), 0xFFFFF8ECu, 8);
        })) << "no notice box on the second copy's screen";
        frame.save("screenshots/notice-saves-in-use.png");
        Box ok;
        ASSERT_TRUE(findNode(shipped.string(), "scenes/TemplateCollection.oscn", "MessageBox1Button/Button", ok));
        int status = -2;
        ASSERT_TRUE(waitUntil([&] {
            clickAt(otherServer.display(), root.file("xdotool.log"), ok.centreX(), ok.centreY());
            return seenWithin(1500, [&] { return second.hasEnded(status); });
        })) << second.log();
        EXPECT_EQ(status, 1) << second.log();
        EXPECT_EQ(second.countInLog("The game closes: another copy of the game uses its saved progress"), 1u)
            << second.log();
        EXPECT_EQ(second.countInLog("Told the player"), 1u) << second.log();
    }
    EXPECT_EQ(readText(profile), saved);

    // The other login on the first one's display: its window comes forward.
    for (std::string& entry : otherLogin) {
        if (entry.rfind("DISPLAY=", 0) == 0) entry = "DISPLAY=" + server->display();
    }
    fs::remove(root.file("runtime2") + "/Lodgeroo_Game_Instance.lock");
    ProgramRun third(LODGEROO_PROGRAM, otherLogin, root.file("third.log"));
    int status = -2;
    ASSERT_TRUE(third.waitForExit(status)) << third.log();
    EXPECT_EQ(status, 0) << third.log();
    EXPECT_EQ(third.countInLog("The game is already running on this saved progress: its window was raised"), 1u)
        << third.log();
    EXPECT_EQ(readText(profile), saved);
    closeAndExpectCleanExit(first);
}
