// The battle rules: executing queued actions, state turns, basic actions, attacks and hits, the effect operations, items, transformation, self-destruction and escape.
#include "battle/LS_BattleActions.h"

#include "battle/LS_BattleChoice.h"
#include "battle/LS_BattleDamage.h"
#include "battle/LS_BattleSides.h"
#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_Vocabulary.h"
#include "platform/Random.h"

#include <algorithm>
#include <stdexcept>

namespace lumina {

namespace {

// What enemies say for basic actions 1 to 6.
constexpr const char* kEnemyBasicMessages[] = {
    "", "Doppio Attacco", "Difesa", "Osserva Battaglia", "Potenziamento", "Auto-Deistruzione", "Fuga",
};

constexpr int32_t kDamagePopup = 128;

// Used by every effect operation as its first gate: `chance` is read as a percent against a draw
// from RandomInt(100), so a larger chance passes more often.
bool Roll(int32_t chance) { return RandomInt(100) < chance; }

// A battler counts as defending when its queued action is basic (Kind 0) with Basic 2, the same
// value BasicAction turns into the defend pose for actors.
bool Defends(const TLcfgUnitItem& b) { return b.Action.Kind == 0 && b.Action.Basic == 2; }

// A defender's share of damage: a half, a quarter with a strong guard.
int32_t Guarded(const TLcfgUnitItem& target, int32_t amount)
{
    if (!Defends(target)) return amount;
    // Integer division truncates toward zero: 7 becomes 3 (half) or 1 (quarter), and a negative
    // amount, which ApplyDamage treats as healing, shrinks the same way (-7 to -3).
    return target.HasStrongGuard() ? amount / 4 : amount / 2;
}

// Gives the item in the actor's attack-hand slot only when it is found in the item database and is
// a weapon; an id of 0 or below, a missing database or a non-weapon gives null, and Hit then skips
// weapon states.
const TLcfItemItem* HandWeaponOf(const TLcfgPlayerItem& actor)
{
    const int32_t id = actor.EquipmentAt(actor.AttackHand);
    const TLcfItemItem* item = id > 0 && LcfItem ? LcfItem->Find(id) : nullptr;
    return item && item->IsWeapon() ? item : nullptr;
}

}  // namespace

double MissChance(int32_t hitRate, const TLcfgUnitItem& attacker, const TLcfgUnitItem& target, bool byRow, int32_t condition)
{
    // With hitRate 90 and a state hit rate of 100 the base is 10; the product is taken in 64 bits
    // before the truncating division.
    double m = 100 - (int64_t{hitRate} * attacker.StateHitRate()) / 100;
    if (!attacker.IgnoresEvasion()) {
        const int32_t agility = attacker.Agility();
        // The miss chance grows with the target's agility relative to the attacker's: attacker 50
        // and target 100 give 1 + (2 - 1) * 0.5 = 1.5, so a base of 10 becomes 15, while equal
        // agilities leave it unchanged. An attacker agility below 1 uses the target's agility
        // alone in place of the ratio.
        if (agility >= 1) m *= 1 + (static_cast<double>(target.Agility()) / agility - 1) * 0.5;
        else m *= 1 + (target.Agility() - 1) * 0.5;
        if (target.RaisesEvasion()) m += 25;
        // RowCounts, given the battle condition, decides whether the target's row adds another 25.
        if (byRow && RowCounts(condition, target.Row, 1)) m += 25;
    }
    // A target that cannot act is never missed, whatever the additions above gave.
    if (!target.CanAct()) m = 0;
    return m;
}

// Every rule that touches the display goes through here; calling one while no stage is set throws
// std::logic_error instead of dereferencing null.
TBattleStage& TLcfBattleActions::Scene() const
{
    if (!stage_) throw std::logic_error("battle rules without a battle");
    return *stage_;
}

void TLcfBattleActions::WireServices(TBattlerServices& services)
{
    // The lambdas capture `this`, so UnwireServices has to run before this object is destroyed, or
    // the services keep a dangling pointer.
    services.PhysicalDamage = [this](TLcfgUnitItem& a, TLcfgUnitItem& t) { return PhysicalDamage(a, t); };
    services.SkillValue = [this](TLcfgUnitItem& u, int32_t skill, TLcfgUnitItem& t) { return SkillValue(u, skill, t); };
    services.DecideAction = [this](TLcfgUnitItem& b) { DecideAction(b); };
}

void TLcfBattleActions::UnwireServices(TBattlerServices& services)
{
    services.PhysicalDamage = nullptr;
    services.SkillValue = nullptr;
    services.DecideAction = nullptr;
}

int32_t TLcfBattleActions::PhysicalDamage(const TLcfgUnitItem& attacker, const TLcfgUnitItem& target) const
{
    // Forwards to the free formula with the current battle condition, which is 0 when no stage is
    // set.
    return lumina::PhysicalDamage(attacker, target, Condition());
}

int32_t TLcfBattleActions::SkillValue(const TLcfgUnitItem& user, int32_t skillId, const TLcfgUnitItem& target) const
{
    return lumina::SkillValue(user, skillId, target);
}

void TLcfBattleActions::DecideAction(TLcfgUnitItem& battler) const { DecideBattlerAction(battler, Condition()); }

// ---- Executing an action ----

namespace {

// Rejects an action that can no longer be carried out: a skill the battler cannot use now, an item
// the party no longer holds (or no party at all), or an actor target index outside the party.
bool ActionValid(const TLcfgUnitItem& b)
{
    const TLcfgUnitActItem& a = b.Action;
    if (a.Kind == 1 && !b.CanUseSkill(a.SkillId)) return false;
    if (a.Kind == 3 && !(PartyInfo && PartyInfo->HasItem(a.ItemId))) return false;
    if (a.TargetKind == 1 && (a.TargetIndex < 0 || a.TargetIndex >= BattlePartySize())) return false;
    return true;
}

}  // namespace

bool TLcfBattleActions::ExecuteAction(TLcfgUnitItem& b)
{
    TBattleStage& stage = Scene();
    // Nothing starts while an animation plays or any enemy is still in ActState 2; false asks the
    // caller to try the same battler again later.
    if (stage.AnimationPlaying()) return false;
    for (int i = 0; i < BattleTroopSize(); ++i)
        if (BattleTroopMember(i)->ActState == 2) return false;
    if (b.IsActor()) {
        // An actor who has left the party or is incapacitated counts as done, so the queue moves
        // past it.
        if (!PartyInfo || !PartyInfo->IsMember(b.ID) || b.IsIncapacitated()) return true;
        bool waiting = false;
        for (int i = 0; i < BattlePartySize(); ++i) {
            TLcfgPlayerItem* m = BattlePartyMember(i);
            if (!m || m == &b || m->ActState != 2) continue;
            waiting = true;
            // A waiting member that has since become incapacitated is reset to ActState 0 and an
            // event check is requested, but it still blocks this call because `waiting` is already
            // set.
            if (m->IsIncapacitated()) {
                m->ActState = 0;
                stage.SetEventCheckPending();
            }
        }
        if (waiting) return false;
    } else {
        for (int i = 0; i < BattlePartySize(); ++i)
            if (const TLcfgPlayerItem* m = BattlePartyMember(i); m && m->ActState == 2) return false;
        // Enemies lose their action during a first strike; true lets the queue drop them.
        if (stage.FirstStrike()) return true;
    }
    // An invalid action is cleared and an event check requested; an enemy reports it done, while
    // an actor gets false and waits for a new command.
    if (!ActionValid(b)) {
        b.ActState = 0;
        stage.SetEventCheckPending();
        return b.IsEnemy();
    }
    // An enemy skill aimed at a single member of its own troop is dropped when that member is
    // missing or the skill would change nothing on it.
    if (b.IsEnemy() && b.Action.Kind == 1 && b.Action.TargetKind == 3) {
        const TLcfgMonsterItem* target = BattleTroopMember(b.Action.TargetIndex);
        if (!target || !target->SkillWouldAffect(b.Action.SkillId)) return true;
    }
    // Kind 5, and battlers for whom AttacksOtherSide or AttacksOwnSide holds, have their action
    // chosen again now, so the choice sees the current field.
    if (b.Action.Kind == 5 || b.AttacksOtherSide() || b.AttacksOwnSide()) DecideAction(b);
    if (b.IsEnemy()) stage.FlashBattler(b, 31, 31, 31, 10, 10);
    // Each executed action advances every battler's states by one turn, the acting battler last.
    for (int i = 0; i < BattlePartySize(); ++i)
        if (TLcfgPlayerItem* m = BattlePartyMember(i); m && m != &b) StateTurnStep(*m);
    for (int i = 0; i < BattleTroopSize(); ++i)
        if (TLcfgMonsterItem* e = BattleTroopMember(i); e != &b) StateTurnStep(*e);
    StateTurnStep(b);
    if (b.IsActor()) {
        // An actor with action kind 4 whose ActState is already 0 ends here; any other actor
        // enters ActState 2, which makes the ExecuteAction calls of every other battler return
        // false until it is reset.
        if (b.Action.Kind == 4 && b.ActState == 0) return true;
        b.ActState = 2;
    } else if (b.Action.Kind == 4) {
        stage.FlashBattler(b, 31, 31, 31, 0, 10);
        return true;
    }
    b.ActionClass = 0;
    auto* actor = dynamic_cast<TLcfgPlayerItem*>(&b);
    auto* enemy = dynamic_cast<TLcfgMonsterItem*>(&b);
    switch (b.Action.Kind) {
    case 0: BasicAction(b); break;
    case 1: SkillAction(b); break;
    case 2:
        if (enemy) Transform(*enemy);
        else b.ActState = 0;
        break;
    case 3:
        if (actor) ItemAction(*actor);
        else b.ActState = 0;
        break;
    // Any other kind just clears ActState.
    default: b.ActState = 0; break;
    }
    // Once any action has run, first strike is over, so enemies reached later act normally.
    stage.SetFirstStrike(false);
    if (GameSystem) {
        // Switch ids of 0 or below mean no switch; both switches are set after the action ran.
        if (b.Action.SwitchOnId > 0) GameSystem->SetSwitch(b.Action.SwitchOnId, true);
        if (b.Action.SwitchOffId > 0) GameSystem->SetSwitch(b.Action.SwitchOffId, false);
    }
    return true;
}

void TLcfBattleActions::StateTurnStep(TLcfgUnitItem& x)
{
    // The top state is read before any removal so that losing it can refresh an actor's pose even
    // after the top has changed.
    const int32_t top = x.TopState();
    for (int32_t s : x.HeldStates()) {
        if (!x.HasState(s)) continue;  // removed on the way
        const TLcfStatusItem& state = LcfStatus->ByID(s);
        const int32_t turns = x.StateTurnsOf(s);
        // Recovery is possible only once a state has been held more than MinTurns; RecoveryChance
        // is then a percent roll, and a recovered state skips this turn's HP and SP change.
        if (turns > state.MinTurns && Roll(state.RecoveryChance)) {
            x.RemoveState(s);
            if (s == top)
                if (auto* actor = dynamic_cast<TLcfgPlayerItem*>(&x)) Scene().RefreshPose(*actor);
            continue;
        }
        x.SetStateTurns(s, turns + 1);
        // A fixed amount plus a percent of max HP in 64 bits: 20 plus 10% of 500 gives 70.
        // HPChangeKind 0 loses it, 1 heals it, any other kind leaves HP alone.
        const int32_t hp = ToInt32(int64_t{state.HPAmountPerTurn} + int64_t{x.MaxHP()} * state.HPPercentPerTurn / 100);
        if (state.HPChangeKind == 0) x.LoseHP(hp);
        else if (state.HPChangeKind == 1) x.HealHP(hp);
        // The same rule for SP: 5 plus 10% of 80 gives 13.
        const int32_t sp = ToInt32(int64_t{state.SPAmountPerTurn} + int64_t{x.MaxSP()} * state.SPPercentPerTurn / 100);
        if (state.SPChangeKind == 0) x.LoseSP(sp);
        else if (state.SPChangeKind == 1) x.GainSP(sp);
    }
}

void TLcfBattleActions::BasicAction(TLcfgUnitItem& b)
{
    TBattleStage& stage = Scene();
    uint8_t basic = b.Action.Basic;
    auto* actor = dynamic_cast<TLcfgPlayerItem*>(&b);
    auto* enemy = dynamic_cast<TLcfgMonsterItem*>(&b);
    // Surrounded enemies cannot run.
    if (enemy && basic == 6 && Condition() == 3) basic = 7;
    if (enemy && basic >= 1 && basic <= 6) {
        stage.ShowMessage(kEnemyBasicMessages[basic]);
        stage.WaitMessage(10, 40);
        stage.CloseMessage();
    }
    switch (basic) {
    case 0:
    case 1:
        // An actor's attack only starts its motion, and its hits come later through
        // ActorAttackHit; an enemy's attack resolves at once, and Basic 1 forces the second hit.
        if (actor) stage.StartMotion(*actor);
        else if (enemy) EnemyAttack(*enemy, basic == 1);
        break;
    case 2:
        if (actor) stage.SetPose(*actor, apDefend);
        break;
    // Charged doubles the battler's next non-critical hit in Hit, and DecideEnemyAction makes a
    // charged enemy attack.
    case 4: b.Charged = true; break;
    case 5:
        if (enemy) SelfDestruct(*enemy);
        break;
    case 6:
        if (enemy) {
            EnemyEscape(*enemy);
        } else if (actor && !stage.TryEscape()) {
            // A failed escape turns the actor's action into Basic 7 with the rest pose.
            actor->Action.Basic = 7;
            stage.SetPose(*actor, apRest);
        }
        break;
    case 7:
        if (actor) stage.SetPose(*actor, apRest);
        break;
    case 8:
        if (actor) {
            stage.SetPose(*actor, apChangeRow);
            // PendingRow alternates between 0 and 1.
            actor->PendingRow = (actor->PendingRow + 1) % 2;
        }
        break;
    default: break;  // observe
    }
}

// ---- Targets and physical attacks ----

std::vector<TLcfgUnitItem*> TLcfBattleActions::Targets(TLcfgUnitItem& user, bool keepFallen)
{
    std::vector<TLcfgUnitItem*> targets;
    TLcfgUnitActItem& action = user.Action;
    // TargetKind 1 and 2 pick from the party, 3 and 4 from the troop; 1 and 3 give one target, 2
    // and 4 every present member, fallen ones included, so callers skip the dead.
    const bool actors = action.TargetKind == 1 || action.TargetKind == 2;
    const int n = actors ? BattlePartySize() : BattleTroopSize();
    auto member = [actors](int i) -> TLcfgUnitItem* {
        return actors ? static_cast<TLcfgUnitItem*>(BattlePartyMember(i)) : BattleTroopMember(i);
    };
    switch (action.TargetKind) {
    case 1:
    case 3: {
        TLcfgUnitItem* t = member(action.TargetIndex);
        // A replacement rewrites TargetIndex, so later calls and the attack animation follow the
        // new target; with nobody alive the result is empty.
        if (!t || (!t->IsAlive() && !keepFallen)) {
            t = nullptr;
            for (int i = 0; i < n && !t; ++i)
                if (TLcfgUnitItem* m = member(i); m && m->IsAlive()) {
                    t = m;
                    action.TargetIndex = i;
                }
        }
        if (t) targets.push_back(t);
        break;
    }
    case 2:
    case 4:
        for (int i = 0; i < n; ++i)
            if (TLcfgUnitItem* m = member(i)) targets.push_back(m);
        break;
    default: break;
    }
    return targets;
}

void TLcfBattleActions::EnemyAttack(TLcfgMonsterItem& enemy, bool twice)
{
    TBattleStage& stage = Scene();
    const uint8_t kind = enemy.Action.TargetKind;
    const TBattleSide side = kind == 3 || kind == 4 ? TBattleSide::Enemies : TBattleSide::Actors;
    for (TLcfgUnitItem* t : Targets(enemy, false)) {
        if (!t->IsAlive()) continue;
        // The animation plays on the target's slot for single-target kinds and on kWholeSide for
        // the others; kinds 3 and 4 aim at the enemy's own side.
        const int at = kind == 1 || kind == 3 ? enemy.Action.TargetIndex : kWholeSide;
        stage.PlayAnimation(1, side, at, enemy.Facing);
        Hit(enemy, *t, false);
        // A second hit needs a double attack or `twice`, a target that survived the first, and an
        // action kind other than 4; it waits for the first animation to finish.
        if ((enemy.HasDoubleAttack() || twice) && t->IsAlive() && enemy.Action.Kind != 4) {
            stage.WaitAnimation(side);
            stage.PlayAnimation(1, side, at, enemy.Facing);
            Hit(enemy, *t, false);
        }
    }
}

void TLcfBattleActions::ActorAttackHit(TLcfgPlayerItem& actor)
{
    const int32_t cost = actor.WeaponSkillCost();
    // With the halving rule the cost rounds up: 5 SP becomes 3, 1 stays 1.
    actor.LoseSP(actor.HalvesSkillCost() ? ToInt32((int64_t{cost} + 1) / 2) : cost);
    for (TLcfgUnitItem* t : Targets(actor, false))
        if (t->IsAlive()) Hit(actor, *t, true);
    // The result is discarded; only the rewrite of TargetIndex matters.
    Targets(actor, false);  // a fallen single target gives way to the next living one
}

void TLcfBattleActions::Hit(TLcfgUnitItem& a, TLcfgUnitItem& t, bool actorRule)
{
    if (t.EvadesAll()) {
        ShowMiss(t);
        return;
    }
    const int32_t condition = Condition();
    // Row exposure counts for actors' attacks and for any hit on an actor.
    const double m = MissChance(a.HitRate(), a, t, actorRule || t.IsActor(), condition);
    // The miss chance is compared in hundredths over 10000 draws, so 12.5 means draws 0 to 1249
    // miss.
    if (RandomInt(10000) < m * 100) {
        ShowMiss(t);
        return;
    }
    // No critical hits on the attacker's own side or on targets that prevent them.
    const double k = t.PreventsCritical() || a.IsSameSide(t) ? 0.0 : a.CriticalRate();
    const bool critical = RandomInt(10000) < k * 100;
    if (critical) Scene().FlashScreen(28, 28, 28, 20, 8);
    auto* actor = actorRule ? dynamic_cast<TLcfgPlayerItem*>(&a) : nullptr;
    int64_t d = actor ? HandDamage(*actor, t, condition) : lumina::PhysicalDamage(a, t, condition);
    // A critical triples and a charge doubles, never both; any hit that gets past the miss roll
    // clears Charged, a critical one too, while a miss keeps it.
    if (critical) d *= 3;
    else if (a.Charged) d *= 2;
    a.Charged = false;
    int32_t damage = ToInt32(d);
    if (damage >= 1) damage = VarianceStep(damage, 4);
    ApplyDamage(t, damage, kDamagePopup, 10, 100);
    const TLcfItemItem* weapon = actor ? HandWeaponOf(*actor) : nullptr;
    // Weapon states apply only to actors' attacks with a weapon and only when the target survived
    // the damage.
    if (!weapon || t.HP <= 0) return;
    const int states = LcfStatus ? LcfStatus->Count() : 0;
    for (int32_t s = 1; s <= states; ++s) {
        if (!weapon->InStateSet(s) || weapon->StateChance <= 0) continue;
        // StateEffect 0 tries to inflict each listed state the target lacks; any other value tries
        // to cure each listed state it holds, both with StateChance.
        if (weapon->StateEffect == 0 && !t.HasState(s)) InflictState(t, s, weapon->StateChance);
        else if (weapon->StateEffect != 0 && t.HasState(s)) CureState(t, s, weapon->StateChance);
    }
}

// ---- Effect operations ----

bool TLcfBattleActions::ApplyDamage(TLcfgUnitItem& t, int32_t amount, int32_t popup, int32_t releaseRate, int32_t chance)
{
    if (!Roll(chance)) return false;
    Scene().ClearMessageLines();
    // The guard share is taken first, then the result is capped at 99999.
    const int32_t d = std::min(99999, Guarded(t, amount));
    if (auto* enemy = dynamic_cast<TLcfgMonsterItem*>(&t)) {
        PlayBattleSound(ssEnemyDamage);
        enemy->BlinkTimer = 20;
    } else {
        // An actor only takes the hit pose for positive damage, and RestorePose keeps the pose it
        // had before.
        if (d > 0) {
            t.AnimTick = 0;
            t.RestorePose = t.Pose;
            t.Pose = apHit;
        }
        PlayBattleSound(ssActorDamage);
    }
    // Negative damage heals, once, through the healing rule.
    if (d >= 0) t.DamageHP(d, true);
    t.PopupTimer = popup;
    // The heal rolls `chance` a second time, so a chance below 100 can fail here after the first
    // roll passed.
    if (d < 0) HealChance(t, ToInt32(-int64_t{d}), chance);
    if (t.HP == 0) KnockOut(t);
    // releaseRate is read out of 10; each held state then gets its own DamageReleaseChance percent
    // roll.
    if (t.HP > 0 && RandomInt(10) < releaseRate) {
        for (int32_t s : t.HeldStates())
            if (Roll(LcfStatus->ByID(s).DamageReleaseChance)) t.RemoveState(s);
    }
    return true;
}

bool TLcfBattleActions::HealChance(TLcfgUnitItem& t, int32_t amount, int32_t chance)
{
    if (!Roll(chance)) return false;
    Scene().ClearMessageLines();
    // Amounts are capped at 9999, and a fallen target or a zero amount fails after the message
    // lines were cleared.
    const int32_t a = std::min(9999, amount);
    if (t.HP == 0 || a == 0) return false;
    t.HealHP(a);
    return true;
}

bool TLcfBattleActions::LowerParam(TLcfgUnitItem& t, int kind, int32_t chance, int32_t amount)
{
    if (!Roll(chance)) return false;
    const int32_t a = std::min(999, amount);
    int32_t changed = 0;
    // Kind 1 means SP and bpAttack to bpAgility the battle parameters; any other kind, or no
    // change, fails and leaves the message lines.
    if (kind == 1) changed = t.LoseSP(a);
    else if (kind >= bpAttack && kind <= bpAgility) changed = t.ReduceBattleParam(kind, a);
    if (changed == 0) return false;
    Scene().ClearMessageLines();
    return true;
}

bool TLcfBattleActions::RaiseParam(TLcfgUnitItem& t, int kind, int32_t chance, int32_t amount)
{
    if (!Roll(chance)) return false;
    const int32_t a = std::min(999, amount);
    if (kind == 1) {
        // SP counts as raised even when it is already full, while a battle parameter that did not
        // change fails.
        t.GainSP(a);
    } else if (kind < bpAttack || kind > bpAgility || t.ChangeBattleParam(kind, a) == 0) {
        return false;
    }
    Scene().ClearMessageLines();
    return true;
}

bool TLcfBattleActions::DrainHP(TLcfgUnitItem& u, TLcfgUnitItem& t, int32_t chance, int32_t amount)
{
    if (!Roll(chance)) return false;
    // The drained amount is guarded, capped at 9999 and at the target's HP: 100 against a target
    // with 30 HP drains 30, and a target at 0 HP makes it fail.
    const int32_t a = std::min(t.HP, std::min(9999, Guarded(t, amount)));
    if (a == 0) return false;
    Scene().ClearMessageLines();
    t.DamageHP(a, true);
    u.HealHP(a);
    if (t.HP == 0) KnockOut(t);
    return true;
}

bool TLcfBattleActions::DrainSP(TLcfgUnitItem& u, TLcfgUnitItem& t, int32_t chance, int32_t amount)
{
    if (!Roll(chance)) return false;
    // SP drain is capped at 999 and at the target's SP, and unlike HP drain it is not guarded.
    const int32_t a = std::min(t.SP, std::min(999, amount));
    if (a == 0) return false;
    t.LoseSP(a);
    u.GainSP(a);
    return true;
}

bool TLcfBattleActions::InflictState(TLcfgUnitItem& t, int32_t s, int32_t chance)
{
    // A state already held counts as success without a roll.
    if (t.HasState(s)) return true;
    const TLcfStatusItem& state = LcfStatus ? LcfStatus->ByID(s) : throw std::runtime_error(kInvalidState);
    int64_t c = chance;
    if (const int rank = t.StateRank(s); rank >= 0 && rank <= 4) c = c * state.RateOf(rank) / 100;
    // Rank 0 to 4 scales the chance by the state's rate, then resistance applies: chance 80, rate
    // 50 and resistance 25 give 40 and then 30, which succeeds when RandomInt(100) is below 30.
    if (RandomInt(100) >= c * (100 - t.StateResistance(s)) / 100) return false;
    t.AddState(s);
    // AddState can leave the state off, which counts as failure.
    if (!t.HasState(s)) return false;
    Scene().ClearMessageLines();
    // A state that leaves the target at 0 HP knocks it out.
    if (t.HP == 0) KnockOut(t);
    return true;
}

bool TLcfBattleActions::CureState(TLcfgUnitItem& t, int32_t s, int32_t chance)
{
    // The roll comes before the check, so it is used up even on a state that is not held.
    if (!Roll(chance) || !t.HasState(s)) return false;
    t.RemoveState(s);
    return true;
}

bool TLcfBattleActions::WeakenAttribute(TLcfgUnitItem& t, int32_t attr, int32_t chance)
{
    return Roll(chance) && t.LowerAttrRank(attr);
}

bool TLcfBattleActions::StrengthenAttribute(TLcfgUnitItem& t, int32_t attr, int32_t chance)
{
    return Roll(chance) && t.RaiseAttrRank(attr);
}

void TLcfBattleActions::ShowMiss(TLcfgUnitItem& t)
{
    TBattleStage& stage = Scene();
    stage.ClearMessageLines();
    PlayBattleSound(ssEvasion);
    // Shows vocabulary term 39 over the target, or empty text without a vocabulary.
    stage.ShowTextPopup(t, LcfVocabulary ? LcfVocabulary->Term(39) : std::string());
}

void TLcfBattleActions::KnockOut(TLcfgUnitItem& t)
{
    // Only enemies react here, with a sound and a fade; an actor is left unchanged.
    if (auto* enemy = dynamic_cast<TLcfgMonsterItem*>(&t)) {
        PlayBattleSound(ssEnemyDeath);
        enemy->FadeTimer = 36;
    }
}

// ---- Items, transformation, self-destruction, escape ----

void TLcfBattleActions::ItemAction(TLcfgPlayerItem& actor)
{
    TBattleStage& stage = Scene();
    actor.ActionClass = 2;
    stage.SetPose(actor, apItem);
    const TLcfItemItem& item = LcfItem ? LcfItem->ByID(actor.Action.ItemId) : throw std::runtime_error(kInvalidItem);
    // The item is used up before its effect and before any check of its kind.
    if (PartyInfo) PartyInfo->UseItem(item.ID);
    // A skill item with UseSkillMessage shows no item name, as SkillAction then announces the
    // skill.
    if (!(item.ItemType == itSkill && item.UseSkillMessage)) {
        stage.ShowMessage(item.Name);
        stage.WaitMessage(10, 40);
        stage.CloseMessage();
    }
    if ((item.ItemType >= itWeapon && item.ItemType <= itAccessory) || item.ItemType == itSkill) {
        actor.Action.SkillId = item.SkillId;
        if (item.UseSkillMessage) SkillAction(actor);
        else ImmediateSkill(actor, LcfSkill ? LcfSkill->ByID(item.SkillId) : throw std::runtime_error(kInvalidSkill));
    } else if (item.ItemType == itMedicine) {
        PlayBattleSound(ssItem);
        // Fallen single targets are kept, so a medicine can reach a knocked-out actor.
        for (TLcfgUnitItem* t : Targets(actor, true))
            if (auto* member = dynamic_cast<TLcfgPlayerItem*>(t)) Medicine(item, *member);
    } else if (item.ItemType == itSwitch) {
        PlayBattleSound(ssItem);
        if (GameSystem) GameSystem->SetSwitch(item.SwitchId, true);
        stage.CloseMessage();
        stage.RunBattleEvents(&actor, 2);
    }
}

void TLcfBattleActions::Medicine(const TLcfItemItem& item, TLcfgPlayerItem& t)
{
    Scene().ClearMessageLines();
    // Items for knocked-out actors have no effect on living ones.
    if (item.KnockedOutOnly && t.HP > 0) return;
    if (!LcfSystem || LcfSystem->RestrictByClass == 0) {
        const int32_t entry = ToInt32(int64_t{t.ClassOf()} + 1);
        // The class entry is the class plus one, taken in 64 bits; the actor and class checks only
        // run when there is no system data or RestrictByClass is 0.
        if (!item.ActorAllowed(t.ID) || !item.ClassAllowed(entry)) return;
    }
    const bool wasDown = t.HP == 0;
    // Max HP 500 with 20% and 10 fixed gives 110; HealChance ignores a target at 0 HP.
    const int32_t hp = ToInt32(int64_t{t.MaxHP()} * item.HPPercent / 100 + item.HPAmount);
    if (item.HPPercent > 0 || item.HPAmount > 0) HealChance(t, hp, 100);
    if (item.SPPercent > 0 || item.SPAmount > 0)
        RaiseParam(t, 1, 100, ToInt32(int64_t{t.MaxSP()} * item.SPPercent / 100 + item.SPAmount));
    const int states = static_cast<int>(item.StateSet.size());
    for (int32_t s = 1; s <= states; ++s)
        if (item.InStateSet(s)) CureState(t, s, 100);
    // A target at 0 HP before that lives after the cures gets hp - 1 more, never below 0: 109 for
    // the 110 above.
    if (wasDown && t.HP > 0) t.HealHP(std::max(0, hp - 1));
}

void TLcfBattleActions::Transform(TLcfgMonsterItem& enemy)
{
    Scene().ClearMessageLines();
    enemy.Transform(enemy.Action.TransformId);
}

void TLcfBattleActions::SelfDestruct(TLcfgMonsterItem& enemy)
{
    TBattleStage& stage = Scene();
    // The enemy leaves the troop before the blast, so it neither hits nor is hit by it.
    enemy.Present = false;
    PlayBattleSound(ssEnemyDeath);
    enemy.BurstTimer = 20;
    for (int i = 0; i < BattlePartySize(); ++i) {
        TLcfgPlayerItem* m = BattlePartyMember(i);
        if (!m || !m->IsAlive()) continue;
        stage.SetMessageLine(1);
        stage.ClearMessageLines();
        // Attack minus half defense, at least 0: attack 120 against defense 80 gives 80, then
        // variance, and ApplyDamage applies the guard share.
        int32_t damage = std::max(0, enemy.Attack() - m->Defense() / 2);
        if (damage > 0) damage = VarianceStep(damage, 4);
        ApplyDamage(*m, damage, kDamagePopup, 10, 100);
    }
}

void TLcfBattleActions::EnemyEscape(TLcfgMonsterItem& enemy)
{
    PlayBattleSound(ssEscape);
    // An escaped enemy leaves the troop and fades like a defeated one, without KnockOut.
    enemy.Present = false;
    enemy.FadeTimer = 36;
}

}  // namespace lumina
