// The test-play debug scene: its three windows, the page and kind changes, switch toggling, the digit
// editor of variables and the way back to the map or the battle.
#include "app/LS_Debug.h"

#include "data/LD_Vocabulary.h"
#include "graphics/DuvizaDraw.h"
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "platform/Display.h"
#include "platform/Json.h"
#include "state/LGD_Monster.h"
#include "state/LGD_System.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <limits>

namespace lumina {

namespace {

// Every row of the three windows is drawn with this one color value.
constexpr int kTextColor = 0;
// Rows in the left and right windows. A position p holds the page as p / 10 and the left row as p
// % 10, and a page covers 10 ranges of 10 numbers, so page 3 with row 5 is position 35 and shows
// the range 351–360.
constexpr int kRows = 10;

// Left window, right window and value window: place and size.
constexpr TRect kLeftPlace = Bounds(0, 32, 96, 176);
constexpr TRect kRightPlace = Bounds(96, 32, 224, 176);
// This rectangle lies inside the right window's area, and Draw paints the value window last, so it
// covers part of the right window while a variable is edited.
constexpr TRect kValuePlace = Bounds(120, 104, 110, 32);
// Columns of a right-window row: the switch state and the variable value.
constexpr int kSwitchStateX = 180;
// Starts left of the switch column because the value fills an eight-character field.
constexpr int kVariableValueX = 168;
// The cursor of a value column is this wide inside its frame margins.
constexpr int kValueCursorWidth = 6;

// Without a name table the count is 0. Every right row then stays empty, and a decision there does
// nothing, since every number is at least 1.
int32_t SwitchNames() { return LcfSwitch ? LcfSwitch->Count() : 0; }
int32_t VariableNames() { return LcfVariable ? LcfVariable->Count() : 0; }
// The last page of a kind with `names` names (a kind without names has the one page 0).
int32_t LastPage(int32_t names) { return (names - 1) / 100; }

// The buffer holds 96 bytes. snprintf returns the untruncated length, which is clamped to 95 so
// that a longer result keeps only what was written. A negative return gives an empty string.
template <class... TArgs>
std::string Format(const char* format, TArgs... args)
{
    char text[96];
    const int n = std::snprintf(text, sizeof text, format, args...);
    return std::string(text, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof text) - 1)));
}

// Saturates rather than wraps: negating -2147483648 in 64 bits gives 2147483648, which comes back
// as 2147483647.
int32_t ClampInt32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void PlaySystemSound(TSoundSlot slot)
{
    if (GameSystem) GameSystem->PlaySound(slot);
}

// With no input object both sets are empty, so every handler sees no buttons.
TInputSet Repeated() { return MultiInput ? MultiInput->Repeated : 0; }
TInputSet Triggered() { return MultiInput ? MultiInput->Triggered : 0; }
bool Has(TInputSet set, TInputButton button) { return (set & InputBit(button)) != 0; }

// Redraws every row and puts the cursor back at once, rather than at its next blink.
void RedrawWindow(TLcfWindow& window)
{
    // A hidden window is skipped, so calls before SetUp or after Reset leave it alone. Drawing the
    // cursor item at once keeps the cursor from vanishing until its next blink.
    if (!window.IsShowing()) return;
    window.Refresh();
    window.DrawCursorItem(window.Cursor, true);
}

}  // namespace

// ---- Left window ----

void TLcfDebugLeftWindow::DrawItem(int x, int y, int index)
{
    // The page comes from the whole position, and each row adds ten. With position 37 and row
    // index 5 the range is 3*100 + 5*10 + 1 = 351 to 360. It is computed in 64 bits so a large
    // position cannot overflow the product.
    const int64_t first = int64_t{positions_.Position() / 10} * 100 + int64_t{index} * 10 + 1;
    const char* format = positions_.DebugKind == TLcfDebugPositions::kSwitches ? "S\x01[\x01%.4" PRId64 "-%.4" PRId64 "\x01]"
                                                                              : "V\x01[\x01%.4" PRId64 "-%.4" PRId64 "\x01]";
    DrawText(x, y, false, kTextColor, Format(format, first, first + 9));
}

