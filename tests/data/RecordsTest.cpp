// Tests of the database records: every record class round-trips with seeded random values, the lists'
// strict lookups, initial states and accessors.
#include "data/ChunkBytes.h"
#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "data/LD_Attrib.h"
#include "data/LD_Battle.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_MapTree.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "support/data/DatabaseBuilder.h"
#include "support/data/ScriptBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace lumina {
namespace {

// Fills every described field of a record with a random value of its kind that differs from the
// chunk's default, so that every chunk is written; nested records and lists are filled the same way.
class TRandomFiller {
public:
    // Each seed gives its own reproducible sequence, so a failing seed named in the trace can be
    // run again.
    explicit TRandomFiller(uint32_t seed) : random_(seed) {}

    // Walks the record's chunk layout and fills each described field. The depth counts nesting, so
    // recursion through records and lists stops at four levels.
    void Fill(TCatalogBaseItem& record, int depth = 0)
    {
        for (const TCatalogVarData& d : record.Layout().Chunks()) FillChunk(d, record, depth);
        // Packed blocks are written from their decoded form.
        if (auto* page = dynamic_cast<TLcfBaseEventPageItem*>(&record)) BulkScript(page->Script, 1 + Below(30), Below(1000));
        if (auto* route = dynamic_cast<TLcfMoveRoute*>(&record)) SampleRoute(*route);
    }

private:
    // Picks a value below n by taking the remainder, so n must be positive, as it is for every
    // caller here.
    int Below(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }

    // Mixes small values, negatives from -1 to -100000, full 32-bit values and values under 200,
    // so narrow and wide fields get both values that fit and values that do not.
    int32_t Integer()
    {
        switch (Below(4)) {
        case 0: return Below(10);
        case 1: return -Below(100000) - 1;
        case 2: return static_cast<int32_t>(random_());
        default: return Below(200);
        }
    }

    // Produces one to 40 bytes of any value and never an empty string, so a string field always
    // differs from an empty initial value.
    std::string Text()
    {
        std::string text(static_cast<size_t>(1 + Below(40)), ' ');
        for (char& c : text) c = static_cast<char>(Below(256));
        return text;
    }

    void FillChunk(const TCatalogVarData& d, TCatalogBaseItem& record, int depth)
    {
        if (d.Kind == vkCustom || d.Kind == vkCount) return;  // written from other fields
        void* field = d.Address(record);
        switch (d.Kind) {
        case vkInteger:
            // Narrow fields keep what fits; loop until the stored value is not the default.
            do d.Ops->SetInt(field, Integer());
            while (d.Ops->GetInt(field) == d.DefaultInt);
            break;
        // Flipping the default ensures the chunk is written.
        case vkBoolean:
            *static_cast<bool*>(field) = !d.DefaultBool;
            break;
        case vkString:
            *static_cast<std::string*>(field) = Text();
            break;
        case vkBlock:
            // A fixed block gets exactly Size random bytes.
            for (int32_t i = 0; i < d.Size; ++i) static_cast<uint8_t*>(field)[i] = static_cast<uint8_t>(Below(256));
            break;
        case vkDynBlock: {
            // One to 12 elements, with every byte below 5.
            const size_t elements = static_cast<size_t>(1 + Below(12));
            d.Ops->VectorResize(field, elements);
            uint8_t* data = d.Ops->VectorData(field);
            for (size_t i = 0; i < elements * d.Ops->ElementSize; ++i) data[i] = static_cast<uint8_t>(Below(5));
            break;
        }
        case vkRecord:
            // From depth 4 on, a nested record is left at its initial state.
            if (depth < 4) Fill(static_cast<TCatalogBaseItem&>(*d.Ops->AsObject(field)), depth + 1);
            break;
        case vkList: {
            auto& list = static_cast<TCatalog&>(*d.Ops->AsObject(field));
            // The list is cleared first so that entries a record creates at construction do not
            // remain; from depth 4 on it stays empty.
            list.Clear();
            if (depth >= 4) break;
            // Adds one to three entries whose IDs each rise by 1 to 3, for example 2, 3, 6, and
            // fills each entry one level deeper.
            for (int n = 1 + Below(3), id = 0; n > 0; --n) Fill(list.Add(id += 1 + Below(3)), depth + 1);
            break;
        }
        default:
            break;
        }
    }

