// Pictures for tests, benchmarks and fuzz seeds.
#include "support/pictures/PictureBuilder.h"

#include "graphics/DuvizaBmp.h"
#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace lumina::test {

namespace {

// The PNG Paeth predictor: a is the byte to the left, b the one above, c the one above-left.
uint8_t Paeth(int a, int b, int c)
{
    // With p = a + b - c, these are the distances |p - a|, |p - b| and |p - c|; ties go to a, then
    // to b, which is the order the PNG format requires.
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return static_cast<uint8_t>((pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c));
}

}  // namespace

// Pixel values depend only on position, so two calls with the same sizes give the same bitmap.
TBitmap PatternBitmap(int width, int height, int colours)
{
    TBitmap bitmap;
    bitmap.SetSize(width, height, 8);
    // Index 0 keeps its default entry; every other index gets a distinct colour because its red
    // channel equals the index.
    for (int i = 1; i < 256; ++i)
        bitmap.Palette[static_cast<size_t>(i)] =
            TPaletteEntry{static_cast<uint8_t>(i), static_cast<uint8_t>((i * 37) & 0xFF), static_cast<uint8_t>(255 - i), 0};
    // Pixels use indices 1 to span, e.g. colours = 4 gives span 3 and values 1, 2, 3; colours of 2
    // or less gives index 1 everywhere.
    const int span = std::max(colours - 1, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap.ScanLine(y)[x] = static_cast<uint8_t>(1 + (3 * x + 5 * y) % span);
    return bitmap;
}

// ---- PNG ----

std::vector<uint8_t> PngSignature() { return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}; }

// Lays out a chunk as a big-endian 4-byte length, a 4-byte type, the data and a big-endian CRC-32;
// 12 bytes plus the data in all.
std::vector<uint8_t> PngChunk(std::string_view type, std::span<const uint8_t> data)
{
    std::vector<uint8_t> out(12 + data.size());
    const std::span<uint8_t> bytes(out);
    bytes[0] = static_cast<uint8_t>(data.size() >> 24);
    bytes[1] = static_cast<uint8_t>(data.size() >> 16);
    bytes[2] = static_cast<uint8_t>(data.size() >> 8);
    bytes[3] = static_cast<uint8_t>(data.size());
    // At most four type characters are copied; a shorter type leaves zero bytes in the rest.
    for (size_t i = 0; i < 4 && i < type.size(); ++i) bytes[4 + i] = static_cast<uint8_t>(type[i]);
    std::copy(data.begin(), data.end(), bytes.begin() + 8);
    // The CRC covers the type and the data but not the length field.
    const uLong crc = crc32(0, out.data() + 4, static_cast<uInt>(4 + data.size()));
    // Writes the CRC's bytes from the most significant down.
    for (size_t i = 0; i < 4; ++i) bytes[8 + data.size() + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    return out;
}

// IHDR data is 13 bytes: width and height, then depth, colour type, compression 0, filter method 0
// and interlace.
std::vector<uint8_t> PngHeaderChunk(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType, uint8_t interlace)
{
    std::vector<uint8_t> data;
    AppendBe32(data, width);
    AppendBe32(data, height);
    data.insert(data.end(), {depth, colourType, 0, 0, interlace});
    return PngChunk("IHDR", data);
}

// Writes three bytes (red, green, blue) for each of the first `entries` palette entries; the
// fourth field of each entry is left out.
std::vector<uint8_t> PngPaletteChunk(const TBitmap& bitmap, int entries)
{
    std::vector<uint8_t> data;
    for (int i = 0; i < entries; ++i) {
        const TPaletteEntry& e = bitmap.Palette[static_cast<size_t>(i)];
        data.insert(data.end(), {e.Red, e.Green, e.Blue});
    }
    return PngChunk("PLTE", data);
}

// Each output row is one filter byte followed by the row's bytes minus their prediction, which is
// what a PNG decoder adds back.
std::vector<uint8_t> FilteredRows(const TBitmap& bitmap, std::span<const uint8_t> filters)
{
    // bpp is the distance back to the "left" byte: 1 for 8-bit palette rows, 3 for 24-bit rows.
    const size_t n = bitmap.RowBytes(), bpp = static_cast<size_t>(bitmap.BitsPerPixel() / 8);
    std::vector<uint8_t> out;
    std::vector<uint8_t> prior(n, 0), row(n);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t* src = bitmap.ScanLine(y);
        // 24-bit scan lines are stored blue first, while PNG wants red first, so each pixel's
        // bytes are swapped before filtering.
        if (bpp == 3) {
            for (size_t i = 0; i < n; i += 3) {  // blue, green, red back to red, green, blue
                row[i] = src[i + 2];
                row[i + 1] = src[i + 1];
                row[i + 2] = src[i];
            }
        } else {
            std::copy_n(src, n, row.begin());
        }
        // Filters repeat over the rows, e.g. {1, 2} gives Sub, Up, Sub, Up; an empty list gives
        // filter 0 on every row.
        const uint8_t filter = filters.empty() ? 0 : filters[static_cast<size_t>(y) % filters.size()];
        out.push_back(filter);
        for (size_t i = 0; i < n; ++i) {
            // Bytes before the row start and the row above the first one count as 0, as PNG
            // defines.
            const int a = i >= bpp ? row[i - bpp] : 0, b = prior[i], c = i >= bpp ? prior[i - bpp] : 0;
            int predicted = 0;
            switch (filter) {
            case 1: predicted = a; break;
            case 2: predicted = b; break;
            case 3: predicted = (a + b) / 2; break;
            case 4: predicted = Paeth(a, b, c); break;
            default: break;
            }
            out.push_back(static_cast<uint8_t>(row[i] - predicted));
        }
        // The unfiltered row, not the filtered output, is what the next row predicts from.
        prior = row;
    }
    return out;
}

