// MP3 music: the file decoded by libmpg123 from memory while it plays, resampled into the mix with
// volume, balance, fades and tempo as a rate factor, looping with "ended once".
#pragma once

#include "audio/AudioLevels.h"
#include "audio/AudioMixer.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumina {

class TMP3Player final : public TAudioSource {
public:
    explicit TMP3Player(TAudioMixer& mixer);
    ~TMP3Player() override;
    TMP3Player(const TMP3Player&) = delete;
    TMP3Player& operator=(const TMP3Player&) = delete;

    // Stops what plays and plays the file from the start; raises EDirectShowError when it cannot.
    void Play(const std::string& path);
    void PlayMemory(std::vector<uint8_t> file);
    void Stop();
    bool Playing() const { return playing_.load(); }
    bool EndedOnce() const { return endedOnce_.load(); }
    // Whole seconds played since the start (or the last loop).
    int PositionSeconds() const;

    void SetVolume(int volume);
    void SetBalance(int balance);
    void SetTempo(int tempo);
    void FadeIn(int ms);
    void FadeOut(int ms);
    // The timer's duty: the fade advanced and the gain applied.
    void Timer();
    int FadeLevel() { auto lock = mixer_.Lock(); return fade_.Level; }
    TStereoGain Gain() { auto lock = mixer_.Lock(); return gain_; }

    void MixInto(float* mix, int frames) noexcept override;

private:
    class TDecoder;
    void ApplyLocked();
    bool Refill() noexcept;

    TAudioMixer& mixer_;
    // Owned by the main thread; the audio thread reads it only under the mixer lock.
    std::unique_ptr<TDecoder> decoder_;
    std::atomic<bool> playing_{false};
    std::atomic<bool> endedOnce_{false};
    // Levels: written by the main thread and read by the audio thread, both under the mixer lock.
    int balance_ = 50;
    int volume_ = 100;
    int tempo_ = 100;
    TFade fade_;

    // Mixer side (under the mixer lock).
    TStereoGain gain_;
    uint64_t step_ = 0;       // 32.32 source frames per output frame
    uint64_t position_ = 0;   // 32.32 into the decoded frames below
    std::vector<float> decoded_;  // stereo frames
    size_t decodedFrames_ = 0;
    std::atomic<int64_t> consumed_{0};  // source frames since the start or the last loop
    std::atomic<int> sourceRate_{44100};
};

}  // namespace lumina
