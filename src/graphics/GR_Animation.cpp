// Battle animation graphics: picture and mirrored copy, effect tables, frame drawing and frame sounds.
#include "graphics/GR_Animation.h"

#include "graphics/DuvizaAssets.h"

#include <algorithm>

namespace lumina {

namespace {

// Extra entries past the last frame in each effect table, so that the fading flash and shake of a
// timing near the end still have room.
constexpr int kSpareFrames = 10;
// The picture holds 5 cells per row: a cell index maps to column index % 5 and row index / 5.
constexpr int kCellsAcross = 5;

int CellSize(bool large) { return large ? 128 : 96; }

// Frames out of range, negative ones included, give a value-initialised entry, that is, zero.
template <class T>
T TableAt(const std::vector<T>& table, int frame)
{
    if (frame < 0 || frame >= static_cast<int>(table.size())) return T{};
    return table[static_cast<size_t>(frame)];
}

}  // namespace

TLcfAnimationGraphic::TLcfAnimationGraphic()
{
    NormalSheet.AutoSize = MirroredSheet.AutoSize = true;
    NormalSheet.Transparent = MirroredSheet.Transparent = true;
}

// Clearing pictureName_ makes the next LoadAnimationPicture see a new name and load the file
// again.
void TLcfAnimationGraphic::ClearAnimation()
{
    pictureName_.clear();
    Mirrored = 0;
    NormalSheet.Clear();
    MirroredSheet.Clear();
}

void TLcfAnimationGraphic::SetAnimation(const TAnimationData* data, bool mirrored, bool noEffects)
{
    // animation_ is set first because LoadAnimationPicture reads its LargeCells and PrepareEffects
    // reads its frame count.
    if (data) animation_ = *data;
    else animation_.reset();
    Mirrored = mirrored ? 1 : 0;
    LoadAnimationPicture(animation_ ? animation_->PictureName : std::string());
    PrepareEffects(noEffects);
}

void TLcfAnimationGraphic::LoadAnimationPicture(const std::string& name)
{
    // The same name keeps both sheets as they are.
    if (name == pictureName_) return;
    pictureName_ = name;
    NormalSheet.Clear();
    MirroredSheet.Clear();
    // Without an animation the sheets stay empty, but the name is still recorded.
    if (!animation_) return;
    const std::string path = FindAssetFile(name, animation_->LargeCells ? "Battle2" : "Battle", ImageExtensions);
    try {
        NormalSheet.LoadFromFile(path, true);
        MirroredSheet.LoadFromFile(path, true);
    } catch (...) {
        // A failed load is tried again by the next SetAnimation.
        pictureName_.clear();
        throw;
    }
    // Each column of cells goes to the mirrored place, then the whole picture is flipped: every cell
    // ends up mirrored where it was.
    const int w = CellSize(animation_->LargeCells);
    // NormalSheet's Transparent flag is off while it serves as the copy source, then it is turned
    // back on.
    NormalSheet.Transparent = false;
    for (int i = 0; i < kCellsAcross; ++i)
        MirroredSheet.Draw(w * i, 0, TRect{w * (4 - i), 0, w * (5 - i), 5 * w}, NormalSheet);
    NormalSheet.Transparent = true;
    MirroredSheet.FlipHorizontal();
}

void TLcfAnimationGraphic::PrepareEffects(bool noEffects)
{
    if (!animation_) return;
    // All three tables are rebuilt and zeroed on each call, so noEffects leaves them all zero.
    const int n = FrameCount() + kSpareFrames;
    targetFlashes_.assign(static_cast<size_t>(n), TAnimationFlash{});
    screenFlashes_.assign(static_cast<size_t>(n), TAnimationFlash{});
    shakes_.assign(static_cast<size_t>(n), 0);
    if (noEffects) return;
    for (const TAnimationTiming& t : animation_->Timings) {
        const int64_t f = t.Frame;
        // A timing at 1-based frame f covers 0-based frames f − 1 through f + 4. Using a 64-bit j
        // keeps f + 4 from overflowing.
        for (int64_t j = f - 1; j <= f + 4; ++j) {
            if (j < 0 || j >= n) continue;
            const size_t at = static_cast<size_t>(j);
            // The flash fades over six frames: 7/6 (at most 31), 6/6, … 2/6 of its strength.
            const int64_t strength = std::min<int64_t>(31, int64_t{t.FlashStrength} * (f + 6 - j) / 6);
            const TAnimationFlash flash{t.FlashRed, t.FlashGreen, t.FlashBlue, static_cast<int32_t>(strength)};
            // Later timings overwrite earlier ones where their frames overlap. Scope 0 writes no
            // flash but still writes the shake.
            if (t.FlashScope == 1) targetFlashes_[at] = flash;
            else if (t.FlashScope == 2) screenFlashes_[at] = flash;
            shakes_[at] = static_cast<int16_t>(t.Shake);
        }
    }
}

TAnimationFlash TLcfAnimationGraphic::TargetFlashAt(int frame) const { return TableAt(targetFlashes_, frame); }
TAnimationFlash TLcfAnimationGraphic::ScreenFlashAt(int frame) const { return TableAt(screenFlashes_, frame); }
int TLcfAnimationGraphic::ShakeAt(int frame) const { return TableAt(shakes_, frame); }

void TLcfAnimationGraphic::DrawAnimationFrame(TDuvizaBoard& board, int x, int y, bool largeCells, int frame)
{
    if (!animation_ || frame < 0 || frame >= FrameCount()) return;
    // The cell size comes from the largeCells argument, not from the animation's LargeCells.
    TDuvizaSheet& sheet = Mirrored == 1 ? MirroredSheet : NormalSheet;
    const int w = CellSize(largeCells);
    // Every cell of the frame gets the frame's screen flash as its ToneB blend.
    const TAnimationFlash blend = ScreenFlashAt(frame);
    for (const TAnimationCell& cell : animation_->Frames[static_cast<size_t>(frame)]) {
        if (!cell.Visible) continue;
        // When mirrored, a cell's X offset is taken to the left of the centre instead of the
        // right.
        const int64_t cx = Mirrored == 1 ? int64_t{x} - cell.X : int64_t{x} + cell.X;
        const int64_t cy = int64_t{y} + cell.Y;
        // A negative cell index draws cell 0. With 96-pixel cells, index 7 gives left 192 and top
        // 96.
        const int64_t index = std::max<int32_t>(cell.CellIndex, 0);
        const int64_t left = w * (index % kCellsAcross), top = w * (index / kCellsAcross);
        // A cell so far down the picture that its bottom edge would pass INT32_MAX is skipped.
        if (top > INT32_MAX - w) continue;
        sheet.ToneB.SetBlend(blend[0], blend[1], blend[2], blend[3], true);
        sheet.ToneA.SetTone(cell.Red, cell.Green, cell.Blue, cell.Saturation, true);
        // Transparency 0 gives opacity 255, 50 gives 127, and 100 gives 0.
        sheet.Opacity = static_cast<int32_t>((100 - int64_t{cell.Transparency}) * 255 / 100);
        // Positions are clamped to half the int range so that sizes can be added without overflow.
        // The zoom pivot is the cell's centre, and Zoom is a percentage.
        board.DrawZoom(static_cast<int>(std::clamp<int64_t>(cx, INT32_MIN / 2, INT32_MAX / 2)),
                       static_cast<int>(std::clamp<int64_t>(cy, INT32_MIN / 2, INT32_MAX / 2)), sheet,
                       TRect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + w),
                             static_cast<int>(top + w)},
                       w / 2, w / 2, cell.Zoom / 100.0);
    }
}

void TLcfAnimationGraphic::PlayFrameSounds(int frame) const
{
    // Nothing is played without an animation or without a PlaySound callback.
    if (!animation_ || !PlaySound) return;
    for (const TAnimationTiming& t : animation_->Timings) {
        // Timings are 1-based and frame is 0-based, so frame 0 plays the timings with Frame 1.
        if (int64_t{t.Frame} != int64_t{frame} + 1 || t.SoundName == "(OFF)" || t.SoundName.empty()) continue;
        PlaySound(FindAssetFile(t.SoundName, "Sound", SoundExtensions), t.Volume, t.Tempo, t.Balance);
    }
}

}  // namespace lumina
