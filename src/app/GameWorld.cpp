// The owner's wiring of the map world, the field scene and the event interpreters.
#include "app/GameWorld.h"

#include "data/LD_CmnEvent.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "graphics/DuvizaAssets.h"
#include "graphics/DuvizaDraw.h"
#include "input/MultiInput.h"
#include "platform/Process.h"
#include "state/LGD_Monster.h"
#include "state/LGD_System.h"
#include "windows/GameWindows.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace lumina {

TGameWorldLinks::TGameWorldLinks(TLcfgWorldState& world, TLcfFieldScene* field) : world_(world)
{
    AttachField(field);
    // The map asks this hook whether a map script is running. It answers false until
    // SetInterpreters has given it a script state.
    world_.Map().MapScriptRunning = [this] { return scripts_ && scripts_->Map().IsRunning(); };
    // The factory is built over this object, so the script runners it makes reach the world
    // through these links.
    world_.SetRunnerFactory(MakeRegularScripterFactory(*this));
    world_.Hero().Hooks.MessageShowing = [this] { return MessageShowing(); };
    // Once the events are rebuilt, the map interpreter's frames belong to no event of the new map.
    world_.OnEventsRebuilt = [this] {
        // Captures this, like every hook set here; the destructor clears each one, so no hook
        // outlives the links it calls.
        if (scripts_) scripts_->Map().ForgetOwners();
    };
    // A random encounter runs the field's battle start; the battle scene that takes the troop comes later.
    world_.Hero().Hooks.StartBattle = [this](const TEncounterBattle&) {
        if (field_) field_->StartBattle();
    };
}

// The previous field's links are reset before the switch, so a field that is let go keeps no
// pointers into this object. Passing null only clears; passing the same field again clears and
// then sets its links anew.
void TGameWorldLinks::AttachField(TLcfFieldScene* field)
{
    if (field_) field_->Links = TFieldLinks{};
    field_ = field;
    if (!field_) return;
    // All four field roles point at this one object, since it implements each of the field
    // interfaces.
    field_->Links.Hero = this;
    field_->Links.Events = this;
    field_->Links.Screen = this;
    field_->Links.Interpreter = this;
}

void TGameWorldLinks::WriteCommonEventsDump(TJsonWriter& j) const
{
    // Each common event's ID is paired with its runner seen as a regular scripter. The cast gives
    // null for a runner of another type or for no runner, and the shared writer chooses what to
    // write from those pairs.
    std::vector<std::pair<int32_t, const TLcfgBaseScripter*>> running;
    const TLcfgCommonEvent& events = world_.CommonEvents();
    for (int i = 0; i < events.Count(); ++i) {
        const TLcfgCommonEventItem& item = events.ByIndex(i);
        running.emplace_back(item.ID, dynamic_cast<const TLcfgBaseScripter*>(item.Interpreter.Runner()));
    }
    lumina::WriteCommonEventsDump(j, running);
}

TGameWorldLinks::~TGameWorldLinks()
{
    // Undoes the constructor's wiring in full, starting with the field while it is still linked.
    AttachField(nullptr);
    world_.Map().MapScriptRunning = nullptr;
    world_.SetRunnerFactory(nullptr);
    world_.Hero().Hooks.MessageShowing = nullptr;
    world_.OnEventsRebuilt = nullptr;
    world_.Hero().Hooks.StartBattle = nullptr;
}

std::unique_ptr<TLcfgScriptState> TGameWorldLinks::MakeInterpreters()
{
    // The state is built over this object. Until it is also handed to SetInterpreters, RunFrame
    // and the map-script hook still see no interpreters.
    return std::make_unique<TLcfgScriptState>(*this);
}

void TGameWorldLinks::PerformTeleport()
{
    // Teleports, game-over checks and the other field requests below are dropped while no field is
    // attached.
    if (field_) field_->PerformTeleport();
}

void TGameWorldLinks::CheckGameOver()
{
    if (field_) field_->CheckGameOver();
}

// ---- Field: hero ----

void TGameWorldLinks::MoveTo(int32_t mapId, int32_t x, int32_t y)
{
    world_.Hero().SetPosition(mapId, x, y);
}

void TGameWorldLinks::SetFacing(int facing)
{
    // The one number is cast into both the direction and the facing field, so both hold the same
    // value.
    TLcfgParty& hero = world_.Hero();
    hero.Direction = static_cast<decltype(hero.Direction)>(facing);
    hero.Facing = static_cast<decltype(hero.Facing)>(facing);
}

// ---- Field: screen ----

void TGameWorldLinks::Update()
{
    // No event updates now: the events a rebuilt list let go of can be freed.
    world_.Events().ReleaseRetired();
    // Retired events are released first, then screen effects are advanced, then pictures.
    world_.Screen().Update();
    world_.Pictures().UpdateAll();
}

void TGameWorldLinks::ResetForNewMap()
{
    TLcfgScreen& screen = world_.Screen();
    // The tint is given a duration of 0, so it applies at once and the new map starts with no tone
    // change carried over from the old one.
    screen.TintScreen(100, 100, 100, 100, 0);
    screen.StopFlash();
    screen.StopShake();
    world_.Pictures().EraseAll();
}

TDuvizaSheet* TGameWorldLinks::PanoramaSheet()
{
    TLcfgPanorama& panorama = world_.Panorama();
    // A width of 0 or less gives null, so the field has no panorama sheet to tile.
    return panorama.Width > 0 ? &panorama.Sheet : nullptr;
}

void TGameWorldLinks::DrawPanoramaTile(TDuvizaBoard& board, int x, int y, int dx, int dy)
{
    world_.Panorama().DrawTile(board, x, y, dy, dx);
}

void TGameWorldLinks::DrawPictures(TDuvizaBoard& board)
{
    // Pictures take the screen flash from the tone, never its tint.
    world_.Pictures().DrawAll(board, world_.Screen().Tone(), world_.Screen().Shake());
}

// ---- Field: interpreter ----

void TGameWorldLinks::RunFrame()
{
    // Does nothing until SetInterpreters has supplied the script state.
    if (scripts_) scripts_->Map().RunFrame();
}

// ---- Interpreter: map events ----

TLcfgEventItem* TGameWorldLinks::FindEvent(int32_t eventId) const { return world_.Events().Find(eventId); }

// Scans events in list order and returns the first whose start is pending. Every pending flag it
// passes is cleared, and events that are inactive or have no page are dropped for good. Events
// after the taken one stay pending for a later call. Example: A is pending but inactive, B is
// pending with a page, C is pending; A is cleared and skipped, B is returned, C waits.
bool TGameWorldLinks::TakePendingStart(TPendingScript& out)
{
    TLcfgEvent& events = world_.Events();
    for (int i = 0; i < events.Count(); ++i) {
        TLcfgEventItem& e = events.ByIndex(i);
        if (!e.StartPending) continue;
        e.StartPending = false;
        if (!e.Active || !e.Page) continue;
        out.Script = &e.Page->Script;
        out.EventID = e.ID;
        out.PageID = e.Page->ID;
        out.StartedByAction = e.StartedByAction;
        return true;
    }
    return false;
}

void TGameWorldLinks::EventScriptEnded(int32_t eventId)
{
    // The event may have gone since its script began, for instance after a rebuild; a missing ID
    // is ignored. UpdateFacing runs before Executing is cleared.
    if (TLcfgEventItem* e = FindEvent(eventId)) {
        e->UpdateFacing();
        e->Executing = false;
    }
}

bool TGameWorldLinks::EventActive(int32_t eventId)
{
    const TLcfgEventItem* e = FindEvent(eventId);
    // An unknown ID counts as inactive.
    return e && e->Active;
}

void TGameWorldLinks::EraseEvent(int32_t eventId)
{
    // Erasing only deactivates the event; it stays in the list, and FindEvent still finds it.
    if (TLcfgEventItem* e = FindEvent(eventId)) e->Active = false;
}

const TLcfEventScriptList& TGameWorldLinks::EventPageScript(int32_t eventId, int32_t page)
{
    // The script is read from the loaded map data rather than from the live event list, so an
    // erased event's page is still found. A missing map, event or page throws instead of yielding
    // an empty script.
    const TLcfEventItem* event = CurrentMap ? CurrentMap->MapEvents.Find(eventId) : nullptr;
    if (!event) throw std::runtime_error(kInvalidEvent);
    const TLcfEventPageItem* p = event->Pages.Find(page);
    if (!p) throw std::runtime_error(kInvalidEventPage);
    return p->Script;
}

// ---- Interpreter: common events ----

int32_t TGameWorldLinks::AutoStartCommonEvent()
{
    const TLcfgCommonEventItem* item = world_.CommonEvents().FirstAutoStart();
    // 0 stands for no auto-start common event.
    return item ? item->ID : 0;
}

const TLcfEventScriptList& TGameWorldLinks::CommonEventScript(int32_t id)
{
    // Read from the loaded common-event data; an unknown ID, or no data at all, throws.
    const TLcfCommonEventItem* event = LcfCommonEvent ? LcfCommonEvent->Find(id) : nullptr;
    if (!event) throw std::runtime_error(kInvalidCommonEvent);
    return event->Script;
}

// ---- Interpreter: characters ----

TLcfgCharacter& TGameWorldLinks::CharacterByCode(int32_t code)
{
    if (TLcfgCharacter* c = world_.CharacterByCode(code)) return *c;
    // An unknown code throws with the invalid-event message rather than returning a null
    // reference.
    throw std::runtime_error(kInvalidEvent);
}

int TGameWorldLinks::HeroVehicleKind()
{
    const TLcfgParty& hero = world_.Hero();
    // Gives 0 while the hero is not aboard, whatever VehicleKind still holds.
    return hero.InVehicle ? hero.VehicleKind : 0;
}

bool TGameWorldLinks::HeroVehicleBusy()
{
    const TLcfgParty& hero = world_.Hero();
    const TLcfgShip& airship = world_.Vehicle(3);
    // Busy while the hero is boarding or leaving, or while vehicle 3's ascent or descent counter
    // is above zero.
    return hero.Boarding || hero.Leaving || airship.AscentCounter > 0 || airship.DescentCounter > 0;
}

bool TGameWorldLinks::ForcedRoutesPending()
{
    TLcfgMap& map = world_.Map();
    for (int i = 0; i < map.CharacterCount(); ++i) {
        const TLcfgCharacter* c = map.CharacterAt(i);
        // True at the first character with a forced route that is not done; empty slots are
        // skipped.
        if (c && c->RouteForced && !c->RouteDone) return true;
    }
    return false;
}

void TGameWorldLinks::SetVehicleGraphic(int kind, const std::string& name, int32_t index)
{
    // Kinds outside 1 to kVehicleKinds are ignored. The graphic is refreshed right after the
    // override so that the new picture is used.
    if (kind < 1 || kind > kVehicleKinds) return;
    TLcfgShip& vehicle = world_.Vehicle(kind);
    vehicle.SetGraphicOverride(name, index);
    vehicle.RefreshGraphic();
}

// Gives 0 when no map is loaded.
int32_t TGameWorldLinks::MapSaveCount() { return CurrentMap ? CurrentMap->MapSaveCount : 0; }

void TGameWorldLinks::ScheduleTeleport(int32_t mapId, int32_t x, int32_t y, int32_t facing)
{
    if (field_) field_->ScheduleTeleport(mapId, x, y, facing);
}

// ---- Interpreter: message window ----

bool TGameWorldLinks::MessageShowing() { return MessageWindow && MessageWindow->IsShowing(); }

int TGameWorldLinks::MessageClosing() { return MessageWindow ? MessageWindow->Closing : 0; }

bool TGameWorldLinks::MessageKeepOpen() { return MessageWindow && MessageWindow->KeepOpen; }

// A missing pool counts as empty.
bool TGameWorldLinks::MessagePoolEmpty() { return !MessagePool || MessagePool->Count() == 0; }

bool TGameWorldLinks::OpenPooledMessage(bool battleForm)
{
    // Without both the window and the pool, nothing opens and the result is false.
    if (!MessageWindow || !MessagePool) return false;
    return lumina::OpenPooledMessage(*MessageWindow, *MessagePool, battleForm);
}

void TGameWorldLinks::CloseMessage()
{
    if (MessageWindow) MessageWindow->Close();
}

bool TGameWorldLinks::InnPending() { return MessageWindow && MessageWindow->InnPending; }

// The flag is cleared; a stay pays the price and rests the party through the field scene.
void TGameWorldLinks::SettleInn()
{
    // SettleInnStay runs whenever the window exists, even with no field, so the flag is still
    // cleared then. RestAtInn runs only when a stay is reported and a field is attached.
    if (MessageWindow && SettleInnStay(*MessageWindow) && field_) field_->RestAtInn();
}

// ---- Interpreter: battle ----

bool TGameWorldLinks::AnyEnemyAlive() { return GameMonster && GameMonster->AliveCount() > 0; }

TLcfgUnitItem* TGameWorldLinks::EnemyAt(int position)
{
    // Positions outside [0, Count) give null; with 3 enemies, position 3 gives null.
    if (!GameMonster || position < 0 || position >= GameMonster->Count()) return nullptr;
    return &GameMonster->ByIndex(position);
}

void TGameWorldLinks::BattlePartyChanging()
{
    // Unset hooks are skipped, which is the case whenever no battle scene has set them.
    if (BattleParty.Changing) BattleParty.Changing();
}

void TGameWorldLinks::BattlePartyChanged(bool added)
{
    if (BattleParty.Changed) BattleParty.Changed(added);
}

// ---- Interpreter: party and field ----

// ---- Interpreter: input ----

TInputSet TGameWorldLinks::InputTriggered() { return MultiInput ? MultiInput->Triggered : 0; }

// With no input object, no keys are reported.
TInputSet TGameWorldLinks::InputPressed() { return MultiInput ? MultiInput->Pressed : 0; }

int TGameWorldLinks::InputDir4() { return MultiInput ? MultiInput->Dir4 : 0; }

void TGameWorldLinks::UpdateInput()
{
    if (MultiInput) MultiInput->Update();
}

void TGameWorldLinks::ClearInput()
{
    if (MultiInput) MultiInput->Clear();
}

bool TGameWorldLinks::TestPlay() { return Process().TestPlayMode; }

// F10 is read from the display's key state, not from MultiInput.
bool TGameWorldLinks::F10Down() { return DuvizaDraw && DuvizaDraw->Keys().IsDown(SDL_SCANCODE_F10); }

// ---- Interpreter: scenes ----

void TGameWorldLinks::FadeOutScene(double step)
{
    // The battle scene fades when the system's current scene is the battle; otherwise, including
    // when there is no system, the field scene fades. Nothing happens if SceneByNumber is unset or
    // finds no scene.
    const int number = GameSystem && GameSystem->Scene == kSceneBattle ? kSceneBattle : kSceneField;
    if (TLcfScene* scene = SceneByNumber ? SceneByNumber(number) : nullptr) scene->FadeOut(step);
}

void TGameWorldLinks::RequestReset()
{
    if (DuvizaDraw) DuvizaDraw->RequestReset();
}

void TGameWorldLinks::PlayMovie(const std::string& name, int x, int y, int width, int height)
{
    // A movie that is not found is opened by its bare name, and fails there with the display's error.
    if (DuvizaDraw) DuvizaDraw->PlayMovie(FindAssetFile(name, "Movie", MovieExtensions), x, y, width, height);
}

// ---- Interpreter: screen, camera and map ----

bool TGameWorldLinks::ScreenBlack() { return DuvizaDraw && DuvizaDraw->Board()->Brightness == 0; }

void TGameWorldLinks::EraseScreen(int kind)
{
    // A negative kind uses the system's teleport-erase transition; any other value is passed on as
    // the kind.
    if (field_) field_->EraseScreen(kind < 0 ? GameSystem->GetTransition(tsTeleportErase) : kind);
}

void TGameWorldLinks::ShowScreen(int kind)
{
    // A negative kind uses the system's teleport-show transition.
    if (field_) field_->ShowScreen(kind < 0 ? GameSystem->GetTransition(tsTeleportShow) : kind);
}

void TGameWorldLinks::HideMessage()
{
    if (MessageWindow) MessageWindow->Hide();
}

void TGameWorldLinks::ScrollCamera(int direction, int tiles, int speed)
{
    world_.Hero().ScrollCamera(direction, tiles, speed);
}

void TGameWorldLinks::OverridePanorama(const TPanoramaSettings& settings)
{
    TLcfgMap& map = world_.Map();
    // All loop and auto-scroll overrides are stored before SetPanoramaOverride, so it sees the new
    // values when the name is applied.
    map.PanoramaHLoopOverride = settings.HLoop;
    map.PanoramaVLoopOverride = settings.VLoop;
    map.PanoramaHAutoOverride = settings.HAuto;
    map.PanoramaHSpeedOverride = settings.HSpeed;
    map.PanoramaVAutoOverride = settings.VAuto;
    map.PanoramaVSpeedOverride = settings.VSpeed;
    map.SetPanoramaOverride(settings.Name);
}

void TGameWorldLinks::ReplaceTile(int layer, int oldIndex, int newIndex)
{
    world_.Map().ReplaceTile(layer, oldIndex, newIndex);
}

void TGameWorldLinks::EndForcedRoutes()
{
    TLcfgMap& map = world_.Map();
    // EndForcedRoute is called on every non-null character, whether or not its route is forced.
    for (int i = 0; i < map.CharacterCount(); ++i)
        if (TLcfgCharacter* c = map.CharacterAt(i)) c->EndForcedRoute();
}

}  // namespace lumina
