// The PNG subset the player reads: 8-bit palette or 8-bit RGB pictures, not interlaced.
#pragma once

#include "graphics/DuvizaImage.h"

#include <cstdint>
#include <span>

namespace lumina {

// Reads a PNG picture: palette pictures into 8-bit bitmaps, RGB pictures into 24-bit ones. Chunks other
// than IHDR, PLTE, IDAT and IEND are skipped; CRCs are not checked. Rows the image data does not reach
// stay 0. Raises kPngInvalid (signature, chunk length or order), kPngUnsupported (colour type, depth,
// interlace or a picture beyond the size limits) or kZlibError.
void ReadPng(TBitmap& bitmap, std::span<const uint8_t> bytes);

}  // namespace lumina
