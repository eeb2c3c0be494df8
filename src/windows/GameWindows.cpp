// The window base: layout, the composed surface, the ring of item rows, the cursor, scrolling and the
// opening and closing animation.
#include "windows/GameWindows.h"

#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "state/LGD_System.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace lumina {

TWindowHooks WindowHooks;

namespace {

constexpr int kBattleScene = 2;
constexpr int kFieldScene = 0;
constexpr int kOpenSteps = 8;
constexpr int kScrollStep = 4;
constexpr int kBlinkFrames = 10;
constexpr int kArrowBlinkFrames = 20;
constexpr int kTranslucentOpacity = 160;

int CurrentScene() { return GameSystem ? GameSystem->Scene : kFieldScene; }

int ClampInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

// A frame counter that wraps like the 32-bit counter it is.
int32_t NextFrame(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) + 1u); }

// The remainder that is never negative.
int64_t Modulo(int64_t a, int64_t b) { return ((a % b) + b) % b; }

// Copies every index of `source` (index 0 included) onto `target` at the same place.
void CopyAll(TDuvizaSheet& target, const TDuvizaSheet& source)
{
    if (target.Width() == source.Width() && target.Height() == source.Height())
        std::copy(source.Pixels().begin(), source.Pixels().end(), target.Pixels().begin());
}

}  // namespace

TLcfWindow::TLcfWindow() = default;

TLcfSystemGraphic& TLcfWindow::Graphic()
{
    if (!SystemGraphic) throw std::logic_error("GameWindows: a window is used without a system graphic");
    return *SystemGraphic;
}

TRect TLcfWindow::ItemRect(int index) const
{
    const int64_t row = index / ColumnCount(), column = index % ColumnCount();
    const int64_t left = column * ColumnWidth + ItemLeft - 4;
    const int64_t top = (row - TopRow) * RowHeight + ItemTop;
    return TRect{ClampInt(left), ClampInt(top), ClampInt(left + ItemWidth + 8), ClampInt(top + ItemHeight)};
}

TRect TLcfWindow::ContentRect(int index) const
{
    const int64_t row = index / ColumnCount(), column = index % ColumnCount();
    const int64_t left = column * ColumnWidth + ItemLeft - 4;
    // The ring row is taken modulo the ring, so that no row lies above or below ContentSheet.
    const int64_t top = Modulo(row, RingRows()) * RowHeight + ItemTop;
    return TRect{ClampInt(left), ClampInt(top), ClampInt(left + ItemWidth + 8), ClampInt(top + ItemHeight)};
}

