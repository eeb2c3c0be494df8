// The save/load scene inside the main form, on a headless display with scripted keys: the cursor and the
// list's scrolling, slots with faces, missing faces and unreadable files, where the scene goes back to,
// and failed saves and loads.
#include "app/GameMain.h"
#include "menus/LS_SaveFile.h"
#include "platform/AtomicFile.h"
#include "platform/Process.h"
#include "support/data/ScriptBuilder.h"
#include "support/golden/Golden.h"
#include "support/interpreter/ScriptWriter.h"
#include "support/process/TempDir.h"
#include "support/save/SaveGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumina {
namespace {

using namespace test;

// The reset sequence's 20 frames, then the stand-in title switches to the scene, which opens with a
// fade-in of 5 frames inside its first update: keys act from frame 27 on.
constexpr int kFirstKey = 30;
constexpr int kKeyGap = 10;  // a scroll takes 8 frames

std::string KeyLine(int frame, const std::string& keys = "") { return std::to_string(frame) + ": " + keys + "\n"; }

// Keys tapped one after another from kFirstKey on, kKeyGap frames apart.
std::string Taps(const std::vector<std::string>& keys)
{
    std::string script;
    for (size_t i = 0; i < keys.size(); ++i) {
        const int frame = kFirstKey + kKeyGap * static_cast<int>(i);
        script += KeyLine(frame, keys[i]) + KeyLine(frame + 1);
    }
    return script;
}
int AfterTaps(size_t count) { return kFirstKey + kKeyGap * static_cast<int>(count) + 2; }

// A scene standing in for another: it counts its updates and runs the test's step.
class TStandInScene final : public TLcfScene {
public:
    void Draw() override { DuvizaDraw->Board()->FillRect(Bounds(0, 0, 320, 240), uint32_t{0x40A040}); }
    void Update() override
    {
        ++Updates;
        if (OnUpdate) OnUpdate();
    }
    int Updates = 0;
    std::function<void()> OnUpdate;
};

class SaveFileScene : public testing::Test {
protected:
    // The form on the save game; the title, the field and the menu stand in. On the title's first update
    // `prepare` runs, then the save/load scene opens in `saving` mode.
    void Start(const std::string& keys, int frames, bool saving, std::function<void()> prepare = nullptr)
    {
        Process() = TProcessValues{};
        Process().GameDir = game.Path();
        WriteSaveGame(game.Path(), TScriptWriter().Finish());
        TLaunchOptions o;
        o.Headless = true;
        o.Frames = frames;
        o.InputScript = game.Write("keys.txt", keys);
        form = std::make_unique<TFormLcfGameMain>(o);
        form->Draw().KeepPresented(true);
        form->FormShow();
        for (const int n : {0, 1, 6}) {
            auto scene = std::make_unique<TStandInScene>();
            standIns[n] = scene.get();
            form->SetScene(n, std::move(scene));
        }
        standIns[6]->OnUpdate = [this, saving, prepare] {
            if (standIns[6]->Updates > 1) return;
            if (prepare) prepare();
            Scene().SaveMode = saving;
            GameSystem->Scene = kSceneSaveFile;
        };
        auto previous = form->Draw().OnFrameWaited;
        form->Draw().OnFrameWaited = [this, previous](int64_t frame) {
            if (frame == shotFrame) shot = form->Draw().PresentedPixels();
            previous(frame);
        };
    }
    TLcfSaveFileScene& Scene() { return *form->SaveFileScene(); }

    // A save of the new game's state in `slot`, made at day `time`.
    static void SaveAt(int slot, double time)
    {
        GameState->Now = [time] { return time; };
        GameState->SaveSlot(slot);
    }

    void TearDown() override
    {
        form.reset();
        Process() = TProcessValues{};
    }

