// A grid map for character tests: tiles with passage flags from its own tile set, wrapping options, a
// list of characters, and settable answers for the camera, the hero, scripts, shake and tint.
#pragma once

#include "data/LD_ChipSet.h"
#include "world/LGD_Character.h"
#include "world/LGD_Map.h"
#include "world/MapWorld.h"

#include <functional>
#include <vector>

namespace lumina::test {

class TGridMap : public TMapWorld {
public:
    // Every lower tile is lower chip 0 (passable all round) and every upper tile upper chip 0 (which
    // defers to the lower tile).
    TGridMap(int width, int height, bool wrapsH = false, bool wrapsV = false);

    // A lower chip / upper chip with these passage flags; returns its tile ID.
    int LowerChip(int index, int flags);
    int UpperChip(int index, int flags);
    void SetLower(int x, int y, int tileId);
    void SetUpper(int x, int y, int tileId);
    // The tile ID, -1 outside.
    int LowerAt(int x, int y) const;
    int UpperAt(int x, int y) const;
    // The tile sprite of the last event (list order) that is not Through, stands on (x, y), is on layer 0
    // with no sheet and is not `excludedId`; 0 when there is none.
    int TileEventAt(int x, int y, int excludedId) const;

    // Appends the character to the map's order and puts it on this map.
    void Add(TLcfgCharacter& character);
    // One field frame: every Updated flag cleared, then every character updated in order.
    void RunFrame();

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool WrapsH() const override { return wrapsH_; }
    bool WrapsV() const override { return wrapsV_; }
    bool TilePassable(int x, int y, int characterId, int bit) override;
    int TerrainAt(int x, int y) const override { return ChipSet.TileTerrain(LowerAt(x, y)); }
    const TLcfChipSetItem& ChipSetRecord() const override { return ChipSet; }
    int CharacterCount() const override { return static_cast<int>(Characters.size()); }
    TLcfgCharacter* CharacterAt(int index) override;
    int CameraX() const override { return Camera.X; }
    int CameraY() const override { return Camera.Y; }
    TLcfChipSetGraphic* TileSetGraphic() override { return Tiles; }
    TLcfCharSetGraphic* CharSetGraphic() override { return Sheets; }
    TPoint HeroTile() const override { return Hero; }
    bool ScriptRunning() const override { return Script; }
    void RefreshEvents() override
    {
        ++Refreshes;
        if (OnRefresh) OnRefresh();
    }
    TPoint ShakeOffset() const override { return Shake; }
    TScreenTone ScreenTone() const override { return Tone; }

    TLcfChipSetItem ChipSet{1};
    std::vector<TLcfgCharacter*> Characters;
    TPoint Camera;
    TPoint Hero;
    bool Script = false;
    int Refreshes = 0;
    std::function<void()> OnRefresh;
    TPoint Shake;
    TScreenTone Tone;
    TLcfChipSetGraphic* Tiles = nullptr;
    TLcfCharSetGraphic* Sheets = nullptr;

private:
    int width_;
    int height_;
    bool wrapsH_;
    bool wrapsV_;
    std::vector<int> lower_;
    std::vector<int> upper_;
};

// A character whose own decision is its forced route.
class TRouteCharacter : public TLcfgCharacter {
public:
    explicit TRouteCharacter(int32_t id = 0) : TLcfgCharacter(id) {}
    void DecideMove() override { RunMoveRoute(ForcedRoute, RouteIndex, true); }
};

// A hero for the map state: a route character with the default pan offsets.
class TTestHero : public TMapHero {
public:
    TLcfgCharacter& Character() override { return Body; }
    void TakeLeaderGraphic() override {}
    void ResetPan() override {}
    int PanOffsetX() const override { return 2304; }
    int PanOffsetY() const override { return 1792; }
    TRouteCharacter Body;
};

}  // namespace lumina::test
