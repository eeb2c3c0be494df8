// Tests of map files: the map record, its size and layers, the generator settings and the current map.
#include "data/ChunkBytes.h"
#include "data/LD_Map.h"
#include "platform/AtomicFile.h"
#include "platform/Process.h"
#include "support/data/MapBuilder.h"
#include "support/process/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumina {
namespace {

// Writes the bytes as Map0001.lmu in a temporary folder and loads that file, so each test reads
// through LoadFromFile rather than from memory.
void LoadMapBytes(TLcfMap& map, const std::vector<uint8_t>& bytes)
{
    test::TTempDir dir;
    const std::string path = dir.File("Map0001.lmu");
    WriteFileAtomically(path, bytes);
    map.LoadFromFile(path);
}

// A map file made of the signature and the given record bytes.
std::vector<uint8_t> MapFile(const std::vector<uint8_t>& record)
{
    TMemoryStream stream;
    // The signature comes first as a BER string, and the record follows it directly.
    WriteBerString(stream, kMapSignature);
    stream.WriteBuffer(record);
    return stream.TakeBytes();
}

// A map record of the given size with the layer chunks holding `lowerBytes` and `upperBytes`.
std::vector<uint8_t> SizedRecord(int32_t width, int32_t height, const std::vector<uint8_t>& lowerBytes)
{
    TMemoryStream stream;
    // Chunk 2 holds the width and chunk 3 the height, each written with the true flag; chunk 71 is
    // the lower layer, written as its byte count followed by the bytes.
    WriteBerInteger(stream, 2);
    WriteBerInteger(stream, width, true);
    WriteBerInteger(stream, 3);
    WriteBerInteger(stream, height, true);
    WriteBerInteger(stream, 71);
    WriteBerInteger(stream, static_cast<int32_t>(lowerBytes.size()));
    stream.WriteBuffer(lowerBytes);
    // A zero chunk ID ends the record; MapFile(Hex("00")) below is a record holding nothing else.
    stream.WriteByte(0);
    return stream.TakeBytes();
}

// Writes each tile low byte first: 5000 becomes 0x88, 0x13.
std::vector<uint8_t> TileBytes(std::initializer_list<uint16_t> tiles)
{
    std::vector<uint8_t> bytes;
    for (uint16_t t : tiles) {
        bytes.push_back(static_cast<uint8_t>(t));
        bytes.push_back(static_cast<uint8_t>(t >> 8));
    }
    return bytes;
}

TEST(MapFile, FileNamesHaveAtLeastFourDigits)
{
    // Numbers are padded with zeros to four digits, and longer numbers are kept whole: 12345 stays
    // five digits.
    EXPECT_EQ(MapFileName(7), "Map0007.lmu");
    EXPECT_EQ(MapFileName(12345), "Map12345.lmu");
}

TEST(MapFile, TheSampleMapRoundTrips)
{
    // The round trip is checked against the sample's width, both layers, its five events, one
    // page's script and the wrap flags.
    const auto sample = SampleMap(30, 20, 5, 40);
    const std::vector<uint8_t> bytes = MapBytes(*sample);
    TLcfMap map;
    LoadMapBytes(map, bytes);
    EXPECT_EQ(map.Width, 30);
    EXPECT_THAT(map.LowerLayer.Tiles(), testing::ElementsAreArray(sample->LowerLayer.Tiles()));
    EXPECT_THAT(map.UpperLayer.Tiles(), testing::ElementsAreArray(sample->UpperLayer.Tiles()));
    EXPECT_EQ(map.MapEvents.Count(), 5);
    EXPECT_EQ(map.MapEvents.ByID(5).Pages.ByID(2).Script, sample->MapEvents.ByID(5).Pages.ByID(2).Script);
    EXPECT_TRUE(map.LowerLayer.WrapH);
    EXPECT_FALSE(map.LowerLayer.WrapV);
    // Saving the loaded map must give back exactly the bytes it was read from.
    EXPECT_EQ(MapBytes(map), bytes);
}

TEST(MapFile, LayersAreSizedAfterTheWholeRecordWhateverTheChunkOrder)
{
    // The layer chunk comes before the size chunks.
    const std::vector<uint8_t> tiles = TileBytes({5000, 1, 2, 3, 4, 5});
    TLcfMap map;
    // ReverseChunks puts the layer chunk ahead of the size chunks, so the loader must size the
    // layers only after reading the whole record.
    LoadMapBytes(map, MapFile(ReverseChunks(SizedRecord(3, 2, tiles))));
    EXPECT_EQ(map.LowerLayer.Width(), 3);
    EXPECT_EQ(map.LowerLayer.Height(), 2);
    EXPECT_THAT(map.LowerLayer.Tiles(), testing::ElementsAre(5000, 1, 2, 3, 4, 5));
    // The upper layer is missing from the record, yet it still gets 3 × 2 = 6 cells, all holding
    // the upper base tile.
    EXPECT_EQ(map.UpperLayer.Tiles().size(), 6u);
    EXPECT_EQ(map.UpperLayer.GetTile(2, 1), kUpperBaseTile);
}

TEST(MapFile, ALayerOfTheWrongLengthKeepsItsBaseTileAtTheRightSize)
{
    // A 3 × 2 layer needs 12 bytes; these cases give 6, 14 and 1, and each leaves all six cells at
    // the lower base tile.
    for (const std::vector<uint8_t>& tiles : {TileBytes({1, 2, 3}), TileBytes({1, 2, 3, 4, 5, 6, 7}), std::vector<uint8_t>{1}}) {
        TLcfMap map;
        LoadMapBytes(map, MapFile(SizedRecord(3, 2, tiles)));
        EXPECT_THAT(map.LowerLayer.Tiles(), testing::ElementsAreArray(std::vector<uint16_t>(6, kLowerBaseTile)));
    }
}

TEST(MapFile, TilesOutsideTheirLayersRangesBecomeTheBaseTile)
{
    const auto map = SampleMap(4, 1, 0, 0);
    // In the lower layer 3150, 5144 and 10000 fall outside the accepted tiles and 4599 is kept; in
    // the upper layer 9999, 10144 and 0 fall outside and 10143 is kept.
    map->LowerLayer.LoadTiles(4, 1, TileBytes({3150, 5144, 10000, 4599}));
    map->UpperLayer.LoadTiles(4, 1, TileBytes({9999, 10144, 0, 10143}));
    // Slot 5 gets an upper tile and slot 6 a lower tile, so each generator slot is checked against
    // the range of its own layer.
    map->GeneratorTiles[0] = 60000;
    map->GeneratorTiles[5] = 10005;
    map->GeneratorTiles[6] = 5000;
    map->GeneratorTiles[17] = 10001;
    TLcfMap read;
    LoadMapBytes(read, MapBytes(*map));
    EXPECT_THAT(read.LowerLayer.Tiles(), testing::ElementsAre(0, 0, 0, 4599));
    EXPECT_THAT(read.UpperLayer.Tiles(), testing::ElementsAre(10000, 10000, 10000, 10143));
    EXPECT_EQ(read.GeneratorTile(0), kLowerBaseTile);
    EXPECT_EQ(read.GeneratorTile(5), kLowerBaseTile);
    EXPECT_EQ(read.GeneratorTile(6), kUpperBaseTile);
    EXPECT_EQ(read.GeneratorTile(17), 10001);
    // Indices outside the slots, 18 and -1, read back as base tiles: 18 as the upper one and -1 as
    // the lower one.
    EXPECT_EQ(read.GeneratorTile(18), kUpperBaseTile);
    EXPECT_EQ(read.GeneratorTile(-1), kLowerBaseTile);
}

TEST(MapFile, ASizeOutsideTheLimitsFailsBeforeAnyLayerIsSized)
{
    const struct {
        int32_t Width, Height;
    } sizes[] = {{0, 15}, {20, 0}, {-1, 15}, {20, -2147483647 - 1}, {65536, 65536}, {2147483647, 2}, {1025, 1024}, {1048577, 1}};
    for (const auto& s : sizes) {
        TLcfMap map;
        // Width starts at 9 so that the checks after the failed load can show the map was cleared
        // back to 20 wide with 300 lower tiles.
        map.Width = 9;
        try {
            LoadMapBytes(map, MapFile(SizedRecord(s.Width, s.Height, {})));
            ADD_FAILURE() << s.Width << " x " << s.Height << " loaded";
        } catch (const EReadError& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr("Invalid map size")) << s.Width << " x " << s.Height;
        }
        // The failed load leaves the map cleared.
        EXPECT_EQ(map.Width, 20);
        EXPECT_EQ(map.LowerLayer.Tiles().size(), 300u);
    }
    TLcfMap largest;
    LoadMapBytes(largest, MapFile(SizedRecord(1024, 1024, {})));
    // 1024 × 1024 is the largest size accepted, and both layers are sized to it.
    EXPECT_EQ(largest.UpperLayer.Tiles().size(), size_t{1024} * 1024);
}

