// The random map generator: repeatable dungeons of every style, the places kept as floor, the solid
// border, floor variants, upper decorations, small and degenerate maps, and a golden picture per style.
#include "data/GR_ChipSet.h"
#include "data/LD_Map.h"
#include "platform/Random.h"
#include "support/golden/Golden.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/GameFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace lumina {
namespace {

// Plain chips, so that a cell shows which role the generator gave it.
enum : uint16_t {
    // Each generator role gets its own chip number, so a tile read back from the lower layer shows
    // whether the generator made it rock, a wall face, a wall top, floor or one of the two floor
    // variants.
    kRock = 5001,
    kFace = 5002,
    kTop = 5003,
    kFloor = 5004,
    kVariant1 = 5005,
    kVariant2 = 5006,
    // A decoration's tile minus kDecoration gives its index among the upper generator slots, and
    // the decorations test reads groups of four from that index.
    kDecoration = 10001,  // T6..T17 are 10001..10012
};
// Every test loops over generator modes 0 to 3; the open-style test uses mode 3 alone and the
// rooms test uses mode 1.
constexpr int kStyles = 4;

// Builds a map with the generator on in the given mode and a distinct chip in every generator
// slot: the six lower slots come from the list, and each upper slot gets the next decoration
// number.
std::unique_ptr<TLcfMap> GeneratorMap(int style, int width, int height)
{
    auto map = std::make_unique<TLcfMap>();
    map->Width = width;
    map->Height = height;
    // New layers are 20 × 15, so both layers are resized to the requested size before anything is
    // generated.
    map->LowerLayer.ResizeLayer(width, height);
    map->UpperLayer.ResizeLayer(width, height);
    map->GeneratorEnabled = true;
    map->GeneratorMode = style;
    map->GeneratorTiles = {kRock, kFace, kTop, kFloor, kVariant1, kVariant2};
    // With this loop, slot kGeneratorFirstUpperTile holds 10001, the next slot 10002, and so on,
    // so no two upper slots share a chip.
    for (int i = kGeneratorFirstUpperTile; i < kGeneratorTileCount; ++i)
        map->GeneratorTiles[static_cast<size_t>(i)] = static_cast<uint16_t>(kDecoration + i - kGeneratorFirstUpperTile);
    return map;
}

// Both layers from a seed, upper first as the map state does.
void Generate(TLcfMap& map, uint32_t seed, const TGeneratorPlaces& places)
{
    // Reseeding on every call lets two Generate calls on the same map be compared: same seed, same
    // sequence of random numbers.
    SeedRandom(seed);
    map.GenerateLayer(true, places);
    map.GenerateLayer(false, places);
}

// The variants replace some floor cells, so every check that a place is kept open accepts all
// three chips.
bool IsFloor(int tile) { return tile == kFloor || tile == kVariant1 || tile == kVariant2; }

// Copies the tiles so that a snapshot survives the next Generate and can be compared whole with
// EXPECT_EQ.
std::vector<uint16_t> TilesOf(const TLcfMapLayer& layer) { return {layer.Tiles().begin(), layer.Tiles().end()}; }

TGeneratorPlaces SomePlaces()
{
    TGeneratorPlaces places;
    // (0, 3) lies on the left border, (12, 29) on the bottom row of a 40 × 30 map and (-5, 100)
    // outside it; the border test expects them at (1, 3), (12, 28) and (1, 28).
    places.Events = {{0, 3}, {12, 29}, {20, 10}, {-5, 100}};
    places.Vehicles[1] = TPoint{30, 5};
    places.Hero = TPoint{7, 8};
    return places;
}

TEST(MapGenerator, EachStyleRepeatsItsDungeonForTheSameSeed)
{
    for (int style = 0; style < kStyles; ++style) {
        SCOPED_TRACE(style);
        auto map = GeneratorMap(style, 40, 30);
        Generate(*map, 77, SomePlaces());
        const auto lower = TilesOf(map->LowerLayer), upper = TilesOf(map->UpperLayer);
        // The second run starts from the first run's tiles, so equal results also show that the
        // output does not depend on what the layers held before.
        Generate(*map, 77, SomePlaces());
        EXPECT_EQ(TilesOf(map->LowerLayer), lower);
        EXPECT_EQ(TilesOf(map->UpperLayer), upper);
        Generate(*map, 78, SomePlaces());
        EXPECT_NE(TilesOf(map->LowerLayer), lower) << "another seed, another dungeon";
        // These checks use the seed-77 snapshot: more than 40 floor cells, and at least one upper
        // cell that is not the upper base tile.
        EXPECT_GT(std::count_if(lower.begin(), lower.end(), IsFloor), 40);
        EXPECT_TRUE(std::any_of(upper.begin(), upper.end(), [](uint16_t t) { return t != kUpperBaseTile; }));
    }
}

TEST(MapGenerator, SolidBorderKeepsTheHeroAndEventsOnFloor)
{
    const TGeneratorPlaces places = SomePlaces();
    // Where each event's point lies: moved off the border, and into the map when outside it.
    const TPoint eventPoints[] = {{1, 3}, {12, 28}, {20, 10}, {1, 28}};
    for (int style = 0; style < kStyles; ++style)
        for (uint32_t seed = 1; seed <= 5; ++seed) {
            SCOPED_TRACE(testing::Message() << "style " << style << " seed " << seed);
            auto map = GeneratorMap(style, 40, 30);
            Generate(*map, seed, places);
            const TLcfMapLayer& lower = map->LowerLayer;
            // Only the left and right columns and the bottom row must be rock; the top rows can
            // hold wall faces and tops, as the open-style test shows.
            for (int y = 0; y < 30; ++y) {
                ASSERT_EQ(lower.GetTile(0, y), kRock);
                ASSERT_EQ(lower.GetTile(39, y), kRock);
            }
            for (int x = 0; x < 40; ++x) ASSERT_EQ(lower.GetTile(x, 29), kRock);
            // The hero at (7, 8) must stand in a 3 × 3 patch of floor, from (6, 7) to (8, 9).
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) EXPECT_TRUE(IsFloor(lower.GetTile(7 + dx, 8 + dy))) << dx << "," << dy;
            for (const TPoint& p : eventPoints) EXPECT_TRUE(IsFloor(lower.GetTile(p.X, p.Y))) << p.X << "," << p.Y;
            EXPECT_TRUE(IsFloor(lower.GetTile(30, 5))) << "the ship's start position";
        }
}

