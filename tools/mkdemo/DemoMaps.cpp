// The village with its pond, paths, trees, house and villagers, and the house inside.
#include "DemoMaps.h"

#include "DemoScripts.h"
#include "DemoSavePoint.h"
#include "DemoStorm.h"

#include "DemoSprites.h"
#include "DemoTalk.h"
#include "DemoTiles.h"

#include "support/data/MapBuilder.h"
#include "support/data/ScriptBuilder.h"
#include "support/interpreter/ScriptWriter.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace lumina::demo {

namespace {

// These sizes bound the ground loops and place the tree border on the last column (29) and the
// last row (21).
constexpr int kVillageWidth = 30;
constexpr int kVillageHeight = 22;

// Every map starts from FilledMap with the given ground tile and kUpperBaseTile.
std::unique_ptr<TLcfMap> NewMap(int width, int height, uint16_t ground)
{
    return FilledMap(width, height, ground, kUpperBaseTile);
}

// Paints a rectangle of an autotile (or water) so that its borders compose.
void PaintArea(TLcfMapLayer& layer, uint16_t tile, int left, int top, int width, int height)
{
    // PutAutoTile draws with the layer's Pen, so Pen must be set before the loop.
    layer.Pen = tile;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) layer.PutAutoTile(x, y);
}

void Tree(TLcfMap& map, int x, int y)
{
    // A tree takes two cells, with its top one row above the trunk; a tree on row 1 therefore has
    // its top on row 0.
    map.UpperLayer.SetTile(x, y, Tile::TreeTrunk);
    map.UpperLayer.SetTile(x, y - 1, Tile::TreeTop);
}

// A page of a map event that looks like a character of a sheet; its script is empty.
TLcfEventPageItem& CharacterPage(TLcfEventItem& event, int page, const char* sheet, int index, uint8_t layer)
{
    TLcfEventPageItem& p = event.Pages.Add(page);
    p.CharSetName = sheet;
    p.CharSetIndex = index;
    p.Layer = layer;
    return p;
}

// A page that shows an upper-layer tile.
TLcfEventPageItem& TilePage(TLcfEventItem& event, int page, int chip, uint8_t layer)
{
    TLcfEventPageItem& p = event.Pages.Add(page);
    // An empty sheet name is what makes CharSetIndex pick a tile instead of a character.
    p.CharSetName.clear();
    p.CharSetIndex = chip;
    p.Layer = layer;
    return p;
}

TLcfEventItem& NewEvent(TLcfMap& map, const char* name, int x, int y)
{
    // Ids count up from the number of events already on the map. On a map with no other events,
    // the n-th call gives id n, so the order of NewEvent calls fixes the ids.
    const int32_t id = map.MapEvents.Count() + 1;
    TLcfEventItem& event = map.MapEvents.Add(id);
    event.Name = name;
    event.X = x;
    event.Y = y;
    // Clearing the pages means the event holds only the pages that the helpers add afterwards.
    event.Pages.Clear();
    return event;
}

// Move-route command codes.
enum : int32_t {
    kUp = 0, kRight = 1, kDown = 2, kLeft = 3, kFaceLeft = 15, kWait = 23, kThroughOn = 36,
};

constexpr uint8_t kBelow = 0, kSame = 1, kAbove = 2;

