// Battle damage formulas: the attribute multiplier, the variance step, physical and hand damage, and skill values.
#include "battle/LS_BattleDamage.h"

#include "data/LD_Attrib.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "battle/LS_BattleSides.h"
#include "platform/Random.h"
#include "state/LGD_Player.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumina {

namespace {

// Stays as it is for a kind with no accepted attribute, since any real rate above it replaces it
// through max; the hasPhysical and hasMagical tests below rely on that.
constexpr int64_t kNoRate = -9999;

// The physical and magical steps shared by physical and hand damage.
int32_t AttackDamage(int64_t attack, bool actorAttacker, int32_t attackerRow, const std::function<bool(int32_t)>& attrs,
                     const TLcfgUnitItem& target, bool rowOfAnyTarget, int32_t condition)
{
    // Half the attack less a quarter of the defense, floored at 0 before any multiplier: attack
    // 100 against defense 40 gives 50 − 10 = 40.
    int64_t d = std::max<int64_t>(0, attack / 2 - target.Defense() / 4);
    // An acting actor standing in the row the condition exposes as front gains 25 percent,
    // truncated: 40 becomes 50.
    if (actorAttacker && RowCounts(condition, attackerRow, 0)) d = d * 125 / 100;
    // The multiplier runs after the attacker's row bonus and before the target's row cut, so each
    // truncation happens in that order.
    d = AttributeMultiplier(d, attrs, target);
    // The target's row cut of 25 percent, truncated: 50 becomes 37. Physical damage applies it to
    // actor targets only, hand damage to any target.
    if ((rowOfAnyTarget || target.IsActor()) && RowCounts(condition, target.Row, 1)) d = d * 75 / 100;
    return ToInt32(d);
}

}  // namespace

// Without an attribute list the loop runs zero times and v comes back unchanged.
int32_t AttributeMultiplier(int64_t v, const std::function<bool(int32_t)>& hasAttribute, const TLcfgUnitItem& target)
{
    int64_t physical = kNoRate, magical = kNoRate;
    const int count = LcfAttrib ? LcfAttrib->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const TLcfAttribItem& attr = *LcfAttrib->Items(i);
        if (!hasAttribute(attr.ID)) continue;
        const int64_t rate = attr.RateOf(target.EffectiveAttrRank(attr.ID));
        // Kind 0 feeds the physical rate and every other kind the magical one; of several
        // attributes of a kind only the highest rate is kept.
        int64_t& best = attr.AttribKind == 0 ? physical : magical;
        best = std::max(best, rate);
    }
    const bool hasPhysical = physical != kNoRate, hasMagical = magical != kNoRate;
    int64_t result = v;
    if (hasPhysical && hasMagical) {
        // Evaluated left to right with truncation between steps: v 100, P 150, M 50 gives 150 then
        // 75; with P −50 and M 200 the negative branch gives 100·(−50)/100 = −50.
        result = physical >= 0 && magical >= 0 ? v * physical / 100 * magical / 100 : v * std::min(physical, magical) / 100;
    } else if (hasPhysical) {
        result = v * physical / 100;
    } else if (hasMagical) {
        result = v * magical / 100;
    }
    return ToInt32(result);
}

int32_t VarianceStep(int32_t v, int32_t variance)
{
    if (v <= 0) return v;
    // The width is at least 1 and stays below the 32-bit maximum so that w + 1 below cannot
    // overflow: v 100 with variance 3 gives w 30 and 100 + RandomInt(31) − 15.
    const int64_t w = std::clamp<int64_t>(int64_t{v} * variance / 10, 1, std::numeric_limits<int32_t>::max() - 1);
    return ToInt32(int64_t{v} + RandomInt(static_cast<int>(w + 1)) - w / 2);
}

bool RowCounts(int32_t condition, int32_t row, int32_t normalRow)
{
    switch (condition) {
    case 0:
    case 1: return row == normalRow;
    case 2: return row != normalRow;
    case 3: return true;
    // Condition 4 and any unknown value expose no row.
    default: return false;
    }
}

