// Pictures made by ImageMagick, read by our readers and by libpng: palette PNGs of every filter type and
// odd widths, and 8-bit BMPs plain and RLE8, agree pixel for pixel.
#include "graphics/DuvizaImage.h"
#include "platform/AtomicFile.h"
#include "support/process/Subprocess.h"
#include "support/process/TempDir.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <set>
#include <string>

namespace lumina {
namespace {

// A palette PNG as libpng reads it: indices and palette colours.
struct TReference {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Indices;
    std::vector<png_color> Palette;
};

bool ReadWithLibpng(const std::string& path, TReference& out)
{
    // Returns true only for colour type 3 at bit depth 8. The fields are filled either way, so on
    // false Indices may not hold one byte per pixel. Any libpng error longjmps to the setjmp
    // branch, which frees both structures, closes the file and returns false.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    // PNG_TRANSFORM_IDENTITY keeps palette indices as indices instead of expanding them to RGB, so
    // they can be compared with our loader's 8-bit scanlines.
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    out.Width = static_cast<int>(png_get_image_width(png, info));
    out.Height = static_cast<int>(png_get_image_height(png, info));
    const bool palette8 = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8;
    png_bytepp rows = png_get_rows(png, info);
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    // Palette keeps the PLTE entries in file order and count, which may be fewer than 256.
    out.Palette.assign(colours, colours + count);
    // Copies Width bytes from each row, laid end to end: one byte per pixel. For 37×23 that is 851
    // bytes, and row y starts at y*37.
    for (int y = 0; y < out.Height; ++y) out.Indices.insert(out.Indices.end(), rows[y], rows[y] + out.Width);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return palette8;
}

// The filter types of a PNG's rows (its IDAT data inflated).
std::set<int> FilterTypes(const std::vector<uint8_t>& file, int width, int height)
{
    std::vector<uint8_t> stream;
    // Walks the chunks after the 8-byte signature. Each chunk is a 4-byte big-endian length, a
    // 4-byte type, the data and a 4-byte CRC, hence the step of 12 + length. All IDAT data is
    // joined because one zlib stream may span several IDAT chunks.
    for (size_t p = 8; p + 8 <= file.size();) {
        const uint32_t length = (uint32_t{file[p]} << 24) | (file[p + 1] << 16) | (file[p + 2] << 8) | file[p + 3];
        if (std::string(file.begin() + static_cast<ptrdiff_t>(p + 4), file.begin() + static_cast<ptrdiff_t>(p + 8)) == "IDAT")
            stream.insert(stream.end(), file.begin() + static_cast<ptrdiff_t>(p + 8),
                          file.begin() + static_cast<ptrdiff_t>(p + 8 + length));
        p += 12 + length;
    }
    // Inflated 8-bit non-interlaced data is one filter byte plus width index bytes per row, so
    // 37×23 needs 38*23 = 874 bytes.
    std::vector<uint8_t> raw(static_cast<size_t>((width + 1) * height));
    uLongf size = static_cast<uLongf>(raw.size());
    uncompress(raw.data(), &size, stream.data(), static_cast<uLong>(stream.size()));
    std::set<int> types;
    // The filter byte opens each row: 0 None, 1 Sub, 2 Up, 3 Average, 4 Paeth.
    for (int y = 0; y < height; ++y) types.insert(raw[static_cast<size_t>(y * (width + 1))]);
    return types;
}

class ReferenceDecode : public testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp means the test body never runs without the converter.
        if (!test::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
    }

    // A palette PNG of plasma noise in 200 colours; quality 90 filters no row, 96 and 99 choose a filter
    // per row.
    std::string MakePng(int width, int height, int quality)
    {
        // The name holds width, height and quality, so every picture made within one test gets its
        // own file in dir.
        const std::string path = dir.File("p" + std::to_string(width) + "x" + std::to_string(height) + "q" +
                                          std::to_string(quality) + ".png");
        // A fixed seed makes the plasma repeatable; 37 wide at quality 96 gives seed 37*31+96 =
        // 1243. The defines and the PNG8: prefix ask for an 8-bit palette PNG of at most 200
        // colours.
        const auto r = test::RunProcess({"convert", "-size", std::to_string(width) + "x" + std::to_string(height),
                                         "-seed", std::to_string(width * 31 + quality), "plasma:fractal", "-colors", "200",
                                         "-define", "png:bit-depth=8", "-define", "png:color-type=3", "-quality",
                                         std::to_string(quality), "PNG8:" + path});
        EXPECT_EQ(r.ExitCode, 0) << r.Err;
        return path;
    }

