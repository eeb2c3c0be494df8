// Actors at run time: the new-game reset, experience and levels, parameters, equipment, skills, overrides, battle commands, class changes, the saved chunks and the dump.
#include "state/LGD_Player.h"

#include "data/DataBaseObj.h"
#include "data/LD_Battle.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_Vocabulary.h"
#include "platform/Assertion.h"
#include "platform/Process.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumina {

// The actor list of the running game. It stays null until something assigns it.
TLcfgPlayer* GamePlayer = nullptr;

namespace {

// These are the clamp bounds used when a 64-bit sum or difference is narrowed back to 32 bits
// before it is passed on as an amount.
constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

// States that are not persistent are granted by armour, or kept, only while this is true.
bool InBattle() { return CurrentScene() == kSceneBattle; }

// Item 0 marks an empty slot and never reaches Find. A missing catalog gives null too, so callers
// treat both cases as "no item".
const TLcfItemItem* ItemRecord(int32_t id) { return LcfItem && id != 0 ? LcfItem->Find(id) : nullptr; }
const TLcfStatusItem* StateRecord(int32_t id) { return LcfStatus ? LcfStatus->Find(id) : nullptr; }

std::string Term(int id) { return LcfVocabulary ? LcfVocabulary->Term(id) : std::string(); }

// Messages only reach the battle log through this callback; when it is unwired, the line is
// dropped.
void AddMessage(const std::string& line)
{
    if (BattlerServices.AddMessage) BattlerServices.AddMessage(line);
}

// The item type that equipment slot 0..4 takes.
int SlotType(int slot, bool dualWield)
{
    // Slot 1 takes a second weapon when the actor dual-wields, and a shield otherwise. A slot
    // outside 0..4 gives -1.
    switch (slot) {
    case 0: return itWeapon;
    case 1: return dualWield ? itWeapon : itShield;
    case 2: return itArmour;
    case 3: return itHelmet;
    case 4: return itAccessory;
    default: return -1;
    }
}

// Only armour whose StateEffect is 1 grants its states while worn. Armour with StateEffect 0
// counts toward StateResistance instead.
bool GrantsStates(const TLcfItemItem* item) { return item && item->IsArmour() && item->StateEffect == 1; }

}  // namespace

// The actor starts reset to its initial fields. Clear must be called before it reflects its
// database record.
TLcfgPlayerItem::TLcfgPlayerItem(int32_t id) : TLcfgUnitItem(id) { InitialFields(); }

// LoadFromStream and Clear both run this first, so no value from earlier play survives. The
// overrides are set to kNoOverride so that the name and title fall back to the record. -1 marks
// every own battle command as unset.
void TLcfgPlayerItem::InitialFields()
{
    TCatalogBaseItem::Clear();
    ResetUnitFields();
    NameOverride = TitleOverride = kNoOverride;
    BattleCommands.fill(-1);
    ClassChanged = false;
    AttackHand = LastCommand = 0;
    AutoThisBattle = false;
    Gauge = 0;
    battleItems_.clear();
}

const TCatalogLayout& TLcfgPlayerItem::Layout() const
{
    using T = TLcfgPlayerItem;
    // Each entry ties a field to a chunk ID of the saved record, with its kind and its value at
    // reset. For example, ClassId resets to -1, which ClassOf treats as unset. Skills and
    // StateTurns each take two chunks, a count and a block. The static table is built once and
    // shared by every actor.
    static const TCatalogLayout layout{
        Chunk<&T::NameOverride>(0x01).SetString(false),
        Chunk<&T::TitleOverride>(0x02).SetString(false),
        Chunk<&T::CharSetName>(0x0B).SetString(true),
        Chunk<&T::CharSetIndex>(0x0C).SetInteger(0),
        Chunk<&T::CharSetOpacity>(0x0D).SetInteger(0),
        Chunk<&T::FaceName>(0x15).SetString(true),
        Chunk<&T::FaceIndex>(0x16).SetInteger(0),
        AlwaysWritten(Chunk<&T::Level>(0x1F).SetInteger(1)),
        AlwaysWritten(Chunk<&T::Exp>(0x20).SetInteger(0)),
        AlwaysWritten(Chunk<&T::MaxHPBonus>(0x21).SetInteger(0)),
        AlwaysWritten(Chunk<&T::MaxSPBonus>(0x22).SetInteger(0)),
        Chunk<&T::AttackBonus>(0x29).SetInteger(0),
        Chunk<&T::DefenseBonus>(0x2A).SetInteger(0),
        Chunk<&T::SpiritBonus>(0x2B).SetInteger(0),
        Chunk<&T::AgilityBonus>(0x2C).SetInteger(0),
        AlwaysWritten(Chunk<&T::Skills>(0x33).SetCount(0)),
        Chunk<&T::Skills>(0x34).SetBlock(),
        Chunk<&T::Equipment>(0x3D).SetBlock(),
        AlwaysWritten(Chunk<&T::HP>(0x47).SetInteger(0)),
        AlwaysWritten(Chunk<&T::SP>(0x48).SetInteger(0)),
        Chunk<&T::BattleCommands>(0x50).SetBlock(),
        Chunk<&T::StateTurns>(0x51).SetCount(0),
        Chunk<&T::StateTurns>(0x52).SetBlock(),
        Chunk<&T::CustomCommands>(0x53).SetBoolean(false),
        Chunk<&T::ClassId>(0x5A).SetInteger(-1),
        Chunk<&T::Row>(0x5B).SetInteger(0),
        Chunk<&T::DualWield>(0x5C).SetBoolean(false),
        Chunk<&T::LockEquipment>(0x5D).SetBoolean(false),
        Chunk<&T::AutoBattle>(0x5E).SetBoolean(false),
        Chunk<&T::StrongGuard>(0x5F).SetBoolean(false),
        Chunk<&T::BattlerAnimation>(0x60).SetInteger(0),
    };
    return layout;
}

// The reset comes first, so a chunk missing from the stream leaves its field at the initial value
// instead of a value from earlier play.
void TLcfgPlayerItem::LoadFromStream(TStream& stream)
{
    InitialFields();
    LoadFresh(stream);
}

