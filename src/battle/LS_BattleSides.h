// What the battle rules reach of the running game: party members and troop members by index, and the system sounds.
#pragma once

#include "state/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"

#include <cstdint>
#include <limits>

namespace lumina {

inline int BattlePartySize() { return PartyInfo ? PartyInfo->PartySize() : 0; }
// The actor at a party position; null outside the party.
inline TLcfgPlayerItem* BattlePartyMember(int index) { return PartyInfo ? PartyInfo->MemberAt(index) : nullptr; }
inline int BattleTroopSize() { return GameMonster ? GameMonster->Count() : 0; }
// The enemy at a troop position; null outside the troop.
inline TLcfgMonsterItem* BattleTroopMember(int index) { return GameMonster ? GameMonster->Items(index) : nullptr; }

// A 64-bit result clamped into the 32-bit range.
inline int32_t ToInt32(int64_t v)
{
    return Clamp32(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

// A system sound of the game (nothing without a game system).
inline void PlayBattleSound(TSoundSlot slot)
{
    if (GameSystem) GameSystem->PlaySound(slot);
}

}  // namespace lumina
