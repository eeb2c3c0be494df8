// Writes the seed saves of the save fuzz target into the folder given.
#include "SaveGame.h"

#include "platform/AtomicFile.h"
#include "support/data/SeedMain.h"

int main(int argc, char** argv)
{
    return lumina::SeedMain(argc, argv, [](const std::string& dir) {
        using namespace lumina;
        fuzz::TSaveGame world;
        WriteFileAtomically(dir + "new.lsd", world.game.SaveImage());
        world.game.Party().GainGold(500);
        world.game.System().SetSwitch(4, true);
        world.game.System().SetVariable(9, -3);
        world.game.Teleports().AddTeleport(3, 1, 1, false, 0);
        WriteFileAtomically(dir + "played.lsd", world.game.SaveImage());
    });
}
