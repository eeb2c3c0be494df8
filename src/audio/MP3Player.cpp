// MP3 music on libmpg123: decoding from memory on the audio thread, linear resampling, looping.
#include "audio/MP3Player.h"

#include "graphics/DuvizaMovie.h"
#include "platform/AtomicFile.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace lumina {

namespace {

// 256 << 20 bytes, that is 268,435,456, is the most ReadWholeFile may load for one song; the whole
// file stays in memory while it plays.
constexpr uint64_t kMaxMp3File = uint64_t{256} << 20;
constexpr size_t kDecodedCapacity = 8192;  // stereo frames kept for resampling
constexpr size_t kReadFrames = 2048;        // frames asked of the decoder at once

[[noreturn]] void Fail(const std::string& reason) { throw EDirectShowError("Errore DirectShow(" + reason + ")"); }

}  // namespace

// One open MP3 stream over the file's bytes in memory.
class TMP3Player::TDecoder {
public:
    explicit TDecoder(std::vector<uint8_t> file) : file_(std::move(file))
    {
        static std::once_flag once;
        std::call_once(once, [] { mpg123_init(); });
        int err = MPG123_OK;
        handle_.reset(mpg123_new(nullptr, &err));
        if (!handle_) Fail(mpg123_plain_strerror(err));
        mpg123_handle* h = handle_.get();
        mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        mpg123_format_none(h);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        // Only signed 16-bit output is allowed, at every rate the library supports, so pcm_ always
        // holds int16 samples and only the rate and channel count can vary.
        for (size_t i = 0; i < count; ++i) mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        // `this` is the handle the callbacks receive as `self`, so the decoder must stay at its
        // address while the stream is open.
        if (mpg123_replace_reader_handle(h, &ReadFn, &SeekFn, nullptr) != MPG123_OK || mpg123_open_handle(h, this) != MPG123_OK)
            Fail(mpg123_strerror(h));
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK) Fail("no MPEG audio frames");
        if (rate <= 0 || channels < 1 || channels > 2) Fail("unsupported format");
        rate_ = static_cast<int>(rate);
        channels_ = channels;
        // Room for kReadFrames stereo frames, the most Read asks for at once: 2048 × 2 = 4096
        // samples.
        pcm_.resize(kReadFrames * 2);
    }
    TDecoder(const TDecoder&) = delete;
    TDecoder& operator=(const TDecoder&) = delete;

    int Rate() const { return rate_; }

    // Decodes up to `maxFrames` stereo frames into `out`; 0 at the end of the stream or on an error.
    size_t Read(float* out, size_t maxFrames) noexcept
    {
        // A read can return no samples, for instance right after a format change, so up to 8
        // attempts are made; 0 then looks like the end to Refill.
        for (int attempt = 0; attempt < 8; ++attempt) {
            const size_t want = std::min(maxFrames, kReadFrames) * static_cast<size_t>(channels_) * sizeof(int16_t);
            size_t done = 0;
            const int r = mpg123_read(handle_.get(), pcm_.data(), want, &done);
            if (r == MPG123_NEW_FORMAT) {
                long rate = 0;
                int channels = 0, encoding = 0;
                if (mpg123_getformat(handle_.get(), &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels < 1 ||
                    channels > 2)
                    return 0;
                rate_ = static_cast<int>(rate);
                channels_ = channels;
            }
            const size_t frames = done / (sizeof(int16_t) * static_cast<size_t>(channels_));
            if (frames > 0) {
                const int16_t* s = pcm_.data();
                for (size_t i = 0; i < frames; ++i) {
                    // Samples scale to -1.0 up to just under 1.0; a mono stream is copied to both
                    // sides.
                    const float l = s[i * static_cast<size_t>(channels_)] * (1.0f / 32768.0f);
                    const float rr = channels_ == 2 ? s[i * 2 + 1] * (1.0f / 32768.0f) : l;
                    out[2 * i] = l;
                    out[2 * i + 1] = rr;
                }
                return frames;
            }
            // An error or the end of the stream with no samples yields 0; a plain OK with nothing
            // decoded tries again.
            if (r != MPG123_OK && r != MPG123_NEW_FORMAT) return 0;
        }
        return 0;
    }
    bool Rewind() noexcept { return mpg123_seek(handle_.get(), 0, SEEK_SET) >= 0; }

private:
    static mpg123_ssize_t ReadFn(void* self, void* buffer, size_t bytes)
    {
        auto* d = static_cast<TDecoder*>(self);
        // pos_ never passes file_.size(), since SeekFn rejects targets beyond it, so the
        // subtraction cannot wrap; at the end this returns 0.
        const size_t n = std::min(bytes, d->file_.size() - d->pos_);
        if (n > 0) std::memcpy(buffer, d->file_.data() + d->pos_, n);
        d->pos_ += n;
        return static_cast<mpg123_ssize_t>(n);
    }
    static off_t SeekFn(void* self, off_t offset, int whence)
    {
        auto* d = static_cast<TDecoder*>(self);
        int64_t base = 0;
        if (whence == SEEK_CUR) base = static_cast<int64_t>(d->pos_);
        else if (whence == SEEK_END) base = static_cast<int64_t>(d->file_.size());
        const int64_t target = base + static_cast<int64_t>(offset);
        if (target < 0 || target > static_cast<int64_t>(d->file_.size())) return -1;
        d->pos_ = static_cast<size_t>(target);
        return static_cast<off_t>(target);
    }

    struct HandleDeleter {
        void operator()(mpg123_handle* h) const
        {
            mpg123_close(h);
            mpg123_delete(h);
        }
    };

    std::vector<uint8_t> file_;
    size_t pos_ = 0;
    // Freed also when the constructor fails half-way.
    std::unique_ptr<mpg123_handle, HandleDeleter> handle_;
    int rate_ = 44100;
    int channels_ = 2;
    std::vector<int16_t> pcm_;
};

