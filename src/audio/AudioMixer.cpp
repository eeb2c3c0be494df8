// The mixer: voices with linear-interpolation resampling, gains and looping, and streaming sources.
#include "audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace lumina {

namespace {

constexpr float kSampleScale = 1.0f / 32768.0f;

// The step is source rate over mix rate in 32.32 fixed point: 44100 Hz gives 2^32 (one source
// frame per output frame) and 22050 Hz gives 2^31 (half a frame). Rates below 1 count as 1.
uint64_t StepFor(int hertz) { return (static_cast<uint64_t>(std::max(hertz, 1)) << 32) / kMixRate; }

}  // namespace

TAudioMixer::TAudioMixer() = default;

int TAudioMixer::AcquireVoice()
{
    auto lock = Lock();
    for (int i = 0; i < kVoiceCount; ++i) {
        if (!voices_[static_cast<size_t>(i)].InUse) {
            // The whole slot is reset so gain, rate, loop and position of its previous user do not
            // carry over; the step then starts at one source frame per output frame.
            voices_[static_cast<size_t>(i)] = Voice{};
            voices_[static_cast<size_t>(i)].InUse = true;
            voices_[static_cast<size_t>(i)].Step = StepFor(kMixRate);
            return i;
        }
    }
    return -1;
}

void TAudioMixer::ReleaseVoice(int voice)
{
    // The index check needs no lock, since it compares only against the fixed count.
    if (!ValidVoice(voice)) return;
    auto lock = Lock();
    voices_[static_cast<size_t>(voice)] = Voice{};
}

void TAudioMixer::StartVoice(int voice, const TPcmData* data, bool loop)
{
    if (!ValidVoice(voice)) return;
    auto lock = Lock();
    Voice& v = voices_[static_cast<size_t>(voice)];
    v.Data = data;
    v.Position = 0;
    v.Loop = loop;
    // Null or empty data leaves the voice not playing, so MixBlock skips it.
    v.Playing = data != nullptr && data->Frames() > 0;
}

void TAudioMixer::StopVoice(int voice)
{
    if (!ValidVoice(voice)) return;
    auto lock = Lock();
    Voice& v = voices_[static_cast<size_t>(voice)];
    v.Playing = false;
    v.Data = nullptr;
    v.Position = 0;
}

void TAudioMixer::SetVoiceGain(int voice, TStereoGain gain)
{
    if (!ValidVoice(voice)) return;
    auto lock = Lock();
    voices_[static_cast<size_t>(voice)].GainLeft = gain.Left;
    voices_[static_cast<size_t>(voice)].GainRight = gain.Right;
}

void TAudioMixer::SetVoiceRate(int voice, int hertz)
{
    if (!ValidVoice(voice)) return;
    auto lock = Lock();
    voices_[static_cast<size_t>(voice)].Rate = hertz;
    voices_[static_cast<size_t>(voice)].Step = StepFor(hertz);
}

bool TAudioMixer::VoicePlaying(int voice)
{
    if (!ValidVoice(voice)) return false;
    auto lock = Lock();
    return voices_[static_cast<size_t>(voice)].Playing;
}

int64_t TAudioMixer::VoicePosition(int voice)
{
    if (!ValidVoice(voice)) return 0;
    auto lock = Lock();
    // Shifting drops the 32-bit fraction, leaving whole source frames.
    return static_cast<int64_t>(voices_[static_cast<size_t>(voice)].Position >> 32);
}

int TAudioMixer::VoiceRate(int voice)
{
    if (!ValidVoice(voice)) return 0;
    auto lock = Lock();
    return voices_[static_cast<size_t>(voice)].Rate;
}

TStereoGain TAudioMixer::VoiceGain(int voice)
{
    if (!ValidVoice(voice)) return {};
    auto lock = Lock();
    const Voice& v = voices_[static_cast<size_t>(voice)];
    return TStereoGain{v.GainLeft, v.GainRight};
}

void TAudioMixer::AddSource(TAudioSource* source)
{
    auto lock = Lock();
    // A source already present is not added twice. When all slots are filled, nothing is added.
    for (auto& s : sources_)
        if (s == source) return;
    for (auto& s : sources_) {
        if (!s) {
            s = source;
            return;
        }
    }
}

void TAudioMixer::RemoveSource(TAudioSource* source)
{
    auto lock = Lock();
    for (auto& s : sources_)
        if (s == source) s = nullptr;
}

