// The system graphic and the two full-screen pictures, drawn from gradients, shapes and letters.
#include "DemoPictures.h"

#include "support/system/SystemGraphicBuilder.h"

#include "graphics/DuvizaSheet.h"

#include <array>
#include <string_view>

namespace lumina::demo {

namespace {

// A timer digit (10: the colon) in an 8 × 16 cell at (x, y).
void DrawDigit(TCanvas& c, int x, int y, int glyph, TColor fill, TColor outline)
{
    for (int cy = 0; cy < 16; ++cy)
        for (int cx = 0; cx < 8; ++cx) {
            const int look = DigitCellPixel(glyph, cx, cy);
            if (look != 0) c.Put(x + cx, y + cy, look == 2 ? fill : outline);
        }
}

constexpr std::array<TColor, 20> kTextColors{
    Rgb(248, 248, 248), Rgb(152, 200, 248), Rgb(248, 176, 64),  Rgb(150, 150, 160), Rgb(120, 232, 120),
    Rgb(248, 96, 96),   Rgb(200, 120, 248), Rgb(248, 240, 96),  Rgb(96, 232, 232),  Rgb(248, 160, 200),
    Rgb(184, 128, 72),  Rgb(64, 168, 152),  Rgb(112, 128, 232), Rgb(192, 248, 64),  Rgb(216, 40, 72),
    Rgb(232, 200, 40),  Rgb(200, 208, 224), Rgb(160, 160, 64),  Rgb(128, 216, 248), Rgb(248, 128, 96),
};

// Draws a word of the letter art, each pixel a scale × scale block, with a shadow `depth` pixels down
// and right; `shade` gives the colour of a block row (0 = the word's top row).
template <class Shade>
void DrawWord(TCanvas& c, const TArtFile& letters, std::string_view word, int x, int y, int scale, int depth, TColor shadow,
              Shade shade)
{
    for (int pass = 0; pass < 2; ++pass) {
        int left = x;
        for (char ch : word) {
            if (ch != ' ') {
                const TArt& art = letters.Art(std::string(1, ch));
                for (int j = 0; j < art.Height; ++j)
                    for (int i = 0; i < art.Width; ++i) {
                        if (art.At(i, j) == '.') continue;
                        for (int v = 0; v < scale; ++v)
                            for (int u = 0; u < scale; ++u) {
                                if (pass == 0) c.Put(left + i * scale + u + depth, y + j * scale + v + depth, shadow);
                                else c.Put(left + i * scale + u, y + j * scale + v, shade(j * scale + v));
                            }
                    }
            }
            left += 6 * scale;
        }
    }
}

// amplitude · sin(degrees) in integers (Bhaskara's approximation), so that every machine draws the same.
int Wave(int degrees, int amplitude)
{
    const int d = (degrees % 360 + 360) % 360, half = d % 180, p = half * (180 - half);
    const int value = amplitude * 4 * p / (40500 - p);
    return d < 180 ? value : -value;
}

// The height of the village's hill at column x.
int HillTop(int x) { return 180 + Wave(x * 112 / 100 + 115, 8); }

int WordWidth(std::string_view word, int scale) { return static_cast<int>(word.size()) * 6 * scale - scale; }

}  // namespace

TBitmap DrawSystemSheet()
{
    TCanvas c(160, 80);
    // Window background: a deep blue gradient.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) c.Put(x, y, Mix(Rgb(0x30, 0x48, 0xa0), Rgb(0x10, 0x18, 0x50), y * 8));
    // Frame: dark, light and mid lines around a transparent middle.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int d = std::min(std::min(x, y), std::min(31 - x, 31 - y));
            if (d == 0) c.Put(32 + x, y, Rgb(0x10, 0x10, 0x20));
            else if (d == 1) c.Put(32 + x, y, Rgb(0xe8, 0xe8, 0xf8));
            else if (d == 2) c.Put(32 + x, y, Rgb(0x90, 0x98, 0xc0));
        }
    // Arrows: a small triangle pointing up in (40, 8) and down in (40, 16).
    for (int row = 0; row < 4; ++row)
        for (int i = -row; i <= row; ++i) {
            c.Put(48 + i, 10 + row, Rgb(0xf8, 0xf8, 0xf8));
            c.Put(48 + i, 21 - row, Rgb(0xf8, 0xf8, 0xf8));
        }
    // Cursor, two frames: a rounded light border.
    for (int frame = 0; frame < 2; ++frame) {
        const TColor edge = frame == 0 ? Rgb(0xf8, 0xf0, 0xb0) : Rgb(0xc8, 0xb8, 0x70);
        const TColor inner = frame == 0 ? Rgb(0xa0, 0x90, 0x48) : Rgb(0x80, 0x70, 0x38);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int d = std::min(std::min(x, y), std::min(31 - x, 31 - y));
                const bool corner = (x == 0 || x == 31) && (y == 0 || y == 31);
                if (corner) continue;
                if (d == 0) c.Put(64 + 32 * frame + x, y, edge);
                else if (d == 1) c.Put(64 + 32 * frame + x, y, inner);
            }
    }
    // Indicators: a dot per kind, growing with the animation frame.
    for (int kind = 0; kind < 4; ++kind)
        for (int frame = 0; frame < 4; ++frame) {
            const TColor col = kTextColors[static_cast<size_t>(kind + 1)];
            const int r = 1 + frame % 3;
            for (int y = -r; y <= r; ++y)
                for (int x = -r; x <= r; ++x)
                    if (x * x + y * y <= r * r) c.Put(128 + 8 * frame + 4 + x, 8 * kind + 4 + y, col);
        }
    c.Put(0, 32, Rgb(0x08, 0x08, 0x18));   // the screen background
    c.Put(16, 32, Rgb(0x10, 0x10, 0x18));  // the text shadow
    for (int d = 0; d <= 10; ++d)
        DrawDigit(c, d < 10 ? 32 + 8 * d : 112, 32, d, Rgb(0xf8, 0xf8, 0xf8), Rgb(0x18, 0x18, 0x28));
    // Airship shadow: two soft ellipses.
    for (int layer = 0; layer < 2; ++layer)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const int dx = x - 8, dy = (y - 8) * 2;
                if (dx * dx + dy * dy <= (layer ? 30 : 56)) c.Put(128 + 16 * layer + x, 32 + y, Rgb(0x18, 0x18, 0x20));
            }
    // Text colours: each lighter at the top of its cell.
    for (int colour = 0; colour < 20; ++colour)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                c.Put(16 * (colour % 10) + x, 48 + 16 * (colour / 10) + y,
                      Mix(Mix(kTextColors[static_cast<size_t>(colour)], Rgb(255, 255, 255), 96),
                          kTextColors[static_cast<size_t>(colour)], std::min(256, y / 3 * 64)));
    return c.ToBitmap();
}

