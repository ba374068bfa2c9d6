/*
 * Tests the audio drivers against generated WAV data: a null driver that describes itself but
 * creates nothing, and an OpenAL driver whose sounds are either static, with one shared buffer, or
 * streamed by the mixer thread. Each OpenAL test gets a fresh driver from the fixture, which
 * TearDown releases. Most tests feed bytes through soundFromBytes, which wraps them in a memory
 * file. State values read as 0 stopped, 1 paused and 2 playing throughout. Streamed tests poll
 * with waitFor or sleep, since the thread, not the test, moves playback forward.
 */
#include "audio/AudioFixtures.h"
#include "engine/audio/AudioDriver.h"
#include "engine/audio/OpenALSounds.h"
#include "engine/audio/SoundDecoder.h"
#include "engine/io/FileSystem.h"
#include "engine/platform/Thread.h"
#include "support/LogCapture.h"
#include "support/SetUpNeeds.h"
#include "support/TempDir.h"
#include "support/WaitDeadline.h"
#include <gtest/gtest.h>
#include <cstdlib>

using namespace engine;
using namespace audiotest;
using namespace testing_support;

namespace {

// Holds one reference and calls release() on it when the scope ends, so a failed ASSERT still
// frees the object. A null pointer is skipped, which lets it wrap a driver result that may be
// null.
template <class T>
struct Owned {
    T* p;
    explicit Owned(T* q) : p(q) {}
    ~Owned() {
        if (p) p->release();
    }
    T* operator->() const { return p; }
    T* get() const { return p; }
};

// Creates a sound from raw bytes, with the name giving the memory file its extension. This
// function's own reference to the file is dropped once createSound returns, and the result is null
// when the driver refuses the data.
BaseSound* soundFromBytes(AudioDriver* driver, const std::string& bytes, const char* name = "s.wav") {
    MemoryFile* file = memoryFile(bytes, name);
    CreationContext context(nullptr, name);
    BaseSound* sound = driver->createSound(file, &context);
    file->drop();
    return sound;
}

// Waits for the condition (the mixer plays in its own thread), polling.
template <class F>
bool waitFor(F condition) {
    return testing_support::waitForCondition(condition);
}

}  // namespace

TEST(NullAudioDriverTest, SilentDriverMakesNoSounds) {
    CountedRef<FileSystem> files(new FileSystem());
    TempDir dir;
    const std::string path = dir.write("a.wav", makeWav(seconds(0.1)));
    Owned<NullAudioDriver> driver(new NullAudioDriver(files.get()));
    stringc text;
    driver->describe(text);
    EXPECT_EQ(text, "Null audio device");
    // The default threshold, 0x40000 bytes, is read before any change, and setting 5 shows the
    // value is stored as given.
    EXPECT_EQ(driver->getStreamingThreshold(), 0x40000u);
    driver->setStreamingThreshold(5);
    EXPECT_EQ(driver->getStreamingThreshold(), 5u);
    // Both ways of creating a sound return null here, even for a valid file on disk.
    EXPECT_EQ(driver->createSoundFromPath(path.c_str(), nullptr), nullptr);
    EXPECT_EQ(soundFromBytes(driver.get(), makeWav(seconds(0.1))), nullptr);
}

class OpenALTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps any ALSOFT_DRIVERS value already set. Otherwise OpenAL Soft's
        // null backend is chosen, so no sound hardware is needed.
        setenv("ALSOFT_DRIVERS", "null", 0);
        files_.reset(new FileSystem());
        // Captures the log only while the driver is being created.
        LogCapture log;
        driver_ = createOpenALAudioDriver(files_.get());
        // Without a device the test is skipped, or failed under CI, and driver_ stays null, so
        // TearDown releases nothing.
        if (!driver_) SKIP_OR_FAIL_UNDER_CI() << "no OpenAL device could be opened (set ALSOFT_DRIVERS=null)";
    }
    void TearDown() override {
        if (driver_) driver_->release();
    }
    CountedRef<FileSystem> files_;
    OpenALAudioDriver* driver_ = nullptr;
};

TEST_F(OpenALTest, DescribesItsDevice) {
    stringc text;
    driver_->describe(text);
    // The first 16 characters are "OpenAL", a newline and " Device: ". The rest names whatever
    // device was opened, so only the prefix is fixed.
    EXPECT_EQ(text.subString(0, 16), "OpenAL\n Device: ");
    EXPECT_NE(text.find("\n"), -1);
    // The listener call has no result to check; it only has to run on a live driver.
    driver_->setListener(irr::core::vector3df(1, 2, 3), irr::core::vector3df(0, 0, -1), irr::core::vector3df(),
                         irr::core::vector3df(0, 1, 0));
}

