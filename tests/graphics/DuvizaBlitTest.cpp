// Every set of drawing loops (plain, AVX2, AVX-512) gives the pixels of the blend's definition, for
// every ink, width, tail and weight; whole sheets drawn through each path give the same boards; the
// path is chosen from LUMINA_SIMD as the setting says.
#include "graphics/DuvizaBlit.h"
#include "graphics/DuvizaSheet.h"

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
                // Red rises with s and blue falls with it, so a mix that swapped or merged the red
                // and blue fields would give a different pixel.
                const uint16_t src = static_cast<uint16_t>((s % 32) << 11 | s << 5 | (31 - s % 32));
                const uint16_t dst = static_cast<uint16_t>((d % 32) << 11 | d << 5 | (d % 32));
                // The weights always add to 257, so the largest result is 31 × 257 div 256 = 31
                // for red and blue and 63 for green, and no field spills into its neighbour.
                const uint32_t b = 257 - a;
                // Example: a = 129, b = 128, s = 63, d = 0 gives green 8127 div 256 = 31. At a =
                // 1, b = 256 every channel is d's own value, since s is below 256.
                const uint32_t r = (a * (s % 32) + b * (d % 32)) / 256, g = (a * s + b * d) / 256,
                               bl = (a * (31 - s % 32) + b * (d % 32)) / 256;
                ASSERT_EQ(Mix565(src, dst, a, b), static_cast<uint16_t>(r << 11 | g << 5 | bl)) << a << " " << s << " " << d;
            }
        }
    }
}

// The paths this processor runs; the plain one is always among them.
std::vector<TSimdPath> PresentPaths()
{
    std::vector<TSimdPath> paths;
    for (TSimdPath path : kSimdPaths)
        if (LoopsOf(path)) paths.push_back(path);
    return paths;
}

// What one ink does to one pixel, written out.
uint16_t Expected(TInk ink, uint8_t index, uint16_t under, const TInkParams& p)
{
    const bool keyed = ink == TInk::Keyed || ink == TInk::BlendKeyed;
    const bool blend = ink == TInk::Blend || ink == TInk::BlendKeyed;
    if (keyed && index == 0) return under;
    // Only keyed inks treat index 0 as a hole. Blend inks weigh the palette colour by A and the
    // pixel under it by B. Opaque and Keyed write the palette colour unchanged.
    return blend ? Mix565(p.Colors[index], under, p.A, p.B) : p.Colors[index];
}

TEST(DuvizaBlit, EveryPathPutsTheDefinedPixels)
{
    std::mt19937 random(99);
    std::vector<uint16_t> colors(256);
    for (auto& c : colors) c = static_cast<uint16_t>(random());
    // Rows are 107 elements apart. At width 100 the last written element is 100, which leaves six
    // untouched elements before the next row.
    constexpr int kMaxWidth = 100, kRows = 3, kStride = kMaxWidth + 7;
    std::vector<uint8_t> src(kStride * kRows);
    for (auto& p : src) p = random() % 4 == 0 ? 0 : static_cast<uint8_t>(random());
    std::vector<uint16_t> start(kStride * kRows);
    for (auto& p : start) p = static_cast<uint16_t>(random());

    for (TSimdPath path : PresentPaths()) {
        for (TInk ink : {TInk::Opaque, TInk::Keyed, TInk::Blend, TInk::BlendKeyed}) {
            for (int width = 1; width <= kMaxWidth; ++width) {
                // Width 1 uses A = 1 and width 2 uses A = 256, the two extremes. Wider rows draw A
                // at random from 1 to 255.
                const uint32_t a = width <= 2 ? 1 + 255 * (width - 1) : 1 + random() % 255;  // both ends too
                const TInkParams params{colors.data(), a, 257 - a};
                // Start one element in, so that rows are not aligned and the tail lands mid-row; the
                // element before and the ones after must stay.
                std::vector<uint16_t> expected = start, actual = start;
                for (int y = 0; y < kRows; ++y)
                    for (int x = 0; x < width; ++x) {
                        uint16_t& e = expected[static_cast<size_t>(y * kStride + 1 + x)];
                        e = Expected(ink, src[static_cast<size_t>(y * kStride + 2 + x)], e, params);
                    }
                // Destination and source pointers start at different offsets, so each is
                // misaligned in its own way.
                LoopsOf(path)->Blit(ink, TBlitRect{actual.data() + 1, kStride, src.data() + 2, kStride, width, kRows}, params);
                ASSERT_EQ(expected, actual) << SimdPathName(path) << " ink " << static_cast<int>(ink) << " width " << width;
            }
        }
    }
}

TEST(DuvizaBlit, EveryPathBlendsRowsAsDefined)
{
    std::mt19937 random(5);
    std::vector<uint16_t> oldRow(70), newRow(70);
    for (auto& p : oldRow) p = static_cast<uint16_t>(random());
    for (auto& p : newRow) p = static_cast<uint16_t>(random());
    for (TSimdPath path : PresentPaths()) {
        // Weights run from 0 to 257 inclusive, which covers both cases where one row gets no
        // weight at all.
        for (uint32_t weight = 0; weight <= 257; ++weight) {
            // The lengths sit just below, at and above 16 and 32 elements, the number of 16-bit
            // pixels in a 256-bit and a 512-bit register, so rows shorter than a register, exact
            // multiples and rows with a tail are all tested.
            for (size_t n : {size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{31}, size_t{32}, size_t{33}, size_t{70}}) {
                // One element more than the longest row, all set to 7, so a write past n changes
                // an element that must stay.
                std::vector<uint16_t> expected(71, 7), actual(71, 7);
                for (size_t i = 0; i < n; ++i) expected[i] = Mix565(oldRow[i], newRow[i], weight, 257 - weight);
                LoopsOf(path)->Blend(actual.data(), oldRow.data(), newRow.data(), n, weight);
                ASSERT_EQ(expected, actual) << SimdPathName(path) << " weight " << weight << " n " << n;
            }
        }
    }
}