TBitmap DrawSystem2Sheet()
{
    TDuvizaSheet sheet;
    BuildSystem2Sheet(sheet);
    return SheetBitmap(sheet);
}

TCanvas DrawTitlePicture(const TArtBook& art)
{
    TCanvas c(320, 240);
    // Dusk: deep blue above, rose and gold at the horizon.
    for (int y = 0; y < 240; ++y) {
        const int band = y / 6 * 6;
        const TColor sky = band < 90 ? Mix(Rgb(0x10, 0x14, 0x40), Rgb(0x50, 0x38, 0x80), band * 256 / 90)
                                     : Mix(Rgb(0x50, 0x38, 0x80), Rgb(0xf0, 0x98, 0x70), std::min(256, (band - 90) * 256 / 80));
        c.Fill(0, y, 320, 1, sky);
    }
    for (int y = 0; y < 110; ++y)
        for (int x = 0; x < 320; ++x)
            if (Noise(x, y, 7) == 0 && Noise(x, y, 8) < 120) c.Put(x, y, Noise(x, y, 9) < 128 ? Rgb(0xff, 0xff, 0xf0) : Rgb(0xb0, 0xc0, 0xf0));
    // Far hills, then the hill of the village.
    for (int x = 0; x < 320; ++x) {
        const int far = 150 + Wave(x * 155 / 100, 10) + Wave(x * 441 / 100 + 57, 6);
        c.Fill(x, far, 1, 240 - far, Rgb(0x38, 0x30, 0x60));
        const int near = HillTop(x);
        c.Fill(x, near, 1, 240 - near, Rgb(0x20, 0x30, 0x30));
    }
    // Houses on the hill with lit windows, and a few trees.
    const TColor house = Rgb(0x18, 0x20, 0x24), window = Rgb(0xf8, 0xd8, 0x70);
    for (const auto& [hx, hw, hh] : std::array<std::array<int, 3>, 5>{{{30, 26, 16}, {70, 20, 12}, {214, 30, 18}, {256, 22, 12}, {286, 18, 10}}}) {
        const int base = HillTop(hx + hw / 2) + 1;
        c.Fill(hx, base - hh, hw, hh + 4, house);
        for (int r = 0; r <= hw / 2 + 2; ++r) c.Fill(hx - 2 + r, base - hh - r, hw + 4 - 2 * r, 1, house);
        c.Fill(hx + 4, base - hh + 4, 3, 4, window);
        if (hw > 20) c.Fill(hx + hw - 8, base - hh + 4, 3, 4, window);
    }
    for (int tx : {110, 124, 186, 200}) {
        const int base = HillTop(tx) + 1;
        for (int r = 0; r < 9; ++r) c.Fill(tx - r / 2, base - 20 + r * 2, r + 1, 2, Rgb(0x14, 0x24, 0x20));
    }
    const TArtFile& letters = art.File("letters");
    const int scale = 6, width = WordWidth("LUMINA", scale);
    DrawWord(c, letters, "LUMINA", (320 - width) / 2, 44, scale, 3, Rgb(0x20, 0x10, 0x30),
             [](int row) { return Mix(Rgb(0xff, 0xf4, 0xb0), Rgb(0xe8, 0x90, 0x30), row * 256 / 42); });
    return c;
}

TCanvas DrawGameOverPicture(const TArtBook& art)
{
    TCanvas c(320, 240);
    for (int y = 0; y < 240; ++y) c.Fill(0, y, 320, 1, Mix(Rgb(0, 0, 0), Rgb(0x50, 0x08, 0x10), y / 8 * 8 * 256 / 240));
    const int scale = 4, width = WordWidth("GAME OVER", scale);
    DrawWord(c, art.File("letters"), "GAME OVER", (320 - width) / 2, 100, scale, 2, Rgb(0, 0, 0),
             [](int row) { return Mix(Rgb(0xf0, 0xe0, 0xe0), Rgb(0xc0, 0x30, 0x30), row * 256 / 28); });
    return c;
}

}  // namespace lumina::demo
