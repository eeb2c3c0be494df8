// WAV fixtures: RIFF files put together chunk by chunk (also broken ones), PCM of tones, MP3 by ffmpeg.
#pragma once

#include "support/process/TempDir.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lumina::test {

struct TRiffChunk {
    std::string Id;              // four characters
    std::vector<uint8_t> Data;
    int64_t StatedSize = -1;     // the size written in the header; -1: the data's size
};

// "RIFF", size, "WAVE", then the chunks (each padded to an even size unless its stated size lies).
std::vector<uint8_t> RiffWave(const std::vector<TRiffChunk>& chunks);

// A "fmt " chunk of 16 bytes (PCM layout) plus `extra` bytes.
TRiffChunk FmtChunk(int tag, int channels, uint32_t rate, uint32_t bytesPerSecond, int blockAlign, int bits,
                    const std::vector<uint8_t>& extra = {});

// The extension of a Microsoft ADPCM format block: its size, samples per block and the standard table
// of seven coefficient pairs.
std::vector<uint8_t> MsAdpcmFormatExtra(int samplesPerBlock);

// A complete PCM WAV of 8 or 16 bits; `samples` are interleaved 16-bit values (8-bit files keep the
// high byte).
std::vector<uint8_t> PcmWave(int channels, uint32_t rate, int bits, std::span<const int16_t> samples);

// Interleaved 16-bit samples of a sine tone, the same on every channel.
std::vector<int16_t> Sine(double hertz, uint32_t rate, double seconds, int channels = 1, double amplitude = 0.5);

// An MP3 of a sine tone made with ffmpeg; false when ffmpeg is missing or fails.
bool MakeMp3(const std::string& path, double hertz, int rate, double seconds, int channels = 1);

}  // namespace lumina::test
