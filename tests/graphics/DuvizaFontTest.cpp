// The 12-pixel font: coverage of the Shift-JIS character set, single bytes of both code pages, the glyph
// cache, and fonts whose files are missing or broken.
#include "graphics/DuvizaFont.h"

#include "platform/Process.h"
#include "support/process/TempDir.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>
#include <iconv.h>

#include <bit>
#include <cstdio>

namespace lumina {
namespace {

// The Unicode character of Shift-JIS bytes as iconv sees them, or 0.
char32_t Cp932ToUnicode(const uint8_t* bytes, size_t count)
{
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    char in[2] = {static_cast<char>(bytes[0]), count > 1 ? static_cast<char>(bytes[1]) : '\0'};
    char* inPtr = in;
    size_t inLeft = count;
    uint8_t out[8] = {};
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || sizeof out - outLeft != 4) return 0;
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

// Whether a font file holds a character, asked of FreeType directly.
class TFontProbe {
public:
    explicit TFontProbe(const std::string& path)
    {
        FT_Init_FreeType(&library_);
        if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) face_ = nullptr;
    }
    ~TFontProbe()
    {
        if (face_) FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    bool Open() const { return face_ != nullptr; }
    bool Holds(char32_t ch) const { return face_ && FT_Get_Char_Index(face_, ch) != 0; }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

int Width(const TGlyphMask& mask)
{
    int width = 0;
    for (uint16_t row : mask.Rows) width = std::max(width, 16 - std::countl_zero(row));
    return width;
}

int PixelCount(const TGlyphMask& mask)
{
    int n = 0;
    for (uint16_t row : mask.Rows) n += std::popcount(row);
    return n;
}

TEST(DuvizaFont, DrawsEveryDoubleByteCharacterThatTheFontFilesHold)
{
    const TFontFiles files = DefaultFontFiles();
    const TFontProbe efont(files.FullWidth), ipa(files.Fallback);
    ASSERT_TRUE(efont.Open() && ipa.Open()) << "the efont and IPA Gothic packages are needed";
    TDuvizaFont font(932, files);

    int characters = 0, lacking = 0, fromFallback = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLeadByte(static_cast<uint8_t>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (!IsTrailByte(static_cast<uint8_t>(trail))) continue;
            const uint8_t bytes[2] = {static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)};
            const char32_t ch = Cp932ToUnicode(bytes, 2);
            if (ch == 0 || (ch >= 0xE000 && ch <= 0xF8FF)) continue;  // no character, or the user-defined area
            ++characters;
            const TGlyphSource source = font.SourceOf(bytes[0], bytes[1]);
            const bool held = efont.Holds(ch) || ipa.Holds(ch);
            if (!held) {
                ++lacking;
                EXPECT_EQ(source, TGlyphSource::Missing) << std::hex << lead << trail;
                continue;
            }
            fromFallback += source == TGlyphSource::Fallback;
            EXPECT_TRUE(source == TGlyphSource::FullWidth || source == TGlyphSource::Fallback)
                << std::hex << lead << " " << trail << " U+" << static_cast<uint32_t>(ch);
            // Only the ideographic space is blank.
            if (ch != 0x3000) {
                EXPECT_FALSE(font.Glyph(bytes[0], bytes[1]).Empty()) << std::hex << lead << trail;
            }
        }
    }
    std::printf("Shift-JIS double-byte characters: %d, from IPA Gothic: %d, in neither font: %d\n", characters,
                fromFallback, lacking);
    EXPECT_EQ(characters, 7724);
    EXPECT_EQ(lacking, 0);
}

TEST(DuvizaFont, CodesWithoutACharacter)
{
    TDuvizaFont font(932, DefaultFontFiles());
    struct TCase {
        uint8_t Lead, Trail;
        TGlyphSource Source;
    };
    const TCase cases[] = {
        {0xF0, 0x40, TGlyphSource::Missing},  // user-defined area
        {0x85, 0x40, TGlyphSource::Missing},  // a code with no character
        {0x82, 0x20, TGlyphSource::None},     // the second byte cannot follow a lead byte
        {0x82, 0x7F, TGlyphSource::None},
        {0x82, 0xFD, TGlyphSource::None},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(font.SourceOf(c.Lead, c.Trail), c.Source) << std::hex << int{c.Lead} << int{c.Trail};
        const TGlyphMask glyph = font.Glyph(c.Lead, c.Trail);
        EXPECT_EQ(glyph.Empty(), c.Source == TGlyphSource::None);
    }
    // The missing-glyph box is full width.
    EXPECT_GT(Width(font.Glyph(0xF0, 0x40)), 6);
}

TEST(DuvizaFont, SingleBytesOfShiftJis)
{
    TDuvizaFont font(932, DefaultFontFiles());
    for (int b = 0x21; b <= 0x7E; ++b) {
        EXPECT_EQ(font.SourceOf(static_cast<uint8_t>(b)), TGlyphSource::HalfWidth) << b;
        EXPECT_FALSE(font.Glyph(static_cast<uint8_t>(b)).Empty()) << b;
        EXPECT_LE(Width(font.Glyph(static_cast<uint8_t>(b))), 6) << b;
    }
    for (int b = 0xA1; b <= 0xDF; ++b) {  // half-width katakana
        EXPECT_NE(font.SourceOf(static_cast<uint8_t>(b)), TGlyphSource::None) << b;
        EXPECT_LE(Width(font.Glyph(static_cast<uint8_t>(b))), 6) << b;
    }
    // Control bytes, bytes without a character and a lead byte on its own draw nothing.
    for (int b : {0x00, 0x01, 0x0A, 0x1F, 0x7F, 0x80, 0xA0, 0xFD, 0xFF, 0x82, 0xE0}) {
        EXPECT_EQ(font.SourceOf(static_cast<uint8_t>(b)), TGlyphSource::None) << b;
        EXPECT_TRUE(font.Glyph(static_cast<uint8_t>(b)).Empty()) << b;
    }
    EXPECT_TRUE(font.Glyph(' ').Empty());
    // Full-width characters use the whole cell.
    EXPECT_GT(Width(font.Glyph(0x82, 0xA0)), 6);  // "あ"
    EXPECT_GT(Width(font.Glyph(0x8A, 0xBF)), 6);  // "漢"
}

TEST(DuvizaFont, Windows1252DrawsEveryByteAsItsOwnHalfWidthGlyph)
{
    TDuvizaFont font(1252, DefaultFontFiles());
    EXPECT_EQ(font.CodePage(), 1252);
    // 0xE8 "è": a letter here, and not the glyph of "e".
    EXPECT_EQ(font.SourceOf(0xE8), TGlyphSource::HalfWidth);
    EXPECT_FALSE(font.Glyph(0xE8).Empty());
    EXPECT_NE(font.Glyph(0xE8), font.Glyph('e'));
    EXPECT_EQ(font.SourceOf(0x81), TGlyphSource::None);  // unassigned in 1252
    // A two-byte unit is its two glyphs side by side.
    const TGlyphMask pair = font.Glyph(0xE8, 'a');
    for (size_t i = 0; i < kGlyphSize; ++i)
        EXPECT_EQ(pair.Rows[i], font.Glyph(0xE8).Rows[i] | (font.Glyph('a').Rows[i] << 6)) << i;
}

TEST(DuvizaFont, GlyphsAreBuiltOnceAndKept)
{
    TDuvizaFont font(932, DefaultFontFiles());
    const TGlyphMask* first = &font.Glyph('A');
    const TGlyphMask copy = *first;
    EXPECT_EQ(&font.Glyph('A'), first);
    EXPECT_EQ(font.Glyph('A'), copy);
    EXPECT_EQ(font.Glyph(0x8A, 0xBF), font.Glyph(0x8A, 0xBF));
}

TEST(DuvizaFont, MissingOrBrokenFilesAreLeftOut)
{
    test::TTempDir dir;
    const std::string broken = dir.Write("broken.pcf.gz", "not a font at all");
    const TFontFiles defaults = DefaultFontFiles();

    // Only the outline font: every character comes from it.
    TDuvizaFont fallbackOnly(932, TFontFiles{broken, dir.File("absent.pcf"), defaults.Fallback});
    EXPECT_EQ(fallbackOnly.SourceOf('A'), TGlyphSource::Fallback);
    EXPECT_EQ(fallbackOnly.SourceOf(0x82, 0xA0), TGlyphSource::Fallback);
    EXPECT_GT(PixelCount(fallbackOnly.Glyph(0x82, 0xA0)), 10);

    // Only the bitmap fonts: a character they lack is a box.
    TDuvizaFont bitmapsOnly(932, TFontFiles{defaults.HalfWidth, defaults.FullWidth, ""});
    EXPECT_EQ(bitmapsOnly.SourceOf('A'), TGlyphSource::HalfWidth);
    EXPECT_EQ(bitmapsOnly.SourceOf(0x82, 0xA0), TGlyphSource::FullWidth);

    try {
        TDuvizaFont none(932, TFontFiles{broken, dir.File("absent.pcf"), ""});
        FAIL() << "a font without any file was made";
    } catch (const EFontError& e) {
        EXPECT_NE(std::string(e.what()).find("broken.pcf.gz"), std::string::npos) << e.what();
    }
}

TEST(DuvizaFont, SettingsFileNamesOtherFiles)
{
    test::TTempDir dir;
    const TProcessValues saved = Process();
    Process().SettingsFile = dir.Write("lumina.ini", "[Fonts]\nFallback=/nowhere/font.ttf\n");
    const TFontFiles files = DefaultFontFiles();
    Process() = saved;
    EXPECT_EQ(files.Fallback, "/nowhere/font.ttf");
    EXPECT_NE(files.HalfWidth.find("h12"), std::string::npos);
}

}  // namespace
}  // namespace lumina
