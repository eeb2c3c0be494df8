// Drawing sheets onto boards: clipping, transparency, opacity, stretching, zoom, rotation and waves, and
// the copies between boards that transitions use.
#include "graphics/DuvizaSheet.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>

namespace lumina {
namespace {

// Packs channels into 5-6-5 bits: red in bits 11–15, green in bits 5–10, blue in bits 0–4. For
// example, Pack(31, 63, 31) is 0xFFFF.
constexpr uint16_t Pack(int r, int g, int b) { return static_cast<uint16_t>(r * 2048 + g * 32 + b); }
// Boards are filled with this value before a draw, so any pixel still holding it was not written.
constexpr uint16_t kSentinel = 0xA5A5;

// The colour that palette index i gets from MakeSheet: distinct for the indices used here.
constexpr uint16_t ColourOf(int i) { return Pack(i % 32, (7 * i + 1) % 64, (13 * i + 5) % 32); }

// A sheet whose pixel (x, y) holds index 1 + (x + width·y) mod 255, with palette entries that pass the
// pipeline unchanged.
void MakeSheet(TDuvizaSheet& sheet, int width, int height)
{
    // Each palette channel is the packed channel scaled up by 8 or 4, so packing it back gives
    // ColourOf(i). Pixel indices run from 1 to 255 and never hit index 0. For example, on a
    // 13-wide sheet pixel (12, 10) holds 1 + 142 = 143.
    sheet.SetSize(width, height);
    for (int i = 0; i < 256; ++i) sheet.SetPaletteEntry(i, (i % 32) * 8, ((7 * i + 1) % 64) * 4, ((13 * i + 5) % 32) * 8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) sheet.ScanLine(y)[x] = static_cast<uint8_t>(1 + (x + width * y) % 255);
    // Colors is rebuilt from the palette only here, so every later palette change in these tests
    // is followed by another UpdateColors.
    sheet.UpdateColors();
}

// Gives the packed colour a sheet pixel should show when drawn opaquely.
uint16_t SheetColour(const TDuvizaSheet& sheet, int x, int y) { return sheet.Colors[sheet.ScanLine(y)[x]]; }

void Fill(TDuvizaBoard& board, uint16_t v) { std::fill(board.Pixels().begin(), board.Pixels().end(), v); }

uint16_t At(const TDuvizaBoard& board, int x, int y) { return board.ScanLine(y)[x]; }

class BoardDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The board is larger than the sheet in both directions, so both in-bounds and clipped
        // placements can be tried.
        MakeSheet(sheet, 13, 11);
        board.SetSize(37, 23);
        Fill(board, kSentinel);
    }
    TDuvizaSheet sheet;
    TDuvizaBoard board;
};

TEST_F(BoardDraw, DrawClipsAgainstBothSurfaces)
{
    // Drawing at (−3, −2) puts sheet pixel (3, 2) at the board origin. The sheet's last column
    // (12) lands on x 9 and its last row (10) lands on y 8, so (10, 0) and (0, 9) stay untouched.
    board.Draw(-3, -2, sheet, sheet.BoundsRect());
    EXPECT_EQ(At(board, 0, 0), SheetColour(sheet, 3, 2));
    EXPECT_EQ(At(board, 9, 8), SheetColour(sheet, 12, 10));
    EXPECT_EQ(At(board, 10, 0), kSentinel);
    EXPECT_EQ(At(board, 0, 9), kSentinel);

    // A source rectangle reaching past the sheet draws only the pixels that exist.
    Fill(board, kSentinel);
    // The source starts 2 columns and 1 row before the sheet, so sheet pixel (0, 0) lands at (32,
    // 21), and the board corner (36, 22) shows sheet pixel (4, 1).
    board.Draw(30, 20, sheet, TRect{-2, -1, 20, 20});
    EXPECT_EQ(At(board, 31, 20), kSentinel);
    EXPECT_EQ(At(board, 32, 21), SheetColour(sheet, 0, 0));
    EXPECT_EQ(At(board, 36, 22), SheetColour(sheet, 4, 1));
}

