// The base of every in-game window: a framed rectangle from the system graphic with a grid of items, a
// blinking cursor moved by the direction buttons, smooth one-row scrolling with arrows, and an opening and
// closing animation.
#pragma once

#include "graphics/DuvizaSheet.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace lumina {

class TLcfSystemGraphic;

// What windows read from parts of the game that are not part of the window code. Each hook is set by the
// owner of its data and cleared when that owner goes; while a hook is empty the game's initial value is
// used (normal metrics, opaque windows, background shown) and no sound is played.
struct TWindowHooks {
    // The battle settings: SmallWindows is 1; TranslucentWindows is set.
    std::function<bool()> SmallWindows;
    std::function<bool()> TranslucentWindows;
    // The game-system state's MessageTransparent option.
    std::function<int32_t()> MessageTransparent;
    // Plays the game-system state's cursor sound.
    std::function<void()> PlayCursorSound;
};
extern TWindowHooks WindowHooks;

class TLcfWindow {
public:
    // The four surfaces empty; one column.
    TLcfWindow();
    virtual ~TLcfWindow() = default;
    TLcfWindow(const TLcfWindow&) = delete;
    TLcfWindow& operator=(const TLcfWindow&) = delete;

    // The cursor rectangle of an item in window coordinates.
    virtual TRect ItemRect(int index) const;
    // The item's rectangle in the ring of rows of ContentSheet.
    virtual TRect ContentRect(int index) const;
    // Draws one item into ContentSheet with its text starting at (x, y); nothing in the base.
    virtual void DrawItem(int x, int y, int index) {}
    virtual void ScrollDown();
    virtual void ScrollUp();
    // Moves the cursor by the input's auto-repeat set.
    virtual void MoveCursor();
    // Copies the visible part of the ring onto Surface.
    virtual void ComposeContents();
    // A subclass's own input when OwnInput is set; nothing in the base.
    virtual void HandleInput() {}
    // Redraws every visible item.
    virtual void Refresh();
    // Removes the window at once.
    virtual void Hide();
    // Starts the closing animation.
    virtual void Close();
    // One frame: the animations, the cursor and the scrolling.
    virtual void Update();
    // Draws the window onto a board (the screen).
    virtual void Draw(TDuvizaBoard& board);
    // Text of the system graphic into ContentSheet; when immediate and the list is not scrolled, also onto
    // Surface at once.
    virtual void DrawText(int x, int y, bool immediate, int color, std::string_view text);

    // Lays the window out and draws it empty.
    void SetUp(int x, int y, int width, int height, bool animate);
    // SetUp, then Refresh.
    void Open(int x, int y, int width, int height, bool animate);
    bool IsShowing() const { return Surface.Width() > 0; }
    bool IsOpen() const { return IsShowing() && Closing == 0 && OpenStep == 8; }
    void SetCursor(int index);
    void SetTopRow(int row);
    void SetCursorVisible(bool on);
    void SetCursorActive(bool on);
    // Restores the item's cursor rectangle, draws the cursor there when it shows, and copies the item over.
    void DrawCursorItem(int index, bool highlight);

    int32_t Columns = 1;
    TDuvizaSheet Surface;
    TDuvizaSheet BackSheet;
    TDuvizaSheet ContentSheet;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t ColumnWidth = 0;
    int32_t RowHeight = 16;
    int32_t VisibleRows = 0;
    int32_t ItemLeft = 8;
    int32_t ItemTop = 8;
    int32_t ItemWidth = 0;
    int32_t ItemHeight = 16;
    int32_t ItemCount = 0;
    int32_t Cursor = 0;
    int32_t TopRow = 0;
    int32_t ScrollOffset = 0;
    bool CursorVisible = false;
    bool CursorActive = false;
    int32_t CursorBlink = 0;
    int32_t OpenStep = 0;
    int32_t Closing = 0;
    int32_t FrameCounter = 0;
    TDuvizaSheet BackgroundSheet;
    int32_t HideBackground = 0;
    bool OwnInput = false;

protected:
    // The system graphic in use; a window cannot be laid out or drawn without one.
    static TLcfSystemGraphic& Graphic();
    // Columns, at least 1 whatever a subclass has stored.
    int ColumnCount() const { return Columns < 1 ? 1 : Columns; }
    // Rows in the ring of ContentSheet: one more than the visible rows.
    int RingRows() const { return VisibleRows + 1; }
    // Clears one item's ring rectangle and draws the item there when it exists.
    void RedrawRingItem(int index);
};

}  // namespace lumina
