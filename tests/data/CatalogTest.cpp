// Tests of chunked records and numbered lists on a record class that uses every kind of chunk.
#include "data/Catalog.h"
#include "data/ChunkBytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumina {
namespace {

// Nested record with two chunks. Its untouched state is Value 7, which equals the table default,
// and an empty Label, which is omitted because SetString(true) drops empty strings. So an
// untouched child writes only its end marker, and the parent's chunk 12 becomes "0C 01 00".
class TProbeChild : public TCatalogBaseItem {
public:
    TProbeChild() { Clear(); }
    const TCatalogLayout& Layout() const override
    {
        // The function-local static builds the table once, and every instance of the class shares
        // it.
        static const TCatalogLayout layout{
            Chunk<&TProbeChild::Value>(1).SetInteger(7),
            Chunk<&TProbeChild::Label>(2).SetString(true),
        };
        return layout;
    }
    int32_t Value = 7;
    std::string Label;
};

// List item whose ID goes to TCatalogItem. Chunk 1 stores the Name member that AddNamed sets, and
// Level has table default 1, so a fresh item writes only Name when it is non-empty.
class TProbeItem : public TCatalogItem {
public:
    explicit TProbeItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    const TCatalogLayout& Layout() const override
    {
        static const TCatalogLayout layout{
            Chunk<&TProbeItem::Name>(1).SetString(true),
            Chunk<&TProbeItem::Level>(2).SetInteger(1),
        };
        return layout;
    }
    int32_t Level = 1;
};

// The constructor's message is what ByID and ByIndex throw on a miss, as
// StrictLookupsRaiseTheListsMessage checks.
class TProbeList : public TCatalogOf<TProbeItem> {
public:
    TProbeList() : TCatalogOf("Sonda invalida.") {}
};

// Every kind of chunk, with defaults away from zero where that shows the omission rule.
class TProbe : public TCatalogBaseItem {
public:
    // Clear sets every field from its table default and then applies the override below, so the
    // constructor and an empty load both start from the same state.
    TProbe() { Clear(); }
    void Clear() override
    {
        TCatalogBaseItem::Clear();
        Entries.assign(2, 9);  // an initial state that differs from the table
        // With Custom empty, SaveCustom returns false and chunk 20 is not written at all.
        Custom.clear();
    }
    // Chunk ids ascend from 1 to 20 with 19 unused. Chunks 10 and 11 are the count and block of
    // the same vector. Chunks 14 and 15 each store one element of Pair. Count chunk 16, with
    // default 0, sizes both A and B, which are stored as blocks 17 and 18.
    const TCatalogLayout& Layout() const override
    {
        using T = TProbe;
        static const TCatalogLayout layout{
            Chunk<&T::Number>(1).SetInteger(5),
            Chunk<&T::Small>(2).SetInteger(-1),
            Chunk<&T::Word>(3).SetInteger(0),
            Chunk<&T::Text>(4).SetString(true),
            Chunk<&T::Always>(5).SetString(false),
            Chunk<&T::Flag>(6).SetBoolean(false),
            Chunk<&T::Ratio>(7).SetFloat(0.5),
            Chunk<&T::Byte>(8).SetBlock(),
            Chunk<&T::Triple>(9).SetBlock(),
            Chunk<&T::Entries>(10).SetCount(2),
            Chunk<&T::Entries>(11).SetBlock(),
            Chunk<&T::Child>(12).SetBlock(),
            Chunk<&T::List>(13).SetBlock(),
            Chunk<&T::Pair>(14).Element(0).SetInteger(0),
            Chunk<&T::Pair>(15).Element(1).SetInteger(0),
            CountChunk<&T::A, &T::B>(16, 0),
            Chunk<&T::A>(17).SetBlock(),
            Chunk<&T::B>(18).SetBlock(),
            CustomChunk<&T::LoadCustom, &T::SaveCustom>(20),
        };
        return layout;
    }

