// The check of a game directory (`lumina --check`): every data file is loaded, and each failure is
// reported with its file; nothing is shown or played.
#pragma once

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/PictureCheck.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace lumina {

// What the checkers share: the game directory, what loaded so far, and the failures found.
struct TGameCheck {
    std::string GameDir;  // ending in '/'
    std::unique_ptr<TDADIVEZIVTE> Database;  // null until loaded, and when it failed to load
    std::unique_ptr<TDADIVEZIVT> MapTree;    // likewise
    std::vector<TCheckFailure> Failures;
    std::vector<TPictureRef> Pictures;  // named by what loaded so far
    std::vector<TPictureRef> SoundFiles;  // music, sounds and movies named by scripts so far

    void Fail(std::string file, std::string message);
    // The entry of `name` in the game directory ignoring letter case, or `name` itself.
    std::string FileName(const std::string& name) const;
};

// The checks, in order. Game checks run once; map checks run for every map file of the tree that
// loads; final checks run once after the maps.
struct TGameCheckers {
    std::vector<std::function<void(TGameCheck&)>> Game;
    std::vector<std::function<void(TGameCheck&, int32_t mapId, const TLcfMap&)>> Map;
    std::vector<std::function<void(TGameCheck&)>> Final;
};

// The database, the map tree and the map file of every map the tree names.
TGameCheckers DataGameCheckers();

// The data files, then every picture they and their event scripts name, looked up in the running
// player's game folder and run-time package (the process values), then the music, sounds and movies
// the scripts name, then the font of window text.
TGameCheckers DefaultGameCheckers();

// Runs the checkers on `gameDir` (ending in '/'); the failures in the order found.
std::vector<TCheckFailure> CheckGame(const std::string& gameDir, const TGameCheckers& checkers);

// Every picture named by the data files of `gameDir` that load, with what names it.
std::vector<TPictureRef> NamedPictures(const std::string& gameDir);

// The command: one line "FILE: MESSAGE" per failure on `out`, then a summary; 0 when everything
// loads, 1 otherwise.
int RunGameCheck(const std::string& gameDir, std::ostream& out, const TGameCheckers& checkers = DefaultGameCheckers());

}  // namespace lumina
