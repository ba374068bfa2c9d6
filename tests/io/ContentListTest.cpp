// The list of the content's files: written over a folder, read back, and the
// content a file system reads (a mounted folder or asset archive) checked
// against it, damaged as an install can be.
#include "engine/io/AssetArchiveWriter.h"
#include "engine/io/ContentList.h"
#include "engine/io/FileSystem.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using testing_support::LogCapture;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

// The same key is given to the archive writer and to the file system that mounts the packed
// archive.
const char* const kKey = "content-list-key";

// Computes the CRC-32 of the bytes with zlib. crc32(0, nullptr, 0) supplies zlib's starting value.
// Each list entry's checksum must equal this value for the file's bytes.
uint32_t zlibCrc(const std::string& bytes) {
    return static_cast<uint32_t>(
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// A small content tree: an atlas, scenes, a table, a picture's bytes, an
// empty file.
void writeContent(const TempDir& dir, const std::string& folder) {
    // The sizes differ from file to file: 7 + 200 + 8 = 215 bytes here, 3006 for the main menu
    // scene and 5000 for the table. This lets a size change show in the list.
    dir.write(folder + "/atlases/Buildings.xml", "<Atlas>" + std::string(200, 'a') + "</Atlas>");
    dir.write(folder + "/scenes/MainMenuScene.oscn", std::string(3000, 'm') + "<end/>");
    dir.write(folder + "/scenes/ShopScene.oscn", "<SceneNode Name=\"Shop\"/>");
    dir.write(folder + "/levels/common/BuildingsConfiguration.xml", std::string(5000, 'b'));
    dir.write(folder + "/scenes/images/Cursor.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(700, '\x01'));
    // The empty file gives an entry of size 0, and deleting it must still be reported as missing.
    dir.write(folder + "/sounds/empty.wav", "");
}

// Keeps only the paths of the damaged files, in the order the check reports them, so a whole
// result can be compared with one EXPECT_EQ.
std::vector<std::string> paths(const ContentCheck& check) {
    std::vector<std::string> out;
    for (const DamagedContentFile& file : check.damaged) out.push_back(file.path);
    return out;
}

}  // namespace

TEST(ContentListTextTest, AWholeListReadsBackAndADamagedOneIsKnownAsSuch) {
    // The entries cover a path with a space, a zero size and checksum, and the largest 32-bit
    // checksum.
    const std::vector<ContentListEntry> entries = {
        {"atlases/Buildings.xml", 1234, 0x0badf00du}, {"scenes/a b.oscn", 0, 0u}, {"sounds/x.wav", 99, 0xffffffffu}};
    const std::string text = formatContentList(entries);
    std::vector<ContentListEntry> read;
    ASSERT_TRUE(parseContentList(text, read)) << text;
    ASSERT_EQ(read.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(read[i].path, entries[i].path);
        EXPECT_EQ(read[i].size, entries[i].size);
        EXPECT_EQ(read[i].crc, entries[i].crc);
    }
    std::vector<ContentListEntry> none;
    // An empty list formats to text that parses back to no entries. So the "empty" case below,
    // which is an empty string, is a different input from an empty list.
    EXPECT_TRUE(parseContentList(formatContentList({}), none));
    EXPECT_TRUE(none.empty());

    // The index just past the first line break is where the first entry line begins, right after
    // the heading. The cases that change a size, drop the heading or insert a line all use it.
    const size_t firstEntry = text.find('\n') + 1;
    const struct {
        const char* name;
        std::function<std::string(std::string)> damage;
    } cases[] = {
        {"empty", [](std::string) { return std::string(); }},
        {"cut in the middle", [](std::string t) { return t.substr(0, t.size() / 2); }},
        {"cut before its closing line", [](std::string t) { return t.substr(0, t.rfind("end ")); }},
        {"last line break cut", [](std::string t) { return t.substr(0, t.size() - 1); }},
        {"a size changed", [&](std::string t) { t[firstEntry] = '9'; return t; }},
        {"a path changed", [&](std::string t) { t[t.find("Buildings")] = 'X'; return t; }},
        {"a line after the closing one", [](std::string t) { return t + "5 00000000 more.xml\n"; }},
        {"no heading", [&](std::string t) { return t.substr(firstEntry); }},
        {"a line without a path", [&](std::string t) { return t.insert(firstEntry, "12 00000000\n"); }},
        {"bytes changed", [](std::string t) {
             // Flips 64 bytes, from 16 up to 79, stopping early if the text is shorter. Changes
             // inside entries must be rejected as well as changes to the structure.
             for (size_t at = 16; at < 80 && at < t.size(); ++at) t[at] = static_cast<char>(t[at] ^ 0x5A);
             return t;
         }},
    };
    // Every damaged form must be refused by parseContentList.
    for (const auto& c : cases) {
        std::vector<ContentListEntry> damaged;
        EXPECT_FALSE(parseContentList(c.damage(text), damaged)) << c.name;
    }
}

TEST(ContentListWriteTest, ListsEveryFileButItselfWithZlibsChecksum) {
    TempDir dir;
    writeContent(dir, "assets");
    // A stale list already sits in the folder. The new list overwrites it and must not name itself
    // as an entry.
    dir.write("assets/content-list.txt", "a list from an older build");
    LogCapture log;
    ASSERT_TRUE(writeContentList(dir.file("assets")));
    EXPECT_FALSE(log.hasErrors());
    std::vector<ContentListEntry> entries;
    ASSERT_TRUE(parseContentList(TempDir::read(dir.file("assets/content-list.txt")), entries));
    std::vector<std::string> expected;
    // The expected paths come straight from the disk. They skip the list file and are made
    // relative with forward slashes.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir.file("assets")))
        if (entry.is_regular_file() && entry.path().filename() != kContentListFile)
            expected.push_back(fs::relative(entry.path(), dir.file("assets")).generic_string());
    // The list is expected in sorted path order, so the expected paths are sorted the same way.
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(expected[i]);
        const std::string bytes = TempDir::read(dir.file("assets/" + expected[i]));
        EXPECT_EQ(entries[i].path, expected[i]);
        EXPECT_EQ(entries[i].size, bytes.size());
        EXPECT_EQ(entries[i].crc, zlibCrc(bytes));
    }
}

TEST(ContentListWriteTest, AListThatCannotBeWrittenFailsLoudly) {
    TempDir dir;
    writeContent(dir, "assets");
    // A directory at the list's path makes the write fail.
    fs::create_directories(dir.file("assets/content-list.txt"));  // in the way of the file
    LogCapture log;
    EXPECT_FALSE(writeContentList(dir.file("assets")));
    EXPECT_TRUE(log.contains("The content list cannot be written"));
    // A folder that does not exist also fails.
    EXPECT_FALSE(writeContentList(dir.file("no-such-folder")));
}

// The same damage seen through a mounted folder and through an asset archive
// packed from it: each file that differs from the list is named, with why.
TEST(ContentCheckTest, NamesEachFileThatDiffersFromTheListWhereverTheContentIsRead) {
    // Only the first damaged file's reason is checked, and only when something is damaged.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> damage;
        bool listFound;
        std::vector<std::string> damaged;
        ContentDamage why;
    } cases[] = {
        {"whole", [](const fs::path&) {}, true, {}, ContentDamage::Missing},
        {"scene deleted", [](const fs::path& f) { fs::remove(f / "scenes/ShopScene.oscn"); }, true,
         {"scenes/ShopScene.oscn"}, ContentDamage::Missing},
        {"table cut", [](const fs::path& f) { fs::resize_file(f / "levels/common/BuildingsConfiguration.xml", 2500); },
         true, {"levels/common/BuildingsConfiguration.xml"}, ContentDamage::OtherSize},
        {"picture changed in the middle",
         [](const fs::path& f) {
             std::string bytes = TempDir::read((f / "scenes/images/Cursor.png").string());
             bytes[bytes.size() / 2] ^= 0x20;
             std::ofstream((f / "scenes/images/Cursor.png").string(), std::ios::binary) << bytes;
         },
         true, {"scenes/images/Cursor.png"}, ContentDamage::OtherChecksum},
        {"empty sound deleted", [](const fs::path& f) { fs::remove(f / "sounds/empty.wav"); }, true,
         {"sounds/empty.wav"}, ContentDamage::Missing},
        {"list cut", [](const fs::path& f) { fs::resize_file(f / kContentListFile, 40); }, true,
         {kContentListFile}, ContentDamage::ListDamaged},
        {"no list", [](const fs::path& f) { fs::remove(f / kContentListFile); }, false, {}, ContentDamage::Missing},
    };
    // Each case runs twice: once with the damaged folder mounted directly, and once with an
    // archive packed from that damaged folder.
    for (const bool archive : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (archive ? " in the archive" : " in the folder"));
            TempDir dir;
            writeContent(dir, "assets");
            ASSERT_TRUE(writeContentList(dir.file("assets")));
            // The damage comes after the list is written, so the list describes the undamaged
            // content.
            c.damage(dir.path() / "assets");
            CountedRef<FileSystem> files(new FileSystem());
            if (archive) {
                AssetArchiveWriter writer(kKey);
                ASSERT_TRUE(writer.addFolder(dir.file("assets").c_str()));
                ASSERT_TRUE(writer.write(dir.file("assets.oca").c_str()));
                // The key is set on the file system before the archive is added.
                files->setAssetsCryptKey(kKey);
                ASSERT_TRUE(files->addFileArchive(dir.file("assets.oca").c_str(), false, false));
            } else {
                ASSERT_TRUE(files->addFileArchive(dir.file("assets").c_str(), false, false));
            }
            LogCapture log;
            const ContentCheck check = checkContent(*files);
            EXPECT_EQ(check.listFound, c.listFound);
            EXPECT_EQ(paths(check), c.damaged);
            // Errors are logged only when something differs from the list, and the log must name
            // the first damaged path.
            if (!check.damaged.empty()) {
                EXPECT_EQ(check.damaged[0].damage, c.why);
                EXPECT_TRUE(log.hasErrors());
                EXPECT_TRUE(log.contains(c.damaged[0]));
            } else {
                EXPECT_FALSE(log.hasErrors());
            }
        }
    }
}

