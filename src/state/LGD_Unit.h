// Battlers' common base: the pending action, HP and SP, states, battle bonuses and attribute shifts, and the services that later layers provide to battlers.
#pragma once

#include "data/Catalog.h"
#include "state/LGD_System.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace lumina {

class TLcfgUnitItem;
class TLcfgMonsterItem;
class TLcfStatusItem;

// The party's inventory as battlers see it: entries in inventory order, counts changed by equipping,
// and whether an item may be used in the current scene.
class TBattlerInventory {
public:
    virtual ~TBattlerInventory() = default;
    virtual int EntryCount() const = 0;
    // Entry i: item ID and quantity.
    virtual std::pair<int32_t, int32_t> EntryAt(int index) const = 0;
    virtual void ChangeItemCount(int32_t itemId, int32_t amount) = 0;
    virtual bool ItemUsableInScene(int32_t itemId) const = 0;
};

// What battlers need from the parts of the game built on top of them. The owner object wires them;
// an unwired service means that part of the game does not exist in this run: no inventory (empty,
// nothing usable), no message pool (lines dropped), no teleport list, escape point or vehicle, no
// screen flash and no battle presentation. The battle rules have no stand-in: asking for a damage
// value without them is a programming error.
struct TBattlerServices {
    TBattlerInventory* Inventory = nullptr;
    std::function<void(const std::string& line)> AddMessage;
    std::function<int()> TeleportCount;
    std::function<int32_t()> EscapeMapId;
    std::function<bool()> InVehicle;
    std::function<void(int red, int green, int blue, int strength, int frames)> FlashScreen;
    // Battle presentation: the pop-up over a battler (value, colour row), the pose refresh, the
    // reset of an actor's battle graphics and the (re)loading of an enemy's pictures.
    std::function<void(TLcfgUnitItem& battler, int32_t value, int colorRow)> ShowPopup;
    std::function<void(TLcfgUnitItem& battler)> RefreshPose;
    std::function<void(TLcfgUnitItem& battler)> ResetBattleGraphics;
    std::function<void(TLcfgMonsterItem& enemy)> LoadEnemyGraphic;
    // Battle rules.
    std::function<void(TLcfgUnitItem& battler)> DecideAction;
    std::function<int32_t(TLcfgUnitItem& attacker, TLcfgUnitItem& target)> PhysicalDamage;
    std::function<int32_t(TLcfgUnitItem& user, int32_t skillId, TLcfgUnitItem& target)> SkillValue;
};

// The services of the running game (a test sets its own and resets them with `= {}`).
extern TBattlerServices BattlerServices;


// The scene the game-system state names; 0 when there is none.
uint8_t CurrentScene();

// A battler's pending action.
class TLcfgUnitActItem {
public:
    void ResetAction();

    uint8_t Kind = 4;  // 0 basic, 1 skill, 2 transform, 3 item, 4 none, 5 decide again
    uint8_t Basic = 0;
    int32_t SkillId = 0;
    int32_t TransformId = 0;
    int32_t ItemId = 0;
    int32_t SkillScroll = 0;
    int32_t SwitchOnId = 0;
    int32_t SwitchOffId = 0;
    uint8_t TargetKind = 0;
    int32_t TargetIndex = 0;
};

// Battle parameter kinds of ChangeBattleParam.
enum TBattleParam : int { bpAttack = 2, bpDefense = 3, bpSpirit = 4, bpAgility = 5 };

class TLcfgUnitItem : public TCatalogItem {
public:
    // The battler reset.
    void Clear() override;
    void EndBattle();

    virtual std::string GetName() const = 0;
    virtual int32_t MaxHP() const = 0;
    virtual int32_t MaxSP() const = 0;
    virtual int32_t BaseAttack() const = 0;
    virtual int32_t BaseDefense() const = 0;
    virtual int32_t BaseSpirit() const = 0;
    virtual int32_t BaseAgility() const = 0;
    virtual int AttributeRank(int32_t attr) const = 0;
    virtual int StateRank(int32_t state) const = 0;
    virtual bool AttackHasAttribute(int32_t) const { return false; }
    virtual int32_t AttackStateChance(int32_t) const { return 0; }
    virtual int32_t StateResistance(int32_t) const { return 0; }
    virtual double CriticalRate() const = 0;
    virtual int32_t HitRate() const = 0;
    virtual bool HasStrongGuard() const { return false; }
    virtual bool HasPreemptive() const { return false; }
    virtual bool HasDoubleAttack() const { return false; }
    virtual bool HasAttackAll() const { return false; }
    virtual bool IgnoresEvasion() const { return false; }
    virtual bool PreventsCritical() const { return false; }
    virtual bool RaisesEvasion() const { return false; }
    virtual bool HalvesSkillCost() const { return false; }
    virtual bool IgnoresTerrainDamage() const { return false; }
    virtual int32_t WeaponSkillCost() const { return 0; }
    virtual bool IsSameSide(const TLcfgUnitItem& other) const = 0;
    virtual bool IsActor() const = 0;
    virtual bool IsEnemy() const = 0;
    virtual bool CanUseItem(int32_t) const { return false; }
    virtual bool CanUseSkill(int32_t skillId) const;
    // Runs the battle rules' action choice (nothing when no rules are wired).
    virtual void DecideAction();