// Compresses the data with a single zlib stream, cut into pieces: each cut ends a piece with a
// sync flush and the rest ends with a finish, so joining the pieces in order gives one valid
// stream.
std::vector<std::vector<uint8_t>> DeflatePieces(std::span<const uint8_t> data, std::span<const size_t> cuts)
{
    z_stream z{};
    if (deflateInit(&z, 6) != Z_OK) throw std::runtime_error("deflateInit");
    std::vector<std::vector<uint8_t>> pieces;
    size_t done = 0;
    // Feeds data[done, end) and collects all output; the loop keeps calling deflate while the 4 KB
    // buffer fills or, when finishing, until the stream end is reported.
    auto run = [&](size_t end, int flush) {
        std::vector<uint8_t> piece;
        z.next_in = const_cast<Bytef*>(data.data() + done);
        z.avail_in = static_cast<uInt>(end - done);
        uint8_t buffer[4096];
        int result;
        do {
            z.next_out = buffer;
            z.avail_out = sizeof buffer;
            // Sync flush pushes out every byte so far on a byte boundary, so a piece can stand as
            // one IDAT chunk.
            result = deflate(&z, flush);
            piece.insert(piece.end(), buffer, buffer + (sizeof buffer - z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
        done = end;
        pieces.push_back(std::move(piece));
    };
    // Cuts beyond the data are clamped to its end.
    for (size_t cut : cuts) run(std::min(cut, data.size()), Z_SYNC_FLUSH);
    // The finishing piece is always added, so the result holds one piece more than there are cuts.
    run(data.size(), Z_FINISH);
    deflateEnd(&z);
    return pieces;
}

std::vector<uint8_t> PngFile(std::span<const std::vector<uint8_t>> chunks)
{
    std::vector<uint8_t> out = PngSignature();
    for (const auto& chunk : chunks) out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

// Writes IHDR, PLTE for palette images, an optional tRNS, the IDAT chunks and IEND, in the order
// PNG requires.
std::vector<uint8_t> EncodePng(const TBitmap& bitmap, const TPngOptions& options)
{
    // 8-bit bitmaps are written as palette images (colour type 3), others as truecolour (colour
    // type 2); both at depth 8.
    const bool palette = bitmap.BitsPerPixel() == 8;
    std::vector<std::vector<uint8_t>> chunks;
    chunks.push_back(PngHeaderChunk(static_cast<uint32_t>(bitmap.Width()), static_cast<uint32_t>(bitmap.Height()), 8,
                                    palette ? 3 : 2));
    if (palette) chunks.push_back(PngPaletteChunk(bitmap));
    // Sixteen zero alpha values, which in a palette image make entries 0 to 15 fully transparent.
    if (options.Transparency) {
        const std::vector<uint8_t> alpha(16, 0);
        chunks.push_back(PngChunk("tRNS", alpha));
    }
    const std::vector<uint8_t> rows = FilteredRows(bitmap, options.Filters);
    // Without cuts, DeflatePieces returns a single piece holding the whole stream.
    std::vector<uint8_t> stream = DeflatePieces(rows, {}).front();
    // IdatBytes 0 means one IDAT chunk; the max with 1 keeps the step above zero.
    const size_t step = options.IdatBytes ? options.IdatBytes : std::max<size_t>(stream.size(), 1);
    // Splits the stream into chunks of `step` bytes with the remainder last, e.g. 1000 bytes with
    // step 300 give 300, 300, 300 and 100.
    for (size_t at = 0; at < stream.size(); at += step)
        chunks.push_back(PngChunk("IDAT", std::span(stream).subspan(at, std::min(step, stream.size() - at))));
    chunks.push_back(PngChunk("IEND", {}));
    return PngFile(chunks);
}

// ---- BMP ----

std::vector<uint8_t> EncodeRle8Bmp(const TBitmap& bitmap, bool topDown)
{
    std::vector<uint8_t> bits;
    const int w = bitmap.Width(), h = bitmap.Height();
    for (int r = 0; r < h; ++r) {
        // BMP rows run bottom-up unless topDown, so row r of the encoding is the bitmap's row h -
        // 1 - r.
        const uint8_t* row = bitmap.ScanLine(topDown ? r : h - 1 - r);
        int x = 0;
        // A row of index 0 is skipped with a delta, to exercise it.
        if (std::all_of(row, row + w, [](uint8_t p) { return p == 0; }) && r + 1 < h) {
            // Escape 0, 2 is a delta of 0 right and 1 down; the last row is never skipped, so the
            // delta never moves past the bitmap.
            bits.insert(bits.end(), {0, 2, 0, 1});
            continue;
        }
        while (x < w) {
            int run = 1;
            while (x + run < w && run < 255 && row[x + run] == row[x]) ++run;
            // Three or more equal pixels, or a tail of fewer than three pixels, become an encoded
            // (count, index) pair; runs are capped at 255.
            if (run >= 3 || w - x < 3) {
                bits.insert(bits.end(), {static_cast<uint8_t>(run), row[x]});
                x += run;
                continue;
            }
            // Literal indices up to the next run of three.
            int n = 0;
            while (x + n < w && n < 255 && !(x + n + 2 < w && row[x + n] == row[x + n + 1] && row[x + n] == row[x + n + 2])) ++n;
            // Absolute mode needs at least three pixels, so shorter literal spans are written as
            // runs of one, e.g. 5 5 5 7 8 9 9 9 gives (3,5) (1,7) (1,8) (3,9).
            if (n < 3) {
                for (int i = 0; i < n; ++i) bits.insert(bits.end(), {1, row[x + i]});
            } else {
                // Escape 0, n starts an absolute span of n raw indices.
                bits.insert(bits.end(), {0, static_cast<uint8_t>(n)});
                bits.insert(bits.end(), row + x, row + x + n);
                // Absolute spans are padded to an even length.
                if (n & 1) bits.push_back(0);
            }
            x += n;
        }
        // End of line.
        bits.insert(bits.end(), {0, 0});
    }
    // End of bitmap, after the last row.
    bits.insert(bits.end(), {0, 1});

    // WriteBmp is used only for its headers and palette; its pixel bits are cut off and replaced.
    TBitmap plain = bitmap;
    std::vector<uint8_t> out = WriteBmp(plain, 256, topDown);
    // The 32-bit field at offset 10 holds the offset of the pixel bits.
    const size_t bitsAt = GetLe32(out, 10);
    out.resize(bitsAt);
    out.insert(out.end(), bits.begin(), bits.end());
    PutLe32(out, 2, static_cast<uint32_t>(out.size()));
    // Patches the header: file size at offset 2, compression at 30 and the size of the compressed
    // bits at 34.
    PutLe32(out, 30, 1);  // RLE8
    PutLe32(out, 34, static_cast<uint32_t>(bits.size()));
    return out;
}

// ---- Tile sets ----

namespace {

// Palette of the tile-set sheet.
constexpr int kWaterA = 93, kWaterB = 96, kDeep = 99, kLine = 102, kLight = 103;
constexpr int kAnimated = 104, kDot = 107, kAutoFill = 108, kAutoLine = 120, kChip = 132, kObject = 172,
              kOutline = 182;

struct TSheetPainter {
    TBitmap& Sheet;

    void Put(int x, int y, int index) { Sheet.ScanLine(y)[x] = static_cast<uint8_t>(index); }
    void Fill(int x, int y, int w, int h, int index)
    {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) Put(i, j, index);
    }
    // Every quarter that holds anything gets its code pixels.
    void Codes()
    {
        // The sheet is 60 × 32 quarters of 8 × 8 pixels (480 × 256); a quarter counts as used if
        // any of its pixels is not index 0.
        for (int qy = 0; qy < 32; ++qy)
            for (int qx = 0; qx < 60; ++qx) {
                bool used = false;
                for (int y = 0; y < 8 && !used; ++y)
                    for (int x = 0; x < 8 && !used; ++x) used = Sheet.ScanLine(8 * qy + y)[8 * qx + x] != 0;
                if (!used) continue;
                // The colours of pixels (1, 1) and (2, 1) in the quarter give its column and row,
                // which ReadQuarterCode reads back from a drawn board.
                Put(8 * qx + 1, 8 * qy + 1, kQuarterXCode + qx);
                Put(8 * qx + 2, 8 * qy + 1, kQuarterYCode + qy);
            }
    }
    // A 16 × 16 cell at quarter (qx, qy) filled, with lines along the chosen sides.
    void Cell(int qx, int qy, int fill, int line, bool left, bool top, bool right, bool bottom)
    {
        // Quarter coordinates are in 8-pixel units, so a cell covers 2 × 2 quarters; the side
        // lines are 2 pixels wide.
        const int x = 8 * qx, y = 8 * qy;
        Fill(x, y, 16, 16, fill);
        if (left) Fill(x, y, 2, 16, line);
        if (top) Fill(x, y, 16, 2, line);
        if (right) Fill(x + 14, y, 2, 16, line);
        if (bottom) Fill(x, y + 14, 16, 2, line);
    }
    // A cell whose four quarters have a dot in their outer corner (inner-corner pieces).
    void CornerDots(int qx, int qy, int fill, int line)
    {
        // 3 × 3 dots in each of the cell's four corners.
        const int x = 8 * qx, y = 8 * qy;
        Fill(x, y, 16, 16, fill);
        Fill(x, y, 3, 3, line);
        Fill(x + 13, y, 3, 3, line);
        Fill(x, y + 13, 3, 3, line);
        Fill(x + 13, y + 13, 3, 3, line);
    }
};

void SetColour(TBitmap& b, int index, int r, int g, int bl)
{
    b.Palette[static_cast<size_t>(index)] =
        TPaletteEntry{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(bl), 0};
}

// Top-left quarter (qx, qy) of each of the 12 autotile blocks; each block is 6 quarters wide and 8
// tall.
constexpr int kBlocks[12][2] = {{0, 16}, {6, 16}, {0, 24}, {6, 24}, {12, 0}, {18, 0},
                                {12, 8}, {18, 8}, {12, 16}, {18, 16}, {12, 24}, {18, 24}};

}  // namespace

// Code pixels must be painted last, after everything else, so Codes sees every used quarter.
TBitmap TileSetSheet()
{
    TBitmap sheet;
    sheet.SetSize(480, 256, 8);
    // Code colours: distinct in 5-6-5 so that a drawn board still tells them apart.
    for (int i = 0; i < 60; ++i) SetColour(sheet, kQuarterXCode + i, 248, 4 * i, 248);
    // Row codes step green by 8, each a different 5-bit value once reduced to 5-6-5; column codes
    // step by 4, which the 6-bit green channel still tells apart.
    for (int i = 0; i < 32; ++i) SetColour(sheet, kQuarterYCode + i, 0, 8 * i, 248);
    for (int k = 0; k < 3; ++k) {
        SetColour(sheet, kWaterA + k, 40 + 16 * k, 90 + 20 * k, 200 + 16 * k);
        SetColour(sheet, kWaterB + k, 30 + 16 * k, 150 + 16 * k, 150 + 16 * k);
        SetColour(sheet, kDeep + k, 16 + 8 * k, 30 + 12 * k, 120 + 16 * k);
    }
    SetColour(sheet, kLine, 10, 20, 60);
    SetColour(sheet, kLight, 220, 240, 255);
    SetColour(sheet, kAnimated, 150, 60, 170);
    SetColour(sheet, kAnimated + 1, 190, 100, 50);
    SetColour(sheet, kAnimated + 2, 60, 170, 80);
    SetColour(sheet, kDot, 255, 255, 255);
    constexpr int autoColours[12][3] = {{90, 170, 60}, {150, 110, 60}, {200, 190, 120}, {110, 110, 120},
                                        {60, 130, 60},  {170, 80, 80},  {120, 90, 160},  {210, 140, 60},
                                        {80, 150, 150}, {160, 160, 40}, {140, 60, 120},  {100, 120, 200}};
    for (int b = 0; b < 12; ++b) {
        SetColour(sheet, kAutoFill + b, autoColours[b][0], autoColours[b][1], autoColours[b][2]);
        SetColour(sheet, kAutoLine + b, autoColours[b][0] / 3, autoColours[b][1] / 3, autoColours[b][2] / 3);
    }
    // Only 40 chip colours; the number stripe is what tells chips apart whose colours repeat.
    for (int i = 0; i < 40; ++i) SetColour(sheet, kChip + i, 60 + (i * 47) % 180, 60 + (i * 83) % 180, 60 + (i * 29) % 180);
    for (int i = 0; i < 10; ++i) SetColour(sheet, kObject + i, 120 + 13 * i, 200 - 9 * i, 80 + 15 * i);
    SetColour(sheet, kOutline, 30, 20, 20);

    TSheetPainter p{sheet};
    // Water: three frame columns of water A and deep water, water B's border pieces 6 quarters right.
    for (int k = 0; k < 3; ++k) {
        const int x = 2 * k;
        for (int kind = 0; kind < 2; ++kind) {
            const int bx = x + 6 * kind, fill = (kind ? kWaterB : kWaterA) + k;
            p.Cell(bx, 0, fill, kLine, true, true, true, true);     // outer corner
            p.Cell(bx, 2, fill, kLine, true, false, true, false);   // left and right borders
            p.Cell(bx, 4, fill, kLine, false, true, false, true);   // top and bottom borders
            p.CornerDots(bx, 6, fill, kLine);                       // inner corners
        }
        p.Cell(x, 8, kWaterA + k, kLine, false, false, false, false);  // interior
        p.Fill(8 * x + 3 + 3 * k, 8 * 8 + 6, 6, 2, kLight);            // a wave that moves with the frame
        p.Cell(x, 10, kDeep + k, kLine, false, false, false, false);    // corners of A and B next to deep water
        p.Fill(8 * x + 4, 8 * 10 + 4, 8, 8, kLight);
        p.Cell(x, 12, kWaterA + k, kLine, false, false, false, false);  // corners of deep water; its icon
        p.Fill(8 * x + 4, 8 * 12 + 4, 8, 8, kDeep);
        p.Cell(x, 14, kDeep + k, kLine, false, false, false, false);    // deep interior
        p.Fill(8 * x + 2 + 3 * k, 8 * 14 + 10, 6, 2, kLight);
    }
    // Animated tiles: four frames each, a dot that walks around the cell; the third has holes.
    for (int g = 0; g < 3; ++g)
        for (int f = 0; f < 4; ++f) {
            // Animated tile g uses the column at quarter 6 + 2g, and its frames run down from
            // quarter row 8, one cell per frame.
            const int qx = 6 + 2 * g, qy = 8 + 2 * f;
            p.Cell(qx, qy, kAnimated + g, kLine, false, false, false, false);
            constexpr int dots[4][2] = {{2, 8}, {8, 2}, {10, 8}, {8, 10}};
            p.Fill(8 * qx + dots[f][0], 8 * qy + dots[f][1], 4, 4, kDot);
            // The third animated tile gets a 2 × 2 hole of index 0 near its bottom-right corner in
            // every frame.
            if (g == 2) p.Fill(8 * qx + 12, 8 * qy + 12, 2, 2, 0);
        }
    // Autotiles: icon, link cell, inner corners and the 3 × 3 grid of border pieces.
    for (int b = 0; b < 12; ++b) {
        const int bx = kBlocks[b][0], by = kBlocks[b][1], fill = kAutoFill + b, line = kAutoLine + b;
        p.Cell(bx, by, fill, line, false, false, false, false);
        p.Fill(8 * bx + 6, 8 * by + 6, 4, 4, line);
        p.Cell(bx + 2, by, fill, line, true, false, false, true);
        p.CornerDots(bx + 4, by, fill, line);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                p.Cell(bx + 2 * col, by + 2 + 2 * row, fill, line, col == 0, row == 0, col == 2, row == 2);
        if (b == 11) p.Fill(8 * (bx + 2) + 6, 8 * (by + 4) + 6, 4, 4, 0);
    }
    // Lower chips: a colour each and a stripe telling their number; chip 5 has holes, chip 143 is empty.
    for (int k = 0; k < 143; ++k) {
        // Six chips per row and 96 per 12-quarter column band starting at quarter 24, e.g. chip 7
        // is at (26, 2) and chip 100 at (44, 0).
        const int qx = 24 + 12 * (k / 96) + 2 * (k % 6), qy = 2 * ((k % 96) / 6);
        p.Cell(qx, qy, kChip + k % 40, kOutline, false, false, true, true);
        // Bits 0 to 7 of the chip number are 2 × 2 dots, four to a row in two rows.
        for (int bit = 0; bit < 8; ++bit)
            if (k & (1 << bit)) p.Fill(8 * qx + 2 + (bit % 4) * 3, 8 * qy + 5 + (bit / 4) * 4, 2, 2, kOutline);
        if (k == 5)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    if ((x + y) % 4 == 0) p.Put(8 * qx + x, 8 * qy + y, 0);
    }
    // Upper chips: an object on a transparent background; chip 0 is empty.
    for (int k = 1; k < 144; ++k) {
        // Numbering starts 48 chips in, e.g. chip 1 sits at (38, 16) and chip 48 at (48, 0).
        const int j = k + 48, qx = 36 + 12 * (j / 96) + 2 * (k % 6), qy = 2 * ((j % 96) / 6);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // dx and dy are twice the distance from the cell centre, so d <= 100 is a disc of
                // radius 5 and d > 64 its outer ring, drawn as outline.
                const int dx = 2 * x - 15, dy = 2 * y - 15, d = dx * dx + dy * dy;
                if (d <= 100) p.Put(8 * qx + x, 8 * qy + y, d > 64 ? kOutline : kObject + k % 10);
            }
    }
    // After the codes are painted, the copy below carries autotile 1's code pixels too, so that
    // link cell reads back as autotile 1's icon quarter.
    p.Codes();
    // Autotile 2's link cell is autotile 1's icon, codes and all: the two join.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            p.Put(8 * (kBlocks[1][0] + 2) + x, 8 * kBlocks[1][1] + y, sheet.ScanLine(8 * kBlocks[0][1] + y)[8 * kBlocks[0][0] + x]);
    return sheet;
}

TPoint ReadQuarterCode(const TDuvizaBoard& board, int x, int y, const TDuvizaSheet& sheet)
{
    auto decode = [&](int px, int first, int count) {
        // Returns -1 when the code pixel lies outside the board.
        if (px < 0 || y + 1 >= board.Height() || px >= board.Width()) return -1;
        const uint16_t colour = board.ScanLine(y + 1)[px];
        for (int i = 0; i < count; ++i)
            if (sheet.Colors[static_cast<size_t>(first + i)] == colour) return i;
        return -1;
    };
    // Both codes sit on the row below y, at x + 1 for the column and x + 2 for the row; a pixel
    // matching no code colour fails the whole read.
    const int qx = decode(x + 1, kQuarterXCode, 60), qy = decode(x + 2, kQuarterYCode, 32);
    if (qx < 0 || qy < 0) return TPoint{-1, -1};
    return TPoint{qx, qy};
}

namespace {

// Paints a rectangle of cells with the layer's pen.
void Paint(TLcfMapLayer& layer, int pen, int left, int top, int width, int height)
{
    // Sets the layer's pen, then places it on each cell of the rectangle row by row; later calls
    // overwrite earlier ones where they overlap, so the order of calls below shapes the result.
    layer.Pen = static_cast<uint16_t>(pen);
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) layer.PutAutoTile(x, y);
}

// Rounds down for negatives too, e.g. -1 gives -1, -16 gives -1 and -17 gives -2.
int FloorDiv16(int v) { return v >= 0 ? v / 16 : -((15 - v) / 16); }

}  // namespace

void SelectTestTileSet(const TTempDir& game, TLcfChipSetItem& item, TLcfChipSetGraphic& graphic)
{
    // The file name must match GraphicName below so that SetChipSet loads this sheet.
    WriteBytes(game.File("ChipSet/Test.png"), EncodePng(TileSetSheet()));
    item.GraphicName = "Test";
    graphic.SetChipSet(item);
    graphic.SetTransparentDraw(true);
}

void PaintSampleMap(TLcfMapLayer& lower, TLcfMapLayer& upper)
{
    // Both layers are 20 × 15 cells, the same size as the test grid map.
    lower.ResizeLayer(20, 15);
    upper.ResizeLayer(20, 15);
    // Grass everywhere, then every variant of autotile 1.
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x) lower.SetTile(x, y, static_cast<uint16_t>(5000 + (x + y) % 3));
    // Tiles 4000 to 4049 fill x 0 to 19 of rows 0 and 1 and x 0 to 9 of row 2.
    for (int v = 0; v < 50; ++v) lower.SetTile(v % 20, v / 20, static_cast<uint16_t>(4000 + v));
    // The three animated tiles and single water tiles of every kind, with and without corner flags.
    const int singles[] = {3000, 3050, 3100, 0, 46, 49, 1000, 1046, 1049, 2000, 2046, 2049, 750, 1750, 2750, 5005, 5143};
    // Ten tiles a row from x = 10, in rows 2 and 3, beside the autotile variants without
    // overlapping them.
    for (int i = 0; i < static_cast<int>(std::size(singles)); ++i)
        lower.SetTile(10 + i % 10, 2 + i / 10, static_cast<uint16_t>(singles[i]));
    // A lake painted as a person would: deep water with shallow banks, an island and a ford of water B.
    Paint(lower, 0, 1, 5, 8, 6);
    Paint(lower, 2000, 2, 6, 6, 4);
    Paint(lower, 0, 4, 7, 2, 1);
    Paint(lower, 1000, 7, 9, 3, 3);
    // Autotile fields: autotile 5 with a hole, autotile 2 joining autotile 1 beside it, a path of autotile 9.
    Paint(lower, 4200, 11, 5, 7, 5);
    Paint(lower, 5000, 13, 7, 2, 1);
    Paint(lower, 4000, 12, 11, 3, 3);
    Paint(lower, 4050, 15, 11, 3, 3);
    Paint(lower, 4400, 9, 12, 1, 3);
    Paint(lower, 4400, 10, 14, 9, 1);
    // Objects on the upper layer.
    for (int i = 0; i < 8; ++i) upper.SetTile(2 * i + 2, 3 + (i % 2), static_cast<uint16_t>(10001 + 7 * i));
}

