// The map state: camera, tile substitutions, tile-set and panorama overrides, encounter steps, the
// map-wide queries characters use, the character order, and entering a map.
#pragma once

#include "data/Catalog.h"
#include "data/LD_ChipSet.h"
#include "world/LGD_Character.h"
#include "world/MapWorld.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lumina {

class TLcfMap;
class TLcfgScreen;

// The run-time events of the current map, in list order (ascending ID). Filled by the event unit.
class TMapEventList {
public:
    virtual ~TMapEventList() = default;
    virtual void Clear() = 0;
    // A new run-time event that initialises itself from the map event with this ID.
    virtual void Add(int32_t id) = 0;
    virtual int Count() const = 0;
    virtual TLcfgCharacter& At(int index) = 0;
    // The trigger of the event's active page (0 action key … 4 parallel); 5 without a page.
    virtual int Trigger(int index) const = 0;
    // Requests the event's page script and records whether the decision key asked for it.
    virtual void Start(int index, bool byAction) = 0;
    // Whether any event has asked the map interpreter to run its script and waits for it.
    virtual bool AnyStartPending() const = 0;
    // Every event chooses its page again.
    virtual void RefreshAll() = 0;
    // The saved list (the body of the map state's event chunk).
    virtual void LoadFromStream(TStream& stream) = 0;
    virtual void SaveToStream(TStream& stream) const = 0;
};

// What entering a map asks of the hero: its character, the leader's graphic and the pan reset.
class TMapHero {
public:
    virtual ~TMapHero() = default;
    virtual TLcfgCharacter& Character() = 0;
    virtual void TakeLeaderGraphic() = 0;
    // Pan offsets and targets back to 2304, 1792.
    virtual void ResetPan() = 0;
    virtual int PanOffsetX() const = 0;
    virtual int PanOffsetY() const = 0;
};

// The effective panorama settings.
struct TPanoramaSettings {
    std::string Name;
    bool Enabled = false;
    bool HLoop = false;
    bool VLoop = false;
    bool HAuto = false;
    int32_t HSpeed = 0;
    bool VAuto = false;
    int32_t VSpeed = 0;
};

// The panorama, the pictures and the screen effects as the map state drives them.
class TMapView {
public:
    virtual ~TMapView() = default;
    virtual void ConfigurePanorama(const TPanoramaSettings& settings, bool wrapsH, bool wrapsV, int width,
                                   int height) = 0;
    virtual void LoadPanoramaPicture() = 0;
    // The panorama placed at the camera and following it.
    virtual void PlacePanorama(int cameraX, int cameraY) = 0;
    // The camera moved by (dx, dy) in 1/256 tile: panorama, pictures and screen effects move the same.
    virtual void Scrolled(int dx, int dy) = 0;
    // Entering a map rebuilt the run-time events: nothing may keep pointing at the old ones.
    virtual void EventsRebuilt() {}
};

class TLcfgMap : public TCatalogBaseItem, public TMapWorld {
public:
    static constexpr int kChips = 144;

    TLcfgMap();
    // Cameras, overrides and substitutions back to their defaults; the event list is kept.
    void Clear() override;
    const TCatalogLayout& Layout() const override;
    // The chunks, then the panorama again and a non-zero tile-set override applied again.
    void LoadFromStream(TStream& stream) override;

    // ---- Wiring (not owned) ----
    void SetHero(TMapHero* hero) { hero_ = hero; }
    TMapHero* Hero() const { return hero_; }
    TMapEventList* EventList() const { return events_; }
    // Vehicles of kind 1, 2, 3.
    void SetVehicles(std::array<TLcfgCharacter*, 3> vehicles) { vehicles_ = vehicles; }
    void SetEventList(TMapEventList* events) { events_ = events; }
    void SetView(TMapView* view) { view_ = view; }
    // The screen effects whose shake and tint the map's drawing takes (null: none).
    void SetScreen(const TLcfgScreen* screen) { screen_ = screen; }
    // The vehicle of kind 1, 2 or 3; null for another kind or while none is wired.
    TLcfgCharacter* Vehicle(int kind) const
    {
        return kind >= 1 && kind <= 3 ? vehicles_[static_cast<size_t>(kind - 1)] : nullptr;
    }
    // Builds the upper then the lower layer of a generated map, the lower one around the hero's tile.
    std::function<void(TLcfMap& map, int heroX, int heroY)> GenerateLayers;
    // Whether the map interpreter runs a script; unset while there is no interpreter.
    std::function<bool()> MapScriptRunning;
    // Whether any common event would start automatically now (the hero stands still meanwhile); unset
    // while no common-event states are wired.

