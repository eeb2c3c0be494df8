// The SDL2 window: one streaming 5-6-5 texture stretched into DestRect, black around it.
#include "platform/Display.h"

#include <SDL.h>

#include <stdexcept>

namespace lumina {

namespace {

// Opens an SDL window with a renderer and a streaming RGB565 texture of kScreenWidth by
// kScreenHeight, and refuses a video driver that shows nothing; ApplyMode then sizes and shows the
// window. Present uploads each frame, clears to black and stretches the frame into DestRect, and
// can read the output back for LastOutput. PollEvent turns SDL events into TPlatformEvent, and
// mouse positions are converted between window and picture pixels through the same DestRect.
// Close, called from a failed constructor or the destructor, frees the SDL objects and shuts SDL
// down when no subsystem is left.
std::runtime_error SdlError(const char* what)
{
    return std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

// The display servers the environment names, for the message when none can be reached.
std::string DisplayNames()
{
    std::string names;
    // With only DISPLAY=:0 set, the text is "DISPLAY is :0, WAYLAND_DISPLAY is not set".
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = SDL_getenv(variable);
        if (!names.empty()) names += ", ";
        names += std::string(variable) + (v && *v ? std::string(" is ") + v : std::string(" is not set"));
    }
    return names;
}

class TSdlDisplay final : public TDisplayBackend {
public:
    explicit TSdlDisplay(const std::string& title)
    {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // sharp pixels when doubled
        // Without this hint, SDL minimizes a full-screen window when it loses focus.
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw SdlError("Cannot open the display");
        // Without a reachable display server SDL falls back to drivers that show nothing; a player
        // that nobody can see must not run on, unless such a driver was asked for by name.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
        // The name must equal SDL_VIDEODRIVER exactly, so offscreen or dummy chosen through that
        // variable passes, while one that SDL fell back to does not.
        if ((driver == "offscreen" || driver == "dummy" || driver.empty()) && !(wanted && driver == wanted)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            // SDL_Quit runs only when no other part of the program still holds an SDL subsystem.
            if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
            throw std::runtime_error("Cannot open the display: no display server could be reached (" +
                                     DisplayNames() + "); --headless runs without one");
        }
        // The window starts hidden at one-to-one size, and ApplyMode shows it once it has its
        // final size.
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth,
                                   kScreenHeight, SDL_WINDOW_HIDDEN);
        if (!window_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            throw SdlError("Cannot create the window");
        }
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        // A software renderer is tried when no accelerated one can be made.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_)
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                         kScreenWidth, kScreenHeight);
        if (!renderer_ || !texture_) {
            // The error is built before Close, so SDL's message describes the failed creation and
            // not the cleanup.
            const auto err = SdlError("Cannot create the screen texture");
            Close();
            throw err;
        }
    }

    ~TSdlDisplay() override { Close(); }

