// The check of a game directory, run in-process on fixture games.
#include "app/GameCheck.h"
#include "platform/AtomicFile.h"
#include "platform/Process.h"
#include "support/data/MapBuilder.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/GameFolders.h"
#include "support/process/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>

namespace lumina {
namespace {

// CheckGame returns the list of failures and RunGameCheck prints a report and returns an exit
// status. Each directory goes through both, so a game that loads must give an empty list, status 0
// and output that mentions "load".
TEST(GameCheck, FixtureGamesPass)
{
    test::TTempDir minimal, sample;
    WriteMinimalGame(minimal.Path(), TDatabaseBuilder());
    // The last argument is the number of maps written. Later tests rely on maps numbered 1 up to
    // that count.
    WriteSampleGame(sample.Path(), SampleDatabase(), 4);
    for (const std::string& dir : {minimal.Path(), sample.Path()}) {
        EXPECT_THAT(CheckGame(dir, DataGameCheckers()), testing::IsEmpty()) << dir;
        std::ostringstream out;
        EXPECT_EQ(RunGameCheck(dir, out, DataGameCheckers()), 0);
        EXPECT_THAT(out.str(), testing::HasSubstr("load"));
    }
}

TEST(GameCheck, EachBrokenFileIsNamedWithItsMessage)
{
    test::TTempDir game;
    WriteSampleGame(game.Path(), SampleDatabase(), 4);
    // Map 2 cut short, map 3 missing, map 4 of an impossible size; the database's signature wrong.
    const auto bytes = ReadWholeFile(game.File("Map0002.lmu"));
    // Only the first half of the map's bytes is kept, so the reader runs out of data partway
    // through, which is reported as "Stream read error".
    WriteFileAtomically(game.File("Map0002.lmu"), std::span(*bytes).first(bytes->size() / 2));
    ASSERT_EQ(::unlink(game.File("Map0003.lmu").c_str()), 0);
    auto huge = SampleMap(20, 15, 0, 0);
    // A size of 5000 by 5000 is written out but rejected when the map is loaded. The message
    // repeats both numbers.
    huge->Width = 5000;
    huge->Height = 5000;
    WriteMap(game.Path(), 4, *huge);
    WriteFileAtomically(game.File("LUMINA.ldb"), std::string_view("\x0B" "DADIVEZIVTX"));

    // The check keeps going after the first broken file and gives one failure per broken file. The
    // database comes first, then the maps in ascending number.
    const auto failures = CheckGame(game.Path(), DataGameCheckers());
    ASSERT_EQ(failures.size(), 4u);
    EXPECT_EQ(failures[0], (TCheckFailure{"LUMINA.ldb", "Dati invalidi."}));
    EXPECT_EQ(failures[1], (TCheckFailure{"Map0002.lmu", "Stream read error"}));
    // A missing file and an oversized map are matched on part of their message, while the other
    // two messages are matched whole.
    EXPECT_EQ(failures[2].File, "Map0003.lmu");
    EXPECT_THAT(failures[2].Message, testing::HasSubstr("Cannot open file"));
    EXPECT_EQ(failures[3].File, "Map0004.lmu");
    EXPECT_THAT(failures[3].Message, testing::HasSubstr("Invalid map size 5000 x 5000"));

    std::ostringstream out;
    // Any failure makes the status 1. Each failure is printed as "file: message" on its own line.
    EXPECT_EQ(RunGameCheck(game.Path(), out, DataGameCheckers()), 1);
    EXPECT_THAT(out.str(), testing::HasSubstr("Map0002.lmu: Stream read error\n"));
}

TEST(GameCheck, ADatabaseListThatPromisesMoreThanItHoldsFails)
{
    test::TTempDir game;
    TDatabaseBuilder database;
    // The list ends after one name, so reading the other four names runs past the section. This
    // shows up as a read error on the database, not as a bad value.
    database.RawSection(23, {0x05, 0x01, 0x00});  // five switch names announced, one given
    WriteMinimalGame(game.Path(), database);
    std::ostringstream out;
    EXPECT_EQ(RunGameCheck(game.Path(), out, DataGameCheckers()), 1);
    EXPECT_THAT(out.str(), testing::HasSubstr("LUMINA.ldb: Stream read error\n"));
}

TEST(GameCheck, AMapNamingAMissingTileSetIsReported)
{
    test::TTempDir game;
    WriteSampleGame(game.Path(), SampleDatabase(), 2);
    auto map = SampleMap(20, 15, 0, 0);
    // No tile set 999 exists in the sample database. The map itself parses, so the failure is
    // "Oggetto invalido." rather than a read error.
    map->ChipSetID = 999;
    WriteMap(game.Path(), 2, *map);
    const auto failures = CheckGame(game.Path(), DataGameCheckers());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], (TCheckFailure{"Map0002.lmu", "Oggetto invalido."}));
}