    // The chunk length arrives as the argument, and the body is read in full into Custom, so the
    // stream ends up at the chunk's end.
    void LoadCustom(TStream& stream, int32_t length)
    {
        Custom.resize(static_cast<size_t>(length));
        stream.ReadBuffer(Custom.data(), Custom.size());
    }
    // Returning false omits the chunk. Otherwise the raw bytes become its body.
    bool SaveCustom(TStream& body) const
    {
        if (Custom.empty()) return false;
        body.Write(Custom.data(), Custom.size());
        return true;
    }

    int32_t Number = 5;
    int16_t Small = -1;
    uint16_t Word = 0;
    std::string Text;
    std::string Always;
    bool Flag = false;
    double Ratio = 0.5;
    uint8_t Byte = 0;
    // A fixed three-element block always takes six bytes, even when it is all zero: "09 06
    // 000000000000".
    std::array<uint16_t, 3> Triple{};
    std::vector<uint16_t> Entries;
    TProbeChild Child;
    TProbeList List;
    // Each element has its own chunk with default 0, so zero elements are omitted one by one.
    std::array<int32_t, 2> Pair{};
    std::vector<uint8_t> A;
    std::vector<int32_t> B;
    std::string Custom;  // the raw body of chunk 20
};

// A probe with every field away from its default.
void Fill(TProbe& p)
{
    p.Number = -1;
    // 300 does not fit in one byte, so Small is stored with more than one byte. 65535 on the next
    // line is the largest uint16_t.
    p.Small = 300;
    p.Word = 65535;
    p.Text = "abc";
    p.Always = "x";
    p.Flag = true;
    p.Ratio = -2.25;
    p.Byte = 0xAB;
    p.Triple = {1, 0x1234, 0xFFFF};
    p.Entries = {4, 5, 6};
    p.Child.Value = 100;
    p.Child.Label = "child";
    // Item 3 is added before item 1, but the list keeps IDs in ascending order. ExpectFilled
    // therefore finds ID 1 (Level 40) at index 0 and ID 3 at index 1.
    p.List.Add(3).Name = "three";
    p.List.Add(1).Level = 40;
    p.Pair = {-7, 2000};
    p.A = {1, 2};
    p.B = {-5, 6};
    p.Custom = "raw";
}

void ExpectFilled(const TProbe& p)
{
    EXPECT_EQ(p.Number, -1);
    EXPECT_EQ(p.Small, 300);
    EXPECT_EQ(p.Word, 65535);
    EXPECT_EQ(p.Text, "abc");
    EXPECT_EQ(p.Always, "x");
    EXPECT_TRUE(p.Flag);
    EXPECT_EQ(p.Ratio, -2.25);
    EXPECT_EQ(p.Byte, 0xAB);
    EXPECT_THAT(p.Triple, testing::ElementsAre(1, 0x1234, 0xFFFF));
    EXPECT_THAT(p.Entries, testing::ElementsAre(4, 5, 6));
    EXPECT_EQ(p.Child.Value, 100);
    EXPECT_EQ(p.Child.Label, "child");
    // ASSERT stops the test before the Items() pointers below could be null.
    ASSERT_EQ(p.List.Count(), 2);
    EXPECT_EQ(p.List.Items(0)->Level, 40);
    EXPECT_EQ(p.List.Items(1)->Name, "three");
    EXPECT_THAT(p.Pair, testing::ElementsAre(-7, 2000));
    EXPECT_THAT(p.A, testing::ElementsAre(1, 2));
    EXPECT_THAT(p.B, testing::ElementsAre(-5, 6));
    EXPECT_EQ(p.Custom, "raw");
}

void ExpectInitial(const TProbe& p)
{
    EXPECT_EQ(p.Number, 5);
    EXPECT_EQ(p.Small, -1);
    EXPECT_EQ(p.Text, "");
    EXPECT_FALSE(p.Flag);
    EXPECT_EQ(p.Ratio, 0.5);
    EXPECT_EQ(p.Byte, 0);
    EXPECT_THAT(p.Entries, testing::ElementsAre(9, 9));
    EXPECT_EQ(p.Child.Value, 7);
    EXPECT_EQ(p.List.Count(), 0);
    EXPECT_TRUE(p.A.empty());
    EXPECT_EQ(p.Custom, "");
}

// "00" is only the end marker. The load clears every field before reading, so all values set by
// Fill are lost.
TEST(CatalogRecord, AnEmptyRecordIsOneZeroByteAndReadsAsCleared)
{
    TProbe p;
    Fill(p);
    LoadBytes(p, Hex("00"));
    ExpectInitial(p);
}

TEST(CatalogRecord, DefaultsAreOmittedAndOnlyAlwaysWrittenChunksRemain)
{
    TProbe p;
    // 5: empty string without omission; 8, 9: blocks; 11: two entries of 9 (count 2 is the default);
    // 12: the child's empty record; 13: the empty list; 17, 18: empty dynamic blocks.
    EXPECT_EQ(p.SaveToBytes(), Hex("05 00  08 01 00  09 06 000000000000  0B 04 09000900  0C 01 00  0D 01 00"
                                   "  11 00  12 00  00"));
}

// Checks two chunks from the saved bytes, wherever they appear.
TEST(CatalogRecord, WritesIntegersAndStringsAsDocumented)
{
    TProbe p;
    p.Number = -1;
    p.Text = "abc";
    const std::vector<uint8_t> bytes = p.SaveToBytes();
    // Chunk id 1, length 5, then -1 as a five-byte integer. Every byte but the last has its high
    // bit set.
    const std::vector<uint8_t> minusOne = Hex("01 05 8F FF FF FF 7F");
    // Chunk id 4, length 3, then the three characters of "abc".
    const std::vector<uint8_t> abc = Hex("04 03 61 62 63");
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), minusOne.begin(), minusOne.end()), bytes.end());
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), abc.begin(), abc.end()), bytes.end());
}

