// The world's saved state objects, created and reset with the rest of the game state.
#pragma once

#include "state/SaveData.h"
#include "world/LGD_Map.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"

namespace lumina {

// Owns the screen effects, the pictures, the map state and the panorama (in their save order), makes
// the map state the global GameMap while it lives, and is the map state's view of them.
class TLcfgWorldState : public TWorldState, private TMapView {
public:
    TLcfgWorldState();
    ~TLcfgWorldState() override;
    TLcfgWorldState(const TLcfgWorldState&) = delete;
    TLcfgWorldState& operator=(const TLcfgWorldState&) = delete;

    void Reset() override;
    TCatalogObject* Section(int section) override;
    // After the pictures: the weather colours again; after the last section: the map animation again.
    void SectionLoaded(int section) override;
    void LoadFinished() override;

    TLcfgScreen& Screen() { return screen_; }
    TLcfgPicture& Pictures() { return pictures_; }
    TLcfgMap& Map() { return map_; }
    TLcfgPanorama& Panorama() { return panorama_; }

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
    TLcfgMap map_;
    TLcfgPanorama panorama_;
};

}  // namespace lumina
