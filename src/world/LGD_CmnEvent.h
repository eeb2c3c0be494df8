// Common events at run time: the own interpreter of a parallel common event, the test for an
// automatic one, and the saved list of them.
#pragma once

#include "data/LD_CmnEvent.h"
#include "world/ScriptSlot.h"

#include <cstdint>
#include <functional>

namespace lumina {

class TLcfgCommonEventItem : public TCatalogItem {
public:
    explicit TLcfgCommonEventItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    void Clear() override;
    const TCatalogLayout& Layout() const override;

    TScriptSlot Interpreter;

private:
    void LoadInterpreter(TStream& stream, int32_t length) { Interpreter.Load(stream, length); }
    bool SaveInterpreter(TStream& body) const { return Interpreter.Save(body); }
};

class TLcfgCommonEvent : public TCatalogOf<TLcfgCommonEventItem> {
public:
    TLcfgCommonEvent() : TCatalogOf(kInvalidCommonEvent) {}

    // The maker of the items' interpreters (existing items get theirs at once).
    void SetRunnerFactory(TScriptRunnerFactory factory);
    // The database save count the hero recorded when the game was saved; the saved list is taken only
    // when it equals the database's SaveCount. Unset: never taken.
    std::function<int32_t()> SavedDatabaseCount;

    // Items 1..N for the database's N common events, each with an empty interpreter.
    void Reset();
    // The saved list when the database is unchanged since the save; then, in every case (a list that
    // cannot be read too, before its error passes on), an item for every common event of the database.
    void LoadFromStream(TStream& stream) override;

    // Runs the common event's script in the item's interpreter when it is a parallel one whose switch
    // condition holds.
    void RunParallel(TLcfgCommonEventItem& item);
    // Whether the common event starts automatically now: its switch condition holds, its trigger is 3
    // and its script has a command.
    bool WouldAutoStart(const TLcfgCommonEventItem& item) const;
    // The first common event in ID order that would start automatically, or null.
    TLcfgCommonEventItem* FirstAutoStart() const;
    // RunParallel of every item in ID order.
    void RunAllParallel();

private:
    void AttachAll();
    // An item for every database common event, each with its interpreter.
    void CompleteList();

    TScriptRunnerFactory factory_;
};

}  // namespace lumina
