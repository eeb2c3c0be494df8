// The save-data object: a new game empties the current map's character-sheet cache and resets the party and teleport list, which the battlers reach through their services.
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

TEST(SaveData, ThePartyAndTeleportListAreResetAndServeTheBattlers)
{
    test::TGameFolders folders;
    TLcfgSaveData saveData;
    saveData.ResetGameState();
    EXPECT_EQ(PartyInfo, &saveData.Party());
    EXPECT_EQ(TeleportList, &saveData.Teleports());
    EXPECT_EQ(BattlerServices.Inventory, &saveData.Party());
    saveData.Party().GainGold(50);
    saveData.Teleports().AddTeleport(3, 1, 1, false, 0);
    saveData.Teleports().EscapeEntry().MapId = 6;
    EXPECT_EQ(BattlerServices.TeleportCount(), 2);
    EXPECT_EQ(BattlerServices.EscapeMapId(), 6);
    saveData.ResetGameState();
    EXPECT_EQ(saveData.Party().Gold, 0);
    EXPECT_EQ(BattlerServices.TeleportCount(), 1);
    EXPECT_EQ(BattlerServices.EscapeMapId(), 0);
}

TEST(SaveData, ItsServicesLeaveWithIt)
{
    test::TGameFolders folders;
    { TLcfgSaveData saveData; }
    EXPECT_EQ(BattlerServices.Inventory, nullptr);
    EXPECT_FALSE(BattlerServices.TeleportCount);
    EXPECT_EQ(PartyInfo, nullptr);
    EXPECT_EQ(TeleportList, nullptr);
}

}  // namespace
}  // namespace lumina
