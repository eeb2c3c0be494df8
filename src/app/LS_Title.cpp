// The title scene: logo, title picture, command window and the three commands.
#include "app/LS_Title.h"

#include "data/DataBaseObj.h"
#include "data/LD_Vocabulary.h"
#include "graphics/DuvizaAssets.h"
#include "graphics/DuvizaDraw.h"
#include "graphics/DuvizaResources.h"
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "platform/Display.h"
#include "platform/Process.h"
#include "state/SaveData.h"

#include <algorithm>
#include <string>

namespace lumina {

namespace {

// Vocabulary terms of the three commands.
constexpr int kTermNewGame = 114;
constexpr int kTermContinue = 115;
constexpr int kTermQuit = 117;

constexpr int kLogoBlackFrames = 10;
constexpr int kLogoStillFrames = 20;
constexpr int kLogoWaitFrames = 60;  // at most; a held decision key ends the wait
constexpr double kLogoFadeStep = 10;
constexpr double kTitleFadeStep = 3;
constexpr double kWindowFadeStep = 20;
constexpr double kLeaveFadeStep = 20;
constexpr double kQuitFadeStep = 4;
constexpr int kWindowHeight = 64;
constexpr int kWindowY = 148;
constexpr int kHiddenTitleWindowY = 88;
// After a new game is chosen: frames of music fading, then of silence, before the field.
constexpr int kNewGameFadeFrames = 48;
constexpr int kNewGameQuietFrames = 16;

// Text colours of enabled and disabled commands.
constexpr int kColorNormal = 0;
constexpr int kColorDisabled = 3;

const std::string& Term(int id) { return LcfVocabulary ? LcfVocabulary->Term(id) : NoVocabularyTerm(); }

void WaitFrames(int count)
{
    for (int i = 0; i < count; ++i) DuvizaDraw->WaitFrame();
}

}  // namespace

TLcfTitleScene::TLcfTitleScene() { Reset(); }

void TLcfTitleScene::Reset()
{
    TLcfScene::Reset();
    Started = false;
    FirstShow = true;
    PictureSheet.FreePixels();
    CommandWindow.Hide();
}

void TLcfTitleScene::PlayLogo()
{
    for (int i = 0; i < kLogoBlackFrames; ++i) RefreshFrame();  // black: the reset left the brightness at 0
    PictureSheet.LoadFromXyzResource(MainModule(), "LOGO1", true);
    FadeIn(kLogoFadeStep);
    DuvizaDraw->ResetTiming();
    for (int i = 0; i < kLogoStillFrames; ++i) RefreshFrame();
    for (int i = 0; i < kLogoWaitFrames; ++i) {
        if (MultiInput) {
            MultiInput->Update();
            if (MultiInput->Pressed & InputBit(ibDecision)) break;
        }
        RefreshFrame();
    }
    ClearInput();
    FadeOut(kLogoFadeStep);
    Process().ShowLogo = false;
}

void TLcfTitleScene::SetUp()
{
    const TProcessValues& p = Process();
    Started = true;
    PictureSheet.SetSize(kScreenWidth, kScreenHeight);
    if (FirstShow && p.ShowLogo) PlayLogo();

    // The first slot that holds a game enables continue; unreadable slots count as empty.
    ContinueEnabled = false;
    for (int slot = 1; slot <= kSaveSlots && Hooks.SlotHoldsGame; ++slot) {
        if (Hooks.SlotHoldsGame(slot)) {
            ContinueEnabled = true;
            break;
        }
    }

    const std::string titleName = LcfSystem ? LcfSystem->TitleName : std::string();
    PictureSheet.LoadFromFile(FindAssetFile(titleName, "Title", ImageExtensions), true);
    if (p.ShowTitle) GameSystem->PlayMusic(GameSystem->GetMusic(msTitle));
    if (p.ShowTitle && FirstShow) FadeIn(kTitleFadeStep);  // the window is still closed
    OpenCommandWindow();
    FadeIn(kWindowFadeStep);
}

void TLcfTitleScene::OpenCommandWindow()
{
    const bool showTitle = Process().ShowTitle;
    size_t longest = 0;
    for (const int id : {kTermNewGame, kTermContinue, kTermQuit}) longest = std::max(longest, Term(id).size());
    // Terms are at most a few dozen bytes in any real game; a huge one still gives a sane width.
    const int width = static_cast<int>(std::min<size_t>(longest, 10000)) * 6 + 16;
    const int x = kScreenWidth / 2 - width / 2;
    if (showTitle) CommandWindow.Open(x, kWindowY, width, kWindowHeight, FirstShow);
    else CommandWindow.Open(x, kHiddenTitleWindowY, width, kWindowHeight, false);
    CommandWindow.DrawText(8, 8, true, kColorNormal, Term(kTermNewGame));
    CommandWindow.DrawText(8, 24, true, ContinueEnabled ? kColorNormal : kColorDisabled, Term(kTermContinue));
    CommandWindow.DrawText(8, 40, true, kColorNormal, Term(kTermQuit));
    CommandWindow.SetCursorActive(true);
    if (!FirstShow) CommandWindow.SetCursor(kRowContinue);
}

void TLcfTitleScene::Update()
{
    if (!Started) SetUp();
    CommandWindow.Update();
    if (!CommandWindow.IsOpen() || !MultiInput || !(MultiInput->Triggered & InputBit(ibDecision))) return;
    switch (CommandWindow.Cursor) {
    case kRowNewGame: NewGame(); break;
    case kRowContinue: ContinueGame(); break;
    default: Quit(); break;
    }
}

void TLcfTitleScene::NewGame()
{
    GameSystem->PlaySound(ssDecision);
    GameSystem->FadeOutMusic(800);
    Leave();
    WaitFrames(kNewGameFadeFrames);
    GameSystem->StopMusic();
    WaitFrames(kNewGameQuietFrames);
    GameSystem->Scene = kSceneField;
    GameState->StartNewGame();
    if (Hooks.FadeInField) Hooks.FadeInField(kTitleFadeStep);
}

void TLcfTitleScene::ContinueGame()
{
    if (!ContinueEnabled) {
        GameSystem->PlaySound(ssBuzzer);
        return;
    }
    GameSystem->PlaySound(ssDecision);
    Leave();
    GameSystem->Scene = kSceneSaveFile;
    if (Hooks.PrepareLoad) Hooks.PrepareLoad();
}

void TLcfTitleScene::Quit()
{
    GameSystem->PlaySound(ssDecision);
    GameSystem->FadeOutMusic(400);
    FadeOut(kQuitFadeStep);
    // A close request, handled like the window's own close at the next frame wait.
    DuvizaDraw->PushEvent(TPlatformEvent{TEventKind::Quit});
}

void TLcfTitleScene::Leave()
{
    FadeOut(kLeaveFadeStep);
    DuvizaDraw->Board()->Clear();
    DuvizaDraw->Present();
    Reset();
    FirstShow = false;
}

void TLcfTitleScene::Draw()
{
    if (!Started) return;
    TDuvizaBoard& board = *DuvizaDraw->Board();
    board.FillRect(Bounds(0, 0, kScreenWidth, kScreenHeight),
                   GameSystem ? GameSystem->SystemGraphic->BackgroundColor() : 0);
    const TProcessValues& p = Process();
    if (p.ShowLogo || p.ShowTitle) board.Draw(0, 0, PictureSheet, PictureSheet.BoundsRect());
    CommandWindow.Draw(board);
}

void TLcfTitleScene::WriteDump(TJsonWriter& j) const
{
    j.Key("title").BeginObject();
    j.Key("continue_enabled").Value(ContinueEnabled);
    j.Key("cursor").Value(CommandWindow.Cursor);
    j.EndObject();
}

}  // namespace lumina
