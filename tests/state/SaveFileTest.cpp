// Save files: the header, slot file names, the image's sections, loading other versions and broken files, failed writes and the backup.
#include "data/StreamUtils.h"
#include "platform/AtomicFile.h"
#include "state/BattlerData.h"
#include "state/SaveData.h"
#include "support/process/GameFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumina {
namespace {

// A stand-in for a world object saved in a section: one integer chunk.
class TTestSection : public TCatalogBaseItem {
public:
    // Clearing in the constructor puts Value in the layout's cleared state before any load touches
    // it, the same state Reset gives the world's sections.
    TTestSection() { Clear(); }
    const TCatalogLayout& Layout() const override
    {
        using T = TTestSection;
        // Built once as a function-local static and shared by every instance; it maps chunk 1 of
        // the section body to Value as an integer.
        static const TCatalogLayout layout{Chunk<&T::Value>(1).SetInteger(0)};
        return layout;
    }
    int32_t Value = 0;
};

// The world's sections 104 (hero) and 114 (common events) with a log of the loop's calls.
class TTestWorld : public TWorldState {
public:
    // Logs "reset" so the round-trip test can see that a load starts by resetting the world before
    // any section is read.
    void Reset() override
    {
        hero.Clear();
        commonEvents.Clear();
        log.push_back("reset");
    }
    // Only ids 104 and 114 are backed by objects here; every other id gets null.
    TCatalogBaseItem* Section(int section) override
    {
        if (section == 104) return &hero;
        if (section == 114) return &commonEvents;
        return nullptr;
    }
    // Reports just the section numbered `stale` as out of date; 0 matches no saved id (they run
    // 100 to 114), so by default every section counts as current.
    bool SectionCurrent(int section) override { return section != stale; }
    // Appends each section id after it is read, which gives the load-order check its entries.
    void AfterSection(int section) override { log.push_back(std::to_string(section)); }
    // Logged last, after every section, so the expected log ends with "loaded".
    void AfterLoad() override { log.push_back("loaded"); }

