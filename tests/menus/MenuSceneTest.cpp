// The main menu's rules inside the main form on a headless display: the menu is opened on a new game and
// driven by the decision, cancel and direction buttons as the input object publishes them; the tests check
// the party, the actors and the inventory afterwards, and which sound told the player the outcome.
#include "app/GameMain.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "graphics/DuvizaDraw.h"
#include "input/MultiInput.h"
#include "menus/LS_Menu.h"
#include "platform/Process.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_Teleport.h"
#include "support/golden/Golden.h"
#include "support/menu/MenuGame.h"
#include "support/process/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace lumina {
namespace {

using namespace test;

// Rows of the command window (the fixture lists every command in order, then end game).
enum : int { kCmdItems, kCmdSkills, kCmdEquip, kCmdSave, kCmdStatus, kCmdRow, kCmdOrder, kCmdWait, kCmdEnd };

class MenuRules : public testing::Test {
public:
    void SetUp() override
    {
        Process() = TProcessValues{};
        Process().GameDir = game.Path();
        WriteMenuGame(game.Path());
        TLaunchOptions o;
        o.Headless = true;
        form = std::make_unique<TFormLcfGameMain>(o);
        form->FormShow();
        GameSystem->Scene = kSceneField;
        GameState->StartNewGame();
        // Skills heal or harm by a fixed value here; the damage rules are not the menu's.
        BattlerServices.SkillValue = [](TLcfgUnitItem&, int32_t, TLcfgUnitItem&) { return 40; };
    }
    void TearDown() override
    {
        BattlerServices.SkillValue = nullptr;
        form.reset();
        Process() = TProcessValues{};
    }

    TLcfMenuScene& Menu() { return dynamic_cast<TLcfMenuScene&>(*form->Scene(kSceneMenu)); }
    TLcfgPlayerItem& Actor(int32_t id) { return GamePlayer->ByID(id); }
    TLcfgPartyInfo& Party() { return *PartyInfo; }

    // The menu as the field's menu call opens it: its first frame runs OpenMenu.
    void Open()
    {
        GameSystem->Scene = kSceneMenu;
        Press(0);
        ASSERT_TRUE(Menu().Started);
    }
    // One frame of the menu with `buttons` newly pressed (and repeated, for the cursors).
    void Press(TInputSet buttons)
    {
        MultiInput->Triggered = MultiInput->Repeated = buttons;
        Menu().LastSound = -1;
        Menu().Update();
        MultiInput->Triggered = MultiInput->Repeated = 0;
    }
    void Decide() { Press(InputBit(ibDecision)); }
    void Cancel() { Press(InputBit(ibCancel)); }
    void Command(int row)
    {
        Menu().CommandWindow.SetCursor(row);
        Decide();
    }
    // A command that asks for a member, and that member.
    void CommandFor(int row, int member)
    {
        Command(row);
        Menu().StatusWindow.SetCursor(member);
        Decide();
    }
    // From the main screen: the item list, the item chosen, then the target.
    void ChooseItem(int32_t item)
    {
        Command(kCmdItems);
        ASSERT_EQ(Menu().Mode, TLcfMenuScene::kItems);
        for (int i = 0; i < Party().InventorySize(); ++i)
            if (Party().InventoryItemAt(i) == item) Menu().ItemWindow.SetCursor(i);
        ASSERT_EQ(Menu().ItemWindow.ItemAtCursor(), item);
        Decide();
    }
    void UseOn(int member)
    {
        Menu().TargetWindow.SetCursor(member);
        Decide();
    }
    std::array<int32_t, 3> HPs() { return {Actor(kAlma).HP, Actor(kBruno).HP, Actor(kCora).HP}; }
    void KnockOut(int32_t id)
    {
        Actor(id).HP = 0;
        Actor(id).AddState(1);
    }

