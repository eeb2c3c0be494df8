// The title scene in the real player, headless with scripted keys: the logo, the command window, its
// three commands and the hidden title.
#include "data/LD_MapTree.h"
#include "support/audio/SoundMeasure.h"
#include "support/data/MapBuilder.h"
#include "support/golden/Golden.h"
#include "support/process/Subprocess.h"
#include "support/process/TempDir.h"
#include "support/system/SystemGraphicBuilder.h"
#include "support/title/TitleFrames.h"
#include "support/title/TitleGame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lumina {
namespace {

using namespace test;
using testing::HasSubstr;

// One key line of an input script: from `frame` on exactly `keys` are held.
std::string KeyLine(int frame, const std::string& keys = "") { return std::to_string(frame) + ": " + keys + "\n"; }

// A tap: the key held for one frame.
std::string Tap(int frame, const std::string& key) { return KeyLine(frame, key) + KeyLine(frame + 1); }

class Title : public testing::Test {
protected:
    void SetUp() override { WriteTitleGame(game.Path()); }

    // Runs the player on the game with the keys and options; `keywords` follow the game folder.
    TProcessResult Run(const std::string& keys, std::vector<std::string> options,
                       const std::vector<std::string>& keywords = {})
    {
        std::vector<std::string> args{LUMINA_BINARY, "--headless", "--seed", "5", "--input",
                                      out.Write("keys.txt", keys)};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(game.Path());
        args.insert(args.end(), keywords.begin(), keywords.end());
        return RunProcess(args, PrivateHome(home.Path()));
    }
    std::string DumpAt(int frame, const std::string& name) { return "--dump-state=" + std::to_string(frame) + ":" + out.File(name); }
    std::string ShotAt(int frame, const std::string& name) { return "--screenshot=" + std::to_string(frame) + ":" + out.File(name); }
    std::string Read(const std::string& name) { return ReadText(out.File(name)); }

    // The pitch of the output in frames [first, first + count) (frame n is the n-th 1/60 s).
    double PitchAt(const TWavContents& w, int first, int count)
    {
        const size_t begin = static_cast<size_t>(first - 1) * 735 * 2, size = static_cast<size_t>(count) * 735 * 2;
        return ZeroCrossingHertz(std::span(w.Samples).subspan(begin, size), 2, 0, w.Rate);
    }
    double LoudnessAt(const TWavContents& w, int first, int count)
    {
        const size_t begin = static_cast<size_t>(first - 1) * 735 * 2, size = static_cast<size_t>(count) * 735 * 2;
        return Rms(std::span(w.Samples).subspan(begin, size), 2, 0);
    }

    // Every pixel of the screenshot is black.
    bool IsBlack(const std::string& name)
    {
        TRgbPicture p;
        std::string error;
        if (!ReadPng(out.File(name), p, error)) return false;
        return std::all_of(p.Rgb.begin(), p.Rgb.end(), [](uint8_t v) { return v == 0; });
    }

    TTempDir home, game, out;
};

TEST_F(Title, TheLogoPlaysItsFramesAndAHeldDecisionKeyShortensItsWait)
{
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "decision key held" : "no key");
        const TTitleStart start{.Logo = true, .DecisionHeld = held};
        const int setUpEnd = TitleSetUpEnd(start);
        const int press = FirstCommandFrame(start);
        // Held from the first frame, the key is released before the press that chooses new game.
        const std::string keys = (held ? KeyLine(1, "Z") + KeyLine(press - 1) : "") + Tap(press, "Z");
        const int logoStill = kResetFrames + 10 + FadeFrames(10) + 1;
        const auto r = Run(keys, {ShotAt(kResetFrames + 10, "black.png"), ShotAt(logoStill, "logo.png"),
                                  DumpAt(setUpEnd, "setup.json"), DumpAt(setUpEnd + 2, "loop.json"),
                                  DumpAt(NewGameEnd(press), "leaving.json"), DumpAt(NewGameEnd(press) + 1, "field.json"),
                                  "--frames", std::to_string(NewGameEnd(press) + 1)});
        ASSERT_EQ(r.ExitCode, 0) << r.Err;
        // The whole logo and the title's fade-in run inside the first update of the title.
        EXPECT_THAT(Read("setup.json"), HasSubstr(R"("frame_count":1,"scene":6,)"));
        EXPECT_THAT(Read("loop.json"), HasSubstr(R"("frame_count":2,"scene":6,)"));
        EXPECT_THAT(Read("leaving.json"), HasSubstr(R"("scene":6,)"));
        EXPECT_THAT(Read("field.json"), HasSubstr(R"("scene":0,)"));
        EXPECT_TRUE(IsBlack("black.png"));
        EXPECT_TRUE(PngMatchesGolden("title_logo", out.File("logo.png")));
    }
}

