// Where the mix goes: the SDL audio device (its callback renders the mixer) and the WAV file of
// --audio-out.
#pragma once

#include "audio/AudioMixer.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace lumina {

// A 16-bit stereo 44.1 kHz WAV file written as it grows; the sizes in its header are set on Close.
class TWavFileWriter {
public:
    // Throws std::runtime_error naming the file when it cannot be created.
    explicit TWavFileWriter(const std::string& path);
    ~TWavFileWriter();
    TWavFileWriter(const TWavFileWriter&) = delete;
    TWavFileWriter& operator=(const TWavFileWriter&) = delete;

    void Write(std::span<const int16_t> stereo);
    // Completes the header; false when anything could not be written (the reason in Error).
    bool Close();
    const std::string& Error() const { return error_; }
    uint64_t FramesWritten() const { return dataBytes_ / 4; }

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    uint64_t dataBytes_ = 0;
    bool failed_ = false;
    bool full_ = false;
    std::string error_;
};

// The SDL audio device. Its callback renders the mixer; when capturing, the frames are also queued for
// the main thread (a fixed ring: nothing is allocated or locked for long in the callback).
class TAudioDevice {
public:
    // Null (with the reason in `error`) when no device can be opened.
    static std::unique_ptr<TAudioDevice> Open(TAudioMixer& mixer, bool capture, std::string& error);
    ~TAudioDevice();
    TAudioDevice(const TAudioDevice&) = delete;
    TAudioDevice& operator=(const TAudioDevice&) = delete;

    // Moves captured frames to `out` (appended); returns how many frames were lost to a full ring.
    uint64_t DrainCapture(std::vector<int16_t>& out);

private:
    TAudioDevice(TAudioMixer& mixer, bool capture);
    static void Callback(void* self, uint8_t* stream, int len);

    TAudioMixer& mixer_;
    uint32_t device_ = 0;
    bool capture_;
    std::vector<int16_t> ring_;  // samples
    std::atomic<size_t> head_{0};  // written by the callback
    std::atomic<size_t> tail_{0};  // advanced by the main thread
    std::atomic<uint64_t> lost_{0};
};

}  // namespace lumina
