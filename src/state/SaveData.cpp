// The save-data object and the run-time state it owns.
#include "state/SaveData.h"

#include "data/LD_Map.h"

namespace lumina {

TLcfgSaveData* GameState = nullptr;

TLcfgSaveData::TLcfgSaveData() : system_(std::make_unique<TLcfgSystem>())
{
    GameState = this;
    GameSystem = system_.get();
}

TLcfgSaveData::~TLcfgSaveData()
{
    if (GameSystem == system_.get()) GameSystem = nullptr;
    if (GameState == this) GameState = nullptr;
}

void TLcfgSaveData::ResetGameState()
{
    system_->NewGameState();
    if (CurrentMap) CurrentMap->CharSetGraphic.Clear();
}

}  // namespace lumina
