// The scene base: frames, fades, flashes and the screen transitions on the screen board.
#include "app/LS_Base.h"

#include "graphics/DuvizaDraw.h"
#include "input/MultiInput.h"
#include "platform/Display.h"
#include "platform/Random.h"
#include "state/LGD_System.h"

#include <algorithm>
#include <numeric>

namespace lumina {

// Gives the hero's point on screen for the zoom transition; while it is empty, the zoom centres on
// the screen.
std::function<TPoint()> HeroScreenFocusHook;

namespace {

constexpr int kSteps = 41;  // steps 0 to 40 of the animated kinds
// 80 columns by 60 rows of 4 × 4 blocks cover the 320 × 240 screen.
constexpr int kBlockCount = 80 * 60;
// Brightness points per frame for the fade kind; going from 0 to 100 takes 34 frames, since 33
// steps reach only 99.
constexpr double kTransitionFadeStep = 3.0;

// The block list of kinds 1 to 3: which 4 × 4 blocks appear in which order.
std::vector<int> ShuffledBlocks(int kind)
{
    std::vector<int> blocks(kBlockCount);
    // Blocks start in screen order. Kind 3 reverses it, so the picture forms from the bottom.
    std::iota(blocks.begin(), blocks.end(), 0);
    if (kind == 3) std::reverse(blocks.begin(), blocks.end());
    if (kind == 1) {
        // Kind 1 swaps each place with a random one, scattering the blocks over the whole screen.
        for (int p = 0; p < kBlockCount; ++p) std::swap(blocks[static_cast<size_t>(RandomInt(kBlockCount))], blocks[static_cast<size_t>(p)]);
    } else {
        // Each block moves at most 800 places, so the picture forms from the top (or the bottom).
        for (int p = 800; p < 4000; ++p)
            std::swap(blocks[static_cast<size_t>(p - 800 + RandomInt(1600))], blocks[static_cast<size_t>(p)]);
    }
    return blocks;
}

// Rows [top, bottom) or columns [left, right) of a screen-sized board.
TRect Rows(int top, int bottom) { return TRect{0, top, kScreenWidth, bottom}; }
TRect Columns(int left, int right) { return TRect{left, 0, right, kScreenHeight}; }

void Put(TDuvizaBoard& screen, const TDuvizaBoard& source, const TRect& part, int x, int y)
{
    screen.CopyRect(x, y, part, source);
}

// A piece of `source` copied to the same place on the screen.
void PutInPlace(TDuvizaBoard& screen, const TDuvizaBoard& source, const TRect& part)
{
    screen.CopyRect(part.Left, part.Top, part, source);
}

}  // namespace

TPoint ZoomFocus()
{
    // The hero's point is used only in the field scene with the hook set; otherwise the screen
    // centre is used.
    if (GameSystem && GameSystem->Scene == kSceneField && HeroScreenFocusHook) return HeroScreenFocusHook();
    return TPoint{kScreenWidth / 2, kScreenHeight / 2};
}

// The boards hold a transition's before and after pictures, each the size of the screen.
TLcfScene::TLcfScene() : FromBoard(kScreenWidth, kScreenHeight), ToBoard(kScreenWidth, kScreenHeight) {}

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
    // Drawing is skipped while the loop is over half the allowed lag, but the frame is always
    // waited, so a late loop keeps the animation's pace.
    if (DuvizaDraw->GetLag() < DuvizaDraw->MaxLag() / 2) DrawAndPresent();
    DuvizaDraw->WaitFrame();
}

void TLcfScene::FadeIn(double step)
{
    TDuvizaBoard& board = *DuvizaDraw->Board();
    // The level is kept as a double so that fractional steps add up. With step 2.5 from 0,
    // brightness goes 2, 5, 7, 10 and so on.
    double level = board.Brightness;
    if (step <= 0) board.Brightness = std::max(board.Brightness, 100);  // a zero step would never arrive
    while (board.Brightness < 100) {
        level += step;
        board.Brightness = static_cast<int>(std::min(level, 100.0));
        RefreshFrame();
    }
    DrawAndPresent();
    // Drops the input gathered during the fade.
    ClearInput();
}

