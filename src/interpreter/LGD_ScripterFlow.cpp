// Interpreter commands that steer a script: branches and cases, labels and jumps, loops and breaks, calls,
// ends, erasing the own event, comments, waits and key input.
#include "interpreter/LGD_Scripter.h"

#include "state/LGD_System.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace lumina {

void TLcfgBaseScripter::CmdNothing(const TScriptCommand&) {}

void TLcfgBaseScripter::CmdEndScript(const TScriptCommand&) { EndFrame(); }

void TLcfgBaseScripter::CmdCallCommonEvent(const TScriptCommand& c) { CallCommonEvent(c.Arg(0)); }

// Stores the outcome in the slot of the line's indent: 0 enters the body (the slot then says 255, a body
// was entered), anything else continues at the next line of the same indent (else, case or end marker).
void TLcfgBaseScripter::EnterBranch(const TScriptCommand& c, uint8_t result)
{
    // Each indent has its own slot. Later else and case lines at this indent read the slot. A
    // false branch stores 1 and skips to the else, which sees 1 and enters. A true branch stores
    // 255, so that else skips.
    uint8_t& slot = TopFrame().BranchSlot(c.Indent);
    if (result == 0) {
        slot = 255;
    } else {
        slot = result;
        SkipToSameIndent(c.Indent);
    }
}

void TLcfgBaseScripter::CmdBranch(const TScriptCommand& c) { EnterBranch(c, Condition(c) ? 0 : 1); }

void TLcfgBaseScripter::CmdElse(const TScriptCommand& c)
{
    uint8_t& slot = TopFrame().BranchSlot(c.Indent);
    // Only a slot of 1 enters the else body. Otherwise execution skips to the next line of this
    // indent.
    if (slot == 1)
        slot = 255;
    else
        SkipToSameIndent(c.Indent);
}

void TLcfgBaseScripter::CmdCase(const TScriptCommand& c)
{
    // Code 20140 matches the number in its own arg 0, codes 20711/20721/20731 match 1, and 20712
    // matches 2. Every other code matches 0.
    int32_t match = 0;
    switch (c.Code) {
    case 20140: match = c.Arg(0); break;
    case 20711: case 20721: case 20731: match = 1; break;
    case 20712: match = 2; break;
    default: match = 0; break;
    }
    uint8_t& slot = TopFrame().BranchSlot(c.Indent);
    // A matched case sets the slot to 255, so later cases at this indent compare against 255.
    if (slot == match)
        slot = 255;
    else
        SkipToSameIndent(c.Indent);
}

void TLcfgBaseScripter::CmdJump(const TScriptCommand& c)
{
    TLcfgScriptData& frame = TopFrame();
    const TLcfEventScriptList& script = frame.Script;
    // Scans from the top, so the first label line with the same arg 0 wins. With no match,
    // LineIndex is unchanged and execution continues after the jump.
    for (int i = 0; i < script.Count(); ++i) {
        const TLcfEventScriptLine line = script.Line(i);
        if (line.Code() == 12110 && line.Arg(0) == c.Arg(0)) {
            frame.LineIndex = i + 1;
            return;
        }
    }
}

void TLcfgBaseScripter::CmdLoopEnd(const TScriptCommand& c)
{
    TLcfgScriptData& frame = TopFrame();
    // Searches backwards for the nearest loop start at the same indent and resumes after it. If
    // none is found, execution simply continues.
    for (int i = c.LineNumber - 1; i >= 0; --i) {
        const TLcfEventScriptLine line = frame.Script.Line(i);
        if (line.Code() == 12210 && line.Indent() == c.Indent) {
            frame.LineIndex = i + 1;
            return;
        }
    }
}

// Continues after the next loop end at any indent; an end-of-script line met first becomes the next line.
void TLcfgBaseScripter::CmdBreak(const TScriptCommand&)
{
    TLcfgScriptData& frame = TopFrame();
    for (int i = frame.LineIndex;; ++i) {
        const int32_t code = frame.Script.Line(i).Code();  // past the end: the list's index error
        if (code == 22210) {
            frame.LineIndex = i + 1;
            return;
        }
        // The end line becomes the next line, not skipped, so the script ends there normally.
        if (code == 0) {
            frame.LineIndex = i;
            return;
        }
    }
}

