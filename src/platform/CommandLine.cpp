// Command-line parsing with CLI11.
#include "platform/CommandLine.h"

#include "platform/FileIndex.h"
#include "platform/Paths.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace lumina {

namespace {

const char kVersion[] = "lumina 0.1.0";

// Positions count from 1, and missing ones become empty strings. Setting position 4 with one
// keyword grows the list to four and sets the last.
void SetKeyword(std::vector<std::string>& keywords, size_t position, const std::string& value)
{
    if (keywords.size() < position) keywords.resize(position);
    keywords[position - 1] = value;
}

// "120:out.png" gives frame 120 and path "out.png". The split is at the first colon, so a path may
// hold colons; an empty frame or path is refused.
bool ParseShot(const std::string& spec, TScreenshotRequest& out)
{
    const auto colon = spec.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= spec.size()) return false;
    const std::string frame = spec.substr(0, colon);
    if (!std::all_of(frame.begin(), frame.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    // At most 15 digits keeps stoll within int64.
    if (frame.size() > 15) return false;
    out.Frame = std::stoll(frame);
    out.Path = spec.substr(colon + 1);
    return true;
}

// A whole number in min..max written in decimal digits (no sign, no spaces), or nothing.
std::optional<int64_t> ParseBounded(const std::string& text, int64_t min, int64_t max)
{
    // At most 18 digits keeps stoll from overflowing; range is checked afterwards.
    if (text.empty() || text.size() > 18 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int64_t v = std::stoll(text);
    if (v < min || v > max) return std::nullopt;
    return v;
}

// A number option read as text, so that a bad value gets one line naming what is allowed.
struct TNumberOption {
    const char* Name;
    const char* Allowed;
    int64_t Min;
    int64_t Max;
    std::string Text;
    std::optional<int64_t> Value;
};

TCommandLineResult Failure(const std::string& message)
{
    TCommandLineResult result;
    // Exit code 2 on every failure built here; Run stays false.
    result.ExitCode = 2;
    result.Message = "lumina: " + message + "\n";
    return result;
}

}  // namespace

TCommandLineResult ParseCommandLine(const std::vector<std::string>& args, const std::string& currentDir)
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
    std::vector<std::string> shots, outputShots, dumps;
    TNumberOption frames{"--frames", "a number of frames, 0 or more", 0, INT64_MAX / 2, {}, {}};
    TNumberOption scale{"--scale", "a factor from 1 to 8", 1, 8, {}, {}};
    TNumberOption seed{"--seed", "a number from 0 to 4294967295", 0, 4294967295, {}, {}};
    TNumberOption encoding{"--encoding", "932 or 1252", 932, 1252, {}, {}};

    // Every option takes exactly the values it names, so that the game directory after it stays a
    // positional word; repeatable options take one value per use.
    auto one = [](CLI::Option* option) { return option->expected(1)->allow_extra_args(false); };
    auto many = [](CLI::Option* option) {
        return option->expected(1)->allow_extra_args(false)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    };
    one(app.add_option("--game", gameDir, "The game directory")->check(CLI::ExistingDirectory));
    one(app.add_option("--rtp", o.RuntimePackage, "The run-time package folder for this run"));
    auto* windowFlag = app.add_flag("--window", window, "Start in a window");
    app.add_flag("--fullscreen", fullscreen, "Start on the full screen")->excludes(windowFlag);
    one(app.add_option("--scale", scale.Text, "Picture factor of the doubled screen (F5), 1 to 8"));
    app.add_flag("--test-play", testPlay, "Test play: the editor's test keys");
    app.add_flag("--hide-title", hideTitle, "Skip the title screen");
    app.add_option("--battle-test", battleTest, "Battle test: TROOP BACKDROP CONDITION TERRAIN")
        ->expected(4)
        ->allow_extra_args(false);
    app.add_flag("--headless", o.Headless, "No window, no audio device, no waiting between frames");
    app.add_flag("--check", o.Check,
                 "Load the game's data files, report each failure with its file, exit 0 only when all load");
    one(app.add_option("--frames", frames.Text, "End after N frames"));
    one(app.add_option("--input", o.InputScript, "Scripted input: lines 'FRAME: KEY, KEY'"));
    many(app.add_option("--screenshot", shots, "FRAME:PATH: the screen as presented at the end of FRAME, as PNG"));
    many(app.add_option("--output-shot", outputShots, "FRAME:PATH: the whole window or screen as shown, as PNG"));
    many(app.add_option("--dump-state", dumps,
                        "PATH: the run-time state as JSON at exit; FRAME:PATH: as it stands at the end of FRAME"));
    one(app.add_option("--seed", seed.Text, "Seed the random generator (0 to 4294967295)"));
    one(app.add_option("--encoding", encoding.Text, "Code page of the game's texts: 932 or 1252"));
    one(app.add_option("--audio-out", o.AudioOut, "Write the mixed audio output as a WAV file"));
    one(app.add_option("--soundfont", o.SoundFont, "General MIDI sound font (.sf2)")->check(CLI::ExistingFile));
    app.add_option("args", positionals, "[GAME_DIR] [KEYWORDS...]");

    // CLI11's vector form of parse takes the arguments in reverse order.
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

    // Numbers come in as text and are checked here, so a bad value names its allowed range.
    for (TNumberOption* option : {&frames, &scale, &seed, &encoding}) {
        if (option->Text.empty()) continue;
        option->Value = ParseBounded(option->Text, option->Min, option->Max);
        if (option == &encoding && option->Value && *option->Value != 932 && *option->Value != 1252)
            option->Value.reset();
        if (!option->Value)
            return Failure(std::string(option->Name) + " wants " + option->Allowed + ", got \"" + option->Text + "\"");
    }
    if (frames.Value) o.Frames = *frames.Value;
    if (scale.Value) o.Scale = static_cast<int>(*scale.Value);
    if (seed.Value) o.Seed = static_cast<uint32_t>(*seed.Value);
    if (encoding.Value) o.CodePage = static_cast<int>(*encoding.Value);

    const struct {
        const char* Name;
        const std::vector<std::string>& Specs;
        std::vector<TScreenshotRequest>& Requests;
    } shotOptions[] = {{"--screenshot", shots, o.Screenshots}, {"--output-shot", outputShots, o.OutputShots}};
    for (const auto& option : shotOptions) {
        for (const auto& spec : option.Specs) {
            TScreenshotRequest r;
            if (!ParseShot(spec, r))
                return Failure(std::string(option.Name) + " wants FRAME:PATH, got \"" + spec + "\"");
            option.Requests.push_back(r);
        }
    }
    // Each FRAME:PATH is a dump at that frame. The first plain path is the dump at exit, and a
    // second plain path or an empty one fails.
    for (const auto& spec : dumps) {
        TScreenshotRequest r;
        if (ParseShot(spec, r)) {
            o.StateDumps.push_back(r);
        } else if (o.DumpState.empty() && !spec.empty()) {
            o.DumpState = spec;
        } else {
            return Failure("--dump-state wants one PATH for the dump at exit and FRAME:PATH for the others, got \"" +
                           spec + "\"");
        }
    }

    // The game directory: --game, else a first positional word that is a directory, else the current
    // folder when it holds a game (every word is then a keyword).
    size_t first = 0;
    // A first positional directory is the game; the rest are keywords.
    if (gameDir.empty() && !positionals.empty() && IsDirectory(positionals[0])) {
        gameDir = positionals[0];
        first = 1;
    } else if (gameDir.empty() && !HoldsGame(currentDir)) {
        if (!positionals.empty()) return Failure("game directory not found: " + positionals[0]);
        return Failure("no game in the current folder; name its directory: lumina [OPTIONS] GAME_DIR [KEYWORDS...]");
    }
    o.GameDir = gameDir;
    o.Keywords.assign(positionals.begin() + static_cast<long>(first), positionals.end());

    // A battle test sets keyword 1 and keywords 4–7 from its four values, and outranks
    // --test-play.
    if (!battleTest.empty()) {
        SetKeyword(o.Keywords, 1, "BattleTest");
        for (size_t i = 0; i < 4; ++i) SetKeyword(o.Keywords, 4 + i, battleTest[i]);
    } else if (testPlay) {
        SetKeyword(o.Keywords, 1, "DADIVEZI");
    }
    if (hideTitle) SetKeyword(o.Keywords, 2, "HideTitle");
    if (window) SetKeyword(o.Keywords, 3, "Window");
    // Since --fullscreen excludes --window, only a "Window" given as a positional keyword is
    // turned into "FullScreen".
    if (fullscreen && o.Keywords.size() >= 3 && o.Keywords[2] == "Window") o.Keywords[2] = "FullScreen";
    result.Run = true;
    return result;
}

bool HoldsGame(const std::string& dir)
{
    // A folder holds a game when the file index finds LUMINA.ldb in it as a file, with names read
    // as code page 932.
    return FileIndex().Find(dir, "LUMINA.ldb", TFileIndex::TKind::File, 932).has_value();
}

}  // namespace lumina
