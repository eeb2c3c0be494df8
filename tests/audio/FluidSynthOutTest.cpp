// The sound font synthesiser loads its font only when MIDI music is first asked for.
#include "audio/FluidSynthOut.h"
#include "audio/MidiPlay.h"
#include "support/audio/MidiWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace lumina {
namespace {

TEST(FluidSynthOut, TheSoundFontLoadsAtTheFirstSongNotBefore)
{
    if (!std::filesystem::exists(kDefaultSoundFont)) GTEST_SKIP() << "no sound font at " << kDefaultSoundFont;
    auto owned = std::make_unique<TFluidSynthOut>(kDefaultSoundFont);
    TFluidSynthOut& synth = *owned;
    EXPECT_FALSE(synth.LoadStarted());

    // Messages and rendering before any song neither load the font nor wait for it.
    synth.ShortMessage(0x7F3C90);  // note on, middle C
    std::vector<float> left(256, 1.0f), right(256, 1.0f);
    synth.Render(left.data(), right.data(), 256);
    EXPECT_TRUE(std::ranges::all_of(left, [](float v) { return v == 0.0f; }));
    EXPECT_FALSE(synth.LoadStarted());

    // A player that only exists loads nothing either; its first song waits for the font.
    TMidiPlayer player(std::move(owned));
    EXPECT_FALSE(synth.LoadStarted());
    test::TMidiTrack t;
    t.NoteOn(0, 0, 69, 100).NoteOff(480, 0, 69).End();
    player.LoadFromMemory(test::MidiFile(480, {t}), "song.mid");
    EXPECT_TRUE(synth.LoadStarted());
    EXPECT_TRUE(synth.WaitLoaded());
}

}  // namespace
}  // namespace lumina
