// Screen effects: tint, flash, shake, weather particles and drawing, and the map's battle animation.
#include "world/LGD_Screen.h"

#include "audio/Harmony.h"
#include "data/LD_Animation.h"
#include "data/LD_Event.h"
#include "platform/IntMath.h"
#include "platform/Random.h"
#include "world/LGD_Character.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace lumina {

namespace {

// Weather and whole-screen animation positions wrap over this 320 × 160 pixel field.
constexpr int kScrollWidth = 5120;   // 320 pixels in 1/16 pixel
constexpr int kScrollHeight = 2560;  // 160 pixels
constexpr int kRainParticles = 100;
constexpr int kSnowParticles = 100;
// The particle loops use this as a 1-based number. The sand update therefore starts at array index
// 2, and DrawFog subtracts 1 when it indexes the array.
constexpr int kFirstSandParticle = 3;  // particles 1 and 2 are never sand


// (value + step) taken modulo `span`, never negative.
int32_t Wrapped(int64_t value, int64_t step, int64_t span)
{
    // The sum is taken in 64 bits so that it cannot overflow. C++ % keeps the sign, hence the
    // correction. Example: 100 − 200 gives −100, and adding 5120 turns that into 5020.
    int64_t v = (value + step) % span;
    if (v < 0) v += span;
    return static_cast<int32_t>(v);
}

const TLcfAnimationItem* FindAnimation(int32_t id)
{
    // With no animation database loaded, every lookup fails softly instead of throwing.
    return LcfAnimation ? LcfAnimation->Find(id) : nullptr;
}

// The clamp keeps the narrowing to int defined whatever the saved scroll or particle values are.
int DrawPosition(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -1'000'000, 1'000'000)); }

}  // namespace

TLcfgScreen::TLcfgScreen()
{
    // The rain drop: a diagonal line, one pixel a row, four rows a column; the snow flake: a 2 × 2 block.
    DropSheet.SetPaletteEntry(1, 255, 255, 255);
    // Row i sets column 5 − i/4. Rows 0–3 light column 5, and so on down to rows 20–23, which
    // light column 0. Rows 24–25 light columns 0–1.
    for (int i = 0; i < 24; ++i) DropSheet.ScanLine(i)[5 - i / 4] = 1;
    for (int y = 24; y < 26; ++y) DropSheet.ScanLine(y)[0] = DropSheet.ScanLine(y)[1] = 1;
    DropSheet.Transparent = true;
    DropSheet.UpdateColors();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) NoiseSheet.ScanLine(y)[x] = static_cast<uint8_t>(1 + RandomInt(3));
    for (int y = 16; y < 18; ++y)
        for (int x = 0; x < 4; ++x) NoiseSheet.ScanLine(y)[x] = static_cast<uint8_t>(4 + x);
    NoiseSheet.UpdateColors();
    // Sound cues from the animation go straight to the audio layer.
    AnimationGraphic.PlaySound = [](const std::string& path, int volume, int tempo, int balance) {
        HarmonyPlaySound(path, volume, tempo, balance);
    };
    Clear();
}

const TCatalogLayout& TLcfgScreen::Layout() const
{
    using T = TLcfgScreen;
    static const TCatalogLayout layout{
        Chunk<&T::TintRed>(1).SetInteger(100),
        Chunk<&T::TintGreen>(2).SetInteger(100),
        Chunk<&T::TintBlue>(3).SetInteger(100),
        Chunk<&T::TintSaturation>(4).SetInteger(100),
        Chunk<&T::CurrentRed>(11).SetFloat(100.0),
        Chunk<&T::CurrentGreen>(12).SetFloat(100.0),
        Chunk<&T::CurrentBlue>(13).SetFloat(100.0),
        Chunk<&T::CurrentSaturation>(14).SetFloat(100.0),
        Chunk<&T::TintFrames>(15).SetInteger(0),
        Chunk<&T::FlashMode>(20).SetInteger(0),
        Chunk<&T::FlashRed>(21).SetInteger(0),
        Chunk<&T::FlashGreen>(22).SetInteger(0),
        Chunk<&T::FlashBlue>(23).SetInteger(0),
        Chunk<&T::FlashLevel>(24).SetFloat(0.0),
        Chunk<&T::FlashFrames>(25).SetInteger(0),
        Chunk<&T::ShakeMode>(30).SetInteger(0),
        Chunk<&T::ShakeStrength>(31).SetInteger(0),
        Chunk<&T::ShakeSpeed>(32).SetInteger(0),
        Chunk<&T::ShakeX>(33).SetInteger(0),
        Chunk<&T::ShakeY>(34).SetInteger(0),
        Chunk<&T::ShakeFrames>(35).SetInteger(0),
        Chunk<&T::ScrollX>(41).SetInteger(0),
        Chunk<&T::ScrollY>(42).SetInteger(0),
        Chunk<&T::AnimationID>(43).SetInteger(0),
        Chunk<&T::AnimationTarget>(44).SetInteger(0),
        Chunk<&T::AnimationCounter>(45).SetInteger(0),
        Chunk<&T::AnimationPlaying>(46).SetBoolean(false),
        Chunk<&T::AnimationWholeScreen>(47).SetBoolean(false),
        Chunk<&T::Weather>(48).SetInteger(0),
        Chunk<&T::WeatherStrength>(49).SetInteger(0),
    };
    return layout;
}

