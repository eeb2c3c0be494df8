// The ini reader's Windows profile rules and the settings writer.
#include "platform/IniFile.h"
#include "support/process/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lumina {
namespace {

// One row of the parameterised reader test: the text to parse, the section and key to look up, and
// the value Find must return. A null expected means the lookup must come back empty.
struct ReadCase {
    const char* name;
    const char* text;
    const char* section;
    const char* key;
    const char* expected;  // nullptr: not found
    // Makes gtest print each instantiation by its case name instead of a byte dump of the struct.
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class IniRead : public testing::TestWithParam<ReadCase> {};

// Parses the row's text into a fresh TIniFile and checks Find. The ASSERT stops the test before an
// empty optional is dereferenced.
TEST_P(IniRead, FindsWhatWindowsWould)
{
    const ReadCase& c = GetParam();
    TIniFile ini;
    ini.Parse(c.text);
    const auto v = ini.Find(c.section, c.key);
    if (c.expected) {
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(*v, c.expected);
    } else {
        EXPECT_FALSE(v.has_value());
    }
}

// The rows show these rules. Section and key match in any letter case, and surrounding spaces are
// trimmed. Only a matching pair of quotes is stripped, and ';' after a value stays part of the
// value. The first duplicate key and the first duplicate section win. CRLF line ends and the
// leading bytes of the BOM case are accepted. A line starting with ';' defines no key. Only the
// first '=' splits key from value, so "k=a=b" gives "a=b". The lambda turns each case name into
// the test name.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniRead,
    testing::Values(
        ReadCase{"plain", "[LUMINA]\nGameTitle=Ombre\n", "LUMINA", "GameTitle", "Ombre"},
        ReadCase{"section_and_key_ignore_case", "[lumina]\ngametitle=Ombre\n", "LUMINA", "GAMETITLE", "Ombre"},
        ReadCase{"spaces_trimmed", "  [ LUMINA ]  \n  GameTitle =  Ombre lunghe  \n", "LUMINA", "GameTitle",
                 "Ombre lunghe"},
        ReadCase{"matching_quotes_removed", "[A]\nk=\"quoted value\"\n", "A", "k", "quoted value"},
        ReadCase{"unmatched_quote_kept", "[A]\nk=\"half\n", "A", "k", "\"half"},
        ReadCase{"no_inline_comments", "[A]\nk=value ; not a comment\n", "A", "k", "value ; not a comment"},
        ReadCase{"first_duplicate_wins", "[A]\nk=1\nk=2\n", "A", "k", "1"},
        ReadCase{"first_section_wins", "[A]\nk=1\n[A]\nk=2\n", "A", "k", "1"},
        ReadCase{"crlf_and_bom", "\xEF\xBB\xBF[A]\r\nk=v\r\n", "A", "k", "v"},
        ReadCase{"key_in_other_section", "[A]\nk=1\n[B]\nj=2\n", "B", "k", nullptr},
        ReadCase{"comment_line_is_no_key", "[A]\n;k=1\n", "A", ";k", nullptr},
        ReadCase{"empty_value", "[A]\nk=\n", "A", "k", ""},
        ReadCase{"value_with_equals", "[A]\nk=a=b\n", "A", "k", "a=b"},
        ReadCase{"no_final_newline", "[A]\nk=v", "A", "k", "v"}),
    [](const auto& info) { return std::string(info.param.name); });

// A 5000-character value must come back whole, so Parse may not cut lines at a fixed buffer size.
TEST(IniRead, KeepsLongLinesWhole)
{
    const std::string value(5000, 'x');
    TIniFile ini;
    ini.Parse("[A]\nk=" + value + "\n");
    EXPECT_EQ(ini.ReadString("A", "k", ""), value);
}

// Accepted inputs are an optional sign, surrounding spaces, and hexadecimal written with '$' or
// "0x". A full 32-bit hex pattern wraps to a signed value, so "$FFFFFFFF" gives -1. Empty text,
// trailing junk, a lone sign or prefix, and decimal numbers beyond int all give nullopt.
TEST(IniInteger, ParsesLikeTheEngineDid)
{
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"1", 1},        {" 42 ", 42},     {"-7", -7},      {"+3", 3},    {"$1F", 31},   {"0x10", 16},
        {"$FFFFFFFF", -1}, {"", std::nullopt}, {"abc", std::nullopt}, {"12abc", std::nullopt},
        {"99999999999", std::nullopt}, {"-", std::nullopt}, {"$", std::nullopt},
    };
    // The streamed text names the failing input, since the loop alone reports only the line.
    for (const auto& c : cases) EXPECT_EQ(ParseIniInteger(c.text), c.value) << "\"" << c.text << "\"";
}

