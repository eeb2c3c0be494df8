// A new game on a small map with events, played headless with scripted keys: the action key, an empty
// automatic page, a move route's switch changing another event's page, and F9 in test play.
#include "data/LD_Ground.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_MonGroup.h"
#include "data/LD_MoveRoute.h"
#include "support/data/DatabaseBuilder.h"
#include "support/data/MapBuilder.h"
#include "support/data/ScriptBuilder.h"
#include "support/interpreter/ScriptWriter.h"
#include "support/process/Subprocess.h"
#include "support/process/TempDir.h"
#include "support/title/TitleFrames.h"
#include "support/title/TitleGame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace lumina {
namespace {

using namespace test;

// Events of the map (the hero starts at (5, 5) facing down).
constexpr int kSign = 1;        // (7, 5), action key: switch 1 on
constexpr int kIdle = 2;        // (1, 1), automatic start with an empty script
constexpr int kLighter = 3;     // (10, 10), own route, repeated: a step right, then switch 2 on
constexpr int kLamp = 4;        // (12, 12), page 2 while switch 2 is on
constexpr int kMat = 5;         // (5, 7), below the hero, hero touch: switch 3 on
constexpr int kCanopy = 6;      // (3, 5), above the hero, hero touch: switch 4 on

TLcfEventItem& AddEvent(TLcfMap& map, int id, int x, int y)
{
    TLcfEventItem& e = map.MapEvents.Add(id);
    e.X = x;
    e.Y = y;
    return e;
}

// With `encounters`, troop 1 waits on every step of terrain 1 (rate 100, one step). With `pusher`, an
// event-touch event at (5, 9) walks up its own route into the hero: switch 5 on.
void WriteEventGame(const std::string& dir, bool encounters = false, bool pusher = false)
{
    TDatabaseBuilder database = TitleDatabase();
    TLcfChipSetItem& tiles = database.Database().ChipSets().Add(1);
    tiles.LowerFlags.fill(15);
    tiles.UpperFlags.fill(15);
    tiles.Terrain.fill(1);
    database.Database().Terrains().Add(1).EncounterRate = 100;
    database.Database().Troops().Add(1);
    WriteTitleGame(dir, database);

    std::unique_ptr<TDADIVEZIVT> tree = OneMapTree(5, 5);
    if (encounters) {
        TDADIVEZIVTItem& entry = tree->ByID(1);
        entry.EncounterSteps = 1;
        entry.Encounters.Add(1).TroopID = 1;
    }
    WriteMapTree(dir, *tree);

    const auto filled = FilledMap(20, 15, 5000, 10000);
    TLcfMap& map = *filled;
    TLcfEventPageItem& sign = AddEvent(map, kSign, 7, 5).Pages.Add(1);
    sign.Layer = 1;
    sign.Script = TScriptWriter().Switch(1, true).Finish();
    TLcfEventPageItem& idle = AddEvent(map, kIdle, 1, 1).Pages.Add(1);
    idle.Trigger = 3;
    TLcfEventPageItem& lighter = AddEvent(map, kLighter, 10, 10).Pages.Add(1);
    lighter.MoveType = 6;
    lighter.MoveFrequency = 8;
    AddMoves(lighter.MoveRoute, {1});  // one step right
    AddSwitchMove(lighter.MoveRoute, mrSwitchOn, 2);
    TLcfEventItem& lamp = AddEvent(map, kLamp, 12, 12);
    lamp.Pages.Add(1);
    TLcfEventPageItem& lit = lamp.Pages.Add(2);
    lit.Condition.ConditionFlags = ecSwitchA;
    lit.Condition.SwitchAID = 2;
    TLcfEventPageItem& mat = AddEvent(map, kMat, 5, 7).Pages.Add(1);
    mat.Trigger = 1;
    mat.Script = TScriptWriter().Switch(3, true).Finish();
    TLcfEventPageItem& canopy = AddEvent(map, kCanopy, 3, 5).Pages.Add(1);
    canopy.Trigger = 1;
    canopy.Layer = 2;
    canopy.Script = TScriptWriter().Switch(4, true).Finish();
    if (pusher) {
        TLcfEventPageItem& walker = AddEvent(map, 7, 5, 9).Pages.Add(1);
        walker.Trigger = 2;
        walker.Layer = 1;
        walker.MoveType = 6;
        walker.MoveFrequency = 8;
        AddMoves(walker.MoveRoute, {0});  // up
        walker.Script = TScriptWriter().Switch(5, true).Finish();
    }
    WriteMap(dir, 1, map);
}

class FieldEvents : public testing::Test {
protected:
    void SetUp() override { WriteEventGame(game.Path()); }

    // New game from the title; each key is held for one frame at its offset from the field's first
    // frame after its fade-in; the dump comes `dumpAfter` frames after that frame.
    std::string Play(const std::vector<std::pair<int, const char*>>& keys, int dumpAfter, bool testPlay = false)
    {
        const int press = FirstCommandFrame({.Logo = !testPlay});
        const int field = NewGameEnd(press) + 1 + FadeFrames(3);
        std::string script = std::to_string(press) + ": Return\n" + std::to_string(press + 1) + ":\n";
        for (const auto& [offset, key] : keys)
            script += std::to_string(field + offset) + ": " + key + "\n" + std::to_string(field + offset + 1) + ":\n";
        const std::string input = home.Write("keys.txt", script), dump = home.File("state.json");
        const int end = field + dumpAfter;
        std::vector<std::string> args{LUMINA_BINARY, "--headless", "--seed", "3", "--frames", std::to_string(end), "--input",
                                      input, "--dump-state", std::to_string(end) + ":" + dump};
        if (testPlay) args.push_back("--test-play");
        args.push_back(game.Path());
        const auto run = RunProcess(args, PrivateHome(home.Path()));
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        return ReadText(dump);
    }

    TTempDir home, game;
};

TEST_F(FieldEvents, TheActionKeyStartsAnEventOnlyWhenTheHeroFacesIt)
{
    // Facing down, the decision key reaches nothing; one step right and the sign is in front.
    const std::string notFaced = Play({{0, "Return"}}, 20);
    EXPECT_THAT(notFaced, testing::HasSubstr(R"("switches":[false,)"));
    const std::string faced = Play({{0, "Right"}, {20, "Return"}}, 40);
    EXPECT_THAT(faced, testing::HasSubstr(R"("hero":{"x":6,"y":5,"direction":1,"facing":1,)"));
    EXPECT_THAT(faced, testing::HasSubstr(R"("switches":[true,)"));
}

TEST_F(FieldEvents, AnEmptyAutomaticPageNeverStopsTheHeroAndARouteSwitchLightsTheLamp)
{
    const std::string state = Play({{0, "Up"}, {20, "Up"}}, 60);
    EXPECT_THAT(state, testing::HasSubstr(R"("hero":{"x":5,"y":3,)"));
    EXPECT_THAT(state, testing::HasSubstr(R"("switches":[false,true])"));
    EXPECT_THAT(state, testing::HasSubstr(R"({"id":4,"x":12,"y":12,"direction":2,"facing":2,"page":2,)"));
}

TEST_F(FieldEvents, StepsOntoEventsBelowAndAboveTheHeroStartThemOnArrival)
{
    // Switch 2 is the lamp-lighter's, on by then.
    const std::string below = Play({{0, "Down"}, {20, "Down"}}, 60);
    EXPECT_THAT(below, testing::HasSubstr(R"("hero":{"x":5,"y":7,)"));
    EXPECT_THAT(below, testing::HasSubstr(R"("switches":[false,true,true])"));
    const std::string above = Play({{0, "Left"}, {20, "Left"}}, 60);
    EXPECT_THAT(above, testing::HasSubstr(R"("hero":{"x":3,"y":5,)"));
    EXPECT_THAT(above, testing::HasSubstr(R"("switches":[false,true,false,true])"));
}

// The first step on rate 100 with one encounter step makes an encounter: the battle starts (scene 2).
TEST_F(FieldEvents, AnEncounterAfterOneStepStartsTheBattle)
{
    EXPECT_THAT(Play({{0, "Up"}}, 100), testing::HasSubstr(R"("scene":0)"));
    WriteEventGame(game.Path(), true);
    EXPECT_THAT(Play({{0, "Up"}}, 100), testing::HasSubstr(R"("scene":2)"));
}

TEST_F(FieldEvents, AnEventTouchEventWalkingIntoTheHeroStartsItself)
{
    WriteEventGame(game.Path(), false, true);
    const std::string state = Play({}, 120);
    EXPECT_THAT(state, testing::HasSubstr(R"("hero":{"x":5,"y":5,)"));
    EXPECT_THAT(state, testing::HasSubstr(R"({"id":7,"x":5,"y":6,)"));
    EXPECT_THAT(state, testing::HasSubstr(R"("switches":[false,true,false,false,true])"));
}

TEST_F(FieldEvents, F9InTestPlayOpensTheDebugScene)
{
    EXPECT_THAT(Play({{10, "F9"}}, 20, true), testing::HasSubstr(R"("scene":8)"));
    EXPECT_THAT(Play({{10, "F9"}}, 20, false), testing::HasSubstr(R"("scene":0)"));
}

}  // namespace
}  // namespace lumina
