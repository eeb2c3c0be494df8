// The field scene: one frame of the map world in its fixed order, teleports with their transitions,
// the start of a battle, the inn's rest, the game-over check, and the map picture in its layer order.
#pragma once

#include "app/LS_Base.h"
#include "platform/Geometry.h"
#include "world/MapWorld.h"

#include <cstdint>

namespace lumina {

class TLcfgCharacter;
class TLcfgMap;
class TDuvizaBoard;
class TDuvizaSheet;

// The hero as the field moves it. Implemented by the hero's owner.
class TFieldHero {
public:
    virtual ~TFieldHero() = default;
    virtual TLcfgCharacter& Character() = 0;
    // Puts the hero on (mapId, x, y); another map ID enters that map.
    virtual void MoveTo(int32_t mapId, int32_t x, int32_t y) = 0;
    // The standing pose (no step in progress shown).
    virtual void ResetPose() = 0;
    // The hero is stepping off a vehicle or onto one: a teleport waits for it.
    virtual bool Leaving() const = 0;
    // Direction and Facing := facing (0 up … 3 left).
    virtual void SetFacing(int facing) = 0;
    // The hero looks at its new place again (graphic, vehicle, triggers of the tile).
    virtual void Refresh() = 0;
};

// The map events' and common events' part of a frame that the map state does not run itself.
class TFieldEvents {
public:
    virtual ~TFieldEvents() = default;
    // Every parallel common event whose condition holds runs its frame, in ID order.
    virtual void RunParallelCommonEvents() = 0;
};

// The screen effects, pictures, panorama and the battle animation shown on the map.
class TFieldScreen {
public:
    virtual ~TFieldScreen() = default;
    // One frame of the screen effects and then of the pictures.
    virtual void Update() = 0;
    virtual void UpdatePanorama() = 0;
    // After a teleport to another map: tint and flash back to normal, every picture erased, no shake.
    virtual void ResetForNewMap() = 0;
    // The tint and flash over the map, and the shake offset in pixels.
    virtual TScreenTone Tone() const = 0;
    virtual TPoint Shake() const = 0;
    // The panorama's sheet (its ToneB follows the tint); null without one.
    virtual TDuvizaSheet* PanoramaSheet() = 0;
    // The 16 × 16 piece of the panorama behind the tile at screen (x, y); (dx, dy) the shake.
    virtual void DrawPanoramaTile(TDuvizaBoard& board, int x, int y, int dx, int dy) = 0;
    virtual void DrawWeather(TDuvizaBoard& board) = 0;
    virtual void DrawPictures(TDuvizaBoard& board) = 0;
    virtual void DrawMapAnimation(TDuvizaBoard& board) = 0;
};

// The map interpreter.
class TFieldInterpreter {
public:
    virtual ~TFieldInterpreter() = default;
    virtual void RunFrame() = 0;
};

// The battle scene's start inputs that the field completes.
class TFieldBattle {
public:
    virtual ~TFieldBattle() = default;
    // 0 normal, 1 initiative, 2 back attack, 3 surround, 4 pincer.
    virtual int32_t Condition() const = 0;
    virtual void SetCondition(int32_t condition) = 0;
    virtual int32_t TerrainID() const = 0;
    // The battle begins on a black screen (no flash was shown).
    virtual void SetStartsFromBlack(bool fromBlack) = 0;
};

// The collaborators; each is wired by the owner object when it exists. Until then its part of a frame
// does not run and draws nothing.
struct TFieldLinks {
    TFieldHero* Hero = nullptr;
    TFieldEvents* Events = nullptr;
    TFieldScreen* Screen = nullptr;
    TFieldInterpreter* Interpreter = nullptr;
    TFieldBattle* Battle = nullptr;
};

class TLcfFieldScene : public TLcfScene {
public:
    // Sets the zoom transition's focus to the hero while the scene exists.
    TLcfFieldScene();
    ~TLcfFieldScene() override;

    void Reset() override;
    void Update() override;
    void Draw() override;

    void ScheduleTeleport(int32_t mapId, int32_t x, int32_t y, int32_t facing);
    void PerformTeleport();
    void StartBattle();
    void RestAtInn();
    void CheckGameOver();

    TFieldLinks Links;

    bool Started = false;
    bool TeleportPending = false;
    int32_t TeleportMap = 0;
    int32_t TeleportX = 0;
    int32_t TeleportY = 0;
    bool ForceDraw = false;
    int32_t TeleportFacing = 0;

private:
    // Steps 3 to 5 of a frame, for the characters and events only.
    void UpdateEvents();
    void CloseMessage();
    void StandingPose();
    void DrawTiles(TDuvizaBoard& board, bool aboveCharacters);
    void DrawTimers(TDuvizaBoard& board);
    TPoint HeroFocus() const;
};

// The tile scroll of the field for one axis: the first tile and the pixel offset inside it of the
// map position `position` (in 1/16 pixel), both truncated toward zero.
struct TTileScroll {
    int First = 0;
    int Offset = 0;
};
TTileScroll FieldTileScroll(int64_t position);

// The battle condition a terrain rolls: special-battle flags `flags` with the four rates; each test
// draws a new random number 0–99.
int32_t RollBattleCondition(int32_t flags, int32_t initiative, int32_t backAttack, int32_t surround, int32_t pincer);

}  // namespace lumina
