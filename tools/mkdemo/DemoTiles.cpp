// The demo's tile set: ground, water with its shores, autotiles, chips and objects.
#include "DemoTiles.h"

#include <algorithm>
#include <functional>

namespace lumina::demo {

namespace {

// The sheet is 480 × 256 pixels.
constexpr int kSheetWidth = 480;
constexpr int kSheetHeight = 256;
// kNoBorder is the distance reported when none of a cell's sides is a border. It is larger than
// any real distance (0–15), so the paint functions take their interior case.
constexpr int kNoBorder = 99;

struct TXY {
    int x = 0;
    int y = 0;
};

// Noise is sampled at x & 15 and y & 15, so the pattern repeats every 16 pixels. Every grass cell
// is identical wherever it is painted, and neighbouring chips join without seams.
TColor GrassAt(int x, int y)
{
    const int n = Noise(x & 15, y & 15, 1);
    if (n < 40) return Rgb(0x3e, 0x8a, 0x38);
    if (n < 200) return Rgb(0x4a, 0x9a, 0x40);
    if (n < 245) return Rgb(0x56, 0xa8, 0x48);
    return Rgb(0x68, 0xb8, 0x50);
}

// Highlights are short dashes on rows 3 and 7 of every eight rows, moving 2 pixels right per
// frame. For frame 1 on row 3, (tx − 2 + 16) % 8 < 3 lights tx 2–4 and 10–12. Adding 16 keeps the
// left side non-negative, since shift is at most 4.
TColor WaterAt(int x, int y, int frame, bool deep)
{
    const int tx = x & 15, ty = y & 15;
    const TColor base = deep ? Rgb(0x24, 0x48, 0xa0) : Rgb(0x38, 0x68, 0xc8);
    const TColor light = deep ? Rgb(0x38, 0x60, 0xb8) : Rgb(0x68, 0x98, 0xe8);
    const int shift = 2 * frame;
    if (ty % 8 == 3 && (tx - shift + 16) % 8 < 3) return light;
    if (ty % 8 == 7 && (tx + 4 - shift + 16) % 8 < 2) return light;
    return base;
}

// Lower chip k's top-left pixel; upper chip k's.
TXY LowerChip(int k) { return {192 + 96 * (k / 96) + 16 * (k % 6), 16 * ((k % 96) / 6)}; }
// Upper chip k is placed as chip k + 48 of the same 96-chip column layout, starting at x 288. For
// example, chip 8 gives j = 56, x = 288 + 16·2 = 320 and y = 16·9 = 144. Since 48 is a multiple of
// 6, k % 6 equals j % 6.
TXY UpperChip(int k)
{
    const int j = k + 48;
    return {288 + 96 * (j / 96) + 16 * (k % 6), 16 * ((j % 96) / 6)};
}

// These are the origins of autotiles 1–12, indexed by number − 1. Each block is 48 × 64: a first
// 16-pixel row holding the icon and the corner quarters, then a 3 × 3 grid of cells.
constexpr TXY kAutotileOrigin[12] = {{0, 128},  {48, 128},  {0, 192},   {48, 192},   {96, 0},    {144, 0},
                                        {96, 64}, {144, 64}, {96, 128}, {144, 128}, {96, 192}, {144, 192}};

// Paints a 16 × 16 cell at (ox, oy) whose sides (top, bottom, left, right) may be borders: `paint` gets
// the pixel and its distance to the nearest border side.
using TBorderPaint = std::function<TColor(int x, int y, int distance)>;

// paint receives sheet coordinates, not cell ones, which is why the paint functions mask with &
// 15. d is the distance to the nearest flagged side. In a cell bordered at the top and left, pixel
// (3, 5) gets d = 3.
void PaintCell(TCanvas& c, int ox, int oy, bool top, bool bottom, bool left, bool right, const TBorderPaint& paint)
{
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            int d = kNoBorder;
            if (top) d = std::min(d, y);
            if (bottom) d = std::min(d, 15 - y);
            if (left) d = std::min(d, x);
            if (right) d = std::min(d, 15 - x);
            c.Put(ox + x, oy + y, paint(ox + x, oy + y, d));
        }
}

// The four corners of a cell bordered (the inner corners of a shore or path).
void PaintCornerCell(TCanvas& c, int ox, int oy, const TBorderPaint& paint)
{
    // Taking the larger of the two edge distances makes d small only near a corner. Pixel (1, 2)
    // gets max(1, 2) = 2, while (1, 8) gets max(1, 7) = 7.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int dx = std::min(x, 15 - x), dy = std::min(y, 15 - y);
            c.Put(ox + x, oy + y, paint(ox + x, oy + y, std::max(dx, dy)));
        }
}

