// The character-sheet cache: lookup ignoring letter case, loading and its errors, the release of unused
// sheets, the cell layout, bush modes with their opacities, grey and flash, and golden pictures.
#include "graphics/GR_CharSet.h"

#include "platform/Assertion.h"
#include "platform/AtomicFile.h"
#include "support/golden/Golden.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/GameFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumina {
namespace {

class CharSetGraphic : public testing::Test {
protected:
    // CharSet/NAME.png of the game: the generated sheet, or a small picture for the cache tests.
    void WriteSheet(const std::string& name, bool generated = true)
    {
        test::WriteBytes(game.File("CharSet/" + name + ".png"),
                         test::EncodePng(generated ? test::CharSetSheet() : test::PatternBitmap(8, 8)));
    }
    std::string Name(int i) { return "Sheet" + std::to_string(i); }
    // Caches `count` small sheets named Sheet0 …, all of them unused.
    void CacheUnused(int count)
    {
        for (int i = 0; i < count; ++i) {
            WriteSheet(Name(i), false);
            graphic.AcquireSheet(Name(i));
        }
        graphic.MarkAllUnused();
    }
    std::vector<std::string> Names(std::initializer_list<int> numbers)
    {
        std::vector<std::string> names;
        for (int i : numbers) names.push_back(Name(i));
        return names;
    }

    test::TGameFolders folders;
    const test::TTempDir& game = folders.Game();
    TLcfCharSetGraphic graphic;
};

TEST_F(CharSetGraphic, NamesDifferingInLetterCaseShareOneSheet)
{
    WriteSheet("Hero");
    EXPECT_EQ(graphic.AcquireSheet("Hero"), 0);
    EXPECT_EQ(graphic.AcquireSheet("HERO"), 0);
    EXPECT_EQ(graphic.AcquireSheet("hero"), 0);
    EXPECT_EQ(graphic.Count(), 1);
    EXPECT_EQ(graphic.IndexOf("hErO"), 0);
    EXPECT_EQ(graphic.IndexOf("Hero2"), -1);
    EXPECT_EQ(graphic.IndexOf("Her"), -1);
    const TDuvizaSheet& sheet = graphic.SheetAt(0);
    EXPECT_EQ(sheet.Width(), kCharSetWidth);
    EXPECT_EQ(sheet.Height(), kCharSetHeight);
    EXPECT_EQ(sheet.ScanLine(6)[16], test::CharSetCellIndex(0, 0, 0));
}

TEST(CharSetNames, CaseIsFoldedOnlyInSingleByteCharacters)
{
    EXPECT_TRUE(SameCharSetName("Hero_1", "hERO_1"));
    EXPECT_FALSE(SameCharSetName("Hero", "Hero "));
    // 0x83 0x61 and 0x83 0x41 are two different double-byte characters.
    EXPECT_FALSE(SameCharSetName("\x83\x61x", "\x83\x41x"));
    EXPECT_TRUE(SameCharSetName("\x83\x61x", "\x83\x61X"));
}

TEST_F(CharSetGraphic, SmallerPicturesLeaveTheRestOfTheSheetEmpty)
{
    WriteSheet("Small", false);  // 8 × 8
    const TDuvizaSheet& sheet = graphic.SheetAt(graphic.AcquireSheet("Small"));
    EXPECT_EQ(sheet.Width(), kCharSetWidth);
    EXPECT_NE(sheet.ScanLine(7)[7], 0);
    EXPECT_EQ(sheet.ScanLine(7)[8], 0);
    EXPECT_EQ(sheet.ScanLine(8)[0], 0);
}

TEST_F(CharSetGraphic, AnEmptyNameGivesAClearedSheetWithoutAFile)
{
    EXPECT_EQ(graphic.AcquireSheet(""), 0);
    EXPECT_EQ(graphic.AcquireSheet(""), 0);
    const TDuvizaSheet& sheet = graphic.SheetAt(0);
    EXPECT_EQ(sheet.Width(), kCharSetWidth);
    EXPECT_TRUE(std::all_of(sheet.Pixels().begin(), sheet.Pixels().end(), [](uint8_t p) { return p == 0; }));
    // Drawn with Transparent set, it leaves the board as it was.
    TDuvizaBoard board(30, 40);
    board.FillRect(board.BoundsRect(), 0x336699);
    const std::vector<uint16_t> before(board.Pixels().begin(), board.Pixels().end());
    graphic.Transparent = 1;
    graphic.DrawCharacter(board, 15, 40, 0, 0, 2, 1, 0);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), board.Pixels().begin()));
}

