// The game-system state.
#include "state/LGD_System.h"

namespace lumina {

TLcfgSystem* GameSystem = nullptr;

void TLcfgSystem::Clear()
{
    Scene = 0;
    FrameCount = 0;
}

}  // namespace lumina
