// Finding the files that game data names: one index of names per folder, names compared ignoring ASCII case,
// '\' and '/' as separators, and names on disk in raw code-page bytes or in their UTF-8 form both found.
#pragma once

#include <ctime>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace lumina {

// The folder components of a name from game data, split at '\' and '/' (never inside a double-byte
// character of code page 932); empty components and "." are dropped. Nothing when the name is absolute
// (a leading separator or a drive) or holds "..": such a name must not reach outside its folder.
std::optional<std::vector<std::string>> SplitGamePath(std::string_view name, int codePage);

class TFileIndex {
public:
    // What the last component must be: a regular file, a folder, or either (an entry that will be opened
    // and reported when it is no readable file).
    enum class TKind { File, Folder, Any };

    // The path below `root` (a folder given as it is on disk, usually ending in '/'; empty: the current
    // folder) of the entry of that kind that `relative` names, each component matched as above: an exact
    // match first, then the others in byte order of their names. Nothing when none exists or when
    // `relative` is not a safe name.
    std::optional<std::string> Find(const std::string& root, std::string_view relative, TKind kind, int codePage);
    std::optional<std::string> FindFile(const std::string& root, std::string_view relative, int codePage)
    {
        return Find(root, relative, TKind::File, codePage);
    }

    // Forgets every folder read so far.
    void Clear() { folders_.clear(); }

private:
    struct TEntry {
        std::string Name;
        bool IsFolder = false;
        bool IsFile = false;
    };
    struct TFolder {
        dev_t Device = 0;
        ino_t Inode = 0;
        timespec Modified{};
        timespec Changed{};
        int CodePage = 0;
        // Listed long enough after the folder last changed that no later change can hide behind an
        // unchanged time stamp; an untrusted listing is read again at every lookup.
        bool Trusted = false;
        std::vector<TEntry> Entries;                      // sorted by name
        std::multimap<std::string, size_t> ByKey;         // folded UTF-8 key → entry
    };

    // The folder's listing, read again when the folder changed since or was listed too soon after a change.
    const TFolder* Listing(const std::string& path, int codePage);
    // The names of the folder's entries of that kind matching a component, best first.
    std::vector<std::string> Matches(const TFolder& folder, std::string_view component, TKind kind, int codePage) const;
    std::optional<std::string> Search(const std::string& path, std::span<const std::string> parts, TKind kind,
                                      int codePage);

    std::map<std::string, TFolder> folders_;
};

// The index of the running player.
TFileIndex& FileIndex();

// The path of a data file of the game folder `dir` found through the index (any case, either encoding),
// or `dir` + `name` as given when there is none, so that opening it reports the name the game asked for.
std::string GameFilePath(const std::string& dir, std::string_view name, int codePage);

}  // namespace lumina