TEST_F(CharSetGraphic, AMissingSheetRaisesTheLoadingErrorAndCachesNothing)
{
    WriteSheet("Hero");
    graphic.AcquireSheet("Hero");
    EXPECT_THROW(graphic.AcquireSheet("Nobody"), EFOpenError);
    EXPECT_EQ(graphic.Count(), 1);
    EXPECT_EQ(graphic.IndexOf("Nobody"), -1);
    // A broken picture raises too.
    test::WriteBytes(game.File("CharSet/Broken.png"), std::vector<uint8_t>{0x89, 'P', 'N', 'G', 1, 2, 3});
    EXPECT_ANY_THROW(graphic.AcquireSheet("Broken"));
    EXPECT_EQ(graphic.Count(), 1);
}

TEST_F(CharSetGraphic, ReleaseUnusedKeepsTheLimitAndTheLastEntry)
{
    // 25 unused sheets: the first six go, down to 19, and the last one stays.
    CacheUnused(25);
    graphic.ReleaseUnused();
    ASSERT_EQ(graphic.Count(), 19);
    EXPECT_EQ(graphic.CharSetNames().front(), Name(6));
    EXPECT_EQ(graphic.CharSetNames().back(), Name(24));
    EXPECT_EQ(graphic.CharSetSheets().size(), 19u);
    EXPECT_EQ(graphic.CharSetUsed().size(), 19u);
}

TEST_F(CharSetGraphic, ReleaseUnusedSkipsUsedSheets)
{
    CacheUnused(22);
    graphic.AcquireSheet(Name(0));
    graphic.AcquireSheet(Name(3));
    graphic.ReleaseUnused();
    std::vector<std::string> expected = Names({0, 3});
    for (int i = 5; i < 22; ++i) expected.push_back(Name(i));
    EXPECT_EQ(graphic.CharSetNames(), expected);
    EXPECT_EQ(graphic.CharSetUsed()[0], true);
    EXPECT_EQ(graphic.CharSetUsed()[2], false);
}

TEST_F(CharSetGraphic, ReleaseUnusedLeavesSmallCachesAndTheLastEntryAlone)
{
    CacheUnused(19);
    graphic.ReleaseUnused();
    EXPECT_EQ(graphic.Count(), 19);

    // All used but the last: the walk never reaches it.
    graphic.Clear();
    CacheUnused(25);
    for (int i = 0; i < 24; ++i) graphic.AcquireSheet(Name(i));
    graphic.ReleaseUnused();
    EXPECT_EQ(graphic.Count(), 25);
}

TEST_F(CharSetGraphic, ClearFreesEverythingAndResetsTheSettings)
{
    CacheUnused(3);
    graphic.Transparent = 1;
    graphic.Translucency = 4;
    graphic.Grey = true;
    graphic.Clear();
    EXPECT_EQ(graphic.Count(), 0);
    EXPECT_TRUE(graphic.CharSetSheets().empty());
    EXPECT_TRUE(graphic.CharSetUsed().empty());
    EXPECT_EQ(graphic.Transparent, 0);
    EXPECT_EQ(graphic.Translucency, 0);
    EXPECT_FALSE(graphic.Grey);
}

TEST_F(CharSetGraphic, UnknownSheetIndexesAreAssertionFailures)
{
    TDuvizaBoard board(32, 32);
    EXPECT_THROW(graphic.SheetAt(0), EAssertionFailed);
    EXPECT_THROW(graphic.DrawCharacter(board, 16, 32, 0, 0, 0, 0, 0), EAssertionFailed);
    graphic.AcquireSheet("");
    EXPECT_THROW(graphic.SheetAt(-1), EAssertionFailed);
    EXPECT_THROW(graphic.SheetAt(1), EAssertionFailed);
}

