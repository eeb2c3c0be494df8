// Palette sheets, the colour pipeline, and every operation that draws onto 16-bit boards.
#include "graphics/DuvizaSheet.h"

#include "graphics/DuvizaBlit.h"
#include "graphics/DuvizaBmp.h"
#include "graphics/DuvizaImage.h"
#include "graphics/DuvizaResources.h"
#include "graphics/DuvizaXyz.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace lumina {

namespace {

// Entry i is f at i/256 of a full turn, so 256 entries cover 360°; entry 64 is a quarter turn,
// where the sine is 1.
std::array<double, 256> MakeTable(double (*f)(double))
{
    std::array<double, 256> table{};
    for (int i = 0; i < 256; ++i) table[static_cast<size_t>(i)] = f(2 * std::numbers::pi * i / 256);
    return table;
}

// Coordinates computed from real numbers stay far inside the int range, so that adding a board size
// to them can never overflow; anything beyond is off every board anyway.
constexpr double kCoordinateLimit = 1 << 30;

// NaN maps to 0, and clamping before the cast keeps infinities and huge values from overflowing
// int. Rounding uses the current rounding mode, by default half to even, so 2.5 gives 2.
int NearestCoordinate(double v)
{
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::nearbyint(std::clamp(v, -kCoordinateLimit, kCoordinateLimit)));
}

// Truncates toward zero: -1.7 gives -1 and 1.7 gives 1.
int TruncCoordinate(double v)
{
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, -kCoordinateLimit, kCoordinateLimit));
}

// 16.16 fixed-point values, bounded so that a row of steps cannot overflow 64 bits.
int64_t TruncFixed(double v, double limit)
{
    if (std::isnan(v)) return 0;
    return static_cast<int64_t>(std::clamp(v, -limit, limit));
}

// Computed in 64 bits, so Right - Left of extreme ints cannot overflow.
int64_t Span(int from, int to) { return int64_t{to} - from; }

// a·b div c without overflow, for the proportional maps (c > 0).
int64_t ScaleDiv(int64_t a, int64_t b, int64_t c)
{
    // The 128-bit product cannot overflow even when a·b exceeds 64 bits; the division truncates
    // toward zero.
    return static_cast<int64_t>(static_cast<__int128>(a) * b / c);
}

// Source and destination of a clipped 1:1 copy.
struct TCopyClip {
    int SourceX = 0, SourceY = 0, DestX = 0, DestY = 0, Width = 0, Height = 0;
};

// Clips source position and size to the source surface, then the destination to its surface,
// moving the other side along. Width or height 0 means nothing to copy.
TCopyClip ClipCopy(int x, int y, const TRect& source, int sourceWidth, int sourceHeight, int destWidth,
                   int destHeight)
{
    // Done in 64 bits so that a position plus a size can never overflow.
    int64_t sx = source.Left, sy = source.Top, dx = x, dy = y;
    int64_t w = Span(source.Left, source.Right), h = Span(source.Top, source.Bottom);
    // Cutting one side moves the other along: source.Left -3, width 10, x 5 becomes source 0,
    // width 7, x 8, so the pixels stay aligned.
    if (sx < 0) { w += sx; dx -= sx; sx = 0; }
    if (sx + w > sourceWidth) w = sourceWidth - sx;
    if (sy < 0) { h += sy; dy -= sy; sy = 0; }
    if (sy + h > sourceHeight) h = sourceHeight - sy;
    // The same cut on the destination side moves the source start instead.
    if (dx < 0) { w += dx; sx -= dx; dx = 0; }
    if (dx + w > destWidth) w = destWidth - dx;
    if (dy < 0) { h += dy; sy -= dy; dy = 0; }
    if (dy + h > destHeight) h = destHeight - dy;
    // Anything empty comes back all zero, which callers test through Width.
    if (w <= 0 || h <= 0) return {};
    return {static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(dx), static_cast<int>(dy),
            static_cast<int>(w), static_cast<int>(h)};
}

// One axis of a stretching copy: destination positions [dLo, dHi) show source positions [sLo, sHi).
// Fills `map` with the source position of every destination position that lies inside [0, limit)
// and maps inside [0, sourceLimit); `first` is the destination position of map[0]. The map is computed
// from the unclipped ranges, so clipping never shifts the picture.
void BuildStretchMap(int dLo, int dHi, int sLo, int sHi, int limit, int sourceLimit, std::vector<int32_t>& map,
                     int& first)
{
    map.clear();
    first = 0;
    const int64_t dw = Span(dLo, dHi), sw = Span(sLo, sHi);
    // An empty or inverted range on either side leaves the map empty.
    if (dw <= 0 || sw <= 0) return;
    const int64_t lo = std::max<int64_t>(dLo, 0), hi = std::min<int64_t>(dHi, limit);
    for (int64_t d = lo; d < hi; ++d) {
        // Example: destination 0..10 showing source 0..5 maps d 3 to 0 + 3·5/10 = 1, so each
        // source pixel covers two destination pixels. With dLo -4 the first mapped d is 0, which
        // shows source 2.
        const int64_t s = sLo + ScaleDiv(d - dLo, sw, dw);
        // Because sw > 0, s never decreases, so the entries kept form one run and map[i] belongs
        // to destination position first + i.
        if (s < 0) continue;
        if (s >= sourceLimit) break;  // the map only grows
        if (map.empty()) first = static_cast<int>(d);
        map.push_back(static_cast<int32_t>(s));
    }
}

// ORs every byte together, so a row of zero length counts as blank.
bool RowBlank(const uint8_t* p, int n)
{
    uint8_t any = 0;
    for (int i = 0; i < n; ++i) any |= p[i];
    return any == 0;
}

// `rect` (inside the sheet) without its top and bottom rows of index 0 alone, which a sheet drawn
// Transparent never shows; other sheets keep it whole. The result may be empty.
TRect InkedRows(const TDuvizaSheet& sheet, TRect rect)
{
    // A rectangle of zero width counts as blank on every row and comes back empty.
    if (!sheet.Transparent) return rect;
    const int n = rect.Right - rect.Left;
    while (rect.Top < rect.Bottom && RowBlank(sheet.ScanLine(rect.Top) + rect.Left, n)) ++rect.Top;
    while (rect.Top < rect.Bottom && RowBlank(sheet.ScanLine(rect.Bottom - 1) + rect.Left, n)) --rect.Bottom;
    return rect;
}

// C++ division truncates toward zero. One is taken off the quotient when the remainder is non-zero
// and the signs differ: -7/2 gives -3 with remainder -1, so the result is -4.
int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The steps k in [0, n) for which lo <= start + k·step < hi, as [kLo, kHi) (empty when kLo >= kHi).
void StepRange(int64_t start, int64_t step, int64_t lo, int64_t hi, int64_t n, int64_t& kLo, int64_t& kHi)
{
    // A zero step keeps the position fixed, so either all n steps lie inside or none does.
    if (step == 0) {
        const bool in = start >= lo && start < hi;
        kLo = 0;
        kHi = in ? n : 0;
        return;
    }
    if (step > 0) {
        // kLo = ceil((lo - start)/step) written through FloorDiv. Example: start 5, step 2, lo 10,
        // hi 16 gives kLo 3 (position 11) and kHi 6 (the last position is 15).
        kLo = -FloorDiv(start - lo, step);
        kHi = -FloorDiv(start - hi, step);
    } else {
        // For a falling position, kLo is the first k below hi and kHi is one past the last k at or
        // above lo. Example: start 20, step -3, hi 10, lo 2 gives kLo 4 (position 8) and kHi 7
        // (the last position is 2).
        kLo = FloorDiv(start - hi, -step) + 1;
        kHi = FloorDiv(start - lo, -step) + 1;
    }
    // Clamped into [0, n], with kHi never below kLo, so an empty range stays well formed.
    kLo = std::clamp<int64_t>(kLo, 0, n);
    kHi = std::clamp<int64_t>(kHi, kLo, n);
}

// Carries the ink mode as a compile-time constant, so the generic lambdas in WithInk can
// instantiate Put<M> for each mode.
template <TInk M>
struct TInkTag {
    static constexpr TInk Mode = M;
};

template <TInk M>
void PutRowMapped(uint16_t* out, const uint8_t* srcRow, const int32_t* columns, int n, const TInkParams& ink)
{
    // `columns` is a column map from BuildStretchMap, holding one source column per output pixel.
    for (int i = 0; i < n; ++i) Put<M>(out + i, srcRow[columns[i]], ink);
}

// Calls f(tag, params) with the ink of the sheet, so that every operation has one loop per case.
// Opacity outside 0–255 is clamped first.
template <class F>
void WithInk(const TDuvizaSheet& sheet, F&& f)
{
    // Picks one of four modes from opacity and Transparent. Below full opacity, A and B always sum
    // to 257: opacity 128 gives A 129 and B 128, and opacity 0 gives A 1 and B 256.
    TInkParams ink{sheet.Colors.data(), 256, 1};
    const int opacity = std::clamp(sheet.Opacity, 0, 255);
    if (opacity == 255) {
        if (sheet.Transparent) f(TInkTag<TInk::Keyed>{}, ink);
        else f(TInkTag<TInk::Opaque>{}, ink);
        return;
    }
    ink.A = static_cast<uint32_t>(opacity) + 1;
    ink.B = 257 - ink.A;
    if (sheet.Transparent) f(TInkTag<TInk::BlendKeyed>{}, ink);
    else f(TInkTag<TInk::Blend>{}, ink);
}

// Hue rotation of one palette entry through hue, saturation and value.
TPaletteEntry RotateEntryHue(TPaletteEntry entry, int degrees)
{
    // Example: red 200, green 100, blue 50 gives saturation 150·255/200 = 191 in integers, and hue
    // 60·50/150 = 20. Turning it by 120 gives hue 140, in sector 2, and the colour converts back
    // to 50, 200, 100.
    const int r = entry.Red, g = entry.Green, b = entry.Blue;
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const double value = mx;
    const double saturation = mx == 0 ? 0 : (mx - mn) * 255 / mx;
    if (saturation == 0) return entry;  // grey has no hue; it converts back unchanged
    const double delta = mx - mn;
    double hue;
    if (r == mx) hue = 60 * (g - b) / delta;
    else if (g == mx) hue = 60 * (2 + (b - r) / delta);
    else hue = 60 * (4 + (r - g) / delta);
    // Brings the hue into [0, 360) before the turn is added.
    if (hue < 0) hue += 360;
    // A negative turn would leave a negative hue, which converts back to channels below zero.
    int64_t turned = static_cast<int64_t>(std::nearbyint(hue + degrees)) % 360;
    // The remainder keeps the sign of a negative sum: hue 20 turned by -50 gives -30, which
    // becomes 330.
    if (turned < 0) turned += 360;

    const double h = static_cast<double>(turned) / 60;
    // Since the turned hue is below 360, h is below 6 and the sector lies in 0..5.
    const int sector = static_cast<int>(h);
    const double f = h - sector;
    const double q = saturation * value / 255;
    const double m = std::nearbyint(f * q);
    const double n = value - q;
    double out[3];
    switch (sector) {
    case 0: out[0] = value, out[1] = n + m, out[2] = n; break;
    case 1: out[0] = value - m, out[1] = value, out[2] = n; break;
    case 2: out[0] = n, out[1] = value, out[2] = n + m; break;
    case 3: out[0] = n, out[1] = value - m, out[2] = value; break;
    case 4: out[0] = n + m, out[1] = n, out[2] = value; break;
    case 5: out[0] = value, out[1] = n, out[2] = value - m; break;
    default: out[0] = out[1] = out[2] = value; break;
    }
    // Rounds each channel and clamps it to 0–255 before storing it as a byte.
    auto toByte = [](double c) { return static_cast<uint8_t>(std::clamp(std::nearbyint(c), 0.0, 255.0)); };
    entry.Red = toByte(out[0]);
    entry.Green = toByte(out[1]);
    entry.Blue = toByte(out[2]);
    return entry;
}

// One axis of a rectangle clipped to [0, limit), keeping its start even when empty.
void ClipAxis(int lo, int hi, int limit, int& outLo, int& outHi)
{
    // The end is clamped to lie between the clamped start and the limit. Example: lo -5, hi 3,
    // limit 10 gives 0..3, and lo 12, hi 20 gives an empty 10..10.
    outLo = std::clamp(lo, 0, limit);
    outHi = std::clamp(hi, outLo, limit);
}

}  // namespace

