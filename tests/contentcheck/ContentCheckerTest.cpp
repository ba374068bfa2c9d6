// The content check on a tiny tree: a tree whose names all resolve adds no
// problem, and each kind of dangling name (node kind, animator kind, template,
// atlas entry or image, font, cue, dictionary key, emitter, sound file, logo
// image, a game kind in a start-up scene) is reported with the file that
// names it.
#include "engine/platform/Image.h"
#include "engine/platform/ImagePixels.h"
#include "support/TempDir.h"
#include "tools/atlaspack/AtlasPacker.h"
#include "tools/contentcheck/ContentChecker.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A short 16-bit mono WAVE file.
std::string waveFile() {
    // Each sample is 16-bit mono, so the data chunk holds 64 × 2 = 128 bytes.
    const uint32_t samples = 64, dataBytes = samples * 2;
    std::string bytes = "RIFF";
    // Writes a 32-bit value lowest byte first, the little-endian order WAVE headers use; u16 below
    // does the same for two bytes.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF); };
    auto u16 = [&](uint16_t v) { bytes += static_cast<char>(v & 0xFF); bytes += static_cast<char>(v >> 8); };
    // The RIFF size counts everything after itself: 4 bytes of "WAVE", 24 of the fmt chunk (8
    // header + 16 body) and 8 of the data header, so 36 + 128 = 164.
    u32(36 + dataBytes);
    bytes += "WAVEfmt ";
    // The fmt chunk body: size 16, PCM format 1, one channel, 22050 Hz, a byte rate of 22050 × 2 =
    // 44100, block align 2 and 16 bits per sample.
    u32(16); u16(1); u16(1); u32(22050); u32(44100); u16(2); u16(16);
    bytes += "data";
    u32(dataBytes);
    // A sawtooth of 0, 1000, … 7000 repeating every 8 samples; any audible, well-formed data will
    // do here.
    for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i % 8) * 1000));
    return bytes;
}

// Builds one root node of the given kind, with its property elements inside Properties and the
// child nodes after them. All three strings are pasted in as they are, so callers must pass
// well-formed XML fragments.
std::string scene(const std::string& kind, const std::string& properties, const std::string& children = "") {
    return "<?xml version=\"1.0\"?>\n<SceneNode Type=\"" + kind + "\"><Properties>" + properties + "</Properties>" +
           children + "</SceneNode>\n";
}

// Every name the scene uses is provided by the tree.
const std::string kGoodValues =
    R"(<string Name="Name" Value="Good"/>
       <atlasTexture Name="AtlasTexture" Value="images/a.png"/>
       <string Name="TemplateName" Value="Button"/>
       <string Name="SoundCueName" Value="Beep"/>
       <string Name="EmitterName" Value="Sparks"/>
       <stringw Name="Text" Value="%Hello% 100%%"/>)";

// A font whose letters advance 10 px (defined with the text tests below).
std::string tinyFont();

