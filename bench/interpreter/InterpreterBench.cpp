// The map interpreter's frame: a tight loop of variable commands and branches (goal: a frame's budget of
// 10,000 commands in at most 1,000 µs, no allocation per command), the same loop with 100 three-page
// events that choose their page after each variable command, and a call of a 50-line common event.
#include "interpreter/LGD_Scripter.h"
#include "state/LGD_System.h"
#include "support/interpreter/ScriptWriter.h"
#include "support/interpreter/TestWorld.h"
#include "support/process/GameFolders.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int64_t> allocations{0};

}  // namespace

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace lumina;
using test::TScriptWriter;

// A loop that never waits: add, compare, branch both ways, count, jump back.
TScriptWriter TightLoop()
{
    TScriptWriter w;
    w.Label(1).Var(1, 1, 1);
    w.If({1, 1, 0, 1000, 3}).Var(1, 0, 0).Else().Var(2, 1, 3).EndIf();
    w.Var(3, 5, 7).Jump(1);
    return w;
}

struct TBenchGame {
    test::TGameFolders folders;
    TLcfgSaveData state;
    test::TTestScripterWorld world;
    TLcfgScripter map{world};
};

void RunLoop(benchmark::State& st, TBenchGame& game)
{
    game.world.AddEvent(1, TightLoop().Finish()).StartPending = true;
    game.map.RunFrame();
    const int64_t steps = game.map.Steps;
    const int64_t allocated = allocations.load();
    for (auto _ : st) game.map.RunFrame();
    const double commands = static_cast<double>(game.map.Steps - steps);
    st.counters["commands/s"] = benchmark::Counter(commands, benchmark::Counter::kIsRate);
    st.counters["allocs/command"] = static_cast<double>(allocations.load() - allocated) / commands;
}

void BM_TightLoop(benchmark::State& st)
{
    TBenchGame game;
    RunLoop(st, game);
}
BENCHMARK(BM_TightLoop)->Unit(benchmark::kMicrosecond);

// Each event's pages: page 3 when variable 1 ≥ 900, page 2 when switch 1 is on, else page 1.
void BM_TightLoopWith100Events(benchmark::State& st)
{
    TBenchGame game;
    std::vector<int> pages(100, 1);
    game.world.OnRefresh = [&pages] {
        for (size_t e = 0; e < pages.size(); ++e) {
            const int32_t value = GameSystem->GetVariable(static_cast<int>(e % 3) + 1);
            pages[e] = value >= 900 ? 3 : GameSystem->GetSwitch(1) ? 2 : 1;
        }
    };
    RunLoop(st, game);
    benchmark::DoNotOptimize(pages.data());
}
BENCHMARK(BM_TightLoopWith100Events)->Unit(benchmark::kMicrosecond);

// One call and return of a 50-line common event per pass.
void BM_CallFiftyLineCommonEvent(benchmark::State& st)
{
    TBenchGame game;
    TScriptWriter common;
    for (int i = 0; i < 49; ++i) common.Var(1 + i % 5, 1, 1);
    game.world.AddCommonEvent(1, common.Finish());
    TScriptWriter w;
    w.Label(1).CallCommon(1).Jump(1);
    game.world.AddEvent(1, w.Finish()).StartPending = true;
    game.map.RunFrame();
    const int64_t steps = game.map.Steps;
    for (auto _ : st) game.map.RunFrame();
    const double commands = static_cast<double>(game.map.Steps - steps);
    st.counters["calls/s"] = benchmark::Counter(commands / 52.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CallFiftyLineCommonEvent)->Unit(benchmark::kMicrosecond);

}  // namespace
