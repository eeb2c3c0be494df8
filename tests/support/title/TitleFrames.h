// Frame numbers of a run from its start to the title's commands and beyond, counted as the harness counts
// them (frame n is the n-th frame waited; keys listed for frame n are seen by the logic of frame n).
// Every end-to-end test takes its key presses from here, so that a change to the start moves one number.
#pragma once

namespace lumina::test {

// Frames of a fade between black and full brightness with `step` units a frame.
constexpr int FadeFrames(int step) { return (100 + step - 1) / step; }

// The reset sequence's black frames before the title.
inline constexpr int kResetFrames = 20;

// The logo: 10 black frames, the fade-in, 20 still frames, up to 60 more unless the decision key is
// held, the fade-out.
constexpr int LogoFrames(bool decisionHeld) { return 10 + FadeFrames(10) + 20 + (decisionHeld ? 0 : 60) + FadeFrames(10); }

// How the run starts.
struct TTitleStart {
    bool Logo = true;          // false in test play
    bool DecisionHeld = false; // the decision key held from the first frame through the logo
    bool ShowTitle = true;     // false with "HideTitle"
};

// The last frame of the title's set-up: the logo, then the slow fade-in of the title (34 frames) or,
// without the title picture, the window's quick one (5 frames).
constexpr int TitleSetUpEnd(const TTitleStart& s)
{
    return kResetFrames + (s.Logo ? LogoFrames(s.DecisionHeld) : 0) + (s.ShowTitle ? FadeFrames(3) : FadeFrames(20));
}

// The first frame in which a newly pressed key acts on the command window: the window opens over seven
// frames with the title picture and at once without it (the set-up's fades clear the input of their frame).
constexpr int FirstCommandFrame(const TTitleStart& s) { return TitleSetUpEnd(s) + (s.ShowTitle ? 7 : 2); }

// New game chosen in frame `press`: the title fades out (5 frames), 48 frames while the music fades, 16
// of silence. The returned frame is the last one of the title; the next belongs to the field.
constexpr int NewGameEnd(int press) { return press + FadeFrames(20) + 48 + 16 - 1; }

// Quit chosen in frame `press`: the fade-out of 25 frames is the last the run waits.
constexpr int QuitEnd(int press) { return press + FadeFrames(4) - 1; }

}  // namespace lumina::test
