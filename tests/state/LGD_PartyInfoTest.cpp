// The party: members, inventory and use counters, gold, timers, counters, item use by scene, averages, saved chunks and their repair.
#include "state/LGD_PartyInfo.h"

#include "data/StreamUtils.h"
#include "state/BattlerFixture.h"
#include "state/LGD_System.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

namespace lumina {
namespace {

using namespace test;

using TEntries = std::vector<std::pair<int32_t, int32_t>>;

// Extra items of the fixture database for item use by scene.
enum : int32_t {
    // IDs 7 to 20 follow the six fixture items and are created in the PartyTest constructor. Each
    // name tells which use rule the item checks.
    kPotion = 7, kBook, kSeed, kFieldSwitch, kBattleSwitch, kHealScroll, kTeleportScroll, kEscapeScroll,
    kSwitchScroll, kAttackScroll, kInvoker, kNoBattlePotion, kPlain, kThreeUses
};
// Skills the items name.
enum : int32_t { kHealSkill = 2, kTeleportSkill = 3, kSwitchSkill = 4, kEscapeSkill = 5, kAttackSkill = 1 };

// Three actors of the battler database in the run-time list, a game-system state, a party and
// services standing in for the teleport list and the hero.
class PartyTest : public BattlerTest {
protected:
    // Points the global GameSystem and GamePlayer at this fixture's objects; the destructor
    // restores the earlier pointers. Then it sets up the skills and items the scene tests need.
    PartyTest()
    {
        previousSystem_ = GameSystem;
        previousPlayer_ = GamePlayer;
        GameSystem = &system;
        GamePlayer = &players;
        TLcfSkill& skills = database.Skills();
        skills.ByID(kHealSkill).Scope = scOneAlly;
        skills.ByID(kHealSkill).AffectsHP = true;
        skills.ByID(kTeleportSkill).SkillType = skTeleport;
        skills.ByID(kSwitchSkill).SkillType = skSwitch;
        skills.ByID(kSwitchSkill).UsableOnField = true;
        skills.ByID(kSwitchSkill).UsableInBattle = false;
        skills.ByID(kEscapeSkill).SkillType = skEscape;
        TLcfItem& items = database.Items();
        // Adds an item with the given type and skill ID; the skill is 1 unless one is named.
        auto item = [&](int32_t id, uint8_t type, int32_t skill = 1) -> TLcfItemItem& {
            TLcfItemItem& i = items.Add(id);
            i.ItemType = type;
            i.SkillId = skill;
            return i;
        };
        item(kPotion, itMedicine);
        item(kBook, itBook);
        item(kSeed, itSeed);
        item(kFieldSwitch, itSwitch).SwitchOnField = true;
        TLcfItemItem& battleSwitch = item(kBattleSwitch, itSwitch);
        battleSwitch.SwitchOnField = false;
        battleSwitch.SwitchInBattle = true;
        item(kHealScroll, itSkill, kHealSkill);
        item(kTeleportScroll, itSkill, kTeleportSkill);
        item(kEscapeScroll, itSkill, kEscapeSkill);
        item(kSwitchScroll, itSkill, kSwitchSkill);
        item(kAttackScroll, itSkill, kAttackSkill);
        TLcfItemItem& invoker = item(kInvoker, itWeapon, kHealSkill);
        invoker.InvokesSkill = true;
        item(kNoBattlePotion, itMedicine).NotInBattle = true;
        item(kPlain, itPlain);
        item(kThreeUses, itMedicine).Uses = 3;

        // Actors are reset before the party is cleared, since Clear takes its members from the
        // actors that exist (see the first test).
        players.ResetAll();
        party.Clear();
        // The party replaces the list inventory as the battler service, so equipping moves items
        // in and out of the party's own storage.
        BattlerServices.Inventory = &party;
        // The lambdas capture this, so a test can change teleports, escapeMap or inVehicle and
        // CanUseItem sees the new value.
        BattlerServices.TeleportCount = [this] { return teleports; };
        BattlerServices.EscapeMapId = [this] { return escapeMap; };
        BattlerServices.InVehicle = [this] { return inVehicle; };
    }
    ~PartyTest() override
    {
        GameSystem = previousSystem_;
        GamePlayer = previousPlayer_;
    }

