// The party as a whole: members and faces, inventory, gold, timers, counters and their saved chunks.
#include "state/LGD_PartyInfo.h"

#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace lumina {

TLcfgPartyInfo* PartyInfo = nullptr;

namespace {

constexpr int32_t kAlways = std::numeric_limits<int32_t>::max();

// ID 0 yields null without a lookup, and so does a missing item database.
const TLcfItemItem* ItemRecord(int32_t id) { return LcfItem && id != 0 ? LcfItem->Find(id) : nullptr; }
const TLcfSkillItem* SkillRecord(int32_t id) { return LcfSkill ? LcfSkill->Find(id) : nullptr; }


// Scans state IDs 1 through the size of StateSet and returns true at the first one InStateSet
// accepts.
bool HasAnyState(const TLcfSkillItem& skill)
{
    for (int32_t s = 1; s <= static_cast<int32_t>(skill.StateSet.size()); ++s)
        if (skill.InStateSet(s)) return true;
    return false;
}

// Decides menu use in this order: a skill-invoking item aimed at allies, then the item type, then
// the kind of skill a skill item teaches, and last whether any member could use it to some effect.
bool UsableInMenu(const TLcfgPartyInfo& party, const TLcfItemItem& item)
{
    const TLcfSkillItem* skill = SkillRecord(item.SkillId);
    // An item that invokes a skill with scope from scUser through scAllAllies is usable at once,
    // whatever its type.
    if (item.InvokesSkill && skill && skill->Scope >= scUser && skill->Scope <= scAllAllies) return true;
    switch (item.ItemType) {
    case itMedicine:
    case itBook:
    case itSeed:
        return true;
    case itSwitch:
        return item.SwitchOnField;
    case itSkill:
        // Only skill items go on to the skill checks below; every type not listed is unusable in
        // the menu.
        break;
    default:
        return false;
    }
    if (!skill) return false;
    const TBattlerServices& services = BattlerServices;
    const bool inVehicle = services.InVehicle && services.InVehicle();
    switch (skill->SkillType) {
    case skTeleport:
        // Teleport needs it enabled in GameSystem, more than one destination from TeleportCount,
        // and no vehicle. A missing callback counts as not allowed.
        return GameSystem && GameSystem->TeleportAllowed && services.TeleportCount && services.TeleportCount() > 1 &&
               !inVehicle;
    case skEscape:
        // Escape needs the system flag, an escape map ID above 0, and no vehicle.
        return GameSystem && GameSystem->EscapeAllowed && services.EscapeMapId && services.EscapeMapId() > 0 &&
               !inVehicle;
    case skSwitch:
        return skill->UsableOnField;
    default:
        break;
    }
    // All remaining skills must target the user or allies.
    if (skill->Scope < scUser) return false;
    bool someoneMay = false;
    // At least one member must be allowed the item and able to act, and the skill must change
    // states, HP or SP.
    for (int i = 0; i < party.PartySize(); ++i)
        if (const TLcfgPlayerItem* actor = party.MemberAt(i); actor && actor->MayUse(item) && actor->CanAct())
            someoneMay = true;
    return someoneMay && (HasAnyState(*skill) || skill->AffectsHP || skill->AffectsSP);
}

bool UsableInBattle(const TLcfItemItem& item)
{
    // In battle any skill-invoking item is usable, before its type is looked at.
    if (item.InvokesSkill) return true;
    switch (item.ItemType) {
    case itMedicine:
        return !item.NotInBattle;
    case itSwitch:
        return item.SwitchInBattle;
    case itSkill:
        if (const TLcfSkillItem* skill = SkillRecord(item.SkillId))
            return skill->IsNormalSkill() || (skill->SkillType == skSwitch && skill->UsableInBattle);
        return false;
    default:
        return false;
    }
}

}  // namespace

TLcfgPartyInfo::TLcfgPartyInfo()
{
    // The sheets get their face size once here; Clear only empties them.
    for (TDuvizaSheet& sheet : FaceSheets) sheet.SetSize(kFaceSize, kFaceSize);
    Clear();
}

