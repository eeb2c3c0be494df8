// Reading and writing 8-bit BMP pictures.
#include "graphics/DuvizaBmp.h"

#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace lumina {

namespace {

// The file header is 14 bytes, and the size of the picture header follows it at offset 14. ReadBmp
// therefore needs at least 18 bytes before it reads anything.
constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;  // the OS/2 header: 16-bit sizes, 3-byte palette entries
// Any header of 40 bytes or more is read as this header; its extra fields are ignored, and the
// palette starts right after the whole header.
constexpr uint32_t kInfoHeaderBytes = 40;
// Compression codes of the info header; a core header has no such field and counts as kPlain.
constexpr uint32_t kPlain = 0;
constexpr uint32_t kRle8 = 1;

[[noreturn]] void Invalid() { throw EImageError(kBitmapInvalid); }

// Decodes an RLE8 stream into the bitmap; `rowOf` turns a file row into a picture row. Pixels outside
// the picture are dropped; the stream ends at its end-of-bitmap code or where the data ends.
template <class RowOf>
void DecodeRle8(TBitmap& bitmap, std::span<const uint8_t> data, RowOf rowOf)
{
    // Kept as 64-bit, so adding a run or a move to x or y cannot overflow; x never exceeds width.
    const int64_t width = bitmap.Width(), height = bitmap.Height();
    int64_t x = 0, y = 0;
    size_t pos = 0;
    // Writes only inside the picture, then advances x but stops it at width, so a run longer than
    // the row drops its excess rather than wrapping to the next row.
    auto put = [&](uint8_t index) {
        if (x < width && y < height) bitmap.ScanLine(rowOf(static_cast<int>(y)))[x] = index;
        x = std::min(x + 1, width);
    };
    // Each code takes two bytes. pos never passes data.size() (every step is checked or clamped),
    // so the subtraction cannot wrap.
    while (y < height && data.size() - pos >= 2) {
        const uint8_t count = data[pos], value = data[pos + 1];
        pos += 2;
        if (count > 0) {
            // An encoded run: bytes 05 07 put index 7 five times.
            for (int i = 0; i < count; ++i) put(value);
        } else if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            break;
        } else if (value == 2) {  // move right and up
            if (data.size() - pos < 2) break;
            x = std::min(x + data[pos], width);
            y = std::min(y + data[pos + 1], height);
            pos += 2;
        } else {  // a run of literal indices, padded to an even length
            const size_t n = value;
            if (data.size() - pos < n) break;
            for (size_t i = 0; i < n; ++i) put(data[pos + i]);
            pos += n + (n & 1);
            // The final pad byte may be missing at the end of the data.
            pos = std::min(pos, data.size());
        }
    }
}

}  // namespace