// Restores the active path after a test that switches it.
class SimdPaths : public ::testing::Test {
protected:
    // Puts back the path that was active when the fixture was built, so later tests do not run on
    // the path this one left.
    void TearDown() override { UseSimdPath(saved_); }

private:
    TSimdPath saved_ = ActiveSimdPath();
};

// Random sheets with every combination the loops handle (opacity 0, 255 and between; transparent or
// not; tones; board brightness), odd sizes, drawn at positions that clip on every side.
std::vector<uint16_t> DrawRandomScene(uint32_t seed)
{
    std::mt19937 random(seed);
    auto pick = [&](int lo, int hi) { return lo + static_cast<int>(random() % static_cast<uint32_t>(hi - lo + 1)); };
    TDuvizaBoard board(77, 53);
    for (auto& p : board.Pixels()) p = static_cast<uint16_t>(random());
    TDuvizaBoard other = board;
    for (int round = 0; round < 120; ++round) {
        TDuvizaSheet sheet;
        sheet.SetSize(pick(1, 70), pick(1, 12));
        for (int i = 0; i < 256; ++i) sheet.SetPaletteEntry(i, pick(0, 255), pick(0, 255), pick(0, 255));
        for (int y = 0; y < sheet.Height(); ++y)
            for (int x = 0; x < sheet.Width(); ++x)
                sheet.ScanLine(y)[x] = random() % 3 == 0 ? 0 : static_cast<uint8_t>(random());
        const int opacities[] = {255, 0, 1, 128, 254, pick(0, 255)};
        // Opacity cycles through six slots, and Transparent flips every six rounds, so each slot
        // is drawn both with and without transparency.
        sheet.Opacity = opacities[round % 6];
        sheet.Transparent = (round / 6) % 2 == 1;
        // ToneA is set on rounds 1, 5, 9 and so on, ToneB on rounds 2, 7, 12 and so on; round 17
        // gets both.
        if (round % 4 == 1) sheet.ToneA.SetTone(pick(-255, 255), pick(-255, 255), pick(-255, 255), pick(0, 255), false);
        if (round % 5 == 2) sheet.ToneB.SetBlend(pick(0, 255), pick(0, 255), pick(0, 255), pick(0, 255), false);
        sheet.UpdateColors();
        board.Brightness = round % 7 == 3 ? pick(0, 200) : 100;
        const int x = pick(-sheet.Width(), board.Width()), y = pick(-sheet.Height(), board.Height());
        // The source rectangle can start 3 pixels before the sheet, reach past its end, and be 0
        // wide or high, so source clipping and empty rectangles are drawn too.
        const int sx = pick(-3, sheet.Width() / 2), sy = pick(-3, sheet.Height() / 2);
        board.Draw(x, y, sheet, TRect{sx, sy, sx + pick(0, sheet.Width() + 3), sy + pick(0, sheet.Height() + 3)});
        // On rounds 9, 19 and so on, each board is blended into the other with a random weight, so
        // BlendCopy output feeds later drawing.
        if (round % 10 == 9) {
            other.BlendCopy(board, other, pick(0, 257));
            board.BlendCopy(other, board, pick(0, 257));
        }
    }
    return {board.Pixels().begin(), board.Pixels().end()};
}

TEST_F(SimdPaths, EveryPathDrawsTheSameScenes)
{
    for (uint32_t seed : {1u, 2u, 3u}) {
        // The plain path draws each seed first as the reference, and the loop then draws it again
        // on every present path, the plain one included.
        UseSimdPath(TSimdPath::Plain);
        const std::vector<uint16_t> plain = DrawRandomScene(seed);
        for (TSimdPath path : PresentPaths()) {
            ASSERT_EQ(UseSimdPath(path), path);
            EXPECT_EQ(DrawRandomScene(seed), plain) << SimdPathName(path) << " seed " << seed;
        }
    }
}

TEST_F(SimdPaths, TheSettingNamesThePathOrFallsBackToTheBestWithOneLine)
{
    const TSimdPath best = BestSimdPath();
    std::string warning;
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        EXPECT_EQ(SimdPathFromSetting(unset, warning), best);
        EXPECT_EQ(warning, "");
    }
    for (TSimdPath path : kSimdPaths) {
        const std::string name(SimdPathName(path));
        const TSimdPath taken = SimdPathFromSetting(name.c_str(), warning);
        // A runnable path is taken silently. One this processor lacks falls back to the best path,
        // with a one-line warning that names both.
        if (LoopsOf(path)) {
            EXPECT_EQ(taken, path);
            EXPECT_EQ(warning, "");
        } else {
            EXPECT_EQ(taken, best);
            EXPECT_EQ(warning, "LUMINA_SIMD=" + name + ": this processor cannot run it; drawing with " +
                                   std::string(SimdPathName(best)));
        }
        // UseSimdPath returns and activates the path it actually switched to, which is the
        // fallback when the requested one cannot run.
        EXPECT_EQ(UseSimdPath(path), taken);
        EXPECT_EQ(ActiveSimdPath(), taken);
    }
    EXPECT_EQ(SimdPathFromSetting("sse9", warning), best);
    EXPECT_EQ(warning, "LUMINA_SIMD=sse9 is not avx512, avx2 or plain; drawing with " + std::string(SimdPathName(best)));
    EXPECT_EQ(warning.find('\n'), std::string::npos);
    EXPECT_TRUE(LoopsOf(TSimdPath::Plain));
}

}  // namespace
}  // namespace lumina
