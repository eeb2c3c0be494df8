// Tile IDs and their groups, and the tile-set records of the database with their terrain and passability
// flags.
#pragma once

#include "data/Catalog.h"

#include <array>
#include <cstdint>
#include <string>

namespace lumina {

// Tile-ID ranges shared by both layers.
inline constexpr int kWaterBTile = 1000;
inline constexpr int kDeepWaterTile = 2000;
inline constexpr int kAnimatedTile = 3000;
inline constexpr int kAutoTile = 4000;
inline constexpr int kLowerChipTile = 5000;
inline constexpr int kUpperChipTile = 10000;
inline constexpr int kLowerGroups = 162;  // 0–2 water, 3–5 animated tiles, 6–17 autotiles, 18–161 chips
inline constexpr int kUpperChips = 144;
inline constexpr int kChipsPerSet = 144;

// The group of a lower tile ID: water 0–2, animated tiles 3–5, autotiles 6–17, lower chips 18–161 (and
// beyond for IDs past the last chip); -1 for a negative ID.
int TileGroup(int tileId);
// The first ID of a group (0–2 water, 3–5 animated, 6–17 autotiles, 18 and above chips).
int GroupBaseTile(int group);
// The upper chip index of an upper tile ID, clamped to 0..143.
int UpperTileIndex(int tileId);

// Passability and drawing flags of lower groups and upper chips.
enum TTileFlag : uint8_t {
    tfDown = 1,
    tfLeft = 2,
    tfRight = 4,
    tfUp = 8,
    tfAbove = 16,       // drawn above characters
    tfTopBorder = 32,   // lower tiles: passability also depends on the autotile's top border
    tfCounter = 64,     // upper tiles: a counter, actions reach across it
};

inline constexpr char kInvalidObject[] = "Oggetto invalido.";

// A tile set: its sheet picture, and per lower group and upper chip the terrain and the flags.
class TLcfChipSetItem : public TCatalogItem {
public:
    explicit TLcfChipSetItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    void Clear() override;
    const TCatalogLayout& Layout() const override;

    // 0 outside the groups 0..161 or the chips 0..143.
    int GroupTerrain(int group) const;
    int GroupLowerFlags(int group) const;
    int ChipUpperFlags(int index) const;
    // The same by lower and upper tile ID.
    int TileTerrain(int tileId) const { return GroupTerrain(TileGroup(tileId)); }
    int TileLowerFlags(int tileId) const { return GroupLowerFlags(TileGroup(tileId)); }
    int TileUpperFlags(int tileId) const { return ChipUpperFlags(UpperTileIndex(tileId)); }

    std::string GraphicName;  // folder "ChipSet"
    std::array<uint16_t, kLowerGroups> Terrain{};
    std::array<uint8_t, kLowerGroups> LowerFlags{};
    std::array<uint8_t, kUpperChips> UpperFlags{};
    int32_t WaterAnimType = 0;  // 0: water frames 0, 1, 2, 1; otherwise 0, 1, 2
    int32_t AnimSpeed = 0;      // 0: a water frame every 24 counts; otherwise every 12

private:
    // The three blocks are written only when they differ from their initial values.
    void LoadTerrain(TStream& stream, int32_t length);
    bool SaveTerrain(TStream& body) const;
    void LoadLowerFlags(TStream& stream, int32_t length);
    bool SaveLowerFlags(TStream& body) const;
    void LoadUpperFlags(TStream& stream, int32_t length);
    bool SaveUpperFlags(TStream& body) const;
};

// The tile sets; ID = tile-set number.
class TLcfChipSet : public TCatalogOf<TLcfChipSetItem> {
public:
    TLcfChipSet() : TCatalogOf(kInvalidObject) {}
};

// The tile sets of the running game (set by the database object).
extern TLcfChipSet* LcfChipSet;

}  // namespace lumina
