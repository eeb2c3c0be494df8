// Checking the pictures a game's data names: each one looked up in the game and the run-time package and
// loaded, every one missing or broken reported with its file and the message.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lumina {

class TDADIVEZIVTE;
class TDADIVEZIVT;
class TLcfMap;

// A picture named by the data: its asset folder, its name, and what names it.
struct TPictureRef {
    std::string Folder;
    std::string Name;
    std::string Source;
};

// A file that failed a check, relative to the game directory where it is one of its files, and why.
struct TCheckFailure {
    std::string File;
    std::string Message;

    bool operator==(const TCheckFailure&) const = default;
};

// The pictures of the database: tile sets, the title, game-over, system and frame graphics, the vehicles'
// character sheets, the battle-test backdrop, the actors' sheets and faces, the enemies, the battle
// animations, the battler poses and weapons and the terrains' backdrops. Empty names are left out (they
// load nothing).
void AddDatabasePictures(const TDADIVEZIVTE& database, std::vector<TPictureRef>& pictures);

// The backdrops the map tree names.
void AddMapTreePictures(const TDADIVEZIVT& tree, std::vector<TPictureRef>& pictures);

// The panorama of map `mapId` and the character sheets of its event pages.
void AddMapPictures(const TLcfMap& map, int32_t mapId, std::vector<TPictureRef>& pictures);

// Looks every picture up (FindAssetFile with the picture extensions) and loads it as a sheet would.
// A picture named several times is checked once; a failure names every source.
std::vector<TCheckFailure> CheckPictures(std::span<const TPictureRef> pictures);

}  // namespace lumina
