// Tests of the system record, its music, sound and battle-test records, and the database file.
#include "data/ChunkBytes.h"
#include "data/DataBaseObj.h"
#include "platform/AtomicFile.h"
#include "platform/Process.h"
#include "support/data/DatabaseBuilder.h"
#include "support/process/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace lumina {
namespace {

// Only the characters, with no length byte in front, so a signature built from it needs its own
// length byte, as in SignatureOnly and the wrong-signature cases.
std::vector<uint8_t> StringBytes(std::string_view text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST(LcfMusic, OffIsAlwaysWrittenAndDefaultsAreNot)
{
    TLcfMusic music;
    EXPECT_EQ(music.FileName, "(OFF)");
    // The file name is written although "(OFF)" is its initial value, while the other fields at
    // their initial values add no chunk.
    EXPECT_EQ(music.SaveToBytes(), Hex("01 05 28 4F 46 46 29  00"));
    music.FileName.clear();
    EXPECT_EQ(music.SaveToBytes(), Hex("01 00  00"));
    // A stream with nothing but the end gives "(OFF)" back, so loading starts from the initial
    // state instead of keeping the cleared name.
    LoadBytes(music, Hex("00"));
    EXPECT_EQ(music.FileName, "(OFF)");
}

TEST(LcfMusic, AssignAndSameAsCoverAllFields)
{
    TLcfMusic a;
    a.FileName = "Town";
    a.FadeInTime = 500;
    a.Volume = 80;
    a.Tempo = 90;
    a.Balance = 10;
    TLcfMusic b;
    EXPECT_FALSE(b.SameAs(a));
    b.Assign(a);
    EXPECT_TRUE(b.SameAs(a));
    // One change per field: each copy differs from a in that field alone, so a SameAs that ignored
    // any of the five would call that copy equal and the loop would catch it.
    const std::vector<std::function<void(TLcfMusic&)>> changes = {
        [](TLcfMusic& m) { m.FileName = "X"; }, [](TLcfMusic& m) { m.FadeInTime = 1; },
        [](TLcfMusic& m) { m.Volume = 1; }, [](TLcfMusic& m) { m.Tempo = 1; }, [](TLcfMusic& m) { m.Balance = 1; }};
    for (const auto& change : changes) {
        TLcfMusic c;
        c.Assign(a);
        change(c);
        EXPECT_FALSE(c.SameAs(a));
    }
}

TEST(LcfSound, HasNoChunkTwo)
{
    TLcfSound sound;
    // The chunk with id 2 is skipped by its length; the chunk after it still loads, and the
    // rewrite below leaves chunk 2 out.
    LoadBytes(sound, Hex("01 01 41  02 02 83 68  03 01 32  00"));
    EXPECT_EQ(sound.FileName, "A");
    EXPECT_EQ(sound.Volume, 50);
    EXPECT_EQ(sound.SaveToBytes(), Hex("01 01 41  03 01 32  00"));
    TLcfSound copy;
    copy.Assign(sound);
    EXPECT_TRUE(copy.SameAs(sound));
}

TEST(LcfTestPlayer, EquipmentSlotsAreIntegerChunks)
{
    TLcfTestPlayerItem member(1);
    EXPECT_EQ(member.SaveToBytes(), Hex("00"));
    member.ActorID = 3;
    member.Equipment = {0, 7, 0, 0, 300};
    // Only the two non-zero slots are written, each as an integer chunk of its own; 300 needs two
    // bytes as a BER integer, so its chunk has length 2.
    EXPECT_EQ(member.SaveToBytes(), Hex("01 01 03  0C 01 07  0F 02 82 2C  00"));
    EXPECT_EQ(member.EquipmentAt(4), 300);
    EXPECT_EQ(member.EquipmentAt(5), 0);
    EXPECT_EQ(member.EquipmentAt(-1), 0);
}

TEST(LcfSystem, InitialState)
{
    TLcfSystem s;
    s.TitleMusic.FileName = "X";
    s.InitialParty = {4, 5};
    s.TestParty.Add(1);
    // Clear must undo every change above, the nested music record and the test-party list
    // included, not only the plain fields.
    s.Clear();
    EXPECT_THAT(s.InitialParty, testing::ElementsAre(1));
    EXPECT_EQ(s.InitialPartySize(), 1);
    EXPECT_EQ(s.MenuCommandCount(), 1);
    EXPECT_EQ(s.MenuCommand(0), 0);
    EXPECT_EQ(s.TitleMusic.FileName, "(OFF)");
    EXPECT_EQ(s.ItemSound.FileName, "(OFF)");
    EXPECT_EQ(s.Reserved10, 2000);
    EXPECT_EQ(s.Reserved81, 1);
    EXPECT_EQ(s.Reserved82, 1);
    EXPECT_EQ(s.Reserved94, 1);
    EXPECT_EQ(s.TestParty.Count(), 0);
    EXPECT_FALSE(s.FlipBattleAnimations);
}

TEST(LcfSystem, PartyAndMenuAccessorsStayInsideTheirBlocks)
{
    TLcfSystem s;
    s.InitialParty = {3, 1, 2};
    const std::vector<uint8_t> bytes = s.SaveToBytes();
    const std::vector<uint8_t> party = Hex("15 01 03  16 06 0300 0100 0200");
    // std::search finds the count chunk and the party block anywhere in the record; the ids follow
    // their count as 16-bit little-endian values.
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), party.begin(), party.end()), bytes.end());

    TLcfSystem t;
    LoadBytes(t, bytes);
    EXPECT_EQ(t.InitialPartySize(), 3);
    EXPECT_EQ(t.InitialPartyMember(0), 3);
    EXPECT_EQ(t.InitialPartyMember(2), 2);
    for (int index : {-1, 3, 1000}) EXPECT_EQ(t.InitialPartyMember(index), 0) << index;

    // A count larger than its block: the block decides.
    LoadBytes(t, Hex("15 01 05  16 04 0700 0800  1A 01 09  1B 02 0500  00"));
    // Four block bytes at two bytes per member make two members, whatever the count chunk says;
    // index 4 is past them and reads 0. The menu keeps the same rule with its one command.
    EXPECT_EQ(t.InitialPartySize(), 2);
    EXPECT_EQ(t.InitialPartyMember(1), 8);
    EXPECT_EQ(t.InitialPartyMember(4), 0);
    EXPECT_EQ(t.MenuCommandCount(), 1);
    EXPECT_EQ(t.MenuCommand(0), mcStatus);
    EXPECT_EQ(t.MenuCommand(8), 0);
}

