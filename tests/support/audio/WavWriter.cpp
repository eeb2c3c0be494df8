// WAV fixtures: RIFF chunks, format blocks, PCM files and tones.
#include "support/audio/WavWriter.h"

#include "support/process/Subprocess.h"

#include <cmath>
#include <fstream>
#include <numbers>
#include <stdexcept>

namespace lumina::test {

namespace {

// Writes the low 16 bits of x, low byte first; any bits above 16 are dropped here.
void Put16(std::vector<uint8_t>& v, uint32_t x)
{
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
// Little-endian 32-bit write as two 16-bit halves, so 0x12345678 becomes the bytes 78 56 34 12.
void Put32(std::vector<uint8_t>& v, uint32_t x)
{
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

}  // namespace

// The body after "WAVE" is built first because the RIFF size field counts everything after itself.
// For example, one chunk with 3 data bytes gives a body of 4 + 8 + 3 + 1 pad = 16 bytes and a
// 24-byte file.
std::vector<uint8_t> RiffWave(const std::vector<TRiffChunk>& chunks)
{
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
    for (const auto& c : chunks) {
        body.insert(body.end(), c.Id.begin(), c.Id.begin() + 4);
        // A non-negative StatedSize is written as it stands even when it disagrees with Data,
        // which lets tests build files whose chunk sizes do not match their contents.
        Put32(body, c.StatedSize >= 0 ? static_cast<uint32_t>(c.StatedSize) : static_cast<uint32_t>(c.Data.size()));
        body.insert(body.end(), c.Data.begin(), c.Data.end());
        // The pad byte that keeps chunks at even offsets only follows a chunk written with its
        // real size; a chunk with a stated size never gets one.
        if (c.StatedSize < 0 && (c.Data.size() & 1)) body.push_back(0);
    }
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
    Put32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

TRiffChunk FmtChunk(int tag, int channels, uint32_t rate, uint32_t bytesPerSecond, int blockAlign, int bits,
                    const std::vector<uint8_t>& extra)
{
    // The stated size of -1 makes RiffWave write the real length, which is 16 bytes plus the size
    // of extra.
    TRiffChunk c{"fmt ", {}, -1};
    Put16(c.Data, static_cast<uint32_t>(tag));
    Put16(c.Data, static_cast<uint32_t>(channels));
    Put32(c.Data, rate);
    Put32(c.Data, bytesPerSecond);
    Put16(c.Data, static_cast<uint32_t>(blockAlign));
    Put16(c.Data, static_cast<uint32_t>(bits));
    c.Data.insert(c.Data.end(), extra.begin(), extra.end());
    return c;
}

std::vector<uint8_t> MsAdpcmFormatExtra(int samplesPerBlock)
{
    std::vector<uint8_t> extra;
    // 32 is the number of bytes after this field: samples per block (2), the coefficient count (2)
    // and seven pairs of 16-bit values (28).
    Put16(extra, 32);
    Put16(extra, static_cast<uint32_t>(samplesPerBlock));
    Put16(extra, 7);
    const int coefs[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
    for (const auto& c : coefs)
        for (int v : c) Put16(extra, static_cast<uint16_t>(v));
    return extra;
}

std::vector<uint8_t> PcmWave(int channels, uint32_t rate, int bits, std::span<const int16_t> samples)
{
    const int bytes = bits / 8;
    TRiffChunk data{"data", {}, -1};
    for (int16_t s : samples) {
        // 8-bit WAV data is unsigned, so the high byte is shifted up by 128: -32768 becomes 0, 0
        // becomes 128 and 32767 becomes 255.
        if (bits == 8) data.Data.push_back(static_cast<uint8_t>((s >> 8) + 128));
        else Put16(data.Data, static_cast<uint16_t>(s));
    }
    // Format tag 1, with byte rate and block align taken from the frame size: 2 channels of 16
    // bits at 44100 Hz give 176400 bytes per second and a block align of 4.
    return RiffWave({FmtChunk(1, channels, rate, rate * static_cast<uint32_t>(channels * bytes), channels * bytes, bits),
                     data});
}

std::vector<int16_t> Sine(double hertz, uint32_t rate, double seconds, int channels, double amplitude)
{
    // The frame count is truncated, so 0.01 s at 44100 Hz gives 441 frames.
    const auto frames = static_cast<size_t>(seconds * rate);
    std::vector<int16_t> s;
    s.reserve(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
        // The amplitude scales 32767, so at the default 0.5 the peak rounds to 16384; the first
        // frame is always 0.
        const auto v = static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(2 * std::numbers::pi * hertz * i / rate)));
        for (int c = 0; c < channels; ++c) s.push_back(v);
    }
    return s;
}


bool MakeMp3(const std::string& path, double hertz, int rate, double seconds, int channels)
{
    // Checked before running anything, so a missing ffmpeg gives false.
    if (!HaveProgram("ffmpeg")) return false;
    // std::to_string writes doubles with six decimals, e.g. 440.000000, into the lavfi sine source
    // description.
    const std::string source = "sine=frequency=" + std::to_string(hertz) + ":sample_rate=" + std::to_string(rate) +
                               ":duration=" + std::to_string(seconds);
    const auto r = RunProcess({"ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i", source, "-ac",
                               std::to_string(channels), "-c:a", "libmp3lame", "-b:a", "96k", "-fflags", "+bitexact",
                               "-flags", "+bitexact", "-y", path});
    // Only the exit code decides the result; the file's contents are not inspected.
    return r.ExitCode == 0;
}

}  // namespace lumina::test
