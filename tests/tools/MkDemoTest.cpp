// The demo game: mkdemo writes the same files every time, the player checks and opens them, scripts/play
// builds and opens the demo in a window, and the maps drawn with the demo's tile set match their goldens.
#include "DemoGame.h"
#include "DemoMaps.h"
#include "DemoSounds.h"
#include "DemoTiles.h"

#include "audio/AudioMixer.h"
#include "audio/MidiPlay.h"
#include "audio/WavePlayer.h"
#include "data/GR_ChipSet.h"
#include "data/LD_Map.h"
#include "platform/AtomicFile.h"
#include "support/audio/RecordingSynth.h"
#include "support/golden/Golden.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/GameFolders.h"
#include "support/process/Subprocess.h"
#include "support/process/TempDir.h"
#include "support/process/Xvfb.h"
#include "support/title/TitleFrames.h"
#include "support/world/GridMap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace lumina {
namespace {

using test::TTempDir;
namespace fs = std::filesystem;

// Every file below `dir` by its relative path, with its bytes.
std::map<std::string, std::vector<uint8_t>> Tree(const std::string& dir)
{
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), dir).string()] = ReadWholeFile(entry.path().string()).value();
    return files;
}

test::TProcessResult RunMkDemo(const std::string& dir)
{
    return test::RunProcess({MKDEMO_BINARY, dir});
}

TEST(MkDemo, WritesTheSameBytesEveryTime)
{
    TTempDir a, b;
    ASSERT_EQ(RunMkDemo(a.Path() + "demo").ExitCode, 0);
    ASSERT_EQ(RunMkDemo(b.Path() + "demo").ExitCode, 0);
    const auto first = Tree(a.Path() + "demo"), second = Tree(b.Path() + "demo");
    std::vector<std::string> names;
    for (const auto& [name, bytes] : first) names.push_back(name);
    EXPECT_THAT(names, testing::ElementsAre("CharSet/Hero.png", "CharSet/Villagers.png", "ChipSet/Village.png",
                                            "FaceSet/Elder.png", "GameOver/GameOver.png", "LUMINA.ini", "LUMINA.ldb", "LUMINA.lmt",
                                            "Map0001.lmu", "Map0002.lmu", "Music/Title.mid", "Picture/Cloud.png", "Sound/Buzzer.wav",
                                            "Sound/Cancel.wav", "Sound/Cursor.wav", "Sound/Decision.wav",
                                            "System/System.png", "System2/System2.png", "Title/Title.png"));
    EXPECT_TRUE(first == second) << "two runs wrote different files";
    // Writing again over a demo changes nothing.
    ASSERT_EQ(RunMkDemo(a.Path() + "demo").ExitCode, 0);
    EXPECT_TRUE(Tree(a.Path() + "demo") == first);
}

TEST(MkDemo, WithoutAFolderItSaysHowToCallIt)
{
    for (const std::vector<std::string>& args : {std::vector<std::string>{MKDEMO_BINARY},
                                                 std::vector<std::string>{MKDEMO_BINARY, "--help"},
                                                 std::vector<std::string>{MKDEMO_BINARY, "a", "b"}}) {
        const auto run = test::RunProcess(args);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_THAT(run.Err, testing::HasSubstr("usage: mkdemo DIR"));
    }
}

class Demo : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(RunMkDemo(game.Path()).ExitCode, 0); }

    test::TProcessResult RunPlayer(std::vector<std::string> args)
    {
        args.insert(args.begin(), LUMINA_BINARY);
        args.push_back(game.Path());
        return test::RunProcess(args, test::PrivateHome(home.Path()));
    }

    TTempDir home, game;
};

TEST_F(Demo, PassesTheCheckOfItsFilesAndPictures)
{
    const auto run = RunPlayer({"--check"});
    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_THAT(run.Out, testing::HasSubstr("load"));
}

