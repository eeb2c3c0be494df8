// Map characters: position and steps, jumps, facing and animation, the flash, collisions and the tile
// passability rule, the move-route runner and forced routes, drawing, and the saved chunks.
#pragma once

#include "data/Catalog.h"
#include "data/LD_ChipSet.h"
#include "data/LD_MoveRoute.h"
#include "platform/Json.h"
#include "world/MapWorld.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace lumina {

class TDuvizaBoard;

// Directions: 0 up, 1 right, 2 down, 3 left, 4 up-right, 5 down-right, 6 down-left, 7 up-left.
enum TDirection : int { dirUp, dirRight, dirDown, dirLeft, dirUpRight, dirDownRight, dirDownLeft, dirUpLeft };
// Tile offsets of the eight directions.
inline constexpr std::array<int, 8> kDirectionDx{0, 1, 0, -1, 1, 1, -1, -1};
inline constexpr std::array<int, 8> kDirectionDy{-1, 0, 1, 0, -1, 1, 1, -1};

// Animation types.
enum TAnimationType : uint8_t {
    atNormal,
    atStepping,
    atFixedDirection,
    atFixedDirectionStepping,
    atFixedGraphic,
    atSpin,
};

// Passage bit indexes of a move between two tiles (the flag is 1 << index); 4 is the whole tile.
enum TPassageBit : int { pbDown, pbLeft, pbRight, pbUp, pbWholeTile };

// Speed and frequency tables; a value outside 1..6 (speed) or 1..8 (frequency) uses the nearest end.
int MoveStep(int speed);     // sub-steps per frame of a step
int JumpStep(int speed);     // sub-steps per frame of a jump
int AnimWalk(int speed);     // frames per frame change while moving
int AnimStep(int speed);     // frames per frame change while standing
int AnimSpin(int speed);     // frames per quarter turn of a spinning character
int FrequencyWait(int frequency);

// Whether the autotile shape (variant 0–49) has a border on its top side.
bool ShapeHasTopBorder(int shape);

// The passability of one tile for passage bit `bit`: lower tile `lower`, upper tile `upper`, and the tile
// sprite `tileEvent` of a layer-0 event standing there (0 for none), which replaces the upper tile unless
// it is itself drawn above characters. Flags come from `chipSet`.
bool TileRulePassable(const TLcfChipSetItem& chipSet, int lower, int upper, int tileEvent, int bit);

// Something that stands and walks on a field map: hero, vehicle or map event.
class TLcfgCharacter : public TCatalogItem {
public:
    // A from-X of this value tells CanMove that there is no origin tile (a jump landing).
    static constexpr int32_t kNoOrigin = 2147483647;

    explicit TLcfgCharacter(int32_t id = 0);
    void Clear() override;
    const TCatalogLayout& Layout() const override;

    // The map this character moves on (not owned); every operation that reads the map needs one.
    void SetWorld(TMapWorld* world) { world_ = world; }
    TMapWorld* World() const { return world_; }

    // ---- Virtual operations ----
    // ScreenX in −32..352 and ScreenY in −32..272.
    virtual bool IsNearScreen() const;
    virtual bool CollidesWith(const TLcfgCharacter& other, bool edgeBlocked) const;
    // Whether a step from (fromX, fromY) to (toX, toY) may be taken; fromX = kNoOrigin tests a landing.
    virtual bool CanMove(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);
    // Starts one step in `direction` when standing; a direction outside 0..7 takes no step.
    virtual void Move(int direction);
    // Consumes sub-steps; the last one ends the step (and a forced route that reached its end).
    virtual void AdvanceStep(int amount);
    virtual void Animate();
    // Whether and where to move; called every frame the character stands.
    virtual void DecideMove() = 0;
    virtual void UpdateFacing();
    // Acquires the sheet on the map's sheet cache, then sets the name and index.
    virtual void SetGraphic(const std::string& sheetName, int32_t index);
    // Sets the map and tile and cancels a step or jump.
    virtual void SetPosition(int32_t mapId, int32_t x, int32_t y);
    // The per-frame step.
    virtual void Update();
    virtual void Draw(TDuvizaBoard& board);

