// The MIDI player judged by the messages it sends and when it sends them (a recording synthesiser).
#include "audio/MidiPlay.h"
#include "support/audio/MidiWriter.h"
#include "support/audio/RecordingSynth.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lumina {
namespace {

using test::MidiFile;
using test::TMidiTrack;
using test::TSentMessage;

// The double product is truncated by the cast: at 44100 Hz, 260 ms gives 11466 frames.
constexpr int64_t FramesOf(double ms) { return static_cast<int64_t>(ms * kMixRate / 1000.0); }

// The synthesiser owns nothing the test reads; both it and the fixture share `log`, so messages
// stay visible after the player takes the synth. `log` is declared before `player` so it is
// initialised first.
class MidiPlayer : public testing::Test {
protected:
    void Load(const std::vector<uint8_t>& file) { player.LoadFromMemory(file, "song.mid"); }
    // Renders `ms` milliseconds through the player in blocks of one video frame.
    void Render(double ms)
    {
        // Whole video-frame blocks, then the remainder. `mix` is sized for one full block, so `n`
        // never exceeds it. The audio is discarded; only the timing of the messages matters.
        int64_t left = FramesOf(ms);
        std::vector<float> mix(static_cast<size_t>(kFramesPerVideoFrame) * 2);
        while (left > 0) {
            const int n = static_cast<int>(std::min<int64_t>(left, kFramesPerVideoFrame));
            player.MixInto(mix.data(), n);
            left -= n;
        }
    }
    std::vector<TSentMessage> NoteOns() const
    {
        std::vector<TSentMessage> r;
        // Velocity-0 note-ons are left out because MIDI treats them as note-offs.
        for (const auto& m : log->Messages)
            if (m.IsNoteOn() && m.Data2() > 0) r.push_back(m);
        return r;
    }
    // One note, then the loop mark at the last tick; played for two seconds (the song lasts one).
    void PlayPastTheEndOfASongThatDoesNotLoop()
    {
        TMidiTrack t;
        // The note ends at tick 480 and controller 111 sits at tick 960. At the default 500000 µs
        // per quarter and 480 ticks per quarter, that is 960 ticks a second, so the song lasts one
        // second.
        t.NoteOn(0, 0, 60, 100).NoteOff(480, 0, 60).Controller(480, 0, 111, 0).End();
        Load(MidiFile(480, {t}));
        player.Play();
        Render(2000);
    }
    // The frame at which the start-up sequence handed over to the song (the pans were applied).
    int64_t PansFrame() const
    {
        // The first pan controller (10) is the last step of the start-up sequence.
        for (const auto& m : log->Messages)
            if (m.IsController(10)) return m.Frame;
        return -1;
    }

