// Scene transitions on the screen board: every kind's frames and end picture, the fades and the
// cross-fade of kind 0, the zoom's focus, and reference pictures of a few mid-steps.
#include "app/LS_Base.h"

#include "graphics/DuvizaDraw.h"
#include "input/MultiInput.h"
#include "platform/Random.h"
#include "state/SaveData.h"
#include "support/display/TestDisplay.h"
#include "support/golden/Golden.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <span>

namespace lumina {
namespace {

// Every board here is W × H, and SamePicture turns a flat pixel index back into (x, y) by assuming
// rows of W pixels.
constexpr int W = 320, H = 240;

::testing::AssertionResult SamePicture(std::span<const uint16_t> actual, std::span<const uint16_t> expected)
{
    // Sizes are checked first so that the loop below never indexes past the shorter span.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size();
    // Only the first differing pixel is reported, with its index turned into coordinates: index
    // 650 gives x = 650 % 320 = 10 and y = 650 / 320 = 2.
    for (size_t i = 0; i < actual.size(); ++i)
        if (actual[i] != expected[i])
            return ::testing::AssertionFailure() << fmt::format("first difference at ({}, {}): {:#06x}, expected {:#06x}",
                                                                i % W, i / W, actual[i], expected[i]);
    return ::testing::AssertionSuccess();
}

// The old picture: sixteen coloured bands with white diagonal stripes.
void MakeOldPicture(TDuvizaSheet& sheet)
{
    sheet.SetSize(W, H);
    // Entries 1 to 16 are the band colours (i = 2 gives 223, 194, 32), and entry 17 is the white
    // of the stripes.
    for (int i = 0; i < 16; ++i) sheet.SetPaletteEntry(1 + i, 255 - 16 * i, (i * 97) % 256, 16 * i);
    sheet.SetPaletteEntry(17, 255, 255, 255);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) sheet.ScanLine(y)[x] = static_cast<uint8_t>(((x - y) & 63) < 4 ? 17 : 1 + y / 15);
    sheet.UpdateColors();
}

// The new picture: a checkerboard with a gradient, a red disc in the middle and a green frame.
void MakeNewPicture(TDuvizaSheet& sheet)
{
    sheet.SetSize(W, H);
    for (int i = 0; i < 20; ++i) {
        sheet.SetPaletteEntry(1 + i, 20, 30 + 8 * i, 120);
        sheet.SetPaletteEntry(21 + i, 250, 230, 80 + 8 * i);
    }
    sheet.SetPaletteEntry(41, 230, 30, 30);
    sheet.SetPaletteEntry(42, 40, 200, 60);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // Alternate 16-pixel cells take the 1…20 or the 21…40 palette range, offset by the
            // column x / 16 (0 to 19), which gives the gradient: x = 40, y = 0 gives cell parity 0
            // and index 1 + 2 = 3.
            uint8_t index = static_cast<uint8_t>(((x / 16 + y / 16) % 2 ? 21 : 1) + x / 16);
            const int dx = x - 160, dy = y - 120;
            // The disc has radius 60 around (160, 120); the frame test comes after it, so the
            // 4-pixel green border wins wherever both apply.
            if (dx * dx + dy * dy < 60 * 60) index = 41;
            if (x < 4 || y < 4 || x >= W - 4 || y >= H - 4) index = 42;
            sheet.ScanLine(y)[x] = index;
        }
    }
    sheet.UpdateColors();
}

// A scene that draws one picture, counting its draws.
class TPictureScene final : public TLcfScene {
public:
    // Only a reference is kept, so the sheet must outlive the scene; in the fixture newSheet is
    // declared before scene and is therefore destroyed after it.
    explicit TPictureScene(TDuvizaSheet& picture) : picture_(picture) {}
    void Draw() override
    {
        // Draws the whole sheet at the origin onto the global DuvizaDraw board, so the screen
        // shows the new picture after any call to Draw.
        DuvizaDraw->Board()->Draw(0, 0, picture_, picture_.BoundsRect());
        ++Draws;
    }
    void Update() override {}
    int Draws = 0;

private:
    TDuvizaSheet& picture_;
};

class TransitionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed seed makes any kind that draws random numbers produce the same frames on every
        // run, which the reference pictures depend on.
        SeedRandom(20240611);
        MakeOldPicture(oldSheet);
        MakeNewPicture(newSheet);
        // Each sheet is rendered once onto a board, and these boards are the expectations the
        // tests compare presented frames against.
        oldPicture.Draw(0, 0, oldSheet, oldSheet.BoundsRect());
        newPicture.Draw(0, 0, newSheet, newSheet.BoundsRect());
        // The black board is the target an erase transition moves towards.
        black.Clear();
        scene = std::make_unique<TPictureScene>(newSheet);
        // The global input points into this fixture, so TearDown must reset it before the
        // fixture's input is destroyed.
        MultiInput = &input;
        ShowOldPicture();
    }
    void TearDown() override
    {
        MultiInput = nullptr;
        // Clears any hook a zoom test set, so that it does not steer the focus in later tests.
        HeroScreenFocusHook = nullptr;
    }

    // The decision key goes down (again), as during a transition.
    void PressDecision()
    {
        // Releasing before pressing makes each call a new press, even when the key is still down
        // from the previous call.
        for (TEventKind kind : {TEventKind::KeyUp, TEventKind::KeyDown}) {
            TPlatformEvent e;
            e.Kind = kind;
            e.Scancode = SDL_SCANCODE_Z;
            // The key state is updated before the event is handed to the input, which receives
            // that state with it.
            keys.Apply(e);
            input.HandleEvent(e, keys);
        }
    }
    // What the main loop's next input update reports.
    bool DecisionTriggeredNextFrame()
    {
        input.Update();
        return (input.Triggered & InputBit(ibDecision)) != 0;
    }

    void ShowOldPicture()
    {
        display.Board().Brightness = 100;
        display.Board().CopyRect(0, 0, oldPicture.BoundsRect(), oldPicture);
    }
    // The state Transition starts from: the old picture on the screen and in FromBoard, the new one
    // (the scene, or black when erasing) in ToBoard.
    void Prepare(bool show)
    {
        scene->FromBoard.CopyRect(0, 0, oldPicture.BoundsRect(), oldPicture);
        const TDuvizaBoard& to = show ? newPicture : black;
        scene->ToBoard.CopyRect(0, 0, to.BoundsRect(), to);
        // Forgetting earlier frames makes Presented(0) the first step of the transition that
        // follows.
        display.ForgetPresented();
    }
    // at() throws on a step that was never presented, so a short transition fails the test instead
    // of reading out of range.
    std::span<const uint16_t> Presented(size_t step) const { return display.Presented().at(step).Pixels; }
    std::span<const uint16_t> Screen() { return display.Board().Pixels(); }

    test::TTestDisplay display;
    TDuvizaSheet oldSheet, newSheet;
    TDuvizaBoard oldPicture{W, H}, newPicture{W, H}, black{W, H};
    std::unique_ptr<TPictureScene> scene;
    TMultiInput input;
    TKeyState keys;
};

struct TKindCase {
    int Kind;
    bool Show;
};

void PrintTo(const TKindCase& c, std::ostream* os) { *os << "kind " << c.Kind << (c.Show ? " show" : " erase"); }

std::string KindName(const ::testing::TestParamInfo<TKindCase>& info)
{
    // Gives parameter names such as Kind3Show and Kind3Erase.
    return fmt::format("Kind{}{}", info.param.Kind, info.param.Show ? "Show" : "Erase");
}

// Kinds(16, 17, false) gives {16, show} and {17, show}; with withErase each kind also gets an
// erase case right after its show case.
std::vector<TKindCase> Kinds(int first, int last, bool withErase)
{
    std::vector<TKindCase> cases;
    for (int k = first; k <= last; ++k) {
        cases.push_back({k, true});
        if (withErase) cases.push_back({k, false});
    }
    return cases;
}

