// The MIDI file player: one merged, time-ordered event list, a tick clock advanced from the audio
// sample count, the loop controller 111, fades, master volume, balance and tempo folded into the
// messages sent to a General MIDI synthesiser.
#pragma once

#include "audio/AudioMixer.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumina {

// "Invalid MIDI File"
class EInvalidMidiFile : public std::runtime_error {
public:
    EInvalidMidiFile();
};

// A failure of the MIDI output (the synthesiser or its sound font).
class EMidiError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the player's messages go. Called with the player's lock held, on the thread that renders;
// implementations must not throw (the audio thread cannot take an exception).
class TMidiSynth {
public:
    virtual ~TMidiSynth() = default;
    // status | data1 << 8 | data2 << 16
    virtual void ShortMessage(uint32_t message) = 0;
    // A whole system-exclusive message, F0 … F7.
    virtual void SystemExclusive(std::span<const uint8_t> message) = 0;
    // Writes `frames` samples of each channel.
    virtual void Render(float* left, float* right, int frames) = 0;
    // Whether it can play at all (called on the main thread; may wait until it knows).
    virtual bool Available() { return true; }
};

enum class TMidiEventKind : uint8_t { Channel, Meta, SysEx };

struct TMidiEvent {
    int64_t Time = 0;       // absolute tick
    TMidiEventKind Kind = TMidiEventKind::Channel;
    uint32_t Message = 0;   // short message; 0 for meta and system-exclusive events
    int32_t Tempo = -1;     // microseconds per quarter note, for tempo meta events
    int32_t SysExIndex = -1;  // prepared system-exclusive message, for F0 events
};

struct TMidiSysEx {
    std::vector<uint8_t> Data;  // F0 … (as stored in the file: the status byte and the data bytes)
};

class TMidiPlayer final : public TAudioSource {
public:
    static constexpr int kMaxEvents = 100000;
    // The timer runs every 64 samples of the audio clock.
    static constexpr int kTimerFrames = 64;

    explicit TMidiPlayer(std::unique_ptr<TMidiSynth> synth);
    ~TMidiPlayer() override;

    void LoadFromFile(const std::string& path);
    void LoadFromMemory(std::span<const uint8_t> file, const std::string& name);
    void Play();
    void Stop();
    void FadeIn(int ms);
    void FadeOut(int ms);
    void SetVolume(int volume);
    void SetBalance(int balance);
    void SetTempo(int tempo);

    bool Playing() const { return playing_.load(); }
    bool EndedOnce() const { return endedOnce_.load(); }
    int64_t CurrentTick() const { return currentTick_.load(); }
    const std::string& FileName() const { return fileName_; }

    // Advances the timer and renders the synthesiser: the audio clock of this player.
    void MixInto(float* mix, int frames) noexcept override;
    // The player's clock in milliseconds (frames rendered so far).
    int64_t NowMs() const { return rendered_.load() * 1000 / kMixRate; }

    // Read access for tests and the dump.
    int Division() const { return division_; }
    int64_t EndTick() const { return endTick_; }
    int64_t LoopTick() const { return loopTick_; }
    size_t LoopIndex() const { return loopIndex_; }
    size_t EventCount() const { return events_.size(); }
    int64_t ScaledTempo() const { return scaledTempo_; }
    int FadeLevel() const { return fadeLevel_.load(); }

    // The tempo as the song's tempo scaled by the tempo percent, fitted to a 16-bit quotient times a
    // divisor as the classic timer did; at least 1.
    static int64_t ComputeScaledTempo(int64_t tempo, int tempoPercent);

private:
    struct TTrack {
        std::span<const uint8_t> Data;
        size_t Pos = 0;
        uint8_t RunningStatus = 0;
        int64_t NextTime = 0;
        bool HasBytes() const { return Pos < Data.size(); }
    };
    // The file read and merged. Header and track errors raise; a broken track body gives empty lists.
    struct TParsed {
        std::vector<TMidiEvent> Events;
        std::vector<TMidiSysEx> SysEx;
        int Division = 480;
        int64_t EndTick = 0;
        int64_t LoopTick = 0;
        size_t LoopIndex = 0;
        bool NoEvents = false;  // read without error but holding no event
    };
    static TParsed Parse(std::span<const uint8_t> file);
    void StopLocked();
    void TimerStep();
    void ApplyVolumes(int64_t now);
    void ApplyPans();
    void UpdateFadeLevel(int64_t now);
    void SendAll(int controller, int value);
    void Send(uint32_t message) { synth_->ShortMessage(message); }
    void SendSysEx(size_t index);
    void RecomputeTempo();

    std::unique_ptr<TMidiSynth> synth_;
    std::mutex mutex_;
    std::string fileName_;
    int division_ = 480;
    std::vector<TMidiEvent> events_;
    std::vector<TMidiSysEx> sysex_;
    std::atomic<bool> playing_{false};
    std::atomic<bool> endedOnce_{false};
    int64_t endTick_ = 0;
    int64_t loopTick_ = 0;
    size_t loopIndex_ = 0;

    int64_t tempo_ = 500000;
    int64_t scaledTempo_ = 500000;
    std::array<int, 16> channelVolume_{};
    std::array<int, 16> channelPan_{};
    size_t index_ = 0;
    std::atomic<int64_t> currentTick_{0};
    int64_t tickRemainder_ = 0;

    std::atomic<int> balance_{50};
    std::atomic<int> volume_{100};
    std::atomic<int> tempoPercent_{100};
    bool fadingIn_ = false;
    bool fadingOut_ = false;
    int64_t fadeDuration_ = 0;
    std::atomic<int> fadeLevel_{100};
    int fadeBase_ = 100;

    bool resetSent_ = false;
    bool resetDone_ = false;
    bool pitchBendSent_ = false;
    bool volumesApplied_ = false;
    bool pansApplied_ = false;
    int64_t fadeStart_ = 0;
    int64_t lastVolumeTime_ = 0;
    int64_t startTime_ = 0;

    std::atomic<int64_t> rendered_{0};
    int phase_ = 0;  // frames since the last timer step
    std::array<float, kTimerFrames> left_{};
    std::array<float, kTimerFrames> right_{};
};

}  // namespace lumina