void TLcfWindow::SetUp(int x, int y, int width, int height, bool animate)
{
    X = x;
    Y = y;
    Width = std::max(0, width);
    Height = std::max(0, height);
    const int scene = CurrentScene();
    const bool small = scene == kBattleScene && WindowHooks.SmallWindows && WindowHooks.SmallWindows();
    RowHeight = small ? 15 : 16;
    ItemTop = small ? 3 : 8;
    ItemHeight = small ? 14 : 16;
    if (Columns < 1) Columns = 1;
    ColumnWidth = Width / Columns;
    // A window lower than its frame has no rows (and a ring of one).
    VisibleRows = std::max(0, (Height - 16) / RowHeight);
    ItemLeft = 8;
    ItemWidth = ColumnWidth - 16;
    ItemCount = VisibleRows;
    Cursor = TopRow = CursorBlink = FrameCounter = 0;
    CursorVisible = CursorActive = false;
    HideBackground = WindowHooks.MessageTransparent ? WindowHooks.MessageTransparent() : 0;

    TLcfSystemGraphic& graphic = Graphic();
    const bool translucent = WindowHooks.TranslucentWindows && WindowHooks.TranslucentWindows() &&
                             (scene == kFieldScene || scene == kBattleScene);
    Surface.SetSize(Width, Height);
    Surface.FillRect(Surface.BoundsRect(), 0);
    Surface.Transparent = true;
    Surface.Palette = graphic.SystemSheet.Palette;
    Surface.UpdateColors();
    if (translucent) graphic.DrawWindowFrame(Surface, 0, 0, Width, Height);
    else graphic.DrawWindow(Surface, 0, 0, Width, Height);

    // The back sheet restores exactly what lay under an item, index 0 included.
    BackSheet.SetSize(Width, Height);
    CopyAll(BackSheet, Surface);
    BackSheet.Palette = Surface.Palette;
    BackSheet.UpdateColors();
    BackSheet.Transparent = false;

    ContentSheet.SetSize(Width, Width > 0 ? Height + RowHeight : 0);
    ContentSheet.FillRect(ContentSheet.BoundsRect(), 0);
    ContentSheet.Transparent = true;

    BackgroundSheet.SetSize(Width, Height);
    BackgroundSheet.Clear();
    BackgroundSheet.Transparent = false;
    if (translucent) {
        BackgroundSheet.Palette = graphic.SystemSheet.Palette;
        BackgroundSheet.UpdateColors();
        BackgroundSheet.Opacity = kTranslucentOpacity;
        graphic.DrawWindowBackground(BackgroundSheet, 0, 0, Width, Height);
    } else {
        BackgroundSheet.Opacity = 255;
    }

    OpenStep = animate ? 1 : kOpenSteps;
    if (Closing == 1) Closing = 0;
}

void TLcfWindow::Open(int x, int y, int width, int height, bool animate)
{
    SetUp(x, y, width, height, animate);
    Refresh();
}

void TLcfWindow::RedrawRingItem(int index)
{
    const TRect ring = ContentRect(index);
    ContentSheet.FillRect(ring, 0);
    if (index >= 0 && index < ItemCount) DrawItem(ring.Left + 4, ring.Top, index);
}

void TLcfWindow::Refresh()
{
    if (!IsShowing()) return;
    CopyAll(Surface, BackSheet);
    ContentSheet.FillRect(ContentSheet.BoundsRect(), 0);
    ContentSheet.Transparent = true;
    const int64_t positions = int64_t{VisibleRows} * ColumnCount();
    for (int64_t k = 0; k < positions; ++k) {
        const int64_t i = k + int64_t{TopRow} * ColumnCount();
        if (i < INT_MIN || i > INT_MAX) continue;
        const int index = static_cast<int>(i);
        if (index >= 0 && index < ItemCount) {
            const TRect ring = ContentRect(index);
            DrawItem(ring.Left + 4, ring.Top, index);
        }
        DrawCursorItem(index, false);
    }
}

void TLcfWindow::DrawCursorItem(int index, bool highlight)
{
    if (!IsShowing()) return;
    const TRect rect = ItemRect(index);
    Surface.Draw(rect.Left, rect.Top, rect, BackSheet);
    if (CursorVisible && highlight)
        Graphic().DrawCursor(Surface, rect, CursorActive ? (CursorBlink / kBlinkFrames) % 2 : 1);
    Surface.Draw(rect.Left, rect.Top, ContentRect(index), ContentSheet);
}

void TLcfWindow::SetCursor(int index)
{
    DrawCursorItem(Cursor, false);
    // A list without items keeps its cursor on 0.
    Cursor = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(index, int64_t{ItemCount} - 1)));
    if (int64_t{Cursor} < int64_t{TopRow} * ColumnCount())
        SetTopRow(Cursor / ColumnCount());
    else if (int64_t{Cursor} >= (int64_t{TopRow} + VisibleRows) * ColumnCount())
        SetTopRow(Cursor / ColumnCount() - VisibleRows + 1);
}

void TLcfWindow::SetTopRow(int row)
{
    TopRow = row;
    Refresh();
}

void TLcfWindow::SetCursorVisible(bool on)
{
    CursorVisible = on;
    if (!on) CursorActive = false;
    CursorBlink = 0;
    DrawCursorItem(Cursor, true);
}

