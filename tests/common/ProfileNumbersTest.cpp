// The number lists of a player profile read as the game reads them: each
// number kept within 0 and the int range, a damaged one logged once by what
// was written and told to the player once, and the list written back as the
// game can use it.
#include "game/common/ProfileNumbers.h"
#include "engine/content/ProfileStore.h"
#include "game/common/AchievementsTracker.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// How many logged messages contain the fragment.
size_t countLogged(const testing_support::LogCapture& log, const std::string& fragment) {
    size_t count = 0;
    for (const testing_support::LogEntry& entry : log.entries())
        count += entry.text.find(fragment) != std::string::npos ? 1 : 0;
    return count;
}

std::vector<int32_t> values(const array<int32_t>& numbers) {
    return std::vector<int32_t>(numbers.const_pointer(), numbers.const_pointer() + numbers.size());
}

// A store whose files live in a temporary folder: a corrected profile is
// saved, and never where the player's own profile is.
class FolderStore : public ProfileStore {
public:
    explicit FolderStore(const testing_support::TempDir& dir) : dir_(dir) {}
    std::string userFile() const { return dir_.file("profile.dat"); }

protected:
    stringc getUserFolder() override { return dir_.path().string().c_str(); }
    stringc getSharedFolder() override { return getUserFolder(); }

private:
    const testing_support::TempDir& dir_;
};

std::vector<ProfileNotice::Kind> notices(ProfileStore& store) {
    std::vector<ProfileNotice::Kind> kinds;
    for (ProfileNotice n = store.takeNotice(); n.kind != ProfileNotice::None; n = store.takeNotice())
        kinds.push_back(n.kind);
    return kinds;
}

// A store of its own: each kind of notice is given once in a store's life.
class ProfileNumbersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(store.addProfile(L"Ann"));
        player = store.getProfile(0);
    }
    std::vector<ProfileNotice::Kind> notices() { return ::notices(store); }

    testing_support::TempDir dir;
    FolderStore store{dir};
    ProfileParameters* player = nullptr;
};

}  // namespace

TEST_F(ProfileNumbersTest, ANumberOutsideIsLoggedAsWrittenOnceAndTheListIsWrittenBackCorrected) {
    struct Case {
        const char* text;
        std::vector<int32_t> read;
        const char* kept;
        std::vector<const char*> logged;  // what was written, as the log names it
    };
    const Case cases[] = {
        {"100;-3000000000;7", {100, 0, 7}, "100;0;7", {"Scores -3000000000 is outside"}},
        {"-3e9 x 3000000000", {0, 2147483647}, "0;2147483647", {"Scores -3e9 is", "Scores 3000000000 is"}},
        {"-1;-2147483648", {0, 0}, "0;0", {"Scores -1 is", "Scores -2147483648 is"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        player->setString("Scores", c.text);
        testing_support::LogCapture log;
        EXPECT_EQ(values(game::readProfileNumbers(player, "Scores")), c.read);
        // Every screen that reads the list again reads it as corrected.
        EXPECT_EQ(values(game::readProfileNumbers(player, "Scores")), c.read);
        EXPECT_EQ(player->getString("Scores"), c.kept);
        for (const char* fragment : c.logged) EXPECT_EQ(countLogged(log, fragment), 1u) << fragment;
        EXPECT_EQ(countLogged(log, "Player profile"), c.logged.size());
    }
    // Told once, however many lists and players were corrected.
    EXPECT_EQ(notices(), std::vector<ProfileNotice::Kind>{ProfileNotice::Corrected});
}

TEST_F(ProfileNumbersTest, NumbersTheGameWritesAreReadAsTheyStandWithoutAWord) {
    player->setString("Scores", "0;2147483647;12, 5");
    testing_support::LogCapture log;
    EXPECT_EQ(values(game::readProfileNumbers(player, "Scores")), (std::vector<int32_t>{0, 2147483647, 12, 5}));
    EXPECT_EQ(player->getString("Scores"), "0;2147483647;12, 5");
    EXPECT_EQ(countLogged(log, "Player profile"), 0u);
    EXPECT_TRUE(game::readProfileNumbers(nullptr, "Scores").empty());
    EXPECT_TRUE(notices().empty());
}

TEST_F(ProfileNumbersTest, APlayerBecomingCurrentHasEveryListCorrectedAndTheCountersLoaded) {
    player->setString("Scores", "500;-3000000000");
    player->setString("Times", "90000");
    player->setString("AchievementsProgress", "3;-2147483648;1");
    game::AchievementsTracker tracker;
    testing_support::LogCapture log;
    game::loadPlayerProgress(player, &tracker);
    EXPECT_EQ(player->getString("Scores"), "500;0");
    EXPECT_EQ(player->getString("Times"), "90000");
    EXPECT_EQ(player->getString("AchievementsProgress"), "3;0;1");
    EXPECT_STREQ(tracker.toProfileText().c_str(), "3;0;1;0;0;0;0;0;0;0;0;0");
    EXPECT_EQ(countLogged(log, "Player profile"), 2u);
    EXPECT_EQ(notices(), std::vector<ProfileNotice::Kind>{ProfileNotice::Corrected});
}

// The places on the map are numbers the game adds to and indexes with: each is
// kept within -1 ("none yet") and the map's last location (one past it for the
// level played next, where the game's end leaves it).
TEST_F(ProfileNumbersTest, APlaceOnTheMapOutsideTheMapIsLoggedOnceAndWrittenBackAtTheNearestEnd) {
    struct Case {
        const char* key;
        int32_t written;
        int32_t read;
        const char* logged;  // empty: read as it stands, without a word
    };
    const Case cases[] = {
        {"LevelIndex", 2147483647, 39, "LevelIndex 2147483647 is outside -1 to 39; 39 is used"},
        {"LevelIndex", -2147483647 - 1, -1, "LevelIndex -2147483648 is outside -1 to 39; -1 is used"},
        {"LevelIndex", 40, 39, "LevelIndex 40 is outside"},
        {"LevelIndex", 39, 39, ""},
        {"LevelIndex", -1, -1, ""},
        {"MaxUnlockedLevelIndex", 2147483647, 38, "MaxUnlockedLevelIndex 2147483647 is outside -1 to 38; 38 is used"},
        {"MaxUnlockedLevelIndex", -2147483647 - 1, -1, "MaxUnlockedLevelIndex -2147483648 is outside"},
        {"MaxUnlockedLevelIndex", 39, 38, "MaxUnlockedLevelIndex 39 is outside"},
        {"MaxUnlockedLevelIndex", 38, 38, ""},
        {"ShowTutorialLevel", 2147483647, 38, "ShowTutorialLevel 2147483647 is outside -1 to 38; 38 is used"},
        {"ShowTutorialLevel", -2, -1, "ShowTutorialLevel -2 is outside"},
        {"ShowTutorialLevel", 0, 0, ""},
    };
    // Every location finished: the selection may stand one past the last.
    player->setInt("MaxUnlockedLevelIndex", 38);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.written));
        player->setInt(c.key, c.written);
        testing_support::LogCapture log;
        game::loadPlayerProgress(player, nullptr);
        EXPECT_EQ(player->getInt(c.key), c.read);
        // Read again (another player selection), the corrected place says nothing more.
        game::loadPlayerProgress(player, nullptr);
        EXPECT_EQ(player->getInt(c.key), c.read);
        const size_t expected = *c.logged ? 1u : 0u;
        if (*c.logged) EXPECT_EQ(countLogged(log, c.logged), 1u);
        EXPECT_EQ(countLogged(log, "Player profile"), expected);
    }
    EXPECT_EQ(notices(), std::vector<ProfileNotice::Kind>{ProfileNotice::Corrected});
}