// ---- drawing ----

class CharSetDrawing : public CharSetGraphic {
protected:
    void SetUp() override
    {
        WriteSheet("Cells");
        index = graphic.AcquireSheet("Cells");
        graphic.Transparent = 1;
    }
    // The cell a draw at (12, 32) of a 24 × 32 board showed, read from its body pixel; {-1, -1, -1} for none.
    std::array<int, 3> DrawnCell(int character, int facing, int frame)
    {
        TDuvizaBoard board(kCharCellWidth, kCharCellHeight);
        graphic.DrawCharacter(board, 12, 32, index, character, facing, frame, 0);
        const uint16_t pixel = board.ScanLine(test::kCharSetBodyPixel.Y)[test::kCharSetBodyPixel.X];
        for (int c = 0; c < kCharSetCharacters; ++c)
            for (int d = 0; d < kCharSetFacings; ++d)
                for (int f = 0; f < 3; ++f)
                    if (pixel == test::CharSetColor(test::CharSetCellIndex(c, d, f))) return {c, d, f};
        return {-1, -1, -1};
    }
    int index = 0;
};

TEST_F(CharSetDrawing, EveryCellIsFoundByCharacterFacingAndFrame)
{
    for (int c = 0; c < kCharSetCharacters; ++c)
        for (int d = 0; d < kCharSetFacings; ++d)
            for (int f = 0; f < 3; ++f) EXPECT_EQ(DrawnCell(c, d, f), (std::array{c, d, f})) << c << d << f;
}