// An autotile block: the icon, the four inner-corner quarters and the 3 × 3 grid of bordered cells.
void PaintAutotile(TCanvas& c, int number, const TBorderPaint& paint)
{
    // number is 1-based; 0 or a value above 12 would read outside the table.
    const TXY o = kAutotileOrigin[number - 1];
    PaintCell(c, o.x, o.y, true, true, true, true, paint);
    // Inner corners: quarter (corner x, corner y) has its bordered corner at that side.
    for (int q = 0; q < 4; ++q) {
        // The four 8 × 8 quarters fill the 16 × 16 area right of the icon. Quarter q is left or
        // right by q % 2 and top or bottom by q / 2. The mirrored dx and dy put distance 0 at each
        // quarter's outer corner; for q = 0 that is only pixel (0, 0).
        const int qx = o.x + 32 + 8 * (q % 2), qy = o.y + 8 * (q / 2);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int dx = q % 2 ? 7 - x : x, dy = q / 2 ? 7 - y : y;
                c.Put(qx + x, qy + y, paint(qx + x, qy + y, std::max(dx, dy)));
            }
    }
    // Grid cells are bordered only on their outward sides. The middle cell has no border and gets
    // kNoBorder, while each corner cell has two borders.
    for (int cy = 0; cy < 3; ++cy)
        for (int cx = 0; cx < 3; ++cx)
            PaintCell(c, o.x + 16 * cx, o.y + 16 + 16 * cy, cy == 0, cy == 2, cx == 0, cx == 2, paint);
}

// Water with grass shores, per frame column; water B borders the same way.
void PaintWater(TCanvas& c)
{
    // Frame f is a 16-pixel column at x 16f. The four bordered shore variants are drawn again at x
    // 48 + 16f. The plain and deep rows (y 64–127) appear only in the first set.
    for (int frame = 0; frame < 3; ++frame) {
        // The shore colour depends on the border distance. Distances 0–2 are grass, 3 is a light
        // foam line, and anything more, including kNoBorder, is shallow water.
        const auto shore = [frame](int x, int y, int d) {
            if (d <= 2) return GrassAt(x, y);
            if (d == 3) return Rgb(0xd8, 0xe8, 0xf8);
            return WaterAt(x, y, frame, false);
        };
        // Deep water ignores the distance, because both deep rows are painted without borders.
        const auto deep = [frame](int x, int y, int) { return WaterAt(x, y, frame, true); };
        for (const int x0 : {16 * frame, 48 + 16 * frame}) {
            PaintCell(c, x0, 0, true, true, true, true, shore);
            PaintCell(c, x0, 16, false, false, true, true, shore);
            PaintCell(c, x0, 32, true, true, false, false, shore);
            PaintCornerCell(c, x0, 48, shore);
        }
        const int x0 = 16 * frame;
        PaintCell(c, x0, 64, false, false, false, false, shore);
        PaintCell(c, x0, 80, false, false, false, false, shore);
        PaintCell(c, x0, 96, false, false, false, false, deep);
        PaintCell(c, x0, 112, false, false, false, false, deep);
    }
}

