// The base of every scene: its two snapshot boards, the frame, fade and flash operations, and the
// screen transitions.
#pragma once

#include "graphics/DuvizaSheet.h"
#include "platform/Geometry.h"

#include <functional>
#include <vector>

namespace lumina {

// Kinds of transition.
constexpr int kTransitionFade = 0;
constexpr int kTransitionZoom = 16;
constexpr int kTransitionInstant = 19;
constexpr int kTransitionNone = 20;

// The hero's screen position for the zoom transition: the x of the centre and the y of the bottom of
// its tile. Set by the field scene while it exists; asked only while the field is the current scene.
extern std::function<TPoint()> HeroScreenFocusHook;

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

    // The scene appears (ShowScreen) or leaves (EraseScreen) with transition `kind`.
    void ShowScreen(int kind);
    void EraseScreen(int kind);
    // Animates the screen from FromBoard (the old picture, also on the screen) to ToBoard. Kinds 1–18
    // take 41 frames; 19 is instant; 0 fades; 20 and above draw nothing for 41 frames.
    void Transition(bool show, int kind);
    // 41 frames blending FromBoard into ToBoard.
    void CrossFade();
    // The screen := `source` in blocks of blockSize × blockSize, at a random offset.
    void Mosaic(const TDuvizaBoard& source, int blockSize);
    // The screen := `source` with its rows shifted sideways.
    void Wave(const TDuvizaBoard& source, int strength);

    TDuvizaBoard FromBoard;  // the screen before a transition
    TDuvizaBoard ToBoard;    // the picture a transition leads to

protected:
    void DrawAndPresent();
    // Keys pressed during a fade or transition do not act as new presses afterwards.
    void ClearInput();

private:
    // Kinds 1–8: the pieces of ToBoard that step i adds to the screen.
    void AddPieces(TDuvizaBoard& screen, bool show, int kind, int step, const std::vector<int>& blocks);
    // Kinds 9–18: the whole screen for step i.
    void ComposeStep(TDuvizaBoard& screen, bool show, int kind, int step);
    void ZoomStep(TDuvizaBoard& screen, bool show, int step);
};

// The zoom transition's focus: the hero on the field (scene 0) when the field reports it, else the
// screen centre.
TPoint ZoomFocus();

}  // namespace lumina
