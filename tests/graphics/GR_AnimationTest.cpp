// Battle animation graphics as the map's player uses them: the flash and shake tables, the picture
// cache, mirrored drawing and the sounds of a frame.
#include "graphics/GR_Animation.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/GameFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumina {
namespace {

// Returns animation data with `count` empty frames and an optional picture name.
TAnimationData Frames(int count, std::string picture = "")
{
    TAnimationData data;
    data.PictureName = std::move(picture);
    data.Frames.resize(static_cast<size_t>(count));
    return data;
}

// Builds a timing with the fixed colour (31, 16, 0). In the cases below, scope 2 fills the screen
// table and scope 1 the target table.
TAnimationTiming Flash(int frame, int scope, int strength, int shake = 0)
{
    TAnimationTiming t;
    t.Frame = frame;
    t.FlashScope = scope;
    t.FlashRed = 31;
    t.FlashGreen = 16;
    t.FlashBlue = 0;
    t.FlashStrength = strength;
    t.Shake = shake;
    return t;
}

// Element 3 of a flash entry is its strength. The first `count` entries are read from the chosen
// table.
std::vector<int> Strengths(const TLcfAnimationGraphic& g, bool screen, int count)
{
    std::vector<int> out;
    for (int k = 0; k < count; ++k) out.push_back((screen ? g.ScreenFlashAt(k) : g.TargetFlashAt(k))[3]);
    return out;
}

TEST(AnimationGraphic, FlashAndShakeTables)
{
    const struct {
        const char* Name;
        int FrameCount;
        std::vector<TAnimationTiming> Timings;
        bool NoEffects;
        std::vector<int> Screen, Target, Shakes;  // the first 10 entries
    } cases[] = {
        {"screen flash at frame 1", 8, {Flash(1, 2, 31)}, false,
         {31, 31, 25, 20, 15, 10, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"the last frame still fits", 3, {Flash(3, 1, 12, 2)}, false,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 14, 12, 10, 8, 6, 4, 0, 0}, {0, 0, 2, 2, 2, 2, 2, 2, 0, 0}},
        {"a later timing overwrites from its own frame", 8, {Flash(1, 1, 30), Flash(3, 1, 6)}, false,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {31, 30, 7, 6, 5, 4, 3, 2, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a timing without flash writes only its shake", 8, {Flash(1, 2, 31, 1), Flash(2, 0, 31, 0)}, false,
         {31, 31, 25, 20, 15, 10, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"no effects", 8, {Flash(1, 2, 31, 1)}, true,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    // SCOPED_TRACE labels every failure in the loop with the case name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TAnimationData data = Frames(c.FrameCount);
        data.Timings = c.Timings;
        TLcfAnimationGraphic g;
        // With the third argument true, every table stays zero even though the timings carry flash
        // and shake.
        g.SetAnimation(&data, false, c.NoEffects);
        EXPECT_EQ(Strengths(g, true, 10), c.Screen);
        EXPECT_EQ(Strengths(g, false, 10), c.Target);
        std::vector<int> shakes;
        for (int k = 0; k < 10; ++k) shakes.push_back(g.ShakeAt(k));
        EXPECT_EQ(shakes, c.Shakes);
        // Outside the table: neutral.
        EXPECT_EQ(g.ScreenFlashAt(-1), (TAnimationFlash{0, 0, 0, 0}));
        EXPECT_EQ(g.TargetFlashAt(c.FrameCount + 10), (TAnimationFlash{0, 0, 0, 0}));
    }
    // The colour travels with the strength.
    TAnimationData data = Frames(4);
    data.Timings = {Flash(2, 2, 18)};
    TLcfAnimationGraphic g;
    g.SetAnimation(&data, false, false);
    // The timing at frame 2 writes from index 1 on. That first entry carries the colour (31, 16,
    // 0) together with strength 21.
    EXPECT_EQ(g.ScreenFlashAt(1), (TAnimationFlash{31, 16, 0, 21}));
}

class AnimationPicture : public testing::Test {
protected:
    void SetUp() override
    {
        // Writes a 480 × 480 picture as Battle/Burst.png in the game folder before each test.
        test::WriteBytes(folders.Game().File("Battle/Burst.png"), test::EncodePng(test::PatternBitmap(480, 480, 200)));
    }
    test::TGameFolders folders;
};

TEST_F(AnimationPicture, SamePictureIsNotLoadedAgainUntilCleared)
{
    const TAnimationData data = Frames(2, "Burst");
    TLcfAnimationGraphic g;
    g.SetAnimation(&data, false, false);
    EXPECT_EQ(g.NormalSheet.Width(), 480);
    EXPECT_EQ(g.MirroredSheet.Height(), 480);
    // Once the file is gone, the second SetAnimation with the same picture name must not read it,
    // so it must not throw. ClearAnimation empties the name, so the next call tries to load the
    // file again and throws.
    std::filesystem::remove(folders.Game().File("Battle/Burst.png"));
    EXPECT_NO_THROW(g.SetAnimation(&data, true, false));
    EXPECT_EQ(g.Mirrored, 1);
    g.ClearAnimation();
    EXPECT_EQ(g.Mirrored, 0);
    EXPECT_TRUE(g.PictureName().empty());
    EXPECT_THROW(g.SetAnimation(&data, false, false), std::exception);
}

TEST_F(AnimationPicture, MirroredFrameIsTheNormalOneFlipped)
{
    TAnimationData data = Frames(1, "Burst");
    TAnimationCell a;
    a.CellIndex = 7;
    a.X = 30;
    a.Y = -12;
    TAnimationCell b;
    b.CellIndex = 3;
    b.X = -50;
    b.Y = 20;
    b.Red = 150;
    b.Transparency = 40;
    TAnimationCell hidden;
    hidden.Visible = false;
    hidden.CellIndex = 1;
    // The third cell has Visible false and is not meant to appear on either board.
    data.Frames[0] = {a, b, hidden};
    TLcfAnimationGraphic g;
    TDuvizaBoard normal(320, 240), mirrored(320, 240);
    g.SetAnimation(&data, false, false);
    g.DrawAnimationFrame(normal, 160, 120, false, 0);
    g.SetAnimation(&data, true, false);
    g.DrawAnimationFrame(mirrored, 160, 120, false, 0);
    int drawn = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            // The mirrored board must equal the normal board reversed across the 320 columns. The
            // count of drawn pixels must exceed 96 × 96.
            ASSERT_EQ(mirrored.ScanLine(y)[x], normal.ScanLine(y)[319 - x]) << x << "," << y;
            drawn += normal.ScanLine(y)[x] != 0;
        }
    EXPECT_GT(drawn, 96 * 96);
    // Frames outside the animation draw nothing.
    TDuvizaBoard empty(320, 240);
    // The animation has only frame 0, so indexes 1 and -1 leave the board all zero.
    g.DrawAnimationFrame(empty, 160, 120, false, 1);
    g.DrawAnimationFrame(empty, 160, 120, false, -1);
    for (const uint16_t p : empty.Pixels()) ASSERT_EQ(p, 0);
}

TEST(AnimationGraphic, FrameSoundsPlayOnceForTheirFrame)
{
    TAnimationData data = Frames(4);
    TAnimationTiming boom;
    boom.Frame = 2;
    boom.SoundName = "Boom";
    boom.Volume = 80;
    boom.Tempo = 120;
    boom.Balance = 30;
    TAnimationTiming off = boom;
    // "(OFF)" shares frame 2 with "Boom" but adds no call: only one sound follows index 1.
    off.SoundName = "(OFF)";
    TAnimationTiming later = boom;
    later.Frame = 3;
    later.SoundName = "Bang";
    data.Timings = {boom, off, later};
    TLcfAnimationGraphic g;
    g.SetAnimation(&data, false, false);
    std::vector<std::string> played;
    g.PlaySound = [&](const std::string& path, int volume, int tempo, int balance) {
        played.push_back(path + " " + std::to_string(volume) + " " + std::to_string(tempo) + " " +
                         std::to_string(balance));
    };
    // Timing frames count from 1 and PlayFrameSounds indexes from 0. Frame 2 plays at index 1 and
    // frame 3 at index 2.
    g.PlayFrameSounds(0);
    EXPECT_TRUE(played.empty());
    g.PlayFrameSounds(1);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_NE(played[0].find("Boom"), std::string::npos);
    // Volume, tempo and balance reach the callback unchanged.
    EXPECT_NE(played[0].find(" 80 120 30"), std::string::npos);
    g.PlayFrameSounds(2);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_NE(played[1].find("Bang"), std::string::npos);
}

}  // namespace
}  // namespace lumina
