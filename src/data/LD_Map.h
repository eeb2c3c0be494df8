// Map files Map%.4d.lmu: the map record with its size, tile set, scrolling, panorama, random
// generator settings, the two tile layers and the events, and the reused current map.
#pragma once

#include "data/Catalog.h"
#include "data/GR_ChipSet.h"
#include "data/LD_Event.h"
#include "graphics/GR_CharSet.h"
#include "platform/Geometry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lumina {

// Tile IDs a layer may hold; anything else is replaced by the layer's base tile when a map is read.
inline constexpr uint16_t kLowerBaseTile = 0;
inline constexpr uint16_t kUpperBaseTile = 10000;
// Water 0-2999, animated 3000-3149, autotiles 4000-4599, lower chips 5000-5143.
inline bool IsLowerTile(int32_t id)
{
    const uint32_t u = static_cast<uint32_t>(id);
    return u < 3150 || u - 4000 < 600 || u - 5000 < 144;
}
// Upper chips 10000-10143.
inline bool IsUpperTile(int32_t id) { return static_cast<uint32_t>(id) - 10000 < 144; }

// The largest map read: its tile count (a 1024 × 1024 map, four times the area of the editor's
// largest, 500 × 500). A layer is sized by the map even where its chunk is missing, so this bounds
// what a small file can make the player allocate.
inline constexpr int64_t kMaxMapCells = int64_t{1} << 20;

// A map layer: a grid of 16-bit tile IDs with wrapping, resizing and autotile painting. The map file's
// reader hands it the stored tiles with their sizes.
class TLcfMapLayer {
public:
    static constexpr int kDefaultWidth = 20;
    static constexpr int kDefaultHeight = 15;
    // Layers larger than this many cells are refused (std::length_error) before anything is allocated.
    static constexpr int64_t kMaxCells = int64_t{1} << 24;

    // A 20 × 15 layer filled with `baseTile` (0 for the lower layer, 10000 for the upper one).
    explicit TLcfMapLayer(uint16_t baseTile = 0);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    std::span<const uint16_t> Tiles() const { return tiles_; }

    // 20 × 15 filled with BaseTile.
    void ResetLayer();
    // Every cell := BaseTile.
    void FillLayer();
    // The overlapping part keeps its tiles; new cells get BaseTile. Negative sizes count as 0.
    void ResizeLayer(int32_t width, int32_t height);
    // ResizeLayer, then the tiles of `data` (16-bit little-endian, row by row from the top left) when it
    // holds exactly width × height of them; otherwise the layer keeps its fill.
    void LoadTiles(int32_t width, int32_t height, std::span<const uint8_t> data);
    // The tiles as stored in a map file.
    std::vector<uint8_t> SaveTiles() const;
    // Every tile that `valid` refuses becomes BaseTile.
    template <class Valid>
    void ReplaceInvalidTiles(Valid valid)
    {
        for (uint16_t& tile : tiles_)
            if (!valid(tile)) tile = BaseTile;
    }

    // The tile at a cell; x wraps into 0..Width−1 with WrapH, y into 0..Height−1 with WrapV; -1 outside.
    int GetTile(int x, int y) const;
    // Ignored outside the layer.
    void SetTile(int x, int y, uint16_t tileId);

    // Places Pen at the cell and recomputes the borders of it and of its eight neighbours.
    void PutAutoTile(int x, int y);
    // Recomputes the neighbour bits of `mask` for the cell, taking the others from `current`'s variant, and
    // stores the resulting ID when it differs.
    void UpdateAutoTile(int x, int y, int mask, int current);

    bool WrapH = false;
    bool WrapV = false;
    uint16_t BaseTile = 0;
    uint16_t Pen = 0;
    // The tile graphics of the owning map: which autotile groups join (null: none do).
    const TLcfChipSetGraphic* Graphic = nullptr;

private:
    // The cell's index after wrapping, or -1 outside.
    int64_t CellIndex(int x, int y) const;

    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint16_t> tiles_;
};

// A record that is read from and written to a file of its own.
class TLcfBaseMapUnit : public TCatalogItem {
public:
    virtual void LoadFromFile(const std::string& path) = 0;
    virtual void SaveToFile(const std::string& path) const = 0;

protected:
    using TCatalogItem::TCatalogItem;
};

// Scroll types: bit 1 the map wraps vertically, bit 2 horizontally.
enum TMapScrollType : uint8_t {
    stNone = 0,
    stVertical = 1,
    stHorizontal = 2,
    stBoth = 3,
};

// The tiles the random generator places (chunk 62): T0-T5 lower layer, T6-T17 upper layer.
inline constexpr int kGeneratorTileCount = 18;
inline constexpr int kGeneratorFirstUpperTile = 6;

// The cells the random generator keeps as floor, taken from the map state by its caller. Cells off the
// layer are moved into it.
struct TGeneratorPlaces {
    std::vector<TPoint> Events;                     // each event's cell, in the map's list order
    std::array<std::optional<TPoint>, 3> Vehicles;  // vehicle kinds 1-3 whose start position is this map
    std::optional<TPoint> Hero;                     // the hero's cell (lower layer only)
};

