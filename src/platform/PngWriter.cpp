// PNG encoding on zlib's deflate.
#include "platform/PngWriter.h"

#include "platform/AtomicFile.h"

#include <stdexcept>
#include <zlib.h>

namespace lumina {

namespace {

// Builds a PNG in memory. EncodePng565 widens 5-6-5 pixels to RGB triples. EncodePngRgb puts a
// filter byte before each row, deflates all rows with zlib into one IDAT chunk, and frames it with
// the signature, IHDR and IEND. WritePng565 passes the bytes to WriteFileAtomically. All numbers
// are big-endian, as PutU32 writes them.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data)
{
    // The length counts only the data, while the CRC covers the four type bytes and the data.
    PutU32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    PutU32(out, static_cast<uint32_t>(crc));
}

}  // namespace

std::vector<uint8_t> EncodePngRgb(std::span<const uint8_t> rgb, int width, int height)
{
    // Bytes beyond width·height·3 are ignored.
    if (width <= 0 || height <= 0 || rgb.size() < static_cast<size_t>(width) * 3 * static_cast<size_t>(height))
        throw std::invalid_argument("EncodePngRgb: picture size does not match its pixels");
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Filter type 0 leaves the row's bytes as they are; a decoder expects this byte before
        // every row.
        raw.push_back(0);  // filter: none
        const auto row = rgb.subspan(static_cast<size_t>(y) * rowBytes, rowBytes);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    // compressBound gives the worst-case output size, so compress2 has room; it then sets
    // packedSize to the real length.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    // compress2 writes a zlib stream with its header and checksum, which is the form IDAT holds;
    // level 6 is zlib's default.
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
        throw std::runtime_error("PNG compression failed");
    packed.resize(packedSize);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutU32(header, static_cast<uint32_t>(width));
    PutU32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return out;
}

std::vector<uint8_t> EncodePng565(std::span<const uint16_t> pixels, int width, int height, int stride)
{
    // The last row needs only width values, not a full stride: height 2, width 3 and stride 4 need
    // 4·1+3 = 7 values.
    if (width <= 0 || height <= 0 || stride < width ||
        pixels.size() < static_cast<size_t>(stride) * static_cast<size_t>(height - 1) + static_cast<size_t>(width))
        throw std::invalid_argument("EncodePng565: picture size does not match its pixels");
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    size_t o = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint16_t p = pixels[static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x)];
            const unsigned r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
            // Bit replication maps the top of each range to 255: r = 31 gives 248|7 = 255, r = 16
            // gives 128|4 = 132, and g = 63 gives 252|3 = 255.
            rgb[o++] = static_cast<uint8_t>((r << 3) | (r >> 2));
            rgb[o++] = static_cast<uint8_t>((g << 2) | (g >> 4));
            rgb[o++] = static_cast<uint8_t>((b << 3) | (b >> 2));
        }
    }
    return EncodePngRgb(rgb, width, height);
}

void WritePng565(const std::string& path, std::span<const uint16_t> pixels, int width, int height, int stride)
{
    WriteFileAtomically(path, EncodePng565(pixels, width, height, stride));
}

}  // namespace lumina
