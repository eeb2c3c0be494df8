// The world's state objects together: save sections, reset, the map's scrolls reaching the screen, the
// pictures and the panorama, the map's shake and tint, characters by code, and generated layers.
#include "data/LD_Animation.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/StreamUtils.h"
#include "platform/Random.h"
#include "support/world/GridMap.h"
#include "support/world/MapDoubles.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/GameFolders.h"
#include "world/WorldState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace lumina {
namespace {

using test::TRouteCharacter;
using TTestEvents = test::TRouteEventList;
using test::TTestHero;

// Fixture that points the global map, chip set, map tree and animation pointers at its own
// members. It wires the hero, the event list and three vehicles into the world's map. The
// destructor nulls the globals again, so they never outlive the members they point at.
class World : public testing::Test {
protected:
    World()
    {
        CurrentMap = &file;
        LcfChipSet = &chipSets;
        MapTree = &tree;
        LcfAnimation = &animations;
        chipSets.Add(1);
        animations.Add(1).Frames.Add(1);
        file.Width = 40;
        file.Height = 30;
        file.LowerLayer.ResizeLayer(40, 30);
        file.UpperLayer.ResizeLayer(40, 30);
        // Vehicles are given in boat, ship, airship order; CharactersByCode relies on this order
        // when it maps 10002 to the boat and 10004 to the airship.
        world.Map().SetHero(&hero);
        world.Map().SetEventList(&events);
        world.Map().SetVehicles({&boat, &ship, &airship});
        // The hero stands on map 1, the same id that `file` was built with.
        hero.Body.MapID = 1;
    }
    ~World() override
    {
        CurrentMap = nullptr;
        LcfChipSet = nullptr;
        MapTree = nullptr;
        LcfAnimation = nullptr;
    }