void TLcfgScreen::Clear()
{
    TCatalogBaseItem::Clear();
    // The restart values of a repeating flash are not saved: a load starts from these too.
    FlashStartLevel = 0;
    FlashStartFrames = 0;
    target_ = nullptr;
    // Random lives and positions keep the particles from all appearing together when weather
    // starts.
    for (TParticle& p : Particles) {
        p = TParticle{};
        p.Life = RandomInt(40);
        p.X = RandomInt(320);
        p.Y = RandomInt(160);
    }
    FogOpacity1 = FogOpacity2 = 0;
}

// ---- Operations ----

void TLcfgScreen::TintScreen(int red, int green, int blue, int saturation, int frames)
{
    TintRed = red;
    TintGreen = green;
    TintBlue = blue;
    TintSaturation = saturation;
    TintFrames = frames;
    // Zero frames applies the tint at once. Otherwise Update moves the current values toward the
    // target.
    if (frames == 0) {
        CurrentRed = red;
        CurrentGreen = green;
        CurrentBlue = blue;
        CurrentSaturation = saturation;
    }
}

void TLcfgScreen::FlashScreen(int red, int green, int blue, int strength, int frames, bool repeating)
{
    FlashRed = red;
    FlashGreen = green;
    FlashBlue = blue;
    FlashLevel = strength;
    FlashFrames = frames;
    // The start values are what Update restores each time a repeating flash (mode 1) runs out.
    FlashStartLevel = strength;
    FlashStartFrames = frames;
    FlashMode = repeating ? 1 : 0;
}

void TLcfgScreen::StopFlash()
{
    // Setting the frames to 0 makes the next Update subtract the whole level. Mode 2 is not 1, so
    // the flash does not restart.
    FlashMode = 2;
    FlashFrames = 0;
}

void TLcfgScreen::ShakeScreen(int strength, int speed, int frames, bool repeating)
{
    ShakeStrength = strength;
    ShakeSpeed = speed;
    ShakeFrames = frames;
    ShakeMode = repeating ? 1 : 0;
}

// Update sets ShakeX to 0 on the next frame.
void TLcfgScreen::StopShake() { ShakeFrames = 0; }

void TLcfgScreen::SetWeather(int kind, int strength)
{
    Weather = kind;
    WeatherStrength = strength;
    RefreshWeatherColors();
}

int TLcfgScreen::StrengthIndex() const { return std::clamp(WeatherStrength, 0, 2); }

void TLcfgScreen::RefreshWeatherColors()
{
    static constexpr uint8_t kFog[3][3] = {{255, 255, 255}, {240, 240, 240}, {230, 230, 230}};
    static constexpr uint8_t kSand[7][3] = {{240, 240, 180}, {230, 230, 170}, {220, 220, 160}, {255, 255, 240},
                                            {255, 255, 32},  {255, 180, 32},  {255, 32, 32}};
    static constexpr int32_t kOpacity1[3] = {32, 64, 96};
    static constexpr int32_t kOpacity2[3] = {64, 80, 160};
    // Only fog and sand recolour the noise sheet. Other weather kinds return before the fog
    // opacities are touched, so those keep their old values.
    if (Weather == 3)
        for (int i = 0; i < 3; ++i) NoiseSheet.SetPaletteEntry(i + 1, kFog[i][0], kFog[i][1], kFog[i][2]);
    else if (Weather == 4)
        for (int i = 0; i < 7; ++i) NoiseSheet.SetPaletteEntry(i + 1, kSand[i][0], kSand[i][1], kSand[i][2]);
    else return;
    // Both layers are indexed by the clamped strength, so a stored strength outside 0–2 uses the
    // nearest entry.
    FogOpacity1 = kOpacity1[StrengthIndex()];
    FogOpacity2 = kOpacity2[StrengthIndex()];
    NoiseSheet.UpdateColors();
}

