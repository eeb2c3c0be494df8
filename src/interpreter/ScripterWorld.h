// What an event interpreter reaches above or beside its layer: map events, common events, characters,
// save counts, teleports, the message window, the battle and the input. The owner object implements it.
#pragma once

#include "input/MultiInput.h"

#include <cstdint>
#include <string>

namespace lumina {

class TLcfEventScriptList;
class TLcfgCharacter;
class TLcfgPlayerItem;
class TLcfgUnitItem;
class TLcfMessageWindow;
class TLcfgScreen;
class TLcfgPicture;
struct TPanoramaSettings;

// A script that waits to be run by the map interpreter, and where it comes from.
struct TPendingScript {
    const TLcfEventScriptList* Script = nullptr;
    int32_t EventID = 0;  // the map event; 0 for a common event
    int32_t PageID = 0;   // its page
    bool StartedByAction = false;
};

class TScripterWorld {
public:
    virtual ~TScripterWorld() = default;

    // ---- Map events of the current map ----
    // The first map event in list order whose start is pending: its flag is cleared; an event that is
    // not active is passed over (its request dropped) and the search goes on. False when none is left.
    virtual bool TakePendingStart(TPendingScript& out) = 0;
    // The last frame of the event's script ended: it runs UpdateFacing and leaves its Executing state.
    // Nothing when there is no such event.
    virtual void EventScriptEnded(int32_t eventId) = 0;
    // Whether the event exists and is active.
    virtual bool EventActive(int32_t eventId) = 0;
    // The event's Active := false; nothing when there is no such event.
    virtual void EraseEvent(int32_t eventId) = 0;
    // Every map event chooses its page again.
    virtual void RefreshAll() = 0;
    // The script of page `page` of map event `eventId` of the current map file; strict lookups
    // ("Azione invalida.", "Pagina dell'azione invalida").
    virtual const TLcfEventScriptList& EventPageScript(int32_t eventId, int32_t page) = 0;

    // ---- Common events ----
    // The first common event, in list order, that would start automatically; 0 when none.
    virtual int32_t AutoStartCommonEvent() = 0;
    // The database script of common event `id`; strict lookup ("Azione Speciale invalida.").
    virtual const TLcfEventScriptList& CommonEventScript(int32_t id) = 0;

    // ---- Characters ----
    // 10001 the hero, 10002 to 10004 vehicles 1 to 3, any other value the map event with that ID (strict
    // lookup, "Azione invalida.").
    virtual TLcfgCharacter& CharacterByCode(int32_t code) = 0;
    // The hero's map and the vehicle it rides (0 none, 1 to 3).
    virtual int32_t HeroMapID() = 0;
    virtual int HeroVehicleKind() = 0;
    // The hero is boarding or leaving, or the airship rises or lands.
    virtual bool HeroVehicleBusy() = 0;
    virtual void EndHeroForcedRoute() = 0;
    // Some character of the map has a forced route that is not done.
    virtual bool ForcedRoutesPending() = 0;
    // The hero takes the party leader's map graphic again.
    virtual void RefreshHeroGraphic() = 0;
    // Vehicle `kind` (1 to 3) takes the graphic override (name, index) and shows its graphic anew.
    virtual void SetVehicleGraphic(int kind, const std::string& name, int32_t index) = 0;

    // ---- Saves ----
    // The current map file's MapSaveCount and the hero's SavedMapCount.
    virtual int32_t MapSaveCount() = 0;
    virtual int32_t HeroSavedMapCount() = 0;

    // ---- Teleports (facing 0 keep, 1 to 4 up, right, down, left) ----
    virtual void ScheduleTeleport(int32_t mapId, int32_t x, int32_t y, int32_t facing) = 0;
    virtual void PerformTeleport() = 0;

    // ---- Field scene ----
    // The field scene's game-over check: when no party member can act, the game-over scene follows.
    virtual void CheckGameOver() = 0;

