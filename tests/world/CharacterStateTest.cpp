// Map characters' own state: animation of the six types, the flash, the stop counter, bush depth and
// terrain, values from saves outside their ranges, the saved chunks and the dump fields.
#include "data/ChunkBytes.h"
#include "data/LD_Ground.h"
#include "state/LGD_System.h"
#include "support/world/GridMap.h"
#include "world/LGD_Character.h"

#include <gtest/gtest.h>

#include <string>

namespace lumina {
namespace {

using test::TGridMap;
using test::TRouteCharacter;

// Pattern (or, for type 5, facing) after each of 40 Animate calls, as digits.
std::string Animate40(int type, bool moving, int speed, int pattern, bool jumping = false, bool stopped = false)
{
    // A fresh character for each call, so AnimCount and the facing start from their cleared
    // values, with the facing down.
    TRouteCharacter c;
    c.AnimationType = static_cast<uint8_t>(type);
    c.MoveSpeed = speed;
    c.Pattern = pattern;
    c.Jumping = jumping;
    c.AnimationStopped = stopped;
    std::string out;
    for (int frame = 0; frame < 40; ++frame) {
        // Moving holds StopCount at 0; standing lets it climb 1, 2, 3 and so on, as it would frame
        // by frame.
        c.StopCount = moving ? 0 : frame + 1;
        c.Animate();
        // Spin turns the facing rather than the pattern, so for that type the facing is recorded;
        // down shows as 2.
        out += static_cast<char>('0' + (type == atSpin ? c.Facing : c.Pattern));
    }
    return out;
}

TEST(Animate, FortyFramesOfEveryType)
{
    // Frames per change: normal walks every 6 at speed 4 and every 12 at speed 1. Standing changes
    // once, after 8 frames at speed 4, 5 at speed 6 and 16 at speed 1. Stepping stands every 8 at
    // speed 4 and every 16 at speed 1, and walks every 4 at speed 6. A jump freezes the pattern,
    // and a stopped stepping animation shows pattern 1 from the first frame.
    const struct {
        int Type;
        bool Moving;
        int Speed, Pattern;
        const char* Expected;
        bool Jumping = false;
        bool Stopped = false;
    } cases[] = {
        // Normal, walking at speed 4: a frame change every 6 frames.
        {atNormal, true, 4, 1, "1111122222233333300000011111122222233333"},
        // Normal, standing at speed 4 on pattern 0: one change after 8 frames, then it stays on 1.
        {atNormal, false, 4, 0, "0000000111111111111111111111111111111111"},
        {atNormal, false, 4, 1, "1111111111111111111111111111111111111111"},
        {atNormal, false, 6, 2, "2222233333333333333333333333333333333333"},
        {atNormal, true, 4, 1, "1111111111111111111111111111111111111111", true},
        // Fixed direction animates like normal; at speed 1 walking every 12 frames.
        {atFixedDirection, true, 1, 1, "1111111111122222222222233333333333300000"},
        {atFixedDirection, false, 1, 0, "0000000000000001111111111111111111111111"},
        // Stepping: standing changes every AnimStep frames, walking every AnimWalk.
        {atStepping, false, 4, 1, "1111111222222223333333300000000111111112"},
        {atStepping, true, 6, 1, "1112222333300001111222233330000111122223"},
        {atStepping, false, 4, 0, "1111111111111111111111111111111111111111", false, true},
        {atFixedDirectionStepping, false, 1, 1, "1111111111111112222222222222222333333333"},
        // Fixed graphic: nothing.
        {atFixedGraphic, true, 4, 0, "0000000000000000000000000000000000000000"},
        {atFixedGraphic, false, 4, 3, "3333333333333333333333333333333333333333"},
        // Spin: the facing turns clockwise every AnimSpin frames (from down).
        {atSpin, false, 4, 1, "2222222333333330000000011111111222222223"},
        {atSpin, true, 6, 1, "2223333000011112222333300001111222233330"},
    };
    for (const auto& t : cases)
        EXPECT_EQ(Animate40(t.Type, t.Moving, t.Speed, t.Pattern, t.Jumping, t.Stopped), t.Expected)
            << "type " << t.Type << (t.Moving ? " moving" : " standing") << " speed " << t.Speed;
}

TEST(Animate, ThroughUpdateAStepCountsAsMovingToItsEnd)
{
    TGridMap map(20, 15);
    TRouteCharacter c;
    map.Add(c);
    c.X = 5;
    c.Y = 5;
    c.MoveSpeed = 1;  // 64 frames a tile, a frame change every 12 while moving
    c.StopCount = 40;
    c.Move(dirRight);
    // From the step's first frame the count of 40 drops to 0 and stays there, since a step under
    // way counts as moving.
    for (int frame = 0; frame < 63; ++frame) {
        map.RunFrame();
        EXPECT_EQ(c.StopCount, 0) << frame;
    }
    // Pattern 1 plus one change per 12 frames: 63 / 12 = 5 changes, and (1 + 5) % 4 = 2.
    EXPECT_EQ(c.Pattern, (1 + 63 / 12) % 4);
    map.RunFrame();
    EXPECT_EQ(c.MoveRemain, 0);
    EXPECT_EQ(c.StopCount, 0) << "the frame that ends the step";
    map.RunFrame();
    EXPECT_EQ(c.StopCount, 1);
}

TEST(Update, StopCountWhileAScriptRuns)
{
    TLcfgSystem system;
    TLcfgSystem* saved = GameSystem;
    GameSystem = &system;
    TGridMap map(20, 15);
    TRouteCharacter c;
    map.Add(c);
    // The count climbs unless a script runs without MessageEventsMove or the character is
    // executing. A forced route keeps counting under a script, and a count of 0 still rises to 1.
    const struct {
        bool Script, EventsMove, Executing, Forced;
        int StopCountBefore, After;
    } cases[] = {
        {false, false, false, false, 3, 4}, {true, false, false, false, 3, 3}, {true, true, false, false, 3, 4},
        {false, false, true, false, 3, 3},  {true, false, false, true, 3, 4},  {true, false, true, false, 0, 1},
    };
    for (const auto& t : cases) {
        map.Script = t.Script;
        system.MessageEventsMove = t.EventsMove;
        c.Executing = t.Executing;
        c.RouteForced = t.Forced;
        c.StopCount = t.StopCountBefore;
        // A limit of 1000 keeps the count far below it, so the frame only counts and never acts.
        c.StopLimit = 1000;
        map.RunFrame();
        EXPECT_EQ(c.StopCount, t.After) << t.Script << t.EventsMove << t.Executing << t.Forced;
    }
    GameSystem = saved;
}

TEST(Flash, FallsToZeroOnItsLastFrame)
{
    TGridMap map(20, 15);
    TRouteCharacter c;
    map.Add(c);
    // A level of 30 over 3 frames falls by 10 a frame: 20, then 10, then 0 on the last frame, and
    // it stays at 0 once FlashFrames is spent.
    c.SetFlash(31, 10, 0, 30, 3);
    std::vector<double> levels;
    for (int frame = 0; frame < 4; ++frame) {
        map.RunFrame();
        levels.push_back(c.FlashLevel);
    }
    EXPECT_EQ(levels, (std::vector<double>{20, 10, 0, 0}));
    EXPECT_EQ(c.FlashFrames, 0);
    c.SetFlash(31, 10, 0, 30, -5);  // from a save: ends at once instead of dividing by zero
    map.RunFrame();
    EXPECT_EQ(c.FlashLevel, 0);
}

TEST(Terrain, BushDepthOnlyOnTheGroundAtTheHerosLevel)
{
    TLcfGround grounds;
    grounds.Add(1);
    // Ground 4 carries a bush depth of 2; ground 1 keeps its default, which the tile at (6, 5)
    // later shows as 0.
    grounds.Add(4).BushDepth = 2;
    TLcfGround* saved = LcfGround;
    LcfGround = &grounds;
    TGridMap map(20, 15);
    TRouteCharacter c;
    map.Add(c);
    const int bush = map.LowerChip(3, 15);
    // Terrain is looked up by the tile's group, so every tile of the bush chip's group maps to
    // ground 4.
    map.ChipSet.Terrain[static_cast<size_t>(TileGroup(bush))] = 4;
    map.SetLower(5, 5, bush);
    c.X = 5;
    c.Y = 5;
    EXPECT_EQ(c.TerrainID(), 4);
    EXPECT_EQ(c.BushDepth(), 2);
    // Layer 2 is off the hero's level, so there is no bush; flying and jumping then take it away
    // in the same way.
    c.Layer = 2;
    EXPECT_EQ(c.BushDepth(), 0);
    c.Layer = 1;
    c.Flying = true;
    EXPECT_EQ(c.BushDepth(), 0);
    c.Flying = false;
    c.Jumping = true;
    EXPECT_EQ(c.BushDepth(), 0);
    c.Jumping = false;
    c.X = 6;
    // The neighbouring tile (6, 5) was never set and reports terrain 1, which has no depth.
    EXPECT_EQ(c.TerrainID(), 1);
    EXPECT_EQ(c.BushDepth(), 0);
    map.ChipSet.Terrain[18] = 9;  // a terrain the database lacks
    EXPECT_EQ(c.BushDepth(), 0);
    // LcfGround is global; putting the old one back keeps later tests off this local database.
    LcfGround = saved;
}

TEST(SavedValues, OutOfRangeValuesAreClampedWhereUsedAndKept)
{
    TGridMap map(20, 15);
    TRouteCharacter c;
    map.Add(c);
    c.X = 5;
    c.Y = 5;
    // Speed 40 and frequency −3 lie outside 1 to 6 and 1 to 8, as values read from a save can.
    c.MoveSpeed = 40;
    c.MoveFrequency = -3;
    c.Move(dirRight);
    map.RunFrame();
    // Clamped to 6 for the step, the speed covers 128 of the tile's 256 in one frame, while the
    // field itself keeps 40.
    EXPECT_EQ(c.MoveRemain, 256 - 128) << "speed 6";
    EXPECT_EQ(c.MoveSpeed, 40);
    TLcfMoveRouteItem turn;
    turn.Code = 16;
    c.SetForcedRoute(std::span(&turn, 1), 0, true, false);
    // The forced frequency 0 is used as 1, whose wait is 256, while MoveFrequency stores the 0 as
    // passed.
    EXPECT_EQ(c.StopLimit, 256) << "frequency 1";
    EXPECT_EQ(c.MoveFrequency, 0);
    c.RouteIndex = 77;  // a route index past the route is its end
    c.MoveRemain = 1;
    // AdvanceStep(5) finishes the last unit of the step, and the route read at index 77 counts as
    // ended: RouteDone is set and the index goes back to 0.
    c.AdvanceStep(5);
    EXPECT_TRUE(c.RouteDone);
    EXPECT_EQ(c.RouteIndex, 0);
    c.Pattern = 2147483647;
    c.StopCount = 0;
    c.AnimCount = 100;
    // With AnimCount at 100 this call changes the pattern, and from the largest int it wraps to 0
    // without overflowing.
    c.Animate();
    EXPECT_EQ(c.Pattern, 0);
    c.MoveRemain = -40;  // a negative remainder counts as standing: the route goes on
    c.Facing = dirRight;
    c.StopCount = 5;
    c.StopLimit = 0;
    c.Updated = false;
    c.Update();
    // Update treats the −40 as standing and runs the forced route's quarter turn from right to
    // down, leaving the remainder as it was.
    EXPECT_EQ(c.Facing, dirDown);
    EXPECT_EQ(c.MoveRemain, -40);
    c.X = 2147483647;
    c.MoveRemain = 0;
    // A step right from the largest int is refused: no step starts and X does not wrap.
    c.Move(dirRight);
    EXPECT_EQ(c.MoveRemain, 0);
    EXPECT_EQ(c.X, 2147483647);
}

TEST(Hidden, HidingTakesThroughFromTheRoute)
{
    TRouteCharacter c;
    c.Through = true;
    // Hiding sets Through from RouteThrough, which is false here; showing again does the same with
    // RouteThrough true.
    c.SetHidden(true);
    EXPECT_TRUE(c.Hidden);
    EXPECT_FALSE(c.Through) << "Through follows RouteThrough";
    c.RouteThrough = true;
    c.SetHidden(false);
    EXPECT_FALSE(c.Hidden);
    EXPECT_TRUE(c.Through);
}

TEST(NearScreen, InclusiveBorders)
{
    TGridMap map(40, 30);
    TRouteCharacter c;
    map.Add(c);
    const struct {
        int CameraX, CameraY;
        bool Near;
    } cases[] = {
        {0, 0, true},
        {(8 + 32) * 16, 0, true},        // ScreenX −32
        {(8 + 33) * 16, 0, false},       // −33
        {(8 - 352) * 16, 0, true},       // 352
        {(8 - 353) * 16, 0, false},
        {0, (16 + 32) * 16, true},       // ScreenY −32
        {0, (16 + 33) * 16, false},
        {0, (16 - 272) * 16, true},      // 272
        {0, (16 - 273) * 16, false},
    };
    // The cases put ScreenX at 8 − CameraX / 16 and ScreenY at 16 − CameraY / 16. Near means
    // ScreenX in −32 to 352 and ScreenY in −32 to 272, both ends included.
    for (const auto& t : cases) {
        map.Camera = {t.CameraX, t.CameraY};
        EXPECT_EQ(c.IsNearScreen(), t.Near) << c.ScreenX() << "," << c.ScreenY();
    }
}

// ---- Chunks ----

TEST(Chunks, ClearedCharacterWritesOnlyTheAlwaysWrittenChunks)
{
    TRouteCharacter c;
    // A cleared character writes just these nine chunks; the others are left out while their
    // fields hold defaults.
    EXPECT_EQ(ChunkIds(c.SaveToBytes()), (std::vector<int32_t>{11, 12, 13, 21, 22, 33, 35, 37, 41}));
    EXPECT_EQ(c.Direction, dirDown);
    EXPECT_EQ(c.Facing, dirDown);
    EXPECT_EQ(c.Layer, 1);
    EXPECT_EQ(c.MoveSpeed, 3);
    EXPECT_EQ(c.Pattern, 1);
    EXPECT_EQ(c.MoveFrequency, 2);
    EXPECT_EQ(c.SavedFrequency, 2);
    EXPECT_EQ(c.FlashRed, 100);
    EXPECT_TRUE(c.Active);
}

TEST(Chunks, EveryFieldOffItsDefaultRoundTripsByteForByte)
{
    TRouteCharacter c;
    c.Active = false;
    c.MapID = 12;
    c.X = -3;
    c.Y = 70000;
    c.Direction = 7;
    c.Facing = 3;
    c.Pattern = 0;
    c.Transparency = 5;
    c.MoveRemain = 128;
    c.MoveFrequency = 9;  // kept as read
    c.Layer = 2;
    c.OverlapForbidden = true;
    c.AnimationType = atSpin;
    c.DirectionFixed = true;
    c.MoveSpeed = 6;
    c.ForcedRoute.Commands.resize(4);
    c.ForcedRoute.Commands[0].Code = 32;
    c.ForcedRoute.Commands[0].SwitchID = 300;
    c.ForcedRoute.Commands[1].Code = 34;
    c.ForcedRoute.Commands[1].CharSetName = "Actor\x82\xa0";
    c.ForcedRoute.Commands[1].CharSetIndex = 5;
    c.ForcedRoute.Commands[2].Code = 35;
    c.ForcedRoute.Commands[2].SoundName = "Door";
    c.ForcedRoute.Commands[2].Volume = 80;
    c.ForcedRoute.Commands[2].Tempo = 120;
    c.ForcedRoute.Commands[2].Balance = 30;
    c.ForcedRoute.Commands[3].Code = 1;
    c.ForcedRoute.Repeat = false;
    c.ForcedRoute.SkipBlocked = true;
    c.RouteForced = true;
    c.RouteIndex = 2;
    c.RouteDone = true;
    c.Hidden = true;
    c.RouteThrough = true;
    c.AnimationStopped = true;
    c.Through = true;
    c.StopCount = 65535;
    c.AnimCount = 4;
    c.StopLimit = -1;
    c.Jumping = true;
    c.JumpFromX = -1;
    c.JumpFromY = 4;
    c.Executing = true;
    c.Flying = true;
    c.CharSetName = "Hero";
    c.CharSetIndex = 9;
    c.Updated = true;
    c.FlashRed = 31;
    c.FlashGreen = 0;
    c.FlashBlue = 15;
    c.FlashLevel = 12.5;
    c.FlashFrames = 20;
    const std::vector<uint8_t> bytes = c.SaveToBytes();
    // Moving every field off its default adds the remaining chunks, 39 ids in all.
    EXPECT_EQ(ChunkIds(bytes), (std::vector<int32_t>{1,  11, 12, 13, 21, 22, 23, 24, 31, 32, 33, 34, 35, 36,
                                                     37, 41, 42, 43, 44, 46, 47, 48, 51, 52, 53, 54, 61, 62,
                                                     63, 71, 72, 73, 74, 75, 81, 82, 83, 84, 85}));
    TRouteCharacter copy;
    LoadBytes(copy, bytes);
    // Loading and saving again must give the same bytes, so no field is lost or rewritten; Y 70000
    // and frequency 9 come back as written.
    EXPECT_EQ(copy.SaveToBytes(), bytes);
    EXPECT_EQ(copy.ForcedRoute.Commands, c.ForcedRoute.Commands);
    EXPECT_EQ(copy.FlashLevel, 12.5);
    EXPECT_EQ(copy.Y, 70000);
    EXPECT_EQ(copy.MoveFrequency, 9);
    EXPECT_EQ(RoundTrip(copy), bytes);
}

// ---- Dump ----

TEST(Dump, CharacterFields)
{
    TGridMap map(20, 15);
    TRouteCharacter c;
    map.Add(c);
    c.X = 4;
    c.Y = 3;
    c.MoveSpeed = 4;
    // At speed 4 one frame covers 32 of the step's 256, so X already reads 5 while 224 remain.
    c.Move(dirRight);
    map.RunFrame();
    TJsonWriter j;
    j.BeginObject();
    c.WriteDumpFields(j);
    j.EndObject();
    // ScreenX 74 = 5 × 16 + 8 − 224 / 16, and ScreenY 64 = 3 × 16 + 16.
    EXPECT_EQ(j.Text(), R"({"x":5,"y":3,"direction":1,"facing":1,"pattern":1,"moving":224,"jumping":false,)"
                        R"("screen_x":74,"screen_y":64,"layer":1,"through":false,"active":true})");
}

}  // namespace
}  // namespace lumina
