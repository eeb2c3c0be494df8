// Interpreter commands for the game's system settings and its audio: vehicle graphics, system music,
// sounds, graphic and transitions, teleport destinations and the escape point, the four permissions,
// music, memorised music, sound effects and movies.
#include "interpreter/LGD_Scripter.h"

#include "audio/Harmony.h"
#include "graphics/DuvizaAssets.h"
#include "state/LGD_System.h"
#include "state/LGD_Teleport.h"

#include <string>

namespace lumina {

namespace {

// A music record from a line's text and the arguments from `first` on: fade-in, volume, tempo, balance.
void FillMusic(TLcfMusic& music, const TScriptCommand& c, int first)
{
    music.FileName = std::string(c.Text);
    music.FadeInTime = c.Arg(first);
    music.Volume = c.Arg(first + 1);
    music.Tempo = c.Arg(first + 2);
    music.Balance = c.Arg(first + 3);
}

// A sound record from a line's text and the arguments from `first` on: volume, tempo, balance.
void FillSound(TLcfSound& sound, const TScriptCommand& c, int first)
{
    sound.FileName = std::string(c.Text);
    sound.Volume = c.Arg(first);
    sound.Tempo = c.Arg(first + 1);
    sound.Balance = c.Arg(first + 2);
}

}  // namespace

void TLcfgBaseScripter::CmdVehicleGraphic(const TScriptCommand& c)
{
    const int32_t vehicle = c.Arg(0);
    if (vehicle < 0 || vehicle > 2) return;
    world_.SetVehicleGraphic(vehicle + 1, std::string(c.Text), c.Arg(1));
}

// Slots 0 battle, 1 victory, 2 inn, 3-5 vehicles 1-3, 6 game over; the title music is not among them.
void TLcfgBaseScripter::CmdSystemMusic(const TScriptCommand& c)
{
    const int32_t slot = c.Arg(0);
    if (slot < 0 || slot > msGameOver - msBattle) return;
    TLcfMusic music;
    FillMusic(music, c, 1);
    GameSystem->SetMusic(static_cast<TMusicSlot>(msBattle + slot), music);
}

void TLcfgBaseScripter::CmdSystemSound(const TScriptCommand& c)
{
    const int32_t slot = c.Arg(0);
    if (slot < 0 || slot >= kSoundSlots) return;
    TLcfSound sound;
    FillSound(sound, c, 1);
    GameSystem->SetSound(static_cast<TSoundSlot>(slot), sound);
}

void TLcfgBaseScripter::CmdSystemGraphic(const TScriptCommand& c)
{
    GameSystem->SetSystemGraphic(std::string(c.Text), c.Arg(0), c.Arg(1));
}

// A transition number outside what the saved byte holds changes nothing.
void TLcfgBaseScripter::CmdSystemTransition(const TScriptCommand& c)
{
    const int32_t slot = c.Arg(0), value = c.Arg(1);
    if (slot < 0 || slot >= kTransitionSlots || value < 0 || value > 255) return;
    GameSystem->SetTransition(static_cast<TTransitionSlot>(slot), static_cast<uint8_t>(value));
}

// Map 0 names the escape point's entry, which this command neither sets nor removes.
void TLcfgBaseScripter::CmdTeleportDestination(const TScriptCommand& c)
{
    if (c.Arg(0) == 0)
        TeleportList->AddTeleport(c.Arg(1), c.Arg(2), c.Arg(3), c.Arg(4) != 0, c.Arg(5));
    else
        TeleportList->RemoveTeleport(c.Arg(1));
}

void TLcfgBaseScripter::CmdEscapePoint(const TScriptCommand& c)
{
    TLcfgTeleportItem& escape = TeleportList->EscapeEntry();
    escape.MapId = c.Arg(0);
    escape.X = c.Arg(1);
    escape.Y = c.Arg(2);
    escape.SwitchOnArrival = c.Arg(3) != 0;
    escape.SwitchId = c.Arg(4);
}

void TLcfgBaseScripter::CmdPermission(const TScriptCommand& c)
{
    const bool allowed = c.Arg(0) != 0;
    switch (c.Code) {
    case 11820: GameSystem->TeleportAllowed = allowed; break;
    case 11840: GameSystem->EscapeAllowed = allowed; break;
    case 11930: GameSystem->SaveAllowed = allowed; break;
    case 11960: GameSystem->MenuAllowed = allowed; break;
    default: break;
    }
}

void TLcfgBaseScripter::CmdPlayMusic(const TScriptCommand& c)
{
    TLcfMusic music;
    FillMusic(music, c, 0);
    GameSystem->PlayMusic(music);
}

void TLcfgBaseScripter::CmdFadeOutMusic(const TScriptCommand& c)
{
    GameSystem->FadeOutMusic(c.Arg(0));
}

void TLcfgBaseScripter::CmdMemorizeMusic(const TScriptCommand&)
{
    GameSystem->MemorizedMusic.Assign(GameSystem->CurrentMusic);
}

void TLcfgBaseScripter::CmdPlayMemorizedMusic(const TScriptCommand&)
{
    GameSystem->MemorizedMusic.FadeInTime = 0;
    // A copy: playing assigns the current music, which must not alias the argument.
    TLcfMusic music;
    music.Assign(GameSystem->MemorizedMusic);
    GameSystem->PlayMusic(music);
}

void TLcfgBaseScripter::CmdPlaySound(const TScriptCommand& c)
{
    if (c.Text == "(OFF)") {
        HarmonyStopSounds();
        return;
    }
    TLcfSound sound;
    FillSound(sound, c, 0);
    GameSystem->PlaySound(sound);
}

void TLcfgBaseScripter::CmdPlayMovie(const TScriptCommand& c)
{
    // Wave music shares the wave player, which the movie's sound replaces: it stops at once.
    const auto music = LocateAssetFile(GameSystem->CurrentMusic.FileName, "Music", MusicExtensions);
    if (music && IsRiffFile(*music)) GameSystem->FadeOutMusic(0);
    const bool fromVariables = c.Arg(0) != 0;
    const int x = fromVariables ? GameSystem->GetVariable(c.Arg(1)) : c.Arg(1);
    const int y = fromVariables ? GameSystem->GetVariable(c.Arg(2)) : c.Arg(2);
    HarmonyTermWave();
    {
        // The wave player and the interface sounds come back also when the movie cannot be played.
        struct TRestoreWave {
            ~TRestoreWave()
            {
                HarmonyInitWave();
                GameSystem->HoldInterfaceSoundsAgain();
            }
        } restore;
        world_.PlayMovie(std::string(c.Text), x, y, c.Arg(3), c.Arg(4));
        world_.UpdateInput();
    }
    GameSystem->CurrentMusic.FadeInTime = 0;
    GameSystem->PlayMusic(GameSystem->CurrentMusic);
}

}  // namespace lumina
