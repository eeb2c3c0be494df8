// The display component: the screen board, window or full screen, the 60-per-second frame schedule,
// the display keys, the idle driver and the error handler.
#pragma once

#include "graphics/DuvizaSheet.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Events.h"

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumina {

// The reset request (F12): abandons the current frame wherever it is; the idle driver restarts the game.
class EDuvizaDrawReset : public std::exception {
public:
    const char* what() const noexcept override { return "reset request"; }
};

// The silent abort: the application is closing; unwinds the main loop without a message.
class EDuvizaDrawAbort : public std::exception {
public:
    const char* what() const noexcept override { return "abort"; }
};

// A failure of the display itself (window, renderer).
class EDisplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TMovieSoundOut;

class TDuvizaDraw {
public:
    TDuvizaDraw(std::unique_ptr<TDisplayBackend> backend, std::unique_ptr<Clock> clock, bool headless);
    ~TDuvizaDraw();
    TDuvizaDraw(const TDuvizaDraw&) = delete;
    TDuvizaDraw& operator=(const TDuvizaDraw&) = delete;

    // Properties.
    int FrameRate() const { return frameRate_; }
    void SetFrameRate(int rate);  // values <= 0 are ignored
    int MaxLag() const { return maxLag_; }
    void SetMaxLag(int lag);      // values below 2 are stored as 1
    TScreenMode ScreenMode() const { return screenMode_; }
    void SetScreenMode(TScreenMode mode);
    bool ScreenZoom() const { return screenZoom_; }
    void SetScreenZoom(bool zoom);
    // The picture's factor while ScreenZoom is set (2 unless --scale chose another).
    int ZoomScale() const { return zoomScale_; }
    void SetZoomScale(int scale);
    bool UseMovie = true;
    std::string ApplicationTitle = "NoTitolo";

    std::function<void()> OnMain;
    std::function<void()> OnModeChange;
    // Asked when the window is closed; returning false keeps it open.
    std::function<bool()> OnCloseQuery;
    // Every key, mouse-button, gamepad and focus event, as it arrives, for the input object.
    std::function<void(const TPlatformEvent&)> OnInputEvent;
    // Called at the end of every WaitFrame with the number of frames waited so far.
    std::function<void(int64_t)> OnFrameWaited;
    // Called at the start of every PumpMessages with the number of the frame whose logic comes next,
    // so that scripted input can be queued in time for it.
    std::function<void(int64_t)> OnPump;

    // The screen; null once the display has been closed.
    TDuvizaBoard* Board() { return board_.get(); }
    TRect DestRect() const;
    const TKeyState& Keys() const { return keys_; }
    bool IsActive() const { return headless_ || active_; }
    bool Headless() const { return headless_; }
    bool InMain() const { return inMain_; }
    TDisplayBackend& Backend() { return *backend_; }
    Clock& GetClock() { return *clock_; }

    // Frame schedule.
    double FramePeriod() const { return framePeriod_; }
    int64_t FrameBase() const { return frameBase_; }
    int FrameIndex() const { return frameIndex_; }
    int64_t WaitedFrames() const { return waitedFrames_; }
    int64_t GetElapsed();
    int GetLag();
    void WaitFrame();
    void ResetTiming();

    void Initialize();
    void Present();
    void PumpMessages();
    [[noreturn]] void RequestReset();
    void ToggleScreenMode();
    int GetColorDepth();
    // Plays a movie file into the rectangle (board coordinates) and returns when it has ended. Each
    // picture takes one WaitFrame, so the movie pauses with the game while the window is inactive.
    void PlayMovie(const std::string& file, int left, int top, int width, int height);
    bool MoviePlaying() const { return moviePlaying_; }
    TRect MovieRect() const { return movieRect_; }
    // Where movie sound goes (set by the owner of the audio; null: movies play without sound).
    TMovieSoundOut* MovieSound = nullptr;

    // The idle driver: runs OnMain and one more WaitFrame under the in-main flag. A reset request is
    // swallowed so that the next call starts OnMain again; every other exception passes on.
    void Idle();
    // Runs the close query; when allowed, the display is torn down and the application terminates.
    void Close();
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }

    // The error handler: leaves full screen, shows the error with the application title and
    // terminates. Returns the exit status the process should end with.
    int HandleError(std::exception_ptr error);

    // Events queued by the input script; handled before the window system's own.
    void PushEvent(const TPlatformEvent& event) { injected_.push_back(event); }
    // Keep a copy of every presented picture (for screenshots).
    void KeepPresented(bool keep) { keepPresented_ = keep; }
    const std::vector<uint16_t>& PresentedPixels() const { return presented_; }

private:
    void ApplyScreenMode();
    void HandleEvent(const TPlatformEvent& event);

    std::unique_ptr<TDisplayBackend> backend_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<TDuvizaBoard> board_;
    bool headless_;
    bool active_ = true;
    bool inMain_ = false;
    bool terminated_ = false;
    bool initialized_ = false;
    bool waiting_ = false;  // inside WaitFrame

    int frameRate_ = 20;
    int maxLag_ = 4;
    double framePeriod_ = 50.0;
    int64_t frameBase_ = 0;
    int frameIndex_ = 0;
    int64_t waitedFrames_ = 0;

    TScreenMode screenMode_ = TScreenMode::smFullScreen;
    bool screenZoom_ = false;
    int zoomScale_ = 2;

    bool moviePlaying_ = false;
    TRect movieRect_;

    TKeyState keys_;
    std::deque<TPlatformEvent> injected_;
    bool keepPresented_ = false;
    std::vector<uint16_t> presented_;
};

// The display of the running game (set by its owner, null when none).
extern TDuvizaDraw* DuvizaDraw;

}  // namespace lumina
