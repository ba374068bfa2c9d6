/*
 * Tests SoundManager using FakeSound variants that record each play in a shared FakeLog, so no
 * driver is involved. Each test registers named cues through addCue, plays copies of them with
 * playCue, and advances time with update, which sends an UpdateEvent carrying the elapsed
 * milliseconds. Volumes, limits, fades and pauses are set per group id, with -1 as the master
 * group. Finished or stopped instances stay in getPlaying until the next update, so tests that
 * read an instance after its removal keep it alive with CountedRef::share. State 0 is stopped, 1
 * paused and 2 playing; fade state 0 is none, 1 fading in and 2 fading out.
 */
#include "audio/FakeSound.h"
#include "engine/audio/SoundCue.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/Event.h"
#include <gtest/gtest.h>

using namespace engine;
using namespace audiotest;

namespace {

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override { manager_.reset(new SoundManager()); }

    // Registers a cue of the group with the given number of variants.
    SoundCue* addCue(const char* name, int32_t group, int variants = 1, bool loop = false, float vol = 1.0f) {
        CountedRef<SoundCue> cue(new SoundCue(makeNameId(name)));
        cue->setGroupId(group);
        cue->setLoop(loop);
        cue->setVol(vol);
        for (int i = 0; i < variants; ++i) {
            // Variant i gets index i and the shared log, so plays can be told apart in
            // log_->plays.
            CountedRef<FakeSound> sound(new FakeSound(i, log_));
            cue->addVariant(sound.get());
        }
        // The manager refuses a duplicate name. The local reference ends on return, so the
        // returned pointer depends on the manager holding the cue.
        EXPECT_TRUE(manager_->addCue(cue.get()));
        return cue.get();
    }
    void update(uint32_t ms) {
        CountedRef<UpdateEvent> event(new UpdateEvent(ms));
        // Updates are expected to leave handleEvent returning false.
        EXPECT_FALSE(manager_->handleEvent(event.get()));
    }
    static FakeSound* current(SoundCue* instance) {
        // Returns the instance's chosen variant, cast back to FakeSound so a test can read its
        // volume or end it.
        return static_cast<FakeSound*>(instance->getVariants()[size_t(instance->getCurrentVariant())]);
    }

    // This log is shared by every FakeSound the fixture makes, including across manager resets
    // within a test.
    std::shared_ptr<FakeLog> log_ = std::make_shared<FakeLog>();
    CountedRef<SoundManager> manager_;
};

}  // namespace

TEST_F(SoundManagerTest, CuesRegisterOnceAndPlayByName) {
    SoundCue* cue = addCue("Click", 0);
    CountedRef<SoundCue> duplicate(new SoundCue(makeNameId("Click")));
    // A second cue named Click is refused, and findCue still returns the first one.
    EXPECT_FALSE(manager_->addCue(duplicate.get()));
    EXPECT_EQ(manager_->findCue(makeNameId("Click")), cue);
    EXPECT_EQ(cue->getManager(), manager_.get());
    EXPECT_EQ(manager_->playCue(makeNameId("NeverRegistered"), false, 0), nullptr);

    // playCue returns a new instance, distinct from the registered cue and already playing. A
    // second argument of true refuses to play while any instance of that name is playing.
    SoundCue* instance = manager_->playCue(makeNameId("Click"), false, 0);
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, cue);
    EXPECT_EQ(instance->getState(), 2);
    EXPECT_TRUE(manager_->isCuePlaying(makeNameId("Click")));
    EXPECT_EQ(manager_->playCue(makeNameId("Click"), true, 0), nullptr);  // only if not playing

    // A finished instance stays listed until the next update removes it.
    current(instance)->end();
    EXPECT_TRUE(manager_->isCuePlaying(makeNameId("Click")));
    update(10);
    EXPECT_FALSE(manager_->isCuePlaying(makeNameId("Click")));
    EXPECT_TRUE(manager_->getPlaying().empty());
}

TEST_F(SoundManagerTest, CueWithoutPlayableVariantGivesNoInstance) {
    // A cue with zero variants, or with a variant built with false that does not play, yields no
    // instance, and nothing is listed.
    addCue("Empty", 0, 0);
    EXPECT_EQ(manager_->playCue(makeNameId("Empty"), false, 0), nullptr);
    CountedRef<SoundCue> broken(new SoundCue(makeNameId("Broken")));
    CountedRef<FakeSound> sound(new FakeSound(0, log_, false));
    broken->addVariant(sound.get());
    manager_->addCue(broken.get());
    EXPECT_EQ(manager_->playCue(makeNameId("Broken"), false, 0), nullptr);
    EXPECT_TRUE(manager_->getPlaying().empty());
}