// Sets up the new-game state. Without a database record, the actor stays at its initial fields.
void TLcfgPlayerItem::Clear()
{
    InitialFields();
    const TLcfPlayerItem* record = Record();
    if (!record) return;
    // An initial level beyond the curve's reach would give experience no level can hold.
    Level = std::clamp(record->InitialLevel, 1, MaxLevel());
    // Experience starts exactly at the threshold of the initial level, so it neither rises nor
    // falls at once on the next change.
    Exp = ExpForLevel(Level);
    DualWield = record->DualWield;
    LockEquipment = record->LockEquipment;
    AutoBattle = record->AutoBattle;
    StrongGuard = record->StrongGuard;
    // HP and SP are filled only after Level is set, since both maxima are read from the curve at
    // that level.
    HP = MaxHP();
    SP = MaxSP();
    if (BattlerServices.ResetBattleGraphics) BattlerServices.ResetBattleGraphics(*this);
    // Every skill whose learning level is at or below the initial level is known from the start.
    for (const TLcfLearningItem& entry : record->SkillLearning)
        if (entry.Level <= Level) LearnSkill(entry.SkillId);
    // A two-handed weapon beside a second item: the second slot starts empty (the record keeps it).
    std::array<uint16_t, kSlots> initial = record->InitialEquipment;
    const TLcfItemItem* weapon = ItemRecord(initial[0]);
    const TLcfItemItem* second = ItemRecord(initial[1]);
    if (initial[0] != 0 && initial[1] != 0 && ((weapon && weapon->IsTwoHanded()) || (second && second->IsTwoHanded())))
        initial[1] = 0;
    // A slot the actor cannot take stays 0. GrantStatesOf(0) then does nothing, because
    // ItemRecord(0) is null.
    for (int slot = 0; slot < kSlots; ++slot) {
        const int32_t item = initial[static_cast<size_t>(slot)];
        Equipment[static_cast<size_t>(slot)] = CanEquip(slot, item) ? static_cast<uint16_t>(item) : 0;
        GrantStatesOf(Equipment[static_cast<size_t>(slot)]);
    }
}

const TLcfPlayerItem* TLcfgPlayerItem::Record() const { return LcfPlayer ? LcfPlayer->Find(ID) : nullptr; }

// A class ID below 1 means the actor's own record supplies the curves and learning list. Otherwise
// the class record supplies them, or null if that class is missing.
const TLcfGrowthItem* TLcfgPlayerItem::Growth() const
{
    if (ClassId < 1) return Record();
    return LcfJob ? LcfJob->Find(ClassId) : nullptr;
}

std::string TLcfgPlayerItem::GetName() const
{
    if (NameOverride != kNoOverride) return NameOverride;
    const TLcfPlayerItem* record = Record();
    return record ? record->Name : std::string();
}

// Without a growth source every curve reads 0, so the parameter clamps below set the floor.
int32_t TLcfgPlayerItem::CurveValue(int kind, int level) const
{
    const TLcfGrowthItem* growth = Growth();
    return growth ? growth->CurveValue(kind, level) : 0;
}

// The field named by the member pointer is summed over all five slots, and empty slots are
// skipped. The sum is 64-bit so large values cannot overflow before the caller clamps.
int64_t TLcfgPlayerItem::EquipmentSum(int32_t TLcfItemItem::*field) const
{
    int64_t sum = 0;
    for (uint16_t id : Equipment)
        if (const TLcfItemItem* item = ItemRecord(id)) sum += item->*field;
    return sum;
}

// MaxHP is the curve value plus the bonus, clamped to 1..99999. For example, a curve value of 500
// with a bonus of -600 gives 1. MaxSP below may reach 0.
int32_t TLcfgPlayerItem::MaxHP() const { return Clamp32(int64_t{CurveValue(cvMaxHP, Level)} + MaxHPBonus, 1, 99999); }
int32_t TLcfgPlayerItem::MaxSP() const { return Clamp32(int64_t{CurveValue(cvMaxSP, Level)} + MaxSPBonus, 0, 9999); }

// The four Base* values add the curve, the bonus and the matching equipment sum, with a floor of 1
// and a ceiling of 9999.
int32_t TLcfgPlayerItem::BaseAttack() const
{
    return Clamp32(int64_t{CurveValue(cvAttack, Level)} + AttackBonus + EquipmentSum(&TLcfItemItem::EquipAttack), 1, 9999);
}

int32_t TLcfgPlayerItem::BaseDefense() const
{
    return Clamp32(int64_t{CurveValue(cvDefense, Level)} + DefenseBonus + EquipmentSum(&TLcfItemItem::EquipDefense), 1, 9999);
}

int32_t TLcfgPlayerItem::BaseSpirit() const
{
    return Clamp32(int64_t{CurveValue(cvSpirit, Level)} + SpiritBonus + EquipmentSum(&TLcfItemItem::EquipSpirit), 1, 9999);
}

int32_t TLcfgPlayerItem::BaseAgility() const
{
    return Clamp32(int64_t{CurveValue(cvAgility, Level)} + AgilityBonus + EquipmentSum(&TLcfItemItem::EquipAgility), 1, 9999);
}

// Only the weapon in the attacking hand counts here. Slots 2 to 4, and non-weapons in slots 0 and
// 1, always add their agility. For example, with weapons of agility 5 in slot 0 and 8 in slot 1
// and AttackHand 1, only 8 is added. BattleAgility is included, and the ceiling is 999, not 9999.
int32_t TLcfgPlayerItem::HandAgility() const
{
    int64_t sum = int64_t{CurveValue(cvAgility, Level)} + BattleAgility + AgilityBonus;
    for (int slot = 0; slot < kSlots; ++slot) {
        const TLcfItemItem* item = ItemRecord(Equipment[static_cast<size_t>(slot)]);
        if (!item) continue;
        if (slot >= 2 || !item->IsWeapon() || slot == AttackHand) sum += item->EquipAgility;
    }
    return Clamp32(sum, 1, 999);
}

// Equipment raises the growth rank by at most one, however many non-weapon pieces carry the
// attribute. For example, rank 2 with two matching armour pieces gives 3, and the result stays
// within 0..4.
int TLcfgPlayerItem::AttributeRank(int32_t attr) const
{
    const TLcfGrowthItem* growth = Growth();
    int rank = growth ? growth->AttributeRankOf(attr) : kRankNeutral;
    for (uint16_t id : Equipment) {
        const TLcfItemItem* item = ItemRecord(id);
        if (item && !item->IsWeapon() && item->InAttributeSet(attr)) {
            ++rank;
            break;
        }
    }
    return std::clamp(rank, 0, 4);
}