// Each record class: written, read back and written again gives the same bytes, and its initial
// state reads back from the bytes it writes.
TEST(DatabaseRecords, EveryRecordClassRoundTrips)
{
    TDatabaseBuilder sample = SampleDatabase();
    const TLcfSystem& s = sample.System();
    EXPECT_EQ(RoundTrip(s), s.SaveToBytes());
    EXPECT_EQ(RoundTrip(s.TitleMusic), s.TitleMusic.SaveToBytes());
    EXPECT_EQ(RoundTrip(s.ItemSound), s.ItemSound.SaveToBytes());
    EXPECT_EQ(RoundTrip(s.TestParty), s.TestParty.SaveToBytes());
    EXPECT_EQ(RoundTrip(sample.Vocabulary()), sample.Vocabulary().SaveToBytes());
    EXPECT_EQ(RoundTrip(sample.Switches()), sample.Switches().SaveToBytes());
    EXPECT_EQ(RoundTrip(sample.Variables()), sample.Variables().SaveToBytes());
    EXPECT_EQ(RoundTrip(sample.Database().ChipSets()), sample.Database().ChipSets().SaveToBytes());

    TLcfSystem fresh;
    EXPECT_EQ(RoundTrip(fresh), fresh.SaveToBytes());
    TLcfSystem back;
    // ReverseChunks puts the chunks in descending id order, so the load must accept chunks in any
    // order, and the equal rewrite shows the save orders them itself.
    LoadBytes(back, ReverseChunks(s.SaveToBytes()));
    EXPECT_EQ(back.SaveToBytes(), s.SaveToBytes());
    EXPECT_THAT(back.InitialParty, testing::ElementsAre(1, 2, 3));
    EXPECT_EQ(back.TestParty.Find(1)->Equipment[4], 65535);
    EXPECT_EQ(back.BattleEndShowTransition, 19);
    EXPECT_TRUE(back.FlipBattleAnimations);
}

// ---- The database file ----

class DatabaseFile : public testing::Test {
protected:
    // The database the test loads into (it owns the globals).
    TDADIVEZIVTE database;

    void Load(const std::vector<uint8_t>& bytes)
    {
        TMemoryStream stream(bytes);
        database.LoadFromStream(stream);
    }

    static std::vector<uint8_t> SignatureOnly() { return Hex("0B") + StringBytes("DADIVEZIVTE"); }
};

