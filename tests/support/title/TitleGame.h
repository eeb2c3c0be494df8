// A game for the title and game-over scenes: the three command terms, a system graphic, a title and a
// game-over picture drawn here, and the cursor, decision and buzzer sounds as tones of their own.
#pragma once

#include "graphics/DuvizaImage.h"
#include "support/data/DatabaseBuilder.h"

#include <string>

namespace lumina::test {

// The pitch of each interface sound of the game, so that the output tells which one played.
inline constexpr double kCursorHertz = 330;
inline constexpr double kDecisionHertz = 440;
inline constexpr double kBuzzerHertz = 880;
inline constexpr double kSoundSeconds = 0.1;

// Terms of the command window; the quit term is the longest (13 bytes: a window 94 pixels wide).
inline constexpr char kNewGameTerm[] = "New Game";
inline constexpr char kContinueTerm[] = "Continue";
inline constexpr char kQuitTerm[] = "Quit the game";

// The database: system graphic "System", the three terms, the pictures "Title" and "Over", and the
// three sounds.
TDatabaseBuilder TitleDatabase();

// 320 × 240 pictures in a few palette colours: the title has bands and a diagonal, the game over a
// checkerboard with a frame.
TBitmap TitlePicture();
TBitmap GameOverPicture();

// A game that carries all its assets (LUMINA.ini with FullPackageFlag), written with `database`: its
// data files and system graphic, Title/Title.png, GameOver/Over.png and the three sounds under Sound/.
void WriteTitleGame(const std::string& dir, const TDatabaseBuilder& database = TitleDatabase());

}  // namespace lumina::test