    test::TTempDir dir;
};

TEST_F(ReferenceDecode, PalettePngsOfEveryFilterAndOddWidthsMatchLibpng)
{
    // Union of filter types over all pictures; the final check needs each of 0 to 4 in at least
    // one file, not in every file.
    std::set<int> filtersSeen;
    // Widths of 1 and 3 give rows with almost no left neighbours for Sub, Average and Paeth to
    // use.
    for (const auto& [width, height] : {std::pair{1, 5}, {3, 3}, {37, 23}, {157, 61}, {481, 17}})
        for (int quality : {90, 96, 99}) {
            const std::string path = MakePng(width, height, quality);
            SCOPED_TRACE(path);
            TReference reference;
            ASSERT_TRUE(ReadWithLibpng(path, reference)) << "not an 8-bit palette PNG";
            const auto bytes = ReadFileBytes(path, 1 << 24);
            // The same bytes go to FilterTypes and to our loader.
            const auto types = FilterTypes(bytes, width, height);
            filtersSeen.insert(types.begin(), types.end());

            TBitmap ours;
            LoadImageBytes(ours, bytes);
            ASSERT_EQ(ours.Width(), reference.Width);
            ASSERT_EQ(ours.Height(), reference.Height);
            // Our loader must keep the picture paletted, one index byte per pixel.
            ASSERT_EQ(ours.BitsPerPixel(), 8);
            for (int y = 0; y < height; ++y)
                ASSERT_TRUE(std::equal(ours.ScanLine(y), ours.ScanLine(y) + width,
                                       reference.Indices.begin() + static_cast<ptrdiff_t>(y * width)))
                    << "row " << y;
            // All 256 entries are compared. Entries past the PNG's PLTE count must be zero, with
            // the fourth field 0 as well.
            for (size_t i = 0; i < 256; ++i) {
                const png_color c = i < reference.Palette.size() ? reference.Palette[i] : png_color{0, 0, 0};
                ASSERT_EQ(ours.Palette[i], (TPaletteEntry{c.red, c.green, c.blue, 0})) << "entry " << i;
            }
        }
    // Proves the loop reached all five filters, so the pixel checks covered each one.
    EXPECT_EQ(filtersSeen, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST_F(ReferenceDecode, EightBitBmpsPlainAndRle8ShowTheColoursOfTheirPng)
{
    // The quality-90 PNG is only the colour source; libpng's reading of it is the reference.
    const std::string png = MakePng(37, 23, 90);
    TReference reference;
    ASSERT_TRUE(ReadWithLibpng(png, reference));
    for (const char* compression : {"None", "RLE"}) {
        const std::string bmp = dir.File(std::string("b") + compression + ".bmp");
        const auto r = test::RunProcess({"convert", png, "-type", "Palette", "-compress", compression, "BMP3:" + bmp});
        ASSERT_EQ(r.ExitCode, 0) << r.Err;
        const auto bytes = ReadFileBytes(bmp, 1 << 24);
        // Byte 30 is the low byte of the info header's compression field (14-byte file header plus
        // offset 16). 0 is uncompressed and 1 is RLE8, so this confirms the writer honoured
        // -compress before our RLE path is judged.
        ASSERT_EQ(bytes[30], std::string(compression) == "RLE" ? 1 : 0) << "ImageMagick wrote another compression";
        TBitmap ours;
        LoadImageBytes(ours, bytes);
        ASSERT_EQ(ours.Width(), 37);
        ASSERT_EQ(ours.Height(), 23);
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) {
                // Pixels are compared through each palette, so the BMP may number its colours
                // differently from the PNG and still pass.
                const TPaletteEntry got = ours.Palette[ours.ScanLine(y)[x]];
                const png_color want = reference.Palette[reference.Indices[static_cast<size_t>(y * 37 + x)]];
                ASSERT_EQ(got, (TPaletteEntry{want.red, want.green, want.blue, 0})) << compression << " " << x << "," << y;
            }
    }
}

}  // namespace
}  // namespace lumina
