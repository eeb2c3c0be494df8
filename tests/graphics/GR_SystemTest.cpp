// The system graphic: text with its control codes, margin, colours, shadow and clipping; window
// backgrounds, frames and cursors; the timer, gauges, icons, numbers and arrows on a board.
#include "graphics/GR_System.h"

#include "support/golden/Golden.h"
#include "support/system/SystemGraphicBuilder.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace lumina {
namespace {

using SystemIndex::Shadow;

// Copies the sheet's whole pixel span into a vector, so two drawings can be compared with
// EXPECT_EQ and both are printed on a mismatch.
std::vector<uint8_t> PixelsOf(const TDuvizaSheet& sheet) { return {sheet.Pixels().begin(), sheet.Pixels().end()}; }

// Reads the index at column x of row y through ScanLine, with no bounds check, so callers keep x
// and y inside the sheet.
uint8_t At(const TDuvizaSheet& sheet, int x, int y) { return sheet.ScanLine(y)[x]; }

// A text byte string held in a buffer of exactly its size, so that reading past its end is caught.
class TExactText {
public:
    // The buffer holds exactly text.size() bytes and no terminating zero is added, so the view's
    // size is the only bound on what a reader may touch.
    explicit TExactText(std::string_view text) : size_(text.size()), bytes_(std::make_unique<char[]>(text.size()))
    {
        std::copy(text.begin(), text.end(), bytes_.get());
    }
    // The view borrows bytes_, so it is valid only while this object lives; a temporary such as
    // the one in Text lives to the end of the full expression, which covers the DrawText call.
    std::string_view View() const { return {bytes_.get(), size_}; }

private:
    size_t size_;
    std::unique_ptr<char[]> bytes_;
};

class SystemGraphic : public ::testing::Test {
protected:
    // Each test gets its own fresh graphic filled from the builder, so tests that overwrite
    // SystemSheet pixels affect only themselves.
    SystemGraphic() { FillSystemGraphic(graphic); }

    // Text drawn on a fresh w × h sheet.
    std::vector<uint8_t> Text(std::string_view text, int x, int y = 0, int color = 0, int w = 120, int h = 18)
    {
        // A new sheet starts at index 0 everywhere, so any nonzero index afterwards was written by
        // DrawText, whether text or shadow.
        TDuvizaSheet sheet(w, h);
        graphic.DrawText(sheet, x, y, TExactText(text).View(), color);
        return PixelsOf(sheet);
    }

    // A screen-sized board in the system graphic's background colour.
    static TDuvizaBoard Screen(int w, int h, uint32_t rgb)
    {
        TDuvizaBoard board(w, h);
        // Filling first gives every pixel that the drawing does not touch a known colour.
        board.FillRect(board.BoundsRect(), rgb);
        return board;
    }

