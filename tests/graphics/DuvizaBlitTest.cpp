// The vector drawing loops give exactly the pixels of the plain ones, for every ink, width, tail and
// weight; the plain loops are checked against the blend's definition.
#include "graphics/DuvizaBlit.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace lumina {
namespace {

TEST(DuvizaBlit, MixWeighsEachChannelSeparately)
{
    // Every pair of channel values at three weights, against (a·s + b·d) div 256 per channel.
    for (uint32_t a : {1u, 129u, 256u}) {
        for (int s = 0; s < 64; ++s) {
            for (int d = 0; d < 64; ++d) {
                const uint16_t src = static_cast<uint16_t>((s % 32) << 11 | s << 5 | (31 - s % 32));
                const uint16_t dst = static_cast<uint16_t>((d % 32) << 11 | d << 5 | (d % 32));
                const uint32_t b = 257 - a;
                const uint32_t r = (a * (s % 32) + b * (d % 32)) / 256, g = (a * s + b * d) / 256,
                               bl = (a * (31 - s % 32) + b * (d % 32)) / 256;
                ASSERT_EQ(Mix565(src, dst, a, b), static_cast<uint16_t>(r << 11 | g << 5 | bl)) << a << " " << s << " " << d;
            }
        }
    }
}

TEST(DuvizaBlit, VectorLoopsMatchThePlainOnes)
{
    const TBlitFunction vector = BlitVector();
    if (!vector) GTEST_SKIP() << "no AVX-512 on this processor";
    std::mt19937 random(99);
    std::vector<uint16_t> colors(256);
    for (auto& c : colors) c = static_cast<uint16_t>(random());
    constexpr int kMaxWidth = 100, kRows = 3, kStride = kMaxWidth + 7;
    std::vector<uint8_t> src(kStride * kRows);
    for (auto& p : src) p = random() % 4 == 0 ? 0 : static_cast<uint8_t>(random());
    std::vector<uint16_t> start(kStride * kRows);
    for (auto& p : start) p = static_cast<uint16_t>(random());

    for (TInk ink : {TInk::Opaque, TInk::Keyed, TInk::Blend, TInk::BlendKeyed}) {
        for (int width = 1; width <= kMaxWidth; ++width) {
            const uint32_t a = 1 + random() % 255;
            const TInkParams params{colors.data(), a, 257 - a};
            std::vector<uint16_t> plain = start, fast = start;
            // Start one element in, so that rows are not aligned and the tail lands mid-row.
            BlitPlain(ink, TBlitRect{plain.data() + 1, kStride, src.data() + 2, kStride, width, kRows}, params);
            vector(ink, TBlitRect{fast.data() + 1, kStride, src.data() + 2, kStride, width, kRows}, params);
            ASSERT_EQ(plain, fast) << "ink " << static_cast<int>(ink) << " width " << width;
        }
    }
}

TEST(DuvizaBlit, VectorBlendMatchesThePlainOne)
{
    const TBlendFunction vector = BlendVector();
    if (!vector) GTEST_SKIP() << "no AVX-512 on this processor";
    std::mt19937 random(5);
    std::vector<uint16_t> oldRow(70), newRow(70);
    for (auto& p : oldRow) p = static_cast<uint16_t>(random());
    for (auto& p : newRow) p = static_cast<uint16_t>(random());
    for (uint32_t weight = 0; weight <= 257; ++weight) {
        for (size_t n : {size_t{1}, size_t{31}, size_t{32}, size_t{33}, size_t{70}}) {
            std::vector<uint16_t> plain(71, 7), fast(71, 7);
            BlendPlain(plain.data(), oldRow.data(), newRow.data(), n, weight);
            vector(fast.data(), oldRow.data(), newRow.data(), n, weight);
            ASSERT_EQ(plain, fast) << "weight " << weight << " n " << n;
        }
    }
}

}  // namespace
}  // namespace lumina
