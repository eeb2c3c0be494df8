// The save-data object: creates, owns and resets the run-time state of the game.
#pragma once

#include "state/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "state/LGD_Teleport.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace lumina {

// Raised by StartNewGame when the map tree sets no start position for the party.
inline constexpr char kNoPartyStart[] = "Devi creare la posizione iniziale del Party.";

// State objects that live above this layer (the map world's hero, vehicles and map state; the map and
// battle interpreters): the owner of the save data creates them and attaches them here, so that a new
// game resets them too and saves reach their sections.
class TWorldState {
public:
    virtual ~TWorldState() = default;
    // Back to a new game's state.
    virtual void Reset() = 0;
    // The state object saved in save section `section` (104-107 hero and vehicles, 111 map state, 113
    // map interpreter, 114 common-event states); null for any other section.
    virtual TCatalogObject* Section(int section) = 0;
};

class TLcfgSaveData {
public:
    TLcfgSaveData();
    ~TLcfgSaveData();
    TLcfgSaveData(const TLcfgSaveData&) = delete;
    TLcfgSaveData& operator=(const TLcfgSaveData&) = delete;

    // Every state object back to a new game's state.
    void ResetGameState();
    // A new game: ResetGameState, then the party is taken to its start position through
    // TransferToStart. Raises kNoPartyStart when the map tree has no start map for the party.
    void StartNewGame();

    // Takes the party to a map and tile and enters that map: the field scene's teleport, wired by the
    // owner of the field. While it is unset there is no field to enter and nothing moves.
    std::function<void(int32_t mapId, int32_t x, int32_t y)> TransferToStart;

    TLcfgSystem& System() { return *system_; }
    TLcfgPlayer& Players() { return *players_; }
    TLcfgPartyInfo& Party() { return *party_; }
    TLcfgTeleport& Teleports() { return *teleports_; }
    TLcfgMonster& Monsters() { return *monsters_; }
    // Takes the world's state objects; ResetGameState resets them after the others.
    void AttachWorld(std::unique_ptr<TWorldState> world) { world_ = std::move(world); }
    TWorldState* World() { return world_.get(); }
    // Takes the map and battle interpreters; ResetGameState resets them after the world.
    void AttachInterpreters(std::unique_ptr<TWorldState> interpreters) { interpreters_ = std::move(interpreters); }
    TWorldState* Interpreters() { return interpreters_.get(); }

private:
    std::unique_ptr<TLcfgSystem> system_;
    std::unique_ptr<TLcfgPlayer> players_;
    std::unique_ptr<TLcfgPartyInfo> party_;
    std::unique_ptr<TLcfgTeleport> teleports_;
    std::unique_ptr<TLcfgMonster> monsters_;
    std::unique_ptr<TWorldState> world_;
    std::unique_ptr<TWorldState> interpreters_;
};

// The save data of the running game (owned by the main form).
extern TLcfgSaveData* GameState;

}  // namespace lumina
