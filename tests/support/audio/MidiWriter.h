// Standard MIDI file fixtures: tracks written event by event with delta times, and the file around them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace lumina::test {

// Appends a variable-length number (7 bits a byte, high bit on all but the last).
void PutVarLen(std::vector<uint8_t>& out, uint32_t value);

class TMidiTrack {
public:
    // A channel message with its status byte; `runningStatus` leaves the status byte out.
    TMidiTrack& Event(uint32_t delta, std::initializer_list<uint8_t> bytes, bool runningStatus = false);
    TMidiTrack& NoteOn(uint32_t delta, int channel, int key, int velocity);
    TMidiTrack& NoteOff(uint32_t delta, int channel, int key);
    TMidiTrack& Controller(uint32_t delta, int channel, int number, int value);
    TMidiTrack& Program(uint32_t delta, int channel, int program);
    TMidiTrack& Tempo(uint32_t delta, uint32_t microsecondsPerQuarter);
    TMidiTrack& Meta(uint32_t delta, uint8_t type, const std::vector<uint8_t>& data);
    // F0, the length, then `data` (which should end with F7).
    TMidiTrack& SysEx(uint32_t delta, const std::vector<uint8_t>& data);
    TMidiTrack& End(uint32_t delta = 0);
    // Raw bytes, for broken tracks.
    TMidiTrack& Raw(std::initializer_list<uint8_t> bytes);

    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// "MThd" (length 6, format, track count, division) and one "MTrk" per track.
std::vector<uint8_t> MidiFile(int division, const std::vector<TMidiTrack>& tracks, int format = 1);

// A song with `channels` channels (common instruments, drums on channel 10) each playing a chord of
// `notesPerChord` notes on every beat for `beats` beats at 120 beats per minute (division 480): every
// channel busy all the time, the dense song of the benchmark.
std::vector<uint8_t> DenseSong(int channels, int beats, int notesPerChord);

}  // namespace lumina::test
