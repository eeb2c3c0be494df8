// Reference pictures: a picture is compared pixel by pixel with tests/golden/NAME.png. On a mismatch the
// actual picture and a difference picture are written next to the test's output and the failure says
// where. With LUMINA_UPDATE_GOLDEN=1 in the environment the reference is rewritten instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumina::test {

// An RGB picture, 3 bytes a pixel, rows top to bottom.
struct TRgbPicture {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgb;
};

// 5-6-5 pixels widened by bit replication, as the player's screenshots are.
TRgbPicture RgbFrom565(std::span<const uint16_t> pixels, int width, int height);
// Reads any PNG as RGB; false with `error` set when it cannot.
bool ReadPng(const std::string& path, TRgbPicture& picture, std::string& error);

// `name` is the reference's file name without ".png" (letters, digits, '_', '-', '.').
::testing::AssertionResult MatchesGolden(std::string_view name, const TRgbPicture& actual);
::testing::AssertionResult MatchesGolden(std::string_view name, std::span<const uint16_t> pixels565, int width,
                                         int height);
// For screenshots the player wrote (--screenshot).
::testing::AssertionResult PngMatchesGolden(std::string_view name, const std::string& pngPath);

}  // namespace lumina::test
