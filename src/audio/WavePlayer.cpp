// WAV reading (RIFF rules, PCM and Microsoft ADPCM), sound buffers and the wave player.
#include "audio/WavePlayer.h"

#include "platform/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fmt/format.h>

namespace lumina {

namespace {

// Decoding can make up to four times the bytes (ADPCM): a larger file is refused.
constexpr uint64_t kMaxWaveFile = uint64_t{128} << 20;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

struct TChunk {
    size_t Offset = 0;  // of the chunk's data
    size_t Size = 0;
};

// Walks the chunks after the RIFF header until one with `id`; each chunk takes its stated size plus a
// pad byte when that size is odd. `pos` moves past the found chunk.
TChunk FindChunk(std::span<const uint8_t> file, size_t& pos, const char* id)
{
    for (;;) {
        // A chunk header needs 8 bytes: the 4-byte id and the 4-byte little-endian size. pos never
        // exceeds the file size because it is clamped below.
        if (file.size() - pos < 8) throw EWaveInvalid();
        const uint8_t* h = file.data() + pos;
        const uint64_t size = Le32(h + 4);
        const size_t start = pos + 8;
        // The stated size must fit in what follows the header. The pad byte is not required, so a
        // last chunk of odd size may end the file without it.
        if (size > file.size() - start) throw EWaveInvalid();
        const uint64_t next = start + size + (size & 1);
        // Example: a chunk whose data starts at 20 with size 5 puts the next header at 26. The
        // clamp keeps pos at the file size when the pad byte is missing.
        pos = static_cast<size_t>(std::min<uint64_t>(next, file.size()));
        if (std::memcmp(h, id, 4) == 0) return TChunk{start, static_cast<size_t>(size)};
    }
}

struct TAdpcmInfo {
    int SamplesPerBlock = 0;
    std::vector<std::pair<int, int>> Coefs;
};

// Indexed by the raw 4-bit code (0–15), not the signed one. The step grows by this factor over 256
// after each sample.
constexpr int kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};

void DecodeAdpcm(std::span<const uint8_t> data, int channels, int blockAlign, const TAdpcmInfo& info,
                 std::vector<int16_t>& out)
{
    // Each channel's block header is 7 bytes: a predictor index byte, then 16-bit delta, sample 1
    // and sample 2 in turn.
    const size_t headerBytes = static_cast<size_t>(7 * channels);
    const size_t block = static_cast<size_t>(blockAlign);
    // Rounds up so a shorter final block is still read. Example: 1000 bytes with blockAlign 256
    // gives 4 blocks, the last of 232 bytes.
    const size_t blocks = (data.size() + block - 1) / block;
    out.reserve(blocks * static_cast<size_t>(info.SamplesPerBlock) * static_cast<size_t>(channels));
    for (size_t b = 0; b < blocks; ++b) {
        const size_t offset = b * block;
        const size_t size = std::min(block, data.size() - offset);
        if (size < headerBytes) break;  // a partial block without a whole header holds no samples
        const uint8_t* p = data.data() + offset;
        int coef1[2], coef2[2];
        int64_t delta[2], s1[2], s2[2];
        for (int c = 0; c < channels; ++c) {
            const int predictor = p[c];
            // The predictor byte comes from the file and must index the coefficient table read
            // from the fmt chunk.
            if (predictor >= static_cast<int>(info.Coefs.size()))
                throw EAcmError(fmt::format("predictor {} of block {} out of range", predictor, b));
            coef1[c] = info.Coefs[static_cast<size_t>(predictor)].first;
            coef2[c] = info.Coefs[static_cast<size_t>(predictor)].second;
        }
        const uint8_t* q = p + channels;
        for (int c = 0; c < channels; ++c) delta[c] = static_cast<int16_t>(Le16(q + 2 * c));
        q += 2 * channels;
        for (int c = 0; c < channels; ++c) s1[c] = static_cast<int16_t>(Le16(q + 2 * c));
        q += 2 * channels;
        for (int c = 0; c < channels; ++c) s2[c] = static_cast<int16_t>(Le16(q + 2 * c));
        // The older header sample (sample 2) is output before sample 1.
        for (int c = 0; c < channels; ++c) out.push_back(static_cast<int16_t>(s2[c]));
        for (int c = 0; c < channels; ++c) out.push_back(static_cast<int16_t>(s1[c]));
        // Nibbles, high first; in stereo they alternate left, right.
        const size_t nibbleBytes = size - headerBytes;
        // The two header samples per channel are already out. A full block gives samplesPerBlock −
        // 2 samples per channel, and a short block gives only as many as its nibbles allow.
        // Example: mono, blockAlign 256 leaves 249 bytes, which is 498 nibbles.
        const int64_t wanted = static_cast<int64_t>(info.SamplesPerBlock - 2) * channels;
        const int64_t available = static_cast<int64_t>(nibbleBytes) * 2;
        const int64_t nibbles = std::min(wanted, available);
        const uint8_t* n = p + headerBytes;
        for (int64_t k = 0; k < nibbles; ++k) {
            const int c = channels == 2 ? static_cast<int>(k & 1) : 0;
            const int code = (k & 1) ? (n[k >> 1] & 0x0F) : (n[k >> 1] >> 4);
            // Sign-extends the 4-bit code. For example 9 becomes −7 and 7 stays 7.
            const int signedCode = code >= 8 ? code - 16 : code;
            const int64_t predicted = (s1[c] * coef1[c] + s2[c] * coef2[c]) >> 8;  // arithmetic shift, as encoders do
            const int64_t sample = std::clamp<int64_t>(predicted + signedCode * delta[c], -32768, 32767);
            out.push_back(static_cast<int16_t>(sample));
            s2[c] = s1[c];
            s1[c] = sample;
            // The step is clamped to at least 16 so it never collapses to zero.
            delta[c] = std::clamp<int64_t>((kAdaptation[code] * delta[c]) >> 8, 16, int64_t{1} << 24);
        }
    }
}

}  // namespace

