// A new game on a small map where a villager in front of the hero talks with a face picture and offers
// two choices, played headless with scripted keys: the dump shows the conversation and each answer's
// result, and a reference picture shows the choices on the map.
#include "data/LD_ChipSet.h"
#include "data/LD_Item.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_Player.h"
#include "support/data/DatabaseBuilder.h"
#include "support/data/MapBuilder.h"
#include "support/golden/Golden.h"
#include "support/interpreter/ScriptWriter.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/Subprocess.h"
#include "support/process/TempDir.h"
#include "support/title/TitleFrames.h"
#include "support/title/TitleGame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace lumina {
namespace {

using namespace test;
using testing::HasSubstr;

// A face set of 4 × 4 cells of 48 pixels; cell 0 holds a round face on a blue ground.
TBitmap FaceSet()
{
    TBitmap b;
    b.SetSize(192, 192, 8);
    b.Palette[0] = {40, 60, 120};
    b.Palette[1] = {240, 200, 160};
    b.Palette[2] = {30, 20, 20};
    b.Palette[3] = {200, 60, 60};
    for (int y = 0; y < 48; ++y) {
        uint8_t* row = b.ScanLine(y);
        for (int x = 0; x < 48; ++x) {
            const int dx = x - 24, dy = y - 24;
            uint8_t c = dx * dx + dy * dy < 18 * 18 ? 1 : 0;
            if ((y == 18 || y == 19) && (x == 17 || x == 18 || x == 29 || x == 30)) c = 2;  // eyes
            if (y == 32 && x >= 19 && x <= 29) c = 3;                                       // mouth
            row[x] = c;
        }
    }
    return b;
}

// The villager's conversation: with her face she says two lines and asks; "Yes" turns switch 1 on and
// sets variable 1 to 1, "No" sets it to 2, cancel is not allowed.
TLcfEventScriptList Conversation(const std::string& greeting = "Good day, \\N[0]!")
{
    TScriptWriter s;
    s.Add(10130, {0, 0, 0}, "Villager");
    s.Add(10110, {}, greeting).Add(20110, {}, "Will you help me?");
    s.Add(10140, {0}, "");
    s.Begin(20140, {0}, "Yes").Switch(1, true).Var(1, 0, 1);
    s.Next(20140, {1}, "No").Var(1, 0, 2);
    s.End(20141);
    return s.Finish();
}

// The hero (actor 1, "Mira") starts at (5, 5) facing down; the villager at (5, 6) runs `script` on the
// action key. The party has 50 gold and the first inn style its words.
void WriteMessageGame(const std::string& dir, const TLcfEventScriptList& script = Conversation())
{
    TDatabaseBuilder database = TitleDatabase();
    database.Database().Actors().Add(1).Name = "Mira";
    database.Database().Items().Add(1).Name = "Herb";
    database.System().InitialParty = {1};
    TLcfChipSetItem& tiles = database.Database().ChipSets().Add(1);
    tiles.LowerFlags.fill(15);
    tiles.UpperFlags.fill(15);
    for (const auto& [id, text] : {std::pair{80, "A night is"}, {81, "."}, {82, "Stay?"}, {83, "Stay"}, {84, "Leave"},
                                   {95, "G"}})
        database.Vocabulary().SetTerm(id, text);
    WriteTitleGame(dir, database);
    WriteBytes(dir + "FaceSet/Villager.png", EncodePng(FaceSet()));

    WriteMapTree(dir, *OneMapTree(5, 5));

    const auto filled = FilledMap(20, 15, 5000, 10000);
    TLcfMap& map = *filled;
    TLcfEventItem& villager = map.MapEvents.Add(1);
    villager.X = 5;
    villager.Y = 6;
    TLcfEventPageItem& page = villager.Pages.Add(1);
    page.Layer = 1;
    page.Script = script;
    WriteMap(dir, 1, map);
}

class MessageEvents : public testing::Test {
protected:
    void SetUp() override { WriteMessageGame(game.Path()); }

    // New game from the title; each key is held for one frame at its offset from the field's first frame
    // after its fade-in; the state is dumped at the offsets `dumps` and a screenshot taken at `shot`.
    std::vector<std::string> Play(const std::vector<std::pair<int, const char*>>& keys, const std::vector<int>& dumps,
                                  int shot = -1)
    {
        const auto run = RunProcess(Arguments(keys, dumps, shot), PrivateHome(home.Path()));
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        std::vector<std::string> states;
        for (size_t i = 0; i < dumps.size(); ++i) states.push_back(ReadText(home.File("state" + std::to_string(i) + ".json")));
        return states;
    }
    std::vector<std::string> Arguments(const std::vector<std::pair<int, const char*>>& keys, const std::vector<int>& dumps,
                                       int shot = -1, int frames = 0)
    {
        const int press = FirstCommandFrame({.Logo = true});
        const int field = NewGameEnd(press) + 1 + FadeFrames(3);
        std::string script = std::to_string(press) + ": Return\n" + std::to_string(press + 1) + ":\n";
        for (const auto& [offset, key] : keys)
            script += std::to_string(field + offset) + ": " + key + "\n" + std::to_string(field + offset + 1) + ":\n";
        const std::string input = home.Write("keys.txt", script);
        std::vector<std::string> args{LUMINA_BINARY, "--headless", "--seed", "3", "--input", input};
        int end = 0;
        for (size_t i = 0; i < dumps.size(); ++i) {
            args.push_back("--dump-state");
            args.push_back(std::to_string(field + dumps[i]) + ":" + home.File("state" + std::to_string(i) + ".json"));
            end = std::max(end, field + dumps[i]);
        }
        if (shot >= 0) {
            args.push_back("--screenshot=" + std::to_string(field + shot) + ":" + home.File("shot.png"));
            end = std::max(end, field + shot);
        }
        args.push_back("--frames");
        args.push_back(std::to_string(std::max(end, field + frames)));
        args.push_back(game.Path());
        return args;
    }

