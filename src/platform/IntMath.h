// Integer helpers: sums taken in 64 bits and brought back into the range of a 32-bit int.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace lumina {

// `v` clamped into the range of int32_t.
constexpr int32_t ClampToInt32(int64_t v)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace lumina
