// The game's buttons: keyboard, mouse buttons and the first gamepad turned into held, newly pressed and
// auto-repeat sets and a four-way direction, published once per frame.
#pragma once

#include "platform/Events.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace lumina {

class TIniFile;

// Bit positions of the button sets.
enum TInputButton : int {
    ibDown = 0,
    ibLeft = 1,
    ibRight = 2,
    ibUp = 3,
    ibDecision = 4,
    ibCancel = 5,
    ibMouseLeft = 6,
    ibMouseRight = 7,
    ibShift = 8,
    ibControl = 9,
    ibDigit0 = 10,  // digits 0 to 9 are bits 10 to 19
    ibPlus = 20,
    ibMinus = 21,
    ibTimes = 22,
    ibDivide = 23,
    ibDecimal = 24,
};

constexpr int kInputButtons = 25;
constexpr int kKeySlots = 8;

using TInputSet = uint32_t;
constexpr TInputSet InputBit(int button) { return TInputSet{1} << button; }

// The state of a gamepad as the buttons see it.
struct TPadState {
    int X = 0, Y = 0;  // main stick, -32768 to 32767
    bool DpadUp = false, DpadDown = false, DpadLeft = false, DpadRight = false;
    TInputSet Buttons = 0;  // decision, cancel and shift bits already mapped
};

// Where gamepad state comes from: the first SDL game controller (or raw joystick), or nothing.
class TPadSource {
public:
    virtual ~TPadSource() = default;
    // False when no pad is connected or its state cannot be read.
    virtual bool Read(TPadState& state) = 0;
    // A pad was plugged in or out.
    virtual void DevicesChanged() {}
    // Axis range of the pad, for the thresholds.
    virtual int AxisMin() const { return -32768; }
    virtual int AxisMax() const { return 32767; }
};

// Opens SDL's game-controller subsystem and the first pad. The settings file's [Gamepad] section may
// name the pad buttons for Decision, Cancel and Shift (SDL button names such as a, b, x, y,
// leftshoulder) and a controller MappingFile. Never fails: without a pad it reads nothing.
std::unique_ptr<TPadSource> CreateSdlPadSource(const TIniFile* settings);

class TMultiInput {
public:
    // Default key table; `pad` may be null (no gamepad, as in headless runs).
    explicit TMultiInput(std::unique_ptr<TPadSource> pad = nullptr);
    ~TMultiInput();

    // Keys and pad buttons remapped by the settings file's [Keys] section: one line per button
    // (Down, Left, Right, Up, Decision, Cancel, Digit0 ... Digit9, Plus, Minus, Times, Divide, Decimal),
    // up to eight SDL key names separated by commas. Unknown names are reported and skipped.
    void LoadKeyMapping(const TIniFile& settings);

    // Records one event as it arrives (samples the devices), so a tap between frames is never lost.
    void HandleEvent(const TPlatformEvent& event, const TKeyState& keys);
    // Once per frame: publishes the sets and the direction.
    void Update();
    // Two updates in a row: keys pressed before act no more as new presses.
    void Clear();

    TInputSet Pressed = 0;
    TInputSet Triggered = 0;
    TInputSet Repeated = 0;
    int Dir4 = 0;  // 2 down, 4 left, 6 right, 8 up, 0 none
    int RepeatInterval = 4;
    std::array<std::array<SDL_Scancode, kKeySlots>, kInputButtons> Keys{};

    // How many frames each button has been in Triggered (for the state dump).
    std::array<int64_t, kInputButtons> TriggerCounts{};

    TInputSet Current() const { return current_; }
    bool Active() const { return active_; }

private:
    void Sample(const TKeyState& keys);
    void EmptyAll();

    std::unique_ptr<TPadSource> pad_;
    TInputSet current_ = 0;
    TInputSet newPresses_ = 0;
    int repeatButton_ = 0;
    int repeatCounter_ = 0;
    int axisMemory_ = 0;
    bool active_ = true;
    bool mouseLeft_ = false;
    bool mouseRight_ = false;
    int xLow_ = 0, xHigh_ = 0, yLow_ = 0, yHigh_ = 0;
};

// The input object of the running game (owned by the main form).
extern TMultiInput* MultiInput;

}  // namespace lumina
