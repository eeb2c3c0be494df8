// The teleport list: the escape point at index 0, destinations by map, their saved chunks and the move to a destination.
#include "state/LGD_Teleport.h"

#include "data/LD_MapTree.h"
#include "data/StreamUtils.h"
#include "state/LGD_System.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumina {
namespace {

// A flat view of one teleport entry. switchId is 0 whenever SwitchOnArrival is false, so entries
// compare equal whatever SwitchId they still hold.
struct TEntry {
    int32_t id, map, x, y, switchId;  // switchId 0: no switch
    bool operator==(const TEntry&) const = default;
};

// Copies the entries in the list's iteration order, which is the order the expected vectors use.
std::vector<TEntry> Entries(const TLcfgTeleport& list)
{
    std::vector<TEntry> out;
    for (const TLcfgTeleportItem& e : list) out.push_back({e.ID, e.MapId, e.X, e.Y, e.SwitchOnArrival ? e.SwitchId : 0});
    return out;
}

// A fresh list holds one entry, the escape point with ID 0 and map 0, and EscapeEntry is the entry
// at index 0.
TEST(Teleport, AFreshListHoldsOnlyTheEscapePoint)
{
    TLcfgTeleport list;
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(Entries(list), (std::vector<TEntry>{{0, 0, 0, 0, 0}}));
    EXPECT_EQ(&list.EscapeEntry(), list.EntryAt(0));
}

TEST(Teleport, DestinationsAreAddedAndRemovedByMap)
{
    // Each added map m goes to (m, m + 1) with switch m + 2, and the entry's ID equals its map ID.
    struct Case {
        const char* what;
        std::vector<int32_t> adds;     // map IDs registered at (map, map + 1) with switch map + 2
        std::vector<int32_t> removes;
        std::vector<int32_t> ids;      // the list's IDs afterwards
    };
    // Each case checks one rule: adding a map twice keeps one entry, removing leaves the other IDs
    // as they were, IDs below 1 are ignored on both add and remove, and removing an absent map
    // does nothing.
    for (const Case& c : std::vector<Case>{
             {"twice the same map", {5, 5}, {}, {0, 5}},
             {"then removed", {5, 5}, {5}, {0}},
             {"no renumbering", {7, 3}, {3}, {0, 7}},
             {"map IDs below 1 are ignored", {0, -4, 2}, {0, -1}, {0, 2}},
             {"removing an absent map", {2}, {9}, {0, 2}},
         }) {
        TLcfgTeleport list;
        for (int32_t m : c.adds) list.AddTeleport(m, m, m + 1, true, m + 2);
        for (int32_t m : c.removes) list.RemoveTeleport(m);
        std::vector<int32_t> ids;
        for (const TLcfgTeleportItem& e : list) ids.push_back(e.ID);
        EXPECT_EQ(ids, c.ids) << c.what;
        // No sequence of adds or removes may move the escape point off map 0.
        EXPECT_EQ(list.EscapeEntry().MapId, 0) << c.what;
    }
    TLcfgTeleport list;
    // Adding map 5 again replaces its coordinates and switch rather than adding a second entry.
    list.AddTeleport(5, 1, 1, false, 0);
    list.AddTeleport(5, 8, 9, true, 12);
    EXPECT_EQ(Entries(list), (std::vector<TEntry>{{0, 0, 0, 0, 0}, {5, 5, 8, 9, 12}}));
    // Both lookups point to the same stored entry.
    EXPECT_EQ(list.EntryById(5), list.EntryAt(1));
}

TEST(Teleport, ChunksRoundTripByteForByteAndTheEscapePointAlwaysComesBack)
{
    TLcfgTeleport list;
    list.EscapeEntry().MapId = 4;
    list.EscapeEntry().X = 6;
    list.AddTeleport(3, 10, 11, true, 7);
    list.AddTeleport(9, 0, 2, false, 0);
    const std::vector<uint8_t> bytes = list.SaveToBytes();
    TLcfgTeleport loaded;
    TMemoryStream stream(bytes);
    loaded.LoadFromStream(stream);
    EXPECT_EQ(loaded.SaveToBytes(), bytes);
    EXPECT_EQ(Entries(loaded), Entries(list));

    // A saved list without the escape point, and one with an ID that would sort before it.
    TLcfgTeleport hostile;
    // TCatalog::Clear removes even the escape point, producing a stream the list's own save would
    // never write.
    hostile.TCatalog::Clear();
    // ID -3 sorts before the escape point's 0.
    hostile.Add(-3).MapId = 8;
    hostile.Add(6).MapId = 6;
    TMemoryStream hostileStream(hostile.SaveToBytes());
    loaded.LoadFromStream(hostileStream);
    // Loading drops ID -3 and puts a fresh escape point at index 0, so the map 4 escape point
    // loaded earlier is not kept either.
    EXPECT_EQ(Entries(loaded), (std::vector<TEntry>{{0, 0, 0, 0, 0}, {6, 6, 0, 0, 0}}));
}

TEST(Teleport, ABrokenSavedListStillKeepsTheEscapePoint)
{
    TLcfgTeleport list;
    list.AddTeleport(3, 1, 1, false, 0);
    // The two bytes announce two entries, but no entry data follows.
    const std::vector<uint8_t> truncated{2, 3};  // two entries announced, none there
    TMemoryStream stream(truncated);
    EXPECT_ANY_THROW(list.LoadFromStream(stream));
    // The failed load leaves only the escape point: the earlier entry for map 3 is gone, not
    // restored.
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.EscapeEntry().ID, 0);
}

