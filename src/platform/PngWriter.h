// Writes 5-6-5 pictures as RGB PNG files (channels widened by bit replication).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lumina {

// `pixels` holds `height` rows of `width` 5-6-5 values, `stride` values apart.
std::vector<uint8_t> EncodePng565(std::span<const uint16_t> pixels, int width, int height, int stride);
// RGB triples, 3·width bytes per row.
std::vector<uint8_t> EncodePngRgb(std::span<const uint8_t> rgb, int width, int height);

void WritePng565(const std::string& path, std::span<const uint16_t> pixels, int width, int height, int stride);

}  // namespace lumina
