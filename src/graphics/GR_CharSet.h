// The character-sheet cache of the current map: sheets kept by name, released when no map uses them,
// and one character cell drawn with translucency, bush depth and grey.
#pragma once

#include "graphics/DuvizaSheet.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumina {

// A character sheet: 8 characters (4 across, 2 down) of 3 frames × 4 facings of 24 × 32 pixels.
inline constexpr int kCharSetWidth = 288;
inline constexpr int kCharSetHeight = 256;
inline constexpr int kCharCellWidth = 24;
inline constexpr int kCharCellHeight = 32;
inline constexpr int kCharSetCharacters = 8;
inline constexpr int kCharSetFrames = 4;   // 0, 1, 2 and 3 (drawn as 1) of the walking cycle
inline constexpr int kCharSetFacings = 4;  // 0 up, 1 right, 2 down, 3 left

// The sheet rectangle of one cell. Frame 3 is frame 1 and any other frame outside 0–2 the middle
// column; a facing outside 0–3 is row 0; a character outside 0–7 gives an empty rectangle.
TRect CharCellRect(int character, int facing, int frame);

// Names of sheets are equal ignoring the letter case of single-byte characters (the trail byte of a
// Shift-JIS character is never folded).
bool SameCharSetName(std::string_view a, std::string_view b);

class TLcfCharSetGraphic {
public:
    // Unused sheets are released only while at least this many are cached.
    static constexpr int kCacheLimit = 20;

    TLcfCharSetGraphic();
    ~TLcfCharSetGraphic();
    TLcfCharSetGraphic(const TLcfCharSetGraphic&) = delete;
    TLcfCharSetGraphic& operator=(const TLcfCharSetGraphic&) = delete;

    // Frees every sheet; Transparent, Translucency and Grey back to 0, 0, false.
    void Clear();
    // Clears every used marker.
    void MarkAllUnused();
    // Walks the entries but the last: a used one is kept; at an unused one, stops when fewer than
    // kCacheLimit sheets are cached, otherwise frees it (the entries after it move up).
    void ReleaseUnused();
    // The index of the named sheet, marked used; a name not cached yet is loaded from folder "CharSet"
    // into a 288 × 256 sheet and appended. An empty name gives a cleared sheet without a file lookup.
    // A missing or unreadable picture raises its loading error and caches nothing.
    int AcquireSheet(std::string_view name);
    // The index of the named sheet, or -1.
    int IndexOf(std::string_view name) const;
    // The sheet of an entry, for the caller to set its tone controls. An index outside the list raises
    // the assertion failure of GR_CharSet.
    TDuvizaSheet& SheetAt(int index);

    // Draws the cell of `character`, `facing`, `frame` of sheet `sheetIndex` with its horizontal centre
    // at x and its bottom edge at y, opacity 255 − 30·Translucency (at least 0), and the bush mode:
    // 0 whole cell, 1 the bottom 11 rows at half opacity, 2 the bottom 16 rows at half opacity, 3 the
    // whole cell at half opacity, anything else nothing. Sets the sheet's Transparent flag and ToneA's
    // saturation (0 when Grey); the caller sets ToneA's blend and ToneB before. A character outside 0–7
    // draws nothing. An unknown sheet index raises the assertion failure of GR_CharSet.
    void DrawCharacter(TDuvizaBoard& board, int x, int y, int sheetIndex, int character, int facing, int frame,
                       int bushMode);

    int Count() const { return static_cast<int>(names_.size()); }
    const std::vector<std::string>& CharSetNames() const { return names_; }
    const std::vector<std::unique_ptr<TDuvizaSheet>>& CharSetSheets() const { return sheets_; }
    const std::vector<bool>& CharSetUsed() const { return used_; }

    uint8_t Transparent = 0;   // copied into the drawn sheet's Transparent flag
    int32_t Translucency = 0;  // 0 opaque … 8 and above invisible
    bool Grey = false;         // draw with saturation 0

private:
    void Release(size_t index);

    std::vector<std::string> names_;
    std::vector<std::unique_ptr<TDuvizaSheet>> sheets_;
    std::vector<bool> used_;
};

}  // namespace lumina