    std::shared_ptr<test::TSynthLog> log = std::make_shared<test::TSynthLog>();
    TMidiPlayer player{std::make_unique<test::TRecordingSynth>(log)};
};

TEST_F(MidiPlayer, StartsHalfAQuarterBeforeTheFirstNote)
{
    TMidiTrack t;
    // The program change is at tick 0 and the note at tick 960.
    t.Program(0, 0, 5).NoteOn(960, 0, 60, 100).NoteOff(480, 0, 60).End();
    Load(MidiFile(480, {t}));
    player.Play();
    // Play starts 240 ticks (half of a 480-tick quarter) before the first note: 960 − 240 = 720.
    EXPECT_EQ(player.CurrentTick(), 720);
    Render(1000);
    const auto notes = NoteOns();
    ASSERT_EQ(notes.size(), 1u);
    // 240 ticks at 960 ticks a second after the song starts (10 ms after the pans).
    EXPECT_NEAR(notes[0].Frame - PansFrame(), FramesOf(260), 2 * TMidiPlayer::kTimerFrames);
}

TEST_F(MidiPlayer, StartUpSequenceComesFirstAndInOrder)
{
    TMidiTrack t;
    t.NoteOn(0, 0, 60, 100).End(480);
    Load(MidiFile(480, {t}));
    // Loading alone sends reset-all-controllers (121), one per channel, before any Play.
    ASSERT_EQ(log->Messages.size(), 16u);  // reset all controllers on loading
    // A short message is packed with the status in the low byte and the controller number in the
    // second byte.
    for (int c = 0; c < 16; ++c) EXPECT_EQ(log->Messages[static_cast<size_t>(c)].Message, (0xB0u | c) | (121u << 8));
    log->Messages.clear();
    player.Play();
    Render(200);
    const auto& m = log->Messages;
    // One SysEx, then four RPN messages for each of 16 channels, then 16 volumes and 16 pans.
    ASSERT_GE(m.size(), 1u + 64 + 16 + 16);
    EXPECT_EQ(m[0].SysEx, (std::vector<uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
    EXPECT_NEAR(m[0].Frame, FramesOf(50), TMidiPlayer::kTimerFrames);
    // Pitch-bend range 2 semitones on every channel, 50 ms after the reset.
    EXPECT_TRUE(m[1].IsController(101) && m[2].IsController(100) && m[3].IsController(6) && m[4].IsController(38));
    EXPECT_EQ(m[3].Data2(), 2);
    EXPECT_NEAR(m[1].Frame - m[0].Frame, FramesOf(50), TMidiPlayer::kTimerFrames);
    // The RPN block fills indices 1 to 64, so the volumes start at 65, 70 ms after the reset. The
    // pans follow at 81 (65 + 16), and the first song event at 97 (81 + 16).
    EXPECT_TRUE(m[65].IsController(7));
    EXPECT_NEAR(m[65].Frame - m[0].Frame, FramesOf(70), TMidiPlayer::kTimerFrames);
    EXPECT_TRUE(m[81].IsController(10));
    EXPECT_NEAR(m[81].Frame - m[0].Frame, FramesOf(80), TMidiPlayer::kTimerFrames);
    EXPECT_TRUE(m[97].IsNoteOn());
    EXPECT_GT(m[97].Frame, m[81].Frame);
}

TEST_F(MidiPlayer, WithoutLoopMarkTheSongLoopsToItsFirstEvent)
{
    TMidiTrack t;
    // Two notes of 480 ticks each make a 960-tick song with no loop mark.
    t.NoteOn(0, 0, 60, 100).NoteOff(480, 0, 60).NoteOn(0, 0, 62, 100).NoteOff(480, 0, 62).End();
    Load(MidiFile(480, {t}));
    player.Play();
    Render(900);  // the song lasts 960 ticks: one second after the start-up
    EXPECT_FALSE(player.EndedOnce());
    // 2500 ms in all is well past the one-second song plus start-up.
    Render(1600);
    EXPECT_TRUE(player.EndedOnce());
    EXPECT_TRUE(player.Playing());
    std::vector<int> keys;
    for (const auto& n : NoteOns()) keys.push_back(n.Data1());
    ASSERT_GE(keys.size(), 3u);
    // After 62 the song restarts at its first event, so 60 comes again.
    EXPECT_EQ((std::vector<int>{keys[0], keys[1], keys[2]}), (std::vector<int>{60, 62, 60}));
}

TEST_F(MidiPlayer, LoopMarkInTheMiddleRepeatsFromThere)
{
    TMidiTrack t;
    // The loop mark (controller 111) sits at tick 480, between the two notes.
    t.NoteOn(0, 0, 60, 100).NoteOff(480, 0, 60).Controller(0, 0, 111, 0).NoteOn(0, 0, 62, 100).NoteOff(480, 0, 62).End();
    Load(MidiFile(480, {t}));
    EXPECT_EQ(player.LoopTick(), 480);
    player.Play();
    Render(3500);
    std::vector<int> keys;
    for (const auto& n : NoteOns()) keys.push_back(n.Data1());
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(keys[0], 60);
    // Only the section after the mark repeats, so every note after the first is 62.
    EXPECT_TRUE(std::all_of(keys.begin() + 1, keys.end(), [](int k) { return k == 62; }));
}

TEST_F(MidiPlayer, LoopMarkAtTheLastTickEndsOnceAndStaysSilent)
{
    PlayPastTheEndOfASongThatDoesNotLoop();
    EXPECT_TRUE(player.EndedOnce());
    EXPECT_TRUE(player.Playing());
    // Once a song whose mark is at its last tick has ended, it sends nothing more, not even a
    // repeat of the mark.
    const size_t sent = log->Messages.size();
    Render(2000);
    EXPECT_EQ(log->Messages.size(), sent);
    EXPECT_EQ(NoteOns().size(), 1u);
}

TEST_F(MidiPlayer, AfterASongEndsWithoutLoopingItsClockAndFadesGoOn)
{
    PlayPastTheEndOfASongThatDoesNotLoop();
    ASSERT_TRUE(player.EndedOnce());
    // 960 ticks a second: the position keeps counting past the song's end.
    const int64_t tick = player.CurrentTick();
    EXPECT_GT(tick, player.EndTick());
    Render(1000);
    // One more second should add about 960 ticks at the default tempo.
    EXPECT_NEAR(player.CurrentTick() - tick, 960, 10);

    log->Messages.clear();
    player.FadeOut(500);
    Render(800);
    EXPECT_EQ(player.FadeLevel(), 0);
    std::vector<int> volumes;
    for (const auto& m : log->Messages) {
        EXPECT_TRUE(m.IsController(7));  // the fade's volumes only, no song events
        if (m.IsController(7) && (m.Status() & 0x0F) == 0) volumes.push_back(m.Data2());
    }
    ASSERT_GE(volumes.size(), 4u);
    EXPECT_EQ(volumes.back(), 0);
    // Reverse iterators turn is_sorted into a check that the channel-0 volumes never rise.
    EXPECT_TRUE(std::is_sorted(volumes.rbegin(), volumes.rend()));
}

// Frames from the start of the song to note A, and from A to B; a tempo change sits at A.
std::pair<int64_t, int64_t> NoteIntervals(int tempoPercent)
{
    auto log = std::make_shared<test::TSynthLog>();
    // A local player, separate from the fixture, so each tempo runs from a fresh state.
    TMidiPlayer player(std::make_unique<test::TRecordingSynth>(log));
    TMidiTrack t;
    // Note A is at tick 480 at 960 ticks a second; the tempo then halves to 250000 µs, and note B
    // is 480 ticks later at 1920 ticks a second. Play starts at tick 240, so A comes 250 ms after
    // the start-up.
    t.Tempo(0, 500000).NoteOn(480, 0, 60, 100).Tempo(0, 250000).NoteOn(480, 0, 62, 100).End(480);
    player.LoadFromMemory(MidiFile(480, {t}), "tempo.mid");
    player.Play();
    // The tempo percentage is applied after Play and must carry across the song's own tempo
    // change.
    player.SetTempo(tempoPercent);
    std::vector<float> mix(2 * 64);
    // Three seconds are mixed in 64-frame blocks, finer than a video frame, which allows the
    // 128-frame tolerance.
    for (int i = 0; i < 44100 * 3 / 64; ++i) player.MixInto(mix.data(), 64);
    int64_t pans = -1, a = -1, b = -1;
    for (const auto& m : log->Messages) {
        if (pans < 0 && m.IsController(10)) pans = m.Frame;
        if (m.IsNoteOn() && m.Data1() == 60 && a < 0) a = m.Frame;
        if (m.IsNoteOn() && m.Data1() == 62 && b < 0) b = m.Frame;
    }
    return {a - pans, b - a};
}

TEST(MidiTempo, HalfTempoHalvesTheTickRateAcrossTempoChanges)
{
    const auto normal = NoteIntervals(100);
    const auto half = NoteIntervals(50);
    // 240 ticks at 960 per second, then 480 ticks at 1920 per second.
    EXPECT_NEAR(normal.first, FramesOf(10 + 250), 128);
    EXPECT_NEAR(normal.second, FramesOf(250), 128);
    EXPECT_NEAR(half.first, FramesOf(10 + 500), 128);
    EXPECT_NEAR(half.second, FramesOf(500), 128);
}

TEST(MidiTempo, ScaledTempo)
{
    // The scaled tempo is tempo × 100 / percent: 500000 at 50 % gives 1000000, and at 200 % gives
    // 250000.
    EXPECT_EQ(TMidiPlayer::ComputeScaledTempo(500000, 100), 500000);
    EXPECT_EQ(TMidiPlayer::ComputeScaledTempo(500000, 50), 1000000);
    EXPECT_EQ(TMidiPlayer::ComputeScaledTempo(500000, 200), 250000);
    EXPECT_EQ(TMidiPlayer::ComputeScaledTempo(0, 100), 1);  // a tempo event of 0 must not divide by zero
    // Beyond 128 · 65535 the quotient is taken in steps of 1024.
    EXPECT_EQ(TMidiPlayer::ComputeScaledTempo(16777215, 1), 1677721500 / 1024 * 1024);
}

TEST_F(MidiPlayer, TempoZeroInTheSongKeepsPlaying)
{
    TMidiTrack t;
    t.Tempo(0, 0).NoteOn(0, 0, 60, 100).NoteOff(480, 0, 60).End();
    Load(MidiFile(480, {t}));
    player.Play();
    Render(500);
    EXPECT_TRUE(player.Playing());
    // The song's tempo of 0 becomes 1 once scaled, and playback goes on.
    EXPECT_EQ(player.ScaledTempo(), 1);
}

TEST_F(MidiPlayer, SongVolumeIsScaledByTheMasterVolume)
{
    TMidiTrack t;
    t.Controller(0, 0, 7, 127).NoteOn(0, 0, 60, 100).End(480);
    Load(MidiFile(480, {t}));
    player.Play();
    player.SetVolume(50);
    Render(400);
    std::vector<int> volumes;
    for (const auto& m : log->Messages)
        if (m.IsController(7) && (m.Status() & 0x0F) == 0) volumes.push_back(m.Data2());
    ASSERT_EQ(volumes.size(), 2u);
    // Channel volumes are scaled as value × master / 100, truncated: 127 × 50 / 100 = 63.5, giving
    // 63.
    EXPECT_EQ(volumes[0], 50);  // start-up: channel volume 100 at master 50
    EXPECT_EQ(volumes[1], 63);  // the song's 127 at master 50
}

TEST_F(MidiPlayer, BalanceZeroLowersEveryPanBy100)
{
    TMidiTrack t;
    t.Controller(0, 0, 10, 64).Controller(0, 1, 10, 127).NoteOn(0, 0, 60, 100).End(480);
    Load(MidiFile(480, {t}));
    player.Play();
    player.SetBalance(0);
    Render(400);
    std::vector<std::pair<int, int>> pans;
    for (const auto& m : log->Messages)
        if (m.IsController(10) && (m.Status() & 0x0F) <= 1) pans.emplace_back(m.Status() & 0x0F, m.Data2());
    // Start-up (64 − 100 clamped to 0 on both channels), then the song's own pans.
    EXPECT_EQ(pans, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 0}, {1, 27}}));
}

TEST_F(MidiPlayer, RunningStatusSurvivesAMetaEvent)
{
    TMidiTrack t;
    // The last event depends on the note-on status set before the meta event, which must not clear
    // it.
    t.NoteOn(0, 0, 0x3C, 0x40).Meta(0, 0x01, {'a', 'b', 'c'}).Event(0, {0x90, 0x3E, 0x40}, true).End(480);
    Load(MidiFile(480, {t}));
    player.Play();
    Render(400);
    const auto notes = NoteOns();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].Data1(), 0x3C);
    EXPECT_EQ(notes[1].Data1(), 0x3E);
}

TEST_F(MidiPlayer, SysExKeepsItsPlaceAmongTheEvents)
{
    TMidiTrack t;
    t.NoteOn(0, 0, 60, 100).SysEx(0, {0x41, 0x10, 0xF7}).NoteOn(0, 0, 62, 100).End(480);
    Load(MidiFile(480, {t}));
    player.Play();
    Render(400);
    // A SysEx is logged with Message 0 and F0 in front of its three bytes, giving four bytes in
    // all.
    std::vector<std::string> order;
    for (const auto& m : log->Messages) {
        if (m.IsNoteOn()) order.push_back(std::to_string(m.Data1()));
        else if (m.Message == 0 && m.SysEx.size() == 4) order.push_back("sysex");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"60", "sysex", "62"}));
}