const std::array<double, 256> SinTable = MakeTable([](double a) { return std::sin(a); });
const std::array<double, 256> CosTable = MakeTable([](double a) { return std::cos(a); });

// ---- colour controls ----

void TDuvizaColorControl::Store(const std::array<int32_t, 8>& v, bool update)
{
    // An unchanged set of eight values neither writes nor rebuilds the colours. Without `update`,
    // or with no Sheet, the sheet's Colors stay as they were until UpdateColors runs.
    const std::array<int32_t, 8> now{Red, Green, Blue, Saturation, BlendRed, BlendGreen, BlendBlue, BlendStrength};
    if (v == now) return;
    Red = v[0], Green = v[1], Blue = v[2], Saturation = v[3];
    BlendRed = v[4], BlendGreen = v[5], BlendBlue = v[6], BlendStrength = v[7];
    if (update && Sheet) Sheet->UpdateColors();
}

void TDuvizaColorControl::SetTone(int red, int green, int blue, int saturation, bool update)
{
    // Changes only the tone and saturation and keeps the current blend values; SetBlend below does
    // the reverse.
    Store({red, green, blue, saturation, BlendRed, BlendGreen, BlendBlue, BlendStrength}, update);
}

void TDuvizaColorControl::SetBlend(int red, int green, int blue, int strength, bool update)
{
    Store({Red, Green, Blue, Saturation, red, green, blue, strength}, update);
}

void TDuvizaColorControl::SetAll(int red, int green, int blue, int saturation, int blendRed, int blendGreen,
                                 int blendBlue, int strength, bool update)
{
    Store({red, green, blue, saturation, blendRed, blendGreen, blendBlue, strength}, update);
}

// 100 leaves gain, saturation and brightness unchanged in Saturate and ChannelTail, and strength 0
// disables both blends, so this is the neutral setting.
void TDuvizaColorControl::ResetTone(bool update) { Store({100, 100, 100, 100, 0, 0, 0, 0}, update); }

// ---- the colour pipeline ----

namespace {

// Combines the two controls around 100 and clamps to 0–200: 120 and 90 give 110, and 180 and 180
// give 200.
int64_t CombinedTone(int32_t a, int32_t b) { return std::clamp<int64_t>(int64_t{a} + b - 100, 0, 200); }

// The saturation step on the 5-6-5 channels of one entry; the result stays within each channel's field.
void Saturate(int64_t& r, int64_t& g, int64_t& b, int64_t s)
{
    // Below 100 each channel moves toward the weighted grey e, with green toward 2e because its
    // field is twice as wide. At s 0, red 31 with green and blue 0 gives e 9, and the entry
    // becomes 9, 18, 9.
    if (s < 100) {
        const int64_t e = (3 * r + 3 * g + b) / 10;
        r = (e * (100 - s) + s * r) / 100;
        g = ((100 - s) * 2 * e + s * g) / 100;
        b = (e * (100 - s) + s * b) / 100;
    } else if (s > 100) {
        // Above 100 each channel is pushed away from the grey by weight s - 100. This can leave
        // the field, hence the clamps.
        const int64_t e = (3 * r + 3 * g + b) / 10, h = 200 - s, k = s - 100;
        r = std::clamp<int64_t>((h * r + k * (3 * r - 2 * e)) / 100, 0, 31);
        g = std::clamp<int64_t>((h * g + k * (3 * g - 4 * e)) / 100, 0, 63);
        b = std::clamp<int64_t>((h * b + k * (3 * b - 2 * e)) / 100, 0, 31);
    }
}

// Everything after saturation acts on each channel alone: the gain `p`, the blends of both tones
// (`blendA`, `blendB` on the channel's own scale, strengths `ta`, `tb`) and the brightness `k`.
int64_t ChannelTail(int64_t x, int64_t p, int64_t top, int64_t blendA, int64_t ta, int64_t blendB, int64_t tb,
                    int64_t k)
{
    // A gain above 100 moves the value toward the top of the field, and a gain below 100 scales it
    // toward 0. Example: x 10, top 31, gain 150 gives 10 + 50·21/100 = 20.
    if (p > 100) x += (p - 100) * (top - x) / 100;
    else if (p < 100) x = p * x / 100;
    // A strength above 32 (or a blend colour beyond its scale) would push a channel out of its field.
    if (ta > 0) x = std::clamp<int64_t>((ta * blendA + (32 - ta) * x) / 32, 0, top);
    // Blend strengths are in 32nds: strength 16, blend colour 31 and x 20 give (496 + 320)/32 =
    // 25.
    if (tb > 0) x = std::clamp<int64_t>((tb * blendB + (32 - tb) * x) / 32, 0, top);
    // Brightness follows the same rule as the gain and is applied last, after both blends.
    if (k < 100) x = k * x / 100;
    else if (k > 100) x += (k - 100) * (top - x) / 100;
    return std::clamp<int64_t>(x, 0, top);
}

// The tail of one channel for all its values, as the field bits of a 5-6-5 pixel.
template <size_t N>
void BuildChannelTable(std::array<uint16_t, N>& table, int64_t p, int64_t blendA, int64_t ta, int64_t blendB,
                       int64_t tb, int64_t k, int shift)
{
    // The table holds the finished tail for every channel value, already shifted into its field,
    // so the three tables can be ORed into one pixel.
    for (size_t x = 0; x < N; ++x)
        table[x] = static_cast<uint16_t>(ChannelTail(static_cast<int64_t>(x), p, int64_t{N} - 1, blendA, ta, blendB,
                                                     tb, k)
                                         << shift);
}

}  // namespace

