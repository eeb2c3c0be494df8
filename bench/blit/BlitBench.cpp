// Drawing speed: sheets onto the 320 × 240 screen board in every ink, tiles, stretching, rotation, one
// cross-fade step and a whole composed frame, each per destination pixel beside a memcpy of the
// screen's 153,600 bytes measured in the same run. These follow LUMINA_SIMD; BM_DrawPerPath measures
// every set of drawing loops in one run, as ratios to that memcpy.
#include "graphics/DuvizaBlit.h"
#include "graphics/DuvizaSheet.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <cstring>
#include <random>
#include <vector>

namespace lumina {
namespace {

constexpr int W = 320, H = 240;
constexpr int64_t kScreenPixels = int64_t{W} * H;

// Pixels per iteration, reported as time per pixel.
void PerPixel(benchmark::State& state, int64_t pixels)
{
    state.counters["time/px"] =
        benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

// A sheet of random colours; with `holes`, about a third of it is index 0 in runs, as sprites are.
void Fill(TDuvizaSheet& sheet, int width, int height, bool holes, uint32_t seed)
{
    std::mt19937 random(seed);
    sheet.SetSize(width, height);
    for (int i = 0; i < 256; ++i)
        sheet.SetPaletteEntry(i, static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                              static_cast<int>(random() % 256));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            sheet.ScanLine(y)[x] = holes && ((x / 5 + y / 3) % 3 == 0) ? 0 : static_cast<uint8_t>(1 + random() % 255);
    sheet.UpdateColors();
}

void BM_Memcpy(benchmark::State& state)
{
    std::vector<uint16_t> from(kScreenPixels, 0x1234), to(kScreenPixels);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint16_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    PerPixel(state, kScreenPixels);
}
BENCHMARK(BM_Memcpy);

// Arg: 0 opaque, 1 transparent, 2 opacity 128.
void BM_DrawFullSheet(benchmark::State& state)
{
    TDuvizaSheet sheet;
    Fill(sheet, W, H, state.range(0) == 1, 1);
    sheet.Transparent = state.range(0) == 1;
    sheet.Opacity = state.range(0) == 2 ? 128 : 255;
    TDuvizaBoard board(W, H);
    for (auto _ : state) {
        board.Draw(0, 0, sheet, sheet.BoundsRect());
        benchmark::DoNotOptimize(board.Pixels().data());
        benchmark::ClobberMemory();
    }
    PerPixel(state, kScreenPixels);
}
BENCHMARK(BM_DrawFullSheet)->Arg(0)->Arg(1)->Arg(2)->ArgName("ink");

// The drawing loops of the path in arg 0 (0 plain, 1 AVX2, 2 AVX-512) while it lives, named in the
// benchmark's label; a path the processor lacks skips the benchmark (Ok false).
class TForcedPath {
public:
    explicit TForcedPath(benchmark::State& state)
    {
        const TSimdPath path = kSimdPaths[state.range(0)];
        Ok = LoopsOf(path) != nullptr;
        if (!Ok) {
            state.SkipWithError("this processor cannot run these loops");
            return;
        }
        UseSimdPath(path);
        state.SetLabel(std::string(SimdPathName(path)));
    }
    ~TForcedPath() { UseSimdPath(saved_); }
    TForcedPath(const TForcedPath&) = delete;
    TForcedPath& operator=(const TForcedPath&) = delete;

    bool Ok = false;

private:
    TSimdPath saved_ = ActiveSimdPath();
};

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// A full-screen Draw through one path (arg 0: 0 plain, 1 AVX2, 2 AVX-512) in one ink (arg 1: 0 opaque,
// 1 transparent, 2 opacity 128), alternating batches with a memcpy of the board's bytes. Processor time
// of this thread, so that other programs on the machine count less. "x_memcpy" is the ratio.
void BM_DrawPerPath(benchmark::State& state)
{
    const TForcedPath forced(state);
    if (!forced.Ok) return;
    TDuvizaSheet sheet;
    Fill(sheet, W, H, state.range(1) == 1, 1);
    sheet.Transparent = state.range(1) == 1;
    sheet.Opacity = state.range(1) == 2 ? 128 : 255;
    TDuvizaBoard board(W, H);
    std::vector<uint16_t> copy(kScreenPixels);
    constexpr int kBatch = 8;
    double drawing = 0, copying = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        for (int i = 0; i < kBatch; ++i) {
            std::memcpy(copy.data(), board.Pixels().data(), copy.size() * sizeof(uint16_t));
            benchmark::ClobberMemory();
        }
        const double t1 = ThreadSeconds();
        for (int i = 0; i < kBatch; ++i) {
            board.Draw(0, 0, sheet, sheet.BoundsRect());
            benchmark::ClobberMemory();
        }
        const double t2 = ThreadSeconds();
        copying += t1 - t0;
        drawing += t2 - t1;
    }
    const double draws = static_cast<double>(state.iterations()) * kBatch;
    state.counters["x_memcpy"] = drawing / copying;
    state.counters["draw_us"] = 1e6 * drawing / draws;
    state.counters["memcpy_us"] = 1e6 * copying / draws;
}
BENCHMARK(BM_DrawPerPath)->ArgsProduct({{2, 1, 0}, {0, 1, 2}})->ArgNames({"path", "ink"});

// 300 tiles of 16 × 16 from a 480 × 256 tile sheet covering the screen. Arg 1: transparent.
void BM_DrawTiles(benchmark::State& state)
{
    TDuvizaSheet tiles;
    Fill(tiles, 480, 256, state.range(0) == 1, 2);
    tiles.Transparent = state.range(0) == 1;
    TDuvizaBoard board(W, H);
    for (auto _ : state) {
        for (int i = 0; i < 300; ++i) {
            const int tile = (i * 37) % 480;
            board.Draw(16 * (i % 20), 16 * (i / 20), tiles, Bounds(16 * (tile % 30), 16 * (tile / 30), 16, 16));
        }
        benchmark::DoNotOptimize(board.Pixels().data());
        benchmark::ClobberMemory();
    }
    PerPixel(state, 300 * 256);
}
BENCHMARK(BM_DrawTiles)->Arg(0)->Arg(1)->ArgName("transparent");

void BM_StretchDraw2x(benchmark::State& state)
{
    TDuvizaSheet sheet;
    Fill(sheet, W / 2, H / 2, false, 3);
    TDuvizaBoard board(W, H);
    for (auto _ : state) {
        board.StretchDraw(board.BoundsRect(), sheet, sheet.BoundsRect());
        benchmark::DoNotOptimize(board.Pixels().data());
        benchmark::ClobberMemory();
    }
    PerPixel(state, kScreenPixels);
}
BENCHMARK(BM_StretchDraw2x);

// A 200 × 150 picture at 1.4×, turned by 20/256 of a turn; per pixel of the screen it scans.
void BM_DrawRotate(benchmark::State& state)
{
    TDuvizaSheet sheet;
    Fill(sheet, 200, 150, true, 4);
    sheet.Transparent = true;
    TDuvizaBoard board(W, H);
    for (auto _ : state) {
        board.DrawRotate(160, 120, sheet, sheet.BoundsRect(), 100, 75, 1.4, 20);
        benchmark::DoNotOptimize(board.Pixels().data());
        benchmark::ClobberMemory();
    }
    PerPixel(state, kScreenPixels);
}
BENCHMARK(BM_DrawRotate);

void BM_CrossFadeStep(benchmark::State& state)
{
    TDuvizaSheet a, b;
    Fill(a, W, H, false, 5);
    Fill(b, W, H, false, 6);
    TDuvizaBoard from(W, H), to(W, H), screen(W, H);
    from.Draw(0, 0, a, a.BoundsRect());
    to.Draw(0, 0, b, b.BoundsRect());
    int step = 0;
    for (auto _ : state) {
        screen.BlendCopy(from, to, 256 - static_cast<int>(6.4 * step));
        step = (step + 1) % 41;
        benchmark::DoNotOptimize(screen.Pixels().data());
        benchmark::ClobberMemory();
    }
    PerPixel(state, kScreenPixels);
}
BENCHMARK(BM_CrossFadeStep);

// One field frame: three layers of 300 tiles (the lowest opaque), 50 character-sized sprites
// (24 × 32, transparent) and one 320 × 80 window (translucent background, transparent contents).
// Arg: the path as in BM_DrawPerPath.
void BM_ComposedFrame(benchmark::State& state)
{
    const TForcedPath forced(state);
    if (!forced.Ok) return;
    TDuvizaSheet lower, upper, characters, windowBack, windowFace;
    Fill(lower, 480, 256, false, 7);
    Fill(upper, 480, 256, true, 8);
    Fill(characters, 288, 256, true, 9);
    Fill(windowBack, W, 80, false, 10);
    Fill(windowFace, W, 80, true, 11);
    upper.Transparent = characters.Transparent = windowFace.Transparent = true;
    windowBack.Opacity = 160;
    TDuvizaBoard board(W, H);
    for (auto _ : state) {
        for (int layer = 0; layer < 3; ++layer) {
            TDuvizaSheet& tiles = layer == 0 ? lower : upper;
            for (int i = 0; i < 300; ++i) {
                const int tile = (i * 37 + layer * 11) % 480;
                board.Draw(16 * (i % 20) - 8, 16 * (i / 20) - 8, tiles,
                           Bounds(16 * (tile % 30), 16 * (tile / 30), 16, 16));
            }
        }
        for (int i = 0; i < 50; ++i)
            board.Draw((i * 53) % 300, (i * 29) % 210, characters, Bounds(24 * (i % 12), 32 * (i % 8), 24, 32));
        board.Draw(0, 160, windowBack, windowBack.BoundsRect());
        board.Draw(0, 160, windowFace, windowFace.BoundsRect());
        benchmark::DoNotOptimize(board.Pixels().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComposedFrame)->Arg(2)->Arg(1)->Arg(0)->ArgName("path")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumina
