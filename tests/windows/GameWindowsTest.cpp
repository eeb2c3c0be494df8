// The window base: layout metrics, cursor movement, the ring of rows while scrolling, the opening and
// closing animation, arrows, immediate text and the translucent style.
#include "windows/GameWindows.h"

#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "state/LGD_System.h"
#include "support/golden/Golden.h"
#include "support/system/SystemGraphicBuilder.h"
#include "windows/WindowWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumina {
namespace {

// A list whose item i reads "Item i".
class TListWindow : public TLcfWindow {
public:
    // Each call is counted, so tests can see how many rows a refresh or a scroll redrew; the
    // colour cycles with index % 3, and the text is not drawn immediately.
    void DrawItem(int x, int y, int index) override
    {
        ++DrawnItems;
        DrawText(x, y, false, index % 3, "Item " + std::to_string(index));
    }
    int DrawnItems = 0;
};

class Windows : public ::testing::Test, protected TWindowWorld {
protected:
    // Sounds are counted instead of played, so CursorMovement can require exactly one sound when
    // the cursor moves and none when it stays.
    Windows() { WindowHooks.PlayCursorSound = [this] { ++cursorSounds; }; }

    // Holds the buttons for one frame and runs the window's update.
    void Press(TLcfWindow& window, TInputSet buttons)
    {
        // Repeated is set only around this one Update, so the buttons count as pressed for a
        // single frame and later Updates see no input.
        input.Repeated = buttons;
        window.Update();
        input.Repeated = 0;
    }

    // One background colour everywhere and no cursor picture, so that only items differ between windows.
    void PlainSystemGraphic()
    {
        graphic.SystemSheet.FillRect(Bounds(0, 0, 32, 32), SystemIndex::WallpaperFirst);
        graphic.SystemSheet.FillRect(Bounds(64, 0, 64, 32), 0);
    }