TEST(CatalogRecord, RoundTripsEveryKindOfChunk)
{
    TProbe p;
    Fill(p);
    const std::vector<uint8_t> bytes = p.SaveToBytes();
    TProbe q;
    LoadBytes(q, bytes);
    ExpectFilled(q);
    // Saving the loaded copy must give exactly the same bytes, so writing depends only on the
    // field values.
    EXPECT_EQ(q.SaveToBytes(), bytes);
    EXPECT_EQ(RoundTrip(p), bytes);
    // Written in ascending id order.
    const std::vector<int32_t> ids = ChunkIds(bytes);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
}

// ReverseChunks reverses only the top-level chunks. Reading does not depend on their order, and
// saving still writes ascending ids.
TEST(CatalogRecord, ChunksInDescendingOrderReadTheSame)
{
    TProbe p;
    Fill(p);
    const std::vector<uint8_t> bytes = p.SaveToBytes();
    TProbe q;
    LoadBytes(q, ReverseChunks(bytes));
    ExpectFilled(q);
    EXPECT_EQ(q.SaveToBytes(), bytes);
}

// A case label for SCOPED_TRACE and its stream as spaced hex text.
struct TSkipCase {
    const char* Name;
    const char* Bytes;
};

TEST(CatalogRecord, SkipsWhatItCannotRead)
{
    // Each stream ends with chunk 1 = 3, which must still arrive.
    const TSkipCase cases[] = {
        {"unknown chunk", "63 03 01 02 03  01 01 03  00"},
        {"unknown chunk past the largest id", "87 68 02 01 02  01 01 03  00"},
        {"boolean of length 2", "06 02 01 01  01 01 03  00"},
        {"float of length 4", "07 04 00 00 80 3F  01 01 03  00"},
        {"block of the wrong length", "09 02 01 02  08 02 01 02  01 01 03  00"},
        {"integer that does not end in its chunk", "02 01 81  01 01 03  00"},
        {"integer with bytes to spare", "02 03 05 FF FF  01 01 03  00"},
        {"empty integer chunk", "02 00  01 01 03  00"},
    };
    for (const TSkipCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh probe per case, so one case cannot carry state into the next.
        TProbe p;
        LoadBytes(p, Hex(c.Bytes));
        EXPECT_EQ(p.Number, 3);
        EXPECT_FALSE(p.Flag);
        EXPECT_EQ(p.Ratio, 0.5);
        EXPECT_EQ(p.Byte, 0);
        EXPECT_THAT(p.Triple, testing::ElementsAre(0, 0, 0));
        // Only the "bytes to spare" case reads an integer: 05 is taken and the two spare bytes are
        // skipped. In the other cases Small keeps its default -1.
        EXPECT_EQ(p.Small, c.Name == std::string("integer with bytes to spare") ? 5 : -1);
    }
}

