// How enemies and automatic actors choose their actions in battle.
#include "battle/LS_BattleChoice.h"

#include "battle/LS_BattleDamage.h"
#include "battle/LS_BattleSides.h"
#include "data/LD_Monster.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "platform/Assertion.h"
#include "platform/Random.h"
#include "state/LGD_System.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace lumina {

namespace {

// Null without a skill database or for an unknown id.
const TLcfSkillItem* SkillRecord(int32_t id) { return LcfSkill ? LcfSkill->Find(id) : nullptr; }

bool Within(int64_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// HP or SP as a percent of its maximum; 0 for a maximum of 0.
int64_t Percent(int32_t value, int32_t max) { return max > 0 ? int64_t{value} * 100 / max : 0; }

bool ConditionHolds(const TLcfMonsterActItem& act, const TLcfgMonsterItem& enemy)
{
    // Each condition is checked against an inclusive range CondA to CondB: switch, battle turn,
    // living enemy count, own HP or SP percent, party average level, exhaustion; a missing
    // database reads as 0 and an unknown condition never holds.
    switch (act.Condition) {
    case 0: return true;
    case 1: return GameSystem && GameSystem->GetSwitch(act.CondSwitch);
    case 2: return PartyInfo && PartyInfo->BattleTurnMatches(act.CondA, act.CondB);
    case 3: return Within(GameMonster ? GameMonster->AliveCount() : 0, act.CondA, act.CondB);
    case 4: return Within(Percent(enemy.HP, enemy.MaxHP()), act.CondA, act.CondB);
    case 5: return Within(Percent(enemy.SP, enemy.MaxSP()), act.CondA, act.CondB);
    case 6: return Within(PartyInfo ? PartyInfo->AverageLevel() : 0, act.CondA, act.CondB);
    case 7: return Within(PartyInfo ? PartyInfo->Exhaustion() : 0, act.CondA, act.CondB);
    default: return false;
    }
}

bool AnyTroopMemberAffected(int32_t skillId)
{
    for (int i = 0; i < BattleTroopSize(); ++i)
        if (BattleTroopMember(i)->SkillWouldAffect(skillId)) return true;
    return false;
}

// A skill action whose skill would change nothing is not worth choosing.
bool SkillActionUseful(const TLcfMonsterActItem& act, const TLcfgMonsterItem& enemy)
{
    const TLcfSkillItem* skill = SkillRecord(act.SkillId);
    // Only skill actions with a normal skill are filtered, and every other action counts as
    // useful; a skill on the user must affect the enemy itself, an ally skill any troop member.
    if (act.ActKind != 1 || !skill || !skill->IsNormalSkill()) return true;
    switch (skill->Scope) {
    case scUser: return enemy.SkillWouldAffect(act.SkillId);
    case scOneAlly:
    case scAllAllies: return AnyTroopMemberAffected(act.SkillId);
    default: return true;
    }
}

// Aims an action at a random living actor; false (and nothing aimed) when no actor lives.
bool AimAtLivingActor(TLcfgUnitActItem& action)
{
    const int target = RandomLivingActor();
    if (target < 0) return false;
    action.TargetKind = 1;
    action.TargetIndex = target;
    return true;
}

void TakeEnemyAction(TLcfgMonsterItem& enemy, const TLcfMonsterActItem& act)
{
    TLcfgUnitActItem& action = enemy.Action;
    action.Kind = act.ActKind;
    bool aimed = true;
    if (act.ActKind == 0) {
        action.Basic = act.Basic;
        // Basic 0 and 1 need a living actor; Basic 5 aims at the whole party.
        if (act.Basic == 0 || act.Basic == 1) aimed = AimAtLivingActor(action);
        else if (act.Basic == 5) action.TargetKind = 2;
    } else if (act.ActKind == 1) {
        action.SkillId = act.SkillId;
        const TLcfSkillItem* skill = SkillRecord(act.SkillId);
        if (skill && skill->IsNormalSkill()) {
            switch (skill->Scope) {
            case scOneEnemy: aimed = AimAtLivingActor(action); break;
            case scAllEnemies: action.TargetKind = 2; break;
            case scUser:
                action.TargetKind = 3;
                // The enemy's own slot is taken to be its ID minus one.
                action.TargetIndex = enemy.ID - 1;
                break;
            case scOneAlly:
                action.TargetKind = 3;
                // Up to 100 random draws look for an ally the skill would affect; if none is
                // found, TargetIndex keeps the value it already had.
                for (int draw = 0; draw < 100; ++draw) {
                    const int i = RandomInt(BattleTroopSize());
                    const TLcfgMonsterItem* member = BattleTroopMember(i);
                    if (member && member->SkillWouldAffect(act.SkillId)) {
                        action.TargetIndex = i;
                        break;
                    }
                }
                break;
            case scAllAllies: action.TargetKind = 4; break;
            default: break;
            }
        }
    } else if (act.ActKind == 2) {
        action.TransformId = act.TransformId;
    }
    if (!aimed) {
        // Nobody left to attack: the enemy does nothing.
        action.ResetAction();
        return;
    }
    // Switch ids are copied only when their flag is set, and never for an action left without a
    // target.
    if (act.SwitchOn) action.SwitchOnId = act.SwitchOnId;
    if (act.SwitchOff) action.SwitchOffId = act.SwitchOffId;
}

}  // namespace

int RandomLivingActor()
{
    const int size = BattlePartySize();
    // Checking first that someone lives keeps the redraw loop below from running forever.
    bool anyAlive = false;
    for (int i = 0; i < size && !anyAlive; ++i)
        if (const TLcfgPlayerItem* m = BattlePartyMember(i); m && m->IsAlive()) anyAlive = true;
    if (!anyAlive) return -1;
    for (;;) {
        const int i = RandomInt(size);
        if (const TLcfgPlayerItem* m = BattlePartyMember(i); m && m->IsAlive()) return i;
    }
}

void NarrowRatings(int64_t* ratings, int count)
{
    // Keeps only ratings within 10 of the best: with best 50, 50 becomes 10, 45 becomes 5, 40 and
    // below become 0; zero ratings stay 0.
    int64_t best = 0;
    for (int i = 0; i < count; ++i) best = std::max(best, ratings[i]);
    for (int i = 0; i < count; ++i)
        ratings[i] = best > 0 && ratings[i] > 0 ? std::max<int64_t>(0, ratings[i] + 10 - best) : 0;
}

void DecideEnemyAction(TLcfgMonsterItem& enemy)
{
    TLcfgUnitActItem& action = enemy.Action;
    action.ResetAction();
    if (!enemy.CanAct()) return;
    // Side-attacking and charged enemies make a plain attack on a random living actor, or nothing
    // when none lives.
    if (enemy.AttacksOtherSide() || enemy.Charged) {
        action.Kind = 0;
        action.Basic = 0;
        if (!AimAtLivingActor(action)) action.ResetAction();
        return;
    }
    if (enemy.AttacksOwnSide()) {
        action.Kind = 0;
        action.Basic = 0;
        action.TargetKind = 3;
        // The own-side attack picks any troop slot, living or not; Targets later replaces a fallen
        // one.
        action.TargetIndex = RandomInt(BattleTroopSize());
        return;
    }
    const TLcfMonsterItem* record = enemy.Record();
    if (!record) return;
    std::vector<const TLcfMonsterActItem*> acts;
    std::vector<int64_t> ratings;
    for (const TLcfMonsterActItem& act : record->Actions) {
        acts.push_back(&act);
        const bool usable = act.ActKind != 1 || enemy.CanUseSkill(act.SkillId);
        // A failed condition or an unusable skill rates 0.
        ratings.push_back(ConditionHolds(act, enemy) && usable ? act.Rating : 0);
    }
    NarrowRatings(ratings.data(), static_cast<int>(ratings.size()));
    int64_t sum = 0;
    for (size_t i = 0; i < acts.size(); ++i) {
        // Usefulness is checked after narrowing, so a useless action still sets the best rating
        // the others are measured against.
        if (ratings[i] > 0 && !SkillActionUseful(*acts[i], enemy)) ratings[i] = 0;
        sum += ratings[i];
    }
    if (sum <= 0) return;
    // Weighted draw: ratings 10 and 5 sum to 15, draws 0 to 9 take the first and 10 to 14 the
    // second; the sum is capped at the int32 maximum.
    const int64_t x = RandomInt(static_cast<int>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max())));
    int64_t start = 0;
    for (size_t i = 0; i < acts.size(); ++i) {
        if (x >= start && x < start + ratings[i]) {
            TakeEnemyAction(enemy, *acts[i]);
            return;
        }
        start += ratings[i];
    }
    LUMINA_ASSERT(false, "LGD_Monster");
}