// Each test gets its own temporary folder, which SetUp fills with a minimal content tree where
// every name resolves. `baseline` records that tree's problems, so a test can see only the
// problems its own change adds.
class ContentCheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Packs a 4 × 4 image into atlases/UI.xml under scenes/images/a.png. That is the entry
        // kGoodValues' AtlasTexture "images/a.png" resolves to, because scene paths are taken
        // relative to scenes/, as the "images/b.png" case below expects.
        atlaspack::AtlasPacker packer;
        engine::CountedRef<engine::Image> image(
            new engine::Image(engine::CreationContext(), engine::CF_A8R8G8B8, engine::dimension2du(4, 4)));
        image->fill(0xFFFF0000u);
        // An ASSERT in SetUp stops the set-up, and the test then does not run its body on a
        // half-built tree.
        ASSERT_TRUE(packer.addImage("scenes/images/a.png", image.get()));
        ASSERT_TRUE(packer.pack());
        ASSERT_TRUE(packer.write(dir.file("atlases/UI.xml"))) << packer.error();
        // Provides the key Hello that "%Hello%" in kGoodValues names. The "100%%" in the same text
        // must not count as a key, or the first test would see an added problem.
        dir.write("strings/Dictionary.xml", "<Dictionary><s n=\"Hello\">Hello</s></Dictionary>\n");
        // The cue Beep below names beep.wav, which the checker looks up relative to sounds/. The
        // "sound file" case expects gone.wav to be reported as sounds/gone.wav.
        dir.write("sounds/beep.wav", waveFile());
        dir.write("sounds/SoundPack.xml",
                  "<SoundPack><SoundCue Name=\"Beep\" GroupID=\"0\"><Sound Filename=\"beep.wav\"/></SoundCue></SoundPack>\n");
        // Defines the emitter Sparks that kGoodValues' EmitterName names.
        dir.write("scenes/ParticleCollection.xml",
                  "<ParticleCollection><ParticleEmitter Type=\"PointEmitter\"><Properties>"
                  "<string Name=\"Name\" Value=\"Sparks\"/></Properties></ParticleEmitter></ParticleCollection>\n");
        // The Button template that kGoodValues' TemplateName names. Tests that rewrite this file
        // keep Button, so Good.oscn still resolves.
        dir.write("scenes/TemplateCollection.oscn",
                  scene("TemplateCollectionNode", "",
                        R"(<SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Button"/></Properties></SceneNode>)"));
        // Good.oscn uses every kind of name the tree provides, so a clean baseline shows that each
        // kind resolves.
        dir.write("scenes/Good.oscn", scene("SceneNode", kGoodValues));
        // Taken only after the whole tree is written. The baseline need not be empty: the first
        // test requires only that whatever it lists is a name the code uses.
        baseline = problems();
    }

    // Builds a fresh checker on each call, so it sees the folder as it is now. The boolean run()
    // returns is not used here; the problem list alone is compared.
    std::vector<std::string> problems() {
        contentcheck::ContentChecker checker(dir.path().string());
        checker.run();
        return checker.problems();
    }

    // The small font, and a name input whose field takes `letters` letters
    // of it: the widest name the player can type.
    void writeNameInput(const char* letters) {
        // Some tests also write this font file themselves; writing it here keeps writeNameInput
        // usable without that step.
        dir.write("scenes/fonts/Tiny.ofnt", tinyFont());
        // MaxTextLength sets how many letters the widest name has. The greeting and player-list
        // tests below rely on it being read from this EditNode named NameEdit.
        dir.write("scenes/SelectPlayerInputNameScene.oscn",
                  scene("SceneNode", "",
                        std::string(R"(<SceneNode Type="EditNode"><Properties><string Name="Name" Value="NameEdit"/>)"
                                    R"(<int Name="MaxTextLength" Value=")") +
                            letters + R"("/><string Name="InputMask" Value="P"/></Properties></SceneNode>)"));
    }

    // The problems a change adds to those of the base tree.
    std::vector<std::string> added() {
        // A problem counts as added only when no problem with exactly the same text is in
        // `baseline`, so a change that only repeats a base problem adds nothing.
        std::vector<std::string> now = problems(), result;
        for (const std::string& p : now)
            if (std::find(baseline.begin(), baseline.end(), p) == baseline.end()) result.push_back(p);
        return result;
    }

    // The temporary folder that holds the content tree for each test.
    testing_support::TempDir dir;
    // Tests that add files of their own reassign this after writing them, so added() then reports
    // only what each case changes.
    std::vector<std::string> baseline;
};

TEST_F(ContentCheckerTest, ResolvedNamesAddNoProblem) {
    // Every base problem must carry "(named by", meaning the only names missing from the minimal
    // tree are ones the code itself asks for.
    for (const std::string& p : baseline)
        EXPECT_NE(p.find("(named by"), std::string::npos) << "only what the code names may be missing here: " << p;
    // A second scene of another node kind using the same resolvable names must add nothing.
    dir.write("scenes/Other.oscn", scene("ButtonNode", kGoodValues));
    EXPECT_TRUE(added().empty());
}