void TLcfgScreen::StartAnimation()
{
    // This is the soft lookup used after a load. A missing record ends the animation without an
    // error.
    const TLcfAnimationItem* record = FindAnimation(AnimationID);
    if (!record) {
        AnimationPlaying = false;
        return;
    }
    const TAnimationData data = AnimationData(*record);
    AnimationGraphic.SetAnimation(&data, false, false);
    // A missing hook or character leaves target_ null; AfterLoad then ends the animation.
    target_ = FindCharacter ? FindCharacter(AnimationTarget) : nullptr;
}

void TLcfgScreen::ShowMapAnimation(int animation, int target, bool wholeScreen)
{
    // Both checks run before any field changes, so a refused call leaves the current animation as
    // it was.
    if (!LcfAnimation) throw std::runtime_error(kInvalidAnimation);
    const TLcfAnimationItem& record = LcfAnimation->ByID(animation);
    TLcfgCharacter* character = FindCharacter ? FindCharacter(target) : nullptr;
    if (!character) throw std::runtime_error(kInvalidEvent);
    AnimationID = animation;
    AnimationTarget = target;
    AnimationCounter = 0;
    const TAnimationData data = AnimationData(record);
    AnimationGraphic.SetAnimation(&data, false, false);
    target_ = character;
    AnimationPlaying = true;
    AnimationWholeScreen = wholeScreen;
}

void TLcfgScreen::AfterLoad()
{
    target_ = nullptr;
    // Only an animation that was playing with a real ID is rebuilt. The pointer is always cleared,
    // because a pointer from before the load cannot be kept.
    if (!AnimationPlaying || AnimationID <= 0) return;
    StartAnimation();
    // A saved animation whose record or target is gone ends instead of refusing the save.
    if (!target_) AnimationPlaying = false;
}

void TLcfgScreen::EventsRebuilt()
{
    // Targets coded from the hero through the last vehicle keep their pointer. Any other target
    // loses it: Update then skips the target flash and DrawMapAnimation draws nothing for a
    // target-bound animation.
    if (AnimationTarget >= kHeroCode && AnimationTarget <= kLastVehicleCode) return;
    target_ = nullptr;
}

// Scrolling right moves the weather field left, wrapped to 0–5119.
void TLcfgScreen::ScrollRight(int amount) { ScrollX = Wrapped(ScrollX, -int64_t{amount}, kScrollWidth); }
void TLcfgScreen::ScrollLeft(int amount) { ScrollX = Wrapped(ScrollX, amount, kScrollWidth); }
void TLcfgScreen::ScrollDown(int amount) { ScrollY = Wrapped(ScrollY, -int64_t{amount}, kScrollHeight); }
void TLcfgScreen::ScrollUp(int amount) { ScrollY = Wrapped(ScrollY, amount, kScrollHeight); }

// ---- Update ----

