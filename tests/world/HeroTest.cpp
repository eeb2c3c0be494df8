// The hero and the vehicles on a small game made in-process: the camera and its pan, walking by keys,
// the boat and the airship, encounters, the menu call, triggers against a recording event list, map
// changes and the saved chunks.
#include "data/ChunkBytes.h"
#include "data/DataBaseObj.h"
#include "data/LD_Ground.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_MonGroup.h"
#include "input/MultiInput.h"
#include "platform/Process.h"
#include "platform/Random.h"
#include "state/SaveData.h"
#include "support/data/MapBuilder.h"
#include "support/process/TempDir.h"
#include "support/world/FieldWorld.h"
#include "world/WorldState.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace lumina {
namespace {

constexpr int kGround = test::TFieldWorld::kGround;  // group 18: passable, terrain 1
constexpr int kWall = 5001;         // group 19: closed, terrain 1
constexpr int kWater = 5002;        // group 20: closed, terrain 2 (water vehicles)
constexpr int kNoAirship = 5003;    // group 21: passable, terrain 3 (the airship neither passes nor lands)
constexpr int kNoLeftEdge = 5004;   // group 22: passable but from the left
constexpr int kCounter = 10001;     // upper chip 1: a closed counter

class Hero : public ::testing::Test {
protected:
    Hero()
    {
        // Tests change TestPlayMode and GameDir in the global process values, so a copy is taken
        // here and the destructor writes it back.
        savedProcess = Process();
        TLcfChipSetItem& chips = database.ChipSets().ByID(1);
        // Zero flags close groups 19 and 20 in every direction, so a column of kWall or kWater
        // cannot be crossed on foot.
        chips.LowerFlags[19] = 0;
        chips.LowerFlags[20] = 0;
        chips.Terrain[20] = 2;
        chips.Terrain[21] = 3;
        // Without the left flag, a step that enters this tile from the left is refused; the boat's
        // leaving test relies on this.
        chips.LowerFlags[22] = tfDown | tfRight | tfUp;
        chips.UpperFlags[1] = tfCounter;
        // Chip set 2 exists so that the round-trip test can set ChipSetOverride to it.
        database.ChipSets().Add(2);
        TLcfGroundItem& water = database.Terrains().Add(2);
        water.Vehicle1Pass = water.Vehicle2Pass = true;
        TLcfGroundItem& peaks = database.Terrains().Add(3);
        // Terrain 3 is where the airship neither flies nor lands, so the Airship fixture's
        // Column(9, kNoAirship) ends its flight at x = 8.
        peaks.Vehicle3Pass = false;
        peaks.AirshipLand = false;
        // Every test starts on a 40 by 30 map, and the camera numbers below assume a 20 by 15 tile
        // view inside it.
        Layout(40, 30);
        hero.MapID = 1;
    }
    ~Hero() override { Process() = savedProcess; }

