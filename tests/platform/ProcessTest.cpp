// Configuration: the run-time package path with its "RTP" folder rule, the full-package flag, the
// save folder, and the path helpers.
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "support/process/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lumina {
namespace {

// Each test gets fresh process values, a temporary game folder, and a settings path under a
// temporary home whose folders do not exist yet. TearDown resets the values so later tests see
// none of these paths.
class Config : public testing::Test {
protected:
    void SetUp() override
    {
        // Resetting first keeps values left by an earlier test from leaking in.
        Process() = TProcessValues{};
        Process().GameDir = game.Path();
        Process().SettingsFile = home.File("config/lumina/lumina.ini");
    }
    void TearDown() override { Process() = TProcessValues{}; }

    test::TTempDir game;
    test::TTempDir home;
};

// With no override, no settings entry and no RTP folder, the path is empty and no settings file is
// created.
TEST_F(Config, NoPackageAnywhere)
{
    EXPECT_EQ(GetRuntimePackagePath(), "");
    EXPECT_FALSE(std::filesystem::exists(Process().SettingsFile));
}

// A path read from the settings file gains a trailing separator.
TEST_F(Config, SettingsValueGetsASeparator)
{
    home.Write("config/lumina/lumina.ini", "[Lumina3]\nRuntimePackagePath=/opt/rtp\n");
    EXPECT_EQ(GetRuntimePackagePath(), "/opt/rtp/");
}

// A lower-case "rtp" folder in the game is found. It is returned with a separator and stored in
// the settings file without one.
TEST_F(Config, RtpFolderInTheGameIsFoundAndRemembered)
{
    std::filesystem::create_directory(game.Path() + "rtp");  // any letter case
    EXPECT_EQ(GetRuntimePackagePath(), game.Path() + "rtp/");
    TIniFile settings(Process().SettingsFile);
    ASSERT_TRUE(settings.Load());
    EXPECT_EQ(settings.ReadString("Lumina3", "RuntimePackagePath", ""), game.Path() + "rtp");
}

// With a settings file that cannot be written, three lookups still return the folder. Only one
// stderr line is printed, starting "lumina: cannot remember RuntimePackagePath in" followed by the
// file and ": ".
TEST_F(Config, ASettingsFileThatCannotBeWrittenIsReportedOnce)
{
    std::filesystem::create_directory(game.Path() + "RTP");
    // Write returns the blocker's path, and appending "/lumina.ini" puts the settings file under a
    // regular file, so its folder cannot be made.
    Process().SettingsFile = home.Write("blocker", "a file where the settings folder should be") + "/lumina.ini";
    testing::internal::CaptureStderr();
    for (int lookup = 0; lookup < 3; ++lookup) EXPECT_EQ(GetRuntimePackagePath(), game.Path() + "RTP/");
    const std::string err = testing::internal::GetCapturedStderr();
    // The only newline is the last character, so exactly one line was printed.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;  // one line
    EXPECT_EQ(err.rfind("lumina: cannot remember RuntimePackagePath in " + Process().SettingsFile + ": ", 0), 0u)
        << err;
}

// The override beats an RTP folder in the game and is not remembered in the settings file.
TEST_F(Config, OverrideWinsAndIsNotWritten)
{
    std::filesystem::create_directory(game.Path() + "RTP");
    Process().RuntimePackageOverride = "/elsewhere";
    EXPECT_EQ(GetRuntimePackagePath(), "/elsewhere/");
    EXPECT_FALSE(std::filesystem::exists(Process().SettingsFile));
}

// The game's ini is found whatever the case of its file name, section and key. A value of 2 counts
// as set and 0 as not set.
TEST_F(Config, FullPackageFlagFromTheGamesIni)
{
    EXPECT_FALSE(IsFullPackage());
    game.Write("lumina.INI", "[lumina]\nfullpackageflag=2\n");
    EXPECT_TRUE(IsFullPackage());
    game.Write("lumina.INI", "[LUMINA]\nFullPackageFlag=0\n");
    EXPECT_FALSE(IsFullPackage());
}

// By default saves go to the game folder. With a read-only executable they go to the personal
// folder under the game folder name, which the call creates.
TEST_F(Config, SaveFolderFollowsWritability)
{
    EXPECT_EQ(SaveFolder(), game.Path());
    Process().ReadOnlyExe = true;
    Process().GameFolderName = "Ombre";
    Process().PersonalFolder = home.Path() + "docs";
    const std::string folder = SaveFolder();
    EXPECT_EQ(folder, home.Path() + "docs/Ombre/");
    EXPECT_TRUE(std::filesystem::is_directory(folder));  // created on first use
}

// A trailing '/' or '\\' is kept as it is. Anything else, including empty text, gets '/' appended.
TEST(Paths, AddPathDelimiter)
{
    EXPECT_EQ(AddPathDelimiter("a"), "a/");
    EXPECT_EQ(AddPathDelimiter("a/"), "a/");
    EXPECT_EQ(AddPathDelimiter("a\\"), "a\\");
    EXPECT_EQ(AddPathDelimiter(""), "/");
}

// An absolute XDG value decides the folder. A relative one is ignored, and the fallback is HOME
// plus ".local/share". These variables change for the whole process.
TEST(Paths, PersonalAndSettingsFolders)
{
    ::setenv("XDG_DATA_HOME", "/x/data", 1);
    ::setenv("XDG_CONFIG_HOME", "/x/config", 1);
    EXPECT_EQ(GetPersonalFolder(), "/x/data/lumina/");
    EXPECT_EQ(DefaultSettingsFile(), "/x/config/lumina/lumina.ini");
    ::setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the convention says
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(GetPersonalFolder(), "/home/someone/.local/share/lumina/");
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace lumina
