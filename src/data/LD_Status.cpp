// States of the database.
#include "data/LD_Status.h"

namespace lumina {

TLcfStatus* LcfStatus = nullptr;

void TLcfStatusItem::Clear()
{
    TCatalogItem::Clear();
    // Colour and priority depend on the ID, which a field initializer cannot see, so they are set
    // here after the base reset. The knock-out state additionally becomes persistent and
    // restricting (1).
    Color = InitialColor();
    Priority = InitialPriority();
    if (ID == kKnockOutState) {
        Persistence = 1;
        Restriction = 1;
    }
}

namespace {

void LoadInteger(TStream& stream, int32_t length, int32_t& value)
{
    // The field changes only when a whole BER integer is read within `length`. Otherwise it keeps
    // the value Clear gave it.
    int32_t read = 0;
    if (ReadBerIntegerWithin(stream, length, read)) value = read;
}

bool SaveInteger(TStream& body, int32_t value, int32_t omitted)
{
    // Returning false leaves the chunk out of the record. The caller's own initial value is what
    // gets compared, not a fixed number.
    if (value == omitted) return false;
    WriteBerInteger(body, value);
    return true;
}

}  // namespace

void TLcfStatusItem::LoadColor(TStream& stream, int32_t length) { LoadInteger(stream, length, Color); }

// For example, the knock-out state's colour 5 equals its InitialColor, so it is not written, and
// on reading, Clear sets 5 again. An ordinary state with colour 5 differs from its 6 and is
// written.
bool TLcfStatusItem::SaveColor(TStream& body) const { return SaveInteger(body, Color, InitialColor()); }

void TLcfStatusItem::LoadPriority(TStream& stream, int32_t length) { LoadInteger(stream, length, Priority); }

bool TLcfStatusItem::SavePriority(TStream& body) const { return SaveInteger(body, Priority, InitialPriority()); }

void TLcfStatusItem::LoadFresh(TStream& stream)
{
    // After the normal load, the knock-out state drops messages 3 and 4 whatever the file held, so
    // they never survive a read.
    TCatalogItem::LoadFresh(stream);
    if (ID == kKnockOutState) {
        Message3.clear();
        Message4.clear();
    }
}

const TCatalogLayout& TLcfStatusItem::Layout() const
{
    using T = TLcfStatusItem;
    // The table is static and shared by all states, so it cannot hold a per-ID default. That is
    // why chunks 3 and 4 use custom handlers that ask the item for its own initial value.
    // Persistence and Restriction are single-byte block chunks.
    static const TCatalogLayout layout{
        Chunk<&T::Name>(1).SetString(true),
        Chunk<&T::Persistence>(2).SetBlock(),
        CustomChunk<&T::LoadColor, &T::SaveColor>(3),
        CustomChunk<&T::LoadPriority, &T::SavePriority>(4),
        Chunk<&T::Restriction>(5).SetBlock(),
        Chunk<&T::RateA>(11).SetInteger(100),
        Chunk<&T::RateB>(12).SetInteger(80),
        Chunk<&T::RateC>(13).SetInteger(60),
        Chunk<&T::RateD>(14).SetInteger(30),
        Chunk<&T::RateE>(15).SetInteger(0),
        Chunk<&T::MinTurns>(21).SetInteger(0),
        Chunk<&T::RecoveryChance>(22).SetInteger(0),
        Chunk<&T::DamageReleaseChance>(23).SetInteger(0),
        Chunk<&T::ParamChange>(30).SetInteger(0),
        Chunk<&T::AffectsAttack>(31).SetBoolean(false),
        Chunk<&T::AffectsDefense>(32).SetBoolean(false),
        Chunk<&T::AffectsSpirit>(33).SetBoolean(false),
        Chunk<&T::AffectsAgility>(34).SetBoolean(false),
        Chunk<&T::HitRate>(35).SetInteger(100),
        Chunk<&T::EvadeAll>(36).SetBoolean(false),
        Chunk<&T::Reflect>(37).SetBoolean(false),
        Chunk<&T::NoEquipChange>(38).SetBoolean(false),
        Chunk<&T::BattlerPose>(39).SetInteger(6),
        Chunk<&T::SealPhysical>(41).SetBoolean(false),
        Chunk<&T::PhysicalLimit>(42).SetInteger(0),
        Chunk<&T::SealMagical>(43).SetBoolean(false),
        Chunk<&T::MagicalLimit>(44).SetInteger(0),
        Chunk<&T::HPChangeKind>(45).SetInteger(0),
        Chunk<&T::SPChangeKind>(46).SetInteger(0),
        Chunk<&T::Message1>(51).SetString(true),
        Chunk<&T::Message2>(52).SetString(true),
        Chunk<&T::Message3>(53).SetString(true),
        Chunk<&T::Message4>(54).SetString(true),
        Chunk<&T::Message5>(55).SetString(true),
        Chunk<&T::HPPercentPerTurn>(61).SetInteger(0),
        Chunk<&T::HPAmountPerTurn>(62).SetInteger(0),
        Chunk<&T::HPStepInterval>(63).SetInteger(0),
        Chunk<&T::HPAmountPerStep>(64).SetInteger(0),
        Chunk<&T::SPPercentPerTurn>(65).SetInteger(0),
        Chunk<&T::SPAmountPerTurn>(66).SetInteger(0),
        Chunk<&T::SPStepInterval>(67).SetInteger(0),
        Chunk<&T::SPAmountPerStep>(68).SetInteger(0),
    };
    return layout;
}

// For example, rank 2 (C) gives RateC, 60 by default, while rank 5 or -1 gives 0.
int32_t TLcfStatusItem::RateOf(int rank) const { return RankRate(rank, RateA, RateB, RateC, RateD, RateE); }

}  // namespace lumina