TEST_F(Demo, RunsHeadlessFromTheReset)
{
    const std::string dump = home.File("state.json");
    const auto run = RunPlayer({"--headless", "--seed", "7", "--frames", "120", "--dump-state", dump});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    const std::string state = test::ReadText(dump);
    EXPECT_THAT(state, testing::HasSubstr("\"frame\":120"));
    EXPECT_THAT(state, testing::HasSubstr("\"name\":\"Ari\""));
    EXPECT_THAT(state, testing::HasSubstr("\"members\":[1]"));
}

// A new game from the title, then taps of the arrow keys, each one frame long at `tap.first` frames
// after the field has faded in (34 frames at step 3); the dump at `dumpAfter` frames after that.
class DemoWalk : public Demo {
protected:
    std::string Walk(const std::vector<std::pair<int, const char*>>& taps, int dumpAfter)
    {
        const int press = test::FirstCommandFrame({});
        const int walk = test::NewGameEnd(press) + 1 + test::FadeFrames(3);
        std::string script = std::to_string(press) + ": Return\n" + std::to_string(press + 1) + ":\n";
        for (const auto& [offset, key] : taps)
            script += std::to_string(walk + offset) + ": " + key + "\n" + std::to_string(walk + offset + 1) + ":\n";
        const std::string input = home.Write("walk.txt", script), dump = home.File("walk.json");
        const int end = walk + dumpAfter;
        const auto run = RunPlayer({"--headless", "--seed", "7", "--frames", std::to_string(end), "--input", input,
                                    "--dump-state", std::to_string(end) + ":" + dump, "--screenshot",
                                    std::to_string(end) + ":" + home.File("walk.png")});
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        return test::ReadText(dump);
    }
};

// Each tap comes when the step before has ended: 4 right and 2 down from the start at (14, 10).
TEST_F(DemoWalk, TheArrowKeysWalkTheHeroAndCountItsSteps)
{
    const std::string state = Walk({{0, "Right"}, {20, "Right"}, {40, "Right"}, {60, "Right"}, {80, "Down"}, {100, "Down"}}, 140);
    EXPECT_THAT(state, testing::HasSubstr("\"map\":{\"id\":1,"));
    EXPECT_THAT(state, testing::HasSubstr("\"hero\":{\"x\":18,\"y\":12,"));
    EXPECT_THAT(state, testing::HasSubstr("\"steps\":6"));
    EXPECT_TRUE(test::PngMatchesGolden("demo_walk", home.File("walk.png")));
}

// The doormat two tiles up leads into the house, facing up; the mat at the house's way out leads back
// below the doormat, facing down.
TEST_F(DemoWalk, TheDoormatsLeadIntoTheHouseAndBack)
{
    const std::string inside = Walk({{0, "Up"}, {20, "Up"}}, 120);
    EXPECT_THAT(inside, testing::HasSubstr("\"map\":{\"id\":2,"));
    EXPECT_THAT(inside, testing::HasSubstr("\"hero\":{\"x\":8,\"y\":11,\"direction\":0,\"facing\":0,"));
    const std::string back = Walk({{0, "Up"}, {20, "Up"}, {140, "Down"}}, 260);
    EXPECT_THAT(back, testing::HasSubstr("\"map\":{\"id\":1,"));
    EXPECT_THAT(back, testing::HasSubstr("\"hero\":{\"x\":14,\"y\":9,\"direction\":2,\"facing\":2,"));
}

// The sign, south-west of the start, answers the action key: it lights the dark lamp or puts the lit one
// out. The town clock counts the seconds in its own parallel interpreter meanwhile.
TEST_F(DemoWalk, TheSignSwitchesTheLampAndTheTownClockCountsSeconds)
{
    const std::string state = Walk({{0, "Left"}, {20, "Down"}, {40, "Left"}, {60, "Return"}, {80, "Return"}}, 130);
    EXPECT_THAT(state, testing::HasSubstr("\"hero\":{\"x\":13,\"y\":11,\"direction\":3,\"facing\":3,"));
    // Two seconds since the field began (its fade-in included); the lamp, still dark, lit by hand at the
    // first reading and put out at the second.
    EXPECT_THAT(state, testing::HasSubstr("\"switches\":[false],\"variables\":[2,1,1],"));
    EXPECT_THAT(state, testing::HasSubstr("\"interpreter\":{\"running\":true,\"line\":1}"));
}

