// Writes the seed files of the WAV fuzz target into the folder named on the command line.
#include "support/audio/WavWriter.h"

#include <filesystem>

using namespace lumina::test;

// Returns 2 unless exactly one folder is named; creates that folder and any missing parents, then
// writes five seed files into it and returns 0.
int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    std::filesystem::create_directories(dir);
    WriteBytes(dir + "/mono16.wav", PcmWave(1, 22050, 16, Sine(440, 22050, 0.05)));
    WriteBytes(dir + "/stereo8.wav", PcmWave(2, 11025, 8, Sine(300, 11025, 0.05, 2)));
    // A LIST chunk comes before fmt, and a fact chunk sits between fmt and data; the data chunk
    // holds five bytes.
    WriteBytes(dir + "/chunks.wav", RiffWave({TRiffChunk{"LIST", {1, 2, 3}, -1}, FmtChunk(1, 1, 8000, 16000, 2, 16),
                                              TRiffChunk{"fact", {0, 1, 0, 0}, -1}, TRiffChunk{"data", {1, 2, 3, 4, 5}, -1}}));
    // The three blocks are twelve bytes each and are the same except for their first byte, which
    // is 0, 1 and 2 in turn; twelve is also the fifth FmtChunk argument and the MsAdpcmFormatExtra
    // argument below.
    std::vector<uint8_t> blocks;
    for (int b = 0; b < 3; ++b) {
        const std::vector<uint8_t> block = {static_cast<uint8_t>(b), 16, 0, 100, 0, 50, 0, 0x1F, 0x73, 0x8C, 0x21, 0xF0};
        blocks.insert(blocks.end(), block.begin(), block.end());
    }
    WriteBytes(dir + "/adpcm.wav", RiffWave({FmtChunk(2, 1, 8000, 4000, 12, 4, MsAdpcmFormatExtra(12)),
                                             TRiffChunk{"data", blocks, -1}}));
    // There are two 28-byte blocks, the size given as the fifth FmtChunk argument below; every
    // byte is 0x37 except the first two of each block, which are set to 1.
    std::vector<uint8_t> stereoBlocks(2 * 28, 0x37);
    stereoBlocks[0] = stereoBlocks[1] = stereoBlocks[28] = stereoBlocks[29] = 1;
    WriteBytes(dir + "/adpcm-stereo.wav", RiffWave({FmtChunk(2, 2, 22050, 11025, 28, 4, MsAdpcmFormatExtra(16)),
                                                    TRiffChunk{"data", stereoBlocks, -1}}));
    return 0;
}