    int cursorSounds = 0;
};

constexpr TInputSet kDown = InputBit(ibDown), kUp = InputBit(ibUp), kRight = InputBit(ibRight), kLeft = InputBit(ibLeft);

TEST_F(Windows, LayoutMetrics)
{
    // Small windows change the metrics only in scene 2 here: scene 2 gives rows of 15 starting at
    // 3, while scene 0 with Small keeps 16, 8 and 16. At 16 a row, a height of 80 shows 4 rows and
    // 32 shows 1; 20, 0 and -40 all show none.
    struct TCase {
        int Height, Scene;
        bool Small;
        int RowHeight, ItemTop, ItemHeight, VisibleRows;
    };
    const TCase cases[] = {
        {80, 0, false, 16, 8, 16, 4}, {80, 2, true, 15, 3, 14, 4}, {68, 2, true, 15, 3, 14, 3},
        {68, 0, true, 16, 8, 16, 3},  {32, 0, false, 16, 8, 16, 1}, {20, 0, false, 16, 8, 16, 0},
        {0, 0, false, 16, 8, 16, 0},  {-40, 0, false, 16, 8, 16, 0},
    };
    for (const TCase& c : cases) {
        system.Scene = static_cast<uint8_t>(c.Scene);
        WindowHooks.SmallWindows = [&] { return c.Small; };
        TListWindow window;
        window.Columns = 3;
        window.SetUp(10, 20, 160, c.Height, false);
        EXPECT_EQ(window.RowHeight, c.RowHeight) << c.Height;
        EXPECT_EQ(window.ItemTop, c.ItemTop);
        EXPECT_EQ(window.ItemHeight, c.ItemHeight);
        EXPECT_EQ(window.VisibleRows, c.VisibleRows) << c.Height << " " << c.Small;
        // SetUp sets ItemCount to the visible row count, even with three columns.
        EXPECT_EQ(window.ItemCount, c.VisibleRows);
        // The column width 53 matches 160 / 3 rounded down, and the item width is 16 less. Neither
        // depends on the height, even a zero or negative one.
        EXPECT_EQ(window.ColumnWidth, 53);
        EXPECT_EQ(window.ItemWidth, 37);
        EXPECT_TRUE(window.IsShowing()) << "showing while the surface has a width";
    }
    // Item 4 of three columns: row 1, column 1.
    system.Scene = 0;
    TListWindow window;
    window.Columns = 3;
    window.SetUp(0, 0, 160, 80, false);
    window.TopRow = 1;
    // Item 4 sits in column 1, at x 53 + 8 - 4, and is 45 wide. With TopRow 1 its row is the first
    // one visible, at y 8, while in the contents ring it stays in row 1, at y 16 + 8.
    EXPECT_EQ(window.ItemRect(4), Bounds(53 + 8 - 4, 8, 45, 16));
    EXPECT_EQ(window.ContentRect(4), Bounds(53 + 8 - 4, 16 + 8, 45, 16));
    // Row 5 landing on ring row 0 while row 1 lands on ring row 1 means the ring holds five rows
    // here, one more than the four visible.
    EXPECT_EQ(window.ContentRect(3 * 5 + 1), Bounds(53 + 8 - 4, 8, 45, 16)) << "row 5 wraps to ring row 0";
}

TEST_F(Windows, CursorMovement)
{
    struct TCase {
        const char* Name;
        int Columns, Items, Height, Start;  // a three-column window 48 high shows 2 of its 3 rows
        TInputSet Buttons;
        int Expected;
    };
    // Three items fit in four rows and wrap at both ends, while ten items stop there. With 3
    // columns and 7 items, Down from 5 would reach 8 and ends on the last item, 6. In "down then
    // right", 1 goes down to 4, then right to 5.
    const TCase cases[] = {
        {"fitting list wraps down", 1, 3, 80, 2, kDown, 0},
        {"fitting list wraps up", 1, 3, 80, 0, kUp, 2},
        {"long list stops at the end", 1, 10, 80, 9, kDown, 9},
        {"long list stops at the top", 1, 10, 80, 0, kUp, 0},
        {"long list moves down", 1, 10, 80, 4, kDown, 5},
        {"columns: down to the last item", 3, 7, 48, 5, kDown, 6},
        {"columns: down from the last row", 3, 7, 48, 6, kDown, 6},
        {"columns: up a row", 3, 7, 80, 4, kUp, 1},
        {"columns: up from the first row", 3, 7, 80, 2, kUp, 2},
        {"columns: right", 3, 7, 80, 2, kRight, 3},
        {"columns: right at the end", 3, 7, 80, 6, kRight, 6},
        {"columns: left at the start", 3, 7, 80, 0, kLeft, 0},
        {"columns: down then right", 3, 7, 80, 1, kDown | kRight, 5},
        {"no items, one column", 1, 0, 80, 0, kDown | kUp, 0},
        {"no items, columns", 3, 0, 80, 0, kDown | kRight, 0},
        {"no rows", 1, 0, 20, 0, kDown, 0},
    };
    for (const TCase& c : cases) {
        TListWindow window;
        window.Columns = c.Columns;
        window.SetUp(0, 0, 160, c.Height, false);
        window.ItemCount = c.Items;
        window.Refresh();
        window.SetCursorActive(true);
        window.SetCursor(c.Start);
        const int before = window.Cursor;
        cursorSounds = 0;
        Press(window, c.Buttons);
        EXPECT_EQ(window.Cursor, c.Expected) << c.Name;
        // The cursor sound plays only on a frame where the cursor really changed.
        EXPECT_EQ(cursorSounds, c.Expected != before ? 1 : 0) << c.Name;
        // Ten more frames without buttons must never leave the cursor negative, including on lists
        // with no items.
        for (int frame = 0; frame < 10; ++frame) window.Update();
        EXPECT_GE(window.Cursor, 0) << c.Name;
    }
}

TEST_F(Windows, CursorStaysOnAListWithoutItems)
{
    TListWindow window;
    window.SetUp(0, 0, 160, 80, false);
    window.ItemCount = 0;
    // With no items, any index, too high or negative, is clamped to 0.
    window.SetCursor(5);
    EXPECT_EQ(window.Cursor, 0);
    window.SetCursor(-3);
    EXPECT_EQ(window.Cursor, 0);
    window.SetCursor(2);
    window.ItemCount = 10;
    window.SetCursor(25);
    // 25 is clamped to the last item, 9. TopRow becomes 6, just enough to make row 9 the last of
    // the four visible rows; SetCursor(1) above the top scrolls up until row 1 is first.
    EXPECT_EQ(window.Cursor, 9);
    EXPECT_EQ(window.TopRow, 9 - 4 + 1);
    window.SetCursor(1);
    EXPECT_EQ(window.TopRow, 1);
}

// The interior of a window (inside its frame, across the visible rows).
bool SameInterior(const TLcfWindow& a, int aTop, const TLcfWindow& b, int bTop, int rows)
{
    // Only x from 8 to Width - 8 is compared, leaving out the frame; each t compares one surface
    // line from each window.
    for (int t = 0; t < rows; ++t)
        for (int x = 8; x < a.Width - 8; ++x)
            if (a.Surface.ScanLine(aTop + t)[x] != b.Surface.ScanLine(bTop + t)[x]) return false;
    return true;
}

TEST_F(Windows, ScrollingSlidesTheRingOfRows)
{
    PlainSystemGraphic();
    // A window tall enough for all ten items is the reference picture of the whole list.
    TListWindow whole;
    // 16 for the frame plus 16 for each of ten rows, so every item has a row and nothing scrolls.
    whole.SetUp(0, 0, 120, 16 + 16 * 10, false);
    whole.ItemCount = 10;
    whole.Refresh();

    TListWindow window;
    window.SetUp(0, 0, 120, 80, false);
    window.ItemCount = 10;
    window.Refresh();
    window.SetCursorActive(true);
    TDuvizaBoard board(320, 240);
    const auto check = [&](const char* phase, int frame) {
        window.Draw(board);  // composes the contents while sliding
        // ScrollOffset is negative while rows slide. With TopRow 1 and offset -12 on the first
        // frame after a scroll, the view starts 4 pixels into the list, then at 8, 12 and 16.
        const int viewTop = window.TopRow * 16 + window.ScrollOffset;
        ASSERT_GE(viewTop, 0);
        // 64 lines are the four visible rows of 16, starting below the 8-pixel frame.
        EXPECT_TRUE(SameInterior(window, 8, whole, 8 + viewTop, 64))
            << phase << " frame " << frame << " top row " << window.TopRow << " offset " << window.ScrollOffset;
    };
    // Down to the last item and back up, through every step of every slide (the ring wraps several times).
    for (int frame = 0; frame < 40; ++frame) {
        Press(window, kDown);
        check("down", frame);
    }
    // Forty frames leave room for the nine moves: three without scrolling, then six that each
    // slide for four frames. TopRow 6 shows items 6 to 9 of ten.
    EXPECT_EQ(window.Cursor, 9);
    EXPECT_EQ(window.TopRow, 6);
    for (int frame = 0; frame < 40; ++frame) {
        Press(window, kUp);
        check("up", frame);
    }
    EXPECT_EQ(window.Cursor, 0);
    EXPECT_EQ(window.TopRow, 0);
}

TEST_F(Windows, ScrollingDrawsOneRowAndTakesFourFrames)
{
    TListWindow window;
    window.SetUp(0, 0, 120, 80, false);
    window.ItemCount = 10;
    window.Refresh();
    window.SetCursorActive(true);
    window.SetCursor(3);
    window.DrawnItems = 0;
    // Down from item 3, the last visible row, moves both the cursor and TopRow in one frame. It
    // redraws only the row coming into view and starts the slide at -12.
    Press(window, kDown);
    EXPECT_EQ(window.Cursor, 4);
    EXPECT_EQ(window.TopRow, 1);
    EXPECT_EQ(window.DrawnItems, 1);
    EXPECT_EQ(window.ScrollOffset, -12);
    // The cursor does not move while the rows slide.
    Press(window, kDown);
    Press(window, kDown);
    // The offset climbs 4 a frame, -12, -8, -4, 0, and Down stays ignored until it reaches 0.
    EXPECT_EQ(window.ScrollOffset, -4);
    EXPECT_EQ(window.Cursor, 4);
    Press(window, 0);
    EXPECT_EQ(window.ScrollOffset, 0);
    EXPECT_EQ(window.CursorBlink, 0);
}

TEST_F(Windows, CursorBlinksEveryTenFrames)
{
    TListWindow window;
    window.SetUp(0, 0, 120, 80, false);
    window.SetCursorActive(true);
    const TRect rect = window.ItemRect(0);
    // Scans the first item's rectangle for either cursor colour index; 0 means no cursor pixel is
    // there.
    const auto cursorIndex = [&] {
        for (int y = rect.Top; y < rect.Bottom; ++y)
            for (int x = rect.Left; x < rect.Right; ++x) {
                const uint8_t v = window.Surface.ScanLine(y)[x];
                if (v == SystemIndex::Cursor0 || v == SystemIndex::Cursor1) return int{v};
            }
        return 0;
    };
    std::vector<int> seen;
    for (int frame = 0; frame < 30; ++frame) {
        window.Update();
        seen.push_back(cursorIndex());
    }
    // Frames 0–9 of the blink show frame 0, 10–19 frame 1, then frame 0 again.
    EXPECT_EQ(seen[0], SystemIndex::Cursor0);
    EXPECT_EQ(seen[9], SystemIndex::Cursor0);
    EXPECT_EQ(seen[10], SystemIndex::Cursor1);
    EXPECT_EQ(seen[20], SystemIndex::Cursor0);
    // A visible but inactive cursor shows frame 1 and does not move.
    window.SetCursorVisible(true);
    // With CursorActive cleared, DrawCursorItem shows the second blink frame and Down no longer
    // moves the cursor; hiding the cursor then removes all its pixels.
    window.CursorActive = false;
    window.DrawCursorItem(0, true);
    EXPECT_EQ(cursorIndex(), SystemIndex::Cursor1);
    Press(window, kDown);
    EXPECT_EQ(window.Cursor, 0);
    window.SetCursorVisible(false);
    EXPECT_EQ(cursorIndex(), 0);
}

// Rows of the board that the window changed.
int CoveredRows(const TDuvizaBoard& board)
{
    // A line counts once at its first non-zero pixel, so for a window drawn from the board's top
    // this is the height it covers.
    int rows = 0;
    for (int y = 0; y < board.Height(); ++y)
        for (int x = 0; x < board.Width(); ++x)
            if (board.ScanLine(y)[x] != 0) {
                ++rows;
                break;
            }
    return rows;
}

TEST_F(Windows, OpeningAndClosingAnimation)
{
    TListWindow window;
    window.SetUp(0, 0, 64, 80, true);
    std::vector<int> heights;
    // SetUp with opening starts at OpenStep 1, each Update adds one, and IsOpen holds only at step
    // 8.
    for (int step = 1; step <= 8; ++step) {
        EXPECT_EQ(window.OpenStep, step);
        EXPECT_EQ(window.IsOpen(), step == 8);
        TDuvizaBoard board(64, 80);
        window.Draw(board);
        // Worked steps: step 2 gives 80 - 2·round(40·6/7) = 80 - 2·34 = 12; step 3 gives 80 -
        // 2·round(28.57) = 22.
        heights.push_back(CoveredRows(board));
        window.Update();
    }
    // About (step − 1)/7 of the height: 80 − 2·round(40·(1 − (step − 1)/7)).
    EXPECT_EQ(heights, (std::vector<int>{0, 12, 22, 34, 46, 58, 68, 80}));

    // Closing starts at 1, and IsOpen is false at once. Six Updates bring it to 7 while the window
    // still shows; the seventh hides it and resets Closing to 0.
    window.Close();
    EXPECT_EQ(window.Closing, 1);
    EXPECT_FALSE(window.IsOpen());
    for (int frame = 1; frame <= 6; ++frame) window.Update();
    EXPECT_TRUE(window.IsShowing());
    EXPECT_EQ(window.Closing, 7);
    window.Update();
    EXPECT_FALSE(window.IsShowing());
    EXPECT_EQ(window.Closing, 0);
    TDuvizaBoard board(64, 80);
    window.Draw(board);
    EXPECT_EQ(CoveredRows(board), 0);
    window.Close();
    EXPECT_EQ(window.Closing, 0) << "closing a hidden window does nothing";
}

TEST_F(Windows, LayingOutDuringAClose)
{
    // On the frame after Close the close is cancelled.
    TListWindow window;
    window.SetUp(0, 0, 64, 80, false);
    window.Close();
    // SetUp with opening right after Close drops the close, so Closing is 0 and the opening starts
    // at step 1.
    window.SetUp(0, 0, 64, 80, true);
    EXPECT_EQ(window.Closing, 0);
    EXPECT_EQ(window.OpenStep, 1);

    // Three frames later the close runs to its end, then the window opens at its new step.
    TListWindow later;
    later.SetUp(0, 0, 64, 80, false);
    later.Close();
    for (int frame = 0; frame < 3; ++frame) later.Update();
    later.SetUp(0, 0, 64, 80, true);
    // After three Updates the close is at 4 and SetUp leaves it running. Four more Updates pass 5,
    // 6 and 7, then hide the window and leave OpenStep at 1 until the next Update.
    EXPECT_EQ(later.Closing, 4);
    for (int frame = 0; frame < 4; ++frame) later.Update();
    EXPECT_EQ(later.Closing, 0);
    EXPECT_TRUE(later.IsShowing());
    EXPECT_EQ(later.OpenStep, 1);
    later.Update();
    EXPECT_EQ(later.OpenStep, 2);
}

TEST_F(Windows, ArrowsBlinkAndShowMoreRows)
{
    TListWindow window;
    window.SetUp(0, 0, 64, 80, false);
    window.ItemCount = 10;
    window.SetTopRow(1);
    const uint16_t up = graphic.SystemSheet.Colors[SystemIndex::ArrowUp];
    const uint16_t down = graphic.SystemSheet.Colors[SystemIndex::ArrowDown];
    for (int frame = 0; frame < 80; ++frame) {
        TDuvizaBoard board(64, 80);
        window.Draw(board);
        // The arrows show while FrameCounter / 20 is even: frames 0–19 shown, 20–39 hidden, and so
        // on. TopRow 1 of ten items leaves rows both above and below, so both arrows blink
        // together.
        const bool shown = (window.FrameCounter / 20) % 2 == 0;
        EXPECT_EQ(board.ScanLine(4)[32] == up, shown) << window.FrameCounter;
        EXPECT_EQ(board.ScanLine(80 - 8 + 4)[32] == down, shown) << window.FrameCounter;
        window.Update();
    }
    // At the end of the list only the up arrow.
    window.SetTopRow(6);
    // TopRow 6 shows the last four rows. With the counter at 0, the arrows are in their shown
    // phase, so a missing down arrow is not the blink.
    window.FrameCounter = 0;
    TDuvizaBoard board(64, 80);
    window.Draw(board);
    EXPECT_EQ(board.ScanLine(4)[32], up);
    EXPECT_NE(board.ScanLine(76)[32], down);
}

TEST_F(Windows, ImmediateTextShowsAtOnceOnlyWhenNotScrolled)
{
    TListWindow window;
    window.SetUp(0, 0, 120, 80, false);
    window.ItemCount = 0;
    const std::vector<uint8_t> before(window.Surface.Pixels().begin(), window.Surface.Pixels().end());
    // Non-immediate text leaves the surface untouched; only the immediate call changes it at once.
    window.DrawText(8, 8, false, 0, "Later");
    EXPECT_TRUE(std::equal(before.begin(), before.end(), window.Surface.Pixels().begin()));
    window.DrawText(8, 24, true, 0, "Now");
    EXPECT_FALSE(std::equal(before.begin(), before.end(), window.Surface.Pixels().begin()));
    // The strip covers 6 pixels a byte plus the shadow, 13 rows from y + 2.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            if (window.Surface.ScanLine(y)[x] != before[static_cast<size_t>(y * 120 + x)]) {
                // Traced for "Now": 3 bytes × 6 + 1 for the shadow = 19 wide, from y 24 + 2 = 26
                // for 13 lines to 39.
                EXPECT_TRUE(x >= 8 && x < 8 + 19 && y >= 26 && y < 39) << x << "," << y;
            }