TEST(CatalogRecord, AChunkOfTheWrongLengthKeepsTheValueReadBefore)
{
    TProbe p;
    // Chunk 6 with length 1 sets Flag, and the later length-2 chunk 6 is skipped. Chunk 8 with
    // length 1 sets Byte to 7, and the length-3 chunk 8 is skipped. An invalid repeat does not
    // undo an earlier valid read.
    LoadBytes(p, Hex("06 01 01  06 02 00 00  08 01 07  08 03 00 00 00  00"));
    EXPECT_TRUE(p.Flag);
    EXPECT_EQ(p.Byte, 7);
}

TEST(CatalogRecord, ANestedRecordStaysWithinItsChunk)
{
    TProbe p;
    // The child's body lacks its end marker: it keeps what it read and chunk 1 follows as usual.
    LoadBytes(p, Hex("0C 03 01 01 05  01 01 03  00"));
    EXPECT_EQ(p.Child.Value, 5);
    EXPECT_EQ(p.Number, 3);
    // A child whose chunk is longer than its record: skipped to the declared end.
    LoadBytes(p, Hex("0C 06 01 01 06 00 AA BB  01 01 04  00"));
    EXPECT_EQ(p.Child.Value, 6);
    EXPECT_EQ(p.Number, 4);
}

// Unlike the skipped cases, these nested overruns abort the whole load, after chunk 1 has already
// set Number to 3.
TEST(CatalogRecord, NestedDataThatOverrunsItsChunkIsAReadError)
{
    const TSkipCase cases[] = {
        {"child chunk longer than the parent's chunk", "01 01 03  0C 03 02 09 61  01 01 02  00"},
        {"child chunk cut inside its length", "01 01 03  0C 02 02 81  01 01 02  00"},
        {"list promising more items than it holds", "01 01 03  0D 04 02 01 02 00  01 01 08  00"},
        {"list item cut inside its ID", "01 01 03  0D 02 01 81  01 01 08  00"},
    };
    for (const TSkipCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProbe p;
        EXPECT_EQ(ReadErrorOf([&] { LoadBytes(p, Hex(c.Bytes)); }), "Stream read error");
        // The chunks before it are kept; the list that failed is emptied.
        EXPECT_EQ(p.Number, 3);
        EXPECT_EQ(p.List.Count(), 0);
    }
}

// Each stream has a valid chunk 1 followed by a malformed length or a missing end. The load fails,
// but Number keeps the 3 it read first.
TEST(CatalogRecord, BadChunkLengthsAreReadErrorsAndKeepWhatWasRead)
{
    const TSkipCase cases[] = {
        {"negative length", "01 01 03  04 8F FF FF FF 7F 61  00"},
        {"length past the end", "01 01 03  04 05 61 62  00"},
        {"no end marker", "01 01 03"},
        {"cut inside a length", "01 01 03  04 81"},
    };
    for (const TSkipCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProbe p;
        EXPECT_EQ(ReadErrorOf([&] { LoadBytes(p, Hex(c.Bytes)); }), "Stream read error");
        EXPECT_EQ(p.Number, 3);
    }
}