    void Layout(int width, int height, uint8_t scroll = stNone) { field.Layout(width, height, scroll); }
    void Column(int x, int tile)
    {
        // Fills the whole column of the lower layer, so a wall or a river crosses the map from top
        // to bottom.
        for (int y = 0; y < file.Height; ++y) file.LowerLayer.SetTile(x, y, static_cast<uint16_t>(tile));
    }
    void Frame()
    {
        field.Frame();
        // Triggered is cleared after the frame, so a press acts for exactly one frame, while Dir4
        // and Pressed stay set until a test clears them.
        input.Triggered = 0;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Press(int button)
    {
        input.Triggered = InputBit(button);
        Frame();
    }
    void Face(int direction)
    {
        // Both fields are set, because the tests check Direction and Facing separately, as after
        // leaving the boat.
        hero.Direction = static_cast<uint8_t>(direction);
        hero.Facing = static_cast<uint8_t>(direction);
    }

    TProcessValues savedProcess;
    test::TFieldWorld field;
    TDADIVEZIVTE& database = field.Database;
    TDADIVEZIVT& tree = field.Tree;
    TLcfMap& file = field.File;
    TMultiInput& input = field.Input;
    TLcfgSaveData& save = field.Save;
    TLcfgWorldState& world = field.World;
    test::TRouteEventList& events = field.Events;
    // These are references into the world state; vehicle 1 is the boat and vehicle 3 the airship,
    // as the Boat and Airship fixtures use them.
    TLcfgMap& map = world.Map();
    TLcfgParty& hero = world.Hero();
    TLcfgShip& boat = world.Vehicle(1);
    TLcfgShip& airship = world.Vehicle(3);
};

// ---- Camera ----

TEST_F(Hero, CameraAndScreenPositionOfThePlacedHero)
{
    // In each case ScreenX is 16 * X - CameraX / 16 + 8 and ScreenY is 16 * Y - CameraY / 16 + 16;
    // for (25, 20) that is 400 - 256 + 8 = 152 and 320 - 208 + 16 = 128.
    const struct {
        int X, Y, CameraX, CameraY, ScreenX, ScreenY;
    } cases[] = {
        {3, 2, 0, 0, 56, 48},
        {25, 20, 4096, 3328, 152, 128},
        {38, 28, 5120, 3840, 296, 224},
    };
    // At (3, 2) the camera clamps to the top left, at (25, 20) it sits 9 tiles left of and 7 tiles
    // above the hero, and at (38, 28) it clamps to 5120 and 3840, the map less the view.
    for (const auto& c : cases) {
        hero.SetPosition(1, c.X, c.Y);
        EXPECT_EQ(map.CameraX(), c.CameraX) << c.X;
        EXPECT_EQ(map.CameraY(), c.CameraY) << c.X;
        EXPECT_EQ(hero.ScreenX(), c.ScreenX) << c.X;
        EXPECT_EQ(hero.ScreenY(), c.ScreenY) << c.X;
    }
}

TEST_F(Hero, TheCameraFollowsAWalkUntilAWall)
{
    // With a wall column at x = 16, the hero walks from x = 10 to 15; the camera moves 32 per
    // frame, or 2 pixels, so a tile takes 8 frames and 40 frames cover five tiles.
    Column(16, kWall);
    hero.SetPosition(1, 10, 7);
    input.Dir4 = 6;
    int camera = map.CameraX();
    for (int frame = 0; frame < 40; ++frame) {
        Frame();
        EXPECT_EQ(map.CameraX(), camera + 32) << frame;
        camera = map.CameraX();
    }
    // The extra frames only push against the wall, and the camera rests at (15 - 9) * 256 = 1536.
    Frames(20);
    EXPECT_EQ(hero.X, 15);
    EXPECT_EQ(hero.MoveRemain, 0);
    EXPECT_EQ(map.CameraX(), 1536);
}

TEST_F(Hero, AtTheMapEdgeTheCameraStays)
{
    // From x = 30 the camera is already at its right limit of 5120 and stays there while the hero
    // walks on to column 39, where ScreenX is 624 - 320 + 8 = 312.
    hero.SetPosition(1, 30, 20);
    input.Dir4 = 6;
    for (int frame = 0; frame < 100; ++frame) {
        Frame();
        ASSERT_EQ(map.CameraX(), 5120) << frame;
    }
    EXPECT_EQ(hero.X, 39);
    EXPECT_EQ(hero.ScreenX(), 312);
}

TEST_F(Hero, OnAWrappingMapTheWalkAndTheCameraWrap)
{
    // On a 20-wide map that wraps horizontally, the camera for x = 1 is (1 - 9 + 20) * 256 = 3072,
    // wrapped rather than clamped.
    Layout(20, 15, stHorizontal);
    Column(17, kWall);
    hero.SetPosition(1, 1, 7);
    EXPECT_EQ(map.CameraX(), 3072);
    input.Dir4 = 4;
    std::vector<int> xs;
    for (int frame = 0; frame < 60; ++frame) {
        Frame();
        if (xs.empty() || xs.back() != hero.X) xs.push_back(hero.X);
    }
    // Walking left passes from x = 0 to 19 and then 18, where the wall column at 17 stops it; 2304
    // is (18 - 9) * 256.
    EXPECT_EQ(xs, (std::vector<int>{0, 19, 18}));
    EXPECT_EQ(map.CameraX(), 2304);
}

TEST_F(Hero, AJumpMovesTheCameraAndLandsItOnAWholeTile)
{
    hero.SetPosition(1, 10, 7);
    // A two-tile jump from x = 10 carries the camera from 256 toward (12 - 9) * 256 = 768.
    hero.JumpTo(12, 7);
    std::vector<int> cameras;
    while (hero.MoveRemain > 0) {
        Frame();
        cameras.push_back(map.CameraX());
    }
    std::vector<int> want;
    // The camera takes ten frames of 48 from 304 to 736, then a last frame of 32 that lands
    // exactly on the whole tile at 768.
    for (int c = 304; c <= 736; c += 48) want.push_back(c);
    want.push_back(768);
    EXPECT_EQ(cameras, want);
}

TEST_F(Hero, PanningStopsAtTheEdgeAndReturns)
{
    hero.SetPosition(1, 20, 15);
    // ScrollCamera(1, 5, 4) pans five tiles at speed 4; at 32 per frame, the 1280 units from 2816
    // to 4096 take 40 frames.
    hero.ScrollCamera(1, 5, 4);
    EXPECT_EQ(hero.ScrollFramesLeft(), 40);
    Frames(40);
    EXPECT_EQ(map.CameraX(), 4096);
    EXPECT_EQ(hero.ScreenX(), 72);
    EXPECT_EQ(hero.ScrollFramesLeft(), 0);

    // Ten more tiles would pass the map's edge, so the camera stops at 5120 after 1024 more; PanX
    // began at 2304 and has fallen by the 2304 moved.
    hero.ScrollCamera(1, 10, 4);
    Frames(32);
    EXPECT_EQ(map.CameraX(), 5120);
    EXPECT_EQ(hero.PanX, 0);
    Frames(5);  // the edge holds the pan, retried every frame
    EXPECT_EQ(hero.PanX, 0);
    // The target stays at 2304 - 15 * 256 = -1536, and the 1536 units still to go at 32 per frame
    // give the 48 frames left.
    EXPECT_EQ(hero.PanTargetX, -1536);
    EXPECT_EQ(hero.ScrollFramesLeft(), 48);
    EXPECT_EQ(hero.ScreenX(), 8);

    // Returning at speed 4 brings PanX back from 0 to 2304 at 32 per frame, which takes 72 frames,
    // so only the 72nd frame reaches camera 2816.
    hero.ReturnCamera(4);
    Frames(71);
    EXPECT_NE(map.CameraX(), 2816);
    Frame();
    EXPECT_EQ(map.CameraX(), 2816);
    EXPECT_EQ(hero.PanX, 2304);
}

TEST_F(Hero, ScrollSpeedsAndPanSpeedAreLimited)
{
    const struct {
        int Speed, Want;
    } cases[] = {{0, 4}, {1, 4}, {3, 16}, {6, 128}, {9, 128}, {-5, 4}};
    for (const auto& c : cases) {
        hero.ScrollCamera(7, 1, c.Speed);  // an unknown direction moves no target
        EXPECT_EQ(hero.PanSpeed, c.Want) << c.Speed;
        EXPECT_EQ(hero.PanTargetX, TLcfgParty::kPanX);
        EXPECT_EQ(hero.PanTargetY, TLcfgParty::kPanY);
    }
    // A saved pan speed of 0 reads as 1: the frames left stay countable.
    TLcfgParty saved;
    saved.PanSpeed = 0;
    saved.PanTargetX = 100;
    TLcfgParty loaded;
    LoadBytes(loaded, saved.SaveToBytes());
    EXPECT_EQ(loaded.PanSpeed, 1);
    // 2204 is the distance from the saved target of 100 to 2304, covered at one unit per frame.
    EXPECT_EQ(loaded.ScrollFramesLeft(), 2204);
}

TEST_F(Hero, AFrameUpdatesEveryCharacterOfTheHerosMapOnce)
{
    // Two events, the boat on the hero's map and vehicle 2 on map 9 show which characters a frame
    // reaches.
    events.Place(1, 3, 3, 1, 5);
    events.Place(2, 4, 3, 1, 5);
    boat.MapID = 1;
    world.Vehicle(2).MapID = 9;
    hero.SetPosition(1, 5, 5);
    field.Frame();
    for (TLcfgCharacter* c : {static_cast<TLcfgCharacter*>(events.List[0].get()), static_cast<TLcfgCharacter*>(events.List[1].get()),
                              static_cast<TLcfgCharacter*>(&hero), static_cast<TLcfgCharacter*>(&boat)})
        EXPECT_TRUE(c->Updated);
    EXPECT_FALSE(world.Vehicle(2).Updated);  // on another map
    const int stops = hero.StopCount;
    // A second pass in the same frame skips characters already marked Updated, so StopCount does
    // not advance again.
    map.UpdateCharacters();  // already processed this frame
    EXPECT_EQ(hero.StopCount, stops);
    // ClearUpdatedFlags resets the mark on the hero, the vehicles and the events alike.
    map.ClearUpdatedFlags();
    EXPECT_FALSE(hero.Updated);
    EXPECT_FALSE(boat.Updated);
    EXPECT_FALSE(events.List[1]->Updated);
}

TEST_F(Hero, ATileTakenEarlierInTheFrameBlocksTheNextCharacter)
{
    hero.SetPosition(1, 20, 20);
    // Event 1 steps right into x = 4 while event 2, starting at x = 5, steps left into that same
    // tile in the same frame.
    const std::vector<TLcfMoveRouteItem> right{{.Code = dirRight}}, left{{.Code = dirLeft}};
    events.Place(1, 3, 3, 1, 5).SetForcedRoute(right, 8, false, false);
    events.Place(2, 5, 3, 1, 5).SetForcedRoute(left, 8, false, false);
    Frame();
    EXPECT_EQ(events.List[0]->X, 4);
    EXPECT_GT(events.List[0]->MoveRemain, 0);
    EXPECT_EQ(events.List[1]->X, 5);  // the tile was free when the frame began
    EXPECT_EQ(events.List[1]->MoveRemain, 0);

    // A sheet sprite below the hero that turns into a closed tile sprite blocks in the same frame.
    events.Clear();
    // This event is below the hero's layer; its single route command clears CharSetName, and the
    // tile sprite it becomes at x = 8 blocks event 4 stepping left from x = 9.
    TLcfgCharacter& turning = events.Place(3, 8, 3, 0, 5);
    turning.CharSetName = "Sheet";
    turning.SetForcedRoute(std::vector<TLcfMoveRouteItem>{{.Code = 34, .CharSetIndex = 1}}, 8, false, false);
    events.Place(4, 9, 3, 1, 5).SetForcedRoute(left, 8, false, false);
    Frame();
    EXPECT_TRUE(turning.CharSetName.empty());
    EXPECT_EQ(events.List[1]->X, 9);
}

// ---- Vehicles ----

class Boat : public Hero {
protected:
    Boat()
    {
        // Columns 10 to 14 are water, so the boat at (10, 7), beside the hero at (9, 7), can sail
        // up to the land at x = 15.
        for (int x = 10; x <= 14; ++x) Column(x, kWater);
        boat.MapID = 1;
        boat.X = 10;
        boat.Y = 7;
        hero.SetPosition(1, 9, 7);
        Face(dirRight);
    }
};

TEST_F(Boat, BoardCrossTheWaterAndLeave)
{
    // Boarding takes the press frame plus seven more; the hero ends on the boat's tile, facing
    // left like the freshly placed boat, at speed 4.
    Press(ibDecision);
    EXPECT_TRUE(hero.Boarding);
    Frames(7);
    EXPECT_FALSE(hero.Boarding);
    EXPECT_TRUE(hero.InVehicle);
    EXPECT_EQ(hero.VehicleKind, 1);
    EXPECT_EQ(hero.X, 10);
    EXPECT_EQ(hero.Facing, dirLeft);
    EXPECT_EQ(hero.MoveSpeed, 4);

    input.Dir4 = 6;
    // At 8 frames a tile, 60 frames are enough for the four tiles to x = 14.
    Frames(60);
    input.Dir4 = 0;
    EXPECT_EQ(hero.X, 14);  // land stops the boat
    EXPECT_EQ(boat.X, 14);

    // Leaving clears InVehicle at once, then walks the hero one tile onto land over 8 frames; the
    // boat keeps its tile and its left facing.
    Press(ibDecision);
    EXPECT_TRUE(hero.Leaving);
    EXPECT_FALSE(hero.InVehicle);
    Frames(8);
    EXPECT_FALSE(hero.Leaving);
    EXPECT_EQ(hero.X, 15);
    EXPECT_EQ(hero.VehicleKind, 0);
    EXPECT_EQ(boat.X, 14);
    EXPECT_EQ(boat.Y, 7);
    EXPECT_EQ(boat.Facing, dirLeft);
    EXPECT_EQ(boat.Direction, dirLeft);
}

TEST_F(Boat, LeavingIsRefusedTowardAClosedEdgeOrTheMapEdge)
{
    // In the boat at (14, 7): the land ahead cannot be entered from the left.
    file.LowerLayer.SetTile(15, 7, kNoLeftEdge);
    // VehicleAction returns false and changes nothing when the step off the boat cannot be taken.
    hero.SetPosition(1, 14, 7);
    hero.InVehicle = true;
    hero.VehicleKind = 1;
    Face(dirRight);
    EXPECT_FALSE(hero.VehicleAction());
    EXPECT_TRUE(hero.InVehicle);
    EXPECT_EQ(hero.MoveRemain, 0);

    // At the right edge of a map that does not wrap there is nowhere to step to.
    Layout(20, 15);
    Column(19, kWater);
    hero.SetPosition(1, 19, 7);
    Face(dirRight);
    EXPECT_FALSE(hero.VehicleAction());
    EXPECT_TRUE(hero.InVehicle);
    EXPECT_EQ(hero.VehicleKind, 1);
    EXPECT_EQ(hero.X, 19);
    EXPECT_FALSE(hero.Leaving);
}

class Airship : public Hero {
protected:
    Airship()
    {
        // The airship waits at (5, 7) under the hero, with wall columns at 6 and 7 and no-airship
        // terrain at 9.
        airship.MapID = 1;
        airship.X = 5;
        airship.Y = 7;
        for (int x = 6; x <= 7; ++x) Column(x, kWall);
        Column(9, kNoAirship);
        hero.SetPosition(1, 5, 7);
        Face(dirRight);
    }
    // On board and up in the air.
    void TakeOff()
    {
        // The press boards the airship and starts the rise at once; the following 32 frames finish
        // it.
        Press(ibDecision);
        Frames(32);
    }
};

TEST_F(Airship, RiseFlyOverWallsAndLand)
{
    Press(ibDecision);
    EXPECT_TRUE(hero.InVehicle);
    EXPECT_TRUE(hero.Flying);
    EXPECT_TRUE(airship.Flying);
    EXPECT_EQ(hero.MoveSpeed, 5);
    input.Dir4 = 6;
    // AscentCounter reaches 0 after 32 frames, and until then Dir4 does not move the hero.
    Frames(32);  // rising: the keys are ignored
    EXPECT_EQ(hero.X, 5);
    EXPECT_EQ(airship.AscentCounter, 0);
    Frame();
    EXPECT_EQ(hero.X, 6);  // over the wall, a tile in 4 frames
    Frames(3);
    EXPECT_EQ(hero.MoveRemain, 0);
    Frames(20);
    EXPECT_EQ(hero.X, 8);  // terrain without the airship's flag stops it
    EXPECT_EQ(airship.X, 8);
    input.Dir4 = 0;

    Press(ibDecision);
    // The landing starts the descent with the counter at 256 and takes 32 frames; Flying is
    // cleared only on the last of them.
    EXPECT_EQ(airship.DescentCounter, 256);
    Frames(31);
    EXPECT_TRUE(hero.Flying);
    Frame();
    EXPECT_FALSE(hero.Flying);
    EXPECT_FALSE(hero.InVehicle);
    EXPECT_EQ(hero.VehicleKind, 0);
    EXPECT_EQ(hero.Facing, dirDown);
    EXPECT_EQ(hero.MoveSpeed, 4);
    EXPECT_EQ(airship.Pattern, 1);  // landed: the middle frame
    // With the airship on the ground, 30 more frames leave both the pattern and AnimCount
    // unchanged.
    Frames(30);
    EXPECT_EQ(airship.Pattern, 1);
    EXPECT_EQ(airship.AnimCount, 0);
}

TEST_F(Airship, NoLandingOnAWallOrOverAnEventWithAPage)
{
    const struct {
        int X;
        bool Event;
    } cases[] = {{6, false}, {4, true}};
    for (const auto& c : cases) {
        events.Clear();
        hero.SetPosition(1, 5, 7);
        airship.X = 5;
        airship.Y = 7;
        TakeOff();
        hero.SetPosition(1, c.X, 7);
        if (c.Event) events.Place(1, c.X, 7, 2, 0);
        // After the 32 frames of descent the landing is refused, and the airship climbs again with
        // AscentCounter at 256.
        Press(ibDecision);
        Frames(32);
        EXPECT_TRUE(hero.Flying) << c.X;
        EXPECT_EQ(airship.AscentCounter, 256) << c.X;  // it rises again
        Frames(32);
        EXPECT_EQ(airship.AscentCounter, 0);
        // LeaveVehicleNow plays the return music but without its fade, as the FadeInTime check
        // shows.
        GameSystem->VehicleReturnMusic.FileName = "Town";
        GameSystem->VehicleReturnMusic.FadeInTime = 500;
        hero.LeaveVehicleNow();
        EXPECT_FALSE(hero.Flying);
        EXPECT_FALSE(airship.Flying);
        EXPECT_FALSE(hero.InVehicle);
        EXPECT_EQ(hero.VehicleKind, 0);
        EXPECT_EQ(hero.MoveSpeed, 4);
        EXPECT_EQ(GameSystem->CurrentMusic.FileName, "Town");
        EXPECT_EQ(GameSystem->CurrentMusic.FadeInTime, 0);
    }
}

TEST_F(Airship, NoEventStartsFromTheAirship)
{
    events.Place(1, 5, 7, 0, 1);
    events.Place(2, 6, 7, 1, 0);
    TakeOff();
    // Neither trigger call starts the event under the airship or the one ahead of it, so the
    // recording list stays empty.
    EXPECT_FALSE(hero.TriggerHere(1, false));
    EXPECT_FALSE(hero.TriggerAhead(0, true));
    EXPECT_TRUE(events.Started.empty());
}

TEST(Vehicle, ClearTakesTheStartPositionAndTheDatabaseGraphic)
{
    TDADIVEZIVTE database;
    TDADIVEZIVT tree;
    // MapTree is a global that the ship's constructor reads; it is reset at the end of the test.
    MapTree = &tree;
    // Vehicle 2 takes start position 2, which is map 4 at (12, 13).
    tree.StartPositions.Positions[2] = {4, 12, 13};
    database.System().Vehicle2CharSet = "Ship";
    database.System().Vehicle2CharIndex = 3;
    TLcfgShip ship(2);
    EXPECT_EQ(ship.MapID, 4);
    EXPECT_EQ(ship.X, 12);
    EXPECT_EQ(ship.Y, 13);
    EXPECT_EQ(ship.MoveSpeed, 4);
    EXPECT_EQ(ship.Facing, dirLeft);
    EXPECT_EQ(ship.CharSetName, "Ship");
    EXPECT_EQ(ship.CharSetIndex, 3);
    EXPECT_EQ(TLcfgShip(3).MoveSpeed, 5);

    ship.SetGraphicOverride("Raft", 1);
    EXPECT_EQ(ship.CharSetName, "Raft");
    EXPECT_EQ(ship.CharSetIndex, 1);
    ship.SetGraphicOverride("Ship", 3);  // the database's own: no override
    EXPECT_TRUE(ship.GraphicOverride.empty());
    EXPECT_EQ(ship.CharSetName, "Ship");

    // Its chunks round-trip; a saved kind does not change the vehicle.
    ship.SetGraphicOverride("Raft", 5);
    // The override and the counter make the saved chunks differ from those of a fresh ship.
    ship.AscentCounter = 128;
    const std::vector<uint8_t> bytes = ship.SaveToBytes();
    TLcfgShip copy(2);
    LoadBytes(copy, bytes);
    // Saving the loaded copy reproduces the bytes exactly.
    EXPECT_EQ(copy.SaveToBytes(), bytes);
    EXPECT_EQ(copy.CharSetName, "Raft");
    TLcfgShip boat(1);
    LoadBytes(boat, bytes);
    // Vehicle 2's bytes loaded into vehicle 1 leave VehicleKind at 1, the kind its constructor
    // gave it.
    EXPECT_EQ(boat.VehicleKind, 1);
    MapTree = nullptr;
}

TEST(Vehicle, WaterVehiclesAnimateAlwaysTheAirshipOnlyInTheAir)
{
    // Both vehicles stand still on a 10 by 10 grid, with StopCount 1 and pattern 1.
    test::TGridMap grid(10, 10);
    TLcfgShip boat(1), airship(3);
    for (TLcfgShip* v : {&boat, &airship}) {
        v->SetWorld(&grid);
        v->StopCount = 1;
        v->Pattern = 1;
    }
    std::vector<int> patterns;
    for (int i = 0; i < 32; ++i) {
        boat.Animate();
        airship.Animate();
        patterns.push_back(boat.Pattern);
        EXPECT_EQ(airship.Pattern, 1);
    }
    // Index 15 is the sixteenth Animate call: the standing boat moves from pattern 1 to 2 on the
    // 16th call and to 3 on the 32nd.
    EXPECT_EQ(patterns[14], 1);
    EXPECT_EQ(patterns[15], 2);  // standing: a frame change after 16 frames
    EXPECT_EQ(patterns[31], 3);
    airship.Flying = true;
    airship.StopCount = 0;
    // Flying and moving, the airship changes its pattern after 12 calls.
    for (int i = 0; i < 12; ++i) airship.Animate();
    EXPECT_EQ(airship.Pattern, 2);  // moving: after 12 frames
}

// ---- Encounters ----

// The first draw of a seed.
int FirstDraw(uint32_t seed)
{
    // Reseeding makes the draw repeat, so a seed decides in advance where EncounterCheck's first
    // draw falls.
    SeedRandom(seed);
    return RandomInt(65536);
}

TEST_F(Hero, EncounterChanceGrowsWithTheCounter)
{
    // 164 and 328 are 65536 / 400 and 65536 / 200 rounded up, the cut points for a 1 in 400 and a
    // 1 in 200 chance.
    ASSERT_EQ(map.EncounterSteps(), 25);
    hero.SetPosition(1, 5, 5);
    // Seeds whose first draw lies below 164, between 164 and 328, and above.
    uint32_t low = 0, middle = 0, high = 0;
    // Seeds start at 1 so that 0 can mean not found yet; the loop stops once each band has a seed.
    for (uint32_t s = 1; !(low && middle && high); ++s) {
        const int r = FirstDraw(s);
        if (r < 164 && !low) low = s;
        else if (r >= 164 && r < 328 && !middle) middle = s;
        else if (r >= 328 && !high) high = s;
    }
    const struct {
        uint32_t Seed;
        int Counter;  // before the step
        bool Hit;
    } cases[] = {
        {low, 0, true},     {middle, 0, false}, {middle, 300, false},  // steps 1 and 4: 1/400
        {middle, 400, true}, {high, 400, false},                        // step 5: 1/200
    };
    // A miss adds 100 to the counter and a hit resets it to 0; counters 0 and 300 draw against
    // 164, and counter 400 against 328.
    for (const auto& c : cases) {
        hero.EncounterCounter = c.Counter;
        hero.EncounterPending = false;
        SeedRandom(c.Seed);
        hero.EncounterCheck();
        EXPECT_EQ(hero.EncounterPending, c.Hit) << c.Seed << " " << c.Counter;
        EXPECT_EQ(hero.EncounterCounter, c.Hit ? 0 : c.Counter + 100);
    }

    // Never while walking through with Ctrl in test play, never in the air.
    Process().TestPlayMode = true;
    input.Pressed = InputBit(ibControl);
    hero.EncounterCounter = 0;
    hero.EncounterCheck();
    EXPECT_EQ(hero.EncounterCounter, 0);
    input.Pressed = 0;
    hero.Flying = true;
    hero.EncounterCheck();
    EXPECT_EQ(hero.EncounterCounter, 0);
}

TEST_F(Hero, EncounterTroopsComeFromTheMapAndItsAreas)
{
    // The map itself offers troop 1, area 2 covers the hero at (5, 5) with two entries for troop
    // 2, and area 3, spanning 20 to 30, does not cover the hero.
    tree.ByID(1).Encounters.Add(1).TroopID = 1;
    for (int32_t id : {2, 3}) {
        TDADIVEZIVTItem& area = tree.Add(id);
        area.EntryKind = mkArea;
        area.ParentID = 1;
    }
    TDADIVEZIVTItem& area = tree.ByID(2);
    area.AreaRect = {0, 0, 10, 10};
    area.Encounters.Add(1).TroopID = 2;
    area.Encounters.Add(2).TroopID = 2;
    tree.ByID(3).AreaRect = {20, 20, 30, 30};
    tree.ByID(3).Encounters.Add(1).TroopID = 3;
    for (int32_t id : {2, 3}) database.Troops().Add(id);
    database.Terrains().ByID(1).BackdropName = "Grass";
    std::vector<TEncounterBattle> battles;
    hero.Hooks.StartBattle = [&](const TEncounterBattle& b) { battles.push_back(b); };
    hero.SetPosition(1, 5, 5);
    const int32_t candidates[] = {1, 2, 2};
    int seen[4] = {};
    // For each seed the test first draws the expected pick with RandomInt(3) and the first strike
    // with RandomInt(32), then reseeds so StartEncounter draws the same numbers in that order.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SeedRandom(seed);
        const int pick = RandomInt(3);
        const bool first = RandomInt(32) == 0;
        SeedRandom(seed);
        hero.EncounterPending = true;
        hero.StartEncounter();
        EXPECT_FALSE(hero.EncounterPending);
        ASSERT_EQ(battles.size(), seed);
        EXPECT_EQ(battles.back().TroopId, candidates[pick]);
        EXPECT_EQ(battles.back().FirstStrike, first);
        ++seen[battles.back().TroopId];
    }
    EXPECT_GT(seen[1], 0);
    // Troop 2 fills two of the three slots, so over 40 seeds it turns up more often than troop 1.
    EXPECT_GT(seen[2], seen[1]);
    EXPECT_EQ(seen[3], 0);
    EXPECT_EQ(battles.back().BackdropName, "Grass");
    EXPECT_EQ(battles.back().TerrainId, 1);
    EXPECT_TRUE(battles.back().CanEscape);
    EXPECT_FALSE(battles.back().CanLose);

