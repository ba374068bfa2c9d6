// The game object's rules that need no window: the letterbox, the window size,
// the developer code, the logos list and where the content is found.
#include "engine/core/XmlReader.h"
#include "engine/core/Event.h"
#include "game/app/ContentLocation.h"
#include "game/app/GGameApp.h"
#include "game/app/GLogosConfiguration.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace game;
using engine::recti;

// Each case is traced through the same rule. For example, 1920 x 1080 is wider than 4:3, so the
// picture is 1080 x 4/3 = 1440 wide and starts (1920 - 1440) / 2 = 240 in, at scale 1080 / 768 =
// 1.40625. Stretched screens still get two bars, each of zero width, at the left and right edges.
TEST(LetterboxTest, FitsTheVirtualScreenToTheScreen) {
    struct Case {
        int32_t width, height;
        recti first, second;
        float x, y, scaleX, scaleY;
    };
    // For 1024 x 1280 the picture is 1024 x 3/4 = 768 rows, so the top bar is (1280 - 768) / 2 =
    // 256 rows high.
    const Case cases[] = {
        // Within 10 % of 4:3: stretched to the whole screen, no bars.
        {1280, 1024, {0, 0, 0, 1024}, {1280, 0, 1280, 1024}, 0, 0, 1.25f, 1024.0f / 768.0f},
        {1024, 768, {0, 0, 0, 768}, {1024, 0, 1024, 768}, 0, 0, 1.0f, 1.0f},
        // Wider: bars left and right.
        {1920, 1080, {0, 0, 240, 1080}, {1680, 0, 1920, 1080}, 240, 0, 1.40625f, 1.40625f},
        {1600, 900, {0, 0, 200, 900}, {1400, 0, 1600, 900}, 200, 0, 900.0f / 768.0f, 900.0f / 768.0f},
        // Narrower: bars top and bottom (the rounded aspect gives 767 rows).
        {1024, 1280, {0, 0, 1024, 256}, {0, 1023, 1024, 1280}, 0, 256, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Letterbox box;
        // A screen with area always yields a box. The next test covers the false result.
        ASSERT_TRUE(computeLetterbox(c.width, c.height, box));
        EXPECT_EQ(box.bars[0], c.first);
        EXPECT_EQ(box.bars[1], c.second);
        EXPECT_FLOAT_EQ(box.position.X, c.x);
        EXPECT_FLOAT_EQ(box.position.Y, c.y);
        EXPECT_FLOAT_EQ(box.scale.X, c.scaleX);
        EXPECT_FLOAT_EQ(box.scale.Y, c.scaleY);
        // Depth is never scaled, whatever the screen.
        EXPECT_FLOAT_EQ(box.scale.Z, 1.0f);
    }
}

// A zero width or zero height returns false and must leave the caller's box as it was.
TEST(LetterboxTest, AScreenWithoutAreaComputesNothing) {
    for (auto size : {std::make_pair(0, 768), std::make_pair(1024, 0), std::make_pair(0, 0)}) {
        Letterbox box;
        // A recognisable value, so that any write by computeLetterbox would show.
        box.bars[0] = recti(1, 2, 3, 4);
        EXPECT_FALSE(computeLetterbox(size.first, size.second, box));
        EXPECT_EQ(box.bars[0], recti(1, 2, 3, 4));
    }
}

// 1366 x 700 is too low for 1024 x 768, so the height decides. 700 / 3 gives 233 whole units, so
// the window is 932 x 699. For 1000 x 2000 the width decides: 250 units give 1000 x 750.
TEST(WindowSizeTest, TheWindowFitsTheScreenAt4To3) {
    const struct {
        int32_t screenWidth, screenHeight, width, height;
    } cases[] = {
        {1920, 1080, 1024, 768}, {1024, 768, 1024, 768},  // fits: the virtual screen's size
        {1280, 720, 960, 720},   {800, 600, 800, 600},    // too low, too small: the largest 4:3
        {1366, 700, 932, 699},   {1000, 2000, 1000, 750},  // whole 4 x 3 units
        {0, 0, 1024, 768},       {3, 2, 1024, 768},        // unknown or no room: the default
    };
    for (const auto& c : cases) {
        // The -1 values show whether windowSizeForScreen left an output unset.
        int32_t width = -1, height = -1;
        windowSizeForScreen(c.screenWidth, c.screenHeight, width, height);
        EXPECT_EQ(width, c.width) << c.screenWidth << " x " << c.screenHeight;
        EXPECT_EQ(height, c.height) << c.screenWidth << " x " << c.screenHeight;
    }
}

// typeDeveloperKey keeps at most eight characters and reports true when they spell the code in
// either case. A key without a character breaks a code already begun, but one typed before the
// first letter does no harm.
TEST(DeveloperCodeTest, TheLastEightTypedCharactersOpenTheDeveloperMode) {
    struct Case {
        const char* name;
        std::u32string keys;  // 0 stands for a key without a character
        int enabledAt;        // index of the key that completes the code, -1 for none
    };
    const Case cases[] = {
        {"plain", U"mildcove", 7},
        {"capitals", U"MILDCOVE", 7},
        {"after other keys", U"xxmildcove", 9},
        {"broken by a key without character", std::u32string(U"mild") + char32_t(0) + U"cove", -1},
        {"shift before the first letter", std::u32string(1, char32_t(0)) + U"mildcove", 8},
        {"code typed twice", U"mildcovemildcove", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string typed;
        int first = -1;
        int count = 0;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            if (typeDeveloperKey(typed, static_cast<int32_t>(c.keys[i]))) {
                if (first < 0) first = static_cast<int>(i);
                ++count;
                // The buffer is emptied on a match, so typing the code twice in a row matches
                // twice.
                EXPECT_TRUE(typed.empty());
            }
            EXPECT_LE(typed.size(), 8u);
        }
        EXPECT_EQ(first, c.enabledAt);
        // Only the doubled code matches twice. Every other case matches once or not at all.
        EXPECT_EQ(count, c.keys == U"mildcovemildcove" ? 2 : (c.enabledAt >= 0 ? 1 : 0));
    }
}

// developerModeEnabled is a global shared across tests, so it is set at the start and reset at the
// end.
TEST(DeveloperCodeTest, KeyDownEventsSwitchTheModeOnForGood) {
    engine::CountedRef<GGameApp> app(new GGameApp());
    developerModeEnabled = false;
    for (char c : std::string("mildcov")) {
        // The second argument, c - 32, is the upper-case ASCII letter for each lower-case key.
        engine::CountedRef<engine::KeyDownEvent> key(new engine::KeyDownEvent(c, c - 32, false, false));
        // The app does not consume typed keys, even the one that completes the code.
        EXPECT_FALSE(app->handleEvent(key.get()));
    }
    EXPECT_FALSE(developerModeEnabled);
    engine::CountedRef<engine::KeyDownEvent> last(new engine::KeyDownEvent('e', 'E', false, false));
    EXPECT_FALSE(app->handleEvent(last.get()));
    EXPECT_TRUE(developerModeEnabled);
    EXPECT_TRUE(app->getTypedKeys().empty());
    engine::CountedRef<engine::KeyDownEvent> other(new engine::KeyDownEvent('q', 'Q', false, false));
    app->handleEvent(other.get());
    EXPECT_TRUE(developerModeEnabled);
    developerModeEnabled = false;
}

namespace {

// Each call appends to config, which is what the second read in the next test relies on.
void readLogos(const std::string& xml, GLogosConfiguration& config) {
    engine::XmlReader reader(xml.data(), xml.size(), "Logos.xml");
    config.read(reader);
}

}  // namespace

// Logos are read inside nested elements until Logos closes. A Logo after the closing tag is not
// read, and unknown elements are skipped.
TEST(LogosConfigurationTest, ReadsLogosAtAnyDepthUpToTheEndOfTheList) {
    GLogosConfiguration config;
    readLogos(R"(<Logos>
  <Logo Image="logos/A.png" Time="2500" Skippable="true"/>
  <Group><Logo Image="logos/B.png" Time="2.9" Skippable="True"/></Group>
  <Logo/>
  <MMLogo Image="logos/M.png" Pos="x 12.5, -3" URL="http://example.org/"/>
  <Other Image="ignored"/>
</Logos>
<Logo Image="after the end"/>)",
              config);
    ASSERT_EQ(config.logos.size(), 3u);
    EXPECT_STREQ(config.logos[0].image.c_str(), "logos/A.png");
    EXPECT_EQ(config.logos[0].timeMs, 2500);
    EXPECT_TRUE(config.logos[0].skippable);
    EXPECT_STREQ(config.logos[1].image.c_str(), "logos/B.png");
    // The fractional time 2.9 is cut to a whole 2 ms.
    EXPECT_EQ(config.logos[1].timeMs, 2);
    // Only the lower-case "true" counts, so "True" reads as false.
    EXPECT_FALSE(config.logos[1].skippable);
    // An empty Logo element still adds an entry, with an empty image and zero time.
    EXPECT_TRUE(config.logos[2].image.empty());
    EXPECT_EQ(config.logos[2].timeMs, 0);
    ASSERT_EQ(config.menuLogos.size(), 1u);
    // The numbers are found past the leading "x " and the comma.
    EXPECT_FLOAT_EQ(config.menuLogos[0].position.X, 12.5f);
    EXPECT_FLOAT_EQ(config.menuLogos[0].position.Y, -3.0f);
    EXPECT_STREQ(config.menuLogos[0].url.c_str(), "http://example.org/");

    // A second file adds to the list; a truncated one keeps what it held.
    readLogos("<Logos><Logo Image=\"logos/C.png\" Time=\"1\"/><Logo Image=\"cut", config);
    // The truncated file adds C and drops the cut entry, keeping the three entries read before:
    // four in all.
    ASSERT_EQ(config.logos.size(), 4u);
    EXPECT_STREQ(config.logos[3].image.c_str(), "logos/C.png");
}

