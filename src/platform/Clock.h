// Millisecond clocks behind one interface: the real steady clock and a virtual one for tests and headless runs.
#pragma once

#include <cstdint>

namespace lumina {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the clock was created.
    virtual int64_t ElapsedMs() = 0;
    // Let at least `ms` milliseconds pass.
    virtual void SleepMs(int64_t ms) = 0;
    // True when time only moves by SleepMs (nothing real to wait for).
    virtual bool IsVirtual() const = 0;
};

class SteadyClock final : public Clock {
public:
    SteadyClock();
    int64_t ElapsedMs() override;
    void SleepMs(int64_t ms) override;
    bool IsVirtual() const override { return false; }

private:
    int64_t start_;
};

// Time moves only when someone sleeps or calls Advance.
class FakeClock final : public Clock {
public:
    int64_t ElapsedMs() override { return now_; }
    void SleepMs(int64_t ms) override;
    bool IsVirtual() const override { return true; }
    void Advance(int64_t ms) { now_ += ms; }
    void Set(int64_t ms) { now_ = ms; }

private:
    int64_t now_ = 0;
};

}  // namespace lumina