const TCatalogLayout& TLcfgPartyInfo::Layout() const
{
    using T = TLcfgPartyInfo;
    // Each count chunk comes before the block chunks it counts. Chunk 11 counts the three
    // inventory arrays together, so they are kept the same length everywhere in this file.
    static const TCatalogLayout layout{
        AlwaysWritten(CountChunk<&T::PartyMembers>(1, kAlways)),
        Chunk<&T::PartyMembers>(2).SetBlock(),
        AlwaysWritten(CountChunk<&T::InventoryItems, &T::InventoryCounts, &T::InventoryUses>(11, kAlways)),
        Chunk<&T::InventoryItems>(12).SetBlock(),
        Chunk<&T::InventoryCounts>(13).SetBlock(),
        Chunk<&T::InventoryUses>(14).SetBlock(),
        Chunk<&T::Gold>(21).SetInteger(0),
        Chunk<&T::Timer1Frames>(23).SetInteger(0),
        Chunk<&T::Timer1Running>(24).SetBoolean(false),
        Chunk<&T::Timer1Shown>(25).SetBoolean(false),
        Chunk<&T::Timer1InBattle>(26).SetBoolean(false),
        Chunk<&T::Timer2Frames>(27).SetInteger(0),
        Chunk<&T::Timer2Running>(28).SetBoolean(false),
        Chunk<&T::Timer2Shown>(29).SetBoolean(false),
        Chunk<&T::Timer2InBattle>(30).SetBoolean(false),
        Chunk<&T::BattleCount>(32).SetInteger(0),
        Chunk<&T::DefeatCount>(33).SetInteger(0),
        Chunk<&T::EscapeCount>(34).SetInteger(0),
        Chunk<&T::VictoryCount>(35).SetInteger(0),
        Chunk<&T::BattleTurn>(41).SetInteger(0),
        Chunk<&T::StepCount>(42).SetInteger(0),
    };
    return layout;
}

void TLcfgPartyInfo::Clear()
{
    TCatalogBaseItem::Clear();
    for (TDuvizaSheet& sheet : FaceSheets) sheet.Clear();
    // Without a system database the party stays empty.
    if (!LcfSystem) return;
    const int actors = GamePlayer ? GamePlayer->Count() : 0;
    for (int i = 0; i < LcfSystem->InitialPartySize(); ++i) {
        const int32_t id = LcfSystem->InitialPartyMember(i);
        // Initial members whose ID exceeds the number of actors in GamePlayer are skipped.
        // AddMember also loads each face.
        if (id <= actors) AddMember(id);
    }
}

void TLcfgPartyInfo::LoadFromStream(TStream& stream)
{
    TCatalogBaseItem::LoadFromStream(stream);
    // Repair runs before the faces load, because LoadFace reads PartyMembers by position and
    // loaded data may hold zeros, repeats or too many members.
    Repair();
    for (int i = 0; i < kMaxMembers; ++i) LoadFace(i);
    // RefreshHero is an optional callback that runs last, after members and faces are in place.
    if (RefreshHero) RefreshHero();
}

void TLcfgPartyInfo::Repair()
{
    // Members: no actor 0, each actor once, at most four.
    std::vector<uint16_t> members;
    // Keeps first occurrences in their original order: saved members 3, 0, 3, 5 become 3, 5.
    for (uint16_t id : PartyMembers)
        if (id != 0 && std::ranges::find(members, id) == members.end() && members.size() < kMaxMembers)
            members.push_back(id);
    PartyMembers = std::move(members);

    // Inventory: ascending unique IDs, counts 1..99 (repeats added up); entries without a count are dropped.
    std::map<uint16_t, std::pair<int32_t, uint8_t>> entries;
    // Reads the three arrays in parallel. A missing count counts as 0 and drops the entry; a
    // missing use count becomes 0.
    for (size_t i = 0; i < InventoryItems.size(); ++i) {
        const uint16_t id = InventoryItems[i];
        const int32_t count = i < InventoryCounts.size() ? InventoryCounts[i] : 0;
        if (id == 0 || count == 0) continue;
        // The map sorts by ID. Uses come from the first occurrence of an ID, and counts from all
        // occurrences: item 7 saved with 60 and 70 becomes one entry capped at kMaxCount.
        auto [at, fresh] = entries.try_emplace(id, 0, i < InventoryUses.size() ? InventoryUses[i] : 0);
        at->second.first = std::min(kMaxCount, at->second.first + count);
    }
    InventoryItems.clear();
    InventoryCounts.clear();
    InventoryUses.clear();
    for (const auto& [id, entry] : entries) {
        InventoryItems.push_back(id);
        InventoryCounts.push_back(static_cast<uint8_t>(entry.first));
        InventoryUses.push_back(entry.second);
    }

    // Gold and both timers are clamped into range; the other counters are left as loaded.
    Gold = std::clamp(Gold, 0, kMaxGold);
    Timer1Frames = std::clamp(Timer1Frames, 0, kMaxTimerFrames);
    Timer2Frames = std::clamp(Timer2Frames, 0, kMaxTimerFrames);
}

// ---- Members ----

