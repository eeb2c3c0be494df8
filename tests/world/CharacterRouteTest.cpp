// The move-route runner: every command code, skipping and retrying blocked moves, the turn-only loop,
// jumps with their look-ahead, switches with the page refresh, and forced routes.
#include "data/ChunkBytes.h"
#include "platform/Random.h"
#include "state/LGD_System.h"
#include "support/world/GridMap.h"
#include "world/LGD_Character.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace lumina {
namespace {

using test::TGridMap;
using test::TRouteCharacter;

// Builds a command with only its code set; every other field keeps its default, which is all a
// command without arguments needs.
TLcfMoveRouteItem Code(int code)
{
    TLcfMoveRouteItem item;
    item.Code = code;
    return item;
}

// Codes 32 and 33 take the switch they turn on or off from SwitchID, and the checks read that
// switch back through GameSystem.
TLcfMoveRouteItem SwitchCommand(int code, int switchId)
{
    TLcfMoveRouteItem item = Code(code);
    item.SwitchID = switchId;
    return item;
}

// Code 34 sets the character's graphic from the sheet name and index carried here, as the
// EveryCommandCode check confirms.
TLcfMoveRouteItem Graphic(const char* name, int index)
{
    TLcfMoveRouteItem item = Code(34);
    item.CharSetName = name;
    item.CharSetIndex = index;
    return item;
}

// A route built in place (routes are records and do not move).
struct TTestRoute : TLcfMoveRoute {
    // Repeat and SkipBlocked default to false, so a route built from commands alone runs once and
    // waits on a blocked move instead of passing it.
    explicit TTestRoute(std::vector<TLcfMoveRouteItem> commands, bool repeat = false, bool skip = false)
    {
        Commands = std::move(commands);
        Repeat = repeat;
        SkipBlocked = skip;
    }
};

class Runner : public testing::Test {
protected:
    // The runner reads and writes switches through the global GameSystem, so each test points it
    // at its own system and TearDown puts the previous one back.
    void SetUp() override
    {
        saved = GameSystem;
        GameSystem = &system;
        map.Add(c);
        // The hero stands four tiles right of the character on its row, which makes the
        // hero-relative codes fixed: 9 and 21 end facing right, 10 and 22 end facing left.
        map.Hero = {9, 5};
        Reset();
    }
    void TearDown() override { GameSystem = saved; }
    // At (5, 5) moving right but facing down, frequency 4 (wait 32), ready to run.
    void Reset()
    {
        // Clear comes first so whatever an earlier case changed (speed, through, transparency,
        // graphic) is back at its default before the fixed values go in.
        c.Clear();
        c.X = 5;
        c.Y = 5;
        c.Direction = dirRight;
        c.Facing = dirDown;
        c.MoveFrequency = 4;
        c.StopCount = 5;
        c.StopLimit = 0;
    }

