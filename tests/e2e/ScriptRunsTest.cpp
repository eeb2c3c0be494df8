// Event scripts run by the real player, headless with scripted keys, on one small game: a parallel common
// event counting frames, an automatic event that branches, loops, jumps, calls three deep, waits and reads
// a key, an action-key event, F10 in test play, and broken scripts that end the run with where they broke.
#include "data/LD_CmnEvent.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "support/data/DatabaseBuilder.h"
#include "support/data/MapBuilder.h"
#include "support/interpreter/ScriptWriter.h"
#include "support/process/Subprocess.h"
#include "support/process/TempDir.h"
#include "support/title/TitleFrames.h"
#include "support/title/TitleGame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lumina {
namespace {

using namespace test;

// Variables the scripts write.
constexpr int kFrames = 1;       // parallel common event 1: one more every frame
constexpr int kBranch = 2;       // 1 when the else body ran
constexpr int kDigits = 3;       // common events 2, 3 and 4 append their digit
constexpr int kLoops = 4;        // loop passes before the break
constexpr int kSkipped = 5;      // only written by the line the jump passes over
constexpr int kBeforeWait = 6;   // the frame count before the wait of one second
constexpr int kAfterWait = 7;    // and after it
constexpr int kKey = 9;          // the key input's variable
constexpr int kAction = 11;      // the sign: 1 started by the action key, 2 called
constexpr int kStarts = 12;      // starts of the automatic event
constexpr int kTicks = 13;       // the parallel map event: one more every ten seconds

// What the automatic event does instead of its script: broken scripts, changing the system settings, or
// playing a movie (the game's "Clip", then a missing one).
enum class TBroken { None, SelfCall, NoEndLine, NegativeIndent, Settings, Movie, MissingMovie };

// Events: 1 the automatic event at (1, 1), 2 the sign at (7, 5), 3 a parallel event at (15, 10). The hero starts at (5, 5) facing down.
void WriteScriptGame(const std::string& dir, TBroken broken = TBroken::None)
{
    TDatabaseBuilder database = TitleDatabase();
    TLcfChipSetItem& tiles = database.Database().ChipSets().Add(1);
    tiles.LowerFlags.fill(15);
    tiles.UpperFlags.fill(15);
    TLcfCommonEvent& common = database.Database().CommonEvents();
    TLcfCommonEventItem& counter = common.Add(1);
    counter.Trigger = ctParallel;
    counter.Script = TScriptWriter().Var(kFrames, 1, 1).Finish();
    // 2 calls 3 calls 4, which waits for the decision key.
    common.Add(2).Script = TScriptWriter().Var(kDigits, 3, 10).Var(kDigits, 1, 2).CallCommon(3).Finish();
    common.Add(3).Script = TScriptWriter().Var(kDigits, 3, 10).Var(kDigits, 1, 3).Add(1005, {4}).Finish();
    common.Add(4).Script =
        TScriptWriter().Var(kDigits, 3, 10).Var(kDigits, 1, 4).Add(11610, {kKey, 1, 0, 1, 0}).Finish();
    common.Add(5).Script = TScriptWriter().CallCommon(5).Finish();
    WriteTitleGame(dir, database);

    WriteMapTree(dir, *OneMapTree(5, 5));

    const std::unique_ptr<TLcfMap> mapFile = FilledMap(20, 15, 5000, 10000);
    TLcfMap& map = *mapFile;
    TLcfEventItem& automatic = map.MapEvents.Add(1);
    automatic.X = automatic.Y = 1;
    TLcfEventPageItem& page = automatic.Pages.Add(1);
    page.Trigger = 3;
    TScriptWriter w;
    w.Var(kStarts, 1, 1);
    w.If({0, 10, 0}).Var(kBranch, 0, 99).Else().Var(kBranch, 0, 1).EndIf();
    w.Loop().Var(kLoops, 1, 1).If({1, kLoops, 0, 3, 1}).Break().EndIf().EndLoop();
    w.Jump(1).Var(kSkipped, 0, 99).Label(1);
    w.Add(10220, {0, kBeforeWait, kBeforeWait, 0, 1, kFrames});
    w.Wait(10);
    w.Add(10220, {0, kAfterWait, kAfterWait, 0, 1, kFrames});
    w.CallCommon(2);
    w.Add(12330, {1, 2, 1});  // the sign's page, not by the action key
    w.Add(12320);
    switch (broken) {
    case TBroken::None:
        page.Script = w.Finish();
        break;
    case TBroken::SelfCall:
        page.Script = TScriptWriter().CallCommon(5).Finish();
        break;
    case TBroken::NoEndLine:
        page.Script = TLcfEventScriptList{};
        page.Script.Add(10220, 0, {}, std::vector<int32_t>{0, kStarts, kStarts, 1, 0, 1});
        break;
    case TBroken::Settings:
        page.Script = TScriptWriter()
                          .Add(10660, {6, 0, 90, 100, 50}, "Lost")
                          .Add(10670, {3, 80, 100, 50}, "Bonk")
                          .Add(10690, {1, 9})
                          .Add(11810, {0, 1, 2, 3, 0, 0})
                          .Add(11830, {1, 4, 4, 1, 7})
                          .Add(11820, {0})
                          .Add(11930, {0})
                          .Add(11530)
                          .Add(12320)
                          .Finish();
        break;
    case TBroken::NegativeIndent:
        page.Script = TScriptWriter().Var(kStarts, 1, 1).AddAt(12010, -1, {0, 1, 0}).Finish();
        break;
    case TBroken::Movie:
        page.Script = TScriptWriter().Add(11560, {0, 10, 20, 64, 48}, "Clip").Var(kStarts, 0, 7).Add(12320).Finish();
        break;
    case TBroken::MissingMovie:
        page.Script = TScriptWriter().Add(11560, {0, 10, 20, 64, 48}, "Gone").Var(kStarts, 0, 7).Finish();
        break;
    }

    TLcfEventItem& sign = map.MapEvents.Add(2);
    sign.X = 7;
    sign.Y = 5;
    TLcfEventPageItem& signPage = sign.Pages.Add(1);
    signPage.Layer = 1;
    signPage.Script = TScriptWriter().If({8}).Var(kAction, 0, 1).Else().Var(kAction, 0, 2).EndIf().Finish();
    TLcfEventItem& clock = map.MapEvents.Add(3);
    clock.X = 15;
    clock.Y = 10;
    TLcfEventPageItem& clockPage = clock.Pages.Add(1);
    clockPage.Trigger = 4;
    clockPage.Script = TScriptWriter().Var(kTicks, 1, 1).Wait(100).Finish();
    WriteMap(dir, 1, map);
}

// The values of the dump's "variables" array, index 0 = variable 1.
std::vector<long> Variables(const std::string& dump)
{
    std::vector<long> values;
    const size_t at = dump.find("\"variables\":[");
    if (at == std::string::npos) return values;
    const char* p = dump.c_str() + at + 13;
    while (*p && *p != ']') {
        char* end = nullptr;
        values.push_back(std::strtol(p, &end, 10));
        p = *end == ',' ? end + 1 : end;
    }
    return values;
}

long Var(const std::vector<long>& values, int n)
{
    return n >= 1 && static_cast<size_t>(n) <= values.size() ? values[static_cast<size_t>(n) - 1] : 0;
}

// The automatic event has run to its end once: no script runs, the calls appended their digits, the sign's
// page ran as a call, the key variable holds `key`, and the erased event did not start again.
void ExpectEventDone(const std::string& dump, long key)
{
    EXPECT_THAT(dump, testing::HasSubstr(R"("interpreter":{"running":false,)"));
    const std::vector<long> v = Variables(dump);
    EXPECT_EQ(Var(v, kKey), key);
    EXPECT_EQ(Var(v, kDigits), 234);
    EXPECT_EQ(Var(v, kAction), 2);
    EXPECT_EQ(Var(v, kStarts), 1);
}

class ScriptRuns : public testing::Test {
protected:
    // The first frame of the field after its fade-in, in test play (no logo).
    static int Field()
    {
        const int press = FirstCommandFrame({.Logo = false});
        return NewGameEnd(press) + 1 + FadeFrames(3);
    }

