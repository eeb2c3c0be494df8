// The save/load scene: fifteen slot windows under a help line, saving into or loading from the chosen slot.
#pragma once

#include "app/LS_Base.h"
#include "graphics/DuvizaSheet.h"
#include "platform/Json.h"
#include "state/SaveData.h"
#include "windows/GameWindows.h"

#include <array>
#include <functional>
#include <string>

namespace lumina {

// One slot of the list: its label, and for a slot that holds a game the leader's name, level and HP
// and the faces of up to four members, all read from the slot file's header.
class TLcfSaveFileWindow : public TLcfWindow {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 64;
    static constexpr int kFaceSize = 48;

    // Reads the slot's header and lays the window out at (0, y). A missing or unreadable file shows as
    // an empty slot; the label is disabled (colour 3) only when loading from an empty slot.
    void Load(int slot, bool saving, int y);
    // The highlight on (the selected slot) or off.
    void Select(bool on);
    // Only the label: the highlight is as wide as the label's term.
    TRect ItemRect(int index) const override;
    TRect ContentRect(int index) const override;
    // The cursor only blinks here; the scene moves between slots.
    void MoveCursor() override {}
    void Refresh() override;
    void Hide() override;
    // The window, then the faces that were found.
    void Draw(TDuvizaBoard& board) override;

    bool HoldsGame() const { return Header.HoldsGame(); }
    // Whether face k (0-3) has a picture to draw.
    bool FaceShown(int k) const { return faceShown_[static_cast<size_t>(k)]; }

    int Slot = 0;
    bool Saving = false;
    TLcfgSaveHeader Header;

private:
    void LoadFaces();
    // Width of the highlight: the label term's bytes at 6 pixels, plus 15.
    int LabelWidth() const;

    std::array<TDuvizaSheet, TLcfgSaveHeader::kFaces> faces_;
    std::array<bool, TLcfgSaveHeader::kFaces> faceShown_{};
};

// What the scene reaches beyond itself after a load: the owner wires each hook; an unset hook does
// nothing (no map events to refresh, no field to fade in).
struct TSaveFileHooks {
    // Every map event chooses its page again.
    std::function<void()> RefreshMapEvents;
    // The field scene's FadeIn with the given step.
    std::function<void(double step)> FadeInField;
};

class TLcfSaveFileScene : public TLcfScene {
public:
    static constexpr int kSlots = kSaveSlots;
    // Slots visible at once; the list's top goes from 1 to kSlots - kVisibleSlots + 1.
    static constexpr int kVisibleSlots = 3;
    static constexpr int kLastTopSlot = kSlots - kVisibleSlots + 1;

    TLcfSaveFileScene();

    void Reset() override;
    void Draw() override;
    void Update() override;
    // The dump's `save_scene`: {save_mode, from_menu, cursor_slot, top_slot}.
    void WriteDump(TJsonWriter& j) const;

    // Set by whoever opens the scene, together with the scene number 5: true to save, false to load;
    // FromMenu: saving was chosen in the main menu, which the scene returns to.
    bool SaveMode = false;
    bool FromMenu = false;
    TSaveFileHooks Hooks;

    TLcfHelpWindow HelpWindow;
    std::array<TLcfSaveFileWindow, kSlots> SlotWindows;
    int CursorSlot = 1;
    int TopSlot = 1;
    int ScrollOffset = 0;
    int BlinkCounter = 0;
    bool Opened = false;

    TLcfSaveFileWindow& SlotWindow(int slot) { return SlotWindows[static_cast<size_t>(slot - 1)]; }

private:
    void Open();
    // Fades out and leaves the scene so that the next visit opens afresh.
    void Close();
    void MoveCursor();
    void Select(int slot);
    void SaveGame();
    void LoadGame();
    void Cancel();
    // The buzzer, the failure in the help line and on the error output; the scene stays.
    void ShowFailure(const std::string& text);
    // The scene's own line in the help window: term 146 when saving, 147 when loading.
    void ShowHelp();
};

}  // namespace lumina
