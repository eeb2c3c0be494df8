// Fixture event scripts and move routes.
#include "support/data/ScriptBuilder.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace lumina {

// Clears the list first, so a script that already had lines ends up with only these ten. The
// closing lines step the indent back down through 3, 3, 2, 1 and 0, ending with code 0.
void SampleScript(TLcfEventScriptList& script)
{
    const std::string longText(300, 'x');
    const std::string shiftJis = "\x83\x65\x83\x58\x83\x67";  // テスト
    std::vector<int32_t> many;
    // 200 arguments from -70000 up to 129000 in steps of 1000: i = 0 gives -70000 and i = 199
    // gives 129000.
    for (int32_t i = 0; i < 200; ++i) many.push_back(i * 1000 - 70000);
    // Includes both int32 limits. The lowest is written as -2147483647 - 1 because the literal
    // 2147483648 does not fit in int.
    const int32_t extremes[] = {0, -1, 127, 128, 16384, 2147483647, -2147483647 - 1};
    script.Clear();
    script.Add(10110, 0, "Hello", {});
    script.Add(20110, 0, "");
    script.Add(10110, 1, longText);
    script.Add(10110, 1, shiftJis, extremes);
    script.Add(11330, 2, "", many);
    script.Add(12010, 3, "", std::vector<int32_t>{0, 1, 5, -3});
    script.Add(10, 3, "");
    script.Add(0, 2, "");
    script.Add(0, 1, "");
    script.Add(0, 0, "");
}

// The loop writes lines - 1 lines and the end line makes `lines`; zero or negative gives an empty
// script. The indent holds for 7 lines and cycles 0 to 3 (i = 0..6 at 0, 7..13 at 1, 28 back at
// 0). Every third line is text, alternating codes by parity (i = 0 gives 10110, i = 3 gives
// 20110). The others get code 10000 + (i % 60) * 10 with 1 + i % 5 arguments: i = 1 gives 10010
// with {seed, 1}.
void BulkScript(TLcfEventScriptList& script, int lines, int seed)
{
    script.Clear();
    for (int i = 0; i + 1 < lines; ++i) {
        const int indent = (i / 7) % 4;
        if (i % 3 == 0) {
            script.Add(i % 2 ? 20110 : 10110, indent, fmt::format("Line {} of script {}: the road goes on", i, seed));
        } else {
            const int32_t args[] = {seed, i, -i, 100 + i % 50, 1};
            script.Add(10000 + (i % 60) * 10, indent, "", std::span<const int32_t>(args, static_cast<size_t>(1 + i % 5)));
        }
    }
    if (lines > 0) script.Add(0, 0, "");
}

// All copies of one code come before the next code: codes {1, 2} with times 2 give 1, 1, 2, 2. A
// times of zero or less appends nothing.
void AddMoves(TLcfMoveRoute& route, std::initializer_list<int32_t> codes, int times)
{
    for (int32_t code : codes)
        for (int i = 0; i < times; ++i) {
            TLcfMoveRouteItem& command = route.Commands.emplace_back();
            command.Code = code;
        }
}

void AddSwitchMove(TLcfMoveRoute& route, int32_t code, int32_t switchId)
{
    TLcfMoveRouteItem& command = route.Commands.emplace_back();
    command.Code = code;
    command.SwitchID = switchId;
}

// Clears first. Fields not named in a designated initialiser keep the item's defaults.
void SampleRoute(TLcfMoveRoute& route)
{
    route.Commands.clear();
    for (int32_t code : {0, 1, 2, 3, 11, 23, 31}) route.Commands.push_back({.Code = code});
    route.Commands.push_back({.Code = mrSwitchOn, .SwitchID = 5});
    route.Commands.push_back({.Code = mrSwitchOff, .SwitchID = 300});
    route.Commands.push_back({.Code = mrChangeGraphic, .CharSetName = "Hero2", .CharSetIndex = 7});
    route.Commands.push_back({.Code = mrChangeGraphic, .CharSetName = "", .CharSetIndex = 0});
    route.Commands.push_back(
        {.Code = mrPlaySound, .SoundName = "Door1", .Volume = 90, .Tempo = 110, .Balance = 20});
    route.Commands.push_back({.Code = 36});
    route.Repeat = false;
    route.SkipBlocked = true;
}

}  // namespace lumina
