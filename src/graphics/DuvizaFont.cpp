// The 12-pixel font of window text: faces through FreeType, characters through iconv, a glyph cache.
#include "graphics/DuvizaFont.h"

#include "platform/IniFile.h"
#include "platform/Process.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fmt/format.h>
#include <iconv.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <tuple>

namespace lumina {

namespace {

constexpr char kDefaultHalfWidth[] = "/usr/share/fonts/X11/misc/h12.pcf.gz";
constexpr char kDefaultFullWidth[] = "/usr/share/fonts/X11/misc/f12.pcf.gz";
constexpr char kDefaultFallback[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// Shift-JIS has 31 lead bytes from 0x81 to 0x9F and 29 from 0xE0 to 0xFC, so the double-byte cache
// holds 60 rows of 256 trail slots.
constexpr int kLeadSlots = 60;  // 0x81–0x9F and 0xE0–0xFC

// Maps a lead byte to its cache row: 0x81 gives 0, 0x9F gives 30, 0xE0 gives 31 and 0xFC gives 59;
// other bytes fall outside 0–59, so callers pass only lead bytes.
int LeadSlot(uint8_t lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31; }

FT_Library Library(void* p) { return static_cast<FT_Library>(p); }

// An empty box in a cell of `width` pixels: what a character that no font holds looks like.
TGlyphMask BoxGlyph(int width)
{
    TGlyphMask mask;
    // For width 6 this draws columns 1 to 4 on rows 2 and 10 and only columns 1 and 4 on rows 3 to
    // 9.
    const int left = 1, right = width - 2, top = 2, bottom = 10;
    for (int i = top; i <= bottom; ++i) {
        if (i == top || i == bottom)
            for (int j = left; j <= right; ++j) mask.Rows[i] |= static_cast<uint16_t>(1u << j);
        else
            mask.Rows[i] |= static_cast<uint16_t>((1u << left) | (1u << right));
    }
    return mask;
}

// The Unicode Private Use Area; BuildDouble draws such characters as the missing box without
// asking any font.
bool IsPrivateUse(char32_t ch) { return ch >= 0xE000 && ch <= 0xF8FF; }

// Fonts larger than this are not read (the efont files are about 2 MiB uncompressed).
constexpr size_t kMaxFontBytes = size_t{64} << 20;

// The whole file, uncompressed when it is gzip data; false when it cannot be read, is broken or too large.
bool ReadFontFile(const std::string& path, std::vector<uint8_t>& data)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // An empty file, a failed size query and a file over 64 MiB all fail here, before any memory
    // is taken.
    if (size <= 0 || static_cast<uint64_t>(size) > kMaxFontBytes) return false;
    std::vector<uint8_t> raw(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(raw.data()), size)) return false;
    if (raw.size() < 2 || raw[0] != 0x1F || raw[1] != 0x8B) {
        data = std::move(raw);
        return true;
    }
    z_stream z{};
    // Adding 16 to the window bits makes zlib expect and check a gzip header and trailer.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return false;
    data.clear();
    z.next_in = raw.data();
    z.avail_in = static_cast<uInt>(raw.size());
    uint8_t buffer[65536];
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        data.insert(data.end(), buffer, buffer + (sizeof buffer - z.avail_out));
        // Output over the limit and input that runs out before the stream ends are both turned
        // into errors, so the function returns false for them.
        if (data.size() > kMaxFontBytes) status = Z_MEM_ERROR;
        else if (status == Z_OK && z.avail_in == 0 && z.avail_out != 0) status = Z_DATA_ERROR;  // cut short
    }
    inflateEnd(&z);
    return status == Z_STREAM_END;
}

}  // namespace

// The destructor body runs before any member is destroyed, so the face is closed while the bytes
// FreeType reads from are still alive.
struct TDuvizaFont::TFace {
    FT_Face Face = nullptr;
    bool Bitmap = false;        // a bitmap font, used at its own size
    std::vector<uint8_t> Data;  // the file's bytes, uncompressed (FreeType reads them in place)

    ~TFace()
    {
        if (Face) FT_Done_Face(Face);
    }
};

