// The command that opens the main menu.
#include "interpreter/LGD_Scripter.h"

#include "state/LGD_System.h"

namespace lumina {

void TLcfgBaseScripter::CmdOpenMenu(const TScriptCommand&)
{
    // The interpreter stops for this frame once the scene is no longer the field.
    GameSystem->Scene = kSceneMenu;
}

}  // namespace lumina
