// 8-bit palette sheets with their colour pipeline, and the 16-bit 5-6-5 boards they are drawn onto.
#pragma once

#include "graphics/DuvizaResources.h"
#include "platform/Geometry.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumina {

// Packs 8-bit channels into a 5-6-5 pixel.
constexpr uint16_t Rgb565(unsigned r, unsigned g, unsigned b)
{
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// sin and cos of 2π·i/256: angles and wave phases are byte indices into these.
extern const std::array<double, 256> SinTable;
extern const std::array<double, 256> CosTable;

// A table index from any angle or phase: the value modulo 256, never negative.
constexpr int AngleIndex(int64_t angle) { return static_cast<int>(angle & 255); }

struct TPaletteEntry {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    uint8_t Flags = 0;
    friend bool operator==(const TPaletteEntry&, const TPaletteEntry&) = default;
};

class TDuvizaSheet;
class TBitmap;

// One tone input of a sheet's colour table: channel gains, saturation and a blend colour.
class TDuvizaColorControl {
public:
    explicit TDuvizaColorControl(TDuvizaSheet* sheet) : Sheet(sheet) {}

    // Each stores its values; when one of them really changed and `update` is set, the owning sheet
    // recomputes its colour table.
    void SetTone(int red, int green, int blue, int saturation, bool update);
    void SetBlend(int red, int green, int blue, int strength, bool update);
    void SetAll(int red, int green, int blue, int saturation, int blendRed, int blendGreen, int blendBlue,
                int strength, bool update);
    void ResetTone(bool update);

    TDuvizaSheet* Sheet;     // not owned
    int32_t Red = 100;       // channel gains in percent, 0–200
    int32_t Green = 100;
    int32_t Blue = 100;
    int32_t Saturation = 100;  // 0 grey, 100 unchanged, 200 boosted
    int32_t BlendRed = 0;      // blend colour on the 5-bit scale (green is doubled for its 6 bits)
    int32_t BlendGreen = 0;
    int32_t BlendBlue = 0;
    int32_t BlendStrength = 0;  // 0 none … 32 the blend colour alone

private:
    void Store(const std::array<int32_t, 8>& values, bool update);
};

// An 8-bit palette picture; index 0 is the transparent index. Every colour effect lives in `Colors`,
// the table of 5-6-5 pixels computed from the palette by UpdateColors.
class TDuvizaSheet {
public:
    TDuvizaSheet() = default;
    TDuvizaSheet(int width, int height) { SetSize(width, height); }
    // The tone controls point back at their sheet, so a sheet stays where it was made.
    TDuvizaSheet(const TDuvizaSheet&) = delete;
    TDuvizaSheet& operator=(const TDuvizaSheet&) = delete;

    // A different size frees the pixels and allocates zero-filled ones; the same size keeps them.
    void SetSize(int width, int height);
    // Zeroes the pixels, the palette and the colour table.
    void Clear();
    void FreePixels();

    int Width() const { return width_; }
    int Height() const { return height_; }
    TRect BoundsRect() const { return TRect{0, 0, width_, height_}; }
    uint8_t* ScanLine(int y) { return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_); }
    const uint8_t* ScanLine(int y) const
    {
        return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
    }
    std::span<uint8_t> Pixels() { return pixels_; }
    std::span<const uint8_t> Pixels() const { return pixels_; }

    // Stores the entry only; UpdateColors makes it visible. Throws std::out_of_range outside 0–255.
    void SetPaletteEntry(int index, int red, int green, int blue);
    // Recomputes all 256 entries of Colors from Palette, both tone controls and Brightness.
    void UpdateColors();
    // Turns the hue of palette entries 1–255 by `degrees` (index 0 is never changed), then UpdateColors.
    void RotateHue(int degrees);

    // Mirrors every row in place.
    void FlipHorizontal();
    // Both rectangles, clipped to the sheet, have the same size and the same pixels.
    bool SameRect(const TRect& a, const TRect& b) const;
    // Every pixel of the rectangle (clipped to the sheet) is index 0 / none is.
    bool IsRectEmpty(const TRect& rect) const;
    bool IsRectFull(const TRect& rect) const;
    // Fills the rectangle, clipped to the sheet, with one index.
    void FillRect(const TRect& rect, uint8_t index);
    // Copies indices of `source` (clipped); a Transparent source leaves the destination under its index 0.
    void Draw(int x, int y, const TRect& sourceRect, const TDuvizaSheet& source);

    // Loading pictures (readers in DuvizaImage.h). The bitmap must have 8 bits a pixel, else
    // kInvalidImageFormat. With AutoSize the sheet takes the bitmap's size. Copies the part of the bitmap
    // from (x, y) on that fits the sheet (nothing when the origin lies outside the bitmap) and the 256
    // palette entries, then UpdateColors.
    void LoadFromBitmap(const TBitmap& bitmap, int x, int y);
    // Clear, then (for a path that is not empty) the picture file from (x, y). Errors pass on when `raise`;
    // otherwise the sheet stays cleared.
    void LoadFromFile(const std::string& path, int x, int y, bool raise);
    void LoadFromFile(const std::string& path, bool raise) { LoadFromFile(path, 0, 0, raise); }
    // Clear, then a built-in picture: a BMP of type kResourceBitmap / an XYZ picture of type kResourceXyz.
    void LoadFromResource(const TResourceModule& module, std::string_view name, bool raise)
    {
        LoadResource(module, kResourceBitmap, name, raise);
    }
    void LoadFromXyzResource(const TResourceModule& module, std::string_view name, bool raise)
    {
        LoadResource(module, kResourceXyz, name, raise);
    }

    std::array<TPaletteEntry, 256> Palette{};
    std::array<uint16_t, 256> Colors{};
    bool Transparent = false;  // index 0 is not drawn
    int32_t Opacity = 255;     // 0–255; below 255 the sheet is blended with what lies under it
    bool AutoSize = false;     // loading a picture takes its size
    TDuvizaColorControl ToneA{this};
    TDuvizaColorControl ToneB{this};
    int32_t Brightness = 100;  // the brightness Colors was computed for: 0 black, 100 normal, 200 white

private:
    void LoadResource(const TResourceModule& module, std::string_view type, std::string_view name, bool raise);

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

// The 5-6-5 colour of one palette entry after the whole pipeline: the two tone controls combined,
// saturation, channel gains, the blends of ToneA then ToneB, and the brightness.
uint16_t PipelineColor(const TPaletteEntry& entry, const TDuvizaColorControl& toneA,
                       const TDuvizaColorControl& toneB, int brightness);

class TDuvizaBoard {
public:
    TDuvizaBoard() = default;
    TDuvizaBoard(int width, int height) { SetSize(width, height); }

    // Unchanged size: only Clear. Otherwise the board is reallocated black.
    void SetSize(int width, int height);
    void Clear();

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Byte distance from one row to the next; rows are stored top-down; 0 below two rows.
    int Pitch() const { return height_ < 2 ? 0 : width_ * 2; }
    TRect BoundsRect() const { return TRect{0, 0, width_, height_}; }

    uint16_t* ScanLine(int y) { return bits_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_); }
    const uint16_t* ScanLine(int y) const
    {
        return bits_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
    }
    std::span<uint16_t> Pixels() { return bits_; }
    std::span<const uint16_t> Pixels() const { return bits_; }

    // Fills the rectangle (clipped) with a 0xRRGGBB colour after applying Brightness to each 8-bit channel.
    void FillRect(const TRect& rect, uint32_t rgb);
    // Stretches the whole board onto `dest` of another board (nearest pixel, clipped to the target).
    void DrawTo(TDuvizaBoard& target, const TRect& dest) const;

    // 1:1 copy of 16-bit pixels, clipped to both boards.
    void CopyRect(int x, int y, const TRect& sourceRect, const TDuvizaBoard& source);
    // The stretching copy between boards: every pixel of `dest` (clipped to this board) takes the
    // proportional pixel of `sourceRect`; pixels that map outside the source board are left alone.
    void StretchCopy(const TRect& dest, const TDuvizaBoard& source, const TRect& sourceRect);
    // Every pixel := per 5-6-5 channel (oldWeight·old + (257 − oldWeight)·new) div 256.
    void BlendCopy(const TDuvizaBoard& oldBoard, const TDuvizaBoard& newBoard, int oldWeight);
    // Every pixel (x, y) := source (clamp(a·((x + offset) div a) − a div 2), likewise for y): blocks of a × a.
    void MosaicCopy(const TDuvizaBoard& source, int blockSize, int offset);
    // Row y of the source shifted left by trunc(sin(2π·k/256)·2a), k = (16a + 8y) mod 256; black fills.
    void WaveCopy(const TDuvizaBoard& source, int strength);

    // Sheet drawing. Each pushes the board's Brightness into the sheet first (recomputing its colour
    // table when it differs) and follows the sheet's Transparent and Opacity.
    void Draw(int x, int y, TDuvizaSheet& sheet, const TRect& sourceRect);
    // Scales `sourceRect` onto `dest`; clipping never shifts the picture. Empty rectangles draw nothing.
    void StretchDraw(const TRect& dest, TDuvizaSheet& sheet, const TRect& sourceRect);
    // The source scaled by `scale` about the centre, `halfWidth` and `halfHeight` being its half size.
    void DrawZoom(int centreX, int centreY, TDuvizaSheet& sheet, const TRect& sourceRect, int halfWidth,
                  int halfHeight, double scale);
    // As DrawZoom, turned clockwise by `angle` 256ths of a full turn.
    void DrawRotate(int centreX, int centreY, TDuvizaSheet& sheet, const TRect& sourceRect, int halfWidth,
                    int halfHeight, double scale, int angle);
    // As DrawZoom, each row shifted sideways by scale·amplitude·sin of a phase that advances
    // 256/period per source row.
    void DrawWave(int centreX, int centreY, TDuvizaSheet& sheet, const TRect& sourceRect, int halfWidth,
                  int halfHeight, double scale, int phase, int period, int amplitude);

    // 0 black, 100 normal, 200 white.
    int Brightness = 100;

private:
    void PrepareSheet(TDuvizaSheet& sheet) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<uint16_t> bits_;
    // Column and row maps of the stretching operations, kept so that drawing does not allocate.
    std::vector<int32_t> columnMap_;
    std::vector<int32_t> rowMap_;
};

// Brightness applied to one 8-bit channel, as board fills use it.
int ApplyBrightness8(int channel, int brightness);

}  // namespace lumina
