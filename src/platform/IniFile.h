// Ini files read with the Windows profile-string rules, and written back for the settings file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumina {

// Sections and keys compare case-insensitively (ASCII); the first of duplicates wins; spaces around
// keys and values are trimmed and one pair of matching quotes around a value is removed; there are no
// inline comments; lines without '=' are ignored; long lines are kept whole.
class TIniFile {
public:
    TIniFile() = default;
    explicit TIniFile(std::string path);

    // Reads the file; a missing file gives an empty ini. False (with the reason in Error) when the
    // file exists but cannot be read.
    bool Load();
    const std::string& Error() const { return error_; }
    void Parse(std::string_view text);

    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    // Decimal with optional sign, or hex written $1F or 0x1F; anything else gives the default.
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    // Changes or adds the key and writes the whole file atomically, creating missing folders; a path
    // that is a symbolic link is written at its target. std::runtime_error naming what failed.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

    std::string Text() const;
    const std::string& Path() const { return path_; }

private:
    struct Line {
        std::string raw;
        std::string section;  // set for section headers
        std::string key;      // set for key lines
        std::string value;
        bool isSection = false;
        bool isKey = false;
    };
    int FindSectionLine(std::string_view section) const;
    int FindKeyLine(int sectionLine, std::string_view key) const;

    std::string path_;
    std::string error_;
    std::vector<Line> lines_;
};

bool EqualsNoCase(std::string_view a, std::string_view b);
std::optional<int> ParseIniInteger(std::string_view text);

}  // namespace lumina
