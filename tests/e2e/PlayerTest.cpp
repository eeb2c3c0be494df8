// The real player, run headless as a user or a script would: start-up rules, the harness, bad input.
#include "platform/IniFile.h"
#include "support/data/DatabaseBuilder.h"
#include "support/process/Subprocess.h"
#include "support/process/TempDir.h"
#include "support/title/TitleFrames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace lumina {
namespace {

using test::RunProcess;
using test::TProcessResult;

// Each test gets three fresh temporary folders, and SetUp writes only the game's data files. The
// game folder has no LUMINA.ini until FullGame writes one, and with neither that flag nor a
// runtime package the player refuses to start, as WithoutPackageTheMessageAndAFailure shows.
class Player : public testing::Test {
protected:
    // Every game of these runs has its data files; what they test comes before or beside them.
    void SetUp() override { WriteGameData(game.Path(), TDatabaseBuilder()); }

    // Runs the player with a private home, so that no real settings are read or written.
    TProcessResult Run(std::vector<std::string> args)
    {
        // The binary goes in front so that callers pass only the player's own arguments; `args` is
        // taken by value, so the caller's vector is left as it was.
        args.insert(args.begin(), LUMINA_BINARY);
        return RunProcess(args, test::PrivateHome(home.Path()));
    }
    // Runs the player with `folder` as the current folder.
    TProcessResult RunIn(const std::string& folder, std::vector<std::string> args)
    {
        // `env -C folder` changes the working folder before it runs the player, so the tests can
        // check how the player finds a game in its current folder when no game folder is named.
        args.insert(args.begin(), {"env", "-C", folder, LUMINA_BINARY});
        return RunProcess(args, test::PrivateHome(home.Path()));
    }
    // With FullPackageFlag=1 in LUMINA.ini the game starts without any runtime package folder, in
    // contrast to the runs that rely only on SetUp's data.
    std::string FullGame()
    {
        game.Write("LUMINA.ini", "[LUMINA]\nFullPackageFlag=1\n");
        return game.Path();
    }
    // PrivateHome puts the player's home at `home`, so this is where the player writes remembered
    // settings; tests read or delete this file to see what was remembered.
    std::string SettingsFile() const { return home.Path() + "config/lumina/lumina.ini"; }

    // `home` takes the settings, `game` is the game folder and `out` collects key scripts, dumps
    // and screenshots.
    test::TTempDir home;
    test::TTempDir game;
    test::TTempDir out;
};

// Frame counting starts after the title's set-up. For example, if TitleSetUpEnd returned 60,
// `--frames 100` would give a dump with frame 100 but frame_count 40.
TEST_F(Player, HeadlessRunReportsFramesAndScene)
{
    // The title's set-up (logo, fade-in) runs inside the loop's first iteration; then the loop counts.
    const int frame = test::TitleSetUpEnd({}) + 40;
    // A `--dump-state` path with no frame prefix is written when the run ends, which here is the
    // frame just computed.
    const auto r = Run({"--headless", "--frames", std::to_string(frame), "--dump-state", out.File("s.json"), FullGame()});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const std::string dump = test::ReadText(out.File("s.json"));
    // The trailing comma keeps, for example, frame 100 from matching inside frame 1000.
    EXPECT_NE(dump.find("\"frame\":" + std::to_string(frame) + ","), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"frame_count\":40,"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"scene\":6,"), std::string::npos) << dump;
}

TEST_F(Player, WithoutPackageTheMessageAndAFailure)
{
    // The default game data has neither the package flag nor an RTP folder, so the player stops
    // with its message about the missing runtime package.
    const auto r = Run({"--headless", "--frames", "5", game.Path()});
    EXPECT_NE(r.ExitCode, 0);
    EXPECT_NE(r.Err.find("L' RTP di Lumina 3 non è presente o registrato."), std::string::npos) << r.Err;
}

TEST_F(Player, PackageFolderInsideTheGameIsUsedAndRemembered)
{
    // An RTP folder inside the game is enough to start. The player then stores its full path under
    // [Lumina3] RuntimePackagePath in the settings file.
    std::filesystem::create_directories(game.Path() + "RTP");
    const auto r = Run({"--headless", "--frames", "5", game.Path()});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    TIniFile settings(SettingsFile());
    ASSERT_TRUE(settings.Load());
    EXPECT_EQ(settings.ReadString("Lumina3", "RuntimePackagePath", ""), game.Path() + "RTP");
}

