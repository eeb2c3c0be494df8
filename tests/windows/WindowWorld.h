// The globals a window reads (system graphic, game-system state, input, hooks), fresh for one test and
// cleared after it.
#pragma once

#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "state/LGD_System.h"
#include "support/system/SystemGraphicBuilder.h"
#include "windows/GameWindows.h"

namespace lumina {

class TWindowWorld {
public:
    TWindowWorld()
    {
        FillSystemGraphic(graphic);
        SystemGraphic = &graphic;
        GameSystem = &system;
        MultiInput = &input;
        WindowHooks = TWindowHooks{};
        MessageHooks = TMessageHooks{};
    }
    ~TWindowWorld()
    {
        SystemGraphic = nullptr;
        GameSystem = nullptr;
        MultiInput = nullptr;
        WindowHooks = TWindowHooks{};
        MessageHooks = TMessageHooks{};
    }
    TWindowWorld(const TWindowWorld&) = delete;
    TWindowWorld& operator=(const TWindowWorld&) = delete;

    TLcfSystemGraphic graphic{SharedFont(932)};
    TLcfgSystem system;
    TMultiInput input;
};

}  // namespace lumina
