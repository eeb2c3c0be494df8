// The window base (layout, the composed surface, the ring of item rows, the cursor, scrolling, the opening
// and closing animation), the help, gold, item and skill windows, the message pool and the message window.
#include "windows/GameWindows.h"
#include "platform/IntMath.h"

#include "graphics/GR_System.h"
#include "data/DataBaseObj.h"
#include "data/LD_Battle.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "data/LD_Vocabulary.h"
#include "input/MultiInput.h"
#include "platform/Json.h"
#include "platform/Process.h"
#include "platform/TextCodec.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace lumina {

// Each hook in these structs is tested for null before it is called, so an unset hook leaves its
// feature out.
TWindowHooks WindowHooks;
TMessageHooks MessageHooks;
// Both start null; nothing in these files sets them.
TLcfMessagePool* MessagePool = nullptr;
TLcfMessageWindow* MessageWindow = nullptr;

namespace {

// Opening runs OpenStep from 1 to 8 and closing runs Closing from 1 to 8, one step per Update.
constexpr int kOpenSteps = 8;
// ScrollOffset moves 4 pixels a frame toward 0, so a 16-pixel row slides in over four frames.
constexpr int kScrollStep = 4;
// The cursor's blink phase is (CursorBlink / 10) % 2, so it flips every 10 frames.
constexpr int kBlinkFrames = 10;
// The scroll arrows show for 20 frames and hide for the next 20.
constexpr int kArrowBlinkFrames = 20;
// Out of 255: a translucent background is drawn at 160.
constexpr int kTranslucentOpacity = 160;

// A frame counter that wraps like the 32-bit counter it is.
int32_t NextFrame(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) + 1u); }

// The remainder that is never negative.
int64_t Modulo(int64_t a, int64_t b) { return ((a % b) + b) % b; }

// Copies every index of `source` (index 0 included) onto `target` at the same place.
void CopyAll(TDuvizaSheet& target, const TDuvizaSheet& source)
{
    // A raw copy of palette indices, so index 0 overwrites too; sheets of different sizes are left
    // untouched.
    if (target.Width() == source.Width() && target.Height() == source.Height())
        std::copy(source.Pixels().begin(), source.Pixels().end(), target.Pixels().begin());
}

}  // namespace

TLcfWindow::TLcfWindow() = default;

// Every drawing path goes through here, so a window used before SystemGraphic is set fails with
// logic_error instead of dereferencing null.
TLcfSystemGraphic& TLcfWindow::Graphic()
{
    if (!SystemGraphic) throw std::logic_error("GameWindows: a window is used without a system graphic");
    return *SystemGraphic;
}

// Surface coordinates: the row is counted from TopRow and the box is widened by 4 pixels each
// side; with two columns, ColumnWidth 160, ItemWidth 144, RowHeight 16, ItemTop 8 and TopRow 1,
// index 5 gives left 164, top 24, right 316, bottom 40.
TRect TLcfWindow::ItemRect(int index) const
{
    const int64_t row = index / ColumnCount(), column = index % ColumnCount();
    const int64_t left = column * ColumnWidth + ItemLeft - 4;
    const int64_t top = (row - TopRow) * RowHeight + ItemTop;
    return TRect{ClampToInt32(left), ClampToInt32(top), ClampToInt32(left + ItemWidth + 8), ClampToInt32(top + ItemHeight)};
}

// The same box inside ContentSheet: with a ring of five 16-pixel rows and ItemTop 8, row 7 lands
// in ring row 2 at top 40, whatever TopRow is.
TRect TLcfWindow::ContentRect(int index) const
{
    const int64_t row = index / ColumnCount(), column = index % ColumnCount();
    const int64_t left = column * ColumnWidth + ItemLeft - 4;
    // The ring row is taken modulo the ring, so that no row lies above or below ContentSheet.
    const int64_t top = Modulo(row, RingRows()) * RowHeight + ItemTop;
    return TRect{ClampToInt32(left), ClampToInt32(top), ClampToInt32(left + ItemWidth + 8), ClampToInt32(top + ItemHeight)};
}

namespace {

// The battle settings' small windows.
bool SmallBattleWindows() { return WindowHooks.SmallWindows && WindowHooks.SmallWindows(); }

}  // namespace

// Computes the layout, resets cursor and scrolling and rebuilds all four sheets; a 320x80 window
// with two columns gets ColumnWidth 160, ItemWidth 144 and (80 - 16) / 16 = 4 rows, while a small
// battle window 68 high gets (68 - 16) / 15 = 3.
void TLcfWindow::SetUp(int x, int y, int width, int height, bool animate)
{
    X = x;
    Y = y;
    Width = std::max(0, width);
    Height = std::max(0, height);
    const int scene = CurrentScene();
    const bool small = scene == kSceneBattle && SmallBattleWindows();
    RowHeight = small ? 15 : 16;
    ItemTop = small ? 3 : 8;
    ItemHeight = small ? 14 : 16;
    // Columns is raised to 1 before it divides Width, so a window set up with 0 columns does not
    // divide by zero.
    if (Columns < 1) Columns = 1;
    ColumnWidth = Width / Columns;
    // A window lower than its frame has no rows (and a ring of one).
    VisibleRows = std::max(0, (Height - 16) / RowHeight);
    ItemLeft = 8;
    ItemWidth = ColumnWidth - 16;
    // A default only: list windows overwrite ItemCount after calling SetUp.
    ItemCount = VisibleRows;
    Cursor = TopRow = CursorBlink = FrameCounter = 0;
    CursorVisible = CursorActive = false;
    // OpenMessage treats the value 1 as transparent messages and Draw skips the background
    // whenever it is non-zero.
    HideBackground = WindowHooks.MessageTransparent ? WindowHooks.MessageTransparent() : 0;

    TLcfSystemGraphic& graphic = Graphic();
    // Translucency applies only in the field and battle scenes; elsewhere the hook is ignored.
    const bool translucent = WindowHooks.TranslucentWindows && WindowHooks.TranslucentWindows() &&
                             (scene == kSceneField || scene == kSceneBattle);
    Surface.SetSize(Width, Height);
    Surface.FillRect(Surface.BoundsRect(), 0);
    Surface.Transparent = true;
    Surface.Palette = graphic.SystemSheet.Palette;
    Surface.UpdateColors();
    // A translucent window gets only its frame on Surface; its background goes into
    // BackgroundSheet at reduced opacity.
    if (translucent) graphic.DrawWindowFrame(Surface, 0, 0, Width, Height);
    else graphic.DrawWindow(Surface, 0, 0, Width, Height);

    // The back sheet restores exactly what lay under an item, index 0 included.
    BackSheet.SetSize(Width, Height);
    // This snapshot of the bare frame is what Refresh, DrawCursorItem and ComposeContents copy
    // back to erase items and the cursor.
    CopyAll(BackSheet, Surface);
    BackSheet.Palette = Surface.Palette;
    BackSheet.UpdateColors();
    BackSheet.Transparent = false;

    // The content ring is one row taller than the window so a row can be prepared off screen while
    // scrolling; a zero-width window gets an empty ring.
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

    // animate starts the opening at step 1 and Update grows it to 8; otherwise the window is fully
    // open at once.
    OpenStep = animate ? 1 : kOpenSteps;
    // Only a close that has not advanced yet is cancelled; a later one keeps running, and because
    // OpenStep is no longer 0 when it ends, Update does not hide the window.
    if (Closing == 1) Closing = 0;
}

