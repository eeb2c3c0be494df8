// The per-folder index of file names and the lookup of names from game data.
#include "platform/FileIndex.h"

#include "platform/TextCodec.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace lumina {

namespace {

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

std::string FoldAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return out;
}

// The keys a name is known by: its folded UTF-8 form read in the code page, and, when the bytes are
// UTF-8 already, their folded self.
std::vector<std::string> NameKeys(std::string_view name, int codePage)
{
    std::vector<std::string> keys;
    if (auto converted = CodePageToUtf8(name, codePage)) keys.push_back(FoldAscii(*converted));
    if (IsValidUtf8(name)) {
        std::string own = FoldAscii(name);
        if (keys.empty() || keys.front() != own) keys.push_back(std::move(own));
    }
    return keys;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Time stamps can lag behind a change by a clock tick; a listing made this long after the last change
// cannot have missed one that left the stamps as they were.
constexpr time_t kSettledSeconds = 2;

bool Settled(const timespec& stamp, const timespec& now) { return now.tv_sec - stamp.tv_sec >= kSettledSeconds; }

}  // namespace

std::optional<std::vector<std::string>> SplitGamePath(std::string_view name, int codePage)
{
    std::vector<std::string> parts;
    if (name.empty()) return parts;
    if (name.front() == '\\' || name.front() == '/') return std::nullopt;
    // Double-byte characters of code page 932 may carry 0x5C ('\') as their second byte. A name that is
    // UTF-8 and no valid code-page text is split bytewise.
    const bool doubleBytes = codePage == 932 && !(IsValidUtf8(name) && !CodePageToUtf8(name, codePage));
    std::string current;
    auto finish = [&] {
        if (!current.empty() && current != ".") parts.push_back(current);
        current.clear();
    };
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (doubleBytes && IsLeadByte(c) && i + 1 < name.size()) {
            current += name[i];
            current += name[++i];
            continue;
        }
        if (c == '\\' || c == '/') {
            if (current == "..") return std::nullopt;
            finish();
            continue;
        }
        // A drive ("C:") or a stream name: never a file inside the folder.
        if (c == ':') return std::nullopt;
        current += name[i];
    }
    if (current == "..") return std::nullopt;
    finish();
    return parts;
}

const TFileIndex::TFolder* TFileIndex::Listing(const std::string& path, int codePage)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        folders_.erase(path);
        return nullptr;
    }
    auto found = folders_.find(path);
    if (found != folders_.end()) {
        const TFolder& f = found->second;
        if (f.Trusted && f.Device == st.st_dev && f.Inode == st.st_ino && SameTime(f.Modified, st.st_mtim) &&
            SameTime(f.Changed, st.st_ctim) && f.CodePage == codePage)
            return &f;
    }

    TFolder folder;
    folder.Device = st.st_dev;
    folder.Inode = st.st_ino;
    folder.Modified = st.st_mtim;
    folder.Changed = st.st_ctim;
    folder.CodePage = codePage;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    folder.Trusted = Settled(st.st_mtim, now) && Settled(st.st_ctim, now);

    DIR* dir = ::opendir(path.c_str());
    if (!dir) {
        folders_.erase(path);
        return nullptr;
    }
    const int dirFd = ::dirfd(dir);
    while (const dirent* d = ::readdir(dir)) {
        const std::string_view name(d->d_name);
        if (name == "." || name == "..") continue;
        TEntry entry{std::string(name)};
        if (d->d_type == DT_REG) {
            entry.IsFile = true;
        } else if (d->d_type == DT_DIR) {
            entry.IsFolder = true;
        } else {
            // Links and file systems without types: what the name leads to.
            struct stat target {};
            if (::fstatat(dirFd, d->d_name, &target, 0) == 0) {
                entry.IsFile = S_ISREG(target.st_mode);
                entry.IsFolder = S_ISDIR(target.st_mode);
            }
        }
        folder.Entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    std::sort(folder.Entries.begin(), folder.Entries.end(),
              [](const TEntry& a, const TEntry& b) { return a.Name < b.Name; });
    for (size_t i = 0; i < folder.Entries.size(); ++i)
        for (std::string& key : NameKeys(folder.Entries[i].Name, codePage)) folder.ByKey.emplace(std::move(key), i);
    return &(folders_[path] = std::move(folder));
}

std::vector<std::string> TFileIndex::Matches(const TFolder& folder, std::string_view component, TKind kind,
                                             int codePage) const
{
    auto fits = [kind](const TEntry& e) {
        return kind == TKind::File ? e.IsFile : kind == TKind::Folder ? e.IsFolder : true;
    };
    std::vector<std::string> names;
    auto add = [&](const TEntry& e) {
        if (fits(e) && std::find(names.begin(), names.end(), e.Name) == names.end()) names.push_back(e.Name);
    };
    const auto exact = std::lower_bound(folder.Entries.begin(), folder.Entries.end(), component,
                                        [](const TEntry& e, std::string_view n) { return e.Name < n; });
    if (exact != folder.Entries.end() && exact->Name == component) add(*exact);
    for (const std::string& key : NameKeys(component, codePage)) {
        const auto [first, last] = folder.ByKey.equal_range(key);
        for (auto it = first; it != last; ++it) add(folder.Entries[it->second]);
    }
    return names;
}

std::optional<std::string> TFileIndex::Search(const std::string& path, std::span<const std::string> parts, TKind kind,
                                              int codePage)
{
    const TFolder* folder = Listing(path.empty() ? std::string(".") : path, codePage);
    if (!folder) return std::nullopt;
    const bool last = parts.size() == 1;
    // Two folders may match one name (differing in case, or a raw and a UTF-8 form): each is tried.
    for (const std::string& name : Matches(*folder, parts.front(), last ? kind : TKind::Folder, codePage)) {
        std::string next = path.empty() || path.back() == '/' ? path + name : path + "/" + name;
        if (last) return next;
        if (auto found = Search(next, parts.subspan(1), kind, codePage)) return found;
    }
    return std::nullopt;
}

std::optional<std::string> TFileIndex::Find(const std::string& root, std::string_view relative, TKind kind,
                                             int codePage)
{
    const auto parts = SplitGamePath(relative, codePage);
    if (!parts || parts->empty()) return std::nullopt;
    return Search(root, *parts, kind, codePage);
}

TFileIndex& FileIndex()
{
    static TFileIndex index;
    return index;
}

std::string GameFilePath(const std::string& dir, std::string_view name, int codePage)
{
    auto found = FileIndex().Find(dir, name, TFileIndex::TKind::Any, codePage);
    return found ? std::move(*found) : dir + std::string(name);
}

}  // namespace lumina
