// Scripted input.
#include "platform/Harness.h"

#include "platform/AtomicFile.h"

#include <SDL_keyboard.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>

namespace lumina {

namespace {

// Carriage returns are trimmed too, so files with CRLF line ends parse like LF ones.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

// Each non-empty line is "FRAME: KEY, KEY, ...", and '#' starts a comment. Frames are non-negative
// and never decrease. Errors name the 1-based line. For example, "10: Return, Left # go" yields
// frame 10 with the keys Return and Left.
std::vector<TScriptStep> ParseInputScript(std::string_view text)
{
    std::vector<TScriptStep> steps;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // After a last line without a newline, pos passes the text's size and the loop ends.
        pos = end + 1;
        ++lineNumber;
        if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;
        auto fail = [&](const std::string& why) {
            return std::runtime_error("input script line " + std::to_string(lineNumber) + ": " + why);
        };
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) throw fail("expected 'FRAME: KEY, KEY, ...'");
        const std::string_view frameText = Trim(line.substr(0, colon));
        TScriptStep step;
        // The whole trimmed text must be consumed, so "12x" fails; "-1" parses but is rejected by
        // the sign check.
        const auto [ptr, ec] = std::from_chars(frameText.data(), frameText.data() + frameText.size(), step.Frame);
        if (ec != std::errc() || ptr != frameText.data() + frameText.size() || step.Frame < 0)
            throw fail("bad frame number \"" + std::string(frameText) + "\"");
        // Equal frames are allowed; such steps are applied in file order.
        if (!steps.empty() && step.Frame < steps.back().Frame) throw fail("frames must not go backwards");
        std::string_view rest = line.substr(colon + 1);
        // Empty entries are skipped, so "1: A,,B" gives A and B. A bare "5:" gives a step with no
        // keys, which releases everything at that frame.
        while (!Trim(rest).empty()) {
            const auto comma = rest.find(',');
            const std::string name(Trim(rest.substr(0, comma)));
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
            if (name.empty()) continue;
            const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
            if (code == SDL_SCANCODE_UNKNOWN) throw fail("unknown key \"" + name + "\"");
            step.Keys.push_back(code);
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

std::vector<TScriptStep> ReadInputScript(const std::string& path)
{
    std::vector<uint8_t> bytes;
    try {
        // Scripts are read up to 16 MiB (16 << 20 bytes).
        bytes = ReadFileBytes(path, 16u << 20);
    } catch (const EFOpenError& e) {
        throw std::runtime_error(std::string("input script: ") + e.what());
    }
    try {
        return ParseInputScript(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

TInputScript::TInputScript(std::vector<TScriptStep> steps) : steps_(std::move(steps)) {}

// Applies, once each and in order, every step whose frame is at or before `frame`. Each step is
// the full set of keys held from then on. Keys held before but missing get KeyUp, and new ones get
// KeyDown. With A held, a step {A, B} emits only KeyDown for B.
std::vector<TPlatformEvent> TInputScript::EventsUpTo(int64_t frame)
{
    std::vector<TPlatformEvent> events;
    while (next_ < steps_.size() && steps_[next_].Frame <= frame) {
        const auto& keys = steps_[next_].Keys;
        const std::set<SDL_Scancode> wanted(keys.begin(), keys.end());
        // The last field of every event from this step is set when either Alt key is among the
        // step's keys.
        const bool alt = wanted.count(SDL_SCANCODE_LALT) || wanted.count(SDL_SCANCODE_RALT);
        for (auto code : held_)
            if (!wanted.count(code)) events.push_back({TEventKind::KeyUp, code, false, alt});
        for (auto code : keys)
            if (!held_.count(code)) {
                events.push_back({TEventKind::KeyDown, code, false, alt});
                // Inserting here means a key listed twice in one step gets a single KeyDown.
                held_.insert(code);
            }
        held_ = wanted;
        ++next_;
    }
    return events;
}

}  // namespace lumina
