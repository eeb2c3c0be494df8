// Drawing map characters: tile sprites from the tile set, sheet sprites with the character's flash, the
// screen tint and shake, translucency and jump height, and the wrapped copies on small looping maps.
#include "data/GR_ChipSet.h"
#include "graphics/GR_CharSet.h"
#include "support/golden/Golden.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/GameFolders.h"
#include "support/world/GridMap.h"
#include "world/LGD_Character.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lumina {
namespace {

using test::TGridMap;
using test::TRouteCharacter;

// Every test here writes a tile sheet and a character sheet as PNG files into a temporary game
// folder. It then draws characters, attached to a test grid map, through the graphics held in this
// class.
class Drawing : public testing::Test {
protected:
    void SetUp() override
    {
        // Both PNGs are written before anything asks for them by name: the tile sheet's file name
        // matches GraphicName set below, and Hero is the name the characters later use.
        test::WriteBytes(game.File("ChipSet/Tiles.png"), test::EncodePng(test::TileSetSheet()));
        test::WriteBytes(game.File("CharSet/Hero.png"), test::EncodePng(test::CharSetSheet()));
        chipSet.GraphicName = "Tiles";
        tiles.SetChipSet(chipSet);
        tiles.SetTransparentDraw(true);
        sheets.Transparent = 1;
    }
    // A map of that size with the two graphics.
    void Attach(TGridMap& map, TLcfgCharacter& c)
    {
        // The map keeps pointers to the graphics, which live in this class and so outlast every
        // map a test builds.
        map.Tiles = &tiles;
        map.Sheets = &sheets;
        map.Add(c);
    }
    // True only when every pixel in the rectangle is zero, with Right and Bottom exclusive; an
    // empty rectangle gives true.
    static bool Black(const TDuvizaBoard& board, const TRect& rect)
    {
        for (int y = rect.Top; y < rect.Bottom; ++y)
            for (int x = rect.Left; x < rect.Right; ++x)
                if (board.ScanLine(y)[x] != 0) return false;
        return true;
    }

