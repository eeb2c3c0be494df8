// The player started on a game with an initial party: the state dump's party, teleport list, save counters and
// message window.
#include "state/BattlerData.h"
#include "support/data/DatabaseBuilder.h"
#include "support/process/Subprocess.h"
#include "support/process/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumina {
namespace {

using namespace test;

TEST(PartyDump, TheDumpShowsTheNewGamePartyAndTheEscapePoint)
{
    TTempDir home, game;
    TDatabaseBuilder b;
    FillBattlerDatabase(b.Database());
    b.Database().System().InitialParty = {3, 1, 7};  // actor 7 does not exist
    WriteMinimalGame(game.Path(), b);
    const auto run = RunProcess({LUMINA_BINARY, "--headless", "--frames", "3", "--dump-state", home.File("state.json"), game.Path()},
                                PrivateHome(home.Path()));
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::string dump = ReadText(home.File("state.json"));
    EXPECT_THAT(dump, testing::HasSubstr(
                          R"("party":{"members":[3,1],"gold":0,"items":{},"steps":0,"timers":[)"
                          R"({"frames":0,"running":false,"shown":false},{"frames":0,"running":false,"shown":false}]})"));
    EXPECT_THAT(dump, testing::HasSubstr(R"("teleports":[{"map":0,"x":0,"y":0,"switch":0}])"));
    // No map is entered before the field scene takes over: no run-time events yet.
    EXPECT_THAT(dump, testing::HasSubstr(R"("events":[])"));
    EXPECT_THAT(dump, testing::HasSubstr(R"("save":{"game_save_count":0,"last_save_slot":1})"));
    // No message shows yet: the window hidden, no face, an empty pool.
    EXPECT_THAT(dump, testing::HasSubstr(
                          R"("message":{"visible":false,"open":false,"position":2,"lines":[],"typing_done":false,)"
                          R"("choices":0,"cursor":0,"number":null,)"
                          R"("face":{"name":"","index":0,"right":false,"flipped":false,"visible":false},)"
                          R"("gold_window":false,"pool":{"entries":[]}})"));
}

}  // namespace
}  // namespace lumina