// Every case breaks exactly one name in one file and expects a problem that starts with that
// file's path.
TEST_F(ContentCheckerTest, EachDanglingNameIsReportedWithItsFile) {
    struct Case {
        const char* what;
        std::string file;
        std::string text;
        const char* expected;
    };
    // Most cases write scenes/Broken.oscn. The last three overwrite or create files the engine
    // reads by fixed path: LogosScene.oscn, logos/Logos.xml and sounds/SoundPack.xml.
    const Case cases[] = {
        {"node kind", "scenes/Broken.oscn", scene("NoSuchNode", ""), "Unknown node kind"},
        {"animator kind", "scenes/Broken.oscn",
         scene("SceneNode", "", R"(<States><State Name="A"><Animator Type="Wobble"/></State></States>)"),
         "animator kind Wobble is unknown"},
        {"template", "scenes/Broken.oscn", scene("ButtonNode", R"(<string Name="TemplateName" Value="Nope"/>)"),
         "names the template Nope"},
        {"atlas entry", "scenes/Broken.oscn",
         scene("SpriteNode", R"(<atlasTexture Name="AtlasTexture" Value="images/b.png"/>)"),
         "names the image scenes/images/b.png"},
        {"font", "scenes/Broken.oscn", scene("TextNode", R"(<font Name="Font" Value="fonts/None.ofnt"/>)"),
         "names the file scenes/fonts/None.ofnt"},
        {"cue", "scenes/Broken.oscn", scene("SoundNode", R"(<string Name="SoundCueName" Value="Boom"/>)"),
         "names the cue Boom"},
        {"dictionary key", "scenes/Broken.oscn", scene("TextNode", R"(<stringw Name="Text" Value="%Bye%"/>)"),
         "names the dictionary key Bye"},
        {"emitter", "scenes/Broken.oscn",
         scene("ParticleSystemNode", R"(<string Name="EmitterName" Value="Smoke"/>)"), "names the emitter Smoke"},
        {"particle description", "scenes/Broken.oscn",
         scene("SceneNode", R"(<string Name="ConfigurationFilename" Value="Effects/None.xml"/>)"),
         "names the file scenes/Effects/None.xml"},
        {"game kind before registration", "scenes/LogosScene.oscn", scene("GMainMenuScene", ""),
         "node kind GMainMenuScene is not available yet"},
        {"logo image", "logos/Logos.xml", "<Logos><Logo Image=\"logos/Missing.png\" Time=\"100\"/></Logos>\n",
         "names the file logos/Missing.png"},
        {"sound file", "sounds/SoundPack.xml",
         "<SoundPack><SoundCue Name=\"Beep\"><Sound Filename=\"gone.wav\"/></SoundCue></SoundPack>\n",
         "names the file sounds/gone.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file that reads as empty is taken to be absent, so the restore step below removes it
        // rather than rewriting it.
        const std::string before = dir.read(dir.file(c.file));
        const bool existed = !before.empty();
        dir.write(c.file, c.text);
        // Compared against the SetUp baseline, so only the problems this one broken file causes
        // remain.
        const std::vector<std::string> found = added();
        const bool reported = std::any_of(found.begin(), found.end(), [&](const std::string& p) {
            // rfind(c.file, 0) == 0 holds only when the problem text begins with the file's path,
            // which is how the checker names the file that holds the name.
            return p.find(c.expected) != std::string::npos && p.rfind(c.file, 0) == 0;
        });
        EXPECT_TRUE(reported) << "expected \"" << c.expected << "\" for " << c.file << "; got " << found.size()
                              << " new problem(s)" << (found.empty() ? "" : ": " + found.front());
        // Restoring matters for the sound-file case: it replaces the SoundPack.xml that defines
        // Beep, and later cases need the base tree back unchanged.
        if (existed)
            dir.write(c.file, before);
        else
            std::filesystem::remove(dir.file(c.file));
    }
}

// Checks the paths of the traffic that drives and walks across the main menu. The good file has
// car paths Path, Bike and Clouds and one pedestrian path, and every case spoils one of them.
TEST_F(ContentCheckerTest, TheMenuStreetsPathsMustBeWalkable) {
    const std::string good =
        R"(<LevelPaths><CarPaths><Path ID="Path"><p p="0, 700"/><p p="900, 760"/></Path>)"
        R"(<Path ID="Bike"><p p="300, 710"/><p p="700, 710"/><p p="700, 735"/></Path>)"
        R"(<Path ID="Clouds"><p p="-200, 80"/><p p="1224, 60"/></Path></CarPaths>)"
        R"(<PedestrianPaths><Path b="1"><p p="-20, 745"/><p p="1044, 745"/></Path></PedestrianPaths></LevelPaths>)";
    dir.write("scenes/BgTrafficPaths.xml", good);
    // A valid paths file adds no problem of its own.
    EXPECT_TRUE(added().empty());
    // Checks the full list, not only the added problems: a base problem that names this file as
    // missing must also be gone now that the file exists.
    const std::vector<std::string> missing = problems();
    EXPECT_FALSE(std::any_of(missing.begin(), missing.end(), [](const std::string& p) {
        return p.find("BgTrafficPaths.xml") != std::string::npos;
    })) << "known and present";

    struct Case {
        const char* what;
        std::string from, to;
        const char* expected;
    };
    // Each `from` string occurs once in `good`, so the replace on the first match changes exactly
    // the intended path.
    const Case cases[] = {
        {"no cars", R"(ID="Path")", R"(ID="Road")", "no car path with the ID Path"},
        {"a one-point cloud lane", R"(<p p="1224, 60"/>)", "", "a path Clouds of fewer than two points"},
        {"a bike loop without length", R"(<p p="300, 710"/><p p="700, 710"/><p p="700, 735"/>)",
         R"(<p p="300, 710"/><p p="300, 710"/>)", "whose points all coincide"},
        {"no walkers", R"(<Path b="1"><p p="-20, 745"/><p p="1044, 745"/></Path>)", "", "no pedestrian path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from the good text, so the mutations never add up.
        std::string text = good;
        // Worked example: "a one-point cloud lane" deletes the point "1224, 60", which leaves
        // Clouds with only "-200, 80", fewer than two points.
        text.replace(text.find(c.from), c.from.size(), c.to);
        // The same path is overwritten in every case, so nothing needs restoring afterwards.
        dir.write("scenes/BgTrafficPaths.xml", text);
        const std::vector<std::string> found = added();
        EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const std::string& p) {
            return p.find(c.expected) != std::string::npos && p.rfind("scenes/BgTrafficPaths.xml", 0) == 0;
        })) << (found.empty() ? "nothing reported" : found.front());
    }
}