// ---- Right window ----

void TLcfDebugRightWindow::DrawItem(int x, int y, int index)
{
    // Position here includes the left row, so position 37 with row index 2 gives 37*10 + 3 = 373.
    // The ten rows show the numbers of the range chosen on the left.
    const int64_t n = int64_t{positions_.Position()} * 10 + index + 1;
    const bool switches = positions_.DebugKind == TLcfDebugPositions::kSwitches;
    // Numbers past the last name are left blank, which is why rows beyond the end stay empty.
    if (n > (switches ? SwitchNames() : VariableNames())) return;
    // The check above bounds n by an int32 count, so it fits.
    const int32_t number = static_cast<int32_t>(n);
    const TLcfNameItem* item = switches ? static_cast<const TLcfNameItem*>(LcfSwitch->Find(number))
                                        : static_cast<const TLcfNameItem*>(LcfVariable->Find(number));
    // A number with no record shows only its four-digit number.
    const std::string name = item ? item->Name : std::string();
    DrawText(x, y, false, kTextColor, Format("%.4d:", number) + name);
    // Item x is 8 inside the window; the value columns are given from the window's edge.
    if (switches) {
        // With no game system a switch reads OFF and a variable reads 0.
        const bool on = GameSystem && GameSystem->GetSwitch(number);
        DrawText(x - 8 + kSwitchStateX, y, false, kTextColor, on ? "[ ON ]" : "[\x01OFF\x01]");
    } else {
        DrawText(x - 8 + kVariableValueX, y, false, kTextColor,
                 Format("%8d", GameSystem ? GameSystem->GetVariable(number) : 0));
    }
}

// ---- Value window ----

TLcfDebugValueWindow::TLcfDebugValueWindow() { Columns = kColumns; }

// The column is index % 8. The row is index / 8, which is 0 for every index below kColumns. The
// rectangle extends 4 pixels past each side of the item, so column 3 starts at 36 + ItemLeft - 4
// and is ItemWidth + 8 wide.
TRect TLcfDebugValueWindow::ItemRect(int index) const
{
    const int column = index % kColumns, row = index / kColumns;
    return Bounds(kColumnStep * column + ItemLeft - 4, (row - TopRow) * RowHeight + ItemTop, ItemWidth + 8, ItemHeight);
}

// Same column layout as ItemRect, but the row is placed by its remainder modulo RingRows() instead
// of relative to TopRow.
TRect TLcfDebugValueWindow::ContentRect(int index) const
{
    const int column = index % kColumns, row = index / kColumns;
    return Bounds(kColumnStep * column + ItemLeft - 4, (row % RingRows()) * RowHeight + ItemTop, ItemWidth + 8,
                  ItemHeight);
}

// Widening to 64 bits lets -2147483648 be negated. Examples: 42 gives "+0000042", -5 gives
// "-0000005", and 0 gives "+0000000". Values of eight or more digits give a text longer than
// kColumns, and only its first kColumns characters get a column.
std::string TLcfDebugValueWindow::ValueText(int32_t value)
{
    const int64_t v = value;
    return Format("%c%.7" PRId64, v < 0 ? '-' : '+', v < 0 ? -v : v);
}

// Column 0 negates with clamping. Otherwise the character under the column moves by +1, or by +9
// mod 10 for -1, and the text is parsed again. With value 42, column 6 up gives "+0000052", so 52.
// With 40, column 7 down turns '0' into '9', giving 49 with no borrow.
int32_t TLcfDebugValueWindow::StepColumn(int32_t value, int column, int delta)
{
    if (column <= 0) return ClampInt32(-int64_t{value});
    std::string text = ValueText(value);
    // A column past the end of the text leaves the value unchanged.
    if (static_cast<size_t>(column) >= text.size()) return value;
    const int digit = text[static_cast<size_t>(column)] - '0';
    text[static_cast<size_t>(column)] = static_cast<char>('0' + (digit + (delta < 0 ? 9 : 1)) % 10);
    int64_t magnitude = 0;
    // At most ten digits follow the sign: the value fits in 64 bits.
    for (size_t i = 1; i < text.size(); ++i) magnitude = magnitude * 10 + (text[i] - '0');
    // Stepping every digit of a negative value to zero parses as 0, which then shows as
    // "+0000000".
    return ClampInt32(text[0] == '-' ? -magnitude : magnitude);
}

