// The MIDI file player: reading and merging the tracks, the start-up sequence, the tick clock,
// volumes, pans, fades and the loop.
#include "audio/MidiPlay.h"

#include "platform/AtomicFile.h"

#include <algorithm>
#include <cstring>
#include <queue>

namespace lumina {

namespace {

// 64 << 20 bytes, that is 67,108,864, is the largest MIDI file ReadWholeFile may load.
constexpr uint64_t kMaxMidiFile = uint64_t{64} << 20;
// One timer step in microseconds multiplied by the mix rate; TimerStep has kMixRate in its
// denominator, so the tick clock needs no rounding here.
constexpr int64_t kTimerMicroseconds = int64_t{TMidiPlayer::kTimerFrames} * 1000000;  // × 1/44100 s

// Stored by Parse as system-exclusive message 0 of every file and sent as the first step of the
// start-up sequence.
const uint8_t kGeneralMidiOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};

uint32_t Be32(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// Packs a control change in the layout of TMidiEvent::Message: status, controller number and value
// in the three low bytes; masking keeps each in range, so a value of 130 is sent as 2.
uint32_t Controller(int channel, int number, int value)
{
    return static_cast<uint32_t>(0xB0 | (channel & 0x0F)) | (static_cast<uint32_t>(number & 0x7F) << 8) |
           (static_cast<uint32_t>(value & 0x7F) << 16);
}

// Bytes of one track; reading past its end is an invalid file.
struct TTrackReader {
    std::span<const uint8_t> Data;
    // A reference to the track's own position, so each short-lived reader Parse builds per event
    // carries on where the last one stopped.
    size_t& Pos;

    uint8_t Byte()
    {
        if (Pos >= Data.size()) throw EInvalidMidiFile();
        return Data[Pos++];
    }
    uint8_t Peek() const
    {
        if (Pos >= Data.size()) throw EInvalidMidiFile();
        return Data[Pos];
    }
    // A variable-length number: 7 bits a byte, high bit set while more follow; at most 4 bytes.
    uint32_t VarLen()
    {
        uint32_t v = 0;
        // Example: 0x81 0x00 gives (1 << 7) | 0 = 128; four bytes that all have the high bit set
        // are invalid.
        for (int i = 0; i < 4; ++i) {
            const uint8_t b = Byte();
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) return v;
        }
        throw EInvalidMidiFile();
    }
    std::span<const uint8_t> Bytes(uint32_t count)
    {
        // Written against the remaining size so a huge count cannot overflow; Pos never exceeds
        // the size, since every read checks it first.
        if (count > Data.size() - Pos) throw EInvalidMidiFile();
        const auto s = Data.subspan(Pos, count);
        Pos += count;
        return s;
    }
};

}  // namespace

EInvalidMidiFile::EInvalidMidiFile() : std::runtime_error("Invalid MIDI File") {}

TMidiPlayer::TMidiPlayer(std::unique_ptr<TMidiSynth> synth) : synth_(std::move(synth))
{
    channelVolume_.fill(100);
    channelPan_.fill(64);
}

TMidiPlayer::~TMidiPlayer()
{
    std::lock_guard<std::mutex> lock(mutex_);
    StopLocked();
}

int64_t TMidiPlayer::ComputeScaledTempo(int64_t tempo, int tempoPercent)
{
    // The loop picks the divisor from 1 to 128 that keeps s / i below 65536 with the smallest
    // remainder, the first on ties, and rounds s down to its multiple. 500000 at 100 %: divisors
    // up to 7 give 65536 or more, 8 gives 62500 with remainder 0, so 500000 stays.
    const int64_t s = tempo * 100 / std::max(tempoPercent, 1);
    int best = 0;
    int64_t bestRemainder = 0;
    for (int i = 1; i <= 128; ++i) {
        if (s / i >= 65536) continue;
        const int64_t r = s % i;
        if (best == 0 || r < bestRemainder) {
            best = i;
            bestRemainder = r;
        }
    }
    const int64_t scaled = best ? (s / best) * best : (s / 1024) * 1024;
    return std::max<int64_t>(scaled, 1);  // a tempo of 0 must not stop (or divide) the clock
}

