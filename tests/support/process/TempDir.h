// A temporary folder for one test, removed with everything in it at the end.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lumina::test {

class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    // The folder, ending in '/'.
    const std::string& Path() const { return path_; }
    // Path of an entry below it; parent folders are created.
    std::string File(std::string_view relative) const;
    // Writes a file below it (parents created); returns its path.
    std::string Write(std::string_view relative, std::string_view contents) const;

private:
    std::string path_;
};

std::string ReadText(const std::string& path);

// Writes the bytes to `path` (parents created).
void WriteBytes(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace lumina::test
