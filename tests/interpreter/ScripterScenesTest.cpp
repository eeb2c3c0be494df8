// The scene calls of event scripts: the game over and the return to the title.
#include "ScripterFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumina::test {
namespace {

using ScripterScenesTest = ScripterTest;

TEST_F(ScripterScenesTest, GameOverPlaysItsMusicFadesTheSceneOutWithStepThreeAndStopsTheScript)
{
    TLcfMusic music;
    music.FileName = "Defeat";
    GameSystem->SetMusic(msGameOver, music);
    GameSystem->Scene = kSceneField;
    RunEvent(TScriptWriter().Add(12420).Switch(1, true));
    EXPECT_EQ(world.FadeSteps, std::vector<double>{3});
    EXPECT_EQ(GameSystem->Scene, kSceneGameOver);
    EXPECT_EQ(GameSystem->CurrentMusic.FileName, "Defeat");
    // The scene is no longer the field: the interpreter leaves the script before its next line.
    EXPECT_FALSE(Sw(1));
}

TEST_F(ScripterScenesTest, ReturnToTitleRaisesTheResetRequest)
{
    GameSystem->Scene = kSceneField;
    RunEvent(TScriptWriter().Add(12510));
    EXPECT_EQ(world.ResetRequests, 1);
    EXPECT_TRUE(world.FadeSteps.empty());
}

// Both wait while the message window shows, like every command that leaves the map.
TEST_F(ScripterScenesTest, SceneCallsWaitForTheMessageWindow)
{
    GameSystem->Scene = kSceneField;
    world.Showing = true;
    StartEvent(TScriptWriter().Add(12420).Add(12510));
    RunFrames(3);
    EXPECT_TRUE(world.FadeSteps.empty());
    EXPECT_EQ(world.ResetRequests, 0);
    world.Showing = false;
    RunFrames(1);
    EXPECT_EQ(world.FadeSteps.size(), 1u);
}

}  // namespace
}  // namespace lumina::test
