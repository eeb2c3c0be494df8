// Collecting the files scripts name and looking them up.
#include "data/ScriptFileCheck.h"

#include "data/DataBaseObj.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "data/LD_MonGroup.h"
#include "data/LD_MoveRoute.h"
#include "graphics/DuvizaAssets.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <exception>
#include <map>
#include <utility>

namespace lumina {

namespace {

// The folder of the file a command's text names; null when it names none.
const char* CommandFolder(int32_t code)
{
    // Codes not listed fall to the default and name no file, so AddScriptFiles adds nothing for
    // their text; several codes can share one folder.
    switch (code) {
    case 10130:
    case 10640:
        return "FaceSet";
    case 10630:
        return "CharSet";
    case 10660:
    case 11510:
        return "Music";
    case 10670:
    case 11550:
        return "Sound";
    case 10680:
        return "System";
    case 11110:
        return "Picture";
    case 11560:
        return "Movie";
    case 11720:
        return "Panorama";
    default:
        return nullptr;
    }
}

void AddFile(std::vector<TPictureRef>& files, const char* folder, std::string_view name, const std::string& source)
{
    // An empty name and the literal "(OFF)" are both dropped, so neither is ever looked up or
    // reported.
    if (name.empty() || name == "(OFF)") return;
    files.push_back({folder, std::string(name), source});
}

// The graphics and sounds a move-route command block changes to; a block that ends inside a command is
// left alone (the route command itself fails when it runs).
void AddRouteFiles(std::span<const int32_t> args, const std::string& source, std::vector<TPictureRef>& files)
{
    // Only arguments from the fifth on make up the block, each cut to its low 8 bits; five or
    // fewer arguments give an empty block.
    std::vector<uint8_t> bytes;
    for (size_t i = 4; i < args.size(); ++i) bytes.push_back(static_cast<uint8_t>(args[i] & 0xFF));
    std::vector<TLcfMoveRouteItem> route;
    // A decode error drops every file of this block, even those of moves decoded before the
    // failure.
    try {
        DecodeMoveRoute(bytes, route);
    } catch (const std::exception&) {
        return;
    }
    for (const TLcfMoveRouteItem& move : route) {
        if (move.Code == mrChangeGraphic) AddFile(files, "CharSet", move.CharSetName, source);
        if (move.Code == mrPlaySound) AddFile(files, "Sound", move.SoundName, source);
    }
}

}  // namespace

void AddScriptFiles(const TLcfEventScriptList& script, const std::string& source, std::vector<TPictureRef>& files)
{
    for (int i = 0; i < script.Count(); ++i) {
        const TLcfEventScriptLine line = script.Line(i);
        // The line index is zero-based: with source "common event 3", the eighth line is reported
        // as "common event 3, line index 7".
        const std::string where = fmt::format("{}, line index {}", source, i);
        if (const char* folder = CommandFolder(line.Code())) AddFile(files, folder, line.Text(), where);
        // CommandFolder has no folder for this code, so its text is never added; only its
        // arguments are read as a route.
        if (line.Code() == 11330) AddRouteFiles(line.Args(), where, files);
    }
}

void AddDatabaseScriptFiles(TDADIVEZIVTE& database, std::vector<TPictureRef>& files)
{
    // Common events are labelled by their ID, and troop pages by troop and page ID, for example
    // "troop 5 page 2".
    for (const TLcfCommonEventItem& event : database.CommonEvents())
        AddScriptFiles(event.Script, fmt::format("common event {}", event.ID), files);
    for (const TLcfMonGroupItem& troop : database.Troops())
        for (const TLcfBattleEventPageItem& page : troop.Pages)
            AddScriptFiles(page.Script, fmt::format("troop {} page {}", troop.ID, page.ID), files);
}

void AddMapScriptFiles(const TLcfMap& map, int32_t mapId, std::vector<TPictureRef>& files)
{
    for (const TLcfEventItem& event : map.MapEvents)
        for (const TLcfEventPageItem& page : event.Pages)
            AddScriptFiles(page.Script, fmt::format("map {} event {} page {}", mapId, event.ID, page.ID), files);
}

namespace {

// Folder must match a TPictureRef's folder exactly; Extensions are handed to LocateAssetFile,
// which tries them in order; Described only feeds the failure message.
struct TSoundKind {
    const char* Folder;
    std::span<const std::string_view> Extensions;
    const char* Described;
};
const TSoundKind kSoundKinds[] = {
    {"Music", MusicExtensions, ".mid, .wav or .mp3"},
    {"Sound", SoundExtensions, ".wav"},
    {"Movie", MovieExtensions, ".avi or .mpg"},
};

// The comparison is exact and case-sensitive, so a folder such as "music" is no sound kind and is
// skipped by CheckSoundAndMovieFiles.
const TSoundKind* SoundKind(std::string_view folder)
{
    for (const TSoundKind& k : kSoundKinds)
        if (folder == k.Folder) return &k;
    return nullptr;
}

}  // namespace

bool IsSoundOrMovieFolder(std::string_view folder) { return SoundKind(folder) != nullptr; }

std::vector<TCheckFailure> CheckSoundAndMovieFiles(std::span<const TPictureRef> files)
{
    // Keyed by kind and exact name, so repeated references collapse into one lookup while every
    // source is kept in order; failures come out by kind in kSoundKinds order, then by name.
    std::map<std::pair<const TSoundKind*, std::string>, std::vector<std::string>> named;
    for (const TPictureRef& f : files)
        if (const TSoundKind* kind = SoundKind(f.Folder)) named[{kind, f.Name}].push_back(f.Source);
    std::vector<TCheckFailure> failures;
    for (const auto& [file, names] : named) {
        const auto& [kind, name] = file;
        if (LocateAssetFile(name, kind->Folder, kind->Extensions)) continue;
        // For example, music "Battle" named twice gives file "Music\Battle" and a message ending
        // "(named by common event 1, line index 2, map 3 event 4 page 1, line index 0)".
        failures.push_back({std::string(kind->Folder) + "\\" + name,
                            fmt::format("not found as {} in the game or the run-time package (named by {})",
                                        kind->Described, fmt::join(names, ", "))});
    }
    return failures;
}

}  // namespace lumina
