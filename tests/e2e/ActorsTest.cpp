// The player started on a game with actors of several initial levels and initial equipment: the state dump's actors.
#include "state/BattlerData.h"
#include "support/data/DatabaseBuilder.h"
#include "support/process/Subprocess.h"
#include "support/process/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumina {
namespace {

using namespace test;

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

}  // namespace
}  // namespace lumina
