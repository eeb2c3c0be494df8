// Items of the database.
#include "data/LD_Item.h"

namespace lumina {

// Starts null and stays null until the database object assigns it.
TLcfItem* LcfItem = nullptr;

void TLcfItemItem::Clear()
{
    TCatalogItem::Clear();
    // Runs after the base Clear, so every cleared item holds one battle-animation entry.
    BattleAnimData.SetCount(1);
}

const TCatalogLayout& TLcfItemItem::Layout() const
{
    using T = TLcfItemItem;
    // Each set is bound to two chunks: an even-odd pair such as 61 (count) and 62 (block) for
    // ActorSet. ClassSet uses 72 and 73. Reserved69 defaults to -1, unlike the zero defaults
    // around it.
    static const TCatalogLayout layout{
        Chunk<&T::Name>(1).SetString(true),
        Chunk<&T::Description>(2).SetString(true),
        Chunk<&T::ItemType>(3).SetBlock(),
        Chunk<&T::Price>(5).SetInteger(0),
        Chunk<&T::Uses>(6).SetInteger(1),
        Chunk<&T::EquipAttack>(11).SetInteger(0),
        Chunk<&T::EquipDefense>(12).SetInteger(0),
        Chunk<&T::EquipSpirit>(13).SetInteger(0),
        Chunk<&T::EquipAgility>(14).SetInteger(0),
        Chunk<&T::TwoHanded>(15).SetBlock(),
        Chunk<&T::WeaponSPCost>(16).SetInteger(0),
        Chunk<&T::HitRate>(17).SetInteger(90),
        Chunk<&T::CriticalBonus>(18).SetInteger(0),
        Chunk<&T::AnimationId>(20).SetInteger(1),
        Chunk<&T::Preemptive>(21).SetBoolean(false),
        Chunk<&T::DoubleAttack>(22).SetBoolean(false),
        Chunk<&T::AttackAll>(23).SetBoolean(false),
        Chunk<&T::IgnoreEvasion>(24).SetBoolean(false),
        Chunk<&T::PreventCritical>(25).SetBoolean(false),
        Chunk<&T::RaiseEvasion>(26).SetBoolean(false),
        Chunk<&T::HalveSkillCost>(27).SetBoolean(false),
        Chunk<&T::NoTerrainDamage>(28).SetBoolean(false),
        Chunk<&T::Cursed>(29).SetBoolean(false),
        Chunk<&T::MedicineScope>(31).SetBlock(),
        Chunk<&T::HPPercent>(32).SetInteger(0),
        Chunk<&T::HPAmount>(33).SetInteger(0),
        Chunk<&T::SPPercent>(34).SetInteger(0),
        Chunk<&T::SPAmount>(35).SetInteger(0),
        Chunk<&T::NotInBattle>(37).SetBoolean(false),
        Chunk<&T::KnockedOutOnly>(38).SetBoolean(false),
        Chunk<&T::SeedMaxHP>(41).SetInteger(0),
        Chunk<&T::SeedMaxSP>(42).SetInteger(0),
        Chunk<&T::SeedAttack>(43).SetInteger(0),
        Chunk<&T::SeedDefense>(44).SetInteger(0),
        Chunk<&T::SeedSpirit>(45).SetInteger(0),
        Chunk<&T::SeedAgility>(46).SetInteger(0),
        Chunk<&T::UseSkillMessage>(51).SetBlock(),
        Chunk<&T::SkillId>(53).SetInteger(1),
        Chunk<&T::SwitchId>(55).SetInteger(1),
        Chunk<&T::SwitchOnField>(57).SetBoolean(true),
        Chunk<&T::SwitchInBattle>(58).SetBoolean(false),
        Chunk<&T::ActorSet>(61).SetCount(0),
        Chunk<&T::ActorSet>(62).SetBlock(),
        Chunk<&T::StateSet>(63).SetCount(0),
        Chunk<&T::StateSet>(64).SetBlock(),
        Chunk<&T::AttributeSet>(65).SetCount(0),
        Chunk<&T::AttributeSet>(66).SetBlock(),
        Chunk<&T::StateChance>(67).SetInteger(0),
        Chunk<&T::StateEffect>(68).SetInteger(0),
        Chunk<&T::Reserved69>(69).SetInteger(-1),
        Chunk<&T::BattleAnimData>(70).SetBlock(),
        Chunk<&T::InvokesSkill>(71).SetBoolean(false),
        Chunk<&T::ClassSet>(72).SetCount(0),
        Chunk<&T::ClassSet>(73).SetBlock(),
        Chunk<&T::RangedTrajectory>(75).SetInteger(0),
        Chunk<&T::RangedTarget>(76).SetInteger(0),
    };
    return layout;
}

// Weapon (1) gives 0 and accessory (5) gives 4. Plain (0), medicine (6) and every later type give
// -1.
int TLcfItemItem::EquipSlot() const { return ItemType >= itWeapon && ItemType <= itAccessory ? ItemType - 1 : -1; }

}  // namespace lumina
