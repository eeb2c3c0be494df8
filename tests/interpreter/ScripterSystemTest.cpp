// Commands for the game's system settings and audio: vehicle graphics, system music, sounds, graphic and
// transitions by slot, teleport destinations, the escape point, the permissions, music, memorised music,
// sound effects and movies.
#include "ScripterFixture.h"

#include "audio/AudioHarmony.h"
#include "audio/Harmony.h"
#include "audio/WavePlayer.h"
#include "data/DataBaseObj.h"
#include "graphics/DuvizaMovie.h"
#include "platform/Process.h"
#include "state/LGD_Teleport.h"
#include "support/audio/WavWriter.h"
#include "support/system/SystemGraphicBuilder.h"

#include <functional>
#include <string>

namespace lumina {
namespace {

using namespace test;

class ScripterSystemTest : public ScripterTest {
protected:
    ScripterSystemTest()
    {
        // LcfSystem points at this fixture's database only while the fixture lives, because the
        // destructor sets it back to nullptr.
        LcfSystem = &database.System();
        TLcfSystem& db = database.System();
        // These names and transition 3 are the database values that the first test writes back to
        // clear a slot: Lost in music slot 6, Pling in sound slot 11 and 3 in transition slot 0.
        db.BattleMusic.FileName = "Fight";
        db.GameOverMusic.FileName = "Lost";
        db.ItemSound.FileName = "Pling";
        db.TeleportEraseTransition = 3;
    }
    ~ScripterSystemTest() override { LcfSystem = nullptr; }

    // Runs one line of `code` with `args` and `text` in a map event.
    void Line(int32_t code, std::initializer_list<int32_t> args, std::string_view text = {})
    {
        // Clearing the map and the world's events first makes each command run alone in a fresh
        // event. The assertion then requires that one-line event to have finished inside RunEvent.
        map.Clear();
        world.Events.clear();
        RunEvent(TScriptWriter().Add(code, args, text));
        ASSERT_FALSE(map.IsRunning());
    }

