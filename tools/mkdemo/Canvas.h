// A picture being drawn in full colour, and its conversion to the 8-bit palette pictures games use.
#pragma once

#include "graphics/DuvizaImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumina::demo {

// 0xRRGGBB; kClear is the transparent pixel (palette index 0 in the written picture).
using TColor = uint32_t;
inline constexpr TColor kClear = 0xFF000000;

constexpr TColor Rgb(int r, int g, int b)
{
    return (static_cast<TColor>(r & 0xFF) << 16) | (static_cast<TColor>(g & 0xFF) << 8) | static_cast<TColor>(b & 0xFF);
}
// a blended toward b by t (0..256).
TColor Mix(TColor a, TColor b, int t);

class TCanvas {
public:
    TCanvas(int width, int height, TColor fill = kClear);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Pixels outside the canvas are ignored (Put) or read as kClear (At).
    void Put(int x, int y, TColor c);
    TColor At(int x, int y) const;
    void Fill(int x, int y, int w, int h, TColor c);
    // Copies a w × h area of `source` from (sx, sy) to (x, y); transparent pixels are skipped unless `opaque`.
    void Copy(const TCanvas& source, int sx, int sy, int w, int h, int x, int y, bool opaque = false);

    // The 8-bit picture: palette index 0 is the transparent pixel (shown as `clearColor` by programs that
    // ignore transparency), the other colours take indices from 1 in the order they first appear, row by
    // row. More than 255 colours is a drawing mistake and raises std::runtime_error. `firstColors` are given
    // indices 1, 2, ... before any other (pictures whose layout fixes some indices).
    TBitmap ToBitmap(TColor clearColor = 0, const std::vector<TColor>& firstColors = {}) const;

private:
    int width_;
    int height_;
    std::vector<TColor> pixels_;
};

// Writes the canvas as an 8-bit palette PNG to `path`.
void WritePicture(const std::string& path, const TCanvas& canvas, TColor clearColor = 0);

// A small deterministic hash of a pixel position and a seed, for texture (0..255).
int Noise(int x, int y, int seed);

}  // namespace lumina::demo