// The default constructor sets the global pointers; one built with false leaves them alone; a
// second default database takes them over and, when destroyed, leaves LcfSwitch null instead of
// handing it back.
TEST_F(DatabaseFile, TheConstructorPublishesTheGlobalsAndAPrivateOneDoesNot)
{
    EXPECT_EQ(Database, &database);
    EXPECT_EQ(LcfSystem, &database.System());
    EXPECT_EQ(LcfVocabulary, &database.Vocabulary());
    EXPECT_EQ(LcfSwitch, &database.Switches());
    EXPECT_EQ(LcfVariable, &database.Variables());
    EXPECT_EQ(LcfChipSet, &database.ChipSets());
    {
        TDADIVEZIVTE tool(false);
        EXPECT_EQ(LcfSystem, &database.System());
    }
    EXPECT_EQ(LcfSwitch, &database.Switches());
    {
        TDADIVEZIVTE other;
        EXPECT_EQ(LcfSwitch, &other.Switches());
    }
    EXPECT_EQ(LcfSwitch, nullptr);
}

TEST_F(DatabaseFile, OnlyTheSignatureGivesTheResetState)
{
    TDatabaseBuilder sample = SampleDatabase();
    Load(sample.Bytes());
    ASSERT_EQ(database.Switches().Count(), 12);
    // After a full file, a file with no sections brings every list and record back to its initial
    // state, so a load clears before it reads and never merges.
    Load(SignatureOnly());
    EXPECT_EQ(database.Switches().Count(), 1);
    EXPECT_EQ(database.Switches().Items(0)->ID, 1);
    EXPECT_EQ(database.Variables().Count(), 1);
    EXPECT_THAT(database.System().InitialParty, testing::ElementsAre(1));
    EXPECT_EQ(database.System().MenuCommandCount(), 1);
    EXPECT_EQ(database.Vocabulary().Term(95), "");
}

TEST_F(DatabaseFile, LoadsWhatTheBuilderWrote)
{
    TDatabaseBuilder sample = SampleDatabase();
    sample.Vocabulary().SetTerm(95, "G");
    Load(sample.Bytes());
    EXPECT_EQ(database.System().SystemName, "System1");
    EXPECT_EQ(database.System().SaveCount, 41);
    EXPECT_EQ(database.Vocabulary().Term(95), "G");
    EXPECT_EQ(database.Switches().ByID(12).Name, "Switch 0012");
    EXPECT_EQ(database.Variables().ByID(7).Name, "Variable 0007");
    EXPECT_EQ(database.ChipSets().ByID(2).GraphicName, "Town1");
    EXPECT_EQ(database.ChipSets().ByID(1).TileUpperFlags(10005), 31);
    EXPECT_EQ(database.System().TestParty.ByIndex(1).Level, 99);
    // Writing it again gives the builder's bytes.
    TMemoryStream again;
    database.SaveToStream(again);
    EXPECT_EQ(std::vector<uint8_t>(again.Bytes().begin(), again.Bytes().end()), sample.Bytes());
}

TEST_F(DatabaseFile, SectionsNotReadAreSkippedByTheirLength)
{
    TDatabaseBuilder b;
    b.NameSwitches(2);
    // The same six bytes go under every id the load does not read, zero and very large ids
    // included; each is skipped by its declared length, so the sections after it still load.
    for (int32_t id : {26, 27, 28, 31, 33, 0, 999, 100000})
        b.RawSection(id, Hex("05 FF FF 00 01 02"));
    b.RawSection(24, Hex("01 03 01 02 41 42 00"));
    Load(b.Bytes());
    EXPECT_EQ(database.Switches().Count(), 2);
    EXPECT_EQ(database.Variables().ByID(3).Name, "AB");
}

TEST_F(DatabaseFile, ARecordSectionMayEndWithItsBodyAndTheRestLoads)
{
    TDatabaseBuilder b;
    b.NameVariables(3);
    b.RawSection(22, Hex("13 02 41 42"));  // system record without its end marker
    Load(b.Bytes());
    EXPECT_EQ(database.System().SystemName, "AB");
    EXPECT_EQ(database.Variables().Count(), 3);
}

