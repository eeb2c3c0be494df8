// Crash-safe writes: new and replaced files, no temporary file left behind, failures naming the file.
#include "platform/AtomicFile.h"
#include "support/process/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace lumina {
namespace {

size_t EntryCount(const std::string& folder)
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

TEST(AtomicFile, WritesAndReplacesLeavingOnlyTheFile)
{
    test::TTempDir dir;
    const std::string path = dir.File("a.dat");
    for (const std::string text : {"first", "", "the second, longer text"}) {
        WriteFileAtomically(path, text);
        EXPECT_EQ(test::ReadText(path), text);
        EXPECT_EQ(EntryCount(dir.Path()), 1u);
    }
    const auto perms = std::filesystem::status(path).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms(0644));
}

TEST(AtomicFile, AFailureNamesTheFileAndKeepsTheOldOne)
{
    test::TTempDir dir;
    const std::string missing = dir.File("none/a.dat");
    std::filesystem::remove_all(dir.File("none"));
    try {
        WriteFileAtomically(missing, std::string_view("x"));
        ADD_FAILURE() << "a write into a missing folder succeeded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    // A folder in the file's place: the rename fails, the folder stays and no temporary file remains.
    const std::string taken = dir.File("taken");
    std::filesystem::create_directories(taken + "/inside");
    EXPECT_THROW(WriteFileAtomically(taken, std::string_view("x")), std::runtime_error);
    EXPECT_TRUE(std::filesystem::is_directory(taken));
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

}  // namespace
}  // namespace lumina
