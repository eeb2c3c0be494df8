// Actors at run time: level and experience, parameters, equipment, skills, overrides, battle commands and class changes, and the list of every actor.
#pragma once

#include "data/LD_Item.h"
#include "data/LD_Player.h"
#include "platform/Json.h"
#include "state/LGD_Unit.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lumina {

class TLcfgPlayerItem : public TLcfgUnitItem {
public:
    static constexpr int kSlots = 5;
    static constexpr int kCommands = 7;
    static constexpr int32_t kMaxExp = 9999999;
    // The override meaning "the database's name or title".
    static inline const std::string kNoOverride = "\x01";

    explicit TLcfgPlayerItem(int32_t id = 0);
    const TCatalogLayout& Layout() const override;
    // The new-game reset from the actor record.
    void Clear() override;
    // A saved actor: the chunks over the initial fields (not over a new-game reset).
    void LoadFromStream(TStream& stream) override;

    // The actor's database record; null when the database has none with this ID.
    const TLcfPlayerItem* Record() const;
    // Where curves, experience, skill learning and ranks come from: the class record when ClassId >= 1
    // (null when the database lacks it), else the actor record.
    const TLcfGrowthItem* Growth() const;

    std::string GetName() const override;
    int32_t MaxHP() const override;
    int32_t MaxSP() const override;
    int32_t BaseAttack() const override;
    int32_t BaseDefense() const override;
    int32_t BaseSpirit() const override;
    int32_t BaseAgility() const override;
    int32_t HandAgility() const;
    int AttributeRank(int32_t attr) const override;
    int StateRank(int32_t state) const override;
    bool AttackHasAttribute(int32_t attr) const override;
    int32_t AttackStateChance(int32_t state) const override;
    int32_t StateResistance(int32_t state) const override;
    double CriticalRate() const override;
    int32_t HitRate() const override;
    bool HasStrongGuard() const override { return StrongGuard; }
    bool HasPreemptive() const override;
    bool HasDoubleAttack() const override;
    bool HasAttackAll() const override;
    bool IgnoresEvasion() const override;
    bool PreventsCritical() const override;
    bool RaisesEvasion() const override;
    bool HalvesSkillCost() const override;
    bool IgnoresTerrainDamage() const override;
    int32_t WeaponSkillCost() const override;
    bool IsSameSide(const TLcfgUnitItem& other) const override { return other.IsActor(); }
    bool IsActor() const override { return true; }
    bool IsEnemy() const override { return false; }
    bool CanUseItem(int32_t itemId) const override;

    // Curve kind k (0..5) at a level; 0 outside 1..99 and 0..5.
    int32_t CurveValue(int kind, int level) const;
    int32_t ExpForLevel(int64_t level) const;
    int32_t MaxLevel() const;
    int32_t ExpForNextLevel() const { return ExpForLevel(int64_t{Level} + 1); }
    void AddExp(int32_t amount, bool showMessages);
    void RemoveExp(int32_t amount);
    void AddLevels(int32_t n, bool showMessages);
    void RemoveLevels(int32_t n);
    void ChangeParamBonus(int kind, int32_t amount);
    void ReduceParamBonus(int kind, int32_t amount);

    void LearnSkill(int32_t skillId);
    void ForgetSkill(int32_t skillId);
    bool KnowsSkill(int32_t skillId) const;
    int SkillCount() const { return static_cast<int>(Skills.size()); }
    int32_t SkillAt(int index) const;

    int32_t EquipmentAt(int slot) const;
    // Whether the actor (or its class, when the system restricts by class) may use the item.
    bool MayUse(const TLcfItemItem& item) const;
    bool CanEquip(int slot, int32_t itemId) const;
    bool IsEquipped(int32_t itemId) const;
    void SetEquipmentRaw(int slot, int32_t itemId);
    void Equip(int slot, int32_t itemId);
    void Unequip(int slot) { Equip(slot, 0); }
    int EquippableCount(int slot) const;
    int32_t EquippableAt(int slot, int n) const;

