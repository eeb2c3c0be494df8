// The main loop and the reset sequence, run in-process on a headless display with scripted keys.
#include "app/GameMain.h"
#include "battle/LS_BattleActions.h"
#include "data/LD_Battle.h"
#include "data/LD_Ground.h"
#include "data/LD_MonGroup.h"
#include "platform/Process.h"
#include "state/LGD_Unit.h"
#include "support/data/DatabaseBuilder.h"
#include "support/data/MapBuilder.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/TempDir.h"
#include "windows/GameWindows.h"
#include "world/LGD_Map.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace lumina {
namespace {

// A scene that fills the screen with one colour and runs the test's hooks.
class TProbeScene final : public TLcfScene {
public:
    // The colour is a 24-bit RGB value used to fill the whole board on each draw.
    explicit TProbeScene(uint32_t colour) : colour_(colour) {}
    void Reset() override
    {
        // Started is cleared on each reset, so an OnUpdate hook guarded by it repeats its one-time
        // work after a reset.
        TLcfScene::Reset();
        ++Resets;
        Started = false;
        if (OnReset) OnReset();
    }
    // The full 320 by 240 fill means the first presented pixel shows whether this scene drew, and
    // at what brightness.
    void Draw() override { DuvizaDraw->Board()->FillRect(Bounds(0, 0, 320, 240), colour_); }
    void Update() override
    {
        ++Updates;
        // The hook gets the scene itself, so it can read Updates or Started, or call scene methods
        // such as FadeIn.
        if (OnUpdate) OnUpdate(*this);
    }

    int Resets = 0;
    int Updates = 0;
    bool Started = false;
    std::function<void(TProbeScene&)> OnUpdate;
    std::function<void()> OnReset;

private:
    uint32_t colour_;
};

// One record is added each time the form waits for a frame.
struct FrameRecord {
    int scene;
    int32_t frameCount;
    uint16_t pixel;  // first pixel of the picture presented in that frame
};

class MainLoop : public testing::Test {
protected:
    // A headless form on a game that carries all its assets, with the given scripted keys.
    void Start(const std::string& script, int64_t frames, std::vector<std::string> keywords = {},
               const TDatabaseBuilder& database = TDatabaseBuilder())
    {
        // Process values are global. Clearing them first stops one case's arguments or settings
        // from leaking into the next when Start is called in a loop.
        Process() = TProcessValues{};
        Process().GameDir = game.Path();
        WriteGameData(game.Path(), database);
        Process().Arguments = std::move(keywords);
        TLaunchOptions o;
        o.Headless = true;
        o.Frames = frames;
        // A script is written only when one is given. Each line is "frame: keys", and an empty key
        // list releases the keys.
        if (!script.empty()) o.InputScript = game.Write("keys.txt", script);
        form = std::make_unique<TFormLcfGameMain>(o);
        // The last presented picture is kept so that PresentedPixels can still be read while the
        // frame is waited on.
        form->Draw().KeepPresented(true);
        form->FormShow();
        auto previous = form->Draw().OnFrameWaited;
        // The form's own wait handler is wrapped, not replaced, so frames are still waited. The
        // scene, the frame count and the first pixel are recorded before it runs, with 0 when
        // nothing has been presented yet.
        form->Draw().OnFrameWaited = [this, previous](int64_t frame) {
            const auto& pixels = form->Draw().PresentedPixels();
            frames_.push_back({GameSystem->Scene, GameSystem->FrameCount, pixels.empty() ? uint16_t{0} : pixels[0]});
            previous(frame);
        };
    }
    TProbeScene& Add(int number, uint32_t colour)
    {
        auto scene = std::make_unique<TProbeScene>(colour);
        TProbeScene& ref = *scene;
        // The form owns the scene. The returned reference stays valid only while the form lives.
        form->SetScene(number, std::move(scene));
        return ref;
    }
    void TearDown() override
    {
        // The form is destroyed first, then the global values are cleared for the next test.
        form.reset();
        Process() = TProcessValues{};
    }
    // frames_[n - 1] is frame n.
    const FrameRecord& At(int64_t frame) const { return frames_.at(static_cast<size_t>(frame - 1)); }

