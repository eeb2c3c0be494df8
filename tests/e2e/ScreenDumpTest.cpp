// The player's state dump: the screen effects, the pictures and the panorama of a new game.
#include "support/data/DatabaseBuilder.h"
#include "support/process/Subprocess.h"
#include "support/process/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumina {
namespace {

using namespace test;

TEST(ScreenDump, ANewGameHasANeutralScreenNoPicturesAndNoPanorama)
{
    TTempDir home, game;
    TDatabaseBuilder b;
    WriteMinimalGame(game.Path(), b);
    // With no frame before the file name, `--dump-state` writes its dump when the run ends, here
    // after frame 3; the tests that quit from the title rely on the same form.
    const auto run = RunProcess(
        {LUMINA_BINARY, "--headless", "--frames", "3", "--dump-state", home.File("state.json"), game.Path()},
        PrivateHome(home.Path()));
    // Asserting stops the test before it reads a dump that was never written, and the player's
    // error output is shown on failure.
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::string dump = ReadText(home.File("state.json"));
    // A plain substring match, so the dump must keep exactly this field order and spacing; the
    // tint sits at 100 on all four channels with no frames left to change it.
    EXPECT_THAT(dump, testing::HasSubstr(R"("screen":{"tint":{"current":[100,100,100,100],"target":[100,100,100,100],)"
                                         R"("frames":0},"flash":{"color":[0,0,0],"level":0,"frames":0,"mode":0},)"
                                         R"("shake":{"x":0,"strength":0,"speed":0,"frames":0,"mode":0},)"
                                         R"("weather":0,"weather_strength":0,)"
                                         R"("animation":{"id":0,"target":0,"counter":0,"playing":false}})"));
    EXPECT_THAT(dump, testing::HasSubstr(R"("pictures":[])"));
    EXPECT_THAT(dump, testing::HasSubstr(R"("panorama":{"name":"","enabled":false,"offset_x":0,"offset_y":0})"));
}

}  // namespace
}  // namespace lumina
