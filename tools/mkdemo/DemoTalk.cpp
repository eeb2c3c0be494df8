// The elder's conversation and his face.
#include "DemoTalk.h"

#include "DemoMenu.h"

#include "PixelArt.h"

#include "data/LD_Map.h"
#include "support/interpreter/ScriptWriter.h"

#include <stdexcept>
#include <string>

namespace lumina::demo {

namespace {

// The face sheet is 4 × 4 cells of 48 pixels, 192 pixels square. Only cell 0 is drawn.
constexpr int kFaceCell = 48;
constexpr int kFaceSheet = 4 * kFaceCell;

// This returns the first event named "Elder". It throws when there is none, so AddElderTalk needs
// the village's events to be placed first.
TLcfEventItem& Elder(TLcfMap& village)
{
    for (TLcfEventItem& event : village.MapEvents)
        if (event.Name == "Elder") return event;
    throw std::logic_error("the demo village has no elder");
}

// The face set picture followed by its name and cell: the message options stay as they are.
test::TScriptWriter& WithFace(test::TScriptWriter& s) { return s.Add(10130, {0, 0, 0}, kElderFace); }

}  // namespace

TCanvas DrawFaceSheet(const TArtBook& art)
{
    const TArtFile& faces = art.File("faces");
    const TArt& elder = faces.Art("elder");
    const TSymbolColors& colors = faces.Colors();
    // The scale uses integer division. Art 24 pixels wide gives a scale of 2 and fills the
    // 48-pixel cell. A width that does not divide 48 leaves a strip of the cell undrawn.
    const int scale = kFaceCell / elder.Width;
    TCanvas sheet(kFaceSheet, kFaceSheet);
    // Symbols with no entry in the colour table are skipped, so those blocks stay as the canvas
    // left them.
    for (int y = 0; y < elder.Height; ++y)
        for (int x = 0; x < elder.Width; ++x)
            if (const auto c = colors.find(elder.At(x, y)); c != colors.end())
                sheet.Fill(x * scale, y * scale, scale, scale, c->second);
    return sheet;
}

void AddElderTalk(TLcfMap& village)
{
    TLcfEventItem& elder = Elder(village);
    // Page 1 must already exist on the elder; its script is replaced.
    TLcfEventPageItem& ask = elder.Pages.ByID(1);
    test::TScriptWriter question;
    // Begin, Next and End build the two answers of the choice. The yes branch gives one
    // kDemoPotion and turns kMetCatSwitch on, which is the switch page 2 waits for.
    WithFace(question)
        .Add(10110, {}, "Welcome to our village, \\N[0].")
        .Add(20110, {}, "Have you met my cat yet?")
        .Add(10140, {2})
        .Begin(20140, {0}, "Yes, a fine cat!")
        .Add(10110, {}, "Ha! Then she likes you.")
        .Add(20110, {}, "Take this potion for the road.")
        .Add(10320, {0, 0, kDemoPotion, 0, 1})
        .Switch(kMetCatSwitch, true)
        .Next(20140, {1}, "Not yet.")
        .Add(10110, {}, "She prowls by the trees")
        .Add(20110, {}, "in the south. Look there!")
        .End(20141);
    ask.Script = question.Finish();

    // Once answered yes, the elder greets the hero as a friend of his cat.
    TLcfEventPageItem& friendly = elder.Pages.Add(2);
    // Page 2 copies page 1's graphic, layer and movement, so the elder looks and moves the same
    // once the switch turns on. Its only condition is switch A set to kMetCatSwitch.
    friendly.CharSetName = ask.CharSetName;
    friendly.CharSetIndex = ask.CharSetIndex;
    friendly.Layer = ask.Layer;
    friendly.MoveType = ask.MoveType;
    friendly.Condition.ConditionFlags = ecSwitchA;
    friendly.Condition.SwitchAID = kMetCatSwitch;
    test::TScriptWriter greeting;
    WithFace(greeting).Add(10110, {}, "My cat purrs when she hears").Add(20110, {}, "your name, \\N[0].");
    friendly.Script = greeting.Finish();
}

}  // namespace lumina::demo
