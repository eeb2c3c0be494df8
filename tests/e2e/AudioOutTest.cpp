// The player's audio options, run as a user would: --audio-out and --soundfont.
#include "support/audio/SoundMeasure.h"
#include "support/data/DatabaseBuilder.h"
#include "support/process/Subprocess.h"
#include "support/process/TempDir.h"
#include "support/process/Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

namespace lumina {
namespace {

class AudioOptions : public testing::Test {
protected:
    test::TProcessResult Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), LUMINA_BINARY);
        return test::RunProcess(args, test::PrivateHome(home.Path()));
    }
    std::string Game()
    {
        WriteGameData(game.Path(), TDatabaseBuilder());
        game.Write("LUMINA.ini", "[LUMINA]\nFullPackageFlag=1\n");
        return game.Path();
    }
    static std::string Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    test::TTempDir home, game, out;
};

TEST_F(AudioOptions, HeadlessOutputIsOneFrameOfSoundPerFrame)
{
    for (const char* name : {"a.wav", "b.wav"}) {
        const auto r = Run({"--headless", "--frames", "90", "--seed", "7", "--audio-out", out.File(name), Game()});
        ASSERT_EQ(r.ExitCode, 0) << r.Err;
    }
    const test::TWavContents w = test::ReadWav16(out.File("a.wav"));
    EXPECT_EQ(w.Rate, 44100);
    EXPECT_EQ(w.Channels, 2);
    EXPECT_EQ(w.Frames(), 90u * 735u);
    EXPECT_EQ(Bytes(out.File("a.wav")), Bytes(out.File("b.wav")));
}

TEST_F(AudioOptions, UnwritableOutputAndMissingSoundFontAreErrors)
{
    auto r = Run({"--headless", "--frames", "5", "--audio-out", out.Path() + "no/such/folder/x.wav", Game()});
    EXPECT_NE(r.ExitCode, 0);
    EXPECT_NE(r.Err.find("x.wav"), std::string::npos) << r.Err;
    r = Run({"--headless", "--frames", "5", "--soundfont", out.File("missing.sf2"), Game()});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_NE(r.Err.find("missing.sf2"), std::string::npos) << r.Err;
}

TEST_F(AudioOptions, AnUnusableSoundFontLeavesTheGameRunningWithoutMidi)
{
    const std::string font = out.Write("broken.sf2", "RIFF....not a sound font");
    const auto r = Run({"--headless", "--frames", "5", "--soundfont", font, Game()});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_NE(r.Err.find("no MIDI music"), std::string::npos) << r.Err;
}

// Lines of standard error that speak of sound or of an audio library.
int SoundLines(const std::string& err)
{
    int n = 0;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        static constexpr std::array<const char*, 9> kWords = {"sound", "audio",    "alsa", "pulse", "fluidsynth",
                                                              "sdl",   "pipewire", "jack", "midi"};
        const auto mentions = [&](const char* word) { return line.find(word) != std::string::npos; };
        if (std::ranges::any_of(kWords, mentions)) ++n;
    }
    return n;
}

// With a window the sound goes to the audio device; the output file takes what the device played.
class AudioDevice : public AudioOptions {
protected:
    void SetUp() override
    {
        if (!xvfb.Ok()) GTEST_SKIP() << "no X server: " << xvfb.Why();
    }
    test::TProcessResult RunWithDevice(const std::string& driver, std::vector<std::string> args)
    {
        args.insert(args.begin(), LUMINA_BINARY);
        auto env = xvfb.Environment();
        env.push_back({"HOME", home.Path()});
        env.push_back({"XDG_CONFIG_HOME", home.Path() + "config"});
        env.push_back({"XDG_DATA_HOME", home.Path() + "data"});
        env.push_back({"SDL_AUDIODRIVER", driver});
        env.push_back({"ASAN_OPTIONS", "detect_leaks=0"});  // the desktop libraries keep what they allocate
        return test::RunProcess(args, env);
    }
    test::TXvfb xvfb;
};

TEST_F(AudioDevice, TheDevicePlaysAndTheFileTakesWhatItPlayed)
{
    const auto r = RunWithDevice("dummy", {"--window", "--frames", "60", "--audio-out", out.File("d.wav"), Game()});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Err.find("no sound"), std::string::npos) << r.Err;
    const test::TWavContents w = test::ReadWav16(out.File("d.wav"));
    EXPECT_GT(w.Frames(), 0u);
    EXPECT_LT(w.Frames(), 60u * 44100u);  // real time: about one second
}

TEST_F(AudioDevice, NoDeviceMeansASilentGameNotAnEnd)
{
    const auto r = RunWithDevice("no-such-driver", {"--window", "--frames", "30", "--audio-out", out.File("s.wav"), Game()});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(test::ReadWav16(out.File("s.wav")).Frames(), 30u * 735u);  // mixed frame by frame instead
    // One clear line about the sound, not the audio libraries' own messages.
    EXPECT_EQ(SoundLines(r.Err), 1) << r.Err;
    EXPECT_NE(r.Err.find("lumina: no sound ("), std::string::npos) << r.Err;
}

TEST_F(AudioDevice, ADriverWithoutItsDeviceGivesOneLineToo)
{
    // ALSA without a sound card: its library prints errors of its own while SDL tries to open it.
    const auto r = RunWithDevice("alsa", {"--window", "--frames", "5", Game()});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    const bool opened = r.Err.find("lumina: no sound (") == std::string::npos;  // a machine with a card
    EXPECT_EQ(SoundLines(r.Err), opened ? 0 : 1) << r.Err;
}

}  // namespace
}  // namespace lumina
