// Fixture map trees, maps with events, scripts and move routes, and whole games, written through the
// record classes' own writers.
#pragma once

#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "support/data/DatabaseBuilder.h"
#include "support/data/ScriptBuilder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumina {

// A map tree of `maps` maps (IDs 1..maps) under the root, one area in map 1, encounters, inherited
// settings at several levels, a display order naming every entry and a start position on map 1.
std::unique_ptr<TDADIVEZIVT> SampleMapTree(int maps);

// A map of the given size with `events` events of two pages each (the second with `lines` script
// lines and a move route), tiles of every kind on both layers and generator settings.
std::unique_ptr<TLcfMap> SampleMap(int32_t width, int32_t height, int events, int lines);

// A map of tile set 1 with every tile of the lower layer `lower` and of the upper layer `upper`, no events.
std::unique_ptr<TLcfMap> FilledMap(int32_t width, int32_t height, uint16_t lower, uint16_t upper);
// The tree of a one-map game: map 1 under the root, the party starting at (x, y) on it.
std::unique_ptr<TDADIVEZIVT> OneMapTree(int32_t x, int32_t y);

std::vector<uint8_t> MapTreeBytes(const TDADIVEZIVT& tree);
std::vector<uint8_t> MapBytes(const TLcfMap& map);
// Writes LUMINA.lmt or MapNNNN.lmu into `dir` (ending in '/'); returns its path.
std::string WriteMapTree(const std::string& dir, const TDADIVEZIVT& tree);
std::string WriteMap(const std::string& dir, int32_t id, const TLcfMap& map);


// A playable game folder: LUMINA.ini, the database, a map tree of `maps` maps and their map files.
void WriteSampleGame(const std::string& dir, const TDatabaseBuilder& database, int maps = 3);

}  // namespace lumina