void TLcfgScreen::Update()
{
    // All three counters are decremented first, so each blend below divides by the frames that
    // remain after this one.
    if (TintFrames > 0) --TintFrames;
    if (FlashFrames > 0) --FlashFrames;
    if (ShakeFrames > 0) --ShakeFrames;

    // The current tint reaches its target exactly when TintFrames reaches 0.
    const double d = static_cast<double>(TintFrames) + 1;
    CurrentRed += (TintRed - CurrentRed) / d;
    CurrentGreen += (TintGreen - CurrentGreen) / d;
    CurrentBlue += (TintBlue - CurrentBlue) / d;
    CurrentSaturation += (TintSaturation - CurrentSaturation) / d;

    // Example: level 30 over 3 frames. The counter goes to 2 and 10 is subtracted, leaving 20.
    // Then 1 and 10 more, leaving 10. Then 0 and all of it, leaving 0. In mode 1 the saved level
    // and frames are then restored.
    FlashLevel -= FlashLevel / (static_cast<double>(FlashFrames) + 1);
    if (FlashFrames <= 0 && FlashMode == 1) {
        FlashLevel = FlashStartLevel;
        FlashFrames = FlashStartFrames;
    }

    if (ShakeFrames > 0) {
        // The table index only needs the product modulo 256: unsigned 64-bit arithmetic keeps those bits
        // whatever the script's values.
        const uint64_t index =
            static_cast<uint64_t>(int64_t{ShakeFrames}) * static_cast<uint64_t>(int64_t{ShakeSpeed} + 2) * 4u;
        // The amplitude grows with strength. Example: strength 5 gives a factor of 11.
        const int64_t t = RoundToInt32(SinTable[index & 255u] * (2.0 * ShakeStrength + 1));
        // ShakeX moves toward the target t by at most s per frame. Example: strength 5 and speed 4
        // allow 5 × 4 / 4 + 1 = 6 pixels.
        const int64_t s = int64_t{ShakeStrength} * ShakeSpeed / 4 + 1;
        ShakeX = ClampToInt32(std::max<int64_t>(ShakeX - s, std::min<int64_t>(ShakeX + s, t)));
        ShakeY = 0;
    } else {
        ShakeX = ShakeY = 0;
    }

    if (AnimationPlaying) {
        AnimationCounter = ClampToInt32(int64_t{AnimationCounter} + 1);
        // Each cell lasts two updates, with k = counter / 2. Example: with N cells the animation
        // ends when the counter reaches 2N. Sounds play on odd counts only, so each cell's sounds
        // play once.
        if (AnimationCounter < 2 * int64_t{AnimationGraphic.FrameCount()}) {
            const int k = AnimationCounter / 2;
            const TAnimationFlash screen = AnimationGraphic.ScreenFlashAt(k);
            // Each cell sets the screen flash with 0 frames, replacing any scripted flash while
            // the animation plays.
            FlashScreen(screen[0], screen[1], screen[2], screen[3], 0, false);
            if (target_) {
                const TAnimationFlash t = AnimationGraphic.TargetFlashAt(k);
                target_->SetFlash(t[0], t[1], t[2], t[3], 0);
            }
            if (AnimationCounter % 2 == 1) AnimationGraphic.PlayFrameSounds(k);
        } else {
            AnimationPlaying = false;
        }
    }

    UpdateWeather();
}

void TLcfgScreen::UpdateWeather()
{
    switch (Weather) {
    case 1:
        for (int i = 0; i < kRainParticles; ++i) {
            // Rain uses the first hundred particles. A dead particle respawns when RandomInt(10)
            // returns 0, which spreads new drops over time.
            TParticle& p = Particles[static_cast<size_t>(i)];
            if (p.Life > 0) {
                --p.Life;
                p.X -= 1;
                p.Y += 4;
            } else if (RandomInt(10) == 0) {
                p.Life = 12;
                p.X = RandomInt(320);
                p.Y = RandomInt(160);
            }
        }
        break;
    case 2:
        for (int i = 0; i < kSnowParticles; ++i) {
            TParticle& p = Particles[static_cast<size_t>(i)];
            if (p.Life > 0) {
                --p.Life;
                p.X -= RandomInt(2);
                p.Y += RandomInt(2) + 2;
            } else if (RandomInt(20) == 0) {
                p.Life = 30;
                p.X = RandomInt(320);
                p.Y = RandomInt(160);
            }
        }
        break;
    case 4:
        // Particles 1 and 2 are skipped. Each sand grain accelerates along the direction it was
        // spawned with, and its alpha rises by 2 per frame from 180.
        for (int i = kFirstSandParticle - 1; i < kParticles; ++i) {
            TParticle& p = Particles[static_cast<size_t>(i)];
            if (p.Life > 0) {
                --p.Life;
                p.SpeedX += p.AccelX;
                p.SpeedY += p.AccelY;
                p.X = ClampToInt32(int64_t{p.X} + RoundToInt32(p.SpeedX));
                p.Y = ClampToInt32(int64_t{p.Y} + RoundToInt32(p.SpeedY));
                p.Alpha = ClampToInt32(int64_t{p.Alpha} + 2);
            } else if (RandomInt(10) == 0) {
                const int u = RandomInt(127) + 1;
                const double cx = CosTable[static_cast<size_t>(u)], sy = SinTable[static_cast<size_t>(u)];
                const int d = RandomInt(80) + 16;
                p.Life = 80;
                // The distance runs from 16 upward. The horizontal part is doubled and centred at
                // x = 160, so grains spread wider than they rise.
                p.X = RoundToInt32(d * cx * 2) + 160;
                p.Y = RoundToInt32(d * sy);
                p.Alpha = 180;
                p.SpeedX = p.SpeedY = 0;
                p.AccelX = 2 * cx;
                p.AccelY = sy;
            }
        }
        break;
    default: break;
    }
}