    // A new game in test play; each key is held from its offset (from Field()) for `frames` frames; the
    // state is dumped at each of `dumps` (offsets); the run ends after the last one.
    TProcessResult Play(const std::vector<std::pair<int, const char*>>& keys, const std::vector<int>& dumps,
                        int frames = 1)
    {
        const int press = FirstCommandFrame({.Logo = false});
        std::string script = std::to_string(press) + ": Return\n" + std::to_string(press + 1) + ":\n";
        for (const auto& [offset, key] : keys)
            script += std::to_string(Field() + offset) + ": " + key + "\n" + std::to_string(Field() + offset + frames) +
                      ":\n";
        std::vector<std::string> args{LUMINA_BINARY, "--headless", "--seed", "3", "--test-play", "--input",
                                      home.Write("keys.txt", script)};
        int last = 0;
        for (int at : dumps) {
            args.push_back("--dump-state");
            args.push_back(std::to_string(Field() + at) + ":" + home.File("state" + std::to_string(at) + ".json"));
            last = std::max(last, at);
        }
        args.push_back("--frames");
        args.push_back(std::to_string(Field() + last));
        args.push_back(game.Path());
        return RunProcess(args, PrivateHome(home.Path()));
    }
    std::string Dump(int at) { return ReadText(home.File("state" + std::to_string(at) + ".json")); }