EWaveInvalid::EWaveInvalid() : std::runtime_error("File WAV Invalido") {}

EAcmError::EAcmError(const std::string& reason) : std::runtime_error(fmt::format("Errore ACM({})", reason)) {}

TDecodedWave DecodeWave(std::span<const uint8_t> file)
{
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        throw EWaveInvalid();
    size_t pos = 12;
    const TChunk fmtChunk = FindChunk(file, pos, "fmt ");
    // The basic PCM fields take 16 bytes.
    if (fmtChunk.Size < 16) throw EWaveInvalid();
    const uint8_t* f = file.data() + fmtChunk.Offset;
    const int tag = Le16(f);
    const int channels = Le16(f + 2);
    const uint32_t rate = Le32(f + 4);
    const uint32_t bytesPerSecond = Le32(f + 8);
    const int blockAlign = Le16(f + 12);
    const int bits = Le16(f + 14);
    // Only mono and stereo are accepted.
    if (channels < 1 || channels > 2 || rate == 0 || bytesPerSecond == 0) throw EWaveInvalid();

    TAdpcmInfo adpcm;
    if (tag == 1) {
        if (bits != 8 && bits != 16) throw EWaveInvalid();
    } else if (tag == 2) {
        // Microsoft ADPCM: 4 bits, the extension with samples per block and the coefficient table.
        if (bits != 4 || fmtChunk.Size < 22 || blockAlign < 7 * channels) throw EWaveInvalid();
        const int extra = Le16(f + 16);
        adpcm.SamplesPerBlock = Le16(f + 18);
        const int coefCount = Le16(f + 20);
        // The extension must hold samples per block, the count, and 4 bytes per coefficient pair,
        // and the chunk must actually contain them.
        if (extra < 4 + 4 * coefCount || coefCount < 1 || fmtChunk.Size < 22 + 4 * static_cast<size_t>(coefCount))
            throw EWaveInvalid();
        // Two samples come from the header and two per byte after it, shared among the channels.
        // Example: mono with blockAlign 256 gives (256−7)·2/1+2 = 500.
        const int maxSamples = (blockAlign - 7 * channels) * 2 / channels + 2;
        if (adpcm.SamplesPerBlock < 2 || adpcm.SamplesPerBlock > maxSamples) throw EWaveInvalid();
        for (int i = 0; i < coefCount; ++i)
            adpcm.Coefs.emplace_back(static_cast<int16_t>(Le16(f + 22 + 4 * i)),
                                     static_cast<int16_t>(Le16(f + 24 + 4 * i)));
    } else {
        throw EWaveInvalid();
    }

    const TChunk dataChunk = FindChunk(file, pos, "data");
    const std::span<const uint8_t> data = file.subspan(dataChunk.Offset, dataChunk.Size);

    TDecodedWave w;
    w.FileSampleRate = rate;
    w.FileBytesPerSecond = bytesPerSecond;
    w.Pcm.Channels = channels;
    // The file's 32-bit rate is clamped into an int for the mixer.
    w.Pcm.SampleRate = static_cast<int>(std::min<uint32_t>(rate, 0x7FFFFFFF));
    if (tag == 1) {
        const int bytes = bits / 8;
        // A trailing partial frame is dropped.
        const size_t frames = data.size() / static_cast<size_t>(bytes * channels);
        const size_t count = frames * static_cast<size_t>(channels);
        w.Pcm.Samples.resize(count);
        if (bits == 8) {
            // 8-bit WAV samples are unsigned. 0 maps to −32768, 128 to 0 and 255 to 32512.
            for (size_t i = 0; i < count; ++i) w.Pcm.Samples[i] = static_cast<int16_t>((data[i] - 128) * 256);
        } else {
            for (size_t i = 0; i < count; ++i) w.Pcm.Samples[i] = static_cast<int16_t>(Le16(data.data() + 2 * i));
        }
        w.Output = TWaveFormat{channels, w.Pcm.SampleRate, bytesPerSecond, bytes * channels, bits};
    } else {
        DecodeAdpcm(data, channels, blockAlign, adpcm, w.Pcm.Samples);
        // The decoded output is 16-bit PCM, so the block is 2 bytes per channel.
        w.Output = TWaveFormat{channels, w.Pcm.SampleRate, int64_t{w.Pcm.SampleRate} * 2 * channels, 2 * channels, 16};
    }
    return w;
}

