// Fixture event scripts and move routes.
#pragma once

#include "data/LD_Event.h"
#include "data/LD_MoveRoute.h"

namespace lumina {

// A script with every shape a line can take: no text and no arguments, an empty and a long text,
// Shift-JIS text, many arguments, negative and large arguments, nested indents, ending with code 0.
void SampleScript(TLcfEventScriptList& script);
// `lines` lines of message text and commands with a few arguments each, ending with code 0.
void BulkScript(TLcfEventScriptList& script, int lines, int seed);

// A route with every command form: plain codes and the four codes with arguments.
void SampleRoute(TLcfMoveRoute& route);

}  // namespace lumina
