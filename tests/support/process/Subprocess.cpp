// Child processes for tests.
#include "support/process/Subprocess.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lumina::test {

namespace {

// A normal exit yields its code (0–255) and death by a signal yields 128 + the signal, so SIGKILL
// (9) gives 137; any other status gives -1.
int DecodeStatus(int status)
{
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Runs only in the forked child: setenv overwrites, so `env` entries replace inherited variables
// and a later duplicate key wins; execvp searches PATH for argv[0], and if it returns the child
// leaves with 127 through _exit, which skips the exit handlers and stdio buffers copied from the
// test.
[[noreturn]] void ExecChild(const std::vector<std::string>& argv, const TEnvironment& env)
{
    for (const auto& [key, value] : env) ::setenv(key.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

}  // namespace

// `home` must end in '/' because the folders are built by appending, so "/tmp/h/" gives
// "/tmp/h/config"; DISPLAY and WAYLAND_DISPLAY are set to empty rather than removed.
TEnvironment PrivateHome(const std::string& home)
{
    return {{"HOME", home},
            {"XDG_CONFIG_HOME", home + "config"},
            {"XDG_DATA_HOME", home + "data"},
            {"DISPLAY", ""},
            {"WAYLAND_DISPLAY", ""}};
}

TProcessResult RunProcess(const std::vector<std::string>& argv, const TEnvironment& env)
{
    int outPipe[2], errPipe[2];
    // O_CLOEXEC keeps these pipe ends out of other children's programs, while dup2 onto 1 and 2 in
    // the child clears the flag on the copies so the program keeps them.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        // Standard input comes from /dev/null so a child that reads input sees end of file instead
        // of waiting; if the open fails, stdin stays inherited.
        int devnull = ::open("/dev/null", O_RDONLY);
        if (devnull >= 0) ::dup2(devnull, 0);
        ExecChild(argv, env);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    TProcessResult result;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    char buffer[4096];
    // Both pipes are drained together through poll, so a child that fills one pipe while the test
    // waits on the other cannot stall; end of file arrives only because the parent closed its
    // write ends above, and the loop ends once both pipes are closed or poll fails with anything
    // but EINTR.
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // POLLHUP and POLLERR also lead to a read, which returns 0 or -1 and closes that pipe;
            // a descriptor of -1 is ignored by poll.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? result.Out : result.Err).append(buffer, static_cast<size_t>(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    // The child is reaped only after its output is drained, retrying while waitpid is interrupted.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.ExitCode = DecodeStatus(status);
    return result;
}

// No redirection here: the child shares the test's standard input, output and error.
TChildProcess::TChildProcess(const std::vector<std::string>& argv, const TEnvironment& env)
{
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) ExecChild(argv, env);
}

// Reaping after SIGKILL leaves no zombie; a child already reaped is not signalled again.
TChildProcess::~TChildProcess()
{
    if (Running()) {
        ::kill(pid_, SIGKILL);
        Wait();
    }
}

// The decoded status is cached because a second waitpid on a reaped pid would fail; a normal exit
// or signal always decodes to 0 or more.
int TChildProcess::Wait()
{
    if (status_ >= 0 || pid_ < 0) return status_;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    status_ = DecodeStatus(status);
    return status_;
}

bool TChildProcess::Running()
{
    if (status_ >= 0 || pid_ < 0) return false;
    int status = 0;
    // A return equal to the pid means it has ended and the status is stored for Wait; 0 means
    // still running; an error reports not running without storing a status.
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        status_ = DecodeStatus(status);
        return false;
    }
    return r == 0;
}

// Walks PATH split on ':', skipping empty entries, and checks execute permission: "/usr/bin:/bin"
// tests "/usr/bin/Xvfb", then "/bin/Xvfb".
bool HaveProgram(const std::string& program)
{
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string p = path;
    size_t start = 0;
    // `<=` lets a trailing ':' produce one last empty entry; the npos break ends the walk after
    // the final entry.
    while (start <= p.size()) {
        const size_t end = p.find(':', start);
        const std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

}  // namespace lumina::test
