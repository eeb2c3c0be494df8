// The display component: the frame schedule on a fake clock, the display keys, inactivity, errors.
#include "graphics/DuvizaDraw.h"

#include <gtest/gtest.h>

#include <deque>

namespace lumina {
namespace {

// A screen that records what it is asked and hands out events the test queues.
class TRecordingDisplay final : public TDisplayBackend {
public:
    void ApplyMode(TScreenMode mode, int scale) override
    {
        Mode = mode;
        Scale = scale;
        ++ModeChanges;
    }
    TRect DestRect() override { return Bounds(0, 0, 320 * Scale, 240 * Scale); }
    TPoint OutputSize() override { return {320 * Scale, 240 * Scale}; }
    void Present(std::span<const uint16_t>, int, int, int) override { ++Presents; }
    bool PollEvent(TPlatformEvent& e) override
    {
        if (Events.empty()) return false;
        e = Events.front();
        Events.pop_front();
        return true;
    }
    // Returns at once for any timeout of zero or more. Only a wait without a limit counts as a
    // block and runs OnBlock, where a test changes the clock, the queue or the depth to end the
    // stop.
    void WaitEvent(int timeoutMs) override
    {
        if (timeoutMs < 0) {
            ++Blocks;
            if (OnBlock) OnBlock();
        }
    }
    int ColorDepth() override { return Depth; }
    void SetTitle(const std::string&) override {}
    void KeepOutput() override {}
    bool LastOutput(std::vector<uint8_t>&, int&, int&) override { return false; }
    void SetMouseInPicture(TPoint) override {}
    bool MouseInPicture(TPoint&) override { return false; }

