// Tests of the map tree: its file, its entries, the inherited settings and the start positions.
#include "data/ChunkBytes.h"
#include "data/LD_MapTree.h"
#include "platform/AtomicFile.h"
#include "platform/Process.h"
#include "support/data/MapBuilder.h"
#include "support/process/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumina {
namespace {

// Wraps the bytes in a memory stream so each test can load a whole tree file from a byte vector;
// any read error from LoadTree reaches the caller unchanged.
void LoadTreeBytes(TDADIVEZIVT& tree, const std::vector<uint8_t>& bytes)
{
    TMemoryStream stream(bytes);
    tree.LoadTree(stream);
}

TEST(MapTree, TheSampleTreeRoundTrips)
{
    // SampleMapTree(5) gives the root, five maps and one area, and its bytes serve both as the
    // input here and as the expected output of the rewrite at the end.
    const auto sample = SampleMapTree(5);
    const std::vector<uint8_t> bytes = MapTreeBytes(*sample);
    TDADIVEZIVT tree;
    LoadTreeBytes(tree, bytes);
    EXPECT_EQ(tree.Count(), 7);  // the root, five maps and an area
    EXPECT_EQ(tree.ByID(0).Name, "Sample game");
    EXPECT_EQ(tree.ByID(6).EntryKind, mkArea);
    EXPECT_EQ(tree.ByID(1).MapMusic.FileName, "Field1");
    EXPECT_EQ(tree.DisplayOrder, sample->DisplayOrder);
    EXPECT_EQ(tree.KeptInteger, 3);
    EXPECT_EQ(tree.StartPositions.StartMapID(0), 1);
    EXPECT_EQ(tree.StartPositions.StartY(3), 9);
    // Saving the loaded tree must give back the input exactly, so any field that is dropped or
    // reordered on load shows up here.
    EXPECT_EQ(MapTreeBytes(tree), bytes);
}

TEST(MapTree, BlocksAreAlwaysWrittenAndTheInitialStateIsOmitted)
{
    TDADIVEZIVTItem entry(1);
    EXPECT_EQ(entry.EncounterSteps, 25);
    EXPECT_EQ(entry.MapMusic.FileName, "(OFF)");
    // A fresh entry still writes these nine chunks, because block chunks appear even at their
    // initial values while every other initial value is left out.
    EXPECT_THAT(ChunkIds(entry.SaveToBytes()), testing::ElementsAre(4, 11, 12, 21, 31, 32, 33, 41, 51));
}

TEST(MapTree, AnEncounterWithoutItsChunkIsTroopOneAndEveryTroopReadsBackAsWritten)
{
    TLcfEncountItem item(1);
    EXPECT_EQ(item.TroopID, 1);
    // Troop 1 is the initial value, so only the closing 00 is written.
    EXPECT_EQ(item.SaveToBytes(), Hex("00"));
    for (int32_t troop : {0, 1, 2}) {
        item.TroopID = troop;
        TLcfEncountItem read(1);
        // Presetting 9 shows that loading sets the troop even when its chunk is absent: troop 1
        // writes no chunk and must still read back as 1, not 9.
        read.TroopID = 9;
        LoadBytes(read, item.SaveToBytes());
        EXPECT_EQ(read.TroopID, troop);
    }
}

TEST(MapTree, AStartPositionWithoutChunkOneHasPartyMapZero)
{
    TLcfMapStartPosition start;
    // Chunk 2 gives kind 0's X of 5, chunk 11 gives kind 1's map 7 and chunk 33 gives kind 3's Y
    // of 3; there is no chunk 1, so kind 0's map stays 0.
    LoadBytes(start, Hex("02 01 05  0B 01 07  21 01 03  00"));
    EXPECT_EQ(start.StartMapID(0), 0);
    EXPECT_EQ(start.StartX(0), 5);
    EXPECT_EQ(start.StartMapID(1), 7);
    EXPECT_EQ(start.StartY(3), 3);
    // Kinds -1 and 4 lie outside the four kinds read above, and every coordinate for them answers
    // 0 without raising.
    for (int kind : {-1, 4}) {
        EXPECT_EQ(start.StartMapID(kind), 0);
        EXPECT_EQ(start.StartX(kind), 0);
        EXPECT_EQ(start.StartY(kind), 0);
    }
}

TEST(MapTree, AreaRectangleContainsLeftTopButNotRightBottom)
{
    TDADIVEZIVTItem area(2);
    // Left 2, top 3, right 5, bottom 6: the rectangle is half-open, so it holds x 2 to 4 and y 3
    // to 5.
    area.AreaRect = {2, 3, 5, 6};
    EXPECT_TRUE(area.AreaContains(2, 3));
    EXPECT_TRUE(area.AreaContains(4, 5));
    EXPECT_FALSE(area.AreaContains(5, 5));
    EXPECT_FALSE(area.AreaContains(4, 6));
    EXPECT_FALSE(area.AreaContains(1, 3));
}

TEST(MapTree, SettingsAreInheritedUpTheTree)
{
    TDADIVEZIVT tree;
    tree.Add(0).SaveMode = imFirst;  // the root is never visited
    tree.Add(1).MusicMode = imSecond;
    TDADIVEZIVTItem& child = tree.Add(2);
    child.ParentID = 1;
    child.SaveMode = imSecond;
    tree.Add(3).ParentID = 2;
    // Entry 3 has no music mode of its own; the walk goes 3, 2, 1 and stops at entry 1, which sets
    // it.
    EXPECT_EQ(tree.FindInherited(3, &TDADIVEZIVTItem::MusicMode), &tree.ByID(1));
    EXPECT_EQ(tree.FindInherited(3, &TDADIVEZIVTItem::SaveMode), &tree.ByID(2));
    // Entry 1's parent is the root, and the root's save mode is never consulted, so nothing is
    // found.
    EXPECT_EQ(tree.FindInherited(1, &TDADIVEZIVTItem::SaveMode), nullptr);
    EXPECT_EQ(tree.FindInherited(3, &TDADIVEZIVTItem::TeleportMode), nullptr);
    // An unknown ID gives null here, whereas ByID raises for one.
    EXPECT_EQ(tree.FindInherited(9, &TDADIVEZIVTItem::MusicMode), nullptr);
    EXPECT_EQ(tree.FindInherited(0, &TDADIVEZIVTItem::SaveMode), nullptr);
}

TEST(MapTree, AWalkUpACycleOfParentsEnds)
{
    TDADIVEZIVT tree;
    for (int32_t id = 1; id <= 3; ++id) tree.Add(id).ParentID = id % 3 + 1;  // 1 → 2 → 3 → 1
    // Entry 4 is its own parent, the shortest possible cycle.
    tree.Add(4).ParentID = 4;
    EXPECT_EQ(tree.FindInherited(1, &TDADIVEZIVTItem::MusicMode), nullptr);
    EXPECT_EQ(tree.FindInherited(4, &TDADIVEZIVTItem::MusicMode), nullptr);
    tree.ByID(3).MusicMode = imFirst;
    // Once entry 3 holds a mode, the same cyclic walk from 1 reaches it by way of 2.
    EXPECT_EQ(tree.FindInherited(1, &TDADIVEZIVTItem::MusicMode), &tree.ByID(3));
}

TEST(MapTree, ADisplayOrderNamingAMissingEntryIsAnInvalidMap)
{
    auto tree = SampleMapTree(2);
    // A two-map sample has no entry 40, so the loader rejects the display order after reading it.
    tree->DisplayOrder.push_back(40);
    TDADIVEZIVT read;
    try {
        LoadTreeBytes(read, MapTreeBytes(*tree));
        FAIL() << "loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Mappa invalida.");
    }
}