TEST_F(Player, PackageFromTheSettingsOrTheCommandLine)
{
    test::TTempDir rtp;
    // The first run finds the package only through the stored setting. The file is then deleted,
    // so the second run can find it only through `--rtp`.
    home.Write("config/lumina/lumina.ini", "[Lumina3]\nRuntimePackagePath=" + rtp.Path() + "\n");
    EXPECT_EQ(Run({"--headless", "--frames", "2", game.Path()}).ExitCode, 0);
    std::filesystem::remove(SettingsFile());
    EXPECT_EQ(Run({"--headless", "--frames", "2", "--rtp", rtp.Path(), game.Path()}).ExitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));  // a one-run choice is not remembered
}

TEST_F(Player, ScreenshotsAndDumpsRepeatExactly)
{
    // Both runs use the same seed, keys and frames, so the dump and the PNG must match byte for
    // byte. A difference points to state that depends on time or on memory.
    const std::string dir = FullGame();
    std::string firstDump, firstShot;
    for (int run = 0; run < 2; ++run) {
        const std::string shot = out.File("shot" + std::to_string(run) + ".png");
        const std::string dump = out.File("dump" + std::to_string(run) + ".json");
        // Up and Z are pressed on frame 22, and the empty entry on frame 30 releases them. The
        // file is rewritten with the same text before each run.
        const std::string keys = out.Write("keys.txt", "22: Up, Z\n30:\n");
        const auto r = Run({"--headless", "--seed", "11", "--frames", "40", "--input", keys, "--screenshot",
                            "30:" + shot, "--dump-state", dump, dir});
        ASSERT_EQ(r.ExitCode, 0) << r.Err;
        const std::string png = test::ReadText(shot);
        ASSERT_GT(png.size(), 8u);
        // A PNG file begins with an 8-byte signature whose bytes 1 to 3 are "PNG". The size check
        // comes first so that substr cannot read past a short file.
        EXPECT_EQ(png.substr(1, 3), "PNG");
        if (run == 0) {
            firstDump = test::ReadText(dump);
            firstShot = png;
        } else {
            EXPECT_EQ(test::ReadText(dump), firstDump);
            EXPECT_EQ(png, firstShot);
        }
    }
}

TEST_F(Player, BadInputGivesAClearMessageAndAFailure)
{
    const std::string dir = FullGame();
    const std::string badKeys = out.Write("bad.txt", "5: Jump\n");
    // Problems with the command line exit with status 2 before the game runs. The battle-test
    // cases get as far as loading the game and exit with status 1, with the enemy group message
    // shown.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"--headless", "/no/such/game"}, 2, "game directory not found"},
        {{"--headless", "--game", "/no/such/game"}, 2, "/no/such/game"},
        {{"--headless", "--frobnicate", dir}, 2, "--frobnicate"},
        {{"--headless", "--frames", "ten", dir}, 2, "--frames"},
        {{"--headless", "--battle-test", "1", "x", "0", "0", "--frames", "60", dir}, 1,
         "NoTitolo: Gruppo dei Nemici invalido.\n"},
        {{"--headless", dir, "BattleTest", "", "Window"}, 1, "NoTitolo: Gruppo dei Nemici invalido.\n"},
        {{"--headless", "--battle-test", "7", "0", "0", "0", "--frames", "60", dir}, 1,
         "NoTitolo: Gruppo dei Nemici invalido.\n"},
        // Problems of the command line: the file named, status 2, before anything runs.
        {{"--headless", "--frames", "5", "--input", badKeys, dir}, 2, "lumina: " + badKeys + ": input script line 1: unknown key \"Jump\"\n"},
        {{"--headless", "--frames", "5", "--input", out.File("none.txt"), dir}, 2, out.File("none.txt") + "\". No such file"},
        {{"--headless", "--frames", "5", "--audio-out", out.Path() + "no/a.wav", dir}, 2, "lumina: --audio-out " + out.Path() + "no/a.wav"},
        {{"--headless", "--frames", "5", "--screenshot", "5:" + out.Path() + "no/a.png", dir}, 2, "lumina: --screenshot"},
        {{"--headless", "--frames", "5", "--dump-state", out.Path() + "no/s.json", dir}, 2, "lumina: --dump-state"},
    };
    for (const auto& c : cases) {
        const auto r = Run(c.args);
        // The second argument is printed to show which case failed.
        EXPECT_EQ(r.ExitCode, c.exitCode) << c.args[1] << "\n" << r.Err;
        EXPECT_NE(r.Err.find(c.message), std::string::npos) << r.Err;
        // Error lines start with "lumina:" or the game's own caption, never with the folder path
        // followed by a colon.
        EXPECT_EQ(r.Err.find(dir + ":"), std::string::npos) << r.Err;  // never captioned with the folder
    }
}

