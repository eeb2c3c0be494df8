// 16-bit boards: size, clearing, fills and the stretching copy.
#include "graphics/DuvizaSheet.h"

#include <algorithm>
#include <stdexcept>

namespace lumina {

void TDuvizaBoard::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) {
        Clear();
        return;
    }
    bits_.clear();
    bits_.shrink_to_fit();
    width_ = width;
    height_ = height;
    bits_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
}

void TDuvizaBoard::Clear() { std::fill(bits_.begin(), bits_.end(), uint16_t{0}); }

int ApplyBrightness8(int c, int b)
{
    if (b < 100) return c * std::max(b, 0) / 100;
    if (b > 100) return c + (std::min(b, 200) - 100) * (255 - c) / 100;
    return c;
}

void TDuvizaBoard::FillRect(const TRect& rect, uint32_t rgb)
{
    const TRect r = Intersect(rect, BoundsRect());
    if (r.IsEmpty()) return;
    const int red = ApplyBrightness8(static_cast<int>((rgb >> 16) & 0xFF), Brightness);
    const int green = ApplyBrightness8(static_cast<int>((rgb >> 8) & 0xFF), Brightness);
    const int blue = ApplyBrightness8(static_cast<int>(rgb & 0xFF), Brightness);
    const uint16_t pixel = Rgb565(static_cast<unsigned>(red), static_cast<unsigned>(green), static_cast<unsigned>(blue));
    for (int y = r.Top; y < r.Bottom; ++y) std::fill(ScanLine(y) + r.Left, ScanLine(y) + r.Right, pixel);
}

void TDuvizaBoard::DrawTo(TDuvizaBoard& target, const TRect& dest) const
{
    if (dest.IsEmpty() || width_ == 0 || height_ == 0) return;
    const TRect clip = Intersect(dest, target.BoundsRect());
    if (clip.IsEmpty()) return;
    const int64_t dw = dest.Width(), dh = dest.Height();
    std::vector<int> columns(static_cast<size_t>(clip.Width()));
    for (int x = clip.Left; x < clip.Right; ++x)
        columns[static_cast<size_t>(x - clip.Left)] = static_cast<int>((x - dest.Left) * int64_t{width_} / dw);
    for (int y = clip.Top; y < clip.Bottom; ++y) {
        const uint16_t* src = ScanLine(static_cast<int>((y - dest.Top) * int64_t{height_} / dh));
        uint16_t* out = target.ScanLine(y) + clip.Left;
        for (size_t i = 0; i < columns.size(); ++i) out[i] = src[columns[i]];
    }
}

}  // namespace lumina
