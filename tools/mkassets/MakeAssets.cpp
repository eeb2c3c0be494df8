// Draws the pictures built into the player: the start-up logo "LOGO1" (XYZ, 320 × 240) and the extra
// glyphs "EXFONT" (BMP, 13 × 4 glyphs of 12 × 12), and optionally PNG previews of both.
// Usage: make_assets ASSET_FOLDER [PREVIEW_FOLDER]
#include "Glyphs.h"

#include "graphics/DuvizaBmp.h"
#include "graphics/DuvizaXyz.h"
#include "platform/AtomicFile.h"
#include "platform/PngWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace lumina::assets {
namespace {

struct TRgb {
    int R = 0, G = 0, B = 0;
    // The ordering compares R, then G, then B, which lets colours key the std::map in TCanvas.
    friend bool operator<(const TRgb& a, const TRgb& b)
    {
        return std::tie(a.R, a.G, a.B) < std::tie(b.R, b.G, b.B);
    }
};

TRgb Mix(TRgb a, TRgb b, double t)
{
    // Each channel is rounded from a + (b − a) · t, so t 0 gives a and t 1 gives b. For example, 0
    // and 255 at 0.5 give 128, because lround rounds 127.5 away from zero.
    auto lerp = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return {lerp(a.R, b.R), lerp(a.G, b.G), lerp(a.B, b.B)};
}

// A picture of palette indices whose palette grows as colours are used.
class TCanvas {
public:
    // Every pixel starts at index 0. Registering black first makes index 0 black, so pixels that
    // are never drawn read as black.
    TCanvas(int width, int height) : width_(width), height_(height), pixels_(static_cast<size_t>(width * height), 0)
    {
        Index({0, 0, 0});
    }

    int Index(TRgb colour)
    {
        const auto found = indices_.find(colour);
        if (found != indices_.end()) return found->second;
        // Pixels are stored as uint8_t and the bitmap is 8-bit, so a 257th distinct colour throws
        // instead of wrapping.
        if (palette_.size() == 256) throw std::runtime_error("the picture uses more than 256 colours");
        const int index = static_cast<int>(palette_.size());
        palette_.push_back(colour);
        indices_[colour] = index;
        return index;
    }

    void Put(int x, int y, TRgb colour)
    {
        // Put ignores pixels outside the canvas. The star rays, the shadows and the outline rely
        // on this near the edges. At has no such check and needs in-range coordinates.
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        pixels_[static_cast<size_t>(y * width_ + x)] = static_cast<uint8_t>(Index(colour));
    }

    TRgb At(int x, int y) const { return palette_[pixels_[static_cast<size_t>(y * width_ + x)]]; }

    TBitmap Bitmap() const
    {
        TBitmap bitmap;
        bitmap.SetSize(width_, height_, 8);
        // Palette entries are copied in index order with a zero fourth byte, and each row of
        // indices is copied into its scan line.
        for (size_t i = 0; i < palette_.size(); ++i)
            bitmap.Palette[i] = TPaletteEntry{static_cast<uint8_t>(palette_[i].R), static_cast<uint8_t>(palette_[i].G),
                                              static_cast<uint8_t>(palette_[i].B), 0};
        for (int y = 0; y < height_; ++y)
            std::copy_n(pixels_.begin() + y * width_, width_, bitmap.ScanLine(y));
        return bitmap;
    }

