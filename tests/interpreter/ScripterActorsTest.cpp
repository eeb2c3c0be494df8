// Interpreter commands on actors: which actors a command selects and when the game-over check follows,
// every command's operands, equipment into the second hand, damage with its variance and variable,
// names and graphics, and actors that do not exist.
#include "interpreter/ScripterFixture.h"

#include "data/LD_Battle.h"
#include "data/LD_Job.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "support/pictures/PictureBuilder.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace lumina::test {
namespace {

using TArgs = std::vector<int32_t>;

// The extreme 32-bit values are operands that the commands must clamp or refuse without
// overflowing, as the experience, level, stat, damage and variance cases expect.
constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

// Each case resets the players before its command, so one case's changes never reach the next.
class ScripterActorsTest : public ScripterTest {
protected:
    ScripterActorsTest()
    {
        // Actor 1 at level 1: defence 100 and spirit 200, so that damage works out in round numbers.
        database.Actors().ByID(1).SetCurveValue(cvDefense, 1, 100);
        database.Actors().ByID(1).SetCurveValue(cvSpirit, 1, 200);
        // Two classes, so class 2 exists; the class-change case expects the actor to take over its
        // dual wield.
        database.Classes().SetCount(2);
        database.Classes().ByID(2).DualWield = true;
        // Four battle commands, so command 3 in the command-adding case is within the list.
        database.Battle().Commands.SetCount(4);
        // Reset after the database edits; each case resets again before its own command.
        state.Players().ResetAll();
    }
    // One test installs an AddMessage hook that captures this fixture; clearing it here means a
    // later test does not start with that hook.
    ~ScripterActorsTest() override { BattlerServices.AddMessage = nullptr; }

