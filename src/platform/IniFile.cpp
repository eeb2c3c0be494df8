// Ini files with the Windows profile-string rules.
#include "platform/IniFile.h"

#include "platform/AtomicFile.h"

#include <charconv>
#include <climits>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace lumina {

namespace {

// Parses ini text into a list of lines that keeps each line's raw text, so Text() writes unchanged
// lines back as they were. Lookups walk that list: FindSectionLine takes the first header with a
// matching name and FindKeyLine scans only until the next header, so the first of duplicate
// sections or keys wins. WriteString edits the list in place and then rewrites the whole file from
// Text(). Load or Parse must run before reads return anything, and Parse replaces all earlier
// lines.
std::string_view Trim(std::string_view s)
{
    const char* ws = " \t\r\n\f\v";
    const auto b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

std::string_view Unquote(std::string_view v)
{
    // A value such as 'a' loses its quotes; one opened with ' and closed with " keeps both, and a
    // lone quote character is kept because the size must be at least 2.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // ASCII only: bytes from 0x80 up compare unchanged, so non-ASCII letters in different
        // cases do not match.
        auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::optional<int> ParseIniInteger(std::string_view text)
{
    std::string_view s = Trim(text);
    bool negative = false;
    // The sign is read before the hex prefix, so "-$10" and "-0x10" both give -16.
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s.front() == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return std::nullopt;
    long long v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    // Everything after the prefix must be digits: "12abc" or "1 2" gives nullopt, not 12; Trim has
    // already removed the outer spaces.
    if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    if (negative) v = -v;
    // Hex values from 2^31 to 2^32-1 wrap as unsigned 32-bit numbers, so $80000000 gives INT_MIN.
    if (base == 16 && v > INT_MAX && v <= static_cast<long long>(UINT_MAX))
        v = static_cast<int32_t>(static_cast<uint32_t>(v));  // $FFFFFFFF is -1, as a 32-bit cast
    // A decimal value beyond int, such as 3000000000, gives nullopt rather than a clamped value.
    if (v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

TIniFile::TIniFile(std::string path) : path_(std::move(path)) {}

bool TIniFile::Load()
{
    lines_.clear();
    error_.clear();
    std::error_code ec;
    // exists also returns false when the check itself fails, so that case gives an empty ini too;
    // the lines were cleared first, so nothing from an earlier load survives.
    if (!std::filesystem::exists(path_, ec)) return true;
    std::vector<uint8_t> bytes;
    try {
        // Only EFOpenError becomes a false result; any other exception from the read reaches the
        // caller.
        bytes = ReadFileBytes(path_, 16u << 20);
    } catch (const EFOpenError& e) {
        error_ = e.what();
        return false;
    }
    Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

void TIniFile::Parse(std::string_view text)
{
    lines_.clear();
    // A UTF-8 byte order mark at the start is dropped and is not written back.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::string current;
    size_t pos = 0;
    // The <= lets a last line without a newline still be read: "a\nb" gives two lines, and Text()
    // writes them back as "a\nb\n".
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        // CRLF endings are accepted, but Text() writes plain \n.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        Line line;
        line.raw = std::string(raw);
        const std::string_view t = Trim(raw);
        if (!t.empty() && t.front() == '[') {
            const auto close = t.find(']');
            line.isSection = true;
            // A header without ']' takes the rest of the line as its name; "[ Main ]" gives Main.
            line.section = std::string(Trim(t.substr(1, close == std::string_view::npos ? t.size() - 1 : close - 1)));
            current = line.section;
        } else if (const auto eq = t.find('='); eq != std::string_view::npos && !t.starts_with(';')) {
            line.isKey = true;
            line.section = current;
            line.key = std::string(Trim(t.substr(0, eq)));
            line.value = std::string(Unquote(Trim(t.substr(eq + 1))));
        }
        // For "a\n", the pass after the newline sees an empty raw at the end and stops, which
        // gives one line; empty text gives no lines.
        if (end == text.size() && raw.empty()) break;  // no empty line after the final newline
        lines_.push_back(std::move(line));
        pos = end + 1;
    }
}

int TIniFile::FindSectionLine(std::string_view section) const
{
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].isSection && EqualsNoCase(lines_[i].section, section)) return static_cast<int>(i);
    return -1;
}

int TIniFile::FindKeyLine(int sectionLine, std::string_view key) const
{
    // Only the block under that header is searched, so keys in a second block with the same
    // section name are never found.
    for (size_t i = static_cast<size_t>(sectionLine) + 1; i < lines_.size() && !lines_[i].isSection; ++i)
        if (lines_[i].isKey && EqualsNoCase(lines_[i].key, key)) return static_cast<int>(i);
    return -1;
}

std::optional<std::string> TIniFile::Find(std::string_view section, std::string_view key) const
{
    const int s = FindSectionLine(section);
    if (s < 0) return std::nullopt;
    const int k = FindKeyLine(s, key);
    if (k < 0) return std::nullopt;
    return lines_[static_cast<size_t>(k)].value;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const
{
    auto v = Find(section, key);
    return v ? *v : std::string(def);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const
{
    auto v = Find(section, key);
    if (!v) return def;
    return ParseIniInteger(*v).value_or(def);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const
{
    // Any non-zero integer is true; text that is not an integer, such as yes, gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    Line kv;
    kv.isKey = true;
    kv.section = std::string(section);
    kv.key = std::string(key);
    kv.value = std::string(value);
    // The line is rebuilt as key=value, so a replaced line loses its original spacing and quotes.
    kv.raw = kv.key + "=" + kv.value;
    const int s = FindSectionLine(section);
    if (s < 0) {
        // A new section goes at the end, after one blank line unless the file already ends with
        // one.
        if (!lines_.empty() && !Trim(lines_.back().raw).empty()) lines_.push_back(Line{});
        Line head;
        head.isSection = true;
        head.section = std::string(section);
        head.raw = "[" + head.section + "]";
        lines_.push_back(std::move(head));
        lines_.push_back(std::move(kv));
    } else if (const int k = FindKeyLine(s, key); k >= 0) {
        lines_[static_cast<size_t>(k)] = std::move(kv);
    } else {
        // After the section's last key, before any blank lines that separate it from the next.
        size_t at = static_cast<size_t>(s) + 1;
        // Example: header at 2, keys at 3 and 4, a blank at 5, next header at 6. Here at becomes
        // 5, so the key lands before the blank.
        for (size_t i = at; i < lines_.size() && !lines_[i].isSection; ++i)
            if (!Trim(lines_[i].raw).empty()) at = i + 1;
        lines_.insert(lines_.begin() + static_cast<long>(at), std::move(kv));
    }
    // A settings file that is a symbolic link is replaced at the link's target, so the link stays.
    namespace fs = std::filesystem;
    fs::path target = path_;
    std::error_code ec;
    // Links are followed at most 40 times, so a loop of links ends. A relative target is resolved
    // against the folder of the link that names it.
    for (int hops = 0; hops < 40 && fs::is_symlink(target, ec); ++hops) {
        const fs::path next = fs::read_symlink(target, ec);
        if (ec) break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    const fs::path parent = target.parent_path();
    if (!parent.empty()) {
        // lines_ has already been changed above, so if creating the folder or writing fails, the
        // in-memory ini keeps the new value while the file does not.
        fs::create_directories(parent, ec);
        if (ec) throw std::runtime_error("cannot create the folder " + parent.string() + ": " + ec.message());
    }
    // The whole file is written from Text() every time, not just the changed line.
    WriteFileAtomically(target.string(), std::string_view(Text()));
}

std::string TIniFile::Text() const
{
    std::string out;
    for (const auto& l : lines_) {
        out += l.raw;
        out += '\n';
    }
    return out;
}

}  // namespace lumina