// Bytes changed in the archive itself, after its header: what the first
// entry holds differs from what the list says of it.
TEST(ContentCheckTest, BytesChangedInTheArchiveNameTheEntryTheyFellIn) {
    TempDir dir;
    writeContent(dir, "assets");
    ASSERT_TRUE(writeContentList(dir.file("assets")));
    AssetArchiveWriter writer(kKey);
    ASSERT_TRUE(writer.addFolder(dir.file("assets").c_str()));
    std::string bytes;
    // The archive is built in memory so that its bytes can be changed before they are saved.
    ASSERT_TRUE(writer.build(bytes));
    // Flips 64 bytes starting at offset 16, which per the comment above is after the header. Per
    // the assertion below, they land in the first packed entry.
    for (size_t at = 16; at < 16 + 64; ++at) bytes[at] = static_cast<char>(bytes[at] ^ 0xA5);
    std::ofstream(dir.file("assets.oca"), std::ios::binary) << bytes;
    CountedRef<FileSystem> files(new FileSystem());
    files->setAssetsCryptKey(kKey);
    ASSERT_TRUE(files->addFileArchive(dir.file("assets.oca").c_str(), false, false));
    LogCapture log;
    const ContentCheck check = checkContent(*files);
    // Entries are packed in name order: the atlas comes first.
    ASSERT_EQ(paths(check), std::vector<std::string>{"atlases/Buildings.xml"});
    // The size still matches the list, so only the checksum tells the damage apart.
    EXPECT_EQ(check.damaged[0].damage, ContentDamage::OtherChecksum);
}
