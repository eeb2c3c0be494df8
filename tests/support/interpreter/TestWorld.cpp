// A small world behind the interpreter's interface.
#include "support/interpreter/TestWorld.h"

#include "interpreter/LGD_Scripter.h"
#include "state/LGD_System.h"
#include "windows/GameWindows.h"
#include "world/LGD_Map.h"

#include <stdexcept>

namespace lumina::test {

// Code 10001 is the hero and 10002 to 10004 the vehicles at indexes 0 to 2; anything else is an
// event ID. FindCharacter returns null for an unknown code, where CharacterByCode throws.
TTestScripterWorld::TTestScripterWorld()
{
    Map.Add(Hero);
    for (TRouteCharacter& v : Vehicles) Map.Add(v);
    Hero.MapID = 1;
    Screen.FindCharacter = [this](int code) -> TLcfgCharacter* {
        if (code >= 10001 && code <= 10004) return &CharacterByCode(code);
        auto it = Events.find(code);
        return it == Events.end() ? nullptr : it->second.Character.get();
    };
}

// Reuses an existing entry: a second call with the same id replaces its character and page 1 but
// keeps its other fields, such as Ended. The map ID is copied from the hero at the time of the
// call.
TTestEvent& TTestScripterWorld::AddEvent(int32_t id, const TLcfEventScriptList& script)
{
    TTestEvent& e = Events[id];
    e.Character = std::make_unique<TRouteCharacter>(id);
    e.Character->SetWorld(&Map);
    e.Character->MapID = Hero.MapID;
    e.Pages[1] = script;
    return e;
}

TTestCommonEvent& TTestScripterWorld::AddCommonEvent(int32_t id, const TLcfEventScriptList& script, bool autoStart)
{
    TTestCommonEvent& c = CommonEvents[id];
    c.Script = script;
    c.AutoStart = autoStart;
    return c;
}

// The pending flag is cleared even for an inactive event, so an erased event's start is dropped,
// not retried. Pages.at throws when the active page has no script.
bool TTestScripterWorld::TakePendingStart(TPendingScript& out)
{
    for (auto& [id, e] : Events) {
        if (!e.StartPending) continue;
        e.StartPending = false;
        if (!e.Active) continue;
        out = {&e.Pages.at(e.ActivePage), id, e.ActivePage, e.StartedByAction};
        return true;
    }
    return false;
}

void TTestScripterWorld::EventScriptEnded(int32_t eventId)
{
    // Unknown IDs are ignored.
    if (auto it = Events.find(eventId); it != Events.end()) ++it->second.Ended;
}

bool TTestScripterWorld::EventActive(int32_t eventId)
{
    auto it = Events.find(eventId);
    return it != Events.end() && it->second.Active;
}

void TTestScripterWorld::EraseEvent(int32_t eventId)
{
    // Only marks the event inactive; it stays in Events, so its pages can still be looked up.
    if (auto it = Events.find(eventId); it != Events.end()) it->second.Active = false;
}

void TTestScripterWorld::RefreshAll()
{
    ++Refreshes;
    if (OnRefresh) OnRefresh();
}

const TLcfEventScriptList& TTestScripterWorld::EventPageScript(int32_t eventId, int32_t page)
{
    auto it = Events.find(eventId);
    if (it == Events.end()) throw std::runtime_error(kInvalidEvent);
    auto p = it->second.Pages.find(page);
    if (p == it->second.Pages.end()) throw std::runtime_error(kInvalidEventPage);
    return p->second;
}

// The first auto-start event whose switch is 0 (none) or on; 0 means none. A named switch needs
// GameSystem set.
int32_t TTestScripterWorld::AutoStartCommonEvent()
{
    for (const auto& [id, c] : CommonEvents)
        if (c.AutoStart && (c.SwitchID == 0 || GameSystem->GetSwitch(c.SwitchID))) return id;
    return 0;
}

const TLcfEventScriptList& TTestScripterWorld::CommonEventScript(int32_t id)
{
    auto it = CommonEvents.find(id);
    if (it == CommonEvents.end()) throw std::runtime_error("Azione Speciale invalida.");
    return it->second.Script;
}

TLcfgCharacter& TTestScripterWorld::CharacterByCode(int32_t code)
{
    if (code == 10001) return Hero;
    if (code >= 10002 && code <= 10004) return Vehicles[code - 10002];
    auto it = Events.find(code);
    if (it == Events.end()) throw std::runtime_error(kInvalidEvent);
    return *it->second.Character;
}

void TTestScripterWorld::ScheduleTeleport(int32_t mapId, int32_t x, int32_t y, int32_t facing)
{
    // Only recorded; PerformTeleport applies it.
    Scheduled.push_back({mapId, x, y, facing});
}

// Counts every call, even with nothing scheduled. Scheduled is never cleared, so each later call
// moves the hero to the last scheduled place again.
void TTestScripterWorld::PerformTeleport()
{
    ++Performed;
    if (Scheduled.empty()) return;
    const TTeleportCall& t = Scheduled.back();
    Hero.MapID = t.MapId;
    Hero.X = t.X;
    Hero.Y = t.Y;
}

// Fills at most 1 line in battle form, otherwise 4. Empty pool entries split pages: leading ones
// are skipped, and one after some lines ends the page and is used up. Pool {"", "a", "b", "", "c"}
// shows {"a", "b"} and leaves {"c"}. With no lines it closes the message and returns false.
bool TTestScripterWorld::OpenPooledMessage(bool battleForm)
{
    Showing = true;
    Closing = 0;
    WindowLines.clear();
    const size_t max = battleForm ? 1 : 4;
    while (!Pool.empty() && WindowLines.size() < max) {
        std::string entry = Pool.front();
        Pool.erase(Pool.begin());
        if (entry.empty()) {
            if (!WindowLines.empty()) break;
            continue;
        }
        WindowLines.push_back(entry);
    }
    if (WindowLines.empty()) CloseMessage();
    return !WindowLines.empty();
}

void TTestScripterWorld::CloseMessage()
{
    // Counted on every call, even when no message was showing.
    ++Closes;
    Showing = false;
    if (Window) Window->Close();
}

// With a real Window attached these queries go to it, otherwise to the test's own fields.
bool TTestScripterWorld::MessageShowing() { return Window ? Window->IsShowing() : Showing; }

int TTestScripterWorld::MessageClosing() { return Window ? Window->Closing : Closing; }

bool TTestScripterWorld::MessageKeepOpen() { return Window ? Window->KeepOpen : KeepOpen; }

bool TTestScripterWorld::InnPending() { return Window ? Window->InnPending : Inn; }

// Inn is cleared and counted even with no window; rests count only when SettleInnStay reports one.
void TTestScripterWorld::SettleInn()
{
    Inn = false;
    ++InnsSettled;
    if (Window && SettleInnStay(*Window)) ++InnRests;
}

void TTestScripterWorld::ScrollCamera(int direction, int tiles, int speed)
{
    // Calls are kept as text for tests to compare, such as "scroll 2 3 4".
    Calls.push_back("scroll " + std::to_string(direction) + " " + std::to_string(tiles) + " " + std::to_string(speed));
}

int TTestScripterWorld::TerrainAt(int x, int y)
{
    auto it = Terrains.find({x, y});
    // Squares not set read as 0.
    return it == Terrains.end() ? 0 : it->second;
}

int TTestScripterWorld::EventAt(int x, int y)
{
    auto it = EventIDs.find({x, y});
    return it == EventIDs.end() ? 0 : it->second;
}

void TTestScripterWorld::OverridePanorama(const TPanoramaSettings& s)
{
    // The first three settings are written with no spaces between them.
    Calls.push_back("panorama " + s.Name + " " + std::to_string(s.HLoop) + std::to_string(s.VLoop) +
                    std::to_string(s.HAuto) + " " + std::to_string(s.HSpeed) + " " + std::to_string(s.VAuto) + " " +
                    std::to_string(s.VSpeed));
}

void TTestScripterWorld::ReplaceTile(int layer, int oldIndex, int newIndex)
{
    Calls.push_back("replace " + std::to_string(layer) + " " + std::to_string(oldIndex) + " " +
                    std::to_string(newIndex));
}

// Ends the forced routes of the hero, every vehicle and every event.
void TTestScripterWorld::EndForcedRoutes()
{
    Hero.EndForcedRoute();
    for (TRouteCharacter& v : Vehicles) v.EndForcedRoute();
    for (auto& [id, e] : Events) e.Character->EndForcedRoute();
}

}  // namespace lumina::test
