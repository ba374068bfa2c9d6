// The start's check of the content, without a window: a copy of the built
// content (the folder, or the archive alone) damaged one file at a time as an
// install can be, checked as the game mounts it, and what the start's notice
// then says: the file named, and whether the game closes or goes on. The
// notice's texts for many files name the first few and how many more.
#include "engine/io/AssetArchive.h"
#include "engine/io/ContentList.h"
#include "engine/io/FileSystem.h"
#include "game/app/PlayerNotices.h"
#include "engine/core/TextConvert.h"
#include "support/LogCapture.h"
#include "support/SetUpNeeds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace game;
namespace fs = std::filesystem;

namespace {

std::string body(const NoticeTexts& texts) { return narrow(texts.body).c_str(); }

std::vector<std::string> damagedPaths(const ContentCheck& check) {
    std::vector<std::string> paths;
    for (const DamagedContentFile& file : check.damaged) paths.push_back(file.path);
    return paths;
}

using testing_support::readBytes;
using testing_support::writeBytes;

void changeMiddle(const fs::path& path) {
    std::string bytes = readBytes(path);
    for (size_t at = bytes.size() / 2; at < bytes.size() / 2 + 16 && at < bytes.size(); ++at)
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    writeBytes(path, bytes);
}

}  // namespace

TEST(StartNoticeTexts, NameTheFirstFewFilesThoseTheGameNeedsFirstAndSayWhatFollows) {
    const struct {
        const char* what;
        std::vector<std::string> files;
        bool closes;
        std::vector<std::string> told;
        std::vector<std::string> notTold;
    } cases[] = {
        {"one file the game goes on without", {"sounds/click.wav"}, false,
         {"The game file sounds/click.wav is missing or damaged", "The game goes on",
          "Installing the game again repairs it."},
         {"closes", "more"}},
        {"the main menu", {"scenes/MainMenuScene.oscn"}, true,
         {"scenes/MainMenuScene.oscn", "cannot go on without it, so it closes", "Installing the game again repairs it."},
         {"goes on"}},
        {"three files", {"a.png", "b.png", "c.png"}, false, {"a.png, b.png and c.png", "The game goes on"}, {"more"}},
        {"seven files", {"a.png", "b.png", "c.png", "d.png", "e.png", "f.png", "g.png"}, false,
         {"a.png, b.png, c.png, d.png and 3 more"}, {"e.png", "closes"}},
        {"the templates among many, late", {"a.png", "b.png", "c.png", "d.png", "e.png", "scenes/TemplateCollection.oscn"},
         true,
         {"scenes/TemplateCollection.oscn, a.png, b.png, c.png and 2 more",
          "cannot go on without scenes/TemplateCollection.oscn, so it closes"},
         {"goes on"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(damagedFilesCloseTheGame(c.files), c.closes);
        const NoticeTexts texts = damagedFilesTexts(c.files);
        for (const std::string& told : c.told) EXPECT_NE(body(texts).find(told), std::string::npos) << body(texts);
        for (const std::string& notTold : c.notTold)
            EXPECT_EQ(body(texts).find(notTold), std::string::npos) << body(texts);
        EXPECT_EQ(texts.button, stringw(L"OK"));
    }
}

// The built content, copied and damaged as the table says: the check finds
// the file, and the start's notice names it and closes the game only for a
// file it cannot go on without. Undamaged, nothing is told; without its list
// nothing is checked.
TEST(StartContentCheckTest, ADamagedCopyOfTheBuiltContentIsNamedAndClosesOnlyForWhatTheGameNeeds) {
    const fs::path built = fs::path(LODGEROO_PROGRAM).parent_path();
    if (!fs::exists(built / "assets" / kContentListFile) || !fs::exists(built / "assets.oca"))
        SKIP_OR_FAIL_UNDER_CI() << "the content was not built beside " << LODGEROO_PROGRAM;
    testing_support::TempDir copy;
    fs::copy(built / "assets", copy.path() / "assets", fs::copy_options::recursive);
    const fs::path tree = copy.path() / "assets";

    // The first picture and sound of the content, whatever they are called.
    std::string picture, sound;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree)) {
        const std::string name = fs::relative(entry.path(), tree).generic_string();
        if (picture.empty() && entry.path().extension() == ".png" && name.rfind("scenes/images/", 0) == 0)
            picture = name;
        if (sound.empty() && (entry.path().extension() == ".wav" || entry.path().extension() == ".ogg")) sound = name;
    }
    ASSERT_FALSE(picture.empty());
    ASSERT_FALSE(sound.empty());

    enum Damage { None, Deleted, Cut, ChangedInTheMiddle };
    const struct {
        std::string file;
        Damage damage;
        bool closes;
    } cases[] = {
        {"", None, false},
        {"scenes/MainMenuScene.oscn", Cut, true},
        {"scenes/ShopScene.oscn", Deleted, false},
        {"scenes/TemplateCollection.oscn", ChangedInTheMiddle, true},
        {"levels/common/BuildingsConfiguration.xml", Cut, false},
        {"atlases/Buildings.xml", ChangedInTheMiddle, false},
        {picture, Deleted, false},
        {sound, Cut, false},
        {sound, ChangedInTheMiddle, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.empty() ? std::string("undamaged") : c.file + " " + std::to_string(c.damage));
        const fs::path path = tree / c.file;
        const std::string whole = c.damage == None ? std::string() : readBytes(path);
        switch (c.damage) {
        case None:
            break;
        case Deleted:
            fs::remove(path);
            break;
        case Cut:
            fs::resize_file(path, whole.size() / 2);
            break;
        case ChangedInTheMiddle:
            changeMiddle(path);
            break;
        }
        CountedRef<FileSystem> files(new FileSystem());
        ASSERT_TRUE(files->addFileArchive(tree.string().c_str(), false, false));
        testing_support::LogCapture log;
        const ContentCheck check = checkContent(*files);
        EXPECT_TRUE(check.listFound);
        if (c.damage == None) {
            EXPECT_TRUE(check.damaged.empty()) << damagedPaths(check).front();
            EXPECT_FALSE(log.hasErrors());
        } else {
            ASSERT_EQ(damagedPaths(check), std::vector<std::string>{c.file});
            EXPECT_TRUE(log.contains(c.file));
            EXPECT_EQ(damagedFilesCloseTheGame(damagedPaths(check)), c.closes);
            const std::string told = body(damagedFilesTexts(damagedPaths(check)));
            EXPECT_NE(told.find(c.file), std::string::npos) << told;
            EXPECT_NE(told.find(c.closes ? "so it closes" : "The game goes on"), std::string::npos) << told;
            writeBytes(path, whole);
        }
    }

    // Without its list the content is read as before: nothing is checked.
    fs::remove(tree / "scenes/ShopScene.oscn");
    fs::remove(tree / kContentListFile);
    CountedRef<FileSystem> unlisted(new FileSystem());
    ASSERT_TRUE(unlisted->addFileArchive(tree.string().c_str(), false, false));
    const ContentCheck unchecked = checkContent(*unlisted);
    EXPECT_FALSE(unchecked.listFound);
    EXPECT_TRUE(unchecked.damaged.empty());
}

