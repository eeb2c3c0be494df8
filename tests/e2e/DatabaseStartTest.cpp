// The player started on games whose database is valid, broken, cut short or missing.
#include "platform/AtomicFile.h"
#include "support/data/DatabaseBuilder.h"
#include "support/process/Subprocess.h"
#include "support/process/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>

namespace lumina {
namespace {

using test::TTempDir;

// Runs the player headless for a few frames on `game`, with settings and data folders of its own.
test::TProcessResult RunPlayer(const TTempDir& home, const std::string& game)
{
    // The dump path and the game folder go in as separate arguments after `--dump-state`.
    // PrivateHome gives the child an environment rooted at `home`, so runs never share settings.
    return test::RunProcess({LUMINA_BINARY, "--headless", "--frames", "5", "--dump-state", home.File("state.json"), game},
                            test::PrivateHome(home.Path()));
}

TEST(DatabaseStart, AGameWithItsDatabaseStarts)
{
    TTempDir home, game;
    WriteMinimalGame(game.Path(), SampleDatabase());
    const auto run = RunPlayer(home, game.Path());
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_THAT(test::ReadText(home.File("state.json")), testing::HasSubstr("\"frame\":5"));
}

TEST(DatabaseStart, TheDatabaseNameIsMatchedIgnoringCase)
{
    TTempDir home, game;
    WriteMinimalGame(game.Path(), SampleDatabase());
    // The file is renamed to a different mix of letter case, and the run must still exit 0, so
    // finding the database must not depend on exact case.
    ASSERT_EQ(::rename(game.File("LUMINA.ldb").c_str(), game.File("Lumina.LDB").c_str()), 0);
    const auto run = RunPlayer(home, game.Path());
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
}

// One way to spoil the database. `Break` gets the game folder after the minimal game is written,
// and `Message` must then appear in the player's standard error.
struct TBrokenCase {
    const char* Name;
    std::function<void(const std::string& dir)> Break;
    const char* Message;
};

TEST(DatabaseStart, ABrokenDatabaseEndsThePlayerWithItsMessage)
{
    // The bytes of a valid database are captured once. The "cut short" lambda holds them by
    // reference, so they must outlive the loop below.
    const std::vector<uint8_t> valid = SampleDatabase().Bytes();
    const TBrokenCase cases[] = {
        {"wrong signature",
         [](const std::string& dir) { WriteFileAtomically(dir + "LUMINA.ldb", std::string_view("\x0A" "DADIVEZIVT")); },
         "Dati invalidi."},
        {"cut short",
         [&](const std::string& dir) {
             // For a database of N bytes only N-3 are written, so reading runs out before the data
             // ends.
             WriteFileAtomically(dir + "LUMINA.ldb", std::span(valid).first(valid.size() - 3));
         },
         "Stream read error"},
        {"missing", [](const std::string& dir) { ::unlink((dir + "LUMINA.ldb").c_str()); }, "LUMINA.ldb"},
    };
    for (const TBrokenCase& c : cases) {
        // All cases share the same expectations, so the trace names which case failed.
        SCOPED_TRACE(c.Name);
        // Each case gets fresh folders, so a file that one case removed or damaged cannot affect
        // the next.
        TTempDir home, game;
        WriteMinimalGame(game.Path(), SampleDatabase());
        c.Break(game.Path());
        const auto run = RunPlayer(home, game.Path());
        // Exit code 1, unlike the 0 of the passing tests, marks a refused start. Standard error is
        // printed on failure.
        EXPECT_EQ(run.ExitCode, 1) << run.Err;
        EXPECT_THAT(run.Err, testing::HasSubstr(c.Message));
    }
}

}  // namespace
}  // namespace lumina