void PaintAutotiles(TCanvas& c)
{
    // Autotile 1: a grass rim at distance 0–1, a dark edge at 2, and a speckled interior beyond.
    PaintAutotile(c, 1, [](int x, int y, int d) {
        if (d <= 1) return GrassAt(x, y);
        if (d == 2) return Rgb(0x8a, 0x68, 0x40);
        const int n = Noise(x & 15, y & 15, 2);
        return n < 30 ? Rgb(0xb8, 0x98, 0x68) : n < 60 ? Rgb(0xa0, 0x80, 0x50) : Rgb(0xc8, 0xa8, 0x78);
    });
    // Autotile 2: an outline at distance 0, a darker ring at 1, and three noise-chosen greens
    // inside.
    PaintAutotile(c, 2, [](int x, int y, int d) {
        if (d == 0) return Rgb(0x1c, 0x40, 0x20);
        const int n = Noise(x & 15, y & 15, 3);
        if (d == 1) return Rgb(0x2a, 0x60, 0x2c);
        return n < 70 ? Rgb(0x2a, 0x6a, 0x30) : n < 200 ? Rgb(0x38, 0x80, 0x38) : Rgb(0x58, 0xa0, 0x48);
    });
    // Autotile 5 uses the distance only for its outline at 0. The rest is courses 4 pixels tall
    // with a dark bottom row and a light top row. Vertical seams fall at tx 0 and 8 in even
    // courses and at 4 and 12 in odd ones, so alternate courses are staggered.
    PaintAutotile(c, 5, [](int x, int y, int d) {
        if (d == 0) return Rgb(0x40, 0x18, 0x18);
        const int tx = x & 15, ty = y & 15;
        if (ty % 4 == 3) return Rgb(0x78, 0x28, 0x24);
        if ((tx + (ty / 4) * 4) % 8 == 0) return Rgb(0x88, 0x30, 0x28);
        return ty % 4 == 0 ? Rgb(0xd0, 0x60, 0x48) : Rgb(0xb0, 0x44, 0x38);
    });
}

// PaintGround fills a chip with plain grass. Chips 1–3 start from it, so the tufts and flowers
// stand on grass.
void PaintGround(TCanvas& c, TXY at) { PaintCell(c, at.x, at.y, false, false, false, false, [](int x, int y, int) { return GrassAt(x, y); }); }

