// The game-over scene: set-up, the wait for a key and the restart.
#include "app/LS_GameOver.h"

#include "data/DataBaseObj.h"
#include "graphics/DuvizaAssets.h"
#include "graphics/DuvizaDraw.h"
#include "input/MultiInput.h"
#include "platform/Display.h"

#include <string>

namespace lumina {

namespace {

constexpr double kFadeStep = 1;

}  // namespace

TLcfGameOverScene::TLcfGameOverScene() { Reset(); }

void TLcfGameOverScene::Reset()
{
    TLcfScene::Reset();
    Started = false;
    PictureSheet.FreePixels();
}

void TLcfGameOverScene::Update()
{
    if (!Started) {
        PictureSheet.SetSize(kScreenWidth, kScreenHeight);
        const std::string name = LcfSystem ? LcfSystem->GameOverName : std::string();
        PictureSheet.LoadFromFile(FindAssetFile(name, "GameOver", ImageExtensions), true);
        Started = true;
        FadeIn(kFadeStep);  // clears the input: keys pressed during the fade do not count
    }
    if (!MultiInput || !(MultiInput->Triggered & (InputBit(ibDecision) | InputBit(ibCancel)))) return;
    FadeOut(kFadeStep);
    Reset();
    DuvizaDraw->RequestReset();
}

void TLcfGameOverScene::Draw()
{
    if (!Started) return;
    TDuvizaBoard& board = *DuvizaDraw->Board();
    board.FillRect(Bounds(0, 0, kScreenWidth, kScreenHeight), 0x000000);
    board.Draw(0, 0, PictureSheet, PictureSheet.BoundsRect());
}

}  // namespace lumina