void TLcfWindow::SetCursorActive(bool on)
{
    CursorActive = on;
    if (on) CursorVisible = true;
    CursorBlink = 0;
    DrawCursorItem(Cursor, true);
}

void TLcfWindow::MoveCursor()
{
    const TInputSet repeated = MultiInput ? MultiInput->Repeated : 0;
    const bool down = repeated & InputBit(ibDown), up = repeated & InputBit(ibUp);
    const bool right = repeated & InputBit(ibRight), left = repeated & InputBit(ibLeft);
    if (ColumnCount() == 1) {
        if (OwnInput) {
            HandleInput();
        } else if (ItemCount <= VisibleRows) {
            // The list fits: the cursor wraps (a list without items has nowhere to go).
            if (ItemCount > 0) {
                if (down) Cursor = static_cast<int32_t>(Modulo(int64_t{Cursor} + 1, ItemCount));
                if (up) Cursor = static_cast<int32_t>(Modulo(int64_t{Cursor} + ItemCount - 1, ItemCount));
            }
        } else {
            if (down) Cursor = static_cast<int32_t>(std::min<int64_t>(int64_t{ItemCount} - 1, int64_t{Cursor} + 1));
            if (up) Cursor = static_cast<int32_t>(std::max<int64_t>(0, int64_t{Cursor} - 1));
        }
    } else {
        if (down && (int64_t{ItemCount} - ColumnCount() > Cursor || int64_t{ColumnCount()} * (int64_t{TopRow} + VisibleRows) < ItemCount))
            Cursor = static_cast<int32_t>(std::min<int64_t>(ItemCount - 1, int64_t{Cursor} + ColumnCount()));
        if (up && Cursor >= ColumnCount()) Cursor -= ColumnCount();
        if (right) Cursor = static_cast<int32_t>(std::min<int64_t>(int64_t{ItemCount} - 1, int64_t{Cursor} + 1));
        if (left) Cursor = static_cast<int32_t>(std::max<int64_t>(0, int64_t{Cursor} - 1));
    }
    if (Cursor < 0) Cursor = 0;
    if (int64_t{Cursor} < int64_t{TopRow} * ColumnCount()) ScrollUp();
    else if (int64_t{Cursor} >= (int64_t{TopRow} + VisibleRows) * ColumnCount()) ScrollDown();
}

void TLcfWindow::ScrollDown()
{
    const int64_t first = (int64_t{TopRow} + VisibleRows) * ColumnCount();
    for (int c = 0; c < ColumnCount(); ++c) RedrawRingItem(ClampInt(first + c));
    TopRow = ClampInt(int64_t{TopRow} + 1);
    ScrollOffset = -RowHeight;
}

void TLcfWindow::ScrollUp()
{
    const int64_t first = (int64_t{TopRow} - 1) * ColumnCount();
    for (int c = 0; c < ColumnCount(); ++c) RedrawRingItem(ClampInt(first + c));
    TopRow = ClampInt(int64_t{TopRow} - 1);
    ScrollOffset = RowHeight;
}

void TLcfWindow::ComposeContents()
{
    if (!IsShowing()) return;
    CopyAll(Surface, BackSheet);
    const int ring = RingRows() * RowHeight;
    const int visible = VisibleRows * RowHeight;
    const int d = static_cast<int>(Modulo(TopRow, RingRows()));
    // Where the visible part starts in the ring, taken modulo the ring so that it never lies above it.
    const int o = static_cast<int>(Modulo(int64_t{ScrollOffset} + int64_t{d} * RowHeight, ring));
    const int h = std::min(ring - o, visible);
    Surface.Draw(0, ItemTop, Bounds(0, o + ItemTop, Width, h), ContentSheet);
    // The part that wraps round to the top of the ring.
    const int rest = visible - h;
    if (rest > 0) Surface.Draw(0, ItemTop + h, Bounds(0, ItemTop, Width, rest), ContentSheet);
}