// ReadBool gives true for 1 and false for 0. Text that is not a number, such as "yes", and a
// missing key both give the caller's default. ReadString also falls back to its default for an
// absent key.
TEST(IniInteger, ReadBoolAndDefaults)
{
    TIniFile ini;
    ini.Parse("[LUMINA]\nFullPackageFlag=1\nZero=0\nJunk=yes\n");
    EXPECT_TRUE(ini.ReadBool("LUMINA", "FullPackageFlag", false));
    EXPECT_FALSE(ini.ReadBool("LUMINA", "Zero", true));
    EXPECT_TRUE(ini.ReadBool("LUMINA", "Junk", true));  // not a number: the default
    EXPECT_FALSE(ini.ReadBool("LUMINA", "Missing", false));
    EXPECT_EQ(ini.ReadString("LUMINA", "GameTitle", "NoTitolo"), "NoTitolo");
}

// Load on a missing file succeeds with no content, and WriteString creates any missing folders on
// the way to the file. Each write reaches the disk while the TIniFile is still alive, as the check
// after the last write shows.
TEST(IniWrite, ChangesAddsAndKeepsTheRest)
{
    test::TTempDir dir;
    const std::string path = dir.File("sub/folder/lumina.ini");
    {
        TIniFile ini(path);
        ASSERT_TRUE(ini.Load());  // missing file: empty
        ini.WriteString("Lumina3", "RuntimePackagePath", "/games/rtp");
    }
    EXPECT_EQ(test::ReadText(path), "[Lumina3]\nRuntimePackagePath=/games/rtp\n");

    // The second round starts from a file with a comment, a blank line and an unrelated section,
    // all of which must survive the rewrite.
    dir.Write("sub/folder/lumina.ini", "; settings\n[Keys]\nUp=W\n\n[lumina3]\nEncoding=1252\n");
    TIniFile ini(path);
    ASSERT_TRUE(ini.Load());
    // "lumina3" matches in any case and keeps its stored spelling. The new key goes after that
    // section's existing keys.
    ini.WriteString("Lumina3", "RuntimePackagePath", "/a");
    // An existing key is rewritten in place, and the line takes the spelling passed here
    // ("encoding").
    ini.WriteString("LUMINA3", "encoding", "932");
    // A section not yet in the file is appended after a blank line.
    ini.WriteString("Other", "k", "v");
    EXPECT_EQ(test::ReadText(path),
              "; settings\n[Keys]\nUp=W\n\n[lumina3]\nencoding=932\nRuntimePackagePath=/a\n\n[Other]\nk=v\n");
}

// A folder at the file's path makes Load fail. Error must name the file and carry the system's
// reason, and reads still return their defaults.
TEST(IniLoad, UnreadableFileIsAnErrorButGivesDefaults)
{
    test::TTempDir dir;
    const std::string path = dir.File("LUMINA.ini");
    std::filesystem::create_directory(path);  // a folder where the file should be
    TIniFile ini(path);
    EXPECT_FALSE(ini.Load());
    EXPECT_NE(ini.Error().find("LUMINA.ini"), std::string::npos);
    EXPECT_NE(ini.Error().find("Is a directory"), std::string::npos) << ini.Error();  // the real reason
    EXPECT_EQ(ini.ReadString("LUMINA", "GameTitle", "NoTitolo"), "NoTitolo");
}

// Both an absolute and a relative symbolic link must stay links after a write, with the new
// contents landing in the file they point to.
TEST(IniWrite, ASymbolicLinkIsWrittenThroughToItsTarget)
{
    test::TTempDir dir;
    const std::string target = dir.Write("dotfiles/lumina.ini", "[Keys]\nUp=W\n");
    for (const std::string& link : {dir.File("config/absolute.ini"), dir.File("config/relative.ini")}) {
        std::filesystem::create_directories(dir.File("config"));
        // The relative target "../dotfiles/lumina.ini" resolves from the link's own folder
        // "config", not from the working directory.
        std::filesystem::create_symlink(link.ends_with("absolute.ini") ? target : "../dotfiles/lumina.ini", link);
        TIniFile ini(link);
        ASSERT_TRUE(ini.Load());
        ini.WriteString("Lumina3", "RuntimePackagePath", "/rtp");
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << link;
        EXPECT_EQ(test::ReadText(target), "[Keys]\nUp=W\n\n[Lumina3]\nRuntimePackagePath=/rtp\n") << link;
        // Restores the target so the second link starts from the same contents.
        dir.Write("dotfiles/lumina.ini", "[Keys]\nUp=W\n");
    }
}

// When a parent of the settings file is an ordinary file, WriteString throws runtime_error. Its
// message starts with "cannot create the folder", then the folder path and ": "; the reason that
// follows is not checked.
TEST(IniWrite, AFolderThatCannotBeMadeIsNamed)
{
    test::TTempDir dir;
    dir.Write("config", "a file where the folder should be");
    TIniFile ini(dir.File("config") + "/lumina/lumina.ini");
    try {
        ini.WriteString("Lumina3", "RuntimePackagePath", "/rtp");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // rfind with position 0 returns 0 only when the text begins with the prefix, so this is a
        // starts-with test.
        EXPECT_EQ(std::string(e.what()).rfind("cannot create the folder " + dir.File("config") + "/lumina: ", 0), 0u)
            << e.what();
    }
}

}  // namespace
}  // namespace lumina
