// The character sheets of the demo: the hero, and the villagers with the animals.
#pragma once

#include "Canvas.h"
#include "PixelArt.h"

namespace lumina::demo {

inline constexpr char kHeroSheet[] = "Hero";
inline constexpr char kVillagerSheet[] = "Villagers";

// Characters of the villager sheet.
namespace Villager {
inline constexpr int Elder = 0;
inline constexpr int Weaver = 1;
inline constexpr int Child = 2;
inline constexpr int LampLighter = 3;
inline constexpr int Guard = 4;
inline constexpr int Cook = 5;
inline constexpr int Cat = 6;
inline constexpr int Bird = 7;
}  // namespace Villager

// 288 × 256 sheets: eight characters of three walking frames in four facings.
TCanvas DrawHeroSheet(const TArtBook& art);
TCanvas DrawVillagerSheet(const TArtBook& art);

}  // namespace lumina::demo