    std::vector<uint8_t> Preview() const
    {
        std::vector<uint8_t> rgb;
        rgb.reserve(pixels_.size() * 3);
        // The preview expands each index into R, G, B bytes, row by row, as EncodePngRgb takes
        // them.
        for (uint8_t p : pixels_) {
            rgb.push_back(static_cast<uint8_t>(palette_[p].R));
            rgb.push_back(static_cast<uint8_t>(palette_[p].G));
            rgb.push_back(static_cast<uint8_t>(palette_[p].B));
        }
        return rgb;
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The number of colours used is passed to WriteBmp as the palette size.
    int Colours() const { return static_cast<int>(palette_.size()); }

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
    std::vector<TRgb> palette_;
    std::map<TRgb, int> indices_;
};

// ---- EXFONT ----

bool GlyphBit(const TGlyphArt& art, int x, int y)
{
    const char* row = art[static_cast<size_t>(y)];
    // A null row, or a row shorter than x + 1 characters, reads as unset. Only '#' counts as set.
    return row && static_cast<int>(std::char_traits<char>::length(row)) > x && row[x] == '#';
}

TCanvas DrawExFont()
{
    // The sheet is 156 × 48, which is 13 columns by 4 rows of 12-pixel cells. Capitals fill rows
    // 0–1 and small letters rows 2–3; letter 14 ('o'), for example, goes to column 1 of row 1 and
    // of row 3.
    TCanvas canvas(156, 48);
    const TRgb white{255, 255, 255};
    auto draw = [&](int column, int row, auto bit) {
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (bit(x, y)) canvas.Put(12 * column + x, 12 * row + y, white);
    };
    for (int letter = 0; letter < 26; ++letter) {
        const TGlyphArt& upper = kUpperGlyphs[static_cast<size_t>(letter)];
        draw(letter % 13, letter / 13, [&](int x, int y) { return GlyphBit(upper, x, y); });
        // An entry of kTurns can replace a small letter by another letter's art, turned a number
        // of quarter turns. When several entries match, the last one wins.
        const TGlyphArt* lower = &kLowerGlyphs[static_cast<size_t>(letter)];
        int turns = 0;
        for (const TTurn& t : kTurns)
            if (t.Glyph == 'a' + letter) {
                lower = &kLowerGlyphs[static_cast<size_t>(t.Source - 'a')];
                turns = t.QuarterTurns;
            }
        draw(letter % 13, 2 + letter / 13, [&](int x, int y) {
            // A clockwise quarter turn shows at (x, y) what was at (y, 11 − x).
            for (int k = 0; k < turns; ++k) {
                // The turn is applied `turns` times. Two turns map (x, y) to (11 − x, 11 − y), a
                // half turn.
                const int sx = y, sy = 11 - x;
                x = sx;
                y = sy;
            }
            return GlyphBit(*lower, x, y);
        });
    }
    return canvas;
}

// ---- LOGO1 ----

// Letters of the title, 7 × 9 cells.
const std::map<char, std::array<const char*, 9>> kTitleFont{
    {'L', {"##.....", "##.....", "##.....", "##.....", "##.....", "##.....", "##.....", "#######", "#######"}},
    {'U', {"##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "#######", ".#####."}},
    {'M', {"##...##", "###.###", "#######", "##.#.##", "##.#.##", "##...##", "##...##", "##...##", "##...##"}},
    {'I', {"#######", "#######", "..###..", "..###..", "..###..", "..###..", "..###..", "#######", "#######"}},
    {'N', {"##...##", "###..##", "####.##", "##.####", "##..###", "##...##", "##...##", "##...##", "##...##"}},
    {'A', {"..###..", ".#####.", "##...##", "##...##", "#######", "#######", "##...##", "##...##", "##...##"}},
};

// Small letters, 5 × 7 cells.
const std::map<char, std::array<const char*, 7>> kSmallFont{
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
};

// These are ordered-dither thresholds 0–15 for a 4 × 4 pixel block, indexed by y & 3 and x & 3.
constexpr int kBayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// A colour from a ramp of `bands` steps between a and b, dithered at (x, y).
TRgb Dithered(TRgb a, TRgb b, double t, int bands, int x, int y)
{
    // Dithered clamps t, scales it to a band index, and moves a pixel up one band where fraction ·
    // 16 exceeds its threshold + 0.5. For 10 bands and t 0.5, scaled is 4.5, and the 8 cells with
    // thresholds 0–7 take band 5 while the rest keep band 4. The top band never moves up.
    const double scaled = std::clamp(t, 0.0, 1.0) * (bands - 1);
    int band = static_cast<int>(scaled);
    const double fraction = scaled - band;
    if (band < bands - 1 && fraction * 16 > kBayer4[y & 3][x & 3] + 0.5) ++band;
    return Mix(a, b, static_cast<double>(band) / (bands - 1));
}

// Height of a ridge at column x: a sum of waves.
int Ridge(int x, double base, double scale, double phase)
{
    // The three waves add to at most 24 · scale. The sum is subtracted from the base, so a larger
    // sum puts the ridge higher, at a smaller y.
    const double v = std::sin(x * 0.021 + phase) * 14 + std::sin(x * 0.057 + 2 * phase) * 7 +
                     std::sin(x * 0.131 + 3 * phase) * 3;
    return static_cast<int>(std::lround(base - v * scale));
}

TCanvas DrawLogo()
{
    TCanvas c(320, 240);
    const TRgb skyTop{8, 10, 38}, skyLow{92, 42, 110}, glow{214, 104, 118};
    // Sky: deep blue into violet, warm near the horizon.
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            // With t = y / 170, the first ramp ends at y 136. From y 170 on, t is past 1, Dithered
            // clamps it, and every row is glow.
            const double t = y / 170.0;
            c.Put(x, y, t < 0.8 ? Dithered(skyTop, skyLow, t / 0.8, 10, x, y) : Dithered(skyLow, glow, (t - 0.8) / 0.2, 5, x, y));
        }

    // Stars, a few of them with rays.
    std::mt19937 random(1991);
    // The fixed seed makes the stars, and the lake drawn later from the same generator, identical
    // on every run. Keeping the order of the calls to random() keeps the output the same.
    for (int i = 0; i < 150; ++i) {
        const int x = static_cast<int>(random() % 320), y = static_cast<int>(random() % 150);
        const int kind = static_cast<int>(random() % 10);
        // Kinds 0–4 are dim, 5–8 bright, and 9 warm with four rays, so about one star in ten has
        // rays.
        const TRgb star = kind < 5 ? TRgb{150, 160, 210} : kind < 9 ? TRgb{220, 225, 255} : TRgb{255, 250, 220};
        c.Put(x, y, star);
        if (kind == 9) {
            const TRgb ray{170, 170, 220};
            c.Put(x - 1, y, ray), c.Put(x + 1, y, ray), c.Put(x, y - 1, ray), c.Put(x, y + 1, ray);
        }
    }

    // The moon: a crescent with a soft rim.
    const int mx = 290, my = 25;
    for (int y = my - 20; y <= my + 20; ++y)
        for (int x = mx - 20; x <= mx + 20; ++x) {
            // The crescent is a disk of radius 17 minus a disk of radius 15 centred 8 right and 5
            // up. The ring from 17 to 19 takes half of the sky colour already drawn, read back
            // with At.
            const double d = std::hypot(x - mx, y - my), cut = std::hypot(x - mx - 8, y - my + 5);
            if (d <= 17 && cut > 15) c.Put(x, y, d > 15.5 ? TRgb{236, 214, 150} : TRgb{255, 244, 196});
            else if (d <= 19 && d > 17 && cut > 15) c.Put(x, y, Mix(c.At(x, y), TRgb{120, 110, 160}, 0.5));
        }

    // Mountains: a far range in violet, a near one in deep blue, then the dark valley.
    const TRgb far{58, 36, 88}, farLit{78, 50, 108}, near{22, 20, 52}, ground{12, 12, 30};
    for (int x = 0; x < 320; ++x) {
        // The near ridge samples x + 400, so its waves differ from the far ones. Each layer
        // overwrites the last: far range, near range, then the ground from y 214.
        const int farTop = Ridge(x, 158, 1.2, 0.7), nearTop = Ridge(x + 400, 188, 0.9, 2.1);
        // The top 3 rows of the far range are lit on columns where x % 7 < 4.
        for (int y = farTop; y < 240; ++y) c.Put(x, y, y < farTop + 3 && x % 7 < 4 ? farLit : far);
        for (int y = nearTop; y < 240; ++y) c.Put(x, y, near);
        for (int y = 214; y < 240; ++y) c.Put(x, y, ground);
    }
    // The lake below reflects the glow of the sky in broken lines.
    for (int y = 216; y < 240; y += 3)
        for (int x = 0; x < 320; ++x)
            if ((random() % 8) < static_cast<unsigned>(y < 226 ? 3 : 1)) c.Put(x, y, y < 226 ? TRgb{110, 56, 96} : TRgb{60, 36, 80});

    // A castle on the near ridge with lit windows.
    const TRgb wall{16, 14, 40}, window{255, 206, 92};
    // castleBase repeats the near ridge's formula for column 236 and goes 6 rows lower, so the
    // castle's foot is sunk into the ridge.
    const int castleBase = Ridge(236 + 400, 188, 0.9, 2.1) + 6;
    auto block = [&](int x0, int y0, int x1, int y1, TRgb colour) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) c.Put(x, y, colour);
    };
    block(216, castleBase - 30, 258, castleBase, wall);      // keep
    block(208, castleBase - 44, 220, castleBase, wall);      // left tower
    block(254, castleBase - 52, 266, castleBase, wall);      // right tower
    // The battlements are 2-pixel blocks every 4 pixels, 3 rows high, on both towers and the keep.
    for (int x = 208; x < 220; x += 4) block(x, castleBase - 47, x + 2, castleBase - 44, wall);
    for (int x = 254; x < 266; x += 4) block(x, castleBase - 55, x + 2, castleBase - 52, wall);
    for (int x = 216; x < 258; x += 4) block(x, castleBase - 33, x + 2, castleBase - 30, wall);
    block(259, castleBase - 64, 261, castleBase - 55, wall);  // flag pole
    block(261, castleBase - 64, 266, castleBase - 61, TRgb{200, 60, 70});
    block(212, castleBase - 36, 215, castleBase - 32, window);
    block(258, castleBase - 44, 261, castleBase - 40, window);
    block(258, castleBase - 30, 261, castleBase - 26, window);
    block(226, castleBase - 22, 229, castleBase - 18, window);
    block(244, castleBase - 22, 247, castleBase - 18, window);
    block(234, castleBase - 12, 240, castleBase, TRgb{40, 26, 30});  // gate