    // Code page 932 selects the Shift-JIS byte walk exercised below; the western test builds its
    // own graphic with 1252.
    TLcfSystemGraphic graphic{SharedFont(932)};
};

// ---- Text ----------------------------------------------------------------------------------------------

struct TPiece {
    // One unit of a string, drawn on its own at X to build the expected picture.
    std::string Text;
    int X;
};

// Drawing the whole string must match drawing each unit alone at its expected x, so advances are
// checked without knowing any glyph shape; for "$AX", "$A" is one 12-pixel extra glyph, so "X"
// lands at 12.
TEST_F(SystemGraphic, TextUnitsAdvanceByTheirWidth)
{
    struct TCase {
        const char* Name;
        std::string Text;
        std::vector<TPiece> Pieces;  // the same drawing, one unit at a time
    };
    // Trace of the byte-1 case: the first byte 1 advances 3, so "X" lands at 3 and ends at 9; the
    // two further byte 1s add 6, so "Y" lands at 15. A lead byte followed by byte 0x20 yields a
    // 12-pixel blank, and a lead byte with nothing after it draws nothing.
    const TCase cases[] = {
        {"extra glyph takes 12 pixels", "$AX", {{"$A", 0}, {"X", 12}}},
        {"two dollars are one", "$$X", {{"$", 0}, {"X", 6}}},
        {"dollar before a digit", "$1", {{"$", 0}, {"1", 6}}},
        {"trailing dollar", "AB$", {{"A", 0}, {"B", 6}, {"$", 12}}},
        {"byte 1 moves 3 pixels", "\x01X\x01\x01Y", {{"X", 3}, {"Y", 15}}},
        {"full width then half width", "\x82\xa0X", {{"\x82\xa0", 0}, {"X", 12}}},
        {"half-width katakana", "\xb1\xb2X", {{"\xb1", 0}, {"\xb2", 6}, {"X", 12}}},
        {"lead byte at the very end", "A\x82", {{"A", 0}}},
        {"pair without a trail byte is a space", "\x82\x20X", {{"X", 12}}},
    };
    for (const TCase& c : cases) {
        TDuvizaSheet expected(120, 18);
        // The pieces go in as plain strings; only the whole string passes through an exact-size
        // buffer.
        for (const TPiece& p : c.Pieces) graphic.DrawText(expected, p.X, 0, p.Text, 0);
        EXPECT_EQ(Text(c.Text, 0), PixelsOf(expected)) << c.Name;
    }
    // Without this check the trailing-dollar case would also pass if "$" drew nothing at all.
    EXPECT_NE(Text("$", 0), Text("", 0)) << "a lone dollar is drawn";
}

TEST_F(SystemGraphic, WesternTextDrawsEveryByteAsALetter)
{
    TLcfSystemGraphic western(SharedFont(1252));
    // The fixture fills only its own graphic, so this second graphic needs its system picture
    // filled separately.
    FillSystemGraphic(western);
    const auto draw = [&](std::string_view text, int x, TDuvizaSheet& sheet) { western.DrawText(sheet, x, 0, text, 0); };
    struct TCase {
        std::string Text;
        std::vector<TPiece> Pieces;
    };
    // The walk still pairs a lead byte with the next byte, but each byte is its own 6-pixel glyph; a lead
    // byte at the very end is a letter too.
    const TCase cases[] = {
        {"caf\xe8", {{"c", 0}, {"a", 6}, {"f", 12}, {"\xe8", 18}}},
        {"\xe8t\xe9!", {{"\xe8", 0}, {"t", 6}, {"\xe9", 12}, {"!", 18}}},
        {"$A\xe8", {{"$A", 0}, {"\xe8", 12}}},
    };
    for (const TCase& c : cases) {
        TDuvizaSheet actual(80, 18), expected(80, 18);
        // The whole string is read from an exact-size buffer, so a lead byte at its very end is
        // the buffer's last byte.
        draw(TExactText(c.Text).View(), 0, actual);
        for (const TPiece& p : c.Pieces) draw(p.Text, p.X, expected);
        EXPECT_EQ(PixelsOf(actual), PixelsOf(expected)) << c.Text;
    }
    // The same lone byte is drawn as a letter under 1252 and as nothing under 932.
    TDuvizaSheet letter(20, 18), nothing(20, 18);
    draw("\xe8", 0, letter);
    graphic.DrawText(nothing, 0, 0, TExactText("\xe8").View(), 0);
    EXPECT_FALSE(letter.IsRectEmpty(letter.BoundsRect()));
    EXPECT_TRUE(nothing.IsRectEmpty(nothing.BoundsRect())) << "a lone lead byte is a space in Shift-JIS";
}

TEST_F(SystemGraphic, ExtraGlyphsComeFromTheirCells)
{
    // Letter n of "A"–"Z", "a"–"z" is the pattern ExFontPixel(n) of the generated sheet.
    const std::pair<char, int> letters[] = {{'A', 0}, {'M', 12}, {'N', 13}, {'Z', 25}, {'a', 26}, {'n', 39}, {'z', 51}};
    // Worked mapping: uppercase letters take n = 0 to 25 and lowercase take 26 to 51, so 'n' is 26
    // + 13 = 39.
    for (auto [letter, n] : letters) {
        TDuvizaSheet sheet(40, 18);
        graphic.DrawText(sheet, 0, 0, std::string("$") + letter, 0);
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 12; ++j) {
                // Glyph rows start 2 pixels below the y passed to DrawText, the same offset used
                // by the colour and shadow tests.
                const uint8_t v = At(sheet, j, 2 + i);
                // Only the four text indices count as ink; shadow and untouched pixels must match
                // an empty pattern bit.
                const bool text = v >= SystemIndex::TextFirst && v < SystemIndex::TextFirst + 4;
                EXPECT_EQ(text, ExFontPixel(n, j, i)) << letter << " " << j << "," << i;
            }
    }
}

