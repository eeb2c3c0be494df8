// The random generator: one seed gives the same draws everywhere, as literal numbers.
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumina {
namespace {

TEST(Random, FixedSeedGivesFixedDraws)
{
    SeedRandom(20240611);
    std::vector<int> draws;
    for (int range : {10, 10, 10, 10, 2, 4, 1600, 300, 2147483647, 1, 6}) draws.push_back(RandomInt(range));
    EXPECT_EQ(draws, (std::vector<int>{4, 4, 0, 5, 0, 1, 1325, 94, 1319836726, 0, 2}));

    // The engine's raw outputs stay those of the standard's mt19937.
    SeedRandom(20240611);
    EXPECT_EQ(RandomGenerator()(), 2280596194u);
    EXPECT_EQ(RandomGenerator()(), 3479267494u);
}

TEST(Random, DrawsAboveTheLastWholeMultipleAreDrawnAgain)
{
    // For this range the raw draws 2863311532 and above are thrown away: the second raw draw
    // (3479267494) is skipped and the third (925755160) is used.
    SeedRandom(20240611);
    EXPECT_EQ(RandomInt(1431655766), 2280596194 % 1431655766);
    EXPECT_EQ(RandomInt(1431655766), 925755160);
    EXPECT_EQ(RandomGenerator()(), 3870984165u);
}

TEST(Random, EmptyRangeGivesZeroWithoutDrawing)
{
    SeedRandom(20240611);
    EXPECT_EQ(RandomInt(0), 0);
    EXPECT_EQ(RandomInt(-5), 0);
    EXPECT_EQ(RandomGenerator()(), 2280596194u);
}

}  // namespace
}  // namespace lumina
