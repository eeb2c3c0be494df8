// Drawing loops: plain C++ for every processor, AVX2 and AVX-512 (BW, VL) where the processor has them.
// All give the same pixels. The AVX-512 loops look colours up 32 at a time with two-register word
// permutes; the plain and AVX2 loops look them up one by one and blend whole stretches of a row.
#include "graphics/DuvizaBlit.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <mutex>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define LUMINA_X86_LOOPS 1
#include <immintrin.h>
#endif

namespace lumina {

namespace {

template <TInk M>
struct TInkTag {
    static constexpr TInk Mode = M;
};

// Calls f(tag) with the ink as a compile-time value, so that every ink has its own loop.
template <class F>
void WithInkLoop(TInk ink, F&& f)
{
    switch (ink) {
    case TInk::Opaque: f(TInkTag<TInk::Opaque>{}); break;
    case TInk::Keyed: f(TInkTag<TInk::Keyed>{}); break;
    case TInk::Blend: f(TInkTag<TInk::Blend>{}); break;
    case TInk::BlendKeyed: f(TInkTag<TInk::BlendKeyed>{}); break;
    }
}

// ---- plain ----

// Per channel out := (a·s + b·d) >> 8 over whole rows, in 16-bit arithmetic (a + b = 257, so each sum
// stays below 2^14) that compilers turn into vector code. out, source and under may be the same row.
void MixRow(uint16_t* out, const uint16_t* source, const uint16_t* under, size_t n, uint32_t a, uint32_t b)
{
    const auto a16 = static_cast<uint16_t>(a), b16 = static_cast<uint16_t>(b);
    auto weigh = [&](uint16_t x, uint16_t y) { return static_cast<uint16_t>(static_cast<uint16_t>(x * a16 + y * b16) >> 8); };
    for (size_t i = 0; i < n; ++i) {
        const uint16_t s = source[i], d = under[i];
        const uint16_t red = weigh(s >> 11, d >> 11);
        const uint16_t green = weigh((s >> 5) & 63, (d >> 5) & 63);
        const uint16_t blue = weigh(s & 31, d & 31);
        out[i] = static_cast<uint16_t>(red << 11 | green << 5 | blue);
    }
}

using TMixRow = void (*)(uint16_t* out, const uint16_t* source, const uint16_t* under, size_t n, uint32_t a, uint32_t b);

// out[i] := colour[i] where index[i] is not 0; the board stays under index 0.
void KeyRow(uint16_t* out, const uint16_t* colour, const uint8_t* index, size_t n)
{
    for (size_t i = 0; i < n; ++i) out[i] = index[i] == 0 ? out[i] : colour[i];
}

using TKeyRow = void (*)(uint16_t* out, const uint16_t* colour, const uint8_t* index, size_t n);

// The rows of one ink; inlined into each path's own function, so that its loops are compiled for the
// processor features of that path, with that path's row passes. Except for opaque sheets, the colours
// of a stretch are looked up first, then blended and keyed in passes over the stretch without a
// branch per pixel.
template <TInk M, TMixRow Mix, TKeyRow Key>
__attribute__((always_inline)) inline void BlitRows(const TBlitRect& r, const TInkParams& ink)
{
    const uint16_t* colors = ink.Colors;
    constexpr int kStretch = 256;
    uint16_t colour[kStretch];
    for (int y = 0; y < r.Height; ++y) {
        uint16_t* out = r.Out + y * r.OutStride;
        const uint8_t* src = r.Src + y * r.SrcStride;
        if constexpr (M == TInk::Opaque) {
            for (int x = 0; x < r.Width; ++x) out[x] = colors[src[x]];
            continue;
        }
        for (int x0 = 0; x0 < r.Width; x0 += kStretch) {
            const auto n = static_cast<size_t>(std::min(kStretch, r.Width - x0));
            for (size_t x = 0; x < n; ++x) colour[x] = colors[src[x0 + x]];
            if constexpr (M == TInk::Blend) Mix(out + x0, colour, out + x0, n, ink.A, ink.B);
            if constexpr (M == TInk::BlendKeyed) Mix(colour, colour, out + x0, n, ink.A, ink.B);
            if constexpr (M == TInk::Keyed || M == TInk::BlendKeyed) Key(out + x0, colour, src + x0, n);
        }
    }
}

void BlitPlain(TInk ink, const TBlitRect& r, const TInkParams& params)
{
    WithInkLoop(ink, [&](auto tag) { BlitRows<decltype(tag)::Mode, &MixRow, &KeyRow>(r, params); });
}

void BlendPlain(uint16_t* out, const uint16_t* oldRow, const uint16_t* newRow, size_t n, uint32_t oldWeight)
{
    MixRow(out, oldRow, newRow, n, oldWeight, 257 - oldWeight);
}

#ifdef LUMINA_X86_LOOPS

// ---- AVX2 ----
#define LUMINA_AVX2 __attribute__((target("avx2")))

// (a·x + b·y) >> 8 in 16-bit lanes: at most 257·63, so nothing overflows.
LUMINA_AVX2 inline __m256i Weigh2(__m256i x, __m256i y, __m256i a, __m256i b)
{
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(x, a), _mm256_mullo_epi16(y, b)), 8);
}

