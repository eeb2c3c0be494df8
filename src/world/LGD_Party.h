// The hero: walking by keys, the camera and its pan, triggers of map events, random encounters, the
// menu call, boarding and leaving the vehicles, map changes and the saved chunks.
#pragma once

#include "world/LGD_Character.h"
#include "world/LGD_Map.h"
#include "world/LGD_Ship.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace lumina {

// What a random encounter asks the battle to be.
struct TEncounterBattle {
    int32_t TroopId = 0;
    int Formation = 0;
    int Condition = 0;
    std::string BackdropName;
    int32_t TerrainId = 0;
    bool CanEscape = true;
    bool CanLose = false;
    bool EventBattle = false;
    bool FirstStrike = false;
};

// What the hero asks of the layers above it; the owner wires them. An unset hook means that there is
// nothing of that kind yet: no common event starts, no message shows, no flash, no battle.
struct THeroHooks {
    // Whether any common event would start by itself now.
    std::function<bool()> CommonEventWouldStart;
    // Whether the message window is showing.
    std::function<bool()> MessageShowing;
    // The screen flash: colour (0–31 each), strength, frames.
    std::function<void(int red, int green, int blue, int strength, int frames)> FlashScreen;
    // Fills the battle inputs and starts the battle from the field.
    std::function<void(const TEncounterBattle& battle)> StartBattle;
};

class TLcfgParty : public TLcfgCharacter, public TMapHero {
public:
    static constexpr int32_t kPanX = 2304;  // 9 tiles: the hero's tile is the 10th column of the view
    static constexpr int32_t kPanY = 1792;  // 7 tiles: the 8th row

    TLcfgParty();
    void Clear() override;
    const TCatalogLayout& Layout() const override;
    // The chunks (a vehicle kind outside 1–3 puts the hero on foot, speeds are limited), then the
    // map is entered afresh with the saved pan kept.
    void LoadFromStream(TStream& stream) override;
    // Records the map file's and the database's save counts, then writes.
    void SaveToStream(TStream& stream) const override;

    // ---- Wiring (not owned) ----
    void SetMap(TLcfgMap* map);
    TLcfgMap* GameMapState() const { return map_; }
    // Vehicles of kind 1, 2, 3.
    void SetVehicles(std::array<TLcfgShip*, kVehicleKinds> vehicles) { vehicles_ = vehicles; }
    // The vehicle of a kind, null for any other value.
    TLcfgShip* Vehicle(int kind) const;
    THeroHooks Hooks;

    // ---- TMapHero ----
    TLcfgCharacter& Character() override { return *this; }
    void TakeLeaderGraphic() override { RefreshGraphic(); }
    void ResetPan() override;
    int PanOffsetX() const override { return PanX; }
    int PanOffsetY() const override { return PanY; }

    // ---- Overrides ----
    bool CollidesWith(const TLcfgCharacter& other, bool edgeBlocked) const override;
    bool CanMove(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) override;
    // A step on foot or in a water vehicle hurts or heals on the destination's terrain and plays its sound.
    void Move(int direction) override;
    // The camera follows the step; arriving triggers touch events.
    void AdvanceStep(int amount) override;
    // Input: keys, triggers, the menu call, encounters and vehicles.
    void DecideMove() override;
    void SetGraphic(const std::string& sheetName, int32_t index) override;
    // Moves the hero (and its vehicle); a new map is entered with its music, permissions and backdrop.
    void SetPosition(int32_t mapId, int32_t x, int32_t y) override;
    void Update() override;
    void Draw(TDuvizaBoard& board) override;

    // ---- Operations ----
    // The standing pose.
    void ResetPose();
    // The leader's map graphic (none with an empty party).
    void RefreshGraphic();
    // Starts the events with an active page and trigger `trigger` on the hero's tile (not layer 1).
    bool TriggerHere(int trigger, bool byAction);
    // Starts the events on layer 1 ahead, up to 4 tiles across a row of counters.
    bool TriggerAhead(int trigger, bool byAction);
    // Boards or leaves a vehicle on the decision key; true when it did something.
    bool VehicleAction();
    // True while the airship rises or descends (input is ignored then).
    bool AirshipStep();
    bool CanLandHere() const;
    void EncounterCheck();
    void StartEncounter();
    // Off any vehicle at once (the teleport list moves the party).
    void LeaveVehicleNow();
    // The pan target moves `tiles` tiles toward `direction` at scroll speed `speed` (1–6).
    void ScrollCamera(int direction, int tiles, int speed);
    void ReturnCamera(int speed);
    // Frames until both pans reach their targets.
    int ScrollFramesLeft() const;
    void SetPanX(int32_t value);
    void SetPanY(int32_t value);

    // The dump's `hero` object into the object the caller opened.
    void WriteDump(TJsonWriter& j) const;

    // ---- Fields, in chunk order ----
    bool Boarding = false;
    bool InVehicle = false;
    int32_t VehicleKind = 0;
    bool Leaving = false;
    int32_t WalkSpeed = 4;
    bool MenuCalling = false;
    bool CameraFollows = true;
    int32_t PanX = kPanX;
    int32_t PanY = kPanY;
    int32_t PanTargetX = kPanX;
    int32_t PanTargetY = kPanY;
    int32_t PanSpeed = 16;
    int32_t EncounterCounter = 0;
    bool EncounterPending = false;
    mutable int32_t SavedMapCount = 0;
    mutable int32_t SavedDatabaseCount = 0;

private:
    bool StartEventsAt(int x, int y, bool sameLayer, int trigger, bool byAction);
    bool ControlWalkThrough() const;
    bool MessageShowing() const { return Hooks.MessageShowing && Hooks.MessageShowing(); }
    bool ScriptRunning() const { return map_ && map_->ScriptRunning(); }
    // Whether an active event with an active page stands on (x, y) on layer 1.
    bool ActiveEventOn(int x, int y, bool sameLayerOnly) const;
    void EnterMapSettings();
    void PlayReturnMusic();
    void TerrainStep();

    TLcfgMap* map_ = nullptr;
    std::array<TLcfgShip*, kVehicleKinds> vehicles_{};
    bool loading_ = false;
};

}  // namespace lumina
