// Picture and tile speed: a 480 × 256 palette PNG decoded by our reader and by libpng in the same run
// (goal: ours within 1.3× of libpng), the same picture as XYZ, and both layers of a screenful of tiles
// drawn through the tile graphics (goal: below 100 µs).
#include "data/GR_ChipSet.h"
#include "data/LD_Map.h"
#include "graphics/DuvizaPng.h"
#include "graphics/DuvizaXyz.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/GameFolders.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <vector>

namespace lumina {
namespace {

// The tile-set sheet with a filter chosen per row, as encoders that pick the best one write it.
const std::vector<uint8_t>& SheetPng()
{
    static const std::vector<uint8_t> bytes = test::EncodePng(test::TileSetSheet(), test::TPngOptions{{0, 1, 2, 3, 4, 1, 2, 4}, 8192, false});
    return bytes;
}

void BM_PngOurs(benchmark::State& state)
{
    const auto& bytes = SheetPng();
    for (auto _ : state) {
        TBitmap bitmap;
        ReadPng(bitmap, bytes);
        benchmark::DoNotOptimize(bitmap.ScanLine(255)[479]);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PngOurs);

// libpng on the same bytes: indices and palette as they are, into one buffer of rows.
struct TMemoryReader {
    const std::vector<uint8_t>* Bytes;
    size_t Pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    auto* reader = static_cast<TMemoryReader*>(png_get_io_ptr(png));
    if (reader->Pos + count > reader->Bytes->size()) png_error(png, "read past the end");
    std::memcpy(out, reader->Bytes->data() + reader->Pos, count);
    reader->Pos += count;
}

void BM_PngLibpng(benchmark::State& state)
{
    const auto& bytes = SheetPng();
    std::vector<uint8_t> pixels(480 * 256);
    std::vector<png_bytep> rows(256);
    for (auto _ : state) {
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        TMemoryReader reader{&bytes, 0};
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_read_struct(&png, &info, nullptr);
            state.SkipWithError("libpng failed");
            return;
        }
        png_set_read_fn(png, &reader, ReadFromMemory);
        png_read_info(png, info);
        for (int y = 0; y < 256; ++y) rows[static_cast<size_t>(y)] = pixels.data() + 480 * y;
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels.back());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PngLibpng);

void BM_Xyz(benchmark::State& state)
{
    static const std::vector<uint8_t> bytes = WriteXyz(test::TileSetSheet());
    for (auto _ : state) {
        TBitmap bitmap;
        ReadXyz(bitmap, bytes);
        benchmark::DoNotOptimize(bitmap.ScanLine(255)[479]);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Xyz);

// Both layers of the sample map, wrapping, drawn onto the 320 × 240 screen scrolled by half a tile so
// that 21 × 16 tiles show, with the animation counter running.
void BM_TileLayers(benchmark::State& state)
{
    test::TGameFolders folders;
    test::WriteBytes(folders.Game().File("ChipSet/Sheet.png"), SheetPng());
    TLcfChipSetItem item(1);
    item.GraphicName = "Sheet";
    TLcfChipSetGraphic graphic;
    graphic.SetChipSet(item);
    graphic.SetTransparentDraw(true);
    TLcfMapLayer lower(0), upper(10000);
    lower.Graphic = &graphic;
    test::PaintSampleMap(lower, upper);
    lower.WrapH = lower.WrapV = upper.WrapH = upper.WrapV = true;
    TDuvizaBoard screen(320, 240);
    int counter = 0;
    for (auto _ : state) {
        test::DrawLayers(graphic, lower, upper, screen, ++counter, 8, 8);
        benchmark::DoNotOptimize(screen.ScanLine(0)[0]);
    }
}
BENCHMARK(BM_TileLayers)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumina
