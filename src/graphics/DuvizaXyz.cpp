// Reading and writing XYZ pictures through zlib.
#include "graphics/DuvizaXyz.h"

#include "platform/ByteOrder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace lumina {

namespace {

// The four bytes every XYZ file starts with. ReadXyz compares them and WriteXyz copies them.
constexpr uint8_t kSignature[4] = {'X', 'Y', 'Z', '1'};
// Header length: the 4-byte signature, then the width at offset 4 and the height at offset 6, two
// bytes each.
constexpr size_t kHeaderBytes = 8;
// 256 palette entries of three bytes each (red, green, blue), stored before the pixels inside the
// compressed stream.
constexpr size_t kPaletteBytes = 768;

}  // namespace

void ReadXyz(TBitmap& bitmap, std::span<const uint8_t> bytes)
{
    // A header shorter than 8 bytes is rejected before any field is read from it.
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kSignature, 4) != 0) throw EImageError(kXyzInvalid);
    const int width = static_cast<int>(GetLe16(bytes, 4));
    const int height = static_cast<int>(GetLe16(bytes, 6));
    if (!PictureSizeAllowed(width, height)) throw EImageError(kXyzInvalid);
    bitmap.SetSize(width, height, 8);

    const size_t pixelBytes = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The buffer starts zeroed, so any part the inflated stream does not reach stays 0.
    std::vector<uint8_t> data(kPaletteBytes + pixelBytes, 0);
    const std::span<const uint8_t> stream = bytes.subspan(kHeaderBytes);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw EImageError(kZlibError);
    z.next_in = const_cast<Bytef*>(stream.data());
    // avail_in is a uInt, so the input length is capped at UINT32_MAX before the cast.
    z.avail_in = static_cast<uInt>(std::min<size_t>(stream.size(), UINT32_MAX));
    z.next_out = data.data();
    z.avail_out = static_cast<uInt>(data.size());
    // One call with Z_FINISH inflates into the whole buffer. inflateEnd runs before the result is
    // checked, so the stream is ended on the error path too.
    const int result = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    if (result < 0) throw EImageError(kZlibError);

    for (size_t i = 0; i < 256; ++i) {
        bitmap.Palette[i].Red = data[3 * i];
        bitmap.Palette[i].Green = data[3 * i + 1];
        bitmap.Palette[i].Blue = data[3 * i + 2];
        bitmap.Palette[i].Flags = 0;
    }
    // Skipped for an empty picture, where the width or height is 0.
    if (pixelBytes) std::memcpy(bitmap.ScanLine(0), data.data() + kPaletteBytes, pixelBytes);
}

std::vector<uint8_t> WriteXyz(const TBitmap& bitmap)
{
    // Width and height are stored in two bytes each, which sets the 65535 limit.
    if (bitmap.BitsPerPixel() != 8 || bitmap.Width() > 0xFFFF || bitmap.Height() > 0xFFFF)
        throw EImageError("XYZ pictures hold 8-bit pixels, at most 65535 a side");
    std::vector<uint8_t> raw(kPaletteBytes + static_cast<size_t>(bitmap.Width()) * static_cast<size_t>(bitmap.Height()));
    for (size_t i = 0; i < 256; ++i) {
        raw[3 * i] = bitmap.Palette[i].Red;
        raw[3 * i + 1] = bitmap.Palette[i].Green;
        raw[3 * i + 2] = bitmap.Palette[i].Blue;
    }
    for (int y = 0; y < bitmap.Height(); ++y)
        std::memcpy(raw.data() + kPaletteBytes + static_cast<size_t>(y) * bitmap.RowBytes(), bitmap.ScanLine(y),
                    bitmap.RowBytes());
    // compressBound gives zlib's worst-case output size. compress2 then replaces packedSize with
    // the bytes it actually wrote, and the vector is cut to that size.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(kHeaderBytes + packedSize);
    std::memcpy(out.data(), kSignature, 4);
    PutLe16(out, 4, static_cast<uint32_t>(bitmap.Width()));
    PutLe16(out, 6, static_cast<uint32_t>(bitmap.Height()));
    // Level 9 is zlib's strongest compression.
    if (compress2(out.data() + kHeaderBytes, &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        throw EImageError(kZlibError);
    out.resize(kHeaderBytes + packedSize);
    return out;
}

}  // namespace lumina
