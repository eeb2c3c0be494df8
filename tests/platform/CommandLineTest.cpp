// Command-line parsing: the game directory, keywords by position, options folded into keywords, errors.
#include "platform/CommandLine.h"
#include "support/process/TempDir.h"

#include <gtest/gtest.h>

namespace lumina {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, FirstPositionalDirectoryIsTheGame)
{
    test::TTempDir dir;
    const auto r = ParseCommandLine({dir.Path(), "DADIVEZI", "HideTitle", "Window"});
    ASSERT_TRUE(r.Run) << r.Message;
    EXPECT_EQ(r.Options.GameDir, dir.Path());
    EXPECT_EQ(r.Options.Keywords, (Args{"DADIVEZI", "HideTitle", "Window"}));
}

TEST(CommandLine, EditorStyleKeywordsWithoutDirectory)
{
    const auto r = ParseCommandLine({"BattleTest", "", "Window", "1", "0", "2", "3"});
    ASSERT_TRUE(r.Run) << r.Message;
    EXPECT_EQ(r.Options.GameDir, "");
    EXPECT_EQ(r.Options.Keywords, (Args{"BattleTest", "", "Window", "1", "0", "2", "3"}));
}

TEST(CommandLine, OptionsBecomeKeywordsAtTheirPositions)
{
    test::TTempDir dir;
    auto r = ParseCommandLine({"--game", dir.Path(), "--hide-title", "--window", "--battle-test", "5", "0", "1", "2"});
    ASSERT_TRUE(r.Run) << r.Message;
    EXPECT_EQ(r.Options.Keywords, (Args{"BattleTest", "HideTitle", "Window", "5", "0", "1", "2"}));

    r = ParseCommandLine({"--test-play", "--window"});
    ASSERT_TRUE(r.Run) << r.Message;
    EXPECT_EQ(r.Options.Keywords, (Args{"DADIVEZI", "", "Window"}));

    r = ParseCommandLine({"--fullscreen", "DADIVEZI", "HideTitle", "Window"});
    ASSERT_TRUE(r.Run) << r.Message;
    EXPECT_EQ(r.Options.Keywords[2], "FullScreen");
}

TEST(CommandLine, HarnessOptions)
{
    const auto r = ParseCommandLine({"--headless", "--frames", "60", "--seed", "7", "--screenshot", "10:a.png",
                                     "--screenshot", "20:b/c.png", "--dump-state", "s.json", "--scale", "3",
                                     "--encoding", "1252"});
    ASSERT_TRUE(r.Run) << r.Message;
    const auto& o = r.Options;
    EXPECT_TRUE(o.Headless);
    EXPECT_EQ(o.Frames, 60);
    EXPECT_EQ(o.Seed, 7u);
    ASSERT_EQ(o.Screenshots.size(), 2u);
    EXPECT_EQ(o.Screenshots[1].Frame, 20);
    EXPECT_EQ(o.Screenshots[1].Path, "b/c.png");
    EXPECT_EQ(o.DumpState, "s.json");
    EXPECT_EQ(o.Scale, 3);
    EXPECT_EQ(o.CodePage, 1252);
}

TEST(CommandLine, HelpAndVersionEndWithSuccess)
{
    for (const char* flag : {"--help", "--version"}) {
        const auto r = ParseCommandLine({flag});
        EXPECT_FALSE(r.Run);
        EXPECT_EQ(r.ExitCode, 0);
        EXPECT_NE(r.Message.find("lumina"), std::string::npos) << flag;
    }
}

TEST(CommandLine, BadArgumentsAreClearErrors)
{
    const struct {
        Args args;
        const char* mentions;
    } cases[] = {
        {{"--no-such-option"}, "--no-such-option"},
        {{"--game", "/no/such/folder"}, "/no/such/folder"},
        {{"/no/such/folder"}, "game directory not found"},
        {{"no-such-game"}, "game directory not found"},
        {{"--frames", "many"}, "--frames"},
        {{"--frames", "-1"}, "--frames"},
        {{"--scale", "0"}, "--scale"},
        {{"--battle-test", "1", "2"}, "--battle-test"},
        {{"--screenshot", "ten:a.png"}, "FRAME:PATH"},
        {{"--screenshot", "10:"}, "FRAME:PATH"},
        {{"--encoding", "437"}, "--encoding"},
        {{"--window", "--fullscreen"}, "--fullscreen"},
    };
    for (const auto& c : cases) {
        const auto r = ParseCommandLine(c.args);
        EXPECT_FALSE(r.Run) << c.args[0];
        EXPECT_EQ(r.ExitCode, 2) << c.args[0];
        EXPECT_NE(r.Message.find(c.mentions), std::string::npos) << r.Message;
    }
}

}  // namespace
}  // namespace lumina
