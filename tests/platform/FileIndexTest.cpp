// Names from game data on a Linux file system: separators, letter case, Shift-JIS names stored raw or as
// UTF-8, names that would lead outside, and folders that change while the index knows them.
#include "platform/FileIndex.h"
#include "support/process/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lumina {
namespace {

using Parts = std::optional<std::vector<std::string>>;

// "キャラ" (character) in Shift-JIS and in UTF-8; "表" (table), whose second Shift-JIS byte is '\'.
const std::string kCharaSjis = "\x83\x4C\x83\x83\x83\x89";
const std::string kCharaUtf8 = "\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xA9";
const std::string kTableSjis = "\x95\x5C";
const std::string kTableUtf8 = "\xE8\xA1\xA8";

// SplitGamePath accepts both separators and drops "." and empty parts. "..." is an ordinary name,
// and an empty name gives the empty list, the root itself. Any ".." part gives nullopt, even
// "a\.." which would end at the root; so do a leading separator, a drive letter and any colon.
TEST(SplitGamePath, SeparatorsDotsAndNamesThatLeadOutside)
{
    const struct {
        std::string Name;
        int CodePage;
        Parts Expected;
    } cases[] = {
        {"CharSet\\Hero.png", 932, Parts{{"CharSet", "Hero.png"}}},
        {"a/b\\c", 932, Parts{{"a", "b", "c"}}},
        {".\\a\\\\b\\", 932, Parts{{"a", "b"}}},
        {"", 932, Parts{std::vector<std::string>{}}},
        {"...\\a", 932, Parts{{"...", "a"}}},
        {"..\\a", 932, std::nullopt},
        {"a\\..", 932, std::nullopt},
        {"a/../../b", 932, std::nullopt},
        {"\\a", 932, std::nullopt},
        {"/etc/passwd", 932, std::nullopt},
        {"C:\\Windows\\x", 932, std::nullopt},
        {"a:b", 932, std::nullopt},
        // The second byte of a double-byte character is no separator in code page 932, but is in 1252.
        {kTableSjis + "\\x", 932, Parts{{kTableSjis, "x"}}},
        {kTableSjis + "\\x", 1252, Parts{{"\x95", "x"}}},
        {kTableUtf8 + "\\x", 932, Parts{{kTableUtf8, "x"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitGamePath(c.Name, c.CodePage), c.Expected) << c.Name;
}

class FileIndexTest : public testing::Test {
protected:
    // Every lookup in the fixture is made under code page 932 and asks for a file unless a kind is
    // given.
    std::optional<std::string> Find(std::string_view relative, TFileIndex::TKind kind = TFileIndex::TKind::File)
    {
        return index.Find(root.Path(), relative, kind, 932);
    }
    test::TTempDir root;
    TFileIndex index;
};

TEST_F(FileIndexTest, LetterCaseAndSeparators)
{
    root.Write("CharSet/Hero.PNG", "x");
    root.Write("charset/other.png", "x");  // a second folder differing in case only
    // The folder "charset" matches exactly but lacks hero.png, so the search goes on into the case
    // variant "CharSet" instead of stopping at the first matching folder.
    EXPECT_EQ(Find("charset\\hero.png"), root.Path() + "CharSet/Hero.PNG") << "found in the other folder";
    EXPECT_EQ(Find("CHARSET/HERO.png"), root.Path() + "CharSet/Hero.PNG");
    EXPECT_EQ(Find("charset\\other.png"), root.Path() + "charset/other.png");
    EXPECT_EQ(Find("CharSet\\Villain.png"), std::nullopt);
    EXPECT_EQ(Find("CharSet", TFileIndex::TKind::Folder), root.Path() + "CharSet");
    // Kind File skips folders, Folder skips files, and Any takes either.
    EXPECT_EQ(Find("CharSet"), std::nullopt) << "a folder is no file";
    EXPECT_EQ(Find("CharSet", TFileIndex::TKind::Any), root.Path() + "CharSet");
}

TEST_F(FileIndexTest, AnExactNameWinsOverOnesDifferingInCase)
{
    for (const char* name : {"a.png", "A.png", "A.PNG"}) root.Write(std::string("F/") + name, name);
    EXPECT_EQ(Find("F\\A.png"), root.Path() + "F/A.png");
    // No name matches "a.PNG" exactly. Among the three case variants, "A.PNG" is first in byte
    // order, since 'A' (0x41) sorts before 'a' and 'P' (0x50) before 'p'.
    EXPECT_EQ(Find("F\\a.PNG")->substr(root.Path().size()), "F/A.PNG") << "the first in byte order";
}

TEST_F(FileIndexTest, ShiftJisNamesStoredRawOrAsUtf8)
{
    root.Write("CharSet/" + kCharaUtf8 + ".png", "utf8");
    root.Write(kTableSjis + "/" + kCharaSjis + ".png", "raw");
    root.Write(kTableUtf8 + "/" + kCharaSjis + ".bmp", "raw");
    // A Shift-JIS name in the request finds a file whose name is stored on disk as UTF-8.
    EXPECT_EQ(Find("CharSet\\" + kCharaSjis + ".png"), root.Path() + "CharSet/" + kCharaUtf8 + ".png");
    EXPECT_EQ(Find(kTableSjis + "\\" + kCharaSjis + ".png"), root.Path() + kTableSjis + "/" + kCharaSjis + ".png");
    // A raw folder name and a UTF-8 one of the same text: both are searched, the exact bytes first.
    EXPECT_EQ(Find(kTableSjis + "\\" + kCharaSjis + ".bmp"), root.Path() + kTableUtf8 + "/" + kCharaSjis + ".bmp");
    // The conversion also works the other way: a UTF-8 request finds the folder and the file
    // stored with raw Shift-JIS names.
    EXPECT_EQ(index.Find(root.Path(), kTableUtf8 + "/" + kCharaUtf8 + ".bmp", TFileIndex::TKind::File, 932),
              root.Path() + kTableUtf8 + "/" + kCharaSjis + ".bmp");
}

TEST_F(FileIndexTest, NamesLeadingOutsideFindNothing)
{
    root.Write("secret.png", "x");
    root.Write("game/CharSet/hero.png", "x");
    const std::string game = root.Path() + "game/";
    // The root here is the game subfolder, so secret.png sits one level above it; no spelling of
    // an escape reaches it, even though the file exists.
    for (const char* name : {"CharSet\\..\\..\\secret.png", "../secret.png", "/etc/hostname", "C:\\secret.png"})
        EXPECT_EQ(index.Find(game, name, TFileIndex::TKind::File, 932), std::nullopt) << name;
}

// Each lookup sees additions and removals made after an earlier lookup in the same folder, up to
// the whole folder going away.
TEST_F(FileIndexTest, FilesAddedOrRemovedAfterTheFirstLookupAreSeen)
{
    root.Write("Music/a.mid", "x");
    ASSERT_TRUE(Find("music\\A.MID"));
    EXPECT_EQ(Find("music\\b.mid"), std::nullopt);
    root.Write("Music/B.mid", "x");
    EXPECT_EQ(Find("music\\b.mid"), root.Path() + "Music/B.mid");
    std::filesystem::remove(root.Path() + "Music/a.mid");
    EXPECT_EQ(Find("music\\a.mid"), std::nullopt);
    std::filesystem::remove_all(root.Path() + "Music");
    EXPECT_EQ(Find("music\\b.mid"), std::nullopt);
}

TEST_F(FileIndexTest, LinksCountAsWhatTheyLeadTo)
{
    root.Write("real/pic.png", "x");
    std::filesystem::create_directory_symlink(root.Path() + "real", root.Path() + "Linked");
    std::filesystem::create_symlink(root.Path() + "real/pic.png", root.Path() + "real/Alias.png");
    std::filesystem::create_symlink(root.Path() + "nowhere", root.Path() + "real/dangling.png");
    // The returned path keeps the link's own name rather than its target's. A link pointing
    // nowhere matches nothing.
    EXPECT_EQ(Find("linked\\pic.png"), root.Path() + "Linked/pic.png");
    EXPECT_EQ(Find("real\\alias.png"), root.Path() + "real/Alias.png");
    EXPECT_EQ(Find("real\\dangling.png"), std::nullopt);
}

TEST_F(FileIndexTest, AnEmptyRootIsTheCurrentFolder)
{
    root.Write("Sound/beep.wav", "x");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(root.Path());
    // With an empty root the result is relative and carries no prefix. The working directory is
    // restored before the check, so a failing check leaves it unchanged for later tests.
    const auto found = index.Find("", "sound\\BEEP.wav", TFileIndex::TKind::File, 932);
    std::filesystem::current_path(previous);
    EXPECT_EQ(found, "Sound/beep.wav");
}

}  // namespace
}  // namespace lumina
