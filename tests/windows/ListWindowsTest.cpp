// The help, gold, item and skill windows: stored help text, placement in the menu and in each battle
// layout, the entries read from the party and the actors, skill subsets, and reference pictures.
#include "windows/GameWindows.h"

#include "data/LD_Battle.h"
#include "data/LD_Vocabulary.h"
#include "state/BattlerData.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_Unit.h"
#include "support/golden/Golden.h"
#include "windows/WindowWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace lumina {
namespace {

// Tests the help, gold, item and skill windows against a shared fixture world. The fixture fills
// the battler database, gives each skill a cost and a description and each item a description,
// defines four battle commands, and points the global player, party and battler-service pointers
// at its own actors and party. Each test builds a window with SetUp, whose arguments together with
// the current scene, battle layout and small-window hook decide where the window sits and which
// list it reads, and then checks its fields or draws it. The golden subclass paints a background
// board and compares the drawn pixels with stored reference pictures, and the destructor clears
// the global pointers again.
constexpr TInputSet kRight = InputBit(ibRight);

// Skills of the fixture: 1 and 2 of the first subset (type 4), 3 and 5 of the second (type 5), 4 plain.
constexpr int32_t kSubsetOne[] = {1, 2};
// Skill 5 is second in this subset but fourth in the actor's full list, which is what the
// SelectSkill test checks.
constexpr int32_t kSubsetTwo[] = {3, 5};

// A window's place: x, y, width, height.
using TPlace = std::array<int32_t, 4>;
// Gathers the four fields into one array so that a whole placement compares in a single EXPECT_EQ
// and gtest prints all four values on failure.
TPlace Place(const TLcfWindow& w) { return {w.X, w.Y, w.Width, w.Height}; }

// Reads one byte from row y of a sheet with no bounds check, so x and y must lie inside it; the
// tests treat zero as nothing drawn.
uint8_t PixelAt(const TDuvizaSheet& sheet, int x, int y) { return sheet.ScanLine(y)[x]; }

class ListWindows : public ::testing::Test, protected TWindowWorld {
protected:
    ListWindows()
    {
        test::FillBattlerDatabase(database);
        database.Vocabulary().SetTerm(95, "G");
        database.Vocabulary().SetTerm(128, "L");
        database.Vocabulary().SetTerm(129, "H");
        database.Vocabulary().SetTerm(130, "S");
        TLcfSkill& skills = database.Skills();
        for (int32_t id : kSubsetOne) skills.ByID(id).SkillType = 4;
        for (int32_t id : kSubsetTwo) skills.ByID(id).SkillType = 5;
        for (TLcfSkillItem& skill : skills) {
            // The cost is three times the ID, so skill 2 costs 6 and skill 3 costs 9, with the
            // hero's 7 SP falling between them.
            skill.SPCost = skill.ID * 3;
            skill.Description = "About skill " + std::to_string(skill.ID);
        }
        // The stored help text for the Sword then reads Sword, for and sale joined by the 0x01
        // half space that SetText puts in place of each space.
        for (TLcfItemItem& item : database.Items()) item.Description = item.Name + " for sale";
        // Commands 1 attack, 2 and 4 subsets, 3 skills.
        TLcfBattleCMD& commands = database.Battle().Commands;
        const int32_t kinds[] = {bcAttack, bcSkillSubset, bcSkill, bcSkillSubset};
        // Command IDs are i + 1, so IDs 2 and 4 are the subset commands; the skill cases below
        // expect ID 2 to show type 4 and ID 4 to show type 5.
        for (int32_t i = 0; i < 4; ++i) commands.Add(i + 1).CommandKind = kinds[i];

        // The windows read the actors and the party through these globals, so the globals must
        // point at the fixture's members before any window is set up.
        GamePlayer = &players;
        PartyInfo = &party;
        BattlerServices = {};
        BattlerServices.Inventory = &party;
        // The actors are reset and the party cleared, then the hero learns all five skills in ID
        // order, which is the order the full skill list shows.
        players.ResetAll();
        party.Clear();
        TLcfgPlayerItem& hero = players.ByID(1);
        hero.SetName("Alex");
        for (int32_t skill : {1, 2, 3, 4, 5}) hero.LearnSkill(skill);
        hero.SP = 7;
    }
    // Clears every global the constructor set, so no later test reaches members of a destroyed
    // fixture.
    ~ListWindows() override
    {
        GamePlayer = nullptr;
        PartyInfo = nullptr;
        BattlerServices = {};
    }

