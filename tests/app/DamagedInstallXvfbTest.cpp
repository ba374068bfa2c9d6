// The real program on a copy of the shipped content damaged as an install
// can be: an archive cut off, with its directory damaged or enciphered with
// another key, no content at all, the first scene missing; every file cut to
// half or with bytes flipped across the archive. Each time the player is told
// on screen, in words drawn plainly (they cannot rely on the damaged art and
// fonts), and can close what tells them: the program never stays on a black
// screen or ends without a word. Screens go to
// screenshots/damaged-install-<case>-<width>.png.
#include "app/ProgramTestSupport.h"
#include "support/DisplayTestSupport.h"
#include "support/SetUpNeeds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace program_test;
namespace fs = std::filesystem;

namespace {

const fs::path kBuiltGame = fs::path(LODGEROO_PROGRAM).parent_path();

// How the player closes the notice.
enum class Close { Enter, Ok, Window };

class DamagedInstallTest : public ::testing::Test {
protected:
    // No content, saved data or lock left of the run before.
    void clearRun() {
        fs::remove_all(root.file("game/assets"));
        fs::remove(root.file("game/assets.oca"));
        fs::remove_all(root.file("data"));
        fs::remove(root.file("runtime/Lodgeroo_Game_Instance.lock"));
    }

    void SetUp() override {
        fs::create_directories(root.file("runtime"));
        fs::create_directories(root.file("home"));
        fs::create_directories(root.file("game"));
        fs::copy_file(LODGEROO_PROGRAM, root.file("game/lodgeroo"));
        fs::permissions(root.file("game/lodgeroo"), fs::perms::owner_all);
    }

    std::vector<std::string> environment() const {
        return {"DISPLAY=" + server->display(), "XDG_DATA_HOME=" + root.file("data"),
                "XDG_RUNTIME_DIR=" + root.file("runtime"), "HOME=" + root.file("home"), "ALSOFT_DRIVERS=null"};
    }

    // The window of the program: the game's once it started, else the one
    // that says why it cannot start.
    uint64_t findWindow() {
        if (const uint64_t window = instanceWindow(root.file("runtime"))) return window;
        fs::remove(root.file("search.log"));  // the run appends to it
        ProgramRun search("/usr/bin/xdotool", {"DISPLAY=" + server->display()}, root.file("search.log"),
                          {"search", "--name", "The game cannot start"});
        int status = -2;
        if (!search.waitForExit(status) || status != 0) return 0;
        return std::strtoull(search.log().c_str(), nullptr, 10);
    }

    // Waits until the program shows a notice (true, its window and the
    // frame kept) or has ended (false).
    bool waitForNotice(ProgramRun& game, uint64_t& window, Frame& frame, PlainNoticeOnScreen& notice) {
        int status = -2;
        bool shown = false;
        const bool decided = waitUntil([&] {
            if (game.hasEnded(status)) return true;
            window = findWindow();
            if (!window) return false;
            if (!probe->capture(window, frame.pixels, frame.width, frame.height)) return false;
            // A frame drawn before the last notice was closed may still
            // show it: only a notice told and not yet closed counts.
            const size_t told = game.countInLog("Told the player") + game.countInLog("The game cannot start");
            if (told <= game.countInLog("The player closed the notice")) return false;
            notice = findPlainNotice(frame);
            return shown = notice.shown;
        });
        EXPECT_TRUE(decided) << "neither a notice nor the end\n" << game.log();
        return shown;
    }

    // Closes the notice as the player would; true once it went.
    void close(ProgramRun& game, uint64_t window, const PlainNoticeOnScreen& notice, Close how) {
        const size_t before = game.countInLog("The player closed the notice") + game.countInLog("window was closed") +
                              game.countInLog("SC_CLOSE command received");
        ASSERT_TRUE(waitUntil([&] {
            switch (how) {
            case Close::Enter:
                probe->focus(window);
                xdotool(server->display(), root.file("xdotool.log"), {"key", "Return"});
                break;
            case Close::Ok:
                clickAt(server->display(), root.file("xdotool.log"), notice.buttonX, notice.buttonY);
                break;
            case Close::Window:
                probe->sendCloseRequest(window);
                break;
            }
            return seenWithin(1500, [&] {
                int status = -2;
                return game.hasEnded(status) ||
                       game.countInLog("The player closed the notice") + game.countInLog("window was closed") +
                               game.countInLog("SC_CLOSE command received") >
                           before;
            });
        })) << game.log();
    }