TEST_F(BoardDraw, TransparentSkipsIndexZeroEvenWhenItsColourIsVisible)
{
    // Index 0 gets white, which packs to 0xFFFF, so a pixel that is wrongly drawn would be
    // visible.
    sheet.SetPaletteEntry(0, 255, 255, 255);
    sheet.UpdateColors();
    sheet.ScanLine(0)[0] = 0;
    sheet.ScanLine(0)[1] = 0;
    for (int opacity : {255, 128}) {
        Fill(board, kSentinel);
        sheet.Transparent = true;
        sheet.Opacity = opacity;
        board.Draw(0, 0, sheet, sheet.BoundsRect());
        EXPECT_EQ(At(board, 0, 0), kSentinel) << opacity;
        EXPECT_EQ(At(board, 1, 0), kSentinel) << opacity;
        // Pixel (2, 0) keeps its non-zero index and is drawn at either opacity.
        EXPECT_NE(At(board, 2, 0), kSentinel) << opacity;
    }
    sheet.Transparent = false;
    sheet.Opacity = 255;
    board.Draw(0, 0, sheet, sheet.BoundsRect());
    EXPECT_EQ(At(board, 0, 0), 0xFFFF);
}

TEST_F(BoardDraw, OpacityBlendsEachChannelWithWeightsOpacityPlusOneAnd256MinusOpacity)
{
    // Each channel becomes (src·(o+1) + dst·(256−o)) div 256, with o clamped to 0..255. For the
    // second case the red channel is (20·129 + 10·128) div 256 = 3860 div 256 = 15.
    struct {
        int Opacity;
        uint16_t Source, Dest, Expected;
    } const cases[] = {
        {128, Pack(31, 63, 31), Pack(0, 0, 0), Pack(15, 31, 15)},     // 129·31 div 256 = 15
        {128, Pack(20, 40, 0), Pack(10, 20, 30), Pack(15, 30, 15)},
        {254, Pack(31, 63, 31), Pack(0, 0, 0), Pack(30, 62, 30)},
        {0, Pack(31, 63, 31), Pack(10, 20, 30), Pack(10, 20, 30)},    // weight 1 of 257
        {0, Pack(31, 63, 31), Pack(31, 63, 31), Pack(31, 63, 31)},
        {-5, Pack(31, 63, 31), Pack(10, 20, 30), Pack(10, 20, 30)},   // clamped to 0
        {INT_MIN, Pack(31, 63, 31), Pack(3, 4, 5), Pack(3, 4, 5)},
        {255, Pack(20, 40, 0), Pack(10, 20, 30), Pack(20, 40, 0)},
        {1000, Pack(20, 40, 0), Pack(10, 20, 30), Pack(20, 40, 0)},   // clamped to 255: opaque
    };
    // Colors[1] is written directly for each case, bypassing the palette, so any 16-bit source
    // value can be tried.
    TDuvizaSheet one(1, 1);
    one.Pixels()[0] = 1;
    TDuvizaBoard target(1, 1);
    for (const auto& c : cases) {
        one.Colors[1] = c.Source;
        one.Opacity = c.Opacity;
        target.Pixels()[0] = c.Dest;
        target.Draw(0, 0, one, one.BoundsRect());
        EXPECT_EQ(target.Pixels()[0], c.Expected) << "opacity " << c.Opacity;
    }
}

// Board pixels a stretched draw of `s` onto `d` must show: each one inside d takes the source pixel
// S.Left + (x − D.Left)·width(S) div width(D) (likewise y) when that lies on the sheet.
void ExpectStretched(const TDuvizaBoard& board, const TDuvizaSheet& sheet, const TRect& d, const TRect& s)
{
    // Walks every board pixel: pixels outside d must keep the sentinel, and pixels inside must
    // show the mapped sheet pixel. For d {0,0,26,22} and s {0,0,13,11}, board x 5 maps to 5·13 div
    // 26 = 2.
    for (int y = 0; y < board.Height(); ++y) {
        for (int x = 0; x < board.Width(); ++x) {
            uint16_t expected = kSentinel;
            if (x >= d.Left && x < d.Right && y >= d.Top && y < d.Bottom) {
                // The mapping uses the unclipped rectangles, so clipping d at the board edge must
                // not move the source origin.
                const int sx = s.Left + (x - d.Left) * s.Width() / d.Width();
                const int sy = s.Top + (y - d.Top) * s.Height() / d.Height();
                if (sx >= 0 && sx < sheet.Width() && sy >= 0 && sy < sheet.Height()) expected = SheetColour(sheet, sx, sy);
            }
            // ASSERT returns from this helper on the first mismatch instead of reporting hundreds
            // of failures.
            ASSERT_EQ(At(board, x, y), expected) << "at " << x << "," << y;
        }
    }
}

