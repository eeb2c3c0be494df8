// The picture check of game data.
#include "data/PictureCheck.h"

#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "data/LD_Ground.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "graphics/DuvizaAssets.h"
#include "graphics/DuvizaSheet.h"

#include <fmt/format.h>

#include <map>
#include <utility>

namespace lumina {

namespace {

void Add(std::vector<TPictureRef>& pictures, const char* folder, const std::string& name, std::string source)
{
    // An empty name means no picture is set, so nothing is recorded and CheckPictures never looks
    // for it.
    if (!name.empty()) pictures.push_back({folder, name, std::move(source)});
}

}  // namespace

void AddDatabasePictures(const TDADIVEZIVTE& database, std::vector<TPictureRef>& pictures)
{
    auto add = [&pictures](const char* folder, const std::string& name, std::string source) {
        Add(pictures, folder, name, std::move(source));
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
    for (const TLcfPlayerItem& actor : database.Actors()) {
        add("CharSet", actor.CharSetName, fmt::format("actor {}", actor.ID));
        add("FaceSet", actor.FaceName, fmt::format("actor {}", actor.ID));
    }
    for (const TLcfMonsterItem& enemy : database.Enemies())
        add("Monster", enemy.GraphicName, fmt::format("enemy {}", enemy.ID));
    for (const TLcfAnimationItem& animation : database.Animations())
        add(animation.LargeCells ? "Battle2" : "Battle", animation.FileName, fmt::format("animation {}", animation.ID));
    for (const TLcfAnimation2Item& set : database.BattlerAnimations()) {
        for (const TLcfBattleMyCharacterItem& pose : set.Poses)
            add("BattleCharSet", pose.FileName, fmt::format("battler animation {} pose {}", set.ID, pose.ID));
        for (const TLcfCBAWeaponItem& weapon : set.Weapons)
            add("BattleWeapon", weapon.FileName, fmt::format("battler animation {} weapon {}", set.ID, weapon.ID));
    }
    for (const TLcfGroundItem& terrain : database.Terrains()) {
        // A terrain shows either its backdrop picture or its two battle panoramas.
        if (terrain.BackdropKind != 1) {
            add("Backdrop", terrain.BackdropName, fmt::format("terrain {}", terrain.ID));
            continue;
        }
        add("Frame", terrain.PanoramaAName, fmt::format("terrain {} first panorama", terrain.ID));
        if (terrain.PanoramaBOn) add("Frame", terrain.PanoramaBName, fmt::format("terrain {} second panorama", terrain.ID));
    }
}

void AddMapTreePictures(const TDADIVEZIVT& tree, std::vector<TPictureRef>& pictures)
{
    // Only entries whose BackdropMode is imSecond contribute a picture; any other entry's
    // BackdropName is ignored, even when it is set.
    for (const TDADIVEZIVTItem& entry : tree)
        if (entry.BackdropMode == imSecond)
            Add(pictures, "Backdrop", entry.BackdropName, fmt::format("map tree entry {}", entry.ID));
}

void AddMapPictures(const TLcfMap& map, int32_t mapId, std::vector<TPictureRef>& pictures)
{
    // The panorama name is ignored when the panorama is switched off.
    if (map.PanoramaEnabled) Add(pictures, "Panorama", map.PanoramaName, fmt::format("map {}", mapId));
    // Every page of every event is checked, and the source names the map, event and page.
    for (const TLcfEventItem& event : map.MapEvents)
        for (const TLcfEventPageItem& page : event.Pages)
            Add(pictures, "CharSet", page.CharSetName, fmt::format("map {} event {} page {}", mapId, event.ID, page.ID));
}

std::vector<TCheckFailure> CheckPictures(std::span<const TPictureRef> pictures)
{
    // Each picture once, with everything that names it.
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> sources;
    // Keying by folder and name merges repeats. For example, two actors naming the same CharSet
    // give one entry with sources "actor 1" and "actor 2". Because std::map is ordered, failures
    // come out sorted by folder, then name.
    for (const TPictureRef& p : pictures) sources[{p.Folder, p.Name}].push_back(p.Source);

    std::vector<TCheckFailure> failures;
    for (const auto& [picture, names] : sources) {
        const auto& [folder, name] = picture;
        const std::string namedBy = fmt::format("named by {}", fmt::join(names, ", "));
        const auto path = LocateAssetFile(name, folder, ImageExtensions);
        // When the file is not found there is no path, so the failure is reported under
        // folder\name instead.
        if (!path) {
            failures.push_back({folder + "\\" + name,
                                fmt::format("not found as .bmp, .png or .xyz in the game or the run-time package ({})",
                                            namedBy)});
            continue;
        }
        TDuvizaSheet sheet;
        sheet.AutoSize = true;
        try {
            // Loading the sheet checks that the found file can actually be read as a picture. Any
            // exception becomes a failure reported under the found path, with its message and the
            // picture's sources.
            sheet.LoadFromFile(*path, true);
        } catch (const std::exception& e) {
            failures.push_back({*path, fmt::format("{} ({})", e.what(), namedBy)});
        }
    }
    // The result is empty when every referenced picture was found and loaded.
    return failures;
}

}  // namespace lumina
