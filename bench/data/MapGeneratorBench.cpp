// Generating a 500 × 500 dungeon, both layers, in each style (goal: 50 ms or less each).
#include "data/LD_Map.h"
#include "platform/Random.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace lumina {
namespace {

constexpr int kSide = 500;
constexpr int kEvents = 100;

void GenerateDungeon(benchmark::State& state)
{
    auto map = std::make_unique<TLcfMap>();
    map->Width = map->Height = kSide;
    map->LowerLayer.ResizeLayer(kSide, kSide);
    map->UpperLayer.ResizeLayer(kSide, kSide);
    map->GeneratorEnabled = true;
    map->GeneratorMode = static_cast<int32_t>(state.range(0));
    // Autotiles for rock and floor, so that painting recomputes borders as in a real dungeon.
    map->GeneratorTiles = {4150, 5002, 5003, 4200, 5005, 5006};
    for (int i = kGeneratorFirstUpperTile; i < kGeneratorTileCount; ++i)
        map->GeneratorTiles[static_cast<size_t>(i)] = static_cast<uint16_t>(10001 + i);
    TGeneratorPlaces places;
    for (int i = 0; i < kEvents; ++i) places.Events.push_back({(i * 37) % kSide, (i * 91) % kSide});
    places.Hero = TPoint{kSide / 2, kSide / 2};
    SeedRandom(1);
    for (auto _ : state) {
        map->GenerateLayer(true, places);
        map->GenerateLayer(false, places);
        benchmark::DoNotOptimize(map->LowerLayer.Tiles().data());
    }
}

BENCHMARK(GenerateDungeon)->DenseRange(0, 3)->ArgName("style")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumina
