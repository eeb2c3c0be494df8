// The interpreter's flow: branches and cases, labels, loops and breaks, calls and their limit, waits, key
// input, the F10 key, where work comes from, the command budget, the message gates and script errors.
#include "interpreter/ScripterFixture.h"

#include <limits>
#include <vector>

namespace lumina::test {
namespace {

// Appends digit d to variable 1 (variable 1 := variable 1 × 10 + d).
TScriptWriter& Digit(TScriptWriter& w, int32_t d) { return w.Var(1, 3, 10).Var(1, 1, d); }

// For each switch state, variable 1 starts at 0 and collects digits. With switch 5 on, the branch
// adds 1 and skips the Else, then 3 gives 13. With it off, the Else adds 2, giving 23.
TEST_F(ScripterTest, ElseRunsOnlyWhenTheConditionFails)
{
    for (const bool on : {true, false}) {
        GameSystem->SetSwitch(5, on);
        GameSystem->SetVariable(1, 0);
        TScriptWriter w;
        // The condition holds when switch 5 is on, as the two expected results show.
        w.If({0, 5, 0});
        Digit(w, 1);
        w.Else();
        Digit(w, 2);
        w.EndIf();
        Digit(w, 3);
        RunEvent(w);
        EXPECT_EQ(Var(1), on ? 13 : 23) << on;
        // Clearing the events lets the next pass add event 1 to an empty list again.
        world.Events.clear();
    }
}

// Switch 1 is on and switch 2 is still off in the fresh state. The outer branch runs and the inner
// one falls to its Else (2). The line after the inner EndIf adds 3, and the outer Else (4) is
// skipped, so the result is 23. Each indent keeps its own branch result.
TEST_F(ScripterTest, NestedBranchesKeepOneResultPerIndent)
{
    GameSystem->SetSwitch(1, true);
    TScriptWriter w;
    w.If({0, 1, 0});
    w.If({0, 2, 0});
    Digit(w, 1);
    w.Else();
    Digit(w, 2);
    w.EndIf();
    Digit(w, 3);
    w.Else();
    Digit(w, 4);
    w.EndIf();
    RunEvent(w);
    EXPECT_EQ(Var(1), 23);
}

// The written value goes into result slot 0 while the script waits; the markers then pick the
// body, and the 9 after the end marker always runs. The 20140 markers match the value against each
// marker's constant: 1 picks constant 1, 4 picks constant 4, 2 picks none. For 20710 to 20712 the
// value 2 picks the third marker, whose constant is 4, so those markers are not chosen by
// constant.
TEST_F(ScripterTest, CaseMarkersRunTheBodyOfTheWrittenResult)
{
    struct TCase {
        std::vector<int32_t> Codes;
        int32_t Written;
        int32_t Expected;  // the digit of the body that runs, 0 none
    };
    const TCase cases[] = {
        {{20140, 20140, 20140}, 1, 2},
        {{20140, 20140, 20140}, 4, 3},  // the cancel case of a choice with cancel value 5
        {{20140, 20140, 20140}, 2, 0},
        {{20710, 20711, 20712}, 0, 1},
        {{20710, 20711, 20712}, 2, 3},
        {{20720, 20721}, 1, 2},
        {{20730, 20731}, 0, 1},
    };
    for (const TCase& c : cases) {
        GameSystem->SetVariable(1, 0);
        TScriptWriter w;
        // The wait holds the script one frame so the answer can be written before any marker is
        // reached.
        w.Wait(0);
        // Marker i gets constants[i], so constant 4 only ever sits on a third marker.
        const int32_t constants[] = {0, 1, 4};
        for (size_t i = 0; i < c.Codes.size(); ++i) {
            if (i == 0)
                w.Begin(c.Codes[i], {constants[i]});
            else
                w.Next(c.Codes[i], {constants[i]});
            Digit(w, static_cast<int32_t>(i + 1));
        }
        w.End(20141);
        Digit(w, 9);
        StartEvent(w);
        map.RunFrame();  // waits one frame
        // The handle writes the answer for indent 0, where the markers sit.
        map.ResultSlot(0)(static_cast<uint8_t>(c.Written));
        // Two frames carry the script past the wait and through to its end.
        RunFrames(2);
        // A body with digit d followed by the 9 gives d × 10 + 9, e.g. 29 for the second body;
        // when no body runs only the 9 remains.
        EXPECT_EQ(Var(1), c.Expected == 0 ? 9 : c.Expected * 10 + 9) << c.Codes[0] << " " << c.Written;
        world.Events.clear();
    }
}

// With no condition or choice before them, the Else block (22010) and the case with constant 0
// both skip their bodies, since a new frame's result slots hold no outcome (255). Only the final 3
// runs, so variable 1 ends at 3.
TEST_F(ScripterTest, OrphanElseAndCaseSkipTheirBodies)
{
    TScriptWriter w;
    w.Begin(22010);
    Digit(w, 1);
    w.End(22011);
    w.Begin(20140, {0});
    Digit(w, 2);
    w.End(20141);
    Digit(w, 3);
    RunEvent(w);
    EXPECT_EQ(Var(1), 3);
}

// A result handle is tied to the frame it was taken from. It writes there while that frame lives,
// and does nothing once the script has ended and the frame is gone.
TEST_F(ScripterTest, ResultHandlesWriteOnlyIntoTheFrameTheyWereMadeFor)
{
    TScriptWriter w;
    w.Wait(0);
    StartEvent(w);
    map.RunFrame();
    const TAnswerSlot slot = map.ResultSlot(2);
    slot(7);
    // Slot 2 got the 7, while slot 0, never written, still holds 255.
    EXPECT_EQ(map.TopFrame().BranchResults.at(2), 7);
    EXPECT_EQ(map.TopFrame().BranchResults.at(0), 255);  // new slots hold no outcome
    RunFrames(2);
    EXPECT_FALSE(map.IsRunning());
    EXPECT_NO_THROW(slot(3));  // the frame is gone: nothing is written
    // A frame that was cleared and reused is a new life: the old handle does not reach it.
    TLcfgScriptData frame;
    frame.BranchSlot(0) = 1;
    // The token reports expired() once Clear begins a new life for the same object, so a handle
    // made before the clear cannot write into it.
    auto life = frame.LifeToken();
    frame.Clear();
    EXPECT_TRUE(life.expired());
}

// Each case starts variable 1 at 0. A forward jump skips digit 1 (2). A backward jump repeats
// digit 1 while variable 1 < 111 (1, 11, 111). A jump to the missing label 9 is passed over, so
// both digits run (12). With label 1 written twice the jump lands on the first, and Jump(2) then
// skips digit 2 (1). No case leaves the script running.
TEST_F(ScripterTest, LabelsJumpForwardBackAndToTheFirstOfTwo)
{
    struct TCase {
        const char* Name;
        TScriptWriter Script;
        int32_t Expected;
    };
    std::vector<TCase> cases;
    {
        TScriptWriter w;
        w.Jump(1);
        Digit(w, 1);
        w.Label(1);
        Digit(w, 2);
        cases.push_back({"forward", w, 2});
    }
    {
        TScriptWriter w;
        w.Label(1);
        Digit(w, 1);
        w.If({1, 1, 0, 111, 4});  // variable 1 < 111
        w.Jump(1);
        w.EndIf();
        cases.push_back({"back", w, 111});
    }
    {
        TScriptWriter w;
        w.Jump(9);
        Digit(w, 1);
        w.Label(8);
        Digit(w, 2);
        cases.push_back({"missing", w, 12});
    }
    {
        TScriptWriter w;
        w.Jump(1);
        w.Label(1);
        Digit(w, 1);
        w.Jump(2);
        w.Label(1);
        Digit(w, 2);
        w.Label(2);
        cases.push_back({"duplicated", w, 1});
    }
    for (const TCase& c : cases) {
        GameSystem->SetVariable(1, 0);
        RunEvent(c.Script);
        EXPECT_EQ(Var(1), c.Expected) << c.Name;
        EXPECT_FALSE(map.IsRunning()) << c.Name;
        world.Events.clear();
    }
}

// The inner loop adds 1 to variable 1 and breaks at once. The outer loop adds 1 to variable 2 and
// breaks when it reaches 3, so three outer passes give 3 and 3, and variable 3 is set after the
// outer loop.
TEST_F(ScripterTest, BreakLeavesTheInnerLoopAndTheOuterOne)
{
    TScriptWriter w;
    w.Loop();
    w.Loop();
    // Var(n, 1, x) adds x, as Digit uses it, while Var(n, 0, x) sets the variable to x.
    w.Var(1, 1, 1);
    w.Break();
    w.EndLoop();
    w.Var(2, 1, 1);
    w.If({1, 2, 0, 3, 1});  // variable 2 >= 3
    w.Break();
    w.EndIf();
    w.EndLoop();
    w.Var(3, 0, 1);
    RunEvent(w);
    EXPECT_EQ(Var(1), 3);
    EXPECT_EQ(Var(2), 3);
    EXPECT_EQ(Var(3), 1);
}

// A break with no loop around it ends the script where it stands: digit 2 never runs, and the
// event's end is reported once.
TEST_F(ScripterTest, BreakOutsideALoopEndsTheScript)
{
    TScriptWriter w;
    Digit(w, 1);
    w.Break();
    Digit(w, 2);
    TTestEvent& e = RunEvent(w);
    EXPECT_EQ(Var(1), 1);
    EXPECT_FALSE(map.IsRunning());
    EXPECT_EQ(e.Ended, 1);
}

// The first break has no inner loop before it, yet it lands after the inner loop's end, not the
// outer one's. The inner body never runs (variable 2 stays 0) and variable 3 gets 7; the second
// break then leaves the outer loop, so variable 4 gets 1.
TEST_F(ScripterTest, BreakBeforeAnInnerLoopLandsAfterThatLoopsEnd)
{
    TScriptWriter w;
    w.Loop();
    w.Break();
    w.Loop();
    w.Var(2, 0, 9);
    w.EndLoop();
    w.Var(3, 0, 7);
    w.Break();
    w.EndLoop();
    w.Var(4, 0, 1);
    RunEvent(w);
    EXPECT_EQ(Var(2), 0);
    EXPECT_EQ(Var(3), 7);
    EXPECT_EQ(Var(4), 1);
}

// Each common event appends a digit before calling the next and another after it returns, and
// event 3 also waits one tenth. The first frame reaches 123 and stops in the wait with four frames
// stacked: map event 1 at the bottom, a common event owned by no map event (0) on top. Later
// frames let the wait pass and each call return, appending 4, 5, 6 and 7.
TEST_F(ScripterTest, CallsNestThreeDeepAndReturnInOrder)
{
    TScriptWriter c1, c2, c3;
    Digit(c1, 1).CallCommon(2);
    Digit(c1, 6);
    // The 1005 command with argument 3 enters common event 3, as the digit order 1, 2, 3 shows.
    Digit(c2, 2).Add(1005, {3});
    Digit(c2, 5);
    Digit(c3, 3).Wait(1);
    Digit(c3, 4);
    world.AddCommonEvent(1, c1.Finish());
    world.AddCommonEvent(2, c2.Finish());
    world.AddCommonEvent(3, c3.Finish());
    TScriptWriter w;
    w.CallCommon(1);
    Digit(w, 7);
    TTestEvent& e = RunEvent(w);
    EXPECT_EQ(Var(1), 123);
    ASSERT_EQ(map.Frames.Count(), 4);
    EXPECT_EQ(map.Frames.ByIndex(0).OwnerEventID, 1);
    EXPECT_EQ(map.TopFrame().OwnerEventID, 0);
    // Seven frames cover the six-frame wait of one tenth and the returns after it.
    RunFrames(7);
    EXPECT_EQ(Var(1), 1234567);
    EXPECT_FALSE(map.IsRunning());
    EXPECT_EQ(e.Ended, 1);
}

// Event 4's page 1 calls page 2 of the event named by 10005, which here resolves to event 4
// itself. Page 2 sets variable 1 to that event's X (5), and after the return page 1 appends 2,
// giving 52; the event ends once.
TEST_F(ScripterTest, ACallOfTheOwnEventsOtherPageKeepsTheOwner)
{
    TScriptWriter page1, page2;
    page1.Add(12330, {1, 10005, 2});
    Digit(page1, 2);
    page2.Add(10220, {0, 1, 0, 0, 6, 10005, 1});  // variable 1 := own event's X
    // Pages[2] gets the second script, so the event has a page 2 to call.
    world.AddEvent(4, page1.Finish()).Pages[2] = page2.Finish();
    world.Events[4].Character->X = 5;
    world.Events[4].StartPending = true;
    map.RunFrame();
    EXPECT_EQ(Var(1), 52);
    EXPECT_EQ(world.Events[4].Ended, 1);
}

// Common event 1 calls itself until the frame limit raises an error whose first line is kCallLimit
// and which names where the last call stood. The stack then holds 1001 frames: the map event's and
// those of the common events.
TEST_F(ScripterTest, CallsStopAtTheFrameLimitAndLookupsNameWhatIsMissing)
{
    TScriptWriter self;
    self.CallCommon(1);
    world.AddCommonEvent(1, self.Finish());
    TScriptWriter w;
    w.CallCommon(1);
    StartEvent(w);
    const std::string limit = ErrorOf([&] { map.RunFrame(); });
    EXPECT_EQ(limit.substr(0, limit.find('\n')), kCallLimit);
    EXPECT_NE(limit.find("in common event 1, line index 0"), std::string::npos) << limit;
    EXPECT_EQ(map.Frames.Count(), 1001);

    struct TCase {
        std::vector<int32_t> Args;
        const char* Message;
    };
    // Each argument list goes to a 12330 command in a fresh event 1. Each failed lookup raises its
    // own message with the event, page and line index.
    const TCase cases[] = {
        {{0, 99}, "Azione Speciale invalida.\nin map event 1, page 1, line index 0"},
        {{1, 99, 1}, "Azione invalida.\nin map event 1, page 1, line index 0"},
        {{1, 1, 9}, "Pagina dell'azione invalida\nin map event 1, page 1, line index 0"},
        {{2, 5, 6}, "Azione invalida.\nin map event 1, page 1, line index 0"},  // variables name event 0
    };
    for (const TCase& c : cases) {
        map.Clear();
        world.Events.clear();
        TLcfEventScriptList script;
        script.Add(12330, 0, {}, c.Args);
        script.Add(0, 0, {});
        world.AddEvent(1, script).StartPending = true;
        EXPECT_EQ(ErrorOf([&] { map.RunFrame(); }), c.Message);
    }
}

// Each case builds event 1 from the listed codes and indents, every line with arguments 0, 1, 0,
// 1. Indents outside 0..4096 are rejected with the value named. A lone line with no end line after
// it fails at index 1, just past the script's last line.
TEST_F(ScripterTest, BrokenScriptsFailWithWhereTheyBroke)
{
    struct TCase {
        std::vector<std::pair<int32_t, int32_t>> Lines;  // code, indent
        const char* Message;
    };
    const TCase cases[] = {
        {{{12010, -1}, {0, 0}}, "Script line indent -1 outside 0..4096\nin map event 1, page 1, line index 0"},
        {{{12010, 5000}, {0, 0}}, "Script line indent 5000 outside 0..4096\nin map event 1, page 1, line index 0"},
        {{{10220, 0}}, "script line index out of range\nin map event 1, page 1, line index 1"},
        {{{12010, 0}, {10, 1}}, "script line index out of range\nin map event 1, page 1, line index 0"},
        {{{12220, 0}, {10, 0}}, "script line index out of range\nin map event 1, page 1, line index 0"},
    };
    for (const TCase& c : cases) {
        map.Clear();
        world.Events.clear();
        TLcfEventScriptList script;
        for (const auto& [code, indent] : c.Lines) script.Add(code, indent, {}, std::vector<int32_t>{0, 1, 0, 1});
        world.AddEvent(1, script).StartPending = true;
        EXPECT_EQ(ErrorOf([&] { map.RunFrame(); }), c.Message);
    }
}

// A wait of t tenths lets the next command run 6 × t frames after the wait's own frame, and a wait
// of 0 still holds one frame: 0 → 1, 1 → 6, 10 → 60.
TEST_F(ScripterTest, WaitsCountTenthsOfASecondAndAtLeastOneFrame)
{
    struct TCase {
        int32_t Tenths;
        int Frames;  // frames after the wait's own frame until the next command runs
    };
    for (const TCase& c : {TCase{0, 1}, TCase{1, 6}, TCase{10, 60}}) {
        map.Clear();
        world.Events.clear();
        GameSystem->SetVariable(1, 0);
        TScriptWriter w;
        w.Wait(c.Tenths).Var(1, 0, 1);
        StartEvent(w);
        map.RunFrame();
        int frames = 0;
        // The cap of 1000 frames ends the loop if the command never runs.
        while (Var(1) == 0 && frames < 1000) {
            map.RunFrame();
            ++frames;
        }
        EXPECT_EQ(frames, c.Frames) << c.Tenths;
    }
    // Six times two billion tenths stays within the 32-bit counter.
    map.Clear();
    world.Events.clear();
    TScriptWriter w;
    w.Wait(2'000'000'000);
    StartEvent(w);
    map.RunFrame();
    // After its own frame the counter reads one below the int32 maximum, so six times two billion
    // did not wrap.
    EXPECT_EQ(map.WaitFrames, std::numeric_limits<int32_t>::max() - 1);
}

// The first frame starts the decision-key wait and updates the input once. Three more frames
// without the key keep variable 1 at 0, and the frame where the decision key is newly pressed ends
// the wait so the next command runs.
TEST_F(ScripterTest, AWaitForTheDecisionKeyEndsOnIt)
{
    TScriptWriter w;
    w.Add(11410, {0, 1}).Var(1, 0, 1);
    StartEvent(w);
    map.RunFrame();
    EXPECT_EQ(world.InputUpdates, 1);
    RunFrames(3);
    EXPECT_EQ(Var(1), 0);
    world.Triggered = InputBit(ibDecision);
    map.RunFrame();
    EXPECT_EQ(Var(1), 1);
}

// Each case runs one key input command writing variable 2, preset to -1 so any write shows. The
// second argument picks waiting for a key, where keys arrive on the second frame, or reading keys
// at once, where Triggered and Pressed are both set on the first frame. Up and down together give
// 4, as up alone does. Cancel with down gives 6, digits 3 and 7 give 17, and a key the arguments
// do not allow leaves 0.
TEST_F(ScripterTest, KeyInputAcceptsWhatItsArgumentsAllow)
{
    using A = std::vector<int32_t>;
    struct TCase {
        const char* Name;
        A Args;
        TInputSet Keys;
        int Dir4;
        int32_t Expected;
    };
    const TInputSet up = InputBit(ibUp), down = InputBit(ibDown), left = InputBit(ibLeft);
    const TInputSet digits37 = InputBit(ibDigit0 + 3) | InputBit(ibDigit0 + 7);
    const TCase cases[] = {
        {"5 args, up and down new", {2, 1, 1, 1, 1}, up | down, 0, 4},
        {"5 args, decision", {2, 1, 1, 1, 1}, InputBit(ibDecision), 0, 5},
        {"5 args, cancel", {2, 1, 1, 1, 1}, InputBit(ibCancel) | down, 0, 6},
        {"5 args, digits not allowed", {2, 1, 1, 1, 1}, digits37, 0, 0},
        {"9 args, digits 3 and 7", {2, 1, 0, 0, 0, 1, 1, 0, 0}, digits37, 0, 17},
        {"9 args, plus", {2, 1, 0, 0, 0, 1, 1, 0, 0}, InputBit(ibPlus), 0, 20},
        {"9 args, decimal point", {2, 1, 0, 0, 0, 1, 1, 0, 0}, InputBit(ibDecimal), 0, 24},
        {"10 args, shift", {2, 1, 1, 0, 0, 1, 0, 0, 0, 1}, InputBit(ibShift), 0, 7},
        {"10 args, up alone", {2, 1, 1, 0, 0, 1, 0, 0, 0, 1}, up, 0, 4},
        {"10 args, down not allowed", {2, 1, 1, 0, 0, 1, 0, 0, 0, 1}, down, 0, 0},
        {"14 args, four singles make the group", {2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}, left | up, 0, 4},
        {"14 args, digits", {2, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, digits37, 0, 17},
        {"held, digits 3 and 7", {2, 0, 0, 0, 0, 1, 0, 0, 0}, digits37, 0, 17},
        {"held, direction from Dir4", {2, 0, 1, 0, 0}, up | down, 8, 4},
        {"held, nothing", {2, 0, 1, 1, 1}, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        map.Clear();
        world.Events.clear();
        GameSystem->SetVariable(2, -1);
        TLcfEventScriptList script;
        script.Add(11610, 0, {}, c.Args);
        script.Add(0, 0, {});
        world.AddEvent(1, script).StartPending = true;
        const bool wait = c.Args[1] != 0;
        world.Triggered = wait ? 0 : c.Keys;
        world.Pressed = wait ? 0 : c.Keys;
        world.Dir4 = c.Dir4;
        map.RunFrame();
        if (wait) {
            EXPECT_EQ(Var(2), 0) << c.Name;  // the variable holds 0 on every frame of the wait
            EXPECT_TRUE(map.WaitingForKey) << c.Name;
            world.Triggered = c.Keys;
            map.RunFrame();
            // The wait stays on only in the cases where no allowed key came, those expecting 0.
            EXPECT_EQ(map.WaitingForKey, c.Expected == 0) << c.Name;
        }
        EXPECT_EQ(Var(2), c.Expected) << c.Name;
    }
}

// Variable 2 gets 5 from the decision key, and variable 3 gets the time waited in tenths: 10 after
// these 59 frames. The map's counter is then set to the maximum, but only a separate parallel
// interpreter runs below.
TEST_F(ScripterTest, ATimedKeyInputMeasuresTenthsOfASecond)
{
    TScriptWriter w;
    w.Add(11610, {2, 1, 0, 1, 0, 0, 0, 3, 1});
    StartEvent(w);
    map.RunFrame();
    RunFrames(58);
    world.Triggered = InputBit(ibDecision);
    map.RunFrame();  // 59 frames after the key input
    EXPECT_EQ(Var(2), 5);
    EXPECT_EQ(Var(3), 10);
    EXPECT_FALSE(map.KeyTiming);  // the script ended
    // The counter stops at its maximum instead of wrapping.
    map.KeyTiming = true;
    map.KeyCounter = std::numeric_limits<int32_t>::max();
    TLcfgRegularScripter parallel(world);
    TScriptWriter one;
    parallel.Start(one.Finish(), 0);
    parallel.KeyTiming = true;
    parallel.KeyCounter = std::numeric_limits<int32_t>::max();
    parallel.RunFrame();
    EXPECT_EQ(parallel.KeyCounter, std::numeric_limits<int32_t>::max());
}

// A key in a parallel key wait causes a refresh, and here the refresh restarts the interpreter
// with another script. The up key still writes 4 to variable 2, but the old script's next command
// never runs and the wait flag is cleared; the new script runs on the next frame.
TEST_F(ScripterTest, AKeyWaitRefreshesAndSurvivesBeingResetByTheRefresh)
{
    TLcfgRegularScripter parallel(world);
    TScriptWriter w;
    w.Add(11610, {2, 1, 1, 0, 0}).Var(1, 0, 1);
    parallel.Start(w.Finish(), 0);
    parallel.RunFrame();
    ASSERT_TRUE(parallel.WaitingForKey);
    // The page refresh resets this interpreter with another script (its event's page changed).
    TScriptWriter other;
    other.Var(4, 0, 4);
    world.OnRefresh = [&] { parallel.Start(other.Finish(), 0); };
    world.Triggered = InputBit(ibUp);
    parallel.RunFrame();
    world.OnRefresh = nullptr;
    EXPECT_EQ(Var(2), 4);
    EXPECT_EQ(Var(1), 0);
    EXPECT_FALSE(parallel.WaitingForKey);
    parallel.RunFrame();
    EXPECT_EQ(Var(4), 4);
    // A refresh from a command that empties the interpreter ends its frame's work at once.
    TScriptWriter sw;
    // Setting switch 3 causes a refresh that clears the interpreter, so the set of variable 5
    // after it never runs.
    sw.Switch(3, true).Var(5, 0, 5);
    parallel.Start(sw.Finish(), 0);
    world.OnRefresh = [&] { parallel.Clear(); };
    parallel.RunFrame();
    world.OnRefresh = nullptr;
    EXPECT_TRUE(Sw(3));
    EXPECT_EQ(Var(5), 0);
    EXPECT_FALSE(parallel.IsRunning());
}

// The common event called from event 1 holds in a key wait. F10 alone changes nothing for two
// frames. With test play on, each frame ends one frame of the stack: first the common event's,
// with event 1 not yet ended, then the map event's. Each of the two ends is counted once in
// HeroRouteEnds and in Closes.
TEST_F(ScripterTest, F10EndsOneFramePerFrameOnlyInTestPlay)
{
    TScriptWriter c;
    c.Add(11610, {2, 1, 1, 1, 1});
    world.AddCommonEvent(1, c.Finish());
    TScriptWriter w;
    w.CallCommon(1);
    TTestEvent& e = RunEvent(w);
    ASSERT_EQ(map.Frames.Count(), 2);
    ASSERT_TRUE(map.WaitingForKey);
    world.F10 = true;
    RunFrames(2);
    EXPECT_EQ(map.Frames.Count(), 2);
    world.TestPlayOn = true;
    map.RunFrame();
    EXPECT_EQ(map.Frames.Count(), 1);
    EXPECT_EQ(e.Ended, 0);
    map.RunFrame();
    EXPECT_FALSE(map.IsRunning());
    EXPECT_EQ(e.Ended, 1);
    EXPECT_EQ(world.HeroRouteEnds, 2);
    EXPECT_EQ(world.Closes, 2);
}

// Event 1, started by the action key, appends 1 before the automatic common event on switch 1
// appends 2, giving 12. The common event then turns switch 1 off, so it does not run again.
TEST_F(ScripterTest, APendingMapEventRunsBeforeAnAutomaticCommonEvent)
{
    GameSystem->SetSwitch(1, true);
    TScriptWriter c;
    Digit(c, 2).Switch(1, false);
    world.AddCommonEvent(1, c.Finish(), true).SwitchID = 1;
    TScriptWriter w;
    Digit(w, 1);
    TTestEvent& e = RunEvent(w, true);
    EXPECT_EQ(Var(1), 12);
    EXPECT_EQ(e.Ended, 1);
    // An inactive event's request is dropped.
    world.Events[1].Active = false;
    world.Events[1].StartPending = true;
    // The inactive event's pending start is cleared without running, so variable 1 stays 12.
    map.RunFrame();
    EXPECT_FALSE(world.Events[1].StartPending);
    EXPECT_EQ(Var(1), 12);
}

TEST_F(ScripterTest, StartedByActionIsTheFramesOwnCondition)
{
    for (const bool byAction : {true, false}) {
        map.Clear();
        world.Events.clear();
        TScriptWriter w;
        // If({8}) reads whether the running frame was started by the action key: variable 1 is 1
        // when it was, 2 otherwise.
        w.If({8}).Var(1, 0, 1).Else().Var(1, 0, 2).EndIf();
        RunEvent(w, byAction);
        EXPECT_EQ(Var(1), byAction ? 1 : 2);
    }
}

// The labelled loop never ends, so each frame stops at exactly 10000 commands. Steps adds up
// across frames (20000 after two), and a parallel interpreter has the same budget.
TEST_F(ScripterTest, OneFrameRunsExactlyTenThousandCommands)
{
    TScriptWriter w;
    w.Label(1).Var(1, 1, 1).Jump(1);
    StartEvent(w);
    map.RunFrame();
    EXPECT_EQ(map.Steps, 10000);
    map.RunFrame();
    EXPECT_EQ(map.Steps, 20000);
    TLcfgRegularScripter parallel(world);
    parallel.Start(w.Finish(), 0);
    parallel.RunFrame();
    EXPECT_EQ(parallel.Steps, 10000);
}

// A parallel script holding only its end line runs one command per frame and restarts instead of
// popping. Steps grows by one each frame while one frame stays, and its owner event 3 is never
// reported as ended.
TEST_F(ScripterTest, AParallelScriptRestartsOncePerFrameAndNeverPops)
{
    TLcfgRegularScripter parallel(world);
    TScriptWriter empty;
    parallel.Start(empty.Finish(), 3);
    world.AddEvent(3, empty.Finish());
    for (int i = 1; i <= 3; ++i) {
        parallel.RunFrame();
        EXPECT_EQ(parallel.Steps, i);
        EXPECT_EQ(parallel.Frames.Count(), 1);
    }
    EXPECT_EQ(world.Events[3].Ended, 0);
    // An owner that is gone or erased counts as inactive: the pass stops after one command.
    TScriptWriter loop;
    loop.Label(1).Var(1, 1, 1).Jump(1);
    parallel.Start(loop.Finish(), 8);
    parallel.RunFrame();
    EXPECT_EQ(Var(1), 0);
    // The one command is the label, so the loop's set never runs and Steps goes from 3 to 4.
    EXPECT_EQ(parallel.Steps, 4);
}

TEST_F(ScripterTest, ErasingTheOwnEventDeactivatesIt)
{
    TScriptWriter w;
    // The 12320 command clears the running event's Active flag.
    w.Add(12320);
    TTestEvent& e = RunEvent(w);
    EXPECT_FALSE(e.Active);
}

TEST_F(ScripterTest, CommentContinuationLinesAreSkipped)
{
    TScriptWriter w;
    // Only the 12410 command counts; the two 22410 lines after it are passed over without running.
    w.Add(12410).Add(22410).Add(22410);
    Digit(w, 1);
    RunEvent(w);
    EXPECT_EQ(Var(1), 1);
    EXPECT_EQ(map.Steps, 4);  // comment, two variable commands, end
}

// While the window shows, the 10810 command is held and schedules nothing; once the window is gone
// it schedules one entry.
TEST_F(ScripterTest, TheMessageGatesHoldCommandsBackWhileTheWindowShows)
{
    world.Showing = true;
    TScriptWriter w;
    w.Add(10810, {2, 3, 4});
    StartEvent(w);
    RunFrames(2);
    EXPECT_TRUE(world.Scheduled.empty());
    world.Closing = 3;  // a closing window no longer holds the map interpreter, but still gates teleports
    map.RunFrame();
    EXPECT_TRUE(world.Scheduled.empty());
    world.Showing = false;
    map.RunFrame();
    EXPECT_EQ(world.Scheduled.size(), 1u);
    // Message commands pass a closing window that keeps itself open.
    map.Clear();
    world.Events.clear();
    world.Showing = true;
    TScriptWriter m;
    m.Add(10120).Var(1, 0, 1);
    StartEvent(m);
    map.RunFrame();
    EXPECT_EQ(Var(1), 0);
    // Closing is still 3 from above; with KeepOpen set, the held 10120 command runs and variable 1
    // is set.
    world.KeepOpen = true;
    map.RunFrame();
    EXPECT_EQ(Var(1), 1);
}

// Pooled lines open the window before event 1's first command runs, so variable 1 stays 0, the
// interpreter waits for the message and the face flag is cleared. The first window shows "a" and
// "b". Once it starts closing, the next window shows "c", and the command runs only when nothing
// shows.
TEST_F(ScripterTest, PooledLinesOpenTheWindowBeforeAnyCommand)
{
    world.Pool = {"a", "b", "", "c"};
    TScriptWriter w;
    w.Var(1, 0, 1);
    StartEvent(w);
    GameSystem->FaceInMessage = true;
    map.RunFrame();
    EXPECT_EQ(world.WindowLines, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(map.WaitingForMessage);
    EXPECT_EQ(map.Wait(), TScriptWait::Message);
    EXPECT_FALSE(GameSystem->FaceInMessage);
    EXPECT_EQ(Var(1), 0);
    world.Closing = 1;
    map.RunFrame();
    EXPECT_EQ(world.WindowLines, (std::vector<std::string>{"c"}));
    world.Showing = false;
    map.RunFrame();
    EXPECT_EQ(Var(1), 1);
}

// The route wait holds the step for two frames while routes are pending. With the inn pending and
// the window still showing, the inn is not settled. It settles once the window is gone, which also
// clears the route wait and lets the step run.
TEST_F(ScripterTest, RouteAndInnWaitsHoldTheStep)
{
    TScriptWriter w;
    w.Wait(0).Var(1, 0, 1);
    StartEvent(w);
    map.RunFrame();
    map.WaitingForRoutes = true;
    world.RoutesPending = true;
    RunFrames(2);
    EXPECT_EQ(Var(1), 0);
    world.RoutesPending = false;
    world.Inn = true;
    world.Showing = true;
    world.Closing = 2;
    map.RunFrame();
    EXPECT_EQ(world.InnsSettled, 0);
    world.Showing = false;
    map.RunFrame();
    EXPECT_EQ(world.InnsSettled, 1);
    EXPECT_FALSE(map.WaitingForRoutes);
    EXPECT_EQ(Var(1), 1);
}

TEST_F(ScripterTest, AVehicleManoeuvreHoldsTheMapInterpreter)
{
    // While a vehicle is busy, the map interpreter runs nothing.
    world.VehicleBusy = true;
    TScriptWriter w;
    w.Var(1, 0, 1);
    StartEvent(w);
    map.RunFrame();
    EXPECT_EQ(Var(1), 0);
    world.VehicleBusy = false;
    map.RunFrame();
    EXPECT_EQ(Var(1), 1);
}

// Clear resets the executed-page flags, and the script is saved by a regular interpreter and
// loaded into the battle one. With no enemy alive nothing runs. With one alive the first command
// runs and an event check is requested. A route wait then holds the next step; once it ends the
// script finishes, and the frame end clears the input once.
TEST_F(ScripterTest, TheBattleInterpreterRunsOnlyWhileAnEnemyLives)
{
    TLcfgBattleScripter battle(world);
    battle.PageExecuted[4] = true;
    battle.Clear();
    EXPECT_FALSE(battle.PageExecuted[4]);
    TScriptWriter w;
    w.Var(1, 0, 1).Wait(0).Var(2, 0, 2);
    TLcfgRegularScripter loader(world);
    loader.Start(w.Finish(), 0);
    TMemoryStream bytes;
    loader.SaveToStream(bytes);
    bytes.Seek(0);
    battle.LoadFromStream(bytes);
    world.EnemyAlive = false;
    battle.RunFrame();
    EXPECT_EQ(Var(1), 0);
    world.EnemyAlive = true;
    battle.RunFrame();
    EXPECT_EQ(Var(1), 1);
    EXPECT_TRUE(world.EventCheckPending);
    battle.WaitingForRoutes = true;
    world.RoutesPending = true;
    battle.RunFrame();
    EXPECT_FALSE(world.EventCheckPending);  // the step waited
    world.RoutesPending = false;
    battle.RunFrame();
    EXPECT_EQ(Var(2), 2);
    EXPECT_FALSE(battle.IsRunning());
    EXPECT_EQ(world.InputClears, 1);  // its frame end clears the input
    // Pooled battle lines open the one-line window.
    bytes.Seek(0);
    // Reloading the same bytes with two pooled lines shows only "x" in the one-line window.
    battle.LoadFromStream(bytes);
    world.Pool = {"x", "y"};
    battle.RunFrame();
    EXPECT_EQ(world.WindowLines, std::vector<std::string>{"x"});
    EXPECT_TRUE(battle.WaitingForMessage);
}

// With a battle result check due and the battle escaped, the next frame ends the script before
// variable 2 is set.
TEST_F(ScripterTest, AnEscapedBattleEndsTheFrameThatChecksForIt)
{
    TScriptWriter c;
    c.Var(1, 0, 1);
    world.AddCommonEvent(1, c.Finish());
    TScriptWriter w;
    w.Wait(0).CallCommon(1).Var(2, 0, 2);
    StartEvent(w);
    map.RunFrame();
    map.BattleResultCheck = true;
    world.Escaped = true;
    map.RunFrame();
    EXPECT_FALSE(map.IsRunning());
    EXPECT_EQ(Var(2), 0);
}

}  // namespace
}  // namespace lumina::test
