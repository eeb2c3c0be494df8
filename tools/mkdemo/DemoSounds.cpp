// The title song written note by note, and short tones for the window sounds.
#include "DemoSounds.h"

#include "support/audio/MidiWriter.h"
#include "support/audio/WavWriter.h"

#include <array>

namespace lumina::demo {

// Both tracks share a division of 480 ticks per beat. Only the melody track carries the tempo:
// 600000 microseconds per beat, which is 100 beats a minute.
std::vector<uint8_t> TitleSong()
{
    constexpr int kBeat = 480;
    test::TMidiTrack melody, chords;
    // The melody plays on channel 0 at controller-7 volume 100. The chords play on channel 1 at
    // 60, so they sit under the tune.
    melody.Tempo(0, 600000).Program(0, 0, 46).Controller(0, 0, 7, 100);
    chords.Program(0, 1, 49).Controller(0, 1, 7, 60);
    // Eight bars in F major, one note a beat (0 is a rest).
    constexpr std::array<int, 32> kTune{72, 69, 65, 69, 70, 67, 64, 67, 69, 65, 60, 65, 67, 64, 60, 0,
                                        72, 74, 76, 77, 76, 72, 69, 72, 70, 67, 64, 67, 65, 0, 0, 0};
    // rest is the delta time before the next note-on. Each note sounds 440 ticks and leaves 40
    // silent, and a 0 adds a full beat, so every entry occupies exactly 480 ticks. The three
    // trailing zeros give End a delta of 40 + 3·480 = 1480.
    uint32_t rest = 0;
    for (int note : kTune) {
        if (note == 0) {
            rest += kBeat;
            continue;
        }
        melody.NoteOn(rest, 0, note, 90).NoteOff(kBeat - 40, 0, note);
        rest = 40;
    }
    melody.End(rest);
    constexpr std::array<std::array<int, 3>, 8> kChords{{{53, 57, 60}, {48, 52, 55}, {53, 57, 60}, {48, 52, 55},
                                                         {53, 57, 60}, {58, 62, 65}, {48, 52, 55}, {53, 57, 60}}};
    // Each chord starts its three notes at once, stops them together after four beats, and so
    // spans one bar of the tune.
    for (const auto& chord : kChords) {
        for (int note : chord) chords.NoteOn(0, 1, note, 50);
        chords.NoteOff(4 * kBeat, 1, chord[0]).NoteOff(0, 1, chord[1]).NoteOff(0, 1, chord[2]);
    }
    chords.End();
    return test::MidiFile(kBeat, {melody, chords});
}

std::vector<TDemoSound> WindowSounds()
{
    // Every tone is mono, 22050 Hz, 16-bit PCM; only the pitch and length differ.
    const auto tone = [](double hertz, double seconds) {
        return test::PcmWave(1, 22050, 16, test::Sine(hertz, 22050, seconds, 1, 0.3));
    };
    return {{"Cursor", tone(880, 0.04)}, {"Decision", tone(1320, 0.08)}, {"Cancel", tone(440, 0.08)},
            {"Buzzer", tone(110, 0.2)}};
}

}  // namespace lumina::demo