void ReadBmp(TBitmap& bitmap, std::span<const uint8_t> bytes)
{
    if (bytes.size() < kFileHeaderBytes + 4 || bytes[0] != 'B' || bytes[1] != 'M') Invalid();
    const uint32_t bitsOffset = GetLe32(bytes, 10);
    const uint32_t headerBytes = GetLe32(bytes, 14);
    // size is at least 18 here, so the subtraction cannot wrap.
    if (headerBytes > bytes.size() - kFileHeaderBytes) Invalid();

    int64_t width = 0, height = 0;
    uint32_t planes = 0, bitCount = 0, compression = kPlain, coloursUsed = 0, entryBytes = 4;
    // The core header has 16-bit unsigned sizes at offsets 18 and 20.
    if (headerBytes == kCoreHeaderBytes) {
        width = GetLe16(bytes, 18);
        height = GetLe16(bytes, 20);
        planes = GetLe16(bytes, 22);
        bitCount = GetLe16(bytes, 24);
        entryBytes = 3;
    } else if (headerBytes >= kInfoHeaderBytes) {
        // Info sizes are signed 32-bit, and a negative height means top-down. In 64 bits, negating
        // the smallest int32 cannot overflow.
        width = static_cast<int32_t>(GetLe32(bytes, 18));
        height = static_cast<int32_t>(GetLe32(bytes, 22));
        planes = GetLe16(bytes, 26);
        bitCount = GetLe16(bytes, 28);
        compression = GetLe32(bytes, 30);
        coloursUsed = GetLe32(bytes, 46);
    } else {
        Invalid();
    }
    const bool topDown = height < 0;
    height = height < 0 ? -height : height;
    if (planes != 1 || width <= 0 || height == 0) Invalid();
    // Depths the format knows but this reader does not take give kInvalidImageFormat; any other
    // depth gives kBitmapInvalid.
    if (bitCount != 8) {
        if (bitCount == 1 || bitCount == 4 || bitCount == 16 || bitCount == 24 || bitCount == 32)
            throw EImageError(kInvalidImageFormat);
        Invalid();
    }
    if (compression != kPlain && compression != kRle8) Invalid();
    if (!PictureSizeAllowed(width, height)) Invalid();

    // A count of 0 means the full 256 entries.
    const size_t colours = coloursUsed == 0 ? 256 : coloursUsed;
    const size_t paletteAt = kFileHeaderBytes + headerBytes;
    // The palette must fit after the header; for example, 256 entries of 4 bytes need 1024 bytes
    // from paletteAt.
    if (colours > 256 || colours * entryBytes > bytes.size() - paletteAt) Invalid();
    // The pixels may not start inside the headers. An offset equal to the file size leaves no
    // pixel data, which only an RLE8 stream accepts.
    if (bitsOffset < paletteAt || bitsOffset > bytes.size()) Invalid();

    bitmap.SetSize(static_cast<int>(width), static_cast<int>(height), 8);
    // The file stores each entry blue first. Entries past `colours` get a default TPaletteEntry.
    for (size_t i = 0; i < 256; ++i) {
        const size_t at = paletteAt + i * entryBytes;
        bitmap.Palette[i] = i < colours ? TPaletteEntry{bytes[at + 2], bytes[at + 1], bytes[at], 0} : TPaletteEntry{};
    }

    const int rows = static_cast<int>(height);
    // A bottom-up file stores the last picture row first: with 240 rows, file row 0 is picture row
    // 239.
    auto rowOf = [rows, topDown](int fileRow) { return topDown ? fileRow : rows - 1 - fileRow; };
    const std::span<const uint8_t> bits = bytes.subspan(bitsOffset);
    if (compression == kRle8) {
        DecodeRle8(bitmap, bits, rowOf);
        return;
    }
    // Rows are padded to a multiple of 4 bytes; width 321 gives a stride of 324.
    const size_t stride = (static_cast<size_t>(width) + 3) & ~size_t{3};
    // The last row may come without its padding.
    if (bits.size() < stride * static_cast<size_t>(rows - 1) + static_cast<size_t>(width)) Invalid();
    for (int r = 0; r < rows; ++r)
        std::memcpy(bitmap.ScanLine(rowOf(r)), bits.data() + stride * static_cast<size_t>(r), static_cast<size_t>(width));
}

std::vector<uint8_t> WriteBmp(const TBitmap& bitmap, int colours, bool topDown)
{
    // Only 8-bit bitmaps that are not empty can be written.
    if (bitmap.BitsPerPixel() != 8 || bitmap.Empty()) throw EImageError(kInvalidImageFormat);
    colours = std::clamp(colours, 1, 256);
    const size_t width = static_cast<size_t>(bitmap.Width()), height = static_cast<size_t>(bitmap.Height());
    const size_t stride = (width + 3) & ~size_t{3};
    // Pixels follow the 14-byte file header, the 40-byte info header and 4 bytes per entry; 256
    // colours give 1078.
    const size_t bitsOffset = kFileHeaderBytes + kInfoHeaderBytes + 4 * static_cast<size_t>(colours);
    // Zero-filled, so the row padding, the palette's fourth bytes and the unset fields,
    // compression among them (0 is plain), stay 0.
    std::vector<uint8_t> out(bitsOffset + stride * height, 0);
    out[0] = 'B';
    out[1] = 'M';
    PutLe32(out, 2, static_cast<uint32_t>(out.size()));
    PutLe32(out, 10, static_cast<uint32_t>(bitsOffset));
    PutLe32(out, 14, kInfoHeaderBytes);
    PutLe32(out, 18, static_cast<uint32_t>(width));
    // A negative height marks rows stored top-down.
    PutLe32(out, 22, static_cast<uint32_t>(topDown ? -static_cast<int32_t>(height) : static_cast<int32_t>(height)));
    PutLe16(out, 26, 1);
    PutLe16(out, 28, 8);
    PutLe32(out, 34, static_cast<uint32_t>(stride * height));
    // 256 entries are written as 0, which ReadBmp reads back as 256.
    PutLe32(out, 46, static_cast<uint32_t>(colours == 256 ? 0 : colours));
    for (size_t i = 0; i < static_cast<size_t>(colours); ++i) {
        const TPaletteEntry& e = bitmap.Palette[i];
        const size_t at = kFileHeaderBytes + kInfoHeaderBytes + 4 * i;
        out[at] = e.Blue;
        out[at + 1] = e.Green;
        out[at + 2] = e.Red;
    }
    for (size_t r = 0; r < height; ++r) {
        // File row r holds picture row y: the same row when top-down, counted from the bottom
        // otherwise.
        const int y = topDown ? static_cast<int>(r) : static_cast<int>(height - 1 - r);
        std::memcpy(out.data() + bitsOffset + stride * r, bitmap.ScanLine(y), width);
    }
    return out;
}

}  // namespace lumina
