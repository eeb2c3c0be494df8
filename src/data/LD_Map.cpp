// Map files: the map record, its layers with autotile painting, and the current map.
#include "data/LD_Map.h"

#include "data/GR_ChipSet.h"
#include "data/LD_MapTree.h"
#include "platform/AtomicFile.h"
#include "platform/FileIndex.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Random.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace lumina {

// Null until its owner sets it; LoadMapFile throws std::logic_error while it is null.
TLcfMap* CurrentMap = nullptr;

// ---- TLcfMapLayer ----

namespace {

// Neighbours in the order of their mask bits' use below: offset and the bit they set.
struct TNeighbour {
    // Offset from the cell being recomputed to this neighbour.
    int Dx, Dy;
    // Set in the cell's computed mask when this neighbour's group does not join the cell's group.
    uint8_t Bit;
    uint8_t Facing;  // the bits of that neighbour that face this cell
};
// Order NW, N, NE, W, E, SW, S, SE. Facing is the mirror of Bit: for the north neighbour it is S,
// SW and SE, the bits of its own mask that look back at this cell. PutAutoTile passes it as the
// mask, so a neighbour recomputes only the borders that this cell can change.
constexpr TNeighbour kNeighbours[8] = {
    {-1, -1, nbNW, nbSE}, {0, -1, nbN, nbS | nbSW | nbSE}, {1, -1, nbNE, nbSW}, {-1, 0, nbW, nbE | nbSE | nbNE},
    {1, 0, nbE, nbW | nbSW | nbNW}, {-1, 1, nbSW, nbNE}, {0, 1, nbS, nbN | nbNE | nbNW}, {1, 1, nbSE, nbNW},
};

// Gives 0..size−1 for negative v as well, because % truncates towards zero: with size 20, v = −1
// gives ((−1) + 20) % 20 = 19, and v = 25 gives (5 + 20) % 20 = 5. size must be positive, which
// CellIndex checks before calling it.
int64_t Wrap(int64_t v, int64_t size) { return ((v % size) + size) % size; }

}  // namespace

// BaseTile is set in the initializer, before ResetLayer fills the cells with it.
TLcfMapLayer::TLcfMapLayer(uint16_t baseTile) : BaseTile(baseTile) { ResetLayer(); }

// Zeroing the size and emptying the tiles first leaves nothing for ResizeLayer to keep, so no old
// tile survives the reset.
void TLcfMapLayer::ResetLayer()
{
    width_ = height_ = 0;
    tiles_.clear();
    ResizeLayer(kDefaultWidth, kDefaultHeight);
    FillLayer();
}

void TLcfMapLayer::FillLayer() { std::fill(tiles_.begin(), tiles_.end(), BaseTile); }

// A new grid filled with BaseTile takes the overlap row by row, because the row stride changes
// from width_ to width. For example, going from 20 × 15 to 10 × 20 keeps 10 × 15: row y copies
// tiles_[y·20 .. y·20+9] into resized[y·10 ..], and rows 15 to 19 stay BaseTile.
void TLcfMapLayer::ResizeLayer(int32_t width, int32_t height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // The product is taken in 64 bits so that two large sizes cannot overflow. The check comes
    // before the allocation, so 4097 × 4097 throws without allocating anything.
    if (int64_t{width} * height > kMaxCells) throw std::length_error("map layer too large");
    std::vector<uint16_t> resized(static_cast<size_t>(width) * static_cast<size_t>(height), BaseTile);
    const int32_t keepW = std::min(width, width_), keepH = std::min(height, height_);
    for (int32_t y = 0; y < keepH; ++y)
        std::copy_n(tiles_.begin() + static_cast<ptrdiff_t>(y) * width_, keepW,
                    resized.begin() + static_cast<ptrdiff_t>(y) * width);
    tiles_ = std::move(resized);
    width_ = width;
    height_ = height;
}

void TLcfMapLayer::LoadTiles(int32_t width, int32_t height, std::span<const uint8_t> data)
{
    ResizeLayer(width, height);
    // Two bytes per tile. On a mismatch the layer keeps whatever ResizeLayer left, and that
    // includes any overlapping old tiles.
    if (data.size() != tiles_.size() * 2) return;
    for (size_t i = 0; i < tiles_.size(); ++i)
        tiles_[i] = static_cast<uint16_t>(data[2 * i] | (data[2 * i + 1] << 8));
}

// The inverse of LoadTiles, low byte first: tile 10005 (0x2715) is written as 0x15, then 0x27.
std::vector<uint8_t> TLcfMapLayer::SaveTiles() const
{
    std::vector<uint8_t> out(tiles_.size() * 2);
    for (size_t i = 0; i < tiles_.size(); ++i) {
        out[2 * i] = static_cast<uint8_t>(tiles_[i]);
        out[2 * i + 1] = static_cast<uint8_t>(tiles_[i] >> 8);
    }
    return out;
}