// The vector ends up with as many entries as both the count (chunk 10, default 2) and the block
// (chunk 11) allow. For example, count 3 with a four-byte block of two uint16_t gives two entries.
TEST(CatalogRecord, CountsAndBlocksAreReconciled)
{
    // The hex stream and the Entries expected after loading it.
    struct TCase {
        const char* Bytes;
        std::vector<uint16_t> Entries;
    };
    const TCase cases[] = {
        {"0A 01 03  0B 04 0100 0200  00", {1, 2}},              // count 3, two entries: two
        {"0A 01 01  0B 06 0100 0200 0300  00", {1}},            // count 1, three entries: one
        {"0B 06 0100 0200 0300  00", {1, 2}},                   // count absent: its default 2
        {"0B 06 0100 0200 0300  0A 01 00  00", {}},             // count after the block
        {"0A 01 05  00", {9, 9}},                               // no block: the initial entries
        {"0A 01 02  0B 05 0100 0200 03  00", {1, 2}},           // an odd byte is dropped
        {"0A 05 8F FF FF FF 7F  0B 02 0100  00", {}},           // a negative count empties
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Bytes);
        TProbe p;
        LoadBytes(p, Hex(c.Bytes));
        EXPECT_EQ(p.Entries, c.Entries);
    }
}

// A and B share count chunk 16. After the load, A comes back with two entries, so its third entry
// is lost. Resaving q reproduces the same bytes.
TEST(CatalogRecord, ACountChunkGovernsEveryVectorItCounts)
{
    TProbe p;
    p.A = {1, 2, 3};
    p.B = {10, 20};
    const std::vector<uint8_t> bytes = p.SaveToBytes();
    TProbe q;
    LoadBytes(q, bytes);
    EXPECT_THAT(q.A, testing::ElementsAre(1, 2));
    EXPECT_THAT(q.B, testing::ElementsAre(10, 20));
    EXPECT_EQ(q.SaveToBytes(), bytes);
}

TEST(CatalogRecord, AssignCopiesAndSelfAssignKeeps)
{
    TProbe p;
    Fill(p);
    TProbe q;
    q.Assign(p);
    ExpectFilled(q);
    // Assigning a record to itself must not clear it first and lose its values.
    q.Assign(q);
    ExpectFilled(q);
}

TEST(CatalogRecord, ClipboardBlockRoundTrips)
{
    TProbe p;
    Fill(p);
    const std::vector<uint8_t> block = p.CopyToClipboard();
    const std::vector<uint8_t> record = p.SaveToBytes();
    // The block is the saved record behind an eight-byte header.
    ASSERT_EQ(block.size(), record.size() + 8);
    // Header bytes 0 to 3 hold the record size, least significant byte first.
    EXPECT_EQ(block[0] | block[1] << 8 | block[2] << 16 | block[3] << 24, static_cast<int>(record.size()));
    EXPECT_EQ(block[4], 1);
    TProbe q;
    ASSERT_TRUE(q.PasteFromClipboard(block));
    ExpectFilled(q);

    TProbe r;
    // Three bytes cannot hold the header, so the paste fails.
    EXPECT_FALSE(r.PasteFromClipboard(Hex("05 00 00")));
    EXPECT_FALSE(r.PasteFromClipboard(Hex("05 00 00 00 01 00 00 00 00")));  // size past the block
    // Both failed pastes leave r in its initial state.
    ExpectInitial(r);
}

// A layout rejects id 0, id 1000, a repeated id and a default-constructed entry. Element rejects
// index 2 of the two-element Pair. Each of these throws logic_error.
TEST(CatalogLayout, RejectsBadTables)
{
    using T = TProbeChild;
    EXPECT_THROW(TCatalogLayout({Chunk<&T::Value>(0).SetInteger(0)}), std::logic_error);
    EXPECT_THROW(TCatalogLayout({Chunk<&T::Value>(1000).SetInteger(0)}), std::logic_error);
    EXPECT_THROW(TCatalogLayout({Chunk<&T::Value>(3).SetInteger(0), Chunk<&T::Label>(3).SetString(true)}),
                 std::logic_error);
    EXPECT_THROW(TCatalogLayout({TCatalogVarData{}}), std::logic_error);
    EXPECT_THROW(Chunk<&TProbe::Pair>(14).Element(2), std::logic_error);
}

