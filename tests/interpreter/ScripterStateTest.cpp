// Saved interpreters: frames and fields byte for byte, resuming in a fresh world, the map-revision rule,
// key variables above 255, checks of loaded frames; the owning state object, the factory and the dump.
#include "interpreter/ScripterFixture.h"

#include "data/StreamUtils.h"

#include <memory>
#include <vector>

namespace lumina::test {
namespace {

// Serializes any catalog object, so records can be compared byte for byte.
std::vector<uint8_t> Bytes(const TCatalogObject& object) { return object.SaveToBytes(); }

// Reads a record back from bytes through a memory stream.
template <class T>
void LoadBytes(T& target, const std::vector<uint8_t>& bytes)
{
    TMemoryStream stream(bytes);
    target.LoadFromStream(stream);
}

// Map event 1 calls common event 1, which calls 2, which enters two branches and waits for a timed key
// into variable 300.
TScriptWriter DeepEvent(TTestScripterWorld& world)
{
    // c1 is common event 1 and c2 is common event 2. When all three frames finish, variables 2, 1
    // and 3 are set in that order.
    TScriptWriter c1, c2;
    c1.CallCommon(2).Var(1, 1, 1);
    c2.If({0, 1, 1}).If({0, 2, 1});
    // This is the timed key input storing into variable 300. It is followed by setting variable 2
    // to 22.
    c2.Add(11610, {300, 1, 1, 1, 0, 0, 0, 301, 1}).Var(2, 0, 22);
    c2.EndIf().EndIf();
    world.AddCommonEvent(1, c1.Finish());
    world.AddCommonEvent(2, c2.Finish());
    TScriptWriter w;
    w.CallCommon(1).Var(3, 0, 33);
    return w;
}

// After four frames the stack holds map event 1, common event 1 and common event 2. The loaded
// copy must re-save to the same bytes. The key counter is not stored, so it reads 0.
TEST_F(ScripterTest, AMapInterpreterWaitingDeepInsideRoundTripsByteForByte)
{
    StartEvent(DeepEvent(world), true);
    RunFrames(4);
    ASSERT_EQ(map.Frames.Count(), 3);
    ASSERT_TRUE(map.WaitingForKey);
    const std::vector<uint8_t> saved = Bytes(map);
    const int32_t line = map.TopFrame().LineIndex;
    const std::vector<uint8_t> branches = map.TopFrame().BranchResults;

    TTestScripterWorld fresh;
    TLcfgScripter loaded(fresh);
    LoadBytes(loaded, saved);
    EXPECT_EQ(Bytes(loaded), saved);
    ASSERT_EQ(loaded.Frames.Count(), 3);
    EXPECT_EQ(loaded.TopFrame().LineIndex, line);
    EXPECT_EQ(loaded.TopFrame().BranchResults, branches);
    EXPECT_EQ(loaded.Frames.ByIndex(0).OwnerEventID, 1);
    EXPECT_TRUE(loaded.Frames.ByIndex(0).StartedByAction);
    EXPECT_EQ(loaded.KeyVariable, 300);
    EXPECT_TRUE(loaded.KeyTiming);
    EXPECT_EQ(loaded.KeyCounter, 0);  // not saved

    // The fresh world resumes at the same line and runs the rest.
    fresh.AddEvent(1, TScriptWriter().Finish());
    // In the fresh world, the decision key stores 5 in variable 300. The whole stack then unwinds
    // in one frame, and event 1 records one end.
    fresh.Triggered = InputBit(ibDecision);
    loaded.RunFrame();
    EXPECT_EQ(Var(300), 5);
    EXPECT_EQ(Var(301), 0);
    EXPECT_EQ(Var(2), 22);
    EXPECT_EQ(Var(1), 1);
    EXPECT_EQ(Var(3), 33);
    EXPECT_FALSE(loaded.IsRunning());
    EXPECT_EQ(fresh.Events[1].Ended, 1);
}

// A world with a different map and hero count counts as another map revision, so the loaded
// interpreter is left cleared. The loader still consumes exactly one record from a stream holding
// two.
TEST_F(ScripterTest, AnotherMapRevisionLoadsTheInterpreterCleared)
{
    StartEvent(DeepEvent(world));
    RunFrames(2);
    const std::vector<uint8_t> saved = Bytes(map);
    TTestScripterWorld other;
    other.MapCount = 3;
    other.HeroCount = 2;
    TLcfgScripter loaded(other);
    LoadBytes(loaded, saved);
    EXPECT_FALSE(loaded.IsRunning());
    EXPECT_FALSE(loaded.WaitingForKey);
    EXPECT_EQ(loaded.KeyVariable, 0);
    // A record nested in a longer stream is passed over whole.
    TLcfgRegularScripter parallel(other);
    std::vector<uint8_t> twice = saved;
    twice.insert(twice.end(), saved.begin(), saved.end());
    TMemoryStream stream(twice);
    parallel.LoadFromStream(stream);
    EXPECT_EQ(stream.Position(), static_cast<int64_t>(saved.size()));
}

// Frames saved as IDs 1 and 5 are loaded as IDs 1 and 2. The top frame, high, runs its wait and
// variable 2 first, then low sets variable 1.
TEST_F(ScripterTest, SavedFramesWithGapsInTheirNumbersStillStackInOrder)
{
    TLcfgScripter saved(world);
    TScriptWriter low, high;
    low.Var(1, 0, 1);
    high.Wait(0).Var(2, 0, 2);
    saved.Frames.Add(1).Script = low.Finish();
    saved.Frames.Add(5).Script = high.Finish();
    TLcfgScripter loaded(world);
    LoadBytes(loaded, Bytes(saved));
    ASSERT_EQ(loaded.Frames.Count(), 2);
    EXPECT_EQ(loaded.TopFrame().ID, 2);
    loaded.RunFrame();
    loaded.RunFrame();
    EXPECT_EQ(Var(2), 2);
    EXPECT_EQ(Var(1), 1);
    EXPECT_FALSE(loaded.IsRunning());
}

// Chunk 22 holds the key variable as a BER integer after its length. 300 is 0x82 0x2C (2 × 128 +
// 44). -1 takes five bytes as 0xFFFFFFFF. A value of 0 leaves the chunk out.
TEST_F(ScripterTest, KeyVariablesUpTo255TakeOneByteAndLargerOnesSurvive)
{
    struct TCase {
        int32_t Variable;
        std::vector<uint8_t> Chunk;  // chunk 22 as written; empty when left out
    };
    const TCase cases[] = {
        {0, {}},
        {44, {22, 1, 44}},
        {255, {22, 1, 255}},
        {300, {22, 2, 0x82, 0x2C}},
        {-1, {22, 5, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const TCase& c : cases) {
        TLcfgScripter s(world);
        s.KeyVariable = c.Variable;
        const std::vector<uint8_t> bytes = Bytes(s);
        const std::vector<uint8_t> expected = [&] {
            // Every record opens with chunk 1 of length 1 holding 0 and ends with the 0
            // terminator.
            std::vector<uint8_t> e{1, 1, 0};  // the empty frame list
            e.insert(e.end(), c.Chunk.begin(), c.Chunk.end());
            e.push_back(0);
            return e;
        }();
        EXPECT_EQ(bytes, expected) << c.Variable;
        TLcfgScripter loaded(world);
        LoadBytes(loaded, bytes);
        EXPECT_EQ(loaded.KeyVariable, c.Variable);
    }
}

TEST_F(ScripterTest, LoadedFramesAreChecked)
{
    TLcfgScriptData frame;
    TScriptWriter w;
    w.Var(1, 0, 1);
    frame.Script = w.Finish();
    frame.LineIndex = 1;
    frame.EnsureBranchResults(3);
    const std::vector<uint8_t> good = Bytes(frame);
    TLcfgScriptData loaded;
    LoadBytes(loaded, good);
    EXPECT_EQ(loaded.Script, frame.Script);
    // The three results set by EnsureBranchResults come back as 255 each.
    EXPECT_EQ(loaded.BranchResults, (std::vector<uint8_t>{255, 255, 255}));
    struct TCase {
        const char* Name;
        int32_t Line;
        int32_t Branches;
    };
    for (const TCase& c : {TCase{"line past the script", 2, 0}, TCase{"negative line", -1, 0},
                           TCase{"branch count above the cap", 0, TLcfgScriptData::kMaxIndent + 2}}) {
        frame.LineIndex = c.Line;
        frame.BranchResults.assign(static_cast<size_t>(c.Branches), 0);
        EXPECT_THROW(LoadBytes(loaded, Bytes(frame)), EReadError) << c.Name;
    }
    // A count larger than its block is reconciled with the block.
    TMemoryStream stream;
    // Builds the frame by hand: chunk 2 carries the script and its length.
    WriteBerInteger(stream, 2);
    std::vector<uint8_t> script;
    w.Finish().Encode(script);
    WriteBerInteger(stream, static_cast<int32_t>(script.size()));
    stream.WriteBuffer(script);
    // Chunk 21 gives 0x84 0x00, which is 4 × 128 = 512, but chunk 22 holds one byte. The loader
    // keeps one result.
    const uint8_t rest[] = {21, 2, 0x84, 0x00, 22, 1, 0, 0};  // count 512, block of one byte
    stream.WriteBuffer(rest);
    stream.Seek(0);
    loaded.LoadFromStream(stream);
    EXPECT_EQ(loaded.BranchResults.size(), 1u);
}

// Section 113 returns the map interpreter and 112 returns nullptr. Reset stops the map interpreter
// and clears the battle's executed pages.
TEST_F(ScripterTest, TheStateObjectResetsBothInterpretersAndServesSection113)
{
    TLcfgScriptState scripts(world);
    TScriptWriter w;
    w.Wait(5);
    world.AddCommonEvent(1, w.Finish());
    scripts.Map().CallCommonEvent(1);
    scripts.Battle().PageExecuted[0] = true;
    EXPECT_EQ(scripts.Section(113), &scripts.Map());
    EXPECT_EQ(scripts.Section(112), nullptr);
    scripts.Reset();
    EXPECT_FALSE(scripts.Map().IsRunning());
    EXPECT_FALSE(scripts.Battle().PageExecuted[0]);
    // Attached to the game state, a new game resets it too.
    auto owned = std::make_unique<TLcfgScriptState>(world);
    TLcfgScriptState& attached = *owned;
    // The game state takes ownership. Interpreters() returns the same object, which can still be
    // reset through it.
    state.AttachInterpreters(std::move(owned));
    attached.Map().CallCommonEvent(1);
    EXPECT_EQ(state.Interpreters(), &attached);
    state.Interpreters()->Reset();
    EXPECT_FALSE(attached.Map().IsRunning());
}

// The factory's runner repeats its one-line script, so two frames add 1 twice. A second runner
// loading the first one's record is running too.
TEST_F(ScripterTest, TheFactoryMakesParallelRunnersOfTheWorld)
{
    const TScriptRunnerFactory factory = MakeRegularScripterFactory(world);
    std::unique_ptr<TScriptRunner> runner = factory();
    TScriptWriter w;
    w.Var(1, 1, 1);
    runner->Start(w.Finish(), 0);
    EXPECT_TRUE(runner->IsRunning());
    runner->RunFrame();
    runner->RunFrame();
    EXPECT_EQ(Var(1), 2);
    const std::vector<uint8_t> saved = runner->Record().SaveToBytes();
    std::unique_ptr<TScriptRunner> copy = factory();
    TMemoryStream stream(saved);
    copy->Record().LoadFromStream(stream);
    EXPECT_TRUE(copy->IsRunning());
    runner->Clear();
    EXPECT_FALSE(runner->IsRunning());
}

// A wait of 10 tenths is 60 frames. After three frames 57 are left, while busy after one frame has
// 59. The idle common event is left out of the dump.
TEST_F(ScripterTest, TheDumpShowsFramesWaitsAndCounts)
{
    TScriptWriter c;
    c.Wait(10);
    world.AddCommonEvent(2, c.Finish());
    TScriptWriter w;
    w.CallCommon(2);
    StartEvent(w, true);
    RunFrames(3);
    TJsonWriter j;
    j.BeginObject();
    map.WriteDump(j);
    j.EndObject();
    EXPECT_EQ(j.Text(),
              R"({"interpreter":{"running":true,"frames":[{"event":1,"line":1,"action":true},)"
              R"({"event":0,"line":1,"action":false}],"wait":"frames","wait_frames":57,"key_counter":0,"steps":2}})");
    TLcfgRegularScripter idle(world), busy(world);
    busy.Start(c.Finish(), 0);
    busy.RunFrame();
    const std::pair<int32_t, const TLcfgBaseScripter*> events[] = {{1, &idle}, {2, &busy}};
    TJsonWriter k;
    k.BeginObject();
    WriteCommonEventsDump(k, events);
    k.EndObject();
    EXPECT_EQ(k.Text(), R"({"common_events":[{"id":2,"line":1,"wait_frames":59}]})");
}

}  // namespace
}  // namespace lumina::test