TFontFiles DefaultFontFiles()
{
    // Starts from the built-in paths; each key present in the settings file's [Fonts] section
    // replaces its path, and a missing key keeps the default.
    TFontFiles files{kDefaultHalfWidth, kDefaultFullWidth, kDefaultFallback};
    const std::string& settingsFile = Process().SettingsFile;
    if (settingsFile.empty()) return files;
    TIniFile settings(settingsFile);
    settings.Load();
    files.HalfWidth = settings.ReadString("Fonts", "HalfWidth", files.HalfWidth);
    files.FullWidth = settings.ReadString("Fonts", "FullWidth", files.FullWidth);
    files.Fallback = settings.ReadString("Fonts", "Fallback", files.Fallback);
    return files;
}

// Any code page other than 1252 is stored as 932, so later checks only compare with these two
// values.
TDuvizaFont::TDuvizaFont(int codePage, const TFontFiles& files) : codePage_(codePage == 1252 ? 1252 : 932)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw EFontError("The font library could not be started.");
    library_ = library;

    // Each file that opens becomes a face; the others are left out.
    auto open = [&](const std::string& path, bool outline) -> std::unique_ptr<TFace> {
        if (path.empty()) return nullptr;
        auto face = std::make_unique<TFace>();
        // Read whole (and uncompressed) so that FreeType never seeks in a compressed stream.
        if (!ReadFontFile(path, face->Data)) return nullptr;
        // On failure the handle is cleared so that TFace's destructor does not pass it to
        // FT_Done_Face.
        if (FT_New_Memory_Face(library, face->Data.data(), static_cast<FT_Long>(face->Data.size()), 0, &face->Face) != 0) {
            face->Face = nullptr;
            return nullptr;
        }
        // The outline flag keeps the fallback on the scalable path even if it carries strikes.
        // Example: strikes of 10, 13 and 16 pixels differ by 2, 1 and 4 from 12, so strike 1 is
        // chosen; on a tie the earlier stays.
        if (!outline && face->Face->num_fixed_sizes > 0) {
            // A bitmap font: its strike nearest to 12 pixels.
            int best = 0;
            for (int i = 1; i < face->Face->num_fixed_sizes; ++i)
                if (std::abs(face->Face->available_sizes[i].height - kGlyphSize) <
                    std::abs(face->Face->available_sizes[best].height - kGlyphSize))
                    best = i;
            if (FT_Select_Size(face->Face, best) != 0) return nullptr;
            face->Bitmap = true;
        } else if (FT_IS_SCALABLE(face->Face)) {
            if (FT_Set_Pixel_Sizes(face->Face, 0, kGlyphSize) != 0) return nullptr;
        } else {
            return nullptr;
        }
        return face;
    };
    half_ = open(files.HalfWidth, false);
    full_ = open(files.FullWidth, false);
    fallback_ = open(files.Fallback, true);
    if (!half_ && !full_ && !fallback_) {
        // The destructor does not run for a constructor that throws, so the library is released
        // here by hand.
        FT_Done_FreeType(library);
        library_ = nullptr;
        throw EFontError(fmt::format("No font for window text could be read ({}, {}, {}).", files.HalfWidth,
                                     files.FullWidth, files.Fallback));
    }

    // Characters stand on the bitmap fonts' baseline; the outline font is placed on the same one.
    for (TFace* face : {full_.get(), half_.get(), fallback_.get()}) {
        if (!face) continue;
        // Metrics are 26.6 fixed point; adding 63 and shifting by 6 rounds up, so an ascender of
        // 620 gives 10. If no face has an ascent of 1 to 12, baseline_ keeps 10.
        const int ascent = static_cast<int>((face->Face->size->metrics.ascender + 63) >> 6);
        if (ascent > 0 && ascent <= kGlyphSize) {
            baseline_ = ascent;
            break;
        }
    }

    iconv_t cd = iconv_open("UTF-32LE", codePage_ == 1252 ? "CP1252" : "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        half_.reset();
        full_.reset();
        fallback_.reset();
        FT_Done_FreeType(library);
        library_ = nullptr;
        throw EFontError(fmt::format("The code page {} is not available for text.", codePage_));
    }
    converter_ = cd;
    if (codePage_ == 932) doubles_.resize(static_cast<size_t>(kLeadSlots) * 256);
}

