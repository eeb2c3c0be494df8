// The process's one random generator: seeded from the clock at start, or from --seed.
#pragma once

#include <cstdint>
#include <random>

namespace lumina {

// The engine's raw outputs are fixed by the language standard; ranges are mapped by RandomInt below,
// never by a library distribution, so one seed gives the same draws with every compiler and library.
using RandomEngine = std::mt19937;

// The generator every part of the game draws from.
RandomEngine& RandomGenerator();
void SeedRandom(uint32_t seed);
// Uniform integer in [0, range); 0 (and no draw) when range <= 0.
int RandomInt(int range);
// Uniform integer in [0, range) for 64-bit ranges: RandomInt's draw when the range fits an int, else one
// drawn from two raw outputs; 0 (and no draw) when range <= 0.
int64_t RandomInt64(int64_t range);

}  // namespace lumina
