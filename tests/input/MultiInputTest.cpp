// The input object driven by synthetic device events, frame by frame.
#include "input/MultiInput.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

namespace lumina {
namespace {

// A pad whose state the test sets.
class TFakePad final : public TPadSource {
public:
    // Keeps a pointer to the fixture's pad, so a test changes the pad's state and the next Read
    // sees it.
    explicit TFakePad(TPadState* state) : state_(state) {}
    bool Read(TPadState& s) override
    {
        // Copies the whole state and always reports success.
        s = *state_;
        return true;
    }

private:
    TPadState* state_;
};

class Input : public testing::Test {
protected:
    void Down(SDL_Scancode code) { Send({TEventKind::KeyDown, code}); }
    void Up(SDL_Scancode code) { Send({TEventKind::KeyUp, code}); }
    void Send(const TPlatformEvent& e)
    {
        // The key table is updated before HandleEvent, so the handler sees this key already down
        // or up.
        keys.Apply(e);
        input->HandleEvent(e, keys);
    }
    // One frame: the main loop's update.
    void Frame() { input->Update(); }

    TKeyState keys;
    TPadState pad;
    // pad is declared before input, so it is built first and destroyed after the fake pad that
    // points at it.
    std::unique_ptr<TMultiInput> input = std::make_unique<TMultiInput>(std::make_unique<TFakePad>(&pad));
};

constexpr TInputSet kDown = InputBit(ibDown), kDecision = InputBit(ibDecision), kCancel = InputBit(ibCancel);

TEST_F(Input, ATapBetweenFramesIsTriggeredButNotPressed)
{
    Down(SDL_SCANCODE_Z);
    Up(SDL_SCANCODE_Z);
    Frame();
    // Z acts as Decision: a press and release between frames still shows as Triggered and Repeated
    // for one frame, while Pressed is empty.
    EXPECT_EQ(input->Triggered, kDecision);
    EXPECT_EQ(input->Repeated, kDecision);
    EXPECT_EQ(input->Pressed, 0u);
    Frame();
    EXPECT_EQ(input->Triggered, 0u);
    EXPECT_EQ(input->Repeated, 0u);
}

TEST_F(Input, HoldingRepeatsOnFrames1And24ThenEveryFourth)
{
    Down(SDL_SCANCODE_DOWN);
    std::vector<int> repeats;
    for (int frame = 1; frame <= 40; ++frame) {
        Frame();
        if (input->Repeated == kDown) repeats.push_back(frame);
        EXPECT_EQ(input->Pressed, kDown);
        // Triggered only on the first frame, though the key stays pressed all 40 frames.
        EXPECT_EQ(input->Triggered, frame == 1 ? kDown : 0u);
    }
    // The first repeat is the press itself, then a 23-frame wait, then every 4 frames.
    EXPECT_EQ(repeats, (std::vector<int>{1, 24, 28, 32, 36, 40}));
}

TEST_F(Input, AReleasedButtonNeverRepeats)
{
    Down(SDL_SCANCODE_X);
    Down(SDL_SCANCODE_LEFT);
    for (int frame = 1; frame <= 10; ++frame) Frame();
    Up(SDL_SCANCODE_X);  // the left key stays down, but the repeat belongs to cancel
    for (int frame = 0; frame < 50; ++frame) {
        Frame();
        // Repeating does not move over to the left key, which was held all along.
        EXPECT_EQ(input->Repeated, 0u);
        EXPECT_EQ(input->Pressed, InputBit(ibLeft));
    }
}

TEST_F(Input, DirectionFollowsTheAxisPressedLater)
{
    const struct {
        const char* what;
        std::vector<std::pair<SDL_Scancode, bool>> changes;  // key, down
        int dir4;
    } steps[] = {
        {"right", {{SDL_SCANCODE_RIGHT, true}}, 6},
        {"then up as well", {{SDL_SCANCODE_UP, true}}, 8},
        {"up released", {{SDL_SCANCODE_UP, false}}, 6},
        {"right released", {{SDL_SCANCODE_RIGHT, false}}, 0},
        {"up and down together", {{SDL_SCANCODE_UP, true}, {SDL_SCANCODE_DOWN, true}}, 0},
        {"down alone", {{SDL_SCANCODE_UP, false}}, 2},
        {"left joins down", {{SDL_SCANCODE_LEFT, true}}, 4},
        {"both released", {{SDL_SCANCODE_LEFT, false}, {SDL_SCANCODE_DOWN, false}}, 0},
    };
    for (const auto& step : steps) {
        // All changes of a step are applied before the single frame that is checked.
        for (const auto& [code, down] : step.changes) down ? Down(code) : Up(code);
        Frame();
        EXPECT_EQ(input->Dir4, step.dir4) << step.what;
    }
}

TEST_F(Input, TwoAxesInTheSameSampleFromRest)
{
    // No single-axis frame yet: the horizontal wins.
    Down(SDL_SCANCODE_UP);
    Down(SDL_SCANCODE_RIGHT);
    Frame();
    EXPECT_EQ(input->Dir4, 6);

    // After a frame with only a horizontal direction, the vertical wins.
    auto other = std::make_unique<TMultiInput>();
    TKeyState k;
    auto send = [&](SDL_Scancode c, bool down) {
        const TPlatformEvent e{down ? TEventKind::KeyDown : TEventKind::KeyUp, c};
        k.Apply(e);
        other->HandleEvent(e, k);
    };
    // One frame holding only left, then one with nothing, so the last single-axis frame was
    // horizontal.
    send(SDL_SCANCODE_LEFT, true);
    other->Update();
    send(SDL_SCANCODE_LEFT, false);
    other->Update();
    send(SDL_SCANCODE_UP, true);
    send(SDL_SCANCODE_RIGHT, true);
    other->Update();
    EXPECT_EQ(other->Dir4, 8);
}

TEST_F(Input, AltBlocksTheKeyTableButNotShiftOrCtrl)
{
    Down(SDL_SCANCODE_LALT);
    Down(SDL_SCANCODE_UP);
    Down(SDL_SCANCODE_Z);
    Down(SDL_SCANCODE_RSHIFT);
    Down(SDL_SCANCODE_LCTRL);
    Frame();
    // While Alt is held, the arrow and Z give neither a direction nor a button.
    EXPECT_EQ(input->Dir4, 0);
    EXPECT_EQ(input->Pressed, InputBit(ibShift) | InputBit(ibControl));
    Up(SDL_SCANCODE_LALT);
    Frame();
    EXPECT_EQ(input->Dir4, 8);
    // Tested with & because the up arrow also turns up in Triggered once Alt is released.
    EXPECT_TRUE(input->Triggered & kDecision);
}

TEST_F(Input, TwoButtonsAtOnceRepeatTheHigherNumbered)
{
    Down(SDL_SCANCODE_DOWN);
    Down(SDL_SCANCODE_SPACE);
    Frame();
    EXPECT_EQ(input->Triggered, kDown | kDecision);
    // Both keys trigger, but only Decision, the higher bit, repeats.
    EXPECT_EQ(input->Repeated, kDecision);
    for (int frame = 2; frame <= 24; ++frame) Frame();
    // Frame 24 is the first repeat after the delay, and it still belongs to Decision.
    EXPECT_EQ(input->Repeated, kDecision);
}

TEST_F(Input, FocusLossEmptiesEverythingUntilPressedAgain)
{
    Down(SDL_SCANCODE_LEFT);
    Frame();
    // Focus loss clears all three sets at once, without waiting for a frame.
    Send({TEventKind::FocusLost});
    EXPECT_EQ(input->Pressed, 0u);
    EXPECT_EQ(input->Triggered, 0u);
    EXPECT_EQ(input->Repeated, 0u);
    Frame();
    EXPECT_EQ(input->Pressed, 0u);
    Send({TEventKind::FocusGained});  // the key is still held, but the window system does not say so
    Frame();
    EXPECT_EQ(input->Pressed, 0u);
    Down(SDL_SCANCODE_LEFT);
    Frame();
    // Only a fresh key-down after focus returns brings the key back, and it counts as a new
    // trigger.
    EXPECT_EQ(input->Triggered, InputBit(ibLeft));
}

TEST_F(Input, DigitsOperatorsMouseAndClear)
{
    Down(SDL_SCANCODE_KP_7);
    Down(SDL_SCANCODE_3);
    Down(SDL_SCANCODE_KP_MINUS);
    // Mouse button 3 maps to ibMouseRight; the scancode and both flags are unused here.
    Send({TEventKind::MouseDown, SDL_SCANCODE_UNKNOWN, false, false, 3});
    Frame();
    EXPECT_EQ(input->Pressed,
              InputBit(ibDigit0 + 7) | InputBit(ibDigit0 + 3) | InputBit(ibMinus) | InputBit(ibMouseRight));
    input->Clear();
    // Clear empties Triggered and Repeated immediately.
    EXPECT_EQ(input->Triggered, 0u);
    EXPECT_EQ(input->Repeated, 0u);
}

TEST_F(Input, PadThresholdsAreAQuarterOfTheHalfRange)
{
    const struct {
        int x, y;
        TInputSet pressed;
    } cases[] = {
        {0, 0, 0},
        {-8191, 8191, 0},
        {-8192, 0, InputBit(ibLeft)},
        {8192, 0, InputBit(ibRight)},
        {0, -8192, InputBit(ibUp)},
        {0, 32767, InputBit(ibDown)},
    };
    for (const auto& c : cases) {
        pad.X = c.x;
        pad.Y = c.y;
        // PadChanged makes the input read the fake pad's state.
        Send({TEventKind::PadChanged});
        Frame();
        EXPECT_EQ(input->Pressed, c.pressed) << c.x << "," << c.y;
    }
    pad = TPadState{};
    pad.DpadUp = true;
    // Buttons holds input bits directly, so kCancel here means the pad's cancel button.
    pad.Buttons = kCancel;
    Send({TEventKind::PadChanged});
    Frame();
    EXPECT_EQ(input->Pressed, InputBit(ibUp) | kCancel);
}

TEST_F(Input, KeysRemappedFromTheSettings)
{
    TIniFile settings;
    // Decision becomes W or keypad Enter. The unknown name is reported on stderr and the rest of
    // the line still applies. An empty Cancel leaves cancel with no key.
    settings.Parse("[Keys]\nDecision=W, Keypad Enter, Nonsense\nCancel=\n");
    testing::internal::CaptureStderr();
    input->LoadKeyMapping(settings);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Nonsense"), std::string::npos);
    Down(SDL_SCANCODE_Z);
    Down(SDL_SCANCODE_ESCAPE);
    Frame();
    EXPECT_EQ(input->Pressed, 0u);  // Z and Esc no longer act
    Down(SDL_SCANCODE_W);
    Frame();
    EXPECT_EQ(input->Pressed, kDecision);
    Down(SDL_SCANCODE_DOWN);  // buttons not named keep their defaults
    Frame();
    EXPECT_EQ(input->Pressed, kDecision | kDown);
}

}  // namespace
}  // namespace lumina
