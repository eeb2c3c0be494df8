// Tile drawing from a generated tile-set sheet whose quarters name themselves: the facts computed at load,
// autotile and water composition, animation frames, chips, sizes and opacity, and a golden map.
#include "data/GR_ChipSet.h"
#include "data/LD_Map.h"
#include "platform/Assertion.h"
#include "support/golden/Golden.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/GameFolders.h"

#include <gtest/gtest.h>

namespace lumina {
namespace {

using TQuarters = std::array<TPoint, 4>;
constexpr uint16_t kSentinel = 0x1234;

class ChipSetGraphic : public testing::Test {
protected:
    void SetUp() override { test::SelectTestTileSet(game, item, graphic); }
    // The four quarters a tile shows, read from the code pixels of a board it was drawn on.
    TQuarters Quarters(int tileId, int counter = 0)
    {
        TDuvizaBoard board(16, 16);
        graphic.DrawTile(board, 0, 0, tileId, counter);
        const TDuvizaSheet& sheet = graphic.Sheet();
        return {test::ReadQuarterCode(board, 0, 0, sheet), test::ReadQuarterCode(board, 8, 0, sheet),
                test::ReadQuarterCode(board, 0, 8, sheet), test::ReadQuarterCode(board, 8, 8, sheet)};
    }

    static TQuarters Cell(int x, int y) { return {TPoint{x, y}, TPoint{x + 1, y}, TPoint{x, y + 1}, TPoint{x + 1, y + 1}}; }

