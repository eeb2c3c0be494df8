// Sheets and their colour pipeline: tone, saturation, gains, blends, brightness, hue rotation, and the
// index operations on sheets.
#include "graphics/DuvizaSheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace lumina {
namespace {

// Builds a 5-6-5 word: red times 2048 puts it in bits 11–15 and green times 32 in bits 5–10. For
// example, Pack(25, 25, 6) = 51200 + 800 + 6 = 52006.
constexpr uint16_t Pack(int r, int g, int b) { return static_cast<uint16_t>(r * 2048 + g * 32 + b); }

// The defaults are the neutral settings: every gain and the saturation at 100, and no blend.
struct TToneValues {
    int Red = 100, Green = 100, Blue = 100, Saturation = 100;
    int BlendRed = 0, BlendGreen = 0, BlendBlue = 0, Strength = 0;
};

struct TPipelineCase {
    const char* Name;
    TToneValues A;
    TToneValues B;
    int Brightness;
    // B_ carries the trailing underscore because B is already taken by the second tone.
    int R, G, B_;  // expected 5-6-5 channels
};

// Palette entry (200, 100, 50) enters the pipeline as (25, 25, 6). Every expected value below is
// worked out by hand from the pipeline's integer steps.
const TPipelineCase kPipelineCases[] = {
    {"neutral", {}, {}, 100, 25, 25, 6},
    // e = (75 + 75 + 6) div 10 = 15
    {"saturation50", {100, 100, 100, 50}, {}, 100, 20, 27, 10},
    {"saturation150", {100, 100, 100, 150}, {}, 100, 31, 20, 0},
    {"saturation0Grey", {100, 100, 100, 0}, {}, 100, 15, 30, 15},
    {"saturationCombinedTo200", {100, 100, 100, 150}, {100, 100, 100, 150}, 100, 31, 15, 0},
    {"saturationCombinedTo0", {100, 100, 100, 50}, {100, 100, 100, 50}, 100, 15, 30, 15},
    {"gains150_50_200", {150, 50, 200, 100}, {}, 100, 28, 12, 31},
    {"gainCombined130", {150, 100, 100, 100}, {80, 100, 100, 100}, 100, 26, 25, 6},
    {"gainCombinedClampedTo200", {180, 100, 100, 100}, {180, 100, 100, 100}, 100, 31, 25, 6},
    // ToneA's blend first: (28, 12, 3), then ToneB's: (21, 24, 2). The other order gives (24, 17, 2).
    {"blendsInOrder", {100, 100, 100, 100, 31, 0, 0, 16}, {100, 100, 100, 100, 0, 31, 0, 8}, 100, 21, 24, 2},
    {"brightness0", {}, {}, 0, 0, 0, 0},
    {"brightness50", {}, {}, 50, 12, 12, 3},
    {"brightness150", {}, {}, 150, 28, 44, 18},
    {"brightness200White", {}, {}, 200, 31, 63, 31},
    // A strength above 32 overshoots; the channels are clamped instead of spilling into each other.
    {"strength40White", {100, 100, 100, 100, 31, 31, 31, 40}, {}, 100, 31, 63, 31},
    {"strength40Black", {100, 100, 100, 100, 0, 0, 0, 40}, {}, 100, 0, 0, 0},
    {"blendColourBeyondScale", {100, 100, 100, 100, 200, 200, 200, 16}, {}, 100, 31, 63, 31},
    // saturation 50 → (20, 27, 10); red gain 150 → 25; ToneB blend → (18, 20, 15); brightness 50.
    {"allSteps", {150, 100, 100, 50}, {100, 100, 100, 100, 0, 0, 31, 8}, 50, 9, 10, 7},
};

class PipelineTest : public ::testing::TestWithParam<TPipelineCase> {};

// Passes false as the last argument, so each control only stores its values. The tests then call
// UpdateColors once, after both controls are set.
void Apply(TDuvizaColorControl& c, const TToneValues& v)
{
    c.SetAll(v.Red, v.Green, v.Blue, v.Saturation, v.BlendRed, v.BlendGreen, v.BlendBlue, v.Strength, false);
}

// Entry 7 is the only palette entry set. All the other entries stay zero.
TEST_P(PipelineTest, ComputesTheColourTableEntry)
{
    const TPipelineCase& c = GetParam();
    TDuvizaSheet sheet;
    sheet.SetPaletteEntry(7, 200, 100, 50);
    Apply(sheet.ToneA, c.A);
    Apply(sheet.ToneB, c.B);
    sheet.Brightness = c.Brightness;
    sheet.UpdateColors();
    EXPECT_EQ(sheet.Colors[7], Pack(c.R, c.G, c.B_));
}

// The case names become the test names, so a failure reads as Cases/PipelineTest.saturation50 and
// not as an index.
INSTANTIATE_TEST_SUITE_P(Cases, PipelineTest, ::testing::ValuesIn(kPipelineCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A fixed seed gives the same palette on every run. Each channel is one generator draw taken
// modulo 256.
void FillRandomPalette(TDuvizaSheet& sheet, unsigned seed)
{
    std::mt19937 random(seed);
    for (int i = 0; i < 256; ++i)
        sheet.SetPaletteEntry(i, static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                              static_cast<int>(random() % 256));
}

// The colour table is built through per-channel tables; every entry must equal the entry computed alone.
TEST(ColorPipeline, TableAgreesWithTheSingleEntryPipelineForEveryCase)
{
    TDuvizaSheet sheet;
    FillRandomPalette(sheet, 11);
    for (const TPipelineCase& c : kPipelineCases) {
        // Besides the case's own brightness, this also tries -20 and 250, which lie outside the
        // 0–200 range the cases use.
        for (const int brightness : {c.Brightness, -20, 130, 250}) {
            Apply(sheet.ToneA, c.A);
            Apply(sheet.ToneB, c.B);
            sheet.Brightness = brightness;
            sheet.UpdateColors();
            // Each table entry must equal PipelineColor computed for that palette entry alone,
            // with the same tones and brightness.
            for (size_t i = 0; i < 256; ++i)
                ASSERT_EQ(sheet.Colors[i], PipelineColor(sheet.Palette[i], sheet.ToneA, sheet.ToneB, brightness))
                    << c.Name << " brightness " << brightness << " entry " << i;
        }
    }
}

// Following the existing worked comment, the grey level is e = (3r + 3g + b) div 10 on the 5-6-5
// channels. Green is written as 2e because it has six bits. For example, (8, 4, 8) enters as (1,
// 1, 1), giving 7 div 10 = 0.
TEST(ColorPipeline, SaturationZeroGivesGreyOnRedAndBlueAndDoubleOnGreen)
{
    struct {
        uint8_t R, G, B;
        int E;
    } const cases[] = {{200, 100, 50, 15}, {255, 255, 255, 31}, {0, 255, 0, 18}, {0, 0, 255, 3}, {8, 4, 8, 0}};
    TDuvizaSheet sheet;
    // Only ToneB carries saturation 0; ToneA stays neutral.
    sheet.ToneB.SetTone(100, 100, 100, 0, false);
    for (size_t i = 0; i < std::size(cases); ++i)
        sheet.SetPaletteEntry(static_cast<int>(i), cases[i].R, cases[i].G, cases[i].B);
    sheet.UpdateColors();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(sheet.Colors[i], Pack(cases[i].E, 2 * cases[i].E, cases[i].E)) << "entry " << i;
}

// Brightness 200 overrides the strong gains and the low saturation set in ToneA. 0xFFFF is
// Pack(31, 63, 31).
TEST(ColorPipeline, Brightness200MakesEveryColourWhite)
{
    TDuvizaSheet sheet;
    FillRandomPalette(sheet, 7);
    sheet.ToneA.SetTone(30, 170, 0, 40, false);
    sheet.Brightness = 200;
    sheet.UpdateColors();
    for (int i = 0; i < 256; ++i) ASSERT_EQ(sheet.Colors[static_cast<size_t>(i)], 0xFFFF) << "entry " << i;
}

// Passing true recomputes at once. At saturation 50, the entry (200, 100, 50) becomes (20, 27,
// 10).
TEST(ColorControl, RecomputesOnlyWhenAValueChanges)
{
    TDuvizaSheet sheet;
    sheet.SetPaletteEntry(1, 200, 100, 50);
    sheet.ToneA.SetTone(100, 100, 100, 50, true);
    ASSERT_EQ(sheet.Colors[1], Pack(20, 27, 10));

    // A marker in the table survives every call that changes nothing.
    sheet.Colors[1] = 0x1234;
    // These calls repeat values already held (saturation 50, a zero blend, a neutral ToneB), so
    // none of them may rewrite the marker.
    sheet.ToneA.SetTone(100, 100, 100, 50, true);
    sheet.ToneA.SetBlend(0, 0, 0, 0, true);
    sheet.ToneA.SetAll(100, 100, 100, 50, 0, 0, 0, 0, true);
    sheet.ToneB.ResetTone(true);
    EXPECT_EQ(sheet.Colors[1], 0x1234);

    // A change without update stores the value but leaves the table.
    sheet.ToneA.SetTone(100, 100, 100, 100, false);
    EXPECT_EQ(sheet.ToneA.Saturation, 100);
    EXPECT_EQ(sheet.Colors[1], 0x1234);

    // A white blend at strength 32 over (25, 25, 6) gives (31, 62, 31), with green one short of
    // full.
    sheet.ToneA.SetBlend(31, 31, 31, 32, true);
    EXPECT_EQ(sheet.Colors[1], Pack(31, 62, 31));
    // The reset brings back (25, 25, 6), so it removes the blend as well as the saturation.
    sheet.ToneA.ResetTone(true);
    EXPECT_EQ(sheet.Colors[1], Pack(25, 25, 6));
}

// Drawing onto a board copies the board's Brightness into the sheet and rebuilds the colours. Here
// 50 halves (25, 25, 6) to (12, 12, 3).
TEST(ColorPipeline, BoardBrightnessIsPushedIntoTheSheetOnEveryChange)
{
    TDuvizaSheet sheet(1, 1);
    sheet.Pixels()[0] = 1;
    sheet.SetPaletteEntry(1, 200, 100, 50);
    sheet.UpdateColors();
    // Two 1 × 1 boards. The single sheet pixel holds index 1.
    TDuvizaBoard dim(1, 1), normal(1, 1);
    dim.Brightness = 50;
    dim.Draw(0, 0, sheet, sheet.BoundsRect());
    EXPECT_EQ(dim.Pixels()[0], Pack(12, 12, 3));
    EXPECT_EQ(sheet.Brightness, 50);
    // The sheet's Brightness is still 50 from the dim draw, so the normal board must push 100 back
    // into it.
    normal.Draw(0, 0, sheet, sheet.BoundsRect());
    EXPECT_EQ(normal.Pixels()[0], Pack(25, 25, 6));
    EXPECT_EQ(sheet.Brightness, 100);
}

TEST(RotateHue, TurnsHueThroughTheColourWheel)
{
    struct {
        TPaletteEntry In;
        int Degrees;
        TPaletteEntry Out;
    } const cases[] = {
        {{255, 0, 0}, 120, {0, 255, 0}},
        {{255, 0, 0}, 240, {0, 0, 255}},
        {{255, 0, 0}, 480, {0, 255, 0}},
        // A negative turn goes the other way round instead of leaving the wheel.
        {{255, 0, 0}, -120, {0, 0, 255}},
        {{0, 255, 0}, -240, {0, 0, 255}},
        // V 200, S 191, H 20 → 50: q = 149.80, m = nearest(0.8333·q) = 125, n = 50.20.
        {{200, 100, 50}, 30, {200, 175, 50}},
        // Greys have no hue.
        {{90, 90, 90}, 77, {90, 90, 90}},
    };
    // Each case uses a fresh sheet and places its colour at index 5.
    for (const auto& c : cases) {
        TDuvizaSheet sheet;
        sheet.Palette[5] = c.In;
        sheet.RotateHue(c.Degrees);
        EXPECT_EQ(sheet.Palette[5], c.Out) << int{c.In.Red} << "," << int{c.In.Green} << "," << int{c.In.Blue}
                                           << " by " << c.Degrees;
    }
}

TEST(RotateHue, FullTurnKeepsEntriesUpToRoundingAndNeverTouchesIndexZero)
{
    TDuvizaSheet sheet;
    std::mt19937 random(11);
    // Flags 9 is set on every entry so the test can check that rotation keeps the flags.
    for (auto& e : sheet.Palette)
        e = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), 9};
    // The primaries, yellow and a grey must come back unchanged after a full turn.
    const TPaletteEntry exact[] = {{255, 0, 0, 9}, {0, 255, 0, 9}, {0, 0, 255, 9}, {255, 255, 0, 9}, {7, 7, 7, 9}};
    for (size_t i = 0; i < std::size(exact); ++i) sheet.Palette[1 + i] = exact[i];
    const auto before = sheet.Palette;
    sheet.RotateHue(360);
    for (size_t i = 0; i < std::size(exact); ++i) EXPECT_EQ(sheet.Palette[1 + i], exact[i]);
    // The hue is rounded to whole degrees (up to 255/120 on the middle channel) and the saturation
    // truncated, so a channel may move by up to 3.
    for (size_t i = 1; i < 256; ++i) {
        const TPaletteEntry a = before[i], b = sheet.Palette[i];
        EXPECT_LE(std::abs(a.Red - b.Red), 3) << i;
        EXPECT_LE(std::abs(a.Green - b.Green), 3) << i;
        EXPECT_LE(std::abs(a.Blue - b.Blue), 3) << i;
        EXPECT_EQ(b.Flags, 9);
    }

    // The palette is restored before the 120-degree turn. Index 0 keeps its random colour, while
    // red at index 1 becomes green.
    sheet.Palette = before;
    sheet.RotateHue(120);
    EXPECT_EQ(sheet.Palette[0], before[0]);
    EXPECT_EQ(sheet.Palette[1], (TPaletteEntry{0, 255, 0, 9}));
}

// Colors[3] must follow the palette even for a zero turn. 255 >> 3 = 31 gives full red.
TEST(RotateHue, UpdatesTheColourTableEvenForZero)
{
    TDuvizaSheet sheet;
    sheet.SetPaletteEntry(3, 255, 0, 0);
    sheet.RotateHue(0);
    EXPECT_EQ(sheet.Colors[3], Pack(31, 0, 0));
    sheet.RotateHue(120);
    EXPECT_EQ(sheet.Colors[3], Pack(0, 63, 0));
}

// The same size keeps the filled pixels. A new size (3 × 4 = 12) gives zeroed pixels. Index 256 is
// one past the 256-entry palette.
TEST(Sheet, SetSizeKeepsPixelsOnlyForTheSameSize)
{
    TDuvizaSheet sheet(4, 3);
    sheet.FillRect(sheet.BoundsRect(), 5);
    sheet.SetSize(4, 3);
    EXPECT_TRUE(sheet.IsRectFull(sheet.BoundsRect()));
    sheet.SetSize(3, 4);
    EXPECT_EQ(sheet.Pixels().size(), 12u);
    EXPECT_TRUE(sheet.IsRectEmpty(sheet.BoundsRect()));
    sheet.FreePixels();
    EXPECT_EQ(sheet.Width(), 0);
    EXPECT_TRUE(sheet.Pixels().empty());
    EXPECT_THROW(sheet.SetPaletteEntry(256, 0, 0, 0), std::out_of_range);
}

// Clear zeroes the pixel index, the palette entry and the colour table entry.
TEST(Sheet, ClearZeroesPixelsPaletteAndColours)
{
    TDuvizaSheet sheet(2, 2);
    sheet.FillRect(sheet.BoundsRect(), 3);
    sheet.SetPaletteEntry(3, 10, 20, 30);
    sheet.UpdateColors();
    sheet.Clear();
    EXPECT_TRUE(sheet.IsRectEmpty(sheet.BoundsRect()));
    EXPECT_EQ(sheet.Palette[3], TPaletteEntry{});
    EXPECT_EQ(sheet.Colors[3], 0);
}

// A sheet whose pixel (x, y) is 1 + x + width·y (so every pixel differs).
void Number(TDuvizaSheet& sheet)
{
    // The cast to uint8_t wraps above 255, but every sheet numbered here has at most 16 pixels.
    for (int y = 0; y < sheet.Height(); ++y)
        for (int x = 0; x < sheet.Width(); ++x) sheet.ScanLine(y)[x] = static_cast<uint8_t>(1 + x + sheet.Width() * y);
}

// The 3 × 2 rows (1, 2, 3) and (4, 5, 6) each reverse in place.
TEST(Sheet, FlipHorizontalMirrorsEveryRow)
{
    TDuvizaSheet sheet(3, 2);
    Number(sheet);
    sheet.FlipHorizontal();
    const std::vector<uint8_t> expected{3, 2, 1, 6, 5, 4};
    EXPECT_EQ(std::vector<uint8_t>(sheet.Pixels().begin(), sheet.Pixels().end()), expected);
}

TEST(Sheet, RectTestsClipToTheSheet)
{
    TDuvizaSheet sheet(8, 4);
    // Left half: the same 2-row pattern twice; right half empty except one pixel.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) sheet.ScanLine(y)[x] = static_cast<uint8_t>(1 + x + 4 * (y % 2));
    // (7, 3) is the only non-zero pixel in the right half.
    sheet.ScanLine(3)[7] = 9;
    struct {
        TRect A, B;
        bool Same;
    } const same[] = {
        {{0, 0, 4, 2}, {0, 2, 4, 4}, true},
        {{0, 0, 4, 2}, {0, 1, 4, 3}, false},
        {{0, 0, 4, 2}, {0, 0, 3, 2}, false},       // sizes differ
        {{0, 5, 4, 5}, {2, 0, 6, 0}, true},        // no rows
        {{-4, 0, 4, 2}, {0, 2, 4, 4}, true},       // clipped to (0, 0, 4, 2)
        {{0, 2, 4, 100}, {0, 0, 4, 2}, true},      // clipped to (0, 2, 4, 4)
        {{4, 0, 100, 2}, {4, 0, 8, 2}, true},
        {{100, 100, 200, 200}, {-50, -50, -1, -1}, true},  // both nothing
    };
    // SameRect compares the pixels of both rectangles after clipping. Two rectangles with no
    // pixels left count as the same.
    for (const auto& c : same) EXPECT_EQ(sheet.SameRect(c.A, c.B), c.Same) << c.A.Left << "," << c.A.Top;

    struct {
        TRect R;
        bool Empty, Full;
    } const fill[] = {
        {{4, 0, 8, 3}, true, false},
        {{4, 0, 8, 4}, false, false},
        {{0, 0, 4, 4}, false, true},
        {{-10, -10, 4, 4}, false, true},
        {{4, 0, 100, 3}, true, false},
        {{0, 2, 8, 2}, true, true},  // no rows
        {{50, 50, 60, 60}, true, true},
        {{-2147483647, -2147483647, 2147483647, 2147483647}, false, false},
    };
    // Empty means every clipped pixel is 0, and Full means none is. A rectangle with nothing
    // inside counts as both. The huge rectangle covers the whole sheet, which holds both kinds, so
    // it is neither.
    for (const auto& c : fill) {
        EXPECT_EQ(sheet.IsRectEmpty(c.R), c.Empty) << c.R.Left << "," << c.R.Top << "," << c.R.Right;
        EXPECT_EQ(sheet.IsRectFull(c.R), c.Full) << c.R.Left << "," << c.R.Top << "," << c.R.Right;
    }
}

TEST(Sheet, DrawCopiesIndicesClippedAndHonoursTheSourceTransparency)
{
    TDuvizaSheet source(3, 3), dest(4, 4);
    Number(source);
    source.ScanLine(1)[1] = 0;
    dest.FillRect(dest.BoundsRect(), 200);

    // The source pixel at (1, 0) holds 2 and lands at (0, 2). The pixel at (1, 1) was set to 0 and
    // is copied to (0, 3).
    dest.Draw(-1, 2, TRect{0, 0, 3, 3}, source);  // lands at (0, 2)..(1, 3): columns 1–2, rows 0–1
    EXPECT_EQ(dest.ScanLine(2)[0], 2);
    EXPECT_EQ(dest.ScanLine(2)[1], 3);
    EXPECT_EQ(dest.ScanLine(3)[0], 0);  // index 0 copied: the source is not transparent
    EXPECT_EQ(dest.ScanLine(1)[0], 200);

    source.Transparent = true;
    dest.FillRect(dest.BoundsRect(), 200);
    // The source rectangle is clipped to (0, 0, 3, 3), and the destination moves with it, so
    // source (0, 0) lands at (2, 2). Source (0, 1) holds 4 and lands at (2, 3).
    dest.Draw(1, 1, TRect{-1, -1, 5, 5}, source);  // only the real source pixels, at (2, 2)
    EXPECT_EQ(dest.ScanLine(1)[1], 200);
    EXPECT_EQ(dest.ScanLine(2)[2], 1);
    EXPECT_EQ(dest.ScanLine(3)[3], 200);  // source (1, 1) is index 0: left alone
    EXPECT_EQ(dest.ScanLine(3)[2], 4);
}

// The overlapping copy must show the pixels as they were before any write. Destination (3, 3) gets
// source (2, 2) = 1 + 2 + 8 = 11, and (3, 2) gets source (2, 1) = 7.
TEST(Sheet, DrawWithinOneSheetReadsBeforeWriting)
{
    TDuvizaSheet sheet(4, 4);
    Number(sheet);
    sheet.Draw(1, 1, TRect{0, 0, 3, 3}, sheet);
    EXPECT_EQ(sheet.ScanLine(1)[1], 1);
    EXPECT_EQ(sheet.ScanLine(3)[3], 11);
    EXPECT_EQ(sheet.ScanLine(2)[3], 7);
}

}  // namespace
}  // namespace lumina
