// The base of every scene: its two snapshot boards and the frame, fade and flash operations.
#pragma once

#include "graphics/DuvizaSheet.h"

namespace lumina {

class TLcfScene {
public:
    TLcfScene();
    virtual ~TLcfScene() = default;
    TLcfScene(const TLcfScene&) = delete;
    TLcfScene& operator=(const TLcfScene&) = delete;

    // Back to the initial state; the base clears both boards to black.
    virtual void Reset();
    // Composes the whole scene into the screen board.
    virtual void Draw() = 0;
    // One frame of the scene's logic.
    virtual void Update() = 0;

    // Draws and presents unless the loop is late by half of MaxLag or more; then waits for the frame.
    void RefreshFrame();
    // Brightness toward 100 (FadeIn) or 0 (FadeOut) by `step` units a frame.
    void FadeIn(double step);
    void FadeOut(double step);
    // Two white flashes fading to normal, as before a battle.
    void Flash();

    TDuvizaBoard FromBoard;  // the screen before a transition
    TDuvizaBoard ToBoard;    // the picture a transition leads to

protected:
    void DrawAndPresent();
    // Keys pressed during a fade or transition do not act as new presses afterwards.
    void ClearInput();
};

}  // namespace lumina
