// Generated system graphics: the pictures are painted pixel by pixel from small rules.
#include "support/system/SystemGraphicBuilder.h"

#include "graphics/DuvizaXyz.h"
#include "graphics/GR_System.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>

namespace lumina {

namespace {

// Digits 0–9 and the colon in a 3 × 5 font, one row per 3 bits (bit 2 is the left column).
constexpr std::array<std::array<uint8_t, 5>, 11> kDigitFont{{
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {0, 2, 0, 2, 0},
}};
// Index of the colon in kDigitFont, right after the ten digits, so callers pass it as the glyph
// just like a digit.
constexpr int kColon = 10;

// Base colours of the twenty text colours.
constexpr std::array<std::array<int, 3>, 20> kTextBase{{
    {248, 248, 248}, {152, 200, 248}, {248, 176, 64}, {144, 144, 144}, {120, 232, 120},
    {248, 96, 96},   {200, 120, 248}, {248, 240, 96}, {96, 232, 232},  {248, 160, 200},
    {184, 128, 72},  {64, 168, 152},  {112, 128, 232}, {192, 248, 64}, {216, 40, 72},
    {232, 200, 40},  {200, 208, 224}, {160, 160, 64}, {128, 216, 248}, {248, 128, 96},
}};

void SetEntry(TDuvizaSheet& sheet, int index, int r, int g, int b) { sheet.SetPaletteEntry(index, r, g, b); }

// An empty sheet whose index 0 (never drawn by the system pictures) is a loud magenta.
void StartSheet(TDuvizaSheet& sheet, int width, int height)
{
    // Resizes before clearing so the clear covers the new size; pixels that no rule paints keep
    // the cleared value.
    sheet.SetSize(width, height);
    sheet.Clear();
    SetEntry(sheet, 0, 255, 0, 255);
}

// Put does no bounds check, so callers keep x and y inside the sheet; every coordinate painted in
// this file stays within the size the sheet was given.
void Put(TDuvizaSheet& sheet, int x, int y, uint8_t index) { sheet.ScanLine(y)[x] = index; }

// A character of the digit font in an 8 × 16 cell at (x, y).
void PaintDigit(TDuvizaSheet& sheet, int x, int y, int glyph, uint8_t fill, uint8_t outline)
{
    // Scans the whole 8 × 16 cell and lets DigitCellPixel decide each pixel: 0 leaves it
    // unpainted, 2 takes the fill and 1 the outline.
    for (int cy = 0; cy < 16; ++cy)
        for (int cx = 0; cx < 8; ++cx) {
            const int look = DigitCellPixel(glyph, cx, cy);
            if (look != 0) Put(sheet, x + cx, y + cy, look == 2 ? fill : outline);
        }
}

// Distance of (x, y) from the nearest edge of a size × size cell.
int EdgeDistance(int x, int y, int size) { return std::min({x, y, size - 1 - x, size - 1 - y}); }

// True only for the four corner pixels of the cell; the frame skips them to cut its corners.
bool IsCellCorner(int x, int y, int size) { return (x == 0 || x == size - 1) && (y == 0 || y == size - 1); }

}  // namespace

// glyph must be 0–10, since it indexes kDigitFont unchecked.
int DigitCellPixel(int glyph, int cx, int cy)
{
    const auto on = [&](int gx, int gy) {
        // Anything outside the doubled 6 × 10 glyph counts as off, so the neighbour scan below can
        // look one pixel past any edge without reading outside the font.
        if (gx < 0 || gx >= 6 || gy < 0 || gy >= 10) return false;
        // Each font pixel is doubled: grid pixel (gx, gy) reads row gy / 2 and column gx / 2 of
        // the glyph, with column 0 at bit 2, so gx = 0 reads bit 2 and gx = 5 reads bit 0.
        return (kDigitFont[static_cast<size_t>(glyph)][static_cast<size_t>(gy / 2)] >> (2 - gx / 2) & 1) != 0;
    };
    // Moves the cell into glyph space, placing the glyph at columns 1–6 and rows 3–12 so that a
    // one-pixel outline fits in columns 0–7 and rows 2–13.
    const int gx = cx - 1, gy = cy - 3;
    // A lit glyph pixel takes priority over the outline test.
    if (on(gx, gy)) return 2;
    // Any lit pixel among the eight neighbours makes this an outline pixel, so the outline also
    // covers the diagonals.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (on(gx + dx, gy + dy)) return 1;
    return 0;
}

// Darkens by 15 percent per shade with integer division: shade 3 gives 55 %, so a channel of 248
// becomes 248 · 55 / 100 = 136. color must be 0–19.
TPaletteEntry BuilderTextColor(int color, int shade)
{
    const auto& base = kTextBase[static_cast<size_t>(color)];
    const int percent = 100 - 15 * shade;
    return TPaletteEntry{static_cast<uint8_t>(base[0] * percent / 100), static_cast<uint8_t>(base[1] * percent / 100),
                         static_cast<uint8_t>(base[2] * percent / 100), 0};
}

void BuildSystemSheet(TDuvizaSheet& sheet)
{
    using namespace SystemIndex;
    StartSheet(sheet, 160, 80);
    SetEntry(sheet, White, 248, 248, 248);
    SetEntry(sheet, Shadow, 24, 16, 40);
    SetEntry(sheet, FrameLight, 232, 232, 248);
    SetEntry(sheet, FrameMid, 152, 160, 208);
    SetEntry(sheet, FrameDark, 64, 72, 120);
    SetEntry(sheet, FrameNotch, 248, 200, 64);
    SetEntry(sheet, Cursor0, 248, 216, 96);
    SetEntry(sheet, Cursor0 + 1, 152, 120, 40);
    SetEntry(sheet, Cursor1, 255, 248, 200);
    SetEntry(sheet, Cursor1 + 1, 200, 168, 80);
    // Splits 0xRRGGBB into channels: 0x283860 gives red 0x28 = 40, green 0x38 = 56 and blue 0x60 =
    // 96.
    SetEntry(sheet, Background, (kBuilderBackgroundColor >> 16) & 255, (kBuilderBackgroundColor >> 8) & 255,
             kBuilderBackgroundColor & 255);
    SetEntry(sheet, AirshipOuter, 16, 16, 16);
    SetEntry(sheet, AirshipInner, 48, 48, 48);
    SetEntry(sheet, ArrowUp, 200, 248, 200);
    SetEntry(sheet, ArrowDown, 248, 200, 200);

    // Window background: 4 × 4 blocks, red growing to the right, green and blue downward.
    for (int by = 0; by < 8; ++by)
        for (int bx = 0; bx < 8; ++bx) SetEntry(sheet, WallpaperFirst + 8 * by + bx, 24 + 16 * bx, 40 + 12 * by, 112 + 16 * by);
    // Each 4 × 4 block of the 32 × 32 background has its own index; pixel (13, 9) lies in block
    // (3, 2) and takes 16 + 8 · 2 + 3 = 35.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) Put(sheet, x, y, static_cast<uint8_t>(WallpaperFirst + 8 * (y / 4) + x / 4));

    // Frame: three lines along the edges with cut corners; the odd edge pieces carry a notch.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Corners are skipped before the distance test, so all four corners of the frame cell
            // stay unpainted.
            if (IsCellCorner(x, y, 32)) continue;
            const int d = EdgeDistance(x, y, 32);
            // The outermost line is dark, the second light and the third mid, all in the cell at x
            // 32–63.
            if (d <= 2) Put(sheet, 32 + x, y, d == 0 ? FrameDark : d == 1 ? FrameLight : FrameMid);
        }
    // The notches overwrite frame pixels on the second line of each edge: (52, 1) and (52, 30) in
    // cell coordinates (20, 1) and (20, 30), and (33, 20) and (62, 20) at distance 1 from the left
    // and right edges.
    Put(sheet, 52, 1, FrameNotch);
    Put(sheet, 52, 30, FrameNotch);
    Put(sheet, 33, 20, FrameNotch);
    Put(sheet, 62, 20, FrameNotch);
    // Arrows inside the frame cell: up at (40, 8), down at (40, 16).
    for (int r = 0; r < 5; ++r)
        for (int x = 47 - r; x <= 48 + r; ++x) {
            // Row r spans x 47 − r to 48 + r, so the up arrow widens from 2 pixels at y 10 to 10
            // pixels at y 14; the down arrow mirrors it from y 21 up to y 17.
            Put(sheet, x, 10 + r, ArrowUp);
            Put(sheet, x, 21 - r, ArrowDown);
        }