    // Lists the inventory as (item, count) pairs in stored order, read through the index
    // accessors.
    TEntries Inventory() const
    {
        TEntries out;
        for (int i = 0; i < party.InventorySize(); ++i) out.emplace_back(party.InventoryItemAt(i), party.InventoryCountAt(i));
        return out;
    }

    TLcfgSystem system;
    TLcfgPartyInfo party;
    int teleports = 1;
    int32_t escapeMap = 0;
    bool inVehicle = false;

private:
    TLcfgSystem* previousSystem_ = nullptr;
    TLcfgPlayer* previousPlayer_ = nullptr;
};

// Clear keeps only existing actors, each once, in listed order: {2, 9, 1, 2} gives {2, 1}.
// MemberAt returns null outside 0 to size - 1.
TEST_F(PartyTest, ANewGameTakesTheInitialPartyThatExists)
{
    database.System().InitialParty = {2, 9, 1, 2};  // actor 9 does not exist, the repeat is ignored
    party.Clear();
    EXPECT_EQ(party.PartyMembers, (std::vector<uint16_t>{2, 1}));
    EXPECT_EQ(party.MemberAt(0), players.Find(2));
    EXPECT_EQ(party.MemberAt(2), nullptr);
    EXPECT_EQ(party.MemberAt(-1), nullptr);
    EXPECT_EQ(party.Gold, 0);
    EXPECT_EQ(party.InventorySize(), 0);
}

// AddMember ignores 0, repeats and a fifth member. RemoveMember keeps the others in order and
// ignores a non-member. SetCount(5) creates actors 4 and 5 so their joins are otherwise valid.
TEST_F(PartyTest, MembersJoinUpToFourOnceEachAndLeaveInOrder)
{
    party.PartyMembers.clear();
    for (int32_t id : {1, 2, 1, 3, 0}) party.AddMember(id);
    EXPECT_EQ(party.PartyMembers, (std::vector<uint16_t>{1, 2, 3}));
    players.SetCount(5);
    party.AddMember(4);
    party.AddMember(5);  // a fifth member is ignored
    EXPECT_EQ(party.PartyMembers, (std::vector<uint16_t>{1, 2, 3, 4}));
    party.RemoveMember(2);
    party.RemoveMember(9);  // not a member: nothing
    EXPECT_EQ(party.PartyMembers, (std::vector<uint16_t>{1, 3, 4}));
    EXPECT_TRUE(party.IsMember(3));
    EXPECT_FALSE(party.IsMember(2));
}

// GainGold and LoseGold keep gold within 0 to 9,999,999 for any amount, including the int32
// limits, without overflowing. A negative gain loses and a negative loss gains, so 5 minus
// INT32_MIN ends at 9,999,999.
TEST_F(PartyTest, GoldStaysWithinItsRangeWhateverTheAmount)
{
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t start;
        bool gain;
        int32_t amount;
        int32_t expected;
    };
    for (const Case& c : std::vector<Case>{
             {0, true, 500, 500},           {9'999'000, true, 5000, 9'999'999}, {100, false, 30, 70},
             {100, false, 500, 0},          {100, true, -500, 0},               {100, false, -9'999'999, 9'999'999},
             {9'999'999, true, kMax, 9'999'999}, {0, false, kMax, 0},           {5, true, kMin, 0},
             {5, false, kMin, 9'999'999},
         }) {
        party.Gold = c.start;
        c.gain ? party.GainGold(c.amount) : party.LoseGold(c.amount);
        EXPECT_EQ(party.Gold, c.expected) << c.start << (c.gain ? " + " : " - ") << c.amount;
    }
}

// Counts add up and clamp to 99, and entries stay sorted by ID. Amounts below 1, item 0 and IDs
// outside 1 to 65535 are ignored. Losing the whole count or more removes the entry.
TEST_F(PartyTest, ItemsAreKeptInOrderWithCountsUpTo99)
{
    struct Case {
        const char* what;
        TEntries gains;  // item, amount; a negative amount loses
        TEntries expected;
    };
    for (const Case& c : std::vector<Case>{
             {"a large gain", {{5, 120}}, {{5, 99}}},
             {"added up and clamped", {{5, 60}, {5, 60}}, {{5, 99}}},
             {"inserted by ID", {{9, 1}, {3, 2}, {6, 3}, {1, 4}}, {{1, 4}, {3, 2}, {6, 3}, {9, 1}}},
             {"item 0 and amounts below 1 do nothing", {{0, 5}, {4, 0}, {4, -1}}, {}},
             {"IDs outside 16 bits do nothing", {{65536, 1}, {-3, 1}, {65535, 2}}, {{65535, 2}}},
             {"a partial loss", {{4, 10}, {4, -3}}, {{4, 7}}},
             {"losing more than held removes", {{4, 10}, {2, 1}, {4, -30}}, {{2, 1}}},
             {"losing an absent item", {{2, 1}, {8, -1}}, {{2, 1}}},
         }) {
        party.InventoryItems.clear();
        party.InventoryCounts.clear();
        party.InventoryUses.clear();
        // A negative amount in the table stands for a loss of its magnitude.
        for (const auto& [item, amount] : c.gains) amount >= 0 ? party.GainItem(item, amount) : party.LoseItem(item, -amount);
        EXPECT_EQ(Inventory(), c.expected) << c.what;
    }
    party.GainItem(3, 1);
    EXPECT_EQ(party.ItemCount(3), 1);
    EXPECT_EQ(party.ItemCount(4), 0);
    // Indexes out of range read as 0 instead of failing.
    EXPECT_EQ(party.InventoryItemAt(99), 0);
    EXPECT_EQ(party.InventoryCountAt(-1), 0);
}

// Each UseItem raises the entry's use counter. The third use takes one item and resets the
// counter. Traced: 2 items, counter 1 then 2, then 1 item with counter 0.
TEST_F(PartyTest, UsesCountUpAndTheLastUseTakesOneItem)
{
    party.GainItem(kThreeUses, 2);
    party.UseItem(kThreeUses);
    party.UseItem(kThreeUses);
    EXPECT_EQ(party.ItemCount(kThreeUses), 2);
    EXPECT_EQ(party.InventoryUses[0], 2);
    party.UseItem(kThreeUses);
    EXPECT_EQ(party.ItemCount(kThreeUses), 1);
    EXPECT_EQ(party.InventoryUses[0], 0);
    party.UseItem(kThreeUses);
    // A loss of 0 is not a loss, so the counter stays at 1.
    party.LoseItem(kThreeUses, 0);  // nothing: not a loss
    EXPECT_EQ(party.InventoryUses[0], 1);
    party.GainItem(kThreeUses, 3);
    // 1 + 3 = 4 items; losing one leaves 3 and resets the counter.
    party.LoseItem(kThreeUses, 1);  // a partial loss resets the counter
    EXPECT_EQ(party.InventoryUses[0], 0);
    EXPECT_EQ(party.ItemCount(kThreeUses), 3);
    // Items of unlimited use or that invoke a skill are never used up.
    party.GainItem(kInvoker, 1);
    party.GainItem(kPlain, 1);
    // Uses 0 is unlimited, so the plain item survives UseItem, as does the skill-invoking weapon.
    database.Items().ByID(kPlain).Uses = 0;
    party.UseItem(kInvoker);
    party.UseItem(kPlain);
    EXPECT_EQ(party.ItemCount(kInvoker), 1);
    EXPECT_EQ(party.ItemCount(kPlain), 1);
}

// Equip takes the item out of the inventory and Unequip puts it back. EquippedCount counts what
// members hold, and HasItem is true even when every copy is equipped.
TEST_F(PartyTest, EquippingMovesItemsBetweenTheActorAndTheInventory)
{
    party.PartyMembers = {1, 2};
    party.GainItem(kSword, 2);
    players.ByID(1).Equip(0, kSword);
    EXPECT_EQ(party.ItemCount(kSword), 1);
    EXPECT_EQ(party.EquippedCount(kSword), 1);
    players.ByID(2).Equip(0, kSword);
    EXPECT_EQ(party.ItemCount(kSword), 0);
    EXPECT_EQ(party.EquippedCount(kSword), 2);
    EXPECT_TRUE(party.HasItem(kSword));
    players.ByID(1).Unequip(0);
    EXPECT_EQ(Inventory(), (TEntries{{kSword, 1}}));
    // Two choices: the empty slot and the one sword left in the inventory.
    EXPECT_EQ(players.ByID(1).EquippableCount(0), 2);  // bare hands and the sword
    EXPECT_FALSE(party.HasItem(kHelm));
}

// CanUseItem depends on system.Scene. Only the menu and battle scenes allow anything; scene 0,
// scene 3, item 0 and unknown IDs allow nothing. The rows show which item kinds each scene
// accepts, such as field switches only in the menu and battle switches only in battle.
TEST_F(PartyTest, ItemUseDependsOnTheScene)
{
    party.PartyMembers = {1};
    struct Case {
        uint8_t scene;
        int32_t item;
        bool usable;
    };
    for (const Case& c : std::vector<Case>{
             {kSceneMenu, kPotion, true},         {kSceneMenu, kBook, true},           {kSceneMenu, kSeed, true},
             {kSceneMenu, kFieldSwitch, true},    {kSceneMenu, kBattleSwitch, false},  {kSceneMenu, kHealScroll, true},
             {kSceneMenu, kAttackScroll, false},  {kSceneMenu, kSwitchScroll, true},   {kSceneMenu, kInvoker, true},
             {kSceneMenu, kPlain, false},         {kSceneMenu, kSword, false},         {kSceneMenu, 0, false},
             {kSceneMenu, 999, false},            {kSceneBattle, kPotion, true},       {kSceneBattle, kNoBattlePotion, false},
             {kSceneBattle, kBook, false},        {kSceneBattle, kFieldSwitch, false}, {kSceneBattle, kBattleSwitch, true},
             {kSceneBattle, kHealScroll, true},   {kSceneBattle, kAttackScroll, true}, {kSceneBattle, kSwitchScroll, false},
             {kSceneBattle, kTeleportScroll, false}, {kSceneBattle, kInvoker, true},   {0, kPotion, false},
             {3, kPotion, false},
         }) {
        system.Scene = c.scene;
        EXPECT_EQ(party.CanUseItem(c.item), c.usable) << "scene " << int{c.scene} << " item " << c.item;
    }
}

// A teleport item needs more than one point from TeleportCount, and an escape item needs a nonzero
// escape map. Both also need their system flag and no vehicle.
TEST_F(PartyTest, TeleportAndEscapeItemsNeedAPlaceToGoAndNoVehicle)
{
    system.Scene = kSceneMenu;
    party.PartyMembers = {1};
    EXPECT_FALSE(party.CanUseItem(kTeleportScroll));  // only the escape point is registered
    EXPECT_FALSE(party.CanUseItem(kEscapeScroll));    // the escape point is unset
    teleports = 2;
    escapeMap = 4;
    EXPECT_TRUE(party.CanUseItem(kTeleportScroll));
    EXPECT_TRUE(party.CanUseItem(kEscapeScroll));
    system.TeleportAllowed = false;
    system.EscapeAllowed = false;
    EXPECT_FALSE(party.CanUseItem(kTeleportScroll));
    EXPECT_FALSE(party.CanUseItem(kEscapeScroll));
    system.TeleportAllowed = system.EscapeAllowed = true;
    inVehicle = true;
    EXPECT_FALSE(party.CanUseItem(kTeleportScroll));
    EXPECT_FALSE(party.CanUseItem(kEscapeScroll));
}

// A healing-skill item needs a member listed in ActorSet who can act. Outside battle its skill
// must also change HP, SP or states. An empty party cannot use it.
TEST_F(PartyTest, AHealingSkillItemNeedsAMemberWhoMayUseItAndCanAct)
{
    system.Scene = kSceneMenu;
    party.PartyMembers = {1};
    TLcfItemItem& scroll = database.Items().ByID(kHealScroll);
    // ActorSet is indexed by actor ID minus one, so {0} bars actor 1 and {1} allows it.
    scroll.ActorSet = {0};  // actor 1 may not use it
    EXPECT_FALSE(party.CanUseItem(kHealScroll));
    scroll.ActorSet = {1};
    database.States().ByID(3).Restriction = 1;  // cannot act
    players.ByID(1).AddState(3);
    EXPECT_FALSE(party.CanUseItem(kHealScroll));
    players.ByID(1).RemoveState(3);
    EXPECT_TRUE(party.CanUseItem(kHealScroll));
    // A skill that changes neither HP, SP nor states is of no use outside battle.
    database.Skills().ByID(kHealSkill).AffectsHP = false;
    EXPECT_FALSE(party.CanUseItem(kHealScroll));
    // A nonzero entry in StateSet counts as changing a state.
    database.Skills().ByID(kHealSkill).StateSet = {0, 1};
    EXPECT_TRUE(party.CanUseItem(kHealScroll));
    party.PartyMembers.clear();
    EXPECT_FALSE(party.CanUseItem(kHealScroll));
}

// Frames are seconds * 60 + 59, clamped to 0 to 359,999 (5999 seconds); negatives give 0.
// 35,791,395 * 60 = 2,147,483,700 exceeds int32, yet it still clamps, so the multiplication cannot
// wrap.
TEST_F(PartyTest, SetTimerClampsSecondsTimesSixtyPlus59)
{
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    for (const auto& [seconds, frames] : std::vector<std::pair<int32_t, int32_t>>{
             {0, 59}, {2, 179}, {5999, 359999}, {7000, 359999}, {-1, 0}, {kMax, 359999}, {kMin, 0}, {35'791'395, 359999}}) {
        party.SetTimer(1, seconds);
        EXPECT_EQ(party.TimerFrames(1), frames) << seconds;
    }
    EXPECT_EQ(party.TimerFrames(0), 0);  // the other timer is untouched
}

// Two seconds start at 179 frames. The displayed second falls from 2 to 1 at update 60 and to 0 at
// update 120, where the timer stops at 59 frames; each change calls RefreshMapEvents. Stopping
// also clears the shown and in-battle flags. Timer 1 was set but not started, so it keeps 60 * 60
// + 59 = 3659.
TEST_F(PartyTest, ATwoSecondTimerRuns120UpdatesAndRefreshesPagesEachNewSecond)
{
    std::vector<int> refreshes;
    int update = 0;
    party.RefreshMapEvents = [&] { refreshes.push_back(update); };
    party.SetTimer(0, 2);
    party.StartTimer(0, true, true);
    party.SetTimer(1, 60);  // set but not started: timer 2 stays
    int stoppedAt = 0;
    for (update = 1; update <= 200 && stoppedAt == 0; ++update) {
        party.UpdateTimers();
        if (!party.TimerRunning(0)) stoppedAt = update;
    }
    EXPECT_EQ(stoppedAt, 120);
    EXPECT_EQ(refreshes, (std::vector<int>{60, 120}));
    EXPECT_EQ(party.TimerFrames(0), 59);
    EXPECT_EQ(party.TimerSeconds(0), 0);
    EXPECT_FALSE(party.TimerShown(0));
    EXPECT_FALSE(party.TimerInBattle(0));
    EXPECT_EQ(party.TimerFrames(1), 3659);
    party.UpdateTimers();
    EXPECT_EQ(party.TimerFrames(0), 59);  // a stopped timer keeps its frames
}

// Zero seconds start at 59 frames. One update leaves 58 and stops the timer, with RefreshMapEvents
// never assigned.
TEST_F(PartyTest, AZeroSecondTimerStopsOnTheNextUpdateWithoutARefreshHook)
{
    party.SetTimer(1, 0);
    party.StartTimer(1, true, false);
    EXPECT_TRUE(party.TimerShown(1));
    party.UpdateTimers();  // no page refresh wired: nothing to call
    EXPECT_EQ(party.TimerFrames(1), 58);
    EXPECT_FALSE(party.TimerRunning(1));
    // A started timer already at 0 frames stays at 0.
    party.StartTimer(0, false, false);  // a timer at 0 frames does not count
    party.UpdateTimers();
    EXPECT_EQ(party.TimerFrames(0), 0);
}

// With a = 0 only turn b matches; otherwise b, b + a, b + 2a and so on. For example (5, 2) gives
// 2, 7, 12, and (1, 0) gives every turn. Turns count from 0 after ResetBattleTurn.
TEST_F(PartyTest, BattleTurnsMatchOnceOrEveryAFromB)
{
    struct Case {
        int32_t a, b;
        std::vector<int32_t> turns;  // the matching turns among 0..13
    };
    for (const Case& c : std::vector<Case>{{0, 3, {3}}, {2, 3, {3, 5, 7, 9, 11, 13}}, {5, 2, {2, 7, 12}}, {1, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}}}) {
        std::vector<int32_t> matched;
        party.ResetBattleTurn();
        // The comma expression advances the turn after each check, so the first check sees turn 0.
        for (int turn = 0; turn <= 13; ++turn, party.NextBattleTurn())
            if (party.BattleTurnMatches(c.a, c.b)) matched.push_back(turn);
        EXPECT_EQ(matched, c.turns) << c.a << ", " << c.b;
    }
}