TEST(MapGenerator, PlacesOffTheMapAreMovedOntoIt)
{
    for (int style = 0; style < kStyles; ++style) {
        SCOPED_TRACE(style);
        auto map = GeneratorMap(style, 20, 15);
        TGeneratorPlaces places;
        places.Hero = TPoint{500, -3};
        places.Events = {{-1000000, 7}};
        Generate(*map, 3, places);
        // The hero is only clamped, to the corner (19, 0) of the 20 × 15 map, and stays there; the
        // event is clamped to column 0 and then moved one step in to (1, 7).
        EXPECT_TRUE(IsFloor(map->LowerLayer.GetTile(19, 0))) << "the hero's nearest cell";
        EXPECT_TRUE(IsFloor(map->LowerLayer.GetTile(1, 7))) << "the event's nearest cell, one step in";
    }
}

TEST(MapGenerator, OpenStyleIsFloorInsideTheBorderUnderItsWalls)
{
    for (bool highWalls : {true, false}) {
        SCOPED_TRACE(highWalls);
        auto map = GeneratorMap(3, 12, 9);
        map->GeneratorHighWalls = highWalls;
        // With both variants off, every floor cell reads exactly kFloor, so the loop below can
        // compare tiles with a single chip.
        map->GeneratorVariant1 = map->GeneratorVariant2 = false;
        Generate(*map, 9, {});
        const TLcfMapLayer& lower = map->LowerLayer;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 12; ++x) {
                const int tile = lower.GetTile(x, y);
                const bool border = x == 0 || x == 11 || y == 8;
                // Rows 0 and 1 are skipped here unless they are border cells; the loop below
                // checks them.
                if (border || y >= 2) {
                    ASSERT_EQ(tile, border ? kRock : kFloor) << x << "," << y;
                }
            }
        // The top rows: a wall face above the first floor row, under a wall top when walls are high. Row 1
        // is floor where a point's surroundings reach it.
        for (int x = 1; x < 11; ++x) {
            const int row0 = lower.GetTile(x, 0), row1 = lower.GetTile(x, 1);
            const bool underTop = highWalls && row0 == kTop && row1 == kFace;
            EXPECT_TRUE(underTop || (row0 == kFace && row1 == kFloor)) << x;
        }
    }
}

