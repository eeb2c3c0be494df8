// The world's saved state objects, their wiring, their save sections and their dump.
#include "world/WorldState.h"

#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "platform/IntMath.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Unit.h"

namespace lumina {

namespace {
constexpr int kScreenSection = 102;
constexpr int kPicturesSection = 103;
constexpr int kHeroSection = 104;
constexpr int kFirstVehicleSection = 105;
constexpr int kMapStateSection = 111;
constexpr int kPanoramaSection = 112;
constexpr int kCommonEventSection = 114;
}  // namespace

// Members hold raw pointers to each other and lambdas that capture this, so the object has to stay
// where it was built; copying is deleted, and the hooks set on PartyInfo and BattlerServices are
// emptied by the destructor.
TLcfgWorldState::TLcfgWorldState()
{
    hero_.SetMap(&map_);
    hero_.SetVehicles(vehicles_);
    for (TLcfgShip* v : vehicles_) {
        v->SetMap(&map_);
        v->SetHero(&hero_);
    }
    map_.SetHero(&hero_);
    // The map state gets the same three vehicles in the same boat, ship, airship order as
    // vehicles_.
    map_.SetVehicles({&boat_, &ship_, &airship_});
    GameMap = &map_;
    events_.SetWorld(&map_);
    map_.SetEventList(&eventList_);
    // The hero learns whether a common event would start from whether FirstAutoStart returns
    // non-null.
    hero_.Hooks.CommonEventWouldStart = [this] { return commonEvents_.FirstAutoStart() != nullptr; };
    // Saved events and common-event states are taken only while the map file and the database are the
    // ones the hero was saved with.
    events_.SavedMapCount = [this] { return hero_.SavedMapCount; };
    commonEvents_.SavedDatabaseCount = [this] { return hero_.SavedDatabaseCount; };
    BattlerServices.InVehicle = [this] { return hero_.InVehicle; };
    if (PartyInfo) PartyInfo->RefreshHero = [this] { hero_.RefreshGraphic(); };
    map_.SetView(this);
    map_.SetScreen(&screen_);
    map_.GenerateLayers = [this](TLcfMap& map, int heroX, int heroY) { GenerateLayers(map, heroX, heroY); };
    screen_.FindCharacter = [this](int code) { return CharacterByCode(code); };
    panorama_.CameraX = [this] { return map_.CameraX(); };
    panorama_.CameraY = [this] { return map_.CameraY(); };
    hero_.Hooks.FlashScreen = [this](int red, int green, int blue, int strength, int frames) {
        screen_.FlashScreen(red, green, blue, strength, frames, false);
    };
}

TLcfgWorldState::~TLcfgWorldState()
{
    // These hooks capture this, so they are emptied before the object goes.
    if (PartyInfo) PartyInfo->RefreshHero = nullptr;
    BattlerServices.InVehicle = nullptr;
    map_.SetEventList(nullptr);
    // GameMap is cleared only while it still points at this map state, so a world state built
    // later keeps its own.
    if (GameMap == &map_) GameMap = nullptr;
}

void TLcfgWorldState::Reset()
{
    screen_.Clear();
    pictures_.Clear();
    hero_.Clear();
    for (TLcfgShip* v : vehicles_) v->Clear();
    map_.Clear();
    panorama_.Clear();
    commonEvents_.Reset();
}

TCatalogObject* TLcfgWorldState::Section(int section)
{
    if (section == kHeroSection) return &hero_;
    // Vehicle sections are matched by range with index = section - 105: 105 is the boat, 106 the
    // ship and 107 the airship.
    if (section >= kFirstVehicleSection && section < kFirstVehicleSection + kVehicleKinds)
        return vehicles_[static_cast<size_t>(section - kFirstVehicleSection)];
    switch (section) {
    case kScreenSection: return &screen_;
    case kPicturesSection: return &pictures_;
    case kMapStateSection: return &map_;
    case kPanoramaSection: return &panorama_;
    case kCommonEventSection: return &commonEvents_;
    // Any other number, such as 108 or 113, has no object and gets null.
    default: return nullptr;
    }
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
    // A nonzero override wins; without one the loaded map file's tile set is used, and 0 when no
    // map file is loaded. For example, override 0 and a file with ChipSetID 3 dump 3.
    const int32_t chipSet = map_.ChipSetOverride != 0 ? map_.ChipSetOverride : CurrentMap ? CurrentMap->ChipSetID : 0;
    j.Key("chipset").Value(chipSet);
    // The map's own steps unless a script set them; 0 for a map the tree does not list.
    const TDADIVEZIVTItem* entry = MapTree ? MapTree->Find(hero_.MapID) : nullptr;
    // -1 marks no override, so a script override of 0 is dumped as 0 and does not fall back to the
    // tree.
    j.Key("encounter_steps").Value(map_.EncounterStepsOverride != -1 ? map_.EncounterStepsOverride
                                   : entry                          ? entry->EncounterSteps
                                                                    : 0);
    // The hero writes its keys into this same map object, next to id and camera; each vehicle gets
    // an object of its own in the array.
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

void TLcfgWorldState::AfterSection(int section)
{
    if (section == kPicturesSection) screen_.RefreshWeatherColors();
}

void TLcfgWorldState::AfterLoad() { screen_.AfterLoad(); }

TLcfgCharacter* TLcfgWorldState::CharacterByCode(int code)
{
    // The hero's code gives null when the map has no hero, rather than searching the events.
    if (code == kHeroCode) return map_.Hero() ? &map_.Hero()->Character() : nullptr;
    // Vehicle codes become kinds counted from 1, so the first vehicle code gives kind 1.
    if (code >= kFirstVehicleCode && code <= kLastVehicleCode) return map_.Vehicle(code - kFirstVehicleCode + 1);
    TMapEventList* events = map_.EventList();
    if (!events) return nullptr;
    // The first event whose ID equals the code wins; a code that matches nothing, or a map without
    // an event list, gives null.
    for (int i = 0; i < events->Count(); ++i)
        if (events->At(i).ID == code) return &events->At(i);
    return nullptr;
}

void TLcfgWorldState::GenerateLayers(TLcfMap& map, int heroX, int heroY)
{
    TGeneratorPlaces places;
    // Only each event's cell is passed on.
    for (const TLcfEventItem& event : map.MapEvents) places.Events.push_back({event.X, event.Y});
    // Kinds 1 to 3 fill Vehicles[0] to [2], and only for kinds whose start map is this map;
    // without a map tree no vehicle cell is set.
    if (MapTree)
        for (int kind = 1; kind <= 3; ++kind)
            if (MapTree->StartPositions.StartMapID(kind) == map.ID)
                places.Vehicles[static_cast<size_t>(kind - 1)] =
                    TPoint{MapTree->StartPositions.StartX(kind), MapTree->StartPositions.StartY(kind)};
    places.Hero = TPoint{heroX, heroY};
    map.GenerateLayer(true, places);
    map.GenerateLayer(false, places);
}

// ---- The map state's view ----

void TLcfgWorldState::ConfigurePanorama(const TPanoramaSettings& s, bool wrapsH, bool wrapsV, int width, int height)
{
    panorama_.Configure(s.Name, s.Enabled, s.HLoop, s.VLoop, s.HAuto, s.VAuto, wrapsV, wrapsH, false, true, s.HSpeed,
                        s.VSpeed, width, height);
}

void TLcfgWorldState::LoadPanoramaPicture() { panorama_.LoadPicture(); }

void TLcfgWorldState::PlacePanorama(int cameraX, int cameraY)
{
    panorama_.SetOffsetX(cameraX);
    panorama_.SetOffsetY(cameraY);
    panorama_.FollowCamera();
}

// Each axis goes to screen, pictures and panorama in that order, as a positive amount on the
// matching side; a zero delta sends nothing for that axis.
void TLcfgWorldState::Scrolled(int dx, int dy)
{
    if (dx > 0) {
        screen_.ScrollRight(dx);
        pictures_.ScrollRight(dx);
        panorama_.ScrollRight(dx);
    } else if (dx < 0) {
        // Negating in 64 bits keeps dx = INT32_MIN from overflowing before ClampToInt32 gets it.
        const int a = ClampToInt32(-int64_t{dx});
        screen_.ScrollLeft(a);
        pictures_.ScrollLeft(a);
        panorama_.ScrollLeft(a);
    }
    if (dy > 0) {
        screen_.ScrollDown(dy);
        pictures_.ScrollDown(dy);
        panorama_.ScrollDown(dy);
    } else if (dy < 0) {
        const int a = ClampToInt32(-int64_t{dy});
        screen_.ScrollUp(a);
        pictures_.ScrollUp(a);
        panorama_.ScrollUp(a);
    }
}

void TLcfgWorldState::EventsRebuilt()
{
    screen_.EventsRebuilt();
    // The screen hears of the rebuild first, then the optional owner callback.
    if (OnEventsRebuilt) OnEventsRebuilt();
}

}  // namespace lumina
