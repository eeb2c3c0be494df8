// The process's one random generator.
#include "platform/Random.h"

namespace lumina {

namespace {
RandomEngine engine{5489u};
}

RandomEngine& RandomGenerator() { return engine; }

void SeedRandom(uint32_t seed) { engine.seed(seed); }

int RandomInt(int range)
{
    if (range <= 0) return 0;
    return std::uniform_int_distribution<int>(0, range - 1)(engine);
}

}  // namespace lumina
