// The save-data object: creates, owns and resets the run-time state of the game.
#pragma once

#include "state/LGD_System.h"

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

private:
    std::unique_ptr<TLcfgSystem> system_;
};

// The save data of the running game (owned by the main form).
extern TLcfgSaveData* GameState;

}  // namespace lumina
