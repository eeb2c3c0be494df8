// The debug scene in-process, frame by frame with chosen input sets: paging over both kinds, games
// without names, switch toggling, the digit editor, leaving, and a reset of the game under the scene.
#include "app/LS_Debug.h"
#include "data/LD_Vocabulary.h"
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "state/LGD_Monster.h"
#include "state/LGD_System.h"
#include "support/system/SystemGraphicBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace lumina {
namespace {

// The int32 extremes, for the value window's sign flips and clamping.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TInputSet Bit(TInputButton b) { return InputBit(b); }

class DebugSceneTest : public testing::Test {
protected:
    // Points the globals the scene reads at this fixture's members; WindowHooks is reset to an
    // empty set so no hook left by an earlier test runs.
    DebugSceneTest()
    {
        FillSystemGraphic(graphic);
        SystemGraphic = &graphic;
        GameSystem = &system;
        MultiInput = &input;
        LcfSwitch = &switches;
        LcfVariable = &variables;
        GameMonster = &troop;
        WindowHooks = TWindowHooks{};
        // Counts the map refreshes that leaving the scene asks for.
        scene.RefreshMapEvents = [this] { ++refreshes; };
    }
    // Nulls each global pointer set above so later tests cannot reach this fixture's dead members.
    ~DebugSceneTest() override
    {
        SystemGraphic = nullptr;
        GameSystem = nullptr;
        MultiInput = nullptr;
        LcfSwitch = nullptr;
        LcfVariable = nullptr;
        GameMonster = nullptr;
    }
    void Names(int switchNames, int variableNames)
    {
        // Names 1..n are created as S1, S2 and so on; the number of names sets how many pages each
        // kind has.
        for (int i = 1; i <= switchNames; ++i) switches.Add(i).Name = "S" + std::to_string(i);
        for (int i = 1; i <= variableNames; ++i) variables.Add(i).Name = "V" + std::to_string(i);
    }
    // One frame with `repeated` auto-repeated and `triggered` newly pressed.
    void Frame(TInputSet repeated = 0, TInputSet triggered = 0)
    {
        input.Repeated = repeated;
        input.Triggered = triggered;
        scene.Update();
        // Clearing after the update keeps one frame's input from leaking into the next Frame or
        // Press.
        input.Repeated = input.Triggered = 0;
    }
    // Press sets the button in both sets; the tests use it for Decision and Cancel, and plain
    // Frame for the cursor keys.
    void Press(TInputButton b) { Frame(Bit(b), Bit(b)); }

    TLcfSystemGraphic graphic{SharedFont(932)};
    TLcfgSystem system;
    TMultiInput input;
    TLcfSwitch switches;
    TLcfVariable variables;
    TLcfgMonster troop;
    TLcfDebugPositions positions;
    TLcfDebugScene scene{positions};
    int refreshes = 0;
};

struct TPagingCase {
    const char* Name;
    int32_t Kind, SwitchPosition, VariablePosition;
    TInputButton Key;
    int32_t WantKind, WantSwitch, WantVariable;
};

// 250 switch names (pages 0-2) and 350 variable names (pages 0-3); the left row stays.
TEST_F(DebugSceneTest, RightAndLeftTurnPagesAndCrossToTheOtherKindAtEitherEnd)
{
    // A position counts rows of ten names: position 23 is page 2 (names 231-240), left row 3.
    constexpr int S = TLcfDebugPositions::kSwitches, V = TLcfDebugPositions::kVariables;
    // Crossing kinds keeps the left row. From switch 23 (row 3, last of pages 0-2), Right lands on
    // variable 3; from variable 1, Left lands on switch 21, the last page's row 1. The position of
    // the kind left behind stays.
    const TPagingCase cases[] = {
        {"next switch page", S, 4, 0, ibRight, S, 14, 0},
        {"last switch page to first variable page", S, 23, 17, ibRight, V, 23, 3},
        {"first switch page to last variable page", S, 3, 0, ibLeft, V, 3, 33},
        {"previous switch page", S, 27, 5, ibLeft, S, 17, 5},
        {"last variable page to first switch page", V, 12, 36, ibRight, S, 6, 36},
        {"first variable page to last switch page", V, 8, 1, ibLeft, S, 21, 1},
        {"next variable page", V, 0, 9, ibRight, V, 0, 19},
    };
    Names(250, 350);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Reset keeps one case's scene state from carrying into the next.
        scene.Reset();
        positions = TLcfDebugPositions{c.Kind, c.SwitchPosition, c.VariablePosition, 0};
        Frame(Bit(c.Key));
        EXPECT_EQ(positions.DebugKind, c.WantKind);
        EXPECT_EQ(positions.DebugSwitchPosition, c.WantSwitch);
        EXPECT_EQ(positions.DebugVariablePosition, c.WantVariable);
        EXPECT_EQ(scene.LeftWindow.Cursor, positions.Position() % 10);
    }
}

