#pragma once
// Seeding the process-wide random generator for a test's draws.
#include "engine/core/RandomGenerator.h"

#include <cstdint>

namespace testing_support {

// The generator as a fresh process has it, then seeded. seed() alone leaves
// the multiply-with-carry word z as the draws before left it, so the cheap
// draws (spawners, particles, chances) would still follow whatever ran
// before; a new generator puts z back too.
inline void seedRandom(uint32_t seed) {
    engine::getRandomGenerator() = engine::RandomGenerator();
    engine::getRandomGenerator().seed(seed);
}

}  // namespace testing_support
