// Tile groups and the tile-set record: its initial state, which blocks are written, accessors, and the
// tile-set list in the database.
#include "data/ChunkBytes.h"
#include "data/DataBaseObj.h"
#include "data/LD_ChipSet.h"
#include "support/data/DatabaseBuilder.h"

#include <gtest/gtest.h>

namespace lumina {
namespace {

// Worked from the cases: 4599 is group 6 + (4599 − 4000) / 50 = 17, and from 5000 each tile is its
// own group, so 5143 is 18 + 143 = 161 and 5144 is already past the last lower chip.
TEST(TileGroups, GroupsAndTheirBaseTiles)
{
    const struct {
        int Tile, Group;
    } cases[] = {
        {0, 0},       {999, 0},     {1000, 1},    {2999, 2},    {3000, 3},    {3049, 3},   {3050, 4},
        {3100, 5},    {4000, 6},    {4049, 6},    {4050, 7},    {4599, 17},   {5000, 18},  {5143, 161},
        {5144, 162},  {-1, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(TileGroup(c.Tile), c.Group) << c.Tile;
    const struct {
        int Group, Tile;
    } bases[] = {{0, 0}, {2, 2000}, {3, 3000}, {5, 3100}, {6, 4000}, {17, 4550}, {18, 5000}, {161, 5143}};
    for (const auto& b : bases) {
        EXPECT_EQ(GroupBaseTile(b.Group), b.Tile) << b.Group;
        // GroupBaseTile is checked as the inverse of TileGroup at each group's first tile.
        EXPECT_EQ(TileGroup(GroupBaseTile(b.Group)), b.Group);
    }
    EXPECT_EQ(UpperTileIndex(10000), 0);
    EXPECT_EQ(UpperTileIndex(10143), 143);
    // The upper index is clamped to 0..143: 10500 gives 143, and 9000, below the upper range,
    // gives 0.
    EXPECT_EQ(UpperTileIndex(10500), 143);
    EXPECT_EQ(UpperTileIndex(9000), 0);
}

TEST(LcfChipSetItem, InitialStateWritesNothingButTheEnd)
{
    TLcfChipSetItem item(1);
    EXPECT_EQ(item.GroupTerrain(0), 1);
    EXPECT_EQ(item.GroupLowerFlags(161), 15);
    EXPECT_EQ(item.ChipUpperFlags(0), 31);
    EXPECT_EQ(item.ChipUpperFlags(143), 15);
    // Every block equals its initial state, so the end byte alone is written.
    EXPECT_EQ(item.SaveToBytes(), Hex("00"));
    // Entry 0 of the upper flags is not compared: changing it alone writes nothing.
    item.UpperFlags[0] = 15;
    EXPECT_EQ(item.SaveToBytes(), Hex("00"));
}

TEST(LcfChipSetItem, EachBlockIsWrittenWhenOneEntryDiffers)
{
    TLcfChipSetItem item(1);
    item.Name = "World";
    item.GraphicName = "Outside";
    item.Terrain[161] = 7;
    item.LowerFlags[3] = 0;
    item.UpperFlags[143] = 64;
    item.WaterAnimType = 1;
    item.AnimSpeed = 1;
    const std::vector<uint8_t> bytes = item.SaveToBytes();
    // One differing entry is enough to write a whole block, and chunks come out in ascending id
    // order.
    EXPECT_EQ(ChunkIds(bytes), (std::vector<int32_t>{1, 2, 3, 4, 5, 11, 12}));
    EXPECT_EQ(RoundTrip(item), bytes);

    TLcfChipSetItem read(1);
    LoadBytes(read, ReverseChunks(bytes));
    EXPECT_EQ(read.GraphicName, "Outside");
    EXPECT_EQ(read.Terrain, item.Terrain);
    EXPECT_EQ(read.LowerFlags, item.LowerFlags);
    EXPECT_EQ(read.UpperFlags, item.UpperFlags);
    // Tile 5143 reads group 161's terrain, tile 3000 group 3's lower flags, and tile 10200 the
    // clamped upper chip 143.
    EXPECT_EQ(read.TileTerrain(5143), 7);
    EXPECT_EQ(read.TileLowerFlags(3000), 0);
    EXPECT_EQ(read.TileUpperFlags(10200), 64);
}

TEST(LcfChipSetItem, BlocksOfAnotherLengthAreSkipped)
{
    TLcfChipSetItem item(1);
    // A terrain block of 4 bytes and a lower-flags block of 161: both ignored; the name after them reads.
    std::vector<uint8_t> bytes = Hex("03 04 05 00 05 00  04 81 21");
    // The 161 zero bytes are the lower-flags block's body, matching the length written just before
    // it.
    bytes.resize(bytes.size() + 161, 0);
    const std::vector<uint8_t> tail = Hex("0B 01 01  00");
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    LoadBytes(item, bytes);
    EXPECT_EQ(item.GroupTerrain(0), 1);
    EXPECT_EQ(item.GroupLowerFlags(0), 15);
    // The chunk after the skipped blocks still reads, so each skip consumed exactly its declared
    // length.
    EXPECT_EQ(item.WaterAnimType, 1);
}

TEST(LcfChipSetItem, AccessorsOutsideTheirRangesGiveZero)
{
    TLcfChipSetItem item(1);
    for (int group : {-1, 162, 100000}) {
        EXPECT_EQ(item.GroupTerrain(group), 0);
        EXPECT_EQ(item.GroupLowerFlags(group), 0);
    }
    EXPECT_EQ(item.ChipUpperFlags(144), 0);
    EXPECT_EQ(item.ChipUpperFlags(-1), 0);
    EXPECT_EQ(item.TileLowerFlags(-1), 0);
    // Tile 9999 falls in group 18 + 4999 = 5017, far past 161.
    EXPECT_EQ(item.TileLowerFlags(9999), 0) << "no chip past the 144th";
}

TEST(LcfChipSet, TheDatabaseReadsSection20)
{
    TDatabaseBuilder builder;
    TLcfChipSetItem& first = builder.Database().ChipSets().ByID(1);
    first.GraphicName = "World";
    TLcfChipSetItem& third = builder.Database().ChipSets().Add(3);
    third.LowerFlags[18] = 0;

    TDADIVEZIVTE database;
    // The constructor publishes LcfChipSet before any load, so lookups through the global after
    // LoadFromStream reach this database.
    ASSERT_EQ(LcfChipSet, &database.ChipSets());
    TMemoryStream stream(builder.Bytes());
    database.LoadFromStream(stream);
    EXPECT_EQ(LcfChipSet->ByID(1).GraphicName, "World");
    EXPECT_EQ(LcfChipSet->ByID(3).TileLowerFlags(5000), 0);
    try {
        // Ids 1 and 3 exist but 2 does not; a strict lookup raises std::runtime_error rather than
        // returning a default.
        LcfChipSet->ByID(2);
        ADD_FAILURE() << "tile set 2 exists";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Oggetto invalido.");
    }
}

}  // namespace
}  // namespace lumina
