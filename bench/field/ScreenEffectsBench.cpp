// The screen effects' share of a field frame: the update and drawing of 50 pictures of 48 × 48 (zoomed,
// turned, waved, halved), the weather at strength 2, a running tint and a repeating flash. Rain is the
// reference; fog and sandstorm are measured in the same run and reported as "ratio" to it (goal: 1.5 or
// less). The frame with rain has a goal of 167 µs together with the rest of the field.
#include "platform/Random.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/GameFolders.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

namespace lumina {
namespace {

class TEffects {
public:
    explicit TEffects(int weather)
    {
        SeedRandom(1);
        test::WriteBytes(folders.Game().File("Picture/P.png"), test::EncodePng(test::PatternBitmap(48, 48, 100)));
        for (int i = 1; i <= TLcfgPicture::kPictures; ++i) {
            const int effect = i % 3;
            pictures.Picture(i).ShowPicture("P", 20 + (i % 10) * 30, 20 + (i / 10) * 40, i % 4 == 0, 80 + i % 5 * 20,
                                            0, i % 2 * 50, i % 2 == 1, 100 + i % 3 * 20, 100, 90, 100, effect, 4);
            pictures.Picture(i).MovePicture(160, 120, 1000, 120, 10, 60, 120, 80, 100, 60, effect, 6);
        }
        screen.SetWeather(weather, 2);
        screen.TintScreen(60, 70, 80, 50, 1000);
        screen.FlashScreen(31, 31, 31, 20, 30, true);
    }
    void Frame(TDuvizaBoard& board)
    {
        screen.Update();
        pictures.UpdateAll();
        screen.DrawWeather(board);
        pictures.DrawAll(board, screen.Tone(), screen.Shake());
        benchmark::DoNotOptimize(board.Pixels().data());
        benchmark::ClobberMemory();
    }

    test::TGameFolders folders;
    TLcfgScreen screen;
    TLcfgPicture pictures;
};

void BM_ScreenEffectsFrame(benchmark::State& state)
{
    TEffects effects(static_cast<int>(state.range(0)));
    TDuvizaBoard board(320, 240);
    for (auto _ : state) effects.Frame(board);
}
BENCHMARK(BM_ScreenEffectsFrame)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

// The processor time of this thread in nanoseconds: other programs on a shared machine do not count.
int64_t ThreadNanoseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

// Fog (3) or sandstorm (4) in alternation with rain; "ratio" is their time over rain's.
void BM_WeatherOverRain(benchmark::State& state)
{
    TEffects rain(1), other(static_cast<int>(state.range(0)));
    TDuvizaBoard board(320, 240);
    int64_t rainTime = 0, otherTime = 0;
    for (auto _ : state) {
        const int64_t t0 = ThreadNanoseconds();
        rain.Frame(board);
        const int64_t t1 = ThreadNanoseconds();
        other.Frame(board);
        const int64_t t2 = ThreadNanoseconds();
        rainTime += t1 - t0;
        otherTime += t2 - t1;
    }
    state.counters["ratio"] = static_cast<double>(otherTime) / static_cast<double>(std::max<int64_t>(1, rainTime));
}
BENCHMARK(BM_WeatherOverRain)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumina
