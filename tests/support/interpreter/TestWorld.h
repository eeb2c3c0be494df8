// A small world behind the interpreter's interface: map events with pages, common events, a hero and
// three vehicles on a grid map, settable save counts, a message window stand-in, battle answers and
// input sets; it records what the interpreter asked of it.
#pragma once

#include "data/LD_Event.h"
#include "interpreter/ScripterWorld.h"
#include "state/LGD_Player.h"
#include "support/world/GridMap.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumina::test {

struct TTestEvent {
    std::unique_ptr<TRouteCharacter> Character;
    std::map<int32_t, TLcfEventScriptList> Pages;
    int32_t ActivePage = 1;
    bool Active = true;
    bool StartPending = false;
    bool StartedByAction = false;
    int Ended = 0;  // script ends reported
};

struct TTestCommonEvent {
    TLcfEventScriptList Script;
    bool AutoStart = false;
    int32_t SwitchID = 0;  // with AutoStart: starts only while this switch is on (0: always)
};

struct TTeleportCall {
    int32_t MapId, X, Y, Facing;
    bool operator==(const TTeleportCall&) const = default;
};

class TTestScripterWorld : public TScripterWorld {
public:
    TTestScripterWorld();

    // Map event `id` with page 1 holding `script`.
    TTestEvent& AddEvent(int32_t id, const TLcfEventScriptList& script);
    TTestCommonEvent& AddCommonEvent(int32_t id, const TLcfEventScriptList& script, bool autoStart = false);

    bool TakePendingStart(TPendingScript& out) override;
    void EventScriptEnded(int32_t eventId) override;
    bool EventActive(int32_t eventId) override;
    void EraseEvent(int32_t eventId) override;
    void RefreshAll() override;
    const TLcfEventScriptList& EventPageScript(int32_t eventId, int32_t page) override;
    int32_t AutoStartCommonEvent() override;
    const TLcfEventScriptList& CommonEventScript(int32_t id) override;
    TLcfgCharacter& CharacterByCode(int32_t code) override;
    int32_t HeroMapID() override { return Hero.MapID; }
    int HeroVehicleKind() override { return VehicleKind; }
    bool HeroVehicleBusy() override { return VehicleBusy; }
    void EndHeroForcedRoute() override { ++HeroRouteEnds; }
    bool ForcedRoutesPending() override { return RoutesPending; }
    void RefreshHeroGraphic() override { ++HeroGraphicRefreshes; }
    void SetVehicleGraphic(int kind, const std::string& name, int32_t index) override
    {
        VehicleGraphics.push_back({kind, name, index});
    }
    int32_t MapSaveCount() override { return MapCount; }
    int32_t HeroSavedMapCount() override { return HeroCount; }
    void ScheduleTeleport(int32_t mapId, int32_t x, int32_t y, int32_t facing) override;
    void PerformTeleport() override;
    // With a real window set, the window's answers; otherwise the stand-in's.
    bool MessageShowing() override;
    int MessageClosing() override;
    bool MessageKeepOpen() override;
    void CheckGameOver() override { ++GameOverChecks; }
    bool MessagePoolEmpty() override { return Pool.empty(); }
    bool OpenPooledMessage(bool battleForm) override;
    void CloseMessage() override;
    bool InnPending() override;
    void SettleInn() override;
    TLcfMessageWindow* EventMessageWindow() override { return Window; }
    bool BattleEscaped() override { return Escaped; }
    bool AnyEnemyAlive() override { return EnemyAlive; }
    TLcfgUnitItem* EnemyAt(int) override { return nullptr; }
    void EndEventCheck() override { EventCheckPending = false; }
    void BattlePartyChanging() override { ++BattlePartyChanges; }
    void BattlePartyChanged(bool added) override { BattlePartyAdded.push_back(added); }
    void PrepareBattleGraphics(TLcfgPlayerItem& actor) override { BattleGraphicsPrepared.push_back(actor.ID); }
    TInputSet InputTriggered() override { return Triggered; }
    TInputSet InputPressed() override { return Pressed; }
    int InputDir4() override { return Dir4; }
    void UpdateInput() override { ++InputUpdates; }
    void ClearInput() override { ++InputClears; }
    bool TestPlay() override { return TestPlayOn; }
    bool F10Down() override { return F10; }
    void FadeOutScene(double step) override { FadeSteps.push_back(step); }
    void RequestReset() override { ++ResetRequests; }
    void PrepareSaveScene() override { ++SaveScenesPrepared; }
    void PlayMovie(const std::string& name, int x, int y, int width, int height) override
    {
        Calls.push_back("movie " + name + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                        std::to_string(width) + " " + std::to_string(height));
        if (OnMovie) OnMovie();
    }
    TLcfgScreen& ScreenEffects() override { return Screen; }
    TLcfgPicture& PictureList() override { return Pictures; }
    bool ScreenBlack() override { return Black; }
    void EraseScreen(int kind) override { Calls.push_back("erase " + std::to_string(kind)); }
    void ShowScreen(int kind) override { Calls.push_back("show " + std::to_string(kind)); }
    void HideMessage() override { Calls.push_back("hide message"); }
    void HeroVehicleAction() override { Calls.push_back("vehicle action"); }
    void SetCameraFollows(bool follows) override { Calls.push_back(follows ? "follow" : "stay"); }
    void ScrollCamera(int direction, int tiles, int speed) override;
    void ReturnCamera(int speed) override { Calls.push_back("return " + std::to_string(speed)); }
    int ScrollFramesLeft() override { return FramesLeft; }
    int TerrainAt(int x, int y) override;
    int EventAt(int x, int y) override;
    void ChangeChipSet(int32_t id) override { Calls.push_back("tile set " + std::to_string(id)); }
    void OverridePanorama(const TPanoramaSettings& settings) override;
    void SetEncounterSteps(int32_t steps) override { Calls.push_back("encounter " + std::to_string(steps)); }
    void ReplaceTile(int layer, int oldIndex, int newIndex) override;
    // The hero, the vehicles and every event end their forced routes.
    void EndForcedRoutes() override;

