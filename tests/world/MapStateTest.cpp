// The map state: camera limits and wrapping, scrolls, tile substitutions, tile sprites of events, the
// character order, tile-set overrides, entering without a map, and the saved chunks.
#include "data/ChunkBytes.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "support/world/GridMap.h"
#include "support/world/MapParts.h"
#include "world/LGD_Map.h"
#include "world/WorldState.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumina {
namespace {

using test::TRouteCharacter;
using test::TTestEvents;
using test::TTestHero;

class TRecordingView : public TMapView {
public:
    void ConfigurePanorama(const TPanoramaSettings& s, bool, bool, int, int) override { Configured.push_back(s.Name); }
    void LoadPanoramaPicture() override { ++Loads; }
    void PlacePanorama(int, int) override {}
    void Scrolled(int dx, int dy) override { Moves.push_back({dx, dy}); }
    std::vector<std::string> Configured;
    int Loads = 0;
    std::vector<TPoint> Moves;
};

class MapState : public ::testing::Test {
protected:
    MapState()
    {
        CurrentMap = &file;
        LcfChipSet = &chipSets;
        MapTree = &tree;
        chipSets.Add(1);
        chipSets.Add(2);
        // The map tree entry for map 1 supplies the encounter steps that EncounterSteps later
        // reports as 30 while no override is set.
        static_cast<TDADIVEZIVTItem&>(tree.Add(1)).EncounterSteps = 30;
        state.SetHero(&hero);
        state.SetEventList(&events);
        state.SetView(&view);
        hero.Body.MapID = 1;
        hero.Body.SetWorld(&state);
    }
    // The map file, chip sets and tree are globals pointing at this fixture's members, so they are
    // reset here and later tests cannot reach freed objects.
    ~MapState() override
    {
        CurrentMap = nullptr;
        LcfChipSet = nullptr;
        MapTree = nullptr;
    }
    // Both layers get the same size and take their wrap flags from the scroll bits, so a map
    // scrolling one way wraps only that axis.
    void Resize(int width, int height, uint8_t scroll = stNone)
    {
        file.Width = width;
        file.Height = height;
        file.ScrollType = scroll;
        file.LowerLayer.ResizeLayer(width, height);
        file.UpperLayer.ResizeLayer(width, height);
        file.LowerLayer.WrapH = file.UpperLayer.WrapH = (scroll & stHorizontal) != 0;
        file.LowerLayer.WrapV = file.UpperLayer.WrapV = (scroll & stVertical) != 0;
    }

