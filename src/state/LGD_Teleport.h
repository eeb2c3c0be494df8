// Teleport destinations registered by scripts and the escape point, kept in one list.
#pragma once

#include "data/Catalog.h"
#include "platform/Json.h"

#include <cstdint>
#include <functional>

namespace lumina {

// One destination; ID is its map ID, 0 for the escape point.
class TLcfgTeleportItem : public TCatalogItem {
public:
    explicit TLcfgTeleportItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    const TCatalogLayout& Layout() const override;

    int32_t MapId = 0;
    int32_t X = 0;
    int32_t Y = 0;
    bool SwitchOnArrival = false;
    int32_t SwitchId = 0;
};

// What a teleport does to the map and the hero, wired by their owner; unwired, that step is left out.
struct TTeleportServices {
    std::function<void()> LeaveVehicleNow;
    // Moves the hero to (map, x, y) facing down.
    std::function<void(int32_t mapId, int32_t x, int32_t y)> MoveHero;
    std::function<void()> RefreshMapEvents;
};

class TLcfgTeleport : public TCatalogOf<TLcfgTeleportItem> {
public:
    TLcfgTeleport() { Clear(); }
    // Empty but for the escape point.
    void Clear() override;
    // A saved list; entries with negative IDs are dropped and the escape point is always there.
    void LoadFromStream(TStream& stream) override;

    TLcfgTeleportItem& EscapeEntry() const { return *Items(0); }
    TLcfgTeleportItem* EntryAt(int index) const { return Items(index); }
    TLcfgTeleportItem* EntryById(int32_t mapId) const { return Find(mapId); }
    // Registers (or overwrites) the destination of a map; map IDs below 1 are ignored.
    void AddTeleport(int32_t mapId, int32_t x, int32_t y, bool switchOnArrival, int32_t switchId);
    // Removes the destination of a map without renumbering the others; map IDs below 1 are ignored.
    void RemoveTeleport(int32_t mapId);
    void TeleportTo(const TLcfgTeleportItem& entry) const;

    // The dump's `teleports`, escape point first.
    void WriteDump(TJsonWriter& j) const;

    TTeleportServices Services;

private:
    void RemoveIds(const std::function<bool(int32_t id)>& predicate);
};

// The teleport list of the running game (owned by GameState).
extern TLcfgTeleport* TeleportList;

}  // namespace lumina
