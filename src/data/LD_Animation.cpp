// Battle animations and battler animation sets.
#include "data/LD_Animation.h"

namespace lumina {

TLcfAnimation* LcfAnimation = nullptr;
TLcfAnimation2* LcfAnimation2 = nullptr;

namespace {

// Indexed by pose number: Clear copies these 12 names into poses 0..11 and PoseName returns them,
// so the order here decides which pose gets which name.
constexpr const char* kPoseNames[TLcfAnimation2Item::kNamedPoses] = {
    "Operazione Basilare", "Attacco diritto",      "Attacco sinistro",   "Tecnica speciale",
    "Morte",               "Danno",                "Stato",              "Difesa",
    "Camminare a sinistra", "Camminare a Destra", "Vittoria",           "Oggetti",
};

}  // namespace

TAnimationData AnimationData(const TLcfAnimationItem& item)
{
    // Builds the player's copy of the record: the picture name and cell size, then one cell list
    // per frame and every timing, each in the record's catalog order.
    TAnimationData data;
    data.PictureName = item.FileName;
    data.LargeCells = item.LargeCells;
    // Reserving Frames.Count() slots ahead means appending never regrows the vector; emplace_back
    // adds one empty cell list per frame, so index i of data.Frames holds the record's i-th frame.
    data.Frames.reserve(static_cast<size_t>(item.Frames.Count()));
    for (const TLcfAnimationPatternItem& frame : item.Frames) {
        std::vector<TAnimationCell>& cells = data.Frames.emplace_back();
        // The brace list initialises TAnimationCell by member order, so it must list the values in
        // that type's field order.
        for (const TLcfAnimationCellItem& c : frame.Cells)
            cells.push_back({c.Visible, c.CellIndex, c.X, c.Y, c.Zoom, c.ToneRed, c.ToneGreen, c.ToneBlue,
                             c.ToneSaturation, c.Transparency});
    }
    // Of the sound record, only its file name, volume, tempo and balance are copied into the
    // timing.
    for (const TLcfAnimationTimingItem& t : item.Timings)
        data.Timings.push_back({t.Frame, t.Sound.FileName, t.Sound.Volume, t.Sound.Tempo, t.Sound.Balance, t.FlashScope,
                                t.FlashRed, t.FlashGreen, t.FlashBlue, t.FlashStrength, t.Shake});
    return data;
}

const TCatalogLayout& TLcfAnimationTimingItem::Layout() const
{
    using T = TLcfAnimationTimingItem;
    // Built on the first call and then shared by every timing item; each chunk number ties a field
    // to its place in the data, and each SetInteger value matches that member's initial value in
    // the header.
    static const TCatalogLayout layout{
        Chunk<&T::Frame>(1).SetInteger(0),
        Chunk<&T::Sound>(2).SetBlock(),
        Chunk<&T::FlashScope>(3).SetBlock(),
        Chunk<&T::FlashRed>(4).SetInteger(31),
        Chunk<&T::FlashGreen>(5).SetInteger(31),
        Chunk<&T::FlashBlue>(6).SetInteger(31),
        Chunk<&T::FlashStrength>(7).SetInteger(31),
        Chunk<&T::Shake>(8).SetInteger(0),
    };
    return layout;
}

const TCatalogLayout& TLcfAnimationCellItem::Layout() const
{
    using T = TLcfAnimationCellItem;
    // Zoom and the four tone values start at 100 and Transparency at 0, the same values as the
    // member initialisers.
    static const TCatalogLayout layout{
        Chunk<&T::Visible>(1).SetBoolean(true),
        Chunk<&T::CellIndex>(2).SetInteger(0),
        Chunk<&T::X>(3).SetInteger(0),
        Chunk<&T::Y>(4).SetInteger(0),
        Chunk<&T::Zoom>(5).SetInteger(100),
        Chunk<&T::ToneRed>(6).SetInteger(100),
        Chunk<&T::ToneGreen>(7).SetInteger(100),
        Chunk<&T::ToneBlue>(8).SetInteger(100),
        Chunk<&T::ToneSaturation>(9).SetInteger(100),
        Chunk<&T::Transparency>(10).SetInteger(0),
    };
    return layout;
}

const TCatalogLayout& TLcfAnimationPatternItem::Layout() const
{
    static const TCatalogLayout layout{
        Chunk<&TLcfAnimationPatternItem::Cells>(1).SetBlock(),
    };
    return layout;
}

void TLcfAnimationItem::Clear()
{
    TCatalogItem::Clear();
    // Runs after the base Clear, then puts back YPosition's default of 2 and sets Frames to
    // kInitialFrames (20) entries, so a cleared animation has 20 frames rather than none.
    YPosition = 2;
    Frames.SetCount(kInitialFrames);
}

const TCatalogLayout& TLcfAnimationItem::Layout() const
{
    using T = TLcfAnimationItem;
    // The chunk numbers skip 4, 5, 7, 8 and 11; no field here is bound to them.
    static const TCatalogLayout layout{
        Chunk<&T::Name>(1).SetString(true),
        Chunk<&T::FileName>(2).SetString(true),
        Chunk<&T::LargeCells>(3).SetBoolean(false),
        Chunk<&T::Timings>(6).SetBlock(),
        Chunk<&T::Scope>(9).SetBlock(),
        Chunk<&T::YPosition>(10).SetBlock(),
        Chunk<&T::Frames>(12).SetBlock(),
    };
    return layout;
}

const TCatalogLayout& TLcfBattleMyCharacterItem::Layout() const
{
    using T = TLcfBattleMyCharacterItem;
    // AnimationId starts at 1, not 0, matching its initializer in the header.
    static const TCatalogLayout layout{
        Chunk<&T::Name>(1).SetString(true),
        Chunk<&T::FileName>(2).SetString(true),
        Chunk<&T::RowIndex>(3).SetInteger(0),
        Chunk<&T::ShowAsAnimation>(4).SetInteger(0),
        Chunk<&T::AnimationId>(5).SetInteger(1),
    };
    return layout;
}

const TCatalogLayout& TLcfCBAWeaponItem::Layout() const
{
    using T = TLcfCBAWeaponItem;
    static const TCatalogLayout layout{
        Chunk<&T::Name>(1).SetString(true),
        Chunk<&T::FileName>(2).SetString(true),
        Chunk<&T::RowIndex>(3).SetInteger(0),
    };
    return layout;
}

void TLcfAnimation2Item::Clear()
{
    TCatalogItem::Clear();
    // The counts must be set before the loop below, because Items(i) reads poses 0..11 and they
    // have to exist first.
    Poses.SetCount(kPoses);
    Weapons.SetCount(kWeapons);
    for (int i = 0; i < kNamedPoses; ++i) Poses.Items(i)->Name = kPoseNames[i];
}

// For example, index 11 gives the last name in kPoseNames, while 12 or −1 gives an empty string.
const char* TLcfAnimation2Item::PoseName(int index) { return index >= 0 && index < kNamedPoses ? kPoseNames[index] : ""; }

const TCatalogLayout& TLcfAnimation2Item::Layout() const
{
    using T = TLcfAnimation2Item;
    // Chunks 10 and 11 hold the nested pose and weapon catalogs; AttackTicks defaults to 20.
    static const TCatalogLayout layout{
        Chunk<&T::Name>(1).SetString(true),
        Chunk<&T::AttackTicks>(2).SetInteger(20),
        Chunk<&T::Poses>(10).SetBlock(),
        Chunk<&T::Weapons>(11).SetBlock(),
    };
    return layout;
}

}  // namespace lumina