    TGridMap Map{20, 15};
    TRouteCharacter Hero{10001};
    TRouteCharacter Vehicles[3]{TRouteCharacter{10002}, TRouteCharacter{10003}, TRouteCharacter{10004}};
    std::map<int32_t, TTestEvent> Events;
    std::map<int32_t, TTestCommonEvent> CommonEvents;

    int Refreshes = 0;
    std::function<void()> OnRefresh;
    int VehicleKind = 0;
    bool VehicleBusy = false;
    int HeroRouteEnds = 0;
    bool RoutesPending = false;
    struct TVehicleGraphic {
        int Kind;
        std::string Name;
        int32_t Index;
        bool operator==(const TVehicleGraphic&) const = default;
    };
    std::vector<TVehicleGraphic> VehicleGraphics;
    int32_t MapCount = 0;
    int32_t HeroCount = 0;
    std::vector<TTeleportCall> Scheduled;
    int Performed = 0;
    // Performing a teleport moves the hero to the scheduled map and tile.
    bool Showing = false;
    int Closing = 0;
    bool KeepOpen = false;
    std::vector<std::string> Pool;
    std::vector<std::string> WindowLines;
    int Closes = 0;
    bool Inn = false;
    int InnsSettled = 0;
    int InnRests = 0;  // settled inns where the party stayed (with a real window)
    bool Escaped = false;
    bool EnemyAlive = true;
    bool EventCheckPending = true;
    TInputSet Triggered = 0;
    TInputSet Pressed = 0;
    int Dir4 = 0;
    int InputUpdates = 0;
    int InputClears = 0;
    bool TestPlayOn = false;
    bool F10 = false;
    // The window the message commands fill (none unless a test sets one).
    TLcfMessageWindow* Window = nullptr;
    int BattlePartyChanges = 0;
    std::vector<bool> BattlePartyAdded;
    int HeroGraphicRefreshes = 0;
    int GameOverChecks = 0;
    std::vector<int32_t> BattleGraphicsPrepared;  // actor IDs
    std::vector<double> FadeSteps;  // the scene fades asked for, by step
    int ResetRequests = 0;
    int SaveScenesPrepared = 0;

    TLcfgScreen Screen;
    TLcfgPicture Pictures;
    bool Black = false;
    int FramesLeft = 0;
    // Terrain and event IDs by place (x, y); 0 elsewhere.
    std::map<std::pair<int, int>, int> Terrains;
    std::map<std::pair<int, int>, int> EventIDs;
    // Runs while a movie plays (it may look at the audio or raise an error).
    std::function<void()> OnMovie;
    // The screen, camera, map and movie operations asked for, in order, as short texts.
    std::vector<std::string> Calls;
};

}  // namespace lumina::test
