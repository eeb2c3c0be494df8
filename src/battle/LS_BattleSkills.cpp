// The battle rules for skills: the name and the SP cost, animations, reflection, and each skill's effect on one target.
#include "battle/LS_BattleActions.h"

#include "battle/LS_BattleDamage.h"
#include "battle/LS_BattleSides.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_Vocabulary.h"

#include <stdexcept>

namespace lumina {

namespace {

// Throws kInvalidSkill when no skill list is loaded, before any lookup.
const TLcfSkillItem& SkillOf(int32_t id)
{
    if (!LcfSkill) throw std::runtime_error(kInvalidSkill);
    return LcfSkill->ByID(id);
}

// Every scope below scUser counts as aimed at the other side; the user and ally scopes count as
// aimed at allies.
bool AimsAtEnemies(const TLcfSkillItem& skill) { return skill.Scope < scUser; }

// States are inflicted when the skill aims at enemies with effect kind 0 or at allies with another
// kind; otherwise they are cured.
bool CuresStates(const TLcfSkillItem& skill) { return AimsAtEnemies(skill) != (skill.StateEffect == 0); }

// A skill revives only when its state set holds the knock-out state and it cures rather than
// inflicts.
bool Revives(const TLcfSkillItem& skill) { return skill.InStateSet(kKnockOutState) && CuresStates(skill); }

// The side and the battler an action's target kind points the animation at.
TBattleSide SideOf(uint8_t targetKind) { return targetKind == 1 || targetKind == 2 ? TBattleSide::Actors : TBattleSide::Enemies; }

// Target kinds 1 and 3 point at one battler by index and 2 and 4 at a whole side; every other kind
// points at no battler.
int AnimationTarget(const TLcfgUnitActItem& action)
{
    switch (action.TargetKind) {
    case 1:
    case 3: return action.TargetIndex;
    case 2:
    case 4: return kWholeSide;
    default: return kNoBattler;
    }
}

TBattleSide SideOfBattler(const TLcfgUnitItem& b) { return b.IsActor() ? TBattleSide::Actors : TBattleSide::Enemies; }

int IndexOnSide(const TLcfgUnitItem& b)
{
    // An enemy's ID is its troop position plus one; an actor is found by address in the party, and
    // one outside it gives kNoBattler.
    if (b.IsEnemy()) return b.ID - 1;
    for (int i = 0; i < BattlePartySize(); ++i)
        if (BattlePartyMember(i) == &b) return i;
    return kNoBattler;
}

std::vector<TLcfgUnitItem*> WholeSideOf(const TLcfgUnitItem& b)
{
    std::vector<TLcfgUnitItem*> side;
    if (b.IsActor()) {
        // Party positions that return no actor are left out of the side.
        for (int i = 0; i < BattlePartySize(); ++i)
            if (TLcfgPlayerItem* m = BattlePartyMember(i)) side.push_back(m);
    } else {
        for (int i = 0; i < BattleTroopSize(); ++i) side.push_back(BattleTroopMember(i));
    }
    return side;
}

bool AnyReflects(const std::vector<TLcfgUnitItem*>& targets)
{
    // One reflecting target is enough to turn the whole skill back.
    for (const TLcfgUnitItem* t : targets)
        if (t->Reflects()) return true;
    return false;
}

}  // namespace

void TLcfBattleActions::SkillAction(TLcfgUnitItem& caster)
{
    TBattleStage& stage = Scene();
    const TLcfSkillItem& skill = SkillOf(caster.Action.SkillId);
    caster.ActionClass = 1;
    stage.ShowMessage(skill.Name);
    stage.WaitMessage(20, 30);
    stage.CloseMessage();
    // Actors stop here: their motion's hit frames call back into the rules, and their SP is taken
    // in ActorSkillHit, not here.
    if (auto* actor = dynamic_cast<TLcfgPlayerItem*>(&caster)) {
        stage.StartMotion(*actor);
        return;
    }
    // An action of kind 3 costs no SP; any other pays the skill's cost before its effect.
    if (caster.Action.Kind != 3) caster.LoseSP(caster.SkillCost(skill.ID));
    ImmediateSkill(caster, skill);
}

void TLcfBattleActions::SwitchSkill(TLcfgUnitItem& caster, const TLcfSkillItem& skill)
{
    if (GameSystem) GameSystem->SetSwitch(skill.SwitchId, true);
    Scene().CloseMessage();
    // Timing 2 runs the battle events that follow an action for this caster.
    Scene().RunBattleEvents(&caster, 2);
}

void TLcfBattleActions::ImmediateSkill(TLcfgUnitItem& caster, const TLcfSkillItem& skill)
{
    TBattleStage& stage = Scene();
    // Cleared at each skill so that a reflection from an earlier skill does not redirect this one.
    Reflector = nullptr;
    // Of the skills that are not normal only the switch type does anything here: its sound, then
    // the switch; any other returns with no effect.
    if (!skill.IsNormalSkill()) {
        if (skill.SkillType == skSwitch) {
            if (GameSystem) GameSystem->PlaySound(skill.Sound);
            SwitchSkill(caster, skill);
        }
        return;
    }
    // Fallen targets stay in the target list only for a reviving skill whose scope lies beyond all
    // enemies.
    const bool keepFallen = skill.Scope > scAllEnemies && Revives(skill);
    const std::vector<TLcfgUnitItem*> targets = Targets(caster, keepFallen);
    // No target means no animation and no effect at all.
    if (targets.empty()) return;
    const TLcfgUnitActItem& action = caster.Action;
    stage.PlayAnimation(skill.AnimationId, SideOf(action.TargetKind), AnimationTarget(action), caster.Facing);
    stage.WaitAnimation(TBattleSide::Actors);
    // A skill aimed across at reflecting battlers turns back on the caster or the caster's side.
    const bool across = SideOf(action.TargetKind) != SideOfBattler(caster);
    // Kinds 1 and 3 aim at a single battler, the others at a whole side or none.
    const bool single = action.TargetKind == 1 || action.TargetKind == 3;
    if (across && AnyReflects(targets)) {
        Reflector = &caster;
        // The reflected kind points back at the caster's own side: 3 or 4 for an enemy caster, 1
        // or 2 for an actor, single when the original aim was.
        ReflectTargetKind = caster.IsEnemy() ? (single ? 3 : 4) : (single ? 1 : 2);
        const TBattleSide home = SideOfBattler(caster);
        stage.PlayAnimation(skill.AnimationId, home, single ? IndexOnSide(caster) : kWholeSide, caster.Facing);
        stage.WaitAnimation(home);
        // The reflected effect lands on the caster alone for a single target, else on each member
        // of the caster's side.
        ApplySkillTo(caster, skill, single ? std::vector<TLcfgUnitItem*>{&caster} : WholeSideOf(caster));
        return;
    }
    ApplySkillTo(caster, skill, targets);
}

void TLcfBattleActions::ActorSkillAnimation(TLcfgPlayerItem& actor)
{
    const TLcfSkillItem& skill = SkillOf(actor.Action.SkillId);
    if (skill.IsNormalSkill()) {
        Scene().PlayAnimation(skill.AnimationId, SideOf(actor.Action.TargetKind), AnimationTarget(actor.Action), actor.Facing);
        Reflector = nullptr;
        // Arms the one reflection check the next ActorSkillHit makes; Reflector is reset so
        // nothing stays from earlier skills.
        ReflectPending = true;
    } else if (skill.SkillType == skSwitch && GameSystem) {
        GameSystem->PlaySound(skill.Sound);
    }
}

// Returns false when the hit only started a reflection: that call takes no SP and applies nothing,
// and because ReflectPending is then cleared the next call applies the skill to the actor or the
// party by ReflectTargetKind.
bool TLcfBattleActions::ActorSkillHit(TLcfgPlayerItem& actor)
{
    const TLcfSkillItem& skill = SkillOf(actor.Action.SkillId);
    const bool keepFallen = skill.Scope > scAllEnemies && Revives(skill);
    if (skill.IsNormalSkill() && ReflectPending) {
        const uint8_t kind = actor.Action.TargetKind;
        // Only aims at enemies (kinds 3 and 4) are checked for reflection.
        if ((kind == 3 || kind == 4) && AnyReflects(Targets(actor, keepFallen))) {
            Reflector = &actor;
            ReflectTargetKind = kind == 3 ? 1 : 2;
            Scene().PlayAnimation(skill.AnimationId, TBattleSide::Actors, kind == 3 ? IndexOnSide(actor) : kWholeSide,
                                  actor.Facing);
            ReflectPending = false;
            return false;
        }
    }
    if (actor.Action.Kind != 3) actor.LoseSP(actor.SkillCost(skill.ID));
    if (!skill.IsNormalSkill()) {
        if (skill.SkillType == skSwitch) SwitchSkill(actor, skill);
        return true;
    }
    // Reflector still set means this call follows a started reflection, so the skill lands on the
    // actor (kind 1) or the whole party.
    if (Reflector) ApplySkillTo(actor, skill, ReflectTargetKind == 1 ? std::vector<TLcfgUnitItem*>{&actor} : WholeSideOf(actor));
    else ApplySkillTo(actor, skill, Targets(actor, keepFallen));
    return true;
}

void TLcfBattleActions::ApplySkillTo(TLcfgUnitItem& user, const TLcfSkillItem& skill, const std::vector<TLcfgUnitItem*>& targets)
{
    // Targets are handled in list order, so a later target sees any switch, state or message
    // change an earlier one caused.
    for (TLcfgUnitItem* t : targets) SkillOnTarget(user, skill, *t);
}

void TLcfBattleActions::SkillOnTarget(TLcfgUnitItem& u, const TLcfSkillItem& s, TLcfgUnitItem& t)
{
    // A battler not present in the battle takes nothing, not even the failure pop-up.
    if (!t.Present) return;
    TBattleStage& stage = Scene();
    const int32_t v = lumina::SkillValue(u, s.ID, t);
    int32_t h = s.HitRate;
    // Recorded before any effect so that a knocked-out target brought back by a cured state can be
    // told from one that was up already.
    const bool wasDown = t.HP == 0;
    // For failure kind 3 on enemies the skill's hit rate is replaced by 100 minus the miss chance
    // between user and target.
    if (s.FailureKind == 3 && AimsAtEnemies(s)) h = static_cast<int32_t>(100 - MissChance(h, u, t, false, Condition()));
    bool ok = false;
    if (!AimsAtEnemies(s)) {
        // A fallen ally is passed over unless the skill revives.
        if (!t.IsAlive() && !Revives(s)) return;
        stage.ClearMessageLines();
        // Any single success makes ok true, and ok decides the failure pop-up below.
        if (s.AffectsHP) ok |= HealChance(t, v, h);
        if (s.AffectsSP) ok |= RaiseParam(t, 1, h, v);
        if (s.AffectsAttack) ok |= RaiseParam(t, bpAttack, h, v);
        if (s.AffectsDefense) ok |= RaiseParam(t, bpDefense, h, v);
        if (s.AffectsSpirit) ok |= RaiseParam(t, bpSpirit, h, v);
        if (s.AffectsAgility) ok |= RaiseParam(t, bpAgility, h, v);
        if (s.AltersAttributeResistance)
            for (int32_t a = 1; a <= static_cast<int32_t>(s.AttributeSet.size()); ++a)
                if (s.InAttributeSet(a)) ok |= StrengthenAttribute(t, a, h);
    } else {
        // A fallen enemy is passed over.
        if (!t.IsAlive()) return;
        stage.ClearMessageLines();
        if (s.AffectsHP && s.Absorbs) {
            // Assigned rather than or-ed because the HP drain is the first effect tried on this
            // branch.
            ok = DrainHP(u, t, h, v);
            // A target that fell stops here, skipping the remaining effects, the states and the
            // failure pop-up.
            if (!t.IsAlive()) return;
        }
        if (s.AffectsSP && s.Absorbs) ok |= DrainSP(u, t, h, v);
        if (s.AffectsHP && !s.Absorbs) {
            ok |= ApplyDamage(t, v, 128, s.PhysicalRate, h);
            if (!t.IsAlive()) return;
        }
        if (s.AffectsSP && !s.Absorbs) ok |= LowerParam(t, 1, h, v);
        // Parameters and resistances are lowered only after an HP or SP effect succeeded, or when
        // the skill affects neither.
        if (ok || (!s.AffectsHP && !s.AffectsSP)) {
            const std::pair<bool, int> params[] = {
                {s.AffectsAttack, bpAttack}, {s.AffectsDefense, bpDefense}, {s.AffectsSpirit, bpSpirit}, {s.AffectsAgility, bpAgility}};
            for (auto [affects, kind] : params) {
                if (!affects) continue;
                ok |= LowerParam(t, kind, h, v);
                if (!t.IsAlive()) return;
            }
            if (s.AltersAttributeResistance)
                for (int32_t a = 1; a <= static_cast<int32_t>(s.AttributeSet.size()); ++a)
                    if (s.InAttributeSet(a)) ok |= WeakenAttribute(t, a, h);
        }
    }
    const bool cures = CuresStates(s);
    bool revivedHealed = false;
    for (int32_t st = 1; st <= static_cast<int32_t>(s.StateSet.size()); ++st) {
        if (!s.InStateSet(st)) continue;
        if (!cures) {
            ok |= InflictState(t, st, h);
            continue;
        }
        ok |= CureState(t, st, h);
        // The revival heal runs once per use, on the first cured state after which the target has
        // HP again, however many states the skill cures.
        if (wasDown && t.HP > 0 && !revivedHealed) {
            // Revived: the skill's value (or that percent of the maximum) less the one HP of revival.
            revivedHealed = true;
            // With HP affected and value 50 this heals 49; without it value 20 on a maximum of 300
            // heals 60 − 1 = 59.
            t.HealHP(ToInt32(s.AffectsHP ? int64_t{v} - 1 : int64_t{t.MaxHP()} * v / 100 - 1));
        }
    }
    // Nothing took effect: the lines are cleared and a vocabulary term (empty without a
    // vocabulary) pops up over the target.
    if (!ok) {
        stage.ClearMessageLines();
        stage.ShowTextPopup(t, LcfVocabulary ? LcfVocabulary->Term(39) : std::string());
        // Only failure kind 3 plays the evasion sound with the pop-up.
        if (s.FailureKind == 3) PlayBattleSound(ssEvasion);
    }
}

}  // namespace lumina
