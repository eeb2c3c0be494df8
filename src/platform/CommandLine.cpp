// Command-line parsing with CLI11.
#include "platform/CommandLine.h"

#include "platform/Paths.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace lumina {

namespace {

const char kVersion[] = "lumina 0.1.0";

void SetKeyword(std::vector<std::string>& keywords, size_t position, const std::string& value)
{
    if (keywords.size() < position) keywords.resize(position);
    keywords[position - 1] = value;
}

bool ParseShot(const std::string& spec, TScreenshotRequest& out)
{
    const auto colon = spec.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= spec.size()) return false;
    const std::string frame = spec.substr(0, colon);
    if (!std::all_of(frame.begin(), frame.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    if (frame.size() > 15) return false;
    out.Frame = std::stoll(frame);
    out.Path = spec.substr(colon + 1);
    return true;
}

}  // namespace

TCommandLineResult ParseCommandLine(const std::vector<std::string>& args)
{
    TCommandLineResult result;
    TLaunchOptions& o = result.Options;

    CLI::App app{"Lumina: a player for tile-based role-playing games.", "lumina"};
    app.set_version_flag("--version", kVersion);
    app.footer(
        "KEYWORDS by position: 1 \"BattleTest\" or \"DADIVEZI\" (test play), 2 \"HideTitle\", 3 \"Window\",\n"
        "4-7 the battle-test troop, backdrop switch, condition and terrain.");

    std::vector<std::string> positionals;
    std::string gameDir;
    bool window = false, fullscreen = false, testPlay = false, hideTitle = false;
    std::vector<std::string> battleTest;
    std::vector<std::string> shots, outputShots;
    int64_t seed = -1;
    int codePage = 0;

    app.add_option("--game", gameDir, "The game directory")->check(CLI::ExistingDirectory);
    app.add_option("--rtp", o.RuntimePackage, "The run-time package folder for this run");
    auto* windowFlag = app.add_flag("--window", window, "Start in a window");
    app.add_flag("--fullscreen", fullscreen, "Start on the full screen")->excludes(windowFlag);
    app.add_option("--scale", o.Scale, "Picture factor of the doubled screen (F5)")->check(CLI::Range(1, 8));
    app.add_flag("--test-play", testPlay, "Test play: the editor's test keys");
    app.add_flag("--hide-title", hideTitle, "Skip the title screen");
    app.add_option("--battle-test", battleTest, "Battle test: TROOP BACKDROP CONDITION TERRAIN")->expected(4);
    app.add_flag("--headless", o.Headless, "No window, no audio device, no waiting between frames");
    app.add_flag("--check", o.Check,
                 "Load the game's data files, report each failure with its file, exit 0 only when all load");
    app.add_option("--frames", o.Frames, "End after N frames")->check(CLI::NonNegativeNumber);
    app.add_option("--input", o.InputScript, "Scripted input: lines 'FRAME: KEY, KEY'")->check(CLI::ExistingFile);
    app.add_option("--screenshot", shots, "FRAME:PATH: the screen as presented at the end of FRAME, as PNG");
    app.add_option("--output-shot", outputShots, "FRAME:PATH: the whole window or screen as shown, as PNG");
    app.add_option("--dump-state", o.DumpState, "Write the run-time state as JSON at exit");
    app.add_option("--seed", seed, "Seed the random generator")->check(CLI::Range(int64_t{0}, int64_t{4294967295}));
    app.add_option("--encoding", codePage, "Code page of the game's texts: 932 or 1252")
        ->check(CLI::IsMember({932, 1252}));
    app.add_option("--audio-out", o.AudioOut, "Write the mixed audio output as a WAV file");
    app.add_option("--soundfont", o.SoundFont, "General MIDI sound font (.sf2)")->check(CLI::ExistingFile);
    app.add_option("args", positionals, "[GAME_DIR] [KEYWORDS...]");

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        result.Message = app.help();
        return result;
    } catch (const CLI::CallForVersion&) {
        result.Message = std::string(kVersion) + "\n";
        return result;
    } catch (const CLI::ParseError& e) {
        result.ExitCode = 2;
        result.Message = std::string("lumina: ") + e.what() + "\nRun with --help for the options.\n";
        return result;
    }

    for (const auto& spec : shots) {
        TScreenshotRequest r;
        if (!ParseShot(spec, r)) {
            result.ExitCode = 2;
            result.Message = "lumina: --screenshot wants FRAME:PATH, got \"" + spec + "\"\n";
            return result;
        }
        o.Screenshots.push_back(r);
    }
    for (const auto& spec : outputShots) {
        TScreenshotRequest r;
        if (!ParseShot(spec, r)) {
            result.ExitCode = 2;
            result.Message = "lumina: --output-shot wants FRAME:PATH, got \"" + spec + "\"\n";
            return result;
        }
        o.OutputShots.push_back(r);
    }

    // The first positional is the game directory when it names one (and --game did not).
    size_t first = 0;
    if (gameDir.empty() && !positionals.empty() && IsDirectory(positionals[0])) {
        gameDir = positionals[0];
        first = 1;
    } else if (gameDir.empty() && !positionals.empty() &&
               (positionals[0].find('/') != std::string::npos ||
                (positionals.size() == 1 && positionals[0] != "BattleTest" && positionals[0] != "DADIVEZI" &&
                 !positionals[0].empty()))) {
        result.ExitCode = 2;
        result.Message = "lumina: game directory not found: " + positionals[0] + "\n";
        return result;
    }
    o.GameDir = gameDir;
    o.Keywords.assign(positionals.begin() + static_cast<long>(first), positionals.end());

    if (!battleTest.empty()) {
        SetKeyword(o.Keywords, 1, "BattleTest");
        for (size_t i = 0; i < 4; ++i) SetKeyword(o.Keywords, 4 + i, battleTest[i]);
    } else if (testPlay) {
        SetKeyword(o.Keywords, 1, "DADIVEZI");
    }
    if (hideTitle) SetKeyword(o.Keywords, 2, "HideTitle");
    if (window) SetKeyword(o.Keywords, 3, "Window");
    if (fullscreen && o.Keywords.size() >= 3 && o.Keywords[2] == "Window") o.Keywords[2] = "FullScreen";
    if (seed >= 0) o.Seed = static_cast<uint32_t>(seed);
    if (codePage != 0) o.CodePage = codePage;
    result.Run = true;
    return result;
}

}  // namespace lumina
