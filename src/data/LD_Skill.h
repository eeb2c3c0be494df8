// Skills of the database.
#pragma once

#include "data/DataBaseObj.h"
#include "data/LD_Battle.h"
#include "data/LD_Sets.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumina {

// Skill types; values above 3 count as normal.
enum TSkillType : uint8_t {
    // Any type byte above skSwitch is also handled as a normal skill by IsNormalSkill.
    skNormal = 0,
    skTeleport = 1,
    skEscape = 2,
    skSwitch = 3,
};

// Skill scopes, seen from the user's side.
enum TSkillScope : uint8_t {
    scOneEnemy = 0,
    scAllEnemies = 1,
    scUser = 2,
    scOneAlly = 3,
    scAllAllies = 4,
};

// A skill record whose chunk mapping is given by Layout. The constructor calls Clear, so even a
// default-constructed skill carries the cleared BattleAnimData count.
class TLcfSkillItem : public TCatalogItem {
public:
    explicit TLcfSkillItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    void Clear() override;
    const TCatalogLayout& Layout() const override;

    // Types 0 and 4..255 are normal. For example, type 7 gives 7 > 3, so it is normal; type 2
    // (escape) is not.
    bool IsNormalSkill() const { return SkillType == skNormal || SkillType > skSwitch; }
    // IDs are 1-based: state 1 reads StateSet[0]. An ID of 0, a negative ID or one past the list's
    // end counts as not in the set.
    bool InStateSet(int32_t id) const { return InFlagSet(StateSet, id); }
    bool InAttributeSet(int32_t id) const { return InFlagSet(AttributeSet, id); }

    std::string Description;
    std::string UseMessage1;
    std::string UseMessage2;
    int32_t FailureKind = 0;
    // Stored as bytes because chunks 8 and 12 are block chunks. An out-of-enum value read from a
    // file is kept as it is.
    uint8_t SkillType = skNormal;
    int32_t SPCostIsPercent = 0;
    int32_t SPPercent = 0;
    int32_t SPCost = 0;
    uint8_t Scope = scOneEnemy;
    int32_t SwitchId = 1;
    int32_t AnimationId = 1;
    TLcfSound Sound;
    bool UsableOnField = true;
    bool UsableInBattle = false;
    int32_t StateEffect = 0;
    int32_t PhysicalRate = 0;
    int32_t MagicalRate = 3;
    int32_t Variance = 4;
    int32_t BaseValue = 0;
    int32_t HitRate = 100;
    bool AffectsHP = false;
    bool AffectsSP = false;
    bool AffectsAttack = false;
    bool AffectsDefense = false;
    bool AffectsSpirit = false;
    bool AffectsAgility = false;
    bool Absorbs = false;
    bool IgnoresDefense = false;
    bool Reserved39 = false;
    std::vector<uint8_t> StateSet;
    std::vector<uint8_t> AttributeSet;
    bool AltersAttributeResistance = false;
    int32_t Reserved49 = -1;
    TLcfCBAData BattleAnimData;
};

inline constexpr char kInvalidSkill[] = "Tecnica speciale invalida.";

class TLcfSkill : public TCatalogOf<TLcfSkillItem> {
public:
    TLcfSkill() : TCatalogOf(kInvalidSkill) {}
};

// The database's skills (set by the database object, null when none).
extern TLcfSkill* LcfSkill;

}  // namespace lumina
