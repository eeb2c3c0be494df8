// Tests of move routes: the packed command block, the record around it and forced-route bytes.
#include "data/ChunkBytes.h"
#include "data/LD_MoveRoute.h"
#include "support/data/ScriptBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumina {
namespace {

TEST(MoveRoute, CommandsEncodeAsTheirCodesAndArguments)
{
    std::vector<uint8_t> bytes;
    // Code 0 takes no argument and writes one byte; switch-on writes its code 0x20 followed by the
    // switch ID.
    EncodeMoveRoute({{.Code = 0}, {.Code = mrSwitchOn, .SwitchID = 5}}, bytes);
    EXPECT_EQ(bytes, Hex("00 20 05"));
    // The expected bytes below hold only the second list, so the output vector is replaced rather
    // than appended to.
    EncodeMoveRoute({{.Code = mrChangeGraphic, .CharSetName = "ab", .CharSetIndex = 3},
                     {.Code = mrPlaySound, .SoundName = "c", .Volume = 100, .Tempo = 200, .Balance = -1}},
                    bytes);
    // The graphic change writes code 22, the name as a length and its bytes, then index 3. The
    // sound writes code 23 and name c, then volume 100 as 64 and tempo 200 as 81 48. Balance -1
    // becomes the five-byte form of 0xFFFFFFFF, with seven bits per byte and the high bit set on
    // every byte but the last.
    EXPECT_EQ(bytes, Hex("22 02 61 62 03  23 01 63 64 81 48 8F FF FF FF 7F"));
}

TEST(MoveRoute, EveryCommandFormDecodesAndEncodesToTheSameBytes)
{
    TLcfMoveRoute route;
    SampleRoute(route);
    std::vector<uint8_t> bytes;
    // Encoding, decoding and encoding again must all agree, so every argument form that
    // SampleRoute uses is checked in both directions.
    EncodeMoveRoute(route.Commands, bytes);
    std::vector<TLcfMoveRouteItem> decoded;
    DecodeMoveRoute(bytes, decoded);
    EXPECT_EQ(decoded, route.Commands);
    std::vector<uint8_t> again;
    EncodeMoveRoute(decoded, again);
    EXPECT_EQ(again, bytes);

    // Through the record: count chunk 11, block 12, the two flags.
    const std::vector<uint8_t> record = route.SaveToBytes();
    EXPECT_THAT(ChunkIds(record), testing::ElementsAre(11, 12, 21, 22));
    TLcfMoveRoute copy;
    LoadBytes(copy, record);
    EXPECT_EQ(copy.Commands, route.Commands);
    EXPECT_FALSE(copy.Repeat);
    EXPECT_TRUE(copy.SkipBlocked);
    EXPECT_EQ(copy.SaveToBytes(), record);
}

TEST(MoveRoute, AnEmptyRouteRepeatsAndWritesAnEmptyBlock)
{
    TLcfMoveRoute route;
    EXPECT_TRUE(route.Commands.empty());
    EXPECT_TRUE(route.Repeat);
    // An empty route writes only chunk 12 with length 0 and then the closing 00, leaving out the
    // zero count and the initial flags.
    EXPECT_EQ(route.SaveToBytes(), Hex("0C 00 00"));
}

TEST(MoveRoute, TheBlockDecidesNotTheCountChunk)
{
    TLcfMoveRoute route;
    // The count says 1 byte, the block holds three: all three are commands.
    LoadBytes(route, Hex("0B 01 01  0C 03 00 20 05  00"));
    ASSERT_EQ(route.Commands.size(), 2u);
    EXPECT_EQ(route.Commands[1].SwitchID, 5);
    // The count says 100 bytes of a block of one.
    LoadBytes(route, Hex("0B 01 64  0C 01 07  00"));
    ASSERT_EQ(route.Commands.size(), 1u);
    EXPECT_EQ(route.Commands[0].Code, 7);
    // Written back, the count is the block's length.
    EXPECT_EQ(route.SaveToBytes(), Hex("0B 01 01  0C 01 07  00"));
}

TEST(MoveRoute, BytesEndingInsideACommandRaiseTheReadError)
{
    const char* broken[] = {"20", "22 05 61 62", "22 01 61", "23 01 63 64 81", "81"};
    // Each input stops in the middle of a command: a switch-on with no ID, a name longer than what
    // follows, a graphic with no index, a sound cut off inside its tempo, and a lone continuation
    // byte.
    for (const char* hex : broken) {
        std::vector<TLcfMoveRouteItem> commands;
        EXPECT_THROW(DecodeMoveRoute(Hex(hex), commands), EDecodeError) << hex;
        TLcfMoveRoute route;
        try {
            // SetRouteData raises the same decode error, carrying the stream read message.
            route.SetRouteData(Hex(hex));
            FAIL() << hex;
        } catch (const EDecodeError& e) {
            EXPECT_STREQ(e.what(), "Stream read error");
        }
    }
}

TEST(MoveRoute, ForcedRouteBytesAreTheLowBytesFromArgumentFourOn)
{
    const int32_t seven[] = {0, 3, 1, 0, 0x120, 0x20, 5};
    // The arguments from index 4 on are 0x120, 0x20 and 5, and their low bytes give 20 20 05. That
    // decodes as switch-on of switch 32 followed by command 5.
    EXPECT_EQ(RouteBytesOfArguments(seven), Hex("20 20 05"));
    const int32_t four[] = {0, 3, 1, 0};
    // With only four arguments there is nothing from index 4 on, so no bytes result.
    EXPECT_TRUE(RouteBytesOfArguments(four).empty());
    TLcfMoveRoute route;
    route.SetRouteData(RouteBytesOfArguments(seven));
    ASSERT_EQ(route.Commands.size(), 2u);
    EXPECT_EQ(route.Commands[0].SwitchID, 32);
    EXPECT_EQ(route.Commands[1].Code, 5);
}

TEST(MoveRoute, SameCodesComparesCodesOnly)
{
    TLcfMoveRoute a, b;
    a.Commands = {{.Code = 1}, {.Code = mrSwitchOn, .SwitchID = 1}};
    b.Commands = {{.Code = 1}, {.Code = mrSwitchOn, .SwitchID = 9}};
    // The switch IDs differ but the codes match, so the two routes count as the same.
    EXPECT_TRUE(a.SameCodes(b));
    b.Commands.push_back({.Code = 0});
    // A different length, or a different code at any position, makes them differ.
    EXPECT_FALSE(a.SameCodes(b));
    b.Commands = {{.Code = 2}, {.Code = mrSwitchOn}};
    EXPECT_FALSE(a.SameCodes(b));
}

}  // namespace
}  // namespace lumina