TEST_F(BoardDraw, StretchDrawClippingNeverShiftsThePicture)
{
    // In the second case, board (0, 0) maps to sheet (5·13 div 26, 3·11 div 22), which is (2, 1).
    const struct {
        TRect D, S;
    } cases[] = {
        {{0, 0, 26, 22}, {0, 0, 13, 11}},      // 2×
        {{-5, -3, 21, 19}, {0, 0, 13, 11}},    // clipped at the left and top
        {{20, 10, 46, 32}, {0, 0, 13, 11}},    // clipped at the right and bottom
        {{-7, -7, 40, 30}, {-3, -2, 16, 14}},  // source beyond the sheet as well
        {{3, 2, 10, 8}, {0, 0, 13, 11}},       // shrinking
        {{-1, -1, 7, 7}, {0, 0, 4, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dest " << c.D.Left << "," << c.D.Top << " source " << c.S.Left);
        Fill(board, kSentinel);
        board.StretchDraw(c.D, sheet, c.S);
        ExpectStretched(board, sheet, c.D, c.S);
    }
}

TEST_F(BoardDraw, StretchDrawOfEqualSizeIsAPlainDraw)
{
    // With equal source and destination sizes, each step is exactly one source pixel.
    TDuvizaBoard expected(37, 23);
    Fill(expected, kSentinel);
    expected.Draw(-2, 5, sheet, TRect{1, 1, 9, 9});
    board.StretchDraw(TRect{-2, 5, 6, 13}, sheet, TRect{1, 1, 9, 9});
    EXPECT_TRUE(std::equal(board.Pixels().begin(), board.Pixels().end(), expected.Pixels().begin()));
}

TEST_F(BoardDraw, DrawZoomDrawsNothingAtScaleZeroOrBelow)
{
    // NaN is included because every comparison with it is false; the test requires it to draw
    // nothing as well.
    for (double z : {0.0, -1.0, -0.5, std::numeric_limits<double>::quiet_NaN()}) {
        board.DrawZoom(18, 11, sheet, sheet.BoundsRect(), 6, 5, z);
        board.DrawRotate(18, 11, sheet, sheet.BoundsRect(), 6, 5, z, 10);
        board.DrawWave(18, 11, sheet, sheet.BoundsRect(), 6, 5, z, 0, 32, 4);
    }
    EXPECT_TRUE(std::all_of(board.Pixels().begin(), board.Pixels().end(), [](uint16_t p) { return p == kSentinel; }));
}

TEST_F(BoardDraw, DrawZoomAtOneAndTwo)
{
    TDuvizaBoard expected(37, 23);
    Fill(expected, kSentinel);
    // At scale 1 the sheet's point (6, 5) sits on (18, 11), so its top-left corner is at (12, 6).
    expected.Draw(18 - 6, 11 - 5, sheet, sheet.BoundsRect());
    board.DrawZoom(18, 11, sheet, sheet.BoundsRect(), 6, 5, 1.0);
    EXPECT_TRUE(std::equal(board.Pixels().begin(), board.Pixels().end(), expected.Pixels().begin()));

    Fill(board, kSentinel);
    board.DrawZoom(18, 11, sheet, sheet.BoundsRect(), 6, 5, 2.0);
    // The expected area spans the centre ± twice the given half sizes: 18 ± 12 across and 11 ± 10
    // down.
    ExpectStretched(board, sheet, TRect{6, 1, 30, 21}, sheet.BoundsRect());
}

TEST_F(BoardDraw, DrawRotateByZeroOrWholeTurnsIsAPlainDraw)
{
    TDuvizaBoard expected(37, 23);
    Fill(expected, kSentinel);
    expected.Draw(18 - 6, 11 - 5, sheet, sheet.BoundsRect());
    // Each of these angles is a multiple of 256, the number of units in a whole turn.
    for (int angle : {0, 256, -256, 1024}) {
        Fill(board, kSentinel);
        board.DrawRotate(18, 11, sheet, sheet.BoundsRect(), 6, 5, 1.0, angle);
        EXPECT_TRUE(std::equal(board.Pixels().begin(), board.Pixels().end(), expected.Pixels().begin())) << angle;
    }
}

TEST(DrawRotate, QuarterTurnPutsTheTopEdgeOnTheRightSide)
{
    // Top half red, bottom half blue, left column green.
    TDuvizaSheet sheet(16, 16);
    sheet.SetPaletteEntry(1, 255, 0, 0);
    sheet.SetPaletteEntry(2, 0, 0, 255);
    sheet.SetPaletteEntry(3, 0, 255, 0);
    sheet.UpdateColors();
    sheet.FillRect(TRect{0, 0, 16, 8}, 1);
    sheet.FillRect(TRect{0, 8, 16, 16}, 2);
    sheet.FillRect(TRect{0, 0, 1, 16}, 3);
    TDuvizaBoard board(64, 64);
    // 64 units is a quarter of the 256-unit turn.
    board.DrawRotate(32, 32, sheet, sheet.BoundsRect(), 8, 8, 1.0, 64);
    const uint16_t red = Pack(31, 0, 0), blue = Pack(0, 0, 31), green = Pack(0, 63, 0);
    int reds = 0, blues = 0, greens = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const uint16_t p = At(board, x, y);
            // Clockwise: the top edge goes to the right, the bottom to the left, the left edge to the top.
            if (p == red) {
                ++reds;
                EXPECT_GT(x, 32) << x << "," << y;
            } else if (p == blue) {
                ++blues;
                EXPECT_LE(x, 32) << x << "," << y;
            } else if (p == green) {
                ++greens;
                EXPECT_LE(y, 25) << x << "," << y;  // the top of the drawn area starts at 32 − 8
            }
        }
    }
    // These are lower bounds only, because edge pixels of the turned picture may be lost to
    // rounding.
    EXPECT_GE(reds, 15 * 6);
    EXPECT_GE(blues, 15 * 7);
    EXPECT_GE(greens, 15);
    // A negative angle is the same turn as the angle plus 256.
    TDuvizaBoard minus(64, 64), plus(64, 64);
    // The scale here is 1.5, so the equivalence of −64 and 192 is checked away from scale 1 as
    // well.
    minus.DrawRotate(32, 32, sheet, sheet.BoundsRect(), 8, 8, 1.5, -64);
    plus.DrawRotate(32, 32, sheet, sheet.BoundsRect(), 8, 8, 1.5, 192);
    EXPECT_TRUE(std::equal(minus.Pixels().begin(), minus.Pixels().end(), plus.Pixels().begin()));
}

