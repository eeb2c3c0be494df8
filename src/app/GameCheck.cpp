// The check of a game directory: data files loaded one by one, failures collected with their file.
#include "app/GameCheck.h"

#include "platform/Paths.h"

#include <fmt/format.h>

#include <exception>
#include <ostream>

namespace lumina {

namespace {

// Runs `load`; an exception becomes a failure of `file`. True when it loaded.
template <class F>
bool Attempt(TGameCheck& check, const std::string& file, F&& load)
{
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
    const std::string file = check.FileName(kDatabaseFileName);
    auto database = std::make_unique<TDADIVEZIVTE>(false);
    if (Attempt(check, file, [&] { database->LoadFromFile(check.GameDir + file); })) check.Database = std::move(database);
}

void CheckMapTree(TGameCheck& check)
{
    const std::string file = check.FileName(kMapTreeFileName);
    auto tree = std::make_unique<TDADIVEZIVT>();
    if (Attempt(check, file, [&] { tree->LoadFromFile(check.GameDir + file); })) check.MapTree = std::move(tree);
}

}  // namespace

void TGameCheck::Fail(std::string file, std::string message)
{
    Failures.push_back({std::move(file), std::move(message)});
}

std::string TGameCheck::FileName(const std::string& name) const
{
    const std::string found = FindEntryNoCase(GameDir, name);
    return found.empty() ? name : found;
}

TGameCheckers DefaultGameCheckers()
{
    TGameCheckers checkers;
    checkers.Game = {&CheckDatabase, &CheckMapTree};
    return checkers;
}

std::vector<TCheckFailure> CheckGame(const std::string& gameDir, const TGameCheckers& checkers)
{
    TGameCheck check;
    check.GameDir = AddPathDelimiter(gameDir);
    for (const auto& checker : checkers.Game) checker(check);
    if (check.MapTree) {
        TLcfMap map;
        for (const TDADIVEZIVTItem& entry : *check.MapTree) {
            if (entry.EntryKind != mkMap) continue;
            const std::string file = check.FileName(MapFileName(entry.ID));
            if (!Attempt(check, file, [&] { map.LoadFromFile(check.GameDir + file); })) continue;
            map.SetID(entry.ID);
            for (const auto& checker : checkers.Map) checker(check, entry.ID, map);
        }
    }
    return std::move(check.Failures);
}

int RunGameCheck(const std::string& gameDir, std::ostream& out)
{
    const std::vector<TCheckFailure> failures = CheckGame(gameDir, DefaultGameCheckers());
    for (const TCheckFailure& f : failures) out << f.File << ": " << f.Message << "\n";
    if (failures.empty()) {
        out << "All data files of " << gameDir << " load.\n";
        return 0;
    }
    out << fmt::format("{} file{} of {} failed to load.\n", failures.size(), failures.size() == 1 ? "" : "s", gameDir);
    return 1;
}

}  // namespace lumina
