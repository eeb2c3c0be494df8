// FluidSynth as the General MIDI synthesiser: settings, sound font, message dispatch and rendering.
#include "audio/FluidSynthOut.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <mutex>

namespace lumina {

const char* const kDefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

namespace {

// FluidSynth prints warnings for ordinary sound-font quirks; only its errors are worth showing.
void QuietenFluidSynth()
{
    static std::once_flag once;
    // call_once makes the handlers change once for any number of synthesisers. Only warning, info
    // and debug lose their output; errors still print.
    std::call_once(once, [] {
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    });
}

// A sound font is a RIFF file of form "sfbk" (or "DLS "), which FluidSynth loads.
bool LooksLikeSoundFont(const std::string& path)
{
    char header[12] = {};
    std::ifstream in(path, std::ios::binary);
    // A file shorter than 12 bytes fails the read and is rejected.
    if (!in.read(header, sizeof header)) return false;
    return std::memcmp(header, "RIFF", 4) == 0 &&
           (std::memcmp(header + 8, "sfbk", 4) == 0 || std::memcmp(header + 8, "DLS ", 4) == 0);
}

}  // namespace

TFluidSynthOut::TFluidSynthOut(const std::string& soundFont, int sampleRate)
    : soundFont_(soundFont), sampleRate_(sampleRate)
{
    QuietenFluidSynth();
    // Only the header is checked here; the full sound font is read in Load.
    if (!LooksLikeSoundFont(soundFont)) throw EMidiError("not a sound font: " + soundFont);
}

void TFluidSynthOut::StartLoading()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The flag, guarded by the lock, keeps a second call from starting a second loader thread.
    if (started_) return;
    started_ = true;
    loader_ = std::thread([this] { Load(); });
}

bool TFluidSynthOut::LoadStarted()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return started_;
}

void TFluidSynthOut::Load()
{
    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = nullptr;
    if (settings) {
        // The sample rate is sampleRate_, which defaults to kMixRate.
        fluid_settings_setnum(settings, "synth.sample-rate", sampleRate_);
        fluid_settings_setnum(settings, "synth.gain", 0.5);
        fluid_settings_setint(settings, "synth.threadsafe-api", 0);  // the player's lock orders all calls
        synth = new_fluid_synth(settings);
        // A failed sound-font load frees the synth, leaving synth_ null and ready_ false, so
        // WaitLoaded reports false.
        if (synth && fluid_synth_sfload(synth, soundFont_.c_str(), 1) == FLUID_FAILED) {
            delete_fluid_synth(synth);
            synth = nullptr;
        }
    }
    // loaded_ is set even on failure so that waiters in WaitLoaded always wake.
    std::lock_guard<std::mutex> lock(mutex_);
    settings_ = settings;
    synth_ = synth;
    loaded_ = true;
    ready_.store(synth != nullptr, std::memory_order_release);
    loadedSignal_.notify_all();
}

bool TFluidSynthOut::WaitLoaded()
{
    // Once loaded, callers return without taking the lock.
    if (ready_.load(std::memory_order_acquire)) return true;
    StartLoading();
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate covers spurious wakeups and a load that finished before the wait began.
    loadedSignal_.wait(lock, [this] { return loaded_; });
    return synth_ != nullptr;
}

TFluidSynthOut::~TFluidSynthOut()
{
    // The loader is joined first because Load writes synth_ and settings_.
    if (loader_.joinable()) loader_.join();
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
}

void TFluidSynthOut::ShortMessage(uint32_t message)
{
    if (!ready_.load(std::memory_order_acquire)) return;
    // The status is in the low byte and the two data bytes above it. For example, 0x00643C90 is a
    // note-on on channel 0, key 0x3C, velocity 0x64.
    const int status = static_cast<int>(message & 0xFF);
    const int channel = status & 0x0F;
    const int d1 = static_cast<int>((message >> 8) & 0x7F);
    const int d2 = static_cast<int>((message >> 16) & 0x7F);
    switch (status & 0xF0) {
    case 0x80: fluid_synth_noteoff(synth_, channel, d1); break;
    case 0x90:
        // A note-on with velocity 0 is treated as a note-off, as MIDI allows.
        if (d2 == 0) fluid_synth_noteoff(synth_, channel, d1);
        else fluid_synth_noteon(synth_, channel, d1, d2);
        break;
    case 0xA0: fluid_synth_key_pressure(synth_, channel, d1, d2); break;
    case 0xB0: fluid_synth_cc(synth_, channel, d1, d2); break;
    case 0xC0: fluid_synth_program_change(synth_, channel, d1); break;
    case 0xD0: fluid_synth_channel_pressure(synth_, channel, d1); break;
    // The bend is 14 bits, with d1 the low 7 and d2 the high 7; 0x2000 is centre.
    case 0xE0: fluid_synth_pitch_bend(synth_, channel, d1 | (d2 << 7)); break;
    default: break;
    }
}

void TFluidSynthOut::SystemExclusive(std::span<const uint8_t> message)
{
    if (!ready_.load(std::memory_order_acquire)) return;
    // FluidSynth wants the bytes between F0 and F7.
    if (message.empty() || message[0] != 0xF0) return;
    // For example, F0 41 10 F7 gives len 2, and the bytes 41 10 are passed on.
    size_t len = message.size() - 1;
    if (len > 0 && message.back() == 0xF7) --len;
    if (len == 0) return;
    fluid_synth_sysex(synth_, reinterpret_cast<const char*>(message.data() + 1), static_cast<int>(len), nullptr,
                      nullptr, nullptr, 0);
}

void TFluidSynthOut::Render(float* left, float* right, int frames)
{
    if (!ready_.load(std::memory_order_acquire)) {
        // Both buffers are zeroed, so the caller gets silence rather than whatever they held.
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        return;
    }
    // Offset 0 and stride 1 on each buffer mean separate, non-interleaved left and right outputs.
    fluid_synth_write_float(synth_, frames, left, 0, 1, right, 0, 1);
}

}  // namespace lumina