int TLcfgPlayerItem::StateRank(int32_t state) const
{
    const TLcfGrowthItem* growth = Growth();
    return growth ? growth->StateRankOf(state) : kRankNeutral;
}

// Only the two hand slots are checked, and any weapon there carrying the attribute counts, not
// just the attacking one.
bool TLcfgPlayerItem::AttackHasAttribute(int32_t attr) const
{
    for (int slot = 0; slot < 2; ++slot) {
        const TLcfItemItem* item = ItemRecord(Equipment[static_cast<size_t>(slot)]);
        if (item && item->IsWeapon() && item->InAttributeSet(attr)) return true;
    }
    return false;
}

// Among the hand weapons that can inflict the state, the highest chance is taken, not the sum.
int32_t TLcfgPlayerItem::AttackStateChance(int32_t state) const
{
    int32_t chance = 0;
    for (int slot = 0; slot < 2; ++slot) {
        const TLcfItemItem* item = ItemRecord(Equipment[static_cast<size_t>(slot)]);
        if (item && item->IsWeapon() && item->InStateSet(state)) chance = std::max(chance, item->StateChance);
    }
    return chance;
}

// Only armour with StateEffect 0 resists. The highest chance among matching pieces is returned.
int32_t TLcfgPlayerItem::StateResistance(int32_t state) const
{
    int32_t chance = 0;
    for (uint16_t id : Equipment) {
        const TLcfItemItem* item = ItemRecord(id);
        if (item && item->IsArmour() && item->StateEffect == 0 && item->InStateSet(state))
            chance = std::max(chance, item->StateChance);
    }
    return chance;
}

// This is null when AttackHand is outside 0..4 or its slot holds no weapon, such as a shield in
// slot 1.
const TLcfItemItem* TLcfgPlayerItem::AttackingWeapon() const
{
    if (AttackHand < 0 || AttackHand >= kSlots) return nullptr;
    const TLcfItemItem* item = ItemRecord(Equipment[static_cast<size_t>(AttackHand)]);
    return item && item->IsWeapon() ? item : nullptr;
}

// For example, a CriticalChance of 30 gives 100/30, about 3.33, to which the attacking weapon's
// CriticalBonus is added.
double TLcfgPlayerItem::CriticalRate() const
{
    const TLcfPlayerItem* record = Record();
    // A chance of 0 or below would divide by zero (or give a negative rate): no critical hits then.
    double rate = record && record->CriticalAllowed && record->CriticalChance > 0 ? 100.0 / record->CriticalChance : 0.0;
    if (const TLcfItemItem* weapon = AttackingWeapon()) rate += weapon->CriticalBonus;
    return rate;
}

// Having no attacking weapon and a weapon whose HitRate is -1 both give 90.
int32_t TLcfgPlayerItem::HitRate() const
{
    const TLcfItemItem* weapon = AttackingWeapon();
    return !weapon || weapon->HitRate == -1 ? 90 : weapon->HitRate;
}

namespace {

// This is true as soon as any occupied slot's record satisfies the predicate. Empty slots and
// unknown items are skipped.
template <class Pred>
bool AnyEquipped(const std::array<uint16_t, 5>& equipment, Pred pred)
{
    for (uint16_t id : equipment)
        if (const TLcfItemItem* item = ItemRecord(id); item && pred(*item)) return true;
    return false;
}

}  // namespace

// These weapon flags are taken from any slot, unlike HasDoubleAttack and IgnoresEvasion, which
// look only at the attacking weapon.
bool TLcfgPlayerItem::HasPreemptive() const
{
    return AnyEquipped(Equipment, [](const TLcfItemItem& i) { return i.IsWeapon() && i.Preemptive; });
}

bool TLcfgPlayerItem::HasAttackAll() const
{
    return AnyEquipped(Equipment, [](const TLcfItemItem& i) { return i.IsWeapon() && i.AttackAll; });
}

bool TLcfgPlayerItem::HasDoubleAttack() const
{
    const TLcfItemItem* weapon = AttackingWeapon();
    return weapon && weapon->DoubleAttack;
}

bool TLcfgPlayerItem::IgnoresEvasion() const
{
    const TLcfItemItem* weapon = AttackingWeapon();
    return weapon && weapon->IgnoreEvasion;
}

bool TLcfgPlayerItem::PreventsCritical() const
{
    return AnyEquipped(Equipment, [](const TLcfItemItem& i) { return i.IsArmour() && i.PreventCritical; });
}

bool TLcfgPlayerItem::RaisesEvasion() const
{
    return AnyEquipped(Equipment, [](const TLcfItemItem& i) { return i.IsArmour() && i.RaiseEvasion; });
}

bool TLcfgPlayerItem::HalvesSkillCost() const
{
    return AnyEquipped(Equipment, [](const TLcfItemItem& i) { return i.IsArmour() && i.HalveSkillCost; });
}

bool TLcfgPlayerItem::IgnoresTerrainDamage() const
{
    return AnyEquipped(Equipment, [](const TLcfItemItem& i) { return i.IsArmour() && i.NoTerrainDamage; });
}

int32_t TLcfgPlayerItem::WeaponSkillCost() const
{
    const TLcfItemItem* weapon = AttackingWeapon();
    return weapon ? weapon->WeaponSPCost : 0;
}

// Medicine skips the actor or class restriction, but every other item must pass MayUse. The final
// word belongs to the wired inventory's scene check. Without an inventory the answer is false.
bool TLcfgPlayerItem::CanUseItem(int32_t itemId) const
{
    const TLcfItemItem* item = ItemRecord(itemId);
    if (!item) return false;
    if (item->ItemType != itMedicine && !MayUse(*item)) return false;
    return BattlerServices.Inventory && BattlerServices.Inventory->ItemUsableInScene(itemId);
}

// ---- Experience and levels ----

