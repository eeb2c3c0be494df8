// Folders of the player on Linux.
#include "platform/Paths.h"


#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace lumina {

namespace fs = std::filesystem;

// Builds the player's data and settings paths from the XDG variables, with HOME and then the
// system temporary folder as fallbacks, and checks folders; AddPathDelimiter gives each returned
// folder its trailing separator.
std::string AddPathDelimiter(std::string_view path)
{
    if (!path.empty() && (path.back() == '/' || path.back() == '\\')) return std::string(path);
    return std::string(path) + "/";
}

namespace {

std::string XdgFolder(const char* variable, const char* fallbackBelowHome)
{
    const char* v = std::getenv(variable);
    // Only an absolute value counts; an empty or relative one falls through to HOME.
    if (v && *v == '/') return AddPathDelimiter(v);
    const char* home = std::getenv("HOME");
    if (home && *home) return AddPathDelimiter(home) + fallbackBelowHome;
    std::error_code ec;
    // When no temporary folder can be found, the path is empty and the result is just "/".
    return AddPathDelimiter(fs::temp_directory_path(ec).string());
}

}  // namespace

std::string GetPersonalFolder()
{
    return XdgFolder("XDG_DATA_HOME", ".local/share/") + "lumina/";
}

std::string DefaultSettingsFile()
{
    return XdgFolder("XDG_CONFIG_HOME", ".config/") + "lumina/lumina.ini";
}

bool IsDirectory(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool IsWritableDirectory(const std::string& path)
{
    // Write and search permission together are what creating files inside a folder needs.
    return IsDirectory(path) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

}  // namespace lumina
