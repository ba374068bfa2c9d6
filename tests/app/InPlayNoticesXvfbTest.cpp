// What the player is told while playing the real program with the shipped
// content, in full screen at 1024 x 768 and 800 x 600:
// - saves that fail once the game runs (a folder stands where the file every
//   save writes first belongs): the notice comes over the panel that made the
//   save (the options, "Level completed!"), however far forward that panel
//   lies, and the panel answers again after OK; a won level is told although
//   a failed option save was told before it;
// - progress whose save failed is held: the quit question says it will be
//   lost while it still cannot be saved, and a quit once the folder takes
//   files again saves it;
// - a level whose configuration is cut short, or whose scene is missing,
//   does not start: the player is told the install is damaged at each Play,
//   and nothing of the level is saved.
// Screens go to screenshots/in-play-<moment>-<width>.png.
#include "app/ProgramTestSupport.h"
#include "engine/io/ContentList.h"
#include "support/DisplayTestSupport.h"
#include "support/SetUpNeeds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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

const char* const kLoaded = "Loaded scene node: ";
const char* const kMenu = "scenes/MainMenuScene.oscn";
const char* const kOptions = "scenes/OptionsScene.oscn";
const char* const kObjectives = "scenes/LevelObjectivesScene.oscn";
const char* const kCompleted = "scenes/LevelCompletedScene.oscn";
const char* const kMap = "scenes/MapScene.oscn";
const char* const kTemplates = "scenes/TemplateCollection.oscn";
const char* const kQuestion = "scenes/QuitConfirmationScene.oscn";
const char* const kSaveTold = "Told the player about the saved progress";

