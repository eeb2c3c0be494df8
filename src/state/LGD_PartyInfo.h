// The party as a whole: members and their faces, the inventory with use counters, gold, the two timers and the counters.
#pragma once

#include "data/Catalog.h"
#include "graphics/DuvizaSheet.h"
#include "platform/Json.h"
#include "state/LGD_Unit.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace lumina {

class TLcfgPlayerItem;

class TLcfgPartyInfo : public TCatalogBaseItem, public TBattlerInventory {
public:
    static constexpr int kMaxMembers = 4;
    static constexpr int32_t kMaxGold = 9'999'999;
    static constexpr int32_t kMaxCount = 99;
    static constexpr int32_t kMaxTimerFrames = 359'999;
    static constexpr int32_t kMaxItemId = 65'535;
    static constexpr int kFaceSize = 48;

    TLcfgPartyInfo();
    const TCatalogLayout& Layout() const override;
    // A new game: everything at its initial value, then the system record's initial party.
    void Clear() override;
    // A saved record, repaired where it breaks the invariants; then the faces and the hero's graphic.
    void LoadFromStream(TStream& stream) override;

    // Callbacks wired by the owner of the map: the map events' page refresh (a timer shows a new
    // second) and the hero's graphic refresh after loading. Unwired, nothing happens there.
    std::function<void()> RefreshMapEvents;
    std::function<void()> RefreshHero;

    // ---- Members ----
    int PartySize() const { return static_cast<int>(PartyMembers.size()); }
    // The run-time actor at a 0-based position; null outside the party or without that actor.
    TLcfgPlayerItem* MemberAt(int index) const;
    void AddMember(int32_t actorId);
    void RemoveMember(int32_t actorId);
    bool IsMember(int32_t actorId) const;
    void LoadFace(int position);
    const TDuvizaSheet& FaceSheet(int position) const { return FaceSheets.at(static_cast<size_t>(position)); }

    // ---- Inventory ----
    int InventorySize() const { return static_cast<int>(InventoryItems.size()); }
    int32_t InventoryItemAt(int index) const;
    int32_t InventoryCountAt(int index) const;
    void GainItem(int32_t item, int32_t n);
    void LoseItem(int32_t item, int32_t n);
    void UseItem(int32_t item);
    int32_t ItemCount(int32_t item) const;
    int32_t EquippedCount(int32_t item) const;
    bool HasItem(int32_t item) const { return ItemCount(item) > 0 || EquippedCount(item) > 0; }
    bool CanUseItem(int32_t item) const;

    // The inventory as battlers see it.
    int EntryCount() const override { return InventorySize(); }
    std::pair<int32_t, int32_t> EntryAt(int index) const override;
    void ChangeItemCount(int32_t itemId, int32_t amount) override;
    bool ItemUsableInScene(int32_t itemId) const override { return CanUseItem(itemId); }

    // ---- Gold ----
    void GainGold(int32_t n);
    void LoseGold(int32_t n);

    // ---- Timers (which = 0: timer 1, otherwise timer 2) ----
    void SetTimer(int which, int32_t seconds);
    void StartTimer(int which, bool shown, bool inBattle);
    void StopTimer(int which);
    int32_t TimerFrames(int which) const;
    int32_t TimerSeconds(int which) const { return TimerFrames(which) / 60; }
    bool TimerRunning(int which) const;
    bool TimerShown(int which) const;
    bool TimerInBattle(int which) const;
    void UpdateTimers();

    // ---- Counters ----
    void CountBattle() { ++BattleCount; }
    void CountVictory() { ++VictoryCount; }
    void CountDefeat() { ++DefeatCount; }
    void CountEscape() { ++EscapeCount; }
    void ResetBattleTurn() { BattleTurn = 0; }
    void NextBattleTurn() { ++BattleTurn; }
    bool BattleTurnMatches(int32_t a, int32_t b) const;
    void CountStep() { ++StepCount; }
    int32_t AverageAgility() const;
    int32_t AverageLevel() const;
    // 0 (fresh) to 100 (spent) from the members' HP and SP; 0 for an empty party.
    int32_t Exhaustion() const;

    // The dump's `party`.
    void WriteDump(TJsonWriter& j) const;

    std::vector<uint16_t> PartyMembers;
    std::vector<uint16_t> InventoryItems;   // ascending, unique
    std::vector<uint8_t> InventoryCounts;   // 1..99
    std::vector<uint8_t> InventoryUses;
    int32_t Gold = 0;
    int32_t Timer1Frames = 0;
    bool Timer1Running = false;
    bool Timer1Shown = false;
    bool Timer1InBattle = false;
    int32_t Timer2Frames = 0;
    bool Timer2Running = false;
    bool Timer2Shown = false;
    bool Timer2InBattle = false;
    int32_t BattleCount = 0;
    int32_t DefeatCount = 0;
    int32_t EscapeCount = 0;
    int32_t VictoryCount = 0;
    int32_t BattleTurn = 0;
    int32_t StepCount = 0;

    // Not saved: the members' faces by position.
    std::array<TDuvizaSheet, kMaxMembers> FaceSheets;

private:
    struct TTimer {
        int32_t& Frames;
        bool& Running;
        bool& Shown;
        bool& InBattle;
    };
    TTimer Timer(int which);
    int IndexOf(int32_t item) const;
    void EraseEntry(int index);
    // Members and inventory brought back within their invariants after loading.
    void Repair();
};

// The party of the running game (owned by GameState).
extern TLcfgPartyInfo* PartyInfo;

}  // namespace lumina
