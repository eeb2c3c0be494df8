// Fixture event scripts and move routes.
#pragma once

#include "data/LD_Event.h"
#include "data/LD_MoveRoute.h"

#include <initializer_list>

namespace lumina {

// A script with every shape a line can take: no text and no arguments, an empty and a long text,
// Shift-JIS text, many arguments, negative and large arguments, nested indents, ending with code 0.
void SampleScript(TLcfEventScriptList& script);
// `lines` lines of message text and commands with a few arguments each, ending with code 0.
void BulkScript(TLcfEventScriptList& script, int lines, int seed);

// Appends commands without arguments (moves, turns, waits, through on and off) to a route, each code
// `times` times over before the next.
void AddMoves(TLcfMoveRoute& route, std::initializer_list<int32_t> codes, int times = 1);
// Appends a switch command (mrSwitchOn or mrSwitchOff) for switch `switchId`.
void AddSwitchMove(TLcfMoveRoute& route, int32_t code, int32_t switchId);

// A route with every command form: plain codes and the four codes with arguments.
void SampleRoute(TLcfMoveRoute& route);

}  // namespace lumina