    // ---- Entering ----
    void EnterMap(bool clear);
    // The panorama placed at the camera and following it (after the hero moved on the same map).
    void PlacePanorama();

    // ---- The field's frame ----
    // Clears the per-frame processed flag of every character of the map.
    void ClearUpdatedFlags();
    // Updates every character of the map in the map's character order.
    void UpdateCharacters();

    // ---- Effective values ----
    int32_t EffectiveChipSetID() const;
    int32_t EncounterSteps() const;
    void SetEncounterSteps(int32_t value) { EncounterStepsOverride = value; }
    TPanoramaSettings Panorama() const;

    // ---- Camera ----
    void SetCameraX(int64_t value);
    void SetCameraY(int64_t value);
    bool ScrollRight(int amount);
    bool ScrollLeft(int amount);
    bool ScrollDown(int amount);
    bool ScrollUp(int amount);

    // ---- Tiles ----
    int LowerTileAt(int x, int y) const;
    int UpperTileAt(int x, int y) const;
    // The tile sprite of the last active, not Through event on (x, y), layer 0, no sheet, not `excludedId`.
    int TileEventAt(int x, int y, int excludedId) const;
    // The ID of the last event (list order) on (x, y), whatever its state; 0 for none.
    int EventAt(int x, int y) const;
    void ChangeChipSet(int32_t id);
    // Layer 0 lower, 1 upper; indexes outside 0..143 change nothing.
    void ReplaceTile(int layer, int oldIndex, int newIndex);
    void SetPanoramaOverride(const std::string& name);

    // ---- TMapWorld ----
    int Width() const override;
    int Height() const override;
    bool WrapsH() const override;
    bool WrapsV() const override;
    bool TilePassable(int x, int y, int characterId, int bit) override;
    int TerrainAt(int x, int y) const override;
    const TLcfChipSetItem& ChipSetRecord() const override;
    int CharacterCount() const override;
    TLcfgCharacter* CharacterAt(int index) override;
    // While the characters are updated, the tiles they stood on at the start and every tile taken since.
    bool MayHaveCharacterAt(int x, int y) const override;
    void CharacterMoved(const TLcfgCharacter& character) override;
    int CameraX() const override { return cameraX_; }
    int CameraY() const override { return cameraY_; }
    TLcfChipSetGraphic* TileSetGraphic() override;
    TLcfCharSetGraphic* CharSetGraphic() override;
    TPoint HeroTile() const override;
    bool ScriptRunning() const override { return MapScriptRunning && MapScriptRunning(); }
    // Pages may change layers and graphics: the tile-sprite marks of this frame no longer hold.
    void RefreshEvents() override
    {
        spritesMarked_ = false;
        if (events_) events_->RefreshAll();
    }
    TPoint ShakeOffset() const override;
    TScreenTone ScreenTone() const override;

    // ---- Fields, in chunk order ----
    int32_t EncounterStepsOverride = -1;
    int32_t ChipSetOverride = 0;
    std::array<uint8_t, kChips> LowerSubstitution{};
    std::array<uint8_t, kChips> UpperSubstitution{};
    std::string PanoramaNameOverride;
    bool PanoramaHLoopOverride = false;
    bool PanoramaVLoopOverride = false;
    bool PanoramaHAutoOverride = false;
    int32_t PanoramaHSpeedOverride = 0;
    bool PanoramaVAutoOverride = false;
    int32_t PanoramaVSpeedOverride = 0;

private:
    void LoadEvents(TStream& stream, int32_t length);
    bool SaveEvents(TStream& body) const;
    int32_t HeroMapID() const;
    void ConfigurePanorama();
    bool Scroll(int64_t dx, int64_t dy);

    // The index of occupied tiles: valid only while `indexing_`; a tile once marked stays marked.
    int TileIndex(int x, int y) const;
    void MarkTile(const TLcfgCharacter& character);
    std::vector<uint8_t> occupied_;  // bit 0: a character; bit 1: a character that is a tile sprite below
    std::vector<int> marked_;
    bool indexing_ = false;
    bool spritesMarked_ = false;

    int32_t cameraX_ = 0;
    int32_t cameraY_ = 0;
    const TLcfChipSetItem* chipSetRecord_ = nullptr;
    TLcfChipSetItem noChipSet_{0};
    TMapHero* hero_ = nullptr;
    std::array<TLcfgCharacter*, 3> vehicles_{};
    TMapEventList* events_ = nullptr;
    TMapView* view_ = nullptr;
    const TLcfgScreen* screen_ = nullptr;
    // The saved event list as read while no event list is wired, written back unchanged.
    std::vector<uint8_t> eventBytes_;

};

// The map state of the running game (owned by the game state's owner).
extern TLcfgMap* GameMap;

}  // namespace lumina
