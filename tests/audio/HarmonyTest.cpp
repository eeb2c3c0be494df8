// The audio façade: music kinds by their first bytes, sound buffers and reservations, levels, and
// broken files of every kind answered with false.
#include "audio/FluidSynthOut.h"
#include "audio/Harmony.h"
#include "platform/Process.h"
#include "support/audio/MidiWriter.h"
#include "support/audio/RecordingSynth.h"
#include "support/audio/WavWriter.h"
#include "support/process/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace lumina {
namespace {

// Builds one quarter-note middle C at 480 ticks per quarter.
std::vector<uint8_t> SimpleSong()
{
    test::TMidiTrack t;
    t.NoteOn(0, 0, 60, 100).NoteOff(480, 0, 60).End();
    return test::MidiFile(480, {t});
}

class Facade : public testing::Test {
protected:
    void SetUp() override
    {
        // Each synthesiser the façade creates records into the fixture's shared log; the lambda
        // holds its own copy of the shared pointer.
        harmony.SynthFactory = [log = log] { return std::make_unique<test::TRecordingSynth>(log); };
        // The base init must come first; the MIDI and wave inits build on it.
        ASSERT_TRUE(HarmonyInit());
        ASSERT_TRUE(HarmonyInitMidi());
        ASSERT_TRUE(HarmonyInitWave());
    }
    void TearDown() override { HarmonyTerm(); }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = dir.File(name);
        test::WriteBytes(path, bytes);
        return path;
    }
    // Defaults to one second of a 440 Hz mono 16-bit tone at 22050 Hz.
    std::string Tone(const std::string& name, double seconds = 1.0, uint32_t rate = 22050)
    {
        return Write(name, test::PcmWave(1, rate, 16, test::Sine(440, rate, seconds)));
    }
    void Frames(int count)
    {
        // The façade's music state moves on only as frames are reported waited.
        for (int i = 0; i < count; ++i) harmony.FrameWaited();
    }
    TAudioHarmony& Audio() { return *harmony.Audio; }
    TWaveBuffer& Sound(int i) { return Audio().Wave()->SoundBuffer(i); }
    int PlayingVoices(TWaveBuffer& b)
    {
        int n = 0;
        // Counts the buffer's voices that the mixer reports as playing.
        for (int i = 0; i < TWaveBuffer::kVoices; ++i) n += harmony.Mixer().VoicePlaying(b.VoiceId(i));
        return n;
    }

    test::TTempDir dir;
    std::shared_ptr<test::TSynthLog> log = std::make_shared<test::TSynthLog>();
    THarmony harmony{THarmonySettings{false, "", ""}};
};

TEST_F(Facade, TheFirstBytesDecideTheMusicKind)
{
    // MIDI bytes play as MIDI despite the .wav name, because the content decides the kind.
    EXPECT_TRUE(HarmonyPlayMusic(Write("song.wav", SimpleSong())));
    EXPECT_TRUE(Audio().Midi()->Playing());
    EXPECT_TRUE(HarmonyIsMusicPlaying());

    std::vector<uint8_t> mp3;
    if (test::MakeMp3(dir.File("real.mp3"), 440, 22050, 0.5)) {
        std::ifstream in(dir.File("real.mp3"), std::ios::binary);
        mp3.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        EXPECT_FALSE(HarmonyPlayMusic(Write("mp3.mid", mp3)));  // not MIDI, not RIFF, not ".mp3"
        EXPECT_FALSE(HarmonyIsMusicPlaying());
        // The same bytes play once the name ends in .MP3, so the extension is matched regardless
        // of case.
        EXPECT_TRUE(HarmonyPlayMusic(Write("UPPER.MP3", mp3)));
        EXPECT_TRUE(Audio().MP3()->Playing());
    }
    // Wave bytes in a .mid file go to the wave music buffer, and starting it stops the MP3 and
    // MIDI players.
    EXPECT_TRUE(HarmonyPlayMusic(Tone("music.mid")));
    EXPECT_TRUE(Audio().Wave()->MusicBuffer().Playing());
    EXPECT_FALSE(Audio().MP3()->Playing());
    EXPECT_FALSE(Audio().Midi()->Playing());
    EXPECT_TRUE(HarmonyStopMusic());
    EXPECT_FALSE(HarmonyIsMusicPlaying());
}