    TLcfgSystem system;
    TLcfgSystem* saved = nullptr;
    TGridMap map{20, 15};
    TRouteCharacter c{1};
};

TEST_F(Runner, EveryCommandCode)
{
    using TCheck = std::function<bool(const TLcfgCharacter&)>;
    // A check that always passes, for commands whose whole effect shows in the shared columns.
    const TCheck none = [](const TLcfgCharacter&) { return true; };
    // Each row holds the command, then the Direction, Facing, route index, StopLimit and StopCount
    // expected after one call, and one extra check.
    const struct {
        TLcfMoveRouteItem Command;
        int Direction, Facing, Index, StopLimit, StopCount;
        TCheck Check;
    } cases[] = {
        {Code(0), dirUp, dirUp, 1, 32, 5, [](auto& c) { return c.Y == 4 && c.MoveRemain == 256; }},
        {Code(1), dirRight, dirRight, 1, 32, 5, [](auto& c) { return c.X == 6; }},
        {Code(2), dirDown, dirDown, 1, 32, 5, [](auto& c) { return c.Y == 6; }},
        {Code(3), dirLeft, dirLeft, 1, 32, 5, [](auto& c) { return c.X == 4; }},
        {Code(4), dirUpRight, dirUp, 1, 32, 5, [](auto& c) { return c.X == 6 && c.Y == 4; }},
        {Code(5), dirDownRight, dirDown, 1, 32, 5, [](auto& c) { return c.X == 6 && c.Y == 6; }},
        {Code(6), dirDownLeft, dirDown, 1, 32, 5, [](auto& c) { return c.X == 4 && c.Y == 6; }},
        {Code(7), dirUpLeft, dirUp, 1, 32, 5, [](auto& c) { return c.X == 4 && c.Y == 4; }},
        {Code(9), dirRight, dirRight, 1, 32, 5, [](auto& c) { return c.X == 6; }},
        {Code(10), dirLeft, dirLeft, 1, 32, 5, [](auto& c) { return c.X == 4; }},
        {Code(11), dirRight, dirDown, 1, 32, 5, [](auto& c) { return c.X == 6; }},
        {Code(12), dirUp, dirUp, 1, 16, 0, [](auto& c) { return c.MoveRemain == 0; }},
        {Code(13), dirRight, dirRight, 1, 16, 0, none},
        {Code(14), dirDown, dirDown, 1, 16, 0, none},
        {Code(15), dirLeft, dirLeft, 1, 16, 0, none},
        {Code(16), dirLeft, dirLeft, 1, 16, 0, none},
        {Code(17), dirRight, dirRight, 1, 16, 0, none},
        {Code(18), dirUp, dirUp, 1, 16, 0, none},
        {Code(21), dirRight, dirRight, 1, 16, 0, none},
        {Code(22), dirLeft, dirLeft, 1, 16, 0, none},
        {Code(23), dirRight, dirDown, 1, 36, 0, none},
        {Code(24), dirRight, dirDown, 1, 0, 5, [](auto& c) { return !c.Jumping && c.MoveRemain == 0; }},
        {Code(25), dirRight, dirDown, 1, 0, 5, none},
        {Code(26), dirRight, dirDown, 1, 0, 5, [](auto& c) { return c.DirectionFixed; }},
        {Code(28), dirRight, dirDown, 1, 0, 5, [](auto& c) { return c.MoveSpeed == 4; }},
        {Code(29), dirRight, dirDown, 1, 0, 5, [](auto& c) { return c.MoveSpeed == 2; }},
        {Code(30), dirRight, dirDown, 1, 0, 5, [](auto& c) { return c.MoveFrequency == 5; }},
        {Code(31), dirRight, dirDown, 1, 0, 5, [](auto& c) { return c.MoveFrequency == 3; }},
        {SwitchCommand(32, 7), dirRight, dirDown, 1, 0, 5,
         [](auto&) { return GameSystem->GetSwitch(7); }},
        {Graphic("Hero", 3), dirRight, dirDown, 1, 0, 5,
         [](auto& c) { return c.CharSetName == "Hero" && c.CharSetIndex == 3; }},
        {Code(35), dirRight, dirDown, 1, 0, 5, none},
        {Code(36), dirRight, dirDown, 1, 0, 5, [](auto& c) { return c.Through && c.RouteThrough; }},
        {Code(38), dirRight, dirDown, 1, 0, 5, [](auto& c) { return c.AnimationStopped; }},
        {Code(40), dirRight, dirDown, 1, 0, 5, [](auto& c) { return c.Transparency == 1; }},
        {Code(41), dirRight, dirDown, 1, 0, 5, [](auto& c) { return c.Transparency == 0; }},
        {Code(42), dirRight, dirDown, 1, 0, 5, none},
        {Code(-1), dirRight, dirDown, 1, 0, 5, none},
    };
    // Moves (0 to 11) set StopLimit to frequency 4's wait of 32 and leave the count at 5. Turns
    // (12 to 22) set 16 and zero the count, and code 23 sets 36. The rest touch neither. Code 11
    // steps along Direction (right) while Facing stays down, and the unknown code −1 is passed
    // over.
    for (const auto& t : cases) {
        Reset();
        // Speed 3 sits inside the range, so codes 28 and 29 show one step each way (4 and 2), just
        // as frequency 4 gives 5 and 3 for codes 30 and 31.
        c.MoveSpeed = 3;
        const TTestRoute route({t.Command});
        int32_t index = 0;
        c.RunMoveRoute(route, index, false);
        const int code = t.Command.Code;
        EXPECT_EQ(c.Direction, t.Direction) << code;
        EXPECT_EQ(c.Facing, t.Facing) << code;
        // Each route here is one command that does not repeat, so the runner stops with the index
        // just past it, at 1.
        EXPECT_EQ(index, t.Index) << code;
        EXPECT_EQ(c.StopLimit, t.StopLimit) << code;
        EXPECT_EQ(c.StopCount, t.StopCount) << code;
        EXPECT_TRUE(t.Check(c)) << code;
    }
}

TEST_F(Runner, CommandsThatUndoOrDependOnState)
{
    // Code 27 clears DirectionFixed only when the animation type is neither atFixedDirection nor
    // atFixedGraphic. Speed stays inside 1 to 6 and frequency inside 1 to 8. Transparency tops out
    // at 7, and 41 lowers 3 to 2.
    const struct {
        TLcfMoveRouteItem Command;
        void (*Before)(TLcfgCharacter&);
        bool (*Check)(const TLcfgCharacter&);
    } cases[] = {
        {Code(27), [](TLcfgCharacter& c) { c.DirectionFixed = true; }, [](const TLcfgCharacter& c) { return !c.DirectionFixed; }},
        {Code(27),
         [](TLcfgCharacter& c) {
             c.DirectionFixed = true;
             c.AnimationType = atFixedDirection;
         },
         [](const TLcfgCharacter& c) { return c.DirectionFixed; }},
        {Code(27),
         [](TLcfgCharacter& c) {
             c.DirectionFixed = true;
             c.AnimationType = atFixedGraphic;
         },
         [](const TLcfgCharacter& c) { return c.DirectionFixed; }},
        {Code(28), [](TLcfgCharacter& c) { c.MoveSpeed = 6; }, [](const TLcfgCharacter& c) { return c.MoveSpeed == 6; }},
        {Code(29), [](TLcfgCharacter& c) { c.MoveSpeed = 1; }, [](const TLcfgCharacter& c) { return c.MoveSpeed == 1; }},
        {Code(30), [](TLcfgCharacter& c) { c.MoveFrequency = 8; }, [](const TLcfgCharacter& c) { return c.MoveFrequency == 8; }},
        {Code(31), [](TLcfgCharacter& c) { c.MoveFrequency = 1; }, [](const TLcfgCharacter& c) { return c.MoveFrequency == 1; }},
        {SwitchCommand(33, 7), [](TLcfgCharacter&) { GameSystem->SetSwitch(7, true); }, [](const TLcfgCharacter&) { return !GameSystem->GetSwitch(7); }},
        {Code(37),
         [](TLcfgCharacter& c) {
             c.Through = true;
             c.RouteThrough = true;
         },
         [](const TLcfgCharacter& c) { return !c.Through && !c.RouteThrough; }},
        {Code(39), [](TLcfgCharacter& c) { c.AnimationStopped = true; }, [](const TLcfgCharacter& c) { return !c.AnimationStopped; }},
        {Code(40), [](TLcfgCharacter& c) { c.Transparency = 7; }, [](const TLcfgCharacter& c) { return c.Transparency == 7; }},
        {Code(41), [](TLcfgCharacter& c) { c.Transparency = 3; }, [](const TLcfgCharacter& c) { return c.Transparency == 2; }},
    };
    for (const auto& t : cases) {
        Reset();
        t.Before(c);
        const TTestRoute route({t.Command});
        int32_t index = 0;
        c.RunMoveRoute(route, index, false);
        EXPECT_EQ(index, 1) << t.Command.Code;
        EXPECT_TRUE(t.Check(c)) << t.Command.Code;
    }
}

TEST_F(Runner, RandomCommandsDrawFromTheGenerator)
{
    // The same seed gives the same draws: FaceRandom maps 0, 1, 2, 3 to up, right, left, down.
    const int faces[] = {dirUp, dirRight, dirLeft, dirDown};
    // The expected values are drawn first: with seed 11 the first RandomInt(4) picks the face and
    // the next RandomInt(2) picks the turn.
    SeedRandom(11);
    const int first = faces[RandomInt(4)];
    const int turn = RandomInt(2) != 0 ? dirLeft : dirRight;  // from down (the facing): right → left
    // After reseeding, codes 8 and 20 each make one RandomInt(4) draw, so both end with Direction
    // and Facing on that same first value.
    for (int code : {8, 20}) {
        Reset();
        SeedRandom(11);
        int32_t index = 0;
        c.RunMoveRoute(TTestRoute({Code(code)}), index, false);
        EXPECT_EQ(c.Direction, first) << code;
        EXPECT_EQ(c.Facing, first) << code;
        EXPECT_EQ(index, 1);
    }
    Reset();
    SeedRandom(11);
    // Uses up the first draw, so code 19's RandomInt(2) is the same second draw that set turn.
    RandomInt(4);
    int32_t index = 0;
    c.RunMoveRoute(TTestRoute({Code(19)}), index, false);
    EXPECT_EQ(c.Direction, turn);
}

TEST_F(Runner, BlockedMoveSkippedRestoresDirectionAndFacing)
{
    // The lower tile put at (5, 4), just above the character, blocks the step up.
    map.SetLower(5, 4, map.LowerChip(1, 0));
    int32_t index = 0;
    c.RunMoveRoute(TTestRoute({Code(dirUp)}, false, true), index, false);
    // With SkipBlocked the failed move is passed over: the index moves on, Direction and Facing go
    // back to right and down, and no step starts.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(c.Direction, dirRight);
    EXPECT_EQ(c.Facing, dirDown);
    EXPECT_EQ(c.MoveRemain, 0);
}

TEST_F(Runner, BlockedMoveRetriedEveryFrameAndRouteNeverDone)
{
    // Walls the tile right of the character; the forced route repeats but does not skip, at
    // frequency 8.
    map.SetLower(6, 5, map.LowerChip(1, 0));
    c.SetForcedRoute(std::vector{Code(dirRight), Code(16)}, 8, true, false);
    for (int frame = 0; frame < 5; ++frame) {
        map.RunFrame();
        // The blocked step keeps the index on itself and StopLimit at 0, so the same move is tried
        // again the next frame.
        EXPECT_EQ(c.RouteIndex, 0) << frame;
        EXPECT_EQ(c.StopLimit, 0) << frame;
    }
    EXPECT_FALSE(c.RouteDone);
    // Unlike a skipped move, a retried one keeps its turn toward the wall.
    EXPECT_EQ(c.Facing, dirRight);
    // Once the wall is gone the step is taken at the next frame.
    map.SetLower(6, 5, 5000);
    map.RunFrame();
    EXPECT_EQ(c.X, 6);
    EXPECT_EQ(c.RouteIndex, 1);
}

TEST_F(Runner, TurnOnlyRepeatingRouteStopsAtItsStartCommand)
{
    c.MoveFrequency = 8;
    // A turn takes no wait at frequency 8, so only coming back to its starting command stops a
    // repeating route of turns. Three quarter turns clockwise from down go left, up, then right.
    const TTestRoute route({Code(16), Code(16), Code(16)}, true);
    for (int start : {0, 1, 2}) {
        Reset();
        c.MoveFrequency = 8;
        int32_t index = start;
        c.RunMoveRoute(route, index, false);
        // The runner returns with the index on the command it started from, whichever of the three
        // that was.
        EXPECT_EQ(index, start);
        EXPECT_EQ(c.Facing, dirRight) << "three quarter turns from down, start " << start;
    }
    // Started at the end of the route, one pass brings it back there; started past it (a bad index from a
    // save), one pass runs and the runner returns instead of going round for ever.
    for (int start : {3, 99, -4}) {
        Reset();
        c.MoveFrequency = 8;
        int32_t index = start;
        c.RunMoveRoute(route, index, false);
        // Start 3 wraps to 0 and the pass ends on 3 again; 99 and −4, both out of range, end on 0.
        EXPECT_EQ(index, start == 3 ? 3 : 0) << start;
        EXPECT_EQ(c.Facing, dirRight) << start;
    }
}

TEST_F(Runner, SkippedMovesCannotKeepTheRunnerGoing)
{
    // Every move is blocked and skipped, no wait: one pass per call.
    for (int x : {4, 6}) map.SetLower(x, 5, map.LowerChip(1, 0));
    // Both neighbours are walled, and the route repeats and skips, so every move fails and is
    // passed over with no wait between them.
    c.SetForcedRoute(std::vector{Code(dirLeft), Code(dirRight)}, 8, true, true);
    // One call makes one pass: the index is back at 0 and RouteDone is set.
    c.RunMoveRoute(c.ForcedRoute, c.RouteIndex, true);
    EXPECT_EQ(c.RouteIndex, 0);
    EXPECT_TRUE(c.RouteDone);
    // A jump whose landing is refused and skipped, entered in the middle, neither.
    const TTestRoute jump({Code(24), Code(dirRight), Code(25), Code(12)}, true, true);
    int32_t index = 2;
    c.RunMoveRoute(jump, index, false);
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(c.Jumping);
}

TEST_F(Runner, JumpTakesItsTargetFromTheCommandsUpToTheEnd)
{
    // From (5, 5), the moves right, forward along Direction (right) and down add up to (+2, +1),
    // so the landing is (7, 6). The turn (14) and code 23 move nothing.
    const TTestRoute route({Code(24), Code(dirRight), Code(11), Code(23), Code(14), Code(2), Code(25)});
    int32_t index = 0;
    c.RunMoveRoute(route, index, false);
    EXPECT_TRUE(c.Jumping);
    EXPECT_EQ(TPoint(c.X, c.Y), TPoint(7, 6));
    EXPECT_EQ(c.JumpFromX, 5);
    // The index ends past the end-jump at 7, and StopLimit takes frequency 4's wait of 32, as for
    // a single move.
    EXPECT_EQ(index, 7);
    EXPECT_EQ(c.StopLimit, 32);
    EXPECT_EQ(c.Direction, dirRight) << "the jump faces its target";
    // No end-jump: nothing jumps.
    Reset();
    index = 0;
    // Without code 25 the moves inside the jump are not taken either; the runner still walks past
    // all three commands.
    c.RunMoveRoute(TTestRoute({Code(24), Code(dirRight), Code(dirRight)}), index, false);
    EXPECT_FALSE(c.Jumping);
    EXPECT_EQ(TPoint(c.X, c.Y), TPoint(5, 5));
    EXPECT_EQ(index, 3);
}

TEST_F(Runner, RefusedJumpRetriedOrSkipped)
{
    // Walls (7, 5), the landing that right, right reaches from (5, 5).
    map.SetLower(7, 5, map.LowerChip(1, 0));
    const std::vector<TLcfMoveRouteItem> commands{Code(24), Code(dirRight), Code(dirRight), Code(25)};
    int32_t index = 0;
    c.RunMoveRoute(TTestRoute(commands), index, false);
    EXPECT_FALSE(c.Jumping);
    EXPECT_EQ(index, 0) << "the whole jump is tried again";
    Reset();
    index = 0;
    // With SkipBlocked the whole jump is passed over at once: the index lands past the end-jump at
    // 4, and Direction and Facing go back to right and down.
    c.RunMoveRoute(TTestRoute(commands, false, true), index, false);
    EXPECT_FALSE(c.Jumping);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(c.Direction, dirRight);
    EXPECT_EQ(c.Facing, dirDown);
}

TEST_F(Runner, SwitchCommandReturnsWhenTheRefreshResetTheRouteIndex)
{
    // A repeating route that turns switch 5 on, then makes a quarter turn, at frequency 8 so that
    // nothing waits.
    const TTestRoute route({SwitchCommand(32, 5), Code(16)}, true);
    c.MoveFrequency = 8;
    int32_t index = 0;
    // The refresh hook zeroes the very index the runner is advancing, as a page change restarting
    // the route would; the runner has to notice this and return.
    map.OnRefresh = [&] { index = 0; };
    c.RunMoveRoute(route, index, false);
    EXPECT_TRUE(system.GetSwitch(5));
    EXPECT_EQ(map.Refreshes, 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(c.Facing, dirDown) << "the turn after it did not run";
    map.OnRefresh = nullptr;
    // With no reset, the pass runs the switch and the turn (down to left), wraps back to its start
    // at 0 and returns there.
    c.RunMoveRoute(route, index, false);
    EXPECT_EQ(c.Facing, dirLeft);
    EXPECT_EQ(index, 0);
}

TEST_F(Runner, ForcedRouteEndsAndRestoresTheFrequency)
{
    c.MoveFrequency = 3;
    // Frequency 6 has a wait of 8; StopCount 65535 is far past it, so the route acts on the next
    // frame.
    c.SetForcedRoute(std::vector{Code(dirRight)}, 6, false, false);
    EXPECT_EQ(c.MoveFrequency, 6);
    EXPECT_EQ(c.StopLimit, 8);
    EXPECT_EQ(c.StopCount, 65535);
    EXPECT_TRUE(c.RouteForced);
    map.RunFrame();
    EXPECT_EQ(c.X, 6);
    EXPECT_TRUE(c.RouteForced) << "until the step ends";
    while (c.MoveRemain > 0) map.RunFrame();
    EXPECT_FALSE(c.RouteForced);
    EXPECT_EQ(c.MoveFrequency, 3);
    // Ending the route brings back frequency 3, whose wait is 64.
    EXPECT_EQ(c.StopLimit, 64);
    // A second forced route keeps the first saved frequency; one without commands ends at once.
    c.SetForcedRoute(std::vector{Code(16)}, 7, true, false);
    c.SetForcedRoute(std::vector{Code(16)}, 5, true, false);
    c.EndForcedRoute();
    EXPECT_EQ(c.MoveFrequency, 3);
    c.SetForcedRoute({}, 8, true, false);
    EXPECT_FALSE(c.RouteForced);
    EXPECT_EQ(c.MoveFrequency, 3);
}

TEST_F(Runner, RepeatingForcedRouteIsDoneAfterItsFirstPass)
{
    // Right then left brings the character back to x 5; the 200 frames only bound the loop.
    c.SetForcedRoute(std::vector{Code(dirRight), Code(dirLeft)}, 8, true, false);
    for (int frame = 0; frame < 200 && !c.RouteDone; ++frame) map.RunFrame();
    // A repeating forced route reports RouteDone after one pass but stays forced.
    EXPECT_TRUE(c.RouteDone);
    EXPECT_TRUE(c.RouteForced);
    EXPECT_EQ(c.X, 5);
}

TEST_F(Runner, SavedRouteEndsOnTheDefaultFrequency)
{
    // A character read from a save with a forced route running: the frequency before the route was never
    // stored, so its end restores the default.
    c.SetForcedRoute(std::vector{Code(16)}, 7, true, false);
    TRouteCharacter loaded{1};
    LoadBytes(loaded, c.SaveToBytes());
    EXPECT_TRUE(loaded.RouteForced);
    // The frequency of 4 that c had before its route is lost in the save, so SavedFrequency comes
    // back as 2, the cleared default.
    EXPECT_EQ(loaded.SavedFrequency, 2);
    loaded.EndForcedRoute();
    EXPECT_EQ(loaded.MoveFrequency, 2);
}

}  // namespace
}  // namespace lumina
