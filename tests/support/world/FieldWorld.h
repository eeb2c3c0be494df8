// A small game world made in-process for the hero's tests and the field benchmark: the database and
// map-tree globals, a map file of ground tiles, the input, the game state with the world's objects,
// and an event list of route characters that records which events were started.
#pragma once

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "input/MultiInput.h"
#include "state/SaveData.h"
#include "support/world/GridMap.h"
#include "support/world/MapDoubles.h"
#include "world/WorldState.h"

#include <memory>
#include <utility>
#include <vector>

namespace lumina::test {

// The globals are set while the world lives and cleared after it.
class TFieldWorld {
public:
    // Lower tiles of the map file's ground and the upper tile over it.
    static constexpr int kGround = 5000;
    static constexpr int kOpen = 10000;

    TFieldWorld();
    ~TFieldWorld();
    TFieldWorld(const TFieldWorld&) = delete;
    TFieldWorld& operator=(const TFieldWorld&) = delete;

    // The map file: `width` × `height` ground tiles under open upper tiles; the map state takes its tile set.
    void Layout(int width, int height, uint8_t scroll = stNone);
    // One field frame of the characters: processed flags cleared, every character updated in map order.
    void Frame();

    TDADIVEZIVTE Database;
    TDADIVEZIVT Tree;
    TLcfMap File;
    TMultiInput Input;
    TLcfgSaveData Save;
    TLcfgWorldState World;
    TRouteEventList Events;
};

}  // namespace lumina::test
