// Whole-file reads and crash-safe writes (temporary file in the same folder, flushed, renamed, folder synced).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumina {

// A file that cannot be opened or created.
class EFOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of a file that cannot be opened: "Cannot open file "PATH". REASON".
std::string FileOpenMessage(const std::string& path, std::string_view reason);

// The bytes of a regular file; EFOpenError with FileOpenMessage and the system's reason when it cannot
// be opened or read, or when it is larger than maxBytes.
std::vector<uint8_t> ReadFileBytes(const std::string& path, uint64_t maxBytes);

// The file's bytes, or nothing when it cannot be opened or read. Files above maxBytes are refused.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path,
                                                  uint64_t maxBytes = uint64_t{1} << 31);

// Replaces `path` with `bytes` so that a crash leaves either the old or the new file.
// Throws std::runtime_error with the path and the system's reason on failure.
void WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes);
void WriteFileAtomically(const std::string& path, std::string_view text);

}  // namespace lumina
