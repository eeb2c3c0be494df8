// The world's saved state objects, created and reset with the rest of the game state.
#pragma once

#include "platform/Json.h"
#include "state/SaveData.h"
#include "world/LGD_CmnEvent.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_Party.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"
#include "world/LGD_Ship.h"

#include <array>

namespace lumina {

// Owns the screen effects, the pictures, the hero, the three vehicles, the map state with its run-time
// events, the panorama and the common-event states; wires them to each other; makes the map state the
// global GameMap while it lives; and is the map state's view of the screen, pictures and panorama.
// Reset and save sections follow the save file's order: screen (102), pictures (103), hero (104),
// vehicles (105-107), map state (111), panorama (112), common events (114).
class TLcfgWorldState : public TWorldState, private TMapView {
public:
    TLcfgWorldState();
    ~TLcfgWorldState() override;
    TLcfgWorldState(const TLcfgWorldState&) = delete;
    TLcfgWorldState& operator=(const TLcfgWorldState&) = delete;

    // Every object back to a new game's state, in the save sections' order.
    void Reset() override;
    TCatalogObject* Section(int section) override;
    // After the pictures: the weather colours again; after the last section: the map animation again.
    void AfterSection(int section) override;
    void AfterLoad() override;

    TLcfgScreen& Screen() { return screen_; }
    TLcfgPicture& Pictures() { return pictures_; }
    TLcfgMap& Map() { return map_; }
    TLcfgParty& Hero() { return hero_; }
    // The vehicle of kind 1, 2 or 3.
    TLcfgShip& Vehicle(int kind) { return *vehicles_.at(static_cast<size_t>(kind - 1)); }
    TLcfgEvent& Events() { return events_; }
    TLcfgCommonEvent& CommonEvents() { return commonEvents_; }
    TLcfgPanorama& Panorama() { return panorama_; }
    // The maker of the interpreters of parallel map events and common events.
    void SetRunnerFactory(const TScriptRunnerFactory& factory);
    // Called after entering a map has rebuilt the run-time events (every map change and every load).
    std::function<void()> OnEventsRebuilt;

    // The dump's `map`: id, camera, tile set, the hero and the vehicles.
    void WriteDump(TJsonWriter& j) const;
    // The character with a code: 10001 the hero, 10002-10004 the vehicles, else the event with that ID.
    TLcfgCharacter* CharacterByCode(int code);
    // Builds both layers of a generated map: events, the vehicles starting on it and the hero stay floor.
    void GenerateLayers(TLcfMap& map, int heroX, int heroY);

private:
    // ---- TMapView ----
    void ConfigurePanorama(const TPanoramaSettings& settings, bool wrapsH, bool wrapsV, int width,
                           int height) override;
    void LoadPanoramaPicture() override;
    void PlacePanorama(int cameraX, int cameraY) override;
    void Scrolled(int dx, int dy) override;
    void EventsRebuilt() override;

    TLcfgScreen screen_;
    TLcfgPicture pictures_;
    TLcfgParty hero_;
    TLcfgShip boat_{vkBoat};
    TLcfgShip ship_{vkShip};
    TLcfgShip airship_{vkAirship};
    std::array<TLcfgShip*, kVehicleKinds> vehicles_{&boat_, &ship_, &airship_};
    TLcfgMap map_;
    TLcfgEvent events_;
    TLcfgMapEvents eventList_{events_};
    TLcfgPanorama panorama_;
    TLcfgCommonEvent commonEvents_;
};

}  // namespace lumina