// Worked limits from the cases: a full-width unit at x 41 ends at 53 and is drawn, while at 42 it
// would reach 54 and is dropped; a half-width unit follows the same limit at 47 and 48. The four
// marks may still start at 42 but not at 43, and "$A" behaves as full width.
TEST_F(SystemGraphic, OnlyTheFourMarksMayHangIntoTheMargin)
{
    // On a sheet 60 wide a full-width character may start before x = 42, a half-width one before 48.
    struct TCase {
        const char* Text;
        int X;
        bool Drawn;
    };
    const TCase cases[] = {
        {"\x81\x41", 42, true},  {"\x81\x42", 42, true},  {"\x81\x43", 42, true}, {"\x81\x44", 42, true},
        {"\x81\x42", 43, false}, {"\x81\x45", 42, false}, {"\x82\xa0", 42, false}, {"\x82\xa0", 41, true},
        {"$A", 42, false},       {"$A", 41, true},        {"A", 48, false},        {"A", 47, true},
    };
    for (const TCase& c : cases) {
        const std::vector<uint8_t> pixels = Text(c.Text, c.X, 0, 0, 60);
        // Any nonzero index, shadow included, counts as drawn.
        const bool drawn = std::any_of(pixels.begin(), pixels.end(), [](uint8_t v) { return v != 0; });
        EXPECT_EQ(drawn, c.Drawn) << std::hex << int{static_cast<uint8_t>(c.Text[0])} << " at " << std::dec << c.X;
    }
}

TEST_F(SystemGraphic, TextColoursComeFromTheirCells)
{
    const TGlyphMask& block = graphic.Font().Glyph(0x81, 0xA1);  // "■"
    // An empty glyph would leave the pixel loop below checking nothing.
    ASSERT_FALSE(block.Empty());
    struct TCase {
        int Color, CellX, CellY;
    };
    // Colours 0 to 9 take cells 16 pixels apart on row y 48, and 10 to 19 on row y 64. Numbers
    // wrap by 20, with -1 taken as 19: colour 33 becomes 13, which is column 3 of the second row,
    // giving cell (48, 64).
    const TCase cases[] = {{0, 0, 48},  {9, 144, 48}, {10, 0, 64},  {13, 48, 64},
                           {19, 144, 64}, {20, 0, 48}, {33, 48, 64}, {-1, 144, 64}};
    for (const TCase& c : cases) {
        TDuvizaSheet sheet(40, 20);
        graphic.DrawText(sheet, 5, 3, "\x81\xa1", c.Color);
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 12; ++j)
                if (block.Rows[static_cast<size_t>(i)] >> j & 1) {
                    // Each ink pixel takes the index at the same place inside the colour's cell,
                    // offset by 2 across and 4 down.
                    ASSERT_EQ(At(sheet, 5 + j, 3 + 2 + i), At(graphic.SystemSheet, c.CellX + 2 + j, c.CellY + 4 + i))
                        << "colour " << c.Color << " pixel " << j << "," << i;
                }
    }
}

TEST_F(SystemGraphic, ShadowLiesBelowRightAndUnderTheText)
{
    const TGlyphMask& glyph = graphic.Font().Glyph('W');
    TDuvizaSheet sheet(30, 20);
    graphic.DrawText(sheet, 4, 1, "W", 0);
    // Tells whether the glyph has a bit at row i and column j, and is false anywhere outside its
    // 12 × 12 box.
    const auto on = [&](int i, int j) {
        return i >= 0 && i < 12 && j >= 0 && j < 12 && (glyph.Rows[static_cast<size_t>(i)] >> j & 1);
    };
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            // The text is drawn at x 4 and y 1, plus the 2-row glyph offset.
            const int i = y - 1 - 2, j = x - 4;  // glyph pixel drawn here as text
            const uint8_t v = At(sheet, x, y);
            // Where ink and shadow would overlap, ink wins. Shadow appears only one pixel right of
            // and below an ink pixel, and every other pixel stays 0.
            if (on(i, j)) EXPECT_NE(v, Shadow) << x << "," << y;
            else if (on(i - 1, j - 1)) EXPECT_EQ(v, Shadow) << x << "," << y;
            else EXPECT_EQ(v, 0) << x << "," << y;
        }

    // A shadow index of 0 in the system graphic: no shadow at all.
    graphic.SystemSheet.ScanLine(32)[16] = 0;
    TDuvizaSheet plain(30, 20);
    graphic.DrawText(plain, 4, 1, "W", 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) EXPECT_EQ(At(plain, x, y) != 0, on(y - 3, x - 4)) << x << "," << y;
}