TEST_F(Facade, WaveMusicLoopsAndNeverEnds)
{
    ASSERT_TRUE(HarmonyPlayMusic(Tone("short.wav", 0.25)));
    Frames(120);
    EXPECT_TRUE(HarmonyIsMusicPlaying());
    EXPECT_FALSE(HarmonyMusicEnded());
    ASSERT_TRUE(HarmonyPlayMusic(Tone("long.wav", 5.0)));
    Frames(150);
    // Replacing the music restarts the position from the new file.
    EXPECT_EQ(HarmonyMusicPosition(), 2);
}

TEST_F(Facade, MidiEndReachedOnceAndItsTickIsThePosition)
{
    ASSERT_TRUE(HarmonyPlayMusic(Write("song.mid", SimpleSong())));
    Frames(30);
    // For MIDI the position is the current tick, and the end is reported once the song is over.
    EXPECT_GT(HarmonyMusicPosition(), 0);
    EXPECT_FALSE(HarmonyMusicEnded());
    Frames(60);
    EXPECT_TRUE(HarmonyMusicEnded());
}

TEST_F(Facade, AtMostFourInstancesOfOneSound)
{
    const std::string ding = Tone("ding.wav");
    // Five plays of one file share a single buffer, and the fifth starts no voice beyond the four
    // already playing.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(HarmonyPlaySound(ding, 100, 100, 50));
    int holding = 0, voices = 0;
    for (int i = 0; i < TWavePlayer::kSoundBuffers; ++i) {
        if (Sound(i).Loaded()) ++holding;
        voices += PlayingVoices(Sound(i));
    }
    EXPECT_EQ(holding, 1);
    EXPECT_EQ(voices, 4);
}

TEST_F(Facade, SeventeenSoundsReloadTheBufferAfterTheLastHandedOut)
{
    // Sixteen distinct sounds fill buffers 0 to 15.
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(HarmonyPlaySound(Tone("s" + std::to_string(i) + ".wav"), 100, 100, 50));
    EXPECT_EQ(Audio().LastSoundIndex(), 15);
    const std::string extra = Tone("extra.wav");
    ASSERT_TRUE(HarmonyPlaySound(extra, 100, 100, 50));
    // The seventeenth wraps round to buffer 0 and leaves buffer 1 as it was.
    EXPECT_EQ(Audio().LastSoundIndex(), 0);
    EXPECT_EQ(Sound(0).FileName(), extra);
    EXPECT_EQ(Sound(1).FileName(), dir.File("s1.wav"));
}

TEST_F(Facade, ReservedBuffersStayLoadedUntilEvicted)
{
    const std::string cursor = Tone("cursor.wav");
    // Holding the sound loads it into buffer 0 and reserves that buffer.
    ASSERT_TRUE(HarmonyHoldSound(cursor));
    EXPECT_TRUE(Audio().Reserved(0));
    // Fifteen other sounds fill the rest; the next one skips nothing: every buffer is busy.
    for (int i = 0; i < 15; ++i) ASSERT_TRUE(HarmonyPlaySound(Tone("s" + std::to_string(i) + ".wav"), 100, 100, 50));
    EXPECT_EQ(Sound(0).FileName(), cursor);
    ASSERT_TRUE(HarmonyPlaySound(Tone("evicts.wav"), 100, 100, 50));
    EXPECT_EQ(Audio().LastSoundIndex(), 0);
    // The buffer no longer holds the reserved file, so it is no longer reserved.
    EXPECT_FALSE(Audio().Reserved(0));
    // Release answers false when no buffer holds the file.
    EXPECT_FALSE(HarmonyReleaseSound(cursor));

    ASSERT_TRUE(HarmonyHoldSound(cursor));
    const int held = Audio().LastSoundIndex();
    EXPECT_TRUE(Audio().Reserved(held));
    EXPECT_TRUE(HarmonyReleaseSound(cursor));
    EXPECT_FALSE(Audio().Reserved(held));
    // Re-creating the wave player empties every buffer and every reservation with it.
    ASSERT_TRUE(HarmonyHoldSound(cursor));
    EXPECT_TRUE(HarmonyTermWave());
    EXPECT_TRUE(HarmonyInitWave());
    for (int i = 0; i < TWavePlayer::kSoundBuffers; ++i) EXPECT_FALSE(Audio().Reserved(i));
}