void TMidiPlayer::RecomputeTempo() { scaledTempo_ = ComputeScaledTempo(tempo_, tempoPercent_.load()); }

void TMidiPlayer::LoadFromFile(const std::string& path)
{
    auto bytes = ReadWholeFile(path, kMaxMidiFile);
    // An unreadable file becomes an empty span, which Parse rejects for being shorter than 14
    // bytes, so it ends as EInvalidMidiFile unless the synthesiser is unavailable.
    LoadFromMemory(bytes ? std::span<const uint8_t>(*bytes) : std::span<const uint8_t>(), path);
}

TMidiPlayer::TParsed TMidiPlayer::Parse(std::span<const uint8_t> file)
{
    TParsed p;
    auto& events = p.Events;
    auto& sysex = p.SysEx;
    int& division = p.Division;
    int64_t& loopTick = p.LoopTick;
    size_t& loopIndex = p.LoopIndex;
    // Header: "MThd", length 6, format, track count, division.
    if (file.size() < 14 || std::memcmp(file.data(), "MThd", 4) != 0 || Be32(file.data() + 4) != 6)
        throw EInvalidMidiFile();
    const int trackCount = Be16(file.data() + 10);
    division = Be16(file.data() + 12);
    // Time-code divisions and a division of 0 give no tick clock.
    if (division == 0 || (division & 0x8000)) throw EInvalidMidiFile();

    std::vector<TTrack> tracks;
    size_t pos = 14;
    for (int t = 0; t < trackCount; ++t) {
        // pos never exceeds the size here, so the subtraction cannot wrap; fewer than 8 bytes left
        // or a chunk that is not "MTrk" rejects the file.
        if (file.size() - pos < 8 || std::memcmp(file.data() + pos, "MTrk", 4) != 0) throw EInvalidMidiFile();
        const uint32_t length = Be32(file.data() + pos + 4);
        pos += 8;
        if (length > file.size() - pos) throw EInvalidMidiFile();
        TTrack track;
        track.Data = file.subspan(pos, length);
        pos += length;
        TTrackReader reader{track.Data, track.Pos};
        // Read outside the try below, so an empty track chunk makes Parse itself throw and the
        // whole file is rejected.
        track.NextTime = reader.VarLen();
        tracks.push_back(track);
    }

    sysex.push_back(TMidiSysEx{std::vector<uint8_t>(std::begin(kGeneralMidiOn), std::end(kGeneralMidiOn))});

    // The merge: repeatedly the track whose next event comes first, lower track numbers first on ties.
    try {
        using Entry = std::pair<int64_t, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
        for (int t = 0; t < static_cast<int>(tracks.size()); ++t)
            if (tracks[static_cast<size_t>(t)].HasBytes()) queue.emplace(tracks[static_cast<size_t>(t)].NextTime, t);
        // Index of the first merged event at the latest time so far; it moves only when a later
        // time appears. With events at 0, 0, 96, 96 and a loop mark fourth, loopIndex becomes 2.
        size_t firstAtLastTime = 0;
        while (!queue.empty()) {
            const int t = queue.top().second;
            queue.pop();
            TTrack& track = tracks[static_cast<size_t>(t)];
            TTrackReader r{track.Data, track.Pos};
            TMidiEvent e;
            e.Time = track.NextTime;
            // Peeked, not consumed: under running status this byte is the first data byte.
            uint8_t status = r.Peek();
            if (status == 0xFF) {
                r.Byte();
                e.Kind = TMidiEventKind::Meta;
                const uint8_t type = r.Byte();
                const uint32_t size = r.VarLen();
                const auto data = r.Bytes(size);
                // A tempo meta event holds 3 big-endian bytes, microseconds per quarter note as in
                // standard MIDI files: 07 A1 20 gives 500000.
                if (type == 0x51) {
                    if (size != 3) throw EInvalidMidiFile();
                    e.Tempo = static_cast<int32_t>((data[0] << 16) | (data[1] << 8) | data[2]);
                }
            } else if (status >= 0xF0) {
                r.Byte();
                e.Kind = TMidiEventKind::SysEx;
                const uint32_t size = r.VarLen();
                const auto data = r.Bytes(size);
                // Only 0xF0 messages are stored, with the 0xF0 that the length-prefixed data omits
                // put back in front; other statuses are skipped over.
                if (status == 0xF0) {
                    TMidiSysEx x;
                    x.Data.reserve(size + 1);
                    x.Data.push_back(0xF0);
                    x.Data.insert(x.Data.end(), data.begin(), data.end());
                    e.SysExIndex = static_cast<int32_t>(sysex.size());
                    sysex.push_back(std::move(x));
                }
            } else {
                uint8_t data1;
                if (status >= 0x80) {
                    r.Byte();
                    track.RunningStatus = status;
                    data1 = r.Byte();
                } else {
                    // A data byte with no earlier status in this track has nothing to run on.
                    if (track.RunningStatus == 0) throw EInvalidMidiFile();
                    status = track.RunningStatus;
                    data1 = r.Byte();
                }
                const int kind = status & 0xF0;
                const uint8_t data2 = (kind == 0xC0 || kind == 0xD0) ? 0 : r.Byte();
                e.Message = status | (static_cast<uint32_t>(data1) << 8) | (static_cast<uint32_t>(data2) << 16);
            }
            if (events.size() >= static_cast<size_t>(kMaxEvents)) throw EInvalidMidiFile();
            if (events.empty() || e.Time > events.back().Time) firstAtLastTime = events.size();
            events.push_back(e);
            // Controller 111 marks the loop; when several appear, the last one merged wins.
            if (e.Kind == TMidiEventKind::Channel && (e.Message & 0xF0) == 0xB0 && ((e.Message >> 8) & 0xFF) == 111) {
                loopTick = e.Time;
                loopIndex = firstAtLastTime;  // the first event at that tick
            }
            if (track.HasBytes()) {
                track.NextTime += r.VarLen();
                queue.emplace(track.NextTime, t);
            }
        }
    } catch (const EInvalidMidiFile&) {
        // A broken track body: the file plays nothing.
        return TParsed{};
    }
    p.NoEvents = events.empty();
    if (!events.empty()) p.EndTick = events.back().Time;
    return p;
}

