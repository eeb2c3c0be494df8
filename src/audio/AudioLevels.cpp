// Level mappings and fades of music and sound.
#include "audio/AudioLevels.h"

#include <algorithm>
#include <cmath>

namespace lumina {

// Volume and fade level are clamped to 0–100 first. For example, volume 80 at fade level 50 gives
// L = 40 and −2100; L = 100 gives 0 (full level); L = 1 gives −3465.
int VolumeToAttenuation(int volume, int fadeLevel)
{
    const int l = std::clamp(volume, 0, 100) * std::clamp(fadeLevel, 0, 100) / 100;
    return l == 0 ? kSilentAttenuation : l * 35 - 3500;
}

int BalanceToPan(int balance) { return std::clamp(balance, 0, 100) * 60 - 3000; }

// The product is taken in 64 bits so large rates cannot overflow int. Tempo 100 keeps the file's
// rate, and tempo 50 on a 22050 Hz file gives 11025 Hz.
int TempoToFrequency(int tempo, int64_t fileSampleRate)
{
    const int64_t f = static_cast<int64_t>(tempo) * fileSampleRate / 100;
    return static_cast<int>(std::clamp<int64_t>(f, 100, 100000));
}

float HundredthsToAmplitude(int hundredths)
{
    if (hundredths <= kSilentAttenuation) return 0.0f;
    // −2000 hundredths gives 10^−1 = 0.1 and 0 gives 1.0, so no attenuation leaves the amplitude
    // unchanged.
    return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

TStereoGain LevelsToGain(int attenuation, int pan)
{
    const float a = HundredthsToAmplitude(attenuation);
    TStereoGain g{a, a};
    // Pan +3000 (full right) keeps the right channel at `a` and multiplies the left by 10^−1.5 ≈
    // 0.032.
    if (pan > 0) g.Left *= HundredthsToAmplitude(-pan);
    else if (pan < 0) g.Right *= HundredthsToAmplitude(pan);
    return g;
}

int64_t MulDivRound(int64_t a, int64_t b, int64_t c)
{
    if (c == 0) return 0;
    // The product is formed in long double so a·b cannot overflow int64 before the division.
    const long double q = static_cast<long double>(a) * static_cast<long double>(b) / static_cast<long double>(c);
    return static_cast<int64_t>(std::round(q));  // std::round: halves away from zero
}

void TFade::FadeIn(int ms, int64_t now)
{
    // A repeated fade-in keeps the running fade's start time, so calling again does not restart
    // the ramp.
    if (FadingIn) return;
    if (ms <= 0) {
        FadingIn = FadingOut = false;
        Level = 100;
        return;
    }
    FadingIn = true;
    FadingOut = false;
    Level = 0;
    Duration = ms;
    StartTime = now;
}

void TFade::FadeOut(int ms, int64_t now)
{
    if (FadingOut) return;
    if (ms <= 0) {
        FadingIn = FadingOut = false;
        Level = 0;
        return;
    }
    FadingOut = true;
    FadingIn = false;
    Level = 100;
    Duration = ms;
    StartTime = now;
}

void TFade::Update(int64_t now)
{
    if (!FadingIn && !FadingOut) return;
    // This is the elapsed time as a percentage of Duration, which is positive here because only a
    // call with ms > 0 sets a fading flag. For example, 250 ms into a 1000 ms fade gives 25.
    const int64_t step = MulDivRound(now - StartTime, 100, Duration);
    if (FadingIn) {
        if (step >= 100) {
            Level = 100;
            FadingIn = false;
        } else {
            // A `now` before StartTime gives a negative step, held at level 0.
            Level = static_cast<int>(std::max<int64_t>(step, 0));
        }
    } else {
        const int64_t level = 100 - step;
        if (level <= 0) {
            Level = 0;
            FadingOut = false;
        } else {
            Level = static_cast<int>(std::min<int64_t>(level, 100));
        }
    }
}

void TFade::Reset()
{
    FadingIn = FadingOut = false;
    Level = 100;
}

}  // namespace lumina
