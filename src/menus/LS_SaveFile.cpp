// The save/load scene and its slot windows: opening, cursor and scrolling, saving, loading, cancelling.
#include "menus/LS_SaveFile.h"

#include "data/DataBaseObj.h"
#include "data/LD_Vocabulary.h"
#include "graphics/DuvizaAssets.h"
#include "graphics/DuvizaDraw.h"
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "platform/MessageBox.h"
#include "state/LGD_System.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace lumina {

namespace {

// Vocabulary terms of the scene.
constexpr int kTermLevelShort = 128;
constexpr int kTermHPShort = 129;
constexpr int kTermSaveWhere = 146;
constexpr int kTermLoadWhich = 147;
constexpr int kTermFile = 148;

constexpr int kColorNormal = 0;
constexpr int kColorLabel = 1;
constexpr int kColorDisabled = 3;

constexpr int kListTop = 40;      // y of the top slot window
constexpr int kHelpHeight = 32;
constexpr int kBandHeight = 8;
constexpr int kLowerBandY = 232;
constexpr int kArrowX = 152;
constexpr int kScrollStep = 8;    // pixels a frame the list slides
constexpr int kArrowBlink = 20;   // frames the arrows show, then hide
constexpr double kSceneFadeStep = 20;
constexpr double kFieldFadeStep = 3;
// After a load is chosen: frames of music fading, then of silence, before the game is read.
constexpr int kLoadFadeFrames = 48;
constexpr int kLoadQuietFrames = 16;
constexpr int kMusicFadeMs = 800;

constexpr int kFaceLeft = 96;
constexpr int kFaceSpacing = 56;
constexpr int kFaceTop = 8;

// Without a loaded vocabulary, every term is the string NoVocabularyTerm() returns, so the scene
// can still draw before the database is read.
const std::string& Term(int id) { return LcfVocabulary ? LcfVocabulary->Term(id) : NoVocabularyTerm(); }

// snprintf into a 16-byte buffer; every int32 fits, even with a sign. For example, "%2d" with 3
// gives " 3", and with 15 gives "15".
std::string Formatted(const char* format, int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Blocks the caller for `count` frames. The scene's own Update does not run in between.
void WaitFrames(int count)
{
    for (int i = 0; i < count; ++i) DuvizaDraw->WaitFrame();
}

bool InputHas(TInputSet set, int button) { return (set & InputBit(button)) != 0; }

}  // namespace

// ---- Slot window ----

void TLcfSaveFileWindow::Load(int slot, bool saving, int y)
{
    // The slot and mode are stored first because LoadFaces and Refresh read them.
    Slot = slot;
    Saving = saving;
    // An absent GameState, or a header that cannot be read, leaves a cleared header; otherwise the
    // header GameState has just read is copied.
    if (!GameState || !GameState->LoadSlotHeader(slot)) Header.Clear();
    else Header.Assign(GameState->Header());
    // Faces are loaded before Refresh, so Draw only sees faces that match this header.
    LoadFaces();
    SetUp(0, y, kWidth, kHeight, false);
    // One item, the label: the cursor has nowhere else to go, and ItemRect narrows item 0.
    ItemCount = 1;
    Refresh();
}

void TLcfSaveFileWindow::LoadFaces()
{
    for (int k = 0; k < TLcfgSaveHeader::kFaces; ++k) {
        const auto i = static_cast<size_t>(k);
        TDuvizaSheet& face = faces_[i];
        // The flag is reset before any skip, so a face from an earlier header is never drawn for
        // this one.
        faceShown_[i] = false;
        face.SetSize(kFaceSize, kFaceSize);
        face.Clear();
        face.Transparent = true;
        // An empty slot keeps four blank transparent sheets.
        if (!HoldsGame()) continue;
        // A face set that is not there, or not readable, is left out.
        const auto path = LocateAssetFile(Header.FaceName[i], "FaceSet", ImageExtensions);
        // A face set that cannot be located is left blank.
        if (!path) continue;
        const int32_t index = Header.FaceIndex[i];
        // A negative face index is skipped.
        if (index < 0 || index > std::numeric_limits<int32_t>::max() / 4) continue;
        try {
            // Faces sit four to a row of 48-pixel cells. Index 5 reads the cell at column 1, row
            // 1, from (48, 48).
            face.LoadFromFile(*path, (index % 4) * kFaceSize, (index / 4) * kFaceSize, true);
            face.Transparent = true;
            faceShown_[i] = true;
        } catch (const std::exception&) {
            // A failed load blanks the sheet, and faceShown_ stays false for it.
            face.Clear();
        }
    }
}

int TLcfSaveFileWindow::LabelWidth() const
{
    // Byte count of the label term, capped at 1000, times 6 plus 15. A 4-byte term gives a
    // 39-pixel highlight.
    return static_cast<int>(std::min<size_t>(Term(kTermFile).size(), 1000)) * 6 + 15;
}

TRect TLcfSaveFileWindow::ItemRect(int index) const
{
    TRect r = TLcfWindow::ItemRect(index);
    // Only item 0 is narrowed; other indexes keep the base rectangle.
    if (index == 0) r.Right = r.Left + LabelWidth();
    return r;
}

TRect TLcfSaveFileWindow::ContentRect(int index) const
{
    TRect r = TLcfWindow::ContentRect(index);
    if (index == 0) r.Right = r.Left + LabelWidth();
    return r;
}

void TLcfSaveFileWindow::Refresh()
{
    TLcfWindow::Refresh();
    // A hidden window draws no text.
    if (!IsShowing()) return;
    // The label is greyed only when loading and the slot holds no game; every slot can be saved
    // into.
    const bool enabled = Saving || HoldsGame();
    DrawText(8, 8, true, enabled ? kColorNormal : kColorDisabled, Term(kTermFile) + '\x01' + Formatted("%2d", Slot));
    // Leader name, level and HP appear only for a slot with a game, on rows 24 and 40.
    if (HoldsGame()) {
        DrawText(8, 24, true, kColorNormal, Header.LeaderName);
        DrawText(8, 40, true, kColorLabel, Term(kTermLevelShort));
        DrawText(20, 40, true, kColorNormal, Formatted("%2d", Header.LeaderLevel));
        DrawText(50, 40, true, kColorLabel, Term(kTermHPShort));
        DrawText(62, 40, true, kColorNormal, Formatted("%3d", Header.LeaderHP));
    }
    // Draws the cursor over item 0 after the text.
    DrawCursorItem(0, true);
}

void TLcfSaveFileWindow::Select(bool on)
{
    // Turning on activates the cursor, while turning off only hides it.
    if (on) SetCursorActive(true);
    else SetCursorVisible(false);
}

void TLcfSaveFileWindow::Hide()
{
    TLcfWindow::Hide();
    // Sheet pixels are freed and the flags cleared, so Draw shows no faces until Load runs
    // LoadFaces again.
    for (auto& face : faces_) face.FreePixels();
    faceShown_.fill(false);
}

void TLcfSaveFileWindow::Draw(TDuvizaBoard& board)
{
    TLcfWindow::Draw(board);
    if (!IsShowing()) return;
    for (int k = 0; k < TLcfgSaveHeader::kFaces; ++k) {
        TDuvizaSheet& face = faces_[static_cast<size_t>(k)];
        // Face k is drawn at X + 96 + 56k. Face 2, for example, starts at X + 208.
        if (FaceShown(k)) board.Draw(X + kFaceLeft + kFaceSpacing * k, Y + kFaceTop, face, face.BoundsRect());
    }
}

// ---- Scene ----

TLcfSaveFileScene::TLcfSaveFileScene() { Reset(); }

void TLcfSaveFileScene::Reset()
{
    TLcfScene::Reset();
    Opened = false;
    ScrollOffset = 0;
    BlinkCounter = 0;
    // Reset hides the help and every slot window, which Close leaves alone.
    HelpWindow.Hide();
    for (auto& w : SlotWindows) w.Hide();
}

void TLcfSaveFileScene::ShowHelp() { HelpWindow.SetText(Term(SaveMode ? kTermSaveWhere : kTermLoadWhich)); }

void TLcfSaveFileScene::Open()
{
    TDuvizaBoard& board = *DuvizaDraw->Board();
    board.Clear();
    DuvizaDraw->Present();
    // The help window covers the top 32 pixels over the full width.
    HelpWindow.Open(0, 0, TLcfSaveFileWindow::kWidth, kHelpHeight, false);
    HelpWindow.HelpText.clear();
    ShowHelp();
    for (int slot = 1; slot <= kSlots; ++slot) {
        // Every slot's header is read here, each window at kListTop; Draw moves them to their
        // places each frame.
        SlotWindow(slot).Load(slot, SaveMode, kListTop);
        SlotWindow(slot).Select(false);
    }
    // The cursor starts on slot 1 without a game state. Otherwise it starts on the slot the state
    // gives for saving, or on its newest slot when loading.
    CursorSlot = !GameState ? 1 : SaveMode ? GameState->SaveListSlot() : GameState->NewestSlot();
    // The cursor becomes the third visible slot where possible. Cursor 7 gives top 5 (slots 5–7),
    // and cursor 2 clamps to top 1.
    TopSlot = std::clamp(CursorSlot - 2, 1, kLastTopSlot);
    ScrollOffset = 0;
    Select(CursorSlot);
    BlinkCounter = 0;
    // Opened is set before FadeIn, since Draw draws nothing while Opened is false.
    Opened = true;
    FadeIn(kSceneFadeStep);
}

void TLcfSaveFileScene::Select(int slot)
{
    SlotWindow(CursorSlot).Select(false);
    CursorSlot = slot;
    SlotWindow(CursorSlot).Select(true);
}

void TLcfSaveFileScene::Update()
{
    // The first Update after a Close opens the scene again.
    if (!Opened) Open();
    HelpWindow.Update();
    for (auto& w : SlotWindows) w.Update();
    ++BlinkCounter;
    // The list slides 8 pixels a frame toward rest. A 64-pixel scroll takes 8 frames.
    if (ScrollOffset > 0) ScrollOffset = std::max(0, ScrollOffset - kScrollStep);
    else if (ScrollOffset < 0) ScrollOffset = std::min(0, ScrollOffset + kScrollStep);
    MoveCursor();
    if (!MultiInput) return;
    // Decision and cancel act on Triggered, but MoveCursor reads Pressed, so a held key keeps
    // moving.
    if (InputHas(MultiInput->Triggered, ibDecision)) {
        if (SaveMode) SaveGame();
        else LoadGame();
    } else if (InputHas(MultiInput->Triggered, ibCancel)) {
        Cancel();
    }
}

void TLcfSaveFileScene::MoveCursor()
{
    // No move while the list slides, so a held key steps one slot per finished scroll.
    if (ScrollOffset != 0 || !MultiInput) return;
    const TInputSet pressed = MultiInput->Pressed;
    if (InputHas(pressed, ibDown) && CursorSlot < kSlots) {
        GameSystem->PlaySound(ssCursor);
        Select(CursorSlot + 1);
        ShowHelp();
        // With top 1, moving to slot 4 gives 4 - 3 >= 1, so top becomes 2. An offset of -64 then
        // draws every window where it was, and they slide up.
        if (CursorSlot - kVisibleSlots >= TopSlot) {
            ++TopSlot;
            ScrollOffset = -TLcfSaveFileWindow::kHeight;
        }
    } else if (InputHas(pressed, ibUp) && CursorSlot > 1) {
        GameSystem->PlaySound(ssCursor);
        Select(CursorSlot - 1);
        ShowHelp();
        // Moving above the top slot scrolls up by one, with the windows starting 64 pixels higher
        // and sliding down.
        if (CursorSlot < TopSlot) {
            --TopSlot;
            ScrollOffset = TLcfSaveFileWindow::kHeight;
        }
    }
}

void TLcfSaveFileScene::SaveGame()
{
    GameSystem->PlaySound(ssDecision);
    try {
        // Only ESaveError is caught here; any other exception leaves this method.
        GameState->SaveIntoSlot(CursorSlot);
    } catch (const ESaveError& e) {
        // The old save stays, and so do the slot and count of the last save.
        ShowFailure(e.what());
        return;
    }
    Close();
    // A successful save returns to the main menu when it came from there, else to the field.
    GameSystem->Scene = FromMenu ? kSceneMenu : kSceneField;
}

void TLcfSaveFileScene::LoadGame()
{
    // The slot is kept because the failure path reopens the scene, which moves CursorSlot.
    const int slot = CursorSlot;
    // An empty slot only buzzes, and the scene stays open.
    if (!SlotWindow(slot).HoldsGame()) {
        GameSystem->PlaySound(ssBuzzer);
        return;
    }
    GameSystem->PlaySound(ssDecision);
    // The music fades over 800 ms while the scene fades out. The 48 frames of waiting are followed
    // by 16 silent frames, then the file is read.
    GameSystem->FadeOutMusic(kMusicFadeMs);
    Close();
    WaitFrames(kLoadFadeFrames);
    GameSystem->StopMusic();
    WaitFrames(kLoadQuietFrames);
    std::string failure;
    try {
        // LoadSlot returning false means the file is no longer there, even though its header was
        // read when the list opened.
        if (!GameState->LoadSlot(slot)) failure = TLcfgSaveData::SaveFileName(slot) + ": the file is gone";
    } catch (const ESaveError& e) {
        failure = e.what();
    }
    if (!failure.empty()) {
        // Nothing of the broken file stays in the game; the list opens again on the same slot.
        GameState->ResetGameState();
        GameSystem->Scene = kSceneSaveFile;
        // SaveMode is forced to false before Open, which reads it for the labels and the help
        // line.
        SaveMode = false;
        Open();
        // Open placed the cursor on the newest slot, so it is moved back to the failed slot and
        // the top is recomputed the same way Open does.
        Select(slot);
        TopSlot = std::clamp(slot - 2, 1, kLastTopSlot);
        ShowFailure(failure);
        return;
    }
    GameSystem->Scene = kSceneField;
    // The loaded music starts with no fade-in.
    GameSystem->CurrentMusic.FadeInTime = 0;
    GameSystem->PlayMusic(GameSystem->CurrentMusic, true);
    // Each hook runs only when set.
    if (Hooks.RefreshMapEvents) Hooks.RefreshMapEvents();
    if (Hooks.FadeInField) Hooks.FadeInField(kFieldFadeStep);
}

void TLcfSaveFileScene::Cancel()
{
    GameSystem->PlaySound(ssCancel);
    Close();
    // Cancelling a load returns to the title. Cancelling a save returns to the menu or the field,
    // as a save would.
    GameSystem->Scene = SaveMode ? (FromMenu ? kSceneMenu : kSceneField) : kSceneTitle;
}

void TLcfSaveFileScene::ShowFailure(const std::string& text)
{
    // The failure shows in the help line and in a message box, and the scene stays open.
    GameSystem->PlaySound(ssBuzzer);
    HelpWindow.SetText(text);
    ShowMessageBox(DuvizaDraw->ApplicationTitle, text, TMessageIcon::Error);
}

void TLcfSaveFileScene::Close()
{
    // Close fades out, then clears the board and hides the help window; the slot windows stay as
    // loaded.
    FadeOut(kSceneFadeStep);
    DuvizaDraw->Board()->Clear();
    HelpWindow.Hide();
    BlinkCounter = 0;
    ScrollOffset = 0;
    // The next visit reads the headers again and places its cursor afresh.
    Opened = false;
}

void TLcfSaveFileScene::Draw()
{
    if (!Opened) return;
    TDuvizaBoard& board = *DuvizaDraw->Board();
    // The windows cover the list; the black under their corners is the opening's cleared screen.
    board.FillRect(Bounds(0, 0, TLcfSaveFileWindow::kWidth, 240), uint32_t{0});
    // One slot above the top and kVisibleSlots below are drawn, which covers the window sliding in
    // or out. Top 5 draws slots 4–8.
    const int first = std::max(1, TopSlot - 1), last = std::min(kSlots, TopSlot + kVisibleSlots);
    for (int slot = first; slot <= last; ++slot) {
        TLcfSaveFileWindow& w = SlotWindow(slot);
        // Top 5, slot 6 and offset 0 give Y = 64 + 40 = 104; a nonzero offset shifts every window
        // by the same amount.
        w.Y = TLcfSaveFileWindow::kHeight * (slot - TopSlot) + kListTop - ScrollOffset;
        w.Draw(board);
    }
    HelpWindow.Draw(board);
    TLcfSystemGraphic* graphic = GameSystem ? GameSystem->SystemGraphic.get() : nullptr;
    const uint32_t background = graphic ? graphic->BackgroundColor() : 0;
    // The bands at 32–40 and 232–240 are drawn after the windows, masking any part of a window
    // scrolled into them.
    board.FillRect(Bounds(0, kHelpHeight, TLcfSaveFileWindow::kWidth, kBandHeight), background);
    board.FillRect(Bounds(0, kLowerBandY, TLcfSaveFileWindow::kWidth, kBandHeight), background);
    // The arrows show for 20 frames and hide for 20.
    if (!graphic || (BlinkCounter / kArrowBlink) % 2 != 0) return;
    // The up arrow shows while slots lie above the top, and the down arrow while the top is below
    // kLastTopSlot.
    if (TopSlot > 1) graphic->DrawUpArrow(board, kArrowX, kHelpHeight);
    if (TopSlot < kLastTopSlot) graphic->DrawDownArrow(board, kArrowX, kLowerBandY);
}

void TLcfSaveFileScene::WriteDump(TJsonWriter& j) const
{
    j.Key("save_scene").BeginObject();
    j.Key("save_mode").Value(SaveMode);
    j.Key("from_menu").Value(FromMenu);
    j.Key("cursor_slot").Value(CursorSlot);
    j.Key("top_slot").Value(TopSlot);
    j.EndObject();
}

}  // namespace lumina