int32_t TLcfgPlayerItem::ExpForLevel(int64_t level) const
{
    // Level 1 and below need no experience.
    if (level < 2) return 0;
    const TLcfGrowthItem* growth = Growth();
    if (!growth) return 0;
    // The need is (L-1)·base + increase·(L-1)·L/2 + (L-1)·correction. For example, base 30,
    // increase 20, correction 0 at level 3 gives 2·30 + 20·3 = 120.
    const double steps = static_cast<double>(level - 1);
    const double need = steps * growth->ExpBase + growth->ExpIncrease * (steps * static_cast<double>(level) / 2.0) +
                        steps * growth->ExpCorrection;
    // Returning one above kMaxExp makes MaxLevel's "<= kMaxExp" test reject the level. Exp is
    // clamped to kMaxExp, so it can never reach such a threshold.
    if (need > kMaxExp) return kMaxExp + 1;
    if (need < kInt32Min) return kInt32Min;
    return static_cast<int32_t>(need);  // truncated toward zero
}

int32_t TLcfgPlayerItem::MaxLevel() const
{
    const TLcfPlayerItem* record = Record();
    // Curves end at level 99.
    const int32_t top = record ? std::clamp(record->MaxLevel, 1, TLcfGrowthItem::kLevels) : TLcfGrowthItem::kLevels;
    // This scans down from the record's cap to the first level whose threshold fits. For example,
    // if levels 98 and 99 need more than kMaxExp, the result is 97.
    for (int32_t level = top; level >= 1; --level)
        if (ExpForLevel(level) <= kMaxExp) return level;
    return 1;
}

// The message is the skill's name, or empty if the skill is missing, followed by a vocabulary
// term. IDs outside the 16-bit range are ignored before anything is learned.
void TLcfgPlayerItem::LearnAndTell(int32_t skillId, bool show)
{
    if (skillId < 1 || skillId > 65535) return;
    LearnSkill(skillId);
    if (!show) return;
    const TLcfSkillItem* skill = LcfSkill ? LcfSkill->Find(skillId) : nullptr;
    AddMessage((skill ? skill->Name : std::string()) + Term(37));
}

void TLcfgPlayerItem::AddExp(int32_t amount, bool showMessages)
{
    // A negative amount lowers Exp, but levels never drop in this method. For example, Exp of
    // kMaxExp-10 plus 100 stops at kMaxExp.
    Exp = Clamp32(int64_t{Exp} + amount, 0, kMaxExp);
    const int32_t oldLevel = Level;
    const int32_t maxLevel = MaxLevel();
    while (Level < maxLevel && Exp >= ExpForLevel(int64_t{Level} + 1)) ++Level;
    // This block also runs without a level gain when ClassChanged is set. ChangeClass relies on it
    // to learn the new class's skills.
    if (Level > oldLevel || ClassChanged) {
        if (showMessages)
            AddMessage(GetName() + "\x82\xCD" + Term(123) + "\x01" + std::to_string(Level) + "\x01" + Term(36));
        if (const TLcfGrowthItem* growth = Growth()) {
            const bool fromClass = ClassId >= 1;
            for (const TLcfLearningItem& entry : growth->SkillLearning) {
                // Entries with levels in (oldLevel, Level] are learned. For example, going from 3
                // to 5 learns the entries for levels 4 and 5.
                const bool reached = oldLevel < entry.Level && entry.Level <= Level;
                // After a change to a real class, the class's level-1 skills are learned as well,
                // since no level gain reaches them.
                if (reached || (fromClass && ClassChanged && entry.Level == 1)) LearnAndTell(entry.SkillId, showMessages);
            }
        }
        // An empty line closes the block of level-up messages.
        if (showMessages) AddMessage(std::string());
    }
    // HP and SP are trimmed in case the new level's maximum is lower than the current value.
    HP = std::min(HP, MaxHP());
    SP = std::min(SP, MaxSP());
}

void TLcfgPlayerItem::RemoveExp(int32_t amount)
{
    // A negative amount raises Exp without raising the level, since this method only moves Level
    // down.
    Exp = Clamp32(int64_t{Exp} - amount, 0, kMaxExp);
    while (Level > 1 && Exp < ExpForLevel(Level)) --Level;
    HP = std::min(HP, MaxHP());
    SP = std::min(SP, MaxSP());
}

void TLcfgPlayerItem::AddLevels(int32_t n, bool showMessages)
{
    // The level difference becomes an experience amount. For example, at level 3 with Exp 150 and
    // level 5 needing 400, adding 2 levels adds 250. A negative n lowers Exp but not Level,
    // because AddExp never lowers it.
    AddExp(Clamp32(int64_t{ExpForLevel(int64_t{Level} + n)} - Exp, kInt32Min, kInt32Max), showMessages);
}

void TLcfgPlayerItem::RemoveLevels(int32_t n)
{
    // When Level-n falls below 2, the target threshold is 0, so all experience is removed and the
    // actor lands at level 1.
    RemoveExp(Clamp32(int64_t{Exp} - ExpForLevel(int64_t{Level} - n), kInt32Min, kInt32Max));
}

// Kinds 0..5 map to the six bonus fields, in the same order ParamOf uses. Any other kind gives
// null, which the callers check for or avoid.
int32_t* TLcfgPlayerItem::ParamBonus(int kind)
{
    switch (kind) {
    case 0: return &MaxHPBonus;
    case 1: return &MaxSPBonus;
    case 2: return &AttackBonus;
    case 3: return &DefenseBonus;
    case 4: return &SpiritBonus;
    case 5: return &AgilityBonus;
    default: return nullptr;
    }
}

int32_t TLcfgPlayerItem::ParamOf(int kind) const
{
    switch (kind) {
    case 0: return MaxHP();
    case 1: return MaxSP();
    case 2: return Attack();
    case 3: return Defense();
    case 4: return Spirit();
    case 5: return Agility();
    default: return 0;
    }
}

// The MaxHP bonus stays within -9999..99999 and the others within -999..9999. HP and SP are
// trimmed afterwards, since a lower maximum can leave them above it.
void TLcfgPlayerItem::ChangeParamBonus(int kind, int32_t amount)
{
    int32_t* bonus = ParamBonus(kind);
    if (!bonus) return;
    *bonus = kind == 0 ? Clamp32(int64_t{*bonus} + amount, -9999, 99999) : Clamp32(int64_t{*bonus} + amount, -999, 9999);
    HP = std::min(HP, MaxHP());
    SP = std::min(SP, MaxSP());
}