    // The title: gold letters with a dark outline and a shadow.
    const std::string title = "LUMINA";
    // Six letters of 35 pixels plus five gaps of 6 make a title 240 wide, so left is (320 − 240) /
    // 2 = 40.
    const int scale = 5, letterWidth = 7 * scale, gap = 6;
    const int titleWidth = static_cast<int>(title.size()) * letterWidth + (static_cast<int>(title.size()) - 1) * gap;
    const int left = (320 - titleWidth) / 2, top = 46;
    auto inLetter = [&](int px, int py) {
        // The px < left test keeps negative offsets out, because / and % truncate toward zero and
        // would otherwise map them into slot 0.
        if (py < top || py >= top + 9 * scale || px < left) return false;
        const int slot = (px - left) / (letterWidth + gap), within = (px - left) % (letterWidth + gap);
        if (slot >= static_cast<int>(title.size()) || within >= letterWidth) return false;
        const auto& rows = kTitleFont.at(title[static_cast<size_t>(slot)]);
        return rows[static_cast<size_t>((py - top) / scale)][within / scale] == '#';
    };
    const TRgb shadow{10, 6, 24}, outline{70, 26, 16};
    // Shadow pixels are those whose point 4 up and 4 left lies in a letter. They are drawn first,
    // so the outline and the gold cover them.
    for (int y = top - 3; y < top + 9 * scale + 6; ++y)
        for (int x = left - 3; x < left + titleWidth + 6; ++x)
            if (inLetter(x - 4, y - 4)) c.Put(x, y, shadow);
    for (int y = top - 2; y < top + 9 * scale + 2; ++y)
        for (int x = left - 2; x < left + titleWidth + 2; ++x) {
            bool nearLetter = false;
            // The outline takes pixels outside the letters that have a letter pixel within the 5 ×
            // 5 square around them, with the four corners left out by |dx| + |dy| ≤ 3.
            for (int dy = -2; dy <= 2 && !nearLetter; ++dy)
                for (int dx = -2; dx <= 2 && !nearLetter; ++dx)
                    if (std::abs(dx) + std::abs(dy) <= 3 && inLetter(x + dx, y + dy)) nearLetter = true;
            if (nearLetter && !inLetter(x, y)) c.Put(x, y, outline);
        }
    const TRgb goldTop{255, 246, 176}, goldBottom{214, 104, 28};
    for (int y = top; y < top + 9 * scale; ++y)
        for (int x = left; x < left + titleWidth; ++x) {
            if (!inLetter(x, y)) continue;
            // t runs from 0 on the first of the 45 letter rows to 1 on the last.
            const double t = static_cast<double>(y - top) / (9 * scale - 1);
            TRgb colour = Dithered(goldTop, goldBottom, t, 8, x, y);
            // A letter pixel whose upper or left neighbour is outside the letter gets the
            // highlight.
            if (!inLetter(x, y - 1) || !inLetter(x - 1, y)) colour = TRgb{255, 255, 232};  // light from the top left
            c.Put(x, y, colour);
        }
    // A band of light under the title.
    for (int x = left; x < left + titleWidth; ++x) {
        // edge is the distance to the nearer end over 40. Columns 40 or more from both ends are
        // always lit; nearer the ends, fewer columns pass the x · 7 % 16 pattern.
        const double edge = std::min(x - left, left + titleWidth - 1 - x) / 40.0;
        if (edge >= 1 || (x * 7 % 16) < edge * 16) c.Put(x, top + 9 * scale + 10, TRgb{240, 190, 120});
    }

