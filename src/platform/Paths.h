// Folders of the player: the game directory, the run-time package, documents, settings and saves.
#pragma once

#include <string>
#include <string_view>

namespace lumina {

// The path unchanged when it ends in a separator ('/' or '\\'), else the path followed by '/'.
std::string AddPathDelimiter(std::string_view path);

// $XDG_DATA_HOME/lumina/ (default ~/.local/share/lumina/), with a trailing '/'. Falls back to the
// home folder, then to the system's temporary folder, when the environment names none.
std::string GetPersonalFolder();

// $XDG_CONFIG_HOME/lumina/lumina.ini (default ~/.config/lumina/lumina.ini).
std::string DefaultSettingsFile();

bool IsDirectory(const std::string& path);
bool IsWritableDirectory(const std::string& path);

}  // namespace lumina