void TLcfgPlayerItem::ReduceParamBonus(int kind, int32_t amount)
{
    // Negating INT32_MIN would overflow, so kInt32Max, the nearest representable magnitude, is
    // used instead.
    ChangeParamBonus(kind, amount == kInt32Min ? kInt32Max : -amount);
}

// ---- Skills ----

void TLcfgPlayerItem::LearnSkill(int32_t skillId)
{
    // The list holds 16-bit IDs: a larger one would stand for another skill.
    if (skillId < 1 || skillId > 65535) return;
    // The binary search keeps Skills in ascending order when a new skill is inserted.
    const auto id = static_cast<uint16_t>(skillId);
    const auto at = std::lower_bound(Skills.begin(), Skills.end(), id);
    if (at != Skills.end() && *at == id) return;
    // A linear check as well, since a list read from a save may be unsorted, and lower_bound alone
    // could then miss an existing entry.
    if (KnowsSkill(skillId)) return;
    Skills.insert(at, id);
}

void TLcfgPlayerItem::ForgetSkill(int32_t skillId)
{
    if (skillId < 1 || skillId > 65535) return;
    // Every copy of the ID is removed, not just the first.
    std::erase(Skills, static_cast<uint16_t>(skillId));
}

bool TLcfgPlayerItem::KnowsSkill(int32_t skillId) const
{
    return skillId >= 1 && skillId <= 65535 && std::ranges::find(Skills, static_cast<uint16_t>(skillId)) != Skills.end();
}

int32_t TLcfgPlayerItem::SkillAt(int index) const
{
    // An index outside the list gives 0 rather than failing.
    return index >= 0 && index < SkillCount() ? Skills[static_cast<size_t>(index)] : 0;
}

// ---- Equipment ----

int32_t TLcfgPlayerItem::EquipmentAt(int slot) const
{
    return slot >= 0 && slot < kSlots ? Equipment[static_cast<size_t>(slot)] : 0;
}

bool TLcfgPlayerItem::MayUse(const TLcfItemItem& item) const
{
    // With the system's class restriction on, entry ClassOf()+1 of the item's class list decides.
    // For example, class 3 looks at entry 4. The 64-bit sum and the min keep INT32_MAX from
    // overflowing.
    if (LcfSystem && LcfSystem->RestrictByClass) {
        const int64_t entry = int64_t{ClassOf()} + 1;  // entry 1 stands for no class
        return item.ClassAllowed(static_cast<int32_t>(std::min<int64_t>(entry, kInt32Max)));
    }
    // Without the restriction, the item's per-actor list decides by this actor's ID.
    return item.ActorAllowed(ID);
}

bool TLcfgPlayerItem::CanEquip(int slot, int32_t itemId) const
{
    LUMINA_ASSERT(slot >= 0 && slot < kSlots, "LGD_Player");
    // Item 0 means emptying the slot, which is always allowed here.
    if (itemId == 0) return true;
    // IDs that are negative or beyond the catalog's count are rejected before Find.
    if (!LcfItem || itemId < 0 || itemId > LcfItem->Count()) return false;
    const TLcfItemItem* item = LcfItem->Find(itemId);
    return item && MayUse(*item) && item->ItemType == SlotType(slot, DualWield);
}

bool TLcfgPlayerItem::IsEquipped(int32_t itemId) const
{
    return itemId >= 0 && itemId <= 65535 && std::ranges::find(Equipment, static_cast<uint16_t>(itemId)) != Equipment.end();
}

// Writes the slot without touching the inventory or states. It is still kept apart from a
// two-handed weapon.
void TLcfgPlayerItem::SetEquipmentRaw(int slot, int32_t itemId)
{
    LUMINA_ASSERT(slot >= 0 && slot < kSlots, "LGD_Player");
    if (itemId < 0 || itemId > 65535) return;
    Equipment[static_cast<size_t>(slot)] = static_cast<uint16_t>(itemId);
    // Slots 2 to 4, or a free hand, cannot conflict with a two-handed weapon.
    if (slot > 1 || Equipment[0] == 0 || Equipment[1] == 0) return;
    const TLcfItemItem* a = ItemRecord(Equipment[0]);
    const TLcfItemItem* b = ItemRecord(Equipment[1]);
    // For example, writing a two-handed sword into slot 0 while slot 1 holds a shield empties slot
    // 1.
    if ((a && a->IsTwoHanded()) || (b && b->IsTwoHanded())) Equipment[static_cast<size_t>(1 - slot)] = 0;
}

void TLcfgPlayerItem::GrantStatesOf(int32_t itemId)
{
    const TLcfItemItem* item = ItemRecord(itemId);
    if (!GrantsStates(item)) return;
    // State IDs run from 1 to the size of the item's state set. Persistent states (Persistence 1)
    // are added anywhere, and the others only in battle.
    for (int32_t s = 1; s <= static_cast<int32_t>(item->StateSet.size()); ++s) {
        const TLcfStatusItem* state = StateRecord(s);
        if (item->InStateSet(s) && state && (state->Persistence == 1 || InBattle())) AddState(s);
    }
}

bool TLcfgPlayerItem::KeepsState(int32_t state) const
{
    const TLcfStatusItem* record = StateRecord(state);
    // The same persistence-or-battle rule as GrantStatesOf decides whether worn armour can hold
    // the state at all.
    if (!record || !(record->Persistence == 1 || InBattle())) return false;
    // Slots 1 to 4 are searched for state-granting armour whose set contains the state.
    for (int slot = 1; slot < kSlots; ++slot) {
        const TLcfItemItem* item = ItemRecord(Equipment[static_cast<size_t>(slot)]);
        if (GrantsStates(item) && item->InStateSet(state)) return true;
    }
    return false;
}

void TLcfgPlayerItem::RegrantStates()
{
    // Empty and non-granting slots pass through GrantStatesOf without effect.
    for (uint16_t id : Equipment) GrantStatesOf(id);
}

void TLcfgPlayerItem::Equip(int slot, int32_t itemId)
{
    // A bad slot or an item the actor cannot equip leaves everything unchanged, with no message.
    if (slot < 0 || slot >= kSlots || !CanEquip(slot, itemId)) return;
    PutIntoSlot(slot, itemId, true);
}

