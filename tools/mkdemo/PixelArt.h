// Pixel art kept as text: named grids of one symbol a pixel, with the colours each file gives its
// symbols. A file reads
//     # a comment
//     colour g 4a8c3c          the symbol g is this colour (RRGGBB)
//     art tree-top 16 16       a grid of 16 columns and 16 rows follows
//     ....gggg....
// and '.' is always a transparent pixel. Symbols without a colour are given one by the drawing code
// (the villagers' clothes, for example).
#pragma once

#include "Canvas.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lumina::demo {

struct TArt {
    std::string Name;
    int Width = 0;
    int Height = 0;
    std::vector<std::string> Rows;

    char At(int x, int y) const { return Rows[static_cast<size_t>(y)][static_cast<size_t>(x)]; }
};

using TSymbolColors = std::map<char, TColor>;

class TArtFile {
public:
    // Parses one file; a malformed line raises std::runtime_error naming `name` and the line number.
    TArtFile(std::string_view name, std::string_view text);

    const TArt& Art(std::string_view name) const;
    const TSymbolColors& Colors() const { return colors_; }
    // The file's colours with `extra` added (extra wins).
    TSymbolColors ColorsWith(const TSymbolColors& extra) const;

private:
    std::string name_;
    TSymbolColors colors_;
    std::map<std::string, TArt, std::less<>> arts_;
};

// Every file of assets/demo, built into the program.
class TArtBook {
public:
    TArtBook();
    const TArtFile& File(std::string_view name) const;

private:
    std::map<std::string, TArtFile, std::less<>> files_;
};

// Draws `art` with its top-left corner at (x, y); '.' is skipped, and so is every symbol `colors` lacks
// a colour for. `mirror` flips it left to right.
void DrawArt(TCanvas& canvas, const TArt& art, int x, int y, const TSymbolColors& colors, bool mirror = false);

}  // namespace lumina::demo
