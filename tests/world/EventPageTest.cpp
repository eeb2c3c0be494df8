// Run-time map events: the page chosen from the game state, what a page change copies, starts,
// touches and the strict lookups.
#include "world/EventWorld.h"

#include <stdexcept>
#include <string>

namespace lumina {
namespace {

using test::EventWorld;

// Page 2 carries the condition under test; page 1 has none.
TEST_F(EventWorld, EachConditionAloneAndCombined)
{
    // Each case edits page 2's condition, sets the switches, variables and party through state,
    // and names the page ID expected to be active after entering.
    struct Case {
        const char* name;
        std::function<void(TLcfEventCondition&)> condition;
        std::function<void(TLcfgSystem&, TLcfgPartyInfo&)> state;
        int page;
    };
    auto none = [](TLcfgSystem&, TLcfgPartyInfo&) {};
    // Builds a variable condition from an operator code, a value and a variable ID (2 by default).
    // As the case names show, codes 0 to 5 mean =, >=, <=, >, < and !=, and code 7 always passes.
    auto variable = [](int op, int32_t value, int32_t id = 2) {
        return [=](TLcfEventCondition& c) {
            c.ConditionFlags = ecVariable;
            c.VariableID = id;
            c.VariableCompare = op;
            c.VariableValue = value;
        };
    };
    // Sets variable 2, the one read by the variable helper's default ID.
    auto var2is = [](int32_t v) { return [=](TLcfgSystem& s, TLcfgPartyInfo&) { s.SetVariable(2, v); }; };
    // The timer cases read whole seconds as frames / 60, and the condition holds while that is at
    // most the limit. For example, 59 frames is 0 s and holds for limit 0, and 60 frames is 1 s
    // and fails. For a limit of 2, 179 frames is 2 s and holds, while 180 frames is 3 s and fails.
    const Case cases[] = {
        {"switch A on", [](auto& c) { c.ConditionFlags = ecSwitchA; c.SwitchAID = 4; },
         [](auto& s, auto&) { s.SetSwitch(4, true); }, 2},
        {"switch A off", [](auto& c) { c.ConditionFlags = ecSwitchA; c.SwitchAID = 4; }, none, 1},
        {"switch B on", [](auto& c) { c.ConditionFlags = ecSwitchB; c.SwitchBID = 5; },
         [](auto& s, auto&) { s.SetSwitch(5, true); }, 2},
        {"switch beyond the list reads off", [](auto& c) { c.ConditionFlags = ecSwitchA; c.SwitchAID = 500; },
         none, 1},
        {"A and B, only A on", [](auto& c) { c.ConditionFlags = ecSwitchA | ecSwitchB; c.SwitchAID = 4; c.SwitchBID = 5; },
         [](auto& s, auto&) { s.SetSwitch(4, true); }, 1},
        {"A and B both on", [](auto& c) { c.ConditionFlags = ecSwitchA | ecSwitchB; c.SwitchAID = 4; c.SwitchBID = 5; },
         [](auto& s, auto&) { s.SetSwitch(4, true); s.SetSwitch(5, true); }, 2},
        {"= holds", variable(0, 7), var2is(7), 2},
        {"= fails", variable(0, 7), var2is(8), 1},
        {">= holds on equal", variable(1, 7), var2is(7), 2},
        {">= fails", variable(1, 7), var2is(6), 1},
        {"<= holds", variable(2, 7), var2is(-3), 2},
        {"<= fails", variable(2, 7), var2is(8), 1},
        {"> fails on equal", variable(3, 7), var2is(7), 1},
        {"> holds", variable(3, 7), var2is(8), 2},
        {"< fails on equal", variable(4, 7), var2is(7), 1},
        {"< holds", variable(4, 7), var2is(6), 2},
        {"!= holds", variable(5, 7), var2is(6), 2},
        {"!= fails", variable(5, 7), var2is(7), 1},
        {"operator 7 passes", variable(7, 7), var2is(-100), 2},
        {"variable beyond the list reads 0", variable(0, 0, 999), none, 2},
        {"variable beyond the list is not 1", variable(0, 1, 999), none, 1},
        {"item held", [](auto& c) { c.ConditionFlags = ecItem; c.ItemID = 9; },
         [](auto&, auto& p) { p.GainItem(9, 1); }, 2},
        {"item not held", [](auto& c) { c.ConditionFlags = ecItem; c.ItemID = 9; },
         [](auto&, auto& p) { p.GainItem(8, 1); }, 1},
        {"actor in the party", [](auto& c) { c.ConditionFlags = ecActor; c.ActorID = 2; },
         [](auto&, auto& p) { p.PartyMembers = {1, 2}; }, 2},
        {"actor not in the party", [](auto& c) { c.ConditionFlags = ecActor; c.ActorID = 3; },
         [](auto&, auto& p) { p.PartyMembers = {1, 2}; }, 1},
        {"timer 1 at 59 frames is 0 s", [](auto& c) { c.ConditionFlags = ecTimer1; c.Timer1Seconds = 0; },
         [](auto&, auto& p) { p.Timer1Frames = 59; }, 2},
        {"timer 1 at 60 frames is 1 s", [](auto& c) { c.ConditionFlags = ecTimer1; c.Timer1Seconds = 0; },
         [](auto&, auto& p) { p.Timer1Frames = 60; }, 1},
        {"timer 2 at most 2 s", [](auto& c) { c.ConditionFlags = ecTimer2; c.Timer2Seconds = 2; },
         [](auto&, auto& p) { p.Timer2Frames = 179; }, 2},
        {"timer 2 above 2 s", [](auto& c) { c.ConditionFlags = ecTimer2; c.Timer2Seconds = 2; },
         [](auto&, auto& p) { p.Timer2Frames = 180; }, 1},
        {"switch and variable, variable fails",
         [](auto& c) { c.ConditionFlags = ecSwitchA | ecVariable; c.SwitchAID = 4; c.VariableID = 2; c.VariableCompare = 0; c.VariableValue = 1; },
         [](auto& s, auto&) { s.SetSwitch(4, true); }, 1},
        {"switch, variable, item and actor all hold",
         [](auto& c) { c.ConditionFlags = ecSwitchA | ecVariable | ecItem | ecActor; c.SwitchAID = 4; c.VariableID = 2;
                       // Variable 2 must equal 1, item 9 must be held and actor 1 must be in the
                       // party, in addition to switch 4.
                       c.VariableCompare = 0; c.VariableValue = 1; c.ItemID = 9; c.ActorID = 1; },
         [](auto& s, auto& p) { s.SetSwitch(4, true); s.SetVariable(2, 1); p.GainItem(9, 1); p.PartyMembers = {1}; }, 2},
    };
    // Every case rebuilds the world from scratch, so no switch, variable, item or event carries
    // over from an earlier case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only 10 switches and 10 variables exist, so switch 500 and variable 999 fall beyond the
        // lists. The cases expect such a switch to read off and such a variable to read 0.
        system.Switches.assign(10, 0);
        system.Variables.assign(10, 0);
        party.Clear();
        // Event 1 is rebuilt each time, so page 2 starts from an empty condition before the case
        // fills it in.
        file.MapEvents.Clear();
        TLcfEventItem& e = MapEvent(1, 4, 4);
        c.condition(Page(e, 2).Condition);
        c.state(system, party);
        // Enter is called after the state is set, so the page choice sees that state.
        Enter();
        EXPECT_EQ(Event(1).ActivePageID(), c.page);
    }
}

// The page chosen is the highest-numbered page whose condition holds. When no page holds, the
// event has no page and becomes passable.
TEST_F(EventWorld, HighestPageFirstAndNoPageIsPassable)
{
    TLcfEventItem& three = MapEvent(1, 4, 4);
    Page(three, 2);
    // The hero enters with switch 1 off, so page 3 fails. Page 4 has no condition and wins over
    // both pages 2 and 3.
    Page(three, 3).Condition.ConditionFlags = ecSwitchA;  // switch 1, off
    Page(three, 4);
    // Event 2 has only page 1, and that page needs switch 3, which is off at entry, so the event
    // has no active page.
    TLcfEventItem& none = MapEvent(2, 5, 4);
    none.Pages.ByID(1).Condition.ConditionFlags = ecSwitchB;
    none.Pages.ByID(1).Condition.SwitchBID = 3;
    none.Pages.ByID(1).Layer = 1;
    Enter();
    EXPECT_EQ(Event(1).ActivePageID(), 4);
    EXPECT_EQ(Event(1).Trigger(), etActionKey);

    TLcfgEventItem& empty = Event(2);
    EXPECT_EQ(empty.ActivePageID(), 0);
    EXPECT_EQ(empty.Trigger(), etNoTrigger);
    EXPECT_TRUE(empty.Through);
    // The hero walks onto it like onto any free tile.
    PlaceHero(6, 4);
    // The hero at (6,4) steps left onto the pageless event at (5,4).
    EXPECT_TRUE(hero.Body.CanMove(6, 4, 5, 4));
    // It neither moves, starts nor updates.
    empty.Start();
    EXPECT_FALSE(empty.StartPending);
    // StopCount does not change over a frame, so the event is not being updated.
    const int stop = empty.StopCount;
    RunFrame();
    EXPECT_EQ(empty.StopCount, stop);

    // The switch comes on: the page appears and the event is an obstacle again.
    system.SetSwitch(3, true);
    // Pages are chosen again only on RefreshAll. Setting the switch alone does not change the
    // page.
    events.RefreshAll();
    EXPECT_EQ(empty.ActivePageID(), 1);
    EXPECT_FALSE(empty.Through);
    EXPECT_FALSE(hero.Body.CanMove(6, 4, 5, 4));
}

TEST_F(EventWorld, APageChangeCopiesTheLookAndMovement)
{
    TLcfEventItem& e = MapEvent(1, 4, 4);
    TLcfEventPageItem& second = Page(e, 2);
    second.Condition.ConditionFlags = ecSwitchA;
    second.CharSetName = "Villager";
    second.CharSetIndex = 5;
    second.Direction = dirLeft;
    second.Pattern = 0;
    second.SemiTransparent = 1;
    second.MoveType = mtRoute;
    second.MoveFrequency = 5;
    second.Layer = 2;
    second.OverlapForbidden = 1;
    second.AnimationType = atFixedGraphic;
    second.MoveSpeed = 6;
    second.MoveRoute.Commands = Route({1});
    Enter();
    TLcfgEventItem& ev = Event(1);
    // The fixture enters map 3, and the event keeps its map position (4,4).
    EXPECT_EQ(ev.MapID, 3);
    EXPECT_EQ(ev.X, 4);
    EXPECT_EQ(ev.StopLimit, FrequencyWait(3));  // page 1: fixed, frequency 3
    // These route and run flags are set by hand so the test can see what the page change resets.
    ev.PageRouteIndex = 1;
    ev.RouteThrough = true;
    ev.StartPending = ev.Executing = true;

    system.SetSwitch(1, true);
    events.RefreshAll();
    EXPECT_EQ(ev.ActivePageID(), 2);
    EXPECT_EQ(ev.CharSetName, "Villager");
    EXPECT_EQ(ev.CharSetIndex, 5);
    EXPECT_EQ(ev.Direction, dirLeft);
    EXPECT_EQ(ev.Facing, dirLeft);
    EXPECT_EQ(ev.Pattern, 0);  // fixed graphic takes the page's frame
    // SemiTransparent 1 maps to a Transparency of 3.
    EXPECT_EQ(ev.Transparency, 3);
    EXPECT_EQ(ev.MoveFrequency, 5);
    EXPECT_EQ(ev.Layer, 2);
    EXPECT_TRUE(ev.OverlapForbidden);
    // The fixed-graphic animation also fixes the direction.
    EXPECT_TRUE(ev.DirectionFixed);
    EXPECT_EQ(ev.MoveSpeed, 6);
    // With a route move type, the wait is half the frequency wait: FrequencyWait(5) / 2.
    EXPECT_EQ(ev.StopLimit, FrequencyWait(5) / 2);
    EXPECT_EQ(ev.PageRouteIndex, 0);  // the old page's route differs
    EXPECT_TRUE(ev.Through);          // from RouteThrough
    EXPECT_FALSE(ev.StartPending);
    EXPECT_FALSE(ev.Executing);

    // Refreshing onto the same page changes nothing.
    ev.Direction = dirUp;
    events.RefreshAll();
    EXPECT_EQ(ev.Direction, dirUp);
}

// During a step, the new page's direction is held back. The route index is reset only when the
// route's command codes change.
TEST_F(EventWorld, ThePageDirectionWaitsForAStepAndTheRouteIndexStaysOnTheSameRoute)
{
    TLcfEventItem& e = MapEvent(1, 4, 4);
    // Page 1's route has two commands (2 and 3), so it matches page 2's route in length but not in
    // codes.
    e.Pages.ByID(1).MoveRoute.Commands = Route({2, 3});
    TLcfEventPageItem& second = Page(e, 2);
    second.Condition.ConditionFlags = ecSwitchA;
    second.Direction = dirRight;
    second.MoveType = mtRandom;
    second.MoveFrequency = 4;
    second.MoveRoute.Commands = Route({0, 1});  // the same number of commands, other codes
    TLcfEventPageItem& third = Page(e, 3);
    third.Condition.ConditionFlags = ecSwitchB;
    third.Condition.SwitchBID = 2;
    third.MoveRoute.Commands = Route({0, 1});
    Enter();
    TLcfgEventItem& ev = Event(1);
    // A nonzero MoveRemain marks the event as partway through a step.
    ev.MoveRemain = 128;  // in a step
    ev.PageRouteIndex = 1;
    system.SetSwitch(1, true);
    events.RefreshAll();
    EXPECT_EQ(ev.Direction, dirDown);  // unchanged during a step
    EXPECT_EQ(ev.PageRouteIndex, 0);
    const int wait = FrequencyWait(4);
    // With a random move type, the wait is FrequencyWait(4) times 3, 4, 5 or 6 fifths, one of
    // which is picked at random.
    EXPECT_TRUE(ev.StopLimit == 3 * wait / 5 || ev.StopLimit == 4 * wait / 5 || ev.StopLimit == 5 * wait / 5 ||
                ev.StopLimit == 6 * wait / 5)
        << ev.StopLimit;

    // Pages 2 and 3 have the same route codes {0, 1}, so the index of 1 set here should carry over
    // to page 3.
    ev.PageRouteIndex = 1;
    system.SetSwitch(2, true);
    events.RefreshAll();
    EXPECT_EQ(ev.ActivePageID(), 3);
    EXPECT_EQ(ev.PageRouteIndex, 1);  // same codes: the route goes on
}

TEST_F(EventWorld, StartRequestsTheScriptAndTurnsTowardTheHero)
{
    // For each trigger, animation and script shape, the case says whether Start queues the script
    // and whether the event turns to face the hero.
    struct Case {
        const char* name;
        int trigger;
        uint8_t animation;
        int commands;  // -1: an empty block with no line at all
        bool active;
        bool pending;
        bool faces;
    };
    const Case cases[] = {
        {"action key", etActionKey, atNormal, 1, true, true, true},
        {"hero touch", etHeroTouch, atStepping, 1, true, true, true},
        {"automatic start keeps its facing", etAutoStart, atNormal, 1, true, true, false},
        {"parallel keeps its facing", etParallel, atNormal, 1, true, true, false},
        {"fixed direction keeps its facing", etActionKey, atFixedDirection, 1, true, true, false},
        {"spinning keeps its facing", etActionKey, atSpin, 1, true, true, false},
        {"only the end line never starts", etActionKey, atNormal, 0, true, false, false},
        {"no line at all never starts", etActionKey, atNormal, -1, true, false, false},
        {"an erased event never starts", etActionKey, atNormal, 1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        file.MapEvents.Clear();
        TLcfEventPageItem& p = MapEvent(1, 4, 4).Pages.ByID(1);
        p.Trigger = static_cast<uint8_t>(c.trigger);
        p.AnimationType = c.animation;
        p.Direction = dirUp;
        // With 0 commands, SetScript leaves only the end line. With -1, the script block is
        // emptied entirely.
        if (c.commands >= 0) SetScript(p.Script, c.commands);
        else p.Script.Clear();
        Enter();
        TLcfgEventItem& ev = Event(1);
        // Active false stands for an erased event.
        ev.Active = c.active;
        // The hero at (7,5) is three tiles right of the event at (4,4) and one tile below it, so
        // the horizontal side wins and the event faces right.
        PlaceHero(7, 5);  // to the right
        ev.Start();
        EXPECT_EQ(ev.StartPending, c.pending);
        // Executing is set together with StartPending, and both stay off together when the start
        // is refused.
        EXPECT_EQ(ev.Executing, c.pending);
        EXPECT_EQ(ev.Direction, dirUp);  // the direction is kept in every case
        EXPECT_EQ(ev.Facing, c.faces ? dirRight : dirUp);
    }
}

// Start through the list addresses events by index. A second start on an event that is already
// pending only overwrites StartedByAction.
TEST_F(EventWorld, APendingStartIsNotRepeatedAndTheListTellsWhoWaits)
{
    TLcfEventPageItem& p = MapEvent(1, 4, 4).Pages.ByID(1);
    SetScript(p.Script, 2);
    MapEvent(2, 6, 6);
    Enter();
    EXPECT_FALSE(list.AnyStartPending());
    // The hero at (4,2) is straight above event 1 at (4,4), so the first start turns the event up.
    PlaceHero(4, 2);
    list.Start(0, true);
    EXPECT_TRUE(list.AnyStartPending());
    EXPECT_TRUE(Event(1).StartedByAction);
    EXPECT_EQ(Event(1).Facing, dirUp);
    PlaceHero(2, 4);
    // The hero now stands to the left at (2,4). The start is refused because one is already
    // pending, so the event does not turn, yet StartedByAction takes the new false value.
    list.Start(0, false);
    EXPECT_EQ(Event(1).Facing, dirUp);  // already pending: no second turn
    EXPECT_FALSE(Event(1).StartedByAction);
    EXPECT_EQ(list.Trigger(0), etActionKey);
    // Event 2 keeps its default page, whose trigger is the action key.
    EXPECT_EQ(list.Trigger(1), etActionKey);
}

// Lookups outside the list throw std::runtime_error with a fixed message, and a failed Add leaves
// the count unchanged.
TEST_F(EventWorld, StrictLookupsAndMissingMapEvents)
{
    MapEvent(1, 4, 4);
    Enter();
    // Returns the what() text of a thrown std::runtime_error, or "none" when nothing is thrown.
    auto message = [](auto&& f) {
        try {
            f();
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("none");
    };
    EXPECT_EQ(message([&] { events.ByID(2); }), "Azione invalida.");
    // Only one event exists, so index 1 is past the end.
    EXPECT_EQ(message([&] { events.ByIndex(1); }), "Azione invalida.");
    EXPECT_EQ(message([&] { list.At(-1); }), "Azione invalida.");
    // The map has no event 9 to add.
    EXPECT_EQ(message([&] { events.Add(9); }), "Azione invalida.");
    EXPECT_EQ(events.Count(), 1);
    TLcfgCommonEvent common;
    // A newly built common-event list has no items, so index 0 is already out of range, and it
    // gets its own message.
    EXPECT_EQ(message([&] { common.ByIndex(0); }), "Azione Speciale invalida.");
}

}  // namespace
}  // namespace lumina
