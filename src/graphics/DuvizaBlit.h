// The inner loops of drawing: rectangles of palette indices put through a colour table onto 5-6-5
// pixels (opaque, keyed, blended, or keyed and blended) and the blend of two pictures; plain C++,
// AVX2 and AVX-512 versions, one set chosen at run time (LUMINA_SIMD=avx512|avx2|plain forces one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumina {

// How a sheet's pixels reach the board: Keyed skips index 0, Blend mixes with the board.
enum class TInk : uint8_t { Opaque, Keyed, Blend, BlendKeyed };

struct TInkParams {
    const uint16_t* Colors;  // 256 entries
    uint32_t A;              // weight of the sheet's colour when blending, 1–255
    uint32_t B;              // 257 − A
};

// Height rows of Width pixels; strides in elements.
struct TBlitRect {
    uint16_t* Out;
    ptrdiff_t OutStride;
    const uint8_t* Src;
    ptrdiff_t SrcStride;
    int Width;
    int Height;
};

// A 5-6-5 pixel with its channels in 16-bit lanes (blue, green, red), so that one multiplication
// weighs all three at once; products stay below 2^14 and never spill into the next lane.
inline uint64_t Spread565(uint16_t p)
{
    return (p & 0x001Fu) | (uint64_t{p & 0x07E0u} << 11) | (uint64_t{p & 0xF800u} << 21);
}

// Per 5-6-5 channel (a·source + b·dest) div 256, for a + b = 257.
inline uint16_t Mix565(uint16_t source, uint16_t dest, uint32_t a, uint32_t b)
{
    const uint64_t s = (Spread565(source) * a + Spread565(dest) * b) >> 8;
    return static_cast<uint16_t>((s & 0x1Fu) | ((s >> 11) & 0x07E0u) | ((s >> 21) & 0xF800u));
}

// One pixel; index 0 of a keyed ink leaves the board as it is (a select, not a branch).
template <TInk M>
inline void Put(uint16_t* dest, uint8_t index, const TInkParams& ink)
{
    uint16_t colour = ink.Colors[index];
    if constexpr (M == TInk::Blend || M == TInk::BlendKeyed) colour = Mix565(colour, *dest, ink.A, ink.B);
    if constexpr (M == TInk::Keyed || M == TInk::BlendKeyed) colour = index == 0 ? *dest : colour;
    *dest = colour;
}

using TBlitFunction = void (*)(TInk ink, const TBlitRect& rect, const TInkParams& params);
using TBlendFunction = void (*)(uint16_t* out, const uint16_t* oldRow, const uint16_t* newRow, size_t n,
                                uint32_t oldWeight);

// One set of drawing loops. Every set gives the same pixels.
enum class TSimdPath : uint8_t { Plain, Avx2, Avx512 };
inline constexpr TSimdPath kSimdPaths[] = {TSimdPath::Plain, TSimdPath::Avx2, TSimdPath::Avx512};

struct TDrawLoops {
    TBlitFunction Blit;
    // out[i] := per channel (oldWeight·old + (257 − oldWeight)·new) div 256; oldWeight 0–257.
    TBlendFunction Blend;
};

// "plain", "avx2", "avx512".
std::string_view SimdPathName(TSimdPath path);
// The loops of `path`; null when this processor (or the compiler) lacks them. Plain is always there.
const TDrawLoops* LoopsOf(TSimdPath path);
// The fastest path this processor runs.
TSimdPath BestSimdPath();
// The path for a LUMINA_SIMD setting (null or empty: the best). An unknown name, or a path this
// processor lacks, gives the best path it has and a one-line `warning`; otherwise `warning` is empty.
TSimdPath SimdPathFromSetting(const char* setting, std::string& warning);

// The path Blit and BlendRows use: at first use the one LUMINA_SIMD names (its warning on standard
// error), else the best (under AddressSanitizer the plain loops, whose every access it checks).
TSimdPath ActiveSimdPath();
// Makes `path` the active one, or the best path there is when the processor lacks it; returns the
// path taken.
TSimdPath UseSimdPath(TSimdPath path);

// Through the active path.
void Blit(TInk ink, const TBlitRect& rect, const TInkParams& params);
void BlendRows(uint16_t* out, const uint16_t* oldRow, const uint16_t* newRow, size_t n, uint32_t oldWeight);

}  // namespace lumina