// Each column shows one character of the text, and its index selects which one.
void TLcfDebugValueWindow::DrawItem(int x, int y, int index)
{
    const std::string text = ValueText(Value);
    if (index >= 0 && static_cast<size_t>(index) < text.size())
        DrawText(x, y, false, kTextColor, std::string_view(text).substr(static_cast<size_t>(index), 1));
}

// The item width is the 6-pixel cursor width. The cursor starts on column 7, the ones digit.
void TLcfDebugValueWindow::OpenAt()
{
    Open(kValuePlace.Left, kValuePlace.Top, kValuePlace.Width(), kValuePlace.Height(), false);
    ItemWidth = kValueCursorWidth;
    ItemCount = kColumns;
    Refresh();
    SetCursor(kColumns - 1);
    SetCursorActive(true);
}

void TLcfDebugValueWindow::Update()
{
    TLcfWindow::Update();
    if (!IsOpen()) return;
    const TInputSet repeated = Repeated();
    // Down is tried before up, and both may be held in one frame.
    for (const auto& [button, delta] : {std::pair{ibDown, -1}, std::pair{ibUp, 1}}) {
        if (!Has(repeated, button)) continue;
        if (WindowHooks.PlayCursorSound) WindowHooks.PlayCursorSound();
        // The sign is negated once for down or up, as a digit steps once.
        Value = StepColumn(Value, Cursor, delta);
        // With both held on a digit, the digit steps down and back up, so it ends unchanged. On
        // the sign the loop stops after the first held button, so the sign flips once.
        if (Cursor == 0) break;
    }
    // Every column is redrawn each frame while the window is open, whether or not a button was
    // held.
    RedrawColumns();
}

void TLcfDebugValueWindow::RedrawColumns()
{
    // The whole content sheet is cleared, and each character is drawn 4 pixels inside its ring
    // rectangle to match the frame margin. Cursor items are drawn inactive on the other columns
    // first and active on the cursor column last.
    ContentSheet.FillRect(ContentSheet.BoundsRect(), 0);
    for (int i = 0; i < kColumns; ++i) {
        const TRect ring = ContentRect(i);
        DrawItem(ring.Left + 4, ring.Top, i);
    }
    for (int i = 0; i < kColumns; ++i)
        if (i != Cursor) DrawCursorItem(i, false);
    DrawCursorItem(Cursor, true);
}

// ---- Scene ----

TLcfDebugScene::TLcfDebugScene(TLcfDebugPositions& positions)
    : LeftWindow(positions), RightWindow(positions), positions_(positions)
{
    // Starts hidden with Started false, so the first Update runs SetUp.
    Reset();
}

void TLcfDebugScene::Reset()
{
    TLcfScene::Reset();
    Started = false;
    LeftWindow.Hide();
    RightWindow.Hide();
    ValueWindow.Hide();
}

void TLcfDebugScene::SetUp()
{
    // The left cursor comes back from the stored position and the right cursor from DebugItemRow.
    // Only the left window is made active, so Update dispatches to UpdateLeft.
    Started = true;
    LeftWindow.Open(kLeftPlace.Left, kLeftPlace.Top, kLeftPlace.Width(), kLeftPlace.Height(), false);
    LeftWindow.SetCursorActive(true);
    LeftWindow.SetCursor(positions_.Position() % kRows);
    RightWindow.Open(kRightPlace.Left, kRightPlace.Top, kRightPlace.Width(), kRightPlace.Height(), false);
    RightWindow.SetCursor(positions_.DebugItemRow);
}