// Each Count call raises its own counter by one.
TEST_F(PartyTest, CountersCountEachEvent)
{
    party.CountBattle();
    party.CountBattle();
    party.CountVictory();
    party.CountDefeat();
    party.CountEscape();
    party.CountStep();
    EXPECT_EQ((std::vector<int32_t>{party.BattleCount, party.VictoryCount, party.DefeatCount, party.EscapeCount, party.StepCount}),
              (std::vector<int32_t>{2, 1, 1, 1, 1}));
}

// An empty party averages level and agility 1 with exhaustion 0. Averages truncate: (2 + 5) / 2 =
// 3. Exhaustion is 0 with full HP and SP, and 100 with both at 0.
TEST_F(PartyTest, AveragesAndExhaustionOverTheMembers)
{
    party.PartyMembers.clear();
    EXPECT_EQ(party.AverageLevel(), 1);
    EXPECT_EQ(party.AverageAgility(), 1);
    EXPECT_EQ(party.Exhaustion(), 0);
    party.PartyMembers = {1, 2};
    TLcfgPlayerItem& a = players.ByID(1);
    TLcfgPlayerItem& b = players.ByID(2);
    a.Level = 2;
    b.Level = 5;
    EXPECT_EQ(party.AverageLevel(), 3);  // truncated
    EXPECT_EQ(party.AverageAgility(), (a.Agility() + b.Agility()) / 2);
    // The fixture curves give maximum HP 1000 + level, so levels 2 and 4 give 1002 and 1004, and
    // halving is exact.
    b.Level = 4;  // maximum HP 1002 and 1004: halves without rest
    a.HP = a.MaxHP();
    b.HP = b.MaxHP();
    a.SP = a.MaxSP();
    b.SP = b.MaxSP();
    EXPECT_EQ(party.Exhaustion(), 0);
    a.HP = b.HP = 0;
    a.SP = b.SP = 0;
    EXPECT_EQ(party.Exhaustion(), 100);
    // Half the HP, all the SP: (0.5 · 2 + 1) · 100 / 3 = 66.67 → 67.
    a.HP = a.MaxHP() / 2;
    b.HP = b.MaxHP() / 2;
    a.SP = a.MaxSP();
    b.SP = b.MaxSP();
    ASSERT_EQ(a.MaxHP() % 2, 0);
    ASSERT_EQ(b.MaxHP() % 2, 0);
    EXPECT_EQ(party.Exhaustion(), 33);
}

