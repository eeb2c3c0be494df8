// Common events at run time: parallel interpreters, automatic starts and the saved list.
#include "world/LGD_CmnEvent.h"

#include "data/DataBaseObj.h"
#include "state/LGD_System.h"
#include "world/LGD_Event.h"

#include <utility>
#include <vector>

namespace lumina {

namespace {

// Zero when no common event table is loaded, so Reset then sizes the list to nothing and
// CompleteList adds nothing.
int DatabaseCommonEvents() { return LcfCommonEvent ? LcfCommonEvent->Count() : 0; }

// The database record of a run-time item, or null when the database has none with its ID.
const TLcfCommonEventItem* RecordOf(const TLcfgCommonEventItem& item)
{
    // Looked up by ID rather than by position, so an item carried over from a saved list still
    // finds its own record, or null.
    return LcfCommonEvent ? LcfCommonEvent->Find(item.ID) : nullptr;
}

bool SwitchConditionHolds(const TLcfCommonEventItem& record)
{
    // A record without a switch condition always passes; with one, a missing system state reads as
    // switch off.
    return !record.SwitchCondition || (GameSystem && GameSystem->GetSwitch(record.SwitchID));
}

}  // namespace

void TLcfgCommonEventItem::Clear()
{
    TCatalogItem::Clear();
    Interpreter.Clear();
}

const TCatalogLayout& TLcfgCommonEventItem::Layout() const
{
    using T = TLcfgCommonEventItem;
    static const TCatalogLayout layout{
        CustomChunk<&T::LoadInterpreter, &T::SaveInterpreter>(1),
    };
    return layout;
}

void TLcfgCommonEvent::SetRunnerFactory(TScriptRunnerFactory factory)
{
    factory_ = std::move(factory);
    AttachAll();
}

void TLcfgCommonEvent::AttachAll()
{
    for (TLcfgCommonEventItem& item : *this) item.Interpreter.Attach(factory_);
}

void TLcfgCommonEvent::Reset()
{
    SetCount(DatabaseCommonEvents());
    AttachAll();
}

void TLcfgCommonEvent::LoadFromStream(TStream& stream)
{
    const int32_t databaseCount = LcfSystem ? LcfSystem->SaveCount : 0;
    try {
        // An unset or different count skips the read entirely, and the list keeps whatever Reset
        // or earlier loads left.
        if (SavedDatabaseCount && SavedDatabaseCount() == databaseCount) TCatalogOf::LoadFromStream(stream);
    } catch (...) {
        // The list is completed and attached even when reading fails, and only then does the error
        // pass on, so callers keep a usable list.
        CompleteList();
        throw;
    }
    CompleteList();
}

void TLcfgCommonEvent::CompleteList()
{
    const int n = DatabaseCommonEvents();
    // Add runs for every database ID 1..n after loading, so common events missing from an older
    // save still get items.
    for (int32_t id = 1; id <= n; ++id) Add(id);
    AttachAll();
}

void TLcfgCommonEvent::RunParallel(TLcfgCommonEventItem& item)
{
    const TLcfCommonEventItem* record = RecordOf(item);
    if (!record || !SwitchConditionHolds(*record) || record->Trigger != ctParallel) return;
    TScriptRunner* runner = item.Interpreter.Runner();
    if (!runner) return;
    // A finished runner restarts the script from its first line, so a parallel common event loops
    // while its switch holds.
    if (!runner->IsRunning()) runner->Start(record->Script, 0);
    runner->RunFrame();
}

bool TLcfgCommonEvent::WouldAutoStart(const TLcfgCommonEventItem& item) const
{
    const TLcfCommonEventItem* record = RecordOf(item);
    return record && SwitchConditionHolds(*record) && record->Trigger == ctAutoStart &&
           ScriptHasCommands(record->Script);
}

TLcfgCommonEventItem* TLcfgCommonEvent::FirstAutoStart() const
{
    // Only the first match is returned; a later automatic common event waits until this one no
    // longer qualifies.
    for (TLcfgCommonEventItem& item : *this)
        if (WouldAutoStart(item)) return &item;
    return nullptr;
}

void TLcfgCommonEvent::RunAllParallel()
{
    // By index: running scripts never add or remove items.
    for (int i = 0; i < Count(); ++i) RunParallel(*Items(i));
}

}  // namespace lumina