    TLcfMap file{1};
    TLcfChipSet chipSets;
    TDADIVEZIVT tree;
    TLcfAnimation animations;
    TTestHero hero;
    TTestEvents events;
    TRouteCharacter boat{1}, ship{2}, airship{3};
    TLcfgWorldState world;
};

// Section numbers 102, 103, 111 and 112 return the screen, pictures, map and panorama, and 113
// returns null. Reset clears the tint, weather, picture 4 and the panorama offset, while the
// picture list still holds 50 entries.
TEST_F(World, SectionsAndReset)
{
    EXPECT_EQ(world.Section(102), &world.Screen());
    EXPECT_EQ(world.Section(103), &world.Pictures());
    EXPECT_EQ(world.Section(111), &world.Map());
    EXPECT_EQ(world.Section(112), &world.Panorama());
    EXPECT_EQ(world.Section(113), nullptr);
    world.Screen().TintScreen(0, 0, 0, 0, 0);
    world.Screen().SetWeather(2, 1);
    world.Pictures().Picture(4).CurrentX = 12;
    world.Panorama().OffsetX = 99;
    world.Reset();
    EXPECT_EQ(world.Screen().Tone(), TScreenTone{});
    EXPECT_EQ(world.Screen().Weather, 0);
    EXPECT_EQ(world.Pictures().Count(), 50);
    EXPECT_EQ(world.Pictures().Picture(4).CurrentX, 0);
    EXPECT_EQ(world.Panorama().OffsetX, 0);
}

TEST_F(World, CameraMovesReachScreenPicturesAndPanorama)
{
    world.Panorama().Configure("", true, true, false, false, false, false, false, false, true, 0, 0, 40, 30);
    world.Panorama().LoadPicture();  // the 16 × 16 blank
    TLcfgPictureItem& fixed = world.Pictures().Picture(1);
    fixed.ShowPicture("", 100, 100, true, 100, 0, 0, false, 100, 100, 100, 100, 0, 0);
    // Scrolling the map right by 256 moves the screen's scroll the other way, wrapped into 0..5120
    // (5120 − 256). It moves the fixed picture by 256 / 16 = 16 pixels (100 → 84) and, for the
    // 32-pixel scroll down, by 2 pixels (100 → 98). It also sets the panorama offset to the net
    // scroll of 256.
    ASSERT_TRUE(world.Map().ScrollRight(256));
    ASSERT_TRUE(world.Map().ScrollDown(32));
    EXPECT_EQ(world.Screen().ScrollX, 5120 - 256);
    EXPECT_EQ(world.Screen().ScrollY, 2560 - 32);
    EXPECT_EQ(fixed.CurrentX, 84);
    EXPECT_EQ(fixed.CurrentY, 98);
    EXPECT_EQ(world.Panorama().OffsetX, 256);
    // Scrolling back left by 128 gives a net scroll of 128: the screen reads 5120 − 128, the
    // picture moves back 8 pixels to 92, and the panorama offset becomes 128.
    ASSERT_TRUE(world.Map().ScrollLeft(128));
    EXPECT_EQ(world.Screen().ScrollX, 5120 - 128);
    EXPECT_EQ(fixed.CurrentX, 92);
    EXPECT_EQ(world.Panorama().OffsetX, 128);
    // The camera at its edge does not move: nobody is told.
    world.Map().SetCameraX(0);
    // ScrollLeft returns false when the camera is already at 0, and the picture keeps its 92.
    EXPECT_FALSE(world.Map().ScrollLeft(16));
    EXPECT_EQ(fixed.CurrentX, 92);
}

TEST_F(World, TheMapDrawsWithTheScreensShakeAndTint)
{
    EXPECT_EQ(world.Map().ShakeOffset(), (TPoint{0, 0}));
    world.Screen().TintScreen(50, 60, 70, 80, 0);
    world.Screen().FlashScreen(31, 0, 0, 20, 10, false);
    world.Screen().ShakeScreen(3, 4, 6, false);
    world.Screen().Update();
    world.Screen().Update();
    // After two updates the shake x is 5, the second value of the 1, 5, 7 run that ShakeScreen(3,
    // 4, 6) gives in the screen tests. The flash level 16 is 20 falling two steps of 20 / 10.
    EXPECT_EQ(world.Map().ShakeOffset(), (TPoint{5, 0}));
    EXPECT_EQ(world.Map().ScreenTone(), (TScreenTone{50, 60, 70, 80, 31, 0, 0, 16}));
}

TEST_F(World, CharactersByCode)
{
    events.Add(3);
    events.Add(8);
    // Codes from 10001 up select the hero's body and then the vehicles in fixture order. Lower
    // codes select the event with that id, so 8 gives the second event added. Id 9 and code 10005
    // match nothing and give null.
    EXPECT_EQ(world.CharacterByCode(10001), &hero.Body);
    EXPECT_EQ(world.CharacterByCode(10002), &boat);
    EXPECT_EQ(world.CharacterByCode(10004), &airship);
    EXPECT_EQ(world.CharacterByCode(8), events.List[1].get());
    EXPECT_EQ(world.CharacterByCode(9), nullptr);
    EXPECT_EQ(world.CharacterByCode(10005), nullptr);
    // The screen's animation finds its target through the same codes.
    world.Screen().ShowMapAnimation(1, 3, false);
    // The screen finds its animation target through the world's lookup, so code 3 gives the first
    // event.
    EXPECT_EQ(world.Screen().AnimationTargetCharacter(), events.List[0].get());
}

TEST_F(World, LoadingRefreshesWeatherAndRestartsTheAnimation)
{
    world.Screen().Weather = 3;
    world.Screen().WeatherStrength = 1;
    // With weather 3 and strength 1, AfterSection(102) leaves the fog opacity at 0; only
    // AfterSection(103) refreshes the weather colours to 64. AfterLoad then looks up target 10001
    // again and keeps the animation playing on the hero's body.
    world.AfterSection(102);
    EXPECT_EQ(world.Screen().FogOpacity1, 0);
    world.AfterSection(103);
    EXPECT_EQ(world.Screen().FogOpacity1, 64);
    world.Screen().AnimationID = 1;
    world.Screen().AnimationTarget = 10001;
    world.Screen().AnimationPlaying = true;
    world.AfterLoad();
    EXPECT_TRUE(world.Screen().AnimationPlaying);
    EXPECT_EQ(world.Screen().AnimationTargetCharacter(), &hero.Body);
}

// The dumps of screen, pictures and panorama as one text.
std::string Dump(TLcfgWorldState& w)
{
    // All three dumps go into one JSON object, so a single text comparison covers every dumped
    // field of the three sections.
    TJsonWriter j;
    j.BeginObject();
    w.Screen().WriteDump(j);
    w.Pictures().WriteDump(j);
    w.Panorama().WriteDump(j);
    j.EndObject();
    return j.Text();
}

TEST_F(World, SavedMidEffectsTheSectionsRoundTripAndRunOnUnbroken)
{
    world.Screen().TintScreen(20, 40, 60, 80, 90);
    world.Screen().SetWeather(1, 2);
    world.Screen().ShakeScreen(5, 6, 65535, true);
    TLcfgPictureItem& p = world.Pictures().Picture(7);
    p.ShowPicture("", 10, 20, false, 100, 0, 0, false, 100, 100, 100, 100, 1, 6);
    p.MovePicture(200, 150, 100, 300, 50, 50, 0, 200, 100, 50, 1, 2);
    for (int i = 0; i < 20; ++i) {
        world.Screen().Update();
        world.Pictures().UpdateAll();
    }
    // The three sections go into one stream. They are read back into a fresh world with its own
    // hero, so the copy shares no state with the original.
    TMemoryStream saved;
    for (const int section : {102, 103, 112}) WriteSection(saved, section, *world.Section(section));

    TTestHero otherHero;
    TLcfgWorldState loaded;
    loaded.Map().SetHero(&otherHero);
    TMemoryStream input(saved.Bytes());
    const TCatalogSection sections[] = {{102, loaded.Section(102)}, {103, loaded.Section(103)}, {112, loaded.Section(112)}};
    ReadSections(input, sections);
    // These are the same after-section and after-load steps a real load takes, so derived values
    // such as the weather colours are rebuilt before the comparison.
    loaded.AfterSection(103);
    loaded.AfterLoad();
    for (const int section : {102, 103, 112})
        EXPECT_EQ(loaded.Section(section)->SaveToBytes(), world.Section(section)->SaveToBytes()) << section;
    EXPECT_EQ(Dump(loaded), Dump(world));
    // Both worlds run 60 more frames in step. Matching dumps show that the loaded effects carry on
    // exactly as the originals do.
    for (int i = 0; i < 60; ++i) {
        for (TLcfgWorldState* w : {&world, &loaded}) {
            w->Screen().Update();
            w->Pictures().UpdateAll();
        }
    }
    EXPECT_EQ(Dump(loaded), Dump(world));
    // The shake is still moving after 80 frames because it was started with 65535 frames.
    EXPECT_NE(world.Screen().ShakeX, 0);
    EXPECT_EQ(loaded.Pictures().SaveToBytes(), world.Pictures().SaveToBytes());
}

TEST_F(World, GeneratedLayersKeepEventsVehiclesAndTheHeroOnFloor)
{
    constexpr uint16_t kRock = 5001, kFloor = 5004;
    file.GeneratorEnabled = true;
    file.GeneratorMode = 0;
    file.GeneratorVariant1 = file.GeneratorVariant2 = false;
    file.GeneratorTiles = {kRock, 5002, 5003, kFloor, 5005, 5006};
    for (const auto& [id, x, y] : {std::tuple{1, 5, 6}, std::tuple{2, 30, 20}}) {
        TLcfEventItem& e = file.MapEvents.Add(id);
        e.X = x;
        e.Y = y;
    }
    tree.StartPositions.Positions[2] = {1, 12, 25};  // the ship starts on this map
    tree.StartPositions.Positions[3] = {2, 33, 3};   // the airship on another
    for (const uint32_t seed : {1u, 2u, 3u}) {
        SeedRandom(seed);
        world.GenerateLayers(file, 20, 10);
        // For each seed, these cells must be floor: the two events' cells, the ship's start on
        // this map (12, 25), and the hero's cell (20, 10) together with its neighbour (21, 11).
        // The airship starts on map 2, so its cell is not checked.
        for (const TPoint cell : {TPoint{5, 6}, TPoint{30, 20}, TPoint{12, 25}, TPoint{20, 10}, TPoint{21, 11}})
            EXPECT_EQ(file.LowerLayer.GetTile(cell.X, cell.Y), kFloor) << seed << " " << cell.X << "," << cell.Y;
    }
    // A hero off the map is brought onto it: the cell inside the border next to its corner is floor.
    SeedRandom(4);
    // Both hero coordinates are out of range. The checked cell (1, 28) lies one cell inside the
    // border from corner (0, 29) of the 40 × 30 map.
    world.GenerateLayers(file, -3, 500);
    EXPECT_EQ(file.LowerLayer.GetTile(1, 28), kFloor);
}

TEST_F(World, EnteringAGeneratedMapWithAPanorama)
{
    test::TGameFolders folders;
    // A 640 × 320 sky picture and a stored map go into a temporary game folder. The map has the
    // generator on, a panorama, and an event at (33, 22), and entering the map reads both from
    // this folder.
    test::WriteBytes(folders.Game().File("Panorama/Sky.png"), test::EncodePng(test::PatternBitmap(640, 320)));
    constexpr uint16_t kRock = 5001, kFloor = 5004;
    TLcfMap stored(1);
    stored.Width = 40;
    stored.Height = 30;
    stored.LowerLayer.ResizeLayer(40, 30);
    stored.UpperLayer.ResizeLayer(40, 30);
    stored.GeneratorEnabled = true;
    stored.GeneratorVariant1 = stored.GeneratorVariant2 = false;
    stored.GeneratorTiles = {kRock, 5002, 5003, kFloor, 5005, 5006};
    stored.PanoramaEnabled = true;
    stored.PanoramaName = "Sky";
    TLcfEventItem& e = stored.MapEvents.Add(4);
    e.X = 33;
    e.Y = 22;
    stored.SaveToFile(folders.Game().File("Map0001.lmu"));

    hero.Body.SetPosition(1, 30, 20);
    // Each entry reseeds the generator, enters the map and copies the lower layer, so the layers
    // of two entries can be compared.
    const auto enter = [&](uint32_t seed) {
        SeedRandom(seed);
        world.Map().EnterMap(true);
        return std::vector<uint16_t>(file.LowerLayer.Tiles().begin(), file.LowerLayer.Tiles().end());
    };
    world.Screen().ShowMapAnimation(1, 10001, false);
    const auto first = enter(5);
    EXPECT_EQ(file.LowerLayer.GetTile(30, 20), kFloor);
    EXPECT_EQ(file.LowerLayer.GetTile(33, 22), kFloor);
    EXPECT_EQ(enter(5), first) << "the same seed, the same dungeon";
    EXPECT_NE(enter(6), first);
    // The panorama came with the map and follows the camera (hero at 30, 20: camera 5120, 3328 of
    // 5120, 3840).
    EXPECT_EQ(world.Panorama().Width, 640);
    EXPECT_EQ(world.Map().CameraX(), 5120);
    // The expected offsets are the panorama's excess over the 320 × 240 screen (640 − 320 = 320
    // and 320 − 240 = 80), times the camera, times 2, over the screen size: 10240 and 2218 in
    // integer division.
    EXPECT_EQ(world.Panorama().OffsetX, 320 * 5120 * 2 / 320);
    EXPECT_EQ(world.Panorama().OffsetY, 80 * 3328 * 2 / 240);
    // The events were rebuilt: an animation on one of the old ones has no target any more; on the hero
    // it keeps it.
    EXPECT_EQ(world.Screen().AnimationTargetCharacter(), &hero.Body);
    // Event 4 exists in the entered map, so it can be targeted. Entering again rebuilds the
    // events, and the target becomes null.
    world.Screen().ShowMapAnimation(1, 4, false);
    EXPECT_EQ(world.Screen().AnimationTargetCharacter(), events.List[0].get());
    enter(7);
    EXPECT_EQ(world.Screen().AnimationTargetCharacter(), nullptr);
}

}  // namespace
}  // namespace lumina
