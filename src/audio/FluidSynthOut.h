// The General MIDI synthesiser behind the MIDI player: FluidSynth with a sound font, driven only
// through its synthesis calls (no driver, no sequencer), rendered on the audio thread. The sound font
// loads in the background, so that start-up does not wait for it.
#pragma once

#include "audio/MidiPlay.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct _fluid_hashtable_t;
struct _fluid_synth_t;

namespace lumina {

// The sound font used when none is configured.
extern const char* const kDefaultSoundFont;

class TFluidSynthOut final : public TMidiSynth {
public:
    // Throws EMidiError when the file is not a sound font; loading it goes on in the background.
    explicit TFluidSynthOut(const std::string& soundFont, int sampleRate = kMixRate);
    ~TFluidSynthOut() override;
    TFluidSynthOut(const TFluidSynthOut&) = delete;
    TFluidSynthOut& operator=(const TFluidSynthOut&) = delete;

    void ShortMessage(uint32_t message) override;
    void SystemExclusive(std::span<const uint8_t> message) override;
    // Silence until the sound font is loaded (the audio thread never waits for it).
    void Render(float* left, float* right, int frames) override;

    // Waits for the background load; false when it failed.
    bool WaitLoaded();
    bool Available() override { return WaitLoaded(); }

private:
    void Load(std::string soundFont, int sampleRate);

    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    std::mutex mutex_;
    std::condition_variable loadedSignal_;
    bool loaded_ = false;          // the load has finished (synth_ is set when it succeeded)
    std::atomic<bool> ready_{false};  // loaded and usable
    std::thread loader_;
};

}  // namespace lumina
