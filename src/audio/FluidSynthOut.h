// The General MIDI synthesiser behind the MIDI player: FluidSynth with a sound font, driven only
// through its synthesis calls (no driver, no sequencer), rendered on the audio thread.
#pragma once

#include "audio/MidiPlay.h"

#include <string>

struct _fluid_hashtable_t;
struct _fluid_synth_t;

namespace lumina {

// The sound font used when none is configured.
extern const char* const kDefaultSoundFont;

class TFluidSynthOut final : public TMidiSynth {
public:
    // Throws EMidiError when FluidSynth or the sound font cannot be loaded.
    explicit TFluidSynthOut(const std::string& soundFont, int sampleRate = kMixRate);
    ~TFluidSynthOut() override;
    TFluidSynthOut(const TFluidSynthOut&) = delete;
    TFluidSynthOut& operator=(const TFluidSynthOut&) = delete;

    void ShortMessage(uint32_t message) override;
    void SystemExclusive(std::span<const uint8_t> message) override;
    void Render(float* left, float* right, int frames) override;

private:
    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
};

}  // namespace lumina