    void ApplyMode(TScreenMode mode, int scale) override
    {
        mode_ = mode;
        // Factors below 1 become 1.
        scale_ = scale < 1 ? 1 : scale;
        if (mode == TScreenMode::smFullScreen) {
            SDL_ShowWindow(window_);
            // Desktop full screen keeps the desktop's video mode, and the picture is scaled inside
            // it.
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            SDL_SetWindowFullscreen(window_, 0);
            // The factor is reduced until the window with its frame fits the desktop's usable area.
            SDL_Rect usable{};
            if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window_), &usable) == 0) {
                int top = 0, left = 0, bottom = 0, right = 0;
                // When the frame sizes cannot be read, the frame counts as zero.
                if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
                // Example: a usable height of 700 with a 30-pixel frame keeps factor 2 only when
                // kScreenHeight·2 + 30 ≤ 700; otherwise the factor drops, and factor 1 is always
                // kept.
                while (scale_ > 1 && (kScreenWidth * scale_ + left + right > usable.w ||
                                      kScreenHeight * scale_ + top + bottom > usable.h))
                    --scale_;
            }
            // The window is not resizable, so its size stays a whole multiple of the screen size.
            SDL_SetWindowResizable(window_, SDL_FALSE);
            SDL_SetWindowSize(window_, kScreenWidth * scale_, kScreenHeight * scale_);
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
            SDL_ShowWindow(window_);
        }
        SDL_RaiseWindow(window_);
        UpdateCursor();
    }

    TRect DestRect() override
    {
        // In a window, the picture fills the window from its corner at the factor ApplyMode
        // settled on.
        if (mode_ == TScreenMode::smWindow) return Bounds(0, 0, kScreenWidth * scale_, kScreenHeight * scale_);
        const TPoint out = OutputSize();
        return CentredDestRect(out.X, out.Y, scale_);
    }

    TPoint OutputSize() override
    {
        int w = 0, h = 0;
        if (mode_ == TScreenMode::smFullScreen) {
            SDL_DisplayMode dm;
            // In full screen the desktop mode gives the size; if it cannot be read, the renderer's
            // output size is used.
            if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window_), &dm) == 0) return {dm.w, dm.h};
        }
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        return {w, h};
    }

    void Present(std::span<const uint16_t> pixels, int width, int height, int stride) override
    {
        // A frame of another size, or one with fewer than stride·height values, is dropped without
        // drawing.
        if (width != kScreenWidth || height != kScreenHeight ||
            pixels.size() < static_cast<size_t>(stride) * static_cast<size_t>(height))
            return;
        // The pitch is in bytes, two per 5-6-5 value.
        SDL_UpdateTexture(texture_, nullptr, pixels.data(), stride * 2);
        // The picture is drawn in output pixels, whatever size the window system gave the window.
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        // Clearing the logical size and the viewport makes the copy below work in raw output
        // pixels.
        SDL_RenderSetLogicalSize(renderer_, 0, 0);
        SDL_RenderSetViewport(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        TRect d = DestRect();
        // In full screen the rect is centred in the renderer's actual output size, which can
        // differ from the desktop mode that OutputSize reports.
        if (mode_ == TScreenMode::smFullScreen) d = CentredDestRect(ow, oh, scale_);
        const SDL_Rect dst{d.Left, d.Top, d.Width(), d.Height()};
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
        // The pixels are read back before SDL_RenderPresent, while this frame is still in the
        // render target; the capture covers the whole output, black border included.
        if (captureWanted_) {
            captureWidth_ = ow;
            captureHeight_ = oh;
            capture_.resize(static_cast<size_t>(ow) * static_cast<size_t>(oh) * 3);
            // On failure the capture is emptied, so LastOutput returns false until a later frame
            // is read back.
            if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, capture_.data(), ow * 3) != 0)
                capture_.clear();
        }
        SDL_RenderPresent(renderer_);
    }

    bool PollEvent(TPlatformEvent& event) override
    {
        SDL_Event e;
        // Events that map to nothing, such as mouse motion, are consumed and the loop moves on;
        // the result is false only once the queue is empty.
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // For keys only these four fields are set; every other field keeps what event held
                // before.
                event.Kind = e.type == SDL_KEYDOWN ? TEventKind::KeyDown : TEventKind::KeyUp;
                event.Scancode = e.key.keysym.scancode;
                event.Repeat = e.key.repeat != 0;
                event.Alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                return true;
            case SDL_QUIT:
                event = TPlatformEvent{TEventKind::Quit};
                return true;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                event = TPlatformEvent{e.type == SDL_MOUSEBUTTONDOWN ? TEventKind::MouseDown : TEventKind::MouseUp};
                event.Button = e.button.button;
                return true;
            case SDL_CONTROLLERAXISMOTION:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
            case SDL_JOYAXISMOTION:
            case SDL_JOYBUTTONDOWN:
            case SDL_JOYBUTTONUP:
            case SDL_JOYHATMOTION:
                // Any pad or joystick input is reported without saying which button or axis
                // changed.
                event = TPlatformEvent{TEventKind::PadChanged};
                return true;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_JOYDEVICEADDED:
            case SDL_JOYDEVICEREMOVED:
                event = TPlatformEvent{TEventKind::DeviceChanged};
                return true;
            case SDL_MOUSEMOTION:
                UpdateCursor();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    UpdateCursor();
                    // Focus gained or restored is reported only when the window really has input
                    // focus; otherwise nothing is returned for it.
                    if (!Active()) break;
                    event = TPlatformEvent{TEventKind::FocusGained};
                    return true;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    UpdateCursor();
                    // Both losing focus and minimizing report FocusLost, without checking the
                    // window flags.
                    event = TPlatformEvent{TEventKind::FocusLost};
                    return true;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    event = TPlatformEvent{TEventKind::Exposed};
                    return true;
                default: break;
                }
                break;
            default: break;
            }
        }
        return false;
    }

    void WaitEvent(int timeoutMs) override
    {
        // Passing nullptr leaves the event in the queue, so the next PollEvent still gets it; a
        // negative timeout waits with no limit.
        if (timeoutMs < 0) SDL_WaitEvent(nullptr);
        else SDL_WaitEventTimeout(nullptr, timeoutMs);
    }

    int ColorDepth() override
    {
        SDL_DisplayMode dm;
        // When the desktop mode cannot be read, 32 is reported.
        if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window_), &dm) != 0) return 32;
        return static_cast<int>(SDL_BITSPERPIXEL(dm.format));
    }

    void SetTitle(const std::string& utf8) override { SDL_SetWindowTitle(window_, utf8.c_str()); }

    // Once set, the flag stays set, and every later Present reads the output back.
    void KeepOutput() override { captureWanted_ = true; }

    bool LastOutput(std::vector<uint8_t>& rgb, int& width, int& height) override
    {
        if (capture_.empty()) return false;
        // The caller gets a copy, and the capture stays for later calls.
        rgb = capture_;
        width = captureWidth_;
        height = captureHeight_;
        return true;
    }

    void SetMouseInPicture(TPoint p) override
    {
        const TRect d = DestRect();
        // f is the whole-number factor of the picture in the window, and the point maps to the
        // top-left window pixel of its picture pixel.
        const int f = d.Width() / kScreenWidth;
        SDL_WarpMouseInWindow(window_, d.Left + p.X * f, d.Top + p.Y * f);
    }

    bool MouseInPicture(TPoint& p) override
    {
        // Returns false while the cursor is over another window or over none.
        if (SDL_GetMouseFocus() != window_) return false;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        const TRect d = DestRect();
        const int f = d.Width() / kScreenWidth;
        // The result is not clamped: a cursor on the black border gives coordinates outside the
        // picture. Division truncates toward zero, so a cursor one pixel left of the picture still
        // gives 0.
        p = {(x - d.Left) / f, (y - d.Top) / f};
        return true;
    }