void VillageGround(TLcfMap& m)
{
    TLcfMapLayer& lower = m.LowerLayer;
    // Tufts are scattered deterministically. For example, (0, 0) and (5, 10) qualify, since 35 +
    // 130 = 165 = 15 × 11. Later paints overwrite the tufts they cover.
    for (int y = 0; y < kVillageHeight; ++y)
        for (int x = 0; x < kVillageWidth; ++x)
            if ((x * 7 + y * 13) % 11 == 0) lower.SetTile(x, y, Tile::GrassTufts);
    // The pond in the south-west, with an inlet.
    PaintArea(lower, Tile::Water, 3, 14, 6, 4);
    PaintArea(lower, Tile::Water, 5, 13, 3, 1);
    PaintArea(lower, Tile::Water, 9, 16, 2, 1);
    // Paths: east to west through the village, up to the house door, down to the pond.
    PaintArea(lower, Tile::Path, 1, 10, 28, 1);
    // These two tiles link the main path to the doormat at (14, 8) below the door at (14, 7).
    PaintArea(lower, Tile::Path, 14, 8, 1, 2);
    PaintArea(lower, Tile::Path, 10, 11, 1, 3);
    PaintArea(lower, Tile::Path, 21, 11, 1, 6);
    // The square around the lamp.
    for (int y = 8; y <= 9; ++y)
        for (int x = 16; x <= 23; ++x) lower.SetTile(x, y, Tile::Cobbles);
    // Flower beds.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{10, 7}, {11, 8}, {18, 7}, {19, 6}, {3, 11}, {4, 12},
                                                               {9, 12}, {24, 13}, {25, 14}, {26, 13}, {13, 15}, {16, 18}})
        lower.SetTile(x, y, (x + y) % 2 ? Tile::FlowersRed : Tile::FlowersViolet);
    // The hedge along the east garden.
    PaintArea(lower, Tile::Hedge, 24, 16, 4, 1);
    PaintArea(lower, Tile::Hedge, 27, 12, 1, 4);
}

void VillageHouse(TLcfMap& m)
{
    // The roof fills x 11..17 on rows 3..5, and rows 6 and 7 become wall; windows sit at x 12 and
    // 16, and the door replaces the wall at (14, 7).
    PaintArea(m.LowerLayer, Tile::Roof, 11, 3, 7, 3);
    for (int x = 11; x < 18; ++x) {
        m.LowerLayer.SetTile(x, 6, x == 12 || x == 16 ? Tile::WallWindow : Tile::Wall);
        m.LowerLayer.SetTile(x, 7, Tile::Wall);
    }
    m.LowerLayer.SetTile(14, 7, Tile::Door);
    m.UpperLayer.SetTile(11, 8, Tile::Barrel);
    m.UpperLayer.SetTile(17, 8, Tile::Pot);
}

void VillageTrees(TLcfMap& m)
{
    for (int x = 0; x < kVillageWidth; x += 2) Tree(m, x, 1);
    for (int y = 3; y < kVillageHeight; y += 2) {
        // Skipping y = 9 and y = 11 leaves rows 8..11 free of trees at both edges, around the main
        // path on row 10.
        if (y != 9 && y != 11) Tree(m, 0, y);
        if (y != 9 && y != 11) Tree(m, kVillageWidth - 1, y);
    }
    for (int x = 1; x < kVillageWidth - 1; x += 2) Tree(m, x, kVillageHeight - 1);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{5, 6}, {7, 4}, {3, 8}, {22, 4}, {25, 6}, {24, 3}, {13, 18}, {17, 16}, {26, 19}})
        Tree(m, x, y);
    for (int x = 18; x <= 22; ++x) m.UpperLayer.SetTile(x, 18, Tile::Fence);
}

