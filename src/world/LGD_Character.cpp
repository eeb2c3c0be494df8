// Map characters: tables, steps and jumps, collisions, tile passability, animation, the move-route
// runner, drawing and the saved chunks.
#include "world/LGD_Character.h"
#include "platform/IntMath.h"

#include "data/GR_ChipSet.h"
#include "data/LD_Ground.h"
#include "graphics/DuvizaSheet.h"
#include "graphics/GR_CharSet.h"
#include "platform/Assertion.h"
#include "platform/Random.h"
#include "state/LGD_System.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace lumina {

namespace {

// The unit name that Map() hands to the assertion when a character has no map world.
constexpr char kUnit[] = "LGD_Character";

// Pixels of MoveRemain taken off per frame, indexed by SpeedIndex: a step starts at 256, so speed
// 3 (16 a frame) takes 16 frames and speed 6 (128) takes 2.
constexpr std::array<int, 6> kMoveStep{4, 8, 16, 32, 64, 128};
// The same per-frame amounts while jumping: at speed 3 a jump also lasts 256 / 16 = 16 frames, and
// at speed 1 it lasts 32.
constexpr std::array<int, 6> kJumpStep{8, 12, 16, 24, 32, 64};
// Frames per walking pattern while the character moves; Animate compares AnimCount with these.
constexpr std::array<int, 6> kAnimWalk{12, 10, 8, 6, 5, 4};
// Frames per pattern while a stepping character stands; the spin table below gives frames per
// quarter turn.
constexpr std::array<int, 6> kAnimStep{16, 12, 10, 8, 7, 6};
constexpr std::array<int, 6> kAnimSpin{24, 16, 12, 8, 6, 4};
// Frames a route waits after a move, indexed by frequency 1–8: frequency 2 waits 128 frames and
// frequency 8 does not wait.
constexpr std::array<int, 8> kFrequencyWait{256, 128, 64, 32, 16, 8, 4, 0};

// Column and row offsets of the eight directions, indexed only after IsDirection has accepted the
// index.
constexpr const std::array<int, 8>& kDx = kDirectionDx;
constexpr const std::array<int, 8>& kDy = kDirectionDy;

// Autotile shapes with a border on their top side.
constexpr std::array<bool, 50> kTopBorderShape = [] {
    // Filled at compile time; every shape not in the list stays false.
    std::array<bool, 50> t{};
    for (int s : {20, 21, 22, 23, 33, 34, 35, 36, 37, 42, 43, 45, 46}) t[static_cast<size_t>(s)] = true;
    return t;
}();

// Move-route command codes.
enum TRouteCode : int {
    // Codes 0–7 move in the eight directions and codes 12–15 face up, right, down and left; only
    // the ends of these runs carry names, and the runner tests ranges between them.
    rcMoveUp = 0,
    rcMoveUpLeft = 7,
    rcMoveRandom = 8,
    rcMoveTowardHero = 9,
    rcMoveAwayFromHero = 10,
    rcMoveForward = 11,
    rcFaceUp = 12,
    rcFaceLeft = 15,
    rcTurnRight = 16,
    rcTurnLeft = 17,
    rcTurnAround = 18,
    rcTurnRandomly = 19,
    rcFaceRandom = 20,
    rcFaceHero = 21,
    rcFaceAwayFromHero = 22,
    rcWait = 23,
    rcBeginJump = 24,
    rcEndJump = 25,
    rcLockFacing = 26,
    rcUnlockFacing = 27,
    rcSpeedUp = 28,
    rcSpeedDown = 29,
    rcFrequencyUp = 30,
    rcFrequencyDown = 31,
    rcSwitchOn = 32,
    rcSwitchOff = 33,
    rcChangeGraphic = 34,
    rcPlaySound = 35,
    rcThroughOn = 36,
    rcThroughOff = 37,
    rcStopAnimation = 38,
    rcStartAnimation = 39,
    rcMoreTransparent = 40,
    rcLessTransparent = 41,
};

// Out-of-range speeds are clamped, so speed 0 uses index 0 and speed 9 uses index 5.
int SpeedIndex(int speed) { return std::clamp(speed, 1, 6) - 1; }

// Saturating increment: StopCount and AnimCount are only compared with limits, so they stop at the
// int32 maximum and never wrap to negative.
void Increment(int32_t& v)
{
    if (v < std::numeric_limits<int32_t>::max()) ++v;
}

// Only 0–7 may index the offset tables.
bool IsDirection(int d) { return d >= 0 && d <= 7; }

// Turns of a direction; anything that is not 0–3 becomes 2 (down).
int TurnedRight(int d) { return d >= 0 && d <= 3 ? (d + 1) % 4 : dirDown; }
// (d + 3) % 4 is one step back in the 0–3 order, so 0 becomes 3.
int TurnedLeft(int d) { return d >= 0 && d <= 3 ? (d + 3) % 4 : dirDown; }
int TurnedAround(int d) { return d >= 0 && d <= 3 ? (d + 2) % 4 : dirDown; }

// A route index outside the commands is the route's end.
bool AtRouteEnd(int32_t index, const TLcfMoveRoute& route)
{
    // A negative index, which can come from a save, also counts as the end of the route.
    return index < 0 || static_cast<size_t>(index) >= route.Commands.size();
}

// Brings v into lo .. lo + range − 1 … hi by whole periods: below lo it grows, above hi it shrinks.
int64_t IntoRange(int64_t v, int64_t lo, int64_t hi, int64_t period)
{
    // A period of zero or less returns v as it is. With period 320 and range −8 to 327, v = −20
    // gains one period and becomes 300; v = 400 loses one period and becomes 80.
    if (period <= 0) return v;
    if (v < lo) v += ((lo - v + period - 1) / period) * period;
    if (v > hi) v -= ((v - hi + period - 1) / period) * period;
    return v;
}

}  // namespace