TEST_F(MidiPlayer, FadeOutLowersTheVolumesInStepsToZero)
{
    TMidiTrack t;
    // The song lasts 16 quarters, so the fade runs while the song is still playing.
    t.NoteOn(0, 0, 60, 100).End(480 * 16);
    Load(MidiFile(480, {t}));
    player.Play();
    Render(300);
    log->Messages.clear();
    player.FadeOut(1000);
    Render(1300);
    std::vector<TSentMessage> volumes;
    for (const auto& m : log->Messages)
        if (m.IsController(7) && (m.Status() & 0x0F) == 0) volumes.push_back(m);
    ASSERT_GE(volumes.size(), 8u);
    EXPECT_EQ(volumes.back().Data2(), 0);
    for (size_t i = 1; i < volumes.size(); ++i) {
        EXPECT_LE(volumes[i].Data2(), volumes[i - 1].Data2());
        // Volume steps come at least 100 ms apart, less one timer tick of jitter, so a 1000 ms
        // fade gives eight or more steps.
        EXPECT_GE(volumes[i].Frame - volumes[i - 1].Frame, FramesOf(100) - TMidiPlayer::kTimerFrames);
    }
    EXPECT_EQ(player.FadeLevel(), 0);
    EXPECT_TRUE(player.Playing());  // faded out, still playing
}

