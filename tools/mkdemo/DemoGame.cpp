// The demo's database and files: everything a game folder holds, written in a fixed order.
#include "DemoGame.h"

#include "DemoMaps.h"
#include "DemoMenu.h"
#include "DemoPictures.h"
#include "DemoScripts.h"
#include "DemoSavePoint.h"
#include "DemoSounds.h"
#include "DemoSprites.h"
#include "DemoTalk.h"
#include "DemoStorm.h"
#include "DemoTiles.h"
#include "PixelArt.h"

#include "data/LD_Player.h"
#include "platform/AtomicFile.h"
#include "support/data/DatabaseBuilder.h"
#include "support/data/MapBuilder.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/TempDir.h"

#include <filesystem>
#include <utility>

namespace lumina::demo {

namespace {

// Builds the system settings, actor 1 and its sheet, tile set 1, the lamp switch's name, and the
// menu vocabulary. Names such as kTitleSong and kHeroSheet must match the files that WriteDemoGame
// writes under the same names.
TDatabaseBuilder DemoDatabase()
{
    TDatabaseBuilder b;
    TLcfSystem& s = b.System();
    s.TitleName = "Title";
    s.GameOverName = "GameOver";
    s.SystemName = "System";
    s.System2Name = "System2";
    // The party starts with actor 1, whose record is filled in below.
    s.InitialParty = {1};
    s.MenuCommands = {mcItem, mcSkill, mcEquipment, mcStatus, mcSave};
    s.TitleMusic.FileName = kTitleSong;
    s.CursorSound.FileName = "Cursor";
    s.DecisionSound.FileName = "Decision";
    s.CancelSound.FileName = "Cancel";
    s.BuzzerSound.FileName = "Buzzer";
    TLcfPlayerItem& hero = b.Database().Actors().ByID(1);
    hero.Name = "Ari";
    hero.Title = "Traveller";
    hero.CharSetName = kHeroSheet;
    hero.CharSetIndex = 0;
    DescribeTileSet(b.Database().ChipSets().ByID(1));
    // Switch 1 has the same id as kLampSwitch, the switch that the lamp-lighter's route turns on.
    b.Switches().ByID(1).Name = "Lamp lit";
    NameScriptVariables(b);
    // Each pair sets one vocabulary term by id. These terms go in before the save terms and menu
    // records are added.
    for (const auto& [id, text] : std::initializer_list<std::pair<int, const char*>>{
             {92, "Held"}, {93, "Equipped"}, {95, "G"}, {106, "Items"}, {107, "Skills"}, {108, "Equipment"},
             {110, "Save"}, {112, "End game"}, {114, "New game"}, {115, "Continue"}, {117, "Quit"}, {118, "Status"}})
        b.Vocabulary().SetTerm(id, text);
    AddSaveTerms(b);
    AddMenuRecords(b);
    return b;
}

// dir and file are joined by plain concatenation, so dir must end in '/'.
void Write(const std::string& dir, const std::string& file, std::span<const uint8_t> bytes)
{
    test::WriteBytes(dir + file, bytes);
}

void WritePng(const std::string& dir, const std::string& file, const TBitmap& bitmap)
{
    Write(dir, file, test::EncodePng(bitmap, {.Filters = {1, 2}}));
}

}  // namespace

void WriteDemoGame(const std::string& folder)
{
    // A trailing '/' is added when missing, so "out" becomes "out/" and every later dir + name
    // forms a path inside the folder.
    const std::string dir = folder.ends_with('/') ? folder : folder + '/';
    // Creates the folder and any missing parents; this overload throws std::filesystem::error on
    // failure.
    std::filesystem::create_directories(dir);
    // The settings file uses CRLF line endings.
    WriteFileAtomically(dir + "LUMINA.ini", std::string_view("[LUMINA]\r\nFullPackageFlag=1\r\nGameTitle=Lumina demo\r\n"));
    DemoDatabase().WriteTo(dir);
    WriteMapTree(dir, *DemoMapTree());
    WriteMap(dir, kVillageMap, *VillageMap());
    WriteMap(dir, kHouseMap, *HouseMap());

    // A single art book is shared by every drawing call that takes one.
    const TArtBook art;
    // Each picture is converted with clearColor 0 and no fixed indices; a drawing with more than
    // 255 colours throws here and stops the rest of the writing.
    WritePng(dir, std::string("ChipSet/") + kTileSetName + ".png", DrawTileSheet(art).ToBitmap());
    WritePng(dir, std::string("CharSet/") + kHeroSheet + ".png", DrawHeroSheet(art).ToBitmap());
    WritePng(dir, std::string("CharSet/") + kVillagerSheet + ".png", DrawVillagerSheet(art).ToBitmap());
    WritePng(dir, std::string("FaceSet/") + kElderFace + ".png", DrawFaceSheet(art).ToBitmap());
    WritePng(dir, std::string("Picture/") + kCloudPicture + ".png", DrawCloud().ToBitmap());
    // The two system sheets are drawn straight to bitmaps and need no ToBitmap.
    WritePng(dir, "System/System.png", DrawSystemSheet());
    WritePng(dir, "System2/System2.png", DrawSystem2Sheet());
    WritePng(dir, "Title/Title.png", DrawTitlePicture(art).ToBitmap());
    WritePng(dir, "GameOver/GameOver.png", DrawGameOverPicture(art).ToBitmap());
    Write(dir, std::string("Music/") + kTitleSong + ".mid", TitleSong());
    // One .wav file is written per window sound, named after the sound.
    for (const TDemoSound& sound : WindowSounds()) Write(dir, "Sound/" + sound.Name + ".wav", sound.Wave);
}

}  // namespace lumina::demo
