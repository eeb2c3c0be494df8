// Checking the pictures a game's data names: each one looked up in the game and the run-time package and
// loaded, every one missing or broken reported with its file and the message.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace lumina {

class TDADIVEZIVTE;

// A picture named by the data: its asset folder, its name, and what names it.
struct TPictureRef {
    std::string Folder;
    std::string Name;
    std::string Source;
};

struct TCheckFailure {
    std::string File;
    std::string Message;
};

// The pictures of the database: tile sets, the title, game-over, system and frame graphics, the vehicles'
// character sheets and the battle-test backdrop. Empty names are left out (they load nothing).
void AddDatabasePictures(const TDADIVEZIVTE& database, std::vector<TPictureRef>& pictures);

// Looks every picture up (FindAssetFile with the picture extensions) and loads it as a sheet would.
// A picture named several times is checked once; a failure names every source.
std::vector<TCheckFailure> CheckPictures(std::span<const TPictureRef> pictures);

}  // namespace lumina