TDuvizaFont::~TDuvizaFont()
{
    // Faces are closed before the library they were created in is freed.
    half_.reset();
    full_.reset();
    fallback_.reset();
    if (converter_) iconv_close(static_cast<iconv_t>(converter_));
    if (library_) FT_Done_FreeType(Library(library_));
}

char32_t TDuvizaFont::ToUnicode(const uint8_t* bytes, size_t count)
{
    auto cd = static_cast<iconv_t>(converter_);
    // Calling iconv with null buffers resets the converter's shift state, so each conversion
    // starts clean.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char input[2] = {static_cast<char>(bytes[0]), count > 1 ? static_cast<char>(bytes[1]) : '\0'};
    char* in = input;
    size_t inLeft = count;
    uint8_t output[8] = {};
    char* out = reinterpret_cast<char*>(output);
    size_t outLeft = sizeof output;
    // A failed call, bytes left unconverted or output other than exactly one 4-byte code unit all
    // yield 0, which callers treat as no character.
    if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
        sizeof output - outLeft != 4)
        return 0;
    return static_cast<char32_t>(output[0] | (output[1] << 8) | (output[2] << 16) | (output[3] << 24));
}

bool TDuvizaFont::Render(TFace* face, char32_t ch, int cellWidth, TGlyphMask& mask)
{
    if (!face) return false;
    const FT_UInt index = FT_Get_Char_Index(face->Face, ch);
    // Index 0 means the face lacks the character; returning false lets the caller try the next
    // font.
    if (index == 0) return false;
    if (FT_Load_Glyph(face->Face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) != 0)
        return false;
    const FT_GlyphSlot slot = face->Face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    mask = TGlyphMask{};
    const int rows = static_cast<int>(bitmap.rows);
    const int width = static_cast<int>(bitmap.width);
    const int pitch = bitmap.pitch;
    // The glyph's top lands bitmap_top pixels above the baseline: baseline 10 and bitmap_top 8 put
    // the first row in row 2. Pixels outside the 12 rows or cellWidth columns are dropped.
    const int top = baseline_ - slot->bitmap_top;
    const int left = slot->bitmap_left;
    for (int r = 0; r < rows; ++r) {
        const int y = top + r;
        if (y < 0 || y >= kGlyphSize) continue;
        // A negative pitch means the rows are stored bottom-up, so row r is counted from the end
        // of the buffer.
        const unsigned char* row =
            pitch >= 0 ? bitmap.buffer + static_cast<ptrdiff_t>(r) * pitch
                       : bitmap.buffer + static_cast<ptrdiff_t>(rows - 1 - r) * -pitch;
        for (int c = 0; c < width; ++c) {
            const int x = left + c;
            if (x < 0 || x >= cellWidth) continue;
            bool on;
            // Monochrome bitmaps hold 8 pixels a byte, most significant bit first; grey ones are
            // cut at 128, and any other pixel mode fails the render.
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                on = (row[c >> 3] & (0x80 >> (c & 7))) != 0;
            else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                on = row[c] >= 128;
            else
                return false;
            if (on) mask.Rows[static_cast<size_t>(y)] |= static_cast<uint16_t>(1u << x);
        }
    }
    return true;
}

TDuvizaFont::TEntry& TDuvizaFont::SingleEntry(uint8_t byte)
{
    // Glyphs are built on first request, and the entry, including a failed lookup, is reused
    // afterwards.
    TEntry& entry = singles_[byte];
    if (!entry.Built) BuildSingle(byte, entry);
    return entry;
}

TDuvizaFont::TEntry& TDuvizaFont::DoubleEntry(uint8_t lead, uint8_t trail)
{
    // Valid only for code page 932 and a lead byte, since doubles_ is empty otherwise; Glyph and
    // SourceOf check both before calling.
    TEntry& entry = doubles_[static_cast<size_t>(LeadSlot(lead)) * 256 + trail];
    if (!entry.Built) BuildDouble(lead, trail, entry);
    return entry;
}