    testing_support::TempDir root;
    std::unique_ptr<XServer> server;
    std::unique_ptr<device_test::XProbe> probe;
};

#define NEEDS_SHIPPED_CONTENT_AND_SERVER(width, height)                                              \
    if (!fs::exists(kBuiltGame / "assets.oca") || !fs::exists(kBuiltGame / "assets/scenes"))         \
        SKIP_OR_FAIL_UNDER_CI() << "the content was not built beside " << LODGEROO_PROGRAM;          \
    if (!startPrivateDisplay(server, probe, width, height))                                           \
        SKIP_OR_FAIL_UNDER_CI() << "no X server: Xvfb could not be started"

using testing_support::readBytes;
using testing_support::writeBytes;

void copyArchive(const fs::path& game) { fs::copy_file(kBuiltGame / "assets.oca", game / "assets.oca"); }

void copyFolder(const fs::path& game) { fs::copy(kBuiltGame / "assets", game / "assets", fs::copy_options::recursive); }

// Every file of the folder handed to the change, its bytes in and out.
void changeEveryFile(const fs::path& folder, const std::function<void(std::string&)>& change) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::string bytes = readBytes(entry.path());
        change(bytes);
        writeBytes(entry.path(), bytes);
    }
}

}  // namespace

// An install the game cannot start from: a window says why, in words drawn
// plainly, until the player closes it (its button, Enter, or the window's
// own close), and the program then ends with status 1.
TEST_F(DamagedInstallTest, AnInstallTheGameCannotStartFromSaysWhyInAWindowThePlayerCloses) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> damage;
        const char* named;  // what the notice names, in the log
        int width, height;
        Close close;
    } cases[] = {
        {"archive-cut",
         [](const fs::path& game) {
             copyArchive(game);
             fs::resize_file(game / "assets.oca", fs::file_size(game / "assets.oca") / 2);
         },
         "assets.oca", 1024, 768, Close::Enter},
        {"archive-directory-damaged",
         [](const fs::path& game) {
             copyArchive(game);
             std::string bytes = readBytes(game / "assets.oca");
             uint32_t directory = 0;
             for (int i = 3; i >= 0; --i) directory = directory << 8 | static_cast<unsigned char>(bytes[4 + i]);
             for (size_t at = directory; at < bytes.size() && at < directory + 64u; ++at) bytes[at] ^= 0x5A;
             writeBytes(game / "assets.oca", bytes);
         },
         "", 800, 600, Close::Ok},
        {"archive-other-key",
         [](const fs::path& game) {
             ProgramRun pack(LODGEROO_BUILD_DIR "/tools/ocapack/ocapack", {}, (game / "pack.log").string(),
                             {(kBuiltGame / "assets").string(), (game / "assets.oca").string(), "notthegameskey"});
             int status = -2;
             ASSERT_TRUE(pack.waitForExit(status) && status == 0) << pack.log();
         },
         "", 1024, 768, Close::Window},
        {"no-content", [](const fs::path&) {}, "none of these places", 800, 600, Close::Enter},
        {"first-scene-missing",
         [](const fs::path& game) {
             copyFolder(game);
             fs::remove(game / "assets/scenes/LogosScene.oscn");
         },
         "scenes/LogosScene.oscn", 1024, 768, Close::Ok},
    };
    if (fs::exists(LODGEROO_DATA_FOLDER "/assets.oca") || fs::exists(LODGEROO_DATA_FOLDER "/assets"))
        GTEST_SKIP() << "the game is installed in " << LODGEROO_DATA_FOLDER << ", where it would find content";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root.file("game/assets"));
        fs::remove(root.file("game/assets.oca"));
        fs::remove_all(root.file("data"));
        fs::remove(root.file("runtime/Lodgeroo_Game_Instance.lock"));
        NEEDS_SHIPPED_CONTENT_AND_SERVER(c.width, c.height);
        ASSERT_NO_FATAL_FAILURE(c.damage(root.file("game")));
        ProgramRun game(root.file("game/lodgeroo"), environment(), root.file(std::string(c.name) + ".log"));
        ASSERT_TRUE(game.started());
        uint64_t window = 0;
        Frame frame;
        PlainNoticeOnScreen notice;
        ASSERT_TRUE(waitForNotice(game, window, frame, notice)) << "ended without a word on screen\n" << game.log();
        frame.save("screenshots/damaged-install-" + std::string(c.name) + "-" + std::to_string(c.width) + ".png");
        EXPECT_EQ(frame.width, c.width);
        EXPECT_EQ(game.countInLog("The game cannot start"), 1u) << game.log();
        EXPECT_GE(game.countInLog(c.named), 1u) << game.log();
        int status = -2;
        EXPECT_FALSE(game.hasEnded(status)) << "ended before the player closed the window";
        ASSERT_NO_FATAL_FAILURE(close(game, window, notice, c.close));
        ASSERT_TRUE(game.waitForExit(status)) << game.log();
        EXPECT_EQ(status, 1) << game.log();
        probe.reset();
        server.reset();
    }
}

