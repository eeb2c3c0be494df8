// Message lines of any bytes, with choices or a number input, typed to the end and drawn every frame
// under random keys: every read stays inside the lines, typing ends, and bad escapes give defined results.
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "support/fuzz/FuzzInput.h"
#include "support/system/SystemGraphicBuilder.h"
#include "windows/GameWindows.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace lumina;

struct TWorld {
    TWorld()
    {
        FillSystemGraphic(graphic);
        actors.Add(1).SetName("Alex");
        actors.Add(2).SetName("\x83\x41\x83");  // a name ending in a lone lead byte
    }
    TLcfSystemGraphic graphic{SharedFont(932)};
    TLcfgSystem system;
    TLcfgPlayer actors;
};

TWorld& World()
{
    static TWorld world;
    return world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    test::TFuzzInput in(data, size);
    TWorld& world = World();
    TMultiInput input;
    SystemGraphic = &world.graphic;
    GameSystem = &world.system;
    GamePlayer = &world.actors;
    MultiInput = &input;
    WindowHooks = TWindowHooks{};
    MessageHooks = TMessageHooks{};
    MessageHooks.PartyLeader = [] { return 1; };
    MessageHooks.PartyGold = [] { return 10; };

    TLcfgSystem& system = world.system;
    system.Variables.assign(8, 0);
    for (int32_t& v : system.Variables) v = in.Int();
    system.Scene = in.Byte() % 3;
    system.MessagePosition = in.Byte() % 3;
    system.FaceName = in.Byte() & 1 ? "Faces" : "";
    system.FaceInMessage = true;
    system.FaceRight = in.Byte() & 1;

    {
        TLcfMessageWindow window;
        const uint8_t form = in.Byte();
        if (form & 1) window.OpenBattleMessage();
        else window.OpenMessage();
        try {
            // Lines separated by byte 0x0A; with a flag, the last ones are choices.
            const bool choices = form & 2;
            const auto bytes = in.Bytes(512);
            std::string line;
            for (size_t i = 0; i <= bytes.size(); ++i) {
                if (i < bytes.size() && bytes[i] != '\n') {
                    line += bytes[i];
                    continue;
                }
                if (choices && window.LineCount() >= 1) window.AddChoice(line);
                else window.AddLine(line);
                line.clear();
            }
        } catch (const std::runtime_error&) {
            // A missing actor ends the game with the actor list's message: a defined result.
        }
        window.ResultByte = [](uint8_t) {};
        window.CancelValue = in.Byte() % 6;
        window.InnPending = form & 4;
        window.InnPrice = in.Int();
        if (form & 8) {
            window.NumberDigits = in.Int();
            window.NumberValue = in.Int();
            window.NumberVariable = in.Int();
        }

        TDuvizaBoard board(320, 240);
        for (int frame = 0; frame < 4000 && window.IsShowing(); ++frame) {
            const uint8_t keys = in.Empty() ? 0x30 : in.Byte();
            input.Triggered = input.Repeated = input.Pressed = keys;
            window.Update();
            window.Draw(board);
        }
    }
    SystemGraphic = nullptr;
    GameSystem = nullptr;
    GamePlayer = nullptr;
    MultiInput = nullptr;
    MessageHooks = TMessageHooks{};
    return 0;
}
