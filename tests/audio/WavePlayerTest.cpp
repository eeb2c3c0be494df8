// WAV files by the RIFF rules (also broken ones), PCM and Microsoft ADPCM, and sound buffers.
#include "audio/WavePlayer.h"
#include "support/audio/SoundMeasure.h"
#include "support/audio/WavWriter.h"
#include "support/process/Subprocess.h"
#include "support/process/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace lumina {
namespace {

using test::FmtChunk;
using test::RiffWave;
using test::TRiffChunk;

// Copies a brace list of bytes into a vector, so a literal header can be passed where a
// std::vector<uint8_t> is wanted, as in the rejection table and LoadFromMemory.
std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> b) { return b; }

TEST(WaveFile, PcmOf8And16Bits)
{
    // Every value is a multiple of 256, so the same list comes back unchanged after the 8-bit
    // round trip below as well as the 16-bit one.
    const std::vector<int16_t> samples = {0, 256, -256, 32512, -32768, 1024};
    const TDecodedWave mono16 = DecodeWave(test::PcmWave(1, 11025, 16, samples));
    EXPECT_EQ(mono16.Pcm.Samples, samples);
    EXPECT_EQ(mono16.Pcm.SampleRate, 11025);
    // 11025 frames a second × 1 channel × 2 bytes = 22050.
    EXPECT_EQ(mono16.Output.BytesPerSecond, 22050);
    const TDecodedWave stereo8 = DecodeWave(test::PcmWave(2, 8000, 8, samples));
    EXPECT_EQ(stereo8.Pcm.Channels, 2);
    // Six samples over two channels make 3 frames.
    EXPECT_EQ(stereo8.Pcm.Frames(), 3u);
    EXPECT_EQ(stereo8.Pcm.Samples, (std::vector<int16_t>{0, 256, -256, 32512, -32768, 1024}));
    // Two channels of one 8-bit byte each give a block of 2.
    EXPECT_EQ(stereo8.Output.BlockAlign, 2);
}

TEST(WaveFile, ChunksAreSkippedWithTheirPadByte)
{
    // The 3-byte LIST payload is followed by a pad byte, so fmt starts only after that byte is
    // skipped; the 1-byte fact chunk forces the same skip before data.
    const TRiffChunk odd{"LIST", {1, 2, 3}, -1};  // padded to 4 bytes
    const TRiffChunk data{"data", {0x10, 0x00, 0x20, 0x00}, -1};
    const auto file = RiffWave({odd, FmtChunk(1, 1, 8000, 16000, 2, 16), TRiffChunk{"fact", {9}, -1}, data});
    // The data bytes are little-endian 16-bit: 0x10,0x00 is 16 and 0x20,0x00 is 32.
    EXPECT_EQ(DecodeWave(file).Pcm.Samples, (std::vector<int16_t>{16, 32}));
    // A data chunk with an odd number of bytes keeps its whole frames.
    const auto oddData = RiffWave({FmtChunk(1, 1, 8000, 16000, 2, 16), TRiffChunk{"data", {1, 0, 2}, -1}});
    // Three bytes hold one 2-byte frame (1); the trailing byte is dropped.
    EXPECT_EQ(DecodeWave(oddData).Pcm.Samples, (std::vector<int16_t>{1}));
}

