// The real player, run headless as a user or a script would: start-up rules, the harness, bad input.
#include "platform/IniFile.h"
#include "support/data/DatabaseBuilder.h"
#include "support/process/Subprocess.h"
#include "support/process/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace lumina {
namespace {

using test::RunProcess;
using test::TProcessResult;

class Player : public testing::Test {
protected:
    // Every game of these runs has its data files; what they test comes before or beside them.
    void SetUp() override { WriteGameData(game.Path(), TDatabaseBuilder()); }

    // Runs the player with a private home, so that no real settings are read or written.
    TProcessResult Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), LUMINA_BINARY);
        return RunProcess(args, test::PrivateHome(home.Path()));
    }
    std::string FullGame()
    {
        game.Write("LUMINA.ini", "[LUMINA]\nFullPackageFlag=1\n");
        return game.Path();
    }
    std::string SettingsFile() const { return home.Path() + "config/lumina/lumina.ini"; }

    test::TTempDir home;
    test::TTempDir game;
    test::TTempDir out;
};

TEST_F(Player, HeadlessRunReportsFramesAndScene)
{
    const auto r = Run({"--headless", "--frames", "60", "--dump-state", out.File("s.json"), FullGame()});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const std::string dump = test::ReadText(out.File("s.json"));
    EXPECT_NE(dump.find("\"frame\":60,"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"frame_count\":40,"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"scene\":6,"), std::string::npos) << dump;
}

TEST_F(Player, WithoutPackageTheMessageAndAFailure)
{
    const auto r = Run({"--headless", "--frames", "5", game.Path()});
    EXPECT_NE(r.ExitCode, 0);
    EXPECT_NE(r.Err.find("L' RTP di Lumina 3 non è presente o registrato."), std::string::npos) << r.Err;
}

TEST_F(Player, PackageFolderInsideTheGameIsUsedAndRemembered)
{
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
    home.Write("config/lumina/lumina.ini", "[Lumina3]\nRuntimePackagePath=" + rtp.Path() + "\n");
    EXPECT_EQ(Run({"--headless", "--frames", "2", game.Path()}).ExitCode, 0);
    std::filesystem::remove(SettingsFile());
    EXPECT_EQ(Run({"--headless", "--frames", "2", "--rtp", rtp.Path(), game.Path()}).ExitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));  // a one-run choice is not remembered
}

TEST_F(Player, ScreenshotsAndDumpsRepeatExactly)
{
    const std::string dir = FullGame();
    std::string firstDump, firstShot;
    for (int run = 0; run < 2; ++run) {
        const std::string shot = out.File("shot" + std::to_string(run) + ".png");
        const std::string dump = out.File("dump" + std::to_string(run) + ".json");
        const std::string keys = out.Write("keys.txt", "22: Up, Z\n30:\n");
        const auto r = Run({"--headless", "--seed", "11", "--frames", "40", "--input", keys, "--screenshot",
                            "30:" + shot, "--dump-state", dump, dir});
        ASSERT_EQ(r.ExitCode, 0) << r.Err;
        const std::string png = test::ReadText(shot);
        ASSERT_GT(png.size(), 8u);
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
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"--headless", "/no/such/game"}, 2, "game directory not found"},
        {{"--headless", "--game", "/no/such/game"}, 2, "/no/such/game"},
        {{"--headless", "--frobnicate", dir}, 2, "--frobnicate"},
        {{"--headless", "--frames", "ten", dir}, 2, "--frames"},
        {{"--headless", "--battle-test", "1", "x", "0", "0", "--frames", "60", dir}, 1, "Gruppo dei Nemici invalido."},
        {{"--headless", dir, "BattleTest", "", "Window"}, 1, "Gruppo dei Nemici invalido."},
        {{"--headless", "--input", badKeys, dir}, 1, "unknown key \"Jump\""},
    };
    for (const auto& c : cases) {
        const auto r = Run(c.args);
        EXPECT_EQ(r.ExitCode, c.exitCode) << c.args[1] << "\n" << r.Err;
        EXPECT_NE(r.Err.find(c.message), std::string::npos) << r.Err;
    }
}

TEST_F(Player, UnreadableIniCountsAsNoFlag)
{
    std::filesystem::create_directories(game.Path() + "LUMINA.ini");  // a folder: cannot be read as a file
    const auto r = Run({"--headless", "--frames", "2", game.Path()});
    EXPECT_NE(r.ExitCode, 0);
    EXPECT_NE(r.Err.find("LUMINA.ini"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("L' RTP di Lumina 3"), std::string::npos) << r.Err;
}

TEST_F(Player, HelpAndVersion)
{
    auto r = Run({"--help"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_NE(r.Out.find("--headless"), std::string::npos);
    r = Run({"--version"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Out.rfind("lumina ", 0), 0u);
}

}  // namespace
}  // namespace lumina
