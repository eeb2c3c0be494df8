// The SDL screen on a private X server: the picture centred 1:1 or doubled with black around it,
// both in what the renderer drew and in a screenshot of the whole X screen.
#include "platform/Display.h"
#include "support/process/Subprocess.h"
#include "support/process/Xvfb.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>

// The desktop libraries under the window (message bus, input methods, GL) keep blocks for the life of
// the process; leak checks belong to the headless tests.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace lumina {

void PrintTo(const TRect& r, std::ostream* os)
{
    *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

namespace {

struct TPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    bool Lit(int x, int y) const
    {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return rgb[i] > 200 && rgb[i + 1] > 200 && rgb[i + 2] > 200;
    }
    bool Black(int x, int y) const
    {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return rgb[i] == 0 && rgb[i + 1] == 0 && rgb[i + 2] == 0;
    }
};

TPicture DecodePng(const std::string& bytes)
{
    TPicture p;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return p;
    image.format = PNG_FORMAT_RGB;
    p.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) return {};
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    return p;
}

// The picture is lit exactly inside `r` and black just outside each of its edges.
void ExpectCentred(const TPicture& p, const TRect& r)
{
    ASSERT_GT(p.width, 0);
    EXPECT_TRUE(p.Lit(r.Left, r.Top));
    EXPECT_TRUE(p.Lit(r.Right - 1, r.Bottom - 1));
    EXPECT_TRUE(p.Black(r.Left - 1, r.Top));
    EXPECT_TRUE(p.Black(r.Right, r.Bottom - 1));
    EXPECT_TRUE(p.Black(r.Left, r.Top - 1));
    EXPECT_TRUE(p.Black(r.Right - 1, r.Bottom));
    EXPECT_TRUE(p.Black(0, 0));
    EXPECT_TRUE(p.Black(p.width - 1, p.height - 1));
}

class SdlScreen : public testing::Test {
protected:
    void SetUp() override
    {
        if (!xvfb.Ok()) GTEST_SKIP() << "no X server: " << xvfb.Why();
        ::setenv("DISPLAY", xvfb.Display().c_str(), 1);
        display = CreateSdlDisplay("screen test");
    }
    void TearDown() override
    {
        display.reset();
        ::unsetenv("DISPLAY");
    }
    // Presents a white picture until the window has had the wanted output size for a few frames
    // (the window manager resizes on its own time; bounded).
    void ShowWhiteUntil(int width, int height)
    {
        const std::vector<uint16_t> white(320 * 240, 0xFFFF);
        int settled = 0;
        for (int attempt = 0; attempt < 500 && settled < 3; ++attempt) {
            TPlatformEvent e;
            while (display->PollEvent(e)) {
            }
            display->Present(white, 320, 240, 320);
            const TPoint out = display->OutputSize();
            int w = 0, h = 0;
            std::vector<uint8_t> rgb;
            const bool sized = out.X == width && out.Y == height && display->LastOutput(rgb, w, h) &&
                               w == width && h == height;
            settled = sized ? settled + 1 : 0;
            display->WaitEvent(10);
        }
    }

    test::TXvfb xvfb{1024, 768};
    std::unique_ptr<TDisplayBackend> display;
};

TEST(CentredDestRect, FitsAndCentres)
{
    EXPECT_EQ(CentredDestRect(1024, 768, 2), Bounds(192, 144, 640, 480));
    EXPECT_EQ(CentredDestRect(1024, 768, 1), Bounds(352, 264, 320, 240));
    EXPECT_EQ(CentredDestRect(1024, 768, 4), Bounds(32, 24, 960, 720));  // 4 does not fit: 3 does
    EXPECT_EQ(CentredDestRect(1920, 1080, 4), Bounds(320, 60, 1280, 960));
    EXPECT_EQ(CentredDestRect(640, 480, 2), Bounds(0, 0, 640, 480));
    EXPECT_EQ(CentredDestRect(300, 200, 2), Bounds(-10, -20, 320, 240));  // too small: 1:1, centred
}

