// The demo's storm: the west end of the village path; stepping on it brings rain, a grey tint,
// lightning with the ground shaking and a cloud of our own drifting over and fading.
#pragma once

#include "Canvas.h"
#include "data/LD_Map.h"

namespace lumina::demo {

inline constexpr char kCloudPicture[] = "Cloud";
// Where the storm starts: the path's west end, off the start's first screens and the walk to the house.
inline constexpr int kStormX = 1;
inline constexpr int kStormY = 10;

// Adds the storm patch's event to the village map.
void AddStormEvent(TLcfMap& village);
// The cloud picture (folder "Picture"), soft grey shades on a transparent ground.
TCanvas DrawCloud();

}  // namespace lumina::demo
