// The process-wide values fixed at start-up: where the game and its run-time package are, and the
// modes the command line chose.
#pragma once

#include <string>
#include <vector>

namespace lumina {

struct TProcessValues {
    std::string GameDir;         // the game directory, always ending in '/'
    std::string GameFolderName;  // its last path component
    bool BattleTestMode = false;
    bool TestPlayMode = false;
    bool ShowLogo = true;
    bool ShowTitle = true;
    bool ReadOnlyExe = false;    // the game directory cannot be written
    std::vector<std::string> Arguments;  // the positional keywords; Arguments[0] is keyword 1
    std::string RuntimePackageOverride;  // --rtp for this run; empty: the settings file decides
    std::string SettingsFile;            // where "RuntimePackagePath" is kept
    bool SettingsUnreadable = false;     // reading it failed and was reported once
    bool SettingsUnwritable = false;     // writing it failed once; not tried again
    std::string PersonalFolder;          // empty: GetPersonalFolder()
    int CodePage = 932;
};

// The values of the running game. Start-up fills them; a test may assign a fresh TProcessValues.
TProcessValues& Process();

// Keyword `position` (1-based) of the command line, or empty.
std::string Argument(int position);

// Run-time package folder with a trailing '/', or empty. Reads the settings file on every call; when it
// names none and a folder "RTP" exists in the game directory, takes that folder and writes it back.
std::string GetRuntimePackagePath();

// "FullPackageFlag" of section "LUMINA" in the game's LUMINA.ini.
bool IsFullPackage();

// Where save files go: the game directory, or when that cannot be written, the documents folder's
// subfolder named like the game folder. The folder is created with its parents.
std::string SaveFolder();

}  // namespace lumina