TEST(GameCheck, AMissingMapTreeIsReportedAndItsMapsAreNotGuessed)
{
    test::TTempDir game;
    WriteMinimalGame(game.Path(), TDatabaseBuilder());
    // Without the map tree, only the tree is reported. Map files are not probed by number, so
    // there is exactly one failure.
    ASSERT_EQ(::unlink(game.File("LUMINA.lmt").c_str()), 0);
    const auto failures = CheckGame(game.Path(), DataGameCheckers());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].File, "LUMINA.lmt");
}

TEST(GameCheck, MapCheckersSeeEveryMapThatLoads)
{
    test::TTempDir game;
    WriteSampleGame(game.Path(), TDatabaseBuilder(), 3);
    TGameCheckers checkers = DataGameCheckers();
    std::vector<int32_t> seen;
    // The checker added here runs after the data checkers for each map that loads. It gets the
    // shared check, the map's number and the loaded map, and reports through Fail.
    checkers.Map.push_back([&](TGameCheck& check, int32_t id, const TLcfMap& map) {
        seen.push_back(id);
        EXPECT_EQ(map.ID, id);
        EXPECT_NE(check.Database, nullptr);
        // The expected failures show that only map 3 of this sample is wider than 22 tiles.
        if (map.Width > 22) check.Fail(MapFileName(id), "too wide for this test");
    });
    const auto failures = CheckGame(game.Path(), checkers);
    EXPECT_THAT(seen, testing::ElementsAre(1, 2, 3));
    EXPECT_THAT(failures, testing::ElementsAre(TCheckFailure{"Map0003.lmu", "too wide for this test"}));
}

TEST(GameCheck, EveryPictureTheDataNamesIsFoundAndLoaded)
{
    test::TGameFolders folders;
    const std::string dir = folders.Game().Path();
    WriteSampleGame(dir, SampleDatabase(), 3);
    // NamedPictures lists every picture the game's data refers to, each with its folder, its name
    // and what names it.
    const std::vector<TPictureRef> pictures = NamedPictures(dir);
    std::vector<std::string> named;
    for (const TPictureRef& p : pictures) named.push_back(p.Folder + "/" + p.Name);
    EXPECT_THAT(named, testing::IsSupersetOf({"ChipSet/World1", "CharSet/Hero1", "FaceSet/Face1", "System/System1"}));

    // Once every named picture is written, the default checkers, which add picture checks to the
    // data checkers, find nothing to report.
    test::WritePictures(dir, pictures);
    EXPECT_THAT(CheckGame(dir, DefaultGameCheckers()), testing::IsEmpty());

    // One picture gone, one cut short: both reported, the data files still pass.
    ASSERT_EQ(::unlink(folders.Game().File("CharSet/Hero1.png").c_str()), 0);
    // Only the first four bytes of a PNG signature are written, so the file exists but cannot be
    // decoded.
    test::WriteBytes(folders.Game().File("FaceSet/Face1.png"), std::vector<uint8_t>{0x89, 'P', 'N', 'G'});
    const auto failures = CheckGame(dir, DefaultGameCheckers());
    ASSERT_EQ(failures.size(), 2u);
    // A picture that is not found is reported as folder and name joined by a backslash with no
    // extension. A picture that is found but unreadable is reported by its real path. Both
    // messages name who uses the picture, actor 1.
    EXPECT_EQ(failures[0].File, "CharSet\\Hero1");
    EXPECT_THAT(failures[0].Message, testing::HasSubstr("actor 1"));
    EXPECT_EQ(failures[1].File, "FaceSet/Face1.png");
    EXPECT_THAT(failures[1].Message, testing::HasSubstr("actor 1"));
}

TEST(GameCheck, AWindowFontThatCannotBeReadIsReported)
{
    test::TGameFolders folders;
    const std::string dir = folders.Game().Path();
    WriteMinimalGame(dir, TDatabaseBuilder());
    test::WritePictures(dir, NamedPictures(dir));
    test::TTempDir home;
    // All three font paths point at files in home that are never written.
    Process().SettingsFile = home.Write("lumina.ini", "[Fonts]\nHalfWidth=" + home.Path() + "half.pcf\nFullWidth=" +
                                                          home.Path() + "full.pcf\nFallback=" + home.Path() + "x.ttf\n");
    const auto failures = CheckGame(dir, DefaultGameCheckers());
    ASSERT_EQ(failures.size(), 1u);
    // Only one failure is reported for the fonts, and it names the half-width path.
    EXPECT_EQ(failures[0].File, home.Path() + "half.pcf");
    EXPECT_THAT(failures[0].Message, testing::HasSubstr("No font for window text could be read"));
}

}  // namespace
}  // namespace lumina
