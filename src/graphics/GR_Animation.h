// The drawing side of one playing battle animation: its picture and mirrored copy, the per-frame flash
// and shake tables, drawing a frame of cells and playing a frame's sounds.
#pragma once

#include "graphics/DuvizaSheet.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lumina {

// One cell of an animation frame.
struct TAnimationCell {
    bool Visible = true;
    int32_t CellIndex = 0;  // column index mod 5, row index div 5 in the picture
    int32_t X = 0;          // offset from the animation's centre
    int32_t Y = 0;
    int32_t Zoom = 100;
    int32_t Red = 100;
    int32_t Green = 100;
    int32_t Blue = 100;
    int32_t Saturation = 100;
    int32_t Transparency = 0;
};

// One timing: a sound, a flash and a shake at a frame.
struct TAnimationTiming {
    int32_t Frame = 0;  // 1-based
    std::string SoundName;  // "(OFF)" or empty: none
    int32_t Volume = 100;
    int32_t Tempo = 100;
    int32_t Balance = 50;
    int32_t FlashScope = 0;  // 0 none, 1 target, 2 screen
    int32_t FlashRed = 31;
    int32_t FlashGreen = 31;
    int32_t FlashBlue = 31;
    int32_t FlashStrength = 31;
    int32_t Shake = 0;  // 0 none, 1 target, 2 screen
};

// What the player of an animation takes from its database record (the owner converts the record).
struct TAnimationData {
    std::string PictureName;
    bool LargeCells = false;  // 128-pixel cells from "Battle2", else 96-pixel cells from "Battle"
    std::vector<std::vector<TAnimationCell>> Frames;
    std::vector<TAnimationTiming> Timings;
};

// Red, green, blue and strength of a flash table entry.
using TAnimationFlash = std::array<int32_t, 4>;

class TLcfAnimationGraphic {
public:
    TLcfAnimationGraphic();

    // No picture, not mirrored; the next SetAnimation loads its picture again.
    void ClearAnimation();
    // Takes a copy of `data` (none: no animation), loads its picture unless it is the one loaded, and
    // builds the effect tables (all zero when `noEffects`).
    void SetAnimation(const TAnimationData* data, bool mirrored, bool noEffects);

    // Every visible cell of frame `frame`, centred on (x, y), with the frame's screen flash as blend.
    void DrawAnimationFrame(TDuvizaBoard& board, int x, int y, bool largeCells, int frame);
    // Plays the sound of every timing of this frame (0-based) through PlaySound.
    void PlayFrameSounds(int frame) const;

    // The table entries; zero outside the tables.
    TAnimationFlash TargetFlashAt(int frame) const;
    TAnimationFlash ScreenFlashAt(int frame) const;
    int ShakeAt(int frame) const;

    const TAnimationData* Animation() const { return animation_ ? &*animation_ : nullptr; }
    int FrameCount() const { return animation_ ? static_cast<int>(animation_->Frames.size()) : 0; }
    const std::string& PictureName() const { return pictureName_; }

    // Plays a found sound file (path, volume, tempo, balance); unset: sounds are not played.
    std::function<void(const std::string&, int, int, int)> PlaySound;

    TDuvizaSheet NormalSheet;
    TDuvizaSheet MirroredSheet;
    int32_t Mirrored = 0;

private:
    void LoadAnimationPicture(const std::string& name);
    void PrepareEffects(bool noEffects);

    std::optional<TAnimationData> animation_;
    std::string pictureName_;
    std::vector<TAnimationFlash> targetFlashes_;
    std::vector<TAnimationFlash> screenFlashes_;
    std::vector<int16_t> shakes_;
};

}  // namespace lumina