    // Cursor frames: a two-pixel border one pixel in, rounded, and a sparse diagonal fill.
    for (int f = 0; f < 2; ++f) {
        // Each cursor frame uses two indices, the border and the fill one above it; the two cells
        // sit at x 64 and x 96.
        const uint8_t border = f == 0 ? Cursor0 : Cursor1;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int d = EdgeDistance(x, y, 32);
                // Skips the outer ring and the pixel just inside each corner, which rounds the
                // border formed by distances 1 and 2.
                if (d == 0 || ((x == 1 || x == 30) && (y == 1 || y == 30))) continue;
                // Inside the border, only pixels where (x + y) is divisible by 4 get the fill
                // index.
                if (d <= 2) Put(sheet, 64 + 32 * f + x, y, border);
                else if ((x + y) % 4 == 0) Put(sheet, 64 + 32 * f + x, y, static_cast<uint8_t>(border + 1));
            }
    }

    // Indicators: a diamond growing with the animation frame, one colour per kind and frame.
    for (int kind = 0; kind < 4; ++kind)
        for (int frame = 0; frame < 4; ++frame) {
            // One index per cell, 80 to 95.
            const int index = IndicatorFirst + 4 * kind + frame;
            // Each channel stays within 0–255: red 96–216, green 248 down to 128, blue 96–240.
            SetEntry(sheet, index, 96 + 40 * kind, 248 - 40 * frame, 96 + 24 * (kind + frame));
            // Doubled coordinates put the centre at 3.5: frame 0 (limit 3) covers only the central
            // 2 × 2 pixels, and each later frame raises the limit by 2.
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    if (std::abs(2 * x - 7) + std::abs(2 * y - 7) <= 3 + 2 * frame)
                        Put(sheet, 128 + 8 * frame + x, 8 * kind + y, static_cast<uint8_t>(index));
        }

    // Single marker pixels named in the header: the background colour at (0, 32) and the shadow
    // colour at (16, 32).
    Put(sheet, 0, 32, Background);
    Put(sheet, 16, 32, Shadow);
    // Digits run in 8-pixel steps from x 32 to 111, then the colon at 112.
    for (int d = 0; d < 10; ++d) PaintDigit(sheet, 32 + 8 * d, 32, d, White, Shadow);
    PaintDigit(sheet, 112, 32, kColon, White, Shadow);
    // Airship shadow: a wide ellipse and a smaller one inside it.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Distances are measured from the cell centre at 7.5; the outer ellipse has half-axes
            // 7 and 4, the inner one 4 and 2, each in its own 16 × 16 cell.
            const double dx = x - 7.5, dy = y - 7.5;
            if (dx * dx / 49.0 + dy * dy / 16.0 <= 1.0) Put(sheet, 128 + x, 32 + y, AirshipOuter);
            if (dx * dx / 16.0 + dy * dy / 4.0 <= 1.0) Put(sheet, 144 + x, 32 + y, AirshipInner);
        }

    // Text colours: each 16 × 16 cell in four shades from the top.
    for (int c = 0; c < 20; ++c) {
        // Shade k of colour c goes to index 96 + 4c + k, so the 80 entries end at 175.
        for (int shade = 0; shade < 4; ++shade) {
            const TPaletteEntry e = BuilderTextColor(c, shade);
            SetEntry(sheet, TextFirst + 4 * c + shade, e.Red, e.Green, e.Blue);
        }
        // Colours 0–9 fill y 48–63 and colours 10–19 fill y 64–79; y / 4 picks the shade, four
        // rows each.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                Put(sheet, 16 * (c % 10) + x, 48 + 16 * (c / 10) + y, static_cast<uint8_t>(TextFirst + 4 * c + y / 4));
    }
    sheet.UpdateColors();
}