// The turned picture by the plain walk: every pixel of the bounding box steps through the source in
// 16.16 and takes the source pixel when it lies inside (index 0 of a transparent sheet left out).
void ReferenceRotate(TDuvizaBoard& board, const TDuvizaSheet& sheet, int cx, int cy, const TRect& r, int hw,
                     int hh, double z, int angle)
{
    // Masking with 255 wraps any angle into the 256-entry tables; for example, −64 & 255 is 192.
    const double s = SinTable[static_cast<size_t>(angle & 255)], c = CosTable[static_cast<size_t>(angle & 255)];
    const double w = r.Right - r.Left, h = r.Bottom - r.Top;
    // (x0, y0) is the turned top-left corner, found by stepping back from the centre by the
    // scaled, rotated half sizes. x1/y1 runs along the top edge, x2/y2 runs down the left edge,
    // and x3/y3 is the opposite corner; their bounding box is then clipped to the board.
    const int x0 = static_cast<int>(cx - z * (hw * c - hh * s)), y0 = static_cast<int>(cy - z * (hw * s + hh * c));
    const int x1 = static_cast<int>(x0 + z * w * c), y1 = static_cast<int>(y0 + z * w * s);
    const int x2 = static_cast<int>(x0 - z * h * s), y2 = static_cast<int>(y0 + z * h * c);
    const int x3 = static_cast<int>(x2 + z * w * c), y3 = static_cast<int>(y2 + z * w * s);
    const int left = std::max({std::min({x0, x1, x2, x3}), 0});
    const int right = std::min({std::max({x0, x1, x2, x3}), board.Width()});
    const int top = std::max({std::min({y0, y1, y2, y3}), 0});
    const int bottom = std::min({std::max({y0, y1, y2, y3}), board.Height()});
    // Clipping the source rectangle to the sheet keeps every read inside the pixel buffer.
    const TRect in = Intersect(r, sheet.BoundsRect());
    // These are the 16.16 steps through the source for one board pixel to the right. At angle 0
    // and scale 1, du is 65536 (one column) and dv is 0.
    const int64_t du = static_cast<int64_t>(c * 65536 / z), dv = static_cast<int64_t>(-s * 65536 / z);
    for (int y = top; y < bottom; ++y) {
        const double dx = left - cx, dy = y - cy;
        // The row's left pixel is turned back into source space, then offset by the half sizes and
        // the rectangle's corner.
        int64_t u = static_cast<int64_t>(((dx * c + dy * s) / z + hw + r.Left) * 65536);
        int64_t v = static_cast<int64_t>(((dy * c - dx * s) / z + hh + r.Top) * 65536);
        for (int x = left; x < right; ++x, u += du, v += dv) {
            // The 16 fraction bits are dropped to get the source column and row.
            const int64_t col = u >> 16, row = v >> 16;
            if (col < in.Left || col >= in.Right || row < in.Top || row >= in.Bottom) continue;
            const uint8_t index = sheet.ScanLine(static_cast<int>(row))[col];
            if (sheet.Transparent && index == 0) continue;
            board.ScanLine(y)[x] = sheet.Colors[index];
        }
    }
}