uint16_t PipelineColor(const TPaletteEntry& entry, const TDuvizaColorControl& toneA,
                       const TDuvizaColorControl& toneB, int brightness)
{
    // Reduces 8-bit channels to the 5-6-5 scales; 255 becomes 31, 63 and 31.
    int64_t r = entry.Red / 8, g = entry.Green / 4, b = entry.Blue / 8;
    Saturate(r, g, b, CombinedTone(toneA.Saturation, toneB.Saturation));
    const int64_t ta = toneA.BlendStrength, tb = toneB.BlendStrength, k = brightness;
    r = ChannelTail(r, CombinedTone(toneA.Red, toneB.Red), 31, toneA.BlendRed, ta, toneB.BlendRed, tb, k);
    // Green's field is twice as wide as the others, so its blend colours are doubled onto the 0–63
    // scale, as the grey is in Saturate.
    g = ChannelTail(g, CombinedTone(toneA.Green, toneB.Green), 63, 2 * int64_t{toneA.BlendGreen}, ta,
                    2 * int64_t{toneB.BlendGreen}, tb, k);
    b = ChannelTail(b, CombinedTone(toneA.Blue, toneB.Blue), 31, toneA.BlendBlue, ta, toneB.BlendBlue, tb, k);
    // Packs red above green above blue: red 31 alone gives 31·2048 = 63488.
    return static_cast<uint16_t>(r * 2048 + g * 32 + b);
}

// ---- sheets ----

void TDuvizaSheet::SetSize(int width, int height)
{
    // Negative sizes become 0.
    width = std::max(width, 0);
    height = std::max(height, 0);
    // A size that is unchanged keeps the pixels as they are; a new size gets a fresh, zeroed
    // buffer.
    if (width == width_ && height == height_) return;
    pixels_ = std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    width_ = width;
    height_ = height;
}

// Keeps the size and zeroes the pixels, the palette and the computed colours.
void TDuvizaSheet::Clear()
{
    std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
    Palette.fill(TPaletteEntry{});
    Colors.fill(0);
}

void TDuvizaSheet::FreePixels()
{
    // Assigning a new empty vector gives up the old storage, not just its contents.
    pixels_ = std::vector<uint8_t>();
    width_ = 0;
    height_ = 0;
}

void TDuvizaSheet::SetPaletteEntry(int index, int red, int green, int blue)
{
    // Only the index is checked; each colour value is cut to its low 8 bits, so 300 is stored as
    // 44.
    if (index < 0 || index > 255) throw std::out_of_range("palette index out of range");
    TPaletteEntry& e = Palette[static_cast<size_t>(index)];
    e.Red = static_cast<uint8_t>(red);
    e.Green = static_cast<uint8_t>(green);
    e.Blue = static_cast<uint8_t>(blue);
}

void TDuvizaSheet::UpdateColors()
{
    // The same pipeline as PipelineColor, with the per-channel tail looked up from tables built once
    // per call: only the saturation step mixes the channels.
    std::array<uint16_t, 32> red{}, blue{};
    std::array<uint16_t, 64> green{};
    const int64_t ta = ToneA.BlendStrength, tb = ToneB.BlendStrength, k = Brightness;
    BuildChannelTable(red, CombinedTone(ToneA.Red, ToneB.Red), ToneA.BlendRed, ta, ToneB.BlendRed, tb, k, 11);
    BuildChannelTable(green, CombinedTone(ToneA.Green, ToneB.Green), 2 * int64_t{ToneA.BlendGreen}, ta,
                      2 * int64_t{ToneB.BlendGreen}, tb, k, 5);
    BuildChannelTable(blue, CombinedTone(ToneA.Blue, ToneB.Blue), ToneA.BlendBlue, ta, ToneB.BlendBlue, tb, k, 0);
    const int64_t s = CombinedTone(ToneA.Saturation, ToneB.Saturation);
    // Only the saturation step is computed per entry. Saturate keeps each channel inside its
    // field, so the results are valid indices into the tables, whose fields do not overlap and can
    // be ORed.
    for (size_t i = 0; i < 256; ++i) {
        int64_t r = Palette[i].Red / 8, g = Palette[i].Green / 4, b = Palette[i].Blue / 8;
        Saturate(r, g, b, s);
        Colors[i] = static_cast<uint16_t>(red[static_cast<size_t>(r)] | green[static_cast<size_t>(g)] |
                                          blue[static_cast<size_t>(b)]);
    }
}

void TDuvizaSheet::RotateHue(int degrees)
{
    // Entry 0 is never turned, and the colours are rebuilt even when the turn is 0.
    if (degrees != 0)
        for (size_t i = 1; i < 256; ++i) Palette[i] = RotateEntryHue(Palette[i], degrees);
    UpdateColors();
}

void TDuvizaSheet::FlipHorizontal()
{
    // Mirrors each row of indices in place; the palette is untouched.
    for (int y = 0; y < height_; ++y) std::reverse(ScanLine(y), ScanLine(y) + width_);
}

bool TDuvizaSheet::SameRect(const TRect& a, const TRect& b) const
{
    // Both rectangles are clipped to the sheet first and must then have equal sizes. Two
    // rectangles that both clip to empty compare as equal.
    TRect ca, cb;
    ClipAxis(a.Left, a.Right, width_, ca.Left, ca.Right);
    ClipAxis(a.Top, a.Bottom, height_, ca.Top, ca.Bottom);
    ClipAxis(b.Left, b.Right, width_, cb.Left, cb.Right);
    ClipAxis(b.Top, b.Bottom, height_, cb.Top, cb.Bottom);
    if (ca.Width() != cb.Width() || ca.Height() != cb.Height()) return false;
    const size_t n = static_cast<size_t>(ca.Width());
    for (int y = 0; y < ca.Height(); ++y)
        if (n && std::memcmp(ScanLine(ca.Top + y) + ca.Left, ScanLine(cb.Top + y) + cb.Left, n) != 0) return false;
    return true;
}

bool TDuvizaSheet::IsRectEmpty(const TRect& rect) const
{
    // Only the part on the sheet is checked, so a rectangle entirely off the sheet counts as empty
    // here and as full in IsRectFull.
    const TRect r = Intersect(rect, BoundsRect());
    for (int y = r.Top; y < r.Bottom; ++y)
        if (std::any_of(ScanLine(y) + r.Left, ScanLine(y) + r.Right, [](uint8_t p) { return p != 0; })) return false;
    return true;
}

bool TDuvizaSheet::IsRectFull(const TRect& rect) const
{
    const TRect r = Intersect(rect, BoundsRect());
    for (int y = r.Top; y < r.Bottom; ++y)
        if (std::find(ScanLine(y) + r.Left, ScanLine(y) + r.Right, uint8_t{0}) != ScanLine(y) + r.Right) return false;
    return true;
}

