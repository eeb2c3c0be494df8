// Map files: the map record, its layers and the current map.
#include "data/LD_Map.h"

#include "data/LD_MapTree.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace lumina {

TLcfMap* CurrentMap = nullptr;

// ---- TLcfMapLayer ----

void TLcfMapLayer::ResetLayer()
{
    Width = 20;
    Height = 15;
    Tiles.assign(static_cast<size_t>(Width) * static_cast<size_t>(Height), BaseTile);
}

void TLcfMapLayer::ResizeLayer(int32_t width, int32_t height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (int64_t{width} * height > kMaxMapCells) throw std::length_error("map layer too large");
    std::vector<uint16_t> tiles(static_cast<size_t>(width) * static_cast<size_t>(height), BaseTile);
    const int32_t w = std::min(width, Width), h = std::min(height, Height);
    for (int32_t y = 0; y < h; ++y)
        std::copy_n(Tiles.begin() + static_cast<std::ptrdiff_t>(y) * Width, w,
                    tiles.begin() + static_cast<std::ptrdiff_t>(y) * width);
    Tiles = std::move(tiles);
    Width = width;
    Height = height;
}

int32_t TLcfMapLayer::GetTile(int32_t x, int32_t y) const
{
    if (WrapH && Width > 0) x = ((x % Width) + Width) % Width;
    if (WrapV && Height > 0) y = ((y % Height) + Height) % Height;
    if (x < 0 || y < 0 || x >= Width || y >= Height) return -1;
    return Tiles[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)];
}

void TLcfMapLayer::SetTile(int32_t x, int32_t y, uint16_t id)
{
    if (x < 0 || y < 0 || x >= Width || y >= Height) return;
    Tiles[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)] = id;
}

// ---- TLcfMap ----

namespace {

// The raw tiles of a layer chunk; their count is checked against the size once the record is read.
void ReadLayerBytes(TStream& stream, int32_t length, TLcfMapLayer& layer, int32_t& bytes)
{
    layer.Tiles.resize(static_cast<size_t>(length) / 2);
    stream.ReadBuffer(layer.Tiles.data(), layer.Tiles.size() * 2);
    bytes = length;
}

bool WriteLayerBytes(TStream& body, const TLcfMapLayer& layer)
{
    body.Write(layer.Tiles.data(), layer.Tiles.size() * 2);
    return true;
}

// A layer of the map's size: its tiles when the chunk held exactly that many, else its base tile.
template <class Valid>
void FitLayer(TLcfMapLayer& layer, int32_t width, int32_t height, int32_t bytes, Valid valid)
{
    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    layer.Width = width;
    layer.Height = height;
    if (bytes < 0 || static_cast<size_t>(bytes) != cells * 2) {
        layer.Tiles.assign(cells, layer.BaseTile);
        return;
    }
    const uint16_t base = layer.BaseTile;
    for (uint16_t& tile : layer.Tiles) tile = valid(tile) ? tile : base;
}

}  // namespace

void TLcfMap::Clear()
{
    TLcfBaseMapUnit::Clear();
    LowerLayer.ResetLayer();
    UpperLayer.ResetLayer();
    LowerLayer.WrapH = LowerLayer.WrapV = UpperLayer.WrapH = UpperLayer.WrapV = false;
    lowerBytes_ = upperBytes_ = -1;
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

void TLcfMap::LoadLowerLayer(TStream& stream, int32_t length) { ReadLayerBytes(stream, length, LowerLayer, lowerBytes_); }

bool TLcfMap::SaveLowerLayer(TStream& body) const { return WriteLayerBytes(body, LowerLayer); }

void TLcfMap::LoadUpperLayer(TStream& stream, int32_t length) { ReadLayerBytes(stream, length, UpperLayer, upperBytes_); }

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
    const std::string& dir = Process().GameDir;
    const std::string name = MapFileName(id);
    const std::string found = FindEntryNoCase(dir, name);
    CurrentMap->LoadFromFile(dir + (found.empty() ? name : found));
    CurrentMap->SetID(id);
}

}  // namespace lumina