    // The override slots that hold something: music, sound and transition, by slot number.
    std::vector<int> MusicSet() const
    {
        // A music slot counts as set when its file name is non-empty. An empty name leaves
        // GetMusic returning the database's entry, as the check of Lost after clearing shows.
        std::vector<int> set;
        for (int i = 0; i < kMusicSlots; ++i)
            if (!GameSystem->MusicOverrides[static_cast<size_t>(i)].FileName.empty()) set.push_back(i);
        return set;
    }
    std::vector<int> SoundsSet() const
    {
        std::vector<int> set;
        for (int i = 0; i < kSoundSlots; ++i)
            if (!GameSystem->SoundOverrides[static_cast<size_t>(i)].FileName.empty()) set.push_back(i);
        return set;
    }
    std::vector<int> TransitionsSet() const
    {
        std::vector<int> set;
        // Transition slots mark "not overridden" with kDatabaseTransition rather than with an
        // empty name.
        for (int i = 0; i < kTransitionSlots; ++i)
            if (GameSystem->TransitionOverrides[static_cast<size_t>(i)] != kDatabaseTransition) set.push_back(i);
        return set;
    }
};

TEST_F(ScripterSystemTest, SystemMusicSoundsAndTransitionsGoToTheirSlotAndNoOther)
{
    // Each case runs one command on a cleared system and lists which slots of each kind hold an
    // override afterwards. An out-of-range slot (7 for music, 12 for sounds, 6 for transitions, or
    // -1) must leave all three lists empty.
    struct TCase {
        int32_t Code;
        int32_t Slot;
        std::vector<int> Music, Sounds, Transitions;  // the override slots set afterwards
    };
    const TCase cases[] = {
        {10660, 0, {msBattle}, {}, {}},
        {10660, 3, {msVehicle1}, {}, {}},
        {10660, 6, {msGameOver}, {}, {}},
        {10660, 7, {}, {}, {}},  // the title music cannot be changed
        {10660, -1, {}, {}, {}},
        {10670, 0, {}, {ssCursor}, {}},
        {10670, 11, {}, {ssItem}, {}},
        {10670, 12, {}, {}, {}},
        {10670, -1, {}, {}, {}},
        {10690, 0, {}, {}, {tsTeleportErase}},
        {10690, 5, {}, {}, {tsBattleEndShow}},
        {10690, 6, {}, {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Code << " slot " << c.Slot);
        // Clearing between cases keeps one case's override out of the next case's sets.
        GameSystem->Clear();
        // The music arguments are slot, fade-in, volume, tempo and balance, in the order the check
        // after the loop reads them back.
        if (c.Code == 10660) Line(10660, {c.Slot, 500, 80, 110, 40}, "Theme");
        if (c.Code == 10670) Line(10670, {c.Slot, 70, 120, 30}, "Chime");
        // The transition arguments are slot and transition number. Here the number is 7, which
        // differs from the database's 3, so slot 0 counts as set.
        if (c.Code == 10690) Line(10690, {c.Slot, 7});
        EXPECT_EQ(MusicSet(), c.Music);
        EXPECT_EQ(SoundsSet(), c.Sounds);
        EXPECT_EQ(TransitionsSet(), c.Transitions);
    }

    // Every field arrives; a value equal to the database's clears the slot again.
    GameSystem->Clear();
    Line(10660, {6, 500, 80, 110, 40}, "Theme");
    const TLcfMusic& lost = GameSystem->GetMusic(msGameOver);
    EXPECT_EQ(lost.FileName, "Theme");
    EXPECT_EQ(std::vector<int32_t>({lost.FadeInTime, lost.Volume, lost.Tempo, lost.Balance}),
              std::vector<int32_t>({500, 80, 110, 40}));
    // The test expects Lost with fade-in 0, volume 100, tempo 100 and balance 50 to equal the
    // database's game-over music. The override is therefore dropped, and GetMusic falls back to
    // the database's entry.
    Line(10660, {6, 0, 100, 100, 50}, "Lost");
    EXPECT_EQ(MusicSet(), std::vector<int>{});
    EXPECT_EQ(GameSystem->GetMusic(msGameOver).FileName, "Lost");
    Line(10670, {11, 70, 120, 30}, "Chime");
    const TLcfSound& item = GameSystem->GetSound(ssItem);
    EXPECT_EQ(std::vector<int32_t>({item.Volume, item.Tempo, item.Balance}), std::vector<int32_t>({70, 120, 30}));
    Line(10670, {11, 100, 100, 50}, "Pling");
    EXPECT_EQ(SoundsSet(), std::vector<int>{});
    Line(10690, {0, 7});
    EXPECT_EQ(GameSystem->GetTransition(tsTeleportErase), 7);
    // Writing 3, the fixture's database transition, back into slot 0 removes the override set just
    // before.
    Line(10690, {0, 3});
    EXPECT_EQ(TransitionsSet(), std::vector<int>{});
    // A number the saved byte cannot hold changes nothing.
    Line(10690, {1, 300});
    Line(10690, {1, -1});
    EXPECT_EQ(TransitionsSet(), std::vector<int>{});
}

TEST_F(ScripterSystemTest, VehicleGraphicsGoToVehiclesOneToThree)
{
    // Vehicle index 0 is recorded as vehicle 1 and index 2 as vehicle 3. Indexes 3 and -1 record
    // nothing, so only two entries remain.
    Line(10650, {0, 2}, "Boat");
    Line(10650, {2, 5}, "Zeppelin");
    Line(10650, {3, 1}, "Nothing");
    Line(10650, {-1, 1}, "Nothing");
    using V = TTestScripterWorld::TVehicleGraphic;
    // Each recorded entry holds the vehicle number, the name and the command's second argument.
    EXPECT_EQ(world.VehicleGraphics, (std::vector<V>{{1, "Boat", 2}, {3, "Zeppelin", 5}}));
}

TEST_F(ScripterSystemTest, TheSystemGraphicIsOverriddenAndClearedWithTheDatabasesValues)
{
    // Both picture sets are written so that either name can load. Because the database names Blue,
    // giving Blue back clears SystemOverrideName.
    database.System().SystemName = "Blue";
    WriteSystemPictures(folders.Game().Path(), "Blue", "");
    WriteSystemPictures(folders.Game().Path(), "Night", "");
    // The two arguments set the wallpaper and font overrides. The test expects wallpaper 1 to give
    // a tiled background and 0 a non-tiled one.
    Line(10680, {1, 1}, "Night");
    EXPECT_EQ(GameSystem->SystemOverrideName, "Night");
    EXPECT_EQ(GameSystem->WallpaperOverride, 1);
    EXPECT_EQ(GameSystem->FontOverride, 1);
    EXPECT_TRUE(GameSystem->SystemGraphic->TiledBackground);
    Line(10680, {0, 0}, "Blue");
    EXPECT_TRUE(GameSystem->SystemOverrideName.empty());
    EXPECT_FALSE(GameSystem->SystemGraphic->TiledBackground);
}

TEST_F(ScripterSystemTest, TeleportDestinationsTheEscapePointAndPermissions)
{
    TLcfgTeleport& list = *TeleportList;
    // Count includes the escape entry, so a count of 2 means one destination for map 5. The second
    // call replaced the first rather than adding another.
    Line(11810, {0, 5, 3, 4, 1, 9});
    Line(11810, {0, 5, 6, 7, 0, 0});
    ASSERT_EQ(list.Count(), 2);
    const TLcfgTeleportItem& five = *list.EntryById(5);
    EXPECT_EQ(std::vector<int32_t>({five.MapId, five.X, five.Y, five.SwitchOnArrival, five.SwitchId}),
              std::vector<int32_t>({5, 6, 7, 0, 0}));
    // Map 0 is the escape point's entry: neither set nor removed.
    Line(11810, {0, 0, 1, 1, 0, 0});
    // Argument 1 removes a destination by map id. Removing map 0 leaves the escape entry in place.
    Line(11810, {1, 0});
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.EscapeEntry().MapId, 0);
    Line(11810, {1, 5});
    EXPECT_EQ(list.Count(), 1);
    // After map 5 is removed, only the escape entry is left, and its ID stays 0.
    EXPECT_EQ(list.EscapeEntry().ID, 0);

    // The arguments fill the escape entry with map, x, y, the arrival-switch flag and the switch
    // id, in that order.
    Line(11830, {4, 10, 11, 1, 12});
    const TLcfgTeleportItem& escape = list.EscapeEntry();
    EXPECT_EQ(std::vector<int32_t>({escape.MapId, escape.X, escape.Y, escape.SwitchOnArrival, escape.SwitchId}),
              std::vector<int32_t>({4, 10, 11, 1, 12}));

    // Flag is a pointer to a bool member of TLcfgSystem, so one loop can read every permission
    // through GameSystem->*Flag.
    struct TCase {
        int32_t Code;
        bool TLcfgSystem::*Flag;
    };
    const TCase permissions[] = {{11820, &TLcfgSystem::TeleportAllowed},
                                 {11840, &TLcfgSystem::EscapeAllowed},
                                 {11930, &TLcfgSystem::SaveAllowed},
                                 {11960, &TLcfgSystem::MenuAllowed}};
    for (const TCase& c : permissions) {
        SCOPED_TRACE(c.Code);
        Line(c.Code, {0});
        // Only this command's flag may be false. Every other flag is still true because each pass
        // sets its own flag back with argument 1 before the next pass.
        for (const TCase& other : permissions) EXPECT_EQ(GameSystem->*other.Flag, other.Code != c.Code);
        Line(c.Code, {1});
        EXPECT_TRUE(GameSystem->*c.Flag);
    }
}

TEST_F(ScripterSystemTest, MoviePlaysAtItsRectangleFromConstantsOrVariables)
{
    // Variables 5 and 6 hold -20 and 300, so the played coordinates show how the source argument
    // was read. Source 0 plays at 5, 6 as constants, while sources 1 and 2 read the variables and
    // play at -20, 300.
    GameSystem->SetVariable(5, -20);
    GameSystem->SetVariable(6, 300);
    struct TCase {
        int32_t Source;
        const char* Played;
    } cases[] = {
        {0, "movie Intro 5 6 64 48"},
        {1, "movie Intro -20 300 64 48"},
        {2, "movie Intro -20 300 64 48"},
    };
    for (const TCase& c : cases) {
        world.Calls.clear();
        Line(11560, {c.Source, 5, 6, 64, 48}, "Intro");
        EXPECT_EQ(world.Calls, std::vector<std::string>{c.Played}) << c.Source;
    }
}

// Music and sounds through a headless audio output.
class ScripterAudioTest : public ScripterTest {
protected:
    // Two three-second mono tones at 22050 Hz, 16 bit, are written as music (Town at 440 Hz, Cave
    // at 550 Hz), and two one-second tones as sounds.
    ScripterAudioTest()
    {
        for (const char* name : {"Town", "Cave"})
            WriteBytes(folders.Game().File(std::string("Music/") + name + ".wav"),
                       PcmWave(1, 22050, 16, Sine(name[0] == 'T' ? 440 : 550, 22050, 3.0)));
        for (const char* name : {"Tick", "Tock"})
            WriteBytes(folders.Game().File(std::string("Sound/") + name + ".wav"),
                       PcmWave(1, 22050, 16, Sine(880, 22050, 1.0)));
        // Harmony is started only after the files exist, and the destructor terminates it.
        HarmonyInit();
        HarmonyInitWave();
    }
    ~ScripterAudioTest() override { HarmonyTerm(); }

    void Run(const TScriptWriter& script)
    {
        map.Clear();
        world.Events.clear();
        RunEvent(script);
        ASSERT_FALSE(map.IsRunning());
    }
    void Frames(int n)
    {
        // Each FrameWaited advances the audio by one frame, which is how the tests move the music
        // position forward.
        for (int i = 0; i < n; ++i) harmony.FrameWaited();
    }
    // Sound buffers playing (one per file).
    int SoundsPlaying()
    {
        int playing = 0;
        // The count covers the fixed kSoundBuffers slots, adding one for each buffer whose
        // Playing() is true.
        for (int i = 0; i < TWavePlayer::kSoundBuffers; ++i) playing += harmony.Audio->Wave()->SoundBuffer(i).Playing();
        return playing;
    }

    // Whether a sound buffer of the wave player holds the sound file `name` loaded.
    bool SoundHeld(const std::string& name)
    {
        TWavePlayer* wave = harmony.Audio->Wave();
        // While the movie runs, the wave player is released and this returns false.
        if (!wave) return false;
        for (int i = 0; i < wave->SoundBufferCount(); ++i) {
            TWaveBuffer& buffer = wave->SoundBuffer(i);
            // A buffer matches by the full path from SoundFilePath, not by the bare name.
            if (buffer.Loaded() && buffer.FileName() == SoundFilePath(name)) return true;
        }
        return false;
    }

