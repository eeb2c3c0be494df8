// The input script: parsing, errors, and the key events that move between held sets.
#include "platform/Harness.h"

#include <gtest/gtest.h>

namespace lumina {
namespace {

TEST(InputScript, ParsesKeysByTheirNames)
{
    // '#' starts a comment even after keys, and blank lines are skipped. Keys are split by commas,
    // with or without spaces, while names such as "Left Shift" may hold spaces. "30:" is a step
    // with no keys held.
    const auto steps = ParseInputScript("# walk\n10: Up, Z\n\n20: Left Shift,Keypad 2 # comment\n30:\n");
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].Frame, 10);
    EXPECT_EQ(steps[0].Keys, (std::vector<SDL_Scancode>{SDL_SCANCODE_UP, SDL_SCANCODE_Z}));
    EXPECT_EQ(steps[1].Keys, (std::vector<SDL_Scancode>{SDL_SCANCODE_LSHIFT, SDL_SCANCODE_KP_2}));
    EXPECT_TRUE(steps[2].Keys.empty());
}

// Every error is a runtime_error whose text names the line or the fault. Frames must not decrease:
// 3 after 5 is "backwards".
TEST(InputScript, ErrorsNameTheLine)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"10 Up\n", "line 1"},
        {"1: Up\nx: Down\n", "line 2"},
        {"5: Up\n3: Down\n", "backwards"},
        {"1: Upp\n", "unknown key \"Upp\""},
        {"-1: Up\n", "bad frame"},
    };
    for (const auto& c : cases) {
        try {
            ParseInputScript(c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(InputScript, EventsMoveFromOneHeldSetToTheNext)
{
    // Each step lists the full set of keys held, and EventsUpTo emits only the difference from the
    // previous set. At frame 4 Up is released, X is pressed and Z, held in both sets, gets no
    // event; the release comes first. At frame 6 the empty set releases Z and X.
    TInputScript script(ParseInputScript("2: Up, Z\n4: Z, X\n6:\n"));
    EXPECT_TRUE(script.EventsUpTo(1).empty());
    auto e = script.EventsUpTo(2);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].Kind, TEventKind::KeyDown);
    EXPECT_EQ(e[0].Scancode, SDL_SCANCODE_UP);
    EXPECT_TRUE(script.EventsUpTo(3).empty());  // each step is played once
    e = script.EventsUpTo(4);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].Kind, TEventKind::KeyUp);
    EXPECT_EQ(e[0].Scancode, SDL_SCANCODE_UP);
    EXPECT_EQ(e[1].Kind, TEventKind::KeyDown);
    EXPECT_EQ(e[1].Scancode, SDL_SCANCODE_X);
    e = script.EventsUpTo(100);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].Kind, TEventKind::KeyUp);
    EXPECT_EQ(e[1].Kind, TEventKind::KeyUp);
}

TEST(KeyState, FollowsEventsAndForgetsOnFocusLoss)
{
    TKeyState keys;
    keys.Apply({TEventKind::KeyDown, SDL_SCANCODE_F12});
    keys.Apply({TEventKind::KeyDown, SDL_SCANCODE_LALT});
    EXPECT_TRUE(keys.IsDown(SDL_SCANCODE_F12));
    EXPECT_TRUE(keys.AltDown());
    keys.Apply({TEventKind::KeyUp, SDL_SCANCODE_LALT});
    EXPECT_FALSE(keys.AltDown());
    // Losing focus forgets every held key, so F12, never released by an event, reads as up.
    keys.Apply({TEventKind::FocusLost});
    EXPECT_FALSE(keys.IsDown(SDL_SCANCODE_F12));
}

}  // namespace
}  // namespace lumina
