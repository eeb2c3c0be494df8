// Integer helpers: sums taken in 64 bits and reals rounded, brought back into the range of a 32-bit int.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace lumina {

// `v` clamped into the range of int32_t.
constexpr int32_t ClampToInt32(int64_t v)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// `v` rounded to the nearest integer, halves to even, clamped into the range of int32_t (NaN gives 0).
inline int32_t RoundToInt32(double v)
{
    if (std::isnan(v)) return 0;
    return static_cast<int32_t>(std::nearbyint(std::clamp(v, -2147483648.0, 2147483647.0)));
}

}  // namespace lumina
