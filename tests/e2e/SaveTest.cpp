// Saving and loading in the real player, headless with scripted keys: a save point opens the save
// screen, the game is saved into slot 3, and a second run continues from the title and loads it.
#include "support/golden/Golden.h"
#include "support/interpreter/ScriptWriter.h"
#include "support/process/Subprocess.h"
#include "support/process/TempDir.h"
#include "support/save/SaveGame.h"
#include "support/title/TitleFrames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace lumina {
namespace {

using namespace test;
using testing::HasSubstr;

std::string KeyLine(int frame, const std::string& keys = "") { return std::to_string(frame) + ": " + keys + "\n"; }
std::string Tap(int frame, const std::string& key) { return KeyLine(frame, key) + KeyLine(frame + 1); }

// The value of `key` at the top level of a dump (an object, array or scalar), as text; empty when absent.
std::string Field(const std::string& json, const std::string& key)
{
    const std::string needle = "\"" + key + "\":";
    size_t at = std::string::npos;
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (depth == 1 && json.compare(i, needle.size(), needle) == 0) {
            at = i + needle.size();
            break;
        }
        if (c == '"') inString = true;
        else if (c == '{' || c == '[') ++depth;
        else if (c == '}' || c == ']') --depth;
    }
    if (at == std::string::npos) return {};
    depth = 0;
    inString = false;
    for (size_t i = at; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '{' || c == '[') ++depth;
        else if (c == '}' || c == ']') {
            if (depth == 0) return json.substr(at, i - at);
            --depth;
        } else if (c == ',' && depth == 0) {
            return json.substr(at, i - at);
        }
    }
    return json.substr(at);
}

// The save point: variable 1 := 5, the hero to (8, 3), the save screen, then variable 1 + 10 and switch
// 2 on, so that a load resumes the script where the save left it.
TLcfEventScriptList SavePointScript()
{
    return TScriptWriter().Var(1, 0, 5).Add(10810, {1, 8, 3}).Add(11910).Var(1, 1, 10).Switch(2, true).Finish();
}

class SaveRoundTrip : public testing::Test {
protected:
    void SetUp() override { WriteSaveGame(game.Path(), SavePointScript()); }

    TProcessResult Run(const std::string& keys, int frames, const std::vector<std::string>& outputs)
    {
        std::vector<std::string> args{LUMINA_BINARY, "--headless", "--seed", "7", "--input", out.Write("keys.txt", keys),
                                      "--frames", std::to_string(frames)};
        args.insert(args.end(), outputs.begin(), outputs.end());
        args.push_back(game.Path());
        return RunProcess(args, PrivateHome(home.Path()));
    }
    std::string DumpAt(int frame, const std::string& name)
    {
        return "--dump-state=" + std::to_string(frame) + ":" + out.File(name);
    }
    std::string ShotAt(int frame, const std::string& name)
    {
        return "--screenshot=" + std::to_string(frame) + ":" + out.File(name);
    }
    std::string Read(const std::string& name) { return ReadText(out.File(name)); }

    TTempDir home, game, out;
};

