// The display component: frame schedule, presentation, display keys, idle driver and error handler.
#include "graphics/DuvizaDraw.h"

#include "graphics/DuvizaMovie.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace lumina {

// The destructor clears this pointer only when it points at the object being destroyed.
TDuvizaDraw* DuvizaDraw = nullptr;

// The board starts at 320×240.
TDuvizaDraw::TDuvizaDraw(std::unique_ptr<TDisplayBackend> backend, std::unique_ptr<Clock> clock, bool headless)
    : backend_(std::move(backend)), clock_(std::move(clock)), board_(std::make_unique<TDuvizaBoard>(320, 240)),
      headless_(headless)
{
}

TDuvizaDraw::~TDuvizaDraw()
{
    if (DuvizaDraw == this) DuvizaDraw = nullptr;
}

// Non-positive rates are ignored. The period is in milliseconds: 60 gives 16.667.
void TDuvizaDraw::SetFrameRate(int rate)
{
    if (rate <= 0) return;
    frameRate_ = rate;
    framePeriod_ = 1000.0 / rate;
}

// Any value below 2, zero and negatives included, becomes 1.
void TDuvizaDraw::SetMaxLag(int lag) { maxLag_ = lag < 2 ? 1 : lag; }

// Before Initialize only the mode is recorded. Afterwards the mouse keeps its place in the picture
// across the change, and the frame schedule restarts from now.
void TDuvizaDraw::SetScreenMode(TScreenMode mode)
{
    if (mode == screenMode_) return;
    screenMode_ = mode;
    if (!initialized_) return;
    TPoint mouse;
    const bool hadMouse = backend_->MouseInPicture(mouse);
    ApplyScreenMode();
    if (hadMouse) backend_->SetMouseInPicture(mouse);
    ResetTiming();
}

void TDuvizaDraw::SetScreenZoom(bool zoom)
{
    if (zoom == screenZoom_) return;
    screenZoom_ = zoom;
    if (!initialized_) return;
    ApplyScreenMode();
    ResetTiming();
}

// The new scale takes effect at once only while zoom is on; otherwise the next zoom uses it.
void TDuvizaDraw::SetZoomScale(int scale)
{
    zoomScale_ = scale < 1 ? 1 : scale;
    if (initialized_ && screenZoom_) ApplyScreenMode();
}

TRect TDuvizaDraw::DestRect() const { return backend_->DestRect(); }

void TDuvizaDraw::Initialize()
{
    initialized_ = true;
    ApplyScreenMode();
}

// Without zoom the backend gets a scale of 1.
void TDuvizaDraw::ApplyScreenMode()
{
    backend_->ApplyMode(screenMode_, screenZoom_ ? zoomScale_ : 1);
    if (OnModeChange) OnModeChange();
}

int64_t TDuvizaDraw::GetElapsed() { return clock_->ElapsedMs(); }

// The number of frame periods the clock is past frame frameIndex_'s due time. With period 16.667,
// base 0, index 3 and elapsed 100: (100 − 50) / 16.667 = 3.
int TDuvizaDraw::GetLag()
{
    const double lag = (static_cast<double>(GetElapsed() - frameBase_) - frameIndex_ * framePeriod_) / framePeriod_;
    return static_cast<int>(std::nearbyint(lag));  // ties to even in the default rounding mode
}

void TDuvizaDraw::ResetTiming()
{
    frameBase_ = GetElapsed();
    frameIndex_ = 0;
}

