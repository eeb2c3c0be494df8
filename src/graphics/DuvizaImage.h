// Pictures as the readers deliver them (8-bit palette or 24-bit), their limits and failure messages, and
// LoadImageFile, which picks the reader by the first bytes of the file.
#pragma once

#include "graphics/DuvizaSheet.h"

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumina {

inline constexpr char kBitmapInvalid[] = "Immagine Bitmap invalida.";
inline constexpr char kXyzInvalid[] = "Immagine XYZ invalida";
inline constexpr char kZlibError[] = "Errore Zlib";
inline constexpr char kPngInvalid[] = "Immagine PNG invalida";
inline constexpr char kPngUnsupported[] = "Immagine PNG non supportata";
inline constexpr char kInvalidImageFormat[] = "Inavlid image format";

// A picture file that cannot be read; the message says why.
class EImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Pictures beyond these sizes are refused before anything is allocated for them. Game pictures are a few
// hundred pixels wide; a panorama of a large map stays far below.
inline constexpr int64_t kMaxPictureSide = 16384;
inline constexpr int64_t kMaxPicturePixels = int64_t{1} << 24;
// Picture files larger than this are not read.
inline constexpr uint64_t kMaxPictureFileBytes = uint64_t{64} << 20;

constexpr bool PictureSizeAllowed(int64_t width, int64_t height)
{
    return width >= 0 && height >= 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

// A picture before a sheet takes it: palette indices (8 bits a pixel) or blue, green, red bytes (24).
class TBitmap {
public:
    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitsPerPixel() const { return bitsPerPixel_; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    size_t RowBytes() const { return static_cast<size_t>(width_) * static_cast<size_t>(bitsPerPixel_ / 8); }

    // Zero-filled pixels of that size and depth (8 or 24); the palette is kept. The size must be allowed.
    void SetSize(int width, int height, int bitsPerPixel);
    uint8_t* ScanLine(int y) { return pixels_.data() + static_cast<size_t>(y) * RowBytes(); }
    const uint8_t* ScanLine(int y) const { return pixels_.data() + static_cast<size_t>(y) * RowBytes(); }

    std::array<TPaletteEntry, 256> Palette{};

private:
    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 8;
    std::vector<uint8_t> pixels_;
};

// Reads the picture with the reader its first four bytes choose: 0x89 "PNG" the PNG reader, "XYZ1" the XYZ
// reader, anything else the BMP reader. Raises kBitmapInvalid when the picture is empty afterwards.
void LoadImageBytes(TBitmap& bitmap, std::span<const uint8_t> bytes);
// The same for a file; a file that cannot be opened raises EFOpenError with the system's reason.
void LoadImageFile(TBitmap& bitmap, const std::string& path);

}  // namespace lumina