TEST_F(OpenALTest, ThresholdChoosesStaticOrStreamed) {
    const std::string bytes = makeWav(seconds(0.1));  // 2205 frames x 2 bytes = 4410 bytes
    struct Case {
        uint32_t threshold;
        bool streamed;
    } cases[] = {{0, true}, {4409, true}, {4410, false}, {0xFFFFFFFFu, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.threshold);
        driver_->setStreamingThreshold(c.threshold);
        Owned<BaseSound> sound(soundFromBytes(driver_, bytes));
        ASSERT_NE(sound.get(), nullptr);
        EXPECT_EQ(dynamic_cast<StreamedSound*>(sound.get()) != nullptr, c.streamed);
        EXPECT_EQ(sound->getContentType(), ContentType::Sound);
        // Streamed sounds carry NeverCached, and static ones carry no flags.
        EXPECT_EQ(sound->getContentFlags(), c.streamed ? ContentFlags::NeverCached : ContentFlags::None);
    }
}

TEST_F(OpenALTest, BadFilesMakeNoSound) {
    LogCapture log;
    // A bare "RIFF" header, 100 bytes of 'x' and a missing path are all refused, and the errors
    // they log go to the capture.
    EXPECT_EQ(soundFromBytes(driver_, "RIFF"), nullptr);
    EXPECT_EQ(soundFromBytes(driver_, std::string(100, 'x')), nullptr);
    EXPECT_EQ(driver_->createSoundFromPath("no/such/file.wav", nullptr), nullptr);
}

TEST_F(OpenALTest, StaticSoundPlaysAndClonesShareTheBuffer) {
    TempDir dir;
    const std::string path = dir.write("s.wav", makeWav(seconds(0.3, 2)));
    Owned<BaseSound> sound(driver_->createSoundFromPath(path.c_str(), nullptr));
    ASSERT_NE(sound.get(), nullptr);
    auto* staticSound = dynamic_cast<StaticSound*>(sound.get());
    ASSERT_NE(staticSound, nullptr);
    // A new sound is stopped at position 0. Play, pause(true) and pause(false) then move it
    // through states 2, 1 and 2.
    EXPECT_EQ(sound->getState(), 0);
    EXPECT_EQ(sound->getPlayPositionMs(), 0);
    sound->setVolume(0.5f);
    sound->setLooping(true);
    sound->setPosition(1, 2, 3);
    ASSERT_TRUE(sound->play());
    EXPECT_EQ(sound->getState(), 2);
    sound->pause(true);
    EXPECT_EQ(sound->getState(), 1);
    sound->pause(false);
    EXPECT_EQ(sound->getState(), 2);
    // The clone shares the original's OpenAL buffer and copies its volume, looping flag and
    // position.
    Owned<BaseSound> copy(static_cast<BaseSound*>(sound->clone()));
    auto* staticCopy = dynamic_cast<StaticSound*>(copy.get());
    ASSERT_NE(staticCopy, nullptr);
    EXPECT_EQ(staticCopy->getSoundBuffer(), staticSound->getSoundBuffer());
    EXPECT_FLOAT_EQ(copy->getVolume(), 0.5f);
    EXPECT_TRUE(copy->getLooping());
    EXPECT_EQ(copy->getPosition(), irr::core::vector3df(1, 2, 3));
    sound->stop();
    EXPECT_EQ(sound->getState(), 0);
    // The reserved setter refuses any value, and the getter stays 0.
    EXPECT_FALSE(sound->reservedSetter(1));
    EXPECT_EQ(sound->reservedGetter(), 0);
}

TEST_F(OpenALTest, StreamedSoundRunsToItsEnd) {
    // Threshold 0 streams every sound, however short.
    driver_->setStreamingThreshold(0);
    Owned<BaseSound> sound(soundFromBytes(driver_, makeWav(seconds(0.1))));
    auto* stream = dynamic_cast<StreamedSound*>(sound.get());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(sound->getState(), 0);
    ASSERT_TRUE(sound->play());
    EXPECT_EQ(sound->getState(), 2);
    // The thread fills the buffers, plays the 100 ms and stops the sound.
    EXPECT_TRUE(waitFor([&] { return sound->getState() == 0; }));
    // Played again, it starts over with a fresh fill.
    ASSERT_TRUE(sound->play());
    EXPECT_EQ(sound->getState(), 2);
    EXPECT_TRUE(waitFor([&] { return sound->getState() == 0; }));
}

