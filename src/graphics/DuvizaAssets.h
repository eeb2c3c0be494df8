// Finding asset files by folder, name and extension list: the game directory first, then the run-time
// package.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lumina {

// The extensions tried for each kind of asset, in order.
inline constexpr std::array<std::string_view, 3> ImageExtensions{"bmp", "png", "xyz"};
inline constexpr std::array<std::string_view, 3> MusicExtensions{"mid", "wav", "mp3"};
inline constexpr std::array<std::string_view, 1> SoundExtensions{"wav"};
inline constexpr std::array<std::string_view, 2> MovieExtensions{"avi", "mpg"};

// The path of the asset `name` in `folder`: for each extension in order the game directory's file, then
// for each extension the run-time package's file (names matched as the file index does). Empty for an
// empty name. When nothing exists the result is the name itself, to be opened from the current folder
// (with '/' turned into '\', so that it is one file name there and never a path leading elsewhere); a
// name that is absolute or holds ".." finds nothing in either folder.
std::string FindAssetFile(std::string_view name, std::string_view folder, std::span<const std::string_view> extensions);

// The path FindAssetFile finds in the game directory or the run-time package; nothing when neither holds
// the asset (or the name is empty, absolute or holds "..").
std::optional<std::string> LocateAssetFile(std::string_view name, std::string_view folder,
                                           std::span<const std::string_view> extensions);

// Whether the file starts with the four bytes "RIFF"; false when it cannot be read.
bool IsRiffFile(const std::string& path);

}  // namespace lumina