// The game selects only open locations: a finished one or the one after the
// last finished. A selection beyond, inside the map or not, is the one after
// the last finished, so the map opens on a location the player can play.
TEST_F(ProfileNumbersTest, ASelectionBeyondTheOpenLocationsIsTheOneAfterTheLastFinished) {
    struct Case {
        int32_t maxUnlocked, levelIndex, read;
        const char* logged;  // empty: read as it stands, without a word
    };
    const Case cases[] = {
        {3, 4, 4, ""},
        {3, 2, 2, ""},
        {3, -1, -1, ""},
        {-1, 0, 0, ""},
        {38, 39, 39, ""},
        {3, 5, 4, "LevelIndex 5 is beyond the next open location 4; 4 is used"},
        {3, 38, 4, "LevelIndex 38 is beyond the next open location 4"},
        {-1, 20, 0, "LevelIndex 20 is beyond the next open location 0"},
        // Outside the map, then beyond the open ones: one message for each.
        {3, 99, 4, "LevelIndex 39 is beyond the next open location 4"},
        // The last finished is bounded first.
        {-5, 7, 0, "LevelIndex 7 is beyond the next open location 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxUnlocked) + " " + std::to_string(c.levelIndex));
        player->setInt("MaxUnlockedLevelIndex", c.maxUnlocked);
        player->setInt("LevelIndex", c.levelIndex);
        testing_support::LogCapture log;
        game::loadPlayerProgress(player, nullptr);
        EXPECT_EQ(player->getInt("LevelIndex"), c.read);
        game::loadPlayerProgress(player, nullptr);
        EXPECT_EQ(player->getInt("LevelIndex"), c.read);
        if (*c.logged) {
            EXPECT_EQ(countLogged(log, c.logged), 1u);
        } else {
            EXPECT_EQ(countLogged(log, "Player profile"), 0u);
        }
    }
    EXPECT_EQ(notices(), std::vector<ProfileNotice::Kind>{ProfileNotice::Corrected});
}

// The kept scores and times prove which places were finished: a last finished
// place out of range, or short of them, is set to the last one they show, so
// no finished place is locked again and the one after it is open. A score or
// time of 0 is "none yet" and proves nothing.
TEST_F(ProfileNumbersTest, TheLastFinishedPlaceIsNeverBelowWhatTheKeptScoresShow) {
    struct Case {
        int32_t maxUnlocked, levelIndex;
        const char* scores;
        const char* times;
        int32_t readMax, readLevel;
        const char* logged;  // empty: read as it stands, without a word
    };
    const Case cases[] = {
        {-5, 3, "1200;900;1500", "80000;95000;70000", 2, 3,
         "MaxUnlockedLevelIndex -5 is outside -1 to 38; 2 is used"},
        {-2147483647 - 1, 3, "1200;900;1500", "", 2, 3, "MaxUnlockedLevelIndex -2147483648 is outside"},
        // Left too low by an older start: raised, and the selection kept.
        {-1, 0, "1200;900;1500", "80000;95000;70000", 2, 0,
         "MaxUnlockedLevelIndex -1 is below the last location the scores show finished 2; 2 is used"},
        // A mini-game finished without a score still has its time.
        {0, 1, "1200;0", "80000;60000", 1, 1, "MaxUnlockedLevelIndex 0 is below"},
        {-7, 0, "0;0;0", "0", -1, 0, "MaxUnlockedLevelIndex -7 is outside -1 to 38; -1 is used"},
        {2147483647, 3, "1200;900;1500", "", 38, 3, "MaxUnlockedLevelIndex 2147483647 is outside -1 to 38; 38 is used"},
        // A list longer than the map proves no place beyond it.
        {-5, 0, "1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1", "", 38, 0,
         "MaxUnlockedLevelIndex -5 is outside -1 to 38; 38 is used"},
        // Ahead of the scores (places opened without one) is as it stands.
        {5, 6, "1200;900;1500", "80000;95000;70000", 5, 6, ""},
        {2, 3, "1200;900;1500", "80000;95000;70000", 2, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxUnlocked) + " " + c.scores + " / " + c.times);
        player->setInt("MaxUnlockedLevelIndex", c.maxUnlocked);
        player->setInt("LevelIndex", c.levelIndex);
        player->setString("Scores", c.scores);
        player->setString("Times", c.times);
        testing_support::LogCapture log;
        game::loadPlayerProgress(player, nullptr);
        EXPECT_EQ(player->getInt("MaxUnlockedLevelIndex"), c.readMax);
        EXPECT_EQ(player->getInt("LevelIndex"), c.readLevel);
        // The scores themselves are kept as they were.
        EXPECT_EQ(player->getString("Scores"), c.scores);
        game::loadPlayerProgress(player, nullptr);
        EXPECT_EQ(player->getInt("MaxUnlockedLevelIndex"), c.readMax);
        if (*c.logged) {
            EXPECT_EQ(countLogged(log, c.logged), 1u);
            EXPECT_EQ(countLogged(log, "Player profile"), 1u);
        } else {
            EXPECT_EQ(countLogged(log, "Player profile"), 0u);
        }
    }
    EXPECT_EQ(notices(), std::vector<ProfileNotice::Kind>{ProfileNotice::Corrected});
}