    TTempDir home, game;
};

TEST_F(ScriptRuns, TheAutomaticEventRunsItsBlocksWaitsASecondReadsAKeyAndErasesItself)
{
    WriteScriptGame(game.Path());
    // The wait runs from the field's first frame; the key is pressed at 80 while common event 4 waits.
    const TProcessResult run = Play({{80, "Return"}, {100, "Right"}, {120, "Return"}}, {20, 30, 70, 90, 160});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;

    // Waiting one second: the frames left fall frame by frame.
    const std::string early = Dump(20), later = Dump(30);
    for (const std::string* d : {&early, &later})
        EXPECT_THAT(*d, testing::HasSubstr(R"("interpreter":{"running":true,"frames":[{"event":1,"line":)"));
    EXPECT_THAT(early, testing::HasSubstr(R"("wait":"frames","wait_frames":)"));
    const auto waitFrames = [](const std::string& d) {
        const size_t at = d.find(R"("wait_frames":)");
        return at == std::string::npos ? -1L : std::strtol(d.c_str() + at + 14, nullptr, 10);
    };
    EXPECT_GT(waitFrames(early), 0);
    EXPECT_EQ(waitFrames(early) - waitFrames(later), 10);
    EXPECT_EQ(Var(Variables(later), kAfterWait), 0);
    // The parallel map event waits in its own interpreter, after its first line.
    EXPECT_THAT(later, testing::HasSubstr(R"("interpreter":{"running":true,"line":2}})"));
    EXPECT_EQ(Var(Variables(later), kTicks), 1);

    // Waiting for the key four frames deep, after the branch, the loop, the jump and the second.
    const std::string waiting = Dump(70);
    EXPECT_THAT(waiting, testing::HasSubstr(R"("wait":"key")"));
    EXPECT_THAT(waiting, testing::HasSubstr(R"("frames":[{"event":1,"line":)"));
    EXPECT_THAT(waiting, testing::HasSubstr(R"({"event":0,"line":3,"action":false},)"
                                            R"({"event":0,"line":3,"action":false},)"
                                            R"({"event":0,"line":3,"action":false}],"wait":"key")"));
    const std::vector<long> v = Variables(waiting);
    EXPECT_EQ(Var(v, kBranch), 1);
    EXPECT_EQ(Var(v, kLoops), 3);
    EXPECT_EQ(Var(v, kSkipped), 0);
    EXPECT_EQ(Var(v, kAfterWait) - Var(v, kBeforeWait), 60);
    EXPECT_EQ(Var(v, kDigits), 234);
    EXPECT_EQ(Var(v, kKey), 0);
    EXPECT_GE(Var(v, kFrames), 70);

    // The decision key ends the wait; the sign's page runs as a call, then the event erases itself and
    // does not start again.
    const std::string done = Dump(90);
    ExpectEventDone(done, 5);
    const std::vector<long> after = Variables(done);

    // One step right and the decision key: the sign knows it was started by the action key.
    const std::string signed_ = Dump(160);
    EXPECT_THAT(signed_, testing::HasSubstr(R"("hero":{"x":6,"y":5,)"));
    const std::vector<long> last = Variables(signed_);
    EXPECT_EQ(Var(last, kAction), 1);
    EXPECT_EQ(Var(last, kStarts), 1);
    // The counter ran on every frame of the field, whatever the map interpreter did.
    EXPECT_EQ(Var(last, kFrames) - Var(after, kFrames), 70);
}

TEST_F(ScriptRuns, F10HeldTwoFramesInTestPlayEndsTheTwoTopFrames)
{
    WriteScriptGame(game.Path());
    const TProcessResult run = Play({{80, "F10"}}, {90}, 2);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    // Common events 4 and 3 ended without a key; 2 ended on its own, then the event went on to its end.
    ExpectEventDone(Dump(90), 0);
}

TEST_F(ScriptRuns, ChangedSystemSettingsShowInTheDump)
{
    WriteScriptGame(game.Path(), TBroken::Settings);
    const TProcessResult run = Play({}, {10});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::string state = Dump(10);
    EXPECT_THAT(state, testing::HasSubstr(R"("system":{"teleport_allowed":false,"escape_allowed":true,)"
                                          R"("save_allowed":false,"menu_allowed":true,"music_overrides":)"
                                          R"([null,null,null,null,null,null,null,)"
                                          R"({"name":"Lost","fade_in":0,"volume":90,"tempo":100,"balance":50}],)"
                                          R"("sound_overrides":[null,null,null,)"
                                          R"({"name":"Bonk","volume":80,"tempo":100,"balance":50},)"));
    EXPECT_THAT(state, testing::HasSubstr(R"("transition_overrides":[null,9,null,null,null,null],)"
                                          R"("system_graphic":null,)"));
    EXPECT_THAT(state, testing::HasSubstr(R"("teleports":[{"map":1,"x":4,"y":4,"switch":7},{"map":1,"x":2,"y":3,"switch":0}])"));
}

TEST_F(ScriptRuns, BrokenScriptsEndTheRunWithTheirMessageAndWhere)
{
    struct TCase {
        TBroken Broken;
        const char* Message;
    };
    const TCase cases[] = {
        {TBroken::SelfCall, "La chiamata dell'azione eccede il limite.\nin common event 5, line index 0"},
        {TBroken::NoEndLine, "script line index out of range\nin map event 1, page 1, line index 1"},
        {TBroken::NegativeIndent, "Script line indent -1 outside 0..4096\nin map event 1, page 1, line index 1"},
        {TBroken::MissingMovie, "Errore DirectShow (No such file or directory)\nin map event 1, page 1, line index 0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Message);
        WriteScriptGame(game.Path(), c.Broken);
        const TProcessResult run = Play({}, {10});
        EXPECT_NE(run.ExitCode, 0);
        EXPECT_LT(run.ExitCode, 128);  // an error, not a signal
        EXPECT_THAT(run.Err, testing::HasSubstr(c.Message));
    }
}

TEST_F(ScriptRuns, AMoviePlaysToItsEndAndTheScriptGoesOn)
{
    WriteScriptGame(game.Path(), TBroken::Movie);
    if (!HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
    const std::string clip = game.File("Movie/Clip.avi");
    const TProcessResult made =
        RunProcess({"ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                    "testsrc=size=64x48:rate=10:duration=0.3", "-threads", "1", "-fflags", "+bitexact", "-flags",
                    "+bitexact", "-c:v", "mpeg4", "-y", clip});
    if (made.ExitCode != 0) GTEST_SKIP() << "ffmpeg cannot make the movie";
    const TProcessResult run = Play({}, {60});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::string dump = Dump(60);
    EXPECT_THAT(dump, testing::HasSubstr(R"("interpreter":{"running":false,)"));
    EXPECT_EQ(Var(Variables(dump), kStarts), 7);
}

}  // namespace
}  // namespace lumina
