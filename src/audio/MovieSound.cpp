// Movie sound: a fixed ring of stereo frames filled by the movie and played by the mixer.
#include "audio/MovieSound.h"

#include <algorithm>

namespace lumina {

// Gives the ring two int16 slots per frame (left, right) and registers the object with the mixer,
// so the mixer calls MixInto from here until the destructor removes it.
TMovieSound::TMovieSound(TAudioMixer& mixer) : mixer_(mixer), ring_(kCapacityFrames * 2)
{
    mixer_.AddSource(this);
}

TMovieSound::~TMovieSound() { mixer_.RemoveSource(this); }

void TMovieSound::Begin()
{
    auto lock = mixer_.Lock();
    read_ = count_ = 0;
    active_ = true;
}

void TMovieSound::End()
{
    auto lock = mixer_.Lock();
    read_ = count_ = 0;
    active_ = false;
}

size_t TMovieSound::Queued()
{
    auto lock = mixer_.Lock();
    return count_;
}

void TMovieSound::Push(std::span<const int16_t> stereo)
{
    auto lock = mixer_.Lock();
    if (!active_) return;
    // Takes only whole frames and only as many as fit; the rest are dropped. An odd trailing
    // sample is ignored. With the ring full, nothing is written.
    const size_t frames = std::min(stereo.size() / 2, kCapacityFrames - count_);
    for (size_t i = 0; i < frames; ++i) {
        // The write position is the frame after the last queued one, wrapped around the ring.
        const size_t at = (read_ + count_ + i) % kCapacityFrames;
        ring_[2 * at] = stereo[2 * i];
        ring_[2 * at + 1] = stereo[2 * i + 1];
    }
    count_ += frames;
}

void TMovieSound::MixInto(float* mix, int frames) noexcept
{
    // A negative frame count mixes nothing. When fewer frames are queued than asked, only those
    // are added and the rest of the mix is left as it was.
    const size_t n = std::min(count_, static_cast<size_t>(std::max(frames, 0)));
    for (size_t i = 0; i < n; ++i) {
        const size_t at = (read_ + i) % kCapacityFrames;
        mix[2 * i] += ring_[2 * at] * (1.0f / 32768.0f);
        mix[2 * i + 1] += ring_[2 * at + 1] * (1.0f / 32768.0f);
    }
    read_ = (read_ + n) % kCapacityFrames;
    count_ -= n;
}

}  // namespace lumina
