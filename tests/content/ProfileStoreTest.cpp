#include "engine/content/ProfileStore.h"
#include "engine/core/PropertyData.h"
#include "engine/core/TextConvert.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/WaitDeadline.h"
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace engine;
using testing_support::LogCapture;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

// A store whose files live in a temporary folder, keyed as the test says.
class TestStore : public ProfileStore {
public:
    TestStore(const TempDir& dir, const char* key = "") : dir_(dir), key_(key) {
        std::error_code blocked;  // a test may have put a file in a folder's place
        fs::create_directories(dir_.path() / "user", blocked);
        fs::create_directories(dir_.path() / "shared", blocked);
    }
    std::string userFile(const char* suffix = "") const { return dir_.file("user/profile.dat") + suffix; }
    std::string sharedFile() const { return dir_.file("shared/profile.dat"); }
    void setKey(const char* key) { key_ = key; }

protected:
    stringc getUserFolder() override { return dir_.file("user").c_str(); }
    stringc getSharedFolder() override { return dir_.file("shared").c_str(); }
    stringc getCryptKey() override { return key_; }

private:
    const TempDir& dir_;
    stringc key_;
};

void fillDefaults(ProfileStore& store) {
    store.getCommonDefaults()->setBool("FullScreen", true);
    store.getCommonDefaults()->setInt("VideoDriver", 2);
    store.getPlayerDefaults()->setBool("SoundOn", true);
    store.getPlayerDefaults()->setInt("LevelIndex", 0);
}

// Two players, the second current, one changed value each.
void fillPlayers(ProfileStore& store) {
    fillDefaults(store);
    store.getCommonProfile()->addMissing(store.getCommonDefaults());
    store.getCommonProfile()->setBool("FullScreen", false);
    ASSERT_TRUE(store.addProfile(L"Ann"));
    ASSERT_TRUE(store.addProfile(L"Bj\u00f6rn"));
    store.getProfile(0)->setInt("LevelIndex", 7);
    store.getProfile(1)->setStringW("LevelProgressFilename", L"save \u00e9.xml");
    store.selectProfile(1);
}

void expectPlayers(ProfileStore& store) {
    ASSERT_EQ(store.getProfileCount(), 2u);
    EXPECT_EQ(store.getProfile(0)->getPlayerName(), stringw(L"Ann"));
    EXPECT_EQ(store.getProfile(1)->getPlayerName(), stringw(L"Bj\u00f6rn"));
    EXPECT_EQ(store.getCurrentProfile(), store.getProfile(1));
    EXPECT_EQ(store.getProfile(0)->getInt("LevelIndex"), 7);
    EXPECT_TRUE(store.getProfile(0)->getBool("SoundOn"));
    EXPECT_EQ(store.getProfile(1)->getString("LevelProgressFilename"), narrow(stringw(L"save \u00e9.xml")));
    EXPECT_FALSE(store.getCommonProfile()->getBool("FullScreen"));
    EXPECT_EQ(store.getCommonProfile()->getInt("VideoDriver"), 2);
}

// Caps what the process may map from now on at `bytes` beyond what it has
// mapped already. A cap on the whole address space would do for a plain
// build, but under AddressSanitizer the shadow memory reserved at the start
// alone spans terabytes, and the sanitizer maps more of its own as it runs;
// counted from here, the same bound holds in both builds.
void capAddressSpaceGrowth(unsigned long long bytes) {
    unsigned long long mappedKb = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) mappedKb = std::stoull(line.substr(7));
    const rlim_t most = static_cast<rlim_t>(mappedKb * 1024 + bytes);
    const rlimit memory{most, most};
    ::setrlimit(RLIMIT_AS, &memory);
}

}  // namespace

TEST(ProfileStoreTest, PlainFileIsUtf16WithHeaderAndRoundTrips) {
    TempDir dir;
    TestStore store(dir);
    fillPlayers(store);
    ASSERT_TRUE(store.savePlayerProfiles());

    const std::string bytes = TempDir::read(store.userFile());
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE<\0", 4));
    EXPECT_EQ(bytes.substr(4, 4), std::string("?\0x\0", 4));
    EXPECT_EQ(bytes.find(std::string("A\0c\0t\0i\0v\0e\0", 12)) != std::string::npos, true);

    TestStore loaded(dir);
    fillDefaults(loaded);
    EXPECT_TRUE(loaded.loadAll());
    expectPlayers(loaded);
}

