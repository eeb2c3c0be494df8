// Run-time map events in motion: the move types, the event-touch tests, the parallel page's
// interpreter and page changes made by the script it runs.
#include "world/EventWorld.h"

#include <set>

namespace lumina {
namespace {

using test::EventWorld;
using test::TTestRunner;

// An event on page 1 with this move type at (x, y), standing still with its wait used up.
class EventMoves : public EventWorld {
protected:
    TLcfgEventItem& Mover(int moveType, int x = 10, int y = 7, int frequency = 8)
    {
        TLcfEventPageItem& p = MapEvent(1, x, y).Pages.ByID(1);
        p.MoveType = static_cast<uint8_t>(moveType);
        p.MoveFrequency = frequency;
        p.Layer = 1;
        Enter();
        return Event(1);
    }
    void WallAround(int x, int y)
    {
        Wall(x, y - 1);
        Wall(x + 1, y);
        Wall(x, y + 1);
        Wall(x - 1, y);
    }
};

TEST_F(EventMoves, FixedEventsStayAndMoversStep)
{
    TLcfgEventItem& fixed = Mover(mtFixed);
    for (int i = 0; i < 30; ++i) RunFrame();
    EXPECT_EQ(fixed.X, 10);
    EXPECT_EQ(fixed.Y, 7);

    file.MapEvents.Clear();
    TLcfgEventItem& down = Mover(mtVertical);
    down.Direction = dirRight;
    down.DecideMove();
    EXPECT_EQ(down.Direction, dirDown);  // any direction but up or down becomes down
    EXPECT_EQ(down.Y, 8);
    EXPECT_EQ(down.MoveRemain, 256);
    EXPECT_EQ(down.StopLimit, FrequencyWait(8));

    file.MapEvents.Clear();
    TLcfgEventItem& side = Mover(mtHorizontal);
    side.Direction = dirUp;
    side.DecideMove();
    EXPECT_EQ(side.Direction, dirRight);
    EXPECT_EQ(side.X, 11);
}

TEST_F(EventMoves, ABlockedVerticalMoverTurnsAroundAfterItsWaitAndTwenty)
{
    TLcfgEventItem& ev = Mover(mtVertical, 10, 7, 6);  // wait 8
    Wall(10, 8);
    ev.Direction = dirDown;
    ev.StopCount = ev.StopLimit;
    ev.DecideMove();
    EXPECT_EQ(ev.Y, 7);
    EXPECT_EQ(ev.Direction, dirDown);  // the failed attempt leaves no trace
    ev.StopCount = FrequencyWait(6) + 19;
    ev.DecideMove();
    EXPECT_EQ(ev.Y, 7);
    ev.StopCount = FrequencyWait(6) + 20;
    ev.DecideMove();
    EXPECT_EQ(ev.Direction, dirUp);
    EXPECT_EQ(ev.Y, 6);
}

TEST_F(EventMoves, ABlockedRandomMoverRetriesUntilItsWaitAndSixty)
{
    TLcfgEventItem& ev = Mover(mtRandom, 10, 7, 6);
    WallAround(10, 7);
    const int wait = FrequencyWait(6);
    std::set<int> stops;
    for (int i = 0; i < 60; ++i) {
        ev.Direction = dirDown;
        ev.Facing = dirDown;
        ev.StopCount = wait + 59;
        ev.StopLimit = 0;
        ev.DecideMove();
        // A retry keeps direction and count; a pause draws a count below the limit 0, which is 0.
        stops.insert(ev.StopCount);
        if (ev.StopCount == wait + 59) {
            EXPECT_EQ(ev.Direction, dirDown);
            EXPECT_EQ(ev.Facing, dirDown);
        }
    }
    EXPECT_EQ(stops, (std::set<int>{0, wait + 59}));

    // From the wait and sixty on, a failed step restarts the count.
    int restarted = 0;
    for (int i = 0; i < 30; ++i) {
        ev.StopCount = wait + 60;
        ev.DecideMove();
        EXPECT_EQ(ev.StopCount, 0);
        if (ev.Direction != dirDown) ++restarted;
        ev.Direction = dirDown;
    }
    EXPECT_GT(restarted, 0);  // the turn stays this time
}

TEST_F(EventMoves, RandomPausesWithNoWaitAreZero)
{
    // Frequency 8 waits 0 frames: a pause sets the count to 0, never to a value drawn from an empty range.
    TLcfgEventItem& ev = Mover(mtRandom, 10, 7, 8);
    EXPECT_EQ(ev.StopLimit, 0);
    int pauses = 0;
    for (int i = 0; i < 100; ++i) {
        ev.MoveRemain = 0;
        ev.SetPosition(3, 10, 7);
        ev.StopCount = 3;
        ev.DecideMove();
        if (ev.MoveRemain == 0) {
            EXPECT_EQ(ev.StopCount, 0);
            ++pauses;
        }
    }
    EXPECT_GT(pauses, 0);
}

TEST_F(EventMoves, TowardAndAwayFromTheHero)
{
    struct Case {
        int moveType;
        int x;  // where the event ends up most of the time
    };
    for (const Case c : {Case{mtTowardHero, 9}, Case{mtAwayFromHero, 11}}) {
        SCOPED_TRACE(c.moveType);
        file.MapEvents.Clear();
        TLcfgEventItem& ev = Mover(c.moveType);
        PlaceHero(4, 7);
        int expected = 0;
        for (int i = 0; i < 100; ++i) {
            ev.SetPosition(3, 10, 7);
            ev.StopCount = ev.StopLimit;
            ev.DecideMove();
            if (ev.X == c.x && ev.Y == 7) ++expected;
        }
        // 8 in 10 decisions face the hero (or away), the rest turn at random or keep their direction.
        EXPECT_GE(expected, 70);
    }
}

TEST_F(EventMoves, TheOwnRouteRunsAndKeepsItsIndex)
{
    TLcfEventPageItem& p = MapEvent(1, 10, 7).Pages.ByID(1);
    p.MoveType = mtRoute;
    p.MoveFrequency = 8;
    p.MoveRoute.Commands = Route({1, 2});
    Enter();
    TLcfgEventItem& ev = Event(1);
    for (int i = 0; i < 40; ++i) RunFrame();
    // Four tiles at 16 frames each: right, down, right, down (the route repeats).
    EXPECT_GE(ev.X, 11);
    EXPECT_GE(ev.Y, 8);
    EXPECT_EQ(ev.X - 10 + ev.Y - 7, 3);
    EXPECT_FALSE(ev.RouteForced);
}

TEST_F(EventMoves, NoMovementWhileExecutingOrWhileAScriptRuns)
{
    TLcfgEventItem& ev = Mover(mtHorizontal);
    ev.Executing = true;
    ev.DecideMove();
    EXPECT_EQ(ev.X, 10);
    ev.Executing = false;
    state.MapScriptRunning = [] { return true; };
    ev.DecideMove();
    EXPECT_EQ(ev.X, 10);
    system.MessageEventsMove = true;
    ev.DecideMove();
    EXPECT_EQ(ev.X, 11);
}

TEST_F(EventMoves, AutomaticStartsRequestTheirScriptWhileStanding)
{
    TLcfEventPageItem& p = MapEvent(1, 10, 7).Pages.ByID(1);
    p.Trigger = etAutoStart;
    SetScript(p.Script, 1);
    TLcfEventPageItem& empty = MapEvent(2, 12, 7).Pages.ByID(1);
    empty.Trigger = etAutoStart;
    Enter();
    RunFrame();
    EXPECT_TRUE(Event(1).StartPending);
    EXPECT_FALSE(Event(1).StartedByAction);
    EXPECT_FALSE(Event(2).StartPending);  // only the end line: never
    EXPECT_TRUE(list.AnyStartPending());
}

TEST_F(EventMoves, TouchHereStartsAnEventTouchBelowOrAboveTheHero)
{
    struct Case {
        const char* name;
        int trigger;
        int layer;
        bool heroThere;
        bool script;
        bool heroRoute;
        bool starts;
    };
    const Case cases[] = {
        {"below the hero", etEventTouch, 0, true, false, false, true},
        {"above the hero", etEventTouch, 2, true, false, false, true},
        {"same level", etEventTouch, 1, true, false, false, false},
        {"hero touch is the hero's", etHeroTouch, 0, true, false, false, false},
        {"hero elsewhere", etEventTouch, 0, false, false, false, false},
        {"while a script runs", etEventTouch, 0, true, true, false, false},
        {"while the hero's route runs", etEventTouch, 0, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        file.MapEvents.Clear();
        TLcfEventPageItem& p = MapEvent(1, 10, 7).Pages.ByID(1);
        p.Trigger = static_cast<uint8_t>(c.trigger);
        p.Layer = static_cast<uint8_t>(c.layer);
        SetScript(p.Script, 1);
        Enter();
        TLcfgEventItem& ev = Event(1);
        PlaceHero(c.heroThere ? 10 : 11, 7);
        hero.Body.RouteForced = c.heroRoute;
        state.MapScriptRunning = [&] { return c.script; };
        ev.StopCount = 9;
        ev.StartedByAction = true;
        EXPECT_EQ(ev.TouchHere(), c.starts);
        EXPECT_EQ(ev.StartPending, c.starts);
        EXPECT_EQ(ev.StopCount, c.starts ? 0 : 9);
        EXPECT_EQ(ev.StartedByAction, !c.starts);
    }
}

TEST_F(EventMoves, AnEventPushingIntoTheHeroStartsOnlyOnTheSameLevel)
{
    for (const int layer : {1, 0}) {
        SCOPED_TRACE(layer);
        file.MapEvents.Clear();
        TLcfEventPageItem& p = MapEvent(1, 10, 7).Pages.ByID(1);
        p.Trigger = etEventTouch;
        p.Layer = static_cast<uint8_t>(layer);
        p.MoveType = mtRoute;
        p.MoveFrequency = 8;
        p.MoveRoute.Commands = Route({1});
        SetScript(p.Script, 1);
        Enter();
        PlaceHero(11, 7);
        hero.Body.Layer = 1;
        RunFrame();
        TLcfgEventItem& ev = Event(1);
        if (layer == 1) {
            EXPECT_EQ(ev.X, 10);  // the hero blocks the step
            EXPECT_TRUE(ev.StartPending);
            EXPECT_EQ(ev.Facing, dirRight);
        } else {
            EXPECT_EQ(ev.X, 11);  // below the hero it walks under it
            EXPECT_FALSE(ev.StartPending);
        }
    }
}

TEST_F(EventMoves, AParallelPageRunsInItsOwnInterpreter)
{
    TLcfEventItem& e = MapEvent(1, 10, 7);
    TLcfEventPageItem& p = e.Pages.ByID(1);
    p.Trigger = etParallel;
    SetScript(p.Script, 3);
    Enter();
    // No interpreter wired: nothing runs, nothing is pretended.
    RunFrame();
    EXPECT_FALSE(Event(1).Interpreter.HasRunner());
    EXPECT_FALSE(Event(1).StartPending);

    events.SetRunnerFactory(Factory());
    ASSERT_EQ(runners.size(), 1u);
    TTestRunner& runner = *runners[0];
    RunFrame();
    RunFrame();
    EXPECT_EQ(runner.Starts, 1);
    EXPECT_EQ(runner.Lines, 4);
    EXPECT_EQ(runner.Owner, 1);
    EXPECT_EQ(runner.Frames, 2);

    // Its script turns a switch that takes the page away in the middle of its own frame: the interpreter
    // is cleared, stays alive, and the event goes on with its new page.
    TLcfEventPageItem& next = Page(e, 2);
    next.Condition.ConditionFlags = ecSwitchA;
    next.Trigger = etActionKey;
    runner.OnFrame = [&] {
        system.SetSwitch(1, true);
        state.RefreshEvents();
        runner.record.Value = 7;  // the interpreter still works after being cleared
    };
    const int clears = runner.Clears;
    RunFrame();
    EXPECT_EQ(Event(1).ActivePageID(), 2);
    EXPECT_EQ(runner.Clears, clears + 1);
    EXPECT_FALSE(runner.IsRunning());
    runner.OnFrame = nullptr;
    RunFrame();
    EXPECT_EQ(runner.Frames, 3);  // an action-key page runs nothing by itself
}

// A parallel event's script that rebuilds the event list (the hero moved to another map) returns into
// an event and an interpreter that still live: both are let go of only when no event updates.
TEST_F(EventMoves, AParallelScriptThatRebuildsTheEventsOutlivesItsCommand)
{
    TLcfEventItem& e = MapEvent(1, 4, 4);
    Page(e, 1).Trigger = etParallel;
    MapEvent(2, 6, 6);
    Enter();
    events.SetRunnerFactory(Factory());
    TTestRunner& runner = *runners[0];
    bool gone = false;
    runner.Gone = &gone;
    TLcfgEventItem* old = &Event(1);
    runner.OnFrame = [&] { Enter(); };
    RunFrame();
    EXPECT_FALSE(gone);
    EXPECT_FALSE(runner.IsRunning());  // its script ended with the rebuild
    EXPECT_FALSE(old->Active);
    EXPECT_NE(&Event(1), old);
    EXPECT_EQ(events.Count(), 2);
    events.ReleaseRetired();
    EXPECT_TRUE(gone);
}

}  // namespace
}  // namespace lumina
