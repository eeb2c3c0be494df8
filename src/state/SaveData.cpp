// The save-data object and the run-time state it owns.
#include "state/SaveData.h"

#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

#include <stdexcept>

namespace lumina {

TLcfgSaveData* GameState = nullptr;

TLcfgSaveData::TLcfgSaveData()
    : system_(std::make_unique<TLcfgSystem>()),
      players_(std::make_unique<TLcfgPlayer>()),
      party_(std::make_unique<TLcfgPartyInfo>()),
      teleports_(std::make_unique<TLcfgTeleport>()),
      monsters_(std::make_unique<TLcfgMonster>())
{
    GameState = this;
    GameSystem = system_.get();
    GamePlayer = players_.get();
    GameMonster = monsters_.get();
    PartyInfo = party_.get();
    TeleportList = teleports_.get();
    // The battlers reach the inventory and the teleport list through their services.
    BattlerServices.Inventory = party_.get();
    BattlerServices.TeleportCount = [this] { return teleports_->Count(); };
    BattlerServices.EscapeMapId = [this] { return teleports_->EscapeEntry().MapId; };
}

TLcfgSaveData::~TLcfgSaveData()
{
    if (BattlerServices.Inventory == party_.get()) {
        BattlerServices.Inventory = nullptr;
        BattlerServices.TeleportCount = nullptr;
        BattlerServices.EscapeMapId = nullptr;
    }
    if (TeleportList == teleports_.get()) TeleportList = nullptr;
    if (PartyInfo == party_.get()) PartyInfo = nullptr;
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
    party_->Clear();
    teleports_->Clear();
    monsters_->Clear();
    if (world_) world_->Reset();
}

void TLcfgSaveData::StartNewGame()
{
    ResetGameState();
    const TLcfMapStartPosition* start = MapTree ? &MapTree->StartPositions : nullptr;
    if (!start || start->StartMapID(0) == 0) throw std::runtime_error(kNoPartyStart);
    if (TransferToStart) TransferToStart(start->StartMapID(0), start->StartX(0), start->StartY(0));
}

}  // namespace lumina