TEST(MapFile, ClearResetsEverythingTheNextMapMightNotHold)
{
    TLcfMap map;
    // These are the defaults of a new map; the second load below must bring every one of them
    // back.
    EXPECT_EQ(map.GeneratorRoomWidth, 4);
    EXPECT_EQ(map.GeneratorRoomHeight, 1);
    EXPECT_TRUE(map.GeneratorDecoration3);
    EXPECT_EQ(map.LowerLayer.Tiles().size(), 300u);
    LoadMapBytes(map, MapBytes(*SampleMap(25, 16, 3, 5)));
    EXPECT_NE(map.GeneratorTiles[3], 0);
    // A map file holding no generator blocks and no events: nothing of the map before survives.
    LoadMapBytes(map, MapFile(Hex("00")));
    for (int i = 0; i < kGeneratorTileCount; ++i)
        EXPECT_EQ(map.GeneratorTile(i), i < kGeneratorFirstUpperTile ? kLowerBaseTile : kUpperBaseTile) << i;
    EXPECT_EQ(map.Reserved60, (std::array<uint8_t, 36>{}));
    EXPECT_EQ(map.MapEvents.Count(), 0);
    EXPECT_EQ(map.Width, 20);
    EXPECT_EQ(map.LowerLayer.Width(), 20);
    EXPECT_FALSE(map.LowerLayer.WrapH);
    EXPECT_EQ(map.GeneratorMode, 0);
    EXPECT_EQ(map.MapSaveCount, 0);
}

