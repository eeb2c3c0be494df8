// The small game the save fuzz target and its seed writer share: a battler database and a game state.
#pragma once

#include "state/BattlerData.h"
#include "state/SaveData.h"

namespace lumina::fuzz {

struct TSaveGame {
    TSaveGame()
    {
        test::FillBattlerDatabase(database);
        database.System().InitialParty = {2, 1};
        game.Now = [] { return 40000.25; };
        game.ResetGameState();
    }
    TDADIVEZIVTE database;
    TLcfgSaveData game;
};

}  // namespace lumina::fuzz