// Only a coordinate that is out of range wraps, and only with its flag set and a non-empty size.
// On a 20-wide layer, x = −1 gives column 19 with WrapH and −1 without it.
int64_t TLcfMapLayer::CellIndex(int x, int y) const
{
    int64_t cx = x, cy = y;
    if ((cx < 0 || cx >= width_) && WrapH && width_ > 0) cx = Wrap(cx, width_);
    if ((cy < 0 || cy >= height_) && WrapV && height_ > 0) cy = Wrap(cy, height_);
    if (cx < 0 || cx >= width_ || cy < 0 || cy >= height_) return -1;
    return cy * width_ + cx;
}

// Returns int so that −1 ("outside") cannot be confused with any stored 16-bit ID.
int TLcfMapLayer::GetTile(int x, int y) const
{
    const int64_t i = CellIndex(x, y);
    return i < 0 ? -1 : tiles_[static_cast<size_t>(i)];
}

// Unlike GetTile this does not wrap: a coordinate outside the grid is ignored even on a wrapping
// layer.
void TLcfMapLayer::SetTile(int x, int y, uint16_t tileId)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    tiles_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = tileId;
}

void TLcfMapLayer::UpdateAutoTile(int x, int y, int mask, int current)
{
    // UpdateAutoTile wraps through CellIndex, so on a wrapping layer a cell past the edge updates
    // the cell it wraps to.
    const int64_t cell = CellIndex(x, y);
    if (cell < 0) return;
    // A variant of 49 is taken as variant 0 of the same block of 50 before the group and the old
    // mask are derived from it.
    if (current >= 0 && current < kLowerChipTile && current % 50 == 49) current -= 49;
    const int group = TileGroup(current);
    // Only IDs below kLowerChipTile carry a variant to keep bits from; any other ID starts from an
    // empty mask.
    const int oldMask = current < kLowerChipTile ? VariantToMask(current % 50) : 0;

    int groups[8];
    int computed = 0;
    // A neighbour counts as joined when its group is −1, equals this group, is linked to it by the
    // graphic, or when both groups are below 6. Any other neighbour sets its bit.
    for (int i = 0; i < 8; ++i) {
        const TNeighbour& n = kNeighbours[i];
        const int h = TileGroup(GetTile(x + n.Dx, y + n.Dy));
        groups[i] = h;
        const int linked = Graphic ? Graphic->LinkedGroup(h) : -1;
        const bool same = h == -1 || h == group || linked == group || (group < 6 && h < 6);
        if (!same) computed |= n.Bit;
    }
    // Bits inside mask come from the neighbours, the rest from the old variant. For example, with
    // the north neighbour's Facing (S | SW | SE) only those three borders are recomputed and the
    // other five stay as they were.
    const int newMask = (computed & mask) | (oldMask & ~mask & 0xFF);
    int tile = GroupBaseTile(group);
    // Only groups below 18 add a variant to their base tile; the other groups keep the base tile
    // alone.
    if (group < 18) tile += MaskToVariant(newMask);

    // For groups 0 and 1 a corner needs both sides to be group 2 and its diagonal border left
    // unset in newMask. For group 2 it needs both sides and the diagonal to be group 0 or 1.
    if (group >= 0 && group <= 2) {
        // Corners where water meets the other kind of water: water A and B against deep water, deep
        // water against A or B.
        auto other = [group](int h) { return group < 2 ? h == 2 : (h == 0 || h == 1); };
        // Finds the group recorded for the neighbour with that bit; every bit of a corner is in
        // kNeighbours, so the −1 fallback is not reached by the corners below.
        auto at = [&groups](uint8_t bit) {
            for (int i = 0; i < 8; ++i)
                if (kNeighbours[i].Bit == bit) return groups[i];
            return -1;
        };
        struct TCorner {
            uint8_t Vertical, Horizontal, Diagonal;
            int Flag;
        };
        constexpr TCorner corners[4] = {
            {nbN, nbW, nbNW, 1}, {nbN, nbE, nbNE, 2}, {nbS, nbW, nbSW, 4}, {nbS, nbE, nbSE, 8}};
        int flags = 0;
        for (const TCorner& c : corners) {
            const bool sides = other(at(c.Vertical)) && other(at(c.Horizontal));
            const bool diagonal = group < 2 ? !(newMask & c.Diagonal) : other(at(c.Diagonal));
            if (sides && diagonal) flags |= c.Flag;
        }
        // Each combination of corner flags selects its own block of 50 IDs: NE and SW (2 + 4 = 6)
        // add 300.
        tile += flags * 50;
    }
    // A computed ID outside 0..65535 leaves the cell unchanged, and so does an ID equal to the
    // stored one.
    if (tile != tiles_[static_cast<size_t>(cell)] && tile >= 0 && tile <= 0xFFFF)
        tiles_[static_cast<size_t>(cell)] = static_cast<uint16_t>(tile);
}

// The cell is recomputed first, with every bit and Pen as its ID, so the neighbours then see its
// new group. Each neighbour inside the layer then recomputes only its Facing bits from the tile it
// already holds.
void TLcfMapLayer::PutAutoTile(int x, int y)
{
    UpdateAutoTile(x, y, 0xFF, Pen);
    for (const TNeighbour& n : kNeighbours) {
        const int tile = GetTile(x + n.Dx, y + n.Dy);
        if (tile >= 0) UpdateAutoTile(x + n.Dx, y + n.Dy, n.Facing, tile);
    }
}

// ---- TLcfMap ----

namespace {

// The raw tiles of a layer chunk; their count is checked against the size once the record is read.
void ReadLayerBytes(TStream& stream, int32_t length, std::vector<uint8_t>& bytes)
{
    // The length is checked against what the stream still holds before the resize, so a bad length
    // cannot allocate more than the file provides; a negative length is refused as well.
    if (length < 0 || length > stream.Remaining()) throw EReadError();
    bytes.resize(static_cast<size_t>(length));
    stream.ReadBuffer(bytes.data(), bytes.size());
}

// Two bytes per tile of the layer as it is now; writing never fails here.
bool WriteLayerBytes(TStream& body, const TLcfMapLayer& layer)
{
    const std::vector<uint8_t> bytes = layer.SaveTiles();
    body.Write(bytes.data(), bytes.size());
    return true;
}

// A layer of the map's size: its tiles when the chunk held exactly that many, else its base tile; tiles
// that the layer may not hold become its base tile.
template <class Valid>
void FitLayer(TLcfMapLayer& layer, int32_t width, int32_t height, std::vector<uint8_t>& bytes, Valid valid)
{
    // Emptying the layer first means ResizeLayer keeps no old tiles, so a chunk of the wrong size
    // leaves only the base tile, not tiles left over from the previous map.
    layer.ResizeLayer(0, 0);
    layer.LoadTiles(width, height, bytes);
    layer.ReplaceInvalidTiles(valid);
    // Assigning an empty vector frees the buffer, which could hold up to two bytes per cell.
    bytes = {};
}

}  // namespace

// The wrap flags go back to false; LoadFileFromStream sets them again from ScrollType. Emptying
// the byte buffers makes a layer whose chunk is missing in the next file come out as base tile.
void TLcfMap::Clear()
{
    TLcfBaseMapUnit::Clear();
    LowerLayer.ResetLayer();
    UpperLayer.ResetLayer();
    LowerLayer.WrapH = LowerLayer.WrapV = UpperLayer.WrapH = UpperLayer.WrapV = false;
    lowerBytes_.clear();
    upperBytes_.clear();
}

const TCatalogLayout& TLcfMap::Layout() const
{
    using T = TLcfMap;
    // The second argument of each SetInteger and SetBoolean call is the default value; chunks
    // 43-47 fill the elements 0-4 of Reserved43. Chunks 71 and 72 are custom because their tiles
    // can only be fitted once Width and Height are known.
    static const TCatalogLayout layout{
        Chunk<&T::ChipSetID>(1).SetInteger(1),
        Chunk<&T::Width>(2).SetInteger(20),
        Chunk<&T::Height>(3).SetInteger(15),
        Chunk<&T::ScrollType>(11).SetBlock(),
        Chunk<&T::PanoramaEnabled>(31).SetBoolean(false),
        Chunk<&T::PanoramaName>(32).SetString(true),
        Chunk<&T::PanoramaHLoop>(33).SetBoolean(false),
        Chunk<&T::PanoramaVLoop>(34).SetBoolean(false),
        Chunk<&T::PanoramaHAuto>(35).SetBoolean(false),
        Chunk<&T::PanoramaHSpeed>(36).SetInteger(0),
        Chunk<&T::PanoramaVAuto>(37).SetBoolean(false),
        Chunk<&T::PanoramaVSpeed>(38).SetInteger(0),
        Chunk<&T::GeneratorEnabled>(40).SetBoolean(false),
        Chunk<&T::GeneratorMode>(41).SetInteger(0),
        Chunk<&T::Reserved42>(42).SetBoolean(false),
        Chunk<&T::Reserved43>(43).Element(0).SetInteger(0),
        Chunk<&T::Reserved43>(44).Element(1).SetInteger(0),
        Chunk<&T::Reserved43>(45).Element(2).SetInteger(0),
        Chunk<&T::Reserved43>(46).Element(3).SetInteger(0),
        Chunk<&T::Reserved43>(47).Element(4).SetInteger(0),
        Chunk<&T::GeneratorWiden>(48).SetInteger(0),
        Chunk<&T::GeneratorRoomWidth>(49).SetInteger(4),
        Chunk<&T::GeneratorRoomHeight>(50).SetInteger(1),
        Chunk<&T::GeneratorSolidBorder>(51).SetBoolean(true),
        Chunk<&T::GeneratorHighWalls>(52).SetBoolean(true),
        Chunk<&T::GeneratorVariant1>(53).SetBoolean(true),
        Chunk<&T::GeneratorVariant2>(54).SetBoolean(true),
        Chunk<&T::GeneratorDecoration2>(55).SetBoolean(true),
        Chunk<&T::GeneratorDecoration3>(56).SetBoolean(true),
        Chunk<&T::Reserved60>(60).SetBlock(),
        Chunk<&T::Reserved61>(61).SetBlock(),
        Chunk<&T::GeneratorTiles>(62).SetBlock(),
        CustomChunk<&T::LoadLowerLayer, &T::SaveLowerLayer>(71),
        CustomChunk<&T::LoadUpperLayer, &T::SaveUpperLayer>(72),
        Chunk<&T::MapEvents>(81).SetBlock(),
        Chunk<&T::MapSaveCount>(91).SetInteger(0),
    };
    return layout;
}

