// The main menu in the player, headless with scripted keys on a party of three: Escape on the field opens
// it; equipment, the item list, the status view, a row change, a new order and the battle-wait toggle are
// used; cancel closes it. The dump after each step shows the mode, the cursors and the results.
#include "data/LD_Map.h"
#include "support/data/MapBuilder.h"
#include "support/golden/Golden.h"
#include "support/interpreter/ScriptWriter.h"
#include "support/menu/MenuGame.h"
#include "support/process/Subprocess.h"
#include "support/process/TempDir.h"
#include "support/title/TitleFrames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumina {
namespace {

using namespace test;
using testing::HasSubstr;

// Frames between two keys: longer than any fade of the menu or the field.
constexpr int kStepFrames = 30;
// Where in its step the state is taken: after the key's fades, before the next key.
constexpr int kSettleFrames = 25;

struct TStep {
    const char* Key;  // empty: no key
    const char* Shot = nullptr;  // a golden picture of the screen after the step
};

class MenuRun : public testing::Test {
protected:
    void SetUp() override { WriteMenuGame(game.Path()); }

    // New game from the title; then step k's key is held for one frame, kStepFrames apart; the state after
    // every step is kept.
    void Play(const std::vector<TStep>& steps)
    {
        const int press = FirstCommandFrame({});
        const int field = NewGameEnd(press) + 1 + FadeFrames(3);
        std::string script = std::to_string(press) + ": Return\n" + std::to_string(press + 1) + ":\n";
        std::vector<std::string> args{LUMINA_BINARY, "--headless", "--seed", "5"};
        for (size_t k = 0; k < steps.size(); ++k) {
            const int at = field + kStepFrames * static_cast<int>(k + 1);
            script += std::to_string(at) + ": " + steps[k].Key + "\n" + std::to_string(at + 1) + ":\n";
            const std::string frame = std::to_string(at + kSettleFrames);
            args.insert(args.end(), {"--dump-state", frame + ":" + home.File("step" + std::to_string(k) + ".json")});
            if (steps[k].Shot) args.insert(args.end(), {"--screenshot", frame + ":" + home.File(std::string(steps[k].Shot) + ".png")});
        }
        const int end = field + kStepFrames * static_cast<int>(steps.size() + 1);
        args.insert(args.end(), {"--frames", std::to_string(end), "--input", home.Write("keys.txt", script), game.Path()});
        const auto run = RunProcess(args, PrivateHome(home.Path()));
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        for (size_t k = 0; k < steps.size(); ++k) states.push_back(ReadText(home.File("step" + std::to_string(k) + ".json")));
    }

