// The process's one random generator: seeded from the clock at start, or from --seed.
#pragma once

#include <cstdint>
#include <random>

namespace lumina {

using RandomEngine = std::mt19937;

// The generator every part of the game draws from.
RandomEngine& RandomGenerator();
void SeedRandom(uint32_t seed);
// Uniform integer in [0, range); 0 when range <= 0.
int RandomInt(int range);

}  // namespace lumina
