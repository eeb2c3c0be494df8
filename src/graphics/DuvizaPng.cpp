// Reading the PNG subset: chunks, inflate row by row across IDAT chunks, and the five row filters.
#include "graphics/DuvizaPng.h"

#include "platform/ByteOrder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace lumina {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

constexpr uint32_t ChunkType(const char (&name)[5])
{
    return (uint32_t{static_cast<uint8_t>(name[0])} << 24) | (uint32_t{static_cast<uint8_t>(name[1])} << 16) |
           (uint32_t{static_cast<uint8_t>(name[2])} << 8) | uint32_t{static_cast<uint8_t>(name[3])};
}

constexpr uint32_t kIHDR = ChunkType("IHDR");
constexpr uint32_t kPLTE = ChunkType("PLTE");
constexpr uint32_t kIDAT = ChunkType("IDAT");
constexpr uint32_t kIEND = ChunkType("IEND");

// Undoes one row's filter in place. `row` and `prior` hold `n` bytes (the filter byte not included);
// `bpp` is the distance to the byte of the pixel on the left. Unknown filter types leave the row as it is.
void Unfilter(uint8_t filter, uint8_t* row, const uint8_t* prior, size_t n, size_t bpp)
{
    switch (filter) {
    case 1:  // sub
        for (size_t i = bpp; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - bpp]);
        break;
    case 2:  // up
        for (size_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + prior[i]);
        break;
    case 3:  // average
        for (size_t i = 0; i < bpp && i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + (prior[i] >> 1));
        for (size_t i = bpp; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + ((row[i - bpp] + prior[i]) >> 1));
        break;
    case 4:  // Paeth
        for (size_t i = 0; i < bpp && i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + prior[i]);
        for (size_t i = bpp; i < n; ++i) {
            const int a = row[i - bpp], b = prior[i], c = prior[i - bpp];
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            const int predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
            row[i] = static_cast<uint8_t>(row[i] + predictor);
        }
        break;
    default:  // 0 none, and anything else
        break;
    }
}

class TPngReader {
public:
    TPngReader(TBitmap& bitmap, std::span<const uint8_t> bytes) : bitmap_(bitmap), bytes_(bytes) {}
    ~TPngReader()
    {
        if (inflating_) inflateEnd(&z_);
    }
    TPngReader(const TPngReader&) = delete;
    TPngReader& operator=(const TPngReader&) = delete;

    void Read()
    {
        if (bytes_.size() < sizeof kSignature || std::memcmp(bytes_.data(), kSignature, sizeof kSignature) != 0)
            throw EImageError(kPngInvalid);
        pos_ = sizeof kSignature;
        if (inflateInit(&z_) != Z_OK) throw EImageError(kZlibError);
        inflating_ = true;
        for (;;) {
            uint32_t length = 0, type = 0;
            ReadChunkHeader(length, type);
            if (type == kIEND) {
                if (length != 0) throw EImageError(kPngInvalid);
                return;
            }
            if (type == kIHDR) Header(length);
            else if (type == kPLTE) Palette(length);
            else if (type == kIDAT) ImageData(length);
            else pos_ += length;
            Skip(4);  // the CRC
        }
    }

private:
    uint32_t ReadU32()
    {
        if (bytes_.size() - pos_ < 4) throw EImageError(kPngInvalid);
        pos_ += 4;
        return GetBe32(bytes_, pos_ - 4);
    }

    void Skip(size_t n)
    {
        if (bytes_.size() - pos_ < n) throw EImageError(kPngInvalid);
        pos_ += n;
    }

    // Length and type of the next chunk; its data must lie inside the file.
    void ReadChunkHeader(uint32_t& length, uint32_t& type)
    {
        length = ReadU32();
        type = ReadU32();
        if (length > bytes_.size() - pos_) throw EImageError(kPngInvalid);
    }

