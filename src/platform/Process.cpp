// The process-wide values and the configuration read from ini files and the settings file.
#include "platform/Process.h"

#include "platform/FileIndex.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <filesystem>
#include <iostream>

namespace lumina {

namespace {
// Holds the single TProcessValues that Process() returns, plus the helpers that read it. These
// give command-line keywords, the run-time package path (from --rtp, the settings file or a folder
// named RTP), the full-package flag from the game's LUMINA.ini, and the save folder. The two
// SettingsUn flags live in those values, so assigning fresh values in a test also resets the
// once-only reports.
TProcessValues values;
const char kSettingsSection[] = "Lumina3";
const char kRuntimePackageKey[] = "RuntimePackagePath";
}  // namespace

TProcessValues& Process() { return values; }

std::string Argument(int position)
{
    const auto& args = values.Arguments;
    // Position 0, negative positions and positions past the last keyword give an empty string.
    if (position < 1 || static_cast<size_t>(position) > args.size()) return {};
    return args[static_cast<size_t>(position) - 1];
}

std::string GetRuntimePackagePath()
{
    std::string path = values.RuntimePackageOverride;
    if (path.empty() && !values.SettingsFile.empty()) {
        TIniFile settings(values.SettingsFile);
        const bool loaded = settings.Load();
        // A settings file that exists but cannot be read is reported only the first time. Its
        // lines are then empty, so the lookup below gives empty, the RTP folder is tried, and
        // nothing is written back.
        if (!loaded && !values.SettingsUnreadable) {
            values.SettingsUnreadable = true;
            std::cerr << "lumina: " << settings.Error() << "\n";
        }
        path = settings.ReadString(kSettingsSection, kRuntimePackageKey, "");
        if (path.empty()) {
            if (auto rtp = FileIndex().Find(values.GameDir, "RTP", TFileIndex::TKind::Folder, values.CodePage)) {
                path = *rtp;
                // The package is usable either way; a settings file that cannot be written is reported
                // once, not at every asset lookup. One that cannot be read is not overwritten.
                if (loaded && !values.SettingsUnwritable) {
                    try {
                        settings.WriteString(kSettingsSection, kRuntimePackageKey, path);
                    } catch (const std::exception& e) {
                        values.SettingsUnwritable = true;
                        std::cerr << "lumina: cannot remember " << kRuntimePackageKey << " in "
                                  << values.SettingsFile << ": " << e.what() << "\n";
                    }
                }
            }
        }
    }
    // The override goes through the same step, so "--rtp /x" gives "/x/".
    if (!path.empty()) path = AddPathDelimiter(path);
    return path;
}

bool IsFullPackage()
{
    const auto path = FileIndex().Find(values.GameDir, "LUMINA.ini", TFileIndex::TKind::Any, values.CodePage);
    if (!path) return false;
    TIniFile ini(*path);
    // Unlike the settings file, an unreadable LUMINA.ini is reported on every call.
    if (!ini.Load()) {
        std::cerr << "lumina: " << ini.Error() << "\n";
        return false;
    }
    return ini.ReadBool("LUMINA", "FullPackageFlag", false);
}

std::string SaveFolder()
{
    std::string folder = values.GameDir;
    if (values.ReadOnlyExe) {
        const std::string personal =
            values.PersonalFolder.empty() ? GetPersonalFolder() : AddPathDelimiter(values.PersonalFolder);
        folder = AddPathDelimiter(personal + values.GameFolderName);
    }
    std::error_code ec;
    // Creation errors are ignored; the folder is returned even when it could not be made.
    std::filesystem::create_directories(folder, ec);
    return folder;
}

}  // namespace lumina