void TLcfWindow::Open(int x, int y, int width, int height, bool animate)
{
    SetUp(x, y, width, height, animate);
    Refresh();
}

// Clears the item's ring slot and redraws it only when the index is a real item, so a slot past
// the list stays blank.
void TLcfWindow::RedrawRingItem(int index)
{
    const TRect ring = ContentRect(index);
    ContentSheet.FillRect(ring, 0);
    if (index >= 0 && index < ItemCount) DrawItem(ring.Left + 4, ring.Top, index);
}

// Erases the surface to the frame, clears the ring, draws every visible item into the ring and
// composes each position onto the surface without highlight; positions past ItemCount are still
// composed, which erases them.
void TLcfWindow::Refresh()
{
    if (!IsShowing()) return;
    CopyAll(Surface, BackSheet);
    ContentSheet.FillRect(ContentSheet.BoundsRect(), 0);
    ContentSheet.Transparent = true;
    const int64_t positions = int64_t{VisibleRows} * ColumnCount();
    for (int64_t k = 0; k < positions; ++k) {
        const int64_t i = k + int64_t{TopRow} * ColumnCount();
        // Indices that do not fit an int are skipped rather than drawn at a wrapped position.
        if (i < INT_MIN || i > INT_MAX) continue;
        const int index = static_cast<int>(i);
        if (index >= 0 && index < ItemCount) {
            const TRect ring = ContentRect(index);
            DrawItem(ring.Left + 4, ring.Top, index);
        }
        DrawCursorItem(index, false);
    }
}

// Three layers in order: the frame from BackSheet, the cursor when asked and visible, then the
// item's pixels from the ring on top; an active cursor alternates frames 0 and 1 every 10 frames,
// an inactive one always uses frame 1.
void TLcfWindow::DrawCursorItem(int index, bool highlight)
{
    if (!IsShowing()) return;
    const TRect rect = ItemRect(index);
    Surface.Draw(rect.Left, rect.Top, rect, BackSheet);
    if (CursorVisible && highlight)
        Graphic().DrawCursor(Surface, rect, CursorActive ? (CursorBlink / kBlinkFrames) % 2 : 1);
    Surface.Draw(rect.Left, rect.Top, ContentRect(index), ContentSheet);
}

// The old cursor is unhighlighted before Cursor changes, since afterwards its position is lost;
// with two columns, 4 visible rows and TopRow 0, index 11 lies at or past 8 and sets TopRow to 5 -
// 4 + 1 = 2.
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

// The jump is redrawn in one go, with none of the sliding that ScrollUp and ScrollDown start.
void TLcfWindow::SetTopRow(int row)
{
    TopRow = row;
    Refresh();
}

// Hiding also deactivates; the redraw with highlight true then paints the item plain, because
// DrawCursorItem draws the cursor only while it is visible.
void TLcfWindow::SetCursorVisible(bool on)
{
    CursorVisible = on;
    if (!on) CursorActive = false;
    CursorBlink = 0;
    DrawCursorItem(Cursor, true);
}

// Activating implies visible; restarting the blink at 0 makes the highlight show at once.
void TLcfWindow::SetCursorActive(bool on)
{
    CursorActive = on;
    if (on) CursorVisible = true;
    CursorBlink = 0;
    DrawCursorItem(Cursor, true);
}

// Reads Repeated, so a held direction moves again at the repeat rate; several directions in one
// frame are applied one after another, and scrolling follows by at most one row.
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
        // Down needs an item a full row ahead or rows below the visible ones: with 5 items, two
        // columns, 2 visible rows and TopRow 0, Cursor 3 fails the first test but 4 < 5 passes,
        // and it moves to min(4, 5) = 4.
        if (down && (int64_t{ItemCount} - ColumnCount() > Cursor || int64_t{ColumnCount()} * (int64_t{TopRow} + VisibleRows) < ItemCount))
            Cursor = static_cast<int32_t>(std::min<int64_t>(ItemCount - 1, int64_t{Cursor} + ColumnCount()));
        if (up && Cursor >= ColumnCount()) Cursor -= ColumnCount();
        if (right) Cursor = static_cast<int32_t>(std::min<int64_t>(int64_t{ItemCount} - 1, int64_t{Cursor} + 1));
        if (left) Cursor = static_cast<int32_t>(std::max<int64_t>(0, int64_t{Cursor} - 1));
    }
    // Reached in a multi-column list with no items, where right gives min(-1, Cursor + 1) = -1.
    if (Cursor < 0) Cursor = 0;
    if (int64_t{Cursor} < int64_t{TopRow} * ColumnCount()) ScrollUp();
    else if (int64_t{Cursor} >= (int64_t{TopRow} + VisibleRows) * ColumnCount()) ScrollDown();
}

// The row entering at the bottom is drawn into its ring slot before TopRow changes; ScrollOffset
// then holds the pixels still to slide.
void TLcfWindow::ScrollDown()
{
    const int64_t first = (int64_t{TopRow} + VisibleRows) * ColumnCount();
    for (int c = 0; c < ColumnCount(); ++c) RedrawRingItem(ClampToInt32(first + c));
    TopRow = ClampToInt32(int64_t{TopRow} + 1);
    ScrollOffset = -RowHeight;
}

// The mirror of ScrollDown: the row entering at the top is prepared first and the offset starts at
// +RowHeight.
void TLcfWindow::ScrollUp()
{
    const int64_t first = (int64_t{TopRow} - 1) * ColumnCount();
    for (int c = 0; c < ColumnCount(); ++c) RedrawRingItem(ClampToInt32(first + c));
    TopRow = ClampToInt32(int64_t{TopRow} - 1);
    ScrollOffset = RowHeight;
}

// Copies the visible band of the ring onto the surface, in two pieces when it wraps: with a ring
// of five 16-pixel rows, 4 visible rows, TopRow 3 and no offset, d = 3, o = 48 and h = 32, so 32
// pixels come from ring y 56 and the other 32 from the ring's top.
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

