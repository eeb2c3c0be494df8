// The player started on games whose database is valid, broken, cut short or missing.
#include "platform/AtomicFile.h"
#include "support/data/DatabaseBuilder.h"
#include "support/data/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace lumina {
namespace {

struct TRun {
    int Status = -1;
    std::string Errors;
};

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the player headless for a few frames on `game`, with settings and data folders of its own.
TRun RunPlayer(const TTempDir& home, const std::string& game)
{
    const std::string errors = home.File("stderr.txt");
    const std::string dump = home.File("state.json");
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
        ::setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
        ::execl(LUMINA_BINARY, LUMINA_BINARY, "--headless", "--frames", "5", "--dump-state", dump.c_str(),
                game.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    TRun run;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.Status = WEXITSTATUS(status);
    run.Errors = ReadText(errors);
    return run;
}

TEST(DatabaseStart, AGameWithItsDatabaseStarts)
{
    TTempDir home, game;
    WriteMinimalGame(game.Path(), SampleDatabase());
    const TRun run = RunPlayer(home, game.Path());
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_THAT(ReadText(home.File("state.json")), testing::HasSubstr("\"frame\":5"));
}

TEST(DatabaseStart, TheDatabaseNameIsMatchedIgnoringCase)
{
    TTempDir home, game;
    WriteMinimalGame(game.Path(), SampleDatabase());
    ASSERT_EQ(::rename(game.File("LUMINA.ldb").c_str(), game.File("Lumina.LDB").c_str()), 0);
    const TRun run = RunPlayer(home, game.Path());
    EXPECT_EQ(run.Status, 0) << run.Errors;
}

struct TBrokenCase {
    const char* Name;
    std::function<void(const std::string& dir)> Break;
    const char* Message;
};

TEST(DatabaseStart, ABrokenDatabaseEndsThePlayerWithItsMessage)
{
    const std::vector<uint8_t> valid = SampleDatabase().Bytes();
    const TBrokenCase cases[] = {
        {"wrong signature",
         [](const std::string& dir) { WriteFileAtomically(dir + "LUMINA.ldb", std::string_view("\x0A" "DADIVEZIVT")); },
         "Dati invalidi."},
        {"cut short",
         [&](const std::string& dir) {
             WriteFileAtomically(dir + "LUMINA.ldb", std::span(valid).first(valid.size() - 3));
         },
         "Stream read error"},
        {"missing", [](const std::string& dir) { ::unlink((dir + "LUMINA.ldb").c_str()); }, "LUMINA.ldb"},
    };
    for (const TBrokenCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempDir home, game;
        WriteMinimalGame(game.Path(), SampleDatabase());
        c.Break(game.Path());
        const TRun run = RunPlayer(home, game.Path());
        EXPECT_NE(run.Status, 0);
        EXPECT_NE(run.Status, -1) << "the player did not end normally";
        EXPECT_THAT(run.Errors, testing::HasSubstr(c.Message));
    }
}

}  // namespace
}  // namespace lumina