// ---- Drawing ----

TScreenTone TLcfgScreen::Tone() const
{
    // The flash colour passes through unchanged, but the flash level is rounded like the tint.
    return {RoundToInt32(CurrentRed), RoundToInt32(CurrentGreen), RoundToInt32(CurrentBlue), RoundToInt32(CurrentSaturation),
            FlashRed,          FlashGreen,          FlashBlue,          RoundToInt32(FlashLevel)};
}

namespace {

void ApplyTone(TDuvizaSheet& sheet, const TScreenTone& t)
{
    sheet.ToneB.SetAll(t.Red, t.Green, t.Blue, t.Saturation, t.FlashRed, t.FlashGreen, t.FlashBlue, t.FlashLevel,
                       true);
}

}  // namespace

void TLcfgScreen::DrawWeather(TDuvizaBoard& board)
{
    const TPoint shake = Shake();
    // Saved values may lie anywhere: positions are summed in 64 bits.
    const int64_t px = int64_t{ScrollX} / 16 + shake.X, py = int64_t{ScrollY} / 16 + shake.Y;
    const int strength = StrengthIndex();
    if (Weather == 1 || Weather == 2) {
        const bool rain = Weather == 1;
        // Strength 0, 1 and 2 draw 20, 60 and 100 particles. The largest count still fits within
        // the hundred rain or snow particles.
        const int count = 40 * strength + 20;
        const int maxLife = rain ? 12 : 30;
        const int factor = strength + (rain ? 5 : 7);
        const TRect source = rain ? TRect{0, 0, 6, 24} : TRect{0, 24, 2, 26};
        ApplyTone(DropSheet, Tone());
        for (int i = 0; i < count; ++i) {
            const TParticle& p = Particles[static_cast<size_t>(i)];
            // A life above this kind's maximum is skipped. For example, a snow particle with up to
            // 30 frames left is not drawn when the weather has switched to rain.
            if (p.Life < 1 || p.Life > maxLife) continue;
            // The opacity fades with the particle's life. Example: rain at life 12 and strength 2
            // gives 12 × 7 = 84.
            DropSheet.Opacity = p.Life * factor;
            // The 3 × 4 grid of copies, offset by 320 and 160 pixels, keeps the wrapped field
            // covering the view at any scroll.
            for (int k = -1; k <= 1; ++k)
                for (int j = -1; j <= 2; ++j)
                    board.Draw(DrawPosition(px + 320 * k + p.X), DrawPosition(py + 160 * j + p.Y),
                               DropSheet, source);
        }
    } else if (Weather == 3 || Weather == 4) {
        DrawFog(board, shake);
    }
}

void TLcfgScreen::DrawFog(TDuvizaBoard& board, const TPoint& shake)
{
    ApplyTone(NoiseSheet, Tone());
    // The counter advances on each draw, not each update. The first layer shifts one pixel right
    // every 4 draws, wrapping every 16 pixels.
    const int64_t c = fogCounter_++;
    const TRect tile{0, 0, 16, 16};
    // Tiles wholly off the board change nothing and are skipped.
    auto draw = [&](int64_t x, int64_t y) {
        x += shake.X;
        y += shake.Y;
        if (x <= -16 || y <= -16 || x >= board.Width() || y >= board.Height()) return;
        board.Draw(static_cast<int>(x), static_cast<int>(y), NoiseSheet, tile);
    };
    NoiseSheet.Opacity = FogOpacity1;
    for (int i = 0; i <= 14; ++i)
        for (int j = -16; j <= 19; ++j) draw(16 * j + (c / 4) % 16, 16 * i);
    NoiseSheet.Opacity = FogOpacity2;
    // The second layer drifts left every 8 draws and bobs vertically by up to 8 pixels along the
    // sine table.
    const int b = RoundToInt32(SinTable[static_cast<size_t>(AngleIndex(c / 32))] * 8);
    for (int i = -16; i <= 15; ++i)
        for (int j = 0; j <= 20; ++j) draw(16 * j - (c / 8) % 16, 16 * i + b - 4);
    if (Weather != 4) return;
    // Strength 0, 1 and 2 draw particles 3 to 127, 191 or 255. The range is also capped at
    // kParticles.
    const int last = 64 * StrengthIndex() + 127;
    for (int i = kFirstSandParticle; i <= last && i <= kParticles; ++i) {
        const TParticle& p = Particles[static_cast<size_t>(i - 1)];
        NoiseSheet.Opacity = std::min(255, p.Alpha);
        // Each grain is one pixel wide and two tall, taken from noise rows 16–17, so it shows one
        // of palette entries 4–7.
        board.Draw(DrawPosition(int64_t{p.X} + shake.X), DrawPosition(int64_t{p.Y} + shake.Y), NoiseSheet,
                   TRect{i % 4, 16, i % 4 + 1, 18});
    }
}