// What the start corrects is saved with it, whichever key it was: the next
// start reads the profile as the game can use it and has nothing to tell.
// A profile that needed nothing is not written.
TEST(ProfileNumbersSaveTest, WhatTheStartCorrectsIsSavedSoTheNextStartReadsItCleanly) {
    struct Case {
        const char* key;
        bool place;           // a place on the map is an int, a list a string
        const char* written;
        const char* saved;    // empty: nothing was corrected, no file is written
    };
    const Case cases[] = {
        {"LevelIndex", true, "2147483647", "6"},
        {"MaxUnlockedLevelIndex", true, "-9", "-1"},
        {"ShowTutorialLevel", true, "99", "38"},
        {"Scores", false, "500;-3000000000", "500;0"},
        {"Times", false, "3e10;1200", "2147483647;1200"},
        {"AchievementsProgress", false, "3;-1;1", "3;0;1"},
        {"Scores", false, "500;1200", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.written);
        testing_support::TempDir dir;
        {
            FolderStore started(dir);
            ASSERT_TRUE(started.addProfile(L"Ann"));
            started.selectProfile(0);
            ProfileParameters* ann = started.getCurrentProfile();
            ann->setInt("MaxUnlockedLevelIndex", 5);
            if (c.place) {
                ann->setInt(c.key, std::stoi(c.written));
            } else {
                ann->setString(c.key, c.written);
            }
            testing_support::LogCapture log;
            game::loadPlayerProgress(ann, nullptr);
            if (!*c.saved) {
                EXPECT_FALSE(std::filesystem::exists(started.userFile()));
                EXPECT_FALSE(log.hasErrors());
                continue;
            }
            EXPECT_EQ(notices(started), std::vector<ProfileNotice::Kind>{ProfileNotice::Corrected});
        }
        FolderStore next(dir);
        testing_support::LogCapture log;
        ASSERT_TRUE(next.loadAll());
        ProfileParameters* ann = next.getCurrentProfile();
        ASSERT_NE(ann, nullptr);
        EXPECT_EQ(ann->getString(c.key), c.saved);
        game::loadPlayerProgress(ann, nullptr);
        EXPECT_EQ(ann->getString(c.key), c.saved);
        EXPECT_FALSE(log.hasErrors());
        EXPECT_TRUE(notices(next).empty());
    }
}
