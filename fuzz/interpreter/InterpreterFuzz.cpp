// A script from the input (after one byte of world settings) runs 30 frames as map event 1 in the map
// interpreter and in a parallel one, with common event 1 and the event's second page holding the same
// script: errors are expected and reset the interpreter; a crash, hang or huge allocation is a finding.
#include "data/LD_Event.h"
#include "data/StreamUtils.h"
#include "interpreter/LGD_Scripter.h"
#include "state/BattlerData.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "support/interpreter/TestWorld.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <span>

namespace {

using namespace lumina;

constexpr int kFrames = 30;
constexpr int kMaxLines = 256;
// Ranges of switches and variables are kept short so that a loop over them stays within the time a
// fuzzer allows per input (the interpreter itself allows up to the game state's limit).
constexpr int32_t kMaxRange = 4096;

struct TGame {
    TGame()
    {
        test::FillBattlerDatabase(database);
        players.ResetAll();
    }
    TDADIVEZIVTE database;
    TLcfgSystem system;
    TLcfgPlayer players;
    TLcfgPartyInfo party;
};

TGame& Game()
{
    static TGame game;
    return game;
}

void ShortenRanges(TLcfEventScriptList& script)
{
    for (int i = 0; i < script.Count(); ++i) {
        const TLcfEventScriptLine line = script.Line(i);
        if ((line.Code() == 10210 || line.Code() == 10220) && line.Arg(0) == 1) {
            const int64_t first = line.Arg(1);
            if (int64_t{line.Arg(2)} - first > kMaxRange) script.SetArg(i, 2, static_cast<int32_t>(first + kMaxRange));
        }
    }
}

template <class F>
void Guarded(TLcfgBaseScripter& scripter, F run)
{
    try {
        run();
    } catch (const std::exception&) {
        scripter.Clear();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    TGame& game = Game();
    GameSystem = &game.system;
    GamePlayer = &game.players;
    PartyInfo = &game.party;
    game.system.Clear();
    game.party.Clear();
    const uint8_t flags = data[0];

    TLcfEventScriptList script;
    try {
        script.Decode(std::span<const uint8_t>(data + 1, size - 1));
    } catch (const std::exception&) {
        return 0;
    }
    if (script.Count() > kMaxLines) return 0;
    ShortenRanges(script);

    test::TTestScripterWorld world;
    world.TestPlayOn = flags & 1;
    world.VehicleKind = (flags >> 1) & 3;
    world.HeroCount = (flags >> 3) & 1;
    test::TTestEvent& event = world.AddEvent(1, script);
    event.Pages[2] = script;
    event.StartPending = true;
    event.StartedByAction = flags & 0x10;
    world.AddCommonEvent(1, script, flags & 0x20);
    world.AddEvent(2, script);

    TLcfgScripter map(world);
    TLcfgRegularScripter parallel(world);
    parallel.Start(script, 2);
    for (int frame = 0; frame < kFrames; ++frame) {
        // Keys change every few frames; the message window shows now and then.
        world.Triggered = static_cast<TInputSet>((frame * 2654435761u) >> (flags >> 5)) & ((1u << kInputButtons) - 1);
        world.Pressed = world.Triggered;
        world.F10 = (flags & 0x40) && frame % 7 == 3;
        world.Showing = (flags & 0x80) && frame % 5 == 1;
        world.Closing = frame % 3;
        world.RoutesPending = frame % 4 == 0;
        world.Pool.clear();
        Guarded(map, [&] { map.RunFrame(); });
        Guarded(parallel, [&] { parallel.RunFrame(); });
        // The saved interpreter reads back as it was written.
        if (frame == kFrames / 2) {
            Guarded(map, [&] {
                const std::vector<uint8_t> bytes = map.SaveToBytes();
                test::TTestScripterWorld sameRevision;  // equal save counts: the chunks are kept
                TLcfgScripter copy(sameRevision);
                TMemoryStream stream(bytes);
                copy.LoadFromStream(stream);
                if (copy.SaveToBytes() != bytes) std::abort();
            });
        }
    }
    return 0;
}
