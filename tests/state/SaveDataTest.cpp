// The save-data object: a new game empties the current map's character-sheet cache.
#include "data/LD_Map.h"
#include "state/SaveData.h"
#include "support/process/GameFolders.h"

#include <gtest/gtest.h>

namespace lumina {
namespace {

TEST(SaveData, ANewGameEmptiesTheCharacterSheetCache)
{
    test::TGameFolders folders;
    TLcfMap map;
    CurrentMap = &map;
    map.CharSetGraphic.AcquireSheet("");
    map.CharSetGraphic.Translucency = 3;
    {
        TLcfgSaveData saveData;
        saveData.ResetGameState();
    }
    EXPECT_EQ(map.CharSetGraphic.Count(), 0);
    EXPECT_EQ(map.CharSetGraphic.Translucency, 0);
    CurrentMap = nullptr;
    // Without a current map a new game still starts.
    TLcfgSaveData saveData;
    EXPECT_NO_THROW(saveData.ResetGameState());
}

}  // namespace
}  // namespace lumina
