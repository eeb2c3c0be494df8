// The title scene: the built-in logo once per run, the game's title picture and the command window of
// new game, continue and quit.
#pragma once

#include "app/LS_Base.h"
#include "graphics/DuvizaSheet.h"
#include "platform/Json.h"
#include "windows/GameWindows.h"

#include <functional>

namespace lumina {

// What the title reaches beyond itself. The owner wires each hook; an unset hook means that part of the
// game does not exist: no save reader (every slot counts as empty), no save/load scene to prepare, no
// field scene to fade in.
struct TTitleHooks {
    // Whether save slot `slot` (1-15) holds a saved game: its header reads and its save time is above 0.
    std::function<bool(int slot)> SlotHoldsGame;
    // Sets the save/load scene to loading; called after the title switched to it.
    std::function<void()> PrepareLoad;
    // The field scene's FadeIn with the given step, after a new game was started.
    std::function<void(double step)> FadeInField;
};

class TLcfTitleScene : public TLcfScene {
public:
    static constexpr int kSaveSlots = 15;
    // Rows of the command window.
    static constexpr int kRowNewGame = 0;
    static constexpr int kRowContinue = 1;
    static constexpr int kRowQuit = 2;

    TLcfTitleScene();

    void Reset() override;
    void Draw() override;
    void Update() override;
    // The dump's `title`: {continue_enabled, cursor}.
    void WriteDump(TJsonWriter& j) const;

    TTitleHooks Hooks;
    bool Started = false;
    // The next set-up is the first since the last Reset: the logo may play, the title fades in slowly
    // and the window opens with its animation.
    bool FirstShow = true;
    bool ContinueEnabled = false;
    TDuvizaSheet PictureSheet;
    TLcfWindow CommandWindow;

private:
    void SetUp();
    void PlayLogo();
    void OpenCommandWindow();
    void NewGame();
    void ContinueGame();
    void Quit();
    // Fades out, blacks the screen and resets, so that a later showing is not a first one.
    void Leave();
};

}  // namespace lumina