// A party holding something of every chunk.
void FillParty(TLcfgPartyInfo& p)
{
    // Members out of ID order, an item at the 99 cap, a use count on the first entry, two timers
    // with different shown and in-battle flags, and every counter set.
    p.PartyMembers = {3, 1};
    p.GainItem(4, 2);
    p.GainItem(700, 99);
    p.InventoryUses[0] = 1;
    p.Gold = 1234567;
    p.SetTimer(0, 90);
    p.StartTimer(0, true, false);
    p.SetTimer(1, 5);
    p.StartTimer(1, false, true);
    p.BattleCount = 7;
    p.DefeatCount = 1;
    p.EscapeCount = 2;
    p.VictoryCount = 4;
    p.BattleTurn = 3;
    p.StepCount = 4000;
}

// Saving, loading and saving again must give identical bytes, and loading must call RefreshHero
// exactly once.
TEST_F(PartyTest, ChunksRoundTripByteForByte)
{
    // An empty party still writes both sizes.
    party.PartyMembers.clear();
    EXPECT_EQ(party.SaveToBytes(), (std::vector<uint8_t>{1, 1, 0, 2, 0, 11, 1, 0, 12, 0, 13, 0, 14, 0, 0}));
    FillParty(party);
    const std::vector<uint8_t> bytes = party.SaveToBytes();
    TLcfgPartyInfo loaded;
    int heroRefreshes = 0;
    loaded.RefreshHero = [&] { ++heroRefreshes; };
    TMemoryStream stream(bytes);
    loaded.LoadFromStream(stream);
    EXPECT_EQ(loaded.SaveToBytes(), bytes);
    EXPECT_EQ(heroRefreshes, 1);
    EXPECT_EQ(loaded.PartyMembers, party.PartyMembers);
    EXPECT_EQ(loaded.InventoryItems, (std::vector<uint16_t>{4, 700}));
    EXPECT_EQ(loaded.InventoryUses, (std::vector<uint8_t>{1, 0}));
    // 90 seconds give 90 * 60 + 59 = 5459 frames.
    EXPECT_EQ(loaded.TimerFrames(0), 90 * 60 + 59);
    EXPECT_TRUE(loaded.TimerInBattle(1));
}