// Public accessors over the tables; each one clamps its argument first, so any int is accepted.
int MoveStep(int speed) { return kMoveStep[static_cast<size_t>(SpeedIndex(speed))]; }
int JumpStep(int speed) { return kJumpStep[static_cast<size_t>(SpeedIndex(speed))]; }
int AnimWalk(int speed) { return kAnimWalk[static_cast<size_t>(SpeedIndex(speed))]; }
int AnimStep(int speed) { return kAnimStep[static_cast<size_t>(SpeedIndex(speed))]; }
int AnimSpin(int speed) { return kAnimSpin[static_cast<size_t>(SpeedIndex(speed))]; }
// Frequencies are clamped to 1–8 before indexing.
int FrequencyWait(int frequency) { return kFrequencyWait[static_cast<size_t>(std::clamp(frequency, 1, 8) - 1)]; }

// Shapes outside 0–49 have no top border.
bool ShapeHasTopBorder(int shape) { return shape >= 0 && shape < 50 && kTopBorderShape[static_cast<size_t>(shape)]; }

// pbWholeTile tests all four edge flags and a single edge tests its own bit; any other bit value
// counts as not passable.
bool TileRulePassable(const TLcfChipSetItem& chipSet, int lower, int upper, int tileEvent, int bit)
{
    int mask = 0;
    if (bit == pbWholeTile) mask = tfDown | tfLeft | tfRight | tfUp;
    else if (bit >= pbDown && bit <= pbUp) mask = 1 << bit;
    else return false;
    // A tile sprite below the hero takes the upper tile's place unless it is drawn above characters.
    if (tileEvent != 0 && !(chipSet.TileUpperFlags(tileEvent) & tfAbove)) upper = tileEvent;
    // When a tile sprite took its place, upper now holds the sprite's ID, so the sprite's flags
    // stand in for the upper tile.
    const int lowerFlags = chipSet.TileLowerFlags(lower);
    const int upperFlags = chipSet.TileUpperFlags(upper);
    // An upper tile that blocks the edge blocks it whether or not it is drawn overhead.
    if (!(upperFlags & mask)) return false;
    if (!(upperFlags & tfAbove)) return true;
    // An overhead upper tile lets the lower tile decide.
    if (lowerFlags & mask) return true;
    // A lower tile that blocks the edge still lets it through when it is flagged with a top border
    // and its autotile shape (lower % 50) is one of the shapes in the top-border table.
    return (lowerFlags & tfTopBorder) && lower >= 0 && ShapeHasTopBorder(lower % 50);
}

// ---- Record ----

TLcfgCharacter::TLcfgCharacter(int32_t id) : TCatalogItem(id) { Clear(); }

// Built once on first call and shared by every character: each chunk's number and its default, and
// the default decides whether the value is written.
const TCatalogLayout& TLcfgCharacter::Layout() const
{
    using T = TLcfgCharacter;
    constexpr int32_t kAlways = std::numeric_limits<int32_t>::max();  // no default: always written
    static const TCatalogLayout layout{
        Chunk<&T::Active>(1).SetBoolean(true),
        Chunk<&T::MapID>(11).SetInteger(kAlways),
        Chunk<&T::X>(12).SetInteger(kAlways),
        Chunk<&T::Y>(13).SetInteger(kAlways),
        Chunk<&T::Direction>(21).SetBlock(),
        Chunk<&T::Facing>(22).SetBlock(),
        Chunk<&T::Pattern>(23).SetInteger(1),
        Chunk<&T::Transparency>(24).SetInteger(0),
        Chunk<&T::MoveRemain>(31).SetInteger(0),
        Chunk<&T::MoveFrequency>(32).SetInteger(2),
        Chunk<&T::Layer>(33).SetBlock(),
        Chunk<&T::OverlapForbidden>(34).SetBoolean(false),
        Chunk<&T::AnimationType>(35).SetBlock(),
        Chunk<&T::DirectionFixed>(36).SetBoolean(false),
        Chunk<&T::MoveSpeed>(37).SetInteger(kAlways),
        Chunk<&T::ForcedRoute>(41).SetBlock(),
        Chunk<&T::RouteForced>(42).SetBoolean(false),
        Chunk<&T::RouteIndex>(43).SetInteger(0),
        Chunk<&T::RouteDone>(44).SetBoolean(false),
        Chunk<&T::Hidden>(46).SetBoolean(false),
        Chunk<&T::RouteThrough>(47).SetBoolean(false),
        Chunk<&T::AnimationStopped>(48).SetBoolean(false),
        Chunk<&T::Through>(51).SetBoolean(false),
        Chunk<&T::StopCount>(52).SetInteger(0),
        Chunk<&T::AnimCount>(53).SetInteger(0),
        Chunk<&T::StopLimit>(54).SetInteger(0),
        Chunk<&T::Jumping>(61).SetBoolean(false),
        Chunk<&T::JumpFromX>(62).SetInteger(0),
        Chunk<&T::JumpFromY>(63).SetInteger(0),
        Chunk<&T::Executing>(71).SetBoolean(false),
        Chunk<&T::Flying>(72).SetBoolean(false),
        Chunk<&T::CharSetName>(73).SetString(true),
        Chunk<&T::CharSetIndex>(74).SetInteger(0),
        Chunk<&T::Updated>(75).SetBoolean(false),
        Chunk<&T::FlashRed>(81).SetInteger(100),
        Chunk<&T::FlashGreen>(82).SetInteger(100),
        Chunk<&T::FlashBlue>(83).SetInteger(100),
        Chunk<&T::FlashLevel>(84).SetFloat(0.0),
        Chunk<&T::FlashFrames>(85).SetInteger(0),
    };
    // The integer defaults are the values Clear does not set to kAlways; the kAlways chunks are
    // written whatever they hold.
    return layout;
}

