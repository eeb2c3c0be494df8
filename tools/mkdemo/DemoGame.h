// Writes the whole demo game into a folder.
#pragma once

#include <string>

namespace lumina::demo {

// Writes LUMINA.ini, the database, the map tree, the maps, the pictures, the title song and the window
// sounds into `dir` (created when missing). The same bytes every time.
void WriteDemoGame(const std::string& dir);

}  // namespace lumina::demo
