// The entry of every test program. The engine's kinds are registered as the
// device registers them, so that tests which read scene files or property sets
// without a device find every engine node kind and property value.
#include "engine/core/RandomGenerator.h"
#include "engine/platform/EngineDevice.h"
#include "engine/platform/EngineKinds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// The engine device is process state: a test that made and destroyed its own
// device (a window test) would leave every later test of the program with a
// destroyed engine. Each test starts with the engine a fresh process has.
class EngineRecordReset : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { engine::forgetDestroyedEngine(); }
};

// The random generator is process state as well: without a reset a test's
// draws would depend on how many draws the tests before it made, which the
// shuffled runs change every time. Each test starts with the generator a fresh
// process has (tests that want other draws seed it themselves).
class RandomGeneratorReset : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { engine::getRandomGenerator() = engine::RandomGenerator(); }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // What a test saves without a data home of its own (the profile, crash
    // reports) goes to a folder of this program's: never into the user's
    // data, and never where another test program running at the same time
    // replaces the same files.
    const testing_support::TempDir dataFolder;
    const testing_support::ScopedDataHome dataHome(dataFolder.file("data"));
    engine::registerEngineKinds();
    testing::UnitTest::GetInstance()->listeners().Append(new EngineRecordReset());
    testing::UnitTest::GetInstance()->listeners().Append(new RandomGeneratorReset());
    return RUN_ALL_TESTS();
}
