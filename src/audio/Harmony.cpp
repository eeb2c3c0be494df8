// The audio façade and the audio context of the running game.
#include "audio/Harmony.h"

#include "audio/FluidSynthOut.h"
#include "platform/IniFile.h"
#include "platform/Process.h"

#include <iostream>
#include <type_traits>

namespace lumina {

// Set by the THarmony constructor and cleared by its destructor only while it still points at that
// object; every façade function below reads it, so all of them fail or return 0 before a THarmony
// exists and after it is gone.
THarmony* Harmony = nullptr;

// A non-empty argument wins outright; the settings file is read only when Process() names one and
// it loads, and an empty "SoundFont" entry there falls through to kDefaultSoundFont just like a
// missing one.
std::string ChooseSoundFont(const std::string& given)
{
    if (!given.empty()) return given;
    const std::string& settingsFile = Process().SettingsFile;
    if (!settingsFile.empty()) {
        TIniFile settings(settingsFile);
        if (settings.Load()) {
            const std::string named = settings.ReadString("Lumina3", "SoundFont", "");
            if (!named.empty()) return named;
        }
    }
    return kDefaultSoundFont;
}

THarmony::THarmony(const THarmonySettings& settings)
    : soundFont_(ChooseSoundFont(settings.SoundFont)), frame_(static_cast<size_t>(kFramesPerVideoFrame) * 2)
{
    // The writer is made before the device because Open is told, by its second argument, whether a
    // file is being written.
    if (!settings.AudioOut.empty()) writer_ = std::make_unique<TWavFileWriter>(settings.AudioOut);
    movieSound_ = std::make_unique<TMovieSound>(mixer_);
    if (settings.OpenDevice) {
        std::string error;
        device_ = TAudioDevice::Open(mixer_, writer_ != nullptr, error);
        // device_ stays null here, so FrameWaited takes over the mixing and the game keeps
        // running.
        if (!device_) std::cerr << "lumina: no sound (" << error << "); the game runs silent\n";
    }
    // The sound font loads when the first MIDI song is played, which waits for it: a game without MIDI
    // never loads it, and a headless mix does not depend on when the load finished.
    SynthFactory = [this] { return std::unique_ptr<TMidiSynth>(std::make_unique<TFluidSynthOut>(soundFont_)); };
    Harmony = this;
}

THarmony::~THarmony()
{
    device_.reset();  // no callback runs after this
    // Freed after the device, so its players are not destroyed while a device callback could still
    // be mixing them.
    Audio.reset();
    movieSound_.reset();
    CloseOutput();
    if (Harmony == this) Harmony = nullptr;
}

// Without a device this call is the clock: each call renders exactly one video frame of audio and
// writes it. With a device and a file, whatever the device captured since the previous call is
// written instead, however many frames that is; with a device and no file only the timers run.
void THarmony::FrameWaited()
{
    if (!device_) {
        mixer_.Render(frame_);
        if (writer_) writer_->Write(frame_);
    } else if (writer_) {
        // Emptied so that only this drain's samples are written; the resize afterwards returns
        // frame_ to its constructed length of kFramesPerVideoFrame stereo frames.
        frame_.clear();
        const uint64_t lost = device_->DrainCapture(frame_);
        if (lost > 0) std::cerr << "lumina: " << lost << " frames of the audio output were lost\n";
        writer_->Write(frame_);
        frame_.resize(static_cast<size_t>(kFramesPerVideoFrame) * 2);
    }
    // The timers see the mixer's clock after this frame's audio; they are skipped until
    // HarmonyInit creates Audio.
    if (Audio) Audio->Timer(mixer_.NowMs());
}

bool THarmony::CloseOutput()
{
    if (!writer_) return true;
    // With a device, the samples captured since the last FrameWaited are flushed first, so the
    // file ends where the output stopped.
    if (device_) {
        frame_.clear();
        device_->DrainCapture(frame_);
        writer_->Write(frame_);
    }
    const bool ok = writer_->Close();
    if (!writer_->Error().empty()) std::cerr << "lumina: " << writer_->Error() << "\n";
    writer_.reset();
    return ok;
}

// ---- the façade ----

namespace {

TAudioHarmony* Audio() { return Harmony ? Harmony->Audio.get() : nullptr; }

// Runs `f` on the façade's TAudioHarmony; false when there is none or anything fails, else f's
// result (true for an operation without one).
template <typename F>
bool Guarded(F&& f)
{
    TAudioHarmony* a = Audio();
    if (!a) return false;
    // Catching everything is what keeps each façade function from raising: any exception from the
    // player becomes false.
    try {
        if constexpr (std::is_void_v<decltype(f(*a))>) {
            f(*a);
            return true;
        } else {
            return f(*a);
        }
    } catch (...) {
        return false;
    }
}

}  // namespace

bool HarmonyInit()
{
    // A second HarmonyInit before HarmonyTerm fails rather than replacing the existing context.
    if (!Harmony || Harmony->Audio) return false;
    try {
        Harmony->Audio = std::make_unique<TAudioHarmony>(Harmony->Mixer());
        return true;
    } catch (...) {
        return false;
    }
}

bool HarmonyTerm()
{
    if (!Audio()) return false;
    Harmony->Audio.reset();
    return true;
}

bool HarmonyInitMidi()
{
    return Guarded([](TAudioHarmony& a) {
        if (!a.Midi()) {
            // No factory means no MIDI; when a synthesiser already exists the call succeeds
            // without making another.
            if (!Harmony->SynthFactory) return false;
            a.InitMidi(Harmony->SynthFactory());
        }
        return true;
    });
}

bool HarmonyInitWave()
{
    return Guarded([](TAudioHarmony& a) { a.InitWave(); });
}

bool HarmonyTermWave()
{
    return Guarded([](TAudioHarmony& a) { a.TermWave(); });
}

bool HarmonyPlayMusic(const std::string& fileName)
{
    return Guarded([&](TAudioHarmony& a) { return a.PlayMusic(fileName); });
}

bool HarmonyFadeInMusic(int ms)
{
    return Guarded([&](TAudioHarmony& a) { a.FadeInMusic(ms); });
}

bool HarmonyFadeOutMusic(int ms)
{
    return Guarded([&](TAudioHarmony& a) { a.FadeOutMusic(ms); });
}

bool HarmonySetMusicVolume(int volume)
{
    return Guarded([&](TAudioHarmony& a) { a.SetMusicVolume(volume); });
}

bool HarmonySetMusicTempo(int tempo)
{
    return Guarded([&](TAudioHarmony& a) { a.SetMusicTempo(tempo); });
}

bool HarmonySetMusicBalance(int balance)
{
    return Guarded([&](TAudioHarmony& a) { a.SetMusicBalance(balance); });
}

bool HarmonyStopMusic()
{
    return Guarded([](TAudioHarmony& a) { a.StopMusic(); });
}

bool HarmonyIsMusicPlaying()
{
    return Guarded([](TAudioHarmony& a) { return a.IsMusicPlaying(); });
}

bool HarmonyMusicEnded()
{
    return Guarded([](TAudioHarmony& a) { return a.MusicEnded(); });
}

bool HarmonyPlaySound(const std::string& fileName, int volume, int tempo, int balance)
{
    return Guarded([&](TAudioHarmony& a) { return a.PlaySound(fileName, volume, tempo, balance); });
}

bool HarmonyStopSounds()
{
    return Guarded([](TAudioHarmony& a) { return a.StopSounds(); });
}

bool HarmonyHoldSound(const std::string& fileName)
{
    return Guarded([&](TAudioHarmony& a) { return a.HoldSound(fileName); });
}

bool HarmonyReleaseSound(const std::string& fileName)
{
    return Guarded([&](TAudioHarmony& a) { return a.ReleaseSound(fileName); });
}

uint64_t HarmonyWaveSerial()
{
    TAudioHarmony* a = Audio();
    return a && a->Wave() ? a->Wave()->Serial() : 0;
}

int HarmonyMusicPosition()
{
    // Stays 0 when there is no context or MusicPosition throws, which the caller cannot tell apart
    // from a song at its start.
    int position = 0;
    Guarded([&](TAudioHarmony& a) { position = a.MusicPosition(); });
    return position;
}

}  // namespace lumina
