// One frame of the field's character updates: the hero walking and map events on repeating forced
// routes (move at random, move toward the hero, turn right; frequency 8). 100 events on a 100 × 100
// map (goal: 17 µs or less, a tenth of a field frame) and 1,000 events on a 500 × 500 map (goal: within
// 12 times the first; the counter "ratio" gives it, measured in the same run).
#include "platform/Random.h"
#include "support/world/FieldWorld.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace lumina {
namespace {

// A wrapping map of ground tiles, the hero walking right and `events` events spread over it.
class TBenchWorld : public test::TFieldWorld {
public:
    TBenchWorld(int size, int events)
    {
        SeedRandom(7);
        Layout(size, size, stBoth);
        TLcfgMap& map = World.Map();
        map.SetEncounterSteps(0);
        const std::vector<TLcfMoveRouteItem> route{{.Code = 8}, {.Code = 9}, {.Code = 16}};
        for (int i = 0; i < events; ++i)
            Events.Place(i + 1, RandomInt(size), RandomInt(size), 1, 5).SetForcedRoute(route, 8, true, true);
        TLcfgParty& hero = World.Hero();
        hero.MapID = 1;
        hero.SetPosition(1, size / 2, size / 2);
        Input.Dir4 = 6;
    }
};

// Seconds per frame of a world, averaged over `frames` frames after a warm-up.
double SecondsPerFrame(TBenchWorld& field, int frames)
{
    for (int i = 0; i < 60; ++i) field.Frame();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) field.Frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

void BM_MapUpdate(benchmark::State& state)
{
    TBenchWorld field(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) field.Frame();
    state.counters["goal_us"] = 17;
}
BENCHMARK(BM_MapUpdate)->Args({100, 100})->Args({500, 1000})->Unit(benchmark::kMicrosecond);

void BM_ThousandEventsOverHundred(benchmark::State& state)
{
    TBenchWorld small(100, 100);
    TBenchWorld large(500, 1000);
    double ratio = 0;
    for (auto _ : state) ratio = SecondsPerFrame(large, 200) / SecondsPerFrame(small, 2000);
    state.counters["ratio"] = ratio;
    state.counters["goal"] = 12;
}
BENCHMARK(BM_ThousandEventsOverHundred)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumina
