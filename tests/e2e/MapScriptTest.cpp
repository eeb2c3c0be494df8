// A new game whose automatic event drives the map and the screen, played headless: tint, flash, shake,
// weather, pictures, the panorama, tile changes, the camera scrolled and returned, routes awaited,
// teleports, vehicles and events placed; the waits counted by a parallel common event, the state
// checked through variables and the dump, and key frames against reference pictures.
#include "data/LD_CmnEvent.h"
#include "data/LD_Ground.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "support/data/DatabaseBuilder.h"
#include "support/data/MapBuilder.h"
#include "support/golden/Golden.h"
#include "support/interpreter/ScriptWriter.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/Subprocess.h"
#include "support/process/TempDir.h"
#include "support/title/TitleFrames.h"
#include "support/title/TitleGame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumina {
namespace {

using namespace test;

// The counter of the parallel common event, and the variables the script copies it into.
constexpr int kCounter = 50;

TScriptWriter& Snapshot(TScriptWriter& w, int variable) { return w.Add(10220, {0, variable, 0, 0, 1, kCounter}); }

TLcfEventPageItem& AddEvent(TLcfMap& map, int id, int x, int y)
{
    TLcfEventItem& e = map.MapEvents.Add(id);
    e.X = x;
    e.Y = y;
    TLcfEventPageItem& page = e.Pages.Add(1);
    page.Layer = 1;
    return page;
}

// A 40 × 30 map with the hero in its middle (20, 15); tile sets 1 and 2 share one pattern graphic.
void WriteScreenGame(const std::string& dir)
{
    TDatabaseBuilder database = TitleDatabase();
    for (int id : {1, 2}) {
        TLcfChipSetItem& tiles = database.Database().ChipSets().Add(id);
        tiles.GraphicName = "Tiles";
        tiles.LowerFlags.fill(15);
        tiles.UpperFlags.fill(15);
        tiles.Terrain.fill(static_cast<uint16_t>(id + 2));
    }
    database.Database().Terrains().Add(3);
    database.Database().Terrains().Add(4);
    TLcfCommonEventItem& counter = database.Database().CommonEvents().Add(1);
    counter.Trigger = ctParallel;
    counter.SwitchCondition = false;
    counter.Script = TScriptWriter().Var(kCounter, 1, 1).Finish();
    WriteTitleGame(dir, database);
    WriteBytes(dir + "/ChipSet/Tiles.png", EncodePng(PatternBitmap(480, 256, 64)));
    WriteBytes(dir + "/Picture/Card.png", EncodePng(PatternBitmap(48, 48, 16)));
    WriteBytes(dir + "/Panorama/Sky.png", EncodePng(PatternBitmap(160, 120, 8)));

    TDADIVEZIVT tree;
    tree.Add(0).Name = "Game";
    tree.Add(1).EntryKind = mkMap;
    tree.ByID(1).EncounterSteps = 25;
    tree.DisplayOrder = {0, 1};
    tree.StartPositions.Positions[0] = {1, 20, 15};
    WriteMapTree(dir, tree);

    TLcfMap map;
    map.ChipSetID = 1;
    map.Width = 40;
    map.Height = 30;
    map.LowerLayer.ResizeLayer(40, 30);
    map.UpperLayer.ResizeLayer(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            map.LowerLayer.SetTile(x, y, 5000 + (x + y) % 3);
            map.UpperLayer.SetTile(x, y, 10000);
        }
    TScriptWriter w;
    Snapshot(w, 61);
    w.Add(11030, {40, 60, 100, 50, 5, 1});  // 0.5 s with wait
    Snapshot(w, 62);
    w.Add(11030, {40, 60, 100, 50, 0, 1});  // at once, still one frame
    Snapshot(w, 63);
    w.Add(11040, {31, 31, 31, 31, 10, 1, 1});  // repeating: no wait
    Snapshot(w, 64);
    w.Add(11040, {0, 0, 0, 0, 0, 0, 2});
    w.Add(11060, {2, 1, 5, 4, 1});  // 5 tiles right at speed 4
    Snapshot(w, 65);
    w.Switch(1, true).Wait(10);  // milestone 1: the camera scrolled
    w.Add(11060, {3, 0, 0, 4, 1});
    Snapshot(w, 66);
    w.Add(11060, {3, 0, 0, 4, 1});  // already back
    Snapshot(w, 67);
    w.Add(11330, {2, 8, 0, 0, 1, 1});  // event 2: two steps right
    w.Add(11340);
    Snapshot(w, 68);
    w.Add(10820, {1, 2, 3});
    w.Add(10810, {1, 5, 5, 1});
    w.Add(10830, {1, 2, 3, 3});
    w.Add(10850, {0, 0, 1, 3, 3, 2});
    w.Add(10860, {3, 0, 30, 20, 4});
    w.Add(10870, {2, 3});
    w.Add(10910, {0, 20, 15, 4});
    w.Add(10920, {0, 30, 20, 5});
    w.Add(11740, {7});
    w.Add(11750, {0, 0, 1});
    w.Add(11720, {1, 1, 1, 2, 0, 0}, "Sky");
    w.Add(11710, {2});
    w.Add(10910, {0, 20, 15, 6});
    w.Switch(2, true).Wait(10);  // milestone 2: map changes, tint
    w.Add(11110, {1, 0, 60, 60, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0}, "Card");
    w.Add(11110, {2, 0, 160, 120, 0, 200, 0, 0, 100, 100, 100, 100, 1, 10}, "Card");
    w.Add(11110, {3, 0, 260, 180, 0, 100, 0, 0, 150, 60, 60, 100, 2, 8, 50, 0}, "Card");
    w.Add(11120, {1, 0, 100, 40, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 5, 1});
    w.Add(11070, {1, 2});
    w.Add(11050, {6, 5, 10, 0});
    w.Add(11040, {31, 31, 31, 31, 10, 0});
    Snapshot(w, 69);
    w.Switch(3, true).Wait(30);  // milestone 3: pictures, rain, shake and flash
    w.Add(12320);
    AddEvent(map, 1, 1, 1).Trigger = 3;
    map.MapEvents.ByID(1).Pages.ByID(1).Script = w.Finish();
    map.MapEvents.ByID(1).Pages.ByID(1).Layer = 0;
    AddEvent(map, 2, 22, 13);
    AddEvent(map, 3, 25, 13);
    WriteMap(dir, 1, map);
}

class MapScript : public testing::Test {
protected:
    void SetUp() override { WriteScreenGame(game.Path()); }

    // New game in test play; dumps and screenshots at the given offsets from the field's first frame
    // after its fade-in; returns the dumps.
    std::vector<std::string> Play(const std::vector<int>& dumps, const std::vector<int>& shots = {})
    {
        const int press = FirstCommandFrame({.Logo = false});
        const int field = NewGameEnd(press) + 1 + FadeFrames(3);
        const std::string input =
            home.Write("keys.txt", std::to_string(press) + ": Return\n" + std::to_string(press + 1) + ":\n");
        int end = 0;
        std::vector<std::string> args{LUMINA_BINARY, "--headless", "--test-play", "--seed", "5", "--input", input};
        for (size_t i = 0; i < dumps.size(); ++i) {
            args.insert(args.end(), {"--dump-state", std::to_string(field + dumps[i]) + ":" +
                                                         home.File("state" + std::to_string(i) + ".json")});
            end = std::max(end, field + dumps[i]);
        }
        for (size_t i = 0; i < shots.size(); ++i) {
            args.insert(args.end(), {"--screenshot", std::to_string(field + shots[i]) + ":" +
                                                         home.File("shot" + std::to_string(i) + ".png")});
            end = std::max(end, field + shots[i]);
        }
        args.insert(args.end(), {"--frames", std::to_string(end), game.Path()});
        const auto run = RunProcess(args, PrivateHome(home.Path()));
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        std::vector<std::string> texts;
        for (size_t i = 0; i < dumps.size(); ++i) texts.push_back(ReadText(home.File("state" + std::to_string(i) + ".json")));
        return texts;
    }

    TTempDir home, game;
};

// The counter's copies: how long each command of the script held it.
TEST_F(MapScript, WaitsCameraRoutesTeleportsAndMapChangesAsTheScriptAsks)
{
    const auto dumps = Play({100, 440});
    // Milestone 1: the camera 5 tiles to the right, the hero 80 pixels further left on the screen.
    EXPECT_THAT(dumps[0], testing::HasSubstr(R"("map":{"id":1,"camera_x":4096,"camera_y":2048,"chipset":1,)"
                                             R"("encounter_steps":25,"hero":{"x":20,"y":15,)"));
    EXPECT_THAT(dumps[0], testing::HasSubstr(R"("screen_x":72,"screen_y":128,)"));
    EXPECT_THAT(dumps[0], testing::HasSubstr(R"("tint":{"current":[40,60,100,50],"target":[40,60,100,50],"frames":0})"));

    const std::string& end = dumps[1];
    // Tint 0.5 s waits 30, at once 1, a repeating flash 0, the scroll 40, the return 40 after the
    // milestone's 60, the return again 0, two steps of the route at frequency 8 until awaited.
    EXPECT_THAT(end, testing::HasSubstr(R"(,2,32,33,33,73,173,173,205,)"));
    // The hero's place memorised and returned to, facing down; terrain under it with each tile set; the
    // event that the swap put where event 3 was placed.
    EXPECT_THAT(end, testing::HasSubstr(R"("variables":[1,20,15,3,2,4,)"));
    EXPECT_THAT(end, testing::HasSubstr(R"("map":{"id":1,"camera_x":2816,"camera_y":2048,"chipset":2,)"
                                        R"("encounter_steps":7,"hero":{"x":20,"y":15,"direction":2,"facing":2,)"));
    EXPECT_THAT(end, testing::HasSubstr(R"("vehicles":[{"kind":1,"map_id":1,"x":3,"y":3,"direction":1,"facing":1},)"));
    EXPECT_THAT(end, testing::HasSubstr(R"({"id":2,"x":30,"y":20,"direction":1,"facing":1,"page":1,"pending":false,)"
                                        R"("running":false,"route_forced":false,"route_done":false},)"
                                        R"({"id":3,"x":24,"y":13,"direction":3,"facing":3,)"));
    EXPECT_THAT(end, testing::HasSubstr(R"("panorama":{"name":"Sky","enabled":true,)"));
    // Milestone 3: rain at 2, a shake of 1 s and a flash of 1 s under way; the first picture moved.
    EXPECT_THAT(end, testing::HasSubstr(R"("weather":1,"weather_strength":2,)"));
    EXPECT_THAT(end, testing::HasSubstr(R"("shake":{"x":)"));
    EXPECT_THAT(end, testing::HasSubstr(R"({"id":1,"name":"Card","x":100,"y":40,)"));
    EXPECT_THAT(end, testing::HasSubstr(R"({"id":3,"name":"Card","x":260,"y":180,"target_x":260,"target_y":180,)"
                                        R"("zoom":100,"target_zoom":100,"top_transparency":0,"bottom_transparency":50,)"));
}

// Tint with the panorama and the changed tiles; the pictures zoomed, rotated, waved and halved with a
// tone mid-move; rain with the shake and the flash fading.
TEST_F(MapScript, GoldenKeyFrames)
{
    Play({}, {380, 420, 440});
    EXPECT_TRUE(PngMatchesGolden("map_script_tint_panorama", home.File("shot0.png")));
    EXPECT_TRUE(PngMatchesGolden("map_script_pictures", home.File("shot1.png")));
    EXPECT_TRUE(PngMatchesGolden("map_script_rain_shake_flash", home.File("shot2.png")));
}

}  // namespace
}  // namespace lumina
