// The world's saved state objects, created and reset with the rest of the game state.
#pragma once

#include "state/SaveData.h"
#include "world/LGD_Map.h"

namespace lumina {

// Owns the map state and makes it the global GameMap while it lives.
class TLcfgWorldState : public TWorldState {
public:
    TLcfgWorldState();
    ~TLcfgWorldState() override;
    TLcfgWorldState(const TLcfgWorldState&) = delete;
    TLcfgWorldState& operator=(const TLcfgWorldState&) = delete;

    void Reset() override;
    TCatalogBaseItem* Section(int section) override;

    TLcfgMap& Map() { return map_; }

private:
    TLcfgMap map_;
};

}  // namespace lumina