TEST(MapTree, StrictLookupsAndAWrongSignature)
{
    TDADIVEZIVT tree;
    tree.Add(0);
    EXPECT_NO_THROW(tree.ByID(0));
    // The unary plus turns each captureless lambda into a plain function pointer, so both fit in
    // one initializer list.
    for (auto lookup : {+[](TDADIVEZIVT& t) { t.ByID(1); }, +[](TDADIVEZIVT& t) { t.ByIndex(1); }}) {
        try {
            lookup(tree);
            FAIL() << "found";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Mappa invalida.");
        }
    }
    std::vector<uint8_t> bytes = MapTreeBytes(*SampleMapTree(1));
    // AppendBerString writes a length before the signature, so byte 1 is the signature's first
    // character, and changing it makes the signature check fail.
    bytes[1] = 'X';
    EXPECT_EQ(ReadErrorOf([&] { LoadTreeBytes(tree, bytes); }), "Dati invalidi.");
}

TEST(MapTree, AnEncounterListThatNeedsMoreThanItsChunkIsAReadError)
{
    // One entry (ID 0) whose encounter chunk holds `encounters`, display order [0], the kept integer,
    // no start positions.
    const auto tree = [](const char* encounters) {
        std::vector<uint8_t> bytes;
        AppendBerString(bytes, kMapSignature);
        // 01 00 is one entry with ID 0, then comes the encounter chunk, and the 00 after it closes
        // that entry.
        return bytes + Hex("01 00") + Hex(encounters) + Hex("00  01 00  00  00");
    };
    TDADIVEZIVT read;
    // Chunk 41 holds three bytes: a count of 1, one encounter with ID 2 and that encounter's
    // closing 00. All of it fits, so the tree loads.
    LoadTreeBytes(read, tree("29 03 01 02 00"));
    EXPECT_EQ(read.ByID(0).Encounters.Count(), 1);
    // Each of these needs more than its chunk holds: a count of 2 with room for only one
    // encounter, an encounter chunk ID with no length left, and a chunk claiming five bytes when
    // none remain.
    for (const char* encounters : {"29 03 02 01 00", "29 03 01 02 01", "29 04 01 02 01 05"}) {
        SCOPED_TRACE(encounters);
        EXPECT_EQ(ReadErrorOf([&] { LoadTreeBytes(read, tree(encounters)); }), "Stream read error");
    }
}

TEST(MapTree, EveryTruncationFailsWithAMessage)
{
    // Every proper prefix, from zero bytes up to one byte short of the whole file, must raise one
    // of the two messages and must never load.
    const std::vector<uint8_t> whole = MapTreeBytes(*SampleMapTree(3));
    for (size_t length = 0; length < whole.size(); ++length) {
        TDADIVEZIVT tree;
        try {
            LoadTreeBytes(tree, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
            ADD_FAILURE() << "a prefix of " << length << " bytes loaded";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), testing::AnyOf(testing::StrEq("Stream read error"), testing::StrEq("Mappa invalida.")))
                << length;
        }
    }
}

TEST(MapTree, LoadMapTreeFindsTheFileIgnoringCase)
{
    test::TTempDir dir;
    const TProcessValues saved = Process();
    Process().GameDir = dir.Path();
    // The file is written as lumina.LMT, so LoadMapTree has to match the name regardless of letter
    // case.
    WriteFileAtomically(dir.File("lumina.LMT"), MapTreeBytes(*SampleMapTree(2)));
    TDADIVEZIVT tree;
    tree.LoadMapTree();
    // The root, two maps and the area.
    EXPECT_EQ(tree.Count(), 4);
    // Restores the process values so that later tests see the original game folder.
    Process() = saved;
}

}  // namespace
}  // namespace lumina
