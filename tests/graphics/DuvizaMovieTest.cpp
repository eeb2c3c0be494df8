// Movies played into the screen board: AVI and MPG made by ffmpeg, one picture per frame, sound handed
// on, the rectangle clipped, errors raised with the movie state restored.
#include "graphics/DuvizaDraw.h"
#include "graphics/DuvizaMovie.h"
#include "support/golden/Golden.h"
#include "support/process/Subprocess.h"
#include "support/process/TempDir.h"

#include <gtest/gtest.h>

namespace lumina {
namespace {

// Takes the sound as fast as it comes and counts it.
class TCountingSound final : public TMovieSoundOut {
public:
    void Begin() override { ++Begins; }
    // The samples arrive interleaved in stereo, so two of them make one frame; for example, 4410
    // samples count as 2205 frames. Peak keeps the largest absolute sample seen.
    void Push(std::span<const int16_t> stereo) override
    {
        Frames += stereo.size() / 2;
        for (int16_t s : stereo) Peak = std::max<int>(Peak, std::abs(s));
    }
    // Reports an empty queue on every call.
    size_t Queued() override { return 0; }
    void End() override { ++Ends; }
    int Begins = 0, Ends = 0, Peak = 0;
    size_t Frames = 0;
};

class Movies : public testing::Test {
protected:
    // Runs once for the suite. Without ffmpeg it returns with made still false, and SetUp then
    // skips every test. Both clips come from the same one-second 160 × 120 test picture and 440 Hz
    // tone. They use one thread and bitexact flags, so the golden frames stay comparable.
    static void SetUpTestSuite()
    {
        if (!test::HaveProgram("ffmpeg")) return;
        dir = new test::TTempDir();
        const std::vector<std::string> common = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                                                 "testsrc=size=160x120:rate=30:duration=1", "-f", "lavfi", "-i",
                                                 "sine=frequency=440:sample_rate=22050:duration=1", "-threads", "1",
                                                 "-fflags", "+bitexact", "-flags", "+bitexact", "-y"};
        auto avi = common;
        avi.insert(avi.end(), {"-c:v", "mpeg4", "-q:v", "2", "-c:a", "pcm_s16le", dir->File("movie.avi")});
        auto mpg = common;
        mpg.insert(mpg.end(), {"-c:v", "mpeg1video", "-q:v", "2", "-c:a", "mp2", "-f", "mpeg", dir->File("movie.mpg")});
        // made is true only when both encodes exit with 0. If the AVI encode fails, the && skips
        // the MPG encode.
        made = test::RunProcess(avi).ExitCode == 0 && test::RunProcess(mpg).ExitCode == 0;
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override
    {
        if (!made) GTEST_SKIP() << "ffmpeg cannot make the movies";
        draw.SetFrameRate(60);
        draw.Initialize();
        draw.KeepPresented(true);
        draw.MovieSound = &sound;
        // Runs for each waited frame during playback. It checks that a movie is reported as
        // playing in the expected rectangle, and keeps the board as shown at the 30th wait.
        draw.OnFrameWaited = [this](int64_t) {
            ++waited;
            EXPECT_TRUE(draw.MoviePlaying());
            EXPECT_EQ(draw.MovieRect(), expectedRect);
            if (waited == 30) atFrame30 = draw.PresentedPixels();  // the 30th frame of the movie
        };
    }
    // Counts non-zero board pixels inside r, clipped to the 320 × 240 board.
    int NonBlack(const TRect& r)
    {
        int n = 0;
        for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, 240); ++y)
            for (int x = std::max(r.Left, 0); x < std::min(r.Right, 320); ++x) n += draw.Board()->ScanLine(y)[x] != 0;
        return n;
    }

    static inline test::TTempDir* dir = nullptr;
    static inline bool made = false;
    TDuvizaDraw draw{CreateHeadlessDisplay(), std::make_unique<FakeClock>(), true};
    TCountingSound sound;
    TRect expectedRect;
    int waited = 0;
    std::vector<uint16_t> atFrame30;
};

