// Fuzz target: WAV reading, then the loaded sound played, resampled, faded and mixed.
#include "audio/WavePlayer.h"

#include <array>
#include <cstddef>
#include <cstdint>

using namespace lumina;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The mixer, player and output stay for the whole process, and each input reloads the music
    // buffer in place.
    static TAudioMixer mixer;
    static TWavePlayer player(mixer);
    static std::array<int16_t, 2 * 2048> out;
    TWaveBuffer& b = player.MusicBuffer();
    // Both a bad WAV and an EAcmError end the run without playing.
    try {
        b.LoadFromMemory(std::span<const uint8_t>(data, size), "fuzz.wav");
    } catch (const EWaveInvalid&) {
        return 0;
    } catch (const EAcmError&) {
        return 0;
    }
    // Tempo runs from 1 to 10000, and SetTempo later gets 10000 - tempo, from 0 to 9999. A size of
    // 2500 gives 2501, then 7499.
    const int tempo = 1 + static_cast<int>(size % 10000);
    b.Play(100, 100, 50, true);
    b.Play(40, tempo, 0, false);
    mixer.Render(out);
    b.FadeOut(100);
    b.SetTempo(10000 - tempo);
    player.Timer();
    mixer.Render(out);
    (void)b.PositionSeconds();
    // Stopping leaves the shared buffer idle for the next input.
    b.Stop();
    return 0;
}