// A font whose every letter (and the digit 9) advances 10 px, a space 5,
// and whose line is 20 px high.
std::string tinyFont() {
    // The space has no rectangle and only a 5 px advance, which is what makes "Hello Wo" 50 + 5 +
    // 20 = 75 px wide.
    std::string font = "<?xml version=\"1.0\"?>\n<Font Type=\"Bitmap\">\n  <Texture Filename=\"glyphs.png\"/>\n"
                       "  <c c=\" \" r=\"0 0 0 0\" b=\"0 0\" a=\"5 0\" i=\"0\"/>\n";
    // Only these six characters and the space are defined: enough for Hello, Wo, the W of the
    // examples and the 9s of a score.
    for (char c : std::string("HeloW9")) {
        // Puts each glyph in its own 9 px column by character code. For example, 'H' (72) goes to
        // column 8, so x = 72 and its rectangle runs from 72 to 80.
        const int x = (c % 16) * 9;
        font += "  <c c=\"" + std::string(1, c) + "\" r=\"" + std::to_string(x) + " 0 " + std::to_string(x + 8) +
                " 12\" b=\"1 4\" a=\"1 4\" i=\"0\"/>\n";
    }
    return font + "</Font>\n";
}

// A text is measured with its box's own font.
TEST_F(ContentCheckerTest, ATextThatDoesNotFitItsBoxIsReported) {
    // Writing the font and then retaking the baseline keeps any problem the font file itself
    // causes out of the cases.
    dir.write("scenes/fonts/Tiny.ofnt", tinyFont());
    baseline = problems();
    struct Case {
        const char* what;
        const char* text;
        const char* bounds;
        bool wrap;
        const char* expected;  // empty: it fits
    };
    const Case cases[] = {
        {"one line with room", "%Hello%", "60;20", false, ""},
        {"one line too wide", "%Hello%", "45;20", false, "\"Hello\" is 50 px wide in a box 45 px wide"},
        {"a line break", "Hello\nHello", "60;20", false, "2 lines of"},
        {"wrapped to lines that fit", "Hello Wo", "60;40", true, ""},
        {"wrapped past the box's foot", "Hello Wo", "60;20", true, "2 lines of"},
        {"a word wider than the wrapped box", "HelloHello Wo", "60;40", true, "is 100 px wide"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("scenes/Label.oscn",
                  scene("TextNode", std::string(R"(<font Name="Font" Value="fonts/Tiny.ofnt"/><stringw Name="Text" Value=")") +
                                        c.text + R"("/><vector3d Name="Bounds" Value=")" + c.bounds +
                                        R"(;0"/><bool Name="WordWrap" Value=")" + (c.wrap ? "true" : "false") + R"("/>)"));
        const std::vector<std::string> found = added();
        if (*c.expected == 0) {
            // The message after << is evaluated only when the expectation fails, and found is then
            // non-empty, so front() has an element.
            EXPECT_TRUE(found.empty()) << found.front();
            continue;
        }
        EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const std::string& p) {
            // The report must start with the scene's path followed by "text does not fit", and
            // must carry the case's own detail.
            return p.rfind("scenes/Label.oscn: text does not fit", 0) == 0 && p.find(c.expected) != std::string::npos;
        })) << (found.empty() ? "nothing reported" : found.front());
    }
}

