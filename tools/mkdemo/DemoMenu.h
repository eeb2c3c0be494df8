// What the demo's main menu shows beyond the field: the hero's figures, a potion, a sword and the menu's
// terms.
#pragma once

#include "support/data/DatabaseBuilder.h"

namespace lumina::demo {

// Item IDs of the demo.
inline constexpr int32_t kDemoPotion = 1;
inline constexpr int32_t kDemoSword = 2;

// Adds the hero's growth, the potion and the sword (the hero starts with it in hand), every menu command
// and the terms the menu's screens show.
void AddMenuRecords(TDatabaseBuilder& b);

}  // namespace lumina::demo
