// Battle damage formulas: the attribute multiplier, the variance step, physical and hand damage, and skill values.
#pragma once

#include <cstdint>
#include <functional>

namespace lumina {

class TLcfgUnitItem;
class TLcfgPlayerItem;

// v scaled by the target's rates for the attack attributes (those `hasAttribute` accepts): the best
// physical rate P and the best magical rate M; with both kinds (v·P/100)·M/100 when neither is
// negative, else v·min(P, M)/100. Without attributes v itself.
int32_t AttributeMultiplier(int64_t v, const std::function<bool(int32_t attr)>& hasAttribute, const TLcfgUnitItem& target);

// v > 0 moved at random by up to ±variance·10 percent: w = max(1, v·V div 10), v + RandInt(w + 1) − w div 2.
// Other values are returned unchanged.
int32_t VarianceStep(int32_t v, int32_t variance);

// Whether a battler in `row` stands where the battle `condition` exposes the row that faces the
// enemy normally as `normalRow` (0 front, 1 back): that row in conditions 0 and 1, the other in 2,
// either in 3, neither in 4.
bool RowCounts(int32_t condition, int32_t row, int32_t normalRow);

// Physical damage of an attack before the critical, charge and variance steps.
int32_t PhysicalDamage(const TLcfgUnitItem& attacker, const TLcfgUnitItem& target, int32_t condition);

// The attack value of an actor's attacking hand: growth, bonuses, the other slots' armour and items
// and the weapon of slot `AttackHand` only, then the attack states, clamped to 1..9999.
int32_t HandAttack(const TLcfgPlayerItem& actor);
// Physical damage of an actor's animated attack: the hand's attack and that weapon's attributes, and
// the target's row counts whatever side it is on.
int32_t HandDamage(const TLcfgPlayerItem& actor, const TLcfgUnitItem& target, int32_t condition);

// The escape chance at a battle's start: clamp(150 − R, 0, 100), R the enemies' mean agility as a
// percentage of the party's, rounded to the nearest integer (a party mean below 1 counts as 1).
int32_t EscapeChance(int32_t troopAgility, int32_t partyAgility);

// A skill's value from user to target, with its attributes and its variance.
int32_t SkillValue(const TLcfgUnitItem& user, int32_t skillId, const TLcfgUnitItem& target);

}  // namespace lumina
