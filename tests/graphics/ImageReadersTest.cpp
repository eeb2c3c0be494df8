// The picture readers: XYZ, the PNG subset and 8-bit BMP, the choice of reader by the first bytes, and
// every failure message.
#include "graphics/DuvizaBmp.h"
#include "graphics/DuvizaImage.h"
#include "graphics/DuvizaPng.h"
#include "graphics/DuvizaXyz.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

namespace lumina {
namespace {

using Bytes = std::vector<uint8_t>;

// The message of what `read` raises, or "" when it raises nothing.
std::string FailureOf(const std::function<void()>& read)
{
    // Only std::exception is caught; any other thrown type passes through the helper.
    try {
        read();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Goes through LoadImageBytes, so the reader is chosen by the first bytes, as it is for files.
std::string ReadFailure(const Bytes& bytes)
{
    return FailureOf([&] {
        TBitmap bitmap;
        LoadImageBytes(bitmap, bytes);
    });
}

// ASSERT here returns only from this helper. Rows are compared one ScanLine at a time over
// RowBytes bytes, so nothing stored between rows counts.
void ExpectSamePixels(const TBitmap& expected, const TBitmap& actual)
{
    ASSERT_EQ(actual.Width(), expected.Width());
    ASSERT_EQ(actual.Height(), expected.Height());
    ASSERT_EQ(actual.BitsPerPixel(), expected.BitsPerPixel());
    for (int y = 0; y < expected.Height(); ++y)
        ASSERT_TRUE(std::equal(expected.ScanLine(y), expected.ScanLine(y) + expected.RowBytes(), actual.ScanLine(y)))
            << "row " << y;
}

Bytes Zlib(const Bytes& data)
{
    // compressBound gives the worst-case output size; compress writes the real length back into
    // size, and the resize keeps it.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    compress(out.data(), &size, data.data(), static_cast<uLong>(data.size()));
    out.resize(size);
    return out;
}

Bytes XyzFile(uint16_t width, uint16_t height, const Bytes& stream)
{
    Bytes out(8 + stream.size());
    // Header is "XYZ1" followed by width and height as little-endian 16-bit values; for example,
    // width 320 becomes bytes 0x40 and 0x01.
    const uint8_t header[8] = {'X', 'Y', 'Z', '1', static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                               static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8)};
    std::copy(std::begin(header), std::end(header), out.begin());
    std::copy(stream.begin(), stream.end(), out.begin() + 8);
    return out;
}

// ---- XYZ ----

TEST(Xyz, WrittenPicturesReadBack)
{
    // Sizes include the smallest picture and an odd width.
    for (auto [w, h] : {std::pair{1, 1}, {17, 3}, {320, 240}}) {
        const TBitmap original = test::PatternBitmap(w, h);
        TBitmap read;
        LoadImageBytes(read, WriteXyz(original));
        ExpectSamePixels(original, read);
        EXPECT_EQ(read.Palette, original.Palette);
    }
}

TEST(Xyz, AShortStreamLeavesTheRestAtIndexZero)
{
    // The stream begins with a 768-byte palette of 256 RGB triples, so entry 1 starts at byte 3.
    Bytes raw(768, 0);
    raw[3] = 10;  // palette entry 1 red
    raw.insert(raw.end(), {7, 7, 7});  // three of the 4 × 2 pixels
    TBitmap bitmap;
    // 4 × 2 needs 8 pixels; only 3 follow the palette, and the other 5 must stay 0.
    ReadXyz(bitmap, XyzFile(4, 2, Zlib(raw)));
    EXPECT_EQ(bitmap.Palette[1].Red, 10);
    const Bytes expected{7, 7, 7, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bitmap.ScanLine(0)));

    // Not even the palette: everything black.
    ReadXyz(bitmap, XyzFile(2, 2, Zlib(Bytes(100, 9))));
    EXPECT_EQ(bitmap.Palette[40].Blue, 0);
    EXPECT_EQ(bitmap.ScanLine(1)[1], 0);
}

TEST(Xyz, Failures)
{
    const Bytes good = WriteXyz(test::PatternBitmap(8, 8));
    Bytes badSignature = good;
    // Byte 3 is the last signature byte.
    badSignature[3] = '2';
    Bytes corrupt = good;
    corrupt[8] ^= 0xFF;  // the zlib header
    // Cuts the file at half its size, partway through the compressed stream.
    const Bytes cutStream(good.begin(), good.begin() + static_cast<ptrdiff_t>(good.size() / 2));
    const struct {
        const char* Name;
        Bytes File;
        const char* Message;
    } cases[] = {
        // "XYZ1" and nothing after it is chosen as XYZ, but has no header.
        {"cut header", Bytes{'X', 'Y', 'Z', '1', 8, 0}, kXyzInvalid},
        {"wrong zlib header", corrupt, kZlibError},
        {"stream cut short", cutStream, kZlibError},
        {"larger than the limits", XyzFile(0xFFFF, 0xFFFF, Zlib(Bytes(768))), kXyzInvalid},
        {"empty picture", XyzFile(0, 5, Zlib(Bytes(768))), kBitmapInvalid},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadFailure(c.File), c.Message) << c.Name;
    // Called directly, the XYZ reader checks the signature itself.
    EXPECT_EQ(FailureOf([&] {
                  TBitmap b;
                  ReadXyz(b, badSignature);
              }),
              kXyzInvalid);
}

TEST(ImageFiles, TheFirstBytesChooseTheReaderNotTheExtension)
{
    test::TTempDir dir;
    const TBitmap picture = test::PatternBitmap(9, 5);
    // Each name's extension belongs to a different format than its contents.
    const std::pair<const char*, Bytes> files[] = {
        {"xyz.bmp", WriteXyz(picture)}, {"png.xyz", test::EncodePng(picture)}, {"bmp.png", WriteBmp(picture)}};
    for (const auto& [name, bytes] : files) {
        test::WriteBytes(dir.File(name), bytes);
        TBitmap read;
        LoadImageFile(read, dir.File(name));
        ExpectSamePixels(picture, read);
    }
    // Only part of the message is checked, because the rest of it is not fixed here.
    EXPECT_NE(FailureOf([&] {
                  TBitmap b;
                  LoadImageFile(b, dir.File("missing.png"));
              }).find("Cannot open file"),
              std::string::npos);
    // Unknown leading bytes and an empty buffer both give kBitmapInvalid.
    EXPECT_EQ(ReadFailure(Bytes{'G', 'I', 'F', '8', '9', 'a'}), kBitmapInvalid);
    EXPECT_EQ(ReadFailure(Bytes{}), kBitmapInvalid);
}

// ---- PNG ----

TEST(Png, EveryFilterOnPaletteAndRgbPictures)
{
    // Each of the five filter types 0 to 4 is used alone, on both palette and 24-bit pictures.
    for (int bits : {8, 24})
        for (uint8_t filter = 0; filter <= 4; ++filter) {
            TBitmap picture = test::PatternBitmap(13, 7);
            if (bits == 24) {
                TBitmap rgb;
                rgb.SetSize(13, 7, 24);
                for (int y = 0; y < 7; ++y)
                    for (size_t i = 0; i < rgb.RowBytes(); ++i) rgb.ScanLine(y)[i] = static_cast<uint8_t>(i * 29 + y * 71);
                picture = rgb;
            }
            test::TPngOptions options;
            options.Filters = {filter};
            TBitmap read;
            ReadPng(read, test::EncodePng(picture, options));
            SCOPED_TRACE(testing::Message() << bits << " bits, filter " << int{filter});
            ExpectSamePixels(picture, read);
            // Only palette pictures carry a palette to compare.
            if (bits == 8) {
                EXPECT_EQ(read.Palette, picture.Palette);
            }
        }
}

TEST(Png, ImageDataSplitAnywhereAcrossChunks)
{
    const TBitmap picture = test::PatternBitmap(31, 9);
    // IdatBytes sets how much compressed data goes into each IDAT chunk; step 1 puts every byte in
    // its own chunk.
    for (size_t step : {1u, 2u, 7u, 64u}) {
        test::TPngOptions options;
        options.Filters = {0, 1, 2, 3, 4};
        options.IdatBytes = step;
        TBitmap read;
        ReadPng(read, test::EncodePng(picture, options));
        ExpectSamePixels(picture, read);
    }
}

TEST(Png, ShortPaletteAndIgnoredChunks)
{
    TBitmap picture = test::PatternBitmap(6, 4, 4);  // indices 1–3
    const Bytes rows = test::FilteredRows(picture, {});
    const Bytes text{'k', 'e', 'y', 0, 'v'};
    // The tEXt chunk before PLTE and the tRNS chunk after it must both be skipped; the palette
    // chunk carries only 3 entries.
    const std::vector<Bytes> chunks{test::PngHeaderChunk(6, 4, 8, 3), test::PngChunk("tEXt", text),
                                    test::PngPaletteChunk(picture, 3), test::PngChunk("tRNS", Bytes{0, 128, 255}),
                                    test::PngChunk("IDAT", Zlib(rows)), test::PngChunk("IEND", {})};
    TBitmap read;
    ReadPng(read, test::PngFile(chunks));
    ExpectSamePixels(picture, read);
    EXPECT_EQ(read.Palette[2], picture.Palette[2]);
    EXPECT_EQ(read.Palette[3], TPaletteEntry{});  // beyond the chunk: black
}

TEST(Png, DataThatEndsAtARowBoundaryLeavesTheLaterRowsAtIndexZero)
{
    const TBitmap picture = test::PatternBitmap(10, 6);
    const Bytes rows = test::FilteredRows(picture, {});
    // Each 10-pixel row takes 11 bytes, one filter byte plus 10 indices.
    const size_t rowBytes = 11;
    const size_t cut[] = {3 * rowBytes};
    // Only the first piece, ending after 3 whole rows, goes into the file.
    const auto pieces = test::DeflatePieces(rows, cut);
    const std::vector<Bytes> chunks{test::PngHeaderChunk(10, 6, 8, 3), test::PngPaletteChunk(picture),
                                    test::PngChunk("IDAT", pieces[0]), test::PngChunk("IEND", {})};
    TBitmap read;
    ReadPng(read, test::PngFile(chunks));
    // Rows 0 to 2 come through, and rows 3 to 5 stay at index 0.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(read.ScanLine(y)[x], y < 3 ? picture.ScanLine(y)[x] : 0) << x << "," << y;

    // The same data stopping inside a row, followed by a chunk that is not IDAT.
    const size_t inside[] = {3 * rowBytes + 4};
    const auto cutInRow = test::DeflatePieces(rows, inside);
    const std::vector<Bytes> broken{test::PngHeaderChunk(10, 6, 8, 3), test::PngPaletteChunk(picture),
                                    test::PngChunk("IDAT", cutInRow[0]), test::PngChunk("tEXt", Bytes{'a', 0}),
                                    test::PngChunk("IEND", {})};
    EXPECT_EQ(ReadFailure(test::PngFile(broken)), kPngInvalid);
}

TEST(Png, ImageDataBeforeTheHeaderIsSkipped)
{
    const TBitmap picture = test::PatternBitmap(5, 5);
    const Bytes stream = Zlib(test::FilteredRows(picture, {}));
    // An IDAT chunk ahead of IHDR is ignored, so the picture keeps its size while every pixel
    // stays 0.
    const std::vector<Bytes> chunks{test::PngChunk("IDAT", stream), test::PngHeaderChunk(5, 5, 8, 3),
                                    test::PngPaletteChunk(picture), test::PngChunk("IEND", {})};
    TBitmap read;
    ReadPng(read, test::PngFile(chunks));
    EXPECT_EQ(read.Width(), 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(read.ScanLine(y)[x], 0);
}

TEST(Png, Failures)
{
    const TBitmap picture = test::PatternBitmap(4, 4);
    const Bytes header = test::PngHeaderChunk(4, 4, 8, 3);
    const Bytes palette = test::PngPaletteChunk(picture);
    const Bytes data = test::PngChunk("IDAT", Zlib(test::FilteredRows(picture, {})));
    const Bytes end = test::PngChunk("IEND", {});
    auto file = [](std::initializer_list<Bytes> chunks) { return test::PngFile(std::vector<Bytes>(chunks)); };
    Bytes badSignature = test::EncodePng(picture);
    // Byte 6 falls inside the 8-byte PNG signature.
    badSignature[6] = 0;
    Bytes lengthPastEnd = file({header, palette, data, end});
    // After the 8-byte signature, IHDR takes 25 bytes (length, type, 13 data bytes and CRC), so 8
    // + 25 + 3 is the low byte of PLTE's big-endian length.
    lengthPastEnd[8 + 25 + 3] = 0xFF;  // PLTE's length
    const Bytes cut = file({header, palette, data});
    // 0x78 0x9C is a valid zlib header, followed by bytes that do not form valid deflate data.
    Bytes corrupt = file({header, palette, test::PngChunk("IDAT", Bytes{0x78, 0x9C, 0xFF, 0xFF, 0xFF}), end});

    const struct {
        const char* Name;
        Bytes File;
        const char* Message;
    } cases[] = {
        {"signature", badSignature, kPngInvalid},
        {"second header", file({header, palette, test::PngHeaderChunk(8, 8, 8, 3), data, end}), kPngInvalid},
        {"header of 14 bytes", file({test::PngChunk("IHDR", Bytes(14, 0)), end}), kPngInvalid},
        {"palette of 771 bytes", file({header, test::PngChunk("PLTE", Bytes(771, 1)), data, end}), kPngInvalid},
        {"end with data", file({header, palette, data, test::PngChunk("IEND", Bytes{0})}), kPngInvalid},
        {"chunk length past the end", lengthPastEnd, kPngInvalid},
        {"no end chunk", cut, kPngInvalid},
        {"depth 4", file({test::PngHeaderChunk(4, 4, 4, 3), end}), kPngUnsupported},
        {"depth 16", file({test::PngHeaderChunk(4, 4, 16, 2), end}), kPngUnsupported},
        {"grey", file({test::PngHeaderChunk(4, 4, 8, 0), end}), kPngUnsupported},
        {"RGBA", file({test::PngHeaderChunk(4, 4, 8, 6), end}), kPngUnsupported},
        {"interlaced", file({test::PngHeaderChunk(4, 4, 8, 3, 1), end}), kPngUnsupported},
        {"beyond the size limits", file({test::PngHeaderChunk(100000, 100000, 8, 3), end}), kPngUnsupported},
        {"broken deflate data", corrupt, kZlibError},
        {"no pixels", file({test::PngHeaderChunk(0, 4, 8, 3), end}), kBitmapInvalid},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadFailure(c.File), c.Message) << c.Name;
}

// ---- BMP ----

TEST(Bmp, PlainAndRle8BottomUpAndTopDown)
{
    TBitmap picture = test::PatternBitmap(13, 6, 6);
    // Width 13 is odd, so plain rows carry padding bytes on top of the run and blank-row cases.
    for (int x = 0; x < 13; ++x) picture.ScanLine(2)[x] = 0;  // a blank row: a delta in RLE8
    for (int x = 3; x < 11; ++x) picture.ScanLine(4)[x] = 5;  // a run
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        TBitmap read;
        // 256 palette entries, written bottom-up and top-down in turn.
        ReadBmp(read, WriteBmp(picture, 256, topDown));
        ExpectSamePixels(picture, read);
        TBitmap rle;
        ReadBmp(rle, test::EncodeRle8Bmp(picture, topDown));
        ExpectSamePixels(picture, rle);
        EXPECT_EQ(rle.Palette, picture.Palette);
    }
}

TEST(Bmp, AShortPaletteLeavesTheOtherEntriesBlack)
{
    const TBitmap picture = test::PatternBitmap(5, 3, 16);
    TBitmap read;
    // Only 16 palette entries are written, so entries from 16 on must read back as black.
    ReadBmp(read, WriteBmp(picture, 16));
    ExpectSamePixels(picture, read);
    EXPECT_EQ(read.Palette[15], picture.Palette[15]);
    EXPECT_EQ(read.Palette[16], TPaletteEntry{});
}

TEST(Bmp, Failures)
{
    const Bytes good = WriteBmp(test::PatternBitmap(6, 4));
    // Overwrites bytes at a fixed offset of a valid 6 × 4 file.
    auto with = [&good](size_t at, std::initializer_list<uint8_t> bytes) {
        Bytes b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<ptrdiff_t>(at));
        return b;
    };
    const struct {
        const char* Name;
        Bytes File;
        const char* Message;
    } cases[] = {
        {"24 bits a pixel", with(28, {24, 0}), kInvalidImageFormat},
        {"4 bits a pixel", with(28, {4, 0}), kInvalidImageFormat},
        {"3 bits a pixel", with(28, {3, 0}), kBitmapInvalid},
        {"bit fields", with(30, {3, 0, 0, 0}), kBitmapInvalid},
        {"300 palette entries", with(46, {0x2C, 0x01, 0, 0}), kBitmapInvalid},
        {"pixels cut short", Bytes(good.begin(), good.end() - 10), kBitmapInvalid},
        {"palette past the end", Bytes(good.begin(), good.begin() + 100), kBitmapInvalid},
        {"width 0", with(18, {0, 0, 0, 0}), kBitmapInvalid},
        {"beyond the size limits", with(18, {0, 0, 1, 0}), kBitmapInvalid},
        {"unknown header", with(14, {20, 0, 0, 0}), kBitmapInvalid},
        {"header past the end", with(14, {0xFF, 0xFF, 0, 0}), kBitmapInvalid},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadFailure(c.File), c.Message) << c.Name;
}

TEST(Bmp, Rle8StreamsThatRunOutOrPointOutsideStopQuietly)
{
    TBitmap picture = test::PatternBitmap(4, 4, 5);
    Bytes file = WriteBmp(picture);
    // Bytes 10 and 11 are the low half of the little-endian pixel-data offset; truncating there
    // drops the plain pixels.
    const size_t bits = file[10] | (file[11] << 8);
    file.resize(bits);
    // Byte 30 is the low byte of the compression field, and 1 selects RLE8.
    file[30] = 1;  // RLE8
    // A run past the row's end, a delta far outside, then a literal run cut off by the end of the data.
    file.insert(file.end(), {9, 3, 0, 2, 200, 200, 0, 8, 1, 2});
    TBitmap read;
    ReadBmp(read, file);
    // The file is bottom-up, so the first decoded row is ScanLine(3); the run fills it to its last
    // column and is cut at the row's end.
    EXPECT_EQ(read.ScanLine(3)[0], 3);
    EXPECT_EQ(read.ScanLine(3)[3], 3);
    // The top row is never reached and stays at 0.
    EXPECT_EQ(read.ScanLine(0)[0], 0);
}

}  // namespace
}  // namespace lumina