// The build folder holds the content beside the program; an installed tree
// holds it in the data folder beside the program's folder, wherever the tree
// was installed to or moved; the configured data folder is the last resort.
TEST(ContentLocationTest, PrefersTheExecutablesFolderThenTheRelativeDataFolderThenTheInstalledOne) {
    // build holds loose assets, tree mimics an installed layout with the program under bin,
    // installed holds only an archive, and empty holds nothing.
    testing_support::TempDir build, tree, installed, empty;
    build.write("assets/scenes/LogosScene.oscn", "x");
    tree.write("bin/lodgeroo", "x");
    tree.write("share/lodgeroo/assets.oca", "x");
    installed.write("assets.oca", "x");
    const std::string b = build.path().string(), bin = tree.file("bin"), i = installed.path().string(),
                      e = empty.path().string();
    const std::string data = (tree.path() / "share/lodgeroo").string();
    const char* const relative = "../share/lodgeroo";
    struct Case {
        const char* name;
        std::string executable, installed, found;
    };
    const Case cases[] = {
        {"beside the program", b, i, b},
        {"the installed tree, moved", bin, i, data},
        {"the configured folder; an archive alone counts", e, i, i},
        {"no executable folder known", "", i, i},
        {"nowhere", e, e, ""},
        {"nothing known", "", "", ""},
    };
    // findContentFolder returns the first candidate that holds content, or an empty string when
    // none does.
    for (const Case& c : cases)
        EXPECT_EQ(findContentFolder(contentFolders(c.executable, relative, c.installed)), c.found) << c.name;
    // The relative folder comes back resolved against the executable's folder and normalised, not
    // left as bin/../share. Without an executable folder, only the configured folder remains.
    EXPECT_EQ(contentFolders(bin, relative, i), (std::vector<std::string>{bin, data, i}));
    EXPECT_EQ(contentFolders("", relative, i), (std::vector<std::string>{i}));
}