int32_t PhysicalDamage(const TLcfgUnitItem& attacker, const TLcfgUnitItem& target, int32_t condition)
{
    return AttackDamage(attacker.Attack(), attacker.IsActor(), attacker.Row,
                        [&attacker](int32_t a) { return attacker.AttackHasAttribute(a); }, target, false, condition);
}

namespace {

// An equipment id of 0 or below is an empty slot; an id missing from the item list also gives
// null.
const TLcfItemItem* ItemIn(const TLcfgPlayerItem& actor, int slot)
{
    const int32_t id = actor.EquipmentAt(slot);
    return id > 0 && LcfItem ? LcfItem->Find(id) : nullptr;
}

const TLcfItemItem* HandWeapon(const TLcfgPlayerItem& actor)
{
    const TLcfItemItem* item = ItemIn(actor, actor.AttackHand);
    return item && item->IsWeapon() ? item : nullptr;
}

}  // namespace

int32_t HandAttack(const TLcfgPlayerItem& actor)
{
    int64_t sum = int64_t{actor.CurveValue(cvAttack, actor.Level)} + actor.BattleAttack + actor.AttackBonus;
    for (int slot = 0; slot < TLcfgPlayerItem::kSlots; ++slot) {
        const TLcfItemItem* item = ItemIn(actor, slot);
        if (!item) continue;
        // Slots 0 and 1 add only armour or the weapon of the attacking hand, so a weapon held in
        // the other hand adds nothing; slots 2 and up always add their attack.
        if (slot >= 2 || (item->IsArmour()) || (item->IsWeapon() && slot == actor.AttackHand)) sum += item->EquipAttack;
    }
    // Beyond ±99999 halving and doubling cannot change the clamped result.
    const int32_t adjusted = actor.AttackStateAdjusted(Clamp32(sum, -99999, 99999));
    return Clamp32(adjusted, 1, 9999);
}

int32_t HandDamage(const TLcfgPlayerItem& actor, const TLcfgUnitItem& target, int32_t condition)
{
    const TLcfItemItem* weapon = HandWeapon(actor);
    // With no weapon in the attacking hand no attribute is accepted, so the multiplier leaves the
    // damage as it is.
    return AttackDamage(HandAttack(actor), true, actor.Row,
                        [weapon](int32_t a) { return weapon && weapon->InAttributeSet(a); }, target, true, condition);
}

int32_t EscapeChance(int32_t troopAgility, int32_t partyAgility)
{
    // Under the default rounding mode halves go to even. Enemy mean 30 against party mean 60 gives
    // R 50 and chance 100; 60 against 40 gives R 150 and chance 0.
    const double r = std::nearbyint(static_cast<double>(troopAgility) / std::max(1, partyAgility) * 100.0);
    return static_cast<int32_t>(std::clamp(150.0 - r, 0.0, 100.0));
}

int32_t SkillValue(const TLcfgUnitItem& user, int32_t skillId, const TLcfgUnitItem& target)
{
    // With no skill list loaded this throws instead of reading a skill.
    const TLcfSkillItem& skill = LcfSkill ? LcfSkill->ByID(skillId) : throw std::runtime_error(kInvalidSkill);
    // Example: base 10, user attack 100 at physical rate 10 adds 50, spirit 80 at magical rate 5
    // adds 10, so v is 70 before defense.
    int64_t v = int64_t{skill.BaseValue} + int64_t{user.Attack()} * skill.PhysicalRate / 20 +
                int64_t{user.Spirit()} * skill.MagicalRate / 40;
    if (skill.Scope < scUser && !skill.IgnoresDefense)
        v -= int64_t{target.Defense()} * skill.PhysicalRate / 40 + int64_t{target.Spirit()} * skill.MagicalRate / 80;
    // A value pushed below zero by defense becomes 0, and the variance step below never moves a 0.
    v = std::max<int64_t>(v, 0);
    int32_t value = AttributeMultiplier(v, [&skill](int32_t a) { return skill.InAttributeSet(a); }, target);
    if (value > 0 && skill.Variance > 0) value = VarianceStep(value, skill.Variance);
    return value;
}

}  // namespace lumina