void TAudioMixer::MixVoice(Voice& v, float* mix, int frames) noexcept
{
    const TPcmData& d = *v.Data;
    const uint64_t count = d.Frames();
    if (count == 0) {
        v.Playing = false;
        return;
    }
    const int16_t* s = d.Samples.data();
    const bool stereo = d.Channels == 2;
    const float gl = v.GainLeft * kSampleScale;
    const float gr = v.GainRight * kSampleScale;
    const uint64_t end = count << 32;
    // For a 100-frame sound, lastStart is frame 99 and end is frame 100, both shifted left by 32.
    const uint64_t lastStart = (count - 1) << 32;  // positions below this have a next frame in the data
    const uint64_t step = v.Step;
    uint64_t pos = v.Position;
    int i = 0;
    while (i < frames) {
        if (pos >= end) {
            if (!v.Loop) {
                v.Playing = false;
                break;
            }
            // A looping voice wraps back into the data and keeps its fractional overshoot, so the
            // pitch stays continuous across the seam.
            pos %= end;
        }
        // Frames whose interpolation stays inside the data.
        int run = 0;
        if (pos < lastStart) {
            // This is a ceiling division: the number of steps before pos reaches lastStart. For
            // example, 3·2^32 left at step 2^31 gives 6 frames, each reading idx and idx+1 inside
            // the data.
            const uint64_t n = (lastStart - pos + step - 1) / step;
            run = static_cast<int>(std::min<uint64_t>(n, static_cast<uint64_t>(frames - i)));
        }
        float* out = mix + 2 * i;
        if (stereo) {
            for (int k = 0; k < run; ++k) {
                const size_t idx = static_cast<size_t>(pos >> 32) * 2;
                const float f = static_cast<float>(pos & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
                const float l = s[idx] + (s[idx + 2] - s[idx]) * f;
                const float r = s[idx + 1] + (s[idx + 3] - s[idx + 1]) * f;
                out[2 * k] += l * gl;
                out[2 * k + 1] += r * gr;
                pos += step;
            }
        } else {
            for (int k = 0; k < run; ++k) {
                const size_t idx = static_cast<size_t>(pos >> 32);
                const float f = static_cast<float>(pos & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
                const float m = s[idx] + (s[idx + 1] - s[idx]) * f;
                out[2 * k] += m * gl;
                out[2 * k + 1] += m * gr;
                pos += step;
            }
        }
        i += run;
        if (i >= frames) break;
        // Positions in the last frame cannot read idx+1, so that single output frame is mixed
        // apart. The outer loop then checks `end` again for the wrap or stop.
        if (pos >= lastStart && pos < end) {
            // The last frame: interpolate toward the first one when looping, else hold it.
            const size_t idx = static_cast<size_t>(pos >> 32);
            // When not looping, `next` equals `idx`, so the blend returns the last sample
            // unchanged.
            const size_t next = v.Loop ? 0 : idx;
            const float f = static_cast<float>(pos & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
            float l, r;
            if (stereo) {
                l = s[idx * 2] + (s[next * 2] - s[idx * 2]) * f;
                r = s[idx * 2 + 1] + (s[next * 2 + 1] - s[idx * 2 + 1]) * f;
            } else {
                l = r = s[idx] + (s[next] - s[idx]) * f;
            }
            mix[2 * i] += l * gl;
            mix[2 * i + 1] += r * gr;
            pos += step;
            ++i;
        }
    }
    // The saved position lets the next block continue where this one stopped.
    v.Position = pos;
}

void TAudioMixer::MixBlock(float* mix, int frames) noexcept
{
    // Voices and sources add into the buffer, so it must start at zero.
    std::fill(mix, mix + 2 * frames, 0.0f);
    for (Voice& v : voices_)
        if (v.Playing && v.Data) MixVoice(v, mix, frames);
    for (TAudioSource* s : sources_)
        if (s) s->MixInto(mix, frames);
}

template <typename Deliver>
void TAudioMixer::RenderBlocks(size_t frames, Deliver&& deliver) noexcept
{
    size_t done = 0;
    while (done < frames) {
        // At most 512 frames go into each block, which is the size of block_. The lock is released
        // between blocks so voice calls from other threads can get in.
        const int n = static_cast<int>(std::min<size_t>(frames - done, kBlockFrames));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            deliver(done, n);
        }
        done += static_cast<size_t>(n);
        // The clock advances only after a block is mixed, so NowMs never runs ahead of the sound
        // produced.
        mixed_.fetch_add(n, std::memory_order_acq_rel);
    }
}

void TAudioMixer::RenderFloat(std::span<float> out) noexcept
{
    // Interleaved stereo: two floats per frame.
    RenderBlocks(out.size() / 2, [&](size_t done, int n) { MixBlock(out.data() + 2 * done, n); });
}

void TAudioMixer::Render(std::span<int16_t> out) noexcept
{
    RenderBlocks(out.size() / 2, [&](size_t done, int n) {
        MixBlock(block_.data(), n);
        int16_t* o = out.data() + 2 * done;
        for (int k = 0; k < 2 * n; ++k) {
            // Clamping before scaling makes sums above full scale clip instead of wrapping around
            // int16.
            const float v = std::clamp(block_[static_cast<size_t>(k)], -1.0f, 1.0f) * 32767.0f;
            o[k] = static_cast<int16_t>(std::lrint(v));
        }
    });
}

}  // namespace lumina