TEST_F(SystemGraphic, TextIsClippedToTheSheet)
{
    // Drawn on a small sheet, text is exactly the matching part of the same text on a larger sheet
    // (the larger sheet reaches further up, down and left, with the same right edge).
    constexpr int w = 30, h = 14, pad = 40;
    // Mixes half-width, full-width and extra glyphs with a mark, so each advance width meets each
    // sheet edge.
    const std::string text = "A\x82\xa0$Bg\x81\x42";
    // Offsets hang off the left, the top and the bottom, and two of them lie entirely outside the
    // sheet.
    const std::pair<int, int> positions[] = {{-7, -5}, {-13, 0}, {-1, 6}, {0, -13}, {3, 10}, {0, 13}, {-30, -20}, {5, 14}};
    for (auto [x, y] : positions) {
        // Padding is added left, above and below but not on the right, because the right margin
        // rule depends on the sheet's width.
        TDuvizaSheet small(w, h), large(w + pad, h + 2 * pad);
        // Colour 4 is used so that ink indices differ from the shadow and from 0.
        graphic.DrawText(small, x, y, TExactText(text).View(), 4);
        graphic.DrawText(large, x + pad, y + pad, TExactText(text).View(), 4);
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px)
                ASSERT_EQ(At(small, px, py), At(large, px + pad, py + pad)) << x << "," << y << " at " << px << "," << py;
    }
    // Far outside, nothing is drawn and nothing breaks.
    TDuvizaSheet sheet(w, h);
    // Positions at the ends of int's range must still leave the whole sheet at 0.
    for (auto [x, y] : {std::pair{INT_MIN, 0}, {INT_MAX, 0}, {0, INT_MIN}, {0, INT_MAX}, {INT_MIN, INT_MIN}})
        graphic.DrawText(sheet, x, y, text, 0);
    EXPECT_EQ(PixelsOf(sheet), std::vector<uint8_t>(w * h, 0));
    // A default-constructed sheet has no expectation here; the call only has to return.
    TDuvizaSheet empty;
    graphic.DrawText(empty, 0, 0, text, 0);
}

TEST_F(SystemGraphic, FontFaceFollowsTheChoice)
{
    EXPECT_EQ(graphic.FontFace(), kFontFaceDefault);
    // SetFont both records the choice in AlternateFont and changes the face that FontFace reports.
    graphic.SetFont(true);
    EXPECT_TRUE(graphic.AlternateFont);
    EXPECT_EQ(graphic.FontFace(), "KORINTG");
    graphic.SetFont(false);
    EXPECT_EQ(graphic.FontFace(), "KORINT");
}

// ---- Windows, frames, cursors --------------------------------------------------------------------------

