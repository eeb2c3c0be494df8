// The debug scene and the scene calls of event scripts in the real player, headless with scripted keys in
// test play: F9 on the map, a switch toggled and a variable edited, back to the map whose events follow;
// an event's game over and its return to the title.
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_Vocabulary.h"
#include "support/data/MapBuilder.h"
#include "support/golden/Golden.h"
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
using testing::HasSubstr;

// Events of the map; the hero starts at (5, 5) facing down.
constexpr int kDoor = 1;     // (2, 2): page 2 while switch 1 is on
constexpr int kCounter = 2;  // (3, 2): page 2 while variable 1 is 2 or more
constexpr int kCaller = 3;   // (5, 6), in front of the hero, action key: the script the test gives

// Three switch names and two variable names; `callerScript` runs when the hero presses the action key.
void WriteDebugGame(const std::string& dir, const TLcfEventScriptList& callerScript = TScriptWriter().Finish())
{
    TDatabaseBuilder database = TitleDatabase();
    TLcfChipSetItem& tiles = database.Database().ChipSets().Add(1);
    tiles.LowerFlags.fill(15);
    tiles.UpperFlags.fill(15);
    for (const auto& [id, name] : {std::pair{1, "Door open"}, std::pair{2, "Lamp lit"}, std::pair{3, "Boss met"}})
        database.Switches().Add(id).Name = name;
    database.Variables().Add(1).Name = "Coins";
    database.Variables().Add(2).Name = "Steps";
    WriteTitleGame(dir, database);

    WriteMapTree(dir, *OneMapTree(5, 5));
    const auto plain = FilledMap(20, 15, 5000, 10000);
    TLcfMap& map = *plain;
    const auto addEvent = [&map](int id, int x, int y) -> TLcfEventItem& {
        TLcfEventItem& e = map.MapEvents.Add(id);
        e.X = x;
        e.Y = y;
        return e;
    };
    TLcfEventItem& door = addEvent(kDoor, 2, 2);
    door.Pages.Add(1);
    TLcfEventPageItem& open = door.Pages.Add(2);
    open.Condition.ConditionFlags = ecSwitchA;
    open.Condition.SwitchAID = 1;
    TLcfEventItem& counter = addEvent(kCounter, 3, 2);
    counter.Pages.Add(1);
    TLcfEventPageItem& rich = counter.Pages.Add(2);
    rich.Condition.ConditionFlags = ecVariable;
    rich.Condition.VariableID = 1;
    rich.Condition.VariableValue = 2;
    TLcfEventPageItem& caller = addEvent(kCaller, 5, 6).Pages.Add(1);
    caller.Layer = 1;
    caller.Script = callerScript;
    WriteMap(dir, 1, map);
}

std::string Tap(int frame, const std::string& key)
{
    return std::to_string(frame) + ": " + key + "\n" + std::to_string(frame + 1) + ":\n";
}

class DebugScene : public testing::Test {
protected:
    // A new game in test play; each key is tapped at its offset from the field's first frame after its
    // fade-in. Dumps and screenshots are asked for by offset too. Returns the run's standard error.
    std::string Play(const std::vector<std::pair<int, const char*>>& keys, int end,
                     const std::vector<int>& dumps, const std::vector<int>& shots = {})
    {
        const int press = FirstCommandFrame({.Logo = false});
        field_ = NewGameEnd(press) + 1 + FadeFrames(3);
        std::string script = Tap(press, "Return");
        for (const auto& [offset, key] : keys) script += Tap(field_ + offset, key);
        std::vector<std::string> args{LUMINA_BINARY, "--headless", "--seed", "3", "--test-play", "--frames",
                                      std::to_string(field_ + end), "--input", home.Write("keys.txt", script)};
        for (const int d : dumps)
            args.push_back("--dump-state=" + std::to_string(field_ + d) + ":" + home.File("state" + std::to_string(d) + ".json"));
        for (const int s : shots)
            args.push_back("--screenshot=" + std::to_string(field_ + s) + ":" + home.File("shot" + std::to_string(s) + ".png"));
        args.push_back(game.Path());
        const auto run = RunProcess(args, PrivateHome(home.Path()));
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        return run.Err;
    }
    std::string Dump(int offset) { return ReadText(home.File("state" + std::to_string(offset) + ".json")); }
    std::string Shot(int offset) { return home.File("shot" + std::to_string(offset) + ".png"); }

    TTempDir home, game;
    int field_ = 0;
};

TEST_F(DebugScene, ASwitchAndAVariableChangedThereTurnTheMapEventsPages)
{
    WriteDebugGame(game.Path());
    // F9; switch 1 toggled; over to the variables; variable 1 raised twice in its last digit; back out.
    Play({{0, "F9"},
          {3, "Z"},  // the right window
          {6, "Z"},  // switch 1 on
          {9, "X"},  // the left window
          {12, "Right"},  // past the last switch page: variables
          {15, "Z"},
          {18, "Z"},  // the value window on the last digit
          {21, "Up"},
          {24, "Up"},
          {27, "Z"},  // variable 1 := 2
          {30, "X"},
          {33, "X"}},  // back to the map
         40, {1, 26, 40}, {26});

    EXPECT_THAT(Dump(1), HasSubstr(R"("scene":8)"));
    EXPECT_THAT(Dump(1), HasSubstr(R"("debug":{"kind":0,"switch_position":0,"variable_position":0,"item_row":0,"active":"left","value":0})"));
    const std::string editing = Dump(26);
    EXPECT_THAT(editing, HasSubstr(R"("switches":[true])"));
    EXPECT_THAT(editing, HasSubstr(R"("debug":{"kind":1,"switch_position":0,"variable_position":0,"item_row":0,"active":"value","value":2})"));
    // The map does not follow while the scene is shown.
    EXPECT_THAT(editing, HasSubstr(R"({"id":1,"x":2,"y":2,"direction":2,"facing":2,"page":1,)"));
    EXPECT_TRUE(PngMatchesGolden("debug_value_window", Shot(26)));

    const std::string back = Dump(40);
    EXPECT_THAT(back, HasSubstr(R"("scene":0)"));
    EXPECT_THAT(back, HasSubstr(R"("switches":[true])"));
    EXPECT_THAT(back, HasSubstr(R"("variables":[2])"));
    EXPECT_THAT(back, HasSubstr(R"({"id":1,"x":2,"y":2,"direction":2,"facing":2,"page":2,)"));
    EXPECT_THAT(back, HasSubstr(R"({"id":2,"x":3,"y":2,"direction":2,"facing":2,"page":2,)"));
    EXPECT_THAT(back, HasSubstr(R"("debug":{"kind":1,"switch_position":0,"variable_position":0,"item_row":0,"active":"none","value":2})"));
}

TEST_F(DebugScene, CancellingAnEditKeepsTheVariableAndTheSceneReopensWhereItWasLeft)
{
    WriteDebugGame(game.Path());
    Play({{0, "F9"},
          {3, "Down"},  // the second range: switches 11-20
          {6, "Left"},  // before the first switch page: the last variable page, second range
          {9, "Up"},
          {12, "Z"},
          {15, "Down"},  // the right window on variable 2
          {18, "Z"},
          {21, "Up"},
          {24, "X"},  // the edit is dropped
          {27, "X"},
          {30, "X"},
          {36, "F9"}},
         40, {35, 40});
    const std::string left = Dump(35);
    EXPECT_THAT(left, HasSubstr(R"("scene":0)"));
    EXPECT_THAT(left, HasSubstr(R"("variables":[])"));
    EXPECT_THAT(left, HasSubstr(R"("debug":{"kind":1,"switch_position":1,"variable_position":0,"item_row":1,"active":"none","value":1})"));
    const std::string again = Dump(40);
    EXPECT_THAT(again, HasSubstr(R"("scene":8)"));
    EXPECT_THAT(again, HasSubstr(R"("item_row":1,"active":"left")"));
}

TEST_F(DebugScene, AnEventsGameOverShowsTheGameOverScene)
{
    WriteDebugGame(game.Path(), TScriptWriter().Add(12420).Switch(2, true).Finish());
    // The action key starts the event; the field fades out with step 3, then the game over fades in.
    const int shown = 5 + 1 + FadeFrames(3) + 10;
    Play({{5, "Z"}}, shown, {shown});
    const std::string state = Dump(shown);
    EXPECT_THAT(state, HasSubstr(R"("scene":7)"));
    EXPECT_THAT(state, HasSubstr(R"("switches":[])"));
    // A run that ends inside the command's fade ends as any other run.
    Play({{5, "Z"}}, 5 + 10, {});
}

TEST_F(DebugScene, AnEventsReturnToTheTitleRestartsAtTheTitle)
{
    WriteDebugGame(game.Path(), TScriptWriter().Switch(2, true).Add(12510).Finish());
    const int title = 5 + 1 + kResetFrames + 5;
    Play({{5, "Z"}}, title, {title});
    const std::string state = Dump(title);
    EXPECT_THAT(state, HasSubstr(R"("scene":6)"));
    // The game was reset: the switch the event set before is gone.
    EXPECT_THAT(state, HasSubstr(R"("switches":[])"));
}

}  // namespace
}  // namespace lumina
