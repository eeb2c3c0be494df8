// The first gamepad through SDL's game-controller interface, or the first raw joystick.
#include "input/MultiInput.h"

#include "platform/IniFile.h"

#include <SDL.h>

#include <iostream>
#include <string>
#include <vector>

namespace lumina {

namespace {

// One input bit (`button`) and the controller buttons that raise it; when any button in `pads` is
// down, Read sets the bit.
struct TPadButtonMap {
    int button;
    std::vector<SDL_GameControllerButton> pads;
};

// Keeps at most one open device. A game controller is preferred, raw joystick 0 is the fallback,
// and Read uses whichever pointer is set, checking `controller_` first.
class TSdlPadSource final : public TPadSource {
public:
    explicit TSdlPadSource(const TIniFile* settings)
    {
        // The defaults are set before the subsystem starts, so they exist even when init fails. A
        // or X decides, B cancels, and Y or either shoulder shifts. Configure replaces a list only
        // when its key is present.
        maps_ = {{ibDecision, {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_X}},
                 {ibCancel, {SDL_CONTROLLER_BUTTON_B}},
                 {ibShift,
                  {SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}}};
        // On failure `initialized_` stays false and no device opens, so Read always returns false
        // and the destructor does not quit the subsystem.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            std::cerr << "lumina: no gamepad support: " << SDL_GetError() << "\n";
            return;
        }
        initialized_ = true;
        // The mapping file is loaded before Open, so devices it describes already count as game
        // controllers when Open checks SDL_IsGameController.
        if (settings) Configure(*settings);
        Open();
    }

    ~TSdlPadSource() override
    {
        // Handles are closed while the subsystem is still up; the quit only balances an init that
        // succeeded.
        Close();
        if (initialized_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    bool Read(TPadState& s) override
    {
        // The state is cleared first, so a false return (no device, or one detached) still leaves
        // neutral axes and no buttons.
        s = TPadState{};
        if (controller_) {
            if (!SDL_GameControllerGetAttached(controller_)) return false;
            s.X = SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTX);
            s.Y = SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTY);
            s.DpadUp = SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_UP);
            s.DpadDown = SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
            s.DpadLeft = SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
            s.DpadRight = SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
            // The bits are ORed per map: with the defaults, holding X alone sets ibDecision, and
            // holding Y and a shoulder together still sets ibShift once.
            for (const auto& m : maps_)
                for (const auto b : m.pads)
                    if (SDL_GameControllerGetButton(controller_, b)) s.Buttons |= InputBit(m.button);
            return true;
        }
        if (joystick_) {
            if (!SDL_JoystickGetAttached(joystick_)) return false;
            // Axes and hats are read only when the device has them; a joystick with one axis
            // reports Y as 0.
            s.X = SDL_JoystickNumAxes(joystick_) > 0 ? SDL_JoystickGetAxis(joystick_, 0) : 0;
            s.Y = SDL_JoystickNumAxes(joystick_) > 1 ? SDL_JoystickGetAxis(joystick_, 1) : 0;
            if (SDL_JoystickNumHats(joystick_) > 0) {
                const Uint8 hat = SDL_JoystickGetHat(joystick_, 0);
                // Each direction tests its own bit, so a diagonal hat value sets two Dpad fields.
                s.DpadUp = hat & SDL_HAT_UP;
                s.DpadDown = hat & SDL_HAT_DOWN;
                s.DpadLeft = hat & SDL_HAT_LEFT;
                s.DpadRight = hat & SDL_HAT_RIGHT;
            }
            // Buttons 1 and 3 decide, 2 cancels, 4 to 6 are shift.
            const int count = SDL_JoystickNumButtons(joystick_);
            // A button index at or past the device's count reads as released instead of querying
            // SDL.
            auto down = [&](int i) { return i < count && SDL_JoystickGetButton(joystick_, i); };
            if (down(0) || down(2)) s.Buttons |= InputBit(ibDecision);
            if (down(1)) s.Buttons |= InputBit(ibCancel);
            if (down(3) || down(4) || down(5)) s.Buttons |= InputBit(ibShift);
            return true;
        }
        return false;
    }

