// The interpreter tests' fixture: a fresh game state with the battler database, the test world and a map
// interpreter, and helpers that run a script as a map event.
#pragma once

#include "data/StreamUtils.h"
#include "interpreter/LGD_Scripter.h"
#include "platform/Random.h"
#include "state/BattlerData.h"
#include "state/LGD_System.h"
#include "support/interpreter/ScriptWriter.h"
#include "support/interpreter/TestWorld.h"
#include "support/process/GameFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace lumina::test {

class ScripterTest : public testing::Test {
protected:
    ScripterTest()
    {
        FillBattlerDatabase(database);
        state.Players().ResetAll();
        SeedRandom(7);
    }

    // Map event 1 runs `script` (started by the action key when `byAction`) for one frame.
    TTestEvent& StartEvent(const TScriptWriter& script, bool byAction = false, int32_t id = 1)
    {
        TTestEvent& e = world.AddEvent(id, script.Finish());
        e.StartPending = true;
        e.StartedByAction = byAction;
        return e;
    }
    TTestEvent& RunEvent(const TScriptWriter& script, bool byAction = false)
    {
        TTestEvent& e = StartEvent(script, byAction);
        map.RunFrame();
        return e;
    }
    // Runs one line (then the end line) as map event 1 for one frame.
    void RunLine(int32_t code, const std::vector<int32_t>& args, std::string_view text = {})
    {
        map.Clear();
        world.Events.clear();
        TLcfEventScriptList script;
        script.Add(code, 0, text, args);
        script.Add(0, 0, {});
        world.AddEvent(1, script).StartPending = true;
        map.RunFrame();
    }
    void RunFrames(int n)
    {
        for (int i = 0; i < n; ++i) map.RunFrame();
    }
    // The message of what `run` raises; empty when it raises nothing.
    template <class F>
    static std::string ErrorOf(F run)
    {
        try {
            run();
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }

    static int32_t Var(int n) { return GameSystem->GetVariable(n); }
    static bool Sw(int n) { return GameSystem->GetSwitch(n); }

    TGameFolders folders;
    TDADIVEZIVTE database;
    TLcfgSaveData state;
    TTestScripterWorld world;
    TLcfgScripter map{world};
};

}  // namespace lumina::test
