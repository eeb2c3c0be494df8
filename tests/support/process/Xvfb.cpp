// A private X server for tests.
#include "support/process/Xvfb.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace lumina::test {

TXvfb::TXvfb(int width, int height)
{
    if (!HaveProgram("Xvfb") || !HaveProgram("openbox")) {
        why_ = "Xvfb or openbox is not installed";
        return;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        why_ = "pipe failed";
        return;
    }
    // Xvfb writes its display number to the descriptor once it accepts connections.
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    server_ = std::make_unique<TChildProcess>(std::vector<std::string>{
        "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    // Bounded: a server that says nothing within 30 s counts as not started.
    while (::poll(&p, 1, 30000) > 0) {
        const ssize_t n = ::read(fds[0], &c, 1);
        if (n <= 0 || c == '\n') break;
        number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
        why_ = "Xvfb did not start";
        server_.reset();
        return;
    }
    const std::string display = ":" + number;
    manager_ = std::make_unique<TChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"},
                                               TEnvironment{{"DISPLAY", display}});
    // The manager is ready once it owns the screen's window-manager selection.
    for (int attempt = 0; attempt < 300; ++attempt) {
        const auto r = RunProcess({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, {{"DISPLAY", display}});
        if (r.ExitCode == 0 && r.Out.find("window id") != std::string::npos) {
            display_ = display;
            return;
        }
        if (!manager_->Running()) break;
    }
    why_ = "the window manager did not start";
}

TXvfb::~TXvfb()
{
    if (manager_ && manager_->Running()) {
        ::kill(manager_->Pid(), SIGTERM);
        manager_->Wait();
    }
    if (server_ && server_->Running()) {
        ::kill(server_->Pid(), SIGTERM);
        server_->Wait();
    }
}

}  // namespace lumina::test