// Only keeps the bytes: the size chunks may still follow, and FitLayers applies them.
void TLcfMap::LoadLowerLayer(TStream& stream, int32_t length) { ReadLayerBytes(stream, length, lowerBytes_); }

bool TLcfMap::SaveLowerLayer(TStream& body) const { return WriteLayerBytes(body, LowerLayer); }

void TLcfMap::LoadUpperLayer(TStream& stream, int32_t length) { ReadLayerBytes(stream, length, upperBytes_); }

bool TLcfMap::SaveUpperLayer(TStream& body) const { return WriteLayerBytes(body, UpperLayer); }

// The size is checked before FitLayers allocates anything, so a layer never exceeds kMaxMapCells,
// a bound far below the layer's own kMaxCells. Any exception clears the map before it is rethrown,
// so no half-read record stays behind.
void TLcfMap::LoadFresh(TStream& stream)
{
    try {
        TLcfBaseMapUnit::LoadFresh(stream);
        if (Width < 1 || Height < 1 || int64_t{Width} * Height > kMaxMapCells)
            throw EReadError(fmt::format("Invalid map size {} x {} (at most {} tiles)", Width, Height, kMaxMapCells));
        FitLayers();
    } catch (...) {
        Clear();
        throw;
    }
}

// Generator tiles 0-5 must be lower tiles and 6-17 upper tiles; any other ID becomes its layer's
// base tile, just as the layers' tiles do.
void TLcfMap::FitLayers()
{
    FitLayer(LowerLayer, Width, Height, lowerBytes_, [](uint16_t id) { return IsLowerTile(id); });
    FitLayer(UpperLayer, Width, Height, upperBytes_, [](uint16_t id) { return IsUpperTile(id); });
    for (int i = 0; i < kGeneratorTileCount; ++i) {
        uint16_t& tile = GeneratorTiles[static_cast<size_t>(i)];
        if (i < kGeneratorFirstUpperTile ? !IsLowerTile(tile) : !IsUpperTile(tile))
            tile = i < kGeneratorFirstUpperTile ? kLowerBaseTile : kUpperBaseTile;
    }
}

// For example, index −1 gives kLowerBaseTile (0) and index 20 gives kUpperBaseTile (10000).
uint16_t TLcfMap::GeneratorTile(int index) const
{
    if (index >= 0 && index < kGeneratorTileCount) return GeneratorTiles[static_cast<size_t>(index)];
    return index < kGeneratorFirstUpperTile ? kLowerBaseTile : kUpperBaseTile;
}

// ---- random generator ----

namespace {

// The working grids of one run: `Plan` marks floor (0 none), `Paths` the corridors of style 1.
class TGenerator {
public:
    // The size is captured once, so the layer must not be resized during a run. plan_ starts empty
    // (0 everywhere), and paths_ is only filled by Rooms.
    TGenerator(const TLcfMap& map, TLcfMapLayer& layer) : map_(map), layer_(layer), w_(layer.Width()), h_(layer.Height())
    {
        plan_.assign(static_cast<size_t>(w_) * static_cast<size_t>(h_), 0);
    }

