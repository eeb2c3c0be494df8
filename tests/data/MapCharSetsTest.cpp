// The character sheets of a map read as the current map: every event page's sheet acquired, the
// sheets no page names released down to the cache's limit, and nothing loaded without the hook.
#include "data/LD_Map.h"
#include "platform/AtomicFile.h"
#include "support/data/MapBuilder.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/GameFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumina {
namespace {

class MapCharSets : public testing::Test {
protected:
    void SetUp() override { map.PrepareGraphics = [](TLcfMap& m) { m.PrepareCharSets(); }; }

    void WriteSheet(const std::string& name)
    {
        test::WriteBytes(game.File("CharSet/" + name + ".png"), test::EncodePng(test::PatternBitmap(8, 8)));
    }
    // A map whose events' pages name these sheets, one list of names per event.
    std::string WriteMapNaming(const std::vector<std::vector<std::string>>& events)
    {
        TLcfMap written;
        int id = 0;
        for (const auto& pages : events) {
            TLcfEventItem& event = written.MapEvents.Add(++id);
            int pageId = 0;
            for (const std::string& name : pages) event.Pages.Add(++pageId).CharSetName = name;
        }
        return WriteMap(game.Path(), 1, written);
    }
    // Sheets Old0 … that an earlier map left in the cache.
    void CacheOld(int count)
    {
        for (int i = 0; i < count; ++i) {
            WriteSheet("Old" + std::to_string(i));
            map.CharSetGraphic.AcquireSheet("Old" + std::to_string(i));
        }
    }

    test::TGameFolders folders;
    const test::TTempDir& game = folders.Game();
    TLcfMap map;
};

TEST_F(MapCharSets, AMapNamingNoSheetLeavesNineteenOfTwentyFive)
{
    CacheOld(25);
    map.LoadFromFile(WriteMapNaming({}));
    const auto& names = map.CharSetGraphic.CharSetNames();
    ASSERT_EQ(names.size(), 19u);
    EXPECT_EQ(names.front(), "Old6");
    EXPECT_EQ(names.back(), "Old24");
}

TEST_F(MapCharSets, EveryPagesSheetIsAcquiredOnceAndKept)
{
    WriteSheet("Hero");
    WriteSheet("Npc");
    CacheOld(25);
    map.LoadFromFile(WriteMapNaming({{"Hero", "HERO"}, {"", "Npc"}, {"npc"}}));
    const TLcfCharSetGraphic& cache = map.CharSetGraphic;
    // Three new entries (the empty name is a cleared sheet of its own); the oldest go down to 19.
    ASSERT_EQ(cache.Count(), 19);
    EXPECT_EQ(cache.CharSetNames().front(), "Old9");
    EXPECT_EQ(cache.IndexOf("hero"), 16);
    EXPECT_EQ(cache.IndexOf(""), 17);
    EXPECT_EQ(cache.IndexOf("NPC"), 18);
    for (int i = 16; i < 19; ++i) EXPECT_TRUE(cache.CharSetUsed()[static_cast<size_t>(i)]) << i;
    EXPECT_FALSE(cache.CharSetUsed()[0]);

    // The next map: its sheet stays, unused ones stay below the limit.
    map.LoadFromFile(WriteMapNaming({{"Npc"}}));
    EXPECT_EQ(cache.Count(), 19);
    EXPECT_TRUE(cache.CharSetUsed()[18]);
    EXPECT_FALSE(cache.CharSetUsed()[16]);
}

TEST_F(MapCharSets, WithoutTheHookNoSheetIsLoaded)
{
    const std::string path = WriteMapNaming({{"Missing"}});
    TLcfMap checked;  // as the check of a game's files reads maps
    EXPECT_NO_THROW(checked.LoadFromFile(path));
    EXPECT_EQ(checked.CharSetGraphic.Count(), 0);
    EXPECT_THROW(map.LoadFromFile(path), EFOpenError);
}

}  // namespace
}  // namespace lumina
