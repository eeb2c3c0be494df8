// Audio costs beside real time: a dense 16-channel song through the MIDI player and FluidSynth, and
// the mixer with 16 sound voices plus MP3 music.
#include "audio/FluidSynthOut.h"
#include "audio/MP3Player.h"
#include "audio/MidiPlay.h"
#include "audio/WavePlayer.h"
#include "support/audio/MidiWriter.h"
#include "support/audio/WavWriter.h"
#include "support/process/TempDir.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

namespace lumina {
namespace {

// Seconds of audio per second of work (the real-time factor), and its inverse in percent of a core.
void ReportAudioSeconds(benchmark::State& state, double secondsPerIteration)
{
    state.counters["realtime_x"] = benchmark::Counter(secondsPerIteration, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["core_%"] =
        benchmark::Counter(secondsPerIteration / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Takes the messages and renders silence: what the player itself costs.
class TSilentSynth final : public TMidiSynth {
public:
    void ShortMessage(uint32_t message) override { benchmark::DoNotOptimize(message); }
    void SystemExclusive(std::span<const uint8_t> message) override { benchmark::DoNotOptimize(message.data()); }
    void Render(float* left, float* right, int frames) override
    {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
    }
};

// Renders the dense song through `player` one video frame at a time, one second an iteration.
void RenderDenseSong(benchmark::State& state, TMidiPlayer& player)
{
    player.LoadFromMemory(test::DenseSong(16, 240, static_cast<int>(state.range(0))), "dense.mid");
    player.Play();
    std::vector<float> mix(static_cast<size_t>(kFramesPerVideoFrame) * 2);
    for (int i = 0; i < 120; ++i) player.MixInto(mix.data(), kFramesPerVideoFrame);  // past the start-up
    for (auto _ : state) {
        for (int frame = 0; frame < 60; ++frame) {
            std::fill(mix.begin(), mix.end(), 0.0f);
            player.MixInto(mix.data(), kFramesPerVideoFrame);
        }
        benchmark::DoNotOptimize(mix.data());
    }
    ReportAudioSeconds(state, 1.0);
}

void BM_MidiDenseSong(benchmark::State& state)
{
    std::unique_ptr<TMidiSynth> synth;
    try {
        synth = std::make_unique<TFluidSynthOut>(kDefaultSoundFont);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    TMidiPlayer player(std::move(synth));
    RenderDenseSong(state, player);
}
// Argument: notes sounding together on each of the 16 channels.
BENCHMARK(BM_MidiDenseSong)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_MidiPlayerAlone(benchmark::State& state)
{
    TMidiPlayer player(std::make_unique<TSilentSynth>());
    RenderDenseSong(state, player);
}
BENCHMARK(BM_MidiPlayerAlone)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_MixSixteenSoundsAndMp3(benchmark::State& state)
{
    TAudioMixer mixer;
    TWavePlayer wave(mixer);
    wave.CreateSoundBuffers(16);
    const uint32_t rates[] = {11025, 22050, 44100, 48000};
    for (int i = 0; i < 16; ++i) {
        const uint32_t rate = rates[i % 4];
        const int channels = 1 + i % 2;
        wave.SoundBuffer(i).LoadFromMemory(
            test::PcmWave(channels, rate, 16, test::Sine(220.0 + 40 * i, rate, 0.7, channels, 0.05)), "s.wav");
        wave.SoundBuffer(i).Play(80, 90 + 3 * i, 10 + 5 * i, true);
    }
    test::TTempDir dir;
    TMP3Player mp3(mixer);
    const bool haveMp3 = test::MakeMp3(dir.File("m.mp3"), 330, 44100, 3.0, 2);
    if (haveMp3) {
        mp3.Play(dir.File("m.mp3"));
        mp3.SetTempo(110);
    } else {
        state.SetLabel("without MP3: ffmpeg cannot make one");
    }
    std::vector<int16_t> out(static_cast<size_t>(kFramesPerVideoFrame) * 2);
    for (auto _ : state) {
        for (int frame = 0; frame < 60; ++frame) mixer.Render(out);
        benchmark::DoNotOptimize(out.data());
    }
    ReportAudioSeconds(state, 1.0);
}
BENCHMARK(BM_MixSixteenSoundsAndMp3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumina
