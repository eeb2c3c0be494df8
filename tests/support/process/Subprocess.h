// Runs a program from a test and captures its exit status and output.
#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace lumina::test {

struct TProcessResult {
    int ExitCode = -1;  // the exit status, or 128 + signal number
    std::string Out;
    std::string Err;
};

using TEnvironment = std::vector<std::pair<std::string, std::string>>;

// Settings and data folders below `home` (a folder ending in '/') and no display, so that a run of the
// player reads and writes no real settings and opens no window.
TEnvironment PrivateHome(const std::string& home);

// Runs argv[0] (searched in PATH) with the current environment plus `env`; waits for the end.
TProcessResult RunProcess(const std::vector<std::string>& argv, const TEnvironment& env = {});

// A program running beside the test; killed when the object goes away if it is still running.
class TChildProcess {
public:
    TChildProcess(const std::vector<std::string>& argv, const TEnvironment& env = {});
    ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // Waits for the end; the exit status (128 + signal for a signal).
    int Wait();
    bool Running();

private:
    pid_t pid_ = -1;
    int status_ = -1;
};

// True when `program` is found in PATH.
bool HaveProgram(const std::string& program);

}  // namespace lumina::test
