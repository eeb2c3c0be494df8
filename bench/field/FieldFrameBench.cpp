// One field frame, Update then Draw: a screen full of map (both layers, water, autotiles, animated
// tiles), 100 events walking on the three layers, the hero walking and timer 1 shown. The counters give
// the microseconds a frame takes and their share of the 16,667 µs a frame lasts (goal: 167 µs, 0.01).
#include "app/LS_Field.h"

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "graphics/DuvizaFont.h"
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "platform/Random.h"
#include "state/SaveData.h"
#include "support/display/TestDisplay.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/GameFolders.h"
#include "support/system/SystemGraphicBuilder.h"
#include "support/world/MapDoubles.h"
#include "world/WorldState.h"

#include "support/process/ThreadTime.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace lumina {
namespace {

constexpr int kEvents = 100;
constexpr double kFrameMicroseconds = 1e6 / 60.0;

// Walks a square: up, right, down, left, for ever, stepping past anyone in the way.
void WalkSquare(TLcfgCharacter& c, int speed)
{
    std::vector<TLcfMoveRouteItem> route(4);
    for (int i = 0; i < 4; ++i) route[static_cast<size_t>(i)].Code = i;
    c.MoveSpeed = speed;
    c.SetForcedRoute(route, 8, true, true);
}

// The sample map (wrapping both ways, so every drawn cell holds tiles), its tile set and character
// sheet, and the field scene over it.
class TFieldWorld {
public:
    TFieldWorld()
    {
        SeedRandom(1);
        saveData.ResetGameState();
        MultiInput = &input;
        FillSystemGraphic(graphic);
        SystemGraphic = &graphic;
        CurrentMap = &file;
        test::WriteBytes(folders.Game().File("ChipSet/Test.png"), test::EncodePng(test::TileSetSheet()));
        test::WriteBytes(folders.Game().File("CharSet/People.png"), test::EncodePng(test::CharSetSheet()));
        database.ChipSets().ByID(1).GraphicName = "Test";
        file.ScrollType = stBoth;
        file.LowerLayer.WrapH = file.LowerLayer.WrapV = file.UpperLayer.WrapH = file.UpperLayer.WrapV = true;
        map().SetHero(&hero);
        map().SetEventList(&events);
        map().ChangeChipSet(1);
        file.LowerLayer.Graphic = &file.ChipSetGraphic;
        test::PaintSampleMap(file.LowerLayer, file.UpperLayer);

        hero.Body.SetWorld(&map());
        hero.Body.SetPosition(1, 10, 7);
        hero.Body.SetGraphic("People", 0);
        WalkSquare(hero.Body, 4);
        for (int i = 0; i < kEvents; ++i) {
            events.Add(i + 1);
            TLcfgCharacter& e = *events.List.back();
            e.SetWorld(&map());
            e.SetPosition(1, i % 20, (i / 20) * 3 % 15);
            e.Layer = static_cast<uint8_t>(i % 3);
            e.SetGraphic("People", i % 8);
            WalkSquare(e, 3 + i % 2);
        }
        // Half a tile off the grid, so that 22 × 17 cells are drawn.
        map().SetCameraX(128);
        map().SetCameraY(128);
        PartyInfo->SetTimer(0, 600);
        PartyInfo->StartTimer(0, true, false);
        scene.Started = true;
        display.Board().Brightness = 100;
        GameSystem->Scene = kSceneField;
    }
    ~TFieldWorld()
    {
        CurrentMap = nullptr;
        MultiInput = nullptr;
        SystemGraphic = nullptr;
    }
    TLcfgMap& map() { return world.Map(); }
    void Frame()
    {
        GameSystem->AdvanceFrameCount();
        scene.Update();
        scene.Draw();
    }

    test::TGameFolders folders;
    test::TTestDisplay display;
    TDADIVEZIVTE database;
    TLcfgSaveData saveData;
    TMultiInput input;
    TLcfSystemGraphic graphic{SharedFont(932)};
    TLcfMap file;
    TLcfgWorldState world;
    test::TRouteHero hero;
    test::TRouteEventList events;
    TLcfFieldScene scene;
};

void BM_FieldFrame(benchmark::State& state)
{
    TFieldWorld field;
    for (int i = 0; i < 60; ++i) field.Frame();  // everyone under way
    int64_t spent = 0, frames = 0;
    for (auto _ : state) {
        const int64_t t0 = test::ThreadNanoseconds();
        field.Frame();
        benchmark::DoNotOptimize(field.display.Board().Pixels().data());
        benchmark::ClobberMemory();
        spent += test::ThreadNanoseconds() - t0;
        ++frames;
    }
    const double us = static_cast<double>(spent) / 1000.0 / static_cast<double>(std::max<int64_t>(1, frames));
    state.counters["us_per_frame"] = us;
    state.counters["share_of_frame"] = us / kFrameMicroseconds;
}
BENCHMARK(BM_FieldFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumina
