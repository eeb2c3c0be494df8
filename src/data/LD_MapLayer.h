// A map layer: a grid of 16-bit tile IDs with wrapping, resizing and autotile painting. The map file's
// reader hands it the stored tiles with their sizes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace lumina {

class TLcfChipSetGraphic;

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

}  // namespace lumina
