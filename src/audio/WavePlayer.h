// WAV sounds and WAV music: the RIFF reader (PCM and Microsoft ADPCM), sound buffers of four voices
// each used in cyclic order, and the wave player with its music buffer and sound buffers.
#pragma once

#include "audio/AudioLevels.h"
#include "audio/AudioMixer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumina {

// A file that is not a WAV we can play: "File WAV Invalido".
class EWaveInvalid : public std::runtime_error {
public:
    EWaveInvalid();
};

// A compressed block that cannot be converted: "Errore ACM(%s)".
class EAcmError : public std::runtime_error {
public:
    explicit EAcmError(const std::string& reason);
};

// The PCM format of the decoded samples.
struct TWaveFormat {
    int Channels = 1;
    int SampleRate = 22050;
    int64_t BytesPerSecond = 44100;
    int BlockAlign = 2;
    int BitsPerSample = 16;
};

struct TDecodedWave {
    TPcmData Pcm;             // 16-bit samples for the mixer
    TWaveFormat Output;       // the output format (the file's own for PCM, 16-bit PCM for ADPCM)
    int64_t FileSampleRate = 0;
    int64_t FileBytesPerSecond = 0;
};

// Reads a whole WAV file held in memory. Throws EWaveInvalid or EAcmError.
TDecodedWave DecodeWave(std::span<const uint8_t> file);

class TWavePlayer;

// One loaded WAV file and the four voices that play it.
class TWaveBuffer {
public:
    static constexpr int kVoices = 4;

    explicit TWaveBuffer(TWavePlayer& owner);
    ~TWaveBuffer();
    TWaveBuffer(const TWaveBuffer&) = delete;
    TWaveBuffer& operator=(const TWaveBuffer&) = delete;

    // Replaces what the buffer holds; on an error the buffer is left empty and the error is raised.
    void LoadFromFile(const std::string& path);
    void LoadFromMemory(std::span<const uint8_t> file, const std::string& path);
    void Unload();
    bool Loaded() const { return pcm_ != nullptr; }
    const std::string& FileName() const { return fileName_; }

    // Starts the next voice (cyclic order) from the beginning with no fade and these levels.
    void Play(int volume, int tempo, int balance, bool loop);
    void Stop();
    bool Playing();
    // Play position of the first playing voice in whole seconds.
    int PositionSeconds();

    // On all four voices.
    void SetVolume(int volume);
    void SetTempo(int tempo);
    void SetBalance(int balance);
    void FadeIn(int ms);
    void FadeOut(int ms);
    // The timer's duty: fades advanced and levels applied.
    void Timer();

    int NextIndex() const { return nextIndex_; }
    int VoiceId(int index) const { return hw_[static_cast<size_t>(index)].Voice; }
    int FadeLevel(int index) const { return hw_[static_cast<size_t>(index)].Fade.Level; }
    const TWaveFormat& OutputFormat() const { return format_; }
    int64_t FileSampleRate() const { return fileSampleRate_; }

private:
    struct THardwareBuffer {
        int Voice = -1;
        int Balance = 50;
        int Volume = 100;
        int Tempo = 100;
        TFade Fade;
    };
    void Apply(THardwareBuffer& hw);
    void Install(TDecodedWave&& wave, const std::string& path);

    TWavePlayer& owner_;
    std::array<THardwareBuffer, kVoices> hw_;
    std::string fileName_;
    int nextIndex_ = 0;
    TWaveFormat format_;
    int64_t fileSampleRate_ = 0;
    int64_t fileBytesPerSecond_ = 0;
    std::unique_ptr<TPcmData> pcm_;
};

class TWavePlayer {
public:
    static constexpr int kSoundBuffers = 16;

    explicit TWavePlayer(TAudioMixer& mixer);
    ~TWavePlayer();

    TAudioMixer& Mixer() { return mixer_; }
    int64_t Now() const { return mixer_.NowMs(); }

    TWaveBuffer& MusicBuffer() { return *music_; }
    // Gives the player `count` sound buffers.
    void CreateSoundBuffers(int count);
    int SoundBufferCount() const { return static_cast<int>(sounds_.size()); }
    TWaveBuffer& SoundBuffer(int index) { return *sounds_.at(static_cast<size_t>(index)); }
    // Fades and levels of the music buffer and all sound buffers.
    void Timer();
    // A number given to no other wave player of the process (never 0): what was loaded into a player
    // with another serial is gone.
    uint64_t Serial() const { return serial_; }

private:
    uint64_t serial_;
    TAudioMixer& mixer_;
    std::unique_ptr<TWaveBuffer> music_;
    std::vector<std::unique_ptr<TWaveBuffer>> sounds_;
};

}  // namespace lumina
