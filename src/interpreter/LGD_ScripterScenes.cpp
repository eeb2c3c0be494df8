// Interpreter commands that hand control to another scene: the game over and the return to the title.
#include "interpreter/LGD_Scripter.h"

#include "audio/Harmony.h"
#include "state/LGD_System.h"

namespace lumina {

namespace {

// The game over fades the scene out as the screen transitions do.
constexpr double kGameOverFadeStep = 3;

}  // namespace

void TLcfgBaseScripter::CmdGameOver(const TScriptCommand&)
{
    GameSystem->PlayMusic(GameSystem->GetMusic(msGameOver));
    world_.FadeOutScene(kGameOverFadeStep);
    GameSystem->Scene = kSceneGameOver;
}

void TLcfgBaseScripter::CmdReturnToTitle(const TScriptCommand&)
{
    HarmonyStopMusic();
    HarmonyStopSounds();
    world_.RequestReset();
}

}  // namespace lumina
