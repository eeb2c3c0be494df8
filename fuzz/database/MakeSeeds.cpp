// Writes the seed databases of the database fuzz target into the folder given.
#include "support/data/DatabaseBuilder.h"

#include "platform/AtomicFile.h"
#include "support/data/SeedMain.h"

int main(int argc, char** argv)
{
    return lumina::SeedMain(argc, argv, [](const std::string& dir) {
        using namespace lumina;

        TDatabaseBuilder reset;
        WriteFileAtomically(dir + "reset.ldb", reset.Bytes());
        // Every list filled: actors, classes, skills, items, enemies, troops, terrains, attributes,
        // states, animations, common events, battler animation sets and the battle settings.
        WriteFileAtomically(dir + "sample.ldb", SampleDatabase().Bytes());
        WriteFileAtomically(dir + "large.ldb", LargeDatabase(40).Bytes());
        WriteFileAtomically(dir + "common-events.ldb", CommonEventDatabase(6, 12).Bytes());

        TDatabaseBuilder skipped;
        skipped.NameSwitches(3).RawSection(11, {1, 1, 1, 2, 'A', 0}).RawSection(31, {0});
        skipped.RawSection(23, {5, 1, 0});
        WriteFileAtomically(dir + "skipped.ldb", skipped.Bytes());
    });
}