TEST(DrawRotate, EveryPixelMatchesThePlainWalk)
{
    // Blank rows above and below and a blank column, as a picture split for two transparencies has.
    TDuvizaSheet sheet;
    MakeSheet(sheet, 17, 14);
    // The blank bands use index 0, so the transparent pass skips them while the opaque pass draws
    // their colour.
    sheet.FillRect(TRect{0, 0, 17, 3}, 0);
    sheet.FillRect(TRect{0, 9, 17, 14}, 0);
    sheet.FillRect(TRect{5, 0, 6, 14}, 0);
    // The rectangles are: the whole sheet, an inner part, a part reaching past every edge, and the
    // blank bottom band alone.
    const TRect rects[] = {sheet.BoundsRect(), TRect{2, 1, 15, 12}, TRect{-3, -2, 20, 16}, TRect{0, 9, 17, 14}};
    for (const bool transparent : {true, false}) {
        sheet.Transparent = transparent;
        for (const TRect& r : rects) {
            for (const double z : {0.5, 1.0, 1.7, 3.0}) {
                // Angles are sampled in steps of 7, which covers every quadrant without running
                // all 256.
                for (int angle = 0; angle < 256; angle += 7) {
                    for (const int cx : {-6, 20, 45}) {
                        TDuvizaBoard board(40, 30), expected(40, 30);
                        Fill(board, kSentinel);
                        Fill(expected, kSentinel);
                        // Integer halves: for example, {2,1,15,12} gives hw 6 and hh 5.
                        const int hw = (r.Right - r.Left) / 2, hh = (r.Bottom - r.Top) / 2;
                        board.DrawRotate(cx, 14, sheet, r, hw, hh, z, angle);
                        ReferenceRotate(expected, sheet, cx, 14, r, hw, hh, z, angle);
                        ASSERT_TRUE(std::equal(board.Pixels().begin(), board.Pixels().end(), expected.Pixels().begin()))
                            << "transparent " << transparent << " rect " << r.Left << "," << r.Top << " zoom " << z
                            << " angle " << angle << " centre " << cx;
                    }
                }
            }
        }
    }
}