    void Header(uint32_t length)
    {
        // One header only: the row buffers are sized by it.
        if (haveHeader_ || length != 13) throw EImageError(kPngInvalid);
        const uint32_t width = ReadU32();
        const uint32_t height = ReadU32();
        const uint8_t* p = bytes_.data() + pos_;
        pos_ += 5;
        const uint8_t depth = p[0], colourType = p[1], interlace = p[4];
        if (depth != 8 || (colourType != 3 && colourType != 2) || interlace != 0) throw EImageError(kPngUnsupported);
        if (!PictureSizeAllowed(width, height)) throw EImageError(kPngUnsupported);
        pixelBytes_ = colourType == 3 ? 1 : 3;
        bitmap_.SetSize(static_cast<int>(width), static_cast<int>(height), colourType == 3 ? 8 : 24);
        rowBytes_ = static_cast<size_t>(width) * pixelBytes_ + 1;
        current_.assign(rowBytes_, 0);
        prior_.assign(rowBytes_, 0);
        haveHeader_ = true;
    }

    void Palette(uint32_t length)
    {
        if (length > 768) throw EImageError(kPngInvalid);
        const uint8_t* p = bytes_.data() + pos_;
        pos_ += length;
        for (size_t i = 0; i < 256; ++i) {
            TPaletteEntry& e = bitmap_.Palette[i];
            e = TPaletteEntry{};
            if (3 * i + 3 <= length) e = TPaletteEntry{p[3 * i], p[3 * i + 1], p[3 * i + 2], 0};
        }
    }

    // Inflates the chunk's data into the rows. Data that runs out inside a row continues in the next
    // chunk, which must be IDAT; data that runs out at a row's start leaves the rows for later chunks.
    void ImageData(uint32_t length)
    {
        const uint8_t* data = bytes_.data() + pos_;
        pos_ += length;
        if (row_ >= bitmap_.Height() || streamEnded_) return;
        z_.next_in = const_cast<Bytef*>(data);
        z_.avail_in = length;
        while (row_ < bitmap_.Height()) {
            const uInt inBefore = z_.avail_in;
            z_.next_out = current_.data() + filled_;
            z_.avail_out = static_cast<uInt>(rowBytes_ - filled_);
            const int result = inflate(&z_, Z_NO_FLUSH);
            const size_t produced = rowBytes_ - filled_ - z_.avail_out;
            filled_ += produced;
            if (result < 0 && result != Z_BUF_ERROR) throw EImageError(kZlibError);
            if (filled_ == rowBytes_) FinishRow();
            if (result == Z_STREAM_END) {
                // Nothing follows: the rows not reached stay 0.
                streamEnded_ = true;
                return;
            }
            if (produced > 0 || z_.avail_in != inBefore) continue;
            // No progress: inflate wants more input.
            if (z_.avail_in > 0) throw EImageError(kZlibError);  // stuck with input left (a preset dictionary)
            if (filled_ == 0) return;
            // Inside a row: the data goes on in the next chunk.
            Skip(4);
            uint32_t nextLength = 0, nextType = 0;
            ReadChunkHeader(nextLength, nextType);
            if (nextType != kIDAT) throw EImageError(kPngInvalid);
            z_.next_in = const_cast<Bytef*>(bytes_.data() + pos_);
            z_.avail_in = nextLength;
            pos_ += nextLength;
        }
    }

    void FinishRow()
    {
        const size_t n = rowBytes_ - 1;
        Unfilter(current_[0], current_.data() + 1, prior_.data() + 1, n, pixelBytes_);
        uint8_t* out = bitmap_.ScanLine(row_);
        const uint8_t* in = current_.data() + 1;
        if (n == 0) {
            // A picture without columns: nothing to copy.
        } else if (pixelBytes_ == 1) {
            std::memcpy(out, in, n);
        } else {
            for (size_t i = 0; i < n; i += 3) {  // red, green, blue → blue, green, red
                out[i] = in[i + 2];
                out[i + 1] = in[i + 1];
                out[i + 2] = in[i];
            }
        }
        std::swap(current_, prior_);
        filled_ = 0;
        ++row_;
    }

    TBitmap& bitmap_;
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    z_stream z_{};
    bool inflating_ = false;
    bool haveHeader_ = false;
    bool streamEnded_ = false;
    size_t pixelBytes_ = 1;
    size_t rowBytes_ = 0;
    size_t filled_ = 0;
    int row_ = 0;
    std::vector<uint8_t> current_;
    std::vector<uint8_t> prior_;
};

}  // namespace

void ReadPng(TBitmap& bitmap, std::span<const uint8_t> bytes)
{
    TPngReader reader(bitmap, bytes);
    reader.Read();
}

}  // namespace lumina