TEST_F(SaveRoundTrip, ASaveIntoSlot3IsContinuedFromTheTitleAndLoadsTheSameGame)
{
    // First run: new game, the action key on the save point, two slots down, save.
    const int press = FirstCommandFrame({});
    const int field = NewGameEnd(press) + 1 + FadeFrames(3);
    // The teleport's transitions, the field's fade-out and the list's fade-in take 88 frames after the key;
    // the arrows show while the list's blink counter div 20 is even (it is 1 at the end of frame 88).
    const int shown = field + 130, listed = field + 140, down1 = field + 150, down2 = field + 160, save = field + 170,
              after = field + 260;
    const auto first = Run(Tap(press, "Return") + Tap(field + 5, "Z") + Tap(down1, "Down") + Tap(down2, "Down") +
                               Tap(save, "Z"),
                           after, {DumpAt(listed, "list.json"), ShotAt(shown, "save.png"), DumpAt(save - 1, "chosen.json"),
                                   DumpAt(after, "saved.json")});
    ASSERT_EQ(first.ExitCode, 0) << first.Err;
    EXPECT_THAT(Read("list.json"), HasSubstr(R"("scene":5,)"));
    EXPECT_THAT(Read("list.json"),
                HasSubstr(R"("save_scene":{"save_mode":true,"from_menu":false,"cursor_slot":1,"top_slot":1})"));
    EXPECT_THAT(Read("chosen.json"), HasSubstr(R"("cursor_slot":3,"top_slot":1})"));
    EXPECT_TRUE(PngMatchesGolden("save_screen", out.File("save.png")));
    const std::string saved = Read("saved.json");
    EXPECT_THAT(saved, HasSubstr(R"("scene":0,)"));
    EXPECT_EQ(Field(saved, "save"), R"({"game_save_count":1,"last_save_slot":3})");
    EXPECT_EQ(Field(saved, "variables"), "[15]");  // the script ran on after saving
    EXPECT_THAT(Field(saved, "map"), HasSubstr(R"("x":8,"y":3,)"));
    EXPECT_TRUE(std::filesystem::is_regular_file(game.File("Save03.lsd")));
    EXPECT_FALSE(std::filesystem::exists(game.File("Save01.lsd")));

    // Second run: continue, the list opens on slot 3, load.
    const int a = FirstCommandFrame({});
    const int list = a + 30, load = a + 40, end = a + 220;
    const auto second = Run(Tap(a, "Down") + Tap(a + 1, "Z") + Tap(load, "Z"), end,
                            {DumpAt(a - 1, "title.json"), DumpAt(list, "load_list.json"), ShotAt(list, "load.png"),
                             DumpAt(end, "loaded.json")});
    ASSERT_EQ(second.ExitCode, 0) << second.Err;
    EXPECT_THAT(Read("title.json"), HasSubstr(R"("title":{"continue_enabled":true,"cursor":0})"));
    EXPECT_THAT(Read("load_list.json"), HasSubstr(R"("scene":5,)"));
    EXPECT_THAT(Read("load_list.json"),
                HasSubstr(R"("save_scene":{"save_mode":false,"from_menu":false,"cursor_slot":3,"top_slot":1})"));
    EXPECT_TRUE(PngMatchesGolden("save_load_faces", out.File("load.png")));
    const std::string loaded = Read("loaded.json");
    EXPECT_THAT(loaded, HasSubstr(R"("scene":0,)"));
    for (const char* key : {"map", "switches", "variables", "party", "actors", "save", "teleports"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(Field(saved, key).empty());
        EXPECT_EQ(Field(loaded, key), Field(saved, key));
    }
}

TEST_F(SaveRoundTrip, CancellingTheLoadListReturnsToTheTitleOnContinue)
{
    // A save file first, written by the save point of a first run.
    const int press = FirstCommandFrame({});
    const int field = NewGameEnd(press) + 1 + FadeFrames(3);
    ASSERT_EQ(Run(Tap(press, "Return") + Tap(field + 5, "Z") + Tap(field + 120, "Z"), field + 150, {}).ExitCode, 0);
    ASSERT_TRUE(std::filesystem::is_regular_file(game.File("Save01.lsd")));

    const int a = FirstCommandFrame({});
    const int cancel = a + 40, back = cancel + 2 * FadeFrames(20) + 10;
    const auto r = Run(Tap(a, "Down") + Tap(a + 1, "Z") + Tap(cancel, "X"), back,
                       {DumpAt(cancel - 1, "list.json"), DumpAt(back, "title.json")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_THAT(Read("list.json"), HasSubstr(R"("cursor_slot":1,"top_slot":1})"));
    // The title again without its slow fade-in, the cursor on continue.
    EXPECT_THAT(Read("title.json"), HasSubstr(R"("scene":6,)"));
    EXPECT_THAT(Read("title.json"), HasSubstr(R"("title":{"continue_enabled":true,"cursor":1})"));
}


}  // namespace
}  // namespace lumina
