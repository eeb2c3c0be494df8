// Little- and big-endian integers in byte buffers; callers check that the bytes are there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lumina {

// Low byte first: bytes 0x34, 0x12 read as 0x1234.
inline uint32_t GetLe16(std::span<const uint8_t> b, size_t at) { return uint32_t{b[at]} | (uint32_t{b[at + 1]} << 8); }
// Two 16-bit halves, with the one at `at` as the low half.
inline uint32_t GetLe32(std::span<const uint8_t> b, size_t at) { return GetLe16(b, at) | (GetLe16(b, at + 2) << 16); }
inline uint32_t GetBe32(std::span<const uint8_t> b, size_t at)
{
    // High byte first: bytes 0x12, 0x34, 0x56, 0x78 give 0x12345678.
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | uint32_t{b[at + 3]};
}

inline void PutLe16(std::span<uint8_t> b, size_t at, uint32_t v)
{
    // Keeps only the low 8 bits of v at `at` and the next 8 bits at at + 1.
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void PutLe32(std::span<uint8_t> b, size_t at, uint32_t v)
{
    PutLe16(b, at, v & 0xFFFF);
    PutLe16(b, at + 2, v >> 16);
}
inline void AppendBe32(std::vector<uint8_t>& out, uint32_t v)
{
    // Appends four bytes, most significant first.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

}  // namespace lumina