    std::mt19937 random_;
};

// A named factory, so each seed gets a fresh record and a fresh copy to load into.
struct TRecordCase {
    const char* Name;
    std::function<std::unique_ptr<TCatalogBaseItem>()> Make;
};

// For classes built from an ID. The default ID of 2 keeps a state, for example, away from the
// special initial values that ID 1 receives.
template <class T>
TRecordCase Case(const char* name, int32_t id = 2)
{
    return {name, [id] { return std::unique_ptr<TCatalogBaseItem>(std::make_unique<T>(id)); }};
}

// For classes with a default constructor and no ID.
template <class T>
TRecordCase Record(const char* name)
{
    return {name, [] { return std::unique_ptr<TCatalogBaseItem>(std::make_unique<T>()); }};
}

TEST(Records, EveryRecordClassRoundTripsWithRandomValuesAwayFromItsDefaults)
{
    const TRecordCase cases[] = {
        Case<TLcfPlayerItem>("actor"),          Case<TLcfJobItem>("class"),
        Case<TLcfSkillItem>("skill"),           Case<TLcfItemItem>("item"),
        Case<TLcfMonsterItem>("enemy"),         Case<TLcfMonsterActItem>("enemy action"),
        Case<TLcfMonGroupItem>("troop"),        Case<TLcfBattleEventPageItem>("battle event page"),
        Case<TLcfStatusItem>("state"),          Case<TLcfAttribItem>("attribute"),
        Case<TLcfGroundItem>("terrain"),        Record<TLcfBattle>("battle settings"),
        Case<TLcfCBADataItem>("battle presentation"),
        Case<TLcfAnimationItem>("battle animation"), Case<TLcfAnimation2Item>("battler animation set"),
        Case<TLcfCommonEventItem>("common event"),   Case<TLcfEventItem>("map event"),
        Case<TLcfEventPageItem>("map event page"),   Record<TLcfMoveRoute>("move route"),
        Case<TDADIVEZIVTItem>("map tree entry"),     Record<TLcfMapStartPosition>("start position"),
        Record<TLcfSystem>("system"),
    };
    for (const TRecordCase& c : cases) {
        for (uint32_t seed = 1; seed <= 25; ++seed) {
            SCOPED_TRACE(testing::Message() << c.Name << ", seed " << seed);
            auto record = c.Make();
            // The initial bytes are kept only to prove that filling changed something.
            const std::vector<uint8_t> initial = record->SaveToBytes();
            TRandomFiller(seed).Fill(*record);
            const std::vector<uint8_t> first = record->SaveToBytes();
            // ASSERT stops the test at the first class and seed that fail, and the trace names
            // both.
            ASSERT_NE(first, initial);
            auto copy = c.Make();
            // Loading the chunks in reverse order checks that reading does not depend on chunk
            // order, while saving must still produce the original order.
            LoadBytes(*copy, ReverseChunks(first));
            const std::vector<uint8_t> second = copy->SaveToBytes();
            ASSERT_EQ(second, first);
        }
    }
}

TEST(Records, TheSampleDatabaseFillsEveryListAndWritesBackUnchanged)
{
    const TDatabaseBuilder sample = SampleDatabase();
    const std::vector<uint8_t> bytes = sample.Bytes();
    // Built with false, it leaves the global list pointers as they are, as the globals test shows.
    TDADIVEZIVTE database(false);
    TMemoryStream stream(bytes);
    database.LoadFromStream(stream);
    EXPECT_EQ(database.Actors().Count(), 4);
    EXPECT_EQ(database.Classes().ByID(2).Name, "Class2");
    EXPECT_EQ(database.Skills().ByID(3).SkillType, skEscape);
    EXPECT_EQ(database.Items().ByID(6).ItemType, itMedicine);
    EXPECT_EQ(database.Enemies().ByID(1).Actions.Count(), 2);
    // A troop page's script and a common event's script hold commands from the sample builder, and
    // these counts check that the nested lists loaded fully.
    EXPECT_EQ(database.Troops().ByID(2).Pages.ByID(2).Script.Count(), 10);
    EXPECT_EQ(database.Terrains().ByID(3).Damage, -5);
    EXPECT_EQ(database.Attributes().ByID(2).Name, "Fire");
    EXPECT_EQ(database.States().ByID(2).Priority, 72);
    EXPECT_EQ(database.Animations().ByID(1).Frames.ByID(2).Cells.Count(), 2);
    EXPECT_EQ(database.CommonEvents().ByID(3).Script.Count(), 20);
    EXPECT_EQ(database.BattlerAnimations().ByID(2).Weapons.ByIndex(0).FileName, "Weapons1");
    EXPECT_EQ(database.Battle().Commands.Count(), 7);
    TMemoryStream again;
    database.SaveToStream(again);
    // Saving must reproduce the sample's bytes exactly.
    EXPECT_EQ(std::vector<uint8_t>(again.Bytes().begin(), again.Bytes().end()), bytes);
}

TEST(Records, AResetDatabaseHoldsOneInitialItemPerList)
{
    // A fresh database holds one entry with ID 1 in each list.
    TDADIVEZIVTE database(false);
    const TCatalog* lists[] = {&database.Actors(), &database.Classes(), &database.Skills(), &database.Items(),
                               &database.Enemies(), &database.Troops(), &database.Terrains(), &database.Attributes(),
                               &database.States(), &database.Animations(), &database.CommonEvents(),
                               &database.BattlerAnimations()};
    for (const TCatalog* list : lists) {
        ASSERT_EQ(list->Count(), 1);
        EXPECT_EQ(list->ByIndex(0).ID, 1);
    }
    // State 1 is the knock-out state, whose priority starts at 100.
    EXPECT_EQ(database.States().ByID(1).Priority, 100);
    EXPECT_EQ(database.Battle().Commands.Count(), 1);
}

TEST(Records, TheGlobalsFollowTheDatabaseObject)
{
    {
        // A database built by the default constructor points the global list pointers at its own
        // lists.
        TDADIVEZIVTE database;
        EXPECT_EQ(LcfPlayer, &database.Actors());
        EXPECT_EQ(LcfMonGroup, &database.Troops());
        EXPECT_EQ(LcfCommonEvent, &database.CommonEvents());
        EXPECT_EQ(LcfAnimation2, &database.BattlerAnimations());
        EXPECT_EQ(LcfBattle, &database.Battle());
        // A second database built with false must not take the pointers over.
        TDADIVEZIVTE tool(false);
        EXPECT_EQ(LcfItem, &database.Items());
    }
    // Destroying the database sets the globals back to null.
    EXPECT_EQ(LcfPlayer, nullptr);
    EXPECT_EQ(LcfStatus, nullptr);
    EXPECT_EQ(LcfBattle, nullptr);
}

TEST(Records, StrictLookupsRaiseTheListsMessages)
{
    TDADIVEZIVTE database(false);
    // The pose and weapon lists belong to a battler animation set, so one is built here.
    TLcfAnimation2Item set(1);
    const std::pair<const TCatalog*, const char*> lists[] = {
        {&database.Actors(), "Eroe invalido."},
        {&database.Classes(), "Professione invalida."},
        {&database.Skills(), "Tecnica speciale invalida."},
        {&database.Items(), "Oggetto invalido."},
        {&database.Enemies(), "Nemico invalido."},
        {&database.Troops(), "Gruppo dei Nemici invalido."},
        {&database.Terrains(), "Topografia invalida."},
        {&database.Attributes(), "Topografia invalida."},
        {&database.States(), "Stato invalido."},
        {&database.Animations(), "Pagina dell'azione invalida"},
        {&database.BattlerAnimations(), "Pagina dell'azione invalida"},
        {&database.Battle().Commands, "Comando di Battaglia invalido."},
        {&database.Skills().ByID(1).BattleAnimData, "Dati di Battaglia invalidi."},
        {&set.Poses, "Animazione di Battaglia invalida."},
        {&set.Weapons, "Arma invalida."},
    };
    // Each list is tried with four lookups: ID 99, index 99, ID 0 and index -1. Every one must
    // raise that list's message.
    for (const auto& [list, message] : lists) {
        // The unary plus turns each captureless lambda into a function pointer, so all four share
        // one type.
        for (auto lookup : {+[](const TCatalog& l) { l.ByID(99); }, +[](const TCatalog& l) { l.ByIndex(99); },
                            +[](const TCatalog& l) { l.ByID(0); }, +[](const TCatalog& l) { l.ByIndex(-1); }}) {
            try {
                lookup(*list);
                ADD_FAILURE() << message;
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), message);
            }
        }
    }
}

