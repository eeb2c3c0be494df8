// The pixel-art texts of assets/demo built into mkdemo: (file name without extension, contents).
#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace lumina::demo {

const std::vector<std::pair<std::string_view, std::string_view>>& ArtTexts();

}  // namespace lumina::demo
