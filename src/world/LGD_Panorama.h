// The panorama: a background picture behind the map that loops, scrolls by itself or follows the camera.
#pragma once

#include "data/Catalog.h"
#include "graphics/DuvizaSheet.h"
#include "platform/Json.h"

#include <cstdint>
#include <functional>
#include <string>

namespace lumina {

class TLcfgPanorama : public TCatalogBaseItem {
public:
    TLcfgPanorama();
    // Offsets and size 0 (the picture and settings stay).
    void Clear() override;
    // No chunks: the save section is empty.
    const TCatalogLayout& Layout() const override;
    // Reads nothing, then LoadPicture with the settings the map state has just configured.
    void LoadFromStream(TStream& stream) override;

    void Configure(const std::string& name, bool enabled, bool hLoop, bool vLoop, bool hAuto, bool vAuto,
                   bool mapVWrap, bool mapHWrap, bool transparent, bool follows, int hSpeed, int vSpeed,
                   int mapWidth, int mapHeight);
    // From folder "Panorama" when enabled; enabled without a name: a 16 × 16 blank; then FollowCamera.
    void LoadPicture();
    // A battle backdrop from folder "Frame", whatever Enabled says; an empty name gives the blank.
    void LoadBackdropPicture(const std::string& name);
    void SetOffsetX(int64_t value);
    void SetOffsetY(int64_t value);
    // Camera movements in 1/256 tile; the offsets are in 1/32 pixel.
    void ScrollRight(int amount);
    void ScrollLeft(int amount);
    void ScrollDown(int amount);
    void ScrollUp(int amount);
    // Once per field frame.
    void AutoScroll();
    void FollowCamera();
    // The 16 × 16 piece for screen position (x, y), the shake passed as (dx, dy).
    void DrawTile(TDuvizaBoard& board, int x, int y, int dy, int dx);
    // Covers the whole board with tiles in 16-pixel steps (the shake shifts what they show).
    void DrawAll(TDuvizaBoard& board, int dx, int dy);

    // The "panorama" part of the state dump.
    void WriteDump(TJsonWriter& j) const;

    // The camera of the map state, in 1/256 tile. Set by the owner; unset: 0.
    std::function<int()> CameraX;
    std::function<int()> CameraY;

    int32_t OffsetX = 0;  // 1/32 pixel
    int32_t OffsetY = 0;
    TDuvizaSheet Sheet;
    int32_t Width = 0;
    int32_t Height = 0;
    std::string Name;
    bool Enabled = false;
    bool HLoop = false;
    bool VLoop = false;
    bool HAuto = false;
    bool VAuto = false;
    bool MapVWrap = false;
    bool MapHWrap = false;
    bool Follows = false;
    int32_t HSpeed = 0;
    int32_t VSpeed = 0;
    int32_t MapWidth = 0;
    int32_t MapHeight = 0;

private:
    // Width and Height from the loaded picture, with the 16-pixel margins that let a tile wrap.
    void BuildSheet(const TDuvizaSheet& picture);
    void Blank();
};

}  // namespace lumina