    int32_t HealHP(int32_t amount);
    int32_t DamageHP(int32_t amount, bool canKill);
    void ChangeHP(int32_t amount, bool canKill);
    int32_t LoseHP(int32_t amount);
    int32_t GainSP(int32_t amount);
    int32_t LoseSP(int32_t amount);
    int32_t ChangeBattleParam(int kind, int32_t amount);
    int32_t ReduceBattleParam(int kind, int32_t amount);

    int32_t Attack() const;
    int32_t Defense() const;
    int32_t Spirit() const;
    int32_t Agility() const;
    // A value under the held states' halving and doubling of attack.
    int32_t AttackStateAdjusted(int32_t value) const;

    int EffectiveAttrRank(int32_t attr) const;
    bool LowerAttrRank(int32_t attr);
    bool RaiseAttrRank(int32_t attr);

    int32_t StateTurnsOf(int32_t state) const;
    void SetStateTurns(int32_t state, int32_t turns);
    bool HasState(int32_t state) const { return StateTurnsOf(state) >= 1; }
    // The held state IDs in ascending order.
    std::vector<int32_t> HeldStates() const;
    void AddState(int32_t state);
    void RemoveState(int32_t state);
    int32_t TopState() const;
    std::string TopStateName() const;
    int32_t TopStateColor() const;
    void UpdateTopStates();
    int32_t StateHitRate() const;
    bool EvadesAll() const;
    bool Reflects() const;
    bool BlocksEquipChange() const;
    void FullRecover();

    bool IsAlive() const { return Present && HP > 0; }
    bool CanAct() const;
    bool AttacksOtherSide() const;
    bool AttacksOwnSide() const;
    bool CanCommand() const { return CanAct() && !AttacksOtherSide() && !AttacksOwnSide(); }
    bool IsIncapacitated() const;
    bool SkillWouldAffect(int32_t skillId) const;
    bool TurnConditionMet(int32_t interval, int32_t first) const;
    int HPColor() const;
    int SPColor() const;
    // The SP a skill costs this battler.
    int32_t SkillCost(int32_t skillId) const;

    // The battle rules' damage formulas; std::logic_error when none are wired.
    int32_t PhysicalDamage(TLcfgUnitItem& target);
    int32_t SkillValue(int32_t skillId, TLcfgUnitItem& target);

    bool Present = true;
    TLcfgUnitActItem Action;
    int32_t HP = 0;
    int32_t SP = 0;
    int32_t BattleAttack = 0;
    int32_t BattleDefense = 0;
    int32_t BattleSpirit = 0;
    int32_t BattleAgility = 0;
    std::vector<uint16_t> AttrShifts;  // shift + 1 per attribute
    std::vector<uint16_t> StateTurns;  // turns held per state; 0 = not held
    bool Charged = false;
    int32_t Gauge = 0;
    int32_t Facing = 0;
    int32_t AnimTick = 0;
    uint8_t Pose = 0;
    int32_t ScreenX = 0;
    int32_t ScreenY = 0;
    int32_t HomeX = 0;
    int32_t HomeY = 0;
    int32_t MoveX = 0;
    int32_t MoveY = 0;
    int32_t PendingRow = 0;
    int32_t Row = 0;
    int32_t PopupTimer = 0;
    int32_t FlashRed = 0;
    int32_t FlashGreen = 0;
    int32_t FlashBlue = 0;
    double FlashLevel = 0.0;
    int32_t FlashFrames = 0;
    int32_t ShakePower = 0;
    int32_t ShakeSpeed = 0;
    int32_t ShakeX = 0;
    int32_t ShakeY = 0;
    int32_t ShakeFrames = 0;
    int32_t TurnCount = 0;
    uint8_t ActionClass = 0;
    int32_t ActState = 0;
    int32_t ClassId = -1;
    uint8_t RestorePose = 0;
    std::array<int32_t, 5> TopStates{};

protected:
    explicit TLcfgUnitItem(int32_t id) : TCatalogItem(id) {}
    // The fields that are no chunk of a record, to their initial values.
    void ResetUnitFields();
    // Actors keep states that their armour grants.
    virtual bool KeepsState(int32_t) const { return false; }
    // Actors: the granting armour adds its states again.
    virtual void RegrantStates() {}
    void ClearBattleBonuses() { BattleAttack = BattleDefense = BattleSpirit = BattleAgility = 0; }
    int32_t* BattleBonus(int kind);
    int32_t BaseOf(int kind) const;
    void ShowPopup(int32_t value, int colorRow);

private:
    int32_t StateAdjusted(int32_t value, bool lowestOnly, bool (*affects)(const TLcfStatusItem& state)) const;
};

// Clamps a 64-bit sum into [low, high].
inline int32_t Clamp32(int64_t value, int64_t low, int64_t high)
{
    return static_cast<int32_t>(value < low ? low : value > high ? high : value);
}

}  // namespace lumina
