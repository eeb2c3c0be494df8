// The panorama: configuration, picture with wrap margins, offsets, scrolling and per-tile drawing.
#include "world/LGD_Panorama.h"

#include "graphics/DuvizaAssets.h"
#include "platform/IntMath.h"
#include "platform/Process.h"
#include "platform/TextCodec.h"

#include <algorithm>

namespace lumina {

namespace {

// Width of the extra columns and rows added to the sheet. It equals the tile size, so a 16 × 16
// tile that starts at any column below Width or any row below Height stays inside the sheet.
constexpr int kMargin = 16;

// v modulo `size` (> 0), never negative.
int64_t Modulo(int64_t v, int64_t size)
{
    // The C++ % keeps the sign of v, so a negative remainder is shifted up once. For example,
    // Modulo(-5, 32) gives -5 and then 27.
    v %= size;
    return v < 0 ? v + size : v;
}

}  // namespace

TLcfgPanorama::TLcfgPanorama() { Clear(); }

void TLcfgPanorama::Clear()
{
    OffsetX = OffsetY = 0;
    Width = Height = 0;
}

const TCatalogLayout& TLcfgPanorama::Layout() const
{
    // One shared layout with no chunks; every panorama returns the same object.
    static const TCatalogLayout layout{};
    return layout;
}

void TLcfgPanorama::LoadFromStream(TStream& stream)
{
    TCatalogBaseItem::LoadFromStream(stream);
    // The picture is built only after the base load, from the fields Configure set beforehand.
    LoadPicture();
}

void TLcfgPanorama::Configure(const std::string& name, bool enabled, bool hLoop, bool vLoop, bool hAuto, bool vAuto,
                              bool mapVWrap, bool mapHWrap, bool transparent, bool follows, int hSpeed, int vSpeed,
                              int mapWidth, int mapHeight)
{
    Name = name;
    Enabled = enabled;
    HLoop = hLoop;
    VLoop = vLoop;
    HAuto = hAuto;
    VAuto = vAuto;
    MapVWrap = mapVWrap;
    MapHWrap = mapHWrap;
    Sheet.Transparent = transparent;
    Follows = follows;
    HSpeed = hSpeed;
    VSpeed = vSpeed;
    MapWidth = mapWidth;
    MapHeight = mapHeight;
}

void TLcfgPanorama::BuildSheet(const TDuvizaSheet& picture)
{
    Width = picture.Width();
    Height = picture.Height();
    // A picture with no pixels leaves a 0 × 0 sheet, and DrawTile then draws nothing.
    if (Width <= 0 || Height <= 0) {
        Width = Height = 0;
        Sheet.FreePixels();
        Sheet.SetSize(0, 0);
        return;
    }
    // The margins repeat the first columns and rows, so a tile cut anywhere wraps round.
    Sheet.SetSize(Width + kMargin, Height + kMargin);
    // Each sheet pixel copies picture pixel (x mod Width, y mod Height). With Width 100, sheet
    // column 110 copies column 10, and row 105 copies row 5.
    for (int y = 0; y < Height + kMargin; ++y) {
        const uint8_t* from = picture.ScanLine(y % Height);
        uint8_t* to = Sheet.ScanLine(y);
        for (int x = 0; x < Width + kMargin; ++x) to[x] = from[x % Width];
    }
    // The palette is copied after the pixels, and UpdateColors then applies it to the sheet.
    Sheet.Palette = picture.Palette;
    Sheet.UpdateColors();
}

void TLcfgPanorama::Blank()
{
    // The logical size is 16 on a 32 × 32 cleared sheet, so the margin rule still holds for the
    // blank.
    Width = Height = 16;
    Sheet.SetSize(2 * kMargin, 2 * kMargin);
    Sheet.Clear();
}

void TLcfgPanorama::LoadPicture()
{
    // When disabled, the size is zero, and DrawTile returns early.
    if (!Enabled) {
        Width = Height = 0;
        Sheet.SetSize(0, 0);
    } else if (!Name.empty()) {
        TDuvizaSheet picture;
        picture.AutoSize = true;
        picture.LoadFromFile(FindAssetFile(Name, "Panorama", ImageExtensions), true);
        BuildSheet(picture);
    } else {
        Blank();
    }
    // FollowCamera reads Width and Height, so it runs only after the sheet is built.
    FollowCamera();
}

void TLcfgPanorama::LoadBackdropPicture(const std::string& name)
{
    if (name.empty()) {
        Blank();
    } else {
        TDuvizaSheet picture;
        picture.AutoSize = true;
        picture.LoadFromFile(FindAssetFile(name, "Frame", ImageExtensions), true);
        BuildSheet(picture);
    }
    FollowCamera();
}

void TLcfgPanorama::SetOffsetX(int64_t value)
{
    // Offsets are in 1/32 pixel, so one period is 32 × Width. With Width 320, a value of -32
    // becomes 10208, which is pixel 319. The product is taken in 64 bits.
    OffsetX = Width == 0 ? 0 : static_cast<int32_t>(Modulo(value, int64_t{32} * Width));
}

void TLcfgPanorama::SetOffsetY(int64_t value)
{
    OffsetY = Height == 0 ? 0 : static_cast<int32_t>(Modulo(value, int64_t{32} * Height));
}

void TLcfgPanorama::ScrollRight(int amount)
{
    // On a non-looping axis the amount is ignored, and the offset is recomputed from the camera.
    if (HLoop) SetOffsetX(int64_t{OffsetX} + amount);
    else FollowCamera();
}

void TLcfgPanorama::ScrollLeft(int amount)
{
    if (HLoop) SetOffsetX(int64_t{OffsetX} - amount);
    else FollowCamera();
}

void TLcfgPanorama::ScrollDown(int amount)
{
    if (VLoop) SetOffsetY(int64_t{OffsetY} + amount);
    else FollowCamera();
}

void TLcfgPanorama::ScrollUp(int amount)
{
    if (VLoop) SetOffsetY(int64_t{OffsetY} - amount);
    else FollowCamera();
}

void TLcfgPanorama::AutoScroll()
{
    // The speed squared, in 1/32 pixel per frame.
    if (HLoop && HAuto) {
        // With HSpeed -3 the step is 9, passed to ScrollRight. With +3 the step is 9, passed to
        // ScrollLeft. A speed of 0 does nothing.
        const int step = ClampToInt32(int64_t{HSpeed} * HSpeed);
        if (HSpeed < 0) ScrollRight(step);
        else if (HSpeed > 0) ScrollLeft(step);
    }
    if (VLoop && VAuto) {
        const int step = ClampToInt32(int64_t{VSpeed} * VSpeed);
        if (VSpeed < 0) ScrollDown(step);
        else if (VSpeed > 0) ScrollUp(step);
    }
}

void TLcfgPanorama::FollowCamera()
{
    // The panorama reaches its far edge when the camera does; taken in 64 bits.
    const int64_t cameraX = CameraX ? CameraX() : 0, cameraY = CameraY ? CameraY() : 0;
    // r is the map's extent beyond 20 columns, times 16. c is the picture's excess over 320,
    // capped at r. With MapWidth 40, Width 480 and cameraX 2560: r = 320, c = 160, and OffsetX =
    // 160 × 2560 × 2 / 320 = 2560. An r of 0 gives 0, which avoids a division by zero.
    if (!HLoop && !MapHWrap) {
        const int64_t r = (int64_t{MapWidth} - 20) * 16;
        const int64_t c = std::min<int64_t>(r, std::max<int64_t>(0, int64_t{Width} - 320));
        OffsetX = r != 0 && Follows ? ClampToInt32(c * cameraX * 2 / r) : 0;
    }
    // This is the same rule as the horizontal one, with 15 rows and 240 pixels, but stored through
    // SetOffsetY.
    if (!VLoop && !MapVWrap) {
        const int64_t r = (int64_t{MapHeight} - 15) * 16;
        const int64_t c = std::min<int64_t>(r, std::max<int64_t>(0, int64_t{Height} - 240));
        SetOffsetY(r != 0 && Follows ? c * cameraY * 2 / r : 0);
    }
}

void TLcfgPanorama::DrawTile(TDuvizaBoard& board, int x, int y, int dy, int dx)
{
    if (!Enabled || Width <= 0 || Height <= 0) return;
    // A true modulo: tiles left of or above the screen, and the shake, give negative sums.
    const int64_t sx = Modulo(int64_t{OffsetX} / 32 + Width + x - dx, Width);
    const int64_t sy = Modulo(int64_t{OffsetY} / 32 + Height + y - dy, Height);
    // Because sx < Width and sy < Height, the 16 × 16 source rectangle ends inside the margins.
    board.Draw(x, y, Sheet, Bounds(static_cast<int>(sx), static_cast<int>(sy), 16, 16));
}

void TLcfgPanorama::DrawAll(TDuvizaBoard& board, int dx, int dy)
{
    for (int y = 0; y < board.Height(); y += 16)
        for (int x = 0; x < board.Width(); x += 16) DrawTile(board, x, y, dy, dx);
}

void TLcfgPanorama::WriteDump(TJsonWriter& j) const
{
    j.Key("panorama").BeginObject();
    // The name is converted from the process code page to UTF-8 for the JSON text.
    j.Key("name").Value(ToUtf8(Name, Process().CodePage));
    j.Key("enabled").Value(Enabled);
    j.Key("offset_x").Value(OffsetX);
    j.Key("offset_y").Value(OffsetY);
    j.EndObject();
}

}  // namespace lumina
