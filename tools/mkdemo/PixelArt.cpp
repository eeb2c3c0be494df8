// Reading the pixel-art texts and drawing their grids.
#include "PixelArt.h"

#include "DemoArtText.h"

#include <fmt/format.h>

#include <sstream>
#include <stdexcept>

namespace lumina::demo {

namespace {

// Only trailing spaces, tabs and carriage returns are removed, so leading spaces stay part of an
// art row and count toward its width.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

TArtFile::TArtFile(std::string_view name, std::string_view text) : name_(name)
{
    std::vector<std::string_view> lines;
    // Using <= lets a text that ends in a newline yield one last empty line; when no newline
    // remains, find returns npos, which min clamps to the text's end.
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(Trim(text.substr(start, end - start)));
        start = end + 1;
    }
    // Line numbers are stored from 0 but reported from 1, and the lambda always throws, so nothing
    // after a call to fail runs.
    const auto fail = [&](size_t line, std::string_view why) {
        throw std::runtime_error(fmt::format("assets/demo/{}.txt line {}: {}", name_, line + 1, why));
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.empty() || line.front() == '#') continue;
        std::istringstream words{std::string(line)};
        std::string keyword;
        words >> keyword;
        if (keyword == "colour") {
            std::string symbol, hex;
            words >> symbol >> hex;
            // The symbol must be one character other than '.', which always stays transparent;
            // "colour g 4a8c3c" maps 'g' to 0x4a8c3c.
            if (symbol.size() != 1 || symbol == "." || hex.size() != 6 ||
                hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                fail(i, "expected: colour SYMBOL RRGGBB");
            colors_[symbol[0]] = static_cast<TColor>(std::stoul(hex, nullptr, 16));
        } else if (keyword == "art") {
            TArt art;
            words >> art.Name >> art.Width >> art.Height;
            // A missing or non-numeric width or height leaves the field at 0, so this check also
            // catches a header that is cut short.
            if (art.Name.empty() || art.Width <= 0 || art.Height <= 0) fail(i, "expected: art NAME WIDTH HEIGHT");
            for (int row = 0; row < art.Height; ++row) {
                // The grid rows are the lines right after the header, with no skipping of comments
                // or blanks, so a blank row fails the width check; advancing i here lets the outer
                // loop resume after the grid.
                if (++i >= lines.size()) fail(i - 1, fmt::format("art {} ends after {} rows", art.Name, row));
                if (static_cast<int>(lines[i].size()) != art.Width)
                    fail(i, fmt::format("art {}: a row of {} symbols, not {}", art.Name, lines[i].size(), art.Width));
                art.Rows.emplace_back(lines[i]);
            }
            // Art names must be unique within one file.
            if (!arts_.emplace(art.Name, art).second) fail(i, fmt::format("art {} appears twice", art.Name));
        } else {
            fail(i, fmt::format("unknown line \"{}\"", line));
        }
    }
}

const TArt& TArtFile::Art(std::string_view name) const
{
    const auto it = arts_.find(name);
    if (it == arts_.end()) throw std::runtime_error(fmt::format("assets/demo/{}.txt has no art {}", name_, name));
    return it->second;
}

TSymbolColors TArtFile::ColorsWith(const TSymbolColors& extra) const
{
    TSymbolColors colors = colors_;
    // An entry in extra replaces the file's colour for the same symbol.
    for (const auto& [symbol, color] : extra) colors[symbol] = color;
    return colors;
}

TArtBook::TArtBook()
{
    // Each built-in text is parsed here, so a malformed file makes the book's constructor throw.
    for (const auto& [name, text] : ArtTexts()) files_.emplace(std::string(name), TArtFile(name, text));
}

const TArtFile& TArtBook::File(std::string_view name) const
{
    const auto it = files_.find(name);
    if (it == files_.end()) throw std::runtime_error(fmt::format("assets/demo/{}.txt is missing", name));
    return it->second;
}

void DrawArt(TCanvas& canvas, const TArt& art, int x, int y, const TSymbolColors& colors, bool mirror)
{
    for (int j = 0; j < art.Height; ++j)
        for (int i = 0; i < art.Width; ++i) {
            // With mirror set, pixel i reads column Width-1-i; a symbol with no colour entry, such
            // as '.', leaves the canvas pixel untouched.
            const auto it = colors.find(art.At(mirror ? art.Width - 1 - i : i, j));
            if (it != colors.end()) canvas.Put(x + i, y + j, it->second);
        }
}

}  // namespace lumina::demo