void PaintChips(TCanvas& c, const TArtBook& art)
{
    const TArtFile& tiles = art.File("tiles");
    const TSymbolColors colors = tiles.Colors();
    PaintGround(c, LowerChip(0));
    const TXY tufts = LowerChip(1);
    PaintGround(c, tufts);
    for (int i = 0; i < 6; ++i) {
        // The six tufts are spread by (i·5) mod 12 and (i·7) mod 10. For i = 1 the offset is (7,
        // 10). The extra pixels at x + 2 and y − 1 still stay inside the 16-pixel chip.
        const int x = tufts.x + 2 + (i * 5) % 12, y = tufts.y + 3 + (i * 7) % 10;
        c.Put(x, y, Rgb(0x2a, 0x6a, 0x30));
        c.Put(x + 1, y - 1, Rgb(0x2a, 0x6a, 0x30));
        c.Put(x + 2, y, Rgb(0x68, 0xb8, 0x50));
    }
    PaintGround(c, LowerChip(2));
    DrawArt(c, tiles.Art("flowers-red"), LowerChip(2).x, LowerChip(2).y, colors);
    PaintGround(c, LowerChip(3));
    DrawArt(c, tiles.Art("flowers-violet"), LowerChip(3).x, LowerChip(3).y, colors);
    // Floor planks.
    const TXY floor = LowerChip(4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Every fourth row is a dark gap between planks.
            TColor col = (y % 4 == 3) ? Rgb(0x70, 0x48, 0x28) : Noise(x, y, 4) < 40 ? Rgb(0xa8, 0x78, 0x48) : Rgb(0xb8, 0x88, 0x54);
            // Each plank has one dark joint at x = (plank·5 + 3) mod 16: 3, 8, 13, then 2 for
            // plank 3.
            if (y % 4 != 3 && x == ((y / 4) * 5 + 3) % 16) col = Rgb(0x70, 0x48, 0x28);
            c.Put(floor.x + x, floor.y + y, col);
        }
    // Outer wall: plaster between timber beams.
    const auto wall = [&](TXY at) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                TColor col = Noise(x, y, 5) < 30 ? Rgb(0xe0, 0xd4, 0xb8) : Rgb(0xf0, 0xe6, 0xcc);
                // Later assignments win. Beams cover x < 2 and rows 0 and 15, then rows 13–14 turn
                // grey, even over the beam.
                if (x < 2 || y == 0 || y == 15) col = Rgb(0x6a, 0x44, 0x28);
                if (y >= 13 && y < 15) col = Rgb(0x90, 0x90, 0x98);
                c.Put(at.x + x, at.y + y, col);
            }
    };
    // Chips 6 and 7 repeat the plain wall of chip 5 before their window and door art is drawn over
    // it.
    wall(LowerChip(5));
    wall(LowerChip(6));
    DrawArt(c, tiles.Art("window"), LowerChip(6).x, LowerChip(6).y, colors);
    const TXY door = LowerChip(7);
    wall(door);
    DrawArt(c, tiles.Art("door"), door.x, door.y, colors);
    // Inner wall: striped wallpaper over a skirting board.
    const TXY inner = LowerChip(8);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            TColor col = x % 4 == 0 ? Rgb(0xc8, 0xb0, 0x88) : Rgb(0xe8, 0xd8, 0xb0);
            if (y >= 12) col = y == 12 ? Rgb(0x50, 0x34, 0x20) : Rgb(0x80, 0x58, 0x34);
            c.Put(inner.x + x, inner.y + y, col);
        }
    // Chip 9 is a flat near-black.
    c.Fill(LowerChip(9).x, LowerChip(9).y, 16, 16, Rgb(0x10, 0x0c, 0x14));
    const TXY cobbles = LowerChip(10);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Stones are 4 × 4, and every other 4-row band is shifted 2 pixels. Column 3 and row 3
            // of each stone are mortar.
            const int cx = (x + (y / 4 % 2) * 2) % 4, cy = y % 4;
            const TColor col = (cx == 3 || cy == 3) ? Rgb(0x88, 0x80, 0x70)
                                                    : Noise(x, y, 6) < 60 ? Rgb(0xc0, 0xb8, 0xa4) : Rgb(0xb0, 0xa8, 0x94);
            c.Put(cobbles.x + x, cobbles.y + y, col);
        }
}

