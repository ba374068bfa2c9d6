// The start's check of the content, without a window: a copy of the built
// content (the folder, or the archive alone) damaged one file at a time as an
// install can be, checked as the game mounts it, and what the start's notice
// then says: the file named, and whether the game closes or goes on. The
// notice's texts for many files name the first few and how many more. The
// start's verdict on a damaged file, judged by where the file is used, is
// what follows: the game closes after the notice, or it goes on and only the
// place whose own file is damaged is refused, naming the file.
#include "engine/content/ProfileStore.h"
#include "engine/core/ContentProblems.h"
#include "engine/core/PropertySet.h"
#include "engine/io/AssetArchive.h"
#include "engine/io/ContentList.h"
#include "engine/io/FileSystem.h"
#include "engine/platform/EngineDevice.h"
#include "game/app/PlayerNotices.h"
#include "game/common/GBaseSceneNode.h"
#include "game/common/PlaceContent.h"
#include "support/GameAppTest.h"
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

TEST(DamagedFileVerdict, ThePlacesOwnFolderCostsThePlaceSoundsNothingAndEveryOtherFileTheGame) {
    clearContentProblems();
    const struct {
        const char* file;
        ContentProblemEffect verdict;
        const char* place;
    } cases[] = {
        {"levels/level21/Level.oscn", ContentProblemEffect::NotStarted, "level21"},
        {"levels/minigame_hidden/Background.png", ContentProblemEffect::NotStarted, "minigame_hidden"},
        {"levels/minigame_hidden3/Objects/Cup.png", ContentProblemEffect::NotStarted, "minigame_hidden3"},
        {"levels/common/TemplateCollection.oscn", ContentProblemEffect::GameCloses, ""},
        {"levels/common/UpgradesConfiguration.xml", ContentProblemEffect::GameCloses, ""},
        {"levels/Stray.xml", ContentProblemEffect::GameCloses, ""},
        {"sounds/SoundPack.xml", ContentProblemEffect::PartMayNotWork, ""},
        {"sounds/sfx/Click.wav", ContentProblemEffect::PartMayNotWork, ""},
        {"content-list.txt", ContentProblemEffect::PartMayNotWork, ""},
        {"scenes/fonts/Bold22.ofnt", ContentProblemEffect::GameCloses, ""},
        {"atlases/Buildings.xml", ContentProblemEffect::GameCloses, ""},
        {"scenes/images/Cursor.png", ContentProblemEffect::GameCloses, ""},
        {"strings/Dictionary.xml", ContentProblemEffect::GameCloses, ""},
        // Some places need it for their cards: judged as their own files.
        {"scenes/ShopScene.oscn", ContentProblemEffect::NotStarted, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(damagedFileVerdict(c.file), c.verdict);
        EXPECT_EQ(placeOfContentFile(c.file), c.place);
    }
}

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
        {"three files", {"sounds/a.wav", "sounds/b.wav", "levels/level3/c.png"}, false,
         {"sounds/a.wav, sounds/b.wav and levels/level3/c.png", "The game goes on"}, {"more"}},
        {"seven files",
         {"sounds/a.wav", "sounds/b.wav", "sounds/c.wav", "sounds/d.wav", "sounds/e.wav", "sounds/f.wav",
          "sounds/g.wav"},
         false, {"sounds/a.wav, sounds/b.wav, sounds/c.wav, sounds/d.wav and 3 more"}, {"e.wav", "closes"}},
        {"the templates among many, late",
         {"sounds/a.wav", "sounds/b.wav", "sounds/c.wav", "sounds/d.wav", "sounds/e.wav",
          "scenes/TemplateCollection.oscn"},
         true,
         {"scenes/TemplateCollection.oscn, sounds/a.wav, sounds/b.wav, sounds/c.wav and 2 more",
          "cannot go on without scenes/TemplateCollection.oscn, so it closes"},
         {"goes on"}},
        {"a picture the screens share", {"scenes/images/Cursor.png"}, true, {"so it closes"}, {"goes on"}},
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
        {"levels/common/BuildingsConfiguration.xml", Cut, true},
        {"atlases/Buildings.xml", ChangedInTheMiddle, true},
        {"levels/level21/Level.oscn", ChangedInTheMiddle, false},
        {picture, Deleted, true},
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
        const std::string told = body(damagedFilesTexts(damagedPaths(check)));
        EXPECT_NE(told.find(first), std::string::npos);
        const bool closes = told.find("so it closes") != std::string::npos;
        EXPECT_EQ(damagedFilesCloseTheGame(damagedPaths(check)), closes) << told;
    }
}

