// The save-data object: creates, owns and resets the run-time state of the game.
#pragma once

#include "state/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "state/LGD_Teleport.h"

#include <memory>

namespace lumina {

// The state objects of the map world (hero, vehicles, map state), which live above this layer: the
// owner of the save data creates them and attaches them here, so that a new game resets them too and
// saves reach their sections.
class TWorldState {
public:
    virtual ~TWorldState() = default;
    // Back to a new game's state.
    virtual void Reset() = 0;
    // The state object saved in save section `section` (102 screen effects, 103 pictures, 104-107 hero
    // and vehicles, 111 map state, 112 panorama); null for any other section.
    virtual TCatalogObject* Section(int section) = 0;
    // Called by the loader of a save after each section it read, and once after the last one.
    virtual void SectionLoaded(int section) {}
    virtual void LoadFinished() {}
};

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
    // Takes the world's state objects; ResetGameState resets them after the others.
    void AttachWorld(std::unique_ptr<TWorldState> world) { world_ = std::move(world); }
    TWorldState* World() { return world_.get(); }

private:
    std::unique_ptr<TLcfgSystem> system_;
    std::unique_ptr<TLcfgPlayer> players_;
    std::unique_ptr<TLcfgPartyInfo> party_;
    std::unique_ptr<TLcfgTeleport> teleports_;
    std::unique_ptr<TLcfgMonster> monsters_;
    std::unique_ptr<TWorldState> world_;
};

// The save data of the running game (owned by the main form).
extern TLcfgSaveData* GameState;

}  // namespace lumina
