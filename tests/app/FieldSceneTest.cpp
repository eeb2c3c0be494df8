// The field scene in-process: teleports with their transitions and the black-screen rule, the battle
// start with its flash and the terrain's condition roll, the inn's rest, the game-over check, the frame
// order of one update, and the map picture's layer order and edges.
#include "app/LS_Field.h"

#include "audio/Harmony.h"
#include "data/DataBaseObj.h"
#include "data/GR_ChipSet.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Ground.h"
#include "data/LD_Map.h"
#include "data/LD_Status.h"
#include "graphics/DuvizaDraw.h"
#include "graphics/DuvizaFont.h"
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "platform/Process.h"
#include "platform/Random.h"
#include "state/SaveData.h"
#include "support/audio/WavWriter.h"
#include "support/display/TestDisplay.h"
#include "support/golden/Golden.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/GameFolders.h"
#include "support/system/SystemGraphicBuilder.h"
#include "support/world/MapDoubles.h"
#include "windows/GameWindows.h"
#include "world/WorldState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumina {
namespace {

using test::TRouteCharacter;

// The hero: a character that the scene moves, with a log of what it was asked.
class TTestHero : public test::TRouteHero, public TFieldHero {
public:
    TLcfgCharacter& Character() override { return Body; }
    void MoveTo(int32_t mapId, int32_t x, int32_t y) override
    {
        Log.push_back("move " + std::to_string(mapId));
        Body.SetPosition(mapId, x, y);
    }
    void ResetPose() override { Log.push_back("pose"); }
    bool Leaving() const override { return IsLeaving; }
    void SetFacing(int facing) override
    {
        Body.Direction = static_cast<uint8_t>(facing);
        Body.Facing = static_cast<uint8_t>(facing);
    }
    void Refresh() override { Log.push_back("refresh"); }

    bool IsLeaving = false;
    std::vector<std::string> Log;
};

// The map's events; the parallel common events run a callback.
class TTestEvents : public test::TRouteEventList, public TFieldEvents {
public:
    void RunParallelCommonEvents() override
    {
        ++Parallels;
        if (OnParallel) OnParallel();
    }
    int Parallels = 0;
    std::function<void()> OnParallel;
};

class TTestScreen : public TFieldScreen {
public:
    void Update() override { Log->push_back("screen"); }
    void UpdatePanorama() override { Log->push_back("panorama"); }
    void ResetForNewMap() override { ++Resets; }
    TScreenTone Tone() const override { return {}; }
    TPoint Shake() const override { return {}; }
    TDuvizaSheet* PanoramaSheet() override { return nullptr; }
    void DrawPanoramaTile(TDuvizaBoard&, int, int, int, int) override { ++PanoramaTiles; }
    void DrawWeather(TDuvizaBoard&) override {}
    void DrawPictures(TDuvizaBoard&) override {}
    void DrawMapAnimation(TDuvizaBoard&) override {}
    std::vector<std::string>* Log = nullptr;
    int Resets = 0;
    int PanoramaTiles = 0;
};

class TTestInterpreter : public TFieldInterpreter {
public:
    void RunFrame() override { Log->push_back("interpreter"); }
    std::vector<std::string>* Log = nullptr;
};

class TTestBattle : public TFieldBattle {
public:
    int32_t Condition() const override { return BattleCondition; }
    void SetCondition(int32_t c) override { BattleCondition = c; }
    int32_t TerrainID() const override { return Terrain; }
    void SetStartsFromBlack(bool b) override { FromBlack = b; }
    int32_t BattleCondition = 0;
    int32_t Terrain = 0;
    bool FromBlack = false;
};

// A 30 × 20 map of grass with the test tile set, the hero at (12, 9) and the field scene wired to doubles.
class FieldScene : public testing::Test {
protected:
    FieldScene()
    {
        SeedRandom(77);
        saveData.ResetGameState();
        MultiInput = &input;
        CurrentMap = &file;
        test::WriteBytes(folders.Game().File("ChipSet/Test.png"), test::EncodePng(test::TileSetSheet()));
        test::WriteBytes(folders.Game().File("CharSet/People.png"), test::EncodePng(test::CharSetSheet()));
        TLcfChipSetItem& tiles = database.ChipSets().ByID(1);
        tiles.GraphicName = "Test";
        Resize(30, 20);
        map().SetHero(&hero);
        map().SetEventList(&events);
        map().ChangeChipSet(1);
        hero.Body.SetWorld(&map());
        hero.Body.SetPosition(1, 12, 9);
        screen.Log = interpreter.Log = &log;
        scene.Links = TFieldLinks{&hero, &events, &screen, &interpreter, &battle};
        display.Board().Brightness = 100;
    }
    ~FieldScene() override
    {
        CurrentMap = nullptr;
        MultiInput = nullptr;
        MessageWindow = nullptr;
    }
    TLcfgMap& map() { return world.Map(); }
    void Resize(int width, int height, uint8_t scroll = stNone)
    {
        file.Width = width;
        file.Height = height;
        file.ScrollType = scroll;
        file.LowerLayer.ResizeLayer(width, height);
        file.UpperLayer.ResizeLayer(width, height);
        file.LowerLayer.FillLayer();
        file.UpperLayer.FillLayer();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) file.LowerLayer.SetTile(x, y, 5000 + (x + y) % 3);
    }
    TRouteCharacter& AddEvent(int layer, int x, int y, const std::string& sheet, int index)
    {
        events.Add(static_cast<int32_t>(events.List.size() + 1));
        TRouteCharacter& e = *events.List.back();
        e.SetWorld(&map());
        e.SetPosition(1, x, y);
        e.Layer = static_cast<uint8_t>(layer);
        e.CharSetName = sheet;
        e.CharSetIndex = index;
        if (!sheet.empty()) e.SetGraphic(sheet, index);
        return e;
    }
    int64_t Frames(const std::function<void()>& action)
    {
        const int64_t before = display.WaitedFrames();
        action();
        return display.WaitedFrames() - before;
    }

