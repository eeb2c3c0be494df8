// Battlers' common base: reset, HP and SP, states, effective parameters, attribute shifts and skill use.
#include "state/LGD_Unit.h"

#include "data/LD_Attrib.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_Vocabulary.h"
#include "state/LGD_System.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace lumina {

// All services start unwired, and each caller below checks before calling.
TBattlerServices BattlerServices;

uint8_t CurrentScene() { return GameSystem ? GameSystem->Scene : 0; }

namespace {

bool InBattle() { return CurrentScene() == kSceneBattle; }

// When a database is not loaded, these lookups give null and the counts give 0, so every range
// check against a count rejects every ID.
const TLcfStatusItem* StateRecord(int32_t id) { return LcfStatus ? LcfStatus->Find(id) : nullptr; }
const TLcfSkillItem* SkillRecord(int32_t id) { return LcfSkill ? LcfSkill->Find(id) : nullptr; }
int StateCount() { return LcfStatus ? LcfStatus->Count() : 0; }
int AttributeCount() { return LcfAttrib ? LcfAttrib->Count() : 0; }

}  // namespace

// Goes back to the member defaults: Kind 4 (none) and every ID 0.
void TLcfgUnitActItem::ResetAction() { *this = TLcfgUnitActItem{}; }

// Gauge, Pose, screen positions, TurnCount and TopStates are left as they are. ClassId goes back
// to -1.
void TLcfgUnitItem::ResetUnitFields()
{
    Present = true;
    Action.ResetAction();
    HP = SP = 0;
    ClearBattleBonuses();
    AttrShifts.clear();
    StateTurns.clear();
    Charged = false;
    PendingRow = Row = PopupTimer = 0;
    ActionClass = 0;
    ActState = 0;
    ClassId = -1;
}

void TLcfgUnitItem::Clear()
{
    TCatalogBaseItem::Clear();
    ResetUnitFields();
}

void TLcfgUnitItem::EndBattle()
{
    Action.ResetAction();
    ClearBattleBonuses();
    // HeldStates returns a copy, so RemoveState can change StateTurns during the loop. Only states
    // with Persistence 0 or a recovery chance are dropped; RemoveState may still keep ones that
    // KeepsState protects.
    for (int32_t s : HeldStates()) {
        const TLcfStatusItem* state = StateRecord(s);
        if (state && (state->Persistence == 0 || state->RecoveryChance > 0)) RemoveState(s);
    }
    AttrShifts.clear();
    Charged = false;
    ActState = 0;
}

bool TLcfgUnitItem::CanUseSkill(int32_t skillId) const
{
    const TLcfSkillItem* skill = SkillRecord(skillId);
    // ID 0 is refused even if a record with that ID exists.
    if (skillId == 0 || !skill) return false;
    if (SP < SkillCost(skillId)) return false;
    // 11 means no seal, since a rate must reach the limit to be blocked. Under a seal with limit
    // 5, a skill of rate 5 is refused and one of rate 4 passes.
    int32_t physicalLimit = 11, magicalLimit = 11;
    for (int32_t s : HeldStates()) {
        // Dereferencing is sound here because HeldStates lists only IDs that have a record.
        const TLcfStatusItem& state = *StateRecord(s);
        if (state.SealPhysical) physicalLimit = std::min(physicalLimit, state.PhysicalLimit);
        if (state.SealMagical) magicalLimit = std::min(magicalLimit, state.MagicalLimit);
    }
    if (skill->PhysicalRate >= physicalLimit || skill->MagicalRate >= magicalLimit) return false;
    // An actor needs its attack to carry every kind-0 attribute in the skill's set, unless the
    // skill alters attribute resistance.
    if (IsActor() && !skill->AltersAttributeResistance) {
        for (int32_t a = 1; a <= static_cast<int32_t>(skill->AttributeSet.size()); ++a) {
            if (!skill->InAttributeSet(a)) continue;
            const TLcfAttribItem* attr = LcfAttrib ? LcfAttrib->Find(a) : nullptr;
            if (attr && attr->AttribKind == 0 && !AttackHasAttribute(a)) return false;
        }
    }
    const uint8_t scene = CurrentScene();
    const TBattlerServices& services = BattlerServices;
    const bool inVehicle = services.InVehicle && services.InVehicle();
    if (scene == kSceneMenu) {
        switch (skill->SkillType) {
        case skTeleport:
            // The list must hold more than one entry, and the hero must not be in a vehicle.
            return GameSystem->TeleportAllowed && services.TeleportCount && services.TeleportCount() > 1 && !inVehicle;
        case skEscape:
            return GameSystem->EscapeAllowed && services.EscapeMapId && services.EscapeMapId() > 0 && !inVehicle;
        case skSwitch:
            return skill->UsableOnField;
        default:
            break;
        }
        // In the menu, any other skill must target between the user and all allies. It must also
        // change HP or SP, or hold a Persistence-1 state in its set.
        if (skill->Scope < scUser || skill->Scope > scAllAllies) return false;
        if (skill->AffectsHP || skill->AffectsSP) return true;
        for (int32_t s = 1; s <= static_cast<int32_t>(skill->StateSet.size()); ++s) {
            const TLcfStatusItem* state = StateRecord(s);
            if (skill->InStateSet(s) && state && state->Persistence == 1) return true;
        }
        return false;
    }
    if (scene == kSceneBattle) {
        // In battle, normal skills always pass and switch skills pass only with UsableInBattle.
        // Teleport and escape skills never pass.
        if (skill->IsNormalSkill()) return true;
        if (skill->SkillType == skSwitch) return skill->UsableInBattle;
        return false;
    }
    return false;
}