void TDuvizaSheet::FillRect(const TRect& rect, uint8_t index)
{
    const TRect r = Intersect(rect, BoundsRect());
    // Clipped to the sheet; a rectangle entirely off it changes nothing.
    for (int y = r.Top; y < r.Bottom; ++y) std::fill(ScanLine(y) + r.Left, ScanLine(y) + r.Right, index);
}

void TDuvizaSheet::Draw(int x, int y, const TRect& sourceRect, const TDuvizaSheet& source)
{
    const TCopyClip c = ClipCopy(x, y, sourceRect, source.Width(), source.Height(), width_, height_);
    if (c.Width <= 0) return;
    // A Transparent source never writes index 0, leaving the destination's pixel in place.
    const bool keyed = source.Transparent;
    auto copyRow = [&](uint8_t* out, const uint8_t* src) {
        if (!keyed) {
            std::memmove(out, src, static_cast<size_t>(c.Width));
            return;
        }
        for (int i = 0; i < c.Width; ++i)
            if (src[i] != 0) out[i] = src[i];
    };
    // When both regions lie on one sheet, the keyed loop could read pixels it has already
    // overwritten, so the whole source area is copied out first.
    if (&source == this) {
        // Overlapping parts of one sheet: read the whole source first.
        std::vector<uint8_t> copy(static_cast<size_t>(c.Width) * static_cast<size_t>(c.Height));
        for (int row = 0; row < c.Height; ++row)
            std::memcpy(copy.data() + static_cast<size_t>(row) * static_cast<size_t>(c.Width),
                        ScanLine(c.SourceY + row) + c.SourceX, static_cast<size_t>(c.Width));
        for (int row = 0; row < c.Height; ++row)
            copyRow(ScanLine(c.DestY + row) + c.DestX, copy.data() + static_cast<size_t>(row) * static_cast<size_t>(c.Width));
        return;
    }
    for (int row = 0; row < c.Height; ++row)
        copyRow(ScanLine(c.DestY + row) + c.DestX, source.ScanLine(c.SourceY + row) + c.SourceX);
}

// ---- loading pictures ----

void TDuvizaSheet::LoadFromBitmap(const TBitmap& bitmap, int x, int y)
{
    // Only 8-bit bitmaps are accepted, and their indices are copied unchanged.
    if (bitmap.BitsPerPixel() != 8) throw EImageError(kInvalidImageFormat);
    // With AutoSize the sheet takes the bitmap's size; otherwise the copy is cut to fit the sheet.
    // `x`, `y` select where in the bitmap copying starts, and the result always lands at the
    // sheet's top-left.
    if (AutoSize) SetSize(bitmap.Width(), bitmap.Height());
    // An offset outside the bitmap copies no pixels, but the palette is still loaded.
    if (x >= 0 && y >= 0 && x < bitmap.Width() && y < bitmap.Height()) {
        const int w = std::min(bitmap.Width() - x, width_), h = std::min(bitmap.Height() - y, height_);
        for (int row = 0; w > 0 && row < h; ++row)
            std::memcpy(ScanLine(row), bitmap.ScanLine(y + row) + x, static_cast<size_t>(w));
    }
    for (size_t i = 0; i < 256; ++i) {
        const TPaletteEntry& e = bitmap.Palette[i];
        Palette[i] = TPaletteEntry{e.Red, e.Green, e.Blue, 0};
    }
    UpdateColors();
}

namespace {

// Runs a loading step; its errors pass on when `raise`, else the sheet stays as the step left it.
template <class F>
void Loading(bool raise, F&& step)
{
    // Only std::exception and its subclasses are caught; anything else always passes on.
    try {
        step();
    } catch (const std::exception&) {
        if (raise) throw;
    }
}

// The bytes of a resource, or the error of a missing one.
std::span<const uint8_t> ResourceData(const TResourceModule& module, std::string_view type, std::string_view name)
{
    const TResource* resource = module.Find(type, name);
    if (!resource) throw std::runtime_error("Resource " + std::string(name) + " not found");
    return resource->Data;
}

}  // namespace

void TDuvizaSheet::LoadFromFile(const std::string& path, int x, int y, bool raise)
{
    // Clearing first means that an error swallowed later leaves the sheet cleared or partly
    // loaded. An empty path leaves the sheet cleared without an error.
    Clear();
    if (path.empty()) return;
    Loading(raise, [&] {
        TBitmap bitmap;
        LoadImageFile(bitmap, path);
        LoadFromBitmap(bitmap, x, y);
    });
}

void TDuvizaSheet::LoadResource(const TResourceModule& module, std::string_view type, std::string_view name, bool raise)
{
    Clear();
    Loading(raise, [&] {
        TBitmap bitmap;
        const std::span<const uint8_t> data = ResourceData(module, type, name);
        // Any type other than kResourceXyz is read as a BMP file.
        if (type == kResourceXyz) ReadXyz(bitmap, data);
        else ReadBmp(bitmap, data);
        LoadFromBitmap(bitmap, 0, 0);
    });
}

// ---- boards ----

void TDuvizaBoard::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // The same size only clears the pixels. A new size first clears the old buffer and asks for
    // its memory to be released before allocating the new one.
    if (width == width_ && height == height_) {
        Clear();
        return;
    }
    bits_.clear();
    bits_.shrink_to_fit();
    width_ = width;
    height_ = height;
    bits_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
}

void TDuvizaBoard::Clear() { std::fill(bits_.begin(), bits_.end(), uint16_t{0}); }

// Brightness is held to 0–200 around the neutral 100. Channel 100 at brightness 150 gives 100 +
// 50·155/100 = 177, and at brightness 50 gives 50.
int ApplyBrightness8(int c, int b)
{
    if (b < 100) return c * std::max(b, 0) / 100;
    if (b > 100) return c + (std::min(b, 200) - 100) * (255 - c) / 100;
    return c;
}

