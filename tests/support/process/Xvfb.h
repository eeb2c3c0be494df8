// A private X server (Xvfb) with a window manager for tests of the real window; tests skip where
// none can start.
#pragma once

#include "support/process/Subprocess.h"

#include <memory>
#include <string>

namespace lumina::test {

class TXvfb {
public:
    // Starts Xvfb with one screen of the given size, and openbox on it (full screen needs a window
    // manager); Ok() tells whether both came up.
    TXvfb(int width = 1024, int height = 768);
    ~TXvfb();

    bool Ok() const { return !display_.empty(); }
    const std::string& Why() const { return why_; }
    // ":N", for DISPLAY.
    const std::string& Display() const { return display_; }
    TEnvironment Environment() const { return {{"DISPLAY", display_}}; }

private:
    std::unique_ptr<TChildProcess> server_;
    std::unique_ptr<TChildProcess> manager_;
    std::string display_;
    std::string why_;
};

}  // namespace lumina::test
