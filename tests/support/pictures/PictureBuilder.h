// Pictures for tests, benchmarks and fuzz seeds: patterned bitmaps, PNG files built chunk by chunk,
// RLE8 bitmaps, tile-set sheets with a recognisable pattern in every region, and small games using them.
#pragma once

#include "support/process/TempDir.h"

#include "data/PictureCheck.h"

#include "data/GR_ChipSet.h"
#include "data/LD_Map.h"
#include "graphics/DuvizaImage.h"
#include "graphics/GR_CharSet.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumina::test {

// A bitmap whose pixel (x, y) is 1 + (3x + 5y) mod (colours − 1) and whose palette entry i is a colour
// that differs from every other (entry 0 is black).
TBitmap PatternBitmap(int width, int height, int colours = 256);

// ---- PNG, chunk by chunk ----
std::vector<uint8_t> PngSignature();
// One chunk: length, type, data, CRC.
std::vector<uint8_t> PngChunk(std::string_view type, std::span<const uint8_t> data);
std::vector<uint8_t> PngHeaderChunk(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType,
                                    uint8_t interlace = 0);
// PLTE with the bitmap's first `entries` palette entries.
std::vector<uint8_t> PngPaletteChunk(const TBitmap& bitmap, int entries = 256);
// The rows of an 8-bit or 24-bit bitmap as PNG scanlines, row y with filter filters[y mod size] (0–4).
std::vector<uint8_t> FilteredRows(const TBitmap& bitmap, std::span<const uint8_t> filters);
// One zlib stream of `data`, flushed (Z_SYNC_FLUSH) at each offset of `cuts` and returned in pieces
// split there, so that a piece boundary is also a boundary of the inflated data.
std::vector<std::vector<uint8_t>> DeflatePieces(std::span<const uint8_t> data, std::span<const size_t> cuts);

struct TPngOptions {
    std::vector<uint8_t> Filters{0};  // per row, repeating
    size_t IdatBytes = 0;             // split the stream into IDAT chunks of this size (0: one chunk)
    bool Transparency = false;        // add a tRNS chunk (which the reader ignores)
};
// A complete palette PNG (or RGB for a 24-bit bitmap).
std::vector<uint8_t> EncodePng(const TBitmap& bitmap, const TPngOptions& options = {});
// A PNG from chunks: the signature, then the chunks in order.
std::vector<uint8_t> PngFile(std::span<const std::vector<uint8_t>> chunks);

// An 8-bit bitmap as an RLE8-compressed BMP (runs, literal runs, line ends, a delta and the end code).
std::vector<uint8_t> EncodeRle8Bmp(const TBitmap& bitmap, bool topDown = false);

// ---- Tile sets ----

// A 480 × 256 tile-set sheet. Every quarter (8 × 8) that holds anything names itself: its pixel (1, 1)
// has index kQuarterXCode + qx and pixel (2, 1) index kQuarterYCode + qy. Regions are filled in colours
// of their kind, and border pieces carry dark lines along the sides that are borders, so that composed
// autotiles and water show their shapes. Water and the lower chips are opaque except lower chip 5, which
// has holes, and lower chip 143, which is empty like upper chip 0; upper chips have a transparent background;
// animated tile 3 and autotile 12 have holes; autotile 2's link cell is a copy of autotile 1's icon.
TBitmap TileSetSheet();
inline constexpr int kQuarterXCode = 1;   // 1–60
inline constexpr int kQuarterYCode = 61;  // 61–92
// The quarter (qx, qy) that the 8 × 8 area at (x, y) of a board shows, read from its code pixels through
// the sheet's colours; {-1, -1} when they carry no code.
TPoint ReadQuarterCode(const TDuvizaBoard& board, int x, int y, const TDuvizaSheet& sheet);

// Writes TileSetSheet as the game's "ChipSet/Test.png", names it in `item` and selects it for `graphic`,
// drawn with colour 0 transparent as the field draws. `item` must outlive its use by `graphic`.
void SelectTestTileSet(const TTempDir& game, TLcfChipSetItem& item, TLcfChipSetGraphic& graphic);

// A 20 × 15 map using every autotile shape (every variant of autotile 1 in rows 0–2), the animated tiles,
// water of all three kinds (single tiles, and a lake with deep water, an island and a ford painted with
// PutAutoTile), autotile fields that join or not, and objects on the upper layer. Set lower.Graphic
// first so that linked autotiles join.
void PaintSampleMap(TLcfMapLayer& lower, TLcfMapLayer& upper);
// Draws the lower, then the upper layer onto the board as the field does, the board's top-left corner at
// pixel (left, top) of the map.
void DrawLayers(TLcfChipSetGraphic& graphic, const TLcfMapLayer& lower, const TLcfMapLayer& upper, TDuvizaBoard& board,
                int counter, int left = 0, int top = 0);

// ---- Character sheets ----

// A 288 × 256 character sheet whose every cell (character 0–7, facing 0–3, frame 0–2) is filled with a
// colour of its own, index CharSetCellIndex, on a body from column 3 to 20 with transparent columns on
// both sides and a transparent hole in the middle (columns 9–14, rows 12–17). Column 2 of every cell
// carries the cell row: index kCharSetRowCode + row. A dark bar marks the facing side of the body and
// light dots in row 25 count the frame (one dot for frame 0).
TBitmap CharSetSheet();
inline constexpr uint8_t kCharSetCellCode = 1;   // 1–96: 1 + 12·character + 3·facing + frame
inline constexpr uint8_t kCharSetRowCode = 97;   // 97–128
inline constexpr uint8_t kCharSetMark = 129;     // the facing bar
inline constexpr uint8_t kCharSetDot = 130;      // the frame dots
inline constexpr int kCharSetCodeColumn = 2;
inline constexpr TPoint kCharSetBodyPixel{16, 6};  // inside the body, clear of every mark and the hole
inline constexpr TRect kCharSetHole{9, 12, 15, 18};
uint8_t CharSetCellIndex(int character, int facing, int frame);
// The 5-6-5 colour of a palette index of the generated sheet drawn unchanged.
uint16_t CharSetColor(uint8_t index);

// A small PNG in `gameDir` (ending in '/') for each picture: FOLDER/NAME.png; pictures of folder
// "CharSet" are the generated character sheet.
void WritePictures(const std::string& gameDir, std::span<const TPictureRef> pictures);

}  // namespace lumina::test
