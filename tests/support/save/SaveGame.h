// A game for the save/load scene: the title game with the scene's terms, a party of three whose third
// member names a face set that is not there, and a map whose save point runs a given script.
#pragma once

#include "data/LD_Event.h"
#include "graphics/DuvizaImage.h"
#include "support/data/DatabaseBuilder.h"

#include <string>

namespace lumina::test {

inline constexpr char kSaveHelpTerm[] = "Save to which file?";
inline constexpr char kLoadHelpTerm[] = "Load which file?";
inline constexpr char kFileTerm[] = "File";
inline constexpr char kLevelTerm[] = "Lv";
inline constexpr char kHPTerm[] = "HP";
// The party: actors 1 to 3 with faces 1 and 6 of "Faces" and face 0 of the missing "Lost".
inline constexpr char kFaceSet[] = "Faces";
inline constexpr char kMissingFaceSet[] = "Lost";

// The title database with the scene's terms, three actors with faces and names, and the party.
TDatabaseBuilder SaveDatabase();
// A 192 × 96 face set: eight 48 × 48 faces, each in a colour of its own with a frame and a light band
// whose height counts the face.
TBitmap FaceSetPicture();

// The save point is map event 1 at (5, 6), below the hero's start at (5, 5) (the hero faces down): the
// action key runs `script`. The map is 20 × 15 tiles of one passable tile.
void WriteSaveGame(const std::string& dir, const TLcfEventScriptList& script,
                   TDatabaseBuilder database = SaveDatabase());

}  // namespace lumina::test
