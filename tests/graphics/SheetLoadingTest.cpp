// Loading pictures into sheets: from bitmaps with origin and size rules, from files with and without
// raising errors, and the pictures built into the program.
#include "graphics/DuvizaImage.h"
#include "graphics/DuvizaResources.h"
#include "graphics/DuvizaXyz.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/TempDir.h"

#include <gtest/gtest.h>

#include <set>

namespace lumina {
namespace {

// Checks every pixel but samples a single palette entry and colour slot, entry 7.
void ExpectCleared(const TDuvizaSheet& sheet)
{
    EXPECT_TRUE(std::all_of(sheet.Pixels().begin(), sheet.Pixels().end(), [](uint8_t p) { return p == 0; }));
    EXPECT_EQ(sheet.Palette[7], TPaletteEntry{});
    EXPECT_EQ(sheet.Colors[7], 0);
}

TEST(LoadFromBitmap, AutoSizeTakesTheBitmapsSizeAndItsColours)
{
    const TBitmap bitmap = test::PatternBitmap(21, 11);
    // With AutoSize set, the starting 5×5 size is replaced by the bitmap's.
    TDuvizaSheet sheet(5, 5);
    sheet.AutoSize = true;
    sheet.LoadFromBitmap(bitmap, 0, 0);
    ASSERT_EQ(sheet.Width(), 21);
    ASSERT_EQ(sheet.Height(), 11);
    // Reads 21*11 = 231 bytes from ScanLine(0) onward as one run, so this passes only if the
    // bitmap's rows lie back to back.
    EXPECT_TRUE(std::equal(sheet.Pixels().begin(), sheet.Pixels().end(), bitmap.ScanLine(0)));
    EXPECT_EQ(sheet.Palette[9], bitmap.Palette[9]);
    EXPECT_EQ(sheet.Colors[9], Rgb565(9, 77, 246));  // UpdateColors ran
}

TEST(LoadFromBitmap, ASmallerSheetTakesTheOverlapFromTheOrigin)
{
    const TBitmap bitmap = test::PatternBitmap(10, 8);
    const struct {
        int X, Y, Width, Height;  // origin, and the sheet's size
    } cases[] = {{0, 0, 4, 3}, {3, 2, 4, 3}, {8, 7, 4, 3}, {0, 0, 30, 30}};
    for (const auto& c : cases) {
        TDuvizaSheet sheet(c.Width, c.Height);
        sheet.LoadFromBitmap(bitmap, c.X, c.Y);
        for (int y = 0; y < c.Height; ++y)
            for (int x = 0; x < c.Width; ++x) {
                // Pixels past the bitmap's edge must stay 0. With origin 8,7 and a 4×3 sheet, only
                // x 0..1 of row 0 are copied.
                const bool inside = c.X + x < 10 && c.Y + y < 8;
                ASSERT_EQ(sheet.ScanLine(y)[x], inside ? bitmap.ScanLine(c.Y + y)[c.X + x] : 0)
                    << c.X << "," << c.Y << " at " << x << "," << y;
            }
    }
}

TEST(LoadFromBitmap, AnOriginOutsideTheBitmapCopiesNoPixelsButThePalette)
{
    const TBitmap bitmap = test::PatternBitmap(6, 6);
    // Origins equal to the width or height, negative ones and very large ones all count as
    // outside.
    for (auto [x, y] : {std::pair{6, 0}, {0, 6}, {-1, 0}, {0, -3}, {1000000, 1000000}}) {
        TDuvizaSheet sheet(4, 4);
        sheet.LoadFromBitmap(bitmap, x, y);
        EXPECT_TRUE(std::all_of(sheet.Pixels().begin(), sheet.Pixels().end(), [](uint8_t p) { return p == 0; }));
        // The palette is still taken, even though no pixel is.
        EXPECT_EQ(sheet.Palette[3], bitmap.Palette[3]);
    }
}

TEST(LoadFromFile, ErrorsPassOnOnlyWhenAsked)
{
    test::TTempDir dir;
    TBitmap rgb;
    rgb.SetSize(4, 4, 24);
    test::WriteBytes(dir.File("rgb.png"), test::EncodePng(rgb));
    test::WriteBytes(dir.File("good.xyz"), WriteXyz(test::PatternBitmap(4, 4)));
    // A real PNG signature followed by junk, so it fails inside the PNG decoder rather than at
    // format detection.
    dir.Write("broken.png", "\x89PNG\r\n\x1a\n....");
    const struct {
        const char* File;
        std::string Message;
    } cases[] = {
        {"missing.png", "Cannot open file \"" + dir.File("missing.png") + "\". No such file or directory"},
        {"rgb.png", kInvalidImageFormat},
        {"broken.png", kPngInvalid},
    };
    for (const auto& c : cases) {
        TDuvizaSheet sheet;
        sheet.AutoSize = true;
        // Each case first loads a good 4×4 picture, so a failed load is seen to clear what was
        // there.
        sheet.LoadFromFile(dir.File("good.xyz"), true);
        try {
            sheet.LoadFromFile(dir.File(c.File), true);
            ADD_FAILURE() << c.File << " loaded";
        } catch (const std::exception& e) {
            EXPECT_EQ(e.what(), c.Message);
        }
        sheet.LoadFromFile(dir.File("good.xyz"), true);
        // With false, the same failure raises nothing but still clears the pixels and palette,
        // while the 4×4 size stays.
        sheet.LoadFromFile(dir.File(c.File), false);
        EXPECT_EQ(sheet.Width(), 4) << "the size is kept";
        ExpectCleared(sheet);
    }
    // An empty path clears and loads nothing.
    TDuvizaSheet sheet;
    sheet.AutoSize = true;
    // This overload takes an origin: sheet pixel (0,0) must be bitmap pixel (1,1).
    sheet.LoadFromFile(dir.File("good.xyz"), 1, 1, true);
    EXPECT_EQ(sheet.ScanLine(0)[0], test::PatternBitmap(4, 4).ScanLine(1)[1]);
    sheet.LoadFromFile("", true);
    ExpectCleared(sheet);
}

TEST(Resources, MissingOrWrongKindsOfResources)
{
    const std::vector<uint8_t> xyz = WriteXyz(test::PatternBitmap(3, 3));
    // One resource of the xyz kind, stored under the upper-case name.
    const TResource resources[] = {{kResourceXyz, "PIC", xyz}};
    const TResourceModule module(resources);
    TDuvizaSheet sheet;
    sheet.AutoSize = true;
    sheet.LoadFromXyzResource(module, "pic", true);  // names ignore letter case
    EXPECT_EQ(sheet.Width(), 3);
    // LoadFromResource wants a bitmap resource, so an xyz one of the same name raises.
    EXPECT_THROW(sheet.LoadFromResource(module, "PIC", true), std::runtime_error);  // not a bitmap resource
    EXPECT_THROW(sheet.LoadFromXyzResource(module, "NONE", true), std::runtime_error);
    // A missing resource with false clears the sheet instead of raising.
    sheet.LoadFromXyzResource(module, "NONE", false);
    ExpectCleared(sheet);
}

TEST(BuiltinPictures, TheLogoAndTheExtraGlyphsLoad)
{
    // No AutoSize: the logo is loaded into a fixed 320×240 sheet.
    TDuvizaSheet logo(320, 240);
    logo.LoadFromXyzResource(MainModule(), "LOGO1", true);
    std::set<uint8_t> used(logo.Pixels().begin(), logo.Pixels().end());
    // More than 16 distinct indices, so the pixels were really filled.
    EXPECT_GT(used.size(), 16u) << "a picture, not a blank";

    TDuvizaSheet glyphs;
    glyphs.AutoSize = true;
    glyphs.LoadFromResource(MainModule(), "EXFONT", true);
    ASSERT_EQ(glyphs.Width(), 156);
    // 156×48 is 13 columns by 4 rows of 12×12 cells.
    ASSERT_EQ(glyphs.Height(), 48);
    // 13 × 4 glyphs, each drawn in one colour on black, none empty.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 13; ++column) {
            int set = 0;
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 12; ++x) {
                    const uint8_t index = glyphs.ScanLine(12 * row + y)[12 * column + x];
                    const TPaletteEntry colour = glyphs.Palette[index];
                    const bool black = colour == TPaletteEntry{}, white = colour == TPaletteEntry{255, 255, 255, 0};
                    ASSERT_TRUE(black || white) << "glyph " << column << "," << row;
                    // Counts the white pixels of the cell; each glyph needs more than 10.
                    set += white;
                }
            // Rows 0–1 label capitals and rows 2–3 small letters; row 1 column 0 gives 'A'+13 =
            // 'N', row 3 column 12 gives 'a'+25 = 'z'.
            EXPECT_GT(set, 10) << "glyph " << char((row < 2 ? 'A' : 'a') + 13 * (row % 2) + column);
        }
}

}  // namespace
}  // namespace lumina