TEST(ProfileStoreTest, EncipheredFileRoundTripsAndKeyContinuesAcrossTheFile) {
    TempDir dir;
    TestStore plain(dir);
    fillPlayers(plain);
    // Enough players that the file passes 5000 bytes.
    for (int i = 0; i < 40; ++i) plain.addProfile(stringw(L"Player") + stringw(i));
    ASSERT_TRUE(plain.savePlayerProfiles());
    const std::string clear = TempDir::read(plain.userFile());
    ASSERT_GT(clear.size(), 5000u);

    TestStore keyed(dir, "k3y");
    fillPlayers(keyed);
    for (int i = 0; i < 40; ++i) keyed.addProfile(stringw(L"Player") + stringw(i));
    ASSERT_TRUE(keyed.savePlayerProfiles());
    const std::string secret = TempDir::read(keyed.userFile());
    ASSERT_EQ(secret.size(), clear.size());
    EXPECT_EQ(secret[5000], static_cast<char>(clear[5000] ^ "k3y"[5000 % 3]));
    EXPECT_EQ(secret[0], static_cast<char>('\xFF' ^ 'k'));

    TestStore loaded(dir, "k3y");
    fillDefaults(loaded);
    EXPECT_TRUE(loaded.loadPlayerProfiles());
    loaded.getCommonProfile()->addMissing(loaded.getCommonDefaults());
    ASSERT_EQ(loaded.getProfileCount(), 42u);
    EXPECT_EQ(loaded.getProfile(0)->getInt("LevelIndex"), 7);
    EXPECT_EQ(loaded.getCurrentProfile(), loaded.getProfile(1));
}

TEST(ProfileStoreTest, NarrowTextWithBytesAbove127IsSavedAsSixteenBitUnits) {
    TempDir dir;
    TestStore store(dir);
    fillDefaults(store);
    ASSERT_TRUE(store.addProfile(L"Ann"));
    store.getProfile(0)->setString("LevelProgressFilename", "caf\xE9.xml");
    ASSERT_TRUE(store.savePlayerProfiles());
    // Byte 0xE9 widens to the unit 0xFFE9, written E9 FF; a value outside 16
    // bits would have reached the file as U+FFFD.
    const std::string bytes = TempDir::read(store.userFile());
    EXPECT_NE(bytes.find(std::string("f\0\xE9\xFF.\0", 6)), std::string::npos);
    EXPECT_EQ(bytes.find(std::string("\xFD\xFF", 2)), std::string::npos);

    TestStore loaded(dir);
    fillDefaults(loaded);
    ASSERT_TRUE(loaded.loadPlayerProfiles());
    ASSERT_EQ(loaded.getProfileCount(), 1u);
    EXPECT_EQ(loaded.getProfile(0)->getString("LevelProgressFilename"), stringc("caf\xE9.xml"));
    EXPECT_EQ(loaded.getProfile(0)->getStringW("LevelProgressFilename"), stringw(L"caf\xFFE9.xml"));
}

TEST(ProfileStoreTest, GlobalProfileRoundTripsInTheSharedFolder) {
    TempDir dir;
    TestStore store(dir, "x");
    store.getGlobalProfile()->setInt("Installs", 3);
    store.getGlobalProfile()->save();
    EXPECT_TRUE(fs::exists(store.sharedFile()));
    EXPECT_FALSE(fs::exists(store.userFile()));

    TestStore loaded(dir, "x");
    EXPECT_TRUE(loaded.loadGlobalProfile());
    EXPECT_EQ(loaded.getGlobalProfile()->getInt("Installs"), 3);
    EXPECT_EQ(loaded.getProfileCount(), 0u);
}

TEST(ProfileStoreTest, MissingFilesLeaveDefaults) {
    TempDir dir;
    LogCapture log;
    TestStore store(dir);
    fillDefaults(store);
    EXPECT_TRUE(store.loadAll());
    EXPECT_EQ(store.getProfileCount(), 0u);
    EXPECT_EQ(store.getCurrentProfile(), nullptr);
    EXPECT_TRUE(store.getCommonProfile()->getBool("FullScreen"));
    EXPECT_EQ(store.getGlobalProfile()->getCount(), 0u);
    EXPECT_FALSE(log.hasErrors());
}

