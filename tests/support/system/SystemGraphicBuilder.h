// Generated system graphics for tests and benchmarks: a 160 × 80 system sheet and an 80 × 96 second
// system sheet with recognisable swatches, gradients, frame pieces, digits and a shadow colour, and a
// sheet of extra glyphs whose every letter has its own pattern.
#pragma once

#include "graphics/DuvizaImage.h"
#include "graphics/DuvizaSheet.h"

#include <cstdint>
#include <string>

namespace lumina {

class TLcfSystemGraphic;

// Palette indices of the generated system sheet.
namespace SystemIndex {
inline constexpr uint8_t White = 1;
inline constexpr uint8_t Shadow = 2;        // pixel (16, 32)
inline constexpr uint8_t FrameLight = 3;
inline constexpr uint8_t FrameMid = 4;
inline constexpr uint8_t FrameDark = 5;
inline constexpr uint8_t FrameNotch = 6;    // a dot that only the odd edge pieces carry
inline constexpr uint8_t Cursor0 = 7;       // cursor border, frame 0 (fill 8)
inline constexpr uint8_t Cursor1 = 9;       // cursor border, frame 1 (fill 10)
inline constexpr uint8_t Background = 11;   // pixel (0, 32): the screen background colour
inline constexpr uint8_t AirshipOuter = 12;
inline constexpr uint8_t AirshipInner = 13;
inline constexpr uint8_t ArrowUp = 14;
inline constexpr uint8_t ArrowDown = 15;
inline constexpr uint8_t WallpaperFirst = 16;  // 64 blocks of 4 × 4: 16 + 8 · (y div 4) + x div 4
inline constexpr uint8_t IndicatorFirst = 80;  // 16 cells: 80 + 4 · kind + frame
inline constexpr uint8_t TextFirst = 96;       // 20 colours × 4 shades: 96 + 4 · colour + row div 4
}  // namespace SystemIndex

// The screen background colour of the generated sheet, 0xRRGGBB.
inline constexpr uint32_t kBuilderBackgroundColor = 0x283860;

// The 8-bit RGB of text colour `color` (0–19) in shade 0–3 (shade k covers rows 4k … 4k + 3 of its cell).
TPaletteEntry BuilderTextColor(int color, int shade);

// Palette indices of the generated second system sheet.
namespace System2Index {
inline constexpr uint8_t Digit = 1;
inline constexpr uint8_t Outline = 2;
inline constexpr uint8_t IconFirst = 10;     // icon 1 frames 10–12, icon 2 frames 13–15
inline constexpr uint8_t GaugeFirst = 20;    // gauge type t: 20 + 8t cap and edge, 21 + 8t trough,
                                             // 22–25 + 8t partial fill, 26 + 8t full fill
}  // namespace System2Index

// The timer digits' look: pixel (cx, cy) of an 8 × 16 cell of digit `glyph` (0–9, 10 the colon) is 0 empty,
// 1 outline or 2 digit: a 3 × 5 font doubled to 6 × 10 at (1, 3), outlined all round.
int DigitCellPixel(int glyph, int cx, int cy);

// The 160 × 80 system sheet.
void BuildSystemSheet(TDuvizaSheet& sheet);
// The 80 × 96 second system sheet.
void BuildSystem2Sheet(TDuvizaSheet& sheet);
// 156 × 48 extra glyphs: letter n (0 = "A" … 25 = "Z", 26 = "a" … 51 = "z") is a hollow 10 × 10 box whose
// rows 3 to 8 carry n in binary, one bit a row, as a bar on the left (0) or the right (1).
void BuildExFontSheet(TDuvizaSheet& sheet);
// The pixel of a letter's extra glyph at (column, row) of its 12 × 12 cell.
bool ExFontPixel(int letter, int column, int row);

// All sheets of a system graphic from the builders, as loading the pictures would leave them.
void FillSystemGraphic(TLcfSystemGraphic& graphic);

// The sheet's indices and palette as an 8-bit bitmap.
TBitmap SheetBitmap(const TDuvizaSheet& sheet);

// A 320 × 240 screen frame: an 8-pixel border of index 1 around a transparent middle (index 0).
void BuildFrameSheet(TDuvizaSheet& sheet);

// The generated sheets as XYZ pictures in a game folder (ending in '/'): System/`systemName`.xyz,
// System2/`system2Name`.xyz and Frame/`frameName`.xyz; an empty name writes nothing.
void WriteSystemPictures(const std::string& gameDir, const std::string& systemName, const std::string& system2Name,
                         const std::string& frameName = {});

}  // namespace lumina