// Thirteen steps west along the path reach the storm: rain at 2, the grey tint under way, the cloud
// drifting in, then lightning with the ground shaking.
TEST_F(DemoWalk, TheWestEndOfThePathBringsTheStorm)
{
    std::vector<std::pair<int, const char*>> taps;
    for (int i = 0; i < 13; ++i) taps.emplace_back(20 * i, "Left");
    const std::string state = Walk(taps, 13 * 20 + 100);
    EXPECT_THAT(state, testing::HasSubstr("\"hero\":{\"x\":1,\"y\":10,"));
    EXPECT_THAT(state, testing::HasSubstr("\"weather\":1,\"weather_strength\":2,"));
    EXPECT_THAT(state, testing::HasSubstr("\"target\":[70,70,80,40]"));
    EXPECT_THAT(state, testing::HasSubstr("{\"id\":1,\"name\":\"Cloud\","));
    EXPECT_TRUE(test::PngMatchesGolden("demo_storm", home.File("walk.png")));
}

// scripts/play on this build folder: it builds nothing new, writes the demo into the folder and starts
// the player on it.
class Play : public testing::Test {
protected:
    test::TEnvironment Env(test::TEnvironment env) const
    {
        for (auto& pair : test::PrivateHome(home.Path()))
            if (pair.first != "DISPLAY") env.push_back(pair);
        env.push_back({"LUMINA_BUILD_DIR", LUMINA_BUILD_DIR});
        env.push_back({"SDL_AUDIODRIVER", "dummy"});
        env.push_back({"ASAN_OPTIONS", "detect_leaks=0"});
        return env;
    }

    const std::string script = std::string(LUMINA_SOURCE_DIR) + "/scripts/play";
    TTempDir home;
};