    // Once the list is scrolled by a row, immediate text draws nothing.
    window.TopRow = 1;
    const std::vector<uint8_t> scrolled(window.Surface.Pixels().begin(), window.Surface.Pixels().end());
    window.DrawText(8, 40, true, 0, "Hidden");
    EXPECT_TRUE(std::equal(scrolled.begin(), scrolled.end(), window.Surface.Pixels().begin()));
}

TEST_F(Windows, TranslucentStyleAndHiddenBackground)
{
    // Translucency applies in scenes 0 and 2 but not 1. There the frame layer is empty at the
    // centre, the separate background has opacity 160 and holds pixels. In scene 1 it stays at 255
    // and empty.
    WindowHooks.TranslucentWindows = [] { return true; };
    for (int scene : {0, 1, 2}) {
        system.Scene = static_cast<uint8_t>(scene);
        TListWindow window;
        window.SetUp(0, 0, 64, 48, false);
        const bool translucent = scene != 1;
        // The main layer holds only the frame; the background is a layer of its own.
        EXPECT_EQ(window.Surface.ScanLine(24)[32] == 0, translucent) << scene;
        EXPECT_EQ(window.BackgroundSheet.Opacity, translucent ? 160 : 255);
        EXPECT_EQ(window.BackgroundSheet.IsRectEmpty(window.BackgroundSheet.BoundsRect()), !translucent);
    }
    // MessageTransparent: no background layer is drawn.
    system.Scene = 0;
    WindowHooks.MessageTransparent = [] { return 1; };
    TListWindow window;
    window.SetUp(0, 0, 64, 48, false);
    EXPECT_EQ(window.HideBackground, 1);
    TDuvizaBoard board(64, 48);
    // The green is read back from the board rather than compared with 0x00FF00, since the board
    // stores 16-bit pixels.
    board.FillRect(board.BoundsRect(), 0x00FF00);
    const uint16_t green = board.ScanLine(0)[0];
    window.Draw(board);
    EXPECT_EQ(board.ScanLine(24)[32], green);
}