void VillageEvents(TLcfMap& m)
{
    // The lamp: dark at first, lit once the lamp-lighter has been by.
    TLcfEventItem& lamp = NewEvent(m, "Lamp", 17, 9);
    TilePage(lamp, 1, TileSprite::LampOff, kSame);
    TLcfEventPageItem& lit = TilePage(lamp, 2, TileSprite::LampOn, kSame);
    lit.Condition.ConditionFlags = ecSwitchA;
    lit.Condition.SwitchAID = kLampSwitch;

    // The lamp-lighter walks up to the lamp, lights it and walks back, again and again.
    TLcfEventItem& lighter = NewEvent(m, "Lamp-lighter", 22, 9);
    TLcfEventPageItem& walk = CharacterPage(lighter, 1, kVillagerSheet, Villager::LampLighter, kSame);
    walk.MoveType = 6;
    AddMoves(walk.MoveRoute, {kWait});
    // Four steps left take the lamp-lighter from x 22 to x 18, beside the lamp at x 17, and the
    // turn then faces it. The four steps right return him to x 22.
    AddMoves(walk.MoveRoute, {kLeft}, 4);
    AddMoves(walk.MoveRoute, {kFaceLeft, kWait});
    // Turning the switch on from the route is what makes the lamp's conditioned page apply.
    AddSwitchMove(walk.MoveRoute, mrSwitchOn, kLampSwitch);
    AddMoves(walk.MoveRoute, {kWait});
    AddMoves(walk.MoveRoute, {kRight}, 4);
    AddMoves(walk.MoveRoute, {kWait, kWait});

    TLcfEventItem& elder = NewEvent(m, "Elder", 7, 9);
    CharacterPage(elder, 1, kVillagerSheet, Villager::Elder, kSame).MoveType = 1;

    TLcfEventItem& weaver = NewEvent(m, "Weaver", 23, 14);
    TLcfEventPageItem& wander = CharacterPage(weaver, 1, kVillagerSheet, Villager::Weaver, kSame);
    wander.MoveType = 1;
    wander.MoveFrequency = 4;

    // The child runs round the garden.
    TLcfEventItem& child = NewEvent(m, "Child", 22, 12);
    TLcfEventPageItem& run = CharacterPage(child, 1, kVillagerSheet, Villager::Child, kSame);
    run.MoveType = 6;
    run.MoveSpeed = 4;
    run.MoveFrequency = 6;
    AddMoves(run.MoveRoute, {kRight, kDown, kLeft, kUp}, 3);

    TLcfEventItem& guard = NewEvent(m, "Guard", 27, 9);
    TLcfEventPageItem& pace = CharacterPage(guard, 1, kVillagerSheet, Villager::Guard, kSame);
    pace.MoveType = 2;
    pace.MoveFrequency = 2;

    // The cat walks below the hero, the bird flies above everything.
    TLcfEventItem& cat = NewEvent(m, "Cat", 9, 13);
    TLcfEventPageItem& prowl = CharacterPage(cat, 1, kVillagerSheet, Villager::Cat, kBelow);
    prowl.MoveType = 1;
    prowl.MoveFrequency = 5;

    TLcfEventItem& bird = NewEvent(m, "Bird", 4, 4);
    TLcfEventPageItem& fly = CharacterPage(bird, 1, kVillagerSheet, Villager::Bird, kAbove);
    fly.MoveType = 6;
    fly.MoveSpeed = 4;
    fly.MoveFrequency = 7;
    fly.AnimationType = 1;
    // The route turns passing through on first, so the bird crosses trees and buildings. Its 12
    // and 8 steps trace a rectangle from (4, 4) to (16, 12) and end where they began.
    AddMoves(fly.MoveRoute, {kThroughOn});
    AddMoves(fly.MoveRoute, {kRight}, 12);
    AddMoves(fly.MoveRoute, {kDown}, 8);
    AddMoves(fly.MoveRoute, {kLeft}, 12);
    AddMoves(fly.MoveRoute, {kUp}, 8);

    // The doormat lies below the hero; stepping on it enters the house, facing up.
    TLcfEventItem& mat = NewEvent(m, "Doormat", 14, 8);
    TLcfEventPageItem& enter = TilePage(mat, 1, TileSprite::Doormat, kBelow);
    enter.Trigger = 1;
    // The arrival point (8, 11) is one tile above the house's exit mat at (8, 12), so the hero
    // does not land on it.
    enter.Script = test::TScriptWriter().Add(10810, {kHouseMap, 8, 11, 1}).Finish();

    TLcfEventItem& sign = NewEvent(m, "Sign", 12, 11);
    TilePage(sign, 1, TileSprite::Sign, kSame);
}

}  // namespace

std::unique_ptr<TLcfMap> VillageMap()
{
    auto m = NewMap(kVillageWidth, kVillageHeight, Tile::Grass);
    // The steps run in this order so that later tiles overwrite earlier ones, for example the roof
    // over the grass tufts. The talk, script and storm helpers run after the village's own events
    // exist.
    VillageGround(*m);
    VillageHouse(*m);
    VillageTrees(*m);
    VillageEvents(*m);
    AddElderTalk(*m);
    AddVillageScripts(*m);
    AddStormEvent(*m);
    return m;
}

std::unique_ptr<TLcfMap> HouseMap()
{
    constexpr int kWidth = 17, kHeight = 13;
    auto m = NewMap(kWidth, kHeight, Tile::Dark);
    // Rows 1..2 become inner wall and rows 3..11 become floor, with a one-tile dark border left by
    // the fill.
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x < kWidth - 1; ++x) m->LowerLayer.SetTile(x, y, Tile::InnerWall);
    for (int y = 3; y < kHeight - 1; ++y)
        for (int x = 1; x < kWidth - 1; ++x) m->LowerLayer.SetTile(x, y, Tile::Floor);
    // This single floor tile in the bottom row is the opening where the exit mat lies.
    m->LowerLayer.SetTile(8, kHeight - 1, Tile::Floor);
    m->UpperLayer.SetTile(2, 3, Tile::BedTop);
    m->UpperLayer.SetTile(2, 4, Tile::BedBottom);
    m->UpperLayer.SetTile(8, 5, Tile::Table);
    m->UpperLayer.SetTile(9, 5, Tile::Table);
    m->UpperLayer.SetTile(14, 3, Tile::Barrel);
    m->UpperLayer.SetTile(15, 3, Tile::Barrel);
    m->UpperLayer.SetTile(15, 10, Tile::Pot);
    m->UpperLayer.SetTile(1, 10, Tile::Pot);
    TLcfEventItem& cook = NewEvent(*m, "Cook", 11, 7);
    CharacterPage(cook, 1, kVillagerSheet, Villager::Cook, kSame).MoveType = 1;
    // The mat at the way out leads back to the village, below its doormat, facing down.
    TLcfEventItem& mat = NewEvent(*m, "Doormat", 8, kHeight - 1);
    TLcfEventPageItem& leave = TilePage(mat, 1, TileSprite::Doormat, kBelow);
    leave.Trigger = 1;
    // The hero arrives at (14, 9), one tile below the village doormat at (14, 8).
    leave.Script = test::TScriptWriter().Add(10810, {kVillageMap, 14, 9, 3}).Finish();
    TLcfEventItem& cat = NewEvent(*m, "Cat", 5, 8);
    TLcfEventPageItem& nap = CharacterPage(cat, 1, kVillagerSheet, Villager::Cat, kBelow);
    nap.AnimationType = 1;
    AddSavePoint(*m);
    return m;
}

std::unique_ptr<TDADIVEZIVT> DemoMapTree()
{
    auto tree = std::make_unique<TDADIVEZIVT>();
    // Id 0 is the root, and the house is listed under the village through ParentID.
    TDADIVEZIVTItem& root = tree->Add(0);
    root.Name = "Lumina demo";
    root.EntryKind = mkRoot;
    TDADIVEZIVTItem& village = tree->Add(kVillageMap);
    village.Name = "Village";
    village.EntryKind = mkMap;
    village.TeleportMode = imFirst;
    village.EscapeMode = imFirst;
    village.SaveMode = imFirst;
    TDADIVEZIVTItem& house = tree->Add(kHouseMap);
    house.Name = "House";
    house.EntryKind = mkMap;
    house.ParentID = kVillageMap;
    tree->DisplayOrder = {0, kVillageMap, kHouseMap};
    // The party's start uses kStartX and kStartY, so a new game begins on the main path below the
    // house.
    tree->StartPositions.Positions[0] = {kVillageMap, kStartX, kStartY};
    return tree;
}

}  // namespace lumina::demo