// Loading repairs the data. Members drop 0 and repeats and are cut to four: {2, 2, 0, 1, 3, 4, 5,
// 6} gives {2, 1, 3, 4}. Item 0 and count 0 are dropped, and repeated IDs merge: 9 gets 50 + 60,
// clamped to 99. The entries are sorted, and each keeps the use count of its first occurrence.
// Gold below 0 becomes 0, and the timers clamp to 0 to 359,999.
TEST_F(PartyTest, HostileSavedDataIsRepaired)
{
    TLcfgPartyInfo hostile;
    hostile.PartyMembers = {2, 2, 0, 1, 3, 4, 5, 6};
    hostile.InventoryItems = {9, 3, 9, 0, 5, 7};
    hostile.InventoryCounts = {50, 200, 60, 5, 0, 1};
    hostile.InventoryUses = {1, 2, 3, 4, 5, 6};
    hostile.Gold = -40;
    hostile.Timer1Frames = 5'000'000;
    hostile.Timer2Frames = -1;
    TMemoryStream stream(hostile.SaveToBytes());
    party.LoadFromStream(stream);
    EXPECT_EQ(party.PartyMembers, (std::vector<uint16_t>{2, 1, 3, 4}));
    EXPECT_EQ(Inventory(), (TEntries{{3, 99}, {7, 1}, {9, 99}}));
    EXPECT_EQ(party.InventoryUses, (std::vector<uint8_t>{2, 6, 1}));
    EXPECT_EQ(party.Gold, 0);
    EXPECT_EQ(party.TimerFrames(0), 359999);
    EXPECT_EQ(party.TimerFrames(1), 0);
}

