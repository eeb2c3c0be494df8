// The title and game-over scenes inside the main form, on a headless display with scripted keys: the way
// from a defeated party through the game over back to the title, and continue with a saved game.
#include "app/GameMain.h"
#include "app/LS_Title.h"
#include "platform/Process.h"
#include "support/golden/Golden.h"
#include "support/process/TempDir.h"
#include "support/title/TitleFrames.h"
#include "support/title/TitleGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace lumina {
namespace {

using namespace test;

std::string KeyLine(int frame, const std::string& keys = "") { return std::to_string(frame) + ": " + keys + "\n"; }
std::string Tap(int frame, const std::string& key) { return KeyLine(frame, key) + KeyLine(frame + 1); }

// A scene standing in for others that do not exist here: it fills the screen and runs the test's step.
class TStandInScene final : public TLcfScene {
public:
    void Draw() override { DuvizaDraw->Board()->FillRect(Bounds(0, 0, 320, 240), 0x40A040); }
    void Update() override
    {
        if (OnUpdate) OnUpdate(*this);
    }
    std::function<void(TStandInScene&)> OnUpdate;
};

struct TFrame {
    int Scene = 0;
    int Brightness = 0;
};

class TitleScenes : public testing::Test {
protected:
    void Start(const std::string& script, int64_t frames, const TDatabaseBuilder& database = TitleDatabase())
    {
        Process() = TProcessValues{};
        Process().GameDir = game.Path();
        WriteTitleGame(game.Path(), database);
        TLaunchOptions o;
        o.Headless = true;
        o.Frames = frames;
        o.InputScript = game.Write("keys.txt", script);
        form = std::make_unique<TFormLcfGameMain>(o);
        form->Draw().KeepPresented(true);
        form->FormShow();
        auto previous = form->Draw().OnFrameWaited;
        form->Draw().OnFrameWaited = [this, previous](int64_t frame) {
            frames_.push_back({GameSystem->Scene, form->Draw().Board() ? form->Draw().Board()->Brightness : -1});
            if (shots_.count(frame)) shots_[frame] = form->Draw().PresentedPixels();
            previous(frame);
        };
    }
    TLcfTitleScene& TitleScene() { return dynamic_cast<TLcfTitleScene&>(*form->Scene(6)); }
    TStandInScene& StandIn(int number)
    {
        auto scene = std::make_unique<TStandInScene>();
        TStandInScene& ref = *scene;
        form->SetScene(number, std::move(scene));
        return ref;
    }
    // The picture presented at the end of `frame` is kept.
    void Keep(int64_t frame) { shots_[frame]; }
    const std::vector<uint16_t>& Shot(int64_t frame) { return shots_.at(frame); }
    const TFrame& At(int64_t frame) const { return frames_.at(static_cast<size_t>(frame - 1)); }
    void TearDown() override
    {
        form.reset();
        Process() = TProcessValues{};
    }

