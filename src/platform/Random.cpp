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
    // Raw draws are 32-bit. Those at or above the largest multiple of range below 2^32 are drawn
    // again, so every remainder is equally likely.
    constexpr uint64_t kSpan = uint64_t{1} << 32;
    const uint64_t n = static_cast<uint64_t>(range);
    const uint64_t limit = kSpan - kSpan % n;
    uint64_t draw = static_cast<uint32_t>(engine());
    while (draw >= limit) draw = static_cast<uint32_t>(engine());
    return static_cast<int>(draw % n);
}

}  // namespace lumina
