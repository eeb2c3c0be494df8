// The SDL audio device with its capture ring, and the WAV file writer of --audio-out.
#include "audio/AudioOutput.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace lumina {

namespace {

// This is the largest data size for which the RIFF size (data + 36) still fits in 32 bits.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;

void PutLe32(uint8_t* p, uint32_t v)
{
    // Least significant byte first, as WAV headers require.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void QuitAudio()
{
    // SDL counts subsystem initialisations, so this undoes one SDL_InitSubSystem call.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // The last subsystem out also closes SDL's connections to the system.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// Standard error sent to /dev/null while it lives. The sound libraries behind SDL (ALSA above all)
// print their own diagnostics while a device is looked for; the player says in one line what failed.
class TQuietStderr {
public:
    TQuietStderr()
    {
        std::fflush(stderr);
        // A duplicate of stderr is kept so the destructor can put it back; close-on-exec keeps
        // child processes from inheriting it.
        saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // If either descriptor failed, stderr is left untouched, and the destructor restores only
        // when saved_ is valid.
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~TQuietStderr()
    {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    TQuietStderr(const TQuietStderr&) = delete;
    TQuietStderr& operator=(const TQuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

// ---- TWavFileWriter ----

TWavFileWriter::TWavFileWriter(const std::string& path) : path_(path)
{
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) throw std::runtime_error("cannot write the audio output " + path + ": " + std::strerror(errno));
    // This is the 44-byte canonical header: PCM format 1, 2 channels, 4-byte frames, 16 bits. The
    // RIFF size at offset 4 and the data size at offset 40 stay 0 until Close.
    uint8_t header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                          1,   0,   2,   0,   0, 0, 0, 0, 0,   0,   0,   0,   4,   0,   16,  0,   'd', 'a', 't', 'a'};
    PutLe32(header + 24, kMixRate);
    // Offset 24 holds the sample rate and offset 28 the byte rate: 44100·4 = 176400.
    PutLe32(header + 28, kMixRate * 4);
    if (std::fwrite(header, 1, sizeof header, file_) != sizeof header) failed_ = true;
}

TWavFileWriter::~TWavFileWriter() { Close(); }

void TWavFileWriter::Write(std::span<const int16_t> stereo)
{
    if (!file_ || failed_) return;
    uint64_t bytes = stereo.size() * sizeof(int16_t);
    if (dataBytes_ + bytes > kMaxDataBytes) {
        // The remaining room is rounded down to whole 4-byte frames, so the file never ends
        // mid-frame.
        bytes = (kMaxDataBytes - dataBytes_) & ~uint64_t{3};
        full_ = true;  // a WAV file cannot hold more; the rest is not written
    }
    // Little-endian samples, as the format wants.
    uint8_t chunk[4096];
    size_t done = 0;
    const size_t samples = static_cast<size_t>(bytes / 2);
    while (done < samples) {
        const size_t n = std::min(samples - done, sizeof chunk / 2);
        for (size_t i = 0; i < n; ++i) {
            // Bytes are split by hand so the file is little-endian on any host.
            const auto v = static_cast<uint16_t>(stereo[done + i]);
            chunk[2 * i] = static_cast<uint8_t>(v & 0xFF);
            chunk[2 * i + 1] = static_cast<uint8_t>(v >> 8);
        }
        if (std::fwrite(chunk, 1, n * 2, file_) != n * 2) {
            failed_ = true;
            return;
        }
        done += n;
    }
    dataBytes_ += bytes;
}

bool TWavFileWriter::Close()
{
    // On an already closed writer, the result is success unless an earlier Close stored an error.
    if (!file_) return error_.empty();
    uint8_t size[4];
    // The RIFF size counts the data plus the 36 header bytes after the size field.
    PutLe32(size, static_cast<uint32_t>(dataBytes_ + 36));
    if (std::fseek(file_, 4, SEEK_SET) != 0 || std::fwrite(size, 1, 4, file_) != 4) failed_ = true;
    PutLe32(size, static_cast<uint32_t>(dataBytes_));
    if (std::fseek(file_, 40, SEEK_SET) != 0 || std::fwrite(size, 1, 4, file_) != 4) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_) error_ = "cannot write the audio output " + path_;
    else if (full_) error_ = "the audio output " + path_ + " reached the largest size a WAV file can hold";
    return !failed_;
}

// ---- TAudioDevice ----

TAudioDevice::TAudioDevice(TAudioMixer& mixer, bool capture) : mixer_(mixer), capture_(capture)
{
    // The ring holds four seconds: 44100·2·4 = 352800 samples.
    if (capture_) ring_.resize(static_cast<size_t>(kMixRate) * 2 * 4);
}

std::unique_ptr<TAudioDevice> TAudioDevice::Open(TAudioMixer& mixer, bool capture, std::string& error)
{
    // It lives for the whole of Open, so both initialisation and device opening run quietly.
    const TQuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // The device object must exist before opening, because its address is the callback's userdata.
    std::unique_ptr<TAudioDevice> device(new TAudioDevice(mixer, capture));
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &TAudioDevice::Callback;
    want.userdata = device.get();
    SDL_AudioSpec have{};
    device->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if it must
    if (device->device_ == 0) {
        error = SDL_GetError();
        QuitAudio();
        return nullptr;
    }
    // Unpausing starts the callback, which may run from this point on.
    SDL_PauseAudioDevice(device->device_, 0);
    return device;
}

TAudioDevice::~TAudioDevice()
{
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // waits for a running callback
        QuitAudio();
    }
}

void TAudioDevice::Callback(void* self, uint8_t* stream, int len)
{
    auto* d = static_cast<TAudioDevice*>(self);
    // len is in bytes; at 4 bytes per stereo frame, len/4 frames give len/4·2 samples.
    const std::span<int16_t> out(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / 4 * 2);
    d->mixer_.Render(out);
    if (!d->capture_) return;
    const size_t size = d->ring_.size();
    size_t head = d->head_.load(std::memory_order_relaxed);
    const size_t tail = d->tail_.load(std::memory_order_acquire);
    // head and tail are free-running counters; their difference is the fill level even when size_t
    // wraps, and indices are taken modulo size.
    const size_t room = size - (head - tail);
    const size_t n = std::min(room, out.size());
    for (size_t i = 0; i < n; ++i) d->ring_[(head + i) % size] = out[i];
    d->head_.store(head + n, std::memory_order_release);
    // Samples that did not fit are counted as lost frames, two samples each.
    if (n < out.size()) d->lost_.fetch_add((out.size() - n) / 2, std::memory_order_relaxed);
}

uint64_t TAudioDevice::DrainCapture(std::vector<int16_t>& out)
{
    if (!capture_) return 0;
    const size_t size = ring_.size();
    const size_t head = head_.load(std::memory_order_acquire);
    size_t tail = tail_.load(std::memory_order_relaxed);
    while (tail != head) {
        out.push_back(ring_[tail % size]);
        ++tail;
    }
    // Publishing tail with release lets the callback reuse the slots only after they have been
    // read.
    tail_.store(tail, std::memory_order_release);
    return lost_.exchange(0);
}

}  // namespace lumina