namespace {

// The game object over the null device with a copy of the built content
// mounted as the game mounts it, damaged one way at a time.
class StartVerdictTest : public testing_support::GameAppTest {
protected:
    void SetUp() override {
        built = fs::path(LODGEROO_PROGRAM).parent_path();
        if (!fs::exists(built / "assets" / kContentListFile) || !fs::exists(built / "assets.oca"))
            GTEST_SKIP() << "the content was not built beside " << LODGEROO_PROGRAM;
        enterFolder();
        clearContentProblems();
    }
    void TearDown() override {
        unmount();
        clearContentProblems();
        GameAppTest::TearDown();
    }

    // A fresh game object (its notices untold) with the content at the path
    // mounted, and a player whose progress is as given.
    void startOn(const fs::path& content, int32_t maxUnlocked, const char* bought) {
        unmount();
        clearContentProblems();
        if (app) {
            for (int32_t i = 0; i < 2; ++i) app->getSceneManager(i)->setScene(nullptr);
            update(10);
            start.reset();
        }
        createApp(false);
        FileSystem* files = getEngine()->getFileSystem();
        // The device's file system takes its key from the settings.
        PropertySet* settings = getEngine()->getSettings();
        previousKey = settings->getString("AssetsCryptKey");
        settings->setString("AssetsCryptKey", LODGEROO_ASSETS_KEY);
        mountedFrom = files->getFileArchiveCount();
        ASSERT_TRUE(files->addFileArchive(content.string().c_str(), false, false));
        mounted = true;
        ASSERT_NO_FATAL_FAILURE(addPlayer());
        player->setInt("MaxUnlockedLevelIndex", maxUnlocked);
        player->setString("BoughtUpgrades", bought);
        showStart(new GBaseSceneNode(&context(), nullptr, nullptr));
    }
    void unmount() {
        if (!mounted) return;
        FileSystem* files = getEngine()->getFileSystem();
        while (files->getFileArchiveCount() > mountedFrom) files->removeFileArchive(files->getFileArchive(mountedFrom));
        getEngine()->getSettings()->setString("AssetsCryptKey", previousKey);
        mounted = false;
    }

    fs::path built;
    bool mounted = false;
    uint32_t mountedFrom = 0;
    stringc previousKey;
};

}  // namespace

