// The mixer: fixed voice slots playing decoded PCM with volume, pan and rate, plus streaming sources
// (MIDI synthesis, MP3, movie sound), mixed into 44.1 kHz stereo.
#pragma once

#include "audio/AudioLevels.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace lumina {

constexpr int kMixRate = 44100;
// Exactly one frame of the 60-per-second schedule.
constexpr int kFramesPerVideoFrame = kMixRate / 60;

// Decoded sound: interleaved signed 16-bit samples, 1 or 2 channels.
struct TPcmData {
    std::vector<int16_t> Samples;
    int Channels = 1;
    int SampleRate = 22050;
    size_t Frames() const { return Channels > 0 ? Samples.size() / static_cast<size_t>(Channels) : 0; }
};

// Something that produces sound continuously. MixInto runs on the audio thread with the mixer lock
// held; it must add (not write) `frames` stereo frames to `mix` (interleaved left, right; full scale 1.0),
// must not allocate and must not throw.
class TAudioSource {
public:
    virtual ~TAudioSource() = default;
    virtual void MixInto(float* mix, int frames) noexcept = 0;
};

class TAudioMixer {
public:
    static constexpr int kVoiceCount = 80;   // 16 sound buffers and the music buffer, 4 voices each
    static constexpr int kSourceCount = 8;
    static constexpr int kBlockFrames = 512;

    TAudioMixer();
    TAudioMixer(const TAudioMixer&) = delete;
    TAudioMixer& operator=(const TAudioMixer&) = delete;

    // Voices. A voice plays `data`, which must stay alive until the voice is stopped or released.
    int AcquireVoice();  // -1 when all are taken
    void ReleaseVoice(int voice);
    void StartVoice(int voice, const TPcmData* data, bool loop);  // from the beginning
    void StopVoice(int voice);
    void SetVoiceGain(int voice, TStereoGain gain);
    void SetVoiceRate(int voice, int hertz);
    bool VoicePlaying(int voice);
    int64_t VoicePosition(int voice);  // frames played into the data
    int VoiceRate(int voice);
    TStereoGain VoiceGain(int voice);

    // Sources: added and removed under the lock, so a removed source is never called again.
    void AddSource(TAudioSource* source);
    void RemoveSource(TAudioSource* source);

    // The mixing lock, for owners of sources that change what their MixInto reads.
    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }

    // Mixes the next frames: interleaved stereo, size/2 frames. Never allocates or throws.
    void Render(std::span<int16_t> out) noexcept;
    void RenderFloat(std::span<float> out) noexcept;
    // Frames mixed since creation: the audio clock.
    int64_t MixedFrames() const { return mixed_.load(std::memory_order_acquire); }
    // The audio clock in milliseconds.
    int64_t NowMs() const { return MixedFrames() * 1000 / kMixRate; }

private:
    struct Voice {
        const TPcmData* Data = nullptr;
        uint64_t Position = 0;  // 32.32 fixed point, in source frames
        uint64_t Step = 0;      // 32.32 fixed point, source frames per output frame
        float GainLeft = 1.0f;
        float GainRight = 1.0f;
        int Rate = kMixRate;
        bool Loop = false;
        bool Playing = false;
        bool InUse = false;
    };
    bool ValidVoice(int voice) const { return voice >= 0 && voice < kVoiceCount; }
    void MixBlock(float* mix, int frames) noexcept;
    // Mixes `frames` in blocks under the lock; `deliver(done, n)` mixes and hands on each block.
    template <typename Deliver>
    void RenderBlocks(size_t frames, Deliver&& deliver) noexcept;
    static void MixVoice(Voice& v, float* mix, int frames) noexcept;

    std::mutex mutex_;
    std::array<Voice, kVoiceCount> voices_{};
    std::array<TAudioSource*, kSourceCount> sources_{};
    std::array<float, kBlockFrames * 2> block_{};
    std::atomic<int64_t> mixed_{0};
};

}  // namespace lumina