// A text the game writes is measured in the box it goes to: an upgrade's
// name in the shop's card, as "Guest House" once was cut to "Guest Hous".
TEST_F(ContentCheckerTest, AnUpgradeNameTooWideForTheShopCardIsReported) {
    // The upgrade's name Hello is text the game writes into the ShopItem card. The file itself
    // holds nothing to draw; only the card's width decides the case.
    dir.write("scenes/fonts/Tiny.ofnt", tinyFont());
    // Written before the baseline is retaken, so this file's own problems are not counted in the
    // cases.
    dir.write("levels/common/UpgradesConfiguration.xml",
              "<UpgradesConfiguration><Upgrade><Name Value=\"Hello\"/></Upgrade></UpgradesConfiguration>\n");
    baseline = problems();
    const struct {
        const char* cardWidth;
        bool reported;
    } cases[] = {{"60", false}, {"45", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cardWidth);
        const std::string title = std::string(R"(<SceneNode Type="TextNode"><Properties><string Name="Name" Value="Text"/>)"
                                              R"(<font Name="Font" Value="fonts/Tiny.ofnt"/><vector3d Name="Bounds" Value=")") +
                                  c.cardWidth + R"(;20;0"/></Properties></SceneNode>)";
        // The whole template collection is rewritten each case, and it keeps Button so Good.oscn's
        // TemplateName still resolves.
        dir.write("scenes/TemplateCollection.oscn",
                  scene("TemplateCollectionNode", "",
                        R"(<SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Button"/></Properties></SceneNode>)"
                        R"(<SceneNode Type="ControlNode"><Properties><string Name="Name" Value="ShopItem"/></Properties>)" +
                            title + "</SceneNode>"));
        const std::vector<std::string> found = added();
        EXPECT_EQ(std::any_of(found.begin(), found.end(), [](const std::string& p) {
                      // The path ShopItem/Text in the message places the box inside its template.
                      return p.rfind("scenes/TemplateCollection.oscn: text does not fit", 0) == 0 &&
                             p.find("ShopItem/Text: \"Hello\" is 50 px wide in a box 45 px wide") != std::string::npos;
                  }),
                  c.reported)
            << (found.empty() ? "nothing reported" : found.front());
    }
}

// The main menu's greeting is measured with the widest name the name input
// takes (as many of the font's widest letter as the field holds), as the
// game fits it: cut short with "..." where the whole name does not fit. Only
// a box too narrow for the cut greeting is reported.
TEST_F(ContentCheckerTest, AGreetingThatCannotHoldTheWidestNameIsReported) {
    // With every letter 10 px wide, a 3-letter field makes the widest name 30 px.
    writeNameInput("3");
    // The dictionary is replaced, and it keeps Hello so Good.oscn's %Hello% still resolves. The
    // greeting "Hello #p" has the name put where #p stands.
    dir.write("strings/Dictionary.xml",
              "<Dictionary><s n=\"Hello\">Hello</s><s n=\"MainMenu_WelcomeTxt\">Hello #p</s></Dictionary>\n");
    baseline = problems();
    const struct {
        const char* width;
        bool reported;
    } cases[] = {{"100", false}, {"80", false}, {"60", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        dir.write("scenes/MainMenuScene.oscn",
                  scene("SceneNode", "",
                        std::string(R"(<SceneNode Type="TextNode"><Properties><string Name="Name" Value="WelcomeText"/>)"
                                    R"(<font Name="Font" Value="fonts/Tiny.ofnt"/><vector3d Name="Bounds" Value=")") +
                            c.width + R"(;20;0"/></Properties></SceneNode>)"));
        const std::vector<std::string> found = added();
        EXPECT_EQ(std::any_of(found.begin(), found.end(), [](const std::string& p) {
                      return p.rfind("scenes/MainMenuScene.oscn: text does not fit", 0) == 0 &&
                             p.find("WelcomeText: \"Hello ") != std::string::npos;
                  }),
                  c.reported)
            << (found.empty() ? "nothing reported" : found.front());
    }
}

// A row of the player list shows the widest name the name input takes as
// the game cuts it to the row's text box, and that box keeps clear of the
// list's scroll bar beside it: a box reaching under the bar is reported.
TEST_F(ContentCheckerTest, APlayerListRowUnderItsScrollBarIsReported) {
    // Six letters make the widest name 60 px, wider than some of the row boxes below.
    writeNameInput("6");
    baseline = problems();
    const struct {
        const char* what;
        const char* rowLeft;
        const char* rowWidth;
        bool reported;
    } cases[] = {
        {"beside the bar", "0", "50", false},
        {"narrower than the name, which is cut to it", "0", "30", false},
        {"reaching under the bar", "0", "80", true},
        {"starting under the bar", "65", "20", true},
        {"right of the bar", "75", "20", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string row = std::string(R"(<SceneNode Type="TextNode"><Properties><string Name="Name" Value="Text"/>)"
                                            R"(<font Name="Font" Value="fonts/Tiny.ofnt"/><vector3d Name="Position" Value=")") +
                                c.rowLeft + R"(;0;1"/><vector3d Name="Bounds" Value=")" + c.rowWidth + R"(;20;0"/></Properties></SceneNode>)";
        // Builds the list the row belongs to: PlayersList holds Element, a 100 px wide row
        // containing the Text box, and beside it a Slider taken as the list's scroll bar.
        dir.write("scenes/TemplateCollection.oscn",
                  scene("TemplateCollectionNode", "",
                        R"(<SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Button"/></Properties></SceneNode>)"
                        R"(<SceneNode Type="ControlNode"><Properties><string Name="Name" Value="PlayersList"/></Properties>)"
                        R"(<SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Element"/>)"
                        R"(<vector3d Name="Bounds" Value="100;20;0"/></Properties>)" +
                            row +
                            R"(</SceneNode><SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Slider"/>)"
                            R"(<vector3d Name="Position" Value="60;0;1"/><vector3d Name="Bounds" Value="12;100;0"/>)"
                            R"(</Properties></SceneNode></SceneNode>)"));
        const std::vector<std::string> found = added();
        EXPECT_EQ(std::any_of(found.begin(), found.end(), [](const std::string& p) {
                      return p.find("PlayersList/Element/Text: a row's text") != std::string::npos &&
                             p.find("under the list's scroll bar") != std::string::npos;
                  }),
                  c.reported)
            << (found.empty() ? "nothing reported" : found.front());
        // The cut name fits whatever box it is cut to.
        EXPECT_FALSE(std::any_of(found.begin(), found.end(), [](const std::string& p) {
            // Again, front() runs only if the expectation fails, which means some problem was
            // found.
            return p.find("PlayersList/Element/Text: \"") != std::string::npos && p.find("px wide in a box") != std::string::npos;
        })) << found.front();
    }
}