TEST_F(DebugSceneTest, UpAndDownChooseTheRangeOfTheRightWindow)
{
    Names(250, 0);
    positions.DebugSwitchPosition = 10;
    // An empty frame opens the scene before any key is read.
    Frame();
    Frame(Bit(ibDown));
    EXPECT_EQ(positions.DebugSwitchPosition, 11);
    Frame(Bit(ibUp));
    // From row 0, Up goes to row 9 of the same page, position 19, not to the previous page.
    Frame(Bit(ibUp));  // wraps to the last row
    EXPECT_EQ(positions.DebugSwitchPosition, 19);
}

// Without names each kind has one page; the right window shows nothing and decision there does nothing.
TEST_F(DebugSceneTest, AGameWithoutNamesHasOnePageOfEachKindAndNothingToChange)
{
    // With no names, Right from the only switch page crosses straight to variable page 0.
    Frame(Bit(ibRight));
    EXPECT_EQ(positions.DebugKind, TLcfDebugPositions::kVariables);
    EXPECT_EQ(positions.DebugVariablePosition, 0);
    Frame(Bit(ibLeft));
    EXPECT_EQ(positions.DebugKind, TLcfDebugPositions::kSwitches);
    EXPECT_EQ(positions.DebugSwitchPosition, 0);
    // The first Decision moves into the right window; the second lands on unnamed switch 1 and
    // leaves it off.
    Press(ibDecision);
    ASSERT_TRUE(scene.RightWindow.CursorActive);
    Press(ibDecision);
    EXPECT_FALSE(system.GetSwitch(1));
    Press(ibCancel);
    Frame(Bit(ibRight));
    Press(ibDecision);
    Press(ibDecision);
    EXPECT_FALSE(scene.ValueWindow.IsShowing());
    EXPECT_TRUE(scene.RightWindow.CursorActive);
}

struct TStepCase {
    int32_t Value;
    int Column, Delta;
    int32_t Want;
};

// Column 0 is the sign, which either delta flips. Later columns are digits counted from the left
// of the shown text, which has seven digits unless the value needs more, so column 1 is 10^6 for
// 1900000 but 10^9 for kMin. A digit wraps between 9 and 0, and a result past 32 bits is clamped.
TEST(DebugValueWindow, ColumnsStepTheSignOrOneDigitWithoutCarryAndClampToThirtyTwoBits)
{
    const TStepCase cases[] = {
        {0, 0, 1, 0},              // -0 is 0
        {-5, 0, -1, 5},
        {kMin, 0, 1, kMax},        // its negation does not fit
        {9, 7, 1, 0},              // 9 wraps to 0, nothing carries
        {0, 7, -1, 9},
        {1900000, 1, 1, 2900000},
        {9000000, 1, 1, 0},
        {-10, 6, -1, 0},           // -0000000
        {kMin, 1, 1, kMin},        // -3147483648 is clamped
        {kMin, 3, -1, -2137483648},
        {kMax, 2, 1, kMax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Value << " column " << c.Column << " by " << c.Delta);
        EXPECT_EQ(TLcfDebugValueWindow::StepColumn(c.Value, c.Column, c.Delta), c.Want);
    }
    EXPECT_EQ(TLcfDebugValueWindow::ValueText(0), "+0000000");
    EXPECT_EQ(TLcfDebugValueWindow::ValueText(-12), "-0000012");
    EXPECT_EQ(TLcfDebugValueWindow::ValueText(kMin), "-2147483648");
}

TEST_F(DebugSceneTest, DecisionTogglesASwitchAndTheValueWindowEditsAVariable)
{
    Names(3, 12);
    Frame();
    Frame(Bit(ibDown));  // switches 11-20: beyond the names
    Press(ibDecision);
    // Decision enters the right window, then changes nothing on nameless switch 11: no switch is
    // stored at all.
    Press(ibDecision);
    EXPECT_EQ(system.SwitchCount(), 0);
    Press(ibCancel);
    // Back on page 0; Decision re-enters the right window at row 0, and Down selects switch 2.
    Frame(Bit(ibUp));
    Press(ibDecision);
    Frame(Bit(ibDown));  // switch 2
    Press(ibDecision);
    EXPECT_TRUE(system.GetSwitch(2));
    Press(ibDecision);
    EXPECT_FALSE(system.GetSwitch(2));
    EXPECT_TRUE(scene.RightWindow.CursorActive);

    Press(ibCancel);
    Frame(Bit(ibRight));  // variables
    Frame(Bit(ibDown));   // variables 11-20
    Press(ibDecision);    // the right window's cursor is still on its second row: variable 12
    // This is set after entering the right window but before Decision, so the editor shows the
    // value read when it opens.
    system.SetVariable(12, -7);
    Press(ibDecision);
    ASSERT_TRUE(scene.ValueWindow.IsOpen());
    EXPECT_EQ(scene.ValueWindow.Value, -7);
    // The editor's cursor starts on column 7, the ones digit, and the right window loses focus
    // while the editor is open.
    EXPECT_EQ(scene.ValueWindow.Cursor, 7);
    EXPECT_FALSE(scene.RightWindow.CursorActive);
    Frame(Bit(ibUp));
    // Up adds one to the ones digit of the magnitude: -7, -8, -9.
    Frame(Bit(ibUp));
    Frame(Bit(ibLeft));
    Frame(Bit(ibDown));  // the tens: 0 to 9
    EXPECT_EQ(scene.ValueWindow.Value, -99);
    Press(ibCancel);
    // Cancel throws the edit away: the variable keeps -7 and the right window takes the keys
    // again.
    EXPECT_EQ(system.GetVariable(12), -7);
    EXPECT_FALSE(scene.ValueWindow.IsShowing());

    Frame(Bit(ibUp));  // variable 11
    Press(ibDecision);
    EXPECT_EQ(scene.ValueWindow.Value, 0);
    Frame(Bit(ibUp));
    // Seven Lefts reach the sign column; the eighth stays there rather than wrapping.
    for (int i = 0; i < 8; ++i) Frame(Bit(ibLeft));
    EXPECT_EQ(scene.ValueWindow.Cursor, 0);
    Frame(Bit(ibDown));  // the sign
    EXPECT_EQ(scene.ValueWindow.Value, -1);
    Press(ibDecision);
    EXPECT_EQ(system.GetVariable(11), -1);
    EXPECT_FALSE(scene.ValueWindow.IsShowing());
    EXPECT_TRUE(scene.RightWindow.CursorActive);
}