TEST(Records, ActorAndClassInitialStateAndAccessors)
{
    TLcfPlayerItem actor(1);
    // Initial curves give max HP 1 at level 1, max SP 0 at level 99 and agility 1 at level 50.
    EXPECT_EQ(actor.CurveValue(cvMaxHP, 1), 1);
    EXPECT_EQ(actor.CurveValue(cvMaxSP, 99), 0);
    EXPECT_EQ(actor.CurveValue(cvAgility, 50), 1);
    // Kinds -1 and 6, and levels 0 and 100, all answer 0.
    for (auto [k, level] : {std::pair{-1, 1}, {6, 1}, {0, 0}, {0, 100}}) EXPECT_EQ(actor.CurveValue(k, level), 0);
    actor.SetCurveValue(6, 1, 9);  // ignored
    actor.SetCurveValue(cvAttack, 99, 999);
    // With 99 levels per kind, attack at level 99 is stored at index 2 × 99 + 98 = 296.
    EXPECT_EQ(actor.Curves[2 * 99 + 98], 999);
    // The seventh battle command starts at -1.
    EXPECT_EQ(actor.BattleCommands[6], -1);
    actor.BattleCommands = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(actor.BattleCommandAt(5), 6);
    // Index 6 answers -1 even though element 6 holds 7, and index -1 also answers -1.
    EXPECT_EQ(actor.BattleCommandAt(6), -1);
    EXPECT_EQ(actor.BattleCommandAt(-1), -1);
    actor.StateRanks = {0, 4};
    // Ranks are indexed by state ID minus 1, and IDs outside the list, 3 and 0 here, answer rank
    // 2.
    EXPECT_EQ(actor.StateRankOf(2), 4);
    EXPECT_EQ(actor.StateRankOf(3), 2);
    EXPECT_EQ(actor.StateRankOf(0), 2);
    // Growing the list pads it with that rank 2.
    actor.SetStateRankCount(4);
    EXPECT_THAT(actor.StateRanks, testing::ElementsAre(0, 4, 2, 2));
    actor.SetInitialEquipmentAt(4, 7);
    // Slot 5 does not take a value, so setting it has no effect and it reads 0.
    actor.SetInitialEquipmentAt(5, 8);
    EXPECT_EQ(actor.InitialEquipmentAt(4), 7);
    EXPECT_EQ(actor.InitialEquipmentAt(5), 0);

    TLcfJobItem job(1);
    EXPECT_EQ(job.BattleCommands[5], -1);
    // A class's sixth command starts at -1 and its seventh at 0.
    EXPECT_EQ(job.BattleCommands[6], 0);
    // A curve block of another length is skipped: the initial curves stay.
    LoadBytes(job, Hex("1F 02 05 00  00"));
    EXPECT_EQ(job.CurveValue(cvMaxHP, 7), 1);
}