    TTempDir game;
    std::unique_ptr<TFormLcfGameMain> form;
    std::vector<TFrame> frames_;
    std::map<int64_t, std::vector<uint16_t>> shots_;
};

TEST_F(TitleScenes, ADefeatedPartyReachesTheGameOverAndAKeyThereRestartsAtTheTitle)
{
    const int a = FirstCommandFrame({});          // new game
    const int fieldShown = NewGameEnd(a) + FadeFrames(3);  // the field fades in with step 3
    const int overStart = fieldShown + FadeFrames(3) + 1;  // the defeat fades the field out with step 3
    const int overShown = overStart + FadeFrames(1) - 1;   // the game over fades in over 100 frames
    const int early = overStart + 50;                      // a key during the fade-in does not count
    const int press = overShown + 20;
    const int restart = press + FadeFrames(1);             // the fade-out, then the reset sequence
    const int titleAgain = restart + kResetFrames;
    const int secondOpen = FirstCommandFrame({.Logo = false}) - kResetFrames + titleAgain - 1;
    Start(Tap(a, "Z") + Tap(early, "Z") + Tap(press, "X"), secondOpen + 1);
    // The field, when it finds no member able to act, plays the game-over music, switches to 7 and fades out.
    int defeats = 0;
    StandIn(0).OnUpdate = [&](TStandInScene& field) {
        ++defeats;
        GameSystem->Scene = 7;
        field.FadeOut(3);
    };
    Keep(a - 1);  // the window in its last opening frame
    Keep(overShown + 5);
    Keep(secondOpen - 1);
    EXPECT_EQ(form->Run(), 0);

    EXPECT_EQ(defeats, 1);
    EXPECT_EQ(At(NewGameEnd(a)).Scene, 6);
    EXPECT_EQ(At(NewGameEnd(a) + 1).Scene, 0);
    EXPECT_EQ(At(overStart - 1).Brightness, 0);
    EXPECT_EQ(At(overStart).Scene, 7);
    EXPECT_EQ(At(overStart).Brightness, 1);
    EXPECT_EQ(At(overShown - 1).Brightness, 99);
    EXPECT_EQ(At(overShown).Brightness, 100);
    EXPECT_TRUE(MatchesGolden("game_over", Shot(overShown + 5), 320, 240));
    // The key of the fade-in did nothing; the later one fades out over 100 frames and resets.
    EXPECT_EQ(At(press - 1).Brightness, 100);
    EXPECT_EQ(At(press).Brightness, 99);
    EXPECT_EQ(At(restart - 1).Scene, 7);
    EXPECT_EQ(At(restart - 1).Brightness, 0);
    EXPECT_EQ(At(restart).Scene, 0);  // the reset sequence's new game state
    EXPECT_EQ(At(titleAgain).Scene, 6);
    // The title again as at the start, without the logo, which plays once per run.
    EXPECT_FALSE(Process().ShowLogo);
    EXPECT_EQ(Shot(secondOpen - 1), Shot(a - 1));
}

TEST_F(TitleScenes, ContinueWithASavedGameOpensTheLoadSceneAndACancelReturnsToContinue)
{
    const int a = FirstCommandFrame({.Logo = false});
    const int leave = a + 1 + FadeFrames(20);  // the title fades out with step 20
    Start(Tap(a, "Down") + Tap(a + 1, "Z"), leave + FadeFrames(20) + 3);
    Process().ShowLogo = false;
    std::vector<int> asked;
    TitleScene().Hooks.SlotHoldsGame = [&](int slot) {
        asked.push_back(slot);
        return slot == 3;
    };
    int loads = 0;
    TitleScene().Hooks.PrepareLoad = [&] {
        ++loads;
        EXPECT_EQ(GameSystem->Scene, 5);
    };
    // The load scene, cancelled at once, returns to the title.
    StandIn(5).OnUpdate = [](TStandInScene&) { GameSystem->Scene = 6; };
    EXPECT_EQ(form->Run(), 0);

    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 1, 2, 3}));  // the first slot with a game ends the search
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(At(leave - 1).Scene, 6);
    EXPECT_EQ(At(leave - 1).Brightness, 0);
    // Shown again: no slow fade, the window open at once, the cursor on continue, the quick fade.
    EXPECT_EQ(At(leave + FadeFrames(20) - 1).Brightness, 100);
    EXPECT_TRUE(TitleScene().ContinueEnabled);
    EXPECT_EQ(TitleScene().CommandWindow.Cursor, 1);
    EXPECT_TRUE(TitleScene().CommandWindow.IsOpen());
    EXPECT_FALSE(TitleScene().FirstShow);
}

TEST_F(TitleScenes, TheWindowIsAsWideAsTheLongestTermAndCentred)
{
    const struct {
        const char* terms[3];  // new game, continue, quit
        int width;
    } cases[] = {
        {{"A", "BB", "CCC"}, 34},
        {{"Begin", "", "End"}, 46},
        {{"\x83\x51\x81\x5b\x83\x80", "Go", "x"}, 52},  // three double-byte characters: 36 pixels
        {{"", "", ""}, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        TDatabaseBuilder b = TitleDatabase();
        b.Vocabulary().SetTerm(114, c.terms[0]);
        b.Vocabulary().SetTerm(115, c.terms[1]);
        b.Vocabulary().SetTerm(117, c.terms[2]);
        Start("", TitleSetUpEnd({.Logo = false}) + 1, b);
        Process().ShowLogo = false;
        EXPECT_EQ(form->Run(), 0);
        const TLcfWindow& w = TitleScene().CommandWindow;
        EXPECT_EQ(w.Width, c.width);
        EXPECT_EQ(w.X, 160 - c.width / 2);
        EXPECT_EQ(w.Y, 148);
        EXPECT_EQ(w.Height, 64);
        TearDown();
        frames_.clear();
    }
}

}  // namespace
}  // namespace lumina