    test::TGameFolders folders;
    test::TTestDisplay display;
    TDADIVEZIVTE database;
    TLcfgSaveData saveData;
    TMultiInput input;
    TLcfMap file;
    TLcfgWorldState world;
    TTestHero hero;
    TTestEvents events;
    std::vector<std::string> log;
    TTestScreen screen;
    TTestInterpreter interpreter;
    TTestBattle battle;
    TLcfFieldScene scene;
};

TEST_F(FieldScene, TeleportTransitionsAndTheBlackScreenRule)
{
    const struct {
        const char* Name;
        int Erase, Show;
        int Brightness;
        int32_t Map;
        int64_t WantFrames;
        int WantBrightness;
        int WantResets;
        int WantPoses;
    } cases[] = {
        // Fade out from 100 in steps of 3 (34 frames), then fade in (34 frames). The hero stands before
        // the erase and again after the move, the screen being black then.
        {"fade out and in", 0, 0, 100, 2, 68, 100, 1, 2},
        // No erase: the walking pose stays and the show, at full brightness, is a 41-frame cross-fade.
        {"erase 20", 20, 0, 100, 2, 41, 100, 1, 0},
        // From black: no transition, the screen stays black, the hero stands after the move.
        {"from black", 0, 0, 0, 2, 0, 0, 1, 1},
        // The same map: tint, flash and pictures are kept.
        {"same map", 0, 0, 100, 1, 68, 100, 0, 2},
        // The instant kind presents without waiting for a frame.
        {"instant", 19, 19, 100, 2, 0, 100, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        hero.Body.SetPosition(1, 12, 9);
        hero.Log.clear();
        screen.Resets = 0;
        GameSystem->SetTransition(tsTeleportErase, static_cast<uint8_t>(c.Erase));
        GameSystem->SetTransition(tsTeleportShow, static_cast<uint8_t>(c.Show));
        display.Board().Brightness = c.Brightness;
        scene.ScheduleTeleport(c.Map, 3, 4, 0);
        EXPECT_EQ(Frames([&] { scene.PerformTeleport(); }), c.WantFrames);
        EXPECT_FALSE(scene.TeleportPending);
        EXPECT_EQ(display.Board().Brightness, c.WantBrightness);
        EXPECT_EQ(hero.Body.MapID, c.Map);
        EXPECT_EQ(hero.Body.X, 3);
        EXPECT_EQ(hero.Body.Y, 4);
        EXPECT_EQ(screen.Resets, c.WantResets);
        ASSERT_FALSE(hero.Log.empty());
        EXPECT_EQ(std::ranges::count(hero.Log, "pose"), c.WantPoses);
        EXPECT_EQ(hero.Log.back(), "refresh");
    }
}

TEST_F(FieldScene, TeleportFacingWaitingAndChainedTeleports)
{
    GameSystem->SetTransition(tsTeleportErase, kTransitionNone);
    GameSystem->SetTransition(tsTeleportShow, kTransitionInstant);
    // Options 1 to 4 set facings 0 to 3, direction too; 0 keeps both.
    const struct {
        int32_t Option;
        int Want;
    } facings[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {0, 3}};
    for (const auto& f : facings) {
        scene.ScheduleTeleport(1, 5, 5, f.Option);
        scene.PerformTeleport();
        EXPECT_EQ(hero.Body.Facing, f.Want) << f.Option;
        EXPECT_EQ(hero.Body.Direction, f.Want) << f.Option;
    }
    // While the hero leaves a vehicle the teleport waits.
    hero.IsLeaving = true;
    scene.ScheduleTeleport(2, 1, 1, 0);
    scene.PerformTeleport();
    EXPECT_TRUE(scene.TeleportPending);
    EXPECT_EQ(hero.Body.MapID, 1);
    hero.IsLeaving = false;
    // An event that schedules another teleport during the events' pass is served by the next pass.
    int scheduled = 0;
    events.OnParallel = [&] {
        if (scheduled++ == 0) scene.ScheduleTeleport(3, 7, 8, 0);
    };
    hero.Log.clear();
    events.Parallels = 0;
    EXPECT_EQ(Frames([&] { scene.PerformTeleport(); }), 0);  // one instant show, after both moves
    EXPECT_EQ(hero.Body.MapID, 3);
    EXPECT_EQ((std::vector<std::string>{"move 2", "refresh", "move 3", "refresh"}), hero.Log);
    EXPECT_EQ(events.Parallels, 2);
}

TEST_F(FieldScene, BattleStartFlashesUnlessBlackAndRollsTheTerrainCondition)
{
    TLcfGroundItem& ground = database.Terrains().ByID(1);
    ground.SpecialBattles = sbInitiative | sbBackAttack | sbSurround | sbPincer;
    ground.InitiativeRate = ground.BackAttackRate = ground.SurroundRate = ground.PincerRate = 100;
    GameSystem->SetTransition(tsBattleStartErase, 0);
    GameSystem->FaceName = "Faces";
    const struct {
        const char* Name;
        int Brightness;
        int32_t Terrain, Condition;
        int64_t WantFrames;
        bool WantFromBlack;
        int32_t WantCondition;
    } cases[] = {
        // One drawn frame, the two flashes (20 frames), the fade out from 100 (34 frames).
        {"from the map", 100, 1, 0, 55, false, 1},
        // From black: no flash and nothing left to fade.
        {"from black", 0, 1, 0, 1, true, 1},
        // A condition set by the caller is kept; no terrain rolls nothing.
        {"condition given", 100, 1, 3, 55, false, 3},
        {"no terrain", 100, 0, 0, 55, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        GameSystem->Scene = kSceneField;
        display.Board().Brightness = c.Brightness;
        battle = TTestBattle{};
        battle.Terrain = c.Terrain;
        battle.BattleCondition = c.Condition;
        EXPECT_EQ(Frames([&] { scene.StartBattle(); }), c.WantFrames);
        EXPECT_EQ(battle.FromBlack, c.WantFromBlack);
        EXPECT_EQ(battle.BattleCondition, c.WantCondition);
        EXPECT_EQ(GameSystem->Scene, kSceneBattle);
        EXPECT_EQ(display.Board().Brightness, 0);
        EXPECT_TRUE(GameSystem->FaceName.empty());
    }
}

TEST(BattleCondition, EachFlagTestsItsOwnRate)
{
    SeedRandom(5);
    const struct {
        int32_t Flags, R1, R2, R3, R4, Want;
    } cases[] = {
        {0xF, 100, 100, 100, 100, 1},
        {0x0, 100, 100, 100, 100, 0},
        {0x4, 100, 100, 100, 100, 3},
        {0xF, 0, 0, 0, 100, 4},
        {0xE, 100, 0, 100, 0, 3},
        {0xF, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(RollBattleCondition(c.Flags, c.R1, c.R2, c.R3, c.R4), c.Want) << c.Flags;
}

TEST(FieldScroll, FirstTileAndOffsetTruncateTowardZero)
{
    const struct {
        int64_t Position;
        int First, Offset;
    } cases[] = {{0, 0, 0}, {256, 1, 0}, {300, 1, 2}, {5120, 20, 0}, {-100, 0, -6}, {-2560, -10, 0}, {-2600, -10, -2}};
    for (const auto& c : cases) {
        const TTileScroll s = FieldTileScroll(c.Position);
        EXPECT_EQ(s.First, c.First) << c.Position;
        EXPECT_EQ(s.Offset, c.Offset) << c.Position;
    }
}

TEST_F(FieldScene, OneUpdateRunsItsStepsInOrder)
{
    GameSystem->Scene = kSceneField;
    TRouteCharacter& walker = AddEvent(1, 2, 2, "", 0);
    walker.Updated = true;  // left over from the last frame
    events.OnParallel = [&] { log.push_back(walker.Updated ? "parallel after update" : "parallel"); };
    scene.Started = true;
    scene.ScheduleTeleport(1, 4, 4, 0);
    GameSystem->SetTransition(tsTeleportErase, kTransitionNone);
    GameSystem->SetTransition(tsTeleportShow, kTransitionInstant);
    scene.Update();
    EXPECT_EQ((std::vector<std::string>{"parallel", "screen", "interpreter", "panorama", "parallel"}), log);
    EXPECT_TRUE(walker.Updated);
    EXPECT_EQ(hero.Body.X, 4);
    // The first update of a showing fades in at step 10; leaving the field fades out.
    scene.Started = false;
    display.Board().Brightness = 0;
    EXPECT_EQ(Frames([&] { scene.Update(); }), 10);
    EXPECT_EQ(display.Board().Brightness, 100);
    events.OnParallel = [] { GameSystem->Scene = kSceneMenu; };
    EXPECT_EQ(Frames([&] { scene.Update(); }), 10);
    EXPECT_FALSE(scene.Started);
    EXPECT_EQ(display.Board().Brightness, 0);
}

TEST_F(FieldScene, F9OpensTheDebugSceneOnlyInTestPlay)
{
    TPlatformEvent f9;
    f9.Kind = TEventKind::KeyDown;
    f9.Scancode = SDL_SCANCODE_F9;
    display.Draw().PushEvent(f9);
    display.Draw().PumpMessages();
    scene.Started = true;
    for (const bool testPlay : {false, true}) {
        Process().TestPlayMode = testPlay;
        GameSystem->Scene = kSceneField;
        scene.Update();
        EXPECT_EQ(GameSystem->Scene, testPlay ? kSceneDebug : kSceneField) << testPlay;
    }
}

TEST_F(FieldScene, TheZoomFocusesOnTheHeroOnlyOnTheField)
{
    map().SetCameraX(0);
    map().SetCameraY(0);
    GameSystem->Scene = kSceneField;
    EXPECT_EQ(ZoomFocus(), (TPoint{12 * 16 + 8, 9 * 16 + 16}));
    GameSystem->Scene = kSceneMenu;
    EXPECT_EQ(ZoomFocus(), (TPoint{160, 120}));
}

// A message window showing "Hi" with the test system graphic.
class FieldMessage : public FieldScene {
protected:
    FieldMessage()
    {
        FillSystemGraphic(graphic);
        SystemGraphic = &graphic;
        MessageWindow = &window;
        GameSystem->Scene = kSceneField;
        window.OpenMessage();
        window.AddLine("Hi");
        for (int i = 0; i < 10; ++i) window.Update();
        scene.Started = true;
    }
    ~FieldMessage() override
    {
        MessageWindow = nullptr;
        SystemGraphic = nullptr;
    }
    TLcfSystemGraphic graphic{SharedFont(932)};
    TLcfMessageWindow window;
};

TEST_F(FieldMessage, AClosingWindowForcesTheDrawAtItsSeventhStepAndOpensAnewNextTime)
{
    ASSERT_TRUE(window.KeepOpen);
    scene.Update();
    EXPECT_TRUE(window.KeepOpen);  // open: the next message would reuse it
    window.Close();
    std::vector<int> forced;
    for (int frame = 1; frame <= 8; ++frame) {
        scene.Update();
        EXPECT_FALSE(window.KeepOpen);
        if (scene.ForceDraw) forced.push_back(frame);
        scene.Draw();
        EXPECT_FALSE(scene.ForceDraw);  // drawing uses it up
    }
    EXPECT_EQ(forced, (std::vector<int>{6}));  // closing steps 2, 3, … : step 7 after the sixth update
    EXPECT_FALSE(window.IsShowing());
}

TEST_F(FieldMessage, TimersGoToTheBottomWhileTheMessageIsAtTheTop)
{
    std::vector<uint16_t> withoutTimers;
    // Whether the 40 × 16 area at (x, y) differs from the picture without timers.
    const auto inked = [&](int x, int y) {
        for (int dy = 0; dy < 16; ++dy)
            for (int dx = 0; dx < 40; ++dx)
                if (display.Board().ScanLine(y + dy)[x + dx] != withoutTimers[static_cast<size_t>((y + dy) * 320 + x + dx)])
                    return true;
        return false;
    };
    const struct {
        int Position;
        int WantY;
    } cases[] = {{0, 220}, {2, 4}};
    for (const auto& c : cases) {
        window.Position = c.Position;
        window.Y = 80 * c.Position;
        PartyInfo->StopTimer(0);
        PartyInfo->StopTimer(1);
        scene.Draw();
        const auto pixels = display.Board().Pixels();
        withoutTimers.assign(pixels.begin(), pixels.end());
        for (int which = 0; which < 2; ++which) {
            PartyInfo->SetTimer(which, 75);
            PartyInfo->StartTimer(which, true, false);
        }
        scene.Draw();
        EXPECT_TRUE(inked(4, c.WantY)) << c.Position;
        EXPECT_TRUE(inked(276, c.WantY)) << c.Position;
        EXPECT_FALSE(inked(4, 224 - c.WantY)) << c.Position;
    }
}

// A party whose only member is knocked out (a state that forbids acting).
class GameOver : public FieldScene {
protected:
    void KnockOut()
    {
        database.States().ByID(1).Restriction = 1;
        saveData.Players().ByID(1).AddState(1);
    }
};

TEST_F(GameOver, OnlyAPartyThatCannotActEndsTheGame)
{
    GameSystem->Scene = kSceneField;
    EXPECT_EQ(Frames([&] { scene.CheckGameOver(); }), 0);  // empty party
    EXPECT_EQ(GameSystem->Scene, kSceneField);
    PartyInfo->AddMember(1);
    EXPECT_EQ(Frames([&] { scene.CheckGameOver(); }), 0);
    EXPECT_EQ(GameSystem->Scene, kSceneField);
    KnockOut();
    // No message window: straight to the 34-frame fade out.
    EXPECT_EQ(Frames([&] { scene.CheckGameOver(); }), 34);
    EXPECT_EQ(GameSystem->Scene, kSceneGameOver);
    EXPECT_EQ(display.Board().Brightness, 0);
}

TEST_F(GameOver, AnOpenMessageClosesOnScreenFirst)
{
    TLcfSystemGraphic graphic{SharedFont(932)};
    FillSystemGraphic(graphic);
    SystemGraphic = &graphic;
    TLcfMessageWindow window;
    MessageWindow = &window;
    window.OpenMessage();
    window.AddLine("Ouch");
    for (int i = 0; i < 10; ++i) window.Update();
    ASSERT_TRUE(window.IsOpen());
    PartyInfo->AddMember(1);
    KnockOut();
    GameSystem->Scene = kSceneField;
    // Seven frames of the closing animation (the window is gone after its eighth update), then the fade.
    EXPECT_EQ(Frames([&] { scene.CheckGameOver(); }), 7 + 34);
    EXPECT_FALSE(window.IsShowing());
    EXPECT_EQ(GameSystem->Scene, kSceneGameOver);
    MessageWindow = nullptr;
    SystemGraphic = nullptr;
}

// The inn's rest with real music: it waits while the inn music plays, at most 600 frames.
class Inn : public FieldScene {
protected:
    Inn()
    {
        HarmonyInit();
        HarmonyInitWave();
        display.Draw().OnFrameWaited = [this, previous = display.Draw().OnFrameWaited](int64_t frame) {
            if (previous) previous(frame);
            harmony.FrameWaited();
        };
    }
    ~Inn() override { HarmonyTerm(); }
    // Wave music loops without end; an MP3 ends once it has played through.
    void InnMusic(const std::string& name, double seconds, bool mp3 = false)
    {
        if (mp3) ASSERT_TRUE(test::MakeMp3(folders.Game().File("Music/" + name + ".mp3"), 440, 22050, seconds));
        else
            test::WriteBytes(folders.Game().File("Music/" + name + ".wav"),
                             test::PcmWave(1, 8000, 16, test::Sine(440, 8000, seconds)));
        TLcfMusic music;
        music.FileName = name;
        GameSystem->SetMusic(msInn, music);
    }
    THarmony harmony{THarmonySettings{false, "", ""}};
};

TEST_F(Inn, EndlessInnMusicRestsSixHundredFrames)
{
    InnMusic("Endless", 2.0);
    PartyInfo->AddMember(1);
    TLcfgPlayerItem& actor = saveData.Players().ByID(1);
    actor.HP = actor.SP = 0;
    EXPECT_EQ(Frames([&] { scene.RestAtInn(); }), 34 + 600 + 34);
    EXPECT_GT(actor.HP, 0);
    EXPECT_EQ(actor.HP, actor.MaxHP());
    EXPECT_EQ(actor.SP, actor.MaxSP());
    EXPECT_EQ(display.Board().Brightness, 100);
    EXPECT_EQ(hero.Log.front(), "pose");
}

TEST_F(Inn, ShortInnMusicEndsTheRestEarly)
{
    InnMusic("Short", 1.0, true);
    const int64_t frames = Frames([&] { scene.RestAtInn(); }) - 68;
    EXPECT_GE(frames, 58);
    EXPECT_LE(frames, 62);
}

// Pictures of the map: the layer order around the hero and the camera stopped at a map edge.
class FieldPicture : public FieldScene {
protected:
    void SetUpLayers()
    {
        TLcfChipSetItem& tiles = database.ChipSets().ByID(1);
        tiles.UpperFlags[7] = 0x10 | 15;  // a tree top over characters
        map().ChangeChipSet(1);
        file.UpperLayer.SetTile(12, 8, 10007);
        file.UpperLayer.SetTile(13, 9, 10003);
        hero.Body.CharSetName = "People";
        hero.Body.SetGraphic("People", 0);
        AddEvent(0, 11, 9, "People", 1).Pattern = 0;  // below: the hero covers it where they meet
        AddEvent(1, 12, 10, "People", 2);              // same level, lower on the screen: over the hero
        AddEvent(2, 13, 9, "People", 3);               // above the hero and the upper tile
        AddEvent(0, 10, 9, "", 9);                     // a tile sprite
        map().SetCameraX(12 * 256 - 2304);
        map().SetCameraY(9 * 256 - 1792);
    }
};

TEST_F(FieldPicture, LayerOrderGolden)
{
    SetUpLayers();
    scene.Draw();
    EXPECT_TRUE(test::MatchesGolden("field_layer_order", display.Board().Pixels(), 320, 240));
    EXPECT_EQ(screen.PanoramaTiles, 0);  // every tile of the test set's lower chips is opaque
}

TEST_F(FieldPicture, ThePanoramaShowsOnlyBehindTilesWithHoles)
{
    file.LowerLayer.SetTile(12, 9, 5005);  // a chip with holes
    file.LowerLayer.SetTile(13, 9, 5143);  // an empty chip
    file.LowerLayer.SetTile(14, 9, 5004);  // opaque
    map().SetCameraX(0);
    map().SetCameraY(0);
    scene.Draw();
    EXPECT_EQ(screen.PanoramaTiles, 2);
    // Off a small map nothing is asked for.
    Resize(4, 3);
    file.LowerLayer.SetTile(0, 0, 5005);
    screen.PanoramaTiles = 0;
    scene.Draw();
    EXPECT_EQ(screen.PanoramaTiles, 1);
}

TEST_F(FieldPicture, ASmallLoopingMapCoversTheScreen)
{
    Resize(4, 3, stBoth);
    file.LowerLayer.WrapH = file.LowerLayer.WrapV = file.UpperLayer.WrapH = file.UpperLayer.WrapV = true;
    map().SetCameraX(-40);
    map().SetCameraY(1000);
    scene.Draw();
    const auto pixels = display.Board().Pixels();
    EXPECT_EQ(std::ranges::count(pixels, uint16_t{0}), 0);
}

TEST(FieldBeforeAMap, DrawsBlackWithoutATileSet)
{
    test::TTestDisplay display;
    TLcfMap file;  // no tile set selected yet, as before the first map is entered
    CurrentMap = &file;
    TLcfgWorldState world;
    TLcfFieldScene scene;
    display.Board().Brightness = 100;
    display.Board().FillRect(Bounds(0, 0, 320, 240), 0xFFFFFF);
    scene.Draw();
    EXPECT_EQ(std::ranges::count(display.Board().Pixels(), uint16_t{0}), 320 * 240);
    CurrentMap = nullptr;
}

TEST_F(FieldPicture, CameraAtAMapEdgeGolden)
{
    // A map narrower and lower than the screen: the camera stops at its (negative) limit and the cells
    // off the map stay black instead of asking for tiles that do not exist.
    Resize(14, 10);
    hero.Body.SetGraphic("People", 0);
    map().SetCameraX(3 * 256);
    map().SetCameraY(3 * 256);
    scene.Draw();
    const auto pixels = display.Board().Pixels();
    const int left = -map().CameraX() / 16, top = -map().CameraY() / 16;
    EXPECT_EQ(left, 320 - 14 * 16);
    EXPECT_EQ(top, 240 - 10 * 16);
    EXPECT_EQ(pixels[static_cast<size_t>(top * 320 + left - 1)], 0);
    EXPECT_EQ(pixels[static_cast<size_t>((top - 1) * 320 + left)], 0);
    EXPECT_NE(pixels[static_cast<size_t>(top * 320 + left)], 0);
    EXPECT_TRUE(test::MatchesGolden("field_camera_map_edge", pixels, 320, 240));
}

}  // namespace
}  // namespace lumina