// Every file of the install damaged at once: the list of the content's files
// is damaged with them, which the start tells; then the game cannot go on
// without its main menu, and says so, plainly, instead of a black screen with
// notices nobody can read, and ends with status 1; with bytes flipped across
// the archive, what the game tells is read in full. Each notice closes, and
// the program ends or goes on, never stuck.
TEST_F(DamagedInstallTest, AWhollyDamagedInstallIsToldReadablyAndNeverStrandsThePlayer) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> damage;
        bool closesForTheMainMenu;  // the game closes after the main menu's notice
    } cases[] = {
        {"every-file-cut",
         [](const fs::path& game) {
             copyFolder(game);
             changeEveryFile(game / "assets", [](std::string& bytes) { bytes.resize(bytes.size() / 2); });
         },
         true},
        {"every-middle-randomised",
         [](const fs::path& game) {
             copyFolder(game);
             std::mt19937 random(57);
             changeEveryFile(game / "assets", [&](std::string& bytes) {
                 for (size_t at = bytes.size() / 3; at < bytes.size() * 2 / 3; ++at)
                     bytes[at] = static_cast<char>(random() & 0xFF);
             });
         },
         true},
        {"archive-bytes-flipped",
         [](const fs::path& game) {
             copyArchive(game);
             std::string bytes = readBytes(game / "assets.oca");
             std::mt19937 random(5);
             for (int i = 0; i < 64; ++i) bytes[16 + random() % (bytes.size() - 16)] ^= 0xFF;
             writeBytes(game / "assets.oca", bytes);
         },
         false},
    };
    for (const auto& c : cases) {
        for (const auto& size : {std::pair<int, int>{1024, 768}, std::pair<int, int>{800, 600}}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(size.first));
            clearRun();
            NEEDS_SHIPPED_CONTENT_AND_SERVER(size.first, size.second);
            ASSERT_NO_FATAL_FAILURE(c.damage(root.file("game")));
            ProgramRun game(root.file("game/lodgeroo"), environment(),
                            root.file(std::string(c.name) + std::to_string(size.first) + ".log"));
            ASSERT_TRUE(game.started());
            int notices = 0;
            uint64_t window = 0;
            Frame frame;
            PlainNoticeOnScreen notice;
            // Every notice is closed with Enter; the game goes on or ends.
            while (notices < 40) {
                // After a notice the game may go on without another.
                if (notices > 0 && !seenWithin(8000, [&] {
                        int ended = -2;
                        return game.hasEnded(ended) ||
                               game.countInLog("Told the player") > game.countInLog("The player closed the notice");
                    }))
                    break;
                if (!waitForNotice(game, window, frame, notice)) break;
                if (notices == 0) {
                    frame.save("screenshots/damaged-install-" + std::string(c.name) + "-" +
                               std::to_string(size.first) + ".png");
                }
                ++notices;
                ASSERT_NO_FATAL_FAILURE(close(game, window, notice, Close::Enter));
            }
            EXPECT_GE(notices, 1) << "nothing told on screen\n" << game.log();
            const std::string log = game.log();
            const size_t told = log.find("Told the player");
            if (c.closesForTheMainMenu) {
                EXPECT_EQ(game.countInLog("Told the player at the start about the damaged files content-list.txt"), 1u)
                    << log;
                EXPECT_EQ(game.countInLog("Told the player about the file scenes/MainMenuScene.oscn"), 1u) << log;
            }
            int status = -2;
            if (c.closesForTheMainMenu) {
                ASSERT_TRUE(game.waitForExit(status)) << "still running\n" << log;
                EXPECT_EQ(status, 1) << log;
            }
            if (!game.hasEnded(status)) {
                // The game went on: the window closes as any other.
                probe->sendCloseRequest(window);
            }
            ASSERT_TRUE(game.waitForExit(status)) << "still running\n" << game.log();
            if (told == std::string::npos) {
                EXPECT_EQ(status, 1) << "no notice in the game, so the start failed and said so\n" << log;
                EXPECT_GE(game.countInLog("The game cannot start"), 1u) << log;
            }
            probe.reset();
            server.reset();
        }
    }
}

