// Reference pictures of the screen effects, pictures, panorama and map animation drawn over a patterned
// background as the field draws them.
#include "data/LD_Animation.h"
#include "platform/Random.h"
#include "support/golden/Golden.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/GameFolders.h"
#include "support/world/GridMap.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace lumina {
namespace {

// A picture with a transparent frame and a transparent hole: index 0 around a pattern.
TBitmap HoledPicture(int width, int height)
{
    TBitmap b = test::PatternBitmap(width, height, 120);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool frame = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            const bool hole = x > width / 3 && x < width / 2 && y > height / 4 && y < height * 3 / 4;
            if (frame || hole) b.ScanLine(y)[x] = 0;
        }
    return b;
}

// A calm background: 40-pixel squares in four muted colours, so that the effects stand out.
TBitmap Squares()
{
    TBitmap b;
    b.SetSize(320, 240, 8);
    const TPaletteEntry colours[] = {{0, 0, 0, 0}, {60, 90, 60, 0}, {90, 70, 50, 0}, {50, 60, 100, 0}, {110, 110, 110, 0}};
    for (int i = 0; i < 5; ++i) b.Palette[static_cast<size_t>(i)] = colours[i];
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) b.ScanLine(y)[x] = static_cast<uint8_t>(1 + (x / 40 + 2 * (y / 40)) % 4);
    return b;
}

class ScreenGolden : public testing::Test {
protected:
    void SetUp() override
    {
        SeedRandom(2024);
        test::WriteBytes(folders.Game().File("Picture/Card.png"), test::EncodePng(HoledPicture(64, 48)));
        test::WriteBytes(folders.Game().File("Panorama/Sky.png"), test::EncodePng(HoledPicture(40, 24)));
        test::WriteBytes(folders.Game().File("Battle/Burst.png"), test::EncodePng(HoledPicture(480, 480)));
        background.AutoSize = true;
        background.LoadFromBitmap(Squares(), 0, 0);
        screen = std::make_unique<TLcfgScreen>();
    }
    // The background with the screen's tint and flash, as map drawing takes them.
    void DrawBackground()
    {
        const TScreenTone t = screen->Tone();
        background.ToneB.SetAll(t.Red, t.Green, t.Blue, t.Saturation, t.FlashRed, t.FlashGreen, t.FlashBlue,
                                t.FlashLevel, true);
        board.Clear();
        board.Draw(0, 0, background, background.BoundsRect());
    }
    ::testing::AssertionResult Matches(const char* name)
    {
        return test::MatchesGolden(name, board.Pixels(), board.Width(), board.Height());
    }
    // `frames` updates, drawing the weather after each (fog and sand animate while drawn).
    void RunWeather(int kind, int strength, int frames)
    {
        screen->SetWeather(kind, strength);
        for (int i = 0; i < frames; ++i) {
            screen->Update();
            DrawBackground();
            screen->DrawWeather(board);
        }
    }

    test::TGameFolders folders;
    TDuvizaSheet background;
    TDuvizaBoard board{320, 240};
    std::unique_ptr<TLcfgScreen> screen;
};

TEST_F(ScreenGolden, TintAndFlash)
{
    screen->TintScreen(150, 90, 60, 40, 0);
    DrawBackground();
    EXPECT_TRUE(Matches("screen_tint"));
    screen->TintScreen(100, 100, 100, 100, 0);
    screen->FlashScreen(31, 31, 8, 31, 8, false);
    for (int i = 0; i < 4; ++i) screen->Update();
    ASSERT_EQ(screen->Tone().FlashLevel, 16);
    DrawBackground();
    EXPECT_TRUE(Matches("screen_flash_mid_fade"));
}