// Each body asks for more bytes than its section holds; the read is bounded by the section, and
// going past it raises "Stream read error" instead of reading into what follows.
TEST_F(DatabaseFile, ASectionThatNeedsMoreThanItsBodyIsAReadError)
{
    const struct {
        const char* Name;
        int32_t Section;
        const char* Body;
    } cases[] = {
        {"five switch names announced, one given", 23, "05 01 00"},
        {"a switch name longer than the section", 23, "01 01 01 09 41 00"},
        {"a system chunk longer than the section", 22, "13 08 41 42 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDatabaseBuilder b;
        b.NameVariables(3);
        b.RawSection(c.Section, Hex(c.Body));
        EXPECT_EQ(ReadErrorOf([&] { Load(b.Bytes()); }), "Stream read error");
    }
}

TEST_F(DatabaseFile, AWrongSignatureIsInvalidData)
{
    // A length of 10 with the last letter dropped, the right length with the last letter changed,
    // and a foreign header: the whole signature is present in each, so the mismatch gives "Dati
    // invalidi.".
    for (const std::vector<uint8_t>& bytes :
         {Hex("0A") + StringBytes("DADIVEZIVT"), Hex("0B") + StringBytes("DADIVEZIVTX"),
          Hex("04") + StringBytes("PK\x03\x04 not a database")}) {
        EXPECT_EQ(ReadErrorOf([&] { Load(bytes); }), "Dati invalidi.");
    }
    // A file that ends inside its signature is cut short, not foreign.
    for (const std::vector<uint8_t>& bytes : {Hex(""), Hex("0B 44 41"), Hex("0B") + StringBytes("DADIVEZIVT")}) {
        // An empty file, a length byte with two characters, and a length of 11 with ten characters
        // all run out of bytes before the comparison.
        EXPECT_EQ(ReadErrorOf([&] { Load(bytes); }), "Stream read error");
    }
}

TEST_F(DatabaseFile, EveryTruncationFailsWithAMessageOrEndsOnASectionBoundary)
{
    const std::vector<uint8_t> whole = SampleDatabase().Bytes();
    // Where a section ends, a shorter file is still a well-formed database.
    std::vector<size_t> boundaries;
    {
        TMemoryStream stream(whole);
        // The walk mirrors the file layout: the signature, then per section a BER id and a BER
        // length whose body is skipped, recording the position after each.
        ReadSignature(stream, kDatabaseSignature);
        boundaries.push_back(static_cast<size_t>(stream.Position()));
        while (stream.Position() < stream.Size()) {
            ReadBerInteger(stream);
            stream.Skip(ReadBerInteger(stream));
            boundaries.push_back(static_cast<size_t>(stream.Position()));
        }
    }
    // Every prefix is either a boundary below the whole size or a failure; for a 100-byte file
    // with four boundaries, the last at 100, prefixes 0 to 99 give 100 tries, 3 loads and 97
    // failures.
    int failures = 0;
    for (size_t length = 0; length < whole.size(); ++length) {
        const std::vector<uint8_t> prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        const bool boundary = std::find(boundaries.begin(), boundaries.end(), length) != boundaries.end();
        try {
            Load(prefix);
            EXPECT_TRUE(boundary) << "a prefix of " << length << " bytes loaded";
        } catch (const EReadError& e) {
            ++failures;
            EXPECT_FALSE(boundary) << length;
            EXPECT_STREQ(e.what(), "Stream read error");  // a cut signature included
        }
    }
    // The last boundary is the whole file, which the loop leaves out.
    EXPECT_EQ(failures, static_cast<int>(whole.size() - (boundaries.size() - 1)));
}

TEST_F(DatabaseFile, LoadDatabaseFindsTheFileIgnoringCase)
{
    test::TTempDir dir;
    // Process() is shared state; a copy is kept so the game directory can be put back for other
    // tests.
    const TProcessValues saved = Process();
    Process().GameDir = dir.Path();
    TDatabaseBuilder sample = SampleDatabase();
    // The file is written as "lumina.LDB" while the lookup, by the error checked below, is for
    // "LUMINA.ldb", so the match ignores case.
    WriteFileAtomically(dir.File("lumina.LDB"), sample.Bytes());
    database.LoadDatabase();
    EXPECT_EQ(database.Switches().Count(), 12);

    test::TTempDir empty;
    Process().GameDir = empty.Path();
    try {
        database.LoadDatabase();
        FAIL() << "loaded";
    } catch (const EFOpenError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr(empty.File("LUMINA.ldb")));
    }
    Process() = saved;
}

TEST_F(DatabaseFile, SaveToFileCountsTheWrite)
{
    test::TTempDir dir;
    database.System().SaveCount = 6;
    // SaveToFile adds one to SaveCount before writing: 6 becomes 7 in memory, and the reload after
    // zeroing reads the same 7 from the file.
    database.SaveToFile(dir.File("LUMINA.ldb"));
    EXPECT_EQ(database.System().SaveCount, 7);
    database.System().SaveCount = 0;
    database.LoadFromFile(dir.File("LUMINA.ldb"));
    EXPECT_EQ(database.System().SaveCount, 7);
}

}  // namespace
}  // namespace lumina
