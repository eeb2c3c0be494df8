// States of the database; state 1 is the knock-out state.
#pragma once

#include "data/Catalog.h"
#include "data/LD_Sets.h"

#include <cstdint>
#include <string>

namespace lumina {

inline constexpr int32_t kKnockOutState = 1;

class TLcfStatusItem : public TCatalogItem {
public:
    explicit TLcfStatusItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    // The table's defaults; the knock-out state is persistent, coloured 5, of priority 100 and
    // restricting.
    void Clear() override;
    const TCatalogLayout& Layout() const override;
    // The knock-out state keeps no third and fourth message.
    void LoadFresh(TStream& stream) override;

    // Infliction chance of rank 0..4 (A..E); 0 for any other rank.
    int32_t RateOf(int rank) const;
    // The initial colour and priority of this state (the knock-out state has its own).
    int32_t InitialColor() const { return ID == kKnockOutState ? 5 : 6; }
    int32_t InitialPriority() const { return ID == kKnockOutState ? 100 : 50; }

private:
    // Colour and priority are left out when they equal the state's own initial value, so that the
    // knock-out state's values read back as written.
    void LoadColor(TStream& stream, int32_t length);
    bool SaveColor(TStream& body) const;
    void LoadPriority(TStream& stream, int32_t length);
    bool SavePriority(TStream& body) const;

public:
    uint8_t Persistence = 0;
    int32_t Color = 6;
    int32_t Priority = 50;
    uint8_t Restriction = 0;
    int32_t RateA = 100;
    int32_t RateB = 80;
    int32_t RateC = 60;
    int32_t RateD = 30;
    int32_t RateE = 0;
    int32_t MinTurns = 0;
    int32_t RecoveryChance = 0;
    int32_t DamageReleaseChance = 0;
    int32_t ParamChange = 0;
    bool AffectsAttack = false;
    bool AffectsDefense = false;
    bool AffectsSpirit = false;
    bool AffectsAgility = false;
    int32_t HitRate = 100;
    bool EvadeAll = false;
    bool Reflect = false;
    bool NoEquipChange = false;
    int32_t BattlerPose = 6;
    bool SealPhysical = false;
    int32_t PhysicalLimit = 0;
    bool SealMagical = false;
    int32_t MagicalLimit = 0;
    int32_t HPChangeKind = 0;
    int32_t SPChangeKind = 0;
    std::string Message1;
    std::string Message2;
    std::string Message3;
    std::string Message4;
    std::string Message5;
    int32_t HPPercentPerTurn = 0;
    int32_t HPAmountPerTurn = 0;
    int32_t HPStepInterval = 0;
    int32_t HPAmountPerStep = 0;
    int32_t SPPercentPerTurn = 0;
    int32_t SPAmountPerTurn = 0;
    int32_t SPStepInterval = 0;
    int32_t SPAmountPerStep = 0;
};

inline constexpr char kInvalidState[] = "Stato invalido.";

class TLcfStatus : public TCatalogOf<TLcfStatusItem> {
public:
    TLcfStatus() : TCatalogOf(kInvalidState) {}
};

// The database's states (set by the database object, null when none).
extern TLcfStatus* LcfStatus;

}  // namespace lumina