void TLcfgCharacter::Clear()
{
    // The base clear comes first, then the non-zero starting values: facing down, layer 1, normal
    // animation and speed 3.
    TCatalogBaseItem::Clear();
    MapID = 0;
    X = 0;
    Y = 0;
    Direction = dirDown;
    Facing = dirDown;
    Layer = 1;
    AnimationType = atNormal;
    MoveSpeed = 3;
    // Not saved: a forced route running when a save was made restores this default when it ends.
    SavedFrequency = 2;
}

// Methods that reach the map through this accessor need an attached world; SetPosition and
// SetGraphic use World() instead, so they also work on a detached character.
TMapWorld& TLcfgCharacter::Map() const
{
    LUMINA_ASSERT(world_ != nullptr, kUnit);
    return *world_;
}

// ---- Position, steps and jumps ----

bool TLcfgCharacter::IsNearScreen() const
{
    // Both bounds are inclusive; the result depends on the camera through ScreenX and ScreenY.
    const int x = ScreenX();
    const int y = ScreenY();
    return x >= -32 && x <= 352 && y >= -32 && y <= 272;
}

// A character that is inactive, flying or through never collides. Two events with positive IDs
// collide on any layer when either forbids overlap; otherwise only same-layer characters collide,
// or, when edgeBlocked, any character against one on layer 1.
bool TLcfgCharacter::CollidesWith(const TLcfgCharacter& other, bool edgeBlocked) const
{
    if (!Active || !other.Active || Flying || other.Flying || Through || other.Through) return false;
    if (ID > 0 && other.ID > 0 && (OverlapForbidden || other.OverlapForbidden)) return true;
    if (Layer == other.Layer) return true;
    return edgeBlocked && other.Layer == 1;
}

// Target outside the map fails even for a through character. A move with fromX == kNoOrigin is a
// landing: the origin is not checked and the target must be passable as a whole tile.
bool TLcfgCharacter::CanMove(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY)
{
    TMapWorld& map = Map();
    if (!map.IsInside(toX, toY)) return false;
    if (Through) return true;
    bool edgeBlocked = false;
    const bool landing = fromX == kNoOrigin;
    if (!landing) {
        fromX = map.WrapX(fromX);
        fromY = map.WrapY(fromY);
        // The edge of the source tile that the move leaves by.
        const int out = EdgeDirection(fromX, fromY, toX, toY);
        // A tile sprite below the hero blocks the edges its own tile does not let through.
        if (Layer == 0 && CharSetName.empty())
            edgeBlocked = !(map.ChipSetRecord().TileUpperFlags(TileSpriteId()) & (1 << out));
        // A blocked exit edge fails before any character on the target is updated.
        if (!map.TilePassable(fromX, fromY, ID, out)) return false;
    }
    toX = map.WrapX(toX);
    toY = map.WrapY(toY);
    // A character on the destination moves first, so one that walks away lets this one in.
    for (int i = 0, n = map.MayHaveCharacterAt(toX, toY) ? map.CharacterCount() : 0; i < n; ++i) {
        TLcfgCharacter* other = map.CharacterAt(i);
        if (other == nullptr || other == this || other->X != toX || other->Y != toY) continue;
        // Update sets Updated, so each character is updated at most once per frame even when
        // several movers check it.
        other->Update();
        if (other->X == toX && other->Y == toY && CollidesWith(*other, edgeBlocked)) return false;
    }
    // The entry edge is seen from the target: moving right enters over the target's left edge,
    // since EdgeDirection is called with the points swapped.
    return map.TilePassable(toX, toY, ID, landing ? pbWholeTile : EdgeDirection(toX, toY, fromX, fromY));
}

// Nothing happens while a step is under way. Direction and facing change even when the move is
// then blocked or the direction is not 0–7.
void TLcfgCharacter::Move(int direction)
{
    if (MoveRemain > 0) return;
    Direction = static_cast<uint8_t>(direction);
    UpdateFacing();
    if (!IsDirection(direction)) return;
    const int dx = kDx[static_cast<size_t>(direction)];
    const int dy = kDy[static_cast<size_t>(direction)];
    // Clamped in 64 bits so that coordinates at the int32 limits cannot overflow; wrapping is
    // applied only once the move is taken.
    const int32_t nx = ClampToInt32(int64_t{X} + dx);
    const int32_t ny = ClampToInt32(int64_t{Y} + dy);
    bool taken;
    if (dx == 0 || dy == 0) {
        taken = CanMove(X, Y, nx, ny);
    } else {
        // Either L-shaped path must be free: first vertical then horizontal, else the other way.
        taken = (CanMove(X, Y, X, ny) && CanMove(X, ny, nx, ny)) || (CanMove(X, Y, nx, Y) && CanMove(nx, Y, nx, ny));
    }
    // A blocked move leaves MoveRemain at 0, which the route runner reads as a move that was not
    // taken.
    if (!taken) return;
    X = Map().WrapX(nx);
    Y = Map().WrapY(ny);
    // 256 marks a whole step still to go; ScreenX and ScreenY draw the sprite that far back and
    // AdvanceStep counts it down.
    MoveRemain = 256;
    Map().CharacterMoved(*this);
}