void TLcfgUnitItem::DecideAction()
{
    if (BattlerServices.DecideAction) BattlerServices.DecideAction(*this);
}

void TLcfgUnitItem::ShowPopup(int32_t value, int colorRow)
{
    if (BattlerServices.ShowPopup) BattlerServices.ShowPopup(*this, value, colorRow);
}

int32_t TLcfgUnitItem::HealHP(int32_t amount)
{
    // A knocked-out battler (HP 0) cannot be healed here. The lower bound of 1 keeps the range
    // valid even when MaxHP is 0.
    if (HP == 0) return 0;
    const int32_t old = HP;
    HP = Clamp32(int64_t{HP} + amount, 1, std::max(1, MaxHP()));
    ShowPopup(amount, 9);
    PopupTimer = 131;
    // Returns the real gain, while the pop-up shows the amount asked for. For example, HP 90 of
    // 100 healed by 30 ends at 100, returns 10 and shows 30.
    return HP - old;
}

int32_t TLcfgUnitItem::DamageHP(int32_t amount, bool canKill)
{
    if (HP == 0) return 0;
    const int32_t old = HP;
    // The 64-bit sum keeps huge amounts from overflowing. A negative amount raises HP, up to
    // MaxHP.
    HP = Clamp32(int64_t{HP} - amount, 0, MaxHP());
    if (HP > 0) {
        PopupTimer = 131;
    } else {
        if (canKill) AddState(kKnockOutState);
        else HP = 1;
        PopupTimer = 127;
    }
    ShowPopup(amount, 0);
    // Returns the HP actually lost. For example, HP 20 hit for 50 with canKill ends at 0 and
    // returns 20; without canKill it ends at 1 and returns 19.
    return old - HP;
}

void TLcfgUnitItem::ChangeHP(int32_t amount, bool canKill)
{
    if (HP == 0) return;
    const int32_t old = HP;
    HP = Clamp32(int64_t{HP} - amount, 0, MaxHP());
    if (HP == 0) {
        if (canKill) AddState(kKnockOutState);
        else HP = 1;
    }
    // The pop-up appears only when HP drops. It shows the amount asked for when canKill is set,
    // otherwise the real loss.
    if (HP < old) {
        PopupTimer = 127;
        ShowPopup(canKill ? amount : old - HP, 0);
    }
}

int32_t TLcfgUnitItem::LoseHP(int32_t amount)
{
    if (HP == 0) return 0;
    const int32_t old = HP;
    HP = Clamp32(int64_t{HP} - amount, 0, MaxHP());
    // LoseHP never knocks a battler out; 1 HP remains at worst.
    if (HP == 0) HP = 1;
    if (HP < old) {
        PopupTimer = 127;
        ShowPopup(old - HP, 0);
    }
    return old - HP;
}

