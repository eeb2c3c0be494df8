// Map characters on a grid map: timing of steps and jumps, screen positions, the tile passability rule,
// edges, one-way tiles, diagonals, collisions and landings.
#include "support/world/GridMap.h"
#include "world/LGD_Character.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumina {
namespace {

using test::TGridMap;
using test::TRouteCharacter;

// Frames of the map until the character stands again, recording a value after each frame.
template <class F>
std::vector<int> FramesUntilStanding(TGridMap& map, const TLcfgCharacter& c, F value)
{
    // Stops after 1000 frames, so a step that never ends fails the comparison instead of hanging.
    // A character already standing gives an empty list, because MoveRemain is checked before the
    // first frame.
    std::vector<int> seen;
    for (int frame = 0; frame < 1000 && c.MoveRemain > 0; ++frame) {
        map.RunFrame();
        seen.push_back(value());
    }
    return seen;
}

// Each test starts with c standing on tile 5, 5 of a 20 by 15 map that does not wrap.
class OnGrid : public testing::Test {
protected:
    void SetUp() override
    {
        c.X = 5;
        c.Y = 5;
        map.Add(c);
    }
    TGridMap map{20, 15};
    TRouteCharacter c{1};
};

TEST(Tables, SpeedAndFrequencyClampedToTheirEnds)
{
    // Speeds 1 to 6 double the step from 4 to 128; 0 and 7 give the values of 1 and 6.
    const int steps[] = {4, 4, 8, 16, 32, 64, 128, 128};
    const int jumps[] = {8, 8, 12, 16, 24, 32, 64, 64};
    for (int speed = 0; speed <= 7; ++speed) {
        EXPECT_EQ(MoveStep(speed), steps[speed]) << speed;
        EXPECT_EQ(JumpStep(speed), jumps[speed]) << speed;
    }
    EXPECT_EQ(AnimWalk(-3), 12);
    EXPECT_EQ(AnimStep(99), 6);
    EXPECT_EQ(AnimSpin(4), 8);
    // Frequencies 1 to 7 halve the wait from 256 down to 4, 8 gives 0, and 0 and 9 take the values
    // of 1 and 8.
    const int waits[] = {256, 256, 128, 64, 32, 16, 8, 4, 0, 0};
    for (int f = 0; f <= 9; ++f) EXPECT_EQ(FrequencyWait(f), waits[f]) << f;
}

TEST_F(OnGrid, FramesPerTileAndPerJumpBySpeed)
{
    // A tile is 256 units, so frames per step are 256 / MoveStep: speed 1 is 256 / 4 = 64 and
    // speed 6 is 256 / 128 = 2.
    const int tile[] = {64, 32, 16, 8, 4, 2};
    // Jumps take 256 / JumpStep frames rounded up, whatever their length. Speed 2 is 256 / 12 =
    // 21.3, so 22 frames, and speed 4 is 256 / 24 = 10.7, so 11; this jump covers two tiles yet
    // takes the same count.
    const int jump[] = {32, 22, 16, 11, 8, 4};
    for (int speed = 1; speed <= 6; ++speed) {
        c.MoveSpeed = speed;
        // X is reset before each step and each jump because both leave c on the destination tile.
        c.X = 5;
        c.Move(dirRight);
        EXPECT_EQ(FramesUntilStanding(map, c, [] { return 0; }).size(), static_cast<size_t>(tile[speed - 1])) << speed;
        c.X = 5;
        c.JumpTo(7, 5);
        EXPECT_EQ(FramesUntilStanding(map, c, [] { return 0; }).size(), static_cast<size_t>(jump[speed - 1])) << speed;
    }
}

TEST_F(OnGrid, ScreenPositionsDuringStepsAndJumps)
{
    // Speed 4 moves 32 units, 2 pixels, a frame, so a tile takes 8 frames. ScreenX starts at 4 ×
    // 16 + 8 = 72, and each value is recorded after its frame.
    c.MoveSpeed = 4;
    c.X = 4;
    c.Move(dirRight);
    EXPECT_EQ(FramesUntilStanding(map, c, [&] { return c.ScreenX(); }),
              (std::vector<int>{74, 76, 78, 80, 82, 84, 86, 88}));
    // Each Move starts where the previous step ended, so these three steps leave c on 5, 5 before
    // the jump.
    c.X = 6;
    c.Move(dirLeft);
    EXPECT_EQ(FramesUntilStanding(map, c, [&] { return c.ScreenX(); }),
              (std::vector<int>{102, 100, 98, 96, 94, 92, 90, 88}));
    c.Y = 4;
    c.Move(dirDown);
    EXPECT_EQ(FramesUntilStanding(map, c, [&] { return c.ScreenY(); }),
              (std::vector<int>{82, 84, 86, 88, 90, 92, 94, 96}));
    // From 5 to 7 is 32 pixels over 11 frames of 24 units, 3 pixels a frame. The last frame is
    // capped at 7 × 16 + 8 = 120 instead of 121, and the height peaks at 16 mid-jump and is 0 on
    // landing.
    c.JumpTo(7, 5);
    std::vector<int> heights;
    EXPECT_EQ(FramesUntilStanding(map, c,
                                  [&] {
                                      heights.push_back(c.JumpHeight());
                                      return c.ScreenX();
                                  }),
              (std::vector<int>{91, 94, 97, 100, 103, 106, 109, 112, 115, 118, 120}));
    EXPECT_EQ(heights, (std::vector<int>{6, 10, 13, 15, 16, 16, 15, 12, 9, 4, 0}));
}

TEST_F(OnGrid, ScreenPositionFollowsTheCameraAndWraps)
{
    map.Camera = {5 * 256 + 8, 2 * 256};
    EXPECT_EQ(c.ScreenX(), 80 - 80 + 8);  // camera 1288/16 = 80 pixels
    EXPECT_EQ(c.ScreenY(), 80 - 32 + 16);
    // On a map that wraps, screen positions are folded back by the map size in pixels, 320 across
    // and 240 down, into the ranges given below.
    TGridMap wrapping(20, 15, true, true);
    TRouteCharacter w;
    wrapping.Add(w);
    wrapping.Camera = {3 * 256, 2 * 256};
    w.X = 1;
    w.Y = 0;
    EXPECT_EQ(w.ScreenX(), 16 - 48 + 8 + 320);  // −24 is brought into −8 … 327
    EXPECT_EQ(w.ScreenY(), 16 - 32 + 240);      // −16 is brought into 0 … 239
    w.X = 0;
    wrapping.Camera = {0, 0};
    EXPECT_EQ(w.ScreenX(), 8);
    EXPECT_TRUE(w.IsNearScreen());
    // X 30 is past the 20-tile width of the non-wrapping map, so c counts as far from the screen.
    c.X = 30;
    EXPECT_FALSE(c.IsNearScreen());
}

// ---- The tile passability rule ----

TEST(TilePassability, RuleTable)
{
    // Lower chip 5000 + n uses LowerFlags[18 + n] and upper tile 10000 + n uses UpperFlags[n]; the
    // autotile whose flags are at index 6 appears in the cases as 4000 + shape.
    TLcfChipSetItem set{1};
    // Lower tiles: chip 0 all four sides, chip 1 a wall, chip 2 only down; autotile 1 a wall-top tile.
    set.LowerFlags[18] = 0x0F;
    set.LowerFlags[19] = 0x00;
    set.LowerFlags[20] = tfDown;
    set.LowerFlags[6] = tfTopBorder;
    // Upper tiles: chip 0 overhead all round, chip 1 a wall, chip 2 passable and drawn below, chip 3
    // overhead but only down and up, chip 4 a wall drawn above characters.
    set.UpperFlags[0] = 0x1F;
    set.UpperFlags[1] = 0x00;
    set.UpperFlags[2] = 0x0F;
    set.UpperFlags[3] = tfAbove | tfDown | tfUp;
    set.UpperFlags[4] = tfAbove;
    const int open = 5000, wall = 5001, downOnly = 5002;
    const struct {
        int Lower, Upper, TileEvent, Bit;
        bool Result;
        const char* Why;
    } cases[] = {
        {open, 10000, 0, pbLeft, true, "overhead upper, open lower"},
        {wall, 10000, 0, pbLeft, false, "overhead defers to the lower wall"},
        {wall, 10002, 0, pbLeft, true, "a passable upper tile below characters wins over the lower"},
        {open, 10001, 0, pbDown, false, "an upper wall blocks"},
        {downOnly, 10000, 0, pbDown, true, "lower bit present"},
        {downOnly, 10000, 0, pbUp, false, "lower bit missing"},
        {open, 10003, 0, pbLeft, false, "upper lacks the bit"},
        {open, 10003, 0, pbUp, true, "upper has the bit, lower too"},
        {4020, 10000, 0, pbLeft, true, "wall-top flag, shape 20 has a top border"},
        {4019, 10000, 0, pbLeft, false, "wall-top flag, shape 19 has none"},
        {4046, 10000, 0, pbWholeTile, true, "wall-top flag, shape 46, whole tile"},
        {open, 10000, 10001, pbLeft, false, "a tile event replaces the upper tile"},
        {open, 10000, 10004, pbLeft, true, "a tile event drawn above does not replace it"},
        {wall, 10002, 10000, pbLeft, true, "an overhead tile event leaves the upper tile in place"},
        {downOnly, 10000, 0, pbWholeTile, true, "whole tile: one lower bit is enough"},
        {wall, 10000, 0, pbWholeTile, false, "whole tile on a lower wall"},
        {open, 10004, 0, pbWholeTile, false, "whole tile: upper without any direction bit"},
        {wall, 10002, 0, pbWholeTile, true, "whole tile: upper below characters with bits"},
        {open, 10000, 0, 5, false, "bit 5"},
        {open, 10000, 0, -1, false, "bit -1"},
    };
    // An overhead upper tile defers to the lower one, and an upper tile below characters with bits
    // decides alone. A tile event replaces the upper tile unless drawn above or overhead, whole
    // tile needs one direction bit, and bits 5 and −1 are refused.
    for (const auto& t : cases)
        EXPECT_EQ(TileRulePassable(set, t.Lower, t.Upper, t.TileEvent, t.Bit), t.Result) << t.Why;
    // Shapes 0 to 49 are checked one by one against the listed set; −1 and 50, just outside, have
    // no border.
    for (int shape = 0; shape < 50; ++shape) {
        const bool border = shape == 20 || shape == 21 || shape == 22 || shape == 23 || (shape >= 33 && shape <= 37) ||
                            shape == 42 || shape == 43 || shape == 45 || shape == 46;
        EXPECT_EQ(ShapeHasTopBorder(shape), border) << shape;
    }
    EXPECT_FALSE(ShapeHasTopBorder(-1));
    EXPECT_FALSE(ShapeHasTopBorder(50));
}

// ---- Movement on the grid ----

TEST(Movement, MapEdgesWithAndWithoutWrapping)
{
    // Without wrapping, a step off any edge is refused and the position kept. Wrapping on one axis
    // lets a step leave only along that axis, landing on the opposite edge, and a diagonal over a
    // corner needs both axes.
    const struct {
        bool WrapsH, WrapsV;
        int X, Y, Dir;
        bool Taken;
        int ToX, ToY;
    } cases[] = {
        {false, false, 0, 0, dirLeft, false, 0, 0},   {false, false, 0, 0, dirUp, false, 0, 0},
        {false, false, 19, 14, dirRight, false, 19, 14}, {false, false, 19, 14, dirDown, false, 19, 14},
        {true, false, 0, 0, dirLeft, true, 19, 0},    {true, false, 0, 0, dirUp, false, 0, 0},
        {false, true, 0, 0, dirUp, true, 0, 14},      {false, true, 19, 3, dirRight, false, 19, 3},
        {true, true, 19, 14, dirDownRight, true, 0, 0}, {true, true, 0, 0, dirUpLeft, true, 19, 14},
        {true, false, 19, 14, dirDownRight, false, 19, 14},
    };
    for (const auto& t : cases) {
        TGridMap map(20, 15, t.WrapsH, t.WrapsV);
        TRouteCharacter c;
        map.Add(c);
        c.X = t.X;
        c.Y = t.Y;
        c.Move(t.Dir);
        EXPECT_EQ(c.MoveRemain > 0, t.Taken) << t.X << "," << t.Y << " dir " << t.Dir;
        EXPECT_EQ(TPoint(c.X, c.Y), TPoint(t.ToX, t.ToY)) << t.X << "," << t.Y << " dir " << t.Dir;
    }
}

TEST_F(OnGrid, ThroughPassesWallsButNotTheEdge)
{
    // Tile 6, 5 becomes a lower wall, chip 1 with no direction bits.
    map.SetLower(6, 5, map.LowerChip(1, 0));
    c.Through = true;
    c.Move(dirRight);
    EXPECT_EQ(c.X, 6);
    c.X = 19;
    // Clears the step begun above; 20 is one past the last column of a map that does not wrap, and
    // Through does not get past it.
    c.MoveRemain = 0;
    EXPECT_FALSE(c.CanMove(19, 5, 20, 5));
}

TEST_F(OnGrid, BadDirectionTakesNoStep)
{
    // 9 is no direction: no step begins and the position stays, yet Direction keeps 9.
    c.Move(9);
    EXPECT_EQ(c.MoveRemain, 0);
    EXPECT_EQ(TPoint(c.X, c.Y), TPoint(5, 5));
    EXPECT_EQ(c.Direction, 9) << "the value stays as given";
}

TEST_F(OnGrid, OneWayTileEnteredAndLeft)
{
    // The tile at (5, 5) opens only its top edge.
    map.SetLower(5, 5, map.LowerChip(2, tfUp));
    // Entering checks the target's edge facing the mover, and leaving checks the tile's own edge
    // in the step's direction, so only down works from above and only up from inside.
    const struct {
        int X, Y, Dir;
        bool Taken;
    } cases[] = {
        {5, 4, dirDown, true},    // enters over its top edge
        {4, 5, dirRight, false},  // its left edge is closed
        {5, 6, dirUp, false},     // its bottom edge is closed
        {5, 5, dirUp, true},      // leaves over its top edge
        {5, 5, dirRight, false},  // cannot leave over the right edge
        {5, 5, dirDown, false},
    };
    for (const auto& t : cases) {
        c.X = t.X;
        c.Y = t.Y;
        // Each case begins standing, because a taken step leaves MoveRemain above zero.
        c.MoveRemain = 0;
        c.Move(t.Dir);
        EXPECT_EQ(c.MoveRemain > 0, t.Taken) << t.X << "," << t.Y << " dir " << t.Dir;
    }
}

TEST_F(OnGrid, DiagonalNeedsOneFreeLPath)
{
    // A wall at 6, 5 closes the right-then-down path and a wall at 5, 6 the down-then-right one;
    // the diagonal is refused only when both are closed.
    const int wall = map.LowerChip(1, 0);
    const struct {
        bool BlockRight, BlockBelow;
        bool Taken;
    } cases[] = {{false, false, true}, {true, false, true}, {false, true, true}, {true, true, false}};
    for (const auto& t : cases) {
        // 5000 puts back the passable tile that the first case relies on.
        map.SetLower(6, 5, t.BlockRight ? wall : 5000);
        map.SetLower(5, 6, t.BlockBelow ? wall : 5000);
        c.X = 5;
        c.Y = 5;
        c.MoveRemain = 0;
        // Facing starts left, so the turn to right shows even when the step is refused.
        c.Facing = dirLeft;
        c.Move(dirDownRight);
        EXPECT_EQ(c.MoveRemain > 0, t.Taken) << t.BlockRight << t.BlockBelow;
        EXPECT_EQ(TPoint(c.X, c.Y), t.Taken ? TPoint(6, 6) : TPoint(5, 5));
        EXPECT_EQ(c.Direction, dirDownRight);
        EXPECT_EQ(c.Facing, dirRight) << "the facing turns also when the step is refused";
    }
}

TEST(Facing, DiagonalsKeepAComponentOrTurnOnTheirAxis)
{
    const struct {
        int Dir, From, To;
    } cases[] = {
        {dirUpRight, dirUp, dirUp},       {dirUpRight, dirRight, dirRight}, {dirUpRight, dirDown, dirUp},
        {dirUpRight, dirLeft, dirRight},  {dirDownRight, dirUp, dirDown},   {dirDownRight, dirLeft, dirRight},
        {dirDownLeft, dirUp, dirDown},    {dirDownLeft, dirRight, dirLeft}, {dirUpLeft, dirRight, dirLeft},
        {dirUpLeft, dirDown, dirUp},      {dirUpLeft, dirUp, dirUp},        {dirLeft, dirUp, dirLeft},
    };
    TRouteCharacter c;
    for (const auto& t : cases) {
        c.Direction = static_cast<uint8_t>(t.Dir);
        c.Facing = static_cast<uint8_t>(t.From);
        c.UpdateFacing();
        EXPECT_EQ(c.Facing, t.To) << t.Dir << " from " << t.From;
    }
    // With DirectionFixed set, UpdateFacing leaves Facing as the last case set it.
    c.DirectionFixed = true;
    c.Direction = dirUp;
    c.UpdateFacing();
    EXPECT_EQ(c.Facing, dirLeft) << "unchanged from the last case";
}

TEST_F(OnGrid, CollisionsByLayerOverlapThroughFlyingAndActive)
{
    // other stands right of c, and each case sets flags before c tries to step onto other's tile.
    // Same layer blocks; another layer lets c pass unless either has OverlapForbidden; Through,
    // Flying and an inactive other let it pass.
    TRouteCharacter other{2};
    map.Add(other);
    other.X = 6;
    other.Y = 5;
    TRouteCharacter hero{0};
    const struct {
        const char* Why;
        void (*Set)(TLcfgCharacter& mover, TLcfgCharacter& other);
        bool Taken;
    } cases[] = {
        {"same layer", [](TLcfgCharacter&, TLcfgCharacter&) {}, false},
        {"other layer", [](TLcfgCharacter&, TLcfgCharacter& o) { o.Layer = 2; }, true},
        {"other layer, overlap forbidden on the other",
         [](TLcfgCharacter&, TLcfgCharacter& o) {
             o.Layer = 2;
             o.OverlapForbidden = true;
         },
         false},
        {"other layer, overlap forbidden on the mover",
         [](TLcfgCharacter& m, TLcfgCharacter& o) {
             o.Layer = 0;
             m.OverlapForbidden = true;
         },
         false},
        {"through mover", [](TLcfgCharacter& m, TLcfgCharacter&) { m.Through = true; }, true},
        {"through other", [](TLcfgCharacter&, TLcfgCharacter& o) { o.Through = true; }, true},
        {"flying other", [](TLcfgCharacter&, TLcfgCharacter& o) { o.Flying = true; }, true},
        {"flying mover", [](TLcfgCharacter& m, TLcfgCharacter&) { m.Flying = true; }, true},
        {"inactive other", [](TLcfgCharacter&, TLcfgCharacter& o) { o.Active = false; }, true},
    };
    for (const auto& t : cases) {
        // Both are cleared and placed again before each case, so only that case's flags count.
        c.Clear();
        other.Clear();
        c.X = 5;
        c.Y = 5;
        other.X = 6;
        other.Y = 5;
        t.Set(c, other);
        // Marked as already updated this frame, other does not act first and stays on the tile.
        other.Updated = true;
        c.Move(dirRight);
        EXPECT_EQ(c.MoveRemain > 0, t.Taken) << t.Why;
    }
    // Overlap forbidden counts only between two map events.
    TGridMap heroMap(20, 15);
    heroMap.Add(hero);
    heroMap.Add(other);
    other.Clear();
    other.X = 6;
    other.Y = 5;
    other.Layer = 2;
    other.OverlapForbidden = true;
    hero.X = 5;
    hero.Y = 5;
    hero.Move(dirRight);
    EXPECT_GT(hero.MoveRemain, 0);
}

TEST_F(OnGrid, MovingTileSpriteBelowTheHeroBlocksByItsEdges)
{
    // c is a tile sprite on layer 0 whose own tile opens every edge but the right one.
    const int sprite = map.UpperChip(5, tfLeft | tfUp | tfDown);
    c.Layer = 0;
    c.CharSetIndex = sprite - 10000;
    TRouteCharacter other{2};
    map.Add(other);
    other.X = 6;
    other.Y = 5;
    other.Updated = true;
    // With other on 6, 5, the sprite's closed right edge refuses the step.
    c.Move(dirRight);
    EXPECT_EQ(c.MoveRemain, 0) << "edge-blocked against a character of layer 1";
    other.X = 4;
    // The refused step left MoveRemain at zero; the left edge is open, and c steps toward 4, 5
    // although other stands there.
    c.Move(dirLeft);
    EXPECT_GT(c.MoveRemain, 0) << "its left edge is open: layers 0 and 1 pass";
    // Its own tile (a wall for everybody else) does not hold it back, but holds others.
    c.MoveRemain = 0;
    c.X = 5;
    // Chip 5 is redefined with no bits, a wall, and other moves to layer 2 so it cannot block.
    map.UpperChip(5, 0);
    other.X = 6;
    other.Layer = 2;
    c.Move(dirDown);
    EXPECT_GT(c.MoveRemain, 0) << "its own tile sprite is left out";
    EXPECT_EQ(c.Y, 6);
    TRouteCharacter third{3};
    map.Add(third);
    const struct {
        int X, Y, Dir;
    } blocked[] = {{5, 5, dirDown}, {4, 6, dirRight}, {6, 6, dirLeft}};
    // c is now on 5, 6, and third comes at that tile from above, left and right; each step is
    // refused by the sprite's tile, leaving MoveRemain at zero for the next case.
    for (const auto& t : blocked) {
        third.X = t.X;
        third.Y = t.Y;
        third.Move(t.Dir);
        EXPECT_EQ(third.MoveRemain, 0) << "the sprite's tile is a wall for others: " << t.X << "," << t.Y;
    }
}

TEST_F(OnGrid, CharacterLeavingTheDestinationLetsTheMoverIn)
{
    TRouteCharacter other{2};
    map.Add(other);
    other.X = 6;
    other.Y = 5;
    // Frequency 8 has wait 0 in the table above; the route is one step right.
    other.MoveFrequency = 8;
    TLcfMoveRouteItem right;
    right.Code = dirRight;
    other.SetForcedRoute(std::span(&right, 1), 8, true, false);
    other.Updated = true;
    // With Updated set, other does not act and still blocks 6, 5.
    c.Move(dirRight);
    EXPECT_EQ(c.MoveRemain, 0) << "already updated this frame: still there";
    other.Updated = false;
    // Now other is updated inside c's Move, steps to 7, 5 and frees 6, 5.
    c.Move(dirRight);
    EXPECT_GT(c.MoveRemain, 0);
    EXPECT_EQ(other.X, 7) << "updated first, it stepped away";
    EXPECT_TRUE(other.Updated);
}

TEST_F(OnGrid, JumpLandings)
{
    // The landing tile opens only its bottom edge.
    map.SetLower(7, 5, map.LowerChip(2, tfDown));
    c.JumpTo(7, 5);
    EXPECT_TRUE(c.Jumping) << "one direction bit is enough to land";
    EXPECT_EQ(c.X, 7);
    EXPECT_EQ(c.JumpFromX, 5);
    // SetPosition puts c back on 5, 5 and ends the movement; Jumping is cleared by hand below.
    c.SetPosition(1, 5, 5);
    EXPECT_EQ(c.MoveRemain, 0);
    c.Jumping = false;
    map.SetLower(7, 5, map.LowerChip(1, 0));
    // A refused jump leaves c in place but still turns it toward the target, to the right.
    c.Facing = dirUp;
    c.JumpTo(7, 5);
    EXPECT_FALSE(c.Jumping) << "a wall";
    EXPECT_EQ(c.Facing, dirRight) << "it still turned";
    TRouteCharacter other{2};
    map.Add(other);
    other.X = 5;
    other.Y = 7;
    // Updated keeps other from acting first, so it holds 5, 7 for both jumps below.
    other.Updated = true;
    c.JumpTo(5, 7);
    EXPECT_FALSE(c.Jumping) << "an event of its layer";
    other.Layer = 2;
    // With other on layer 2 the landing succeeds, and c stays on 5, 7 until SetPosition below.
    c.JumpTo(5, 7);
    EXPECT_TRUE(c.Jumping) << "an event of another layer";
    c.SetPosition(1, 5, 5);
    c.Jumping = false;
    c.DirectionFixed = true;
    c.Facing = dirUp;
    // A jump to its own tile runs no passability test and, with DirectionFixed, keeps facing up.
    c.JumpTo(5, 5);
    EXPECT_TRUE(c.Jumping) << "in place, no test";
    EXPECT_EQ(c.Facing, dirUp);
}

TEST(Movement, JumpOverTheWrappedEdgeStartsNextToTheDestination)
{
    TGridMap map(20, 15, true, false);
    TRouteCharacter c;
    map.Add(c);
    c.X = 19;
    c.Y = 3;
    c.JumpTo(21, 3);
    EXPECT_EQ(c.X, 1);
    EXPECT_EQ(c.JumpFromX, -1);
    EXPECT_EQ(c.ScreenX(), (256 * -1) / 16 + 8);
}

TEST(Movement, EdgeDirections)
{
    TGridMap map(20, 15, true, true);
    TRouteCharacter c;
    map.Add(c);
    const struct {
        int X1, Y1, X2, Y2, Bit;
    } cases[] = {
        {5, 5, 5, 6, pbDown}, {5, 5, 4, 5, pbLeft},  {5, 5, 6, 5, pbRight}, {5, 5, 5, 4, pbUp},
        {5, 5, 6, 6, pbWholeTile}, {5, 5, 5, 5, pbWholeTile}, {19, 5, 0, 5, pbRight}, {0, 5, 19, 5, pbLeft},
        {3, 14, 3, 0, pbDown}, {3, 0, 3, 14, pbUp},
    };
    for (const auto& t : cases) EXPECT_EQ(c.EdgeDirection(t.X1, t.Y1, t.X2, t.Y2), t.Bit) << t.X1 << "," << t.Y1 << "→" << t.X2 << "," << t.Y2;
}

TEST(FaceToward, TiesGoVerticalAndTheNearerWrappedTargetCounts)
{
    const struct {
        bool WrapsH, WrapsV;
        int OwnX, OwnY, X, Y, Dir;
    } cases[] = {
        {false, false, 5, 5, 7, 7, dirDown},  {false, false, 5, 5, 3, 3, dirUp},   {false, false, 5, 5, 7, 3, dirUp},
        {false, false, 5, 5, 8, 6, dirRight}, {false, false, 5, 5, 2, 6, dirLeft}, {false, false, 5, 5, 5, 5, dirDown},
        {false, false, 1, 5, 19, 5, dirRight}, {true, false, 1, 5, 19, 5, dirLeft}, {true, false, 1, 5, 19, 8, dirDown},
        {false, false, 5, 1, 5, 14, dirDown}, {false, true, 5, 1, 5, 14, dirUp},   {true, true, 1, 1, 19, 13, dirUp},
        {true, true, 1, 1, 19, 14, dirUp},    {true, false, 18, 5, 0, 6, dirRight},
    };
    for (const auto& t : cases) {
        TGridMap map(20, 15, t.WrapsH, t.WrapsV);
        TRouteCharacter c;
        map.Add(c);
        c.X = t.OwnX;
        c.Y = t.OwnY;
        c.Facing = dirLeft;
        c.FaceToward(t.X, t.Y);
        EXPECT_EQ(c.Direction, t.Dir) << t.WrapsH << t.WrapsV << " " << t.OwnX << "," << t.OwnY << " → " << t.X << "," << t.Y;
        EXPECT_EQ(c.Facing, dirLeft) << "the facing is not changed";
    }
}

TEST(Turns, EveryDirectionAndTheBadOnes)
{
    TRouteCharacter c;
    const struct {
        int From, Left, Right, Around;
    } cases[] = {{0, 3, 1, 2}, {1, 0, 2, 3}, {2, 1, 3, 0}, {3, 2, 0, 1}, {4, 2, 2, 2}, {7, 2, 2, 2}, {200, 2, 2, 2}};
    for (const auto& t : cases) {
        c.Direction = static_cast<uint8_t>(t.From);
        c.TurnLeft();
        EXPECT_EQ(c.Direction, t.Left) << t.From;
        c.Direction = static_cast<uint8_t>(t.From);
        c.TurnRight();
        EXPECT_EQ(c.Direction, t.Right) << t.From;
        c.Direction = static_cast<uint8_t>(t.From);
        c.TurnAround();
        EXPECT_EQ(c.Direction, t.Around) << t.From;
    }
}

}  // namespace
}  // namespace lumina