    void Upper(const TGeneratorPlaces& places);
    void Lower(const TGeneratorPlaces& places);

private:
    static constexpr int32_t kNoPath = -1;

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x); }
    // Cells off the grid read as empty and ignore writes, so the neighbour tests need no bounds
    // checks of their own.
    uint16_t Plan(int x, int y) const { return Inside(x, y) ? plan_[Index(x, y)] : 0; }
    void SetPlan(int x, int y, uint16_t value)
    {
        if (Inside(x, y)) plan_[Index(x, y)] = value;
    }
    uint16_t Tile(int index) const { return map_.GeneratorTile(index); }
    // Needs at least one cell per side, which GenerateLayer ensures; std::clamp with an upper
    // bound below 0 would be undefined.
    TPoint Clamped(TPoint p) const { return {std::clamp(p.X, 0, w_ - 1), std::clamp(p.Y, 0, h_ - 1)}; }
    void Paint(int x, int y, uint16_t tile)
    {
        // Going through Pen and PutAutoTile means a painted wall also updates the borders of its
        // eight neighbours.
        layer_.Pen = tile;
        layer_.PutAutoTile(x, y);
    }

    void MakePoints(const TGeneratorPlaces& places, bool withHero);
    void PlanBorder(uint16_t value);
    void Rooms();
    void Room(int x, int y, int32_t value);
    void Maze();
    void Worm(TPoint cell, int direction, int sx, int sy);
    void ConnectPoints();
    void Horizontal(int y, int x0, int x1, TPoint* continuation);
    void Vertical(int x, int y0, int y1);
    void Widen();
    void Walls();

    const TLcfMap& map_;
    TLcfMapLayer& layer_;
    const int w_, h_;
    std::vector<uint16_t> plan_;
    std::vector<int32_t> paths_;
    std::vector<TPoint> points_;
};

// The first row that may hold decorations or open floor: the top two rows stay free under high walls.
int FirstOpenRow(const TLcfMap& map) { return map.GeneratorHighWalls ? 2 : 1; }

void TGenerator::MakePoints(const TGeneratorPlaces& places, bool withHero)
{
    const size_t n = places.Events.size();
    // Events, plus one point per 100 of width + height, plus 5: a 20 × 15 map with 3 events has 3
    // + 0 + 5 = 8 points. The 5 extra ensure that slots n to n+3 exist for the hero and the
    // vehicles.
    const size_t count = n + static_cast<size_t>((int64_t{w_} + h_) / 100) + 5;
    points_.assign(count, TPoint{});
    for (size_t i = 0; i < n; ++i) {
        // Events on the outermost row or column are moved one cell inwards.
        TPoint p = Clamped(places.Events[i]);
        if (p.X == 0) p.X = 1;
        else if (p.X == w_ - 1) p.X = w_ - 2;
        if (p.Y == 0) p.Y = 1;
        else if (p.Y == h_ - 1) p.Y = h_ - 2;
        // Clamping again brings a 1-wide layer back into range: column 0 moves to 1, and the clamp
        // returns it to 0.
        points_[i] = Clamped(p);
    }
    for (size_t i = n; i < count; ++i) {
        const int x = 1 + RandomInt(w_ - 2);
        const int y = 2 + RandomInt(h_ - 3);
        points_[i] = Clamped({x, y});
    }
    // Vehicle kind k takes slot n+k and the hero slot n, overwriting the random points there.
    for (size_t kind = 1; kind <= 3; ++kind)
        if (places.Vehicles[kind - 1]) points_[n + kind] = Clamped(*places.Vehicles[kind - 1]);
    if (withHero && places.Hero) points_[n] = Clamped(*places.Hero);
    // Every slot is swapped with a slot chosen at random, so events, hero and vehicles end up in
    // no fixed order.
    for (size_t j = 0; j < count; ++j)
        std::swap(points_[j], points_[static_cast<size_t>(RandomInt(static_cast<int>(count)))]);
}

void TGenerator::Upper(const TGeneratorPlaces& places)
{
    MakePoints(places, false);
    layer_.FillLayer();
    const uint16_t base = layer_.BaseTile;
    // In style 3 the points are marked as occupied, so the occupancy tests below keep decorations
    // off them.
    if (map_.GeneratorMode == 3)
        for (const TPoint& p : points_) SetPlan(p.X, p.Y, 1);

    struct TDecoration {
        int First;  // its top-left tile; the other three follow
        int Chance;
        bool Enabled;
    };
    // Each decoration is four tiles from First (6, 10, 14) and is attempted when RandomInt(Chance)
    // draws 0; the first kind is always enabled.
    const TDecoration decorations[3] = {
        {6, 32, true}, {10, 64, map_.GeneratorDecoration2}, {14, 128, map_.GeneratorDecoration3}};
    // One flag for every attempt: a chance that comes up stays set until a test clears it.
    bool attempt = false;
    // The loops stop so that a 2 × 2 block never reaches the last column or the last row.
    for (int y = FirstOpenRow(map_); y <= h_ - 3; ++y)
        for (int x = 1; x <= w_ - 3; ++x)
            for (const TDecoration& d : decorations) {
                if (d.Enabled && RandomInt(d.Chance) == 0) attempt = true;
                // The first decoration tests its first three tiles against the cells one step on; the
                // second its last three.
                const int t = d.First == 10 ? d.First + 1 : d.First;
                // An occupied cell blocks every decoration. Its right, lower and lower-right
                // neighbours block one only when the tile being tested there is not the layer's
                // base tile.
                if (Plan(x, y) != 0) attempt = false;
                if (Tile(t) != base && Plan(x + 1, y) != 0) attempt = false;
                if (Tile(t + 1) != base && Plan(x, y + 1) != 0) attempt = false;
                if (Tile(t + 2) != base && Plan(x + 1, y + 1) != 0) attempt = false;
                if (!attempt) continue;
                const TPoint cells[4] = {{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}};
                for (int i = 0; i < 4; ++i) {
                    const uint16_t tile = Tile(d.First + i);
                    // SetTile, not autotile painting. Recording the tiles in the plan keeps later
                    // attempts from overlapping them.
                    layer_.SetTile(cells[i].X, cells[i].Y, tile);
                    SetPlan(cells[i].X, cells[i].Y, tile);
                }
            }
}

