// A display for in-process tests: headless, on a fake clock, recording every presented picture. While
// it exists it is the process's DuvizaDraw.
#pragma once

#include "graphics/DuvizaDraw.h"
#include "platform/Clock.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lumina::test {

// One call of Present: the frame it belongs to (the number WaitFrame will give it) and the picture.
struct TPresented {
    int64_t Frame = 0;
    std::vector<uint16_t> Pixels;
};

class TTestDisplay {
public:
    // 60 frames a second, MaxLag 20, as the game sets them.
    TTestDisplay();
    ~TTestDisplay();
    TTestDisplay(const TTestDisplay&) = delete;
    TTestDisplay& operator=(const TTestDisplay&) = delete;

    TDuvizaDraw& Draw() { return *draw_; }
    TDuvizaBoard& Board() { return *draw_->Board(); }
    FakeClock& Clock() { return *clock_; }

    // While set, the loop is a second late at every lag check, so nothing is drawn or presented.
    void SetLate(bool late);
    const std::vector<TPresented>& Presented() const;
    void ForgetPresented();
    int64_t WaitedFrames() const { return draw_->WaitedFrames(); }

private:
    class TRecordingBackend;
    FakeClock* clock_ = nullptr;
    TRecordingBackend* backend_ = nullptr;
    std::unique_ptr<TDuvizaDraw> draw_;
    bool late_ = false;
};

}  // namespace lumina::test
