// Text drawing speed: a full four-line message of 50 mixed-width characters per line into a message
// window's surface (goal: below 20 µs), the same with every character inside the sheet, one line of
// kanji, and a window's immediate text, each with the glyph cache warm.
#include "graphics/GR_System.h"
#include "support/system/SystemGraphicBuilder.h"
#include "windows/GameWindows.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace lumina {
namespace {

// 50 characters: kana, kanji, ASCII letters and digits, half-width katakana and marks, in a repeating mix.
std::string MixedLine(int seed)
{
    static constexpr std::array<const char*, 10> kPieces{
        "\x82\xa0", "A", "\x8a\xbf", "b", "7", "\x83\x4a", "\xb1", "\x81\x41", "z", "\x8e\x9a"};
    std::string line;
    for (int i = 0; i < 50; ++i) line += kPieces[static_cast<size_t>((i * 7 + seed) % 10)];
    return line;
}

struct TFixture {
    TFixture()
    {
        FillSystemGraphic(graphic);
        for (int i = 0; i < 4; ++i) lines[static_cast<size_t>(i)] = MixedLine(i);
    }
    TLcfSystemGraphic graphic{SharedFont(932)};
    std::array<std::string, 4> lines;
};

TFixture& Fixture()
{
    static TFixture fixture;
    return fixture;
}

void DrawMessage(benchmark::State& state, int width)
{
    TFixture& f = Fixture();
    TDuvizaSheet surface(width, 80);
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i) f.graphic.DrawText(surface, 8, 8 + 16 * i, f.lines[static_cast<size_t>(i)], 0);
        benchmark::DoNotOptimize(surface.Pixels().data());
    }
    state.counters["chars"] = 200;
}

// The message window's surface: characters past the right margin are skipped.
void BM_MessageInWindow(benchmark::State& state) { DrawMessage(state, 320); }
BENCHMARK(BM_MessageInWindow)->Unit(benchmark::kMicrosecond);

// A sheet wide enough that all 200 characters are drawn.
void BM_MessageAllDrawn(benchmark::State& state) { DrawMessage(state, 640); }
BENCHMARK(BM_MessageAllDrawn)->Unit(benchmark::kMicrosecond);

void BM_KanjiLine(benchmark::State& state)
{
    TFixture& f = Fixture();
    TDuvizaSheet surface(320, 32);
    std::string line;
    for (int i = 0; i < 25; ++i) line += "\x8a\xbf";
    for (auto _ : state) {
        f.graphic.DrawText(surface, 8, 8, line, 1);
        benchmark::DoNotOptimize(surface.Pixels().data());
    }
}
BENCHMARK(BM_KanjiLine)->Unit(benchmark::kMicrosecond);

// The message window's path: four lines through the window's immediate text.
void BM_WindowImmediateText(benchmark::State& state)
{
    TFixture& f = Fixture();
    SystemGraphic = &f.graphic;
    TLcfWindow window;
    window.SetUp(0, 160, 320, 80, false);
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i) window.DrawText(8, 8 + 16 * i, true, 0, f.lines[static_cast<size_t>(i)]);
        benchmark::DoNotOptimize(window.Surface.Pixels().data());
    }
    SystemGraphic = nullptr;
}
BENCHMARK(BM_WindowImmediateText)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumina
