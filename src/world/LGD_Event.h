// Map events at run time: the active page chosen from the game state, autonomous movement, the
// event-touch tests, start requests for the map interpreter, the own interpreter of a parallel page,
// and the list of them that the map state holds.
#pragma once

#include "data/LD_Event.h"
#include "platform/Json.h"
#include "world/LGD_Character.h"
#include "world/LGD_Map.h"
#include "world/ScriptSlot.h"

#include <cstdint>
#include <functional>

namespace lumina {

// Page triggers; kNoTrigger answers for an event without an active page.
enum TEventTrigger : int {
    etActionKey = 0,
    etHeroTouch = 1,
    etEventTouch = 2,
    etAutoStart = 3,
    etParallel = 4,
    etNoTrigger = 5,
};

// Move types of a page.
enum TEventMoveType : int {
    mtFixed = 0,
    mtRandom = 1,
    mtVertical = 2,
    mtHorizontal = 3,
    mtTowardHero = 4,
    mtAwayFromHero = 5,
    mtRoute = 6,
};

// Whether a script holds a command besides its end line (an empty block holds none).
bool ScriptHasCommands(const TLcfEventScriptList& script);

// Whether the page's conditions hold in the current game state.
bool PageConditionsHold(const TLcfEventCondition& condition);

class TLcfgEventItem : public TLcfgCharacter {
public:
    // Takes the map event with this ID from the current map (strict: "Azione invalida.").
    explicit TLcfgEventItem(int32_t id = 0);
    void Clear() override;
    const TCatalogLayout& Layout() const override;
    // The chunks, then the map event again and the page chosen again.
    void LoadFresh(TStream& stream) override;

    // The interpreter of a parallel page is made by `factory` (nothing when it is empty).
    void AttachRunner(const TScriptRunnerFactory& factory) { Interpreter.Attach(factory); }

    void RefreshPage();
    int ActivePageID() const { return Page ? Page->ID : 0; }
    int Trigger() const { return Page ? int{Page->Trigger} : int{etNoTrigger}; }
    // Asks the map interpreter to run the page script.
    void Start();
    bool TouchHere();
    bool TouchAhead();

    void DecideMove() override;
    void Update() override;
    void Move(int direction) override;
    void UpdateFacing() override;
    void Draw(TDuvizaBoard& board) override;

    // The dump's entry: id, x, y, direction, facing, page, pending, running.
    void WriteDump(TJsonWriter& j) const;

    const TLcfEventItem* MapEvent = nullptr;
    const TLcfEventPageItem* Page = nullptr;
    bool StartPending = false;
    int32_t PageRouteIndex = 0;
    bool StartedByAction = false;
    TScriptSlot Interpreter;

private:
    void ApplyPage(const TLcfEventPageItem& page);
    void LoadInterpreter(TStream& stream, int32_t length) { Interpreter.Load(stream, length); }
    bool SaveInterpreter(TStream& body) const { return Interpreter.Save(body); }
    // Whether the map interpreter runs a script now.
    bool MapScriptRunning() const;
};

// The run-time events of the current map in ID order.
class TLcfgEvent : public TCatalogOf<TLcfgEventItem> {
public:
    TLcfgEvent() : TCatalogOf(kInvalidEvent) {}

    // The map new events move on, and the maker of parallel pages' interpreters (existing events get
    // theirs at once).
    void SetWorld(TMapWorld* world) { world_ = world; }
    void SetRunnerFactory(TScriptRunnerFactory factory);
    // The hero's map save count as it was when the game was saved; the saved list is taken only when it
    // equals the map file's MapSaveCount. Unset: never taken.
    std::function<int32_t()> SavedMapCount;

    // The events leave the list but stay alive, inactive and with their scripts ended, until
    // ReleaseRetired: a parallel event's own script may rebuild the list (its command moved the hero to
    // another map) while that event is still updating.
    void Clear() override;
    // Frees the events the list let go of; called where no event is updating.
    void ReleaseRetired() { retired_.clear(); }
    // Find-or-create, wired to the world and the interpreter factory.
    TLcfgEventItem& Add(int32_t id);
    void RefreshAll();
    // The saved list replaces the events only when the map file is unchanged since the save; otherwise
    // the events keep the state entering the map gave them. A list that cannot be read (or names an
    // event the map lacks) raises its error and leaves the events as they were.
    void LoadFromStream(TStream& stream) override;
    // `events`: one entry per event in list order.
    void WriteDump(TJsonWriter& j) const;

private:
    void Attach(TLcfgEventItem& item) const;

    TMapWorld* world_ = nullptr;
    TScriptRunnerFactory factory_;
    std::vector<std::unique_ptr<TCatalogItem>> retired_;
};

// The event list as the map state sees it.
class TLcfgMapEvents : public TMapEventList {
public:
    explicit TLcfgMapEvents(TLcfgEvent& events) : events_(events) {}
    void Clear() override { events_.Clear(); }
    void Add(int32_t id) override { events_.Add(id); }
    int Count() const override { return events_.Count(); }
    TLcfgCharacter& At(int index) override { return events_.ByIndex(index); }
    int Trigger(int index) const override { return events_.ByIndex(index).Trigger(); }
    void Start(int index, bool byAction) override;
    bool AnyStartPending() const override;
    void RefreshAll() override { events_.RefreshAll(); }
    void LoadFromStream(TStream& stream) override { events_.LoadFromStream(stream); }
    void SaveToStream(TStream& stream) const override { events_.SaveToStream(stream); }

private:
    TLcfgEvent& events_;
};

}  // namespace lumina
