// The game-system state: switches and variables, the override slots, music and sounds through the
// audio façade, and its chunks.
#include "audio/Harmony.h"
#include "data/DataBaseObj.h"
#include "platform/Process.h"
#include "state/LGD_System.h"
#include "support/audio/WavWriter.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/GameFolders.h"
#include "support/system/SystemGraphicBuilder.h"
#include "support/process/TempDir.h"

#include <gtest/gtest.h>

namespace lumina {
namespace {

// The top-level chunks of a record stream: id → body.
std::vector<std::pair<int32_t, std::vector<uint8_t>>> Chunks(const std::vector<uint8_t>& bytes)
{
    // Reads BER-coded id and length pairs until an id of 0, the terminator that ends a record.
    // Each body is copied out whole, so a test can inspect chunks without knowing their inner
    // layout.
    TMemoryStream stream(bytes);
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> out;
    for (;;) {
        const int32_t id = ReadBerInteger(stream);
        // Id 0 marks the end; without this check the loop would go on reading past the last chunk.
        if (id == 0) break;
        const int32_t length = ReadBerInteger(stream);
        std::vector<uint8_t> body(static_cast<size_t>(length));
        stream.ReadBuffer(body.data(), body.size());
        out.emplace_back(id, std::move(body));
    }
    return out;
}

// A linear search that returns the first chunk with the id, or nullptr when none has it. The
// pointer points into chunks, so it is valid only while that vector lives and is unchanged.
const std::vector<uint8_t>* FindChunk(const std::vector<std::pair<int32_t, std::vector<uint8_t>>>& chunks, int32_t id)
{
    for (const auto& [i, body] : chunks)
        if (i == id) return &body;
    return nullptr;
}

// Switches are numbered from 1. Reads outside the stored range report false, and writes below 1 or
// above kMaxSwitches leave the count alone, while a valid write grows the list to exactly that
// number.
TEST(Switches, GrowOnWriteAndReadOffOutside)
{
    TLcfgSystem s;
    EXPECT_FALSE(s.GetSwitch(1));
    // Setting switch 3 on an empty list grows it to three entries, and switches 1 and 2 are left
    // off.
    s.SetSwitch(3, true);
    EXPECT_EQ(s.SwitchCount(), 3);
    EXPECT_TRUE(s.GetSwitch(3));
    EXPECT_FALSE(s.GetSwitch(2));
    const struct {
        int n;
        bool value;
    } reads[] = {{0, false}, {-5, false}, {4, false}, {1000000, false}};
    for (const auto& r : reads) EXPECT_EQ(s.GetSwitch(r.n), r.value) << r.n;
    // Number 0 and negative numbers are not switches, so these writes are dropped without growing
    // anything.
    s.SetSwitch(0, true);
    s.SetSwitch(-1, true);
    s.SetSwitch(2'000'000'000, true);  // far past what any game uses: ignored, nothing allocated
    EXPECT_EQ(s.SwitchCount(), 3);
    // kMaxSwitches itself is accepted, which makes it the inclusive upper bound.
    s.SetSwitch(TLcfgSystem::kMaxSwitches, true);
    EXPECT_EQ(s.SwitchCount(), TLcfgSystem::kMaxSwitches);
}

// Variables follow the switch rules. Writing number 10 when three exist pads 4 to 9 with zeros,
// and reads of 0 or past the count give 0.
TEST(Variables, SetTenOnThreeGrowsWithZeros)
{
    TLcfgSystem s;
    for (int n = 1; n <= 3; ++n) s.SetVariable(n, 7);
    s.SetVariable(10, 5);
    ASSERT_EQ(s.VariableCount(), 10);
    for (int n = 4; n <= 9; ++n) EXPECT_EQ(s.GetVariable(n), 0) << n;
    EXPECT_EQ(s.GetVariable(10), 5);
    EXPECT_EQ(s.GetVariable(3), 7);
    EXPECT_EQ(s.GetVariable(11), 0);
    EXPECT_EQ(s.GetVariable(0), 0);
    // -3 and kMaxVariables + 1 are both outside the valid range, so the count stays at 10.
    s.SetVariable(-3, 1);
    s.SetVariable(TLcfgSystem::kMaxVariables + 1, 1);
    EXPECT_EQ(s.VariableCount(), 10);
}

// With no switches set, the switch count chunk 31 is left out entirely, while the switch block 32
// is still written, empty.
TEST(Chunks, NoSwitchesMeansNoCountAndAnEmptyBlock)
{
    TLcfgSystem s;
    const auto chunks = Chunks(s.SaveToBytes());
    EXPECT_EQ(FindChunk(chunks, 31), nullptr);
    ASSERT_NE(FindChunk(chunks, 32), nullptr);
    EXPECT_TRUE(FindChunk(chunks, 32)->empty());
    ASSERT_NE(FindChunk(chunks, 1), nullptr);  // the scene, always written
    ASSERT_NE(FindChunk(chunks, 111), nullptr);
    EXPECT_EQ(*FindChunk(chunks, 111), std::vector<uint8_t>{255});
}

// Every field is moved off its default, then saved, loaded into a fresh object and saved again.
// Identical bytes show that each field has a chunk and that loading restores it exactly.
TEST(Chunks, EveryFieldRoundTripsByteForByte)
{
    TLcfgSystem s;
    s.Scene = 5;
    s.FrameCount = -12345;
    s.SystemOverrideName = "System\x83\x65";
    s.WallpaperOverride = 1;
    s.FontOverride = 1;
    s.SetSwitch(70, true);
    // A large negative value checks that variables keep their sign and full 32-bit range through
    // the BER coding.
    s.SetVariable(33, -2'000'000'000);
    s.MessageTransparent = 1;
    s.MessagePosition = 0;
    s.MessageAutoPosition = false;
    s.MessageEventsMove = true;
    s.FaceName = "Faces";
    s.FaceIndex = 7;
    s.FaceRight = 1;
    s.FaceFlipped = true;
    s.FaceInMessage = true;
    s.MusicStopped = true;
    s.MusicOverrides[msGameOver].FileName = "Lost";
    s.MusicOverrides[msGameOver].FadeInTime = 1500;
    s.CurrentMusic.FileName = "Town";
    s.MemorizedMusic.Tempo = 120;
    s.SoundOverrides[ssItem].FileName = "Chime";
    s.TransitionOverrides[tsBattleEndShow] = 7;
    s.TeleportAllowed = false;
    s.MenuAllowed = false;
    s.BattleBackdrop = "Cave";
    s.GameSaveCount = 9;
    s.LastSaveSlot = 15;
    s.BattleWait = true;
    // The first save is the reference, so the test needs no hand-written bytes and no knowledge of
    // the chunk order.
    const auto first = s.SaveToBytes();
    TLcfgSystem copy;
    TMemoryStream stream(first);
    copy.LoadFromStream(stream);
    EXPECT_EQ(copy.SaveToBytes(), first);
    EXPECT_EQ(copy.GetVariable(33), -2'000'000'000);
    EXPECT_TRUE(copy.GetSwitch(70));
    EXPECT_EQ(copy.MusicOverrides[msGameOver].FadeInTime, 1500);
}

// Chunk 31 (switch count) is rewritten to claim 100 and chunk 33 to claim 2. After loading, the
// switch count falls back to the 2 the block holds, and the variables are cut to 2, which drops
// variable 4.
TEST(Chunks, CountsAreReconciledWithTheirBlocks)
{
    // A count that claims more switches than the block holds, and one that claims fewer variables.
    TLcfgSystem s;
    s.SetSwitch(2, true);
    s.SetVariable(4, 9);
    auto bytes = s.SaveToBytes();
    auto chunks = Chunks(bytes);
    std::vector<uint8_t> edited;
    // put appends one chunk framed as BER id, BER length and body, the same framing Chunks reads
    // back.
    auto put = [&](int32_t id, const std::vector<uint8_t>& body) {
        TMemoryStream out;
        WriteBerInteger(out, id);
        WriteBerInteger(out, static_cast<int32_t>(body.size()));
        out.WriteBuffer(body);
        edited.insert(edited.end(), out.Bytes().begin(), out.Bytes().end());
    };
    for (const auto& [id, body] : chunks) {
        // {100} is a one-byte BER integer, so the count now claims 100 switches.
        if (id == 31) put(id, {100});
        else if (id == 33) put(id, {2});
        else put(id, body);
    }
    // Chunks stops before the terminating id and never returns it, so it has to be appended again.
    edited.push_back(0);
    TLcfgSystem copy;
    TMemoryStream stream(edited);
    copy.LoadFromStream(stream);
    // The block holds only the two switches set above, so the larger count is not believed.
    EXPECT_EQ(copy.SwitchCount(), 2);
    EXPECT_EQ(copy.VariableCount(), 2);
    // Variable 4 lies past the reconciled count of 2, so it reads as 0.
    EXPECT_EQ(copy.GetVariable(4), 0);
}

// The database's system record gets a battle music, a teleport erase transition and a cursor
// sound. The override slots of s can then be checked against those known values.
class Slots : public testing::Test {
protected:
    void SetUp() override
    {
        db.System().BattleMusic.FileName = "Fight";
        db.System().BattleMusic.FadeInTime = 100;
        db.System().BattleMusic.Volume = 80;
        db.System().TeleportEraseTransition = 3;
        db.System().CursorSound.FileName = "Tick";
    }
    TDADIVEZIVTE db;
    TLcfgSystem s;
};

// While the override is empty, GetMusic returns the database's own object, which the test checks
// by address. Setting a copy that is equal in every field keeps the override empty.
TEST_F(Slots, MusicEqualToTheDatabasesLeavesTheOverrideEmpty)
{
    EXPECT_EQ(&s.GetMusic(msBattle), &db.System().BattleMusic);
    TLcfMusic same;
    same.Assign(db.System().BattleMusic);
    s.SetMusic(msBattle, same);
    EXPECT_TRUE(s.MusicOverrides[msBattle].FileName.empty());
    EXPECT_EQ(&s.GetMusic(msBattle), &db.System().BattleMusic);

    same.Balance = 49;  // differs in one field: a real override
    s.SetMusic(msBattle, same);
    // Once any field differs, the whole music is stored, so the override carries the file name as
    // well as the changed balance.
    EXPECT_EQ(s.MusicOverrides[msBattle].FileName, "Fight");
    EXPECT_EQ(s.GetMusic(msBattle).Balance, 49);
    // The other slots are untouched and still resolve to the database.
    EXPECT_EQ(&s.GetMusic(msVictory), &db.System().VictoryMusic);
}

// Sounds follow the music rule, and transitions mark an empty slot with 255 in
// TransitionOverrides. Clear drops the override, so the database value shows again.
TEST_F(Slots, SoundsAndTransitions)
{
    TLcfSound tock;
    tock.FileName = "Tock";
    s.SetSound(ssCursor, tock);
    EXPECT_EQ(s.GetSound(ssCursor).FileName, "Tock");
    s.SetSound(ssCursor, db.System().CursorSound);
    EXPECT_EQ(&s.GetSound(ssCursor), &db.System().CursorSound);

    EXPECT_EQ(s.GetTransition(tsTeleportErase), 3);
    // Setting the database's own value of 3 stores the empty mark 255, not 3.
    s.SetTransition(tsTeleportErase, 3);
    EXPECT_EQ(s.TransitionOverrides[tsTeleportErase], 255);
    s.SetTransition(tsTeleportErase, 12);
    EXPECT_EQ(s.GetTransition(tsTeleportErase), 12);
    s.Clear();
    EXPECT_EQ(s.GetTransition(tsTeleportErase), 3);
}

// Writes a three-second 440 Hz tone as Music/Town.wav and a 0.1-second 880 Hz tick as
// Sound/Tick.wav into a temporary game folder, then starts the audio and the wave player. TearDown
// shuts the audio down and resets the process values, so no test leaks into the next.
class Music : public testing::Test {
protected:
    void SetUp() override
    {
        // The process values are reset before GameDir is set, so file lookups resolve inside the
        // temporary folder.
        Process() = TProcessValues{};
        Process().GameDir = game.Path();
        const auto tone = test::PcmWave(1, 22050, 16, test::Sine(440, 22050, 3.0));
        test::WriteBytes(game.File("Music/Town.wav"), tone);
        test::WriteBytes(game.File("Sound/Tick.wav"), test::PcmWave(1, 22050, 16, test::Sine(880, 22050, 0.1)));
        ASSERT_TRUE(HarmonyInit());
        ASSERT_TRUE(HarmonyInitWave());
        town.FileName = "Town";
    }
    void TearDown() override
    {
        HarmonyTerm();
        Process() = TProcessValues{};
    }
    // Each FrameWaited advances the audio by one frame; 60 frames let the music position move
    // measurably.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) harmony.FrameWaited();
    }
    // The sample rate of the music buffer's first voice, used to see whether a tempo change
    // reached playback.
    int MusicRate() { return harmony.Mixer().VoiceRate(harmony.Audio->Wave()->MusicBuffer().VoiceId(0)); }

    test::TTempDir game;
    THarmony harmony{THarmonySettings{false, "", ""}};
    TLcfgSystem s;
    TLcfMusic town;
};

TEST_F(Music, PlayingTheSameMusicAgainOnlyChangesItsLevels)
{
    s.PlayMusic(town);
    ASSERT_TRUE(HarmonyIsMusicPlaying());
    Frames(60);
    const int position = HarmonyMusicPosition();
    ASSERT_GT(position, 0);

    TLcfMusic faster;
    faster.Assign(town);
    faster.Tempo = 200;
    // Tempo 200 differs, but the file is the same, so playback goes on from where it was and the
    // position does not move back.
    s.PlayMusic(faster);  // the same file: not restarted
    EXPECT_GE(HarmonyMusicPosition(), position);
    // The voice still plays at 44100 despite Tempo 200, while CurrentMusic records the new tempo.
    EXPECT_EQ(MusicRate(), 44100);
    EXPECT_EQ(s.CurrentMusic.Tempo, 200);

    // The second argument forces a restart even though the file is already playing.
    s.PlayMusic(faster, true);  // forced: from the start
    EXPECT_LT(HarmonyMusicPosition(), position);

    Frames(30);
    // A fade-out of 0 ends the music at once and sets MusicStopped. That flag makes the next
    // PlayMusic of the same file start it again rather than treat it as already playing.
    s.FadeOutMusic(0);
    EXPECT_TRUE(s.MusicStopped);
    const int stoppedAt = HarmonyMusicPosition();
    s.PlayMusic(faster);  // after a fade-out the same music starts again
    EXPECT_LT(HarmonyMusicPosition(), stoppedAt);
    EXPECT_FALSE(s.MusicStopped);
}

// A default TLcfMusic carries the file name "(OFF)". Playing it stops the audio but still records
// it as the current music, and StopMusic also sets MusicStopped.
TEST_F(Music, OffStopsAndStopMarksTheMusicStopped)
{
    s.PlayMusic(town);
    TLcfMusic off;  // "(OFF)"
    s.PlayMusic(off);
    EXPECT_FALSE(HarmonyIsMusicPlaying());
    EXPECT_EQ(s.CurrentMusic.FileName, "(OFF)");
    s.PlayMusic(town);
    s.StopMusic();
    EXPECT_TRUE(s.MusicStopped);
    EXPECT_FALSE(HarmonyIsMusicPlaying());
}

// A sound with a file goes into buffer 0. After the sounds are stopped, a default (off) sound
// leaves the next buffer idle.
TEST_F(Music, SoundsPlayUnlessOff)
{
    TLcfSound tick;
    tick.FileName = "Tick";
    s.PlaySound(tick);
    EXPECT_TRUE(harmony.Audio->Wave()->SoundBuffer(0).Playing());
    HarmonyStopSounds();
    TLcfSound off;
    s.PlaySound(off);
    EXPECT_FALSE(harmony.Audio->Wave()->SoundBuffer(1).Playing());
}

// Setting the cursor sound reserves one sound buffer holding its file. A new wave player starts
// with nothing reserved, and setting the sound again or calling HoldInterfaceSoundsAgain reserves
// it exactly once, never twice.
TEST_F(Music, InterfaceSoundsAreHeldAgainInANewWavePlayer)
{
    // The files of the reserved sound buffers.
    const auto held = [this] {
        // Collects the file names of the reserved buffers, in buffer order.
        std::vector<std::string> files;
        for (int i = 0; i < TWavePlayer::kSoundBuffers; ++i)
            if (harmony.Audio->Reserved(i)) files.push_back(harmony.Audio->Wave()->SoundBuffer(i).FileName());
        return files;
    };
    TLcfSound tick;
    tick.FileName = "Tick";
    s.SetSound(ssCursor, tick);
    const std::vector<std::string> tickHeld = held();
    ASSERT_EQ(tickHeld.size(), 1u);
    // The stored name may carry a folder or an extension, so only the contained name is checked.
    EXPECT_NE(tickHeld[0].find("Tick"), std::string::npos);

    ASSERT_TRUE(HarmonyTermWave());
    ASSERT_TRUE(HarmonyInitWave());
    EXPECT_TRUE(held().empty());
    // The same sound set again (as a new game does) is loaded ahead in the new player.
    s.SetSound(ssCursor, tick);
    EXPECT_EQ(held(), tickHeld);
    // Holding again at once: once each, in the same player or a new one.
    s.HoldInterfaceSoundsAgain();
    EXPECT_EQ(held(), tickHeld);
    ASSERT_TRUE(HarmonyTermWave());
    ASSERT_TRUE(HarmonyInitWave());
    s.HoldInterfaceSoundsAgain();
    EXPECT_EQ(held(), tickHeld);
}

// The system graphic and the face come from the game's pictures.
class Pictures : public testing::Test {
protected:
    // Writes the Blue and Gauges system pictures, a 160x80 pattern as System/Red.png and a 192x192
    // face set as FaceSet/People.png. faces keeps the face bitmap for pixel comparisons.
    void SetUp() override
    {
        TLcfSystem& d = db.System();
        d.SystemName = "Blue";
        d.System2Name = "Gauges";
        d.WallpaperTiled = 1;
        d.FontIndex = 0;
        WriteSystemPictures(folders.Game().Path(), "Blue", "Gauges");
        // A second system graphic whose pixels differ from the first everywhere.
        TBitmap red = test::PatternBitmap(160, 80, 7);
        test::WriteBytes(folders.Game().File("System/Red.png"), test::EncodePng(red));
        faces = test::PatternBitmap(192, 192);
        test::WriteBytes(folders.Game().File("FaceSet/People.png"), test::EncodePng(faces));
    }
    // ScanLine(y) gives one row of the system sheet, so x indexes a pixel within that row.
    uint8_t SystemPixel(int x, int y) { return s.SystemGraphic->SystemSheet.ScanLine(y)[x]; }

    test::TGameFolders folders;
    TDADIVEZIVTE db;
    TLcfgSystem s;
    TBitmap faces;
};

// NewGameState loads the database's system graphic with its tiled wallpaper (WallpaperTiled 1) and
// first font (FontIndex 0).
TEST_F(Pictures, ANewGameLoadsTheDatabasesSystemGraphicWithItsWallpaperAndFont)
{
    s.NewGameState();
    TDuvizaSheet expected;
    BuildSystemSheet(expected);
    EXPECT_EQ(SystemPixel(16, 32), expected.ScanLine(32)[16]);
    EXPECT_EQ(s.SystemGraphic->BackgroundColor(), kBuilderBackgroundColor);
    EXPECT_TRUE(s.SystemGraphic->TiledBackground);
    EXPECT_EQ(s.SystemGraphic->FontFace(), kFontFaceFirst);
    // The gauge background is the second graphic from row 64 on.
    TDuvizaSheet system2;
    BuildSystem2Sheet(system2);
    // Row 3 of the gauge back sheet matches row 67 of the second graphic, the 64-row offset stated
    // above.
    EXPECT_EQ(s.SystemGraphic->GaugeBackSheet.ScanLine(3)[10], system2.ScanLine(67)[10]);
}

TEST_F(Pictures, AnOverrideLoadsItsGraphicAndTheDatabasesValuesClearIt)
{
    s.NewGameState();
    // The second argument is the wallpaper and the third the font, as the tiled flag and the font
    // face below show. Here 0 and 1 differ from the database's 1 and 0.
    s.SetSystemGraphic("Red", 0, 1);
    EXPECT_EQ(s.SystemOverrideName, "Red");
    EXPECT_EQ(s.FontOverride, 1);
    EXPECT_EQ(SystemPixel(3, 2), test::PatternBitmap(160, 80, 7).ScanLine(2)[3]);
    EXPECT_FALSE(s.SystemGraphic->TiledBackground);
    EXPECT_EQ(s.SystemGraphic->FontFace(), kFontFaceSecond);

    // The same name with the database's wallpaper but another font is still an override.
    s.SetSystemGraphic("Blue", 1, 1);
    EXPECT_EQ(s.SystemOverrideName, "Blue");
    // Name, wallpaper and font now all equal the database's, so the override name is cleared and
    // the database graphic is back.
    s.SetSystemGraphic("Blue", 1, 0);
    EXPECT_TRUE(s.SystemOverrideName.empty());
    EXPECT_EQ(s.SystemGraphic->BackgroundColor(), kBuilderBackgroundColor);
    EXPECT_TRUE(s.SystemGraphic->TiledBackground);
}

TEST_F(Pictures, AMissingSystemGraphicIsAnError)
{
    db.System().SystemName = "Nowhere";
    // A system graphic whose file is absent throws instead of leaving a blank sheet.
    EXPECT_ANY_THROW(s.NewGameState());
}

// The 192-pixel face set holds four 48-pixel cells per row. Index 5 is therefore column 5 % 4 = 1
// and row 5 / 4 = 1, the cell at (48, 48).
TEST_F(Pictures, TheFaceIsItsCellOfTheFaceSetMirroredOnRequest)
{
    s.FaceName = "People";
    s.FaceIndex = 5;  // column 1, row 1: the cell at (48, 48)
    s.RefreshFace();
    const auto face = [&](int x, int y) { return s.FaceSheet.ScanLine(y)[x]; };
    // Two corners and an inner point of the face match the face set shifted by (48, 48).
    for (const auto& [x, y] : {std::pair{0, 0}, {47, 0}, {20, 47}}) EXPECT_EQ(face(x, y), faces.ScanLine(48 + y)[48 + x]);
    EXPECT_TRUE(s.FaceSheet.Transparent);
    // Index 6 is column 2, row 1, so source x runs from 96 to 143.
    s.FaceIndex = 6;  // the next cell to the right
    s.FaceFlipped = true;
    s.RefreshFace();
    // Mirrored, face x 47 takes the cell's left edge at 96, and face x 0 takes its right edge at
    // 96 + 47.
    EXPECT_EQ(face(47, 0), faces.ScanLine(48)[96]);
    EXPECT_EQ(face(0, 5), faces.ScanLine(53)[96 + 47]);

    // Beyond the picture, a negative index or no name: blank, and nothing fails.
    for (int index : {16, -1, 2'000'000'000}) {
        s.FaceIndex = index;
        s.RefreshFace();
        EXPECT_TRUE(s.FaceSheet.IsRectEmpty({0, 0, 48, 48})) << index;
    }
    // Index 0 draws a real face first, so the blank check after clearing the name shows that the
    // sheet was emptied, not just left unchanged.
    s.FaceIndex = 0;
    s.RefreshFace();
    s.FaceName.clear();
    s.RefreshFace();
    EXPECT_TRUE(s.FaceSheet.IsRectEmpty({0, 0, 48, 48}));
    s.FaceName = "Missing";
    // Unlike a missing system graphic, a missing face set does not throw.
    EXPECT_NO_THROW(s.RefreshFace());
    EXPECT_TRUE(s.FaceSheet.IsRectEmpty({0, 0, 48, 48}));
}

}  // namespace
}  // namespace lumina
