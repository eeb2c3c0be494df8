// The level mappings of music and sound (attenuation, pan, frequency) and the fade state they share.
#pragma once

#include <cstdint>

namespace lumina {

constexpr int kSilentAttenuation = -10000;  // hundredths of a decibel

// Attenuation in hundredths of a decibel for a volume 0–100 and a fade level 0–100:
// L := volume·level div 100; −10000 for L = 0, else L·35 − 3500.
int VolumeToAttenuation(int volume, int fadeLevel);
// Pan in hundredths of a decibel: balance·60 − 3000 (−3000 left … +3000 right).
int BalanceToPan(int balance);
// Playback frequency of a WAV: clamp(tempo·rate div 100, 100, 100000) hertz.
int TempoToFrequency(int tempo, int64_t fileSampleRate);

// Hundredths of a decibel to linear amplitude: 10^(h/2000); −10000 and below is 0.
float HundredthsToAmplitude(int hundredths);

// Channel gains from attenuation and pan, the balance law of the classic sound hardware: a positive
// pan attenuates the left channel by that many hundredths of a decibel, a negative one the right.
struct TStereoGain {
    float Left = 1.0f;
    float Right = 1.0f;
};
TStereoGain LevelsToGain(int attenuation, int pan);

// a·b/c rounded to the nearest integer, halves away from zero; 0 when c is 0.
int64_t MulDivRound(int64_t a, int64_t b, int64_t c);

// A fade of WAV or MP3 music: level 0–100, recomputed from the time since its start.
struct TFade {
    bool FadingIn = false;
    bool FadingOut = false;
    int64_t Duration = 0;  // ms
    int Level = 100;
    int64_t StartTime = 0;  // ms

    // Ignored while a fade-in runs; 0 ms means no fade and level 100.
    void FadeIn(int ms, int64_t now);
    // Ignored while a fade-out runs; 0 ms means level 0 at once.
    void FadeOut(int ms, int64_t now);
    // Recomputes the level for the time `now`; ends the fade at 100 or 0.
    void Update(int64_t now);
    // No fade, level 100.
    void Reset();
};

}  // namespace lumina
