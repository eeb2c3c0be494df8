// The character-sheet cache: loading by name, release of unused sheets, and drawing one cell.
#include "graphics/GR_CharSet.h"

#include "graphics/DuvizaAssets.h"
#include "platform/Assertion.h"
#include "platform/Process.h"

#include <algorithm>

namespace lumina {

namespace {

const char kUnit[] = "GR_CharSet";

// Cell rows drawn at full opacity by bush modes 1 and 2; the rows below them get half opacity.
constexpr int kBushRows[4] = {kCharCellHeight, 21, 16, 0};

// Drawing positions stay far inside the int range, so that adding a cell size cannot overflow.
int ClampCoordinate(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -(1 << 30), 1 << 30)); }

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsShiftJisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

TRect CharCellRect(int character, int facing, int frame)
{
    if (character < 0 || character >= kCharSetCharacters) return TRect{};
    const int column = frame >= 0 && frame <= 2 ? frame : 1;
    const int row = facing >= 0 && facing < kCharSetFacings ? facing : 0;
    const int left = 3 * kCharCellWidth * (character % 4) + kCharCellWidth * column;
    const int top = kCharSetFacings * kCharCellHeight * (character / 4) + kCharCellHeight * row;
    return Bounds(left, top, kCharCellWidth, kCharCellHeight);
}

bool SameCharSetName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    const bool shiftJis = Process().CodePage == 932;
    for (size_t i = 0; i < a.size(); ++i) {
        if (shiftJis && IsShiftJisLead(static_cast<unsigned char>(a[i]))) {
            // A double-byte character: both bytes as they are.
            if (a[i] != b[i]) return false;
            if (++i < a.size() && a[i] != b[i]) return false;
            continue;
        }
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

TLcfCharSetGraphic::TLcfCharSetGraphic() = default;
TLcfCharSetGraphic::~TLcfCharSetGraphic() = default;

void TLcfCharSetGraphic::Clear()
{
    names_.clear();
    sheets_.clear();
    used_.clear();
    Transparent = 0;
    Translucency = 0;
    Grey = false;
}

void TLcfCharSetGraphic::MarkAllUnused() { std::fill(used_.begin(), used_.end(), false); }

void TLcfCharSetGraphic::Release(size_t index)
{
    names_.erase(names_.begin() + static_cast<ptrdiff_t>(index));
    sheets_.erase(sheets_.begin() + static_cast<ptrdiff_t>(index));
    used_.erase(used_.begin() + static_cast<ptrdiff_t>(index));
}

void TLcfCharSetGraphic::ReleaseUnused()
{
    size_t i = 0;
    while (i + 1 < names_.size()) {
        if (used_[i]) {
            ++i;
            continue;
        }
        if (names_.size() < static_cast<size_t>(kCacheLimit)) return;
        Release(i);
    }
}

int TLcfCharSetGraphic::AcquireSheet(std::string_view name)
{
    if (const int index = IndexOf(name); index >= 0) {
        used_[static_cast<size_t>(index)] = true;
        return index;
    }
    auto sheet = std::make_unique<TDuvizaSheet>();
    sheet->AutoSize = false;
    sheet->SetSize(kCharSetWidth, kCharSetHeight);
    if (!name.empty()) sheet->LoadFromFile(FindAssetFile(name, "CharSet", ImageExtensions), true);
    // Only a sheet that loaded joins the cache, so a failed load leaves the lists as they were.
    names_.emplace_back(name);
    sheets_.push_back(std::move(sheet));
    used_.push_back(true);
    return Count() - 1;
}

int TLcfCharSetGraphic::IndexOf(std::string_view name) const
{
    for (size_t i = 0; i < names_.size(); ++i)
        if (SameCharSetName(names_[i], name)) return static_cast<int>(i);
    return -1;
}

TDuvizaSheet& TLcfCharSetGraphic::SheetAt(int index)
{
    LUMINA_ASSERT(index >= 0 && index < Count(), kUnit);
    return *sheets_[static_cast<size_t>(index)];
}

void TLcfCharSetGraphic::DrawCharacter(TDuvizaBoard& board, int x, int y, int sheetIndex, int character, int facing,
                                       int frame, int bushMode)
{
    TDuvizaSheet& sheet = SheetAt(sheetIndex);
    const TRect cell = CharCellRect(character, facing, frame);
    if (cell.IsEmpty() || bushMode < 0 || bushMode > 3) return;
    sheet.Transparent = Transparent != 0;
    // SetTone recomputes the colours only on a change; checking here first keeps the common case cheap.
    const int saturation = Grey ? 0 : 100;
    const TDuvizaColorControl& tone = sheet.ToneA;
    if (tone.Red != 100 || tone.Green != 100 || tone.Blue != 100 || tone.Saturation != saturation)
        sheet.ToneA.SetTone(100, 100, 100, saturation, true);

    // Above translucency 8 the formula goes negative: such a character is simply invisible.
    const int full = static_cast<int>(std::clamp<int64_t>(255 - int64_t{30} * Translucency, 0, 255));
    const int half = full / 2;
    const int left = ClampCoordinate(int64_t{x} - kCharCellWidth / 2);
    const int top = ClampCoordinate(int64_t{y} - kCharCellHeight);
    auto drawRows = [&](int from, int to, int opacity) {
        if (from >= to || opacity <= 0) return;
        sheet.Opacity = opacity;
        board.Draw(left, top + from, sheet, TRect{cell.Left, cell.Top + from, cell.Right, cell.Top + to});
    };
    const int split = kBushRows[bushMode];
    drawRows(0, split, full);
    drawRows(split, kCharCellHeight, half);
}

}  // namespace lumina
