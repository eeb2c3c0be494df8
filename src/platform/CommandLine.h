// The command line: the game directory, the positional keywords and the options of the player.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumina {

// An output written at the end of one frame: a screenshot or a state dump.
struct TScreenshotRequest {
    int64_t Frame = 0;
    std::string Path;
};

struct TLaunchOptions {
    std::string GameDir;                 // as given; empty: the current directory
    std::vector<std::string> Keywords;   // positional keywords after the options are folded in
    std::string RuntimePackage;          // --rtp
    int Scale = 2;                       // picture factor of the zoomed screen
    bool Headless = false;
    bool Check = false;                  // load the game's files and report what fails; no window
    int64_t Frames = -1;                 // -1: no limit
    std::string InputScript;
    std::vector<TScreenshotRequest> Screenshots;
    std::vector<TScreenshotRequest> OutputShots;  // the whole window or screen, as shown
    std::string DumpState;               // --dump-state PATH: the state at exit
    std::vector<TScreenshotRequest> StateDumps;  // --dump-state FRAME:PATH
    std::optional<uint32_t> Seed;
    std::optional<int> CodePage;
    std::string AudioOut;                // --audio-out: the mixed output as a WAV file
    std::string SoundFont;               // --soundfont: the General MIDI sound font
};

struct TCommandLineResult {
    bool Run = false;       // false: print Message and exit with ExitCode
    int ExitCode = 0;
    std::string Message;
    TLaunchOptions Options;
};

// Parses the arguments (without the program name). A first positional word that names a directory is
// the game directory; otherwise, when `currentDir` (empty: the current folder) holds a game, every
// positional word is a keyword; otherwise the first word names a game directory that does not exist.
TCommandLineResult ParseCommandLine(const std::vector<std::string>& args, const std::string& currentDir = {});

// True when the folder (empty: the current one) holds a game's database file.
bool HoldsGame(const std::string& dir);

}  // namespace lumina