TLcfgPlayerItem* TLcfgPartyInfo::MemberAt(int index) const
{
    // Null for a position outside the party, when GamePlayer is missing, or when GamePlayer has no
    // actor with the stored ID.
    if (index < 0 || index >= PartySize() || !GamePlayer) return nullptr;
    return GamePlayer->Find(PartyMembers[static_cast<size_t>(index)]);
}

bool TLcfgPartyInfo::IsMember(int32_t actorId) const
{
    return std::ranges::find(PartyMembers, actorId) != PartyMembers.end();
}

void TLcfgPartyInfo::AddMember(int32_t actorId)
{
    // A full party, IDs outside 1..kMaxItemId and actors already present are ignored. The new
    // member goes to the end, and only its own face is loaded.
    if (PartySize() >= kMaxMembers || actorId < 1 || actorId > kMaxItemId || IsMember(actorId)) return;
    PartyMembers.push_back(static_cast<uint16_t>(actorId));
    LoadFace(PartySize() - 1);
}

void TLcfgPartyInfo::RemoveMember(int32_t actorId)
{
    const auto at = std::ranges::find(PartyMembers, actorId);
    if (at == PartyMembers.end()) return;
    const int from = static_cast<int>(at - PartyMembers.begin());
    PartyMembers.erase(at);
    // Members after the removed one move up a place, so every face from that position on is
    // reloaded. The now-empty last position is cleared by LoadFace.
    for (int i = from; i < kMaxMembers; ++i) LoadFace(i);
}

void TLcfgPartyInfo::LoadFace(int position)
{
    if (position < 0 || position >= kMaxMembers) return;
    TDuvizaSheet& sheet = FaceSheets[static_cast<size_t>(position)];
    if (position >= PartySize()) {
        // A position left empty shows no face.
        sheet.Clear();
        return;
    }
    const TLcfgPlayerItem* actor = MemberAt(position);
    // A stored ID with no actor leaves its slot without a face.
    if (actor) LoadFaceCell(sheet, actor->GetFace(), actor->FaceIndexOf());
    else sheet.Clear();
}

// ---- Inventory ----

int TLcfgPartyInfo::IndexOf(int32_t item) const
{
    // This binary search only works because Repair and GainItem keep InventoryItems in ascending
    // order. It returns -1 when the item is absent.
    const auto at = std::ranges::lower_bound(InventoryItems, item, {}, [](uint16_t v) { return int32_t{v}; });
    return at != InventoryItems.end() && *at == item ? static_cast<int>(at - InventoryItems.begin()) : -1;
}

int32_t TLcfgPartyInfo::InventoryItemAt(int index) const
{
    // Out-of-range indexes give 0, so EntryAt for an invalid index returns (0, 0).
    return index >= 0 && index < InventorySize() ? InventoryItems[static_cast<size_t>(index)] : 0;
}

int32_t TLcfgPartyInfo::InventoryCountAt(int index) const
{
    return index >= 0 && index < InventorySize() ? InventoryCounts[static_cast<size_t>(index)] : 0;
}

std::pair<int32_t, int32_t> TLcfgPartyInfo::EntryAt(int index) const
{
    return {InventoryItemAt(index), InventoryCountAt(index)};
}

void TLcfgPartyInfo::GainItem(int32_t item, int32_t n)
{
    // The saved list holds 16-bit IDs: anything outside 1..65535 cannot be kept.
    if (item < 1 || item > kMaxItemId || n <= 0) return;
    if (const int i = IndexOf(item); i >= 0) {
        uint8_t& count = InventoryCounts[static_cast<size_t>(i)];
        // Added in 64 bits and capped: 95 held plus 10 gives kMaxCount.
        count = static_cast<uint8_t>(Clamp32(int64_t{count} + n, 0, kMaxCount));
        return;
    }
    // The item is absent, so upper_bound finds the same position lower_bound would. The same
    // offset is used for all three arrays to keep them aligned.
    const auto at = std::ranges::upper_bound(InventoryItems, item, {}, [](uint16_t v) { return int32_t{v}; });
    const auto pos = at - InventoryItems.begin();
    InventoryItems.insert(at, static_cast<uint16_t>(item));
    // A new entry starts with 0 uses, and its count is capped at kMaxCount.
    InventoryCounts.insert(InventoryCounts.begin() + pos, static_cast<uint8_t>(std::min(kMaxCount, n)));
    InventoryUses.insert(InventoryUses.begin() + pos, 0);
}

void TLcfgPartyInfo::EraseEntry(int index)
{
    // The index must be a valid entry; LoseItem passes one taken from IndexOf.
    InventoryItems.erase(InventoryItems.begin() + index);
    InventoryCounts.erase(InventoryCounts.begin() + index);
    InventoryUses.erase(InventoryUses.begin() + index);
}

