// Tile drawing: the tile-set sheet of a map, the per-group facts computed when it is loaded, and one tile
// drawn with water animation, animated tiles and autotiles composed of quarter tiles.
#pragma once

#include "data/LD_ChipSet.h"
#include "graphics/DuvizaSheet.h"
#include "platform/Geometry.h"

#include <array>
#include <cstdint>
#include <string>

namespace lumina {

// Neighbour bits of an autotile or water mask: set = a border on that side or corner.
enum TNeighbourBit : uint8_t {
    nbNW = 1,
    nbNE = 2,
    nbSE = 4,
    nbSW = 8,
    nbW = 16,
    nbN = 32,
    nbE = 64,
    nbS = 128,
};

// The variant (0–46) of a neighbour mask: its border sides and the corner bits that matter.
int MaskToVariant(int mask);
// The mask of a variant: its sides, the corners next to a border side and its free corner bits; 0 for
// 47–49 and for anything outside 0..49.
int VariantToMask(int variant);

class TLcfChipSetGraphic {
public:
    static constexpr int kSheetWidth = 480;
    static constexpr int kSheetHeight = 256;

    TLcfChipSetGraphic();
    TLcfChipSetGraphic(const TLcfChipSetGraphic&) = delete;
    TLcfChipSetGraphic& operator=(const TLcfChipSetGraphic&) = delete;

    // Remembers the record (which must outlive its use here) and loads its sheet.
    void SetChipSet(const TLcfChipSetItem& record);
    // Nothing when `name` is the sheet loaded last; otherwise clears the sheet, loads the picture from
    // folder "ChipSet" (a missing or broken picture leaves it cleared) and computes the per-group facts.
    void LoadSheet(const std::string& name);

    // Draws one tile at pixel (x, y) at size × size pixels (16 for normal drawing). Raises the assertion
    // failure of GR_ChipSet for a negative ID or when no tile set is selected; IDs that name no tile
    // (3150–3999, 4600–4999, lower chips past the 144th, 20000 and above) draw nothing.
    void DrawTile(TDuvizaBoard& board, int x, int y, int tileId, int counter, int size = 16);

    // The fully-opaque flag of a lower tile's group; false for IDs that name no group.
    bool IsOpaqueTile(int tileId) const;
    // For autotile groups the group whose icon matches this block's link cell; -1 otherwise.
    int LinkedGroup(int group) const;
    // Whether colour 0 is skipped when drawing (the field always draws with it on).
    void SetTransparentDraw(bool on) { sheet_.Transparent = on; }
    // The sheet is drawn with opacity 255 − 30 × level.
    void SetOpacityLevel(int level);

    const TLcfChipSetItem* ChipSet() const { return chipSet_; }
    const std::string& SheetName() const { return sheetName_; }
    TDuvizaSheet& Sheet() { return sheet_; }
    // Whether a lower chip (0–143) or an upper chip (0–143) has only colour 0 / no colour 0 in its cell.
    bool LowerChipTransparent(int index) const;
    bool UpperChipTransparent(int index) const;

private:
    void ComputeGroups();
    // Draws a cell of 2 × 2 quarters (sheet positions in quarter units) at size, as one copy when
    // they are the quarters of one cell in order.
    void DrawQuarters(TDuvizaBoard& board, int x, int y, const std::array<TPoint, 4>& quarters, int size);
    void DrawCell(TDuvizaBoard& board, int x, int y, TPoint cell, int size);
    int WaterFrame(int counter) const;

    const TLcfChipSetItem* chipSet_ = nullptr;
    std::string sheetName_;
    TDuvizaSheet sheet_;
    std::array<TPoint, kLowerGroups> groupPos_{};  // quarter units: lower chips
    std::array<bool, kLowerGroups> groupTransparent_{};
    std::array<bool, kLowerGroups> groupOpaque_{};
    std::array<int, 18> linkedGroup_{};
    std::array<TPoint, kUpperChips> upperPos_{};
    std::array<bool, kUpperChips> upperTransparent_{};
};

}  // namespace lumina
