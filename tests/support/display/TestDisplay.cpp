// The recording headless display of the tests.
#include "support/display/TestDisplay.h"

namespace lumina::test {

// Forwards every call to the wrapped headless backend. Present also keeps a copy of each picture
// first.
class TTestDisplay::TRecordingBackend final : public TDisplayBackend {
public:
    explicit TRecordingBackend(std::unique_ptr<TDisplayBackend> inner) : inner_(std::move(inner)) {}
    void ApplyMode(TScreenMode mode, int scale) override { inner_->ApplyMode(mode, scale); }
    TRect DestRect() override { return inner_->DestRect(); }
    TPoint OutputSize() override { return inner_->OutputSize(); }
    void Present(std::span<const uint16_t> pixels, int width, int height, int stride) override
    {
        TPresented p;
        // One past the frames already waited. Before `draw` is set, numbering starts at 1.
        p.Frame = (draw ? draw->WaitedFrames() : 0) + 1;
        // Copies row by row, keeping `width` pixels of each `stride`-long row, so the stored
        // picture is packed width * height. For example, width 320 and stride 336 drop 16 padding
        // pixels a row.
        for (int y = 0; y < height; ++y) {
            const auto row = pixels.subspan(static_cast<size_t>(y) * static_cast<size_t>(stride), static_cast<size_t>(width));
            p.Pixels.insert(p.Pixels.end(), row.begin(), row.end());
        }
        presented.push_back(std::move(p));
        inner_->Present(pixels, width, height, stride);
    }
    bool PollEvent(TPlatformEvent& event) override { return inner_->PollEvent(event); }
    void WaitEvent(int timeoutMs) override { inner_->WaitEvent(timeoutMs); }
    int ColorDepth() override { return inner_->ColorDepth(); }
    void SetTitle(const std::string& utf8) override { inner_->SetTitle(utf8); }
    void KeepOutput() override { inner_->KeepOutput(); }
    bool LastOutput(std::vector<uint8_t>& rgb, int& width, int& height) override
    {
        return inner_->LastOutput(rgb, width, height);
    }
    void SetMouseInPicture(TPoint boardPoint) override { inner_->SetMouseInPicture(boardPoint); }
    bool MouseInPicture(TPoint& boardPoint) override { return inner_->MouseInPicture(boardPoint); }

    std::vector<TPresented> presented;
    // Set by the display after construction, since the TDuvizaDraw is built around this backend.
    const TDuvizaDraw* draw = nullptr;  // for the frame numbers

private:
    std::unique_ptr<TDisplayBackend> inner_;
};

// Raw pointers to the clock and backend are taken before ownership moves into the TDuvizaDraw,
// which then owns both. The backend's `draw` can only be set once draw_ exists.
TTestDisplay::TTestDisplay()
{
    auto clock = std::make_unique<FakeClock>();
    clock_ = clock.get();
    auto backend = std::make_unique<TRecordingBackend>(CreateHeadlessDisplay());
    backend_ = backend.get();
    draw_ = std::make_unique<TDuvizaDraw>(std::move(backend), std::move(clock), true);
    backend_->draw = draw_.get();
    draw_->SetFrameRate(60);
    draw_->SetMaxLag(20);
    draw_->Initialize();
    // Late by a whole second at every check: more than MaxLag div 2 frames, whatever WaitFrame re-bases.
    draw_->OnFrameWaited = [this](int64_t) {
        if (late_) clock_->Advance(1000);
    };
    DuvizaDraw = draw_.get();
}

TTestDisplay::~TTestDisplay()
{
    // Clears the global only if it still points at this display's draw, so a later display's
    // registration is left alone.
    if (DuvizaDraw == draw_.get()) DuvizaDraw = nullptr;
}

void TTestDisplay::SetLate(bool late)
{
    late_ = late;
    // Turning lateness on also advances the clock once at once. Turning it off calls ResetTiming
    // rather than moving the clock back.
    if (late) clock_->Advance(1000);
    else draw_->ResetTiming();
}

const std::vector<TPresented>& TTestDisplay::Presented() const { return backend_->presented; }

// Only the recorded pictures go; frame numbers keep counting from WaitedFrames.
void TTestDisplay::ForgetPresented() { backend_->presented.clear(); }

}  // namespace lumina::test
