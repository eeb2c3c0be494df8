// Actors, and the growth fields actors share with classes.
#include "data/LD_Player.h"

namespace lumina {

TLcfPlayer* LcfPlayer = nullptr;

const TCatalogLayout& TLcfLearningItem::Layout() const
{
    static const TCatalogLayout layout{
        Chunk<&TLcfLearningItem::Level>(1).SetInteger(1),
        Chunk<&TLcfLearningItem::SkillId>(2).SetInteger(1),
    };
    return layout;
}

// ---- TLcfGrowthItem ----

int32_t TLcfGrowthItem::CurveValue(int k, int level) const
{
    // Out-of-range curves or levels give 0 instead of failing. Curve k, level L sits at k * 99 + L
    // - 1; for example attack (k = 2) at level 10 reads Curves[2 * 99 + 9] = Curves[207].
    if (k < 0 || k >= kCurves || level < 1 || level > kLevels) return 0;
    return Curves[static_cast<size_t>(k * kLevels + level - 1)];
}

void TLcfGrowthItem::SetCurveValue(int k, int level, uint16_t value)
{
    if (k < 0 || k >= kCurves || level < 1 || level > kLevels) return;
    Curves[static_cast<size_t>(k * kLevels + level - 1)] = value;
}

int32_t TLcfGrowthItem::BattleCommandAt(int i) const
{
    // The array has seven slots, but only indices 0..5 are reported. Index 6 is stored and read or
    // written as part of chunk 80, yet BattleCommandAt(6) gives -1.
    return i >= 0 && i < kUsedBattleCommands ? BattleCommands[static_cast<size_t>(i)] : -1;
}

void TLcfGrowthItem::ClearGrowth(int commands)
{
    // This goes through SetCurveValue, so it covers all 6 * 99 = 594 entries with the same index
    // rule. Maximum SP starts at 0 and every other parameter at 1.
    for (int k = 0; k < kCurves; ++k)
        for (int level = 1; level <= kLevels; ++level) SetCurveValue(k, level, k == cvMaxSP ? 0 : 1);
    // `commands` must not exceed kBattleCommands (7), the array's size; TLcfPlayerItem::Clear
    // passes exactly 7.
    for (int i = 0; i < commands; ++i) BattleCommands[static_cast<size_t>(i)] = -1;
}

std::vector<TCatalogVarData> TLcfGrowthItem::Joined(std::vector<TCatalogVarData> own,
                                                    const std::vector<TCatalogVarData>& shared)
{
    // `own` is taken by value so it can be extended in place and returned. The shared chunks
    // follow the record's own chunks in the resulting table.
    own.insert(own.end(), shared.begin(), shared.end());
    return own;
}

// ---- TLcfPlayerItem ----

void TLcfPlayerItem::Clear()
{
    TLcfGrowthItem::Clear();
    // The base reset runs first, then the growth fields get their curve and battle-command values,
    // all seven commands included.
    ClearGrowth(kBattleCommands);
}

const TCatalogLayout& TLcfPlayerItem::Layout() const
{
    using T = TLcfPlayerItem;
    // The table is built once, on the first call, and shared by every actor. The actor-only chunks
    // come first, then the growth chunks 21..80. Each SetInteger or SetBoolean argument equals the
    // field's initial value, for example MaxLevel 99 and BattleX 220.
    static const TCatalogLayout layout(Joined(
        {
            Chunk<&T::Name>(1).SetString(true),
            Chunk<&T::Title>(2).SetString(true),
            Chunk<&T::CharSetName>(3).SetString(true),
            Chunk<&T::CharSetIndex>(4).SetInteger(0),
            Chunk<&T::CharSetTranslucent>(5).SetBoolean(false),
            Chunk<&T::InitialLevel>(7).SetInteger(1),
            Chunk<&T::MaxLevel>(8).SetInteger(99),
            Chunk<&T::CriticalAllowed>(9).SetBoolean(true),
            Chunk<&T::CriticalChance>(10).SetInteger(30),
            Chunk<&T::FaceName>(15).SetString(true),
            Chunk<&T::FaceIndex>(16).SetInteger(0),
            Chunk<&T::InitialEquipment>(51).SetBlock(),
            Chunk<&T::UnarmedAnimation>(56).SetInteger(1),
            Chunk<&T::InitialClass>(57).SetInteger(0),
            Chunk<&T::Reserved58>(58).SetInteger(0),
            Chunk<&T::BattleX>(59).SetInteger(220),
            Chunk<&T::BattleY>(60).SetInteger(120),
            Chunk<&T::Reserved64>(64).SetInteger(0),
            Chunk<&T::Reserved66>(66).SetBoolean(false),
            Chunk<&T::Reserved67>(67).SetString(true),
        },
        GrowthChunks<T>()));
    return layout;
}

uint16_t TLcfPlayerItem::InitialEquipmentAt(int slot) const
{
    // Slots outside 0..4 read as 0, and the setter below ignores them, so a bad slot never touches
    // the array.
    return slot >= 0 && slot < kEquipSlots ? InitialEquipment[static_cast<size_t>(slot)] : 0;
}

void TLcfPlayerItem::SetInitialEquipmentAt(int slot, uint16_t itemId)
{
    if (slot >= 0 && slot < kEquipSlots) InitialEquipment[static_cast<size_t>(slot)] = itemId;
}

}  // namespace lumina
