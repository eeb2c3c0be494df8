// Map layers: size, wrapping, stored tiles, and the autotile painting of borders, linked autotiles and
// water corners.
#include "data/GR_ChipSet.h"
#include "data/LD_Map.h"

#include <gtest/gtest.h>

namespace lumina {
namespace {

TEST(MapLayer, NewLayersAndResizing)
{
    TLcfMapLayer upper(10000);
    EXPECT_EQ(upper.Width(), 20);
    EXPECT_EQ(upper.Height(), 15);
    EXPECT_EQ(upper.GetTile(19, 14), 10000);

    TLcfMapLayer layer(0);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x) layer.SetTile(x, y, static_cast<uint16_t>(5000 + x + 20 * y));
    layer.ResizeLayer(10, 30);
    EXPECT_EQ(layer.GetTile(9, 14), 5000 + 9 + 20 * 14);
    EXPECT_EQ(layer.GetTile(0, 15), 0);
    EXPECT_EQ(layer.GetTile(9, 29), 0);
    EXPECT_EQ(layer.GetTile(10, 0), -1);
    layer.ResizeLayer(-5, 3);
    EXPECT_EQ(layer.Width(), 0);
    EXPECT_EQ(layer.GetTile(0, 0), -1);
    EXPECT_THROW(layer.ResizeLayer(100000, 100000), std::length_error);
    EXPECT_EQ(layer.Height(), 3) << "a refused size changes nothing";
    layer.ResetLayer();
    EXPECT_EQ(layer.Width(), 20);
    EXPECT_EQ(layer.GetTile(5, 5), 0);
}

TEST(MapLayer, WrappingOnlyAlongTheWrappingAxes)
{
    TLcfMapLayer layer(0);
    layer.ResizeLayer(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) layer.SetTile(x, y, static_cast<uint16_t>(10 * y + x));
    const struct {
        bool H, V;
        int X, Y, Tile;
    } cases[] = {
        {false, false, -1, 0, -1}, {true, false, -1, 0, 3},  {true, false, 4, 1, 10}, {true, false, -9, 2, 23},
        {true, false, 0, -1, -1},  {false, true, 0, -1, 20}, {false, true, 2, 7, 12}, {false, true, 4, 0, -1},
        {true, true, -1, -1, 23},  {true, true, 2147483647, -2147483647 - 1, 13},
    };
    for (const auto& c : cases) {
        layer.WrapH = c.H;
        layer.WrapV = c.V;
        EXPECT_EQ(layer.GetTile(c.X, c.Y), c.Tile) << c.H << c.V << " " << c.X << "," << c.Y;
    }
    layer.SetTile(-1, 0, 99);  // outside: ignored, even when wrapping
    EXPECT_EQ(layer.GetTile(3, 0), 3);
}

TEST(MapLayer, StoredTilesOnlyWhenTheSizeMatches)
{
    TLcfMapLayer layer(0);
    const std::vector<uint8_t> data{0x88, 0x13, 0x10, 0x27, 0x01, 0x00, 0xFF, 0xFF, 0xA0, 0x0F, 0x00, 0x00};
    layer.LoadTiles(3, 2, data);
    EXPECT_EQ(layer.GetTile(0, 0), 5000);
    EXPECT_EQ(layer.GetTile(1, 0), 10000);
    EXPECT_EQ(layer.GetTile(0, 1), 65535);
    EXPECT_EQ(layer.SaveTiles(), data);
    layer.LoadTiles(2, 2, data);  // 12 bytes for 4 tiles: the resized layer keeps its fill
    EXPECT_EQ(layer.Width(), 2);
    EXPECT_EQ(layer.GetTile(0, 0), 5000);
    TLcfMapLayer fresh(10000);
    fresh.LoadTiles(5, 1, data);
    EXPECT_EQ(fresh.GetTile(4, 0), 10000);
}

// A 7 × 7 layer of grass (chip 0) with `pen` painted over a rectangle.
TLcfMapLayer Painted(int pen, int left, int top, int width, int height, const TLcfChipSetGraphic* graphic = nullptr)
{
    TLcfMapLayer layer(0);
    layer.Graphic = graphic;
    layer.ResizeLayer(7, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) layer.SetTile(x, y, 5000);
    layer.Pen = static_cast<uint16_t>(pen);
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) layer.PutAutoTile(x, y);
    return layer;
}

TEST(AutoTilePainting, ABlockGetsItsBordersAndCorners)
{
    const TLcfMapLayer layer = Painted(4000, 2, 2, 3, 3);
    const int expected[3][3] = {{4034, 4020, 4036}, {4016, 4000, 4024}, {4040, 4028, 4038}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(layer.GetTile(2 + x, 2 + y), expected[y][x]) << x << "," << y;
    EXPECT_EQ(layer.GetTile(1, 1), 5000) << "chips stay as they are";

    // Taking a bite out of a corner turns the centre's corner into an inner corner.
    TLcfMapLayer bitten = Painted(4000, 2, 2, 3, 3);
    bitten.Pen = 5000;
    bitten.PutAutoTile(4, 4);
    EXPECT_EQ(bitten.GetTile(3, 3), 4000 + 4) << "SE corner";
    EXPECT_EQ(bitten.GetTile(4, 3), 4038) << "E and S";
    EXPECT_EQ(bitten.GetTile(3, 4), 4038) << "E and S";
}

TEST(AutoTilePainting, EdgesOfTheMapAreNoBorderAndTheIconCountsAsTheBase)
{
    TLcfMapLayer layer = Painted(4049, 0, 0, 1, 1);
    EXPECT_EQ(layer.GetTile(0, 0), 4000 + 38) << "borders E and S only, the icon painted as autotile 1";
    layer.UpdateAutoTile(0, 0, 0, 4049);
    EXPECT_EQ(layer.GetTile(0, 0), 4000) << "no bits recomputed: the base of the icon";
    layer.UpdateAutoTile(9, 9, 255, 4000);  // outside: nothing
}

TEST(AutoTilePainting, WrappingLayersSeeAcrossTheirEdges)
{
    for (bool wrap : {false, true}) {
        TLcfMapLayer layer(0);  // water everywhere
        layer.ResizeLayer(4, 4);
        layer.WrapH = wrap;
        layer.Pen = 4000;
        layer.PutAutoTile(0, 1);
        EXPECT_EQ(layer.GetTile(0, 1), wrap ? 4046 : 4045) << "the western neighbour is the last column, or none";
    }
}

TEST(AutoTilePainting, WaterKindsJoinAndMarkTheirCornersAgainstEachOther)
{
    // Deep water with one shallow cell in the middle: the shallow cell takes all four corner flags, the
    // deep cells around it none.
    TLcfMapLayer deep = Painted(2000, 1, 1, 5, 5);
    deep.Pen = 0;
    deep.PutAutoTile(3, 3);
    EXPECT_EQ(deep.GetTile(3, 3), 50 * 15);
    EXPECT_EQ(deep.GetTile(3, 2), 2000);
    EXPECT_EQ(deep.GetTile(2, 2), 2000);

    // Shallow water with an L of deep water: the shallow cell in the L's bend takes flag TL; each deep cell
    // takes the flags of the corners where both sides and the diagonal are shallow.
    TLcfMapLayer pool = Painted(0, 1, 1, 5, 5);
    pool.Pen = 2000;
    for (auto [x, y] : {std::pair{2, 2}, {3, 2}, {2, 3}}) pool.PutAutoTile(x, y);
    EXPECT_EQ(pool.GetTile(3, 3), 50 * 1);
    EXPECT_EQ(pool.GetTile(2, 2), 2000 + 50 * 1);
    EXPECT_EQ(pool.GetTile(3, 2), 2000 + 50 * (2 | 8));
    EXPECT_EQ(pool.GetTile(2, 3), 2000 + 50 * (4 | 8));
    EXPECT_EQ(pool.GetTile(1, 1), 34) << "the pool's corner against the grass";

    // Animated tiles join water.
    pool.Pen = 3000;
    pool.PutAutoTile(4, 4);
    EXPECT_EQ(pool.GetTile(4, 4), 3000);
    EXPECT_EQ(pool.GetTile(3, 4), 0);
}

}  // namespace
}  // namespace lumina
