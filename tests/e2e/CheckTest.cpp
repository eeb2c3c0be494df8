// The player's --check command and its start on games whose map tree is valid, broken or missing.
#include "app/GameCheck.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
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

// Puts the player binary in front of args and runs it with the environment that PrivateHome builds
// from home's path.
test::TProcessResult RunPlayer(const TTempDir& home, std::vector<std::string> args)
{
    args.insert(args.begin(), LUMINA_BINARY);
    return test::RunProcess(args, test::PrivateHome(home.Path()));
}

// The minimal game and a sample game must both pass --check with exit code 0 once the pictures
// their data name have been written.
TEST(Check, EveryFixtureGamePasses)
{
    TTempDir home, minimal, sample;
    WriteMinimalGame(minimal.Path(), TDatabaseBuilder());
    WriteSampleGame(sample.Path(), SampleDatabase(), 5);
    // No run-time package is needed to check a game's data.
    ASSERT_EQ(::unlink(sample.File("LUMINA.ini").c_str()), 0);
    for (const std::string& dir : {minimal.Path(), sample.Path()}) {
        // Each game gets the picture files its data name, so only a data error could make the
        // check fail.
        test::WritePictures(dir, NamedPictures(dir));
        const auto run = RunPlayer(home, {"--check", dir});
        EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
        // A passing check still reports on standard output, and load must appear in that report.
        EXPECT_THAT(run.Out, testing::HasSubstr("load"));
    }
}

TEST(Check, ABrokenGameNamesTheFileAndTheMessage)
{
    TTempDir home, game;
    WriteSampleGame(game.Path(), SampleDatabase(), 3);
    // Dropping the last byte of Map0002.lmu makes it run out of data while it is read, which the
    // check reports as a stream read error naming the file.
    const auto bytes = ReadWholeFile(game.File("Map0002.lmu"));
    WriteFileAtomically(game.File("Map0002.lmu"), std::span(*bytes).first(bytes->size() - 1));
    const auto run = RunPlayer(home, {"--check", "--game", game.Path()});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_THAT(run.Out, testing::HasSubstr("Map0002.lmu: Stream read error"));
    // Map0001.lmu is intact, so it must not appear in the report.
    EXPECT_THAT(run.Out, testing::Not(testing::HasSubstr("Map0001.lmu")));
    // Its pictures were never written: each is reported once, with what names it.
    EXPECT_THAT(run.Out, testing::HasSubstr("ChipSet\\World1: not found"));
    // The report gives the tile set whose data name the missing chip set picture.
    EXPECT_THAT(run.Out, testing::HasSubstr("(named by tile set 1)"));
}

// Files that scripts name are looked up as the commands would: missing ones are reported with the event
// or common event and the line index; a present sound and "(OFF)" are not.
TEST(Check, FilesNamedByScriptsAreLookedUpWithTheLineNamingThem)
{
    TTempDir home, game;
    TDatabaseBuilder database = SampleDatabase();
    TLcfEventScriptList common;
    // The first command of the common event names Far; the expected output below reports it as a
    // panorama at line index 0.
    common.Add(11720, 0, "Far", std::vector<int32_t>{0, 0, 0, 0, 0, 0});
    common.Add(0, 0, {});
    database.Database().CommonEvents().Add(90).Script = common;
    WriteSampleGame(game.Path(), database, 1);
    // Every named picture but the panorama of the common event.
    std::vector<TPictureRef> pictures = NamedPictures(game.Path());
    // Every named picture is written except Far, so the panorama stays missing.
    std::erase_if(pictures, [](const TPictureRef& p) { return p.Name == "Far"; });
    test::WritePictures(game.Path(), pictures);
    TLcfMap map;
    // Map 1 is read back from the written game so that an event can be added and the map written
    // out again.
    map.LoadFromFile(game.File("Map0001.lmu"));
    TLcfEventItem& event = map.MapEvents.Add(77);
    TLcfEventScriptList& script = event.Pages.Add(1).Script;
    // The script is cleared so that Ghost sits at line index 0 and Tune at index 1, as the
    // expected lines require.
    script.Clear();
    script.Add(11110, 0, "Ghost", std::vector<int32_t>(14, 0));
    script.Add(11510, 0, "Tune", std::vector<int32_t>{0, 100, 100, 50});
    script.Add(11550, 0, "Ding", std::vector<int32_t>{100, 100, 50});
    script.Add(11510, 0, "(OFF)", std::vector<int32_t>{0, 100, 100, 50});
    script.Add(0, 0, {});
    WriteMap(game.Path(), 1, map);
    // Only Ding.wav exists under Sound, so the sound at index 2 is found; four bytes are enough to
    // keep it out of the report.
    test::WriteBytes(game.File("Sound/Ding.wav"), std::vector<uint8_t>{'R', 'I', 'F', 'F'});
    const auto run = RunPlayer(home, {"--check", game.Path()});
    // Missing files make the check exit with code 1.
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_THAT(run.Out, testing::HasSubstr("Picture\\Ghost: not found as .bmp, .png or .xyz in the game or the run-time "
                                            "package (named by map 1 event 77 page 1, line index 0)"));
    EXPECT_THAT(run.Out, testing::HasSubstr("Music\\Tune: not found as .mid, .wav or .mp3 in the game or the run-time "
                                            "package (named by map 1 event 77 page 1, line index 1)"));
    EXPECT_THAT(run.Out, testing::HasSubstr("Panorama\\Far: not found as .bmp, .png or .xyz in the game or the run-time "
                                            "package (named by common event 90, line index 0)"));
    EXPECT_THAT(run.Out, testing::Not(testing::HasSubstr("Ding")));
    EXPECT_THAT(run.Out, testing::Not(testing::HasSubstr("(OFF)")));
    // Three files are missing: Ghost, Tune and Far.
    EXPECT_THAT(run.Out, testing::HasSubstr("3 files of"));
}

TEST(Check, AMissingGameDirectoryIsAUsageError)
{
    TTempDir home;
    const auto run = RunPlayer(home, {"--check", home.Path() + "nowhere/"});
    // A game directory that does not exist gives exit code 2, unlike the 1 for a game whose data
    // fail the check.
    EXPECT_EQ(run.ExitCode, 2);
}

TEST(MapTreeStart, AGameStartsWithItsMapTreeAndEndsWithoutIt)
{
    TTempDir home, game;
    WriteSampleGame(game.Path(), SampleDatabase(), 2);
    auto run = RunPlayer(home, {"--headless", "--frames", "3", game.Path()});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;

    // The first run shows that the unchanged game starts; the only difference in the second run is
    // the extra display order entry 77.
    auto tree = SampleMapTree(2);
    tree->DisplayOrder.push_back(77);
    WriteMapTree(game.Path(), *tree);
    run = RunPlayer(home, {"--headless", "--frames", "3", game.Path()});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_THAT(run.Err, testing::HasSubstr("Mappa invalida."));

    // Without the map tree file the game cannot start, and the error must name the file.
    ASSERT_EQ(::unlink(game.File("LUMINA.lmt").c_str()), 0);
    run = RunPlayer(home, {"--headless", "--frames", "3", game.Path()});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_THAT(run.Err, testing::HasSubstr("LUMINA.lmt"));
}

}  // namespace
}  // namespace lumina
