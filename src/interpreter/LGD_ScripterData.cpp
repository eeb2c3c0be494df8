// Interpreter commands on game data: switches, variables and their operands, and the conditions of the
// conditional branch.
#include "interpreter/LGD_Scripter.h"

#include "audio/Harmony.h"
#include "platform/Random.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "world/LGD_Character.h"

#include <algorithm>
#include <limits>

namespace lumina {

namespace {

// Defaults to First 1 and Last 0, an empty range, so the loops `n = First; n <= Last` over it run
// zero times.
struct TRange {
    int64_t First = 1;
    int64_t Last = 0;
};

// The switches or variables a command names (p0 0 one, 1 a range, 2 the one a variable names), within
// the numbers the game state can hold, so that a range of two billion cannot freeze the game.
TRange TargetRange(const TScriptCommand& c, int64_t maxNumber)
{
    TRange r;
    switch (c.Arg(0)) {
    case 0: r = {c.Arg(1), c.Arg(1)}; break;
    case 1: r = {c.Arg(1), c.Arg(2)}; break;
    case 2: {
        const int32_t n = GameSystem->GetVariable(c.Arg(1));
        r = {n, n};
        break;
    }
    // An unknown p0 yields the empty default range, so the command touches no switch or variable.
    default: return {};
    }
    // Clamped to 1..maxNumber. A reversed range stays empty: p1 5 and p2 3 give First 5 and Last
    // 3. A variable that names 0 or less gives First 1 and Last at most 0, which is also empty.
    r.First = std::max<int64_t>(r.First, 1);
    r.Last = std::min<int64_t>(r.Last, maxNumber);
    return r;
}

// A uniform draw between a and b inclusive (either order), the span taken in 64 bits.
int64_t RandomBetween(int32_t a, int32_t b)
{
    const int64_t low = std::min(a, b);
    // Taken in 64 bits because a = -2147483648 and b = 2147483647 give a span of 4294967296, which
    // overflows 32 bits. With a = 5 and b = 2, low is 2 and the span is 4.
    const int64_t span = int64_t{std::max(a, b)} - low + 1;
    return low + RandomInt64(span);
}

// Field codes 0–9 read stats, and 10–14 read the item ID in equipment slots 0–4. Any other code
// gives 0.
int32_t ActorField(const TLcfgPlayerItem& actor, int32_t field)
{
    switch (field) {
    case 0: return actor.Level;
    case 1: return actor.Exp;
    case 2: return actor.HP;
    case 3: return actor.SP;
    case 4: return actor.MaxHP();
    case 5: return actor.MaxSP();
    case 6: return actor.Attack();
    case 7: return actor.Defense();
    case 8: return actor.Spirit();
    case 9: return actor.Agility();
    case 10: case 11: case 12: case 13: case 14: return actor.EquipmentAt(field - 10);
    default: return 0;
    }
}

// Field codes 0–7. Any other code gives 0.
int32_t EnemyField(const TLcfgUnitItem& enemy, int32_t field)
{
    switch (field) {
    case 0: return enemy.HP;
    case 1: return enemy.SP;
    case 2: return enemy.MaxHP();
    case 3: return enemy.MaxSP();
    case 4: return enemy.Attack();
    case 5: return enemy.Defense();
    case 6: return enemy.Spirit();
    case 7: return enemy.Agility();
    default: return 0;
    }
}

int32_t CharacterField(const TLcfgCharacter& character, int32_t field)
{
    static constexpr int32_t kPad[] = {8, 6, 2, 4};  // up, right, down, left as number-pad directions
    switch (field) {
    case 0: return character.MapID;
    case 1: return character.X;
    case 2: return character.Y;
    // Facing 1 (right) gives 6. A facing of 4 or more gives 0.
    case 3: return character.Facing < 4 ? kPad[character.Facing] : 0;
    case 4: return character.ScreenX();
    case 5: return character.ScreenY();
    default: return 0;
    }
}

// Field codes 1 and 9 read the two timers, in seconds. Any unknown code gives 0.
int32_t PartyField(int32_t field)
{
    const TLcfgPartyInfo& party = *PartyInfo;
    switch (field) {
    case 0: return party.Gold;
    case 1: return party.TimerSeconds(0);
    case 2: return party.PartySize();
    case 3: return GameSystem->GameSaveCount;
    case 4: return party.BattleCount;
    case 5: return party.VictoryCount;
    case 6: return party.DefeatCount;
    case 7: return party.EscapeCount;
    case 8: return HarmonyMusicPosition();
    case 9: return party.TimerSeconds(1);
    default: return 0;
    }
}

// The `how` codes are 0 ==, 1 >=, 2 <=, 3 >, 4 <, 5 !=. Any other code is false.
bool Compare(int64_t value, int64_t other, int32_t how)
{
    switch (how) {
    case 0: return value == other;
    case 1: return value >= other;
    case 2: return value <= other;
    case 3: return value > other;
    case 4: return value < other;
    case 5: return value != other;
    default: return false;
    }
}

}  // namespace

void TLcfgBaseScripter::CmdSwitches(const TScriptCommand& c)
{
    const TRange range = TargetRange(c, TLcfgSystem::kMaxSwitches);
    const int32_t op = c.Arg(3);
    // Op 0 sets, 1 clears and 2 toggles. Any other op changes nothing, but the pages are still
    // refreshed below.
    if (op >= 0 && op <= 2)
        for (int64_t n = range.First; n <= range.Last; ++n) {
            const int i = static_cast<int>(n);
            GameSystem->SetSwitch(i, op == 0 ? true : op == 1 ? false : !GameSystem->GetSwitch(i));
        }
    world_.RefreshAll();
}

// Arg 4 chooses the operand's kind, and args 5 and 6 are its parameters. Kind 2 reads the variable
// whose number variable a holds. Kind 4 counts items held for b 0 and items equipped for b 1. An
// absent enemy gives 0.
int32_t TLcfgBaseScripter::Operand(const TScriptCommand& c)
{
    const int32_t a = c.Arg(5);
    const int32_t b = c.Arg(6);
    switch (c.Arg(4)) {
    case 0: return a;
    case 1: return GameSystem->GetVariable(a);
    case 2: return GameSystem->GetVariable(GameSystem->GetVariable(a));
    // The draw lies between a and b, so it fits 32 bits.
    case 3: return static_cast<int32_t>(RandomBetween(a, b));
    case 4: return b == 0 ? PartyInfo->ItemCount(a) : b == 1 ? PartyInfo->EquippedCount(a) : 0;
    case 5: return ActorField(GamePlayer->ByID(a), b);
    case 6: return CharacterField(CharacterByCode(a, TopFrame()), b);
    case 7: return PartyField(a);
    case 8: {
        const TLcfgUnitItem* enemy = world_.EnemyAt(a);
        return enemy ? EnemyField(*enemy, b) : 0;
    }
    default: return 0;
    }
}

void TLcfgBaseScripter::CmdVariables(const TScriptCommand& c)
{
    const TRange range = TargetRange(c, TLcfgSystem::kMaxVariables);
    const int32_t op = c.Arg(3);
    if (op >= 0 && op <= 5)
        for (int64_t n = range.First; n <= range.Last; ++n) {
            const int i = static_cast<int>(n);
            // Evaluated anew for each target. A random operand therefore draws again per variable,
            // and an operand that reads a variable in the range sees any earlier update from this
            // loop.
            int64_t operand = Operand(c);
            const int64_t value = GameSystem->GetVariable(i);
            // A zero divisor becomes 1. Division by 0 then leaves the value as it was, and modulo
            // by 0 gives 0, as 7 % 1 = 0.
            if ((op == 4 || op == 5) && operand == 0) operand = 1;
            // Worked in 64 bits, where the product of two 32-bit values cannot overflow.
            int64_t result = 0;
            switch (op) {
            case 0: result = operand; break;
            case 1: result = value + operand; break;
            case 2: result = value - operand; break;
            case 3: result = value * operand; break;
            case 4: result = value / operand; break;
            default: result = value % operand; break;
            }
            if (result < -999'999'999)
                result = -9'999'999;
            else if (result > 999'999'999)
                result = 9'999'999;
            GameSystem->SetVariable(i, static_cast<int32_t>(result));
        }
    world_.RefreshAll();
}

// P0 selects the kind of condition. For switches, items and gold, p2 0 asks for on, held or at
// least, and anything else asks for the opposite.
bool TLcfgBaseScripter::Condition(const TScriptCommand& c)
{
    const int32_t p1 = c.Arg(1);
    const int32_t p2 = c.Arg(2);
    const int32_t p3 = c.Arg(3);
    switch (c.Arg(0)) {
    case 0: return GameSystem->GetSwitch(p1) == (p2 == 0);
    case 1: {
        // With p2 0 the comparison is against the constant p3, otherwise against variable p3.
        const int32_t other = p2 == 0 ? p3 : GameSystem->GetVariable(p3);
        return Compare(GameSystem->GetVariable(p1), other, c.Arg(4));
    }
    case 2:
    case 10: {
        const int32_t seconds = PartyInfo->TimerSeconds(c.Arg(0) == 2 ? 0 : 1);
        return p2 == 0 ? seconds >= p1 : seconds <= p1;
    }
    case 3: return p2 == 0 ? PartyInfo->Gold >= p1 : PartyInfo->Gold <= p1;
    case 4: return PartyInfo->HasItem(p1) == (p2 == 0);
    case 5: {
        // The actor is looked up before p2 is checked, even for the party-membership test.
        const TLcfgPlayerItem& actor = GamePlayer->ByID(p1);
        switch (p2) {
        case 0: return PartyInfo->IsMember(p1);
        case 1: return actor.GetName() == c.Text;
        case 2: return actor.Level >= p3;
        case 3: return actor.HP >= p3;
        case 4: return actor.KnowsSkill(p3);
        case 5: return actor.IsEquipped(p3);
        case 6: return actor.HasState(p3);
        default: return false;
        }
    }
    // A p2 outside 0..3 is false without looking at the character.
    case 6: return p2 >= 0 && p2 <= 3 && CharacterByCode(p1, TopFrame()).Facing == p2;
    case 7: {
        const int kind = world_.HeroVehicleKind();
        // Kind 0 means no vehicle. Kind k matches p1 = k − 1, so kind 2 matches p1 1.
        return kind > 0 && kind - 1 == p1;
    }
    case 8: return TopFrame().StartedByAction;
    case 9: return HarmonyMusicEnded();
    default: return false;
    }
}

}  // namespace lumina
