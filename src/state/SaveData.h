// The save-data object: creates, owns and resets the run-time state of the game.
#pragma once

#include "state/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "state/LGD_Teleport.h"

#include <memory>

namespace lumina {

class TLcfgSaveData {
public:
    TLcfgSaveData();
    ~TLcfgSaveData();
    TLcfgSaveData(const TLcfgSaveData&) = delete;
    TLcfgSaveData& operator=(const TLcfgSaveData&) = delete;

    // Every state object back to a new game's state.
    void ResetGameState();

    TLcfgSystem& System() { return *system_; }
    TLcfgPlayer& Players() { return *players_; }
    TLcfgPartyInfo& Party() { return *party_; }
    TLcfgTeleport& Teleports() { return *teleports_; }
    TLcfgMonster& Monsters() { return *monsters_; }

private:
    std::unique_ptr<TLcfgSystem> system_;
    std::unique_ptr<TLcfgPlayer> players_;
    std::unique_ptr<TLcfgPartyInfo> party_;
    std::unique_ptr<TLcfgTeleport> teleports_;
    std::unique_ptr<TLcfgMonster> monsters_;
};

// The save data of the running game (owned by the main form).
extern TLcfgSaveData* GameState;

}  // namespace lumina