TEST(MapFile, RoomHeightOneIsLeftOutAndReadsBackAsOne)
{
    TLcfMap map;
    // A room height of 1 is not written as chunk 50; any other value is.
    EXPECT_THAT(ChunkIds(map.SaveToBytes()), testing::Not(testing::Contains(50)));
    map.GeneratorRoomHeight = 2;
    EXPECT_THAT(ChunkIds(map.SaveToBytes()), testing::Contains(50));
    TLcfMap read;
    // SaveToBytes gives the record without the signature, so MapFile adds the signature before the
    // file is loaded.
    LoadMapBytes(read, MapFile(TLcfMap().SaveToBytes()));
    EXPECT_EQ(read.GeneratorRoomHeight, 1);
}

TEST(MapFile, AWrongSignatureIsInvalidData)
{
    std::vector<uint8_t> bytes = MapBytes(TLcfMap());
    // Byte 0 holds the length of the BER string, so byte 3 lies inside the signature text.
    bytes[3] = 'x';
    TLcfMap map;
    EXPECT_EQ(ReadErrorOf([&] { LoadMapBytes(map, bytes); }), "Dati invalidi.");
}

TEST(MapFile, AnEventListThatNeedsMoreThanItsChunkIsAReadError)
{
    const struct {
        const char* Name;
        const char* Events;
    } cases[] = {
        {"two events announced, one given", "51 03 02 01 00"},
        {"an event's name longer than the chunk", "51 05 01 01 01 09 41"},
        {"an event cut inside its ID", "51 02 01 81"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TLcfMap map;
        EXPECT_EQ(ReadErrorOf([&] { LoadMapBytes(map, MapFile(Hex(c.Events) + Hex("00"))); }), "Stream read error");
    }
}

TEST(MapFile, EveryTruncationFailsWithAMessage)
{
    const std::vector<uint8_t> whole = MapBytes(*SampleMap(6, 5, 3, 6));
    test::TTempDir dir;
    const std::string path = dir.File("Map0002.lmu");
    // Every prefix shorter than the whole file, down to an empty file, must fail with the same
    // message.
    for (size_t length = 0; length < whole.size(); ++length) {
        WriteFileAtomically(path, std::span(whole).first(length));
        TLcfMap map;
        try {
            map.LoadFromFile(path);
            ADD_FAILURE() << "a prefix of " << length << " bytes loaded";
        } catch (const EReadError& e) {
            EXPECT_STREQ(e.what(), "Stream read error") << length;
        }
    }
}

TEST(MapFile, LoadMapFileReadsTheCurrentMapAndSetsItsID)
{
    test::TTempDir dir;
    const TProcessValues saved = Process();
    Process().GameDir = dir.Path();
    // The file is written as map0012.LMU, not as MapFileName's Map0012.lmu, and LoadMapFile is
    // still expected to find it.
    WriteFileAtomically(dir.File("map0012.LMU"), MapBytes(*SampleMap(21, 17, 1, 2)));
    TLcfMap current;
    CurrentMap = &current;
    int prepared = 0;
    // Counts calls and checks the width inside the callback, so the test shows that graphics are
    // prepared once, after the map data has been read.
    current.PrepareGraphics = [&](TLcfMap& map) {
        ++prepared;
        EXPECT_EQ(map.Width, 21);
    };
    LoadMapFile(12);
    EXPECT_EQ(current.ID, 12);
    EXPECT_EQ(current.Height, 17);
    EXPECT_EQ(prepared, 1);
    // No file exists for map 13, so opening it throws.
    EXPECT_THROW(LoadMapFile(13), EFOpenError);
    // Resets the global current map and the saved process values so that later tests start from
    // the same state.
    CurrentMap = nullptr;
    Process() = saved;
}

TEST(MapLayer, ResizeKeepsTheOverlapAndGetTileWraps)
{
    TLcfMapLayer layer(kUpperBaseTile);
    layer.SetTile(0, 0, 10001);
    layer.SetTile(19, 0, 10002);
    layer.SetTile(3, 14, 10003);
    // Resizing to 10 × 30 keeps the overlapping cells (0, 0) and (3, 14); the tile at (19, 0) is
    // dropped because it lies outside the new width.
    layer.ResizeLayer(10, 30);
    EXPECT_EQ(layer.GetTile(0, 0), 10001);
    EXPECT_EQ(layer.GetTile(3, 14), 10003);
    EXPECT_EQ(layer.GetTile(9, 29), kUpperBaseTile);
    EXPECT_EQ(layer.GetTile(-1, 0), -1);
    layer.WrapH = true;
    layer.SetTile(9, 0, 10009);
    // With horizontal wrapping, column -1 reads the last column, 9; row 30 still reads -1 because
    // the layer does not wrap vertically.
    EXPECT_EQ(layer.GetTile(-1, 0), 10009);
    EXPECT_EQ(layer.GetTile(0, 30), -1);
    layer.SetTile(10, 0, 1);  // outside: ignored
    EXPECT_EQ(layer.GetTile(0, 0), 10001);
}

}  // namespace
}  // namespace lumina