TEST_F(SdlScreen, FullScreenPictureIsCentredWithBlackAround)
{
    for (const int scale : {2, 1}) {
        display->KeepOutput();
        display->ApplyMode(TScreenMode::smFullScreen, scale);
        ShowWhiteUntil(1024, 768);
        const TRect expected = CentredDestRect(1024, 768, scale);
        EXPECT_EQ(display->DestRect(), expected);

        TPicture drawn;
        ASSERT_TRUE(display->LastOutput(drawn.rgb, drawn.width, drawn.height));
        SCOPED_TRACE("scale " + std::to_string(scale));
        {
            SCOPED_TRACE("as drawn");
            ExpectCentred(drawn, expected);
        }

        // What the X screen itself shows.
        TPicture screen;
        for (int attempt = 0; attempt < 20 && !(screen.width > 0 && screen.Lit(expected.Left, expected.Top)); ++attempt) {
            const auto r = test::RunProcess({"import", "-window", "root", "png:-"}, xvfb.Environment());
            screen = DecodePng(r.Out);
            const std::vector<uint16_t> white(320 * 240, 0xFFFF);
            display->Present(white, 320, 240, 320);
        }
        SCOPED_TRACE("on the X screen");
        ExpectCentred(screen, expected);
    }
}

TEST_F(SdlScreen, WindowClientAreaIsThePicture)
{
    display->KeepOutput();
    display->ApplyMode(TScreenMode::smWindow, 2);
    ShowWhiteUntil(640, 480);
    EXPECT_EQ(display->OutputSize(), (TPoint{640, 480}));
    EXPECT_EQ(display->DestRect(), Bounds(0, 0, 640, 480));
    display->ApplyMode(TScreenMode::smWindow, 1);
    ShowWhiteUntil(320, 240);
    EXPECT_EQ(display->OutputSize(), (TPoint{320, 240}));
}

TEST_F(SdlScreen, CursorIsHiddenOverTheWindowOnlyWhileItIsActive)
{
    // Handles the window's events until `done` (bounded: the window system answers in its own time).
    const auto pumpUntil = [&](const auto& done, int attempts = 300) {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            TPlatformEvent e;
            while (display->PollEvent(e)) {
            }
            if (done()) return true;
            display->WaitEvent(10);
        }
        return false;
    };
    const auto cursorShown = [] { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; };
    display->ApplyMode(TScreenMode::smWindow, 1);
    SDL_Window* game = nullptr;
    EXPECT_TRUE(pumpUntil([&] { return (game = SDL_GetKeyboardFocus()) != nullptr && !cursorShown(); }))
        << "the window never became active with the cursor hidden";
    ASSERT_NE(game, nullptr);

    // Another window becomes active: the arrow shows, also while the mouse moves over the game.
    SDL_Window* other = SDL_CreateWindow("other", 0, 0, 100, 100, SDL_WINDOW_SHOWN);
    ASSERT_NE(other, nullptr);
    SDL_RaiseWindow(other);
    SDL_SetWindowInputFocus(other);
    EXPECT_TRUE(pumpUntil([&] { return SDL_GetKeyboardFocus() == other && cursorShown(); }));
    SDL_WarpMouseInWindow(game, 150, 100);
    EXPECT_TRUE(pumpUntil([&] { return SDL_GetMouseFocus() == game; }));
    EXPECT_TRUE(cursorShown());

    // Active again: hidden, and hidden anew by a mouse move.
    SDL_RaiseWindow(game);
    SDL_SetWindowInputFocus(game);
    EXPECT_TRUE(pumpUntil([&] { return SDL_GetKeyboardFocus() == game && !cursorShown(); }));
    pumpUntil([] { return false; }, 20);  // late focus events come first
    SDL_ShowCursor(SDL_ENABLE);
    SDL_WarpMouseInWindow(game, 200, 120);
    EXPECT_TRUE(pumpUntil([&] { return !cursorShown(); }));
    SDL_DestroyWindow(other);
}

}  // namespace
}  // namespace lumina
