// The processor time of the calling thread, for benchmarks on shared machines: other programs do not count.
#pragma once

#include <cstdint>
#include <ctime>

namespace lumina::test {

inline int64_t ThreadNanoseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

}  // namespace lumina::test