    // ---- Non-virtual operations ----
    void FaceToward(int32_t x, int32_t y);
    void TurnLeft();
    void TurnRight();
    void TurnAround();
    void TurnRandomly();
    void FaceRandom();
    void FaceHero();
    void FaceAwayFromHero();
    // Pixel position of the bottom centre of the sprite.
    int ScreenX() const;
    int ScreenY() const;
    int TerrainID() const;
    // Pixels above the ground during a jump: 0 at take-off and landing, 16 at the top.
    int JumpHeight() const;
    int BushDepth() const;
    bool SameTileAs(const TLcfgCharacter& other) const;
    // The passage bit index of a move from tile 1 to tile 2 (differences wrapped once by the map size).
    int EdgeDirection(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    void JumpTo(int32_t x, int32_t y);
    // Runs commands of `route` from `index` (the caller's variable) until one waits, moves, or the route
    // has gone round once. `forced`: the route is ForcedRoute and `index` is RouteIndex.
    void RunMoveRoute(const TLcfMoveRoute& route, int32_t& index, bool forced);
    void SetForcedRoute(std::span<const TLcfMoveRouteItem> commands, int32_t frequency, bool repeat,
                        bool skipBlocked);
    void EndForcedRoute();
    void SetHidden(bool value);
    void SetFlash(int32_t red, int32_t green, int32_t blue, double level, int32_t frames);
    // The upper tile a tile sprite shows (10000 + CharSetIndex).
    int TileSpriteId() const;

    // The dump's character fields (keys x, y, direction, facing, pattern, moving, jumping, screen_x,
    // screen_y, layer, through, active) into the object the caller opened.
    void WriteDumpFields(TJsonWriter& j) const;

    // ---- Fields, in chunk order ----
    bool Active = true;
    int32_t MapID = 0;
    int32_t X = 0;
    int32_t Y = 0;
    uint8_t Direction = dirDown;
    uint8_t Facing = dirDown;
    int32_t Pattern = 1;
    int32_t Transparency = 0;
    int32_t MoveRemain = 0;
    int32_t MoveFrequency = 2;
    int32_t SavedFrequency = 2;  // not saved
    uint8_t Layer = 1;
    bool OverlapForbidden = false;
    uint8_t AnimationType = atNormal;
    bool DirectionFixed = false;
    int32_t MoveSpeed = 3;
    TLcfMoveRoute ForcedRoute;
    bool RouteForced = false;
    int32_t RouteIndex = 0;
    bool RouteDone = false;
    bool Hidden = false;
    bool RouteThrough = false;
    bool AnimationStopped = false;
    bool Through = false;
    int32_t StopCount = 0;
    int32_t AnimCount = 0;
    int32_t StopLimit = 0;
    bool Jumping = false;
    int32_t JumpFromX = 0;
    int32_t JumpFromY = 0;
    bool Executing = false;
    bool Flying = false;
    std::string CharSetName;
    int32_t CharSetIndex = 0;
    bool Updated = false;
    int32_t FlashRed = 100;
    int32_t FlashGreen = 100;
    int32_t FlashBlue = 100;
    double FlashLevel = 0.0;
    int32_t FlashFrames = 0;

protected:
    // The map; an assertion failure of this unit when none is set.
    TMapWorld& Map() const;
    // The sheet sprite at (x, y) (bottom centre, shake and jump already applied): screen tint, the
    // character's translucency and bush depth, and its flash unless `flash` is false.
    void DrawSheetAt(TDuvizaBoard& board, int x, int y, bool flash);

private:
    // Each executes the command at `index`; true when the runner must return at once.
    bool ExecuteRouteCommand(const TLcfMoveRoute& route, int32_t& index, int before, int oldDirection,
                             int oldFacing);
    void RouteMove(const TLcfMoveRoute& route, int32_t& index, int code, int oldDirection, int oldFacing);
    void RouteTurn(int code);
    bool RouteJump(const TLcfMoveRoute& route, int32_t& index, int before, int oldDirection, int oldFacing);
    void DrawAt(TDuvizaBoard& board, int x, int y);

    TMapWorld* world_ = nullptr;
};

}  // namespace lumina