TEST_F(Title, TheTitleShowsItsPictureAndTheCommandWindow)
{
    const int open = FirstCommandFrame({});
    const auto r = Run("", {ShotAt(open, "title.png"), DumpAt(open, "title.json"), "--frames", std::to_string(open)});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_TRUE(PngMatchesGolden("title_commands", out.File("title.png")));
    EXPECT_THAT(Read("title.json"), HasSubstr(R"("title":{"continue_enabled":false,"cursor":0})"));
}

TEST_F(Title, ContinueWithoutSavesIsGreyAndOnlySoundsTheBuzzer)
{
    const int a = FirstCommandFrame({});
    const auto r = Run(Tap(a, "Down") + Tap(a + 10, "Z"),
                       {DumpAt(a + 20, "after.json"), ShotAt(a + 9, "before.png"), ShotAt(a + 20, "after.png"),
                        "--audio-out", out.File("out.wav"), "--frames", std::to_string(a + 20)});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_THAT(Read("after.json"), HasSubstr(R"("scene":6,)"));
    EXPECT_THAT(Read("after.json"), HasSubstr(R"("title":{"continue_enabled":false,"cursor":1})"));
    // The cursor sound when moving, the buzzer when choosing.
    const TWavContents w = ReadWav16(out.File("out.wav"));
    EXPECT_NEAR(PitchAt(w, a, 5), kCursorHertz, kCursorHertz * 0.05);
    EXPECT_NEAR(PitchAt(w, a + 10, 5), kBuzzerHertz, kBuzzerHertz * 0.05);
    EXPECT_TRUE(PngMatchesGolden("title_continue_disabled", out.File("after.png")));
}

TEST_F(Title, NewGameLeavesForTheFieldAfterItsFadeAndTheMusicsEnd)
{
    const int a = FirstCommandFrame({});
    const int end = NewGameEnd(a);
    const auto r = Run(Tap(a, "Z"), {DumpAt(end, "title.json"), DumpAt(end + 1, "field.json"), ShotAt(a + 4, "faded.png"),
                                     ShotAt(end, "black.png"), "--audio-out", out.File("out.wav"), "--frames",
                                     std::to_string(end + 1)});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const TWavContents w = ReadWav16(out.File("out.wav"));
    EXPECT_LT(LoudnessAt(w, a - 5, 5), 0.001);
    EXPECT_NEAR(PitchAt(w, a, 5), kDecisionHertz, kDecisionHertz * 0.05);
    EXPECT_THAT(Read("title.json"), HasSubstr(R"("scene":6,)"));
    EXPECT_THAT(Read("field.json"), HasSubstr(R"("scene":0,)"));
    // The party was set up anew for the field.
    EXPECT_THAT(Read("field.json"), HasSubstr(R"("teleports":[{"map":0,"x":0,"y":0,"switch":0}])"));
    EXPECT_TRUE(IsBlack("faded.png"));
    EXPECT_TRUE(IsBlack("black.png"));
}

