// Message commands run by the map interpreter into the real message window: continuation lines, the
// choices and number input that join a message or wait for it, answers reaching their cases, names of
// missing actors, and the commands on timers, gold, items, party members and the inn.
#include "data/DataBaseObj.h"
#include "data/LD_Vocabulary.h"
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "interpreter/ScripterFixture.h"
#include "platform/Process.h"
#include "state/LGD_PartyInfo.h"
#include "support/system/SystemGraphicBuilder.h"
#include "windows/GameWindows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace lumina::test {
namespace {

constexpr TInputSet kDecision = InputBit(ibDecision), kCancel = InputBit(ibCancel);
constexpr TInputSet kDown = InputBit(ibDown), kUp = InputBit(ibUp);

// Drives a real message window alongside the map interpreter.
class MessageCommands : public ScripterTest {
protected:
    // Installs the test's graphic, input and empty hooks in the globals, saving the process values
    // to restore later. The leader hook yields the first party member or 0, which \N[0] reads.
    MessageCommands()
    {
        FillSystemGraphic(graphic);
        SystemGraphic = &graphic;
        MultiInput = &input;
        savedProcess = Process();
        Process() = TProcessValues{};
        WindowHooks = TWindowHooks{};
        MessageHooks = TMessageHooks{};
        MessageHooks.PartyLeader = [] { return PartyInfo->PartySize() > 0 ? int32_t{PartyInfo->PartyMembers.front()} : 0; };
        MessageHooks.PartyGold = [] { return PartyInfo->Gold; };
        GameSystem->MessageAutoPosition = false;
        world.Window = &window;
    }
    // Takes the globals back, so later tests see none of this fixture's objects.
    ~MessageCommands() override
    {
        world.Window = nullptr;
        MessageHooks = TMessageHooks{};
        MultiInput = nullptr;
        SystemGraphic = nullptr;
        Process() = savedProcess;
    }

    // One frame in the field's order: the window, then the map interpreter; `keys` newly pressed.
    void Frame(TInputSet keys = 0)
    {
        // Keys are set only while the window updates; the map interpreter sees none of them.
        input.Triggered = input.Repeated = keys;
        window.Update();
        input.Triggered = input.Repeated = 0;
        map.RunFrame();
    }
    // Frames until the window waits for a choice or a number (at most 300).
    void UntilInput()
    {
        // Stops once the window shows with its cursor active and typing done (TypeWait 0), or
        // after 300 frames.
        for (int i = 0; i < 300 && !(window.IsShowing() && window.CursorActive && window.TypeWait == 0); ++i) Frame();
        ASSERT_TRUE(window.CursorActive) << "no choice or number input came up";
    }
    // Frames until the window has gone and the interpreter has stopped.
    void UntilDone()
    {
        for (int i = 0; i < 300 && (window.IsShowing() || map.IsRunning()); ++i) Frame();
    }
    int32_t NextLine() { return map.TopFrame().LineIndex; }