// One test for both runs, so that two builds never run in the same folder at once.
TEST_F(Play, RunsTheDemoHeadlessWithTheOptionsGivenAndOpensItInAWindow)
{
    const std::string dump = home.File("state.json");
    const auto run = test::RunProcess({script, "--headless", "--frames", "30", "--dump-state", dump},
                                      Env({{"DISPLAY", ""}}));
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_THAT(test::ReadText(dump), testing::HasSubstr("\"name\":\"Ari\""));
    EXPECT_TRUE(fs::exists(std::string(LUMINA_BUILD_DIR) + "/demo/Map0001.lmu"));

    test::TXvfb xvfb;
    if (!xvfb.Ok()) GTEST_SKIP() << "no X server for window tests: " << xvfb.Why();
    if (!test::HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    const test::TEnvironment env = Env(xvfb.Environment());
    test::TChildProcess play({script}, env);
    const auto found = test::RunProcess(
        {"timeout", "120", "xdotool", "search", "--sync", "--onlyvisible", "--name", "Lumina demo"}, env);
    const std::string id = found.Out.substr(0, found.Out.find('\n'));
    ASSERT_FALSE(id.empty()) << "the demo's window did not appear; the script "
                             << (play.Running() ? std::string("still runs") : "ended with " + std::to_string(play.Wait()));
    test::RunProcess({"xdotool", "windowactivate", "--sync", id}, env);
    test::RunProcess({"xdotool", "key", "--clearmodifiers", "alt+F4"}, env);
    EXPECT_EQ(play.Wait(), 0);
}

// The maps as the field would draw their two layers, from the files mkdemo wrote.
class DemoMapPicture : public testing::TestWithParam<int> {
protected:
    static std::string Golden(int mapId) { return mapId == demo::kVillageMap ? "demo_village" : "demo_house"; }

public:
    static std::string Name(const testing::TestParamInfo<int>& info) { return Golden(info.param); }
};

TEST_P(DemoMapPicture, MatchesItsGolden)
{
    test::TGameFolders folders;
    const std::string dir = folders.Game().Path();
    demo::WriteDemoGame(dir);
    TLcfMap map;
    map.LoadFromFile(dir + MapFileName(GetParam()));
    TLcfChipSetItem item{1};
    demo::DescribeTileSet(item);
    TLcfChipSetGraphic graphic;
    graphic.SetChipSet(item);
    graphic.SetTransparentDraw(true);
    TDuvizaBoard board(16 * map.Width, 16 * map.Height);
    test::DrawLayers(graphic, map.LowerLayer, map.UpperLayer, board, 0);
    EXPECT_TRUE(test::MatchesGolden(Golden(GetParam()), board.Pixels(), board.Width(), board.Height()));
}

INSTANTIATE_TEST_SUITE_P(Maps, DemoMapPicture,
                         testing::Values(demo::kVillageMap, demo::kHouseMap), DemoMapPicture::Name);

TEST(DemoSounds, TheTitleSongPlaysEveryNoteToItsEndAndTheWindowSoundsDecode)
{
    auto log = std::make_shared<test::TSynthLog>();
    TMidiPlayer player(std::make_unique<test::TRecordingSynth>(log));
    player.LoadFromMemory(demo::TitleSong(), "Title.mid");
    player.Play();
    std::vector<float> mix(static_cast<size_t>(kFramesPerVideoFrame) * 2);
    for (int frame = 0; frame < 60 * 21 && !player.EndedOnce(); ++frame) player.MixInto(mix.data(), kFramesPerVideoFrame);
    EXPECT_TRUE(player.EndedOnce());
    // The melody on channel 0 (the song starts over at its end, so more may follow), chords on channel 1.
    std::vector<int> melody;
    int chordNotes = 0;
    for (const test::TSentMessage& m : log->Messages) {
        if (!m.IsNoteOn() || m.Data2() == 0) continue;
        if ((m.Status() & 0x0F) == 0) melody.push_back(m.Data1());
        else chordNotes += 1;
    }
    const std::vector<int> tune{72, 69, 65, 69, 70, 67, 64, 67, 69, 65, 60, 65, 67, 64, 60,
                                72, 74, 76, 77, 76, 72, 69, 72, 70, 67, 64, 67, 65};
    ASSERT_GE(melody.size(), tune.size());
    EXPECT_EQ(std::vector<int>(melody.begin(), melody.begin() + static_cast<long>(tune.size())), tune);
    EXPECT_GE(chordNotes, 8 * 3);

    for (const demo::TDemoSound& sound : demo::WindowSounds()) {
        const TDecodedWave wave = DecodeWave(sound.Wave);
        EXPECT_EQ(wave.Pcm.Channels, 1) << sound.Name;
        EXPECT_GT(wave.Pcm.Frames(), 500u) << sound.Name;
    }
}

// The village's tiles and events on a grid map with the demo's tile set: each event stands where its
// first page puts it, and the routes of the pages that move by route are run, to show that the tiles and
// the other villagers leave them their way.
class DemoVillageRoutes : public testing::Test {
protected:
    DemoVillageRoutes() : map(demo::VillageMap()), grid(map->Width, map->Height)
    {
        demo::DescribeTileSet(grid.ChipSet);
        for (int y = 0; y < map->Height; ++y)
            for (int x = 0; x < map->Width; ++x) {
                grid.SetLower(x, y, map->LowerLayer.GetTile(x, y));
                grid.SetUpper(x, y, map->UpperLayer.GetTile(x, y));
            }
        for (const TLcfEventItem& event : map->MapEvents) {
            const TLcfEventPageItem& page = event.Pages.ByIndex(0);
            auto& c = *characters.emplace_back(std::make_unique<test::TRouteCharacter>(event.ID));
            c.SetPosition(demo::kVillageMap, event.X, event.Y);
            c.Layer = page.Layer;
            c.CharSetName = page.CharSetName;
            c.CharSetIndex = page.CharSetIndex;
            c.MoveSpeed = page.MoveSpeed;
            grid.Add(c);
            if (page.MoveType == 6) routed.emplace_back(&c, &page);
        }
        hero.SetPosition(demo::kVillageMap, demo::kStartX, demo::kStartY);
        grid.Add(hero);
    }

    test::TRouteCharacter& Named(std::string_view name)
    {
        for (const TLcfEventItem& event : map->MapEvents)
            if (event.Name == name) return *characters[static_cast<size_t>(event.ID - 1)];
        throw std::out_of_range(std::string(name));
    }

    static void Follow(test::TRouteCharacter& c, const TLcfEventPageItem& page)
    {
        c.SetForcedRoute(page.MoveRoute.Commands, page.MoveFrequency, page.MoveRoute.Repeat, page.MoveRoute.SkipBlocked);
    }

    std::unique_ptr<TLcfMap> map;
    test::TGridMap grid;
    std::vector<std::unique_ptr<test::TRouteCharacter>> characters;
    std::vector<std::pair<test::TRouteCharacter*, const TLcfEventPageItem*>> routed;
    test::TRouteCharacter hero{0};
};

TEST_F(DemoVillageRoutes, TheLampLighterTurnsTheLampSwitchOnStandingBesideTheLampFacingIt)
{
    test::TRouteCharacter& lighter = Named("Lamp-lighter");
    const test::TRouteCharacter& lamp = Named("Lamp");
    for (auto& [c, page] : routed)
        if (c == &lighter) Follow(*c, *page);
    int frame = 0, litAt = -1;
    TPoint where{-1, -1};
    int facing = -1;
    grid.OnRefresh = [&] {
        if (litAt >= 0) return;
        litAt = frame;
        where = {lighter.X, lighter.Y};
        facing = lighter.Facing;
    };
    for (; frame < 2000 && litAt < 0; ++frame) grid.RunFrame();
    ASSERT_GE(litAt, 0) << "the switch was never turned on; the lamp-lighter stands at " << lighter.X << ", " << lighter.Y;
    EXPECT_EQ(where, (TPoint{lamp.X + 1, lamp.Y}));
    EXPECT_EQ(facing, 3);
}

TEST_F(DemoVillageRoutes, EveryRouteRunsToItsEndWhileTheOthersStand)
{
    ASSERT_EQ(routed.size(), 3u);  // the lamp-lighter, the child and the bird
    for (auto& [c, page] : routed) {
        const TPoint start{c->X, c->Y};
        Follow(*c, *page);
        for (int frame = 0; frame < 5000 && !c->RouteDone; ++frame) grid.RunFrame();
        EXPECT_TRUE(c->RouteDone) << "route " << c->ID << " stuck at " << c->X << ", " << c->Y;
        EXPECT_EQ((TPoint{c->X, c->Y}), start) << "route " << c->ID << " does not come back to where it began";
        c->EndForcedRoute();
    }
}

TEST_F(DemoVillageRoutes, TheHeroStartsOnAPathWithRoomToWalk)
{
    for (int direction = 0; direction < 4; ++direction) {
        const int dx = direction == 1 ? 1 : direction == 3 ? -1 : 0, dy = direction == 2 ? 1 : direction == 0 ? -1 : 0;
        EXPECT_TRUE(hero.CanMove(hero.X, hero.Y, hero.X + dx, hero.Y + dy)) << "direction " << direction;
    }
    EXPECT_EQ(map->LowerLayer.GetTile(demo::kStartX, demo::kStartY) / 50 * 50, demo::Tile::Path);
}

}  // namespace
}  // namespace lumina