void TLcfgPartyInfo::LoseItem(int32_t item, int32_t n)
{
    const int i = IndexOf(item);
    if (n <= 0 || i < 0) return;
    uint8_t& count = InventoryCounts[static_cast<size_t>(i)];
    // Losing more than is held leaves 0, which removes the entry. Any loss also resets the stack's
    // partial uses.
    count = static_cast<uint8_t>(Clamp32(int64_t{count} - n, 0, kMaxCount));
    InventoryUses[static_cast<size_t>(i)] = 0;
    if (count == 0) EraseEntry(i);
}

void TLcfgPartyInfo::UseItem(int32_t item)
{
    const TLcfItemItem* record = ItemRecord(item);
    const int i = IndexOf(item);
    // Uses are tracked only for held items with a positive use count that do not invoke a skill.
    if (!record || record->Uses <= 0 || record->InvokesSkill || i < 0) return;
    uint8_t& uses = InventoryUses[static_cast<size_t>(i)];
    // Saturates at 255 instead of wrapping around.
    if (uses < std::numeric_limits<uint8_t>::max()) ++uses;
    // With Uses 3, the third use removes one item from the stack, and LoseItem resets the uses to
    // 0 for the next item.
    if (uses >= record->Uses) LoseItem(item, 1);
}

int32_t TLcfgPartyInfo::ItemCount(int32_t item) const
{
    const int i = IndexOf(item);
    return i < 0 ? 0 : InventoryCounts[static_cast<size_t>(i)];
}

int32_t TLcfgPartyInfo::EquippedCount(int32_t item) const
{
    // Item 0 returns 0 without scanning any equipment.
    if (item == 0) return 0;
    int32_t n = 0;
    for (int m = 0; m < PartySize(); ++m)
        if (const TLcfgPlayerItem* actor = MemberAt(m))
            n += static_cast<int32_t>(std::ranges::count(actor->Equipment, item));
    return n;
}

void TLcfgPartyInfo::ChangeItemCount(int32_t itemId, int32_t amount)
{
    // Zero does nothing. Negating the most negative int32 would overflow, so that case removes
    // kMaxCount instead, which empties any stack.
    if (amount > 0) GainItem(itemId, amount);
    else if (amount < 0) LoseItem(itemId, amount == std::numeric_limits<int32_t>::min() ? kMaxCount : -amount);
}

bool TLcfgPartyInfo::CanUseItem(int32_t item) const
{
    const TLcfItemItem* record = ItemRecord(item);
    if (!record) return false;
    // Items can be used only in the menu and battle scenes; every other scene returns false.
    switch (CurrentScene()) {
    case kSceneMenu:
        return UsableInMenu(*this, *record);
    case kSceneBattle:
        return UsableInBattle(*record);
    default:
        return false;
    }
}

// ---- Gold ----

void TLcfgPartyInfo::GainGold(int32_t n) { Gold = Clamp32(int64_t{Gold} + n, 0, kMaxGold); }

// As in GainGold, the difference is taken in 64 bits and clamped, so losing more than is held
// leaves 0.
void TLcfgPartyInfo::LoseGold(int32_t n) { Gold = Clamp32(int64_t{Gold} - n, 0, kMaxGold); }

// ---- Timers ----

TLcfgPartyInfo::TTimer TLcfgPartyInfo::Timer(int which)
{
    // Index 0 selects timer 1, and every other value selects timer 2. The same split holds for the
    // accessors below.
    if (which == 0) return {Timer1Frames, Timer1Running, Timer1Shown, Timer1InBattle};
    return {Timer2Frames, Timer2Running, Timer2Shown, Timer2InBattle};
}

int32_t TLcfgPartyInfo::TimerFrames(int which) const { return which == 0 ? Timer1Frames : Timer2Frames; }
bool TLcfgPartyInfo::TimerRunning(int which) const { return which == 0 ? Timer1Running : Timer2Running; }
bool TLcfgPartyInfo::TimerShown(int which) const { return which == 0 ? Timer1Shown : Timer2Shown; }
bool TLcfgPartyInfo::TimerInBattle(int which) const { return which == 0 ? Timer1InBattle : Timer2InBattle; }

void TLcfgPartyInfo::SetTimer(int which, int32_t seconds)
{
    // Clamped to 0..kMaxTimerFrames after the 64-bit multiply: 10 seconds gives 10 * 60 + 59 = 659
    // frames.
    Timer(which).Frames = Clamp32(int64_t{seconds} * 60 + 59, 0, kMaxTimerFrames);
}