    THarmony harmony{THarmonySettings{false, "", ""}};
};

TEST_F(ScripterAudioTest, MusicIsPlayedFadedMemorisedAndPlayedAgainWithoutARestart)
{
    // Town plays with fade-in 0 and volume 90. The second command memorises the current music, so
    // MemorizedMusic names Town.
    Run(TScriptWriter().Add(11510, {0, 90, 100, 50}, "Town").Add(11530));
    ASSERT_TRUE(HarmonyIsMusicPlaying());
    EXPECT_EQ(GameSystem->CurrentMusic.Volume, 90);
    EXPECT_EQ(GameSystem->MemorizedMusic.FileName, "Town");
    Frames(90);  // positions in whole seconds
    const int position = HarmonyMusicPosition();
    ASSERT_GT(position, 0);

    // The memorised music while it still plays: it runs on, with fade-in 0.
    GameSystem->MemorizedMusic.FadeInTime = 700;
    // Town is still playing, so playing the memorised music lets it run on without its position
    // going back. The fade-in is forced to 0 in both the memorised and the current record.
    Run(TScriptWriter().Add(11540));
    EXPECT_GE(HarmonyMusicPosition(), position);
    EXPECT_EQ(GameSystem->MemorizedMusic.FadeInTime, 0);
    EXPECT_EQ(GameSystem->CurrentMusic.FadeInTime, 0);

    // Another music, then back to the memorised one: from its start.
    Run(TScriptWriter().Add(11510, {0, 100, 100, 50}, "Cave"));
    EXPECT_EQ(GameSystem->CurrentMusic.FileName, "Cave");
    EXPECT_EQ(GameSystem->MemorizedMusic.FileName, "Town");
    Frames(10);
    Run(TScriptWriter().Add(11540));
    EXPECT_EQ(GameSystem->CurrentMusic.FileName, "Town");
    // Changing to Cave and back restarts Town, so its position falls below the one recorded
    // earlier.
    EXPECT_LT(HarmonyMusicPosition(), position);

    // After a fade-out the same music starts over.
    Frames(90);
    // Fading out with time 0 marks MusicStopped. Playing the memorised music afterwards clears
    // that flag and starts from the beginning.
    Run(TScriptWriter().Add(11520, {0}));
    EXPECT_TRUE(GameSystem->MusicStopped);
    const int faded = HarmonyMusicPosition();
    Run(TScriptWriter().Add(11540));
    EXPECT_FALSE(GameSystem->MusicStopped);
    EXPECT_LT(HarmonyMusicPosition(), faded);
}

TEST_F(ScripterAudioTest, SoundsPlayAndOffStopsEverySound)
{
    // The two different files play at once in two buffers. The name (OFF) then stops every sound
    // buffer.
    Run(TScriptWriter().Add(11550, {100, 100, 50}, "Tick").Add(11550, {100, 100, 50}, "Tock"));
    EXPECT_EQ(SoundsPlaying(), 2);
    Run(TScriptWriter().Add(11550, {100, 100, 50}, "(OFF)"));
    EXPECT_EQ(SoundsPlaying(), 0);
}

// What the audio looks like while the movie plays.
struct TDuringMovie {
    // OnMovie overwrites these values with what it sees during the movie. The serial starts at 1,
    // so if the callback never ran the check for 0 fails.
    uint64_t WaveSerial = 1;
    bool MusicStopped = false;
    int InputUpdates = -1;
};

TEST_F(ScripterAudioTest, MovieStopsWaveMusicAndRestoresTheWavePlayerSoundsAndMusicAfterwards)
{
    // Not a wave file: that music keeps going through the movie.
    const uint8_t midiHeader[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96};
    WriteBytes(folders.Game().File("Music/Tune.mid"), std::vector<uint8_t>(std::begin(midiHeader), std::end(midiHeader)));
    TLcfSound cursor;
    cursor.FileName = "Tick";
    // Setting the cursor sound loads Tick into a wave buffer ahead of play. The loop expects that
    // buffer to be gone during the movie and back afterwards.
    GameSystem->SetSound(ssCursor, cursor);
    ASSERT_TRUE(SoundHeld("Tick"));

    struct TCase {
        const char* Music;
        bool StoppedForTheMovie;
    } cases[] = {{"Town", true}, {"Tune", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Music);
        // 400 is the fade-in here. The loop plays the wave music Town and the non-wave Tune to
        // compare which one the movie stops.
        Run(TScriptWriter().Add(11510, {400, 100, 100, 50}, c.Music));
        Frames(120);
        const int position = HarmonyMusicPosition();
        const uint64_t before = HarmonyWaveSerial();
        TDuringMovie during;
        // This runs inside the movie call and captures the audio state at that moment, when the
        // Tick buffer must already be unloaded.
        world.OnMovie = [&] {
            during = {HarmonyWaveSerial(), GameSystem->MusicStopped, world.InputUpdates};
            EXPECT_FALSE(SoundHeld("Tick"));
        };
        world.Calls.clear();
        Run(TScriptWriter().Add(11560, {0, 30, 40, 160, 120}, "Intro"));

        EXPECT_EQ(world.Calls, std::vector<std::string>{"movie Intro 30 40 160 120"});
        EXPECT_EQ(during.WaveSerial, 0u);  // the wave player was released
        EXPECT_EQ(during.MusicStopped, c.StoppedForTheMovie);
        // Exactly one input update happens between the movie and the end of the event.
        EXPECT_EQ(world.InputUpdates, during.InputUpdates + 1);
        // A new wave player with the interface sound loaded ahead again; the music resumed, without fade-in.
        EXPECT_NE(HarmonyWaveSerial(), 0u);
        // A serial different from the one before the movie shows the wave player was rebuilt, not
        // kept.
        EXPECT_NE(HarmonyWaveSerial(), before);
        EXPECT_TRUE(SoundHeld("Tick"));
        EXPECT_FALSE(GameSystem->MusicStopped);
        EXPECT_EQ(GameSystem->CurrentMusic.FileName, c.Music);
        EXPECT_EQ(GameSystem->CurrentMusic.FadeInTime, 0);
        if (c.StoppedForTheMovie) {
            EXPECT_TRUE(HarmonyIsMusicPlaying());
            EXPECT_GT(position, 0);
            EXPECT_LT(HarmonyMusicPosition(), position);  // a wave music starts over
        }
    }
}

TEST_F(ScripterAudioTest, MovieThatFailsRestoresTheWavePlayerAndSoundsBeforeItsErrorGoesOn)
{
    TLcfSound cursor;
    cursor.FileName = "Tick";
    GameSystem->SetSound(ssCursor, cursor);
    Run(TScriptWriter().Add(11510, {0, 100, 100, 50}, "Town"));
    // OnMovie throws, so the movie command fails from inside the callback. ErrorOf returns the
    // message that propagates out of RunEvent.
    world.OnMovie = [] { throw EDirectShowError("Errore DirectShow (No such file or directory)"); };
    const int updates = world.InputUpdates;
    const std::string error = ErrorOf([&] {
        map.Clear();
        world.Events.clear();
        RunEvent(TScriptWriter().Add(11560, {0, 0, 0, 320, 240}, "Lost"));
    });
    EXPECT_TRUE(error.starts_with("Errore DirectShow (No such file or directory)")) << error;
    // Even on failure, the wave player and the Tick buffer are rebuilt before the error goes on.
    // No input update is counted.
    EXPECT_NE(HarmonyWaveSerial(), 0u);
    EXPECT_TRUE(SoundHeld("Tick"));
    EXPECT_EQ(world.InputUpdates, updates);
    EXPECT_TRUE(GameSystem->MusicStopped);  // the error ends the game before the music would resume
}

}  // namespace
}  // namespace lumina
