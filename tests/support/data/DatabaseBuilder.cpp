// Fixture databases and games written through the record classes' own writers.
#include "support/data/DatabaseBuilder.h"
#include "support/system/SystemGraphicBuilder.h"

#include "data/LD_Animation.h"
#include "data/LD_Attrib.h"
#include "data/LD_Battle.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "platform/AtomicFile.h"
#include "support/data/ScriptBuilder.h"

#include <fmt/format.h>

namespace lumina {

namespace {

void NameItems(TCatalog& list, int count, std::string_view prefix)
{
    // Entries 1..count get the prefix plus the id zero-padded to four digits, e.g. "Switch " and 7
    // give "Switch 0007"; ids above 9999 print more digits.
    for (int id = 1; id <= count; ++id) list.Add(id).Name = fmt::format("{}{:04d}", prefix, id);
}

void FillVocabulary(TLcfVocabulary& vocabulary)
{
    // Only ids that IsTerm accepts get a text, so gaps in the term numbering stay untouched; each
    // term reads "Term " and its id.
    for (int id = 1; id <= TLcfVocabulary::kMaxTermId; ++id)
        if (TLcfVocabulary::IsTerm(id)) vocabulary.SetTerm(id, fmt::format("Term {}", id));
}

}  // namespace

// database_ is a unique_ptr, so a builder can be moved, as the factory functions below return it,
// but not copied.
TDatabaseBuilder::TDatabaseBuilder() : database_(std::make_unique<TDADIVEZIVTE>(false)) {}

TDatabaseBuilder& TDatabaseBuilder::NameSwitches(int count, std::string_view prefix)
{
    NameItems(Switches(), count, prefix);
    // Returning *this lets calls chain, as SampleDatabase does with
    // NameSwitches(12).NameVariables(7).
    return *this;
}

TDatabaseBuilder& TDatabaseBuilder::NameVariables(int count, std::string_view prefix)
{
    NameItems(Variables(), count, prefix);
    return *this;
}

TDatabaseBuilder& TDatabaseBuilder::RawSection(int32_t id, std::vector<uint8_t> body)
{
    // Sections are kept in call order and the body is moved in. Neither id nor body is checked, so
    // a malformed section reaches the output as given.
    raw_.emplace_back(id, std::move(body));
    return *this;
}

std::vector<uint8_t> TDatabaseBuilder::Bytes() const
{
    TMemoryStream stream;
    // The database writes its own sections first. Each raw section then follows as a BER id, a BER
    // length and the body, so raw sections always come after everything the database saves.
    database_->SaveToStream(stream);
    for (const auto& [id, body] : raw_) {
        WriteBerInteger(stream, id);
        // The length written is the body's byte count cast to int32_t.
        WriteBerInteger(stream, static_cast<int32_t>(body.size()));
        stream.WriteBuffer(body);
    }
    return stream.TakeBytes();
}

std::string TDatabaseBuilder::WriteTo(const std::string& dir) const
{
    // The path is made by plain concatenation, so dir must carry its trailing separator.
    const std::string path = dir + kDatabaseFileName;
    WriteFileAtomically(path, Bytes());
    return path;
}

TDatabaseBuilder SampleDatabase()
{
    TDatabaseBuilder b;
    // s refers to the builder's own system record, so the assignments below change what Bytes
    // later writes.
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
    // Two test-party members, ids 1 and 2, with actors 1 and 4. The first has five equipment
    // entries, the third of them 0.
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
    // Vocabulary and switch and variable names are filled here because FillEveryList leaves them
    // out.
    FillVocabulary(b.Vocabulary());
    b.NameSwitches(12).NameVariables(7);
    // Chipset 1 is reached with ByID rather than added, while chipset 2 is added below.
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
    // Filled after the system record, so all record lists come from FillEveryList.
    FillEveryList(b);
    return b;
}

namespace {

void FillGrowth(TLcfGrowthItem& g, int id)
{
    // Used for both actors and classes, which bind to TLcfGrowthItem&. The values depend on id so
    // that records differ: for id 1 at level 1, max HP is 50 + 10 + 1 = 61, max SP is 3 and
    // agility is 21. Even ids dual-wield.
    g.DualWield = id % 2 == 0;
    g.StrongGuard = true;
    for (int level = 1; level <= TLcfGrowthItem::kLevels; ++level) {
        g.SetCurveValue(cvMaxHP, level, static_cast<uint16_t>(50 + level * 10 + id));
        g.SetCurveValue(cvMaxSP, level, static_cast<uint16_t>(level * 3));
        g.SetCurveValue(cvAgility, level, static_cast<uint16_t>(20 + level));
    }
    g.ExpBase = 25 + id;
    g.ExpIncrease = 30;
    g.ExpCorrection = -5;
    g.BattlerAnimation = 2;
    // Two learnings: skill 1 at level 1 and skill 2 at level 10.
    TLcfLearningItem& first = g.SkillLearning.Add(1);
    first.Level = 1;
    first.SkillId = 1;
    TLcfLearningItem& second = g.SkillLearning.Add(2);
    second.Level = 10;
    second.SkillId = 2;
    g.StateRanks = {2, 0, 4};
    g.AttributeRanks = {1, 2};
    g.BattleCommands = {1, 2, 4, 5, -1, -1, 0};
}

void FillBattleAnimData(TLcfCBAData& data)
{
    // Only entry 2 is added to the list.
    TLcfCBADataItem& entry = data.Add(2);
    entry.WeaponShow = 1;
    entry.Movement = 3;
    entry.Ranged = true;
    entry.MissileSpeed = 2;
    entry.CbaOption = 4;
    entry.SkillPose = 5;
}

}  // namespace

void FillEveryList(TDatabaseBuilder& b)
{
    // d refers to the builder's database, so every Add below extends the builder's own lists.
    TDADIVEZIVTE& d = b.Database();
    for (int id = 1; id <= 4; ++id) {
        TLcfPlayerItem& a = d.Actors().Add(id);
        a.Name = fmt::format("Actor{}", id);
        a.Title = "Knight";
        a.CharSetName = "Hero1";
        a.CharSetIndex = id;
        a.FaceName = "Face1";
        a.InitialLevel = id;
        a.MaxLevel = 50;
        a.CriticalAllowed = false;
        a.InitialEquipment = {1, 2, 3, 0, 4};
        // Initial classes run 1, 2, 0, 1 over actors 1..4; only classes 1 and 2 are created below.
        a.InitialClass = id % 3;
        a.BattleX = 240;
        a.Reserved67 = "kept";
        FillGrowth(a, id);
    }
    for (int id = 1; id <= 2; ++id) {
        TLcfJobItem& c = d.Classes().Add(id);
        c.Name = fmt::format("Class{}", id);
        c.Reserved2 = "note";
        FillGrowth(c, id);
    }
    for (int id = 1; id <= 3; ++id) {
        TLcfSkillItem& k = d.Skills().Add(id);
        k.Name = fmt::format("Skill{}", id);
        k.Description = "Burns the foe";
        k.UseMessage1 = " casts fire!";
        // Skills 1..3 get types 0, 1, 2 and SP costs 5, 10, 15.
        k.SkillType = static_cast<uint8_t>(id - 1);
        k.SPCost = 5 * id;
        k.Scope = scAllEnemies;
        k.Sound.FileName = "Fire1";
        k.AffectsHP = true;
        k.BaseValue = 40;
        k.StateSet = {0, 1};
        k.AttributeSet = {1};
        k.Reserved49 = 3;
        FillBattleAnimData(k.BattleAnimData);
    }
    for (int id = 1; id <= 6; ++id) {
        TLcfItemItem& i = d.Items().Add(id);
        i.Name = fmt::format("Item{}", id);
        i.Description = "Useful";
        // Items 1..6 get types 1..6 and prices 10..60. Item 1 alone is two-handed, item 5 alone is
        // cursed and item 3 alone invokes a skill.
        i.ItemType = static_cast<uint8_t>(id);
        i.Price = 10 * id;
        i.Uses = 0;
        i.EquipAttack = id;
        i.TwoHanded = id == 1;
        i.HitRate = 95;
        i.Cursed = id == 5;
        i.HPAmount = 100;
        i.ActorSet = {1, 0, 1, 1};
        i.ClassSet = {1, 1, 0};
        i.StateSet = {1};
        i.Reserved69 = 0;
        i.InvokesSkill = id == 3;
        i.RangedTarget = 2;
        FillBattleAnimData(i.BattleAnimData);
    }
    for (int id = 1; id <= 3; ++id) {
        TLcfMonsterItem& m = d.Enemies().Add(id);
        m.Name = fmt::format("Slime{}", id);
        m.GraphicName = "Slime";
        // Hues are 40, 80, 120 and max HP 30, 60, 90. Each enemy has one action, stored at id 2.
        m.Hue = 40 * id;
        m.MaxHP = 30 * id;
        m.Exp = 5;
        m.Gold = 7;
        m.DropItem = 1;
        m.Floating = true;
        m.StateRanks = {1, 3};
        m.AttributeRanks = {0};
        TLcfMonsterActItem& act = m.Actions.Add(2);
        act.ActKind = 1;
        act.SkillId = 1;
        act.Condition = 4;
        act.CondA = 0;
        act.CondB = 50;
        act.SwitchOn = true;
        act.SwitchOnId = 3;
        act.Rating = 7;
    }
    for (int id = 1; id <= 2; ++id) {
        TLcfMonGroupItem& t = d.Troops().Add(id);
        t.Name = fmt::format("Troop{}", id);
        // Each troop holds enemies 1..3 at x 60, 120, 180 and y 100, with the third one hidden.
        for (int n = 1; n <= 3; ++n) {
            TLcfMonGroupMonsterItem& member = t.Members.Add(n);
            member.MonsterId = n;
            member.X = 60 * n;
            member.Y = 100;
            member.Hidden = n == 3;
        }
        t.TerrainSet = {1, 0};
        t.RandomAppearance = true;
        TLcfBattleEventPageItem& page = t.Pages.Add(2);
        // Turn and enemy-HP triggers are combined in one flag set, with turns 2 and 3 and an HP
        // limit of 50.
        page.Trigger.Flags = btTurn | btEnemyHP;
        page.Trigger.TurnA = 2;
        page.Trigger.TurnB = 3;
        page.Trigger.EnemyHPMax = 50;
        SampleScript(page.Script);
    }
    for (int id = 1; id <= 3; ++id) {
        TLcfGroundItem& g = d.Terrains().Add(id);
        g.Name = fmt::format("Terrain{}", id);
        // Terrain 3 alone gets damage, -5.
        g.Damage = id == 3 ? -5 : 0;
        g.BackdropName = "Grass";
        g.Vehicle1Pass = true;
        g.AirshipLand = false;
        g.BushDepth = 2;
        g.StepSound.FileName = "Step1";
        g.BackdropKind = 1;
        g.PanoramaAName = "Clouds";
        g.PanoramaBOn = true;
        g.PanoramaBSpeedH = -2;
        g.SpecialBattles = sbInitiative | sbPincer;
        g.PlacementWidth = 12000;
    }
    for (int id = 1; id <= 2; ++id) {
        TLcfAttribItem& a = d.Attributes().Add(id);
        a.Name = id == 1 ? "Sword" : "Fire";
        a.AttribKind = static_cast<uint8_t>(id - 1);
        a.RateB = 150;
    }
    for (int id = 1; id <= 3; ++id) {
        TLcfStatusItem& st = d.States().Add(id);
        st.Name = fmt::format("State{}", id);
        st.Color = 3;
        st.Priority = 70 + id;
        st.MinTurns = 2;
        st.AffectsAttack = true;
        st.Message1 = " falls.";
        st.Message5 = " is fine.";
        st.HPStepInterval = 4;
    }
    for (int id = 1; id <= 2; ++id) {
        TLcfAnimationItem& an = d.Animations().Add(id);
        an.Name = fmt::format("Anim{}", id);
        an.FileName = "Slash";
        an.LargeCells = id == 2;
        an.Scope = 1;
        an.YPosition = 1;
        TLcfAnimationTimingItem& cue = an.Timings.Add(1);
        cue.Frame = 3;
        cue.Sound.FileName = "Slash1";
        cue.FlashScope = 1;
        cue.FlashRed = 10;
        cue.Shake = 2;
        // The frame count is set to 3 first, so ByID(2) below reaches a frame that exists. Frame 2
        // gets two cells, and the second is invisible.
        an.Frames.SetCount(3);
        TLcfAnimationCellItem& cell = an.Frames.ByID(2).Cells.Add(1);
        cell.CellIndex = 4;
        cell.X = -12;
        cell.Zoom = 150;
        cell.Transparency = 30;
        an.Frames.ByID(2).Cells.Add(2).Visible = false;
    }
    for (int id = 1; id <= 3; ++id) {
        TLcfCommonEventItem& e = d.CommonEvents().Add(id);
        e.Name = fmt::format("Common{}", id);
        // Triggers are 3, 4, 5; only event 2 has a switch condition.
        e.Trigger = static_cast<uint8_t>(2 + id);
        e.SwitchCondition = id == 2;
        e.SwitchID = 4;
        // Event 1 carries the sample script; events 2 and 3 get 20 bulk lines each, seeded with
        // their id.
        if (id == 1) SampleScript(e.Script);
        else BulkScript(e.Script, 20, id);
    }
    // One battler animation set, at id 2; its pose 3 is shown as animation 2.
    TLcfAnimation2Item& set = d.BattlerAnimations().Add(2);
    set.Name = "Fighter";
    set.AttackTicks = 12;
    set.Poses.ByIndex(0).FileName = "Fighter1";
    set.Poses.ByIndex(3).ShowAsAnimation = 1;
    set.Poses.ByIndex(3).AnimationId = 2;
    set.Weapons.ByIndex(0).Name = "Sword";
    set.Weapons.ByIndex(0).FileName = "Weapons1";
    set.Weapons.ByIndex(0).RowIndex = 2;
    TLcfBattle& battle = d.Battle();
    battle.AutoPlacement = 1;
    battle.DefeatContinues = 1;
    battle.BattleLayout = 2;
    battle.Reserved9 = false;
    // Command 1 is renamed through ByID, while 2..7 are added with kinds 1..6.
    battle.Commands.ByID(1).Name = "Attack";
    for (int id = 2; id <= 7; ++id) {
        TLcfBattleCMDItem& command = battle.Commands.Add(id);
        command.Name = fmt::format("Command{}", id);
        command.CommandKind = id - 1;
    }
    battle.DefeatEvent = 2;
    battle.TranslucentWindows = true;
    battle.DefeatTeleport = true;
    battle.DefeatMapId = 2;
    battle.DefeatX = 4;
    battle.DefeatY = 6;
    battle.DefeatDirection = 2;
}

TDatabaseBuilder CommonEventDatabase(int count, int lines)
{
    TDatabaseBuilder b;
    TLcfCommonEvent& events = b.Database().CommonEvents();
    // Cleared first, so the list holds only the events made here.
    events.Clear();
    for (int id = 1; id <= count; ++id) {
        TLcfCommonEventItem& e = events.Add(id);
        e.Name = fmt::format("Common event {}", id);
        // Triggers run 4, 5, 3 for ids 1, 2, 3. Every fourth event (4, 8, ...) has a switch
        // condition on the switch with its own id.
        e.Trigger = static_cast<uint8_t>(3 + id % 3);
        e.SwitchCondition = id % 4 == 0;
        e.SwitchID = id;
        BulkScript(e.Script, lines, id);
    }
    return b;
}

TDatabaseBuilder LargeDatabase(int recordsPerList)
{
    // Starting from the sample database leaves every list filled. The names below use long
    // prefixes for ids 1..recordsPerList, which gives long texts in large numbers.
    TDatabaseBuilder b = SampleDatabase();
    b.NameSwitches(recordsPerList, "Door of the northern tower opened ");
    b.NameVariables(recordsPerList, "Steps walked in the old forest ");
    TLcfTestPlayer& party = b.System().TestParty;
    for (int id = 1; id <= recordsPerList; ++id) {
        TLcfTestPlayerItem& member = party.Add(id);
        member.ActorID = id;
        // Levels run through 1..99: id 98 gives 99 and id 99 gives 1.
        member.Level = 1 + id % 99;
        // The equipment holds id and id + 1 cast to uint16_t, two zero slots and 3.
        member.Equipment = {static_cast<uint16_t>(id), static_cast<uint16_t>(id + 1), 0, 0, 3};
    }
    return b;
}

void WriteMinimalGame(const std::string& dir, const TDatabaseBuilder& database)
{
    // The ini text uses CRLF line ends and is written before the data files.
    WriteFileAtomically(dir + "LUMINA.ini", std::string_view("[LUMINA]\r\nFullPackageFlag=1\r\n"));
    WriteGameData(dir, database);
}

void WriteGameData(const std::string& dir, const TDatabaseBuilder& database)
{
    // The database file is written first; its system record then names the graphics written next.
    database.WriteTo(dir);
    // The system graphics the database names, so that the game's windows can be drawn.
    const TLcfSystem& system = database.Database().System();
    // A frame graphic is only requested when ShowFrame is set; otherwise an empty name is passed.
    WriteSystemPictures(dir, system.SystemName, system.System2Name, system.ShowFrame ? system.FrameName : std::string());
    TDADIVEZIVT tree;
    // Root entry 0 and one map entry 1, both in the display order, with start position 0 on map 1
    // at (0, 0).
    tree.Add(0).Name = "Game";
    TDADIVEZIVTItem& entry = tree.Add(1);
    entry.Name = "Map 1";
    entry.EntryKind = mkMap;
    tree.DisplayOrder = {0, 1};
    tree.StartPositions.Positions[0] = {1, 0, 0};
    TMemoryStream treeBytes;
    tree.SaveTree(treeBytes);
    WriteFileAtomically(dir + kMapTreeFileName, treeBytes.Bytes());
    TMemoryStream mapBytes;
    // A default-constructed map is saved as map 1, matching the tree's only map entry.
    TLcfMap().SaveFileToStream(mapBytes);
    WriteFileAtomically(dir + MapFileName(1), mapBytes.Bytes());
}

}  // namespace lumina
