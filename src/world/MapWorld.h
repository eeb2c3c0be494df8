// What a map character asks of the map it stands on: size and wrapping, tile passability and terrain,
// the characters in their order, the camera, the tile and sheet graphics, the hero's tile, the running
// script, the event refresh after a switch change, and the screen's shake and tint.
#pragma once

#include "platform/Geometry.h"

#include <cstdint>

namespace lumina {

class TLcfgCharacter;
class TLcfChipSetItem;
class TLcfChipSetGraphic;
class TLcfCharSetGraphic;

// The screen tint and flash applied to what the field draws (red, green, blue, saturation, then the
// flash colour and strength); the defaults are the neutral tone.
struct TScreenTone {
    int Red = 100;
    int Green = 100;
    int Blue = 100;
    int Saturation = 100;
    int FlashRed = 0;
    int FlashGreen = 0;
    int FlashBlue = 0;
    int FlashLevel = 0;
    friend bool operator==(const TScreenTone&, const TScreenTone&) = default;
};

// The map state implements this; tests use a small grid map. The last four answer what holds while no
// interpreter or screen effects are wired: no script runs, nothing refreshes, no shake, neutral tint.
class TMapWorld {
public:
    virtual ~TMapWorld() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool WrapsH() const = 0;
    virtual bool WrapsV() const = 0;

    // (wraps horizontally or 0 ≤ x < width) and (wraps vertically or 0 ≤ y < height).
    bool IsInside(int64_t x, int64_t y) const
    {
        return (WrapsH() || (x >= 0 && x < Width())) && (WrapsV() || (y >= 0 && y < Height()));
    }
    // Brought into 0..size−1 on a map that wraps in that axis; unchanged otherwise.
    int32_t WrapX(int64_t x) const { return Wrap(x, Width(), WrapsH()); }
    int32_t WrapY(int64_t y) const { return Wrap(y, Height(), WrapsV()); }

    // Whether the tile at (x, y) lets a character through on passage bit `bit` (0 down, 1 left, 2 right,
    // 3 up, 4 the whole tile); a tile sprite of the character `characterId` itself does not count.
    virtual bool TilePassable(int x, int y, int characterId, int bit) = 0;
    // The terrain ID of the (substituted) lower tile at (x, y); 0 outside the map.
    virtual int TerrainAt(int x, int y) const = 0;
    // The tile-set record in use: passage flags of tile sprites.
    virtual const TLcfChipSetItem& ChipSetRecord() const = 0;

    // Every character of the map in its order (events, hero, vehicles on the hero's map).
    virtual int CharacterCount() const = 0;
    virtual TLcfgCharacter* CharacterAt(int index) = 0;
    // False only when no character of the map stands on (x, y), so that a scan of the characters
    // there can be left out. The base always answers true.
    virtual bool MayHaveCharacterAt(int /*x*/, int /*y*/) const { return true; }
    // A character took a new tile or a new graphic. Steps, jumps, placements and graphic changes of the
    // character base report it; a character changed any other way while the map updates its characters
    // must report it too.
    virtual void CharacterMoved(const TLcfgCharacter& /*character*/) {}

    // The view's top-left corner in 1/256 tile.
    virtual int CameraX() const = 0;
    virtual int CameraY() const = 0;
    // The tile-set graphic (tile sprites) and the character-sheet cache; null when there is none.
    virtual TLcfChipSetGraphic* TileSetGraphic() = 0;
    virtual TLcfCharSetGraphic* CharSetGraphic() = 0;
    // The hero's tile.
    virtual TPoint HeroTile() const = 0;

    // Whether the map interpreter runs a script.
    virtual bool ScriptRunning() const { return false; }
    // Every map event chooses its page again (after a move route turned a switch).
    virtual void RefreshEvents() {}
    // Offsets of the screen shake and the screen tint, added to every map drawing.
    virtual TPoint ShakeOffset() const { return {}; }
    virtual TScreenTone ScreenTone() const { return {}; }

private:
    static int32_t Wrap(int64_t v, int size, bool wraps)
    {
        if (wraps && size > 0) {
            v %= size;
            if (v < 0) v += size;
        }
        return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    }
};

}  // namespace lumina
