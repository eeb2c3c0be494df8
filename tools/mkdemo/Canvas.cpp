// Full-colour drawing and its conversion to palette pictures.
#include "Canvas.h"

#include "platform/AtomicFile.h"
#include "support/pictures/PictureBuilder.h"

#include <map>
#include <stdexcept>

namespace lumina::demo {

// Each of the three channels is blended on its own in integer arithmetic, so t = 0 gives a and t =
// 256 gives b; for example, ca = 0, cb = 255 and t = 128 gives 255 * 128 / 256 = 127. Bits above
// 0xFFFFFF are dropped, so kClear mixes as black.
TColor Mix(TColor a, TColor b, int t)
{
    const auto channel = [&](int shift) {
        const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
        return ca + (cb - ca) * t / 256;
    };
    return Rgb(channel(16), channel(8), channel(0));
}

// The pixel count is multiplied in size_t so that a large width × height cannot overflow int;
// pixels are stored row by row.
TCanvas::TCanvas(int width, int height, TColor fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), fill)
{
}

void TCanvas::Put(int x, int y, TColor c)
{
    // Writes off the canvas are dropped, which lets Fill and Copy clip shapes at the edges without
    // checking bounds themselves.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = c;
}

TColor TCanvas::At(int x, int y) const
{
    // Because reads off the canvas give kClear, a non-opaque Copy that reaches past the source's
    // edge leaves the destination unchanged there.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kClear;
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void TCanvas::Fill(int x, int y, int w, int h, TColor c)
{
    // A zero or negative w or h draws nothing.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) Put(x + i, y + j, c);
}

void TCanvas::Copy(const TCanvas& source, int sx, int sy, int w, int h, int x, int y, bool opaque)
{
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const TColor c = source.At(sx + i, sy + j);
            // With opaque set, kClear pixels are copied too, so they erase the destination.
            if (opaque || c != kClear) Put(x + i, y + j, c);
        }
}

TBitmap TCanvas::ToBitmap(TColor clearColor, const std::vector<TColor>& firstColors) const
{
    TBitmap bitmap;
    bitmap.SetSize(width_, height_, 8);
    // Maps each colour to its palette index; next starts at 1 because index 0 is reserved for
    // kClear.
    std::map<TColor, uint8_t> index;
    int next = 1;
    const auto add = [&](TColor c) -> uint8_t {
        // emplace inserts only a colour not seen before, so repeated colours, including repeats in
        // firstColors, keep their first index. The 256th distinct colour arrives with next = 256
        // and throws.
        const auto [it, added] = index.emplace(c, static_cast<uint8_t>(next));
        if (added) {
            if (next > 255) throw std::runtime_error("a picture of the demo has more than 255 colours");
            bitmap.Palette[static_cast<size_t>(next)] =
                TPaletteEntry{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c), 0};
            ++next;
        }
        return it->second;
    };
    // Entry 0 holds clearColor, but only kClear pixels are written as 0, even when another pixel
    // has clearColor's value.
    bitmap.Palette[0] =
        TPaletteEntry{static_cast<uint8_t>(clearColor >> 16), static_cast<uint8_t>(clearColor >> 8), static_cast<uint8_t>(clearColor), 0};
    for (TColor c : firstColors) add(c);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const TColor c = At(x, y);
            // Indices follow first appearance row by row: a row of kClear, red, blue, red becomes
            // 0, 1, 2, 1.
            bitmap.ScanLine(y)[x] = c == kClear ? 0 : add(c);
        }
    return bitmap;
}

void WritePicture(const std::string& path, const TCanvas& canvas, TColor clearColor)
{
    WriteFileAtomically(path, test::EncodePng(canvas.ToBitmap(clearColor), {.Filters = {1, 2}}));
}

// The unsigned arithmetic wraps modulo 2^32, and negative coordinates convert the same way, so the
// same (x, y, seed) always gives the same value. Only the low 8 bits are kept, which bounds the
// result to 0..255.
int Noise(int x, int y, int seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<int>((h ^ (h >> 16)) & 0xFF);
}

}  // namespace lumina::demo
