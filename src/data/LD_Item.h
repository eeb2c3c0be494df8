// Items of the database: plain items, equipment, medicine, books, seeds, skill and switch items.
#pragma once

#include "data/LD_Battle.h"
#include "data/LD_Sets.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumina {

enum TItemType : uint8_t {
    itPlain = 0,
    itWeapon = 1,
    itShield = 2,
    itArmour = 3,
    itHelmet = 4,
    itAccessory = 5,
    itMedicine = 6,
    itBook = 7,
    itSeed = 8,
    itSkill = 9,
    itSwitch = 10,
};

class TLcfItemItem : public TCatalogItem {
public:
    explicit TLcfItemItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    void Clear() override;
    const TCatalogLayout& Layout() const override;

    // The equipment slot of the type (weapon 0 … accessory 4), -1 for other types.
    int EquipSlot() const;
    bool IsWeapon() const { return ItemType == itWeapon; }
    bool IsArmour() const { return ItemType >= itShield && ItemType <= itAccessory; }
    bool IsTwoHanded() const { return IsWeapon() && TwoHanded == 1; }
    bool InStateSet(int32_t id) const { return InFlagSet(StateSet, id); }
    bool InAttributeSet(int32_t id) const { return InFlagSet(AttributeSet, id); }
    // Whether an actor (by ID) or a class entry (1 no class, c + 1 class c) may equip or use the
    // item; true outside the sets.
    bool ActorAllowed(int32_t actorId) const { return SetEntry(ActorSet, actorId, 1) != 0; }
    bool ClassAllowed(int32_t entry) const { return SetEntry(ClassSet, entry, 1) != 0; }

    std::string Description;
    uint8_t ItemType = itPlain;
    int32_t Price = 0;
    int32_t Uses = 1;
    int32_t EquipAttack = 0;
    int32_t EquipDefense = 0;
    int32_t EquipSpirit = 0;
    int32_t EquipAgility = 0;
    uint8_t TwoHanded = 0;
    int32_t WeaponSPCost = 0;
    int32_t HitRate = 90;
    int32_t CriticalBonus = 0;
    int32_t AnimationId = 1;
    bool Preemptive = false;
    bool DoubleAttack = false;
    bool AttackAll = false;
    bool IgnoreEvasion = false;
    bool PreventCritical = false;
    bool RaiseEvasion = false;
    bool HalveSkillCost = false;
    bool NoTerrainDamage = false;
    bool Cursed = false;
    uint8_t MedicineScope = 0;
    int32_t HPPercent = 0;
    int32_t HPAmount = 0;
    int32_t SPPercent = 0;
    int32_t SPAmount = 0;
    bool NotInBattle = false;
    bool KnockedOutOnly = false;
    int32_t SeedMaxHP = 0;
    int32_t SeedMaxSP = 0;
    int32_t SeedAttack = 0;
    int32_t SeedDefense = 0;
    int32_t SeedSpirit = 0;
    int32_t SeedAgility = 0;
    uint8_t UseSkillMessage = 0;
    int32_t SkillId = 1;
    int32_t SwitchId = 1;
    bool SwitchOnField = true;
    bool SwitchInBattle = false;
    std::vector<uint8_t> ActorSet;
    std::vector<uint8_t> StateSet;
    std::vector<uint8_t> AttributeSet;
    int32_t StateChance = 0;
    int32_t StateEffect = 0;
    int32_t Reserved69 = -1;
    TLcfCBAData BattleAnimData;
    bool InvokesSkill = false;
    std::vector<uint8_t> ClassSet;
    int32_t RangedTrajectory = 0;
    int32_t RangedTarget = 0;
};

inline constexpr char kInvalidItem[] = "Oggetto invalido.";

class TLcfItem : public TCatalogOf<TLcfItemItem> {
public:
    TLcfItem() : TCatalogOf(kInvalidItem) {}
};

// The database's items (set by the database object, null when none).
extern TLcfItem* LcfItem;

}  // namespace lumina
