// The demo's title song and the sounds of its windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumina::demo {

inline constexpr char kTitleSong[] = "Title";

// A standard MIDI file: a gentle tune of eight bars on a harp over soft strings.
std::vector<uint8_t> TitleSong();

struct TDemoSound {
    std::string Name;
    std::vector<uint8_t> Wave;
};
// Cursor, decision, cancel and buzzer: short 16-bit tones.
std::vector<TDemoSound> WindowSounds();

}  // namespace lumina::demo
