// What a hunt shows to look for against the room's pictures, on a small tree:
// a cell of the find strip, or a preview, drawn mainly in a colour the room's
// object lacks (or missing the colour the room shows most of the object in)
// is reported under its object's name; pictures that agree, also where a
// cover hides part of the object, are not.
#include "engine/io/FileSystem.h"
#include "engine/io/IrrRef.h"
#include "engine/platform/Image.h"
#include "engine/platform/ImageManager.h"
#include "support/TempDir.h"
#include "tools/contentcheck/FindIcons.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr uint32_t kGreen = 0xff5e9a30, kCream = 0xfff6e7c8, kRed = 0xffc8553d, kClear = 0x00000000;

// A picture of stripes from the top: each (colour, rows) in turn, w wide.
CountedRef<Image> stripes(int32_t w, const std::vector<std::pair<uint32_t, int32_t>>& rows) {
    int32_t h = 0;
    for (const auto& row : rows) h += row.second;
    CountedRef<Image> image(new Image(CreationContext(), CF_A8R8G8B8, dimension2du(w, h)));
    auto* pixels = reinterpret_cast<uint32_t*>(image->getData());
    int32_t y = 0;
    for (const auto& row : rows)
        for (int32_t i = 0; i < row.second; ++i, ++y)
            for (int32_t x = 0; x < w; ++x) pixels[y * (image->getPitch() / 4) + x] = row.first;
    return image;
}

std::vector<contentcheck::ColourShare> sharesOf(const CountedRef<Image>& image) {
    return contentcheck::colourShares(*image, 0, 0, image->getWidth(), image->getHeight());
}

class FindIconsTest : public ::testing::Test {
protected:
    void writePicture(const std::string& path, const CountedRef<Image>& image) {
        std::filesystem::create_directories(std::filesystem::path(tree.file(path)).parent_path());
        IrrRef<irr::io::IWriteFile> file(files->createAndWriteFile(tree.file(path).c_str(), false));
        ASSERT_TRUE(file);
        ASSERT_TRUE(ImageManager::instance().writeImage(image.get(), file.get()));
    }
    static std::string sprite(const std::string& name, const std::string& position, const std::string& texture) {
        return "<SceneNode Type=\"SpriteNode\"><Properties><string Name=\"Name\" Value=\"" + name +
               "\"/><vector3d Name=\"Position\" Value=\"" + position + "\"/><atlasTexture Name=\"AtlasTexture\" Value=\"" +
               texture + "\"/></Properties></SceneNode>";
    }

    testing_support::TempDir tree;
    CountedRef<FileSystem> files = makeRef<FileSystem>();
};

}  // namespace

TEST_F(FindIconsTest, ColoursAreGroupedByShareLargestFirstOverOpaquePixelsOnly) {
    // Half-transparent pixels (a shadow, a soft edge) are no colour of it.
    const CountedRef<Image> picture = stripes(4, {{kGreen, 6}, {0xfff0e0c0, 1}, {kCream, 2}, {0x40000000, 20}});
    const std::vector<contentcheck::ColourShare> shares = sharesOf(picture);
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[0].colour.g, 0x9a);
    EXPECT_FLOAT_EQ(shares[0].share, 6.0f / 9.0f);
    // Near-equal creams fall in one group, at their mean.
    EXPECT_FLOAT_EQ(shares[1].share, 3.0f / 9.0f);
    EXPECT_EQ(shares[1].colour.r, (0xf0 + 2 * 0xf6) / 3);
    EXPECT_TRUE(sharesOf(stripes(2, {{kClear, 3}})).empty());
}

