// The demo's event scripts in the village: the sign and the town clock.
#include "DemoScripts.h"

#include "DemoMaps.h"

#include "support/interpreter/ScriptWriter.h"

#include <stdexcept>
#include <string_view>

namespace lumina::demo {

namespace {

TLcfEventItem& Named(TLcfMap& map, std::string_view name)
{
    for (TLcfEventItem& event : map.MapEvents)
        if (event.Name == name) return event;
    throw std::logic_error("the village has no event named " + std::string(name));
}

}  // namespace

void AddVillageScripts(TLcfMap& village)
{
    // Read with the action key, the sign puts a lit lamp out and lights a dark one; the lamp-lighter
    // lights it again on her next round.
    TLcfEventPageItem& sign = Named(village, "Sign").Pages.ByID(1);
    sign.Script = test::TScriptWriter()
                      .If({0, kLampSwitch, 0})
                      .Switch(kLampSwitch, false)
                      .Var(kPutOutVariable, 1, 1)
                      .Else()
                      .Switch(kLampSwitch, true)
                      .Var(kLitVariable, 1, 1)
                      .EndIf()
                      .Finish();

    // The town clock: one second more every second, in its own parallel interpreter.
    TLcfEventItem& clock = village.MapEvents.Add(village.MapEvents.Count() + 1);
    clock.Name = "Town clock";
    clock.X = 0;
    clock.Y = 0;
    clock.Pages.Clear();
    TLcfEventPageItem& tick = clock.Pages.Add(1);
    tick.CharSetName.clear();
    tick.Trigger = 4;
    tick.Script = test::TScriptWriter().Wait(10).Var(kSecondsVariable, 1, 1).Finish();
}

void NameScriptVariables(TDatabaseBuilder& b)
{
    b.Variables().Add(kSecondsVariable).Name = "Seconds in the village";
    b.Variables().Add(kPutOutVariable).Name = "Lamp put out";
    b.Variables().Add(kLitVariable).Name = "Lamp lit by hand";
}

}  // namespace lumina::demo