void TLcfgBaseScripter::CmdEraseEvent(const TScriptCommand&)
{
    // An owner of 0 marks a frame pushed without a map event, such as a common event, so nothing
    // is erased.
    if (const int32_t owner = TopFrame().OwnerEventID; owner != 0) world_.EraseEvent(owner);
}

void TLcfgBaseScripter::CmdCallEvent(const TScriptCommand& c)
{
    // Checked before pushing, so runaway recursive calls throw kCallLimit instead of growing the
    // frame stack.
    if (Frames.Count() > kMaxFrames) throw std::runtime_error(kCallLimit);
    if (c.Arg(0) == 0) {
        PushFrame(world_.CommonEventScript(c.Arg(1)), 0, TScriptSource::CommonEvent, c.Arg(1), 0);
        return;
    }
    int32_t event = 0;
    int32_t page = 0;
    if (c.Arg(0) == 1) {
        // 10005 selects the event that owns the current frame.
        event = c.Arg(1) == 10005 ? TopFrame().OwnerEventID : c.Arg(1);
        page = c.Arg(2);
    } else {
        event = GameSystem->GetVariable(c.Arg(1));
        page = GameSystem->GetVariable(c.Arg(2));
    }
    PushFrame(world_.EventPageScript(event, page), event, TScriptSource::MapEvent, event, page);
}

void TLcfgBaseScripter::CmdComment(const TScriptCommand&)
{
    TLcfgScriptData& frame = TopFrame();
    // Skips the continuation lines (code 22410) of this comment, stopping at the end of the
    // script.
    while (frame.LineIndex < frame.Script.Count() && frame.Script.Line(frame.LineIndex).Code() == 22410)
        ++frame.LineIndex;
}

void TLcfgBaseScripter::CmdWait(const TScriptCommand& c)
{
    // A nonzero second argument waits for the decision key instead of a time. A command with one
    // argument is always a timed wait.
    if (c.Count() >= 2 && c.Arg(1) != 0) {
        WaitingForDecision = true;
        world_.UpdateInput();
        return;
    }
    // Tenths of a second; at least one frame, at most what the field holds.
    const int64_t frames = std::max<int64_t>(1, int64_t{c.Arg(0)} * 6);
    // Arg 5 gives 30 frames, and 0 or negative gives 1.
    WaitFrames = static_cast<int32_t>(std::min<int64_t>(frames, std::numeric_limits<int32_t>::max()));
}

void TLcfgBaseScripter::CmdKeyInput(const TScriptCommand& c)
{
    const int count = c.Count();
    auto flag = [&c](int i) { return c.Arg(i) != 0; };
    KeyVariable = c.Arg(0);
    KeyDirections = flag(2);
    KeyDecision = flag(3);
    KeyCancel = flag(4);
    KeyNumbers = KeyOperators = KeyShift = KeyDown = KeyLeft = KeyRight = KeyUp = KeyTiming = false;
    TimingVariable = 0;
    auto numbersAndTiming = [&] {
        KeyNumbers = flag(5);
        KeyOperators = flag(6);
        TimingVariable = c.Arg(7);
        KeyTiming = flag(8);
    };
    auto singles = [&](int first) {
        KeyDirections = false;
        KeyShift = flag(first);
        KeyDown = flag(first + 1);
        KeyLeft = flag(first + 2);
        KeyRight = flag(first + 3);
        KeyUp = flag(first + 4);
    };
    // The argument count selects the layout. 6–9 args add numbers, operators and timing. 10 args
    // add the single direction keys from arg 5. 11 or more add both, with the single keys from arg
    // 9.
    if (count >= 6 && count <= 9) {
        numbersAndTiming();
    } else if (count == 10) {
        singles(5);
    } else if (count >= 11) {
        numbersAndTiming();
        singles(9);
    }
    // Choosing all four single directions is stored as the directions flag.
    if (count > 5 && KeyDown && KeyLeft && KeyRight && KeyUp) {
        KeyDown = KeyLeft = KeyRight = KeyUp = false;
        KeyDirections = true;
    }
    if (KeyTiming) KeyCounter = 0;
    // A nonzero low byte of arg 1 waits for a key. Otherwise the current key code is stored in
    // KeyVariable at once, and the pages are refreshed.
    if ((c.Arg(1) & 0xFF) != 0) {
        WaitingForKey = true;
        world_.UpdateInput();
    } else {
        SetVariableRefresh(KeyVariable, KeyCode(false));
    }
}

}  // namespace lumina
