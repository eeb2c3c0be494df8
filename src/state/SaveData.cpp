// The save-data object and the run-time state it owns.
#include "state/SaveData.h"

#include "data/LD_Map.h"

namespace lumina {

TLcfgSaveData* GameState = nullptr;

TLcfgSaveData::TLcfgSaveData()
    : system_(std::make_unique<TLcfgSystem>()),
      players_(std::make_unique<TLcfgPlayer>()),
      monsters_(std::make_unique<TLcfgMonster>())
{
    GameState = this;
    GameSystem = system_.get();
    GamePlayer = players_.get();
    GameMonster = monsters_.get();
}

TLcfgSaveData::~TLcfgSaveData()
{
    if (GameMonster == monsters_.get()) GameMonster = nullptr;
    if (GamePlayer == players_.get()) GamePlayer = nullptr;
    if (GameSystem == system_.get()) GameSystem = nullptr;
    if (GameState == this) GameState = nullptr;
}

void TLcfgSaveData::ResetGameState()
{
    system_->NewGameState();
    if (CurrentMap) CurrentMap->CharSetGraphic.Clear();
    players_->ResetAll();
    monsters_->Clear();
    if (world_) world_->Reset();
}

}  // namespace lumina