// The words a replay's results write of the best are measured in their
// boxes with the largest score a location's row names, in nines.
TEST_F(ContentCheckerTest, AReplaysWordsOfTheBestTooWideForTheResultsAreReported) {
    // The results scenes write these words with a score in them. The score used is the largest a
    // LevelScores row names, written with nines.
    dir.write("scenes/fonts/Tiny.ofnt", tinyFont());
    std::string words = "<Dictionary><s n=\"Hello\">Hello</s>";
    // All five keys hold "Hello #p", so whichever key a scene uses, the text measured is the same.
    for (const char* key : {"LevelCompleted_AlreadyFinished", "LevelCompleted_AlreadyTop", "MiniCompleted_BestGold",
                            "MiniCompleted_BestSilver", "MiniCompleted_BestNone"})
        words += std::string("<s n=\"") + key + "\">Hello #p</s>";
    dir.write("strings/Dictionary.xml", words + "</Dictionary>\n");
    // The largest score named here is ExpertScore 98, which has two digits, so it is measured as
    // "99". "Hello 99" is then 50 + 5 + 20 = 75 px.
    dir.write("levels/common/LevelScores.xml",
              "<LevelScores><Level Name=\"1\" Score=\"5\" ExpertScore=\"12\"/><Level Name=\"2\" Score=\"50\" "
              "ExpertScore=\"98\"/></LevelScores>\n");
    baseline = problems();
    struct Case {
        const char* file;
        const char* box;
        const char* width;
        bool reported;  // "Hello 99" is 75 px wide
    };
    const Case cases[] = {
        {"scenes/LevelCompletedScene.oscn", "NoteText", "80", false},
        {"scenes/LevelCompletedScene.oscn", "NoteText", "70", true},
        {"scenes/MiniCompletedScene.oscn", "DoneText", "80", false},
        {"scenes/MiniCompletedScene.oscn", "DoneText", "70", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.width);
        const std::string box = std::string(R"(<SceneNode Type="TextNode"><Properties><string Name="Name" Value=")") + c.box +
                                R"("/><font Name="Font" Value="fonts/Tiny.ofnt"/><vector3d Name="Bounds" Value=")" +
                                c.width + R"(;20;0"/></Properties></SceneNode>)";
        // The scene contains only the case's box; the box's name decides which dictionary words
        // are measured in it.
        dir.write(c.file, scene("SceneNode", "", box));
        const std::vector<std::string> found = added();
        EXPECT_EQ(std::any_of(found.begin(), found.end(),
                              [&](const std::string& p) {
                                  return p.rfind(std::string(c.file) + ": text does not fit", 0) == 0 &&
                                         p.find("\"Hello 99\" is 75 px wide in a box 70 px wide") != std::string::npos;
                              }),
                  c.reported)
            << (found.empty() ? "nothing reported" : found.front());
        // Removing the scene keeps this case's box from lingering into the next case, which may
        // write the other results scene.
        std::filesystem::remove(dir.file(c.file));
    }
}

