// Writes the seed scripts of the interpreter fuzz target into the folder given: a settings byte, then a
// packed script.
#include "platform/AtomicFile.h"
#include "support/data/SeedMain.h"
#include "support/interpreter/ScriptWriter.h"

#include <string>
#include <vector>

namespace {

using lumina::test::TScriptWriter;

// The output matches what the interpreter fuzz target reads: data[0] becomes its world settings,
// and the rest is decoded as the script.
void Write(const std::string& path, uint8_t flags, const TScriptWriter& script)
{
    std::vector<uint8_t> bytes{flags};
    const std::vector<uint8_t> packed = script.FinishBytes();
    bytes.insert(bytes.end(), packed.begin(), packed.end());
    lumina::WriteFileAtomically(path, bytes);
}

}  // namespace

int main(int argc, char** argv)
{
    return lumina::SeedMain(argc, argv, [](const std::string& dir) {
        TScriptWriter flow;
        flow.Label(1).Var(1, 1, 1);
        flow.If({1, 1, 0, 5, 4}).Jump(1).Else().Add(12220).EndIf();
        flow.Loop().Var(2, 1, 1).If({1, 2, 0, 3, 1}).Break().EndIf().EndLoop();
        flow.Begin(20140, {0}).Var(3, 0, 1).Next(20140, {1}).End(20141);
        flow.Add(12410).Add(22410).Add(12320);
        // 0x10 sets only StartedByAction in the fuzz target, and the key pattern's shift is 0.
        Write(dir + "flow.script", 0x10, flow);

        TScriptWriter calls;
        calls.Add(12330, {1, 10005, 2}).Add(1005, {1}).Add(12330, {2, 1, 2}).Add(12310);
        // 0x20 sets the common event's flag and shifts the key pattern by 1.
        Write(dir + "calls.script", 0x20, calls);

        TScriptWriter waits;
        waits.Wait(1).Add(11410, {0, 1}).Add(11610, {2, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1, 1, 1, 1});
        waits.Add(11610, {4, 0, 1, 0, 0, 0, 0, 0, 0, 1});
        // 0x41 turns on TestPlayOn and F10, which fires on frames 3, 10, 17 and 24, and the key
        // shift is 2.
        Write(dir + "waits.script", 0x41, waits);

        TScriptWriter data;
        // ShortenRanges rewrites a line only if its code is 10210 or 10220, its first argument is
        // 1 and its third argument exceeds the second by more than 4096. Here 9 - 1 = 8, so this
        // seed reaches the interpreter unchanged.
        data.Add(10210, {1, 1, 9, 2}).Add(10220, {1, 1, 5, 3, 3, -9, 9}).Add(10220, {0, 2, 0, 4, 6, 10001, 3});
        data.Add(10220, {2, 1, 0, 5, 5, 1, 4}).If({5, 1, 1}).EndIf().If({6, 10005, 2}).EndIf();
        data.Add(10810, {2, 3, 4, 1}).Add(10830, {1, 2, 3});
        // 0x8A gives VehicleKind 1 and HeroCount 1, turns on Showing on frames 1, 6, 11 and so on,
        // and sets a key shift of 4.
        Write(dir + "data.script", 0x8A, data);
    });
}