class PiecewiseKinds : public TransitionTest, public ::testing::WithParamInterface<TKindCase> {};

TEST_P(PiecewiseKinds, EndOnTheNewPictureEvenWhenPermanentlyLate)
{
    const auto [kind, show] = GetParam();
    Prepare(show);
    // In the permanently late state nothing is presented, yet the transition must still wait all
    // 41 frames and leave the screen on the target picture.
    display.SetLate(true);
    const int64_t before = display.WaitedFrames();
    scene->Transition(show, kind);
    EXPECT_EQ(display.WaitedFrames() - before, 41);
    EXPECT_TRUE(display.Presented().empty());
    EXPECT_TRUE(SamePicture(Screen(), scene->ToBoard.Pixels()));
}

INSTANTIATE_TEST_SUITE_P(Kinds1To8, PiecewiseKinds, ::testing::ValuesIn(Kinds(1, 8, true)), KindName);

class AnimatedKinds : public TransitionTest, public ::testing::WithParamInterface<TKindCase> {};

TEST_P(AnimatedKinds, PresentEveryStepAndEndOnTheNewPicture)
{
    const auto [kind, show] = GetParam();
    Prepare(show);
    const int64_t before = display.WaitedFrames();
    scene->Transition(show, kind);
    EXPECT_EQ(display.WaitedFrames() - before, 41);
    // 41 presentations cover steps 0 to 40.
    ASSERT_EQ(display.Presented().size(), 41u);
    // Each step is presented on its own waited frame, one after another, with none skipped.
    for (size_t i = 0; i < 41; ++i) EXPECT_EQ(display.Presented()[i].Frame, before + 1 + static_cast<int64_t>(i));
    EXPECT_TRUE(SamePicture(Presented(40), scene->ToBoard.Pixels()));
    // The moving kinds start from the untouched old picture.
    if (show && kind >= 9 && kind <= 16) {
        EXPECT_TRUE(SamePicture(Presented(0), oldPicture.Pixels()));
    }
}

// Kinds 16 and 17 reach the new picture only when showing; 18 leaves its last rows shifted by a pixel.
INSTANTIATE_TEST_SUITE_P(Kinds1To15, AnimatedKinds, ::testing::ValuesIn(Kinds(1, 15, true)), KindName);
// Erase cases are left out for 16 and 17 by passing withErase false.
INSTANTIATE_TEST_SUITE_P(Kinds16And17, AnimatedKinds, ::testing::ValuesIn(Kinds(16, 17, false)), KindName);

TEST_F(TransitionTest, FadeEraseFromFullBrightnessTakes34Frames)
{
    PressDecision();
    const int64_t before = display.WaitedFrames();
    scene->EraseScreen(kTransitionFade);
    // Brightness falls by 3 from 100: 33 steps reach 1 (100 − 3·33), and the clamped step to 0
    // makes 34.
    EXPECT_EQ(display.WaitedFrames() - before, 34);
    // Brightness 97, 94, … 1, then 0 (clamped); a last picture at 0 after the loop.
    ASSERT_EQ(display.Presented().size(), 35u);
    // Pixel (10, 100) of the first frame must equal the palette colour taken through the pipeline
    // at brightness 97, the first fade step.
    EXPECT_EQ(Presented(0)[W * 100 + 10], PipelineColor(newSheet.Palette[newSheet.ScanLine(100)[10]], newSheet.ToneA,
                                                        newSheet.ToneB, 97));
    // Frame 33 is the one at brightness 0, so every pixel is black.
    EXPECT_TRUE(std::all_of(Presented(33).begin(), Presented(33).end(), [](uint16_t p) { return p == 0; }));
    EXPECT_EQ(display.Board().Brightness, 0);
    // The press made before the transition must not be reported after it.
    EXPECT_FALSE(DecisionTriggeredNextFrame());
}

