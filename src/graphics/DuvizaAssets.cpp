// The asset search over the game directory and the run-time package.
#include "graphics/DuvizaAssets.h"

#include "platform/FileIndex.h"
#include "platform/Process.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace lumina {

namespace {

// Extensions are given without the dot: folder "CharSet", name "Hero1" and extension "bmp" give
// "CharSet\Hero1.bmp".
std::string Candidate(std::string_view folder, std::string_view name, std::string_view extension)
{
    std::string relative;
    relative.reserve(folder.size() + name.size() + extension.size() + 2);
    relative.append(folder).append("\\").append(name).append(".").append(extension);
    return relative;
}

}  // namespace

std::optional<std::string> LocateAssetFile(std::string_view name, std::string_view folder,
                                           std::span<const std::string_view> extensions)
{
    const TProcessValues& p = Process();
    // An empty name, or one that SplitGamePath rejects, is never searched for.
    if (name.empty() || !SplitGamePath(name, p.CodePage)) return std::nullopt;
    TFileIndex& index = FileIndex();
    for (const std::string_view extension : extensions)
        if (auto path = index.FindFile(p.GameDir, Candidate(folder, name, extension), p.CodePage)) return path;
    // Every extension is tried in the game directory before any in the run-time package, so a game
    // file wins whatever its extension.
    const std::string package = GetRuntimePackagePath();
    for (const std::string_view extension : extensions)
        if (auto path = index.FindFile(package, Candidate(folder, name, extension), p.CodePage)) return path;
    return std::nullopt;
}

std::string FindAssetFile(std::string_view name, std::string_view folder, std::span<const std::string_view> extensions)
{
    if (name.empty()) return {};
    if (auto path = LocateAssetFile(name, folder, extensions)) return *path;
    // When nothing is found, the bare name comes back with '/' turned into '\' and no folder or
    // extension added; an empty name gives an empty string.
    std::string bare(name);
    std::replace(bare.begin(), bare.end(), '/', '\\');
    return bare;
}

bool IsRiffFile(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char head[4] = {};
    const bool riff = std::fread(head, 1, 4, f) == 4 && std::memcmp(head, "RIFF", 4) == 0;
    std::fclose(f);
    return riff;
}

}  // namespace lumina