void TLcfgPlayerItem::PutIntoSlot(int slot, int32_t itemId, bool checkCurse)
{
    const int32_t old = Equipment[static_cast<size_t>(slot)];
    // Putting the same item back is a no-op, so the inventory counts are not touched.
    if (old == itemId) return;
    // While the other hand holds a cursed two-handed weapon, neither hand can be changed through a
    // checked call.
    if (checkCurse && slot <= 1) {
        const TLcfItemItem* other = ItemRecord(Equipment[static_cast<size_t>(1 - slot)]);
        if (other && other->IsTwoHanded() && other->Cursed) return;
    }
    if (TBattlerInventory* inventory = BattlerServices.Inventory) {
        // The old item goes back to the inventory and the new one is taken out, one each. Without
        // a wired inventory, only the slot changes.
        if (old != 0) inventory->ChangeItemCount(old, 1);
        if (itemId != 0) inventory->ChangeItemCount(itemId, -1);
    }
    // The slot is written first, so that RemoveState no longer sees the old armour's states as granted.
    Equipment[static_cast<size_t>(slot)] = static_cast<uint16_t>(itemId);
    // Every state in the old armour's set is removed, whether or not wearing it had granted that
    // state.
    if (const TLcfItemItem* oldItem = ItemRecord(old); GrantsStates(oldItem))
        for (int32_t s = 1; s <= static_cast<int32_t>(oldItem->StateSet.size()); ++s)
            if (oldItem->InStateSet(s)) RemoveState(s);
    GrantStatesOf(itemId);
    // Slots 2 to 4, or a free hand, cannot conflict with a two-handed weapon.
    if (slot > 1 || Equipment[0] == 0 || Equipment[1] == 0) return;
    const TLcfItemItem* a = ItemRecord(Equipment[0]);
    const TLcfItemItem* b = ItemRecord(Equipment[1]);
    // The other hand is emptied even when the weapon just taken up is cursed, so that a two-handed
    // weapon never stays beside a second item.
    if ((a && a->IsTwoHanded()) || (b && b->IsTwoHanded())) PutIntoSlot(1 - slot, 0, false);
}

namespace {

bool FitsSlot(const TLcfgPlayerItem& actor, int slot, int32_t itemId)
{
    // Like CanEquip but without the catalog bounds check, and item 0 never fits.
    const TLcfItemItem* item = ItemRecord(itemId);
    return item && item->ItemType == SlotType(slot, actor.DualWield) && actor.MayUse(*item);
}

}  // namespace

int TLcfgPlayerItem::EquippableCount(int slot) const
{
    // The count starts at 1, which counts the empty choice, and adds each inventory entry that
    // fits the slot.
    int count = 1;
    if (const TBattlerInventory* inventory = BattlerServices.Inventory)
        for (int i = 0; i < inventory->EntryCount(); ++i)
            if (FitsSlot(*this, slot, inventory->EntryAt(i).first)) ++count;
    return count;
}

// Returns the n-th fitting inventory entry, 0-based. An n past the last fitting entry gives 0.
int32_t TLcfgPlayerItem::EquippableAt(int slot, int n) const
{
    if (const TBattlerInventory* inventory = BattlerServices.Inventory)
        for (int i = 0; i < inventory->EntryCount(); ++i) {
            const int32_t item = inventory->EntryAt(i).first;
            if (FitsSlot(*this, slot, item) && n-- == 0) return item;
        }
    return 0;
}

void TLcfgPlayerItem::BuildBattleItemList()
{
    battleItems_.clear();
    // The list stays sorted by item ID. A repeated ID adds to its quantity, capped at 99.
    auto add = [this](int32_t item, int32_t quantity) {
        auto at = std::ranges::lower_bound(battleItems_, item, {}, &std::pair<int32_t, int32_t>::first);
        if (at != battleItems_.end() && at->first == item) at->second = Clamp32(int64_t{at->second} + quantity, kInt32Min, 99);
        else battleItems_.insert(at, {item, std::min(99, quantity)});
    };
    if (const TBattlerInventory* inventory = BattlerServices.Inventory)
        for (int i = 0; i < inventory->EntryCount(); ++i) {
            const auto [item, quantity] = inventory->EntryAt(i);
            add(item, quantity);
        }
    // Each worn item that invokes a skill adds 1. For example, 3 in the inventory plus one worn
    // gives 4, while 99 plus one worn stays 99.
    for (uint16_t id : Equipment)
        if (const TLcfItemItem* item = ItemRecord(id); item && item->InvokesSkill) add(id, 1);
}

int32_t TLcfgPlayerItem::BattleItemAt(int index) const
{
    // An index outside the list gives 0, as does the quantity accessor below.
    return index >= 0 && index < BattleItemCount() ? battleItems_[static_cast<size_t>(index)].first : 0;
}

int32_t TLcfgPlayerItem::BattleItemQuantityAt(int index) const
{
    return index >= 0 && index < BattleItemCount() ? battleItems_[static_cast<size_t>(index)].second : 0;
}

// ---- Names and graphics ----

void TLcfgPlayerItem::SetName(const std::string& text)
{
    const TLcfPlayerItem* record = Record();
    // Setting the record's own name clears the override, so the name follows the record again.
    // Without a record the text is always kept.
    NameOverride = record && text == record->Name ? kNoOverride : text;
}

std::string TLcfgPlayerItem::GetTitle() const
{
    if (TitleOverride != kNoOverride) return TitleOverride;
    const TLcfPlayerItem* record = Record();
    return record ? record->Title : std::string();
}

void TLcfgPlayerItem::SetTitle(const std::string& text)
{
    const TLcfPlayerItem* record = Record();
    // Works like SetName, but for the title.
    TitleOverride = record && text == record->Title ? kNoOverride : text;
}

std::string TLcfgPlayerItem::GetCharSet() const
{
    // A non-empty CharSetName marks the override as active. The index and opacity below follow it,
    // and otherwise come from the record.
    if (!CharSetName.empty()) return CharSetName;
    const TLcfPlayerItem* record = Record();
    return record ? record->CharSetName : std::string();
}

int32_t TLcfgPlayerItem::CharSetIndexOf() const
{
    if (!CharSetName.empty()) return CharSetIndex;
    const TLcfPlayerItem* record = Record();
    return record ? record->CharSetIndex : 0;
}