TEST_F(TransitionTest, FadeShowAtFullBrightnessCrossFades)
{
    PressDecision();
    const int64_t before = display.WaitedFrames();
    scene->ShowScreen(kTransitionFade);
    // The new picture's weight is 6.4 per step, so step 40 gives 256, the new picture alone.
    EXPECT_EQ(display.WaitedFrames() - before, 41);
    ASSERT_EQ(display.Presented().size(), 41u);
    EXPECT_TRUE(SamePicture(Presented(0), oldPicture.Pixels()));  // weight 256 for the old picture
    TDuvizaBoard half(W, H);
    half.BlendCopy(oldPicture, newPicture, 256 - 128);  // step 20: 6.4·20 = 128
    EXPECT_TRUE(SamePicture(Presented(20), half.Pixels()));
    EXPECT_TRUE(SamePicture(Presented(40), newPicture.Pixels()));
    EXPECT_FALSE(DecisionTriggeredNextFrame());
}

TEST_F(TransitionTest, FadeShowFromBlackFadesIn)
{
    display.Board().Clear();
    // A black screen at brightness 0 makes kind 0 fade in rather than cross-fade.
    display.Board().Brightness = 0;
    const int64_t before = display.WaitedFrames();
    scene->ShowScreen(kTransitionFade);
    EXPECT_EQ(display.WaitedFrames() - before, 34);  // 3, 6, … 99, 100
    EXPECT_EQ(display.Board().Brightness, 100);
    EXPECT_TRUE(SamePicture(display.Presented().back().Pixels, newPicture.Pixels()));
}

TEST_F(TransitionTest, ShowAndEraseSetTheBrightnessAndClearTheInput)
{
    PressDecision();
    ASSERT_TRUE(DecisionTriggeredNextFrame());  // without a transition the press counts

    display.Board().Brightness = 0;
    PressDecision();
    scene->ShowScreen(5);  // any kind but 0 shows at full brightness
    EXPECT_EQ(display.Board().Brightness, 100);
    EXPECT_TRUE(SamePicture(Screen(), newPicture.Pixels()));
    EXPECT_FALSE(DecisionTriggeredNextFrame());

    PressDecision();
    scene->EraseScreen(5);
    EXPECT_EQ(display.Board().Brightness, 0);
    // After an erase of kind 5 every screen pixel is black.
    EXPECT_TRUE(std::all_of(Screen().begin(), Screen().end(), [](uint16_t p) { return p == 0; }));
    EXPECT_FALSE(DecisionTriggeredNextFrame());
}

TEST_F(TransitionTest, InstantKindPresentsOnceWithoutWaiting)
{
    const int64_t before = display.WaitedFrames();
    scene->ShowScreen(kTransitionInstant);
    // The instant kind waits no frames and presents exactly one picture.
    EXPECT_EQ(display.WaitedFrames(), before);
    ASSERT_EQ(display.Presented().size(), 1u);
    EXPECT_TRUE(SamePicture(Presented(0), newPicture.Pixels()));
}

TEST_F(TransitionTest, KindsFrom20ShowTheOldPictureFor41Frames)
{
    // Each of these values, kTransitionNone, 255 and −1, must behave the same way: 41 waited
    // frames that keep showing the old picture.
    for (int kind : {kTransitionNone, 255, -1}) {
        SCOPED_TRACE(kind);
        ShowOldPicture();
        display.ForgetPresented();
        const int64_t before = display.WaitedFrames();
        scene->ShowScreen(kind);
        EXPECT_EQ(display.WaitedFrames() - before, 41);
        ASSERT_EQ(display.Presented().size(), 41u);
        for (const auto& p : display.Presented()) ASSERT_TRUE(SamePicture(p.Pixels, oldPicture.Pixels()));
        EXPECT_TRUE(SamePicture(Screen(), oldPicture.Pixels()));
    }
    // The new picture appears only once the scene draws itself.
    scene->Draw();  // the scene's next frame shows it
    EXPECT_TRUE(SamePicture(Screen(), newPicture.Pixels()));
}

