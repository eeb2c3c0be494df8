// Flag sets and rank lists of database records: one byte per ID of another list (entry ID - 1).
#pragma once

#include <cstdint>
#include <vector>

namespace lumina {

// Rank values of a rank list: 0 A, 1 B, 2 C (neutral for most lists), 3 D, 4 E.
inline constexpr uint8_t kRankNeutral = 2;

// The entry of `id` (1-based), or `outside` when the ID lies before or past the list.
inline uint8_t SetEntry(const std::vector<uint8_t>& set, int32_t id, uint8_t outside)
{
    return id >= 1 && static_cast<uint64_t>(id) <= set.size() ? set[static_cast<size_t>(id - 1)] : outside;
}

// Membership in a flag set; false outside it.
inline bool InFlagSet(const std::vector<uint8_t>& set, int32_t id) { return SetEntry(set, id, 0) != 0; }

// A list cut or grown to `count` entries; new entries get `fill` (0 for flag sets, the neutral rank
// for rank lists).
inline void ResizeSet(std::vector<uint8_t>& set, int count, uint8_t fill)
{
    set.resize(count > 0 ? static_cast<size_t>(count) : 0, fill);
}

// The rate of rank 0..4 (A..E) among five; 0 for any other rank.
inline int32_t RankRate(int rank, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e)
{
    switch (rank) {
    case 0: return a;
    case 1: return b;
    case 2: return c;
    case 3: return d;
    case 4: return e;
    default: return 0;
    }
}

}  // namespace lumina
