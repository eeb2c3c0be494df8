// The scene base: frames, fades and flashes on the screen board.
#include "app/LS_Base.h"

#include "graphics/DuvizaDraw.h"
#include "input/MultiInput.h"

#include <algorithm>

namespace lumina {

TLcfScene::TLcfScene() : FromBoard(320, 240), ToBoard(320, 240) {}

void TLcfScene::Reset()
{
    FromBoard.Clear();
    ToBoard.Clear();
}

void TLcfScene::DrawAndPresent()
{
    Draw();
    DuvizaDraw->Present();
}

void TLcfScene::ClearInput()
{
    if (MultiInput) MultiInput->Clear();
}

void TLcfScene::RefreshFrame()
{
    if (DuvizaDraw->GetLag() < DuvizaDraw->MaxLag() / 2) DrawAndPresent();
    DuvizaDraw->WaitFrame();
}

void TLcfScene::FadeIn(double step)
{
    TDuvizaBoard& board = *DuvizaDraw->Board();
    double level = board.Brightness;
    if (step <= 0) board.Brightness = std::max(board.Brightness, 100);  // a zero step would never arrive
    while (board.Brightness < 100) {
        level += step;
        board.Brightness = static_cast<int>(std::min(level, 100.0));
        RefreshFrame();
    }
    DrawAndPresent();
    ClearInput();
}

void TLcfScene::FadeOut(double step)
{
    TDuvizaBoard& board = *DuvizaDraw->Board();
    double level = board.Brightness;
    if (step <= 0) board.Brightness = std::min(board.Brightness, 0);
    while (board.Brightness > 0) {
        level -= step;
        board.Brightness = static_cast<int>(std::max(level, 0.0));
        RefreshFrame();
    }
    DrawAndPresent();
    ClearInput();
}

void TLcfScene::Flash()
{
    TDuvizaBoard& board = *DuvizaDraw->Board();
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i <= 9; ++i) {
            board.Brightness = 200 - 10 * i;
            RefreshFrame();
        }
    }
    board.Brightness = 100;
    DrawAndPresent();
    ClearInput();
}

}  // namespace lumina