void TMidiPlayer::LoadFromMemory(std::span<const uint8_t> file, const std::string& name)
{
    // Waiting for the synthesiser and reading the file happen outside the lock the audio thread takes.
    const bool available = synth_->Available();
    TParsed parsed;
    bool readable = true;
    try {
        parsed = Parse(file);
    } catch (const EInvalidMidiFile&) {
        readable = false;
    }
    // The old song is stopped and its state cleared before any error is raised, so a failed load
    // leaves no events and an empty fileName_; an unavailable synthesiser is reported first.
    std::lock_guard<std::mutex> lock(mutex_);
    StopLocked();
    events_.swap(parsed.Events);  // the old lists are freed after the lock is released
    sysex_.swap(parsed.SysEx);
    endTick_ = loopTick_ = 0;
    loopIndex_ = 0;
    fileName_.clear();
    if (!available || !readable) {
        events_.clear();
        sysex_.clear();
        if (!available) throw EMidiError("the MIDI synthesiser cannot play");
        throw EInvalidMidiFile();
    }
    SendAll(121, 0);  // reset all controllers
    if (parsed.NoEvents) throw EInvalidMidiFile();
    division_ = parsed.Division;
    endTick_ = parsed.EndTick;
    loopTick_ = parsed.LoopTick;
    loopIndex_ = parsed.LoopIndex;
    fileName_ = name;
}