int32_t TLcfgPlayerItem::CharSetOpacityOf() const
{
    if (!CharSetName.empty()) return CharSetOpacity;
    const TLcfPlayerItem* record = Record();
    // Opacity 3 stands for a translucent record graphic, and 0 for an opaque one.
    return record && record->CharSetTranslucent ? 3 : 0;
}

void TLcfgPlayerItem::SetCharSet(const std::string& name, int32_t index, bool translucent)
{
    CharSetName = name;
    CharSetIndex = index;
    CharSetOpacity = translucent ? 3 : 0;
    const TLcfPlayerItem* record = Record();
    // A graphic identical to the record's in name, index and translucency clears the override back
    // to the record.
    if (record && name == record->CharSetName && index == record->CharSetIndex && translucent == record->CharSetTranslucent) {
        CharSetName.clear();
        CharSetIndex = CharSetOpacity = 0;
    }
}

std::string TLcfgPlayerItem::GetFace() const
{
    if (!FaceName.empty()) return FaceName;
    const TLcfPlayerItem* record = Record();
    return record ? record->FaceName : std::string();
}

int32_t TLcfgPlayerItem::FaceIndexOf() const
{
    if (!FaceName.empty()) return FaceIndex;
    const TLcfPlayerItem* record = Record();
    return record ? record->FaceIndex : 0;
}

void TLcfgPlayerItem::SetFace(const std::string& name, int32_t index)
{
    FaceName = name;
    FaceIndex = index;
    const TLcfPlayerItem* record = Record();
    // A face identical to the record's clears the override, as with the charset.
    if (record && name == record->FaceName && index == record->FaceIndex) {
        FaceName.clear();
        FaceIndex = 0;
    }
}

int32_t TLcfgPlayerItem::BattlerAnimationOf() const
{
    // A BattlerAnimation of 0 means the record's animation applies.
    if (BattlerAnimation != 0) return BattlerAnimation;
    const TLcfPlayerItem* record = Record();
    return record ? record->BattlerAnimation : 0;
}

int32_t TLcfgPlayerItem::ClassOf() const
{
    // A ClassId of -1 means unset, so the record's initial class applies, or 0 without a record.
    if (ClassId != -1) return ClassId;
    const TLcfPlayerItem* record = Record();
    return record ? record->InitialClass : 0;
}

// ---- Battle commands ----

int32_t TLcfgPlayerItem::BattleCommandAt(int index) const
{
    // Only the first kUsedBattleCommands entries are readable. CustomCommands chooses between the
    // actor's own array and the record's.
    if (index < 0 || index >= TLcfGrowthItem::kUsedBattleCommands) return -1;
    if (CustomCommands) return BattleCommands[static_cast<size_t>(index)];
    const TLcfPlayerItem* record = Record();
    return record ? record->BattleCommandAt(index) : -1;
}

void TLcfgPlayerItem::SetBattleCommandAt(int index, int32_t id)
{
    // This writes the own array but leaves CustomCommands alone, so BattleCommandAt shows the
    // change only once custom commands are on.
    if (index >= 0 && index < TLcfGrowthItem::kUsedBattleCommands) BattleCommands[static_cast<size_t>(index)] = id;
}

void TLcfgPlayerItem::ChangeBattleCommands(int32_t command, bool add)
{
    // IDs above the battle catalog's command count are rejected. Without that catalog, only IDs of
    // 0 or below pass.
    if (command > (LcfBattle ? LcfBattle->Commands.Count() : 0)) return;
    // The first change copies the record's commands, so edits start from what the actor showed.
    if (!CustomCommands) {
        const TLcfPlayerItem* record = Record();
        if (record) BattleCommands = record->BattleCommands;
        else BattleCommands.fill(-1);
        CustomCommands = true;
    }
    auto& c = BattleCommands;
    if (add) {
        for (size_t i = 0; i < 6; ++i) {
            if (c[i] == command) return;
            // Entries below 1 end the list. The command takes the first such entry, and the next
            // one is marked 0 as the new end.
            if (c[i] < 1) {
                c[i] = command;
                c[i + 1] = 0;
                return;
            }
        }
    } else if (command != 0) {
        for (size_t i = 0; i < 6; ++i)
            if (c[i] == command) {
                // Later entries shift left. For example, [1,2,3,0,-1,...] with 2 removed becomes
                // [1,3,0,-1,...].
                for (size_t j = i; j < 6; ++j) c[j] = c[j + 1];
                return;
            }
    } else {
        // Removing command 0 empties the list, leaving only the end marker 0 in front.
        c.fill(-1);
        c[0] = 0;
    }
}

// ---- Class change ----