class InPlayNoticesTest : public ::testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override {
        shipped = fs::path(LODGEROO_PROGRAM).parent_path() / "assets";
        fs::create_directories(root.file("runtime"));
        fs::create_directories(root.file("home"));
        fs::create_directories(root.file("data/Brightwick/Lodgeroo"));
    }

    bool startServer() { return startPrivateDisplay(server, probe, GetParam().width, GetParam().height); }

    std::string profilePath() const { return root.file("data/Brightwick/Lodgeroo/profile.dat"); }

    // Ann plays, in full screen, without lessons, every achievement earned
    // (no pop-up comes between a level and what the test looks at);
    // `progress` are her entries.
    void writeProfile(const std::string& progress) {
        std::string earned;
        for (int i = 0; i < 12; ++i) earned += std::string(i ? ";" : "") + "1000000000";
        std::ofstream(profilePath()) << annProfile(progress + "<string Name=\"AchievementsProgress\" Value=\"" +
                                                   earned + "\" />\n");
    }

    // The profile as text (UTF-16 once the game saved it; the entries looked
    // for are ASCII).
    std::string profileText() const {
        std::string text;
        for (char c : readText(profilePath()))
            if (c != '\0') text += c;
        return text;
    }

    // The program beside a copy of the shipped content the test may damage.
    std::string installProgram() {
        const std::string folder = root.file("game");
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

    void start(const std::string& program = LODGEROO_PROGRAM) {
        const std::vector<std::string> environment = {
            "DISPLAY=" + server->display(), "XDG_DATA_HOME=" + root.file("data"),
            "XDG_RUNTIME_DIR=" + root.file("runtime"), "HOME=" + root.file("home"), "ALSOFT_DRIVERS=null",
            "ENGINE_DEBUG_LOG=1"};
        game = std::make_unique<ProgramRun>(program, environment, root.file("game.log"));
        ASSERT_TRUE(game->started());
        ASSERT_TRUE(waitUntil([&] { return (window = instanceWindow(root.file("runtime"))) != 0; }))
            << game->log();
    }

    // From now on every save fails: a folder stands where the file every
    // save writes first belongs, which no one may replace (not even root).
    void makeSavesFail() { fs::create_directories(profilePath() + ".tmp/blocker"); }

    // Full screen: the 4:3 picture fills the 4:3 screen, scaled.
    int screenX(float x) const { return static_cast<int>(x * GetParam().width / 1024.0f); }
    int screenY(float y) const { return static_cast<int>(y * GetParam().height / 768.0f); }

    std::string shot(const std::string& moment) const {
        return "screenshots/in-play-" + moment + "-" + std::to_string(GetParam().width) + ".png";
    }

    void waitForLog(const std::string& fragment, size_t count = 1) {
        ASSERT_TRUE(waitUntil([&] { return game->countInLog(fragment) >= count; }))
            << "no " << fragment << "\n" << game->log();
    }

    // Points at a node of a shipped scene file until the scene on top takes
    // it (it is at rest then), then clicks it until the program logs
    // `report` once more.
    // A node that tells nothing of its hovers is clicked at once (`hovers`
    // false), until the press is logged.
    void press(const std::string& file, const std::string& node, const std::string& report, bool hovers = true) {
        Box at;
        ASSERT_TRUE(findNode(shipped.string(), file, node, at)) << node << " in " << file;
        const int x = screenX(static_cast<float>(at.centreX())), y = screenY(static_cast<float>(at.centreY()));
        if (!hovers) {
            clickUntil(x, y, report);
            return;
        }
        const std::string name = node.substr(node.rfind('/') + 1);
        const size_t hovered = game->countInLog("Node was hovered: " + name);
        ASSERT_TRUE(waitUntil([&] {
            xdotool(server->display(), root.file("xdotool.log"), {"mousemove", std::to_string(x - 3), std::to_string(y)});
            xdotool(server->display(), root.file("xdotool.log"), {"mousemove", std::to_string(x), std::to_string(y)});
            return seenWithin(1000, [&] { return game->countInLog("Node was hovered: " + name) > hovered; });
        })) << "the scene on top never took the pointer over " << node << "\n" << game->log();
        clickUntil(x, y, report);
    }

    // The same for an options switch, which tells nothing of its hovers and
    // takes its size from its template: clicked until the press is logged.
    void pressSwitch(const std::string& node, const std::string& report) {
        Box at, size;
        ASSERT_TRUE(findNode(shipped.string(), kOptions, node, at)) << node;
        ASSERT_TRUE(findNode(shipped.string(), kTemplates, "Options_OnOffButtonGreen", size));
        clickUntil(screenX(at.x + size.width / 2), screenY(at.y + size.height / 2), report);
    }

    void clickUntil(int x, int y, const std::string& report) {
        const size_t before = game->countInLog(report);
        ASSERT_TRUE(waitUntil([&] {
            clickAt(server->display(), root.file("xdotool.log"), x, y);
            return seenWithin(1500, [&] { return game->countInLog(report) > before; });
        })) << "no " << report << " after clicks at " << x << ", " << y << "\n" << game->log();
    }

    // Waits until the notice box is drawn at rest over whatever is shown:
    // its cream panel at places where the panels behind it show other
    // colours (the options' switches, the level beside "Level completed!"),
    // the same over two new frames in a row. Saves the screen.
    void expectNoticeOnTop(const std::string& moment) {
        Box panel;
        ASSERT_TRUE(findNode(shipped.string(), kTemplates, "MessageBox1Button/Panel", panel));
        // Inside the panel's rim: near its left edge, near its right edge, and
        // near its top right.
        const int points[3][2] = {{screenX(panel.x + 18), screenY(panel.y + 76)},
                                  {screenX(panel.x + panel.width - 22), screenY(panel.y + 76)},
                                  {screenX(panel.x + panel.width - 52), screenY(panel.y + 16)}};
        const auto showsPanel = [&](const Frame& f) {
            for (const auto& point : points)
                if (!near(f.at(point[0], point[1]), kPanelCream, 10)) return false;
            return true;
        };
        Frame previous, next;
        int steady = 0;
        const bool seen = waitUntil([&] {
            if (!probe->capture(window, next.pixels, next.width, next.height)) return false;
            if (!previous.pixels.empty() && next.pixels == previous.pixels) return false;  // no new frame yet
            steady = showsPanel(next) ? steady + 1 : 0;
            previous = next;
            return steady >= 2;
        });
        next.save(shot(moment));
        ASSERT_TRUE(seen) << "no notice on top of the screen (" << shot(moment) << ")\n" << game->log();
    }

    // OK of the notice box, which tells nothing of its hovers.
    void answerNotice() {
        Box ok;
        ASSERT_TRUE(findNode(shipped.string(), kTemplates, "MessageBox1Button/Button", ok));
        clickUntil(screenX(static_cast<float>(ok.centreX())), screenY(static_cast<float>(ok.centreY())),
                   "Message box result: 0");
    }

    void closeAndExpectCleanExit() {
        probe->sendCloseRequest(window);
        int status = -2;
        ASSERT_TRUE(game->waitForExit(status)) << game->log();
        EXPECT_EQ(status, 0) << game->log();
    }

    // A player who has not yet finished level 1, which New game plays.
    void writeLevelOneProfile() {
        writeProfile("<int Name=\"MaxUnlockedLevelIndex\" Value=\"-1\" />\n<int Name=\"LevelIndex\" Value=\"0\" />\n");
    }

    // The developer code, then E on the level: it is won, and "Level
    // completed!" loads.
    void winTheLevel() {
        const size_t completedBefore = game->countInLog(std::string(kLoaded) + kCompleted);
        ASSERT_TRUE(waitUntil([&] {
            xdotool(server->display(), root.file("xdotool.log"), {"type", "--delay", "40", "mildcovee"});
            return seenWithin(2000,
                              [&] { return game->countInLog(std::string(kLoaded) + kCompleted) > completedBefore; });
        })) << game->log();
    }

    static constexpr uint32_t kPanelCream = 0xFFFFF8ECu;

    testing_support::TempDir root;
    fs::path shipped;
    std::unique_ptr<XServer> server;
    std::unique_ptr<device_test::XProbe> probe;
    std::unique_ptr<ProgramRun> game;
    uint64_t window = 0;
};