TEST(WaveFile, EverythingElseIsFileWavInvalido)
{
    const TRiffChunk data{"data", {0, 0, 0, 0}, -1};
    // Wraps FmtChunk so the extra format bytes default to none.
    const auto fmt = [](int tag, int ch, uint32_t rate, uint32_t bps, int align, int bits,
                        std::vector<uint8_t> extra = {}) { return FmtChunk(tag, ch, rate, bps, align, bits, extra); };
    auto truncated = test::PcmWave(1, 8000, 16, test::Sine(100, 8000, 0.1));
    // A valid 0.1 s file with its last 10 bytes cut off, so its chunk sizes promise more bytes
    // than remain.
    truncated.resize(truncated.size() - 10);
    // Every case must be rejected with EWaveInvalid. The "absurd chunk size" and "data beyond the
    // file" cases give the chunk an explicit size far past the bytes present; the other chunks
    // pass -1.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"empty", {}},
        {"not RIFF", Bytes({'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'})},
        {"not WAVE", Bytes({'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '})},
        {"no chunks", Bytes({'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'})},
        {"no format", RiffWave({data})},
        {"format of 14 bytes", RiffWave({TRiffChunk{"fmt ", std::vector<uint8_t>(14, 1), -1}, data})},
        {"no channels", RiffWave({fmt(1, 0, 8000, 16000, 2, 16), data})},
        {"three channels", RiffWave({fmt(1, 3, 8000, 48000, 6, 16), data})},
        {"rate 0", RiffWave({fmt(1, 1, 0, 16000, 2, 16), data})},
        {"0 bytes per second", RiffWave({fmt(1, 1, 8000, 0, 2, 16), data})},
        {"12 bits", RiffWave({fmt(1, 1, 8000, 16000, 2, 12), data})},
        {"32 bits", RiffWave({fmt(1, 1, 8000, 32000, 4, 32), data})},
        {"float format", RiffWave({fmt(3, 1, 8000, 32000, 4, 32), data})},
        {"extensible format", RiffWave({fmt(0xFFFE, 2, 8000, 32000, 4, 16), data})},
        {"no data", RiffWave({fmt(1, 1, 8000, 16000, 2, 16)})},
        {"data before format", RiffWave({data, fmt(1, 1, 8000, 16000, 2, 16)})},
        {"absurd chunk size", RiffWave({TRiffChunk{"LIST", {}, 0xFFFFFFF0}, fmt(1, 1, 8000, 16000, 2, 16), data})},
        {"data beyond the file", RiffWave({fmt(1, 1, 8000, 16000, 2, 16), TRiffChunk{"data", {0, 0}, 0x7FFFFFFF}})},
        {"truncated", truncated},
        {"ADPCM without table", RiffWave({fmt(2, 1, 8000, 4000, 256, 4), data})},
        {"ADPCM of 16 bits", RiffWave({fmt(2, 1, 8000, 4000, 256, 16, Bytes({32, 0, 0xF4, 1, 7, 0})), data})},
        {"ADPCM block too small", RiffWave({fmt(2, 2, 8000, 4000, 10, 4, Bytes({4, 0, 2, 0, 1, 0, 0, 1, 0, 0})), data})},
        {"ADPCM too many samples a block",
         RiffWave({fmt(2, 1, 8000, 4000, 16, 4, Bytes({4, 0, 0xFF, 0, 1, 0, 0, 1, 0, 0})), data})},
        {"ADPCM table beyond the format",
         RiffWave({fmt(2, 1, 8000, 4000, 16, 4, Bytes({32, 0, 20, 0, 7, 0, 0, 1, 0, 0})), data})},
    };
    // A case that decodes is reported by name. An exception of another type is not caught here and
    // fails the test.
    for (const auto& c : cases) {
        try {
            DecodeWave(c.file);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const EWaveInvalid& e) {
            // Every rejection carries the same message, whatever the cause.
            EXPECT_STREQ(e.what(), "File WAV Invalido") << c.name;
        }
    }
}

TEST(WaveFile, AdpcmBlockByHand)
{
    // Predictor 0 (coefficients 256, 0), delta 16, sample1 100, sample2 50; nibbles 1 and -1.
    const std::vector<uint8_t> block = {0, 16, 0, 100, 0, 50, 0, 0x1F};
    // Block align 8 equals the block's length, so the data chunk is exactly one block: two header
    // samples plus two nibbles give the 4 samples a block that MsAdpcmFormatExtra(4) declares.
    const auto file = RiffWave({FmtChunk(2, 1, 8000, 4000, 8, 4, test::MsAdpcmFormatExtra(4)), TRiffChunk{"data", block, -1}});
    const TDecodedWave w = DecodeWave(file);
    // sample2 and sample1 first; then 100 + 1·16 = 116 (delta 16·230/256 → 16), then 116 − 16 = 100.
    EXPECT_EQ(w.Pcm.Samples, (std::vector<int16_t>{50, 100, 116, 100}));
    EXPECT_EQ(w.Output.BitsPerSample, 16);
    // The decoded output is 16-bit: 8000 frames × 2 bytes = 16000. The header's 4000 is kept apart
    // in FileBytesPerSecond.
    EXPECT_EQ(w.Output.BytesPerSecond, 16000);
    EXPECT_EQ(w.FileBytesPerSecond, 4000);
    // A predictor outside the table cannot be converted.
    const std::vector<uint8_t> bad = {9, 16, 0, 100, 0, 50, 0, 0x1F};
    const auto badFile = RiffWave({FmtChunk(2, 1, 8000, 4000, 8, 4, test::MsAdpcmFormatExtra(4)), TRiffChunk{"data", bad, -1}});
    // A bad predictor index in a block is a conversion error, EAcmError, not the EWaveInvalid of a
    // malformed file.
    EXPECT_THROW(DecodeWave(badFile), EAcmError);
}