    TScreenMode Mode = TScreenMode::smWindow;
    int Scale = 1;
    int ModeChanges = 0;
    int Presents = 0;
    int Blocks = 0;
    int Depth = 32;
    std::deque<TPlatformEvent> Events;
    std::function<void()> OnBlock;
};

struct Rig {
    explicit Rig(bool headless = false, int rate = 50)
    {
        // The raw pointers are taken before the moves below, because d and c are empty afterwards.
        auto d = std::make_unique<TRecordingDisplay>();
        auto c = std::make_unique<FakeClock>();
        display = d.get();
        clock = c.get();
        draw = std::make_unique<TDuvizaDraw>(std::move(d), std::move(c), headless);
        // At 50 frames a second the period is 20 ms, so a max lag of 20 frames allows 400 ms of
        // delay before a re-base.
        draw->SetFrameRate(rate);
        draw->SetMaxLag(20);
    }
    std::unique_ptr<TDuvizaDraw> draw;
    TRecordingDisplay* display;
    FakeClock* clock;
};

TEST(FrameSchedule, PropertiesKeepTheirLimits)
{
    Rig rig;
    TDuvizaDraw& d = *rig.draw;
    // A frame rate of 0 or below is ignored and the last value stays; the same holds for a
    // negative max lag, while 1 is accepted.
    d.SetFrameRate(0);
    EXPECT_EQ(d.FrameRate(), 50);
    d.SetFrameRate(-5);
    EXPECT_EQ(d.FrameRate(), 50);
    d.SetFrameRate(60);
    EXPECT_DOUBLE_EQ(d.FramePeriod(), 1000.0 / 60);
    d.SetMaxLag(1);
    EXPECT_EQ(d.MaxLag(), 1);
    d.SetMaxLag(-3);
    EXPECT_EQ(d.MaxLag(), 1);
    d.SetMaxLag(2);
    EXPECT_EQ(d.MaxLag(), 2);
}

TEST(FrameSchedule, LagRoundsHalvesToEven)
{
    Rig rig;  // 50 frames a second: a period of exactly 20 ms
    // The lag is elapsed time over 20 ms, rounded half to even: 10 gives 0.5 → 0, 30 gives 1.5 →
    // 2, 50 gives 2.5 → 2, 70 gives 3.5 → 4, 11 gives 0.55 → 1 and 29 gives 1.45 → 1.
    const struct {
        int64_t elapsed;
        int lag;
    } cases[] = {{0, 0}, {9, 0}, {10, 0}, {11, 1}, {30, 2}, {50, 2}, {70, 4}, {90, 4}, {29, 1}};
    for (const auto& c : cases) {
        // The last case sets the clock back, and its lag still follows from the elapsed time
        // alone.
        rig.clock->Set(c.elapsed);
        EXPECT_EQ(rig.draw->GetLag(), c.lag) << "elapsed " << c.elapsed;
    }
}

TEST(FrameSchedule, WaitsUntilTheFrameIsStrictlyDue)
{
    Rig rig;
    TDuvizaDraw& d = *rig.draw;
    d.WaitFrame();  // frame 0 is due at 0: after the 1 ms sleep it is already past
    EXPECT_EQ(rig.clock->ElapsedMs(), 1);
    EXPECT_EQ(d.FrameIndex(), 1);
    d.WaitFrame();  // due at 20: returns at 21, the first millisecond after it
    EXPECT_EQ(rig.clock->ElapsedMs(), 21);
    EXPECT_EQ(d.FrameIndex(), 2);
    EXPECT_EQ(d.WaitedFrames(), 2);
}

TEST(FrameSchedule, RebasesOnlyAboveMaxLag)
{
    // Lags of 20 and of 20.5 rounded down leave the base at 0. Only 21 re-bases, moving the base
    // to the moment after the sleep.
    for (const auto& [start, rebased] : {std::pair{399, false}, std::pair{409, false}, std::pair{419, true}}) {
        Rig rig;
        rig.clock->Set(start);  // after the 1 ms sleep the lag is 20, 20.5 (rounds to 20) or 21
        rig.draw->WaitFrame();
        EXPECT_EQ(rig.draw->FrameBase(), rebased ? start + 1 : 0) << "start " << start;
        // After a re-base the frame just waited counts as the first of the new base, so the index
        // is 1 either way.
        EXPECT_EQ(rig.draw->FrameIndex(), 1);
    }
}

TEST(FrameSchedule, ReanchorsEverySecond)
{
    Rig rig;
    TDuvizaDraw& d = *rig.draw;
    for (int i = 0; i < 49; ++i) d.WaitFrame();
    EXPECT_EQ(d.FrameBase(), 0);
    EXPECT_EQ(d.FrameIndex(), 49);
    // After 50 frames of 20 ms the base moves one whole second and the index starts over, so
    // rounding in the period cannot build up.
    d.WaitFrame();
    EXPECT_EQ(d.FrameBase(), 1000);
    EXPECT_EQ(d.FrameIndex(), 0);
    // At 60 frames a second the period is not whole, but the second stays exact.
    Rig sixty(false, 60);
    for (int i = 0; i < 120; ++i) sixty.draw->WaitFrame();
    EXPECT_EQ(sixty.draw->FrameBase(), 2000);
    // The 120th wait is for frame 59 of the second second, due at 1000 + 59 × 1000/60 ≈ 1983.3 ms,
    // so it must return by 1984.
    EXPECT_LE(sixty.clock->ElapsedMs(), 2001 - 17);
}

TEST(FrameSchedule, ASlowWaitRestartsTheSchedule)
{
    Rig rig;
    TDuvizaDraw& d = *rig.draw;
    d.WaitFrame();
    int pumps = 0;
    // OnPump runs while the wait pumps events; advancing the clock on its first call makes this
    // wait take more than two periods.
    d.OnPump = [&](int64_t) {
        if (pumps++ == 0) rig.clock->Advance(41);  // the wait takes more than two periods
    };
    d.WaitFrame();
    // The slow wait starts a new schedule at the time it ended, with the index back at 0, instead
    // of catching up.
    EXPECT_EQ(d.FrameBase(), rig.clock->ElapsedMs());
    EXPECT_EQ(d.FrameIndex(), 0);

    Rig fast;  // exactly two periods is not slow
    fast.draw->WaitFrame();
    fast.draw->OnPump = [&, first = true](int64_t) mutable {
        if (first) fast.clock->Advance(38);
        first = false;
    };
    fast.draw->WaitFrame();
    // The schedule is kept: the base stays 0 and the index counts both waits.
    EXPECT_EQ(fast.draw->FrameBase(), 0);
    EXPECT_EQ(fast.draw->FrameIndex(), 2);
}

TEST(FrameSchedule, PermanentlyLateLoopKeepsGoing)
{
    Rig rig;
    TDuvizaDraw& d = *rig.draw;
    // Each frame's work outlasts the 20 ms period, so the lag grows until a re-base pulls it back.
    d.OnFrameWaited = [&](int64_t) { rig.clock->Advance(35); };  // every frame's work takes 35 ms
    for (int i = 0; i < 100; ++i) d.WaitFrame();
    EXPECT_EQ(d.WaitedFrames(), 100);
    EXPECT_LE(d.GetLag(), d.MaxLag() + 1);  // re-based whenever it fell too far behind
}

TEST(Inactivity, TheGameStopsUntilTheWindowComesBack)
{
    Rig rig;
    TDuvizaDraw& d = *rig.draw;
    rig.display->Events.push_back({TEventKind::FocusLost});
    // Each block stands for five seconds away and queues the event that ends the stop, so one
    // block is enough.
    rig.display->OnBlock = [&] {
        rig.clock->Advance(5000);  // away for five seconds
        rig.display->Events.push_back({TEventKind::FocusGained});
    };
    d.WaitFrame();
    EXPECT_EQ(rig.display->Blocks, 1);
    EXPECT_TRUE(d.IsActive());
    // A fresh schedule: the lost time is not made up by a burst of late frames.
    EXPECT_LE(d.GetLag(), 1);
    EXPECT_GE(d.FrameBase(), 5000);
}

TEST(Inactivity, HeadlessIsAlwaysActive)
{
    Rig rig(true);
    rig.display->Events.push_back({TEventKind::FocusLost});
    // Headless, a FocusLost event neither blocks the wait nor makes the component inactive.
    rig.draw->WaitFrame();
    EXPECT_EQ(rig.display->Blocks, 0);
    EXPECT_TRUE(rig.draw->IsActive());
}

TEST(Inactivity, ADesktopBelowSixteenBitsFreezesTheGame)
{
    Rig rig;
    rig.display->Depth = 8;
    // A depth of 8 bits blocks the wait. Raising it to 16 in OnBlock ends the stop after one
    // block.
    rig.display->OnBlock = [&] { rig.display->Depth = 16; };
    rig.draw->WaitFrame();
    EXPECT_EQ(rig.display->Blocks, 1);
}

class DisplayKeys : public testing::Test {
protected:
    void SetUp() override
    {
        // Window mode with zoom on is set before Initialize, which is why the F4 test first sees a
        // scale of 2.
        rig.draw->SetScreenMode(TScreenMode::smWindow);
        rig.draw->SetScreenZoom(true);
        rig.draw->Initialize();
    }
    // Runs one frame inside the main loop with the given events queued.
    void Frame(std::initializer_list<TPlatformEvent> events)
    {
        for (const auto& e : events) rig.display->Events.push_back(e);
        rig.draw->OnMain = [] {};
        rig.draw->Idle();
    }
    Rig rig;
};

TEST_F(DisplayKeys, F4AltEnterAndF5)
{
    TDuvizaDraw& d = *rig.draw;
    EXPECT_EQ(rig.display->Scale, 2);
    // Events are kind, scancode, repeat flag and Alt flag, in that order. F4 alone switches to
    // full screen.
    Frame({{TEventKind::KeyDown, SDL_SCANCODE_F4}});
    EXPECT_EQ(d.ScreenMode(), TScreenMode::smFullScreen);
    EXPECT_EQ(rig.display->Mode, TScreenMode::smFullScreen);
    Frame({{TEventKind::KeyDown, SDL_SCANCODE_RETURN, false, true}});
    EXPECT_EQ(d.ScreenMode(), TScreenMode::smWindow);
    Frame({{TEventKind::KeyDown, SDL_SCANCODE_RETURN}});  // Enter without Alt: nothing
    EXPECT_EQ(d.ScreenMode(), TScreenMode::smWindow);
    // F5 turns zoom off, so the display gets scale 1 and the picture fills 320 × 240.
    Frame({{TEventKind::KeyDown, SDL_SCANCODE_F5}});
    EXPECT_FALSE(d.ScreenZoom());
    EXPECT_EQ(rig.display->Scale, 1);
    EXPECT_EQ(d.DestRect(), Bounds(0, 0, 320, 240));
}

TEST_F(DisplayKeys, HeldKeysDoNotRepeat)
{
    TDuvizaDraw& d = *rig.draw;
    // Each key comes once fresh and once as a repeat. Only the fresh press toggles, so full screen
    // goes on once and zoom goes off once.
    Frame({{TEventKind::KeyDown, SDL_SCANCODE_F4}, {TEventKind::KeyDown, SDL_SCANCODE_F4, true},
           {TEventKind::KeyDown, SDL_SCANCODE_F5}, {TEventKind::KeyDown, SDL_SCANCODE_F5, true}});
    EXPECT_EQ(d.ScreenMode(), TScreenMode::smFullScreen);
    EXPECT_FALSE(d.ScreenZoom());
    Frame({{TEventKind::KeyDown, SDL_SCANCODE_F12, true}});  // a repeat alone never resets
}

TEST_F(DisplayKeys, F12ResetsOnlyInsideTheMainLoop)
{
    TDuvizaDraw& d = *rig.draw;
    rig.display->Events.push_back({TEventKind::KeyDown, SDL_SCANCODE_F12});
    // Outside the main loop, F12 only marks the key as down and raises nothing.
    EXPECT_NO_THROW(d.PumpMessages());  // outside the main loop: nothing
    EXPECT_TRUE(d.Keys().IsDown(SDL_SCANCODE_F12));

    int mains = 0;
    // Inside OnMain, WaitFrame picks up the queued F12 and must leave the frame by an exception;
    // reaching FAIL means it returned.
    d.OnMain = [&] {
        ++mains;
        rig.display->Events.push_back({TEventKind::KeyDown, SDL_SCANCODE_F12});
        d.WaitFrame();
        FAIL() << "the frame went on after the reset request";
    };
    // Idle catches the reset request and leaves the main loop, so InMain is false afterwards.
    EXPECT_NO_THROW(d.Idle());  // the idle driver swallows the request
    EXPECT_EQ(mains, 1);
    EXPECT_FALSE(d.InMain());
}

TEST_F(DisplayKeys, AltF4AndTheCloseButtonEndTheApplication)
{
    TDuvizaDraw& d = *rig.draw;
    int queries = 0;
    d.OnCloseQuery = [&] { return ++queries > 1; };  // the first close is refused
    rig.display->Events.push_back({TEventKind::Quit});
    // The refused Quit leaves the component running with its board.
    d.PumpMessages();
    EXPECT_FALSE(d.Terminated());
    EXPECT_NE(d.Board(), nullptr);
    d.OnMain = [] {};
    rig.display->Events.push_back({TEventKind::KeyDown, SDL_SCANCODE_F4, false, true});
    // The accepted Alt+F4 ends Idle with EDuvizaDrawAbort and frees the board.
    EXPECT_THROW(d.Idle(), EDuvizaDrawAbort);
    EXPECT_TRUE(d.Terminated());
    EXPECT_EQ(d.Board(), nullptr);
    EXPECT_EQ(queries, 2);
    d.Present();  // nothing once the board is gone
}

TEST(ErrorHandler, LeavesFullScreenAndEndsWithFailure)
{
    Rig rig;
    TDuvizaDraw& d = *rig.draw;
    // Initialize with no mode chosen starts in full screen, which HandleError must leave.
    d.Initialize();
    ASSERT_EQ(rig.display->Mode, TScreenMode::smFullScreen);
    testing::internal::CaptureStderr();
    d.ApplicationTitle = "Ombre";
    // Any other exception prints the title and its message on one stderr line and returns exit
    // code 1.
    EXPECT_EQ(d.HandleError(std::make_exception_ptr(std::runtime_error("Dati invalidi."))), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Ombre: Dati invalidi.\n");
    EXPECT_EQ(rig.display->Mode, TScreenMode::smWindow);
    EXPECT_TRUE(d.Terminated());

    testing::internal::CaptureStderr();
    // bad_alloc prints a fixed text instead of its own message.
    EXPECT_EQ(d.HandleError(std::make_exception_ptr(std::bad_alloc())), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Ombre: Insufficient memory.\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(d.HandleError(std::make_exception_ptr(EDuvizaDrawAbort())), 0);  // silent
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace lumina
