// The panorama: following the camera, looping offsets and automatic scrolling, the wrap margins, tiles
// cut at negative positions, blank and disabled panoramas, and the empty saved section.
#include "data/StreamUtils.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/GameFolders.h"
#include "world/LGD_Panorama.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace lumina {
namespace {

class Panorama : public testing::Test {
protected:
    void SetUp() override
    {
        test::WriteBytes(folders.Game().File("Panorama/Sky.png"), test::EncodePng(test::PatternBitmap(640, 480, 240)));
        test::WriteBytes(folders.Game().File("Panorama/Small.png"), test::EncodePng(test::PatternBitmap(40, 24, 240)));
        test::WriteBytes(folders.Game().File("Frame/Field.png"), test::EncodePng(test::PatternBitmap(320, 160, 240)));
        p.CameraX = [this] { return cameraX; };
        p.CameraY = [this] { return cameraY; };
    }
    void Configure(const char* name, bool hLoop, bool vLoop, int width, int height, bool follows = true,
                   bool enabled = true)
    {
        p.Configure(name, enabled, hLoop, vLoop, true, true, false, false, false, follows, 3, -2, width, height);
    }

    test::TGameFolders folders;
    TLcfgPanorama p;
    int cameraX = 0;
    int cameraY = 0;
};

TEST_F(Panorama, FollowsTheCameraToItsFarEdge)
{
    const struct {
        int MapWidth, MapHeight, CameraX, CameraY;
        bool Follows;
        int WantX, WantY;
    } cases[] = {
        {40, 30, 2560, 0, true, 5120, 0},             // 320 of 320 pixels: half way, 160 pixels
        {40, 30, 5120, 3840, true, 10240, 7680},      // the far edges: 320 and 240 pixels
        {40, 30, 2560, 1920, false, 0, 0},
        {20, 15, 0, 0, true, 0, 0},                   // no camera range
        // Narrower than the view: the camera's negative value shifts the panorama with the map.
        {10, 8, -2560, -1792, true, -5120, 15360 - 3584},
        // Products past 32 bits: 320 · (2^31 − 1) · 2 div 1599680, and the same vertically, wrapped.
        {100000, 100000, std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), true, 859165, 14581},
    };
    for (const auto& c : cases) {
        Configure("Sky", false, false, c.MapWidth, c.MapHeight, c.Follows);
        cameraX = c.CameraX;
        cameraY = c.CameraY;
        p.LoadPicture();
        EXPECT_EQ(p.Width, 640);
        EXPECT_EQ(p.OffsetX, c.WantX) << c.MapWidth << " " << c.CameraX;
        EXPECT_EQ(p.OffsetY, c.WantY) << c.MapHeight << " " << c.CameraY;
    }
}

TEST_F(Panorama, LoopingOffsetsWrapAndScrollAtHalfTheMapSpeed)
{
    Configure("Small", true, true, 40, 30);
    p.LoadPicture();
    ASSERT_EQ(p.Width, 40);
    const int spanX = 32 * 40, spanY = 32 * 24;
    // HSpeed 3 moves 9/32 pixel a frame to the left (the offset grows back), VSpeed −2 4/32 down.
    p.SetOffsetX(0);
    p.SetOffsetY(0);
    p.AutoScroll();
    EXPECT_EQ(p.OffsetX, spanX - 9);
    EXPECT_EQ(p.OffsetY, 4);
    // The map's camera moves in 1/16 pixel; the offset counts 1/32 pixel.
    p.SetOffsetX(100);
    p.ScrollRight(64);
    EXPECT_EQ(p.OffsetX, 164);
    p.ScrollLeft(200);
    EXPECT_EQ(p.OffsetX, spanX - 36);
    p.ScrollUp(spanY + 5);
    EXPECT_EQ(p.OffsetY, spanY - 1);
    p.SetOffsetX(-int64_t{spanX} * 1000 - 1);
    EXPECT_EQ(p.OffsetX, spanX - 1);
    p.SetOffsetX(std::numeric_limits<int64_t>::max() / 2);
    EXPECT_GE(p.OffsetX, 0);
    EXPECT_LT(p.OffsetX, spanX);
    // Not looping: scrolling follows the camera instead.
    Configure("Small", false, false, 40, 30);
    p.LoadPicture();
    p.ScrollRight(64);
    EXPECT_EQ(p.OffsetX, 0);
}

TEST_F(Panorama, MarginsRepeatThePictureAndTilesWrapAtAnyPosition)
{
    Configure("Small", true, true, 20, 15);
    p.LoadPicture();
    ASSERT_EQ(p.Sheet.Width(), 56);
    ASSERT_EQ(p.Sheet.Height(), 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 56; ++x) ASSERT_EQ(p.Sheet.ScanLine(y)[x], p.Sheet.ScanLine(y % 24)[x % 40]) << x << "," << y;
    // Tiles left of and above the screen, with a shake, cut the picture at the true remainder.
    p.SetOffsetX(32 * 3);
    p.SetOffsetY(0);
    const struct {
        int X, Y, Dx, Dy;
    } tiles[] = {{-16, -16, 0, 0}, {0, 0, 5, -3}, {-16, 16, 30, 0}, {304, 224, -100, 100}};
    for (const auto& t : tiles) {
        TDuvizaBoard board(320, 240);
        p.DrawTile(board, t.X, t.Y, t.Dy, t.Dx);
        const int sx = (((3 + 40 + t.X - t.Dx) % 40) + 40) % 40, sy = (((24 + t.Y - t.Dy) % 24) + 24) % 24;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const int bx = t.X + x, by = t.Y + y;
                if (bx < 0 || by < 0 || bx >= 320 || by >= 240) continue;
                ASSERT_EQ(board.ScanLine(by)[bx], p.Sheet.Colors[p.Sheet.ScanLine(sy + y)[sx + x]])
                    << t.X << "," << t.Y << " at " << x << "," << y;
            }
    }
}

TEST_F(Panorama, BlankDisabledAndBackdrop)
{
    Configure("", false, false, 20, 15);
    p.LoadPicture();
    EXPECT_EQ(p.Width, 16);
    EXPECT_EQ(p.Sheet.Width(), 32);
    Configure("Sky", false, false, 20, 15, true, false);
    p.LoadPicture();
    EXPECT_EQ(p.Width, 0);
    EXPECT_EQ(p.Sheet.Width(), 0);
    TDuvizaBoard board(320, 240);
    p.DrawTile(board, 0, 0, 0, 0);  // nothing to draw
    p.LoadBackdropPicture("Field");
    EXPECT_EQ(p.Width, 320);
    EXPECT_EQ(p.Height, 160);
    p.LoadBackdropPicture("");
    EXPECT_EQ(p.Width, 16);
}

TEST_F(Panorama, SectionIsEmptyAndReloadsTheConfiguredPicture)
{
    Configure("Sky", false, false, 40, 30);
    p.LoadPicture();
    EXPECT_EQ(p.SaveToBytes(), std::vector<uint8_t>{0});
    TLcfgPanorama q;
    q.Configure("Small", true, false, false, false, false, false, false, false, true, 0, 0, 20, 15);
    const std::vector<uint8_t> body{0};
    TMemoryStream stream(body);
    q.LoadFromStream(stream);
    EXPECT_EQ(q.Width, 40);
    EXPECT_EQ(q.SaveToBytes(), body);
}

}  // namespace
}  // namespace lumina
