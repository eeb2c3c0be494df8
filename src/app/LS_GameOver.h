// The game-over scene: the game-over picture until a key is pressed, then a restart of the game.
#pragma once

#include "app/LS_Base.h"
#include "graphics/DuvizaSheet.h"

namespace lumina {

class TLcfGameOverScene : public TLcfScene {
public:
    TLcfGameOverScene();

    void Reset() override;
    void Draw() override;
    // Set-up fades the picture in over 100 frames; then the decision or cancel key fades it out over
    // 100 frames and raises the reset request, which starts the game again at the title.
    void Update() override;

    bool Started = false;
    TDuvizaSheet PictureSheet;
};

}  // namespace lumina
