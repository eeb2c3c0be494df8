// Battle damage: the attribute multiplier, the variance step, physical and hand damage, and skill values.
#include "battle/BattleRulesFixture.h"
#include "battle/LS_BattleDamage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lumina {
namespace {

using namespace test;

// The damage tests need nothing beyond the shared battle fixture.
class DamageTest : public BattleRulesTest {};

TEST_F(DamageTest, AttributeMultiplierTakesTheBestRateOfEachKind)
{
    const TLcfgMonsterItem& target = Enemy(kBat);
    TLcfAttrib& attrs = database.Attributes();
    const struct {
        int32_t blade, fire, club;  // the rate at the target's rank
        bool useBlade, useFire, useClub;
        int64_t v;
        int32_t expected;
    } cases[] = {
        {150, 100, 100, true, false, false, 51, 76},    // physical only
        {100, 150, 100, false, true, false, 51, 76},    // magical only
        {150, 150, 100, false, false, false, 51, 51},   // none
        {50, 200, 100, true, true, false, 51, 50},      // both: (51·50/100)·200/100
        {-100, 200, 100, true, true, false, 51, -51},   // a negative rate: v·min/100
        {200, -50, 100, true, true, false, 51, -25},
        {0, 200, 100, true, true, false, 51, 0},
        {50, 100, 150, true, false, true, 51, 76},      // the best physical rate
        {-50, 100, 100, true, false, false, 51, -25},
        {300, 300, 100, true, true, false, 2'000'000'000, 2'147'483'647},  // clamped
    };
    for (const auto& c : cases) {
        attrs.ByID(kBlade).RateC = c.blade;
        attrs.ByID(kFire).RateC = c.fire;
        attrs.ByID(kClub).RateC = c.club;
        const auto has = [&c](int32_t a) {
            return (a == kBlade && c.useBlade) || (a == kFire && c.useFire) || (a == kClub && c.useClub);
        };
        // has says which attributes the attack carries; only those rates take part.
        EXPECT_EQ(AttributeMultiplier(c.v, has, target), c.expected) << c.blade << " " << c.fire << " " << c.club;
    }
}

TEST_F(DamageTest, AttributeMultiplierReadsTheTargetsShiftedRank)
{
    TLcfgMonsterItem& target = Enemy(kBat);
    database.Attributes().ByID(kFire).RateB = 200;
    // 40 × 100 / 100 at rank C; after LowerAttrRank the Fire rate is read from RateB, so 40 × 200
    // / 100 = 80.
    EXPECT_EQ(AttributeMultiplier(40, [](int32_t a) { return a == kFire; }, target), 40);
    target.LowerAttrRank(kFire);
    EXPECT_EQ(AttributeMultiplier(40, [](int32_t a) { return a == kFire; }, target), 80);
}

TEST_F(DamageTest, VarianceStepStaysWithinItsBandAndReachesBothEnds)
{
    const struct {
        int32_t v, variance, low, high;
    } cases[] = {
        {40, 4, 32, 48}, {10, 0, 10, 11}, {5, 4, 4, 6}, {1, 4, 1, 2}, {100, 10, 50, 150}, {0, 4, 0, 0}, {-5, 4, -5, -5},
    };
    SeedRandom(7);
    for (const auto& c : cases) {
        // Starting each bound at the opposite end means the checks pass only if the draws reach
        // both ends.
        int32_t low = c.high, high = c.low;
        for (int i = 0; i < 2000; ++i) {
            const int32_t v = VarianceStep(c.v, c.variance);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        EXPECT_EQ(low, c.low) << c.v << " " << c.variance;
        EXPECT_EQ(high, c.high) << c.v << " " << c.variance;
    }
}

TEST_F(DamageTest, PhysicalDamageByRowAndCondition)
{
    EnemyRecord(kSlime).Attack = 100;
    EnemyRecord(kBat).Defense = 40;
    TLcfgMonsterItem& enemy = Enemy(kSlime);
    TLcfgMonsterItem& enemyTarget = Enemy(kBat);
    TLcfgPlayerItem& actor = Member(1, 100);
    TLcfgPlayerItem& actorTarget = Member(2, 50, 40);
    const struct {
        bool actorAttacks, actorTarget;
        int32_t condition, attackerRow, targetRow, expected;
    } cases[] = {
        {false, false, 0, 0, 0, 40},  // 100 div 2 − 40 div 4
        {true, false, 0, 0, 0, 50},   // a front-row actor: 125 percent
        {true, false, 0, 1, 0, 40},
        {true, true, 0, 0, 1, 37},    // then 75 percent on a back-row actor
        {true, true, 0, 0, 0, 50},
        {false, true, 1, 0, 1, 30},
        {true, true, 2, 1, 0, 37},    // back attack: the rows change roles
        {true, true, 2, 0, 1, 40},
        {true, true, 3, 1, 1, 37},    // surrounded: every row
        {true, true, 4, 0, 1, 40},    // pincer attack: no row
        {true, false, 3, 1, 1, 50},   // enemies have no row here
    };
    for (const auto& c : cases) {
        TLcfgUnitItem& a = c.actorAttacks ? static_cast<TLcfgUnitItem&>(actor) : enemy;
        TLcfgUnitItem& t = c.actorTarget ? static_cast<TLcfgUnitItem&>(actorTarget) : enemyTarget;
        a.Row = c.attackerRow;
        t.Row = c.targetRow;
        // PhysicalDamage reads the condition through the stage, not as an argument.
        stage.condition = c.condition;
        EXPECT_EQ(rules.PhysicalDamage(a, t), c.expected) << c.actorAttacks << c.actorTarget << " condition " << c.condition;
    }
    EnemyRecord(kSlime).Attack = 10;
    EnemyRecord(kBat).Defense = 100;
    // 10 / 2 − 100 / 4 is negative and is floored at 0.
    EXPECT_EQ(PhysicalDamage(enemy, enemyTarget, 0), 0);
}

TEST_F(DamageTest, HandAttackCountsOnlyTheAttackingWeapon)
{
    TLcfgPlayerItem& a = Member(1, 40);  // growth and bonus give 40
    database.Items().ByID(kBuckler).EquipAttack = 3;
    database.Items().ByID(kHelm).EquipAttack = 2;
    a.SetEquipmentRaw(0, kSword);    // 10
    a.SetEquipmentRaw(1, kDagger);   // 4
    a.SetEquipmentRaw(2, kHelm);
    // 40 + Sword 10 + Dagger 4 + Helm 2 = 56.
    EXPECT_EQ(a.Attack(), 56);
    a.AttackHand = 0;
    // Hand 0 leaves out the other hand's Dagger: 56 − 4 = 52. Hand 1 leaves out the Sword: 56 − 10
    // = 46.
    EXPECT_EQ(HandAttack(a), 52);
    a.AttackHand = 1;
    EXPECT_EQ(HandAttack(a), 46);
    a.SetEquipmentRaw(1, kBuckler);  // armour in a hand slot counts
    a.AttackHand = 0;
    // 40 + 10 + Buckler 3 + Helm 2 = 55.
    EXPECT_EQ(HandAttack(a), 55);
    // An attack-doubling state, then the clamp.
    State(3).AffectsAttack = true;
    State(3).ParamChange = 1;
    a.AddState(3);
    // 55 doubled is 110; with the bonus at 9000 the doubled value is capped at 9999.
    EXPECT_EQ(HandAttack(a), 110);
    a.AttackBonus = 9000;
    EXPECT_EQ(HandAttack(a), 9999);
}

TEST_F(DamageTest, HandDamageUsesTheHandsWeaponAttributesAndAnyTargetsRow)
{
    TLcfgPlayerItem& a = Member(1, 90);  // + Sword 10 = 100 with the hand
    a.SetEquipmentRaw(0, kSword);
    a.SetEquipmentRaw(1, kDagger);
    database.Items().ByID(kDagger).AttributeSet = {0, 1};  // Fire on the other hand
    database.Attributes().ByID(kFire).RateC = 200;
    EnemyRecord(kBat).Defense = 40;
    TLcfgMonsterItem& t = Enemy(kBat);
    a.Row = 1;
    a.AttackHand = 0;
    // A back-row attacker against the Bat: 100 / 2 − 40 / 4 = 40.
    EXPECT_EQ(HandDamage(a, t, 0), 40);
    a.AttackHand = 1;                         // 94 div 2 − 10 = 37, fire doubles
    EXPECT_EQ(HandDamage(a, t, 0), 74);
    a.AttackHand = 0;
    a.Row = 0;
    // Under condition 3, 40 becomes 50 for the front-row attacker and then 37 on the target.
    EXPECT_EQ(HandDamage(a, t, 3), 37);       // surrounded: 125 percent, then 75 percent on the enemy
}

TEST_F(DamageTest, SkillValueTable)
{
    EnemyRecord(kSlime).Attack = 60;
    EnemyRecord(kSlime).Spirit = 80;
    EnemyRecord(kBat).Defense = 30;
    EnemyRecord(kBat).Spirit = 40;
    const TLcfgMonsterItem& user = Enemy(kSlime);
    const TLcfgMonsterItem& target = Enemy(kBat);
    TLcfSkillItem& s = Skill(1);
    TLcfAttrib& attrs = database.Attributes();
    const struct {
        int32_t base;
        uint8_t scope;
        bool ignoresDefense;
        int32_t blade, fire;  // rates; 0 leaves the attribute out of the skill
        int32_t expected;
    } cases[] = {
        {20, scOneEnemy, false, 0, 0, 51},      // 20 + 30 + 10 − (7 + 2)
        {20, scOneEnemy, false, 0, 150, 76},
        {20, scOneEnemy, false, 50, 200, 50},
        {20, scOneEnemy, false, -100, 200, -51},
        {20, scAllEnemies, true, 0, 0, 60},
        {20, scOneAlly, false, 0, 0, 60},       // allies: no defence
        {-100, scOneEnemy, false, -100, 0, 0},  // raised to 0 before the rates
    };
    for (const auto& c : cases) {
        s.BaseValue = c.base;
        s.PhysicalRate = 10;
        s.MagicalRate = 5;
        s.Variance = 0;
        s.Scope = c.scope;
        s.IgnoresDefense = c.ignoresDefense;
        // Only attributes with a nonzero rate are flagged on the skill, so a rate of 0 means the
        // attribute is left out.
        s.AttributeSet = {uint8_t(c.blade != 0), uint8_t(c.fire != 0)};
        attrs.ByID(kBlade).RateC = c.blade;
        attrs.ByID(kFire).RateC = c.fire;
        EXPECT_EQ(SkillValue(user, 1, target), c.expected) << c.base << " " << c.blade << " " << c.fire;
        // The member SkillValue must agree with the free function.
        EXPECT_EQ(rules.SkillValue(user, 1, target), c.expected);
    }
    s.AttributeSet.clear();
    s.BaseValue = 20;
    s.Scope = scOneEnemy;
    s.Variance = 2;  // w = 51·2 div 10 = 10: 46..56
    SeedRandom(3);
    // With a seed and 200 draws, every varied value must stay inside the band.
    for (int i = 0; i < 200; ++i) {
        const int32_t v = SkillValue(user, 1, target);
        EXPECT_GE(v, 46);
        EXPECT_LE(v, 56);
    }
}

TEST_F(DamageTest, AnUnknownSkillIsALookupError)
{
    const TLcfgMonsterItem& e = Enemy(kSlime);
    try {
        // Skill 99 does not exist, so the lookup throws a std::runtime_error with the message
        // checked below.
        SkillValue(e, 99, e);
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Tecnica speciale invalida.");
    }
}

}  // namespace
}  // namespace lumina
