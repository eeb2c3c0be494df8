// The world's saved state objects, created and reset with the rest of the game state.
#pragma once

#include "platform/Json.h"
#include "state/SaveData.h"
#include "world/LGD_CmnEvent.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_Ship.h"

#include <array>

namespace lumina {

// Owns the hero, the three vehicles, the map state with its run-time events and the common-event
// states, wires them to each other, and makes the map state the global GameMap while it lives. Reset
// and save sections follow the save file's order: hero (104), vehicles (105-107), map state (111),
// common events (114).
class TLcfgWorldState : public TWorldState {
public:
    TLcfgWorldState();
    ~TLcfgWorldState() override;
    TLcfgWorldState(const TLcfgWorldState&) = delete;
    TLcfgWorldState& operator=(const TLcfgWorldState&) = delete;

    // The map state, then the common-event states (their save sections' order).
    void Reset() override;
    TCatalogObject* Section(int section) override;

    TLcfgMap& Map() { return map_; }
    TLcfgParty& Hero() { return hero_; }
    // The vehicle of kind 1, 2 or 3.
    TLcfgShip& Vehicle(int kind) { return *vehicles_.at(static_cast<size_t>(kind - 1)); }

    // The dump's `map`: id, camera, tile set, the hero and the vehicles.
    void WriteDump(TJsonWriter& j) const;
    TLcfgEvent& Events() { return events_; }
    TLcfgCommonEvent& CommonEvents() { return commonEvents_; }
    // The maker of the interpreters of parallel map events and common events.
    void SetRunnerFactory(const TScriptRunnerFactory& factory);

private:
    TLcfgParty hero_;
    TLcfgShip boat_{vkBoat};
    TLcfgShip ship_{vkShip};
    TLcfgShip airship_{vkAirship};
    std::array<TLcfgShip*, kVehicleKinds> vehicles_{&boat_, &ship_, &airship_};
    TLcfgMap map_;
    TLcfgEvent events_;
    TLcfgMapEvents eventList_{events_};
    TLcfgCommonEvent commonEvents_;
};

}  // namespace lumina