int32_t TLcfgUnitItem::GainSP(int32_t amount)
{
    const int32_t old = SP;
    // Works even at 0 HP, unlike the HP methods.
    SP = Clamp32(int64_t{SP} + amount, 0, MaxSP());
    return SP - old;
}

int32_t TLcfgUnitItem::LoseSP(int32_t amount)
{
    const int32_t old = SP;
    SP = Clamp32(int64_t{SP} - amount, 0, MaxSP());
    return old - SP;
}

int32_t* TLcfgUnitItem::BattleBonus(int kind)
{
    switch (kind) {
    case bpAttack: return &BattleAttack;
    case bpDefense: return &BattleDefense;
    case bpSpirit: return &BattleSpirit;
    case bpAgility: return &BattleAgility;
    default: return nullptr;
    }
}

int32_t TLcfgUnitItem::BaseOf(int kind) const
{
    switch (kind) {
    case bpAttack: return BaseAttack();
    case bpDefense: return BaseDefense();
    case bpSpirit: return BaseSpirit();
    case bpAgility: return BaseAgility();
    default: return 0;
    }
}

int32_t TLcfgUnitItem::ChangeBattleParam(int kind, int32_t amount)
{
    int32_t* bonus = BattleBonus(kind);
    // Kinds other than the four battle parameters change nothing and report 0.
    if (!bonus) return 0;
    const int32_t base = BaseOf(kind);
    const int32_t old = *bonus;
    *bonus = Clamp32(int64_t{*bonus} + amount, -(base / 2), base);
    return *bonus - old;
}

int32_t TLcfgUnitItem::ReduceBattleParam(int kind, int32_t amount)
{
    // Negating the lowest int32 would overflow, so it maps to the highest. The result is the
    // reduction as a positive number.
    return -ChangeBattleParam(kind, amount == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -amount);
}

// Halving (change kind 0) and doubling (kind 1) by the held states that affect the parameter: all of
// them for attack and defence (both kinds cancel), only the lowest such state ID for spirit and agility.
int32_t TLcfgUnitItem::StateAdjusted(int32_t value, bool lowestOnly, bool (*affects)(const TLcfStatusItem&)) const
{
    bool halve = false, twice = false;
    for (int32_t s : HeldStates()) {
        const TLcfStatusItem& state = *StateRecord(s);
        if (!affects(state)) continue;
        if (state.ParamChange == 0) halve = true;
        else if (state.ParamChange == 1) twice = true;
        // HeldStates is ascending, so the break stops at the lowest-ID state that affects the
        // parameter.
        if (lowestOnly) break;
    }
    // Halving never goes below 1 (3 gives 1). Doubling is not clamped, so 9999 gives 19998.
    if (halve && !twice) return std::max(1, value / 2);
    if (twice && !halve) return value * 2;
    return value;
}

// The sum is clamped to 1..9999 before held states halve or double it.
int32_t TLcfgUnitItem::Attack() const { return AttackStateAdjusted(Clamp32(int64_t{BaseAttack()} + BattleAttack, 1, 9999)); }

int32_t TLcfgUnitItem::AttackStateAdjusted(int32_t value) const
{
    return StateAdjusted(value, false, [](const TLcfStatusItem& s) { return s.AffectsAttack; });
}

int32_t TLcfgUnitItem::Defense() const
{
    return StateAdjusted(Clamp32(int64_t{BaseDefense()} + BattleDefense, 1, 9999), false,
                         [](const TLcfStatusItem& s) { return s.AffectsDefense; });
}

int32_t TLcfgUnitItem::Spirit() const
{
    return StateAdjusted(Clamp32(int64_t{BaseSpirit()} + BattleSpirit, 1, 9999), true,
                         [](const TLcfStatusItem& s) { return s.AffectsSpirit; });
}

int32_t TLcfgUnitItem::Agility() const
{
    return StateAdjusted(Clamp32(int64_t{BaseAgility()} + BattleAgility, 1, 9999), true,
                         [](const TLcfStatusItem& s) { return s.AffectsAgility; });
}

