// Terrains of the database: step damage, encounters, vehicles, battle backdrops and placement.
#pragma once

#include "data/DataBaseObj.h"

#include <cstdint>
#include <string>

namespace lumina {

// Bits of TLcfGroundItem::SpecialBattles.
enum TSpecialBattle : int32_t {
    // The bits combine in SpecialBattles, so 0x5 sets both sbInitiative and sbSurround.
    sbInitiative = 0x1,
    sbBackAttack = 0x2,
    sbSurround = 0x4,
    sbPincer = 0x8,
};

// There is no Clear override, so the constructor runs the inherited Clear.
class TLcfGroundItem : public TCatalogItem {
public:
    explicit TLcfGroundItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    const TCatalogLayout& Layout() const override;

    int32_t Damage = 0;
    int32_t EncounterRate = 100;
    std::string BackdropName;  // folder "Backdrop"
    bool Vehicle1Pass = false;
    bool Vehicle2Pass = false;
    bool Vehicle3Pass = true;
    bool AirshipLand = true;
    // Travels as a raw block, not as an integer chunk.
    uint8_t BushDepth = 0;
    TLcfSound StepSound;
    bool SoundOnDamageOnly = false;
    int32_t BackdropKind = 0;
    std::string PanoramaAName;
    bool PanoramaAScrollH = false;
    bool PanoramaAScrollV = false;
    int32_t PanoramaASpeedH = 0;
    int32_t PanoramaASpeedV = 0;
    bool PanoramaBOn = false;
    std::string PanoramaBName;
    bool PanoramaBScrollH = false;
    bool PanoramaBScrollV = false;
    int32_t PanoramaBSpeedH = 0;
    int32_t PanoramaBSpeedV = 0;
    // Holds TSpecialBattle bits, and 0 sets none of them.
    int32_t SpecialBattles = 0;
    int32_t InitiativeRate = 15;
    int32_t BackAttackRate = 10;
    int32_t SurroundRate = 10;
    int32_t PincerRate = 5;
    int32_t Reserved45 = 0;
    int32_t PlacementBaseY = 120;
    int32_t PlacementSlope = 392;
    int32_t PlacementWidth = 16000;
};

// Given to the catalog's constructor below.
inline constexpr char kInvalidTerrain[] = "Topografia invalida.";

class TLcfGround : public TCatalogOf<TLcfGroundItem> {
public:
    // Passes kInvalidTerrain to the catalog base as its invalid-record text.
    TLcfGround() : TCatalogOf(kInvalidTerrain) {}
};

// The database's terrains (set by the database object, null when none).
extern TLcfGround* LcfGround;

}  // namespace lumina
