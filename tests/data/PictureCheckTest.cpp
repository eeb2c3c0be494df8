// The picture check: games whose files differ in letter case or carry UTF-8 forms of Shift-JIS names load
// all their pictures; missing and broken ones are reported with file and message.
#include "data/DataBaseObj.h"
#include "data/PictureCheck.h"
#include "graphics/DuvizaBmp.h"
#include "graphics/DuvizaXyz.h"
#include "support/data/DatabaseBuilder.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/GameFolders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumina {
namespace {

// "キャラ" and "タイトル" in Shift-JIS and in UTF-8.
const std::string kCharaSjis = "\x83\x4C\x83\x83\x83\x89";
const std::string kCharaUtf8 = "\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xA9";
const std::string kTitleSjis = "\x83\x5E\x83\x43\x83\x67\x83\x8B";
const std::string kTitleUtf8 = "\xE3\x82\xBF\xE3\x82\xA4\xE3\x83\x88\xE3\x83\xAB";

class PictureCheck : public testing::Test {
protected:
    // Collects every picture that the builder's database names, then runs the check over that list
    // and returns the failures.
    std::vector<TCheckFailure> Check()
    {
        std::vector<TPictureRef> pictures;
        AddDatabasePictures(builder.Database(), pictures);
        return CheckPictures(pictures);
    }

    // Writes an 8 by 8 PNG at the given path relative to the game folder.
    void WritePng(const std::string& relative) { test::WriteBytes(game.File(relative), test::EncodePng(test::PatternBitmap(8, 8))); }

    // Declared before the two references, because members are initialized in declaration order and
    // the references bind to this object's folders.
    test::TGameFolders folders;
    const test::TTempDir& game = folders.Game();
    const test::TTempDir& package = folders.Package();
    TDatabaseBuilder builder;
};

TEST_F(PictureCheck, EveryKindOfDatabasePictureIsNamed)
{
    TLcfSystem& s = builder.System();
    builder.Database().ChipSets().ByID(1).GraphicName = "World";
    s.TitleName = "T";
    s.GameOverName = "G";
    s.SystemName = "S";
    s.System2Name = "S2";
    s.FrameName = "F";
    s.Vehicle1CharSet = "V1";
    s.Vehicle2CharSet = "V2";
    s.Vehicle3CharSet = "V3";
    s.TestBackdrop = "B";
    std::vector<TPictureRef> pictures;
    AddDatabasePictures(builder.Database(), pictures);
    std::vector<std::string> named;
    for (const TPictureRef& p : pictures) named.push_back(p.Folder + "/" + p.Name);
    // Each database field adds one picture reference under its own folder, in any order.
    EXPECT_THAT(named, testing::UnorderedElementsAre("ChipSet/World", "Title/T", "GameOver/G", "System/S", "System2/S2",
                                                     "Frame/F", "CharSet/V1", "CharSet/V2", "CharSet/V3", "Backdrop/B"));
}

TEST_F(PictureCheck, FoldersAndFilesInOtherLetterCasesAllLoad)
{
    builder.Database().ChipSets().ByID(1).GraphicName = "World";
    builder.Database().ChipSets().Add(2).GraphicName = "dungeon";
    builder.System().TitleName = "Title1";
    builder.System().SystemName = "Blue";
    builder.System().Vehicle1CharSet = "Boat";
    // Folder and file names differ in letter case from the database names, and the pictures come
    // as PNG, BMP and XYZ.
    WritePng("chipset/WORLD.PNG");
    test::WriteBytes(game.File("CHIPSET/Dungeon.Bmp"), WriteBmp(test::PatternBitmap(480, 256)));
    test::WriteBytes(game.File("title/TITLE1.XYZ"), WriteXyz(test::PatternBitmap(320, 240)));
    // The package folder is a second place to look, with the same letter-case matching.
    test::WriteBytes(package.File("system/blue.png"), test::EncodePng(test::PatternBitmap(160, 80)));
    test::WriteBytes(package.File("Charset/BOAT.bmp"), WriteBmp(test::PatternBitmap(288, 256)));
    EXPECT_THAT(Check(), testing::IsEmpty());
}

TEST_F(PictureCheck, Utf8FormsOfShiftJisNamesAllLoad)
{
    builder.Database().ChipSets().ByID(1).GraphicName = kCharaSjis;
    builder.System().TitleName = kTitleSjis;
    // The file names on disk are UTF-8 while the database holds Shift-JIS names, and both pictures
    // must still be found.
    WritePng("ChipSet/" + kCharaUtf8 + ".png");
    test::WriteBytes(package.File("Title/" + kTitleUtf8 + ".xyz"), WriteXyz(test::PatternBitmap(320, 240)));
    EXPECT_THAT(Check(), testing::IsEmpty());
}

TEST_F(PictureCheck, MissingAndBrokenPicturesAreReportedOnceWithTheirSources)
{
    builder.Database().ChipSets().ByID(1).GraphicName = "Broken";
    // Two tile sets name the same broken file, which gives one failure that lists both sources.
    builder.Database().ChipSets().Add(2).GraphicName = "Broken";
    builder.System().TitleName = "Gone";
    // A name containing backslashes and parent steps is reported as not found, under that name
    // joined to its folder.
    builder.System().Vehicle1CharSet = "..\\..\\etc\\hostname";
    // The data begins like a PNG signature but holds no image, so the failure comes from decoding,
    // not from finding the file.
    game.Write("ChipSet/Broken.png", "\x89PNG\r\n\x1a\nnot really");
    const auto failures = Check();
    // The broken chip set, the missing title and the missing vehicle sheet make three failures.
    ASSERT_EQ(failures.size(), 3u);
    std::map<std::string, std::string> byFile;
    for (const auto& f : failures) byFile[f.File] = f.Message;
    // A file found on disk is reported by its full path, while a missing one is reported by folder
    // and name joined with a backslash.
    EXPECT_EQ(byFile[game.Path() + "ChipSet/Broken.png"], "Immagine PNG invalida (named by tile set 1, tile set 2)");
    EXPECT_THAT(byFile["Title\\Gone"], testing::StartsWith("not found"));
    // The message for a missing file also names its source in the system record.
    EXPECT_THAT(byFile["Title\\Gone"], testing::HasSubstr("system: title picture"));
    EXPECT_THAT(byFile["CharSet\\..\\..\\etc\\hostname"], testing::StartsWith("not found"));
}

}  // namespace
}  // namespace lumina