#define NEEDS_SHIPPED_CONTENT_AND_SERVER()                                                        \
    if (!fs::exists(shipped / "scenes/MainMenuScene.oscn"))                                       \
        SKIP_OR_FAIL_UNDER_CI() << "the content was not built beside " << LODGEROO_PROGRAM;       \
    if (!startServer()) SKIP_OR_FAIL_UNDER_CI() << "no X server: Xvfb could not be started"

}  // namespace

// An option saved under the options panel, then level 1 won (by the
// developer key) under "Level completed!": both saves fail, both are told
// over their panel, and each panel answers after OK (Back, Continue).
TEST_P(InPlayNoticesTest, AFailedSaveIsToldOverItsPanelEachTimeProgressIsLostAndThePanelAnswersAfterIt) {
    NEEDS_SHIPPED_CONTENT_AND_SERVER();
    writeLevelOneProfile();
    ASSERT_NO_FATAL_FAILURE(start());
    waitForLog(std::string(kLoaded) + kMenu);
    press(kMenu, "OptionsButton", "Node was pressed: OptionsButton");
    waitForLog(std::string(kLoaded) + kOptions);

    makeSavesFail();
    pressSwitch("MuteMusicButton", "Node was pressed: MuteMusicButton");
    waitForLog(kSaveTold);
    ASSERT_NO_FATAL_FAILURE(expectNoticeOnTop("options"));
    answerNotice();
    press(kOptions, "BackButton", "Node was pressed: BackButton");
    // The menu is back and answers.
    press(kMenu, "NewGameButton", "Node was pressed: NewGameButton");
    waitForLog(std::string(kLoaded) + kObjectives);
    press(kObjectives, "OkButton", "Node was pressed: OkButton");

    ASSERT_NO_FATAL_FAILURE(winTheLevel());
    waitForLog(kSaveTold, 2);
    ASSERT_NO_FATAL_FAILURE(expectNoticeOnTop("level-completed"));
    answerNotice();
    press(kCompleted, "Scene/OkButton", "Node was pressed: OkButton", false);
    waitForLog(std::string(kLoaded) + kMap);
    EXPECT_EQ(game->countInLog(kSaveTold), 2u) << game->log();
    closeAndExpectCleanExit();
    // Nothing reached the file: the first start's progress is all it holds.
    EXPECT_NE(profileText().find("Name=\"MaxUnlockedLevelIndex\" Value=\"-1\""), std::string::npos) << profileText();
}