TEST_F(BoardDraw, DrawWaveShiftsRowsBySineOfThePhase)
{
    // Amplitude 0: the plain picture.
    TDuvizaBoard expected(37, 23);
    Fill(expected, kSentinel);
    expected.Draw(18 - 6, 11 - 5, sheet, sheet.BoundsRect());
    // With amplitude 0 every row's shift is 0.
    board.DrawWave(18, 11, sheet, sheet.BoundsRect(), 6, 5, 1.0, 0, 32, 0);
    EXPECT_TRUE(std::equal(board.Pixels().begin(), board.Pixels().end(), expected.Pixels().begin()));

    // Period 32 at scale 1: the phase index advances 8 a row; row 8 sits at index 64 (sin 1), shifted 4.
    TDuvizaSheet tall;
    MakeSheet(tall, 8, 32);
    TDuvizaBoard wide(40, 32);
    Fill(wide, kSentinel);
    // With period 32 the phase advances 256 div 32 = 8 per row. Row 8 reaches 64, where sin is 1,
    // so it shifts by the amplitude 4: the left edge moves from 16 to 20. Row 24 reaches 192,
    // where sin is −1, so it starts at 12 and ends at 19.
    wide.DrawWave(20, 16, tall, tall.BoundsRect(), 4, 16, 1.0, 0, 32, 4);
    EXPECT_EQ(At(wide, 16, 0), SheetColour(tall, 0, 0));   // row 0: no shift
    EXPECT_EQ(At(wide, 20, 8), SheetColour(tall, 0, 8));   // row 8: 4 to the right
    EXPECT_EQ(At(wide, 19, 8), kSentinel);
    EXPECT_EQ(At(wide, 12, 24), SheetColour(tall, 0, 24));  // row 24: index 192, 4 to the left
    EXPECT_EQ(At(wide, 19, 24), SheetColour(tall, 7, 24));
    EXPECT_EQ(At(wide, 20, 24), kSentinel);

    // A negative phase is the same as that phase plus 256; a period of 0 or below draws nothing.
    TDuvizaBoard minus(40, 32), plus(40, 32);
    // −64 wraps to 192, as the angle tables do.
    minus.DrawWave(20, 16, tall, tall.BoundsRect(), 4, 16, 1.0, -64, 32, 4);
    plus.DrawWave(20, 16, tall, tall.BoundsRect(), 4, 16, 1.0, 192, 32, 4);
    EXPECT_TRUE(std::equal(minus.Pixels().begin(), minus.Pixels().end(), plus.Pixels().begin()));
    for (int period : {0, -32}) {
        Fill(wide, kSentinel);
        wide.DrawWave(20, 16, tall, tall.BoundsRect(), 4, 16, 1.0, 0, period, 4);
        EXPECT_TRUE(std::all_of(wide.Pixels().begin(), wide.Pixels().end(), [](uint16_t p) { return p == kSentinel; }));
    }
}

TEST_F(BoardDraw, DrawWaveClippedAtTheTopKeepsEachRowsShift)
{
    TDuvizaSheet tall;
    MakeSheet(tall, 8, 32);
    TDuvizaBoard whole(40, 64), clipped(40, 32);
    // The whole board centres the sheet at row 32; the clipped board centres it at row 0, so only
    // sheet rows 16–31 reach it, on board rows 0–15. These must match the whole board's rows
    // 32–47, so each shift follows its sheet row, not its board row.
    whole.DrawWave(20, 32, tall, tall.BoundsRect(), 4, 16, 1.0, 0, 32, 4);
    clipped.DrawWave(20, 0, tall, tall.BoundsRect(), 4, 16, 1.0, 0, 32, 4);  // the top half is above the board
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(At(clipped, x, y), At(whole, x, y + 32)) << x << "," << y;
}

