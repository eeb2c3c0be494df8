// Interpreter commands on the map: the hero's place into variables, vehicles and events placed with
// their facing, events swapped, terrain and events read at a place, the camera, the hero hidden, move
// routes and their end, and the tile set, panorama, encounter and tile changes passed on.
#include "interpreter/ScripterFixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace lumina::test {
namespace {

using TArgs = std::vector<int32_t>;

// Adds TPlace, a character's map, X, Y and direction compared as one value.
class ScripterMapTest : public ScripterTest {
protected:
    struct TPlace {
        int32_t Map, X, Y, Direction;
        bool operator==(const TPlace&) const = default;
    };
    static TPlace PlaceOf(const TLcfgCharacter& c) { return {c.MapID, c.X, c.Y, c.Direction}; }
};

TEST_F(ScripterMapTest, TheHerosPlaceGoesIntoVariables)
{
    world.Hero.SetPosition(7, 11, 12);
    // The 10820 command writes the hero's map, X and Y into the variables named by its three
    // arguments.
    RunLine(10820, {4, 5, 6});
    EXPECT_EQ((std::vector<int32_t>{Var(4), Var(5), Var(6)}), (std::vector<int32_t>{7, 11, 12}));
}

// Arguments are the kind, whether the place comes from variables, then map, X, Y and an optional
// facing. A facing f > 0 becomes direction f − 1 (2 → 1, 4 → 3). A facing of 0, no sixth argument,
// or a place read from variables 1 to 3 (9, 4, 6) keeps the direction 2 left by resetAll. When the
// hero rides the placed kind (VehicleKind = kind + 1), the hero moves instead of the vehicle.
TEST_F(ScripterMapTest, VehiclesArePlacedWithTheirFacingAndTheRiddenOneMovesTheHero)
{
    GameSystem->SetVariable(1, 9);
    GameSystem->SetVariable(2, 4);
    GameSystem->SetVariable(3, 6);
    struct TCase {
        const char* Name;
        TArgs Args;
        int Riding;  // the hero's vehicle kind
        int32_t Code;  // who moves
        TPlace Expected;
    };
    const TCase cases[] = {
        {"boat, facing right", {0, 0, 2, 5, 6, 2}, 0, 10002, {2, 5, 6, 1}},
        {"ship, facing left", {1, 0, 2, 7, 8, 4}, 0, 10003, {2, 7, 8, 3}},
        {"airship, facing 0 keeps the direction", {2, 0, 3, 1, 1, 0}, 0, 10004, {3, 1, 1, 2}},
        {"boat, 5 arguments keep the direction", {0, 0, 2, 3, 3}, 0, 10002, {2, 3, 3, 2}},
        {"ship from variables, facing ignored", {1, 1, 1, 2, 3, 1}, 0, 10003, {9, 4, 6, 2}},
        {"the ridden ship moves the hero", {1, 0, 1, 8, 9, 1}, 2, 10001, {1, 8, 9, 0}},
        {"a boat not ridden while on the ship", {0, 0, 1, 4, 4}, 2, 10002, {1, 4, 4, 2}},
    };
    // Every character from 10001 to 10004 goes back to map 1 at (0, 0), facing down, before each
    // case.
    const auto resetAll = [this] {
        for (int code = 10001; code <= 10004; ++code) {
            world.CharacterByCode(code).SetPosition(1, 0, 0);
            world.CharacterByCode(code).Direction = dirDown;
        }
    };
    for (const TCase& c : cases) {
        resetAll();
        world.VehicleKind = c.Riding;
        RunLine(10850, c.Args);
        EXPECT_EQ(PlaceOf(world.CharacterByCode(c.Code)), c.Expected) << c.Name;
    }
    // A fourth vehicle does not exist: nothing moves.
    resetAll();
    world.VehicleKind = 0;
    RunLine(10850, {3, 0, 5, 5, 5, 1});
    for (int code = 10001; code <= 10004; ++code) EXPECT_EQ(world.CharacterByCode(code).X, 0);
}

TEST_F(ScripterMapTest, EventsArePlacedSwappedAndFound)
{
    // Facing 3 gives direction 2, and with no map argument the event stays on map 0. From
    // variables 1 and 2 the event goes to (4, 14) and the facing 4 is ignored.
    RunLine(10860, {10005, 0, 9, 8, 3});
    EXPECT_EQ(PlaceOf(*world.Events.at(1).Character), (TPlace{0, 9, 8, 2}));
    GameSystem->SetVariable(1, 4);
    GameSystem->SetVariable(2, 14);
    RunLine(10860, {1, 1, 1, 2, 4});
    EXPECT_EQ(PlaceOf(*world.Events.at(1).Character), (TPlace{0, 4, 14, 2}));
    // The hero is no event.
    EXPECT_THAT(ErrorOf([&] { RunLine(10860, {10001, 0, 1, 1}); }), testing::StartsWith(kInvalidEvent));

    map.Clear();
    world.Events.clear();
    TScriptWriter swap;
    // The running event (10005) and event 2 exchange places; both keep direction 2.
    swap.Add(10870, {10005, 2});
    StartEvent(swap).Character->SetPosition(0, 1, 1);
    world.AddEvent(2, TScriptWriter().Finish()).Character->SetPosition(0, 6, 7);
    map.RunFrame();
    EXPECT_EQ(PlaceOf(*world.Events.at(1).Character), (TPlace{0, 6, 7, 2}));
    EXPECT_EQ(PlaceOf(*world.Events.at(2).Character), (TPlace{0, 1, 1, 2}));

    world.Terrains[{3, 4}] = 5;
    world.EventIDs[{3, 4}] = 12;
    GameSystem->SetVariable(1, 3);
    GameSystem->SetVariable(2, 4);
    struct TCase {
        int32_t Code;
        TArgs Args;
        int32_t Expected;
    };
    // Terrain (10910) and event ID (10920) at a place go into variable 10. The place comes from
    // arguments or from variables 1 and 2 (3, 4), and the result is 0 where nothing is recorded,
    // as at (4, 3) or (−1, 99).
    const TCase reads[] = {
        {10910, {0, 3, 4, 10}, 5},  {10910, {1, 1, 2, 10}, 5}, {10910, {0, 4, 3, 10}, 0},
        {10920, {0, 3, 4, 10}, 12}, {10920, {1, 1, 2, 10}, 12}, {10920, {0, -1, 99, 10}, 0},
    };
    for (const TCase& c : reads) {
        GameSystem->SetVariable(10, -1);
        RunLine(c.Code, c.Args);
        EXPECT_EQ(Var(10), c.Expected) << c.Code << " at " << c.Args[1] << ", " << c.Args[2];
    }
}

// Each command runs in its own fresh event, and the world records one call per command in order;
// the panorama call also carries its name text. 11310 with 0 hides the hero and with 1 shows him
// again.
TEST_F(ScripterMapTest, CameraHeroAndMapChangesArePassedOn)
{
    const std::pair<int32_t, TArgs> lines[] = {
        {11060, {0}},          {11060, {1}},          {11060, {2, 3, 5, 4, 0}}, {11060, {3, 0, 0, 6, 0}},
        {11060, {4, 1, 1, 1}}, {10840, {}},           {11710, {3}},             {11740, {25}},
        {11750, {1, 5, 7}},
    };
    for (const auto& [code, args] : lines) RunLine(code, args);
    RunLine(11720, {1, 0, 1, -2, 0, 3}, "Sky");
    EXPECT_EQ(world.Calls, (std::vector<std::string>{"stay", "follow", "scroll 3 5 4", "return 6", "vehicle action",
                                                     "tile set 3", "encounter 25", "replace 1 5 7",
                                                     "panorama Sky 101 -2 0 3"}));
    RunLine(11310, {0});
    EXPECT_TRUE(world.Hero.Hidden);
    RunLine(11310, {1});
    EXPECT_FALSE(world.Hero.Hidden);
}

// Arguments are the mover, frequency, repeat flag, skip flag and, from the fifth on, route bytes;
// only the low byte of each is kept, so 0x102 gives 2.
TEST_F(ScripterMapTest, MoveRoutesTakeTheLowByteOfEachArgumentFromTheFifth)
{
    // 6 arguments: two route bytes (right, then down with the high bits dropped).
    RunLine(11330, {10005, 5, 1, 1, 1, 0x102});
    const TLcfgCharacter& event = *world.Events.at(1).Character;
    ASSERT_EQ(event.ForcedRoute.Commands.size(), 2u);
    EXPECT_EQ(event.ForcedRoute.Commands[0].Code, 1);
    EXPECT_EQ(event.ForcedRoute.Commands[1].Code, 2);
    EXPECT_TRUE(event.RouteForced);
    EXPECT_EQ(event.MoveFrequency, 5);
    EXPECT_TRUE(event.ForcedRoute.Repeat);
    EXPECT_TRUE(event.ForcedRoute.SkipBlocked);
    // 4 arguments: an empty route, ended at once.
    RunLine(11330, {10005, 5, 0, 0});
    EXPECT_FALSE(world.Events.at(1).Character->RouteForced);
    // The ridden vehicle's route goes to the hero.
    world.VehicleKind = 1;
    // VehicleKind 1 means the boat (10002) is ridden, so its route goes to the hero and not the
    // vehicle.
    RunLine(11330, {10002, 3, 0, 0, 3});
    EXPECT_TRUE(world.Hero.RouteForced);
    EXPECT_FALSE(world.Vehicles[0].RouteForced);
    // Ending every route.
    RunLine(11350, {});
    EXPECT_FALSE(world.Hero.RouteForced);
}

// The 11340 command holds the script while routes are pending, reporting the Routes wait, and the
// next command runs on the first frame after they end.
TEST_F(ScripterMapTest, AwaitingRoutesHoldsTheScriptWhileARouteRuns)
{
    world.RoutesPending = true;
    TScriptWriter w;
    w.Add(11340).Var(1, 0, 1);
    StartEvent(w);
    RunFrames(3);
    EXPECT_EQ(map.Wait(), TScriptWait::Routes);
    EXPECT_EQ(Var(1), 0);
    world.RoutesPending = false;
    map.RunFrame();
    EXPECT_EQ(Var(1), 1);
}

}  // namespace
}  // namespace lumina::test