TEST(MapGenerator, FloorVariantsFollowTheirSwitches)
{
    for (int style = 0; style < kStyles; ++style) {
        SCOPED_TRACE(style);
        auto map = GeneratorMap(style, 60, 40);
        Generate(*map, 5, SomePlaces());
        auto tiles = TilesOf(map->LowerLayer);
        // With the switches at their defaults, a 60 × 40 map holds both variants.
        EXPECT_GT(std::count(tiles.begin(), tiles.end(), kVariant1), 0);
        EXPECT_GT(std::count(tiles.begin(), tiles.end(), kVariant2), 0);

        map->GeneratorVariant1 = map->GeneratorVariant2 = false;
        Generate(*map, 5, SomePlaces());
        tiles = TilesOf(map->LowerLayer);
        EXPECT_EQ(std::count(tiles.begin(), tiles.end(), kVariant1), 0);
        EXPECT_EQ(std::count(tiles.begin(), tiles.end(), kVariant2), 0);
        // Turning the variants off must leave plain floor in their place, not fewer open cells.
        EXPECT_GT(std::count(tiles.begin(), tiles.end(), kFloor), 40);
    }
}

TEST(MapGenerator, DecorationsAreWholeGroupsInsideTheirRows)
{
    for (int style = 0; style < kStyles; ++style)
        for (bool more : {true, false}) {
            SCOPED_TRACE(testing::Message() << "style " << style << " decorations 2 and 3 " << more);
            auto map = GeneratorMap(style, 50, 40);
            map->GeneratorDecoration2 = map->GeneratorDecoration3 = more;
            TGeneratorPlaces places;
            // A 4 × 2 block of events covering columns 10 to 13 and rows 10 and 11; the style-3
            // check below keeps decorations off it.
            places.Events = {{10, 10}, {11, 10}, {12, 10}, {13, 10}, {10, 11}, {11, 11}, {12, 11}, {13, 11}};
            Generate(*map, 21, places);
            const TLcfMapLayer& upper = map->UpperLayer;
            int groups = 0;
            std::vector<bool> covered(50 * 40);
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 50; ++x) {
                    // The upper base tile, 10000 here, gives -1. A group of decoration k holds
                    // kDecoration + 4k to 4k + 3, so an index divisible by 4 marks a group's
                    // top-left tile: 10005 gives 4, the top-left tile of decoration 2.
                    const int first = upper.GetTile(x, y) - kDecoration;
                    if (first < 0 || first % 4 != 0 || covered[static_cast<size_t>(y * 50 + x)]) continue;
                    // A top-left tile: its group lies in rows 2 to H − 2 and columns 1 to W − 2.
                    ++groups;
                    // Without decorations 2 and 3, only decoration 1, whose index is 0, may
                    // appear.
                    EXPECT_TRUE(more || first == 0) << "decoration " << first / 4 + 1 << " at " << x << "," << y;
                    EXPECT_GE(y, 2);
                    // With H = 40, a group starting at row 37 ends at row 38, which is H − 2; with
                    // W = 50, a group starting at column 47 ends at column 48, which is W − 2.
                    EXPECT_LE(y, 37);
                    EXPECT_GE(x, 1);
                    EXPECT_LE(x, 47);
                    for (int i = 0; i < 4; ++i) {
                        // i = 0 to 3 walks the 2 × 2 group as top-left, top-right, bottom-left and
                        // bottom-right, which must hold index first to first + 3.
                        const int cx = x + i % 2, cy = y + i / 2;
                        EXPECT_EQ(upper.GetTile(cx, cy), kDecoration + first + i) << cx << "," << cy;
                        covered[static_cast<size_t>(cy * 50 + cx)] = true;
                    }
                    // Only style 3 is required to keep every cell of a group off the events.
                    if (style == 3) {
                        for (int i = 0; i < 4; ++i) {
                            EXPECT_FALSE(x + i % 2 >= 10 && x + i % 2 <= 13 && y + i / 2 >= 10 && y + i / 2 <= 11)
                                << "on an event's cell";
                        }
                    }
                }
            // Each cell outside a counted group must be the base tile, so a stray or partial
            // decoration fails here.
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 50; ++x)
                    EXPECT_TRUE(covered[static_cast<size_t>(y * 50 + x)] || upper.GetTile(x, y) == kUpperBaseTile)
                        << x << "," << y;
            EXPECT_GT(groups, 5);
        }
}

