// Screen effects: tint, flash and shake over frames, weather particles and their strengths, scrolling,
// the map's battle animation, and the saved section.
#include "data/LD_Animation.h"
#include "data/StreamUtils.h"
#include "platform/Random.h"
#include "support/world/GridMap.h"
#include "world/LGD_Screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumina {
namespace {

using test::TGridMap;
using test::TRouteCharacter;

TEST(Screen, TintMovesLinearlyAndReadsRounded)
{
    TLcfgScreen s;
    s.TintScreen(91, 100, 100, 100, 6);
    const double current[] = {98.5, 97, 95.5, 94, 92.5, 91};
    const int read[] = {98, 97, 96, 94, 92, 91};  // halves to even
    for (int i = 0; i < 6; ++i) {
        s.Update();
        EXPECT_DOUBLE_EQ(s.CurrentRed, current[i]) << i;
        EXPECT_EQ(s.Tone().Red, read[i]) << i;
        EXPECT_EQ(s.Tone().Green, 100);
    }
    EXPECT_EQ(s.TintFrames, 0);
    // Over 10 frames from 100 to 0: 90, 80, … exactly.
    s.TintScreen(0, 100, 100, 100, 10);
    s.CurrentRed = 100;
    for (int i = 1; i <= 10; ++i) {
        s.Update();
        EXPECT_NEAR(s.CurrentRed, 100 - 10 * i, 1e-9) << i;
    }
    EXPECT_EQ(s.CurrentRed, 0);
    // 0 frames: at once.
    s.TintScreen(150, 50, 0, 200, 0);
    EXPECT_EQ(s.Tone(), (TScreenTone{150, 50, 0, 200, 0, 0, 0, 0}));
}

TEST(Screen, FlashFadesRepeatsAndStops)
{
    const struct {
        bool Repeating;
        double Levels[5];
        int LastFrames;
    } cases[] = {
        {false, {23.25, 15.5, 7.75, 0, 0}, 0},
        // A repeating flash is back at its start within the update that reached 0.
        {true, {23.25, 15.5, 7.75, 31, 23.25}, 3},
    };
    for (const auto& c : cases) {
        TLcfgScreen s;
        s.FlashScreen(31, 20, 10, 31, 4, c.Repeating);
        EXPECT_EQ(s.FlashMode, c.Repeating ? 1 : 0);
        for (int i = 0; i < 5; ++i) {
            s.Update();
            EXPECT_DOUBLE_EQ(s.FlashLevel, c.Levels[i]) << c.Repeating << " " << i;
        }
        EXPECT_EQ(s.FlashFrames, c.LastFrames);
        EXPECT_EQ(s.Tone().FlashRed, 31);
        EXPECT_EQ(s.Tone().FlashLevel, c.Repeating ? 23 : 0);
    }
    TLcfgScreen s;
    s.FlashScreen(31, 31, 31, 31, 4, true);
    s.Update();
    s.StopFlash();
    EXPECT_EQ(s.FlashMode, 2);
    for (int i = 0; i < 6; ++i) s.Update();
    EXPECT_EQ(s.FlashLevel, 0);
}

TEST(Screen, ShakeFollowsTheSineWithinItsStep)
{
    TLcfgScreen s;
    s.ShakeScreen(3, 4, 6, false);
    std::vector<int> xs;
    for (int i = 0; i < 6; ++i) {
        s.Update();
        xs.push_back(s.ShakeX);
        EXPECT_EQ(s.ShakeY, 0);
    }
    EXPECT_EQ(xs, (std::vector<int>{1, 5, 7, 6, 4, 0}));

    // Strength 0 and speed 0 move at most one pixel a frame.
    s.ShakeScreen(0, 0, 100, false);
    int last = 0;
    for (int i = 0; i < 100; ++i) {
        s.Update();
        EXPECT_LE(std::abs(s.ShakeX - last), 1);
        last = s.ShakeX;
    }
    // Script values of any size: the table index stays in range, the offset in its bounds.
    const int big = std::numeric_limits<int32_t>::max();
    s.ShakeScreen(big, big, 65535, true);
    for (int i = 0; i < 3; ++i) s.Update();
    s.ShakeScreen(-big, -big, big, true);
    for (int i = 0; i < 3; ++i) s.Update();
    s.StopShake();
    s.Update();
    EXPECT_EQ(s.ShakeX, 0);
}

TEST(Screen, ScrollWrapsIntoItsRange)
{
    const struct {
        void (TLcfgScreen::*Op)(int);
        int Amount, WantX, WantY;
    } cases[] = {
        {&TLcfgScreen::ScrollRight, 16, 5104, 0},
        {&TLcfgScreen::ScrollLeft, 5130, 10, 0},
        {&TLcfgScreen::ScrollDown, 256, 0, 2304},
        {&TLcfgScreen::ScrollUp, 2570, 0, 10},
        {&TLcfgScreen::ScrollRight, std::numeric_limits<int>::max(), 5120 - std::numeric_limits<int>::max() % 5120, 0},
        {&TLcfgScreen::ScrollUp, std::numeric_limits<int>::max(), 0, std::numeric_limits<int>::max() % 2560},
    };
    for (const auto& c : cases) {
        TLcfgScreen s;
        (s.*c.Op)(c.Amount);
        EXPECT_EQ(s.ScrollX, c.WantX);
        EXPECT_EQ(s.ScrollY, c.WantY);
    }
}

// The number of rain or snow particles that draw at a strength: each particle alone, alive, at one place.
int DrawnParticles(int weather, int strength)
{
    TLcfgScreen s;
    s.SetWeather(weather, strength);
    int drawn = 0;
    for (int i = 0; i < TLcfgScreen::kParticles; ++i) {
        for (auto& p : s.Particles) p.Life = 0;
        s.Particles[static_cast<size_t>(i)] = {10, 100, 50, 0, 0, 0, 0, 0};
        TDuvizaBoard board(320, 240);
        s.DrawWeather(board);
        bool any = false;
        for (const uint16_t px : board.Pixels()) any = any || px != 0;
        drawn += any;
    }
    return drawn;
}

TEST(Screen, RainAndSnowDrawTheirShareOfParticles)
{
    const struct {
        int Weather, Strength, Want;
    } cases[] = {
        {1, 0, 20}, {1, 1, 60}, {1, 2, 100}, {2, 0, 20}, {2, 2, 100},
        // Strengths outside 0-2 from a script count as the nearest one; the value is kept.
        {1, 7, 100}, {1, -3, 20},
    };
    for (const auto& c : cases) EXPECT_EQ(DrawnParticles(c.Weather, c.Strength), c.Want) << c.Weather << " " << c.Strength;
    TLcfgScreen s;
    s.SetWeather(3, 9);
    EXPECT_EQ(s.WeatherStrength, 9);
    EXPECT_EQ(s.FogOpacity1, 96);
    EXPECT_EQ(s.FogOpacity2, 160);
}

TEST(Screen, WeatherParticlesMove)
{
    SeedRandom(7);
    TLcfgScreen s;
    s.SetWeather(1, 2);
    s.Particles[0] = {5, 100, 40, 0, 0, 0, 0, 0};
    s.Update();
    EXPECT_EQ(s.Particles[0].Life, 4);
    EXPECT_EQ(s.Particles[0].X, 99);
    EXPECT_EQ(s.Particles[0].Y, 44);
    // Dead particles come back with chance 1/10 at 12 frames of life; none stays dead for long.
    for (auto& p : s.Particles) p.Life = 0;
    for (int i = 0; i < 200; ++i) s.Update();
    int alive = 0;
    for (int i = 0; i < 100; ++i) alive += s.Particles[static_cast<size_t>(i)].Life > 0;
    EXPECT_GT(alive, 30);
    EXPECT_EQ(s.Particles[100].Life, 0);  // rain uses the first hundred only

    // Sandstorm particles start on a half circle round the top centre and fade in.
    s.SetWeather(4, 2);
    for (auto& p : s.Particles) p.Life = 0;
    for (int i = 0; i < 30; ++i) s.Update();
    EXPECT_EQ(s.Particles[0].Life, 0);
    EXPECT_EQ(s.Particles[1].Life, 0);
    int sand = 0;
    for (size_t i = 2; i < s.Particles.size(); ++i)
        if (s.Particles[i].Life > 0) {
            ++sand;
            EXPECT_EQ(s.Particles[i].Alpha, 180 + 2 * (80 - s.Particles[i].Life));
        }
    EXPECT_GT(sand, 100);
}

// ---- The map animation ----

class MapAnimation : public testing::Test {
protected:
    MapAnimation() : map(20, 15)
    {
        LcfAnimation = &animations;
        TLcfAnimationItem& a = animations.Add(1);
        a.Frames.Clear();
        for (int i = 1; i <= 3; ++i) a.Frames.Add(i);
        TLcfAnimationTimingItem& t = a.Timings.Add(1);
        t.Frame = 2;
        t.FlashScope = 2;
        t.FlashStrength = 12;
        t.Sound.FileName = "Hit";
        TLcfAnimationTimingItem& u = a.Timings.Add(2);
        u.Frame = 1;
        u.FlashScope = 1;
        u.FlashRed = 5;
        u.FlashStrength = 30;
        u.Sound.FileName = "(OFF)";
        hero.SetWorld(&map);
        event.SetWorld(&map);
        screen.FindCharacter = [this](int code) -> TLcfgCharacter* {
            if (code == kHeroCode) return &hero;
            return code == 7 && eventPresent ? &event : nullptr;
        };
        screen.AnimationGraphic.PlaySound = [this](const std::string&, int, int, int) { ++sounds; };
    }
    ~MapAnimation() override { LcfAnimation = nullptr; }