TEST_F(SoundManagerTest, VolumesMultiplyMasterGroupAndCue) {
    SoundCue* effect = addCue("Effect", 0, 1, false, 0.5f);
    SoundCue* master = addCue("Master", -1, 1, false, 0.5f);
    manager_->setGroupVolume(0.5f, 0);
    manager_->setGroupVolume(0.8f, -1);
    // Effective volume multiplies master, group and cue volumes, so Effect gets 0.8 × 0.5 × 0.5 =
    // 0.2. Master sits in group -1 itself, so the master volume counts once: 0.8 × 0.5 = 0.4.
    EXPECT_FLOAT_EQ(effect->getEffectiveVolume(), 0.5f * 0.8f * 0.5f);
    EXPECT_FLOAT_EQ(master->getEffectiveVolume(), 0.5f * 0.8f);
    SoundCue* instance = manager_->playCue(makeNameId("Effect"), false, 0);
    ASSERT_NE(instance, nullptr);
    EXPECT_FLOAT_EQ(current(instance)->getVolume(), 0.2f);
    manager_->setGroupVolume(1.0f, 0);
    // A group change reaches a playing instance at once: 0.8 × 1.0 × 0.5 = 0.4.
    EXPECT_FLOAT_EQ(current(instance)->getVolume(), 0.4f);
    EXPECT_FLOAT_EQ(manager_->getGroupVolume(0), 1.0f);
    EXPECT_FLOAT_EQ(manager_->getGroupVolume(7), 1.0f);  // made on first access

    // A silent master refuses cues of the master group only.
    manager_->setGroupVolume(0.0f, -1);
    EXPECT_EQ(manager_->playCue(makeNameId("Master"), false, 0), nullptr);
    SoundCue* silent = manager_->playCue(makeNameId("Effect"), false, 0);
    ASSERT_NE(silent, nullptr);
    // Effect is admitted even though its effective volume is 0, because only the master is silent.
    EXPECT_FLOAT_EQ(current(silent)->getVolume(), 0.0f);
    // A silent own group refuses too.
    manager_->setGroupVolume(0.0f, 0);
    EXPECT_EQ(manager_->playCue(makeNameId("Effect"), false, 0), nullptr);
}

