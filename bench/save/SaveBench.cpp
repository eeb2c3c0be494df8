// Saving and loading a large game (goal: the save image of 5,000 switches and variables and 200 map
// events with running interpreters within 1,667 µs), and opening the save list on fifteen slots of four
// faces each (goal: within a frame, 16,667 µs, its fade-in's drawing included). The reference is a copy
// of the save image's bytes.
#include "app/GameMain.h"
#include "data/LD_Player.h"
#include "menus/LS_SaveFile.h"
#include "platform/Process.h"
#include "support/data/MapBuilder.h"
#include "support/interpreter/ScriptWriter.h"
#include "support/process/TempDir.h"
#include "support/save/SaveGame.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using namespace lumina;
using namespace lumina::test;

constexpr int kCounters = 5000;
constexpr int kEvents = 200;

// The save game with a party of four faces, 5,000 named switches and variables, and a 40 × 30 map of
// 200 parallel events, each counting its own variable in a loop that waits a frame.
class TLargeGame {
public:
    TLargeGame()
    {
        Process() = TProcessValues{};
        Process().GameDir = dir.Path();
        TDatabaseBuilder db = SaveDatabase();
        db.NameSwitches(kCounters).NameVariables(kCounters);
        TLcfPlayerItem& fourth = db.Database().Actors().Add(4);
        fourth.Name = "Dara";
        fourth.FaceName = kFaceSet;
        fourth.FaceIndex = 3;
        db.Database().Actors().ByID(3).FaceName = kFaceSet;
        db.System().InitialParty = {1, 2, 3, 4};
        WriteSaveGame(dir.Path(), TScriptWriter().Finish(), std::move(db));
        const auto map = FilledMap(40, 30, 5000, 10000);
        for (int e = 1; e <= kEvents; ++e) {
            TLcfEventItem& event = map->MapEvents.Add(e);
            event.X = e % 40;
            event.Y = 10 + e / 40;
            TLcfEventPageItem& page = event.Pages.Add(1);
            page.Trigger = 4;
            page.Script = TScriptWriter().Loop().Var(e, 1, 1).Wait(1).EndLoop().Finish();
        }
        WriteMap(dir.Path(), 1, *map);

        TLaunchOptions o;
        o.Headless = true;
        form = std::make_unique<TFormLcfGameMain>(o);
        form->FormShow();
        GameState->StartNewGame();
        for (int n = 1; n <= kCounters; ++n) {
            GameSystem->SetSwitch(n, n % 3 == 0);
            GameSystem->SetVariable(n, n * 7919);
        }
        // A few field frames start every parallel event's script.
        GameSystem->Scene = kSceneField;
        for (int i = 0; i < 3; ++i) form->Scene(kSceneField)->Update();
    }
    ~TLargeGame()
    {
        form.reset();
        Process() = TProcessValues{};
    }

    TTempDir dir;
    std::unique_ptr<TFormLcfGameMain> form;
};

void BM_SaveImage(benchmark::State& st)
{
    TLargeGame game;
    size_t bytes = 0;
    for (auto _ : st) {
        const std::vector<uint8_t> image = GameState->SaveImage();
        bytes = image.size();
        benchmark::DoNotOptimize(image.data());
    }
    st.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveImage)->Unit(benchmark::kMicrosecond);

// The whole load: a new game state, every section parsed, the map file read and its events rebuilt.
void BM_LoadImage(benchmark::State& st)
{
    TLargeGame game;
    const std::vector<uint8_t> image = GameState->SaveImage();
    for (auto _ : st) GameState->LoadImage(image);
    st.counters["bytes"] = static_cast<double>(image.size());
}
BENCHMARK(BM_LoadImage)->Unit(benchmark::kMicrosecond);

// The reference: copying the save image's bytes.
void BM_CopyImageBytes(benchmark::State& st)
{
    TLargeGame game;
    const std::vector<uint8_t> image = GameState->SaveImage();
    std::vector<uint8_t> copy(image.size());
    for (auto _ : st) {
        std::memcpy(copy.data(), image.data(), image.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyImageBytes)->Unit(benchmark::kMicrosecond);

// Fifteen saves of four faces; each iteration opens the list afresh: every header read, every face
// loaded, the fade-in drawn.
void BM_OpenSaveList(benchmark::State& st)
{
    TLargeGame game;
    for (int slot = 1; slot <= kSaveSlots; ++slot) GameState->SaveSlot(slot);
    TLcfSaveFileScene& scene = *game.form->SaveFileScene();
    scene.SaveMode = false;
    GameSystem->Scene = kSceneSaveFile;
    for (auto _ : st) {
        scene.Opened = false;
        scene.Update();
    }
    st.counters["faces"] = scene.SlotWindow(1).FaceShown(3) ? 4 : 0;
}
BENCHMARK(BM_OpenSaveList)->Unit(benchmark::kMicrosecond);

}  // namespace
