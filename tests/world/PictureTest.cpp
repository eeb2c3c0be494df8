// Event pictures: moves over frames, effect changes, a rotation running out, map-fixed pictures, the
// halves of the transparent colour, strict numbers and the saved section with hostile counts and IDs.
#include "data/ChunkBytes.h"
#include "data/StreamUtils.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/GameFolders.h"
#include "world/LGD_Picture.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

namespace lumina {
namespace {

void Show(TLcfgPictureItem& p, bool fixed = false, int effect = 0, int power = 0)
{
    // The arguments after the name and position are: map-fixed, magnification, top and bottom
    // transparency, the transparent-colour switch, red, green, blue, saturation, effect and power.
    // Here that means 100 % size with neutral tones.
    p.ShowPicture("", 0, 0, fixed, 100, 0, 0, false, 100, 100, 100, 100, effect, power);
}

TEST(Picture, MoveReachesItsTargetsLinearly)
{
    TLcfgPictureItem p(1);
    Show(p);
    // The arguments are target X and Y, the frame count, then magnification, the two
    // transparencies, red, green, blue, saturation, effect and power.
    p.MovePicture(100, -50, 10, 200, 100, 50, 0, 200, 100, 0, 0, 0);
    // Each update covers an equal share of the remaining distance, so after i of 10 frames X is 10
    // · i and red is 100 − 10 · i.
    for (int i = 1; i <= 10; ++i) {
        p.Update();
        EXPECT_NEAR(p.CurrentX, 10 * i, 1e-9) << i;
        EXPECT_NEAR(p.CurrentY, -5 * i, 1e-9);
        EXPECT_NEAR(p.Magnification, 100 + 10 * i, 1e-9);
        EXPECT_NEAR(p.Red, 100 - 10 * i, 1e-9);
    }
    EXPECT_EQ(p.CurrentX, 100);
    EXPECT_EQ(p.TopTransparency, 100);
    EXPECT_EQ(p.BottomTransparency, 50);
    EXPECT_EQ(p.Green, 200);
    EXPECT_EQ(p.Saturation, 0);
    // Values that did not animate in the loop, such as the transparencies and green, must still
    // sit exactly on their targets once the move ends.
    EXPECT_EQ(p.MoveFrames, 0);
}

TEST(Picture, EffectChangesOfAMove)
{
    const struct {
        int ShownEffect, ShownPower, NewEffect, NewPower;
        int Effect;
        double Power;
        int TargetPower;
    } cases[] = {
        {1, 5, 1, 9, 1, 5, 9},   // same effect: only the target power
        {2, 5, 2, 0, 2, 5, 0},
        {2, 5, 0, 7, 2, 5, 0},   // a wave fades out
        {1, 5, 0, 7, 0, 5, 5},   // a rotation runs out
        {0, 5, 2, 7, 2, 7, 7},   // a new effect starts at full power
        {1, 5, 2, 7, 2, 7, 7},
        {0, 0, 0, 7, 0, 0, 0},   // none stays none
    };
    for (const auto& c : cases) {
        TLcfgPictureItem p(1);
        Show(p, false, c.ShownEffect, c.ShownPower);
        // Showing a picture with effect 0 stores power 0, whatever power was given.
        EXPECT_EQ(p.EffectPower, c.ShownEffect == 0 ? 0 : c.ShownPower);
        // A move of zero frames, so only the effect rules decide the outcome.
        p.MovePicture(0, 0, 0, 100, 0, 0, 100, 100, 100, 100, c.NewEffect, c.NewPower);
        EXPECT_EQ(p.Effect, c.Effect) << c.ShownEffect << "->" << c.NewEffect;
        EXPECT_EQ(p.EffectPower, c.Power) << c.ShownEffect << "->" << c.NewEffect;
        EXPECT_EQ(p.TargetEffectPower, c.TargetPower) << c.ShownEffect << "->" << c.NewEffect;
    }
}

TEST(Picture, RunningOutRotationCompletesItsTurnAndStandsAtZero)
{
    TLcfgPictureItem p(1);
    Show(p, false, 1, 10);
    // A full turn is 256 units: 300 + 10 wraps to 54 on the first update.
    p.RotationAngle = 300;
    p.MovePicture(0, 0, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0);
    std::vector<double> angles;
    for (int i = 0; i < 22; ++i) {
        p.Update();
        angles.push_back(p.RotationAngle);
        EXPECT_GE(p.RotationAngle, 0) << i;
    }
    EXPECT_EQ(angles[0], 54);
    EXPECT_EQ(angles[1], 64);
    EXPECT_EQ(angles[20], 254);
    // The 21st step would reach 264, past a turn, so the angle stops at 0 and the power drops to
    // 0.
    EXPECT_EQ(angles[21], 0);
    EXPECT_EQ(p.EffectPower, 0);
    p.Update();
    EXPECT_EQ(p.RotationAngle, 0);

    // While the move lasts longer than a turn takes, it keeps turning past full turns.
    TLcfgPictureItem q(2);
    Show(q, false, 1, 32);
    q.MovePicture(0, 0, 20, 100, 0, 0, 100, 100, 100, 100, 0, 0);
    for (int i = 0; i < 8; ++i) q.Update();
    EXPECT_EQ(q.RotationAngle, 256);  // 8 steps of 32 with 12 frames left
    q.Update();
    // Frames remain in the move, so 256 + 32 wraps to 32 and the picture keeps turning instead of
    // stopping.
    EXPECT_EQ(q.RotationAngle, 32);
}

TEST(Picture, MapFixedPicturesScrollAndKeepTheRestOfAMove)
{
    TLcfgPicture list;
    TLcfgPictureItem& fixed = list.Picture(1);
    TLcfgPictureItem& loose = list.Picture(2);
    Show(fixed, true);
    Show(loose, false);
    fixed.MovePicture(100, 0, 10, 100, 0, 0, 100, 100, 100, 100, 0, 0);
    for (int i = 0; i < 5; ++i) fixed.Update();
    EXPECT_NEAR(fixed.CurrentX, 50, 1e-9);
    // Re-aimed mid-move: the 50 pixels not yet made are added to the new target.
    fixed.MovePicture(200, 0, 10, 100, 0, 0, 100, 100, 100, 100, 0, 0);
    EXPECT_NEAR(fixed.TargetX, 250, 1e-9);
    EXPECT_NEAR(fixed.BaseX, 50, 1e-9);
    // The camera moves 10 pixels right and 2 down (1/16 pixel units): the fixed picture moves back.
    list.ScrollRight(160);
    list.ScrollDown(32);
    EXPECT_NEAR(fixed.CurrentX, 40, 1e-9);
    EXPECT_NEAR(fixed.TargetX, 240, 1e-9);
    EXPECT_NEAR(fixed.BaseX, 40, 1e-9);
    EXPECT_NEAR(fixed.CurrentY, -2, 1e-9);
    list.ScrollLeft(16);
    list.ScrollUp(16);
    EXPECT_NEAR(fixed.CurrentX, 41, 1e-9);
    EXPECT_NEAR(fixed.CurrentY, -1, 1e-9);
    // A picture that is not map-fixed ignores scrolling.
    EXPECT_EQ(loose.CurrentX, 0);
    EXPECT_EQ(loose.CurrentY, 0);
}

TEST(Picture, NumbersOutsideOneToFiftyAreRejected)
{
    TLcfgPicture list;
    EXPECT_EQ(list.Count(), TLcfgPicture::kPictures);
    EXPECT_EQ(list.Picture(50).ID, 50);
    // Valid numbers run from 1 to kPictures, and every number outside that range throws the same
    // message.
    for (const int n : {0, 51, -1})
        try {
            list.Picture(n);
            FAIL() << n;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), kInvalidPicture);
        }
}

class PictureFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // A 20 by 10 pattern picture shared by the file-backed tests.
        test::WriteBytes(folders.Game().File("Picture/Card.png"), test::EncodePng(test::PatternBitmap(20, 10)));
    }
    test::TGameFolders folders;
};

TEST_F(PictureFiles, TransparentColourSplitsThePictureIntoHalves)
{
    TLcfgPictureItem p(3);
    p.ShowPicture("Card", 50, 60, false, 100, 0, 100, true, 100, 100, 100, 100, 0, 0);
    // With the transparent colour on, the upper sheet holds rows 0 to 4 and the lower sheet rows 5
    // to 9. Rectangles are given as left, top, right, bottom.
    ASSERT_EQ(p.UpperSheet.Width(), 20);
    ASSERT_EQ(p.LowerSheet.Height(), 10);
    EXPECT_TRUE(p.UpperSheet.Transparent);
    EXPECT_TRUE(p.UpperSheet.IsRectEmpty({0, 5, 20, 10}));
    EXPECT_FALSE(p.UpperSheet.IsRectEmpty({0, 4, 20, 5}));
    EXPECT_TRUE(p.LowerSheet.IsRectEmpty({0, 0, 20, 5}));
    EXPECT_FALSE(p.LowerSheet.IsRectEmpty({0, 5, 20, 6}));
    // Erasing clears the name and frees the sheets.
    p.ErasePicture();
    EXPECT_TRUE(p.Name.empty());
    EXPECT_EQ(p.LowerSheet.Width(), 0);
    // Without the transparent colour the whole picture is on the upper sheet.
    p.ShowPicture("Card", 50, 60, false, 100, 0, 100, false, 100, 100, 100, 100, 0, 0);
    EXPECT_FALSE(p.UpperSheet.Transparent);
    EXPECT_TRUE(p.UpperSheet.IsRectFull({0, 0, 20, 10}));
}

