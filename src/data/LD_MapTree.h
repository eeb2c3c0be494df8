// The map tree LUMINA.lmt: every map and area with the settings inherited down the tree, the
// editor's display order and the start positions of the party and the vehicles.
#pragma once

#include "data/Catalog.h"
#include "data/DataBaseObj.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lumina {

inline constexpr char kMapTreeFileName[] = "LUMINA.lmt";
inline constexpr char kMapSignature[] = "DADIVEZIVT";
inline constexpr char kInvalidMap[] = "Mappa invalida.";

// A troop met in a map or area. An entry without its chunk is troop 1; troop 1 is the value left
// out on writing, so that every troop (0 too) reads back as written.
class TLcfEncountItem : public TCatalogItem {
public:
    explicit TLcfEncountItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    const TCatalogLayout& Layout() const override;

    int32_t TroopID = 1;
};

class TLcfEncount : public TCatalogOf<TLcfEncountItem> {};

// Kinds of map-tree entries.
enum TMapEntryKind : uint8_t {
    mkRoot = 0,
    mkMap = 1,
    mkArea = 2,
};

// Modes of the inherited settings: 0 as the parent; music 1 unchanged, 2 MapMusic; backdrop 1 by
// terrain, 2 BackdropName; permissions 1 allowed, 2 forbidden.
enum TMapInheritMode : uint8_t {
    imParent = 0,
    imFirst = 1,
    imSecond = 2,
};

// A map or area of the tree; ID = map number (0 is the root).
class TDADIVEZIVTItem : public TCatalogItem {
public:
    explicit TDADIVEZIVTItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    const TCatalogLayout& Layout() const override;

    // Whether tile (x, y) of the parent map lies in AreaRect (left and top inside, right and bottom not).
    bool AreaContains(int32_t x, int32_t y) const;

    int32_t ParentID = 0;
    int32_t Reserved3 = 0;
    uint8_t EntryKind = mkRoot;
    int32_t Reserved5 = 0;
    int32_t Reserved6 = 0;
    bool Reserved7 = false;
    uint8_t MusicMode = imParent;
    TLcfMusic MapMusic;
    uint8_t BackdropMode = imParent;
    std::string BackdropName;
    uint8_t TeleportMode = imParent;
    uint8_t EscapeMode = imParent;
    uint8_t SaveMode = imParent;
    TLcfEncount Encounters;
    int32_t EncounterSteps = 25;
    std::array<int32_t, 4> AreaRect{};  // left, top, right, bottom
};

// Where a new game starts: the party (kind 0) and the vehicles (kinds 1-3), each a map and a tile.
class TLcfMapStartPosition : public TCatalogBaseItem {
public:
    static constexpr int kKinds = 4;
    TLcfMapStartPosition() { Clear(); }
    const TCatalogLayout& Layout() const override;

    // The map, x and y of a kind (0 party, 1-3 vehicles); 0 for any other kind. A party map of 0
    // means that no start position was set.
    int32_t StartMapID(int kind) const;
    int32_t StartX(int kind) const;
    int32_t StartY(int kind) const;

    // Per kind: map, x, y.
    std::array<std::array<int32_t, 3>, kKinds> Positions{};
};

// The map tree: the entries (a list in ID order), the editor's display order, one integer the game
// keeps without using it, and the start positions.
class TDADIVEZIVT : public TCatalogOf<TDADIVEZIVTItem> {
public:
    TDADIVEZIVT() : TCatalogOf(kInvalidMap) {}

    // LUMINA.lmt of the game directory (its name matched ignoring letter case).
    void LoadMapTree();
    void LoadFromFile(const std::string& path);
    // The signature ("Dati invalidi." when wrong), the entries, the display order (an ID naming no
    // entry raises "Mappa invalida."), the kept integer and the start positions.
    void LoadTree(TStream& stream);
    void SaveTree(TStream& stream) const;

    // The setting that applies to map `mapId`: walking up through ParentID from that entry while the
    // ID is above 0, the first entry whose `mode` is not 0; null when none is (also when an entry is
    // missing or the parents form a cycle, which ends the walk).
    const TDADIVEZIVTItem* FindInherited(int32_t mapId, uint8_t TDADIVEZIVTItem::*mode) const;

    std::vector<int32_t> DisplayOrder;
    int32_t KeptInteger = 0;
    TLcfMapStartPosition StartPositions;
};

// The map tree of the running game (set by its owner, the main form).
extern TDADIVEZIVT* MapTree;

}  // namespace lumina
