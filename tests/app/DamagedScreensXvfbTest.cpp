// The real program on a copy of the shipped content with one file the game
// cannot go on without damaged (deleted or cut to half), met where a player
// meets it: at the start, on Play, on Shop, on Escape in a level; and the
// archive alone with bytes changed near its start; and, with the list of the
// content's files, a file of one place's own folder changed. Each time the
// player is told, plainly, what follows: the game cannot go on and closes once
// the notice was closed, or it goes on and the way on answers. No screen is left
// without its way on, and no notice says the game goes on where it does not.
// In full screen at 1024 x 768 and 800 x 600; the screens go to
// screenshots/damaged-screen-<case>-<width>.png.
#include "app/ProgramTestSupport.h"
#include "engine/io/AssetArchiveWriter.h"
#include "engine/io/ContentList.h"
#include "support/DisplayTestSupport.h"
#include "support/SetUpNeeds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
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

const char* const kMenu = "scenes/MainMenuScene.oscn";
const char* const kMap = "scenes/MapScene.oscn";
const char* const kObjectives = "scenes/LevelObjectivesScene.oscn";
const char* const kLoaded = "Loaded scene node: ";
// The words of the two kinds of notice (game/app/PlayerNotices.cpp).
const char* const kClosesWords = "cannot go on without it, so it closes";
const char* const kGoesOnWords[] = {"the game goes on without it", "part of it may not work", "You are back on the map"};

// A player who has not finished level 1: New game plays it.
const char* const kFirstLevelPlayer =
    "<int Name=\"MaxUnlockedLevelIndex\" Value=\"-1\" />\n<int Name=\"LevelIndex\" Value=\"0\" />\n";
// A player at level 5, with the cards it and those before it require.
const char* const kFifthLevelPlayer =
    "<int Name=\"MaxUnlockedLevelIndex\" Value=\"3\" />\n<int Name=\"LevelIndex\" Value=\"4\" />\n"
    "<string Name=\"BoughtUpgrades\" Value=\"Hostel;GuestHouse\" />\n";
// A player at the place of level 10, without the Statue card it requires.
const char* const kTenthLevelPlayer =
    "<int Name=\"MaxUnlockedLevelIndex\" Value=\"9\" />\n<int Name=\"LevelIndex\" Value=\"10\" />\n"
    "<string Name=\"BoughtUpgrades\" Value=\"Hostel;GuestHouse;BusinessHotel;CityMall\" />\n";

using testing_support::readBytes;
using testing_support::writeBytes;

class DamagedScreensTest : public ::testing::TestWithParam<ScreenSize> {
public:  // the cases of the table act on the fixture
    void SetUp() override {
        built = fs::path(LODGEROO_PROGRAM).parent_path();
        shipped = built / "assets";
    }

    // Full screen: the 4:3 picture fills the 4:3 screen, scaled.
    int screenX(float x) const { return static_cast<int>(x * GetParam().width / 1024.0f); }
    int screenY(float y) const { return static_cast<int>(y * GetParam().height / 768.0f); }

    // A fresh install of the program in the folder `name`, its saved
    // progress Ann's with `progress`.
    std::string install(const std::string& name, const std::string& progress) {
        folder = root.file(name);
        fs::create_directories(folder + "/game");
        fs::create_directories(folder + "/runtime");
        fs::create_directories(folder + "/home");
        fs::create_directories(folder + "/data/Brightwick/Lodgeroo");
        std::ofstream(folder + "/data/Brightwick/Lodgeroo/profile.dat") << annProfile(progress);
        fs::copy_file(LODGEROO_PROGRAM, folder + "/game/lodgeroo");
        fs::permissions(folder + "/game/lodgeroo", fs::perms::owner_all);
        return folder + "/game";
    }

    void start() {
        const std::vector<std::string> environment = {
            "DISPLAY=" + server->display(), "XDG_DATA_HOME=" + folder + "/data",
            "XDG_RUNTIME_DIR=" + folder + "/runtime", "HOME=" + folder + "/home", "ALSOFT_DRIVERS=null",
            "ENGINE_DEBUG_LOG=1"};
        game = std::make_unique<ProgramRun>(folder + "/game/lodgeroo", environment, folder + "/game.log");
        ASSERT_TRUE(game->started());
        ASSERT_TRUE(waitUntil([&] { return (window = instanceWindow(folder + "/runtime")) != 0; })) << game->log();
    }

    void waitForLog(const std::string& fragment) {
        ASSERT_TRUE(waitUntil([&] { return game->countInLog(fragment) > 0; })) << "no " << fragment << "\n"
                                                                               << game->log();
    }

