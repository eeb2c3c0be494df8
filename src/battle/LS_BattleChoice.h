// How enemies and automatic actors choose their actions in battle.
#pragma once

#include <cstdint>

namespace lumina {

class TLcfgUnitItem;
class TLcfgPlayerItem;
class TLcfgMonsterItem;

// An enemy's choice: random attacks under a restriction, else a draw among its rated actions.
void DecideEnemyAction(TLcfgMonsterItem& enemy);
// An automatic actor's choice: the best-scoring usable skill, or an attack when that scores at least as well.
void DecideActorAction(TLcfgPlayerItem& actor, int32_t condition);
// Either of the two by the battler's side.
void DecideBattlerAction(TLcfgUnitItem& battler, int32_t condition);

// A random living party member, drawing positions until one lives; -1 when none does.
int RandomLivingActor();

// Enemy action ratings after the closeness rule: with a best rating R > 0 every positive rating r
// becomes max(0, r + 10 − R); other ratings become 0.
void NarrowRatings(int64_t* ratings, int count);

}  // namespace lumina