int TLcfgUnitItem::EffectiveAttrRank(int32_t attr) const
{
    int shift = 0;
    // A stored shift of 0..2 means -1..+1. Attributes past the vector's end count as no shift.
    if (attr >= 1 && static_cast<size_t>(attr) <= AttrShifts.size()) shift = AttrShifts[static_cast<size_t>(attr - 1)] - 1;
    return AttributeRank(attr) + shift;
}

bool TLcfgUnitItem::LowerAttrRank(int32_t attr)
{
    if (attr < 1 || attr > AttributeCount()) return false;
    // The vector grows lazily, filled with 1, the neutral shift.
    if (AttrShifts.size() < static_cast<size_t>(AttributeCount())) AttrShifts.resize(static_cast<size_t>(AttributeCount()), 1);
    uint16_t& shift = AttrShifts[static_cast<size_t>(attr - 1)];
    // Lowering is refused when the base rank is already 0 or less, or the shift is already -1.
    if (AttributeRank(attr) <= 0 || shift == 0) return false;
    shift = static_cast<uint16_t>(shift - 1);
    return true;
}

bool TLcfgUnitItem::RaiseAttrRank(int32_t attr)
{
    if (attr < 1 || attr > AttributeCount()) return false;
    if (AttrShifts.size() < static_cast<size_t>(AttributeCount())) AttrShifts.resize(static_cast<size_t>(AttributeCount()), 1);
    uint16_t& shift = AttrShifts[static_cast<size_t>(attr - 1)];
    // Raising is refused when the base rank is already 4 or more, or the shift is already +1.
    if (AttributeRank(attr) >= 4 || shift == 2) return false;
    shift = static_cast<uint16_t>(shift + 1);
    return true;
}

int32_t TLcfgUnitItem::StateTurnsOf(int32_t state) const
{
    // A state past the vector's end counts as not held.
    if (state < 1 || state > StateCount() || static_cast<size_t>(state) > StateTurns.size()) return 0;
    return StateTurns[static_cast<size_t>(state - 1)];
}

void TLcfgUnitItem::SetStateTurns(int32_t state, int32_t turns)
{
    if (state < 1 || state > StateCount()) return;
    if (StateTurns.size() < static_cast<size_t>(StateCount())) StateTurns.resize(static_cast<size_t>(StateCount()), 0);
    // Turns are clamped into the uint16 range: -3 becomes 0 and 70000 becomes 65535.
    StateTurns[static_cast<size_t>(state - 1)] = static_cast<uint16_t>(std::clamp(turns, 0, 65535));
}

std::vector<int32_t> TLcfgUnitItem::HeldStates() const
{
    std::vector<int32_t> held;
    // Entries beyond the state database's count and IDs without a record are skipped.
    const size_t n = std::min(StateTurns.size(), static_cast<size_t>(StateCount()));
    for (size_t i = 0; i < n; ++i)
        if (StateTurns[i] >= 1 && StateRecord(static_cast<int32_t>(i + 1))) held.push_back(static_cast<int32_t>(i + 1));
    return held;
}

void TLcfgUnitItem::AddState(int32_t state)
{
    if (state < 1 || state > StateCount()) return;
    // Sets the turns to 1 rather than adding to them. Adding the knock-out state sets HP to 0.
    SetStateTurns(state, 1);
    if (state == kKnockOutState) HP = 0;
    int32_t top = 0;
    for (int32_t s : HeldStates()) top = std::max(top, StateRecord(s)->Priority);
    for (int32_t s : HeldStates())
        if (int64_t{StateRecord(s)->Priority} <= int64_t{top} - 10) RemoveState(s);
    // Everything after this only matters in battle.
    if (!InBattle()) return;
    Pose = 9;
    // A state that makes the battler attack a side cancels any charge, and an enemy then chooses
    // its action again. This is skipped when the action is already 5, decide again.
    if ((AttacksOtherSide() || AttacksOwnSide()) && Action.Kind != 5) {
        Charged = false;
        if (IsEnemy()) DecideAction();
    }
    if (!CanAct()) {
        Charged = false;
        Action.Kind = 4;
    }
    // A pending skill that can no longer be used is replaced by no action.
    if (Action.Kind == 1 && !CanUseSkill(Action.SkillId)) {
        Charged = false;
        Action.Kind = 4;
    }
    // A knocked-out battler loses its battle bonuses, attribute shifts, charge and gauge.
    if (HP == 0) {
        Pose = 7;
        ClearBattleBonuses();
        AttrShifts.clear();
        Charged = false;
        Gauge = 0;
    }
}

