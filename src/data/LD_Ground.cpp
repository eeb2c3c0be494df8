// Terrains of the database.
#include "data/LD_Ground.h"

namespace lumina {

// Starts null and stays null until the database object assigns it.
TLcfGround* LcfGround = nullptr;

const TCatalogLayout& TLcfGroundItem::Layout() const
{
    using T = TLcfGroundItem;
    // Each default given here equals the field's initialiser in TLcfGroundItem, for example 100
    // for EncounterRate and true for Vehicle3Pass. Keep both in step when changing either. Chunk
    // numbers are not contiguous: 8, 10, 12 to 14 and others are absent.
    static const TCatalogLayout layout{
        Chunk<&T::Name>(1).SetString(true),
        Chunk<&T::Damage>(2).SetInteger(0),
        Chunk<&T::EncounterRate>(3).SetInteger(100),
        Chunk<&T::BackdropName>(4).SetString(true),
        Chunk<&T::Vehicle1Pass>(5).SetBoolean(false),
        Chunk<&T::Vehicle2Pass>(6).SetBoolean(false),
        Chunk<&T::Vehicle3Pass>(7).SetBoolean(true),
        Chunk<&T::AirshipLand>(9).SetBoolean(true),
        Chunk<&T::BushDepth>(11).SetBlock(),
        Chunk<&T::StepSound>(15).SetBlock(),
        Chunk<&T::SoundOnDamageOnly>(16).SetBoolean(false),
        Chunk<&T::BackdropKind>(17).SetInteger(0),
        Chunk<&T::PanoramaAName>(21).SetString(true),
        Chunk<&T::PanoramaAScrollH>(22).SetBoolean(false),
        Chunk<&T::PanoramaAScrollV>(23).SetBoolean(false),
        Chunk<&T::PanoramaASpeedH>(24).SetInteger(0),
        Chunk<&T::PanoramaASpeedV>(25).SetInteger(0),
        Chunk<&T::PanoramaBOn>(30).SetBoolean(false),
        Chunk<&T::PanoramaBName>(31).SetString(true),
        Chunk<&T::PanoramaBScrollH>(32).SetBoolean(false),
        Chunk<&T::PanoramaBScrollV>(33).SetBoolean(false),
        Chunk<&T::PanoramaBSpeedH>(34).SetInteger(0),
        Chunk<&T::PanoramaBSpeedV>(35).SetInteger(0),
        Chunk<&T::SpecialBattles>(40).SetInteger(0),
        Chunk<&T::InitiativeRate>(41).SetInteger(15),
        Chunk<&T::BackAttackRate>(42).SetInteger(10),
        Chunk<&T::SurroundRate>(43).SetInteger(10),
        Chunk<&T::PincerRate>(44).SetInteger(5),
        Chunk<&T::Reserved45>(45).SetInteger(0),
        Chunk<&T::PlacementBaseY>(46).SetInteger(120),
        Chunk<&T::PlacementSlope>(47).SetInteger(392),
        Chunk<&T::PlacementWidth>(48).SetInteger(16000),
    };
    return layout;
}

}  // namespace lumina