// Maze first marks the ring as floor so that worms stop at the edge, then clears it back to 0.
void TGenerator::PlanBorder(uint16_t value)
{
    for (int x = 0; x < w_; ++x) {
        SetPlan(x, 0, value);
        SetPlan(x, h_ - 1, value);
    }
    for (int y = 0; y < h_; ++y) {
        SetPlan(0, y, value);
        SetPlan(w_ - 1, y, value);
    }
}

// A rectangle around (x, y), grown on each side by a draw of RandomInt(2), clamped to the layer
// and marked with value. Width 4 and height 1 give halves 2 and 0: at (10, 5) with all draws 0
// that is columns 8 to 12 of row 5. 64-bit math keeps large room sizes from overflowing.
void TGenerator::Room(int x, int y, int32_t value)
{
    const int64_t halfW = map_.GeneratorRoomWidth / 2, halfH = map_.GeneratorRoomHeight / 2;
    const int64_t left = std::max<int64_t>(0, x - RandomInt(2) - halfW);
    const int64_t top = std::max<int64_t>(0, y - RandomInt(2) - halfH);
    const int64_t right = std::min<int64_t>(x + RandomInt(2) + halfW, w_ - 1);
    const int64_t bottom = std::min<int64_t>(y + RandomInt(2) + halfH, h_ - 1);
    for (int64_t cy = top; cy <= bottom; ++cy)
        for (int64_t cx = left; cx <= right; ++cx) paths_[Index(static_cast<int>(cx), static_cast<int>(cy))] = value;
}

void TGenerator::Rooms()
{
    // 32 bits, with an empty mark no path number can take, however many points there are.
    paths_.assign(plan_.size(), kNoPath);
    // When a corridor crosses a cell that another corridor already holds, a room is carved at the
    // crossing.
    auto step = [this](int x, int y, int32_t value) {
        const int32_t held = paths_[Index(x, y)];
        if (held != kNoPath && held != value) Room(x, y, value);
        paths_[Index(x, y)] = value;
    };
    // Each pair of consecutive points is joined by an L: along a's row up to b's column, then down
    // b's column. Neither leg marks b itself; the room carved at every point covers it.
    for (size_t j = 0; j + 1 < points_.size(); ++j) {
        const TPoint a = points_[j], b = points_[j + 1];
        const int32_t value = 30000 + static_cast<int32_t>(j);
        const int dx = b.X > a.X ? 1 : -1, dy = b.Y > a.Y ? 1 : -1;
        for (int x = a.X; x != b.X; x += dx) step(x, a.Y, value);
        for (int y = a.Y; y != b.Y; y += dy) step(b.X, y, value);
    }
    // Every marked cell, corridor or room, becomes floor (Tile 3).
    for (size_t i = 0; i < points_.size(); ++i) Room(points_[i].X, points_[i].Y, 30000 + static_cast<int32_t>(i));
    const uint16_t floor = Tile(3);
    for (size_t i = 0; i < plan_.size(); ++i)
        if (paths_[i] != kNoPath) plan_[i] = floor;
}

