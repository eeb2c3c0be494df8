// The main function of a fuzz-seed writer: one argument, the folder the seeds go to.
#pragma once

#include <filesystem>
#include <iostream>
#include <string>

namespace lumina {

// Creates the folder named by the only argument and hands it (ending in '/') to `write`.
inline int SeedMain(int argc, char** argv, void (*write)(const std::string& dir))
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " FOLDER\n";
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    std::filesystem::create_directories(dir);
    write(dir);
    return 0;
}

}  // namespace lumina