    // Puts the world into the battle scene with a layout and a small-window flag; tests that need
    // another scene set system.Scene after calling this.
    void Battle(int layout, bool small)
    {
        system.Scene = kSceneBattle;
        database.Battle().BattleLayout = layout;
        // The lambda captures the flag by value, so the hook stays valid after this call returns.
        WindowHooks.SmallWindows = [small] { return small; };
    }

    // The database the fixture fills; board is the 320 × 240 surface the golden tests draw onto.
    TDADIVEZIVTE database;
    TLcfgPlayer players;
    TLcfgPartyInfo party;
    TDuvizaBoard board{320, 240};
};

TEST_F(ListWindows, HelpTextKeepsSpacesAsHalfSpacesAndRedrawsOnlyWhenItChanges)
{
    TLcfHelpWindow help;
    help.SetUp(0, 0, 320, 32, false);
    struct TCase {
        std::string Text, Stored;
    } const cases[] = {
        {"a b", "a\x01" "b"},
        {"  x", "\x01\x01x"},
        // A double-byte character whose trail byte is 0x20 is copied whole; a trailing lead byte stays.
        {"\x83\x20 z", "\x83\x20\x01z"},
        {"q\x83", "q\x83"},
        {"", ""},
    };
    // Each case checks only the stored text: spaces become 0x01, and a two-byte character is never
    // split, even when its second byte equals a space.
    for (const TCase& c : cases) {
        help.SetText(c.Text);
        EXPECT_EQ(help.HelpText, c.Stored) << c.Text;
    }

    help.SetText("a b");
    // The surface is wiped after the first SetText, so a pixel in the text area that is still zero
    // after an identical SetText shows that no redraw happened.
    help.Surface.FillRect(help.Surface.BoundsRect(), 0);
    help.SetText("a b");
    EXPECT_EQ(PixelAt(help.Surface, 10, 12), 0) << "the same text again is not redrawn";
    help.SetText("a c");
    // Scans the area around the first letters and stops at the first non-zero pixel.
    bool drawn = false;
    for (int x = 8; x < 26 && !drawn; ++x)
        for (int y = 8; y < 24 && !drawn; ++y) drawn = PixelAt(help.Surface, x, y) != 0;
    EXPECT_TRUE(drawn) << "a new text is drawn at once";

    help.Hide();
    EXPECT_EQ(help.HelpText, "");
}

TEST_F(ListWindows, ItemWindowPlacement)
{
    struct TCase {
        int Scene, Layout;
        bool Small;
        TPlace Expected;
    } const cases[] = {
        {kSceneMenu, 0, false, {0, 32, 320, 208}},
        {kSceneBattle, 0, false, {0, 160, 320, 80}},
        {kSceneBattle, 1, true, {0, 172, 320, 68}},
        {kSceneBattle, 2, false, {0, 64, 320, 80}},
        {kSceneBattle, 2, true, {0, 76, 320, 68}},
    };
    // In the menu the list fills the space below the 32-high help window. In battle the box is 80
    // high, or 68 with small windows, which also moves its top down by 12 (160 to 172, 64 to 76).
    for (const TCase& c : cases) {
        Battle(c.Layout, c.Small);
        // This overrides the battle scene that Battle set, so the menu case runs in the menu scene
        // while still using Battle's small-window hook.
        system.Scene = static_cast<uint8_t>(c.Scene);
        TLcfItemWindow window;
        window.SetUp(c.Scene == kSceneMenu ? 0 : 1);
        EXPECT_EQ(Place(window), c.Expected) << c.Layout << c.Small;
        EXPECT_EQ(window.Columns, 2);
        EXPECT_EQ(Place(window.HelpWindow),
                  (TPlace{0, 0, 320, 32}));
        EXPECT_TRUE(window.CursorActive);
    }
}

TEST_F(ListWindows, ItemWindowListsThePartyInTheMenuAndTheActorsItemsInBattle)
{
    party.GainItem(test::kHelm, 3);
    party.GainItem(test::kSword, 12);
    system.Scene = kSceneMenu;
    TLcfItemWindow menu;
    menu.SetUp(0);
    EXPECT_EQ(menu.EntryCount, 2);
    EXPECT_EQ(menu.ItemCount, 2);
    // The cursor starts on the Sword even though the Helm was gained first.
    EXPECT_EQ(menu.ItemAtCursor(), test::kSword);
    EXPECT_EQ(menu.HelpWindow.HelpText, "Sword\x01" "for\x01sale");
    menu.SetCursor(1);
    // The help text is refreshed explicitly after the cursor moves, before the item under it is
    // read.
    menu.RefreshHelp();
    EXPECT_EQ(menu.ItemAtCursor(), test::kHelm);

    // An empty inventory: no entry under the cursor, no help.
    TLcfgPartyInfo empty;
    // A second window is built against an empty party; the filled party is restored afterwards so
    // the later steps read it again.
    PartyInfo = &empty;
    TLcfItemWindow none;
    none.SetUp(0);
    EXPECT_EQ(none.EntryCount, 0);
    EXPECT_EQ(none.ItemAtCursor(), 0);
    EXPECT_EQ(none.HelpWindow.HelpText, "");
    PartyInfo = &party;

    // In battle the actor's list: the inventory and nothing more here.
    Battle(0, false);
    // The actor's battle list is built before SetUp(1) reads it; only its count and first entry
    // are compared.
    players.ByID(1).BuildBattleItemList();
    TLcfItemWindow battle;
    battle.SetUp(1);
    EXPECT_EQ(battle.EntryCount, players.ByID(1).BattleItemCount());
    EXPECT_EQ(battle.ItemAtCursor(), players.ByID(1).BattleItemAt(0));

    // Hiding the list window also hides its help window.
    menu.Hide();
    EXPECT_FALSE(menu.HelpWindow.IsShowing());
}

TEST_F(ListWindows, SkillWindowInTheMenuAndInBattle)
{
    system.Scene = kSceneMenu;
    TLcfSkillWindow menu;
    // In the menu, actor 1 with command 0 lists all five learned skills, and the info line sits
    // between the help window and the list.
    menu.SetUp(1, 0);
    EXPECT_EQ(Place(menu), (TPlace{0, 64, 320, 176}));
    EXPECT_EQ(Place(menu.InfoWindow),
              (TPlace{0, 32, 320, 32}));
    EXPECT_FALSE(menu.SPWindow.IsShowing()) << "no SP box in the menu";
    EXPECT_EQ(menu.ItemCount, 5);
    EXPECT_FALSE(menu.SubsetMode);
    EXPECT_EQ(menu.HelpWindow.HelpText, "About\x01skill\x01" "1");

    struct TCase {
        int32_t Command;
        bool Subset;
        std::vector<int32_t> Shown;
    } const cases[] = {
        {3, false, {1, 2, 3, 4, 5}},
        {2, true, {1, 2}},  // the first subset command: type 4
        {4, true, {3, 5}},  // the second: type 5
        {99, false, {1, 2, 3, 4, 5}},
    };
    // An unknown command such as 99 falls back to the full list, the same as the plain skill
    // command 3.
    for (const TCase& c : cases) {
        Battle(1, false);
        TLcfSkillWindow window;
        window.SetUp(1, c.Command);
        EXPECT_EQ(window.SubsetMode, c.Subset) << c.Command;
        EXPECT_EQ(window.ItemCount, static_cast<int32_t>(c.Shown.size())) << c.Command;
        std::vector<int32_t> shown;
        for (int i = 0; i < window.ItemCount; ++i) shown.push_back(window.SkillAt(i));
        EXPECT_EQ(shown, c.Shown) << c.Command;
        // One index past the end yields 0 rather than a read beyond the list.
        EXPECT_EQ(window.SkillAt(window.ItemCount), 0);
        EXPECT_EQ(Place(window), (TPlace{0, 160, 320, 80}));
        EXPECT_FALSE(window.SPWindow.IsShowing()) << "the SP box belongs to layout 0";
    }
}

TEST_F(ListWindows, SelectSkillTakesThePositionInTheListShown)
{
    Battle(1, false);
    TLcfSkillWindow window;
    window.SetUp(1, 4);
    window.SelectSkill(5);
    EXPECT_EQ(window.Cursor, 1) << "skill 5 is second of its subset (fourth of the actor's list)";
    window.SelectSkill(1);
    EXPECT_EQ(window.Cursor, 1) << "a skill outside the subset leaves the cursor";

    // SetUp on the same window replaces the subset with the full list, where skill 4 sits at index
    // 3.
    window.SetUp(1, 3);
    window.SelectSkill(4);
    EXPECT_EQ(window.Cursor, 3);
    window.SelectSkill(8);
    EXPECT_EQ(window.Cursor, 3) << "a skill the actor lacks leaves the cursor";
}

TEST_F(ListWindows, SPBoxInBattleLayoutZero)
{
    struct TCase {
        bool Small;
        TPlace Expected;
    } const cases[] = {{false, {248, 136, 72, 32}}, {true, {260, 154, 60, 20}}};
    // Small windows shrink the SP box from 72 × 32 to 60 × 20 while it stays against the right
    // edge: 248 + 72 and 260 + 60 both reach 320.
    for (const TCase& c : cases) {
        Battle(0, c.Small);
        TLcfSkillWindow window;
        window.SetUp(1, 3);
        const TLcfWindow& sp = window.SPWindow;
        EXPECT_EQ(Place(sp), c.Expected) << c.Small;
        EXPECT_EQ(Place(window), (c.Small ? TPlace{0, 172, 320, 68} : TPlace{0, 160, 320, 80}));
        // Hiding the skill window hides the SP box and the help window along with it.
        window.Hide();
        EXPECT_FALSE(window.SPWindow.IsShowing());
        EXPECT_FALSE(window.HelpWindow.IsShowing());
    }
}

// ---- Reference pictures ----

class ListGolden : public ListWindows {
protected:
    // Fills the whole board with one non-zero colour so that the windows drawn on it stand out in
    // the reference pictures.
    ListGolden() { board.FillRect(board.BoundsRect(), 0x406080); }
};

TEST_F(ListGolden, GoldWindow)
{
    party.Gold = 123456;
    // The gold window reads its amount through this hook, which returns the party's 123456.
    MessageHooks.PartyGold = [this] { return party.Gold; };
    TLcfGoldWindow gold;
    gold.Open(232, 0, 88, 32, true);
    gold.Draw(board);
    // While the window is still opening, a point inside its content sheet stays zero after the
    // first draw.
    EXPECT_EQ(PixelAt(gold.ContentSheet, 88 - 50 + 2, 12), 0) << "nothing while opening";
    while (!gold.IsOpen()) gold.Update();
    gold.Draw(board);
    // The same window is reopened at another place with false and is drawn after a single Update;
    // the board keeps the earlier draw, so the picture holds both.
    gold.Open(0, 100, 160, 32, false);
    gold.Update();
    gold.Draw(board);
    EXPECT_TRUE(test::MatchesGolden("window_gold", board.Pixels(), 320, 240));
}

TEST_F(ListGolden, MenuItemWindow)
{
    party.GainItem(test::kHelm, 3);
    party.GainItem(test::kSword, 12);
    party.GainItem(test::kMail, 99);
    system.Scene = kSceneMenu;
    TLcfItemWindow window;
    window.SetUp(0);
    // One Update runs before Draw, as in every golden test here.
    window.Update();
    window.Draw(board);
    EXPECT_TRUE(test::MatchesGolden("window_items_menu", board.Pixels(), 320, 240));
}

TEST_F(ListGolden, MenuSkillWindowWithTheInfoLine)
{
    system.Scene = kSceneMenu;
    TLcfSkillWindow window;
    window.SetUp(1, 0);
    // Skill 4 is the fourth entry of the full list, so the picture shows the cursor and info line
    // on it.
    window.SelectSkill(4);
    window.Update();
    window.Draw(board);
    EXPECT_TRUE(test::MatchesGolden("window_skills_menu", board.Pixels(), 320, 240));
}

TEST_F(ListGolden, BattleSkillWindowWithTheSPBox)
{
    Battle(0, false);
    TLcfSkillWindow window;
    window.SetUp(1, 4);
    // One frame with right repeated moves the cursor before drawing; Repeated is then cleared so
    // no later update sees the input.
    input.Repeated = kRight;
    window.Update();
    input.Repeated = 0;
    window.Draw(board);
    EXPECT_TRUE(test::MatchesGolden("window_skills_battle", board.Pixels(), 320, 240));
}

}  // namespace
}  // namespace lumina
