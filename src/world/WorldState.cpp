// The world's saved state objects, their wiring, their save sections and their dump.
#include "world/WorldState.h"

#include "data/LD_Map.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Unit.h"

namespace lumina {

namespace {
constexpr int kHeroSection = 104;
constexpr int kFirstVehicleSection = 105;
constexpr int kMapStateSection = 111;
constexpr int kCommonEventSection = 114;
}  // namespace

TLcfgWorldState::TLcfgWorldState()
{
    hero_.SetMap(&map_);
    hero_.SetVehicles(vehicles_);
    for (TLcfgShip* v : vehicles_) {
        v->SetMap(&map_);
        v->SetHero(&hero_);
    }
    map_.SetHero(&hero_);
    map_.SetVehicles({&boat_, &ship_, &airship_});
    GameMap = &map_;
    events_.SetWorld(&map_);
    map_.SetEventList(&eventList_);
    map_.CommonEventAutoStart = [this] { return commonEvents_.FirstAutoStart() != nullptr; };
    hero_.Hooks.CommonEventWouldStart = [this] { return commonEvents_.FirstAutoStart() != nullptr; };
    // Saved events and common-event states are taken only while the map file and the database are the
    // ones the hero was saved with.
    events_.SavedMapCount = [this] { return hero_.SavedMapCount; };
    commonEvents_.SavedDatabaseCount = [this] { return hero_.SavedDatabaseCount; };
    BattlerServices.InVehicle = [this] { return hero_.InVehicle; };
    if (PartyInfo) PartyInfo->RefreshHero = [this] { hero_.RefreshGraphic(); };
}

TLcfgWorldState::~TLcfgWorldState()
{
    if (PartyInfo) PartyInfo->RefreshHero = nullptr;
    BattlerServices.InVehicle = nullptr;
    map_.SetEventList(nullptr);
    map_.CommonEventAutoStart = nullptr;
    if (GameMap == &map_) GameMap = nullptr;
}

void TLcfgWorldState::Reset()
{
    hero_.Clear();
    for (TLcfgShip* v : vehicles_) v->Clear();
    map_.Clear();
    commonEvents_.Reset();
}

TCatalogObject* TLcfgWorldState::Section(int section)
{
    if (section == kHeroSection) return &hero_;
    if (section >= kFirstVehicleSection && section < kFirstVehicleSection + kVehicleKinds)
        return vehicles_[static_cast<size_t>(section - kFirstVehicleSection)];
    if (section == kMapStateSection) return &map_;
    if (section == kCommonEventSection) return &commonEvents_;
    return nullptr;
}

void TLcfgWorldState::SetRunnerFactory(const TScriptRunnerFactory& factory)
{
    events_.SetRunnerFactory(factory);
    commonEvents_.SetRunnerFactory(factory);
}

void TLcfgWorldState::WriteDump(TJsonWriter& j) const
{
    j.Key("map").BeginObject();
    j.Key("id").Value(hero_.MapID);
    j.Key("camera_x").Value(map_.CameraX());
    j.Key("camera_y").Value(map_.CameraY());
    const int32_t chipSet = map_.ChipSetOverride != 0 ? map_.ChipSetOverride : CurrentMap ? CurrentMap->ChipSetID : 0;
    j.Key("chipset").Value(chipSet);
    hero_.WriteDump(j);
    j.Key("vehicles").BeginArray();
    for (const TLcfgShip* v : vehicles_) {
        j.BeginObject();
        v->WriteDump(j);
        j.EndObject();
    }
    j.EndArray();
    j.EndObject();
}

}  // namespace lumina
