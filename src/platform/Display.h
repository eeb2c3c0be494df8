// The screen behind the display component: an SDL2 window with one streaming 5-6-5 texture, or
// nothing at all for headless runs. Both report where the 320 × 240 picture lands (DestRect).
#pragma once

#include "platform/Events.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace lumina {

enum class TScreenMode { smWindow, smFullScreen };

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;

// Where a 320 × 240 picture is shown in an output of the given size: 1:1 or scaled by `scale`
// (reduced until it fits), centred. A window's output is exactly the picture.
TRect CentredDestRect(int outputWidth, int outputHeight, int scale);

class TDisplayBackend {
public:
    virtual ~TDisplayBackend() = default;

    // Window: client area 320·scale × 240·scale, the scale reduced until the window fits the desktop.
    // Full screen: the desktop, picture centred.
    virtual void ApplyMode(TScreenMode mode, int scale) = 0;
    // Where the picture is drawn in the output, for the mode last applied.
    virtual TRect DestRect() = 0;
    // Size of the output (client area or desktop).
    virtual TPoint OutputSize() = 0;
    // Shows `height` rows of `width` 5-6-5 pixels, `stride` values apart, at DestRect with black around.
    virtual void Present(std::span<const uint16_t> pixels, int width, int height, int stride) = 0;
    // Next pending event, if any; events the player does not use are dropped.
    virtual bool PollEvent(TPlatformEvent& event) = 0;
    // Returns when an event is pending or after timeoutMs (negative: no time limit).
    virtual void WaitEvent(int timeoutMs) = 0;
    virtual int ColorDepth() = 0;
    virtual void SetTitle(const std::string& utf8) = 0;
    // From now on keep a copy of the whole output (window or screen) of every Present.
    virtual void KeepOutput() = 0;
    // The whole output as it was last presented, as RGB triples; false when none was kept.
    virtual bool LastOutput(std::vector<uint8_t>& rgb, int& width, int& height) = 0;
    // Keeps the mouse at the same picture position across a mode change.
    virtual void SetMouseInPicture(TPoint boardPoint) = 0;
    virtual bool MouseInPicture(TPoint& boardPoint) = 0;
};

// Opens the SDL video subsystem and a hidden window; throws std::runtime_error with SDL's reason.
std::unique_ptr<TDisplayBackend> CreateSdlDisplay(const std::string& titleUtf8);
// No window: modes and sizes are only computed; events come only from the input script.
std::unique_ptr<TDisplayBackend> CreateHeadlessDisplay();

}  // namespace lumina
