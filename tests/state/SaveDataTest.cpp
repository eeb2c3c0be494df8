// The save-data object: a new game empties the current map's character-sheet cache, resets the party and teleport list, which the battlers reach through their services, and takes the party to its start position.
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "state/SaveData.h"
#include "support/process/GameFolders.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <stdexcept>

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

TEST(SaveData, ANewGameTakesThePartyToItsStartPosition)
{
    test::TGameFolders folders;
    using TTransfer = std::array<int32_t, 3>;  // map, x, y
    const struct {
        std::array<int32_t, 3> start;  // map, x, y of the party
        bool tree;                     // a map tree is loaded
        bool hooked;                   // a field takes the party
        std::optional<TTransfer> transfer;
        bool fails;
    } cases[] = {
        {{4, 7, 9}, true, true, TTransfer{4, 7, 9}, false},
        {{4, 7, 9}, true, false, std::nullopt, false},  // no field yet: nothing moves
        {{0, 7, 9}, true, true, std::nullopt, true},
        {{4, 7, 9}, false, true, std::nullopt, true},
    };
    for (const auto& c : cases) {
        TDADIVEZIVT tree;
        tree.StartPositions.Positions[0] = c.start;
        tree.StartPositions.Positions[1] = {9, 1, 1};  // a vehicle's start is not the party's
        MapTree = c.tree ? &tree : nullptr;
        TLcfgSaveData saveData;
        saveData.Party().GainGold(50);
        std::optional<TTransfer> transfer;
        if (c.hooked) saveData.TransferToStart = [&](int32_t map, int32_t x, int32_t y) { transfer = TTransfer{map, x, y}; };
        if (c.fails) {
            try {
                saveData.StartNewGame();
                ADD_FAILURE() << "no start position, yet the game started";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Devi creare la posizione iniziale del Party.");
            }
        } else {
            saveData.StartNewGame();
        }
        EXPECT_EQ(transfer, c.transfer);
        EXPECT_EQ(saveData.Party().Gold, 0);  // the game state is reset first, also when the start fails
        MapTree = nullptr;
    }
}

}  // namespace
}  // namespace lumina