TEST_F(Facade, SoundLevelsAndStop)
{
    const std::string ding = Tone("ding.wav");
    // Volume 1 gives −34.65 dB, and tempo 200 plays the 22050 Hz tone at 44100.
    ASSERT_TRUE(HarmonyPlaySound(ding, 1, 200, 50));
    TWaveBuffer& b = Sound(0);
    const TStereoGain g = harmony.Mixer().VoiceGain(b.VoiceId(0));
    EXPECT_NEAR(g.Left, std::pow(10.0, -34.65 / 20), 1e-6);  // volume 1: −34.65 dB
    EXPECT_EQ(harmony.Mixer().VoiceRate(b.VoiceId(0)), 44100);
    // The second play of the same file takes the buffer's second voice; volume 0 silences it and
    // tempo 10000 is capped at 100000.
    ASSERT_TRUE(HarmonyPlaySound(ding, 0, 10000, 50));
    EXPECT_EQ(harmony.Mixer().VoiceGain(b.VoiceId(1)).Left, 0.0f);
    EXPECT_EQ(harmony.Mixer().VoiceRate(b.VoiceId(1)), 100000);
    EXPECT_TRUE(HarmonyStopSounds());
    EXPECT_FALSE(b.Playing());
}

TEST_F(Facade, FadeOutOfZeroSilencesWhileTheMusicRuns)
{
    ASSERT_TRUE(HarmonyPlayMusic(Tone("music.wav", 3.0)));
    TWaveBuffer& m = Audio().Wave()->MusicBuffer();
    // A zero-length fade-out silences at once but leaves the music playing.
    EXPECT_TRUE(HarmonyFadeOutMusic(0));
    EXPECT_EQ(harmony.Mixer().VoiceGain(m.VoiceId(0)).Left, 0.0f);
    Frames(10);
    EXPECT_TRUE(HarmonyIsMusicPlaying());
    EXPECT_EQ(harmony.Mixer().VoiceGain(m.VoiceId(0)).Left, 0.0f);
    // A fade-in brings it back over the given time, step by step of the 50 ms timer.
    EXPECT_TRUE(HarmonyFadeInMusic(1000));
    Frames(30);
    EXPECT_NEAR(m.FadeLevel(0), 50, 5);  // as of the last 50 ms step
    EXPECT_TRUE(HarmonySetMusicVolume(50));
    EXPECT_TRUE(HarmonySetMusicTempo(200));
    EXPECT_TRUE(HarmonySetMusicBalance(0));
    // Tempo 200 doubles the tone's 22050 Hz rate.
    EXPECT_EQ(harmony.Mixer().VoiceRate(m.VoiceId(0)), 44100);
    // Balance 0 pans fully left, so the right gain falls below the left.
    EXPECT_LT(harmony.Mixer().VoiceGain(m.VoiceId(0)).Right, harmony.Mixer().VoiceGain(m.VoiceId(0)).Left);
}

TEST_F(Facade, BrokenFilesOfEveryKindGiveFalse)
{
    auto truncatedWave = test::PcmWave(1, 8000, 16, test::Sine(440, 8000, 0.5));
    truncatedWave.resize(truncatedWave.size() / 2);
    // The data chunk claims 0xFFFFFFF0 bytes, far more than the file holds.
    auto absurdWave = test::RiffWave({test::FmtChunk(1, 1, 8000, 16000, 2, 16), test::TRiffChunk{"data", {0, 0}, 0xFFFFFFF0}});
    // This file has a data chunk but no fmt chunk.
    auto wrongChunks = test::RiffWave({test::TRiffChunk{"data", {0, 0}, -1}});
    auto midi = SimpleSong();
    midi[21] = 0x7F;  // the track claims far more bytes than the file has
    auto truncatedMidi = SimpleSong();
    // 16 bytes cut the MIDI file off before its track ends.
    truncatedMidi.resize(16);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } files[] = {
        {"empty.wav", {}},
        {"truncated.wav", truncatedWave},
        {"absurd.wav", absurdWave},
        {"wrongchunks.wav", wrongChunks},
        {"absurd.mid", midi},
        {"truncated.mid", truncatedMidi},
        {"garbage.mp3", std::vector<uint8_t>(5000, 0x55)},
        {"riff.mp3", {'R', 'I', 'F', 'F'}},
    };
    for (const auto& f : files) {
        const std::string path = Write(f.name, f.bytes);
        EXPECT_FALSE(HarmonyPlayMusic(path)) << f.name;
        EXPECT_FALSE(HarmonyIsMusicPlaying()) << f.name;
        // Only the wave files are also tried as sounds and holds.
        if (std::string(f.name).ends_with(".wav")) {
            EXPECT_FALSE(HarmonyPlaySound(path, 100, 100, 50)) << f.name;
            EXPECT_FALSE(HarmonyHoldSound(path)) << f.name;
        }
    }
    EXPECT_FALSE(HarmonyPlayMusic(dir.File("missing.mid")));
    EXPECT_FALSE(HarmonyPlaySound(dir.File("missing.wav"), 100, 100, 50));
    // Frames must still advance after every failed load.
    Frames(5);
}

