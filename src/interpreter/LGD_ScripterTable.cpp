// The interpreter's dispatch table, the only list of handled command codes, and the message gates of a
// step beside it. Codes without a row (negative and huge ones too) are skipped without effect.
#include "interpreter/LGD_Scripter.h"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace lumina {

// Maps command codes to handler member-function pointers and to message gates, and builds the byte
// index that GatePasses and Execute consult.
struct TScripterTable {
    using THandler = TLcfgBaseScripter::THandler;
    using S = TLcfgBaseScripter;

    // Which gate of the message window holds a command back.
    enum TGate : uint8_t {
        // Value 0, so any code left out of the gate lists gets no gate, because the index arrays
        // start zeroed.
        gtNone,
        gtMessage,  // waits unless the window is closing with KeepOpen set (consecutive messages)
        gtWindow,   // waits while the window shows
    };

    // One dispatch row: a command code and the member function that runs it.
    struct TRow {
        int32_t Code;
        THandler Handler;
    };

    // Order does not matter for lookup, but each code must stay below kCodes, since the index is
    // written without a bounds check. If a code is listed twice, the later row wins because the
    // build loop overwrites. Several codes may share one handler, as the case and permission rows
    // do.
    static constexpr TRow kRows[] = {
        {0, &S::CmdEndScript},
        {1005, &S::CmdCallCommonEvent},
        {10110, &S::CmdMessage},
        {10120, &S::CmdMessageOptions},
        {10130, &S::CmdMessageFace},
        {10140, &S::CmdChoices},
        {10150, &S::CmdNumberInput},
        {10210, &S::CmdSwitches},
        {10220, &S::CmdVariables},
        {10230, &S::CmdTimer},
        {10310, &S::CmdGold},
        {10320, &S::CmdItems},
        {10330, &S::CmdParty},
        {10730, &S::CmdInn},
        {10810, &S::CmdTeleport},
        {10830, &S::CmdTeleportToVariables},
        {10820, &S::CmdMemorizePlace},
        {10840, &S::CmdVehicleAction},
        {10850, &S::CmdVehiclePlace},
        {10860, &S::CmdEventPlace},
        {10870, &S::CmdSwapEvents},
        {10910, &S::CmdTerrainAt},
        {10920, &S::CmdEventAt},
        {11010, &S::CmdEraseScreen},
        {11020, &S::CmdShowScreen},
        {11030, &S::CmdTintScreen},
        {11040, &S::CmdFlashScreen},
        {11050, &S::CmdShakeScreen},
        {11060, &S::CmdScrollMap},
        {11070, &S::CmdWeather},
        {11110, &S::CmdShowPicture},
        {11120, &S::CmdMovePicture},
        {11130, &S::CmdErasePicture},
        {11210, &S::CmdMapAnimation},
        {11310, &S::CmdHideHero},
        {11320, &S::CmdFlashCharacter},
        {11330, &S::CmdMoveRoute},
        {11340, &S::CmdAwaitRoutes},
        {11350, &S::CmdEndRoutes},
        {11710, &S::CmdChangeChipSet},
        {11720, &S::CmdChangePanorama},
        {11740, &S::CmdEncounterSteps},
        {11750, &S::CmdReplaceTile},
        {11410, &S::CmdWait},
        {11610, &S::CmdKeyInput},
        {12010, &S::CmdBranch},
        {22010, &S::CmdElse},
        {20140, &S::CmdCase},
        {20710, &S::CmdCase},
        {20711, &S::CmdCase},
        {20712, &S::CmdCase},
        {20720, &S::CmdCase},
        {20721, &S::CmdCase},
        {20730, &S::CmdCase},
        {20731, &S::CmdCase},
        {12110, &S::CmdNothing},
        {12120, &S::CmdJump},
        {12210, &S::CmdNothing},
        {22210, &S::CmdLoopEnd},
        {12220, &S::CmdBreak},
        {12310, &S::CmdEndScript},
        {12320, &S::CmdEraseEvent},
        {12330, &S::CmdCallEvent},
        {12410, &S::CmdComment},
        {1008, &S::CmdChangeClass},
        {1009, &S::CmdBattleCommands},
        {10410, &S::CmdExp},
        {10420, &S::CmdLevels},
        {10430, &S::CmdParams},
        {10440, &S::CmdSkills},
        {10450, &S::CmdEquipment},
        {10460, &S::CmdHP},
        {10470, &S::CmdSP},
        {10480, &S::CmdStates},
        {10490, &S::CmdFullRecover},
        {10500, &S::CmdDamage},
        {10610, &S::CmdActorName},
        {10620, &S::CmdActorTitle},
        {10630, &S::CmdActorCharSet},
        {10640, &S::CmdActorFace},
        {10650, &S::CmdVehicleGraphic},
        {10660, &S::CmdSystemMusic},
        {10670, &S::CmdSystemSound},
        {10680, &S::CmdSystemGraphic},
        {10690, &S::CmdSystemTransition},
        {11810, &S::CmdTeleportDestination},
        {11820, &S::CmdPermission},
        {11830, &S::CmdEscapePoint},
        {11840, &S::CmdPermission},
        {11930, &S::CmdPermission},
        {11960, &S::CmdPermission},
        {11510, &S::CmdPlayMusic},
        {11520, &S::CmdFadeOutMusic},
        {11530, &S::CmdMemorizeMusic},
        {11540, &S::CmdPlayMemorizedMusic},
        {11550, &S::CmdPlaySound},
        {11560, &S::CmdPlayMovie},
        {12420, &S::CmdGameOver},
        {12510, &S::CmdReturnToTitle},
        {11910, &S::CmdOpenSaveScene},
        {11950, &S::CmdOpenMenu},
    };

