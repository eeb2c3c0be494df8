// The player started on a game whose map tree places the vehicles: the dump's map part.
#include "data/LD_MapTree.h"
#include "support/data/DatabaseBuilder.h"
#include "support/data/MapBuilder.h"
#include "support/process/Subprocess.h"
#include "support/process/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumina {
namespace {

using namespace test;

TEST(MapDump, TheVehiclesStandAtTheirStartPositions)
{
    TTempDir home, game;
    WriteMinimalGame(game.Path(), TDatabaseBuilder());
    // Entry 0 is the root, and entries 1 and 2 are maps, all three listed in the display order.
    TDADIVEZIVT tree;
    tree.Add(0).Name = "Game";
    for (int id : {1, 2}) tree.Add(id).EntryKind = mkMap;
    tree.DisplayOrder = {0, 1, 2};
    // Entries after the first show up in order as vehicles of kinds 1 to 3. For example, {1, 5, 6}
    // becomes kind 1 on map 1 at (5, 6), and the all-zero fourth becomes kind 3 on map 0 at (0,
    // 0).
    tree.StartPositions.Positions = {{{1, 3, 4}, {1, 5, 6}, {2, 7, 8}, {0, 0, 0}}};
    WriteMapTree(game.Path(), tree);
    const auto run = RunProcess({LUMINA_BINARY, "--headless", "--frames", "3", "--dump-state", home.File("state.json"), game.Path()},
                                PrivateHome(home.Path()));
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::string dump = ReadText(home.File("state.json"));
    // After three frames the map part still reads map 0 with the hero at (0, 0), not the first
    // entry's map 1 at (3, 4).
    EXPECT_THAT(dump, testing::HasSubstr(R"("map":{"id":0,"camera_x":0,"camera_y":0,"chipset":1,"encounter_steps":25,"hero":{"x":0,"y":0,)"));
    EXPECT_THAT(dump, testing::HasSubstr(R"("vehicle":0,"in_vehicle":false,"flying":false,"speed":4,"pan_x":2304,"pan_y":1792,"encounter_pending":false})"));
    // Each vehicle faces direction 3, whatever its position.
    EXPECT_THAT(dump, testing::HasSubstr(R"("vehicles":[{"kind":1,"map_id":1,"x":5,"y":6,"direction":3,"facing":3},)"
                                         R"({"kind":2,"map_id":2,"x":7,"y":8,"direction":3,"facing":3},)"
                                         R"({"kind":3,"map_id":0,"x":0,"y":0,"direction":3,"facing":3}]})"));
}

}  // namespace
}  // namespace lumina