void TDuvizaDraw::WaitFrame()
{
    // waiting_ is set for the whole call and cleared even when PumpMessages throws.
    struct Waiting {
        bool& flag;
        explicit Waiting(bool& f) : flag(f) { flag = true; }
        ~Waiting() { flag = false; }
    } waiting(waiting_);
    for (;;) {
        clock_->SleepMs(1);
        // When more than maxLag_ frames behind, the schedule restarts from now instead of hurrying
        // to catch up.
        if (GetLag() > maxLag_) ResetTiming();
        const int64_t t0 = GetElapsed();
        for (;;) {
            PumpMessages();
            // Events are pumped until the due time of the current frame has passed.
            const double due = static_cast<double>(frameBase_) + frameIndex_ * framePeriod_;
            const int64_t now = GetElapsed();
            if (due < static_cast<double>(now)) break;
            // Waits until 1 ms past floor(due): due 116.67 with now 110 gives 7 ms. A real clock
            // waits on events, so input can end the wait early.
            const int64_t wait = static_cast<int64_t>(std::floor(due)) - now + 1;
            if (clock_->IsVirtual()) clock_->SleepMs(wait);
            else backend_->WaitEvent(static_cast<int>(wait));
        }
        frameIndex_ += 1;
        if (frameIndex_ >= frameRate_) {
            frameBase_ += 1000;  // re-anchored every second, so the period's rounding never accumulates
            frameIndex_ = 0;
        }
        // A wait longer than two periods restarts the schedule.
        if (static_cast<double>(t0) + 2 * framePeriod_ < static_cast<double>(GetElapsed())) ResetTiming();
        // With a colour depth under 16 or an inactive window, each pass blocks until an event
        // arrives and then restarts the schedule.
        if (GetColorDepth() >= 16 && IsActive()) break;
        // Inactive: the game does not advance until the window system has something for us.
        backend_->WaitEvent(-1);
        PumpMessages();
        ResetTiming();
    }
    // Counted once per frame that WaitFrame returns.
    ++waitedFrames_;
    if (OnFrameWaited) OnFrameWaited(waitedFrames_);
}

void TDuvizaDraw::Present()
{
    // The board is gone after Close.
    if (!board_) return;
    if (keepPresented_) presented_.assign(board_->Pixels().begin(), board_->Pixels().end());
    // In a window at 15 bits or fewer, nothing is shown; the copy above is still taken.
    if (screenMode_ == TScreenMode::smWindow && GetColorDepth() <= 15) return;
    backend_->Present(board_->Pixels(), board_->Width(), board_->Height(), board_->Width());
}

void TDuvizaDraw::HandleEvent(const TPlatformEvent& e)
{
    // Key state is updated for every event before it is dispatched.
    keys_.Apply(e);
    switch (e.Kind) {
    case TEventKind::KeyDown:
    case TEventKind::KeyUp:
        if (OnInputEvent) OnInputEvent(e);
        // Display keys act only on a first press and only while OnMain runs inside Idle.
        if (e.Kind != TEventKind::KeyDown || e.Repeat || !inMain_) break;
        switch (e.Scancode) {
        case SDL_SCANCODE_F4:
            if (e.Alt) Close();  // Alt+F4 closes the window, as everywhere else
            else ToggleScreenMode();
            break;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            if (e.Alt) ToggleScreenMode();
            break;
        case SDL_SCANCODE_F5: SetScreenZoom(!screenZoom_); break;
        // The exception unwinds through PumpMessages and WaitFrame to Idle, which catches it.
        case SDL_SCANCODE_F12: RequestReset();
        default: break;
        }
        break;
    case TEventKind::FocusGained:
        active_ = true;
        if (OnInputEvent) OnInputEvent(e);
        break;
    case TEventKind::FocusLost:
        // A headless display stays active, so WaitFrame never blocks for focus.
        if (!headless_) active_ = false;
        if (OnInputEvent) OnInputEvent(e);
        break;
    case TEventKind::Quit: Close(); break;
    case TEventKind::Exposed: Present(); break;
    case TEventKind::MouseDown:
    case TEventKind::MouseUp:
    case TEventKind::PadChanged:
    case TEventKind::DeviceChanged:
        if (OnInputEvent) OnInputEvent(e);
        break;
    }
}

void TDuvizaDraw::PumpMessages()
{
    // Passes waitedFrames_ + 2 inside WaitFrame, the frame being waited for, and + 1 elsewhere.
    if (OnPump) OnPump(waitedFrames_ + (waiting_ ? 2 : 1));
    // Injected events are handled first, in order, before the backend's events.
    while (!injected_.empty()) {
        const TPlatformEvent e = injected_.front();
        injected_.pop_front();
        HandleEvent(e);
    }
    TPlatformEvent e;
    while (backend_->PollEvent(e)) HandleEvent(e);
    // Set by Close or HandleError; the throw unwinds the caller's frame loop.
    if (terminated_) throw EDuvizaDrawAbort();
}