    TLcfAnimation animations;
    TGridMap map;
    TRouteCharacter hero{0}, event{7};
    bool eventPresent = true;
    int sounds = 0;
    TLcfgScreen screen;
};

TEST_F(MapAnimation, PlaysTwoGameFramesPerAnimationFrame)
{
    screen.ShowMapAnimation(1, 7, false);
    EXPECT_TRUE(screen.AnimationPlaying);
    EXPECT_EQ(screen.AnimationTargetCharacter(), &event);
    // Counter 1..5 shows frames 0, 1, 1, 2, 2; the 6th update ends it.
    const int wantFlash[] = {0, 14, 14, 12, 12};
    const double wantTarget[] = {31, 30, 30, 25, 25};
    for (int i = 0; i < 5; ++i) {
        screen.Update();
        EXPECT_EQ(screen.AnimationCounter, i + 1);
        EXPECT_EQ(screen.FlashLevel, wantFlash[i]) << i;
        EXPECT_EQ(screen.FlashFrames, 0);
        EXPECT_EQ(event.FlashLevel, wantTarget[i]) << i;
        EXPECT_EQ(event.FlashRed, 5);
        EXPECT_TRUE(screen.AnimationPlaying);
    }
    EXPECT_EQ(sounds, 1);  // frame 1's sound, on the odd counter 3 only
    screen.Update();
    EXPECT_FALSE(screen.AnimationPlaying);
}

TEST_F(MapAnimation, LookupsAreStrict)
{
    EXPECT_THROW(screen.ShowMapAnimation(2, kHeroCode, false), std::runtime_error);
    try {
        screen.ShowMapAnimation(1, 8, false);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Azione invalida.");
    }
    EXPECT_FALSE(screen.AnimationPlaying);
}

TEST_F(MapAnimation, LostTargetsStopInsteadOfFailing)
{
    // A map change rebuilds the events: the old event is no longer the target.
    screen.ShowMapAnimation(1, 7, false);
    screen.EventsRebuilt();
    EXPECT_EQ(screen.AnimationTargetCharacter(), nullptr);
    event.FlashLevel = 0;
    screen.Update();
    EXPECT_EQ(event.FlashLevel, 0);
    TDuvizaBoard board(320, 240);
    screen.DrawMapAnimation(board);
    // The hero stays the target of its animation.
    screen.ShowMapAnimation(1, kHeroCode, false);
    screen.EventsRebuilt();
    EXPECT_EQ(screen.AnimationTargetCharacter(), &hero);

    // After a load: a vanished target or animation ends the animation; a present one plays on.
    const struct {
        int Animation, Target;
        bool Present, Playing;
    } cases[] = {{1, 7, true, true}, {1, 7, false, false}, {9, kHeroCode, true, false}, {1, kHeroCode, true, true}};
    for (const auto& c : cases) {
        TLcfgScreen saved;
        saved.AnimationPlaying = true;
        saved.AnimationID = c.Animation;
        saved.AnimationTarget = c.Target;
        saved.AnimationCounter = 3;
        TMemoryStream stream(saved.SaveToBytes());
        screen.LoadFromStream(stream);
        eventPresent = c.Present;
        screen.AfterLoad();
        EXPECT_EQ(screen.AnimationPlaying, c.Playing) << c.Animation << " " << c.Target << " " << c.Present;
        EXPECT_EQ(screen.AnimationTargetCharacter() != nullptr, c.Playing);
        if (c.Playing) {
            screen.Update();
            EXPECT_EQ(screen.AnimationCounter, 4);
        }
    }
}

TEST_F(MapAnimation, HostileSavedValuesUpdateAndDrawWithinBounds)
{
    const int32_t big = std::numeric_limits<int32_t>::max(), small = std::numeric_limits<int32_t>::min();
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    for (const int32_t v : {big, small, -1}) {
        for (const int weather : {0, 1, 2, 3, 4, 5, -1}) {
            TLcfgScreen s;
            s.FindCharacter = screen.FindCharacter;
            s.ShowMapAnimation(1, kHeroCode, weather % 2 == 0);
            s.TintRed = s.TintSaturation = s.TintFrames = v;
            s.CurrentRed = v == -1 ? nan : v == big ? inf : -inf;
            s.FlashRed = s.FlashBlue = s.FlashMode = v;
            s.FlashLevel = v;
            s.ShakeStrength = s.ShakeSpeed = s.ShakeX = s.ShakeY = v;
            s.ScrollX = s.ScrollY = v;
            s.AnimationCounter = v;
            s.Weather = weather;
            s.WeatherStrength = v;
            s.RefreshWeatherColors();
            TDuvizaBoard board(320, 240);
            for (int i = 0; i < 3; ++i) {
                s.DrawWeather(board);
                s.DrawMapAnimation(board);
                s.Update();
            }
            s.ScrollRight(big);
            s.ScrollLeft(big);
            s.ScrollDown(small + 1);
            EXPECT_GE(s.ScrollX, 0);
            EXPECT_LT(s.ScrollY, 2560);
        }
    }
}

// ---- The saved section ----

TEST(Screen, SectionRoundTripsByteForByte)
{
    TLcfgScreen a;
    a.TintScreen(20, 40, 60, 80, 9);
    a.Update();
    a.FlashScreen(31, 2, 3, 25, 9, true);
    a.Update();
    a.ShakeScreen(5, 6, 65535, true);
    a.Update();
    a.SetWeather(1, 2);
    a.ScrollRight(100);
    a.ScrollUp(33);
    a.AnimationID = 4;
    a.AnimationTarget = 10001;
    a.AnimationCounter = 5;
    a.AnimationPlaying = true;
    a.AnimationWholeScreen = true;
    const std::vector<uint8_t> bytes = a.SaveToBytes();
    TLcfgScreen b;
    b.FlashScreen(1, 1, 1, 31, 60, true);  // restart values of an earlier game
    TMemoryStream stream(bytes);
    b.LoadFromStream(stream);
    EXPECT_EQ(b.SaveToBytes(), bytes);
    EXPECT_EQ(b.CurrentRed, a.CurrentRed);
    EXPECT_EQ(b.FlashLevel, a.FlashLevel);
    // The restart values are not saved: a load starts from those of a cleared screen, not from the
    // earlier game's.
    EXPECT_EQ(b.FlashStartLevel, 0);
    EXPECT_EQ(b.FlashStartFrames, 0);
    // A cleared screen writes only the end marker.
    TLcfgScreen cleared;
    EXPECT_EQ(cleared.SaveToBytes(), std::vector<uint8_t>{0});
}

}  // namespace
}  // namespace lumina
