// 16-bit 5-6-5 boards: the screen and the snapshots that scenes keep.
#pragma once

#include "platform/Geometry.h"

#include <cstdint>
#include <span>
#include <vector>

namespace lumina {

// Packs 8-bit channels into a 5-6-5 pixel.
constexpr uint16_t Rgb565(unsigned r, unsigned g, unsigned b)
{
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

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

    // 0 black, 100 normal, 200 white.
    int Brightness = 100;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint16_t> bits_;
};

// Brightness applied to one 8-bit channel, as board fills use it.
int ApplyBrightness8(int channel, int brightness);

}  // namespace lumina
