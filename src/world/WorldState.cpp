// The world's saved state objects and their save sections.
#include "world/WorldState.h"

#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "platform/IntMath.h"

namespace lumina {

namespace {
constexpr int kScreenSection = 102;
constexpr int kPicturesSection = 103;
constexpr int kMapStateSection = 111;
constexpr int kPanoramaSection = 112;
}  // namespace

TLcfgWorldState::TLcfgWorldState()
{
    GameMap = &map_;
    map_.SetView(this);
    map_.SetScreen(&screen_);
    map_.GenerateLayers = [this](TLcfMap& map, int heroX, int heroY) { GenerateLayers(map, heroX, heroY); };
    screen_.FindCharacter = [this](int code) { return CharacterByCode(code); };
    panorama_.CameraX = [this] { return map_.CameraX(); };
    panorama_.CameraY = [this] { return map_.CameraY(); };
}

TLcfgWorldState::~TLcfgWorldState()
{
    if (GameMap == &map_) GameMap = nullptr;
}

void TLcfgWorldState::Reset()
{
    screen_.Clear();
    pictures_.Clear();
    map_.Clear();
    panorama_.Clear();
}

TCatalogObject* TLcfgWorldState::Section(int section)
{
    switch (section) {
    case kScreenSection: return &screen_;
    case kPicturesSection: return &pictures_;
    case kMapStateSection: return &map_;
    case kPanoramaSection: return &panorama_;
    default: return nullptr;
    }
}

void TLcfgWorldState::SectionLoaded(int section)
{
    if (section == kPicturesSection) screen_.RefreshWeatherColors();
}

void TLcfgWorldState::LoadFinished() { screen_.AfterLoad(); }

TLcfgCharacter* TLcfgWorldState::CharacterByCode(int code)
{
    if (code == kHeroCode) return map_.Hero() ? &map_.Hero()->Character() : nullptr;
    if (code >= kFirstVehicleCode && code <= kLastVehicleCode) return map_.Vehicle(code - kFirstVehicleCode + 1);
    TMapEventList* events = map_.EventList();
    if (!events) return nullptr;
    for (int i = 0; i < events->Count(); ++i)
        if (events->At(i).ID == code) return &events->At(i);
    return nullptr;
}

void TLcfgWorldState::GenerateLayers(TLcfMap& map, int heroX, int heroY)
{
    TGeneratorPlaces places;
    for (const TLcfEventItem& event : map.MapEvents) places.Events.push_back({event.X, event.Y});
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

void TLcfgWorldState::Scrolled(int dx, int dy)
{
    if (dx > 0) {
        screen_.ScrollRight(dx);
        pictures_.ScrollRight(dx);
        panorama_.ScrollRight(dx);
    } else if (dx < 0) {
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

void TLcfgWorldState::EventsRebuilt() { screen_.EventsRebuilt(); }

}  // namespace lumina