    TLcfMap file;
    TLcfChipSet chipSets;
    TDADIVEZIVT tree;
    TTestHero hero;
    TTestEvents events;
    TRecordingView view;
    TLcfgMap state;
};

TEST_F(MapState, CameraIsClampedOrWrapped)
{
    // Camera values are in 1/16 pixel with a 320 by 240 view and 16-pixel tiles: 40 tiles give
    // (640 − 320) · 16 = 5120 as the largest X, and 30 give (480 − 240) · 16 = 3840 as the largest
    // Y.
    const struct {
        int Width, Height;
        uint8_t Scroll;
        int64_t X, Y;
        int WantX, WantY;
    } cases[] = {
        {40, 30, stNone, -100, -1, 0, 0},
        {40, 30, stNone, 6000, 6000, 5120, 3840},
        {40, 30, stNone, 1000, 700, 1000, 700},
        {30, 30, stHorizontal, -256, 4000, 7424, 3840},
        {30, 30, stBoth, 7680 + 10, -256, 10, 7424},
        {10, 8, stNone, 5, 5, 2560 - 5120, 2048 - 3840},  // narrower than the view: max, negative
        {10, 8, stNone, -5, -5, 0, 0},
        {40, 30, stNone, int64_t{1} << 40, -(int64_t{1} << 40), 5120, 0},
    };
    // A wrapping axis spans width · 256, for example 30 · 256 = 7680, so −256 comes back as 7424
    // and 7690 as 10.
    for (const auto& c : cases) {
        Resize(c.Width, c.Height, c.Scroll);
        state.SetCameraX(c.X);
        state.SetCameraY(c.Y);
        EXPECT_EQ(state.CameraX(), c.WantX) << c.Width << " " << c.X;
        EXPECT_EQ(state.CameraY(), c.WantY) << c.Height << " " << c.Y;
    }
}

TEST_F(MapState, ScrollsTellTheViewOnlyWhenTheCameraMoved)
{
    Resize(40, 30);
    // At camera 0 a scroll to the left or up moves nothing, returns false and sends the view no
    // move.
    EXPECT_FALSE(state.ScrollLeft(256));
    EXPECT_FALSE(state.ScrollUp(256));
    EXPECT_TRUE(view.Moves.empty());
    EXPECT_TRUE(state.ScrollRight(300));
    EXPECT_TRUE(state.ScrollDown(32));
    EXPECT_EQ(state.CameraX(), 300);
    EXPECT_EQ(state.CameraY(), 32);
    ASSERT_EQ(view.Moves.size(), 2u);
    // The view receives the change in each axis and not the new camera position.
    EXPECT_EQ(view.Moves[0], (TPoint{300, 0}));
    EXPECT_EQ(view.Moves[1], (TPoint{0, 32}));
}

TEST_F(MapState, InsideAndWrapFollowTheMapFile)
{
    Resize(20, 15, stHorizontal);
    // The map wraps only horizontally, so a negative X counts as inside while Y 15, one past the
    // last row, does not.
    EXPECT_TRUE(state.IsInside(-3, 0));
    EXPECT_FALSE(state.IsInside(0, 15));
    EXPECT_EQ(state.WrapX(-1), 19);
    // 41 mod 20 is 1, and Y keeps −1 because the map does not wrap vertically.
    EXPECT_EQ(state.WrapX(41), 1);
    EXPECT_EQ(state.WrapY(-1), -1);
}

TEST_F(MapState, SubstitutionsReplaceChipsButNotAutotiles)
{
    Resize(20, 15);
    // Chip numbers from 5000 up on the lower layer and 10000 up on the upper one go through a
    // substitution table, while 4003 stays below that range and is never substituted.
    file.LowerLayer.SetTile(0, 0, 5003);
    file.LowerLayer.SetTile(1, 0, 5005);
    file.LowerLayer.SetTile(2, 0, 4003);
    file.UpperLayer.SetTile(0, 0, 10003);
    state.ReplaceTile(0, 5, 3);  // chip 5 now shows 3
    // The replacement applies to every chip currently showing 3, so chip 5, which was redirected
    // to 3, follows it to 7.
    state.ReplaceTile(0, 3, 7);  // both chips that show 3 now show 7
    EXPECT_EQ(state.LowerTileAt(0, 0), 5007);
    EXPECT_EQ(state.LowerTileAt(1, 0), 5007);
    EXPECT_EQ(state.LowerTileAt(2, 0), 4003);
    EXPECT_EQ(state.UpperTileAt(0, 0), 10003);
    // Substitutions are kept per layer: the layer 0 changes above left the upper tile 10003 as it
    // was.
    state.ReplaceTile(1, 3, 143);
    EXPECT_EQ(state.UpperTileAt(0, 0), 10143);
    // Indexes outside the chips and unknown layers change nothing.
    state.ReplaceTile(1, 143, 200);
    state.ReplaceTile(0, 7, -1);
    state.ReplaceTile(2, 7, 1);
    EXPECT_EQ(state.UpperTileAt(0, 0), 10143);
    EXPECT_EQ(state.LowerTileAt(0, 0), 5007);
    // A saved entry beyond the chips looks up as the chip's own index.
    state.LowerSubstitution[3] = 250;
    // The entry for chip 3 now holds 250, which is past the chips, so the lookup falls back to
    // chip 3 itself.
    EXPECT_EQ(state.LowerTileAt(0, 0), 5003);
    // X 99 lies outside the 20-tile-wide map, and the lookup reports −1.
    EXPECT_EQ(state.LowerTileAt(99, 0), -1);
}

TEST_F(MapState, TileSpritesOfActiveEventsOnly)
{
    Resize(20, 15);
    events.Add(1);
    events.Add(2);
    events.Add(3);
    for (auto& e : events.List) {
        e->X = 4;
        e->Y = 5;
        e->Layer = 0;
    }
    events.List[0]->CharSetIndex = 11;
    events.List[1]->CharSetIndex = 12;
    events.List[2]->CharSetIndex = 13;
    events.List[2]->CharSetName = "Hero";
    // Events with an empty char set name and a char set index count as tile sprites, reported as
    // 10000 plus the index. Event 3 has a name and does not count. Of events 1 and 2, the result
    // is event 2's sprite.
    EXPECT_EQ(state.TileEventAt(4, 5, 0), 10012);
    EXPECT_EQ(state.TileEventAt(4, 5, 2), 10011);  // its own sprite does not count
    events.List[1]->Active = false;                 // erased: no obstacle
    EXPECT_EQ(state.TileEventAt(4, 5, 0), 10011);
    events.List[0]->Through = true;
    // A Through event no longer yields its sprite, and with event 2 erased no sprite is left.
    EXPECT_EQ(state.TileEventAt(4, 5, 0), 0);
    // EventAt still finds event 3 on the tile, because that lookup is not limited to tile sprites.
    EXPECT_EQ(state.EventAt(4, 5), 3);
    EXPECT_EQ(state.EventAt(5, 5), 0);

    // An erased event's blocking sprite lets the hero pass.
    TLcfChipSetItem& set = static_cast<TLcfChipSetItem&>(chipSets.ByID(1));
    // Clearing the flags of upper chip 12 in tile set 1 makes event 2's sprite blocking once the
    // tile set is applied again.
    set.UpperFlags[12] = 0;
    state.ChangeChipSet(0);
    events.List[0]->Through = false;
    events.List[1]->Active = true;
    EXPECT_FALSE(state.TilePassable(4, 5, 0, pbWholeTile));
    events.List[1]->Active = false;
    EXPECT_TRUE(state.TilePassable(4, 5, 0, pbWholeTile));
}

TEST_F(MapState, CharacterOrderIsEventsHeroThenVehiclesOnTheHerosMap)
{
    TRouteCharacter boat, ship, airship;
    boat.MapID = 1;
    ship.MapID = 2;
    airship.MapID = 1;
    state.SetVehicles({&boat, &ship, &airship});
    // Before any events exist the count is the hero plus the two vehicles on map 1, because the
    // ship on map 2 is left out.
    EXPECT_EQ(state.CharacterCount(), 3);
    events.Add(4);
    events.Add(9);
    ASSERT_EQ(state.CharacterCount(), 5);
    EXPECT_EQ(state.CharacterAt(0)->ID, 4);
    EXPECT_EQ(state.CharacterAt(1)->ID, 9);
    EXPECT_EQ(state.CharacterAt(2), &hero.Body);
    EXPECT_EQ(state.CharacterAt(3), &boat);
    EXPECT_EQ(state.CharacterAt(4), &airship);
    // Indexes past the end or below zero give nullptr instead of failing.
    EXPECT_EQ(state.CharacterAt(5), nullptr);
    EXPECT_EQ(state.CharacterAt(-1), nullptr);
}

TEST_F(MapState, EffectiveValues)
{
    file.ChipSetID = 2;
    file.PanoramaName = "Sky";
    file.PanoramaEnabled = false;
    // With no override the chip set, encounter steps and panorama come from the map file and the
    // map tree.
    EXPECT_EQ(state.EffectiveChipSetID(), 2);
    EXPECT_EQ(state.EncounterSteps(), 30);
    EXPECT_EQ(state.Panorama().Name, "Sky");
    EXPECT_FALSE(state.Panorama().Enabled);
    state.SetEncounterSteps(0);
    EXPECT_EQ(state.EncounterSteps(), 0);
    state.PanoramaHSpeedOverride = 4;
    state.SetPanoramaOverride("Sea");
    state.SetPanoramaOverride("Sea");
    // Setting the same override twice configures the view each time, but the picture is loaded
    // only once.
    EXPECT_EQ(view.Loads, 1);
    EXPECT_EQ(view.Configured.size(), 2u);
    // An override panorama is enabled even though the map's own panorama is disabled, and it takes
    // the stored speed override.
    EXPECT_TRUE(state.Panorama().Enabled);
    EXPECT_EQ(state.Panorama().HSpeed, 4);
    state.ChangeChipSet(1);
    EXPECT_EQ(state.EffectiveChipSetID(), 1);
    EXPECT_EQ(&state.ChipSetRecord(), &chipSets.ByID(1));
    // An unknown tile set ID throws. The inner handler checks the message and rethrows, so
    // EXPECT_THROW still sees the runtime_error.
    EXPECT_THROW(
        try { state.ChangeChipSet(7); } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Oggetto invalido.");
            throw;
        },
        std::runtime_error);
    hero.Body.MapID = 5;
    // With the override at −1 the steps come from the tree entry of the hero's map. Map 5 has no
    // entry, so the lookup throws.
    state.SetEncounterSteps(-1);
    EXPECT_THROW(state.EncounterSteps(), std::runtime_error);
}

TEST_F(MapState, EnteringMapZeroFails)
{
    hero.Body.MapID = 0;
    try {
        state.EnterMap(true);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Mappa invalida.");
    }
}

TEST_F(MapState, ChunksRoundTripAndReapplyTheTileSet)
{
    Resize(40, 30);
    // The camera is in range here (5120 is its limit for 40 tiles), so 1234 survives the round
    // trip.
    state.SetCameraX(1234);
    state.SetCameraY(-5);
    state.SetEncounterSteps(12);
    state.ReplaceTile(0, 1, 2);
    state.ReplaceTile(1, 143, 0);
    state.PanoramaVAutoOverride = true;
    state.SetPanoramaOverride("Clouds");
    state.ChipSetOverride = 2;
    const std::vector<uint8_t> bytes = state.SaveToBytes();

    TLcfgMap fresh;
    fresh.SetHero(&hero);
    fresh.SetEventList(&events);
    // Loading has to reapply the saved tile set override, which the ChipSetRecord check below
    // confirms.
    LoadBytes(fresh, bytes);
    EXPECT_EQ(fresh.SaveToBytes(), bytes);
    EXPECT_EQ(fresh.CameraX(), 1234);
    EXPECT_EQ(&fresh.ChipSetRecord(), &chipSets.ByID(2));  // the saved tile set is in use again
    EXPECT_EQ(fresh.LowerSubstitution[1], 2);

    // Without an event list the saved events come back unchanged.
    const std::vector<uint8_t> withEvents = Hex("0B 03 01 02 03 00");
    TLcfgMap keeper;
    try {
        LoadBytes(keeper, withEvents);
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
    const std::vector<uint8_t> kept = keeper.SaveToBytes();
    // The event data that was loaded reappears unchanged at the start of the saved bytes.
    EXPECT_EQ(std::vector<uint8_t>(kept.begin(), kept.begin() + 5), Hex("0B 03 01 02 03"));
    EXPECT_EQ(RoundTrip(keeper), kept);

    state.Clear();
    state.SetEventList(nullptr);
    // After Clear and with no event list, the save is byte-identical to that of a default state.
    EXPECT_EQ(state.SaveToBytes(), TLcfgMap().SaveToBytes());
}

}  // namespace
}  // namespace lumina

namespace lumina {
namespace {

TEST(WorldState, TheGameStateResetsTheMapStateAndServesItsSection)
{
    TLcfgSaveData save;
    auto owned = std::make_unique<TLcfgWorldState>();
    TLcfgWorldState& world = *owned;
    // The save takes ownership of the world, and attaching it points the global GameMap at that
    // world's map.
    save.AttachWorld(std::move(owned));
    ASSERT_EQ(GameMap, &world.Map());
    GameMap->SetEncounterSteps(5);
    GameMap->ReplaceTile(0, 1, 2);
    save.ResetGameState();
    // A reset sets the encounter override back to −1 and returns substitutions to identity, so
    // chip 1 maps to 1 again.
    EXPECT_EQ(GameMap->EncounterStepsOverride, -1);
    EXPECT_EQ(GameMap->LowerSubstitution[1], 1);
    EXPECT_EQ(save.World()->Section(111), &world.Map());
    EXPECT_EQ(save.World()->Section(104), nullptr);
}

}  // namespace
}  // namespace lumina