void DrawLayers(TLcfChipSetGraphic& graphic, const TLcfMapLayer& lower, const TLcfMapLayer& upper, TDuvizaBoard& board,
                int counter, int left, int top)
{
    // The range of tiles that the board window starting at pixel (left, top) touches, e.g. left =
    // -5 with a 320-pixel board covers tiles -1 to 19.
    const int firstX = FloorDiv16(left), firstY = FloorDiv16(top);
    const int lastX = FloorDiv16(left + board.Width() - 1), lastY = FloorDiv16(top + board.Height() - 1);
    // The lower layer is drawn first over the whole range, then the upper one, so upper objects
    // cover lower tiles.
    for (const TLcfMapLayer* layer : {&lower, &upper})
        for (int ty = firstY; ty <= lastY; ++ty)
            for (int tx = firstX; tx <= lastX; ++tx) {
                const int tile = layer->GetTile(tx, ty);
                if (tile >= 0) graphic.DrawTile(board, 16 * tx - left, 16 * ty - top, tile, counter);
            }
}

// ---- Character sheets ----

namespace {

TPaletteEntry CharSetPaletteEntry(int index)
{
    auto entry = [](int r, int g, int b) {
        return TPaletteEntry{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 0};
    };
    // The cell code's three channels encode character (red), facing (green) and frame (blue).
    if (index >= kCharSetCellCode && index < kCharSetRowCode) {
        // Channels far enough apart to stay distinct in 5-6-5 pixels.
        const int cell = index - kCharSetCellCode;
        // E.g. character 1, facing 2, frame 0 is cell 18: red 65, green 160, blue 70.
        return entry(40 + 25 * (cell / 12), 60 + 50 * (cell / 3 % 4), 70 + 80 * (cell % 3));
    }
    if (index >= kCharSetRowCode && index < kCharSetRowCode + kCharCellHeight) {
        const int grey = 4 + 8 * (index - kCharSetRowCode);
        return entry(grey, grey, grey);
    }
    if (index == kCharSetMark) return entry(16, 8, 24);
    if (index == kCharSetDot) return entry(255, 255, 240);
    return entry(0, 0, 0);
}

}  // namespace