// ---- TWaveBuffer ----

TWaveBuffer::TWaveBuffer(TWavePlayer& owner) : owner_(owner) {}

TWaveBuffer::~TWaveBuffer() { Unload(); }

void TWaveBuffer::Unload()
{
    TAudioMixer& mixer = owner_.Mixer();
    for (auto& hw : hw_) {
        mixer.ReleaseVoice(hw.Voice);  // the voice lets go of the samples before they are freed
        // Resets the voice to −1 with default levels and fade.
        hw = THardwareBuffer{};
    }
    fileName_.clear();
    nextIndex_ = 0;
    pcm_.reset();
}

void TWaveBuffer::LoadFromFile(const std::string& path)
{
    Unload();
    auto bytes = ReadWholeFile(path, kMaxWaveFile);
    if (!bytes) throw EWaveInvalid();
    LoadFromMemory(*bytes, path);
}

void TWaveBuffer::LoadFromMemory(std::span<const uint8_t> file, const std::string& path)
{
    Unload();
    Install(DecodeWave(file), path);
}

void TWaveBuffer::Install(TDecodedWave&& wave, const std::string& path)
{
    TAudioMixer& mixer = owner_.Mixer();
    for (auto& hw : hw_) {
        // All four voices are acquired before the samples are installed. When any voice is
        // unavailable, Unload gives back the voices already taken and the buffer stays empty.
        hw.Voice = mixer.AcquireVoice();
        if (hw.Voice < 0) {
            Unload();
            throw std::runtime_error("no free mixer voice");
        }
    }
    // The samples live on the heap behind pcm_, and the pointer given to StartVoice stays valid
    // until Unload releases the voices.
    pcm_ = std::make_unique<TPcmData>(std::move(wave.Pcm));
    format_ = wave.Output;
    fileSampleRate_ = wave.FileSampleRate;
    fileBytesPerSecond_ = wave.FileBytesPerSecond;
    for (auto& hw : hw_) Apply(hw);
    fileName_ = path;
}

void TWaveBuffer::Apply(THardwareBuffer& hw)
{
    TAudioMixer& mixer = owner_.Mixer();
    // The gain combines volume, the current fade level and balance. The playback rate comes from
    // the tempo percent and the file's own sample rate.
    mixer.SetVoiceGain(hw.Voice, LevelsToGain(VolumeToAttenuation(hw.Volume, hw.Fade.Level), BalanceToPan(hw.Balance)));
    mixer.SetVoiceRate(hw.Voice, TempoToFrequency(hw.Tempo, fileSampleRate_));
}