TEST_F(Player, TheUsageLineInEachDocumentedForm)
{
    const std::string dir = FullGame();
    const std::string dump = out.File("s.json");
    const std::string shot = out.File("shot.png");
    const std::vector<std::string> battle{"BattleTest", "", "Window", "1", "0", "0", "0"};
    // Returns a copy of `a` with `b` appended, so each case can build its argument order from
    // `run`, `dir` and `battle`.
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<std::string> run{"--headless", "--frames", "30", "--dump-state", dump};
    const struct {
        std::string current;
        std::vector<std::string> args;
        const char* expected;
    } cases[] = {
        // lumina [OPTIONS] in the game folder
        {dir, run, "\"scene\":6,"},
        // lumina [OPTIONS] GAME_DIR, options before or after it
        {out.Path(), with(run, {dir}), "\"scene\":6,"},
        {out.Path(), with({dir}, run), "\"scene\":6,"},
        // lumina [OPTIONS] GAME_DIR KEYWORDS, after an option of two parts and one of four
        {out.Path(), with(with({"--screenshot", "25:" + shot}, run), with({dir}, battle)), "\"mode\":\"window\""},
        {out.Path(), with({"--battle-test", "1", "0", "0", "0", "--window"}, with(run, {dir})), "\"mode\":\"window\""},
        // lumina [OPTIONS] KEYWORDS in the game folder
        {dir, with(run, battle), "\"scene\":2,"},
        {dir, with(run, {"battletest"}), "\"scene\":6,"},  // another letter case: a plain start
    };
    // The dump is removed before each case so that a file left by the previous case cannot satisfy
    // this case's check.
    for (const auto& c : cases) {
        std::filesystem::remove(dump);
        const auto r = RunIn(c.current, c.args);
        ASSERT_EQ(r.ExitCode, 0) << c.args[0] << " " << c.args.back() << "\n" << r.Err;
        EXPECT_NE(test::ReadText(dump).find(c.expected), std::string::npos) << c.args.back() << test::ReadText(dump);
    }
    // Only the fourth case asks for a screenshot at frame 25. The file shows that an option placed
    // before the folder and the keywords is still applied.
    EXPECT_TRUE(std::filesystem::exists(shot));
}

