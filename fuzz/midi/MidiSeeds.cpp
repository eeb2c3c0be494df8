// Writes the seed files of the MIDI fuzz target into the folder named on the command line.
#include "support/audio/MidiWriter.h"
#include "support/audio/WavWriter.h"

#include <filesystem>

using namespace lumina::test;

int main(int argc, char** argv)
{
    // Exactly one argument, the folder, is required, and anything else exits with 2.
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    // Creates the folder and any missing parents. Each file is written to dir, then a slash, then
    // its name.
    std::filesystem::create_directories(dir);
    TMidiTrack simple;
    simple.Program(0, 0, 73).NoteOn(0, 0, 69, 100).NoteOff(480, 0, 69).End();
    WriteBytes(dir + "/simple.mid", MidiFile(480, {simple}, 0));
    TMidiTrack conductor, melody;
    // The conductor track changes tempo twice, 960 ticks apart, and also carries a meta event.
    conductor.Tempo(0, 500000).Tempo(960, 250000).Meta(0, 0x03, {'t', 'i', 't', 'l', 'e'}).End(960);
    melody.SysEx(0, {0x41, 0x10, 0x42, 0x12, 0xF7})
        .Controller(0, 1, 7, 127)
        .Controller(0, 1, 10, 20)
        .NoteOn(240, 1, 60, 90)
        .Event(0, {0x91, 64, 90}, true)
        .Controller(240, 1, 111, 0)
        .Event(0, {0xE1, 0x00, 0x50})
        .NoteOff(480, 1, 60)
        .NoteOff(0, 1, 64)
        .End();
    // Two tracks go into one file, and unlike the simple seed, no third argument is passed to
    // MidiFile.
    WriteBytes(dir + "/loop.mid", MidiFile(96, {conductor, melody}));
    WriteBytes(dir + "/dense.mid", DenseSong(4, 4, 2));
    return 0;
}
