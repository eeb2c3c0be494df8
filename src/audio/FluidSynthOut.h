// The General MIDI synthesiser behind the MIDI player: FluidSynth with a sound font, driven only
// through its synthesis calls (no driver, no sequencer), rendered on the audio thread. The sound font
// loads when MIDI music is first asked for, so that games without MIDI never hold it in memory.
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
    // Throws EMidiError when the file is not a sound font (only its header is read here).
    explicit TFluidSynthOut(const std::string& soundFont, int sampleRate = kMixRate);
    ~TFluidSynthOut() override;
    TFluidSynthOut(const TFluidSynthOut&) = delete;
    TFluidSynthOut& operator=(const TFluidSynthOut&) = delete;

    // Messages before the sound font has loaded are dropped: a new synthesiser is silent and reset.
    void ShortMessage(uint32_t message) override;
    void SystemExclusive(std::span<const uint8_t> message) override;
    // Silence until the sound font is loaded (the audio thread never waits for it).
    void Render(float* left, float* right, int frames) override;

    // Starts loading the sound font on a thread of its own; nothing once started.
    void StartLoading();
    // Starts the load when it has not begun and waits for it; false when it failed.
    bool WaitLoaded();
    // The first MIDI song waits here, so the synthesiser starts at the same point of every run.
    bool Available() override { return WaitLoaded(); }
    // The load has begun (tests and measurements).
    bool LoadStarted();

private:
    void Load();

    const std::string soundFont_;
    const int sampleRate_;
    bool started_ = false;  // guarded by mutex_

    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    std::mutex mutex_;
    std::condition_variable loadedSignal_;
    bool loaded_ = false;          // the load has finished (synth_ is set when it succeeded)
    std::atomic<bool> ready_{false};  // loaded and usable
    std::thread loader_;
};

}  // namespace lumina
