// The demo's tile set: the tile IDs the maps use, the sheet picture and the tile-set record with each
// tile's passability.
#pragma once

#include "Canvas.h"
#include "PixelArt.h"

#include "data/LD_ChipSet.h"

#include <cstdint>

namespace lumina::demo {

namespace Tile {
// Lower layer.
inline constexpr uint16_t Water = 0;         // water A, bordered by PutAutoTile
inline constexpr uint16_t Path = 4000;       // autotile 1: a dirt path in the grass
inline constexpr uint16_t Hedge = 4050;      // autotile 2: a hedge (a wall)
inline constexpr uint16_t Roof = 4200;       // autotile 5: a tiled roof (a wall)
inline constexpr uint16_t Grass = 5000;      // lower chips from here
inline constexpr uint16_t GrassTufts = 5001;
inline constexpr uint16_t FlowersRed = 5002;
inline constexpr uint16_t FlowersViolet = 5003;
inline constexpr uint16_t Floor = 5004;
inline constexpr uint16_t Wall = 5005;
inline constexpr uint16_t WallWindow = 5006;
inline constexpr uint16_t Door = 5007;
inline constexpr uint16_t InnerWall = 5008;
inline constexpr uint16_t Dark = 5009;
inline constexpr uint16_t Cobbles = 5010;
// Upper layer.
inline constexpr uint16_t None = 10000;
inline constexpr uint16_t TreeTop = 10001;   // drawn above the hero, who walks behind it
inline constexpr uint16_t TreeTrunk = 10002;
inline constexpr uint16_t Barrel = 10006;
inline constexpr uint16_t Pot = 10007;
inline constexpr uint16_t Table = 10008;
inline constexpr uint16_t BedTop = 10009;
inline constexpr uint16_t BedBottom = 10010;
inline constexpr uint16_t Fence = 10012;
}  // namespace Tile

// Upper chips that events show as their picture (a page with no character sheet).
namespace TileSprite {
inline constexpr int LampOff = 3;
inline constexpr int LampOn = 4;
inline constexpr int Sign = 5;
inline constexpr int Doormat = 11;
}  // namespace TileSprite

inline constexpr char kTileSetName[] = "Village";

// The 480 × 256 sheet.
TCanvas DrawTileSheet(const TArtBook& art);

// Names the sheet and sets the terrain flags: water, walls, hedges, roofs, tree trunks and furniture
// stop the hero; grass, paths, flowers, floors and the door let it pass; tree tops are drawn above it.
void DescribeTileSet(TLcfChipSetItem& item);

}  // namespace lumina::demo
