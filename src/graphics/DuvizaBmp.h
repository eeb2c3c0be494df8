// The BMP pictures the player reads: 8 bits a pixel, plain or RLE8, rows bottom-up or top-down, with a
// palette of up to 256 entries.
#pragma once

#include "graphics/DuvizaImage.h"

#include <cstdint>
#include <span>
#include <vector>

namespace lumina {

// Reads an 8-bit BMP into an 8-bit bitmap. A well-formed BMP of another depth raises kInvalidImageFormat
// (the message of a sheet refusing it); anything else that is not a readable 8-bit BMP raises
// kBitmapInvalid. Palette entries the file does not give are black; pixels an RLE8 stream does not reach
// are 0.
void ReadBmp(TBitmap& bitmap, std::span<const uint8_t> bytes);

// An 8-bit bitmap as a plain BMP with `colours` palette entries (1–256), bottom-up unless `topDown`.
std::vector<uint8_t> WriteBmp(const TBitmap& bitmap, int colours = 256, bool topDown = false);

}  // namespace lumina