TEST_F(PictureFiles, SectionRoundTripsAndReloadsThePictures)
{
    TLcfgPicture a;
    a.Picture(1).ShowPicture("Card", 10, 20, true, 150, 10, 20, true, 90, 80, 70, 60, 1, 8);
    a.Picture(1).MovePicture(30, 40, 12, 50, 60, 70, 110, 120, 130, 140, 1, 3);
    a.Picture(1).Update();
    a.Picture(50).ShowPicture("Card", -5, 7, false, 100, 0, 0, false, 100, 100, 100, 100, 2, 4);
    a.Picture(50).Update();
    const std::vector<uint8_t> bytes = a.SaveToBytes();
    TLcfgPicture b;
    TMemoryStream stream(bytes);
    b.LoadFromStream(stream);
    // Saving the loaded copy must give the same bytes, and loading must also reload each named
    // picture from its file.
    EXPECT_EQ(b.SaveToBytes(), bytes);
    EXPECT_EQ(b.Picture(1).LowerSheet.Width(), 20);
    EXPECT_TRUE(b.Picture(1).LowerSheet.IsRectEmpty({0, 0, 20, 5}));
    EXPECT_EQ(b.Picture(50).UpperSheet.Width(), 20);
    // Picture 2 was never shown, so it has no sheet after loading.
    EXPECT_EQ(b.Picture(2).UpperSheet.Width(), 0);
}

TEST_F(PictureFiles, HostileSavedValuesUpdateAndDrawWithinBounds)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {nan, inf, -inf, 1e300, -1e300, 2147483648.0};
    for (const double v : values) {
        for (const int effect : {0, 1, 2, 7}) {
            TLcfgPictureItem p(1);
            p.ShowPicture("Card", 0, 0, true, 100, 0, 0, true, 100, 100, 100, 100, effect, 3);
            // Every animated field is set to the same extreme value at once, together with the
            // largest move frame count and wave phase.
            p.CurrentX = p.CurrentY = p.Magnification = p.TopTransparency = p.BottomTransparency = v;
            p.Red = p.Saturation = p.EffectPower = p.RotationAngle = v;
            p.MoveFrames = std::numeric_limits<int32_t>::max();
            p.WavePhase = std::numeric_limits<int32_t>::max();
            TDuvizaBoard board(320, 240);
            // No expectations follow: the case passes if every round of update, extreme scroll and
            // both draws runs to completion for each value and effect.
            for (int i = 0; i < 3; ++i) {
                p.Update();
                p.Scroll(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
                p.Draw(board, TScreenTone{}, TPoint{std::numeric_limits<int>::max(), std::numeric_limits<int>::min()});
                p.Draw(board, TScreenTone{}, TPoint{});
            }
        }
    }
}

TEST(Picture, HostileSectionsLoadCleanlyOrFailWithAMessage)
{
    // One picture record: x 1.0.
    const std::vector<uint8_t> record = Hex("04 08 00 00 00 00 00 00 F0 3F 00");
    const struct {
        const char* Name;
        std::vector<uint8_t> Bytes;
        // The empty string means the load has to fail with some message other than "loaded".
        const char* Error;  // "loaded" when it loads
        int MovedId;         // the picture that the record moved, 0 for none
    } cases[] = {
        {"picture 51 is dropped", Hex("01 33") + record, "loaded", 0},
        {"picture 0 is dropped", Hex("02 00") + record + Hex("07") + record, "loaded", 7},
        {"a count of 10^9", Hex("83 DC EB 94 00 05") + record, "", 0},
        {"pictures in any order", Hex("02 32") + record + Hex("05") + record, "loaded", 5},
        {"a negative count", Hex("8F FF FF FF 7F"), "", 0},
        {"cut in a record", Hex("01 05 01 01"), "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TLcfgPicture list;
        // Picture 9 is changed before loading, so the check below shows that every load, even a
        // failing one, starts from reset pictures.
        list.Picture(9).CurrentX = 99;
        TMemoryStream stream(c.Bytes);
        // ReadErrorOf gives "loaded" when the call returns and the error message otherwise.
        const std::string error = ReadErrorOf([&] { list.LoadFromStream(stream); });
        if (std::string(c.Error) == "loaded") EXPECT_EQ(error, "loaded");
        else EXPECT_NE(error, "loaded");
        // Whatever happened, the fifty pictures are there, and nothing of the earlier game.
        ASSERT_EQ(list.Count(), TLcfgPicture::kPictures);
        EXPECT_EQ(list.Picture(9).CurrentX, 0);
        // Only the moved picture ends at X 1. The case with MovedId 5 gives records to two
        // pictures, so picture 50 is also expected at 1.
        for (int id = 1; id <= 50; ++id)
            EXPECT_EQ(list.Picture(id).CurrentX, id == c.MovedId || (id == 50 && c.MovedId == 5) ? 1 : 0) << id;
    }
}

}  // namespace
}  // namespace lumina
