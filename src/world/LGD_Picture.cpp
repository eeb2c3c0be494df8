// Event pictures: showing, moving, erasing, the per-frame update and drawing, and the list of fifty.
#include "world/LGD_Picture.h"

#include "data/StreamUtils.h"
#include "graphics/DuvizaAssets.h"
#include "platform/IntMath.h"
#include "platform/Process.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cmath>

namespace lumina {

// Clear resets the fields before the sheets are set to size themselves to whatever file
// LoadPicture reads into them.
TLcfgPictureItem::TLcfgPictureItem(int32_t id) : TCatalogItem(id)
{
    Clear();
    UpperSheet.AutoSize = LowerSheet.AutoSize = true;
}

const TCatalogLayout& TLcfgPictureItem::Layout() const
{
    using T = TLcfgPictureItem;
    // The table is built once and shared by every picture. Each entry gives the chunk number and
    // the default that Clear restores. The numbers are not contiguous, so a new field needs its
    // own unused number rather than the next free slot.
    static const TCatalogLayout layout{
        Chunk<&T::Name>(1).SetString(true),
        Chunk<&T::BaseX>(2).SetFloat(0.0),
        Chunk<&T::BaseY>(3).SetFloat(0.0),
        Chunk<&T::CurrentX>(4).SetFloat(0.0),
        Chunk<&T::CurrentY>(5).SetFloat(0.0),
        Chunk<&T::FixedToMap>(6).SetBoolean(false),
        Chunk<&T::Magnification>(7).SetFloat(100.0),
        Chunk<&T::TopTransparency>(8).SetFloat(0.0),
        Chunk<&T::TransparentColor>(9).SetBoolean(false),
        Chunk<&T::Red>(11).SetFloat(100.0),
        Chunk<&T::Green>(12).SetFloat(100.0),
        Chunk<&T::Blue>(13).SetFloat(100.0),
        Chunk<&T::Saturation>(14).SetFloat(100.0),
        Chunk<&T::Effect>(15).SetInteger(0),
        Chunk<&T::EffectPower>(16).SetFloat(0.0),
        Chunk<&T::BottomTransparency>(18).SetFloat(0.0),
        Chunk<&T::TargetX>(31).SetFloat(0.0),
        Chunk<&T::TargetY>(32).SetFloat(0.0),
        Chunk<&T::TargetMagnification>(33).SetInteger(100),
        Chunk<&T::TargetTopTransparency>(34).SetInteger(0),
        Chunk<&T::TargetBottomTransparency>(35).SetInteger(0),
        Chunk<&T::TargetRed>(41).SetInteger(100),
        Chunk<&T::TargetGreen>(42).SetInteger(100),
        Chunk<&T::TargetBlue>(43).SetInteger(100),
        Chunk<&T::TargetSaturation>(44).SetInteger(100),
        Chunk<&T::TargetEffectPower>(46).SetInteger(0),
        Chunk<&T::MoveFrames>(51).SetInteger(0),
        Chunk<&T::RotationAngle>(52).SetFloat(0.0),
        Chunk<&T::WavePhase>(53).SetInteger(0),
    };
    return layout;
}

void TLcfgPictureItem::LoadFresh(TStream& stream)
{
    // The chunks are read first, so Name and TransparentColor hold the saved values before
    // LoadPicture uses them.
    TCatalogItem::LoadFresh(stream);
    LoadPicture();
}

void TLcfgPictureItem::ShowPicture(const std::string& name, double x, double y, bool fixed, int magnification,
                                   int topTransparency, int bottomTransparency, bool transparentColor, int red,
                                   int green, int blue, int saturation, int effect, int effectPower)
{
    Name = name;
    // Base, current and target all start equal, so Update does not move the picture until
    // MovePicture sets a new target.
    BaseX = CurrentX = TargetX = x;
    BaseY = CurrentY = TargetY = y;
    FixedToMap = fixed;
    Magnification = TargetMagnification = magnification;
    TopTransparency = TargetTopTransparency = topTransparency;
    BottomTransparency = TargetBottomTransparency = bottomTransparency;
    TransparentColor = transparentColor;
    Red = TargetRed = red;
    Green = TargetGreen = green;
    Blue = TargetBlue = blue;
    Saturation = TargetSaturation = saturation;
    Effect = effect;
    // Without an effect the power is stored as 0. Otherwise a later change to a rotation would
    // start from a stale power.
    EffectPower = TargetEffectPower = effect == 0 ? 0 : effectPower;
    MoveFrames = 0;
    RotationAngle = 0;
    WavePhase = 0;
    LoadPicture();
}

void TLcfgPictureItem::MovePicture(double x, double y, int frames, int magnification, int topTransparency,
                                   int bottomTransparency, int red, int green, int blue, int saturation, int effect,
                                   int effectPower)
{
    // Example: a picture at 100 is moving to 140 and has reached 120 when a new move to 200
    // arrives. Base becomes 120 and the target becomes 200 + (140 − 120) = 220, so the 20 still
    // owed is kept. A picture not fixed to the map simply takes the new target.
    if (FixedToMap) {
        // The part of a running move not yet made is added to the new target.
        BaseX = CurrentX;
        BaseY = CurrentY;
        TargetX = x + (TargetX - BaseX);
        TargetY = y + (TargetY - BaseY);
    } else {
        TargetX = x;
        TargetY = y;
    }
    TargetMagnification = magnification;
    TargetTopTransparency = topTransparency;
    TargetBottomTransparency = bottomTransparency;
    TargetRed = red;
    TargetGreen = green;
    TargetBlue = blue;
    TargetSaturation = saturation;
    // Four cases. The same effect only retargets its power. A wave asked to stop keeps Effect 2
    // while its power fades. A rotation asked to stop sets Effect 0 but keeps EffectPower, which
    // sends Update into its run-out branch. Any other new effect takes its power at once. No
    // effect staying at no effect changes nothing.
    const int current = Effect;
    if (effect == current && current != 0) {
        TargetEffectPower = effectPower;
    } else if (current == 2 && effect == 0) {
        TargetEffectPower = 0;  // the wave fades out
    } else if (current == 1 && effect == 0) {
        Effect = 0;  // the rotation runs out in Update
    } else if (effect != 0) {
        Effect = effect;
        EffectPower = effectPower;
        TargetEffectPower = effectPower;
    }
    MoveFrames = frames;
}

void TLcfgPictureItem::ErasePicture()
{
    // Emptying both sheets is what makes Draw skip this picture. An empty name also keeps it out
    // of the dump.
    Name.clear();
    UpperSheet.SetSize(0, 0);
    LowerSheet.SetSize(0, 0);
}

void TLcfgPictureItem::LoadPicture()
{
    // A picture without a name keeps whatever its sheets already hold.
    if (Name.empty()) return;
    const std::string path = FindAssetFile(Name, "Picture", ImageExtensions);
    UpperSheet.LoadFromFile(path, true);
    LowerSheet.LoadFromFile(path, true);
    UpperSheet.Transparent = LowerSheet.Transparent = TransparentColor;
    if (!TransparentColor) return;
    // Each sheet keeps one half: the upper sheet the top rows, the lower sheet the rest.
    const int h = UpperSheet.Height(), w = UpperSheet.Width();
    // Example with height 7: h / 2 is 3. The lower sheet loses rows 0–2 and the upper sheet loses
    // rows 3–6, so the upper sheet keeps the top three rows.
    LowerSheet.FillRect(TRect{0, 0, w, h / 2}, 0);
    UpperSheet.FillRect(TRect{0, h / 2, w, h}, 0);
}

void TLcfgPictureItem::Update()
{
    // The counter is decremented before the divisor is formed, so each step closes 1/(frames left
    // + 1) of the gap. Example: a move of 3 frames closes 1/3, then 1/2, then all of it. At 0
    // frames every value snaps to its target on each call.
    if (MoveFrames > 0) --MoveFrames;
    const double d = static_cast<double>(MoveFrames) + 1;
    CurrentX += (TargetX - CurrentX) / d;
    CurrentY += (TargetY - CurrentY) / d;
    Magnification += (TargetMagnification - Magnification) / d;
    TopTransparency += (TargetTopTransparency - TopTransparency) / d;
    BottomTransparency += (TargetBottomTransparency - BottomTransparency) / d;
    Red += (TargetRed - Red) / d;
    Green += (TargetGreen - Green) / d;
    Blue += (TargetBlue - Blue) / d;
    Saturation += (TargetSaturation - Saturation) / d;

    // The power is rounded here only to pick the branch and the turn length. The angle itself is
    // advanced by the unrounded EffectPower.
    const int power = RoundToInt32(EffectPower);
    if (Effect == 0 && power != 0) {
        // A rotation running out turns on until it completes its turn. Whole turns are taken off
        // downward, so the angle stays in 0..255 before the step and reaches 256 to stop at 0.
        const int t = 256 / power;
        // Example with power 16 and angle 240: the step gives 256. Once MoveFrames has dropped to
        // 16 or fewer, the angle and power are both set to 0 and the rotation is over. While more
        // frames remain than one turn takes, the picture keeps turning even from angle 0.
        if (t < MoveFrames || RotationAngle > 0) {
            RotationAngle = RotationAngle - 256 * std::floor(RotationAngle / 256) + EffectPower;
            if (t >= MoveFrames && RotationAngle >= 256) RotationAngle = EffectPower = 0;
        }
    } else if (Effect == 1) {
        EffectPower += (TargetEffectPower - EffectPower) / d;
        RotationAngle += EffectPower;
    } else if (Effect == 2) {
        EffectPower += (TargetEffectPower - EffectPower) / d;
        // The phase is widened to 64 bits and clamped, so a long-running wave stops at the int32
        // limit instead of overflowing.
        WavePhase = ClampToInt32(int64_t{WavePhase} + 8);
    }
}

void TLcfgPictureItem::Draw(TDuvizaBoard& board, const TScreenTone& flash, const TPoint& shake)
{
    // Both sheets are emptied together by ErasePicture, so checking the lower sheet is enough to
    // skip an erased picture.
    if (LowerSheet.Width() == 0 || LowerSheet.Height() == 0) return;
    const int r = RoundToInt32(Red), g = RoundToInt32(Green), b = RoundToInt32(Blue), s = RoundToInt32(Saturation);
    // The lower sheet is drawn only with the transparent colour; its colours wait until then.
    for (TDuvizaSheet* sheet : {&UpperSheet, &LowerSheet})
        if (sheet == &UpperSheet || TransparentColor)
            sheet->ToneB.SetAll(r, g, b, s, flash.FlashRed, flash.FlashGreen, flash.FlashBlue, flash.FlashLevel, true);
    // Transparency is a percentage. Example: 0 gives opacity 255, 100 gives 0, and 50 gives 255 −
    // 127.5, which rounds to about 128. The clamp holds values a script sets outside 0–100.
    UpperSheet.Opacity = std::clamp(RoundToInt32(255 - TopTransparency * 255 / 100), 0, 255);
    LowerSheet.Opacity = std::clamp(RoundToInt32(255 - BottomTransparency * 255 / 100), 0, 255);
    // Positions are rounded first and then summed in 64 bits with the shake. Clamping the result
    // keeps a saved position near the int32 limit from overflowing.
    const int cx = ClampToInt32(int64_t{RoundToInt32(CurrentX)} + shake.X);
    const int cy = ClampToInt32(int64_t{RoundToInt32(CurrentY)} + shake.Y);
    const double scale = Magnification / 100;
    const int angle = AngleIndex(RoundToInt32(RotationAngle));
    auto drawOne = [&](TDuvizaSheet& sheet) {
        const TRect source = sheet.BoundsRect();
        // The half sizes place the sheet's centre at (cx, cy).
        const int hw = sheet.Width() / 2, hh = sheet.Height() / 2;
        // A rotation that is running out has Effect 0 but a nonzero angle. It therefore still
        // takes the rotate path until Update brings the angle to 0.
        if (Effect == 2)
            board.DrawWave(cx, cy, sheet, source, hw, hh, scale, WavePhase, 32, RoundToInt32(EffectPower * 4));
        else if (angle == 0 && Effect == 0)
            board.DrawZoom(cx, cy, sheet, source, hw, hh, scale);
        else
            board.DrawRotate(cx, cy, sheet, source, hw, hh, scale, angle);
    };
    drawOne(UpperSheet);
    // Without the transparent colour, the upper sheet holds the whole image and the lower sheet is
    // never drawn.
    if (TransparentColor) drawOne(LowerSheet);
}

void TLcfgPictureItem::Scroll(int dx, int dy)
{
    // A picture not fixed to the map stays where it is on screen.
    if (!FixedToMap) return;
    // The amounts are in 1/16 pixel, so 16 moves the picture one pixel. Base, current and target
    // shift together, so a running move keeps its remaining distance.
    const double px = dx / 16.0, py = dy / 16.0;
    CurrentX += px;
    TargetX += px;
    BaseX += px;
    CurrentY += py;
    TargetY += py;
    BaseY += py;
}

// ---- The list ----

TLcfgPicture::TLcfgPicture() : TCatalogOf(kInvalidPicture) { Clear(); }

void TLcfgPicture::Clear()
{
    // The list is emptied and then refilled with IDs 1–50, so Picture(n) finds every number in
    // that range after any Clear.
    TCatalog::Clear();
    for (int id = 1; id <= kPictures; ++id) Add(id);
}

void TLcfgPicture::LoadFromStream(TStream& stream)
{
    // Pictures absent from the stream keep their initial state.
    Clear();
    try {
        const int32_t count = ReadBerInteger(stream);
        // A negative count is refused as a read error; the catch below then resets the list.
        if (count < 0) throw EReadError();
        for (int32_t n = 0; n < count; ++n) {
            const int32_t id = ReadBerInteger(stream);
            if (id >= 1 && id <= kPictures) {
                ByID(id).LoadFromStream(stream);
            } else {
                // A picture number no script can reach: its record is read past and dropped.
                TLcfgPictureItem dropped(id);
                // This calls the base reading rather than this class's LoadFresh, so LoadPicture
                // is not reached and no file is looked up for the dropped picture.
                dropped.TCatalogBaseItem::LoadFresh(stream);
            }
        }
    } catch (...) {
        // A partly read list is wiped again, and the error is rethrown to the caller.
        Clear();
        throw;
    }
}

void TLcfgPicture::UpdateAll()
{
    // Every one of the fifty pictures is updated, including erased ones.
    for (TLcfgPictureItem& p : *this) p.Update();
}

void TLcfgPicture::DrawAll(TDuvizaBoard& board, const TScreenTone& flash, const TPoint& shake)
{
    // Pictures are drawn in ID order, so a higher number is drawn over a lower one.
    for (TLcfgPictureItem& p : *this) p.Draw(board, flash, shake);
}

void TLcfgPicture::EraseAll()
{
    for (TLcfgPictureItem& p : *this) p.ErasePicture();
}

void TLcfgPicture::ScrollRight(int amount)
{
    // When the map scrolls right, the pictures fixed to it move left by the same amount.
    for (TLcfgPictureItem& p : *this) p.Scroll(-amount, 0);
}
void TLcfgPicture::ScrollLeft(int amount)
{
    for (TLcfgPictureItem& p : *this) p.Scroll(amount, 0);
}
void TLcfgPicture::ScrollDown(int amount)
{
    for (TLcfgPictureItem& p : *this) p.Scroll(0, -amount);
}
void TLcfgPicture::ScrollUp(int amount)
{
    for (TLcfgPictureItem& p : *this) p.Scroll(0, amount);
}

void TLcfgPicture::WriteDump(TJsonWriter& j) const
{
    j.Key("pictures").BeginArray();
    for (const TLcfgPictureItem& p : *this) {
        // Only pictures with a name are written, so the array may be shorter than fifty entries.
        if (p.Name.empty()) continue;
        j.BeginObject();
        j.Key("id").Value(p.ID);
        // The name is converted from the process code page so that the JSON holds UTF‑8.
        j.Key("name").Value(ToUtf8(p.Name, Process().CodePage));
        j.Key("x").Value(p.CurrentX);
        j.Key("y").Value(p.CurrentY);
        j.Key("target_x").Value(p.TargetX);
        j.Key("target_y").Value(p.TargetY);
        j.Key("zoom").Value(p.Magnification);
        j.Key("target_zoom").Value(p.TargetMagnification);
        j.Key("top_transparency").Value(p.TopTransparency);
        j.Key("bottom_transparency").Value(p.BottomTransparency);
        j.Key("target_top_transparency").Value(p.TargetTopTransparency);
        j.Key("target_bottom_transparency").Value(p.TargetBottomTransparency);
        j.Key("tone").BeginArray().Value(p.Red).Value(p.Green).Value(p.Blue).Value(p.Saturation).EndArray();
        j.Key("target_tone")
            .BeginArray()
            .Value(p.TargetRed)
            .Value(p.TargetGreen)
            .Value(p.TargetBlue)
            .Value(p.TargetSaturation)
            .EndArray();
        j.Key("effect").Value(p.Effect);
        j.Key("power").Value(p.EffectPower);
        j.Key("angle").Value(p.RotationAngle);
        j.Key("frames_left").Value(p.MoveFrames);
        j.Key("fixed").Value(p.FixedToMap);
        j.EndObject();
    }
    j.EndArray();
}

}  // namespace lumina
