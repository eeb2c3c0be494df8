// Conversion of game texts (Shift-JIS or Windows-1252 bytes) to UTF-8 for people and JSON.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumina {

// Text that is already valid UTF-8 (the player's own messages) passes unchanged; otherwise the bytes are read in
// the code page (932 or 1252). Bytes that do not convert become U+FFFD.
std::string ToUtf8(std::string_view bytes, int codePage);

bool IsValidUtf8(std::string_view s);

// The bytes read in the code page (932 or 1252) as UTF-8, or nothing when a sequence does not convert.
std::optional<std::string> CodePageToUtf8(std::string_view bytes, int codePage);

}  // namespace lumina