void TLcfWindow::Update()
{
    FrameCounter = NextFrame(FrameCounter);
    if (Closing >= 1 && Closing <= kOpenSteps) ++Closing;
    else if (OpenStep >= 1 && OpenStep <= kOpenSteps - 1) ++OpenStep;
    if (Closing == kOpenSteps) {
        if (OpenStep == 0) Hide();
        Closing = 0;
    }
    if (!IsOpen() || !CursorVisible) return;

    if (ScrollOffset == 0) {
        if (CursorActive) {
            const int32_t old = Cursor;
            MoveCursor();
            if (Cursor != old) {
                if (WindowHooks.PlayCursorSound) WindowHooks.PlayCursorSound();
                DrawCursorItem(old, false);
                CursorBlink = 0;
            }
        }
        if (CursorBlink % kBlinkFrames == 0) DrawCursorItem(Cursor, true);
        CursorBlink = NextFrame(CursorBlink);
    }
    if (ScrollOffset != 0) {
        ScrollOffset = ScrollOffset > 0 ? std::max(0, ScrollOffset - kScrollStep) : std::min(0, ScrollOffset + kScrollStep);
        if (ScrollOffset == 0) {
            ComposeContents();
            CursorBlink = 0;
            DrawCursorItem(Cursor, false);
        }
    }
}

void TLcfWindow::Draw(TDuvizaBoard& board)
{
    if (!IsShowing()) return;
    if (ScrollOffset != 0) ComposeContents();
    // The window grows from and shrinks to its horizontal centre line.
    double collapse;
    if (Closing == kOpenSteps) collapse = 0.5;
    else if (Closing >= 1 && Closing <= kOpenSteps - 1) collapse = Closing / 7.0 * 0.5;
    else if (OpenStep <= 0) collapse = 0.5;
    else collapse = (1.0 - (OpenStep - 1) / 7.0) * 0.5;
    collapse = std::clamp(collapse, 0.0, 0.5);
    const int64_t shrink = static_cast<int64_t>(std::nearbyint(Height * collapse));
    const TRect dest{ClampInt(X), ClampInt(int64_t{Y} + shrink), ClampInt(int64_t{X} + Width),
                     ClampInt(int64_t{Y} + Height - shrink)};
    if (!HideBackground) board.StretchDraw(dest, BackgroundSheet, BackgroundSheet.BoundsRect());
    board.StretchDraw(dest, Surface, Surface.BoundsRect());

    if ((FrameCounter / kArrowBlinkFrames) % 2 != 0) return;
    const int arrowX = ClampInt(int64_t{X} + Width / 2 - 8);
    if (TopRow > 0) Graphic().DrawUpArrow(board, arrowX, Y);
    if ((int64_t{TopRow} + VisibleRows) * ColumnCount() < ItemCount)
        Graphic().DrawDownArrow(board, arrowX, ClampInt(int64_t{Y} + Height - 8));
}

void TLcfWindow::DrawText(int x, int y, bool immediate, int color, std::string_view text)
{
    Graphic().DrawText(ContentSheet, x, y, text, color);
    if (immediate && TopRow == 0) {
        const TRect strip{x, ClampInt(int64_t{y} + 2), ClampInt(int64_t{x} + 6 * static_cast<int64_t>(text.size()) + 1),
                          ClampInt(int64_t{y} + 15)};
        Surface.Draw(strip.Left, strip.Top, strip, ContentSheet);
    }
}

void TLcfWindow::Close()
{
    if (!IsShowing()) return;
    Refresh();
    SetCursorVisible(false);
    OpenStep = 0;
    Closing = 1;
}

void TLcfWindow::Hide()
{
    SetCursorVisible(false);
    OpenStep = 0;
    Closing = 0;
    Surface.FreePixels();
    BackSheet.FreePixels();
    ContentSheet.FreePixels();
    BackgroundSheet.FreePixels();
}

}  // namespace lumina