// Per 5-6-5 channel (a·s + b·d) >> 8.
LUMINA_AVX2 inline __m256i Mix2(__m256i s, __m256i d, __m256i a, __m256i b)
{
    const __m256i five = _mm256_set1_epi16(31), six = _mm256_set1_epi16(63);
    const __m256i r = Weigh2(_mm256_srli_epi16(s, 11), _mm256_srli_epi16(d, 11), a, b);
    const __m256i g = Weigh2(_mm256_and_si256(_mm256_srli_epi16(s, 5), six), _mm256_and_si256(_mm256_srli_epi16(d, 5), six), a, b);
    const __m256i bl = Weigh2(_mm256_and_si256(s, five), _mm256_and_si256(d, five), a, b);
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(r, 11), _mm256_slli_epi16(g, 5)), bl);
}

LUMINA_AVX2 inline __m256i Load2(const uint16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

LUMINA_AVX2 void MixRowAvx2(uint16_t* out, const uint16_t* source, const uint16_t* under, size_t n, uint32_t a,
                            uint32_t b)
{
    const __m256i a16 = _mm256_set1_epi16(static_cast<short>(a)), b16 = _mm256_set1_epi16(static_cast<short>(b));
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), Mix2(Load2(source + i), Load2(under + i), a16, b16));
    if (i < n) MixRow(out + i, source + i, under + i, n - i, a, b);
}

LUMINA_AVX2 void KeyRowAvx2(uint16_t* out, const uint16_t* colour, const uint8_t* index, size_t n)
{
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i hole = _mm256_cmpeq_epi16(
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(index + i))), _mm256_setzero_si256());
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_blendv_epi8(Load2(colour + i), Load2(out + i), hole));
    }
    if (i < n) KeyRow(out + i, colour + i, index + i, n - i);
}

// Palette lookups stay scalar: AVX2 has no fast 256-entry table lookup (gathers and nibble shuffles
// are no faster than scalar loads on current processors); the blending is vector code.
template <TInk M>
LUMINA_AVX2 void BlitAvx2Ink(const TBlitRect& r, const TInkParams& ink)
{
    BlitRows<M, &MixRowAvx2, &KeyRowAvx2>(r, ink);
}

void BlitAvx2(TInk ink, const TBlitRect& r, const TInkParams& params)
{
    WithInkLoop(ink, [&](auto tag) { BlitAvx2Ink<decltype(tag)::Mode>(r, params); });
}

void BlendAvx2(uint16_t* out, const uint16_t* oldRow, const uint16_t* newRow, size_t n, uint32_t oldWeight)
{
    MixRowAvx2(out, oldRow, newRow, n, oldWeight, 257 - oldWeight);
}

// ---- AVX-512 ----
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
LUMINA_AVX512 void BlitAvx512Ink(const TBlitRect& r, const TInkParams& ink)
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