class TLcfMap : public TLcfBaseMapUnit {
public:
    explicit TLcfMap(int32_t id = 0) : TLcfBaseMapUnit(id) { Clear(); }
    // The table's defaults, both layers 20 × 15 of their base tile, no events. The generator blocks
    // 60-62 are zeroed too, so that no map takes over the generator tiles of the map read before it.
    void Clear() override;
    const TCatalogLayout& Layout() const override;
    // After the chunks (which may come in any order): the size is checked (1 tile at least per side,
    // kMaxMapCells at most; otherwise EReadError naming the size), a layer whose chunk does not hold
    // exactly Width × Height tiles becomes Width × Height of its base tile, and tile IDs outside
    // their layer's ranges become the base tile. A load that fails leaves the map cleared.
    void LoadFresh(TStream& stream) override;

    // Clear, the signature ("Dati invalidi." when wrong), the record, the layers' wrapping from
    // ScrollType, then PrepareGraphics.
    void LoadFromFile(const std::string& path) override;
    // The file's contents without PrepareGraphics: the signature, the record and the wrapping.
    void LoadFileFromStream(TStream& stream);
    // The signature and the record, replacing the file atomically.
    void SaveToFile(const std::string& path) const override;
    void SaveFileToStream(TStream& stream) const;

    // Generator tile T0..T17, or the base tile of its layer outside that range.
    uint16_t GeneratorTile(int index) const;
    // Builds the upper or the lower layer at random from the generator settings (chunks 41-62), drawing
    // from the process's generator: rock with floor areas joined by corridors, walls and floor variants
    // below, 2 × 2 decorations above. The cells of the places (events moved one cell in from the outermost
    // rows and columns) and their surroundings are floor on the lower layer, and free of decorations in
    // style 3. A style outside 0-3 builds corridors. The map state runs it for the upper layer first.
    void GenerateLayer(bool upper, const TGeneratorPlaces& places);

    int32_t ChipSetID = 1;
    int32_t Width = 20;
    int32_t Height = 15;
    uint8_t ScrollType = stNone;
    bool PanoramaEnabled = false;
    std::string PanoramaName;  // folder "Panorama"
    bool PanoramaHLoop = false;
    bool PanoramaVLoop = false;
    bool PanoramaHAuto = false;
    int32_t PanoramaHSpeed = 0;
    bool PanoramaVAuto = false;
    int32_t PanoramaVSpeed = 0;
    bool GeneratorEnabled = false;
    int32_t GeneratorMode = 0;
    bool Reserved42 = false;
    std::array<int32_t, 5> Reserved43{};  // chunks 43-47
    int32_t GeneratorWiden = 0;
    int32_t GeneratorRoomWidth = 4;
    // A file without chunk 50 stands for 1, the value the editor leaves out.
    int32_t GeneratorRoomHeight = 1;
    bool GeneratorSolidBorder = true;
    bool GeneratorHighWalls = true;
    bool GeneratorVariant1 = true;
    bool GeneratorVariant2 = true;
    bool GeneratorDecoration2 = true;
    bool GeneratorDecoration3 = true;
    std::array<uint8_t, 36> Reserved60{};
    std::array<uint8_t, 36> Reserved61{};
    std::array<uint16_t, kGeneratorTileCount> GeneratorTiles{};
    TLcfMapLayer LowerLayer{kLowerBaseTile};
    TLcfMapLayer UpperLayer{kUpperBaseTile};
    TLcfEvent MapEvents;
    int32_t MapSaveCount = 0;

    // The last steps of LoadFromFile: the tile set's strict lookup and its graphics, and the character
    // sheets of every event page (PrepareCharSets). Set by the owners of those graphics; null: nothing to
    // prepare, so that checking a game's files loads no picture.
    std::function<void(TLcfMap&)> PrepareGraphics;
    // Acquires the sheet of every page of every event in CharSetGraphic, bracketed by MarkAllUnused and
    // ReleaseUnused so that sheets no page names any more may be released.
    void PrepareCharSets();

    // The character sheets of the map's characters; kept across map changes, emptied by a new game.
    TLcfCharSetGraphic CharSetGraphic;
    // The tile-set graphic of the map, given its record when a map is read.
    TLcfChipSetGraphic ChipSetGraphic;

private:
    void LoadLowerLayer(TStream& stream, int32_t length);
    bool SaveLowerLayer(TStream& body) const;
    void LoadUpperLayer(TStream& stream, int32_t length);
    bool SaveUpperLayer(TStream& body) const;
    void FitLayers();

    // The layer chunks as read, fitted to the map's size once the whole record is known.
    std::vector<uint8_t> lowerBytes_;
    std::vector<uint8_t> upperBytes_;
};

// "Map%.4d.lmu": map 7 is Map0007.lmu, map 12345 is Map12345.lmu.
std::string MapFileName(int32_t id);

// The map file of `id` in the game directory (its name matched ignoring letter case) read into
// CurrentMap, whose ID becomes `id`.
void LoadMapFile(int32_t id);

// The map the hero is on, reused for every map (set by its owner, the main form).
extern TLcfMap* CurrentMap;

}  // namespace lumina