void TLcfScene::FadeOut(double step)
{
    TDuvizaBoard& board = *DuvizaDraw->Board();
    double level = board.Brightness;
    // A zero or negative step jumps straight to black.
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
    // Two rounds of brightness 200 down to 110 in tens, 20 frames in all, then back to 100.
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

void TLcfScene::ShowScreen(int kind)
{
    TDuvizaBoard& board = *DuvizaDraw->Board();
    // The fade kind keeps the current brightness, so FadeIn can rise from it; every other kind
    // works at full brightness.
    if (kind != kTransitionFade) board.Brightness = 100;
    // The old screen is saved, the scene is drawn to capture the new one, and the old one is put
    // back so the transition starts from it.
    FromBoard.CopyRect(0, 0, board.BoundsRect(), board);
    Draw();
    ToBoard.CopyRect(0, 0, board.BoundsRect(), board);
    board.CopyRect(0, 0, FromBoard.BoundsRect(), FromBoard);
    Transition(true, kind);
    ClearInput();
}

void TLcfScene::EraseScreen(int kind)
{
    TDuvizaBoard& board = *DuvizaDraw->Board();
    // Drawing first makes FromBoard hold the scene as it is now. The erase leads to the cleared
    // ToBoard, then the board is left at brightness 0.
    Draw();
    FromBoard.CopyRect(0, 0, board.BoundsRect(), board);
    ToBoard.Clear();
    Transition(false, kind);
    board.Brightness = 0;
    Draw();
    ClearInput();
}

void TLcfScene::Transition(bool show, int kind)
{
    TDuvizaDraw& draw = *DuvizaDraw;
    if (kind == kTransitionInstant) {
        // Shows the new picture in one frame.
        PutInPlace(*draw.Board(), ToBoard, ToBoard.BoundsRect());
        draw.Present();
        return;
    }
    if (kind == kTransitionFade) {
        // An erase fades out; a show fades in from a dark board, and otherwise cross-fades from
        // the old picture to the new.
        if (!show) FadeOut(kTransitionFadeStep);
        else if (draw.Board()->Brightness < 100) FadeIn(kTransitionFadeStep);
        else CrossFade();
        return;
    }
    // Only kinds 1 to 3 need a block list.
    const std::vector<int> blocks = kind >= 1 && kind <= 3 ? ShuffledBlocks(kind) : std::vector<int>();
    for (int i = 0; i < kSteps; ++i) {
        TDuvizaBoard& screen = *draw.Board();
        // Pieces are added even when the frame is not shown, so that the picture is complete at the end.
        if (kind >= 1 && kind <= 8) AddPieces(screen, show, kind, i, blocks);
        // Kinds 9 to 18 are composed only on frames that are shown, since each step paints the
        // screen anew from the two boards.
        if (draw.GetLag() < draw.MaxLag() / 2) {
            if (kind >= 9 && kind <= 18) ComposeStep(screen, show, kind, i);
            draw.Present();
        }
        draw.WaitFrame();
    }
}

void TLcfScene::AddPieces(TDuvizaBoard& screen, bool show, int kind, int i, const std::vector<int>& blocks)
{
    const TDuvizaBoard& to = ToBoard;
    switch (kind) {
    case 1:
    case 2:
    case 3:
        // 40 steps of 120 blocks place all 4800 blocks, so step 40 adds nothing.
        if (i >= 40) break;
        for (int p = 120 * i; p < 120 * i + 120; ++p) {
            const int n = blocks[static_cast<size_t>(p)];
            // Block n sits at x 4 × (n mod 80) and y 4 × (n / 80); block 85 is at (20, 4).
            PutInPlace(screen, to, Bounds(4 * (n % 80), 4 * (n / 80), 4, 4));
        }
        break;
    case 4:
        for (int j = 0; j < 60; ++j) {
            // Each of the 60 bands of 8 rows gains one row every 5 steps: from the band's last row
            // up on a show, from its first row down on an erase. At step 12 of a show, row 8j + 5
            // is added.
            const int row = show ? 8 * j + 7 - i / 5 : 8 * j + i / 5;
            PutInPlace(screen, to, Rows(row, row + 1));
        }
        break;
    case 5:
        // The top strips fill rows 6i to 6i + 3, and the bottom strips fill the gaps between them,
        // so all 240 rows are covered after 40 steps.
        PutInPlace(screen, to, Rows(6 * i, 6 * i + 3));
        PutInPlace(screen, to, Rows(237 - 6 * i, 240 - 6 * i));
        break;
    case 6:
        // Same scheme by columns: 4-wide strips every 8 from the left, with the right strips
        // filling the gaps.
        PutInPlace(screen, to, Columns(8 * i, 8 * i + 4));
        PutInPlace(screen, to, Columns(316 - 8 * i, 320 - 8 * i));
        break;
    case 7:
        // Closes in from all four edges by 3 rows and 4 columns per step.
        PutInPlace(screen, to, Rows(3 * i, 3 * i + 3));
        PutInPlace(screen, to, Rows(240 - 3 * i, 243 - 3 * i));
        PutInPlace(screen, to, Columns(4 * i, 4 * i + 4));
        PutInPlace(screen, to, Columns(320 - 4 * i, 324 - 4 * i));
        break;
    // A rectangle centred on (160, 120) grows by 8 pixels wide and 6 high per step.
    case 8: PutInPlace(screen, to, Bounds(160 - 4 * i, 120 - 3 * i, 8 * i, 6 * i)); break;
    default: break;
    }
}

void TLcfScene::ComposeStep(TDuvizaBoard& screen, bool show, int kind, int i)
{
    const TDuvizaBoard& from = FromBoard;
    const TDuvizaBoard& to = ToBoard;
    const TRect all = Rows(0, kScreenHeight);
    const TRect top = Rows(0, 120), bottom = Rows(120, 240);
    const TRect leftHalf = Columns(0, 160), rightHalf = Columns(160, 320);
    switch (kind) {
    case 9:
        // The old picture slides up 6 pixels per step and the new one follows from below, reaching
        // y 0 at step 40.
        Put(screen, from, all, 0, -6 * i);
        Put(screen, to, all, 0, 240 - 6 * i);
        break;
    case 10:
        Put(screen, to, all, 0, 6 * i - 240);
        Put(screen, from, all, 0, 6 * i);
        break;
    case 11:
        // Same as kind 9 but sideways at 8 pixels per step; 320 − 8 × 40 = 0.
        Put(screen, from, all, -8 * i, 0);
        Put(screen, to, all, 320 - 8 * i, 0);
        break;
    case 12:
        Put(screen, to, all, 8 * i - 320, 0);
        Put(screen, from, all, 8 * i, 0);
        break;
    case 13:
        if (show) {
            // The new halves slide in from the top and bottom while the old middle band shrinks;
            // at step 40 they meet at row 120.
            Put(screen, to, top, 0, 3 * i - 120);
            Put(screen, to, bottom, 0, 240 - 3 * i);
            Put(screen, from, Rows(3 * i, 240 - 3 * i), 0, 3 * i);
        } else {
            // The old halves part upward and downward while the new middle band grows from row
            // 120.
            Put(screen, from, top, 0, -3 * i);
            Put(screen, from, bottom, 0, 120 + 3 * i);
            Put(screen, to, Rows(120 - 3 * i, 120 + 3 * i), 0, 120 - 3 * i);
        }
        break;
    case 14:
        if (show) {
            Put(screen, to, leftHalf, 4 * i - 160, 0);
            Put(screen, to, rightHalf, 320 - 4 * i, 0);
            Put(screen, from, Columns(4 * i, 320 - 4 * i), 4 * i, 0);
        } else {
            Put(screen, from, leftHalf, -4 * i, 0);
            Put(screen, from, rightHalf, 160 + 4 * i, 0);
            Put(screen, to, Columns(160 - 4 * i, 160 + 4 * i), 160 - 4 * i, 0);
        }
        break;
    case 15: {
        const TRect tl{0, 0, 160, 120}, tr{160, 0, 320, 120}, bl{0, 120, 160, 240}, br{160, 120, 320, 240};
        if (show) {
            Put(screen, from, all, 0, 0);
            // The new quarters move in from the corners by 4 and 3 pixels per step and meet at the
            // centre at step 40.
            Put(screen, to, tl, 4 * i - 160, 3 * i - 120);
            Put(screen, to, tr, 320 - 4 * i, 3 * i - 120);
            Put(screen, to, bl, 4 * i - 160, 240 - 3 * i);
            Put(screen, to, br, 320 - 4 * i, 240 - 3 * i);
        } else {
            Put(screen, to, all, 0, 0);
            Put(screen, from, tl, -4 * i, -3 * i);
            Put(screen, from, tr, 160 + 4 * i, -3 * i);
            Put(screen, from, bl, -4 * i, 120 + 3 * i);
            Put(screen, from, br, 160 + 4 * i, 120 + 3 * i);
        }
        break;
    }
    case 16: ZoomStep(screen, show, i); break;
    case 17:
        // A show's block size falls from 41 to 1 over the steps; an erase's rises from 1 to 41.
        if (show) Mosaic(to, 41 - i);
        else Mosaic(from, i + 1);
        break;
    case 18:
        // Strength runs 41 down to 1 on a show, and 1 up to 41 on an erase.
        if (show) Wave(to, 41 - i);
        else Wave(from, i + 1);
        break;
    default: break;
    }
}

void TLcfScene::ZoomStep(TDuvizaBoard& screen, bool show, int i)
{
    const TPoint focus = ZoomFocus();
    // The vertical focus is taken 8 pixels above the focus point.
    const int64_t fx = focus.X, fy = focus.Y - 8;
    TRect source;
    if (show) {
        // On a show, the source centre moves from the focus at step 0 to the screen centre at step
        // 40. With fx = 100 at step 20: (4000 + 3200) / 60 = 120.
        const int64_t cx = (2 * (40 - i) * fx + 160 * i) / (80 - i);
        const int64_t cy = (2 * (40 - i) * fy + 120 * i) / (80 - i);
        // Clamping keeps the 8i × 6i source rectangle inside the board.
        const int left = static_cast<int>(std::clamp<int64_t>(cx - 4 * i, 0, 320 - 8 * i));
        const int top = static_cast<int>(std::clamp<int64_t>(cy - 3 * i, 0, 240 - 6 * i));
        source = Bounds(left, top, 8 * i, 6 * i);
    } else {
        // On an erase, the centre goes the other way, from the screen centre at step 0 to the
        // focus at step 40, while the source shrinks from the full screen.
        const int64_t cx = (2 * i * fx + 160 * (40 - i)) / (40 + i);
        const int64_t cy = (2 * i * fy + 120 * (40 - i)) / (40 + i);
        const int left = static_cast<int>(std::clamp<int64_t>(cx - 160 + 4 * i, 0, 8 * i));
        const int top = static_cast<int>(std::clamp<int64_t>(cy - 120 + 3 * i, 0, 6 * i));
        source = Bounds(left, top, 320 - 8 * i, 240 - 6 * i);
    }
    if (source.IsEmpty()) return;  // step 0 of a show, step 40 of an erase
    screen.StretchCopy(screen.BoundsRect(), show ? ToBoard : FromBoard, source);
}

void TLcfScene::CrossFade()
{
    TDuvizaDraw& draw = *DuvizaDraw;
    for (int i = 0; i < kSteps; ++i) {
        if (draw.GetLag() < draw.MaxLag() / 2) {
            // The weight falls from 256 at step 0 to 0 at step 40, e.g. 128 at step 20.
            draw.Board()->BlendCopy(FromBoard, ToBoard, 256 - static_cast<int>(6.4 * i));
            draw.Present();
        }
        draw.WaitFrame();
    }
    ClearInput();
}

void TLcfScene::Mosaic(const TDuvizaBoard& source, int blockSize)
{
    // Block sizes below 1 become 1; the offset is half the size plus a random part. For size 10,
    // it is 5 plus RandomInt(10).
    const int a = std::max(blockSize, 1);
    const int offset = RandomInt(a) + a / 2;
    DuvizaDraw->Board()->MosaicCopy(source, a, offset);
}

void TLcfScene::Wave(const TDuvizaBoard& source, int strength) { DuvizaDraw->Board()->WaveCopy(source, strength); }

}  // namespace lumina