TMP3Player::TMP3Player(TAudioMixer& mixer) : mixer_(mixer)
{
    decoded_.resize(kDecodedCapacity * 2);
    mixer_.AddSource(this);
}

TMP3Player::~TMP3Player()
{
    mixer_.RemoveSource(this);
    decoder_.reset();
}

void TMP3Player::Play(const std::string& path)
{
    auto bytes = ReadWholeFile(path, kMaxMp3File);
    // A failed read stops the old song before raising, so a failed Play leaves silence, as a
    // failed decode in PlayMemory does through its own Stop.
    if (!bytes) {
        Stop();
        Fail("cannot read " + path);
    }
    PlayMemory(std::move(*bytes));
}

void TMP3Player::PlayMemory(std::vector<uint8_t> file)
{
    Stop();
    // Built outside the lock, so reading the stream's header never holds the mixer lock; if it
    // throws, the old song is already stopped.
    auto decoder = std::make_unique<TDecoder>(std::move(file));
    {
        auto lock = mixer_.Lock();
        // Each new song starts from default levels and no fade; ApplyLocked derives the step from
        // the new source rate, and playing_ is set only once all else is in place.
        volume_ = 100;
        tempo_ = 100;
        balance_ = 50;
        fade_.Reset();
        decoder_ = std::move(decoder);
        sourceRate_ = decoder_->Rate();
        position_ = 0;
        decodedFrames_ = 0;
        consumed_ = 0;
        ApplyLocked();
        endedOnce_ = false;
        playing_ = true;
    }
}

void TMP3Player::Stop()
{
    // The decoder moves into `old` under the lock and is destroyed when the function returns,
    // after the lock has been released.
    std::unique_ptr<TDecoder> old;
    {
        auto lock = mixer_.Lock();
        old = std::move(decoder_);
        playing_ = false;
        endedOnce_ = false;
        consumed_ = 0;
    }
}

int TMP3Player::PositionSeconds() const
{
    // consumed_ counts source frames shifted out by Refill: 441000 at 44100 Hz is 10 s. The rate
    // is kept at least 1 and the result capped at 0x7FFFFFFF.
    const int rate = std::max(sourceRate_.load(), 1);
    return static_cast<int>(std::min<int64_t>(consumed_.load() / rate, 0x7FFFFFFF));
}