void BuildSystem2Sheet(TDuvizaSheet& sheet)
{
    using namespace System2Index;
    // Icons occupy rows 0–31, gauges rows 32–79 and digits rows 80–95.
    StartSheet(sheet, 80, 96);
    SetEntry(sheet, Digit, 248, 248, 248);
    SetEntry(sheet, Outline, 24, 24, 40);

    // Icons: a diamond and a ring, each growing over its three frames.
    constexpr std::array<std::array<int, 3>, 6> kIconColors{
        {{248, 80, 80}, {248, 160, 80}, {248, 240, 80}, {80, 160, 248}, {80, 200, 248}, {120, 248, 248}}};
    for (int f = 0; f < 3; ++f) {
        const auto& a = kIconColors[static_cast<size_t>(f)];
        const auto& b = kIconColors[static_cast<size_t>(3 + f)];
        SetEntry(sheet, IconFirst + f, a[0], a[1], a[2]);
        SetEntry(sheet, IconFirst + 3 + f, b[0], b[1], b[2]);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Doubled coordinates around 7.5: frame 0 allows a sum up to 5, and each frame
                // adds 4, which is two more pixels of reach.
                const int manhattan = std::abs(2 * x - 15) + std::abs(2 * y - 15);
                if (manhattan <= 5 + 4 * f) Put(sheet, 16 * f + x, y, static_cast<uint8_t>(IconFirst + f));
                const double r2 = (x - 7.5) * (x - 7.5) + (y - 7.5) * (y - 7.5);
                const double radius = 3 + 2 * f;
                // A ring 1.5 pixels thick, between radius − 1.5 and radius, with radius 3, 5 and 7
                // over the three frames.
                if (r2 <= radius * radius && r2 >= (radius - 1.5) * (radius - 1.5))
                    Put(sheet, 16 * f + x, 16 + y, static_cast<uint8_t>(IconFirst + 3 + f));
            }
    }

    // Gauges of three types: brackets as caps, a dark trough, a four-shade partial fill, a bright full fill.
    constexpr std::array<std::array<int, 3>, 3> kGaugeHue{{{64, 224, 96}, {80, 144, 248}, {248, 160, 48}}};
    for (int t = 0; t < 3; ++t) {
        const auto& hue = kGaugeHue[static_cast<size_t>(t)];
        // Eight indices per type start at 20, 28 and 36; base + 7 is never set.
        const int base = GaugeFirst + 8 * t;
        const int row = 32 + 16 * t;
        SetEntry(sheet, base, 216, 216, 232);
        SetEntry(sheet, base + 1, 32, 32, 48);
        // Shades at 40, 60, 80 and 100 % of the hue; the second channel of type 0, 224, gives 89,
        // 134, 179 and 224.
        for (int s = 0; s < 4; ++s)
            SetEntry(sheet, base + 2 + s, hue[0] * (40 + 20 * s) / 100, hue[1] * (40 + 20 * s) / 100,
                     hue[2] * (40 + 20 * s) / 100);
        // Full fill is the hue plus 40, clamped: 248 + 40 gives 255.
        SetEntry(sheet, base + 6, std::min(255, hue[0] + 40), std::min(255, hue[1] + 40), std::min(255, hue[2] + 40));
        // Only rows 4–11 of each 16-row band are painted, and rows 4 and 11 are the cap-coloured
        // edges.
        for (int y = 4; y <= 11; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool edge = y == 4 || y == 11;
                // Left cap at x 12–15: a vertical line at x 12 plus the edge rows, open to the
                // right.
                if (x >= 12 && (x == 12 || edge)) Put(sheet, x, row + y, static_cast<uint8_t>(base));
                // Trough at x 16–31: the edge rows take the cap index and the rows between take
                // the dark trough.
                Put(sheet, 16 + x, row + y, static_cast<uint8_t>(edge ? base : base + 1));
                // Right cap at x 32–35, mirrored: a vertical line at x 35, open to the left.
                if (x <= 3 && (x == 3 || edge)) Put(sheet, 32 + x, row + y, static_cast<uint8_t>(base));
                if (y >= 6 && y <= 9) {
                    // Fills use rows 6–9: the partial fill at x 48–63 changes shade every 4
                    // pixels, and the full fill at x 64–79 uses one index.
                    Put(sheet, 48 + x, row + y, static_cast<uint8_t>(base + 2 + x / 4));
                    Put(sheet, 64 + x, row + y, static_cast<uint8_t>(base + 6));
                }
            }
    }

    // Digits 0–9 at x 0–79, y 80; this sheet has no colon.
    for (int d = 0; d < 10; ++d) PaintDigit(sheet, 8 * d, 80, d, Digit, Outline);
    sheet.UpdateColors();
}

