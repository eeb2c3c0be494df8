// The player's --check command and its start on games whose map tree is valid, broken or missing.
#include "app/GameCheck.h"
#include "platform/AtomicFile.h"
#include "support/data/MapBuilder.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/Subprocess.h"
#include "support/process/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

namespace lumina {
namespace {

using test::TTempDir;

test::TProcessResult RunPlayer(const TTempDir& home, std::vector<std::string> args)
{
    args.insert(args.begin(), LUMINA_BINARY);
    return test::RunProcess(args, test::PrivateHome(home.Path()));
}

TEST(Check, EveryFixtureGamePasses)
{
    TTempDir home, minimal, sample;
    WriteMinimalGame(minimal.Path(), TDatabaseBuilder());
    WriteSampleGame(sample.Path(), SampleDatabase(), 5);
    // No run-time package is needed to check a game's data.
    ASSERT_EQ(::unlink(sample.File("LUMINA.ini").c_str()), 0);
    for (const std::string& dir : {minimal.Path(), sample.Path()}) {
        test::WritePictures(dir, NamedPictures(dir));
        const auto run = RunPlayer(home, {"--check", dir});
        EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
        EXPECT_THAT(run.Out, testing::HasSubstr("load"));
    }
}

TEST(Check, ABrokenGameNamesTheFileAndTheMessage)
{
    TTempDir home, game;
    WriteSampleGame(game.Path(), SampleDatabase(), 3);
    const auto bytes = ReadWholeFile(game.File("Map0002.lmu"));
    WriteFileAtomically(game.File("Map0002.lmu"), std::span(*bytes).first(bytes->size() - 1));
    const auto run = RunPlayer(home, {"--check", "--game", game.Path()});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_THAT(run.Out, testing::HasSubstr("Map0002.lmu: Stream read error"));
    EXPECT_THAT(run.Out, testing::Not(testing::HasSubstr("Map0001.lmu")));
    // Its pictures were never written: each is reported once, with what names it.
    EXPECT_THAT(run.Out, testing::HasSubstr("ChipSet\\World1: not found"));
    EXPECT_THAT(run.Out, testing::HasSubstr("(named by tile set 1)"));
}

TEST(Check, AMissingGameDirectoryIsAUsageError)
{
    TTempDir home;
    const auto run = RunPlayer(home, {"--check", home.Path() + "nowhere/"});
    EXPECT_EQ(run.ExitCode, 2);
}

TEST(MapTreeStart, AGameStartsWithItsMapTreeAndEndsWithoutIt)
{
    TTempDir home, game;
    WriteSampleGame(game.Path(), SampleDatabase(), 2);
    auto run = RunPlayer(home, {"--headless", "--frames", "3", game.Path()});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;

    auto tree = SampleMapTree(2);
    tree->DisplayOrder.push_back(77);
    WriteMapTree(game.Path(), *tree);
    run = RunPlayer(home, {"--headless", "--frames", "3", game.Path()});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_THAT(run.Err, testing::HasSubstr("Mappa invalida."));

    ASSERT_EQ(::unlink(game.File("LUMINA.lmt").c_str()), 0);
    run = RunPlayer(home, {"--headless", "--frames", "3", game.Path()});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_THAT(run.Err, testing::HasSubstr("LUMINA.lmt"));
}

}  // namespace
}  // namespace lumina