// Level 1 won while no save can be made: told, and held. The quit question
// says that the progress not yet saved will be lost; the folder takes files
// again while the question is shown, and Yes leaves the win in the file.
TEST_P(InPlayNoticesTest, ProgressWhoseSaveFailedIsSavedAtQuitOnceTheFolderTakesFilesAgain) {
    NEEDS_SHIPPED_CONTENT_AND_SERVER();
    writeLevelOneProfile();
    ASSERT_NO_FATAL_FAILURE(start());
    waitForLog(std::string(kLoaded) + kMenu);
    press(kMenu, "NewGameButton", "Node was pressed: NewGameButton");
    waitForLog(std::string(kLoaded) + kObjectives);
    makeSavesFail();
    press(kObjectives, "OkButton", "Node was pressed: OkButton");
    ASSERT_NO_FATAL_FAILURE(winTheLevel());
    waitForLog(kSaveTold);
    ASSERT_NO_FATAL_FAILURE(expectNoticeOnTop("won-not-saved"));
    answerNotice();
    press(kCompleted, "Scene/OkButton", "Node was pressed: OkButton", false);
    waitForLog(std::string(kLoaded) + kMap);
    press(kMap, "Scene/BackButton", "Node was pressed: BackButton");
    press(kMenu, "QuitButton", "Node was pressed: QuitButton");
    waitForLog("The quit question says that the progress not yet saved will be lost");
    // Shown at rest: its Yes takes the pointer.
    Box yes;
    ASSERT_TRUE(findNode(shipped.string(), kQuestion, "YesButton", yes));
    const int x = screenX(static_cast<float>(yes.centreX())), y = screenY(static_cast<float>(yes.centreY()));
    ASSERT_TRUE(waitUntil([&] {
        xdotool(server->display(), root.file("xdotool.log"), {"mousemove", std::to_string(x - 3), std::to_string(y)});
        xdotool(server->display(), root.file("xdotool.log"), {"mousemove", std::to_string(x), std::to_string(y)});
        return seenWithin(1000, [&] { return game->countInLog("Node was hovered: YesButton") > 0; });
    })) << game->log();
    Frame frame;
    probe->capture(window, frame.pixels, frame.width, frame.height);
    frame.save(shot("quit-unsaved"));
    EXPECT_NE(profileText().find("Name=\"MaxUnlockedLevelIndex\" Value=\"-1\""), std::string::npos)
        << profileText();

    fs::remove_all(profilePath() + ".tmp");
    clickUntil(x, y, "Node was pressed: YesButton");
    int status = -2;
    ASSERT_TRUE(game->waitForExit(status)) << game->log();
    EXPECT_EQ(status, 0) << game->log();
    EXPECT_EQ(game->countInLog("Progress not saved before was saved as the game closed"), 1u) << game->log();
    EXPECT_NE(profileText().find("Name=\"MaxUnlockedLevelIndex\" Value=\"0\""), std::string::npos)
        << profileText();
}