void TMidiPlayer::Play()
{
    std::lock_guard<std::mutex> lock(mutex_);
    StopLocked();
    if (events_.empty()) return;
    index_ = 0;
    tickRemainder_ = 0;
    balance_ = 50;
    volume_ = 100;
    tempoPercent_ = 100;
    fadingIn_ = fadingOut_ = false;
    fadeLevel_ = 100;
    fadeBase_ = 100;
    resetSent_ = resetDone_ = pitchBendSent_ = volumesApplied_ = pansApplied_ = false;

    // Without a tempo event the default is 500000; otherwise the first one in the file sets the
    // starting tempo, wherever it lies.
    tempo_ = 500000;
    for (const auto& e : events_) {
        if (e.Tempo >= 0) {
            tempo_ = e.Tempo;
            break;
        }
    }
    RecomputeTempo();

    // Playback starts half a quarter note before the first note, loop mark or system-exclusive event.
    int64_t first = 0;
    for (const auto& e : events_) {
        const bool noteOn = e.Kind == TMidiEventKind::Channel && (e.Message & 0xF0) == 0x90;
        const bool loopMark = e.Kind == TMidiEventKind::Channel && (e.Message & 0xF0) == 0xB0 &&
                              ((e.Message >> 8) & 0xFF) == 111;
        if (noteOn || loopMark || e.Kind == TMidiEventKind::SysEx) {
            first = e.Time;
            break;
        }
    }
    // Half a division before the first such event, taken as a signed 16-bit value and clamped to
    // 0: with division 480, a first note at 0 starts at 0, one at 960 at 720.
    const auto start = static_cast<int16_t>(static_cast<uint16_t>((first - division_ / 2) & 0xFFFF));
    currentTick_ = start < 0 ? 0 : start;

    channelVolume_.fill(100);
    channelPan_.fill(64);
    playing_ = true;
    endedOnce_ = false;
    startTime_ = NowMs();
}

void TMidiPlayer::Stop()
{
    std::lock_guard<std::mutex> lock(mutex_);
    StopLocked();
}

void TMidiPlayer::StopLocked()
{
    // Only a playing song sends controllers 64 and 123 to all 16 channels, so a second Stop sends
    // nothing.
    if (!playing_) return;
    playing_ = false;
    endedOnce_ = false;
    SendAll(64, 0);
    SendAll(123, 0);
}

void TMidiPlayer::SendAll(int controller, int value)
{
    for (int c = 0; c < 16; ++c) Send(Controller(c, controller, value));
}

void TMidiPlayer::SendSysEx(size_t index)
{
    if (index < sysex_.size()) synth_->SystemExclusive(sysex_[index].Data);
}

void TMidiPlayer::UpdateFadeLevel(int64_t now)
{
    if (fadingIn_) {
        // Linear from fadeBase_ over fadeDuration_ ms: fading out from 80 over 2000 ms, 500 ms in
        // gives 80 − 25 = 55. Reaching 0 or 100 ends the fade.
        const int64_t level = fadeBase_ + MulDivRound(now - fadeStart_, 100, fadeDuration_);
        if (level >= 100) {
            fadeLevel_ = 100;
            fadingIn_ = false;
        } else {
            fadeLevel_ = static_cast<int>(std::max<int64_t>(level, 0));
        }
    } else if (fadingOut_) {
        const int64_t level = fadeBase_ - MulDivRound(now - fadeStart_, 100, fadeDuration_);
        if (level <= 0) {
            fadeLevel_ = 0;
            fadingOut_ = false;
        } else {
            fadeLevel_ = static_cast<int>(std::min<int64_t>(level, 100));
        }
    }
}

