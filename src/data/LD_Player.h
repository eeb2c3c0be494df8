// Actors of the database, and what actors share with classes: growth curves, experience, skill
// learning, state and attribute ranks, battle commands.
#pragma once

#include "data/Catalog.h"
#include "data/LD_Sets.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lumina {

// A skill learned on reaching a level; ID = position.
class TLcfLearningItem : public TCatalogItem {
public:
    explicit TLcfLearningItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    const TCatalogLayout& Layout() const override;

    int32_t Level = 1;
    int32_t SkillId = 1;
};

class TLcfLearning : public TCatalogOf<TLcfLearningItem> {};
using TLcfPlayerLearningItem = TLcfLearningItem;
using TLcfPlayerLearning = TLcfLearning;
using TLcfJobLearningItem = TLcfLearningItem;
using TLcfJobLearning = TLcfLearning;

// Curves of TLcfGrowthItem::Curves.
enum TCurve : int {
    cvMaxHP = 0,
    cvMaxSP = 1,
    cvAttack = 2,
    cvDefense = 3,
    cvSpirit = 4,
    cvAgility = 5,
};

// The fields actors and classes share; a class, when an actor has one, supplies them instead.
class TLcfGrowthItem : public TCatalogItem {
public:
    static constexpr int kCurves = 6;
    static constexpr int kLevels = 99;
    static constexpr int kBattleCommands = 7;
    static constexpr int kUsedBattleCommands = 6;

    // Curve k (0..5) at level L (1..99); 0 outside.
    int32_t CurveValue(int k, int level) const;
    // Ignored outside 0..5, 1..99.
    void SetCurveValue(int k, int level, uint16_t value);
    // Battle command i (0..5); -1 outside.
    int32_t BattleCommandAt(int i) const;
    // Ranks 0..4 (A..E) of a state or attribute ID; 2 (C) outside the list.
    uint8_t StateRankOf(int32_t id) const { return SetEntry(StateRanks, id, kRankNeutral); }
    uint8_t AttributeRankOf(int32_t id) const { return SetEntry(AttributeRanks, id, kRankNeutral); }
    void SetStateRankCount(int count) { ResizeSet(StateRanks, count, kRankNeutral); }
    void SetAttributeRankCount(int count) { ResizeSet(AttributeRanks, count, kRankNeutral); }

    bool DualWield = false;
    bool LockEquipment = false;
    bool AutoBattle = false;
    bool StrongGuard = false;
    std::array<uint16_t, kCurves * kLevels> Curves{};  // curve k, level L at k * 99 + L - 1
    int32_t ExpBase = 300;
    int32_t ExpIncrease = 300;
    int32_t ExpCorrection = 0;
    int32_t BattlerAnimation = 1;
    TLcfLearning SkillLearning;
    std::vector<uint8_t> StateRanks;
    std::vector<uint8_t> AttributeRanks;
    std::array<int32_t, kBattleCommands> BattleCommands{};

protected:
    explicit TLcfGrowthItem(int32_t id) : TCatalogItem(id) {}
    // Curves of level 1..99: 1 for every parameter but maximum SP (0); the first `commands` battle
    // commands -1.
    void ClearGrowth(int commands);
    // The chunks of these fields (the same ids in both records) for record class T.
    template <class T>
    static std::vector<TCatalogVarData> GrowthChunks()
    {
        return {
            Chunk<&T::DualWield>(21).SetBoolean(false),
            Chunk<&T::LockEquipment>(22).SetBoolean(false),
            Chunk<&T::AutoBattle>(23).SetBoolean(false),
            Chunk<&T::StrongGuard>(24).SetBoolean(false),
            Chunk<&T::Curves>(31).SetBlock(),
            Chunk<&T::ExpBase>(41).SetInteger(300),
            Chunk<&T::ExpIncrease>(42).SetInteger(300),
            Chunk<&T::ExpCorrection>(43).SetInteger(0),
            Chunk<&T::BattlerAnimation>(62).SetInteger(1),
            Chunk<&T::SkillLearning>(63).SetBlock(),
            Chunk<&T::StateRanks>(71).SetCount(0),
            Chunk<&T::StateRanks>(72).SetBlock(),
            Chunk<&T::AttributeRanks>(73).SetCount(0),
            Chunk<&T::AttributeRanks>(74).SetBlock(),
            Chunk<&T::BattleCommands>(80).SetBlock(),
        };
    }
    // `own` followed by `shared`, as one chunk table.
    static std::vector<TCatalogVarData> Joined(std::vector<TCatalogVarData> own, const std::vector<TCatalogVarData>& shared);
};

// Equipment slots.
enum TEquipSlot : int {
    esWeapon = 0,
    esShield = 1,
    esArmour = 2,
    esHelmet = 3,
    esAccessory = 4,
};

class TLcfPlayerItem : public TLcfGrowthItem {
public:
    static constexpr int kEquipSlots = 5;
    explicit TLcfPlayerItem(int32_t id = 0) : TLcfGrowthItem(id) { Clear(); }
    void Clear() override;
    const TCatalogLayout& Layout() const override;

    // The item ID of equipment slot 0..4; 0 outside. The setter ignores other slots.
    uint16_t InitialEquipmentAt(int slot) const;
    void SetInitialEquipmentAt(int slot, uint16_t itemId);

    std::string Title;
    std::string CharSetName;  // folder "CharSet"
    int32_t CharSetIndex = 0;
    bool CharSetTranslucent = false;
    int32_t InitialLevel = 1;
    int32_t MaxLevel = 99;
    bool CriticalAllowed = true;
    int32_t CriticalChance = 30;
    std::string FaceName;  // folder "FaceSet"
    int32_t FaceIndex = 0;
    std::array<uint16_t, kEquipSlots> InitialEquipment{};
    int32_t UnarmedAnimation = 1;
    int32_t InitialClass = 0;
    int32_t Reserved58 = 0;
    int32_t BattleX = 220;
    int32_t BattleY = 120;
    int32_t Reserved64 = 0;
    bool Reserved66 = false;
    std::string Reserved67;
};

inline constexpr char kInvalidActor[] = "Eroe invalido.";

class TLcfPlayer : public TCatalogOf<TLcfPlayerItem> {
public:
    TLcfPlayer() : TCatalogOf(kInvalidActor) {}
};

// The database's actors (set by the database object, null when none).
extern TLcfPlayer* LcfPlayer;

}  // namespace lumina