TEST(Records, SetsAndRanksAnswerNeutrallyOutsideTheirLists)
{
    TLcfItemItem item(1);
    // ActorSet is indexed by actor ID minus 1. A 0 bars the actor, while IDs past the list, and ID
    // 0, are allowed.
    item.ActorSet = {0, 1};
    EXPECT_FALSE(item.ActorAllowed(1));
    EXPECT_TRUE(item.ActorAllowed(2));
    EXPECT_TRUE(item.ActorAllowed(3));
    EXPECT_TRUE(item.ActorAllowed(0));
    item.StateSet = {1};
    // The state set answers the other way: an ID outside it is not in the set.
    EXPECT_TRUE(item.InStateSet(1));
    EXPECT_FALSE(item.InStateSet(2));
    item.ClassSet = {0};
    EXPECT_FALSE(item.ClassAllowed(1));
    EXPECT_TRUE(item.ClassAllowed(2));

    TLcfMonsterItem enemy(1);
    EXPECT_EQ(enemy.StateRankOf(1), 1);
    EXPECT_EQ(enemy.AttributeRankOf(1), 2);
    // An enemy's ranks start at 1 for states and 2 for attributes, and growing the lists pads with
    // those values.
    enemy.SetStateRankCount(2);
    enemy.SetAttributeRankCount(1);
    EXPECT_THAT(enemy.StateRanks, testing::ElementsAre(1, 1));
    EXPECT_THAT(enemy.AttributeRanks, testing::ElementsAre(2));
    // A fresh enemy already has one action.
    EXPECT_EQ(enemy.Actions.Count(), 1);

    TLcfMonGroupItem troop(1);
    troop.TerrainSet = {0};
    EXPECT_FALSE(troop.TerrainAllowed(1));
    EXPECT_TRUE(troop.TerrainAllowed(2));
    // A fresh troop already has one page.
    EXPECT_EQ(troop.Pages.Count(), 1);

    TLcfSkillItem skill(1);
    EXPECT_EQ(skill.BattleAnimData.Count(), 1);
    // Types 0, 4 and 200 all count as normal; of the types tried here, only escape does not.
    for (uint8_t type : {0, 4, 200}) {
        skill.SkillType = type;
        EXPECT_TRUE(skill.IsNormalSkill());
    }
    skill.SkillType = skEscape;
    EXPECT_FALSE(skill.IsNormalSkill());
}