    test::TGameFolders folders;
    const test::TTempDir& game = folders.Game();
    TLcfChipSetItem item{1};
    TLcfChipSetGraphic graphic;
};

std::string Show(const TQuarters& q)
{
    std::string s;
    for (const TPoint& p : q) s += "(" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")";
    return s;
}

TEST_F(ChipSetGraphic, FactsComputedWhenTheSheetLoads)
{
    for (int tile : {0, 1000, 2000, 3000, 3050, 4000, 4549, 5000, 5142}) EXPECT_TRUE(graphic.IsOpaqueTile(tile)) << tile;
    for (int tile : {3100, 4550, 5005, 5143, 5144, 9999, 100000, 200000}) EXPECT_FALSE(graphic.IsOpaqueTile(tile)) << tile;
    EXPECT_EQ(graphic.LinkedGroup(7), 6) << "autotile 2's link cell is autotile 1's icon";
    for (int group : {0, 3, 6, 8, 17, 18, -1}) EXPECT_EQ(graphic.LinkedGroup(group), -1) << group;
    EXPECT_TRUE(graphic.LowerChipTransparent(143));
    EXPECT_FALSE(graphic.LowerChipTransparent(5));
    EXPECT_TRUE(graphic.UpperChipTransparent(0));
    EXPECT_FALSE(graphic.UpperChipTransparent(1));
}

TEST_F(ChipSetGraphic, AutotileQuartersFollowTheirBorders)
{
    const struct {
        int Variant;
        TQuarters Relative;  // to the block
    } cases[] = {
        {0, Cell(2, 4)},                                               // no border: the interior cell
        {15, Cell(4, 0)},                                              // four corners: the inner-corner quarters
        {5, {TPoint{4, 0}, TPoint{3, 4}, TPoint{2, 5}, TPoint{5, 1}}},  // NW and SE corners
        {19, {TPoint{0, 4}, TPoint{5, 0}, TPoint{0, 5}, TPoint{5, 1}}}, // W border, NE and SE corners
        {20, Cell(2, 2)},                                              // N border
        {32, {TPoint{0, 4}, TPoint{5, 4}, TPoint{0, 5}, TPoint{5, 5}}}, // W and E borders
        {33, {TPoint{2, 2}, TPoint{3, 2}, TPoint{2, 7}, TPoint{3, 7}}}, // N and S borders
        {35, {TPoint{0, 2}, TPoint{1, 2}, TPoint{0, 3}, TPoint{5, 1}}}, // W, N and the SE corner
        {44, {TPoint{0, 6}, TPoint{5, 6}, TPoint{0, 7}, TPoint{5, 7}}}, // W, E and S
        {46, {TPoint{0, 2}, TPoint{5, 2}, TPoint{0, 7}, TPoint{5, 7}}}, // all four
        {47, Cell(2, 4)},
        {48, Cell(2, 4)},
        {49, Cell(0, 0)},  // the icon
    };
    const struct {
        int Group;
        TPoint Block;
    } blocks[] = {{6, {0, 16}}, {10, {12, 0}}, {16, {12, 24}}};
    for (const auto& b : blocks)
        for (const auto& c : cases) {
            TQuarters expected = c.Relative;
            for (TPoint& p : expected) p = TPoint{b.Block.X + p.X, b.Block.Y + p.Y};
            const int tile = 4000 + 50 * (b.Group - 6) + c.Variant;
            EXPECT_EQ(Show(Quarters(tile)), Show(expected)) << "tile " << tile;
        }
}

TEST_F(ChipSetGraphic, WaterQuartersBorderPiecesCornerFlagsAndKinds)
{
    const struct {
        int Tile;
        TQuarters Expected;
    } cases[] = {
        {0, Cell(0, 8)},                                                // water A interior
        {46, Cell(0, 0)},                                               // all borders: the outer-corner cell
        {49, Cell(0, 0)},                                               // the icon
        {32, {TPoint{0, 2}, TPoint{1, 2}, TPoint{0, 3}, TPoint{1, 3}}}, // W and E: the vertical-edge cell
        {33, {TPoint{0, 4}, TPoint{1, 4}, TPoint{0, 5}, TPoint{1, 5}}}, // N and S: the horizontal-edge cell
        {34, {TPoint{0, 0}, TPoint{1, 4}, TPoint{0, 3}, TPoint{1, 9}}}, // W and N
        {35, {TPoint{0, 0}, TPoint{1, 4}, TPoint{0, 3}, TPoint{1, 7}}}, // W, N and the SE corner
        {1, {TPoint{0, 6}, TPoint{1, 8}, TPoint{0, 9}, TPoint{1, 9}}},  // the NW corner
        {50 * 1, {TPoint{0, 10}, TPoint{1, 8}, TPoint{0, 9}, TPoint{1, 9}}},  // corner flag TL
        {50 * 15 + 46, Cell(0, 10)},                                          // every corner flagged
        {1000, Cell(0, 8)},                                                   // water B: interior unshifted
        {1046, Cell(6, 0)},                                                   // water B: border pieces shifted
        {1049, Cell(6, 0)},
        {1000 + 50 * 8, {TPoint{0, 8}, TPoint{1, 8}, TPoint{0, 9}, TPoint{1, 11}}},  // water B, flag BR
        {2000, Cell(0, 14)},                                                          // deep interior
        {2033, {TPoint{0, 4}, TPoint{1, 4}, TPoint{0, 5}, TPoint{1, 5}}},
        {2049, Cell(0, 12)},                                                          // the deep-water icon
        {2000 + 50 * 2, {TPoint{0, 14}, TPoint{1, 12}, TPoint{0, 15}, TPoint{1, 15}}},  // deep, flag TR
    };
    for (const auto& c : cases) EXPECT_EQ(Show(Quarters(c.Tile)), Show(c.Expected)) << "tile " << c.Tile;
}

TEST_F(ChipSetGraphic, WaterFramesWithEverySpeedAndSequence)
{
    const struct {
        int AnimSpeed, WaterAnimType;
        std::vector<std::pair<int, int>> CounterFrame;
    } cases[] = {
        {0, 0, {{0, 0}, {23, 0}, {24, 1}, {48, 2}, {72, 1}, {95, 1}, {96, 0}}},
        {1, 0, {{11, 0}, {12, 1}, {24, 2}, {36, 1}, {48, 0}}},
        {0, 1, {{24, 1}, {48, 2}, {72, 0}}},
        {1, 1, {{12, 1}, {24, 2}, {36, 0}, {-12, 2}}},
    };
    for (const auto& c : cases) {
        item.AnimSpeed = c.AnimSpeed;
        item.WaterAnimType = c.WaterAnimType;
        for (auto [counter, frame] : c.CounterFrame) {
            EXPECT_EQ(Quarters(0, counter)[0].X, 2 * frame) << c.AnimSpeed << c.WaterAnimType << " counter " << counter;
            EXPECT_EQ(Quarters(1046, counter)[0].X, 6 + 2 * frame);
        }
    }
}

TEST_F(ChipSetGraphic, AnimatedTilesChipsAndIdsThatNameNothing)
{
    for (int counter : {0, 6, 12, 18, 24, 29})
        EXPECT_EQ(Show(Quarters(3050, counter)), Show(Cell(8, 8 + 2 * ((counter / 6) % 4)))) << counter;
    EXPECT_EQ(Show(Quarters(3049)), Show(Cell(6, 8)));
    EXPECT_EQ(Show(Quarters(3100, 6)), Show(Cell(10, 10)));
    EXPECT_EQ(Show(Quarters(5000)), Show(Cell(24, 0)));
    EXPECT_EQ(Show(Quarters(5000 + 96)), Show(Cell(36, 0)));
    EXPECT_EQ(Show(Quarters(5000 + 101)), Show(Cell(46, 0)));
    EXPECT_EQ(Show(Quarters(10001)), Show(Cell(38, 16)));
    EXPECT_EQ(Show(Quarters(10048)), Show(Cell(48, 0)));
    EXPECT_EQ(Show(Quarters(19999)), Show(Quarters(10143))) << "upper indices are clamped";

    auto untouched = [this](int tile) {
        TDuvizaBoard board(16, 16);
        std::fill(board.Pixels().begin(), board.Pixels().end(), kSentinel);
        graphic.DrawTile(board, 0, 0, tile, 0);
        return std::all_of(board.Pixels().begin(), board.Pixels().end(), [](uint16_t p) { return p == kSentinel; });
    };
    for (int tile : {5143, 10000, 3150, 3999, 4600, 4999, 5144, 9999, 20000, 65535}) EXPECT_TRUE(untouched(tile)) << tile;
    graphic.SetTransparentDraw(false);
    EXPECT_FALSE(untouched(5143)) << "an empty chip is drawn in black without transparency";
}

TEST_F(ChipSetGraphic, BrokenInvariantsRaiseTheAssertionOfTheUnit)
{
    TDuvizaBoard board(16, 16);
    try {
        graphic.DrawTile(board, 0, 0, -1, 0);
        ADD_FAILURE();
    } catch (const EAssertionFailed& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("Assertion failure (GR_ChipSet, ")) << e.what();
        EXPECT_TRUE(std::string(e.what()).ends_with(" Line)")) << e.what();
    }
    TLcfChipSetGraphic unselected;
    EXPECT_THROW(unselected.DrawTile(board, 0, 0, 5000, 0), EAssertionFailed);
}

TEST_F(ChipSetGraphic, SizesClippingAndOpacity)
{
    TDuvizaBoard normal(16, 16), doubled(32, 32);
    for (int tile : {35, 4019, 5001}) {
        graphic.DrawTile(normal, 0, 0, tile, 0);
        graphic.DrawTile(doubled, 0, 0, tile, 0, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) ASSERT_EQ(doubled.ScanLine(y)[x], normal.ScanLine(y / 2)[x / 2]) << tile;
    }
    // Half off the board: the visible part is the tile's.
    TDuvizaBoard edge(16, 16);
    graphic.DrawTile(edge, -8, -8, 5001, 0);
    EXPECT_EQ(edge.ScanLine(0)[0], normal.ScanLine(8)[8]);

    graphic.SetOpacityLevel(1);
    EXPECT_EQ(graphic.Sheet().Opacity, 225);
    graphic.SetOpacityLevel(100);
    EXPECT_EQ(graphic.Sheet().Opacity, 0);
    graphic.SetOpacityLevel(0);
    EXPECT_EQ(graphic.Sheet().Opacity, 255);
}

TEST_F(ChipSetGraphic, ASheetIsLoadedOncePerNameAndAMissingOneDrawsNothing)
{
    // The file changes; loading the same name again keeps what was read.
    test::WriteBytes(game.File("ChipSet/Test.png"), test::EncodePng(test::PatternBitmap(480, 256)));
    graphic.LoadSheet("Test");
    EXPECT_EQ(Show(Quarters(5000)), Show(Cell(24, 0)));

    graphic.LoadSheet("Missing");
    EXPECT_EQ(graphic.SheetName(), "Missing");
    EXPECT_FALSE(graphic.IsOpaqueTile(5000));
    TDuvizaBoard board(16, 16);
    std::fill(board.Pixels().begin(), board.Pixels().end(), kSentinel);
    for (int tile : {0, 3000, 4000, 5000, 10001}) graphic.DrawTile(board, 0, 0, tile, 0);
    EXPECT_TRUE(std::all_of(board.Pixels().begin(), board.Pixels().end(), [](uint16_t p) { return p == kSentinel; }));
}

TEST_F(ChipSetGraphic, PaintingJoinsAnAutotileWithTheOneItLinksTo)
{
    TLcfMapLayer layer(5000);
    layer.Graphic = &graphic;
    layer.ResizeLayer(7, 7);
    layer.Pen = 4000;
    layer.PutAutoTile(2, 3);
    layer.Pen = 4050;  // autotile 2, whose link cell is autotile 1's icon
    layer.PutAutoTile(3, 3);
    EXPECT_EQ(layer.GetTile(2, 3), 4043) << "autotile 1 sees autotile 2 as its own: W, N and S borders";
    EXPECT_EQ(layer.GetTile(3, 3), 4096) << "autotile 2 sees autotile 1 as different: all four";
}

// ---- a map drawn through its layers ----

TEST_F(ChipSetGraphic, GoldenMapWithEveryShapeWaterKindAndFrame)
{
    TLcfMapLayer lower(0), upper(10000);
    lower.Graphic = &graphic;
    test::PaintSampleMap(lower, upper);

    // Four screens side by side: water frames 0, 0, 1, 2 and animation frames 0, 3, 1, 2.
    TDuvizaBoard all(640, 480), screen(320, 240);
    const int counters[] = {0, 18, 30, 60};
    for (int i = 0; i < 4; ++i) {
        screen.Clear();
        test::DrawLayers(graphic, lower, upper, screen, counters[i]);
        all.CopyRect(320 * (i % 2), 240 * (i / 2), screen.BoundsRect(), screen);
    }
    EXPECT_TRUE(test::MatchesGolden("tile_map", all.Pixels(), 640, 480));
}

}  // namespace
}  // namespace lumina