TEST_F(SoundManagerTest, ASilentGroupKeepsItsLoopsUntilItsVolumeComesBack) {
    // A scene starts its loop once (a building site, the bus, the street) and
    // does not ask again: switching the group off and on must bring it back,
    // whether the loop began before the group fell silent or while it was.
    struct Case {
        const char* name;
        bool loop;
        bool startedWhileSilent;
        bool admitted;
        bool heardAgain;
    } cases[] = {
        {"loop started before", true, false, true, true},
        {"loop started while silent", true, true, true, true},
        {"one-shot started before", false, false, true, false},
        {"one-shot started while silent", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager_.reset(new SoundManager());
        // Group 2 plays two variants at cue volume 0.5, so once the group is back at 0.8 the heard
        // volume is 0.4.
        addCue("Site", 2, 2, c.loop, 0.5f);
        manager_->setGroupVolume(0.8f, 2);
        SoundCue* instance = nullptr;
        if (!c.startedWhileSilent) instance = manager_->playCue(makeNameId("Site"), false, 0);
        manager_->setGroupVolume(0.0f, 2);
        if (c.startedWhileSilent) instance = manager_->playCue(makeNameId("Site"), false, 0);
        // Only a one-shot started while silent is refused; a loop is admitted even into a silent
        // group.
        ASSERT_EQ(instance != nullptr, c.admitted);
        if (!instance) continue;
        CountedRef<SoundCue> held = CountedRef<SoundCue>::share(instance);
        EXPECT_FLOAT_EQ(current(instance)->getVolume(), 0.0f);
        // Time passes while silent: the one-shot ends, the loop goes round.
        current(instance)->end();
        // The update removes an ended one-shot, while a loop goes on to another variant and stays
        // listed.
        update(10);
        manager_->setGroupVolume(0.8f, 2);
        EXPECT_EQ(manager_->isCuePlaying(makeNameId("Site")), c.heardAgain);
        if (c.heardAgain) {
            ASSERT_EQ(instance->getState(), 2);
            EXPECT_FLOAT_EQ(current(instance)->getVolume(), 0.4f);
        }
    }
}

TEST_F(SoundManagerTest, GroupLimitsFollowTheOverflowRule) {
    struct Case {
        int32_t policy;
        bool thirdAdmitted;
        bool oldestFading;
    } cases[] = {{0, false, false}, {1, true, true}, {2, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.policy);
        manager_.reset(new SoundManager());
        addCue("Fx", 0);
        SoundGroup& group = manager_->getGroup(0);
        group.maxInstances = 2;
        group.overflowPolicy = c.policy;
        group.fadeOutMs = 300;
        SoundCue* first = manager_->playCue(makeNameId("Fx"), false, 0);
        ASSERT_NE(first, nullptr);
        CountedRef<SoundCue> held = CountedRef<SoundCue>::share(first);  // outlives its removal
        ASSERT_NE(manager_->playCue(makeNameId("Fx"), false, 0), nullptr);
        SoundCue* third = manager_->playCue(makeNameId("Fx"), false, 0);
        EXPECT_EQ(third != nullptr, c.thirdAdmitted);
        EXPECT_EQ(first->getFadeState() == 2, c.oldestFading);
        if (c.oldestFading) {
            // The fading one no longer counts: the next one stops the second.
            EXPECT_NE(manager_->playCue(makeNameId("Fx"), false, 0), nullptr);
            // After the group's 300 ms fade, the first instance is stopped.
            update(300);
            EXPECT_EQ(first->getState(), 0);
        }
    }
}

TEST_F(SoundManagerTest, MusicCrossFades) {
    addCue("MenuMusic", 1);
    addCue("ComicsMusic", 1);
    SoundGroup& music = manager_->getGroup(1);
    // Only one music instance plays at a time under policy 1. A new track therefore fades the old
    // one out over 1000 ms while it fades in over 2000 ms.
    music.maxInstances = 1;
    music.overflowPolicy = 1;
    music.fadeInMs = 2000;
    music.fadeOutMs = 1000;
    SoundCue* menu = manager_->playCue(makeNameId("MenuMusic"), false, 0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getFadeState(), 1);
    // A fade-in starts at volume 0 and reaches the full 1.0 after 2000 ms of updates.
    EXPECT_FLOAT_EQ(current(menu)->getVolume(), 0.0f);
    update(2000);
    EXPECT_EQ(menu->getFadeState(), 0);
    EXPECT_FLOAT_EQ(current(menu)->getVolume(), 1.0f);
    CountedRef<SoundCue> held = CountedRef<SoundCue>::share(menu);
    SoundCue* comics = manager_->playCue(makeNameId("ComicsMusic"), false, 0);
    ASSERT_NE(comics, nullptr);
    EXPECT_EQ(menu->getFadeState(), 2);
    // Both tracks stay listed during the crossfade.
    EXPECT_EQ(manager_->getPlaying().size(), 2u);
    update(500);
    // Halfway through its 1000 ms fade-out the menu is at 0.5. The new track is 500 ms into a 2000
    // ms fade-in, so it is at 0.25.
    EXPECT_FLOAT_EQ(current(menu)->getVolume(), 0.5f);
    EXPECT_FLOAT_EQ(current(comics)->getVolume(), 0.25f);
    EXPECT_EQ(manager_->playCue(makeNameId("MenuMusic"), true, 0), nullptr);  // still listed while fading
    update(500);
    // After the full 1000 ms the menu has stopped and left the list.
    EXPECT_EQ(held->getState(), 0);
    EXPECT_EQ(manager_->getPlaying().size(), 1u);
}

TEST_F(SoundManagerTest, StopDuringFadeInFadesOutFromTheLevelReached) {
    addCue("Amb", 0);
    // The third argument asks for a 2000 ms fade-in, so 500 ms in, the level is 0.25.
    SoundCue* instance = manager_->playCue(makeNameId("Amb"), false, 2000);
    ASSERT_NE(instance, nullptr);
    CountedRef<SoundCue> held = CountedRef<SoundCue>::share(instance);
    update(500);
    instance->stop(1000);
    EXPECT_EQ(instance->getFadeState(), 2);
    // The fade-out starts from the level reached: position 250 is 0.25 × 1000, and volume follows
    // position over duration. Then 100 ms later it is 150/1000 = 0.15, and 150 ms after that it
    // reaches 0 and the instance stops.
    EXPECT_EQ(instance->getFadePositionMs(), 250);
    EXPECT_EQ(instance->getFadeDurationMs(), 1000);
    instance->stop(5000);  // a second stop changes nothing
    EXPECT_EQ(instance->getFadePositionMs(), 250);
    update(100);
    EXPECT_FLOAT_EQ(current(instance)->getVolume(), 0.15f);
    update(150);
    EXPECT_EQ(instance->getState(), 0);
    EXPECT_TRUE(manager_->getPlaying().empty());
}

TEST_F(SoundManagerTest, StopCueUsesTheGroupFadeAndStopGroupIsImmediate) {
    addCue("A", 0);
    addCue("B", 2);
    manager_->getGroup(0).fadeOutMs = 400;
    SoundCue* a1 = manager_->playCue(makeNameId("A"), false, 0);
    SoundCue* a2 = manager_->playCue(makeNameId("A"), false, 0);
    SoundCue* b = manager_->playCue(makeNameId("B"), false, 0);
    // A fade of 0 takes the group's 400 ms. Only a1, the first instance, enters the fade, and a2's
    // fade state stays 0.
    manager_->stopCue(makeNameId("A"), 0);
    EXPECT_EQ(a1->getFadeState(), 2);
    EXPECT_EQ(a1->getFadeDurationMs(), 400);
    EXPECT_EQ(a2->getFadeState(), 0);
    manager_->stopCue(makeNameId("Nothing"), 0);
    // stopGroup stops at once without a fade, and the unknown name above is ignored.
    manager_->stopGroup(2);
    EXPECT_EQ(b->getState(), 0);
    EXPECT_EQ(manager_->getPlaying().size(), 3u);  // removed at the next update
    update(1);
    // b is removed, while a1 is still fading and a2 is still playing.
    EXPECT_EQ(manager_->getPlaying().size(), 2u);
    // Group -1 stops every remaining instance.
    manager_->stopGroup(-1);
    update(1);
    EXPECT_TRUE(manager_->getPlaying().empty());
}

TEST_F(SoundManagerTest, PausedGroupsPauseTheirInstances) {
    addCue("Level", 2);
    addCue("Menu", 0);
    SoundCue* level = manager_->playCue(makeNameId("Level"), false, 0);
    // Pausing group 2 pauses its playing instance, and a later one starts paused. Unpausing
    // resumes both.
    manager_->setGroupPaused(true, 2);
    EXPECT_EQ(level->getState(), 1);
    SoundCue* later = manager_->playCue(makeNameId("Level"), false, 0);
    EXPECT_EQ(later->getState(), 1);  // starts paused
    manager_->setGroupPaused(false, 2);
    EXPECT_EQ(level->getState(), 2);
    EXPECT_EQ(later->getState(), 2);

    // The master pause still pauses group 2's instance.
    manager_->setGroupPaused(true, -1);
    EXPECT_EQ(level->getState(), 1);
    SoundCue* fresh = manager_->playCue(makeNameId("Menu"), false, 0);
    EXPECT_EQ(fresh->getState(), 2);  // the master pause changes no group record
    update(10);
    EXPECT_EQ(manager_->getPlaying().size(), 3u);  // paused ones are not finished
}

TEST_F(SoundManagerTest, LoopingCuesRepickOrLoopNatively) {
    addCue("Three", 0, 3, true);
    SoundCue* instance = manager_->playCue(makeNameId("Three"), false, 0);
    ASSERT_NE(instance, nullptr);
    // Each of 50 endings makes the three-variant loop pick a variant again. The shared log must
    // then show no variant played twice in a row.
    for (int i = 0; i < 50; ++i) {
        current(instance)->end();
        update(10);
        ASSERT_EQ(instance->getState(), 2);
    }
    for (size_t i = 1; i < log_->plays.size(); ++i) EXPECT_NE(log_->plays[i], log_->plays[i - 1]);

    addCue("One", 0, 1, true);
    SoundCue* single = manager_->playCue(makeNameId("One"), false, 0);
    ASSERT_NE(single, nullptr);
    // With one variant, the sound itself is set to loop instead of being picked again.
    EXPECT_TRUE(current(single)->getLooping());

    addCue("Once", 0, 1, false);
    SoundCue* once = manager_->playCue(makeNameId("Once"), false, 0);
    EXPECT_FALSE(current(once)->getLooping());
}

TEST_F(SoundManagerTest, TakesTheDriverFromDriverEvents) {
    CountedRef<NullAudioDriver> driver(new NullAudioDriver(nullptr));
    CountedRef<AudioDriverCreatedEvent> created(new AudioDriverCreatedEvent(driver.get()));
    // The manager takes the driver from the event and adds one reference, making 2 with the test's
    // own. It gives that reference up when destroyed.
    EXPECT_FALSE(manager_->handleEvent(created.get()));
    EXPECT_EQ(manager_->getAudioDriver(), driver.get());
    EXPECT_EQ(driver->getRefCount(), 2);
    manager_.reset();
    EXPECT_EQ(driver->getRefCount(), 1);
}