// ---- Lists ----

std::vector<int32_t> Ids(const TProbeList& list)
{
    std::vector<int32_t> ids;
    // The list iterates in ascending ID order, so this returns the IDs sorted.
    for (const TProbeItem& item : list) ids.push_back(item.ID);
    return ids;
}

// Adds the items `ids`, each named "#" + its ID.
void AddNamed(TProbeList& list, std::initializer_list<int32_t> ids)
{
    for (int32_t id : ids) list.Add(id).Name = "#" + std::to_string(id);
}

// Add(id) inserts at the position that keeps IDs sorted. An item made by Add starts from its table
// defaults (Level 1). For an existing ID, Add returns that same item unchanged.
TEST(CatalogList, AddInsertsInOrderOrFindsTheExisting)
{
    TProbeList list;
    AddNamed(list, {1, 2, 7});
    TProbeItem& five = list.Add(5);
    EXPECT_EQ(five.ID, 5);
    EXPECT_EQ(five.Level, 1);
    EXPECT_THAT(Ids(list), testing::ElementsAre(1, 2, 5, 7));
    TProbeItem* two = list.Find(2);
    EXPECT_EQ(&list.Add(2), two);
    EXPECT_EQ(list.Add(2).Name, "#2");
    EXPECT_EQ(list.Count(), 4);
}

// Delete removes the item with that ID and lowers by one the ID of every item after it. For {1, 2,
// 3}, deleting 2 gives {1, 2}, where the new 2 is the old 3. For {1, 4, 9}, deleting 1 gives {3,
// 8}. Deleting an absent ID changes nothing.
TEST(CatalogList, DeleteRenumbersTheItemsBehind)
{
    TProbeList list;
    AddNamed(list, {1, 2, 3});
    list.Delete(2);
    EXPECT_THAT(Ids(list), testing::ElementsAre(1, 2));
    EXPECT_EQ(list.Find(2)->Name, "#3");
    list.Delete(9);
    EXPECT_EQ(list.Count(), 2);
    TProbeList sparse;
    AddNamed(sparse, {1, 4, 9});
    sparse.Delete(1);
    EXPECT_THAT(Ids(sparse), testing::ElementsAre(3, 8));
}

TEST(CatalogList, FindAndItems)
{
    TProbeList empty;
    EXPECT_EQ(empty.Find(1), nullptr);
    EXPECT_EQ(empty.Items(0), nullptr);
    TProbeList list;
    AddNamed(list, {1, 2, 3, 10, 12});
    // Gaps such as 4 and 11, IDs past the end, and zero or negative IDs all return null.
    for (int32_t id : {0, -1, std::numeric_limits<int32_t>::min(), 4, 11, 13}) EXPECT_EQ(list.Find(id), nullptr) << id;
    for (int32_t id : {1, 3, 10, 12}) EXPECT_EQ(list.Find(id)->ID, id);
    // Items takes a zero-based index: index 3 of {1, 2, 3, 10, 12} is ID 10.
    EXPECT_EQ(list.Items(3)->ID, 10);
    EXPECT_EQ(list.Items(-1), nullptr);
    EXPECT_EQ(list.Items(5), nullptr);
}

// Append gives the last ID plus one, which is 1 on an empty list: after 7 comes 8. SetCount(3) on
// {1, 7, 8} leaves IDs 1, 2 and 3.
TEST(CatalogList, AppendAndSetCount)
{
    TProbeList list;
    EXPECT_EQ(list.Append().ID, 1);
    list.Add(7);
    EXPECT_EQ(list.Append().ID, 8);
    list.SetCount(3);
    EXPECT_THAT(Ids(list), testing::ElementsAre(1, 2, 3));
    EXPECT_EQ(list.Items(2)->Name, "");
    list.SetCount(0);
    EXPECT_EQ(list.Count(), 0);
    list.Add(std::numeric_limits<int32_t>::max());
    // Appending after ID INT32_MAX throws length_error, because the next ID cannot be represented.
    EXPECT_THROW(list.Append(), std::length_error);
}