TEST_F(CharSetDrawing, OutOfRangeFramesFacingsAndCharacters)
{
    const struct {
        int Character, Facing, Frame;
        std::array<int, 3> Drawn;
    } cases[] = {
        {5, 2, 3, {5, 2, 1}},    // the walking cycle's fourth frame is the middle one
        {5, 2, 4, {5, 2, 1}},    // a frame past the cycle: the middle column
        {5, 2, -1, {5, 2, 1}},
        {5, 4, 0, {5, 0, 0}},    // a facing outside 0–3: row 0
        {5, -1, 2, {5, 0, 2}},
        {8, 2, 1, {-1, -1, -1}},  // a character outside 0–7: nothing
        {-1, 2, 1, {-1, -1, -1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DrawnCell(c.Character, c.Facing, c.Frame), c.Drawn) << c.Character << " " << c.Facing << " " << c.Frame;
}

TEST_F(CharSetDrawing, TheCellIsCentredOnXWithItsBottomAtY)
{
    TDuvizaBoard board(100, 100);
    graphic.DrawCharacter(board, 50, 70, index, 0, 0, 0, 0);
    // Column 2 of the cell carries its rows.
    EXPECT_EQ(board.ScanLine(38)[40], test::CharSetColor(test::kCharSetRowCode));
    EXPECT_EQ(board.ScanLine(69)[40], test::CharSetColor(test::kCharSetRowCode + 31));
    EXPECT_EQ(board.ScanLine(70)[40], 0);
    EXPECT_EQ(board.ScanLine(37)[40], 0);
    EXPECT_EQ(board.ScanLine(44)[38 + test::kCharSetBodyPixel.X], test::CharSetColor(test::CharSetCellIndex(0, 0, 0)));
}

TEST_F(CharSetDrawing, TransparentDecidesWhetherTheHolesShowTheBoard)
{
    for (const uint8_t transparent : {0, 1}) {
        TDuvizaBoard board(24, 32);
        board.FillRect(board.BoundsRect(), 0xFFFFFF);
        graphic.Transparent = transparent;
        graphic.DrawCharacter(board, 12, 32, index, 1, 1, 1, 0);
        const uint16_t hole = board.ScanLine(test::kCharSetHole.Top)[test::kCharSetHole.Left];
        EXPECT_EQ(hole, transparent ? 0xFFFF : 0) << int{transparent};
        EXPECT_EQ(graphic.SheetAt(index).Transparent, transparent != 0);
    }
}

// Bush modes and translucency against the board's own drawing at the expected opacities: the top rows
// (down to `split`) at the full opacity, the rest at the half one.
TEST_F(CharSetDrawing, BushModesSplitTheCellAtTheirOpacities)
{
    const struct {
        int Mode, Translucency;
        int Split, Full, Half;  // Split: cell rows drawn at Full; the rest at Half
    } cases[] = {
        {0, 0, 32, 255, 127}, {1, 0, 21, 255, 127}, {2, 0, 16, 255, 127}, {3, 0, 0, 255, 127},
        {1, 3, 21, 165, 82},  {3, 7, 0, 45, 22},     {1, 8, 21, 15, 7},    {2, 8, 16, 15, 7},
        {0, 9, 32, 0, 0},     {1, 100, 21, 0, 0},    {0, -2, 32, 255, 127},
        {4, 0, 32, 0, 0},     {-1, 0, 32, 0, 0},  // other modes draw nothing
    };
    const TRect cell = CharCellRect(6, 3, 2);
    for (const auto& c : cases) {
        TDuvizaBoard board(320, 240), expected(320, 240);
        for (TDuvizaBoard* b : {&board, &expected}) b->FillRect(b->BoundsRect(), 0x40A040);
        graphic.Translucency = c.Translucency;
        graphic.DrawCharacter(board, 60, 100, index, 6, 3, 2, c.Mode);

        TDuvizaSheet& sheet = graphic.SheetAt(index);
        auto reference = [&](int from, int to, int opacity) {
            if (from >= to || opacity == 0) return;
            sheet.Opacity = opacity;
            expected.Draw(48, 68 + from, sheet, TRect{cell.Left, cell.Top + from, cell.Right, cell.Top + to});
        };
        reference(0, c.Split, c.Full);
        reference(c.Split, 32, c.Half);
        for (int y = 0; y < 240; ++y)
            ASSERT_TRUE(std::equal(board.ScanLine(y), board.ScanLine(y) + 320, expected.ScanLine(y)))
                << "mode " << c.Mode << " translucency " << c.Translucency << " board row " << y;
    }
    graphic.Translucency = 0;
}

TEST_F(CharSetDrawing, BushModeOneAtY100)
{
    // Rows 0–20 of the cell on board rows 68–88 at full opacity, rows 21–31 on 89–99 blended.
    TDuvizaBoard board(320, 240);
    graphic.DrawCharacter(board, 60, 100, index, 0, 2, 0, 1);
    const int column = 48 + test::kCharSetCodeColumn;
    for (int row = 0; row < 32; ++row) {
        const uint16_t exact = test::CharSetColor(static_cast<uint8_t>(test::kCharSetRowCode + row));
        const uint16_t pixel = board.ScanLine(68 + row)[column];
        if (row <= 20) EXPECT_EQ(pixel, exact) << row;
        else EXPECT_NE(pixel, exact) << row;
        EXPECT_NE(pixel, 0) << row;
    }
    EXPECT_EQ(board.ScanLine(67)[column], 0);
    EXPECT_EQ(board.ScanLine(100)[column], 0);
}

TEST_F(CharSetDrawing, GreySetsTheSaturationOfEachDraw)
{
    TDuvizaBoard board(24, 32);
    graphic.Grey = true;
    graphic.DrawCharacter(board, 12, 32, index, 2, 1, 0, 0);
    EXPECT_EQ(graphic.SheetAt(index).ToneA.Saturation, 0);
    const uint16_t p = board.ScanLine(test::kCharSetBodyPixel.Y)[test::kCharSetBodyPixel.X];
    const int r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    EXPECT_LE(std::abs(2 * r - g), 1) << std::hex << p;
    EXPECT_LE(std::abs(r - b), 1) << std::hex << p;
    graphic.Grey = false;
    graphic.DrawCharacter(board, 12, 32, index, 2, 1, 0, 0);
    EXPECT_EQ(graphic.SheetAt(index).ToneA.Saturation, 100);
    EXPECT_EQ(board.ScanLine(test::kCharSetBodyPixel.Y)[test::kCharSetBodyPixel.X],
              test::CharSetColor(test::CharSetCellIndex(2, 1, 0)));
}

// ---- golden pictures ----

// A board with a pattern under the characters, so that holes and translucency show.
TDuvizaBoard PatternedBoard(int width, int height)
{
    TDuvizaBoard board(width, height);
    for (int y = 0; y < height; y += 8)
        for (int x = 0; x < width; x += 8)
            board.FillRect(Bounds(x, y, 8, 8), ((x + y) / 8) % 2 ? 0x3060A0 : 0xC0B070);
    return board;
}

TEST_F(CharSetDrawing, GoldenEveryCell)
{
    // Each character as a block of four frame columns (0, 1, 2, 3) by four facing rows.
    TDuvizaBoard board = PatternedBoard(4 * 4 * kCharCellWidth, 2 * 4 * kCharCellHeight);
    for (int c = 0; c < kCharSetCharacters; ++c)
        for (int d = 0; d < kCharSetFacings; ++d)
            for (int f = 0; f < kCharSetFrames; ++f) {
                const int left = (c % 4) * 4 * kCharCellWidth + f * kCharCellWidth;
                const int top = (c / 4) * 4 * kCharCellHeight + d * kCharCellHeight;
                graphic.DrawCharacter(board, left + 12, top + 32, index, c, d, f, 0);
            }
    EXPECT_TRUE(test::MatchesGolden("charset_cells", board.Pixels(), board.Width(), board.Height()));
}

TEST_F(CharSetDrawing, GoldenBushModesAndTranslucency)
{
    // Columns: bush modes 0–3; rows: translucency 0, 3, 7.
    TDuvizaBoard board = PatternedBoard(4 * 32, 3 * 40);
    const int levels[] = {0, 3, 7};
    for (int row = 0; row < 3; ++row)
        for (int mode = 0; mode < 4; ++mode) {
            graphic.Translucency = levels[row];
            graphic.DrawCharacter(board, mode * 32 + 16, row * 40 + 36, index, 4, 2, 1, mode);
        }
    EXPECT_TRUE(test::MatchesGolden("charset_bush", board.Pixels(), board.Width(), board.Height()));
}

TEST_F(CharSetDrawing, GoldenFlash)
{
    // A flash of 30 fading over three frames as a character's does (30, 20, 10, 0 over the columns):
    // white, then red over bush mode 2.
    TDuvizaBoard board = PatternedBoard(4 * 32, 2 * 40);
    TDuvizaSheet& sheet = graphic.SheetAt(index);
    const int strengths[] = {30, 20, 10, 0};
    for (int i = 0; i < 4; ++i) {
        sheet.ToneA.SetBlend(31, 31, 31, strengths[i], true);
        graphic.DrawCharacter(board, i * 32 + 16, 36, index, 3, 2, 0, 0);
        sheet.ToneA.SetBlend(31, 0, 0, strengths[i], true);
        graphic.DrawCharacter(board, i * 32 + 16, 76, index, 3, 1, 0, 2);
    }
    sheet.ToneA.SetBlend(0, 0, 0, 0, true);
    EXPECT_TRUE(test::MatchesGolden("charset_flash", board.Pixels(), board.Width(), board.Height()));
}

TEST_F(CharSetDrawing, GoldenGrey)
{
    // Grey beside the colours, opaque and with bush mode 3 and translucency 3; then under a red tint.
    TDuvizaBoard board = PatternedBoard(4 * 32, 2 * 40);
    for (int i = 0; i < 4; ++i) {
        graphic.Grey = i % 2 == 1;
        graphic.Translucency = i < 2 ? 0 : 3;
        graphic.DrawCharacter(board, i * 32 + 16, 36, index, 7, 2, 1, i < 2 ? 0 : 3);
    }
    graphic.SheetAt(index).ToneB.SetTone(150, 80, 80, 100, true);
    for (int i = 0; i < 4; ++i) {
        graphic.Grey = i % 2 == 1;
        graphic.DrawCharacter(board, i * 32 + 16, 76, index, 7, i, 0, 0);
    }
    graphic.SheetAt(index).ToneB.ResetTone(true);
    EXPECT_TRUE(test::MatchesGolden("charset_grey", board.Pixels(), board.Width(), board.Height()));
}

}  // namespace
}  // namespace lumina
