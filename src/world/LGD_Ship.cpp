// The vehicles: passability, animation, drawing, following the hero, graphics and saved chunks.
#include "world/LGD_Ship.h"

#include "data/DataBaseObj.h"
#include "data/LD_Ground.h"
#include "data/LD_MapTree.h"
#include "graphics/GR_CharSet.h"
#include "graphics/GR_System.h"
#include "state/LGD_System.h"
#include "world/LGD_Map.h"

#include <vector>

namespace lumina {

const TLcfGroundItem& TerrainRecord(int32_t terrainId)
{
    static const TLcfGroundItem kNoTerrain{0};
    if (LcfGround)
        if (const TLcfGroundItem* t = LcfGround->Find(terrainId)) return *t;
    return kNoTerrain;
}

// Builds the base character first, then Clear puts the vehicle at the start position of its kind.
TLcfgShip::TLcfgShip(int kind) : TLcfgCharacter(0), kind_(kind) { Clear(); }

const TCatalogLayout& TLcfgShip::Layout() const
{
    using T = TLcfgShip;
    // Built once and shared by every vehicle: the base character's chunks come first, then the
    // vehicle chunks 101, 106, 107, 111 and 112 are appended after them.
    static const TCatalogLayout layout = [this] {
        const auto base = TLcfgCharacter::Layout().Chunks();
        std::vector<TCatalogVarData> chunks(base.begin(), base.end());
        for (const TCatalogVarData& d : {
                 Chunk<&T::VehicleKind>(101).SetInteger(0),
                 Chunk<&T::AscentCounter>(106).SetInteger(0),
                 Chunk<&T::DescentCounter>(107).SetInteger(0),
                 Chunk<&T::GraphicOverride>(111).SetString(true),
                 Chunk<&T::GraphicIndexOverride>(112).SetInteger(0),
             })
            chunks.push_back(d);
        return TCatalogLayout(std::move(chunks));
    }();
    return layout;
}

void TLcfgShip::Clear()
{
    TLcfgCharacter::Clear();
    VehicleKind = kind_;
    // The start map and tile are taken only while a map tree is loaded; otherwise MapID, X and Y
    // keep what the base reset left.
    if (MapTree) {
        const TLcfMapStartPosition& start = MapTree->StartPositions;
        MapID = start.StartMapID(kind_);
        X = start.StartX(kind_);
        Y = start.StartY(kind_);
    }
    // The airship moves at speed 5 and both water vehicles at 4.
    MoveSpeed = kind_ == vkAirship ? 5 : 4;
    ResetDirection();
    AscentCounter = 0;
    DescentCounter = 0;
    GraphicOverride.clear();
    GraphicIndexOverride = 0;
    // Runs last, after the override was emptied, so the sheet and index shown come from the
    // database.
    RefreshGraphic();
}

void TLcfgShip::LoadFromStream(TStream& stream)
{
    TLcfgCharacter::LoadFromStream(stream);
    // A save cannot turn the boat into the airship.
    VehicleKind = kind_;
    // The override fields were just read from the save, so the shown sheet and index are worked
    // out again from them.
    RefreshGraphic();
}

void TLcfgShip::SetMap(TLcfgMap* map)
{
    map_ = map;
    SetWorld(map);
}

// ---- Graphic ----

std::string TLcfgShip::DatabaseSheet() const
{
    // A kind outside 1..3, or no system database, gives an empty sheet, and DatabaseIndex then
    // gives 0.
    if (!LcfSystem) return {};
    switch (kind_) {
    case vkBoat: return LcfSystem->Vehicle1CharSet;
    case vkShip: return LcfSystem->Vehicle2CharSet;
    case vkAirship: return LcfSystem->Vehicle3CharSet;
    default: return {};
    }
}

int32_t TLcfgShip::DatabaseIndex() const
{
    if (!LcfSystem) return 0;
    switch (kind_) {
    case vkBoat: return LcfSystem->Vehicle1CharIndex;
    case vkShip: return LcfSystem->Vehicle2CharIndex;
    case vkAirship: return LcfSystem->Vehicle3CharIndex;
    default: return 0;
    }
}

void TLcfgShip::RefreshGraphic()
{
    // An empty override means the database's sheet and index are used; a set override brings its
    // own index with it.
    const bool overridden = !GraphicOverride.empty();
    const std::string sheet = overridden ? GraphicOverride : DatabaseSheet();
    // The sheet cache belongs to the hero's map: a vehicle elsewhere (or a new game's vehicles, before
    // any map is entered) takes its sheet when it is first drawn there.
    const bool onHeroMap = hero_ && MapID != 0 && MapID == hero_->MapID;
    if (World() && onHeroMap && !sheet.empty())
        if (TLcfCharSetGraphic* sheets = World()->CharSetGraphic()) sheets->AcquireSheet(sheet);
    CharSetName = sheet;
    CharSetIndex = overridden ? GraphicIndexOverride : DatabaseIndex();
}

void TLcfgShip::SetGraphicOverride(const std::string& name, int32_t index)
{
    GraphicOverride = name;
    GraphicIndexOverride = index;
    // Storing a graphic equal to the database's clears the override, so saves hold none and later
    // refreshes take the database path.
    if (name == DatabaseSheet() && index == DatabaseIndex()) {
        GraphicOverride.clear();
        GraphicIndexOverride = 0;
    }
    RefreshGraphic();
}

// ---- Overrides ----

bool TLcfgShip::IsNearScreen() const
{
    // A vehicle off the hero's map, or with no hero set, is never near the screen, whatever the
    // base would answer.
    if (!hero_ || MapID != hero_->MapID) return false;
    return TLcfgCharacter::IsNearScreen();
}

bool TLcfgShip::CollidesWith(const TLcfgCharacter& other, bool edgeBlocked) const
{
    // The hero never blocks its own vehicle.
    if (&other == hero_) return false;
    return TLcfgCharacter::CollidesWith(other, edgeBlocked);
}

bool TLcfgShip::CanMove(int32_t, int32_t, int32_t toX, int32_t toY)
{
    TMapWorld& map = Map();
    // The bounds check comes before Through, so even a vehicle with Through cannot leave a map
    // that does not wrap.
    if (!map.IsInside(toX, toY)) return false;
    if (Through) return true;
    toX = map.WrapX(toX);
    toY = map.WrapY(toY);
    if (kind_ != vkAirship) {
        for (int i = 0, n = map.MayHaveCharacterAt(toX, toY) ? map.CharacterCount() : 0; i < n; ++i) {
            TLcfgCharacter* other = map.CharacterAt(i);
            if (other == nullptr || other == this || other->X != toX || other->Y != toY) continue;
            // A character on the target tile is updated first; one that steps away this frame no
            // longer blocks, which is why its tile is checked again.
            other->Update();
            if (other->X == toX && other->Y == toY && CollidesWith(*other, false)) return false;
        }
    }
    const TLcfGroundItem& terrain = TerrainRecord(map.TerrainAt(toX, toY));
    const bool passes = kind_ == vkBoat ? terrain.Vehicle1Pass : kind_ == vkShip ? terrain.Vehicle2Pass
                                                                                   : terrain.Vehicle3Pass;
    // The airship needs only its terrain flag; water vehicles go on to the upper-tile check.
    if (!passes || kind_ == vkAirship) return passes;
    // Water vehicles also need an overhead upper tile (or a below-layer tile sprite that is one).
    if (!map_) return false;
    const TLcfChipSetItem& chips = map.ChipSetRecord();
    int upper = map_->UpperTileAt(toX, toY);
    const int sprite = map_->TileEventAt(toX, toY, 0);
    // A tile sprite without the above flag takes the upper tile's place in the check, so it makes
    // the tile impassable.
    if (sprite != 0 && !(chips.TileUpperFlags(sprite) & tfAbove)) upper = sprite;
    return (chips.TileUpperFlags(upper) & tfAbove) != 0;
}

void TLcfgShip::Animate()
{
    if (kind_ != vkAirship || Flying) {
        if (AnimCount < INT32_MAX) ++AnimCount;
        // Pattern cycles 0..3: moving, it advances when AnimCount reaches 12; stopped, when it
        // reaches 16.
        if ((StopCount == 0 && AnimCount > 11) || (StopCount > 0 && AnimCount > 15)) {
            Pattern = (Pattern + 1) % 4;
            AnimCount = 0;
        }
    }
    // A landed airship and a jumping vehicle show the middle frame.
    if (Jumping || (kind_ == vkAirship && !Flying)) {
        Pattern = 1;
        AnimCount = 0;
    }
}

void TLcfgShip::DecideMove() { RunMoveRoute(ForcedRoute, RouteIndex, true); }

void TLcfgShip::Draw(TDuvizaBoard& board)
{
    if (!Flying) {
        TLcfgCharacter::Draw(board);
        return;
    }
    if (!Active) return;
    const int x = ScreenX();
    int y = ScreenY() - JumpHeight();
    TLcfSystemGraphic* system = GameSystem ? GameSystem->SystemGraphic.get() : nullptr;
    // The shadow stays on the ground; the airship is up to 16 pixels above it.
    const int level = DescentCounter <= 0 ? 256 - AscentCounter : DescentCounter;
    // The shadow is drawn before y is raised, so it stays at the vehicle's ground position.
    if (system) system->DrawAirshipShadow(board, x - 8, y - 16, level);
    y -= level / 16;
    if (!CharSetName.empty()) DrawSheetAt(board, x, y, false);
}

void TLcfgShip::ResetDirection()
{
    Direction = dirLeft;
    Facing = dirLeft;
}

void TLcfgShip::FollowHero()
{
    if (!hero_) return;
    Updated = true;
    MapID = hero_->MapID;
    X = hero_->X;
    Y = hero_->Y;
    Direction = hero_->Direction;
    Facing = hero_->Facing;
    MoveRemain = hero_->MoveRemain;
    // The tile changes here without a step of the character base, so the move is reported to the
    // map as TMapWorld asks.
    if (World()) World()->CharacterMoved(*this);
    Animate();
    EndForcedRoute();
}

void TLcfgShip::WriteDump(TJsonWriter& j) const
{
    // Only kind, map, tile, direction and facing are written; the caller opens and closes the
    // object.
    j.Key("kind").Value(kind_);
    j.Key("map_id").Value(MapID);
    j.Key("x").Value(X);
    j.Key("y").Value(Y);
    j.Key("direction").Value(int{Direction});
    j.Key("facing").Value(int{Facing});
}

}  // namespace lumina
