// Command-line parsing: the game directory, keywords by position, options folded into keywords, errors.
#include "platform/CommandLine.h"
#include "support/process/TempDir.h"

#include <gtest/gtest.h>

namespace lumina {
namespace {

using Args = std::vector<std::string>;

// A folder that holds a game's database file: the words after the options are then keywords.
class GameFolder {
public:
    GameFolder() { dir.Write("LUMINA.ldb", ""); }
    test::TTempDir dir;
};

// A first word that names an existing directory becomes GameDir and is not repeated among the
// keywords; the words after it stay keywords in their order. No current folder is passed here, so
// the directory alone decides.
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
    GameFolder here;
    // The current folder holds the database, so no word is taken as a directory: GameDir stays
    // empty and every word, the empty second one included, is kept as a keyword in place.
    const auto r = ParseCommandLine({"BattleTest", "", "Window", "1", "0", "2", "3"}, here.dir.Path());
    ASSERT_TRUE(r.Run) << r.Message;
    EXPECT_EQ(r.Options.GameDir, "");
    EXPECT_EQ(r.Options.Keywords, (Args{"BattleTest", "", "Window", "1", "0", "2", "3"}));
}

TEST(CommandLine, OptionsBecomeKeywordsAtTheirPositions)
{
    test::TTempDir dir;
    // Options fill fixed keyword positions rather than their order on the line: the mode word
    // comes first, then HideTitle and Window, then the four numbers of --battle-test. Here
    // --battle-test comes last on the line, yet BattleTest leads the keywords.
    auto r = ParseCommandLine({"--game", dir.Path(), "--hide-title", "--window", "--battle-test", "5", "0", "1", "2"});
    ASSERT_TRUE(r.Run) << r.Message;
    EXPECT_EQ(r.Options.Keywords, (Args{"BattleTest", "HideTitle", "Window", "5", "0", "1", "2"}));

    GameFolder here;
    // --test-play gives DADIVEZI at position 0; without --hide-title, position 1 is left as an
    // empty string so that Window still lands at position 2.
    r = ParseCommandLine({"--test-play", "--window"}, here.dir.Path());
    ASSERT_TRUE(r.Run) << r.Message;
    EXPECT_EQ(r.Options.Keywords, (Args{"DADIVEZI", "", "Window"}));

    // The option overrides the positional word at the same position: the written "Window" at index
    // 2 becomes "FullScreen".
    r = ParseCommandLine({"--fullscreen", "DADIVEZI", "HideTitle", "Window"}, here.dir.Path());
    ASSERT_TRUE(r.Run) << r.Message;
    EXPECT_EQ(r.Options.Keywords[2], "FullScreen");
}

TEST(CommandLine, HarnessOptions)
{
    test::TTempDir game;
    // --screenshot and --dump-state may repeat. A plain --dump-state PATH and the FRAME:PATH form
    // coexist; the game directory comes last as a positional word.
    const auto r = ParseCommandLine({"--headless", "--frames", "60", "--seed", "7", "--screenshot", "10:a.png",
                                     "--screenshot", "20:b/c.png", "--dump-state", "s.json", "--scale", "3",
                                     "--encoding", "1252", "--dump-state", "5:d5.json", "--dump-state", "9:d9.json",
                                     game.Path()});
    ASSERT_TRUE(r.Run) << r.Message;
    const auto& o = r.Options;
    EXPECT_TRUE(o.Headless);
    EXPECT_EQ(o.Frames, 60);
    EXPECT_EQ(o.Seed, 7u);
    ASSERT_EQ(o.Screenshots.size(), 2u);
    EXPECT_EQ(o.Screenshots[1].Frame, 20);
    EXPECT_EQ(o.Screenshots[1].Path, "b/c.png");
    // The plain path goes to DumpState, while the FRAME:PATH forms are collected in StateDumps in
    // the order given.
    EXPECT_EQ(o.DumpState, "s.json");
    ASSERT_EQ(o.StateDumps.size(), 2u);
    EXPECT_EQ(o.StateDumps[0].Frame, 5);
    EXPECT_EQ(o.StateDumps[1].Path, "d9.json");
    EXPECT_EQ(o.GameDir, game.Path());
    EXPECT_EQ(o.Scale, 3);
    EXPECT_EQ(o.CodePage, 1252);
}

TEST(CommandLine, HelpAndVersionEndWithSuccess)
{
    // Both flags stop the run (Run false) with exit code 0, and print a message holding the
    // program's name.
    for (const char* flag : {"--help", "--version"}) {
        const auto r = ParseCommandLine({flag});
        EXPECT_FALSE(r.Run);
        EXPECT_EQ(r.ExitCode, 0);
        EXPECT_NE(r.Message.find("lumina"), std::string::npos) << flag;
    }
}

// Each bad line ends with exit code 2 and a message that names the offending argument or the
// expected form. The cases cover a non-number, a negative count, a zero scale, too few
// --battle-test numbers, --window together with --fullscreen, and two plain --dump-state paths.
TEST(CommandLine, BadArgumentsAreClearErrors)
{
    const struct {
        Args args;
        const char* mentions;
    } cases[] = {
        {{"--no-such-option"}, "--no-such-option"},
        {{"--game", "/no/such/folder"}, "/no/such/folder"},
        {{"--frames", "many"}, "--frames"},
        {{"--frames", "-1"}, "--frames"},
        {{"--scale", "0"}, "--scale"},
        {{"--battle-test", "1", "2"}, "--battle-test"},
        {{"--screenshot", "ten:a.png"}, "FRAME:PATH"},
        {{"--screenshot", "10:"}, "FRAME:PATH"},
        {{"--encoding", "437"}, "--encoding"},
        {{"--window", "--fullscreen"}, "--fullscreen"},
        {{"--dump-state", "a.json", "--dump-state", "b.json"}, "--dump-state wants one PATH"},
    };
    GameFolder here;
    for (const auto& c : cases) {
        const auto r = ParseCommandLine(c.args, here.dir.Path());
        EXPECT_FALSE(r.Run) << c.args[0];
        EXPECT_EQ(r.ExitCode, 2) << c.args[0];
        EXPECT_NE(r.Message.find(c.mentions), std::string::npos) << r.Message;
    }
}

TEST(CommandLine, OptionsTakeTheirValuesAndLeaveTheGameDirectory)
{
    test::TTempDir game;
    const std::string dir = game.Path();
    // Each option must take exactly its own values, so that the directory after them is still read
    // as the game. --output-shot is accepted with the same FRAME:PATH value as --screenshot, and
    // the directory may also come first or through --game.
    const Args cases[] = {
        {"--headless", "--screenshot", "5:a.png", dir},
        {"--headless", "--output-shot", "5:a.png", dir, "HideTitle"},
        {"--dump-state", "5:a.json", dir},
        {"--dump-state", "a.json", dir},
        {"--battle-test", "1", "0", "0", "1", dir},
        {"--rtp", "/opt/rtp", "--frames", "5", "--seed", "1", "--scale", "2", "--encoding", "932", dir},
        {"--input", "keys.txt", "--audio-out", "a.wav", dir},
        {dir, "--screenshot", "5:a.png", "--screenshot", "6:b.png"},
        {"--game", dir, "--screenshot", "5:a.png", "DADIVEZI"},
    };
    for (const auto& args : cases) {
        const auto r = ParseCommandLine(args);
        ASSERT_TRUE(r.Run) << args[0] << " " << args[1] << ": " << r.Message;
        EXPECT_EQ(r.Options.GameDir, dir) << args[1];
    }
    // Harness options add no keywords: only the HideTitle written after the directory remains.
    EXPECT_EQ(ParseCommandLine(cases[1]).Options.Keywords, (Args{"HideTitle"}));
    // Four numbers from --battle-test leave positions 1 and 2 as empty strings before the numbers.
    EXPECT_EQ(ParseCommandLine(cases[4]).Options.Keywords, (Args{"BattleTest", "", "", "1", "0", "0", "1"}));
    EXPECT_EQ(ParseCommandLine(cases[7]).Options.Screenshots.size(), 2u);
    // With the game named by --game, a positional word is a keyword rather than a second
    // directory.
    EXPECT_EQ(ParseCommandLine(cases[8]).Options.Keywords, (Args{"DADIVEZI"}));
}

TEST(CommandLine, TheGameDirectoryRule)
{
    GameFolder here;
    test::TTempDir empty;
    test::TTempDir game;
    const struct {
        Args args;
        const std::string& current;
        bool run;
        std::string gameDir;
        Args keywords;
        std::string message;
    } cases[] = {
        // A first word that is a directory is the game, with or without more words.
        {{game.Path()}, empty.Path(), true, game.Path(), {}, ""},
        {{game.Path(), "HideTitle"}, here.dir.Path(), true, game.Path(), {"HideTitle"}, ""},
        // In a game folder every word is a keyword, a mistyped one included.
        {{"typo", "HideTitle"}, here.dir.Path(), true, "", {"typo", "HideTitle"}, ""},
        {{"battletest"}, here.dir.Path(), true, "", {"battletest"}, ""},
        {{}, here.dir.Path(), true, "", {}, ""},
        // Elsewhere the first word names a game directory that does not exist.
        {{"typo", "HideTitle"}, empty.Path(), false, "", {}, "lumina: game directory not found: typo\n"},
        {{"BattleTest"}, empty.Path(), false, "", {}, "lumina: game directory not found: BattleTest\n"},
        {{"/no/such/folder"}, empty.Path(), false, "", {}, "lumina: game directory not found: /no/such/folder\n"},
        {{}, empty.Path(), false, "", {}, "no game in the current folder"},
    };
    for (const auto& c : cases) {
        const auto r = ParseCommandLine(c.args, c.current);
        const std::string first = c.args.empty() ? "(none)" : c.args[0];
        // ASSERT stops the loop at the first case whose Run differs, since its other fields would
        // then say nothing.
        ASSERT_EQ(r.Run, c.run) << first << ": " << r.Message;
        if (c.run) {
            EXPECT_EQ(r.Options.GameDir, c.gameDir) << first;
            EXPECT_EQ(r.Options.Keywords, c.keywords) << first;
        } else {
            EXPECT_EQ(r.ExitCode, 2) << first;
            // Failing cases are checked by substring, so the exact wording around the quoted part
            // may vary.
            EXPECT_NE(r.Message.find(c.message), std::string::npos) << r.Message;
        }
    }
}

// Here the whole message is compared, trailing newline included. A value beyond 64-bit range is
// rejected like a non-number, and --seed accepts 0 to 4294967295, so 4294967296 is one past the
// top.
TEST(CommandLine, BadValuesGetOneLineNamingWhatIsAllowed)
{
    GameFolder here;
    const struct {
        Args args;
        const char* message;
    } cases[] = {
        {{"--frames", "abc"}, "lumina: --frames wants a number of frames, 0 or more, got \"abc\"\n"},
        {{"--frames", "-1"}, "lumina: --frames wants a number of frames, 0 or more, got \"-1\"\n"},
        {{"--frames", "99999999999999999999"},
         "lumina: --frames wants a number of frames, 0 or more, got \"99999999999999999999\"\n"},
        {{"--scale", "9"}, "lumina: --scale wants a factor from 1 to 8, got \"9\"\n"},
        {{"--seed", "4294967296"}, "lumina: --seed wants a number from 0 to 4294967295, got \"4294967296\"\n"},
        {{"--encoding", "abc"}, "lumina: --encoding wants 932 or 1252, got \"abc\"\n"},
        {{"--encoding", "1000"}, "lumina: --encoding wants 932 or 1252, got \"1000\"\n"},
        {{"--screenshot", "5"}, "lumina: --screenshot wants FRAME:PATH, got \"5\"\n"},
        {{"--output-shot", "x:a.png"}, "lumina: --output-shot wants FRAME:PATH, got \"x:a.png\"\n"},
    };
    for (const auto& c : cases) {
        const auto r = ParseCommandLine(c.args, here.dir.Path());
        EXPECT_FALSE(r.Run) << c.args[1];
        EXPECT_EQ(r.ExitCode, 2) << c.args[1];
        EXPECT_EQ(r.Message, c.message);
    }
}

}  // namespace
}  // namespace lumina
