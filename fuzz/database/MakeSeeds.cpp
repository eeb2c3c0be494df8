// Writes the seed databases of the database fuzz target into the folder given.
#include "support/data/DatabaseBuilder.h"

#include "platform/AtomicFile.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    using namespace lumina;
    if (argc != 2) {
        std::cerr << "usage: make_database_seeds FOLDER\n";
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    std::filesystem::create_directories(dir);

    TDatabaseBuilder reset;
    WriteFileAtomically(dir + "reset.ldb", reset.Bytes());
    WriteFileAtomically(dir + "sample.ldb", SampleDatabase().Bytes());
    WriteFileAtomically(dir + "large.ldb", LargeDatabase(40).Bytes());

    TDatabaseBuilder skipped;
    skipped.NameSwitches(3).RawSection(11, {1, 1, 1, 2, 'A', 0}).RawSection(31, {0});
    skipped.RawSection(23, {5, 1, 0});
    WriteFileAtomically(dir + "skipped.ldb", skipped.Bytes());
    return 0;
}
