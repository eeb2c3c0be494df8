// Troops of the database: their members, the terrains they are met on, and their battle event pages.
#pragma once

#include "data/LD_Event.h"
#include "data/LD_Sets.h"

#include <cstdint>
#include <vector>

namespace lumina {

class TLcfMonGroupMonsterItem : public TCatalogItem {
public:
    explicit TLcfMonGroupMonsterItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    const TCatalogLayout& Layout() const override;

    int32_t MonsterId = 1;
    int32_t X = 0;  // centre of the picture on the battle screen
    int32_t Y = 0;
    bool Hidden = false;
};

class TLcfMonGroupMonster : public TCatalogOf<TLcfMonGroupMonsterItem> {};

// Bits of TLcfBattleEventTrigger::Flags.
enum TBattleTriggerFlag : uint16_t {
    btSwitchA = 0x0001,
    btSwitchB = 0x0002,
    btVariable = 0x0004,
    btTurn = 0x0008,
    btExhaustion = 0x0010,
    btEnemyHP = 0x0020,
    btActorHP = 0x0040,
    btEnemyTurn = 0x0080,
    btActorTurn = 0x0100,
    btCommand = 0x0200,
};

// When a battle event page starts; a page with no flag set never does.
class TLcfBattleEventTrigger : public TCatalogBaseItem {
public:
    TLcfBattleEventTrigger() { Clear(); }
    const TCatalogLayout& Layout() const override;

    uint16_t Flags = 0;
    int32_t SwitchA = 1;
    int32_t SwitchB = 1;
    int32_t VariableId = 1;
    int32_t VariableValue = 0;
    int32_t TurnA = 0;
    int32_t TurnB = 0;
    int32_t ExhaustionMin = 0;
    int32_t ExhaustionMax = 100;
    int32_t EnemyIndex = 0;
    int32_t EnemyHPMin = 0;
    int32_t EnemyHPMax = 100;
    int32_t ActorId = 1;
    int32_t ActorHPMin = 0;
    int32_t ActorHPMax = 100;
    int32_t TurnEnemyIndex = 0;
    int32_t EnemyTurnA = 0;
    int32_t EnemyTurnB = 0;
    int32_t TurnActorId = 1;
    int32_t ActorTurnA = 0;
    int32_t ActorTurnB = 0;
    int32_t CommandActorId = 1;
    int32_t CommandId = 1;
};

class TLcfBattleEventPageItem : public TLcfBaseEventPageItem {
public:
    explicit TLcfBattleEventPageItem(int32_t id = 0) : TLcfBaseEventPageItem(id) { Clear(); }
    const TCatalogLayout& Layout() const override;

    TLcfBattleEventTrigger Trigger;
};

class TLcfBattleEventPage : public TCatalogOf<TLcfBattleEventPageItem> {};

class TLcfMonGroupItem : public TCatalogItem {
public:
    explicit TLcfMonGroupItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    void Clear() override;
    const TCatalogLayout& Layout() const override;

    // Whether the troop can be met on a terrain; true beyond the set.
    bool TerrainAllowed(int32_t terrainId) const { return SetEntry(TerrainSet, terrainId, 1) != 0; }

    TLcfMonGroupMonster Members;
    int32_t AutoAlign = 0;
    std::vector<uint8_t> TerrainSet;
    bool RandomAppearance = false;
    TLcfBattleEventPage Pages;
};

inline constexpr char kInvalidTroop[] = "Gruppo dei Nemici invalido.";

class TLcfMonGroup : public TCatalogOf<TLcfMonGroupItem> {
public:
    TLcfMonGroup() : TCatalogOf(kInvalidTroop) {}
};

// The database's troops (set by the database object, null when none).
extern TLcfMonGroup* LcfMonGroup;

}  // namespace lumina
