// Tile-set sheets: loading with the per-group facts, the quarter-tile composition of autotiles and water,
// and drawing one tile.
#include "data/GR_ChipSet.h"

#include "graphics/DuvizaAssets.h"
#include "platform/Assertion.h"

#include <algorithm>

namespace lumina {

namespace {

// The unit name passed to LUMINA_ASSERT in DrawTile.
constexpr char kUnit[] = "GR_ChipSet";
// A quarter is 8 pixels square, so a full tile of 2×2 quarters is the 16 pixels that DrawCell
// draws unscaled.
constexpr int kQuarter = 8;
// Each autotile or water group spans 50 tile IDs, and DrawTile takes the variant as tileId % 50.
constexpr int kVariants = 50;
// This variant gets no sides or corners from MakeShapes. The quarter tables give it the block's
// top-left 2×2 quarters for autotiles, and fixed rows for water.
constexpr int kIconVariant = 49;

// The border sides (nbW, nbN, nbE, nbS) and the free corner bits of one variant.
struct TShape {
    uint8_t Sides = 0;
    uint8_t Corners = 0;
};

// Within each run, bit 0 of the offset o adds Bit0 and bit 1 adds Bit1. For example, variant 35 is
// o=1 in run 34, giving sides nbW|nbN and corner nbSE, and variant 19 is o=3 in run 16, giving nbW
// with nbNE|nbSE.
constexpr std::array<TShape, kVariants> MakeShapes()
{
    std::array<TShape, kVariants> s{};
    // Sides with a border and the corner bits in the order of the variant's offset.
    struct TRun {
        int First, Count;
        uint8_t Sides;
        uint8_t Bit0, Bit1;
    };
    constexpr TRun runs[] = {
        {0, 16, 0, 0, 0},
        {16, 4, nbW, nbNE, nbSE},
        {20, 4, nbN, nbSE, nbSW},
        {24, 4, nbE, nbSW, nbNW},
        {28, 4, nbS, nbNW, nbNE},
        {32, 1, nbW | nbE, 0, 0},
        {33, 1, nbN | nbS, 0, 0},
        {34, 2, nbW | nbN, nbSE, 0},
        {36, 2, nbN | nbE, nbSW, 0},
        {38, 2, nbE | nbS, nbNW, 0},
        {40, 2, nbS | nbW, nbNE, 0},
        {42, 1, nbW | nbN | nbE, 0, 0},
        {43, 1, nbW | nbN | nbS, 0, 0},
        {44, 1, nbW | nbE | nbS, 0, 0},
        {45, 1, nbN | nbE | nbS, 0, 0},
        {46, 1, nbW | nbN | nbE | nbS, 0, 0},
    };
    for (const TRun& run : runs)
        for (int o = 0; o < run.Count; ++o) {
            TShape& shape = s[static_cast<size_t>(run.First + o)];
            shape.Sides = run.Sides;
            // Variants 0–15 carry the four corners in their own bit order (NW 1, NE 2, SE 4, SW 8).
            shape.Corners = run.First == 0 ? static_cast<uint8_t>(o)
                                           : static_cast<uint8_t>(((o & 1) ? run.Bit0 : 0) | ((o & 2) ? run.Bit1 : 0));
        }
    return s;  // 47–49: no sides, no corners
}

// Computed at compile time.
constexpr std::array<TShape, kVariants> kShapes = MakeShapes();

// The corners that matter for a set of sides: those whose two sides are both free.
constexpr uint8_t FreeCorners(uint8_t sides)
{
    // A corner counts only if neither of its two sides has a border. For example, sides nbN leave
    // nbSE|nbSW, and all four sides leave nothing.
    uint8_t corners = 0;
    if (!(sides & (nbN | nbW))) corners |= nbNW;
    if (!(sides & (nbN | nbE))) corners |= nbNE;
    if (!(sides & (nbS | nbE))) corners |= nbSE;
    if (!(sides & (nbS | nbW))) corners |= nbSW;
    return corners;
}

// For each 8-bit mask, keeps the side bits (0xF0) and only those corner bits that are free for
// those sides, then finds the variant 0–46 with that shape. Every side set paired with every
// subset of its free corners occurs exactly once in 0–46, so each mask finds exactly one match.
// For example, nbN with NW and SE reduces to nbN with SE, which is variant 21.
constexpr std::array<uint8_t, 256> MakeMaskVariants()
{
    std::array<uint8_t, 256> table{};
    for (int mask = 0; mask < 256; ++mask) {
        const auto sides = static_cast<uint8_t>(mask & 0xF0);
        const auto corners = static_cast<uint8_t>(mask & FreeCorners(sides));
        for (int v = 0; v <= 46; ++v)
            if (kShapes[static_cast<size_t>(v)].Sides == sides && kShapes[static_cast<size_t>(v)].Corners == corners)
                table[static_cast<size_t>(mask)] = static_cast<uint8_t>(v);
    }
    return table;
}

constexpr std::array<uint8_t, 256> kMaskVariants = MakeMaskVariants();

using TQuarters = std::array<TPoint, 4>;  // top-left, top-right, bottom-left, bottom-right
// The quarter order is top-left, top-right, bottom-left, bottom-right. Note that index 2 pairs
// with nbSW and index 3 with nbSE.
constexpr TPoint kQuarterOffset[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
constexpr uint8_t kQuarterCorner[4] = {nbNW, nbNE, nbSW, nbSE};

// Bit 0 of the quarter index selects the right column, so the border that matters for it is E
// rather than W.
bool HorizontalBorder(uint8_t sides, int q) { return (sides & ((q & 1) ? nbE : nbW)) != 0; }
// Bit 1 of the quarter index selects the bottom row, so the border that matters for it is S rather
// than N.
bool VerticalBorder(uint8_t sides, int q) { return (sides & ((q & 2) ? nbS : nbN)) != 0; }

// Autotile quarters relative to the block, per variant.
std::array<TQuarters, kVariants> MakeAutoTileQuarters()
{
    // A block is 6 quarters wide and 8 tall. Each side picks an edge column or row: variant 0
    // takes (2,4),(3,4),(2,5),(3,5), a plain 2×2 that DrawQuarters draws as one cell, and variant
    // 46 takes (0,2),(5,2),(0,7),(5,7). A quarter with no border on its sides but with its corner
    // bit set comes from columns 4–5, rows 0–1. For example, variant 1 replaces quarter 0 with
    // (4,0).
    std::array<TQuarters, kVariants> table{};
    for (int v = 0; v < kVariants; ++v) {
        TQuarters& q = table[static_cast<size_t>(v)];
        if (v == kIconVariant) {
            q = {TPoint{0, 0}, TPoint{1, 0}, TPoint{0, 1}, TPoint{1, 1}};
            continue;
        }
        const TShape shape = kShapes[static_cast<size_t>(v)];
        const bool w = shape.Sides & nbW, e = shape.Sides & nbE, n = shape.Sides & nbN, s = shape.Sides & nbS;
        const int left = w ? 0 : e ? 4 : 2;
        const int right = w && e ? 5 : w ? 1 : e ? 5 : 3;
        const int top = n ? 2 : s ? 6 : 4;
        const int bottom = n && s ? 7 : n ? 3 : s ? 7 : 5;
        q = {TPoint{left, top}, TPoint{right, top}, TPoint{left, bottom}, TPoint{right, bottom}};
        for (int i = 0; i < 4; ++i)
            if (!HorizontalBorder(shape.Sides, i) && !VerticalBorder(shape.Sides, i) && (shape.Corners & kQuarterCorner[i]))
                q[static_cast<size_t>(i)] = TPoint{4 + kQuarterOffset[i].X, kQuarterOffset[i].Y};
    }
    return table;
}

// Water quarters relative to the frame column, per kind (A, B, deep) and variant, before the corner
// flags and the animation frame.
std::array<std::array<TQuarters, kVariants>, 3> MakeWaterQuarters()
{
    // The row is chosen per quarter: rows 0–1 when both borders apply, 2–3 for a horizontal border
    // only, 4–5 for a vertical border only, 6–7 for a free corner, and the interior otherwise.
    // Only the non-interior pieces are shifted by border. For example, kind 1 with variant 0 gives
    // (0,8),(1,8),(0,9),(1,9).
    std::array<std::array<TQuarters, kVariants>, 3> table{};
    for (int kind = 0; kind < 3; ++kind) {
        const int border = kind == 1 ? 6 : 0;  // water B's border pieces lie 6 quarters to the right
        const int interior = kind == 2 ? 14 : 8;
        for (int v = 0; v < kVariants; ++v) {
            const TShape shape = kShapes[static_cast<size_t>(v)];
            TQuarters& q = table[static_cast<size_t>(kind)][static_cast<size_t>(v)];
            for (int i = 0; i < 4; ++i) {
                const TPoint o = kQuarterOffset[i];
                const bool h = HorizontalBorder(shape.Sides, i), vb = VerticalBorder(shape.Sides, i);
                TPoint p{o.X, interior + o.Y};
                if (v == kIconVariant) p = kind == 2 ? TPoint{o.X, 12 + o.Y} : TPoint{border + o.X, o.Y};
                else if (h && vb) p = TPoint{border + o.X, o.Y};
                else if (h) p = TPoint{border + o.X, 2 + o.Y};
                else if (vb) p = TPoint{border + o.X, 4 + o.Y};
                else if (shape.Corners & kQuarterCorner[i]) p = TPoint{border + o.X, 6 + o.Y};
                q[static_cast<size_t>(i)] = p;
            }
        }
    }
    return table;
}

// Unlike the constexpr tables, these two are filled when the program starts, by calling the
// builders above.
const std::array<TQuarters, kVariants> kAutoTileQuarters = MakeAutoTileQuarters();
const std::array<std::array<TQuarters, kVariants>, 3> kWaterQuarters = MakeWaterQuarters();

// Top-left corners of the twelve autotile blocks, in quarter units.
constexpr TPoint kAutoTileBlocks[12] = {{0, 16}, {6, 16}, {0, 24}, {6, 24}, {12, 0}, {18, 0},
                                        {12, 8}, {18, 8}, {12, 16}, {18, 16}, {12, 24}, {18, 24}};

// Chips fill columns of 6 tiles and 16 rows, and each group of 96 starts 12 quarters further
// right. For example, k=0 maps to (24,0), k=7 to (26,2) and k=96 to (36,0).
constexpr TPoint LowerChipCell(int k) { return {24 + 12 * (k / 96) + 2 * (k % 6), 2 * ((k % 96) / 6)}; }
constexpr TPoint UpperChipCell(int k)
{
    // The start is offset by 48 chips. Because 48 is a multiple of 6, k%6 and j%6 agree. For
    // example, k=0 maps to (36,16) and k=48 maps to (48,0).
    const int j = k + 48;
    return {36 + 12 * (j / 96) + 2 * (k % 6), 2 * ((j % 96) / 6)};
}

// Quarter units are multiplied by 8. With quarters=2 the result is a 16×16 tile, and with
// quarters=1 it is 8×8.
TRect PixelRect(TPoint quarter, int quarters) { return Bounds(quarter.X * kQuarter, quarter.Y * kQuarter, quarters * kQuarter, quarters * kQuarter); }

// Rounds toward negative infinity for b > 0, unlike C++ division. For example, FloorDiv(-1,6) is
// -1 and FloorMod(-1,4) is 3, so negative counters still cycle frames in order.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int FloorMod(int a, int b) { return a - FloorDiv(a, b) * b; }

}  // namespace

// Only the low 8 bits of mask are used.
int MaskToVariant(int mask) { return kMaskVariants[static_cast<size_t>(mask & 0xFF)]; }

int VariantToMask(int variant)
{
    // Variants 47–49 and any value outside 0–46 give 0.
    if (variant < 0 || variant > 46) return 0;
    const TShape shape = kShapes[static_cast<size_t>(variant)];
    // Adds every corner that a side blocks, so MaskToVariant maps the result back to the same
    // variant. For example, variant 21 gives nbN|NW|NE|SE, which reduces back to nbN with SE, that
    // is 21.
    return shape.Sides | (~FreeCorners(shape.Sides) & 0x0F) | shape.Corners;
}

TLcfChipSetGraphic::TLcfChipSetGraphic()
{
    // The per-group facts are computed once even before any image is loaded.
    sheet_.SetSize(kSheetWidth, kSheetHeight);
    ComputeGroups();
}

void TLcfChipSetGraphic::SetChipSet(const TLcfChipSetItem& record)
{
    // Stores a pointer and not a copy. WaterFrame reads this record during drawing, so it must
    // stay alive for as long as tiles are drawn.
    chipSet_ = &record;
    LoadSheet(record.GraphicName);
}

void TLcfChipSetGraphic::LoadSheet(const std::string& name)
{
    // Loading the same name again returns here, keeping both the sheet and the group facts
    // computed for it.
    if (name == sheetName_) return;
    sheetName_ = name;
    sheet_.AutoSize = false;
    sheet_.SetSize(kSheetWidth, kSheetHeight);
    sheet_.LoadFromFile(FindAssetFile(name, "ChipSet", ImageExtensions), false);
    // Opacity, emptiness and links depend on the pixels, so they are recomputed after every load.
    ComputeGroups();
}

void TLcfChipSetGraphic::ComputeGroups()
{
    // Water groups 0–2 share one opacity check over two pixel areas. Animated groups 3–5 each test
    // a 16×64 column at x 48, 64 and 80. Autotile groups 6–17 test their 48×64 block and record
    // the first block whose top-left 2×2 quarters equal the 2×2 at offset (2,0) of their own
    // block; this may be the block itself. Lower chips from group 18 on record whether they are
    // fully empty or fully opaque, and upper chips record only whether they are empty.
    const bool waterOpaque = sheet_.IsRectFull(TRect{0, 0, 96, 64}) && sheet_.IsRectFull(TRect{0, 64, 48, 128});
    groupTransparent_.fill(false);
    groupOpaque_.fill(false);
    // -1 means that no block matched.
    linkedGroup_.fill(-1);
    for (int g = 0; g < 3; ++g) groupOpaque_[static_cast<size_t>(g)] = waterOpaque;
    for (int g = 3; g < 6; ++g)
        groupOpaque_[static_cast<size_t>(g)] = sheet_.IsRectFull(Bounds(48 + 16 * (g - 3), 64, 16, 64));
    for (int g = 6; g < 18; ++g) {
        const TPoint block = kAutoTileBlocks[g - 6];
        groupOpaque_[static_cast<size_t>(g)] = sheet_.IsRectFull(Bounds(block.X * kQuarter, block.Y * kQuarter, 48, 64));
        const TRect link = PixelRect(TPoint{block.X + 2, block.Y}, 2);
        for (int j = 6; j < 18; ++j)
            if (sheet_.SameRect(PixelRect(kAutoTileBlocks[j - 6], 2), link)) {
                linkedGroup_[static_cast<size_t>(g)] = j;
                break;
            }
    }
    for (int k = 0; k < kChipsPerSet; ++k) {
        const size_t g = static_cast<size_t>(18 + k);
        groupPos_[g] = LowerChipCell(k);
        groupTransparent_[g] = sheet_.IsRectEmpty(PixelRect(groupPos_[g], 2));
        groupOpaque_[g] = sheet_.IsRectFull(PixelRect(groupPos_[g], 2));
        upperPos_[static_cast<size_t>(k)] = UpperChipCell(k);
        upperTransparent_[static_cast<size_t>(k)] = sheet_.IsRectEmpty(PixelRect(upperPos_[static_cast<size_t>(k)], 2));
    }
}

bool TLcfChipSetGraphic::IsOpaqueTile(int tileId) const
{
    // IDs above 99999, and groups outside 0..kLowerGroups-1, count as not opaque.
    if (tileId > 99999) return false;
    const int group = TileGroup(tileId);
    return group >= 0 && group < kLowerGroups && groupOpaque_[static_cast<size_t>(group)];
}

int TLcfChipSetGraphic::LinkedGroup(int group) const
{
    // Only groups 6–17 can link to another group, always in the range 6–17. Groups 0–5, and any
    // out-of-range group, give -1.
    return group >= 0 && group < 18 ? linkedGroup_[static_cast<size_t>(group)] : -1;
}

void TLcfChipSetGraphic::SetOpacityLevel(int level)
{
    // Each level lowers opacity by 30, clamped to 0–255: level 0 gives 255, level 3 gives 165 and
    // level 9 gives 0. Negative levels stay at 255, and the 64-bit arithmetic keeps large levels
    // from overflowing.
    sheet_.Opacity = static_cast<int32_t>(std::clamp<int64_t>(255 - 30 * int64_t{level}, 0, 255));
}

bool TLcfChipSetGraphic::LowerChipTransparent(int index) const
{
    // Out-of-range indices count as not transparent.
    return index >= 0 && index < kChipsPerSet && groupTransparent_[static_cast<size_t>(18 + index)];
}

bool TLcfChipSetGraphic::UpperChipTransparent(int index) const
{
    // Out-of-range indices count as not transparent.
    return index >= 0 && index < kUpperChips && upperTransparent_[static_cast<size_t>(index)];
}

int TLcfChipSetGraphic::WaterFrame(int counter) const
{
    // A step lasts 12 ticks when AnimSpeed is nonzero and 24 otherwise. A nonzero WaterAnimType
    // cycles 0,1,2, and otherwise the frames go 0,1,2,1. For example, with AnimSpeed 0, counter 50
    // gives step 2 and frame 2, and counter 75 gives frame 1.
    const int step = FloorDiv(counter, chipSet_->AnimSpeed != 0 ? 12 : 24);
    if (chipSet_->WaterAnimType != 0) return FloorMod(step, 3);
    constexpr int kBackAndForth[4] = {0, 1, 2, 1};
    return kBackAndForth[FloorMod(step, 4)];
}

void TLcfChipSetGraphic::DrawCell(TDuvizaBoard& board, int x, int y, TPoint cell, int size)
{
    // The source is always one full 16-pixel tile. Any other target size stretches it to
    // size×size.
    const TRect source = PixelRect(cell, 2);
    if (size == 16) board.Draw(x, y, sheet_, source);
    else board.StretchDraw(Bounds(x, y, size, size), sheet_, source);
}

void TLcfChipSetGraphic::DrawQuarters(TDuvizaBoard& board, int x, int y, const TQuarters& q, int size)
{
    // When the quarters are the contiguous 2×2 starting at q[0], one cell draw replaces four
    // quarter draws. Otherwise each quarter fills half the target size.
    const TPoint first = q[0];
    if (q[1] == TPoint{first.X + 1, first.Y} && q[2] == TPoint{first.X, first.Y + 1} &&
        q[3] == TPoint{first.X + 1, first.Y + 1}) {
        DrawCell(board, x, y, first, size);
        return;
    }
    const int half = size / 2;
    for (int i = 0; i < 4; ++i) {
        const TRect source = PixelRect(q[static_cast<size_t>(i)], 1);
        const int qx = x + kQuarterOffset[i].X * half, qy = y + kQuarterOffset[i].Y * half;
        if (size == 16) board.Draw(qx, qy, sheet_, source);
        else board.StretchDraw(Bounds(qx, qy, half, half), sheet_, source);
    }
}

void TLcfChipSetGraphic::DrawTile(TDuvizaBoard& board, int x, int y, int tileId, int counter, int size)
{
    LUMINA_ASSERT(tileId >= 0, kUnit);
    LUMINA_ASSERT(chipSet_ != nullptr, kUnit);
    if (tileId < kAnimatedTile) {
        // For example, ID 1163 gives kind 1, variant 13 and flags 3. Flag bits 0–3 replace
        // quarters 0–3 with rows 10–11, or rows 12–13 for deep water, in the frame column.
        const int kind = tileId / 1000, variant = tileId % 50, flags = (tileId % 1000) / 50;
        TQuarters q = kWaterQuarters[static_cast<size_t>(kind)][static_cast<size_t>(variant)];
        const int replacement = kind == 2 ? 12 : 10;
        for (int i = 0; i < 4; ++i)
            if (flags & (1 << i)) q[static_cast<size_t>(i)] = TPoint{kQuarterOffset[i].X, replacement + kQuarterOffset[i].Y};
        // Each frame moves 2 quarters (16 pixels) to the right, so frame 2 shifts every quarter by
        // 4.
        const int shift = 2 * WaterFrame(counter);
        for (TPoint& p : q) p.X += shift;
        DrawQuarters(board, x, y, q, size);
    } else if (tileId < kAnimatedTile + 150) {
        // Frames change every 6 ticks through 4 rows. Cell (6+2·group, 8+2·frame) is pixel
        // (48+16·group, 64+16·frame), which lies inside the columns that ComputeGroups checks.
        const int group = (tileId - kAnimatedTile) / 50;
        const int frame = FloorMod(FloorDiv(counter, 6), 4);
        DrawCell(board, x, y, TPoint{6 + 2 * group, 8 + 2 * frame}, size);
    } else if (tileId >= kAutoTile && tileId < kAutoTile + 600) {
        // The block origin is added to every quarter of the variant.
        const TPoint block = kAutoTileBlocks[(tileId - kAutoTile) / 50];
        TQuarters q = kAutoTileQuarters[static_cast<size_t>(tileId % 50)];
        for (TPoint& p : q) p = TPoint{block.X + p.X, block.Y + p.Y};
        DrawQuarters(board, x, y, q, size);
    } else if (tileId >= kLowerChipTile && tileId < kLowerChipTile + kChipsPerSet) {
        const int k = tileId - kLowerChipTile;
        // An empty chip on a transparent sheet is skipped entirely.
        if (sheet_.Transparent && LowerChipTransparent(k)) return;
        DrawCell(board, x, y, groupPos_[static_cast<size_t>(18 + k)], size);
    } else if (tileId >= kUpperChipTile && tileId < 20000) {
        const int k = UpperTileIndex(tileId);
        if (sheet_.Transparent && upperTransparent_[static_cast<size_t>(k)]) return;
        DrawCell(board, x, y, upperPos_[static_cast<size_t>(k)], size);
    }
}

}  // namespace lumina