TEST_F(OpenALTest, LoopingStreamFillsWholeBuffersAndKeepsPlaying) {
    driver_->setStreamingThreshold(0);
    Owned<BaseSound> sound(soundFromBytes(driver_, makeWav(seconds(0.1))));
    auto* stream = dynamic_cast<StreamedSound*>(sound.get());
    ASSERT_NE(stream, nullptr);
    sound->setLooping(true);
    ASSERT_TRUE(sound->play());
    // At some point a fill must cover exactly one buffer's frames. Then, 200 ms later, twice the
    // clip's length, the loop must still be playing.
    EXPECT_TRUE(waitFor([&] { return stream->getLastFillFrames() == stream->getFramesPerBuffer(); }));
    sleepMs(200);
    EXPECT_EQ(sound->getState(), 2);
    sound->stop();
    EXPECT_EQ(sound->getState(), 0);
}

// Played buffers leave the source's queue; the position counts them.
TEST_F(OpenALTest, StreamedPlayPositionRunsPastOneBuffer) {
    MemoryFile* file = memoryFile(makeWav(seconds(1.0)), "long.wav");
    // The decoder is built directly so the stream below can be given its own buffer size.
    CountedRef<SoundDecoder> decoder(getSoundDecoderManager().createDecoder(file, nullptr));
    file->drop();
    ASSERT_TRUE(decoder);
    // Buffers of 100 ms, so that a short test plays several.
    Owned<StreamedSound> sound(new StreamedSound(CreationContext(), decoder.get(), 2205, driver_));
    ASSERT_TRUE(sound->play());
    // Here 2205 frames is 100 ms at the clip's rate, since 0.1 s made 2205 frames above. Reaching
    // 350 ms therefore needs at least three buffers played and dequeued.
    EXPECT_TRUE(waitFor([&] { return sound->getPlayPositionMs() >= 350; }));
    const int32_t position = sound->getPlayPositionMs();
    // The position stays under the clip's 1000 ms, and stop resets it to 0.
    EXPECT_LT(position, 1000);
    sound->stop();
    EXPECT_EQ(sound->getPlayPositionMs(), 0);
}

TEST_F(OpenALTest, StreamPausedBeforeItsFirstRefillStaysSilent) {
    driver_->setStreamingThreshold(0);
    Owned<BaseSound> sound(soundFromBytes(driver_, makeWav(seconds(0.5))));
    ASSERT_NE(sound.get(), nullptr);
    ASSERT_TRUE(sound->play());
    // The sound is paused right after play, before the thread's first refill. Over 200 ms its
    // position must stay 0.
    sound->pause(true);
    sleepMs(200);  // many passes of the thread
    EXPECT_EQ(sound->getState(), 1);
    EXPECT_EQ(sound->getPlayPositionMs(), 0);
    sound->pause(false);
    EXPECT_EQ(sound->getState(), 2);
    // After resuming, either the position moves or the sound has already ended. Either way it must
    // then reach the stopped state.
    EXPECT_TRUE(waitFor([&] { return sound->getPlayPositionMs() > 0 || sound->getState() == 0; }));
    EXPECT_TRUE(waitFor([&] { return sound->getState() == 0; }));
}

TEST_F(OpenALTest, StreamsDestroyedWhileQueuedOrPlayingLeaveTheThread) {
    driver_->setStreamingThreshold(0);
    const std::string bytes = makeWav(seconds(0.5));
    // Twenty rounds mix the two timings, and the test passes when nothing crashes or hangs.
    for (int i = 0; i < 20; ++i) {
        Owned<BaseSound> a(soundFromBytes(driver_, bytes));
        ASSERT_NE(a.get(), nullptr);
        a->setLooping(true);
        a->play();  // destroyed at once: still in the queue of new streams
        Owned<BaseSound> b(soundFromBytes(driver_, bytes));
        b->play();
        sleepMs(i % 3 * 10);  // sometimes refilled by the thread before it goes
    }
}

TEST_F(OpenALTest, UnsupportedBufferFormatIsRefused) {
    LogCapture log;
    // SoundData built from null has no usable format, so the buffer gets id 0 and an error is
    // logged.
    CountedRef<SoundData> empty(new SoundData(nullptr));
    Owned<SoundBuffer> buffer(new SoundBuffer(empty.get()));
    EXPECT_EQ(buffer->getBuffer(), 0u);
    EXPECT_TRUE(log.contains("Unsupported OpenAL buffer format"));
}