// Level 5 chosen on the map, its files damaged: Play starts nothing, the
// player is told the install is damaged over the map at every Play (plainly,
// where the game's notices know the install damaged), and the level is
// neither won nor the next place opened.
TEST_P(InPlayNoticesTest, ADamagedLevelDoesNotStartAndIsToldAsADamagedInstall) {
    NEEDS_SHIPPED_CONTENT_AND_SERVER();
    const struct {
        const char* what;
        void (*damage)(const std::string& level);
        const char* told;
        bool plain;  // told by the game's notices, which know the install damaged; else by the map's own box
    } cases[] = {
        {"cut-configuration",
         [](const std::string& level) {
             fs::resize_file(level + "/LevelConfiguration.xml", fs::file_size(level + "/LevelConfiguration.xml") / 2);
         },
         "Told the player about the file levels/level5/LevelConfiguration.xml", true},
        {"missing-scene", [](const std::string& level) { fs::remove(level + "/Level.oscn"); },
         "A level the game ships lacks its scene: the install is damaged", false},
    };
    const std::string program = installProgram();
    const std::string level = root.file("game/assets/levels/level5");
    const std::string whole = root.file("whole-level5");
    fs::copy(level, whole, fs::copy_options::recursive);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(level);
        fs::copy(whole, level, fs::copy_options::recursive);
        c.damage(level);
        fs::remove(root.file("runtime") + "/Lodgeroo_Game_Instance.lock");  // names the last start's window
        writeProfile("<int Name=\"MaxUnlockedLevelIndex\" Value=\"3\" />\n<int Name=\"LevelIndex\" Value=\"4\" />\n"
                     "<string Name=\"Scores\" Value=\"1000;1500;2500;2900\" />\n"
                     "<string Name=\"BoughtUpgrades\" Value=\"Hostel;GuestHouse\" />\n");
        ASSERT_NO_FATAL_FAILURE(start(program));
        waitForLog(std::string(kLoaded) + kMenu);
        press(kMenu, "NewGameButton", "Node was pressed: NewGameButton");
        waitForLog(std::string(kLoaded) + kMap);
        // Each Play is answered: the player who tries again is told again,
        // not left with a button that does nothing.
        for (size_t play = 1; play <= 3; ++play) {
            SCOPED_TRACE("Play " + std::to_string(play));
            const std::string moment = std::string(c.what) + "-" + std::to_string(play);
            // Play still holds the pointer it had when the notice came over
            // it: from the second time on it is clicked until it takes the press.
            press(kMap, "PlayButton", "Node was pressed: PlayButton", play == 1);
            waitForLog(c.told, play);
            if (!c.plain) {
                ASSERT_NO_FATAL_FAILURE(expectNoticeOnTop(moment));
                answerNotice();
                continue;
            }
            // The install is known damaged: the notice does not rely on its art.
            PlainNoticeOnScreen notice;
            Frame frame;
            ASSERT_TRUE(waitForFrame(*probe, window, frame, [&](const Frame& f) {
                return (notice = findPlainNotice(f)).shown;
            })) << "no plain notice on the screen\n" << game->log();
            frame.save(shot(moment));
            clickUntil(notice.buttonX, notice.buttonY, "The player closed the notice");
        }
        // The map answers: its Back leads to the menu.
        press(kMap, "Scene/BackButton", "Node was pressed: BackButton");
        EXPECT_EQ(game->countInLog(std::string(kLoaded) + kObjectives), 0u) << game->log();
        EXPECT_EQ(game->countInLog(std::string(kLoaded) + kCompleted), 0u) << game->log();
        closeAndExpectCleanExit();
        EXPECT_NE(profileText().find("Name=\"MaxUnlockedLevelIndex\" Value=\"3\""), std::string::npos)
            << profileText();
        EXPECT_NE(profileText().find("Name=\"Scores\" Value=\"1000;1500;2500;2900\""), std::string::npos)
            << profileText();
    }
}

