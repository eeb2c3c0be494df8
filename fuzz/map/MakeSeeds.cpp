// Writes the seed maps of the map fuzz target into the folder given.
#include "support/data/MapBuilder.h"

#include "platform/AtomicFile.h"
#include "support/data/SeedMain.h"

int main(int argc, char** argv)
{
    return lumina::SeedMain(argc, argv, [](const std::string& dir) {
        using namespace lumina;
        WriteFileAtomically(dir + "initial.lmu", MapBytes(TLcfMap()));
        WriteFileAtomically(dir + "tiny.lmu", MapBytes(*SampleMap(3, 2, 1, 3)));
        WriteFileAtomically(dir + "events.lmu", MapBytes(*SampleMap(8, 6, 4, 12)));
    });
}