void TMP3Player::ApplyLocked()
{
    gain_ = LevelsToGain(VolumeToAttenuation(volume_, fade_.Level), BalanceToPan(balance_));
    // The source-to-mix rate ratio scaled by tempo, in 32.32 fixed point: a source at the mix rate
    // at tempo 200 gives factor 2, step 2 << 32 = 8589934592. A step of 0 becomes 1, so the
    // position always advances.
    const long double factor = static_cast<long double>(sourceRate_.load()) * tempo_ / (100.0L * kMixRate);
    step_ = static_cast<uint64_t>(factor * 4294967296.0L);
    if (step_ == 0) step_ = 1;
}

void TMP3Player::SetVolume(int volume)
{
    auto lock = mixer_.Lock();
    volume_ = std::clamp(volume, 0, 100);
    fade_.Update(mixer_.NowMs());
    ApplyLocked();
}

void TMP3Player::SetBalance(int balance)
{
    auto lock = mixer_.Lock();
    balance_ = std::clamp(balance, 0, 100);
    ApplyLocked();
}

void TMP3Player::SetTempo(int tempo)
{
    auto lock = mixer_.Lock();
    tempo_ = std::clamp(tempo, 1, 10000);
    ApplyLocked();
}

void TMP3Player::FadeIn(int ms)
{
    auto lock = mixer_.Lock();
    fade_.FadeIn(ms, mixer_.NowMs());
    ApplyLocked();
}

void TMP3Player::FadeOut(int ms)
{
    auto lock = mixer_.Lock();
    fade_.FadeOut(ms, mixer_.NowMs());
    ApplyLocked();
}

void TMP3Player::Timer()
{
    auto lock = mixer_.Lock();
    fade_.Update(mixer_.NowMs());
    ApplyLocked();
}

bool TMP3Player::Refill() noexcept
{
    // Keep the frame under the position and everything after it, then decode behind them.
    const size_t keep = static_cast<size_t>(position_ >> 32);
    // Example: position 3.5 (3 << 32 plus 0x80000000) with 10 frames decoded moves the last 7 to
    // the front, leaves position 0.5 and adds 3 to consumed_.
    if (keep > 0) {
        const size_t from = std::min(keep, decodedFrames_);
        std::memmove(decoded_.data(), decoded_.data() + 2 * from, (decodedFrames_ - from) * 2 * sizeof(float));
        decodedFrames_ -= from;
        position_ -= static_cast<uint64_t>(from) << 32;
        consumed_.fetch_add(static_cast<int64_t>(from));
    }
    // Each empty read means the end, so the stream rewinds and reading resumes; two rewinds
    // without a single frame, as with a stream that decodes nothing, return false and the player
    // falls silent.
    for (int rewinds = 0; rewinds < 2;) {
        const size_t room = kDecodedCapacity - decodedFrames_;
        if (room == 0) return true;
        const size_t got = decoder_->Read(decoded_.data() + 2 * decodedFrames_, room);
        if (got > 0) {
            decodedFrames_ += got;
            if (sourceRate_.load() != decoder_->Rate()) {
                sourceRate_ = decoder_->Rate();
                ApplyLocked();
            }
            return true;
        }
        // The end: play again from the start.
        if (!decoder_->Rewind()) return false;
        endedOnce_ = true;
        consumed_ = 0;
        ++rewinds;
    }
    return false;
}

void TMP3Player::MixInto(float* mix, int frames) noexcept
{
    if (!playing_.load() || !decoder_) return;
    for (int i = 0; i < frames; ++i) {
        size_t idx = static_cast<size_t>(position_ >> 32);
        // Interpolation reads frame idx + 1 as well, so two frames must be available from the
        // integer position onwards.
        while (idx + 1 >= decodedFrames_) {
            if (!Refill()) return;  // nothing more can be decoded: silence
            idx = static_cast<size_t>(position_ >> 32);
        }
        // The low 32 bits are the fraction: with f = 0.25 between samples 0.0 and 0.4, the output
        // is 0.1 times the gain.
        const float f = static_cast<float>(position_ & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        const float* a = decoded_.data() + 2 * idx;
        mix[2 * i] += (a[0] + (a[2] - a[0]) * f) * gain_.Left;
        mix[2 * i + 1] += (a[1] + (a[3] - a[1]) * f) * gain_.Right;
        position_ += step_;
    }
}

}  // namespace lumina