TEST_F(Windows, HideFreesTheSurfaces)
{
    TListWindow window;
    // IsOpen holds straight after Open; Hide then drops both sheets to width 0.
    window.Open(0, 0, 64, 48, false);
    EXPECT_TRUE(window.IsOpen());
    window.Hide();
    EXPECT_FALSE(window.IsShowing());
    EXPECT_EQ(window.ContentSheet.Width(), 0);
    EXPECT_EQ(window.BackgroundSheet.Width(), 0);
    // Update, Refresh and ComposeContents still run on a hidden window without surfaces, and Draw
    // then leaves the board untouched.
    window.Update();
    window.Refresh();
    window.ComposeContents();
    TDuvizaBoard board(64, 48);
    window.Draw(board);
    EXPECT_EQ(CoveredRows(board), 0);
}

// ---- Reference pictures --------------------------------------------------------------------------------

TEST_F(Windows, GoldenOpeningSteps)
{
    TDuvizaBoard board(320, 96);
    board.FillRect(board.BoundsRect(), graphic.BackgroundColor());
    std::vector<std::unique_ptr<TListWindow>> windows;
    for (int step = 1; step <= 8; ++step) {
        auto window = std::make_unique<TListWindow>();
        // Windows sit 40 pixels apart, each updated until its OpenStep reaches its step, so one
        // picture shows steps 1 to 8 side by side.
        window->SetUp(40 * (step - 1), 8, 40, 80, true);
        window->ItemCount = 4;
        window->Refresh();
        while (window->OpenStep < step) window->Update();
        window->Draw(board);
        windows.push_back(std::move(window));
    }
    EXPECT_TRUE(test::MatchesGolden("window_opening_steps", board.Pixels(), 320, 96));
}

TEST_F(Windows, GoldenScrolledList)
{
    TDuvizaBoard board(200, 112);
    board.FillRect(board.BoundsRect(), graphic.BackgroundColor());
    TListWindow window;
    window.Columns = 2;
    window.SetUp(8, 8, 184, 96, false);
    window.ItemCount = 17;
    window.Refresh();
    window.SetCursorActive(true);
    // At 96 high, five rows of two columns show. Item 9 is in row 4, the last visible one, so Down
    // moves to 11 in row 5 and scrolls TopRow to 1.
    window.SetCursor(9);
    // Down once from the last visible row scrolls by one row; the slide ends after four frames.
    Press(window, kDown);
    for (int frame = 0; frame < 4; ++frame) window.Update();
    ASSERT_EQ(window.TopRow, 1);
    ASSERT_EQ(window.Cursor, 11);
    // Resetting the blink and the frame counter before the last Update and the draw fixes the
    // cursor and arrow phases the golden holds.
    window.CursorBlink = 0;
    window.Update();
    window.FrameCounter = 0;
    window.Draw(board);
    EXPECT_TRUE(test::MatchesGolden("window_list_scrolled", board.Pixels(), 200, 112));
}

}  // namespace
}  // namespace lumina
