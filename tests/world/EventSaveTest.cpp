// Saved states of map events and common events: byte-for-byte round trips with and without an
// interpreter, the save-count rules, common events at run time, the world state and the dump.
#include "data/ChunkBytes.h"
#include "data/DataBaseObj.h"
#include "world/EventWorld.h"
#include "world/WorldState.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace lumina {
namespace {

using test::EventWorld;
using test::TTestRunner;
using test::kAnyCommand;

// Event 1 walks a three-command route. Event 2 is a parallel event with a two-command script. Both
// exist on the map before each test.
class EventSaves : public EventWorld {
protected:
    EventSaves()
    {
        TLcfEventItem& walker = MapEvent(1, 4, 4);
        walker.Pages.ByID(1).MoveType = mtRoute;
        walker.Pages.ByID(1).MoveRoute.Commands = Route({1, 1, 2});
        TLcfEventPageItem& parallel = MapEvent(2, 8, 3).Pages.ByID(1);
        parallel.Trigger = etParallel;
        SetScript(parallel.Script, 2);
        Enter();
    }
    // Off the defaults in every field of its own, with an interpreter record as saved.
    void Disturb()
    {
        // Moves event 1 off its entered state in position, direction, pending start and route
        // index, so the save carries values that differ from a fresh entry.
        TLcfgEventItem& ev = Event(1);
        ev.X = 6;
        ev.Direction = dirLeft;
        ev.StartPending = true;
        ev.PageRouteIndex = 2;
        ev.StartedByAction = true;
        TMemoryStream cleared(Hex("00"));
        // Event 1 is given an interpreter record read from a single byte.
        Event(1).Interpreter.Load(cleared, 1);
        TMemoryStream interpreter(Hex("01 01 2A 00"));  // chunk 1 = 42
        Event(2).Interpreter.Load(interpreter, 4);
    }
};

TEST_F(EventSaves, TheEventChunkRoundTripsByteForByteWithOrWithoutAnInterpreter)
{
    Disturb();
    // Saves the whole event list and event 1 on its own, so the chunk IDs of one event can be
    // checked.
    const std::vector<uint8_t> bytes = events.SaveToBytes();
    const std::vector<uint8_t> first = events.ByIndex(0).SaveToBytes();
    const std::vector<int32_t> ids = ChunkIds(first);
    // Both events end with chunk 108, the interpreter record, after their own fields such as 101
    // to 103.
    for (int32_t id : {101, 102, 103}) EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    EXPECT_EQ(ids.back(), 108);
    EXPECT_EQ(ChunkIds(events.ByIndex(1).SaveToBytes()).back(), 108);

    // Kept as read without an interpreter.
    TLcfgEvent copy;
    // A fresh list with no interpreter keeps the interpreter bytes as they were read, so saving
    // again reproduces the input exactly.
    copy.SavedMapCount = [] { return 0; };
    LoadBytes(copy, bytes);
    EXPECT_EQ(copy.SaveToBytes(), bytes);
    EXPECT_EQ(copy.ByID(1).X, 6);
    EXPECT_EQ(copy.ByID(1).PageRouteIndex, 2);
    EXPECT_TRUE(copy.ByID(1).StartPending);
    EXPECT_EQ(copy.ByID(1).ActivePageID(), 1);

    // Read by the interpreter once one is wired, and written back the same.
    copy.SetRunnerFactory(Factory());
    ASSERT_EQ(runners.size(), 2u);
    EXPECT_EQ(runners[1]->record.Value, 42);
    EXPECT_EQ(copy.SaveToBytes(), bytes);
    // Wiring the factory before the load gives the same result.
    TLcfgEvent wired;
    wired.SavedMapCount = [] { return 0; };
    wired.SetRunnerFactory(Factory());
    LoadBytes(wired, bytes);
    EXPECT_EQ(runners.back()->record.Value, 42);
    EXPECT_EQ(wired.SaveToBytes(), bytes);

    // Without an interpreter, a fresh event writes no interpreter chunk of its own making.
    const std::vector<int32_t> fresh = ChunkIds(TLcfgEventItem(2).SaveToBytes());
    EXPECT_EQ(std::find(fresh.begin(), fresh.end(), 108), fresh.end());
}

// The saved event state is applied only when the hero's saved map count equals the map's save
// count. Otherwise the freshly entered events are kept.
TEST_F(EventSaves, AChangedMapKeepsWhatEnteringGave)
{
    Disturb();
    const std::vector<uint8_t> saved = state.SaveToBytes();  // the map state with its event chunk
    struct Case {
        const char* name;
        int32_t heroCount;
        int32_t mapCount;
        int x;
    };
    const Case cases[] = {
        {"unchanged map", 4, 4, 6},
        {"map written since", 4, 5, 4},
        {"older save", 5, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter();
        heroSavedMapCount = c.heroCount;
        file.MapSaveCount = c.mapCount;
        LoadBytes(state, saved);
        EXPECT_EQ(events.Count(), 2);
        EXPECT_EQ(Event(1).X, c.x);
        EXPECT_EQ(Event(1).StartPending, c.x == 6);
        EXPECT_EQ(Event(2).ActivePageID(), 1);
    }

    // A saved list naming an event the map lacks raises its error and leaves the entered events.
    Enter();
    file.MapEvents.Delete(2);
    heroSavedMapCount = file.MapSaveCount = 0;
    EXPECT_THROW(LoadBytes(state, saved), std::runtime_error);
    EXPECT_EQ(events.Count(), 2);
}

// Map pages are refreshed through RefreshMapEvents whenever the timer's shown second changes, not
// on every frame.
TEST_F(EventSaves, TimersRefreshPagesWhenTheyShowANewSecond)
{
    TLcfEventPageItem& late = Page(file.MapEvents.ByID(1), 2);
    late.Condition.ConditionFlags = ecTimer1;
    late.Condition.Timer1Seconds = 0;
    Enter();
    party.RefreshMapEvents = [this] { events.RefreshAll(); };
    // The timer is set to 1 second. After the start it reads 119 frames.
    party.SetTimer(0, 1);
    party.StartTimer(0, true, false);
    EXPECT_EQ(party.TimerFrames(0), 119);
    events.RefreshAll();
    EXPECT_EQ(Event(1).ActivePageID(), 1);
    int changedAt = 0;
    for (int update = 1; update <= 119 && !changedAt; ++update) {
        party.UpdateTimers();
        if (Event(1).ActivePageID() == 2) changedAt = update;
    }
    // 119 - 60 = 59 frames, which reads as 0 seconds, so page 2's timer condition first holds on
    // update 60.
    EXPECT_EQ(changedAt, 60);  // 59 frames left: 0 seconds
}

// Every event appears in the dump with its position, directions, page and run flags. An
// interpreter object is added only once runners exist.
TEST_F(EventSaves, TheDumpListsEveryEvent)
{
    Event(2).StartPending = true;
    Event(2).Executing = true;
    TJsonWriter j;
    j.BeginObject();
    events.WriteDump(j);
    j.EndObject();
    EXPECT_EQ(j.Text(),
              R"({"events":[{"id":1,"x":4,"y":4,"direction":2,"facing":2,"page":1,"pending":false,"running":false,"route_forced":false,"route_done":false},)"
              R"({"id":2,"x":8,"y":3,"direction":2,"facing":2,"page":1,"pending":true,"running":true,"route_forced":false,"route_done":false}]})");

    // With interpreters, the parallel event shows its own; the other shows one only while it holds a script.
    events.SetRunnerFactory([]() -> std::unique_ptr<TScriptRunner> { return std::make_unique<TTestRunner>(); });
    auto runner = [this](int32_t id) { return dynamic_cast<TTestRunner*>(Event(id).Interpreter.Runner()); };
    ASSERT_NE(runner(2), nullptr);
    const auto dump = [this] {
        TJsonWriter d;
        d.BeginObject();
        events.WriteDump(d);
        d.EndObject();
        return d.Text();
    };
    // Event 1's entry closes with no interpreter while its runner is idle. Event 2 shows its
    // interpreter even while idle.
    EXPECT_THAT(dump(), testing::HasSubstr(R"("running":false,"route_forced":false,"route_done":false},{"id":2,)"));
    EXPECT_THAT(dump(), testing::HasSubstr(R"("running":true,"route_forced":false,"route_done":false,"interpreter":{"running":false,"line":0}}]})"));
    runner(2)->running = true;
    runner(2)->LineAt = 7;
    // Once event 1's runner is running, event 1's entry also gains an interpreter object with the
    // runner's line.
    runner(1)->running = true;
    runner(1)->LineAt = 2;
    EXPECT_THAT(dump(), testing::HasSubstr(R"("running":true,"route_forced":false,"route_done":false,"interpreter":{"running":true,"line":2}},{"id":2,)"));
    EXPECT_THAT(dump(), testing::HasSubstr(R"("running":true,"route_forced":false,"route_done":false,"interpreter":{"running":true,"line":7}}]})"));
}

// ---- Common events ----

class CommonEvents : public EventWorld {
protected:
    // The database save count and the hero's saved count are both 9, so saved common-event lists
    // are accepted by default. Records 1 to 5 cover a called event, two automatic starts and two
    // parallel events, some of them behind switches 4 and 5.
    CommonEvents()
    {
        database.SaveCount = 9;
        // LcfSystem points at this fixture's database for the test's duration and is cleared in
        // the destructor.
        LcfSystem = &database;
        auto record = [&](int32_t id, uint8_t trigger, int commands, int32_t switchId = 0) {
            TLcfCommonEventItem& r = commonRecords.Add(id);
            r.Trigger = trigger;
            SetScript(r.Script, commands);
            r.SwitchCondition = switchId != 0;
            r.SwitchID = switchId;
        };
        record(1, ctCalled, 2);
        record(2, ctAutoStart, 0);
        record(3, ctAutoStart, 1, 4);
        record(4, ctParallel, 2);
        record(5, ctParallel, 1, 5);
        common.SavedDatabaseCount = [this] { return heroSavedDatabaseCount; };
        // Reset builds the run-time items from commonRecords after the records exist.
        common.Reset();
    }
    ~CommonEvents() override { LcfSystem = nullptr; }

    TLcfSystem database;
    TLcfgCommonEvent common;
    int32_t heroSavedDatabaseCount = 9;
};

TEST_F(CommonEvents, AutomaticStartsNeedTheirSwitchATriggerOfThreeAndACommand)
{
    ASSERT_EQ(common.Count(), 5);
    // An automatic start needs the automatic-start trigger, its switch if it has one, and at least
    // one command beyond the end line.
    EXPECT_FALSE(common.WouldAutoStart(common.ByID(1)));  // only when called
    EXPECT_FALSE(common.WouldAutoStart(common.ByID(2)));  // only its end line
    EXPECT_FALSE(common.WouldAutoStart(common.ByID(3)));  // switch 4 off
    EXPECT_EQ(common.FirstAutoStart(), nullptr);
    system.SetSwitch(4, true);
    EXPECT_TRUE(common.WouldAutoStart(common.ByID(3)));
    EXPECT_EQ(common.FirstAutoStart(), &common.ByID(3));
    commonRecords.ByID(2).Script.Clear();  // an empty block has no command either
    EXPECT_FALSE(common.WouldAutoStart(common.ByID(2)));
}

TEST_F(CommonEvents, ParallelOnesRunInTheirOwnInterpretersWithNoOwner)
{
    // RunAllParallel does nothing while no factory is wired.
    common.RunAllParallel();  // nothing wired: nothing runs
    common.SetRunnerFactory(Factory());
    // One runner is made per common event, so runners[i] belongs to common event i + 1.
    ASSERT_EQ(runners.size(), 5u);
    common.RunAllParallel();
    common.RunAllParallel();
    // Common event 4 started once and then ran a frame on each call. It has no owner and 3 lines:
    // two commands plus the end line.
    EXPECT_EQ(runners[3]->Starts, 1);
    EXPECT_EQ(runners[3]->Frames, 2);
    EXPECT_EQ(runners[3]->Owner, 0);
    EXPECT_EQ(runners[3]->Lines, 3);
    EXPECT_EQ(runners[4]->Frames, 0);  // switch 5 off
    // The called and automatic-start events get no parallel frames.
    EXPECT_EQ(runners[0]->Frames + runners[1]->Frames + runners[2]->Frames, 0);
    system.SetSwitch(5, true);
    common.RunAllParallel();
    EXPECT_EQ(runners[4]->Frames, 1);
}

TEST_F(CommonEvents, TheSavedListIsTakenOnlyFromTheSameDatabase)
{
    TMemoryStream interpreter(Hex("01 01 2A 00"));
    // Common event 4 is given the same interpreter record used for map events.
    common.ByID(4).Interpreter.Load(interpreter, 4);
    common.Delete(5);
    // Common event 5 is deleted before the save, so the saved list holds only four items.
    const std::vector<uint8_t> saved = common.SaveToBytes();
    EXPECT_EQ(saved, Hex("04 01 00 02 00 03 00 04 01 04 01 01 2A 00 00"));

    TLcfgCommonEvent copy;
    copy.SavedDatabaseCount = [this] { return heroSavedDatabaseCount; };
    LoadBytes(copy, saved);
    // Loading fills in an item for every database common event, including event 5, which the saved
    // list lacks.
    EXPECT_EQ(copy.Count(), 5);  // every database common event has an item
    // After event 5 is added back to the original list, both lists save the same bytes.
    common.Add(5);
    EXPECT_EQ(copy.SaveToBytes(), common.SaveToBytes());

    // A saved database count of 8 differs from the database's 9, so the saved list is ignored and
    // every runner keeps an empty record.
    heroSavedDatabaseCount = 8;
    TLcfgCommonEvent other;
    other.SavedDatabaseCount = [this] { return heroSavedDatabaseCount; };
    other.SetRunnerFactory(Factory());
    LoadBytes(other, saved);
    EXPECT_EQ(other.Count(), 5);
    EXPECT_EQ(runners.back()->record.Value, 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(runners[runners.size() - 1 - static_cast<size_t>(i)]->record.Value, 0);

    // A list cut short raises its read error and still leaves an item per common event.
    heroSavedDatabaseCount = 9;
    TLcfgCommonEvent cut;
    cut.SavedDatabaseCount = [this] { return heroSavedDatabaseCount; };
    // The bytes are cut at 9, partway through the list. The load throws EReadError, and the list
    // is still filled to five items.
    EXPECT_THROW(LoadBytes(cut, std::vector<uint8_t>(saved.begin(), saved.begin() + 9)), EReadError);
    EXPECT_EQ(cut.Count(), 5);
}

TEST(WorldState, OwnsTheEventsAndCommonEventsAndServesTheirSections)
{
    TLcfCommonEvent records;
    records.SetCount(3);
    // Common events are built from the global LcfCommonEvent records, three here. The pointer is
    // cleared only after the inner scope has destroyed the save and its world.
    LcfCommonEvent = &records;
    {
        TLcfgSaveData save;
        auto owned = std::make_unique<TLcfgWorldState>();
        TLcfgWorldState& world = *owned;
        save.AttachWorld(std::move(owned));
        save.ResetGameState();
        EXPECT_EQ(world.CommonEvents().Count(), 3);
        // Section 114 is served by the common events and section 111 by the map.
        EXPECT_EQ(save.World()->Section(114), &world.CommonEvents());
        EXPECT_EQ(save.World()->Section(111), &world.Map());
        EXPECT_EQ(world.Map().EventList()->Count(), 0);
        EXPECT_FALSE(world.Hero().Hooks.CommonEventWouldStart());
        // Common event 2 becomes an automatic start with one command and no switch condition,
        // which is enough for the hero's hook to report a start.
        records.ByID(2).Trigger = ctAutoStart;
        records.ByID(2).Script.Add(kAnyCommand, 0, "");
        EXPECT_TRUE(world.Hero().Hooks.CommonEventWouldStart());
        int made = 0;
        // Setting the factory gives each of the three existing common events an interpreter right
        // away.
        world.SetRunnerFactory([&made]() -> std::unique_ptr<TScriptRunner> {
            ++made;
            return std::make_unique<TTestRunner>();
        });
        EXPECT_EQ(made, 3);
        // Resetting the game builds new items, and each of them gets an interpreter from the
        // stored factory, so the count rises to 6.
        save.ResetGameState();
        EXPECT_EQ(made, 6);  // a new game's items get interpreters too
    }
    LcfCommonEvent = nullptr;
}

}  // namespace
}  // namespace lumina
