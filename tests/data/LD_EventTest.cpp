// Tests of event scripts, page conditions, pages, map events and common events.
#include "data/ChunkBytes.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Event.h"
#include "support/data/ScriptBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumina {
namespace {

std::vector<uint8_t> Encoded(const TLcfEventScriptList& script)
{
    std::vector<uint8_t> bytes;
    // Encode appends to the vector it is given, so a fresh one holds exactly the script's bytes.
    script.Encode(bytes);
    return bytes;
}

TEST(EventScript, ALineEncodesAsCodeIndentTextAndArguments)
{
    TLcfEventScriptList script;
    script.Add(10110, 1, "abc", std::vector<int32_t>{0, -1});
    // The line is the code as a BER integer, the indent, the text's length and characters, the
    // argument count, then each argument; a negative argument takes five bytes.
    EXPECT_EQ(Encoded(script), Hex("CE 7E 01 03 61 62 63 02 00 8F FF FF FF 7F"));
    TLcfEventScriptList decoded;
    decoded.Decode(Hex("CE 7E 01 03 61 62 63 02 00 8F FF FF FF 7F"));
    ASSERT_EQ(decoded.Count(), 1);
    EXPECT_EQ(decoded[0].Code(), 10110);
    EXPECT_EQ(decoded[0].Indent(), 1);
    EXPECT_EQ(decoded[0].Text(), "abc");
    EXPECT_THAT(decoded[0].Args(), testing::ElementsAre(0, -1));
}

TEST(EventScript, EveryParameterShapeDecodesAndEncodesToTheSameBytes)
{
    TLcfEventScriptList script;
    SampleScript(script);
    const std::vector<uint8_t> bytes = Encoded(script);
    TLcfEventScriptList decoded;
    decoded.Decode(bytes);
    // Equality of the decoded list, then of its encoding, covers every shape SampleScript holds: a
    // 300-character text, 200 arguments and the smallest 32-bit argument.
    EXPECT_EQ(decoded, script);
    EXPECT_EQ(Encoded(decoded), bytes);
    EXPECT_EQ(decoded[2].Text().size(), 300u);
    EXPECT_EQ(decoded[4].ArgCount(), 200);
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int.
    EXPECT_EQ(decoded[3].Arg(6), -2147483647 - 1);
}

TEST(EventScript, ArgumentsOutsideTheCountReadZeroAndAreNotSet)
{
    TLcfEventScriptList script;
    script.Add(1, 0, "", std::vector<int32_t>{4, 5, 6});
    script.Add(2, 0, "", std::vector<int32_t>{7});
    EXPECT_EQ(script[0].Arg(5), 0);
    EXPECT_EQ(script[0].Arg(-1), 0);
    script.SetArg(0, 2, 60);
    script.SetArg(0, 3, 99);  // beyond the line's arguments: nothing changes, not even the next line
    // A line index past the end is ignored as well.
    script.SetArg(5, 0, 99);
    EXPECT_THAT(script[0].Args(), testing::ElementsAre(4, 5, 60));
    EXPECT_THAT(script[1].Args(), testing::ElementsAre(7));
    // Line, unlike Arg, is strict and throws for an index past the last line.
    EXPECT_THROW(script.Line(2), std::out_of_range);
}

TEST(EventScript, LengthsAndCountsBeyondTheBlockRaiseTheReadError)
{
    const char* broken[] = {
        "00 00 05 61 62 00",        // a text longer than the block
        "00 00 00 05 01 02",        // five arguments announced, two bytes left
        "00 00 00 8F FF FF FF 7F",  // a negative argument count
        "00 00 8F FF FF FF 7F",     // a negative text length
        "CE 7E 01",                 // ends after the indent
        "00 00 00 01 81",           // ends inside an argument
        "00 00 00 00 00",           // a second line cut short
    };
    // Each case gets a fresh list, and every short or negative length raises EDecodeError instead
    // of reading past the block.
    for (const char* hex : broken) {
        TLcfEventScriptList script;
        EXPECT_THROW(script.Decode(Hex(hex)), EDecodeError) << hex;
    }
}

TEST(EventPage, AnEmptyScriptIsOneLineOfCodeZero)
{
    TLcfEventPageItem page(1);
    // A new page's script is not empty but one line of code 0, and that line is written with the
    // page.
    ASSERT_EQ(page.Script.Count(), 1);
    EXPECT_EQ(page.Script[0].Code(), 0);
    EXPECT_EQ(page.SaveToBytes(), Hex("02 04 01 01 00 00  17 01 02  19 01 00  1F 01 00  21 01 00  22 01 00  23 01 00 "
                                      "24 01 00  29 03 0C 00 00  33 01 04  34 04 00 00 00 00  00"));
}

TEST(EventPage, TheScriptBlockDecidesNotItsCountChunk)
{
    const std::vector<uint8_t> line = Hex("CE 7E 01 03 61 62 63 02 00 8F FF FF FF 7F");
    // The count chunk is written with each value, but the script block after it holds one line,
    // and the loaded page always has that one line.
    for (int32_t count : {0, 1, 14, 100}) {
        TMemoryStream stream;
        WriteBerInteger(stream, 51);
        WriteBerInteger(stream, count, true);
        WriteBerInteger(stream, 52);
        WriteBerInteger(stream, static_cast<int32_t>(line.size()));
        stream.WriteBuffer(line);
        stream.WriteByte(0);
        TLcfEventPageItem page(1);
        LoadBytes(page, stream.TakeBytes());
        ASSERT_EQ(page.Script.Count(), 1) << count;
        EXPECT_EQ(page.Script[0].Text(), "abc");
    }
}

TEST(EventPage, FieldsRoundTripWithTheirScriptAndRoute)
{
    TLcfEventPageItem page(3);
    page.Condition.ConditionFlags = ecItem | ecTimer2;
    page.Condition.ItemID = 4;
    page.Condition.Timer2Seconds = 30;
    page.CharSetName = "Chara2";
    page.Direction = 0;
    page.Pattern = 0;
    page.MoveType = 6;
    page.Trigger = 4;
    page.OverlapForbidden = 1;
    SampleScript(page.Script);
    SampleRoute(page.MoveRoute);
    const std::vector<uint8_t> bytes = page.SaveToBytes();
    TLcfEventPageItem copy(3);
    // Read with its chunks reversed, the page keeps its script, route and a direction of 0, and
    // writes the same bytes.
    LoadBytes(copy, ReverseChunks(bytes));
    EXPECT_EQ(copy.Script, page.Script);
    EXPECT_EQ(copy.MoveRoute.Commands, page.MoveRoute.Commands);
    EXPECT_EQ(copy.Condition.Timer2Seconds, 30);
    EXPECT_EQ(copy.Direction, 0);
    EXPECT_EQ(copy.SaveToBytes(), bytes);
}

TEST(EventCondition, ActorReadsOneWhenAbsentAndEveryActorReadsBackAsWritten)
{
    TLcfEventCondition condition;
    EXPECT_EQ(condition.ActorID, 1);
    // ActorID 1 is the initial value and is left out; 0 is written as a chunk of its own.
    EXPECT_EQ(condition.SaveToBytes(), Hex("01 01 00  00"));
    condition.ActorID = 0;
    EXPECT_EQ(condition.SaveToBytes(), Hex("01 01 00  07 01 00  00"));
    TLcfEventCondition read;
    LoadBytes(read, condition.SaveToBytes());
    EXPECT_EQ(read.ActorID, 0);
    // A stream with no actor chunk gives 1 again, so reading resets the field rather than keeping
    // the 0.
    LoadBytes(read, Hex("00"));
    EXPECT_EQ(read.ActorID, 1);
}

TEST(MapEvent, ANewEventHasOneDefaultPage)
{
    TLcfEventItem event(4);
    // A new event holds page 1; page 2 added below must survive the round trip along with the
    // name.
    ASSERT_EQ(event.Pages.Count(), 1);
    EXPECT_EQ(event.Pages.ByIndex(0).ID, 1);
    event.Pages.Add(2);
    event.Name = "Door";
    event.X = 3;
    TLcfEventItem copy(4);
    LoadBytes(copy, event.SaveToBytes());
    EXPECT_EQ(copy.Pages.Count(), 2);
    EXPECT_EQ(copy.Name, "Door");
    EXPECT_EQ(copy.SaveToBytes(), event.SaveToBytes());
}

TEST(MapEvent, ABrokenScriptInANestedPageFailsTheWholeList)
{
    TLcfEvent events;
    TLcfEventItem& event = events.Add(1);
    event.Pages.ByID(1).Script.Add(10110, 0, "abc");
    std::vector<uint8_t> bytes = events.SaveToBytes();
    // The script's text length (03) becomes 09: past the block, inside the page's chunk.
    const std::vector<uint8_t> text = Hex("03 61 62 63");
    // Only the first match is changed.
    auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    ASSERT_NE(at, bytes.end());
    *at = 0x09;
    TLcfEvent loaded;
    EXPECT_THROW(LoadBytes(loaded, bytes), EDecodeError);
    // The failed load leaves the list empty instead of keeping the event read so far.
    EXPECT_EQ(loaded.Count(), 0);
}

TEST(EventLists, StrictLookupsRaiseTheirMessages)
{
    TLcfEvent events;
    TLcfEventPage pages;
    TLcfCommonEvent common;
    const std::pair<const TCatalog*, const char*> lists[] = {
        {&events, "Azione invalida."}, {&pages, "Pagina dell'azione invalida"}, {&common, "Azione Speciale invalida."}};
    // ByID and ByIndex on each empty list raise std::runtime_error carrying that list's own
    // message.
    for (const auto& [list, message] : lists) {
        try {
            list->ByID(1);
            FAIL() << message;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), message);
        }
        try {
            list->ByIndex(0);
            FAIL() << message;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

TEST(CommonEvent, InitialStateAndChunks)
{
    TLcfCommonEventItem event(2);
    EXPECT_EQ(event.Trigger, ctCalled);
    EXPECT_EQ(event.SwitchID, 1);
    EXPECT_EQ(event.SaveToBytes(), Hex("0B 01 05  15 01 04  16 04 00 00 00 00  00"));
    event.Name = "Heal";
    event.Trigger = ctParallel;
    event.SwitchCondition = true;
    event.SwitchID = 7;
    // BulkScript fills 30 lines, and the rewrite after loading shows the script, trigger and
    // switch all survive.
    BulkScript(event.Script, 30, 2);
    TLcfCommonEventItem copy(2);
    LoadBytes(copy, event.SaveToBytes());
    EXPECT_EQ(copy.Script.Count(), 30);
    EXPECT_EQ(copy.Script, event.Script);
    EXPECT_EQ(copy.SaveToBytes(), event.SaveToBytes());
}

}  // namespace
}  // namespace lumina
