// The demo elder's conversation: his face picture, the question with its two answers, and the second
// page that the yes answer's switch turns to.
#include "DemoMaps.h"
#include "DemoMenu.h"
#include "DemoTalk.h"
#include "PixelArt.h"

#include "data/LD_Map.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace lumina {
namespace {

// Returns the first village event named Elder; it throws when there is none, so the test stops
// with an error instead of reading a missing event.
const TLcfEventItem& Elder(const TLcfMap& village)
{
    for (const TLcfEventItem& event : village.MapEvents)
        if (event.Name == "Elder") return event;
    throw std::logic_error("no elder");
}

TEST(DemoTalk, TheElderAsksWithHisFaceAndTheYesAnswerTurnsHimToHisSecondPage)
{
    const auto village = demo::VillageMap();
    const TLcfEventItem& elder = Elder(*village);
    // Both pages are looked up by ID below, the first for the question and the second for the
    // friendly greeting, so both must be present.
    ASSERT_EQ(elder.Pages.Count(), 2);
    const TLcfEventScriptList& ask = elder.Pages.ByID(1).Script;
    // At least five lines keeps the four fixed lines checked below and the scan that starts at
    // index 4 inside the script.
    ASSERT_GE(ask.Count(), 5);
    EXPECT_EQ(ask.Line(0).Code(), 10130);
    EXPECT_EQ(ask.Line(0).Text(), demo::kElderFace);
    EXPECT_EQ(ask.Line(1).Code(), 10110);
    // Only the \N[0] escape is required in the question's text; its other wording is not pinned.
    EXPECT_NE(ask.Line(1).Text().find("\\N[0]"), std::string_view::npos);
    EXPECT_EQ(ask.Line(2).Code(), 20110);
    EXPECT_EQ(ask.Line(3).Code(), 10140);
    // Inside the first answer's case, and only there, the switch is turned on.
    int inYes = -1, turnsOn = 0, givesPotion = 0;
    // inYes stays -1 until the first line of code 20140, then follows whether that line's first
    // argument is 0. A matching switch or item line before any such line, or after one with
    // another argument, fails its EXPECT_EQ(inYes, 1).
    for (int i = 4; i < ask.Count(); ++i) {
        const TLcfEventScriptLine line = ask.Line(i);
        if (line.Code() == 20140) inYes = line.Arg(0) == 0 ? 1 : 0;
        if (line.Code() == 10210 && line.Arg(1) == demo::kMetCatSwitch && line.Arg(3) == 0) {
            EXPECT_EQ(inYes, 1);
            ++turnsOn;
        }
        if (line.Code() == 10320 && line.Arg(0) == 0 && line.Arg(2) == demo::kDemoPotion) {
            EXPECT_EQ(inYes, 1);
            ++givesPotion;
        }
    }
    // Exactly one of each is required, so a duplicate in the yes branch fails as surely as a
    // missing one.
    EXPECT_EQ(turnsOn, 1);
    EXPECT_EQ(givesPotion, 1);

    const TLcfEventPageItem& friendly = elder.Pages.ByID(2);
    // The second page depends on switch A alone, and it is the switch the yes branch turns on; it
    // keeps the first page's character sheet and opens with the same face.
    EXPECT_EQ(friendly.Condition.ConditionFlags, ecSwitchA);
    EXPECT_EQ(friendly.Condition.SwitchAID, demo::kMetCatSwitch);
    EXPECT_EQ(friendly.CharSetName, elder.Pages.ByID(1).CharSetName);
    EXPECT_EQ(friendly.Script.Line(0).Text(), demo::kElderFace);
}

TEST(DemoTalk, TheFaceFillsTheFirstCellOfItsSheetOnly)
{
    const demo::TCanvas sheet = demo::DrawFaceSheet(demo::TArtBook());
    ASSERT_EQ(sheet.Width(), 192);
    ASSERT_EQ(sheet.Height(), 192);
    // Every 7 pixels from 0 to 42 on each axis, 49 points in all, must be painted inside the 48 by
    // 48 first cell.
    for (int y = 0; y < 48; y += 7)
        for (int x = 0; x < 48; x += 7) EXPECT_NE(sheet.At(x, y), demo::kClear) << x << "," << y;
    // Only two points outside the cell are checked: the one just right of its top-left corner and
    // the one just below it.
    EXPECT_EQ(sheet.At(48, 0), demo::kClear);
    EXPECT_EQ(sheet.At(0, 48), demo::kClear);
}

}  // namespace
}  // namespace lumina