// An item list longer than its counts keeps only the entries that have a count. The uses block is
// absent, so the kept entry's counter reads 0.
TEST_F(PartyTest, BlocksShorterThanTheirCountAreNotTrusted)
{
    // Size 3 but only one count byte and no uses: entries without a count are dropped.
    const std::vector<uint8_t> bytes{1, 1, 0, 11, 1, 3, 12, 6, 1, 0, 2, 0, 3, 0, 13, 1, 5, 0};
    TMemoryStream stream(bytes);
    party.LoadFromStream(stream);
    EXPECT_EQ(Inventory(), (TEntries{{1, 5}}));
    EXPECT_EQ(party.InventoryUses, (std::vector<uint8_t>{0}));
}

// WriteDump adds a "party" object: items keyed by ID as text, and each timer as its frames with
// running and shown flags.
TEST_F(PartyTest, TheDumpListsMembersGoldItemsStepsAndTimers)
{
    FillParty(party);
    TJsonWriter j;
    j.BeginObject();
    party.WriteDump(j);
    j.EndObject();
    EXPECT_EQ(j.Text(),
              R"({"party":{"members":[3,1],"gold":1234567,"items":{"4":2,"700":99},"steps":4000,)"
              R"("timers":[{"frames":5459,"running":true,"shown":true},{"frames":359,"running":true,"shown":false}]}})");
}

}  // namespace
}  // namespace lumina
