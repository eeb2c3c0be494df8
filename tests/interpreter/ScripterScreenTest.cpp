// Interpreter commands on the screen: the operands and waits of tint, flash, shake, weather, the map's
// battle animation and a character's flash; erasing and showing the screen; pictures shown, moved and
// erased, with numbers outside the fifty doing nothing.
#include "interpreter/ScripterFixture.h"

#include "data/LD_Animation.h"
#include "support/pictures/PictureBuilder.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace lumina::test {
namespace {

using TArgs = std::vector<int32_t>;

// Adds to the scripter fixture a way to time one command: WaitOf builds a three-line script for
// map event 1 and counts frames until its second line runs.
class ScripterScreenTest : public ScripterTest {
protected:
    // Runs the line as map event 1 and returns how many frames pass after its own before the next line
    // runs (the next line sets variable 90).
    int WaitOf(int32_t code, const TArgs& args, std::string_view text = {})
    {
        // The map interpreter and events are cleared first, so a line left waiting by an earlier
        // call cannot hold up this one.
        map.Clear();
        world.Events.clear();
        // Variable 90 must start at 0, because the loop below ends only when the second line makes
        // it nonzero.
        GameSystem->SetVariable(90, 0);
        TLcfEventScriptList script;
        script.Add(code, 0, text, args);
        script.Add(10220, 0, {}, std::vector<int32_t>{0, 90, 0, 0, 0, 1});
        script.Add(0, 0, {});
        // StartPending lets the next RunFrame start the event, so that first frame runs the tested
        // line itself.
        world.AddEvent(1, script).StartPending = true;
        // This first frame is not counted. A command with no wait lets the next line run in the
        // same frame, so it gives 0.
        map.RunFrame();
        int frames = 0;
        // The cap bounds the loop: a line that never ends gives 100000 instead of hanging the
        // test.
        while (Var(90) == 0 && frames < 100000) {
            map.RunFrame();
            ++frames;
        }
        return frames;
    }
};

// Durations are in tenths of a second at 6 frames each. Tint 5 gives 30, flash 4 gives 24, shake 3
// gives 18, a picture move of 2 gives 12, and a character flash of 3 gives 18. A duration of 0
// still waits one frame. Repeating or stopped effects never wait, even with the wait flag set.
TEST_F(ScripterScreenTest, WaitsLastTheEffectAtLeastOneFrameAndRepeatingEffectsNever)
{
    // Animation 3 gets seven frames, so the animation case waits 14, two map frames per animation
    // frame.
    TLcfAnimationPattern& frames = database.Animations().Add(3).Frames;
    frames.Clear();
    for (int i = 1; i <= 7; ++i) frames.Add(i);
    // The scroll cases wait the 40 frames the world reports as left. Stay (mode 0) waits nothing.
    world.FramesLeft = 40;
    struct TCase {
        const char* Name;
        int32_t Code;
        TArgs Args;
        int Frames;
    };
    // For flash, the seventh argument is the mode: 0 once, 1 repeating, 2 stopped. Six arguments
    // count as once. For move picture, a wait flag of 256 gives no wait.
    const TCase cases[] = {
        {"tint 0.5 s with wait", 11030, {50, 50, 50, 100, 5, 1}, 30},
        {"tint 0 s with wait", 11030, {50, 50, 50, 100, 0, 1}, 1},
        {"tint without wait", 11030, {50, 50, 50, 100, 5, 0}, 0},
        {"flash once, 6 arguments", 11040, {31, 31, 31, 31, 4, 1}, 24},
        {"flash once, mode 0", 11040, {31, 31, 31, 31, 4, 1, 0}, 24},
        {"flash repeating with wait", 11040, {31, 31, 31, 31, 4, 1, 1}, 0},
        {"flash stopped with wait", 11040, {31, 31, 31, 31, 4, 1, 2}, 0},
        {"shake once, 4 arguments", 11050, {3, 4, 3, 1}, 18},
        {"shake repeating with wait", 11050, {3, 4, 3, 1, 1}, 0},
        {"scroll with wait", 11060, {2, 1, 5, 4, 1}, 40},
        {"return with wait", 11060, {3, 0, 0, 4, 1}, 40},
        {"scroll without wait", 11060, {2, 1, 5, 4, 0}, 0},
        {"stay never waits", 11060, {0, 0, 0, 0, 1}, 0},
        {"move picture 0.2 s with wait", 11120, {1, 0, 10, 10, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 2, 1}, 12},
        {"move picture, wait flag's high byte only", 11120, {1, 0, 10, 10, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 2, 256}, 0},
        {"move picture 0 s with wait", 11120, {1, 0, 10, 10, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 0, 1}, 1},
        {"character flash 0.3 s with wait", 11320, {10001, 31, 0, 0, 31, 3, 1}, 18},
        {"character flash 0 s with wait", 11320, {10001, 31, 0, 0, 31, 0, 1}, 1},
        {"animation of 7 frames with wait", 11210, {3, 10001, 1, 0}, 14},
        {"animation without wait", 11210, {3, 10001, 0, 0}, 0},
    };
    // Each case runs in a fresh WaitOf, and its name is printed when it fails.
    for (const TCase& c : cases) EXPECT_EQ(WaitOf(c.Code, c.Args), c.Frames) << c.Name;
    world.FramesLeft = 0;
    EXPECT_EQ(WaitOf(11060, {2, 1, 5, 4, 1}), 0) << "a camera at its target waits no frame";
}

// The tint duration 2 becomes 12 frames. Flash arguments are red, green, blue, level, duration and
// wait, then the mode, so 3 becomes 18 frames and 20 is the level. Shake mode 1 stores 65535
// frames and mode 2 stores 0.
TEST_F(ScripterScreenTest, EffectsTakeTheirOperandsInFramesAndModes)
{
    TLcfgScreen& screen = world.Screen;
    WaitOf(11030, {10, 20, 30, 40, 2, 0});
    EXPECT_EQ((std::vector<int32_t>{screen.TintRed, screen.TintGreen, screen.TintBlue, screen.TintSaturation,
                                    screen.TintFrames}),
              (std::vector<int32_t>{10, 20, 30, 40, 12}));
    WaitOf(11040, {31, 0, 15, 20, 3, 0, 1});
    EXPECT_EQ((std::vector<int32_t>{screen.FlashRed, screen.FlashGreen, screen.FlashBlue, screen.FlashFrames,
                                    screen.FlashMode}),
              (std::vector<int32_t>{31, 0, 15, 18, 1}));
    EXPECT_DOUBLE_EQ(screen.FlashLevel, 20);
    WaitOf(11040, {0, 0, 0, 0, 0, 0, 2});
    EXPECT_EQ(screen.FlashMode, 2);
    WaitOf(11040, {5, 5, 5, 5, 5, 0, 7});  // an unknown mode changes nothing
    EXPECT_EQ(screen.FlashMode, 2);
    WaitOf(11050, {5, 6, 0, 0, 1});
    EXPECT_EQ((std::vector<int32_t>{screen.ShakeStrength, screen.ShakeSpeed, screen.ShakeFrames, screen.ShakeMode}),
              (std::vector<int32_t>{5, 6, 65535, 1}));
    WaitOf(11050, {0, 0, 0, 0, 2});
    EXPECT_EQ(screen.ShakeFrames, 0);
    WaitOf(11070, {3, 2});
    EXPECT_EQ(screen.Weather, 3);
    EXPECT_EQ(screen.WeatherStrength, 2);
    // Durations far beyond the field's range do not overflow.
    WaitOf(11030, {0, 0, 0, 0, 2'000'000'000, 0});
    // 2,000,000,000 tenths times 6 exceeds int32, so the frame count is clamped to 2,147,483,647.
    EXPECT_EQ(screen.TintFrames, 2'147'483'647);
}

// Target 10005 resolves to the event running the script, which is 1 because WaitOf runs as map
// event 1. The fourth argument 1 selects the whole screen.
TEST_F(ScripterScreenTest, AMapAnimationOnThisEventTakesTheOwnersID)
{
    database.Animations().Add(2).Frames.Add(1);
    WaitOf(11210, {2, 10005, 0, 1});
    EXPECT_EQ(world.Screen.AnimationID, 2);
    EXPECT_EQ(world.Screen.AnimationTarget, 1);
    EXPECT_TRUE(world.Screen.AnimationWholeScreen);
}

// Every erase or show first hides the message. While the screen is already black, erase logs only
// that step and no erase.
TEST_F(ScripterScreenTest, ErasingHidesTheMessageAndSkipsABlackScreen)
{
    WaitOf(11010, {-1});
    WaitOf(11020, {4});
    world.Black = true;
    WaitOf(11010, {3});
    EXPECT_EQ(world.Calls, (std::vector<std::string>{"hide message", "erase -1", "hide message", "show 4",
                                                     "hide message"}));
}

// Writes a 20 by 10 picture named Card into the game's Picture folder, so show picture can load
// it. That is why the upper sheet is 20 wide.
class ScripterPictureTest : public ScripterScreenTest {
protected:
    ScripterPictureTest()
    {
        WriteBytes(folders.Game().File("Picture/Card.png"), EncodePng(PatternBitmap(20, 10)));
    }
    // Show picture with the given arguments after the number, name "Card".
    void Show(const TArgs& args) { WaitOf(11110, args, "Card"); }
};

// Arguments in order: number, place source (1 means x and y name variables), x, y, fixed to map,
// magnification, top transparency, transparent color, red, green, blue, saturation, effect, effect
// power. With 15 arguments p6 gives both halves, 25 and 25.
TEST_F(ScripterPictureTest, ShowTakesEverySettingAndTheLowerHalfFromTheSixteenthArgument)
{
    // 15 arguments: p6 for both halves.
    Show({4, 0, 30, 40, 1, 150, 25, 1, 90, 80, 70, 60, 1, 8, 99});
    const TLcfgPictureItem& p = world.Pictures.Picture(4);
    EXPECT_EQ(p.Name, "Card");
    EXPECT_EQ((std::vector<double>{p.CurrentX, p.CurrentY, p.Magnification, p.TopTransparency, p.BottomTransparency,
                                   p.Red, p.Green, p.Blue, p.Saturation, p.EffectPower}),
              (std::vector<double>{30, 40, 150, 25, 25, 90, 80, 70, 60, 8}));
    EXPECT_TRUE(p.FixedToMap);
    EXPECT_TRUE(p.TransparentColor);
    EXPECT_EQ(p.Effect, 1);
    EXPECT_EQ(p.UpperSheet.Width(), 20);
    // 16 arguments: p14 for the lower half; the place from variables.
    GameSystem->SetVariable(5, -7);
    GameSystem->SetVariable(6, 12);
    Show({4, 1, 5, 6, 0, 100, 25, 0, 100, 100, 100, 100, 0, 0, 75, 0});
    EXPECT_EQ((std::vector<double>{p.CurrentX, p.CurrentY, p.TopTransparency, p.BottomTransparency}),
              (std::vector<double>{-7, 12, 25, 75}));
    EXPECT_FALSE(p.FixedToMap);
}

// The move uses p1 = 1 to take its targets from variables 1 and 2 (60, 90). It ignores p4 and p7,
// so FixedToMap and TransparentColor keep the false values from the show. With 16 arguments the
// lower half copies p6, 40.
TEST_F(ScripterPictureTest, MoveAimsAtTheTargetsAndEraseEmptiesTheName)
{
    Show({2, 0, 0, 0, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0});
    GameSystem->SetVariable(1, 60);
    GameSystem->SetVariable(2, 90);
    // 16 arguments: p6 for both halves; p4 and p7 are not used.
    WaitOf(11120, {2, 1, 1, 2, 1, 50, 40, 1, 10, 20, 30, 40, 2, 5, 1, 0});
    TLcfgPictureItem& p = world.Pictures.Picture(2);
    EXPECT_EQ((std::vector<double>{p.TargetX, p.TargetY}), (std::vector<double>{60, 90}));
    EXPECT_EQ((std::vector<int32_t>{p.TargetMagnification, p.TargetTopTransparency, p.TargetBottomTransparency,
                                    p.TargetRed, p.TargetGreen, p.TargetBlue, p.TargetSaturation, p.TargetEffectPower}),
              (std::vector<int32_t>{50, 40, 40, 10, 20, 30, 40, 5}));
    EXPECT_EQ(p.Effect, 2);
    EXPECT_FALSE(p.FixedToMap);
    EXPECT_FALSE(p.TransparentColor);
    // 17 arguments: p16 for the lower half.
    WaitOf(11120, {2, 0, 0, 0, 0, 100, 40, 0, 100, 100, 100, 100, 0, 0, 1, 0, 80});
    EXPECT_EQ(p.TargetBottomTransparency, 80);
    WaitOf(11130, {2});
    // Erasing picture 2 leaves its name empty, so the last check below finds all names empty.
    EXPECT_EQ(p.Name, "");
}

TEST_F(ScripterPictureTest, NumbersOutsideTheFiftyDoNothing)
{
    // The values cover 0, a negative, one past 50 and a huge value. For each, show and erase raise
    // no error and a move with wait waits 0 frames.
    for (int32_t number : {0, -1, 51, 2'000'000'000}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(ErrorOf([&] { Show({number, 0, 0, 0, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0}); }), "");
        EXPECT_EQ(WaitOf(11120, {number, 0, 0, 0, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 2, 1}), 0);
        EXPECT_EQ(ErrorOf([&] { WaitOf(11130, {number}); }), "");
    }
    // No picture slot from 1 to kPictures was filled by any of those numbers.
    for (int i = 1; i <= TLcfgPicture::kPictures; ++i) EXPECT_EQ(world.Pictures.Picture(i).Name, "");
}

}  // namespace
}  // namespace lumina::test
