// The audio behind the façade: the MIDI, wave and MP3 players, the sound-buffer reservations and the
// choice of a sound buffer, and the music channel's kind chosen by the file's first bytes.
#pragma once

#include "audio/AudioMixer.h"
#include "audio/MP3Player.h"
#include "audio/MidiPlay.h"
#include "audio/WavePlayer.h"

#include <array>
#include <memory>
#include <string>

namespace lumina {

class TAudioHarmony {
public:
    static constexpr int kTimerMs = 50;

    // Creates the MP3 player with it (its failure leaves MP3 music disabled).
    explicit TAudioHarmony(TAudioMixer& mixer);
    ~TAudioHarmony();
    TAudioHarmony(const TAudioHarmony&) = delete;
    TAudioHarmony& operator=(const TAudioHarmony&) = delete;

    // The operations of the façade; they raise errors, which the façade turns into false.
    void InitMidi(std::unique_ptr<TMidiSynth> synth);
    void InitWave();
    void TermWave();
    bool PlayMusic(const std::string& path);
    void FadeInMusic(int ms);
    void FadeOutMusic(int ms);
    void SetMusicVolume(int volume);
    void SetMusicTempo(int tempo);
    void SetMusicBalance(int balance);
    void StopMusic();
    bool IsMusicPlaying();
    bool MusicEnded();
    int MusicPosition();
    bool PlaySound(const std::string& path, int volume, int tempo, int balance);
    bool StopSounds();
    bool HoldSound(const std::string& path);
    bool ReleaseSound(const std::string& path);

    // Runs the players' 50-millisecond duties when their time has come (`now` on the audio clock).
    void Timer(int64_t now);

    TMidiPlayer* Midi() { return midi_.get(); }
    TWavePlayer* Wave() { return wave_.get(); }
    TMP3Player* MP3() { return mp3_.get(); }
    bool Reserved(int index) const { return reserved_.at(static_cast<size_t>(index)); }
    int LastSoundIndex() const { return lastSound_; }

private:
    // Runs `f` on the MIDI player, the WAV music buffer and the MP3 player, those that exist.
    template <typename F>
    void EachMusicPlayer(F&& f);
    // The first sound buffer neither reserved nor playing; else the one after the last handed out.
    int ChooseSoundBuffer();

    TAudioMixer& mixer_;
    std::unique_ptr<TMidiPlayer> midi_;
    std::unique_ptr<TWavePlayer> wave_;
    std::unique_ptr<TMP3Player> mp3_;
    std::array<bool, TWavePlayer::kSoundBuffers> reserved_{};
    int lastSound_ = 0;
    int64_t lastTimer_ = 0;
};

}  // namespace lumina
