// The fifty event pictures shown over the map: position, zoom, transparency, tone, rotation and wave,
// each moved smoothly over time.
#pragma once

#include "data/Catalog.h"
#include "graphics/DuvizaSheet.h"
#include "platform/Geometry.h"
#include "platform/Json.h"
#include "world/MapWorld.h"

#include <cstdint>
#include <string>

namespace lumina {

class TLcfgPictureItem : public TCatalogItem {
public:
    explicit TLcfgPictureItem(int32_t id = 0);
    const TCatalogLayout& Layout() const override;
    // The chunks, then the picture file of a named picture.
    void LoadFresh(TStream& stream) override;

    void ShowPicture(const std::string& name, double x, double y, bool fixed, int magnification,
                     int topTransparency, int bottomTransparency, bool transparentColor, int red, int green,
                     int blue, int saturation, int effect, int effectPower);
    void MovePicture(double x, double y, int frames, int magnification, int topTransparency,
                     int bottomTransparency, int red, int green, int blue, int saturation, int effect,
                     int effectPower);
    void ErasePicture();
    // Both sheets from folder "Picture"; with the transparent colour each keeps one half.
    void LoadPicture();
    void Update();
    // Its own tone with the screen flash as blend (never the tint), at its place plus the shake.
    void Draw(TDuvizaBoard& board, const TScreenTone& flash, const TPoint& shake);
    // Moves a map-fixed picture with the map (amounts in 1/16 pixel).
    void Scroll(int dx, int dy);

    // ---- Fields, in chunk order ----
    double BaseX = 0;
    double BaseY = 0;
    double CurrentX = 0;
    double CurrentY = 0;
    bool FixedToMap = false;
    double Magnification = 100;
    double TopTransparency = 0;
    bool TransparentColor = false;
    double Red = 100;
    double Green = 100;
    double Blue = 100;
    double Saturation = 100;
    int32_t Effect = 0;  // 0 none, 1 rotation, 2 wave
    double EffectPower = 0;
    double BottomTransparency = 0;
    double TargetX = 0;
    double TargetY = 0;
    int32_t TargetMagnification = 100;
    int32_t TargetTopTransparency = 0;
    int32_t TargetBottomTransparency = 0;
    int32_t TargetRed = 100;
    int32_t TargetGreen = 100;
    int32_t TargetBlue = 100;
    int32_t TargetSaturation = 100;
    int32_t TargetEffectPower = 0;
    int32_t MoveFrames = 0;
    double RotationAngle = 0;  // 256 is a full turn
    int32_t WavePhase = 0;

    // ---- Not saved ----
    TDuvizaSheet UpperSheet;
    TDuvizaSheet LowerSheet;
};

inline constexpr char kInvalidPicture[] = "Immagine invalida.";

// Always exactly the pictures 1 to 50.
class TLcfgPicture : public TCatalogOf<TLcfgPictureItem> {
public:
    static constexpr int kPictures = 50;

    TLcfgPicture();
    // Back to the fifty pictures in their initial state.
    void Clear() override;
    // The count, then an ID and a record per picture; IDs outside 1–50 are read and dropped. On an error
    // the fifty pictures are back in their initial state and the error passes on.
    void LoadFromStream(TStream& stream) override;

    // Strict lookup of picture 1–50.
    TLcfgPictureItem& Picture(int number) const { return ByID(number); }

    void UpdateAll();
    void DrawAll(TDuvizaBoard& board, const TScreenTone& flash, const TPoint& shake);
    void EraseAll();
    void ScrollRight(int amount);
    void ScrollLeft(int amount);
    void ScrollDown(int amount);
    void ScrollUp(int amount);

    // The "pictures" part of the state dump: every picture with a name.
    void WriteDump(TJsonWriter& j) const;
};

}  // namespace lumina