TEST_F(Player, AMistypedGameFolderIsAnErrorAndNothingIsRemembered)
{
    // Only the ini is wanted here; the path that FullGame returns is not used.
    FullGame();
    std::filesystem::create_directories(out.Path() + "RTP");
    // The working folder `out` holds an RTP folder, but "typo" names no folder. The run must stop
    // with status 2 before it finds or stores that package.
    const auto r = RunIn(out.Path(), {"--headless", "--frames", "2", "typo", "HideTitle"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Err, "lumina: game directory not found: typo\n");
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

TEST_F(Player, WithoutADisplayTheWindowFailsWithinSeconds)
{
    game.Write("LUMINA.ini", "[LUMINA]\nFullPackageFlag=1\nGameTitle=Ombre\n");
    // An empty DISPLAY and one that points at no server must both fail quickly. If the player
    // hangs, `timeout` ends it after 60 seconds with its own status instead of 1.
    for (const char* display : {"", ":4711"}) {
        auto env = test::PrivateHome(home.Path());
        env.push_back({"DISPLAY", display});
        env.push_back({"SDL_VIDEODRIVER", ""});
        const auto r = RunProcess({"timeout", "60", LUMINA_BINARY, "--frames", "5", game.Path()}, env);
        EXPECT_EQ(r.ExitCode, 1) << "DISPLAY=" << display << "\n" << r.Err;
        // The message is prefixed with GameTitle from LUMINA.ini.
        EXPECT_NE(r.Err.find("Ombre: Cannot open the display: "), std::string::npos) << r.Err;
    }
}

TEST_F(Player, FrameDumpsAndOutputsTheRunDidNotReach)
{
    const std::string dir = FullGame();
    // Frames counted from the end of the title's set-up, after which the loop's frame counter advances.
    const int e = test::TitleSetUpEnd({});
    // Turns a loop frame count into an absolute frame. For example, with e = 60, f(5) is "65" and
    // the dump there reports frame_count 5.
    const auto f = [e](int n) { return std::to_string(e + n); };
    // The run ends at f(20), so the screenshot at f(30) and the dump at f(40) are never reached.
    // The dumps at f(5), f(10) and the end are written.
    const auto r = Run({"--headless", "--frames", f(20), "--dump-state", f(5) + ":" + out.File("a.json"), "--dump-state",
                        f(10) + ":" + out.File("b.json"), "--dump-state", out.File("end.json"), "--screenshot",
                        f(30) + ":" + out.File("late.png"), "--dump-state", f(40) + ":" + out.File("late.json"), dir});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_NE(test::ReadText(out.File("a.json")).find("{\"frame\":" + f(5) + ",\"frame_count\":5,"), std::string::npos);
    EXPECT_NE(test::ReadText(out.File("b.json")).find("{\"frame\":" + f(10) + ",\"frame_count\":10,"), std::string::npos);
    EXPECT_NE(test::ReadText(out.File("end.json")).find("{\"frame\":" + f(20) + ","), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out.File("late.png")));
    // The whole of stderr is compared, so each missed output is reported exactly once, in
    // command-line order, and nothing else is printed.
    EXPECT_EQ(r.Err, "lumina: --screenshot " + f(30) + ":" + out.File("late.png") + " was not written: the run ended at frame " +
                         f(20) + "\n" + "lumina: --dump-state " + f(40) + ":" + out.File("late.json") +
                         " was not written: the run ended at frame " + f(20) + "\n");
}

TEST_F(Player, ASettingsFolderThatCannotBeMadeIsReportedOnce)
{
    std::filesystem::create_directories(game.Path() + "RTP");
    auto env = test::PrivateHome(home.Path());
    // XDG_CONFIG_HOME points below a regular file, so the player cannot create the settings
    // folder. Storing the found RTP path fails, but the run itself must still succeed.
    env.push_back({"XDG_CONFIG_HOME", home.Write("blocker", "a file") + "/"});
    const auto r = RunProcess({LUMINA_BINARY, "--headless", "--frames", "30", game.Path()}, env);
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    // The first newline must be the last character, so the failure takes exactly one line and is
    // not repeated in later frames.
    EXPECT_EQ(r.Err.find('\n'), r.Err.size() - 1) << r.Err;
    EXPECT_NE(r.Err.find("lumina: cannot remember RuntimePackagePath in " + home.Path() + "blocker/lumina/lumina.ini: "),
              std::string::npos)
        << r.Err;
}

TEST_F(Player, UnreadableIniCountsAsNoFlag)
{
    // A folder named LUMINA.ini cannot be read. The player reports that and then treats the
    // package flag as absent, so the missing-package message follows.
    std::filesystem::create_directories(game.Path() + "LUMINA.ini");  // a folder: cannot be read as a file
    const auto r = Run({"--headless", "--frames", "2", game.Path()});
    EXPECT_NE(r.ExitCode, 0);
    EXPECT_NE(r.Err.find("LUMINA.ini"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("L' RTP di Lumina 3"), std::string::npos) << r.Err;
}

TEST_F(Player, HelpAndVersion)
{
    // `--help` needs no game folder and prints the usage on stdout.
    auto r = Run({"--help"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_NE(r.Out.find("--headless"), std::string::npos);
    r = Run({"--version"});
    EXPECT_EQ(r.ExitCode, 0);
    // rfind with position 0 checks that the output starts with "lumina ".
    EXPECT_EQ(r.Out.rfind("lumina ", 0), 0u);
}

}  // namespace
}  // namespace lumina