void TLcfgCharacter::AdvanceStep(int amount)
{
    // Clamped so that a negative amount or a large MoveRemain cannot overflow.
    MoveRemain = ClampToInt32(int64_t{MoveRemain} - amount);
    if (MoveRemain <= 0) {
        MoveRemain = 0;
        Jumping = false;
        // A forced route whose last command's step has just ended is marked done and rewound here;
        // a repeating route keeps running from the start.
        if (RouteForced && AtRouteEnd(RouteIndex, ForcedRoute)) {
            RouteDone = true;
            RouteIndex = 0;
            if (!ForcedRoute.Repeat) EndForcedRoute();
        }
    }
    // A character counts as moving for the animation throughout its step.
    StopCount = 0;
}

// Cancels any step in progress; the map is told only when the character has a world.
void TLcfgCharacter::SetPosition(int32_t mapId, int32_t x, int32_t y)
{
    MapID = mapId;
    X = x;
    Y = y;
    MoveRemain = 0;
    if (TMapWorld* map = World()) map->CharacterMoved(*this);
}

// Differences of more than one tile are read as crossing a wrapping edge: on a 20-wide map, x 19
// to x 0 gives dx = −19, which becomes +1 and so pbRight.
int TLcfgCharacter::EdgeDirection(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const
{
    const TMapWorld& map = Map();
    int64_t dx = int64_t{x2} - x1;
    int64_t dy = int64_t{y2} - y1;
    if (dx < -1) dx += map.Width();
    else if (dx > 1) dx -= map.Width();
    if (dy < -1) dy += map.Height();
    else if (dy > 1) dy -= map.Height();
    // A diagonal and a zero move both return pbWholeTile.
    if (dx != 0 && dy != 0) return pbWholeTile;
    if (dx < 0) return pbLeft;
    if (dx > 0) return pbRight;
    if (dy < 0) return pbUp;
    if (dy > 0) return pbDown;
    return pbWholeTile;
}

// A jump in place skips the passability check; a jump elsewhere sets the facing unless it is
// fixed, and fails when the target is not passable as a landing.
void TLcfgCharacter::JumpTo(int32_t x, int32_t y)
{
    FaceToward(x, y);
    if (x != X || y != Y) {
        if (!DirectionFixed) Facing = Direction;
        if (!CanMove(kNoOrigin, 0, x, y)) return;
    }
    TMapWorld& map = Map();
    const int32_t wx = map.WrapX(x);
    const int32_t wy = map.WrapY(y);
    // The origin expressed next to the wrapped destination.
    JumpFromX = ClampToInt32(int64_t{wx} + X - x);
    JumpFromY = ClampToInt32(int64_t{wy} + Y - y);
    Jumping = true;
    // Position and step are set together; ScreenX and ScreenY interpolate from JumpFrom back to
    // the new tile as MoveRemain falls.
    MoveRemain = 256;
    X = wx;
    Y = wy;
    map.CharacterMoved(*this);
}

int TLcfgCharacter::JumpHeight() const
{
    if (!Jumping) return 0;
    // A parabola over the step: MoveRemain 128 gives 16 pixels, 192 gives 16 − 64·64/1024 = 12,
    // and 0 or 256 give 0.
    const int64_t d = std::abs(int64_t{MoveRemain} - 128);
    return static_cast<int>(std::max<int64_t>(0, 16 - d * d / 1024));
}

bool TLcfgCharacter::SameTileAs(const TLcfgCharacter& other) const
{
    // True only when both characters stand still on the same tile; a character still stepping onto
    // or off the tile does not count.
    return X == other.X && Y == other.Y && MoveRemain == 0 && other.MoveRemain == 0;
}

int TLcfgCharacter::ScreenX() const
{
    const TMapWorld& map = Map();
    const int64_t r = MoveRemain;
    int64_t x;
    if (r > 0 && Jumping) {
        // X·16 is weighted against JumpFrom·16 by r/256: at r = 256 the sprite is at the origin
        // and at r = 0 on the target, minus the camera divided by 16, plus half a tile.
        x = ((256 - r) * X + r * JumpFromX) / 16 - map.CameraX() / 16 + 8;
    } else {
        x = int64_t{X} * 16 - map.CameraX() / 16 + 8;
        if (r > 0) {
            switch (Direction) {
            case dirRight:
            case dirUpRight:
            case dirDownRight:
                // The remaining fraction is rounded up moving right and down moving left, so at r
                // = 1 a rightward step is still 1 pixel behind and a leftward one is already home.
                x -= (r + 15) / 16;
                break;
            case dirLeft:
            case dirDownLeft:
            case dirUpLeft:
                x += r / 16;
                break;
            default:
                break;
            }
        }
    }
    if (map.WrapsH()) {
        const int64_t period = int64_t{map.Width()} * 16;
        // On a horizontally wrapping map the result is brought into −8 to period + 7 by whole map
        // widths.
        x = IntoRange(x, -8, period + 7, period);
    }
    return ClampToInt32(x);
}

int TLcfgCharacter::ScreenY() const
{
    const TMapWorld& map = Map();
    const int64_t r = MoveRemain;
    int64_t y;
    if (r > 0 && Jumping) {
        // The same interpolation vertically, anchored 16 pixels below the tile's top.
        y = ((256 - r) * Y + r * JumpFromY) / 16 - map.CameraY() / 16 + 16;
    } else {
        y = int64_t{Y} * 16 - map.CameraY() / 16 + 16;
        if (r > 0) {
            switch (Direction) {
            case dirUp:
            case dirUpRight:
            case dirUpLeft:
                y += r / 16;
                break;
            case dirDown:
            case dirDownRight:
            case dirDownLeft:
                y -= (r + 15) / 16;
                break;
            default:
                break;
            }
        }
    }
    if (map.WrapsV()) {
        const int64_t period = int64_t{map.Height()} * 16;
        // The vertical range is 0 to period − 1, without the −8 margin used horizontally.
        y = IntoRange(y, 0, period - 1, period);
    }
    return ClampToInt32(y);
}

int TLcfgCharacter::TerrainID() const { return Map().TerrainAt(X, Y); }

int TLcfgCharacter::BushDepth() const
{
    // No bush depth while jumping or flying, off layer 1, or without the terrain table; an unknown
    // terrain ID also gives 0.
    if (Jumping || Flying || Layer != 1 || LcfGround == nullptr) return 0;
    const TLcfGroundItem* terrain = LcfGround->Find(TerrainID());
    return terrain ? terrain->BushDepth : 0;
}

// Clamped so that a large CharSetIndex from a save cannot overflow; DrawAt draws only IDs below 2
// * kUpperChipTile.
int TLcfgCharacter::TileSpriteId() const { return ClampToInt32(int64_t{kUpperChipTile} + CharSetIndex); }

// ---- Facing ----

void TLcfgCharacter::UpdateFacing()
{
    // A fixed direction leaves Facing as it is; moves and jumps still change Direction.
    if (DirectionFixed) return;
    // A diagonal keeps a facing that is one of its components, otherwise turns it on its own axis.
    const auto turn = [this](int from1, int to1, int from2, int to2) {
        // Moving up and right: a facing of down becomes up and left becomes right, while up or
        // right is kept.
        if (Facing == from1) Facing = static_cast<uint8_t>(to1);
        else if (Facing == from2) Facing = static_cast<uint8_t>(to2);
    };
    switch (Direction) {
    case dirUp:
    case dirRight:
    case dirDown:
    case dirLeft:
        Facing = Direction;
        break;
    case dirUpRight:
        turn(dirDown, dirUp, dirLeft, dirRight);
        break;
    case dirDownRight:
        turn(dirUp, dirDown, dirLeft, dirRight);
        break;
    case dirDownLeft:
        turn(dirUp, dirDown, dirRight, dirLeft);
        break;
    case dirUpLeft:
        turn(dirRight, dirLeft, dirDown, dirUp);
        break;
    default:
        break;
    }
}

void TLcfgCharacter::FaceToward(int32_t x, int32_t y)
{
    const TMapWorld& map = Map();
    int64_t tx = x;
    int64_t ty = y;
    // On a wrapping map the nearer copy of the target counts.
    const auto nearer = [](int64_t& t, int64_t own, int64_t size) {
        // Width 20, own x 1, target 19: 19 − 20 − 1 = −2 is nearer than 18, so the target is taken
        // as −1 and the character faces left.
        if (std::abs(t + size - own) < std::abs(t - own)) t += size;
        else if (std::abs(t - size - own) < std::abs(t - own)) t -= size;
    };
    if (map.WrapsH()) nearer(tx, X, map.Width());
    if (map.WrapsV()) nearer(ty, Y, map.Height());
    const int64_t dx = tx - X;
    const int64_t dy = ty - Y;
    // Equal distances face vertically; a target on the own tile faces down.
    if (std::abs(dy) < std::abs(dx)) Direction = tx < X ? dirLeft : dirRight;
    else Direction = ty < Y ? dirUp : dirDown;
}

void TLcfgCharacter::TurnLeft() { Direction = static_cast<uint8_t>(TurnedLeft(Direction)); }
void TLcfgCharacter::TurnRight() { Direction = static_cast<uint8_t>(TurnedRight(Direction)); }
void TLcfgCharacter::TurnAround() { Direction = static_cast<uint8_t>(TurnedAround(Direction)); }

void TLcfgCharacter::TurnRandomly()
{
    // One of two turns at even odds.
    if (RandomInt(2) != 0) TurnRight();
    else TurnLeft();
}

void TLcfgCharacter::FaceRandom()
{
    // One of the four main directions at random; diagonals never result.
    static constexpr std::array<uint8_t, 4> kFaces{dirUp, dirRight, dirLeft, dirDown};
    Direction = kFaces[static_cast<size_t>(RandomInt(4))];
}

void TLcfgCharacter::FaceHero()
{
    const TPoint hero = Map().HeroTile();
    FaceToward(hero.X, hero.Y);
}

void TLcfgCharacter::FaceAwayFromHero()
{
    FaceHero();
    TurnAround();
}

// ---- Per frame ----

void TLcfgCharacter::Update()
{
    // Updated is set before anything else, so CanMove's recursive updates cannot run this
    // character twice in a frame.
    if (!Active || Updated) return;
    Updated = true;
    // A standing character decides its next move before the step is advanced, so a step chosen now
    // already advances this frame.
    if (MoveRemain <= 0) DecideMove();
    if (FlashFrames > 0) --FlashFrames;
    // A flash of N frames falls to 0 on its last frame; a negative count from a save ends it at once.
    FlashLevel -= FlashLevel / std::max(FlashFrames + 1.0, 1.0);
    if (MoveRemain > 0) {
        AdvanceStep(Jumping ? JumpStep(MoveSpeed) : MoveStep(MoveSpeed));
    } else {
        const bool eventsMove = GameSystem != nullptr && GameSystem->MessageEventsMove;
        // The stop count grows while a forced route runs, while this event is not executing and no
        // script holds events (or messages let events move), and always from 0, so a character
        // that has just stopped leaves the moving state.
        if (RouteForced || (!Executing && (!Map().ScriptRunning() || eventsMove)) || StopCount == 0)
            Increment(StopCount);
    }
    Animate();
}

void TLcfgCharacter::Animate()
{
    // AnimCount counts frames since the last pattern change.
    const int walk = AnimWalk(MoveSpeed);
    switch (AnimationType) {
    case atNormal:
    case atFixedDirection:
        if (Jumping) break;
        // A standing character finishes its step and stops on a middle frame.
        if (StopCount == 0 || Pattern % 2 == 0 || AnimCount < walk - 1) Increment(AnimCount);
        break;
    case atStepping:
    case atFixedDirectionStepping:
        if (!Jumping) Increment(AnimCount);
        break;
    case atSpin:
        Increment(AnimCount);
        break;
    default:
        break;
    }
    if (AnimationType <= atFixedDirectionStepping) {
        // At speed 3 a moving character changes pattern every 8 frames and a standing stepper
        // every 10; patterns run 0–3 and wrap.
        if ((StopCount == 0 && AnimCount >= walk) || (StopCount > 0 && AnimCount >= AnimStep(MoveSpeed))) {
            Pattern = static_cast<int32_t>((int64_t{Pattern} + 1) % 4);
            AnimCount = 0;
        }
        // A jump or stopped animation pins the middle frame, pattern 1.
        if (Jumping || AnimationStopped) {
            Pattern = 1;
            AnimCount = 0;
        }
    } else if (AnimationType == atSpin && AnimCount >= AnimSpin(MoveSpeed)) {
        Facing = static_cast<uint8_t>(TurnedRight(Facing));
        AnimCount = 0;
    }
}

void TLcfgCharacter::SetHidden(bool value)
{
    // Through is brought back to the value the move route last set.
    Hidden = value;
    Through = RouteThrough;
}

void TLcfgCharacter::SetFlash(int32_t red, int32_t green, int32_t blue, double level, int32_t frames)
{
    FlashRed = red;
    FlashGreen = green;
    FlashBlue = blue;
    FlashLevel = level;
    FlashFrames = frames;
}

void TLcfgCharacter::SetGraphic(const std::string& sheetName, int32_t index)
{
    // The sheet is loaded before the name changes so that drawing finds it.
    if (TLcfCharSetGraphic* sheets = Map().CharSetGraphic()) sheets->AcquireSheet(sheetName);
    CharSetName = sheetName;
    CharSetIndex = index;
    // It may now be a tile sprite where it stands.
    if (TMapWorld* map = World()) map->CharacterMoved(*this);
}

// ---- Move routes ----

void TLcfgCharacter::RunMoveRoute(const TLcfMoveRoute& route, int32_t& index, bool forced)
{
    // The start index is kept to stop a repeating route that has come round to where this call
    // began.
    const int32_t start = index;
    // A forced run stops at once when the forced route has ended.
    if (forced && !RouteForced) return;
    if (route.Commands.empty()) return;
    // One pass over the commands at most: a route that only skips blocked moves or turns cannot keep
    // the runner going round, also when it started outside the commands or inside a jump.
    const size_t limit = route.Commands.size();
    for (size_t executed = 0;;) {
        // Each pass first waits for the step to finish and the stop count to reach the limit the
        // last command set.
        if (MoveRemain > 0 || StopCount < StopLimit) return;
        if (AtRouteEnd(index, route)) {
            if (forced) RouteDone = true;
            if (!route.Repeat) {
                if (forced) EndForcedRoute();
                return;
            }
            index = 0;
            // A repeating route that comes round to its start stops for this frame.
            if (index == start) return;
        }
        if (executed++ == limit) return;
        const int32_t before = index;
        // A true result ends the frame; a command that did not advance the index (a blocked move
        // without skip) or brought it back to the start also ends it.
        if (ExecuteRouteCommand(route, index, before, Direction, Facing)) return;
        if (index == before || index == start) return;
    }
}

// True only when a jump has no end-jump or a switch change rewound the route to 0; other commands
// advance the index or leave it for a retry.
bool TLcfgCharacter::ExecuteRouteCommand(const TLcfMoveRoute& route, int32_t& index, int before, int oldDirection,
                                         int oldFacing)
{
    const TLcfMoveRouteItem& command = route.Commands[static_cast<size_t>(index)];
    const int code = command.Code;
    if (code >= rcMoveUp && code <= rcMoveForward) {
        RouteMove(route, index, code, oldDirection, oldFacing);
        return false;
    }
    if (code >= rcFaceUp && code <= rcFaceAwayFromHero) {
        RouteTurn(code);
        ++index;
        // Turns wait half a move's wait: frequency 2 gives 64 frames.
        StopLimit = FrequencyWait(MoveFrequency) / 2;
        StopCount = 0;
        return false;
    }
    switch (code) {
    case rcWait:
        ++index;
        // A wait command gives half the move wait plus 20: frequency 2 gives 64 + 20 = 84 frames.
        StopLimit = FrequencyWait(MoveFrequency) / 2 + 20;
        StopCount = 0;
        return false;
    case rcBeginJump:
        return RouteJump(route, index, before, oldDirection, oldFacing);
    case rcLockFacing:
        DirectionFixed = true;
        break;
    case rcUnlockFacing:
        // The fixed-direction and fixed-graphic animation types keep their direction locked.
        if (AnimationType != atFixedDirection && AnimationType != atFixedDirectionStepping &&
            AnimationType != atFixedGraphic)
            DirectionFixed = false;
        break;
    case rcSpeedUp:
        // Speed stays within 1–6 and frequency within 1–8, the ranges the tables are built for.
        if (MoveSpeed < 6) ++MoveSpeed;
        break;
    case rcSpeedDown:
        if (MoveSpeed > 1) --MoveSpeed;
        break;
    case rcFrequencyUp:
        if (MoveFrequency < 8) ++MoveFrequency;
        break;
    case rcFrequencyDown:
        if (MoveFrequency > 1) --MoveFrequency;
        break;
    case rcSwitchOn:
    case rcSwitchOff:
        if (GameSystem) GameSystem->SetSwitch(command.SwitchID, code == rcSwitchOn);
        ++index;
        // The refresh may change this event's page, which starts its route again.
        Map().RefreshEvents();
        return index == 0;
    case rcChangeGraphic:
        SetGraphic(command.CharSetName, command.CharSetIndex);
        break;
    case rcPlaySound:
        if (GameSystem) {
            TLcfSound sound;
            sound.FileName = command.SoundName;
            sound.Volume = command.Volume;
            sound.Tempo = command.Tempo;
            sound.Balance = command.Balance;
            GameSystem->PlaySound(sound);
        }
        break;
    case rcThroughOn:
    case rcThroughOff:
        // RouteThrough keeps the route's value so that SetHidden can restore it.
        RouteThrough = code == rcThroughOn;
        Through = RouteThrough;
        break;
    case rcStopAnimation:
        AnimationStopped = true;
        break;
    case rcStartAnimation:
        AnimationStopped = false;
        break;
    case rcMoreTransparent:
        // Transparency stays within 0–7.
        if (Transparency < 7) ++Transparency;
        break;
    case rcLessTransparent:
        if (Transparency > 0) --Transparency;
        break;
    default:
        break;
    }
    ++index;
    return false;
}

void TLcfgCharacter::RouteMove(const TLcfMoveRoute& route, int32_t& index, int code, int oldDirection, int oldFacing)
{
    // Each move first sets Direction; moving forward keeps the current one.
    switch (code) {
    case rcMoveRandom:
        FaceRandom();
        break;
    case rcMoveTowardHero:
        FaceHero();
        break;
    case rcMoveAwayFromHero:
        FaceAwayFromHero();
        break;
    case rcMoveForward:
        break;
    default:
        Direction = static_cast<uint8_t>(code);
        break;
    }
    Move(Direction);
    // Moving forward leaves the facing as it was, even when the move turned it.
    if (code == rcMoveForward) Facing = static_cast<uint8_t>(oldFacing);
    const bool taken = MoveRemain > 0;
    // A blocked move without skip keeps the index, so the runner stops and tries it again once the
    // wait has passed.
    if (taken || route.SkipBlocked) ++index;
    if (!taken && route.SkipBlocked) {
        Direction = static_cast<uint8_t>(oldDirection);
        Facing = static_cast<uint8_t>(oldFacing);
    }
    // The full wait is set whether or not the move was taken.
    StopLimit = FrequencyWait(MoveFrequency);
}

void TLcfgCharacter::RouteTurn(int code)
{
    // Turns start from where the sprite faces, and the result is written to Facing directly,
    // without UpdateFacing or its fixed-direction check.
    Direction = Facing;
    switch (code) {
    case rcTurnRight:
        TurnRight();
        break;
    case rcTurnLeft:
        TurnLeft();
        break;
    case rcTurnAround:
        TurnAround();
        break;
    case rcTurnRandomly:
        TurnRandomly();
        break;
    case rcFaceRandom:
        FaceRandom();
        break;
    case rcFaceHero:
        FaceHero();
        break;
    case rcFaceAwayFromHero:
        FaceAwayFromHero();
        break;
    default:  // face up, right, down, left
        Direction = static_cast<uint8_t>(code - rcFaceUp);
        break;
    }
    Facing = Direction;
}

bool TLcfgCharacter::RouteJump(const TLcfMoveRoute& route, int32_t& index, int before, int oldDirection, int oldFacing)
{
    // Steps past the begin-jump; the loop consumes the following commands up to and including the
    // end-jump.
    ++index;
    int64_t tx = X;
    int64_t ty = Y;
    // The commands up to the end-jump give the target: they turn and step it without moving.
    for (;;) {
        if (AtRouteEnd(index, route)) return true;  // no end-jump: nothing jumps
        const int code = route.Commands[static_cast<size_t>(index)].Code;
        ++index;
        if (code == rcEndJump) break;
        // Codes from rcWait up, other than end-jump, are skipped inside a jump.
        if (code < 0 || code >= rcWait) continue;
        if (code <= rcMoveUpLeft) Direction = static_cast<uint8_t>(code);
        else if (code == rcMoveRandom) FaceRandom();
        else if (code == rcMoveTowardHero) FaceHero();
        else if (code == rcMoveAwayFromHero) FaceAwayFromHero();
        else if (code >= rcFaceUp && code <= rcFaceLeft) Direction = static_cast<uint8_t>(code - rcFaceUp);
        else if (code == rcTurnRight) TurnRight();
        else if (code == rcTurnLeft) TurnLeft();
        else if (code == rcTurnAround) TurnAround();
        else if (code == rcTurnRandomly) TurnRandomly();
        else if (code == rcFaceRandom) FaceRandom();
        else if (code == rcFaceHero) FaceHero();
        else if (code == rcFaceAwayFromHero) FaceAwayFromHero();
        // Only move codes step the target: begin-jump, move right, move right, end-jump lands two
        // tiles right; turn codes only change Direction.
        if (code <= rcMoveForward && IsDirection(Direction)) {
            tx += kDx[Direction];
            ty += kDy[Direction];
        }
    }
    StopLimit = FrequencyWait(MoveFrequency);
    // A blocked jump leaves MoveRemain at 0.
    JumpTo(ClampToInt32(tx), ClampToInt32(ty));
    if (MoveRemain == 0) {
        if (route.SkipBlocked) {
            Direction = static_cast<uint8_t>(oldDirection);
            Facing = static_cast<uint8_t>(oldFacing);
        } else {
            index = before;  // the whole jump is tried again
        }
    }
    return false;
}

void TLcfgCharacter::SetForcedRoute(std::span<const TLcfMoveRouteItem> commands, int32_t frequency, bool repeat,
                                    bool skipBlocked)
{
    // The frequency is saved only when no forced route is running, so a route that replaces
    // another still restores the first saved value.
    if (!RouteForced) SavedFrequency = MoveFrequency;
    Executing = false;
    RouteIndex = 0;
    RouteForced = true;
    RouteDone = false;
    // 65535 is more than any StopLimit, whose largest value is 256.
    StopCount = 65535;  // the first command runs at the next opportunity
    MoveFrequency = frequency;
    // StopLimit changes only when the new frequency differs from the saved one.
    if (MoveFrequency != SavedFrequency) StopLimit = FrequencyWait(frequency);
    ForcedRoute.Repeat = repeat;
    ForcedRoute.SkipBlocked = skipBlocked;
    ForcedRoute.Commands.assign(commands.begin(), commands.end());
    // An empty route ends at once and restores the frequency.
    if (ForcedRoute.Commands.empty()) EndForcedRoute();
}

void TLcfgCharacter::EndForcedRoute()
{
    // Only an active forced route restores the frequency and wait.
    if (RouteForced) {
        MoveFrequency = SavedFrequency;
        StopLimit = FrequencyWait(SavedFrequency);
    }
    RouteForced = false;
    RouteDone = false;
}

// ---- Drawing ----

void TLcfgCharacter::Draw(TDuvizaBoard& board)
{
    // Inactive characters are not drawn.
    if (!Active) return;
    TMapWorld& map = Map();
    const int x = ScreenX();
    const int y = ScreenY();
    DrawAt(board, x, y);
    // On a small wrapping map a sprite near an edge also shows at the opposite edge.
    const bool copiesH = map.WrapsH() && map.Width() <= 21;
    const bool copiesV = map.WrapsV() && map.Height() <= 16;
    const int w = map.Width() * 16;
    const int h = map.Height() * 16;
    // The corner copy is drawn only when both axes wrap and are small.
    if (copiesH) {
        DrawAt(board, x + w, y);
        if (copiesV) DrawAt(board, x + w, y + h);
    }
    if (copiesV) DrawAt(board, x, y + h);
}

void TLcfgCharacter::DrawAt(TDuvizaBoard& board, int x, int y)
{
    TMapWorld& map = Map();
    // The map's shake offset moves every sprite, sheets and tile sprites alike.
    const TPoint shake = map.ShakeOffset();
    if (CharSetName.empty()) {
        TLcfChipSetGraphic* tiles = map.TileSetGraphic();
        // Only upper-chip IDs are tile sprites; a negative index from a save draws nothing, and so
        // does any tile sprite before a tile set is selected.
        if (tiles == nullptr || tiles->ChipSet() == nullptr || CharSetIndex < 0 || TileSpriteId() >= 2 * kUpperChipTile) return;
        // The shared tile graphic's opacity is reset to 0 after the sprite so that later tiles
        // draw opaque.
        tiles->SetOpacityLevel(Transparency);
        const int counter = GameSystem ? GameSystem->FrameCount : 0;
        // The tile sprite is drawn from its top-left corner, 8 left of and 16 above the anchor,
        // and lifted by the jump height.
        tiles->DrawTile(board, x + shake.X - 8, y + shake.Y - JumpHeight() - 16, TileSpriteId(), counter, 16);
        tiles->SetOpacityLevel(0);
        return;
    }
    // Sheet sprites draw with the flash.
    DrawSheetAt(board, x + shake.X, y + shake.Y - JumpHeight(), true);
}

void TLcfgCharacter::DrawSheetAt(TDuvizaBoard& board, int x, int y, bool flash)
{
    TMapWorld& map = Map();
    TLcfCharSetGraphic* sheets = map.CharSetGraphic();
    if (sheets == nullptr) return;
    // A sheet not loaded yet is acquired at draw time.
    int index = sheets->IndexOf(CharSetName);
    if (index == -1) {
        sheets->AcquireSheet(CharSetName);
        index = sheets->IndexOf(CharSetName);
    }
    TDuvizaSheet& sheet = sheets->SheetAt(index);
    // The flash level is rounded to the nearest whole level; without flash the blend level is 0.
    const int level = flash ? static_cast<int>(std::nearbyint(FlashLevel)) : 0;
    // Tone A carries the character's flash and tone B the map's screen tone; both are set again
    // before each draw because the sheet is shared.
    sheet.ToneA.SetBlend(FlashRed, FlashGreen, FlashBlue, level, true);
    const TScreenTone tone = map.ScreenTone();
    sheet.ToneB.SetAll(tone.Red, tone.Green, tone.Blue, tone.Saturation, tone.FlashRed, tone.FlashGreen,
                       tone.FlashBlue, tone.FlashLevel, true);
    // Translucency is set on the shared sheet graphic before each character is drawn.
    sheets->Translucency = Transparency;
    sheets->DrawCharacter(board, x, y, index, CharSetIndex, Facing, Pattern, BushDepth());
}

// ---- Dump ----

void TLcfgCharacter::WriteDumpFields(TJsonWriter& j) const
{
    j.Key("x").Value(X);
    j.Key("y").Value(Y);
    j.Key("direction").Value(int{Direction});
    j.Key("facing").Value(int{Facing});
    j.Key("pattern").Value(Pattern);
    j.Key("moving").Value(MoveRemain);
    j.Key("jumping").Value(Jumping);
    // Screen coordinates are computed at dump time, so the dump needs an attached map.
    j.Key("screen_x").Value(ScreenX());
    j.Key("screen_y").Value(ScreenY());
    j.Key("layer").Value(int{Layer});
    j.Key("through").Value(Through);
    j.Key("active").Value(Active);
}

}  // namespace lumina