namespace {

// The percent or fixed SP cost of a skill as the action choice weighs it.
double WeighedCost(const TLcfSkillItem& skill, const TLcfgUnitItem& user)
{
    // Max SP 200 and 15% weigh as 30; a fixed cost is taken as is.
    return skill.SPCostIsPercent ? static_cast<double>(int64_t{user.MaxSP()} * skill.SPPercent / 100) : skill.SPCost;
}

// True for a skill aimed at the foe side whose StateEffect is nonzero, and for one aimed at the
// user or allies whose StateEffect is 0.
bool CuresStates(const TLcfSkillItem& skill) { return (skill.Scope < scUser) != (skill.StateEffect == 0); }

int FirstLivingEnemy()
{
    for (int i = 0; i < BattleTroopSize(); ++i)
        if (BattleTroopMember(i)->IsAlive()) return i;
    // -1 when no enemy is alive.
    return -1;
}

// How much a skill would do to one target, in the action choice's measure.
double SkillWorth(const TLcfgPlayerItem& user, const TLcfSkillItem& skill, const TLcfgUnitItem& target, bool firstLiving)
{
    const int32_t maxSP = user.MaxSP();
    // Scopes after scAllEnemies aim at allies: a living target counts the HP a skill restores,
    // capped at its missing HP, as a share of max HP, less an eighth of the weighed cost over max
    // SP. Healing 300 on 400 of 1000 gives 0.3, and cost 20 of 100 SP makes it 0.275.
    if (skill.Scope > scAllEnemies) {
        if (target.HP > 0) {
            if (!skill.AffectsHP) return 0.0;
            const int64_t h = std::min<int64_t>(SkillValue(user, skill.ID, target), int64_t{target.MaxHP()} - target.HP);
            double value = static_cast<double>(h) / target.MaxHP();
            if (maxSP > 0) value = std::max(0.0, value - WeighedCost(skill, user) / maxSP * 0.125);
            return value;
        }
        // A fallen target is worth 1 plus BaseValue / 1000 to a skill that cures the knock-out
        // state, else nothing.
        return skill.InStateSet(kKnockOutState) && CuresStates(skill) ? 1.0 + skill.BaseValue / 1000.0 : 0.0;
    }
    if (!target.IsAlive() || !skill.AffectsHP) return 0.0;
    // Damage is counted as a share of the target's HP: 60 on 80 gives 0.75, an exact kill counts
    // 1.5, less a quarter of the weighed cost, and the first living enemy gets times 1.5 plus 0.5.
    const int64_t h = std::min<int64_t>(SkillValue(user, skill.ID, target), target.HP);
    double value = static_cast<double>(h) / target.HP;
    if (value == 1.0) value = 1.5;
    if (maxSP > 0) value = std::max(0.0, value - WeighedCost(skill, user) / maxSP * 0.25);
    if (firstLiving) value = value * 1.5 + 0.5;
    return value;
}

size_t BestIndex(const std::vector<double>& values)
{
    // Returns the first index of the highest value; 0 for an empty list.
    size_t best = 0;
    for (size_t i = 1; i < values.size(); ++i)
        if (values[i] > values[best]) best = i;
    return best;
}

struct TSkillScore {
    const TLcfSkillItem* Skill = nullptr;
    double Score = 0.0;
    std::vector<double> Values;  // per enemy (scopes 0, 1) or party member (3, 4)
};

TSkillScore ScoreSkill(const TLcfgPlayerItem& actor, int32_t skillId, int firstLiving)
{
    TSkillScore s;
    s.Skill = SkillRecord(skillId);
    // Unusable or non-normal skills score 0 with no Values.
    if (!s.Skill || !s.Skill->IsNormalSkill() || !actor.CanUseSkill(skillId)) return s;
    const uint8_t scope = s.Skill->Scope;
    if (scope == scUser) {
        s.Score = SkillWorth(actor, *s.Skill, actor, false);
    } else {
        const bool enemies = scope < scUser;
        const int n = enemies ? BattleTroopSize() : BattlePartySize();
        for (int i = 0; i < n; ++i) {
            const TLcfgUnitItem* t = enemies ? static_cast<TLcfgUnitItem*>(BattleTroopMember(i)) : BattlePartyMember(i);
            s.Values.push_back(t ? SkillWorth(actor, *s.Skill, *t, enemies && i == firstLiving) : 0.0);
        }
        const bool summed = scope == scAllEnemies || scope == scAllAllies;
        // Single-target scopes take the best target and all-target scopes the sum.
        for (double v : s.Values) s.Score = summed ? s.Score + v : std::max(s.Score, v);
    }
    // Positive scores get a random bonus of 0 to 0.99.
    if (s.Score > 0) s.Score += RandomInt(100) / 100.0;
    return s;
}

}  // namespace