// Closing goes 1 to 8 over seven Updates; reaching 8 hides the window only if nothing reopened it
// meanwhile (OpenStep still 0), then Closing returns to 0.
void TLcfWindow::Update()
{
    FrameCounter = NextFrame(FrameCounter);
    if (Closing >= 1 && Closing <= kOpenSteps) ++Closing;
    else if (OpenStep >= 1 && OpenStep <= kOpenSteps - 1) ++OpenStep;
    if (Closing == kOpenSteps) {
        if (OpenStep == 0) Hide();
        Closing = 0;
    }
    // Cursor movement and blinking happen only when the window is open and the cursor visible.
    if (!IsOpen() || !CursorVisible) return;

    // Input is taken only while no scroll is sliding, so one row's slide finishes before the next
    // move.
    if (ScrollOffset == 0) {
        if (CursorActive) {
            const int32_t old = Cursor;
            MoveCursor();
            // A real move plays the sound, unhighlights the old item and restarts the blink, so
            // the highlight below is drawn on the new item in the same frame.
            if (Cursor != old) {
                if (WindowHooks.PlayCursorSound) WindowHooks.PlayCursorSound();
                DrawCursorItem(old, false);
                CursorBlink = 0;
            }
        }
        // The highlight is redrawn only every 10 frames, when its blink phase may have changed.
        if (CursorBlink % kBlinkFrames == 0) DrawCursorItem(Cursor, true);
        CursorBlink = NextFrame(CursorBlink);
    }
    // A separate test from the one above, so a scroll started by MoveCursor this frame already
    // takes its first step: -16 becomes -12, then -8, -4 and 0 in the next three frames.
    if (ScrollOffset != 0) {
        ScrollOffset = ScrollOffset > 0 ? std::max(0, ScrollOffset - kScrollStep) : std::min(0, ScrollOffset + kScrollStep);
        if (ScrollOffset == 0) {
            // When the slide ends the surface is composed from the ring again; the cursor is drawn
            // plain and the restarted blink highlights it on the next frame.
            ComposeContents();
            CursorBlink = 0;
            DrawCursorItem(Cursor, false);
        }
    }
}

// During a slide the surface is recomposed every frame; the collapse value is the fraction cut
// from both top and bottom, 0.5 meaning no height at all.
void TLcfWindow::Draw(TDuvizaBoard& board)
{
    if (!IsShowing()) return;
    if (ScrollOffset != 0) ComposeContents();
    // The window grows from and shrinks to its horizontal centre line.
    double collapse;
    // Opening step 8 gives collapse 0 and step 1 gives 0.5; for an 80-pixel window at OpenStep 4,
    // (1 - 3/7) * 0.5 = 0.286 cuts round(22.9) = 23 pixels, drawing from Y+23 to Y+57.
    if (Closing == kOpenSteps) collapse = 0.5;
    else if (Closing >= 1 && Closing <= kOpenSteps - 1) collapse = Closing / 7.0 * 0.5;
    else if (OpenStep <= 0) collapse = 0.5;
    else collapse = (1.0 - (OpenStep - 1) / 7.0) * 0.5;
    collapse = std::clamp(collapse, 0.0, 0.5);
    const int64_t shrink = static_cast<int64_t>(std::nearbyint(Height * collapse));
    const TRect dest{ClampToInt32(X), ClampToInt32(int64_t{Y} + shrink), ClampToInt32(int64_t{X} + Width),
                     ClampToInt32(int64_t{Y} + Height - shrink)};
    if (!HideBackground) board.StretchDraw(dest, BackgroundSheet, BackgroundSheet.BoundsRect());
    board.StretchDraw(dest, Surface, Surface.BoundsRect());

    // The arrows follow FrameCounter, visible in the even 20-frame phases only.
    if ((FrameCounter / kArrowBlinkFrames) % 2 != 0) return;
    const int arrowX = ClampToInt32(int64_t{X} + Width / 2 - 8);
    if (TopRow > 0) Graphic().DrawUpArrow(board, arrowX, Y);
    // The down arrow shows while items lie past the visible rows.
    if ((int64_t{TopRow} + VisibleRows) * ColumnCount() < ItemCount)
        Graphic().DrawDownArrow(board, arrowX, ClampToInt32(int64_t{Y} + Height - 8));
}

// Text always goes into the ring; the immediate copy onto the surface is made only at TopRow 0,
// where ring and surface coordinates coincide, covering 6 pixels per byte plus 1, e.g. 25 pixels
// for a 4-byte text, from y+2 to y+15.
void TLcfWindow::DrawText(int x, int y, bool immediate, int color, std::string_view text)
{
    Graphic().DrawText(ContentSheet, x, y, text, color);
    if (immediate && TopRow == 0) {
        const TRect strip{x, ClampToInt32(int64_t{y} + 2), ClampToInt32(int64_t{x} + 6 * static_cast<int64_t>(text.size()) + 1),
                          ClampToInt32(int64_t{y} + 15)};
        Surface.Draw(strip.Left, strip.Top, strip, ContentSheet);
    }
}

// Refresh removes any highlight from the surface; setting OpenStep to 0 lets the close end in
// Hide, and Closing 1 starts the collapse.
void TLcfWindow::Close()
{
    if (!IsShowing()) return;
    Refresh();
    SetCursorVisible(false);
    OpenStep = 0;
    Closing = 1;
}

// Unlike Close there is no animation: the sheets' pixels are freed at once and both animation
// counters return to 0.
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

// ---- Gold window ----

namespace {

constexpr int kCurrencyTerm = 95;

// Without the hook the gold shown is 0.
int32_t PartyGold() { return MessageHooks.PartyGold ? MessageHooks.PartyGold() : 0; }

}  // namespace

// Only an open window is drawn into; the currency takes 6 pixels per byte at the right edge and
// the six digits sit just before it: in an 88-pixel window with a 1-byte term, the figure starts
// at 38 and ends where the term starts, at 74.
void TLcfGoldWindow::Refresh()
{
    TLcfWindow::Refresh();
    if (!IsOpen()) return;
    const std::string currency = Database ? Database->Vocabulary().Term(kCurrencyTerm) : std::string();
    const int w = 6 * static_cast<int>(currency.size());
    char figure[16];
    std::snprintf(figure, sizeof figure, "%6d", PartyGold());
    DrawText(Width - w - 44, 8, true, 0, figure);
    DrawText(Width - w - 8, 8, true, 1, currency);
}

// Refresh draws nothing until the window is open, so the text is drawn again on the frame the
// opening finishes or the close begins.
void TLcfGoldWindow::Update()
{
    const bool wasOpen = IsOpen();
    TLcfWindow::Update();
    if (IsOpen() != wasOpen) Refresh();
}

// ---- Help window ----

void TLcfHelpWindow::SetText(std::string_view text)
{
    std::string stored;
    stored.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // A double-byte character is copied whole; a lead byte at the end stands alone.
        if (IsLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size()) {
            stored.append(text.substr(i, 2));
            i += 2;
            continue;
        }
        // Spaces become the byte 0x01, the value the message window calls kHalfSpace.
        stored += text[i] == ' ' ? '\x01' : text[i];
        ++i;
    }
    // RefreshHelp calls this every frame while the list is open; an unchanged text returns here
    // without redrawing.
    if (stored == HelpText) return;
    HelpText = std::move(stored);
    Refresh();
}

void TLcfHelpWindow::Refresh()
{
    TLcfWindow::Refresh();
    DrawText(8, 8, true, 0, HelpText);
}

// Clearing the text makes the next SetText redraw even when it brings the same text.
void TLcfHelpWindow::Hide()
{
    HelpText.clear();
    TLcfWindow::Hide();
}

// ---- Item and skill windows ----