    TLcfSystemGraphic graphic{SharedFont(932)};
    TMultiInput input;
    TProcessValues savedProcess;
    TLcfMessageWindow window;
};

// A message of `lines` lines followed by choices (the first `choices` cases, then a cancel case when
// `cancelCase`) or by a number input.
TScriptWriter MessageThen(int lines, int choices, int32_t cancel, bool cancelCase)
{
    TScriptWriter s;
    s.Add(10110, {}, "Line 1");
    for (int i = 2; i <= lines; ++i) s.Add(20110, {}, "Line " + std::to_string(i));
    // {3, 7} asks for a three-digit number into variable 7, as the number test reads it.
    if (choices == 0) return s.Add(10150, {3, 7});
    s.Add(10140, {cancel}, "");
    for (int i = 0; i < choices; ++i) {
        if (i == 0)
            s.Begin(20140, {0}, "Choice 0");
        else
            s.Next(20140, {i}, "Choice " + std::to_string(i));
        s.Var(1, 0, 10 + i);
    }
    // The cancel case has constant 4 and sets variable 1 to 14.
    if (cancelCase) s.Next(20140, {4}).Var(1, 0, 14);
    return s.End(20141);
}

// A following choice or number joins the message only when everything fits in four lines. 2 lines
// + 2 choices, 3 + 1 choice and 3 + the number join; 3 + 2 choices and 4 + the number do not. With
// cancel 2 instead of 5, the same 3 + 1 script does not join.
TEST_F(MessageCommands, ChoicesAndNumbersJoinAMessageOnlyWhenTheyFit)
{
    struct TCase {
        const char* Name;
        int Lines, Choices;
        int32_t Cancel;
        bool CancelCase;
        bool Joins;
    };
    const TCase cases[] = {
        {"2 lines + 2 choices", 2, 2, 0, false, true},
        {"3 lines + 2 choices", 3, 2, 0, false, false},
        {"3 lines + 1 choice + cancel case (cancel 5)", 3, 1, 5, true, true},
        {"3 lines + 1 choice + cancel case (cancel 2)", 3, 1, 2, true, false},
        {"3 lines + number", 3, 0, 0, false, true},
        {"4 lines + number", 4, 0, 0, false, false},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        window.Hide();
        map.Clear();
        RunEvent(MessageThen(t.Lines, t.Choices, t.Cancel, t.CancelCase));
        ASSERT_TRUE(window.IsShowing());
        EXPECT_TRUE(map.WaitingForMessage);
        const int shownChoices = t.Joins ? t.Choices : 0;
        EXPECT_EQ(window.LineCount(), t.Lines + shownChoices);
        EXPECT_EQ(window.ItemCount, shownChoices);
        EXPECT_EQ(window.NumberDigits, t.Joins && t.Choices == 0 ? 3 : 0);
        // Joined: the input's line is passed; otherwise it is the next line and waits for the window.
        EXPECT_EQ(NextLine(), t.Lines + (t.Joins ? 1 : 0));
    }
}

// Three lines and two choices do not fit, so the choice command waits at index 3 until the
// decision key closes the message. The choices then open alone, and down then decision answers the
// second, setting 11.
TEST_F(MessageCommands, ChoicesAfterAFullMessageOpenOnceItHasClosed)
{
    RunEvent(MessageThen(3, 2, 0, false));
    for (int i = 0; i < 200 && !window.TypingDone(); ++i) Frame();
    Frame();
    EXPECT_EQ(NextLine(), 3);  // held back while the message shows
    Frame(kDecision);
    UntilInput();
    EXPECT_EQ(window.Lines, (std::vector<std::string>{"  Choice 0", "  Choice 1"}));
    Frame(kDown);
    Frame(kDecision);
    UntilDone();
    EXPECT_EQ(Var(1), 11);
}

// Cancel value 5 writes 4 and reaches the cancel case (14), cancel 2 answers the second choice
// (11), and cancel 0 ignores the key and keeps asking.
TEST_F(MessageCommands, AnswersRunTheirCase)
{
    struct TCase {
        const char* Name;
        int32_t Cancel;
        std::vector<TInputSet> Keys;
        int32_t Expected;  // variable 1; 0 when no case ran
        bool StillAsking;
    };
    const TCase cases[] = {
        {"first choice", 5, {kDecision}, 10, false},
        {"second choice", 5, {kDown, kDecision}, 11, false},
        {"cancel value 5 writes 4", 5, {kCancel}, 14, false},
        {"cancel value 2 answers the second", 2, {kCancel}, 11, false},
        {"cancel value 0 refuses the cancel", 0, {kCancel}, 0, true},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        window.Hide();
        map.Clear();
        GameSystem->SetVariable(1, 0);
        RunEvent(MessageThen(1, 2, t.Cancel, true));
        UntilInput();
        for (TInputSet key : t.Keys) Frame(key);
        if (!t.StillAsking) UntilDone();
        EXPECT_EQ(Var(1), t.Expected);
        EXPECT_EQ(window.IsShowing() && window.CursorActive, t.StillAsking);
    }
}

// \N[0] becomes the leader's name through the hook (actor 2 here), and \V[2] becomes −12. Up
// raises the first of three digits, giving 100, and then the command after the input sets variable
// 8.
TEST_F(MessageCommands, ContinuationLinesAndANumberInputReachTheVariable)
{
    TScriptWriter s;
    s.Add(10110, {}, "How many, \\N[0]?").Add(20110, {}, "Say \\V[2]").Add(10150, {3, 7}).Var(8, 0, 1);
    GameSystem->SetVariable(2, -12);
    PartyInfo->AddMember(2);
    RunEvent(s);
    EXPECT_EQ(window.Lines, (std::vector<std::string>{"How many, Actor2?", "Say -12"}));
    UntilInput();
    Frame(kUp);  // the first of three digits
    Frame(kDecision);
    UntilDone();
    EXPECT_EQ(Var(7), 100);
    EXPECT_EQ(Var(8), 1);
}

// The 10120 arguments become transparency, position, auto position and events moving; those of
// 10130 become the face index, right side and flip.
TEST_F(MessageCommands, OptionsAndFaceGoToTheGameState)
{
    TScriptWriter s;
    s.Add(10120, {1, 0, 1, 1}).Add(10130, {3, 1, 1}, "");
    RunEvent(s);
    EXPECT_EQ(GameSystem->MessageTransparent, 1);
    EXPECT_EQ(GameSystem->MessagePosition, 0);
    EXPECT_TRUE(GameSystem->MessageAutoPosition);
    EXPECT_TRUE(GameSystem->MessageEventsMove);
    EXPECT_EQ(GameSystem->FaceIndex, 3);
    EXPECT_EQ(GameSystem->FaceRight, 1);
    EXPECT_TRUE(GameSystem->FaceFlipped);
}

TEST_F(MessageCommands, NamingAMissingActorStopsWithTheActorListsMessage)
{
    // Actor 9 in \N[] does not exist, so the script stops with the actor list's message and names
    // map event 1.
    const std::string error = ErrorOf([&] { RunEvent(TScriptWriter().Add(10110, {}, "Hi \\N[9]")); });
    EXPECT_NE(error.find("Eroe invalido."), std::string::npos) << error;
    EXPECT_NE(error.find("map event 1"), std::string::npos) << error;
}

// Each case runs one command from the same start: member 1, 100 gold, timer 1 at 600 frames and
// running, two swords, and variables 4 = 2e9, 5 = −2e9, 6 = the sword and 7 = 1. Timers take
// seconds × 60 + 59 (5 → 359), clamped to 359999 and at 0. Gold stays within 0 and 9,999,999, and
// only the gold commands cause no refresh.
TEST_F(MessageCommands, TimersGoldItemsAndPartyChangeTheGame)
{
    struct TCase {
        const char* Name;
        int32_t Code;
        std::vector<int32_t> Args;
        std::function<int64_t()> Result;
        int64_t Expected;
        bool Refreshes;
    };
    auto timer1 = [] { return int64_t{PartyInfo->Timer1Frames}; };
    auto gold = [] { return int64_t{PartyInfo->Gold}; };
    auto swords = [] { return int64_t{PartyInfo->ItemCount(kSword)}; };
    const TCase cases[] = {
        {"timer set: seconds x 60 + 59", 10230, {0, 0, 5, 0, 0, 0}, timer1, 359, true},
        {"timer from a variable of 2e9: clamped", 10230, {0, 1, 4, 0, 0, 0}, timer1, 359'999, true},
        {"timer from a negative variable: 0", 10230, {0, 1, 5, 0, 0, 0}, timer1, 0, true},
        {"timer 2 started shown in battle", 10230, {1, 0, 0, 1, 1, 1},
         [] { return int64_t{PartyInfo->Timer2Running && PartyInfo->Timer2Shown && PartyInfo->Timer2InBattle}; }, 1, true},
        {"timer stopped", 10230, {2, 0, 0, 0, 0, 0}, [] { return int64_t{PartyInfo->Timer1Running}; }, 0, true},
        {"gold gained", 10310, {0, 0, 500}, gold, 600, false},
        {"gold lost", 10310, {1, 0, 30}, gold, 70, false},
        {"gold gained beyond the limit", 10310, {0, 1, 4}, gold, 9'999'999, false},
        {"a negative gain from a variable stops at 0", 10310, {0, 1, 5}, gold, 0, false},
        {"a negative loss from a variable stops at the limit", 10310, {1, 1, 5}, gold, 9'999'999, false},
        {"items gained", 10320, {0, 0, kSword, 0, 3}, swords, 5, true},
        {"items lost by variables", 10320, {1, 1, 6, 1, 4}, swords, 0, true},
        {"party member added", 10330, {0, 0, 3}, [] { return int64_t{PartyInfo->IsMember(3)}; }, 1, true},
        {"party member removed", 10330, {1, 1, 7}, [] { return int64_t{PartyInfo->IsMember(1)}; }, 0, true},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        map.Clear();
        PartyInfo->Clear();
        PartyInfo->AddMember(1);
        PartyInfo->Gold = 100;
        PartyInfo->Timer1Frames = 600;
        PartyInfo->Timer1Running = true;
        PartyInfo->GainItem(kSword, 2);
        GameSystem->SetVariable(4, 2'000'000'000);
        GameSystem->SetVariable(5, -2'000'000'000);
        GameSystem->SetVariable(6, kSword);
        GameSystem->SetVariable(7, 1);
        // The count before the command; the case passes if it rose exactly when a refresh is
        // expected.
        const int refreshes = world.Refreshes;
        TLcfEventScriptList script;
        script.Add(t.Code, 0, "", t.Args);
        script.Add(0, 0, "");
        TTestEvent& e = world.AddEvent(1, script);
        e.StartPending = true;
        map.RunFrame();
        EXPECT_EQ(t.Result(), t.Expected);
        EXPECT_EQ(world.Refreshes > refreshes, t.Refreshes);
    }
}

// In the field each party change refreshes the hero graphic and checks for game over, two of each.
// In battle the changes are passed to the battle instead, once as an add and once as a removal,
// and the game over count stays 2.
TEST_F(MessageCommands, PartyChangesRefreshTheHeroAndCheckForGameOverOnlyInTheField)
{
    PartyInfo->AddMember(1);
    RunEvent(TScriptWriter().Add(10330, {0, 0, 2}).Add(10330, {1, 0, 1}));
    EXPECT_EQ(PartyInfo->PartyMembers, (std::vector<uint16_t>{2}));
    EXPECT_EQ(world.HeroGraphicRefreshes, 2);
    EXPECT_EQ(world.GameOverChecks, 2);
    EXPECT_EQ(world.BattlePartyChanges, 0);

    GameSystem->Scene = kSceneBattle;
    map.Clear();
    world.Events.clear();
    TLcfgBattleScripter battle{world};
    // The battle frame is added directly with its script, with no event behind it.
    battle.Frames.Add(1).Script = TScriptWriter().Add(10330, {0, 0, 3}).Add(10330, {1, 0, 2}).Finish();
    battle.RunFrame();
    EXPECT_EQ(PartyInfo->PartyMembers, (std::vector<uint16_t>{3}));
    EXPECT_EQ(world.BattlePartyChanges, 2);
    EXPECT_EQ(world.BattlePartyAdded, (std::vector<bool>{true, false}));
    EXPECT_EQ(world.GameOverChecks, 2);
}

TEST_F(MessageCommands, MissingActorsAndItemsStopWithTheirListsMessages)
{
    // Actor 9 and item 99 stop the script with their lists' messages, and the party stays empty.
    EXPECT_NE(ErrorOf([&] { RunEvent(TScriptWriter().Add(10330, {0, 0, 9})); }).find("Eroe invalido."), std::string::npos);
    map.Clear();
    EXPECT_NE(ErrorOf([&] { RunEvent(TScriptWriter().Add(10320, {0, 0, 99, 0, 1})); }).find("Oggetto invalido."),
              std::string::npos);
    EXPECT_EQ(PartyInfo->PartySize(), 0);
}

// Sets the vocabulary terms the inn window uses, as the expected lines below show, and puts actor
// 1 in the party.
class InnCommand : public MessageCommands {
protected:
    InnCommand()
    {
        TLcfVocabulary& words = database.Vocabulary();
        words.SetTerm(80, "A night costs");
        words.SetTerm(81, ".");
        words.SetTerm(82, "Stay?");
        words.SetTerm(83, "Stay");
        words.SetTerm(84, "Leave");
        words.SetTerm(95, "G");
        PartyInfo->AddMember(1);
    }

    // The inn at `price`, its stay case setting variable 1 to 1 and its leave case to 2.
    void StartInn(int32_t price)
    {
        TScriptWriter s;
        // The price goes in the 10730 arguments; the stay case (20730) sets variable 1 to 1 and
        // the leave case (20731) sets it to 2.
        s.Add(10730, {0, price}).Begin(20730).Var(1, 0, 1).Next(20731).Var(1, 0, 2).End(20732);
        RunEvent(s);
    }
};

// A price of 0 rests at once: no window shows, no gold is taken and the stay case runs.
TEST_F(InnCommand, AFreeInnRestsAtOnceWithoutAMessage)
{
    PartyInfo->Gold = 5;
    StartInn(0);
    EXPECT_FALSE(window.IsShowing());
    EXPECT_EQ(world.InnRests, 1);
    EXPECT_EQ(PartyInfo->Gold, 5);
    EXPECT_EQ(Var(1), 1);
    EXPECT_FALSE(window.InnPending);
}

// The window asks with the price and shows the gold window; the decision key stays, taking 30 of
// the 50 gold and resting once.
TEST_F(InnCommand, APricedInnAsksAndAStayPaysAndRests)
{
    PartyInfo->Gold = 50;
    StartInn(30);
    ASSERT_TRUE(window.IsShowing());
    EXPECT_EQ(window.Lines, (std::vector<std::string>{"\\$A night costs\x01" "30G.", "Stay?", "  \\C[0]Stay",
                                                       "  \\C[0]Leave"}));
    EXPECT_TRUE(window.GoldWindow.IsShowing());
    UntilInput();
    Frame(kDecision);
    UntilDone();
    EXPECT_EQ(PartyInfo->Gold, 20);
    EXPECT_EQ(world.InnRests, 1);
    EXPECT_EQ(Var(1), 1);
}

// With 10 gold the stay is drawn with \C[3] instead of \C[0], and the decision key on it changes
// nothing for 20 frames. Cancel then leaves, running the leave case with no charge and no rest.
TEST_F(InnCommand, ShortGoldGreysTheStayWhichIsRefusedAndLeavingCostsNothing)
{
    PartyInfo->Gold = 10;
    StartInn(30);
    EXPECT_EQ(window.Lines[2], "  \\C[3]Stay");
    UntilInput();
    Frame(kDecision);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_TRUE(window.IsShowing() && window.CursorActive) << "the stay is refused while the gold is short";
    Frame(kCancel);
    UntilDone();
    EXPECT_EQ(PartyInfo->Gold, 10);
    EXPECT_EQ(world.InnRests, 0);
    EXPECT_EQ(Var(1), 2);
}

}  // namespace
}  // namespace lumina::test