void DecideActorAction(TLcfgPlayerItem& actor, int32_t condition)
{
    TLcfgUnitActItem& action = actor.Action;
    action.ResetAction();
    if (!actor.CanAct()) return;
    if (actor.AttacksOtherSide() || actor.AttacksOwnSide()) {
        action.Kind = 0;
        action.Basic = 0;
        const bool own = !actor.AttacksOtherSide();
        // Only AttacksOwnSide without AttacksOtherSide turns the actor on the party (TargetKind
        // 1); otherwise it attacks a random troop slot.
        action.TargetKind = own ? 1 : 3;
        action.TargetIndex = RandomInt(own ? BattlePartySize() : BattleTroopSize());
        return;
    }
    const int firstLiving = FirstLivingEnemy();
    std::vector<TSkillScore> scores;
    double best = 0.0;
    for (int i = 0; i < actor.SkillCount(); ++i) {
        scores.push_back(ScoreSkill(actor, actor.SkillAt(i), firstLiving));
        best = std::max(best, scores.back().Score);
    }
    std::vector<double> attack;
    for (int i = 0; i < BattleTroopSize(); ++i) {
        const TLcfgMonsterItem& t = *BattleTroopMember(i);
        double value = 0.0;
        if (t.IsAlive()) {
            const int64_t h = std::min<int64_t>(PhysicalDamage(actor, t, condition), t.HP);
            value = static_cast<double>(h) / t.HP;
            if (value == 1.0) value = 1.5;
            if (i == firstLiving) value = value * 1.5 + 0.5;
            // Attacks are weighed like damage skills and then scaled by 1.5 with a random 0 to
            // 0.99 added, for comparison with the skill scores.
            if (value > 0) value = RandomInt(100) / 100.0 + value * 1.5;
        }
        attack.push_back(value);
    }
    double attackScore = 0.0;
    for (double v : attack) attackScore = std::max(attackScore, v);
    // A skill is chosen only when it strictly beats the best attack; since best then exceeds 0, a
    // skill with exactly that score exists.
    if (attackScore < best) {
        const auto chosen = std::ranges::find_if(scores, [best](const TSkillScore& s) { return s.Score == best; });
        action.Kind = 1;
        action.SkillId = chosen->Skill->ID;
        switch (chosen->Skill->Scope) {
        case scOneEnemy:
            action.TargetKind = 3;
            action.TargetIndex = static_cast<int32_t>(BestIndex(chosen->Values));
            break;
        case scAllEnemies: action.TargetKind = 4; break;
        case scUser: {
            action.TargetKind = 1;
            // The actor targets its own slot in the party.
            for (int i = 0; i < BattlePartySize(); ++i)
                if (BattlePartyMember(i) == &actor) action.TargetIndex = i;
            break;
        }
        case scOneAlly:
            action.TargetKind = 1;
            action.TargetIndex = static_cast<int32_t>(BestIndex(chosen->Values));
            break;
        // The remaining scopes target the whole party.
        default: action.TargetKind = 2; break;
        }
        return;
    }
    action.Kind = 0;
    action.Basic = 0;
    // An actor who attacks all enemies targets the whole troop, or else the enemy it values most.
    if (actor.HasAttackAll()) {
        action.TargetKind = 4;
    } else {
        action.TargetKind = 3;
        action.TargetIndex = static_cast<int32_t>(BestIndex(attack));
    }
}

void DecideBattlerAction(TLcfgUnitItem& battler, int32_t condition)
{
    // Dispatches by the battler's dynamic type; any other type is left unchanged.
    if (auto* enemy = dynamic_cast<TLcfgMonsterItem*>(&battler)) DecideEnemyAction(*enemy);
    else if (auto* actor = dynamic_cast<TLcfgPlayerItem*>(&battler)) DecideActorAction(*actor, condition);
}

}  // namespace lumina