void TDuvizaBoard::FillRect(const TRect& rect, uint32_t rgb)
{
    const TRect r = Intersect(rect, BoundsRect());
    if (r.IsEmpty()) return;
    // The colour is read as 0xRRGGBB, and each channel passes through the board's brightness
    // before packing.
    const int red = ApplyBrightness8(static_cast<int>((rgb >> 16) & 0xFF), Brightness);
    const int green = ApplyBrightness8(static_cast<int>((rgb >> 8) & 0xFF), Brightness);
    const int blue = ApplyBrightness8(static_cast<int>(rgb & 0xFF), Brightness);
    const uint16_t pixel = Rgb565(static_cast<unsigned>(red), static_cast<unsigned>(green), static_cast<unsigned>(blue));
    for (int y = r.Top; y < r.Bottom; ++y) std::fill(ScanLine(y) + r.Left, ScanLine(y) + r.Right, pixel);
}

void TDuvizaBoard::DrawTo(TDuvizaBoard& target, const TRect& dest) const
{
    // Stretches this whole board into `dest` on the target.
    target.StretchCopy(dest, *this, BoundsRect());
}

void TDuvizaBoard::CopyRect(int x, int y, const TRect& sourceRect, const TDuvizaBoard& source)
{
    const TCopyClip c = ClipCopy(x, y, sourceRect, source.Width(), source.Height(), width_, height_);
    if (c.Width <= 0) return;
    const size_t bytes = static_cast<size_t>(c.Width) * sizeof(uint16_t);
    // Within one board, copy rows in the order that never reads a row already overwritten.
    if (&source == this && c.DestY > c.SourceY) {
        for (int row = c.Height - 1; row >= 0; --row)
            std::memmove(ScanLine(c.DestY + row) + c.DestX, ScanLine(c.SourceY + row) + c.SourceX, bytes);
        return;
    }
    for (int row = 0; row < c.Height; ++row)
        std::memmove(ScanLine(c.DestY + row) + c.DestX, source.ScanLine(c.SourceY + row) + c.SourceX, bytes);
}

void TDuvizaBoard::StretchCopy(const TRect& dest, const TDuvizaBoard& source, const TRect& sourceRect)
{
    if (&source == this) {
        // Reading from the board being written could pick up rows already replaced, so the source
        // is copied first.
        const TDuvizaBoard copy = source;
        StretchCopy(dest, copy, sourceRect);
        return;
    }
    int x0 = 0, y0 = 0;
    // The maps come from the unclipped rectangles and start at x0, y0, so clipping only trims
    // entries and never shifts the picture.
    BuildStretchMap(dest.Left, dest.Right, sourceRect.Left, sourceRect.Right, width_, source.Width(), columnMap_, x0);
    BuildStretchMap(dest.Top, dest.Bottom, sourceRect.Top, sourceRect.Bottom, height_, source.Height(), rowMap_, y0);
    const int n = static_cast<int>(columnMap_.size());
    for (size_t j = 0; j < rowMap_.size(); ++j) {
        const uint16_t* src = source.ScanLine(rowMap_[j]);
        uint16_t* out = ScanLine(y0 + static_cast<int>(j)) + x0;
        for (int i = 0; i < n; ++i) out[i] = src[columnMap_[static_cast<size_t>(i)]];
    }
}

void TDuvizaBoard::BlendCopy(const TDuvizaBoard& oldBoard, const TDuvizaBoard& newBoard, int oldWeight)
{
    // Only the area common to all three boards is written, with the weight clamped to 0–257.
    const uint32_t a = static_cast<uint32_t>(std::clamp(oldWeight, 0, 257));
    const int w = std::min({width_, oldBoard.Width(), newBoard.Width()});
    const int h = std::min({height_, oldBoard.Height(), newBoard.Height()});
    for (int y = 0; y < h; ++y)
        BlendRows(ScanLine(y), oldBoard.ScanLine(y), newBoard.ScanLine(y), static_cast<size_t>(std::max(w, 0)), a);
}

void TDuvizaBoard::MosaicCopy(const TDuvizaBoard& source, int blockSize, int offset)
{
    // Each position samples the pixel half a block before the start of its block, clamped to the
    // source. With block 8 and offset 0, positions 8..15 all sample 4, and 0..7 sample -4, which
    // is clamped to 0.
    const int64_t a = std::max(blockSize, 1);
    const int w = std::min(width_, source.Width()), h = std::min(height_, source.Height());
    if (w <= 0 || h <= 0) return;
    auto sample = [&](int64_t p, int limit) {
        return static_cast<int32_t>(std::clamp<int64_t>(a * ((p + offset) / a) - a / 2, 0, limit - 1));
    };
    // The column map is filled once and used for every row.
    columnMap_.resize(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) columnMap_[static_cast<size_t>(x)] = sample(x, source.Width());
    for (int y = 0; y < h; ++y) {
        const uint16_t* src = source.ScanLine(sample(y, source.Height()));
        uint16_t* out = ScanLine(y);
        for (int x = 0; x < w; ++x) out[x] = src[columnMap_[static_cast<size_t>(x)]];
    }
}

void TDuvizaBoard::WaveCopy(const TDuvizaBoard& source, int strength)
{
    const int w = std::min(width_, source.Width()), h = std::min(height_, source.Height());
    if (w <= 0) return;
    for (int y = 0; y < h; ++y) {
        const int k = AngleIndex(16 * int64_t{strength} + 8 * int64_t{y});
        // Each row shifts by |sine|·2·strength pixels, truncated and capped at the width; strength
        // 10 at sine 0.5 gives 10.
        const int64_t s = static_cast<int64_t>(SinTable[static_cast<size_t>(k)] * 2 * strength);
        const int shift = static_cast<int>(std::clamp<int64_t>(s < 0 ? -s : s, 0, w));
        const uint16_t* src = source.ScanLine(y);
        uint16_t* out = ScanLine(y);
        const size_t kept = static_cast<size_t>(w - shift) * sizeof(uint16_t);
        // A positive value moves the row left and fills its right end with 0, and a negative value
        // does the reverse. A shift equal to the width leaves the whole row 0.
        if (s >= 0) {
            std::memcpy(out, src + shift, kept);
            std::fill(out + (w - shift), out + w, uint16_t{0});
        } else {
            std::fill(out, out + shift, uint16_t{0});
            std::memcpy(out + shift, src, kept);
        }
    }
}