    void BuildBattleItemList();
    int BattleItemCount() const { return static_cast<int>(battleItems_.size()); }
    int32_t BattleItemAt(int index) const;
    int32_t BattleItemQuantityAt(int index) const;

    void SetName(const std::string& text);
    std::string GetTitle() const;
    void SetTitle(const std::string& text);
    std::string GetCharSet() const;
    int32_t CharSetIndexOf() const;
    int32_t CharSetOpacityOf() const;
    void SetCharSet(const std::string& name, int32_t index, bool translucent);
    std::string GetFace() const;
    int32_t FaceIndexOf() const;
    void SetFace(const std::string& name, int32_t index);
    int32_t BattlerAnimationOf() const;
    void SetBattlerAnimation(int32_t id) { BattlerAnimation = id; }
    int32_t ClassOf() const;

    int32_t BattleCommandAt(int index) const;
    void SetBattleCommandAt(int index, int32_t id);
    void ChangeBattleCommands(int32_t command, bool add);

    void ChangeClass(int32_t classId, bool toLevelOne, int skillMode, int paramMode, bool showMessages);
    // State damage and healing while walking; `steps` is the party's step counter.
    void ApplyFieldStateEffects(int32_t steps);

    std::string NameOverride = kNoOverride;
    std::string TitleOverride = kNoOverride;
    std::string CharSetName;
    int32_t CharSetIndex = 0;
    int32_t CharSetOpacity = 0;
    std::string FaceName;
    int32_t FaceIndex = 0;
    int32_t Level = 1;
    int32_t Exp = 0;
    int32_t MaxHPBonus = 0;
    int32_t MaxSPBonus = 0;
    int32_t AttackBonus = 0;
    int32_t DefenseBonus = 0;
    int32_t SpiritBonus = 0;
    int32_t AgilityBonus = 0;
    std::vector<uint16_t> Skills;  // ascending, no duplicates
    std::array<uint16_t, kSlots> Equipment{};
    bool DualWield = false;
    bool LockEquipment = false;
    bool AutoBattle = false;
    bool StrongGuard = false;
    int32_t BattlerAnimation = 0;
    bool CustomCommands = false;
    std::array<int32_t, kCommands> BattleCommands{};
    bool ClassChanged = false;
    int32_t AttackHand = 0;
    int32_t LastCommand = 0;
    bool AutoThisBattle = false;

protected:
    bool KeepsState(int32_t state) const override;
    void RegrantStates() override;

private:
    // The state before a save's chunks: every chunk at its default, no battle state.
    void InitialFields();
    // Equip without the curse check (the other hand emptied beside a two-handed weapon).
    void PutIntoSlot(int slot, int32_t itemId, bool checkCurse);
    void GrantStatesOf(int32_t itemId);
    // The item in slot `AttackHand` when it is a weapon.
    const TLcfItemItem* AttackingWeapon() const;
    int64_t EquipmentSum(int32_t TLcfItemItem::*field) const;
    int32_t* ParamBonus(int kind);
    int32_t ParamOf(int kind) const;
    void LearnAndTell(int32_t skillId, bool show);

    std::vector<std::pair<int32_t, int32_t>> battleItems_;
};

class TLcfgPlayer : public TCatalogOf<TLcfgPlayerItem> {
public:
    TLcfgPlayer() : TCatalogOf(kInvalidActor) {}
    // One actor per database actor, each reset for a new game.
    void ResetAll();
    // A saved list; then every database actor the save lacks gets a new-game actor.
    void LoadFromStream(TStream& stream) override;
    // The dump's `actors`: every actor in ID order.
    void WriteDump(TJsonWriter& j) const;

    // The actors' side of the battle animation player.
    int32_t AnimationId = 0;
    int32_t AnimationTarget = -2;  // party index, -1 all actors, -2 none
    int32_t AnimationFrame = 0;
    bool AnimationPlaying = false;
};

// The actors of the running game (owned by GameState).
extern TLcfgPlayer* GamePlayer;

}  // namespace lumina