// One file of the installed content damaged, found at the start by its list:
// before the first scene a notice names it, plainly, and says what follows.
// Without the main menu or a font the game closes once the player closed the
// notice, with status 1; without a sound it goes on to the main menu, never telling
// the file again, and ends as any run does.
TEST_F(DamagedInstallTest, TheStartNamesADamagedFileAndClosesOnlyWithoutWhatTheGameNeeds) {
    const struct {
        const char* name;
        std::function<std::string(const fs::path&)> damage;  // the file damaged
        bool closes;
    } cases[] = {
        {"start-main-menu-cut",
         [](const fs::path& assets) {
             fs::resize_file(assets / "scenes/MainMenuScene.oscn", fs::file_size(assets / "scenes/MainMenuScene.oscn") / 2);
             return std::string("scenes/MainMenuScene.oscn");
         },
         true},
        {"start-font-deleted",
         [](const fs::path& assets) {
             fs::remove(assets / "scenes/fonts/Bold22.ofnt");
             return std::string("scenes/fonts/Bold22.ofnt");
         },
         true},
        {"start-sound-missing",
         [](const fs::path& assets) {
             for (const fs::directory_entry& entry : fs::recursive_directory_iterator(assets / "sounds")) {
                 if (entry.path().extension() != ".wav") continue;
                 fs::remove(entry.path());
                 return fs::relative(entry.path(), assets).generic_string();
             }
             return std::string("no sound");
         },
         false},
    };
    for (const auto& c : cases) {
        for (const auto& size : {std::pair<int, int>{1024, 768}, std::pair<int, int>{800, 600}}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(size.first));
            clearRun();
            NEEDS_SHIPPED_CONTENT_AND_SERVER(size.first, size.second);
            copyFolder(root.file("game"));
            const std::string file = c.damage(root.file("game/assets"));
            std::vector<std::string> env = environment();
            env.push_back("ENGINE_DEBUG_LOG=1");
            ProgramRun game(root.file("game/lodgeroo"), env,
                            root.file(std::string(c.name) + std::to_string(size.first) + ".log"));
            ASSERT_TRUE(game.started());
            uint64_t window = 0;
            Frame frame;
            PlainNoticeOnScreen notice;
            ASSERT_TRUE(waitForNotice(game, window, frame, notice)) << game.log();
            frame.save("screenshots/damaged-install-" + std::string(c.name) + "-" + std::to_string(size.first) + ".png");
            EXPECT_EQ(frame.width, size.first);
            EXPECT_EQ(game.countInLog("Told the player at the start about the damaged files " + file), 1u) << game.log();
            int status = -2;
            EXPECT_FALSE(game.hasEnded(status)) << "ended before the player closed the notice";
            ASSERT_NO_FATAL_FAILURE(close(game, window, notice, size.first == 800 ? Close::Ok : Close::Enter));
            if (c.closes) {
                ASSERT_TRUE(game.waitForExit(status)) << game.log();
                EXPECT_EQ(status, 1) << game.log();
                EXPECT_EQ(game.countInLog("The game closes: it cannot go on without a damaged file"), 1u) << game.log();
            } else {
                ASSERT_TRUE(waitUntil([&] { return game.countInLog("Loaded scene node: scenes/MainMenuScene.oscn") > 0; }))
                    << "the game did not go on\n" << game.log();
                probe->sendCloseRequest(window);
                ASSERT_TRUE(game.waitForExit(status)) << game.log();
                EXPECT_EQ(status, 0) << game.log();
            }
            EXPECT_EQ(game.countInLog("Told the player"), 1u) << "told again\n" << game.log();
            probe.reset();
            server.reset();
        }
    }
}
