// Interpreter commands on game data and the map: every condition of the conditional branch, switches,
// variables with their operands and limits, and teleports with the owners of the frames.
#include "interpreter/ScripterFixture.h"

#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"

#include <functional>
#include <limits>
#include <vector>

namespace lumina::test {
namespace {

using TArgs = std::vector<int32_t>;

// Holds runs a single condition in a fresh map event. The then-branch sets variable 90 to 1 and
// the else-branch sets it to 2, so the value read back tells which branch ran.
class ScripterDataTest : public ScripterTest {
protected:
    // Whether the branch with these condition arguments takes its body (checked against its else too).
    bool Holds(const TArgs& condition, std::string_view text = {})
    {
        // Clearing the map interpreter and the events keeps the previous condition's event from
        // running again.
        map.Clear();
        world.Events.clear();
        TLcfEventScriptList script;
        // The text operand carries the name for the actor-name condition; other kinds leave it
        // empty.
        script.Add(12010, 0, text, condition);
        // These operands set the single variable 90 to the constant 1.
        script.Add(10220, 1, {}, std::vector<int32_t>{0, 90, 0, 0, 0, 1});
        script.Add(10, 1, {});
        script.Add(22010, 0, {});
        script.Add(10220, 1, {}, std::vector<int32_t>{0, 90, 0, 0, 0, 2});
        script.Add(10, 1, {});
        script.Add(22011, 0, {});
        script.Add(0, 0, {});
        // The event starts on the next frame and finishes within it, since nothing in the script
        // waits.
        world.AddEvent(1, script).StartPending = true;
        map.RunFrame();
        const int32_t result = Var(90);
        // Any other value means neither branch ran, for instance because the condition ended the
        // script.
        EXPECT_TRUE(result == 1 || result == 2);
        // Reset so the next call cannot read this call's result.
        GameSystem->SetVariable(90, 0);
        return result == 1;
    }
};

// The state set up first lets each condition kind hold in one case and fail in another.
TEST_F(ScripterDataTest, EveryConditionKindHoldsAndFails)
{
    GameSystem->SetSwitch(3, true);
    GameSystem->SetVariable(4, 10);
    GameSystem->SetVariable(5, 10);
    // Timer slots 0 and 1 are what condition kinds 2 and 10 call timer 1 and timer 2.
    PartyInfo->SetTimer(0, 30);
    PartyInfo->SetTimer(1, 5);
    PartyInfo->Gold = 500;
    PartyInfo->GainItem(kSword, 1);
    PartyInfo->AddMember(1);
    TLcfgPlayerItem& actor = GamePlayer->ByID(1);
    actor.Level = 7;
    actor.HP = 40;
    actor.LearnSkill(2);
    // The dagger is only equipped, never gained, so the held-item case shows that equipment
    // counts.
    actor.SetEquipmentRaw(0, kDagger);
    actor.SetStateTurns(3, 2);
    // Facing left is value 3 in the direction condition; 10001 names the hero.
    world.Hero.Facing = dirLeft;
    // Vehicle operand n matches vehicle kind n + 1, so operand 1 holds here and operand 0 does
    // not.
    world.VehicleKind = 2;
    struct TCase {
        const char* Name;
        TArgs Args;
        bool Expected;
        const char* Text = "";
    };
    const TCase cases[] = {
        {"switch on", {0, 3, 0}, true},
        {"switch on, is off", {0, 3, 1}, false},
        {"switch off", {0, 4, 1}, true},
        {"variable = constant", {1, 4, 0, 10, 0}, true},
        {"variable = constant, differs", {1, 4, 0, 11, 0}, false},
        {"variable >= variable", {1, 4, 1, 5, 1}, true},
        {"variable <= constant", {1, 4, 0, 9, 2}, false},
        {"variable > constant", {1, 4, 0, 9, 3}, true},
        {"variable < constant", {1, 4, 0, 10, 4}, false},
        {"variable != constant", {1, 4, 0, 3, 5}, true},
        {"variable, unknown comparison", {1, 4, 0, 10, 6}, false},
        {"timer 1 >= 30", {2, 30, 0}, true},
        {"timer 1 <= 29", {2, 29, 1}, false},
        {"gold >= 500", {3, 500, 0}, true},
        {"gold <= 499", {3, 499, 1}, false},
        {"item held", {4, kSword, 0}, true},
        {"item equipped counts as held", {4, kDagger, 0}, true},
        {"item not held", {4, kBuckler, 1}, true},
        {"item not held, is", {4, kSword, 1}, false},
        {"actor in party", {5, 1, 0}, true},
        {"actor not in party", {5, 2, 0}, false},
        {"actor name", {5, 1, 1}, true, "Actor1"},
        {"actor name differs", {5, 1, 1}, false, "Actor"},
        {"actor level", {5, 1, 2, 7}, true},
        {"actor level too low", {5, 1, 2, 8}, false},
        {"actor HP", {5, 1, 3, 40}, true},
        {"actor HP too low", {5, 1, 3, 41}, false},
        {"actor knows skill", {5, 1, 4, 2}, true},
        {"actor lacks skill", {5, 1, 4, 3}, false},
        {"actor equips item", {5, 1, 5, kDagger}, true},
        {"actor does not equip", {5, 1, 5, kSword}, false},
        {"actor holds state", {5, 1, 6, 3}, true},
        {"actor lacks state", {5, 1, 6, 4}, false},
        {"actor, unknown test", {5, 1, 7}, false},
        {"hero faces left", {6, 10001, 3}, true},
        {"hero does not face up", {6, 10001, 0}, false},
        {"facing out of range", {6, 10001, 7}, false},
        {"rides vehicle 2", {7, 1}, true},
        {"does not ride vehicle 1", {7, 0}, false},
        {"started by action", {8}, false},
        {"music has not ended", {9}, false},
        {"timer 2 <= 5", {10, 5, 1}, true},
        {"timer 2 >= 6", {10, 6, 0}, false},
        {"unknown kind", {11}, false},
        {"negative kind", {-1}, false},
    };
    for (const TCase& c : cases) EXPECT_EQ(Holds(c.Args, c.Text), c.Expected) << c.Name;
    // With no vehicle (kind 0), operand -1 would match by that offset, yet the condition fails.
    world.VehicleKind = 0;
    EXPECT_FALSE(Holds({7, -1})) << "no vehicle is not vehicle -1";
}

// An unknown actor or character stops the script with an error naming the event, page and line.
TEST_F(ScripterDataTest, ConditionsNamingWhatDoesNotExistFail)
{
    map.Clear();
    EXPECT_EQ(ErrorOf([&] { Holds({5, 99, 0}); }), "Eroe invalido.\nin map event 1, page 1, line index 0");
    EXPECT_EQ(ErrorOf([&] { Holds({6, 77, 0}); }), "Azione invalida.\nin map event 1, page 1, line index 0");
    // 10005 inside a common event names no event.
    TScriptWriter c;
    c.If({6, 10005, 0}).EndIf();
    // The common event is added with the flag true; the next frame runs it, as the error's
    // location shows.
    world.AddCommonEvent(1, c.Finish(), true);
    world.Events.clear();
    map.Clear();
    EXPECT_EQ(ErrorOf([&] { map.RunFrame(); }), "Azione invalida.\nin common event 1, line index 0");
}

// The operands are range kind, start, end and operation. Range kind 0 is one switch, 1 runs from
// start to end, and 2 is the switch whose number is held in a variable. Operation 0 turns switches
// on and 2 toggles them.
TEST_F(ScripterDataTest, SwitchesTakeOneARangeOrAVariablesNumber)
{
    // Variable 9 holds 12 for the variable-number case.
    GameSystem->SetVariable(9, 12);
    struct TCase {
        TArgs Args;
        std::vector<int> On;
    };
    const TCase cases[] = {
        {{0, 2, 0, 0}, {2}},
        {{1, 3, 5, 0}, {3, 4, 5}},
        {{2, 9, 0, 0}, {12}},
        {{1, 5, 3, 0}, {}},          // the end below the start: nothing
        {{0, 0, 0, 0}, {}},          // switch 0 does not exist
        {{0, 2, 0, 3}, {}},          // unknown operation
        {{3, 2, 2, 0}, {}},          // unknown range kind
    };
    for (const TCase& c : cases) {
        // Twenty switches are cleared before each case, so the scan below sees only this command's
        // work.
        GameSystem->Switches.assign(20, 0);
        const int refreshes = world.Refreshes;
        RunLine(10210, c.Args);
        std::vector<int> on;
        for (int n = 1; n <= GameSystem->SwitchCount(); ++n)
            if (Sw(n)) on.push_back(n);
        EXPECT_EQ(on, c.On) << c.Args[0] << " " << c.Args[1];
        EXPECT_EQ(world.Refreshes, refreshes + 1);  // a refresh even when nothing changed
    }
    GameSystem->Switches.assign(20, 0);
    GameSystem->SetSwitch(2, true);
    // Operation 2 toggles each switch in the range: switch 1 turns on and switch 2, on before,
    // turns off.
    RunLine(10210, {1, 1, 2, 2});
    EXPECT_TRUE(Sw(1));
    EXPECT_FALSE(Sw(2));
}

TEST_F(ScripterDataTest, RangesOfTwoBillionStopAtWhatTheGameHolds)
{
    // A range is cut to start at 1 and end at the maximum the game holds. The switch list grows to
    // that maximum and no further.
    RunLine(10210, {1, -5, 2'000'000'000, 0});
    EXPECT_EQ(GameSystem->SwitchCount(), TLcfgSystem::kMaxSwitches);
    EXPECT_TRUE(Sw(1));
    EXPECT_TRUE(Sw(TLcfgSystem::kMaxSwitches));
    RunLine(10220, {1, 1'999'999'990, 2'000'000'000, 0, 0, 5});
    EXPECT_LE(GameSystem->VariableCount(), TLcfgSystem::kMaxVariables);
    // A start at the smallest int32 begins at variable 1, so variables 1 to 3 become 8.
    RunLine(10220, {1, std::numeric_limits<int32_t>::min(), 3, 0, 0, 8});
    EXPECT_EQ(Var(1), 8);
    EXPECT_EQ(Var(3), 8);
}

// Operations 0 to 5 are set, add, subtract, multiply, divide and remainder. Results beyond
// ±999,999,999 become ±9,999,999 with their sign: 2,000,000,000 + 1 and 100,000 × 100,000 both
// give 9,999,999.
TEST_F(ScripterDataTest, VariableArithmeticIsDoneIn64BitsAndReplacedBeyondTheLimits)
{
    struct TCase {
        int32_t Start, Op, Operand, Expected;
    };
    const TCase cases[] = {
        {7, 4, 0, 7},                      // divided by 0 uses 1
        {7, 5, 0, 0},                      // remainder by 0 uses 1
        {-7, 4, 2, -3},                    // truncates toward zero
        {-7, 5, 2, -1},                    // the sign of the dividend
        {2'000'000'000, 1, 1, 9'999'999},
        {999'999'999, 1, 0, 999'999'999},
        {-999'999'999, 2, 1, -9'999'999},
        {100'000, 3, 100'000, 9'999'999},
        {std::numeric_limits<int32_t>::min(), 3, -1, 9'999'999},
        {std::numeric_limits<int32_t>::min(), 4, -1, 9'999'999},
        {5, 0, -3, -3},
        {5, 2, 7, -2},
        {5, 6, 7, 5},                      // unknown operation leaves it
    };
    for (const TCase& c : cases) {
        GameSystem->SetVariable(1, c.Start);
        // Variable 1 alone, with the case's operation and a constant operand.
        RunLine(10220, {0, 1, 0, c.Op, 0, c.Operand});
        EXPECT_EQ(Var(1), c.Expected) << c.Start << " op " << c.Op << " " << c.Operand;
    }
}

// The operand kind comes after the operation: 0 constant, 1 variable, 2 variable named by a
// variable, 4 item count, 5 actor field, 6 character field, 7 party counter, 8 enemy. A and B pick
// what is read.
TEST_F(ScripterDataTest, OperandsReadVariablesPartyActorsCharactersAndCounters)
{
    GameSystem->SetVariable(10, 11);
    GameSystem->SetVariable(11, 42);
    PartyInfo->GainItem(kSword, 3);
    PartyInfo->Gold = 321;
    PartyInfo->SetTimer(0, 12);
    PartyInfo->SetTimer(1, 34);
    PartyInfo->AddMember(2);
    PartyInfo->BattleCount = 5;
    PartyInfo->EscapeCount = 2;
    GameSystem->GameSaveCount = 4;
    // Actor fields 10 to 14 read equipment slots 0 to 4, so field 10 gives the sword and field 13
    // the helm.
    TLcfgPlayerItem& actor = GamePlayer->ByID(2);
    actor.Level = 9;
    actor.HP = 17;
    actor.SetEquipmentRaw(0, kSword);
    actor.SetEquipmentRaw(3, kHelm);
    world.Hero.MapID = 6;
    world.Hero.X = 8;
    world.Hero.Y = 3;
    // Facing right reads back as 6, its number on a keypad.
    world.Hero.Facing = dirRight;
    struct TCase {
        const char* Name;
        int32_t Kind, A, B, Expected;
    };
    const TCase cases[] = {
        {"constant", 0, -5, 0, -5},
        {"variable", 1, 10, 0, 11},
        {"variable of a variable", 2, 10, 0, 42},
        {"item held", 4, kSword, 0, 3},
        {"item equipped", 4, kSword, 1, 1},
        {"item, other field", 4, kSword, 2, 0},
        {"actor level", 5, 2, 0, 9},
        {"actor HP", 5, 2, 2, 17},
        {"actor slot 0", 5, 2, 10, kSword},
        {"actor slot 3", 5, 2, 13, kHelm},
        {"actor, other field", 5, 2, 15, 0},
        {"hero map", 6, 10001, 0, 6},
        {"hero x", 6, 10001, 1, 8},
        {"hero y", 6, 10001, 2, 3},
        {"hero facing as a pad direction", 6, 10001, 3, 6},
        {"hero, other field", 6, 10001, 6, 0},
        {"gold", 7, 0, 0, 321},
        {"timer 1", 7, 1, 0, 12},
        {"party size", 7, 2, 0, 1},
        {"saves", 7, 3, 0, 4},
        {"battles", 7, 4, 0, 5},
        {"escapes", 7, 7, 0, 2},
        {"timer 2", 7, 9, 0, 34},
        {"other counter", 7, 10, 0, 0},
        {"no enemy", 8, 1, 0, 0},
        {"unknown operand", 9, 1, 0, 0},
    };
    for (const TCase& c : cases) {
        // Start at -1, so a read of 0 is told apart from no write at all.
        GameSystem->SetVariable(1, -1);
        RunLine(10220, {0, 1, 0, 0, c.Kind, c.A, c.B});
        EXPECT_EQ(Var(1), c.Expected) << c.Name;
    }
}

TEST_F(ScripterDataTest, RandomOperandsAreDrawnPerVariableWithinTheirBounds)
{
    // Variables 1 to 200 each get their own draw between 3 and 10.
    RunLine(10220, {1, 1, 200, 0, 3, 10, 3});
    bool all = true, differ = false;
    for (int n = 1; n <= 200; ++n) {
        all = all && Var(n) >= 3 && Var(n) <= 10;
        // differ shows the draws are not one value copied to every variable.
        differ = differ || Var(n) != Var(1);
    }
    EXPECT_TRUE(all);
    EXPECT_TRUE(differ);
    // The widest span does not overflow; results beyond the limits are replaced.
    RunLine(10220, {1, 1, 200, 0, 3, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()});
    for (int n = 1; n <= 200; ++n)
        EXPECT_TRUE(std::abs(Var(n)) <= 999'999'999 || std::abs(Var(n)) == 9'999'999) << Var(n);
}

// Teleports by the map interpreter happen in the same frame. A move to another map drops the
// frame's owner, and a parallel interpreter only schedules.
TEST_F(ScripterDataTest, TeleportsOfTheMapInterpreterHappenAtOnceAndForgetOwnersOnAnotherMap)
{
    TScriptWriter w;
    // First a teleport within the current map 1, to (4, 5) with facing 2.
    w.Add(10810, {1, 4, 5, 2}).Add(11610, {2, 1, 1, 0, 0});
    StartEvent(w);
    map.RunFrame();
    EXPECT_EQ(world.Scheduled, (std::vector<TTeleportCall>{{1, 4, 5, 2}}));
    EXPECT_EQ(world.Performed, 1);
    EXPECT_EQ(map.TopFrame().OwnerEventID, 1);  // the same map keeps the owner
    map.Clear();
    world.Events.clear();
    // Variables 1 to 3 hold map 3 and position (7, 8) for the teleport by variables.
    GameSystem->SetVariable(1, 3);
    GameSystem->SetVariable(2, 7);
    GameSystem->SetVariable(3, 8);
    TScriptWriter v;
    v.Add(10830, {1, 2, 3}).Wait(1);
    TTestEvent& e = StartEvent(v);
    map.RunFrame();
    EXPECT_EQ(world.Scheduled.back(), (TTeleportCall{3, 7, 8, 0}));
    EXPECT_EQ(world.Hero.MapID, 3);
    EXPECT_EQ(map.TopFrame().OwnerEventID, 0);
    // The wait runs out on the new map, and the interpreter stops without ending the event it left
    // behind.
    RunFrames(6);
    EXPECT_FALSE(map.IsRunning());
    EXPECT_EQ(e.Ended, 0);  // the old map's event is not touched
    // A parallel interpreter only schedules.
    TLcfgRegularScripter parallel(world);
    TScriptWriter p;
    p.Add(10810, {9, 1, 1});
    parallel.Start(p.Finish(), 0);
    parallel.RunFrame();
    EXPECT_EQ(world.Scheduled.back(), (TTeleportCall{9, 1, 1, 0}));
    EXPECT_EQ(world.Performed, 2);
}

}  // namespace
}  // namespace lumina::test
