// Drawing loops: plain C++ for every processor, AVX-512 (BW, VL) where the processor has it. Both give
// the same pixels; the vector loops look colours up 32 at a time with two-register word permutes.
#include "graphics/DuvizaBlit.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define LUMINA_AVX512_LOOPS 1
#include <immintrin.h>
#endif

namespace lumina {

namespace {

template <TInk M>
void BlitPlainInk(const TBlitRect& r, const TInkParams& ink)
{
    for (int y = 0; y < r.Height; ++y) {
        uint16_t* out = r.Out + y * r.OutStride;
        const uint8_t* src = r.Src + y * r.SrcStride;
        for (int x = 0; x < r.Width; ++x) Put<M>(out + x, src[x], ink);
    }
}

#ifdef LUMINA_AVX512_LOOPS
#define LUMINA_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl")))

// The colour of 32 indices (one per 16-bit lane) from the table in t[0..7] (32 entries each).
LUMINA_AVX512 inline __m512i Lookup(const __m512i (&t)[8], __m512i index)
{
    const __m512i r0 = _mm512_permutex2var_epi16(t[0], index, t[1]);  // entries 0–63: bits 0–5
    const __m512i r1 = _mm512_permutex2var_epi16(t[2], index, t[3]);
    const __m512i r2 = _mm512_permutex2var_epi16(t[4], index, t[5]);
    const __m512i r3 = _mm512_permutex2var_epi16(t[6], index, t[7]);
    const __mmask32 bit6 = _mm512_test_epi16_mask(index, _mm512_set1_epi16(64));
    const __mmask32 bit7 = _mm512_test_epi16_mask(index, _mm512_set1_epi16(128));
    return _mm512_mask_blend_epi16(bit7, _mm512_mask_blend_epi16(bit6, r0, r1), _mm512_mask_blend_epi16(bit6, r2, r3));
}

// (a·x + b·y) >> 8 in 16-bit lanes: at most 257·63, so nothing overflows.
LUMINA_AVX512 inline __m512i Weigh(__m512i x, __m512i y, __m512i a, __m512i b)
{
    return _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(x, a), _mm512_mullo_epi16(y, b)), 8);
}

// Per 5-6-5 channel (a·s + b·d) >> 8.
LUMINA_AVX512 inline __m512i Mix(__m512i s, __m512i d, __m512i a, __m512i b)
{
    const __m512i five = _mm512_set1_epi16(31), six = _mm512_set1_epi16(63);
    const __m512i r = Weigh(_mm512_srli_epi16(s, 11), _mm512_srli_epi16(d, 11), a, b);
    const __m512i g = Weigh(_mm512_and_si512(_mm512_srli_epi16(s, 5), six), _mm512_and_si512(_mm512_srli_epi16(d, 5), six), a, b);
    const __m512i bl = Weigh(_mm512_and_si512(s, five), _mm512_and_si512(d, five), a, b);
    return _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi16(r, 11), _mm512_slli_epi16(g, 5)), bl);
}

template <TInk M>
LUMINA_AVX512 inline void Step(uint16_t* out, const uint8_t* src, __mmask32 lanes, const __m512i (&t)[8], __m512i a,
                               __m512i b)
{
    const __m512i index = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(lanes, src));
    __m512i colour = Lookup(t, index);
    __mmask32 store = lanes;
    if constexpr (M == TInk::Keyed || M == TInk::BlendKeyed) store &= _mm512_test_epi16_mask(index, index);
    if constexpr (M == TInk::Blend || M == TInk::BlendKeyed)
        colour = Mix(colour, _mm512_maskz_loadu_epi16(lanes, out), a, b);
    _mm512_mask_storeu_epi16(out, store, colour);
}

template <TInk M>
LUMINA_AVX512 void BlitVectorInk(const TBlitRect& r, const TInkParams& ink)
{
    __m512i t[8];
    for (int k = 0; k < 8; ++k) t[k] = _mm512_loadu_si512(ink.Colors + 32 * k);
    const __m512i a = _mm512_set1_epi16(static_cast<short>(ink.A)), b = _mm512_set1_epi16(static_cast<short>(ink.B));
    if (r.Width < 32) {
        // Narrow rectangles (sprites): one masked step a row.
        const __mmask32 lanes = static_cast<__mmask32>((1u << r.Width) - 1);
        for (int y = 0; y < r.Height; ++y) Step<M>(r.Out + y * r.OutStride, r.Src + y * r.SrcStride, lanes, t, a, b);
        return;
    }
    for (int y = 0; y < r.Height; ++y) {
        uint16_t* out = r.Out + y * r.OutStride;
        const uint8_t* src = r.Src + y * r.SrcStride;
        int x = 0;
        for (; x + 32 <= r.Width; x += 32) Step<M>(out + x, src + x, ~__mmask32{0}, t, a, b);
        if (x < r.Width) Step<M>(out + x, src + x, static_cast<__mmask32>((1u << (r.Width - x)) - 1), t, a, b);
    }
}