    void DevicesChanged() override
    {
        // With nothing open, `attached` is false, so every call retries Open; a pad plugged in
        // later is picked up this way. A new pad is ignored while one is still attached.
        const bool attached = (controller_ && SDL_GameControllerGetAttached(controller_)) ||
                              (joystick_ && SDL_JoystickGetAttached(joystick_));
        if (!attached) {
            Close();
            Open();
        }
    }

private:
    void Configure(const TIniFile& settings)
    {
        // A missing or empty MappingFile is skipped; a file that fails to load is only reported.
        if (const auto file = settings.Find("Gamepad", "MappingFile"); file && !file->empty()) {
            if (SDL_GameControllerAddMappingsFromFile(file->c_str()) < 0)
                std::cerr << "lumina: gamepad mapping file " << *file << ": " << SDL_GetError() << "\n";
        }
        for (auto& m : maps_) {
            // Every map whose button is neither decision nor cancel reads the "Shift" key.
            const char* name = m.button == ibDecision ? "Decision" : m.button == ibCancel ? "Cancel" : "Shift";
            const auto value = settings.Find("Gamepad", name);
            // A missing key keeps the defaults. A present key replaces the list, so an empty value
            // leaves no controller button for that bit.
            if (!value) continue;
            m.pads.clear();
            std::string rest = *value;
            size_t pos = 0;
            // The value is split at commas. For "a, b,,x" the pieces are "a", "b", an empty piece
            // that is skipped, and "x". The `<=` lets a trailing comma yield one final empty piece
            // before `npos` ends the loop.
            while (pos <= rest.size()) {
                const size_t comma = rest.find(',', pos);
                std::string item = rest.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
                // Spaces and tabs are trimmed at both ends; an all-blank piece becomes empty and
                // is skipped.
                item.erase(0, item.find_first_not_of(" \t"));
                item.erase(item.find_last_not_of(" \t") + 1);
                if (!item.empty()) {
                    const auto b = SDL_GameControllerGetButtonFromString(item.c_str());
                    if (b == SDL_CONTROLLER_BUTTON_INVALID)
                        std::cerr << "lumina: settings [Gamepad] " << name << ": unknown button \"" << item << "\"\n";
                    else
                        m.pads.push_back(b);
                }
                if (comma == std::string::npos) break;
                pos = comma + 1;
            }
        }
    }

    void Open()
    {
        // The first index SDL reports as a game controller that also opens wins; a failed open
        // moves on to the next index.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_IsGameController(i)) {
                controller_ = SDL_GameControllerOpen(i);
                if (controller_) return;
            }
        }
        // The fallback always opens index 0, whatever the scan found.
        if (SDL_NumJoysticks() > 0) joystick_ = SDL_JoystickOpen(0);
    }

    void Close()
    {
        if (controller_) SDL_GameControllerClose(controller_);
        if (joystick_) SDL_JoystickClose(joystick_);
        // Both pointers are nulled, so Read and DevicesChanged see no device until the next Open.
        controller_ = nullptr;
        joystick_ = nullptr;
    }

    // True only when this object's SDL_InitSubSystem succeeded; it pairs that init with the quit
    // in the destructor.
    bool initialized_ = false;
    SDL_GameController* controller_ = nullptr;
    SDL_Joystick* joystick_ = nullptr;
    std::vector<TPadButtonMap> maps_;
};

}  // namespace

std::unique_ptr<TPadSource> CreateSdlPadSource(const TIniFile* settings)
{
    // An object is returned even when SDL init failed; it then reports no pad.
    return std::make_unique<TSdlPadSource>(settings);
}

}  // namespace lumina
