// Level mappings, fades and the mixer: gains, rates, looping and sources.
#include "audio/AudioMixer.h"
#include "support/audio/SoundMeasure.h"
#include "support/audio/WavWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumina {
namespace {

TEST(AudioLevels, VolumeBalanceAndTempoMappings)
{
    const struct {
        int volume, level, attenuation;
    } volumes[] = {{100, 100, 0}, {1, 100, -3465}, {0, 100, -10000}, {100, 0, -10000}, {50, 50, -2625}, {99, 1, -10000}};
    for (const auto& v : volumes) EXPECT_EQ(VolumeToAttenuation(v.volume, v.level), v.attenuation) << v.volume;
    // Balance 0, 50 and 100 map to pan −3000, 0 and 3000.
    EXPECT_EQ(BalanceToPan(0), -3000);
    EXPECT_EQ(BalanceToPan(50), 0);
    EXPECT_EQ(BalanceToPan(100), 3000);
    // Tempo 200 doubles 22050 to 44100. Tempo 10000 would give 2,205,000 and is capped at 100000.
    // Tempo 1 would give 80 and is raised to 100.
    EXPECT_EQ(TempoToFrequency(200, 22050), 44100);
    EXPECT_EQ(TempoToFrequency(10000, 22050), 100000);
    EXPECT_EQ(TempoToFrequency(1, 8000), 100);
    // A base of 4·10⁹ must not overflow on the way to the 100000 cap.
    EXPECT_EQ(TempoToFrequency(10000, 4000000000LL), 100000);  // no overflow
}

TEST(AudioLevels, HundredthsOfADecibelToAmplitude)
{
    EXPECT_FLOAT_EQ(HundredthsToAmplitude(0), 1.0f);
    // 10^(−34.65 / 20) ≈ 0.018514.
    EXPECT_NEAR(HundredthsToAmplitude(-3465), 0.018514, 1e-6);  // volume 1: −34.65 dB
    EXPECT_NEAR(HundredthsToAmplitude(-600), 0.501187, 1e-5);
    // The floor gives exactly zero, not merely a very small amplitude.
    EXPECT_EQ(HundredthsToAmplitude(-10000), 0.0f);
    // Pan attenuates the far channel only.
    const TStereoGain right = LevelsToGain(0, 3000);
    EXPECT_NEAR(right.Left, 0.031623, 1e-5);
    EXPECT_FLOAT_EQ(right.Right, 1.0f);
    const TStereoGain left = LevelsToGain(-600, -3000);
    EXPECT_NEAR(left.Left, 0.501187, 1e-5);
    EXPECT_NEAR(left.Right, 0.501187 * 0.031623, 1e-5);
    EXPECT_EQ(LevelsToGain(kSilentAttenuation, 0).Left, 0.0f);
}

TEST(AudioLevels, FadesRoundHalvesAwayAndEnd)
{
    TFade f;
    f.FadeIn(1000, 5000);
    EXPECT_EQ(f.Level, 0);
    // At 505 ms of a 1000 ms fade-in the level is 50.5, rounded to 51.
    f.Update(5505);
    EXPECT_EQ(f.Level, 51);  // 50.5 rounds away from zero
    // Had this call restarted the fade, the level at 6000 would not yet be 100.
    f.FadeIn(200, 5505);     // ignored while a fade-in runs
    f.Update(6000);
    EXPECT_EQ(f.Level, 100);
    EXPECT_FALSE(f.FadingIn);
    f.FadeOut(400, 7000);
    EXPECT_EQ(f.Level, 100);
    f.Update(7100);
    // 100 ms of a 400 ms fade-out removes a quarter: 100 − 25 = 75.
    EXPECT_EQ(f.Level, 75);
    f.Update(8000);
    EXPECT_EQ(f.Level, 0);
    EXPECT_FALSE(f.FadingOut);
    // A zero-length fade jumps straight to its end level and leaves no fade running.
    f.FadeIn(0, 8000);
    EXPECT_EQ(f.Level, 100);
    f.FadeOut(0, 8000);
    EXPECT_EQ(f.Level, 0);
    EXPECT_FALSE(f.FadingOut);
}

std::vector<float> RenderFloat(TAudioMixer& mixer, int frames)
{
    // There are two floats per frame, left and right interleaved.
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    mixer.RenderFloat(out);
    return out;
}

TEST(AudioMixer, RateResamplesAndGainsScale)
{
    TAudioMixer mixer;
    TPcmData tone;
    tone.SampleRate = 22050;
    tone.Samples = test::Sine(441, 22050, 2.0, 1, 0.5);
    const int voice = mixer.AcquireVoice();
    ASSERT_GE(voice, 0);
    mixer.SetVoiceRate(voice, 22050);
    mixer.StartVoice(voice, &tone, false);
    auto out = RenderFloat(mixer, kMixRate / 2);
    EXPECT_NEAR(test::ZeroCrossingHertz(out, 2, 0, kMixRate), 441, 2);
    // A sine of amplitude 0.5 has an RMS of 0.5 / √2.
    EXPECT_NEAR(test::Rms(out, 2, 0), 0.5 / std::sqrt(2.0), 0.01);
    // Playing 22050 Hz data at 44100 doubles the pitch to 882 Hz.
    mixer.SetVoiceRate(voice, 44100);  // tempo 200
    mixer.SetVoiceGain(voice, LevelsToGain(-600, 3000));
    out = RenderFloat(mixer, kMixRate / 4);
    EXPECT_NEAR(test::ZeroCrossingHertz(out, 2, 1, kMixRate), 882, 4);
    EXPECT_NEAR(test::Rms(out, 2, 1), 0.5 / std::sqrt(2.0) * 0.501187, 0.01);
    // The left channel also carries the −30 dB pan factor on top of the −6 dB.
    EXPECT_NEAR(test::Rms(out, 2, 0), 0.5 / std::sqrt(2.0) * 0.501187 * 0.031623, 0.001);
}

TEST(AudioMixer, OneShotVoicesEndAndLoopingVoicesWrap)
{
    TAudioMixer mixer;
    TPcmData click;
    click.SampleRate = 44100;
    click.Channels = 2;
    // There are 1000 stereo frames, each sample at half full scale (16384 / 32768).
    click.Samples.assign(2 * 1000, 16384);
    const int once = mixer.AcquireVoice();
    const int loop = mixer.AcquireVoice();
    mixer.StartVoice(once, &click, false);
    mixer.StartVoice(loop, &click, true);
    auto out = RenderFloat(mixer, 999);
    EXPECT_TRUE(mixer.VoicePlaying(once));
    EXPECT_EQ(mixer.VoicePosition(once), 999);
    out = RenderFloat(mixer, 2500);
    EXPECT_FALSE(mixer.VoicePlaying(once));
    EXPECT_TRUE(mixer.VoicePlaying(loop));
    // The looping voice has played 3499 frames of a 1000-frame sound, so it sits at 499.
    EXPECT_EQ(mixer.VoicePosition(loop), (999 + 2500) % 1000);
    EXPECT_NEAR(out.back(), 0.5f, 1e-3);  // only the looping voice is left
    mixer.StopVoice(loop);
    mixer.ReleaseVoice(once);
    out = RenderFloat(mixer, 64);
    EXPECT_EQ(test::Rms(out, 2, 0), 0.0);
}

TEST(AudioMixer, VoicePoolRunsOutAndRefills)
{
    TAudioMixer mixer;
    std::vector<int> voices;
    for (int i = 0; i < TAudioMixer::kVoiceCount; ++i) voices.push_back(mixer.AcquireVoice());
    // A full pool answers −1, and a released id is the next one handed out.
    EXPECT_EQ(mixer.AcquireVoice(), -1);
    mixer.ReleaseVoice(voices[7]);
    EXPECT_EQ(mixer.AcquireVoice(), voices[7]);
    // Out-of-range ids, −1 and kVoiceCount, must be ignored without crashing.
    mixer.StartVoice(-1, nullptr, false);  // ignored
    mixer.SetVoiceRate(TAudioMixer::kVoiceCount, 1);
}

class TConstantSource final : public TAudioSource {
public:
    void MixInto(float* mix, int frames) noexcept override
    {
        // Adds 0.25 to both channels of every frame and counts frames, not calls.
        for (int i = 0; i < 2 * frames; ++i) mix[i] += 0.25f;
        Calls += frames;
    }
    int Calls = 0;
};

TEST(AudioMixer, SourcesAddToTheMixAndClipAtFullScale)
{
    TAudioMixer mixer;
    TConstantSource a, b, c, d, e;
    for (TConstantSource* s : {&a, &b, &c, &d, &e}) mixer.AddSource(s);
    std::vector<int16_t> out(2 * 1000);
    mixer.Render(out);
    // Five sources sum to 1.25, which clips to full scale.
    EXPECT_EQ(out[0], 32767);  // 1.25 clipped
    mixer.RemoveSource(&b);
    mixer.RemoveSource(&c);
    mixer.Render(out);
    EXPECT_EQ(out[1], static_cast<int16_t>(std::lrint(0.75 * 32767)));
    // b took part in the first render only, a in both.
    EXPECT_EQ(b.Calls, 1000);
    EXPECT_EQ(a.Calls, 2000);
    EXPECT_EQ(mixer.MixedFrames(), 2000);
    // Time follows the mixed frames: 2000 · 1000 / kMixRate milliseconds.
    EXPECT_EQ(mixer.NowMs(), 2000 * 1000 / kMixRate);
}

}  // namespace
}  // namespace lumina
