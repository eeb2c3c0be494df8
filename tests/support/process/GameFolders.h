// A game folder and a run-time package folder for one test, set as the process values while the object
// lives; the process values are reset when it goes.
#pragma once

#include "support/process/TempDir.h"

namespace lumina::test {

class TGameFolders {
public:
    TGameFolders();
    ~TGameFolders();
    TGameFolders(const TGameFolders&) = delete;
    TGameFolders& operator=(const TGameFolders&) = delete;

    const TTempDir& Game() const { return game_; }
    const TTempDir& Package() const { return package_; }

private:
    TTempDir game_;
    TTempDir package_;
};

}  // namespace lumina::test