namespace {

constexpr int kScreenWidth = 320;
constexpr int kUsableColor = 0;
constexpr int kUnusableColor = 3;
constexpr int kTermLevelShort = 128;
constexpr int kTermHPShort = 129;
constexpr int kTermSPShort = 130;

// List windows cannot work without the database, so its absence fails with logic_error instead of
// a null dereference.
TDADIVEZIVTE& Data()
{
    if (!Database) throw std::logic_error("GameWindows: a list window is used without the database");
    return *Database;
}

TLcfgPlayerItem& Actor(int32_t id)
{
    if (!GamePlayer) throw std::logic_error("GameWindows: a list window is used without the actor list");
    return GamePlayer->ByID(id);
}

TLcfgPartyInfo& Party()
{
    if (!PartyInfo) throw std::logic_error("GameWindows: the item window is used without the party");
    return *PartyInfo;
}

// The 24-byte buffer holds any int32 formatted by the short formats used here; snprintf would cut
// a longer result.
std::string Format(const char* format, int32_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The battle placement shared by the item and skill windows: the lower band, or the middle one in battle
// layout 2; small windows stand 12 pixels lower and are 12 lower in height.
void SetUpInBattle(TLcfWindow& window)
{
    // Both placements end at the same bottom edge: 160 + 80 and 172 + 68 both reach 240, and in
    // layout 2 both reach 144.
    const int y = Data().Battle().BattleLayout == 2 ? 64 : 160;
    if (SmallBattleWindows()) window.SetUp(0, y + 12, kScreenWidth, 68, false);
    else window.SetUp(0, y, kScreenWidth, 80, false);
}

// The help line at the top of the screen.
void SetUpHelp(TLcfHelpWindow& help) { help.SetUp(0, 0, kScreenWidth, 32, false); }

}  // namespace

// The help follows the cursor, since it is refreshed every frame the list is open.
void TLcfHelpedListWindow::Update()
{
    TLcfWindow::Update();
    if (IsOpen()) RefreshHelp();
}

void TLcfHelpedListWindow::Draw(TDuvizaBoard& board)
{
    TLcfWindow::Draw(board);
    // Drawn after the list so the help line lies on top of it.
    HelpWindow.Draw(board);
}

void TLcfHelpedListWindow::Hide()
{
    HelpWindow.Hide();
    TLcfWindow::Hide();
}

// Columns must be 2 before the base SetUp runs, which divides the width by it; ItemCount is
// overwritten afterwards because SetUp sets it to the visible rows.
void TLcfItemWindow::SetUp(int32_t actor)
{
    ActorId = actor;
    Columns = 2;
    SetUpHelp(HelpWindow);
    int n = 0;
    if (CurrentScene() == kSceneMenu) {
        SetUp(0, 32, kScreenWidth, 208, false);
        n = Party().InventorySize();
    } else {
        SetUpInBattle(*this);
        n = Actor(ActorId).BattleItemCount();
    }
    // EntryCount keeps the real count apart from ItemCount for ItemAt and DrawItem.
    ItemCount = EntryCount = n;
    SetCursorActive(true);
    Refresh();
    RefreshHelp();
}

int32_t TLcfItemWindow::ItemAt(int index) const
{
    // Any index outside the entries gives item 0, which RefreshHelp shows as an empty help line.
    if (index < 0 || index >= EntryCount) return 0;
    // ActorId 0 or below reads the party's inventory; a positive one reads that actor's battle
    // items.
    return ActorId <= 0 ? Party().InventoryItemAt(index) : Actor(ActorId).BattleItemAt(index);
}

void TLcfItemWindow::DrawItem(int x, int y, int index)
{
    if (index < 0 || index >= EntryCount) return;
    int32_t item = 0, count = 0;
    bool usable = false;
    if (ActorId <= 0) {
        item = Party().InventoryItemAt(index);
        count = Party().InventoryCountAt(index);
        // Greyed or not is decided by the owner of the list: the party for the inventory, the
        // actor for battle items.
        usable = Party().CanUseItem(item);
    } else {
        const TLcfgPlayerItem& actor = Actor(ActorId);
        item = actor.BattleItemAt(index);
        count = actor.BattleItemQuantityAt(index);
        usable = actor.CanUseItem(item);
    }
    const int color = usable ? kUsableColor : kUnusableColor;
    DrawText(x, y, false, color, Data().Items().ByID(item).Name);
    // The count goes 120 pixels right of the name, padded to two places after " :".
    DrawText(x + 120, y, false, color, Format(" :%2d", count));
}

int32_t TLcfItemWindow::ItemAtCursor() const { return ItemAt(Cursor); }

void TLcfItemWindow::RefreshHelp()
{
    const int32_t item = ItemAtCursor();
    // An empty slot clears the help line instead of showing item 0's description.
    HelpWindow.SetText(item > 0 ? std::string_view(Data().Items().ByID(item).Description) : std::string_view());
}


// Subset mode and its skill list are reset first, so a window reused for a normal skill command
// shows the actor's whole list.
void TLcfSkillWindow::SetUp(int32_t actor, int32_t battleCommand)
{
    ActorId = actor;
    SubsetSkills.clear();
    SubsetMode = false;
    Columns = 2;
    SetUpHelp(HelpWindow);
    TLcfgPlayerItem& player = Actor(ActorId);
    const bool inMenu = CurrentScene() == kSceneMenu;
    // The SP window appears only in battle layout 0, the same condition Draw uses to show it.
    if (!inMenu && Data().Battle().BattleLayout == 0) {
        // SP 5 of 30 reads "  5/ 30".
        const std::string sp = Format("%3d", player.SP) + Format("/%3d", player.MaxSP());
        if (SmallBattleWindows()) {
            SPWindow.SetUp(260, 154, 60, 20, false);
            SPWindow.DrawText(8, 2, true, 0, sp);
        } else {
            SPWindow.SetUp(248, 136, 72, 32, false);
            SPWindow.DrawText(8, 8, true, 0, sp);
        }
    }
    if (inMenu) {
        InfoWindow.SetUp(0, 32, kScreenWidth, 32, false);
        // The info window is set up before the list and drawn into only after it exists, since
        // SetUp clears its sheets.
        SetUp(0, 64, kScreenWidth, 176, false);
        DrawInfoLine();
        ItemCount = player.SkillCount();
    } else {
        SetUpInBattle(*this);
        ItemCount = player.SkillCount();
        TLcfBattleCMDItem* command = Data().Battle().Commands.Find(battleCommand);
        // An unknown command id or any other kind keeps the actor's full skill list.
        if (command && command->CommandKind == bcSkillSubset) {
            SubsetMode = true;
            // k: the place of this command among the subset commands of the list.
            int k = 0;
            const TLcfBattleCMD& commands = Data().Battle().Commands;
            for (int i = 0; i < commands.Count(); ++i) {
                const auto& other = static_cast<const TLcfBattleCMDItem&>(commands.ByIndex(i));
                if (other.ID == battleCommand) break;
                if (other.CommandKind == bcSkillSubset) ++k;
            }
            for (int i = 0; i < player.SkillCount(); ++i) {
                const int32_t skill = player.SkillAt(i);
                const TLcfSkillItem* record = Data().Skills().Find(skill);
                // The subset's skill type is 4 plus its place: with commands [attack, subset A,
                // item, subset B], choosing subset B gives k = 1 and keeps the skills of type 5.
                if (record && record->SkillType == k + 4) SubsetSkills.push_back(skill);
            }
            // ItemCount follows the subset, so the cursor and arrows never reach past it.
            ItemCount = static_cast<int32_t>(SubsetSkills.size());
        }
    }
    SetCursorActive(true);
    Refresh();
    RefreshHelp();
}

// The whole line uses fixed x positions in a 32-pixel-high, 320-wide window; each value is drawn
// right after its short term.
void TLcfSkillWindow::DrawInfoLine()
{
    const TLcfgPlayerItem& actor = Actor(ActorId);
    const TLcfVocabulary& terms = Data().Vocabulary();
    InfoWindow.DrawText(8, 8, true, 0, actor.GetName());
    InfoWindow.DrawText(54, 8, true, 1, terms.Term(kTermLevelShort));
    InfoWindow.DrawText(66, 8, true, 0, Format("%2d", actor.Level));
    InfoWindow.DrawText(100, 8, true, actor.TopStateColor(), actor.TopStateName());
    InfoWindow.DrawText(162, 8, true, 1, terms.Term(kTermHPShort));
    InfoWindow.DrawText(174, 8, true, actor.HPColor(), Format("%4d", actor.HP));
    InfoWindow.DrawText(204, 8, true, 0, Format("/%4d", actor.MaxHP()));
    InfoWindow.DrawText(246, 8, true, 1, terms.Term(kTermSPShort));
    InfoWindow.DrawText(258, 8, true, actor.SPColor(), Format("%3d", actor.SP));
    InfoWindow.DrawText(282, 8, true, 0, Format("/%3d", actor.MaxSP()));
}

// The count the cursor moves over: the subset in subset mode, otherwise every skill of the actor.
int TLcfSkillWindow::ShownCount() const
{
    return SubsetMode ? static_cast<int>(SubsetSkills.size()) : Actor(ActorId).SkillCount();
}

int32_t TLcfSkillWindow::SkillAt(int index) const
{
    if (SubsetMode)
        return index >= 0 && index < static_cast<int>(SubsetSkills.size()) ? SubsetSkills[static_cast<size_t>(index)] : 0;
    return Actor(ActorId).SkillAt(index);
}

void TLcfSkillWindow::DrawItem(int x, int y, int index)
{
    const int32_t skill = SkillAt(index);
    // Skill 0 or below marks an empty slot: nothing is drawn.
    if (skill <= 0) return;
    const TLcfgPlayerItem& actor = Actor(ActorId);
    const int color = actor.CanUseSkill(skill) ? kUsableColor : kUnusableColor;
    DrawText(x, y, false, color, Data().Skills().ByID(skill).Name);
    // The cost is printed after a minus sign, 120 pixels right of the name.
    DrawText(x + 120, y, false, color, Format("-%3d", actor.SkillCost(skill)));
}

void TLcfSkillWindow::SelectSkill(int32_t skill)
{
    // The position in the list shown: in subset mode that is the subset, not the actor's whole list.
    const int n = ShownCount();
    for (int i = 0; i < n; ++i)
        if (SkillAt(i) == skill) {
            SetCursor(i);
            // A skill not in the shown list leaves the cursor where it was.
            return;
        }
}

void TLcfSkillWindow::RefreshHelp()
{
    const int32_t skill = SkillAt(Cursor);
    // An empty slot clears the help line instead of showing a description.
    HelpWindow.SetText(skill > 0 ? std::string_view(Data().Skills().ByID(skill).Description) : std::string_view());
}

void TLcfSkillWindow::Draw(TDuvizaBoard& board)
{
    TLcfHelpedListWindow::Draw(board);
    InfoWindow.Draw(board);
    // The SP window is drawn under the same battle-layout test that SetUp used to set it up.
    if (CurrentScene() == kSceneBattle && Data().Battle().BattleLayout == 0) SPWindow.Draw(board);
}

void TLcfSkillWindow::Hide()
{
    InfoWindow.Hide();
    SPWindow.Hide();
    TLcfHelpedListWindow::Hide();
}

// ---- Message pool ----

std::string TLcfMessagePool::Take()
{
    // An empty pool gives an empty string, which MoveInto never asks for since it checks for
    // entries first.
    if (entries_.empty()) return {};
    std::string first = std::move(entries_.front());
    entries_.erase(entries_.begin());
    return first;
}

// An empty entry ends a page: it is taken and skipped while the window is still empty, else it
// stops the transfer; pool ["a", "", "b"] fills the window with "a" and leaves ["b"] for the next
// page.
void TLcfMessagePool::MoveInto(TLcfMessageWindow& window, int maxLines)
{
    while (!entries_.empty() && window.LineCount() < maxLines) {
        const std::string entry = Take();
        if (entry.empty()) {
            if (window.LineCount() > 0) break;
            continue;
        }
        window.AddLine(entry);
    }
}

// ---- Message window ----

namespace {

// Message positions 0, 1 and 2 place the window at y 0, 80 and 160.
constexpr int kMessageHeight = 80;
// With a face on the left, typed text starts 80 pixels in instead of 8.
constexpr int kFaceTextLeft = 80;
constexpr int kTextLeft = 8;
// A character whose pen position lies past these is not drawn, though TypeX still advances.
constexpr int kLastDrawnXWithFace = 226;
constexpr int kLastDrawnX = 298;
// Frames of pause for the \. and \| escapes.
constexpr int kShortPause = 15;
constexpr int kLongPause = 60;
// Advances the pen 3 pixels instead of 6.
constexpr uint8_t kHalfSpace = 0x01;

// The length of the character at `i`: a lead byte takes the byte after it, unless it ends the text.
size_t CharLength(std::string_view text, size_t i) { return IsLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1; }

// Only a to z change; every other byte, including bytes of double-byte characters, stays as it is.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A whole decimal number with an optional sign that fits 32 bits.
bool ConvertNumber(std::string_view digits, int32_t& value)
{
    size_t i = 0;
    bool negative = false;
    if (i < digits.size() && (digits[i] == '-' || digits[i] == '+')) negative = digits[i++] == '-';
    if (i == digits.size()) return false;
    int64_t v = 0;
    for (; i < digits.size(); ++i) {
        if (digits[i] < '0' || digits[i] > '9') return false;
        v = v * 10 + (digits[i] - '0');
        if (v > int64_t{INT32_MAX} + 1) return false;
    }
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int32_t>(v);
    return true;
}

// Without the input object nothing counts as triggered.
bool Triggered(TInputSet buttons) { return MultiInput && (MultiInput->Triggered & buttons) != 0; }

constexpr TInputSet kDecision = InputBit(ibDecision);
constexpr TInputSet kCancel = InputBit(ibCancel);

// Without the system object the sound is skipped.
void PlaySystemSound(TSoundSlot slot)
{
    if (GameSystem) GameSystem->PlaySound(slot);
}

// Instant typing: test play with the shift button held.
bool InstantHeld() { return Process().TestPlayMode && MultiInput && (MultiInput->Pressed & InputBit(ibShift)); }

// The zero-padded digits of a number input.
std::string NumberText(int32_t value, int digits)
{
    // The value is clamped into what the digits can show and zero-padded: 1234 with 3 digits shows
    // "999", -5 shows "000", and 0 digits gives an empty text, since precision 0 prints no digits
    // for 0.
    int64_t limit = 1;
    for (int i = 0; i < digits; ++i) limit *= 10;
    const int64_t v = std::clamp<int64_t>(value, 0, limit - 1);
    char text[16];
    std::snprintf(text, sizeof text, "%.*lld", digits, static_cast<long long>(v));
    return text;
}

}  // namespace

TLcfMessageWindow::TLcfMessageWindow()
{
    // Takes the system's position when it already exists; OpenMessage reads it again in the field
    // anyway.
    if (GameSystem) Position = GameSystem->MessagePosition;
}

// Converts growing prefixes of the bracketed text and keeps the last that converted: "[12]" gives
// 12, "[1x]" gives 1, "[]" gives -1; pos ends past the ']' or at the end of an unterminated text.
int32_t TLcfMessageWindow::ParseNumber(std::string_view text, size_t& pos)
{
    if (pos >= text.size() || text[pos] != '[') return -1;
    size_t i = pos + 1;
    int32_t result = -1;
    const size_t start = i;
    while (i < text.size() && text[i] != ']') {
        ++i;
        int32_t value = 0;
        // A run of digits too long for 32 bits no longer converts: the last value that fitted stays.
        if (ConvertNumber(text.substr(start, i - start), value)) result = value;
    }
    pos = i < text.size() ? i + 1 : i;
    return result;
}

// NumberDigits is kept in 0..kMaxDigits, 0 meaning no number input.
int TLcfMessageWindow::Digits() const { return std::clamp(NumberDigits, 0, kMaxDigits); }

bool TLcfMessageWindow::FaceShown() const { return GameSystem && GameSystem->FaceVisible(); }

bool TLcfMessageWindow::FaceLeft() const { return FaceShown() && GameSystem->FaceRight == 0; }

// Runs after SetUp in both open methods, so its choice layout (ItemLeft 14, ItemWidth Width - 28)
// replaces SetUp's defaults; ResultByte starts null, so whoever asks a choice must set it after
// opening.
void TLcfMessageWindow::ResetTyping()
{
    Lines.clear();
    Columns = 1;
    ItemCount = 0;
    ItemLeft = 14;
    ItemWidth = Width - 28;
    TypeLine = TypePos = TypeX = 0;
    TextColor = 0;
    TextSpeed = 1;
    TypeWait = 0;
    WaitKey = NoEndWait = false;
    CancelValue = 0;
    ResultByte = nullptr;
    NumberValue = NumberDigits = NumberVariable = 0;
    InnPending = false;
    InnAnswer = -1;
    Instant = false;
}

void TLcfMessageWindow::OpenMessage()
{
    // Outside the field the message always sits at the top and opens without animation.
    if (CurrentScene() != kSceneField) {
        Position = 0;
        SetUp(0, 0, kScreenWidth, kMessageHeight, false);
    } else {
        Position = GameSystem ? GameSystem->MessagePosition : 2;
        // Auto position moves the window off the hero: the middle goes to the top when the hero
        // stands at y 120 or lower on screen, else to the bottom; a bottom or top setting changes
        // only at y above 151 or up to 112, e.g. a top window with the hero at y 100 goes to the
        // bottom.
        if (GameSystem && GameSystem->MessageAutoPosition && MessageHooks.HeroScreenY) {
            const int32_t y = MessageHooks.HeroScreenY();
            if (Position == 1) Position = y >= 120 ? 0 : 2;
            else if (y <= 112) Position = 2;
            else if (y > 151) Position = 0;
        }
        // Keeps the window's y at 0, 80 or 160.
        Position = std::clamp(Position, 0, 2);
        // Only the first message animates open; KeepOpen makes messages that follow at once appear
        // fully open.
        SetUp(0, kMessageHeight * Position, kScreenWidth, kMessageHeight, !KeepOpen);
        KeepOpen = true;
        if (HideBackground == 1) {
            // Transparent messages: neither frame nor background shows.
            Surface.FillRect(Surface.BoundsRect(), 0);
            BackSheet.FillRect(BackSheet.BoundsRect(), 0);
            Surface.Transparent = true;
        }
    }
    ResetTyping();
}

// A 32-pixel strip at the top; TextSpeed 0 is set after the reset so it is not overwritten.
void TLcfMessageWindow::OpenBattleMessage()
{
    Position = 0;
    SetUp(0, 0, kScreenWidth, 32, false);
    ResetTyping();
    TextSpeed = 0;
}

// Lines past kMaxLines are dropped; a first line starting with \$ opens the gold window at once.
// \V[n] and \_ are expanded first and \N[n] second, while \C, \S and the pause escapes stay in the
// text for typing to act on.
void TLcfMessageWindow::AddLine(std::string_view text)
{
    if (LineCount() >= kMaxLines) return;
    if (Lines.empty() && text.starts_with("\\$")) ShowGold();

    // First pass: variables and half spaces.
    std::string first;
    for (size_t i = 0; i < text.size();) {
        const size_t n = CharLength(text, i);
        if (n == 1 && text[i] == '\\' && i + 1 < text.size()) {
            const char code = text[i + 1];
            if (Upper(code) == 'V') {
                size_t pos = i + 2;
                const int32_t variable = ParseNumber(text, pos);
                // The variable's value replaces the whole escape, e.g. \V[3] with variable 3 at 42
                // becomes "42".
                first += std::to_string(GameSystem ? GameSystem->GetVariable(variable) : 0);
                i = pos;
                continue;
            }
            if (code == '_') {
                first += static_cast<char>(kHalfSpace);
                i += 2;
                continue;
            }
            if (code == '\\') {
                // A doubled backslash is kept whole, so "\\V" stays text and the second pass sees
                // it as a pair again.
                first.append(text.substr(i, 2));
                i += 2;
                continue;
            }
        }
        first.append(text.substr(i, n));
        i += n;
    }

    // Second pass: names. A doubled backslash is copied whole here too, so that "\\N" stays text.
    std::string line;
    const std::string_view expanded = first;
    for (size_t i = 0; i < expanded.size();) {
        const size_t n = CharLength(expanded, i);
        if (n == 1 && expanded[i] == '\\' && i + 1 < expanded.size()) {
            const char code = expanded[i + 1];
            if (Upper(code) == 'N') {
                size_t pos = i + 2;
                int32_t actor = ParseNumber(expanded, pos);
                // \N[0] names the party leader when the hook is set.
                if (actor == 0 && MessageHooks.PartyLeader) actor = MessageHooks.PartyLeader();
                if (!GamePlayer) throw std::logic_error("GameWindows: a name is asked for without the actor list");
                line += GamePlayer->ByID(actor).GetName();
                i = pos;
                continue;
            }
            if (code == '\\') {
                line.append(expanded.substr(i, 2));
                i += 2;
                continue;
            }
        }
        line.append(expanded.substr(i, n));
        i += n;
    }
    Lines.push_back(std::move(line));
}

// The first choice fixes ItemTop at its own line: after two text lines it is 40, so the choice
// rows sit on the text lines that hold them.
void TLcfMessageWindow::AddChoice(std::string_view text)
{
    if (LineCount() >= kMaxLines) return;
    if (ItemCount == 0) ItemTop = LineCount() * 16 + 8;
    AddLine("  " + std::string(text));
    ++ItemCount;
}

void TLcfMessageWindow::ShowGold()
{
    // The gold window exists only in the field, in the top-right corner, or at y 208 when the
    // message sits at the top.
    if (CurrentScene() != kSceneField) return;
    // A gold window already showing and not closing is left as it is.
    if (GoldWindow.IsShowing() && GoldWindow.Closing == 0) return;
    const int y = Position == 0 ? 208 : 0;
    // A close that has only just begun is undone by hiding and reopening without animation;
    // otherwise the window opens animated.
    if (GoldWindow.Closing == 1) {
        GoldWindow.Hide();
        GoldWindow.Open(232, y, 88, 32, false);
    } else {
        GoldWindow.Open(232, y, 88, 32, true);
    }
}

// Clearing KeepOpen makes the next OpenMessage animate again.
void TLcfMessageWindow::Hide()
{
    Lines.clear();
    GoldWindow.Hide();
    KeepOpen = false;
    TLcfWindow::Hide();
}

void TLcfMessageWindow::Close()
{
    GoldWindow.Close();
    TLcfWindow::Close();
    // In battle the message disappears at once instead of collapsing.
    if (CurrentScene() == kSceneBattle) Hide();
}

// The window and the gold window animate every frame, but typing and answers wait until the
// opening is complete.
void TLcfMessageWindow::Update()
{
    if (!IsShowing()) return;
    TLcfWindow::Update();
    GoldWindow.Update();
    if (!IsShowing() || OpenStep < kOpenSteps) return;
    if (TypeWait > 0) {
        --TypeWait;
        return;
    }
    if (WaitKey) {
        // \! holds the typing until decision or cancel is triggered.
        if (!Triggered(kDecision | kCancel)) return;
        WaitKey = false;
    }
    // Instant typing is read anew every frame from the shift button; a \> or \< met in the text
    // then overrides it for the rest of the line.
    Instant = InstantHeld();
    if (TypeLine < LineCount()) TypeText();
    else AfterTyping();
}

// Handles every escape at TypePos in a row; \C and \S take no time, a doubled backslash leaves
// TypePos on its second backslash so that one is typed as a character, and a lone backslash at the
// end of the line is typed as text.
bool TLcfMessageWindow::HandleEscapes(const std::string& line, bool& literalBackslash)
{
    while (static_cast<size_t>(TypePos) + 1 < line.size() && line[TypePos] == '\\') {
        const char code = line[TypePos + 1];
        size_t pos = static_cast<size_t>(TypePos) + 2;
        switch (Upper(code)) {
        case 'C': {
            const int32_t color = ParseNumber(line, pos);
            // Colours 0 to 19 are taken; any other value, including -1 for a missing bracket,
            // keeps the current one.
            if (color >= 0 && color < 20) TextColor = color;
            TypePos = static_cast<int32_t>(pos);
            continue;
        }
        case 'S':
            // A missing or small number gives speed 1, a larger one stops at 20.
            TextSpeed = std::clamp(ParseNumber(line, pos), 1, 20);
            TypePos = static_cast<int32_t>(pos);
            continue;
        case '\\':
            TypePos += 1;
            literalBackslash = true;
            return true;
        case '!': WaitKey = true; break;
        case '$': ShowGold(); break;
        // Pauses do not add up: the longer one wins, e.g. \. at speed 1 waits max(15, 0) = 15
        // frames.
        case '.': if (!Instant) TypeWait = std::max(TypeWait, kShortPause); break;
        case '|': if (!Instant) TypeWait = std::max(TypeWait, kLongPause); break;
        case '>': Instant = true; break;
        case '<': Instant = false; break;
        case '^': NoEndWait = true; break;
        default: break;
        }
        // Restarting FrameCounter makes the wait arrow appear at once, in the visible phase of its
        // blink.
        if (WaitKey) FrameCounter = 0;
        TypePos += 2;
        // Outside instant mode each other escape costs TextSpeed - 1 frames and typing resumes on
        // a later Update.
        if (!Instant) {
            TypeWait = std::max(TypeWait, TextSpeed - 1);
            return false;
        }
    }
    return true;
}

// Types one unit per pass: at speed 1 usually two single-byte characters, one when the next byte
// starts a double-byte character or an escape, and one per character at higher speeds; "$$" goes
// as one unit.
void TLcfMessageWindow::TypeText()
{
    while (TypeLine < LineCount()) {
        const std::string& line = Lines[static_cast<size_t>(TypeLine)];
        bool literalBackslash = false;
        if (!HandleEscapes(line, literalBackslash)) return;

        size_t length = 0;
        const size_t p = static_cast<size_t>(TypePos);
        if (p < line.size()) {
            const uint8_t b0 = static_cast<uint8_t>(line[p]);
            const bool hasNext = p + 1 < line.size();
            const uint8_t b1 = hasNext ? static_cast<uint8_t>(line[p + 1]) : 0;
            if (IsLeadByte(b0)) length = hasNext ? 2 : 1;
            else if (!hasNext || IsLeadByte(b1)) length = 1;
            else if (b1 == '\\' || (b1 == '$' && b0 != '$')) length = 1;
            else if (TextSpeed > 1 && b0 != '$') length = 1;
            else length = 2;

            const std::string_view unit = std::string_view(line).substr(p, length);
            const bool face = FaceShown();
            if (TypeX <= (face ? kLastDrawnXWithFace : kLastDrawnX))
                DrawText(TypeX + (FaceLeft() ? kFaceTextLeft : kTextLeft), TypeLine * 16 + 8, true, TextColor, unit);
            TypePos += static_cast<int32_t>(length);
            // The pair "$$" advances 6 pixels as a single character; otherwise each byte advances
            // 6, or 3 for a half space.
            if (unit == "$$") TypeX += 6;
            else
                for (char c : unit) TypeX += static_cast<uint8_t>(c) == kHalfSpace ? 3 : 6;
        }
        if (static_cast<size_t>(TypePos) >= line.size()) {
            TypePos = TypeX = 0;
            ++TypeLine;
            // The next line starts with instant mode from the shift button again, so a \> ends
            // with its line.
            Instant = InstantHeld();
        }
        if (TypeLine < LineCount()) {
            if (Instant) continue;
            if (TextSpeed > 1)
                TypeWait = std::max<int32_t>(TypeWait, static_cast<int32_t>(length) * TextSpeed / 2);
            return;
        }
        FinishTyping();
        return;
    }
}

// With a face shown the choices narrow by the face's room and start at 86 when it is on the left;
// TypeWait 1 lets the next Update only count down, so answers are taken from the Update after
// that.
void TLcfMessageWindow::FinishTyping()
{
    FrameCounter = 0;
    if (ItemCount > 0) {
        if (FaceShown()) {
            ItemWidth = Width - 100;
            ItemLeft = GameSystem->FaceRight ? 14 : 86;
        }
        SetCursorActive(true);
    }
    TypeWait = 1;
}

// A pending inn question also keeps the answer in InnAnswer before it goes to ResultByte.
void TLcfMessageWindow::WriteAnswer(uint8_t value)
{
    if (!ResultByte) throw std::logic_error("GameWindows: a choice was answered with nowhere to write it");
    if (InnPending) InnAnswer = value;
    ResultByte(value);
}

void TLcfMessageWindow::AfterTyping()
{
    // Number input is laid out once, when its cursor first activates: one column per digit, 12
    // pixels apart, below the text, e.g. 3 digits after 2 lines give ItemTop 40 and digits drawn
    // at x 20, 32 and 44.
    if (!CursorActive && Digits() > 0) {
        Columns = ItemCount = Digits();
        ItemLeft = FaceLeft() ? 92 : 20;
        ItemTop = LineCount() * 16 + 8;
        ItemWidth = 6;
        ColumnWidth = 12;
        SetCursorActive(true);
    }
    if (CursorActive && Digits() > 0) {
        UpdateNumber();
        if (Triggered(kDecision)) {
            PlaySystemSound(ssDecision);
            if (GameSystem) GameSystem->SetVariable(NumberVariable, NumberValue);
            Close();
        }
        return;
    }
    if (CursorActive) {
        if (Triggered(kDecision)) {
            // At an inn, choice 0 with less gold than InnPrice buzzes and keeps the window open.
            if (InnPending && Cursor == 0 && PartyGold() < InnPrice) {
                PlaySystemSound(ssBuzzer);
                return;
            }
            PlaySystemSound(ssDecision);
            WriteAnswer(static_cast<uint8_t>(Cursor));
            Close();
        } else if (Triggered(kCancel) && CancelValue != 0) {
            PlaySystemSound(ssCancel);
            WriteAnswer(static_cast<uint8_t>(CancelValue - 1));
            Close();
        }
        return;
    }
    // A plain message closes on decision or cancel, or at once when \^ was typed.
    if (NoEndWait || Triggered(kDecision | kCancel)) Close();
}

// Changes only the digit under the cursor, wrapping 9 to 0 upward and 0 to 9 downward; up and down
// in the same frame cancel out. Value 57 with 3 digits and the cursor on digit 1 reads "057", and
// up gives "067", stored as 67.
void TLcfMessageWindow::UpdateNumber()
{
    const int digits = Digits();
    if (digits == 0 || Cursor < 0 || Cursor >= digits) return;
    std::string s = NumberText(NumberValue, digits);
    const TInputSet repeated = MultiInput ? MultiInput->Repeated : 0;
    int d = s[static_cast<size_t>(Cursor)] - '0';
    const int old = d;
    if (repeated & InputBit(ibDown)) d = (d + 9) % 10;
    if (repeated & InputBit(ibUp)) d = (d + 1) % 10;
    if (d == old) return;
    if (WindowHooks.PlayCursorSound) WindowHooks.PlayCursorSound();
    s[static_cast<size_t>(Cursor)] = static_cast<char>('0' + d);
    NumberValue = static_cast<int32_t>(std::stoll(s));
}

void TLcfMessageWindow::Draw(TDuvizaBoard& board)
{
    const int digits = Digits();
    // While a number is entered, the digits are redrawn into the ring every frame before the
    // window is drawn, so the value shown follows UpdateNumber.
    if (IsShowing() && digits > 0 && CursorActive) {
        const std::string s = NumberText(NumberValue, digits);
        DrawCursorItem(Cursor, true);
        for (int i = 0; i < digits; ++i) {
            ContentSheet.FillRect(ContentRect(Cursor), 0);
            DrawText(ItemLeft + 12 * i, TypeLine * 16 + 8, true, 0, std::string_view(s).substr(static_cast<size_t>(i), 1));
        }
    }
    TLcfWindow::Draw(board);
    if (IsShowing() && OpenStep == kOpenSteps) {
        if (FaceShown()) {
            TDuvizaSheet& face = GameSystem->FaceSheet;
            // The face is drawn only once the window is fully open, 16 pixels down, at x 16 or 256
            // within the window.
            board.Draw(X + (GameSystem->FaceRight ? 256 : 16), Y + 16, face, face.BoundsRect());
        }
        if (!CursorActive && NumberDigits == 0 && (FrameCounter / kArrowBlinkFrames) % 2 == 0) {
            const bool typing = TypeLine < LineCount();
            // The down arrow marks a wait for a key: during \! while typing, or after typing
            // unless \^ closes the message by itself.
            if ((!typing || WaitKey) && !NoEndWait)
                Graphic().DrawDownArrow(board, X + Width / 2 - 8, Y + Height - 8);
        }
    }
    GoldWindow.Draw(board);
}

// Texts are converted from codePage to UTF-8; lines show only while the window is visible, choices
// count 0 during number input, and number is null unless a number is being entered.
void TLcfMessageWindow::WriteDump(TJsonWriter& j, const TLcfMessagePool* pool, int codePage) const
{
    const bool visible = IsShowing();
    const bool numberInput = visible && Digits() > 0;
    j.Key("message").BeginObject();
    j.Key("visible").Value(visible);
    j.Key("open").Value(IsOpen());
    j.Key("position").Value(int64_t{Position});
    j.Key("lines").BeginArray();
    if (visible)
        for (const std::string& line : Lines) j.Value(ToUtf8(line, codePage));
    j.EndArray();
    j.Key("typing_done").Value(visible && TypingDone());
    j.Key("choices").Value(int64_t{visible && !numberInput ? ItemCount : 0});
    j.Key("cursor").Value(int64_t{Cursor});
    j.Key("number");
    if (numberInput) {
        j.BeginObject();
        j.Key("digits").Value(Digits());
        j.Key("value").Value(int64_t{NumberValue});
        j.Key("variable").Value(int64_t{NumberVariable});
        j.EndObject();
    } else {
        j.Null();
    }
    j.Key("face").BeginObject();
    j.Key("name").Value(GameSystem ? ToUtf8(GameSystem->FaceName, codePage) : std::string());
    j.Key("index").Value(int64_t{GameSystem ? GameSystem->FaceIndex : 0});
    j.Key("right").Value(GameSystem && GameSystem->FaceRight != 0);
    j.Key("flipped").Value(GameSystem && GameSystem->FaceFlipped);
    j.Key("visible").Value(FaceShown());
    j.EndObject();
    j.Key("gold_window").Value(GoldWindow.IsShowing());
    j.Key("pool").BeginObject();
    j.Key("entries").BeginArray();
    if (pool)
        for (const std::string& entry : pool->Entries()) j.Value(ToUtf8(entry, codePage));
    j.EndArray();
    j.EndObject();
    j.EndObject();
}

}  // namespace lumina
