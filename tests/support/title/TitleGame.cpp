// The title game fixture: database, pictures and sounds.
#include "support/title/TitleGame.h"

#include "support/audio/WavWriter.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/TempDir.h"

namespace lumina::test {

namespace {

// Sample rate of every generated sound.
constexpr uint32_t kSoundRate = 22050;

// A 320 × 240 8-bit picture with only the first six palette entries set; the callers paint every
// pixel.
TBitmap Picture(const std::array<TPaletteEntry, 6>& colours)
{
    TBitmap b;
    b.SetSize(320, 240, 8);
    for (size_t i = 0; i < colours.size(); ++i) b.Palette[i] = colours[i];
    return b;
}

}  // namespace

TDatabaseBuilder TitleDatabase()
{
    TDatabaseBuilder b;
    TLcfSystem& s = b.System();
    s.SystemName = "System";
    s.TitleName = "Title";
    s.GameOverName = "Over";
    s.CursorSound.FileName = "Cursor";
    s.DecisionSound.FileName = "Decision";
    s.BuzzerSound.FileName = "Buzzer";
    b.Vocabulary().SetTerm(114, kNewGameTerm);
    b.Vocabulary().SetTerm(115, kContinueTerm);
    b.Vocabulary().SetTerm(117, kQuitTerm);
    return b;
}

TBitmap TitlePicture()
{
    // Rows fall in 40-row bands of indices 1, 2 and 3, repeating. Index 4 stripes run where (x +
    // y) mod 64 < 6, and the index 5 plate is set last, so (100, 45) is 5.
    TBitmap b = Picture({{{0, 0, 0}, {40, 80, 160}, {60, 120, 200}, {90, 160, 230}, {250, 220, 120}, {255, 255, 255}}});
    for (int y = 0; y < 240; ++y) {
        uint8_t* row = b.ScanLine(y);
        for (int x = 0; x < 320; ++x) {
            uint8_t c = static_cast<uint8_t>(1 + (y / 40) % 3);
            if ((x + y) % 64 < 6) c = 4;                 // diagonal stripes
            if (y >= 40 && y < 60 && x >= 80 && x < 240) c = 5;  // a name plate
            row[x] = c;
        }
    }
    return b;
}

TBitmap GameOverPicture()
{
    TBitmap b = Picture({{{0, 0, 0}, {120, 0, 0}, {60, 0, 0}, {255, 200, 0}, {255, 255, 255}, {0, 0, 0}}});
    for (int y = 0; y < 240; ++y) {
        uint8_t* row = b.ScanLine(y);
        for (int x = 0; x < 320; ++x) {
            // A 20-pixel checkerboard: an odd block sum gives index 1 and an even one gives 2. The
            // 4-pixel border (3) and the plate (4) are set after it, so they win.
            uint8_t c = static_cast<uint8_t>(((x / 20) + (y / 20)) % 2 ? 1 : 2);
            if (x < 4 || x >= 316 || y < 4 || y >= 236) c = 3;
            if (y >= 110 && y < 130 && x >= 100 && x < 220) c = 4;
            row[x] = c;
        }
    }
    return b;
}

void WriteTitleGame(const std::string& dir, const TDatabaseBuilder& database)
{
    // The minimal game is written first, and the pictures and sounds are added beneath the same
    // dir, which must end in '/'.
    WriteMinimalGame(dir, database);
    WriteBytes(dir + "Title/Title.png", EncodePng(TitlePicture()));
    WriteBytes(dir + "GameOver/Over.png", EncodePng(GameOverPicture()));
    const struct {
        const char* Name;
        double Hertz;
    } sounds[] = {{"Cursor", kCursorHertz}, {"Decision", kDecisionHertz}, {"Buzzer", kBuzzerHertz}};
    // Each interface sound is a sine at its own pitch, sampled at kSoundRate for kSoundSeconds.
    for (const auto& s : sounds)
        WriteBytes(dir + "Sound/" + s.Name + ".wav", PcmWave(1, kSoundRate, 16, Sine(s.Hertz, kSoundRate, kSoundSeconds)));
}

}  // namespace lumina::test