TEST_F(SystemGraphic, BackgroundIsTiledOrStretchedAndCopiesIndexZero)
{
    // Putting index 0 at (5, 5) lets the expectations show that background pixels copy 0 instead
    // of keeping the 250 underneath.
    graphic.SystemSheet.ScanLine(5)[5] = 0;
    struct TCase {
        bool Tiled;
        int X, Y, W, H;
    };
    // Tiled mode samples the system picture at (j % 32, i % 32) from the window's own origin, and
    // stretched mode at (j * 32 / W, i * 32 / H). For example, with W 50 the column j 25 samples
    // 25 * 32 / 50 = 16. Negative X and Y offsets check that sampling starts at the window's
    // origin, not the sheet's.
    const TCase cases[] = {{true, 3, 2, 70, 40}, {false, 0, 0, 50, 20}, {true, -10, -7, 100, 100}, {false, -5, 4, 13, 90}};
    for (const TCase& c : cases) {
        graphic.TiledBackground = c.Tiled;
        TDuvizaSheet sheet(60, 36);
        // 250 marks pixels outside the window, so pixels that copy index 0 can be told apart from
        // untouched ones.
        sheet.FillRect(sheet.BoundsRect(), 250);
        graphic.DrawWindowBackground(sheet, c.X, c.Y, c.W, c.H);
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 60; ++x) {
                const int j = x - c.X, i = y - c.Y;
                uint8_t expected = 250;
                if (j >= 0 && j < c.W && i >= 0 && i < c.H)
                    expected = c.Tiled ? At(graphic.SystemSheet, j % 32, i % 32)
                                       : At(graphic.SystemSheet, j * 32 / c.W, i * 32 / c.H);
                ASSERT_EQ(At(sheet, x, y), expected) << c.Tiled << " " << x << "," << y;
            }
    }
    TDuvizaSheet sheet(10, 10);
    // Zero or negative sizes must draw nothing.
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-3, 5}, {5, -1}}) graphic.DrawWindowBackground(sheet, 0, 0, w, h);
    EXPECT_EQ(PixelsOf(sheet), std::vector<uint8_t>(100, 0));
}

// The notch pixels of the odd edge pieces in a drawn frame.
std::vector<std::pair<int, int>> Notches(const TDuvizaSheet& sheet)
{
    // Collects the positions in row-major order, y outer and x inner.
    std::vector<std::pair<int, int>> found;
    for (int y = 0; y < sheet.Height(); ++y)
        for (int x = 0; x < sheet.Width(); ++x)
            if (At(sheet, x, y) == SystemIndex::FrameNotch) found.emplace_back(x, y);
    return found;
}

TEST_F(SystemGraphic, FrameEdgesAlternateBetweenCorners)
{
    TDuvizaSheet sheet(40, 24);
    // Frame 40 × 24 at the origin: the notches sit 12 pixels into the odd edge pieces along the
    // top and bottom rows and the side columns.
    graphic.DrawWindowFrame(sheet, 0, 0, 40, 24);
    // Three top and bottom pieces (the first and third odd), one left and one right piece (odd).
    const std::vector<std::pair<int, int>> expected{{1, 12}, {12, 1}, {28, 1}, {38, 12}, {12, 22}, {28, 22}};
    auto found = Notches(sheet);
    // Both lists are sorted by y and then x, because the expected list is written in edge order,
    // not scan order.
    std::sort(found.begin(), found.end(), [](auto a, auto b) { return std::tie(a.second, a.first) < std::tie(b.second, b.first); });
    auto sorted = expected;
    std::sort(sorted.begin(), sorted.end(), [](auto a, auto b) { return std::tie(a.second, a.first) < std::tie(b.second, b.first); });
    EXPECT_EQ(found, sorted);
    // Index 0 of the system graphic leaves what was there.
    EXPECT_EQ(At(sheet, 20, 12), 0);

    // Width or height 16: corners only.
    for (auto [w, h] : {std::pair{16, 16}, {16, 48}, {48, 16}}) {
        TDuvizaSheet corners(48, 48);
        graphic.DrawWindowFrame(corners, 0, 0, w, h);
        const size_t notches = Notches(corners).size();
        // A 16 × 16 frame is four corners with no notched pieces, while a frame that is longer in
        // one direction gains notched pieces, four in all here.
        EXPECT_EQ(notches, w == 16 && h == 16 ? 0u : 4u) << w << "x" << h;
    }
    // Below 8 pixels: no frame; a window that small is background only.
    TDuvizaSheet none(20, 20);
    graphic.DrawWindowFrame(none, 0, 0, 7, 20);
    graphic.DrawWindowFrame(none, 0, 0, 20, 7);
    EXPECT_TRUE(none.IsRectEmpty(none.BoundsRect()));
    graphic.DrawWindow(none, 0, 0, 7, 7);
    // At 7 × 7 only the background is drawn, so every pixel is either 0 or a wallpaper index.
    for (uint8_t v : none.Pixels()) EXPECT_TRUE(v == 0 || v >= SystemIndex::WallpaperFirst) << int{v};
}