void TWaveBuffer::Play(int volume, int tempo, int balance, bool loop)
{
    if (!pcm_) return;
    // Voices are used in turn. A fifth Play call reuses voice 0 and cuts off whatever it was still
    // playing.
    THardwareBuffer& hw = hw_[static_cast<size_t>(nextIndex_)];
    hw.Fade.Reset();
    hw.Volume = std::clamp(volume, 0, 100);
    hw.Tempo = std::clamp(tempo, 1, 10000);
    hw.Balance = std::clamp(balance, 0, 100);
    TAudioMixer& mixer = owner_.Mixer();
    // The voice is stopped before its levels are set and it is restarted, so the new play begins
    // from the start.
    mixer.StopVoice(hw.Voice);
    Apply(hw);
    mixer.StartVoice(hw.Voice, pcm_.get(), loop);
    nextIndex_ = (nextIndex_ + 1) % kVoices;
}

void TWaveBuffer::Stop()
{
    for (auto& hw : hw_) owner_.Mixer().StopVoice(hw.Voice);
}

bool TWaveBuffer::Playing()
{
    for (auto& hw : hw_)
        if (owner_.Mixer().VoicePlaying(hw.Voice)) return true;
    return false;
}

int TWaveBuffer::PositionSeconds()
{
    for (auto& hw : hw_) {
        if (!owner_.Mixer().VoicePlaying(hw.Voice)) continue;
        // The voice position is in frames; multiplying by BlockAlign gives bytes. Example: 16-bit
        // stereo at 44100 Hz at frame 441000 gives 1764000 bytes, and 1764000 / 176400 = 10
        // seconds.
        const int64_t cursor = owner_.Mixer().VoicePosition(hw.Voice) * format_.BlockAlign;
        // The cursor counts bytes of the decoded samples, the divisor is the file's own rate: for a
        // compressed file the two differ, and the position follows the file's bytes as it always has.
        return static_cast<int>(std::min<int64_t>(cursor / std::max<int64_t>(fileBytesPerSecond_, 1), 0x7FFFFFFF));
    }
    return 0;
}

void TWaveBuffer::SetVolume(int volume)
{
    const int64_t now = owner_.Now();
    for (auto& hw : hw_) {
        hw.Volume = std::clamp(volume, 0, 100);
        // The fade is brought up to now first, so the new volume is applied with the current fade
        // level.
        hw.Fade.Update(now);
        if (pcm_) Apply(hw);
    }
}

void TWaveBuffer::SetTempo(int tempo)
{
    for (auto& hw : hw_) {
        hw.Tempo = std::clamp(tempo, 1, 10000);
        if (pcm_) Apply(hw);
    }
}

void TWaveBuffer::SetBalance(int balance)
{
    for (auto& hw : hw_) {
        hw.Balance = std::clamp(balance, 0, 100);
        if (pcm_) Apply(hw);
    }
}

void TWaveBuffer::FadeIn(int ms)
{
    const int64_t now = owner_.Now();
    for (auto& hw : hw_) {
        hw.Fade.FadeIn(ms, now);
        if (pcm_) Apply(hw);
    }
}

void TWaveBuffer::FadeOut(int ms)
{
    const int64_t now = owner_.Now();
    for (auto& hw : hw_) {
        hw.Fade.FadeOut(ms, now);
        if (pcm_) Apply(hw);
    }
}

void TWaveBuffer::Timer()
{
    // An empty buffer has no voices to update.
    if (!pcm_) return;
    const int64_t now = owner_.Now();
    for (auto& hw : hw_) {
        hw.Fade.Update(now);
        Apply(hw);
    }
}

// ---- TWavePlayer ----

namespace {
// Starts at 0 and each player pre-increments it, so the first serial is 1.
std::atomic<uint64_t> lastWaveSerial{0};
}

TWavePlayer::TWavePlayer(TAudioMixer& mixer)
    : serial_(++lastWaveSerial), mixer_(mixer), music_(std::make_unique<TWaveBuffer>(*this))
{
}

TWavePlayer::~TWavePlayer()
{
    // Sound buffers and then the music buffer are destroyed while mixer_ is still valid, since
    // each one releases its voices through Unload.
    sounds_.clear();
    music_.reset();
}

// Only adds buffers. A count at or below the current number does nothing.
void TWavePlayer::CreateSoundBuffers(int count)
{
    while (static_cast<int>(sounds_.size()) < count) sounds_.push_back(std::make_unique<TWaveBuffer>(*this));
}

void TWavePlayer::Timer()
{
    // Advances the fades of every buffer and reapplies their levels to the mixer voices.
    music_->Timer();
    for (auto& s : sounds_) s->Timer();
}

}  // namespace lumina