void TLcfgPlayerItem::ChangeClass(int32_t classId, bool toLevelOne, int skillMode, int paramMode, bool showMessages)
{
    // Everything a mode may restore is captured before any field changes.
    const int32_t oldClass = ClassOf();
    const int32_t oldLevel = Level;
    const std::vector<uint16_t> oldSkills = Skills;
    const int32_t oldHP = HP, oldSP = SP;
    std::array<int32_t, 6> oldParams{};
    for (int k = 0; k < 6; ++k) oldParams[static_cast<size_t>(k)] = ParamOf(k);

    ClassId = classId;
    ClassChanged = classId != oldClass;
    // Class 0 stands for "no class": the actor record supplies what a class would.
    const TLcfGrowthItem* source = Record();
    // A class ID of 1 or more reads the class record, or null if that class is missing.
    if (classId >= 1) source = LcfJob ? LcfJob->Find(classId) : nullptr;
    // Without a source, every flag becomes false and the animation becomes 0.
    DualWield = source && source->DualWield;
    LockEquipment = source && source->LockEquipment;
    AutoBattle = source && source->AutoBattle;
    StrongGuard = source && source->StrongGuard;
    BattlerAnimation = source ? source->BattlerAnimation : 0;
    if (source) BattleCommands = source->BattleCommands;
    else BattleCommands.fill(-1);
    // Set even when the source is missing, so that the copied or cleared commands take effect.
    CustomCommands = true;

    // Only a real change of class unequips every slot and clears the skills.
    if (ClassChanged) {
        for (int slot = 0; slot < kSlots; ++slot) Unequip(slot);
        Skills.clear();
    }
    // Level is at most 99, so Level-98 is at most 1. ExpForLevel then gives 0, Exp drops to 0, and
    // the actor lands at level 1.
    RemoveLevels(98);
    const bool learn = skillMode > 0 && ClassChanged;
    if (!toLevelOne) {
        // Climbing back to the old level runs AddExp while ClassChanged is still set. That learns
        // the class's skills up to that level, including its level-1 skills.
        AddLevels(oldLevel - 1, showMessages && learn);
    } else if (learn) {
        if (const TLcfGrowthItem* growth = Growth())
            for (const TLcfLearningItem& entry : growth->SkillLearning)
                if (entry.Level == 1) LearnAndTell(entry.SkillId, showMessages);
    }
    // Mode 0 restores the old list exactly, whatever was just learned. Mode 2 merges the old
    // skills into the new ones, and mode 1 keeps only the new ones.
    if (skillMode == 0) Skills = oldSkills;
    else if (skillMode == 2)
        for (uint16_t s : oldSkills) LearnSkill(s);

    if (paramMode == 0 || paramMode == 1) {
        for (int k = 0; k < 6; ++k) {
            // The bonus absorbs the difference to the target. For example, an old Attack of 200
            // that now reads 120 has a mode 1 target of 100, a change of -20. The bonus clamps can
            // stop short of the target.
            const int32_t target = paramMode == 0 ? oldParams[static_cast<size_t>(k)] : oldParams[static_cast<size_t>(k)] / 2;
            const int32_t change = Clamp32(int64_t{target} - ParamOf(k), kInt32Min, kInt32Max);
            int32_t* bonus = ParamBonus(k);
            *bonus = k == 0 ? Clamp32(int64_t{*bonus} + change, -9999, 99999) : Clamp32(int64_t{*bonus} + change, -999, 9999);
        }
    } else if (paramMode == 2 || paramMode == 3) {
        // Mode 2 sets each bonus to the curve value at level 1 minus that at the current level,
        // for kind k. Mode 3 zeroes the bonuses, and other modes leave them as the level changes
        // left them.
        for (int k = 0; k < 6; ++k) *ParamBonus(k) = paramMode == 2 ? CurveValue(k, 1) - CurveValue(k, Level) : 0;
    }
    // A knocked-out actor stays at 0 HP beside its knock-out state.
    HP = HasState(kKnockOutState) ? 0 : Clamp32(oldHP, 1, MaxHP());
    // SP keeps its old value, limited to the new maximum.
    SP = Clamp32(oldSP, 0, MaxSP());
    // Cleared so that later AddExp calls do not repeat the class-change learning.
    ClassChanged = false;
}

void TLcfgPlayerItem::ApplyFieldStateEffects(int32_t steps)
{
    // An interval of 0 or below never falls due. With an interval of 5, steps 10 is due and steps
    // 12 is not.
    auto due = [steps](int32_t interval) { return interval > 0 && int64_t{steps} % interval == 0; };
    auto flash = [] {
        if (BattlerServices.FlashScreen) BattlerServices.FlashScreen(31, 10, 10, 20, 6);
    };
    for (int32_t s : HeldStates()) {
        const TLcfStatusItem& state = *StateRecord(s);
        if (due(state.HPStepInterval)) {
            // Kind 1 heals, and kind 0 damages and flashes the screen. Any other kind does
            // nothing, and the same holds for SP below.
            if (state.HPChangeKind == 1) {
                HealHP(state.HPAmountPerStep);
            } else if (state.HPChangeKind == 0) {
                DamageHP(state.HPAmountPerStep, false);
                flash();
            }
        }
        if (due(state.SPStepInterval)) {
            if (state.SPChangeKind == 1) {
                GainSP(state.SPAmountPerStep);
            } else if (state.SPChangeKind == 0) {
                LoseSP(state.SPAmountPerStep);
                flash();
            }
        }
    }
}

// ---- The list ----

void TLcfgPlayer::ResetAll()
{
    // A new game has one actor per database record, each reset to its record's initial state.
    Clear();
    if (!LcfPlayer) return;
    for (const TLcfPlayerItem& record : *LcfPlayer) Add(record.ID).Clear();
}

void TLcfgPlayer::LoadFromStream(TStream& stream)
{
    TCatalogOf::LoadFromStream(stream);
    if (!LcfPlayer) return;
    // Actors in the database but absent from the save are added in their new-game state.
    for (const TLcfPlayerItem& record : *LcfPlayer)
        if (!Find(record.ID)) Add(record.ID).Clear();
}

void TLcfgPlayer::WriteDump(TJsonWriter& j) const
{
    // Names and titles are converted from the process code page to UTF-8. Parameters go through
    // the getters, so overrides, bonuses and equipment are reflected.
    const int codePage = Process().CodePage;
    j.Key("actors").BeginArray();
    for (const TLcfgPlayerItem& a : *this) {
        j.BeginObject();
        j.Key("id").Value(int64_t{a.ID});
        j.Key("name").Value(ToUtf8(a.GetName(), codePage));
        j.Key("title").Value(ToUtf8(a.GetTitle(), codePage));
        j.Key("class").Value(int64_t{a.ClassOf()});
        j.Key("level").Value(int64_t{a.Level});
        j.Key("exp").Value(int64_t{a.Exp});
        j.Key("hp").Value(int64_t{a.HP});
        j.Key("max_hp").Value(int64_t{a.MaxHP()});
        j.Key("sp").Value(int64_t{a.SP});
        j.Key("max_sp").Value(int64_t{a.MaxSP()});
        j.Key("attack").Value(int64_t{a.Attack()});
        j.Key("defense").Value(int64_t{a.Defense()});
        j.Key("spirit").Value(int64_t{a.Spirit()});
        j.Key("agility").Value(int64_t{a.Agility()});
        j.Key("states").BeginArray();
        for (int32_t s : a.HeldStates()) j.Value(int64_t{s});
        j.EndArray();
        j.Key("equipment").BeginArray();
        for (uint16_t item : a.Equipment) j.Value(int64_t{item});
        j.EndArray();
        j.Key("skills").BeginArray();
        for (uint16_t s : a.Skills) j.Value(int64_t{s});
        j.EndArray();
        j.Key("row").Value(int64_t{a.Row});
        j.EndObject();
    }
    j.EndArray();
}

}  // namespace lumina
