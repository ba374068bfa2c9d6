/*
 * Checks the achievement counter holder from outside: loading counters from semicolon-separated
 * profile text, which addProgress call reports crossing a threshold, keeping every counter within
 * 0 and INT_MAX, and the fixed thresholds and resource keys per index. One tracker serves each
 * whole test. Each load replaces all twelve counters, so earlier cases leave nothing behind, and
 * toProfileText writes all twelve back.
 */
#include "game/common/AchievementsTracker.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>

using game::AchievementsTracker;

TEST(AchievementsTrackerTest, LoadsCountersFromTheProfileText) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Missing counters read as 0 and text past the twelfth is dropped. "-3 x 4" fills two slots:
    // -3 clamps to 0, then 4; the x takes no slot. In the last case -3e9 gives 0, while 3000000000
    // and 1e20 give 2147483647.
    const Case cases[] = {
        {"", "0;0;0;0;0;0;0;0;0;0;0;0"},
        {"5;2", "5;2;0;0;0;0;0;0;0;0;0;0"},
        {"1;2;3;4;5;6;7;8;9;10;11;12;13;14", "1;2;3;4;5;6;7;8;9;10;11;12"},
        {"-3 x 4", "0;4;0;0;0;0;0;0;0;0;0;0"},
        // A damaged or edited profile: every counter within 0 and the int range.
        {"-2147483648;-3e9;3000000000;2147483647;1e20", "0;0;2147483647;2147483647;2147483647;0;0;0;0;0;0;0"},
    };
    AchievementsTracker tracker;
    for (const Case& c : cases) {
        // Counter 5 is made nonzero before each load, so the 0 expected there proves load resets
        // counters the text does not name.
        tracker.addProgress(5, 7);  // loading starts from the reset state
        tracker.load(c.text);
        EXPECT_STREQ(tracker.toProfileText().c_str(), c.expected) << c.text;
    }
}

TEST(AchievementsTrackerTest, AddProgressReportsTheCallThatEarnsTheAchievement) {
    AchievementsTracker tracker;
    // Counter 4 starts at 49 and its threshold is 50, so adding 1 lands on 50 and reports true.
    // The next add goes 50 to 51 and reports false.
    tracker.load("1;0;0;0;49");
    EXPECT_TRUE(tracker.addProgress(4, 1));
    EXPECT_FALSE(tracker.addProgress(4, 1));  // at 50 already
    EXPECT_EQ(tracker.getProgress(4), 51);

    tracker.load("1;0;0;0;0;0;0;1000000;1000000");
    // Counter 7 goes from 1000000 to 3000000, past its 2500000 threshold. Counter 8 gets the same
    // value but stays below 7500000, so it reports false.
    EXPECT_TRUE(tracker.addProgress(7, 3000000));
    EXPECT_EQ(tracker.getProgress(7), 3000000);  // set, not added
    EXPECT_FALSE(tracker.addProgress(8, 3000000));
    EXPECT_EQ(tracker.getProgress(8), 3000000);

    // A counter lowered below its threshold earns it again when it rises.
    tracker.load("5");
    // 5 minus 2 gives 3, under the threshold of 5. Adding 2 reaches 5 again, which reports true a
    // second time.
    EXPECT_FALSE(tracker.addProgress(0, -2));
    EXPECT_TRUE(tracker.addProgress(0, 2));
}

TEST(AchievementsTrackerTest, CountersStayWithinZeroAndTheIntRangeWhateverIsAdded) {
    testing_support::LogCapture log;
    AchievementsTracker tracker;
    tracker.load("-2147483648");
    EXPECT_EQ(tracker.getProgress(0), 0);
    // What the shop adds to make a purchase counter its count.
    EXPECT_FALSE(tracker.addProgress(0, 2 - tracker.getProgress(0) - 5));
    EXPECT_EQ(tracker.getProgress(0), 0);

    tracker.load("2147483647;0;0;0;2147483647;2147483647;2147483647;0;0;0;2147483647;2147483647");
    for (int32_t index : {0, 4, 5, 6, 10, 11}) {
        EXPECT_FALSE(tracker.addProgress(index, 1)) << index;  // earned long ago
        EXPECT_EQ(tracker.getProgress(index), INT_MAX) << index;
    }
    // INT_MAX plus INT_MIN is -1, which clamps to 0 without overflow.
    EXPECT_FALSE(tracker.addProgress(0, INT_MIN));  // lowered, not earned
    EXPECT_EQ(tracker.getProgress(0), 0);
    // The money counters take the value, never one below 0.
    EXPECT_FALSE(tracker.addProgress(7, INT_MIN));
    EXPECT_EQ(tracker.getProgress(7), 0);
    // Counters 4, 5, 6, 10 and 11 stay at INT_MAX. Counter 0, which was lowered, and 7, which was
    // set, are 0.
    EXPECT_STREQ(tracker.toProfileText().c_str(),
                 "0;0;0;0;2147483647;2147483647;2147483647;0;0;0;2147483647;2147483647");
}

TEST(AchievementsTrackerTest, ThresholdsAndResourceNames) {
    AchievementsTracker tracker;
    const int32_t thresholds[] = {5, 2, 3, 2, 50, 150, 250, 2500000, 7500000, 10000000, 35, 30};
    for (int32_t i = 0; i < AchievementsTracker::kCount; ++i) EXPECT_EQ(tracker.getThreshold(i), thresholds[i]);
    // Resource names number achievements from 1: index 11 gives Icon12, index 0 gives
    // Achievements_1, and so on.
    EXPECT_STREQ(tracker.getIconPath(11).c_str(), "scenes/images/Achievements/Icon12.png");
    EXPECT_EQ(tracker.getNameKey(0), L"%Achievements_1Name%");
    EXPECT_EQ(tracker.getDescriptionBeforeKey(2), L"%Achievements_3DescBefore%");
    EXPECT_EQ(tracker.getDescriptionAfterKey(9), L"%Achievements_10DescAfter%");
}