TEST_F(Title, QuitFadesOutAndEndsWithStatusZero)
{
    const int a = FirstCommandFrame({});
    // Up from the first row wraps to quit.
    const auto r = Run(Tap(a, "Up") + Tap(a + 1, "Z"), {"--dump-state", out.File("end.json"), ShotAt(QuitEnd(a + 1), "last.png"),
                                                        "--audio-out", out.File("out.wav"), "--frames", "100000"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    const TWavContents w = ReadWav16(out.File("out.wav"));
    EXPECT_NEAR(PitchAt(w, a + 1, 5), kDecisionHertz, kDecisionHertz * 0.05);
    EXPECT_THAT(Read("end.json"), HasSubstr(R"("frame":)" + std::to_string(QuitEnd(a + 1)) + ","));
    EXPECT_TRUE(IsBlack("last.png"));
}

TEST_F(Title, HiddenTitleShowsTheWindowAtY88WithAQuickFade)
{
    const struct {
        const char* name;
        TTitleStart start;
        std::vector<std::string> options, keywords;
    } cases[] = {
        {"keyword", {.ShowTitle = false}, {}, {"", "HideTitle"}},
        {"test play", {.Logo = false, .ShowTitle = false}, {"--test-play", "--hide-title"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int end = TitleSetUpEnd(c.start);
        const int press = FirstCommandFrame(c.start);
        std::vector<std::string> options = c.options;
        for (int f = end - 5; f <= end; ++f) options.push_back(ShotAt(f, "fade" + std::to_string(f - end + 5) + ".png"));
        options.insert(options.end(), {DumpAt(NewGameEnd(press) + 1, "field.json"), "--frames",
                                       std::to_string(NewGameEnd(press) + 1)});
        const auto r = Run(Tap(press, "Z"), options, c.keywords);
        ASSERT_EQ(r.ExitCode, 0) << r.Err;
        EXPECT_TRUE(IsBlack("fade0.png"));
        // Five frames of fade with step 20; the last at full brightness.
        TRgbPicture previous;
        std::string error;
        ASSERT_TRUE(ReadPng(out.File("fade0.png"), previous, error)) << error;
        for (int i = 1; i <= 5; ++i) {
            TRgbPicture now;
            ASSERT_TRUE(ReadPng(out.File("fade" + std::to_string(i) + ".png"), now, error)) << error;
            EXPECT_GT(now.Rgb[2], previous.Rgb[2]) << "frame " << i;  // the background brightens each frame
            previous = now;
        }
        EXPECT_TRUE(PngMatchesGolden("title_hidden", out.File("fade5.png")));
        // The window is open at once: the first frame after the set-up's fade takes a command.
        EXPECT_THAT(Read("field.json"), HasSubstr(R"("scene":0,)"));
    }
}

TEST_F(Title, TestPlayHasNoLogoAndANewGameNeedsAStartPosition)
{
    // The game's map tree without a start position for the party.
    TDADIVEZIVT tree;
    tree.LoadFromFile(game.Path() + "LUMINA.lmt");
    tree.StartPositions.Positions[0] = {0, 0, 0};
    WriteMapTree(game.Path(), tree);
    const int press = FirstCommandFrame({.Logo = false});
    const auto r = Run(Tap(press, "Z"), {"--frames", std::to_string(NewGameEnd(press) + 10)}, {"DADIVEZI"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_THAT(r.Err, HasSubstr("Devi creare la posizione iniziale del Party."));
}

TEST_F(Title, ATitlePictureThatIsMissingEndsTheRunWithItsName)
{
    TDatabaseBuilder b = TitleDatabase();
    b.System().TitleName = "Missing";
    WriteTitleGame(game.Path(), b);
    const auto r = Run("", {"--frames", std::to_string(TitleSetUpEnd({}) + 5)});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_THAT(r.Err, HasSubstr("Cannot open file \"Missing\"")) << r.Err;
}

}  // namespace
}  // namespace lumina