TEST_F(MidiPlayer, StopSilencesEveryChannel)
{
    TMidiTrack t;
    t.NoteOn(0, 0, 60, 100).End(480 * 8);
    Load(MidiFile(480, {t}));
    player.Play();
    Render(300);
    log->Messages.clear();
    player.Stop();
    EXPECT_FALSE(player.Playing());
    // Stop sends controller 64 on each of the 16 channels, then controller 123 on each, and
    // nothing else.
    ASSERT_EQ(log->Messages.size(), 32u);
    for (int c = 0; c < 16; ++c) {
        EXPECT_TRUE(log->Messages[static_cast<size_t>(c)].IsController(64));
        EXPECT_TRUE(log->Messages[static_cast<size_t>(16 + c)].IsController(123));
    }
    const size_t after = log->Messages.size();
    Render(300);
    // Once stopped, further rendering sends nothing.
    EXPECT_EQ(log->Messages.size(), after);
}

// Only the low byte of the header length and of the track count is written, with format 1 and the
// division big-endian.
std::vector<uint8_t> Header(uint32_t length, int tracks, int division)
{
    return {'M', 'T', 'h', 'd', 0, 0, 0, static_cast<uint8_t>(length), 0, 1, 0, static_cast<uint8_t>(tracks),
            static_cast<uint8_t>(division >> 8), static_cast<uint8_t>(division)};
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(MidiFileErrors, ReportedAsInvalidMidiFile)
{
    TMidiTrack ok;
    ok.NoteOn(0, 0, 60, 100).End(480);
    const std::vector<uint8_t> track = {'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0};
    const struct {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"empty", {}},
        {"short header", {'M', 'T', 'h', 'd', 0, 0, 0, 6}},
        {"not MThd", Concat({'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 1, 0, 1, 1, 0xE0}, track)},
        {"header length 7", Concat(Header(7, 1, 480), track)},
        {"time-code division", Concat(Header(6, 1, 0xE728), track)},
        {"division 0", Concat(Header(6, 1, 0), track)},
        {"track of length 0", Concat(Header(6, 1, 480), {'M', 'T', 'r', 'k', 0, 0, 0, 0})},
        {"missing track", Concat(Header(6, 2, 480), track)},
        {"track beyond the file", Concat(Header(6, 1, 480), {'M', 'T', 'r', 'k', 0x7F, 0xFF, 0xFF, 0xFF, 0})},
        {"wrong track id", Concat(Header(6, 1, 480), {'M', 'T', 'r', 'x', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0})},
        {"no tracks", Header(6, 0, 480)},
        {"delta longer than four bytes", Concat(Header(6, 1, 480), {'M', 'T', 'r', 'k', 0, 0, 0, 5, 0x81, 0x81, 0x81, 0x81, 0x01})},
    };
    // Each malformed file must throw EInvalidMidiFile and leave no events loaded; a fresh player
    // per case keeps the cases independent.
    for (const auto& c : cases) {
        auto log = std::make_shared<test::TSynthLog>();
        TMidiPlayer player(std::make_unique<test::TRecordingSynth>(log));
        EXPECT_THROW(player.LoadFromMemory(c.file, "x.mid"), EInvalidMidiFile) << c.name;
        EXPECT_EQ(player.EventCount(), 0u) << c.name;
    }
}

TEST(MidiFileErrors, BrokenTrackBodyPlaysNothing)
{
    const struct {
        const char* name;
        TMidiTrack track;
    } cases[] = {
        {"data byte without running status", TMidiTrack().Raw({0x00, 0x3C, 0x40})},
        {"tempo of two bytes", TMidiTrack().Meta(0, 0x51, {0x07, 0xA1})},
        {"meta longer than the track", TMidiTrack().Raw({0x00, 0xFF, 0x01, 0x7F, 'a'})},
        {"sysex longer than the track", TMidiTrack().Raw({0x00, 0xF0, 0x8F, 0xFF, 0xFF, 0x7F, 0x01})},
        {"note cut short", TMidiTrack().Raw({0x00, 0x90, 0x3C})},
    };
    for (const auto& c : cases) {
        auto log = std::make_shared<test::TSynthLog>();
        TMidiPlayer player(std::make_unique<test::TRecordingSynth>(log));
        // Faults inside a track body do not throw; they leave zero events, so Play does not start.
        EXPECT_NO_THROW(player.LoadFromMemory(MidiFile(480, {c.track}), "x.mid")) << c.name;
        EXPECT_EQ(player.EventCount(), 0u) << c.name;
        player.Play();
        EXPECT_FALSE(player.Playing()) << c.name;
    }
}

TEST(MidiFileErrors, MoreThanTheEventLimitPlaysNothing)
{
    TMidiTrack t;
    t.NoteOn(0, 0, 60, 100);
    // The first note-on plus kMaxEvents − 1 more reaches the limit exactly.
    for (int i = 0; i < TMidiPlayer::kMaxEvents - 1; ++i) t.Event(1, {0x90, 60, 100}, true);
    auto log = std::make_shared<test::TSynthLog>();
    TMidiPlayer player(std::make_unique<test::TRecordingSynth>(log));
    player.LoadFromMemory(MidiFile(480, {t}), "full.mid");
    EXPECT_EQ(player.EventCount(), static_cast<size_t>(TMidiPlayer::kMaxEvents));
    t.Event(1, {0x90, 60, 100}, true);
    player.LoadFromMemory(MidiFile(480, {t}), "over.mid");
    // One event over the limit loads nothing at all, and the reload also drops the previous song's
    // events.
    EXPECT_EQ(player.EventCount(), 0u);
}

}  // namespace
}  // namespace lumina