void TDuvizaBoard::PrepareSheet(TDuvizaSheet& sheet) const
{
    // Colors depend on the board's brightness, so they are rebuilt only when the sheet last served
    // a board with a different brightness.
    if (sheet.Brightness == Brightness) return;
    sheet.Brightness = Brightness;
    sheet.UpdateColors();
}

void TDuvizaBoard::Draw(int x, int y, TDuvizaSheet& sheet, const TRect& sourceRect)
{
    const TCopyClip c = ClipCopy(x, y, sourceRect, sheet.Width(), sheet.Height(), width_, height_);
    if (c.Width <= 0) return;
    // The colours are prepared only once clipping has shown there is something to draw.
    PrepareSheet(sheet);
    WithInk(sheet, [&](auto tag, const TInkParams& ink) {
        const TBlitRect rect{ScanLine(c.DestY) + c.DestX, width_, sheet.ScanLine(c.SourceY) + c.SourceX, sheet.Width(),
                             c.Width, c.Height};
        lumina::Blit(decltype(tag)::Mode, rect, ink);
    });
}

void TDuvizaBoard::StretchDraw(const TRect& dest, TDuvizaSheet& sheet, const TRect& sourceRect)
{
    // Equal sizes would give identity maps, so the plain Draw produces the same pixels.
    if (Span(dest.Left, dest.Right) == Span(sourceRect.Left, sourceRect.Right) &&
        Span(dest.Top, dest.Bottom) == Span(sourceRect.Top, sourceRect.Bottom)) {
        Draw(dest.Left, dest.Top, sheet, sourceRect);
        return;
    }
    int x0 = 0, y0 = 0;
    BuildStretchMap(dest.Left, dest.Right, sourceRect.Left, sourceRect.Right, width_, sheet.Width(), columnMap_, x0);
    if (columnMap_.empty()) return;
    BuildStretchMap(dest.Top, dest.Bottom, sourceRect.Top, sourceRect.Bottom, height_, sheet.Height(), rowMap_, y0);
    if (rowMap_.empty()) return;
    PrepareSheet(sheet);
    const TRect inked = InkedRows(sheet, Intersect(sourceRect, sheet.BoundsRect()));
    const int n = static_cast<int>(columnMap_.size());
    WithInk(sheet, [&](auto tag, const TInkParams& ink) {
        constexpr TInk M = decltype(tag)::Mode;
        // Rows that lie outside the inked rows would show only index 0 on a Transparent sheet, so
        // they are skipped.
        for (size_t j = 0; j < rowMap_.size(); ++j)
            if (rowMap_[j] >= inked.Top && rowMap_[j] < inked.Bottom)
                PutRowMapped<M>(ScanLine(y0 + static_cast<int>(j)) + x0, sheet.ScanLine(rowMap_[j]), columnMap_.data(), n, ink);
    });
}

void TDuvizaBoard::DrawZoom(int centreX, int centreY, TDuvizaSheet& sheet, const TRect& sourceRect, int halfWidth,
                            int halfHeight, double scale)
{
    if (!(scale > 0)) return;  // also NaN
    const double cx = centreX, cy = centreY, hw = halfWidth, hh = halfHeight;
    // At scale 1 the rectangle's top-left sits at centre minus the half sizes. Otherwise the half
    // sizes are scaled around the centre: centre 100, half width 20 and scale 1.5 give columns
    // 70..130.
    if (scale == 1) {
        Draw(NearestCoordinate(cx - hw), NearestCoordinate(cy - hh), sheet, sourceRect);
        return;
    }
    StretchDraw(TRect{NearestCoordinate(cx - scale * hw), NearestCoordinate(cy - scale * hh),
                      NearestCoordinate(cx + scale * hw), NearestCoordinate(cy + scale * hh)},
                sheet, sourceRect);
}

void TDuvizaBoard::DrawRotate(int centreX, int centreY, TDuvizaSheet& sheet, const TRect& sourceRect,
                              int halfWidth, int halfHeight, double scale, int angle)
{
    if (!(scale > 0)) return;
    const TRect clipped = Intersect(sourceRect, sheet.BoundsRect());
    if (clipped.IsEmpty()) return;
    const double s = SinTable[static_cast<size_t>(AngleIndex(angle))];
    const double c = CosTable[static_cast<size_t>(AngleIndex(angle))];
    const double z = scale, cx = centreX, cy = centreY, hw = halfWidth, hh = halfHeight;
    const double w = static_cast<double>(Span(sourceRect.Left, sourceRect.Right));
    const double h = static_cast<double>(Span(sourceRect.Top, sourceRect.Bottom));

    // The corners of the rotated, scaled rectangle, placed so that the point at the half sizes
    // lands on the centre. Only their bounding box, clipped to the board, is scanned.
    const int x0 = TruncCoordinate(cx - z * (hw * c - hh * s)), y0 = TruncCoordinate(cy - z * (hw * s + hh * c));
    const int x1 = TruncCoordinate(x0 + z * w * c), y1 = TruncCoordinate(y0 + z * w * s);
    const int x2 = TruncCoordinate(x0 - z * h * s), y2 = TruncCoordinate(y0 + z * h * c);
    const int x3 = TruncCoordinate(x2 + z * w * c), y3 = TruncCoordinate(y2 + z * w * s);
    const int left = std::max({std::min({x0, x1, x2, x3}), 0});
    const int right = std::min({std::max({x0, x1, x2, x3}), width_});
    const int top = std::max({std::min({y0, y1, y2, y3}), 0});
    const int bottom = std::min({std::max({y0, y1, y2, y3}), height_});
    if (left >= right || top >= bottom) return;

    // Steps stay small enough that a row of them cannot overflow; larger ones only arise at scales
    // where the picture covers less than a pixel.
    constexpr double kStepLimit = 1e12, kStartLimit = 1e15;
    // Stepping one board pixel to the right moves the source position by cos/z in u and by -sin/z
    // in v, in 16.16 fixed point. At angle 0 and scale 2, du is 32768, half a source pixel.
    const int64_t du = TruncFixed(c * 65536 / z, kStepLimit), dv = TruncFixed(-s * 65536 / z, kStepLimit);
    PrepareSheet(sheet);
    const TRect inside = InkedRows(sheet, clipped);
    if (inside.IsEmpty()) return;
    WithInk(sheet, [&](auto tag, const TInkParams& ink) {
        constexpr TInk M = decltype(tag)::Mode;
        const double dx = left - cx;
        for (int y = top; y < bottom; ++y) {
            const double dy = y - cy;
            // The start of each row is the board offset from the centre rotated back and divided
            // by the scale, then moved by the half sizes and the source origin.
            int64_t u = TruncFixed(((dx * c + dy * s) / z + hw + sourceRect.Left) * 65536, kStartLimit);
            int64_t v = TruncFixed(((dy * c - dx * s) / z + hh + sourceRect.Top) * 65536, kStartLimit);
            // Only the run of pixels whose source lies inside: both coordinates move linearly.
            const int64_t n = right - left;
            int64_t uLo = 0, uHi = 0, vLo = 0, vHi = 0;
            // Both coordinates change linearly along the row, so the pixels inside the inked area
            // form one run; it is the intersection of the two ranges.
            StepRange(u, du, int64_t{inside.Left} << 16, int64_t{inside.Right} << 16, n, uLo, uHi);
            StepRange(v, dv, int64_t{inside.Top} << 16, int64_t{inside.Bottom} << 16, n, vLo, vHi);
            const int64_t kLo = std::max(uLo, vLo), kHi = std::min(uHi, vHi);
            if (kLo >= kHi) continue;
            u += kLo * du;
            v += kLo * dv;
            uint16_t* out = ScanLine(y) + left;
            const uint8_t* pixels = sheet.Pixels().data();
            const int64_t stride = sheet.Width();
            // The run keeps u and v at or above the inked area's start, which lies on the sheet,
            // so the shift by 16 gives the pixel's column and row.
            for (int64_t k = kLo; k < kHi; ++k, u += du, v += dv)
                Put<M>(out + k, pixels[(v >> 16) * stride + (u >> 16)], ink);
        }
    });
}

