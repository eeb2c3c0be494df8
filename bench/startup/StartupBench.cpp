// The player's start as a new user meets it: the real binary, headless, from its start to the first
// frame of the title, and its peak resident memory; a game whose title plays no music and one whose
// title plays a MIDI song (which loads the sound font). Beside them, measured in the same run: the
// player's bare start (--version: loading its libraries) and a process that does nothing.
#include "data/DataBaseObj.h"
#include "support/audio/MidiWriter.h"
#include "support/data/DatabaseBuilder.h"
#include "support/process/TempDir.h"
#include "support/title/TitleFrames.h"
#include "support/title/TitleGame.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace lumina {
namespace {

struct TRunFigures {
    double Seconds = 0;
    double PeakMegabytes = 0;
    int Status = -1;
};

// Runs `argv` with its output sent to /dev/null; wall time and the child's peak resident memory.
TRunFigures RunMeasured(const std::vector<std::string>& argv, const std::string& home)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("HOME=", 0) == 0 || entry.rfind("XDG_", 0) == 0 || entry.rfind("DISPLAY=", 0) == 0) continue;
        env.push_back(entry);
    }
    env.push_back("HOME=" + home);
    env.push_back("XDG_CONFIG_HOME=" + home + "config");
    env.push_back("XDG_DATA_HOME=" + home + "data");
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    TRunFigures f;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            f.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            f.PeakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
        }
    }
    f.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return f;
}

// A game for the title; with `midiTitle` its title music is a short MIDI song.
void WriteStartupGame(const std::string& dir, bool midiTitle)
{
    TDatabaseBuilder database = test::TitleDatabase();
    if (midiTitle) {
        database.System().TitleMusic.FileName = "Theme";
        test::TMidiTrack t;
        t.Program(0, 0, 73);
        for (int i = 0; i < 8; ++i) t.NoteOn(0, 0, 69, 100).NoteOff(480, 0, 69);
        t.End();
        std::filesystem::create_directories(dir + "Music");
        const std::vector<uint8_t> song = test::MidiFile(480, {t});
        std::ofstream(dir + "Music/Theme.mid", std::ios::binary)
            .write(reinterpret_cast<const char*>(song.data()), static_cast<std::streamsize>(song.size()));
    }
    test::WriteTitleGame(dir, database);
}

// Argument 0: a title without music; 1: a MIDI title song. The run ends at the title's first frame
// (test play: no logo).
void BM_StartToTitle(benchmark::State& state)
{
    test::TTempDir game, home;
    WriteStartupGame(game.Path(), state.range(0) != 0);
    const int firstTitleFrame = test::kResetFrames + 1;
    const std::vector<std::string> argv{LUMINA_BINARY, "--headless", "--test-play", "--seed", "1", "--frames",
                                        std::to_string(firstTitleFrame), game.Path()};
    double peak = 0;
    for (auto _ : state) {
        const TRunFigures f = RunMeasured(argv, home.Path());
        if (f.Status != 0) {
            state.SkipWithError("the player failed");
            return;
        }
        state.SetIterationTime(f.Seconds);
        peak = std::max(peak, f.PeakMegabytes);
    }
    const TRunFigures bare = RunMeasured({LUMINA_BINARY, "--version"}, home.Path());
    const TRunFigures idle = RunMeasured({"/bin/true"}, home.Path());
    state.counters["peak_rss_MB"] = peak;
    state.counters["bare_start_ms"] = bare.Seconds * 1000;
    state.counters["bare_rss_MB"] = bare.PeakMegabytes;
    state.counters["idle_process_ms"] = idle.Seconds * 1000;
    state.SetLabel(state.range(0) ? "MIDI title song" : "no MIDI");
}
BENCHMARK(BM_StartToTitle)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace lumina
