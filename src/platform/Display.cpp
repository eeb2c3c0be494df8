// The headless screen, and the placement rule shared by every screen.
#include "platform/Display.h"

namespace lumina {

// Starts at the requested factor (at least 1) and lowers it until the picture fits. For an output
// of 1000 × 700 at scale 4: 1280 is too wide, 3 gives 720 rows (too tall), and 2 gives 640 × 480
// placed at (180, 110). The loop stops at factor 1 even when the output is smaller, so the offsets
// can then be negative.
TRect CentredDestRect(int outputWidth, int outputHeight, int scale)
{
    int f = scale < 1 ? 1 : scale;
    while (f > 1 && (kScreenWidth * f > outputWidth || kScreenHeight * f > outputHeight)) --f;
    const int w = kScreenWidth * f, h = kScreenHeight * f;
    return Bounds((outputWidth - w) / 2, (outputHeight - h) / 2, w, h);
}

namespace {

class THeadlessDisplay final : public TDisplayBackend {
public:
    void ApplyMode(TScreenMode mode, int scale) override
    {
        mode_ = mode;
        scale_ = scale < 1 ? 1 : scale;
    }
    TRect DestRect() override
    {
        const TPoint out = OutputSize();
        return CentredDestRect(out.X, out.Y, scale_);
    }
    TPoint OutputSize() override
    {
        // Full screen reports a fixed desktop. At scale 2 the 640 × 480 picture is centred at
        // (640, 300).
        if (mode_ == TScreenMode::smFullScreen) return {kDesktopWidth, kDesktopHeight};
        // A window is exactly the scaled picture, so DestRect places it at (0, 0).
        return {kScreenWidth * scale_, kScreenHeight * scale_};
    }
    void Present(std::span<const uint16_t>, int, int, int) override {}
    bool PollEvent(TPlatformEvent&) override { return false; }
    void WaitEvent(int) override {}
    int ColorDepth() override { return 32; }
    void SetTitle(const std::string&) override {}
    void KeepOutput() override {}
    bool LastOutput(std::vector<uint8_t>&, int&, int&) override { return false; }
    void SetMouseInPicture(TPoint) override {}
    bool MouseInPicture(TPoint&) override { return false; }

private:
    // A desktop of a common size, so that full-screen placement is computed as on a real one.
    static constexpr int kDesktopWidth = 1920;
    static constexpr int kDesktopHeight = 1080;
    TScreenMode mode_ = TScreenMode::smWindow;
    int scale_ = 1;
};

}  // namespace

std::unique_ptr<TDisplayBackend> CreateHeadlessDisplay() { return std::make_unique<THeadlessDisplay>(); }

}  // namespace lumina