// Every operation with rectangles, positions and parameters far outside the surfaces: nothing may be
// written outside them (AddressSanitizer watches the pixel buffers) and nothing may hang.
TEST_F(BoardDraw, HostileGeometryNeverWritesOutsideTheSurfaces)
{
    // The rectangles include reversed, empty, entirely off-surface and full-int-range ones, whose
    // widths overflow int.
    const TRect rects[] = {
        {0, 0, 13, 11}, {-5, -5, 20, 20}, {10, 8, 40, 40}, {-100, -100, -50, -50}, {5, 5, 2, 2}, {0, 0, 0, 0},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX}, {INT_MIN, 0, 1, 11},
    };
    // ~p gives a second coordinate unlike the first; for example, ~0 is −1 and ~INT_MIN is
    // INT_MAX.
    const int positions[] = {0, -7, 30, -1000000, INT_MAX, INT_MIN};
    const double scales[] = {0.5, 1.0, 2.0, 3.7, 1e9, 1e-9, std::numeric_limits<double>::infinity()};
    const int angles[] = {0, 64, -64, 1000, INT_MIN, INT_MAX};
    TDuvizaBoard other(20, 20);
    TDuvizaSheet target(9, 9);
    for (const TRect& r : rects) {
        for (int p : positions) {
            board.Draw(p, p, sheet, r);
            board.StretchDraw(TRect{p, p, r.Right, r.Bottom}, sheet, r);
            board.StretchDraw(r, sheet, TRect{p, p, 13, 11});
            board.CopyRect(p, p, r, other);
            // Here the copy source is the destination board itself.
            board.CopyRect(p, ~p, r, board);
            board.StretchCopy(r, other, TRect{p, p, 20, 20});
            board.StretchCopy(TRect{p, 0, 37, 23}, board, r);
            board.FillRect(r, 0x123456);
            target.Draw(p, p, r, sheet);
            target.Draw(p, ~p, r, target);
            target.FillRect(r, 3);
            (void)sheet.SameRect(r, TRect{p, p, 13, 11});
            (void)sheet.IsRectEmpty(r);
            for (double z : scales) {
                board.DrawZoom(p, p, sheet, r, p, ~p, z);
                board.DrawWave(p, ~p, sheet, r, 6, 5, z, p, 7, p);
                for (int a : angles) board.DrawRotate(p, 11, sheet, r, p, 5, z, a);
            }
        }
    }
    // A source taller than 2^31 rows seen through a huge half height: the phase arithmetic stays in range.
    board.DrawWave(18, 11, sheet, TRect{0, INT_MIN, 13, INT_MAX}, 6, INT_MAX, 0.5, 0, 32, 4);
    // A picture whose top lies beyond the int range below the board draws no row.
    board.DrawWave(18, INT_MAX, sheet, sheet.BoundsRect(), 6, -(1 << 30), 2.0, 0, 32, 4);
    // A source with no columns checks that the copies handle zero width.
    const TDuvizaBoard noColumns(0, 5);
    board.WaveCopy(noColumns, 3);
    board.MosaicCopy(noColumns, 3, 1);
    for (int strength : {0, 1, 41, -41, INT_MAX, INT_MIN}) board.WaveCopy(other, strength);
    for (int block : {1, 41, 0, -3, INT_MAX}) board.MosaicCopy(other, block, 5);
    // Passing here means only that nothing crashed or hung; out-of-bounds writes are reported by
    // the sanitizer.
    SUCCEED();
}

TEST_F(BoardDraw, RandomGeometryNeverWritesOutsideTheSurfaces)
{
    // The fixed seed makes the 3000 cases the same on every run. Coordinates fall in −60..99,
    // scales in −0.5..3.49, and opacities in −50..349, so the clamping paths are exercised.
    std::mt19937 random(1234);
    auto coord = [&] { return static_cast<int>(random() % 160) - 60; };
    for (int i = 0; i < 3000; ++i) {
        const TRect r{coord(), coord(), coord(), coord()};
        const int x = coord(), y = coord();
        const double z = static_cast<double>(random() % 400) / 100.0 - 0.5;
        sheet.Transparent = random() % 2;
        sheet.Opacity = static_cast<int>(random() % 400) - 50;
        switch (random() % 5) {
        case 0: board.Draw(x, y, sheet, r); break;
        case 1: board.StretchDraw(TRect{x, y, coord(), coord()}, sheet, r); break;
        case 2: board.DrawZoom(x, y, sheet, r, coord(), coord(), z); break;
        case 3: board.DrawRotate(x, y, sheet, r, coord(), coord(), z, coord() * 7); break;
        default: board.DrawWave(x, y, sheet, r, coord(), coord(), z, coord(), coord(), coord()); break;
        }
    }
    SUCCEED();
}

TEST(BoardCopies, CopyRectWithinOneBoardReadsBeforeWriting)
{
    TDuvizaBoard board(4, 4);
    for (size_t i = 0; i < 16; ++i) board.Pixels()[i] = static_cast<uint16_t>(i + 1);
    // The copy overlaps its source. (3, 3) must get 11, the value at (2, 2) before the copy, not
    // the 1 already written to (1, 1) by then.
    board.CopyRect(1, 1, TRect{0, 0, 3, 3}, board);
    EXPECT_EQ(At(board, 1, 1), 1);
    EXPECT_EQ(At(board, 3, 3), 11);
    EXPECT_EQ(At(board, 3, 1), 3);
    // Shifting by −1 puts at (0, 0) what (1, 1) holds after the first copy, which is 1.
    board.CopyRect(-1, -1, TRect{0, 0, 4, 4}, board);
    EXPECT_EQ(At(board, 0, 0), 1);  // was (1, 1)
}