TEST(CatalogList, StrictLookupsRaiseTheListsMessage)
{
    TProbeList list;
    AddNamed(list, {1, 3});
    EXPECT_EQ(list.ByID(3).ID, 3);
    EXPECT_EQ(list.ByIndex(1).ID, 3);
    // The unary + turns each captureless lambda into a plain function pointer, so the initializer
    // list has one element type.
    for (auto lookup : {+[](TProbeList& l) { l.ByID(2); }, +[](TProbeList& l) { l.ByIndex(2); },
                        +[](TProbeList& l) { l.ByIndex(-1); }}) {
        try {
            lookup(list);
            FAIL() << "found";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Sonda invalida.");
        }
    }
}

TEST(CatalogList, StreamRoundTripsAndEmptyListIsOneZeroByte)
{
    TProbeList empty;
    EXPECT_EQ(empty.SaveToBytes(), Hex("00"));
    TProbeList list;
    AddNamed(list, {1, 2, 9});
    list.Find(9)->Level = 3;
    const std::vector<uint8_t> bytes = list.SaveToBytes();
    // The count 3 comes first. Then each item is its ID followed by its record: for item 1, chunk
    // 1 of length 2 holds "#1" and 00 ends it. Item 9 also carries chunk 2 with Level 3.
    EXPECT_EQ(bytes, Hex("03  01 01 02 23 31 00  02 01 02 23 32 00  09 01 02 23 39 02 01 03 00"));
    EXPECT_EQ(RoundTrip(list), bytes);
    // A count of 0 empties a list that held items.
    LoadBytes(list, Hex("00"));
    EXPECT_EQ(list.Count(), 0);
}

TEST(CatalogList, ItemsInAnyOrderAreSortedAndTheLastOfARepeatedIdWins)
{
    TProbeList list;
    // The count is 4, and the items arrive as 7 (Level 7), 2, 7 (Level 8) and 1. They are stored
    // sorted, and the second 7 replaces the first, leaving three items.
    LoadBytes(list, Hex("04  07 02 01 07 00  02 00  07 02 01 08 00  01 00"));
    EXPECT_THAT(Ids(list), testing::ElementsAre(1, 2, 7));
    EXPECT_EQ(list.Find(7)->Level, 8);

    // A long list in descending order.
    TMemoryStream stream;
    // Writes the count, then 20000 items from the highest ID down, each with an empty record.
    WriteBerInteger(stream, 20000);
    for (int32_t id = 20000; id >= 1; --id) {
        WriteBerInteger(stream, id);
        stream.WriteByte(0);
    }
    // Rewinds so the load reads from the first byte just written.
    stream.Seek(0);
    list.LoadFromStream(stream);
    ASSERT_EQ(list.Count(), 20000);
    EXPECT_EQ(list.Items(0)->ID, 1);
    EXPECT_EQ(list.Items(19999)->ID, 20000);
}

TEST(CatalogList, AFailedLoadEmptiesTheList)
{
    // Each of these four malformed streams makes the load throw EReadError. The list then ends
    // empty, although it held two items before the load.
    for (const char* bytes : {"05  01 00  02 00", "8F FF FF FF 7F  01 00", "02 01 01 05", "87 FF FF FF 7F  01 00"}) {
        SCOPED_TRACE(bytes);
        TProbeList list;
    AddNamed(list, {1, 2});
        EXPECT_THROW(LoadBytes(list, Hex(bytes)), EReadError);
        EXPECT_EQ(list.Count(), 0);
    }
}

TEST(CatalogList, AssignCopiesEveryItem)
{
    TProbeList source;
    AddNamed(source, {2, 5});
    source.Find(5)->Level = 50;
    TProbeList copy;
    AddNamed(copy, {1});
    // Assign replaces the target's contents, so the old item 1 is gone.
    copy.Assign(source);
    EXPECT_THAT(Ids(copy), testing::ElementsAre(2, 5));
    EXPECT_EQ(copy.Find(5)->Level, 50);
    copy.Assign(copy);
    EXPECT_THAT(Ids(copy), testing::ElementsAre(2, 5));
}