    // Messages, message options, face, choices and number input. These can run while a closing
    // window is kept open.
    static constexpr int32_t kMessageGated[] = {10110, 10120, 10130, 10140, 10150};
    // These wait while any message shows. A code may carry a gate without having a row; GatePasses
    // still holds it back, and Execute then does nothing. A code in both lists ends up with
    // gtWindow, because this list is applied second.
    static constexpr int32_t kWindowGated[] = {10710, 10720, 10740, 10810, 10830, 11010, 11020,
                                               11110, 11120, 11130, 11560, 11910, 11950, 12420, 12510};

    // One byte per code up to the largest listed: its row + 1 (0 none) and its gate.
    static constexpr int32_t kCodes = 23311;
    // Two zero-initialised arrays of kCodes bytes, indexed directly by command code.
    struct TIndex {
        std::array<uint8_t, kCodes> Row{};
        std::array<uint8_t, kCodes> Gate{};
    };

    // Built on the first call through a function-local static, so the C++ runtime initialises it
    // once even across threads.
    static const TIndex& Index()
    {
        static const TIndex index = [] {
            TIndex built;
            // A stored value is the row number plus one, with 0 kept for no row, so the row count
            // must leave room in a byte.
            static_assert(std::size(kRows) < 255);
            for (size_t i = 0; i < std::size(kRows); ++i)
                built.Row[static_cast<size_t>(kRows[i].Code)] = static_cast<uint8_t>(i + 1);
            for (int32_t code : kMessageGated) built.Gate[static_cast<size_t>(code)] = gtMessage;
            for (int32_t code : kWindowGated) built.Gate[static_cast<size_t>(code)] = gtWindow;
            return built;
        }();
        return index;
    }

    // Checked before every index access; negative codes and codes of 23311 or more fall outside
    // the arrays.
    static bool InTable(int32_t code) { return code >= 0 && code < kCodes; }
};

// Returns whether a command may run this step. Codes outside the table, and codes without a gate,
// always pass.
bool TLcfgBaseScripter::GatePasses(int32_t code)
{
    if (!TScripterTable::InTable(code)) return true;
    switch (TScripterTable::Index().Gate[static_cast<size_t>(code)]) {
    case TScripterTable::gtMessage:
        // A message that follows a closing window with KeepOpen set passes, so it reuses the
        // window instead of waiting for it to close.
        return !world_.MessageShowing() || (world_.MessageClosing() > 0 && world_.MessageKeepOpen());
    case TScripterTable::gtWindow:
        return !world_.MessageShowing();
    default:
        return true;
    }
}

// Runs the handler for a command code. Codes without a row, or outside the table, do nothing.
void TLcfgBaseScripter::Execute(const TScriptCommand& command)
{
    if (!TScripterTable::InTable(command.Code)) return;
    const uint8_t row = TScripterTable::Index().Row[static_cast<size_t>(command.Code)];
    // row - 1 undoes the +1 offset stored in the index.
    if (row != 0) (this->*TScripterTable::kRows[row - 1].Handler)(command);
}

}  // namespace lumina