TEST(Records, ItemTypesGiveSlotsAndTwoHandedness)
{
    const struct {
        uint8_t Type;
        int Slot;
        bool Weapon, Armour;
    } cases[] = {{itPlain, -1, false, false},  {itWeapon, 0, true, false},   {itShield, 1, false, true},
                 {itArmour, 2, false, true},   {itHelmet, 3, false, true},   {itAccessory, 4, false, true},
                 {itMedicine, -1, false, false}, {itSwitch, -1, false, false}, {11, -1, false, false}};
    // TwoHanded is set on every item, but only weapons report it. Slots run from 0 for weapons to
    // 4 for accessories, and every other type, including 11, gives -1.
    for (const auto& c : cases) {
        TLcfItemItem item(1);
        item.ItemType = c.Type;
        item.TwoHanded = 1;
        EXPECT_EQ(item.EquipSlot(), c.Slot) << int{c.Type};
        EXPECT_EQ(item.IsWeapon(), c.Weapon);
        EXPECT_EQ(item.IsArmour(), c.Armour);
        EXPECT_EQ(item.IsTwoHanded(), c.Weapon);
    }
}

TEST(Records, TheKnockOutStateIsSpecial)
{
    TLcfStatusItem knockOut(1), other(2);
    // ID 1 starts with persistence 1, colour 5, priority 100 and restriction 1; ID 2 starts with
    // colour 6 and priority 50.
    EXPECT_EQ(knockOut.Persistence, 1);
    EXPECT_EQ(knockOut.Color, 5);
    EXPECT_EQ(knockOut.Priority, 100);
    EXPECT_EQ(knockOut.Restriction, 1);
    EXPECT_EQ(other.Color, 6);
    EXPECT_EQ(other.Priority, 50);
    // Chunks 53, 54 and 55 carry A, B and C. For ID 1 the first two leave the messages empty while
    // 55 is applied, whereas ID 2 takes A from chunk 53.
    LoadBytes(knockOut, Hex("35 01 41  36 01 42  37 01 43  00"));
    EXPECT_EQ(knockOut.Message3, "");
    EXPECT_EQ(knockOut.Message4, "");
    EXPECT_EQ(knockOut.Message5, "C");
    LoadBytes(other, Hex("35 01 41  36 01 42  00"));
    EXPECT_EQ(other.Message3, "A");
    // Colour and priority read back as written, the knock-out state's included.
    for (int32_t value : {5, 6, 50, 100}) {
        // 5 and 100 are ID 1's initial colour and priority, and 6 and 50 are ID 2's, so each state
        // also meets the other's initial values.
        for (TLcfStatusItem* state : {&knockOut, &other}) {
            state->Color = value;
            state->Priority = value;
            TLcfStatusItem read(state->ID);
            LoadBytes(read, state->SaveToBytes());
            EXPECT_EQ(read.Color, value) << state->ID;
            EXPECT_EQ(read.Priority, value) << state->ID;
        }
    }
    // At its initial values, ID 1 writes only chunks 2 and 5, each holding 1, and the closing 00;
    // colour 5 and priority 100 are not written.
    EXPECT_EQ(TLcfStatusItem(1).SaveToBytes(), Hex("02 01 01  05 01 01  00"));
    // Rank 0 gives 100 and rank 4 gives 0, and rank 5 also answers 0.
    EXPECT_EQ(knockOut.RateOf(0), 100);
    EXPECT_EQ(knockOut.RateOf(4), 0);
    EXPECT_EQ(knockOut.RateOf(5), 0);
    TLcfAttribItem attribute(1);
    // Attribute rates differ: rank 0 gives 300, rank 3 gives 50 and a negative rank answers 0.
    EXPECT_EQ(attribute.RateOf(0), 300);
    EXPECT_EQ(attribute.RateOf(3), 50);
    EXPECT_EQ(attribute.RateOf(-1), 0);
}

