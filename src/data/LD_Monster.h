// Enemies of the database with their action patterns.
#pragma once

#include "data/Catalog.h"
#include "data/LD_Sets.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumina {

// An action pattern; ID = position.
class TLcfMonsterActItem : public TCatalogItem {
public:
    explicit TLcfMonsterActItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    const TCatalogLayout& Layout() const override;

    uint8_t ActKind = 0;    // 0 basic, 1 skill, 2 transform
    uint8_t Basic = 0;      // 0 attack … 7 do nothing
    int32_t SkillId = 1;
    int32_t TransformId = 1;
    uint8_t Condition = 0;  // 0 always … 7 party exhaustion
    int32_t CondA = 0;
    int32_t CondB = 0;
    int32_t CondSwitch = 1;
    bool SwitchOn = false;
    int32_t SwitchOnId = 1;
    bool SwitchOff = false;
    int32_t SwitchOffId = 1;
    int32_t Rating = 50;
};

class TLcfMonsterAct : public TCatalogOf<TLcfMonsterActItem> {};

// The neutral rank of an enemy's state list is B (1), of its attribute list C (2).
inline constexpr uint8_t kMonsterStateRankNeutral = 1;

class TLcfMonsterItem : public TCatalogItem {
public:
    explicit TLcfMonsterItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    void Clear() override;
    const TCatalogLayout& Layout() const override;

    uint8_t StateRankOf(int32_t id) const { return SetEntry(StateRanks, id, kMonsterStateRankNeutral); }
    uint8_t AttributeRankOf(int32_t id) const { return SetEntry(AttributeRanks, id, kRankNeutral); }
    void SetStateRankCount(int count) { ResizeSet(StateRanks, count, kMonsterStateRankNeutral); }
    void SetAttributeRankCount(int count) { ResizeSet(AttributeRanks, count, kRankNeutral); }

    std::string GraphicName;  // folder "Monster"
    int32_t Hue = 0;
    int32_t MaxHP = 10;
    int32_t MaxSP = 10;
    int32_t Attack = 10;
    int32_t Defense = 10;
    int32_t Spirit = 10;
    int32_t Agility = 10;
    bool Translucent = false;
    int32_t Exp = 0;
    int32_t Gold = 0;
    int32_t DropItem = 0;
    int32_t DropChance = 100;
    bool CriticalAllowed = false;
    int32_t CriticalChance = 30;
    bool OftenMisses = false;
    bool Floating = false;
    std::vector<uint8_t> StateRanks;
    std::vector<uint8_t> AttributeRanks;
    TLcfMonsterAct Actions;
};

inline constexpr char kInvalidEnemy[] = "Nemico invalido.";

class TLcfMonster : public TCatalogOf<TLcfMonsterItem> {
public:
    TLcfMonster() : TCatalogOf(kInvalidEnemy) {}
};

// The database's enemies (set by the database object, null when none).
extern TLcfMonster* LcfMonster;

}  // namespace lumina
