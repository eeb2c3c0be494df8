// Interpreter command that opens the save screen.
#include "interpreter/LGD_Scripter.h"

#include "state/LGD_System.h"

namespace lumina {

// The save scene opens to save, not from the menu; the map interpreter stops after this line because
// the scene is no longer the field.
void TLcfgBaseScripter::CmdOpenSaveScene(const TScriptCommand&)
{
    world_.PrepareSaveScene();
    GameSystem->Scene = kSceneSaveFile;
}

}  // namespace lumina