TEST(BoardCopies, StretchCopyDoublesAndFillsTheDestination)
{
    TDuvizaBoard small(2, 2), big(4, 4);
    small.Pixels()[0] = 1, small.Pixels()[1] = 2, small.Pixels()[2] = 3, small.Pixels()[3] = 4;
    // DrawTo stretches the 2×2 board over big's bounds, so each pixel becomes a 2×2 block.
    small.DrawTo(big, big.BoundsRect());
    const std::vector<uint16_t> expected{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4};
    EXPECT_EQ(std::vector<uint16_t>(big.Pixels().begin(), big.Pixels().end()), expected);
    // The source {1,1,2,2} is the single pixel (1, 1), whose value is 4, spread over the whole
    // destination.
    big.StretchCopy(TRect{0, 0, 4, 4}, small, TRect{1, 1, 2, 2});
    EXPECT_TRUE(std::all_of(big.Pixels().begin(), big.Pixels().end(), [](uint16_t p) { return p == 4; }));
}

TEST(BoardCopies, BlendCopyEndsExactlyOnTheNewPicture)
{
    // Every value of every channel: new·257 div 256 is new again.
    TDuvizaBoard oldBoard(64, 1), newBoard(64, 1), out(64, 1);
    // Green takes all 64 values, and red and blue take each of their 32 values twice.
    for (int i = 0; i < 64; ++i) {
        oldBoard.Pixels()[static_cast<size_t>(i)] = Pack(31 - i % 32, 63 - i, 31 - i % 32);
        newBoard.Pixels()[static_cast<size_t>(i)] = Pack(i % 32, i, i % 32);
    }
    // The last argument is old's weight out of 256, and new gets 257 minus it. At 0 this gives
    // new·257 div 256 = new; at 256 it gives old + new div 256 = old.
    out.BlendCopy(oldBoard, newBoard, 0);
    EXPECT_TRUE(std::equal(out.Pixels().begin(), out.Pixels().end(), newBoard.Pixels().begin()));
    out.BlendCopy(oldBoard, newBoard, 256);
    EXPECT_TRUE(std::equal(out.Pixels().begin(), out.Pixels().end(), oldBoard.Pixels().begin()));
    out.BlendCopy(oldBoard, newBoard, 128);  // (128·31 + 129·0) div 256 = 15
    EXPECT_EQ(out.Pixels()[0], Pack(15, 31, 15));
}

TEST(BoardCopies, MosaicSamplesBlockCentres)
{
    TDuvizaBoard source(8, 1), out(8, 1);
    for (size_t i = 0; i < 8; ++i) source.Pixels()[i] = static_cast<uint16_t>(i + 100);
    out.MosaicCopy(source, 1, 0);
    EXPECT_TRUE(std::equal(out.Pixels().begin(), out.Pixels().end(), source.Pixels().begin()));
    // Block 4, offset 2: x → clamp(4·((x + 2) div 4) − 2, 0, 7).
    out.MosaicCopy(source, 4, 2);
    // Block 4, offset 2: x 0 gives −2, clamped to 0 (100); x 2 to 5 give 2 (102); x 6 and 7 give 6
    // (106).
    const std::vector<uint16_t> expected{100, 100, 102, 102, 102, 102, 106, 106};
    EXPECT_EQ(std::vector<uint16_t>(out.Pixels().begin(), out.Pixels().end()), expected);
}

TEST(BoardCopies, WaveShiftsRowsAndFillsBlack)
{
    TDuvizaBoard source(6, 21), out(6, 21);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 6; ++x) source.ScanLine(y)[x] = static_cast<uint16_t>(10 + x);
    out.WaveCopy(source, 1);
    // Row 0: k 16, trunc(2·0.38) = 0. Row 4: k 48, trunc(2·0.92) = 1 to the left. Row 20: k 176, 1 to the right.
    EXPECT_EQ(out.ScanLine(0)[0], 10);
    EXPECT_EQ(out.ScanLine(4)[0], 11);
    // After a shift of one to the left, the last column has no source pixel and gets 0.
    EXPECT_EQ(out.ScanLine(4)[5], 0);
    // After a shift of one to the right, the first column gets 0 and column 1 holds source column
    // 0.
    EXPECT_EQ(out.ScanLine(20)[0], 0);
    EXPECT_EQ(out.ScanLine(20)[1], 10);
}

}  // namespace
}  // namespace lumina
