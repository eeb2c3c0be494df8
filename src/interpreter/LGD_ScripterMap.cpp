// Interpreter commands on the map: teleports, the hero's place in variables, vehicles and events placed
// and swapped, terrain and events read at a place, the camera, the hero's visibility, move routes, the
// tile set, the panorama, encounter steps and tile substitutions.
#include "interpreter/LGD_Scripter.h"

#include "data/LD_MoveRoute.h"
#include "state/LGD_System.h"
#include "world/LGD_Character.h"
#include "world/LGD_Map.h"

#include <stdexcept>
#include <vector>

namespace lumina {

namespace {

constexpr int32_t kHero = 10001;
constexpr int32_t kFirstVehicle = 10002;
constexpr int32_t kLastVehicle = 10004;

int32_t Variable(int32_t n) { return GameSystem->GetVariable(n); }

// A place given directly or by two variables.
struct TPlace {
    int32_t X, Y;
};
TPlace PlaceFrom(bool byVariables, int32_t x, int32_t y)
{
    return byVariables ? TPlace{Variable(x), Variable(y)} : TPlace{x, y};
}

}  // namespace

// Scheduled on the field; the map interpreter performs it at once, and after a change of map its frames
// keep running without owner events (the old map's events are gone).
void TLcfgBaseScripter::Teleport(int32_t mapId, int32_t x, int32_t y, int32_t facing)
{
    world_.ScheduleTeleport(mapId, x, y, facing);
    if (!TeleportsAtOnce()) return;
    const int32_t before = world_.HeroMapID();
    world_.PerformTeleport();
    if (mapId != before) ForgetOwners();
}

void TLcfgBaseScripter::CmdTeleport(const TScriptCommand& c)
{
    Teleport(c.Arg(0), c.Arg(1), c.Arg(2), c.Count() >= 4 ? c.Arg(3) : 0);
}

void TLcfgBaseScripter::CmdTeleportToVariables(const TScriptCommand& c)
{
    Teleport(GameSystem->GetVariable(c.Arg(0)), GameSystem->GetVariable(c.Arg(1)), GameSystem->GetVariable(c.Arg(2)),
             c.Count() >= 4 ? c.Arg(3) : 0);
}

void TLcfgBaseScripter::CmdMemorizePlace(const TScriptCommand& c)
{
    const TLcfgCharacter& hero = world_.CharacterByCode(kHero);
    GameSystem->SetVariable(c.Arg(0), world_.HeroMapID());
    GameSystem->SetVariable(c.Arg(1), hero.X);
    GameSystem->SetVariable(c.Arg(2), hero.Y);
}

void TLcfgBaseScripter::CmdVehicleAction(const TScriptCommand&) { world_.HeroVehicleAction(); }

void TLcfgBaseScripter::FaceOption(TLcfgCharacter& character, int32_t facing)
{
    if (facing < 1 || facing > 4) return;
    character.Direction = static_cast<decltype(character.Direction)>(facing - 1);
    character.UpdateFacing();
}

// The vehicle, or the hero while it rides that vehicle. Every value is read before the move: a move of
// the hero to another map rebuilds the events, and with them may end this interpreter's script.
void TLcfgBaseScripter::CmdVehiclePlace(const TScriptCommand& c)
{
    const int32_t vehicle = c.Arg(0);
    if (vehicle < 0 || vehicle > 2) return;
    const bool byVariables = c.Arg(1) != 0;
    const int32_t mapId = byVariables ? Variable(c.Arg(2)) : c.Arg(2);
    const TPlace place = PlaceFrom(byVariables, c.Arg(3), c.Arg(4));
    const int32_t facing = !byVariables && c.Count() >= 6 ? c.Arg(5) : 0;
    TLcfgCharacter& character = world_.CharacterByCode(world_.HeroVehicleKind() == vehicle + 1 ? kHero
                                                                                             : kFirstVehicle + vehicle);
    character.SetPosition(mapId, place.X, place.Y);
    FaceOption(character, facing);
}

namespace {

// A map event named by a script: 10005 the frame's owner; the hero's and vehicles' codes name no event.
int32_t EventCode(int32_t code) { return code >= kHero && code <= kLastVehicle ? 0 : code; }

}  // namespace

void TLcfgBaseScripter::CmdEventPlace(const TScriptCommand& c)
{
    TLcfgCharacter& event = CharacterByCode(EventCode(c.Arg(0)), TopFrame());
    const bool byVariables = c.Arg(1) != 0;
    const TPlace place = PlaceFrom(byVariables, c.Arg(2), c.Arg(3));
    event.SetPosition(0, place.X, place.Y);
    if (!byVariables && c.Count() >= 5) FaceOption(event, c.Arg(4));
}

void TLcfgBaseScripter::CmdSwapEvents(const TScriptCommand& c)
{
    TLcfgCharacter& first = CharacterByCode(EventCode(c.Arg(0)), TopFrame());
    TLcfgCharacter& second = CharacterByCode(EventCode(c.Arg(1)), TopFrame());
    const TPlace a{first.X, first.Y}, b{second.X, second.Y};
    first.SetPosition(0, b.X, b.Y);
    second.SetPosition(0, a.X, a.Y);
}

void TLcfgBaseScripter::CmdTerrainAt(const TScriptCommand& c)
{
    const TPlace place = PlaceFrom(c.Arg(0) != 0, c.Arg(1), c.Arg(2));
    GameSystem->SetVariable(c.Arg(3), world_.TerrainAt(place.X, place.Y));
}

void TLcfgBaseScripter::CmdEventAt(const TScriptCommand& c)
{
    const TPlace place = PlaceFrom(c.Arg(0) != 0, c.Arg(1), c.Arg(2));
    GameSystem->SetVariable(c.Arg(3), world_.EventAt(place.X, place.Y));
}

// Scrolling and returning wait exactly the frames the camera still takes, none when it is there.
void TLcfgBaseScripter::CmdScrollMap(const TScriptCommand& c)
{
    switch (c.Arg(0)) {
    case 0:
    case 1:
        world_.SetCameraFollows(c.Arg(0) == 1);
        return;
    case 2:
        world_.ScrollCamera(c.Arg(1), c.Arg(2), c.Arg(3));
        break;
    case 3:
        world_.ReturnCamera(c.Arg(3));
        break;
    default:
        return;
    }
    if (c.Arg(4) != 0) WaitFrames = world_.ScrollFramesLeft();
}

void TLcfgBaseScripter::CmdHideHero(const TScriptCommand& c) { world_.CharacterByCode(kHero).SetHidden(c.Arg(0) == 0); }

// The route is the low byte of every argument from the fifth on; a vehicle the hero rides moves the hero.
void TLcfgBaseScripter::CmdMoveRoute(const TScriptCommand& c)
{
    int32_t code = c.Arg(0);
    if (code >= kFirstVehicle && code <= kLastVehicle && world_.HeroVehicleKind() == code - kHero) code = kHero;
    TLcfgCharacter& character = CharacterByCode(code, TopFrame());
    std::vector<uint8_t> bytes;
    for (int i = 4; i < c.Count(); ++i) bytes.push_back(static_cast<uint8_t>(c.Arg(i) & 0xFF));
    std::vector<TLcfMoveRouteItem> route;
    DecodeMoveRoute(bytes, route);
    character.SetForcedRoute(route, c.Arg(1), c.Arg(2) != 0, c.Arg(3) != 0);
}

void TLcfgBaseScripter::CmdAwaitRoutes(const TScriptCommand&) { WaitingForRoutes = true; }

void TLcfgBaseScripter::CmdEndRoutes(const TScriptCommand&) { world_.EndForcedRoutes(); }

void TLcfgBaseScripter::CmdChangeChipSet(const TScriptCommand& c) { world_.ChangeChipSet(c.Arg(0)); }

void TLcfgBaseScripter::CmdChangePanorama(const TScriptCommand& c)
{
    TPanoramaSettings settings;
    settings.Name = std::string(c.Text);
    settings.HLoop = c.Arg(0) != 0;
    settings.VLoop = c.Arg(1) != 0;
    settings.HAuto = c.Arg(2) != 0;
    settings.HSpeed = c.Arg(3);
    settings.VAuto = c.Arg(4) != 0;
    settings.VSpeed = c.Arg(5);
    world_.OverridePanorama(settings);
}

void TLcfgBaseScripter::CmdEncounterSteps(const TScriptCommand& c) { world_.SetEncounterSteps(c.Arg(0)); }

void TLcfgBaseScripter::CmdReplaceTile(const TScriptCommand& c) { world_.ReplaceTile(c.Arg(0), c.Arg(1), c.Arg(2)); }

}  // namespace lumina