void PaintObjects(TCanvas& c, const TArtBook& art)
{
    const TArtFile& tiles = art.File("tiles");
    const TSymbolColors colors = tiles.Colors();
    // Objects go to upper chips. Some are placed by fixed chip numbers and the lamps, sign and
    // doormat by TileSprite values, which must not collide with the fixed ones.
    const auto draw = [&](int chip, const char* name) {
        const TXY at = UpperChip(chip);
        DrawArt(c, tiles.Art(name), at.x, at.y, colors);
    };
    draw(1, "tree-top");
    draw(2, "tree-trunk");
    draw(TileSprite::LampOff, "lamp-off");
    draw(TileSprite::LampOn, "lamp-on");
    draw(TileSprite::Sign, "sign");
    draw(6, "barrel");
    draw(7, "pot");
    draw(TileSprite::Doormat, "doormat");
    const TColor outline = Rgb(0x1c, 0x24, 0x18), wood = Rgb(0xb0, 0x80, 0x50), woodDark = Rgb(0x80, 0x58, 0x30);
    // Table.
    TXY at = UpperChip(8);
    // The table is built from overlapping fills. The outline block comes first, and the wood over
    // it leaves a 1-pixel outline; the legs hang below it.
    c.Fill(at.x + 1, at.y + 3, 14, 9, outline);
    c.Fill(at.x + 2, at.y + 4, 12, 6, wood);
    c.Fill(at.x + 2, at.y + 10, 12, 1, woodDark);
    c.Fill(at.x + 2, at.y + 12, 2, 3, outline);
    c.Fill(at.x + 12, at.y + 12, 2, 3, outline);
    // Bed: the pillow end above, the blanket below.
    const TColor sheet = Rgb(0xf4, 0xf4, 0xfc), blanket = Rgb(0x48, 0x70, 0xc0), blanketDark = Rgb(0x30, 0x50, 0x98);
    // The bed spans chips 9 and 10. Chip 9 has the outline from y 1 with the pillow. Chip 10's
    // outline, frame and blanket start at y 0, so they continue the upper chip's blanket when
    // stacked.
    at = UpperChip(9);
    c.Fill(at.x + 1, at.y + 1, 14, 15, outline);
    c.Fill(at.x + 2, at.y + 2, 12, 14, woodDark);
    c.Fill(at.x + 3, at.y + 4, 10, 12, sheet);
    c.Fill(at.x + 4, at.y + 5, 8, 4, Rgb(0xe0, 0xe0, 0xf0));
    c.Fill(at.x + 3, at.y + 12, 10, 4, blanket);
    at = UpperChip(10);
    c.Fill(at.x + 1, at.y, 14, 15, outline);
    c.Fill(at.x + 2, at.y, 12, 14, woodDark);
    c.Fill(at.x + 3, at.y, 10, 12, blanket);
    for (int x = 3; x < 13; x += 3) c.Fill(at.x + x, at.y, 1, 12, blanketDark);
    // Fence: two posts and two rails.
    at = UpperChip(12);
    // Through the comma operator, each pass draws the 3-pixel outline and then a 1-pixel wood core
    // inside it.
    for (int x : {2, 12}) c.Fill(at.x + x, at.y + 3, 3, 12, outline), c.Fill(at.x + x + 1, at.y + 4, 1, 10, wood);
    for (int y : {6, 11}) c.Fill(at.x, at.y + y, 16, 3, outline), c.Fill(at.x, at.y + y + 1, 16, 1, wood);
}

}  // namespace

TCanvas DrawTileSheet(const TArtBook& art)
{
    // The painters write separate areas: water and autotiles at x < 192, lower chips at 192–287,
    // and upper chips from 288 on.
    TCanvas c(kSheetWidth, kSheetHeight);
    PaintWater(c);
    PaintAutotiles(c);
    PaintChips(c, art);
    PaintObjects(c, art);
    return c;
}

void DescribeTileSet(TLcfChipSetItem& item)
{
    item.Name = "Village";
    item.GraphicName = kTileSetName;
    // Every flag starts at 15, and the lines below overwrite the exceptions. Upper chip 0 also
    // gets tfAbove.
    item.LowerFlags.fill(15);
    item.UpperFlags.fill(15);
    item.UpperFlags[0] = tfAbove | 15;
    // Lower flags are indexed by TileGroup(tile) and upper flags by UpperTileIndex(tile). The
    // sprite chips further down index UpperFlags directly by chip number.
    const auto lower = [&](int tile, uint8_t flags) { item.LowerFlags[static_cast<size_t>(TileGroup(tile))] = flags; };
    // Groups 0 to 5 are set to 0 before the named lower tiles, which also get 0.
    for (int group = 0; group <= 5; ++group) item.LowerFlags[static_cast<size_t>(group)] = 0;
    lower(Tile::Hedge, 0);
    lower(Tile::Roof, 0);
    for (uint16_t tile : {Tile::Wall, Tile::WallWindow, Tile::InnerWall, Tile::Dark}) lower(tile, 0);
    const auto upper = [&](int tile, uint8_t flags) { item.UpperFlags[static_cast<size_t>(UpperTileIndex(tile))] = flags; };
    upper(Tile::TreeTop, tfAbove | 15);
    for (uint16_t tile : {Tile::TreeTrunk, Tile::Barrel, Tile::Pot, Tile::Table, Tile::BedTop, Tile::BedBottom, Tile::Fence})
        upper(tile, 0);
    for (int chip : {TileSprite::LampOff, TileSprite::LampOn, TileSprite::Sign})
        item.UpperFlags[static_cast<size_t>(chip)] = 0;
}

}  // namespace lumina::demo