void TLcfDebugScene::Update()
{
    // Setup is lazy: it runs on the first frame after construction or after any Reset.
    if (!Started) SetUp();
    LeftWindow.Update();
    RightWindow.Update();
    ValueWindow.Update();
    // All three windows update every frame, but only one handler runs. It is chosen by the first
    // active cursor in the order left, right, value, and none runs if no cursor is active.
    if (LeftWindow.CursorActive) UpdateLeft();
    else if (RightWindow.CursorActive) UpdateRight();
    else if (ValueWindow.CursorActive) UpdateValue();
}

void TLcfDebugScene::UpdateLeft()
{
    int32_t& position = positions_.Position();
    // Keeps the position's row equal to the left cursor. At 37, moving the cursor to row 2 gives
    // 37 / 10 * 10 + 2 = 32, and the right window redraws to show 321–330.
    if (LeftWindow.Cursor != position % kRows) {
        position = position / kRows * kRows + LeftWindow.Cursor;
        RedrawWindow(RightWindow);
    }
    const TInputSet repeated = Repeated();
    // Right and left are tested separately, so holding both steps forward and then back in one
    // frame.
    if (Has(repeated, ibRight)) {
        PlaySystemSound(ssCursor);
        NextPage();
        RedrawWindow(LeftWindow);
        RedrawWindow(RightWindow);
    }
    if (Has(repeated, ibLeft)) {
        PlaySystemSound(ssCursor);
        PreviousPage();
        RedrawWindow(LeftWindow);
        RedrawWindow(RightWindow);
    }
    const TInputSet triggered = Triggered();
    // Decision hands the cursor to the right window. Cancel leaves the scene.
    if (Has(triggered, ibDecision)) {
        PlaySystemSound(ssDecision);
        LeftWindow.SetCursorActive(false);
        RightWindow.SetCursorActive(true);
    } else if (Has(triggered, ibCancel)) {
        PlaySystemSound(ssCancel);
        Leave();
    }
}

void TLcfDebugScene::NextPage()
{
    // The left row is kept across a page or kind change.
    const int32_t row = LeftWindow.Cursor;
    if (positions_.DebugKind == TLcfDebugPositions::kSwitches) {
        // With 250 switch names LastPage is 249 / 100 = 2. Position 27 is on page 2, so Right
        // switches to variables at position 7, page 0 with row 7. With no names, LastPage(0) is -1
        // / 100 = 0.
        if (positions_.DebugSwitchPosition / kRows < LastPage(SwitchNames())) {
            positions_.DebugSwitchPosition += kRows;
        } else {
            positions_.DebugKind = TLcfDebugPositions::kVariables;
            positions_.DebugVariablePosition = row;
        }
    } else if (positions_.DebugVariablePosition / kRows < LastPage(VariableNames())) {
        positions_.DebugVariablePosition += kRows;
    } else {
        positions_.DebugKind = TLcfDebugPositions::kSwitches;
        positions_.DebugSwitchPosition = row;
    }
}

void TLcfDebugScene::PreviousPage()
{
    const int32_t row = LeftWindow.Cursor;
    if (positions_.DebugKind == TLcfDebugPositions::kSwitches) {
        // From page 0, Left wraps to the other kind's last page. With 120 variable names and row 4
        // the new variable position is 1*10 + 4 = 14.
        if (positions_.DebugSwitchPosition / kRows <= 0) {
            positions_.DebugKind = TLcfDebugPositions::kVariables;
            positions_.DebugVariablePosition = LastPage(VariableNames()) * kRows + row;
        } else {
            positions_.DebugSwitchPosition -= kRows;
        }
    } else if (positions_.DebugVariablePosition / kRows <= 0) {
        positions_.DebugKind = TLcfDebugPositions::kSwitches;
        positions_.DebugSwitchPosition = LastPage(SwitchNames()) * kRows + row;
    } else {
        positions_.DebugVariablePosition -= kRows;
    }
}

int32_t TLcfDebugScene::CursorNumber() const
{
    // Position 37 with the right cursor on row 4 gives 37*10 + 4 + 1 = 375.
    return ClampInt32(int64_t{positions_.Position()} * kRows + RightWindow.Cursor + 1);
}

