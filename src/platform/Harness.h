// Scripted input for headless and test runs: "FRAME: KEY, KEY, ..." lines, keys by SDL name.
#pragma once

#include "platform/Events.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lumina {

struct TScriptStep {
    int64_t Frame = 0;
    std::vector<SDL_Scancode> Keys;  // exactly these are held from Frame on
};

// Throws std::runtime_error naming the line for a malformed line or an unknown key name.
std::vector<TScriptStep> ParseInputScript(std::string_view text);

// The script in the file at `path`; std::runtime_error naming the file when it cannot be read or parsed.
std::vector<TScriptStep> ReadInputScript(const std::string& path);

// Turns the steps into the key events that move the held set from one step to the next.
class TInputScript {
public:
    explicit TInputScript(std::vector<TScriptStep> steps);
    // Events for every step whose frame is at most `frame` and that has not been played yet.
    std::vector<TPlatformEvent> EventsUpTo(int64_t frame);

private:
    std::vector<TScriptStep> steps_;
    size_t next_ = 0;
    std::set<SDL_Scancode> held_;
};

}  // namespace lumina
