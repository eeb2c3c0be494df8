// The save command: it opens the save scene to save, and the map interpreter goes on after it only once
// the field is back.
#include "interpreter/ScripterFixture.h"

namespace lumina::test {
namespace {

TEST_F(ScripterTest, TheSaveCommandOpensTheSaveSceneAndTheScriptGoesOnWhenTheFieldIsBack)
{
    GameSystem->Scene = kSceneField;
    RunEvent(TScriptWriter().Var(1, 0, 1).Add(11910).Var(1, 0, 2));
    EXPECT_EQ(GameSystem->Scene, kSceneSaveFile);
    EXPECT_EQ(world.SaveScenesPrepared, 1);
    EXPECT_EQ(Var(1), 1);  // the line after the command waits for the field
    GameSystem->Scene = kSceneField;
    RunFrames(1);
    EXPECT_EQ(Var(1), 2);
    EXPECT_EQ(world.SaveScenesPrepared, 1);
}

}  // namespace
}  // namespace lumina::test