bool ExFontPixel(int letter, int column, int row)
{
    // Columns and rows 0 and 11 stay empty, which leaves two blank pixels between neighbouring
    // cells.
    if (column < 1 || column > 10 || row < 1 || row > 10) return false;
    if (column == 1 || column == 10 || row == 1 || row == 10) return true;
    if (row < 3 || row > 8) return false;
    // Row 3 holds bit 0 and row 8 bit 5, and six bits cover letters 0–51. Letter 5 (000101) puts
    // bars at columns 7–8 in rows 3 and 5, and at columns 3–4 in rows 4, 6, 7 and 8.
    const bool bit = (letter >> (row - 3) & 1) != 0;
    return bit ? (column == 7 || column == 8) : (column == 3 || column == 4);
}

void BuildExFontSheet(TDuvizaSheet& sheet)
{
    // Set up without StartSheet, so only index 1 gets a colour; 13 cells across and 4 down of 12
    // pixels give 156 × 48.
    sheet.SetSize(156, 48);
    sheet.Clear();
    SetEntry(sheet, 1, 248, 248, 248);
    for (int letter = 0; letter < 52; ++letter) {
        // Letter n sits in column n mod 13 and row n div 13, so letter 27 starts at (12, 24).
        const int cellX = 12 * (letter % 13), cellY = 12 * (letter / 13);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (ExFontPixel(letter, x, y)) Put(sheet, cellX + x, cellY + y, 1);
    }
    sheet.UpdateColors();
}