void TLcfgScreen::DrawMapAnimation(TDuvizaBoard& board)
{
    if (!AnimationPlaying) return;
    const TAnimationData* data = AnimationGraphic.Animation();
    if (!data) return;
    // The cell uses the same counter / 2 mapping as Update.
    const int k = AnimationCounter / 2;
    const bool large = data->LargeCells;
    const TLcfAnimationItem* record = FindAnimation(AnimationID);
    const int64_t shakeX = ShakeX, shakeY = ShakeY;
    // A whole-screen animation is tiled like the weather, so it follows the scroll and wraps.
    if (AnimationWholeScreen) {
        const int64_t px = int64_t{ScrollX} / 16 + shakeX, py = int64_t{ScrollY} / 16 + shakeY;
        for (int i = -1; i <= 2; ++i)
            for (int j = -1; j <= 1; ++j)
                AnimationGraphic.DrawAnimationFrame(board, DrawPosition(px + 320 * j), DrawPosition(py + 160 * i),
                                                    large, k);
    } else if (record && record->Scope == 1) {
        // Scope 1 is drawn at a fixed point on the screen, not on any character.
        AnimationGraphic.DrawAnimationFrame(board, DrawPosition(160 + shakeX), DrawPosition(120 + shakeY), large, k);
    } else if (target_) {
        // With no record the position defaults to 2, which needs no lift. Positions 0 and 1 raise
        // the frame by 24 and 12 pixels above the target.
        const int position = record ? record->YPosition : 2;
        const int h = position == 0 ? 24 : position == 1 ? 12 : 0;
        AnimationGraphic.DrawAnimationFrame(board, DrawPosition(target_->ScreenX() + shakeX),
                                            DrawPosition(target_->ScreenY() + shakeY - h), large, k);
    }
}

// ---- Dump ----

void TLcfgScreen::WriteDump(TJsonWriter& j) const
{
    j.Key("screen").BeginObject();
    j.Key("tint").BeginObject();
    j.Key("current").BeginArray().Value(CurrentRed).Value(CurrentGreen).Value(CurrentBlue).Value(CurrentSaturation).EndArray();
    j.Key("target").BeginArray().Value(TintRed).Value(TintGreen).Value(TintBlue).Value(TintSaturation).EndArray();
    j.Key("frames").Value(TintFrames);
    j.EndObject();
    j.Key("flash").BeginObject();
    j.Key("color").BeginArray().Value(FlashRed).Value(FlashGreen).Value(FlashBlue).EndArray();
    j.Key("level").Value(FlashLevel);
    j.Key("frames").Value(FlashFrames);
    j.Key("mode").Value(FlashMode);
    j.EndObject();
    j.Key("shake").BeginObject();
    // Only ShakeX is written; Update never leaves ShakeY other than 0.
    j.Key("x").Value(ShakeX);
    j.Key("strength").Value(ShakeStrength);
    j.Key("speed").Value(ShakeSpeed);
    j.Key("frames").Value(ShakeFrames);
    j.Key("mode").Value(ShakeMode);
    j.EndObject();
    j.Key("weather").Value(Weather);
    j.Key("weather_strength").Value(WeatherStrength);
    j.Key("animation").BeginObject();
    j.Key("id").Value(AnimationID);
    j.Key("target").Value(AnimationTarget);
    j.Key("counter").Value(AnimationCounter);
    j.Key("playing").Value(AnimationPlaying);
    j.EndObject();
    j.EndObject();
}

}  // namespace lumina
