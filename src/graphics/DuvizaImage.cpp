// Bitmaps of the picture readers and the choice of reader.
#include "graphics/DuvizaImage.h"

#include "graphics/DuvizaBmp.h"
#include "graphics/DuvizaPng.h"
#include "graphics/DuvizaXyz.h"
#include "platform/AtomicFile.h"

#include <cstring>

namespace lumina {

void TBitmap::SetSize(int width, int height, int bitsPerPixel)
{
    // Size and depth are checked before anything changes, so a refused call throws and leaves the
    // bitmap as it was.
    if (!PictureSizeAllowed(width, height) || (bitsPerPixel != 8 && bitsPerPixel != 24))
        throw EImageError(kBitmapInvalid);
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bitsPerPixel;
    // Rows have no padding: 10 pixels at 24 bits take 30 bytes, so the buffer is 30 × height zero
    // bytes.
    pixels_.assign(RowBytes() * static_cast<size_t>(height), 0);
}

void LoadImageBytes(TBitmap& bitmap, std::span<const uint8_t> bytes)
{
    static constexpr uint8_t kPng[4] = {0x89, 'P', 'N', 'G'};
    static constexpr uint8_t kXyz[4] = {'X', 'Y', 'Z', '1'};
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), kPng, 4) == 0) ReadPng(bitmap, bytes);
    else if (bytes.size() >= 4 && std::memcmp(bytes.data(), kXyz, 4) == 0) ReadXyz(bitmap, bytes);
    else ReadBmp(bitmap, bytes);
    // A reader that returns without setting a size still fails here.
    if (bitmap.Empty()) throw EImageError(kBitmapInvalid);
}

void LoadImageFile(TBitmap& bitmap, const std::string& path)
{
    LoadImageBytes(bitmap, ReadFileBytes(path, kMaxPictureFileBytes));
}

}  // namespace lumina