void FillSystemGraphic(TLcfSystemGraphic& graphic)
{
    // The second sheet has to be built before the gauge back is copied from it below.
    BuildSystemSheet(graphic.SystemSheet);
    BuildSystem2Sheet(graphic.System2Sheet);
    BuildExFontSheet(graphic.ExFontSheet);
    // The gauge back is the second system sheet from (0, 64).
    TDuvizaSheet& back = graphic.GaugeBackSheet;
    back.SetSize(80, 16);
    // Rows 64–79 hold the third gauge type; all 80 columns of each row are copied, so every pixel
    // of the 80 × 16 back is overwritten.
    for (int y = 0; y < 16; ++y) std::copy_n(graphic.System2Sheet.ScanLine(64 + y), 80, back.ScanLine(y));
    // The palette is copied too so the copied indices keep their colours, and UpdateColors runs
    // after it.
    back.Palette = graphic.System2Sheet.Palette;
    back.UpdateColors();
}

TBitmap SheetBitmap(const TDuvizaSheet& sheet)
{
    TBitmap bitmap;
    // 8 bits per pixel, so each sheet index is copied into the bitmap unchanged, row by row.
    bitmap.SetSize(sheet.Width(), sheet.Height(), 8);
    for (int y = 0; y < sheet.Height(); ++y)
        std::copy_n(sheet.ScanLine(y), sheet.Width(), bitmap.ScanLine(y));
    bitmap.Palette = sheet.Palette;
    return bitmap;
}

void BuildFrameSheet(TDuvizaSheet& sheet)
{
    sheet.SetSize(320, 240);
    sheet.Palette[1] = {200, 180, 40, 0};
    // The whole sheet is filled with 1 first and the inner area with 0 second; the other order
    // would cover the middle.
    sheet.FillRect({0, 0, 320, 240}, 1);
    sheet.FillRect({8, 8, 312, 232}, 0);
    sheet.UpdateColors();
}

void WriteSystemPictures(const std::string& gameDir, const std::string& systemName, const std::string& system2Name,
                         const std::string& frameName)
{
    // Builds and writes one picture; an empty name returns before any building or folder creation.
    const auto write = [&gameDir](const std::string& folder, const std::string& name, void (*build)(TDuvizaSheet&)) {
        if (name.empty()) return;
        TDuvizaSheet sheet;
        build(sheet);
        // The folder name is appended directly, so gameDir must end in '/'.
        std::filesystem::create_directories(gameDir + folder);
        // SheetBitmap turns the sheet into an 8-bit bitmap, WriteXyz encodes it, and the bytes go
        // to folder/name.xyz.
        WriteFileAtomically(gameDir + folder + "/" + name + ".xyz", WriteXyz(SheetBitmap(sheet)));
    };
    write("System", systemName, &BuildSystemSheet);
    write("System2", system2Name, &BuildSystem2Sheet);
    write("Frame", frameName, &BuildFrameSheet);
}

}  // namespace lumina