void TMidiPlayer::ApplyVolumes(int64_t now)
{
    UpdateFadeLevel(now);
    const int volume = volume_.load();
    const int level = fadeLevel_.load();
    for (int c = 0; c < 16; ++c) {
        // Each channel's file volume, scaled by the player volume and then the fade level: 100 at
        // volume 50 and fade 60 gives 50, then 30.
        const int64_t v = MulDivRound(MulDivRound(channelVolume_[static_cast<size_t>(c)], volume, 100), level, 100);
        Send(Controller(c, 7, static_cast<int>(std::clamp<int64_t>(v, 0, 127))));
    }
    lastVolumeTime_ = now;
}

void TMidiPlayer::ApplyPans()
{
    const int balance = balance_.load();
    for (int c = 0; c < 16; ++c)
        Send(Controller(c, 10, std::clamp(channelPan_[static_cast<size_t>(c)] + 2 * balance - 100, 0, 127)));
}

void TMidiPlayer::FadeIn(int ms)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A non-positive length jumps to full level at once; otherwise the fade always starts from 0,
    // not from the current level.
    if (ms <= 0) {
        fadingIn_ = fadingOut_ = false;
        fadeLevel_ = 100;
    } else {
        fadingIn_ = true;
        fadingOut_ = false;
        fadeBase_ = 0;
        fadeLevel_ = 0;
        fadeDuration_ = ms;
        fadeStart_ = NowMs();
    }
    // Before the start-up sequence has applied volumes, the change waits for that step, which uses
    // the new state.
    if (volumesApplied_) ApplyVolumes(NowMs());
}

void TMidiPlayer::FadeOut(int ms)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (ms <= 0) {
        fadingIn_ = fadingOut_ = false;
        fadeLevel_ = 0;
    } else {
        fadingOut_ = true;
        fadingIn_ = false;
        fadeBase_ = fadeLevel_.load();
        fadeDuration_ = ms;
        fadeStart_ = NowMs();
    }
    if (volumesApplied_) ApplyVolumes(NowMs());
}

void TMidiPlayer::SetVolume(int volume)
{
    std::lock_guard<std::mutex> lock(mutex_);
    volume_ = std::clamp(volume, 0, 100);
    if (volumesApplied_) ApplyVolumes(NowMs());
}

void TMidiPlayer::SetBalance(int balance)
{
    std::lock_guard<std::mutex> lock(mutex_);
    balance_ = std::clamp(balance, 0, 100);
    if (pansApplied_) ApplyPans();
}

void TMidiPlayer::SetTempo(int tempo)
{
    std::lock_guard<std::mutex> lock(mutex_);
    tempoPercent_ = std::clamp(tempo, 1, 10000);
    RecomputeTempo();
}

