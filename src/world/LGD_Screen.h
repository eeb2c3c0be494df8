// The screen effects of the map: tint, flash, shake, weather and the battle animation shown on the map.
#pragma once

#include "data/Catalog.h"
#include "graphics/DuvizaSheet.h"
#include "graphics/GR_Animation.h"
#include "platform/Geometry.h"
#include "platform/Json.h"
#include "world/MapWorld.h"

#include <array>
#include <cstdint>
#include <functional>

namespace lumina {

class TLcfgCharacter;

// Character codes of an animation's target: the hero, the vehicles; anything else is an event ID.
inline constexpr int kHeroCode = 10001;
inline constexpr int kFirstVehicleCode = 10002;
inline constexpr int kLastVehicleCode = 10004;

class TLcfgScreen : public TCatalogBaseItem {
public:
    static constexpr int kParticles = 255;

    struct TParticle {
        int32_t Life = 0;
        int32_t X = 0;
        int32_t Y = 0;
        int32_t Alpha = 0;
        double SpeedX = 0;
        double SpeedY = 0;
        double AccelX = 0;
        double AccelY = 0;
    };

    TLcfgScreen();
    // Neutral tint, no flash, shake, scroll, animation or weather; particles at random places.
    void Clear() override;
    const TCatalogLayout& Layout() const override;

    // ---- Operations ----
    void TintScreen(int red, int green, int blue, int saturation, int frames);
    void FlashScreen(int red, int green, int blue, int strength, int frames, bool repeating);
    void StopFlash();
    void ShakeScreen(int strength, int speed, int frames, bool repeating);
    void StopShake();
    void SetWeather(int kind, int strength);
    void RefreshWeatherColors();
    // Starts battle animation `animation` on the character with code `target` (strict lookups: the
    // animation list's message, "Azione invalida." for a missing event).
    void ShowMapAnimation(int animation, int target, bool wholeScreen);
    // After a save was loaded: a playing animation takes its record and target again; one whose record
    // or target no longer exists stops.
    void AfterLoad();
    // The events of the map were rebuilt: an animation on an event loses its target.
    void EventsRebuilt();
    void ScrollRight(int amount);
    void ScrollLeft(int amount);
    void ScrollDown(int amount);
    void ScrollUp(int amount);

    // One field frame.
    void Update();
    void DrawWeather(TDuvizaBoard& board);
    void DrawMapAnimation(TDuvizaBoard& board);

    // ---- Values read by drawing ----
    // The rounded tint and the flash colour with its rounded level.
    TScreenTone Tone() const;
    TPoint Shake() const { return {ShakeX, ShakeY}; }
    // The character the map animation plays on; null when it has none.
    TLcfgCharacter* AnimationTargetCharacter() const { return target_; }

    // The "screen" part of the state dump.
    void WriteDump(TJsonWriter& j) const;

    // The character with a code (hero, vehicle or event ID); null when there is none. Set by the owner.
    std::function<TLcfgCharacter*(int code)> FindCharacter;

    // ---- Fields, in chunk order ----
    int32_t TintRed = 100;
    int32_t TintGreen = 100;
    int32_t TintBlue = 100;
    int32_t TintSaturation = 100;
    double CurrentRed = 100;
    double CurrentGreen = 100;
    double CurrentBlue = 100;
    double CurrentSaturation = 100;
    int32_t TintFrames = 0;
    int32_t FlashMode = 0;  // 0 once, 1 repeating, 2 stopped
    int32_t FlashRed = 0;
    int32_t FlashGreen = 0;
    int32_t FlashBlue = 0;
    double FlashLevel = 0;
    int32_t FlashFrames = 0;
    int32_t ShakeMode = 0;
    int32_t ShakeStrength = 0;
    int32_t ShakeSpeed = 0;
    int32_t ShakeX = 0;
    int32_t ShakeY = 0;
    int32_t ShakeFrames = 0;
    int32_t ScrollX = 0;  // 1/16 pixel, 0..5119
    int32_t ScrollY = 0;  // 0..2559
    int32_t AnimationID = 0;
    int32_t AnimationTarget = 0;
    int32_t AnimationCounter = 0;
    bool AnimationPlaying = false;
    bool AnimationWholeScreen = false;
    int32_t Weather = 0;  // 0 none, 1 rain, 2 snow, 3 fog, 4 sandstorm
    int32_t WeatherStrength = 0;

    // ---- Not saved ----
    double FlashStartLevel = 0;
    int32_t FlashStartFrames = 0;
    TLcfAnimationGraphic AnimationGraphic;
    TDuvizaSheet DropSheet{6, 26};
    TDuvizaSheet NoiseSheet{16, 18};
    int32_t FogOpacity1 = 0;
    int32_t FogOpacity2 = 0;
    std::array<TParticle, kParticles> Particles{};

private:
    // The weather strength as a table index (0–2); the stored value is kept as given.
    int StrengthIndex() const;
    void UpdateWeather();
    void DrawFog(TDuvizaBoard& board, const TPoint& shake);
    // Starts the record of AnimationID on the target of AnimationTarget.
    void StartAnimation();

    TLcfgCharacter* target_ = nullptr;
    int64_t fogCounter_ = 0;
};

}  // namespace lumina
