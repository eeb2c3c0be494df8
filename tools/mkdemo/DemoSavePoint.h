// The demo's save point: the diary on the house's table opens the save screen, and the words of that screen.
#pragma once

#include "data/LD_Map.h"
#include "support/data/DatabaseBuilder.h"

namespace lumina::demo {

// The table tile whose diary saves the game: the hero stands below it, facing up.
inline constexpr int kDiaryX = 8;
inline constexpr int kDiaryY = 5;

// Adds the diary to the house: an event without a picture on the table, which the action key starts.
void AddSavePoint(TLcfMap& house);
// The terms of the save and load screen: its help lines, the file label, level and HP.
void AddSaveTerms(TDatabaseBuilder& database);

}  // namespace lumina::demo