    TTestSection hero;
    TTestSection commonEvents;
    int stale = 0;
    std::vector<std::string> log;
};

// A fresh game world on a small database, its save time fixed.
class SaveFileTest : public testing::Test {
protected:
    // Actors 2 then 1 form the starting party, so actor 2 is the leader in every test.
    SaveFileTest()
    {
        test::FillBattlerDatabase(database);
        database.System().InitialParty = {2, 1};
        // The raw pointer is taken before the move, because `w` is empty afterwards; the game owns
        // the world, so `world` stays valid as long as `game` does.
        auto w = std::make_unique<TTestWorld>();
        world = w.get();
        game.AttachWorld(std::move(w));
        // A fixed clock gives every save the same time stamp, so saving the same state twice gives
        // identical bytes, which the round-trip checks rely on.
        game.Now = [] { return VirtualDayTime(90'000); };
        // Reset runs after the world is attached, so it builds the party from InitialParty and
        // also reaches the world.
        game.ResetGameState();
    }

    // A game worth saving: gold, a switch, a variable, the hero and the common events.
    void Play()
    {
        // Each value lands in a different part of the save (party, system, the world's sections
        // 104 and 114), so one round trip checks them all.
        game.Party().GainGold(123);
        game.System().SetSwitch(3, true);
        game.System().SetVariable(2, -77);
        world->hero.Value = 5;
        world->commonEvents.Value = 9;
    }

    // Reads the whole slot file, allowing up to 1 << 24 = 16,777,216 bytes.
    std::vector<uint8_t> FileBytes(int slot) { return ReadFileBytes(TLcfgSaveData::SaveFileName(slot), 1 << 24); }

    test::TGameFolders folders;
    TDADIVEZIVTE database;
    TLcfgSaveData game;
    TTestWorld* world = nullptr;
};

// The sections of an image: id, offset of the section's end.
std::vector<std::pair<int32_t, size_t>> SectionEnds(std::span<const uint8_t> image)
{
    // Skips the signature string, then reads each section as a BER id, a BER length and that many
    // body bytes, recording the position after the body; a section starting at offset 12 with a
    // one-byte id, a one-byte length and a 3-byte body ends at 17.
    std::vector<std::pair<int32_t, size_t>> ends;
    TMemoryStream s(image);
    ReadBerString(s);
    while (s.Position() < s.Size()) {
        const int32_t id = ReadBerInteger(s);
        const int32_t length = ReadBerInteger(s);
        s.Skip(length);
        ends.emplace_back(id, static_cast<size_t>(s.Position()));
    }
    return ends;
}

// Writes the same id, length, body layout that SectionEnds walks, for hand-made extra or broken
// sections.
std::vector<uint8_t> Section(int32_t id, std::vector<uint8_t> body)
{
    std::vector<uint8_t> out;
    AppendBerInteger(out, id);
    AppendBerInteger(out, static_cast<int32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

TEST_F(SaveFileTest, TheHeaderNamesTheLeaderAndOneFacePerMember)
{
    game.Players().ByID(2).SetFace("Heroes", 3);
    game.Players().ByID(1).SetFace("Others", 5);
    game.Players().ByID(2).SetName("Alys");
    TLcfgSaveHeader header;
    // The leader fields come from the first member (actor 2); faces follow party order, and slots
    // past the party size stay "" and 0.
    header.Fill(40000.5, game.Party());
    EXPECT_EQ(header.SaveTime, 40000.5);
    EXPECT_EQ(header.LeaderName, "Alys");
    EXPECT_EQ(header.LeaderLevel, game.Players().ByID(2).Level);
    EXPECT_EQ(header.LeaderHP, game.Players().ByID(2).HP);
    EXPECT_EQ(header.FaceName, (std::array<std::string, 4>{"Heroes", "Others", "", ""}));
    EXPECT_EQ(header.FaceIndex, (std::array<int32_t, 4>{3, 5, 0, 0}));
    // Chunks 1, 11-13, 21-24 in order; the empty faces are left out.
    TLcfgSaveHeader copy;
    copy.Assign(header);
    // Comparing the serialized bytes checks every chunk of the copy at once.
    EXPECT_EQ(copy.SaveToBytes(), header.SaveToBytes());
    EXPECT_EQ(copy.FaceName[1], "Others");

    // An empty party leaves the leader empty.
    while (game.Party().PartySize() > 0) game.Party().RemoveMember(game.Party().PartyMembers[0]);
    header.Fill(1.0, game.Party());
    EXPECT_EQ(header.LeaderName, "");
    EXPECT_EQ(header.LeaderLevel, 0);
    EXPECT_EQ(header.FaceName[0], "");
    // Pins the exact bytes of a header whose fields other than the save time are all empty, since
    // empty chunks are left out.
    EXPECT_EQ(header.SaveToBytes(), (std::vector<uint8_t>{1, 8, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0}));
}

TEST_F(SaveFileTest, SlotFilesMatchExistingNamesInAnyCase)
{
    // The folder path already ends with a separator, so the file name is appended directly.
    const std::string dir = folders.Game().Path();
    EXPECT_EQ(TLcfgSaveData::SaveFileName(1), dir + "Save01.lsd");
    EXPECT_EQ(TLcfgSaveData::SaveFileName(15), dir + "Save15.lsd");
    folders.Game().Write("SAVE03.LSD", "x");
    folders.Game().Write("save04.lsd.bak", "x");  // a backup is no slot file
    // An existing file is matched without regard to case and keeps its own spelling.
    EXPECT_EQ(TLcfgSaveData::SaveFileName(3), dir + "SAVE03.LSD");
    // Only "save04.lsd.bak" exists, which does not count as the slot file, so the default spelling
    // with a two-digit slot number is used.
    EXPECT_EQ(TLcfgSaveData::SaveFileName(4), dir + "Save04.lsd");
}

TEST_F(SaveFileTest, AnImageHoldsSections100To114AndLoadsBack)
{
    Play();
    const std::vector<uint8_t> image = game.SaveImage();
    std::vector<int32_t> ids;
    for (auto [id, end] : SectionEnds(image)) ids.push_back(id);
    // Exactly fifteen sections, in ascending order with none repeated.
    EXPECT_EQ(ids, (std::vector<int32_t>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114}));

    // Cleared so that only the load's own calls are checked.
    world->log.clear();
    game.LoadImage(image);
    EXPECT_EQ(game.Party().Gold, 123);
    EXPECT_TRUE(game.System().GetSwitch(3));
    EXPECT_EQ(game.System().GetVariable(2), -77);
    EXPECT_EQ(world->hero.Value, 5);
    EXPECT_EQ(world->commonEvents.Value, 9);
    EXPECT_EQ(game.Header().SaveTime, VirtualDayTime(90'000));
    // Reset first, then one AfterSection per section in file order, then AfterLoad.
    EXPECT_EQ(world->log, (std::vector<std::string>{"reset", "100", "101", "102", "103", "104", "105", "106",
                                                     "107", "108", "109", "110", "111", "112", "113", "114",
                                                     "loaded"}));
    // Loaded, then saved again: the same bytes.
    EXPECT_EQ(game.SaveImage(), image);
}

TEST_F(SaveFileTest, OtherVersionsLoad)
{
    Play();
    const std::vector<uint8_t> image = game.SaveImage();
    const auto ends = SectionEnds(image);
    // ends[13] is the fourteenth entry, section 113, so cutting at its end drops only 114.
    const size_t end113 = ends[13].second;
    std::vector<uint8_t> without114(image.begin(), image.begin() + static_cast<ptrdiff_t>(end113));
    std::vector<uint8_t> with120 = image;
    // An unknown trailing section with a 3-byte body, which the loader must skip.
    const auto extra = Section(120, {1, 2, 3});
    with120.insert(with120.end(), extra.begin(), extra.end());

    const struct {
        const char* name;
        std::vector<uint8_t> image;
        int stale;
        int32_t commonEvents;
    } cases[] = {
        {"no section 114", without114, 0, 0},
        {"an unknown section 120", with120, 0, 9},
        {"the database changed since", image, 114, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.ResetGameState();
        world->stale = c.stale;
        game.LoadImage(c.image);
        EXPECT_EQ(game.Party().Gold, 123);
        EXPECT_EQ(world->hero.Value, 5);
        EXPECT_EQ(world->commonEvents.Value, c.commonEvents);
        // Restored so that later cases and tests see every section as current.
        world->stale = 0;
    }
}

TEST_F(SaveFileTest, SlotsRoundTripAndKeepTheReplacedFileAsBackup)
{
    // An empty slot makes both loads return false rather than throw.
    EXPECT_FALSE(game.LoadSlot(2));
    EXPECT_FALSE(game.LoadSlotHeader(2));
    Play();
    game.SaveIntoSlot(2);
    // SaveIntoSlot records the slot and counts the save before writing, so the file holds a count
    // of 1.
    EXPECT_EQ(game.System().LastSaveSlot, 2);
    EXPECT_EQ(game.System().GameSaveCount, 1);
    const std::vector<uint8_t> first = FileBytes(2);
    // The first save has no earlier file to back up.
    EXPECT_FALSE(std::filesystem::exists(TLcfgSaveData::SaveFileName(2) + ".bak"));

    game.Party().GainGold(1);
    game.SaveIntoSlot(2);
    // The second save keeps the replaced file byte for byte as ".bak".
    EXPECT_EQ(ReadFileBytes(TLcfgSaveData::SaveFileName(2) + ".bak", 1 << 24), first);

    // The header alone does not touch the running game.
    game.Party().GainGold(1000);
    ASSERT_TRUE(game.LoadSlotHeader(2));
    EXPECT_TRUE(game.Header().HoldsGame());
    EXPECT_EQ(game.Header().LeaderName, "Actor2");
    // Gold is 123 + 1 + 1000: reading the header alone left the running game untouched.
    EXPECT_EQ(game.Party().Gold, 1124);

    ASSERT_TRUE(game.LoadSlot(2));
    EXPECT_EQ(game.Party().Gold, 124);
    // The file was written after the second SaveIntoSlot had raised the count to 2, so 124 gold
    // and a count of 2 come back.
    EXPECT_EQ(game.System().GameSaveCount, 2);
    // Loading then saving writes the same bytes (the save time is fixed here).
    const std::vector<uint8_t> second = FileBytes(2);
    game.SaveSlot(2);
    // SaveSlot writes the loaded file's own bytes, so unlike SaveIntoSlot it leaves the save count
    // at 2.
    EXPECT_EQ(FileBytes(2), second);
}

TEST_F(SaveFileTest, AFailedWriteLeavesTheOldSaveAndItsBackup)
{
    Play();
    game.SaveIntoSlot(4);
    // Two saves, so that both a slot file and a backup exist before the failures.
    game.SaveIntoSlot(4);
    const std::vector<uint8_t> old = FileBytes(4);

    // The first pass fails on the backup write, the second on the slot file itself.
    for (const std::string failing : {".lsd.bak", ".lsd"}) {
        SCOPED_TRACE(failing);
        // The hook throws for paths with the chosen ending and otherwise writes as usual.
        game.WriteFile = [&](const std::string& path, std::span<const uint8_t> bytes) {
            if (path.ends_with(failing)) throw std::runtime_error("No space left on device");
            WriteFileAtomically(path, bytes);
        };
        game.Party().GainGold(5);
        try {
            game.SaveIntoSlot(4);
            ADD_FAILURE() << "the failed write was reported as a save";
        } catch (const ESaveError& e) {
            // The error names the slot file and passes on the cause from the write.
            EXPECT_NE(std::string(e.what()).find("Save04.lsd"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos);
        }
        EXPECT_EQ(game.System().LastSaveSlot, 4);
        // Still the 2 from the earlier saves: a failed save undoes its count and slot changes.
        EXPECT_EQ(game.System().GameSaveCount, 2);
        EXPECT_EQ(FileBytes(4), old);
    }
    // Null puts back the default writer for the rest of the test.
    game.WriteFile = nullptr;
    // The last attempt wrote the old save as the backup before failing; that backup loads.
    EXPECT_EQ(ReadFileBytes(TLcfgSaveData::SaveFileName(4) + ".bak", 1 << 24), old);
    // Renaming the backup to slot 5 lets it load through the normal slot path.
    std::filesystem::rename(TLcfgSaveData::SaveFileName(4) + ".bak", folders.Game().File("Save05.lsd"));
    EXPECT_TRUE(game.LoadSlot(5));
    // 123 is the gold of the old save; the 5-gold gains of the failed attempts are gone.
    EXPECT_EQ(game.Party().Gold, 123);
}

TEST_F(SaveFileTest, BrokenFilesAreRefusedWithTheirReason)
{
    Play();
    const std::vector<uint8_t> image = game.SaveImage();
    std::vector<uint8_t> signature;
    AppendBerString(signature, "LcfSaveData");
    std::vector<uint8_t> wrongSignature;
    AppendBerString(wrongSignature, "LcfSaveDatA");
    // Only one letter of the signature differs; the rest is the valid image, so only the signature
    // check can reject it.
    wrongSignature.insert(wrongSignature.end(), image.begin() + static_cast<ptrdiff_t>(signature.size()), image.end());
    // 101 before 100.
    std::vector<uint8_t> systemFirst = signature;
    for (auto part : {Section(101, {0}), Section(100, {0}), Section(104, {0})})
        systemFirst.insert(systemFirst.end(), part.begin(), part.end());
    // Everything but the hero.
    std::vector<uint8_t> noHero = signature;
    for (int id : {100, 101, 109}) {
        auto part = Section(id, {0});
        noHero.insert(noHero.end(), part.begin(), part.end());
    }
    std::vector<uint8_t> hugeLength = signature;
    // Section 101's length bytes claim far more body than the image has left.
    for (auto part : {Section(100, {0}), std::vector<uint8_t>{101, 0x87, 0xFF, 0xFF, 0x7F, 0}})
        hugeLength.insert(hugeLength.end(), part.begin(), part.end());

    const struct {
        const char* name;
        std::vector<uint8_t> image;
        const char* reason;
        bool headerReads;
    } cases[] = {
        {"wrong signature", wrongSignature, "Dati invalidi.", false},
        {"101 before 100", systemFirst, "Dati invalidi.", false},
        {"no hero", noHero, "Mappa invalida.", true},
        {"a length past the end", hugeLength, nullptr, true},
        {"nothing after the signature", signature, "Mappa invalida.", false},
    };
    // headerReads is true when section 100 comes first in full, even if the rest is broken; with
    // the signature alone or a wrong one there is no header.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reading a header reports failure as false rather than throwing.
        EXPECT_EQ(game.LoadImageHeader(c.image), c.headerReads);
        // Written directly, so the broken bytes reach the slot file without passing through the
        // game's save path.
        WriteFileAtomically(TLcfgSaveData::SaveFileName(7), c.image);
        // The extra gold shows whether the failed load left the game reset.
        game.Party().GainGold(1);
        try {
            game.LoadSlot(7);
            ADD_FAILURE() << "a broken file loaded";
        } catch (const ESaveError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find("Save07.lsd"), std::string::npos) << text;
            if (c.reason) EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        }
        // A refused file leaves a reset game, not the state from before the load.
        EXPECT_EQ(game.Party().Gold, 0);  // reset again
        EXPECT_EQ(world->hero.Value, 0);
    }
}

// Every cut of a save: cut inside the header the slot is empty; cut later the load fails, except at
// the end of a section from the hero's on, where it loads.
TEST_F(SaveFileTest, EveryCutOfASaveIsRefusedOrLoadsCleanly)
{
    Play();
    // A face makes the header carry a non-empty face chunk, so cuts inside it are tried as well.
    game.Players().ByID(2).SetFace("Heroes", 3);
    const std::vector<uint8_t> image = game.SaveImage();
    const auto ends = SectionEnds(image);
    // ends[0] is the end of section 100, the header.
    const size_t headerEnd = ends[0].second;
    std::set<size_t> loadable;
    // Ends of 104 and later sections are the only cuts that still load.
    for (auto [id, end] : ends)
        if (id >= 104) loadable.insert(end);
    // Every prefix length, from 0 to the whole image.
    for (size_t n = 0; n <= image.size(); ++n) {
        SCOPED_TRACE(n);
        const std::span<const uint8_t> cut(image.data(), n);
        EXPECT_EQ(game.LoadImageHeader(cut), n >= headerEnd);
        bool loaded = true;
        try {
            game.LoadImage(cut);
        } catch (const std::exception&) {
            loaded = false;
        }
        EXPECT_EQ(loaded, loadable.contains(n));
        // Any image that loads includes section 104, so the hero's value is back.
        if (loaded) EXPECT_EQ(world->hero.Value, 5);
    }
}

TEST_F(SaveFileTest, ListsOpenOnTheNewestSaveOrTheLastSlotSaved)
{
    // With no saves at all, slot 1 is chosen.
    EXPECT_EQ(game.NewestSlot(), 1);  // all empty
    const struct {
        int slot;
        double time;
    } saves[] = {{3, 40000.0}, {9, 40002.0}, {12, 40002.0}, {5, 40001.0}};
    for (const auto& s : saves) {
        // Each save is stamped with its own time; `s` stays alive while SaveSlot runs.
        game.Now = [&] { return s.time; };
        game.SaveSlot(s.slot);
    }
    folders.Game().Write("Save14.lsd", "broken");
    // Slots 9 and 12 share the newest time and the lower one wins; the broken slot 14 is passed
    // over.
    EXPECT_EQ(game.NewestSlot(), 9);  // the first of the two newest
    EXPECT_FALSE(game.Header().HoldsGame());

    const struct {
        int32_t last;
        int slot;
    } lasts[] = {{3, 3}, {15, 15}, {1, 1}, {0, 1}, {16, 1}, {99, 1}, {-5, 1}};
    for (const auto& c : lasts) {
        game.System().LastSaveSlot = c.last;
        EXPECT_EQ(game.SaveListSlot(), c.slot) << c.last;
    }
    // A file that says slot 99 loads and opens the save list on slot 1.
    game.System().LastSaveSlot = 99;
    game.SaveSlot(6);
    game.ResetGameState();
    ASSERT_TRUE(game.LoadSlot(6));
    // The out-of-range value survives a save and load unchanged; only SaveListSlot maps it to 1.
    EXPECT_EQ(game.System().LastSaveSlot, 99);
    EXPECT_EQ(game.SaveListSlot(), 1);
}

TEST(SaveTime, HeadlessRunsCountFrom2000ByTheVirtualClock)
{
    EXPECT_EQ(VirtualDayTime(0), 36526.0);
    EXPECT_EQ(VirtualDayTime(86'400'000), 36527.0);
    // The count is days from 36526.0 at time 0, with 86,400,000 ms to a day, so 43,200,000 ms adds
    // 0.5.
    EXPECT_EQ(VirtualDayTime(43'200'000), 36526.5);
}

}  // namespace
}  // namespace lumina
