// A synthesiser for tests: records every message with the audio frame at which it arrived, and
// renders silence.
#pragma once

#include "audio/MidiPlay.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lumina::test {

struct TSentMessage {
    int64_t Frame = 0;               // frames rendered before the message
    uint32_t Message = 0;            // 0 for system-exclusive messages
    std::vector<uint8_t> SysEx;

    int Status() const { return static_cast<int>(Message & 0xFF); }
    int Data1() const { return static_cast<int>((Message >> 8) & 0xFF); }
    int Data2() const { return static_cast<int>((Message >> 16) & 0xFF); }
    bool IsController(int number) const { return (Message & 0xF0) == 0xB0 && Data1() == number; }
    bool IsNoteOn() const { return (Message & 0xF0) == 0x90; }
};

// The log outlives the synthesiser (the player owns the synthesiser; the test keeps the log).
struct TSynthLog {
    std::vector<TSentMessage> Messages;
    int64_t Frames = 0;
};

class TRecordingSynth final : public TMidiSynth {
public:
    explicit TRecordingSynth(std::shared_ptr<TSynthLog> log) : log_(std::move(log)) {}
    void ShortMessage(uint32_t message) override { log_->Messages.push_back({log_->Frames, message, {}}); }
    void SystemExclusive(std::span<const uint8_t> message) override
    {
        log_->Messages.push_back({log_->Frames, 0, std::vector<uint8_t>(message.begin(), message.end())});
    }
    void Render(float* left, float* right, int frames) override
    {
        for (int i = 0; i < frames; ++i) left[i] = right[i] = 0.0f;
        log_->Frames += frames;
    }

private:
    std::shared_ptr<TSynthLog> log_;
};

}  // namespace lumina::test
