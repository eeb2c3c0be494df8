// The battle rules: executing queued actions, state turns, attacks and hits, the effect operations, skills with reflection, items, transformation, self-destruction, escape and the action choice.
#pragma once

#include "battle/LS_BattleStage.h"

#include <cstdint>
#include <vector>

namespace lumina {

class TLcfgUnitItem;
class TLcfgPlayerItem;
class TLcfgMonsterItem;
class TLcfSkillItem;
class TLcfItemItem;
struct TBattlerServices;

// Miss chance in percent of a hit with `hitRate` from attacker on target: scaled by their agilities,
// raised by 25 for an evasive target and (when `byRow`) for a target whose row the condition exposes,
// 0 for a target that cannot act.
double MissChance(int32_t hitRate, const TLcfgUnitItem& attacker, const TLcfgUnitItem& target, bool byRow, int32_t condition);

class TLcfBattleActions {
public:
    // The scene that runs the battle; none outside battles (the formulas then see condition 0).
    void SetStage(TBattleStage* stage) { stage_ = stage; }
    TBattleStage* Stage() const { return stage_; }
    int32_t Condition() const { return stage_ ? stage_->Condition() : 0; }

    // The battlers' services of damage, skill values and action choice, answered by these rules.
    void WireServices(TBattlerServices& services);
    static void UnwireServices(TBattlerServices& services);

    int32_t PhysicalDamage(const TLcfgUnitItem& attacker, const TLcfgUnitItem& target) const;
    int32_t SkillValue(const TLcfgUnitItem& user, int32_t skillId, const TLcfgUnitItem& target) const;
    void DecideAction(TLcfgUnitItem& battler) const;

    // The action of the battler at the head of the action queue: true when it is done or dropped,
    // false when it cannot start yet (or, for an actor, waits for a new command).
    bool ExecuteAction(TLcfgUnitItem& battler);
    // One turn of the battler's states: recovery, counters, HP and SP changes.
    void StateTurnStep(TLcfgUnitItem& battler);

    // An enemy's physical attack, resolved at once (twice for double attacks).
    void EnemyAttack(TLcfgMonsterItem& enemy, bool twice);
    // One hit frame of an actor's attack motion: the weapon's SP cost, the hits on the targets, and a
    // fallen single target replaced.
    void ActorAttackHit(TLcfgPlayerItem& actor);
    // One physical hit; `actorRule` for actors' animated attacks, else the enemy rule.
    void Hit(TLcfgUnitItem& attacker, TLcfgUnitItem& target, bool actorRule);

    // Effect operations: each rolls its chance c first and reports success.
    bool ApplyDamage(TLcfgUnitItem& target, int32_t amount, int32_t popup, int32_t releaseRate, int32_t chance);
    bool HealChance(TLcfgUnitItem& target, int32_t amount, int32_t chance);
    bool LowerParam(TLcfgUnitItem& target, int kind, int32_t chance, int32_t amount);
    bool RaiseParam(TLcfgUnitItem& target, int kind, int32_t chance, int32_t amount);
    bool DrainHP(TLcfgUnitItem& user, TLcfgUnitItem& target, int32_t chance, int32_t amount);
    bool DrainSP(TLcfgUnitItem& user, TLcfgUnitItem& target, int32_t chance, int32_t amount);
    bool InflictState(TLcfgUnitItem& target, int32_t state, int32_t chance);
    bool CureState(TLcfgUnitItem& target, int32_t state, int32_t chance);
    bool WeakenAttribute(TLcfgUnitItem& target, int32_t attr, int32_t chance);
    bool StrengthenAttribute(TLcfgUnitItem& target, int32_t attr, int32_t chance);
    void ShowMiss(TLcfgUnitItem& target);
    void KnockOut(TLcfgUnitItem& target);

    // Skills: the name, then an enemy's at once and an actor's through its motion.
    void SkillAction(TLcfgUnitItem& caster);
    // A skill taking effect at once (enemies, and items that use a skill without its message).
    void ImmediateSkill(TLcfgUnitItem& caster, const TLcfSkillItem& skill);
    // The actor's skill animation (the skill pose's second tick).
    void ActorSkillAnimation(TLcfgPlayerItem& actor);
    // The hit point of an actor's skill: false while a reflection's animation takes over (the hit
    // waits for it), else the SP cost is paid, the skill takes effect and true is returned.
    bool ActorSkillHit(TLcfgPlayerItem& actor);
    void SkillOnTarget(TLcfgUnitItem& user, const TLcfSkillItem& skill, TLcfgUnitItem& target);

    void ItemAction(TLcfgPlayerItem& actor);
    void Medicine(const TLcfItemItem& item, TLcfgPlayerItem& target);
    void Transform(TLcfgMonsterItem& enemy);
    void SelfDestruct(TLcfgMonsterItem& enemy);
    void EnemyEscape(TLcfgMonsterItem& enemy);

    // Skill reflection.
    TLcfgUnitItem* Reflector = nullptr;
    uint8_t ReflectTargetKind = 0;
    bool ReflectPending = false;

private:
    TBattleStage& Scene() const;
    void BasicAction(TLcfgUnitItem& battler);
    // The action's targets; a fallen single target is replaced by the living one of lowest index on
    // its side unless `keepFallen`; empty when none is found.
    std::vector<TLcfgUnitItem*> Targets(TLcfgUnitItem& user, bool keepFallen);
    void ApplySkillTo(TLcfgUnitItem& user, const TLcfSkillItem& skill, const std::vector<TLcfgUnitItem*>& targets);
    void SwitchSkill(TLcfgUnitItem& caster, const TLcfSkillItem& skill);

    TBattleStage* stage_ = nullptr;
};

}  // namespace lumina