TEST_F(FindIconsTest, AnIconAndItsObjectMustEachBeMainlyInAColourOfTheOther) {
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, int32_t>> icon, room;
        bool agree;
    };
    const Case cases[] = {
        {"same colours", {{kGreen, 8}, {kCream, 2}}, {{kGreen, 7}, {kCream, 3}}, true},
        // A cover leaves more of the page than of the cover in the room.
        {"partly covered", {{kGreen, 8}, {kCream, 2}}, {{kCream, 6}, {kGreen, 4}}, true},
        {"a cream page for a green book", {{kCream, 10}}, {{kGreen, 7}, {kCream, 3}}, false},
        {"the room's main colour missing", {{kGreen, 19}, {kRed, 1}}, {{kRed, 8}, {kGreen, 2}}, false},
        {"no colour in common", {{kRed, 10}}, {{kGreen, 10}}, false},
        {"an empty icon", {{kClear, 10}}, {{kGreen, 10}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(contentcheck::showsObjectsColour(sharesOf(stripes(4, c.icon)), sharesOf(stripes(4, c.room))), c.agree);
    }
}

TEST_F(FindIconsTest, TheStripsCellsAndThePreviewsAreComparedWithTheirObjectsInTheRoom) {
    // A strip of two cells of 4: the book's cell cream, the hat's red.
    tree.write("levels/hunt/Level.oscn",
               "<SceneNode Type=\"GMiniGameHiddenScene\"><SceneNode Type=\"SceneNode\">"
               "<Properties><string Name=\"Name\" Value=\"Scene\"/></Properties>"
               "<SceneNode Type=\"SceneNode\"><Properties><string Name=\"Name\" Value=\"Game\"/></Properties>"
               "<SceneNode Type=\"SceneNode\"><Properties><string Name=\"Name\" Value=\"HitObjects\"/></Properties>" +
                   sprite("Book", "10;10;0", "Objects/Book.png") + sprite("Hat", "40;10;0", "Objects/Hat.png") +
                   "</SceneNode></SceneNode>"
                   "<SceneNode Type=\"SceneNode\"><Properties><string Name=\"Name\" Value=\"UI\"/></Properties>"
                   "<SceneNode Type=\"SpriteNode\"><Properties><string Name=\"Name\" Value=\"FindStrip\"/>"
                   "<atlasTexture Name=\"AtlasTexture\" Value=\"FindStrip.png\"/></Properties>" +
                   sprite("Book", "0;0;1", "../../Mark.png") + sprite("Hat", "4;0;1", "../../Mark.png") +
                   "</SceneNode></SceneNode></SceneNode></SceneNode>\n");
    writePicture("levels/hunt/Objects/Book.png", stripes(6, {{kGreen, 5}, {kCream, 1}}));
    writePicture("levels/hunt/Objects/Hat.png", stripes(6, {{kRed, 6}}));
    CountedRef<Image> strip = stripes(8, {{kCream, 4}});
    auto* pixels = reinterpret_cast<uint32_t*>(strip->getData());
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 4; x < 8; ++x) pixels[y * (strip->getPitch() / 4) + x] = kRed;
    writePicture("levels/hunt/FindStrip.png", strip);

    // The one-at-a-time hunt: a preview per object, named by the configuration.
    tree.write("levels/beach/Level.oscn",
               "<SceneNode Type=\"GMiniGameHidden2Scene\"><SceneNode Type=\"SceneNode\">"
               "<Properties><string Name=\"Name\" Value=\"HitObjects\"/></Properties>" +
                   sprite("Ball", "0;0;0", "Objects/Ball.png") + sprite("Towel", "0;0;0", "Objects/Towel.png") +
                   "</SceneNode>" + sprite("PrevewImage", "0;0;0", "") + "</SceneNode>\n");
    tree.write("levels/beach/MiniGameConfiguration.xml",
               "<MiniGame><ItemsToFind><Item Name=\"Ball\" Filename=\"BallBig\"/><Item Name=\"Towel\" "
               "Filename=\"TowelBig\"/></ItemsToFind></MiniGame>\n");
    writePicture("levels/beach/Objects/Ball.png", stripes(4, {{kRed, 4}}));
    writePicture("levels/beach/Objects/Towel.png", stripes(4, {{kGreen, 4}}));
    writePicture("levels/beach/Preview/BallBig.png", stripes(8, {{kRed, 8}}));
    writePicture("levels/beach/Preview/TowelBig.png", stripes(8, {{kCream, 8}}));

    const std::vector<std::string> problems = contentcheck::checkFindIcons(files.get(), tree.path().string());
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].rfind("levels/beach/Level.oscn: Towel is shown to look for in #F6E7C8", 0), 0u) << problems[0];
    EXPECT_EQ(problems[1].rfind("levels/hunt/Level.oscn: Book is shown to look for in #F6E7C8, while the room draws it "
                                "in #5E9A30",
                                0),
              0u)
        << problems[1];
}