    // The subtitle in small letters, doubled.
    const std::string subtitle = "RPG PLAYER";
    const int smallScale = 2, smallWidth = 6 * smallScale;
    // Ten characters of 12 pixels, less the 2-pixel gap after the last one, make 118 pixels. That
    // centres the subtitle at (320 − 118) / 2 = 101; subTop is 46 + 45 + 18 = 109.
    const int subLeft = (320 - static_cast<int>(subtitle.size()) * smallWidth + smallScale) / 2, subTop = top + 9 * scale + 18;
    for (size_t i = 0; i < subtitle.size(); ++i) {
        const auto& rows = kSmallFont.at(subtitle[i]);
        for (int y = 0; y < 7 * smallScale; ++y)
            for (int x = 0; x < 5 * smallScale; ++x)
                if (rows[static_cast<size_t>(y / smallScale)][x / smallScale] == '#') {
                    const int px = subLeft + static_cast<int>(i) * smallWidth + x, py = subTop + y;
                    // Each set pixel puts its shadow one pixel right and one down before the pixel
                    // itself is drawn.
                    c.Put(px + 1, py + 1, shadow);
                    c.Put(px, py, TRgb{214, 208, 255});
                }
    }
    return c;
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The file is written through WriteFileAtomically, and its path and size are printed.
    WriteFileAtomically(path, bytes);
    std::cout << path << ": " << bytes.size() << " bytes\n";
}

}  // namespace
}  // namespace lumina::assets

int main(int argc, char** argv)
{
    using namespace lumina;
    using namespace lumina::assets;
    // Anything other than one or two folder arguments prints the usage and exits with 2.
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: make_assets ASSET_FOLDER [PREVIEW_FOLDER]\n";
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const TCanvas logo = DrawLogo();
    const TCanvas font = DrawExFont();
    // LOGO1 is written as XYZ and EXFONT as BMP with its colour count. PNG previews are written
    // only when a second folder is given.
    Write(folder + "LOGO1.xyz", WriteXyz(logo.Bitmap()));
    Write(folder + "EXFONT.bmp", WriteBmp(font.Bitmap(), font.Colours()));
    std::cout << "LOGO1 uses " << logo.Colours() << " colours\n";
    if (argc == 3) {
        const std::string preview = std::string(argv[2]) + "/";
        Write(preview + "LOGO1.png", EncodePngRgb(logo.Preview(), logo.Width(), logo.Height()));
        Write(preview + "EXFONT.png", EncodePngRgb(font.Preview(), font.Width(), font.Height()));
    }
    return 0;
}
