// Interpreter commands on the map: teleports to a given place and to the place held in variables.
#include "interpreter/LGD_Scripter.h"

#include "state/LGD_System.h"

namespace lumina {

// Scheduled on the field; the map interpreter performs it at once, and after a change of map its frames
// keep running without owner events (the old map's events are gone).
void TLcfgBaseScripter::Teleport(int32_t mapId, int32_t x, int32_t y, int32_t facing)
{
    world_.ScheduleTeleport(mapId, x, y, facing);
    if (!TeleportsAtOnce()) return;
    const int32_t before = world_.HeroMapID();
    world_.PerformTeleport();
    if (mapId != before) ForgetOwners();
}

void TLcfgBaseScripter::CmdTeleport(const TScriptCommand& c)
{
    Teleport(c.Arg(0), c.Arg(1), c.Arg(2), c.Count() >= 4 ? c.Arg(3) : 0);
}

void TLcfgBaseScripter::CmdTeleportToVariables(const TScriptCommand& c)
{
    Teleport(GameSystem->GetVariable(c.Arg(0)), GameSystem->GetVariable(c.Arg(1)), GameSystem->GetVariable(c.Arg(2)),
             c.Count() >= 4 ? c.Arg(3) : 0);
}

}  // namespace lumina