    TTempDir game;
    std::unique_ptr<TFormLcfGameMain> form;
};

// ---- Medicine, books and seeds ----

struct TItemCase {
    const char* Name;
    int32_t Item;
    int32_t Owned;
    std::function<void(MenuRules&)> Before;
    int Target;
    int Uses;
    std::array<int32_t, 3> HP;  // Alma, Bruno, Cora afterwards
    int32_t Left;
    int LastSound;
};

class MenuItems : public MenuRules, public testing::WithParamInterface<TItemCase> {};

TEST_P(MenuItems, AnItemActsOnItsTargetWithinItsLimitsAndIsUsedUpOnlyWhenItActed)
{
    const TItemCase& c = GetParam();
    Party().GainItem(c.Item, c.Owned);
    if (c.Before) c.Before(*this);
    Open();
    ChooseItem(c.Item);
    ASSERT_EQ(Menu().Mode, TLcfMenuScene::kItemTarget);
    for (int i = 0; i < c.Uses; ++i) UseOn(c.Target);
    EXPECT_EQ(HPs(), c.HP);
    EXPECT_EQ(Party().ItemCount(c.Item), c.Left);
    EXPECT_EQ(Menu().LastSound, c.LastSound);
    EXPECT_EQ(Menu().Mode, TLcfMenuScene::kItemTarget);  // the target stays chosen for another use
}

INSTANTIATE_TEST_SUITE_P(
    Medicine, MenuItems,
    testing::Values(
        // 30 of 100: 90, then 100, then nothing more to heal.
        TItemCase{"PotionTwiceThenRefused", kPotion, 3, [](MenuRules& t) { t.Actor(kAlma).HP = 30; }, 0, 3,
                  {100, 120, 80}, 1, ssBuzzer},
        // Every member is healed by half its maximum; one use for all of them.
        TItemCase{"TonicOnAll", kTonic, 2,
                  [](MenuRules& t) {
                      t.Actor(kAlma).HP = 30;
                      t.Actor(kBruno).HP = 20;
                      t.Actor(kCora).HP = 79;
                  },
                  2, 1, {80, 80, 80}, 1, ssItem},
        TItemCase{"PotionDoesNotRevive", kPotion, 1, [](MenuRules& t) { t.KnockOut(kBruno); }, 1, 1, {100, 0, 80}, 1,
                  ssBuzzer},
        TItemCase{"KnockedOutOnlyOnALivingMember", kPhoenix, 1, [](MenuRules& t) { t.Actor(kBruno).HP = 10; }, 1, 1,
                  {100, 10, 80}, 1, ssBuzzer},
        // Removing state 1 leaves 1 HP; the rest of the 50 follows.
        TItemCase{"RevivalToTheFullAmount", kPhoenix, 1, [](MenuRules& t) { t.KnockOut(kBruno); }, 1, 1, {100, 50, 80},
                  0, ssItem},
        TItemCase{"UsedUp", kPotion, 1, [](MenuRules& t) { t.Actor(kCora).HP = 1; }, 2, 2, {100, 120, 61}, 0,
                  ssBuzzer},
        TItemCase{"SeedOfNothingStillUsed", kSeed, 1, nullptr, 0, 1, {100, 120, 80}, 0, ssItem},
        TItemCase{"SeedRefusedForTheKnockedOut", kSeed, 1, [](MenuRules& t) { t.KnockOut(kCora); }, 2, 1, {100, 120, 0},
                  1, ssBuzzer},
        TItemCase{"BookAlreadyKnown", kBook, 1, [](MenuRules& t) { t.Actor(kAlma).LearnSkill(kHeal); }, 0, 1,
                  {100, 120, 80}, 1, ssBuzzer}),
    [](const testing::TestParamInfo<TItemCase>& info) { return std::string(info.param.Name); });

TEST_F(MenuRules, ABookTeachesItsSkillOnce)
{
    Party().GainItem(kBook, 2);
    Open();
    ChooseItem(kBook);
    UseOn(1);
    EXPECT_TRUE(Actor(kBruno).KnowsSkill(kHeal));
    EXPECT_EQ(Party().ItemCount(kBook), 1);
    UseOn(1);
    EXPECT_EQ(Menu().LastSound, ssBuzzer);
    EXPECT_EQ(Party().ItemCount(kBook), 1);
    // Cancel goes back to the list with the cursor where it was.
    Cancel();
    EXPECT_EQ(Menu().Mode, TLcfMenuScene::kItems);
    EXPECT_EQ(Menu().ItemWindow.ItemAtCursor(), kBook);
}

TEST_F(MenuRules, ASkillItemOfTheUserScopeActsOnTheHighestLevelMemberWhoCanAct)
{
    Party().GainItem(kHealScroll, 1);
    Actor(kAlma).HP = 10;
    Actor(kBruno).HP = 10;
    Actor(kBruno).Level = 5;
    Actor(kCora).Level = 9;
    KnockOut(kCora);  // the highest level, but cannot act
    Open();
    ChooseItem(kHealScroll);
    ASSERT_EQ(Menu().Mode, TLcfMenuScene::kItemTarget);
    EXPECT_EQ(Menu().UsedSkill, kFocus);
    UseOn(0);  // the cursor's row does not matter
    EXPECT_EQ(HPs(), (std::array<int32_t, 3>{10, 50, 0}));
    EXPECT_EQ(Party().ItemCount(kHealScroll), 0);
    // The first timing with a sound is played.
    EXPECT_EQ(Menu().LastSound, TLcfMenuScene::kSkillAnimationSound);
}

TEST_F(MenuRules, ASwitchItemSetsItsSwitchAndClosesTheMenu)
{
    Party().GainItem(kLever, 2);
    Open();
    ChooseItem(kLever);
    EXPECT_TRUE(GameSystem->GetSwitch(3));
    EXPECT_EQ(Party().ItemCount(kLever), 1);
    EXPECT_EQ(GameSystem->Scene, kSceneField);
    EXPECT_FALSE(Menu().Started);
}

// ---- Rows ----

TEST_F(MenuRules, TheLastFrontRowMemberStaysInFrontAndABackRowMemberAlwaysComesForward)
{
    const struct {
        std::array<int32_t, 3> Before;
        int Member;
        std::array<int32_t, 3> After;
    } cases[] = {
        {{0, 0, 0}, 0, {1, 0, 0}},
        {{1, 1, 0}, 2, {1, 1, 0}},  // the last one in front
        {{1, 1, 0}, 0, {0, 1, 0}},
        {{1, 0, 0}, 1, {1, 1, 0}},
    };
    Open();
    for (const auto& c : cases) {
        for (int i = 0; i < 3; ++i) Actor(i + 1).Row = c.Before[static_cast<size_t>(i)];
        CommandFor(kCmdRow, c.Member);
        const std::array<int32_t, 3> rows{Actor(kAlma).Row, Actor(kBruno).Row, Actor(kCora).Row};
        EXPECT_EQ(rows, c.After) << "member " << c.Member;
        const TLcfgPlayerItem& chosen = Actor(c.Member + 1);
        EXPECT_EQ(chosen.PendingRow, chosen.Row);
        EXPECT_TRUE(Menu().CommandWindow.CursorActive);
    }
}

// ---- Party order ----

TEST_F(MenuRules, TheNewOrderIsPlacedMemberByMemberAndTakesEffectWhenConfirmed)
{
    Open();
    Command(kCmdOrder);
    ASSERT_EQ(Menu().Mode, TLcfMenuScene::kOrder);
    TLcfSortWindow& sort = Menu().SortWindow;
    auto place = [&](int row) {
        sort.SetCursor(row);
        Decide();
    };
    place(2);
    place(2);
    EXPECT_EQ(Menu().LastSound, ssBuzzer);  // already placed
    EXPECT_EQ(sort.PlacedCount, 1);
    place(0);
    Cancel();  // Alma goes back to her row
    EXPECT_EQ(sort.PlacedCount, 1);
    EXPECT_EQ(sort.Remaining[0], kAlma);
    place(1);
    place(0);
    ASSERT_TRUE(sort.ConfirmWindow.CursorActive);
    // "Riconferma" starts the placing again.
    sort.ConfirmWindow.SetCursor(1);
    Decide();
    EXPECT_EQ(sort.PlacedCount, 0);
    EXPECT_EQ(Party().PartyMembers, (std::vector<uint16_t>{1, 2, 3}));
    place(2);
    place(1);
    place(0);
    Decide();  // "Conferma"
    EXPECT_EQ(Party().PartyMembers, (std::vector<uint16_t>{3, 2, 1}));
    EXPECT_EQ(Menu().Mode, TLcfMenuScene::kMain);
}

TEST_F(MenuRules, CancelWithNothingPlacedLeavesTheOrderAtOnce)
{
    Open();
    Command(kCmdOrder);
    Cancel();
    EXPECT_EQ(Menu().Mode, TLcfMenuScene::kMain);
    EXPECT_EQ(Party().PartyMembers, (std::vector<uint16_t>{1, 2, 3}));
    // With one member the order is refused.
    Party().RemoveMember(kBruno);
    Party().RemoveMember(kCora);
    Command(kCmdOrder);
    EXPECT_EQ(Menu().LastSound, ssBuzzer);
    EXPECT_EQ(Menu().Mode, TLcfMenuScene::kMain);
}

// ---- Equipment ----

TEST_F(MenuRules, TheListPreviewsTrialEquipmentAndDecisionEquipsIt)
{
    Party().GainItem(kAxe, 1);
    Open();
    CommandFor(kCmdEquip, 0);
    ASSERT_EQ(Menu().Mode, TLcfMenuScene::kEquipment);
    TLcfEquipWindow& equip = Menu().EquipWindow;
    EXPECT_EQ(equip.ParamBox.Current, (std::array<int32_t, 4>{20, 10, 10, 10}));
    Decide();  // the weapon slot
    ASSERT_TRUE(equip.ListActive());
    Press(0);  // the preview of the row under the cursor: the axe
    EXPECT_EQ(equip.ParamBox.Preview, (std::array<int32_t, 4>{27, 10, 10, 7}));
    // The trial changes no inventory and nothing lasting.
    EXPECT_EQ(Party().ItemCount(kAxe), 1);
    Press(InputBit(ibRight));  // the empty row: nothing in the hand
    EXPECT_EQ(equip.ParamBox.Preview, (std::array<int32_t, 4>{15, 10, 10, 10}));
    Cancel();
    EXPECT_FALSE(equip.ListActive());
    EXPECT_EQ(Actor(kAlma).Equipment[0], kSword);
    EXPECT_EQ(Actor(kAlma).Attack(), 20);
    EXPECT_FALSE(equip.ParamBox.PreviewShown);

    Decide();
    Press(0);
    Decide();  // the axe
    EXPECT_EQ(Actor(kAlma).Equipment[0], kAxe);
    EXPECT_EQ(Actor(kAlma).Attack(), 27);
    EXPECT_EQ(Actor(kAlma).Agility(), 7);
    EXPECT_EQ(Party().ItemCount(kSword), 1);
    EXPECT_EQ(Party().ItemCount(kAxe), 0);
    EXPECT_EQ(equip.ParamBox.Current, (std::array<int32_t, 4>{27, 10, 10, 7}));
    Cancel();
    EXPECT_EQ(Menu().Mode, TLcfMenuScene::kMain);
}

TEST_F(MenuRules, LockedCursedAndStateBlockedSlotsAreRefused)
{
    const std::function<void(MenuRules&)> locks[] = {
        [](MenuRules& t) { t.Actor(kAlma).LockEquipment = true; },
        [](MenuRules& t) { t.Actor(kAlma).SetEquipmentRaw(0, kCursedAxe); },
        [](MenuRules& t) {
            LcfStatus->ByID(2).NoEquipChange = true;
            t.Actor(kAlma).AddState(2);
        },
    };
    for (size_t i = 0; i < std::size(locks); ++i) {
        locks[i](*this);
        Party().GainItem(kAxe, 1);
        const auto before = Actor(kAlma).Equipment;
        Open();
        CommandFor(kCmdEquip, 0);
        Decide();
        EXPECT_EQ(Menu().LastSound, ssBuzzer) << i;
        EXPECT_FALSE(Menu().EquipWindow.ListActive()) << i;
        EXPECT_EQ(Actor(kAlma).Equipment, before) << i;
        Cancel();
        Cancel();  // the menu closes; the next case opens it again
        GameState->StartNewGame();
    }
}

// ---- Skills ----

TEST_F(MenuRules, SkillCostsAreHalvedWithHalvesSkillCostAndPaidByTheUser)
{
    TLcfgPlayerItem& alma = Actor(kAlma);
    alma.SetEquipmentRaw(4, kCharm);
    alma.MaxSPBonus = 25;
    alma.SP = 55;
    alma.LearnSkill(kHeal);
    alma.LearnSkill(kRally);
    Actor(kBruno).HP = 50;
    Open();
    CommandFor(kCmdSkills, 0);
    ASSERT_EQ(Menu().Mode, TLcfMenuScene::kSkills);
    Decide();  // Heal: 5 halved to 3
    ASSERT_EQ(Menu().Mode, TLcfMenuScene::kSkillTarget);
    UseOn(1);
    EXPECT_EQ(Actor(kBruno).HP, 90);
    EXPECT_EQ(alma.SP, 52);
    UseOn(1);  // 100 of 120 now
    EXPECT_EQ(alma.SP, 49);
    UseOn(1);  // full: no effect, nothing paid
    EXPECT_EQ(Menu().LastSound, ssBuzzer);
    EXPECT_EQ(alma.SP, 49);
    Cancel();
    ASSERT_EQ(Menu().Mode, TLcfMenuScene::kSkills);
    EXPECT_EQ(Menu().SkillWindow.Cursor, 0);
    // Rally: 10 % of 55, halved: 55 · 10 div 200 = 2.
    Actor(kCora).HP = 1;
    Menu().SkillWindow.SetCursor(1);
    Decide();
    UseOn(0);
    EXPECT_EQ(alma.SP, 47);
    EXPECT_EQ(Actor(kCora).HP, 41);
    // A skill the user cannot pay is refused in the list.
    alma.SP = 1;
    Cancel();
    Decide();
    EXPECT_EQ(Menu().LastSound, ssBuzzer);
    EXPECT_EQ(Menu().Mode, TLcfMenuScene::kSkills);
}

TEST_F(MenuRules, AStateIsInflictedOnceAndAMemberWhoCannotActUsesNoSkill)
{
    Actor(kAlma).LearnSkill(kBane);
    Open();
    CommandFor(kCmdSkills, 0);
    Decide();
    UseOn(2);
    EXPECT_TRUE(Actor(kCora).HasState(2));
    UseOn(2);
    EXPECT_EQ(Menu().LastSound, ssBuzzer);
    Cancel();
    Cancel();
    KnockOut(kAlma);
    CommandFor(kCmdSkills, 0);
    EXPECT_EQ(Menu().LastSound, ssBuzzer);
    EXPECT_EQ(Menu().Mode, TLcfMenuScene::kMain);
    EXPECT_FALSE(Menu().CommandWindow.CursorActive);  // still choosing a member
}

TEST_F(MenuRules, EscapeAndTeleportMoveThePartyAndPay)
{
    TLcfgPlayerItem& alma = Actor(kAlma);
    alma.LearnSkill(kExit);
    alma.LearnSkill(kWarp);
    TeleportList->EscapeEntry().MapId = 1;
    TeleportList->EscapeEntry().X = 3;
    TeleportList->EscapeEntry().Y = 4;
    TeleportList->AddTeleport(1, 6, 7, true, 4);
    Open();
    CommandFor(kCmdSkills, 0);
    Menu().SkillWindow.SelectSkill(kWarp);
    Decide();
    ASSERT_EQ(Menu().Mode, TLcfMenuScene::kTeleports);
    EXPECT_EQ(Menu().TeleportWindow.ItemCount, 1);
    Decide();
    EXPECT_EQ(GameSystem->Scene, kSceneField);
    EXPECT_EQ(alma.SP, 23);
    EXPECT_TRUE(GameSystem->GetSwitch(4));
    EXPECT_THAT(form->StateJson(), testing::HasSubstr(R"("hero":{"x":6,"y":7,"direction":2,"facing":2,)"));

    Open();
    CommandFor(kCmdSkills, 0);
    Menu().SkillWindow.SelectSkill(kExit);
    Decide();
    EXPECT_EQ(GameSystem->Scene, kSceneField);
    EXPECT_EQ(alma.SP, 19);
    EXPECT_THAT(form->StateJson(), testing::HasSubstr(R"("hero":{"x":3,"y":4,"direction":2,"facing":2,)"));
}

// ---- Main screen ----

TEST_F(MenuRules, RefusedCommandsBuzzAndChangeNothing)
{
    GameSystem->SaveAllowed = false;
    Open();
    Command(kCmdSave);
    EXPECT_EQ(Menu().LastSound, ssBuzzer);
    EXPECT_EQ(GameSystem->Scene, kSceneMenu);
    Command(kCmdWait);
    EXPECT_TRUE(GameSystem->BattleWait);
    Command(kCmdWait);
    EXPECT_FALSE(GameSystem->BattleWait);
    // Commands that need a member buzz for an empty party.
    for (int32_t id : {kAlma, kBruno, kCora}) Party().RemoveMember(id);
    for (int row : {kCmdItems, kCmdSkills, kCmdEquip, kCmdStatus, kCmdRow}) {
        Command(row);
        EXPECT_EQ(Menu().LastSound, ssBuzzer) << row;
        EXPECT_EQ(Menu().Mode, TLcfMenuScene::kMain) << row;
        EXPECT_TRUE(Menu().CommandWindow.CursorActive) << row;
    }
    Cancel();
    EXPECT_EQ(GameSystem->Scene, kSceneField);
}

TEST_F(MenuRules, UnknownCommandCodesDoNothingAndLongListsStayOnTheScreen)
{
    LcfSystem->MenuCommands = {0, 9, 1};
    Open();
    for (int row : {0, 1}) {
        Command(row);
        EXPECT_EQ(Menu().LastSound, -1) << row;
        EXPECT_EQ(Menu().Mode, TLcfMenuScene::kMain) << row;
    }
    EXPECT_EQ(Menu().CommandWindow.Height, 16 * 4 + 16);
    Cancel();
    LcfSystem->MenuCommands.assign(1000, 8);
    Open();
    EXPECT_EQ(Menu().CommandWindow.Height, 240);
    EXPECT_EQ(Menu().CommandWindow.ItemCount, 1001);
    Menu().CommandWindow.SetCursor(1000);
    Decide();
    EXPECT_EQ(Menu().Mode, TLcfMenuScene::kEndGame);
}

TEST_F(MenuRules, TheStatusViewWrapsAroundTheParty)
{
    Open();
    CommandFor(kCmdStatus, 0);
    ASSERT_EQ(Menu().Mode, TLcfMenuScene::kStatusView);
    EXPECT_EQ(Menu().GoldWindow.Width, 124);
    Press(InputBit(ibLeft));
    EXPECT_EQ(Menu().StatusViewWindow.ViewActor, kCora);
    Press(InputBit(ibRight));
    Press(InputBit(ibRight));
    EXPECT_EQ(Menu().StatusViewWindow.ViewActor, kBruno);
    Cancel();
    EXPECT_EQ(Menu().Mode, TLcfMenuScene::kMain);
    EXPECT_EQ(Menu().GoldWindow.Width, 88);
}

TEST_F(MenuRules, TheSecondEndGameChoiceAndCancelReturnToTheMainScreen)
{
    Open();
    Command(kCmdEnd);
    ASSERT_EQ(Menu().Mode, TLcfMenuScene::kEndGame);
    Menu().EndWindow.SetCursor(1);
    Decide();
    EXPECT_EQ(Menu().Mode, TLcfMenuScene::kMain);
    Command(kCmdEnd);
    Cancel();
    EXPECT_EQ(Menu().Mode, TLcfMenuScene::kMain);
    Command(kCmdEnd);
    EXPECT_THROW(Decide(), EDuvizaDrawReset);
    EXPECT_EQ(GameSystem->Scene, kSceneField);
}

// ---- Pictures ----

TEST_F(MenuRules, GoldenScreens)
{
    auto matches = [this](const char* name) {
        Menu().Draw();
        const TDuvizaBoard& board = *DuvizaDraw->Board();
        return MatchesGolden(name, board.Pixels(), board.Width(), board.Height());
    };
    // The party panel: Alma in the back row, Bruno knocked out, Cora at her highest level.
    Actor(kAlma).Row = 1;
    KnockOut(kBruno);
    Party().GainItem(kTonic, 3);
    Party().GainItem(kAxe, 1);
    Open();
    EXPECT_TRUE(matches("menu_panel_rows"));
    // Medicine for every member: one cursor over the whole party.
    ChooseItem(kTonic);
    EXPECT_TRUE(matches("menu_target_all"));
    Cancel();
    Cancel();
    // The axe tried in Alma's weapon slot: attack up, agility down.
    CommandFor(kCmdEquip, 0);
    Decide();
    Press(0);
    EXPECT_TRUE(matches("menu_equip_preview"));
}

}  // namespace
}  // namespace lumina
