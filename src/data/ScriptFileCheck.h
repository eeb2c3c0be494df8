// Checking the files that event scripts name: pictures, panoramas, character sheets and faces, music,
// sounds and movies, each with the event and line that names it.
#pragma once

#include "data/PictureCheck.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumina {

class TLcfEventScriptList;

// Every file `script` names, with `source` and the line index as what names it: pictures shown (folder
// "Picture"), panoramas ("Panorama"), character sheets of actors and of route graphic changes
// ("CharSet"), faces of messages and actors ("FaceSet"), the system graphic ("System"), music ("Music"),
// sounds of commands and routes ("Sound") and movies ("Movie"). "(OFF)" and empty names name nothing.
void AddScriptFiles(const TLcfEventScriptList& script, const std::string& source, std::vector<TPictureRef>& files);

// The scripts of the database: common events and troops' battle pages.
void AddDatabaseScriptFiles(TDADIVEZIVTE& database, std::vector<TPictureRef>& files);
// The scripts of every page of every event of map `mapId`.
void AddMapScriptFiles(const TLcfMap& map, int32_t mapId, std::vector<TPictureRef>& files);

// Whether files of `folder` are music, sounds or movies rather than pictures.
bool IsSoundOrMovieFolder(std::string_view folder);

// Looks the music, sounds and movies among `files` up as the player would: each must be found with one
// of its extensions. A file named several times is checked once; pictures are left to CheckPictures.
std::vector<TCheckFailure> CheckSoundAndMovieFiles(std::span<const TPictureRef> files);

}  // namespace lumina