    // Actor records are looked up by database ID, not by party position.
    TLcfgPlayerItem& Actor(int32_t id) { return GamePlayer->ByID(id); }
};

// The first two operands choose the actors. 0 is the whole party, 1 is the actor whose ID follows,
// and 2 is the actor whose ID is held in the variable that follows. Any other value selects
// nobody.
TEST_F(ScripterActorsTest, ACommandReachesThePartyOneActorOrTheActorInAVariableAndThenChecksForGameOver)
{
    // Members join as 3 and then 1. The expected list is {1, 3} only because raised actors are
    // collected by ID below.
    PartyInfo->AddMember(3);
    PartyInfo->AddMember(1);
    // Variable 4 holds 2, so selection 2 with operand 4 reaches actor 2.
    GameSystem->SetVariable(4, 2);
    struct TCase {
        const char* Name;
        int32_t Selection, Actor;
        std::vector<int32_t> Raised;  // actors whose attack bonus rose
    };
    const TCase cases[] = {
        {"the party in order", 0, 0, {1, 3}},
        {"one actor", 1, 2, {2}},
        {"the actor in variable 4", 2, 4, {2}},
        {"an unknown selection", 3, 1, {}},
        {"a negative selection", -1, 1, {}},
    };
    for (const TCase& c : cases) {
        state.Players().ResetAll();
        // The count before the command, so each case measures only the checks it caused.
        const int checks = world.GameOverChecks;
        // After the selection, 0 raises, 2 picks the attack bonus, 0 takes the next value as a
        // constant, and 25 is the amount.
        RunLine(10430, {c.Selection, c.Actor, 0, 2, 0, 25});
        std::vector<int32_t> raised;
        for (int32_t id = 1; id <= 3; ++id)
            if (Actor(id).AttackBonus == 25) raised.push_back(id);
        EXPECT_EQ(raised, c.Raised) << c.Name;
        // A command that selected anyone adds exactly one game-over check, however many actors it
        // changed; one that selected nobody adds none.
        EXPECT_EQ(world.GameOverChecks, checks + (c.Raised.empty() ? 0 : 1)) << c.Name;
    }
}

// With no members, selection 0 finds nobody. The HP, equipment and damage commands then change
// nothing, refresh nothing and check for no game over.
TEST_F(ScripterActorsTest, AnEmptyPartyMeansNothingAtAllAndOtherScenesCheckNoGameOver)
{
    // A known HP, so any change by the HP command would show.
    Actor(1).HP = 10;
    const int refreshes = world.Refreshes;
    for (const auto& [code, args] : std::vector<std::pair<int32_t, TArgs>>{
             {10460, {0, 0, 1, 0, 500, 1}}, {10450, {0, 0, 1, 5}}, {10500, {0, 0, 100, 0, 0, 0, 1, 3}}}) {
        RunLine(code, args);
        EXPECT_EQ(world.GameOverChecks, 0) << code;
    }
    EXPECT_EQ(world.Refreshes, refreshes);
    // The damage command's last operands 1 and 3 would store its result in variable 3; it stays 0
    // because no damage was dealt.
    EXPECT_EQ(Var(3), 0);
    EXPECT_EQ(Actor(1).HP, 10);

    // In battle the actor is changed, but the field's check is not run.
    GameSystem->Scene = kSceneBattle;
    // Actor 1 is chosen by ID and its HP is lowered by the constant 5, from 10 to 5. The last
    // operand 0 does not allow death.
    RunLine(10460, {1, 1, 1, 0, 5, 0});
    EXPECT_EQ(Actor(1).HP, 5);
    EXPECT_EQ(world.GameOverChecks, 0);
}

// Each case resets the players, prepares actor 1 and runs one command on actor 1 alone, then reads
// one value back. After a reset actor 1 has max HP 1001 and max SP 2001, as the max HP and full
// recovery cases show.
TEST_F(ScripterActorsTest, EachCommandWorksOnTheActorWithItsOperands)
{
    // Variable 5 holds 700 and variable 6 holds 3. So experience from variable 5 gives 700, levels
    // from variable 6 give 1 + 3 = 4, and HP from variable 5 gives 10 + 700 = 710.
    GameSystem->SetVariable(5, 700);
    GameSystem->SetVariable(6, 3);
    struct TCase {
        const char* Name;
        int32_t Code;
        TArgs Args;
        std::function<void(TLcfgPlayerItem&)> Before;
        std::function<int64_t(const TLcfgPlayerItem&)> Field;
        int64_t Expected;
    };
    const auto level = [](const TLcfgPlayerItem& a) { return int64_t{a.Level}; };
    const auto exp = [](const TLcfgPlayerItem& a) { return int64_t{a.Exp}; };
    const auto hp = [](const TLcfgPlayerItem& a) { return int64_t{a.HP}; };
    const auto sp = [](const TLcfgPlayerItem& a) { return int64_t{a.SP}; };
    const auto none = [](TLcfgPlayerItem&) {};
    // HP and SP of 10 give a known base for gains and losses: 10 + 5 = 15 HP and 10 + 4 = 14 SP.
    const auto weak = [](TLcfgPlayerItem& a) { a.HP = 10, a.SP = 10; };
    // Some worked limits. Lowering HP by 500 from 10 leaves 1 unless the last operand allows
    // death. Lowering HP by the smallest int32 raises it to the maximum 1001. Lowering the defence
    // bonus by that value gives the cap 9999 rather than an overflow.
    const TCase cases[] = {
        {"class", 1008, {1, 1, 1, 0, 0, 0, 0}, none, [](auto& a) { return int64_t{a.ClassOf()}; }, 1},
        {"class with its dual wield", 1008, {1, 1, 2, 0, 0, 3, 0}, none, [](auto& a) { return int64_t{a.DualWield}; }, 1},
        {"battle command added", 1009, {1, 1, 3, 1}, none, [](auto& a) { return int64_t{a.BattleCommandAt(0)}; }, 3},
        {"battle commands cleared", 1009, {1, 1, 0, 0}, none, [](auto& a) { return int64_t{a.BattleCommandAt(1)}; }, -1},
        {"experience gained", 10410, {1, 1, 0, 0, 500, 0}, none, exp, 500},
        {"experience from a variable", 10410, {1, 1, 0, 1, 5, 0}, none, exp, 700},
        {"experience lost", 10410, {1, 1, 1, 0, 300, 0}, [](auto& a) { a.AddExp(500, false); }, exp, 200},
        {"experience, unknown operation", 10410, {1, 1, 2, 0, 300, 0}, none, exp, 0},
        {"experience beyond the limit", 10410, {1, 1, 0, 0, kInt32Max, 0}, none, exp, TLcfgPlayerItem::kMaxExp},
        {"levels gained", 10420, {1, 1, 0, 0, 3, 0}, none, level, 4},
        {"levels from a variable", 10420, {1, 1, 0, 1, 6, 0}, none, level, 4},
        {"levels lost", 10420, {1, 1, 1, 0, 2, 0}, [](auto& a) { a.AddLevels(5, false); }, level, 4},
        {"levels beyond every limit", 10420, {1, 1, 0, 0, kInt32Max, 0}, none, level, 99},
        {"levels lost beyond every limit", 10420, {1, 1, 1, 0, kInt32Max, 0}, [](auto& a) { a.AddLevels(5, false); }, level, 1},
        {"attack raised", 10430, {1, 1, 0, 2, 0, 25}, none, [](auto& a) { return int64_t{a.Attack()}; }, 3026},
        {"max HP lowered", 10430, {1, 1, 1, 0, 0, 1}, none, [](auto& a) { return int64_t{a.MaxHP()}; }, 1000},
        {"agility from a variable", 10430, {1, 1, 0, 5, 1, 6}, none, [](auto& a) { return int64_t{a.AgilityBonus}; }, 3},
        {"lowered by the smallest number", 10430, {1, 1, 1, 3, 0, kInt32Min}, none, [](auto& a) { return int64_t{a.DefenseBonus}; }, 9999},
        {"skill learnt", 10440, {1, 1, 0, 0, 3}, none, [](auto& a) { return int64_t{a.KnowsSkill(3)}; }, 1},
        {"skill from a variable", 10440, {1, 1, 0, 1, 6}, none, [](auto& a) { return int64_t{a.KnowsSkill(3)}; }, 1},
        {"skill forgotten", 10440, {1, 1, 1, 0, 3}, [](auto& a) { a.LearnSkill(3); }, [](auto& a) { return int64_t{a.SkillCount()}; }, 0},
        {"skill beyond the list refused", 10440, {1, 1, 0, 0, 9}, none, [](auto& a) { return int64_t{a.SkillCount()}; }, 0},
        {"skill wrapping 16 bits refused", 10440, {1, 1, 0, 0, 65536 + 3}, none, [](auto& a) { return int64_t{a.SkillCount()}; }, 0},
        {"HP healed", 10460, {1, 1, 0, 0, 5}, weak, hp, 15},
        {"HP healed from a variable", 10460, {1, 1, 0, 1, 5}, weak, hp, 710},
        {"HP lowered, not to death", 10460, {1, 1, 1, 0, 500, 0}, weak, hp, 1},
        {"HP lowered to death", 10460, {1, 1, 1, 0, 500, 1}, weak, [](auto& a) { return int64_t{a.HasState(1)}; }, 1},
        {"HP lowered by a negative amount rises", 10460, {1, 1, 1, 0, kInt32Min, 0}, weak, hp, 1001},
        {"a dead actor is not healed", 10460, {1, 1, 0, 0, 5}, [](auto& a) { a.AddState(1); }, hp, 0},
        {"SP gained", 10470, {1, 1, 0, 0, 4}, weak, sp, 14},
        {"SP lost", 10470, {1, 1, 1, 0, 40}, weak, sp, 0},
        {"SP from a variable", 10470, {1, 1, 0, 1, 6}, weak, sp, 13},
        {"state added", 10480, {1, 1, 0, 4}, none, [](auto& a) { return int64_t{a.HasState(4)}; }, 1},
        {"state removed", 10480, {1, 1, 1, 4}, [](auto& a) { a.AddState(4); }, [](auto& a) { return int64_t{a.HasState(4)}; }, 0},
        {"state beyond the list", 10480, {1, 1, 0, 99}, none, [](auto& a) { return int64_t{a.HeldStates().size()}; }, 0},
        {"full recovery", 10490, {1, 1}, [](auto& a) { a.AddState(1), a.SP = 0; }, [](auto& a) { return int64_t{a.HP} + a.SP; }, 1001 + 2001},
    };
    for (const TCase& c : cases) {
        state.Players().ResetAll();
        // Before runs after the reset, so whatever it sets is the only departure from a freshly
        // reset actor.
        c.Before(Actor(1));
        RunLine(c.Code, c.Args);
        EXPECT_EQ(c.Field(Actor(1)), c.Expected) << c.Name;
        // Actor 2 still at level 1 shows that selection 1 with ID 1 reached actor 1 alone.
        EXPECT_EQ(Actor(2).Level, 1) << c.Name << ": another actor changed";
    }
}

// Level gains can report lines. The hook fills the pool, the message window shows the lines, and
// the script waits until the window is hidden.
TEST_F(ScripterActorsTest, LevelUpLinesReachThePoolAndTheMessageWindowWhenShown)
{
    // The hook records each reported line in the test world's pool.
    BattlerServices.AddMessage = [this](const std::string& line) { world.Pool.push_back(line); };
    // Actor 1 learns skill 2 at level 3, so a gain passing level 3 teaches the skill and reports
    // it.
    TLcfLearningItem& learnt = database.Actors().ByID(1).SkillLearning.Add(1);
    learnt.Level = 3;
    learnt.SkillId = 2;
    state.Players().ResetAll();
    // One level quietly, then three with their lines: the level and the skill learnt at level 3.
    TScriptWriter w;
    // The first command adds one level with its last operand 0 and reports nothing. The second
    // adds three levels with last operand 1, taking the actor from 2 to 5 past level 3. The switch
    // turns on only once the script moves on.
    w.Add(10420, {1, 1, 0, 0, 1, 0}).Add(10420, {1, 1, 0, 0, 3, 1}).Switch(1, true);
    RunEvent(w);
    EXPECT_EQ(Actor(1).Level, 5);
    // Only the reported gain appears: its level line ending in 5, then the skill's name.
    EXPECT_EQ(world.WindowLines, (std::vector<std::string>{"Actor1\x82\xCD\x01" "5\x01", "Skill2"}));
    EXPECT_TRUE(world.Showing);
    EXPECT_FALSE(Sw(1)) << "the script waits for the message";
    // Hiding the window by hand lets the waiting script go on; two frames are enough for it to
    // reach the switch.
    world.Showing = false;
    RunFrames(2);
    EXPECT_TRUE(Sw(1));

    // A class change that learns the class's first skills tells of them when asked.
    TLcfLearningItem& first = database.Classes().ByID(1).SkillLearning.Add(1);
    first.Level = 1;
    first.SkillId = 4;
    // The last operand 1 asks for the learnt skills to be reported, and the window then shows only
    // the new skill.
    RunLine(1008, {1, 1, 1, 1, 1, 3, 1});
    EXPECT_EQ(world.WindowLines, (std::vector<std::string>{"Skill4"}));
    EXPECT_TRUE(Actor(1).KnowsSkill(4));
}

// After the actor, operation 0 equips the item given as a constant (0) or by a variable (1).
// Operation 1 removes from the slot that follows, where 5 means every slot and 6 means no slot.
TEST_F(ScripterActorsTest, EquipmentGoesIntoItsSlotOrTheSecondHand)
{
    // Variable 7 holds the dagger for the case that equips from a variable.
    GameSystem->SetVariable(7, kDagger);
    struct TCase {
        const char* Name;
        bool DualWield;
        std::array<int32_t, 2> Hands;  // slots 0 and 1 before
        TArgs Args;
        std::array<uint16_t, 5> Expected;
    };
    // A weapon goes into the second hand only when three things hold: the actor dual wields, slot
    // 0 holds a weapon other than the claymore, and slot 1 is empty. Otherwise it replaces slot 0.
    // A claymore on either side leaves slot 0 as the only hand used.
    const TCase cases[] = {
        {"a sword into the hand", false, {0, 0}, {1, 1, 0, 0, kSword}, {kSword, 0, 0, 0, 0}},
        {"a helmet into its slot", false, {0, 0}, {1, 1, 0, 0, kHelm}, {0, 0, 0, kHelm, 0}},
        {"a sword beside a sword", true, {kSword, 0}, {1, 1, 0, 0, kSword}, {kSword, kSword, 0, 0, 0}},
        {"a dagger from a variable beside a sword", true, {kSword, 0}, {1, 1, 0, 1, 7}, {kSword, kDagger, 0, 0, 0}},
        {"one hand is no dual wield", false, {kSword, 0}, {1, 1, 0, 0, kDagger}, {kDagger, 0, 0, 0, 0}},
        {"a sword with both hands free", true, {0, 0}, {1, 1, 0, 0, kSword}, {kSword, 0, 0, 0, 0}},
        {"a sword beside a claymore", true, {kClaymore, 0}, {1, 1, 0, 0, kSword}, {kSword, 0, 0, 0, 0}},
        {"a claymore beside a sword", true, {kSword, 0}, {1, 1, 0, 0, kClaymore}, {kClaymore, 0, 0, 0, 0}},
        {"both hands full", true, {kSword, kDagger}, {1, 1, 0, 0, kSword}, {kSword, kDagger, 0, 0, 0}},
        {"one slot emptied", false, {kSword, kBuckler}, {1, 1, 1, 1}, {kSword, 0, 0, 0, 0}},
        {"every slot emptied", false, {kSword, kBuckler}, {1, 1, 1, 5}, {0, 0, 0, 0, 0}},
        {"no such slot", false, {kSword, kBuckler}, {1, 1, 1, 6}, {kSword, kBuckler, 0, 0, 0}},
    };
    for (const TCase& c : cases) {
        state.Players().ResetAll();
        TLcfgPlayerItem& a = Actor(1);
        a.DualWield = c.DualWield;
        a.SetEquipmentRaw(0, c.Hands[0]);
        a.SetEquipmentRaw(1, c.Hands[1]);
        // The inventory is emptied and refilled with one of each test item, so every equip has an
        // item to take.
        for (int32_t item = 1; item <= kItemCount; ++item) PartyInfo->LoseItem(item, TLcfgPartyInfo::kMaxCount);
        PartyInfo->GainItem(kSword, 1);
        PartyInfo->GainItem(kDagger, 1);
        PartyInfo->GainItem(kClaymore, 1);
        PartyInfo->GainItem(kHelm, 1);
        const int refreshes = world.Refreshes;
        RunLine(10450, c.Args);
        EXPECT_EQ(a.Equipment, c.Expected) << c.Name;
        // Exactly one refresh per command, even when nothing changes, as with slot 6.
        EXPECT_EQ(world.Refreshes, refreshes + 1) << c.Name;
    }
    // What is taken off comes back to the inventory; what is equipped leaves it.
    EXPECT_EQ(PartyInfo->ItemCount(kSword), 1);
    RunLine(10450, {1, 1, 1, 5});
    EXPECT_EQ(PartyInfo->ItemCount(kSword), 2);
    EXPECT_EQ(PartyInfo->ItemCount(kBuckler), 1);
    RunLine(10450, {1, 1, 0, 0, kSword});
    EXPECT_EQ(PartyInfo->ItemCount(kSword), 1);
}

TEST_F(ScripterActorsTest, InBattleChangedEquipmentPreparesTheActorsBattleGraphics)
{
    // In battle, equipping the whole party prepares battle graphics for each member in party
    // order.
    GameSystem->Scene = kSceneBattle;
    PartyInfo->AddMember(1);
    PartyInfo->AddMember(2);
    PartyInfo->GainItem(kSword, 2);
    RunLine(10450, {0, 0, 0, 0, kSword});
    EXPECT_EQ(world.BattleGraphicsPrepared, (std::vector<int32_t>{1, 2}));
    // Taking off everything leaves no weapon to show.
    RunLine(10450, {1, 1, 1, 5});
    EXPECT_EQ(world.BattleGraphicsPrepared, (std::vector<int32_t>{1, 2}));
    GameSystem->Scene = kSceneField;
    // Outside battle the same equip prepares nothing, so the list stays at two entries.
    RunLine(10450, {1, 2, 0, 0, kSword});
    EXPECT_EQ(world.BattleGraphicsPrepared.size(), 2u);
}

// The operands are base, defence factor, spirit factor, variance, store flag and variable. With
// defence 100 and spirit 200, damage is base − defence × factor ÷ 400 − spirit × factor ÷ 800,
// floored at 0. For example, 300 − 100 × 200 ÷ 400 − 200 × 200 ÷ 800 = 200.
TEST_F(ScripterActorsTest, DamageIsLessenedByDefenceAndSpiritAndNeverHeals)
{
    struct TCase {
        const char* Name;
        int32_t Base, ByDefense, BySpirit;
        int32_t Expected;
    };
    const TCase cases[] = {
        {"defence 100 at 200", 100, 200, 0, 50},
        {"spirit 200 at 400", 100, 0, 400, 0},
        {"spirit 200 at 200", 100, 0, 200, 50},
        {"both", 300, 200, 200, 200},
        {"each product divided alone", 10, 3, 3, 10},    // 300 div 400 and 600 div 800 are 0
        {"never below 0", 10, 4000, 0, 0},
        {"negative base", -50, 0, 0, 0},
        {"no overflow", kInt32Max, kInt32Min, kInt32Min, kInt32Max},
    };
    for (const TCase& c : cases) {
        state.Players().ResetAll();
        RunLine(10500, {1, 1, c.Base, c.ByDefense, c.BySpirit, 0, 1, 9});
        EXPECT_EQ(Var(9), c.Expected) << c.Name;
        // HP starts at 1001 after each reset, so it drops by the damage and stops at 0.
        EXPECT_EQ(Actor(1).HP, std::max(0, 1001 - c.Expected)) << c.Name;
    }
    EXPECT_TRUE(Actor(1).HasState(1)) << "the last damage knocked the actor out";
    // Each damage command checks for game over once, whether or not it dealt any damage.
    EXPECT_EQ(world.GameOverChecks, static_cast<int>(std::size(cases)));

    // Only the low byte of p6 asks for the variable.
    state.Players().ResetAll();
    // Variable 9 is set to -1, so any write by the command would show.
    GameSystem->SetVariable(9, -1);
    const int refreshes = world.Refreshes;
    // p6 is 0x100 and its low byte is 0, so the variable is left alone and no refresh follows. The
    // 100 damage still takes HP from 1001 to 901.
    RunLine(10500, {1, 1, 100, 0, 0, 0, 0x100, 9});
    EXPECT_EQ(Var(9), -1);
    EXPECT_EQ(Actor(1).HP, 901);
    EXPECT_EQ(world.Refreshes, refreshes);
}

// With variance, v is base × variance ÷ 10 and at least 1. The result is base plus a draw from 0
// to v, minus v ÷ 2, floored at 0.
TEST_F(ScripterActorsTest, DamageVarianceStaysInItsSpanAndAtLeastZero)
{
    struct TCase {
        const char* Name;
        int32_t Base, Variance;
        int32_t Low, HighAtLeast, HighAtMost;
    };
    const TCase cases[] = {
        {"half of 50 either way at 10", 50, 10, 25, 75, 75},  // v = 50: 50 + 0..50 − 25
        {"at 2", 50, 2, 45, 55, 55},                            // v = 10
        {"nothing to vary", 0, 10, 0, 1, 1},                    // v is at least 1
        {"a variance far above 10", 50, 100, 0, 250, 300},      // v = 500: −200..300, at least 0
    };
    for (const TCase& c : cases) {
        int32_t low = kInt32Max, high = kInt32Min;
        // 300 draws, so that the expected floor and a top within its bounds turn up.
        for (int i = 0; i < 300; ++i) {
            state.Players().ResetAll();
            RunLine(10500, {1, 1, c.Base, 0, 0, c.Variance, 1, 9});
            low = std::min(low, Var(9));
            high = std::max(high, Var(9));
            // Damage never heals, so HP never rises above the 1001 it starts at.
            ASSERT_LE(Actor(1).HP, 1001) << c.Name;
        }
        EXPECT_EQ(low, c.Low) << c.Name;
        EXPECT_GE(high, c.HighAtLeast) << c.Name;
        EXPECT_LE(high, c.HighAtMost) << c.Name;
    }
}

TEST_F(ScripterActorsTest, NamesTitlesGraphicsAndFacesAreSetAndShown)
{
    // A 192 × 192 pattern image, stored as a PNG face sheet that the face command loads by name.
    TBitmap faces = PatternBitmap(192, 192);
    WriteBytes(folders.Game().File("FaceSet/People.png"), EncodePng(faces));
    PartyInfo->AddMember(2);
    PartyInfo->AddMember(1);
    // The name and the title come from the text operand.
    RunLine(10610, {1}, "Rosa");
    RunLine(10620, {1}, "Healer");
    EXPECT_EQ(Actor(1).GetName(), "Rosa");
    EXPECT_EQ(Actor(1).GetTitle(), "Healer");
    // Setting the database's own name clears the override instead of storing it.
    RunLine(10610, {1}, "Actor1");
    EXPECT_EQ(Actor(1).NameOverride, TLcfgPlayerItem::kNoOverride) << "the database's name again";

    // Actor 2 gets the graphic Knight at index 5; the third operand 1 is expected to read back as
    // opacity 3.
    RunLine(10630, {2, 5, 1}, "Knight");
    EXPECT_EQ(Actor(2).GetCharSet(), "Knight");
    EXPECT_EQ(Actor(2).CharSetIndexOf(), 5);
    EXPECT_EQ(Actor(2).CharSetOpacityOf(), 3);
    // The graphic change causes one hero graphic refresh.
    EXPECT_EQ(world.HeroGraphicRefreshes, 1);

    // Actor 1 is the second member: its face is loaded there, the leader's stays blank.
    RunLine(10640, {1, 5}, "People");
    EXPECT_EQ(Actor(1).GetFace(), "People");
    const TDuvizaSheet& face = PartyInfo->FaceSheet(1);
    EXPECT_EQ(face.ScanLine(0)[0], faces.ScanLine(48)[48]);
    EXPECT_EQ(face.ScanLine(47)[20], faces.ScanLine(95)[68]);
    EXPECT_TRUE(PartyInfo->FaceSheet(0).IsRectEmpty({0, 0, 48, 48}));
    EXPECT_EQ(world.GameOverChecks, 0) << "names and graphics select no actors";
}

// Each bad ID ends the script with the list's message, followed by where the script stopped.
TEST_F(ScripterActorsTest, AnActorOrItemThatDoesNotExistEndsTheScriptWithTheListsMessage)
{
    // Variable 2 holds 0, so selection 2 through variable 2 names actor 0.
    GameSystem->SetVariable(2, 0);
    struct TCase {
        int32_t Code;
        TArgs Args;
        const char* Message;
    };
    const TCase cases[] = {
        {10460, {1, 99, 0, 0, 5}, kInvalidActor},
        {10410, {2, 2, 0, 0, 5}, kInvalidActor},  // the variable holds 0
        {1008, {1, -1, 1}, kInvalidActor},
        {10610, {4}, kInvalidActor},
        {10640, {0}, kInvalidActor},
        {10450, {1, 1, 0, 0, 99}, kInvalidItem},
        {10450, {1, 1, 0, 0, 0}, kInvalidItem},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ErrorOf([&] { RunLine(c.Code, c.Args); }),
                  std::string(c.Message) + "\nin map event 1, page 1, line index 0")
            << c.Code;
    // Failing commands end before any game-over check.
    EXPECT_EQ(world.GameOverChecks, 0);
}

}  // namespace
}  // namespace lumina::test