    test::TTempDir game;
    std::unique_ptr<TFormLcfGameMain> form;
    std::vector<FrameRecord> frames_;
};

// Presented pixels are 16 bits wide, so a 0xFFFFFF fill reads back as 0xFFFF.
constexpr uint16_t kWhite = 0xFFFF;

TEST_F(MainLoop, ResetSequenceThenTitleSceneNumber)
{
    Start("", 60);
    Add(6, 0xFFFFFF);  // a title that never waits on its own, so that only the loop counts frames
    EXPECT_EQ(form->Run(), 0);
    ASSERT_EQ(frames_.size(), 60u);
    EXPECT_EQ(At(20).scene, 0);  // 20 frames of black before the title
    EXPECT_EQ(At(21).scene, 6);
    // The game's frame counter starts with the title: frame 21 is count 1, so frame 60 is count 60
    // − 20 = 40. The title never raises the brightness, so it stays 0.
    EXPECT_EQ(At(60).frameCount, 40);
    EXPECT_EQ(form->Draw().Board()->Brightness, 0);
}

TEST_F(MainLoop, TheResetEmptiesTheMessagePoolAndHidesTheWindowBeforeTheScenesReset)
{
    Start("", 2);
    TProbeScene& field = Add(0, 0x000000);
    // The pool is filled and the window opened before Run, so only the reset sequence can have
    // cleared them by the time the scene's OnReset runs.
    MessagePool->Add("left over");
    MessageWindow->OpenMessage();
    MessageWindow->AddLine("still here");
    ASSERT_TRUE(MessageWindow->IsShowing());
    bool checked = false;
    field.OnReset = [&] {
        checked = true;
        EXPECT_EQ(MessagePool->Count(), 0);
        EXPECT_FALSE(MessageWindow->IsShowing());
        EXPECT_EQ(MessageWindow->LineCount(), 0);
    };
    EXPECT_EQ(form->Run(), 0);
    EXPECT_TRUE(checked);
}

TEST_F(MainLoop, F12HeldKeepsTheScreenBlackUntilReleasedThenTwentyFrames)
{
    // F12 goes down at frame 30 and up at frame 100. The screen stays black through frame 119,
    // which is the release frame plus 20 frames of the reset sequence, and the title shows again
    // at frame 120.
    Start("30: F12\n100:\n", 130);
    TProbeScene& title = Add(6, 0xFFFFFF);
    // The title raises the brightness on every update so that its white shows, and the reset drops
    // it again.
    title.OnUpdate = [](TProbeScene&) { DuvizaDraw->Board()->Brightness = 100; };
    EXPECT_EQ(form->Run(), 0);
    EXPECT_EQ(At(21).pixel, kWhite);
    EXPECT_EQ(At(28).pixel, kWhite);
    // The press arrives while frame 29 waits: that frame is abandoned and the reset begins.
    for (int64_t f = 29; f <= 119; ++f) EXPECT_EQ(At(f).pixel, 0) << "frame " << f;
    EXPECT_EQ(At(120).pixel, kWhite);
    // One reset comes from the starting sequence and one from the F12 press.
    EXPECT_EQ(title.Resets, 2);
}

TEST_F(MainLoop, ResetRequestInsideANestedFadeReachesResetGame)
{
    // F12 is held for a single frame, while the title is still inside its fade.
    Start("40: F12\n41:\n", 120);
    int fadesDone = 0;
    TProbeScene& title = Add(6, 0xFFFFFF);
    title.OnUpdate = [&](TProbeScene& s) {
        if (s.Started) return;
        s.Started = true;
        s.FadeIn(1);  // 100 frames: far longer than the test waits for the key
        ++fadesDone;
    };
    EXPECT_EQ(form->Run(), 0);
    EXPECT_EQ(title.Resets, 2);
    EXPECT_EQ(fadesDone, 0);  // nothing of the abandoned frame ran after the request
    // The press arrives while frame 39 waits: frame 38 is the last one of the fade.
    EXPECT_EQ(At(38).scene, 6);
    EXPECT_NE(At(38).pixel, 0);  // mid-fade: some light
    EXPECT_EQ(At(39).scene, 0);  // the reset sequence's new game state and black screen
    EXPECT_EQ(At(39).pixel, 0);
}

TEST_F(MainLoop, ASceneSwitchRunsTheNextSceneInTheSameFrame)
{
    Start("", 30);
    TProbeScene& title = Add(6, 0xFF0000);
    TProbeScene& over = Add(7, 0x00FF00);
    int32_t titleCount = -1, overCount = -1;
    title.OnUpdate = [&](TProbeScene&) {
        titleCount = GameSystem->FrameCount;
        // Switching the scene inside an update makes the loop run scene 7 straight away, so the
        // title is updated only once.
        GameSystem->Scene = 7;
    };
    over.OnUpdate = [&](TProbeScene&) {
        if (overCount < 0) overCount = GameSystem->FrameCount;
    };
    EXPECT_EQ(form->Run(), 0);
    EXPECT_EQ(title.Updates, 1);
    EXPECT_EQ(overCount, titleCount + 1);  // counted again, but no frame waited in between
    EXPECT_EQ(At(21).scene, 7);
    // The title runs at count 1 and scene 7 at count 2, both before frame 21 is waited.
    EXPECT_EQ(At(21).frameCount, 2);
}

TEST_F(MainLoop, UnknownSceneNumbersStillPresentAndWait)
{
    Start("", 40);
    TProbeScene& title = Add(6, 0xFFFFFF);
    // Scene 200 has no scene object, yet the loop still presents and waits. It is counted in the
    // same frame as the switch, so frames 21 to 40 carry counts 2 to 21.
    title.OnUpdate = [](TProbeScene&) { GameSystem->Scene = 200; };
    EXPECT_EQ(form->Run(), 0);
    EXPECT_EQ(frames_.size(), 40u);
    EXPECT_EQ(At(40).scene, 200);
    EXPECT_EQ(At(40).frameCount, 21);
}

TEST_F(MainLoop, BattleTestNeedsNumbers)
{
    // The second number keyword is "x", which is not a number, so Run returns 1 and reports the
    // troop as invalid on stderr.
    Start("", 50, {"BattleTest", "", "Window", "1", "x", "0", "1"});
    testing::internal::CaptureStderr();
    EXPECT_EQ(form->Run(), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Gruppo dei Nemici invalido."), std::string::npos);
}

// Troops 1 and 3; terrain 1 with a backdrop; the system's test backdrop; automatic placement as given.
TDatabaseBuilder BattleTestDatabase(int32_t autoPlacement = 1)
{
    TDatabaseBuilder b;
    // Together with the builder's own troop 1, this gives troops 1 and 3, so troop 2 is absent.
    b.Database().Troops().Add(3);
    b.Database().Terrains().ByID(1).BackdropName = "Grass";
    b.System().TestBackdrop = "Test";
    b.Database().Battle().AutoPlacement = autoPlacement;
    return b;
}

TEST_F(MainLoop, BattleTestLooksUpTheTroopAndTheTerrain)
{
    const struct {
        std::vector<std::string> numbers;  // keywords 4 to 7
        int32_t autoPlacement;
        const char* backdrop;  // nullptr: the set-up fails
    } cases[] = {
        {{"3", "0", "0", "1"}, 1, "Grass"},  // the terrain's backdrop
        {{"3", "1", "0", "1"}, 1, "Test"},   // the backdrop switch
        {{"3", "0", "0", "0"}, 1, "Test"},   // no terrain
        {{"3", "0", "0", "1"}, 0, "Test"},   // no automatic placement
        {{"3", "1", "0", "9"}, 1, "Test"},   // a terrain not needed is not looked up
        {{"3", "0", "0", "9"}, 0, "Test"},
        {{"2", "1", "0", "0"}, 1, nullptr},  // no troop 2
        {{"0", "1", "0", "0"}, 1, nullptr},
        {{"3", "0", "0", "9"}, 1, nullptr},  // no terrain 9
        {{"3", "0", "0", "x"}, 1, nullptr},
    };
    for (const auto& c : cases) {
        std::vector<std::string> keywords{"BattleTest", "", ""};
        keywords.insert(keywords.end(), c.numbers.begin(), c.numbers.end());
        // Each case rebuilds the form through Start, which clears Process and rewrites the game
        // data with that case's placement setting.
        Start("", 30, keywords, BattleTestDatabase(c.autoPlacement));
        // The troop, the backdrop switch and the terrain are joined into a label for the failure
        // messages.
        const std::string what = c.numbers[0] + " " + c.numbers[1] + " " + c.numbers[3];
        testing::internal::CaptureStderr();
        const int status = form->Run();
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.backdrop) {
            EXPECT_EQ(status, 0) << what << ": " << err;
            EXPECT_EQ(form->BattleTest().Backdrop, c.backdrop) << what;
        } else {
            EXPECT_EQ(status, 1) << what;
            EXPECT_NE(err.find(": Gruppo dei Nemici invalido.\n"), std::string::npos) << what << ": " << err;
        }
    }
}

TEST_F(MainLoop, BattleTestEndsWhenTheBattleLeaves)
{
    // "$10" is read as hexadecimal and gives condition 16, and a negative terrain "-2" is kept as
    // given.
    Start("", 500, {"BattleTest", "", "Window", "3", "0", "$10", "-2"}, BattleTestDatabase());
    TProbeScene& battle = Add(2, 0xFFFFFF);
    battle.OnUpdate = [](TProbeScene& s) {
        // Leaving the battle scene ends the battle test. The display terminates and Run returns 0
        // long before 500 frames.
        if (s.Updates == 5) GameSystem->Scene = 0;
    };
    EXPECT_EQ(form->Run(), 0);
    EXPECT_TRUE(form->Draw().Terminated());
    EXPECT_LT(frames_.size(), 30u);
    EXPECT_EQ(form->BattleTest().TroopID, 3);
    EXPECT_EQ(form->BattleTest().Condition, 16);
    EXPECT_EQ(form->BattleTest().TerrainID, -2);
    // A battle test turns test play on and the logo off.
    EXPECT_TRUE(Process().TestPlayMode);
    EXPECT_FALSE(Process().ShowLogo);
}

TEST_F(MainLoop, KeywordsByPosition)
{
    const struct {
        std::vector<std::string> keywords;
        bool testPlay, showTitle;
        TScreenMode mode;
    } cases[] = {
        {{}, false, true, TScreenMode::smFullScreen},
        {{"DADIVEZI", "HideTitle", "Window"}, true, false, TScreenMode::smWindow},
        {{"battletest", "hidetitle", "window"}, false, true, TScreenMode::smFullScreen},  // case matters
        {{"", "", "Windowed"}, false, true, TScreenMode::smFullScreen},
    };
    for (const auto& c : cases) {
        // Only construction and FormShow inside Start read the keywords, so Run is not needed
        // here. Screen zoom is expected on in every case.
        Start("", 1, c.keywords);
        EXPECT_EQ(Process().TestPlayMode, c.testPlay);
        EXPECT_EQ(Process().ShowTitle, c.showTitle);
        EXPECT_EQ(form->Draw().ScreenMode(), c.mode);
        EXPECT_TRUE(form->Draw().ScreenZoom());
    }
}

TEST_F(MainLoop, TwoSeededRunsAreIdentical)
{
    std::vector<std::string> dumps;
    for (int run = 0; run < 2; ++run) {
        // Each run builds a fresh form from the same data and key script, with Up pressed at frame
        // 25. The two state dumps must match exactly.
        Start("25: Up\n", 45);
        EXPECT_EQ(form->Run(), 0);
        dumps.push_back(form->StateJson());
        form.reset();
    }
    EXPECT_EQ(dumps[0], dumps[1]);
}

TEST_F(MainLoop, TheCurrentMapAcquiresItsSheetsAndANewGameEmptiesThem)
{
    Start("", 100);
    TLcfMap written;
    written.MapEvents.Add(1).Pages.Add(1).CharSetName = "People1";
    WriteMap(game.Path(), 5, written);
    const TPictureRef sheet{"CharSet", "People1", "map 5"};
    // The sheet is written before the map is loaded so that loading map 5 can find it.
    test::WritePictures(game.Path(), std::span(&sheet, 1));
    LoadMapFile(5);
    // The sheet is found at index 0 under its upper-case name.
    EXPECT_EQ(CurrentMap->CharSetGraphic.IndexOf("PEOPLE1"), 0);
    form->ResetGame();
    EXPECT_EQ(CurrentMap->CharSetGraphic.Count(), 0);
}

TEST_F(MainLoop, TimersRefreshTheMapEventsAndTheDumpListsThem)
{
    Start("", 100);
    TLcfMap written;
    TLcfEventItem& e = written.MapEvents.Add(1);
    e.X = 3;
    e.Y = 2;
    TLcfEventPageItem& late = e.Pages.Add(2);
    // Timer 1 starts at 0 frames, so this condition holds and page 2 is chosen first. Once
    // Timer1Frames is set to 60 the same condition no longer holds, and the refresh falls back to
    // page 1.
    late.Condition.ConditionFlags = ecTimer1;
    late.Condition.Timer1Seconds = 0;
    WriteMap(game.Path(), 5, written);
    LoadMapFile(5);
    // The event is added to the live event list so that the dump includes it.
    GameMap->EventList()->Add(1);
    EXPECT_THAT(form->StateJson(),
                testing::HasSubstr(R"("events":[{"id":1,"x":3,"y":2,"direction":2,"facing":2,"page":2,)"));
    PartyInfo->Timer1Frames = 60;
    // The form installs this callback into PartyInfo, and the assertion makes sure it exists
    // before it is called.
    ASSERT_TRUE(PartyInfo->RefreshMapEvents);
    PartyInfo->RefreshMapEvents();
    EXPECT_THAT(form->StateJson(), testing::HasSubstr(R"("page":1,"pending":false,"running":false,"route_forced":false,"route_done":false}])"));
}

TEST_F(MainLoop, TheBattleRulesAnswerTheBattlersServicesWhileTheFormLives)
{
    Start("", 1);
    // The battle services are filled in while the form exists and cleared when it is destroyed.
    EXPECT_TRUE(BattlerServices.PhysicalDamage);
    EXPECT_TRUE(BattlerServices.SkillValue);
    EXPECT_TRUE(BattlerServices.DecideAction);
    // No battle stage exists before any battle has started.
    EXPECT_EQ(form->BattleRules().Stage(), nullptr);
    form.reset();
    EXPECT_FALSE(BattlerServices.PhysicalDamage);
    EXPECT_FALSE(BattlerServices.SkillValue);
    EXPECT_FALSE(BattlerServices.DecideAction);
}

}  // namespace
}  // namespace lumina
