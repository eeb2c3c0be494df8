// Loading a large database beside reading the same file's bytes into memory.
#include "platform/AtomicFile.h"
#include "support/data/DatabaseBuilder.h"
#include "support/process/TempDir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace lumina {
namespace {

constexpr int kRecordsPerList = 5000;

// The database file, written once for all benchmarks of the run.
const std::string& LargeDatabaseFile()
{
    static const std::unique_ptr<test::TTempDir> dir = std::make_unique<test::TTempDir>();
    static const std::string path = LargeDatabase(kRecordsPerList).WriteTo(dir->Path());
    return path;
}

void PlainRead(benchmark::State& state)
{
    const std::string& path = LargeDatabaseFile();
    int64_t bytes = 0;
    for (auto _ : state) {
        auto data = ReadWholeFile(path);
        benchmark::DoNotOptimize(data->data());
        bytes += static_cast<int64_t>(data->size());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(PlainRead);

void LoadDatabase(benchmark::State& state)
{
    const std::string& path = LargeDatabaseFile();
    TDADIVEZIVTE database(false);
    for (auto _ : state) {
        database.LoadFromFile(path);
        benchmark::DoNotOptimize(database.Switches().Count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(ReadWholeFile(path)->size()));
    state.counters["records"] = static_cast<double>(database.Switches().Count() + database.Variables().Count() +
                                                    database.System().TestParty.Count());
}
BENCHMARK(LoadDatabase);

// Both in alternation; the counter "ratio" is the load time over the plain read time (goal: 4 or less).
void LoadOverPlainRead(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const std::string& path = LargeDatabaseFile();
    TDADIVEZIVTE database(false);
    Clock::duration read{}, load{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto data = ReadWholeFile(path);
        benchmark::DoNotOptimize(data->data());
        const auto t1 = Clock::now();
        database.LoadFromFile(path);
        benchmark::DoNotOptimize(database.Variables().Count());
        const auto t2 = Clock::now();
        read += t1 - t0;
        load += t2 - t1;
    }
    state.counters["ratio"] = static_cast<double>(load.count()) / static_cast<double>(std::max<int64_t>(1, read.count()));
}
BENCHMARK(LoadOverPlainRead);

}  // namespace
}  // namespace lumina
