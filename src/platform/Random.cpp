// The process's one random generator.
#include "platform/Random.h"

#include <limits>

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

int64_t RandomInt64(int64_t range)
{
    if (range <= std::numeric_limits<int>::max()) return RandomInt(static_cast<int>(range));
    // Two statements, so that the order of the draws is fixed.
    const uint64_t high = engine();
    const uint64_t wide = (high << 32) | engine();
    return static_cast<int64_t>(wide % static_cast<uint64_t>(range));
}

}  // namespace lumina