    // ---- Message window and pool ----
    virtual bool MessageShowing() = 0;
    // The window's closing step (0 not closing).
    virtual int MessageClosing() = 0;
    virtual bool MessageKeepOpen() = 0;
    virtual bool MessagePoolEmpty() = 0;
    // Opens the window for a message (the battle's one-line form when `battleForm`) and moves pool
    // entries into it (up to 4 lines, 1 in battle); closes it again when it got no line. Returns whether
    // it has lines.
    virtual bool OpenPooledMessage(bool battleForm) = 0;
    virtual void CloseMessage() = 0;
    // The inn's flag on the message window; settling clears it and, when the stay was chosen, takes
    // the price and rests the party.
    virtual bool InnPending() = 0;
    virtual void SettleInn() = 0;
    // The window that event messages, choices, number input and the inn fill; null when there is none.
    virtual TLcfMessageWindow* EventMessageWindow() = 0;

    // ---- Battle ----
    // The last battle ended by escape (the battle scene's result byte is 1).
    virtual bool BattleEscaped() = 0;
    virtual bool AnyEnemyAlive() = 0;
    // The enemy at troop position `position`; null when there is none.
    virtual TLcfgUnitItem* EnemyAt(int position) = 0;
    // The battle scene's EventCheckPending := false.
    virtual void EndEventCheck() = 0;
    // A party member is added or removed during a battle: before the change the battle scene remembers
    // its ready queue; after it, it places the party again (when one was added), rebuilds the queue
    // (when the party became smaller) and lays its windows out again. Nothing while no battle scene
    // takes part.
    virtual void BattlePartyChanging() = 0;
    virtual void BattlePartyChanged(bool added) = 0;
    // The actor's battle graphics are prepared again (its equipment changed during a battle).
    virtual void PrepareBattleGraphics(TLcfgPlayerItem& actor) = 0;

    // ---- Input ----
    virtual TInputSet InputTriggered() = 0;
    virtual TInputSet InputPressed() = 0;
    virtual int InputDir4() = 0;
    virtual void UpdateInput() = 0;
    virtual void ClearInput() = 0;
    // Test play, and the F10 key read from the keyboard directly.
    virtual bool TestPlay() = 0;
    virtual bool F10Down() = 0;

    // ---- Scenes ----
    // FadeOut with `step` of the battle scene while a battle runs, otherwise of the field scene.
    virtual void FadeOutScene(double step) = 0;
    // The display's reset request: the main loop starts again with its reset sequence. Does not return
    // in the running game.
    virtual void RequestReset() = 0;
    // Sets the save/load scene's inputs for the save command: saving, not opened from the main menu.
    // The caller switches to the scene.
    virtual void PrepareSaveScene() = 0;
    // The movie `name` of the game's "Movie" folder played by the display in the rectangle (x, y, width,
    // height) of the screen; returns when it has ended. Raises the display's error when it cannot play.
    virtual void PlayMovie(const std::string& name, int x, int y, int width, int height) = 0;
    // ---- Screen, camera and map ----
    // The screen effects and the fifty pictures of the game state.
    virtual TLcfgScreen& ScreenEffects() = 0;
    virtual TLcfgPicture& PictureList() = 0;
    // The field scene's screen: whether it is black (brightness 0); erased or shown with a transition
    // kind, a kind below 0 taking the teleport's erase or show transition.
    virtual bool ScreenBlack() = 0;
    virtual void EraseScreen(int kind) = 0;
    virtual void ShowScreen(int kind) = 0;
    // The message window hidden at once.
    virtual void HideMessage() = 0;
    // The hero boards or leaves a vehicle.
    virtual void HeroVehicleAction() = 0;
    // The hero's camera: following it, scrolled by tiles in a direction (0 up … 3 left), returned, and the
    // frames the scroll still takes.
    virtual void SetCameraFollows(bool follows) = 0;
    virtual void ScrollCamera(int direction, int tiles, int speed) = 0;
    virtual void ReturnCamera(int speed) = 0;
    virtual int ScrollFramesLeft() = 0;
    // The terrain of the lower tile at (x, y), 0 off the map; the last event standing there, 0 for none.
    virtual int TerrainAt(int x, int y) = 0;
    virtual int EventAt(int x, int y) = 0;
    virtual void ChangeChipSet(int32_t id) = 0;
    // The panorama overrides (loops, auto-scrolls, speeds), then the name.
    virtual void OverridePanorama(const TPanoramaSettings& settings) = 0;
    virtual void SetEncounterSteps(int32_t steps) = 0;
    // Layer 0 lower, 1 upper.
    virtual void ReplaceTile(int layer, int oldIndex, int newIndex) = 0;
    // Every character of the map ends its forced route.
    virtual void EndForcedRoutes() = 0;
};

}  // namespace lumina
