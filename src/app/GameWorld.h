// The owner's wiring of the map world: the field scene's collaborators (hero, events, screen,
// interpreter) and what the event interpreters reach (events, characters, teleports, the message
// window, the battle, the input), all answered from the one game state.
#pragma once

#include "app/LS_Field.h"
#include "interpreter/LGD_Scripter.h"
#include "interpreter/ScripterWorld.h"
#include "world/WorldState.h"

#include <functional>

namespace lumina {

class TGameWorldLinks : public TFieldHero,
                        public TFieldEvents,
                        public TFieldScreen,
                        public TFieldInterpreter,
                        public TScripterWorld {
public:
    // Wires the field, the world and the interpreters to each other; undone by the destructor.
    TGameWorldLinks(TLcfgWorldState& world, TLcfFieldScene* field);
    // The field scene to drive (null: none); the one linked before is let go first, while it lives.
    void AttachField(TLcfFieldScene* field);
    ~TGameWorldLinks() override;
    TGameWorldLinks(const TGameWorldLinks&) = delete;
    TGameWorldLinks& operator=(const TGameWorldLinks&) = delete;

    // The map and battle interpreters, to be attached to the game state (which then owns them).
    std::unique_ptr<TLcfgScriptState> MakeInterpreters();
    void SetInterpreters(TLcfgScriptState* scripts) { scripts_ = scripts; }
    // The dump's `common_events`: those whose interpreter holds a script.
    void WriteCommonEventsDump(TJsonWriter& j) const;

    // ---- TFieldHero ----
    TLcfgCharacter& Character() override { return world_.Hero(); }
    void MoveTo(int32_t mapId, int32_t x, int32_t y) override;
    void ResetPose() override { world_.Hero().ResetPose(); }
    bool Leaving() const override { return world_.Hero().Leaving; }
    void SetFacing(int facing) override;
    void Refresh() override { world_.Hero().RefreshGraphic(); }

    // ---- TFieldEvents ----
    void RunParallelCommonEvents() override { world_.CommonEvents().RunAllParallel(); }

    // ---- TFieldScreen ----
    void Update() override;
    void UpdatePanorama() override { world_.Panorama().AutoScroll(); }
    void ResetForNewMap() override;
    TScreenTone Tone() const override { return world_.Screen().Tone(); }
    TPoint Shake() const override { return world_.Screen().Shake(); }
    TDuvizaSheet* PanoramaSheet() override;
    void DrawPanoramaTile(TDuvizaBoard& board, int x, int y, int dx, int dy) override;
    void DrawWeather(TDuvizaBoard& board) override { world_.Screen().DrawWeather(board); }
    void DrawPictures(TDuvizaBoard& board) override;
    void DrawMapAnimation(TDuvizaBoard& board) override { world_.Screen().DrawMapAnimation(board); }

    // ---- TFieldInterpreter ----
    void RunFrame() override;

    // ---- TScripterWorld ----
    bool TakePendingStart(TPendingScript& out) override;
    void EventScriptEnded(int32_t eventId) override;
    bool EventActive(int32_t eventId) override;
    void EraseEvent(int32_t eventId) override;
    void RefreshAll() override { world_.Events().RefreshAll(); }
    const TLcfEventScriptList& EventPageScript(int32_t eventId, int32_t page) override;
    int32_t AutoStartCommonEvent() override;
    const TLcfEventScriptList& CommonEventScript(int32_t id) override;
    TLcfgCharacter& CharacterByCode(int32_t code) override;
    int32_t HeroMapID() override { return world_.Hero().MapID; }
    int HeroVehicleKind() override;
    bool HeroVehicleBusy() override;
    void EndHeroForcedRoute() override { world_.Hero().EndForcedRoute(); }
    bool ForcedRoutesPending() override;
    void RefreshHeroGraphic() override { world_.Hero().RefreshGraphic(); }
    void SetVehicleGraphic(int kind, const std::string& name, int32_t index) override;
    int32_t MapSaveCount() override;
    int32_t HeroSavedMapCount() override { return world_.Hero().SavedMapCount; }
    void ScheduleTeleport(int32_t mapId, int32_t x, int32_t y, int32_t facing) override;
    void PerformTeleport() override;
    void CheckGameOver() override;
    bool MessageShowing() override;
    int MessageClosing() override;
    bool MessageKeepOpen() override;
    bool MessagePoolEmpty() override;
    bool OpenPooledMessage(bool battleForm) override;
    void CloseMessage() override;
    bool InnPending() override;
    void SettleInn() override;
    TLcfMessageWindow* EventMessageWindow() override { return MessageWindow; }
    // No battle scene exists yet: no battle has ended by escape and none awaits its event check.
    bool BattleEscaped() override { return false; }
    bool AnyEnemyAlive() override;
    TLcfgUnitItem* EnemyAt(int position) override;
    void EndEventCheck() override {}
    // The battle scene's part of a party change, set by the battle scene while it runs.
    void BattlePartyChanging() override;
    void BattlePartyChanged(bool added) override;
    // The battle's graphics come with the battle scene; until then there are none to prepare.
    void PrepareBattleGraphics(TLcfgPlayerItem&) override {}
    TInputSet InputTriggered() override;
    TInputSet InputPressed() override;
    int InputDir4() override;
    void UpdateInput() override;
    void ClearInput() override;
    bool TestPlay() override;
    bool F10Down() override;
    void FadeOutScene(double step) override;
    void RequestReset() override;

    // The owner's scene of a number (null when there is none), for the scene calls of the interpreter.
    std::function<TLcfScene*(int)> SceneByNumber;

    // What the battle scene does around a party change during a battle (empty: nothing).
    struct TBattlePartyHooks {
        std::function<void()> Changing;
        std::function<void(bool added)> Changed;
    };
    TBattlePartyHooks BattleParty;
    void PrepareSaveScene() override
    {
        if (OpenSaveScene) OpenSaveScene();
    }

    // Sets the save scene's inputs for the save command; wired by the owner of the scenes.
    std::function<void()> OpenSaveScene;
    void PlayMovie(const std::string& name, int x, int y, int width, int height) override;
    TLcfgScreen& ScreenEffects() override { return world_.Screen(); }
    TLcfgPicture& PictureList() override { return world_.Pictures(); }
    bool ScreenBlack() override;
    void EraseScreen(int kind) override;
    void ShowScreen(int kind) override;
    void HideMessage() override;
    void HeroVehicleAction() override { world_.Hero().VehicleAction(); }
    void SetCameraFollows(bool follows) override { world_.Hero().CameraFollows = follows; }
    void ScrollCamera(int direction, int tiles, int speed) override;
    void ReturnCamera(int speed) override { world_.Hero().ReturnCamera(speed); }
    int ScrollFramesLeft() override { return world_.Hero().ScrollFramesLeft(); }
    int TerrainAt(int x, int y) override { return world_.Map().TerrainAt(x, y); }
    int EventAt(int x, int y) override { return world_.Map().EventAt(x, y); }
    void ChangeChipSet(int32_t id) override { world_.Map().ChangeChipSet(id); }
    void OverridePanorama(const TPanoramaSettings& settings) override;
    void SetEncounterSteps(int32_t steps) override { world_.Map().SetEncounterSteps(steps); }
    void ReplaceTile(int layer, int oldIndex, int newIndex) override;
    void EndForcedRoutes() override;

private:
    TLcfgEventItem* FindEvent(int32_t eventId) const;

    TLcfgWorldState& world_;
    TLcfFieldScene* field_ = nullptr;
    TLcfgScriptState* scripts_ = nullptr;
};

}  // namespace lumina
