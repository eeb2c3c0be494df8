// The demo's save point: into the house, the diary on the table, save; a second run continues from the
// title and loads the game in the house.
#include "DemoSavePoint.h"

#include "support/process/Subprocess.h"
#include "support/process/TempDir.h"
#include "support/title/TitleFrames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace lumina {
namespace {

using namespace test;
using testing::HasSubstr;

class DemoSave : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(RunProcess({MKDEMO_BINARY, game.Path()}).ExitCode, 0); }

    // Taps at frames counted from `origin`, one frame long; the state dumped at origin + dumpAfter.
    std::string Run(int origin, const std::vector<std::pair<int, const char*>>& taps, int dumpAfter, const std::string& name)
    {
        std::string script;
        for (const auto& [offset, key] : taps)
            script += std::to_string(origin + offset) + ": " + key + "\n" + std::to_string(origin + offset + 1) + ":\n";
        const int end = origin + dumpAfter;
        const auto run = RunProcess({LUMINA_BINARY, "--headless", "--seed", "7", "--frames", std::to_string(end), "--input",
                                     home.Write(name + ".txt", script), "--dump-state", std::to_string(end) + ":" + home.File(name + ".json"),
                                     game.Path()},
                                    PrivateHome(home.Path()));
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        return ReadText(home.File(name + ".json"));
    }

    TTempDir home, game;
};

TEST_F(DemoSave, TheDiaryInTheHouseSavesAndContinueLoadsThatGame)
{
    // New game; two steps up through the doormat into the house at (8, 11); five more up to the table.
    const int press = FirstCommandFrame({});
    const int walk = NewGameEnd(press) + 1 + FadeFrames(3);
    std::vector<std::pair<int, const char*>> taps{{press - walk, "Return"}, {0, "Up"}, {20, "Up"}};
    for (int i = 0; i < 5; ++i) taps.emplace_back(140 + 20 * i, "Up");
    taps.emplace_back(260, "Z");  // the diary: the save list opens on slot 1
    taps.emplace_back(320, "Z");  // save
    const std::string saved = Run(walk, taps, 400, "save");
    EXPECT_THAT(saved, HasSubstr("\"scene\":0,"));
    EXPECT_THAT(saved, HasSubstr("\"map\":{\"id\":2,"));
    EXPECT_THAT(saved, HasSubstr("\"hero\":{\"x\":8,\"y\":6,"));
    EXPECT_THAT(saved, HasSubstr("\"save\":{\"game_save_count\":1,\"last_save_slot\":1}"));
    EXPECT_TRUE(std::filesystem::is_regular_file(game.File("Save01.lsd")));

    // Continue: the load list opens on slot 1; the game comes back in the house before the table.
    const int a = FirstCommandFrame({});
    const std::string loaded = Run(a, {{0, "Down"}, {1, "Z"}, {40, "Z"}}, 200, "load");
    EXPECT_THAT(loaded, HasSubstr("\"scene\":0,"));
    EXPECT_THAT(loaded, HasSubstr("\"map\":{\"id\":2,"));
    EXPECT_THAT(loaded, HasSubstr("\"hero\":{\"x\":8,\"y\":6,"));
    EXPECT_THAT(loaded, HasSubstr("\"save\":{\"game_save_count\":1,\"last_save_slot\":1}"));
}

}  // namespace
}  // namespace lumina
