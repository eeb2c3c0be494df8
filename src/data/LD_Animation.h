// Battle animations (cells per frame, sound, flash and shake cues) and battler animation sets (the
// poses and weapon pictures of actors in battle).
#pragma once

#include "data/DataBaseObj.h"
#include "graphics/GR_Animation.h"

#include <cstdint>
#include <string>

namespace lumina {

class TLcfAnimationTimingItem : public TCatalogItem {
public:
    explicit TLcfAnimationTimingItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    const TCatalogLayout& Layout() const override;

    int32_t Frame = 0;  // 1-based
    TLcfSound Sound;
    uint8_t FlashScope = 0;  // 0 none, 1 target, 2 screen
    int32_t FlashRed = 31;
    int32_t FlashGreen = 31;
    int32_t FlashBlue = 31;
    int32_t FlashStrength = 31;
    int32_t Shake = 0;  // 0 none, 1 target, 2 screen
};

class TLcfAnimationTiming : public TCatalogOf<TLcfAnimationTimingItem> {};

class TLcfAnimationCellItem : public TCatalogItem {
public:
    explicit TLcfAnimationCellItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    const TCatalogLayout& Layout() const override;

    bool Visible = true;
    int32_t CellIndex = 0;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Zoom = 100;
    int32_t ToneRed = 100;
    int32_t ToneGreen = 100;
    int32_t ToneBlue = 100;
    int32_t ToneSaturation = 100;
    int32_t Transparency = 0;
};

class TLcfAnimationCell : public TCatalogOf<TLcfAnimationCellItem> {};

// One frame of a battle animation.
class TLcfAnimationPatternItem : public TCatalogItem {
public:
    explicit TLcfAnimationPatternItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    const TCatalogLayout& Layout() const override;

    TLcfAnimationCell Cells;
};

class TLcfAnimationPattern : public TCatalogOf<TLcfAnimationPatternItem> {};

class TLcfAnimationItem : public TCatalogItem {
public:
    static constexpr int kInitialFrames = 20;
    explicit TLcfAnimationItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    void Clear() override;
    const TCatalogLayout& Layout() const override;

    std::string FileName;
    bool LargeCells = false;  // 128 × 128 cells from "Battle2" instead of 96 × 96 from "Battle"
    TLcfAnimationTiming Timings;
    uint8_t Scope = 0;      // 1: once at the centre of the screen
    uint8_t YPosition = 2;  // 0 above, 1 centre, 2 bottom of the target
    TLcfAnimationPattern Frames;
};

// Battle animations and battler animation sets share the event pages' lookup message.
inline constexpr char kInvalidAnimation[] = "Pagina dell'azione invalida";

class TLcfAnimation : public TCatalogOf<TLcfAnimationItem> {
public:
    TLcfAnimation() : TCatalogOf(kInvalidAnimation) {}
};

// A pose of a battler animation set.
class TLcfBattleMyCharacterItem : public TCatalogItem {
public:
    explicit TLcfBattleMyCharacterItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    const TCatalogLayout& Layout() const override;

    std::string FileName;  // folder "BattleCharSet"
    int32_t RowIndex = 0;  // row of 48-pixel cells
    int32_t ShowAsAnimation = 0;
    int32_t AnimationId = 1;
};

inline constexpr char kInvalidBattlerPose[] = "Animazione di Battaglia invalida.";

class TLcfBattleMyCharacter : public TCatalogOf<TLcfBattleMyCharacterItem> {
public:
    TLcfBattleMyCharacter() : TCatalogOf(kInvalidBattlerPose) {}
};

// A weapon picture of a battler animation set.
class TLcfCBAWeaponItem : public TCatalogItem {
public:
    explicit TLcfCBAWeaponItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    const TCatalogLayout& Layout() const override;

    std::string FileName;  // folder "BattleWeapon"
    int32_t RowIndex = 0;  // row of 64-pixel cells
};

inline constexpr char kInvalidWeapon[] = "Arma invalida.";

class TLcfCBAWeapon : public TCatalogOf<TLcfCBAWeaponItem> {
public:
    TLcfCBAWeapon() : TCatalogOf(kInvalidWeapon) {}
};

class TLcfAnimation2Item : public TCatalogItem {
public:
    static constexpr int kPoses = 32;
    static constexpr int kWeapons = 32;
    static constexpr int kNamedPoses = 12;
    explicit TLcfAnimation2Item(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    // 32 poses, the first 12 named, and 32 weapons.
    void Clear() override;
    const TCatalogLayout& Layout() const override;
    // The name pose `index` (0..11) starts with; empty for others.
    static const char* PoseName(int index);

    int32_t AttackTicks = 20;  // ticks per cell of the attack poses
    TLcfBattleMyCharacter Poses;
    TLcfCBAWeapon Weapons;
};

class TLcfAnimation2 : public TCatalogOf<TLcfAnimation2Item> {
public:
    TLcfAnimation2() : TCatalogOf(kInvalidAnimation) {}
};

// What an animation player draws and plays of the record.
TAnimationData AnimationData(const TLcfAnimationItem& item);

// The database's battle animations and battler animation sets (set by the database object).
extern TLcfAnimation* LcfAnimation;
extern TLcfAnimation2* LcfAnimation2;

}  // namespace lumina