void TLcfgUnitItem::RemoveState(int32_t state)
{
    // Here this never blocks; subclasses keep the states their armour grants.
    if (KeepsState(state)) return;
    // Read before clearing, so the action is cancelled only when the battler stops attacking a
    // side it attacked before.
    const bool otherBefore = AttacksOtherSide(), ownBefore = AttacksOwnSide();
    if (state >= 1 && static_cast<size_t>(state) <= StateTurns.size()) StateTurns[static_cast<size_t>(state - 1)] = 0;
    // Removing the knock-out state revives the battler with at least 1 HP.
    if (state == kKnockOutState) HP = std::max(HP, 1);
    if (!InBattle()) return;
    if ((otherBefore && !AttacksOtherSide()) || (ownBefore && !AttacksOwnSide())) Action.Kind = 4;
    if (IsActor() && BattlerServices.RefreshPose) BattlerServices.RefreshPose(*this);
}

int32_t TLcfgUnitItem::TopState() const
{
    int32_t best = 0, bestPriority = 0;
    for (int32_t s : HeldStates()) {
        const int32_t p = StateRecord(s)->Priority;
        // With >= on ascending IDs, the higher ID wins a tie. The first held state is always
        // taken, even at negative priority.
        if (best == 0 || p >= bestPriority) best = s, bestPriority = p;
    }
    return best;
}

std::string TLcfgUnitItem::TopStateName() const
{
    if (const int32_t s = TopState()) return StateRecord(s)->Name;
    // With no state held, the name falls back to a vocabulary term. It is empty when no vocabulary
    // is loaded.
    return LcfVocabulary ? LcfVocabulary->Term(126) : std::string();
}

int32_t TLcfgUnitItem::TopStateColor() const
{
    const int32_t s = TopState();
    return s ? StateRecord(s)->Color : 0;
}

void TLcfgUnitItem::UpdateTopStates()
{
    std::vector<int32_t> held = HeldStates();
    // Highest priority first; among equal priorities the higher ID.
    std::stable_sort(held.begin(), held.end(), [](int32_t a, int32_t b) {
        const int32_t pa = StateRecord(a)->Priority, pb = StateRecord(b)->Priority;
        return pa != pb ? pa > pb : a > b;
    });
    // Up to five slots are filled; the rest are set to 0.
    for (size_t i = 0; i < TopStates.size(); ++i) TopStates[i] = i < held.size() ? held[i] : 0;
}

int32_t TLcfgUnitItem::StateHitRate() const
{
    int32_t rate = 100;
    // The lowest hit rate among held states wins, never above 100.
    for (int32_t s : HeldStates()) rate = std::min(rate, StateRecord(s)->HitRate);
    return rate;
}

bool TLcfgUnitItem::EvadesAll() const
{
    for (int32_t s : HeldStates())
        if (StateRecord(s)->EvadeAll) return true;
    return false;
}

bool TLcfgUnitItem::Reflects() const
{
    for (int32_t s : HeldStates())
        if (StateRecord(s)->Reflect) return true;
    return false;
}

bool TLcfgUnitItem::BlocksEquipChange() const
{
    for (int32_t s : HeldStates())
        if (StateRecord(s)->NoEquipChange) return true;
    return false;
}

void TLcfgUnitItem::FullRecover()
{
    // Clearing StateTurns directly bypasses RemoveState and KeepsState. RegrantStates must run
    // after this, or the states it adds would be wiped.
    std::fill(StateTurns.begin(), StateTurns.end(), uint16_t{0});
    HP = MaxHP();
    SP = MaxSP();
    RegrantStates();
    if (InBattle() && BattlerServices.RefreshPose) BattlerServices.RefreshPose(*this);
}