// Damaged as an install can be, checked at the start as the game does: what
// the start's notice says is what the player then meets. A file of one
// place's own folder: the game goes on, Play on that place alone is refused
// with a notice naming the file (told and logged), and the file never closes
// the game later. A sound: the game goes on and no place is refused. Any
// other file: the notice says the game closes, and it does (with a fault).
// The shop, which sells the cards some places need, never closes the game,
// whether a card waits for the player or not.
TEST_F(StartVerdictTest, WhatTheStartSaysOfADamagedFileIsWhatFollows) {
    enum Damage { Deleted, Cut, ChangedInTheMiddle, EveryPictureCut, ChangedInTheArchive };
    enum Outcome { Closes, PlaceRefused, GoesOn };
    const struct {
        const char* file;
        Damage damage;
        Outcome outcome;
        const char* place;
        int32_t maxUnlocked;
        const char* bought;
    } cases[] = {
        {"levels/level21/Level.oscn", ChangedInTheMiddle, PlaceRefused, "level21", 25, ""},
        {"levels/minigame_hidden/Level.oscn", Cut, PlaceRefused, "minigame_hidden", 25, ""},
        {"levels/minigame_hidden2/Level.oscn", ChangedInTheMiddle, PlaceRefused, "minigame_hidden2", 25, ""},
        {"levels/minigame_hidden/Background.png", Deleted, PlaceRefused, "minigame_hidden", -1, ""},
        {"scenes/fonts/Bold22.ofnt", Deleted, Closes, "", -1, ""},
        {"atlases/Buildings.xml", ChangedInTheArchive, Closes, "", -1, ""},
        {"scenes/images/Cursor.png", EveryPictureCut, Closes, "", -1, ""},
        {"levels/common/LevelScores.xml", Cut, Closes, "", -1, ""},
        {"sounds/SoundPack.xml", Deleted, GoesOn, "", -1, ""},
        // Place 10 waits for a card this player does not own.
        {"scenes/ShopScene.oscn", Cut, GoesOn, "", 9, ""},
        {"scenes/ShopScene.oscn", Cut, GoesOn, "", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " damage " + std::to_string(c.damage));
        testing_support::TempDir copy;
        fs::path content;
        if (c.damage == ChangedInTheArchive) {
            // The archive alone, the bytes of the file's entry changed.
            content = copy.path() / "assets.oca";
            fs::copy_file(built / "assets.oca", content);
            CountedRef<FileSystem> reader(new FileSystem());
            reader->setAssetsCryptKey(LODGEROO_ASSETS_KEY);
            ASSERT_TRUE(reader->addFileArchive(content.string().c_str(), false, false));
            const FileArchive* archive = reader->getFileArchive(0);
            const AssetEntry* found = nullptr;
            for (uint32_t i = 0; i < archive->getFileCount(); ++i) {
                const auto* entry = static_cast<const AssetEntry*>(archive->getFileEntry(i));
                if (std::string(entry->name.c_str()) == c.file) found = entry;
            }
            ASSERT_NE(found, nullptr);
            ASSERT_GT(found->size, 64u);
            std::string bytes = readBytes(content);
            for (size_t at = found->offset + found->size / 2; at < found->offset + found->size / 2 + 16; ++at)
                bytes[at] = static_cast<char>(bytes[at] ^ 0xFF);
            writeBytes(content, bytes);
        } else {
            content = copy.path() / "assets";
            fs::copy(built / "assets", content, fs::copy_options::recursive);
            const fs::path path = content / c.file;
            switch (c.damage) {
            case Deleted:
                fs::remove(path);
                break;
            case Cut:
                fs::resize_file(path, fs::file_size(path) / 2);
                break;
            case ChangedInTheMiddle:
                changeMiddle(path);
                break;
            case EveryPictureCut:
                for (const fs::directory_entry& entry : fs::recursive_directory_iterator(content))
                    if (entry.path().extension() == ".png")
                        fs::resize_file(entry.path(), fs::file_size(entry.path()) / 2);
                break;
            case ChangedInTheArchive:
                break;
            }
        }
        ASSERT_NO_FATAL_FAILURE(startOn(content, c.maxUnlocked, c.bought));

        testing_support::LogCapture log;
        app->checkContentAtStart();
        PlayerNotices& notices = app->getNotices();
        ASSERT_TRUE(notices.holdsTheStart());
        ASSERT_TRUE(notices.showNext(manager()));
        ASSERT_NE(notices.getPlainNotice(), nullptr);
        const std::string told = narrow(notices.getPlainNotice()->getTexts().body).c_str();
        // Every picture cut: too many to name them all.
        if (c.damage != EveryPictureCut) EXPECT_NE(told.find(c.file), std::string::npos) << told;
        EXPECT_TRUE(log.contains("Told the player at the start about the damaged files"));
        if (c.outcome == Closes) {
            EXPECT_NE(told.find("so it closes"), std::string::npos) << told;
            // The program ends with a fault once the notice is closed.
            EXPECT_TRUE(notices.closesTheGame());
            continue;
        }
        EXPECT_NE(told.find("The game goes on"), std::string::npos) << told;
        EXPECT_FALSE(notices.closesTheGame());
        notices.closePlainNotice();
        EXPECT_FALSE(notices.closesTheGame());
        EXPECT_FALSE(notices.holdsTheStart());

        // Every place but the damaged one plays.
        for (const char* place : {"level1", "level21", "minigame_hidden", "minigame_hidden2", "minigame_hidden3"}) {
            if (place == std::string(c.place)) continue;
            EXPECT_FALSE(refusePlaceWithDamagedFile(place)) << place;
        }
        // Whatever a screen that meets the file later guesses, the game
        // does not close for it.
        for (const ContentProblemEffect guessed :
             {ContentProblemEffect::PartMayNotWork, ContentProblemEffect::ScreenLeft, ContentProblemEffect::GameCloses})
            EXPECT_NE(reportContentProblem(c.file, guessed), ContentProblemEffect::GameCloses);
        EXPECT_FALSE(gameCannotGoOnWithout(c.file));
        std::string waiting;
        while (peekContentProblem(waiting)) dropContentProblem();
        if (c.outcome == GoesOn) continue;

        // Play on the place: refused, told over the scene the player asked
        // from, naming the file, logged as told; closing it goes on. Asked
        // again, told again.
        for (int ask = 0; ask < 2; ++ask) {
            SCOPED_TRACE(ask);
            testing_support::LogCapture refusal;
            EXPECT_TRUE(refusePlaceWithDamagedFile(c.place));
            ASSERT_TRUE(notices.showNext(manager()));
            ASSERT_NE(notices.getPlainNotice(), nullptr);
            const std::string refused = narrow(notices.getPlainNotice()->getTexts().body).c_str();
            EXPECT_NE(refused.find(c.file), std::string::npos) << refused;
            EXPECT_NE(refused.find("the level cannot start"), std::string::npos) << refused;
            EXPECT_TRUE(refusal.contains(std::string("Told the player about the file ") + c.file));
            EXPECT_EQ(top(), start.get());
            notices.closePlainNotice();
            EXPECT_FALSE(notices.closesTheGame());
        }
    }
}