void TGenerator::Worm(TPoint cell, int direction, int sx, int sy)
{
    // Directions 0-3 are up, right, down, left; even moves use sy as their length and odd moves
    // use sx.
    static constexpr TPoint kSteps[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    const uint16_t floor = Tile(3);
    int back = (direction + 2) % 4;
    for (bool first = true;; first = false) {
        // Draws of 4-7 keep the starting direction, never the last move. A draw that would reverse
        // the last move turns one step clockwise instead.
        const int n = RandomInt(8);
        int move = n > 3 ? direction : n;
        if (move == back) move = (move + 1) % 4;
        back = (move + 2) % 4;
        // A worm whose first move is not its given direction leaves nothing behind.
        if (first && move != direction) return;
        const int length = move % 2 == 0 ? sy : sx;
        for (int i = 0; i < length; ++i) {
            // The layer's edge ends a worm too: with a floor tile of 0 nothing else would.
            if (!Inside(cell.X, cell.Y) || Plan(cell.X, cell.Y) != 0) return;
            SetPlan(cell.X, cell.Y, floor);
            cell = {cell.X + kSteps[move].X, cell.Y + kSteps[move].Y};
        }
    }
}

void TGenerator::Maze()
{
    const uint16_t floor = Tile(3);
    PlanBorder(floor);
    const int sx = 4;
    // For example, without widening and with high walls the vertical step is 8.
    const int sy = map_.GeneratorWiden != 0 ? (map_.GeneratorHighWalls ? 6 : 5) : (map_.GeneratorHighWalls ? 8 : 6);
    // Worms run right from column 1 and left from column (w−2)/4·4+1 on every sy-th row. They also
    // run down from row 1 and up from row (h−2)/4·4+1 on every fourth column: a 20 × 15 map starts
    // them at column 17 and row 13.
    for (int r = 1; r < h_ - 1; r += sy) {
        Worm({1, r}, 1, sx, sy);
        Worm({(w_ - 2) / 4 * 4 + 1, r}, 3, sx, sy);
    }
    for (int c = 1; c < w_ - 1; c += 4) {
        Worm({c, 1}, 2, sx, sy);
        Worm({c, (h_ - 2) / 4 * 4 + 1}, 0, sx, sy);
    }
    ConnectPoints();
    PlanBorder(0);
}

void TGenerator::Horizontal(int y, int x0, int x1, TPoint* continuation)
{
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) {
        SetPlan(x, y, Tile(3));
        // Each cell has a chance to become the start of the next corridor; the last cell picked
        // wins.
        if (continuation && RandomInt(16) == 15) *continuation = {x, y};
    }
}

void TGenerator::Vertical(int x, int y0, int y1)
{
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) SetPlan(x, y, Tile(3));
}

// Each point is joined to the next by an L that meets at (s.X, e.Y) or (e.X, s.Y). The other
// corner is used only when both coordinates differ and the draw allows it, and only that form
// never branches.
void TGenerator::ConnectPoints()
{
    if (points_.empty()) return;
    TPoint s = points_[0];
    for (size_t j = 0; j + 1 < points_.size(); ++j) {
        const TPoint e = points_[j + 1];
        const bool formB = s.X != e.X && s.Y != e.Y && RandomInt(2) > 0;
        TPoint next = e;
        if (!formB) {
            if (s.X >= e.X) {
                Horizontal(e.Y, e.X, s.X, &next);
                Vertical(s.X, s.Y, e.Y);
            } else {
                Horizontal(s.Y, s.X, e.X, &next);
                Vertical(e.X, s.Y, e.Y);
            }
        } else if (s.X >= e.X) {
            Horizontal(s.Y, e.X, s.X, nullptr);
            Vertical(e.X, s.Y, e.Y);
        } else {
            Horizontal(e.Y, s.X, e.X, nullptr);
            Vertical(s.X, s.Y, e.Y);
        }
        s = next;
    }
}

void TGenerator::Widen()
{
    // Each cell takes its right neighbour's value, then its lower neighbour's. Both reads hit
    // cells not yet written in that pass, so floor grows by exactly one cell to the left and up.
    // Row 0 and column 0 are never written.
    for (int y = 1; y < h_; ++y)
        for (int x = 1; x <= w_ - 2; ++x)
            if (const uint16_t v = Plan(x + 1, y); v != 0) SetPlan(x, y, v);
    for (int y = 1; y <= h_ - 2; ++y)
        for (int x = 1; x < w_; ++x)
            if (const uint16_t v = Plan(x, y + 1); v != 0) SetPlan(x, y, v);
}

void TGenerator::Walls()
{
    // Only the plan is read, never changed, so painted walls do not change the tests for the cells
    // that follow.
    const uint16_t floor = Tile(3), face = Tile(1), top = Tile(2);
    for (int y = 1; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            if (Plan(x, y) == 0) continue;
            uint16_t a = 0, b = 0;
            if (Plan(x, y - 1) != 0) a = 0;
            else a = y >= 2 && Plan(x, y - 2) != 0 ? floor : face;  // a one-row gap becomes floor
            // High walls put a top tile two rows above the floor when both rows above are empty.
            if (map_.GeneratorHighWalls && y >= 2 && Plan(x, y - 1) == 0 && Plan(x, y - 2) == 0) {
                b = top;
                if (y >= 3 && Plan(x, y - 3) != 0) a = b = floor;  // so does a two-row gap
            }
            if (a != 0) Paint(x, y - 1, a);
            if (b != 0) Paint(x, y - 2, b);
        }
}

