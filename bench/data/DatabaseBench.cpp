// Loading a large database, a large map and a database of many common events, each beside reading
// the same file's bytes into memory.
#include "data/LD_CmnEvent.h"
#include "platform/AtomicFile.h"
#include "support/data/DatabaseBuilder.h"
#include "support/data/MapBuilder.h"
#include "support/process/TempDir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

namespace lumina {
namespace {

// Records in each list of the generated database fixture; larger values lengthen both the file and
// the one-time write that precedes the first benchmark using it.
constexpr int kRecordsPerList = 5000;
constexpr int kMapSide = 500;
constexpr int kMapEvents = 1000;
constexpr int kLinesPerScript = 100;
constexpr int kCommonEvents = 2000;

const test::TTempDir& FixtureDir()
{
    // Held in a function-local static, so the directory is made on the first call and every
    // fixture file of the run lands in the same directory, which lives until the program exits.
    static const std::unique_ptr<test::TTempDir> dir = std::make_unique<test::TTempDir>();
    return *dir;
}

// The fixture files, each written once for all benchmarks of the run.
const std::string& LargeDatabaseFile()
{
    static const std::string path = LargeDatabase(kRecordsPerList).WriteTo(FixtureDir().Path());
    return path;
}

const std::string& LargeMapFile()
{
    static const std::string path =
        WriteMap(FixtureDir().Path(), 1, *SampleMap(kMapSide, kMapSide, kMapEvents, kLinesPerScript));
    return path;
}

const std::string& CommonEventDatabaseFile()
{
    // The lambda runs once, on the first call: it makes the "common/" subdirectory before writing,
    // so this database does not share a directory with the large database.
    static const std::string path = [] {
        const std::string dir = FixtureDir().Path() + "common/";
        std::filesystem::create_directories(dir);
        return CommonEventDatabase(kCommonEvents, kLinesPerScript).WriteTo(dir);
    }();
    return path;
}

using TFile = const std::string& (*)();
using TLoad = std::function<int(const std::string& path)>;

int LoadDatabaseFile(const std::string& path)
{
    // Static, so one database object is built on the first call and each later load goes into that
    // same object; the returned counts depend on the load, which keeps it from being optimised
    // away.
    static TDADIVEZIVTE database(false);
    database.LoadFromFile(path);
    return database.Switches().Count() + database.CommonEvents().Count();
}

int LoadMap(const std::string& path)
{
    static TLcfMap map;
    map.LoadFromFile(path);
    return map.MapEvents.Count();
}

void PlainRead(benchmark::State& state, TFile file)
{
    // Calling the fixture function here, before the loop, keeps its one-time file write out of the
    // timed iterations.
    const std::string& path = file();
    int64_t bytes = 0;
    for (auto _ : state) {
        auto data = ReadWholeFile(path);
        benchmark::DoNotOptimize(data->data());
        // Summing each read's size lets SetBytesProcessed report throughput in bytes per second.
        bytes += static_cast<int64_t>(data->size());
    }
    state.SetBytesProcessed(bytes);
}

void Load(benchmark::State& state, TFile file, TLoad load)
{
    const std::string& path = file();
    for (auto _ : state) benchmark::DoNotOptimize(load(path));
    // The file is read once more after the loop only to learn its size, so the load's bytes per
    // second can be set beside PlainRead's.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(ReadWholeFile(path)->size()));
}

// Both in alternation; the counter "ratio" is the load time over the plain read time (goal: 4 or less).
void LoadOverPlainRead(benchmark::State& state, TFile file, TLoad load)
{
    using Clock = std::chrono::steady_clock;
    const std::string& path = file();
    Clock::duration read{}, loaded{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto data = ReadWholeFile(path);
        benchmark::DoNotOptimize(data->data());
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(load(path));
        const auto t2 = Clock::now();
        read += t1 - t0;
        loaded += t2 - t1;
    }
    // std::max keeps the divisor at least one clock tick, so a read too short to measure cannot
    // divide by zero; for example, 800 ticks loading over 200 ticks reading gives a ratio of 4,
    // the goal's limit.
    state.counters["ratio"] = static_cast<double>(loaded.count()) / static_cast<double>(std::max<int64_t>(1, read.count()));
}

// Each fixture gets three runs: reading alone, loading alone, and both alternated for the ratio;
// the common-event file goes through the same database loader.
BENCHMARK_CAPTURE(PlainRead, database, &LargeDatabaseFile);
BENCHMARK_CAPTURE(Load, database, &LargeDatabaseFile, &LoadDatabaseFile);
BENCHMARK_CAPTURE(LoadOverPlainRead, database, &LargeDatabaseFile, &LoadDatabaseFile);
BENCHMARK_CAPTURE(PlainRead, map, &LargeMapFile);
BENCHMARK_CAPTURE(Load, map, &LargeMapFile, &LoadMap);
BENCHMARK_CAPTURE(LoadOverPlainRead, map, &LargeMapFile, &LoadMap);
BENCHMARK_CAPTURE(PlainRead, common_events, &CommonEventDatabaseFile);
BENCHMARK_CAPTURE(Load, common_events, &CommonEventDatabaseFile, &LoadDatabaseFile);
BENCHMARK_CAPTURE(LoadOverPlainRead, common_events, &CommonEventDatabaseFile, &LoadDatabaseFile);

}  // namespace
}  // namespace lumina
