// Interpreter commands on the screen: erasing and showing it, tint, flash, shake, weather, the pictures,
// a battle animation on the map and a character's flash, with their optional waits.
#include "interpreter/LGD_Scripter.h"

#include "data/LD_Animation.h"
#include "state/LGD_System.h"
#include "world/LGD_Character.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace lumina {

namespace {

// A duration in tenths of a second as frames, in 64 bits.
int64_t Tenths(int32_t tenths) { return int64_t{tenths} * 6; }

// Frames as an operation takes them.
int FrameCount(int64_t frames)
{
    return static_cast<int>(std::clamp<int64_t>(frames, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max()));
}

// The picture a script names; null outside 1-50.
TLcfgPictureItem* ScriptPicture(TLcfgPicture& pictures, int32_t number)
{
    return number >= 1 && number <= TLcfgPicture::kPictures ? &pictures.Picture(number) : nullptr;
}

}  // namespace

void TLcfgBaseScripter::WaitAtLeastOneFrame(int64_t frames) { WaitFrames = FrameCount(std::max<int64_t>(1, frames)); }

void TLcfgBaseScripter::CmdEraseScreen(const TScriptCommand& c)
{
    world_.HideMessage();
    if (!world_.ScreenBlack()) world_.EraseScreen(c.Arg(0));
}

void TLcfgBaseScripter::CmdShowScreen(const TScriptCommand& c)
{
    world_.HideMessage();
    world_.ShowScreen(c.Arg(0));
}

void TLcfgBaseScripter::CmdTintScreen(const TScriptCommand& c)
{
    const int64_t frames = Tenths(c.Arg(4));
    world_.ScreenEffects().TintScreen(c.Arg(0), c.Arg(1), c.Arg(2), c.Arg(3), FrameCount(frames));
    if (c.Arg(5) != 0) WaitAtLeastOneFrame(frames);
}

// A repeating flash never waits.
void TLcfgBaseScripter::CmdFlashScreen(const TScriptCommand& c)
{
    TLcfgScreen& screen = world_.ScreenEffects();
    const int64_t frames = Tenths(c.Arg(4));
    switch (c.Count() < 7 ? 0 : c.Arg(6)) {
    case 0:
        screen.FlashScreen(c.Arg(0), c.Arg(1), c.Arg(2), c.Arg(3), FrameCount(frames), false);
        if (c.Arg(5) != 0) WaitAtLeastOneFrame(frames);
        break;
    case 1:
        screen.FlashScreen(c.Arg(0), c.Arg(1), c.Arg(2), c.Arg(3), FrameCount(frames), true);
        break;
    case 2:
        screen.StopFlash();
        break;
    default:
        break;
    }
}

// A repeating shake lasts 65535 frames and never waits.
void TLcfgBaseScripter::CmdShakeScreen(const TScriptCommand& c)
{
    TLcfgScreen& screen = world_.ScreenEffects();
    const int64_t frames = Tenths(c.Arg(2));
    switch (c.Count() < 5 ? 0 : c.Arg(4)) {
    case 0:
        screen.ShakeScreen(c.Arg(0), c.Arg(1), FrameCount(frames), false);
        if (c.Arg(3) != 0) WaitAtLeastOneFrame(frames);
        break;
    case 1:
        screen.ShakeScreen(c.Arg(0), c.Arg(1), 65535, true);
        break;
    case 2:
        screen.StopShake();
        break;
    default:
        break;
    }
}

void TLcfgBaseScripter::CmdWeather(const TScriptCommand& c) { world_.ScreenEffects().SetWeather(c.Arg(0), c.Arg(1)); }

// Position from the arguments or from two variables; the lower half's transparency from p14 when the
// line has more than 15 arguments.
void TLcfgBaseScripter::CmdShowPicture(const TScriptCommand& c)
{
    TLcfgPictureItem* picture = ScriptPicture(world_.PictureList(), c.Arg(0));
    if (!picture) return;
    const bool byVariables = c.Arg(1) != 0;
    const int32_t x = byVariables ? GameSystem->GetVariable(c.Arg(2)) : c.Arg(2);
    const int32_t y = byVariables ? GameSystem->GetVariable(c.Arg(3)) : c.Arg(3);
    const int32_t bottom = c.Count() > 15 ? c.Arg(14) : c.Arg(6);
    picture->ShowPicture(std::string(c.Text), x, y, c.Arg(4) != 0, c.Arg(5), c.Arg(6), bottom, c.Arg(7) != 0, c.Arg(8),
                         c.Arg(9), c.Arg(10), c.Arg(11), c.Arg(12), c.Arg(13));
}

void TLcfgBaseScripter::CmdMovePicture(const TScriptCommand& c)
{
    TLcfgPictureItem* picture = ScriptPicture(world_.PictureList(), c.Arg(0));
    if (!picture) return;
    const bool byVariables = c.Arg(1) != 0;
    const int32_t x = byVariables ? GameSystem->GetVariable(c.Arg(2)) : c.Arg(2);
    const int32_t y = byVariables ? GameSystem->GetVariable(c.Arg(3)) : c.Arg(3);
    const int32_t bottom = c.Count() > 16 ? c.Arg(16) : c.Arg(6);
    const int64_t frames = Tenths(c.Arg(14));
    picture->MovePicture(x, y, FrameCount(frames), c.Arg(5), c.Arg(6), bottom, c.Arg(8), c.Arg(9), c.Arg(10), c.Arg(11),
                         c.Arg(12), c.Arg(13));
    if ((c.Arg(15) & 0xFF) != 0) WaitAtLeastOneFrame(frames);
}

void TLcfgBaseScripter::CmdErasePicture(const TScriptCommand& c)
{
    if (TLcfgPictureItem* picture = ScriptPicture(world_.PictureList(), c.Arg(0))) picture->ErasePicture();
}

// The wait is two frames for each frame of the animation.
void TLcfgBaseScripter::CmdMapAnimation(const TScriptCommand& c)
{
    const int32_t target = c.Arg(1) == 10005 ? TopFrame().OwnerEventID : c.Arg(1);
    world_.ScreenEffects().ShowMapAnimation(c.Arg(0), target, c.Arg(3) != 0);
    if (c.Arg(2) == 0 || !LcfAnimation) return;
    WaitAtLeastOneFrame(int64_t{2} * LcfAnimation->ByID(c.Arg(0)).Frames.Count());
}

void TLcfgBaseScripter::CmdFlashCharacter(const TScriptCommand& c)
{
    const int64_t frames = Tenths(c.Arg(5));
    CharacterByCode(c.Arg(0), TopFrame()).SetFlash(c.Arg(1), c.Arg(2), c.Arg(3), c.Arg(4), FrameCount(frames));
    if (c.Arg(6) != 0) WaitAtLeastOneFrame(frames);
}

}  // namespace lumina
