// The test-play debug scene: ranges of switches or variables on the left, their values on the right, and
// a small window that edits a variable digit by digit.
#pragma once

#include "app/LS_Base.h"
#include "windows/GameWindows.h"

#include <cstdint>
#include <functional>
#include <string>

namespace lumina {

class TJsonWriter;

// Where the debug scene stands; kept for the whole run (no reset of the game touches it), owned by the
// main form so that every test starts from a fresh one.
struct TLcfDebugPositions {
    static constexpr int32_t kSwitches = 0;
    static constexpr int32_t kVariables = 1;

    int32_t DebugKind = kSwitches;
    // p div 10 is the page (100 numbers), p mod 10 the left window's row.
    int32_t DebugSwitchPosition = 0;
    int32_t DebugVariablePosition = 0;
    // The right window's cursor row when the scene was last left.
    int32_t DebugItemRow = 0;

    // The position of the kind shown.
    int32_t& Position() { return DebugKind == kSwitches ? DebugSwitchPosition : DebugVariablePosition; }
    int32_t Position() const { return DebugKind == kSwitches ? DebugSwitchPosition : DebugVariablePosition; }
};

// Ten rows, each a range of ten numbers of the current page.
class TLcfDebugLeftWindow : public TLcfWindow {
public:
    explicit TLcfDebugLeftWindow(const TLcfDebugPositions& positions) : positions_(positions) {}
    void DrawItem(int x, int y, int index) override;

private:
    const TLcfDebugPositions& positions_;
};

// The ten switches or variables of the chosen range with their names and values; rows beyond the last
// name stay empty.
class TLcfDebugRightWindow : public TLcfWindow {
public:
    explicit TLcfDebugRightWindow(const TLcfDebugPositions& positions) : positions_(positions) {}
    void DrawItem(int x, int y, int index) override;

private:
    const TLcfDebugPositions& positions_;
};

// A sign and seven digits; up and down step the sign or the digit under the cursor (without carry).
class TLcfDebugValueWindow : public TLcfWindow {
public:
    static constexpr int kColumns = 8;
    static constexpr int kColumnStep = 12;

    TLcfDebugValueWindow();
    TRect ItemRect(int index) const override;
    TRect ContentRect(int index) const override;
    void DrawItem(int x, int y, int index) override;
    // The base's update, then the editing of the column under the cursor and the redraw of all columns.
    void Update() override;
    // Laid out at its place with the cursor on the last digit, active.
    void OpenAt();

    // The sign ("+" from 0 up) followed by "%.7d" of the absolute value.
    static std::string ValueText(int32_t value);
    // The value after stepping column `column` (0 the sign, 1-7 a digit) by `delta` (+1 or -1): the sign
    // negates, a digit wraps from 9 to 0 and back without carry; computed in 64 bits and clamped.
    static int32_t StepColumn(int32_t value, int column, int delta);

    int32_t Value = 0;

private:
    void RedrawColumns();
};

class TLcfDebugScene : public TLcfScene {
public:
    explicit TLcfDebugScene(TLcfDebugPositions& positions);

    // Closes the windows at once and clears Started; the positions stay.
    void Reset() override;
    void Draw() override;
    void Update() override;
    // After the game was reset under the scene: the windows keep their cursors and show the new game's values.
    void RedrawRows();
    // The dump's `debug`: kind, both positions, item_row, active ("left", "right", "value", "none"), value.
    void WriteDump(TJsonWriter& j) const;

    // Every map event chooses its page again; set by the owner of the map world.
    std::function<void()> RefreshMapEvents;

    bool Started = false;
    TLcfDebugLeftWindow LeftWindow;
    TLcfDebugRightWindow RightWindow;
    TLcfDebugValueWindow ValueWindow;

private:
    void SetUp();
    void UpdateLeft();
    void UpdateRight();
    void UpdateValue();
    // Right and left on the left window: the next or previous page, over to the other kind at either end.
    void NextPage();
    void PreviousPage();
    void Leave();
    // The number of the right window's cursor row.
    int32_t CursorNumber() const;

    TLcfDebugPositions& positions_;
};

}  // namespace lumina