TEST_F(DebugSceneTest, LeavingKeepsThePlaceRefreshesTheMapAndReturnsToTheBattleWhenOneRuns)
{
    Names(250, 0);
    system.Scene = kSceneDebug;
    Frame();
    // With 250 switch names, Right turns to switch page 1 (position 10) instead of crossing, and
    // Down makes it 11.
    Frame(Bit(ibRight));
    Frame(Bit(ibDown));
    Press(ibDecision);
    Frame(Bit(ibDown));
    Frame(Bit(ibDown));
    // The first Cancel leaves the right window at row 2; the second leaves the scene.
    Press(ibCancel);
    Press(ibCancel);
    EXPECT_EQ(system.Scene, kSceneField);
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(scene.Started);
    EXPECT_FALSE(scene.LeftWindow.IsShowing());
    EXPECT_EQ(positions.DebugSwitchPosition, 11);
    EXPECT_EQ(positions.DebugItemRow, 2);

    // The next opening starts where this one ended.
    Frame();
    // Reopening rebuilds the cursors from positions: left row 1 from 11, right row 2 from
    // DebugItemRow, with focus back on the left.
    EXPECT_EQ(scene.LeftWindow.Cursor, 1);
    EXPECT_EQ(scene.RightWindow.Cursor, 2);
    EXPECT_TRUE(scene.LeftWindow.CursorActive);
    EXPECT_FALSE(scene.RightWindow.CursorVisible);

    // With a member in the troop, leaving goes to the battle scene rather than the field.
    troop.Add(1);
    Press(ibCancel);
    EXPECT_EQ(system.Scene, kSceneBattle);
}

// A reset of the game under an open scene keeps cursors and positions; the rows show the new game.
TEST_F(DebugSceneTest, AfterAResetTheRowsShowTheNewGamesValues)
{
    Names(5, 0);
    Frame();
    Press(ibDecision);
    Press(ibDecision);
    ASSERT_TRUE(system.GetSwitch(1));
    const std::vector<uint8_t> shownOn(scene.RightWindow.Surface.Pixels().begin(), scene.RightWindow.Surface.Pixels().end());
    // Switch 1 is turned off outside the scene; RedrawRows has to show the new state without
    // moving the cursors.
    system.SetSwitch(1, false);
    scene.RedrawRows();
    const std::vector<uint8_t> shownOff(scene.RightWindow.Surface.Pixels().begin(), scene.RightWindow.Surface.Pixels().end());
    EXPECT_NE(shownOn, shownOff);
    EXPECT_TRUE(scene.RightWindow.CursorActive);

    // The same as a scene opened on the new game in the same place.
    TLcfDebugPositions samePlace = positions;
    // This scene opens on a copy of positions, so it does not share the first scene's place.
    TLcfDebugScene fresh(samePlace);
    fresh.Update();
    // Focus and blink phase are copied from the first scene so cursor drawing cannot make the
    // pictures differ.
    fresh.LeftWindow.SetCursorActive(false);
    fresh.RightWindow.SetCursorActive(true);
    fresh.RightWindow.CursorBlink = scene.RightWindow.CursorBlink;
    fresh.RedrawRows();
    scene.RedrawRows();
    // std::equal reads the second surface for the first one's length, so both surfaces must be the
    // same size.
    EXPECT_TRUE(std::equal(fresh.RightWindow.Surface.Pixels().begin(), fresh.RightWindow.Surface.Pixels().end(),
                           scene.RightWindow.Surface.Pixels().begin()));
}

}  // namespace
}  // namespace lumina
