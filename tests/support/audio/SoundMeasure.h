// Measurements of rendered sound: reading 16-bit WAV output, loudness and pitch.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lumina::test {

struct TWavContents {
    int Channels = 0;
    int Rate = 0;
    std::vector<int16_t> Samples;  // interleaved
    size_t Frames() const { return Channels ? Samples.size() / static_cast<size_t>(Channels) : 0; }
};

// Reads a 16-bit PCM WAV as the player writes it; throws std::runtime_error on anything else.
TWavContents ReadWav16(const std::string& path);

// Root mean square of one channel of interleaved samples, full scale 32768 = 1.0.
double Rms(std::span<const int16_t> interleaved, int channels, int channel);
double Rms(std::span<const float> interleaved, int channels, int channel);

// Frequency from the rising zero crossings of one channel.
double ZeroCrossingHertz(std::span<const int16_t> interleaved, int channels, int channel, int rate);
double ZeroCrossingHertz(std::span<const float> interleaved, int channels, int channel, int rate);

// Fundamental frequency between minHz and maxHz by autocorrelation of one channel (for tones rich in
// harmonics, where zero crossings mislead).
double AutocorrelationHertz(std::span<const int16_t> interleaved, int channels, int channel, int rate, double minHz,
                            double maxHz);

}  // namespace lumina::test
