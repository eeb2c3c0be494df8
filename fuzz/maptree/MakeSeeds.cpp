// Writes the seed map trees of the map-tree fuzz target into the folder given.
#include "support/data/MapBuilder.h"

#include "platform/AtomicFile.h"
#include "support/data/SeedMain.h"

int main(int argc, char** argv)
{
    return lumina::SeedMain(argc, argv, [](const std::string& dir) {
        using namespace lumina;
        WriteFileAtomically(dir + "empty.lmt", MapTreeBytes(TDADIVEZIVT()));
        WriteFileAtomically(dir + "small.lmt", MapTreeBytes(*SampleMapTree(2)));
        WriteFileAtomically(dir + "large.lmt", MapTreeBytes(*SampleMapTree(30)));
    });
}
