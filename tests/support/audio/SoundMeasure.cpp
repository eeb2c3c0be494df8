// Measurements of rendered sound.
#include "support/audio/SoundMeasure.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace lumina::test {

namespace {

// Little-endian: byte 0 is the least significant.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// Walks one channel of interleaved samples with a stride of `channels`, dividing by `scale` so
// int16 full scale maps to 1.0; no samples gives 0.
template <typename T>
double RmsOf(std::span<const T> s, int channels, int channel, double scale)
{
    double sum = 0;
    size_t n = 0;
    for (size_t i = static_cast<size_t>(channel); i < s.size(); i += static_cast<size_t>(channels), ++n)
        sum += (s[i] / scale) * (s[i] / scale);
    return n ? std::sqrt(sum / n) : 0.0;
}

// Rising crossings with a little hysteresis, so that noise around zero does not count.
template <typename T>
double HertzOf(std::span<const T> s, int channels, int channel, int rate, double threshold)
{
    int crossings = 0;
    size_t first = 0, last = 0;
    bool armed = false;
    const size_t frames = s.size() / static_cast<size_t>(channels);
    for (size_t i = 0; i < frames; ++i) {
        const double v = s[i * channels + channel];
        // A crossing only counts after the signal has gone below -threshold and then reaches
        // +threshold.
        if (v < -threshold) armed = true;
        if (armed && v >= threshold) {
            armed = false;
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    // Crossings per frame between the first and last counted crossing: at 48000 Hz, crossings at
    // frames 0, 100, 200 and 300 give 3*48000/300 = 480 Hz; fewer than two crossings give 0.
    return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

}  // namespace

TWavContents ReadWav16(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Needs the fixed 44-byte header layout, with "fmt " at offset 12 and "data" at 36.
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0 ||
        std::memcmp(b.data() + 12, "fmt ", 4) != 0 || std::memcmp(b.data() + 36, "data", 4) != 0)
        throw std::runtime_error("not the player's WAV output: " + path);
    TWavContents w;
    w.Channels = b[22] | (b[23] << 8);
    w.Rate = static_cast<int>(Le32(b.data() + 24));
    const uint32_t size = Le32(b.data() + 40);
    // Rejects a data size larger than the file holds, or bits per sample (offset 34) other than
    // 16.
    if (size > b.size() - 44 || (b[34] | (b[35] << 8)) != 16) throw std::runtime_error("bad WAV output: " + path);
    w.Samples.resize(size / 2);
    std::memcpy(w.Samples.data(), b.data() + 44, w.Samples.size() * 2);
    return w;
}

double Rms(std::span<const int16_t> s, int channels, int channel) { return RmsOf(s, channels, channel, 32768.0); }
double Rms(std::span<const float> s, int channels, int channel) { return RmsOf(s, channels, channel, 1.0); }

double ZeroCrossingHertz(std::span<const int16_t> s, int channels, int channel, int rate)
{
    // 328 is about 0.01 of the int16 full scale of 32768, the same threshold as the float version.
    return HertzOf(s, channels, channel, rate, 328.0);
}
double ZeroCrossingHertz(std::span<const float> s, int channels, int channel, int rate)
{
    return HertzOf(s, channels, channel, rate, 0.01);
}

double AutocorrelationHertz(std::span<const int16_t> s, int channels, int channel, int rate, double minHz,
                            double maxHz)
{
    std::vector<double> x;
    for (size_t i = static_cast<size_t>(channel); i < s.size(); i += static_cast<size_t>(channels)) x.push_back(s[i]);
    // Lags cover periods from rate/maxHz to rate/minHz samples: at 48000 Hz with 100 to 1000 Hz
    // that is 48 to 481.
    const int minLag = static_cast<int>(rate / maxHz);
    const int maxLag = static_cast<int>(rate / minHz) + 1;
    // At most 16384 samples are used, minus maxLag + 1, so x[i + lag] stays inside x for every lag
    // tried.
    const int window = static_cast<int>(std::min<size_t>(x.size(), 16384)) - maxLag - 1;
    if (window <= 0 || minLag < 1) return 0.0;
    std::vector<double> r(static_cast<size_t>(maxLag) + 2, 0.0);
    // One lag beyond each end is computed so the peak always has neighbours for the interpolation.
    for (int lag = minLag - 1; lag <= maxLag + 1; ++lag) {
        double sum = 0, e0 = 0, e1 = 0;
        for (int i = 0; i < window; ++i) {
            sum += x[i] * x[i + lag];
            e0 += x[i] * x[i];
            e1 += x[i + lag] * x[i + lag];
        }
        // Normalised correlation, from -1 to 1; silence in either part gives 0.
        r[static_cast<size_t>(lag)] = (e0 > 0 && e1 > 0) ? sum / std::sqrt(e0 * e1) : 0.0;
    }
    int best = minLag;
    for (int lag = minLag; lag <= maxLag; ++lag)
        if (r[static_cast<size_t>(lag)] > r[static_cast<size_t>(best)]) best = lag;
    // Parabolic interpolation around the peak.
    const double a = r[static_cast<size_t>(best) - 1], b = r[static_cast<size_t>(best)], c = r[static_cast<size_t>(best) + 1];
    const double denom = a - 2 * b + c;
    // The vertex of the parabola through the three points around the peak gives a fractional lag;
    // a flat top (zero denominator) keeps the whole lag.
    const double shift = denom != 0 ? 0.5 * (a - c) / denom : 0.0;
    return rate / (best + shift);
}

}  // namespace lumina::test