private:
    // Input focus, not visibility, decides whether the game counts as active.
    bool Active() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0; }
    // Over the window the cursor is hidden while the game is active and the normal arrow while it is
    // not (SDL hides it over its own windows only).
    void UpdateCursor() const { SDL_ShowCursor(Active() ? SDL_DISABLE : SDL_ENABLE); }

    void Close()
    {
        // Each object is destroyed only when it is set, so Close also works after a constructor
        // that failed midway.
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        // The last subsystem out also closes SDL's connections to the system (its message bus).
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    TScreenMode mode_ = TScreenMode::smWindow;
    int scale_ = 1;
    // Set by KeepOutput; until then, Present never reads pixels back.
    bool captureWanted_ = false;
    // RGB24 bytes of the last output frame, captureWidth_·captureHeight_·3 long, or empty.
    std::vector<uint8_t> capture_;
    int captureWidth_ = 0;
    int captureHeight_ = 0;
};

}  // namespace

std::unique_ptr<TDisplayBackend> CreateSdlDisplay(const std::string& titleUtf8)
{
    // The constructor throws std::runtime_error when SDL, a display server, the window or the
    // texture cannot be obtained, and nothing is returned then.
    return std::make_unique<TSdlDisplay>(titleUtf8);
}

}  // namespace lumina
