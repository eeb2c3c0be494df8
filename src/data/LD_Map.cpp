// Map files: the map record, its layers and the current map.
#include "data/LD_Map.h"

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