    TTempDir game;
    std::unique_ptr<TFormLcfGameMain> form;
    TStandInScene* standIns[7] = {};
    int64_t shotFrame = -1;
    std::vector<uint16_t> shot;
};

TEST_F(SaveFileScene, TheCursorMovesOneSlotAPressAndTheListScrollsToKeepItShown)
{
    const struct {
        int32_t lastSaveSlot;  // where the save list opens
        std::vector<std::string> keys;
        int cursor, top;
    } cases[] = {
        {1, {}, 1, 1},
        {1, {"Down", "Down"}, 3, 1},
        {1, {"Down", "Down", "Down"}, 4, 2},  // the fourth slot scrolls the list by one
        {1, {"Up"}, 1, 1},                     // no wrap at either end
        {15, {}, 15, 13},
        {15, {"Down"}, 15, 13},
        {14, {}, 14, 12},
        {14, {"Down"}, 15, 13},
        {5, {"Up", "Up", "Up"}, 2, 2},
        {8, {"Up", "Up", "Down", "Down", "Down"}, 9, 7},
        {99, {}, 1, 1},  // a slot outside 1-15 from a file opens on slot 1
        {0, {}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "last slot " << c.lastSaveSlot << ", " << c.keys.size() << " keys");
        Start(Taps(c.keys), AfterTaps(c.keys.size()) + 10, true, [&] { GameSystem->LastSaveSlot = c.lastSaveSlot; });
        EXPECT_EQ(form->Run(), 0);
        EXPECT_EQ(GameSystem->Scene, kSceneSaveFile);
        EXPECT_EQ(Scene().CursorSlot, c.cursor);
        EXPECT_EQ(Scene().TopSlot, c.top);
        EXPECT_EQ(Scene().ScrollOffset, 0);
        // Exactly the cursor's window is highlighted.
        for (int slot = 1; slot <= 15; ++slot) EXPECT_EQ(Scene().SlotWindow(slot).CursorVisible, slot == c.cursor) << slot;
        TearDown();
    }
}

TEST_F(SaveFileScene, AScrolledListShowsBothArrowsAndTheBands)
{
    // The blink counter is 1 after the opening update (frame 26): frame 70 lies in an even phase.
    shotFrame = 70;
    Start("", 71, true, [] { GameSystem->LastSaveSlot = 8; });
    EXPECT_EQ(form->Run(), 0);
    EXPECT_EQ(Scene().TopSlot, 6);
    EXPECT_TRUE(MatchesGolden("save_list_scrolled", shot, 320, 240));
}

TEST_F(SaveFileScene, TheLoadListOpensOnTheNewestSaveAndShowsUnreadableSlotsAsEmpty)
{
    const int64_t end = AfterTaps(4) + 10;
    // Slot 3 an older save, slot 5 the newest, slot 7 older again; slot 2 is no save file at all and slot 9
    // a save whose time is 0. Up three times reaches slot 2: the buzzer, and the list stays.
    Start(Taps({"Up", "Up", "Up", "Z"}), end, false, [this] {
        SaveAt(3, 40000.25);
        SaveAt(5, 40001.5);
        SaveAt(7, 39000.0);
        SaveAt(9, 0.0);
        game.Write("Save02.lsd", "not a save file");
    });
    EXPECT_EQ(form->Run(), 0);
    EXPECT_EQ(GameSystem->Scene, kSceneSaveFile);
    EXPECT_EQ(Scene().CursorSlot, 2);
    for (int slot = 1; slot <= 15; ++slot)
        EXPECT_EQ(Scene().SlotWindow(slot).HoldsGame(), slot == 3 || slot == 5 || slot == 7) << slot;
    const TLcfSaveFileWindow& w = Scene().SlotWindow(5);
    EXPECT_EQ(w.Header.LeaderName, "Alys");
    EXPECT_EQ(w.Header.LeaderLevel, 3);
    // Two faces from the face set; the third names a face set that is not there; there is no fourth member.
    EXPECT_TRUE(w.FaceShown(0));
    EXPECT_TRUE(w.FaceShown(1));
    EXPECT_FALSE(w.FaceShown(2));
    EXPECT_FALSE(w.FaceShown(3));
    EXPECT_FALSE(Scene().SlotWindow(2).FaceShown(0));
}

TEST_F(SaveFileScene, TheSceneGoesBackWhereItCameFrom)
{
    const struct {
        bool saving, fromMenu;
        const char* key;
        int scene;
    } cases[] = {
        {true, false, "Z", kSceneField}, {true, true, "Z", kSceneMenu}, {true, false, "X", kSceneField},
        {true, true, "X", kSceneMenu},   {false, false, "X", kSceneTitle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saving << c.fromMenu << c.key);
        Start(Taps({c.key}), AfterTaps(1) + 10, c.saving, [&] { Scene().FromMenu = c.fromMenu; });
        EXPECT_EQ(form->Run(), 0);
        EXPECT_EQ(GameSystem->Scene, c.scene);
        EXPECT_FALSE(Scene().Opened);
        EXPECT_FALSE(Scene().HelpWindow.IsShowing());
        EXPECT_EQ(form->Draw().Board()->Brightness, 0);  // faded out; the stand-ins do not fade in
        EXPECT_EQ(GameSystem->GameSaveCount, c.saving && *c.key == 'Z' ? 1 : 0);
        TearDown();
    }
}

TEST_F(SaveFileScene, SavingIntoSlot3OpensTheNextSaveListOnSlot3WithTheNewSave)
{
    Start(Taps({"Down", "Down", "Z"}), AfterTaps(3) + 20, true);
    // The field stands in: it opens the save list again at once.
    int visits = 0;
    standIns[0]->OnUpdate = [&] {
        if (++visits == 1) GameSystem->Scene = kSceneSaveFile;
    };
    EXPECT_EQ(form->Run(), 0);
    EXPECT_EQ(visits, 1);
    EXPECT_EQ(GameSystem->Scene, kSceneSaveFile);
    EXPECT_EQ(GameSystem->LastSaveSlot, 3);
    EXPECT_TRUE(Scene().Opened);
    EXPECT_EQ(Scene().CursorSlot, 3);
    EXPECT_TRUE(Scene().SlotWindow(3).HoldsGame());
    EXPECT_FALSE(Scene().SlotWindow(1).HoldsGame());
}

TEST_F(SaveFileScene, AFailedSaveKeepsTheSceneTheOldFileAndTheCounters)
{
    Start(Taps({"Down", "Z"}), AfterTaps(2) + 10, true, [this] {
        SaveAt(2, 40000.0);
        GameState->WriteFile = [](const std::string&, std::span<const uint8_t>) { throw std::runtime_error("disk full"); };
    });
    EXPECT_EQ(form->Run(), 0);
    EXPECT_EQ(GameSystem->Scene, kSceneSaveFile);
    EXPECT_TRUE(Scene().Opened);
    EXPECT_EQ(GameSystem->LastSaveSlot, 1);
    EXPECT_EQ(GameSystem->GameSaveCount, 0);
    EXPECT_NE(Scene().HelpWindow.HelpText.find("Save02.lsd:\x01" "disk\x01" "full"), std::string::npos)
        << Scene().HelpWindow.HelpText;
    // The old save is still there and still reads.
    EXPECT_TRUE(GameState->LoadSlotHeader(2));
    EXPECT_EQ(GameState->Header().SaveTime, 40000.0);
}

TEST_F(SaveFileScene, AFailedLoadResetsTheGameAndReopensTheListOnTheSameSlot)
{
    // Slot 4 holds a readable header and a body cut inside the game-system section.
    const int64_t end = AfterTaps(1) + 5 + 48 + 16 + 5 + 20;
    Start(Taps({"Z"}), end, false, [this] {
        SaveAt(4, 40000.0);
        std::vector<uint8_t> bytes = ReadFileBytes(game.File("Save04.lsd"), 1 << 24);
        // Signature (12 bytes), then section 100: its id, its length and its body.
        size_t at = 13;
        int32_t length = 0;
        do length = length * 128 + (bytes[at] & 0x7F);
        while (bytes[at++] & 0x80);
        bytes.resize(at + static_cast<size_t>(length) + 3);
        WriteFileAtomically(game.File("Save04.lsd"), std::span<const uint8_t>(bytes));
        GameState->Party().GainGold(44);
    });
    EXPECT_EQ(form->Run(), 0);
    EXPECT_EQ(GameSystem->Scene, kSceneSaveFile);
    EXPECT_TRUE(Scene().Opened);
    EXPECT_FALSE(Scene().SaveMode);
    EXPECT_EQ(Scene().CursorSlot, 4);
    EXPECT_NE(Scene().HelpWindow.HelpText.find("Save04.lsd:"), std::string::npos) << Scene().HelpWindow.HelpText;
    EXPECT_EQ(PartyInfo->Gold, 0);  // the game was reset
    EXPECT_EQ(form->Draw().Board()->Brightness, 100);
}

}  // namespace
}  // namespace lumina