void TDuvizaFont::BuildSingle(uint8_t byte, TEntry& entry)
{
    // Built is set first and every path below leaves a finished entry, so a character no font
    // holds is not looked up again.
    entry.Built = true;
    entry.Source = TGlyphSource::None;
    entry.Mask = TGlyphMask{};
    // Control bytes draw nothing; so does a Shift-JIS lead byte on its own.
    if (byte < 0x20 || byte == 0x7F) return;
    if (codePage_ == 932 && IsLeadByte(byte)) return;
    const char32_t ch = ToUnicode(&byte, 1);
    if (ch == 0) return;
    constexpr int kHalf = kGlyphSize / 2;
    // Fonts are tried half-width first, then the outline font in a 6-pixel cell, then the box.
    if (Render(half_.get(), ch, kHalf, entry.Mask)) entry.Source = TGlyphSource::HalfWidth;
    else if (Render(fallback_.get(), ch, kHalf, entry.Mask)) entry.Source = TGlyphSource::Fallback;
    else {
        entry.Source = TGlyphSource::Missing;
        entry.Mask = BoxGlyph(kHalf);
    }
}

void TDuvizaFont::BuildDouble(uint8_t lead, uint8_t trail, TEntry& entry)
{
    entry.Built = true;
    entry.Source = TGlyphSource::None;
    entry.Mask = TGlyphMask{};
    if (!IsTrailByte(trail)) return;
    const uint8_t bytes[2] = {lead, trail};
    const char32_t ch = ToUnicode(bytes, 2);
    // Unconvertible pairs and private-use characters skip every font and fall to the box below.
    if (ch != 0 && !IsPrivateUse(ch)) {
        if (Render(full_.get(), ch, kGlyphSize, entry.Mask)) {
            entry.Source = TGlyphSource::FullWidth;
            return;
        }
        if (Render(fallback_.get(), ch, kGlyphSize, entry.Mask)) {
            entry.Source = TGlyphSource::Fallback;
            return;
        }
        // A character only the half-width font has, centred in the full-width cell.
        TGlyphMask half;
        if (Render(half_.get(), ch, kGlyphSize / 2, half)) {
            // Shifting by 3 moves columns 0–5 of the half-width glyph to 3–8, centring it in the
            // 12 columns.
            for (int i = 0; i < kGlyphSize; ++i)
                entry.Mask.Rows[static_cast<size_t>(i)] = static_cast<uint16_t>(half.Rows[static_cast<size_t>(i)] << 3);
            entry.Source = TGlyphSource::HalfWidth;
            return;
        }
    }
    entry.Source = TGlyphSource::Missing;
    entry.Mask = BoxGlyph(kGlyphSize);
}

const TGlyphMask& TDuvizaFont::Glyph(uint8_t byte) { return SingleEntry(byte).Mask; }

TGlyphMask TDuvizaFont::Glyph(uint8_t first, uint8_t second)
{
    // The double-byte cache is used only for Shift-JIS lead bytes; otherwise the two single glyphs
    // are combined.
    if (codePage_ == 932 && IsLeadByte(first)) return DoubleEntry(first, second).Mask;
    // Two single-byte glyphs side by side.
    const TGlyphMask& a = SingleEntry(first).Mask;
    const TGlyphMask& b = SingleEntry(second).Mask;
    TGlyphMask mask;
    for (size_t i = 0; i < kGlyphSize; ++i)
        mask.Rows[i] = static_cast<uint16_t>(a.Rows[i] | (b.Rows[i] << (kGlyphSize / 2)));
    return mask;
}

TGlyphSource TDuvizaFont::SourceOf(uint8_t byte) { return SingleEntry(byte).Source; }

TGlyphSource TDuvizaFont::SourceOf(uint8_t first, uint8_t second)
{
    if (codePage_ == 932 && IsLeadByte(first)) return DoubleEntry(first, second).Source;
    return SingleEntry(first).Source;
}

std::shared_ptr<TDuvizaFont> SharedFont(int codePage)
{
    using TKey = std::tuple<int, std::string, std::string, std::string>;
    // Fonts are never removed from this map, so each one lives until the process ends.
    static std::map<TKey, std::shared_ptr<TDuvizaFont>> fonts;
    // The settings file is read on every call; because the paths are part of the key, changed
    // settings build a new font while earlier ones stay cached.
    const TFontFiles files = DefaultFontFiles();
    const int page = codePage == 1252 ? 1252 : 932;
    TKey key{page, files.HalfWidth, files.FullWidth, files.Fallback};
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    auto font = std::make_shared<TDuvizaFont>(page, files);
    fonts.emplace(std::move(key), font);
    return font;
}

}  // namespace lumina
