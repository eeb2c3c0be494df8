// Enemies at run time: parameters from the enemy record, transformation, and the troop of the current battle.
#pragma once

#include "data/LD_Monster.h"
#include "state/LGD_Unit.h"

#include <cstdint>
#include <string>

namespace lumina {

class TLcfgMonsterItem : public TLcfgUnitItem {
public:
    explicit TLcfgMonsterItem(int32_t id = 0);
    // Enemies are never saved: no chunks.
    const TCatalogLayout& Layout() const override;
    void Clear() override;

    // The current enemy record; null when the database has none with MonsterId.
    const TLcfMonsterItem* Record() const;
    void SetUp(int32_t monsterId);
    void Transform(int32_t monsterId);

    std::string GetName() const override;
    int32_t MaxHP() const override;
    int32_t MaxSP() const override;
    int32_t BaseAttack() const override;
    int32_t BaseDefense() const override;
    int32_t BaseSpirit() const override;
    int32_t BaseAgility() const override;
    int AttributeRank(int32_t attr) const override;
    int StateRank(int32_t state) const override;
    double CriticalRate() const override;
    int32_t HitRate() const override;
    bool IsSameSide(const TLcfgUnitItem& other) const override { return other.IsEnemy(); }
    bool IsActor() const override { return false; }
    bool IsEnemy() const override { return true; }

    int32_t Exp() const;
    int32_t Gold() const;
    int32_t DropItem() const;
    int32_t DropChance() const;

    int32_t MonsterId = 0;
    int32_t BlinkTimer = 0;
    int32_t FadeTimer = 0;
    int32_t BurstTimer = 0;

private:
    void LoadGraphic();
};

class TLcfgMonster : public TCatalogOf<TLcfgMonsterItem> {
public:
    TLcfgMonster() : TCatalogOf(kInvalidEnemy) {}
    // The members of a troop (strict lookup of the troop), hidden ones and random appearance applied.
    void SetUpTroop(int32_t troopId);
    int AliveCount() const;
    // Mean agility of all members; 1 for an empty troop or a mean of 0.
    int32_t AverageAgility() const;

    int32_t TroopId = 0;
    // The enemies' side of the battle animation player.
    int32_t AnimationId = 0;
    int32_t AnimationTarget = -2;
    int32_t AnimationFrame = 0;
    bool AnimationPlaying = false;
};

// The enemies of the current battle (owned by GameState).
extern TLcfgMonster* GameMonster;

}  // namespace lumina