void BlitAvx512(TInk ink, const TBlitRect& r, const TInkParams& params)
{
    WithInkLoop(ink, [&](auto tag) { BlitAvx512Ink<decltype(tag)::Mode>(r, params); });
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

bool ProcessorHas(TSimdPath path)
{
    __builtin_cpu_init();
    switch (path) {
    case TSimdPath::Plain: return true;
    case TSimdPath::Avx2: return __builtin_cpu_supports("avx2");
    case TSimdPath::Avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl");
    }
    return false;
}

#else
bool ProcessorHas(TSimdPath path) { return path == TSimdPath::Plain; }
#endif

// ---- choosing ----

constexpr TDrawLoops kPlainLoops{&BlitPlain, &BlendPlain};
#ifdef LUMINA_X86_LOOPS
constexpr TDrawLoops kAvx2Loops{&BlitAvx2, &BlendAvx2};
constexpr TDrawLoops kAvx512Loops{&BlitAvx512, &BlendAvx512};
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

constexpr int kUnchosen = -1;
std::atomic<int> activePath{kUnchosen};

TSimdPath ChooseFromEnvironment()
{
    const char* setting = std::getenv("LUMINA_SIMD");
    if (kCheckedAccesses && (!setting || !*setting)) return TSimdPath::Plain;
    std::string warning;
    const TSimdPath path = SimdPathFromSetting(setting, warning);
    if (!warning.empty()) std::cerr << "lumina: " << warning << "\n";
    return path;
}

TSimdPath Active()
{
    const int path = activePath.load(std::memory_order_relaxed);
    if (path != kUnchosen) return static_cast<TSimdPath>(path);
    static std::once_flag once;
    std::call_once(once, [] {
        int expected = kUnchosen;  // a path set meanwhile by UseSimdPath stays
        activePath.compare_exchange_strong(expected, static_cast<int>(ChooseFromEnvironment()));
    });
    return static_cast<TSimdPath>(activePath.load(std::memory_order_relaxed));
}

}  // namespace

std::string_view SimdPathName(TSimdPath path)
{
    switch (path) {
    case TSimdPath::Plain: return "plain";
    case TSimdPath::Avx2: return "avx2";
    case TSimdPath::Avx512: return "avx512";
    }
    return "plain";
}

const TDrawLoops* LoopsOf(TSimdPath path)
{
    static const std::array<bool, 3> present = {true, ProcessorHas(TSimdPath::Avx2), ProcessorHas(TSimdPath::Avx512)};
    if (!present[static_cast<size_t>(path)]) return nullptr;
    switch (path) {
    case TSimdPath::Plain: return &kPlainLoops;
#ifdef LUMINA_X86_LOOPS
    case TSimdPath::Avx2: return &kAvx2Loops;
    case TSimdPath::Avx512: return &kAvx512Loops;
#endif
    default: return nullptr;
    }
}

TSimdPath BestSimdPath()
{
    for (TSimdPath path : {TSimdPath::Avx512, TSimdPath::Avx2})
        if (LoopsOf(path)) return path;
    return TSimdPath::Plain;
}

TSimdPath SimdPathFromSetting(const char* setting, std::string& warning)
{
    warning.clear();
    const TSimdPath best = BestSimdPath();
    if (!setting || !*setting) return best;
    for (TSimdPath path : kSimdPaths) {
        if (SimdPathName(path) != setting) continue;
        if (LoopsOf(path)) return path;
        warning = "LUMINA_SIMD=" + std::string(setting) + ": this processor cannot run it; drawing with " +
                  std::string(SimdPathName(best));
        return best;
    }
    warning = "LUMINA_SIMD=" + std::string(setting) + " is not avx512, avx2 or plain; drawing with " +
              std::string(SimdPathName(best));
    return best;
}

TSimdPath ActiveSimdPath() { return Active(); }

TSimdPath UseSimdPath(TSimdPath path)
{
    const TSimdPath taken = LoopsOf(path) ? path : BestSimdPath();
    activePath.store(static_cast<int>(taken), std::memory_order_relaxed);
    return taken;
}

void Blit(TInk ink, const TBlitRect& rect, const TInkParams& params)
{
    const TSimdPath path = Active();
    if (path == TSimdPath::Plain || rect.Width < kVectorMinWidth) BlitPlain(ink, rect, params);
    else LoopsOf(path)->Blit(ink, rect, params);
}

void BlendRows(uint16_t* out, const uint16_t* oldRow, const uint16_t* newRow, size_t n, uint32_t oldWeight)
{
    LoopsOf(Active())->Blend(out, oldRow, newRow, n, oldWeight);
}

}  // namespace lumina