    void clickUntil(int x, int y, const std::string& report) {
        const size_t before = game->countInLog(report);
        ASSERT_TRUE(waitUntil([&] {
            clickAt(server->display(), folder + "/xdotool.log", x, y);
            return seenWithin(1500, [&] { return game->countInLog(report) > before; });
        })) << "no " << report << " after clicks at " << x << ", " << y << "\n" << game->log();
    }

    // Points at a node of a shipped scene file until the scene on top takes
    // it (it is at rest then), then clicks it until its press is logged.
    void press(const std::string& file, const std::string& node) {
        Box at;
        ASSERT_TRUE(findNode(shipped.string(), file, node, at)) << node << " in " << file;
        const int x = screenX(static_cast<float>(at.centreX())), y = screenY(static_cast<float>(at.centreY()));
        const std::string name = node.substr(node.rfind('/') + 1);
        const size_t hovered = game->countInLog("Node was hovered: " + name);
        ASSERT_TRUE(waitUntil([&] {
            xdotool(server->display(), folder + "/xdotool.log", {"mousemove", std::to_string(x - 3), std::to_string(y)});
            xdotool(server->display(), folder + "/xdotool.log", {"mousemove", std::to_string(x), std::to_string(y)});
            return seenWithin(1000, [&] { return game->countInLog("Node was hovered: " + name) > hovered; });
        })) << "the scene on top never took the pointer over " << node << "\n" << game->log();
        clickUntil(x, y, "Node was pressed: " + name);
    }

    // Options from the main menu: the menu answers.
    void openOptions() {
        const std::string loaded = std::string(kLoaded) + "scenes/OptionsScene.oscn";
        const size_t before = game->countInLog(loaded);
        ASSERT_NO_FATAL_FAILURE(press(kMenu, "OptionsButton"));
        EXPECT_TRUE(waitUntil([&] { return game->countInLog(loaded) > before; })) << game->log();
    }

    // Waits for the notice of the file, drawn plainly, saves the screen and
    // gives where its OK is.
    PlainNoticeOnScreen expectNotice(const std::string& file, const std::string& shot) {
        PlainNoticeOnScreen notice;
        EXPECT_TRUE(waitUntil([&] { return game->countInLog("Told the player about the file " + file) > 0; }))
            << "not told of " << file << "\n" << game->log();
        Frame frame;
        EXPECT_TRUE(waitForFrame(*probe, window, frame, [&](const Frame& f) { return (notice = findPlainNotice(f)).shown; }))
            << "no plain notice on the screen\n" << game->log();
        frame.save(shot);
        EXPECT_EQ(frame.width, GetParam().width);
        return notice;
    }

    testing_support::TempDir root;
    fs::path built;
    fs::path shipped;
    std::string folder;
    std::unique_ptr<XServer> server;
    std::unique_ptr<device_test::XProbe> probe;
    std::unique_ptr<ProgramRun> game;
    uint64_t window = 0;
};

#define NEEDS_SHIPPED_CONTENT_AND_SERVER()                                                                \
    if (!fs::exists(shipped / "scenes/MainMenuScene.oscn") || !fs::exists(built / "assets.oca"))         \
        SKIP_OR_FAIL_UNDER_CI() << "the content was not built beside " << LODGEROO_PROGRAM;               \
    if (!startPrivateDisplay(server, probe, GetParam().width, GetParam().height))                         \
        SKIP_OR_FAIL_UNDER_CI() << "no X server: Xvfb could not be started"

}  // namespace