TEST_F(Movies, AviAndMpgPlayIntoTheirRectangleWithSound)
{
    for (const char* name : {"movie.avi", "movie.mpg"}) {
        draw.Board()->Clear();
        waited = 0;
        // Resets the counters and the sound sink between the two movies.
        sound = TCountingSound();
        expectedRect = Bounds(80, 60, 160, 120);
        draw.PlayMovie(dir->File(name), 80, 60, 160, 120);
        EXPECT_FALSE(draw.MoviePlaying());
        EXPECT_TRUE(draw.MovieRect().IsEmpty());
        EXPECT_NEAR(waited, 60, 3) << name;  // one second at 60 frames a second
        EXPECT_EQ(sound.Begins, 1);
        EXPECT_EQ(sound.Ends, 1);
        // Expects about 44100 stereo frames for the one-second clip, within 2500 either way.
        EXPECT_NEAR(static_cast<double>(sound.Frames), 44100, 2500) << name;
        EXPECT_GT(sound.Peak, 1000) << name;
        // More than three quarters of the 160 × 120 area must be non-black. The bands above, below
        // and to the left must stay black.
        EXPECT_GT(NonBlack(Bounds(80, 60, 160, 120)), 160 * 120 * 3 / 4) << name;
        EXPECT_EQ(NonBlack(Bounds(0, 0, 320, 60)), 0) << name;
        EXPECT_EQ(NonBlack(Bounds(0, 180, 320, 60)), 0) << name;
        EXPECT_EQ(NonBlack(Bounds(0, 60, 80, 120)), 0) << name;
        // Half a second in: the picture as the screen showed it.
        ASSERT_EQ(atFrame30.size(), 320u * 240u);
        // name[6] is the letter after "movie.": 'a' for the AVI, 'm' for the MPG.
        const std::string golden = std::string("movie_") + (name[6] == 'a' ? "avi" : "mpg") + "_frame30";
        EXPECT_TRUE(test::MatchesGolden(golden, atFrame30, 320, 240));
        atFrame30.clear();
    }
}

TEST_F(Movies, RectangleBeyondTheBoardIsClipped)
{
    // The rectangle is expected exactly as passed, even though it reaches past the board. Only
    // board rows 200–239 can show it, and more than half of their 12800 pixels must be non-black.
    expectedRect = Bounds(-100, 200, 640, 480);
    draw.PlayMovie(dir->File("movie.avi"), -100, 200, 640, 480);
    EXPECT_GT(NonBlack(Bounds(0, 200, 320, 40)), 320 * 40 / 2);
    EXPECT_EQ(NonBlack(Bounds(0, 0, 320, 200)), 0);
    expectedRect = Bounds(10, 10, 0, 0);
    // Zero width and a height of -5 are expected to report a rectangle of height 0. waited adds up
    // over both plays: 60 + 60 = 120.
    draw.PlayMovie(dir->File("movie.mpg"), 10, 10, 0, -5);  // nothing to draw, the movie still runs
    EXPECT_NEAR(waited, 120, 6);
}

TEST_F(Movies, UnplayableFilesRaiseAndLeaveNoMovieState)
{
    // The file holds 4096 copies of one byte.
    const std::string garbage = dir->Write("garbage.avi", std::string(4096, '\x5A'));
    for (const std::string& file : {dir->File("missing.avi"), garbage}) {
        try {
            draw.PlayMovie(file, 0, 0, 320, 240);
            ADD_FAILURE() << file << " played";
        } catch (const EDirectShowError& e) {
            // rfind with position 0 returns 0 only when the message starts with the given text.
            EXPECT_EQ(std::string(e.what()).rfind("Errore DirectShow (", 0), 0u) << e.what();
        }
        EXPECT_FALSE(draw.MoviePlaying());
        // A file that cannot be played must raise before any frame is waited for.
        EXPECT_EQ(waited, 0);
    }
}

}  // namespace
}  // namespace lumina
