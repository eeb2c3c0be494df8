// The 12-pixel font of window text: efont's 6 × 12 and 12 × 12 bitmaps found through the game's code
// page, IPA Gothic rendered monochrome for what efont lacks, every glyph built once and kept.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumina {

inline constexpr int kGlyphSize = 12;

// A glyph as a 12 × 12 bit mask: bit j of Rows[i] is the pixel in column j of row i.
struct TGlyphMask {
    std::array<uint16_t, kGlyphSize> Rows{};

    bool Empty() const
    {
        for (uint16_t row : Rows)
            if (row != 0) return false;
        return true;
    }
    friend bool operator==(const TGlyphMask&, const TGlyphMask&) = default;
};

// Where the glyph of a text unit comes from.
enum class TGlyphSource : uint8_t {
    None,       // no character: a control byte, a byte the code page leaves unassigned, a lead byte without
                // its trail byte, a pair whose second byte cannot be a trail byte; drawn as a space
    HalfWidth,  // the 6 × 12 bitmap font
    FullWidth,  // the 12 × 12 bitmap font
    Fallback,   // the outline font rendered at 12 pixels
    Missing,    // a character that no font holds (the user-defined area, codes without a character):
                // drawn as an empty box
};

// The three font files: any of them may be absent, but not all.
struct TFontFiles {
    std::string HalfWidth;  // a 6 × 12 bitmap font (PCF, gzip-compressed or not, or BDF)
    std::string FullWidth;  // a 12 × 12 bitmap font
    std::string Fallback;   // an outline font
};

// The files of the Debian packages xfonts-efont-unicode and fonts-ipafont-gothic, each replaced by the key
// of the same name in section [Fonts] of the settings file when that key is set.
TFontFiles DefaultFontFiles();

class EFontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One code page's glyphs. Glyphs are rendered through FreeType on first use and kept, so that drawing a
// character again is a table lookup. Used from one thread.
class TDuvizaFont {
public:
    // Opens the files that can be read; EFontError when none of them can. `codePage` is 932 (Shift-JIS)
    // or 1252 (Western); any other value is taken as 932.
    TDuvizaFont(int codePage, const TFontFiles& files);
    ~TDuvizaFont();
    TDuvizaFont(const TDuvizaFont&) = delete;
    TDuvizaFont& operator=(const TDuvizaFont&) = delete;

    int CodePage() const { return codePage_; }

    // The glyph of a one-byte unit of text (6 pixels wide).
    const TGlyphMask& Glyph(uint8_t byte);
    // The glyph of a two-byte unit (12 pixels wide): with code page 932 the character of the lead byte
    // and its trail byte; with 1252 the two bytes' own glyphs side by side.
    TGlyphMask Glyph(uint8_t first, uint8_t second);

    TGlyphSource SourceOf(uint8_t byte);
    // With code page 1252 the source of the first byte.
    TGlyphSource SourceOf(uint8_t first, uint8_t second);

    // The row of the glyph cell on which the bitmap fonts' characters stand.
    int Baseline() const { return baseline_; }

private:
    struct TFace;
    struct TEntry {
        TGlyphMask Mask;
        TGlyphSource Source = TGlyphSource::None;
        bool Built = false;
    };

    TEntry& SingleEntry(uint8_t byte);
    TEntry& DoubleEntry(uint8_t lead, uint8_t trail);
    void BuildSingle(uint8_t byte, TEntry& entry);
    void BuildDouble(uint8_t lead, uint8_t trail, TEntry& entry);
    // The Unicode character of the bytes in the code page, or 0 when they do not convert.
    char32_t ToUnicode(const uint8_t* bytes, size_t count);
    bool Render(TFace* face, char32_t ch, int cellWidth, TGlyphMask& mask);

    int codePage_;
    int baseline_ = 10;
    std::unique_ptr<TFace> half_;
    std::unique_ptr<TFace> full_;
    std::unique_ptr<TFace> fallback_;
    void* library_ = nullptr;  // FT_Library
    void* converter_ = nullptr;  // iconv_t from the code page to UTF-32
    std::array<TEntry, 256> singles_;
    std::vector<TEntry> doubles_;  // code page 932: 60 lead bytes × 256
};

// The font of a code page made from DefaultFontFiles(), created on first use and shared by everything in
// the process that draws text. Tests that want their own build a TDuvizaFont.
std::shared_ptr<TDuvizaFont> SharedFont(int codePage);

// Shift-JIS lead bytes: 0x81–0x9F and 0xE0–0xFC.
constexpr bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// Bytes that may follow a lead byte: 0x40–0x7E and 0x80–0xFC.
constexpr bool IsTrailByte(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

}  // namespace lumina
