// The demo's maps: the village and the house, and the map tree with the party's start.
#pragma once

#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

#include <memory>

namespace lumina::demo {

inline constexpr int kVillageMap = 1;
inline constexpr int kHouseMap = 2;
// The switch the lamp-lighter turns on; the lamp's second page shows the lit lamp while it is on.
inline constexpr int kLampSwitch = 1;
// Where a new game starts: in the village, below the house door.
inline constexpr int kStartX = 14;
inline constexpr int kStartY = 10;

std::unique_ptr<TLcfMap> VillageMap();
std::unique_ptr<TLcfMap> HouseMap();
std::unique_ptr<TDADIVEZIVT> DemoMapTree();

}  // namespace lumina::demo
