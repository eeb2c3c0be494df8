// The vehicles: two water vehicles and the airship, their passability, animation, drawing with the
// airship's shadow, following the hero, the graphic override and their saved chunks.
#pragma once

#include "world/LGD_Character.h"

#include <cstdint>
#include <string>

namespace lumina {

class TLcfgMap;
class TLcfGroundItem;

// Vehicle kinds; the hero's VehicleKind uses the same numbers (0: on foot).
enum TVehicleKind : int { vkOnFoot = 0, vkBoat = 1, vkShip = 2, vkAirship = 3 };
inline constexpr int kVehicleKinds = 3;

// The terrain record of a terrain ID; a terrain the database lacks reads as a record in its initial state.
const TLcfGroundItem& TerrainRecord(int32_t terrainId);

class TLcfgShip : public TLcfgCharacter {
public:
    // `kind` 1, 2 or 3; the character ID is 0.
    explicit TLcfgShip(int kind);
    // The base reset, then the start position of its kind, speed, direction, counters and graphic.
    void Clear() override;
    const TCatalogLayout& Layout() const override;
    // The chunks, then the graphic; the kind stays the one this vehicle was made for.
    void LoadFromStream(TStream& stream) override;

    // The map state and the hero this vehicle lives with (not owned).
    void SetMap(TLcfgMap* map);
    void SetHero(TLcfgCharacter* hero) { hero_ = hero; }

    int Kind() const { return kind_; }

    bool IsNearScreen() const override;
    bool CollidesWith(const TLcfgCharacter& other, bool edgeBlocked) const override;
    bool CanMove(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) override;
    void Animate() override;
    // Only a forced route moves a vehicle.
    void DecideMove() override;
    void Draw(TDuvizaBoard& board) override;

    // Direction and facing left.
    void ResetDirection();
    // Takes the hero's map, tile, direction, facing and step; animates; ends a forced route.
    void FollowHero();
    // The sheet of the override, else the database's sheet of its kind; acquired in the sheet cache
    // when the vehicle is on the hero's map.
    void RefreshGraphic();
    // Stores the override (emptied again when it equals the database's), then shows the graphic.
    void SetGraphicOverride(const std::string& name, int32_t index);

    // The dump's fields of one vehicle into the object the caller opened.
    void WriteDump(TJsonWriter& j) const;

    // ---- Fields, in chunk order ----
    int32_t VehicleKind = 0;
    int32_t AscentCounter = 0;
    int32_t DescentCounter = 0;
    std::string GraphicOverride;
    int32_t GraphicIndexOverride = 0;

private:
    // The database's sheet and index of this kind.
    std::string DatabaseSheet() const;
    int32_t DatabaseIndex() const;

    int kind_;
    TLcfgMap* map_ = nullptr;
    TLcfgCharacter* hero_ = nullptr;
};

}  // namespace lumina