void TDuvizaBoard::DrawWave(int centreX, int centreY, TDuvizaSheet& sheet, const TRect& sourceRect, int halfWidth,
                            int halfHeight, double scale, int phase, int period, int amplitude)
{
    if (!(scale > 0) || period <= 0) return;
    const int64_t ws = Span(sourceRect.Left, sourceRect.Right), hs = Span(sourceRect.Top, sourceRect.Bottom);
    if (ws <= 0 || hs <= 0 || sheet.Width() == 0 || sheet.Height() == 0) return;
    // The destination size is the source size times the scale, truncated: 100 columns at scale 1.5
    // give 150.
    const int64_t destW = TruncCoordinate(scale * static_cast<double>(ws));
    const int64_t destH = TruncCoordinate(scale * static_cast<double>(hs));
    if (destW <= 0 || destH <= 0) return;
    const int64_t left = int64_t{centreX} - TruncCoordinate(scale * halfWidth);
    const int64_t top = int64_t{centreY} - TruncCoordinate(scale * halfHeight);

    // Destination columns i whose source column S.Left + i·ws div W lies on the sheet.
    const int64_t sheetW = sheet.Width();
    // Computes the ceiling of offset·W/ws. With ws 100, W 150 and offset 10 this gives 15;
    // 15·100/150 is 10, while 14 gives 9.
    auto firstColumnAtLeast = [&](int64_t offset) {  // smallest i with i·ws div W >= offset
        if (offset <= 0) return int64_t{0};
        if (offset >= ws) return destW;
        return (offset * destW + ws - 1) / ws;
    };
    // Destination columns that would read left of the sheet, or at or beyond its right edge, are
    // excluded.
    const int64_t iLo = firstColumnAtLeast(-int64_t{sourceRect.Left});
    const int64_t iHi = firstColumnAtLeast(sheetW - sourceRect.Left);
    if (iLo >= iHi) return;

    const int64_t rowsFrom = std::max<int64_t>(top, 0), rowsTo = std::min<int64_t>(top + destH, height_);
    if (rowsFrom >= rowsTo) return;  // also a picture entirely below the board
    const int yFirst = static_cast<int>(rowsFrom), yEnd = static_cast<int>(rowsTo);
    PrepareSheet(sheet);
    // Rows of index 0 alone draw nothing on a Transparent sheet; the columns are those of the source.
    const TRect inked = InkedRows(sheet, Intersect(sourceRect, sheet.BoundsRect()));
    WithInk(sheet, [&](auto tag, const TInkParams& ink) {
        constexpr TInk M = decltype(tag)::Mode;
        for (int y = yFirst; y < yEnd; ++y) {
            const int64_t j = y - top;
            // Each destination row shows the source row at the same proportion, capped at the last
            // row of the source rectangle.
            const int64_t sourceRow = sourceRect.Top + std::min(hs - 1, ScaleDiv(j, hs, destH));
            if (sourceRow < 0 || sourceRow >= sheet.Height()) continue;
            if (sheet.Transparent && (sourceRow < inked.Top || sourceRow >= inked.Bottom)) continue;
            // The sine index grows by 256/period per source row; with period 32 it advances by 8
            // per source row, on top of `phase`.
            const int k = AngleIndex(phase + ScaleDiv(hs * 256, j, destH) / period);
            const int64_t shift = TruncCoordinate(scale * amplitude * SinTable[static_cast<size_t>(k)]);
            const int64_t rowLeft = left + shift;
            // The columns are cut to those that read from the sheet and land on the board, given
            // this row's shift.
            const int64_t i0 = std::max(iLo, -rowLeft), i1 = std::min(iHi, width_ - rowLeft);
            if (i0 >= i1) continue;
            const uint8_t* src = sheet.ScanLine(static_cast<int>(sourceRow)) + sourceRect.Left;
            uint16_t* out = ScanLine(y) + (rowLeft + i0);
            // Source column i·ws div W stepped without a division per pixel.
            int64_t q = ScaleDiv(i0, ws, destW), rem = i0 * ws - q * destW;
            const int64_t stepQ = ws / destW, stepR = ws % destW;
            for (int64_t i = i0; i < i1; ++i) {
                Put<M>(out++, src[q], ink);
                q += stepQ;
                rem += stepR;
                if (rem >= destW) {
                    rem -= destW;
                    ++q;
                }
            }
        }
    });
}

}  // namespace lumina