TEST(MapGenerator, SmallMapsAndAFloorOfTileZeroFinish)
{
    for (int style = 0; style < kStyles; ++style) {
        SCOPED_TRACE(style);
        for (int w = 1; w <= 3; ++w)
            for (int h = 1; h <= 4; ++h) {
                // Maps from 1 × 1 to 3 × 4 leave hardly any room inside the border; generation
                // must still finish and keep the map's size.
                auto map = GeneratorMap(style, w, h);
                map->GeneratorWiden = 1;
                TGeneratorPlaces places;
                // Some events and vehicles lie outside the map, for example (5, -5), (w, h) and
                // (-1, -1), so clamping is exercised on the smallest sizes.
                places.Events = {{0, 0}, {w - 1, h - 1}, {5, -5}};
                places.Vehicles = {TPoint{w, h}, TPoint{-1, -1}, TPoint{0, 0}};
                places.Hero = TPoint{w - 1, 0};
                Generate(*map, 4, places);
                EXPECT_EQ(map->LowerLayer.Width(), w);
                EXPECT_EQ(map->LowerLayer.Height(), h);
                EXPECT_EQ(map->UpperLayer.Tiles().size(), static_cast<size_t>(w * h));
                EXPECT_TRUE(IsFloor(map->LowerLayer.GetTile(w - 1, 0))) << w << " x " << h;
            }
        // A floor of tile 0 is no floor in the plan: nothing stops a worm but the edge of the map.
        for (bool border : {true, false}) {
            auto map = GeneratorMap(style, 60, 45);
            // Slot 3 is the floor slot, kFloor in GeneratorMap's list.
            map->GeneratorTiles[3] = 0;
            map->GeneratorSolidBorder = border;
            Generate(*map, 6, SomePlaces());
            // Only finishing and keeping the width are checked; the tiles themselves are not.
            EXPECT_EQ(map->LowerLayer.Width(), 60);
        }
    }
}

TEST(MapGenerator, RoomsAndWideningFollowTheirSettings)
{
    // Style 1 with points only: every room is at least the brush's size around its point.
    auto map = GeneratorMap(1, 40, 30);
    map->GeneratorRoomWidth = 6;
    map->GeneratorRoomHeight = 4;
    map->GeneratorSolidBorder = false;
    TGeneratorPlaces places;
    // Each event point must end up inside a floor area of 7 × 5 cells centred on it, columns p.X −
    // 3 to p.X + 3 and rows p.Y − 2 to p.Y + 2.
    places.Events = {{10, 10}, {30, 20}};
    Generate(*map, 12, places);
    for (const TPoint& p : places.Events)
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                EXPECT_TRUE(IsFloor(map->LowerLayer.GetTile(p.X + dx, p.Y + dy))) << p.X + dx << "," << p.Y + dy;

    // A room brush larger than the map, or negative, stays inside it.
    for (int size : {1 << 30, -(1 << 30)}) {
        // 1 << 30 and its negative stand for any width or height far beyond the 40 × 30 map;
        // generation must return, and the event's cell must still be floor.
        map->GeneratorRoomWidth = map->GeneratorRoomHeight = size;
        Generate(*map, 12, places);
        EXPECT_TRUE(IsFloor(map->LowerLayer.GetTile(10, 10)));
    }
}

// ---- golden ----

class MapGeneratorPicture : public testing::Test {
protected:
    // Loads the test tile set into item and graphic before each test; DrawLayers then draws with
    // that graphic.
    void SetUp() override { test::SelectTestTileSet(game, item, graphic); }

    test::TGameFolders folders;
    // Members are initialised in declaration order, so folders exists before game takes a
    // reference to its game folder.
    const test::TTempDir& game = folders.Game();
    TLcfChipSetItem item;
    TLcfChipSetGraphic graphic;
};

TEST_F(MapGeneratorPicture, GoldenDungeonOfEachStyle)
{
    // Autotiles for rock and floor so that their borders join; each style in a quarter of the picture.
    TDuvizaBoard all(640, 480), screen(320, 240);
    for (int style = 0; style < kStyles; ++style) {
        auto map = GeneratorMap(style, 20, 15);
        // Slot 0 is rock and slot 3 is floor; both are set to autotiles here.
        map->GeneratorTiles[0] = 4150;
        map->GeneratorTiles[3] = 4200;
        // Only style 2 is drawn with widening, so the picture also covers one widened dungeon.
        map->GeneratorWiden = style == 2 ? 1 : 0;
        map->LowerLayer.Graphic = &graphic;
        TGeneratorPlaces places;
        places.Events = {{3, 4}, {16, 11}};
        places.Hero = TPoint{9, 7};
        // Each style gets its own seed, 2024 to 2027, so the picture stays the same from run to
        // run.
        Generate(*map, 2024 + static_cast<uint32_t>(style), places);
        screen.Clear();
        test::DrawLayers(graphic, map->LowerLayer, map->UpperLayer, screen, 0);
        // Style 0 is copied to (0, 0), style 1 to (320, 0), style 2 to (0, 240) and style 3 to
        // (320, 240).
        all.CopyRect(320 * (style % 2), 240 * (style / 2), screen.BoundsRect(), screen);
    }
    EXPECT_TRUE(test::MatchesGolden("map_generator_styles", all.Pixels(), 640, 480));
}

}  // namespace
}  // namespace lumina
