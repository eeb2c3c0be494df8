// The real player in a real window on a private X server, driven by real key presses (xdotool).
#include "support/data/DatabaseBuilder.h"
#include "support/process/Subprocess.h"
#include "support/process/TempDir.h"
#include "support/process/Xvfb.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>

namespace lumina {
namespace {

using test::RunProcess;

struct TGeometry {
    int x = -1, y = -1, width = -1, height = -1;
    friend bool operator==(const TGeometry&, const TGeometry&) = default;
};

class Window : public testing::Test {
protected:
    void SetUp() override
    {
        if (!xvfb.Ok()) GTEST_SKIP() << "no X server for window tests: " << xvfb.Why();
        if (!test::HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
        game.Write("LUMINA.ini", "[LUMINA]\nFullPackageFlag=1\n");
        WriteGameData(game.Path(), TDatabaseBuilder());
    }

    test::TEnvironment Env() const
    {
        auto env = xvfb.Environment();
        env.push_back({"HOME", home.Path()});
        env.push_back({"XDG_CONFIG_HOME", home.Path() + "config"});
        env.push_back({"XDG_DATA_HOME", home.Path() + "data"});
        env.push_back({"SDL_AUDIODRIVER", "dummy"});
        // The desktop libraries under the window (message bus, input methods, GL) keep blocks for the
        // life of the process; leak checks belong to the headless runs.
        env.push_back({"ASAN_OPTIONS", "detect_leaks=0"});
        return env;
    }

    // Starts the player and waits until its window is mapped; returns the window id.
    std::string Start(std::vector<std::string> args)
    {
        args.insert(args.begin(), LUMINA_BINARY);
        args.push_back(game.Path());
        player = std::make_unique<test::TChildProcess>(args, Env());
        // A search can end early without a result (an X error when a window vanishes while it is read,
        // which happens while the desktop is busy): search again while the player runs, up to 30 s in all.
        std::string id, lastError;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (id.empty() && player->Running() && std::chrono::steady_clock::now() < deadline) {
            const auto r = RunProcess({"timeout", "10", "xdotool", "search", "--sync", "--onlyvisible", "--name",
                                       "NoTitolo"},
                                      Env());
            id = r.Out.substr(0, r.Out.find('\n'));
            lastError = r.Err;
        }
        EXPECT_FALSE(id.empty()) << "the window did not appear within 30 s (" << lastError << "); "
                                 << (player->Running() ? std::string("the player still runs")
                                                       : "the player ended with status " + std::to_string(player->Wait()));
        RunProcess({"xdotool", "windowactivate", "--sync", id}, Env());
        return id;
    }

    TGeometry Geometry(const std::string& id)
    {
        const auto r = RunProcess({"xdotool", "getwindowgeometry", "--shell", id}, Env());
        TGeometry g;
        std::sscanf(r.Out.c_str(), "WINDOW=%*d\nX=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &g.x, &g.y, &g.width, &g.height);
        return g;
    }

    // The window manager applies sizes on its own time: ask until the size arrives (bounded).
    TGeometry WaitForSize(const std::string& id, int width, int height)
    {
        TGeometry g;
        for (int attempt = 0; attempt < 200; ++attempt) {
            g = Geometry(id);
            if (g.width == width && g.height == height) break;
        }
        return g;
    }

    void Key(const std::string& key) { RunProcess({"xdotool", "key", "--clearmodifiers", key}, Env()); }

    // Closes the window as a user would and returns the exit status.
    int Close()
    {
        Key("alt+F4");
        return player->Wait();
    }

    test::TXvfb xvfb;
    test::TTempDir home;
    test::TTempDir game;
    std::unique_ptr<test::TChildProcess> player;
};

TEST_F(Window, DoubledAtStartF5HalvesF4FillsTheScreenAndComesBack)
{
    const std::string id = Start({"--window"});
    TGeometry g = WaitForSize(id, 640, 480);
    EXPECT_EQ(g.width, 640);
    EXPECT_EQ(g.height, 480);

    Key("F5");
    g = WaitForSize(id, 320, 240);
    EXPECT_EQ(g.width, 320);
    EXPECT_EQ(g.height, 240);

    Key("F4");
    g = WaitForSize(id, 1024, 768);
    EXPECT_EQ(g, (TGeometry{0, 0, 1024, 768}));

    Key("F4");
    g = WaitForSize(id, 320, 240);
    EXPECT_EQ(g.width, 320);

    Key("alt+Return");
    g = WaitForSize(id, 1024, 768);
    EXPECT_EQ(g.width, 1024);

    EXPECT_EQ(Close(), 0);
}

TEST_F(Window, ScaleThree)
{
    const std::string id = Start({"--window", "--scale", "3"});
    const TGeometry g = WaitForSize(id, 960, 720);
    EXPECT_EQ(g.width, 960);
    EXPECT_EQ(g.height, 720);
    EXPECT_EQ(Close(), 0);
}

TEST_F(Window, AScaleTooLargeForTheDesktopIsReducedUntilTheWindowFits)
{
    const std::string id = Start({"--window", "--scale", "4"});  // 1280 × 960 on a 1024 × 768 screen
    const TGeometry g = WaitForSize(id, 960, 720);
    EXPECT_EQ(g.width, 960);
    EXPECT_EQ(g.height, 720);
    EXPECT_GE(g.y, 0);
    EXPECT_EQ(Close(), 0);
}

TEST_F(Window, ClosingTheWindowWritesTheDump)
{
    const std::string dump = home.File("state.json");
    const std::string id = Start({"--window", "--dump-state", dump});
    Key("F5");
    WaitForSize(id, 320, 240);
    EXPECT_EQ(Close(), 0);
    const std::string text = test::ReadText(dump);
    EXPECT_NE(text.find("\"mode\":\"window\",\"zoom\":false"), std::string::npos) << text;
}

TEST_F(Window, RealKeyPressesReachTheGameButtons)
{
    // The keys arrive while the reset sequence still runs; the first frame of the main loop publishes
    // them. The player ends on its own after five seconds, so no close can come before that frame.
    const std::string dump = home.File("state.json");
    Start({"--window", "--frames", "300", "--dump-state", dump});
    Key("z");
    Key("Down");
    EXPECT_EQ(player->Wait(), 0);
    const std::string text = test::ReadText(dump);
    const auto counts = text.find("\"triggered_counts\":[");
    ASSERT_NE(counts, std::string::npos) << text;
    int down = 0, left = 0, right = 0, up = 0, decision = 0;
    std::sscanf(text.c_str() + counts, "\"triggered_counts\":[%d,%d,%d,%d,%d", &down, &left, &right, &up, &decision);
    EXPECT_GE(down, 1) << text;
    EXPECT_GE(decision, 1) << text;
    EXPECT_EQ(left + right + up, 0) << text;
}

}  // namespace
}  // namespace lumina
