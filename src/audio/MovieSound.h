// Movie sound in the mix: a queue of decoded 44.1 kHz stereo frames that the mixer plays out.
#pragma once

#include "audio/AudioMixer.h"
#include "graphics/DuvizaMovie.h"

#include <vector>

namespace lumina {

class TMovieSound final : public TMovieSoundOut, public TAudioSource {
public:
    static constexpr size_t kCapacityFrames = kMixRate * 4;

    explicit TMovieSound(TAudioMixer& mixer);
    ~TMovieSound() override;
    TMovieSound(const TMovieSound&) = delete;
    TMovieSound& operator=(const TMovieSound&) = delete;

    void Begin() override;
    void Push(std::span<const int16_t> stereo) override;
    size_t Queued() override;
    void End() override;

    void MixInto(float* mix, int frames) noexcept override;

private:
    TAudioMixer& mixer_;
    std::vector<int16_t> ring_;  // stereo frames
    size_t read_ = 0;            // frame index
    size_t count_ = 0;           // frames queued
    bool active_ = false;
};

}  // namespace lumina
