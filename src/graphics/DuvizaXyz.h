// The XYZ picture format: "XYZ1", 16-bit width and height, then one zlib stream holding the palette and
// the rows of palette indices.
#pragma once

#include "graphics/DuvizaImage.h"

#include <cstdint>
#include <span>
#include <vector>

namespace lumina {

// Reads an XYZ picture into an 8-bit bitmap. A stream that ends early leaves the rest of the palette
// and the pixels at 0. Raises kXyzInvalid for a wrong signature, a cut header or a picture beyond the
// size limits, kZlibError when inflate fails.
void ReadXyz(TBitmap& bitmap, std::span<const uint8_t> bytes);

// An 8-bit bitmap as an XYZ file (at most 65535 pixels a side).
std::vector<uint8_t> WriteXyz(const TBitmap& bitmap);

}  // namespace lumina
