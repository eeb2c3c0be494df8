// Enemies: set-up from the enemy record, transformation, troop set-up with hidden and random members, and the troop's averages.
#include "state/LGD_Monster.h"

#include "data/DataBaseObj.h"
#include "data/LD_MonGroup.h"
#include "platform/Random.h"
#include "state/BattlerFixture.h"

#include <gtest/gtest.h>

namespace lumina {
namespace {

using test::BattlerTest;

// Adds two enemies to the battler database. Slime is plain, while Dragon allows critical hits at
// chance 0 and has OftenMisses set. `troop` is the run-time troop under test.
class MonsterTest : public BattlerTest {
protected:
    MonsterTest()
    {
        TLcfMonster& enemies = database.Enemies();
        enemies.SetCount(2);
        TLcfMonsterItem& slime = enemies.ByID(1);
        slime.Name = "Slime";
        slime.MaxHP = 50;
        slime.MaxSP = 5;
        slime.Agility = 7;
        TLcfMonsterItem& dragon = enemies.ByID(2);
        dragon.Name = "Dragon";
        dragon.MaxHP = 30;
        dragon.MaxSP = 40;
        dragon.Agility = 20;
        dragon.CriticalAllowed = true;
        dragon.CriticalChance = 0;
        dragon.OftenMisses = true;
    }

    // Replaces troop 1's members with the given enemy IDs and hidden flags, and sets whether
    // members appear at random.
    void SetTroop(bool random, std::initializer_list<std::pair<int32_t, bool>> members)
    {
        TLcfMonGroupItem& troop = database.Troops().ByID(1);
        troop.Members.Clear();
        troop.RandomAppearance = random;
        for (auto [enemy, hidden] : members) {
            TLcfMonGroupMonsterItem& m = troop.Members.Append();
            m.MonsterId = enemy;
            m.Hidden = hidden;
        }
    }

    TLcfgMonster troop;
};

// SetUp copies HP and SP from the enemy record. The hit rate is 90 for Slime and 70 for Dragon,
// which has OftenMisses set.
TEST_F(MonsterTest, SetUpAndTransform)
{
    TLcfgMonsterItem& e = troop.Add(1);
    e.SetUp(1);
    EXPECT_EQ(e.GetName(), "Slime");
    EXPECT_EQ(e.HP, 50);
    EXPECT_EQ(e.SP, 5);
    EXPECT_EQ(e.HitRate(), 90);
    e.DamageHP(10, true);
    // After Slime takes 10 damage (50 to 40), transforming gives HP 30, Dragon's maximum, and SP
    // 40.
    e.Transform(2);
    EXPECT_EQ(e.GetName(), "Dragon");
    EXPECT_EQ(e.HP, 30);
    EXPECT_EQ(e.SP, 40);
    EXPECT_EQ(e.HitRate(), 70);
    EXPECT_EQ(e.CriticalRate(), 0.0);  // critical chance 0: no critical hits, no division by zero
    EXPECT_EQ(e.FlashFrames, 20);
    // Back to Slime, the old SP of 40 would exceed the maximum of 5, so SP becomes 5.
    e.Transform(1);
    EXPECT_EQ(e.SP, 5);  // the new maximum, not the larger old SP
    EXPECT_LE(e.SP, e.MaxSP());
    // An unknown enemy ID gives maximum HP 0, attack 1 and an empty name rather than an error.
    e.Transform(77);  // no such enemy: neutral values
    EXPECT_EQ(e.MaxHP(), 0);
    EXPECT_EQ(e.Attack(), 1);
    EXPECT_EQ(e.GetName(), "");
}

// A hidden member is set up but neither present nor counted alive. IDs follow position, so the
// third member has ID 3. The agility average includes the hidden Dragon: (7 + 20 + 7) / 3 = 11.
TEST_F(MonsterTest, TroopSetUpWithHiddenAndRandomMembers)
{
    SetTroop(false, {{1, false}, {2, true}, {1, false}});
    troop.SetUpTroop(1);
    ASSERT_EQ(troop.Count(), 3);
    EXPECT_TRUE(troop.ByIndex(0).Present);
    EXPECT_FALSE(troop.ByIndex(1).Present);
    EXPECT_EQ(troop.ByIndex(2).ID, 3);
    EXPECT_EQ(troop.AliveCount(), 2);
    EXPECT_EQ(troop.AverageAgility(), (7 + 20 + 7) / 3);

    // Random appearance: the first present member always stays; over many seeds the others sometimes go.
    SetTroop(true, {{1, false}, {1, false}, {1, false}});
    // 40 seeds with two random members each give 80 chances; the test needs at least one absence
    // and at least one presence.
    int absent = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SeedRandom(seed);
        troop.SetUpTroop(1);
        EXPECT_TRUE(troop.ByIndex(0).Present);
        absent += !troop.ByIndex(1).Present + !troop.ByIndex(2).Present;
    }
    EXPECT_GT(absent, 0);
    EXPECT_LT(absent, 80);

    // Reseeding with the same value must reproduce the same appearance, since it is drawn from the
    // seeded generator.
    SeedRandom(5);
    troop.SetUpTroop(1);
    const bool first = troop.ByIndex(1).Present;
    SeedRandom(5);
    troop.SetUpTroop(1);
    EXPECT_EQ(troop.ByIndex(1).Present, first);
}

// An empty troop averages agility 1 and has none alive. ByIndex out of range and an unknown troop
// ID each throw runtime_error with a fixed message.
TEST_F(MonsterTest, EmptyTroopsAndAbsentMembers)
{
    EXPECT_EQ(troop.AverageAgility(), 1);  // no division by zero
    EXPECT_EQ(troop.AliveCount(), 0);
    try {
        troop.ByIndex(0);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Nemico invalido.");
    }
    try {
        troop.SetUpTroop(9);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), kInvalidTroop);
    }
}

}  // namespace
}  // namespace lumina