TEST_F(ScreenGolden, WeatherAtStrengthTwo)
{
    const struct {
        const char* Name;
        int Kind, Frames;
    } cases[] = {
        {"screen_rain_strong", 1, 40},
        {"screen_snow_strong", 2, 80},
        {"screen_fog_strong", 3, 40},
        {"screen_sandstorm_strong", 4, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SeedRandom(99);
        screen = std::make_unique<TLcfgScreen>();
        // A grey tint and a scrolled map: the particles take the tint and move with the map.
        screen->TintScreen(80, 80, 90, 60, 0);
        screen->ScrollRight(37 * 16);
        RunWeather(c.Kind, 2, c.Frames);
        EXPECT_TRUE(Matches(c.Name));
    }
}

TEST_F(ScreenGolden, PicturesZoomedRotatedWavedAndHalved)
{
    TLcfgPicture pictures;
    pictures.Picture(1).ShowPicture("Card", 80, 60, false, 150, 0, 0, false, 100, 100, 100, 100, 0, 0);
    TLcfgPictureItem& turned = pictures.Picture(2);
    turned.ShowPicture("Card", 240, 60, false, 100, 0, 0, true, 100, 100, 100, 100, 1, 0);
    turned.RotationAngle = 64;
    TLcfgPictureItem& waved = pictures.Picture(3);
    waved.ShowPicture("Card", 80, 180, false, 120, 0, 0, true, 100, 100, 100, 100, 2, 3);
    for (int i = 0; i < 5; ++i) waved.Update();
    // The top half opaque, the bottom half at 50 %, in a tone of its own; the screen tint never applies.
    pictures.Picture(4).ShowPicture("Card", 240, 180, false, 200, 0, 50, true, 150, 100, 60, 50, 0, 0);
    screen->TintScreen(0, 0, 0, 0, 0);
    DrawBackground();
    pictures.DrawAll(board, TScreenTone{}, TPoint{});
    EXPECT_TRUE(Matches("pictures_effects"));
    // The screen flash and shake reach pictures too.
    board.Clear();
    pictures.DrawAll(board, TScreenTone{100, 100, 100, 100, 31, 0, 0, 16}, TPoint{6, 0});
    EXPECT_TRUE(Matches("pictures_flash_shake"));
}

TEST_F(ScreenGolden, LoopingPanorama)
{
    TLcfgPanorama panorama;
    panorama.Configure("Sky", true, true, true, true, true, false, false, false, true, 3, -2, 20, 15);
    panorama.LoadPicture();
    panorama.SetOffsetX(32 * 13 + 7);
    panorama.SetOffsetY(32 * 5);
    for (int i = 0; i < 30; ++i) panorama.AutoScroll();
    board.Clear();
    // The field's tile positions: from one tile left of and above the screen, shaken 3 pixels.
    for (int y = -16; y < 240; y += 16)
        for (int x = -16; x < 320; x += 16) panorama.DrawTile(board, x, y, 0, 3);
    EXPECT_TRUE(Matches("panorama_loop"));
}

TEST_F(ScreenGolden, MapAnimationOverTheScreenAndOnACharacter)
{
    TLcfAnimation animations;
    LcfAnimation = &animations;
    TLcfAnimationItem& a = animations.Add(1);
    a.FileName = "Burst";
    a.YPosition = 0;
    a.Frames.Clear();
    for (int f = 1; f <= 3; ++f) {
        TLcfAnimationPatternItem& frame = a.Frames.Add(f);
        TLcfAnimationCellItem& c1 = frame.Cells.Add(1);
        c1.CellIndex = f;
        c1.Zoom = 50;
        c1.X = -20 * f;
        TLcfAnimationCellItem& c2 = frame.Cells.Add(2);
        c2.CellIndex = 10 + f;
        c2.Zoom = 40;
        c2.Y = 15;
        c2.ToneGreen = 180;
        c2.Transparency = 40;
    }
    TLcfAnimationTimingItem& flash = a.Timings.Add(1);
    flash.Frame = 2;
    flash.FlashScope = 2;
    flash.FlashStrength = 20;
    test::TGridMap map(20, 15);
    test::TRouteCharacter target{5};
    target.SetWorld(&map);
    target.SetPosition(0, 12, 9);
    screen->FindCharacter = [&](int code) { return code == 5 ? &target : nullptr; };

    screen->ScrollRight(80 * 16);
    screen->ShowMapAnimation(1, 5, true);
    for (int i = 0; i < 3; ++i) screen->Update();
    DrawBackground();
    screen->DrawMapAnimation(board);
    EXPECT_TRUE(Matches("map_animation_whole_screen"));
    // It follows the map: the camera 10 pixels left and 4 up moves it 10 right and 4 down.
    board.Clear();
    screen->DrawMapAnimation(board);
    const std::vector<uint16_t> before(board.Pixels().begin(), board.Pixels().end());
    screen->ScrollLeft(160);
    screen->ScrollUp(64);
    board.Clear();
    screen->DrawMapAnimation(board);
    for (int y = 0; y < 236; ++y)
        for (int x = 0; x < 310; ++x) ASSERT_EQ(board.ScanLine(y + 4)[x + 10], before[static_cast<size_t>(y * 320 + x)]);

    screen->ShowMapAnimation(1, 5, false);
    for (int i = 0; i < 4; ++i) screen->Update();
    DrawBackground();
    screen->DrawMapAnimation(board);
    EXPECT_TRUE(Matches("map_animation_on_character"));
    LcfAnimation = nullptr;
}

}  // namespace
}  // namespace lumina
