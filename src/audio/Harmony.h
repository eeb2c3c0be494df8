// The audio façade: functions that never raise, each returning success or failure, over the audio
// context that owns the mixer, the output and the players.
#pragma once

#include "audio/AudioHarmony.h"
#include "audio/AudioMixer.h"
#include "audio/AudioOutput.h"
#include "audio/MovieSound.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumina {

struct THarmonySettings {
    bool OpenDevice = true;   // false: no audio device (headless); the owner mixes frame by frame
    std::string AudioOut;     // write the mixed output to this WAV file
    std::string SoundFont;    // empty: the settings file's, else the default
};

// The sound font for a run: the given one, else "SoundFont" of section [Lumina3] in the settings
// file, else the default General MIDI font.
std::string ChooseSoundFont(const std::string& given);

// The audio of the running game: the mixer, its output (device and/or file), the movie sound and the
// slot of the façade's TAudioHarmony.
class THarmony {
public:
    // Without a device, or when it cannot be opened (then with a note on standard error), every waited
    // frame mixes exactly 1/60 s. Throws std::runtime_error when the output file cannot be created.
    explicit THarmony(const THarmonySettings& settings);
    ~THarmony();
    THarmony(const THarmony&) = delete;
    THarmony& operator=(const THarmony&) = delete;

    TAudioMixer& Mixer() { return mixer_; }
    TMovieSound& MovieSound() { return *movieSound_; }
    bool DeviceOpen() const { return device_ != nullptr; }
    const std::string& SoundFont() const { return soundFont_; }

    // After each waited frame: mixes 1/60 s when there is no device, writes the output file and runs
    // the players' timers.
    void FrameWaited();
    // Completes the output file; false with a note on standard error when it could not be written.
    bool CloseOutput();

    // Makes the MIDI player's synthesiser; by default FluidSynth with SoundFont().
    std::function<std::unique_ptr<TMidiSynth>()> SynthFactory;
    // What HarmonyInit creates and HarmonyTerm frees.
    std::unique_ptr<TAudioHarmony> Audio;

private:
    TAudioMixer mixer_;
    std::string soundFont_;
    std::unique_ptr<TWavFileWriter> writer_;
    std::unique_ptr<TMovieSound> movieSound_;
    std::unique_ptr<TAudioDevice> device_;
    std::vector<int16_t> frame_;
};

// The audio of the running game (set by its owner, null when none).
extern THarmony* Harmony;

bool HarmonyInit();
bool HarmonyTerm();
bool HarmonyInitMidi();
bool HarmonyInitWave();
bool HarmonyTermWave();
bool HarmonyPlayMusic(const std::string& fileName);
bool HarmonyFadeInMusic(int ms);
bool HarmonyFadeOutMusic(int ms);
bool HarmonySetMusicVolume(int volume);
bool HarmonySetMusicTempo(int tempo);
bool HarmonySetMusicBalance(int balance);
bool HarmonyStopMusic();
bool HarmonyIsMusicPlaying();
bool HarmonyMusicEnded();
bool HarmonyPlaySound(const std::string& fileName, int volume, int tempo, int balance);
bool HarmonyStopSounds();
bool HarmonyHoldSound(const std::string& fileName);
bool HarmonyReleaseSound(const std::string& fileName);
int HarmonyMusicPosition();
// The serial of the wave player that exists (see TWavePlayer::Serial), 0 without one: sounds held
// under another serial are no longer loaded.
uint64_t HarmonyWaveSerial();

}  // namespace lumina
