// The audio output of headless runs: exactly 1/60 s mixed per waited frame, at the music's pitch, and
// the same bytes on every run.
#include "app/GameMain.h"
#include "platform/Process.h"
#include "support/audio/MidiWriter.h"
#include "support/audio/SoundMeasure.h"
#include "support/audio/WavWriter.h"
#include "support/data/DatabaseBuilder.h"
#include "support/process/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace lumina {
namespace {

// A title scene that starts the music at its first update, as a game's title does.
class TMusicScene final : public TLcfScene {
public:
    explicit TMusicScene(std::string music) : music_(std::move(music)) {}
    void Reset() override
    {
        TLcfScene::Reset();
        started_ = false;
    }
    void Draw() override {}
    void Update() override
    {
        if (started_) return;
        started_ = true;
        Played = HarmonyPlayMusic(music_);
    }
    bool Played = false;

private:
    std::string music_;
    bool started_ = false;
};

class HeadlessOutput : public testing::Test {
protected:
    // Runs the player for `frames` frames with `music` playing from the title on; the output file.
    std::string Run(const std::string& music, int64_t frames, const std::string& name)
    {
        WriteGameData(game.Path(), TDatabaseBuilder());
        Process() = TProcessValues{};
        Process().GameDir = game.Path();
        TLaunchOptions o;
        o.Headless = true;
        o.Frames = frames;
        o.AudioOut = out.File(name);
        TFormLcfGameMain form(o);
        form.FormShow();
        auto scene = std::make_unique<TMusicScene>(music);
        TMusicScene* title = scene.get();
        form.SetScene(6, std::move(scene));
        EXPECT_EQ(form.Run(), 0);
        EXPECT_TRUE(title->Played) << music;
        EXPECT_TRUE(form.CloseAudioOutput());
        return o.AudioOut;
    }
    static std::vector<uint8_t> Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Runs twice and checks the length and that both runs wrote the same bytes; the last second.
    std::vector<int16_t> RunTwice(const std::string& music)
    {
        const std::string a = Run(music, 150, "a.wav");
        const std::string b = Run(music, 150, "b.wav");
        EXPECT_EQ(Bytes(a), Bytes(b));
        const test::TWavContents w = test::ReadWav16(a);
        EXPECT_EQ(w.Rate, 44100);
        EXPECT_EQ(w.Channels, 2);
        EXPECT_EQ(w.Frames(), 150u * 735u);
        return std::vector<int16_t>(w.Samples.end() - 2 * 44100, w.Samples.end());
    }

    test::TTempDir game;
    test::TTempDir out;
};

TEST_F(HeadlessOutput, WaveMusic)
{
    const std::string music = game.File("Music/tone.wav");
    std::filesystem::create_directories(game.Path() + "Music");
    test::WriteBytes(music, test::PcmWave(1, 22050, 16, test::Sine(440, 22050, 0.5)));
    const auto last = RunTwice(music);
    EXPECT_NEAR(test::ZeroCrossingHertz(last, 2, 0, 44100), 440, 2);
    EXPECT_NEAR(test::Rms(last, 2, 1), 0.5 / std::sqrt(2.0), 0.02);  // loops without a gap
}

TEST_F(HeadlessOutput, Mp3Music)
{
    const std::string music = game.File("tone.mp3");
    if (!test::MakeMp3(music, 440, 22050, 0.7)) GTEST_SKIP() << "ffmpeg cannot make MP3 files";
    const auto last = RunTwice(music);
    EXPECT_NEAR(test::ZeroCrossingHertz(last, 2, 0, 44100), 440, 3);
    EXPECT_GT(test::Rms(last, 2, 0), 0.05);
}

TEST_F(HeadlessOutput, MidiMusicThroughTheSoundFont)
{
    // A flute holding A (440 Hz), retriggered every beat.
    test::TMidiTrack t;
    t.Program(0, 0, 73);
    for (int i = 0; i < 8; ++i) t.NoteOn(0, 0, 69, 110).NoteOff(480, 0, 69);
    t.End();
    const std::string music = game.File("flute.mid");
    test::WriteBytes(music, test::MidiFile(480, {t}));
    const auto last = RunTwice(music);
    EXPECT_GT(test::Rms(last, 2, 0), 0.01);
    EXPECT_NEAR(test::AutocorrelationHertz(last, 2, 0, 44100, 200, 1000), 440, 4);
}

}  // namespace
}  // namespace lumina
