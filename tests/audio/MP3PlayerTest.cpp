// MP3 music: pitch, tempo as a rate factor, looping with "ended once", levels and broken files.
#include "audio/MP3Player.h"
#include "graphics/DuvizaMovie.h"
#include "support/audio/SoundMeasure.h"
#include "support/audio/WavWriter.h"
#include "support/process/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace lumina {
namespace {

class MP3 : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::MakeMp3(dir.File("tone.mp3"), 440, 22050, 1.0)) GTEST_SKIP() << "ffmpeg cannot make MP3 files";
    }
    std::vector<float> Mix(int frames)
    {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        mixer.RenderFloat(out);
        return out;
    }
    test::TTempDir dir;
    TAudioMixer mixer;
    TMP3Player player{mixer};
};

TEST_F(MP3, PlaysAtItsPitchAndTempoScalesTheRate)
{
    player.Play(dir.File("tone.mp3"));
    EXPECT_TRUE(player.Playing());
    // Half a second on channel 0 gives the zero-crossing count enough cycles to land within 3 Hz
    // of 440.
    auto out = Mix(kMixRate / 2);
    EXPECT_NEAR(test::ZeroCrossingHertz(out, 2, 0, kMixRate), 440, 3);
    // The RMS of a sine is its amplitude over √2, so a 0.125 peak expects about 0.088.
    EXPECT_NEAR(test::Rms(out, 2, 1), 0.125 / std::sqrt(2.0), 0.01);  // ffmpeg's tone is at 1/8 of full scale
    // Tempo 200 doubles the rate at which source samples are consumed, so the 440 Hz tone comes
    // out at 880 Hz; the window is only 1/8 s, hence the wider tolerance.
    player.SetTempo(200);
    out = Mix(kMixRate / 8);
    EXPECT_NEAR(test::ZeroCrossingHertz(out, 2, 0, kMixRate), 880, 8);
}

TEST_F(MP3, LoopsAndReportsItsEndOnce)
{
    player.Play(dir.File("tone.mp3"));
    Mix(kMixRate / 2);
    EXPECT_FALSE(player.EndedOnce());
    // Half a second in, the whole-second position still reads 0.
    EXPECT_EQ(player.PositionSeconds(), 0);
    Mix(kMixRate);  // past the end: played again from the start
    EXPECT_TRUE(player.EndedOnce());
    EXPECT_TRUE(player.Playing());
    const auto out = Mix(kMixRate / 4);
    EXPECT_GT(test::Rms(out, 2, 0), 0.05);
    player.Stop();
    EXPECT_FALSE(player.Playing());
    // Stop clears the ended flag as well as stopping playback.
    EXPECT_FALSE(player.EndedOnce());
    // With nothing playing the mixer must produce exact zeros, not just quiet output.
    EXPECT_EQ(test::Rms(Mix(1000), 2, 0), 0.0);
}

TEST_F(MP3, VolumeBalanceAndFadeSetTheGain)
{
    player.Play(dir.File("tone.mp3"));
    player.SetVolume(1);
    // At volume 1 the gain is small but not zero.
    EXPECT_NEAR(player.Gain().Left, 0.018514, 1e-5);
    player.SetVolume(100);
    // Balance 100 leaves the right channel at full gain and cuts the left.
    player.SetBalance(100);
    EXPECT_NEAR(player.Gain().Left, 0.031623, 1e-5);
    EXPECT_FLOAT_EQ(player.Gain().Right, 1.0f);
    player.FadeOut(0);  // silent at once, still playing
    EXPECT_EQ(player.Gain().Right, 0.0f);
    EXPECT_TRUE(player.Playing());
    // FadeIn advances with mixed time: 500 ms of a 1000 ms fade, read through Timer(), gives level
    // 50.
    player.FadeIn(1000);
    Mix(kMixRate / 2);
    player.Timer();
    EXPECT_EQ(player.FadeLevel(), 50);
}

TEST_F(MP3, BrokenFilesRaiseAndPlayNothing)
{
    // A fixed linear congruential generator seeded with 12345 makes the same noise on every run;
    // each byte is the top byte of the state.
    std::vector<uint8_t> noise(20000);
    uint32_t x = 12345;
    for (auto& b : noise) b = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 24);
    // A valid WAV file that is not MP3 must be rejected just like noise.
    std::vector<uint8_t> wave = test::PcmWave(1, 8000, 16, test::Sine(440, 8000, 0.5));
    for (auto* file : {&noise, &wave}) {
        EXPECT_THROW(player.PlayMemory(*file), EDirectShowError);
        EXPECT_FALSE(player.Playing());
        // Mixing after each failed load checks that the mixer still runs with no source attached.
        Mix(1000);
    }
    EXPECT_THROW(player.PlayMemory({}), EDirectShowError);
    EXPECT_THROW(player.Play(dir.File("missing.mp3")), EDirectShowError);
}

TEST_F(MP3, TruncatedFilePlaysWhatItHasAndLoops)
{
    std::ifstream in(dir.File("tone.mp3"), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Keeping the first third makes the decoder reach the end of its data partway through the
    // stream.
    bytes.resize(bytes.size() / 3);
    player.PlayMemory(bytes);
    // One second is more than the shortened file lasts, so the player must have reached the end
    // and looped back to sound again.
    Mix(kMixRate);
    EXPECT_TRUE(player.EndedOnce());
    EXPECT_GT(test::Rms(Mix(kMixRate / 10), 2, 0), 0.05);
}

}  // namespace
}  // namespace lumina