    // A backdrop of the map tree wins over the terrain's.
    GameSystem->BattleBackdrop = "Cave";
    hero.StartEncounter();
    EXPECT_EQ(battles.back().BackdropName, "Cave");
    EXPECT_EQ(battles.back().TerrainId, 0);

    // No troop for this terrain: the pending encounter ends without a battle.
    for (int32_t id : {1, 2}) database.Troops().ByID(id).TerrainSet = {0};
    hero.EncounterPending = true;
    const size_t before = battles.size();
    // The frame handles the pending flag by itself, and the scene stays 0.
    Frame();
    EXPECT_FALSE(hero.EncounterPending);
    EXPECT_EQ(battles.size(), before);
    EXPECT_EQ(GameSystem->Scene, 0);
}

// ---- Menu and triggers ----

TEST_F(Hero, CancelCallsTheMenuOnlyWhenAllowed)
{
    hero.SetPosition(1, 5, 5);
    bool message = false, script = false;
    // Both blockers are hooks read at the press, and each case below clears one of the four
    // conditions.
    hero.Hooks.MessageShowing = [&] { return message; };
    map.MapScriptRunning = [&] { return script; };
    const struct {
        bool Allowed, Message, Script, Calls;
    } cases[] = {
        {false, false, false, false},
        {true, true, false, false},
        {true, false, true, false},
        {true, false, false, true},
    };
    // The menu is called only when it is allowed and no message is showing and no map script is
    // running.
    for (const auto& c : cases) {
        GameSystem->MenuAllowed = c.Allowed;
        message = c.Message;
        script = c.Script;
        hero.MenuCalling = false;
        Press(ibCancel);
        EXPECT_EQ(hero.MenuCalling, c.Calls);
    }
    message = false;
    hero.Pattern = 0;
    // The frame after the call switches the scene to the menu, clears MenuCalling and sets Pattern
    // to 1.
    Frame();
    EXPECT_EQ(GameSystem->Scene, kSceneMenu);
    EXPECT_FALSE(hero.MenuCalling);
    EXPECT_EQ(hero.Pattern, 1);
}

TEST_F(Hero, TheDecisionKeyReachesAcrossThreeCountersButNotFour)
{
    // Counter columns start at x = 6, and the event sits just past the last one, at 9 or 10, in
    // line with the hero at 5.
    for (int counters : {3, 4}) {
        events.Clear();
        events.Started.clear();
        Layout(40, 30);
        for (int x = 6; x < 6 + counters; ++x)
            for (int y = 0; y < 30; ++y) file.UpperLayer.SetTile(x, y, kCounter);
        events.Place(7, 6 + counters, 7, 1, 0);
        hero.SetPosition(1, 5, 7);
        Face(dirRight);
        Press(ibDecision);
        // Started records each event id with whether the action key started it: three counters let
        // the decision key reach event 7, four do not.
        if (counters == 3) EXPECT_EQ(events.Started, (std::vector<std::pair<int, bool>>{{7, true}}));
        else EXPECT_TRUE(events.Started.empty());
    }
}

TEST_F(Hero, TouchEventsStartOnABlockedStepAndOnArrival)
{
    events.Place(1, 6, 7, 1, 1);   // in the way, touch
    events.Place(2, 5, 8, 0, 2);   // below the hero's layer, touched by the hero
    events.Place(3, 5, 8, 0, 0);   // action key only
    events.Place(4, 5, 6, 1, 5);   // no page
    hero.SetPosition(1, 5, 7);
    input.Dir4 = 6;
    // In each of the three frames the step right is blocked by event 1, which is started again
    // each time and not by the action key.
    Frames(3);
    EXPECT_EQ(hero.X, 5);
    EXPECT_EQ(events.Started, (std::vector<std::pair<int, bool>>{{1, false}, {1, false}, {1, false}}));
    events.Started.clear();
    input.Dir4 = 2;
    // Moving down onto (5, 8) starts event 2 on arrival, while event 3 on the same tile waits for
    // the action key.
    Frames(8);
    EXPECT_EQ(hero.Y, 8);
    EXPECT_EQ(events.Started, (std::vector<std::pair<int, bool>>{{2, false}}));
    // An event on its way to start holds the hero.
    events.Started.clear();
    events.Pending = true;
    input.Dir4 = 8;
    Frames(3);
    EXPECT_EQ(hero.Y, 8);
    events.Pending = false;
    // Nothing starts for an event without a page.
    Frames(20);
    EXPECT_EQ(hero.Y, 7);
    for (const auto& [id, byAction] : events.Started) EXPECT_NE(id, 4);
}

TEST_F(Hero, TerrainDamageHurtsAndFlashes)
{
    // The first step begins with an empty party, so only StepCount moves.
    database.Terrains().ByID(1).Damage = 5;
    int flashes = 0;
    hero.Hooks.FlashScreen = [&](int r, int g, int b, int strength, int frames) {
        EXPECT_EQ(r, 31);
        EXPECT_EQ(g, 10);
        EXPECT_EQ(b, 10);
        EXPECT_EQ(strength, 20);
        EXPECT_EQ(frames, 6);
        ++flashes;
    };
    hero.SetPosition(1, 5, 7);
    input.Dir4 = 6;
    Frame();
    EXPECT_EQ(flashes, 0);  // no party member to hurt
    EXPECT_EQ(PartyInfo->StepCount, 1);

    database.Actors().Add(2);
    save.Players().ResetAll();
    // The two members stand at 50 and 3 of 100 HP; one hit of 5 leaves 45 and 1.
    PartyInfo->AddMember(1);
    PartyInfo->AddMember(2);
    for (int i = 0; i < 2; ++i) {
        PartyInfo->MemberAt(i)->MaxHPBonus = 100;
        PartyInfo->MemberAt(i)->HP = 50;
    }
    PartyInfo->MemberAt(1)->HP = 3;
    Frames(8);  // one more step
    EXPECT_EQ(hero.X, 7);
    EXPECT_EQ(flashes, 2);
    EXPECT_EQ(PartyInfo->MemberAt(0)->HP, 45);
    EXPECT_EQ(PartyInfo->MemberAt(1)->HP, 1);  // a step never knocks out
    // A negative damage heals each member by 4, to 49 and 5, with no flash.
    database.Terrains().ByID(1).Damage = -4;
    Frames(8);
    EXPECT_EQ(flashes, 2);
    EXPECT_EQ(PartyInfo->MemberAt(0)->HP, 49);
    EXPECT_EQ(PartyInfo->MemberAt(1)->HP, 5);
    EXPECT_EQ(PartyInfo->StepCount, 3);
}

// ---- Map changes and saving ----

class MapChange : public Hero {
protected:
    MapChange()
    {
        // The map files go into a temporary game directory, so that SetPosition can load them.
        Process().GameDir = dir.Path();
        // Map 1 sets the music, teleport and backdrop by its own entries, map 2 is its child in
        // music mode imFirst, and map 3 leaves every mode at its default.
        TDADIVEZIVTItem& first = tree.ByID(1);
        first.MusicMode = imSecond;
        first.MapMusic.FileName = "Field";
        first.TeleportMode = imSecond;
        first.BackdropMode = imSecond;
        first.BackdropName = "Plains";
        TDADIVEZIVTItem& inner = tree.Add(2);
        inner.EntryKind = mkMap;
        inner.ParentID = 1;
        inner.MusicMode = imFirst;
        TDADIVEZIVTItem& other = tree.Add(3);
        other.EntryKind = mkMap;
        for (int id = 1; id <= 3; ++id) {
            TLcfMap m;
            m.Width = 30;
            m.Height = 20;
            m.LowerLayer.ResizeLayer(30, 20);
            m.UpperLayer.ResizeLayer(30, 20);
            // MapSaveCount 11, 12 and 13 mark which file was read; the hero's SavedMapCount later
            // shows 11.
            m.MapSaveCount = 10 + id;
            WriteMap(dir.Path(), id, m);
        }
        // With MapID at 0, the first SetPosition in each test is a change of map.
        hero.MapID = 0;
    }
    test::TTempDir dir;
};

TEST_F(MapChange, EnteringAMapAppliesItsMusicPermissionsAndBackdrop)
{
    GameSystem->EscapeAllowed = false;
    hero.SetPosition(1, 3, 3);
    EXPECT_EQ(file.ID, 1);
    EXPECT_EQ(GameSystem->CurrentMusic.FileName, "Field");
    EXPECT_FALSE(GameSystem->TeleportAllowed);
    EXPECT_FALSE(GameSystem->EscapeAllowed);  // no entry says: kept
    EXPECT_TRUE(GameSystem->SaveAllowed);
    EXPECT_EQ(GameSystem->BattleBackdrop, "Plains");
    EXPECT_EQ(hero.PanX, TLcfgParty::kPanX);

    GameSystem->CurrentMusic.FileName = "Town";
    hero.SetPosition(2, 3, 3);  // music mode 1: the music plays on
    EXPECT_EQ(GameSystem->CurrentMusic.FileName, "Town");
    EXPECT_FALSE(GameSystem->TeleportAllowed);

    GameSystem->TeleportAllowed = true;
    hero.SetPosition(3, 3, 3);  // all modes 0: every flag kept
    EXPECT_TRUE(GameSystem->TeleportAllowed);
    EXPECT_EQ(GameSystem->BattleBackdrop, "Plains");

    // In a vehicle the map's music only becomes the music to return to.
    hero.InVehicle = true;
    hero.VehicleKind = 1;
    hero.SetPosition(1, 4, 4);
    EXPECT_EQ(GameSystem->CurrentMusic.FileName, "Town");
    EXPECT_EQ(GameSystem->VehicleReturnMusic.FileName, "Field");
    EXPECT_EQ(boat.MapID, 1);
    EXPECT_EQ(boat.X, 4);
}

TEST_F(MapChange, ChunksRoundTripAndALoadKeepsThePan)
{
    hero.SetPosition(1, 10, 10);
    boat.SetPosition(1, 2, 2);
    // Speed 6 moves 128 per frame, so ten frames are more than enough for the 3 tiles, or 768
    // units, of pan.
    hero.ScrollCamera(1, 3, 6);
    Frames(10);
    ASSERT_EQ(hero.PanX, TLcfgParty::kPanX - 768);
    // The tile substitution and the chip set override give the map section content to round-trip.
    map.ReplaceTile(0, 1, 2);
    map.ChipSetOverride = 2;
    hero.EncounterCounter = 77;
    std::vector<std::vector<uint8_t>> sections;
    // Sections 104 to 107 and 111 are the hero, the three vehicles and the map, as the WorldState
    // test checks.
    for (int s : {104, 105, 106, 107, 111}) sections.push_back(world.Section(s)->SaveToBytes());
    EXPECT_EQ(hero.SavedMapCount, 11);
    const int cameraX = map.CameraX();

    // After the Reset and the move to map 3, the load itself has to bring back map 1 and the pan.
    world.Reset();
    hero.SetPosition(3, 1, 1);
    int i = 0;
    for (int s : {104, 105, 106, 107, 111}) LoadBytes(*world.Section(s), sections[static_cast<size_t>(i++)]);
    EXPECT_EQ(file.ID, 1);  // the hero's map entered again
    EXPECT_EQ(hero.PanX, TLcfgParty::kPanX - 768);
    EXPECT_EQ(map.CameraX(), cameraX);
    EXPECT_EQ(map.LowerSubstitution[1], 2);
    EXPECT_EQ(&map.ChipSetRecord(), &database.ChipSets().ByID(2));
    EXPECT_EQ(boat.X, 2);
    i = 0;
    // Saving again yields the same bytes for every section.
    for (int s : {104, 105, 106, 107, 111})
        EXPECT_EQ(world.Section(s)->SaveToBytes(), sections[static_cast<size_t>(i++)]) << s;
}

TEST_F(MapChange, ASavedVehicleKindThatNamesNoVehicleLoadsOnFoot)
{
    hero.SetPosition(1, 5, 5);
    // Kinds 7, -1 and 0 name no vehicle; loading clears InVehicle and Flying and sets the kind to
    // 0.
    for (int kind : {7, -1, 0}) {
        TLcfgParty saved;
        saved.MapID = 1;
        saved.InVehicle = true;
        saved.VehicleKind = kind;
        saved.Flying = true;
        LoadBytes(hero, saved.SaveToBytes());
        EXPECT_FALSE(hero.InVehicle) << kind;
        EXPECT_EQ(hero.VehicleKind, 0) << kind;
        EXPECT_FALSE(hero.Flying) << kind;
        Frames(2);  // nothing to follow
    }
}

TEST(WorldState, TheGameStateResetsEveryWorldObjectAndServesTheirSections)
{
    TDADIVEZIVT tree;
    MapTree = &tree;
    tree.StartPositions.Positions[1] = {2, 5, 6};
    TLcfgSaveData save;
    auto owned = std::make_unique<TLcfgWorldState>();
    TLcfgWorldState& world = *owned;
    // The save data takes ownership of the world state, while the test keeps a reference to it.
    save.AttachWorld(std::move(owned));
    world.Hero().PanX = 5;
    world.Hero().InVehicle = true;
    world.Vehicle(1).X = 40;
    world.Map().ReplaceTile(0, 1, 2);
    // Reset restores the pan default, speed 4, the boat at start position 1 (map 2 at (5, 6)), and
    // substitution 1 for tile 1.
    world.Reset();
    EXPECT_EQ(world.Hero().PanX, TLcfgParty::kPanX);
    EXPECT_EQ(world.Hero().MoveSpeed, 4);
    EXPECT_EQ(world.Vehicle(1).X, 5);
    EXPECT_EQ(world.Vehicle(1).MapID, 2);
    EXPECT_EQ(world.Map().LowerSubstitution[1], 1);
    // A hook is installed on BattlerServices, and after the Reset it reports that the hero is in
    // no vehicle.
    ASSERT_TRUE(BattlerServices.InVehicle);
    EXPECT_FALSE(BattlerServices.InVehicle());
    const TCatalogBaseItem* want[] = {&world.Hero(), &world.Vehicle(1), &world.Vehicle(2), &world.Vehicle(3),
                                      &world.Map()};
    int i = 0;
    for (int s : {104, 105, 106, 107, 111}) EXPECT_EQ(save.World()->Section(s), want[i++]) << s;
    // 108 is not among the world's sections, so the lookup returns null.
    EXPECT_EQ(save.World()->Section(108), nullptr);
    MapTree = nullptr;
}

}  // namespace
}  // namespace lumina
