// Map files: the map record, its layers with autotile painting, and the current map.
#include "data/LD_Map.h"

#include "data/GR_ChipSet.h"
#include "data/LD_MapTree.h"
#include "platform/AtomicFile.h"
#include "platform/FileIndex.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace lumina {

TLcfMap* CurrentMap = nullptr;

// ---- TLcfMapLayer ----

namespace {

// Neighbours in the order of their mask bits' use below: offset and the bit they set.
struct TNeighbour {
    int Dx, Dy;
    uint8_t Bit;
    uint8_t Facing;  // the bits of that neighbour that face this cell
};
constexpr TNeighbour kNeighbours[8] = {
    {-1, -1, nbNW, nbSE}, {0, -1, nbN, nbS | nbSW | nbSE}, {1, -1, nbNE, nbSW}, {-1, 0, nbW, nbE | nbSE | nbNE},
    {1, 0, nbE, nbW | nbSW | nbNW}, {-1, 1, nbSW, nbNE}, {0, 1, nbS, nbN | nbNE | nbNW}, {1, 1, nbSE, nbNW},
};

int64_t Wrap(int64_t v, int64_t size) { return ((v % size) + size) % size; }

}  // namespace

TLcfMapLayer::TLcfMapLayer(uint16_t baseTile) : BaseTile(baseTile) { ResetLayer(); }

void TLcfMapLayer::ResetLayer()
{
    width_ = height_ = 0;
    tiles_.clear();
    ResizeLayer(kDefaultWidth, kDefaultHeight);
    FillLayer();
}

void TLcfMapLayer::FillLayer() { std::fill(tiles_.begin(), tiles_.end(), BaseTile); }

void TLcfMapLayer::ResizeLayer(int32_t width, int32_t height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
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
    if (data.size() != tiles_.size() * 2) return;
    for (size_t i = 0; i < tiles_.size(); ++i)
        tiles_[i] = static_cast<uint16_t>(data[2 * i] | (data[2 * i + 1] << 8));
}

std::vector<uint8_t> TLcfMapLayer::SaveTiles() const
{
    std::vector<uint8_t> out(tiles_.size() * 2);
    for (size_t i = 0; i < tiles_.size(); ++i) {
        out[2 * i] = static_cast<uint8_t>(tiles_[i]);
        out[2 * i + 1] = static_cast<uint8_t>(tiles_[i] >> 8);
    }
    return out;
}

int64_t TLcfMapLayer::CellIndex(int x, int y) const
{
    int64_t cx = x, cy = y;
    if ((cx < 0 || cx >= width_) && WrapH && width_ > 0) cx = Wrap(cx, width_);
    if ((cy < 0 || cy >= height_) && WrapV && height_ > 0) cy = Wrap(cy, height_);
    if (cx < 0 || cx >= width_ || cy < 0 || cy >= height_) return -1;
    return cy * width_ + cx;
}

int TLcfMapLayer::GetTile(int x, int y) const
{
    const int64_t i = CellIndex(x, y);
    return i < 0 ? -1 : tiles_[static_cast<size_t>(i)];
}

void TLcfMapLayer::SetTile(int x, int y, uint16_t tileId)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    tiles_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = tileId;
}

void TLcfMapLayer::UpdateAutoTile(int x, int y, int mask, int current)
{
    const int64_t cell = CellIndex(x, y);
    if (cell < 0) return;
    if (current >= 0 && current < kLowerChipTile && current % 50 == 49) current -= 49;
    const int group = TileGroup(current);
    const int oldMask = current < kLowerChipTile ? VariantToMask(current % 50) : 0;

    int groups[8];
    int computed = 0;
    for (int i = 0; i < 8; ++i) {
        const TNeighbour& n = kNeighbours[i];
        const int h = TileGroup(GetTile(x + n.Dx, y + n.Dy));
        groups[i] = h;
        const int linked = Graphic ? Graphic->LinkedGroup(h) : -1;
        const bool same = h == -1 || h == group || linked == group || (group < 6 && h < 6);
        if (!same) computed |= n.Bit;
    }
    const int newMask = (computed & mask) | (oldMask & ~mask & 0xFF);
    int tile = GroupBaseTile(group);
    if (group < 18) tile += MaskToVariant(newMask);

    if (group >= 0 && group <= 2) {
        // Corners where water meets the other kind of water: water A and B against deep water, deep
        // water against A or B.
        auto other = [group](int h) { return group < 2 ? h == 2 : (h == 0 || h == 1); };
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
        tile += flags * 50;
    }
    if (tile != tiles_[static_cast<size_t>(cell)] && tile >= 0 && tile <= 0xFFFF)
        tiles_[static_cast<size_t>(cell)] = static_cast<uint16_t>(tile);
}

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
    if (length < 0 || length > stream.Remaining()) throw EReadError();
    bytes.resize(static_cast<size_t>(length));
    stream.ReadBuffer(bytes.data(), bytes.size());
}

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
    layer.ResizeLayer(0, 0);
    layer.LoadTiles(width, height, bytes);
    layer.ReplaceInvalidTiles(valid);
    bytes = {};
}

}  // namespace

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

void TLcfMap::LoadLowerLayer(TStream& stream, int32_t length) { ReadLayerBytes(stream, length, lowerBytes_); }

bool TLcfMap::SaveLowerLayer(TStream& body) const { return WriteLayerBytes(body, LowerLayer); }

void TLcfMap::LoadUpperLayer(TStream& stream, int32_t length) { ReadLayerBytes(stream, length, upperBytes_); }

bool TLcfMap::SaveUpperLayer(TStream& body) const { return WriteLayerBytes(body, UpperLayer); }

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

uint16_t TLcfMap::GeneratorTile(int index) const
{
    if (index >= 0 && index < kGeneratorTileCount) return GeneratorTiles[static_cast<size_t>(index)];
    return index < kGeneratorFirstUpperTile ? kLowerBaseTile : kUpperBaseTile;
}

void TLcfMap::LoadFromFile(const std::string& path)
{
    Clear();
    TMemoryStream stream;
    stream.LoadFromFile(path);
    LoadFileFromStream(stream);
    if (PrepareGraphics) PrepareGraphics(*this);
}

void TLcfMap::PrepareCharSets()
{
    CharSetGraphic.MarkAllUnused();
    for (const TLcfEventItem& event : MapEvents)
        for (const TLcfEventPageItem& page : event.Pages) CharSetGraphic.AcquireSheet(page.CharSetName);
    CharSetGraphic.ReleaseUnused();
}

void TLcfMap::LoadFileFromStream(TStream& stream)
{
    ReadSignature(stream, kMapSignature);
    LoadFromStream(stream);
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
    TMemoryStream stream;
    SaveFileToStream(stream);
    WriteFileAtomically(path, stream.Bytes());
}

std::string MapFileName(int32_t id) { return fmt::format("Map{:04d}.lmu", id); }

void LoadMapFile(int32_t id)
{
    if (!CurrentMap) throw std::logic_error("LD_Map: no current map");
    CurrentMap->LoadFromFile(GameFilePath(Process().GameDir, MapFileName(id), Process().CodePage));
    CurrentMap->SetID(id);
}

}  // namespace lumina