    TTempDir home, game;
};

// The action key at frame 2 starts the villager; by frame 80 the message is typed and the choices wait.
constexpr int kAsking = 80;

TEST_F(MessageEvents, TheVillagerAsksWithHerFaceAndTheAnswerChangesTheGame)
{
    struct TCase {
        const char* Name;
        std::vector<std::pair<int, const char*>> Keys;
        const char* Switches;
        const char* Variables;
    };
    const TCase cases[] = {
        {"yes", {{2, "Return"}, {kAsking, "Return"}}, R"("switches":[true])", R"("variables":[1])"},
        {"no", {{2, "Return"}, {kAsking, "Down"}, {kAsking + 4, "Return"}}, R"("switches":[])",
         R"("variables":[2])"},
        {"cancel is not allowed", {{2, "Return"}, {kAsking, "Escape"}}, nullptr, nullptr},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        const std::vector<std::string> states = Play(t.Keys, {kAsking - 1, kAsking + 60});
        const std::string& asking = states[0];
        EXPECT_THAT(asking, HasSubstr(R"("message":{"visible":true,"open":true,"position":2,)"));
        EXPECT_THAT(asking, HasSubstr(R"("lines":["Good day, Mira!","Will you help me?","  Yes","  No"])"));
        EXPECT_THAT(asking, HasSubstr(R"("typing_done":true,"choices":2,"cursor":0,"number":null)"));
        EXPECT_THAT(asking, HasSubstr(R"("face":{"name":"Villager","index":0,"right":false,"flipped":false,"visible":true})"));
        const std::string& after = states[1];
        if (t.Switches) {
            EXPECT_THAT(after, HasSubstr(R"("message":{"visible":false,)"));
            EXPECT_THAT(after, HasSubstr(t.Switches));
            EXPECT_THAT(after, HasSubstr(t.Variables));
        } else {
            EXPECT_THAT(after, HasSubstr(R"("typing_done":true,"choices":2,"cursor":0,)"));
            EXPECT_THAT(after, HasSubstr(R"("variables":[])"));
        }
    }
}

// On "Yes" the villager gives a herb, 100 gold and a level with its line shown: after the choice closes,
// the level-up line comes from the message pool into the window.
TEST_F(MessageEvents, AThankfulVillagerGivesAnItemGoldAndALevel)
{
    TScriptWriter s;
    s.Add(10110, {}, "Will you help me?").Add(10140, {0}, "");
    s.Begin(20140, {0}, "Yes")
        .Add(10320, {0, 0, 1, 0, 1})
        .Add(10310, {0, 0, 100})
        .Add(10420, {1, 1, 0, 0, 1, 1})
        .Next(20140, {1}, "No")
        .End(20141);
    WriteMessageGame(game.Path(), s.Finish());
    const std::vector<std::string> states = Play({{2, "Return"}, {kAsking, "Return"}}, {kAsking + 60});
    EXPECT_THAT(states[0], HasSubstr(R"("gold":100,"items":{"1":1})"));
    EXPECT_THAT(states[0], HasSubstr(R"("name":"Mira","title":"","class":0,"level":2,)"));
    EXPECT_THAT(states[0], HasSubstr(R"("message":{"visible":true,)"));
    EXPECT_THAT(states[0], HasSubstr(R"("lines":["Mira)"));
}

TEST_F(MessageEvents, TheConversationOnTheMapMatchesItsReferencePicture)
{
    Play({{2, "Return"}, {kAsking, "Down"}}, {}, kAsking + 10);
    EXPECT_TRUE(PngMatchesGolden("message_villager_choices", home.File("shot.png")));
}

// A name escape of an actor the database lacks ends the game with the actor list's message.
TEST_F(MessageEvents, NamingAMissingActorEndsTheGameWithTheActorListsMessage)
{
    WriteMessageGame(game.Path(), Conversation("Good day, \\N[9]!"));
    const auto run = RunProcess(Arguments({{2, "Return"}}, {}, -1, 40), PrivateHome(home.Path()));
    EXPECT_NE(run.ExitCode, 0);
    EXPECT_THAT(run.Err, HasSubstr("Eroe invalido."));
}

// An inn of 30 gold: the gold window shows, staying pays and rests through the field's fades, and the
// stay's case runs.
TEST_F(MessageEvents, AnInnGuestPaysRestsAndRunsTheStaysCase)
{
    TScriptWriter s;
    s.Add(10310, {0, 0, 50}).Add(10730, {0, 30}).Begin(20730).Var(1, 0, 1).Next(20731).Var(1, 0, 2).End(20732);
    WriteMessageGame(game.Path(), s.Finish());
    const std::vector<std::string> states = Play({{2, "Return"}, {kAsking, "Return"}}, {kAsking - 1, kAsking + 300});
    EXPECT_THAT(states[0], HasSubstr(R"("lines":["\\$A night is\u000130G.","Stay?","  \\C[0]Stay","  \\C[0]Leave"])"));
    EXPECT_THAT(states[0], HasSubstr(R"("gold_window":true)"));
    EXPECT_THAT(states[1], HasSubstr(R"("gold":20,)"));
    EXPECT_THAT(states[1], HasSubstr(R"("variables":[1])"));
    EXPECT_THAT(states[1], HasSubstr(R"("scene":0)"));
}

}  // namespace
}  // namespace lumina