// A build card's label is measured on the card: letters that reach the rim
// of its face (the foot of the card, as "Guest House" once did) are reported
// though the label fits its own box.
TEST_F(ContentCheckerTest, ABuildCardLabelOnTheRimOfItsCardIsReported) {
    // The building's ButtonTemplate names the card template Game_TentButton, which ties the
    // template to a build card.
    dir.write("scenes/fonts/Tiny.ofnt", tinyFont());
    dir.write("levels/common/BuildingsConfiguration.xml",
              "<BuildingsConfiguration><Building><Properties><string Name=\"ButtonTemplate\" Value=\"Game_TentButton\"/>"
              "</Properties></Building></BuildingsConfiguration>\n");
    baseline = problems();
    // The 60 × 20 label box always fits "Hello" (50 px), so any report can come only from where
    // the label sits on its 92 × 122 card.
    const struct {
        const char* what;
        const char* place;
        bool reported;
    } cases[] = {{"clear of the rim", "10;20", false}, {"on the foot", "10;95", true}, {"past the left side", "2;20", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string caption =
            std::string(R"(<SceneNode Type="TextNode"><Properties><string Name="Name" Value="Caption"/>)"
                        R"(<font Name="Font" Value="fonts/Tiny.ofnt"/><stringw Name="Text" Value="Hello"/>)"
                        R"(<vector3d Name="Bounds" Value="60;20;0"/><vector3d Name="Position" Value=")") +
            c.place + R"(;0.1"/></Properties></SceneNode>)";
        // Rewriting the template collection without Button drops the template Good.oscn names.
        // That problem is the same in every case, so it can never match the caption check below.
        dir.write("scenes/TemplateCollection.oscn",
                  scene("TemplateCollectionNode", "",
                        R"(<SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Game_TentButton"/>)"
                        R"(<vector3d Name="Bounds" Value="92;122;0"/></Properties>)" +
                            caption + "</SceneNode>"));
        const std::vector<std::string> found = added();
        EXPECT_EQ(std::any_of(found.begin(), found.end(), [](const std::string& p) {
                      return p.rfind("scenes/TemplateCollection.oscn: text does not fit", 0) == 0 &&
                             p.find("Game_TentButton/Caption: \"Hello\" reaches") != std::string::npos;
                  }),
                  c.reported)
            << (found.empty() ? "nothing reported" : found.front());
    }
}

// A 16 x 16 icon: a tent (a triangle) or a box, in one colour.
engine::CountedRef<engine::Image> icon(bool tent, uint32_t colour) {
    // A 16 × 16 image cleared to 0, which in A8R8G8B8 is fully transparent, so only the filled
    // shape gives the icon an outline.
    engine::CountedRef<engine::Image> image(
        new engine::Image(engine::CreationContext(), engine::CF_A8R8G8B8, engine::dimension2du(16, 16)));
    image->fill(0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Tent: row y is filled where |2x − 15| ≤ y. Row 0 stays empty because 2x − 15 is
            // always odd; row 1 fills x = 7 and 8; row 15 fills the whole width. Box: x 3 to 12
            // from row 4 down, 10 × 12 pixels.
            const bool inside = tent ? std::abs(2 * x - 15) <= y : x >= 3 && x < 13 && y >= 4;
            // Pixels are 4 bytes each, and rows are getPitch() bytes apart.
            if (inside) engine::writePixel(image->getData() + y * image->getPitch() + x * 4, engine::CF_A8R8G8B8, colour);
        }
    }
    return image;
}