LUMINA_AVX512 void BlitAvx512(TInk ink, const TBlitRect& r, const TInkParams& params)
{
    switch (ink) {
    case TInk::Opaque: BlitVectorInk<TInk::Opaque>(r, params); break;
    case TInk::Keyed: BlitVectorInk<TInk::Keyed>(r, params); break;
    case TInk::Blend: BlitVectorInk<TInk::Blend>(r, params); break;
    case TInk::BlendKeyed: BlitVectorInk<TInk::BlendKeyed>(r, params); break;
    }
}

LUMINA_AVX512 void BlendAvx512(uint16_t* out, const uint16_t* oldRow, const uint16_t* newRow, size_t n, uint32_t oldWeight)
{
    const __m512i a = _mm512_set1_epi16(static_cast<short>(oldWeight));
    const __m512i b = _mm512_set1_epi16(static_cast<short>(257 - oldWeight));
    size_t i = 0;
    for (; i + 32 <= n; i += 32)
        _mm512_storeu_si512(out + i, Mix(_mm512_loadu_si512(oldRow + i), _mm512_loadu_si512(newRow + i), a, b));
    if (i < n) {
        const __mmask32 lanes = static_cast<__mmask32>((1u << (n - i)) - 1);
        _mm512_mask_storeu_epi16(out + i, lanes,
                                 Mix(_mm512_maskz_loadu_epi16(lanes, oldRow + i), _mm512_maskz_loadu_epi16(lanes, newRow + i), a, b));
    }
}

bool HasAvx512()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl");
}
#endif

// Narrow rectangles are faster without setting up the vector table.
constexpr int kVectorMinWidth = 8;

// Under AddressSanitizer the game draws through the plain loops, whose every access it checks.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCheckedAccesses = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kCheckedAccesses = true;
#else
constexpr bool kCheckedAccesses = false;
#endif
#else
constexpr bool kCheckedAccesses = false;
#endif

}  // namespace

void BlitPlain(TInk ink, const TBlitRect& r, const TInkParams& params)
{
    switch (ink) {
    case TInk::Opaque: BlitPlainInk<TInk::Opaque>(r, params); break;
    case TInk::Keyed: BlitPlainInk<TInk::Keyed>(r, params); break;
    case TInk::Blend: BlitPlainInk<TInk::Blend>(r, params); break;
    case TInk::BlendKeyed: BlitPlainInk<TInk::BlendKeyed>(r, params); break;
    }
}

void BlendPlain(uint16_t* out, const uint16_t* oldRow, const uint16_t* newRow, size_t n, uint32_t oldWeight)
{
    for (size_t i = 0; i < n; ++i) out[i] = Mix565(oldRow[i], newRow[i], oldWeight, 257 - oldWeight);
}

namespace {

struct TVectorLoops {
    TBlitFunction Blit = nullptr;
    TBlendFunction Blend = nullptr;
};

// The AVX-512 loops when the processor has them, looked up once.
const TVectorLoops& VectorLoops()
{
    static const TVectorLoops loops = [] {
        TVectorLoops l;
#ifdef LUMINA_AVX512_LOOPS
        if (HasAvx512()) l = TVectorLoops{&BlitAvx512, &BlendAvx512};
#endif
        return l;
    }();
    return loops;
}

}  // namespace

TBlitFunction BlitVector() { return VectorLoops().Blit; }

TBlendFunction BlendVector() { return VectorLoops().Blend; }

void Blit(TInk ink, const TBlitRect& rect, const TInkParams& params)
{
    static const TBlitFunction vector = kCheckedAccesses ? nullptr : BlitVector();
    if (vector && rect.Width >= kVectorMinWidth) vector(ink, rect, params);
    else BlitPlain(ink, rect, params);
}

void BlendRows(uint16_t* out, const uint16_t* oldRow, const uint16_t* newRow, size_t n, uint32_t oldWeight)
{
    static const TBlendFunction vector = kCheckedAccesses ? nullptr : BlendVector();
    if (vector) vector(out, oldRow, newRow, n, oldWeight);
    else BlendPlain(out, oldRow, newRow, n, oldWeight);
}

}  // namespace lumina