TEST(Records, BattleSettingsReadEitherDefeatChunkAndWriteBoth)
{
    TLcfBattle battle;
    // With both chunks present, chunk 15's 0 wins over chunk 4's 1.
    LoadBytes(battle, Hex("04 01 01  0F 01 00  00"));
    EXPECT_EQ(battle.DefeatContinues, 0);
    LoadBytes(battle, Hex("0F 01 01  00"));
    EXPECT_EQ(battle.DefeatContinues, 1);
    // Both chunks are written, whichever one was read.
    EXPECT_THAT(ChunkIds(battle.SaveToBytes()), testing::IsSupersetOf({4, 15}));
    EXPECT_EQ(battle.Commands.Count(), 1);
    EXPECT_EQ(battle.Commands.ByID(1).Name, "");
    // A command's name is written even when empty.
    EXPECT_EQ(battle.Commands.ByID(1).SaveToBytes(), Hex("01 00  00"));
    EXPECT_EQ(TLcfBattleCMDItem::KindName(bcAttack), "\x8D\x55\x8C\x82");
    // Kind 7 has no name.
    EXPECT_EQ(TLcfBattleCMDItem::KindName(7), "");
}

TEST(Records, AnimationsStartWithTwentyFramesAndSetsWithNamedPoses)
{
    TLcfAnimationItem animation(1);
    // A fresh animation already has 20 frames, and its YPosition starts at 2.
    EXPECT_EQ(animation.Frames.Count(), 20);
    EXPECT_EQ(animation.YPosition, 2);
    TLcfAnimationItem read(1);
    LoadBytes(read, animation.SaveToBytes());
    // Saving, loading and saving again gives the same bytes, including the 20 initial frames.
    EXPECT_EQ(read.SaveToBytes(), animation.SaveToBytes());

    TLcfAnimation2Item set(1);
    EXPECT_EQ(set.Poses.Count(), 32);
    EXPECT_EQ(set.Weapons.Count(), 32);
    // Both lists start with 32 entries. Pose indexes 0 and 11 are named, while index 12 starts
    // empty.
    EXPECT_EQ(set.Poses.ByIndex(0).Name, "Operazione Basilare");
    EXPECT_EQ(set.Poses.ByIndex(11).Name, "Oggetti");
    EXPECT_EQ(set.Poses.ByIndex(12).Name, "");
    EXPECT_STREQ(TLcfAnimation2Item::PoseName(9), "Camminare a Destra");
}

}  // namespace
}  // namespace lumina
