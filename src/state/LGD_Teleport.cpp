// Teleport destinations and the escape point: the list, its chunks and the move to a destination.
#include "state/LGD_Teleport.h"

#include "data/LD_MapTree.h"
#include "state/LGD_System.h"

#include <algorithm>

namespace lumina {

// The running game's list; it starts null, and its owner sets it.
TLcfgTeleport* TeleportList = nullptr;

const TCatalogLayout& TLcfgTeleportItem::Layout() const
{
    using T = TLcfgTeleportItem;
    // Built once on first use and shared by every item; the chunk numbers 1 to 5 name the fields
    // in a saved record.
    static const TCatalogLayout layout{
        Chunk<&T::MapId>(1).SetInteger(0),
        Chunk<&T::X>(2).SetInteger(0),
        Chunk<&T::Y>(3).SetInteger(0),
        Chunk<&T::SwitchOnArrival>(4).SetBoolean(false),
        Chunk<&T::SwitchId>(5).SetInteger(0),
    };
    return layout;
}

void TLcfgTeleport::Clear()
{
    TCatalog::Clear();
    // An empty list still holds ID 0, so EscapeEntry, which reads Items(0), always has an entry.
    Add(0);
}

void TLcfgTeleport::RemoveIds(const std::function<bool(int32_t id)>& predicate)
{
    auto& items = ItemList();
    std::erase_if(items, [&](const std::unique_ptr<TCatalogItem>& item) { return predicate(item->ID); });
}

void TLcfgTeleport::LoadFromStream(TStream& stream)
{
    try {
        TCatalogOf::LoadFromStream(stream);
    } catch (...) {
        // A failed load still leaves an escape entry behind before the exception goes on to the
        // caller.
        Add(0);
        throw;
    }
    // The escape point must stay at index 0, so nothing may sort before it.
    RemoveIds([](int32_t id) { return id < 0; });
    // A saved list that lacked ID 0 still gets an escape entry this way.
    Add(0);
}

void TLcfgTeleport::AddTeleport(int32_t mapId, int32_t x, int32_t y, bool switchOnArrival, int32_t switchId)
{
    // IDs below 1 are rejected, so the escape point (ID 0) and negative IDs can never be written
    // through here.
    if (mapId < 1) return;
    TLcfgTeleportItem& entry = Add(mapId);
    entry.MapId = mapId;
    entry.X = x;
    entry.Y = y;
    entry.SwitchOnArrival = switchOnArrival;
    entry.SwitchId = switchId;
}

void TLcfgTeleport::RemoveTeleport(int32_t mapId)
{
    if (mapId < 1) return;
    RemoveIds([mapId](int32_t id) { return id == mapId; });
}

void TLcfgTeleport::TeleportTo(const TLcfgTeleportItem& entry) const
{
    // Copied first: the services may change the list the entry lives in.
    int32_t mapId = entry.MapId;
    // The switch ID is folded to 0 when SwitchOnArrival is off, so one test below covers both
    // cases.
    const int32_t x = entry.X, y = entry.Y, switchId = entry.SwitchOnArrival ? entry.SwitchId : 0;
    if (Services.LeaveVehicleNow) Services.LeaveVehicleNow();
    // An area entry of the map tree is no map to stand on, so the hero goes to its parent at the
    // same coordinates. For example, area 12 under map 3 moves the hero to map 3 at (x, y).
    if (const TDADIVEZIVTItem* node = MapTree ? MapTree->Find(mapId) : nullptr; node && node->EntryKind == mkArea)
        mapId = node->ParentID;
    if (Services.MoveHero) Services.MoveHero(mapId, x, y);
    if (switchId != 0 && GameSystem) GameSystem->SetSwitch(switchId, true);
    if (Services.RefreshMapEvents) Services.RefreshMapEvents();
}

void TLcfgTeleport::WriteDump(TJsonWriter& j) const
{
    j.Key("teleports").BeginArray();
    for (const TLcfgTeleportItem& entry : *this) {
        j.BeginObject();
        j.Key("map").Value(int64_t{entry.MapId});
        j.Key("x").Value(int64_t{entry.X});
        j.Key("y").Value(int64_t{entry.Y});
        // Uses the same folding as TeleportTo: with SwitchOnArrival off, 0 is written whatever
        // SwitchId holds.
        j.Key("switch").Value(int64_t{entry.SwitchOnArrival ? entry.SwitchId : 0});
        j.EndObject();
    }
    j.EndArray();
}

}  // namespace lumina