    test::TGameFolders folders;
    // Bound to the folder object declared just above; members are built in declaration order, so
    // folders must stay before this line.
    const test::TTempDir& game = folders.Game();
    TLcfChipSetItem chipSet{1};
    TLcfChipSetGraphic tiles;
    TLcfCharSetGraphic sheets;
};

TEST_F(Drawing, TileSprites)
{
    TGridMap map(20, 15);
    TRouteCharacter plain{1}, faded{2}, jumping{3}, broken{4};
    const struct {
        TRouteCharacter* C;
        int X, Index, Transparency;
    } sprites[] = {{&plain, 1, 1, 0}, {&faded, 3, 2, 3}, {&jumping, 5, 7, 0}, {&broken, 4, -20000, 0}};
    for (const auto& s : sprites) {
        Attach(map, *s.C);
        s.C->X = s.X;
        s.C->Y = 1;
        s.C->CharSetIndex = s.Index;
        s.C->Transparency = s.Transparency;
    }
    jumping.X = 4;
    // JumpTo puts X on the destination at once and keeps 4 as the start; the remaining count is
    // then set by hand, so the board shows one fixed mid-jump frame without running the map.
    jumping.JumpTo(5, 1);
    jumping.MoveRemain = 128;  // the top of the jump: 16 pixels up, half-way across
    TDuvizaBoard board(112, 48);
    // Characters draw in the order they were added to the map.
    for (TLcfgCharacter* c : map.Characters) c->Draw(board);
    EXPECT_TRUE(test::MatchesGolden("character_tile_sprites", board.Pixels(), board.Width(), board.Height()));
    // Pixels 64 to 71 across and 16 to 31 down: the jumping sprite, half-way between columns 4 and
    // 5, starts at 72 and is lifted 16 pixels, so only broken could paint here.
    EXPECT_TRUE(Black(board, Bounds(64, 16, 8, 16))) << "a negative tile index draws nothing";
    // faded draws with transparency 3, so the opacity changes during the loop and must be back at
    // full afterwards.
    EXPECT_EQ(tiles.Sheet().Opacity, 255) << "the opacity level is reset after drawing";
}

TEST_F(Drawing, SheetSpriteWithFlashTintShakeAndTranslucency)
{
    TGridMap map(20, 15);
    TRouteCharacter c{1};
    Attach(map, c);
    c.X = 5;
    c.Y = 5;
    c.CharSetName = "Hero";
    c.CharSetIndex = 2;
    c.Facing = dirLeft;
    c.Pattern = 0;
    c.Transparency = 2;
    c.SetFlash(31, 0, 0, 2.5, 10);
    map.Shake = {3, 2};
    // The two tone parts end up on the sheet separately: the character's flash in ToneA, and the
    // screen tone in ToneB with its flash fields as the blend.
    map.Tone = TScreenTone{.Red = 150, .Green = 90, .Blue = 100, .Saturation = 50, .FlashRed = 4, .FlashGreen = 5,
                           .FlashBlue = 6, .FlashLevel = 7};
    TDuvizaBoard board(320, 240);
    EXPECT_EQ(sheets.IndexOf("Hero"), -1);
    c.Draw(board);
    const int index = sheets.IndexOf("Hero");
    ASSERT_NE(index, -1) << "drawing acquires a sheet not cached yet";
    const TDuvizaSheet& sheet = sheets.SheetAt(index);
    EXPECT_EQ(sheet.ToneA.BlendRed, 31);
    EXPECT_EQ(sheet.ToneA.BlendStrength, 2) << "2.5 rounds to even";
    EXPECT_EQ(sheet.ToneB.Red, 150);
    EXPECT_EQ(sheet.ToneB.Saturation, 50);
    EXPECT_EQ(sheet.ToneB.BlendBlue, 6);
    EXPECT_EQ(sheet.ToneB.BlendStrength, 7);
    EXPECT_EQ(sheets.Translucency, 2);
    // The cell's top-left corner: ScreenX + shake − 12, ScreenY + shake − 32.
    const int left = 5 * 16 + 8 + 3 - 12;
    // With X 5 and Y 5 that is left 80 + 8 + 3 − 12 = 79 and top 80 + 16 + 2 − 32 = 66; the checks
    // below find paint inside a 32-high band from there and none above, below or to the left of
    // it.
    const int top = 5 * 16 + 16 + 2 - 32;
    EXPECT_FALSE(Black(board, Bounds(left + 3, top, 18, 32)));
    EXPECT_TRUE(Black(board, Bounds(0, 0, 320, top)));
    EXPECT_TRUE(Black(board, Bounds(0, top + 32, 320, 240 - top - 32)));
    EXPECT_TRUE(Black(board, Bounds(0, 0, left, 240)));
    // An inactive character draws nothing.
    TDuvizaBoard empty(320, 240);
    // With the sheet already cached, clearing Active alone keeps the board untouched.
    c.Active = false;
    c.Draw(empty);
    EXPECT_TRUE(Black(empty, empty.BoundsRect()));
}

TEST_F(Drawing, SetGraphicAcquiresTheSheet)
{
    TGridMap map(20, 15);
    TRouteCharacter c{1};
    Attach(map, c);
    // The sheet is acquired by SetGraphic itself, before any draw. Asked for as hero, it is found
    // as Hero at index 0, while the character keeps the name exactly as given.
    c.SetGraphic("hero", 4);
    EXPECT_EQ(sheets.IndexOf("Hero"), 0);
    EXPECT_EQ(c.CharSetName, "hero");
    EXPECT_EQ(c.CharSetIndex, 4);
}

TEST_F(Drawing, CornerSpriteFourTimesOnASmallMapWrappingBothWays)
{
    // 20 by 15 tiles is 320 by 240 pixels, the board's size, so a sprite over one edge also shows
    // at the opposite edge.
    TGridMap map(20, 15, true, true);
    TRouteCharacter c{1};
    Attach(map, c);
    c.CharSetName = "Hero";
    c.CharSetIndex = 5;
    // ScreenX −2 and ScreenY 10: the sprite hangs over the left and top edges.
    map.Camera = {160, 96};
    ASSERT_EQ(c.ScreenX(), -2);
    ASSERT_EQ(c.ScreenY(), 10);
    TDuvizaBoard board(320, 240);
    c.Draw(board);
    // The golden image holds the original and its copies shifted by 320, by 240 and by both.
    EXPECT_TRUE(test::MatchesGolden("character_corner_wrapped", board.Pixels(), board.Width(), board.Height()));
    // A map too wide for copies: only the original, over the left edge.
    TGridMap wide(22, 15, true, false);
    TRouteCharacter w{1};
    Attach(wide, w);
    w.CharSetName = "Hero";
    w.CharSetIndex = 5;
    wide.Camera = {160, 96};
    TDuvizaBoard single(320, 240);
    w.Draw(single);
    // The original cell spans −14 to 10 across, hence paint in the top-left corner and none from x
    // 20 on.
    EXPECT_FALSE(Black(single, Bounds(0, 0, 20, 20)));
    EXPECT_TRUE(Black(single, Bounds(20, 0, 300, 240)));
}

}  // namespace
}  // namespace lumina