    TTempDir home, game;
    std::vector<std::string> states;
};

TEST_F(MenuRun, EquipmentItemsStatusRowOrderAndWaitChangeTheGameAndCancelCloses)
{
    Play({
        {"Escape", "menu_main"},  // 0: the menu opens on the first command
        {"Down"}, {"Down"},        // 1, 2: equipment
        {"Return"},                // 3: choose a member
        {"Return"},                // 4: Alma's equipment, slot box
        {"Return"},                // 5: the list of the weapon slot (only "take off")
        {"Return"},                // 6: the sword comes off
        {"Escape"},                // 7: back to the main screen
        {"Up"}, {"Up"},            // 8, 9
        {"Return", "menu_items"},  // 10: the item list holds the sword
        {"Escape"},                // 11
        {"Down"}, {"Down"}, {"Down"}, {"Down"},  // 12-15: status
        {"Return"},                // 16
        {"Return", "menu_status"}, // 17: Alma's status view
        {"Escape"},                // 18
        {"Down"}, {"Return"}, {"Return"},  // 19-21: Alma to the back row
        {"Down"}, {"Return"},      // 22, 23: the order screen
        {"Down"}, {"Down"}, {"Return"},    // 24-26: Cora first
        {"Up"}, {"Return"},        // 27, 28: Bruno
        {"Up"}, {"Return"},        // 29, 30: Alma; the confirmation opens
        {"Return"},                // 31: confirmed
        {"Down"}, {"Return"},      // 32, 33: battle wait toggled
        {"Escape"},                // 34: the menu closes
    });
    ASSERT_EQ(states.size(), 35u);
    EXPECT_THAT(states[0], HasSubstr(R"("scene":1,)"));
    EXPECT_THAT(states[0], HasSubstr(R"("menu":{"mode":0,"active":"command","command_cursor":0,"status_cursor":null,)"));
    EXPECT_THAT(states[3], HasSubstr(R"("active":"status","command_cursor":2,"status_cursor":0,)"));
    EXPECT_THAT(states[4], HasSubstr(R"("mode":6,"active":"equip_slot",)"));
    EXPECT_THAT(states[4], HasSubstr(R"("equip":{"actor":1,"slot":0,"list_active":false,"list_cursor":null,"preview":null})"));
    // The only row takes the sword off: the preview without it.
    EXPECT_THAT(states[5], HasSubstr(R"("equip":{"actor":1,"slot":0,"list_active":true,"list_cursor":0,"preview":[15,10,10,10]})"));
    EXPECT_THAT(states[6], HasSubstr(R"("list_active":false)"));
    EXPECT_THAT(states[6], HasSubstr(R"("items":{"2":1})"));
    EXPECT_THAT(states[7], HasSubstr(R"("mode":0,"active":"command","command_cursor":2,)"));
    EXPECT_THAT(states[10], HasSubstr(R"("mode":1,"active":"item",)"));
    EXPECT_THAT(states[10], HasSubstr(R"("item_cursor":0,"item_top_row":0,)"));
    EXPECT_THAT(states[17], HasSubstr(R"("mode":8,"active":"status_view",)"));
    EXPECT_THAT(states[17], HasSubstr(R"("status_actor":1,)"));
    EXPECT_THAT(states[21], HasSubstr(R"("mode":0,"active":"command","command_cursor":5,)"));
    EXPECT_THAT(states[23], HasSubstr(R"("mode":9,"active":"order",)"));
    EXPECT_THAT(states[26], HasSubstr(R"("order":{"new_order":[3],"placed":1,"confirm_cursor":null})"));
    EXPECT_THAT(states[30], HasSubstr(R"("active":"order_confirm",)"));
    EXPECT_THAT(states[30], HasSubstr(R"("order":{"new_order":[3,2,1],"placed":3,"confirm_cursor":0})"));
    EXPECT_THAT(states[30], HasSubstr(R"("members":[1,2,3])"));
    EXPECT_THAT(states[31], HasSubstr(R"("mode":0,)"));
    EXPECT_THAT(states[31], HasSubstr(R"("members":[3,2,1])"));
    EXPECT_THAT(states[33], HasSubstr(R"("command_cursor":7,)"));
    // The menu is gone and the field is back; what the menu changed stays.
    const std::string& closed = states[34];
    EXPECT_THAT(closed, HasSubstr(R"("scene":0,)"));
    EXPECT_THAT(closed, HasSubstr(R"("menu":null)"));
    EXPECT_THAT(closed, HasSubstr(R"("members":[3,2,1])"));
    EXPECT_THAT(closed, HasSubstr(R"("battle_wait":true)"));
    EXPECT_THAT(closed, HasSubstr(R"("id":1,"name":"Alma",)"));
    EXPECT_THAT(closed, HasSubstr(R"("attack":15,"defense":10,"spirit":10,"agility":10,"states":[],"equipment":[0,0,0,0,0],"skills":[],"row":1})"));
    EXPECT_THAT(closed, HasSubstr(R"("name":"Bruno",)"));
    for (const char* name : {"menu_main", "menu_items", "menu_status"})
        EXPECT_TRUE(PngMatchesGolden(name, home.File(std::string(name) + ".png"))) << name;
}

// An automatic event turns switch 1 on and opens the menu with its command; its second page (switch 1)
// is empty, so after the menu the field goes on.
TEST_F(MenuRun, AnEventOpensTheMenuWithItsCommand)
{
    TLcfMap map;
    TLcfEventItem& event = map.MapEvents.Add(1);
    event.X = 2;
    event.Y = 2;
    TLcfEventPageItem& opener = event.Pages.Add(1);
    opener.Trigger = 3;
    opener.Script = TScriptWriter().Switch(1, true).Add(11950).Finish();
    TLcfEventPageItem& idle = event.Pages.Add(2);
    idle.Condition.ConditionFlags = ecSwitchA;
    idle.Condition.SwitchAID = 1;
    WriteMap(game.Path(), 1, map);
    Play({{""}, {"Escape"}});
    EXPECT_THAT(states[0], HasSubstr(R"("scene":1,)"));
    EXPECT_THAT(states[0], HasSubstr(R"("menu":{"mode":0,"active":"command",)"));
    EXPECT_THAT(states[1], HasSubstr(R"("scene":0,)"));
    EXPECT_THAT(states[1], HasSubstr(R"("switches":[true])"));
    EXPECT_THAT(states[1], HasSubstr(R"("menu":null)"));
}

}  // namespace
}  // namespace lumina