uint8_t CharSetCellIndex(int character, int facing, int frame)
{
    // Twelve codes per character and three per facing.
    return static_cast<uint8_t>(kCharSetCellCode + 12 * character + 3 * facing + frame);
}

uint16_t CharSetColor(uint8_t index)
{
    const TPaletteEntry e = CharSetPaletteEntry(index);
    return Rgb565(e.Red, e.Green, e.Blue);
}

TBitmap CharSetSheet()
{
    TBitmap bitmap;
    bitmap.SetSize(kCharSetWidth, kCharSetHeight, 8);
    // Every entry is set, including index 0 (black), which the holes use.
    for (int i = 0; i < 256; ++i) bitmap.Palette[static_cast<size_t>(i)] = CharSetPaletteEntry(i);
    for (int character = 0; character < kCharSetCharacters; ++character)
        for (int facing = 0; facing < kCharSetFacings; ++facing)
            for (int frame = 0; frame < 3; ++frame) {
                const TRect cell = CharCellRect(character, facing, frame);
                auto put = [&](int x, int y, uint8_t index) { bitmap.ScanLine(cell.Top + y)[cell.Left + x] = index; };
                for (int y = 0; y < kCharCellHeight; ++y) {
                    // One pixel per row in the code column carries that row's number as a grey
                    // level.
                    put(kCharSetCodeColumn, y, static_cast<uint8_t>(kCharSetRowCode + y));
                    for (int x = 3; x <= 20; ++x) {
                        const bool hole = x >= kCharSetHole.Left && x < kCharSetHole.Right && y >= kCharSetHole.Top &&
                                          y < kCharSetHole.Bottom;
                        // The bar along the side the character faces: top, right, bottom, left.
                        const bool bar = (facing == 0 && y < 3) || (facing == 1 && x > 17) ||
                                         (facing == 2 && y > 28) || (facing == 3 && x < 6);
                        // The hole takes precedence over the bar, and the bar over the cell's code
                        // colour.
                        put(x, y, hole ? 0 : bar ? kCharSetMark : CharSetCellIndex(character, facing, frame));
                    }
                }
                // Frame f shows f + 1 dots, 3 pixels apart on row 25.
                for (int dot = 0; dot <= frame; ++dot) put(7 + 3 * dot, 25, kCharSetDot);
            }
    return bitmap;
}

void WritePictures(const std::string& gameDir, std::span<const TPictureRef> pictures)
{
    // Every picture except character sets gets the same 16 × 16 pattern PNG.
    const std::vector<uint8_t> png = EncodePng(PatternBitmap(16, 16));
    std::vector<uint8_t> charSet;
    for (const TPictureRef& p : pictures) {
        // The character sheet is encoded once, and only if some picture is in "CharSet".
        if (p.Folder == "CharSet" && charSet.empty()) charSet = EncodePng(CharSetSheet());
        WriteBytes(gameDir + p.Folder + "/" + p.Name + ".png", p.Folder == "CharSet" ? charSet : png);
    }
}

}  // namespace lumina::test