void TDuvizaDraw::RequestReset() { throw EDuvizaDrawReset(); }

void TDuvizaDraw::ToggleScreenMode()
{
    SetScreenMode(screenMode_ == TScreenMode::smWindow ? TScreenMode::smFullScreen : TScreenMode::smWindow);
}

void TDuvizaDraw::PlayMovie(const std::string& file, int left, int top, int width, int height)
{
    TDuvizaMovie movie(file, MovieSound != nullptr);
    const auto clampCoord = [](int v) { return std::clamp(v, -100000, 100000); };
    // Coordinates are held to ±100000 and sizes to 0–100000.
    movieRect_ = Bounds(clampCoord(left), clampCoord(top), std::clamp(width, 0, 100000), std::clamp(height, 0, 100000));
    moviePlaying_ = true;
    if (MovieSound) MovieSound->Begin();
    // Restores the display's movie state and ends the sound even when WaitFrame throws.
    struct Finally {
        TDuvizaDraw& d;
        ~Finally()
        {
            d.moviePlaying_ = false;
            d.movieRect_ = TRect{};
            if (d.MovieSound) d.MovieSound->End();
            d.ResetTiming();
        }
    } finally{*this};
    // After the last picture the queued sound plays out (bounded, in case nothing consumes it).
    int tail = 5 * frameRate_;
    for (int64_t frame = 0;; ++frame) {
        // Movie time in milliseconds: at 30 frames a second, frame 45 is 1500.
        const bool more = movie.Advance(frame * 1000 / frameRate_, MovieSound);
        if (board_ && movie.NewPicture()) movie.DrawTo(*board_, movieRect_);
        // Ends once the movie is over and its sound has drained, or after `tail` more frames.
        if (!more && (!MovieSound || MovieSound->Queued() == 0 || --tail < 0)) break;
        Present();
        WaitFrame();
    }
}

int TDuvizaDraw::GetColorDepth() { return backend_->ColorDepth(); }

void TDuvizaDraw::Idle()
{
    // Nested calls during OnMain return at once.
    if (inMain_) return;
    inMain_ = true;
    try {
        if (OnMain) OnMain();
        WaitFrame();
    } catch (const EDuvizaDrawReset&) {
        // the next idle call starts the main loop again
    } catch (...) {
        // Any other exception clears the guard and propagates.
        inMain_ = false;
        throw;
    }
    inMain_ = false;
}

void TDuvizaDraw::Close()
{
    if (!board_) {
        terminated_ = true;
        return;
    }
    // The query can refuse; otherwise the board is destroyed, and the next PumpMessages throws
    // EDuvizaDrawAbort.
    if (OnCloseQuery && !OnCloseQuery()) return;
    board_.reset();
    terminated_ = true;
}

int TDuvizaDraw::HandleError(std::exception_ptr error)
{
    // Full screen goes back to a window before the message box shows; OnModeChange is not called
    // here.
    if (screenMode_ == TScreenMode::smFullScreen && initialized_) {
        screenMode_ = TScreenMode::smWindow;
        backend_->ApplyMode(screenMode_, screenZoom_ ? zoomScale_ : 1);
    }
    terminated_ = true;
    try {
        std::rethrow_exception(error);
    } catch (const EDuvizaDrawAbort&) {
        // An abort is a normal end and returns 0; every other error shows a message and returns 1.
        return 0;
    } catch (const std::bad_alloc&) {
        ShowMessageBox(ApplicationTitle, "Insufficient memory.", TMessageIcon::Error);
    } catch (const std::exception& e) {
        ShowMessageBox(ApplicationTitle, e.what(), TMessageIcon::Error);
    } catch (...) {
        ShowMessageBox(ApplicationTitle, "Unknown error.", TMessageIcon::Error);
    }
    return 1;
}

}  // namespace lumina
