// The picture check of game data.
#include "data/PictureCheck.h"

#include "data/DataBaseObj.h"
#include "graphics/DuvizaAssets.h"
#include "graphics/DuvizaSheet.h"

#include <fmt/format.h>

#include <map>
#include <utility>

namespace lumina {

void AddDatabasePictures(const TDADIVEZIVTE& database, std::vector<TPictureRef>& pictures)
{
    auto add = [&pictures](const char* folder, const std::string& name, std::string source) {
        if (!name.empty()) pictures.push_back({folder, name, std::move(source)});
    };
    for (const TLcfChipSetItem& chipSet : database.ChipSets())
        add("ChipSet", chipSet.GraphicName, fmt::format("tile set {}", chipSet.ID));
    const TLcfSystem& s = database.System();
    add("Title", s.TitleName, "system: title picture");
    add("GameOver", s.GameOverName, "system: game-over picture");
    add("System", s.SystemName, "system: system graphic");
    add("System2", s.System2Name, "system: second system graphic");
    add("Frame", s.FrameName, "system: screen frame");
    add("CharSet", s.Vehicle1CharSet, "system: vehicle 1");
    add("CharSet", s.Vehicle2CharSet, "system: vehicle 2");
    add("CharSet", s.Vehicle3CharSet, "system: vehicle 3");
    add("Backdrop", s.TestBackdrop, "system: battle-test backdrop");
}

std::vector<TCheckFailure> CheckPictures(std::span<const TPictureRef> pictures)
{
    // Each picture once, with everything that names it.
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> sources;
    for (const TPictureRef& p : pictures) sources[{p.Folder, p.Name}].push_back(p.Source);

    std::vector<TCheckFailure> failures;
    for (const auto& [picture, names] : sources) {
        const auto& [folder, name] = picture;
        const std::string namedBy = fmt::format("named by {}", fmt::join(names, ", "));
        const auto path = LocateAssetFile(name, folder, ImageExtensions);
        if (!path) {
            failures.push_back({folder + "\\" + name,
                                fmt::format("not found as .bmp, .png or .xyz in the game or the run-time package ({})",
                                            namedBy)});
            continue;
        }
        TDuvizaSheet sheet;
        sheet.AutoSize = true;
        try {
            sheet.LoadFromFile(*path, true);
        } catch (const std::exception& e) {
            failures.push_back({*path, fmt::format("{} ({})", e.what(), namedBy)});
        }
    }
    return failures;
}

}  // namespace lumina