// The archive alone, with bytes changed after its header (where the first
// entry's data starts): the entry they fell in is named; the archive whole
// tells nothing.
TEST(StartContentCheckTest, BytesChangedInTheBuiltArchiveNameTheFileTheyFellIn) {
    const fs::path built = fs::path(LODGEROO_PROGRAM).parent_path();
    if (!fs::exists(built / "assets.oca")) SKIP_OR_FAIL_UNDER_CI() << "the content was not built";
    testing_support::TempDir copy;
    std::string bytes = readBytes(built / "assets.oca");
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "64 bytes changed at offset 16" : "whole");
        if (damaged)
            for (size_t at = 16; at < 16 + 64; ++at) bytes[at] = static_cast<char>(bytes[at] ^ 0xFF);
        writeBytes(copy.path() / "assets.oca", bytes);
        CountedRef<FileSystem> files(new FileSystem());
        files->setAssetsCryptKey(LODGEROO_ASSETS_KEY);
        ASSERT_TRUE(files->addFileArchive((copy.path() / "assets.oca").string().c_str(), false, false));
        const FileArchive* archive = files->getFileArchive(0);
        ASSERT_TRUE(archive);
        testing_support::LogCapture log;
        const ContentCheck check = checkContent(*files);
        EXPECT_TRUE(check.listFound);
        if (!damaged) {
            EXPECT_TRUE(check.damaged.empty());
            continue;
        }
        // The entry whose data starts right after the header.
        std::string first;
        for (uint32_t i = 0; i < archive->getFileCount(); ++i) {
            const auto* entry = static_cast<const AssetEntry*>(archive->getFileEntry(i));
            if (entry->offset == AssetArchiveHeaderSize) first = entry->name.c_str();
        }
        ASSERT_FALSE(first.empty());
        ASSERT_EQ(damagedPaths(check), std::vector<std::string>{first});
        EXPECT_EQ(check.damaged[0].damage, ContentDamage::OtherChecksum);
        EXPECT_FALSE(damagedFilesCloseTheGame(damagedPaths(check)));
        EXPECT_NE(body(damagedFilesTexts(damagedPaths(check))).find(first), std::string::npos);
    }
}