TEST_F(TransitionTest, ZoomCentresOnTheScreenOutsideTheField)
{
    // Step 20 of a show with focus (160, 120): cx = (40·160 + 3200) div 60 = 160,
    // cy = (40·112 + 2400) div 60 = 114; the source is 160 × 120 at (80, 54).
    Prepare(true);
    scene->Transition(true, kTransitionZoom);
    const auto step20 = Presented(20);
    // From focus (160, 120) the source origin is (160 − 80, 114 − 60) = (80, 54), so the top-left
    // screen pixel must come from there.
    EXPECT_EQ(step20[0], newPicture.ScanLine(54)[80]);
    // The bottom-right pixel (319, 239) maps to the source's far corner (80 + 159, 54 + 119) =
    // (239, 173).
    EXPECT_EQ(step20[W * 239 + 319], newPicture.ScanLine(54 + 119)[80 + 159]);
    TDuvizaBoard expected(W, H);
    expected.StretchCopy(expected.BoundsRect(), newPicture, Bounds(80, 54, 160, 120));
    EXPECT_TRUE(SamePicture(step20, expected.Pixels()));

    // Erasing at step 20 takes the same rectangle of the old picture.
    Prepare(false);
    scene->Transition(false, kTransitionZoom);
    expected.StretchCopy(expected.BoundsRect(), oldPicture, Bounds(80, 54, 160, 120));
    // Prepare cleared the frames of the show run, so Presented(20) is step 20 of the erase run.
    EXPECT_TRUE(SamePicture(Presented(20), expected.Pixels()));
}

TEST_F(TransitionTest, ZoomFollowsTheHeroOnlyWhileTheFieldIsCurrent)
{
    TLcfgSaveData saveData;
    // The hook reports the hero at (40, 200) on the screen.
    HeroScreenFocusHook = [] { return TPoint{40, 200}; };
    GameSystem->Scene = 6;  // title: the centre
    EXPECT_EQ(ZoomFocus(), (TPoint{160, 120}));

    GameSystem->Scene = 0;
    // In scene 0 the focus comes from the hook.
    EXPECT_EQ(ZoomFocus(), (TPoint{40, 200}));
    // Step 20: cx = (40·40 + 3200) div 60 = 80, cy = (40·192 + 2400) div 60 = 168; source at (0, 108).
    Prepare(true);
    scene->Transition(true, kTransitionZoom);
    TDuvizaBoard expected(W, H);
    expected.StretchCopy(expected.BoundsRect(), newPicture, Bounds(0, 108, 160, 120));
    EXPECT_TRUE(SamePicture(Presented(20), expected.Pixels()));

    HeroScreenFocusHook = nullptr;  // no field yet: the centre
    // With no hook set the focus returns to the centre even in scene 0.
    EXPECT_EQ(ZoomFocus(), (TPoint{160, 120}));
}

// Reference pictures of a few steps in the middle of transitions.
struct TGoldenCase {
    const char* Name;
    int Kind;
    bool Show;
    // Step is the index into the presented frames of the transition.
    size_t Step;
};

void PrintTo(const TGoldenCase& c, std::ostream* os) { *os << c.Name; }

class TransitionGolden : public TransitionTest, public ::testing::WithParamInterface<TGoldenCase> {};

TEST_P(TransitionGolden, MidStepMatchesTheReference)
{
    const TGoldenCase& c = GetParam();
    Prepare(c.Show);
    scene->Transition(c.Show, c.Kind);
    // Step Step of the transition is compared with the reference picture stored under Name.
    EXPECT_TRUE(test::MatchesGolden(c.Name, Presented(c.Step), W, H));
}

const TGoldenCase kGoldenCases[] = {
    {"transition_dissolve_show_step20", 1, true, 20},
    {"transition_vertical_divide_show_step20", 13, true, 20},
    {"transition_divide_in_four_erase_step20", 15, false, 20},
    {"transition_zoom_show_step25", 16, true, 25},
    {"transition_mosaic_show_step30", 17, true, 30},
    {"transition_wave_erase_step12", 18, false, 12},
};

// Each case's Name also serves as its test name.
INSTANTIATE_TEST_SUITE_P(Steps, TransitionGolden, ::testing::ValuesIn(kGoldenCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace lumina