bool TLcfgUnitItem::CanAct() const
{
    for (int32_t s : HeldStates())
        if (StateRecord(s)->Restriction == 1) return false;
    return true;
}

bool TLcfgUnitItem::AttacksOtherSide() const
{
    for (int32_t s : HeldStates())
        if (StateRecord(s)->Restriction == 2) return true;
    return false;
}

bool TLcfgUnitItem::AttacksOwnSide() const
{
    for (int32_t s : HeldStates())
        if (StateRecord(s)->Restriction == 3) return true;
    return false;
}

bool TLcfgUnitItem::IsIncapacitated() const
{
    // Only a restriction-1 state that never recovers counts.
    for (int32_t s : HeldStates())
        if (StateRecord(s)->Restriction == 1 && StateRecord(s)->RecoveryChance == 0) return true;
    return false;
}

bool TLcfgUnitItem::SkillWouldAffect(int32_t skillId) const
{
    const TLcfSkillItem* skill = SkillRecord(skillId);
    if (!skill) return false;
    // Switch skills are always accepted. This test must come before the range check, which also
    // covers skSwitch.
    if (skill->SkillType == skSwitch) return true;
    if (skill->SkillType >= skTeleport && skill->SkillType <= skSwitch) return false;
    // For scopes below scUser, the target only needs to be alive.
    if (skill->Scope < scUser) return IsAlive();
    // A dead target is affected only if the skill's state set holds the knock-out state.
    if (!IsAlive()) return skill->InStateSet(kKnockOutState);
    if (skill->AffectsHP || skill->AffectsSP || skill->AffectsAttack || skill->AffectsDefense || skill->AffectsSpirit ||
        skill->AffectsAgility)
        return true;
    for (int32_t s : HeldStates())
        if (skill->InStateSet(s)) return true;
    if (skill->AltersAttributeResistance)
        for (uint8_t a : skill->AttributeSet)
            if (a) return true;
    return false;
}

bool TLcfgUnitItem::TurnConditionMet(int32_t interval, int32_t first) const
{
    // With interval 0 only turn `first` matches. With interval 3 and first 2, turns 2, 5, 8 and so
    // on match.
    if (interval == 0) return TurnCount == first;
    const int64_t i = interval;
    return TurnCount >= first && int64_t{TurnCount} % i == int64_t{first} % i;
}

int TLcfgUnitItem::HPColor() const
{
    if (HP == 0) return 5;
    // 5 at 0 HP; 4 at or below a quarter of MaxHP (HP 25 of 100 gives 4); otherwise 0.
    return HP <= MaxHP() / 4 ? 4 : 0;
}

int TLcfgUnitItem::SPColor() const
{
    const int32_t max = MaxSP();
    // There is no low-SP colour when MaxSP is 0.
    return max > 0 && SP <= max / 4 ? 4 : 0;
}

int32_t TLcfgUnitItem::SkillCost(int32_t skillId) const
{
    const TLcfSkillItem* skill = SkillRecord(skillId);
    if (!skill) return 0;
    if (skill->SPCostIsPercent) {
        // For example, MaxSP 150 at 10 percent costs 15, which halving rounds down to 7. A flat
        // cost halves rounding up, so 15 becomes 8.
        const int64_t cost = int64_t{MaxSP()} * skill->SPPercent / 100;
        return Clamp32(HalvesSkillCost() ? cost / 2 : cost, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    }
    return HalvesSkillCost() ? Clamp32((int64_t{skill->SPCost} + 1) / 2, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())
                             : skill->SPCost;
}

int32_t TLcfgUnitItem::PhysicalDamage(TLcfgUnitItem& target)
{
    // This throws instead of returning 0, so a missing rule cannot pass for a real damage value.
    if (!BattlerServices.PhysicalDamage) throw std::logic_error("no battle rules for physical damage");
    return BattlerServices.PhysicalDamage(*this, target);
}

int32_t TLcfgUnitItem::SkillValue(int32_t skillId, TLcfgUnitItem& target)
{
    if (!BattlerServices.SkillValue) throw std::logic_error("no battle rules for skill values");
    return BattlerServices.SkillValue(*this, skillId, target);
}

}  // namespace lumina
