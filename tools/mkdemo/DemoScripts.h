// The demo's event scripts in the village: the sign that puts the lamp out or lights it, and the town
// clock, a parallel event counting the seconds spent in the village.
#pragma once

#include "data/LD_Map.h"
#include "support/data/DatabaseBuilder.h"

namespace lumina::demo {

// Variables the scripts keep.
inline constexpr int kSecondsVariable = 1;  // the town clock's seconds
inline constexpr int kPutOutVariable = 2;   // how often the sign put the lamp out
inline constexpr int kLitVariable = 3;      // and how often it lit it

// Gives the village's sign its script and adds the town clock (an event without a picture in the
// north-west corner).
void AddVillageScripts(TLcfMap& village);
// Names the variables above.
void NameScriptVariables(TDatabaseBuilder& b);

}  // namespace lumina::demo