TEST(CatalogList, ClipboardCopiesARunAndPastesBehindAnIndex)
{
    TProbeList source;
    AddNamed(source, {1, 2, 3, 4});
    // Copies two items starting at index 1, which are IDs 2 and 3. Header byte 4 holds the number
    // of items copied.
    const std::vector<uint8_t> block = source.CopyToClipboard(1, 2);
    EXPECT_EQ(block[4], 2);
    TProbeList target;
    AddNamed(target, {1, 9});
    // Pasted items take consecutive IDs starting just after the given ID, so 4 gives 5 and 6. The
    // return value is the number pasted.
    EXPECT_EQ(target.PasteFromClipboard(block, 4), 2);
    EXPECT_THAT(Ids(target), testing::ElementsAre(1, 5, 6, 9));
    EXPECT_EQ(target.Find(5)->Name, "#2");
    EXPECT_EQ(target.Find(6)->Name, "#3");
    // Nothing past ID 5000.
    EXPECT_EQ(target.PasteFromClipboard(block, 4999), 1);
    EXPECT_EQ(target.Find(5001), nullptr);
    // A one-byte block pastes nothing.
    EXPECT_EQ(target.PasteFromClipboard(Hex("01"), 0), 0);
    // A run past the end is cut to the items that exist: from index 3 one remains, and from index
    // 9 none.
    EXPECT_EQ(source.CopyToClipboard(3, 100)[4], 1);
    EXPECT_EQ(source.CopyToClipboard(9, 1)[4], 0);
}

// ---- Sections and signatures ----

TEST(CatalogSections, ReadsKnownSectionsInAnyOrderAndSkipsTheRest)
{
    TProbeChild first;
    TProbeList second;
    // Each section id maps to the object that loads its body. A null object makes that section
    // skipped. Ids not listed, such as 9, are skipped as well.
    const TCatalogSection sections[] = {{3, &first}, {5, &second}, {6, nullptr}};
    TMemoryStream stream(Hex("05 04 01 02 00 00  09 02 AA BB  06 01 00  03 03 01 01 2A  03 00"));
    ReadSections(stream, sections);
    EXPECT_EQ(first.Value, 7);  // the second section 3 was empty: read again from the start
    EXPECT_EQ(second.Count(), 1);
    // Each stream ends inside a section or inside a nested record, so ReadSections throws
    // EReadError.
    for (const char* bytes : {"03 03 01 01", "05 03 02 01 00", "03 03 02 05 01"}) {
        SCOPED_TRACE(bytes);
        TMemoryStream cut(Hex(bytes));
        EXPECT_THROW(ReadSections(cut, sections), EReadError);
    }
}

TEST(CatalogSections, SignatureMustMatchExactly)
{
    TMemoryStream good(Hex("03 61 62 63 01"));
    ReadSignature(good, "abc");
    // Only the length and the three characters are consumed, leaving the trailing 01 unread at
    // position 4.
    EXPECT_EQ(good.Position(), 4);
    const struct {
        const char* Bytes;
        const char* Message;
    } cases[] = {
        {"03 61 62 64", "Dati invalidi."},
        {"02 61 62", "Dati invalidi."},
        {"04 61 62 63 64", "Dati invalidi."},
        {"00", "Dati invalidi."},
        // Data that ends inside the string (or its length) is the stream's read error.
        {"", "Stream read error"},
        {"83", "Stream read error"},
        {"03 61", "Stream read error"},
        {"04 61 62 63", "Stream read error"},
        {"87 FF FF FF 7F", "Stream read error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bytes);
        TMemoryStream bad(Hex(c.Bytes));
        // A wrong length or wrong characters raise the "Dati invalidi." message. Data that runs
        // out first raises the stream's read error.
        EXPECT_EQ(ReadErrorOf([&] { ReadSignature(bad, "abc"); }), c.Message);
    }
}

}  // namespace
}  // namespace lumina