void TLcfDebugScene::UpdateRight()
{
    const TInputSet triggered = Triggered();
    const int32_t n = CursorNumber();
    if (Has(triggered, ibDecision)) {
        if (positions_.DebugKind == TLcfDebugPositions::kSwitches) {
            // Past the last name, or with no game system, Decision is ignored without a sound.
            if (n > SwitchNames() || !GameSystem) return;
            PlaySystemSound(ssDecision);
            // The switch toggles in place and the right window redraws to show its new state.
            GameSystem->SetSwitch(n, !GameSystem->GetSwitch(n));
            RedrawWindow(RightWindow);
        } else {
            if (n > VariableNames() || !GameSystem) return;
            PlaySystemSound(ssDecision);
            // Deactivating the right cursor hands the next frame's input to the value window,
            // which opens holding the variable's current value.
            RightWindow.SetCursorActive(false);
            ValueWindow.Value = GameSystem->GetVariable(n);
            ValueWindow.OpenAt();
        }
    } else if (Has(triggered, ibCancel)) {
        PlaySystemSound(ssCancel);
        // The left window becomes active and the right cursor is hidden. Left is checked first in
        // Update, so the left window handles the next frame.
        LeftWindow.SetCursorActive(true);
        RightWindow.SetCursorVisible(false);
    }
}

void TLcfDebugScene::UpdateValue()
{
    const TInputSet triggered = Triggered();
    if (Has(triggered, ibDecision)) {
        PlaySystemSound(ssDecision);
        ValueWindow.Hide();
        // The edited value goes to the variable under the right cursor, and the right window
        // redraws to show it.
        if (GameSystem)
            GameSystem->SetVariable(ClampInt32(int64_t{positions_.DebugVariablePosition} * kRows + RightWindow.Cursor + 1),
                                    ValueWindow.Value);
        RedrawWindow(RightWindow);
        RightWindow.SetCursorActive(true);
    } else if (Has(triggered, ibCancel)) {
        // Cancel drops the edit, and the variable keeps its old value.
        PlaySystemSound(ssCancel);
        ValueWindow.Hide();
        RightWindow.SetCursorActive(true);
    }
}

void TLcfDebugScene::Leave()
{
    // Stored so the next SetUp puts the right cursor back on this row.
    positions_.DebugItemRow = RightWindow.Cursor;
    Reset();
    // The scene goes back to battle when any monsters are present, else to the field.
    if (GameSystem) GameSystem->Scene = GameMonster && GameMonster->Count() > 0 ? kSceneBattle : kSceneField;
    // Map events choose their pages again, since switches or variables may have changed.
    if (RefreshMapEvents) RefreshMapEvents();
}

void TLcfDebugScene::RedrawRows()
{
    // Before SetUp there are no open windows to redraw.
    if (!Started) return;
    RedrawWindow(LeftWindow);
    RedrawWindow(RightWindow);
}

void TLcfDebugScene::Draw()
{
    if (!Started) return;
    TDuvizaBoard& board = *DuvizaDraw->Board();
    // The screen is filled with the system graphic's background color, or 0 without one. The
    // windows are then drawn in order, so the value window lies on top.
    board.FillRect(Bounds(0, 0, kScreenWidth, kScreenHeight), SystemGraphic ? SystemGraphic->BackgroundColor() : 0);
    LeftWindow.Draw(board);
    RightWindow.Draw(board);
    ValueWindow.Draw(board);
}

void TLcfDebugScene::WriteDump(TJsonWriter& j) const
{
    const char* active = "none";
    // Uses the same precedence as Update's dispatch.
    if (LeftWindow.CursorActive) active = "left";
    else if (RightWindow.CursorActive) active = "right";
    else if (ValueWindow.CursorActive) active = "value";
    j.Key("debug").BeginObject();
    j.Key("kind").Value(positions_.DebugKind);
    j.Key("switch_position").Value(positions_.DebugSwitchPosition);
    j.Key("variable_position").Value(positions_.DebugVariablePosition);
    j.Key("item_row").Value(positions_.DebugItemRow);
    j.Key("active").Value(active);
    j.Key("value").Value(ValueWindow.Value);
    j.EndObject();
}

}  // namespace lumina
