// The asset search: extension order, the game before the run-time package, names with extensions, names
// leading outside, an empty package path, and RIFF files.
#include "graphics/DuvizaAssets.h"
#include "graphics/DuvizaImage.h"
#include "platform/Process.h"
#include "support/process/GameFolders.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lumina {
namespace {

// Each test gets its own temporary root plus a game and a package folder from TGameFolders. Find
// searches one asset folder for a bare name using the image extension list.
class AssetLookup : public testing::Test {
protected:
    std::string Find(std::string_view name, std::string_view folder = "CharSet")
    {
        return FindAssetFile(name, folder, ImageExtensions);
    }

    test::TTempDir root;
    test::TGameFolders folders;
    // These references bind to folders, which is declared just above them and so is constructed
    // first; moving these members above folders would bind them to an unbuilt object.
    const test::TTempDir& game = folders.Game();
    const test::TTempDir& package = folders.Package();
};

TEST_F(AssetLookup, TheGameWinsOverThePackageForEveryExtension)
{
    // The game copy is found although the package copy uses a different extension: the game is
    // searched first across the whole extension list.
    game.Write("CharSet/Pond.png", "x");
    package.Write("CharSet/Pond.bmp", "x");
    // Hero.xyz in the game beats Hero.bmp in the package, so xyz must be one of the image
    // extensions.
    game.Write("CharSet/Hero.xyz", "x");
    package.Write("CharSet/Hero.bmp", "x");
    package.Write("CharSet/Villain.png", "x");
    package.Write("CharSet/Villain.xyz", "x");
    // Both files sit in the game folder, and the one whose extension comes earlier in
    // ImageExtensions is returned.
    game.Write("CharSet/Both.png", "x");
    game.Write("CharSet/Both.bmp", "x");
    EXPECT_EQ(Find("Pond"), game.Path() + "CharSet/Pond.png");
    EXPECT_EQ(Find("Hero"), game.Path() + "CharSet/Hero.xyz");
    EXPECT_EQ(Find("Villain"), package.Path() + "CharSet/Villain.png");
    EXPECT_EQ(Find("Both"), game.Path() + "CharSet/Both.bmp");
}

TEST_F(AssetLookup, LetterCaseOfFoldersNamesAndExtensionsDoesNotMatter)
{
    // The returned path keeps the spelling the file has on disk, not the spelling that was asked
    // for.
    game.Write("charset/HERO.PNG", "x");
    package.Write("SOUND/Beep.WAV", "x");
    EXPECT_EQ(Find("Hero"), game.Path() + "charset/HERO.PNG");
    EXPECT_EQ(FindAssetFile("beep", "Sound", SoundExtensions), package.Path() + "SOUND/Beep.WAV");
}

TEST_F(AssetLookup, NothingFoundGivesTheBareName)
{
    game.Write("CharSet/Hero.png", "x");
    game.Write("CharSet/Sub/Hero.png", "x");
    // An empty name yields an empty string.
    EXPECT_EQ(Find(""), "");
    // A name that already carries an extension gets the extension appended again, so no file
    // matches and the bare name comes back.
    EXPECT_EQ(Find("Hero.png"), "Hero.png") << "the extension is appended once more";
    // A backslash in the name is treated as a separator into a subfolder.
    EXPECT_EQ(Find("Sub\\Hero"), game.Path() + "CharSet/Sub/Hero.png");
    EXPECT_EQ(Find("Hero", "FaceSet"), "Hero");

    TDuvizaSheet sheet;
    // The bare name is not a file. Passing true makes LoadFromFile throw, while the same call with
    // false returns without throwing.
    EXPECT_THROW(sheet.LoadFromFile(Find("Hero.png"), true), std::runtime_error);
    sheet.LoadFromFile(Find("Hero.png"), false);
}

TEST_F(AssetLookup, NamesLeadingOutsideTheirFolderFindNothing)
{
    // The files exist where the names lead, but the search never goes there.
    game.Write("secret.png", "x");
    game.Write("Title/title.png", "x");
    // When nothing is found, the name comes back with its forward slashes turned into backslashes.
    const struct {
        const char* Name;
        const char* Bare;
    } cases[] = {
        {"..\\secret", "..\\secret"},
        {"../Title/title", "..\\Title\\title"},
        {"Sub\\..\\..\\secret", "Sub\\..\\..\\secret"},
        {"/etc/hostname", "\\etc\\hostname"},
        {"C:\\secret", "C:\\secret"},
    };
    for (const auto& c : cases) EXPECT_EQ(Find(c.Name), c.Bare) << c.Name;
}

TEST_F(AssetLookup, AnEmptyPackagePathIsTheCurrentFolder)
{
    // With the override cleared and a settings file that is never written, the package path is
    // empty.
    Process().RuntimePackageOverride.clear();
    Process().SettingsFile = root.File("settings.ini");
    root.Write("CharSet/Hero.png", "x");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(root.Path());
    const std::string found = Find("Hero");
    // The working folder is restored right after the search, so later tests run where they
    // started; the found path is relative.
    std::filesystem::current_path(previous);
    EXPECT_EQ(found, "CharSet/Hero.png");
}

TEST_F(AssetLookup, ExtensionListsInTheirOrder)
{
    for (const char* ext : {"mp3", "wav", "mid"}) game.Write(std::string("Music/Town.") + ext, "x");
    // mid is returned while mp3 and wav also exist, so mid comes earlier in MusicExtensions;
    // likewise avi comes before mpg in MovieExtensions.
    EXPECT_EQ(FindAssetFile("Town", "Music", MusicExtensions), game.Path() + "Music/Town.mid");
    for (const char* ext : {"mpg", "avi"}) game.Write(std::string("Movie/Intro.") + ext, "x");
    EXPECT_EQ(FindAssetFile("Intro", "Movie", MovieExtensions), game.Path() + "Movie/Intro.avi");
}

TEST(RiffFiles, OnlyTheFirstFourBytesCount)
{
    test::TTempDir dir;
    // dir.Write returns the file's path. A file shorter than four bytes, or missing, is not RIFF.
    EXPECT_TRUE(IsRiffFile(dir.Write("a.wav", "RIFF....WAVE")));
    EXPECT_FALSE(IsRiffFile(dir.Write("b.wav", "RIF")));
    EXPECT_FALSE(IsRiffFile(dir.Write("c.mid", "MThd")));
    EXPECT_FALSE(IsRiffFile(dir.File("missing.wav")));
}

}  // namespace
}  // namespace lumina
