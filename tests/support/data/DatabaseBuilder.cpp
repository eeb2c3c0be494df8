// Fixture databases and games written through the record classes' own writers.
#include "support/data/DatabaseBuilder.h"

#include "platform/AtomicFile.h"

#include <fmt/format.h>

namespace lumina {

namespace {

void NameItems(TCatalog& list, int count, std::string_view prefix)
{
    for (int id = 1; id <= count; ++id) list.Add(id).Name = fmt::format("{}{:04d}", prefix, id);
}

void FillVocabulary(TLcfVocabulary& vocabulary)
{
    for (int id = 1; id <= TLcfVocabulary::kMaxTermId; ++id)
        if (TLcfVocabulary::IsTerm(id)) vocabulary.SetTerm(id, fmt::format("Term {}", id));
}

}  // namespace

TDatabaseBuilder::TDatabaseBuilder() : database_(std::make_unique<TDADIVEZIVTE>(false)) {}

TDatabaseBuilder& TDatabaseBuilder::NameSwitches(int count, std::string_view prefix)
{
    NameItems(Switches(), count, prefix);
    return *this;
}

TDatabaseBuilder& TDatabaseBuilder::NameVariables(int count, std::string_view prefix)
{
    NameItems(Variables(), count, prefix);
    return *this;
}

TDatabaseBuilder& TDatabaseBuilder::RawSection(int32_t id, std::vector<uint8_t> body)
{
    raw_.emplace_back(id, std::move(body));
    return *this;
}

std::vector<uint8_t> TDatabaseBuilder::Bytes() const
{
    TMemoryStream stream;
    database_->SaveToStream(stream);
    for (const auto& [id, body] : raw_) {
        WriteBerInteger(stream, id);
        WriteBerInteger(stream, static_cast<int32_t>(body.size()));
        stream.WriteBuffer(body);
    }
    return stream.TakeBytes();
}

std::string TDatabaseBuilder::WriteTo(const std::string& dir) const
{
    const std::string path = dir + kDatabaseFileName;
    WriteFileAtomically(path, Bytes());
    return path;
}

TDatabaseBuilder SampleDatabase()
{
    TDatabaseBuilder b;
    TLcfSystem& s = b.System();
    s.Vehicle1CharSet = "Boat";
    s.Vehicle2CharSet = "Ship";
    s.Vehicle3CharSet = "Airship";
    s.Vehicle1CharIndex = 1;
    s.Vehicle2CharIndex = 2;
    s.Vehicle3CharIndex = 3;
    s.TitleName = "Title1";
    s.GameOverName = "GameOver1";
    s.SystemName = "System1";
    s.System2Name = "System2b";
    s.InitialParty = {1, 2, 3};
    s.MenuCommands = {mcItem, mcSkill, mcEquipment, mcSave, mcStatus, mcRow, mcOrder, mcBattleWait};
    s.TitleMusic.FileName = "Opening";
    s.TitleMusic.FadeInTime = 1500;
    s.BattleMusic.FileName = "Battle";
    s.BattleMusic.Tempo = 120;
    s.GameOverMusic.Volume = 0;
    s.CursorSound.FileName = "Cursor1";
    s.DecisionSound.FileName = "Decision1";
    s.CancelSound.FileName = "Cancel1";
    s.BuzzerSound.FileName = "Buzzer1";
    s.ItemSound.Balance = 0;
    s.TeleportEraseTransition = 1;
    s.TeleportShowTransition = 2;
    s.BattleStartEraseTransition = 3;
    s.BattleStartShowTransition = 4;
    s.BattleEndEraseTransition = 5;
    s.BattleEndShowTransition = 19;
    s.WallpaperTiled = 1;
    s.FontIndex = 1;
    s.TestBackdrop = "Grass";
    TLcfTestPlayerItem& hero = s.TestParty.Add(1);
    hero.ActorID = 1;
    hero.Level = 12;
    hero.Equipment = {1, 2, 0, 4, 65535};
    TLcfTestPlayerItem& mage = s.TestParty.Add(2);
    mage.ActorID = 4;
    mage.Level = 99;
    s.SaveCount = 41;
    s.RestrictByClass = 1;
    s.ShowFrame = 1;
    s.FrameName = "Frame1";
    s.FlipBattleAnimations = true;
    FillVocabulary(b.Vocabulary());
    b.NameSwitches(12).NameVariables(7);
    TLcfChipSetItem& world = b.Database().ChipSets().ByID(1);
    world.Name = "World";
    world.GraphicName = "World1";
    world.Terrain[18] = 2;
    world.LowerFlags[0] = 0;
    world.UpperFlags[5] = 16 | 15;
    world.WaterAnimType = 1;
    TLcfChipSetItem& town = b.Database().ChipSets().Add(2);
    town.Name = "Town";
    town.GraphicName = "Town1";
    town.AnimSpeed = 1;
    return b;
}

TDatabaseBuilder LargeDatabase(int recordsPerList)
{
    TDatabaseBuilder b = SampleDatabase();
    b.NameSwitches(recordsPerList, "Door of the northern tower opened ");
    b.NameVariables(recordsPerList, "Steps walked in the old forest ");
    TLcfTestPlayer& party = b.System().TestParty;
    for (int id = 1; id <= recordsPerList; ++id) {
        TLcfTestPlayerItem& member = party.Add(id);
        member.ActorID = id;
        member.Level = 1 + id % 99;
        member.Equipment = {static_cast<uint16_t>(id), static_cast<uint16_t>(id + 1), 0, 0, 3};
    }
    return b;
}

void WriteMinimalGame(const std::string& dir, const TDatabaseBuilder& database)
{
    WriteFileAtomically(dir + "LUMINA.ini", std::string_view("[LUMINA]\r\nFullPackageFlag=1\r\n"));
    database.WriteTo(dir);
}

}  // namespace lumina
