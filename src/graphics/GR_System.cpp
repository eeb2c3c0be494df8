// The system graphic: windows, cursors, text, timers, gauges and icons drawn from the game's pictures.
#include "graphics/GR_System.h"
#include "platform/IntMath.h"

#include "graphics/DuvizaAssets.h"
#include "platform/Process.h"

#include <algorithm>
#include <array>
#include <climits>
#include <bit>
#include <cstdio>
#include <cstring>

namespace lumina {

TLcfSystemGraphic* SystemGraphic = nullptr;

namespace {

// SystemComplete requires at least this size before the background, the text colours and the
// shadow pixel are read.
constexpr int kSystemWidth = 160, kSystemHeight = 80;
constexpr int kPiece = 8;  // frame and cursor pieces are 8 × 8
constexpr int kCell = 32;  // the window background, frame and cursor cells

// Regions of the system graphic.
constexpr int kFrameX = 32;
// The cursor's first 32-pixel cell is at x 64 for frame 0; any other frame uses the next cell at x
// 96.
constexpr int kCursorX = 64;
// Indicator pieces are 8 × 8, at column 128 + 8·frame and row 8·kind.
constexpr int kIndicatorX = 128;
constexpr TRect kUpArrow = Bounds(40, 8, 16, 8);
constexpr TRect kDownArrow = Bounds(40, 16, 16, 8);
constexpr TRect kShadowLayer1 = Bounds(128, 32, 16, 16);
constexpr TRect kShadowLayer2 = Bounds(144, 32, 16, 16);
constexpr int kTimerDigitsX = 32;
constexpr int kTimerY = 32;
constexpr TRect kTimerColon = Bounds(112, 32, 8, 16);
constexpr int kShadowX = 16, kShadowY = 32;
// The pixel whose palette colour BackgroundColor reports.
constexpr int kBackgroundColorX = 0, kBackgroundColorY = 32;
// Text colours 0–9 come from the row at y 48 and 10–19 from the row at y 64, each colour a block
// 16 pixels wide.
constexpr int kColorsY = 48;
constexpr int kTextColors = 20;

// Second system graphic.
constexpr int kGaugeMiddleWidth = 25;
// Digits of DrawNumber lie on the second system graphic at y 80, 8 × 16 each.
constexpr int kNumbersY = 80;

// Division rounded toward minus infinity. For example, FloorDiv(−7, 8): −7 / 8 is 0 with a nonzero
// remainder and opposite signs, giving −1.
constexpr int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The steps k of [first, last] whose 8-pixel piece at origin + 8k meets 0 … limit − 1.
struct TStepRange {
    int64_t First;
    int64_t Last;
};
// With origin −20 and limit 100: low = FloorDiv(12, 8) + 1 = 2, since step 1 lies at −12; high =
// −FloorDiv(−120, 8) − 1 = 14, since step 15 would start at 100.
TStepRange VisibleSteps(int64_t origin, int64_t first, int64_t last, int limit)
{
    // origin + 8k > −8 and origin + 8k < limit.
    const int64_t low = FloorDiv(-kPiece - origin, kPiece) + 1;
    // Negating the floor of the negated value gives the ceiling, so high is the last k with origin
    // + 8k < limit.
    const int64_t high = -FloorDiv(-(limit - origin), kPiece) - 1;
    return TStepRange{std::max(first, low), std::min(last, high)};
}

// Inner pieces alternate between the cell's offsets 16 (odd steps) and 8 (even steps).
constexpr int InnerOffset(int64_t k) { return (k & 1) ? 16 : 8; }

bool IsAsciiLetter(uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

// The four full-width marks that may hang into the right margin: "、", "。", "，", "．".
bool IsHangingMark(uint8_t lead, uint8_t trail) { return lead == 0x81 && trail >= 0x41 && trail <= 0x44; }

// The columns j (bits) of a 12-pixel row at x + offset + j that lie in 0 … width − 1.
uint16_t ColumnMask(int64_t x, int width)
{
    // With x = −3 and width 100, first is 3 and end is 12, giving 0xFFF & ~0x7 = 0xFF8. Columns
    // left of the sheet are dropped.
    const int64_t first = std::max<int64_t>(0, -x);
    const int64_t end = std::min<int64_t>(kGlyphSize, width - x);
    if (first >= end) return 0;
    // end is at most kGlyphSize, so the shift stays inside unsigned.
    const unsigned all = (1u << end) - 1u;
    return static_cast<uint16_t>(all & ~((1u << first) - 1u));
}

// A coordinate moved by `delta`, kept inside the range of int (far outside every board either way).
int Offset(int v, int64_t delta) { return ClampToInt32(v + delta); }

// A rectangle from 64-bit values, kept inside the range of int.
TRect Box(int64_t left, int64_t top, int64_t width, int64_t height)
{
    // Right and bottom are summed in 64 bits before clamping, so a huge width cannot wrap.
    return TRect{ClampToInt32(left), ClampToInt32(top), ClampToInt32(left + width), ClampToInt32(top + height)};
}

// Both callers pass only nonzero values, because their loops stop at 0 and ctz of 0 is undefined.
int CountTrailingZeros(unsigned v) { return __builtin_ctz(v); }

// Bytes are loaded into words in memory order, so that bit j of a mask stands for byte j.
static_assert(std::endian::native == std::endian::little, "the glyph blending assumes little-endian words");

// Each of the 8 bits of an index as a byte of 0xFF.
constexpr std::array<uint64_t, 256> MakeByteMasks()
{
    // Bit j of the index becomes byte j of 0xFF. For example, 0b101 gives 0x0000000000FF00FF.
    std::array<uint64_t, 256> masks{};
    for (unsigned bits = 0; bits < 256; ++bits)
        for (unsigned j = 0; j < 8; ++j)
            if (bits >> j & 1) masks[bits] |= uint64_t{0xFF} << (8 * j);
    return masks;
}
// Built at compile time once and shared by both BlendBytes overloads.
constexpr std::array<uint64_t, 256> kByteMasks = MakeByteMasks();

// Copies n bytes into the low end of a zeroed word, so byte 0 in memory becomes the lowest byte on
// this little-endian target.
uint64_t Load(const uint8_t* p, size_t n)
{
    uint64_t v = 0;
    std::memcpy(&v, p, n);
    return v;
}

// The 12 bytes at `target` take the bytes of `source` (8 + 4 bytes) where `row` has its bit (little-endian
// byte order, as the masks are built).
void BlendBytes(uint8_t* target, const uint8_t* source, unsigned row)
{
    // Row bits 0–7 select the first 8 bytes and bits 8–11 the last 4. The upper four bytes of the
    // high mask are 0.
    const uint64_t low = kByteMasks[row & 0xFF], high = kByteMasks[(row >> 8) & 0xF];
    // Keeps target bytes where the mask is clear and takes source bytes where it is set.
    const uint64_t a = (Load(target, 8) & ~low) | (Load(source, 8) & low);
    const uint64_t b = (Load(target + 8, 4) & ~high) | (Load(source + 8, 4) & high);
    std::memcpy(target, &a, 8);
    std::memcpy(target + 8, &b, 4);
}

// The same with one byte value everywhere.
void BlendBytes(uint8_t* target, uint64_t value, unsigned row)
{
    // value carries the same byte in all eight positions, so the high half uses its low four bytes
    // unchanged.
    const uint64_t low = kByteMasks[row & 0xFF], high = kByteMasks[(row >> 8) & 0xF];
    const uint64_t a = (Load(target, 8) & ~low) | (value & low);
    const uint64_t b = (Load(target + 8, 4) & ~high) | (value & high);
    std::memcpy(target, &a, 8);
    std::memcpy(target + 8, &b, 4);
}

}  // namespace

// Without a font, the font shared for the process code page is used.
TLcfSystemGraphic::TLcfSystemGraphic(std::shared_ptr<TDuvizaFont> font, const TResourceModule* resources)
    : font_(font ? std::move(font) : SharedFont(Process().CodePage))
{
    System2Sheet.Transparent = true;
    GaugeBackSheet.Transparent = true;
    // The gauge background is drawn translucent at opacity 96 over whatever lies below.
    GaugeBackSheet.Opacity = 96;
    FrameSheet.Transparent = true;
    // Without a resource module the extra-letter sheet is not loaded here.
    if (resources) ExFontSheet.LoadFromResource(*resources, "EXFONT", true);
}

void TLcfSystemGraphic::LoadGraphics(std::string_view systemName, std::string_view system2Name,
                                     std::string_view frameName)
{
    // Each sheet is loaded by name from its own asset folder.
    SystemSheet.LoadFromFile(FindAssetFile(systemName, "System", ImageExtensions), true);
    const std::string system2 = FindAssetFile(system2Name, "System2", ImageExtensions);
    // The second system graphic is read twice from one path: whole into System2Sheet and, with the
    // extra arguments, into GaugeBackSheet.
    System2Sheet.LoadFromFile(system2, true);
    GaugeBackSheet.LoadFromFile(system2, 0, 64, true);
    // An empty frame name leaves FrameSheet as it was.
    if (!frameName.empty()) FrameSheet.LoadFromFile(FindAssetFile(frameName, "Frame", ImageExtensions), true);
}

void TLcfSystemGraphic::SetFont(bool alternate)
{
    AlternateFont = alternate;
    fontFace_ = alternate ? kFontFaceSecond : kFontFaceFirst;
}

bool TLcfSystemGraphic::SystemComplete() const
{
    // Guards every read of fixed positions in the system picture, such as the colour rows up to y
    // 79.
    return SystemSheet.Width() >= kSystemWidth && SystemSheet.Height() >= kSystemHeight;
}

uint32_t TLcfSystemGraphic::BackgroundColor() const
{
    if (!SystemComplete()) return 0;
    const TPaletteEntry& e = SystemSheet.Palette[SystemSheet.ScanLine(kBackgroundColorY)[kBackgroundColorX]];
    // Packed as 0xRRGGBB; for example, red 16, green 32 and blue 64 give 0x102040. It is 0 when
    // the picture is incomplete.
    return (uint32_t{e.Red} << 16) | (uint32_t{e.Green} << 8) | e.Blue;
}

void TLcfSystemGraphic::DrawWindow(TDuvizaSheet& sheet, int x, int y, int width, int height)
{
    DrawWindowBackground(sheet, x, y, width, height);
    // The frame needs its 8 × 8 corners, so windows smaller than 8 on either side get only the
    // background.
    if (width > 7 && height > 7) DrawWindowFrame(sheet, x, y, width, height);
}

void TLcfSystemGraphic::DrawWindowBackground(TDuvizaSheet& sheet, int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0 || !SystemComplete()) return;
    // Rows and columns are clipped in 64 bits to the part of the window inside the sheet before
    // any pixel is written.
    const int64_t iFirst = std::max<int64_t>(0, -int64_t{y});
    const int64_t iEnd = std::min<int64_t>(height, int64_t{sheet.Height()} - y);
    const int64_t jFirst = std::max<int64_t>(0, -int64_t{x});
    const int64_t jEnd = std::min<int64_t>(width, int64_t{sheet.Width()} - x);
    for (int64_t i = iFirst; i < iEnd; ++i) {
        // Tiled repeats the 32-pixel cell; stretched scales it. With height 64, row 40 reads
        // source row 40·32/64 = 20.
        const int64_t sourceY = TiledBackground ? i % kCell : i * kCell / height;
        const uint8_t* source = SystemSheet.ScanLine(static_cast<int>(sourceY));
        uint8_t* target = sheet.ScanLine(static_cast<int>(y + i));
        if (TiledBackground) {
            for (int64_t j = jFirst; j < jEnd; ++j) target[x + j] = source[j % kCell];
        } else {
            for (int64_t j = jFirst; j < jEnd; ++j) target[x + j] = source[j * kCell / width];
        }
    }
}

void TLcfSystemGraphic::DrawPiece(TDuvizaSheet& sheet, int x, int y, int sourceX, int sourceY)
{
    sheet.Draw(x, y, Bounds(sourceX, sourceY, kPiece, kPiece), SystemSheet);
}

void TLcfSystemGraphic::DrawWindowFrame(TDuvizaSheet& sheet, int x, int y, int width, int height)
{
    if (width < 8 || height < 8) return;
    SystemSheet.Transparent = true;
    // Right and bottom are the positions of the last 8 pixels, where the far edge and corner
    // pieces go.
    const int64_t right = int64_t{x} + width - kPiece;
    const int64_t bottom = int64_t{y} + height - kPiece;
    // Pieces far outside the sheet are not visited, so that a huge window costs no more than the sheet.
    const TStepRange across = VisibleSteps(x, 1, (int64_t{width} + 7) / kPiece - 2, sheet.Width());
    for (int64_t k = across.First; k <= across.Last; ++k) {
        const int px = static_cast<int>(x + kPiece * k);
        const int sx = kFrameX + InnerOffset(k);
        // The top and bottom edges are drawn only when their row can meet the sheet.
        if (y > -kPiece && y < sheet.Height()) DrawPiece(sheet, px, y, sx, 0);
        if (bottom > -kPiece && bottom < sheet.Height()) DrawPiece(sheet, px, static_cast<int>(bottom), sx, 24);
    }
    const TStepRange down = VisibleSteps(y, 1, (int64_t{height} + 7) / kPiece - 2, sheet.Height());
    for (int64_t k = down.First; k <= down.Last; ++k) {
        const int py = static_cast<int>(y + kPiece * k);
        const int sy = InnerOffset(k);
        if (x > -kPiece && x < sheet.Width()) DrawPiece(sheet, x, py, kFrameX, sy);
        if (right > -kPiece && right < sheet.Width()) DrawPiece(sheet, static_cast<int>(right), py, kFrameX + 24, sy);
    }
    // Corners last, over the edges.
    const auto corner = [&](int64_t px, int64_t py, int sx, int sy) {
        if (px > -kPiece && px < sheet.Width() && py > -kPiece && py < sheet.Height())
            DrawPiece(sheet, static_cast<int>(px), static_cast<int>(py), sx, sy);
    };
    corner(x, y, kFrameX, 0);
    corner(right, y, kFrameX + 24, 0);
    corner(x, bottom, kFrameX, 24);
    corner(right, bottom, kFrameX + 24, 24);
}

void TLcfSystemGraphic::DrawCursor(TDuvizaSheet& sheet, const TRect& rect, int frame)
{
    const int64_t width = int64_t{rect.Right} - rect.Left;
    const int64_t height = int64_t{rect.Bottom} - rect.Top;
    if (width < 8 || height < 8) return;
    SystemSheet.Transparent = true;
    // Frame 0 uses the first cursor cell and every other frame the second.
    const int cellX = kCursorX + (frame == 0 ? 0 : kCell);
    const int64_t x = rect.Left, y = rect.Top;
    const int64_t right = x + width - kPiece, bottom = y + height - kPiece;
    const TStepRange across = VisibleSteps(x, 1, (width + 7) / kPiece - 2, sheet.Width());
    const TStepRange down = VisibleSteps(y, 1, (height + 7) / kPiece - 2, sheet.Height());
    const auto piece = [&](int64_t px, int64_t py, int sx, int sy) {
        if (px > -kPiece && px < sheet.Width() && py > -kPiece && py < sheet.Height())
            DrawPiece(sheet, static_cast<int>(px), static_cast<int>(py), cellX + sx, sy);
    };
    // Inner pieces first, then edges, then corners, so that each layer lies over the one before.
    for (int64_t ky = down.First; ky <= down.Last; ++ky)
        for (int64_t kx = across.First; kx <= across.Last; ++kx)
            piece(x + kPiece * kx, y + kPiece * ky, InnerOffset(kx), InnerOffset(ky));
    for (int64_t k = across.First; k <= across.Last; ++k) {
        piece(x + kPiece * k, y, InnerOffset(k), 0);
        piece(x + kPiece * k, bottom, InnerOffset(k), 24);
    }
    for (int64_t k = down.First; k <= down.Last; ++k) {
        piece(x, y + kPiece * k, 0, InnerOffset(k));
        piece(right, y + kPiece * k, 24, InnerOffset(k));
    }
    piece(x, y, 0, 0);
    piece(right, y, 24, 0);
    piece(x, bottom, 0, 24);
    piece(right, bottom, 24, 24);
}

const TGlyphMask& TLcfSystemGraphic::ExtraGlyph(uint8_t letter)
{
    // Rows of 13: A–M, N–Z, a–m, n–z.
    const bool lower = letter >= 'a';
    // For example, 'p' is lowercase with index 15, giving row 3 and column 2. Callers pass only
    // ASCII letters, as DrawText checks.
    const int index = letter - (lower ? 'a' : 'A');
    const int row = (lower ? 2 : 0) + index / 13;
    const int column = index % 13;
    // The glyph is drawn into the cleared scratch board, and every nonzero pixel becomes a set bit
    // of its row.
    GlyphBoard.Clear();
    GlyphBoard.Draw(0, 0, ExFontSheet, Bounds(kGlyphSize * column, kGlyphSize * row, kGlyphSize, kGlyphSize));
    extraGlyph_ = TGlyphMask{};
    for (int i = 0; i < kGlyphSize; ++i) {
        const uint16_t* line = GlyphBoard.ScanLine(i);
        uint16_t bits = 0;
        for (int j = 0; j < kGlyphSize; ++j)
            if (line[j] != 0) bits = static_cast<uint16_t>(bits | (1u << j));
        extraGlyph_.Rows[static_cast<size_t>(i)] = bits;
    }
    // The mask is a member, so the returned reference is overwritten by the next call.
    return extraGlyph_;
}

void TLcfSystemGraphic::DrawGlyph(TDuvizaSheet& sheet, int x, int y, const TGlyphMask& glyph, uint8_t shadow,
                                  int color)
{
    const int width = sheet.Width();
    const int height = sheet.Height();
    // Colour 13 gives colorX 16·3 + 2 = 50 and colorY 48 + 16 + 4 = 68. Rows up to 68 + 11 = 79
    // are read, inside the 80 rows SystemComplete requires.
    const int colorX = 16 * (color % 10) + 2;
    const int colorY = kColorsY + 16 * ((color / 10) % 2) + 4;
    // The usual case: the glyph and its shadow (13 columns from x) lie inside the rows, so that each row is
    // written as two masked blocks of 8 and 4 bytes.
    const bool inside = x >= 0 && int64_t{x} + kGlyphSize + 1 <= width;
    const uint16_t textColumns = inside ? 0xFFF : ColumnMask(x, width);
    // A shadow colour of 0 turns the shadow off.
    const uint16_t shadowColumns = shadow == 0 ? 0 : inside ? 0xFFF : ColumnMask(int64_t{x} + 1, width);
    if (textColumns == 0 && shadowColumns == 0) return;
    // Repeats the shadow index in all eight bytes, for the single-value BlendBytes.
    const uint64_t shadowBytes = 0x0101010101010101ull * shadow;
    for (int i = 0; i < kGlyphSize; ++i) {
        const unsigned row = glyph.Rows[static_cast<size_t>(i)];
        // Empty rows write nothing.
        if (row == 0) continue;
        // The shadow one pixel right of and below the text, then the text, so that the next row's text
        // covers this row's shadow.
        const int64_t shadowY = int64_t{y} + 3 + i;
        if (shadowColumns != 0 && shadowY >= 0 && shadowY < height) {
            uint8_t* target = sheet.ScanLine(static_cast<int>(shadowY));
            if (inside) {
                BlendBytes(target + x + 1, shadowBytes, row);
            } else {
                // Clipped path: each set bit of the row, within the visible shadow columns, writes
                // one pixel, lowest column first.
                for (unsigned bits = row & shadowColumns; bits != 0; bits &= bits - 1)
                    target[x + 1 + CountTrailingZeros(bits)] = shadow;
            }
        }
        const int64_t textY = int64_t{y} + 2 + i;
        if (textY >= 0 && textY < height) {
            uint8_t* target = sheet.ScanLine(static_cast<int>(textY));
            // The text takes its colour pixels from the same row of the colour block, so a colour
            // can vary down the glyph.
            const uint8_t* source = SystemSheet.ScanLine(colorY + i) + colorX;
            if (inside) {
                BlendBytes(target + x, source, row);
            } else {
                for (unsigned bits = row & textColumns; bits != 0; bits &= bits - 1) {
                    const int j = CountTrailingZeros(bits);
                    target[x + j] = source[j];
                }
            }
        }
    }
}

void TLcfSystemGraphic::DrawText(TDuvizaSheet& sheet, int x, int y, std::string_view text, int color)
{
    const int width = sheet.Width();
    if (width <= 0 || sheet.Height() <= 0 || !SystemComplete()) return;
    // The shadow colour is the palette index at (16, 32) of the system picture.
    const uint8_t shadow = SystemSheet.ScanLine(kShadowY)[kShadowX];
    color %= kTextColors;
    // A negative colour wraps into range; for example, −3 becomes 17.
    if (color < 0) color += kTextColors;

    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const size_t count = text.size();
    size_t position = 0;
    int64_t px = x;
    // x only grows, so nothing more can be drawn once it has passed the sheet's width.
    while (position < count && px < width) {
        const uint8_t b = bytes[position];
        // Byte 0x01 writes nothing and moves the pen half a unit, 3 pixels.
        if (b == 0x01) {
            px += 3;
            ++position;
            continue;
        }
        const bool hasNext = position + 1 < count;
        const uint8_t next = hasNext ? bytes[position + 1] : 0;
        size_t consumed = 1;  // bytes of the text used
        int units = 1;        // width in 6-pixel units
        TGlyphMask pair;
        const TGlyphMask* glyph;
        // A lead byte with a following byte is drawn as one double-width glyph from the font.
        if (IsLeadByte(b) && hasNext) {
            pair = font_->Glyph(b, next);
            glyph = &pair;
            consumed = units = 2;
        } else if (b == '$' && hasNext && IsAsciiLetter(next)) {
            glyph = &ExtraGlyph(next);
            consumed = units = 2;
        } else {
            // "$$" is one "$"; a lead byte at the very end stands alone.
            if (b == '$' && next == '$' && hasNext) consumed = 2;
            glyph = &font_->Glyph(b);
        }
        // A glyph is drawn only if px < width − 6·units − 6. With width 320, single glyphs start
        // at most at 307. The pen still advances past glyphs that are not drawn.
        const int64_t limit = int64_t{width} - 6 * units - 6;
        if (px < limit || (px == limit && units == 2 && IsHangingMark(b, next)))
            DrawGlyph(sheet, static_cast<int>(px), y, *glyph, shadow, color);
        position += consumed;
        px += 6 * units;
    }
}

void TLcfSystemGraphic::DrawUpArrow(TDuvizaBoard& board, int x, int y)
{
    SystemSheet.Transparent = true;
    board.Draw(x, y, SystemSheet, kUpArrow);
}

void TLcfSystemGraphic::DrawDownArrow(TDuvizaBoard& board, int x, int y)
{
    SystemSheet.Transparent = true;
    board.Draw(x, y, SystemSheet, kDownArrow);
}

void TLcfSystemGraphic::DrawAirshipShadow(TDuvizaBoard& board, int x, int y, int strength)
{
    SystemSheet.Transparent = true;
    // Strength 512 gives opacity 128. Opacity is reset to 255 afterwards so later draws from
    // SystemSheet are opaque.
    SystemSheet.Opacity = std::clamp(strength / 4, 0, 255);
    board.Draw(x, y, SystemSheet, kShadowLayer1);
    board.Draw(x, y, SystemSheet, kShadowLayer2);
    SystemSheet.Opacity = 255;
}

void TLcfSystemGraphic::DrawTimer(TDuvizaBoard& board, int x, int y, int frames)
{
    SystemSheet.Transparent = true;
    char text[32];
    // frames / 3600 gives the minutes and (frames / 60) % 60 the seconds: 7260 frames print
    // "02:01".
    std::snprintf(text, sizeof text, "%.2d:%.2d", frames / 3600, (frames / 60) % 60);
    const std::string_view s(text);
    // Digits sit at x + 8·position, and the colon's place at position 2 is skipped. Non-digit
    // characters, such as a minus sign, are skipped.
    for (size_t position : {0u, 1u, 3u, 4u}) {
        if (position >= s.size() || s[position] < '0' || s[position] > '9') continue;
        const int digit = s[position] - '0';
        board.Draw(Offset(x, 8 * static_cast<int64_t>(position)), y, SystemSheet,
                   Bounds(kTimerDigitsX + 8 * digit, kTimerY, 8, 16));
    }
    // The colon shows only in the second half of each second, at frames % 60 ≥ 30.
    if (frames % 60 >= 30) board.Draw(Offset(x, 16), y, SystemSheet, kTimerColon);
}

void TLcfSystemGraphic::DrawIndicator(TDuvizaBoard& board, int x, int y, int frame, int kind)
{
    SystemSheet.Transparent = true;
    board.Draw(x, y, SystemSheet, Box(kIndicatorX + 8 * int64_t{frame}, 8 * int64_t{kind}, 8, 8));
}

void TLcfSystemGraphic::DrawGaugeFrom(TDuvizaBoard& board, TDuvizaSheet& sheet, int x, int y, int64_t row, int fill)
{
    // The left cap sits 16 pixels left of x, the middle is stretched to 25 pixels, and the right
    // cap starts at x + 25.
    board.Draw(Offset(x, -16), y, sheet, Box(0, row, 16, 16));
    board.StretchDraw(Box(x, y, kGaugeMiddleWidth, 16), sheet, Box(16, row, 16, 16));
    board.Draw(Offset(x, kGaugeMiddleWidth), y, sheet, Box(32, row, 16, 16));
    // A partial fill stretches the source cell at column 48; a fill of 25 or more uses column 64.
    if (fill > 0) board.StretchDraw(Box(x, y, fill, 16), sheet, Box(fill < kGaugeMiddleWidth ? 48 : 64, row, 16, 16));
}

void TLcfSystemGraphic::DrawGauge(TDuvizaBoard& board, int x, int y, int type, int fill)
{
    // Gauge type t uses source row 16·(t + 2), so type 0 reads row 32.
    DrawGaugeFrom(board, System2Sheet, x, y, 16 * (int64_t{type} + 2), fill);
}

void TLcfSystemGraphic::DrawGaugeBack(TDuvizaBoard& board, int x, int y, int fill)
{
    DrawGaugeFrom(board, GaugeBackSheet, x, y, 0, fill);
}

void TLcfSystemGraphic::DrawIconFrame(TDuvizaBoard& board, int x, int y, int counter, int row)
{
    // Frames 0, 1, 2, 1, twenty frames each.
    const int k = (counter / 20) % 4;
    // Counter 0–19 shows frame 0, 20–39 frame 1, 40–59 frame 2, and 60–79 frame 1 again.
    const int frame = k == 0 ? 0 : k == 2 ? 2 : 1;
    board.Draw(x, y, System2Sheet, Bounds(16 * frame, row, 16, 16));
}

// Icons in source row 0.
void TLcfSystemGraphic::DrawIcon(TDuvizaBoard& board, int x, int y, int counter) { DrawIconFrame(board, x, y, counter, 0); }

// Icons in source row 16.
void TLcfSystemGraphic::DrawIcon2(TDuvizaBoard& board, int x, int y, int counter) { DrawIconFrame(board, x, y, counter, 16); }

void TLcfSystemGraphic::DrawNumber(TDuvizaBoard& board, int x, int y, int value)
{
    char text[16];
    // "%.1d" always prints at least one digit. −42 prints "−42": the minus sign leaves an 8-pixel
    // gap before the digits.
    std::snprintf(text, sizeof text, "%.1d", value);
    for (int i = 0; text[i] != '\0'; ++i) {
        if (text[i] < '0' || text[i] > '9') continue;  // the minus sign has no picture
        board.Draw(Offset(x, 8 * i), y, System2Sheet, Bounds(8 * (text[i] - '0'), kNumbersY, 8, 16));
    }
}

// The whole frame picture is drawn at the board's origin.
void TLcfSystemGraphic::DrawFrame(TDuvizaBoard& board) { board.Draw(0, 0, FrameSheet, FrameSheet.BoundsRect()); }

}  // namespace lumina