TEST_P(DamagedScreensTest, EachDamagedScreenIsToldWithWhatFollowsAndNeverStrandsThePlayer) {
    NEEDS_SHIPPED_CONTENT_AND_SERVER();
    using Self = DamagedScreensTest;
    const auto cut = [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); };
    const struct {
        const char* name;
        const char* progress;
        // Damages the install's content (its folder is given).
        std::function<void(const fs::path&)> damage;
        // What the player does until the damaged file is met; nothing when
        // it is met on the way to the main menu.
        std::function<void(Self&)> reach;
        // The file told; empty for the file the log says it could not read.
        const char* told;
        bool closes;
        // The way on the player takes once the notice was closed, when the
        // game goes on: it must answer.
        std::function<void(Self&)> goOn;
    } cases[] = {
        {"menu-templates-deleted", kFifthLevelPlayer,
         [](const fs::path& assets) { fs::remove(assets / "scenes/TemplateCollection.oscn"); }, nullptr,
         "scenes/TemplateCollection.oscn", true, nullptr},
        {"map-deleted", kFifthLevelPlayer, [](const fs::path& assets) { fs::remove(assets / kMap); },
         [](Self& t) { t.press(kMenu, "NewGameButton"); }, kMap, true, nullptr},
        {"level-templates-deleted", kFifthLevelPlayer,
         [](const fs::path& assets) { fs::remove(assets / "levels/common/TemplateCollection.oscn"); }, nullptr,
         "levels/common/TemplateCollection.oscn", true, nullptr},
        {"shop-cut-card-needed", kTenthLevelPlayer,
         [&](const fs::path& assets) { cut(assets / "scenes/ShopScene.oscn"); },
         [](Self& t) {
             t.press(kMenu, "NewGameButton");
             t.press(kMap, "Scene/ShopButton");
         },
         "scenes/ShopScene.oscn", false,
         [](Self& t) {
             t.press(kMap, "Scene/BackButton");
             t.openOptions();
         }},
        {"shop-cut-no-card-needed", kFifthLevelPlayer,
         [&](const fs::path& assets) { cut(assets / "scenes/ShopScene.oscn"); },
         [](Self& t) {
             t.press(kMenu, "NewGameButton");
             t.press(kMap, "Scene/ShopButton");
         },
         "scenes/ShopScene.oscn", false,
         [](Self& t) {
             // The map is back, and its Back leads to the menu, which answers.
             t.press(kMap, "Scene/BackButton");
             t.openOptions();
         }},
        {"pause-menu-cut", kFirstLevelPlayer,
         [&](const fs::path& assets) { cut(assets / "scenes/InGameMenuScene.oscn"); },
         [](Self& t) {
             t.press(kMenu, "NewGameButton");
             t.press(kObjectives, "OkButton");
             ASSERT_TRUE(waitUntil([&] {
                 t.probe->focus(t.window);
                 xdotool(t.server->display(), t.folder + "/xdotool.log", {"key", "Escape"});
                 return seenWithin(1500, [&] {
                     return t.game->countInLog("Told the player about the file scenes/InGameMenuScene.oscn") > 0;
                 });
             })) << t.game->log();
         },
         "scenes/InGameMenuScene.oscn", true, nullptr},
        {"level-screen-cut", kFirstLevelPlayer,
         [&](const fs::path& assets) { cut(assets / "scenes/GamePlayScene.oscn"); },
         [](Self& t) { t.press(kMenu, "NewGameButton"); }, "scenes/GamePlayScene.oscn", true, nullptr},
        {"archive-changed-at-16", kFifthLevelPlayer, nullptr, nullptr, "", false,
         [](Self& t) { t.openOptions(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path installed = install(std::string(c.name), c.progress);
        // Content without the list of its files, as content packed before
        // the list was: the damage is met where a screen reads it, which is
        // what this test follows (the start's check has tests of its own).
        if (c.damage) {
            fs::copy(shipped, installed / "assets", fs::copy_options::recursive);
            fs::remove(installed / "assets" / engine::kContentListFile);
            c.damage(installed / "assets");
        } else {
            // The archive alone, 64 bytes from offset 16 changed.
            const fs::path unlisted = installed / "unlisted";
            fs::copy(shipped, unlisted, fs::copy_options::recursive);
            fs::remove(unlisted / engine::kContentListFile);
            engine::AssetArchiveWriter archive(LODGEROO_ASSETS_KEY);
            ASSERT_TRUE(archive.addFolder(unlisted.string().c_str()));
            ASSERT_TRUE(archive.write((installed / "assets.oca").string().c_str()));
            fs::remove_all(unlisted);
            std::string bytes = readBytes(installed / "assets.oca");
            for (size_t at = 16; at < 80 && at < bytes.size(); ++at) bytes[at] = static_cast<char>(bytes[at] ^ 0xA5);
            writeBytes(installed / "assets.oca", bytes);
        }
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(waitForLog(std::string(kLoaded) + kMenu));
        if (c.reach) {
            ASSERT_NO_FATAL_FAILURE(c.reach(*this));
        }
        std::string told = c.told;
        if (told.empty()) {
            // The file the archive damaged, as the log names it.
            ASSERT_TRUE(waitUntil([&] { return game->countInLog("Not an XML document: ") > 0; })) << game->log();
            const std::string log = game->log();
            const size_t at = log.find("Not an XML document: ") + std::string("Not an XML document: ").size();
            told = log.substr(at, log.find_first_of("\r\n", at) - at);
        }
        const PlainNoticeOnScreen notice =
            expectNotice(told, "screenshots/damaged-screen-" + std::string(c.name) + "-" +
                                   std::to_string(GetParam().width) + ".png");
        ASSERT_TRUE(notice.shown);
        ASSERT_NO_FATAL_FAILURE(waitForLog("The notice says"));
        const std::string log = game->log();
        const size_t says = log.find("The notice says");
        ASSERT_NE(says, std::string::npos) << log;
        const std::string words = log.substr(says, log.find_first_of("\r\n", says) - says);
        EXPECT_EQ(words.find(kClosesWords) != std::string::npos, c.closes) << words;
        bool goesOn = false;
        for (const char* saying : kGoesOnWords) goesOn = goesOn || words.find(saying) != std::string::npos;
        EXPECT_EQ(goesOn, !c.closes) << words;
        int status = -2;
        EXPECT_FALSE(game->hasEnded(status)) << "ended before the player closed the notice";
        if (c.closes) {
            clickUntil(notice.buttonX, notice.buttonY, "The player closed the notice");
            ASSERT_TRUE(game->waitForExit(status)) << "the game went on\n" << game->log();
            EXPECT_NE(status, -1) << "ended by a signal\n" << game->log();
            EXPECT_EQ(game->countInLog("The game closes: "), 1u) << game->log();
        } else {
            clickUntil(notice.buttonX, notice.buttonY, "The player closed the notice");
            ASSERT_NO_FATAL_FAILURE(c.goOn(*this));
            EXPECT_EQ(game->countInLog("The game closes"), 0u) << game->log();
            probe->sendCloseRequest(window);
            ASSERT_TRUE(game->waitForExit(status)) << game->log();
        }
        EXPECT_EQ(game->countInLog("Told the player about the file " + told), 1u) << game->log();
        game.reset();
    }
}

// With the list of the content's files, a file of one place's own folder
// changed: the start names it and says the game goes on; Play on that place
// is refused over the map, naming the file, and the map still answers.
TEST_P(DamagedScreensTest, APlaceWhoseOwnFileTheStartFoundDamagedIsRefusedOverTheMap) {
    NEEDS_SHIPPED_CONTENT_AND_SERVER();
    const std::string file = "levels/level5/Level.oscn";
    const std::string width = std::to_string(GetParam().width);
    const fs::path installed = install("place-scene-changed", kFifthLevelPlayer);
    fs::copy(shipped, installed / "assets", fs::copy_options::recursive);
    std::string bytes = readBytes(installed / "assets" / file);
    for (size_t at = bytes.size() / 2; at < bytes.size() / 2 + 16; ++at)
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    writeBytes(installed / "assets" / file, bytes);
    ASSERT_NO_FATAL_FAILURE(start());

    ASSERT_NO_FATAL_FAILURE(waitForLog("Told the player at the start about the damaged files " + file));
    PlainNoticeOnScreen notice;
    Frame frame;
    ASSERT_TRUE(
        waitForFrame(*probe, window, frame, [&](const Frame& f) { return (notice = findPlainNotice(f)).shown; }))
        << game->log();
    frame.save("screenshots/damaged-screen-place-start-" + width + ".png");
    clickUntil(notice.buttonX, notice.buttonY, "The player closed the notice");
    ASSERT_NO_FATAL_FAILURE(waitForLog(std::string(kLoaded) + kMenu));

    ASSERT_NO_FATAL_FAILURE(press(kMenu, "NewGameButton"));
    ASSERT_NO_FATAL_FAILURE(press(kMap, "Scene/PlayButton"));
    notice = expectNotice(file, "screenshots/damaged-screen-place-refused-" + width + ".png");
    ASSERT_TRUE(notice.shown);
    clickUntil(notice.buttonX, notice.buttonY, "The player closed the notice");
    // Still the map: its Back leads to the menu, which answers.
    ASSERT_NO_FATAL_FAILURE(press(kMap, "Scene/BackButton"));
    ASSERT_NO_FATAL_FAILURE(openOptions());
    EXPECT_EQ(game->countInLog("Loaded scene node: scenes/LoadingLevelScene.oscn"), 0u) << game->log();
    EXPECT_EQ(game->countInLog("The game closes"), 0u) << game->log();
    probe->sendCloseRequest(window);
    int status = -2;
    ASSERT_TRUE(game->waitForExit(status)) << game->log();
    EXPECT_EQ(status, 0) << game->log();
}

INSTANTIATE_TEST_SUITE_P(Sizes, DamagedScreensTest, ::testing::Values(ScreenSize{1024, 768}, ScreenSize{800, 600}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