TEST(ProfileStoreTest, PlayerListOperations) {
    TempDir dir;
    TestStore store(dir);
    fillDefaults(store);
    ASSERT_TRUE(store.addProfile(L"A"));
    ASSERT_TRUE(store.addProfile(L"B"));
    ASSERT_TRUE(store.addProfile(L"C"));
    EXPECT_FALSE(store.addProfile(L"B"));
    EXPECT_EQ(store.getProfileCount(), 3u);
    EXPECT_EQ(store.getCurrentProfile(), nullptr);

    // New players share the default values until they set their own.
    ProfileParameters* b = store.findProfile(L"B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->find("SoundOn").get(), store.getPlayerDefaults()->find("SoundOn").get());
    b->setBool("SoundOn", false);
    EXPECT_TRUE(store.getPlayerDefaults()->getBool("SoundOn"));
    EXPECT_EQ(store.findProfile(L"b"), nullptr);

    store.selectProfile(2);
    ProfileParameters* c = store.getProfile(2);
    EXPECT_EQ(store.getCurrentProfile(), c);
    store.removeProfile(0);  // not the current one: C stays current
    EXPECT_EQ(store.getCurrentProfile(), c);
    EXPECT_EQ(store.getProfile(0), b);
    store.removeProfile(5);
    EXPECT_EQ(store.getProfileCount(), 2u);
    EXPECT_EQ(store.getCurrentProfile(), c);
    store.removeProfile(1);  // the current one: nobody is current
    EXPECT_EQ(store.getCurrentProfile(), nullptr);
    EXPECT_EQ(store.getProfileCount(), 1u);
    store.selectProfile(9);
    EXPECT_EQ(store.getCurrentProfile(), nullptr);
    EXPECT_EQ(store.getProfile(2), nullptr);

    ProfileParameters stranger;
    EXPECT_FALSE(store.saveParameters(&stranger));
}

TEST(ProfileStoreTest, DeletingAPlayerKeepsWhoIsActiveThroughTheNextStart) {
    const struct {
        const char* what;
        uint32_t current;
        uint32_t removed;
        const wchar_t* activeAfter;  // null: nobody
    } cases[] = {
        {"another player, listed before", 1, 0, L"Bj\u00f6rn"},
        {"another player, listed after", 0, 1, L"Ann"},
        {"the active player", 1, 1, nullptr},
    };
    for (const auto& c : cases) {
        TempDir dir;
        TestStore store(dir);
        fillPlayers(store);
        store.selectProfile(c.current);
        store.removeProfile(c.removed);
        ASSERT_TRUE(store.savePlayerProfiles()) << c.what;

        TestStore next(dir);
        fillDefaults(next);
        ASSERT_TRUE(next.loadAll()) << c.what;
        EXPECT_EQ(next.getProfileCount(), 1u) << c.what;
        ProfileParameters* active = next.getCurrentProfile();
        if (c.activeAfter) {
            ASSERT_NE(active, nullptr) << c.what;
            EXPECT_EQ(active->getPlayerName(), stringw(c.activeAfter)) << c.what;
        } else {
            EXPECT_EQ(active, nullptr) << c.what;
        }
    }
}

TEST(ProfileStoreTest, DuplicateAndNamelessProfilesAreSkippedWhole) {
    TempDir dir;
    TestStore store(dir);
    const std::string xml =
        "<?xml version=\"1.0\"?>\n<Profiles>\n<CommonProfile><Parameters /></CommonProfile>\n"
        "<Profile Name=\"A\"><Parameters><int Name=\"LevelIndex\" Value=\"1\" /></Parameters></Profile>\n"
        "<Profile Name=\"A\" Active=\"true\"><Parameters><int Name=\"LevelIndex\" Value=\"2\" />"
        "<int Name=\"Extra\" Value=\"5\" /></Parameters></Profile>\n"
        "<Profile Name=\"\"><Parameters><int Name=\"Lost\" Value=\"5\" /></Parameters></Profile>\n"
        "<Profile Name=\"B\" Active=\"true\"/>\n"
        "<Profile Name=\"C\" Active=\"True\"><Parameters/></Profile>\n"
        "</Profiles>\n";
    dir.write("user/profile.dat", xml);
    EXPECT_TRUE(store.loadPlayerProfiles());
    ASSERT_EQ(store.getProfileCount(), 3u);
    EXPECT_EQ(store.getProfile(0)->getInt("LevelIndex"), 1);
    EXPECT_LT(store.getProfile(0)->indexOf("Extra"), 0);
    EXPECT_EQ(store.getProfile(1)->getPlayerName(), stringw(L"B"));
    EXPECT_EQ(store.getCurrentProfile(), store.getProfile(1));
    EXPECT_EQ(store.getCommonProfile()->getCount(), 0u);
}

TEST(ProfileStoreTest, UnreadableFilesAreLoggedKeptAsideAndNeverOverwritten) {
    struct Case {
        const char* name;
        std::string bytes;  // empty: build from a good file below
        const char* loadKey;
    };
    TempDir source;
    TestStore writer(source, "key");
    fillPlayers(writer);
    ASSERT_TRUE(writer.savePlayerProfiles());
    const std::string good = TempDir::read(writer.userFile());

    const Case cases[] = {
        {"empty", std::string(), ""},
        {"truncated", good.substr(0, good.size() / 2), "key"},
        {"wrong key", good, "other"},
        {"garbage", std::string("\x01\x02\x03") + " not xml at all", ""},
        {"other root", std::string("<Settings><a/></Settings>"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("user/profile.dat", c.bytes);
        TestStore store(dir, c.loadKey);
        fillDefaults(store);
        LogCapture log;
        EXPECT_FALSE(store.loadAll());
        EXPECT_TRUE(log.hasErrors());
        EXPECT_EQ(store.getProfileCount(), 0u);
        EXPECT_TRUE(store.getCommonProfile()->getBool("FullScreen"));
        // The unreadable bytes survive a later save.
        EXPECT_EQ(TempDir::read(store.userFile(".bad")), c.bytes);
        store.addProfile(L"New");
        EXPECT_TRUE(store.savePlayerProfiles());
        EXPECT_EQ(TempDir::read(store.userFile(".bad")), c.bytes);
    }
}

TEST(ProfileStoreTest, DamagedFileRestoresTheLastSaveFromTheBackupAndSaysSoOnce) {
    TempDir dir;
    TestStore store(dir);
    fillPlayers(store);
    ASSERT_TRUE(store.savePlayerProfiles());
    store.addProfile(L"Third");  // the last purchase, so to speak
    ASSERT_TRUE(store.savePlayerProfiles());
    const std::string last = TempDir::read(store.userFile());
    // A save that read back whole is the backup too, as a file of its own.
    EXPECT_EQ(TempDir::read(store.userFile(".bak")), last);
    EXPECT_FALSE(fs::exists(store.userFile(".bak.tmp")));
    EXPECT_EQ(store.takeNotice().kind, ProfileNotice::None);

    // The main file damaged in place later: the backup does not share it.
    dir.write("user/profile.dat", last.substr(0, 100));
    EXPECT_EQ(TempDir::read(store.userFile(".bak")), last);
    TestStore loaded(dir);
    fillDefaults(loaded);
    LogCapture log;
    EXPECT_TRUE(loaded.loadAll());
    EXPECT_TRUE(log.contains("backup"));
    EXPECT_EQ(loaded.getProfileCount(), 3u);
    EXPECT_EQ(TempDir::read(loaded.userFile(".bad")), last.substr(0, 100));

    const ProfileNotice notice = loaded.takeNotice();
    EXPECT_EQ(notice.kind, ProfileNotice::RestoredFromBackup);
    EXPECT_EQ(notice.path, loaded.userFile(".bad"));
    EXPECT_EQ(loaded.takeNotice().kind, ProfileNotice::None);
    // Damaged again in the same run: the player was told already.
    dir.write("user/profile.dat", "x");
    EXPECT_TRUE(loaded.loadPlayerProfiles());
    EXPECT_EQ(loaded.takeNotice().kind, ProfileNotice::None);
}

TEST(ProfileStoreTest, MainFileAndBackupBothUnreadableAreKeptAndReported) {
    TempDir dir;
    dir.write("user/profile.dat", "damaged main");
    dir.write("user/profile.dat.bak", "damaged backup");
    TestStore store(dir);
    fillDefaults(store);
    LogCapture log;
    EXPECT_FALSE(store.loadAll());
    EXPECT_EQ(store.getProfileCount(), 0u);
    const ProfileNotice notice = store.takeNotice();
    EXPECT_EQ(notice.kind, ProfileNotice::Unreadable);
    EXPECT_EQ(notice.path, store.userFile(".bad"));

    // The next save makes a new backup; both damaged files stay for the player.
    store.addProfile(L"New");
    ASSERT_TRUE(store.savePlayerProfiles());
    EXPECT_EQ(TempDir::read(store.userFile(".bad")), "damaged main");
    EXPECT_EQ(TempDir::read(store.userFile(".bak.bad")), "damaged backup");
}

// A file far larger than any profile is refused before it is read (it once
// held the start for half a minute), left as it is and replaced by the backup.
TEST(ProfileStoreTest, OversizedFileIsNotReadButKeptAndTheBackupIsUsed) {
    TempDir dir;
    TestStore store(dir);
    fillPlayers(store);
    ASSERT_TRUE(store.savePlayerProfiles());  // two players, main and backup

    // A whole profile with three players, grown past the limit after its
    // end: read in full, it would load.
    TempDir other;
    TestStore bigger(other);
    fillPlayers(bigger);
    bigger.addProfile(L"Third");
    ASSERT_TRUE(bigger.savePlayerProfiles());
    fs::copy_file(bigger.userFile(), store.userFile(), fs::copy_options::overwrite_existing);
    const uintmax_t size = ProfileStore::kMaxFileBytes + 4096;
    fs::resize_file(store.userFile(), size);
    const std::string head = TempDir::read(bigger.userFile());

    TestStore loaded(dir);
    fillDefaults(loaded);
    LogCapture log;
    EXPECT_TRUE(loaded.loadPlayerProfiles());
    EXPECT_TRUE(log.contains("too large"));
    EXPECT_EQ(loaded.getProfileCount(), 2u);
    EXPECT_EQ(loaded.takeNotice().kind, ProfileNotice::RestoredFromBackup);
    ASSERT_TRUE(fs::exists(loaded.userFile(".bad")));
    EXPECT_EQ(fs::file_size(loaded.userFile(".bad")), size);
    EXPECT_EQ(TempDir::read(loaded.userFile(".bad")).substr(0, head.size()), head);
}

// Progress that cannot be saved is found at the start, not after a level.
TEST(ProfileStoreTest, FolderThatCannotBeWrittenIsReportedOnceAtLoad) {
    TempDir dir;
    TestStore store(dir);
    fillPlayers(store);
    ASSERT_TRUE(store.savePlayerProfiles());
    // A file stands where the data folder should be.
    fs::remove_all(dir.path() / "user");
    dir.write("user", "not a folder");

    TestStore loaded(dir);
    fillDefaults(loaded);
    LogCapture log;
    EXPECT_TRUE(loaded.loadAll());
    EXPECT_TRUE(log.hasErrors());
    ProfileNotice notice = loaded.takeNotice();
    EXPECT_EQ(notice.kind, ProfileNotice::CannotSave);
    EXPECT_EQ(notice.path, dir.file("user"));
    EXPECT_EQ(loaded.takeNotice().kind, ProfileNotice::None);

    loaded.addProfile(L"Unsaved");
    EXPECT_FALSE(loaded.savePlayerProfiles());
    EXPECT_EQ(loaded.takeNotice().kind, ProfileNotice::None);  // said once
    EXPECT_EQ(TempDir::read(dir.file("user")), "not a folder");
}

TEST(ProfileStoreTest, FailedSaveLeavesTheOldFileIntact) {
    TempDir dir;
    TestStore store(dir);
    fillPlayers(store);
    ASSERT_TRUE(store.savePlayerProfiles());
    const std::string before = TempDir::read(store.userFile());

    // The temporary file cannot be made: a folder stands in its place.
    fs::create_directories(store.userFile(".tmp") + "/blocker");
    store.addProfile(L"Lost");
    LogCapture log;
    EXPECT_FALSE(store.savePlayerProfiles());
    EXPECT_TRUE(log.hasErrors());
    EXPECT_EQ(TempDir::read(store.userFile()), before);
    EXPECT_EQ(store.takeNotice().kind, ProfileNotice::CannotSave);

    TestStore loaded(dir);
    fillDefaults(loaded);
    EXPECT_TRUE(loaded.loadPlayerProfiles());
    EXPECT_EQ(loaded.getProfileCount(), 2u);
}

// Progress the player would lose (a won level, a purchase, a new player) is
// told at every save that fails, not only at the first in a run; a setting
// (an option) once, also when progress was told before it. Failures that
// come before the game showed the first leave one notice waiting.
TEST(ProfileStoreTest, AFailedSaveOfProgressIsToldEachTimeAndOfASettingOnce) {
    TempDir dir;
    TestStore store(dir);
    fillPlayers(store);
    ASSERT_TRUE(store.savePlayerProfiles());
    fs::create_directories(store.userFile(".tmp") + "/blocker");
    LogCapture log;
    ProfileParameters* player = store.getCurrentProfile();
    const struct {
        const char* what;
        std::function<void()> save;
        bool told;
    } steps[] = {
        {"an option", [&] { player->save(); }, true},
        {"the option again", [&] { store.getCommonProfile()->save(); }, false},
        {"a won level", [&] { player->save(SaveKind::Progress); }, true},
        {"a purchase", [&] { EXPECT_FALSE(store.saveParameters(player, SaveKind::Progress)); }, true},
        {"a new player", [&] { EXPECT_FALSE(store.savePlayerProfiles(SaveKind::Progress)); }, true},
        {"another option", [&] { EXPECT_FALSE(store.savePlayerProfiles()); }, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.save();
        const ProfileNotice notice = store.takeNotice();
        EXPECT_EQ(notice.kind, step.told ? ProfileNotice::CannotSave : ProfileNotice::None);
        if (step.told) {
            EXPECT_EQ(notice.path, dir.file("user"));
        }
        EXPECT_EQ(store.takeNotice().kind, ProfileNotice::None);
    }
    store.savePlayerProfiles(SaveKind::Progress);
    store.savePlayerProfiles(SaveKind::Progress);
    EXPECT_EQ(store.takeNotice().kind, ProfileNotice::CannotSave);
    EXPECT_EQ(store.takeNotice().kind, ProfileNotice::None);
}

// Progress whose save failed (a won level, a purchase, a new player) is held,
// not given up: once the folder takes files again, the try at quit, or any
// later save of either file, writes it all. While it still fails, the try
// tells nothing new; the player heard it when the progress was not saved.
TEST(ProfileStoreTest, ProgressWhoseSaveFailedIsSavedByTheNextTryOnceTheFolderTakesFilesAgain) {
    const struct {
        const char* what;
        std::function<void(ProfileStore&)> retry;
    } tries[] = {
        {"the try at quit", [](ProfileStore& store) { EXPECT_TRUE(store.saveHeldProgress()); }},
        {"a later option", [](ProfileStore& store) { store.getCommonProfile()->save(); }},
        {"a later save of the shared file", [](ProfileStore& store) { store.saveGlobalProfile(); }},
    };
    for (const auto& attempt : tries) {
        SCOPED_TRACE(attempt.what);
        TempDir dir;
        TestStore store(dir);
        fillPlayers(store);
        ASSERT_TRUE(store.savePlayerProfiles());
        ASSERT_TRUE(store.saveGlobalProfile());
        fs::create_directories(store.userFile(".tmp") + "/blocker");
        LogCapture log;
        // An option that fails is not progress the player would lose.
        store.getCommonProfile()->setBool("FullScreen", true);
        EXPECT_FALSE(store.savePlayerProfiles());
        EXPECT_FALSE(store.holdsUnsavedProgress());

        ProfileParameters* player = store.getCurrentProfile();
        player->setInt("LevelIndex", 9);  // a won level
        player->save(SaveKind::Progress);
        player->setString("BoughtUpgrades", "Hostel;GuestHouse");  // cards bought
        player->save(SaveKind::Progress);
        ASSERT_TRUE(store.addProfile(L"Cleo"));  // a new player
        EXPECT_FALSE(store.savePlayerProfiles(SaveKind::Progress));
        EXPECT_TRUE(store.holdsUnsavedProgress());
        while (store.takeNotice().kind != ProfileNotice::None) {
        }

        // Still blocked: held, and nothing more to tell.
        EXPECT_FALSE(store.saveHeldProgress());
        EXPECT_TRUE(store.holdsUnsavedProgress());
        EXPECT_EQ(store.takeNotice().kind, ProfileNotice::None);

        fs::remove_all(store.userFile(".tmp"));
        attempt.retry(store);
        EXPECT_FALSE(store.holdsUnsavedProgress());
        EXPECT_TRUE(store.saveHeldProgress());

        TestStore loaded(dir);
        fillDefaults(loaded);
        ASSERT_TRUE(loaded.loadAll());
        ASSERT_EQ(loaded.getProfileCount(), 3u);
        EXPECT_EQ(loaded.getProfile(2)->getPlayerName(), stringw(L"Cleo"));
        ASSERT_NE(loaded.getCurrentProfile(), nullptr);
        EXPECT_EQ(loaded.getCurrentProfile()->getInt("LevelIndex"), 9);
        EXPECT_EQ(loaded.getCurrentProfile()->getString("BoughtUpgrades"), stringc("Hostel;GuestHouse"));
        EXPECT_TRUE(loaded.getCommonProfile()->getBool("FullScreen"));
    }
}

// A failed save names the cause the system gave: a full disk is no folder
// that cannot be written, and a file that cannot be replaced is not its
// folder.
TEST(ProfileStoreTest, AFailedSaveKeepsTheCauseTheSystemGave) {
    const struct {
        int error;
        bool replacing;
        ProfileNotice::Cause cause;
    } cases[] = {
        {ENOSPC, false, ProfileNotice::NoRoom},          {ENOSPC, true, ProfileNotice::NoRoom},
        {EDQUOT, false, ProfileNotice::NoRoom},          {EACCES, false, ProfileNotice::FolderNotWritable},
        {EROFS, false, ProfileNotice::FolderNotWritable}, {EPERM, true, ProfileNotice::FileNotReplaceable},
        {EACCES, true, ProfileNotice::FileNotReplaceable}, {EISDIR, false, ProfileNotice::OtherFailure},
        {EIO, true, ProfileNotice::OtherFailure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(std::strerror(c.error)) + (c.replacing ? ", replacing" : ""));
        EXPECT_EQ(saveFailureCause(c.error, c.replacing), c.cause);
    }

    // A folder in the place of the new file: the system's own words come along.
    TempDir dir;
    TestStore store(dir);
    fillPlayers(store);
    fs::create_directories(store.userFile(".tmp") + "/blocker");
    LogCapture log;
    EXPECT_FALSE(store.savePlayerProfiles(SaveKind::Progress));
    const ProfileNotice notice = store.takeNotice();
    EXPECT_EQ(notice.kind, ProfileNotice::CannotSave);
    EXPECT_EQ(notice.cause, ProfileNotice::OtherFailure);
    EXPECT_EQ(notice.systemMessage, std::strerror(EISDIR));
    EXPECT_EQ(notice.path, dir.file("user"));
}

// A damaged file that cannot be moved aside (a folder of that name is in the
// way) is told as what happened: it is still where it was.
TEST(ProfileStoreTest, ADamagedFileThatCannotBeSetAsideIsToldWhereItStays) {
    for (const bool backup : {true, false}) {
        SCOPED_TRACE(backup ? "with a backup" : "without a backup");
        TempDir dir;
        TestStore writer(dir);
        fillPlayers(writer);
        ASSERT_TRUE(writer.savePlayerProfiles());
        if (!backup) fs::remove(writer.userFile(".bak"));
        dir.write("user/profile.dat", "damaged");
        fs::create_directories(writer.userFile(".bad") + "/in the way");

        TestStore store(dir);
        fillDefaults(store);
        LogCapture log;
        EXPECT_EQ(store.loadAll(), backup);
        EXPECT_TRUE(log.contains("Could not set the unreadable profile file"));
        const ProfileNotice notice = store.takeNotice();
        EXPECT_EQ(notice.kind, backup ? ProfileNotice::RestoredFromBackup : ProfileNotice::Unreadable);
        EXPECT_FALSE(notice.setAside);
        EXPECT_EQ(notice.path, store.userFile());
        EXPECT_EQ(TempDir::read(store.userFile()), "damaged");
    }
    // Set aside as it should be, the notice says so.
    TempDir dir;
    dir.write("user/profile.dat", "damaged");
    TestStore store(dir);
    fillDefaults(store);
    LogCapture log;
    store.loadAll();
    const ProfileNotice notice = store.takeNotice();
    EXPECT_TRUE(notice.setAside);
    EXPECT_EQ(notice.path, store.userFile(".bad"));
}

// A number the game corrected is saved as it is noticed, through the usual
// save: kept only in memory, every later start would correct it and tell the
// player again. The previous file stays the backup until the new one reads
// back, as at every save.
TEST(ProfileStoreTest, CorrectedProgressIsSavedAsItIsNoticedAndTheNextLoadHasNothingToTell) {
    TempDir dir;
    {
        TestStore store(dir);
        fillPlayers(store);
        ASSERT_TRUE(store.savePlayerProfiles());
    }
    TestStore started(dir);
    fillDefaults(started);
    ASSERT_TRUE(started.loadAll());
    started.getProfile(0)->setInt("LevelIndex", 6);  // as the game corrects a place it cannot use
    LogCapture log;
    started.noticeCorrectedProgress(started.getProfile(0));
    EXPECT_FALSE(log.hasErrors());
    EXPECT_EQ(started.takeNotice().kind, ProfileNotice::Corrected);
    EXPECT_EQ(started.takeNotice().kind, ProfileNotice::None);
    EXPECT_EQ(TempDir::read(started.userFile(".bak")), TempDir::read(started.userFile()));

    TestStore next(dir);
    fillDefaults(next);
    ASSERT_TRUE(next.loadAll());
    EXPECT_EQ(next.getProfile(0)->getInt("LevelIndex"), 6);
    EXPECT_EQ(next.getCurrentProfile(), next.getProfile(1));
    EXPECT_EQ(next.takeNotice().kind, ProfileNotice::None);
}

// The correction cannot be saved: the player hears both, the game goes on
// with the corrected numbers and the file on disk stays as it was.
TEST(ProfileStoreTest, CorrectedProgressThatCannotBeSavedIsLoggedAndTheOldFileKept) {
    TempDir dir;
    TestStore store(dir);
    fillPlayers(store);
    ASSERT_TRUE(store.savePlayerProfiles());
    const std::string before = TempDir::read(store.userFile());
    fs::create_directories(store.userFile(".tmp") + "/blocker");
    store.getProfile(0)->setInt("LevelIndex", 6);
    LogCapture log;
    store.noticeCorrectedProgress(store.getProfile(0));
    EXPECT_TRUE(log.contains("corrected progress could not be saved"));
    EXPECT_EQ(store.takeNotice().kind, ProfileNotice::Corrected);
    EXPECT_EQ(store.takeNotice().kind, ProfileNotice::CannotSave);
    EXPECT_EQ(store.getProfile(0)->getInt("LevelIndex"), 6);
    EXPECT_EQ(TempDir::read(store.userFile()), before);
}

// A profile that is no regular file: a named pipe would hold the start in
// open() for good, a link to a device without end would be read until the
// memory ran out. Each is refused at once, set aside as a damaged file is and
// told the same way; the backup, where there is one, brings the last save
// back. The load runs in a child process with a deadline and a memory cap,
// so that a reader that blocks or reads without end fails the test instead
// of stopping it.
TEST(ProfileStoreTest, AProfileThatIsNoRegularFileIsSetAsideAtOnceAndToldAsDamaged) {
    struct Case {
        const char* name;
        bool backup;  // a good backup beside it
        ProfileNotice::Kind told;
        uint32_t players;
    };
    const Case cases[] = {
        {"named pipe", true, ProfileNotice::RestoredFromBackup, 2},
        {"named pipe", false, ProfileNotice::Unreadable, 0},
        {"link to /dev/zero", true, ProfileNotice::RestoredFromBackup, 2},
        {"link to /dev/zero", false, ProfileNotice::Unreadable, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.backup ? " with a backup" : ""));
        TempDir dir;
        TestStore writer(dir);
        fillPlayers(writer);
        ASSERT_TRUE(writer.savePlayerProfiles());
        fs::remove(writer.userFile());
        if (!c.backup) fs::remove(writer.userFile(".bak"));
        const bool pipe = std::string(c.name) == "named pipe";
        if (pipe) {
            ASSERT_EQ(::mkfifo(writer.userFile().c_str(), 0600), 0);
        } else {
            fs::create_symlink("/dev/zero", writer.userFile());
        }

        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(report[0]);
            capAddressSpaceGrowth(1ull << 30);
            try {
                TestStore store(dir);
                fillDefaults(store);
                store.loadAll();
                const int32_t result[2] = {static_cast<int32_t>(store.takeNotice().kind),
                                           static_cast<int32_t>(store.getProfileCount())};
                const bool sent = ::write(report[1], result, sizeof result) == static_cast<ssize_t>(sizeof result);
                ::_exit(sent ? 0 : 3);
            } catch (...) {
                ::_exit(4);  // out of memory, for one
            }
        }
        ::close(report[1]);
        int status = -1;
        const bool ended = testing_support::waitForCondition([&] { return ::waitpid(child, &status, WNOHANG) == child; });
        if (!ended) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        int32_t result[2] = {-1, -1};
        const bool read = ::read(report[0], result, sizeof result) == static_cast<ssize_t>(sizeof result);
        ::close(report[0]);
        ASSERT_TRUE(ended) << "the load did not end";
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the load failed, status " << status;
        ASSERT_TRUE(read);
        EXPECT_EQ(result[0], static_cast<int32_t>(c.told));
        EXPECT_EQ(result[1], static_cast<int32_t>(c.players));
        // Out of the way of the next save, as it was.
        EXPECT_FALSE(fs::exists(fs::symlink_status(writer.userFile())));
        const fs::file_status aside = fs::symlink_status(writer.userFile(".bad"));
        EXPECT_EQ(aside.type(), pipe ? fs::file_type::fifo : fs::file_type::symlink);
    }
}

// A save stopped while it refreshed the backup, or between writing its new
// file and putting it in place, leaves a temporary file; the start clears
// both away, and the profile and its backup stay as they were.
TEST(ProfileStoreTest, TheStartRemovesTheTemporaryFilesOfASaveThatWasStopped) {
    TempDir dir;
    TestStore writer(dir);
    fillPlayers(writer);
    ASSERT_TRUE(writer.savePlayerProfiles());
    const std::string saved = TempDir::read(writer.userFile());
    for (const char* suffix : {".tmp", ".bak.tmp"}) {
        dir.write(std::string("user/profile.dat") + suffix, "half a save");
        dir.write(std::string("shared/profile.dat") + suffix, "half a save");
    }
    TestStore store(dir);
    fillDefaults(store);
    EXPECT_TRUE(store.loadAll());
    EXPECT_EQ(store.getProfileCount(), 2u);
    for (const char* suffix : {".tmp", ".bak.tmp"}) {
        EXPECT_FALSE(fs::exists(store.userFile(suffix))) << suffix;
        EXPECT_FALSE(fs::exists(store.sharedFile() + suffix)) << suffix;
    }
    EXPECT_EQ(TempDir::read(store.userFile()), saved);
    EXPECT_EQ(TempDir::read(store.userFile(".bak")), saved);
}
