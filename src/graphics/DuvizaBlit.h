// The inner loops of drawing: rectangles of palette indices put through a colour table onto 5-6-5
// pixels (opaque, keyed, blended, or keyed and blended) and the blend of two pictures; plain C++,
// and AVX-512 versions chosen at run time where the processor has them.
#pragma once

#include <cstddef>
#include <cstdint>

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

template <TInk M>
inline void Put(uint16_t* dest, uint8_t index, const TInkParams& ink)
{
    if constexpr (M == TInk::Keyed || M == TInk::BlendKeyed) {
        if (index == 0) return;
    }
    if constexpr (M == TInk::Opaque || M == TInk::Keyed) *dest = ink.Colors[index];
    else *dest = Mix565(ink.Colors[index], *dest, ink.A, ink.B);
}

using TBlitFunction = void (*)(TInk ink, const TBlitRect& rect, const TInkParams& params);
using TBlendFunction = void (*)(uint16_t* out, const uint16_t* oldRow, const uint16_t* newRow, size_t n,
                                uint32_t oldWeight);

void BlitPlain(TInk ink, const TBlitRect& rect, const TInkParams& params);
// out[i] := per channel (oldWeight·old + (257 − oldWeight)·new) div 256; oldWeight 0–257.
void BlendPlain(uint16_t* out, const uint16_t* oldRow, const uint16_t* newRow, size_t n, uint32_t oldWeight);

// The AVX-512 versions; null when the processor (or the compiler) has none.
TBlitFunction BlitVector();
TBlendFunction BlendVector();

// The fastest versions this processor runs.
void Blit(TInk ink, const TBlitRect& rect, const TInkParams& params);
void BlendRows(uint16_t* out, const uint16_t* oldRow, const uint16_t* newRow, size_t n, uint32_t oldWeight);

}  // namespace lumina
