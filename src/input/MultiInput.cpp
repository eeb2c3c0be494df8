// The input object: samples on every device event, publishes once per frame.
#include "input/MultiInput.h"

#include "platform/IniFile.h"

#include <SDL_keyboard.h>

#include <bit>
#include <iostream>
#include <string_view>

namespace lumina {

// The destructor sets this back to null only while it still points at the object being destroyed.
TMultiInput* MultiInput = nullptr;

namespace {

// Slots the initialiser leaves out are value-initialised to 0, which is SDL_SCANCODE_UNKNOWN, the
// same as kNone, so they count as empty.
struct TDefaultKeys {
    int button;
    std::array<SDL_Scancode, kKeySlots> slots;
};

// Marks an empty slot: Sample skips it, and the constructor and LoadKeyMapping fill unused slots
// with it.
constexpr SDL_Scancode kNone = SDL_SCANCODE_UNKNOWN;

// Keypad Enter is the same key as Enter to Windows games, so it joins Enter after the table's own slots.
constexpr TDefaultKeys kDefaults[] = {
    {ibDown, {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, SDL_SCANCODE_J}},
    {ibLeft, {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, SDL_SCANCODE_H}},
    {ibRight, {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, SDL_SCANCODE_L}},
    {ibUp, {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, SDL_SCANCODE_K}},
    {ibDecision, {SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN, kNone, SDL_SCANCODE_Z, SDL_SCANCODE_KP_ENTER}},
    {ibCancel,
     {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_KP_0, SDL_SCANCODE_INSERT, SDL_SCANCODE_X, SDL_SCANCODE_C, SDL_SCANCODE_V,
      SDL_SCANCODE_B, SDL_SCANCODE_N}},
    {ibDigit0 + 0, {SDL_SCANCODE_KP_0, SDL_SCANCODE_0}},
    {ibDigit0 + 1, {SDL_SCANCODE_KP_1, SDL_SCANCODE_1}},
    {ibDigit0 + 2, {SDL_SCANCODE_KP_2, SDL_SCANCODE_2}},
    {ibDigit0 + 3, {SDL_SCANCODE_KP_3, SDL_SCANCODE_3}},
    {ibDigit0 + 4, {SDL_SCANCODE_KP_4, SDL_SCANCODE_4}},
    {ibDigit0 + 5, {SDL_SCANCODE_KP_5, SDL_SCANCODE_5}},
    {ibDigit0 + 6, {SDL_SCANCODE_KP_6, SDL_SCANCODE_6}},
    {ibDigit0 + 7, {SDL_SCANCODE_KP_7, SDL_SCANCODE_7}},
    {ibDigit0 + 8, {SDL_SCANCODE_KP_8, SDL_SCANCODE_8}},
    {ibDigit0 + 9, {SDL_SCANCODE_KP_9, SDL_SCANCODE_9}},
    {ibPlus, {SDL_SCANCODE_KP_PLUS}},
    {ibMinus, {SDL_SCANCODE_KP_MINUS}},
    {ibTimes, {SDL_SCANCODE_KP_MULTIPLY}},
    {ibDivide, {SDL_SCANCODE_KP_DIVIDE}},
    {ibDecimal, {SDL_SCANCODE_KP_PERIOD}},
};

// Names of the remappable buttons in the settings file.
constexpr std::pair<std::string_view, int> kButtonNames[] = {
    {"Down", ibDown},         {"Left", ibLeft},         {"Right", ibRight},       {"Up", ibUp},
    {"Decision", ibDecision}, {"Cancel", ibCancel},     {"Digit0", ibDigit0},     {"Digit1", ibDigit0 + 1},
    {"Digit2", ibDigit0 + 2}, {"Digit3", ibDigit0 + 3}, {"Digit4", ibDigit0 + 4}, {"Digit5", ibDigit0 + 5},
    {"Digit6", ibDigit0 + 6}, {"Digit7", ibDigit0 + 7}, {"Digit8", ibDigit0 + 8}, {"Digit9", ibDigit0 + 9},
    {"Plus", ibPlus},         {"Minus", ibMinus},       {"Times", ibTimes},       {"Divide", ibDivide},
    {"Decimal", ibDecimal},
};

// Only spaces and tabs are stripped, from both ends; an all-blank string becomes empty.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

// Every button's slots start empty before the defaults are copied in, so buttons absent from
// kDefaults (mouse, Shift, Control) have no keys. Some keypad keys appear for two buttons (KP_2
// for Down and Digit2, KP_0 for Cancel and Digit0), so they set both bits.
TMultiInput::TMultiInput(std::unique_ptr<TPadSource> pad) : pad_(std::move(pad))
{
    for (auto& slots : Keys) slots.fill(kNone);
    for (const auto& d : kDefaults) Keys[static_cast<size_t>(d.button)] = d.slots;
    // Thresholds at a quarter of the half range either side of the centre.
    const int lo = pad_ ? pad_->AxisMin() : -32768;
    const int hi = pad_ ? pad_->AxisMax() : 32767;
    const int centre = (hi + lo) / 2;
    // With the default range -32768..32767: centre = -1 / 2 = 0, dead = 32767 * 25 / 100 = 8191,
    // so left needs X < -8191 and right needs X > 8191.
    const int dead = ((hi - lo) / 2) * 25 / 100;
    xLow_ = yLow_ = centre - dead;
    xHigh_ = yHigh_ = centre + dead;
}

TMultiInput::~TMultiInput()
{
    if (MultiInput == this) MultiInput = nullptr;
}

// Only buttons named in [Keys] change, and a named button's list replaces all of its slots. An
// empty value, or one whose names are all unknown, leaves that button with no keys; names beyond
// the eighth are dropped without a message.
void TMultiInput::LoadKeyMapping(const TIniFile& settings)
{
    for (const auto& [name, button] : kButtonNames) {
        const auto value = settings.Find("Keys", name);
        if (!value) continue;
        std::array<SDL_Scancode, kKeySlots> slots;
        slots.fill(kNone);
        size_t used = 0;
        std::string_view rest = *value;
        while (!rest.empty()) {
            const auto comma = rest.find(',');
            const std::string keyName(Trim(rest.substr(0, comma)));
            // Without a comma the whole rest was taken as the name, and emptying `rest` ends the
            // loop. Empty pieces, as in ",Z" or "A,,B", are skipped.
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
            if (keyName.empty()) continue;
            const SDL_Scancode code = SDL_GetScancodeFromName(keyName.c_str());
            if (code == kNone) {
                std::cerr << "lumina: settings [Keys] " << name << ": unknown key \"" << keyName << "\"\n";
            } else if (used < slots.size()) {
                slots[used++] = code;
            }
        }
        Keys[static_cast<size_t>(button)] = slots;
    }
}

void TMultiInput::EmptyAll()
{
    current_ = newPresses_ = 0;
    Pressed = Triggered = Repeated = 0;
}

// current_ is rebuilt from scratch on each call, while newPresses_ gathers every rising edge since
// the last Update. A key pressed and released between two frames therefore still reaches
// Triggered.
void TMultiInput::Sample(const TKeyState& keys)
{
    if (!active_) {
        EmptyAll();
        return;
    }
    const TInputSet previous = current_;
    TInputSet now = 0;
    TPadState pad;
    if (pad_ && pad_->Read(pad)) {
        if (pad.X < xLow_ || pad.DpadLeft) now |= InputBit(ibLeft);
        if (pad.X > xHigh_ || pad.DpadRight) now |= InputBit(ibRight);
        if (pad.Y < yLow_ || pad.DpadUp) now |= InputBit(ibUp);
        if (pad.Y > yHigh_ || pad.DpadDown) now |= InputBit(ibDown);
        now |= pad.Buttons & (InputBit(ibDecision) | InputBit(ibCancel) | InputBit(ibShift));
    }
    // While Alt is held, no mapped key counts; pad, mouse, Shift and Control are still read.
    if (!keys.AltDown()) {
        for (int b = 0; b < kInputButtons; ++b)
            for (const SDL_Scancode code : Keys[static_cast<size_t>(b)])
                if (code != kNone && keys.IsDown(code)) {
                    now |= InputBit(b);
                    break;
                }
    }
    if (mouseLeft_) now |= InputBit(ibMouseLeft);
    if (mouseRight_) now |= InputBit(ibMouseRight);
    if (keys.IsDown(SDL_SCANCODE_LSHIFT) || keys.IsDown(SDL_SCANCODE_RSHIFT)) now |= InputBit(ibShift);
    if (keys.IsDown(SDL_SCANCODE_LCTRL) || keys.IsDown(SDL_SCANCODE_RCTRL)) now |= InputBit(ibControl);
    current_ = now;
    newPresses_ |= now & ~previous;
}

// Samples after every event, focus events included, so FocusLost empties all sets at once.
void TMultiInput::HandleEvent(const TPlatformEvent& event, const TKeyState& keys)
{
    switch (event.Kind) {
    case TEventKind::FocusLost: active_ = false; break;
    case TEventKind::FocusGained: active_ = true; break;
    case TEventKind::MouseDown:
    case TEventKind::MouseUp:
        if (event.Button == 1) mouseLeft_ = event.Kind == TEventKind::MouseDown;
        if (event.Button == 3) mouseRight_ = event.Kind == TEventKind::MouseDown;
        break;
    case TEventKind::DeviceChanged:
        if (pad_) pad_->DevicesChanged();
        break;
    default: break;
    }
    Sample(keys);
}

// Pressed shows the last sample; Triggered takes the gathered edges, which are then reset.
void TMultiInput::Update()
{
    Pressed = current_;
    Triggered = newPresses_;
    newPresses_ = 0;
    for (int b = 0; b < kInputButtons; ++b)
        if (Triggered & InputBit(b)) ++TriggerCounts[static_cast<size_t>(b)];

    // The press itself repeats at once (even a tap already released); holding repeats after
    // 6 intervals, then every interval. While released, the counter stands still.
    Repeated = 0;
    if (Triggered != 0) {
        // The highest triggered bit is chosen: Down|Decision = 0x11 gives 31 - 27 = 4, which is
        // Decision.
        repeatButton_ = 31 - std::countl_zero(Triggered);
        repeatCounter_ = 2;
        Repeated = InputBit(repeatButton_);
    } else if (repeatCounter_ > 0 && (Pressed & InputBit(repeatButton_))) {
        // The counter is 2 on the press frame and rises by 1 per held frame. With interval 4 the
        // first held repeat comes at counter 24, 22 frames after the press, then every 4th frame.
        // An interval of 0 or less gives no held repeats, and the order of the tests keeps % from
        // running with 0.
        if (repeatCounter_ >= 6 * RepeatInterval && RepeatInterval > 0 && repeatCounter_ % RepeatInterval == 0)
            Repeated = InputBit(repeatButton_);
        // The cap keeps the counter from overflowing during a very long hold.
        if (repeatCounter_ < (1 << 30)) ++repeatCounter_;
    }

    int dx = 0, dy = 0;
    // Opposite directions held together cancel on that axis.
    if ((Pressed & InputBit(ibLeft)) && !(Pressed & InputBit(ibRight))) dx = -1;
    if ((Pressed & InputBit(ibRight)) && !(Pressed & InputBit(ibLeft))) dx = 1;
    if ((Pressed & InputBit(ibDown)) && !(Pressed & InputBit(ibUp))) dy = 1;
    if ((Pressed & InputBit(ibUp)) && !(Pressed & InputBit(ibDown))) dy = -1;
    // axisMemory_ records the axis last held alone (1 horizontal, 0 vertical); on a diagonal the
    // other axis, the one pressed later, is kept.
    if (dx != 0 && dy == 0) axisMemory_ = 1;
    else if (dy != 0 && dx == 0) axisMemory_ = 0;
    else if (dx != 0 && dy != 0) {
        // The axis pressed later wins.
        if (axisMemory_ == 0) dy = 0;
        else dx = 0;
    }
    Dir4 = dy > 0 ? 2 : dx < 0 ? 4 : dx > 0 ? 6 : dy < 0 ? 8 : 0;
}

// The first Update moves pending edges into Triggered and resets them; the second, with no sample
// in between, publishes an empty Triggered.
void TMultiInput::Clear()
{
    Update();
    Update();
}

}  // namespace lumina