// A notice takes the keys that close it, pressed with the pointer left where
// the player's last click put it, and the screen beneath gets none of them:
// the plain notice of a level that cannot be played and the map's own box
// close on Escape or Enter and the map stays (its Play answers again); the
// notice of a save that failed under "Level completed!" closes on Escape as
// its OK does, and "Level completed!" stays (its OK leads on to the map).
TEST_P(InPlayNoticesTest, ANoticeTakesTheKeysThatCloseItAndTheScreenBeneathNone) {
    NEEDS_SHIPPED_CONTENT_AND_SERVER();
    const auto key = [&](const char* name) {
        xdotool(server->display(), root.file("xdotool.log"), {"key", name});
    };
    // Waits for the notice, then closes it with each key in turn, Play
    // bringing it back in between.
    const auto closeOnMapWith = [&](const char* told, bool plain, const char* closed) {
        size_t shown = 0;
        for (const char* name : {"Escape", "Return"}) {
            SCOPED_TRACE(name);
            press(kMap, "PlayButton", "Node was pressed: PlayButton", shown == 0);
            waitForLog(told, ++shown);
            if (plain) {
                Frame frame;
                ASSERT_TRUE(waitForFrame(*probe, window, frame, [&](const Frame& f) { return findPlainNotice(f).shown; }))
                    << game->log();
                frame.save(shot(std::string("key-") + name + "-plain"));
            } else {
                ASSERT_NO_FATAL_FAILURE(expectNoticeOnTop(std::string("key-") + name + "-box"));
            }
            const size_t before = game->countInLog(closed);
            key(name);
            ASSERT_TRUE(waitUntil([&] { return game->countInLog(closed) > before; })) << game->log();
        }
        // Still the map: its Play answers, and then its Back.
        press(kMap, "PlayButton", "Node was pressed: PlayButton", false);
        waitForLog(told, shown + 1);
        if (!plain) answerNotice();
        if (plain) {
            PlainNoticeOnScreen notice;
            Frame frame;
            ASSERT_TRUE(waitForFrame(*probe, window, frame, [&](const Frame& f) { return (notice = findPlainNotice(f)).shown; }));
            clickUntil(notice.buttonX, notice.buttonY, "The player closed the notice");
        }
        press(kMap, "Scene/BackButton", "Node was pressed: BackButton");
    };
    // A player at level 5 on the map, New game pressed on the menu.
    const auto toMapAtLevelFive = [&](const std::string& program) {
        writeProfile("<int Name=\"MaxUnlockedLevelIndex\" Value=\"3\" />\n<int Name=\"LevelIndex\" Value=\"4\" />\n");
        ASSERT_NO_FATAL_FAILURE(start(program));
        waitForLog(std::string(kLoaded) + kMenu);
        press(kMenu, "NewGameButton", "Node was pressed: NewGameButton");
        waitForLog(std::string(kLoaded) + kMap);
    };
    const struct {
        const char* what;
        std::function<void(const std::string& program)> play;
    } cases[] = {
        {"the plain notice of a level that cannot be played",
         [&](const std::string& program) {
             const std::string level = root.file("game/assets/levels/level5");
             fs::resize_file(level + "/LevelConfiguration.xml", fs::file_size(level + "/LevelConfiguration.xml") / 2);
             ASSERT_NO_FATAL_FAILURE(toMapAtLevelFive(program));
             closeOnMapWith("Told the player about the file levels/level5/LevelConfiguration.xml", true,
                            "The player closed the notice");
         }},
        {"the map's box of a level that cannot be played",
         [&](const std::string& program) {
             fs::remove(root.file("game/assets/levels/level5/Level.oscn"));
             ASSERT_NO_FATAL_FAILURE(toMapAtLevelFive(program));
             closeOnMapWith("A level the game ships lacks its scene: the install is damaged", false,
                            "Message box result: 0");
         }},
        {"the notice of a failed save under Level completed",
         [&](const std::string& program) {
             writeLevelOneProfile();
             ASSERT_NO_FATAL_FAILURE(start(program));
             waitForLog(std::string(kLoaded) + kMenu);
             press(kMenu, "NewGameButton", "Node was pressed: NewGameButton");
             waitForLog(std::string(kLoaded) + kObjectives);
             makeSavesFail();
             press(kObjectives, "OkButton", "Node was pressed: OkButton");
             ASSERT_NO_FATAL_FAILURE(winTheLevel());
             waitForLog(kSaveTold);
             ASSERT_NO_FATAL_FAILURE(expectNoticeOnTop("key-Escape-save"));
             // The log holds the earlier cases' programs too.
             const size_t results = game->countInLog("Message box result: 0");
             const size_t maps = game->countInLog(std::string(kLoaded) + kMap);
             key("Escape");
             waitForLog("Message box result: 0", results + 1);
             // "Level completed!" took no Escape of its own: its OK leads on.
             press(kCompleted, "Scene/OkButton", "Node was pressed: OkButton", false);
             waitForLog(std::string(kLoaded) + kMap, maps + 1);
             EXPECT_EQ(game->countInLog(std::string(kLoaded) + kMap), maps + 1) << game->log();
             fs::remove_all(profilePath() + ".tmp");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root.file("game"));
        const std::string program = installProgram();
        fs::remove(root.file("runtime") + "/Lodgeroo_Game_Instance.lock");  // names the last start's window
        ASSERT_NO_FATAL_FAILURE(c.play(program));
        closeAndExpectCleanExit();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, InPlayNoticesTest, ::testing::Values(ScreenSize{1024, 768}, ScreenSize{800, 600}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
