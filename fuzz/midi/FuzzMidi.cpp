// Fuzz target: MIDI reading and merging, then the song played fast with fades, balance and loops.
#include "audio/MidiPlay.h"

#include <array>
#include <cstddef>
#include <cstdint>

using namespace lumina;

namespace {

// Checks what it is sent and renders silence.
class TCheckingSynth final : public TMidiSynth {
public:
    void ShortMessage(uint32_t message) override
    {
        if ((message & 0x80) == 0) __builtin_trap();  // every message carries a status byte
    }
    void SystemExclusive(std::span<const uint8_t> message) override
    {
        if (message.empty() || message[0] != 0xF0) __builtin_trap();
    }
    void Render(float* left, float* right, int frames) override
    {
        for (int i = 0; i < frames; ++i) left[i] = right[i] = 0.0f;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TMidiPlayer player(std::make_unique<TCheckingSynth>());
    static std::array<float, 2 * 4096> mix;
    try {
        player.LoadFromMemory(std::span<const uint8_t>(data, size), "fuzz.mid");
    } catch (const EInvalidMidiFile&) {
        return 0;
    }
    player.Play();
    player.SetTempo(10000);
    for (int i = 0; i < 2; ++i) player.MixInto(mix.data(), 4096);  // past the start-up (140 ms)
    player.FadeOut(40);
    player.SetBalance(static_cast<int>(size % 101));
    player.SetVolume(static_cast<int>(size % 97));
    player.MixInto(mix.data(), 2048);
    (void)player.CurrentTick();
    player.Stop();
    return 0;
}
