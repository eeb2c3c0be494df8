// The save-scene game fixture: database, face set, map and save point.
#include "support/save/SaveGame.h"

#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_Player.h"
#include "support/data/MapBuilder.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/TempDir.h"
#include "support/title/TitleGame.h"

namespace lumina::test {

TDatabaseBuilder SaveDatabase()
{
    // Builds on the title database and adds the scene's terms under those vocabulary ids; actors
    // are numbered from 1.
    TDatabaseBuilder b = TitleDatabase();
    TLcfVocabulary& v = b.Vocabulary();
    v.SetTerm(146, kSaveHelpTerm);
    v.SetTerm(147, kLoadHelpTerm);
    v.SetTerm(148, kFileTerm);
    v.SetTerm(128, kLevelTerm);
    v.SetTerm(129, kHPTerm);
    TLcfPlayer& actors = b.Database().Actors();
    actors.SetCount(3);
    const struct {
        const char* Name;
        const char* Face;
        int32_t Index;
    } members[] = {{"Alys", kFaceSet, 1}, {"Brom", kFaceSet, 6}, {"Cid", kMissingFaceSet, 0}};
    for (int i = 0; i < 3; ++i) {
        TLcfPlayerItem& a = actors.ByID(i + 1);
        a.Name = members[i].Name;
        a.FaceName = members[i].Face;
        a.FaceIndex = members[i].Index;
        a.InitialLevel = 3 + i;
        // Maximum HP is 40 + 7 × level at every level, so level 3 gives 61 and level 5 gives 75.
        for (int level = 1; level <= TLcfGrowthItem::kLevels; ++level)
            a.SetCurveValue(0, level, static_cast<uint16_t>(40 + 7 * level));  // maximum HP
    }
    b.System().InitialParty = {1, 2, 3};
    return b;
}

// Faces are 4 per row in two rows, face = (y / 48) × 4 + x / 48; pixel (120, 60) is face 6 at cx
// 24, cy 12, inside the circle, so it gets index 16.
TBitmap FaceSetPicture()
{
    TBitmap b;
    b.SetSize(192, 96, 8);
    b.Palette[1] = {250, 250, 250};
    b.Palette[2] = {20, 20, 20};
    for (int f = 0; f < 8; ++f) b.Palette[static_cast<size_t>(10 + f)] = {static_cast<uint8_t>(40 + 25 * f), 90, static_cast<uint8_t>(220 - 20 * f)};
    for (int y = 0; y < 96; ++y) {
        uint8_t* row = b.ScanLine(y);
        for (int x = 0; x < 192; ++x) {
            const int face = (y / 48) * 4 + x / 48, cx = x % 48, cy = y % 48;
            uint8_t c = static_cast<uint8_t>(10 + face);
            // The order matters: the 2-pixel frame beats the band, and the band (rows 36 to 36 +
            // face) beats the cut corners outside the radius-20 circle around (24, 20).
            if (cx < 2 || cy < 2 || cx >= 46 || cy >= 46) c = 2;
            else if (cy >= 36 && cy < 36 + 1 + face) c = 1;
            else if ((cx - 24) * (cx - 24) + (cy - 20) * (cy - 20) > 400) c = 0;  // transparent corners
            row[x] = c;
        }
    }
    return b;
}

void WriteSaveGame(const std::string& dir, const TLcfEventScriptList& script, TDatabaseBuilder b)
{
    // The chip set is added to the database before it is handed to WriteTitleGame; "Lost" is never
    // written, so that face set stays missing.
    TLcfChipSetItem& tiles = b.Database().ChipSets().Add(1);
    tiles.LowerFlags.fill(15);
    tiles.UpperFlags.fill(15);
    WriteTitleGame(dir, b);
    WriteBytes(dir + "FaceSet/" + kFaceSet + ".png", EncodePng(FaceSetPicture()));

    WriteMapTree(dir, *OneMapTree(5, 5));

    // `plain` owns the map and must outlive the reference `map` used to add the event.
    const auto plain = FilledMap(20, 15, 5000, 10000);
    TLcfMap& map = *plain;
    TLcfEventItem& point = map.MapEvents.Add(1);
    point.X = 5;
    point.Y = 6;
    TLcfEventPageItem& page = point.Pages.Add(1);
    page.Layer = 1;
    page.Script = script;
    WriteMap(dir, 1, map);
}

}  // namespace lumina::test