void TMidiPlayer::TimerStep()
{
    if (!playing_) return;
    const int64_t now = NowMs();
    // Start-up: one step a call, each when its time has come.
    if (!resetDone_) {
        if (now >= startTime_ + 50) {
            SendSysEx(0);
            resetSent_ = resetDone_ = true;
            // Rebases the start so later delays count from when the reset was actually sent, as if
            // it had gone out exactly at 50 ms.
            startTime_ = now - 50;
        }
        return;
    }
    if (!pitchBendSent_) {
        if (now >= startTime_ + 100) {
            for (int c = 0; c < 16; ++c) {
                Send(Controller(c, 101, 0));
                Send(Controller(c, 100, 0));
                Send(Controller(c, 6, 2));
                Send(Controller(c, 38, 0));
            }
            pitchBendSent_ = true;
        }
        return;
    }
    if (!volumesApplied_) {
        if (now >= startTime_ + 120) {
            ApplyVolumes(now);
            volumesApplied_ = true;
        }
        return;
    }
    if (!pansApplied_) {
        if (now >= startTime_ + 130) {
            ApplyPans();
            pansApplied_ = true;
        }
        return;
    }
    if (now < startTime_ + 140) return;

    // The clock: exact, the remainder carried (ticks per second = division · 10^6 / scaled tempo).
    const int64_t denominator = scaledTempo_ * kMixRate;
    // Ticks per step are division × kTimerFrames × 10^6 / (scaled tempo × kMixRate), the remainder
    // carried. Division 480 at 500000 gives 960 ticks a second; were a step 10 ms, that is 9.6: 9
    // now, 0.6 carried.
    const int64_t b = int64_t{division_} * kTimerMicroseconds + tickRemainder_;
    const int64_t ticks = b / denominator;
    tickRemainder_ = b - denominator * ticks;
    int64_t tick = currentTick_.load() + ticks;

    if ((fadingIn_ || fadingOut_) && now - lastVolumeTime_ >= 100) ApplyVolumes(now);

    bool wrapped = false;
    for (;;) {
        while (index_ < events_.size() && events_[index_].Time <= tick) {
            const TMidiEvent& e = events_[index_++];
            switch (e.Kind) {
            case TMidiEventKind::Channel: {
                const uint32_t status = e.Message & 0xFF;
                const int channel = static_cast<int>(status & 0x0F);
                const int number = static_cast<int>((e.Message >> 8) & 0xFF);
                const int value = static_cast<int>((e.Message >> 16) & 0xFF);
                // The file's own volume and pan are remembered per channel and sent scaled by
                // player volume and fade, or shifted by balance, so later ApplyVolumes and
                // ApplyPans start from the file's values.
                if ((status & 0xF0) == 0xB0 && number == 7) {
                    channelVolume_[static_cast<size_t>(channel)] = value;
                    Send(Controller(channel, 7, std::min(127, value * volume_.load() / 100 * fadeLevel_.load() / 100)));
                } else if ((status & 0xF0) == 0xB0 && number == 10) {
                    channelPan_[static_cast<size_t>(channel)] = value;
                    Send(Controller(channel, 10, std::clamp(value + 2 * balance_.load() - 100, 0, 127)));
                } else {
                    Send(e.Message);
                }
                break;
            }
            case TMidiEventKind::Meta:
                if (e.Tempo >= 0) {
                    tempo_ = e.Tempo;
                    RecomputeTempo();
                }
                break;
            case TMidiEventKind::SysEx:
                if (e.SysExIndex >= 0) {
                    SendSysEx(static_cast<size_t>(e.SysExIndex));
                    // The tick reached is saved, so the events still due at it are not lost.
                    currentTick_ = tick;
                    return;  // the rest waits for the next call, as after a synchronous send
                }
                break;
            }
        }
        if (index_ < events_.size()) break;
        endedOnce_ = true;
        // A song that does not loop stays at its end: the clock and the fades go on, nothing is sent.
        if (loopTick_ >= endTick_ || wrapped) break;
        index_ = std::min(loopIndex_, events_.size() - 1);
        tick = events_[index_].Time;
        tickRemainder_ = 0;
        wrapped = true;
    }
    currentTick_ = tick;
}

void TMidiPlayer::MixInto(float* mix, int frames) noexcept
{
    // The whole block runs under mutex_, so the main thread's setters wait until it is mixed.
    std::lock_guard<std::mutex> lock(mutex_);
    int done = 0;
    while (done < frames) {
        if (phase_ == 0) TimerStep();
        // Blocks are cut at timer boundaries, so TimerStep runs every kTimerFrames frames whatever
        // the block size: were kTimerFrames 441, phase_ 200 and a block 300, it renders 241,
        // steps, then 59.
        const int n = std::min(frames - done, kTimerFrames - phase_);
        synth_->Render(left_.data(), right_.data(), n);
        float* out = mix + 2 * done;
        for (int k = 0; k < n; ++k) {
            out[2 * k] += left_[static_cast<size_t>(k)];
            out[2 * k + 1] += right_[static_cast<size_t>(k)];
        }
        done += n;
        phase_ = (phase_ + n) % kTimerFrames;
        rendered_.fetch_add(n);
    }
}

}  // namespace lumina
