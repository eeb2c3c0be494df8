// mkdemo DIR: writes the demo game into DIR.
#include "DemoGame.h"

#include <cstdio>
#include <exception>
#include <string_view>

int main(int argc, char** argv)
{
    // Exactly one non-empty argument that does not start with '-' is accepted; misuse exits with
    // 2, and a failed write exits with 1.
    if (argc != 2 || std::string_view(argv[1]).empty() || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: mkdemo DIR\nWrites the demo game into DIR (made when missing).\n");
        return 2;
    }
    try {
        lumina::demo::WriteDemoGame(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkdemo: %s\n", e.what());
        return 1;
    }
    return 0;
}