void TGenerator::Lower(const TGeneratorPlaces& places)
{
    MakePoints(places, true);
    // Rock is stored with SetTile, so no borders are computed until the single painted tile below
    // replaces it.
    const uint16_t rock = Tile(0), floor = Tile(3);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) layer_.SetTile(x, y, rock);

    switch (map_.GeneratorMode) {
    case 1: Rooms(); break;
    case 2: Maze(); break;
    case 3:
        for (int y = FirstOpenRow(map_); y < h_; ++y)
            for (int x = 1; x < w_; ++x) SetPlan(x, y, floor);
        break;
    default: ConnectPoints(); break;
    }

    // Painting rock over rock, cell by cell, leaves every cell as rock among its own kind: what painting
    // one cell alone gives. That tile is computed once and filled in.
    TLcfMapLayer single(layer_.BaseTile);
    // On a 1 × 1 layer every neighbour is off the grid, and GetTile returns −1 for such cells,
    // which counts as joined.
    single.ResizeLayer(1, 1);
    single.Graphic = layer_.Graphic;
    single.Pen = rock;
    single.SetTile(0, 0, rock);
    single.PutAutoTile(0, 0);
    const uint16_t paintedRock = static_cast<uint16_t>(single.GetTile(0, 0));
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) layer_.SetTile(x, y, paintedRock);
    if (map_.GeneratorWiden != 0) Widen();
    for (const TPoint& p : points_)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx != 0 || dy != 0) SetPlan(p.X + dx, p.Y + dy, floor);
    // Clearing the border comes after the 3 × 3 floors, and the points themselves are set again
    // afterwards, so a hero or vehicle on the edge keeps its cell.
    if (map_.GeneratorSolidBorder) PlanBorder(0);
    for (const TPoint& p : points_) SetPlan(p.X, p.Y, floor);

    const uint16_t variant1 = map_.GeneratorVariant1 ? Tile(4) : floor;
    const uint16_t variant2 = map_.GeneratorVariant2 ? Tile(5) : floor;
    for (uint16_t& cell : plan_)
        if (cell == floor) {
            // Draws 1-3 pick the first variant and draw 4 the second; with a variant turned off,
            // its cells stay plain floor.
            const int n = RandomInt(16);
            if (n >= 1 && n <= 3) cell = variant1;
            else if (n == 4) cell = variant2;
        }
    // Painting the floor cell by cell leaves each cell with the borders its final neighbours give it (a
    // later cell recomputes the sides of its neighbours that face it), so the floor is placed first and
    // every cell recomputed once.
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (const uint16_t v = Plan(x, y); v != 0) layer_.SetTile(x, y, v);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) layer_.UpdateAutoTile(x, y, 0xFF, layer_.GetTile(x, y));
    Walls();
}

}  // namespace

// Empty layers are skipped, which keeps Clamped and the w_−1 bounds valid.
void TLcfMap::GenerateLayer(bool upper, const TGeneratorPlaces& places)
{
    TLcfMapLayer& layer = upper ? UpperLayer : LowerLayer;
    if (layer.Width() < 1 || layer.Height() < 1) return;
    TGenerator generator(*this, layer);
    if (upper) generator.Upper(places);
    else generator.Lower(places);
}

void TLcfMap::LoadFromFile(const std::string& path)
{
    // Clearing first means nothing from the previous map survives a failed read.
    Clear();
    TMemoryStream stream;
    stream.LoadFromFile(path);
    LoadFileFromStream(stream);
    if (PrepareGraphics) PrepareGraphics(*this);
}

void TLcfMap::PrepareCharSets()
{
    // Marking comes before acquiring so that only sheets no page names any more are released;
    // releasing earlier could drop sheets still in use.
    CharSetGraphic.MarkAllUnused();
    for (const TLcfEventItem& event : MapEvents)
        for (const TLcfEventPageItem& page : event.Pages) CharSetGraphic.AcquireSheet(page.CharSetName);
    CharSetGraphic.ReleaseUnused();
}

void TLcfMap::LoadFileFromStream(TStream& stream)
{
    ReadSignature(stream, kMapSignature);
    LoadFromStream(stream);
    // Wrapping is set after the record is read, since ScrollType comes from it: stBoth (3) sets
    // both flags.
    const bool wrapH = ScrollType == stHorizontal || ScrollType == stBoth;
    const bool wrapV = ScrollType == stVertical || ScrollType == stBoth;
    LowerLayer.WrapH = UpperLayer.WrapH = wrapH;
    LowerLayer.WrapV = UpperLayer.WrapV = wrapV;
}

void TLcfMap::SaveFileToStream(TStream& stream) const
{
    WriteBerString(stream, kMapSignature);
    SaveToStream(stream);
}

void TLcfMap::SaveToFile(const std::string& path) const
{
    // The whole file is built in memory first, so an exception while writing the record leaves the
    // old file untouched.
    TMemoryStream stream;
    SaveFileToStream(stream);
    WriteFileAtomically(path, stream.Bytes());
}

std::string MapFileName(int32_t id) { return fmt::format("Map{:04d}.lmu", id); }

void LoadMapFile(int32_t id)
{
    if (!CurrentMap) throw std::logic_error("LD_Map: no current map");
    // The ID is set only after a successful load, so a read that throws leaves it unchanged.
    CurrentMap->LoadFromFile(GameFilePath(Process().GameDir, MapFileName(id), Process().CodePage));
    CurrentMap->SetID(id);
}

}  // namespace lumina