// The map's upgrade icons: two upgrades that bring different buildings must
// not share one outline, whatever its colours; the upgrade of a building's
// feature brings no building of its own and may look like the building.
TEST_F(ContentCheckerTest, UpgradeIconsOfDifferentBuildingsDifferInOutline) {
    struct Case {
        const char* what;
        bool secondIsTent;
        const char* secondBrings;  // empty: a feature upgrade
        bool reported;
    };
    // Garden is a tent that brings the building Garden. Second is either the same tent in another
    // colour or a box, and it brings Statue or, for a feature upgrade, no building at all.
    const Case cases[] = {
        {"one tent in two colours", true, "Statue", true},
        {"a tent and a box", false, "Statue", false},
        {"a building and its feature", true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The atlas is packed afresh for each case and overwrites atlases/MapMenu.xml.
        atlaspack::AtlasPacker packer;
        ASSERT_TRUE(packer.addImage("scenes/images/Map/Icons/Garden.png", icon(true, 0xFF7BC043u).get()));
        ASSERT_TRUE(packer.addImage("scenes/images/Map/Icons/Second.png", icon(c.secondIsTent, 0xFFB5835Au).get()));
        ASSERT_TRUE(packer.pack());
        ASSERT_TRUE(packer.write(dir.file("atlases/MapMenu.xml"))) << packer.error();
        // An empty secondBrings leaves out the AllowsBuilding element entirely, which makes Second
        // a feature upgrade.
        const std::string brings = *c.secondBrings ? std::string("<AllowsBuilding Value=\"") + c.secondBrings + "\"/>" : "";
        dir.write("levels/common/UpgradesConfiguration.xml",
                  "<UpgradesConfiguration><Upgrade><Name Value=\"Garden\"/><AllowsBuilding Value=\"Garden\"/></Upgrade>"
                  "<Upgrade><Name Value=\"Second\"/>" + brings + "</Upgrade></UpgradesConfiguration>\n");
        const std::vector<std::string> found = added();
        EXPECT_EQ(std::any_of(found.begin(), found.end(), [](const std::string& p) {
                      // The outline report must start with the atlas that holds the icons and must
                      // name both upgrades.
                      return p.rfind("atlases/MapMenu.xml", 0) == 0 &&
                             p.find("the icons Garden and Second of different buildings share one outline") != std::string::npos;
                  }),
                  c.reported)
            << (found.empty() ? "nothing reported" : found.front());
    }
}

// A winter level shows each building's snowy icon in the information panel:
// one not in the panel's atlas fails the check, with the level that needs it.
TEST_F(ContentCheckerTest, AWinterLevelWithoutASnowyIconIsReported) {
    struct Case {
        const char* what;
        int setting;
        bool snowyCafe;
        bool reported;
    };
    // Per the case names, setting 4 is a winter level and setting 1 a spring one. Only winter
    // needs a "_snow" twin for each building the level offers.
    const Case cases[] = {
        {"winter, every twin shipped", 4, true, false},
        {"winter, the cafe's twin missing", 4, false, true},
        {"spring needs no twin", 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        atlaspack::AtlasPacker packer;
        // Every building has its plain icon, but only BuildingPlace is sure to have a snowy twin.
        // Cafe's twin is added just below, only when the case ships it.
        for (const char* name : {"BuildingPlace", "Cafe", "BuildingPlace_snow"})
            ASSERT_TRUE(packer.addImage(std::string("scenes/images/GameMenu/Icons/") + name + ".png", icon(true, 0xFF7BC043u).get()));
        if (c.snowyCafe) {
            ASSERT_TRUE(packer.addImage("scenes/images/GameMenu/Icons/Cafe_snow.png", icon(false, 0xFFF5F8FCu).get()));
        }
        ASSERT_TRUE(packer.pack());
        ASSERT_TRUE(packer.write(dir.file("atlases/GameMenu.xml"))) << packer.error();
        dir.write("levels/common/BuildingsConfiguration.xml",
                  "<BuildingsConfiguration><Building><Properties><string Name=\"Name\" Value=\"BuildingPlace\"/></Properties>"
                  "</Building><Building><Properties><string Name=\"Name\" Value=\"Cafe\"/></Properties></Building>"
                  "</BuildingsConfiguration>\n");
        // The level offers Cafe, so in winter Cafe_snow.png must be in the GameMenu atlas.
        dir.write("levels/level28/LevelConfiguration.xml",
                  "<Level><Properties><int Name=\"SettingIndex\" Value=\"" + std::to_string(c.setting) +
                      "\"/><string Name=\"AvailableBuildingsForBuild\" Value=\"Cafe\"/></Properties></Level>\n");
        const std::vector<std::string> found = added();
        // Other added problems may come from these new files, so only the first one about a winter
        // level is checked.
        const auto winter = std::find_if(found.begin(), found.end(), [](const std::string& p) {
            return p.find("winter level") != std::string::npos;
        });
        EXPECT_EQ(winter != found.end(), c.reported) << (winter == found.end() ? "nothing reported" : *winter);
        if (winter != found.end()) {
            // The report must begin with the configuration of the level that needs the icon, and
            // must name the missing icon's full path.
            EXPECT_EQ(winter->rfind("levels/level28/LevelConfiguration.xml", 0), 0u) << *winter;
            EXPECT_NE(winter->find("scenes/images/GameMenu/Icons/Cafe_snow.png"), std::string::npos) << *winter;
        }
    }
}

// Needs no fixture, because the checker is pointed at a folder that does not exist.
TEST(ContentCheckerFolder, AMissingFolderIsAProblem) {
    contentcheck::ContentChecker checker("/no/such/assets/folder");
    // run() returns false here, and exactly one problem is recorded for the missing folder.
    EXPECT_FALSE(checker.run());
    ASSERT_EQ(checker.problems().size(), 1u);
}

}  // namespace
