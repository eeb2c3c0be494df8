// Pooled message lines opened in the real message window: a page of up to four lines (one in battle), an
// empty entry ending the page, and a pool of nothing but page ends closing the window again.
#include "interpreter/LGD_Scripter.h"
#include "windows/WindowWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumina {
namespace {

class PooledMessage : public ::testing::Test, protected TWindowWorld {
protected:
    TLcfMessageWindow window;
    TLcfMessagePool pool;
};

TEST_F(PooledMessage, APageTakesLinesUpToItsEnd)
{
    for (const char* line : {"a", "b", "", "c"}) pool.Add(line);
    EXPECT_TRUE(OpenPooledMessage(window, pool, false));
    EXPECT_EQ(window.Lines, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(pool.Entries(), std::vector<std::string>{"c"});
    EXPECT_TRUE(window.IsShowing());
}

TEST_F(PooledMessage, AFullPageStopsAtFourLinesAndABattlePageAtOne)
{
    for (const char* line : {"1", "2", "3", "4", "5"}) pool.Add(line);
    EXPECT_TRUE(OpenPooledMessage(window, pool, false));
    EXPECT_EQ(window.LineCount(), 4);
    EXPECT_EQ(pool.Count(), 1);
    TLcfMessageWindow battle;
    pool.Add("6");
    EXPECT_TRUE(OpenPooledMessage(battle, pool, true));
    EXPECT_EQ(battle.Lines, std::vector<std::string>{"5"});
    EXPECT_EQ(pool.Count(), 1);
}

TEST_F(PooledMessage, OnlyPageEndsCloseTheWindowAgain)
{
    pool.Add("");
    pool.Add("");
    EXPECT_FALSE(OpenPooledMessage(window, pool, false));
    EXPECT_EQ(window.LineCount(), 0);
    EXPECT_EQ(pool.Count(), 0);
    EXPECT_TRUE(!window.IsShowing() || window.Closing > 0);
}

}  // namespace
}  // namespace lumina
