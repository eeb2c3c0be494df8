// The audio behind the façade: music kinds, sound buffers, reservations and the players' timers.
#include "audio/AudioHarmony.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace lumina {

namespace {

// Returns the absolute form of the path, or the path unchanged if that fails, so that file names
// stored in the sound buffers compare equal however a caller spells the same file.
std::string FullPath(const std::string& path)
{
    std::error_code ec;
    const auto full = std::filesystem::absolute(path, ec);
    return ec ? path : full.string();
}

// The extension includes its dot and is lowered byte by byte, so "Song.MP3" gives ".mp3". The cast
// to unsigned char keeps tolower defined for bytes above 127.
std::string LowerExtension(const std::string& path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

// If the MP3 player cannot be built, mp3_ stays empty and MP3 music is simply never chosen; every
// later use checks mp3_ first.
TAudioHarmony::TAudioHarmony(TAudioMixer& mixer) : mixer_(mixer)
{
    try {
        mp3_ = std::make_unique<TMP3Player>(mixer_);
    } catch (...) {
        mp3_.reset();
    }
}

TAudioHarmony::~TAudioHarmony()
{
    // The MIDI player leaves the mixer before it is destroyed, so the mixer never keeps a pointer
    // to a freed source.
    if (midi_) mixer_.RemoveSource(midi_.get());
    midi_.reset();
    wave_.reset();
    mp3_.reset();
}

void TAudioHarmony::InitMidi(std::unique_ptr<TMidiSynth> synth)
{
    // A second call keeps the first player; the synth passed in is discarded.
    if (midi_) return;
    midi_ = std::make_unique<TMidiPlayer>(std::move(synth));
    mixer_.AddSource(midi_.get());
}

void TAudioHarmony::InitWave()
{
    if (!wave_) wave_ = std::make_unique<TWavePlayer>(mixer_);
    wave_->CreateSoundBuffers(TWavePlayer::kSoundBuffers);
}

void TAudioHarmony::TermWave()
{
    wave_.reset();
    // A reservation belongs to a buffer, so it cannot outlive the buffers.
    reserved_.fill(false);  // the buffers are gone, and with them what they held
}

bool TAudioHarmony::PlayMusic(const std::string& path)
{
    // Stops every music player first. If the file cannot be read or no player fits it, the call
    // fails and no music is left playing.
    StopMusic();
    const std::string full = FullPath(path);
    char magic[4] = {};
    {
        std::ifstream in(full, std::ios::binary);
        if (!in || !in.read(magic, 4)) return false;
    }
    // The player is chosen by the file's first four bytes: "MThd" for MIDI, "RIFF" for wave,
    // looped at volume 100, tempo 100 and balance 50. Only then does the ".mp3" extension count.
    if (std::memcmp(magic, "MThd", 4) == 0 && midi_) {
        midi_->LoadFromFile(full);
        midi_->Play();
        return true;
    }
    if (std::memcmp(magic, "RIFF", 4) == 0 && wave_) {
        TWaveBuffer& music = wave_->MusicBuffer();
        music.LoadFromFile(full);
        music.Play(100, 100, 50, true);
        return true;
    }
    if (LowerExtension(full) == ".mp3" && mp3_) {
        mp3_->Play(full);
        return true;
    }
    return false;
}

template <typename F>
void TAudioHarmony::EachMusicPlayer(F&& f)
{
    // Each player that exists receives the call, so a fade or volume reaches whichever one is
    // playing.
    if (midi_) f(*midi_);
    if (wave_) f(wave_->MusicBuffer());
    if (mp3_) f(*mp3_);
}

void TAudioHarmony::FadeInMusic(int ms)
{
    EachMusicPlayer([ms](auto& p) { p.FadeIn(ms); });
}

void TAudioHarmony::FadeOutMusic(int ms)
{
    EachMusicPlayer([ms](auto& p) { p.FadeOut(ms); });
}

void TAudioHarmony::SetMusicVolume(int volume)
{
    EachMusicPlayer([volume](auto& p) { p.SetVolume(volume); });
}

void TAudioHarmony::SetMusicTempo(int tempo)
{
    EachMusicPlayer([tempo](auto& p) { p.SetTempo(tempo); });
}

void TAudioHarmony::SetMusicBalance(int balance)
{
    EachMusicPlayer([balance](auto& p) { p.SetBalance(balance); });
}

void TAudioHarmony::StopMusic()
{
    EachMusicPlayer([](auto& p) { p.Stop(); });
}

bool TAudioHarmony::IsMusicPlaying()
{
    return (mp3_ && mp3_->Playing()) || (wave_ && wave_->MusicBuffer().Playing()) || (midi_ && midi_->Playing());
}

// The wave music buffer is not consulted here.
bool TAudioHarmony::MusicEnded() { return (mp3_ && mp3_->EndedOnce()) || (midi_ && midi_->EndedOnce()); }

int TAudioHarmony::MusicPosition()
{
    // Later players override earlier ones. MIDI gives its tick, clamped to the int range, not
    // seconds.
    int position = 0;
    if (mp3_ && mp3_->Playing()) position = mp3_->PositionSeconds();
    if (wave_ && wave_->MusicBuffer().Playing()) position = wave_->MusicBuffer().PositionSeconds();
    if (midi_ && midi_->Playing())
        position = static_cast<int>(std::clamp<int64_t>(midi_->CurrentTick(), 0, 0x7FFFFFFF));
    return position;
}

// Callers ensure wave_ exists and has at least one buffer. The first idle, unreserved buffer is
// taken. Otherwise the one after the last choice is evicted: with 4 buffers and lastSound_ 3,
// buffer 0 is used.
int TAudioHarmony::ChooseSoundBuffer()
{
    for (int i = 0; i < wave_->SoundBufferCount(); ++i) {
        if (!reserved_[static_cast<size_t>(i)] && !wave_->SoundBuffer(i).Playing()) {
            lastSound_ = i;
            return i;
        }
    }
    lastSound_ = (lastSound_ + 1) % wave_->SoundBufferCount();
    // Whatever the buffer held is evicted: a reservation of that file no longer stands.
    reserved_[static_cast<size_t>(lastSound_)] = false;
    return lastSound_;
}

bool TAudioHarmony::PlaySound(const std::string& path, int volume, int tempo, int balance)
{
    if (!wave_ || wave_->SoundBufferCount() == 0) return false;
    const std::string full = FullPath(path);
    // A buffer already holding the file is replayed without reloading, even if it is reserved.
    for (int i = 0; i < wave_->SoundBufferCount(); ++i) {
        TWaveBuffer& b = wave_->SoundBuffer(i);
        if (b.Loaded() && b.FileName() == full) {
            b.Play(volume, tempo, balance, false);
            return true;
        }
    }
    const int index = ChooseSoundBuffer();
    TWaveBuffer& b = wave_->SoundBuffer(index);
    b.LoadFromFile(full);
    b.Play(volume, tempo, balance, false);
    return true;
}

bool TAudioHarmony::StopSounds()
{
    if (!wave_) return false;
    for (int i = 0; i < wave_->SoundBufferCount(); ++i) wave_->SoundBuffer(i).Stop();
    return true;
}

bool TAudioHarmony::HoldSound(const std::string& path)
{
    if (!wave_ || wave_->SoundBufferCount() == 0) return false;
    const int index = ChooseSoundBuffer();
    wave_->SoundBuffer(index).LoadFromFile(FullPath(path));
    // The reservation makes ChooseSoundBuffer skip this buffer while any idle, unreserved one is
    // left.
    reserved_[static_cast<size_t>(index)] = true;
    return true;
}

bool TAudioHarmony::ReleaseSound(const std::string& path)
{
    if (!wave_) return false;
    const std::string full = FullPath(path);
    for (int i = 0; i < wave_->SoundBufferCount(); ++i) {
        // Only the first reserved buffer holding the file is released.
        if (reserved_[static_cast<size_t>(i)] && wave_->SoundBuffer(i).FileName() == full) {
            reserved_[static_cast<size_t>(i)] = false;
            return true;
        }
    }
    return false;
}

void TAudioHarmony::Timer(int64_t now)
{
    // Runs the players' timers at most once per kTimerMs. lastTimer_ is set to now, so a late call
    // does not trigger extra runs to catch up.
    if (now - lastTimer_ < kTimerMs) return;
    lastTimer_ = now;
    if (wave_) wave_->Timer();
    if (mp3_) mp3_->Timer();
}

}  // namespace lumina
