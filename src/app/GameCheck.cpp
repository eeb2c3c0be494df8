// The check of a game directory: data files loaded one by one, failures collected with their file.
#include "app/GameCheck.h"

#include "data/ScriptFileCheck.h"
#include "graphics/DuvizaFont.h"
#include "platform/FileIndex.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <fmt/format.h>

#include <exception>
#include <ostream>

namespace lumina {

namespace {

// Runs `load`; an exception becomes a failure of `file`. True when it loaded.
template <class F>
bool Attempt(TGameCheck& check, const std::string& file, F&& load)
{
    // Only std::exception is caught here; any other thrown type leaves the whole check.
    try {
        load();
        return true;
    } catch (const std::exception& e) {
        check.Fail(file, e.what());
    }
    return false;
}

void CheckDatabase(TGameCheck& check)
{
    // The database goes into the shared check only when it loads, so later checkers that test
    // check.Database skip it after a failure.
    const std::string file = check.FileName(kDatabaseFileName);
    auto database = std::make_unique<TDADIVEZIVTE>(false);
    if (Attempt(check, file, [&] { database->LoadFromFile(check.GameDir + file); })) check.Database = std::move(database);
}

void CheckMapTree(TGameCheck& check)
{
    // In the same way, RunChecks walks the maps only when this tree loaded.
    const std::string file = check.FileName(kMapTreeFileName);
    auto tree = std::make_unique<TDADIVEZIVT>();
    if (Attempt(check, file, [&] { tree->LoadFromFile(check.GameDir + file); })) check.MapTree = std::move(tree);
}

// The tile set a map names must exist: reading the map in play looks it up strictly.
void CheckMapChipSet(TGameCheck& check, int32_t mapId, const TLcfMap& map)
{
    // Without a loaded database there is nothing to look the tile set up in, so nothing is
    // reported. An exception from ByID is filed under the map's file name.
    if (!check.Database) return;
    Attempt(check, check.FileName(MapFileName(mapId)), [&] { check.Database->ChipSets().ByID(map.ChipSetID); });
}

// The font of window text, from the files the player would use: without one no text can be drawn.
void CheckWindowFont(TGameCheck& check)
{
    const TFontFiles files = DefaultFontFiles();
    // The font is built only to see that construction succeeds. An EFontError becomes a failure
    // filed under the half-width font file; other exceptions pass through.
    try {
        TDuvizaFont font(Process().CodePage, files);
    } catch (const EFontError& e) {
        check.Fail(files.HalfWidth, e.what());
    }
}

// Pictures that scripts name join the data's pictures; music, sounds and movies are checked apart.
void TakeScriptFiles(TGameCheck& check, std::vector<TPictureRef>& files)
{
    // Each reference is moved out, so the caller's vector holds moved-from entries afterwards.
    for (TPictureRef& f : files)
        (IsSoundOrMovieFolder(f.Folder) ? check.SoundFiles : check.Pictures).push_back(std::move(f));
}

// Failures of files in the game folder are named relative to it, as the other failures are.
void AddRelative(TGameCheck& check, std::vector<TCheckFailure> failures)
{
    for (TCheckFailure& failure : failures) {
        // With GameDir "/g/", a failure on "/g/Picture/a.png" becomes "Picture/a.png"; paths
        // outside the game folder are kept whole.
        if (failure.File.starts_with(check.GameDir)) failure.File.erase(0, check.GameDir.size());
        check.Failures.push_back(std::move(failure));
    }
}

}  // namespace

void TGameCheck::Fail(std::string file, std::string message)
{
    Failures.push_back({std::move(file), std::move(message)});
}

std::string TGameCheck::FileName(const std::string& name) const
{
    // The result relies on the resolved path starting with GameDir; its first GameDir.size()
    // characters are cut off. For example, "a.txt" stored as "A.TXT" gives "A.TXT".
    const std::string path = GameFilePath(GameDir, name, Process().CodePage);
    return path.substr(GameDir.size());
}

TGameCheckers DataGameCheckers()
{
    TGameCheckers checkers;
    // Game checkers run in vector order, so the database is attempted before the map tree, and the
    // map checker sees the database once it has loaded.
    checkers.Game = {&CheckDatabase, &CheckMapTree};
    checkers.Map = {&CheckMapChipSet};
    return checkers;
}

TGameCheckers DefaultGameCheckers()
{
    TGameCheckers checkers = DataGameCheckers();
    // This is appended after the data checkers, so Database and MapTree are already set here when
    // they loaded.
    checkers.Game.emplace_back([](TGameCheck& check) {
        if (check.Database) AddDatabasePictures(*check.Database, check.Pictures);
        if (check.MapTree) AddMapTreePictures(*check.MapTree, check.Pictures);
        std::vector<TPictureRef> files;
        if (check.Database) AddDatabaseScriptFiles(*check.Database, files);
        TakeScriptFiles(check, files);
    });
    checkers.Map.emplace_back([](TGameCheck& check, int32_t mapId, const TLcfMap& map) {
        AddMapPictures(map, mapId, check.Pictures);
        std::vector<TPictureRef> files;
        AddMapScriptFiles(map, mapId, files);
        TakeScriptFiles(check, files);
    });
    // Final checkers run after every map, so Pictures and SoundFiles hold what the data and all
    // loaded maps named.
    checkers.Final.emplace_back([](TGameCheck& check) {
        AddRelative(check, CheckPictures(check.Pictures));
        AddRelative(check, CheckSoundAndMovieFiles(check.SoundFiles));
    });
    checkers.Final.emplace_back(&CheckWindowFont);
    return checkers;
}

namespace {

TGameCheck RunChecks(const std::string& gameDir, const TGameCheckers& checkers)
{
    TGameCheck check;
    // FileName and AddRelative both strip GameDir by its length, so it must end with the delimiter
    // added here.
    check.GameDir = AddPathDelimiter(gameDir);
    for (const auto& checker : checkers.Game) checker(check);
    if (check.MapTree) {
        // One TLcfMap serves every entry. It is loaded again for each entry and given that entry's
        // ID before the map checkers see it.
        TLcfMap map;
        for (const TDADIVEZIVTItem& entry : *check.MapTree) {
            // Only map entries of the tree are loaded. A map that fails to load is recorded as a
            // failure, and its map checkers are skipped.
            if (entry.EntryKind != mkMap) continue;
            const std::string file = check.FileName(MapFileName(entry.ID));
            if (!Attempt(check, file, [&] { map.LoadFromFile(check.GameDir + file); })) continue;
            map.SetID(entry.ID);
            for (const auto& checker : checkers.Map) checker(check, entry.ID, map);
        }
    }
    for (const auto& checker : checkers.Final) checker(check);
    return check;
}

}  // namespace

std::vector<TCheckFailure> CheckGame(const std::string& gameDir, const TGameCheckers& checkers)
{
    // Only the failures are returned; the loaded data is dropped together with the check.
    return std::move(RunChecks(gameDir, checkers).Failures);
}

std::vector<TPictureRef> NamedPictures(const std::string& gameDir)
{
    TGameCheckers checkers = DefaultGameCheckers();
    // Clearing the final checkers means pictures and sound files are gathered but not looked up,
    // and no font is built. Failures found along the way are discarded.
    checkers.Final.clear();
    return std::move(RunChecks(gameDir, checkers).Pictures);
}

int RunGameCheck(const std::string& gameDir, std::ostream& out, const TGameCheckers& checkers)
{
    const std::vector<TCheckFailure> failures = CheckGame(gameDir, checkers);
    for (const TCheckFailure& f : failures) out << f.File << ": " << f.Message << "\n";
    if (failures.empty()) {
        out << "All data files of " << gameDir << " load.\n";
        return 0;
    }
    // For example, 1 failure prints "1 file of DIR failed to load.", and 3 failures print "3 files
    // of DIR failed to load.".
    out << fmt::format("{} file{} of {} failed to load.\n", failures.size(), failures.size() == 1 ? "" : "s", gameDir);
    return 1;
}

}  // namespace lumina