TEST_F(SystemGraphic, HugeWindowsCostNoMoreThanTheSheet)
{
    TDuvizaSheet sheet(64, 48);
    // Starts a billion pixels to the left with a width that reaches 30 pixels into the sheet and a
    // height of INT_MAX. The calls have to return, and only the check below inspects the result.
    graphic.DrawWindowFrame(sheet, -1000000000, 0, 1000000000 + 30, INT_MAX);
    graphic.DrawCursor(sheet, TRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 0);
    graphic.DrawWindow(sheet, INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    // Something from the three calls must have landed on the sheet.
    EXPECT_FALSE(sheet.IsRectEmpty(sheet.BoundsRect()));
}

TEST_F(SystemGraphic, CursorFramesAndSizes)
{
    const auto contains = [](const TDuvizaSheet& s, uint8_t index) {
        const auto p = s.Pixels();
        return std::find(p.begin(), p.end(), index) != p.end();
    };
    // Frame 0 uses Cursor0, while frames 1 and 7 both use Cursor1.
    for (auto [frame, border] : {std::pair{0, SystemIndex::Cursor0}, {1, SystemIndex::Cursor1}, {7, SystemIndex::Cursor1}}) {
        TDuvizaSheet sheet(64, 32);
        // The cursor covers x 4 to 53: the outermost column on each side (4 and 53) is margin at
        // index 0, and the next column in (5 and 52) is border.
        graphic.DrawCursor(sheet, Bounds(4, 4, 50, 16), frame);
        EXPECT_TRUE(contains(sheet, border)) << frame;
        EXPECT_FALSE(contains(sheet, border == SystemIndex::Cursor0 ? SystemIndex::Cursor1 : SystemIndex::Cursor0));
        // The cursor's own margin (index 0) leaves the sheet as it was.
        EXPECT_EQ(At(sheet, 4, 4), 0);
        EXPECT_EQ(At(sheet, 5, 10), border);
        EXPECT_EQ(At(sheet, 53, 10), 0);
        EXPECT_EQ(At(sheet, 52, 10), border);
    }
    TDuvizaSheet none(32, 32);
    // A cursor 7 pixels wide or tall draws nothing.
    graphic.DrawCursor(none, Bounds(0, 0, 7, 20), 0);
    graphic.DrawCursor(none, Bounds(0, 0, 20, 7), 0);
    EXPECT_TRUE(none.IsRectEmpty(none.BoundsRect()));
}

// ---- Board drawing -------------------------------------------------------------------------------------

TEST_F(SystemGraphic, TimerColonBlinksEachSecond)
{
    const uint16_t white = graphic.SystemSheet.Colors[SystemIndex::White];
    // Every case fits the rule that the colon shows when frames % 60 ≥ 30: 3570 leaves 30 and
    // shows it, while 3569 leaves 29 and hides it.
    for (auto [frames, colon] : {std::pair{3599, true}, {3570, true}, {3569, false}, {0, false}, {30, true}}) {
        TDuvizaBoard board = Screen(48, 16, 0);
        graphic.DrawTimer(board, 0, 0, frames);
        // The check reads pixel (19, 5), which falls on the colon.
        EXPECT_EQ(board.ScanLine(5)[16 + 3] == white, colon) << frames;
    }
    // Past 99 minutes and below 0 nothing is drawn from outside the digits.
    TDuvizaBoard board = Screen(64, 16, 0);
    // 100 * 3600 frames is 100 minutes, and -61 is below zero; neither call has an expectation and
    // each only has to return.
    graphic.DrawTimer(board, 0, 0, 100 * 3600);
    graphic.DrawTimer(board, 0, 0, -61);
}

TEST_F(SystemGraphic, IconsCycleThroughTheirFrames)
{
    // The counter advances the frame every 20 counts through 0, 1, 2, 1 and then repeats, so 60
    // gives frame 1 and 80 gives 0 again; -1 gives 0.
    for (auto [counter, frame] : {std::pair{0, 0}, {19, 0}, {20, 1}, {40, 2}, {59, 2}, {60, 1}, {80, 0}, {-1, 0}}) {
        for (int row = 0; row < 2; ++row) {
            TDuvizaBoard board = Screen(16, 16, 0);
            row == 0 ? graphic.DrawIcon(board, 0, 0, counter) : graphic.DrawIcon2(board, 0, 0, counter);
            // The three frames of each icon row are consecutive System2 indices, so row 1 starts 3
            // after IconFirst.
            const int index = System2Index::IconFirst + 3 * row + frame;
            // The diamond's centre, or the ring's right edge.
            const int x = row == 0 ? 8 : 8 + 2 + 2 * frame, y = row == 0 ? 8 : 7;
            EXPECT_EQ(board.ScanLine(y)[x], graphic.System2Sheet.Colors[index]) << counter << " row " << row;
        }
    }
}

TEST_F(SystemGraphic, NumbersArrowsIndicatorsAndShadow)
{
    // A minus sign takes a place but has no picture.
    TDuvizaBoard negative = Screen(40, 16, 0), positive = Screen(40, 16, 0);
    // -5 drawn at x 0 equals 5 drawn at x 8, because the minus takes 8 pixels and draws nothing.
    graphic.DrawNumber(negative, 0, 0, -5);
    graphic.DrawNumber(positive, 8, 0, 5);
    EXPECT_TRUE(std::equal(negative.Pixels().begin(), negative.Pixels().end(), positive.Pixels().begin()));
    TDuvizaBoard big = Screen(96, 16, 0);
    // INT_MIN has no positive counterpart in int; the call only has to return.
    graphic.DrawNumber(big, 0, 0, INT_MIN);

    TDuvizaBoard board = Screen(64, 64, 0);
    graphic.DrawUpArrow(board, 0, 0);
    graphic.DrawDownArrow(board, 20, 0);
    EXPECT_EQ(board.ScanLine(4)[8], graphic.SystemSheet.Colors[SystemIndex::ArrowUp]);
    EXPECT_EQ(board.ScanLine(4)[28], graphic.SystemSheet.Colors[SystemIndex::ArrowDown]);
    EXPECT_EQ(board.ScanLine(0)[0], 0) << "index 0 is not drawn";
    // With these arguments the pixel at (44, 4) takes index IndicatorFirst + 6.
    graphic.DrawIndicator(board, 40, 0, 2, 1);
    EXPECT_EQ(board.ScanLine(4)[44], graphic.SystemSheet.Colors[SystemIndex::IndicatorFirst + 4 + 2]);

    // Opacity must be back at 255 after each shadow, including for the out-of-range values 100000
    // and -100.
    graphic.DrawAirshipShadow(board, 0, 30, 100000);
    EXPECT_EQ(board.ScanLine(38)[8], graphic.SystemSheet.Colors[SystemIndex::AirshipInner]);
    EXPECT_EQ(graphic.SystemSheet.Opacity, 255);
    graphic.DrawAirshipShadow(board, 20, 30, -100);
    EXPECT_EQ(graphic.SystemSheet.Opacity, 255);

    // The builder fixes the colour that BackgroundColor reports.
    EXPECT_EQ(graphic.BackgroundColor(), kBuilderBackgroundColor);
}

// ---- Reference pictures --------------------------------------------------------------------------------

// A window of the system graphic drawn onto the board at (x, y).
void PutWindow(TDuvizaBoard& board, const TDuvizaSheet& window, int x, int y)
{
    // The cast lets the helper take windows handed back as references and switch on their
    // transparency before they are drawn onto the board.
    TDuvizaSheet& sheet = const_cast<TDuvizaSheet&>(window);
    sheet.Transparent = true;
    board.Draw(x, y, sheet, sheet.BoundsRect());
}

// keep owns every window, and the unique_ptr indirection keeps each returned reference valid when
// the vector grows.
TDuvizaSheet& NewWindow(TLcfSystemGraphic& graphic, std::vector<std::unique_ptr<TDuvizaSheet>>& keep, int w, int h)
{
    keep.push_back(std::make_unique<TDuvizaSheet>(w, h));
    TDuvizaSheet& sheet = *keep.back();
    // The window takes the system palette, and UpdateColors then derives its colours from it.
    sheet.Palette = graphic.SystemSheet.Palette;
    sheet.UpdateColors();
    graphic.DrawWindow(sheet, 0, 0, w, h);
    return sheet;
}

TEST_F(SystemGraphic, GoldenTwentyColours)
{
    TDuvizaBoard board = Screen(320, 240, graphic.BackgroundColor());
    std::vector<std::unique_ptr<TDuvizaSheet>> keep;
    TDuvizaSheet& window = NewWindow(graphic, keep, 320, 176);
    for (int c = 0; c < 20; ++c) {
        const std::string text = "Colour " + std::to_string(c) + " \x82\xa0\x8a\xbf";
        // Two columns 156 pixels apart hold ten rows 16 pixels apart, so colour 13 is drawn at
        // (164, 56).
        graphic.DrawText(window, 8 + 156 * (c / 10), 8 + 16 * (c % 10), text, c);
    }
    PutWindow(board, window, 0, 32);
    // The finished board is compared with the stored picture named "system_text_colours".
    EXPECT_TRUE(test::MatchesGolden("system_text_colours", board.Pixels(), 320, 240));
}

TEST_F(SystemGraphic, GoldenMixedText)
{
    graphic.TiledBackground = true;
    TDuvizaBoard board = Screen(320, 240, graphic.BackgroundColor());
    std::vector<std::unique_ptr<TDuvizaSheet>> keep;
    TDuvizaSheet& window = NewWindow(graphic, keep, 320, 80);
    // ASCII; half-width katakana; hiragana and katakana; kanji and marks; extra glyphs and the codes.
    graphic.DrawText(window, 8, 8, "Lumina 0.1: ASCII ~ !?@#[]{}", 0);
    graphic.DrawText(window, 8, 24, "\xb6\xc0\xb6\xc5 \xca\xdd\xb6\xb8 \xa1\xa2\xa3\xa4\xa5", 1);
    graphic.DrawText(window, 8, 40, "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\x81\x41\x83\x4a\x83\x5e\x83\x4a\x83\x69\x81\x42", 0);
    graphic.DrawText(window, 8, 56, "\x8a\xbf\x8e\x9a\x95\x5c\x8e\xa6 $A$b$$ \x81\x99\x81\x9a\x81\xa0 \xf0\x40", 2);
    PutWindow(board, window, 0, 80);
    EXPECT_TRUE(test::MatchesGolden("system_text_mixed", board.Pixels(), 320, 240));
}

TEST_F(SystemGraphic, GoldenNarrowWindows)
{
    TDuvizaBoard board = Screen(160, 64, graphic.BackgroundColor());
    std::vector<std::unique_ptr<TDuvizaSheet>> keep;
    PutWindow(board, NewWindow(graphic, keep, 16, 16), 8, 8);    // corners only
    PutWindow(board, NewWindow(graphic, keep, 16, 48), 32, 8);   // corners and side edges
    PutWindow(board, NewWindow(graphic, keep, 40, 24), 56, 8);
    PutWindow(board, NewWindow(graphic, keep, 52, 36), 104, 8);
    TDuvizaSheet& cursorWindow = NewWindow(graphic, keep, 52, 12);
    // Cursor frame 1 covers the whole 52 × 12 window.
    graphic.DrawCursor(cursorWindow, Bounds(0, 0, 52, 12), 1);
    PutWindow(board, cursorWindow, 104, 48);
    EXPECT_TRUE(test::MatchesGolden("system_window_narrow", board.Pixels(), 160, 64));
}

TEST_F(SystemGraphic, GoldenGaugesAndTimer)
{
    TDuvizaBoard board = Screen(200, 96, graphic.BackgroundColor());
    // Empty, partial and full fills are drawn side by side for each gauge type.
    const int fills[] = {0, 12, 25};
    for (int type = 0; type < 3; ++type)
        for (int k = 0; k < 3; ++k) graphic.DrawGauge(board, 24 + 64 * k, 4 + 18 * type, type, fills[k]);
    for (int k = 0; k < 3; ++k) graphic.DrawGaugeBack(board, 24 + 64 * k, 58, fills[k]);
    graphic.DrawTimer(board, 8, 78, 3599);
    // A ten-digit number checks the widest positive value the test draws.
    graphic.DrawNumber(board, 64, 78, 1234567890);
    graphic.DrawIcon(board, 160, 78, 20);
    graphic.DrawIcon2(board, 178, 78, 40);
    EXPECT_TRUE(test::MatchesGolden("system_gauges_timer", board.Pixels(), 200, 96));
}

}  // namespace
}  // namespace lumina
