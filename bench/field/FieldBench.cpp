// Drawing the field's characters: 100 characters from four cached sheets with mixed bush modes and
// translucency, covering the screen's pixel count, beside one 320 × 240 sheet with holes drawn in the
// same inks in the same run. The counter "ratio" is the characters' time over the sheet's (goal: 1.5 or
// less).
#include "graphics/GR_CharSet.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/GameFolders.h"
#include "support/process/ThreadTime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace lumina {
namespace {

constexpr int W = 320, H = 240;
constexpr int kCharacters = 100;  // 100 cells of 24 × 32 are the screen's 76,800 pixels

struct TPlacement {
    int X, Y, Sheet, Character, Facing, Frame, BushMode, Translucency;
};

std::vector<TPlacement> Placements()
{
    std::vector<TPlacement> out;
    for (int i = 0; i < kCharacters; ++i)
        out.push_back({12 + (i % 10) * 32, 32 + (i / 10) * 22, i % 4, i % 8, (i / 8) % 4, i % 3, (i / 3) % 4,
                       2 * ((i / 5) % 3)});
    return out;
}

// The opacity of each drawn cell row as DrawCharacter gives it (bush modes 0–3).
void CountRows(const TPlacement& p, std::map<int, int>& rowsByOpacity)
{
    const int full = 255 - 30 * p.Translucency, half = full / 2;
    const int split[] = {32, 21, 16, 0};
    rowsByOpacity[full] += split[p.BushMode];
    rowsByOpacity[half] += 32 - split[p.BushMode];
}

// Four sheets in a game folder, cached as a map would cache them.
class TField {
public:
    TField()
    {
        TBitmap bitmap = test::CharSetSheet();
        for (int k = 0; k < 4; ++k) {
            for (int i = 1; i < 256; ++i) bitmap.Palette[static_cast<size_t>(i)].Red += 40;
            const std::string name = "Sheet" + std::to_string(k);
            test::WriteBytes(folders.Game().File("CharSet/" + name + ".png"), test::EncodePng(bitmap));
            indexes.push_back(graphic.AcquireSheet(name));
        }
        graphic.Transparent = 1;
    }
    void Draw(TDuvizaBoard& board, const std::vector<TPlacement>& placements)
    {
        for (const TPlacement& p : placements) {
            graphic.Translucency = p.Translucency;
            graphic.DrawCharacter(board, p.X, p.Y, indexes[static_cast<size_t>(p.Sheet)], p.Character, p.Facing,
                                  p.Frame, p.BushMode);
        }
    }

    test::TGameFolders folders;
    TLcfCharSetGraphic graphic;
    std::vector<int> indexes;
};

// One 320 × 240 sheet with holes in bands, each band at one of the characters' opacities with the
// share of rows that the characters draw at it.
class TReference {
public:
    explicit TReference(const std::vector<TPlacement>& placements)
    {
        // The generated character sheet repeated, so that holes take the same share as in the cells.
        const TBitmap cells = test::CharSetSheet();
        TBitmap bitmap;
        bitmap.SetSize(W, H, 8);
        bitmap.Palette = cells.Palette;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) bitmap.ScanLine(y)[x] = cells.ScanLine(y % kCharSetHeight)[x % kCharSetWidth];
        sheet.SetSize(W, H);
        sheet.LoadFromBitmap(bitmap, 0, 0);
        sheet.Transparent = true;
        std::map<int, int> rows;
        for (const TPlacement& p : placements) CountRows(p, rows);
        int total = 0;
        for (const auto& [opacity, count] : rows) total += count;
        int top = 0;
        for (const auto& [opacity, count] : rows) {
            const int height = count * H / total;
            if (height > 0) bands.push_back({top, height, opacity});
            top += height;
        }
        if (!bands.empty()) bands.back().Height += H - top;
    }
    void Draw(TDuvizaBoard& board)
    {
        for (const TBand& b : bands) {
            sheet.Opacity = b.Opacity;
            board.Draw(0, b.Top, sheet, Bounds(0, b.Top, W, b.Height));
        }
    }

private:
    struct TBand {
        int Top, Height, Opacity;
    };
    TDuvizaSheet sheet;
    std::vector<TBand> bands;
};

void BM_FieldCharacters(benchmark::State& state)
{
    TField field;
    const auto placements = Placements();
    TDuvizaBoard board(W, H);
    for (auto _ : state) {
        field.Draw(board, placements);
        benchmark::DoNotOptimize(board.Pixels().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FieldCharacters)->Unit(benchmark::kMicrosecond);

void BM_ScreenSheet(benchmark::State& state)
{
    TReference reference(Placements());
    TDuvizaBoard board(W, H);
    for (auto _ : state) {
        reference.Draw(board);
        benchmark::DoNotOptimize(board.Pixels().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScreenSheet)->Unit(benchmark::kMicrosecond);

// Both in alternation; "ratio" is the characters' processor time over the screen sheet's.
void BM_CharactersOverScreenSheet(benchmark::State& state)
{
    TField field;
    const auto placements = Placements();
    TReference reference(placements);
    TDuvizaBoard board(W, H);
    int64_t characters = 0, sheet = 0;
    for (auto _ : state) {
        const int64_t t0 = test::ThreadNanoseconds();
        field.Draw(board, placements);
        benchmark::DoNotOptimize(board.Pixels().data());
        benchmark::ClobberMemory();
        const int64_t t1 = test::ThreadNanoseconds();
        reference.Draw(board);
        benchmark::DoNotOptimize(board.Pixels().data());
        benchmark::ClobberMemory();
        const int64_t t2 = test::ThreadNanoseconds();
        characters += t1 - t0;
        sheet += t2 - t1;
    }
    state.counters["ratio"] = static_cast<double>(characters) / static_cast<double>(std::max<int64_t>(1, sheet));
}
BENCHMARK(BM_CharactersOverScreenSheet)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumina
