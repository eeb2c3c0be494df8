// The player started on a game with actors of several initial levels and initial equipment: the state
// dump's actors; and a new game whose automatic event changes the leader: levels with their lines in the
// message window, HP lowered and healed, a new name, and a knock-out of the whole party that ends in the
// game-over scene.
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_Status.h"
#include "state/BattlerData.h"
#include "support/data/DatabaseBuilder.h"
#include "support/data/MapBuilder.h"
#include "support/interpreter/ScriptWriter.h"
#include "support/process/Subprocess.h"
#include "support/process/TempDir.h"
#include "support/title/TitleFrames.h"
#include "support/title/TitleGame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumina {
namespace {

using namespace test;
using testing::HasSubstr;

// The dump's object of actor `id` (the actors hold no nested objects).
std::string ActorObject(const std::string& dump, int id)
{
    const std::string key = "{\"id\":" + std::to_string(id) + ",";
    const size_t at = dump.find(key);
    if (at == std::string::npos) return {};
    return dump.substr(at, dump.find('}', at) - at + 1);
}

TEST(Actors, TheDumpShowsNewGameActors)
{
    TTempDir home, game;
    TDatabaseBuilder b;
    FillBattlerDatabase(b.Database());
    b.Database().Actors().ByID(1).InitialLevel = 50;
    b.Database().Actors().ByID(2).InitialLevel = 99;
    b.Database().Actors().ByID(3).InitialEquipment = {kClaymore, kBuckler, kMail, kHelm, 0};
    WriteMinimalGame(game.Path(), b);
    const auto run = RunProcess({LUMINA_BINARY, "--headless", "--frames", "3", "--dump-state", home.File("state.json"), game.Path()},
                                PrivateHome(home.Path()));
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::string dump = ReadText(home.File("state.json"));

    const std::string a1 = ActorObject(dump, 1);
    EXPECT_THAT(a1, testing::HasSubstr("\"name\":\"Actor1\""));
    EXPECT_THAT(a1, testing::HasSubstr("\"level\":50,\"exp\":382200,\"hp\":1050,\"max_hp\":1050,\"sp\":2050,\"max_sp\":2050,"
                                       "\"attack\":3050,\"defense\":4050,\"spirit\":5050,\"agility\":6050"));
    const std::string a2 = ActorObject(dump, 2);
    EXPECT_THAT(a2, testing::HasSubstr("\"level\":99,\"exp\":1484700,\"hp\":1099,\"max_hp\":1099,\"sp\":2099,\"max_sp\":2099,"
                                       "\"attack\":3099,\"defense\":4099,\"spirit\":5099,\"agility\":6099"));
    const std::string a3 = ActorObject(dump, 3);
    EXPECT_THAT(a3, testing::HasSubstr("\"level\":1,\"exp\":0,"));
    EXPECT_THAT(a3, testing::HasSubstr("\"attack\":3031,\"defense\":4016,"));
    EXPECT_THAT(a3, testing::HasSubstr("\"states\":[10],\"equipment\":[2,0,4,6,0],\"skills\":[]"));
}

// The title game with the battler database (state 1 knocks out) and one map whose automatic event
// runs `script`; the party is actor 1 alone.
void WriteActorGame(const std::string& dir, const TScriptWriter& script)
{
    TDatabaseBuilder database = TitleDatabase();
    FillBattlerDatabase(database.Database());
    database.Database().States().ByID(1).Restriction = 1;
    database.Vocabulary().SetTerm(123, " reached level ");
    database.Vocabulary().SetTerm(36, "!");
    database.Vocabulary().SetTerm(37, " was learnt.");
    TLcfLearningItem& learnt = database.Database().Actors().ByID(1).SkillLearning.Add(1);
    learnt.Level = 3;
    learnt.SkillId = 2;
    TLcfChipSetItem& tiles = database.Database().ChipSets().Add(1);
    tiles.LowerFlags.fill(15);
    WriteTitleGame(dir, database);

    WriteMapTree(dir, *OneMapTree(5, 5));

    const auto filled = FilledMap(20, 15, 5000, 10000);
    TLcfMap& map = *filled;
    TLcfEventItem& event = map.MapEvents.Add(1);
    event.X = 1;
    event.Y = 1;
    TLcfEventPageItem& page = event.Pages.Add(1);
    page.Trigger = 3;
    page.Script = script.Finish();
    WriteMap(dir, 1, map);
}

class ActorEvents : public testing::Test {
protected:
    // New game from the title; Return is held for one frame at each offset from the field's first frame
    // after its fade-in; the state is dumped at each offset of `dumps`.
    std::vector<std::string> Play(const std::vector<int>& returns, const std::vector<int>& dumps)
    {
        const int press = FirstCommandFrame({});
        const int field = NewGameEnd(press) + 1 + FadeFrames(3);
        std::string keys = std::to_string(press) + ": Return\n" + std::to_string(press + 1) + ":\n";
        for (const int offset : returns)
            keys += std::to_string(field + offset) + ": Return\n" + std::to_string(field + offset + 1) + ":\n";
        std::vector<std::string> args{LUMINA_BINARY, "--headless", "--seed", "3", "--frames",
                                      std::to_string(field + dumps.back()), "--input", home.Write("keys.txt", keys)};
        for (size_t i = 0; i < dumps.size(); ++i) {
            args.push_back("--dump-state");
            args.push_back(std::to_string(field + dumps[i]) + ":" + home.File("state" + std::to_string(i) + ".json"));
        }
        args.push_back(game.Path());
        const auto run = RunProcess(args, PrivateHome(home.Path()));
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        std::vector<std::string> states;
        for (size_t i = 0; i < dumps.size(); ++i) states.push_back(ReadText(home.File("state" + std::to_string(i) + ".json")));
        return states;
    }

    TTempDir home, game;
};

TEST_F(ActorEvents, LevelsShowTheirLinesAndTheLeaderIsHealedAndRenamed)
{
    WriteActorGame(game.Path(), TScriptWriter()
                                    .Var(1, 0, 200)
                                    .Add(10420, {1, 1, 0, 0, 3, 1})    // three levels, shown
                                    .Add(10460, {0, 0, 1, 0, 500, 0})  // the party loses 500 HP
                                    .Add(10460, {1, 1, 0, 1, 1})       // actor 1 heals by variable 1
                                    .Add(10610, {1}, "Rosa")
                                    .Add(12320));                      // the automatic event ends for good
    const auto states = Play({100}, {90, 160});

    // The lines wait in the window; the name and HP are not changed yet.
    EXPECT_THAT(states[0], HasSubstr(R"("lines":["Actor1は reached level \u00014\u0001!","Skill2 was learnt."])"));
    EXPECT_THAT(states[0], HasSubstr(R"("visible":true)"));
    EXPECT_THAT(ActorObject(states[0], 1), HasSubstr(R"("name":"Actor1","title":"","class":0,"level":4,"exp":)"));
    EXPECT_THAT(ActorObject(states[0], 1), HasSubstr(R"("hp":1001,"max_hp":1004,)"));

    // Closed with the decision key, the script goes on: 1001 − 500 + 200.
    EXPECT_THAT(states[1], HasSubstr(R"("message":{"visible":false,)"));
    EXPECT_THAT(ActorObject(states[1], 1), HasSubstr(R"("name":"Rosa",)"));
    EXPECT_THAT(ActorObject(states[1], 1), HasSubstr(R"("level":4,)"));
    EXPECT_THAT(ActorObject(states[1], 1), HasSubstr(R"("hp":701,"max_hp":1004,)"));
    EXPECT_THAT(ActorObject(states[1], 1), HasSubstr(R"("skills":[2])"));
    EXPECT_THAT(states[1], HasSubstr(R"("scene":0)"));
}

TEST_F(ActorEvents, KnockingOutTheWholePartyEndsInTheGameOverScene)
{
    // Without the kill the leader keeps 1 HP and the field goes on.
    WriteActorGame(game.Path(), TScriptWriter().Add(10460, {0, 0, 1, 0, 9999, 0}).Add(12320));
    const auto spared = Play({}, {60});
    EXPECT_THAT(spared[0], HasSubstr(R"("scene":0)"));
    EXPECT_THAT(ActorObject(spared[0], 1), HasSubstr(R"("hp":1,)"));

    WriteActorGame(game.Path(), TScriptWriter().Add(10460, {0, 0, 1, 0, 9999, 1}).Add(12320));
    const auto over = Play({}, {60});
    EXPECT_THAT(over[0], HasSubstr(R"("scene":7)"));
    EXPECT_THAT(ActorObject(over[0], 1), HasSubstr(R"("hp":0,)"));
    EXPECT_THAT(ActorObject(over[0], 1), HasSubstr(R"("states":[1],)"));
}


// An actor that does not exist ends the run with the actor list's message, not with a crash.
TEST_F(ActorEvents, AnActorThatDoesNotExistEndsTheGameWithTheListsMessage)
{
    WriteActorGame(game.Path(), TScriptWriter().Add(10460, {1, 99, 0, 0, 5}).Add(12320));
    const int field = NewGameEnd(FirstCommandFrame({})) + 1 + FadeFrames(3);
    const std::string keys = std::to_string(FirstCommandFrame({})) + ": Return\n" + std::to_string(FirstCommandFrame({}) + 1) + ":\n";
    const auto run = RunProcess({LUMINA_BINARY, "--headless", "--frames", std::to_string(field + 60), "--input",
                                 home.Write("keys.txt", keys), game.Path()},
                                PrivateHome(home.Path()));
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_THAT(run.Err, HasSubstr("Eroe invalido.\nin map event 1, page 1, line index 0"));
}

}  // namespace
}  // namespace lumina