TEST(FacadeLifecycle, WithoutTheAudioEveryCallIsFalse)
{
    // With no THarmony alive, init and every other call fail.
    EXPECT_FALSE(HarmonyInit());  // no audio context
    EXPECT_FALSE(HarmonyPlaySound("x.wav", 100, 100, 50));
    THarmony harmony{THarmonySettings{false, "", ""}};
    harmony.SynthFactory = [] { return std::unique_ptr<TMidiSynth>(std::make_unique<test::TRecordingSynth>(std::make_shared<test::TSynthLog>())); };
    // Once a THarmony exists but before init, stop and term still fail.
    EXPECT_FALSE(HarmonyStopMusic());
    EXPECT_FALSE(HarmonyTerm());
    EXPECT_TRUE(HarmonyInit());
    EXPECT_FALSE(HarmonyInit());  // already there
    // The base init alone does not create the wave player.
    EXPECT_FALSE(HarmonyPlaySound("x.wav", 100, 100, 50));  // no wave player yet
    EXPECT_TRUE(HarmonyStopMusic());
    EXPECT_EQ(HarmonyMusicPosition(), 0);
    EXPECT_TRUE(HarmonyTerm());
    // A second term finds nothing left to end.
    EXPECT_FALSE(HarmonyTerm());
    EXPECT_FALSE(HarmonyIsMusicPlaying());
}

TEST(FacadeLifecycle, AMissingSoundFontDisablesOnlyMidi)
{
    // The font path does not exist: MIDI init fails, the wave player still starts, and no MIDI
    // player is left.
    THarmony harmony{THarmonySettings{false, "", "/nonexistent/font.sf2"}};
    ASSERT_TRUE(HarmonyInit());
    EXPECT_FALSE(HarmonyInitMidi());
    EXPECT_TRUE(HarmonyInitWave());
    EXPECT_EQ(harmony.Audio->Midi(), nullptr);
}

TEST(FacadeLifecycle, ASoundFontThatFailsToLoadMakesMidiMusicFail)
{
    test::TTempDir dir;
    // A sound font's header over a broken body: accepted at first, refused when it has loaded.
    std::vector<uint8_t> font = {'R', 'I', 'F', 'F', 100, 0, 0, 0, 's', 'f', 'b', 'k', 'L', 'I', 'S', 'T', 0xFF, 0xFF, 0, 0};
    font.resize(108, 0x11);
    test::WriteBytes(dir.File("broken.sf2"), font);
    test::WriteBytes(dir.File("song.mid"), SimpleSong());
    THarmony harmony{THarmonySettings{false, "", dir.File("broken.sf2")}};
    ASSERT_TRUE(HarmonyInit());
    // MIDI init accepts the header, but playing fails once the body has loaded and is refused.
    EXPECT_TRUE(HarmonyInitMidi());
    EXPECT_FALSE(HarmonyPlayMusic(dir.File("song.mid")));
    EXPECT_FALSE(HarmonyIsMusicPlaying());
}

TEST(FacadeLifecycle, SoundFontFromTheOptionTheSettingsOrTheDefault)
{
    test::TTempDir home;
    Process() = TProcessValues{};
    Process().SettingsFile = home.File("lumina.ini");
    // With no option and no settings file the default font is chosen.
    EXPECT_EQ(ChooseSoundFont(""), kDefaultSoundFont);
    home.Write("lumina.ini", "[Lumina3]\nSoundFont=/fonts/gm.sf2\n");
    EXPECT_EQ(ChooseSoundFont(""), "/fonts/gm.sf2");
    // A given option takes precedence over the settings file.
    EXPECT_EQ(ChooseSoundFont("/given.sf2"), "/given.sf2");
    // Resets the process values so that the settings path does not leak into other tests.
    Process() = TProcessValues{};
}

}  // namespace
}  // namespace lumina