// Reads the whole file as raw bytes. A path that cannot be opened yields an empty vector, which
// DecodeWave then rejects.
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(WaveFile, AdpcmDecodesAsSoxDecodesIt)
{
    // The comparison needs sox as both encoder and reference decoder, so the test is skipped where
    // it is not installed.
    if (!test::HaveProgram("sox")) GTEST_SKIP() << "sox is not installed";
    test::TTempDir dir;
    // One second of 22050 Hz stereo MS ADPCM, with a 500 Hz sine on the left channel and a 700 Hz
    // sine on the right.
    auto r = test::RunProcess({"sox", "-n", "-r", "22050", "-c", "2", "-e", "ms-adpcm", dir.File("a.wav"), "synth",
                               "1.0", "sine", "500", "sine", "700", "vol", "0.5"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    // sox decodes its own ADPCM to 16-bit signed PCM. That copy is the sample-by-sample reference.
    r = test::RunProcess({"sox", dir.File("a.wav"), "-e", "signed", "-b", "16", dir.File("pcm.wav")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const TDecodedWave adpcm = DecodeWave(ReadBytes(dir.File("a.wav")));
    const TDecodedWave pcm = DecodeWave(ReadBytes(dir.File("pcm.wav")));
    EXPECT_EQ(adpcm.Pcm.Channels, 2);
    // The decoded length runs past the 22050 frames that were synthesised, and the PCM copy must
    // match it exactly.
    EXPECT_GT(adpcm.Pcm.Frames(), 22050u);
    EXPECT_EQ(adpcm.Pcm.Samples, pcm.Pcm.Samples);
    // Channel 0 must cross zero at 500 Hz and channel 1 at 700 Hz, within 3 Hz, so the channels
    // are not swapped or interleaved wrongly.
    EXPECT_NEAR(test::ZeroCrossingHertz(adpcm.Pcm.Samples, 2, 0, 22050), 500, 3);
    EXPECT_NEAR(test::ZeroCrossingHertz(adpcm.Pcm.Samples, 2, 1, 22050), 700, 3);
}

class WaveBuffers : public testing::Test {
protected:
    // Renders `frames` stereo frames (two int16 each) into a buffer that is thrown away. This
    // advances the mixer's clock and every voice's position the way real playback does.
    void Mix(int frames)
    {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        mixer.Render(out);
    }
    TAudioMixer mixer;
    // player is built from mixer, so mixer must stay declared above it and be constructed first.
    TWavePlayer player{mixer};
};

TEST_F(WaveBuffers, FourVoicesInCyclicOrder)
{
    TWaveBuffer& b = player.MusicBuffer();
    b.LoadFromMemory(test::PcmWave(1, 22050, 16, test::Sine(440, 22050, 1.0)), "tone.wav");
    EXPECT_EQ(b.FileName(), "tone.wav");
    for (int i = 0; i < 5; ++i) {
        // NextIndex cycles 0, 1, 2, 3, 0: the fifth start reuses the first voice.
        EXPECT_EQ(b.NextIndex(), i % 4);
        b.Play(100, 100, 50, false);
        Mix(100);
    }
    int playing = 0;
    // All four voices are still sounding, because each one-second tone has had at most 500 mixed
    // frames.
    for (int i = 0; i < 4; ++i) playing += mixer.VoicePlaying(b.VoiceId(i));
    EXPECT_EQ(playing, 4);
    // The fifth start took voice 0 again, from the beginning.
    EXPECT_EQ(mixer.VoicePosition(b.VoiceId(0)), 100 / 2);
    b.Stop();
    EXPECT_FALSE(b.Playing());
}

TEST_F(WaveBuffers, TempoSetsTheFrequency)
{
    TWaveBuffer& b = player.MusicBuffer();
    b.LoadFromMemory(test::PcmWave(1, 22050, 16, test::Sine(440, 22050, 0.2)), "tone.wav");
    // The voice rate is the file rate × tempo / 100: 22050 × 200 / 100 = 44100.
    b.Play(100, 200, 50, false);
    EXPECT_EQ(mixer.VoiceRate(b.VoiceId(0)), 44100);
    // 22050 × 10000 / 100 would be 2,205,000; the rate stops at 100000.
    b.SetTempo(10000);
    EXPECT_EQ(mixer.VoiceRate(b.VoiceId(0)), 100000);
    // 22050 × 1 / 100 = 220 in integer arithmetic.
    b.SetTempo(0);  // clamped to 1: 220 Hz
    EXPECT_EQ(mixer.VoiceRate(b.VoiceId(0)), 220);
}

TEST_F(WaveBuffers, PositionOfLoopingMusicInWholeSeconds)
{
    TWaveBuffer& b = player.MusicBuffer();
    // A 3-second stereo file that loops, so the position wraps instead of ending.
    b.LoadFromMemory(test::PcmWave(2, 22050, 16, test::Sine(440, 22050, 3.0, 2)), "music.wav");
    b.Play(100, 100, 50, true);
    Mix(static_cast<int>(kMixRate * 2.5));
    // 2.5 s played; PositionSeconds truncates to whole seconds, giving 2.
    EXPECT_EQ(b.PositionSeconds(), 2);
    Mix(kMixRate);  // 3.5 s: wrapped to 0.5 s
    EXPECT_EQ(b.PositionSeconds(), 0);
    EXPECT_TRUE(b.Playing());
}

TEST_F(WaveBuffers, AdpcmPositionDividesTheCursorByTheFilesBytesPerSecond)
{
    // 22050 Hz mono ADPCM of 16000 bytes a second: 200 silent blocks of 500 samples (4.5 s). The
    // cursor counts 44100 decoded bytes a second.
    const std::vector<uint8_t> data(200 * 256, 0);
    TWaveBuffer& b = player.MusicBuffer();
    b.LoadFromMemory(RiffWave({FmtChunk(2, 1, 22050, 16000, 256, 4, test::MsAdpcmFormatExtra(500)),
                               TRiffChunk{"data", data, -1}}),
                     "music.wav");
    b.Play(100, 100, 50, true);
    const struct {
        double Seconds;
        int Position;
    } table[] = {{0.2, 0}, {1.2, 3}, {2.0, 5}, {3.2, 8}, {4.2, 11}};
    // Holds the seconds mixed so far, so each Mix adds only the gap up to the next row.
    double mixed = 0;
    for (const auto& row : table) {
        Mix(static_cast<int>(kMixRate * (row.Seconds - mixed)));
        mixed = row.Seconds;
        EXPECT_EQ(b.PositionSeconds(), row.Position) << row.Seconds << " s";
    }
}

TEST_F(WaveBuffers, FailedLoadLeavesTheBufferEmpty)
{
    TWaveBuffer& b = player.MusicBuffer();
    b.LoadFromMemory(test::PcmWave(1, 8000, 8, test::Sine(440, 8000, 0.5)), "a.wav");
    b.Play(100, 100, 50, true);
    // A failed load must not keep the old sound: the buffer ends up unloaded, unnamed and silent.
    EXPECT_THROW(b.LoadFromMemory(Bytes({1, 2, 3}), "b.wav"), EWaveInvalid);
    EXPECT_FALSE(b.Loaded());
    EXPECT_EQ(b.FileName(), "");
    EXPECT_FALSE(b.Playing());
    // A path that cannot be read is reported with the same EWaveInvalid as bad bytes.
    EXPECT_THROW(b.LoadFromFile("/nonexistent/c.wav"), EWaveInvalid);
    // Play and Mix on an empty buffer must neither throw nor produce a voice.
    b.Play(100, 100, 50, false);  // nothing to play
    Mix(64);
}

TEST_F(WaveBuffers, FadeLevelsFollowTheAudioClock)
{
    TWaveBuffer& b = player.MusicBuffer();
    b.LoadFromMemory(test::PcmWave(1, 22050, 16, test::Sine(440, 22050, 1.0)), "tone.wav");
    b.Play(100, 100, 50, true);
    // A fade over 1000 units; a quarter second of mixed audio, followed by a Timer call, brings
    // the level from 100 to 75.
    b.FadeOut(1000);
    Mix(kMixRate / 4);
    player.Timer();
    EXPECT_EQ(b.FadeLevel(0), 75);
    // The voice gain follows the volume and fade pair through VolumeToAttenuation and
    // HundredthsToAmplitude.
    EXPECT_NEAR(mixer.VoiceGain(b.VoiceId(0)).Left, HundredthsToAmplitude(VolumeToAttenuation(100, 75)), 1e-6);
    b.SetVolume(50);  // a volume change recomputes the fade at once
    Mix(kMixRate / 4);
    // No Timer call this time: the second SetVolume alone re-reads the audio clock, and half a
    // second into the fade the level is 50.
    b.SetVolume(50);
    EXPECT_EQ(b.FadeLevel(0), 50);
    EXPECT_NEAR(mixer.VoiceGain(b.VoiceId(0)).Left, HundredthsToAmplitude(VolumeToAttenuation(50, 50)), 1e-6);
}

}  // namespace
}  // namespace lumina