void TLcfgPartyInfo::StartTimer(int which, bool shown, bool inBattle)
{
    TTimer t = Timer(which);
    t.Running = true;
    t.Shown = shown;
    t.InBattle = inBattle;
}

void TLcfgPartyInfo::StopTimer(int which)
{
    TTimer t = Timer(which);
    t.Running = t.Shown = t.InBattle = false;
}

void TLcfgPartyInfo::UpdateTimers()
{
    for (int which = 0; which < 2; ++which) {
        TTimer t = Timer(which);
        // Stopped timers and timers at 0 are skipped, so this loop never takes frames below 0.
        if (!t.Running || t.Frames <= 0) continue;
        --t.Frames;
        // A new whole second is shown: pages that test the timer may change.
        if (t.Frames % 60 == 59 && RefreshMapEvents) RefreshMapEvents();
        // The timer stops as soon as TimerSeconds reports 0 for it.
        if (TimerSeconds(which) == 0) StopTimer(which);
    }
}

// ---- Counters ----

bool TLcfgPartyInfo::BattleTurnMatches(int32_t a, int32_t b) const
{
    // An a of 0 matches turn b exactly. Otherwise turn b and every a-th turn after it match: a 3
    // and b 2 match turns 2, 5 and 8.
    if (a == 0) return BattleTurn == b;
    return BattleTurn >= b && int64_t{BattleTurn} % a == int64_t{b} % a;
}

int32_t TLcfgPartyInfo::AverageAgility() const
{
    int64_t sum = 0;
    for (int i = 0; i < PartySize(); ++i)
        if (const TLcfgPlayerItem* actor = MemberAt(i)) sum += actor->Agility();
    // The divisor counts every position, even one whose actor is missing. An empty party, or a
    // mean of 0, gives 1; AverageLevel below works the same way.
    const int64_t mean = PartySize() == 0 ? 0 : sum / PartySize();
    return mean == 0 ? 1 : static_cast<int32_t>(mean);
}

int32_t TLcfgPartyInfo::AverageLevel() const
{
    int64_t sum = 0;
    for (int i = 0; i < PartySize(); ++i)
        if (const TLcfgPlayerItem* actor = MemberAt(i)) sum += actor->Level;
    const int64_t mean = PartySize() == 0 ? 0 : sum / PartySize();
    return mean == 0 ? 1 : static_cast<int32_t>(mean);
}

int32_t TLcfgPartyInfo::Exhaustion() const
{
    int64_t hp = 0, maxHp = 0, sp = 0, maxSp = 0;
    for (int i = 0; i < PartySize(); ++i)
        if (const TLcfgPlayerItem* actor = MemberAt(i)) {
            hp += actor->HP;
            maxHp += actor->MaxHP();
            sp += actor->SP;
            maxSp += actor->MaxSP();
        }
    // No HP maximum at all, as in an empty party, gives 0.
    if (maxHp <= 0) return 0;
    // HP weighs twice as much as SP, and a maximum SP of 0 is treated as 1. Half HP and full SP
    // give (1 + 1) * 100 / 3 = 66.67, rounded to 67, so 33 is returned; a fully healthy party
    // gives 0.
    const double a = (static_cast<double>(hp) / static_cast<double>(maxHp) * 2.0 +
                      static_cast<double>(sp) / static_cast<double>(std::max<int64_t>(maxSp, 1))) *
                     100.0 / 3.0;
    return 100 - static_cast<int32_t>(std::clamp(std::lround(a), 0L, 100L));
}

void TLcfgPartyInfo::WriteDump(TJsonWriter& j) const
{
    // Writes members, gold, items, steps and both timers. Use counts, battle counters and the
    // timers' InBattle flags are left out.
    j.Key("party").BeginObject();
    j.Key("members").BeginArray();
    for (uint16_t id : PartyMembers) j.Value(int64_t{id});
    j.EndArray();
    j.Key("gold").Value(int64_t{Gold});
    j.Key("items").BeginObject();
    // Keys are strings, so each item ID is written as decimal text with its count as the value.
    for (int i = 0; i < InventorySize(); ++i) j.Key(std::to_string(InventoryItemAt(i))).Value(int64_t{InventoryCountAt(i)});
    j.EndObject();
    j.Key("steps").Value(int64_t{StepCount});
    j.Key("timers").BeginArray();
    for (int which = 0; which < 2; ++which) {
        j.BeginObject();
        j.Key("frames").Value(int64_t{TimerFrames(which)});
        j.Key("running").Value(TimerRunning(which));
        j.Key("shown").Value(TimerShown(which));
        j.EndObject();
    }
    j.EndArray();
    j.EndObject();
}

}  // namespace lumina
