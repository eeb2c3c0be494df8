// Millisecond clocks: steady_clock for real runs, a counter for tests and headless runs.
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace lumina {

namespace {
int64_t SteadyNowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

SteadyClock::SteadyClock() : start_(SteadyNowMs()) {}

int64_t SteadyClock::ElapsedMs() { return SteadyNowMs() - start_; }

void SteadyClock::SleepMs(int64_t ms)
{
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void FakeClock::SleepMs(int64_t ms)
{
    if (ms > 0) now_ += ms;
}

}  // namespace lumina