// A teleport with every service recorded, a map tree holding area 12 inside map 2, switches.
class TeleportMoveTest : public testing::Test {
protected:
    // Points the GameSystem and MapTree globals at the fixture's own objects and restores them in
    // the destructor. The tree holds map 2 and area 12 inside it. Each service records a call, and
    // the move and refresh calls note whether switch 4 is on when they run, which exposes the
    // order of the steps.
    TeleportMoveTest()
    {
        previousSystem_ = GameSystem;
        previousTree_ = MapTree;
        GameSystem = &system;
        MapTree = &tree;
        tree.Add(2).EntryKind = mkMap;
        TDADIVEZIVTItem& area = tree.Add(12);
        area.EntryKind = mkArea;
        area.ParentID = 2;
        list.Services.LeaveVehicleNow = [this] { calls.push_back("leave"); };
        list.Services.MoveHero = [this](int32_t map, int32_t x, int32_t y) {
            calls.push_back("move " + std::to_string(map) + " " + std::to_string(x) + " " + std::to_string(y) +
                            (system.GetSwitch(4) ? " switch on" : ""));
        };
        list.Services.RefreshMapEvents = [this] {
            calls.push_back(std::string("refresh") + (system.GetSwitch(4) ? " switch on" : ""));
        };
    }
    ~TeleportMoveTest() override
    {
        GameSystem = previousSystem_;
        MapTree = previousTree_;
    }

    TLcfgSystem system;
    TDADIVEZIVT tree;
    TLcfgTeleport list;
    std::vector<std::string> calls;

private:
    TLcfgSystem* previousSystem_ = nullptr;
    TDADIVEZIVT* previousTree_ = nullptr;
};

// For map 2 the move shows the switch still off and the refresh shows it on, so the switch is set
// after the move and before the page refresh.
TEST_F(TeleportMoveTest, TheHeroLeavesItsVehicleMovesThenTheSwitchAndThePages)
{
    struct Case {
        int32_t map;
        bool switchOnArrival;
        std::vector<std::string> calls;
    };
    for (const Case& c : std::vector<Case>{
             {2, true, {"leave", "move 2 5 6", "refresh switch on"}},
             {12, false, {"leave", "move 2 5 6", "refresh"}},  // an area: its parent map
             {30, false, {"leave", "move 30 5 6", "refresh"}},  // not in the tree: as it is
         }) {
        calls.clear();
        // Switch 4 is reset for each case, so an earlier arrival cannot leak into the next.
        system.SetSwitch(4, false);
        list.AddTeleport(c.map, 5, 6, c.switchOnArrival, 4);
        // The entry for area 12 keeps map 12, but TeleportTo moves the hero to its parent map 2.
        list.TeleportTo(*list.EntryById(c.map));
        EXPECT_EQ(calls, c.calls) << c.map;
    }
    // The escape point goes the same way; unwired services are left out.
    list.Services = {};
    list.EscapeEntry().MapId = 12;
    list.EscapeEntry().SwitchOnArrival = true;
    list.EscapeEntry().SwitchId = 9;
    list.TeleportTo(list.EscapeEntry());
    EXPECT_TRUE(system.GetSwitch(9));
}

TEST(Teleport, TheDumpListsEveryEntryEscapePointFirst)
{
    TLcfgTeleport list;
    list.AddTeleport(3, 10, 11, true, 7);
    list.AddTeleport(1, 4, 5, false, 7);
    TJsonWriter j;
    j.BeginObject();
    list.WriteDump(j);
    j.EndObject();
    // The escape point comes first, then map 1 before map 3 despite their add order. Map 1's
    // switch is written as 0 because SwitchOnArrival is false.
    EXPECT_EQ(j.Text(), R"({"teleports":[{"map":0,"x":0,"y":0,"switch":0},{"map":1,"x":4,"y":5,"switch":0},)"
                        R"({"map":3,"x":10,"y":11,"switch":7}]})");
}

}  // namespace
}  // namespace lumina
