// Standard MIDI file fixtures.
#include "support/audio/MidiWriter.h"

#include <algorithm>

namespace lumina::test {

namespace {

// Most significant byte first: 6 becomes 00 00 00 06.
void PutBe32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int i = 3; i >= 0; --i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
// Only the low 16 bits are written, high byte first; higher bits are dropped.
void PutBe16(std::vector<uint8_t>& v, uint32_t x)
{
    v.push_back(static_cast<uint8_t>(x >> 8));
    v.push_back(static_cast<uint8_t>(x));
}

}  // namespace

// Collects 7-bit groups from the low end, then writes them from the highest down with the high bit
// set on all but the last; 480 = 3*128 + 96 gives groups {96, 3} and bytes 0x83 0x60, and 0 gives
// one zero byte. A 32-bit value needs at most five groups.
void PutVarLen(std::vector<uint8_t>& out, uint32_t value)
{
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = static_cast<uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (n > 1) out.push_back(static_cast<uint8_t>(groups[--n] | 0x80));
    out.push_back(groups[0]);
}

TMidiTrack& TMidiTrack::Event(uint32_t delta, std::initializer_list<uint8_t> bytes, bool runningStatus)
{
    // The delta comes first; with runningStatus the first element of `bytes`, the status, is
    // skipped.
    PutVarLen(bytes_, delta);
    auto it = bytes.begin();
    if (runningStatus) ++it;
    bytes_.insert(bytes_.end(), it, bytes.end());
    return *this;
}

TMidiTrack& TMidiTrack::NoteOn(uint32_t delta, int channel, int key, int velocity)
{
    // The channel is ORed into the low four bits, so it must be 0 to 15; key and velocity are cut
    // to a byte.
    return Event(delta, {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)});
}

TMidiTrack& TMidiTrack::NoteOff(uint32_t delta, int channel, int key)
{
    // Released with velocity 0.
    return Event(delta, {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(key), 0});
}

TMidiTrack& TMidiTrack::Controller(uint32_t delta, int channel, int number, int value)
{
    return Event(delta, {static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(number), static_cast<uint8_t>(value)});
}

TMidiTrack& TMidiTrack::Program(uint32_t delta, int channel, int program)
{
    return Event(delta, {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(program)});
}

TMidiTrack& TMidiTrack::Tempo(uint32_t delta, uint32_t microsecondsPerQuarter)
{
    // Meta type 0x51 with the value in three bytes, high first; 500000 microseconds a quarter is
    // 120 beats per minute.
    return Meta(delta, 0x51,
                {static_cast<uint8_t>(microsecondsPerQuarter >> 16), static_cast<uint8_t>(microsecondsPerQuarter >> 8),
                 static_cast<uint8_t>(microsecondsPerQuarter)});
}

TMidiTrack& TMidiTrack::Meta(uint32_t delta, uint8_t type, const std::vector<uint8_t>& data)
{
    // Delta, FF, the type, the data length as a variable-length number, then the data.
    PutVarLen(bytes_, delta);
    bytes_.push_back(0xFF);
    bytes_.push_back(type);
    PutVarLen(bytes_, static_cast<uint32_t>(data.size()));
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return *this;
}

TMidiTrack& TMidiTrack::SysEx(uint32_t delta, const std::vector<uint8_t>& data)
{
    PutVarLen(bytes_, delta);
    bytes_.push_back(0xF0);
    PutVarLen(bytes_, static_cast<uint32_t>(data.size()));
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return *this;
}

// End of track: meta type 0x2F with no data.
TMidiTrack& TMidiTrack::End(uint32_t delta) { return Meta(delta, 0x2F, {}); }

TMidiTrack& TMidiTrack::Raw(std::initializer_list<uint8_t> bytes)
{
    // No delta is added, so the caller writes every byte itself.
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

std::vector<uint8_t> MidiFile(int division, const std::vector<TMidiTrack>& tracks, int format)
{
    std::vector<uint8_t> f = {'M', 'T', 'h', 'd'};
    // The header body is always 6 bytes: format, track count and division as 16-bit values.
    PutBe32(f, 6);
    PutBe16(f, static_cast<uint32_t>(format));
    PutBe16(f, static_cast<uint32_t>(tracks.size()));
    PutBe16(f, static_cast<uint32_t>(division));
    for (const auto& t : tracks) {
        f.insert(f.end(), {'M', 'T', 'r', 'k'});
        // Each track chunk carries its byte length as a 32-bit big-endian number.
        PutBe32(f, static_cast<uint32_t>(t.Bytes().size()));
        f.insert(f.end(), t.Bytes().begin(), t.Bytes().end());
    }
    return f;
}

std::vector<uint8_t> DenseSong(int channels, int beats, int notesPerChord)
{
    // Instruments a game's score commonly uses; channel 10 (index 9) is the drum kit.
    const int programs[16] = {0, 33, 25, 48, 61, 73, 16, 56, 40, 0, 71, 11, 46, 24, 68, 52};
    std::vector<TMidiTrack> tracks;
    TMidiTrack conductor;
    // The first track holds only the tempo, so the file gets channels + 1 tracks.
    conductor.Tempo(0, 500000).End(0);
    tracks.push_back(conductor);
    for (int c = 0; c < channels; ++c) {
        TMidiTrack t;
        // With more than 16 tracks the channels wrap around and are shared.
        const int channel = c % 16;
        if (channel != 9) t.Program(0, channel, programs[channel]);
        // Controller 7 sets volume 100; controller 10 spreads pan across the tracks as
        // c*127/(channels-1), so 3 channels get 0, 63 and 127, and max(..., 1) avoids dividing by
        // zero with one channel.
        t.Controller(0, channel, 7, 100).Controller(0, channel, 10, (c * 127) / std::max(channels - 1, 1));
        for (int b = 0; b < beats; ++b) {
            // Drums cycle through keys 36, 38, 40, 42; other channels take a root from 48 to 71.
            const int root = channel == 9 ? 36 + (b % 4) * 2 : 48 + (c * 5 + b * 7) % 24;
            for (int n = 0; n < notesPerChord; ++n) t.NoteOn(0, channel, root + 4 * n, 90);
            // All notes start at delta 0; the first release waits 480 ticks, one beat at division
            // 480, and the rest follow at 0, so each chord lasts exactly one beat with no gap.
            for (int n = 0; n < notesPerChord; ++n) t.NoteOff(n == 0 ? 480 : 0, channel, root + 4 * n);
        }
        t.End(0);
        tracks.push_back(t);
    }
    return MidiFile(480, tracks);
}

}  // namespace lumina::test
