// What the harness writes: PNG screenshots (read back with libpng), JSON, and text conversion.
#include "platform/Json.h"
#include "platform/PngWriter.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

namespace lumina {
namespace {

std::vector<uint8_t> DecodeRgb(const std::vector<uint8_t>& file, int& w, int& h)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    return rgb;
}

TEST(PngWriter, Widens565ByBitReplication)
{
    // Full channels, zero, and the middle values of each field; a stride wider than the picture.
    const std::vector<uint16_t> pixels = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0xDEAD,
                                          0x0000, 0x8410, 0x0841, 0x1234, 0xDEAD};
    const auto png = EncodePng565(pixels, 4, 2, 5);
    int w = 0, h = 0;
    const auto rgb = DecodeRgb(png, w, h);
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 2);
    const std::vector<uint8_t> expected = {
        255, 0, 0,   0, 255, 0,     0, 0, 255,   255, 255, 255,
        0, 0, 0,     132, 130, 132, 8, 8, 8,     16, 69, 165,
    };
    EXPECT_EQ(rgb, expected);
}

TEST(PngWriter, RejectsSizesThatDoNotMatch)
{
    const std::vector<uint16_t> pixels(10);
    EXPECT_THROW(EncodePng565(pixels, 4, 3, 4), std::invalid_argument);
    EXPECT_THROW(EncodePng565(pixels, 0, 1, 4), std::invalid_argument);
}

TEST(Json, NestsAndEscapes)
{
    TJsonWriter j;
    j.BeginObject();
    j.Key("frame").Value(60);
    j.Key("text").Value("a\"b\\c\n\x01");
    j.Key("list").BeginArray().Value(1).Value(true).Null().BeginObject().EndObject().EndArray();
    j.EndObject();
    EXPECT_EQ(j.Text(), R"({"frame":60,"text":"a\"b\\c\n\u0001","list":[1,true,null,{}]})");
}

TEST(TextCodec, GameTextsBecomeUtf8)
{
    EXPECT_EQ(ToUtf8("abc", 932), "abc");
    EXPECT_EQ(ToUtf8("\x83\x65\x83\x58\x83\x67", 932), "テスト");
    EXPECT_EQ(ToUtf8("caf\xE9", 1252), "café");
    EXPECT_EQ(ToUtf8("non è", 932), "non è");         // already UTF-8: the player's own messages
    EXPECT_EQ(ToUtf8("a\x81", 932), "a\xEF\xBF\xBD");  // a lead byte without its trail
}

}  // namespace
}  // namespace lumina
