// The world's saved state objects, created and reset with the rest of the game state.
#pragma once

#include "state/SaveData.h"
#include "world/LGD_CmnEvent.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"

namespace lumina {

// Owns the map state with its run-time events and the common-event states, and makes the map state
// the global GameMap while it lives.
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
    TLcfgEvent& Events() { return events_; }
    TLcfgCommonEvent& CommonEvents() { return commonEvents_; }
    // The maker of the interpreters of parallel map events and common events.
    void SetRunnerFactory(const TScriptRunnerFactory& factory);

private:
    TLcfgMap map_;
    TLcfgEvent events_;
    TLcfgMapEvents eventList_{events_};
    TLcfgCommonEvent commonEvents_;
};

}  // namespace lumina
